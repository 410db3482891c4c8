#pragma once
// The HTML property sheet: the attributes of the tag holding the caret of an
// editing view, a row per attribute the tag definitions list for that
// element, each with an editor for its kind of value. A typed value changes
// only that attribute of the tag, as one undoable step. File names and
// colours are asked of the host through requests answered in place; the
// element and the row in use are reported, in lower case, as object type 2.

#include "components/uHTMLTextDocument.h"
#include "components/uHTMLEditView.h"

#include <QPointer>
#include <QTableWidget>
#include <QWidget>

namespace tabrix {

class HTMLSyntaxManager;

/// A request for a file name or a colour; the host fills it in during the
/// signal (connect it directly).
struct TPropSheetRequest {
  bool Dispatched = false;
  QString Name;      ///< the file name in and out
  quint32 Color = 0; ///< 0x00BBGGRR in and out
  bool Accepted = false;
};

/// One row: an attribute of the caret's tag.
struct TPropSheetRow {
  QString Name;
  int ValueType = 0;
  QString Value;
};

/// What the sheet shows, without widgets.
class THTMLPropSheetModel {
 public:
  /// Reads the tag at [start, start + length) of text.
  void SetTag(const HTMLSyntaxManager* syntax, const QString& tagText, int start);
  void Clear();
  const QString& Element() const { return element_; }
  const std::vector<TPropSheetRow>& Rows() const { return rows_; }
  int TagStart() const { return start_; }
  int TagLength() const { return static_cast<int>(tag_.size()); }
  const QString& TagText() const { return tag_; }
  /// The tag's text with one attribute set (an empty value takes it out).
  QString TagWithValue(const QString& attribute, const QString& value) const;

 private:
  QString element_;
  QString tag_;
  int start_ = -1;
  std::vector<TPropSheetRow> rows_;
};

class THTMLPropSheet : public QWidget {
  Q_OBJECT

 public:
  explicit THTMLPropSheet(QWidget* parent = nullptr);

  /// The editing view's selection the sheet follows; null shows nothing.
  void SetSelection(THTMLEditSelection* selection);
  THTMLEditSelection* Selection() const { return selection_; }
  /// The help pane wanted below the sheet.
  bool RapidHelp() const { return rapidHelp_; }
  void SetRapidHelp(bool on);

  QTableWidget* Grid() const { return grid_; }
  const THTMLPropSheetModel& Model() const { return model_; }
  /// Reads the caret's tag again.
  void Refresh();
  /// Types value into the row of attribute and presses Enter.
  bool SetValue(const QString& attribute, const QString& value);

 signals:
  void OnRequestURL(TPropSheetRequest& request);
  void OnRequestURLPicture(TPropSheetRequest& request);
  void OnRequestColor(TPropSheetRequest& request);
  void OnObjectChanged(int objectType, const QString& primary, const QString& secondary);
  void OnHelpStateChanged(bool on);

 private:
  void Fill();
  // Reads the caret's tag into the model; false when it is the one read.
  bool ReadCaretTag();
  // The text at the tag read is still that tag.
  bool TagStillRead(const HTMLTextDocument& document) const;
  void Apply(int row);
  void RowChosen(int row);
  void Browse(int row);

  QTableWidget* grid_;
  QPointer<THTMLEditSelection> selection_;
  QMetaObject::Connection selectionChanged_;
  QMetaObject::Connection documentChanged_;
  bool refreshQueued_ = false;
  THTMLPropSheetModel model_;
  QString reported_;
  bool rapidHelp_ = false;
  bool filling_ = false;
};

}  // namespace tabrix
