// The viewer reader's lexical layer: symbols, attributes, entities, line
// ends, comments, colours and TEXTAREA content.
#include "platform/TextFile.h"
#include "scout/uReaderLexer.h"
#include "scout/uReaderTables.h"
#include "ScoutTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tabrix::scout;

namespace {

// Feeds the input through the buffer source and returns one description per symbol, so a case
// checks kinds, attributes and text together. InPre is set after OpenBuffer and before the first
// read, so the mode holds from the first character on.
QStringList Symbols(const QString& input, bool inPre = false) {
  THtmlLexer lexer;
  lexer.OpenBuffer(input);
  lexer.InPre = inPre;
  return ReadSymbolStream(lexer);
}

// The symbols joined with " | ", so that a case compares one string and a failure prints the
// complete stream.
QString Stream(const QString& input, bool inPre = false) { return Symbols(input, inPre).join(QLatin1String(" | ")); }

struct LexCase {
  const char* input;
  const char* expected;
};

// Reads the cases with InPre off. Both strings go through fromUtf8, so byte escapes such as
// \xC2\xA9 stand for one character. EXPECT lets the remaining cases run after a mismatch, and the
// printed input tells them apart, since they fail on the same line.
void ExpectStreams(std::initializer_list<LexCase> cases) {
  for (const LexCase& c : cases) {
    EXPECT_EQ(Stream(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << "input: " << c.input;
  }
}

// A decoded entity is a Text symbol of its own, not joined to its neighbours, and one that isn't
// known stays as written. Names depend on case and the semicolon is optional. A name is cut after
// seven letters: "&abcdefgh" gives "&abcdefg" and then "h". Number 9 turns into a space, 8 and 256
// stay as text, and 150 gives the en dash U+2013 rather than a control character.
TEST(ReaderLexer, EntitiesDecodeByTheirExactNames) {
  ExpectStreams({
      {"&amp;&lt;&gt;&quot;", "Text \"&\" | Text \"<\" | Text \">\" | Text \"\\x22\" | EOF"},
      {"&AMP;", "Text \"&AMP;\" | EOF"},
      {"&copy x", "Text \"\xC2\xA9\" | Text \" x\" | EOF"},
      {"&#65;", "Text \"A\" | EOF"},
      {"&#0065;", "Text \"&#0065\" | Text \";\" | EOF"},
      {"&#8;", "Text \"&#8;\" | EOF"},
      {"&#9;", "Text \" \" | EOF"},
      {"&#256;", "Text \"&#256;\" | EOF"},
      {"&times;&divide;", "Text \"&times;\" | Text \"&divide;\" | EOF"},
      {"&#215;&#247;", "Text \"\xC3\x97\" | Text \"\xC3\xB7\" | EOF"},
      {"&nosuch;", "Text \"&nosuch;\" | EOF"},
      {"&abcdefgh", "Text \"&abcdefg\" | Text \"h\" | EOF"},
      {"&yuml;&Agrave;&nbsp;", "Text \"\xC3\xBF\" | Text \"\xC3\x80\" | Text \"\xC2\xA0\" | EOF"},
      {"&#150;", "Text \"\xE2\x80\x93\" | EOF"},
      {"& b", "Text \"&\" | Text \" b\" | EOF"},
      {"&#;", "Text \"&#;\" | EOF"},
      {"&", "Text \"&\" | EOF"},
  });
}

TEST(ReaderLexer, LineEndsFoldToOneCarriageReturn) {
  // Holds both two-character line ends, both single ones and a doubled one. CR LF and LF CR count
  // as one end each, while LF LF is two, which is why two \x0d stand before the f.
  const QString pre = QStringLiteral("a\r\nb\n\rc\rd\ne\n\nf");
  EXPECT_EQ(Stream(pre, true), "Text \"a\\x0db\\x0dc\\x0dd\\x0de\\x0d\\x0df\" | EOF");
  // Outside PRE the six blanks, line end included, shrink to one space. Inside PRE a tab still
  // turns into a single space and isn't widened to a tab stop.
  EXPECT_EQ(Stream(QStringLiteral("a \t\r\n  b"), false), "Text \"a b\" | EOF");
  EXPECT_EQ(Stream(QStringLiteral("a\tb"), true), "Text \"a b\" | EOF");
}

// The text on both sides of a comment joins into one run, "ab" rather than "a" and "b". Two dashes
// inside don't end it unless a ">" follows, and blanks may stand before that ">". Comments are
// also taken out within a tag and within a quoted value.
TEST(ReaderLexer, CommentsAndDeclarationsDisappear) {
  ExpectStreams({
      {"a<!-- a -- b -->b", "Text \"ab\" | EOF"},
      {"a<!-- x -- -- >b", "Text \"ab\" | EOF"},
      {"<!DOCTYPE html PUBLIC \"x\">z", "Text \"z\" | EOF"},
      {"<!---->x<!-- 1 --><!-- 2 -->y", "Text \"xy\" | EOF"},
      {"<b<!-- c -->>t", "B | Text \"t\" | EOF"},
      {"<A HREF=\"a<!-- c -->b\">", "A HREF=0/\"ab\" | EOF"},
  });
  // The error takes the place of EOF as the final symbol. An unclosed declaration gives the same
  // message as an unclosed comment.
  EXPECT_EQ(Symbols("text<!-- never closed").last(), "Error: Open Comment at End of HTML File");
  EXPECT_EQ(Symbols("<!DOCTYPE").last(), "Error: Open Comment at End of HTML File");
  EXPECT_EQ(Symbols("<!").last(), "Error: Open Comment at End of HTML File");
}

// Attributes read as NAME=number/"text". The number is 50 for "50%" but 0 for "10px" and for the
// quoted ' 7 ', whose text loses its blanks. With no value BORDER counts as 1 and CHECKED as 0. A
// ">" ends the tag even inside quotes, so the rest of the alt case comes out as text. In "a < b"
// the lone "<" starts an unknown tag that swallows the remainder.
TEST(ReaderLexer, TagsAndTheirAttributes) {
  ExpectStreams({
      {"<H2 ALIGN=center>", "H level=2 ALIGN=0/\"center\" | EOF"},
      {"<h7>", "H | EOF"},
      {"<TABLE BORDER>", "TABLE BORDER=1/\"\" | EOF"},
      {"<td width=50%>", "TD WIDTH=50/\"50%\" | EOF"},
      {"<td width=\"50%\">", "TD WIDTH=50/\"50%\" | EOF"},
      {"<td width=10px>", "TD WIDTH=0/\"10PX\" | EOF"},
      {"<td width=' 7 '>", "TD WIDTH=0/\"7\" | EOF"},
      {"<img alt=\"a>b\" src=x.gif>c", "IMG ALT=0/\"a\" | Text \"b\\x22 src=x.gif\" | Char \">\" | Text \"c\" | EOF"},
      {"<font color=#FF0000 face=Arial>", "FONT COLOR=0/\"#FF0000\" FACE=0/\"Arial\" | EOF"},
      {"<a href=\"a&amp;b\" target=_top>", "A HREF=0/\"a&b\" TARGET=0/\"_top\" | EOF"},
      {"<input type=checkbox checked>", "INPUT TYPE=0/\"checkbox\" CHECKED=0/\"\" | EOF"},
      {"<p foo=1 align=right>", "P UnknownAttribute=1/\"1\" ALIGN=0/\"right\" | EOF"},
      {"<meta http-equiv=refresh content=5>", "UnknownTag | EOF"},
      {"</TR></LI></B><BR>", "UnknownTag | /LI | /B | BR | EOF"},
      {"<x-y>t", "UnknownTag | Text \"t\" | EOF"},
      {"a < b", "Text \"a \" | UnknownTag | EOF"},
      {"<option value=\"v\nw\">", "OPTION VALUE=0/\"vw\" | EOF"},
  });
}

// B doesn't refill Attributes, and neither does the closing A, so the list still holds the HREF of
// the earlier tag. A reader must look at CurrentSymbol before it takes the attributes as belonging
// to that symbol.
TEST(ReaderLexer, OnlyListedTagsReplaceTheKeptAttributes) {
  THtmlLexer lexer;
  lexer.OpenBuffer(QStringLiteral("<a href=x><b class=y></a>"));
  // Loads the first character. GetSymbol works from the character already read, so this comes once
  // after opening and before the first symbol.
  lexer.NextChar();
  lexer.GetSymbol();
  ASSERT_EQ(lexer.Attributes.Count(), 1);
  lexer.GetSymbol();
  EXPECT_EQ(lexer.CurrentSymbol, TagB);
  ASSERT_EQ(lexer.Attributes.Count(), 1);
  EXPECT_EQ(lexer.Attributes[0]->Text, "x");
  lexer.GetSymbol();
  EXPECT_EQ(lexer.CurrentSymbol, EndA);
  EXPECT_EQ(lexer.Attributes[0]->Text, "x");
}

TEST(ReaderLexer, TextRunsAreCutAtOneHundredCharacters) {
  // 250 characters make runs of 100, 100 and 50, and EOF is the fourth symbol.
  const QStringList symbols = Symbols(QString(250, QLatin1Char('x')));
  ASSERT_EQ(symbols.size(), 4);
  EXPECT_EQ(symbols[0], "Text \"" + QString(100, 'x') + "\"");
  EXPECT_EQ(symbols[1], "Text \"" + QString(100, 'x') + "\"");
  EXPECT_EQ(symbols[2], "Text \"" + QString(50, 'x') + "\"");
  // A character outside the basic plane is never split between two runs.
  const QString wide = QString(99, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "y";
  // The wide character takes two UTF-16 units, the 100th and the 101st. The run takes both and
  // ends up one unit over the limit.
  EXPECT_EQ(Symbols(wide)[0], "Text \"" + QString(99, 'x') + QString::fromUtf8("\xF0\x9F\x98\x80") + "\"");
}

// GetTextAreaSymbol leaves "&amp;" undecoded and gives a tag as its raw characters without the
// ">", which follows as text. A line break is a symbol of its own, EOL. The closing tag is
// recognised in mixed case and with a blank before its ">".
TEST(ReaderLexer, TextAreaKeepsEntitiesAndTags) {
  THtmlLexer lexer;
  lexer.OpenBuffer(QStringLiteral("a &amp; <b>\nline</TextArea >"));
  lexer.NextChar();
  QStringList seen;
  // Stops at EOF too, so an input that lost its closing tag can't keep the loop running.
  do {
    lexer.GetTextAreaSymbol();
    seen << DescribeSymbol(lexer);
  } while (lexer.CurrentSymbol != EofSy && lexer.CurrentSymbol != EndTextArea);
  EXPECT_EQ(seen.join(" | "), "Text \"a &amp; \" | UnknownTag \"<b\" | Text \">\" | EOL | Text \"line\" | /TEXTAREA \"</TextArea\"");
  // A tag-like run keeps its first 150 characters.
  lexer.OpenBuffer("<" + QString(1000, 'x') + ">");
  lexer.NextChar();
  lexer.GetTextAreaSymbol();
  // The 150 include the "<". The characters beyond them are read and dropped, so the lexer stands
  // on the ">" and not in the middle of the run.
  EXPECT_EQ(lexer.TokenText.size(), 150);
  EXPECT_EQ(lexer.CurrentChar, u'>');
}

// In Html mode code 26 ends the input and "cd" is not read. In PlainText mode it turns into U+FFFD
// and reading goes on, and the comment comes through as ordinary characters.
TEST(ReaderLexer, CharacterTwentySixEndsHtmlButNotPlainText) {
  EXPECT_EQ(Stream(QStringLiteral("ab") + QChar(26) + "cd"), "Text \"ab\" | EOF");
  THtmlLexer lexer;
  lexer.OpenBuffer(QStringLiteral("a<!-- b -->") + QChar(26) + "c", THtmlLexer::TInputMode::PlainText);
  lexer.InPre = true;
  QString text;
  for (lexer.NextChar(); !lexer.AtEnd(); lexer.NextChar()) text += lexer.CurrentChar;
  EXPECT_EQ(text, QStringLiteral("a<!-- b -->") + QChar(QChar::ReplacementCharacter) + "c");
}

TEST(ReaderLexer, SourcesReadTheSameSymbols) {
  THtmlLexer strings;
  // Every string ends with a line end, the last one included: hence the space between "one" and
  // "two" and the Text " " after the closing tag.
  strings.OpenStrings({"<b>one", "two</b>"});
  EXPECT_EQ(ReadSymbolStream(strings).join(" | "), "B | Text \"one two\" | /B | Text \" \" | EOF");
  THtmlLexer bytes;
  // The lone E9 makes the bytes invalid as UTF-8, so they are read one byte per character and the
  // final C3 becomes U+00C3. The next input is valid, and there C3 A9 gives a single character.
  // The same lexer takes both, so the choice belongs to the input and not to the object.
  bytes.OpenBytes("caf\xE9 &amp; caf\xC3");
  EXPECT_EQ(ReadSymbolStream(bytes).join(" | "), QString::fromUtf8("Text \"caf\xC3\xA9 \" | Text \"&\" | Text \" caf\xC3\x83\" | EOF"));
  bytes.OpenBytes("caf\xC3\xA9");
  EXPECT_EQ(ReadSymbolStream(bytes).join(" | "), QString::fromUtf8("Text \"caf\xC3\xA9\" | EOF"));
  THtmlLexer file;
  // A missing file is reported when it is opened, not at the first read.
  EXPECT_THROW(file.OpenFile(tabrix::test::FixturePath("scout/lexer/missing.htm")), EInOutError);
}

// A long file is decoded piece by piece: the characters must be those of
// the whole file decoded at once, whichever way its encoding goes and
// wherever a piece ends (inside a sequence, late invalid bytes, a code 26).
TEST(ReaderLexer, AFileReadInPiecesGivesTheTextOfTheWholeFile) {
  // A round adds 12 bytes of text plus the current size modulo 7 in fill: 12, then 17, then 13
  // bytes, so the sequences don't sit at one fixed spacing.
  QByteArray longUtf8;
  // One more byte each round moves the four-byte sequence across every
  // place a piece can end.
  while (longUtf8.size() < 600 * 1024) longUtf8 += QByteArray("ab \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") + QByteArray(longUtf8.size() % 7, 'x');
  struct FileCase {
    const char* name;
    QByteArray bytes;
    THtmlLexer::TInputMode mode;
  };
  // The invalid and cut-off bytes stand after more than 600 KB of valid UTF-8, so what they mean
  // for the decoding shows up only at the very end.
  const FileCase cases[] = {
      {"utf8", longUtf8, THtmlLexer::TInputMode::PlainText},
      {"marked", "\xEF\xBB\xBF" + longUtf8 + "\xEF\xBB\xBF", THtmlLexer::TInputMode::PlainText},
      {"invalid late", longUtf8 + "caf\xE9\x80", THtmlLexer::TInputMode::PlainText},
      {"cut at the end", longUtf8 + "\xE2\x82", THtmlLexer::TInputMode::PlainText},
      {"code 26", longUtf8 + QByteArray(1, 26) + "after", THtmlLexer::TInputMode::Html},
  };
  QTemporaryDir dir;
  for (const FileCase& c : cases) {
    const QString path = dir.filePath(QStringLiteral("page.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(c.bytes) == c.bytes.size());
    // Closing writes out what is still buffered, which must happen before the lexer opens the same
    // path.
    file.close();
    // The expected text comes from decoding the bytes in one go, then gets the treatment of code
    // 26 that its mode calls for.
    QString expected = tabrix::DecodeText(c.bytes).text;
    // An Html case must contain a code 26. Without one indexOf gives -1, and truncate would leave
    // an empty text to compare with.
    if (c.mode == THtmlLexer::TInputMode::Html) expected.truncate(expected.indexOf(QChar(26)));
    else expected.replace(QChar(26), QChar(QChar::ReplacementCharacter));
    THtmlLexer lexer;
    lexer.OpenFile(path, c.mode);
    QString text;
    for (QChar ch = lexer.ReadSourceChar(); ch.unicode() != kEndOfInput; ch = lexer.ReadSourceChar()) text += ch;
    // Sizes are compared apart from the text, so a failure prints two numbers instead of two texts
    // of several hundred thousand characters.
    EXPECT_EQ(text.size(), expected.size()) << c.name;
    EXPECT_TRUE(text == expected) << c.name;
  }
}

// The value holds blue in the high byte and red in the low one, so "#123456" gives 0x563412. The
// "#" may be missing, names ignore case, and digits after the sixth are dropped. A name with extra
// letters is refused, not matched by its beginning.
TEST(ReaderLexer, ColoursByNameAndByHex) {
  struct ColorCase {
    const char* text;
    bool ok;
    int32_t color;
  } cases[] = {
      {"red", true, 0x0000FF},        {"Navy", true, 0x800000},     {"#FF0000", true, 0x0000FF},
      {"00FF00", true, 0x00FF00},     {"#0000ff", true, 0xFF0000},  {"#123456", true, 0x563412},
      {"#FFFFFFFF", true, 0xFFFFFF},  {"fuchsiaXXXX", false, 0},    {"", false, 0},
      {"#GG0000", false, 0},          {"silverxxxxyy", false, 0},   {"WHITE", true, 0xFFFFFF},
  };
  for (const ColorCase& c : cases) {
    // No expected colour is -1, so a ParseColor that returned true without setting the value would
    // be noticed.
    int32_t color = -1;
    EXPECT_EQ(ParseColor(QString::fromUtf8(c.text), color), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(color, c.color) << c.text;
    }
  }
}

// Tags and attributes are looked up in upper case, while entity names differ by case: "eth" and
// "ETH" are two letters. A tag without a closing symbol, such as IMG, has UnknownTag as its End,
// the same value an unknown name gets.
TEST(ReaderLexer, TablesHaveTheirNames) {
  EXPECT_EQ(LookupTag(u"TEXTAREA").Start, TagTextArea);
  EXPECT_EQ(LookupTag(u"TEXTAREA").End, EndTextArea);
  EXPECT_EQ(LookupTag(u"IMG").End, UnknownTag);
  EXPECT_EQ(LookupTag(u"NOSUCH").Start, UnknownTag);
  EXPECT_EQ(LookupAttribute(u"VALUE"), AttValue);
  EXPECT_EQ(LookupAttribute(u"HSPACE"), AttHSpace);
  EXPECT_EQ(LookupAttribute(u"STYLE"), AttUnknown);
  EXPECT_EQ(LookupEntity(u"eth"), u'\u00F0');
  EXPECT_EQ(LookupEntity(u"ETH"), u'\u00D0');
  EXPECT_FALSE(LookupEntity(u"").has_value());
}

// Each fixture page NAME.htm has its symbol stream in NAME.symbols.
TEST(ReaderLexer, FixturePagesGiveTheirSymbolStreams) {
  QDirIterator pages(tabrix::test::FixturePath("scout/lexer"), {"*.htm"});
  int checked = 0;
  while (pages.hasNext()) {
    const QString page = pages.next();
    THtmlLexer lexer;
    lexer.OpenFile(page);
    const QString expected = QString::fromUtf8(tabrix::test::ReadFixture(
        "scout/lexer/" + QFileInfo(page).completeBaseName() + ".symbols"));
    // The stored stream has one symbol per line and must end with a line end, which is added here
    // to match.
    EXPECT_EQ(ReadSymbolStream(lexer).join('\n') + '\n', expected) << page.toStdString();
    ++checked;
  }
  // With a wrong path or no pages the loop would compare nothing and still pass.
  EXPECT_GT(checked, 0);
}

// Hostile pages end in symbols or the comment error; inputs that fuzzing
// finds to break the lexer go into scout/lexer-regressions.
TEST(ReaderLexer, HostileInputEnds) {
  // Very long names, numbers and values, and inputs that break off inside a construct. The case
  // with zero characters passes its length of 5, since the literal would otherwise end at the
  // first zero.
  const QString cases[] = {
      QStringLiteral("<"),
      QStringLiteral("<a href=\""),
      QStringLiteral("<a href='") + QString(200000, 'x'),
      QStringLiteral("&#") + QString(5000, '9'),
      QStringLiteral("<") + QString(5000, 'a'),
      QStringLiteral("<a ") + QString(5000, 'b') + "=" + QString(5000, '1'),
      QString(3, QChar(0)) + QString::fromLatin1("<\0b\0>", 5),
      QStringLiteral("<!-"),
      QStringLiteral("<!--->"),
      QStringLiteral("&\r\n#\r\n"),
      QStringLiteral("<td width=-%>"),
      QStringLiteral("<a b c d e f g h i j k l m n o p>"),
  };
  for (const QString& input : cases) {
    const QStringList symbols = Symbols(input);
    // Must stop the test here, because last() may not be called on an empty list.
    ASSERT_FALSE(symbols.isEmpty());
    EXPECT_TRUE(symbols.last() == "EOF" || symbols.last().startsWith("Error:")) << symbols.last().toStdString();
  }
  const QDir regressions(tabrix::test::FixturePath("scout/lexer-regressions"));
  // New files are picked up without a change here, and an empty or absent directory gives no
  // rounds.
  for (const QString& name : regressions.entryList(QDir::Files)) {
    THtmlLexer lexer;
    lexer.OpenFile(regressions.filePath(name));
    EXPECT_FALSE(ReadSymbolStream(lexer).isEmpty()) << name.toStdString();
  }
}

}  // namespace
