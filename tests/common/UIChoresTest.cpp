/*
 * Checks small UI helpers by the effects they leave behind. Status, caret and toolbar calls go to
 * a FakeMainWindow while one is alive, and to a TNoMainWindow otherwise, so declaring the fake
 * first decides where they land. Message boxes get a scripted answer, and the remaining helpers
 * act on real Qt widgets, the clipboard and a small image. The hourglass is application-wide state
 * shared between tests, so the cursor tests have to end with it off.
 */
#include "common/uUIChores.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

#include "common/ServiceFakes.h"
#include "support/TestSupport.h"

using namespace tabrix;
using tabrix::test::FakeMainWindow;

TEST(StatusLine, ShowsTwoBlanksBeforeTheTextAndOnlyThemForAnEmptyText) {
  FakeMainWindow main;
  ShowStatusText(QStringLiteral("Saving..."));
  ShowStatusText(QString());
  EXPECT_EQ(main.statusTexts, (QStringList{QStringLiteral("  Saving..."), QStringLiteral("  ")}));
}

TEST(StatusLine, WithNoMainWindowTheStandInKeepsTheText) {
  ShowStatusText(QStringLiteral("x"));
  // The pointer form of dynamic_cast gives null if other services are installed, so the assertion
  // stops the test before the dereference.
  auto* standIn = dynamic_cast<TNoMainWindow*>(&MainWindowServices());
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->StatusText(), QStringLiteral("  x"));
}

TEST(StatusLine, CaretPositionAndToolbarCommandsReachTheMainWindow) {
  FakeMainWindow main;
  ShowCaretPosition(4, 9);
  EnableToolbarCommand(12, false);
  EXPECT_EQ(main.caret, std::make_pair(4, 9));
  ASSERT_EQ(main.toolbar.size(), 1u);
  EXPECT_EQ(main.toolbar[0], std::make_pair(12, false));
  // A failure inside the main window's toolbar call must not reach whoever called
  // EnableToolbarCommand.
  main.throwOnToolbar = true;
  EXPECT_NO_THROW(EnableToolbarCommand(60, true));
}

TEST(Messages, AskYesNoIsAConfirmationWithYesAndNo) {
  for (const int answer : {mrYes, mrNo}) {
    // A new box for each answer keeps the record to one question per turn.
    tabrix::test::ScopedMessageAnswer box(answer);
    EXPECT_EQ(AskYesNo(QStringLiteral("Go on?")), answer == mrYes);
    ASSERT_EQ(box.Asked().size(), 1u);
    EXPECT_EQ(box.Asked()[0].type, mtConfirmation);
    EXPECT_EQ(box.Asked()[0].buttons, TMsgDlgButtons(mbYes | mbNo));
    EXPECT_EQ(box.Asked()[0].text, QStringLiteral("Go on?"));
  }
}

TEST(BusyCursor, ScopeRestoresTheCursorOnEveryWayOut) {
  ASSERT_FALSE(IsHourglassOn());
  try {
    TBusyCursor busy;
    EXPECT_TRUE(IsHourglassOn());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Unwinding destroys busy before the handler is entered, so the checks below see the cursor
    // already restored.
    throw std::runtime_error("failed half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(IsHourglassOn());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, NestedScopeLeavesAnOuterHourglassOn) {
  // The hourglass is a state, not a count: two calls to turn it on are undone by one HourglassOff.
  // Qt stacks override cursors, so the null cursor at the end also shows that no second one was
  // left behind.
  HourglassOn();
  HourglassOn();
  { TBusyCursor inner; }
  EXPECT_TRUE(IsHourglassOn());
  HourglassOff();
  EXPECT_FALSE(IsHourglassOn());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Chores, EnableGroupBoxSetsTheBoxAndItsDirectChildren) {
  QGroupBox box;
  auto* edit = new QLineEdit(&box);
  EnableGroupBox(&box, false);
  EXPECT_FALSE(box.isEnabled());
  EXPECT_FALSE(edit->isEnabled());
  EnableGroupBox(&box, true);
  EXPECT_TRUE(edit->isEnabled());
}

TEST(Chores, CenterInParentNeverGoesLeftOfTheParent) {
  QWidget parent;
  parent.resize(200, 100);
  auto* child = new QWidget(&parent);
  child->resize(50, 20);
  CenterInParent(child);
  // Half of the room left over on each axis: (200 - 50) / 2 = 75 and (100 - 20) / 2 = 40.
  EXPECT_EQ(child->pos(), QPoint(75, 40));
  child->resize(300, 20);
  CenterInParent(child);
  // Here (200 - 300) / 2 would be -50; the left edge is held at 0 and the child keeps its width.
  EXPECT_EQ(child->pos(), QPoint(0, 40));
  EXPECT_EQ(child->size(), QSize(300, 20));
  QWidget orphan;
  orphan.move(5, 5);
  CenterInParent(&orphan);
  EXPECT_EQ(orphan.pos(), QPoint(5, 5));
}

TEST(Chores, ClipboardTextIsReadAsText) {
  QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("copied"));
}

TEST(Chores, ResourceBitmapByScreenDepth) {
  EXPECT_EQ(ResourceBitmapForDepth(QStringLiteral("LOW"), QStringLiteral("FULL"), 8), QStringLiteral("LOW"));
  EXPECT_EQ(ResourceBitmapForDepth(QStringLiteral("LOW"), QStringLiteral("FULL"), 24), QStringLiteral("FULL"));
}

TEST(Chores, ResourceBitmapsDrawAtTheirPlaceAndLeaveOutTheBottomLeftColour) {
  QImage canvas(4, 4, QImage::Format_ARGB32);
  canvas.fill(Qt::black);
  {
    QPainter painter(&canvas);
    DrawResourceBitmap(painter, QStringLiteral("CHECKER"), 2, 2);
    DrawResourceBitmap(painter, QStringLiteral("NO SUCH BITMAP"), 0, 0);
  }
  EXPECT_EQ(canvas.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(2, 3), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 0));
  canvas.fill(Qt::black);
  {
    QPainter painter(&canvas);
    // Depth 8 picks the first name; the second has no bitmap, so the coloured pixels below can
    // only come from CHECKER.
    PaintResourceBitmap(painter, QStringLiteral("CHECKER"), QStringLiteral("NO SUCH BITMAP"), 8);
  }
  EXPECT_EQ(canvas.pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(0, 1), qRgb(0, 0, 0));  // the bottom-left colour is left out
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(0, 255, 0));
}
