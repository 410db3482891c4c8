// Windows placed by an earlier run come back where the user can take them.
#include "platform/ScreenPlacement.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

TEST(ScreenPlacement, OnlyAWindowWhoseTitleBarIsOutOfReachMovesAndItGoesToTheNearestScreen) {
  // Two screens side by side, the right one lower and with a panel on top.
  const QList<QRect> areas{QRect(0, 0, 1920, 1050), QRect(1920, 200, 1280, 800)};
  const struct {
    const char* name;
    QRect frame;
    QRect placed;
  } cases[] = {
      {"on the left screen", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
      {"mostly off to the left, title bar grip on", QRect(-760, 100, 800, 600), QRect(-760, 100, 800, 600)},
      {"hanging below the screen", QRect(100, 900, 800, 600), QRect(100, 900, 800, 600)},
      {"across both screens", QRect(1500, 300, 800, 600), QRect(1500, 300, 800, 600)},
      {"title bar above the top", QRect(100, -300, 800, 600), QRect(100, 0, 800, 600)},
      {"on a third screen that has gone", QRect(4000, 300, 800, 600), QRect(2400, 300, 800, 600)},
      {"far off, nearest the left one", QRect(-30000, -30000, 800, 600), QRect(0, 0, 800, 600)},
      {"above the lower screen's panel", QRect(2500, 100, 600, 400), QRect(2500, 200, 600, 400)},
      {"larger than the screen it goes to", QRect(5000, 5000, 3000, 2000), QRect(1920, 200, 1280, 800)},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceOnScreens(c.frame, areas), c.placed) << c.name;
  EXPECT_EQ(PlaceOnScreens(QRect(-9000, 0, 10, 10), {}), QRect(-9000, 0, 10, 10)) << "no screens: left alone";
}

}  // namespace
