/*
 * Offers the templates a new document can start from and works out what the caller does next.
 * RunNewDialog builds the model, which prepares the normal template and fills the list, and then
 * lets either the hook or the form answer. The form passes clicks to the model and copies the
 * model's texts back into its controls; a row number in its list is also the index into the
 * model's entries. The choice is kept in TemplateFileName, which Result turns into an action once
 * the dialog has closed.
 */
#include "document/fNew.h"

#include "common/uWizardDefault.h"
#include "common/fDirList.h"
#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "common/uSampleView.h"
#include "common/uUIChores.h"
#include "common/uResourceGlyphs.h"
#include "common/uWizardDefault.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

constexpr int kNewDialogHelpContext = 509;

// The program folder's folder of templates, whatever the case of its name.
QString AppTemplateFolder() {
  // The folders are listed and compared without regard to case, because a fixed path would miss
  // "TEMPLATE" on a file system that tells the cases apart.
  const QDir app(AppDir());
  for (const QString& name : app.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (name.compare(QLatin1String("template"), Qt::CaseInsensitive) == 0) return app.filePath(name);
  return {};
}

QString StoredTemplateFolder() {
  TTabrixReg& reg = TabrixReg();
  QString folder;
  // The folder stays empty when the section cannot be opened, and callers treat that like a folder
  // that does not exist.
  if (reg.OpenSection(rkOptionsDirectories, false)) folder = ReadRegString(rvTemplateDir);
  reg.CloseSection();
  return folder;
}

}  // namespace

TNewDialogModel::TNewDialogModel(TTabrixOptions& options, const QString& skeleton) : options_(options) {
  // The order matters here. FillList needs expressPath_ for its first entry, and the normal
  // template must be written before it runs, so that a newly created Template folder can be found
  // and its file listed.
  GetExpressInstallPath(expressPath_);
  TemplatesText = options_.TemplateDirectory();
  EnsureNormalTemplate(skeleton);
  NormalText = options_.NormalTemplate();
  // The normal template is the choice until the user picks another, so OK without a click uses it.
  if (FillList()) TemplateFileName = NormalText;
}

QString TNewDialogModel::NormalTemplatePath() { return JoinPath(AppDir(), QStringLiteral("Template/Normal.tpl")); }

bool TNewDialogModel::EnsureNormalTemplate(const QString& skeleton) {
  const QString path = NormalTemplatePath();
  // An existing file is left alone whatever it contains, so changes the user made to the normal
  // template survive.
  if (QFileInfo::exists(path)) return true;
  QDir().mkpath(QFileInfo(path).path());
  return SaveTextFile(path, skeleton);
}

QString TNewDialogModel::TemplateListFolder() {
  const QString stored = StoredTemplateFolder();
  // A stored folder that has since been removed or renamed falls back to the program's own one.
  if (QFileInfo(stored).isDir()) return stored;
  return AppTemplateFolder();
}

bool TNewDialogModel::FillList() {
  // The old entries go first, so a missing folder leaves an empty list rather than entries of the
  // previous one.
  entries_.clear();
  const QString folder = TemplateListFolder();
  if (folder.isEmpty()) {
    MessageDlg(QStringLiteral("The template folder \"%1\" does not exist.").arg(StoredTemplateFolder()), mtError,
               mbOK);
    return false;
  }
  // This entry shifts the others. With two template files the first of them is at index 2 when the
  // path is set, and at index 1 otherwise.
  if (!expressPath_.isEmpty()) entries_.push_back({QStringLiteral("Tabrix Express File"), expressPath_, 1});
  entries_.push_back({QStringLiteral("Default Tabrix5 Template"), QString(), 0});
  const QDir dir(folder);
  const QStringList files = dir.entryList({QStringLiteral("*.tpl")}, QDir::Files | QDir::Hidden, QDir::Name);
  // Only the last extension is dropped for the caption, so "my.page.tpl" is listed as "my.page".
  for (const QString& name : files)
    entries_.push_back({QFileInfo(name).completeBaseName(), dir.absoluteFilePath(name), 0});
  return true;
}

QString TNewDialogModel::Choose(int index) {
  // The list reports row -1 when no row is current. Such an index leaves the earlier choice
  // standing.
  if (index < 0 || index >= int(entries_.size())) return {};
  TemplateFileName = entries_[size_t(index)].file;
  // The express file becomes the choice like any other but is not offered for preview.
  return TemplateFileName == expressPath_ ? QString() : TemplateFileName;
}

void TNewDialogModel::SetTemplateFolder(const QString& folder) {
  TemplatesText = folder;
  // The setting is stored before the list is filled, because FillList looks the folder up in the
  // settings and takes no argument. TemplateFileName is not touched, so the earlier choice holds
  // until another row is picked.
  options_.SetTemplateDirectory(folder);
  FillList();
}

void TNewDialogModel::SetNormalFile(const QString& file) {
  NormalText = file;
  options_.SetNormalTemplate(file);
  // The file becomes the choice at once, in place of whatever row was picked before.
  TemplateFileName = file;
}

TNewDialogResult TNewDialogModel::Result(bool accepted) const {
  if (!accepted) return {};
  if (AsTemplate) {
    // The built-in skeleton has no file to edit.
    if (TemplateFileName.isEmpty()) return {};
    return {TNewDialogResult::naEditTemplate, TemplateFileName};
  }
  // The test for an empty name is needed: with no express path both strings are empty and equal,
  // and the built-in skeleton would be taken for the express file.
  if (!TemplateFileName.isEmpty() && TemplateFileName == expressPath_)
    return {TNewDialogResult::naRunExpress, TemplateFileName};
  return {TNewDialogResult::naNewDocument, TemplateFileName};
}

TNewDialogHook& NewDialogHook() {
  static TNewDialogHook hook;
  return hook;
}

TNewDialogResult RunNewDialog(QWidget* owner, TTabrixOptions& options, const QString& skeleton) {
  TNewDialogModel model(options, skeleton);
  // The hook gets the model already filled, and its answer is returned as it is, without going
  // through Result.
  if (NewDialogHook()) return NewDialogHook()(model);
  TfrmNew form(model, owner);
  // The form keeps a reference to the model, which is declared first and so outlives it. Result
  // reads the model after the form has closed.
  return model.Result(ShowModal(form) == mrOk);
}

TfrmNew::TfrmNew(TNewDialogModel& model, QWidget* parent)
    : QDialog(parent),
      radDocument(new QRadioButton(tr("Document"), this)),
      radTemplate(new QRadioButton(tr("Template"), this)),
      txtTemplates(new QLineEdit(this)),
      txtNormal(new QLineEdit(this)),
      spdTemplate(new QToolButton(this)),
      spdNormalFile(new QToolButton(this)),
      lvTemplates(new QListWidget(this)),
      ctlhtml(MakeSampleView(this)),
      lblHeading(new QLabel(this)),
      butOK(new QPushButton(tr("&OK"), this)),
      butCancel(new QPushButton(tr("&Cancel"), this)),
      btnHelp(new QPushButton(tr("&Help"), this)),
      model_(model) {
  EnterPressesTheFocusedButton(this);
  setWindowTitle(tr("Open a New Document"));
  lblHeading->setWordWrap(true);
  lblHeading->setText(
      tr("Below are the templates in the current directory. The Normal template is used when the \"New\" Toolbar "
         "button is pressed. If you do not select a template from the list, then the Current Normal Template will "
         "be used."));
  txtTemplates->setText(model_.TemplatesText);
  txtNormal->setText(model_.NormalText);
  spdTemplate->setObjectName(QStringLiteral("spdTemplate"));
  spdNormalFile->setObjectName(QStringLiteral("spdNormalFile"));
  lvTemplates->setObjectName(QStringLiteral("lvTemplates"));
  for (QToolButton* b : {spdTemplate, spdNormalFile}) ShowResourceGlyph(b, QStringLiteral("bmpOpen"), tr("Browse"));
  ctlhtml->Widget()->setObjectName(QStringLiteral("ctlhtml"));
  ctlhtml->Widget()->setMinimumSize(200, 150);
  radDocument->setObjectName(QStringLiteral("radDocument"));
  radTemplate->setObjectName(QStringLiteral("radTemplate"));
  butOK->setObjectName(QStringLiteral("butOK"));
  butCancel->setObjectName(QStringLiteral("butCancel"));
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  butOK->setDefault(true);

  auto* openAs = new QGroupBox(tr("Open As"), this);
  auto* openAsLayout = new QVBoxLayout(openAs);
  // Adding the buttons to this layout makes the group box their parent. Radio buttons exclude each
  // other among children of one parent, so this sets the pair apart.
  openAsLayout->addWidget(radDocument);
  openAsLayout->addWidget(radTemplate);
  // Set once inside their group.
  radDocument->setChecked(!model_.AsTemplate);
  radTemplate->setChecked(model_.AsTemplate);
  auto* available = new QGroupBox(tr("Available Templates"), this);
  (new QVBoxLayout(available))->addWidget(lvTemplates);
  auto* preview = new QGroupBox(tr("Preview"), this);
  (new QVBoxLayout(preview))->addWidget(ctlhtml->Widget());
  auto* fields = new QGridLayout;
  fields->addWidget(txtTemplates, 0, 0);
  fields->addWidget(spdTemplate, 0, 1);
  fields->addWidget(txtNormal, 1, 0);
  fields->addWidget(spdNormalFile, 1, 1);
  auto* lists = new QHBoxLayout;
  lists->addWidget(available, 1);
  lists->addWidget(preview, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(openAs);
  buttons->addStretch(1);
  buttons->addWidget(butOK);
  buttons->addWidget(butCancel);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblHeading);
  layout->addLayout(fields);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  // One connection serves both buttons, since checking either one toggles radTemplate.
  connect(radTemplate, &QRadioButton::toggled, this, [this](bool on) { model_.AsTemplate = on; });
  // A click is handled apart from a row change because clicking the current row changes no row. It
  // is how the user takes that row back after choosing a normal file.
  connect(lvTemplates, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Preview(model_.Choose(lvTemplates->row(item))); });
  connect(lvTemplates, &QListWidget::currentRowChanged, this, [this](int row) { Preview(model_.Choose(row)); });
  // A double click needs no preview: it settles the choice and closes as OK does.
  connect(lvTemplates, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    model_.Choose(lvTemplates->row(item));
    accept();
  });
  connect(spdTemplate, &QToolButton::clicked, this, &TfrmNew::spdTemplateClick);
  connect(spdNormalFile, &QToolButton::clicked, this, &TfrmNew::spdNormalFileClick);
  connect(butOK, &QPushButton::clicked, this, &TfrmNew::butOKClick);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kNewDialogHelpContext); });
  FillListView();
}

void TfrmNew::FillListView() {
  // Refilling is not a choice by the user. Unblocked, a row change during it could reach Choose
  // and replace TemplateFileName.
  const QSignalBlocker block(lvTemplates);
  lvTemplates->clear();
  // A template, or the lighter edition's file.
  const QIcon icons[] = {QIcon(QPixmap::fromImage(ResourceBitmap(QStringLiteral("icoTemplate")))),
                         QIcon(QPixmap::fromImage(ResourceBitmap(QStringLiteral("icoExpressFile"))))};
  // Items are added in the order of Entries and must stay unsorted, because Choose takes the row
  // as its index.
  for (const TTemplateEntry& entry : model_.Entries())
    lvTemplates->addItem(new QListWidgetItem(icons[entry.icon == 1 ? 1 : 0], entry.caption));
  if (lvTemplates->count() > 0) lvTemplates->scrollToItem(lvTemplates->item(0));
}

// Defined here and not in the header, where ISampleView is only declared: destroying the
// unique_ptr needs the complete type.
TfrmNew::~TfrmNew() = default;

void TfrmNew::Preview(const QString& file) {
  // With no file to show, the previous preview stays.
  if (!file.isEmpty()) ctlhtml->ShowFile(file);
}

void TfrmNew::spdTemplateClick() {
  TfrmDirList chooser(this);
  // Cancelling gives no folder, and then the setting, the text field and the list all stay as they
  // are. Otherwise the model is changed first, since the field and the list are refreshed from it.
  if (const auto folder = chooser.ChooseDirectory(txtTemplates->text())) {
    model_.SetTemplateFolder(*folder);
    txtTemplates->setText(model_.TemplatesText);
    FillListView();
  }
}

void TfrmNew::spdNormalFileClick() {
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.Preview = TabrixOptions().DlgPreview();
  dialog.Filter = QStringLiteral("*.tpl|*.tpl");
  // Browsing starts in the folder of the current normal template.
  dialog.InitialDir = QFileInfo(txtNormal->text()).path();
  if (!dialog.Execute()) return;
  model_.SetNormalFile(dialog.Filename);
  txtNormal->setText(model_.NormalText);
}

// Nothing is collected here, because the model was kept up to date by each click; RunNewDialog
// asks it for the result afterwards.
void TfrmNew::butOKClick() { accept(); }

}  // namespace tabrix
