#pragma once
// The text import dialog: how a plain text file becomes HTML, and whether it
// goes into the current document or a new one. ConvertText does the work;
// TfrmImportText only collects the choices.

#include "common/uDialogHook.h"

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tabrix {

/// The choices of the dialog.
struct TImportTextOptions {
  bool pre = true;         ///< "Insert with <PRE> tags"; false: "Convert to HTML"
  bool lineBreaks = false; ///< "End each line with <BR>" (with Convert to HTML)
  bool paragraphs = false; ///< "Convert blank lines to <P>" (with Convert to HTML)
  bool createNew = false;  ///< "Create New Document" rather than insert
};

/// The file's lines as HTML: inside <PRE> and </PRE> lines, or with <BR>
/// ending each non-empty line and <P> for each empty one as chosen; a new
/// document gets the HTML, HEAD (the file's path as its title) and BODY
/// around them. Every line ends with CR LF. A file that cannot be read
/// gives no lines.
QString ConvertText(const QString& fileName, const TImportTextOptions& options);

/// What the dialog is opened with.
struct TImportTextRequest {
  QString ImportFileName;
  bool CreateNew = false;  ///< forced: no document is open to insert into
};

/// What the dialog gives back.
struct TImportTextResult {
  bool Accepted = false;
  bool CreateNew = false;
  QString ImportResult;
};

/// Answers the dialog in the user's place: the choices, or nothing for
/// Cancel.
using TImportTextHook = TDialogHook<TImportTextRequest, std::optional<TImportTextOptions>>;
TImportTextHook& ImportTextHook();

/// Opens the dialog for the file and converts it as chosen.
TImportTextResult RunImportTextDialog(QWidget* owner, const TImportTextRequest& request);

class TfrmImportText : public QDialog {
  Q_OBJECT

 public:
  TfrmImportText(const TImportTextRequest& request, QWidget* parent = nullptr);

  /// The choices the controls show.
  TImportTextOptions Choices() const;

  QRadioButton* optPre = nullptr;
  QRadioButton* optHTML = nullptr;
  QGroupBox* grpHTML = nullptr;
  QCheckBox* chkBR = nullptr;
  QCheckBox* chkP = nullptr;
  QRadioButton* chkInsert = nullptr;
  QRadioButton* chkNewDoc = nullptr;
  QPushButton* btnConvert = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
};

}  // namespace tabrix
