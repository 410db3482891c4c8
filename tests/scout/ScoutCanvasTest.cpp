// The drawing layer: fonts, measuring and the canvas over QPainter.
#include "ScoutTestSupport.h"
#include "scout/uScoutCanvas.h"
#include "scout/uScoutFonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace tabrix::scout;

namespace {

// Gives a white page to draw on. The fill is needed because a new QImage holds uninitialised
// memory, and white is the colour InkBounds takes as empty.
QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The rows and columns that hold a pixel unlike white.
QRect InkBounds(const QImage& image) {
  // Starts as a null rectangle, which a union ignores, so the first inked pixel sets the bounds
  // and later ones widen them. Masking with 0xFFFFFF drops the alpha byte before the comparison.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) bounds |= QRect(x, y, 1, 1);
  // An image with no ink returns the null rectangle, equal to QRect(), which the transparent text
  // test relies on.
  return bounds;
}

// The lookup ignores case, as "arial" shows, and a name without a substitute, such as Verdana,
// comes back unchanged.
TEST(ScoutFonts, PageFontNamesMapToInstalledFamilies) {
  EXPECT_EQ(MapFontFamily("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(MapFontFamily("arial"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("Courier New"), "Liberation Mono");
  EXPECT_EQ(MapFontFamily("Tahoma"), "DejaVu Sans");
  EXPECT_EQ(MapFontFamily("Verdana"), "Verdana");
  TFontSpec fontSpec;
  fontSpec.Name = "Arial";
  fontSpec.Size = 12;
  const QFont font = MakeQFont(fontSpec);
  // Sizes are in points and turned into pixels at 96 to the inch: 12 * 96 / 72 = 16.
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_FALSE(font.kerning());
  // QFontInfo reports the font Qt really resolved, not the one asked for, so this fails on a
  // machine without Liberation Sans.
  EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
}

TEST(ScoutFonts, QtMeasurerAddsUpPiecesAndMetrics) {
  TQtTextMeasurer measurer;
  TFontSpec fontSpec;
  fontSpec.Name = "Courier New";
  fontSpec.Size = 12;
  const TFontMetricsInfo info = measurer.Metrics(fontSpec);
  EXPECT_GT(info.Ascent, 0);
  EXPECT_GT(info.Descent, 0);
  EXPECT_EQ(info.TextHeight, info.Ascent + info.Descent);
  EXPECT_GE(info.LineHeight, info.TextHeight);
  EXPECT_EQ(measurer.TextWidth(fontSpec, u"abcd"), 2 * measurer.TextWidth(fontSpec, u"ab"));
  fontSpec.Name = "Times New Roman";
  // The cut falls between "a" and "v", a pair that kerning could draw closer. Text measured in
  // pieces adds up to the whole because MakeQFont turns kerning off.
  EXPECT_EQ(measurer.TextWidth(fontSpec, u"Wave to"), measurer.TextWidth(fontSpec, u"Wa") + measurer.TextWidth(fontSpec, u"ve to"));
}

// The fake needs no installed fonts: at 16 pixels a character is 8 wide, so three give 24, and
// bold adds one pixel to each, giving 27. The height splits into 12 above the baseline and 4
// below.
TEST(ScoutFonts, FakeMeasurerIsPredictable) {
  TFakeTextMeasurer measurer;
  TFontSpec fontSpec;
  fontSpec.Size = 12;  // 16 pixels
  EXPECT_EQ(measurer.TextWidth(fontSpec, u"abc"), 24);
  fontSpec.Bold = true;
  EXPECT_EQ(measurer.TextWidth(fontSpec, u"abc"), 27);
  const TFontMetricsInfo info = measurer.Metrics(fontSpec);
  EXPECT_EQ(info.Ascent, 12);
  EXPECT_EQ(info.Descent, 4);
  EXPECT_EQ(info.LineHeight, 16);
}

TEST(ScoutCanvas, TextSitsOnItsBaseline) {
  QImage image = Blank(120, 40);
  TFontSpec fontSpec;
  fontSpec.Name = "Arial";
  fontSpec.Size = 12;
  fontSpec.Color = clBlack;
  {
    // The inner block destroys the painter, and so ends the painting, before the image is read.
    QPainter painter(&image);
    TPainterCanvas canvas(painter);
    canvas.SetFont(fontSpec);
    canvas.TextOut(10, 25, "Hxx");
  }
  TQtTextMeasurer measurer;
  const TFontMetricsInfo info = measurer.Metrics(fontSpec);
  // The baseline passed to TextOut is 25, and the row above it, 24, is the last one a letter
  // without a descender inks. "Hxx" is chosen because none of its letters goes below the baseline.
  const QRect ink = InkBounds(image);
  // Capital H stands on the baseline and rises to about the cap height.
  EXPECT_EQ(ink.bottom(), 24);
  EXPECT_GE(ink.top(), 25 - info.Ascent);
  EXPECT_LE(ink.top(), 25 - info.Ascent / 2);
  // The two pixels of slack leave room for the blank space a font puts before the H.
  EXPECT_GE(ink.left(), 10);
  EXPECT_LE(ink.left(), 12);
  EXPECT_LE(ink.right(), 10 + measurer.TextWidth(fontSpec, u"Hxx"));
}

// White text on a white page leaves the cell's fill as the sole visible mark, so any ink comes
// from the background.
TEST(ScoutCanvas, OpaqueTextFillsItsCellAndTransparentTextDoesNot) {
  TFontSpec fontSpec;
  fontSpec.Name = "Arial";
  fontSpec.Size = 12;
  fontSpec.Color = clWhite;
  QImage image = Blank(120, 40);
  {
    QPainter painter(&image);
    TPainterCanvas canvas(painter);
    canvas.SetFont(fontSpec);
    canvas.SetTextBackground(clNavy);
    canvas.TextOut(10, 25, "ab");
    // clNone switches the cell fill off again for the texts that follow.
    canvas.SetTextBackground(clNone);
    canvas.TextOut(60, 25, "ab");
  }
  TQtTextMeasurer measurer;
  const TFontMetricsInfo info = measurer.Metrics(fontSpec);
  // The cell runs from 25 - Ascent down to 25 + Descent - 1, and the row just above it must stay
  // white.
  EXPECT_EQ(image.pixel(10, 25 - info.Ascent), qRgb(0, 0, 128));
  EXPECT_EQ(image.pixel(10, 25 + info.Descent - 1), qRgb(0, 0, 128));
  EXPECT_EQ(image.pixel(10, 25 - info.Ascent - 1), qRgb(255, 255, 255));
  EXPECT_EQ(InkBounds(image.copy(55, 0, 65, 40)), QRect());  // white text on white shows nothing
}

// Right and bottom are exclusive: Rectangle(2, 3, 8, 9) covers columns 2 to 7 and rows 3 to 8,
// with the pen's outline inside that area and the brush within it. A line leaves out its end
// point, so 10 to 15 paints columns 10 to 14.
TEST(ScoutCanvas, ShapesLeaveOutTheirRightAndBottomEdges) {
  QImage image = Blank(20, 20);
  {
    QPainter painter(&image);
    TPainterCanvas canvas(painter);
    canvas.SetPen(clRed);
    canvas.SetBrush(clNavy);
    canvas.Rectangle(2, 3, 8, 9);
    canvas.SetPen(clBlack);
    canvas.Line(10, 1, 15, 1);
    canvas.Line(10, 5, 10, 9);
  }
  EXPECT_EQ(image.pixel(2, 3), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(7, 8), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(8, 8), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(7, 9), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(4, 5), qRgb(0, 0, 128));
  EXPECT_EQ(image.pixel(14, 1), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(15, 1), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(10, 8), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 9), qRgb(255, 255, 255));
}

TEST(ScoutCanvas, ImagesStretchMaskAndTile) {
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.setPixel(0, 0, qRgb(255, 0, 0));
  tile.setPixel(1, 0, qRgb(0, 255, 0));
  tile.setPixel(0, 1, qRgb(0, 0, 255));
  tile.setPixel(1, 1, qRgb(0, 0, 0));
  QImage mask(2, 2, QImage::Format_Mono);
  // A Mono image stores indexes into this table, so fill and setPixel below take 0 or 1, not
  // colours.
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  // A white mask pixel marks what is left out, here the tile's bottom right one.
  mask.setPixel(1, 1, 1);
  QImage image = Blank(20, 20);
  {
    QPainter painter(&image);
    TPainterCanvas canvas(painter);
    canvas.StretchImage(tile, QRect(0, 0, 4, 4));
    canvas.DrawMaskedImage(tile, mask, QRect(10, 0, 4, 4));
    // The origin lies one pixel left of and above the clip, so the clip's first pixel (0, 10)
    // shows tile pixel (1, 1).
    canvas.TileImage(tile, -1, 9, QRect(0, 10, 5, 3));
  }
  QImage expected = Blank(20, 20);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Stretching 2x2 to 4x4 turns a tile pixel into a 2x2 block without blending, hence the
      // halved coordinates.
      expected.setPixel(x, y, tile.pixel(x / 2, y / 2));
      if (x / 2 != 1 || y / 2 != 1) expected.setPixel(10 + x, y, tile.pixel(x / 2, y / 2));
    }
  for (int y = 10; y < 13; ++y)
    for (int x = 0; x < 5; ++x) expected.setPixel(x, y, tile.pixel((x + 1) % 2, (y - 9) % 2));
  EXPECT_TRUE(tabrix::test::ImagesMatch(image, expected, 0, "canvas-images"));
}

TEST(ScoutCanvas, RecordingCanvasWritesDownEachCall) {
  TRecordingCanvas canvas;
  TFontSpec fontSpec;
  fontSpec.Bold = true;
  canvas.SetFont(fontSpec);
  canvas.TextOut(5, 20, "Hi");
  canvas.Rectangle(0, 0, 10, 5);
  canvas.FillRect(QRect(1, 2, 3, 4), clRed);
  // FillRect takes a width and height but is written down by its edges: 1 + 3 = 4 and 2 + 4 = 6.
  // Colours keep red in the lowest byte, so clRed reads 000000ff.
  EXPECT_EQ(canvas.Calls, QStringList({"Font Times New Roman 12 bold 00000000", "TextOut 5,20 \"Hi\"",
                                       "Rectangle 0,0,10,5", "FillRect 1,2,4,6 000000ff"}));
}

// The palette mark is a flag bit beside the colour and must not leak into it. clNone becomes fully
// transparent, and clBtnFace follows the application's palette, so a QGuiApplication has to exist.
TEST(ScoutCanvas, ColoursIgnoreThePaletteMark) {
  EXPECT_EQ(ToQColor(RGBColor(1, 2, 3) | kPaletteRelative), QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(clNone).alpha(), 0);
  EXPECT_EQ(ToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
}

// Tiles of every size cover the clip rectangle exactly, the copy at the
// origin in place, whatever the clip's place against the origin.
TEST(ScoutCanvas, TilingMatchesCopiesPlacedOneByOne) {
  // The cases cover a one-pixel tile, a clip that begins above the origin, a clip wholly left of
  // and above it, and an origin more than one tile width to the left.
  struct Case {
    QSize tile;
    QPoint origin;
    QRect clip;
  } cases[] = {
      {{1, 1}, {0, 0}, {3, 4, 90, 70}},
      {{37, 23}, {-5, 11}, {0, 0, 130, 90}},
      {{37, 23}, {50, 60}, {7, 3, 40, 30}},
      {{70, 3}, {-71, 2}, {1, 1, 150, 20}},
  };
  for (const Case& c : cases) {
    QImage tile(c.tile, QImage::Format_RGB32);
    // Neighbouring pixels differ, so a shift of one pixel shows. In the 70 wide tile x * 7 passes
    // 255 and qRgb keeps the low byte, but 7 is odd, so no two columns get the same red.
    for (int y = 0; y < tile.height(); ++y)
      for (int x = 0; x < tile.width(); ++x) tile.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) * 3));
    QImage image = Blank(160, 100);
    {
      QPainter painter(&image);
      TPainterCanvas canvas(painter);
      canvas.TileImage(tile, c.origin.x(), c.origin.y(), c.clip);
    }
    QImage expected = Blank(160, 100);
    for (int y = c.clip.top(); y <= c.clip.bottom(); ++y)
      for (int x = c.clip.left(); x <= c.clip.right(); ++x) {
        // The % operator keeps the sign of a negative left side, so the width is added and the
        // remainder taken again. With origin 50 and width 37, x = 7 gives -43 % 37 = -6, then 31.
        const int tx = ((x - c.origin.x()) % tile.width() + tile.width()) % tile.width();
        const int ty = ((y - c.origin.y()) % tile.height() + tile.height()) % tile.height();
        if (expected.rect().contains(x, y)) expected.setPixel(x, y, tile.pixel(tx, ty));
      }
    EXPECT_TRUE(tabrix::test::ImagesMatch(image, expected, 0,
                                          QStringLiteral("tile-%1x%2").arg(c.tile.width()).arg(c.tile.height())));
  }
}

}  // namespace
