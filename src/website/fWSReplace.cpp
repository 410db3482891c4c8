/*
 * Builds a two-page dialog that fills a replace model owned by the caller. The first page shows
 * what will be searched and offers the editing methods; Body, Information and Publishing store
 * their mode and close the dialog as accepted, while Text stores its mode and turns to the second
 * page. There the find and replace texts are edited, and OK writes them to the model only once
 * validation has passed. The model is held by reference, so it must outlive the dialog.
 */
#include "website/fWSReplace.h"

#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "shell/uImageLists.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tabrix {

TfrmWSReplace::TfrmWSReplace(TWSReplaceModel& model, const QStringList& files, const QString& folderCaption,
                             QWidget* parent, int folderImage)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("frmWSReplace"));
  setWindowTitle(QStringLiteral("WebSite-Wide Replace"));
  auto* layout = new QVBoxLayout(this);
  pages = new QStackedWidget(this);
  layout->addWidget(pages);

  auto* filePanel = new QWidget(pages);
  auto* fileLayout = new QVBoxLayout(filePanel);
  lblIntro = new QLabel(TWSReplaceModel::Intro(), filePanel);
  lblIntro->setWordWrap(true);
  fileLayout->addWidget(lblIntro);
  lvFiles = new QListWidget(filePanel);
  // The icon is looked up from the full entry, but the label drops the folder, so two files of the
  // same name in different folders read alike here.
  for (const QString& file : files) lvFiles->addItem(new QListWidgetItem(FileTypeIcon(file), QFileInfo(file).fileName()));
  tvFolder = new QTreeWidget(filePanel);
  tvFolder->setHeaderHidden(true);
  auto* node = new QTreeWidgetItem(tvFolder, QStringList{folderCaption});
  node->setIcon(0, ProjectImage(folderImage));
  // Both views are built every time and exactly one is shown: the list when files were given, the
  // tree with its single folder node when the list is empty.
  lvFiles->setVisible(!files.isEmpty());
  tvFolder->setVisible(files.isEmpty());
  fileLayout->addWidget(lvFiles);
  fileLayout->addWidget(tvFolder);
  auto* modeButtons = new QHBoxLayout;
  buttBody = new QPushButton(QStringLiteral("Body"), filePanel);
  buttInformation = new QPushButton(QStringLiteral("Information"), filePanel);
  buttText = new QPushButton(QStringLiteral("Text"), filePanel);
  buttPublishing = new QPushButton(QStringLiteral("Publishing"), filePanel);
  // Hidden but still created and connected below, so showing it is enough to make that mode
  // selectable.
  buttPublishing->setVisible(false);
  buttCancel = new QPushButton(QStringLiteral("&Cancel"), filePanel);
  for (QPushButton* b : {buttBody, buttInformation, buttText, buttPublishing, buttCancel}) modeButtons->addWidget(b);
  fileLayout->addLayout(modeButtons);
  pages->addWidget(filePanel);

  auto* textPanel = new QWidget(pages);
  auto* textLayout = new QVBoxLayout(textPanel);
  auto* form = new QFormLayout;
  // The second page starts from what the model already holds, so values the caller left there
  // appear as defaults.
  edtFind = new QLineEdit(model.FindText, textPanel);
  edtReplace = new QLineEdit(model.ReplaceText, textPanel);
  form->addRow(QStringLiteral("Text To Find :"), edtFind);
  form->addRow(QStringLiteral("Text To Replace :"), edtReplace);
  textLayout->addLayout(form);
  chkCase = new QCheckBox(QStringLiteral("&Case Sensitive"), textPanel);
  chkWholeWord = new QCheckBox(QStringLiteral("&Whole Word Only"), textPanel);
  chkCase->setChecked(model.CaseSensitive);
  chkWholeWord->setChecked(model.WholeWord);
  textLayout->addWidget(chkCase);
  textLayout->addWidget(chkWholeWord);
  auto* okRow = new QHBoxLayout;
  buttOK = new QPushButton(QStringLiteral("&OK"), textPanel);
  buttTextCancel = new QPushButton(QStringLiteral("&Cancel"), textPanel);
  okRow->addStretch();
  okRow->addWidget(buttOK);
  okRow->addWidget(buttTextCancel);
  textLayout->addLayout(okRow);
  pages->addWidget(textPanel);
  resize(420, 288);

  connect(buttBody, &QPushButton::clicked, this, [this] { Choose(TWSReplaceModel::rmBody); });
  connect(buttInformation, &QPushButton::clicked, this, [this] { Choose(TWSReplaceModel::rmInformation); });
  connect(buttPublishing, &QPushButton::clicked, this, [this] { Choose(TWSReplaceModel::rmPublishing); });
  connect(buttText, &QPushButton::clicked, this, &TfrmWSReplace::buttTextClick);
  connect(buttOK, &QPushButton::clicked, this, &TfrmWSReplace::buttOKClick);
  connect(buttCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(buttTextCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Ends the dialog from the first page; the find and replace texts in the model stay as they were.
void TfrmWSReplace::Choose(int mode) {
  model_.ReplaceMode = mode;
  accept();
}

void TfrmWSReplace::buttTextClick() {
  // Set before the page turns, so that the copy taken in buttOKClick already carries the text
  // mode.
  model_.ReplaceMode = TWSReplaceModel::rmText;
  pages->setCurrentIndex(1);
  // Keeps whatever width the user has given the window and changes only the height.
  resize(width(), 236);
  edtFind->setFocus();
}

void TfrmWSReplace::buttOKClick() {
  // The input goes into a copy, so a refused entry leaves the caller's model untouched and the
  // dialog open for correction.
  TWSReplaceModel typed = model_;
  typed.FindText = edtFind->text();
  typed.ReplaceText = edtReplace->text();
  typed.CaseSensitive = chkCase->isChecked();
  typed.WholeWord = chkWholeWord->isChecked();
  const QString refusal = typed.Validate();
  if (!refusal.isEmpty()) {
    MessageDlg(refusal, mtWarning, mbOK);
    return;
  }
  model_ = typed;
  accept();
}

}  // namespace tabrix
