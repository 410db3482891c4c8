// The WebSite Wizard: its pages, its checks, the keys it writes for each
// start and publishing choice, and the wsite tool's "new".
#include "WebSiteTestSupport.h"
#include "platform/AppPaths.h"
#include "platform/Keyring.h"
#include "support/GsfTool.h"
#include "support/ScopedTrash.h"
#include "support/TestSupport.h"
#include "website/fProjectWiz.h"
#include "website/uInternetSite.h"
#include "website/uProject.h"
#include "website/uWebSiteProperties.h"

#include <QProcess>
#include <QTest>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Runs the wizard's model without a form: Wizard makes one with its dialogs answered, Walk presses
// Next up to the last page, and CreateWebSiteFile writes the .tws, which is then read back with
// the gsf helpers or TWebSiteFile. Refusals are seen in two places, the control name that Next
// returns and the message text that ScopedMessageAnswer keeps. Two tests come in from outside
// instead, one clicking through TfrmProjectWiz and one starting the wsite program. The tests share
// base_ as the site's folder and a keyring in memory, swapped in before the test body and out
// again after it.
class ProjectWizTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    // The installed keyring is a member of this fixture, so the earlier one is kept and put back
    // in TearDown, before the member is destroyed.
    previousKeyring_ = InstallKeyring(&keyring_);
    base_ = TempPath(QStringLiteral("base"));
    QDir().mkpath(base_);
  }
  void TearDown() override {
    InstallKeyring(previousKeyring_);
    FreshRegistryTest::TearDown();
  }
  // A wizard whose outside dialogs answer from the test.
  TProjectWizModel Wizard(int start) {
    TProjectWizModel w;
    w.SiteNames = [] { return QStringList{QStringLiteral("Home FTP")}; };
    // Returning false plays a cancelled dialog. The flag is read through this when the dialog is
    // asked for, not when the model is made, so the model must not outlive the fixture.
    w.ChooseRemoteFolder = [this](TSiteInfo& site, QString& folder) {
      if (!remoteChosen_) return false;
      site.SiteFile = QStringLiteral("/data/Internet/Home FTP.tis");
      folder = QStringLiteral("/pub/www");
      return true;
    };
    // 0 starts a new, empty site, 1 takes a local folder that has its files already, and 2
    // downloads the site from a server.
    w.StartKind = start;
    w.Name = QStringLiteral("My Site");
    w.Documents = base_;
    return w;
  }
  // Next until the last page; the control a check refused on, if any.
  static QString Walk(TProjectWizModel& w) {
    // Ends because a Next either moves on or names a control. A Next that did neither would keep
    // this loop running for good.
    while (w.CurrentPage() != TProjectWizModel::tab5)
      if (const QString focus = w.Next(); !focus.isEmpty()) return focus;
    return {};
  }
  // Holds for the name and folder that Wizard fills in; a test that uses another name has to build
  // its own path.
  QString SiteFile() const { return base_ + QStringLiteral("/My Site.tws"); }

  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
  QString base_;
  bool remoteChosen_ = true;
};

TEST_F(ProjectWizTest, EachStartWritesTheKeysOfItsPublishingChoice) {
  TABRIX_SKIP_WITHOUT_GSF();
  struct Case {
    int start;
    bool local;
  };
  for (const Case c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{2, true}, Case{2, false}}) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << (c.local ? " local" : " remote"));
    // Each case needs an empty folder. The .tws of the case before would bring up the overwrite
    // question, and the index.html made for start 1 would still be there when start 2 expects
    // none.
    QDir(base_).removeRecursively();
    QDir().mkpath(base_);
    // Lies beside the base folder, not as the base folder itself, which the wizard refuses as a
    // local upload folder.
    const QString upload = TempPath(QStringLiteral("upload"));
    QDir().mkpath(upload);
    // The Internet Site the remote dialog names fills the server fields.
    TInternetSite chosen;
    chosen.Name = QStringLiteral("Home FTP");
    chosen.Server = QStringLiteral("ftp.example");
    chosen.Login = QStringLiteral("ann");
    chosen.Password = QStringLiteral("s3cret");
    chosen.Port = 2121;
    QDir().mkpath(InternetSiteFolder());
    ASSERT_TRUE(WriteInternetSite(InternetSitePath(chosen.Name), chosen, true));
    TProjectWizModel w = Wizard(c.start);
    w.PublishLocal = c.local;
    w.PublishLocalDir = upload;
    // The server fields are filled for local cases too, so the missing Internet keys below come
    // from PublishLocal and not from empty fields.
    w.WebServer = QStringLiteral("ftp.example");
    w.User = QStringLiteral("ann");
    w.Password = QStringLiteral("s3cret");
    w.Port = 2121;
    w.Overwrite = 2;
    ASSERT_TRUE(Walk(w).isEmpty());
    ASSERT_TRUE(w.CreateWebSiteFile());
    EXPECT_EQ(w.Result().WebSiteFile, SiteFile());
    const auto listed = GsfList(SiteFile());
    // Asks whether the key is in the listing at all, which tells a key that was never written from
    // one written with an empty value.
    auto has = [&](const char* key) { return listed.count(QLatin1String(key)) > 0; };
    EXPECT_EQ(GsfCat(SiteFile(), QStringLiteral("Version/Version")), QByteArray("5"));
    EXPECT_EQ(GsfCat(SiteFile(), QStringLiteral("Directories/Documents")), base_.toUtf8());
    EXPECT_TRUE(has("History/Created"));
    // The 2 set in Overwrite is stored as four bytes, lowest first. The length is given because
    // the zero bytes would otherwise end the literal after the first byte.
    EXPECT_EQ(GsfCat(SiteFile(), QStringLiteral("Internet/Upload")), QByteArray("\2\0\0\0", 4));
    EXPECT_EQ(GsfCat(SiteFile(), QStringLiteral("UploadTags/A")), QByteArray("HREF,True"));
    EXPECT_EQ(GsfCat(SiteFile(), QStringLiteral("Extensions/3")), QByteArray("shtml"));
    // Checked in both directions: a local site has these two keys, and a remote one must not have
    // them.
    EXPECT_EQ(has("Uploading/UploadLocal"), c.local);
    EXPECT_EQ(has("Directories/Upload"), c.local);
    for (const char* key : {"Internet/Server", "Internet/User", "Internet/Port", "Internet/TimeOut", "Internet/Name"})
      EXPECT_EQ(has(key), !c.local) << key;
    // The password is kept in the keyring, never in the file.
    EXPECT_FALSE(has("Internet/Password"));
    if (!c.local) {
      const TWebSiteFile file(SiteFile());
      // With no password in the file, this value has to come from the keyring, so it shows that
      // the wizard stored it where the site's properties look it up.
      EXPECT_EQ(TWebSiteProperties(&file).GetServerDetails().Password, QStringLiteral("s3cret"));
      // Start 2 takes its server from a named Internet Site and keeps that name; details typed in
      // by hand belong to none and are stored as "[None]".
      EXPECT_EQ(file.InternetSiteName(), c.start == 2 ? QStringLiteral("Home FTP") : QStringLiteral("[None]"));
    }
    // A new, empty web site gets its home page; a downloaded one does not.
    EXPECT_EQ(QFileInfo::exists(base_ + QStringLiteral("/index.html")), c.start != 2);
  }
  EXPECT_TRUE(QFileInfo(AppDir() + QStringLiteral("/WebSites")).isDir());
}

TEST_F(ProjectWizTest, PagesAndChecks) {
  ScopedMessageAnswer ok;
  // A name with "?" is refused on leaving the field; the earlier one comes back.
  TProjectWizModel w = Wizard(0);
  // Called while Name still holds "My Site", since that is the value NameLeft puts back when it
  // refuses the new one.
  w.NameEntered();
  w.Name = QStringLiteral("What?");
  EXPECT_FALSE(w.NameLeft());
  EXPECT_EQ(w.Name, QStringLiteral("My Site"));
  EXPECT_TRUE(ok.Asked().back().text.startsWith(QStringLiteral("WebSite Names cannot contain any of the following characters :\r\n\\ / :")));

  // The site's own folder, also through a link, is refused as the local
  // upload folder: each published copy would overwrite its page.
  const QString refusal = QStringLiteral(
      "The local upload folder is the WebSite's own folder: publishing there would overwrite your pages. Choose "
      "another folder.");
  ASSERT_TRUE(QFile::link(base_, TempPath(QStringLiteral("baselink"))));
  // The local folder is checked on leaving tabServers, so the loop stops there. A refusal stays on
  // that page, which lets the loop below try one folder after another on the same model.
  w.PublishLocal = true;
  while (w.CurrentPage() != TProjectWizModel::tabServers) ASSERT_TRUE(w.Next().isEmpty());
  // Three spellings of one folder: plain, through the link and with a slash at the end. Comparing
  // the strings alone would catch just the first.
  for (const QString& own : {base_, TempPath(QStringLiteral("baselink")), base_ + QStringLiteral("/")}) {
    w.PublishLocalDir = own;
    EXPECT_EQ(w.Next(), QStringLiteral("txtPublishLocal")) << own.toStdString();
    EXPECT_EQ(ok.Asked().back().text, refusal);
    EXPECT_EQ(w.CurrentPage(), TProjectWizModel::tabServers);
  }
  // A folder inside the site is allowed: publishing skips it.
  QDir().mkpath(base_ + QStringLiteral("/upload"));
  // This path begins with the site's own path, so a check by prefix would refuse it wrongly.
  w.PublishLocalDir = base_ + QStringLiteral("/upload");
  // Local publishing passes over the server details both ways.
  w.Next();
  EXPECT_EQ(w.CurrentPage(), TProjectWizModel::tabFileTypes);
  w.Back();
  EXPECT_EQ(w.CurrentPage(), TProjectWizModel::tabServers);
  w.PublishLocal = false;
  w.Next();
  EXPECT_EQ(w.CurrentPage(), TProjectWizModel::tabServerDetails);
  // Ports end at 65535: 70000 is refused, and the limit itself is accepted below.
  w.Port = 70000;
  EXPECT_EQ(w.Next(), QStringLiteral("spinPort"));
  w.Port = 65535;
  // Next followed by Back returns to the server details only if Next really left them; after a
  // refusal, Back would have gone to tabServers.
  w.Next();
  w.Back();
  EXPECT_EQ(w.CurrentPage(), TProjectWizModel::tabServerDetails);

  // A missing base folder and a missing name stop on their page.
  TProjectWizModel missing = Wizard(0);
  missing.Documents = TempPath(QStringLiteral("nowhere"));
  EXPECT_EQ(Walk(missing), QStringLiteral("txtDocuments"));
  // The folder is still missing here, so getting txtName shows that the name is checked before the
  // folder.
  missing.Name.clear();
  EXPECT_EQ(Walk(missing), QStringLiteral("txtName"));
  EXPECT_EQ(ok.Asked().back().text, QStringLiteral("Please give your WebSite a name"));

  // The remote dialog cancelled: still on the start page.
  remoteChosen_ = false;
  TProjectWizModel remote = Wizard(2);
  // This brings the wizard to tabSelect. The next call has to leave that page, meets the cancelled
  // dialog and returns a control name, so a Walk would stop there too.
  remote.Next();
  EXPECT_EQ(remote.CurrentPage(), TProjectWizModel::tabSelect);
  EXPECT_FALSE(remote.Next().isEmpty());
  EXPECT_EQ(remote.CurrentPage(), TProjectWizModel::tabSelect);
}

TEST_F(ProjectWizTest, ALocalFolderWithFilesKeepsItsPagesAndHomePage) {
  // Has to be there before the walk, which looks at the folder and then withdraws the offer of a
  // home page. The existing index.htm becomes the site's home page, and no index.html is put
  // beside it.
  WriteFile(base_ + QStringLiteral("/index.htm"), "<p>mine</p>");
  TProjectWizModel w = Wizard(1);
  ASSERT_TRUE(Walk(w).isEmpty());
  EXPECT_FALSE(w.HomePageVisible);
  EXPECT_FALSE(w.CreateHomePage);
  ASSERT_TRUE(w.CreateWebSiteFile());
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("/index.html")));
  EXPECT_EQ(TWebSiteFile(SiteFile()).HomePage(), base_ + QStringLiteral("/index.htm"));
}

TEST_F(ProjectWizTest, OverwritingIsAskedRefusedInUseAndTakesTheSideFiles) {
  TProjectWizModel w = Wizard(0);
  ASSERT_TRUE(Walk(w).isEmpty());
  w.CreateHomePage = false;
  ASSERT_TRUE(w.CreateWebSiteFile());
  {
    ScopedMessageAnswer no(mrNo);
    // A refusal leaves the model on its last page with its values, so the same w can try again in
    // the steps below.
    EXPECT_FALSE(w.CreateWebSiteFile());
    EXPECT_EQ(no.Asked().back().text, QStringLiteral("A WebSite of the name My Site already exists. Do you wish to overwrite it?"));
    EXPECT_EQ(w.CurrentPage(), TProjectWizModel::tab5);
  }
  {
    FakeProjectHost host;
    TTabrixProject other(&host, nullptr, QStringLiteral("B"));
    // While another project has the site open, even the answer Yes must not let it be overwritten.
    ASSERT_TRUE(other.OpenWebSite(SiteFile()));
    ScopedMessageAnswer yes(mrYes);
    EXPECT_FALSE(w.CreateWebSiteFile());
    EXPECT_TRUE(yes.Asked().back().text.contains(QStringLiteral("in use")));
    // Closed before the last attempt, which would otherwise be refused as in use again.
    ASSERT_TRUE(other.CloseWebSite());
  }
  // Makes sure the side file exists first; without this, finding it gone after the overwrite would
  // prove nothing.
  ASSERT_TRUE(QFileInfo::exists(base_ + QStringLiteral("/My Site.chk")));
  // Must be in place before the overwrite, so that the files moved away can be looked up.
  const ScopedTrash trash(dir_.path());
  ScopedMessageAnswer yes(mrYes);
  ASSERT_TRUE(w.CreateWebSiteFile());
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("/My Site.chk")));
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("/My Site.dsk")));
  // The old web site's files wait in the trash.
  EXPECT_TRUE(trash.Trashed().contains(QStringLiteral("My Site.tws")));
  EXPECT_TRUE(trash.Trashed().contains(QStringLiteral("My Site.chk")));
}

TEST_F(ProjectWizTest, AFailedWriteIsReportedAndKeepsTheWizardOpen) {
  // A folder where the home page should go cannot be written over.
  QDir().mkpath(base_ + QStringLiteral("/index.html/x"));
  TProjectWizModel w = Wizard(0);
  QStringList status;
  w.Status = [&](const QString& text) { status.append(text); };
  ASSERT_TRUE(Walk(w).isEmpty());
  // Set after the walk because the walk may change it according to what the folder holds, as the
  // test with index.htm shows.
  w.CreateHomePage = true;
  // Agrees to whatever is asked, so the failure comes from the writing and not from a No.
  ScopedMessageAnswer yes(mrYes);
  EXPECT_FALSE(w.CreateWebSiteFile());
  EXPECT_TRUE(yes.Asked().back().text.startsWith(QStringLiteral("The WebSite file could not be created.")));
  EXPECT_FALSE(status.contains(QStringLiteral("WebSite Created.")));
  // A .tws left behind would make the next attempt ask about overwriting a site that was never
  // finished.
  EXPECT_FALSE(QFileInfo::exists(SiteFile()));
}

TEST_F(ProjectWizTest, TheFormWalksItsPagesWithItsButtons) {
  TfrmProjectWiz form;
  form.Model().SiteNames = [] { return QStringList(); };
  // Needed before the checks below: a button in a window that is not shown counts as not visible.
  form.show();
  EXPECT_FALSE(form.butBack->isEnabled());
  EXPECT_FALSE(form.butFinish->isVisible());
  QTest::mouseClick(form.butNext, Qt::LeftButton);
  form.radDir->setChecked(true);
  QTest::mouseClick(form.butNext, Qt::LeftButton);
  form.txtName->setText(QStringLiteral("Form Site"));
  form.txtDocuments->setText(base_);
  QTest::mouseClick(form.butNext, Qt::LeftButton);
  EXPECT_EQ(form.pageLink->currentWidget()->objectName(), QStringLiteral("tabServers"));
  form.radPublishLocal->setChecked(true);
  // Made before the click on Next, which checks the folder.
  QDir().mkpath(TempPath(QStringLiteral("upload")));
  form.txtPublishLocal->setText(TempPath(QStringLiteral("upload")));
  QTest::mouseClick(form.butNext, Qt::LeftButton);
  EXPECT_EQ(form.pageLink->currentWidget()->objectName(), QStringLiteral("tabFileTypes"));
  while (form.butNext->isVisible()) QTest::mouseClick(form.butNext, Qt::LeftButton);
  // Next disappears on the last page, and that ends the loop above. A page that kept refusing
  // would leave the button visible and the loop running.
  EXPECT_TRUE(form.butFinish->isVisible());
  EXPECT_TRUE(form.chkPage->isVisible()) << "an empty folder gets the home-page choice";
  form.chkPage->setChecked(false);
  QTest::mouseClick(form.butFinish, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(TWebSiteFile(base_ + QStringLiteral("/Form Site.tws")).UploadLocal());
}

TEST_F(ProjectWizTest, TheWsiteToolMakesANewWebSite) {
  // Gives back both output streams joined, so a message is found whichever one the tool uses; the
  // exit code comes back through rc.
  auto run = [](const QStringList& args, int& rc) {
    QProcess p;
    p.start(QStringLiteral(WSITE_PROGRAM), args);
    p.waitForFinished(60000);
    rc = p.exitCode();
    return p.readAllStandardOutput() + p.readAllStandardError();
  };
  int rc = -1;
  run({QStringLiteral("new"), QStringLiteral("Tool Site"), base_, QStringLiteral("--server"), QStringLiteral("ftp.example"),
       QStringLiteral("--port"), QStringLiteral("2121"), QStringLiteral("--upload"), QStringLiteral("1")},
      rc);
  ASSERT_EQ(rc, 0);
  const QString made = base_ + QStringLiteral("/Tool Site.tws");
  EXPECT_EQ(TWebSiteFile(made).Port(), 2121);
  EXPECT_EQ(TWebSiteFile(made).UploadOption(), 1);
  EXPECT_TRUE(QFileInfo::exists(base_ + QStringLiteral("/index.html")));
  // The site from the first run raises the question, and --answer settles it in advance, as nobody
  // is there to reply. A No ends with exit code 1.
  const QByteArray refused = run({QStringLiteral("new"), QStringLiteral("Tool Site"), base_, QStringLiteral("--answer"), QStringLiteral("no")}, rc);
  EXPECT_EQ(rc, 1) << refused.toStdString();
  EXPECT_TRUE(refused.contains("already exists"));
  // A name not used before, so that the exit code comes from the port and not from an existing
  // site.
  run({QStringLiteral("new"), QStringLiteral("Bad"), base_, QStringLiteral("--port"), QStringLiteral("0")}, rc);
  EXPECT_EQ(rc, 1);
  run({QStringLiteral("new"), QStringLiteral("Local"), base_, QStringLiteral("--local"), TempPath(QStringLiteral("none"))}, rc);
  EXPECT_EQ(rc, 1);
}

}  // namespace
