/*
 * Checks the transforms of a page's text at two levels. The first tests call them as plain
 * functions on strings, where several change the text in place and return how many places they
 * changed. The later tests run the same work as commands of a document window, where undo, the
 * view, the selection and the messages to the user have to follow. Link conversion needs the
 * document's own path, so its window tests cover both an untitled and a saved document. Window
 * tests reset the undo history after setting the text, which lets them count the steps of the
 * command alone.
 */
#include "document/DocumentTestSupport.h"
#include "document/uTextTransforms.h"
#include "support/RefusedAllocation.h"

#include <QDir>
#include <QUrl>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// The literals spell characters outside ASCII as their UTF-8 bytes, so they must be decoded as
// UTF-8; read as Latin-1, an e with acute would become two characters.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct TextCase {
  const char* in;
  const char* want;
  int count;
};

}  // namespace

TEST(TextTransformsTest, StripTagsTakesOutTagsOnlyAndSurvivesBrokenMarkup) {
  // The count is of tags, so a start and its end make 2. A comment stays whole with the tags
  // inside it, a "<" before a blank starts no tag, and a ">" inside quotes does not end one: "<a
  // href="x>y">" is taken out in one piece.
  const TextCase cases[] = {
      {"<P>a <B>b</B></P>", "a b", 4},
      {"x<!-- <B>kept</B> -->y", "x<!-- <B>kept</B> -->y", 0},
      {"a < b & c", "a < b & c", 0},
      {"text <unterminated", "text <unterminated", 0},
      {"<a href=\"x>y\">link</a>", "link", 2},
      {"", "", 0},
  };
  for (const TextCase& c : cases) {
    QString text = U(c.in);
    EXPECT_EQ(StripTagsFromText(text), c.count) << c.in;
    EXPECT_EQ(text, U(c.want)) << c.in;
  }
}

TEST(TextTransformsTest, ExtendedCharactersBecomeEntitiesAndWrittenReferencesStay) {
  // The count is of characters replaced. Two quotes and the "&" of an "&amp" without its semicolon
  // make 3. In "&amp&lt; &&&;" the finished "&lt;" stays, while the first "&" and the three loose
  // ones make 4. Inside tags just the ALT value is converted, and the quotes around values must
  // stay or the tag would break.
  const TextCase cases[] = {
      {"a &amp; b", "a &amp; b", 0},
      {"a & b", "a &amp; b", 1},
      {"&#8217; &#x2014; &#39; &mdash; &euro;", "&#8217; &#x2014; &#39; &mdash; &euro;", 0},
      {"caf\xC3\xA9", "caf&eacute;", 1},  // the very last character too
      {"\xC3\xA9", "&eacute;", 1},
      {"~ \xC3\xAE {", "~ \xC3\xAE {", 0},  // no row: unchanged
      {"Brand\xE2\x84\xA2", "Brand<SUP>tm</SUP>", 1},
      {"\"q\" &amp", "&quot;q&quot; &amp;amp", 3},
      {"&amp&lt; &&&;", "&amp;amp&lt; &amp;&amp;&amp;;", 4},  // a reference ends before the next "&"
      {"<TABLE ALIGN=\"center\"><IMG SRC=\"a.gif\" alt=\"\">", "<TABLE ALIGN=\"center\"><IMG SRC=\"a.gif\" alt=\"\">", 0},
      {"<IMG SRC=\"a.gif\" ALT=\"caf\xC3\xA9 &amp; co\">", "<IMG SRC=\"a.gif\" ALT=\"caf&eacute; &amp; co\">", 1},
      {"<A TITLE=\"caf\xC3\xA9\">x</A>", "<A TITLE=\"caf\xC3\xA9\">x</A>", 0},
      {"<IMG ALT=\"~\">", "<IMG ALT=\"~\">", 0},
      {"<!-- \xC3\xA9 -->\xC3\xA9", "<!-- \xC3\xA9 -->&eacute;", 1},
      {"<unterminated \xC3\xA9", "<unterminated \xC3\xA9", 0},
  };
  for (const TextCase& c : cases) {
    QString text = U(c.in);
    EXPECT_EQ(ConvertExtendedCharsInText(text, true), c.count) << c.in;
    EXPECT_EQ(text, U(c.want)) << c.in;
  }
  // The published copy leaves ALT values alone.
  QString text = U("<IMG ALT=\"\xC3\xA9\">\xC3\xA9");
  // The e with acute occurs twice, but with the flag off the one in ALT is not touched, so the
  // count is 1.
  EXPECT_EQ(ConvertExtendedCharsInText(text, false), 1);
  EXPECT_EQ(text, U("<IMG ALT=\"\xC3\xA9\">&eacute;"));
}

TEST(TextTransformsTest, SelectionCaseChangesOnlyAsciiLetters) {
  // The letter outside ASCII keeps its case in both directions, even though Unicode has a partner
  // for it.
  EXPECT_EQ(ChangeAsciiCase(U("abc \xC3\xA4 Z1"), true), U("ABC \xC3\xA4 Z1"));
  EXPECT_EQ(ChangeAsciiCase(U("ABC \xC3\x84 z1"), false), U("abc \xC3\x84 z1"));
}

TEST(TextTransformsTest, FileAddressesEndAtTheirQuoteOrAtMarkupAndStayInsideTheRange) {
  const QString doc = QStringLiteral("/site/pages/index.htm");
  const struct {
    const char* in;
    // The stretch of text to convert, as offsets; an end far beyond the text, such as 999, means
    // the rest of it. The first address is 18 characters long, so an end of 18 takes it in and 10
    // cuts through it. An address that does not fit whole is left alone.
    int from, to;
    const char* want;
    int count;
  } cases[] = {
      {"<A HREF=\"file:///site/img/a b.gif\">x</A> \"far\"", 0, 999, "<A HREF=\"../img/a b.gif\">x</A> \"far\"", 1},
      {"<IMG SRC=file:///site/pages/p.gif ALT=\"x\">", 0, 999, "<IMG SRC=p.gif ALT=\"x\">", 1},
      {"see FILE:///site/a.htm\r\nnext \"quote\"", 0, 999, "see ../a.htm\r\nnext \"quote\"", 1},
      {"<A HREF=\"file:///site/a.htm>x</A>\r\n\"", 0, 999, "<A HREF=\"file:///site/a.htm>x</A>\r\n\"", 0},
      {"file:///site/a.htm file:///site/b.htm", 19, 999, "file:///site/a.htm ../b.htm", 1},
      {"file:///site/a.htm file:///site/b.htm", 0, 18, "../a.htm file:///site/b.htm", 1},
      {"file:///site/a.htm file:///site/b.htm", 0, 10, "file:///site/a.htm file:///site/b.htm", 0},
  };
  for (const auto& c : cases) {
    QString text = U(c.in);
    // Addresses are made relative to the folder of doc, /site/pages. A file in /site gets "../",
    // one in the same folder keeps just its name. A quoted address may hold blanks; one whose
    // quote is not closed before markup begins is not converted.
    EXPECT_EQ(MakeFileUrlsRelative(text, c.from, c.to, doc), c.count) << c.in;
    EXPECT_EQ(text, U(c.want)) << c.in;
  }
}

// Only a link attribute's value is a reference to convert: a word of the
// page's text, another attribute's value or a tag's name is none.
TEST(TextTransformsTest, OnlyALinkValueIsAReference) {
  const QString page = QStringLiteral("<p>img/a.gif <a class=x href=\"img/a.gif#top\">x</a> <img alt='c.png' SRC='b.png'></p>");
  const struct {
    const char* selected;
    // How many earlier finds to skip: "img/a.gif" stands first in the page's text and then in
    // HREF, and the answers differ.
    int occurrence;
    bool link;
  } cases[] = {
      {"img/a.gif", 0, false},  // the page's text
      {"img/a.gif", 1, true},   // inside HREF
      {"img/a.gif#top", 0, true},
      {"c.png", 0, false},      // ALT
      {"b.png", 0, true},       // SRC, in single quotes
      {"class=x", 0, false},
      {"#top\">x", 0, false},  // runs out of the value
  };
  for (const auto& c : cases) {
    qsizetype at = -1;
    // Starting from -1 makes the first search begin at 0, and later ones begin one past the last
    // find.
    for (int i = 0; i <= c.occurrence; ++i) at = page.indexOf(QLatin1String(c.selected), at + 1);
    ASSERT_GE(at, 0) << c.selected;
    // The end passed is just past the selected text. The whole stretch has to lie in the value,
    // which is why the last row fails although it starts inside HREF.
    EXPECT_EQ(IsLinkValueAt(page, at, at + qstrlen(c.selected)), c.link) << c.selected << " " << c.occurrence;
  }
}

TEST(TextTransformsTest, RelativeReferenceResolvesToAFileAddressOrGivesOneError) {
  const QString doc = QStringLiteral("/site/pages/index.htm");
  const struct {
    const char* reference;
    const char* url;
    const char* error;
  } cases[] = {
      {"img/a.gif", "file:///site/pages/img/a.gif", ""},
      {"\"../b.htm\"", "\"file:///site/b.htm\"", ""},
      {"/top.htm", "file:///site/pages/top.htm", ""},
      // The address's own parts stay; the file's name is written encoded.
      {"my%20page.htm#top", "file:///site/pages/my%20page.htm#top", ""},
      {"100%.htm?q=1", "file:///site/pages/100%25.htm?q=1", ""},
      {"a b.htm", "file:///site/pages/a%20b.htm", ""},
      {"file:///site/a.htm", "", "This does not appear to be a relative reference."},
      {"http://example.invalid/", "", "This does not appear to be a relative reference."},
      {"a|b", "", "This does not appear to be a relative reference."},
  };
  for (const auto& c : cases) {
    // With no root given, "/top.htm" is looked up in the document's own folder. Quotes around the
    // reference come back around the address. A "%" that starts no escape becomes "%25", while an
    // existing "%20" is not encoded again.
    const TAbsoluteLink link = AbsoluteLinkFor(U(c.reference), doc, QString());
    // Each row has either an address or an error, and checking both shows that the other one stays
    // empty.
    EXPECT_EQ(link.Url, U(c.url)) << c.reference;
    EXPECT_EQ(link.Error, U(c.error)) << c.reference;
  }
  // The same reference with a root folder given starts from that folder, /site, and no longer from
  // the document's.
  EXPECT_EQ(AbsoluteLinkFor(QStringLiteral("/top.htm"), doc, QStringLiteral("/site")).Url,
            QStringLiteral("file:///site/top.htm"));
}

// ------------------------------------------------------------ in the window

namespace {

class DocumentTransformsTest : public DocumentTest {
 protected:
  TfrmDoc* DocWith(const QString& text) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    // SetText may leave undo steps behind. Without the reset, the count of 1 expected after a
    // command could not be told from the setup.
    doc->DocumentServer()->UndoManager().Reset();
    return doc;
  }
};

}  // namespace

TEST_F(DocumentTransformsTest, EachWholeTextCommandIsOneUndoStepThatRestoresTheText) {
  // One page gives each command something to do: two characters to encode, tags, one line break
  // and three backslashes (two after "a", one after "b").
  const QString page = U("<p>caf\xC3\xA9 & <b>x</b>\r\na\\\\b\\</p>");
  const struct {
    const char* name;
    // Commands that return nothing are wrapped to give 0, so their rows check the text and the
    // undo steps.
    std::function<int(TfrmDoc&)> run;
    const char* want;
    int count;
  } cases[] = {
      {"strip", [](TfrmDoc& d) { d.StripTags(); return 0; }, "caf\xC3\xA9 & x\r\na\\\\b\\", 0},
      {"chars", [](TfrmDoc& d) { return d.ConvertExtendedChars(); }, "<p>caf&eacute; &amp; <b>x</b>\r\na\\\\b\\</p>", 2},
      {"slashes", [](TfrmDoc& d) { return d.ConvertBackslashes(); }, "<p>caf\xC3\xA9 & <b>x</b>\r\na//b/</p>", 3},
      {"breaks", [](TfrmDoc& d) { return d.RemoveLineBreaks(false); }, "<p>caf\xC3\xA9 & <b>x</b> a\\\\b\\</p>", 1},
      {"upper", [](TfrmDoc& d) { d.ChangeTagCase(false, true); return 0; }, "<P>caf\xC3\xA9 & <B>x</B>\r\na\\\\b\\</P>", 0},
      {"replace", [](TfrmDoc& d) { return d.ReplaceAllInDocument(QStringLiteral("x"), QStringLiteral("xx")); },
       "<p>caf\xC3\xA9 & <b>xx</b>\r\na\\\\b\\</p>", 1},
  };
  for (const auto& c : cases) {
    TfrmDoc* doc = DocWith(page);
    EXPECT_EQ(c.run(*doc), c.count) << c.name;
    EXPECT_EQ(doc->Text(), U(c.want)) << c.name;
    // A command that changes many places must still be one step, or a single Undo would leave the
    // page half changed.
    EXPECT_EQ(doc->UndoCount(), 1) << c.name;
    doc->Undo();
    EXPECT_EQ(doc->Text(), page) << c.name;
    EXPECT_EQ(doc->rtfDoc()->text(), page) << c.name;  // the view followed
  }
}

// Memory running out at any one allocation of a whole-text command: told in
// the command's own words over a page left as it was, or the page changed
// whole; never the program's general box over a page left as it was.
TEST_F(DocumentTransformsTest, AWholeTextCommandOutOfMemoryIsToldInItsOwnWordsOverTheUnchangedPage) {
  const QString page = U("<p>caf\xC3\xA9 & <b>x</b>\r\na\\\\b\\</p>");
  const struct {
    const char* name;
    std::function<void(TfrmDoc&)> run;
  } cases[] = {
      {"tag case", [](TfrmDoc& d) { d.ChangeTagCase(false, true); }},
      {"strip", [](TfrmDoc& d) { d.StripTags(); }},
  };
  TfrmDoc* doc = DocWith(page);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs before each attempt, so a refused allocation starts from the same text and an empty
    // undo history.
    const auto setUp = [&] {
      doc->SetText(page);
      doc->DocumentServer()->UndoManager().Reset();
    };
    setUp();
    c.run(*doc);
    const QString changed = doc->Text();
    // If the command changed nothing, "unchanged" and "changed whole" would be the same text and
    // the checks below would pass without meaning.
    ASSERT_NE(changed, page);
    ScopedMessageAnswer ok(mrOk);
    // The message record grows over the attempts. Remembering its size before a run shows whether
    // this run told the user something.
    size_t told = 0;
    bool escaped = false;
    ForEachRefusedAllocation(
        [&] {
          setUp();
          told = ok.Asked().size();
        },
        [&] {
          escaped = false;
          try {
            c.run(*doc);
          } catch (const std::bad_alloc&) {
            escaped = true;  // would reach the program's general box
          }
        },
        [&](long n) {
          SCOPED_TRACE(n);
          const QString text = doc->Text();
          // Either the old or the new text is accepted, nothing between them.
          ASSERT_TRUE(text == page || text == changed) << "a part of the change was made";
          if (ok.Asked().size() > told) {
            EXPECT_EQ(ok.Asked().back().text, QStringLiteral("There is not enough memory to change the text."));
            EXPECT_EQ(text, page);
          }
          if (escaped) {
            // An exception that gets out is allowed just when the change was already complete, for
            // then no message about an unchanged page is owed.
            EXPECT_TRUE(text == changed) << "memory that ran out before the change was not told in the command's words";
          }
          EXPECT_TRUE(doc->rtfDoc()->text() == text) << "the view differs from the document";
        });
  }
}

TEST_F(DocumentTransformsTest, EmptyFindTextAndSelectionCommandsChangeOnlyWhatTheyShould) {
  TfrmDoc* doc = DocWith(QStringLiteral("one\r\ntwo three"));
  EXPECT_EQ(doc->ReplaceAllInDocument(QString(), QStringLiteral("x")), 0);
  // An empty search text finds nothing and must not leave an empty undo step.
  EXPECT_EQ(doc->UndoCount(), 0);
  // "one", the line break and "two" make 3 + 2 + 3 = 8 characters, so " three" lies outside both
  // commands.
  doc->SelectRange(0, 8);
  doc->ChangeSelectionCase(true);
  EXPECT_EQ(doc->Text(), QStringLiteral("ONE\r\nTWO three"));
  doc->SelectRange(0, 8);
  doc->RemoveLineBreaks(true);
  EXPECT_EQ(doc->Text(), QStringLiteral("ONE TWO three"));
}

TEST_F(DocumentTransformsTest, LinksOfAnUntitledDocumentAskToSaveFirst) {
  TfrmDoc* doc = DocWith(QStringLiteral("<A HREF=\"file:///tmp/a.htm\">a</A>"));
  ScopedMessageSequence answers({mrNo});
  EXPECT_EQ(doc->MakeLinksRelative(), 0);
  // Offset 9 is the first character after the opening quote, so the selection "file:" lies within
  // the HREF value.
  doc->SelectRange(9, 5);
  doc->MakeLinkAbsolute();
  // Both commands asked, one question each, and neither changed the text after the refusal.
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(answers.asked[0], QStringLiteral("This document must be saved before relative links can be created. Do you "
                                             "want to save the document now?"));
  EXPECT_EQ(doc->Text(), QStringLiteral("<A HREF=\"file:///tmp/a.htm\">a</A>"));
}

TEST_F(DocumentTransformsTest, LinksOfASavedDocumentConvertBothWays) {
  QDir().mkpath(TempPath(QStringLiteral("site/img")));
  const QString page = TempPath(QStringLiteral("site/index.htm"));
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<IMG SRC=\"file://" + TempPath(QStringLiteral("site/img/a.gif")).toUtf8() + "\">");
  file.close();
  TfrmDoc* doc = FindOrOpenDocument(page);
  ASSERT_TRUE(doc);
  ScopedMessageSequence answers({mrOk});
  EXPECT_EQ(doc->MakeLinksRelative(), 1);
  EXPECT_EQ(doc->Text(), QStringLiteral("<IMG SRC=\"img/a.gif\">"));
  // "img/a.gif" starts at offset 10, after the quote, and is 9 characters long.
  doc->SelectRange(10, 9);
  doc->MakeLinkAbsolute();
  // The file's address is written encoded (the folder's name holds blanks).
  EXPECT_EQ(doc->SelText(), QString::fromUtf8(QUrl::fromLocalFile(TempPath(QStringLiteral("site/img/a.gif"))).toEncoded()));
  doc->SetText(QStringLiteral("http://x.invalid/"));
  doc->SelectAllText();
  doc->MakeLinkAbsolute();
  // One message in the whole test: the two conversions of the saved page asked nothing, and the
  // web address was refused.
  EXPECT_EQ(answers.asked, std::vector<QString>{QStringLiteral("This does not appear to be a relative reference.")});
}
