// A web site's desktop in the running main window: the documents a user had
// open when the site closed (one of them untitled, one with a bookmark set
// in the gutter, one moved) come back with their places and bookmarks when
// the site opens again, and folders expanded in a tree view are expanded
// again once the site's tree was rebuilt.
#include "WebSiteTestSupport.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "shell/ShellTestSupport.h"
#include "shell/uDocumentParts.h"
#include "website/uWebSiteParts.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeView>

using namespace tabrix;

namespace {

// Drives a real main window over a small site made on disk for the test. SetUp builds the site
// before it creates the window, installs the document and web-site parts, runs the deferred start
// and then fetches the project that the tests work through. One test closes the site with its menu
// command and opens it again, comparing bookmark, geometry and check-out; the other saves a tree
// view's expansion, rebuilds the tree and restores it. Qt events are processed after the steps
// that change windows, so the checks see the settled state.
class WebSiteDesktopWindowTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    site_ = test::MakeSite(dir_.path());
    base_ = dir_.path() + QStringLiteral("/site/");
    test::WriteFile(base_ + QStringLiteral("index.html"), "<html>\n<body>\n<p>one</p>\n<p>two</p>\n</body>\n</html>\n");
    SeedEarlierRun();
    // A blank document opened at start would upset the window counts of 3 and 2 in the first test.
    TabrixOptions().SetStartWithNewDoc(false);
    TabrixOptions().SetOpenMaxDoc(false);
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallWebSites(*main_);
    main_->resize(1000, 700);
    RunDeferredStartup(*main_);
    project_ = TabrixProject();
    ASSERT_TRUE(project_);
  }
  void TearDown() override {
    // The window is null when SetUp stopped before creating it. Documents are closed while the
    // window still exists, and the installed parts are taken away after it is gone.
    if (main_) {
      CloseAllDocuments();
      main_->FormClose();
      main_.reset();
    }
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }

  // Gives null for a null document as well as for one whose parent is no MDI frame, so the result
  // of a file-name lookup can be passed straight in.
  static QMdiSubWindow* Frame(TfrmDoc* doc) { return doc ? qobject_cast<QMdiSubWindow*>(doc->parentWidget()) : nullptr; }

  // A click in the bookmark column beside line, as the mouse gives it.
  static void ClickBookmarkColumn(THTMLEditView& view, int line) {
    // The x value is the middle of the second margin: with margins 40 and 16 wide it is 40 + 8 =
    // 48.
    const int x = view.marginWidth(0) + view.marginWidth(1) / 2;
    const long position = view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // This message takes its position as the second argument, hence the 0UL before it. Half a
    // line's height is added to hit the middle of the line rather than its top edge.
    const int y = int(view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) +
                  int(view.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line)) / 2;
    // The click goes to the viewport, since that is the widget which receives a scroll area's
    // mouse events.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QCoreApplication::processEvents();
  }

  QAction* Command(const char* name) const { return main_->findChild<QAction*>(QLatin1String(name)); }

  QString site_, base_;
  std::unique_ptr<TfrmMain> main_;
  // Borrowed from TabrixProject(); the fixture does not delete it.
  TTabrixProject* project_ = nullptr;
};

TEST_F(WebSiteDesktopWindowTest, DocumentsLeftOpenComeBackWithTheirPlacesAndBookmarks) {
  const QString index = base_ + QStringLiteral("index.html");
  const QString page = base_ + QStringLiteral("a/page.html");
  ASSERT_TRUE(project_->OpenWebSite(site_));
  project_->OpenSiteDocument(index);
  project_->OpenSiteDocument(page);
  ASSERT_TRUE(NewDocument()) << "an untitled window is part of the desktop too";
  ASSERT_EQ(MDI()->Count(), 3);

  TfrmDoc* indexDoc = MDI()->FindByFileName(index);
  ASSERT_TRUE(indexDoc);
  Frame(indexDoc)->showNormal();
  QCoreApplication::processEvents();
  ClickBookmarkColumn(*indexDoc->rtfDoc(), 2);
  ASSERT_EQ(indexDoc->rtfDoc()->BookmarkCount(), 1);
  // The place is kept as a position in the text, to be compared with the bookmark found after the
  // site is opened again.
  const int marked = indexDoc->rtfDoc()->BookmarkPosition(indexDoc->rtfDoc()->GetBookmarkName(0));

  QMdiSubWindow* pageFrame = Frame(MDI()->FindByFileName(page));
  ASSERT_TRUE(pageFrame);
  // The frame is brought to its normal state first, so that the rectangle set next is its normal
  // geometry.
  pageFrame->showNormal();
  const QRect placed(30, 40, 420, 260);
  pageFrame->setGeometry(placed);
  QCoreApplication::processEvents();

  QAction* close = Command("mnuFileCloseWebsite");
  ASSERT_TRUE(close);
  // Triggering a disabled action does nothing, so the command states are refreshed and checked
  // before the trigger.
  RefreshMainCommands();
  ASSERT_TRUE(close->isEnabled());
  close->trigger();
  QCoreApplication::processEvents();
  ASSERT_FALSE(project_->IsOpen());
  ASSERT_EQ(MDI()->Count(), 0);

  ASSERT_TRUE(project_->OpenWebSite(site_));
  QCoreApplication::processEvents();
  ASSERT_EQ(MDI()->Count(), 2) << "the untitled window is not brought back";
  // The earlier pointer belonged to a window that is now closed, so the document is looked up
  // afresh.
  indexDoc = MDI()->FindByFileName(index);
  ASSERT_TRUE(indexDoc);
  ASSERT_EQ(indexDoc->rtfDoc()->BookmarkCount(), 1);
  EXPECT_EQ(indexDoc->rtfDoc()->BookmarkPosition(indexDoc->rtfDoc()->GetBookmarkName(0)), marked);
  pageFrame = Frame(MDI()->FindByFileName(page));
  ASSERT_TRUE(pageFrame);
  EXPECT_EQ(pageFrame->geometry(), placed);
  EXPECT_EQ(project_->Locks()->GetFileCheckOwner(page), project_->PID()) << "restored documents are checked out";
}

TEST_F(WebSiteDesktopWindowTest, FoldersExpandedInTheTreeAreExpandedAgainAfterARebuild) {
  ASSERT_TRUE(project_->OpenWebSite(site_));
  QStandardItemModel* tree = project_->tvProjects();
  QTreeView view(main_.get());
  view.setModel(tree);
  // Expanding a folder fills it, as the WebSites panel's handler does.
  QObject::connect(&view, &QTreeView::expanded, &view,
                   [&](const QModelIndex& at) { project_->ExpandFolderNode(tree->itemFromIndex(at)); });
  view.resize(300, 400);
  view.show();
  view.setFocus();
  // Searches the whole tree for the first node with exactly this text and gives an invalid index
  // when there is none. Nodes are found by name each time because the rebuild replaces them.
  auto nodeNamed = [&](const QString& name) -> QModelIndex {
    const QModelIndexList found = tree->match(tree->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
  };
  auto expandByKey = [&](const QModelIndex& at) {
    view.setCurrentIndex(at);
    // The Right key expands a folded current node, which emits the view's expanded signal and so
    // runs the handler that fills the folder.
    QTest::keyClick(&view, Qt::Key_Right);
    QCoreApplication::processEvents();
  };
  const QModelIndex root = tree->index(0, 0);
  ASSERT_TRUE(root.isValid());
  expandByKey(root);
  const QModelIndex a = nodeNamed(QStringLiteral("a"));
  ASSERT_TRUE(a.isValid());
  expandByKey(a);
  ASSERT_TRUE(view.isExpanded(tree->index(0, 0)));
  ASSERT_TRUE(view.isExpanded(nodeNamed(QStringLiteral("a"))));
  ASSERT_TRUE(nodeNamed(QStringLiteral("deep")).isValid()) << "expanding filled the folder";
  // Folder b stays folded as the counter-check: a restore that simply expanded everything would
  // fail on it at the end.
  ASSERT_FALSE(view.isExpanded(nodeNamed(QStringLiteral("b"))));

  // The state must be saved before the rebuild, while the view can still tell which nodes are
  // expanded.
  project_->SaveTreeExpansion([&](QStandardItem* node) { return view.isExpanded(node->index()); });
  project_->ReopenWebSite();
  ASSERT_TRUE(project_->IsOpen());
  ASSERT_FALSE(view.isExpanded(tree->index(0, 0))) << "the rebuilt tree starts folded";

  // Expanding through the view emits the same signal as the key does, so restored folders are
  // filled again too.
  project_->RestoreTreeExpansion([&](QStandardItem* node) { view.expand(node->index()); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.isExpanded(tree->index(0, 0)));
  EXPECT_TRUE(view.isExpanded(nodeNamed(QStringLiteral("a"))));
  EXPECT_FALSE(view.isExpanded(nodeNamed(QStringLiteral("b"))));
}

}  // namespace
