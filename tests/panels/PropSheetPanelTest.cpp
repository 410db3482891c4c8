/*
 * Checks the property sheet and its help pane at two levels. The first fixture drives the pane
 * alone: a changed object is stored and, if the pane is visible, starts a timer, whose tick leads
 * to a queued page load; a recording viewer shows which loads and jumps came out. The second
 * fixture starts the main window and checks that the sheet follows the active document, that the
 * editor's reports reach the pane, and that the pane's menu works. Both rely on state shared by
 * the whole process, such as the viewer factory and the installed window parts, so the order of
 * set-up and tear-down matters.
 */
#include "MacroPanelsTestSupport.h"
#include "common/uPreviewInBrowser.h"
#include "common/uRegistry.h"
#include "components/uHTMLPropSheet.h"
#include "panels/fPropertySheetPanel.h"
#include "panels/fTagsPanel.h"
#include "platform/AppPaths.h"
#include "scout/uWebScout.h"
#include "shell/fMain.h"
#include "shell/helpthrd.h"
#include "shell/uResourceManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Records what the help pane asks of its viewer, in order.
class RecordingViewer : public THelpViewer {
 public:
  // Holds a reference to the fixture's list, which therefore has to outlive the viewer.
  RecordingViewer(QObject* owner, QStringList& log) : THelpViewer(owner), log_(log) {}
  // Logs the bare file name, so the expected lists do not depend on the temporary folder.
  void LoadFile(const QString& fileName) override { log_ << QStringLiteral("load ") + QFileInfo(fileName).fileName(); }
  bool Busy() const override { return false; }
  void JumpToAnchor(const QString& anchor) override { log_ << QStringLiteral("jump ") + anchor; }

 private:
  QStringList& log_;
};

class PropSheetPanelTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    // Set before the paths are reset, because AppDir() below must resolve to the temporary home.
    qputenv("TABRIX_HOME", TempPath(QStringLiteral("home")).toUtf8());
    ResetAppPathsForTesting();
    QDir().mkpath(AppDir() + QStringLiteral("htmlhelp"));
    for (const char* page : {"index", "img", "a"}) {
      QFile file(AppDir() + QStringLiteral("htmlhelp/%1.html").arg(QLatin1String(page)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("<html><body>help</body></html>");
    }
    // A real file one level above htmlhelp: the topic ../secret would find it, so its refusal
    // cannot be put down to a missing page.
    QFile outside(TempPath(QStringLiteral("home/secret.html")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // Replaced before CreateHelpViewer, which is to get the recording viewer from it.
    HelpViewerFactory() = [this](QObject* owner) { return new RecordingViewer(owner, log_); };
    help_ = std::make_unique<TPropertySheetHelp>(nullptr);
    help_->CreateHelpViewer();
  }
  void TearDown() override {
    // The pane goes first, while the list its viewer writes to and the factory are still in place.
    help_.reset();
    HelpViewerFactory() = nullptr;
    qunsetenv("TABRIX_HOME");
    ResetAppPathsForTesting();
    FreshRegistryTest::TearDown();
  }
  // The timer's tick and the queued load after it.
  void Tick() {
    // Fails if the change before it started no timer. The handler is then called directly instead
    // of waiting out the interval.
    ASSERT_TRUE(help_->timHelp.isActive());
    help_->timHelpTimer();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  QStringList log_;
  std::unique_ptr<TPropertySheetHelp> help_;
};

TEST_F(PropSheetPanelTest, AHiddenPaneStoresTheRequestAndLoadsNothing) {
  // The last argument tells whether the pane is visible; false keeps the topic but starts no
  // timer.
  help_->ObjectChanged(2, QStringLiteral("img"), QString(), false);
  EXPECT_FALSE(help_->timHelp.isActive());
  EXPECT_EQ(help_->HelpProperty()->Topic, QStringLiteral("img"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(log_.isEmpty());
}

TEST_F(PropSheetPanelTest, OnlyTheLastOfQuickChangesLoadsAndAnchorsFollowTheirPage) {
  // Replaced before the timer fires, so a.html must not appear in the log.
  help_->ObjectChanged(2, QStringLiteral("a"), QString(), true);
  // Both names arrive in capitals and come out in lower case: page img.html, anchor src.
  help_->ObjectChanged(2, QStringLiteral("IMG"), QStringLiteral("SRC"), true);
  Tick();
  // The jump comes after the load of its own page.
  EXPECT_EQ(log_, QStringList({"load img.html", "jump src"}));
  // The same page again only scrolls; an event attribute scrolls to the events.
  help_->ObjectChanged(2, QStringLiteral("img"), QStringLiteral("OnClick"), true);
  Tick();
  // Skips the two entries already checked; a second load would show up here.
  EXPECT_EQ(log_.mid(2), QStringList({"jump scripting_events"}));
  EXPECT_EQ(help_->LastAnchor(), QStringLiteral("scripting_events"));
  EXPECT_EQ(help_->PagesLoaded(), 1);
  EXPECT_TRUE(help_->HelpProperty()->LastPage.endsWith(QStringLiteral("htmlhelp/img.html")));
}

TEST_F(PropSheetPanelTest, TopicsWithoutAPageOrOutsideTheFolderLeaveTheViewer) {
  // In turn: no such page, a file outside the folder, a detour back to an existing page, a name
  // with its extension, and an empty topic. Tick requires a running timer, so the refusal comes
  // after the tick and not when the change is reported.
  for (const char* topic : {"nosuchtag", "../secret", "a/../img", "img.html", ""}) {
    SCOPED_TRACE(topic);
    help_->ObjectChanged(2, QString::fromLatin1(topic), QString(), true);
    Tick();
  }
  // This topic has a page; the first argument alone, 1 in place of 2, keeps it from loading.
  help_->ObjectChanged(1, QStringLiteral("img"), QString(), true);
  Tick();
  EXPECT_TRUE(log_.isEmpty()) << log_.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(help_->PagesLoaded(), 0);
}

TEST(HelpAnchors, EventAttributesGoToTheEventsAnchor) {
  // Event names share one anchor whatever their case, while ALT is only put in lower case. Topics
  // may hold letters, digits, - and _, but no space or accented letter.
  EXPECT_EQ(HelpAnchor(QStringLiteral("ONMOUSEOVER")), QStringLiteral("scripting_events"));
  EXPECT_EQ(HelpAnchor(QStringLiteral("onclick")), QStringLiteral("scripting_events"));
  EXPECT_EQ(HelpAnchor(QStringLiteral("ALT")), QStringLiteral("alt"));
  EXPECT_TRUE(IsHelpTopic(QStringLiteral("h1")));
  EXPECT_TRUE(IsHelpTopic(QStringLiteral("my-tag_2")));
  EXPECT_FALSE(IsHelpTopic(QStringLiteral("x y")));
  EXPECT_FALSE(IsHelpTopic(QStringLiteral("é")));
}

// ---------------------------------------------------------------------------
// The panel in the running main window, reached from the documents.

class PropSheetWindowTest : public MacroPanelsTest {
 protected:
  // InstallTagsPanel also supplies the sheet's builder, so it has to run before Sheet() asks for
  // the panel.
  void StartWithSheet() {
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallTagsPanel(*main_);
    RunDeferredStartup(*main_);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  }
  TPropertySheetPanel* Sheet() {
    if (!main_->tpnlPSheet) main_->Resources->ViewPanelClick(TResourcePanel::PSheet);
    QCoreApplication::processEvents();
    return PropertySheetPanel();
  }
  static void Activate(TfrmDoc* doc) {
    MDI()->BringToFront(doc);
    QCoreApplication::processEvents();
  }
};

TEST_F(PropSheetWindowTest, TheSheetFollowsTheActiveDocumentTakesCtrlEnterAndLetsGoOfAClosedOne) {
  StartWithSheet();
  TfrmDoc* first = OpenPage("<IMG SRC=\"a.gif\">");
  TfrmDoc* second = OpenPage("<P>text</P>");
  TfrmDoc* third = OpenPage("<A HREF=\"x.html\">x</A>");
  ASSERT_TRUE(first && second && third);
  TPropertySheetPanel* panel = Sheet();
  ASSERT_TRUE(panel);
  // The document opened last is active, and the sheet takes up its selection when built. Comparing
  // pointers shows that both use the same selection object.
  EXPECT_EQ(panel->propSheet->Selection(), third->rtfDoc()->Selection());
  Activate(first);
  EXPECT_EQ(panel->propSheet->Selection(), first->rtfDoc()->Selection());

  // Ctrl+Enter in the page moves the focus to the sheet.
  first->rtfDoc()->setFocus();
  QTest::keyClick(first->rtfDoc(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), panel->propSheet->Grid());
  EXPECT_EQ(first->Text(), QStringLiteral("<IMG SRC=\"a.gif\">")) << "the key types nothing";

  // Closing a document in the background leaves the sheet on the active one;
  // closing the one shown lets go of it for the next one activated.
  ASSERT_TRUE(second->CloseDocument());
  QCoreApplication::processEvents();
  EXPECT_EQ(panel->propSheet->Selection(), first->rtfDoc()->Selection());
  // Kept only for comparison; it must not be followed once the document is closed.
  THTMLEditSelection* closing = first->rtfDoc()->Selection();
  ASSERT_TRUE(first->CloseDocument());
  QCoreApplication::processEvents();
  EXPECT_NE(panel->propSheet->Selection(), closing);
  // With second already closed, third is the one left to become active.
  EXPECT_EQ(panel->propSheet->Selection(), third->rtfDoc()->Selection());

  // The editor's report of the element under the caret reaches the help
  // pane's request.
  emit third->rtfDoc()->SyntaxObjectChanged(2, QStringLiteral("a"), QStringLiteral("href"));
  ASSERT_TRUE(main_->Help && main_->Help->HelpProperty());
  EXPECT_EQ(main_->Help->HelpProperty()->Topic, QStringLiteral("a"));
  EXPECT_EQ(main_->Help->HelpProperty()->Anchor, QStringLiteral("href"));
}

TEST_F(PropSheetWindowTest, HelpPaneMenuGoesThroughTheHistoryAndPreviewsThePage) {
  StartWithSheet();
  TPropertySheetPanel* panel = Sheet();
  ASSERT_TRUE(panel && panel->Viewer);
  // Joining name and text lets one comparison fix the items, their wording and their order.
  QStringList captions;
  for (QAction* action : panel->popScoutHelp->actions())
    captions << action->objectName() + QLatin1Char('=') + (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(captions, QStringList({"mnuScoutHelpBack=&Back", "mnuScoutHelpNext=&Foward", "mnuScoutSep=-",
                                   "mnuScoutHelpPreview=&Preview"}));

  // The space and the # both need escaping in a URL, which the preview check below relies on.
  const QString one = TempPath(QStringLiteral("one page.html"));
  const QString two = TempPath(QStringLiteral("two#page.html"));
  for (const QString& page : {one, two}) {
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>page</body></html>");
    file.close();
    ASSERT_TRUE(panel->Viewer->LoadFile(page));
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(panel->Viewer->GetDocumentName(), two);
  // Loading one and then two leaves two as the current page with one behind it.
  panel->mnuScoutHelpBackClick();
  EXPECT_EQ(panel->Viewer->GetDocumentName(), one);
  panel->mnuScoutHelpNextClick();
  EXPECT_EQ(panel->Viewer->GetDocumentName(), two);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers, true));
  // Sets the browser program for the preview; the hook below takes the call, so the shell is not
  // started.
  reg.WriteString(QStringLiteral("Shell"), QStringLiteral("/bin/sh"));
  reg.CloseKey();
  QStringList started;
  TScopedDialogHook<TBrowserStartHook> browser(BrowserStartHook(), [&started](const QStringList& call) {
    started = call;
    return true;
  });
  panel->mnuScoutHelpPreviewClick();
  ASSERT_EQ(started.size(), 2);
  EXPECT_EQ(started[1], QUrl::fromLocalFile(two).toString(QUrl::FullyEncoded));
  // A bare # would begin a fragment and cut the name short; %23 keeps it in the path.
  EXPECT_TRUE(started[1].endsWith(QStringLiteral("two%23page.html"))) << started[1].toStdString();
}

TEST_F(PropSheetWindowTest, AWindowMadeLaterBuildsTheSheetForItself) {
  StartWithSheet();
  main_.reset();
  InstallMainWindowParts(nullptr);
  // The builder the first window installed serves the next one.
  main_ = Create();
  // InstallTagsPanel is not called again: the builder must work for this window too, and not stay
  // tied to the one destroyed.
  InstallDocumentWindows(*main_);
  RunDeferredStartup(*main_);
  TPropertySheetPanel* panel = Sheet();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->window(), main_.get());
  // Turning the help on has to create the pane in this window, ready to hold a request.
  panel->propSheetHelpStateChanged(true);
  ASSERT_TRUE(main_->Help);
  EXPECT_TRUE(main_->Help->HelpProperty());
}

}  // namespace
