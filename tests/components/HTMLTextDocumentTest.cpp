/*
 * Exercises a document that holds HTML source together with its split into elements, its line
 * positions, its undo list and its file encoding. Walk flattens the elements into a list of types
 * and texts, and FreshWalk gives the same list for a new document loaded with that text, so
 * elements kept up through edits are measured against one whole split. Hand-written tables pin
 * down what a split should give, since two equal walks could share a mistake. Tests with longer
 * edit sequences repeat the edits on a plain QString as the model, and draw from generators with
 * constant seeds so a failing step can be repeated. File tests compare saved bytes rather than
 * decoded text.
 */
#include "components/uHTMLTextDocument.h"
#include "support/ChildRun.h"
#include "support/TestFiles.h"
#include "support/FixtureCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Equality covers type and text, so whole vectors can be compared in one EXPECT_EQ. The type is a
// plain int to let the tables below write it as a number: there 0 is text, 1 a closed comment, 2
// markup that never closes and 4 a complete tag.
struct TSpan {
  int type;
  QString text;
  bool operator==(const TSpan& o) const { return type == o.type && text == o.text; }
};

// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TSpan. Without it a failed comparison would print raw bytes instead of something like 4:"<B>".
void PrintTo(const TSpan& s, std::ostream* os) { *os << s.type << ":\"" << s.text.toStdString() << "\""; }

// Walks the document by element length, as publishing and the link checks
// do, checking on the way that every position finds its own element.
std::vector<TSpan> Walk(const HTMLTextDocument& doc) {
  std::vector<TSpan> spans;
  int start = 0;
  // The loop has no step of its own: pos moves on by the length of the element found, so gaps and
  // overlaps show up as a start that differs from pos.
  for (int pos = 0; pos < doc.Length();) {
    const THTMLElement element = doc.GetElementAt(pos, start);
    EXPECT_EQ(start, pos);
    // A lone "<" counts as text, so a tag has at least two characters. No element may be empty, or
    // the walk could not advance.
    EXPECT_GE(element.Length, element.Type == etTag ? 2 : 1);
    // Probes the element's start and every seventh position after it, which keeps long elements
    // affordable. An element of 22 characters at 10 is asked for at 10, 17, 24 and 31, and each
    // must answer 10.
    for (int inside = pos; inside < pos + element.Length; inside += 7) {
      int s = -1;
      doc.GetElementAt(inside, s);
      EXPECT_EQ(s, pos);
    }
    spans.push_back({element.Type, doc.GetTextRange(pos, pos + element.Length)});
    // EXPECT_GE above records a failure but does not stop, so an element without length would
    // otherwise loop forever.
    if (element.Length <= 0) break;
    pos += element.Length;
  }
  return spans;
}

// The text goes in with a single SetText, so no earlier edit can have influenced these elements.
std::vector<TSpan> FreshWalk(const QString& text) {
  HTMLTextDocument fresh;
  fresh.SetText(text);
  return Walk(fresh);
}

// The line count and the start of every line agree with the text.
void ExpectLinesOf(const HTMLTextDocument& doc, const QString& text) {
  // Line ends are counted by LF alone, and the text after the last LF is a line too, even when
  // empty. An ASSERT here leaves just this helper; the calling test goes on.
  ASSERT_EQ(doc.LineCount(), text.count(u'\n') + 1);
  int line = 1;
  for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', lf + 1), ++line) {
    ASSERT_EQ(doc.LinePos(line), lf + 1) << "line " << line;
  }
  // After the loop, line equals the line count, one past the last line. Such a line reports the
  // end of the text: LinePos(2) is 3 for "a\nb".
  EXPECT_EQ(doc.LinePos(line), doc.Length());
}

// Adds nothing to the base; it gives these tests their own suite name on top of the set-up they
// inherit.
class HTMLTextDocumentTest : public test::FreshRegistryTest {};

}  // namespace

TEST_F(HTMLTextDocumentTest, ElementsTileTheTextExactlyOnce) {
  struct TCase {
    QString text;
    std::vector<TSpan> spans;
  };
  // The rules behind the rows: ">" inside quotes does not close a tag; a new "<" cuts an open tag
  // short, so "<P <B>" gives "<P " and "<B>"; "<" followed by a space or another "<" is text; an
  // unclosed quote or comment takes everything up to the end, tags included; and an apostrophe
  // inside an unquoted value, as in CLASS=it's, opens no quote.
  const std::vector<TCase> cases = {
      {"<P>Hello</P>", {{4, "<P>"}, {0, "Hello"}, {4, "</P>"}}},
      {"a<!-- x > y -->b", {{0, "a"}, {1, "<!-- x > y -->"}, {0, "b"}}},
      {"<A TITLE=\"1 > 0\" HREF='x>y'>go</A>", {{4, "<A TITLE=\"1 > 0\" HREF='x>y'>"}, {0, "go"}, {4, "</A>"}}},
      {"text <B", {{0, "text "}, {2, "<B"}}},
      {"<P <B>x", {{2, "<P "}, {4, "<B>"}, {0, "x"}}},
      {"5 < 6 <<B>", {{0, "5 < 6 <"}, {4, "<B>"}}},
      {"<P TITLE=\"open>rest", {{2, "<P TITLE=\"open>rest"}}},
      {"x<!-- never closed <B>", {{0, "x"}, {2, "<!-- never closed <B>"}}},
      {"don't <P CLASS=it's>", {{0, "don't "}, {4, "<P CLASS=it's>"}}},
      {QString::fromUtf8("Cr\xc3\xa8me <I>br\xc3\xbbl\xc3\xa9" "e</I> \xf0\x9f\x8d\xae"),
       {{0, QString::fromUtf8("Cr\xc3\xa8me ")}, {4, "<I>"}, {0, QString::fromUtf8("br\xc3\xbbl\xc3\xa9" "e")}, {4, "</I>"},
        {0, QString::fromUtf8(" \xf0\x9f\x8d\xae")}}},
      {"<!DOCTYPE HTML><?xml x?>", {{4, "<!DOCTYPE HTML>"}, {4, "<?xml x?>"}}},
      {"<", {{0, "<"}}},
  };
  for (const TCase& c : cases) {
    HTMLTextDocument doc;
    doc.SetText(c.text);
    EXPECT_EQ(Walk(doc), c.spans) << c.text.toStdString();
  }
}

TEST_F(HTMLTextDocumentTest, GetElementAtOutsideTheTextIsNoElement) {
  HTMLTextDocument doc;
  doc.SetText("<B>x</B>");
  int start = 0;
  EXPECT_EQ(doc.GetElementAt(-1, start).Type, etNone);
  // Valid positions run from 0 to Length() - 1, so the length itself is already outside. The start
  // comes back as -1, which no real element can have.
  EXPECT_EQ(doc.GetElementAt(doc.Length(), start).Type, etNone);
  EXPECT_EQ(start, -1);
}

TEST_F(HTMLTextDocumentTest, ElementsAfterEditsMatchAFreshSplit) {
  // Random edits built from the characters that make and break markup; after
  // each one the elements must be what splitting the new text gives.
  const QStringList pieces = {"<", ">", "\"", "'", "=", "-", "!", "--", "<!--", "-->", "<B>", "</B>", "a", " ",
                              "\r\n", "<P ALIGN=\"x\">", QString::fromUtf8("\xc3\xa9"), "/", "<A HREF='"};
  QRandomGenerator random(20261214);
  HTMLTextDocument doc;
  doc.SetText("<HTML><BODY BGCOLOR=\"#FFFFFF\">Some <B>bold</B> text <!-- note --> end</BODY></HTML>");
  for (int step = 0; step < 3000; ++step) {
    // bounded() excludes its argument, so the + 1 allows an edit at the very end and also keeps
    // the argument above zero when the text is empty.
    const int start = static_cast<int>(random.bounded(doc.Length() + 1));
    // About one step in four removes something, 0 to 6 characters and never past the end; the
    // other steps only insert. The text therefore tends to grow while still losing parts of its
    // markup.
    const int count = random.bounded(4) == 0 ? static_cast<int>(random.bounded(std::min(6, doc.Length() - start) + 1)) : 0;
    QString text;
    for (int k = static_cast<int>(random.bounded(3)); k > 0; --k) text += pieces[static_cast<int>(random.bounded(pieces.size()))];
    doc.ReplaceText(start, count, text);
    // Checked after every step, because a wrong element may disappear again with a later edit. The
    // text comes from the document itself, so this compares elements alone; the next test compares
    // the text with a model.
    ASSERT_EQ(Walk(doc), FreshWalk(doc.Text())) << "step " << step << " text " << doc.Text().toStdString();
  }
}

TEST_F(HTMLTextDocumentTest, LargeEditsAcrossBlocksKeepTextAndElements) {
  // A document of many store and element blocks, changed by edits small and
  // large, checked against a plain string and a fresh split.
  QString model;
  // arg() replaces both %1 marks, so the rows differ in length and content. The 4000 rows make
  // about 186,000 characters.
  for (int i = 0; i < 4000; ++i) model += QStringLiteral("<TR><TD CLASS=\"c\">%1</TD><!-- %1 --></TR>\r\n").arg(i);
  HTMLTextDocument doc;
  doc.SetText(model);
  QRandomGenerator random(7);
  const QStringList inserts = {"", "x", "<B>", "<!-- open", "-->", "\"", "<P TITLE=\"", "a\r\nb", QString(5000, u'y'),
                               QStringLiteral("<I>z</I>").repeated(900)};
  for (int step = 0; step < 60; ++step) {
    const int start = static_cast<int>(random.bounded(model.size() + 1));
    // Draws 0 to 12,000 characters, and half the time divides by 1000 to get 0 to 12. The large
    // ones can remove more than a whole block of 8192 characters, the small ones stay mostly
    // inside one.
    const int count = static_cast<int>(random.bounded(std::min<qsizetype>(12000, model.size() - start) + 1)) /
                      (random.bounded(2) == 0 ? 1000 : 1);
    const QString text = inserts[static_cast<int>(random.bounded(inserts.size()))];
    doc.ReplaceText(start, count, text);
    model.replace(start, count, text);
    ASSERT_EQ(doc.Length(), model.size());
    // Comparing everything is slow at this size, so it happens on steps 5, 11 and so on up to 59,
    // while the length is checked on each step.
    if (step % 6 == 5) {
      ASSERT_EQ(doc.Text(), model) << "step " << step;
      ASSERT_EQ(Walk(doc), FreshWalk(model)) << "step " << step;
      ExpectLinesOf(doc, model);
    }
  }
  // Undo returns false once no step is left, which ends the loop. SetText leaves a step of its
  // own, so undoing everything goes back to an empty document.
  while (doc.UndoManager().Undo()) {
  }
  EXPECT_EQ(doc.Text().size(), 0);  // back to before the first SetText
}

TEST_F(HTMLTextDocumentTest, LargeLoadedDocumentsEditLikeSmallOnes) {
  // A file large enough that its text and elements are kept in shared
  // buffers after loading; edits of every kind must still give what a fresh
  // split of the edited text gives.
  QByteArray page;
  // Builds rows until the page passes 4,195,304 bytes. The é takes two bytes in the file but is
  // one character once read.
  for (int i = 0; page.size() < (1 << 22) + 1000; ++i) {
    page += "<TR><TD CLASS=\"c\">caf\xc3\xa9 " + QByteArray::number(i) + "</TD><!-- x --></TR>\n";
  }
  const QString path = TempPath("large.html");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(page);
  file.close();
  HTMLTextDocument doc;
  doc.LoadFromFile(path);
  // A loaded document holds its text with CR LF whatever the file used, so the model needs the
  // same conversion before any position can agree.
  QString model = ToWindowsLineEnds(QString::fromUtf8(page));
  ASSERT_EQ(doc.Text(), model);
  QRandomGenerator random(11);
  const QStringList inserts = {"", "x", "<B>", "<!-- open", "-->", "\"", "\r\n"};
  for (int step = 0; step < 40; ++step) {
    const int start = static_cast<int>(random.bounded(model.size()));
    // Unlike in the test above, the count is not limited to what is left of the text. Both
    // ReplaceText and QString::replace cut it off at the end, so the two stay equal. Every fourth
    // step may remove up to 19,999 characters, the others up to 7.
    const int count = static_cast<int>(random.bounded(step % 4 == 0 ? 20000 : 8));
    const QString text = inserts[static_cast<int>(random.bounded(inserts.size()))];
    doc.ReplaceText(start, count, text);
    model.replace(start, count, text);
  }
  // Compared once after all forty edits, since each comparison covers millions of characters.
  ASSERT_EQ(doc.Text(), model);
  EXPECT_EQ(Walk(doc), FreshWalk(model));
  EXPECT_EQ(doc.LineCount(), model.count(u'\n') + 1);
}

TEST_F(HTMLTextDocumentTest, RangesAndReplacementsAtTheBoundaries) {
  HTMLTextDocument doc;
  doc.SetText("<B>abc</B>");
  // The second argument is the end, not a length, and is itself excluded. A negative start counts
  // as 0, an end past the text as its length, and an end before the start gives an empty string.
  EXPECT_EQ(doc.GetTextRange(0, 3), "<B>");
  EXPECT_EQ(doc.GetTextRange(3, 3), "");
  EXPECT_EQ(doc.GetTextRange(-5, 2), "<B");
  EXPECT_EQ(doc.GetTextRange(7, 100), "/B>");
  EXPECT_EQ(doc.GetTextRange(8, 4), "");
  doc.ReplaceText(0, 0, "x");
  EXPECT_EQ(doc.Text(), "x<B>abc</B>");
  doc.ReplaceText(doc.Length(), 0, "y");
  EXPECT_EQ(doc.Text(), "x<B>abc</B>y");
  // A count that runs past the end is cut off: from the last position, 99 removes just the "y".
  doc.ReplaceText(doc.Length() - 1, 99, "");
  EXPECT_EQ(doc.Text(), "x<B>abc</B>");
  doc.ReplaceText(0, doc.Length(), "");
  EXPECT_EQ(doc.Length(), 0);
  // An empty text has no elements at all, not one empty text element, and must still accept an
  // insert.
  EXPECT_EQ(doc.ElementCount(), 0);
  doc.InsertText("<I>", 0);
  EXPECT_EQ(Walk(doc), std::vector<TSpan>({{4, "<I>"}}));
}

TEST_F(HTMLTextDocumentTest, LongTextsCrossTheStoreBlocks) {
  // Long enough for several blocks; edits and searches across their seams.
  QString text;
  // The 3000 rows come to 99,780 characters, a dozen full blocks of 8192 and part of another.
  for (int i = 0; i < 3000; ++i) text += QStringLiteral("<TD CLASS=\"c%1\">cell %1</TD>\r\n").arg(i);
  HTMLTextDocument doc;
  doc.SetText(text);
  EXPECT_EQ(doc.Text(), text);
  // The last argument is match case. It is off here, so "</td>" finds "</TD>"; in the next call it
  // is on, and "CELL" finds nothing.
  EXPECT_EQ(doc.FindString(0, doc.Length() - 1, "cell 2999</td>", true, false, false), text.indexOf("cell 2999"));
  EXPECT_EQ(doc.FindString(0, doc.Length() - 1, "CELL 1234<", true, false, true), -1);
  // Each edit puts 8 characters where 7 were, so the text shifts against the blocks by one more
  // every time. Some edits cut tags or line ends apart.
  for (int at = 4000; at < text.size(); at += 4093) {
    doc.ReplaceText(at - 3, 7, "<!--x-->");
    text.replace(at - 3, 7, "<!--x-->");
  }
  EXPECT_EQ(doc.Text(), text);
  EXPECT_EQ(Walk(doc), FreshWalk(text));
  for (int at = 4090; at < 4100; ++at) {
    // A needle without a row number can occur many times, so the forward search is held to the
    // first occurrence and the backward search to the last.
    const QString needle = text.mid(at, 9);
    EXPECT_EQ(doc.FindString(0, doc.Length() - 1, needle, true, false, true), text.indexOf(needle));
    EXPECT_EQ(doc.FindString(0, doc.Length() - 1, needle, false, false, true), text.lastIndexOf(needle));
  }
  EXPECT_EQ(doc.LineCount(), text.count(u'\n') + 1);
  int lineStart = 0;
  for (int line = 0; line < 2900; ++line) lineStart = static_cast<int>(text.indexOf(u'\n', lineStart)) + 1;
  EXPECT_EQ(doc.LinePos(2900), lineStart);
}

TEST_F(HTMLTextDocumentTest, SearchesSpanABlockShorterThanTheNeedle) {
  // Three full blocks, the middle one then cut to two characters, so that
  // "XYZW" runs from the end of the first block over the whole second one
  // into the third.
  QString text(3 * 8192, u'.');
  text[8191] = u'X';
  text[8192] = u'Y';
  text[8192 + 8191] = u'Z';
  text[2 * 8192] = u'W';
  HTMLTextDocument doc;
  doc.SetText(text);
  // Removes 8193 up to and including 16382, which leaves "Y" and "Z" as the whole second block.
  // The needle then lies at 8191 to 8194 and touches three blocks, so comparing across a single
  // seam would miss it.
  doc.ReplaceText(8193, 8190, QString());
  text.remove(8193, 8190);
  ASSERT_EQ(doc.Text(), text);
  ASSERT_EQ(text.indexOf("XYZW"), 8191);
  for (const bool forward : {true, false}) {
    EXPECT_EQ(doc.FindString(0, doc.Length() - 1, "XYZW", forward, false, true), 8191) << forward;
    EXPECT_EQ(doc.FindString(0, doc.Length() - 1, "xyzw.", forward, false, false), 8191) << forward;
    EXPECT_EQ(doc.FindString(0, doc.Length() - 1, ".XYZW.", forward, false, true), 8190) << forward;
  }
  // Starting at 8192 leaves out the "X". In the next call the range ends at 8193, the "Z", and
  // leaves out the "W". A match must lie wholly inside the range, in either direction.
  EXPECT_EQ(doc.FindString(8192, doc.Length() - 1, "XYZW", true, false, true), -1);
  EXPECT_EQ(doc.FindString(0, 8193, "XYZW", false, false, true), -1);
  EXPECT_EQ(doc.ReplaceAll("XYZW", "-", false, true), 1);
  EXPECT_EQ(doc.GetTextRange(8190, 8193), ".-.");
}

TEST_F(HTMLTextDocumentTest, FindStringHonoursRangeCaseAndWords) {
  HTMLTextDocument doc;
  doc.SetText("<HEAD>head</HEAD> headline head");
  const int last = doc.Length() - 1;
  struct TCase {
    // Both ends are included, which is why a search of the whole text passes Length() - 1.
    int from, to;
    QString text;
    bool forward, whole, matchCase;
    int expected;
  };
  // In this text "head" begins at 1, 6, 12, 18 and 27. Whole-word search also matches inside tags,
  // as at 1 and 12, but skips 18, where "headline" goes on. From 27 to 29 nothing is found,
  // because the match needs position 30. An empty needle finds nothing rather than matching
  // everywhere.
  const std::vector<TCase> cases = {
      {0, last, "<head>", true, false, false, 0},
      {1, last, "<head>", true, false, false, -1},
      {0, last, "</HEAD>", true, false, true, 10},
      {0, last, "</head>", true, false, true, -1},
      {0, last, "head", false, false, false, 27},
      {0, last, "head", true, true, false, 1},
      {7, last, "head", true, true, false, 12},
      {18, last, "head", true, true, false, 27},
      {0, 25, "head", false, true, false, 12},
      {27, last, "head", true, false, false, 27},
      {27, 29, "head", true, false, false, -1},  // the match must end inside the range
      {0, last, "", true, false, false, -1},
      {0, last, "absent", true, false, false, -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(doc.FindString(c.from, c.to, c.text, c.forward, c.whole, c.matchCase), c.expected)
        << c.text.toStdString() << " from " << c.from;
  }
}

TEST_F(HTMLTextDocumentTest, WordAndLinePositions) {
  HTMLTextDocument doc;
  doc.SetText("one two_2\r\n  three\r\n");
  EXPECT_EQ(doc.GetNextWordPos(0), 4);
  // The underscore and the digit belong to "two_2", so the next word is "three" at 13, past the
  // line end and the two spaces.
  EXPECT_EQ(doc.GetNextWordPos(4), 13);
  EXPECT_EQ(doc.GetPrevWordPos(13), 4);
  // From inside a word the previous position is that word's own start; from 0 it stays at 0.
  EXPECT_EQ(doc.GetPrevWordPos(6), 4);
  EXPECT_EQ(doc.GetPrevWordPos(0), 0);
  EXPECT_EQ(doc.GetNextLinePos(2), 11);
  EXPECT_EQ(doc.GetNextLinePos(12), 20);
  // The text ends with CR LF, so an empty third line starts at 20, which is also the length. Lines
  // beyond it report the length as well.
  EXPECT_EQ(doc.LineCount(), 3);
  EXPECT_EQ(doc.LinePos(1), 11);
  EXPECT_EQ(doc.LinePos(2), 20);
  EXPECT_EQ(doc.LinePos(5), doc.Length());
}

TEST_F(HTMLTextDocumentTest, FilesRoundTripByteForByte) {
  struct TCase {
    QString fixture;
    int eol;
    TextEncoding encoding;
  };
  const std::vector<TCase> cases = {{"textstore/page-crlf.html", eolWindows, TextEncoding::Utf8},
                                    {"textstore/page-lf.html", eolUnix, TextEncoding::Utf8},
                                    {"textstore/page-bom.html", eolUnix, TextEncoding::Utf8Bom},
                                    {"textstore/page-cr.html", eolMac, TextEncoding::Utf8},
                                    {"textstore/page-1252.html", eolWindows, TextEncoding::Windows1252}};
  const QString crlfText = QString::fromUtf8(test::ReadFixture("textstore/page-crlf.html"));
  for (const TCase& c : cases) {
    HTMLTextDocument doc;
    doc.LoadFromFile(test::FixturePath(c.fixture));
    EXPECT_EQ(doc.EOLType(), c.eol) << c.fixture.toStdString();
    EXPECT_EQ(doc.Encoding(), c.encoding);
    // The same position for every fixture shows that LF and CR files are converted on loading; the
    // kind they came with is kept apart in EOLType for the save.
    EXPECT_EQ(doc.FindString(0, doc.Length() - 1, "\r\n", true, false, true), 6) << "held with CR LF";
    // Loading leaves nothing to undo, whereas SetText adds a step.
    EXPECT_EQ(doc.UndoManager().UndoCount(), 0);
    const QString copy = TempPath("copy.html");
    doc.SaveToFile(copy);
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), test::ReadFixture(c.fixture)) << c.fixture.toStdString();
  }
  HTMLTextDocument doc;
  doc.LoadFromFile(test::FixturePath("textstore/page-lf.html"));
  EXPECT_EQ(doc.Text(), crlfText);
  // Changes how the next save writes line ends, so the LF page must come out with the bytes of the
  // CR LF fixture.
  doc.SetEOLType(eolWindows);
  doc.SaveToFile(TempPath("crlf.html"));
  QFile saved(TempPath("crlf.html"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), test::ReadFixture("textstore/page-crlf.html"));
}

// A save encodes the text on its way to the file, block by block of the
// store: line ends split between two blocks, surrogate pairs, lone halves of
// pairs and long texts come out as the whole text encoded at once would.
TEST_F(HTMLTextDocumentTest, SavedBytesAreTheWholeTextEncodedWithItsLineEnds) {
  const auto expectSavedAsWhole = [this](HTMLTextDocument& doc, const std::string& what) {
    // Saves the same text with all three line ends, so the document is left set to the last one.
    // An ASSERT failing here leaves the lambda, not the test.
    for (const int eol : {eolWindows, eolUnix, eolMac}) {
      doc.SetEOLType(eol);
      const QString path = TempPath("page.html");
      doc.SaveToFile(path);
      QFile saved(path);
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      // The expected bytes come from converting and encoding the whole text in one go, where no
      // block boundary can matter.
      ASSERT_EQ(saved.readAll(), EncodeText(FromWindowsLineEnds(doc.Text(), eol), doc.Encoding()))
          << what << ", encoding " << static_cast<int>(doc.Encoding()) << ", line ends " << eol;
    }
  };
  // A long text is held in blocks of 8192 characters, cut anywhere: each of
  // these lands on the cut after the first block, in its first or second
  // half, or just after it where 15, 16 or 17 plain characters come first.
  const QString eAcute = QString::fromUtf8("\xc3\xa9"), euro = QString::fromUtf8("\xe2\x82\xac");
  const QString grin = QString::fromUtf8("\xf0\x9f\x98\x80");
  struct TEdge {
    QString text;
    // With -1 the first character sits at 8191, the last place in the first block, so the LF of a
    // CR LF or the second half of a pair opens the next one. With 15, fifteen plain characters
    // follow the cut first.
    qsizetype at;  // where it starts, against the cut
  };
  const TEdge edges[] = {{"\r\n", -1}, {grin, -1}, {"\r", -1},   {"\r\r\n", -1}, {"\r", 0},
                         {eAcute, 15}, {euro, 16},  {grin, 17},   {"\r\n", 15},  {"\r\n", 16}};
  constexpr qsizetype kCut = 8192;
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1252}) {
    for (const TEdge& edge : edges) {
      // Windows-1252 has no such character, so saving it is a matter of references, which has its
      // own test. The é and the euro sign are in the code page and stay.
      if (encoding == TextEncoding::Windows1252 && edge.text == grin) continue;
      HTMLTextDocument doc;
      // The run of "b" fills the text well into another block. The closing CR has no character
      // after it that could make it part of a CR LF.
      doc.SetText(QString(kCut + edge.at, u'a') + edge.text + QString(kCut, u'b') + "\r");
      doc.SetEncoding(encoding);
      expectSavedAsWhole(doc, "edge " + edge.text.toUtf8().toHex().toStdString() + " at " + std::to_string(edge.at));
    }
    // A CR LF that an edit split: the LF typed at the start of the next block.
    HTMLTextDocument doc;
    doc.SetText(QString(kCut - 1, u'a') + "\rb" + QString(kCut, u'c'));
    doc.SetEncoding(encoding);
    // The CR is at 8191 and "b" at 8192, so inserting there puts the LF between them and makes one
    // line end out of an edit and older text.
    doc.InsertText("\n", kCut);
    expectSavedAsWhole(doc, "CR LF split by an edit");
    // More than one write's worth.
    QString big;
    while (big.size() < (3 << 19)) big += "<P>caf" + eAcute + " \r\n" + euro + "\r";
    // Over 1,500,000 characters, mixing CR LF, lone CR and characters of one, two and three bytes
    // in UTF-8.
    doc.SetText(big);
    expectSavedAsWhole(doc, "several writes");
  }
  const QString common[] = {"a", "<P>", "\r\n", "\r", "\n", QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("\xe2\x82\xac")};
  const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
  // The two halves of the same emoji, so random neighbours sometimes form a valid pair and
  // otherwise stay alone.
  const QString loneHalves[] = {QString(QChar(0xD83D)), QString(QChar(0xDE00))};
  // Pages no one here wrote: installed HTML manuals, in the encoding and
  // with the line ends they were read with, and in the others.
  QDirIterator manuals(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                       QDirIterator::Subdirectories);
  int pages = 0;
  // Stops at 40 pages to limit the time. The pages are only read; saves go to the temporary
  // folder.
  for (; manuals.hasNext() && pages < 40; ++pages) {
    const QString path = manuals.next();
    HTMLTextDocument doc;
    doc.LoadFromFile(path);
    const QByteArray original = test::ReadTestFile(path);
    doc.SaveToFile(TempPath("page.html"));
    // A file with CR in it may mix line ends, and a save writes one kind throughout, so equality
    // with the original is asked only of files without CR.
    if (!original.contains('\r'))  // one kind of line end: the file comes back as it was
      EXPECT_EQ(test::ReadTestFile(TempPath("page.html")), original) << path.toStdString();
    expectSavedAsWhole(doc, path.toStdString());
  }
  // Without the manuals the loop above proved nothing.
  if (pages < 20 && test::UnderCI()) ADD_FAILURE() << "the HTML manuals are missing: run tools/install-deps.sh";
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1252}) {
    std::vector<QString> pieces(std::begin(common), std::end(common));
    // The emoji and the lone halves have no place in Windows-1252, so its random texts are built
    // without them.
    if (encoding != TextEncoding::Windows1252) pieces.insert(pieces.end(), {emoji, loneHalves[0], loneHalves[1]});
    QRandomGenerator random(78);
    const auto piece = [&] { return pieces[random.bounded(static_cast<int>(pieces.size()))]; };
    QString text;
    while (text.size() < 150000) text += piece();
    HTMLTextDocument doc;
    doc.SetText(text);
    doc.SetEncoding(encoding);
    // Edits split the store's blocks anywhere, a CR LF or a pair included.
    for (int i = 0; i < 400; ++i) doc.InsertText(piece(), random.bounded(doc.Length() + 1));
    expectSavedAsWhole(doc, "random pieces");
  }
}

// A save that cannot be written leaves the old file as it was, leaves no
// temporary file beside it, and says why: a folder this user may not write
// in, and a write cut short after its first pieces went out.
TEST_F(HTMLTextDocumentTest, ASaveThatCannotBeWrittenLeavesTheOldFileAndSaysWhy) {
  // Folder permissions do not stop a user such as root, so the first refusal below needs a run
  // without that power. When the helper returns true, this run has nothing more to do.
  if (test::RerunWithoutPermissionOverride()) return;
  HTMLTextDocument doc;
  QString text;
  while (text.size() < (3 << 20)) text += QString::fromUtf8("<P>caf\xc3\xa9</P>\r\n");
  doc.SetText(text);
  const QString folder = TempPath("site");
  const QString page = folder + "/page.html";
  test::WriteTestFile(page, "old");
  // Called once for each cause. It checks that the message names the page and ends in the system's
  // own reason, and that the old content is still there.
  const auto expectRefused = [&](const QString& reason) {
    try {
      doc.SaveToFile(page);
      ADD_FAILURE() << "saved";
    } catch (const EDocumentError& error) {
      EXPECT_TRUE(error.Message().startsWith("Cannot save \"" + page + "\": ")) << error.Message().toStdString();
      EXPECT_TRUE(error.Message().endsWith(reason)) << error.Message().toStdString();
    }
    EXPECT_EQ(test::ReadTestFile(page), "old");
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also be seen.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
  };
  // Without write permission the folder takes no new entries, while its files can still be read by
  // name for the checks.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  expectRefused(QString::fromLocal8Bit(std::strerror(EACCES)));
  // Must come before the second attempt, or that one would fail with EACCES again instead of
  // reaching the size limit.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  // The limit is 1,048,576 bytes and the text has over three million characters, so writing starts
  // well and fails partway. It holds until the test ends.
  const test::ScopedFileSizeLimit limit(1 << 20);
  expectRefused(QString::fromLocal8Bit(std::strerror(EFBIG)));
}

TEST_F(HTMLTextDocumentTest, CharactersOutsideTheCodePageSaveAsReferences) {
  // A page read as Windows-1252 keeps its encoding and every byte it had;
  // what the code page lacks is written as references where those read back.
  const QString path = TempPath("page.html");
  // A lone 0xE9 before a quote is not valid UTF-8, so the page is read as Windows-1252. With one
  // byte per character, the 18 bytes of head are also 18 positions.
  const QByteArray head = "<P TITLE=\"caf\xe9\">\xe9 ";
  {
    // The inner scope closes the file, so its bytes are on disk before LoadFromFile reads them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head + "</P>");
  }
  HTMLTextDocument doc;
  doc.LoadFromFile(path);
  ASSERT_EQ(doc.Encoding(), TextEncoding::Windows1252);
  const QString typed = QString::fromUtf8("\xe2\x86\x92 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xe2\x82\xac");
  doc.InsertText(typed, static_cast<int>(head.size()));
  // Position 14 is just after the é in the title. The earlier insert was at 18, further on, so it
  // has not moved this place.
  doc.InsertText(QString::fromUtf8("\xe2\x86\x92"), 14);  // inside the attribute value
  EXPECT_FALSE(doc.NeedsUnicodeToSave(path));
  doc.SaveToFile(path);
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The emoji is two QChars but one reference, 128512, not one for each half. The euro sign exists
  // in the code page and is written as the byte 0x80.
  EXPECT_EQ(saved.readAll(), QByteArray("<P TITLE=\"caf\xe9&#8594;\">\xe9 &#8594; &#26085;&#26412; &#128512; \x80</P>"));
  EXPECT_EQ(doc.Encoding(), TextEncoding::Windows1252);
}

TEST_F(HTMLTextDocumentTest, CharactersWhereNoReferenceReadsBackRefuseTheSave) {
  const QString arrow = QString::fromUtf8("\xe2\x86\x92");
  struct TCase {
    const char* name;
    QString text;
    bool needsUnicode;
  };
  // A reference reads back in running text and in attribute values, quoted or not. It does not in
  // a script, a style sheet, a comment, a tag name or a plain text file, so those need Unicode.
  // The third row shows that a script's effect ends with its closing tag.
  const TCase cases[] = {
      {"page.html", "<P>" + arrow + "</P><A HREF=x" + arrow + ">", false},
      {"page.html", "<SCRIPT>s='" + arrow + "'</SCRIPT>", true},
      {"page.html", "<SCRIPT></SCRIPT><P>" + arrow, false},
      {"page.html", "<style>p{content:'" + arrow + "'}</style>", true},
      {"page.html", "<!-- " + arrow + " -->", true},
      {"page.html", "<P" + arrow + ">", true},
      {"notes.txt", "plain " + arrow, true},
      {"page.html", "plain ascii", false},
  };
  for (const TCase& c : cases) {
    HTMLTextDocument doc;
    doc.SetText(c.text);
    doc.SetEncoding(TextEncoding::Windows1252);
    const QString path = TempPath(c.name);
    // The cases share file names, so a file left by the previous case would defeat the check that
    // nothing was written.
    QFile::remove(path);
    EXPECT_EQ(doc.NeedsUnicodeToSave(path), c.needsUnicode) << c.text.toStdString();
    if (c.needsUnicode) {
      EXPECT_THROW(doc.SaveToFile(path), EDocumentError);
      EXPECT_FALSE(QFile::exists(path)) << "nothing written";
      doc.SetEncoding(TextEncoding::Utf8);
      EXPECT_FALSE(doc.NeedsUnicodeToSave(path));
    }
    doc.SaveToFile(path);
    TextFileContents back;
    ASSERT_TRUE(ReadTextFile(path, back));
    // Where the arrow went out as a reference, the file holds "&#8594;" and its raw text rightly
    // differs, so those cases are not compared.
    if (!c.text.contains(arrow) || c.needsUnicode) {
      EXPECT_EQ(back.text, c.text);
    }
  }
}

TEST_F(HTMLTextDocumentTest, FileErrorsRaiseAndLeaveTheTextAlone) {
  HTMLTextDocument doc;
  doc.SetText("<P>kept</P>");
  // The failed load must not have emptied the document first. The save below shows that missing
  // folders are not created but reported.
  EXPECT_THROW(doc.LoadFromFile(TempPath("missing.html")), EDocumentError);
  EXPECT_EQ(doc.Text(), "<P>kept</P>");
  EXPECT_THROW(doc.SaveToFile(TempPath("no/such/folder/x.html")), EDocumentError);
}

TEST_F(HTMLTextDocumentTest, UndoRedoGroupsAndUndoTo) {
  HTMLTextDocument doc;
  THTMLUndoManager& undo = doc.UndoManager();
  doc.SetText("abc");
  // Drops the step that SetText left, so the counts and indexes below cover just the edits made
  // here.
  undo.Reset();
  EXPECT_FALSE(undo.CanUndo());
  doc.InsertText("X", 1);                       // aXbc
  doc.ReplaceText(0, 1, "");                    // Xbc
  doc.ReplaceText(1, 2, "yz", "Insert Tag");    // Xyz
  doc.BeginUndoGroup("Replace All");
  doc.ReplaceText(0, 1, "11");
  // An inner group adds no step of its own. Its edit belongs to the outer group, whose name the
  // single step carries.
  doc.BeginUndoGroup("inner");
  doc.ReplaceText(3, 1, "22");
  doc.EndUndoGroup();
  doc.EndUndoGroup();                           // 11y22
  ASSERT_EQ(doc.Text(), "11y22");
  ASSERT_EQ(undo.UndoCount(), 4);
  // Without a given description an insert is called "Typing" and a removal "Delete". Index 0 is
  // the oldest step, and an index past the end gives null.
  EXPECT_EQ(undo.UndoAction(0)->Description(), "Typing");
  EXPECT_EQ(undo.UndoAction(1)->Description(), "Delete");
  EXPECT_EQ(undo.UndoAction(2)->Description(), "Insert Tag");
  EXPECT_EQ(undo.UndoAction(3)->Description(), "Replace All");
  EXPECT_EQ(undo.UndoAction(4), nullptr);

  EXPECT_TRUE(undo.Undo());
  EXPECT_EQ(doc.Text(), "Xyz");
  EXPECT_EQ(undo.RedoCount(), 1);
  EXPECT_EQ(undo.RedoAction(0)->Description(), "Replace All");
  // UndoTo includes the step it is given: "Insert Tag" and then "Delete" are taken back, which
  // leaves "Typing" and the text "aXbc". RedoTo works the same way forwards, and a null step
  // changes nothing.
  undo.UndoTo(undo.UndoAction(1));
  EXPECT_EQ(doc.Text(), "aXbc");
  EXPECT_EQ(undo.UndoCount(), 1);
  EXPECT_EQ(undo.RedoCount(), 3);
  undo.RedoTo(undo.RedoAction(1));  // redoes the delete and the tag insert
  EXPECT_EQ(doc.Text(), "Xyz");
  EXPECT_EQ(undo.RedoCount(), 1);
  undo.UndoTo(nullptr);
  EXPECT_EQ(doc.Text(), "Xyz");
  EXPECT_TRUE(undo.Redo());
  EXPECT_EQ(doc.Text(), "11y22");
  EXPECT_FALSE(undo.Redo());

  undo.Undo();
  doc.InsertText("!", 0);  // a new change drops the redo list
  EXPECT_FALSE(undo.CanRedo());
  // Forgets the steps but leaves the text as it stands.
  undo.Reset();
  EXPECT_EQ(undo.UndoCount(), 0);
  EXPECT_FALSE(undo.Undo());
  EXPECT_EQ(doc.Text(), "!Xyz");
  EXPECT_EQ(Walk(doc), FreshWalk(doc.Text()));
}

TEST_F(HTMLTextDocumentTest, EmptyGroupLeavesNoStep) {
  HTMLTextDocument doc;
  doc.BeginUndoGroup("Replace All");
  // Nothing changed between begin and end, so the group must not leave a step that would undo
  // nothing.
  doc.EndUndoGroup();
  doc.EndUndoGroup();  // unbalanced: ignored
  EXPECT_EQ(doc.UndoManager().UndoCount(), 0);
}

TEST_F(HTMLTextDocumentTest, ChangesAreReportedAtOnceIncludingUndo) {
  HTMLTextDocument doc;
  std::vector<std::tuple<int, int, QString>> seen;
  // The lambda runs inside the call that makes the change, so the entries are in order without an
  // event loop.
  QObject::connect(&doc, &HTMLTextDocument::Changed,
                   [&](int position, int removed, const QString& inserted) { seen.emplace_back(position, removed, inserted); });
  doc.SetText("<B>x</B>");
  doc.ReplaceText(3, 1, "yy");
  // An undo is reported as the opposite edit: "yy" at 3 goes out and "x" comes in, which gives (3,
  // 2, "x").
  doc.UndoManager().Undo();
  doc.LoadFromFile(test::FixturePath("textstore/page-lf.html"));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_tuple(0, 0, QString("<B>x</B>")));
  EXPECT_EQ(seen[1], std::make_tuple(3, 1, QString("yy")));
  EXPECT_EQ(seen[2], std::make_tuple(3, 2, QString("x")));
  EXPECT_EQ(std::get<0>(seen[3]), 0);
  // Loading is one change that replaces the whole old text, here the 8 characters of "<B>x</B>".
  EXPECT_EQ(std::get<1>(seen[3]), 8);
  EXPECT_EQ(std::get<2>(seen[3]), doc.Text());
}

TEST_F(HTMLTextDocumentTest, TagNameCaseCountsChangedTags) {
  HTMLTextDocument doc;
  doc.SetText("<html><Body class=\"x\">a <b>b</b> <!-- <i> --> <BR> <!DOCTYPE x> 5 < 6</Body></html>");
  // Counts the tags whose name really changes, opening and closing ones apart: html, Body and b
  // give six. BR is already upper case, and the comment, the DOCTYPE and the bare "<" are left
  // alone. Going to lower case, BR changes too, hence seven.
  EXPECT_EQ(doc.MakeAllNameUpper(), 6);
  EXPECT_EQ(doc.Text(), "<HTML><BODY class=\"x\">a <B>b</B> <!-- <i> --> <BR> <!DOCTYPE x> 5 < 6</BODY></HTML>");
  EXPECT_EQ(doc.MakeAllNameUpper(), 0);
  EXPECT_EQ(doc.MakeAllNameLower(), 7);
  EXPECT_EQ(doc.UndoManager().UndoAction(doc.UndoManager().UndoCount() - 1)->Description(), "Change Tag Case");
  // One undo restores all seven tags, so the whole pass is a single step.
  doc.UndoManager().Undo();
  EXPECT_EQ(doc.Text(), "<HTML><BODY class=\"x\">a <B>b</B> <!-- <i> --> <BR> <!DOCTYPE x> 5 < 6</BODY></HTML>");
}

TEST_F(HTMLTextDocumentTest, ReplaceAllIsOneChangeAndOneStep) {
  // A text of several store blocks, so that matches fall on their seams.
  QString base;
  // Rows of 40 characters, about 100,000 in all. "mid" occurs just twice, about 4000 characters
  // apart, so replacing it touches a small part of a long text.
  for (int i = 0; i < 2500; ++i) {
    base += QStringLiteral("<TD CLASS=\"a\">Aa aa_a a</TD><!-- a -->\r\n");
    if (i == 1200 || i == 1300) base += QStringLiteral("<I>mid</I>");  // changes over a small part
  }
  struct TCase {
    QString find, replace;
    bool whole, matchCase;
  };
  const std::vector<TCase> cases = {
      {"a", "aa", false, true},
      {"aa", "<B>", false, true},  // matches never overlap: "aaa" holds one
      {"a", "", false, false},
      {"A", "x", false, false},
      {"a", "A", true, false},
      {"\r\n", "\n<BR>", false, true},
      {"-->\r\n<TD", "", false, true},
      {"mid", "<!-- ", false, true},
      {"MID</i>", "", false, false},  // every line end joins the next line
  };
  for (const TCase& c : cases) {
    HTMLTextDocument doc;
    doc.SetText(base);
    doc.UndoManager().Reset();
    int changes = 0;
    QObject::connect(&doc, &HTMLTextDocument::Changed, [&](int, int, const QString&) { ++changes; });
    QString expected = base;
    int expectedCount = 0;
    if (c.whole) {
      // Only a lone "a": " a " or "a<" and such.
      static const QRegularExpression lone(QStringLiteral("(?<![\\w])a(?![\\w])"),
                                          QRegularExpression::CaseInsensitiveOption);
      // Underscore is a word character, so "aa_a" holds no lone "a". Each row has three: in the
      // attribute, at the end of the cell and in the comment.
      for (auto it = lone.globalMatch(base); it.hasNext(); it.next()) ++expectedCount;
      expected.replace(lone, c.replace);
    } else {
      const Qt::CaseSensitivity cs = c.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
      // Searching on from the end of each match counts those that do not overlap, as
      // QString::replace does for the expected text.
      for (qsizetype at = base.indexOf(c.find, 0, cs); at >= 0; at = base.indexOf(c.find, at + c.find.size(), cs)) {
        ++expectedCount;
      }
      expected.replace(c.find, c.replace, cs);
    }
    const std::string label = (c.find + " -> " + c.replace).toStdString();
    EXPECT_EQ(doc.ReplaceAll(c.find, c.replace, c.whole, c.matchCase), expectedCount) << label;
    ASSERT_EQ(doc.Text(), expected) << label;
    // Thousands of matches must still arrive as one Changed signal, so that listeners do their
    // work once.
    EXPECT_EQ(changes, 1) << label;
    ASSERT_EQ(Walk(doc), FreshWalk(expected)) << label;
    ExpectLinesOf(doc, expected);
    ASSERT_EQ(doc.UndoManager().UndoCount(), 1);
    EXPECT_EQ(doc.UndoManager().UndoAction(0)->Description(), "Replace All");
    doc.UndoManager().Undo();
    ASSERT_EQ(doc.Text(), base) << label;
    // The elements have to follow the undo as well, not just the text.
    ASSERT_EQ(Walk(doc), FreshWalk(base)) << label;
    doc.UndoManager().Redo();
    EXPECT_EQ(doc.Text(), expected) << label;
  }
}

TEST_F(HTMLTextDocumentTest, ReplaceAllInsideAGroupUndoesWithTheRest) {
  HTMLTextDocument doc;
  doc.SetText("x <b>x</b> x");
  doc.UndoManager().Reset();
  // A search without matches returns 0 and leaves no step behind.
  EXPECT_EQ(doc.ReplaceAll("absent", "y", false, true), 0);
  EXPECT_EQ(doc.UndoManager().UndoCount(), 0);
  doc.BeginUndoGroup("Convert");
  doc.InsertText("<p>", 0);
  EXPECT_EQ(doc.ReplaceAll("X", "yy", false, false), 3);
  doc.ReplaceText(0, 3, "");
  // Finds "<b>" but not "</b>", which is why the result keeps its lower-case closing tag.
  EXPECT_EQ(doc.ReplaceAll("<B>", "<I>", false, false), 1);
  doc.EndUndoGroup();
  EXPECT_EQ(doc.Text(), "yy <I>yy</b> yy");
  EXPECT_EQ(doc.UndoManager().UndoCount(), 1);
  // The group mixes single edits with whole replacements at shifting positions. Undoing them in
  // one step gives the old text only if they are taken back last to first.
  doc.UndoManager().Undo();
  EXPECT_EQ(doc.Text(), "x <b>x</b> x");
  doc.UndoManager().Redo();
  EXPECT_EQ(doc.Text(), "yy <I>yy</b> yy");
  EXPECT_EQ(Walk(doc), FreshWalk(doc.Text()));
}
