// The menus filled from outside data: the recent-files list and its
// registry key, "links.txt", the browsers the author listed; and the real
// main window's Recent submenu, Internet Links and External Preview.

#include "ShellTestSupport.h"
#include "common/PreferencesServices.h"
#include "common/MainWindowServices.h"
#include "common/uIntegration.h"
#include "common/uPreviewInBrowser.h"
#include "common/uRegistry.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "platform/AppPaths.h"
#include "platform/Registry.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uNavigation.h"
#include "shell/uShellMenus.h"
#include "shell/uToolbars.h"

#include <QAction>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// The paths are stored as value names, not as data. A missing key and an empty key both give an
// empty list here.
QStringList StoredRecentNames() {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkRecentFiles)) return {};
  return reg.GetValueNames();
}

// A failed ASSERT leaves only this helper, and the caller runs on with the failure recorded. The
// bytes are on disk on return, because the QFile closes as it goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Adds to the key, creating it if needed, and keeps the values already there, so a second call
// with a new name lengthens the list. The value name is the browser's name and the data its
// program.
void ListBrowsers(const QList<std::pair<QString, QString>>& browsers) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers, true));
  for (const auto& [name, program] : browsers) reg.WriteString(name, program);
}

TEST(LinksText, LinesBecomeItemsSeparatorsAndAddresses) {
  const struct {
    QString text;
    QList<TLinkLine> expected;
  } rows[] = {
      {QStringLiteral("Home\thttps://a.example/\r\n-\r\nNews\thttps://b.example/x\ty\r\n"),
       {{false, QStringLiteral("Home"), QStringLiteral("https://a.example/")},
        {true, {}, {}},
        {false, QStringLiteral("News"), QStringLiteral("https://b.example/x\ty")}}},
      // Files written here end their lines with LF alone.
      {QStringLiteral("A\thttps://a/\nB\thttps://b/"),
       {{false, QStringLiteral("A"), QStringLiteral("https://a/")}, {false, QStringLiteral("B"), QStringLiteral("https://b/")}}},
      {QStringLiteral("A\tx\r\n\r\nno tab here\r\n"),
       {{false, QStringLiteral("A"), QStringLiteral("x")}, {false, {}, {}}, {false, {}, QStringLiteral("no tab here")}}},
      {QString(), {}},
  };
  for (const auto& row : rows) EXPECT_EQ(SplitLinksText(row.text), row.expected) << row.text.toStdString();
}

class RecentFilesTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
  }
  void TearDown() override {
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
};

TEST_F(RecentFilesTest, SavedInOrderLoadedBackAndAnEmptyListEmptiesTheKey) {
  const QStringList files{QStringLiteral("/p/b.htm"), QStringLiteral("/p/a b.htm"), QStringLiteral("/p/c&d.htm")};
  SaveRecentFiles(files);
  EXPECT_EQ(StoredRecentNames(), files);
  // Seeded with another entry to show that loading replaces the list instead of adding to it.
  QStringList loaded{QStringLiteral("/old")};
  LoadRecentFiles(loaded);
  EXPECT_EQ(loaded, files);
  SaveRecentFiles({});
  // The key now exists without values, which empties the list; the next case shows that a missing
  // key leaves the list alone.
  QStringList after{QStringLiteral("/kept")};
  LoadRecentFiles(after);
  EXPECT_TRUE(after.isEmpty());
  // The index counts from 0 and the caption from 1, so index 2 becomes "&3". The ampersand in the
  // file name is doubled, since a single one would mark a shortcut letter in the menu and vanish
  // from the text.
  EXPECT_EQ(RecentCaption(2, QStringLiteral("/p/c&d.htm")), QStringLiteral("&3 /p/c&&d.htm"));
  EXPECT_EQ(RecentCaption(9, QStringLiteral("/x")), QStringLiteral("&10 /x"));
}

TEST_F(RecentFilesTest, MissingKeyLeavesTheListAndElevenFilesKeepTen) {
  QStringList list{QStringLiteral("/a")};
  LoadRecentFiles(list);
  EXPECT_EQ(list, QStringList{QStringLiteral("/a")});
  // This list belongs to the services object, not to the case, so it is cleared before use and
  // again at the end.
  QStringList& recent = MainWindowServices().RecentFiles();
  recent.clear();
  for (int n = 1; n <= 11; ++n) AddRecentFile(QStringLiteral("/f%1.htm").arg(n));
  // Eleven additions with the newest in front: /f11.htm leads, and /f1.htm, the oldest, is pushed
  // out by the limit of ten.
  ASSERT_EQ(recent.size(), 10);
  EXPECT_EQ(recent.front(), QStringLiteral("/f11.htm"));
  EXPECT_FALSE(recent.contains(QStringLiteral("/f1.htm")));
  recent.clear();
}

TEST_F(RecentFilesTest, ReopeningMovesTheEntryUpAndAVanishedFileIsReportedAndDropped) {
  ScopedRecordingParts parts;
  const QString there = TempPath(QStringLiteral("there.htm"));
  WriteFile(there, "<P>");
  const QString gone = TempPath(QStringLiteral("gone.htm"));
  QStringList list{QStringLiteral("/x/first.htm"), gone, there};
  // The entry at index 2 opens and moves to the front, while the two others keep their order and
  // slide down to 1 and 2. That is why "gone" is at index 2 for the next call.
  OpenRecentFile(list, 2, there);
  EXPECT_EQ(list, (QStringList{there, QStringLiteral("/x/first.htm"), gone}));
  EXPECT_TRUE(Contains(parts.log, "OpenDocument:" + there.toStdString()));
  // Takes the place of the message box and records what was asked, so the error can be checked
  // without anyone to dismiss it.
  ScopedMessageAnswer boxes;
  OpenRecentFile(list, 2, gone);
  EXPECT_EQ(list, (QStringList{there, QStringLiteral("/x/first.htm")}));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked().front().text, QStringLiteral("The file ") + gone + QStringLiteral(" could not be found."));
  EXPECT_EQ(boxes.Asked().front().type, mtError);
}

// ---------------------------------------------------------------------------
// The running main window

class ShellMenusWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    TabrixOptions().SetWelcomeMessageShown(true);
    TabrixOptions().SetStartWithNewDoc(false);
    // Has to be there before Start, because the links menu is already filled when Start returns.
    WriteFile(AppDir() + QStringLiteral("links.txt"), "Home\thttps://home.example/\r\n-\r\nDocs\thttps://docs.example/\r\n");
    // Stands in for launching a browser: it notes the program and its arguments and returns true,
    // as a successful start would.
    browserHook_.emplace(BrowserStartHook(), [this](const QStringList& started) {
      started_ << started;
      return true;
    });
  }
  // Stored lists and options must be in place before this is called, as the window picks them up
  // on its way up. The document windows and the navigation are installed before the deferred
  // start-up runs, so that it finds them.
  void Start() {
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallNavigation(*main_);
    main_->resize(900, 600);
    RunDeferredStartup(*main_);
  }
  void TearDown() override {
    // The window goes first, while the parts and the browser hook it may still call are in place;
    // the base class then releases the options and the registry.
    main_.reset();
    browserHook_.reset();
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  QMenu* Menu(const char* name) { return main_->Commands->Menu(QString::fromLatin1(name)); }
  // Writes the file first, then opens it by the program's own route, and returns whichever
  // document is active afterwards.
  TfrmDoc* Open(const QString& path, const QByteArray& text = "<HTML><BODY>x</BODY></HTML>") {
    WriteFile(path, text);
    EXPECT_TRUE(OpenDocument(path));
    return MDI()->ActiveDocument();
  }

  std::unique_ptr<TfrmMain> main_;
  QStringList started_;
  std::optional<TScopedDialogHook<TBrowserStartHook>> browserHook_;
};

TEST_F(ShellMenusWindowTest, RecentSubmenuShowsTheListAndReopensFromIt) {
  const QString a = TempPath(QStringLiteral("a b.htm"));
  const QString b = TempPath(QStringLiteral("b.htm"));
  WriteFile(a, "<P>a");
  WriteFile(b, "<P>b");
  // Saved with b in front, so that a sits second and reopening it makes a visible change of order.
  SaveRecentFiles({b, a});
  Start();
  EXPECT_EQ(main_->RecentFiles, (QStringList{b, a}));
  // The captions are brought up to date when the File menu is about to show; emitting the signal
  // does that without popping the menu up.
  emit Menu("mnuFile")->aboutToShow();
  TShellMenus* menus = ShellMenusOf(*main_);
  ASSERT_NE(menus, nullptr);
  // All ten actions exist from the start, and those beyond the length of the list are hidden, so
  // the third is there but not visible.
  ASSERT_EQ(menus->RecentItems().size(), 10);
  EXPECT_EQ(menus->RecentItems()[0]->text(), QStringLiteral("&1 ") + b);
  EXPECT_EQ(menus->RecentItems()[1]->text(), QStringLiteral("&2 ") + a);
  EXPECT_TRUE(menus->RecentItems()[1]->isVisible());
  EXPECT_FALSE(menus->RecentItems()[2]->isVisible());

  menus->RecentItems()[1]->trigger();
  ASSERT_EQ(MDI()->Count(), 1);
  EXPECT_EQ(MDI()->ActiveDocument()->FileName(), a);
  EXPECT_EQ(main_->RecentFiles.front(), a);
  emit Menu("mnuFile")->aboutToShow();
  EXPECT_EQ(menus->RecentItems()[0]->text(), QStringLiteral("&1 ") + a);
}

TEST_F(ShellMenusWindowTest, InternetLinksOpenTheirAddressInTheBrowser) {
  ListBrowsers({{QStringLiteral("True"), QStringLiteral("/bin/true")}});
  Start();
  QMenu* links = Menu("mnuHelpLinks");
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->actions().size(), 3);
  EXPECT_EQ(links->actions()[0]->text(), QStringLiteral("Home"));
  EXPECT_TRUE(links->actions()[1]->isSeparator());
  // The number in the name is the line's position counted from 0 with the separator included, so
  // the third line is mnuLink2, not mnuLink1.
  EXPECT_EQ(links->actions()[2]->objectName(), QStringLiteral("mnuLink2"));
  links->actions()[2]->trigger();
  EXPECT_EQ(started_, (QStringList{QStringLiteral("/bin/true"), QStringLiteral("https://docs.example/")}));
}

TEST_F(ShellMenusWindowTest, ExternalPreviewGoesStraightToTheOnlyBrowserAndPopsUpAList) {
  ListBrowsers({{QStringLiteral("True"), QStringLiteral("/bin/true")}});
  Start();
  Open(TempPath(QStringLiteral("page.htm")));
  // ToolbarButtonOf may be unset, in which case the click further down is made with a null button.
  QWidget* button = main_->Commands->ToolbarButtonOf ? main_->Commands->ToolbarButtonOf(17) : nullptr;
  ShellExtensions().PreviewDocument();
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), QStringLiteral("/bin/true"));
  TShellMenus* menus = ShellMenusOf(*main_);
  // With a single browser listed there is nothing to choose, so the preview starts it at once and
  // no list appears.
  EXPECT_FALSE(menus->popBrowsers()->isVisible());

  // A second name is enough to make a list, even though both entries run the same program.
  ListBrowsers({{QStringLiteral("Also true"), QStringLiteral("/bin/true")}});
  menus->buttPreviewClick(button);
  EXPECT_EQ(menus->popBrowsers()->actions().size(), 2);
  // The list may appear only after events are processed, hence the wait.
  EXPECT_TRUE(WaitFor([&] { return menus->popBrowsers()->isVisible(); }));
  menus->popBrowsers()->hide();
  QAction* preview = main_->Commands->Item(QStringLiteral("mnuFilePreview"));
  ASSERT_NE(preview->menu(), nullptr);
  EXPECT_EQ(preview->menu()->actions().size(), 2);
}

TEST_F(ShellMenusWindowTest, PreviewWithoutABrowserOffersToChooseOne) {
  Start();
  Open(TempPath(QStringLiteral("page.htm")));
  // Counts requests for the Browsers page and ignores the other calls.
  struct : IPreferencesServices {
    int browserPages = 0;
    void DownloadKitbagz(const QString&) override {}
    void ShowBrowsersPage() override { ++browserPages; }
    void ShowPreferences() override {}
  } preferences;
  InstallPreferencesServices(&preferences);
  ScopedMessageAnswer yes(mrYes);
  main_->Commands->Item(QStringLiteral("mnuFilePreview"))->trigger();
  // The services point at a local object, so they are taken out before the first ASSERT, which
  // could otherwise leave the case with a dangling pointer installed.
  InstallPreferencesServices(nullptr);
  ASSERT_EQ(yes.Asked().size(), 1u);
  EXPECT_EQ(yes.Asked().front().text, QStringLiteral("You need to select a browser before you can do an external "
                                                     "preview.\r\nWould you like to select one now?"));
  EXPECT_EQ(preferences.browserPages, 1) << "Yes opens the Preferences on its Browsers page";
}

TEST_F(ShellMenusWindowTest, TypingALineNumberAndEnterMovesTheCaretThere) {
  Start();
  TfrmDoc* doc = Open(TempPath(QStringLiteral("lines.htm")), "<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>x</BODY>");
  QLineEdit* box = main_->Toolbars->editLineNo;
  ASSERT_TRUE(box->isEnabled());
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("3"));
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();
  // The box counts lines from 1 and GetLineStart from 0, so typing 3 puts the caret at the start
  // of line index 2.
  EXPECT_EQ(doc->GetSelStart(), doc->GetLineStart(2));
  EXPECT_TRUE(box->isEnabled());
  box->clear();
  QTest::keyClicks(box, QStringLiteral("40"));
  QTest::keyClick(box, Qt::Key_Return);
  // The document has four lines, so 40 is refused and the box goes back to the caret's line.
  EXPECT_EQ(box->text(), QStringLiteral("3"));
  ShellExtensions().GotoHead();
  // The tag is six characters long, so the caret lands just behind it.
  EXPECT_EQ(doc->GetSelStart(), doc->FindTextFrom(QStringLiteral("<HEAD>"), 0, false, false) + 6);
}

TEST_F(ShellMenusWindowTest, RecentFilesAreSavedAtShutdown) {
  Start();
  const QString page = TempPath(QStringLiteral("kept.htm"));
  Open(page);
  EXPECT_EQ(main_->RecentFiles.front(), page);
  main_->close();
  EXPECT_TRUE(WaitFor([&] { return !main_->isVisible(); }));
  // Read while the window object still exists, which shows that closing saves the list, not the
  // destructor.
  EXPECT_EQ(StoredRecentNames().value(0), page);
}

}  // namespace
