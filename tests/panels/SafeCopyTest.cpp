// The panels' copies in the running main window never lose what they copy:
// files dropped onto the folder they are in (both panels showing it, or one
// through a link) are left without a question; a site folder dropped on its
// own parent keeps every file; a folder pasted over a folder merges into it
// after the folder's question, under the progress window, whose Cancel ends
// the paste, also over a file whose name is as long as the system allows.
#include "common/uTreeDrag.h"
#include "ftp/uFtpProgress.h"
#include "ftp/uInternetFiles.h"
#include "panels/fLocalFilesPanel.h"
#include "panels/fWebSitesPanel.h"
#include "panels/uFilePanelsInstall.h"
#include "platform/FileOps.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "platform/ReplaceQuestion.h"
#include "shell/ShellTestSupport.h"
#include "shell/uDocumentParts.h"
#include "shell/uResourceManager.h"
#include "support/MessageAnswers.h"
#include "website/WebSiteTestSupport.h"
#include "website/uProject.h"
#include "website/uWebSiteParts.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include <QTreeView>

using namespace tabrix;

namespace {

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records the progress window's file lines; Cancel is the test's, or the
// window's own at the first file line when cancelAtFirst is set.
class TProgress final : public IFtpProgress {
 public:
  TProgress(QStringList& statuses, std::function<void()>& cancel, bool cancelAtFirst)
      : statuses_(statuses), cancel_(cancel), cancelAtFirst_(cancelAtFirst) {}
  void Show(std::function<void()> cancel) override { cancel_ = std::move(cancel); }
  void SetCaption(const QString&) override {}
  void StartFile(const QString&, qint64, bool) override {}
  void ShowProgress(qint64, qint64) override {}
  void EndFile() override {}
  void ShowFileStatus(const QString& text) override {
    statuses_ << text;
    if (cancelAtFirst_ && cancel_) cancel_();
  }
  void Close() override {}

 private:
  QStringList& statuses_;
  std::function<void()>& cancel_;
  bool cancelAtFirst_;
};

class SafeCopyTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    site_ = test::MakeSite(dir_.path());
    base_ = dir_.path() + QStringLiteral("/site");
    test::WriteFile(base_ + QStringLiteral("/index.html"), "<p>mine</p>");
    test::WriteFile(base_ + QStringLiteral("/a/page.html"), "<p>page</p>");
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallWebSites(*main_);
    InstallWebSitesPanel(*main_);
    InstallFilePanels(*main_);
    main_->resize(1000, 700);
    RunDeferredStartup(*main_);
    // After the web-site parts, which install the real window.
    InstallFtpProgressFactory([this](QWidget*) {
      return std::unique_ptr<IFtpProgress>(new TProgress(statuses_, cancel_, cancelAtFirst_));
    });
  }
  void TearDown() override {
    if (main_) {
      main_->FormClose();
      main_.reset();
    }
    InstallMainWindowParts(nullptr);
    InstallFtpProgressFactory({});
    MainWindowTest::TearDown();
  }
  TWebSitesPanel& OpenSite() {
    if (!TWebSitesPanel::Instance()) main_->Resources->ViewPanelClick(TResourcePanel::Projects);
    TWebSitesPanel& panel = *TWebSitesPanel::Instance();
    EXPECT_TRUE(panel.Project()->OpenWebSite(site_));
    panel.tvProjects->setCurrentIndex(panel.tvProjects->model()->index(0, 0));
    QTest::qWait(50);
    return panel;
  }
  TLocalFilesPanel& LocalFiles(const QString& folder) {
    if (!TLocalFilesPanel::Instance()) main_->Resources->ViewPanelClick(TResourcePanel::Files);
    TLocalFilesPanel& panel = *TLocalFilesPanel::Instance();
    panel.ptTree->NavigateTo(folder);
    EXPECT_TRUE(test::WaitFor([&] { return IsSameFile(panel.ptList->Folder(), folder); }, 5000));
    return panel;
  }

  QString site_, base_;
  std::unique_ptr<TfrmMain> main_;
  QStringList statuses_;
  std::function<void()> cancel_;
  bool cancelAtFirst_ = false;
};

TEST_F(SafeCopyTest, FilesDroppedOntoTheFolderTheyAreInAreLeftWithoutAQuestion) {
  TWebSitesPanel& sites = OpenSite();
  ASSERT_TRUE(IsSameFile(sites.Project()->CurrentDir(), base_));
  const QString link = dir_.path() + QStringLiteral("/sitelink");
  ASSERT_TRUE(QFile::link(base_, link));
  for (const QString& shown : {base_, link}) {
    SCOPED_TRACE(shown.toStdString());
    TLocalFilesPanel& files = LocalFiles(shown);
    test::ScopedMessageAnswers answers({mrYes, mrYes, mrYes});
    // The Local Files list's files dropped on the WebSites list.
    TLocalFileDrag local(shown + QStringLiteral("/index.html\n") + shown + QStringLiteral("/notes.txt"));
    EXPECT_TRUE(sites.Drop(&local, nullptr, false));
    // The WebSites list's files dropped on the Local Files list.
    TWebSiteFileDrag fromSite(base_ + QStringLiteral("/index.html\n") + base_ + QStringLiteral("/notes.txt"));
    EXPECT_TRUE(files.Drop(&fromSite, false, {}));
    EXPECT_EQ(answers.asked, QStringList());
    EXPECT_EQ(ReadFile(base_ + QStringLiteral("/index.html")), "<p>mine</p>");
    EXPECT_EQ(ReadFile(base_ + QStringLiteral("/notes.txt")), "x");
  }
}

// A fetch dropped on a site folder that fails on the way (here at the
// replace question) still closes the progress window and gives the main
// window back.
TEST_F(SafeCopyTest, AFailedFetchIntoASiteFolderClosesTheProgressWindow) {
  TWebSitesPanel& sites = OpenSite();
  main_->Resources->ViewPanelClick(TResourcePanel::Internet);
  TInternetFiles* remote = InternetFiles();
  ASSERT_NE(remote, nullptr);
  const MessageDlgHook previous =
      SetMessageDlgHook([](const MessageDlgRequest&) -> int { throw std::runtime_error("failed"); });
  EXPECT_THROW(sites.DownloadToWebSiteFolder({QStringLiteral("index.html")}, base_), std::runtime_error);
  SetMessageDlgHook(previous);
  EXPECT_EQ(remote->Progress(), nullptr);
  EXPECT_TRUE(main_->isEnabled());
  EXPECT_EQ(ReadFile(base_ + QStringLiteral("/index.html")), "<p>mine</p>");
}

TEST_F(SafeCopyTest, ASiteFolderDroppedOnItsOwnParentKeepsEveryFile) {
  TWebSitesPanel& sites = OpenSite();
  QStandardItem* root = sites.Project()->ProjectNode();
  ASSERT_NE(root, nullptr);
  TFileTreeDrag folder(base_ + QStringLiteral("/a"));
  test::ScopedMessageAnswers answers({mrYes, mrYes, mrYes});
  EXPECT_TRUE(sites.Drop(&folder, root, true));
  EXPECT_EQ(answers.asked, QStringList()) << "a folder onto itself is no replacement to ask about";
  EXPECT_EQ(ReadFile(base_ + QStringLiteral("/a/page.html")), "<p>page</p>");
  EXPECT_TRUE(QFileInfo(base_ + QStringLiteral("/a/deep")).isDir());
}

TEST_F(SafeCopyTest, AFolderPastedOverAFolderMergesUnderTheProgressWindowAndItsCancelEndsThePaste) {
  const QString src = dir_.path() + QStringLiteral("/paste/src/sub");
  const QString dst = dir_.path() + QStringLiteral("/paste/dst");
  test::WriteFile(src + QStringLiteral("/a.htm"), "new a");
  test::WriteFile(src + QStringLiteral("/b.htm"), "new b");
  test::WriteFile(src + QStringLiteral("/c.htm"), "new c");
  test::WriteFile(dst + QStringLiteral("/sub/a.htm"), "old a");
  test::WriteFile(dst + QStringLiteral("/sub/only-here.htm"), "kept");
  // A name as long as the system allows is replaced as any other.
  const QString longest = QString(251, u'l') + QStringLiteral(".htm");
  test::WriteFile(src + u'/' + longest, "new long");
  test::WriteFile(dst + QStringLiteral("/sub/") + longest, "old long");
  TLocalFilesPanel& files = LocalFiles(dst);
  QApplication::clipboard()->setMimeData(TShellListRules::FileMime({src}, false));
  {
    test::ScopedMessageAnswers answers({mrYes});
    files.ptList->DoVerb(QStringLiteral("paste"));
    EXPECT_EQ(answers.asked, QStringList{TReplaceQuestion::FolderText(QStringLiteral("sub"))});
  }
  EXPECT_TRUE(TReplaceQuestion::FolderText(QStringLiteral("sub")).contains(QStringLiteral("a folder called")));
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/sub/a.htm")), "new a");
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/sub/c.htm")), "new c");
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/sub/only-here.htm")), "kept") << "a merge deletes nothing";
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/sub/") + longest), "new long");
  EXPECT_EQ(QDir(dst + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".l")), QStringList())
      << "nothing of the copy's own left beside it";
  EXPECT_EQ(statuses_, (QStringList{QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("c.htm"), longest}));

  // Cancel in the progress window after the first file: the rest stays.
  statuses_.clear();
  const QString fresh = dir_.path() + QStringLiteral("/paste/fresh");
  QDir().mkpath(fresh);
  TLocalFilesPanel& again = LocalFiles(fresh);
  QApplication::clipboard()->setMimeData(TShellListRules::FileMime({src}, false));
  cancelAtFirst_ = true;
  test::ScopedMessageAnswers none({});
  again.ptList->DoVerb(QStringLiteral("paste"));
  EXPECT_EQ(QDir(fresh + QStringLiteral("/sub")).entryList(QDir::Files), QStringList{QStringLiteral("a.htm")});
  EXPECT_EQ(ReadFile(src + QStringLiteral("/b.htm")), "new b");
}

}  // namespace
