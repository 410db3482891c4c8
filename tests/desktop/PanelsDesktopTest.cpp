// The Resource Manager's panels of the real program as a user meets them:
// File > Open WebSite in a home where the WebSites panel was never built,
// the Internet Files panel behind another tab of its side across restarts,
// and two panels sharing a side's tabs, each whole in front.

#include "DesktopFixture.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class PanelsDesktopTest : public DesktopFixture {
 protected:
  // The lengths of the runs of white down the column x of picture, from
  // top to bottom, each at least minimum pixels long: the white areas of
  // the trees, lists and logs the column crosses.
  static QList<int> WhiteRuns(const QImage& picture, int x, int top, int bottom, int minimum) {
    QList<int> runs;
    int run = 0;
    for (int y = top; y <= bottom; ++y) {
      if ((picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        ++run;
        continue;
      }
      if (run >= minimum) runs << run;
      run = 0;
    }
    if (run >= minimum) runs << run;
    return runs;
  }
  // A View > Resource Manager item by its key.
  static void ViewPanelItem(TProgram& program, const QString& key) {
    ActivateWindow(program.MainWindow());
    Key({QStringLiteral("alt+v"), QStringLiteral("r"), key});
    QThread::msleep(1000);
  }
};

// In a home whose WebSites panel was never built, File > Open WebSite by
// its keys builds the panel and opens its chooser at once.
TEST_F(PanelsDesktopTest, OpenWebSiteInAHomeWithoutTheWebSitesPanelOpensTheChooser) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  ActivateWindow(program->MainWindow());
  Key({QStringLiteral("alt+f"), QStringLiteral("w")});
  const bool chooser = WaitActive(QStringLiteral("Open WebSite"));
  Screen(QStringLiteral("open-website-chooser"));
  ASSERT_TRUE(chooser) << "shown: " << WindowName(ActiveWindow()).toStdString();
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 5000));
  // Once the panel is there, the command opens the chooser as before.
  Key({QStringLiteral("alt+f"), QStringLiteral("w")});
  EXPECT_TRUE(WaitActive(QStringLiteral("Open WebSite"))) << "a second time";
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 5000));
  Exit(*program);
}

// The Internet Files panel shares the right side's tabs with HTML Tags,
// which is in front at each restart. After two restarts, HTML Tags closed,
// its tree, its list and its log each have their height.
TEST_F(PanelsDesktopTest, InternetFilesBehindAnotherTabHasItsTreeListAndLogAfterRestarts) {
  TSandbox box;
  box.AddSettings(QStringLiteral("[Config\\Resource]\n\"RightTabVisible\"=dword:00000001\n"));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  ViewPanelItem(*program, QStringLiteral("i"));
  ViewPanelItem(*program, QStringLiteral("t"));
  Screen(QStringLiteral("internet-behind-tags-built"));
  for (int run = 1; run <= 2; ++run) {
    Exit(*program);
    program = Start(box, {box.File(QStringLiteral("page.html"))});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    QThread::msleep(500);
    Screen(QStringLiteral("internet-behind-tags-restart-%1").arg(run));
  }
  // HTML Tags closed by the View menu: its tab goes, and Internet Files's
  // is the one left in front.
  ViewPanelItem(*program, QStringLiteral("t"));
  MoveMouse(WindowGeometry(program->MainWindow()).center());
  QThread::msleep(500);
  const QImage picture = program->Picture(QStringLiteral("internet-in-front"));
  // Down the panel, clear of the tree's and the list's texts: the tree, the
  // list below its header and the log.
  const QList<int> runs = WhiteRuns(picture, picture.width() + kInternetTree.x(), 0, picture.height() - 30, 40);
  EXPECT_GE(runs.size(), 3) << "white areas of at least 40 pixels down the panel: " << runs.size() << "\n"
                            << box.Settings().toStdString();
  Exit(*program);
}

// Macros and Kitbagz share the right side's tabs, as "I'm Hardcore" leaves
// them: shown one after the other, in either order, then each brought to
// the front by hiding and showing it again. The panel in
// front shows its tree or list: a white area down the panel, never its bare
// ground below the caption.
TEST_F(PanelsDesktopTest, MacrosAndKitbagzSharingASideAreEachWholeInFront) {
  for (const bool kitbagzFirst : {false, true}) {
    SCOPED_TRACE(kitbagzFirst ? "Kitbagz shown first" : "Macros shown first");
    TSandbox box;
    box.AddSettings(QStringLiteral("[Config\\Resource]\n\"RightTabVisible\"=dword:00000001\n"));
    for (const char* key : {"Macros\\tpnlMacros", "Kitbags\\tpnlKitbags"})
      box.AddSettings(QStringLiteral("[Config\\Resource\\%1]\n\"DockedTo\"=\"dockRight\"\n\"LastDocked\"=\"dockRight\"\n"
                                     "\"Docked\"=\"1\"\n\"Visible\"=\"0\"\n")
                          .arg(QLatin1String(key)));
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    const QString macros = QStringLiteral("m");
    const QString kitbagz = QStringLiteral("k");
    const QString first = kitbagzFirst ? kitbagz : macros;
    const QString second = kitbagzFirst ? macros : kitbagz;
    ViewPanelItem(*program, first);
    ViewPanelItem(*program, second);
    const auto expectWhole = [&](const QString& shot) {
      MoveMouse(WindowGeometry(program->MainWindow()).center());
      QThread::msleep(300);
      const QImage picture = program->Picture(shot);
      const QList<int> runs = WhiteRuns(picture, picture.width() + kInternetTree.x(), 0, picture.height() - 30, 100);
      EXPECT_FALSE(runs.isEmpty()) << shot.toStdString() << ": no tree or list down the panel in front";
    };
    expectWhole(QStringLiteral("side-shared-%1-second").arg(second));
    // The one behind, brought forward by hiding and showing it again.
    ViewPanelItem(*program, first);
    ViewPanelItem(*program, first);
    expectWhole(QStringLiteral("side-shared-%1-again").arg(first));
    ViewPanelItem(*program, second);
    ViewPanelItem(*program, second);
    expectWhole(QStringLiteral("side-shared-%1-again").arg(second));
    Exit(*program);
  }
}

}  // namespace
