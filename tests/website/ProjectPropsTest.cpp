// The WebSite Properties dialog's loading, page controls and saving.
#include "SiteHostSupport.h"
#include "common/uScrambler.h"
#include "platform/Keyring.h"
#include "support/DeadKeyring.h"
#include "support/TestSupport.h"
#include "website/fProject.h"
#include "website/uProjectProps.h"

#include <QTest>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Most tests run the dialog's model without its form: load the settings, change fields, save, then
// read the site's file again through a fresh TWebSiteFile. Dialog supplies a loaded model whose
// text questions have prepared answers, while ScopedMessageAnswer deals with the message boxes.
// Others replace the keyring, click through the real form, or open the site in a second project to
// see what a save means for other copies.
class ProjectPropsTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    // These values are stored before the project opens the site, so that it starts with them. 125
    // minutes later read as 2 hours 5 minutes.
    TWebSiteFile file(site_);
    file.SetTimeOpen(125);
    file.SetUploadTags(TWebSiteFile::DefaultUploadTags(true, false, true, false, false));
    project_ = std::make_unique<TTabrixProject>(&host_, nullptr, QStringLiteral("A"));
    ASSERT_TRUE(project_->OpenWebSite(site_));
  }
  void TearDown() override {
    // The project goes first, while the site's files and the rest of the base class's set-up are
    // still there for it.
    project_.reset();
    SiteTest::TearDown();
  }
  // Without a typed text every question counts as cancelled; with one, each question gets that
  // same answer. The answer is captured by value because the model outlives this call, and the
  // hooks are in place before the settings are loaded.
  TProjectPropsModel Dialog(std::optional<QString> typed = std::nullopt) {
    TProjectPropsModel m(*project_);
    m.SiteNames = [] { return QStringList(); };
    m.InputText = [typed](const QString&, const QString&, QString& value) {
      if (!typed) return false;
      value = *typed;
      return true;
    };
    m.LoadSettings();
    return m;
  }

  SiteHost host_;
  std::unique_ptr<TTabrixProject> project_;
};

TEST_F(ProjectPropsTest, ResettingTheTimerStoresZeroOnlyOnOK) {
  TProjectPropsModel m = Dialog();
  EXPECT_EQ(m.TimeOpenText, QStringLiteral("2 hours 5 minutes"));
  EXPECT_EQ(project_->GetTimeOpen(), QStringLiteral("2 hours 5 minutes"));
  ScopedMessageAnswer yes(mrYes);
  // The reset changes only the model and the text it shows. The file keeps 125 until SaveSettings,
  // as the check after it proves.
  ASSERT_TRUE(m.ResetTimeOpen());
  EXPECT_EQ(m.TimeOpenText, QStringLiteral("0 minutes"));
  // Cancel: the dialog goes without saving.
  EXPECT_EQ(TWebSiteFile(site_).TimeOpen(), 125);
  // A second dialog starts from the file again and not from the first one's reset, so it has to
  // reset for itself.
  TProjectPropsModel again = Dialog();
  ASSERT_TRUE(again.ResetTimeOpen());
  ASSERT_TRUE(again.SaveSettings());
  EXPECT_EQ(TWebSiteFile(site_).TimeOpen(), 0);
}

TEST_F(ProjectPropsTest, TagsRulesAndPages) {
  TProjectPropsModel m = Dialog(QStringLiteral("img"));
  // While the site is not published, the replacement page cannot be reached, and a request for it
  // leads to the page where publishing is switched on.
  EXPECT_EQ(m.PageFor(QStringLiteral("AutoReplace")), QStringLiteral("Publishing"));
  m.NoPublish = false;
  EXPECT_EQ(m.PageFor(QStringLiteral("AutoReplace")), QStringLiteral("AutoReplace"));

  // "img" comes in as IMG; its attribute typed in lower case is kept upper.
  m.UploadTags.clear();
  ASSERT_TRUE(m.AddTag());
  m.SetTagAttribute(QStringLiteral("src"));
  // The same text to find cannot be added twice, whatever its case.
  ASSERT_TRUE(m.AddRule());
  m.Rules.back().ReplaceText = QStringLiteral("<img>");
  ScopedMessageAnswer ok;
  // The copy types its text in capitals and leaves m with its one rule, so the save further down
  // is not affected by the refused attempt.
  TProjectPropsModel same = m;
  same.InputText = [](const QString&, const QString&, QString& value) {
    value = QStringLiteral("IMG");
    return true;
  };
  EXPECT_FALSE(same.AddRule());
  EXPECT_EQ(ok.Asked().back().text, QStringLiteral("There is already a Replace item for this string."));
  // Port numbers are 16 bits wide, so 65535 is the highest and this is the first that must be
  // refused.
  m.Port = 65536;
  EXPECT_FALSE(m.SaveSettings());
  m.Port = 2121;
  ASSERT_TRUE(m.SaveSettings());
  const TWebSiteFile file(site_);
  EXPECT_EQ(file.ListKeys(QStringLiteral("UploadTags")), QStringList{QStringLiteral("IMG")});
  EXPECT_EQ(file.ReadString(QStringLiteral("UploadTags"), QStringLiteral("IMG")), QStringLiteral("SRC,True"));
  ASSERT_EQ(file.ReplaceRules().size(), 1u);
  EXPECT_EQ(file.ReplaceRules()[0].ReplaceText, QStringLiteral("<img>"));
  EXPECT_EQ(file.Port(), 2121);
  EXPECT_FALSE(file.NoPublish());
}

TEST_F(ProjectPropsTest, AMissingFileShowsItIsCorrupt) {
  QFile::remove(site_);
  // The message comes while Dialog loads the settings, so the answerer has to exist before that
  // call.
  ScopedMessageAnswer ok;
  TProjectPropsModel m = Dialog();
  EXPECT_TRUE(m.Corrupt);
  EXPECT_EQ(ok.Asked().back().text, QStringLiteral("Project data file is corrupt."));
  EXPECT_TRUE(m.Documents.isEmpty());
}

TEST_F(ProjectPropsTest, TheBaseFolderMovesOnlyWhileNoOtherCopyIsActive) {
  const QString moved = TempPath(QStringLiteral("moved"));
  // The subfolder is there to be recognised: once the base folder has moved, it must be the first
  // entry of the rebuilt tree.
  QDir().mkpath(moved + QStringLiteral("/c"));
  const QString stored = TWebSiteFile(site_).Documents();
  SiteHost otherHost;
  auto other = std::make_unique<TTabrixProject>(&otherHost, nullptr, QStringLiteral("B"));
  ASSERT_TRUE(other->OpenWebSite(site_));
  TProjectPropsModel m = Dialog();
  m.Documents = moved;
  {
    ScopedMessageAnswer yes(mrYes);
    // Yes does not help while another copy has the site open. The field goes back to the stored
    // folder as well, so that a later save does not try the move again.
    EXPECT_FALSE(m.SaveSettings());
    EXPECT_TRUE(yes.Asked().back().text.startsWith(QStringLiteral("Sorry. This WebSite is currently in use by another user.")));
    EXPECT_EQ(m.Documents, stored);
  }
  ASSERT_TRUE(other->CloseWebSite());
  m.Documents = moved;
  {
    ScopedMessageAnswer no(mrNo);
    EXPECT_FALSE(m.SaveSettings());
    // After a No the typed folder stays in the field, unlike after the refusal above, so the user
    // can still confirm it.
    EXPECT_EQ(m.Documents, moved);
  }
  ScopedMessageAnswer yes(mrYes);
  ASSERT_TRUE(m.SaveSettings());
  // The open project follows at once: its folder and its tree are the new ones without closing the
  // site.
  EXPECT_EQ(project_->GetHTMLDirectory(), moved);
  ASSERT_NE(project_->ProjectNode(), nullptr);
  EXPECT_EQ(project_->ProjectNode()->child(0)->text(), QStringLiteral("c"));
}

TEST_F(ProjectPropsTest, TheSitesOwnFolderOrOneHoldingItIsRefusedAsTheLocalUploadFolder) {
  TProjectPropsModel m = Dialog();
  const QString link = TempPath(QStringLiteral("sitelink"));
  // The link gives the same folder a different path, so comparing the two texts would not be
  // enough to notice it.
  ASSERT_TRUE(QFile::link(m.Documents, link));
  m.UploadLocal = true;
  m.Upload = link;
  {
    ScopedMessageAnswer ok;
    EXPECT_FALSE(m.SaveSettings());
    ASSERT_FALSE(ok.Asked().empty());
    EXPECT_EQ(ok.Asked().back().text,
              QStringLiteral("The local upload folder is the WebSite's own folder: publishing there would overwrite your "
                             "pages. Choose another folder."));
  }
  EXPECT_FALSE(TWebSiteFile(site_).UploadLocal()) << "nothing was stored";
  // Nor a folder holding the site, also through a link, where one published
  // page could land on another.
  const QString parentLink = TempPath(QStringLiteral("parentlink"));
  ASSERT_TRUE(QFile::link(QFileInfo(m.Documents).absolutePath(), parentLink));
  // The parent folder is tried by its own path and through the link, and both must be recognised.
  for (const QString& holding : {QFileInfo(m.Documents).absolutePath(), parentLink}) {
    m.Upload = holding;
    ScopedMessageAnswer ok;
    EXPECT_FALSE(m.SaveSettings()) << holding.toStdString();
    ASSERT_FALSE(ok.Asked().empty());
    EXPECT_TRUE(ok.Asked().back().text.startsWith(QLatin1String("The local upload folder holds the WebSite's own folder")))
        << ok.Asked().back().text.toStdString();
  }
  EXPECT_FALSE(TWebSiteFile(site_).UploadLocal()) << "nothing was stored";
  // A folder inside the site stays allowed.
  m.Upload = m.Documents + QStringLiteral("/upload");
  // The folder is made before saving, so that the result depends only on where it lies and not on
  // whether it exists.
  QDir().mkpath(m.Upload);
  ScopedMessageAnswer ok;
  EXPECT_TRUE(m.SaveSettings());
  EXPECT_TRUE(TWebSiteFile(site_).UploadLocal());
}

TEST_F(ProjectPropsTest, WithoutAKeyringANewPasswordIsKeptForTheSessionAndTheUserIsTold) {
  DeadKeyring dead;
  // The keyring serves the whole process, and this one lives on the test's stack. The previous one
  // is kept and put back before the test ends.
  IKeyring* previous = InstallKeyring(&dead);
  TProjectPropsModel m = Dialog();
  m.Password = QStringLiteral("n3w");
  {
    ScopedMessageAnswer ok;
    // A password that cannot be stored for good does not make the save fail; the user is only told
    // how long it will last.
    EXPECT_TRUE(m.SaveSettings());
    ASSERT_FALSE(ok.Asked().empty());
    EXPECT_EQ(ok.Asked().back().text,
              QStringLiteral("No desktop keyring answered: the password is kept until Tabrix closes."));
  }
  InstallKeyring(previous);
}

// Without a keyring a changed password lasts for the session: an older
// file's copy of the one it replaced goes at once, so that it cannot come
// back after a restart, and the user hears once a session that it is not
// kept.
TEST_F(ProjectPropsTest, WithoutAKeyringAChangedPasswordLeavesNoOlderCopyAndTheUserIsToldOnce) {
  // This puts a scrambled password into the site's file itself, where the saves below must not
  // leave it.
  ASSERT_TRUE(project_->WebSiteFile()->UpdatePassword(ScramblePassword(QStringLiteral("old"), QStringLiteral("ENC"))));
  DeadKeyring dead;
  IKeyring* previous = InstallKeyring(&dead);
  int told = 0;
  for (const char* typed : {"n3w", "newer"}) {
    TProjectPropsModel m = Dialog();
    m.Password = QString::fromLatin1(typed);
    ScopedMessageAnswer ok;
    EXPECT_TRUE(m.SaveSettings());
    // The comparison adds one for each matching message, so told counts over both dialogs and two
    // warnings would give 2.
    for (const auto& asked : ok.Asked()) told += asked.text == NoKeyringMessage();
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(TWebSiteProperties(project_->WebSiteFile()).GetServerDetails().Password, QStringLiteral("newer"));
  // Emptying the session's store acts as a restart. An empty password after it shows that neither
  // the old one nor those typed since were left in the file.
  SessionSecrets() = TMemoryKeyring();  // the next session
  TWebSiteFile reread(site_);
  EXPECT_EQ(TWebSiteProperties(&reread).GetServerDetails().Password, QString());
  InstallKeyring(previous);
}

TEST_F(ProjectPropsTest, TheFormSavesOnOKAndLeavesTheFileOnCancel) {
  {
    TfrmProject form(*project_);
    // The list of site names is replaced before loading, so the form does not ask for the real
    // one.
    form.Model().SiteNames = [] { return QStringList(); };
    form.LoadSettings();
    form.show();
    EXPECT_EQ(form.spinPort->maximum(), 65535);
    // The form follows the model's rule: the page asked for is closed to a site that is not
    // published, so the publishing page comes up and the controls for changing pages stay disabled
    // until the box is clicked.
    form.ShowPage(QStringLiteral("AutoReplace"));
    EXPECT_EQ(form.pageProjects->currentWidget()->objectName(), QStringLiteral("tabPublishing"));
    EXPECT_FALSE(form.chkRemoveCR->isEnabled());
    form.chkNoPublish->click();
    EXPECT_TRUE(form.chkRemoveCR->isEnabled());
    form.txtUser->setText(QStringLiteral("changed"));
    QTest::mouseClick(form.butCancel, Qt::LeftButton);
  }
  // The changed user name must have gone with the form. The file is opened afresh, so nothing held
  // in memory can hide a write.
  EXPECT_TRUE(TWebSiteFile(site_).User().isEmpty());
  TfrmProject form(*project_);
  form.Model().SiteNames = [] { return QStringList(); };
  form.LoadSettings();
  form.txtUser->setText(QStringLiteral("ann"));
  QTest::mouseClick(form.butOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(TWebSiteFile(site_).User(), QStringLiteral("ann"));
}

TEST_F(ProjectPropsTest, OKAsksTheOtherCopiesToReload) {
  // The host's hook takes the place of the dialog, and its result says whether it was left with
  // OK. It is true here only if no particular page was asked for.
  host_.properties = [](TTabrixProject&, const QString& page) { return page.isEmpty(); };
  SiteHost otherHost;
  TTabrixProject other(&otherHost, nullptr, QStringLiteral("B"));
  ASSERT_TRUE(other.OpenWebSite(site_));
  project_->ShowProperties();
  // The request is read through the other copy's own locks, so it has really reached that copy and
  // is not just noted in this one.
  EXPECT_TRUE(other.Locks()->PendingRequests().Reload);
  // Asked for a home page: the Directories page, and whether one exists now.
  host_.properties = [](TTabrixProject& p, const QString& page) {
    EXPECT_EQ(page, QStringLiteral("Directories"));
    // The hook does what the user would do on that page and sets a home page, so the question ends
    // with one in place.
    return p.WebSiteFile()->UpdateHomePage(p.GetHTMLDirectory() + QStringLiteral("/index.html"));
  };
  ScopedMessageAnswer yes(mrYes);
  EXPECT_TRUE(project_->AskForHomePage());
}

}  // namespace
