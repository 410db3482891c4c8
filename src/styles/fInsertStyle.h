#pragma once
// "Insert Style Sheet": library styles go into the active document, either
// as its STYLE block or as a CSS file the document links; and "Style
// Sheets", the introduction shown before the style editor.

#include <QDialog>
#include <QStringList>

#include "styles/uStyleInsert.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace tabrix {

class TfrmDoc;

/// The dialog's state without widgets.
class TInsertStyleModel {
 public:
  enum TMode { imNone, imDocument, imLink };

  TMode Mode = imNone;
  /// The library's styles, offered on either panel.
  QStringList Available;
  /// The styles for the document's STYLE block.
  QStringList Current;
  /// The styles for the CSS file, and the file.
  QStringList Css;
  QString FileName;

  /// OK is offered once a panel was chosen.
  bool OkEnabled() const { return Mode != imNone; }
  /// The document panel: the library, and the styles the page's STYLE
  /// block names.
  void ChooseDocument(const QString& page);
  /// The link panel: the library.
  void ChooseLink();
  /// Adds each name the list does not hold yet.
  static void AddNames(QStringList& list, const QStringList& names);
  static void RemoveNames(QStringList& list, const QStringList& names);
  /// A CSS file chosen: its name, and the library styles its marker
  /// comments name. False with the reason when it cannot be read.
  bool OpenCss(const QString& path, QString* error = nullptr);
  /// Writes the CSS text of Css to path (its name from then on); nothing
  /// is written when a style cannot be read.
  bool SaveCss(const QString& path, QString* error = nullptr);
  /// OK: the link or the STYLE block goes into the document.
  bool Finish(TfrmDoc* doc);
};

class TfrmInsert : public QDialog {
  Q_OBJECT
 public:
  /// page: the active document's text (for the styles it names).
  explicit TfrmInsert(TfrmDoc* doc, QWidget* parent = nullptr);

  TInsertStyleModel Model;

  QStackedWidget* panels;
  QWidget *panMenu, *panMain, *panLink;
  QPushButton *btnInsert, *btnLink;
  QListWidget *lstStyles, *lstCurrentStyles, *lstLinkStyles, *lstCSS;
  QPushButton *btnAdd, *btnRemove, *btnLinkAdd, *btnLinkRemove;
  QLineEdit* editFilename;
  QPushButton *btnOpen, *btnSave;
  QPushButton *btnOk, *btnCancel, *btnHelp;

  void btnInsertClick();
  void btnLinkClick();
  void btnAddClick();
  void btnRemoveClick();
  void btnLinkAddClick();
  void btnlinkRemoveClick();
  void btnOpenClick();
  void btnSaveClick();
  void btnOkClick();
  void btnHelpClick();

 private:
  void Show();
  TfrmDoc* doc_;
};

class TfrmStyleIntro : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmStyleIntro(QWidget* parent = nullptr);
  QWidget* imgWizard;
  QCheckBox* chkDontShow;
  QPushButton* btnOk;

 protected:
  void done(int result) override;
};

/// The form members the main window's commands call.
void ShowStyleEditorForm();
void ShowStyleIntroductionForm();
void ShowInsertStyleForm();

}  // namespace tabrix
