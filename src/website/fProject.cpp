/*
 * Builds the project properties dialog: a tree whose nodes pick one of eight stacked pages, over a
 * model that holds the values. The constructor leaves the controls unfilled until LoadSettings
 * runs; from then on ModelToForm and FormToModel carry values each way. Actions that change a list
 * or the server read the form first, call the model, then refill, so the values just read survive
 * the refill. While filling_ is set, the handlers of signals that also fire on changes made by the
 * code do nothing. OK saves through the model and closes the dialog only when that succeeds.
 */
#include "website/fProject.h"

#include "common/CGradPanel.h"
#include "common/uFileDialogs.h"
#include "common/uFormLabels.h"
#include "common/uHelpContext.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"
#include "website/fProjectWiz.h"
#include "website/uProject.h"

#include <QButtonGroup>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Pages enter the stack in the order of the calls, and ShowPage turns a node into an index by the
// same order, so a page added or moved here needs the same change in kNodes.
QWidget* Page(QStackedWidget* stack, const char* name, const QString& title) {
  auto* page = new QWidget(stack);
  page->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(page);
  // The page's title on the gradient heading.
  auto* heading = new TGradPanel(page);
  auto* headingLayout = new QHBoxLayout(heading);
  headingLayout->setContentsMargins(4, 4, 4, 4);
  auto* caption = new QLabel(title, heading);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  headingLayout->addWidget(caption);
  layout->addWidget(heading);
  stack->addWidget(page);
  return page;
}

// The cast holds because Page gives each page a QVBoxLayout; a widget made in another way must not
// be passed in.
QVBoxLayout* Body(QWidget* page) { return static_cast<QVBoxLayout*>(page->layout()); }

// The id of each button is its place in captions, and that id is the number kept in the model, so
// reordering captions changes what a stored value means. With Unix (LF) second, for instance, its
// FileFormat is 1. The group also keeps sets apart that share a page: radio buttons with the same
// parent would otherwise exclude each other.
QButtonGroup* Radios(QWidget* page, QVBoxLayout* into, const QStringList& captions) {
  auto* group = new QButtonGroup(page);
  for (int i = 0; i < captions.size(); ++i) {
    auto* radio = new QRadioButton(captions[i], page);
    group->addButton(radio, i);
    into->addWidget(radio);
  }
  return group;
}

QString ChooseHtmlFile(QWidget* parent, const QString& title, const QString& start) {
  return ChooseFileToOpen(parent, title, start, QStringLiteral("HTML Files (*.htm *.html *.shtml);;All Files (*)"));
}

}  // namespace

TfrmProject::TfrmProject(TTabrixProject& project, QWidget* parent) : QDialog(parent), model_(project) {
  setObjectName(QStringLiteral("frmProject"));
  setWindowTitle(QStringLiteral("WebSite Properties"));
  EnterPressesTheFocusedButton(this);
  tvProject = new QTreeWidget(this);
  tvProject->setHeaderHidden(true);
  // The node texts are also keys: ShowPage gets the text, looks up the page name in kNodes and
  // searches the tree for it, so the spellings have to agree.
  auto node = [&](QTreeWidgetItem* parentNode, const char* text) {
    auto* item = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(tvProject);
    item->setText(0, QLatin1String(text));
    return item;
  };
  node(nullptr, "General");
  node(nullptr, "Directories");
  node(nullptr, "File Types");
  node(nullptr, "Web Server");
  node(node(nullptr, "Upload Options"), "Upload Tags");
  node(node(nullptr, "Publishing"), "AutoReplace");
  tvProject->expandAll();
  tvProject->setFixedWidth(150);
  pageProjects = new QStackedWidget(this);

  QWidget* p = Page(pageProjects, "tabGeneral", QStringLiteral("General"));
  auto* general = new QFormLayout;
  lblName = new QLabel(p);
  lblCreated = new QLabel(p);
  lblLast = new QLabel(p);
  lblTime = new QLabel(p);
  spdTime = new QToolButton(p);
  spdTime->setText(QStringLiteral("0"));
  spdTime->setToolTip(QStringLiteral("Reset Time Open to Zero"));
  auto* timeRow = new QHBoxLayout;
  timeRow->addWidget(lblTime, 1);
  timeRow->addWidget(spdTime);
  general->addRow(QString(), lblName);
  general->addRow(QStringLiteral("Project Created :"), lblCreated);
  general->addRow(QStringLiteral("Last Accessed :"), lblLast);
  general->addRow(QStringLiteral("Time Open :"), timeRow);
  Body(p)->addLayout(general);

  p = Page(pageProjects, "tabDirectories", QStringLiteral("Directories"));
  auto* dirs = new QFormLayout;
  // The rows' labels take their edit boxes as buddies: a row is a layout.
  const auto browseRow = [&](const QString& caption, QLineEdit*& edit, QToolButton*& browse) {
    // BrowseRow creates the edit box through the reference, so it must finish before BuddyLabel
    // takes that pointer. Nested in one call, the order of the two would be unspecified.
    QLayout* row = BrowseRow(p, edit, browse);
    dirs->addRow(BuddyLabel(p, caption, edit), row);
  };
  browseRow(QStringLiteral("&Documents :"), txtDocuments, spdDoc);
  browseRow(QStringLiteral("&Graphic Images :"), txtGraphics, spdGraphics);
  browseRow(QStringLiteral("&Local Upload :"), txtUpload, spdPublished);
  browseRow(QStringLiteral("&Home Page : "), txtHomePage, spdHomePage);
  Body(p)->addLayout(dirs);

  p = Page(pageProjects, "tabFileTypes", QStringLiteral("File Types"));
  Body(p)->addLayout(ExtensionListRow(p, lstExtensions, butAddExt, butRemoveExt));

  p = Page(pageProjects, "tabWebServer", QStringLiteral("Web Server"));
  cmbServers = new QComboBox(p);
  butServers = new QPushButton(QStringLiteral("&Add Site"), p);
  auto* serverRow = new QHBoxLayout;
  serverRow->addWidget(cmbServers, 1);
  serverRow->addWidget(butServers);
  QFormLayout* server = ServerFieldsForm(p, txtWebServer, txtWebDir, txtUser, txtPassword, spinPort, spinTimeOut);
  server->insertRow(0, QStringLiteral("Internet Site :"), serverRow);
  Body(p)->addLayout(server);

  p = Page(pageProjects, "tabUpload", QStringLiteral("Upload Options"));
  rgUploadOptions = Radios(p, Body(p),
                           {QStringLiteral("Always &overwrite existing files"), QStringLiteral("&Ask to overwrite existing files"),
                            QStringLiteral("Only upload files &newer than those on server")});
  chkLocal = new QCheckBox(QStringLiteral("Upload To Local &Directory"), p);
  Body(p)->addWidget(chkLocal);

  p = Page(pageProjects, "tabUploadTypes", QStringLiteral("Upload Tags"));
  lvUploadTags = new QTreeWidget(p);
  lvUploadTags->setHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Attribute")});
  lvUploadTags->setRootIsDecorated(false);
  txtUpAtt = new QLineEdit(p);
  butAddTag = new QPushButton(QStringLiteral("&Add"), p);
  butRemoveTag = new QPushButton(QStringLiteral("&Remove"), p);
  auto* tagRow = new QHBoxLayout;
  tagRow->addWidget(new QLabel(QStringLiteral("Attribute :"), p));
  tagRow->addWidget(txtUpAtt, 1);
  tagRow->addWidget(butAddTag);
  tagRow->addWidget(butRemoveTag);
  Body(p)->addWidget(lvUploadTags, 1);
  Body(p)->addLayout(tagRow);

  p = Page(pageProjects, "tabPublishing", QStringLiteral("Publishing"));
  chkNoPublish = new QCheckBox(QStringLiteral("&Don't Publish on Upload"), p);
  chkRemoveCR = new QCheckBox(QStringLiteral("Remove all &carriage returns"), p);
  chkConvertExt = new QCheckBox(QStringLiteral("Convert e&xtended characters to HTML codes"), p);
  chkReplaceSlash = new QCheckBox(QStringLiteral("Con&vert '\\' to '/' in file names"), p);
  for (QCheckBox* box : {chkNoPublish, chkRemoveCR, chkConvertExt, chkReplaceSlash}) Body(p)->addWidget(box);
  auto* radios = new QHBoxLayout;
  auto* caseBox = new QVBoxLayout;
  auto* formatBox = new QVBoxLayout;
  radTagCase = Radios(p, caseBox, {QStringLiteral("&Ignore"), QStringLiteral("&Upper Case"), QStringLiteral("&Lower Case")});
  radFileFormat = Radios(p, formatBox, {QStringLiteral("&Win (CRLF)"), QStringLiteral("&Unix (LF)"), QStringLiteral("&Mac/Amiga (CR)")});
  radios->addLayout(caseBox);
  radios->addLayout(formatBox);
  Body(p)->addLayout(radios);
  // chkNoPublish is left out because it governs the others; disabled with them, it could not be
  // cleared again.
  publishingControls_ = {chkRemoveCR, chkConvertExt, chkReplaceSlash};
  for (QAbstractButton* b : radTagCase->buttons() + radFileFormat->buttons()) publishingControls_.append(b);

  p = Page(pageProjects, "tabReplace", QStringLiteral("AutoReplace"));
  lstReplace = new QListWidget(p);
  butPubAdd = new QPushButton(QStringLiteral("&Add"), p);
  butPubDel = new QPushButton(QStringLiteral("&Delete"), p);
  memWith = new QPlainTextEdit(p);
  chkReplaceFile = new QCheckBox(QStringLiteral("Replace with &File"), p);
  auto* ruleRow = new QHBoxLayout;
  ruleRow->addWidget(lstReplace, 1);
  auto* ruleButtons = new QVBoxLayout;
  ruleButtons->addWidget(butPubAdd);
  ruleButtons->addWidget(butPubDel);
  ruleButtons->addStretch();
  ruleRow->addLayout(ruleButtons);
  Body(p)->addLayout(ruleRow);
  Body(p)->addWidget(memWith);
  Body(p)->addWidget(chkReplaceFile);
  Body(p)->addLayout(BrowseRow(p, txtReplaceFile, spdReplaceFile));
  // Added last, once each page has its content, so spare height collects at the bottom.
  for (int i = 0; i < pageProjects->count(); ++i) Body(pageProjects->widget(i))->addStretch();

  butOK = new QPushButton(QStringLiteral("&OK"), this);
  butOK->setDefault(true);
  butCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("Help"), this);
  auto* top = new QHBoxLayout;
  top->addWidget(tvProject);
  top->addWidget(pageProjects, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(butOK);
  buttons->addWidget(butCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  resize(600, 420);

  connect(butOK, &QPushButton::clicked, this, &TfrmProject::butOKClick);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(244); });
  // ShowPage moves the selection itself when the model leads to another page than the node
  // clicked; filling_ keeps that move from calling it again.
  connect(tvProject, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && !filling_) ShowPage(item->text(0));
  });
  connect(spdTime, &QToolButton::clicked, this, [this] {
    if (model_.ResetTimeOpen()) lblTime->setText(model_.TimeOpenText);
  });
  auto folder = [this](QLineEdit* edit) {
    const QString chosen = ChooseExistingFolder(this, QStringLiteral("Choose Directory"), edit->text());
    if (!chosen.isEmpty()) edit->setText(chosen);
  };
  // The lambda folder is a local of the constructor, so the handlers copy it; a reference would
  // dangle by the time of a click.
  connect(spdDoc, &QToolButton::clicked, this, [=, this] { folder(txtDocuments); });
  connect(spdPublished, &QToolButton::clicked, this, [=, this] { folder(txtUpload); });
  connect(spdHomePage, &QToolButton::clicked, this, [this] {
    const QString chosen = ChooseHtmlFile(this, QStringLiteral("Choose HomePage"), txtDocuments->text());
    if (!chosen.isEmpty()) txtHomePage->setText(chosen);
  });
  // activated fires for the user's choice only, so refilling the combo in ModelToForm does not
  // land here. The form is read first because the full refill after ServerChosen would otherwise
  // overwrite edits the model has not seen.
  connect(cmbServers, &QComboBox::activated, this, [this](int index) {
    FormToModel();
    model_.ServerChosen(cmbServers->itemText(index));
    ModelToForm();
  });
  connect(butServers, &QPushButton::clicked, this, [this] {
    AddSiteAside(QStringLiteral("Project Properties"), [this] {
      FormToModel();
      model_.AddSite();
      ModelToForm();
    });
  });
  // Runs a model action that takes no argument, such as AddRule. The controls are read before it,
  // and refilled only when it returns true.
  auto listAction = [this](bool (TProjectPropsModel::*action)()) {
    FormToModel();
    if ((model_.*action)()) ModelToForm();
  };
  connect(butAddExt, &QPushButton::clicked, this, [=, this] { listAction(&TProjectPropsModel::AddExtension); });
  connect(butRemoveExt, &QPushButton::clicked, this, [this] {
    FormToModel();
    if (model_.RemoveExtension(lstExtensions->currentRow())) ModelToForm();
  });
  connect(butAddTag, &QPushButton::clicked, this, [=, this] { listAction(&TProjectPropsModel::AddTag); });
  connect(butRemoveTag, &QPushButton::clicked, this, [this] {
    FormToModel();
    model_.RemoveTag(lvUploadTags->indexOfTopLevelItem(lvUploadTags->currentItem()));
    ModelToForm();
  });
  connect(lvUploadTags, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // ModelToForm clears this list while it still needs CurrentTag to restore the selection;
    // without the check, losing the current item would set CurrentTag to -1.
    if (filling_) return;
    model_.CurrentTag = item ? lvUploadTags->indexOfTopLevelItem(item) : -1;
    txtUpAtt->setText(item ? model_.UploadTags[size_t(model_.CurrentTag)].Attribute : QString());
  });
  // textEdited reports typing only, so the setText calls that follow a change of row do not write
  // back. The list shows the attribute in capitals, while the model is handed the text as typed.
  connect(txtUpAtt, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.SetTagAttribute(text);
    if (QTreeWidgetItem* item = lvUploadTags->currentItem()) item->setText(1, text.toUpper());
  });
  connect(butPubAdd, &QPushButton::clicked, this, [=, this] { listAction(&TProjectPropsModel::AddRule); });
  connect(butPubDel, &QPushButton::clicked, this, [=, this] { listAction(&TProjectPropsModel::DeleteRule); });
  connect(lstReplace, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    // Becomes -1 when no row is current; ShowRule then empties and disables the controls.
    model_.CurrentRule = row;
    ShowRule();
  });
  // textChanged also fires when ShowRule fills the box, and filling_ keeps that from being stored.
  // User edits go straight into the rule, which is why FormToModel reads no rule fields.
  connect(memWith, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_ && model_.CurrentRule >= 0) model_.Rules[size_t(model_.CurrentRule)].ReplaceText = memWith->toPlainText();
  });
  connect(txtReplaceFile, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!filling_ && model_.CurrentRule >= 0) model_.Rules[size_t(model_.CurrentRule)].FileName = text;
  });
  // clicked does not fire on the setChecked in ShowRule, so no filling_ check is needed.
  connect(chkReplaceFile, &QCheckBox::clicked, this, [this](bool on) {
    if (model_.CurrentRule >= 0) model_.Rules[size_t(model_.CurrentRule)].UseFile = on;
    ShowRule();
  });
  connect(spdReplaceFile, &QToolButton::clicked, this, [this] {
    const QString chosen = ChooseHtmlFile(this, QStringLiteral("Choose Replacement File"), txtReplaceFile->text());
    if (chosen.isEmpty()) return;
    // Both setters run with filling_ clear, so the textChanged handlers store the file's name and
    // its text in the current rule. If the file can't be opened, the earlier text stays.
    txtReplaceFile->setText(chosen);
    QFile file(chosen);
    if (file.open(QIODevice::ReadOnly)) memWith->setPlainText(QString::fromUtf8(file.readAll()));
    memWith->setReadOnly(true);
  });
  connect(chkNoPublish, &QCheckBox::clicked, this, [this](bool on) {
    // Stored before the call, since EnablePublishing asks the model and not the check box.
    model_.NoPublish = on;
    EnablePublishing();
  });
}

void TfrmProject::LoadSettings() {
  model_.LoadSettings();
  ModelToForm();
  tvProject->setCurrentItem(tvProject->topLevelItem(0));
}

bool TfrmProject::SaveSettings() {
  FormToModel();
  const bool saved = model_.SaveSettings();
  // After a refusal only this box is taken back from the model; the other controls keep what was
  // typed.
  if (!saved) txtDocuments->setText(model_.Documents);
  return saved;
}

void TfrmProject::ShowPage(const QString& node) {
  // The model decides which page a node leads to, so the answer may differ from the node clicked.
  // A name missing from kNodes leaves the page as it is.
  const QString page = model_.PageFor(node);
  static const QStringList kNodes = {QStringLiteral("General"),        QStringLiteral("Directories"), QStringLiteral("File Types"),
                                     QStringLiteral("Web Server"),     QStringLiteral("Upload Options"),
                                     QStringLiteral("Upload Tags"),    QStringLiteral("Publishing"),  QStringLiteral("AutoReplace")};
  const qsizetype index = kNodes.indexOf(page);
  if (index < 0) return;
  pageProjects->setCurrentIndex(int(index));
  // Brings the tree in line when the page shown is not the node clicked. The search is recursive
  // because Upload Tags and AutoReplace are child nodes.
  const QList<QTreeWidgetItem*> items = tvProject->findItems(page, Qt::MatchExactly | Qt::MatchRecursive);
  if (!items.isEmpty() && tvProject->currentItem() != items.first()) {
    filling_ = true;
    tvProject->setCurrentItem(items.first());
    filling_ = false;
  }
}

void TfrmProject::EnablePublishing() {
  for (QWidget* w : publishingControls_) w->setEnabled(model_.PublishingEnabled());
}

// Shows the current rule, or blank disabled controls when there is none. filling_ is set to false
// at the end, not to its earlier value, so a caller must not rely on the flag staying set across
// this call; ModelToForm calls it last for that reason.
void TfrmProject::ShowRule() {
  filling_ = true;
  const int current = model_.CurrentRule;
  const bool has = current >= 0 && current < int(model_.Rules.size());
  // A copy, with a default rule standing in for a missing one, so the lines below need no case of
  // their own for an empty list.
  const TReplaceRule rule = has ? model_.Rules[size_t(current)] : TReplaceRule{};
  memWith->setPlainText(rule.ReplaceText);
  txtReplaceFile->setText(rule.FileName);
  chkReplaceFile->setChecked(rule.UseFile);
  memWith->setEnabled(has);
  chkReplaceFile->setEnabled(has);
  butPubDel->setEnabled(has);
  txtReplaceFile->setEnabled(has && rule.UseFile);
  spdReplaceFile->setEnabled(has && rule.UseFile);
  // With a file in use the text box stays enabled but read-only, so its text can still be read and
  // scrolled.
  memWith->setReadOnly(rule.UseFile);
  if (has) (rule.UseFile ? static_cast<QWidget*>(txtReplaceFile) : static_cast<QWidget*>(memWith))->setFocus();
  filling_ = false;
}

void TfrmProject::ModelToForm() {
  // Clearing and refilling the lists fires their change signals; with the flag set, those handlers
  // leave CurrentTag and CurrentRule alone, which are still to be read below.
  filling_ = true;
  const TProjectPropsModel& m = model_;
  lblName->setText(m.Name);
  lblCreated->setText(m.Created);
  lblLast->setText(m.LastAccessed);
  lblTime->setText(m.TimeOpenText);
  txtDocuments->setText(m.Documents);
  txtGraphics->setText(m.Graphics);
  txtUpload->setText(m.Upload);
  txtHomePage->setText(m.HomePage);
  lstExtensions->clear();
  lstExtensions->addItems(m.Extensions);
  cmbServers->clear();
  cmbServers->addItems(m.Servers);
  cmbServers->setCurrentIndex(int(m.Servers.indexOf(m.ServerName)));
  txtWebServer->setText(m.WebServer);
  txtWebDir->setText(m.WebDir);
  txtUser->setText(m.User);
  txtPassword->setText(m.Password);
  spinPort->setValue(m.Port);
  spinTimeOut->setValue(m.TimeOut);
  // button() returns null for an id the group does not have; the radio buttons then stay as they
  // are.
  if (QAbstractButton* b = rgUploadOptions->button(m.UploadOption)) b->setChecked(true);
  chkLocal->setChecked(m.UploadLocal);
  lvUploadTags->clear();
  for (const TUploadTag& tag : m.UploadTags) {
    auto* item = new QTreeWidgetItem(lvUploadTags, {tag.Tag, tag.Attribute});
    item->setCheckState(0, tag.Checked ? Qt::Checked : Qt::Unchecked);
  }
  if (m.CurrentTag >= 0) lvUploadTags->setCurrentItem(lvUploadTags->topLevelItem(m.CurrentTag));
  // The selection handler is muted here, so the attribute box has to be filled by hand.
  txtUpAtt->setText(m.CurrentTag >= 0 ? m.UploadTags[size_t(m.CurrentTag)].Attribute : QString());
  chkNoPublish->setChecked(m.NoPublish);
  chkRemoveCR->setChecked(m.RemoveCR);
  chkConvertExt->setChecked(m.ConvertExt);
  chkReplaceSlash->setChecked(m.ReplaceSlash);
  if (QAbstractButton* b = radTagCase->button(m.TagCase)) b->setChecked(true);
  if (QAbstractButton* b = radFileFormat->button(m.FileFormat)) b->setChecked(true);
  lstReplace->clear();
  for (const TReplaceRule& rule : m.Rules) lstReplace->addItem(rule.From);
  lstReplace->setCurrentRow(m.CurrentRule);
  filling_ = false;
  EnablePublishing();
  ShowRule();
}

// Tag attributes and rules are not read here because their handlers have already passed them to
// the model; for the tags only the check marks are left to collect.
void TfrmProject::FormToModel() {
  TProjectPropsModel& m = model_;
  m.Documents = txtDocuments->text();
  m.Upload = txtUpload->text();
  m.HomePage = txtHomePage->text();
  m.ServerName = cmbServers->currentText();
  m.WebServer = txtWebServer->text();
  m.WebDir = txtWebDir->text();
  m.User = txtUser->text();
  m.Password = txtPassword->text();
  m.Port = spinPort->value();
  m.TimeOut = spinTimeOut->value();
  // checkedId() is -1 when no button is chosen, and qMax turns that into 0, the first option.
  m.UploadOption = qMax(0, rgUploadOptions->checkedId());
  m.UploadLocal = chkLocal->isChecked();
  // Row i belongs to UploadTags[i]. Both counts bound the loop, so a difference between them can't
  // run past either end.
  for (int i = 0; i < lvUploadTags->topLevelItemCount() && i < int(m.UploadTags.size()); ++i)
    m.UploadTags[size_t(i)].Checked = lvUploadTags->topLevelItem(i)->checkState(0) == Qt::Checked;
  m.NoPublish = chkNoPublish->isChecked();
  m.RemoveCR = chkRemoveCR->isChecked();
  m.ConvertExt = chkConvertExt->isChecked();
  m.ReplaceSlash = chkReplaceSlash->isChecked();
  m.TagCase = qMax(0, radTagCase->checkedId());
  m.FileFormat = qMax(0, radFileFormat->checkedId());
}

void TfrmProject::butOKClick() {
  if (SaveSettings()) accept();
}

}  // namespace tabrix
