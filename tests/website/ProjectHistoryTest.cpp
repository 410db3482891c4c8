// The history of web sites in the settings, and moving a web site's files.
#include "SiteHostSupport.h"
#include "common/uRegistry.h"
#include "platform/Keyring.h"
#include "shell/ItemPictures.h"
#include "shell/uPictures.h"
#include "support/TestSupport.h"
#include "website/uWebSiteMove.h"

using namespace tabrix;
using namespace tabrix::test;

namespace {

// The list of known web sites is driven through TTabrixProject, and a site's files are moved to
// another folder. WriteHistory and ReadHistory go straight to the settings, past the project, so a
// test can plant entries and see what was really stored. For the moves, a second project on its
// own host keeps a site in use, ScopedMessageAnswer answers the questions, and the files on disk
// show the outcome.
class ProjectHistoryTest : public SiteTest {
 protected:
  static void WriteHistory(const QStringList& paths) {
    TTabrixReg& reg = TabrixReg();
    ASSERT_TRUE(reg.OpenSection(QStringLiteral("Projects\\RecentFiles"), true));
    // The entries are named 0, 1, 2 and so on in list order. Those with higher numbers from an
    // earlier, longer list are not removed here.
    for (int i = 0; i < paths.size(); ++i) reg.WriteString(QString::number(i), paths[i]);
    reg.CloseKey();
  }
  static QStringList ReadHistory() {
    TTabrixReg& reg = TabrixReg();
    QStringList lines;
    // A missing section gives an empty list, so a test can tell that nothing was stored without a
    // special case.
    if (reg.OpenSection(QStringLiteral("Projects\\RecentFiles"), false)) reg.GetValueLines(lines);
    reg.CloseKey();
    return lines;
  }
  QString OtherSite(const QString& name) {
    const QString file = TempPath(name);
    // Storing a folder creates the file. It has to exist, because the history drops entries whose
    // file is gone.
    TWebSiteFile(file).SetDocuments(dir_.path() + QStringLiteral("/site"));
    return file;
  }
  // Rows are found by the full path kept with the item, since the text shows only the file name.
  // The list's order can change with each addition, so callers look the row up anew.
  static int RowOf(TTabrixProject& p, const QString& path) {
    for (int row = 0; row < p.lvWebSiteHistory()->rowCount(); ++row)
      if (p.lvWebSiteHistory()->item(row)->data(prFileName).toString() == path) return row;
    return -1;
  }

  SiteHost host_;
};

TEST_F(ProjectHistoryTest, MissingFilesAndRepeatsLeaveNoGaps) {
  const QString second = OtherSite(QStringLiteral("Second.tws"));
  // Entry 1 names a file that does not exist. Second.tws, planted as 2, must therefore be written
  // back as 1.
  WriteHistory({site_, TempPath(QStringLiteral("Deleted.tws")), second});
  TTabrixProject project(&host_, nullptr, QStringLiteral("A"));
  EXPECT_EQ(project.History(), (QStringList{site_, second}));
  // The path is already listed, so nothing is added, but the settings are written again without
  // the gap.
  project.AddToHistory(site_);
  EXPECT_EQ(ReadHistory(), (QStringList{QStringLiteral("0=") + site_, QStringLiteral("1=") + second}));
  // Paths compare exactly, as the file system does.
  const QString upper = TempPath(QStringLiteral("SITE.tws"));
  TWebSiteFile(upper).SetDocuments(dir_.path());
  project.AddToHistory(upper);
  EXPECT_EQ(project.History().size(), 3);
  EXPECT_EQ(project.lvWebSiteHistory()->item(0)->text(), QStringLiteral("SITE.tws"));

  // Opening from the history; the open web site itself is not opened again.
  EXPECT_TRUE(project.OpenFromHistory(RowOf(project, site_)));
  EXPECT_FALSE(project.OpenFromHistory(RowOf(project, site_)));

  ScopedMessageAnswer yes(mrYes);
  project.RemoveFromHistory(RowOf(project, second));
  EXPECT_EQ(yes.Asked().at(0).text, QStringLiteral("Are you sure you want to remove this WebSite from the history list?"));
  EXPECT_EQ(project.History(), (QStringList{site_, upper}));
}

TEST_F(ProjectHistoryTest, MovesAreRefusedWhileInUseAndAllOrNothing) {
  const QString target = TempPath(QStringLiteral("target"));
  QDir().mkpath(target);
  // This is the answer the host gives when the project asks for the folder to move to.
  host_.chosenDirectory = target;
  TTabrixProject project(&host_, nullptr, QStringLiteral("A"));
  project.AddToHistory(site_);
  const int row = RowOf(project, site_);

  // Another copy has it open.
  SiteHost otherHost;
  auto other = std::make_unique<TTabrixProject>(&otherHost, nullptr, QStringLiteral("B"));
  ASSERT_TRUE(other->OpenWebSite(site_));
  {
    // Each attempt has an answerer of its own, so the count of one question belongs to this move
    // alone.
    ScopedMessageAnswer ok;
    project.MoveWebSite(row);
    ASSERT_EQ(ok.Asked().size(), 1u);
    EXPECT_EQ(ok.Asked()[0].text,
              QStringLiteral("Sorry. This WebSite is currently in use by another user. It cannot be moved at this time."));
  }
  // The other copy must let go first, or the next refusal could still be for its sake and not
  // because this copy has the site open.
  ASSERT_TRUE(other->CloseWebSite());

  // This copy has it open.
  ASSERT_TRUE(project.OpenWebSite(site_));
  {
    ScopedMessageAnswer ok;
    project.MoveWebSite(row);
    ASSERT_EQ(ok.Asked().size(), 1u);
    EXPECT_EQ(ok.Asked()[0].text,
              QStringLiteral("Sorry. You need to close this WebSite before you can move it. It cannot be moved at this time."));
  }
  ASSERT_TRUE(project.CloseWebSite());

  // A web site of that name in the target: No leaves everything; one in use
  // there is never replaced.
  const QString there = target + QStringLiteral("/Site.tws");
  // The odd folder name serves as a mark: as long as it is read back, the file in the target has
  // not been replaced.
  TWebSiteFile(there).SetDocuments(QStringLiteral("/elsewhere"));
  {
    ScopedMessageAnswer no(mrNo);
    project.MoveWebSite(row);
    EXPECT_EQ(no.Asked().back().text,
              QStringLiteral("There is already a WebSite with this name in the directory you chose. Do you want to replace it?"));
  }
  EXPECT_TRUE(QFileInfo::exists(site_));
  EXPECT_EQ(TWebSiteFile(there).Documents(), QStringLiteral("/elsewhere"));
  {
    TTabrixProject user(&otherHost, nullptr, QStringLiteral("C"));
    // Project C needs a folder that exists to open this site, so the mark from above is
    // overwritten here.
    ASSERT_TRUE(TWebSiteFile(there).SetDocuments(dir_.path()));
    ASSERT_TRUE(user.OpenWebSite(there));
    // The answer is Yes, so only the use by C can be what stops the replacement.
    ScopedMessageAnswer yes(mrYes);
    project.MoveWebSite(row);
    EXPECT_TRUE(QFileInfo::exists(site_)) << "a web site in use is not replaced";
    ASSERT_TRUE(user.CloseWebSite());
  }

  // Yes: the three files move together, and the replaced site's side files go.
  WriteFile(WebSiteSideFiles(site_)[2], "marker");
  ScopedMessageAnswer yes(mrYes);
  project.MoveWebSite(row);
  EXPECT_FALSE(QFileInfo::exists(site_));
  EXPECT_FALSE(QFileInfo::exists(WebSiteSideFiles(site_)[1]));
  // The folder read back is now the moved site's own, which proves that its file took the place of
  // the one C had open.
  EXPECT_EQ(TWebSiteFile(there).Documents(), dir_.path() + QStringLiteral("/site"));
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Site.dsk")));
}

TEST_F(ProjectHistoryTest, ANewWebSiteIsOpenedAndRemembered) {
  const QString made = TempPath(QStringLiteral("New.tws"));
  // The wizard's part is to leave a real file and report its path. It runs twice in this test and
  // simply writes the same file again.
  host_.wizard = [&](TWebSiteWizardResult& result) {
    TWebSiteFile(made).SetDocuments(dir_.path() + QStringLiteral("/site"));
    result.WebSiteFile = made;
    return true;
  };
  TTabrixProject project(&host_, nullptr, QStringLiteral("A"));
  {
    ScopedMessageAnswer no(mrNo);
    project.NewWebSite();
    EXPECT_EQ(no.Asked().back().text, QStringLiteral("Would you like to open the new WebSite?"));
  }
  // Declining to open leaves the file made but no site open, so the second run starts from the
  // same state.
  EXPECT_FALSE(project.IsOpen());
  ScopedMessageAnswer yes(mrYes);
  project.NewWebSite();
  EXPECT_EQ(project.WebSiteFileName(), made);
  EXPECT_TRUE(project.History().contains(made));
}

TEST(WebSiteMove, AFailedCopyLeavesEveryFileWhereItWas) {
  QTemporaryDir dir;
  const QString site = dir.path() + QStringLiteral("/S.tws");
  WriteFile(site, "tws");
  WriteFile(dir.path() + QStringLiteral("/S.chk"), "chk");
  QString error;
  // The target folder does not exist, so the copy cannot succeed. Both files must still be in
  // place, which means that no original may be removed before the copying has worked.
  EXPECT_FALSE(MoveWebSiteFiles(site, dir.path() + QStringLiteral("/missing/folder"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(site));
  EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/S.chk")));
}

// Each entry of the list shows its file's icon, also where the desktop has
// no icon theme.
TEST_F(ProjectHistoryTest, EachEntryShowsItsFilesIcon) {
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  WriteHistory({site_, OtherSite(QStringLiteral("Second site.tws"))});
  TTabrixProject project(&host_, nullptr, QStringLiteral("A"));
  ASSERT_EQ(project.lvWebSiteHistory()->rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    const QStandardItem* item = project.lvWebSiteHistory()->item(row);
    // An empty text means that no fault was found; otherwise it goes into the failure message
    // beside the entry's name.
    const QString fault = IconFault(item->icon());
    EXPECT_TRUE(fault.isEmpty()) << item->text().toStdString() << ": " << fault.toStdString();
  }
  AlsoWithoutIconTheme();
}

}  // namespace
