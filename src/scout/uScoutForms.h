#pragma once
// The forms of a page: the form with its method and action, and the nine kinds
// of control an INPUT, SELECT or TEXTAREA becomes. Each control keeps its
// state (text, checked, the items and which are selected) in the object, so
// the state can be reset, read and submitted without the widget that shows it.

#include "scout/uReaderTables.h"
#include "scout/uScoutTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace tabrix::scout {

class TSectionList;
class TFormControlObj;
class TTextMeasurer;
struct TFontSpec;

class ThtmlForm {
 public:
  /// A form of the document, owned by its FormList; attributes may be nullptr.
  static ThtmlForm* Create(TSectionList& document, const TAttributeList* attributes);

  TSectionList* Document;
  QString Method = QStringLiteral("Get");
  QString Action;
  TFreeList<TFormControlObj> Controls;
  int32_t VisibleCount = 0;

  void InsertControl(std::unique_ptr<TFormControlObj> control);
  /// Unchecks the other radios of the form with the same name (any case).
  void ClearOtherRadios(TFormControlObj* radio);
  void ResetControls();
  /// The name=value lines of every control, then the extra line.
  QStringList SubmitLines(const QString& extraLine) const;
  /// Hands the lines to the document's OnSubmit; nothing when it is not set.
  void SubmitTheForm(const QString& extraLine);
  /// A key pressed in an edit or a text area: Enter in the form's only
  /// visible control (an edit) submits; Page Up, Page Down, End and Home go
  /// on to the view as well. Returns true when the key was used up.
  bool ControlKeyDown(TFormControlObj* sender, int key);

 private:
  explicit ThtmlForm(TSectionList& document) : Document(&document) {}
};

/// The base of every control kind.
class TFormControlObj {
 public:
  virtual ~TFormControlObj();

  int32_t Pos = 0;
  TSectionList* Document = nullptr;
  ThtmlForm* Form = nullptr;
  QString Value;
  QString Name;
  bool BaselineAligned = false;
  bool Placed = false;
  /// The size the layout gives the control, set by SizeControl.
  int32_t Width = 0;
  int32_t Height = 0;
  /// The widget that shows the control on the document's paint panel;
  /// nullptr for hidden fields and while the document has no panel.
  QPointer<QWidget> Control;

  /// The class name, for dumps and messages.
  virtual const char* ClassName() const = 0;
  virtual bool IsHidden() const { return false; }
  /// Restores the state the page gave the control.
  virtual void ResetValue() {}
  /// The index-th submit line; false when there are no more.
  virtual bool GetSubmitLine(int index, QString& line) const;
  /// Decides Width and Height from the fonts the control shows.
  virtual void SizeControl(TTextMeasurer& measurer) { (void)measurer; }
  /// Makes the widget on the panel (above its top, so hidden until placed).
  void CreateControl(QWidget* panel);
  /// Shows the state held in the object in the widget.
  virtual void SyncToWidget() {}
  /// Moves the widget to (x, y) of the panel and shows it.
  void MoveTo(int x, int y);

 protected:
  QString Line(const QString& value) const { return Name + QLatin1Char('=') + value; }
  /// The widget of the kind, wired to keep the object's state current.
  virtual QWidget* MakeWidget(QWidget* panel) = 0;
  /// The preformatted font at 10 points: what edits, lists and text areas show.
  TFontSpec ControlFont() const;
};

class THiddenFormControlObj : public TFormControlObj {
 public:
  const char* ClassName() const override { return "THiddenFormControlObj"; }
  bool IsHidden() const override { return true; }
  bool GetSubmitLine(int index, QString& line) const override;

 protected:
  QWidget* MakeWidget(QWidget*) override { return nullptr; }
};

class TEditFormControlObj : public TFormControlObj {
 public:
  const char* ClassName() const override { return "TEditFormControlObj"; }
  int32_t EditSize = 20;
  /// MAXLENGTH; 0 when not given.
  int32_t MaxLength = 0;
  bool IsPassword = false;
  /// What the field holds now.
  QString Text;
  void ResetValue() override { Text = Value; }
  bool GetSubmitLine(int index, QString& line) const override;
  void SizeControl(TTextMeasurer& measurer) override;
  void SyncToWidget() override;

 protected:
  QWidget* MakeWidget(QWidget* panel) override;
};

class TButtonFormControlObj : public TFormControlObj {
 public:
  const char* ClassName() const override { return "TButtonFormControlObj"; }
  bool IsReset = false;
  void SizeControl(TTextMeasurer& measurer) override;
  /// A reset button resets the form; any other submits it with its own line.
  void Click();

 protected:
  QWidget* MakeWidget(QWidget* panel) override;
};

/// INPUT TYPE=image: a button captioned with VALUE that submits.
class TImageFormControlObj : public TButtonFormControlObj {
 public:
  const char* ClassName() const override { return "TImageFormControlObj"; }
};

class TCheckBoxFormControlObj : public TFormControlObj {
 public:
  const char* ClassName() const override { return "TCheckBoxFormControlObj"; }
  bool InitChecked = false;
  bool Checked = false;
  void ResetValue() override { Checked = InitChecked; }
  bool GetSubmitLine(int index, QString& line) const override;
  void SyncToWidget() override;

 protected:
  QWidget* MakeWidget(QWidget* panel) override;
};

class TRadioButtonFormControlObj : public TCheckBoxFormControlObj {
 public:
  const char* ClassName() const override { return "TRadioButtonFormControlObj"; }

 protected:
  QWidget* MakeWidget(QWidget* panel) override;
};

/// One OPTION of a SELECT.
struct TOptionObj {
  QString OptionValue;
  bool IsSelected = false;
};

class TListBoxFormControlObj : public TFormControlObj {
 public:
  const char* ClassName() const override { return "TListBoxFormControlObj"; }
  /// SIZE; -1 when not given.
  int32_t VisibleRows = -1;
  int32_t LongestOption = 3;
  bool MultiSelect = false;
  /// The option texts with their records, in page order.
  std::vector<std::pair<QString, TOptionObj>> Options;
  /// The items shown and which are selected (multi-select) or current.
  QStringList Items;
  std::vector<bool> ItemSelected;
  int ItemIndex = -1;

  void AddOption(const QString& text, const QString& value, bool selected);
  void ResetValue() override;
  bool GetSubmitLine(int index, QString& line) const override;
  void SizeControl(TTextMeasurer& measurer) override;
  void SyncToWidget() override;
  /// The rows shown: SIZE, or without it the options, 1 to 8.
  int32_t RowsShown() const;

 protected:
  QWidget* MakeWidget(QWidget* panel) override;
};

/// A drop-down list.
class TComboFormControlObj : public TListBoxFormControlObj {
 public:
  const char* ClassName() const override { return "TComboFormControlObj"; }
  void SizeControl(TTextMeasurer& measurer) override;
  void SyncToWidget() override;

 protected:
  QWidget* MakeWidget(QWidget* panel) override;
};

class TTextAreaFormControlObj : public TFormControlObj {
 public:
  const char* ClassName() const override { return "TTextAreaFormControlObj"; }
  int32_t RowCount = 5;
  int32_t ColCount = 30;
  QStringList InitialLines;
  /// What the area holds now.
  QStringList Lines;

  void AddLine(const QString& line) { InitialLines << line; }
  void ResetValue() override { Lines = InitialLines; }
  bool GetSubmitLine(int index, QString& line) const override;
  void SizeControl(TTextMeasurer& measurer) override;
  void SyncToWidget() override;

 protected:
  QWidget* MakeWidget(QWidget* panel) override;
};

/// The font of buttons and drop-down lists: the desktop's ordinary small font.
TFontSpec ScreenControlFont();

/// The control an INPUT, SELECT or TEXTAREA becomes, standing at the offset.
/// It joins the reader's current form, or a new one made for it, which owns
/// it; the result is that form's entry.
TFormControlObj* CreateFormControl(TSymbol symbol, TSectionList& document, const TAttributeList& attributes,
                                   int32_t pos);

}  // namespace tabrix::scout
