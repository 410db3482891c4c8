/*
 * Runs tables of inputs and expected results against the entity look-ups and two routines that
 * rewrite a text in place. The look-ups answer separate questions: what replaces a character,
 * whether a text is already a complete reference, and whether a character needs converting. The
 * rewriting routines also return a count, so their cases check both results.
 */
#include "common/uEntityTable.h"
#include "common/uPublishText.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tabrix;

namespace {

QString Ch(char16_t c) { return QString(QChar(c)); }

}  // namespace

TEST(EntityTableTest, RowsAreKeyedByCharacterAndKeepTheirListOrder) {
  const auto& rows = ExtendedChars();
  QSet<char16_t> seen;
  for (const TExtendedChar& row : rows) seen.insert(row.Char);
  // A set drops duplicates, so this size shows that no character owns two rows.
  EXPECT_EQ(seen.size(), kExtendedCharCount);
  EXPECT_EQ(rows[7].Char, u'\u2122');
  EXPECT_STREQ(rows[7].Description, "Trademark");
  // The list swaps a few neighbours against code order; look-ups must not care.
  EXPECT_EQ(rows[32].Char, u'\u00DA');
  EXPECT_EQ(rows[33].Char, u'\u00D9');
  EXPECT_EQ(EntityForChar(QChar(0xD9)), "&Ugrave;");
  EXPECT_EQ(EntityForChar(QChar(0xDA)), "&Uacute;");
}

// A text of one tabled character gives a result; two letters or an empty text give nothing. The
// trademark row yields finished tags, after which a semicolon would show as text.
TEST(EntityTableTest, EntityForCharAppendsTheSemicolonExceptToTagSequences) {
  const struct {
    QString in;
    QString want;
  } cases[] = {
      {"<", "&lt;"},
      {"&", "&amp;"},
      {"\"", "&quot;"},
      {" ", "&nbsp;"},
      {Ch(0xE9), "&eacute;"},
      {Ch(0xFF), "&yuml;"},
      {Ch(0x2122), "<SUP>tm</SUP>"},
      {Ch(0x99), ""},   // the code-page byte of the trademark sign is no character here
      {Ch(0xEE), ""},   // no row for i circumflex
      {Ch(0xD7), ""},   // nor for the multiplication sign
      {"~", ""},
      {"ab", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EntityForChar(c.in), c.want) << c.in.toStdString();
}

// Blanks around a reference are ignored, but its closing semicolon is required. Names are
// case-sensitive, while the hex marker may be x or X.
TEST(EntityTableTest, EveryCompleteReferenceIsRecognisedAndNothingElse) {
  const struct {
    const char* candidate;
    bool entity;
  } cases[] = {
      {"&amp;", true},        {"&copy;", true},     {"&mdash;", true},  {"&euro;", true},
      {"&hellip;", true},     {"&Alpha;", true},    {"&#39;", true},    {"&#8217;", true},
      {"&#x2014;", true},     {"&#XA0;", true},     {" &amp; ", true},  {"&amp", false},
      {"&amp ", false},       {"& ", false},        {"&;", false},      {"&#;", false},
      {"&#x;", false},        {"&#12a;", false},    {"&#xG1;", false},  {"&AMP;", false},
      {"&nosuchname;", false}, {"&apos;", false},   {"<SUP>tm</SUP>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsEntityText(QString::fromUtf8(c.candidate)), c.entity) << c.candidate;
}

// The blank needs no conversion although EntityForChar has a text for it. '{' lies above 'z' but
// has no row.
TEST(EntityTableTest, OnlyMarkupCharactersAndTabledCharactersAboveZNeedConverting) {
  EXPECT_TRUE(NeedsEntity(u'<'));
  EXPECT_TRUE(NeedsEntity(u'&'));
  EXPECT_TRUE(NeedsEntity(QChar(0xE9)));
  EXPECT_TRUE(NeedsEntity(QChar(0x2122)));
  EXPECT_FALSE(NeedsEntity(u' '));
  EXPECT_FALSE(NeedsEntity(u'z'));
  EXPECT_FALSE(NeedsEntity(u'{'));
  EXPECT_FALSE(NeedsEntity(QChar(0xEE)));
}

// Searching the inserted text again would never end when a becomes aa. In aaa the match at 0
// becomes b, and the single a left cannot match aa: ba, count 1.
TEST(PublishTextTest, ReplaceAllCountingGoesOnBehindEachReplacement) {
  const struct {
    QString text, find, replacement, want;
    int count;
  } cases[] = {
      {"a b a", "a", "aa", "aa b aa", 2},
      {"Cat cat", "cat", "dog", "Cat dog", 1},
      {"a\\\\b\\", "\\", "/", "a//b/", 3},
      {"abc", "", "x", "abc", 0},
      {"", "a", "b", "", 0},
      {"xyz", "q", "r", "xyz", 0},
      {"aaa", "aa", "b", "ba", 1},
  };
  for (const auto& c : cases) {
    QString text = c.text;
    EXPECT_EQ(ReplaceAllCounting(text, c.find, c.replacement), c.count) << c.text.toStdString();
    EXPECT_EQ(text, c.want) << c.text.toStdString();
  }
}

// The count is of line ends, not of blanks written: two CRLF pairs in a row count 2 but leave one
// blank. A blank before the break serves as the separator, and a break at the end of the text
// vanishes. Protected tags match by whole name in either case, so prefix is not pre.
TEST(PublishTextTest, RemovingLineEndsJoinsWordsWithOneBlankAndKeepsPreformattedText) {
  const struct {
    const char* in;
    const char* want;
    int count;
  } cases[] = {
      {"one\r\ntwo", "one two", 1},
      {"one\ntwo\rthree", "one two three", 2},
      {"one \r\ntwo", "one two", 1},
      {"one\r\n  two", "one  two", 1},
      {"one\r\n\r\ntwo", "one two", 2},
      {"<p>\r\n<b>x</b>\r\n", "<p> <b>x</b>", 2},
      {"a\r\n<PRE>x\r\n y</PRE>\r\nb", "a <PRE>x\r\n y</PRE> b", 2},
      {"<script>\nif (a)\n  b();\n</script>\nc", "<script>\nif (a)\n  b();\n</script> c", 1},
      {"<Style type=x>\r\np{}\r\n</STYLE>", "<Style type=x>\r\np{}\r\n</STYLE>", 0},
      {"<textarea>1\n2</textarea>\n3", "<textarea>1\n2</textarea> 3", 1},
      {"<prefix>a\nb</prefix>", "<prefix>a b</prefix>", 1},
      {"<pre>unclosed\nstays\n", "<pre>unclosed\nstays\n", 0},
      {"\r\n", "", 1},
      {"no breaks", "no breaks", 0},
  };
  for (const auto& c : cases) {
    QString text = QString::fromUtf8(c.in);
    EXPECT_EQ(RemoveLineEnds(text), c.count) << c.in;
    EXPECT_EQ(text, QString::fromUtf8(c.want)) << c.in;
  }
}
