// A web site's desktop across a close and an open, and the folder tree's
// expansion across a rebuilt tree.
#include "SiteHostSupport.h"
#include "common/uOptions.h"
#include "platform/Keyring.h"
#include "support/TestSupport.h"

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Sites are closed and reopened against a recording host, to see which saved windows come back and
// how. The host's windows list is what a close saves, and its restored list collects each window
// requested at opening, with a flag for maximised. Expanded folders are checked in the same way,
// but they are remembered as node numbers, since the tree's items do not survive a rebuild.
class ProjectDesktopTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    // The trailing slash lets tests append relative names directly.
    base_ = dir_.path() + QStringLiteral("/site/");
  }
  // The place and size are fixed, so a test that finds a width of 300 again knows it came through
  // the site's files.
  TDesktopEntry Window(const QString& document, int state, const QByteArray& bookmarks) {
    TDesktopEntry w;
    w.Document = document;
    w.WindowState = state;
    w.Left = 10;
    w.Top = 20;
    w.Width = 300;
    w.Height = 200;
    w.Bookmarks = bookmarks;
    return w;
  }

  QString base_;
  SiteHost host_;
};

TEST_F(ProjectDesktopTest, ReopeningRestoresTheSavedDocumentsWithTheirBookmarks) {
  TabrixOptions().SetOpenMaxDoc(false);
  // The length is given because the data begins with zero bytes, and a plain C string would end at
  // the first. Four bytes and the nine letters make 13.
  const QByteArray marks("\0\0\0\1bookmarks", 13);
  {
    TTabrixProject project(&host_, nullptr, QStringLiteral("A"));
    ASSERT_TRUE(project.OpenWebSite(site_));
    // The middle window has no document, so there is nothing to reopen for it: three windows are
    // saved and two come back.
    host_.windows = {Window(base_ + QStringLiteral("index.html"), 0, marks), Window(QString(), 0, {}),
                     Window(base_ + QStringLiteral("a/page.html"), 1, {})};
    ASSERT_TRUE(project.CloseWebSite());
  }
  // The first opening may have left entries here, and only those of the second are to be counted.
  host_.restored.clear();
  TTabrixProject project(&host_, nullptr, QStringLiteral("A"));
  ASSERT_TRUE(project.OpenWebSite(site_));
  ASSERT_EQ(host_.restored.size(), 2u);
  const TDesktopEntry& first = host_.restored[0].first;
  EXPECT_EQ(first.Document, base_ + QStringLiteral("index.html"));
  EXPECT_EQ(first.Bookmarks, marks);
  EXPECT_EQ(first.Width, 300);
  EXPECT_FALSE(host_.restored[0].second);
  EXPECT_EQ(host_.restored[1].first.Document, base_ + QStringLiteral("a/page.html"));
  EXPECT_EQ(host_.restored[1].first.WindowState, 1);
  // Restored documents are checked out by this copy.
  EXPECT_EQ(project.Locks()->GetFileCheckOwner(base_ + QStringLiteral("index.html")), QStringLiteral("A"));
}

TEST_F(ProjectDesktopTest, MaximisedByOptionAndLeftClosedWhileAnotherCopyEditsIt) {
  TabrixOptions().SetOpenMaxDoc(true);
  SiteHost other;
  TTabrixProject b(&other, nullptr, QStringLiteral("B"));
  ASSERT_TRUE(b.OpenWebSite(site_));
  b.OpenSiteDocument(base_ + QStringLiteral("a/page.html"));
  ASSERT_EQ(b.Locks()->GetFileCheckOwner(base_ + QStringLiteral("a/page.html")), QStringLiteral("B"));
  ASSERT_TRUE(TWebSiteFile(site_).SetDesktop({Window(base_ + QStringLiteral("index.html"), 0, {}),
                                              Window(base_ + QStringLiteral("a/page.html"), 1, {}),
                                              Window(base_ + QStringLiteral("deleted.html"), 0, {})}));

  TTabrixProject a(&host_, nullptr, QStringLiteral("A"));
  ASSERT_TRUE(a.OpenWebSite(site_));
  ASSERT_EQ(host_.restored.size(), 1u);
  EXPECT_EQ(host_.restored[0].first.Document, base_ + QStringLiteral("index.html"));
  EXPECT_TRUE(host_.restored[0].second) << "maximised whatever was stored";
}

TEST_F(ProjectDesktopTest, TreeExpansionSurvivesARebuiltTree) {
  TTabrixProject project(&host_, nullptr, QStringLiteral("A"));
  ASSERT_TRUE(project.OpenWebSite(site_));
  QStandardItem* root = project.ProjectNode();
  ASSERT_EQ(root->rowCount(), 2);  // a, b
  project.ExpandFolderNode(root->child(0));
  project.ExpandFolderNode(root->child(1));
  QSet<QString> expanded = {QStringLiteral("Site"), QStringLiteral("a"), QStringLiteral("b")};
  // Nodes are numbered from the top down through every loaded level, expanded or not. That is why
  // b gets 4 and not 2.
  project.SaveTreeExpansion([&](QStandardItem* node) { return expanded.contains(node->text()); });
  // root 0, a 1, deep 2 (its placeholder 3), b 4.
  EXPECT_EQ(project.ExpandedNodes(), (std::vector<int>{0, 1, 4}));

  // Reopening builds new items, so root must not be used after this; the node is fetched again.
  project.ReopenWebSite();
  ASSERT_NE(project.ProjectNode(), nullptr);
  QStringList seen;
  project.RestoreTreeExpansion([&](QStandardItem* node) {
    seen.append(node->text());
    // Expanding each node as it is reported loads its children, so the nodes after it are counted
    // as they were when saved. Otherwise b might no longer be number 4.
    project.ExpandFolderNode(node);
  });
  EXPECT_EQ(seen, (QStringList{QStringLiteral("Site"), QStringLiteral("a"), QStringLiteral("b")}));
}

}  // namespace
