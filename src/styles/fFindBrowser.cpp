/*
 * Asks for a browser's description and program path and refuses to close with OK while either is
 * empty. Presets go into both the public fields and the edits, the file chooser writes only to the
 * location edit, and done copies the edits back to the fields. Both buttons end in done, which is
 * therefore the one place where entries are checked.
 */
#include "styles/fFindBrowser.h"

#include "common/uFileDialogs.h"
#include "common/uResourceGlyphs.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

// Tests only for emptiness, location first: with both entries empty the user sees just the
// location message. An empty result means the entries are accepted.
QString FindBrowserRefusal(const QString& location, const QString& description) {
  if (location.isEmpty()) return QStringLiteral("Please enter the location for your browser.");
  if (description.isEmpty()) return QStringLiteral("Please enter a description for your browser.");
  return {};
}

TfrmFindBrowser::TfrmFindBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFindBrowser"));
  setWindowTitle(QStringLiteral("Find Browser Location"));
  EnterPressesTheFocusedButton(this);
  resize(372, 143);
  txtDescription = new QLineEdit(this);
  txtDescription->setObjectName(QStringLiteral("txtDescription"));
  txtFileName = new QLineEdit(this);
  txtFileName->setObjectName(QStringLiteral("txtFileName"));
  spdFile = new QToolButton(this);
  spdFile->setObjectName(QStringLiteral("spdFile"));
  spdFile->setToolTip(QStringLiteral("Browser Filename"));
  ShowResourceGlyph(spdFile, QStringLiteral("bmpOpen"), spdFile->toolTip());
  butOK = new QPushButton(QStringLiteral("&OK"), this);
  butOK->setObjectName(QStringLiteral("butOK"));
  butOK->setDefault(true);
  butCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  butCancel->setObjectName(QStringLiteral("butCancel"));

  auto* form = new QFormLayout;
  auto* description = new QLabel(QStringLiteral("&Description:"), this);
  description->setBuddy(txtDescription);
  form->addRow(description, txtDescription);
  auto* location = new QLabel(QStringLiteral("&Location:"), this);
  location->setBuddy(txtFileName);
  auto* file = new QHBoxLayout;
  file->addWidget(txtFileName);
  file->addWidget(spdFile);
  form->addRow(location, file);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(butOK);
  buttons->addWidget(butCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // QDialog::accept calls the virtual done with Accepted, so the check there runs before the
  // dialog can close.
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(spdFile, &QToolButton::clicked, this, &TfrmFindBrowser::spdFileClick);
  txtDescription->setFocus();
}

// Ignoring an empty text keeps an earlier preset, in the field as well as in the edit.
void TfrmFindBrowser::SetBrowserPath(const QString& text) {
  if (text.isEmpty()) return;
  BrowserPath = text;
  txtFileName->setText(text);
}

void TfrmFindBrowser::SetBrowserDescription(const QString& text) {
  if (text.isEmpty()) return;
  BrowserDescription = text;
  txtDescription->setText(text);
}

// Programs here carry no extension of their own: the chooser shows every file.
void TfrmFindBrowser::spdFileClick() {
  // The same three options are set for both option lists, so a change to one belongs in the other
  // too.
  TFileDialog dialog(this);
  dialog.Filter = QStringLiteral("All Files (*)|*");
  dialog.Title = QStringLiteral("Browser Filename");
  dialog.WinOptions = {TOpenOption::ofHideReadOnly, TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
  dialog.CustomOptions = {TPTOpenOption::ptofHideReadOnly, TPTOpenOption::ptofPathMustExist,
                          TPTOpenOption::ptofFileMustExist};
  // A cancelled chooser leaves the typed location alone. BrowserPath follows only when done runs
  // with Accepted.
  if (dialog.Execute()) txtFileName->setText(dialog.Filename);
}

// The fields take the edits' texts before the check, so they count as the user's entries only
// after an accepted result.
void TfrmFindBrowser::done(int result) {
  if (result == QDialog::Accepted) {
    BrowserPath = txtFileName->text();
    BrowserDescription = txtDescription->text();
    const QString refusal = FindBrowserRefusal(BrowserPath, BrowserDescription);
    if (!refusal.isEmpty()) {
      MessageDlg(refusal, mtWarning, mbOK);
      // Returning without the base call keeps the dialog open, with the entries still there to
      // correct.
      return;
    }
  }
  // Cancel comes straight here, so empty entries never stop the user from leaving.
  QDialog::done(result);
}

}  // namespace tabrix
