/*
 * Checks the conversions between colour values and their hex and decimal texts in both directions.
 * One hex reader accepts whatever it is given, while the triplet and decimal readers throw on a
 * part they cannot read. System colours depend on the application's palette, so a scoped guard
 * fixes the button colour where a test resolves one.
 */
#include "common/brindle.h"
#include "common/uColorText.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

const TColor kRed = RGBToColor(255, 0, 0);
const TColor kBlue = RGBToColor(0, 0, 255);
const TColor kButtonFace = SystemColor(15);

// Sets the application's button colour while it lives.
class ScopedButtonColor {
 public:
  explicit ScopedButtonColor(const QColor& color) : saved_(QApplication::palette()) {
    QPalette p = saved_;
    p.setColor(QPalette::Button, color);
    QApplication::setPalette(p);
  }
  // Puts the whole palette back even when an expectation failed, so later tests see the colours
  // they started with.
  ~ScopedButtonColor() { QApplication::setPalette(saved_); }

 private:
  QPalette saved_;
};

}  // namespace

TEST(ColorTextTest, HexTextsKeepRedFirst) {
  // Red sits in the lowest byte of the value but comes first in the text.
  EXPECT_EQ(kRed, 0x0000FF);
  EXPECT_EQ(ColorToHex(kRed), "FF0000");
  EXPECT_EQ(ColorToHex(RGBToColor(0x12, 0xAB, 0x0C)), "12AB0C");
  EXPECT_EQ(ColorToHex(kButtonFace), "0F0000");  // the constant's own bytes

  ScopedButtonColor button(QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(ColorToHexTriplet(kButtonFace), "112233");
  EXPECT_EQ(ColorToHexTriplet(kRed), "FF0000");
  EXPECT_EQ(ColorToRGBText(kButtonFace), "17,34,51");
}

TEST(ColorTextTest, HexToColorNeverFails) {
  struct Case {
    const char* text;
    TColor want;
  };
  // Text up to the "#" is dropped, and a pair counts up to its first bad digit: "1G" gives 1, "zz"
  // gives 0.
  const Case cases[] = {
      {"#00FF80", RGBToColor(0, 0xFF, 0x80)},
      {"00ff80", RGBToColor(0, 0xFF, 0x80)},
      {"#12", RGBToColor(0x12, 0, 0x12)},  // blue comes from the last two characters
      {"x#1G2345", RGBToColor(1, 0x23, 0x45)},
      {"zz0000", RGBToColor(0, 0, 0)},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HexToColor(c.text), c.want) << c.text;
}

TEST(ColorTextTest, TripletAndDecimalTextsRaiseOnBadParts) {
  EXPECT_EQ(HexTripletToColor("00FF80"), RGBToColor(0, 0xFF, 0x80));
  EXPECT_EQ(HexTripletToColor("ff0000"), kRed);
  EXPECT_THROW(HexTripletToColor("#00FF80"), EConvertError);
  // A single last digit still makes a blue part, 8; with four digits no blue is left and the call
  // throws.
  EXPECT_EQ(HexTripletToColor("00FF8"), RGBToColor(0, 0xFF, 8));
  EXPECT_THROW(HexTripletToColor("00FF"), EConvertError);
  EXPECT_THROW(HexTripletToColor("00FFG0"), EConvertError);

  EXPECT_EQ(ColorToRGBText(kBlue), "0,0,255");
  TRGBRecord rgb;
  ColorToRGBRecord(RGBToColor(1, 2, 3), rgb);
  EXPECT_EQ(rgb.Red, 1);
  EXPECT_EQ(rgb.Green, 2);
  EXPECT_EQ(rgb.Blue, 3);

  EXPECT_EQ(RGBTextToColor("0,0,255"), kBlue);
  EXPECT_EQ(RedOf(RGBTextToColor("300,0,0")), 44);  // the low byte of 300
  // A fourth number is ignored, but a missing third one throws.
  EXPECT_EQ(RGBTextToColor("1,2,3,4"), RGBToColor(1, 2, 3));
  EXPECT_THROW(RGBTextToColor("1,2"), EConvertError);
  EXPECT_THROW(RGBTextToColor("1,x,3"), EConvertError);
}
