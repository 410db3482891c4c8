/*
 * Builds the wizard's pages and leaves to model_ the choice of which one is in front and which
 * buttons it has. The click handlers read the controls with FormToModel, call the model, then show
 * the outcome with ModelToForm, ShowPage or both. Reading first matters because ModelToForm writes
 * over the controls, so text typed since the last read would be lost. Pages are found by number,
 * so the order in which the constructor makes them has to match the values of
 * model_.CurrentPage(). The free functions for rows and fields set pointers that belong to the
 * calling dialog.
 */
#include "website/fProjectWiz.h"

#include "common/uFileDialogs.h"
#include "common/uFormLabels.h"
#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "common/uResourceGlyphs.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Appends a page to the stack, so the call order gives the page its index: the first call makes
// page 0. The layout is a QVBoxLayout, and the constructor's static_casts of page->layout() rely
// on that.
QWidget* Page(QStackedWidget* stack, const char* name, const QString& title) {
  auto* page = new QWidget(stack);
  page->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(page);
  // The wide left margin keeps the page's controls clear of the wizard picture, which lies over
  // whichever page is in front.
  layout->setContentsMargins(kWizardPictureRoom, 8, 8, 8);
  auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title), page);
  layout->addWidget(heading);
  stack->addWidget(page);
  return page;
}

// A cancelled choice comes back as an empty string and leaves the edit's text as it was.
void ChooseFolderInto(QWidget* parent, QLineEdit* edit) {
  const QString chosen = ChooseExistingFolder(parent, QStringLiteral("Choose Directory"), edit->text());
  if (!chosen.isEmpty()) edit->setText(chosen);
}

}  // namespace

// Creates both controls and stores them through the reference parameters, so the caller's members
// are valid once this returns. The row itself has no parent until the caller adds it to a layout,
// and the button does nothing until the caller connects it.
QHBoxLayout* BrowseRow(QWidget* page, QLineEdit*& edit, QToolButton*& button) {
  auto* row = new QHBoxLayout;
  edit = new QLineEdit(page);
  button = new QToolButton(page);
  button->setText(QStringLiteral("..."));
  row->addWidget(edit);
  row->addWidget(button);
  return row;
}

QHBoxLayout* ExtensionListRow(QWidget* page, QListWidget*& list, QPushButton*& add, QPushButton*& remove) {
  list = new QListWidget(page);
  add = new QPushButton(QStringLiteral("&Add"), page);
  remove = new QPushButton(QStringLiteral("&Remove"), page);
  auto* row = new QHBoxLayout;
  row->addWidget(list, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  // The stretch below the buttons holds them at the top beside the list, which takes the spare
  // width.
  buttons->addStretch();
  row->addLayout(buttons);
  return row;
}

// The spin boxes limit what a model can show: a time-out of 90 put into the box becomes 60, and
// the next read of the form writes 60 back to the model. Both ranges start at 1, so a stored 0
// turns into 1 in the same way.
QFormLayout* ServerFieldsForm(QWidget* page, QLineEdit*& server, QLineEdit*& folder, QLineEdit*& user, QLineEdit*& password,
                              QSpinBox*& port, QSpinBox*& timeOut) {
  auto* form = new QFormLayout;
  server = new QLineEdit(page);
  folder = new QLineEdit(page);
  user = new QLineEdit(page);
  password = new QLineEdit(page);
  password->setEchoMode(QLineEdit::Password);
  port = new QSpinBox(page);
  port->setRange(1, 65535);
  timeOut = new QSpinBox(page);
  timeOut->setRange(1, 60);
  timeOut->setSuffix(QStringLiteral(" Seconds"));
  form->addRow(QStringLiteral(" Web &Server :"), server);
  form->addRow(QStringLiteral("&Directory :"), folder);
  form->addRow(QStringLiteral("&User Name :"), user);
  form->addRow(QStringLiteral("&Password :"), password);
  form->addRow(QStringLiteral("Port &Number:"), port);
  form->addRow(QStringLiteral("Timeout:"), timeOut);
  const std::pair<QWidget*, const char*> names[] = {{server, "txtWebServer"}, {folder, "txtWebDir"}, {user, "txtUser"},
                                                    {password, "txtPassword"}, {port, "spinPort"}, {timeOut, "spinTimeOut"}};
  for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));
  return form;
}

TfrmProjectWiz::TfrmProjectWiz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProjectWiz"));
  setWindowTitle(QStringLiteral("WebSite Wizard"));
  pageLink = new QStackedWidget(this);

  QWidget* p = Page(pageLink, "tab1", QStringLiteral("Welcome to the WebSite Wizard"));
  auto* intro = new QLabel(QStringLiteral("This wizard creates a new WebSite: a base folder for its documents, where it is "
                                          "published, which files are its HTML documents and what is uploaded with them."),
                           p);
  intro->setWordWrap(true);
  p->layout()->addWidget(intro);

  p = Page(pageLink, "tabSelect", QStringLiteral("How do you want to create your WebSite?"));
  // The three buttons have the page as their common parent, which is enough for Qt to let just one
  // of them be checked, so no button group is needed.
  radNew = new QRadioButton(QStringLiteral("Create new WebSite"), p);
  radDir = new QRadioButton(QStringLiteral("Create from local directory structure"), p);
  radFTP = new QRadioButton(QStringLiteral("Create from WebServer (FTP)"), p);
  for (QWidget* w : {static_cast<QWidget*>(radNew), static_cast<QWidget*>(radDir), static_cast<QWidget*>(radFTP)})
    p->layout()->addWidget(w);

  p = Page(pageLink, "tab2", QStringLiteral("Name and base directory"));
  auto* names = new QFormLayout;
  txtName = new QLineEdit(p);
  // The filter reports when the name box gains and loses the focus, which the model needs to know
  // besides the text itself.
  txtName->installEventFilter(this);
  names->addRow(QStringLiteral("WebSite &Name :"), txtName);
  // BrowseRow has to finish before the next statements, because it is what sets txtDocuments and
  // spdDoc. Calling it inside the addRow call would leave open whether BuddyLabel sees the new
  // edit, since C++ does not fix the order in which arguments are evaluated.
  QLayout* documentsRow = BrowseRow(p, txtDocuments, spdDoc);
  ShowResourceGlyph(spdDoc, QStringLiteral("bmpOpen"), QStringLiteral("Browse"));
  names->addRow(BuddyLabel(p, QStringLiteral("&Base Directory :"), txtDocuments), documentsRow);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(names);

  p = Page(pageLink, "tabServers", QStringLiteral("Where will you publish your WebSite?"));
  auto* publishing = new QButtonGroup(p);
  radPublishRemote = new QRadioButton(QStringLiteral("Publish to Remote Web Server"), p);
  radPublishLocal = new QRadioButton(QStringLiteral("Publish to Local Directory"), p);
  publishing->addButton(radPublishRemote);
  publishing->addButton(radPublishLocal);
  p->layout()->addWidget(radPublishRemote);
  auto* serverRow = new QHBoxLayout;
  cmbServers = new QComboBox(p);
  butServers = new QPushButton(QStringLiteral("&Add Site"), p);
  serverRow->addWidget(cmbServers, 1);
  serverRow->addWidget(butServers);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(serverRow);
  p->layout()->addWidget(radPublishLocal);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(BrowseRow(p, txtPublishLocal, spdPublishLocal));
  ShowResourceGlyph(spdPublishLocal, QStringLiteral("bmpOpen"), QStringLiteral("Browse"));

  p = Page(pageLink, "tabServerDetails", QStringLiteral("Web server details"));
  static_cast<QVBoxLayout*>(p->layout())
      ->addLayout(ServerFieldsForm(p, txtWebServer, txtWebDir, txtUser, txtPassword, spinPort, spinTimeOut));

  p = Page(pageLink, "tabFileTypes", QStringLiteral("Which files are HTML documents?"));
  static_cast<QVBoxLayout*>(p->layout())->addLayout(ExtensionListRow(p, lstExtensions, butAddExt, butRemoveExt));

  p = Page(pageLink, "tabUpload", QStringLiteral("Which linked files are uploaded with a document?"));
  chkUploadImages = new QCheckBox(QStringLiteral("Inline Image Files"), p);
  chkUploadJava = new QCheckBox(QStringLiteral("Java Class Files"), p);
  chkUploadEmbed = new QCheckBox(QStringLiteral("Embedded Files"), p);
  chkUploadSound = new QCheckBox(QStringLiteral("Background Sounds"), p);
  chkUploadLinks = new QCheckBox(QStringLiteral("All linked files (a href=\"file.xxx\")"), p);
  for (QCheckBox* box : {chkUploadImages, chkUploadJava, chkUploadEmbed, chkUploadSound, chkUploadLinks}) p->layout()->addWidget(box);

  p = Page(pageLink, "tab4", QStringLiteral("When a file already exists on the server"));
  radAlways = new QRadioButton(QStringLiteral("Always &overwrite existing files"), p);
  radAsk = new QRadioButton(QStringLiteral("&Ask whether to overwrite existing files"), p);
  radNewer = new QRadioButton(QStringLiteral("Only upload files &newer than those on WebServer"), p);
  for (QRadioButton* r : {radAlways, radAsk, radNewer}) p->layout()->addWidget(r);

  p = Page(pageLink, "tab5", QStringLiteral("Ready to create your WebSite"));
  chkPage = new QCheckBox(QStringLiteral("Create WebSite home page"), p);
  p->layout()->addWidget(chkPage);
  // Runs after the last page is filled, so that each stretch lands below that page's controls and
  // pushes them to the top.
  for (int i = 0; i < pageLink->count(); ++i) static_cast<QVBoxLayout*>(pageLink->widget(i)->layout())->addStretch();
  imgWizard = new TWizardPicture(pageLink);
  imgWizard->setObjectName(QStringLiteral("imgWizard"));
  ShowOnEveryPage(imgWizard, pageLink);

  butBack = new QPushButton(QStringLiteral("&<< Back"), this);
  butNext = new QPushButton(QStringLiteral("Next >&>"), this);
  butFinish = new QPushButton(QStringLiteral("&Finish"), this);
  butCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  for (QPushButton* b : {butBack, butNext, butFinish, butCancel}) buttons->addWidget(b);
  KeepWizardDefault(this, butNext, butFinish);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pageLink, 1);
  layout->addLayout(buttons);
  pageLink->setMinimumHeight(276);
  resize(640, 380);

  connect(butNext, &QPushButton::clicked, this, &TfrmProjectWiz::butNextClick);
  connect(butBack, &QPushButton::clicked, this, &TfrmProjectWiz::butBackClick);
  connect(butFinish, &QPushButton::clicked, this, &TfrmProjectWiz::butFinishClick);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(228); });
  connect(butServers, &QPushButton::clicked, this, &TfrmProjectWiz::butServersClick);
  connect(spdDoc, &QToolButton::clicked, this, [this] { ChooseFolderInto(this, txtDocuments); });
  connect(spdPublishLocal, &QToolButton::clicked, this, [this] { ChooseFolderInto(this, txtPublishLocal); });
  // One connection covers both choices, because the two buttons exclude each other: choosing the
  // remote server unchecks radPublishLocal and arrives here with local false.
  connect(radPublishLocal, &QRadioButton::toggled, this, [this](bool local) {
    txtPublishLocal->setEnabled(local);
    spdPublishLocal->setEnabled(local);
    cmbServers->setEnabled(!local);
    butServers->setEnabled(!local);
  });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so the refill
  // of the combo in ModelToForm does not lead back here. The form is read first so that edits
  // elsewhere survive the refill, and the chosen text is passed separately for ServerChosen to act
  // on.
  connect(cmbServers, &QComboBox::activated, this, [this](int index) {
    FormToModel();
    model_.ServerChosen(cmbServers->itemText(index));
    ModelToForm();
  });
  // The model owns the list of extensions and the list box just mirrors it. When AddExtension
  // returns false the controls are left alone, which also keeps the selected row.
  connect(butAddExt, &QPushButton::clicked, this, [this] {
    FormToModel();
    if (model_.AddExtension()) ModelToForm();
  });
  connect(butRemoveExt, &QPushButton::clicked, this, [this] {
    FormToModel();
    // With no row selected currentRow() is -1, and the model receives that value as it is.
    if (model_.RemoveExtension(lstExtensions->currentRow())) ModelToForm();
  });

  // The controls answer to their own names (the server details' are named
  // where they are made).
  const std::pair<QWidget*, const char*> controls[] = {
      {radNew, "radNew"},           {radDir, "radDir"},
      {radFTP, "radFTP"},           {txtName, "txtName"},
      {txtDocuments, "txtDocuments"}, {spdDoc, "spdDoc"},
      {radPublishRemote, "radPublishRemote"}, {radPublishLocal, "radPublishLocal"},
      {cmbServers, "cmbServers"},   {butServers, "butServers"},
      {txtPublishLocal, "txtPublishLocal"}, {spdPublishLocal, "spdPublishLocal"},
      {lstExtensions, "lstExtensions"}, {butAddExt, "butAddExt"},
      {butRemoveExt, "butRemoveExt"}, {chkUploadImages, "chkUploadImages"},
      {chkUploadJava, "chkUploadJava"}, {chkUploadEmbed, "chkUploadEmbed"},
      {chkUploadSound, "chkUploadSound"}, {chkUploadLinks, "chkUploadLinks"},
      {radAlways, "radAlways"},     {radAsk, "radAsk"},
      {radNewer, "radNewer"},       {chkPage, "chkPage"},
      {butBack, "butBack"},         {butNext, "butNext"},
      {butFinish, "butFinish"},     {butCancel, "butCancel"},
      {btnHelp, "btnHelp"},
  };
  // FocusControl looks controls up by these names, using strings the model returns. A name that no
  // longer matches gives no error; the focus simply stays where it was.
  for (const auto& [widget, name] : controls) widget->setObjectName(QLatin1String(name));

  // The order of these last steps counts: the server list is filled before ModelToForm copies it
  // into the combo, and both that and ShowPage touch controls from all over the form, so they wait
  // until everything exists.
  model_.FillServers(QLatin1String(TProjectWizModel::kNone));
  ModelToForm();
  ShowPage();
}

// On entry the model gets the current text followed by NameEntered, on leaving the text followed
// by NameLeft. The event is passed on to the base class in either case, so the edit still does its
// own focus handling.
bool TfrmProjectWiz::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtName && event->type() == QEvent::FocusIn) {
    model_.Name = txtName->text();
    model_.NameEntered();
  } else if (watched == txtName && event->type() == QEvent::FocusOut) {
    model_.Name = txtName->text();
    // A false answer means the box has to show the model's Name instead of what was typed.
    if (!model_.NameLeft()) txtName->setText(model_.Name);
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmProjectWiz::ModelToForm() {
  // Choices are stored as numbers and the last branch catches the rest: StartKind 2 checks radFTP,
  // 1 checks radDir, and 0 or an unexpected 5 checks radNew, which FormToModel reads back as 0.
  // Overwrite further down works alike, with radAlways as the fallback.
  const TProjectWizModel& m = model_;
  (m.StartKind == 2 ? radFTP : m.StartKind == 1 ? radDir : radNew)->setChecked(true);
  txtName->setText(m.Name);
  txtDocuments->setText(m.Documents);
  (m.PublishLocal ? radPublishLocal : radPublishRemote)->setChecked(true);
  // The toggled handler does the same work but runs just when the button changes. With
  // PublishLocal false at the start radPublishLocal is unchecked already and sends no signal, so
  // the enabled states are set here as well.
  txtPublishLocal->setEnabled(m.PublishLocal);
  spdPublishLocal->setEnabled(m.PublishLocal);
  cmbServers->setEnabled(!m.PublishLocal);
  butServers->setEnabled(!m.PublishLocal);
  txtPublishLocal->setText(m.PublishLocalDir);
  cmbServers->clear();
  cmbServers->addItems(m.Servers);
  // A ServerName that is not in Servers gives index -1, which leaves the combo without a
  // selection. The next FormToModel then reads an empty text, and ServerName becomes empty too.
  cmbServers->setCurrentIndex(int(m.Servers.indexOf(m.ServerName)));
  txtWebServer->setText(m.WebServer);
  txtWebDir->setText(m.WebDir);
  txtUser->setText(m.User);
  txtPassword->setText(m.Password);
  spinPort->setValue(m.Port);
  spinTimeOut->setValue(m.TimeOut);
  // Clearing first prevents duplicate entries on a repeated call, but it also drops the selection.
  lstExtensions->clear();
  lstExtensions->addItems(m.Extensions);
  chkUploadImages->setChecked(m.UploadImages);
  chkUploadJava->setChecked(m.UploadJava);
  chkUploadEmbed->setChecked(m.UploadEmbed);
  chkUploadSound->setChecked(m.UploadSound);
  chkUploadLinks->setChecked(m.UploadLinks);
  (m.Overwrite == 2 ? radNewer : m.Overwrite == 1 ? radAsk : radAlways)->setChecked(true);
  chkPage->setChecked(m.CreateHomePage);
  // Hiding the box does not change its check mark, and FormToModel reads it even while it is
  // hidden.
  chkPage->setVisible(m.HomePageVisible);
}

// The reverse of ModelToForm, except that Servers and Extensions are not read back: the model
// changes those lists itself. The numbers for StartKind and Overwrite must stay the same in both
// methods, for example 1 for radAsk.
void TfrmProjectWiz::FormToModel() {
  TProjectWizModel& m = model_;
  m.StartKind = radFTP->isChecked() ? 2 : radDir->isChecked() ? 1 : 0;
  m.Name = txtName->text();
  m.Documents = txtDocuments->text();
  m.PublishLocal = radPublishLocal->isChecked();
  m.PublishLocalDir = txtPublishLocal->text();
  m.ServerName = cmbServers->currentText();
  m.WebServer = txtWebServer->text();
  m.WebDir = txtWebDir->text();
  m.User = txtUser->text();
  m.Password = txtPassword->text();
  m.Port = spinPort->value();
  m.TimeOut = spinTimeOut->value();
  m.UploadImages = chkUploadImages->isChecked();
  m.UploadJava = chkUploadJava->isChecked();
  m.UploadEmbed = chkUploadEmbed->isChecked();
  m.UploadSound = chkUploadSound->isChecked();
  m.UploadLinks = chkUploadLinks->isChecked();
  m.Overwrite = radNewer->isChecked() ? 2 : radAsk->isChecked() ? 1 : 0;
  m.CreateHomePage = chkPage->isChecked();
}

void TfrmProjectWiz::ShowPage() {
  // Compared before the stack is switched, since afterwards the two are equal. If the model stays
  // on its page the focus is not moved, so the user can go on in the same control.
  const bool moved = pageLink->currentIndex() != int(model_.CurrentPage());
  pageLink->setCurrentIndex(int(model_.CurrentPage()));
  butBack->setEnabled(model_.BackEnabled());
  butNext->setVisible(model_.NextVisible());
  butFinish->setVisible(model_.FinishVisible());
  if (moved) FocusControl(model_.PageFocus());
}

void TfrmProjectWiz::FocusControl(const QString& name) {
  if (name.isEmpty()) return;
  // The search reaches controls nested inside the pages. The Tab reason makes a line edit select
  // its text, so typing replaces it.
  if (auto* control = findChild<QWidget*>(name)) control->setFocus(Qt::TabFocusReason);
}

// Next can change values as well as the page, so the controls are refilled before the page is
// shown. Updates are switched off meanwhile so that the user sees one change instead of several.
void TfrmProjectWiz::butNextClick() {
  FormToModel();
  setUpdatesEnabled(false);
  const QString focus = model_.Next();
  ModelToForm();
  ShowPage();
  setUpdatesEnabled(true);
  // Comes after ShowPage, which may have set the page's usual focus; a name returned by Next
  // overrides that, and an empty one leaves it.
  FocusControl(focus);
}

// What was typed is stored before leaving the page. The controls are not refilled, as they keep
// their contents while their page is hidden.
void TfrmProjectWiz::butBackClick() {
  FormToModel();
  model_.Back();
  ShowPage();
}

void TfrmProjectWiz::butFinishClick() {
  FormToModel();
  // If the file is not created the dialog stays open with its values, and Finish can be pressed
  // again.
  if (model_.CreateWebSiteFile()) accept();
}

// Anything but OK returns without calling run. The call to run is made before this function
// returns, so a lambda may safely refer to the caller's locals.
void AddSiteAside(const QString& returnTo, const std::function<void()>& run) {
  if (MessageDlg(QStringLiteral("You are about to add a new Internet Site using the Internet Site Wizard. When you have added a new "
                                "Internet Site, you will return to the ") +
                     returnTo + QLatin1Char('.'),
                 mtInformation, mbOK | mbCancel) != mrOk)
    return;
  // The form stays up under the Internet Site Wizard: hiding a modal form
  // would end its modal loop, and with it the form's own answer.
  run();
}

void TfrmProjectWiz::butServersClick() {
  AddSiteAside(QStringLiteral("WebSite Wizard"), [this] {
    // Read after the notice is answered, so cancelling it leaves the model untouched. ModelToForm
    // then runs whether or not a site was added.
    FormToModel();
    const bool added = model_.AddSite();
    ModelToForm();
    // Back from the Internet Site Wizard the keys go on from the site it
    // chose: Enter then means Next, not Add Site again.
    if (added) cmbServers->setFocus(Qt::OtherFocusReason);
  });
}

// On cancel result keeps whatever the caller had in it. It is filled while the wizard still
// exists, because the model goes away with it on return.
bool RunWebSiteWizard(TWebSiteWizardResult& result) {
  TfrmProjectWiz wizard;
  if (ShowModal(wizard) != mrOk) return false;
  result = wizard.Model().Result();
  return true;
}

}  // namespace tabrix
