#pragma once
// The bar of view buttons under a document's text: highlighting mode, gutter,
// word wrap, hidden fields, overwrite, the end-of-line type and the
// document's download weight. The logic works on the view and the settings
// without any widget; the bar only mirrors it.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;
class QToolButton;

namespace tabrix {

class THTMLEditView;
class TTabrixOptions;

class TDocViewButtonsLogic {
 public:
  TDocViewButtonsLogic(THTMLEditView& view, TTabrixOptions& options);

  // Button states (true = down).
  bool Syntax() const { return syntax_; }
  bool Tag() const { return tag_; }
  bool Gutter() const { return gutter_; }
  bool WordWrap() const { return wordWrap_; }
  bool Fields() const { return fields_; }
  bool Insert() const { return insert_; }
  /// Whether the buttons are shown (the large bar) or folded away.
  bool ButtonsShown() const { return buttonsShown_; }

  /// The two highlighting buttons form one group in which both may be up:
  /// pressing one releases the other. The view's mode follows; pressing the
  /// syntax button also reloads the tag colours.
  void SyntaxClick(bool down);
  void TagClick(bool down);
  /// The mode the two buttons stand for: syntax, else tag, else none.
  int HighlightStyle() const;
  void GutterClick(bool down);
  void WordWrapClick(bool down);
  void FieldsClick(bool down);
  void InsertClick(bool down);
  /// The view switched between insert and overwrite by itself.
  void EditModeToggled(bool overwrite);
  /// Folds or unfolds the bar and stores the choice for new windows.
  void ShowButtonsClick();
  /// Sets the states without acting (the window's creation, SetDisplay).
  void SetStates(bool syntax, bool tag, bool gutter, bool wordWrap, bool fields, bool insert, bool buttonsShown);
  /// Sets the gutter button without acting (SetDisplay decides the gutter).
  void SetGutterState(bool down) { gutter_ = down; }
  void SetButtonsShown(bool shown) { buttonsShown_ = shown; }

  /// What the weight label shows for a size in bytes.
  static QString DocWeightText(qint64 bytes);

 private:
  THTMLEditView& view_;
  TTabrixOptions& options_;
  bool syntax_ = true;
  bool tag_ = false;
  bool gutter_ = true;
  bool wordWrap_ = false;
  bool fields_ = false;
  bool insert_ = false;
  bool buttonsShown_ = true;
};

class TDocViewButtons : public QWidget {
  Q_OBJECT

 public:
  /// The bar starts shown or folded as the setting EditorToolbarLarge says.
  TDocViewButtons(THTMLEditView& view, TTabrixOptions& options, QWidget* parent = nullptr);

  TDocViewButtonsLogic& Logic() { return logic_; }
  /// Shows or folds the buttons (SetDocumentToolbar).
  void SetDocumentToolbar(bool show);
  /// Brings every button to the logic's state.
  void Refresh();
  /// SetDisplay on the view, with the gutter button following it.
  void ApplyDisplay(QTimer* autoSaveTimer = nullptr);
  /// The end-of-line button shows the type's glyph ("bmpWIN", "bmpUNIX",
  /// "bmpMAC"); the type's name ("DOS", "UNIX", "MAC") is what it says.
  void SetFormatGlyph(const QString& glyph, const QString& name);
  void SetDocumentWeight(qint64 bytes);

  /// Pressed: the document's next end-of-line type.
  std::function<void()> OnFormatClick;
  /// The weight label pressed with the left button.
  std::function<void()> OnWeightClick;

  QToolButton* spdSyntax;
  QToolButton* spdTag;
  QToolButton* spdGutter;
  QToolButton* spdWordWrap;
  QToolButton* spdFields;
  QToolButton* spdInsert;
  QToolButton* spdFormat;
  QToolButton* btnShowButtons;
  QLabel* lblDocWeight;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddToggle(const QString& name, const QString& caption, const QString& hint,
                         void (TDocViewButtonsLogic::*click)(bool));

  THTMLEditView& view_;
  TTabrixOptions& options_;
  TDocViewButtonsLogic logic_;
};

}  // namespace tabrix
