// The passwords of the WebSite Wizard and the Internet Site Wizard, typed
// into their boxes by name as a user types them: kept in the desktop keyring
// (a real one on a private session bus) and in no file; where no keyring
// answers, the user is told so.
#include "FtpTestSupport.h"
#include "PasswordAnswers.h"
#include "WebSiteTestSupport.h"
#include "common/uScrambler.h"
#include "ftp/fLoginPassword.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/uInternetFiles.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "support/FixtureCheck.h"
#include "support/PrivateKeyringSession.h"
#include "support/ScriptedSecretService.h"
#include "support/DeadKeyring.h"
#include "support/ScopedTrash.h"
#include "support/TestSupport.h"
#include "website/fProjectWiz.h"
#include "website/fServerWizard.h"
#include "website/uInternetSite.h"
#include "website/uProject.h"
#include "website/uProjectWiz.h"
#include "website/uPublisher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// The keyring takes a password in the background: whether it holds secret
// within a while.
bool KeyringComesToHold(const QString& service, const QString& account, const QString& secret) {
  QDeadlineTimer deadline(20000);
  while (TSecretServiceKeyring().Read(service, account).secret != secret) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

class WizardPasswordTest : public FreshRegistryTest {
 protected:
  static void SetUpTestSuite() {
    session_ = std::make_unique<PrivateKeyringSession>();
    if (!session_->Start(why_)) session_.reset();
  }
  static void TearDownTestSuite() {
    session_.reset();
    TSecretServiceKeyring::Disconnect();
  }
  void SetUp() override {
    FreshRegistryTest::SetUp();
    TABRIX_NEED_FIXTURE(session_ != nullptr, "no keyring on a private bus: " + why_);
    QDir(InternetSiteFolder()).removeRecursively();
    previous_ = InstallKeyring(nullptr);  // the desktop keyring
    SessionSecrets() = TMemoryKeyring();
    TSecretServiceKeyring::Disconnect();
  }
  void TearDown() override {
    InstallKeyring(previous_);
    SessionSecrets() = TMemoryKeyring();
    TSecretServiceKeyring::Disconnect();
    FreshRegistryTest::TearDown();
  }

  // The focus into the box named so, then the text as key presses.
  static void Type(QWidget* form, const char* name, const QString& text) {
    auto* box = form->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  static void Click(QWidget* form, const char* name) {
    auto* button = form->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static bool Shown(QWidget* form, const char* name) {
    auto* button = form->findChild<QAbstractButton*>(QLatin1String(name));
    return button && button->isVisible();
  }

  // The WebSite Wizard from its first page to Finish with a server and its
  // password typed in; the web-site file written.
  QString RunWebSiteWizard(const QString& name, const QString& password) {
    const QString base = TempPath(name);
    QDir().mkpath(base);
    TfrmProjectWiz form;
    form.show();
    Click(&form, "butNext");
    Click(&form, "radNew");
    Click(&form, "butNext");
    Type(&form, "txtName", name);
    Type(&form, "txtDocuments", base);
    Click(&form, "butNext");
    Click(&form, "radPublishRemote");
    Click(&form, "butNext");
    Type(&form, "txtWebServer", QStringLiteral("ftp.example"));
    Type(&form, "txtUser", QStringLiteral("ann"));
    Type(&form, "txtPassword", password);
    while (Shown(&form, "butNext")) Click(&form, "butNext");
    Click(&form, "butFinish");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    return base + QLatin1Char('/') + name + QStringLiteral(".tws");
  }
  // The Internet Site Wizard the same way; the site file written.
  static QString RunInternetSiteWizard(const QString& password) {
    TfrmServerWizard form;
    form.show();
    Click(&form, "btnNext");
    Type(&form, "edtName", QStringLiteral("Shop"));
    Type(&form, "edtAddress", QStringLiteral("ftp.shop"));
    Click(&form, "btnNext");
    Type(&form, "edtLogin", QStringLiteral("me"));
    Type(&form, "edtPassword", password);
    Click(&form, "btnNext");
    Click(&form, "btnFinish");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    return InternetSitePath(QStringLiteral("Shop"));
  }

  static std::unique_ptr<PrivateKeyringSession> session_;
  static QString why_;
  IKeyring* previous_ = nullptr;
};

std::unique_ptr<PrivateKeyringSession> WizardPasswordTest::session_;
QString WizardPasswordTest::why_;

TEST_F(WizardPasswordTest, TheWebSiteWizardsPasswordGoesToTheKeyringOrTheUserIsTold) {
  {
    ScopedMessageAnswer answers(mrOk);
    const QString file = RunWebSiteWizard(QStringLiteral("Kept"), QStringLiteral("typed s3cret"));
    EXPECT_TRUE(answers.Asked().empty()) << answers.Asked()[0].text.toStdString();
    EXPECT_TRUE(KeyringComesToHold(WebSiteKeyringService(), WebSiteKeyringAccount(file, QStringLiteral("ftp.example"), 21, QStringLiteral("ann")), QStringLiteral("typed s3cret")));
    EXPECT_TRUE(TWebSiteFile(file).Password().isEmpty());
  }
  // No keyring answers. (The process keeps its one session bus; a bus
  // without a keyring is tried by the started program's own run.)
  DeadKeyring dead;
  InstallKeyring(&dead);
  ScopedMessageAnswer answers(mrOk);
  const QString file = RunWebSiteWizard(QStringLiteral("Lost"), QStringLiteral("session only"));
  ASSERT_EQ(answers.Asked().size(), 1u);
  EXPECT_EQ(answers.Asked()[0].text, NoKeyringMessage());
  EXPECT_TRUE(TWebSiteFile(file).Password().isEmpty());
  EXPECT_EQ(LoadSecret(WebSiteKeyringService(), WebSiteKeyringAccount(file, QStringLiteral("ftp.example"), 21, QStringLiteral("ann"))).secret, QStringLiteral("session only"));
}

// An older web-site file's scrambled password that worked goes to the
// desktop keyring, which stores it in the background: the file keeps its
// copy until the keyring confirmed it holds the password, then loses it.
TEST_F(WizardPasswordTest, AnOlderWebSiteFilesPasswordLeavesItOnlyOnceTheKeyringHoldsIt) {
  QTemporaryDir dir;
  const QString site = MakeSite(dir.path());
  TWebSiteFile file(site);
  file.SetServer(QStringLiteral("ftp.example"));
  file.SetPassword(ScramblePassword(QStringLiteral("old secret"), QStringLiteral("ENC")));
  FakeProjectHost host;
  TTabrixProject project(&host);
  ASSERT_TRUE(project.OpenWebSite(site));
  project.ServerPasswordConfirmed(QStringLiteral("old secret"));
  EXPECT_FALSE(file.Password().isEmpty()) << "the file keeps its copy while the keyring is still storing";
  EXPECT_TRUE(SecretStoresSettled());
  EXPECT_TRUE(file.Password().isEmpty()) << "once the keyring holds the password, the file keeps none";
  EXPECT_EQ(TSecretServiceKeyring().Read(WebSiteKeyringService(), WebSiteKeyringAccount(site, QStringLiteral("ftp.example"), 21, QString())).secret,
            QStringLiteral("old secret"));
  project.CloseWebSite();
}

// The password typed in the Internet Site Wizard is kept with its site at
// Finish, for its server and user, before any server met it; where no
// keyring answers it lasts for the session and the user is told.
TEST_F(WizardPasswordTest, TheInternetSiteWizardsPasswordGoesToTheKeyringOrTheUserIsTold) {
  const QString account = SitePasswordAccount(QStringLiteral("Shop"), QStringLiteral("ftp.shop"), 21, QStringLiteral("me"));
  auto filePassword = [](const QString& file) {
    return TIniFile(file).ReadString(QStringLiteral("Internet Site"), QStringLiteral("Password"), QStringLiteral("?"));
  };
  {
    ScopedMessageAnswer answers(mrOk);
    const QString file = RunInternetSiteWizard(QStringLiteral("typed s3cret"));
    EXPECT_TRUE(answers.Asked().empty()) << answers.Asked()[0].text.toStdString();
    EXPECT_TRUE(KeyringComesToHold(QLatin1String(kSitePasswordService), account, QStringLiteral("typed s3cret")));
    EXPECT_EQ(filePassword(file), QString());
  }
  DeadKeyring dead;
  InstallKeyring(&dead);
  ScopedMessageAnswer answers(mrYes);  // the site of that name is replaced
  const QString file = RunInternetSiteWizard(QStringLiteral("session only"));
  ASSERT_FALSE(answers.Asked().empty());
  EXPECT_EQ(answers.Asked().back().text, NoKeyringMessage());
  EXPECT_EQ(filePassword(file), QString());
  EXPECT_EQ(LoadSecret(QLatin1String(kSitePasswordService), account).secret, QStringLiteral("session only"));
}

// A site made in the Internet Site Wizard and never opened in that session
// opens after a restart with the password typed in the wizard: no box, and
// the server is sent that password.
TEST_F(WizardPasswordTest, TheInternetSiteWizardsPasswordOpensTheSiteAfterARestart) {
  TFakeFtpServer server;
  TServerWizardModel wizard;
  wizard.Site.Name = QStringLiteral("Shop");
  wizard.Site.Server = QStringLiteral("127.0.0.1");
  wizard.Site.Port = server.Port();
  wizard.Site.Login = QStringLiteral("me");
  wizard.Site.Password = QStringLiteral("typed s3cret");
  QString error;
  ScopedMessageAnswer boxes(mrOk);
  ASSERT_TRUE(wizard.SaveSite([](const QString&) { return true; }, nullptr, &error)) << error.toStdString();
  ASSERT_TRUE(SecretStoresSettled());
  SessionSecrets() = TMemoryKeyring();
  TSecretServiceKeyring::Disconnect();
  ScopedPasswordAnswers typed({});  // a box that came would be cancelled
  TInternetFiles model;
  QStandardItem* site = model.AddSiteNode(InternetSitePath(QStringLiteral("Shop")));
  EXPECT_TRUE(model.OpenSite(site));
  model.CloseSite(site);
  EXPECT_TRUE(typed.asked.empty()) << "asked for the password the wizard was given";
  EXPECT_EQ(server.Commands.filter(QStringLiteral("PASS typed s3cret")).size(), 1) << server.Commands.join(u' ').toStdString();
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked()[0].text.toStdString();
}

// A web site made again with the WebSite Wizard under the same file for
// another server, its password box left empty, or whose file another copy
// of the program pointed at another port: after a restart its publish sends
// the new server nothing the old one was given, and the user is asked.
TEST_F(WizardPasswordTest, AWebSiteMadeAgainOrPointedElsewhereSendsItsNewServerNoOldPassword) {
  enum class THow { RemadeByTheWizard, PointedElsewhereInItsFile };
  const auto restart = [] {
    SessionSecrets() = TMemoryKeyring();
    TSecretServiceKeyring::Disconnect();
  };
  for (const THow how : {THow::RemadeByTheWizard, THow::PointedElsewhereInItsFile}) {
    SCOPED_TRACE(how == THow::RemadeByTheWizard ? "made again by the wizard" : "pointed elsewhere in its file");
    QTemporaryDir home;
    const ScopedTrash trash(home.path());
    const QString base = TempPath(how == THow::RemadeByTheWizard ? QStringLiteral("remade") : QStringLiteral("moved"));
    QDir().mkpath(base);
    WriteFile(base + QStringLiteral("/page.html"), "<p>page</p>");
    TFakeFtpServer oldServer, newServer;
    ScopedMessageAnswer boxes(mrYes);  // the web site of that name is overwritten
    const auto makeSite = [&](quint16 port, const QString& password) {
      TProjectWizModel wizard;
      wizard.Name = QStringLiteral("Shop");
      wizard.Documents = base;
      wizard.WebServer = QStringLiteral("127.0.0.1");
      wizard.Port = port;
      wizard.User = QStringLiteral("me");
      wizard.Password = password;
      wizard.CreateHomePage = false;
      EXPECT_TRUE(wizard.CreateWebSiteFile());
      return wizard.Result().WebSiteFile;
    };
    const QString file = makeSite(oldServer.Port(), QStringLiteral("old pw"));
    ASSERT_TRUE(SecretStoresSettled());
    restart();
    if (how == THow::RemadeByTheWizard) {
      ASSERT_EQ(makeSite(newServer.Port(), QString()), file);
    } else {
      ASSERT_TRUE(TWebSiteFile(file).SetPort(newServer.Port()));
    }
    restart();
    ScopedPasswordAnswers typed({TLoginPasswordAnswer{QStringLiteral("new pw"), false}});
    TWebSiteFile site(file);
    bool stop = false;
    TWebSitePublisher publisher(site, nullptr, stop);
    publisher.ShowSummary = false;
    publisher.ChooseTarget = [](TPublishTarget& target) {
      target = ptServer;
      return true;
    };
    publisher.UploadSelectedDocuments(base + QStringLiteral("/page.html"));
    EXPECT_TRUE(newServer.Commands.filter(QStringLiteral("PASS old pw")).isEmpty())
        << newServer.Commands.join(u' ').toStdString();
    EXPECT_EQ(newServer.Commands.filter(QStringLiteral("PASS new pw")).size(), 1)
        << newServer.Commands.join(u' ').toStdString();
    EXPECT_EQ(typed.asked.size(), 1u);
    EXPECT_EQ(oldServer.Connections, 0);
    restart();
  }
}

// A site replaced by another of its name, or removed and made again, keeps
// no password of the old one: after a restart, before the new site's first
// login, the new server (another port of the same host, the same user) is
// sent nothing it did not take: only the new site's own password.
TEST_F(WizardPasswordTest, AReplacedOrRemadeSitesKeptPasswordIsNotSentToItsNewServer) {
  enum class THow { Replaced, RemovedFromThePanel, RemovedFromTheRemoteDialog };
  const auto restart = [] {
    SessionSecrets() = TMemoryKeyring();
    TSecretServiceKeyring::Disconnect();
  };
  const auto makeSite = [](const TFakeFtpServer& server, const QString& password) {
    TServerWizardModel wizard;
    wizard.Site.Name = QStringLiteral("Shop");
    wizard.Site.Server = QStringLiteral("127.0.0.1");
    wizard.Site.Port = server.Port();
    wizard.Site.Login = QStringLiteral("me");
    wizard.Site.Password = password;
    QString error;
    EXPECT_TRUE(wizard.SaveSite([](const QString&) { return true; }, nullptr, &error)) << error.toStdString();
  };
  const auto connect = [](const QString& file) {
    TInternetFiles model;
    QStandardItem* site = model.AddSiteNode(file);
    const bool opened = model.OpenSite(site);
    model.CloseSite(site);
    return opened;
  };
  const QString file = InternetSitePath(QStringLiteral("Shop"));
  for (const THow how : {THow::Replaced, THow::RemovedFromThePanel, THow::RemovedFromTheRemoteDialog}) {
    SCOPED_TRACE(int(how));
    QTemporaryDir home;
    const ScopedTrash trash(home.path());
    TFakeFtpServer oldServer, newServer;
    ScopedPasswordAnswers typed({TLoginPasswordAnswer{QStringLiteral("new pw"), false}});
    ScopedMessageAnswer boxes(mrYes);
    makeSite(oldServer, QStringLiteral("old pw"));
    ASSERT_TRUE(connect(file));
    ASSERT_TRUE(SecretStoresSettled());
    restart();
    ASSERT_TRUE(connect(file));
    ASSERT_EQ(oldServer.Commands.filter(QStringLiteral("PASS old pw")).size(), 2) << "kept in the keyring";
    if (how == THow::RemovedFromThePanel) {
      TInternetFiles panel;
      panel.LoadInternetSites();
      panel.RemoveSite(panel.RootNode()->child(0));
    } else if (how == THow::RemovedFromTheRemoteDialog) {
      TRemoteDlgModel dialog;
      dialog.LoadSites();
      dialog.RemoveSite(0);
    }
    EXPECT_EQ(QFileInfo::exists(file), how == THow::Replaced);
    makeSite(newServer, QStringLiteral("new pw"));
    ASSERT_TRUE(SecretStoresSettled());
    restart();
    EXPECT_TRUE(connect(file));
    EXPECT_TRUE(newServer.Commands.filter(QStringLiteral("PASS old pw")).isEmpty()) << newServer.Commands.join(u' ').toStdString();
    EXPECT_EQ(newServer.Commands.filter(QStringLiteral("PASS new pw")).size(), 1) << newServer.Commands.join(u' ').toStdString();
    EXPECT_TRUE(typed.asked.empty()) << "the new site's own password was kept at Finish";
    restart();
  }
}

// Drives the wizards for cases outside the real keyring's suite.
struct WizardDriver : WizardPasswordTest {
  using WizardPasswordTest::RunInternetSiteWizard;
};

// A keyring that is there but refuses the store (its collection locked; no
// default collection and the prompt to make one dismissed): once it has
// answered the store at the Finish, the user is told once that the
// password lasts for this session, as without a keyring; a login the
// server took afterwards tells nothing more.
TEST_F(FreshRegistryTest, TheInternetSiteWizardSaysSoWhenTheKeyringRefusesThePassword) {
  const QString account = SitePasswordAccount(QStringLiteral("Shop"), QStringLiteral("ftp.shop"), 21, QStringLiteral("me"));
  for (const auto mode : kRefusingKeyrings) {
    const char* which = ScriptedSecretService::Name(mode);
    ScriptedSecretService service;
    QString why;
    TABRIX_NEED_FIXTURE(service.Start(mode, why), "the scripted Secret Service did not start: " + why);
    QDir(InternetSiteFolder()).removeRecursively();
    IKeyring* previous = InstallKeyring(nullptr);  // the desktop keyring
    SessionSecrets() = TMemoryKeyring();
    {
      ScopedMessageAnswer answers(mrOk);
      const QString file = WizardDriver::RunInternetSiteWizard(QStringLiteral("typed s3cret"));
      LoginPasswordTried(SitePasswordPlace(file, QStringLiteral("ftp.shop"), 21, QStringLiteral("me")), true);
      EXPECT_TRUE(SecretStoresSettled()) << which;
      ASSERT_EQ(answers.Asked().size(), 1u) << which;
      EXPECT_EQ(answers.Asked()[0].text, NoKeyringMessage()) << which;
    }
    EXPECT_EQ(LoadSecret(QLatin1String(kSitePasswordService), account).secret, QStringLiteral("typed s3cret")) << which;
    InstallKeyring(previous);
    SessionSecrets() = TMemoryKeyring();
  }
}

}  // namespace
