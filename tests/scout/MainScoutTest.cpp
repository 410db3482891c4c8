// The main window with the preview, offscreen, as a user drives it: the
// placeholder at start and after the last close, a tag inserted reaching the
// preview, a page named on the command line showing its address, frames
// keeping their places across a refresh, Download with No, a
// refresh waiting behind a busy browser, the address box's errors, the
// separator dragged with the mouse, the width box, the ruler and the pause
// of the preview's painting.

#include "common/fDirList.h"
#include "common/uFileDialogs.h"
#include "components/uHTMLEditView.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uDocumentServices.h"
#include "document/uMDI.h"
#include "scout/CBrinRuler.h"
#include "scout/fMainScout.h"
#include "scout/uFrameScout.h"
#include "scout/uScout.h"
#include "shell/ShellTestSupport.h"
#include "shell/uDocumentParts.h"
#include "support/FixtureCheck.h"
#include "support/PyHttpd.h"
#include "ScoutTestSupport.h"

#include "common/CURLHistory.h"
#include "components/uHTMLTextDocument.h"
#include "support/OpenTestPage.h"
#include "support/LinkedOwnName.h"

#include <QAction>
#include <QRubberBand>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::scout;

namespace {

// A file that cannot be opened reads as empty, so a poll may call this before the preview file
// exists. It cannot tell a missing file from an empty one; tests that need the difference ask
// QFileInfo::exists.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts with a real main window, no document open and the placeholder loaded. Loading
// runs through the event loop, so tests wait with WaitFor for what must happen and let Settle pass
// some time before checking that something did not happen.
class MainScoutTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SeedEarlierRun();
    // Without a new document at start the preview has the placeholder to show, which is what the
    // wait at the end of SetUp expects.
    TabrixOptions().SetStartWithNewDoc(false);
    InstallMainScout();
    main_ = std::make_unique<TfrmMainScout>(QStringList{});
    main_->FormCreate();
    InstallDocumentWindows(*main_);
    main_->resize(900, 700);
    RunDeferredStartup(*main_);
    // Waiting here also keeps the placeholder's own load out of the counts that tests begin later.
    // ASSERT ends SetUp if it does not arrive.
    ASSERT_TRUE(test::WaitFor([&] { return Showing(TfrmMainScout::PlaceholderFile()); }));
  }
  void TearDown() override {
    // The window may be missing if SetUp stopped early. Documents are closed while it still
    // exists, then it is closed and destroyed, and the installed parts are withdrawn afterwards in
    // either case.
    if (main_) {
      CloseAllDocuments();
      main_->FormClose();
      main_.reset();
    }
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }

  TFrameScout* Browser() const { return main_->PreviewBrowser(); }
  // The preview shows that file and has finished loading it.
  bool Showing(const QString& file) const {
    // An idle browser is not enough: a push still waiting would soon replace the page, so that
    // counts as not showing. Paths are made absolute on both sides so that two spellings of one
    // file compare equal.
    return Browser() && !Browser()->IsProcessing() && !main_->PreviewPushWaiting() &&
           QFileInfo(Browser()->GetDocumentName()).absoluteFilePath() == QFileInfo(file).absoluteFilePath();
  }
  TfrmDoc* Open(const QString& name, const QByteArray& text) {
    TfrmDoc* doc = test::OpenTestPage(TempPath(name), text);
    // The preview's name is asked for again at each poll, and a null document fails the check
    // before it is used. The failure is not fatal, so a caller still gets the pointer back and
    // checks it where it matters.
    EXPECT_TRUE(doc && test::WaitFor([&] { return Showing(doc->PreviewFileName()); }));
    return doc;
  }
  // Records the name the preview shows as each of its loads starts, while
  // the answer lives.
  auto RecordLoads(std::vector<QString>& loads) {
    // The slot writes into the caller's vector, so the caller must declare the vector before the
    // returned guard; the guard then goes first and cuts the connection. Otherwise the placeholder
    // load during TearDown would write into a dead vector.
    const QMetaObject::Connection counting =
        QObject::connect(Browser(), &TFrameScout::OnProcessing, main_.get(), [this, &loads](QObject*, bool on) {
          if (on) loads.push_back(Browser()->GetDocumentName());
        });
    return qScopeGuard([counting] { QObject::disconnect(counting); });
  }
  // Save As, the file dialog answered with target (its folder made first).
  static bool SaveAsInto(TfrmDoc& doc, const QFileInfo& target) {
    if (!QDir().mkpath(target.path())) return false;
    // The answer refers to target, which lives only as long as this call. The earlier hook is
    // therefore put back before returning, whether or not the save succeeded.
    const auto previous = FileDialogHook().Install([&](const TFileDialog&) {
      return TFileDialogAnswer{true, target.path(), {target.fileName()}};
    });
    const bool saved = doc.SaveAs();
    FileDialogHook().Install(previous);
    return saved;
  }
  void Settle(int ms = 300) {
    // Events are handled for at least this long, so pushes and timers already under way get the
    // chance to do what a test then says must not have happened.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  std::unique_ptr<TfrmMainScout> main_;
};

TEST_F(MainScoutTest, PlaceholderAtStartAndAfterTheLastDocumentCloses) {
  EXPECT_TRUE(main_->IsPreviewVisible());
  EXPECT_TRUE(Browser()->GetHTMLSource().contains(QStringLiteral("SCOUT Internal Preview Area")));
  EXPECT_TRUE(main_->cmbURL->currentText().isEmpty());
  TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P>Hello preview</P>\r\n");
  // The preview file holds the page's text byte for byte, with nothing added and the line ends
  // kept.
  EXPECT_EQ(Read(doc->PreviewFileName()), QByteArray("<P>Hello preview</P>\r\n"));
  ASSERT_TRUE(CloseAllDocuments());
  EXPECT_TRUE(test::WaitFor([&] { return Showing(TfrmMainScout::PlaceholderFile()); }));
  EXPECT_TRUE(main_->cmbURL->currentText().isEmpty());
}

TEST_F(MainScoutTest, InsertedTagReachesThePreviewOnlyWithTagRefresh) {
  TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P>Hello</P>\r\n");
  Settle();  // the window's activation has refreshed the preview
  TScout::SetTagRefresh(false);
  doc->SetCaretPos(0);
  doc->InsertTag(QStringLiteral("<BR>"), QString(), true);
  // That something does not arrive cannot be polled for, so the test lets time pass and then looks
  // at the file.
  Settle();
  EXPECT_FALSE(Read(doc->PreviewFileName()).contains("<BR>"));
  TScout::SetTagRefresh(true);
  doc->InsertTag(QStringLiteral("<HR>"), QString(), true);
  EXPECT_TRUE(test::WaitFor([&] { return Read(doc->PreviewFileName()).contains("<HR>"); }));
  // A push sends the document's whole text, so the earlier tag, held back while tag refresh was
  // off, arrives together with the new one.
  EXPECT_TRUE(Read(doc->PreviewFileName()).contains("<BR>"));
  EXPECT_TRUE(test::WaitFor([&] { return Showing(doc->PreviewFileName()); }));
}

// The place a page was scrolled to is that page's: another page opened
// after it is shown from its top.
TEST_F(MainScoutTest, ANewlyOpenedPageStartsAtItsTop) {
  const auto lines = [](const QByteArray& page) {
    // Three hundred paragraphs make the page taller than the view, so that it can be scrolled at
    // all.
    QByteArray text;
    for (int i = 0; i < 300; ++i) text += "<P>" + page + " line " + QByteArray::number(i) + "</P>\r\n";
    return text;
  };
  Open(QStringLiteral("first.html"), lines("first"));
  ASSERT_EQ(Browser()->ViewCount(), 1);
  Browser()->GetView(0)->ScrollTo(900);
  // If the first page had not really scrolled, the zero expected at the end would prove nothing.
  ASSERT_GT(Browser()->GetView(0)->ScrollTop(), 0);
  TfrmDoc* second = Open(QStringLiteral("second.html"), lines("second"));
  ASSERT_NE(second, nullptr);
  // Both pages' previews may go to one file beside them: the second is in
  // once the file holds it and the preview has shown it.
  ASSERT_TRUE(test::WaitFor(
      [&] { return Read(second->PreviewFileName()).contains("second line") && Showing(second->PreviewFileName()); }));
  // A later push, such as the one that follows activation, might still bring back the old place,
  // so the position is read after things have calmed down.
  Settle();
  ASSERT_EQ(Browser()->ViewCount(), 1);
  EXPECT_EQ(Browser()->GetView(0)->ScrollTop(), 0);
}

// Save As takes the preview along: its address names the new file, and no
// preview file stays beside the old name, neither after the save nor once
// the page is closed.
TEST_F(MainScoutTest, SaveAsTakesThePreviewAlongAndLeavesNoPreviewFileBehind) {
  struct Case {
    const char* name;
    const char* opened;  // empty: an untitled page
    const char* savedAs;
  } cases[] = {
      {"into another folder", "a/page.html", "a/moved/page.html"},
      {"in the same folder", "b/page.html", "b/renamed.html"},
      {"an untitled page", "", "c/new.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmDoc* doc = nullptr;
    if (*c.opened) {
      doc = Open(QString::fromUtf8(c.opened), "<P>Saved elsewhere</P>\r\n");
    } else {
      // The untitled page has no file to open, so its text is set directly, and the test waits
      // until its preview is shown, as Open does for the others.
      doc = NewDocument();
      ASSERT_NE(doc, nullptr);
      doc->SetText(QStringLiteral("<P>Saved elsewhere</P>\r\n"));
      ASSERT_TRUE(test::WaitFor([&] { return Showing(doc->PreviewFileName()); }));
    }
    ASSERT_NE(doc, nullptr);
    // The name is taken before the save, since PreviewFileName follows the document to its new
    // folder.
    const QString oldPreview = doc->PreviewFileName();
    ASSERT_TRUE(QFileInfo::exists(oldPreview));
    const QFileInfo target(TempPath(QString::fromUtf8(c.savedAs)));
    ASSERT_TRUE(SaveAsInto(*doc, target));
    const QString newPreview = doc->PreviewFileName();
    ASSERT_EQ(QFileInfo(newPreview).path(), target.path());
    // Pages of one folder use the same preview file. For b/page.html saved as b/renamed.html both
    // names are therefore equal and the file must stay; it may be gone at this point only when the
    // folder changed.
    if (newPreview != oldPreview) {
      EXPECT_FALSE(QFileInfo::exists(oldPreview)) << oldPreview.toStdString();
    }
    EXPECT_TRUE(test::WaitFor([&] { return Showing(newPreview) && QFileInfo::exists(newPreview); }));
    // The box shows the saved page itself and not the preview file that the browser has loaded.
    EXPECT_EQ(main_->cmbURL->currentText(), target.filePath());
    ASSERT_TRUE(CloseAllDocuments());
    EXPECT_TRUE(test::WaitFor([&] { return Showing(TfrmMainScout::PlaceholderFile()); }));
    EXPECT_FALSE(QFileInfo::exists(oldPreview)) << oldPreview.toStdString();
    EXPECT_FALSE(QFileInfo::exists(newPreview)) << newPreview.toStdString();
  }
}

// Two pages of one folder share its preview file: saving one elsewhere or
// closing it leaves the file to the other, which still previews through
// it; the file goes with the last page of the folder.
TEST_F(MainScoutTest, APreviewFileSharedByTwoPagesStaysWhileOneOfThemIsOpen) {
  struct Case {
    const char* name;
    const char* folder;
    bool saveAs;  // else closed
  } cases[] = {
      {"one saved elsewhere", "shared-save", true},
      {"one closed", "shared-close", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = QString::fromUtf8(c.folder);
    // The page that stays is opened first, so the shared file ends up written for the other one.
    // Finding this page's text in it later proves that it was written anew.
    TfrmDoc* stays = Open(folder + QStringLiteral("/stays.html"), "<P>The page that stays</P>\r\n");
    TfrmDoc* leaves = Open(folder + QStringLiteral("/leaves.html"), "<P>The page that leaves</P>\r\n");
    ASSERT_TRUE(stays && leaves);
    const QString shared = stays->PreviewFileName();
    ASSERT_EQ(leaves->PreviewFileName(), shared);
    ASSERT_TRUE(QFileInfo::exists(shared));
    if (c.saveAs) {
      ASSERT_TRUE(SaveAsInto(*leaves, QFileInfo(TempPath(folder + QStringLiteral("/moved/leaves.html")))));
      ASSERT_NE(leaves->PreviewFileName(), shared);
    } else {
      ASSERT_TRUE(leaves->CloseDocument());
    }
    // At once, before the page left open is shown again and so writes it.
    EXPECT_TRUE(QFileInfo::exists(shared)) << "the page left open previews through " << shared.toStdString();
    Settle();
    // The page left open is brought to the front first, because the refresh button sends the
    // active document's text.
    MDI()->BringToFront(stays);
    main_->btnRefreshClick();
    EXPECT_TRUE(test::WaitFor([&] { return Showing(shared) && Read(shared).contains("The page that stays"); }));
    ASSERT_TRUE(CloseAllDocuments());
    EXPECT_TRUE(test::WaitFor([&] { return Showing(TfrmMainScout::PlaceholderFile()); }));
    // A late push could create the file again after the close, so its absence is checked after a
    // pause.
    Settle();
    EXPECT_FALSE(QFileInfo::exists(shared)) << "the last page of the folder takes the file along";
  }
}

// A page opened with the preview shown writes its preview file as the
// program's own: a link standing at its name is replaced, what it led to is
// neither written nor made, and the file goes with the page.
TEST_F(MainScoutTest, APreviewReplacesALinkAtItsNameAndWritesNothingWhereItLeads) {
  for (const test::TLinkedOwnName::TKind kind : test::TLinkedOwnName::kKinds) {
    SCOPED_TRACE(test::TLinkedOwnName::KindName(kind));
    // This puts the link at the very name the page's preview will use; the assertion on
    // PreviewFileName below confirms that the two are the same.
    const test::TLinkedOwnName folder(TempPath(QStringLiteral("linked")), kind, QStringLiteral("~txprev.htm"));
    TfrmDoc* doc = test::OpenTestPage(folder.Folder() + QStringLiteral("/page.html"), "<P>The page</P>\r\n");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->PreviewFileName(), folder.Link());
    EXPECT_TRUE(test::WaitFor([&] { return Showing(folder.Link()); }));
    EXPECT_FALSE(QFileInfo(folder.Link()).isSymLink());
    EXPECT_EQ(Read(folder.Link()), QByteArray("<P>The page</P>\r\n"));
    // The target is checked twice: here after the preview was written, and again after the page
    // closed, because removing the preview must take away the entry in the folder and not what a
    // link there led to.
    folder.ExpectTargetUntouched();
    ASSERT_TRUE(CloseAllDocuments());
    EXPECT_TRUE(test::WaitFor([&] { return Showing(TfrmMainScout::PlaceholderFile()); }));
    Settle();
    // QFileInfo::exists follows a link and is false for one whose target is missing, so a leftover
    // dangling link would pass unnoticed without the isSymLink check.
    EXPECT_FALSE(QFileInfo(folder.Link()).exists() || QFileInfo(folder.Link()).isSymLink());
    folder.ExpectTargetUntouched();
  }
}

// A push of a page's preview that is still under way when the page closes
// leaves no preview file beside the page.
TEST_F(MainScoutTest, APreviewWrittenWhileItsPageClosesIsNotLeftBehind) {
  QByteArray lines;
  // Twenty thousand lines keep the push busy long enough for the page to be closed during it.
  for (int i = 0; i < 20000; ++i) lines += "<P>line " + QByteArray::number(i) + "</P>\r\n";
  TfrmDoc* doc = Open(QStringLiteral("closing/page.html"), lines);
  ASSERT_NE(doc, nullptr);
  // The name is kept in a string because the document is not to be used once it has been closed.
  const QString preview = doc->PreviewFileName();
  main_->btnRefreshClick();
  // Nothing handles events between the click and this check, and it confirms that the push is
  // still waiting when the close begins. Without that the test would cover only an ordinary close.
  ASSERT_TRUE(main_->PreviewPushWaiting());
  ASSERT_TRUE(CloseAllDocuments());
  EXPECT_TRUE(test::WaitFor([&] { return Showing(TfrmMainScout::PlaceholderFile()); }));
  Settle();
  EXPECT_FALSE(QFileInfo::exists(preview));
}

// A click anywhere in the pane gives the page the keys, and the page keeps
// them when it is shown anew after the click: Page Down then scrolls it.
TEST_F(MainScoutTest, AClickAnywhereInThePaneGivesThePageTheKeys) {
  QByteArray lines;
  for (int i = 0; i < 300; ++i) lines += "<P>line " + QByteArray::number(i) + "</P>\r\n";
  TfrmDoc* doc = Open(QStringLiteral("keys.html"), lines);
  ASSERT_NE(doc, nullptr);
  main_->show();
  main_->activateWindow();
  // Keyboard focus is given only within an active window, so the focus checks would fail before
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  ASSERT_EQ(Browser()->ViewCount(), 1);
  // The view is fetched anew on each use, because a refresh may put another view in its place and
  // a stored pointer would then be stale.
  const auto page = [&] { return Browser()->GetView(0); };
  for (QWidget* at : {static_cast<QWidget*>(page()), static_cast<QWidget*>(main_->rulerScoutV),
                      static_cast<QWidget*>(main_->rulerScoutH)}) {
    SCOPED_TRACE(at->objectName().toStdString());
    ASSERT_TRUE(at->isVisible());
    // The editor takes the focus back before each click, so that each of the three places has to
    // win it for the page by itself.
    doc->rtfDoc()->setFocus();
    ASSERT_TRUE(doc->rtfDoc()->hasFocus());
    QTest::mouseClick(at, Qt::LeftButton, {}, QPoint(at->width() / 2, at->height() / 2));
    EXPECT_TRUE(page()->hasFocus());
  }
  main_->btnRefreshClick();
  ASSERT_TRUE(test::WaitFor([&] { return !main_->PreviewPushWaiting() && Showing(doc->PreviewFileName()); }));
  EXPECT_TRUE(page()->hasFocus()) << "the page shown anew has the keys";
  ASSERT_EQ(page()->ScrollTop(), 0);
  // The key goes to whatever widget has the focus, as a user's key would. Sending it to the page
  // directly would scroll it even if the focus had been lost.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
  EXPECT_GT(page()->ScrollTop(), 0);
}

TEST_F(MainScoutTest, RefreshKeepsEveryFramesPlace) {
  QByteArray lines;
  for (int i = 0; i < 200; ++i) lines += "<P>line " + QByteArray::number(i) + "</P>\r\n";
  for (const char* name : {"a.htm", "b.htm"}) {
    QFile file(TempPath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
  }
  TfrmDoc* doc = Open(QStringLiteral("frames.html"),
                      "<HTML><FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.htm\"><FRAME SRC=\"b.htm\"></FRAMESET></HTML>\r\n");
  // The frames are loaded after the frameset itself, so the preview can count as shown before both
  // views exist.
  ASSERT_TRUE(test::WaitFor([&] { return Browser()->ViewCount() == 2; }));
  Browser()->GetView(0)->ScrollTo(400);
  Browser()->GetView(1)->ScrollTo(900);
  const qint64 first = Browser()->GetView(0)->GetPosition();
  const qint64 second = Browser()->GetView(1)->GetPosition();
  // The two places must differ, or a refresh that swapped them or gave both frames one place would
  // go unnoticed.
  ASSERT_NE(first, second);
  main_->btnRefreshClick();
  ASSERT_TRUE(test::WaitFor([&] { return Showing(doc->PreviewFileName()) && Browser()->ViewCount() == 2; }));
  EXPECT_EQ(Browser()->GetView(0)->GetPosition(), first);
  EXPECT_EQ(Browser()->GetView(1)->GetPosition(), second);
}

TEST_F(MainScoutTest, DownloadWithNoPutsTheSourceIntoANewDocumentAndPreviewsIt) {
  Open(QStringLiteral("page.html"), "<P>Source of the page</P>\r\n");
  ASSERT_FALSE(main_->cmbURL->currentText().isEmpty());
  const int before = MDI()->Count();
  {
    // The answer is confined to this block, so the Cancel below is handled by its own object and
    // its question is not mixed with this one.
    test::ScopedMessageAnswer answer(mrNo);
    main_->popSource->trigger();
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("Tabrix is preparing to download ")));
  }
  ASSERT_EQ(MDI()->Count(), before + 1);
  TfrmDoc* copy = MDI()->ActiveDocument();
  EXPECT_EQ(copy->Text(), QStringLiteral("<P>Source of the page</P>\r\n"));
  EXPECT_TRUE(test::WaitFor([&] { return Showing(copy->PreviewFileName()); }));
  // Cancel does nothing.
  test::ScopedMessageAnswer cancel(mrCancel);
  // The other way into the same question is used here. The count stays at the one document that No
  // has added.
  main_->btnGetPageClick();
  EXPECT_EQ(MDI()->Count(), before + 1);
}

TEST_F(MainScoutTest, DownloadOfALocalPageCopiesItsPicturesAndKeepsTheDocumentsName) {
  const test::Watchdog watchdog(60, "local download");
  QImage red(6, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(TempPath(QStringLiteral("pic.png"))));
  const QString saved = TempPath(QStringLiteral("saved"));
  ASSERT_TRUE(QDir().mkpath(saved));
  TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P><IMG SRC=\"pic.png\"> with a picture</P>\r\n");
  ASSERT_TRUE(doc);
  // The folder question is answered with the prepared folder instead of opening a dialog, for as
  // long as the hook lives.
  TScopedDialogHook<TDirListHook> folder(DirListHook(), [&](const QString&) -> std::optional<QString> { return saved; });
  test::ScopedMessageAnswer yes(mrYes);
  main_->btnGetPageClick();
  ASSERT_EQ(yes.Asked().size(), 1u) << yes.Asked().back().text.toStdString();
  // Both files are read as bytes, so the picture must have been copied unchanged. The page refers
  // to it by a bare name, which is why its tag can stay as it was.
  EXPECT_EQ(Read(saved + QStringLiteral("/pic.png")), Read(TempPath(QStringLiteral("pic.png"))));
  const QString page = saved + QStringLiteral("/page.html");
  EXPECT_TRUE(Read(page).contains("<IMG SRC=\"pic.png\">")) << Read(page).toStdString();
  // Beside them only the preview of the page opened from there.
  QStringList files = QDir(saved).entryList(QDir::Files);
  // The saved page is opened for editing and so gets its own preview file in the same folder. What
  // remains is compared in QDir's default order, by name.
  files.removeAll(QStringLiteral("~txprev.htm"));
  EXPECT_EQ(files, (QStringList{QStringLiteral("page.html"), QStringLiteral("pic.png")}));
  ASSERT_TRUE(MDI()->ActiveDocument());
  EXPECT_EQ(MDI()->ActiveDocument()->FileName(), page) << "the saved page opens for editing";
}

TEST_F(MainScoutTest, RefreshBehindABusyBrowserWaitsAndRunsOnceWithTheLatestText) {
  test::TPyHttpd server;
  TABRIX_NEED_FIXTURE(server.Start(), "the fixture server did not start: " + server.Error());
  const test::Watchdog watchdog(60, "queued refresh");
  TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P>Start</P>\r\n");
  const QString preview = doc->PreviewFileName();
  // The slot adds its bool, so the start of a load counts one and its end adds nothing.
  int loads = 0;
  // The count lives on this test's stack: closing the window afterwards loads
  // the placeholder page, which must not reach it.
  const QMetaObject::Connection counting =
      QObject::connect(Browser(), &TFrameScout::OnProcessing, main_.get(), [&](QObject*, bool on) { loads += on; });
  const auto stopCounting = qScopeGuard([&] { QObject::disconnect(counting); });
  bool heldBack = false;
  // The timer is set before the navigation so that it fires in the middle of it. Both refreshes
  // then meet a busy browser, and heldBack records that one is waiting and that the preview file
  // has not received the first text.
  QTimer::singleShot(200, main_.get(), [&] {
    main_->RefreshPreview(preview, QStringLiteral("<P>first</P>"));
    main_->RefreshPreview(preview, QStringLiteral("<P>second</P>"));
    heldBack = Browser()->IsProcessing() && main_->PreviewPushWaiting() && !Read(preview).contains("first");
  });
  ASSERT_TRUE(main_->NavigatePreview(server.Url(QStringLiteral("/drip?n=20&ms=50"))));
  // The second condition ends the wait if the address finishes before the timer has seen a busy
  // browser; the next line then fails at once instead of after a timeout.
  ASSERT_TRUE(test::WaitFor([&] { return heldBack || !Browser()->IsProcessing(); }));
  EXPECT_TRUE(heldBack);
  ASSERT_TRUE(test::WaitFor([&] { return Showing(preview); }, 10000));
  EXPECT_EQ(Read(preview), QByteArray("<P>second</P>"));
  // A second queued push would load only after the first, so time is given for a surplus load to
  // appear before the count is compared.
  Settle();
  EXPECT_EQ(loads, 2) << "the address, then the one waiting refresh";
}

TEST_F(MainScoutTest, OpeningAPageShowsItOnceFromItsOwnFolder) {
  // The history gets room for several names, so that a page entered twice would show up as a count
  // of two.
  Browser()->SetHistoryMaxCount(10);
  std::vector<QString> loads;
  const auto stopCounting = RecordLoads(loads);
  QDir().mkpath(TempPath(QStringLiteral("site")));
  TfrmDoc* doc = Open(QStringLiteral("site/page.html"), "<P>Page <A HREF=\"other.html\">other</A></P>\r\n");
  ASSERT_TRUE(doc);
  // The pushes that follow the open come through the event loop. After this pause they have had
  // their turn, and the count below shows that they did not load the page again.
  Settle(500);
  const QString beside = QDir(TempPath(QStringLiteral("site"))).filePath(QStringLiteral("~txprev.htm"));
  EXPECT_EQ(QFileInfo(doc->PreviewFileName()).absoluteFilePath(), QFileInfo(beside).absoluteFilePath());
  // The load's own push, the activation's and the window's: one opening.
  EXPECT_EQ(loads.size(), 1u);
  EXPECT_TRUE(Showing(beside));
  EXPECT_EQ(Browser()->HistoryNames().count(Browser()->GetDocumentName()), 1);
  // Asked for, the same text is shown again; the history still holds it once.
  main_->btnRefreshClick();
  // An explicit refresh loads even unchanged text, so the test waits for the second load; Showing
  // alone is already true from the first one.
  ASSERT_TRUE(test::WaitFor([&] { return loads.size() == 2 && Showing(beside); }));
  EXPECT_EQ(Browser()->HistoryNames().count(Browser()->GetDocumentName()), 1);
  // Changed text is shown.
  doc->InsertTextAt(QStringLiteral("<P>more</P>"), doc->DocLength());
  main_->RefreshPreview(doc->PreviewFileName(), doc->Text());
  ASSERT_TRUE(test::WaitFor([&] { return Read(beside).contains("more") && Showing(beside); }));
  // The refresh button and the pop-up menu's refresh send the window's text
  // as it stands, written as the window holds it.
  doc->InsertTextAt(QStringLiteral("<P>caf\u00e9</P>\r\n"), doc->DocLength());
  main_->btnRefreshClick();
  ASSERT_TRUE(test::WaitFor([&] { return Read(beside) == doc->Text().toUtf8() && Showing(beside); }));
  doc->InsertTextAt(QStringLiteral("<P>last</P>\r\n"), doc->DocLength());
  main_->popScoutRefreshClick();
  ASSERT_TRUE(test::WaitFor([&] { return Read(beside) == doc->Text().toUtf8() && Showing(beside); }));
}

// A page named on the command line shows its address in the preview's box,
// as one opened from the menu does.
TEST_F(MainScoutTest, APageOpenedFromTheCommandLineShowsItsAddress) {
  // The window from SetUp was built without arguments, so it is taken down and built again with
  // the page in its list. The steps follow those of SetUp, and TearDown later handles the new
  // window.
  CloseAllDocuments();
  main_->FormClose();
  main_.reset();
  const QString page = TempPath(QStringLiteral("named.html"));
  test::WriteTestFile(page, "<P>Named</P>\r\n");
  main_ = std::make_unique<TfrmMainScout>(QStringList{page});
  main_->FormCreate();
  InstallDocumentWindows(*main_);
  main_->resize(900, 700);
  RunDeferredStartup(*main_);
  TfrmDoc* doc = nullptr;
  // The page opens in the course of startup, so the active document may still be null at first and
  // is looked up on each poll.
  ASSERT_TRUE(test::WaitFor([&] {
    doc = MDI()->ActiveDocument();
    return doc && Showing(doc->PreviewFileName());
  }));
  EXPECT_EQ(QFileInfo(main_->cmbURL->currentText()).absoluteFilePath(), QFileInfo(page).absoluteFilePath());
}

// A page long enough for the preview to read it in the background.
QByteArray LongPage(const QByteArray& title) {
  QByteArray page = "<TITLE>" + title + "</TITLE>\r\n";
  // The loop goes on while the size is at most the threshold, so the page ends up strictly above
  // it, whatever value the constant has.
  for (int i = 0; page.size() <= TWebScout::kBackgroundReadBytes; ++i)
    page += "<P>Paragraph " + QByteArray::number(i) + " of the page, <A HREF=\"other.html\">other</A></P>\r\n";
  return page;
}

TEST_F(MainScoutTest, ALongPageIsReadOnceAfterTheOpenFromItsOwnFolder) {
  Browser()->SetHistoryMaxCount(10);
  std::vector<QString> loads;
  const auto stopCounting = RecordLoads(loads);
  QDir().mkpath(TempPath(QStringLiteral("site")));
  const QString beside = QDir(TempPath(QStringLiteral("site"))).filePath(QStringLiteral("~txprev.htm"));
  bool pushedInsideTheOpen = false;
  bool sentMarkedAfterTheOpen = false;
  TfrmDoc* doc = nullptr;
  // The open runs from a timer, inside the event loop. The two flags are read immediately after it
  // returns, before events queued by it can be handled, and so describe the state at that very
  // moment.
  QTimer::singleShot(0, main_.get(), [&] {
    doc = test::OpenTestPage(TempPath(QStringLiteral("site/long.html")), LongPage("Long"));
    pushedInsideTheOpen = !loads.empty();
    sentMarkedAfterTheOpen = doc && !doc->ScoutDirty();
  });
  ASSERT_TRUE(test::WaitFor([&] { return Showing(beside); }, 60000));
  Settle(500);
  EXPECT_FALSE(pushedInsideTheOpen) << "the preview is pushed once the open has returned";
  EXPECT_EQ(loads.size(), 1u);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(sentMarkedAfterTheOpen) << "the text the open queued is not copied and sent again on activation";
  // A change is pushed by the preview's update as before.
  doc->InsertTextAt(QStringLiteral("<P>more</P>"), doc->DocLength());
  EXPECT_TRUE(doc->ScoutDirty());
  // UpdatePreview clears the dirty mark when it hands the text over, well before the browser has
  // shown it. The mark therefore means not yet sent, not yet to be displayed.
  main_->UpdatePreview();
  EXPECT_FALSE(doc->ScoutDirty());
  ASSERT_TRUE(test::WaitFor([&] { return Read(beside).contains("<P>more</P>") && Showing(beside); }, 60000));
  TWebScout* view = Browser()->GetActiveView();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetTitle(), QStringLiteral("Long"));
  // The browser has loaded the preview file, and since that lies beside the page, relative links
  // lead to the page's own folder.
  EXPECT_EQ(QFileInfo(view->ResolveLink(QStringLiteral("other.html"))).absoluteFilePath(),
            QFileInfo(TempPath(QStringLiteral("site/other.html"))).absoluteFilePath());
  EXPECT_EQ(Browser()->HistoryNames().count(Browser()->GetDocumentName()), 1);
}

TEST_F(MainScoutTest, APushWhileALongPageIsReadShowsOnlyTheNewerPageAndStopEndsAReading) {
  TfrmDoc* doc = Open(QStringLiteral("page.html"), "<TITLE>Start</TITLE><P>Start</P>\r\n");
  ASSERT_TRUE(doc);
  Settle();
  const QString preview = doc->PreviewFileName();
  QStringList shown;
  const QMetaObject::Connection recording =
      QObject::connect(Browser(), &TFrameScout::OnProcessing, main_.get(), [&](QObject*, bool on) {
        TWebScout* view = Browser()->GetActiveView();
        // The title is noted when a load ends, so a page whose reading was given up before it was
        // done should leave no entry here.
        if (!on && view) shown << view->GetTitle();
      });
  const auto stopRecording = qScopeGuard([&] { QObject::disconnect(recording); });
  main_->RefreshPreview(preview, QString::fromUtf8(LongPage("Older")));
  // The newer text must be sent while the older page is still being read; otherwise both would
  // simply be shown one after the other.
  ASSERT_TRUE(test::WaitFor([&] { return Browser()->Reading(); }));
  main_->RefreshPreview(preview, QStringLiteral("<TITLE>Newer</TITLE><P>newer</P>"));
  ASSERT_TRUE(test::WaitFor([&] { return Showing(preview) && shown.contains(QStringLiteral("Newer")); }, 60000));
  Settle();
  EXPECT_FALSE(shown.contains(QStringLiteral("Older"))) << shown.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(Browser()->GetActiveView()->GetTitle(), QStringLiteral("Newer"));
  EXPECT_EQ(Read(preview), QByteArray("<TITLE>Newer</TITLE><P>newer</P>"));

  // Stop ends a reading under way; the preview is free again.
  QByteArray longer;
  // Six long pages in one text give the reading enough work that Stop can arrive before it is
  // finished.
  for (int i = 0; i < 6; ++i) longer += LongPage("Stopped");
  main_->RefreshPreview(preview, QString::fromUtf8(longer));
  ASSERT_TRUE(test::WaitFor([&] { return Browser()->Reading(); }));
  main_->StopPreview();
  EXPECT_TRUE(test::WaitFor([&] { return !Browser()->IsProcessing(); }, 10000));
  // A complete reading would give at least one item for each paragraph. Staying below half their
  // number shows that the page was cut short and had not just finished in time.
  EXPECT_LT(Browser()->GetActiveView()->Document().Count(), int(longer.count("<P>") / 2));
}

TEST_F(MainScoutTest, TheSizeLimitHoldsForEveryPushOfALargeDocument) {
  TScout::SetDisableSize(true);
  TScout::SetFileSizeLimit(1);
  // The switch is set on TScout and not on the window, so it is put back however the test ends.
  const auto restore = qScopeGuard([] { TScout::SetDisableSize(false); });
  int loads = 0;
  const QMetaObject::Connection counting =
      QObject::connect(Browser(), &TFrameScout::OnProcessing, main_.get(), [&](QObject*, bool on) { loads += on; });
  const auto stopCounting = qScopeGuard([&] { QObject::disconnect(counting); });
  // The page is opened without the fixture's Open, which would wait for a preview that the limit
  // prevents. Its 2048 letters alone exceed the 1 KB limit of 1024 bytes.
  TfrmDoc* doc = test::OpenTestPage(TempPath(QStringLiteral("large.html")),
                                    "<P>" + QByteArray(2048, 'x') + "</P>\r\n");
  ASSERT_TRUE(doc);
  Settle(500);
  doc->InsertTextAt(QStringLiteral("<P>more</P>"), doc->DocLength());
  Settle(300);
  EXPECT_EQ(loads, 0);
  EXPECT_TRUE(Showing(TfrmMainScout::PlaceholderFile()));
  // The limit is applied before anything is written, so not even the preview file appears.
  EXPECT_FALSE(QFileInfo::exists(doc->PreviewFileName()));
}

TEST_F(MainScoutTest, AddressBoxShowsWhyAnAddressCouldNotBeOpened) {
  test::ScopedMessageAnswer answer(mrOk);
  // The address box belongs to the full toolbar; the compact form hides it.
  main_->ExpandPreviewToolbar(true);
  const QString missing = TempPath(QStringLiteral("no-such-page.htm"));
  main_->cmbURL->setEditText(missing);
  QTest::keyClick(main_->cmbURL->lineEdit(), Qt::Key_Return);
  Settle(100);
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.contains(QStringLiteral("Can't locate file")));
  EXPECT_TRUE(answer.Asked()[0].text.contains(missing));
}

TEST_F(MainScoutTest, SeparatorDraggedWithTheMouseMovesAndClampsThePane) {
  QWidget* separator = main_->panScoutToolbarSeperator;
  const int top = main_->Pane.Top;
  const int bottom = main_->Pane.Top + main_->Pane.Height;
  // The pointer's height within the separator is itself the offset. From a press at 3 to a release
  // at -100 the pane moves by 100 and not by 103.
  QTest::mousePress(separator, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3));
  QTest::mouseMove(separator, QPoint(20, -100));
  EXPECT_TRUE(main_->DragLine->isVisible());
  QTest::mouseRelease(separator, Qt::LeftButton, Qt::NoModifier, QPoint(20, -100));
  EXPECT_FALSE(main_->DragLine->isVisible());
  EXPECT_EQ(main_->Pane.Top, top - 100);
  EXPECT_EQ(main_->Pane.Top + main_->Pane.Height, bottom);
  EXPECT_EQ(main_->Pane.SavedTop, top - 100);
  // The pane's numbers change at the release, while the widget takes its new height when events
  // are handled.
  QCoreApplication::processEvents();
  EXPECT_EQ(main_->panBack->height(), main_->Pane.Height);
  // Far below the room: the pane stops where only its toolbar shows.
  main_->Pane.DragPos = 0;
  QTest::mousePress(separator, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3));
  QTest::mouseMove(separator, QPoint(20, 5000));
  QTest::mouseRelease(separator, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5000));
  EXPECT_EQ(main_->Pane.Top, top - 100) << "a move past the clamp keeps the line where it was";
}

TEST_F(MainScoutTest, WidthBoxRulerAndPaintPause) {
  main_->editScoutWidth->setText(QStringLiteral("20000"));
  // Setting the text corrects the box at once, and the box, the page's panel and the stored option
  // must agree on the clamped width.
  EXPECT_EQ(main_->editScoutWidth->text(), QStringLiteral("10000"));
  EXPECT_EQ(main_->panScout->width(), 10000);
  EXPECT_EQ(TScout::ScoutWidth(), 10000);
  main_->mnu640->trigger();
  EXPECT_EQ(main_->panScout->width(), 640);
  main_->editScoutWidth->setText(QStringLiteral("wide"));
  EXPECT_TRUE(main_->editScoutWidth->text().isEmpty());
  // Unreadable text empties the box but gives no new width, so the page keeps its 640.
  EXPECT_EQ(main_->panScout->width(), 640);

  ASSERT_TRUE(main_->btnRuler->isChecked());
  main_->btnRuler->click();
  EXPECT_FALSE(main_->rulerScoutH->isVisible());
  // Without the ruler the page fills the viewport. The 640 is kept aside and comes back with the
  // ruler, and the page then starts to the right of it.
  EXPECT_EQ(main_->panScout->width(), main_->scrViewer->viewport()->width());
  main_->btnRuler->click();
  EXPECT_TRUE(main_->rulerScoutH->isVisible());
  EXPECT_EQ(main_->panScout->width(), 640);
  EXPECT_EQ(main_->panScout->x(), kRulerSize);

  MainWindowParts().SuspendScoutSettings();
  EXPECT_TRUE(Browser()->DeferredPaint());
  MainWindowParts().ResumeScoutSettings();
  EXPECT_FALSE(Browser()->DeferredPaint());
}

TEST_F(MainScoutTest, ResizingPlacesThePaneOnceItStops) {
  for (int w = 910; w < 960; w += 10) {
    // Widths run from 910 to 950 and heights from 710 to 750, so both change at every step and
    // layout must be held after each of them.
    main_->resize(w, 700 + w - 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main_->Pane.LayoutEnabled);
  }
  // Nothing in the test releases the layout; it must come back by itself after the last resize.
  // The pane's bottom then has to meet the room's new bottom.
  ASSERT_TRUE(test::WaitFor([&] { return main_->Pane.LayoutEnabled; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(main_->Pane.Top + main_->Pane.Height, main_->Pane.RoomBottom);
  EXPECT_EQ(main_->panBack->height(), main_->Pane.Height);
}

}  // namespace
