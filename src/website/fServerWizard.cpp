/*
 * Two dialogs over the data of an Internet site: a wizard that gathers a new one page by page, and
 * a single form that edits a stored one. Both give their boxes the same member names, so
 * BoxesToSite can copy either into the model's Site, and both close with accept() once the model
 * has saved. In the wizard the model picks the page and checks each step forward, while ShowPage
 * makes the stack and buttons follow. InstallInternetSiteWizard registers an adapter through which
 * other code opens the dialogs.
 */
#include "website/fServerWizard.h"

#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/uInternetFiles.h"
#include "platform/MessageDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tabrix {

namespace {

QLabel* Text(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// Parts may arrive with the dialog as parent or with none; setParent moves them to the page, which
// then owns them. Pages are numbered in the order of these calls.
QWidget* Page(QStackedWidget* stack, const QList<QWidget*>& parts) {
  auto* page = new QWidget(stack);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(kWizardPictureRoom, 8, 8, 8);
  for (QWidget* w : parts) {
    w->setParent(page);
    layout->addWidget(w);
  }
  layout->addStretch(1);
  stack->addWidget(page);
  return page;
}

// The range must be set before the value. A new QSpinBox accepts 0 to 99, so a port of 2121 set
// first would be cut to 99. The box has no parent until a layout places it.
QSpinBox* Spin(int min, int max, int value) {
  auto* spin = new QSpinBox;
  spin->setRange(min, max);
  spin->setValue(value);
  return spin;
}

// The time-out box with its unit after it.
QWidget* TimeOutRow(QSpinBox* spin, QWidget* parent) {
  auto* timeout = new QWidget(parent);
  auto* row = new QHBoxLayout(timeout);
  // Without its own margins the row lines up with the single fields above and below it.
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(spin);
  row->addWidget(new QLabel(QStringLiteral("Seconds"), timeout));
  return timeout;
}

// What the boxes of either form say about the site.
template <typename Form>
void BoxesToSite(const Form& f, TInternetSite& s) {
  // A template, because the two forms have no common base that declares these boxes; a form
  // lacking one of them fails to compile. Text is copied as typed, with no trimming here, and Port
  // and TimeOut are already within the limits of their spin boxes.
  s.Name = f.edtName->text();
  s.Server = f.edtAddress->text();
  s.Login = f.edtLogin->text();
  s.Password = f.edtPassword->text();
  s.Directory = f.edtDirectory->text();
  s.Port = f.spnPort->value();
  s.TimeOut = f.spnTimeOut->value();
  s.KeepAlive = f.chkKeepAlive->isChecked();
}

}  // namespace

bool TInternetFilesSiteTree::HasSite(const QString& path) {
  // With no Internet Files tree present the answer is false. The tree is searched by site name, so
  // the path is converted first.
  return InternetFiles() && InternetFiles()->FindSiteNode(SiteNameOfFile(path)) != nullptr;
}

void TInternetFilesSiteTree::AddSite(const QString&, const QString& path) {
  // The path is all the tree gets, the first argument being ignored, and without a tree the call
  // does nothing.
  if (InternetFiles()) InternetFiles()->AddSiteNode(path);
}

TfrmServerWizard::TfrmServerWizard(IInternetSiteTree* tree, QWidget* parent) : QDialog(parent), tree_(tree) {
  setWindowTitle(QStringLiteral("Internet Site Wizard"));
  setObjectName(QStringLiteral("frmServerWizard"));
  pages = new QStackedWidget(this);
  // The boxes are made before the pages because the lists below take their pointers by value; one
  // created later would enter its page as an unset pointer.
  edtName = new QLineEdit;
  edtAddress = new QLineEdit;
  edtLogin = new QLineEdit;
  edtPassword = new QLineEdit;
  edtPassword->setEchoMode(QLineEdit::Password);
  edtDirectory = new QLineEdit;
  // The port and time-out boxes start from the model's values, so reading the form before the
  // advanced page was visited writes the same numbers back, provided they lie within the ranges.
  spnPort = Spin(1, 65535, model_.Site.Port);
  spnTimeOut = Spin(1, 60, model_.Site.TimeOut);
  chkKeepAlive = new QCheckBox(QStringLiteral("Keep connection alive"));
  chkKeepAlive->setChecked(true);
  btnAdvanced = new QPushButton(QStringLiteral("&Advanced"));

  // The page order is fixed by the model: introduction 0, server 1, login 2, advanced details 3,
  // closing words 4. ShowPage uses the model's page value as this index, so moving or inserting a
  // page here means changing the model with it.
  Page(pages, {Text(QStringLiteral("This wizard helps you setup a server connection. Once you have set your server connection "
                                   "you will be able to easily upload and download files to your server."), this),
               Text(QStringLiteral("A Server is a computer that is connected to the internet. This is the computer that you "
                                   "'Logon' to when you are surfing. Apart from this, there is nothing all that special about a Server. "), this),
               Text(QStringLiteral("If you don't know the address of your server, or are confused by all this terminology, then "
                                   "press the HELP button. "), this)});
  Page(pages, {Text(QStringLiteral("What do you want to call your server?"), this), edtName,
               Text(QStringLiteral("This name is shown in the Internet Files server list, so make it one you will recognise."), this),
               Text(QStringLiteral("What is your Server Address?"), this), edtAddress,
               Text(QStringLiteral("The address identifies the server and looks like a web host name (ftp.example.com). Your "
                                   "ISP can tell you what it is."), this)});
  Page(pages, {Text(QStringLiteral("What is your Login name?"), this), edtLogin,
               Text(QStringLiteral("Since many people can use the same server, you need a login name. Your login name is used "
                                   "to identify you to the server."), this),
               Text(QStringLiteral("What is your Password?"), this), edtPassword,
               Text(QStringLiteral("To stop other people from using your login name, you also need a password to connect to "
                                   "your server. If you don't know your password you will need to connect to your ISP."), this),
               btnAdvanced});
  auto* group = new QGroupBox(QStringLiteral("Advanced Server Details"));
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("What is your default &remote directory?"), edtDirectory);
  form->addRow(QStringLiteral("Port &Number:"), spnPort);
  form->addRow(Text(QStringLiteral("Your computer and server talk to each other via a port. By default they communicate via "
                                   "port 21. You should not need to change the port number unless your ISP tells you to do so."), group));
  form->addRow(chkKeepAlive);
  form->addRow(QStringLiteral("Timeout:"), TimeOutRow(spnTimeOut, group));
  Page(pages, {group});
  Page(pages, {Text(QStringLiteral("Well done!!! - your server is now configured. Just double click on your server name from the "
                                   "Internet File list and Tabrix will attempt to connect you to it."), this),
               Text(QStringLiteral("If you have any problems, try re-entering your server details into the wizard. If you are "
                                   "new to the Internet, have a look at the wizard help (click HELP)."), this),
               Text(QStringLiteral("It explains in detail how to upload files to the internet and what questions to ask your "
                                   "ISP if things go wrong!"), this)});

  imgWizard = new TWizardPicture(pages);
  imgWizard->setObjectName(QStringLiteral("imgWizard"));
  ShowOnEveryPage(imgWizard, pages);
  // The minimum width includes the picture's room, since the pages keep that much free as their
  // left margin.
  pages->setMinimumSize(kWizardPictureRoom + 380, 276);

  btnBack = new QPushButton(QStringLiteral("&<< Back"), this);
  btnNext = new QPushButton(QStringLiteral("Next >&>"), this);
  btnFinish = new QPushButton(QStringLiteral("&Finish"), this);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  // The boxes and buttons answer to their members' names.
  const std::pair<QWidget*, const char*> names[] = {
      {edtName, "edtName"},           {edtAddress, "edtAddress"}, {edtLogin, "edtLogin"},
      {edtPassword, "edtPassword"},   {edtDirectory, "edtDirectory"}, {spnPort, "spnPort"},
      {spnTimeOut, "spnTimeOut"},     {chkKeepAlive, "chkKeepAlive"}, {btnAdvanced, "btnAdvanced"},
      {btnBack, "btnBack"},           {btnNext, "btnNext"},       {btnFinish, "btnFinish"},
      {btnCancel, "btnCancel"}, {btnHelp, "btnHelp"}};
  for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  for (QPushButton* b : {btnBack, btnNext, btnFinish, btnCancel}) buttons->addWidget(b);
  KeepWizardDefault(this, btnNext, btnFinish);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages, 1);
  layout->addLayout(buttons);
  connect(btnNext, &QPushButton::clicked, this, &TfrmServerWizard::btnNextClick);
  connect(btnBack, &QPushButton::clicked, this, &TfrmServerWizard::btnBackClick);
  connect(btnAdvanced, &QPushButton::clicked, this, &TfrmServerWizard::btnAdvancedClick);
  connect(btnFinish, &QPushButton::clicked, this, &TfrmServerWizard::btnFinishClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(277); });
  // Called last because it sets the state of the buttons made above.
  ShowPage();
}

void TfrmServerWizard::FormToModel() { BoxesToSite(*this, model_.Site); }

// Brings the stack and buttons in line with the model and can be called when nothing changed. The
// focus moves just on a change of page, so after a refused step it is not reset to the first box.
void TfrmServerWizard::ShowPage() {
  const bool moved = pages->currentIndex() != int(model_.CurrentPage());
  pages->setCurrentIndex(int(model_.CurrentPage()));
  btnBack->setEnabled(model_.BackEnabled());
  btnNext->setVisible(model_.NextVisible());
  btnFinish->setVisible(model_.FinishVisible());
  if (moved) FocusPageStart();
}

// What is typed as soon as a page of boxes comes up goes into its first box.
void TfrmServerWizard::FocusPageStart() {
  // Stays null on pages without boxes, and the focus is then left alone.
  QWidget* first = nullptr;
  switch (model_.CurrentPage()) {
    case TServerWizardModel::pgServer: first = edtName; break;
    case TServerWizardModel::pgLogin: first = edtLogin; break;
    case TServerWizardModel::pgAdvanced: first = edtDirectory; break;
    default: break;
  }
  // The Tab reason selects existing text, so on coming back to a page typing replaces the entry.
  if (first) first->setFocus(Qt::TabFocusReason);
}

void TfrmServerWizard::btnNextClick() {
  FormToModel();
  // An empty string means that the step was accepted; otherwise it is the text to show. ShowPage
  // runs in both cases and asks the model for the page, so this handler need not know which page
  // results.
  const QString problem = model_.Next();
  if (!problem.isEmpty()) MessageDlg(problem, mtWarning, mbOK);
  ShowPage();
}

// The boxes are not read here. They keep their text while hidden, and the next step forward, or
// Finish, reads them again.
void TfrmServerWizard::btnBackClick() {
  model_.Back();
  ShowPage();
}

void TfrmServerWizard::btnAdvancedClick() {
  // The model needs the current entries, because Advanced can turn the step down with a message
  // just as Next can.
  FormToModel();
  const QString problem = model_.Advanced();
  if (!problem.isEmpty()) MessageDlg(problem, mtWarning, mbOK);
  ShowPage();
}

void TfrmServerWizard::btnFinishClick() {
  FormToModel();
  QString error;
  // SaveSite puts its questions through this function, so the model itself needs no dialogs. Just
  // Yes counts as consent; No or closing the box gives false.
  const auto ask = [](const QString& q) { return MessageDlg(q, mtConfirmation, mbYes | mbNo) == mrYes; };
  // Without a tree of its own the wizard tells the program's Internet Files
  // tree, when that exists, about the new site.
  TInternetFilesSiteTree programTree;
  // A tree given to the constructor comes first, then the program's own, then null. programTree is
  // a local object, so its address is good for the SaveSite call below and no longer.
  IInternetSiteTree* tree = tree_ ? tree_ : (InternetFiles() ? &programTree : nullptr);
  // There are three outcomes: success closes the wizard, failure with a text shows it, and failure
  // with an empty text leaves the wizard open without a message.
  if (model_.SaveSite(ask, tree, &error)) {
    accept();
  } else if (!error.isEmpty()) {
    MessageDlg(error, mtError, mbOK);
  }
}

TfrmFTPServer::TfrmFTPServer(const QString& siteFile, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Internet Server Properties"));
  setObjectName(QStringLiteral("frmFTPServer"));
  // Loaded before the boxes are created, because they take their first contents from the site.
  model_.LoadSite(siteFile);
  const TInternetSite& s = model_.Site;
  edtName = new QLineEdit(s.Name, this);
  edtAddress = new QLineEdit(s.Server, this);
  edtLogin = new QLineEdit(s.Login, this);
  edtPassword = new QLineEdit(s.Password, this);
  edtPassword->setEchoMode(QLineEdit::Password);
  edtDirectory = new QLineEdit(s.Directory, this);
  // Stored values outside a range are changed by the box: a time-out of 0 shows as 1, and OK then
  // saves 1.
  spnPort = Spin(1, 65535, s.Port);
  spnTimeOut = Spin(1, 60, s.TimeOut);
  chkKeepAlive = new QCheckBox(QStringLiteral("Keep connection alive"), this);
  chkKeepAlive->setChecked(s.KeepAlive);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Server Name:"), edtName);
  form->addRow(QStringLiteral("Server Address:"), edtAddress);
  form->addRow(QStringLiteral("Login:"), edtLogin);
  form->addRow(QStringLiteral("Password:"), edtPassword);
  form->addRow(QStringLiteral("Default Directory:"), edtDirectory);
  form->addRow(QStringLiteral("Port Number:"), spnPort);
  form->addRow(QStringLiteral("Timeout:"), TimeOutRow(spnTimeOut, this));
  form->addRow(chkKeepAlive);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  // A button with the help role triggers neither accepted nor rejected, so it has a connection of
  // its own and leaves the form open.
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(281); });
  // OK leads to btnOKClick instead of straight to accept, so that a failed save can keep the form
  // open.
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmFTPServer::btnOKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TfrmFTPServer::btnOKClick() {
  // The site is updated before saving and keeps the new values if the save fails; the boxes show
  // the same, so OK can simply be tried again.
  BoxesToSite(*this, model_.Site);
  QString error;
  if (model_.SaveSite(&error)) accept();
  else MessageDlg(QStringLiteral("The Internet Site could not be saved: ") + error, mtError, mbOK);
}

QString RunInternetSiteWizard(IInternetSiteTree* tree) {
  TfrmServerWizard wizard(tree);
  // The name is copied out before the wizard is destroyed. A cancelled wizard gives an empty
  // string, which callers can test for.
  return ShowModal(wizard) == mrOk ? wizard.SiteName() : QString();
}

bool EditInternetSite(const QString& siteFile) {
  TfrmFTPServer editor(siteFile);
  // True means that the form closed after a successful save, not that a value was changed.
  return ShowModal(editor) == mrOk;
}

namespace {

class TWizardSiteDialogs final : public IInternetSiteDialogs {
 public:
  // The null tree makes the wizard report the new site to the program's own tree, if there is one.
  // The name it returns is reduced to whether a site was added.
  bool AddInternetSite() override { return !RunInternetSiteWizard(nullptr).isEmpty(); }
  // Opens the editor on the site's file; whether the user saved or cancelled is not passed back.
  void ModifyInternetSite(const FTP_SITE_INFO& site) override { EditInternetSite(site.SiteFile); }
};

}  // namespace

void InstallInternetSiteWizard() {
  // Static, because the address is handed over for use after this function returns. The object
  // lasts until the program ends, and a second call installs the same one again.
  static TWizardSiteDialogs dialogs;
  InstallInternetSiteDialogs(&dialogs);
}

}  // namespace tabrix
