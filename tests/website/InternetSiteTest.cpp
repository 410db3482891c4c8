// Internet site files and the two dialogs that write them: the wizard's
// pages and checks, replacing a site, the editor, and passwords kept in the
// keyring only.
#include "common/uScrambler.h"
#include "ftp/uInternetFiles.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "support/DeadKeyring.h"
#include "support/TestSupport.h"
#include "website/fServerWizard.h"
#include "website/uInternetSite.h"

#include <QDir>
#include <QFile>

using namespace tabrix;

namespace {

class RecordingTree : public IInternetSiteTree {
 public:
  bool HasSite(const QString& path) override { return added.contains(path); }
  void AddSite(const QString&, const QString& path) override { added.append(path); }
  QStringList added;
};

class InternetSiteTest : public tabrix::test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    previous_ = InstallKeyring(&keyring_);
    QDir(InternetSiteFolder()).removeRecursively();
  }
  void TearDown() override {
    InstallKeyring(previous_);
    FreshRegistryTest::TearDown();
  }
  static QByteArray FileText(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // A wizard filled in up to the final page.
  static TServerWizardModel Filled(const QString& name) {
    TServerWizardModel w;
    w.Site.Name = name;
    w.Site.Server = QStringLiteral("ftp.example");
    w.Site.Login = QStringLiteral("ann");
    w.Site.Password = QStringLiteral("pa55");
    return w;
  }

  TMemoryKeyring keyring_;
  IKeyring* previous_ = nullptr;
};

TEST_F(InternetSiteTest, WithoutAKeyringThePasswordIsKeptForTheSessionAndTheUserIsTold) {
  tabrix::test::DeadKeyring dead;
  IKeyring* memory = InstallKeyring(&dead);
  TInternetSite site;
  site.Name = QStringLiteral("No Keyring");
  site.Server = QStringLiteral("ftp.example");
  site.Login = QStringLiteral("ann");
  site.Password = QStringLiteral("s3cret");
  const QString path = TempPath(QStringLiteral("No Keyring.tis"));
  {
    tabrix::test::ScopedMessageAnswer ok;
    ASSERT_TRUE(WriteInternetSite(path, site, true));
    ASSERT_EQ(ok.Asked().size(), 1u);
    EXPECT_EQ(ok.Asked()[0].text, QStringLiteral("No desktop keyring answered: the password is kept until Tabrix closes."));
  }
  EXPECT_EQ(ReadInternetSite(path).Password, QStringLiteral("s3cret")) << "kept for the session";
  // An older file's copy of the password the editor replaces goes at once,
  // so that it cannot come back after a restart; the user was told already.
  {
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("Internet Site"), QStringLiteral("Password"),
                    ScramblePassword(QStringLiteral("old"), QStringLiteral("ENC")));
  }
  site.Password = QStringLiteral("n3w");
  {
    tabrix::test::ScopedMessageAnswer ok;
    ASSERT_TRUE(WriteInternetSite(path, site, false));
    EXPECT_TRUE(ok.Asked().empty()) << "told once a session";
  }
  SessionSecrets() = TMemoryKeyring();  // the next session
  EXPECT_EQ(ReadInternetSite(path).Password, QString());
  InstallKeyring(memory);
}

TEST_F(InternetSiteTest, WizardPagesCheckTheirBoxesAndBackRemembersAdvanced) {
  TServerWizardModel w;
  EXPECT_FALSE(w.BackEnabled());
  EXPECT_EQ(w.Next(), QString());
  const struct { QString name, server; const char* says; } server[] = {
      {{}, QStringLiteral("h"), "Please enter the name of your server"},
      {QStringLiteral("Home"), {}, "Please enter the address of your server"},
      {QStringLiteral("a/b"), QStringLiteral("h"), "cannot hold \"/\""},
      {QStringLiteral(".."), QStringLiteral("h"), "cannot hold \"/\""},
  };
  for (const auto& c : server) {
    w.Site.Name = c.name;
    w.Site.Server = c.server;
    EXPECT_TRUE(w.Next().contains(QLatin1String(c.says)));
    EXPECT_EQ(w.CurrentPage(), TServerWizardModel::pgServer);
  }
  w.Site.Name = QStringLiteral("Home");
  w.Site.Server = QStringLiteral("ftp.example");
  EXPECT_EQ(w.Next(), QString());
  EXPECT_EQ(w.Next(), QStringLiteral("Please enter your login name"));
  w.Site.Login = QStringLiteral("ann");
  EXPECT_EQ(w.Advanced(), QStringLiteral("Please enter your password"));
  w.Site.Password = QStringLiteral("x");
  EXPECT_EQ(w.Next(), QString());
  EXPECT_EQ(w.CurrentPage(), TServerWizardModel::pgFinal) << "Next skips the advanced page";
  EXPECT_TRUE(w.FinishVisible());
  w.Back();
  EXPECT_EQ(w.CurrentPage(), TServerWizardModel::pgLogin);
  EXPECT_EQ(w.Advanced(), QString());
  EXPECT_EQ(w.Next(), QString());
  w.Back();
  EXPECT_EQ(w.CurrentPage(), TServerWizardModel::pgAdvanced) << "Back after Advanced goes to the advanced page";
  EXPECT_FALSE(w.FinishVisible());
}

TEST_F(InternetSiteTest, FinishWritesTheSiteAndAsksBeforeReplacingIt) {
  RecordingTree tree;
  TServerWizardModel w = Filled(QStringLiteral("Home"));
  QString error;
  int asked = 0;
  const auto yes = [&](const QString&) { ++asked; return true; };
  ASSERT_TRUE(w.SaveSite(yes, &tree, &error)) << error.toStdString();
  const QString path = InternetSiteFolder() + QStringLiteral("Home.tis");
  EXPECT_EQ(w.SiteName(), QStringLiteral("Home"));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(FileText(path).replace("\r\n", "\n"), QByteArray("[Internet Site]\nName=Home\nServer=ftp.example\nDirectory=\n"
                                                              "Login=ann\nPassword=\nPort=21\nKeepAlive=1\nTimeOut=30\n"));
  EXPECT_FALSE(FileText(path).contains("pa55")) << "the password is never written";
  const TInternetSite read = ReadInternetSite(path);
  EXPECT_EQ(read.Password, QStringLiteral("pa55"));
  EXPECT_TRUE(read.KeepAlive);

  TServerWizardModel again = Filled(QStringLiteral("Home"));
  again.Site.Server = QStringLiteral("other.example");
  EXPECT_FALSE(again.SaveSite([&](const QString& q) { EXPECT_TRUE(q.contains(QLatin1String("Home"))); return false; }, &tree, &error));
  EXPECT_EQ(ReadInternetSite(path).Server, QStringLiteral("ftp.example")) << "No keeps the old site";
  ASSERT_TRUE(again.SaveSite(yes, &tree, &error));
  EXPECT_EQ(ReadInternetSite(path).Server, QStringLiteral("other.example"));
  EXPECT_EQ(tree.added, QStringList{path}) << "one node, however often the site is written";

  QFile::remove(path);
  QDir().mkpath(path);  // a folder where the file should go: the write fails
  TServerWizardModel blocked = Filled(QStringLiteral("Home"));
  EXPECT_FALSE(blocked.SaveSite(yes, &tree, &error));
  EXPECT_TRUE(error.startsWith(QLatin1String("The Internet Site Home could not be saved"))) << error.toStdString();
}

TEST_F(InternetSiteTest, TheEditorRewritesItsOwnFile) {
  const QString path = InternetSitePath(QStringLiteral("Work"));
  QDir().mkpath(InternetSiteFolder());
  // An older file: a scrambled password and no KeepAlive.
  TIniFile old(path);
  old.WriteString(QStringLiteral("Internet Site"), QStringLiteral("Name"), QStringLiteral("Work"));
  old.WriteString(QStringLiteral("Internet Site"), QStringLiteral("Password"), QStringLiteral("plain-kept"));
  TFTPServerModel editor;
  editor.LoadSite(path);
  EXPECT_EQ(editor.Site.Password, QStringLiteral("plain-kept"));
  EXPECT_EQ(editor.Site.Port, 21);
  EXPECT_EQ(editor.Site.TimeOut, 10);
  EXPECT_TRUE(editor.Site.KeepAlive);
  editor.Site.Name = QStringLiteral("Renamed");
  editor.Site.KeepAlive = false;
  ASSERT_TRUE(editor.SaveSite());
  EXPECT_TRUE(QFileInfo::exists(path)) << "the file keeps its name";
  EXPECT_EQ(ReadInternetSite(path).Name, QStringLiteral("Renamed"));
  EXPECT_FALSE(ReadInternetSite(path).KeepAlive);
  EXPECT_FALSE(FileText(path).contains("plain-kept"));
  EXPECT_EQ(keyring_.Read(QStringLiteral("Tabrix"), SitePasswordAccount(QStringLiteral("Work"), {}, 21, {})).secret, QStringLiteral("plain-kept"));

  TfrmFTPServer form(path);
  EXPECT_EQ(form.edtName->text(), QStringLiteral("Renamed"));
  form.edtAddress->setText(QStringLiteral("ftp.work"));
  form.btnOKClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(ReadInternetSite(path).Server, QStringLiteral("ftp.work"));
}

TEST_F(InternetSiteTest, TheWizardFormFollowsItsModel) {
  tabrix::test::ScopedMessageAnswer answer(mrOk);
  TfrmServerWizard form;
  EXPECT_FALSE(form.btnBack->isEnabled());
  EXPECT_TRUE(form.btnFinish->isHidden());
  form.btnNextClick();
  form.btnNextClick();
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Please enter the name of your server"));
  form.edtName->setText(QStringLiteral("Shop"));
  form.edtAddress->setText(QStringLiteral("ftp.shop"));
  form.btnNextClick();
  form.edtLogin->setText(QStringLiteral("me"));
  form.edtPassword->setText(QStringLiteral("pw"));
  form.btnAdvancedClick();
  EXPECT_EQ(form.pages->currentIndex(), int(TServerWizardModel::pgAdvanced));
  form.btnNextClick();
  EXPECT_FALSE(form.btnFinish->isHidden());
  form.btnFinishClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.SiteName(), QStringLiteral("Shop"));
  EXPECT_EQ(ReadInternetSite(InternetSitePath(QStringLiteral("Shop"))).TimeOut, 30);
}

}  // namespace
