// The program's own small display controls: the parts-counting progress bar
// with its inverted text, the colour panel's bevels, the gradient heading,
// the thumbnail tile and the combo box that passes on mouse events.
#include "common/CGradPanel.h"
#include "common/ColorPanel.h"
#include "common/MCombo.h"
#include "common/RkPrgres.h"
#include "common/ThumbNailButton.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

// Converts the widget's drawing to opaque 32-bit pixels, so that pixelColor returns alpha 255 and
// compares equal to a plain QColor, whatever format the grab came in.
QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(SmallControls, ProgressCountsPartsAndCutsToTheTotal) {
  TRkProgressBar bar;
  QList<int> changes;
  QObject::connect(&bar, &TRkProgressBar::OnChange, [&](int p) { changes << p; });
  bar.SetTotalParts(200);
  bar.SetPartsComplete(250);
  EXPECT_EQ(bar.PartsComplete(), 200);
  EXPECT_EQ(bar.Percent(), 100);
  EXPECT_EQ(bar.DisplayText(), QStringLiteral("100%"));
  bar.SetPartsComplete(1);  // 0.5 % rounds to 1
  EXPECT_EQ(bar.Percent(), 1);
  bar.SetTotalParts(10);  // a new total starts again
  EXPECT_EQ(bar.PartsComplete(), 0);
  EXPECT_EQ(bar.Percent(), 0);
  bar.SetTotalParts(0);
  bar.SetPartsComplete(5);  // nothing to divide by: stays empty
  EXPECT_EQ(bar.Percent(), 0);
  // The signal carries the percentage, and comes when that changes rather than on each call: 250
  // cut to 200 of 200 gives 100, 1 of 200 gives 1, the new total gives 0. The first
  // SetTotalParts(200) and the two calls with a total of 0 leave the percentage at 0, so they add
  // nothing.
  EXPECT_EQ(changes, (QList<int>{100, 1, 0}));
  bar.SetShowPercent(false);
  EXPECT_EQ(bar.DisplayText(), QString());
  bar.SetText(QStringLiteral("Saving"));
  EXPECT_EQ(bar.DisplayText(), QStringLiteral("Saving"));
}

// Style, width and the 3D flag move together: bsFlat takes the width to 0 and clears Ctl3D, and
// SetCtl3D(true) in turn selects bsCtl3D. The order of calls matters, because the width left by
// one style decides what the next one does with it.
TEST(SmallControls, ProgressFrameStylesAndBorderWidth) {
  TRkProgressBar bar;
  EXPECT_TRUE(bar.Ctl3D());
  bar.SetBorderStyle(TProgressBorderStyle::bsStatusControl);
  EXPECT_EQ(bar.BorderWidth(), 2);
  bar.SetBorderStyle(TProgressBorderStyle::bsFlat);
  EXPECT_EQ(bar.BorderWidth(), 0);
  EXPECT_FALSE(bar.Ctl3D());
  bar.SetBorderWidth(3);
  bar.SetBorderStyle(TProgressBorderStyle::bsStatusControl);
  EXPECT_EQ(bar.BorderWidth(), 3);  // only a border of 0 grows to 2
  bar.SetCtl3D(true);
  EXPECT_EQ(bar.BorderStyle(), TProgressBorderStyle::bsCtl3D);
}

TEST(SmallControls, ProgressTextIsInvertedOverTheFilledPart) {
  TRkProgressBar bar;
  bar.resize(200, 24);
  bar.SetBorderStyle(TProgressBorderStyle::bsFlat);
  bar.SetBarColor(QColor(0, 0, 200));
  bar.SetBackColor(Qt::white);
  bar.SetText(QStringLiteral("Saving Saving Saving"));
  bar.SetPercent(40);
  // The bar keeps one pixel free on each side: 200 - 2 = 198 inner pixels, and 40 % of that is
  // 79.2, rounded to 79. The filled part therefore covers columns 1 to 79.
  const QRect filled = bar.FilledRect();
  EXPECT_EQ(filled.left(), 1);
  EXPECT_EQ(filled.width(), 79);  // 40 % of the 198 inner pixels
  const QImage image = Grab(bar);
  // Both parts hold the text: white ink in the blue part, blue ink in the white part.
  bool whiteInBar = false, blueInRest = false;
  // The scan stays off the outermost pixels, so a frame line cannot be taken for ink.
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 198; ++x) {
      const QColor c = image.pixelColor(x, y);
      // White counts as ink only inside the fill and blue only beyond it, since each is the plain
      // ground colour on the other side. The columns next to the seam are left out on both sides.
      if (x < filled.right() && c == Qt::white) whiteInBar = true;
      if (x > filled.right() + 1 && c == QColor(0, 0, 200)) blueInRest = true;
    }
  EXPECT_TRUE(whiteInBar);
  EXPECT_TRUE(blueInRest);
  // Near the top corners there is no text, so the bare fill and the bare background show.
  EXPECT_EQ(image.pixelColor(filled.left() + 1, 2), QColor(0, 0, 200));
  EXPECT_EQ(image.pixelColor(195, 2), QColor(Qt::white));
  // The same 40 % now applies to the inner height: 24 - 2 = 22 rows, 8.8 rounded to 9, which puts
  // the fill on rows 14 to 22.
  bar.SetOrientation(TProgressOrientation::poVertical);
  EXPECT_EQ(bar.FilledRect().bottom(), 22);  // fills from the inner bottom edge
  EXPECT_EQ(bar.FilledRect().height(), 9);   // 40 % of 22
}

TEST(SmallControls, LoweredPanelWithOneBevelColourDrawsAUniformFrame) {
  TColorPanel panel;
  panel.resize(30, 20);
  panel.SetBevelOuter(TPanelBevel::bvLowered);
  panel.SetBevelWidth(2);
  QPalette p = panel.palette();
  p.setColor(QPalette::Window, QColor(10, 20, 30));
  panel.setPalette(p);
  // One colour for light and shadow makes every side of the bevel look alike, and it differs from
  // the window colour, so a gap in the frame would show.
  const QColor mark(255, 0, 255);
  panel.SetHighlightColor(mark);
  panel.SetShadowColor(mark);
  const QImage image = Grab(panel);
  // On a 30 x 20 panel with a bevel of 2 these points take in two opposite corners and the inner
  // line of the left, right and bottom sides, so a bevel one pixel wide would fail.
  for (QPoint at : {QPoint(0, 0), QPoint(1, 10), QPoint(29, 19), QPoint(28, 5), QPoint(15, 18)})
    EXPECT_EQ(image.pixelColor(at), mark) << at.x() << "," << at.y();
  EXPECT_EQ(image.pixelColor(15, 10), QColor(10, 20, 30));
  // Raised with two colours: light on the top, dark on the bottom.
  panel.SetBevelOuter(TPanelBevel::bvRaised);
  panel.SetHighlightColor(Qt::white);
  panel.SetShadowColor(Qt::black);
  const QImage raised = Grab(panel);
  EXPECT_EQ(raised.pixelColor(10, 0), QColor(Qt::white));
  EXPECT_EQ(raised.pixelColor(10, 19), QColor(Qt::black));
}

TEST(SmallControls, GradientRunsFromHighlightToShadowAndIsFlatOnEightBits) {
  // Entry 0 is the highlight and entry 63 the shadow. Entry 21 lies a third of the way along: red
  // (21*63 + 42*255) / 63 = 191, green 42*255 / 63 = 170, blue (21*126 + 42*255) / 63 = 212.
  const auto table = TGradPanel::GradientTable(QColor(255, 255, 255), QColor(63, 0, 126));
  EXPECT_EQ(table[0], QColor(255, 255, 255));
  EXPECT_EQ(table[63], QColor(63, 0, 126));
  EXPECT_EQ(table[21], QColor(191, 170, 212));  // round(21*63/63 + 42*255/63) ...
  TGradPanel panel;
  panel.resize(128, 10);
  QPalette p = panel.palette();
  p.setColor(QPalette::Light, QColor(200, 100, 0));
  panel.setPalette(p);
  // With 8 bits the whole panel takes the palette's Light colour, so both ends match; with 24 bits
  // the left edge has the first table entry and the right edge entry 63.
  panel.SetScreenDepth(8);
  const QImage flat = Grab(panel);
  EXPECT_EQ(flat.pixelColor(0, 5), QColor(200, 100, 0));
  EXPECT_EQ(flat.pixelColor(127, 5), QColor(200, 100, 0));
  panel.SetScreenDepth(24);
  const QImage grad = Grab(panel);
  EXPECT_EQ(grad.pixelColor(0, 5), panel.Colours()[0]);
  EXPECT_EQ(grad.pixelColor(127, 5), panel.Colours()[63]);
}

TEST(SmallControls, ThumbnailTileNamesItsFileAndPassesClicksOnOnce) {
  TThumbNailButton tile;
  EXPECT_EQ(tile.geometry(), QRect(112, 8, 97, 108));
  EXPECT_EQ(tile.Image()->geometry(), QRect(14, 8, 70, 70));
  tile.SetFileName(QStringLiteral("/pictures/holiday/beach.png"));
  EXPECT_EQ(tile.Label()->text(), QStringLiteral("beach.png"));
  EXPECT_EQ(tile.Label()->toolTip(), QStringLiteral("/pictures/holiday/beach.png"));
  EXPECT_EQ(tile.Bevel()->toolTip(), QStringLiteral("/pictures/holiday/beach.png"));
  QList<QPoint> clicks;
  QObject::connect(&tile, &TThumbNailButton::OnMouseUp, [&](QMouseEvent* e) { clicks << e->position().toPoint(); });
  tile.show();
  QTest::mouseClick(tile.Image(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(tile.Label(), Qt::RightButton, {}, QPoint(2, 2));
  QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(3, 100));
  // Exactly three: a click on a child that was both forwarded and passed up to the parent by Qt
  // would be counted twice.
  ASSERT_EQ(clicks.size(), 3);
  // The image sits at (14, 8), so its point (5, 5) is (19, 13) in the tile. The label's (2, 2)
  // arrives as (7, 87) in the same way, which puts the label's corner at (5, 85).
  EXPECT_EQ(clicks[0], QPoint(19, 13));  // in the tile's own coordinates
  EXPECT_EQ(clicks[1], QPoint(7, 87));
  QImage still(70, 70, QImage::Format_RGB32);
  still.fill(Qt::red);
  tile.SetThumbNail(still);
  EXPECT_EQ(tile.ThumbNail().pixelColor(1, 1), QColor(Qt::red));
  EXPECT_FALSE(tile.Animating());
  // A file that cannot be loaded is reported by the return value, not by an exception.
  EXPECT_FALSE(tile.LoadPicture(QStringLiteral("/no/such/file.gif")));
}

TEST(SmallControls, MouseComboBoxPassesOnPressesAndReleases) {
  TMouseComboBox box;
  box.addItems({QStringLiteral("one"), QStringLiteral("two")});
  QStringList seen;
  // The handler receives the mouse event itself, so it can tell which button was pressed.
  QObject::connect(&box, &TMouseComboBox::OnMouseDown, [&](QMouseEvent* e) {
    seen << QStringLiteral("down %1").arg(e->button() == Qt::RightButton ? "right" : "left");
  });
  QObject::connect(&box, &TMouseComboBox::OnMouseUp, [&](QMouseEvent*) { seen << QStringLiteral("up"); });
  box.show();
  QTest::mousePress(&box, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseRelease(&box, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("down right"), QStringLiteral("up")}));
}

}  // namespace
}  // namespace tabrix::test
