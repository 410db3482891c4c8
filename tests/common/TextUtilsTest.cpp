/*
 * Checks the string helpers of two headers side by side: cutting, searching, replacing, splitting,
 * number parsing and small conversions. Several helpers have a near twin that does the same job
 * under slightly different rules, for instance for letter case, accented letters or return values,
 * and the tests hold those differences fixed, so one twin cannot simply stand in for the other.
 * Positions are one-based, and 0 means not found.
 */
#include "common/brindle.h"
#include "common/uTextUtils.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Built from the code point, so the tests do not depend on the encoding of the source file. The
// pair tells helpers that fold only ASCII letters from those that also fold accented ones.
const QString kEAcute = QString(QChar(0xE9));  // é
const QString kEAcuteUpper = QString(QChar(0xC9));  // É

// The got field holds a finished result: the calls run while the table is being built, before the
// first comparison, and name is what identifies a failing row.
struct CutCase {
  const char* name;
  QString got;
  QString want;
};

}  // namespace

// A start below 1 counts as 1 and leaves the count as it is, so start -3 with count 2 gives ab.
// Counts that are too large are cut to the text. TextBefore and TextAfter give back the whole text
// when the mark is absent, whereas ExtractSpan and ExtractBetween need both marks in order and
// otherwise give nothing. CutAtLastDot passes over a dot in the last place: a.b. is cut at its
// first dot, and index. stays whole.
TEST(TextRoutinesTest, CuttingFollowsTheCopyRuleAndTheSeparatorRules) {
  const CutCase cases[] = {
      {"SubText inside", SubText("abcdef", 2, 3), "bcd"},
      {"SubText start below 1", SubText("abcdef", -3, 2), "ab"},
      {"SubText runs past end", SubText("abc", 2, 99), "bc"},
      {"SubText start past end", SubText("abc", 4, 1), ""},
      {"SubText count 0", SubText("abc", 1, 0), ""},
      {"LeftText", LeftText("abc", 2), "ab"},
      {"LeftText too many", LeftText("abc", 9), "abc"},
      {"RightText", RightText("abcdef", 2), "ef"},
      {"RightText larger than length", RightText("abc", 5), "abc"},
      {"RightText zero", RightText("abc", 0), ""},
      {"DropRightText", DropRightText("abcdef", 2), "abcd"},
      {"DropRightText all", DropRightText("abc", 3), ""},
      {"DropRightText more", DropRightText("abc", 4), ""},
      {"CutAtFirstDot", CutAtFirstDot("a.b.c"), "a"},
      {"CutAtFirstDot none", CutAtFirstDot("abc"), "abc"},
      {"CutAtLastDot file", CutAtLastDot("index.htm"), "index"},
      {"CutAtLastDot none", CutAtLastDot("index"), "index"},
      {"CutAtLastDot trailing", CutAtLastDot("a.b."), "a"},
      {"CutAtLastDot only trailing", CutAtLastDot("index."), "index."},
      {"TextBefore at start", TextBefore("abc", "a"), ""},
      {"TextBefore absent", TextBefore("abc", "x"), "abc"},
      {"TextBefore folds ASCII", TextBefore("aXb", "x"), "a"},
      {"TextBefore accent not folded", TextBefore("a" + kEAcuteUpper + "b", kEAcute), "a" + kEAcuteUpper + "b"},
      {"TextAfter first", TextAfter("a=b=c", "="), "b=c"},
      {"TextAfter absent", TextAfter("abc", "x"), "abc"},
      {"TextBetween", TextBetween("<b>x</b>", "<B>", "</B>"), "x"},
      {"TextBetween first absent", TextBetween("x</b>y", "<b>", "</b>"), "x"},
      {"ExtractSpan", ExtractSpan("a<!-- c -->b", "<!--", "-->"), "<!-- c -->"},
      {"ExtractSpan folds", ExtractSpan("x<TITLE>t</title>y", "<title>", "</TITLE>"), "<TITLE>t</title>"},
      {"ExtractSpan end absent", ExtractSpan("a<b>c", "<b>", "</b>"), ""},
      {"ExtractSpan start absent", ExtractSpan("a</b>c", "<b>", "</b>"), ""},
      {"ExtractBetween", ExtractBetween("x<TITLE>t</title>y", "<title>", "</TITLE>"), "t"},
      {"ExtractBetween end only before start", ExtractBetween("</b>a<b>c", "<b>", "</b>"), ""},
      {"ReplaceBetweenMarkers both", ReplaceBetweenMarkers("x<t>old</t>y", "<T>", "</T>", "new"), "xnewy"},
      {"ReplaceBetweenMarkers end missing", ReplaceBetweenMarkers("x<t>oldy", "<T>", "</T>", "new"), "xnew"},
      {"ReplaceBetweenMarkers empty end", ReplaceBetweenMarkers("x<t>old</t>y", "<T>", "", "new"), "xnew"},
      {"ReplaceBetweenMarkers empty end, no start", ReplaceBetweenMarkers("xy", "<T>", "", "new"), "xynew"},
      {"ReplaceBetweenMarkers start missing", ReplaceBetweenMarkers("xy", "<T>", "</T>", "new"), "new"},
  };
  for (const CutCase& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// PosFrom treats a start of 0 like 1. BackPos searches backwards from its start, and a start of 0
// skips the last place where the text would fit: bc stands at 2 and 5 in abcabc, and 2 is
// returned. PosNoCase and FindNoCase fold accented letters too, unlike TextBefore above. An empty
// pattern is found at 1 by HorspoolPos.
TEST(TextRoutinesTest, SearchesGiveOneBasedPositionsAndZeroWhenAbsent) {
  struct PosCase {
    const char* name;
    int got;
    int want;
  };
  // In C++ escapes this is four characters, with backslashes at 2 and 4, so the three rows that
  // use it tell the start rules of BackPos apart.
  const QString backslashes = "a\\b\\";
  const PosCase cases[] = {
      {"PosFrom from 3", PosFrom("b", "abcb", 3), 4},
      {"PosFrom from 0", PosFrom("b", "abcb", 0), 2},
      {"PosFrom from 1", PosFrom("b", "abcb", 1), 2},
      {"PosFrom past end", PosFrom("b", "abcb", 5), 0},
      {"PosFrom case-sensitive", PosFrom("B", "abcb", 1), 0},
      {"BackPos start 0 skips the last place", BackPos(0, backslashes, "\\"), 2},
      {"BackPos start 4", BackPos(4, backslashes, "\\"), 4},
      {"BackPos start 1", BackPos(1, backslashes, "\\"), 0},
      {"BackPos longer sub", BackPos(0, "abcabc", "bc"), 2},
      {"BackPos absent", BackPos(0, "abc", "x"), 0},
      {"PosNoCase short", PosNoCase("B", "abc"), 2},
      {"PosNoCase accent", PosNoCase(kEAcute, "x" + kEAcuteUpper), 2},
      {"PosNoCase long pattern", PosNoCase("WORLD WIDE", "hello world wide web"), 7},
      {"PosNoCase absent", PosNoCase("zz", "abc"), 0},
      {"HorspoolPos empty pattern", HorspoolPos("", "abc"), 1},
      {"HorspoolPos longer than text", HorspoolPos("abcd", "abc"), 0},
      {"HorspoolPos found", HorspoolPos("needle", "haystack with a needle in it"), 17},
      {"HorspoolPos first of two", HorspoolPos("aba", "xabababa"), 2},
      {"HorspoolPos case-sensitive", HorspoolPos("Needle", "needle"), 0},
      {"HorspoolPos wide characters", HorspoolPos(QString::fromUtf8("€uro"), QString::fromUtf8("ĀĂ€uro")), 3},
      {"FindNoCase accent", FindNoCase(kEAcuteUpper, "ab" + kEAcute), 3},
      {"FindTextFast", FindTextFast("cd", "abcd"), 3},
  };
  for (const PosCase& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The search goes on behind the inserted text. Otherwise putting aa for a would find its own
// output again and not end; here three matches give six letters. An empty search text changes
// nothing.
TEST(TextRoutinesTest, ReplacingNeverSearchesTheReplacementAgain) {
  EXPECT_EQ(ReplaceAllText("aAa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceEveryText("aAa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAllText("<B>x</b>", "<b>", ""), "x</b>");
  // True as the last argument means ignore case here. In ReplaceAllStr below it means the
  // opposite, match case, so the flag must be turned round when one call is swapped for the other.
  EXPECT_EQ(ReplaceAllOpt("<B>x<b>y", "<b>", "", true), "xy");
  EXPECT_EQ(ReplaceAllOpt("<B>x<b>y", "<b>", "", false), "<B>xy");
  EXPECT_EQ(ReplaceAllOpt("aaa", "", "x", true), "aaa");
  // The four letters are taken as two pairs, each giving one a; the resulting aa is not searched
  // again.
  EXPECT_EQ(ReplaceAllOpt("aaaa", "aa", "a", false), "aa");

  // The twin folds accented letters and uses the fast search for long finds.
  EXPECT_EQ(ReplaceAllStr("x" + kEAcuteUpper + "y", kEAcute, "e", false), "xey");
  // With case matching on, the upper-case accented letter is not matched by the lower-case one,
  // and the text is unchanged.
  EXPECT_EQ(ReplaceAllStr("x" + kEAcuteUpper + "y", kEAcute, "e", true), "x" + kEAcuteUpper + "y");
  EXPECT_EQ(ReplaceAllStr("one long pattern, one long pattern", "long pattern", "word", true), "one word, one word");
  EXPECT_EQ(ReplaceAllStr("aAa", "a", "aa", false), "aaaaaa");
}

// A separator at the very end closes the last piece and starts no new one, so a,,b, gives three
// entries, the middle one empty. Empty text gives an empty list, and an empty separator gives the
// whole text as one entry.
TEST(TextRoutinesTest, SplittingKeepsInnerEmptyPiecesButNoTrailingOne) {
  QStringList list{"stale"};
  SplitToList("a,,b,", ",", list);
  EXPECT_EQ(list, (QStringList{"a", "", "b"}));
  SplitToList("", ",", list);
  EXPECT_TRUE(list.isEmpty());
  SplitToList("a,b", "", list);
  EXPECT_EQ(list, (QStringList{"a,b"}));
  SplitToList("aXbxc", "x", list);
  EXPECT_EQ(list, (QStringList{"aXb", "c"}));  // case-sensitive

  EXPECT_EQ(SplitByDelimiter("aXbxc", "x", list), 2);  // the twin ignores case
  EXPECT_EQ(list, (QStringList{"a", "b", "c"}));
  // An invalid QVariant as delimiter splits at the null character. The text is joined from parts
  // because a literal holding a null would end there when converted to QString.
  EXPECT_EQ(SplitByDelimiter(QString("a") + QChar(0) + "b", QVariant(), list), 1);
  EXPECT_EQ(list, (QStringList{"a", "b"}));
  // The result is the last index, so empty text gives -1 where three pieces give 2.
  EXPECT_EQ(SplitByDelimiter("", ",", list), -1);

  // Character 30 is the ASCII record separator. With false as the flag, a piece that repeats an
  // earlier one in any letter case is dropped and the first spelling stays; with true repeats are
  // kept.
  const QChar rs(30);
  EXPECT_EQ(SplitAtRecordSeparator(QString("a") + rs + "A" + rs + "b", false), (QStringList{"a", "b"}));
  EXPECT_EQ(SplitAtRecordSeparator(QString("a") + rs + "A" + rs + "b" + rs, true), (QStringList{"a", "A", "b"}));
  EXPECT_EQ(SplitAtRecordSeparator(QString("a") + rs + rs + "b", true), (QStringList{"a", "", "b"}));
  EXPECT_TRUE(SplitAtRecordSeparator("", true).isEmpty());
}

// Leading blanks are accepted, but a leading tab or a trailing blank is not. Hex digits may follow
// $, x or 0x, with a sign in front. Hex may fill all 32 bits, so $FFFFFFFF gives -1, while decimal
// 2147483648 is one above the int range and is refused.
TEST(TextRoutinesTest, NumbersFollowThePlatformConversion) {
  struct IntCase {
    const char* text;
    bool ok;
    int value;
  };
  const IntCase cases[] = {
      {"12", true, 12},          {"  -7", true, -7},        {"+5", true, 5},
      {"$1F", true, 31},         {"x1f", true, 31},         {"0X10", true, 16},
      {"-$10", true, -16},       {"$FFFFFFFF", true, -1},   {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<int>::min()},
      {"2147483648", false, 0},  {"$100000000", false, 0},  {"12 ", false, 0},
      {"1a", false, 0},          {"", false, 0},            {" ", false, 0},
      {"-", false, 0},           {"$", false, 0},           {"\t1", false, 0},
  };
  // One table drives four functions so that they agree on what a number is. The fallback 99 does
  // not occur as a value in the table, so a returned 99 can only mean that the text was refused.
  for (const IntCase& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(StrToIntOr(c.text, 99), c.ok ? c.value : 99) << c.text;
    EXPECT_EQ(ParseIntDefault(c.text, 99), c.ok ? c.value : 99) << c.text;
    EXPECT_EQ(IsIntegerText(QVariant(QString(c.text))), c.ok) << c.text;
  }
  // StrToInt is the variant that reports bad text by an exception instead of a flag or a fallback.
  EXPECT_THROW(StrToInt("abc"), EConvertError);
  EXPECT_TRUE(IsIntegerText(QVariant(42)));

  // Reading stops at the first character that is not a digit, and no digits at the front give 0,
  // which cannot be told from a real zero.
  EXPECT_EQ(LeadingDigitsValue("12x"), 12);
  EXPECT_EQ(LeadingDigitsValue("x12"), 0);
  EXPECT_EQ(LeadingDigitsValue(""), 0);

  EXPECT_EQ(IntMin(3, -2), -2);
  EXPECT_EQ(IntMax(3, -2), 3);
  EXPECT_EQ(ClampInt(5, 10, 1), 10);  // the minimum is tested first
  EXPECT_EQ(ClampInt(5, 1, 3), 3);
  EXPECT_EQ(ClampInt(2, 1, 3), 2);
}

TEST(BrindleTextTest, TwinsKeepTheirOwnRules) {
  // A count of -1 means up to the end of the text. As with SubText, a start of 0 counts as 1 and
  // the count stays 2.
  EXPECT_EQ(MidText("abcdef", 3, -1), "cdef");
  EXPECT_EQ(MidText("abcdef", 3, 2), "cd");
  EXPECT_EQ(MidText("abc", 0, 2), "ab");
  EXPECT_EQ(LeftChars("abc", 2), "ab");
  EXPECT_EQ(RightChars("abc", 5), "abc");
  EXPECT_EQ(DropRightChars("abc", 1), "ab");

  // Only a missing quote is added, so text already quoted is not quoted twice, and text with just
  // an opening quote gets the closing one.
  EXPECT_EQ(QuoteText("x"), "\"x\"");
  EXPECT_EQ(QuoteText("\"x\""), "\"x\"");
  EXPECT_EQ(QuoteText(""), "\"\"");
  EXPECT_EQ(QuoteText("\"x"), "\"x\"");

  // The suffix is compared without regard to case and must stand at the very end. A suffix longer
  // than the text leaves it as it is.
  EXPECT_EQ(RemoveSuffix("index.HTM", ".htm"), "index");
  EXPECT_EQ(RemoveSuffix("index.html", ".htm"), "index.html");
  EXPECT_EQ(RemoveSuffix("htm", "index.htm"), "htm");

  // Just yes, true and 1 count as true, in any letter case. The text is not trimmed, so a blank in
  // front of true makes it false.
  for (const char* yes : {"yes", "TRUE", "1", "Yes"}) EXPECT_TRUE(TextToBool(yes)) << yes;
  for (const char* no : {"no", " true", "0", "", "y", "2"}) EXPECT_FALSE(TextToBool(no)) << no;
  EXPECT_EQ(BoolToText(true), "true");
  EXPECT_EQ(BoolToText(false), "false");

  // Digits and character 8, the backspace, pass through, and a letter becomes character 0.
  EXPECT_EQ(DigitKeyFilter(QChar('7')), QChar('7'));
  EXPECT_EQ(DigitKeyFilter(QChar(8)), QChar(8));
  EXPECT_EQ(DigitKeyFilter(QChar('a')), QChar(0));
}
