// The colour pair texts of the tag colours.
#include "website/uColourPairs.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

TEST(ColourPairs, SplittingPairs) {
  struct Case {
    const char* text;
    int first, second;
  };
  // With a colon, a side that is no number gives -1 for itself alone, as in "x:3", but an empty
  // second side spoils both, as in "7:". A lone number counts as both sides.
  for (const Case& c : {Case{"0:15", 0, 15}, Case{"9:12", 9, 12}, Case{"7:", -1, -1}, Case{"x:3", -1, 3}, Case{"12", 12, 12},
                        Case{"red", -1, -1}}) {
    EXPECT_EQ(GetColonPairFirst(QLatin1String(c.text)), c.first) << c.text;
    EXPECT_EQ(GetColonPairSecond(QLatin1String(c.text)), c.second) << c.text;
  }
  // An empty side empties both results here too. QString() equals an empty string, so null and
  // empty are not told apart.
  EXPECT_EQ(GetCommaPairFirst(QStringLiteral("FF0000,")), QString());
  EXPECT_EQ(GetCommaPairSecond(QStringLiteral("FF0000,")), QString());
  EXPECT_EQ(GetCommaPairFirst(QStringLiteral("FF0000,00FF00")), QStringLiteral("FF0000"));
  EXPECT_EQ(GetCommaPairSecond(QStringLiteral("FF0000,00FF00")), QStringLiteral("00FF00"));
  EXPECT_EQ(GetCommaPairFirst(QStringLiteral("FF0000")), QStringLiteral("FF0000"));
  EXPECT_EQ(GetCommaPairSecond(QStringLiteral("FF0000")), QStringLiteral("FF0000"));
}

// The lines are rewritten in place, and only where both indexes lie in 0 to 15: "9:12" becomes
// "FF0000,0000FF". D with 16, E with a letter and H with -1 stay as they are, and so does C, which
// already holds hex values.
TEST(ColourPairs, IndexPairsBecomeHexPairs) {
  QStringList lines = {QStringLiteral("A=0:15"),          QStringLiteral("B=9:12"), QStringLiteral("C=FF0000,00FF00"),
                       QStringLiteral("D=3:16"),          QStringLiteral("E=x:2"),  QStringLiteral("F=7:8"),
                       QStringLiteral("G=13:14"),         QStringLiteral("H=-1:0")};
  ConvertColourIndexPairs(lines);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("A=000000,FFFFFF"), QStringLiteral("B=FF0000,0000FF"),
                                QStringLiteral("C=FF0000,00FF00"), QStringLiteral("D=3:16"), QStringLiteral("E=x:2"),
                                QStringLiteral("F=C0C0C0,808080"), QStringLiteral("G=FF00FF,00FFFF"), QStringLiteral("H=-1:0")}));
  // Written out in full, so that a swap of two entries shows up even where no pair above uses
  // them.
  const char* table[16] = {"000000", "800000", "008000", "808000", "000080", "800080", "008080", "C0C0C0",
                           "808080", "FF0000", "00FF00", "FFFF00", "0000FF", "FF00FF", "00FFFF", "FFFFFF"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(StandardColourHex(i), QLatin1String(table[i])) << i;
}

}  // namespace
