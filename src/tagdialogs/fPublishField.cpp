/*
 * Runs a three-page wizard that turns the user's choices into the text of one publish field.
 * ShowPage handles each page change and keeps the buttons in step through the pager. The radio
 * button chosen on the second page decides both which group the last page shows and which inputs
 * BuildPublishField uses. The result lands in TagText when the dialog is accepted, and the caller
 * reads it from there.
 */
#include "tagdialogs/fPublishField.h"

#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "tagdialogs/uDialogParts.h"
#include "tagdialogs/uPublishFields.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

TfrmPublishField::TfrmPublishField(QWidget* parent)
    : TTagDialog(QStringLiteral("frmPublishField"), QStringLiteral("Add Publish Field"), 519, parent) {
  auto* layout = new QVBoxLayout(this);
  pages = AddWizardBody(this, layout, QStringLiteral("imgWizard"));

  QWidget* tab1 = AddPage(pages, QStringLiteral("tab1"));
  auto* p1 = new QVBoxLayout(tab1);
  p1->addWidget(WrappedText(tab1, QStringLiteral("This Wizard helps you to add publishing fields to a template.")));
  auto* when = Named<QGroupBox>(tab1, QStringLiteral("rgWhen"));
  when->setTitle(QStringLiteral("When should this template field apply?"));
  auto* whenRows = new QVBoxLayout(when);
  const QStringList whenItems = {QStringLiteral("When a document is created"), QStringLiteral("When a document gets published")};
  // The array index carries the meaning: BuildPublishField treats rgWhen[1] as the publish case.
  // Having the group box as parent makes these two buttons exclude each other without affecting
  // those on the next page.
  for (int i = 0; i < 2; ++i) whenRows->addWidget(rgWhen[i] = new QRadioButton(whenItems[i], when));
  rgWhen[0]->setChecked(true);
  p1->addWidget(when);
  p1->addStretch(1);

  QWidget* tab2 = AddPage(pages, QStringLiteral("tab2"));
  auto* p2 = new QVBoxLayout(tab2);
  auto* how = Named<QGroupBox>(tab2, QStringLiteral("rgHow"));
  how->setTitle(QStringLiteral("How is the field to be filled in ?"));
  auto* howRows = new QVBoxLayout(how);
  const QStringList howItems = {QStringLiteral("By the user"), QStringLiteral("Automatically by Tabrix"),
                                QStringLiteral("Read from a file")};
  // Index 0, 1 or 2 here matches the number BuildPublishField passes on and the group ShowPage
  // reveals, so the order of howItems must not change alone.
  for (int i = 0; i < 3; ++i) howRows->addWidget(rgHow[i] = new QRadioButton(howItems[i], how));
  rgHow[0]->setChecked(true);
  p2->addWidget(how);
  p2->addStretch(1);

  QWidget* tabFields = AddPage(pages, QStringLiteral("tabFields"));
  auto* p3 = new QVBoxLayout(tabFields);
  p3->addWidget(WrappedText(tabFields, QStringLiteral("Enter the field information.")));
  grpUser = Named<QGroupBox>(tabFields, QStringLiteral("grpUser"));
  auto* user = new QFormLayout(grpUser);
  memPrompt = Named<QPlainTextEdit>(grpUser, QStringLiteral("memPrompt"));
  txtDefault = Named<QLineEdit>(grpUser, QStringLiteral("txtDefault"));
  user->addRow(QStringLiteral("Message text:"), memPrompt);
  user->addRow(QStringLiteral("Default value:"), txtDefault);
  grpTabrix = Named<QGroupBox>(tabFields, QStringLiteral("grpTabrix"));
  auto* auto_ = new QVBoxLayout(grpTabrix);
  lstAuto = Named<QListWidget>(grpTabrix, QStringLiteral("lstAuto"));
  lstAuto->addItems(PublishAutoItems());
  // A row is selected from the start, so choosing the automatic way yields an item even if the
  // user never clicks in the list.
  lstAuto->setCurrentRow(0);
  auto_->addWidget(lstAuto);
  grpFile = Named<QGroupBox>(tabFields, QStringLiteral("grpFile"));
  auto* file = new QFormLayout(grpFile);
  txtFileName = Named<QLineEdit>(grpFile, QStringLiteral("txtFileName"));
  spdFilename = GlyphButton(grpFile, QStringLiteral("spdFilename"), QStringLiteral("bmpOpen"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(txtFileName);
  fileRow->addWidget(spdFilename);
  file->addRow(QStringLiteral("Filename:"), fileRow);
  memFileGuts = Named<QPlainTextEdit>(grpFile, QStringLiteral("memFileGuts"));
  memFileGuts->setReadOnly(true);
  file->addRow(QStringLiteral("File contents:"), memFileGuts);
  txtFileField = Named<QLineEdit>(grpFile, QStringLiteral("txtFileField"));
  txtFileField->hide();
  // All three groups share the last page. ShowPage leaves just the one for the chosen way visible.
  for (QGroupBox* group : {grpUser, grpTabrix, grpFile}) p3->addWidget(group);

  const TWizardButtonRow buttons = AddWizardButtons(layout);
  butBack = buttons.back;
  butNext = buttons.next;
  butFinish = buttons.finish;
  pager_ = new TWizardPager(pages, butBack, butNext, butFinish, this);
  butNext->setDefault(true);
  connect(butNext, &QPushButton::clicked, this, [this] { ShowPage(pager_->Current() + 1); });
  connect(butBack, &QPushButton::clicked, this, [this] { ShowPage(pager_->Current() - 1); });
  connect(butFinish, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttons.help, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
  connect(spdFilename, &QToolButton::clicked, this, &TfrmPublishField::spdFilenameClick);
  // This has to come last, as ShowPage uses the pager and the groups created above.
  ShowPage(0);
}

// Indexes outside the pages are ignored, so the Next and Back handlers can simply add or subtract
// one. With three pages, index 2 is the last one and the only one for which ShowFinish gets true.
void TfrmPublishField::ShowPage(int index) {
  if (index < 0 || index >= pages->count()) return;
  pager_->ShowPage(index);
  const bool last = index == pages->count() - 1;
  pager_->ShowFinish(last);
  // The groups are set on every arrival at the last page, so going back, changing the way the
  // field is filled in and returning shows the right group.
  if (last) {
    grpUser->setVisible(rgHow[0]->isChecked());
    grpTabrix->setVisible(rgHow[1]->isChecked());
    grpFile->setVisible(rgHow[2]->isChecked());
  }
}

void TfrmPublishField::spdFilenameClick() {
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.Preview = TabrixOptions().DlgPreview();
  dialog.Filter = HTMLFileFilter();
  dialog.InitialDir = TabrixOptions().DocumentDirectory();
  // A cancelled dialog or a path that is not an existing file leaves the earlier name and contents
  // in place.
  if (!dialog.Execute() || !QFileInfo(dialog.Filename).isFile()) return;
  txtFileName->setText(dialog.Filename);
  QString text;
  LoadTextFile(dialog.Filename, text);
  // The contents are only for the user to look at. BuildPublishField uses the file name and not
  // this text.
  memFileGuts->setPlainText(text);
}

QString TfrmPublishField::BuildPublishField() const {
  const bool onPublish = rgWhen[1]->isChecked();
  // The tabrix:: prefix is needed because the member function hides the free function of the same
  // name. If the list has no current item, an empty string is passed.
  if (rgHow[1]->isChecked())
    return tabrix::BuildPublishField(onPublish, 1, lstAuto->currentItem() ? lstAuto->currentItem()->text() : QString(), {});
  if (rgHow[2]->isChecked()) return tabrix::BuildPublishField(onPublish, 2, txtFileName->text(), txtFileField->text());
  // This is the case of a field filled in by the user. With the two default choices left alone,
  // the call gets false and 0, followed by the prompt and the default value.
  return tabrix::BuildPublishField(onPublish, 0, memPrompt->toPlainText(), txtDefault->text());
}

void TfrmPublishField::done(int result) {
  // TagText changes only on acceptance. After a cancel it still holds what it held before.
  if (result == QDialog::Accepted) TagText = BuildPublishField();
  TTagDialog::done(result);
}

}  // namespace tabrix
