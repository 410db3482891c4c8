/*
 * Builds a five-tab dialog for the head entries of a page and moves their values between its
 * controls and Model. FormShow has the model read the head, then copies its fields into the
 * controls. When the dialog is accepted, done copies the controls back into Model, so a cancelled
 * dialog leaves the user's edits out of it. The keywords can also be loaded from and saved to a
 * file, which touches only the memo and not the model. Two check boxes on different tabs, chkName
 * and chkRedirection, jointly decide whether the redirection controls can be used.
 */
#include "tagdialogs/fMeta.h"

#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Makes a combo box with a history of at most ten entries under its own key below kRecentKey5. The
// history is extended and written back each time the box is left, so it is kept even if the dialog
// is cancelled afterwards.
TBrinCombo* RecentBox(QWidget* parent, const QString& name, const QString& value) {
  TBrinCombo* box = MakeHistoryBox(parent, name, kRecentKey5 + QLatin1Char('\\'), value, false, true);
  box->SetMaxItems(10);
  box->TrimToMaxItems();
  box->Options |= bcWriteOnCR;
  // The box starts with an empty text whatever its history holds. FormShow relies on this, as it
  // sets the title, base and redirection texts only when the model has a value for them.
  box->setEditText(QString());
  QObject::connect(box, &TBrinCombo::OnExit, box, [box] {
    AddHistoryText(box);
    box->WriteToRegistry();
  });
  return box;
}

// Splits text at line feeds and drops one carriage return from the end of each line, so "a\r\nb"
// and "a\nb" both give "a" and "b". Empty lines in the middle are kept.
QStringList Lines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // Splitting an empty text yields one empty string. Clearing it makes an empty memo mean no lines
  // at all, not one blank keyword.
  if (lines.size() == 1 && lines[0].isEmpty()) lines.clear();
  return lines;
}

}  // namespace

TfrmMeta::TfrmMeta(QWidget* parent)
    : TTagDialog(QStringLiteral("frmMeta"), QStringLiteral("Document Information (Meta Tags)"), 493, parent) {
  auto* layout = new QVBoxLayout(this);
  pageDoc = Named<QTabWidget>(this, QStringLiteral("pageDoc"));
  // The dialog is as wide as its five tabs: each shows whole, none behind
  // scroll arrows.
  pageDoc->setUsesScrollButtons(false);
  layout->addWidget(pageDoc);

  // The order in which the tabs are added fixes their indexes. FormShow hides tabs 0 and 4 by
  // number, so a tab inserted or moved here needs a matching change there.
  auto* tabInfo = Named<QWidget>(pageDoc, QStringLiteral("tabInfo"));
  pageDoc->addTab(tabInfo, QStringLiteral("Title"));
  auto* info = new QFormLayout(tabInfo);
  cmbTitle = RecentBox(tabInfo, QStringLiteral("cmbTitle"), QStringLiteral("Title"));
  cmbBase = RecentBox(tabInfo, QStringLiteral("cmbBase"), QStringLiteral("Base"));
  info->addRow(BuddyLabel(tabInfo, QStringLiteral("&Document Title "), cmbTitle), cmbTitle);
  info->addRow(BuddyLabel(tabInfo, QStringLiteral("&Base URL"), cmbBase), cmbBase);

  auto* tabMeta = Named<QWidget>(pageDoc, QStringLiteral("tabMeta"));
  pageDoc->addTab(tabMeta, QStringLiteral("Author && Description"));
  auto* meta = new QFormLayout(tabMeta);
  cmbAuthor = RecentBox(tabMeta, QStringLiteral("cmbAuthor"), QStringLiteral("Author"));
  memDescription = Named<QPlainTextEdit>(tabMeta, QStringLiteral("memDescription"));
  meta->addRow(BuddyLabel(tabMeta, QStringLiteral("Documents &Author's name"), cmbAuthor), cmbAuthor);
  meta->addRow(QStringLiteral("Description:"), memDescription);

  auto* tabMeta2 = Named<QWidget>(pageDoc, QStringLiteral("tabMeta2"));
  pageDoc->addTab(tabMeta2, QStringLiteral("Keywords"));
  auto* keywords = new QVBoxLayout(tabMeta2);
  memKeywords = Named<QPlainTextEdit>(tabMeta2, QStringLiteral("memKeywords"));
  keywords->addWidget(memKeywords);
  chkKeywords = new QCheckBox(QStringLiteral("Insert As Typed"), tabMeta2);
  chkKeywords->setObjectName(QStringLiteral("chkKeywords"));
  chkKeywords->setChecked(true);
  chkLowercase = new QCheckBox(QStringLiteral("Insert All Lowercase"), tabMeta2);
  chkLowercase->setObjectName(QStringLiteral("chkLowercase"));
  chkUppercase = new QCheckBox(QStringLiteral("Insert All Uppercase"), tabMeta2);
  chkUppercase->setObjectName(QStringLiteral("chkUppercase"));
  for (QCheckBox* box : {chkKeywords, chkLowercase, chkUppercase}) keywords->addWidget(box);
  auto* fileRow = new QHBoxLayout;
  btnLoadKeywords = AddButton(fileRow, QStringLiteral("btnLoadKeywords"), QStringLiteral("&Load Keywords File"));
  btnSaveKeywords = AddButton(fileRow, QStringLiteral("btnSaveKeywords"), QStringLiteral("&Save Keywords File"));
  keywords->addLayout(fileRow);

  auto* tabMeta3 = Named<QWidget>(pageDoc, QStringLiteral("tabMeta3"));
  pageDoc->addTab(tabMeta3, QStringLiteral("Distribution"));
  auto* distribution = new QFormLayout(tabMeta3);
  chkName = new QCheckBox(QStringLiteral("Use &Name insead of HTTP-EQUIV"), tabMeta3);
  chkName->setObjectName(QStringLiteral("chkName"));
  cmbDistribution = Named<QComboBox>(tabMeta3, QStringLiteral("cmbDistribution"));
  cmbDistribution->addItems({QStringLiteral("Global"), QStringLiteral("Local")});
  cmbDistribution->setCurrentIndex(0);
  // The activated signal comes only from a choice made by the user, not from setCurrentIndex.
  // Filling the box in FormShow therefore does not count as choosing a distribution, while picking
  // the entry already shown does.
  connect(cmbDistribution, &QComboBox::activated, this, [this] { Model.DistributionChosen = true; });
  distribution->addRow(chkName);
  distribution->addRow(QStringLiteral("Distribution:"), cmbDistribution);

  auto* tabRedirection = Named<QWidget>(pageDoc, QStringLiteral("tabRedirection"));
  pageDoc->addTab(tabRedirection, QStringLiteral("Redirection"));
  auto* redirect = new QFormLayout(tabRedirection);
  chkRedirection = new QCheckBox(QStringLiteral("&Enable Web Document Redirection"), tabRedirection);
  chkRedirection->setObjectName(QStringLiteral("chkRedirection"));
  spinDelay = NamedSpin(tabRedirection, QStringLiteral("spinDelay"), 0, 2000000000, 0);
  auto* wait = BuddyLabel(tabRedirection, QStringLiteral(" &Wait for"), spinDelay);
  auto* seconds = new QLabel(QStringLiteral("seconds before changing Web Documents"), tabRedirection);
  cmbRedirection = RecentBox(tabRedirection, QStringLiteral("cmbRedirection"), QStringLiteral("Redirect"));
  auto* url = BuddyLabel(tabRedirection, QStringLiteral("New &URL:"), cmbRedirection);
  auto* delayRow = new QHBoxLayout;
  delayRow->addWidget(wait);
  delayRow->addWidget(spinDelay);
  delayRow->addWidget(seconds);
  redirect->addRow(chkRedirection);
  redirect->addRow(delayRow);
  redirect->addRow(url, cmbRedirection);
  // These are the controls that UpdateRedirectionControls switches together. chkRedirection is
  // left out on purpose of the list, so it stays usable and can bring the others back.
  redirection_ = {wait, spinDelay, seconds, url, cmbRedirection};
  layout->addLayout(AddButtonRow());

  // The two boxes exclude each other.
  connect(chkName, &QCheckBox::toggled, this, [this](bool on) {
    // Unchecking the other box fires its own toggled handler with false, which only refreshes the
    // controls. The two handlers therefore cannot keep triggering each other.
    if (on) chkRedirection->setChecked(false);
    UpdateRedirectionControls();
  });
  connect(chkRedirection, &QCheckBox::toggled, this, [this](bool on) {
    if (on) chkName->setChecked(false);
    UpdateRedirectionControls();
  });
  connect(btnLoadKeywords, &QPushButton::clicked, this, &TfrmMeta::LoadKeywordsClick);
  connect(btnSaveKeywords, &QPushButton::clicked, this, &TfrmMeta::SaveKeywordsClick);
  pageDoc->setCurrentIndex(0);
}

void TfrmMeta::UpdateRedirectionControls() {
  // The controls are disabled only when chkName is checked alone. With neither box checked they
  // stay enabled, and also with both checked, a state FormShow can produce from a page that holds
  // both kinds of entry.
  const bool enabled = !chkName->isChecked() || chkRedirection->isChecked();
  for (QWidget* control : redirection_) control->setEnabled(enabled);
}

// Model.HeadText has to be set before this is called, because ReadHead runs first and the lines
// after it only copy the fields it leaves in the model.
void TfrmMeta::FormShow() {
  Model.ReadHead();
  if (!Model.Title.isEmpty()) cmbTitle->setEditText(Model.Title);
  if (!Model.Base.isEmpty()) cmbBase->setEditText(Model.Base);
  {
    // A page may hold NAME entries and a refresh together: both boxes show
    // what it holds, and only the user's own clicks exclude each other.
    const QSignalBlocker name(chkName), redirection(chkRedirection);
    chkName->setChecked(Model.UseName);
    chkRedirection->setChecked(Model.Redirection);
  }
  // The blocked signals kept the toggled handlers from running, so the enabled state has to be
  // brought up to date by hand.
  UpdateRedirectionControls();
  if (!Model.RedirectionURL.isEmpty()) cmbRedirection->setEditText(Model.RedirectionURL);
  // Model.Delay is text. toInt gives 0 for an empty or non-numeric string, so such a delay shows
  // as 0, while "5" shows as 5.
  spinDelay->setValue(Model.Delay.toInt());
  cmbAuthor->setEditText(Model.Author);
  SetMemoText(memDescription, Model.Description);
  SetMemoText(memKeywords, Model.Keywords.join(QLatin1Char('\n')));
  // The comparison is exact and case-sensitive: "Local" selects index 1, and an empty or different
  // value falls back to "Global" at index 0.
  cmbDistribution->setCurrentIndex(Model.Distribution == QLatin1String("Local") ? 1 : 0);
  // In this mode the Title and Redirection tabs are hidden, and the Author tab comes to the front
  // because tab 0 can no longer be the current one. The hidden controls still exist, and
  // ModelFromControls still reads them.
  if (Model.WebSiteMode) {
    pageDoc->setTabVisible(0, false);
    pageDoc->setTabVisible(4, false);
    pageDoc->setCurrentIndex(1);
  }
}

void TfrmMeta::ModelFromControls() {
  Model.Title = cmbTitle->currentText();
  Model.Base = cmbBase->currentText();
  Model.Redirection = chkRedirection->isChecked();
  // The spin box has no prefix or suffix set here, so its text is the bare number that the string
  // field Model.Delay needs.
  Model.Delay = spinDelay->text();
  Model.RedirectionURL = cmbRedirection->currentText();
  Model.Author = cmbAuthor->currentText();
  Model.Description = MemoPageText(memDescription);
  Model.Keywords = Lines(MemoText(memKeywords));
  Model.KeywordsAsTyped = chkKeywords->isChecked();
  Model.KeywordsLower = chkLowercase->isChecked();
  Model.KeywordsUpper = chkUppercase->isChecked();
  Model.UseName = chkName->isChecked();
  Model.Distribution = cmbDistribution->currentText();
}

// Replaces the whole keyword memo with the lines of the chosen file. Cancelling, or a file that
// cannot be read, leaves the memo as it was.
void TfrmMeta::LoadKeywordsClick() {
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.Preview = TabrixOptions().DlgPreview();
  dialog.DefaultExt = QStringLiteral("kwd");
  dialog.Filter = QStringLiteral("Keyword Files|*.kwd");
  dialog.InitialDir = KeywordsFolder();
  dialog.Title = QStringLiteral("Choose File");
  if (!dialog.Execute()) return;
  QString text;
  if (!LoadTextFile(dialog.Filename, text)) {
    MessageDlg(QStringLiteral("The keywords file \"%1\" cannot be read.").arg(dialog.Filename), mtError, mbOK);
    return;
  }
  // Passing the text through Lines turns CR LF line ends into plain line feeds before it reaches
  // the memo.
  memKeywords->setPlainText(Lines(text).join(QLatin1Char('\n')));
}

void TfrmMeta::SaveKeywordsClick() {
  // The folder is created before the dialog opens so that InitialDir exists. It therefore stays
  // behind even if the user cancels.
  QDir().mkpath(KeywordsFolder());
  TFileDialog dialog(this);
  dialog.OpenFile = false;
  dialog.DefaultExt = QStringLiteral("kwd");
  dialog.Filter = QStringLiteral("Keyword Files|*.kwd");
  dialog.InitialDir = KeywordsFolder();
  dialog.WinOptions = kSaveWinOptions;
  dialog.CustomOptions = kSaveCustomOptions;
  if (!dialog.Execute()) return;
  QString text;
  // Each line gets its own CR LF, the last one included: "a" and "b" are written as "a\r\nb\r\n".
  // An empty memo has no lines and gives an empty file.
  for (const QString& line : Lines(MemoText(memKeywords))) text += line + QStringLiteral("\r\n");
  QString error;
  if (!SaveTextFile(dialog.Filename, text, &error))
    MessageDlg(QStringLiteral("The keywords file \"%1\" cannot be written.\n\n%2").arg(dialog.Filename, error), mtError, mbOK);
}

// The model is filled before the base class ends the dialog, so it is complete by the time the
// caller gets the result.
void TfrmMeta::done(int result) {
  if (result == QDialog::Accepted) ModelFromControls();
  TTagDialog::done(result);
}

}  // namespace tabrix
