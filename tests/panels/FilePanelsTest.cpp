// The file panels in the running main window: Local Files restores its
// folder and view and opens a file on a double-click; Kitbagz names the
// view it shows, keeps a shortcut on No, removes it on Yes, and shows a new
// tool without a refresh; Bookmarks converts only without its marker, keeps
// the up buttons at the base and inserts nothing without a document; and
// against a real FTP server on loopback, the Internet Files panel refuses a
// site it cannot open, uploads and downloads selections under the replace
// question's answers (checked on both sides), plays its end sound only when
// the user did not cancel, stops at the progress window's Cancel, refuses
// drops while not connected, never writes a hostile listed name outside
// the target folder, and shows every downloaded file in the Local Files list
// once a walk that left the list unwatched has ended.
#include "common/uRegistry.h"
#include "common/uScrambler.h"
#include "common/uSoundEvents.h"
#include "common/uTreeDrag.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "ftp/PyFtpd.h"
#include "ftp/uFtpProgress.h"
#include "ftp/uInternetFiles.h"
#include "panels/fBookmarksPanel.h"
#include "panels/fInternetFilesPanel.h"
#include "panels/fKitbagzPanel.h"
#include "panels/fLocalFilesPanel.h"
#include "panels/uFilePanelsInstall.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "platform/Registry.h"
#include "shell/ItemPictures.h"
#include "shell/ShellTestSupport.h"
#include "shell/fScoutIntro.h"
#include "shell/uDocumentParts.h"
#include "shell/uImageLists.h"
#include "shell/uPictures.h"
#include "shell/uResourceManager.h"
#include "support/MessageAnswers.h"
#include "support/ScopedTrash.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tabrix;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes = "x") {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records the progress window's use; its Cancel is the user's.
class TProgress final : public IFtpProgress {
 public:
  explicit TProgress(std::function<void()>& cancel) : cancel_(cancel) {}
  void Show(std::function<void()> cancel) override { cancel_ = std::move(cancel); }
  void SetCaption(const QString&) override {}
  void StartFile(const QString&, qint64, bool) override {}
  void ShowProgress(qint64, qint64) override {}
  void EndFile() override {}
  void Close() override {}

 private:
  std::function<void()>& cancel_;
};

class FilePanelsTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const QString& folder : {KitbagzFolder(), FavoritesFolder(), BookmarkCacheFolder(), InternetSitesFolder()})
      QDir(folder).removeRecursively();
    previousKeyring_ = InstallKeyring(&keyring_);
    InstallFtpProgressFactory([this](QWidget*) { return std::unique_ptr<IFtpProgress>(new TProgress(cancel_)); });
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
  }
  void Start() {
    // A restart drops the parts that served the window before it.
    InstallMainWindowParts(nullptr);
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallFilePanels(*main_);
    main_->resize(1000, 700);
    RunDeferredStartup(*main_);
  }
  void TearDown() override {
    if (main_) {
      main_->FormClose();
      main_.reset();
    }
    InstallMainWindowParts(nullptr);
    InstallFtpProgressFactory({});
    InstallKeyring(previousKeyring_);
    QDir(InternetSitesFolder()).removeRecursively();
    MainWindowTest::TearDown();
  }
  template <typename Panel>
  Panel& Build(TResourcePanel which) {
    if (!Panel::Instance()) main_->Resources->ViewPanelClick(which);
    EXPECT_TRUE(Panel::Instance());
    QTest::qWait(50);
    return *Panel::Instance();
  }
  static QStringList Names(TPTShellList* list) {
    QStringList names;
    for (const QString& p : list->ItemPaths()) names << QFileInfo(p).fileName();
    names.sort();
    return names;
  }

  std::unique_ptr<TfrmMain> main_;
  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
  std::function<void()> cancel_;
};

// ---------------------------------------------------------------- Local Files

TEST_F(FilePanelsTest, LocalFilesWithoutTheKeyShowsFilterOneAndLargeIcons) {
  Start();
  TLocalFilesPanel& panel = Build<TLocalFilesPanel>(TResourcePanel::Files);
  EXPECT_EQ(panel.cmbFilter->currentIndex(), 1);
  EXPECT_EQ(panel.ptList->ViewStyle(), 0);
  EXPECT_EQ(panel.butFile->toolTip(), "Large Icons");
  EXPECT_EQ(panel.ptTree->SelectedFolder(), QDir::homePath()) << "the tree starts at the home folder";
  EXPECT_FALSE(panel.popFileList->findChild<QAction*>("mnuPSP") &&
               panel.popFileList->findChild<QAction*>("mnuPSP")->isVisible());
}

TEST_F(FilePanelsTest, LocalFilesRestoresFolderAndViewAndOpensAFileOnADoubleClick) {
  QTemporaryDir files;
  WriteFile(files.path() + "/page.html", "<p>hi</p>");
  WriteFile(files.path() + "/pic.gif");
  QDir().mkpath(files.path() + "/sub");
  WriteLocalFilesLayout({true, files.path(), 100, 4, 3});
  Start();
  TLocalFilesPanel& panel = Build<TLocalFilesPanel>(TResourcePanel::Files);
  EXPECT_EQ(panel.ptTree->SelectedFolder(), files.path());
  EXPECT_EQ(panel.ptList->ViewStyle(), 3);
  EXPECT_EQ(panel.butFile->toolTip(), "Details") << "the button names the view after a restore";
  ASSERT_TRUE(test::WaitFor([&] { return Names(panel.ptList).size() == 2; }, 3000)) << Names(panel.ptList).join(',').toStdString();
  EXPECT_EQ(Names(panel.ptList), (QStringList{"page.html", "pic.gif"})) << "the tree's list hides folders";

  // The view button steps the style and stores it at once.
  panel.butFile->click();
  EXPECT_EQ(panel.ptList->ViewStyle(), 0);
  EXPECT_EQ(ReadLocalFilesLayout().ListState, 0);
  panel.SetViewStyle(3);

  // A stored folder that is gone is ignored.
  WriteLocalFilesLayout({true, files.path() + "/gone", 100, 4, 3});
  panel.RestoreLocalFilesState();
  EXPECT_EQ(panel.ptTree->SelectedFolder(), files.path());

  // No document is open: the GIF is not opened, the page is.
  main_->activateWindow();
  panel.ptList->SelectPaths({files.path() + "/pic.gif"});
  panel.OpenSelectedLocalFile();
  EXPECT_EQ(MainWindowParts().DocumentCount(), 0);
  QTest::qWait(50);
  // The view's double-click on the page (the signal a double-click in the
  // view gives) opens it.
  QAbstractItemView* view = panel.ptList->View();
  const QStringList paths = panel.ptList->ItemPaths();
  const int row = int(paths.indexOf(files.path() + "/page.html"));
  ASSERT_GE(row, 0);
  const QModelIndex page = view->model()->index(row, 0, view->rootIndex());
  view->setCurrentIndex(page);
  emit view->doubleClicked(page);
  ASSERT_TRUE(test::WaitFor([] { return MainWindowParts().DocumentCount() == 1; }, 3000));

  // With a document open the file pop-up offers the image's insertion.
  panel.ptList->SelectPaths({files.path() + "/pic.gif"});
  panel.UpdateFileListPopup();
  EXPECT_EQ(panel.popFileList->findChild<QAction*>("mnuListLink")->text(), "Insert Image");
  EXPECT_TRUE(panel.popFileList->findChild<QAction*>("mnuPreviewImage")->isVisible());
  panel.ptList->ClearSelection();
  panel.UpdateFileListPopup();
  EXPECT_FALSE(panel.popFileList->findChild<QAction*>("mnuListCut")->isVisible());
  EXPECT_TRUE(panel.popFileList->findChild<QAction*>("mnuListPaste")->isVisible());

  // At close the panel writes its rows.
  main_->FormClose();
  main_.reset();
  const TLocalFilesLayout saved = ReadLocalFilesLayout();
  EXPECT_EQ(saved.Folder, files.path());
  EXPECT_EQ(saved.ListState, 3);
}

TEST_F(FilePanelsTest, LocalFilesStoresOnlyTheFiltersTheUserPicksOnceStarted) {
  InstallMainWindowParts(nullptr);
  main_ = Create();
  InstallDocumentWindows(*main_);
  InstallFilePanels(*main_);
  if (!TLocalFilesPanel::Instance()) main_->Resources->BuildPanel(TResourcePanel::Files);
  TLocalFilesPanel* panel = TLocalFilesPanel::Instance();
  ASSERT_TRUE(panel);
  ASSERT_FALSE(main_->StartupComplete);
  // The settings' filter list changing during start-up re-applies the filter
  // and stores nothing.
  TabrixOptions().SetFilters({"All Files=*.*", "Web Pages=*.htm;*.html", "Images=*.gif;*.jpg"});
  ASSERT_EQ(panel->cmbFilter->count(), 3);
  EXPECT_FALSE(ReadLocalFilesLayout().KeyFound);
  main_->resize(1000, 700);
  RunDeferredStartup(*main_);
  EXPECT_FALSE(ReadLocalFilesLayout().KeyFound) << "the start-up's restore and refresh store nothing";

  // A pick of the user's is stored at once; so is the filter kept when the list changes.
  panel->cmbFilter->setCurrentIndex(2);
  emit panel->cmbFilter->activated(2);
  EXPECT_EQ(ReadLocalFilesLayout().Filter, 2);
  TabrixOptions().SetFilters({"Images=*.gif;*.jpg", "All Files=*.*"});
  EXPECT_EQ(panel->cmbFilter->currentIndex(), 0);
  EXPECT_EQ(ReadLocalFilesLayout().Filter, 0);

  // A refresh after a re-dock applies the stored filter without writing it back.
  {
    TTabrixReg reg;
    ASSERT_TRUE(reg.OpenSection(QStringLiteral("Config\\Resource"), false));
    ASSERT_TRUE(reg.DeleteKey(QStringLiteral("Files")));
  }
  panel->RefreshLocalFilesPanel();
  EXPECT_EQ(panel->cmbFilter->currentIndex(), 1);
  EXPECT_FALSE(ReadLocalFilesLayout().KeyFound);
}

// ---------------------------------------------------------------- Kitbagz

TEST_F(FilePanelsTest, KitbagzNamesItsViewRemovesOnYesOnlyAndShowsANewTool) {
  const QString picture = dir_.path() + "/editor.png";
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(picture));
  WriteFile(KitbagzFolder() + "/Editor.desktop",
            "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\nIcon=" + picture.toUtf8() + "\n");
  WriteFile(KitbagzFolder() + "/notes.txt");
  Start();
  TKitbagzPanel& panel = Build<TKitbagzPanel>(TResourcePanel::Kitbags);
  EXPECT_EQ(panel.ptKitbags->ViewStyle(), 0) << "no key: large icons";
  ASSERT_TRUE(test::WaitFor([&] { return Names(panel.ptKitbags) == QStringList{"Editor.desktop"}; }, 3000));

  // A tool shows by its name without ".desktop", with the picture its entry names.
  bool shown = false;
  for (QAbstractItemView* view : panel.ptKitbags->findChildren<QAbstractItemView*>()) {
    QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
      const QModelIndex item = model->index(row, 0, view->rootIndex());
      if (item.data(Qt::DisplayRole).toString() != QLatin1String("Editor")) continue;
      const QIcon icon = item.data(Qt::DecorationRole).value<QIcon>();
      ASSERT_FALSE(icon.isNull());
      EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
      shown = true;
    }
  }
  EXPECT_TRUE(shown) << "no item reads \"Editor\"";

  panel.spdKitbagzView->click();
  EXPECT_EQ(panel.ptKitbags->ViewStyle(), 2);
  EXPECT_EQ(panel.spdKitbagzView->toolTip(), "List");
  panel.spdKitbagzView->click();
  EXPECT_EQ(panel.spdKitbagzView->toolTip(), "Large Icons");

  // A tool written into the folder shows without a refresh.
  WriteFile(KitbagzFolder() + "/Viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true\n");
  EXPECT_TRUE(test::WaitFor([&] { return Names(panel.ptKitbags).size() == 2; }, 5000))
      << Names(panel.ptKitbags).join(',').toStdString();

  panel.ptKitbags->SelectPaths({KitbagzFolder() + "/Editor.desktop"});
  {
    test::ScopedMessageAnswers no({mrNo});
    panel.popKitbagzRemoveClick();
    EXPECT_EQ(no.asked, QStringList{"Are you sure you want to remove this shortcut?"});
  }
  EXPECT_TRUE(QFileInfo::exists(KitbagzFolder() + "/Editor.desktop"));
  {
    const test::ScopedTrash trash(dir_.path());
    test::ScopedMessageAnswers yes({mrYes});
    panel.popKitbagzRemoveClick();
    EXPECT_EQ(trash.Trashed(), QStringList{"Editor.desktop"});
  }
  EXPECT_FALSE(QFileInfo::exists(KitbagzFolder() + "/Editor.desktop"));

  // The stored style comes back with its glyph and hint.
  panel.SetViewStyle(2);
  main_->FormClose();
  main_.reset();
  EXPECT_EQ(ReadKitbagzListState(), 2);
  Start();
  TKitbagzPanel& again = Build<TKitbagzPanel>(TResourcePanel::Kitbags);
  EXPECT_EQ(again.ptKitbags->ViewStyle(), 2);
  EXPECT_EQ(again.spdKitbagzView->toolTip(), "List");
}

// ---------------------------------------------------------------- Bookmarks

TEST_F(FilePanelsTest, BookmarksConvertOnlyWithoutTheMarkerAndStayAtTheirBase) {
  // The marker present: the cache is left as it is.
  WriteFile(BookmarkCacheFolder() + "/Files.id");
  WriteFile(BookmarkCacheFolder() + "/Kept.lnk", "Kept\r\nhttp://kept.example/\r\n");
  WriteFile(BookmarkCacheFolder() + "/Folder/Inner.lnk", "Inner\r\nhttp://inner.example/\r\n");
  WriteFile(FavoritesFolder() + "/NoUrl.url", "[InternetShortcut]\nOther=1\n");
  Start();
  TBookmarksPanel& panel = Build<TBookmarksPanel>(TResourcePanel::Faves);
  EXPECT_TRUE(QFileInfo::exists(BookmarkCacheFolder() + "/Kept.lnk"));
  EXPECT_FALSE(panel.spdNSUpOne->isEnabled()) << "at the base";
  panel.ptlstNSFaves->SetFolder(BookmarkCacheFolder() + "/Folder");
  panel.UpdateUpButtons();
  EXPECT_TRUE(panel.spdNSUpOne->isEnabled());
  panel.spdNSUpOneClick();
  EXPECT_FALSE(panel.spdNSUpOne->isEnabled());
  panel.spdNSUpOneClick();
  EXPECT_EQ(QDir(panel.ptlstNSFaves->Folder()).absolutePath(), QDir(BookmarkCacheFolder()).absolutePath())
      << "never above the base";

  // Insertion without a document does nothing.
  ASSERT_TRUE(test::WaitFor([&] { return !panel.ptlstNSFaves->ItemPaths().isEmpty(); }, 3000));
  panel.ptlstNSFaves->SelectPaths({BookmarkCacheFolder() + "/Kept.lnk"});
  panel.spdInsertBookmarkClick();
  EXPECT_EQ(MainWindowParts().DocumentCount(), 0);

  // With a document, a favourite without an address inserts nothing; a
  // bookmark inserts its link.
  MainWindowParts().NewDocument();
  ASSERT_EQ(MainWindowParts().DocumentCount(), 1);
  TfrmDoc* doc = MDI()->ActiveDocument();
  const QString before = doc->Text();
  panel.cmbBookmarks->setCurrentIndex(1);
  ASSERT_TRUE(test::WaitFor([&] { return !panel.ptlstIEFaves->ItemPaths().isEmpty(); }, 3000));
  panel.ptlstIEFaves->SelectPaths({FavoritesFolder() + "/NoUrl.url"});
  panel.spdInsertBookmarkClick();
  EXPECT_EQ(doc->Text(), before);
  panel.cmbBookmarks->setCurrentIndex(0);
  panel.ptlstNSFaves->SelectPaths({BookmarkCacheFolder() + "/Kept.lnk"});
  panel.spdInsertBookmarkClick();
  EXPECT_TRUE(doc->Text().contains("http://kept.example/")) << doc->Text().toStdString();
  EXPECT_TRUE(doc->Text().contains(">Kept<")) << doc->Text().toStdString();
}

TEST_F(FilePanelsTest, BookmarksWithoutTheMarkerConvertAgain) {
  WriteFile(BookmarkCacheFolder() + "/Stale.lnk", "Stale\r\nhttp://stale.example/\r\n");
  Start();
  Build<TBookmarksPanel>(TResourcePanel::Faves);
  EXPECT_FALSE(QFileInfo::exists(BookmarkCacheFolder() + "/Stale.lnk")) << "the cache is cleared before converting";
  EXPECT_TRUE(QFileInfo::exists(BookmarkCacheFolder() + "/Files.id")) << "the conversion leaves its marker";
}

// ---------------------------------------------------------------- Internet Files

// Records the sounds the program plays instead of playing them.
class TRecordingPlayer final : public ISoundPlayer {
 public:
  TRecordingPlayer() { InstallSoundPlayer(this); }
  ~TRecordingPlayer() override { InstallSoundPlayer(nullptr); }
  void Play(const QString& fileName, bool) override { played << QFileInfo(fileName).baseName(); }
  /// What played since the last call.
  QStringList Take() { return std::exchange(played, {}); }
  QStringList played;
};

class InternetFilesPanelTest : public FilePanelsTest {
 protected:
  void SetUp() override {
    FilePanelsTest::SetUp();
    ASSERT_TRUE(served_.isValid() && local_.isValid());
    ASSERT_TRUE(server_.Start(served_.path(), QStringLiteral("web"), QStringLiteral("pw"))) << server_.Error().toStdString();
    // Only the walks' end sounds are set: a played file names its event.
    TabrixOptions().SetSoundFX(true);
    for (const QString& event : {QString(seTabrixDownloaded), QString(seTabrixUploaded)}) {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(QString(rkAppEventsTabrix) + "\\" + event + "\\" + rkSoundCurrent, true));
      reg.WriteString(QString(), "/sounds/" + event + ".wav");
    }
  }
  void WriteSite(const QString& name, quint16 port) {
    QDir().mkpath(InternetSitesFolder());
    TIniFile ini(InternetSitesFolder() + "/" + name + ".tis");
    ini.SetAutoSave(false);
    const QString section = QStringLiteral("Internet Site");
    ini.WriteString(section, "Server", "127.0.0.1");
    ini.WriteString(section, "Port", QString::number(port));
    ini.WriteString(section, "Login", "web");
    ini.WriteString(section, "Password", ScramblePassword("pw", "ENC"));
    ini.WriteString(section, "Directory", "");
    ini.WriteString(section, "TimeOut", "5");
    ini.UpdateFile();
  }
  QStandardItem* Site(TInternetFilesPanel& panel, const QString& name) {
    return panel.Model()->FindSiteNode(name);
  }
  // Expands the site node as a click on its button does.
  bool Connect(TInternetFilesPanel& panel, const QString& name) {
    QStandardItem* site = Site(panel, name);
    if (!site) return false;
    panel.tvInternet->setCurrentIndex(panel.IndexOf(site));
    panel.tvInternet->expand(panel.IndexOf(site));
    QTest::qWait(20);
    return panel.Model()->Connected();
  }
  void ShowRemoteFolder(TInternetFilesPanel& panel) {
    QStandardItem* site = panel.Model()->GetOpenNode();
    ASSERT_TRUE(site && site->rowCount() > 0);
    panel.tvInternet->setCurrentIndex(panel.IndexOf(site->child(0)));
    panel.tvInternetClick();
  }
  QStringList RemoteNames(TInternetFilesPanel& panel) {
    QStringList names;
    for (int row = 0; row < panel.Model()->List().rowCount(); ++row) names << panel.Model()->List().Text(row, 0);
    names.sort();
    return names;
  }
  void SelectRemote(TInternetFilesPanel& panel, const QStringList& names) {
    panel.lvInternetFiles->clearSelection();
    for (int row = 0; row < panel.Model()->List().rowCount(); ++row)
      if (names.contains(panel.Model()->List().Text(row, 0)))
        panel.lvInternetFiles->selectionModel()->select(panel.Model()->List().index(row, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  QTemporaryDir served_, local_;
  test::TPyFtpd server_;
  TRecordingPlayer sounds_;
};

TEST_F(FilePanelsTest, InternetFilesWithoutStoredSplitsGivesTreeListAndLogAThirdEach) {
  for (const bool placementStored : {false, true}) {
    SCOPED_TRACE(placementStored ? "the panel's placement stored" : "nothing stored");
    TRegistry().DeleteKey("Software\\Brindle\\Tabrix5\\Config\\Resource\\Internet");
    if (placementStored) {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("\\Software\\Brindle\\Tabrix5\\Config\\Resource\\Internet\\tpnlInternet", true));
      reg.WriteString("Visible", "1");
    }
    Start();
    TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
    QTest::qWait(50);
    const int height = panel.splitFTPLog->height();
    ASSERT_GT(height, 300) << "the panel has its room in the dock";
    for (QWidget* view : {static_cast<QWidget*>(panel.tvInternet), static_cast<QWidget*>(panel.lvInternetFiles),
                          static_cast<QWidget*>(panel.memFTPLog)})
      EXPECT_NEAR(view->height(), height / 3, 12) << view->objectName().toStdString();
    main_->FormClose();
    main_.reset();
  }
}

// The Internet Files panel behind another tab of its side (HTML Tags in
// front) at every start and end: the splits stored for it stay as they
// were, and its tree, list and log get them once its tab is chosen.
TEST_F(FilePanelsTest, InternetFilesBehindAnotherTabKeepsItsSplitsAcrossRestarts) {
  TabrixOptions().SetRightResourceTabVisible(true);
  WritePanelPlacement(TResourcePanel::Internet, false, true);
  WritePanelPlacement(TResourcePanel::Tags, false, true);
  const QString key = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Resource\\Internet");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteInteger(QStringLiteral("LogSplit"), 300);
    reg.WriteInteger(QStringLiteral("FTPSplit"), 120);
  }
  const auto front = [this](const QString& caption) {
    QTabBar* tabs = main_->Frame.tabDockRight;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabToolTip(i) == caption) tabs->setCurrentIndex(i);
    QTest::qWait(50);
  };
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Start();
    ASSERT_TRUE(TInternetFilesPanel::Instance());
    front(QStringLiteral("HTML Tags"));
    ASSERT_FALSE(TInternetFilesPanel::Instance()->splitFTPLog->isVisible());
    main_->FormClose();
    main_.reset();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("LogSplit")), 300);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FTPSplit")), 120);
  }
  Start();
  front(QStringLiteral("Internet Files"));
  TInternetFilesPanel& panel = *TInternetFilesPanel::Instance();
  ASSERT_TRUE(panel.splitFTPLog->isVisible());
  EXPECT_NEAR(panel.splitFTP->height(), 300, 2);
  EXPECT_NEAR(panel.tvInternet->height(), 120, 2);
  EXPECT_GT(panel.lvInternetFiles->height(), 100);
  EXPECT_GT(panel.memFTPLog->height(), 100);
}

TEST_F(InternetFilesPanelTest, AFailedOpenKeepsDummyAndTheButtonsFollowTheSite) {
  WriteSite("nowhere", 1);
  WriteSite("test", server_.Port());
  Start();
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  ASSERT_EQ(panel.Model(), InternetFiles()) << "the panel made the program's model";
  {
    test::ScopedMessageAnswers ok({});
    EXPECT_FALSE(Connect(panel, "nowhere"));
  }
  QStandardItem* nowhere = Site(panel, "nowhere");
  EXPECT_FALSE(panel.tvInternet->isExpanded(panel.IndexOf(nowhere)));
  EXPECT_EQ(nowhere->child(0)->text(), "Dummy");
  EXPECT_TRUE(panel.spdFTPConnect->isEnabled());

  ASSERT_TRUE(Connect(panel, "test"));
  EXPECT_FALSE(panel.spdFTPConnect->isEnabled());
  EXPECT_TRUE(panel.spdFTPDisconnect->isEnabled());
  EXPECT_TRUE(test::WaitFor([&] { return !panel.memFTPLog->toPlainText().isEmpty(); }, 2000))
      << "the log pane follows the dialogue";
  EXPECT_FALSE(panel.memFTPLog->toPlainText().contains("pw"));

  // The tree pop-up for the open site reads Disconnect; Remove Site is off.
  QMenu* menu = panel.PrepareTreeMenu(Site(panel, "test"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->findChild<QAction*>("mnuConnect")->text(), "Disconnect");
  EXPECT_FALSE(menu->findChild<QAction*>("popIntTreeRemove")->isEnabled());
  EXPECT_EQ(panel.PrepareTreeMenu(nullptr), nullptr);

  // Collapsing asks; No keeps it open.
  {
    test::ScopedMessageAnswers no({mrNo});
    panel.tvInternet->collapse(panel.IndexOf(Site(panel, "test")));
    EXPECT_EQ(no.asked.size(), 1);
  }
  EXPECT_TRUE(panel.Model()->Connected());
  {
    test::ScopedMessageAnswers yes({mrYes});
    panel.tvInternet->collapse(panel.IndexOf(Site(panel, "test")));
  }
  EXPECT_FALSE(panel.Model()->Connected());
  EXPECT_EQ(Site(panel, "test")->child(0)->text(), "Dummy");
}

// A site chosen with the keys sets the buttons as a press on it does.
TEST_F(InternetFilesPanelTest, ASiteChosenByKeysSetsTheButtons) {
  WriteSite("nowhere", 1);
  Start();
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  panel.tvInternet->setCurrentIndex(panel.IndexOf(panel.Model()->RootNode()));
  panel.tvInternet->setFocus();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QTest::keyClick(panel.tvInternet, Qt::Key_Down);
    ASSERT_EQ(panel.SelectedNode(), Site(panel, "nowhere"));
    EXPECT_TRUE(panel.spdFTPConnect->isEnabled());
    EXPECT_FALSE(panel.spdFTPDisconnect->isEnabled());
    EXPECT_TRUE(panel.spdFTPDelete->isEnabled());
    EXPECT_TRUE(panel.spdFTPProperties->isEnabled());
    QTest::keyClick(panel.tvInternet, Qt::Key_Up);
    EXPECT_FALSE(panel.spdFTPConnect->isEnabled()) << "the root is no site";
    EXPECT_FALSE(panel.spdFTPDelete->isEnabled());
  }
}

TEST_F(InternetFilesPanelTest, DropsAreRefusedWhileNotConnected) {
  WriteSite("test", server_.Port());
  WriteFile(local_.path() + "/a.htm");
  Start();
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  TLocalFileDrag drag(local_.path() + "/a.htm");
  EXPECT_FALSE(panel.CanDrop(&drag, false, {}));
  EXPECT_FALSE(panel.Drop(&drag, false, {}));
  EXPECT_FALSE(QFileInfo::exists(served_.path() + "/a.htm"));
}

TEST_F(InternetFilesPanelTest, UploadWalkUnderTheAnswersCheckedOnBothSides) {
  WriteSite("test", server_.Port());
  WriteFile(served_.path() + "/two.htm", "old two");
  WriteFile(served_.path() + "/three.htm", "old three");
  for (const char* name : {"one.htm", "two.htm", "three.htm"}) WriteFile(local_.path() + "/" + name, QByteArray("new ") + name);
  Start();
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  ASSERT_TRUE(Connect(panel, "test"));
  ShowRemoteFolder(panel);
  ASSERT_EQ(RemoteNames(panel), (QStringList{"three.htm", "two.htm"}));
  const QString paths = QStringList{local_.path() + "/one.htm", local_.path() + "/two.htm", local_.path() + "/three.htm"}.join('\n');
  TLocalFileDrag drag(paths);
  ASSERT_TRUE(panel.CanDrop(&drag, false, {}));
  {
    // From the last: three asks (No), two asks (Cancel): one never goes.
    test::ScopedMessageAnswers answers({mrNo, mrCancel});
    EXPECT_TRUE(panel.Drop(&drag, false, {}));
    ASSERT_EQ(answers.asked.size(), 2);
    EXPECT_EQ(answers.asked[0], "This folder already contains a file called \"three.htm\"\r\nDo you want to replace it?");
  }
  EXPECT_EQ(ReadFile(served_.path() + "/three.htm"), "old three");
  EXPECT_EQ(ReadFile(served_.path() + "/two.htm"), "old two");
  EXPECT_FALSE(QFileInfo::exists(served_.path() + "/one.htm"));
  EXPECT_EQ(sounds_.Take(), QStringList()) << "no sound after Cancel";
  {
    test::ScopedMessageAnswers answers({mrAll});
    EXPECT_TRUE(panel.Drop(&drag, false, {}));
    EXPECT_EQ(answers.asked.size(), 1) << "All asks once";
  }
  EXPECT_EQ(sounds_.Take(), QStringList{"TabrixUploaded"});
  for (const char* name : {"one.htm", "two.htm", "three.htm"})
    EXPECT_EQ(ReadFile(served_.path() + "/" + name), QByteArray("new ") + name) << name;
  EXPECT_EQ(RemoteNames(panel), (QStringList{"one.htm", "three.htm", "two.htm"})) << "the folder is listed again";
}

TEST_F(InternetFilesPanelTest, DownloadWalkAnswersCancelAndAHostileName) {
  WriteSite("test", server_.Port());
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) WriteFile(served_.path() + "/" + name, QByteArray("remote ") + name);
  WriteFile(served_.path() + "/..\\evil.htm", "evil");
  WriteFile(local_.path() + "/b.htm", "local b");
  Start();
  TLocalFilesPanel& files = Build<TLocalFilesPanel>(TResourcePanel::Files);
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  ASSERT_TRUE(Connect(panel, "test"));
  ShowRemoteFolder(panel);
  files.ptTree->NavigateTo(local_.path());

  // What the list's and the tree's own drags carry (a script's drag too).
  const auto dragOf = [](QTreeView* view) {
    QMimeData* data = nullptr;
    EXPECT_TRUE(QMetaObject::invokeMethod(view, "DragData", Q_RETURN_ARG(QMimeData*, data)));
    return std::unique_ptr<QMimeData>(data);
  };
  SelectRemote(panel, {"a.htm", "c.htm"});
  auto listDrag = dragOf(panel.lvInternetFiles);
  ASSERT_TRUE(listDrag);
  EXPECT_EQ(TInternetFileDrag::TextOf(listDrag.get()), QString("a.htm\nc.htm"));
  auto folderDrag = dragOf(panel.tvInternet);
  ASSERT_TRUE(folderDrag) << "the site's top folder is selected";
  EXPECT_EQ(TInternetTreeDrag::SourcePathOf(folderDrag.get()), QString("/"));
  panel.tvInternet->setCurrentIndex(panel.IndexOf(Site(panel, "test")));
  EXPECT_FALSE(dragOf(panel.tvInternet)) << "a site is not dragged";
  ShowRemoteFolder(panel);

  TInternetFileDrag all(QStringList{"a.htm", "b.htm", "c.htm"}.join('\n'));
  ASSERT_TRUE(files.CanDrop(&all, false, {}));
  {
    // From the last: c goes, b asks (Cancel), a never goes.
    test::ScopedMessageAnswers answers({mrCancel});
    EXPECT_TRUE(files.Drop(&all, false, {}));
    EXPECT_EQ(answers.asked.size(), 1);
  }
  EXPECT_EQ(ReadFile(local_.path() + "/c.htm"), "remote c.htm");
  EXPECT_EQ(ReadFile(local_.path() + "/b.htm"), "local b");
  EXPECT_FALSE(QFileInfo::exists(local_.path() + "/a.htm"));
  EXPECT_EQ(sounds_.Take(), QStringList()) << "a file came, but the user cancelled: no sound";
  {
    // c now asks first (No), then b (Yes).
    test::ScopedMessageAnswers answers({mrNo, mrYes});
    EXPECT_TRUE(files.Drop(&all, false, {}));
    EXPECT_EQ(answers.asked.size(), 2);
  }
  EXPECT_EQ(ReadFile(local_.path() + "/b.htm"), "remote b.htm") << "Yes replaces";
  EXPECT_EQ(ReadFile(local_.path() + "/a.htm"), "remote a.htm");
  EXPECT_EQ(sounds_.Take(), QStringList{"TabrixDownloaded"});

  // The progress window's Cancel during the first file ends the walk.
  QDir(local_.path()).removeRecursively();
  QDir().mkpath(local_.path());
  bool cancelledOnce = false;
  QObject::connect(panel.Model(), &TInternetFiles::LogLineAdded, panel.Model(), [&](const QString& line) {
    if (!cancelledOnce && line.startsWith("RETR") && cancel_) {
      cancelledOnce = true;
      cancel_();
    }
  });
  {
    test::ScopedMessageAnswers answers({});
    files.Drop(&all, false, {});
  }
  EXPECT_TRUE(cancelledOnce);
  EXPECT_FALSE(QFileInfo::exists(local_.path() + "/a.htm")) << "the walk stopped after the cancelled file";
  EXPECT_EQ(sounds_.Take(), QStringList()) << "no sound after the progress window's Cancel";
  QObject::disconnect(panel.Model(), &TInternetFiles::LogLineAdded, panel.Model(), nullptr);

  // A listed name that is no plain file name never becomes a local path.
  QTemporaryDir parent;
  const QString target = parent.path() + "/in";
  QDir().mkpath(target);
  files.ptTree->NavigateTo(target);
  TInternetFileDrag hostile(QStringLiteral("..\\evil.htm\n../c.htm"));
  {
    test::ScopedMessageAnswers answers({});
    files.Drop(&hostile, false, {});
  }
  EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(QDir(parent.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// Editing a remote file's name to that of another file of its folder says
// why it is refused and leaves both on the server.
TEST_F(InternetFilesPanelTest, RenamingAFileOntoAnotherOfItsFolderIsRefusedWithTheReason) {
  WriteSite("test", server_.Port());
  WriteFile(served_.path() + "/index.html", "the home page");
  WriteFile(served_.path() + "/draft.html", "a draft");
  Start();
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  ASSERT_TRUE(Connect(panel, "test"));
  ShowRemoteFolder(panel);
  int row = -1;
  for (int r = 0; r < panel.Model()->List().rowCount(); ++r)
    if (panel.Model()->List().Text(r, 0) == "draft.html") row = r;
  ASSERT_GE(row, 0);
  // Rename from the list's menu starts from the name as it stands.
  panel.lvInternetFiles->selectionModel()->select(panel.Model()->List().index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  panel.RunListMenuItem(QStringLiteral("popIntRename"));
  {
    auto* editor = panel.lvInternetFiles->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "Rename opens the name's box";
    EXPECT_EQ(editor->text(), QStringLiteral("draft.html"));
    QTest::keyClick(editor, Qt::Key_Escape);
  }
  {
    test::ScopedMessageAnswers answers({mrOk});
    EXPECT_FALSE(panel.lvInternetFilesEdited(row, "index.html"));
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(answers.asked[0].contains("already holds \"index.html\"")) << answers.asked[0].toStdString();
  }
  EXPECT_EQ(ReadFile(served_.path() + "/index.html"), "the home page");
  EXPECT_EQ(ReadFile(served_.path() + "/draft.html"), "a draft");

  // A free name: the list shows the file by it at once.
  ASSERT_TRUE(panel.Model()->List().flags(panel.Model()->List().index(row, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(panel.lvInternetFilesEdited(row, "older.html"));
  EXPECT_EQ(ReadFile(served_.path() + "/older.html"), "a draft");
  EXPECT_EQ(RemoteNames(panel), (QStringList{"index.html", "older.html"}));
}

// A remote folder renamed in the tree keeps its node under the new name, so
// what is done to it next reaches the folder.
TEST_F(InternetFilesPanelTest, ARenamedRemoteFolderIsReachedByItsNewName) {
  WriteSite("test", server_.Port());
  WriteFile(served_.path() + "/old/page.html", "a page");
  Start();
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  ASSERT_TRUE(Connect(panel, "test"));
  ShowRemoteFolder(panel);
  QStandardItem* node = panel.Model()->NodeOfPath("/old");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(panel.tvInternetEdited(node, "new"));
  EXPECT_EQ(TInternetFiles::GetNodePath(node), "/new");
  EXPECT_EQ(ReadFile(served_.path() + "/new/page.html"), "a page");
  panel.tvInternet->setCurrentIndex(panel.IndexOf(node));
  panel.tvInternetClick();
  EXPECT_EQ(RemoteNames(panel), QStringList{"page.html"});
}

TEST_F(InternetFilesPanelTest, TheLocalListShowsEveryDownloadedFileAfterTheWalk) {
  WriteSite("test", server_.Port());
  QStringList names;
  for (int i = 0; i < 40; ++i) {
    names << QStringLiteral("f%1.bin").arg(i, 2, 10, QLatin1Char('0'));
    WriteFile(served_.path() + "/" + names.last(), QByteArray(2048, 'r'));
  }
  WriteFile(local_.path() + "/here.bin");
  Start();
  TLocalFilesPanel& files = Build<TLocalFilesPanel>(TResourcePanel::Files);
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  const int all = files.cmbFilter->findText("All Files", Qt::MatchStartsWith);
  ASSERT_GE(all, 0);
  files.cmbFilter->setCurrentIndex(all);
  files.cmbFilterChange(all);
  ASSERT_TRUE(Connect(panel, "test"));
  ShowRemoteFolder(panel);
  files.ptTree->NavigateTo(local_.path());
  ASSERT_TRUE(test::WaitFor([&] { return Names(files.ptList) == QStringList{"here.bin"}; }, 5000));

  // The list is not watching while the files come.
  int transfers = 0, watched = 0;
  QObject::connect(panel.Model(), &TInternetFiles::LogLineAdded, panel.Model(), [&](const QString& line) {
    if (!line.startsWith("RETR")) return;
    ++transfers;
    if (!files.ptList->WatchingPaused()) ++watched;
  });
  SelectRemote(panel, names);
  std::unique_ptr<QMimeData> drag(panel.ListDragData());
  ASSERT_TRUE(drag);
  {
    test::ScopedMessageAnswers none({});
    ASSERT_TRUE(files.Drop(drag.get(), false, {}));
    EXPECT_TRUE(none.asked.isEmpty());
  }
  QObject::disconnect(panel.Model(), &TInternetFiles::LogLineAdded, panel.Model(), nullptr);
  EXPECT_EQ(transfers, names.size());
  EXPECT_EQ(watched, 0);
  EXPECT_FALSE(files.ptList->WatchingPaused());

  QStringList expected = names;
  expected << "here.bin";
  expected.sort();
  EXPECT_TRUE(test::WaitFor([&] { return Names(files.ptList) == expected; }, 5000))
      << Names(files.ptList).join(' ').toStdString();
  WriteFile(local_.path() + "/after.bin");
  EXPECT_TRUE(test::WaitFor([&] { return Names(files.ptList).contains("after.bin"); }, 5000))
      << "the list follows its folder again";
}

}  // namespace

namespace {

// The Internet Files tree as drawn, also where the desktop has no icon
// theme (the copy of the case AlsoWithoutIconTheme runs takes the theme
// away before anything is drawn).
class InternetFilesPicturesTest : public InternetFilesPanelTest {
 protected:
  void SetUp() override {
    test::OnDesktopWithoutIconTheme();
    // The program's pictures, as the program installs them at its start.
    InstallProgramPictures();
    InternetFilesPanelTest::SetUp();
  }
  static QImage Picture(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
  }
};

// The root "Internet", each site, and each remote folder read or not yet
// read, each with its own picture and a picture of its own while selected;
// none the picture of a file of no known type.
TEST_F(InternetFilesPicturesTest, TheTreeShowsTheInternetItsSitesAndEachFolderReadOrNot) {
  WriteSite("test", server_.Port());
  WriteFile(served_.path() + "/unread/page.html", "a page");
  Start();
  TInternetFilesPanel& panel = Build<TInternetFilesPanel>(TResourcePanel::Internet);
  main_->show();
  QTest::qWait(50);
  const QImage unknown = Picture(FileTypeIcon(QString()));
  const auto shown = [&](QStandardItem* node, int normal, int selected) {
    ASSERT_NE(node, nullptr) << normal;
    const QIcon icon = panel.IndexOf(node).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_TRUE(test::IconFault(icon).isEmpty()) << node->text().toStdString() << ": " << test::IconFault(icon).toStdString();
    EXPECT_NE(Picture(icon), unknown) << node->text().toStdString();
    EXPECT_EQ(Picture(icon), Picture(ProjectImage(normal))) << node->text().toStdString();
    EXPECT_EQ(Picture(icon, QIcon::Selected), Picture(ProjectImage(selected))) << node->text().toStdString();
  };
  shown(panel.Model()->RootNode(), 14, 14);
  shown(Site(panel, "test"), 15, 15);
  ASSERT_TRUE(Connect(panel, "test"));
  ShowRemoteFolder(panel);
  QTest::qWait(20);
  shown(panel.Model()->NodeOfPath("/"), 10, 11);
  shown(panel.Model()->NodeOfPath("/unread"), 12, 13);
  // As the tree draws them: the folder read and selected open, the one not
  // read yet faint.
  QTreeView* tree = panel.tvInternet;
  const QModelIndex read = panel.IndexOf(panel.Model()->NodeOfPath("/"));
  const QModelIndex unread = panel.IndexOf(panel.Model()->NodeOfPath("/unread"));
  tree->setCurrentIndex(read);
  const auto drawn = [&](const QModelIndex& index) { return tree->viewport()->grab(tree->visualRect(index)).toImage(); };
  EXPECT_TRUE(test::HoldsGlyph(drawn(read), Picture(ProjectImage(11))));
  EXPECT_FALSE(test::HoldsGlyph(drawn(unread), Picture(ProjectImage(10))));
  EXPECT_FALSE(test::HoldsGlyph(drawn(unread), Picture(ProjectImage(11))));
  main_->hide();
  test::AlsoWithoutIconTheme();
}

}  // namespace
