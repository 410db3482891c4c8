// What reaches the main window from outside its menus: the shared routines'
// services, the application's message hook, activation and session end,
// the MDI client's scrolling and background, and the lighter edition's
// launcher.
#include "ShellTestSupport.h"
#include "common/DesktopEntry.h"
#include "common/MainWindowServices.h"
#include "common/uIntegration.h"
#include "common/uUIChores.h"
#include "ftp/uBrinFTP.h"
#include "platform/AppPaths.h"
#include "platform/Registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTcpServer>
#include <QTimer>
#include <QWheelEvent>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Drives main windows by the routes that do not start in a menu: free service functions, posted
// close requests, raw input events, application state changes and scroll bar events. Each case
// installs a ScopedRecordingParts before it creates its window, then judges the outcome by the
// strings gathered in parts.log, by the window's own state or by files on disk. The fields of
// parts.fake (Documents, Connecting, CloseAnswer, OnAbort) set what the window is told about its
// documents and connections. A window from Create alone has not been through the deferred startup;
// the cases that need a started one call RunDeferredStartup or StartAfterEarlierRun.
class MainWindowHooksTest : public MainWindowTest {};

// Counts the paint events one widget receives.
class PaintCounter : public QObject {
 public:
  // Qt drops a destroyed filter from the object it watched, so a counter on the stack needs no
  // removal of its own.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    // False passes the event on, so the widget still paints as it would without the counter.
    return false;
  }
};

// An event of the type with the class Qt gives that type.
std::unique_ptr<QEvent> MakeInputEvent(QEvent::Type type) {
  const QPointF at(2, 2);
  // Handlers cast an event to the class its type promises; a plain QEvent that called itself a key
  // press would be read past its end.
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return std::make_unique<QKeyEvent>(type, Qt::Key_A, Qt::NoModifier);
    case QEvent::MouseMove:
      return std::make_unique<QMouseEvent>(type, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return std::make_unique<QMouseEvent>(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    case QEvent::Wheel:
      // The angle delta of 120 is one notch of an ordinary wheel.
      return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                           Qt::NoScrollPhase, false);
    case QEvent::Enter:
      return std::make_unique<QEnterEvent>(at, at, at);
    default:
      // Types without a case above, such as WindowDeactivate, carry no data beyond their type.
      return std::make_unique<QEvent>(type);
  }
}

void SendKey(QObject* receiver, QEvent::Type type, int key) {
  // sendEvent returns only after delivery, so the event may live on the stack. It goes through the
  // application's event filters but not through shortcut handling, which is what the cases for
  // Escape need.
  QKeyEvent event(type, key, Qt::NoModifier);
  QCoreApplication::sendEvent(receiver, &event);
}

TEST_F(MainWindowHooksTest, SharedRoutinesReachTheLatestWindowWhileItLives) {
  ScopedRecordingParts parts;
  auto first = Create();
  auto second = Create();
  // The window created last takes over the shared services; the older one stays alive, so the
  // checks below can show that it receives nothing.
  EXPECT_EQ(MainWindowServices().MainWidget(), second.get());

  ShowStatusText("Ready");
  // Status text is set off by two blanks, while a hint, further down, is shown exactly as it came.
  EXPECT_EQ(second->pnlStatus()->text(), "  Ready");
  EXPECT_EQ(first->pnlStatus()->text(), "");
  parts.fake->Documents = 1;
  // Positions come in counted from 0 and are shown counted from 1: 0 and 9 read "1 : 10". The fake
  // reports an open document first.
  ShowCaretPosition(0, 9);
  EXPECT_EQ(second->pnlXY()->CustomText(), "1 : 10");
  AddRecentFile("/docs/a.html");
  EXPECT_EQ(second->RecentFiles, QStringList{"/docs/a.html"});
  EnableToolbarCommand(7, false);
  EXPECT_TRUE(Contains(parts.log, "EnableToolbarCommand:7:off"));

  // Hints show in the status panel, whichever control they come from.
  QStatusTipEvent hint("Opens a document");
  QCoreApplication::sendEvent(second->mdiClient()->viewport(), &hint);
  EXPECT_EQ(second->pnlStatus()->text(), "Opens a document");

  first.reset();  // an older window going leaves the newer one in place
  EXPECT_EQ(MainWindowServices().MainWidget(), second.get());
  // With the newest window gone too the services must answer null and not keep a pointer to a
  // destroyed window.
  second.reset();
  EXPECT_EQ(MainWindowServices().MainWidget(), nullptr);
}

TEST_F(MainWindowHooksTest, CloseRequestClosesOnlyTheWindowItWasPostedTo) {
  ScopedRecordingParts parts;
  bool firstClosed = false;
  bool secondClosed = false;
  auto first = StartAfterEarlierRun(firstClosed);
  auto second = StartAfterEarlierRun(secondClosed);
  // The request is posted, not sent, so the window closes only once the event loop runs; hence the
  // wait on the next line.
  QCoreApplication::postEvent(second.get(), new QEvent(CloseRequestEvent()));
  EXPECT_TRUE(WaitFor([&] { return secondClosed; }));
  EXPECT_FALSE(firstClosed);
  EXPECT_TRUE(Contains(parts.log, "CloseAllDocuments"));
  EXPECT_TRUE(first->StartupComplete);
}

TEST_F(MainWindowHooksTest, InputEndsTheImageTipButMouseMovesDoNot) {
  ScopedRecordingParts parts;
  auto main = Create();
  // The events go to a widget outside the main window, so the tip can end only if the window
  // watches input for the whole application.
  QWidget target;
  struct Case {
    QEvent::Type type;
    bool ends;
  } cases[] = {{QEvent::MouseMove, false},         {QEvent::Enter, false},
               {QEvent::KeyPress, true},           {QEvent::KeyRelease, true},
               {QEvent::MouseButtonPress, true},   {QEvent::MouseButtonDblClick, true},
               {QEvent::Wheel, true},              {QEvent::WindowDeactivate, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The tip is watched from two sides: the window's ImageTip must be cleared, and the widget
    // itself must be destroyed.
    QPointer<QWidget> tip = new QWidget;
    main->ImageTip = tip;
    const std::unique_ptr<QEvent> event = MakeInputEvent(c.type);
    QCoreApplication::sendEvent(&target, event.get());
    // Deferred deletions are delivered by hand, since no event loop is running here that would do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->ImageTip.isNull(), c.ends);
    EXPECT_EQ(tip.isNull(), c.ends);  // a closed tip is freed too
    // Frees the tip in the cases that leave it up; in the others the guarded pointer is already
    // null and the delete does nothing.
    delete tip;
  }
}

TEST_F(MainWindowHooksTest, EscapeAbortsOnlyAConnectionBeingOpened) {
  ScopedRecordingParts parts;
  auto main = Create();
  QWidget anyWindow;
  const auto aborts = [&] { return std::count(parts.log.begin(), parts.log.end(), "AbortInternetFiles"); };
  SendKey(&anyWindow, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_EQ(aborts(), 0);
  // From here the fake reports a connection being opened. Return still aborts nothing, so both the
  // state and the key are needed.
  parts.fake->Connecting = true;
  SendKey(&anyWindow, QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(aborts(), 0);
  SendKey(&anyWindow, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_EQ(aborts(), 1);
  // The release counts as well as the press, so one full stroke of Escape asks for the abort
  // twice: the count goes from 1 to 2.
  SendKey(&anyWindow, QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_EQ(aborts(), 2);
}

// A server that takes the connection and never greets: the client stays in
// its connection attempt until something ends it.
TEST_F(MainWindowHooksTest, EscapeEndsARealFtpConnectionAttempt) {
  QTcpServer silent;
  // No port is named, so the system picks a free one, which serverPort hands to the client below.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  ScopedRecordingParts parts;
  auto main = Create();
  TBrindleFTP ftp;
  ftp.SetServer("127.0.0.1");
  ftp.SetPort(silent.serverPort());
  ftp.SetUserName("user");
  ftp.SetUserPassword("secret");
  // The time-out of 20000 ms lies well above the 15000 ms allowed at the end, so an attempt that
  // ends within the limit was ended by the key and not by the clock.
  ftp.SetTimeOut(20000);
  parts.fake->Connecting = true;
  parts.fake->OnAbort = [&] { ftp.Abort(); };
  // The timer is set before Connect because Connect does not return until the attempt is over; the
  // key arrives only if Connect keeps the event loop turning while it waits.
  QTimer::singleShot(200, main.get(), [&] { SendKey(main.get(), QEvent::KeyPress, Qt::Key_Escape); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(ftp.Connect());
  EXPECT_EQ(ftp.LastError(), errCanceled);
  EXPECT_LT(clock.elapsed(), 15000);
}

TEST_F(MainWindowHooksTest, PreviewPausesInTheBackgroundOnlyOnceStarted) {
  ScopedRecordingParts parts;
  bool closed = false;
  SeedEarlierRun();
  auto main = Create();
  // The signal is raised by hand, so the case needs no real change of the active application. The
  // window exists but has not finished starting, and must leave the preview alone.
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_FALSE(Contains(parts.log, "SuspendScoutSettings"));
  main->OnClosed = [&closed] { closed = true; };
  RunDeferredStartup(*main);
  // Drops what the startup logged, so that the comparison below can demand exactly one suspend
  // followed by one resume.
  parts.log.clear();
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(parts.log, (std::vector<std::string>{"SuspendScoutSettings", "ResumeScoutSettings"}));
}

TEST_F(MainWindowHooksTest, SessionEndClosesAsTheUserWouldAndARefusingDocumentKeepsItRunning) {
  ScopedRecordingParts parts;
  bool closed = false;
  auto main = StartAfterEarlierRun(closed);
  // The fake now refuses to close its documents: WMEndSession must give false and leave the window
  // running, so that the second call, with the answer turned round, can still close it whole.
  parts.fake->CloseAnswer = false;
  EXPECT_FALSE(main->WMEndSession());
  EXPECT_TRUE(main->StartupComplete);
  EXPECT_FALSE(closed);
  parts.fake->CloseAnswer = true;
  EXPECT_TRUE(main->WMEndSession());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Contains(parts.log, "SaveConfiguration"));
}

TEST_F(MainWindowHooksTest, DockOperationsReachTheResourceManagerAndPopupsDisableViewPage) {
  ScopedRecordingParts parts;
  auto main = Create();
  // Entries from creating the window are dropped, because the whole log is compared below, order
  // included.
  parts.log.clear();
  QObject panel;
  panel.setObjectName("tpnlFiles");
  // The log entry carries the object's name, which shows that the panel handed in is the one
  // passed on.
  main->ResourcePanelDockChange(&panel);
  main->ResourcePanelVisibleChanged(&panel);
  main->ToggleLeftResourceTabs(nullptr);
  main->ToggleRightResourceManager(nullptr);
  main->CancelActiveEditorPopups();  // no document: nothing to cancel
  parts.fake->Documents = 1;
  main->CancelActiveEditorPopups();
  EXPECT_EQ(parts.log, (std::vector<std::string>{"ResourcePanelDockChange:tpnlFiles",
                                                 "ResourcePanelVisibleChanged:tpnlFiles", "ToggleResourceTabs:left",
                                                 "ToggleResourceManager:right", "CancelEditorPopups"}));
  QMenu bookmarks;
  bookmarks.addAction("View Page");
  bookmarks.addAction("Delete");
  main->popNetscapePopup(&bookmarks);
  EXPECT_FALSE(bookmarks.actions()[0]->isEnabled());
  EXPECT_TRUE(bookmarks.actions()[1]->isEnabled());
}

TEST_F(MainWindowHooksTest, EndOfAScrollRepaintsTheWholeBackground) {
  ScopedRecordingParts parts;
  SeedEarlierRun();
  auto main = Create();
  RunDeferredStartup(*main);
  // Paints still due from the startup must be over before the counter is attached, or the zero
  // expected after the mouse move would fail.
  QCoreApplication::processEvents();
  PaintCounter painted(main->mdiClient()->viewport());
  QScrollBar* bar = main->mdiClient()->verticalScrollBar();
  QMouseEvent moved(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &moved);
  QCoreApplication::processEvents();
  EXPECT_EQ(painted.Count, 0);
  QMouseEvent released(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
  // A release on the scroll bar marks the end of the scroll. The repaint is only scheduled by it,
  // so the paint event is waited for.
  QCoreApplication::sendEvent(bar, &released);
  EXPECT_TRUE(WaitFor([&] { return painted.Count > 0; }));
}

TEST_F(MainWindowHooksTest, BackgroundTable) {
  // The colour handed to MDIBackground, and the one it must give back when neither a picture nor a
  // valid colour is in use.
  const QColor workspace(0x80, 0x80, 0x80);
  const QString picture = TempPath("tile.png");
  QImage red(8, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(picture));
  const QString notAPicture = TempPath("notes.png");
  QFile text(notAPicture);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  const QImage builtIn = ResourceBitmap("bmpMainBackground");
  ASSERT_FALSE(builtIn.isNull());

  enum Shows { Workspace, StoredColour, Picture, BuiltInTile };
  struct Case {
    bool useImage;
    QString image;
    bool useColour;
    QString colour;
    Shows shows;
  } cases[] = {
      {false, picture, false, "00FF00", Workspace},
      {false, picture, true, "00FF00", StoredColour},
      {false, "", true, "00FG00", Workspace},  // not six hex digits
      {false, "", true, "0FF00", Workspace},
      {true, picture, true, "00FF00", Picture},
      {true, TempPath("gone.png"), false, "", BuiltInTile},
      {true, notAPicture, false, "", BuiltInTile},
  };
  // The picture switch is looked at first and wins over the colour, as the fifth row shows. A
  // picture that is gone or cannot be read gives the built-in tile, not the workspace colour. With
  // the switch off a stored picture is ignored, and a colour counts only when it is switched on
  // and has exactly six hex digits: "0FF00" has five, "00FG00" a G.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useImage << c.image.toStdString() << c.useColour << c.colour.toStdString());
    TTabrixOptions& options = TabrixOptions();
    options.SetUseBackgroundImage(c.useImage);
    options.SetBackgroundImage(c.image);
    options.SetUseBackgroundColor(c.useColour);
    options.SetBackgroundColor(c.colour);
    const QBrush brush = MDIBackground(workspace);
    switch (c.shows) {
      case Workspace: EXPECT_EQ(brush, QBrush(workspace)); break;
      case StoredColour: EXPECT_EQ(brush, QBrush(QColor(0, 0xFF, 0))); break;
      case Picture: EXPECT_EQ(brush.textureImage().pixelColor(0, 0), QColor(Qt::red)); break;
      case BuiltInTile: EXPECT_EQ(brush.textureImage(), builtIn); break;
    }
  }
  ScopedRecordingParts parts;
  auto main = Create();  // the window takes the last case's background
  EXPECT_EQ(main->mdiClient()->background().textureImage(), builtIn);
}

TEST_F(MainWindowHooksTest, LighterEditionGetsALauncherInTheKitbagzFolder) {
  ScopedRecordingParts parts;
  const QString launcher = AppDir() + "kitbags/Tabrix Express.desktop";
  // The window returned is destroyed at once; creating it is the step that looks for the other
  // edition and writes the launcher.
  Create();
  EXPECT_FALSE(QFile::exists(launcher));  // not installed: nothing

  // Blanks, double quotes and a dollar sign all have a meaning in a launcher's Exec line. Unless
  // they are escaped there, ExecArguments would not give the path back as one argument.
  const QString program = "/opt/Tabrix Express/run \"it\" for $USER.sh";
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(rkExpressGeneral, true));
  reg.WriteString(rvExpressPath, program);
  Create();
  const TDesktopEntry entry = ReadDesktopEntry(launcher);
  EXPECT_EQ(entry.Name, "Tabrix Express");
  EXPECT_EQ(ExecArguments(entry, {}), QStringList{program});
  EXPECT_EQ(entry.Comment, program);
  EXPECT_EQ(entry.Path, "/opt/Tabrix Express");

  // A stored path with a line break cannot add lines of its own.
  QFile::remove(launcher);
  reg.WriteString(rvExpressPath, "/opt/express\nExec=/bin/sh");
  Create();
  // No launcher is written at all for such a path. The earlier one was removed first, so a file
  // found here could only come from this last Create.
  EXPECT_FALSE(QFile::exists(launcher));
}

}  // namespace
