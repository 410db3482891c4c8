// The toolbars of the real program as a user's hands move them: a toolbar
// dragged by its grip to the end of another's row is seen where it
// lands, after View > Toolbars hides and shows it, and after restarts.

#include "DesktopFixture.h"

#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace tabrix::desktop;

namespace {

class ToolbarsDesktopTest : public DesktopFixture {
 protected:
  // How much of a toolbar's start is looked for: the grip and four buttons.
  static constexpr int kStartSeen = 9 + 4 * 23;
  // The heights of the main window's menu bar and status line, or less.
  static constexpr int kMenuBand = 18;
  static constexpr int kStatusBand = 18;
  // Just past the File toolbar's end, where the top dock ends at the tabbed
  // toolbar's pane (placed 265 pixels in by default).
  static constexpr int kFileRowEnd = 263;
  // A docked toolbar's grip: two lines of one colour down its left edge,
  // three and six pixels in, with other colours between them.
  static bool GripAt(const QImage& picture, int y) {
    const QRgb line = picture.pixel(3, y);
    return line == picture.pixel(6, y) && line != picture.pixel(4, y) && line != picture.pixel(5, y);
  }
  // The rows of the toolbars standing at the window's left edge (the start
  // of the top dock), each found by its toolbar's grip; the toolbar's
  // border lies three pixels above the grip and three below.
  static QList<QRect> RowsAtTheLeftEdge(const QImage& picture) {
    QList<QRect> found;
    const int bottom = std::min(picture.height(), 300);
    for (int y = 0; y < bottom; ++y) {
      int end = y;
      while (end < bottom && GripAt(picture, end)) ++end;
      if (end - y >= 10) found << QRect(0, y - 3, picture.width(), end - y + 6);
      y = end;
    }
    return found;
  }
  // Where part stands in picture, inside area; a few of its pixels may
  // differ (a button's state). Null when it is nowhere whole.
  static std::optional<QPoint> Find(const QImage& picture, const QImage& part, const QRect& area) {
    const int allowed = part.width() * part.height() / 50;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y + part.height() <= inside.bottom() + 1; ++y)
      for (int x = inside.left(); x + part.width() <= inside.right() + 1; ++x) {
        int differing = 0;
        for (int py = 0; py < part.height() && differing <= allowed; ++py)
          for (int px = 0; px < part.width() && differing <= allowed; ++px)
            if (picture.pixel(x + px, y + py) != part.pixel(px, py)) ++differing;
        if (differing <= allowed) return QPoint(x, y);
      }
    return std::nullopt;
  }
  // The shown window of the program whose title is name; empty for none.
  static QString WindowNamed(const TProgram& program, const QString& name) {
    for (const QString& window : program.Windows())
      if (WindowName(window) == name) return window;
    return {};
  }
  // Whether the window manager stacks window in front of under.
  static bool InFrontOf(const QString& window, const QString& under) {
    const QByteArray listed = RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}).Out;
    QList<qulonglong> bottomToTop;
    for (const QByteArray& id : listed.mid(listed.indexOf('#') + 1).split(','))
      bottomToTop << id.trimmed().toULongLong(nullptr, 16);
    const qsizetype front = bottomToTop.indexOf(window.toULongLong()), back = bottomToTop.indexOf(under.toULongLong());
    return front >= 0 && back >= 0 && front > back;
  }
  // The program on page.html in a window of 800 by 600 pixels, not
  // maximised.
  static std::unique_ptr<TProgram> StartInAWindow(TSandbox& box) {
    box.AddSettings(QStringLiteral("[Config\\Main]\n\"Maximized\"=dword:00000000\n\"Left\"=dword:00000063\n"
                                   "\"Top\"=dword:0000003c\n\"Height\"=dword:00000258\n\"Width\"=dword:00000320\n"));
    return StartOnPage(box);
  }
  // View > Toolbars, its second item (the Edit toolbar) by the keys.
  static void ToggleSecondToolbarItem(TProgram& program) {
    ActivateWindow(program.MainWindow());
    const int shown = program.Windows().size();
    Key(QStringLiteral("alt+v"));
    ASSERT_TRUE(program.WaitMoreWindows(shown)) << "the View menu";
    Key(QStringLiteral("t"));
    ASSERT_TRUE(program.WaitMoreWindows(shown + 1)) << "the Toolbars submenu";
    QThread::msleep(300);
    Key({QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(program.WaitWindows(shown));
    QThread::msleep(800);
  }
};

// With the default toolbars (File alone on the top dock's first row, Edit
// below it), the Edit toolbar dragged by its grip to just past the File
// toolbar's end, where the top dock ends at the tabbed toolbar's pane: it
// is seen from its start in the window, after View > Toolbars hides and
// shows it, and after each of two restarts.
TEST_F(ToolbarsDesktopTest, AToolbarDroppedAtTheEndOfAnothersRowIsSeenShownAgainAndRestarted) {
  TSandbox box;
  auto program = StartInAWindow(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  QThread::msleep(500);
  const QImage start = program->Picture(QStringLiteral("toolbars-start"));
  const QList<QRect> rows = RowsAtTheLeftEdge(start);
  ASSERT_GE(rows.size(), 2) << "File and Edit at the start of the first two rows";
  const QRect file = rows[0];
  const QRect edit = rows[1];
  ASSERT_LT(file.bottom(), edit.top());
  // The start of the Edit toolbar: its grip and first buttons (the toolbar
  // is longer than the top dock beside the tabbed toolbar shows).
  const QImage editPicture = start.copy(QRect(edit.topLeft(), QSize(kStartSeen, edit.height())));
  // The toolbar area: the rows of the top dock and one more for a toolbar
  // put in a row of its own.
  const QRect toolbarArea(0, 0, start.width(), edit.bottom() + 2 * edit.height());
  const auto seen = [&](const QString& name) {
    MoveMouse(WindowGeometry(program->MainWindow()).center());
    QThread::msleep(500);
    return Find(program->Picture(name), editPicture, toolbarArea).has_value();
  };
  ASSERT_TRUE(seen(QStringLiteral("toolbars-before-drag")));

  const QPoint client = WindowGeometry(program->MainWindow()).topLeft();
  Drag(client + QPoint(3, edit.center().y()), client + QPoint(kFileRowEnd, file.center().y()));
  EXPECT_TRUE(seen(QStringLiteral("toolbars-dropped"))) << "where it was dropped";

  ToggleSecondToolbarItem(*program);
  EXPECT_FALSE(seen(QStringLiteral("toolbars-hidden"))) << "View > Toolbars > Edit unticked hides it";
  ToggleSecondToolbarItem(*program);
  EXPECT_TRUE(seen(QStringLiteral("toolbars-shown-again"))) << "ticked again";

  for (int run = 1; run <= 2; ++run) {
    Exit(*program);
    program = Start(box, {box.File(QStringLiteral("page.html"))});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    EXPECT_TRUE(seen(QStringLiteral("toolbars-restart-%1").arg(run))) << "restart " << run << "\n"
                                                                       << box.Settings().toStdString();
  }
  Exit(*program);
}

// The Edit toolbar dragged by its grip out over the page floats in a window
// of its own, in front of the main window; after a restart it comes back
// floating, in front of the main window as after the drag, and the main
// window's menu bar and status line are drawn as at the start.
TEST_F(ToolbarsDesktopTest, AFloatingToolbarIsInFrontOfTheMainWindowAfterARestart) {
  TSandbox box;
  auto program = StartInAWindow(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  QThread::msleep(500);
  const QImage start = program->Picture(QStringLiteral("floating-start"));
  const QList<QRect> rows = RowsAtTheLeftEdge(start);
  ASSERT_GE(rows.size(), 2) << "File and Edit at the start of the first two rows";
  const QRect main = WindowGeometry(program->MainWindow());
  Drag(main.topLeft() + QPoint(3, rows[1].center().y()), main.center());
  QString floating;
  ASSERT_TRUE(WaitUntil([&] { return !(floating = WindowNamed(*program, QStringLiteral("Edit"))).isEmpty(); }, 5000))
      << "the toolbar floats in a window of its own";
  QThread::msleep(500);
  Screen(QStringLiteral("floating-dropped"));
  EXPECT_TRUE(InFrontOf(floating, program->MainWindow())) << "in front of the main window after the drag";

  for (int run = 1; run <= 2; ++run) {
    Exit(*program);
    program = Start(box, {box.File(QStringLiteral("page.html"))});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !(floating = WindowNamed(*program, QStringLiteral("Edit"))).isEmpty(); }, 5000))
        << "restart " << run << ": the toolbar floats again\n" << box.Settings().toStdString();
    QThread::msleep(500);
    Screen(QStringLiteral("floating-restart-%1").arg(run));
    EXPECT_TRUE(InFrontOf(floating, program->MainWindow())) << "in front of the main window after restart " << run;
    // The mouse away from the windows, whose buttons would show their tips.
    MoveMouse(QPoint(1270, 1010));
    QThread::msleep(300);
    const QImage restarted = program->Picture(QStringLiteral("floating-restart-%1-main").arg(run));
    ASSERT_EQ(restarted.size(), start.size()) << "restart " << run;
    // The band of the menu bar, and the status line along the bottom.
    for (const QRect& band : {QRect(0, 0, start.width(), kMenuBand), QRect(0, start.height() - kStatusBand, start.width(), kStatusBand)})
      EXPECT_LT(ChangedPixels(start, restarted, band), band.width() * band.height() / 10)
          << "restart " << run << ": the band at " << band.top() << " is not drawn as at the start";
  }
  Exit(*program);
}

}  // namespace
