/*
 * Checks the editing calls of a document window on text set directly, without opening a file. Tag
 * insertion runs from a table, one test for each row: set the text, select, insert, then compare
 * text and selection. The other tests cover the head and body tag, ranges by offset, selected text
 * and the preview path.
 */
#include "document/DocumentTestSupport.h"
#include "common/uPathUtils.h"
#include "components/uHTMLTextDocument.h"
#include "platform/AppPaths.h"

using namespace tabrix;
using namespace tabrix::test;

namespace {

class DocumentWindowTest : public DocumentTest {
 protected:
  // Setup runs inside the expectation, so taking the check away would leave the window not set up
  // when its text is set.
  TfrmDoc* DocWith(const QString& text) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    return doc;
  }
};

// InsertTag replaces the selection, so startText has to carry the selected text behind the opening
// tag. With abc selected it is the tag followed by abc; leaving abc out would drop it from the
// page.
struct InsertCase {
  const char* name;
  const char* text;
  int anchor, caret;  // the selection before
  const char* startText;
  const char* endText;
  // When false, wrapping text in a pair it already has takes that pair off, whatever the letter
  // case. When true, both texts go in as given.
  bool noCheck;
  const char* expected;
  // After wrapping a selection the whole result is selected. From an empty one the caret lands
  // before endText: at 1, a start tag of 3 characters gives 4.
  int selStart, selEnd;  // the selection after
};

const InsertCase kInsertCases[] = {
    {"WrapKeepsEverySelectedCharacter", "abc", 0, 3, "<B>abc", "</B>", false, "<B>abc</B>", 0, 10},
    {"WrapWithReversedSelection", "xabcx", 4, 1, "<I>abc", "</I>", false, "x<I>abc</I>x", 1, 11},
    {"EmptySelectionPutsCaretBetweenTags", "ab", 1, 1, "<B>", "</B>", false, "a<B></B>b", 4, 4},
    {"LoneTagPutsCaretAfterIt", "ab", 2, 2, "<BR>", "", false, "ab<BR>", 6, 6},
    {"RepeatedPairIsTakenOff", "<B>x</B>", 0, 8, "<b><B>x</B>", "</b>", false, "x", 0, 1},
    {"StrayClosingTagIsWrappedAsItStands", "x</B>y", 0, 6, "<B>x</B>y", "</B>", false, "<B>x</B>y</B>", 0, 13},
    {"TwoElementsAreWrappedAsTheyStand", "<B>a</B> <B>b</B>", 0, 17, "<B><B>a</B> <B>b</B>", "</B>", false,
     "<B><B>a</B> <B>b</B></B>", 0, 24},
    {"NoCheckInsertsTextsAsTheyAre", "<B>x</B>", 0, 8, "<B><B>x</B>", "</B>", true, "<B><B>x</B></B>", 0, 15},
    {"NestedTableResultComesBackWhole", "", 0, 0,
     "<TABLE><TR><TD><TABLE><TR><TD>a</TD></TR></TABLE></TD></TR></TABLE>", "", false,
     "<TABLE><TR><TD><TABLE><TR><TD>a</TD></TR></TABLE></TD></TR></TABLE>", 67, 67},
    {"NestedListResultComesBackWhole", "q", 0, 1, "<UL><LI>a<UL><LI>b</UL></UL>", "", false,
     "<UL><LI>a<UL><LI>b</UL></UL>", 0, 28},
    {"SiblingParagraphsComeBackWhole", "", 0, 0, "<P>a</P><P>b</P>", "", false, "<P>a</P><P>b</P>", 16, 16},
};

class InsertTagTest : public DocumentWindowTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTagTest, ReplacesSelectionAndPlacesCaret) {
  const InsertCase& c = GetParam();
  TfrmDoc* doc = DocWith(QString::fromLatin1(c.text));
  doc->rtfDoc()->SetSelection(c.anchor, c.caret);
  doc->InsertTag(QString::fromLatin1(c.startText), QString::fromLatin1(c.endText), c.noCheck);
  EXPECT_EQ(doc->Text(), QString::fromLatin1(c.expected));
  EXPECT_EQ(doc->GetSelStart(), c.selStart);
  EXPECT_EQ(doc->GetSelStart() + doc->GetSelLength(), c.selEnd);
}

// Row names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, InsertTagTest, ::testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentWindowTest, HeadAndBodyTagAccess) {
  const QString page = "<HTML>\r\n<HEAD>\r\n<TITLE>t</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\nx\r\n</BODY>";
  TfrmDoc* doc = DocWith(page);
  // Head leaves out its own tags, but SetHead replaces them too, so its argument has to bring
  // them.
  EXPECT_EQ(doc->Head(), "\r\n<TITLE>t</TITLE>\r\n");
  EXPECT_EQ(doc->GetBodyTag(), "<BODY BGCOLOR=\"#FFFFFF\"");

  doc->SetHead(QString());
  EXPECT_EQ(doc->Text(), page);
  doc->SetHead("<HEAD><TITLE>u</TITLE></HEAD>");
  doc->SetBodyTag("<BODY>");
  EXPECT_EQ(doc->Text(), "<HTML>\r\n<HEAD><TITLE>u</TITLE></HEAD>\r\n<BODY>\r\nx\r\n</BODY>");

  TfrmDoc* bare = DocWith("<P>no markers</P>");
  EXPECT_EQ(bare->Head(), "");
  EXPECT_EQ(bare->GetBodyTag(), "");
  // Without the markers there is nothing to replace, and neither setter adds them.
  bare->SetBodyTag("<BODY>");
  bare->SetHead("<HEAD></HEAD>");
  EXPECT_EQ(bare->Text(), "<P>no markers</P>");
}

TEST_F(DocumentWindowTest, TextBetweenReadsUpToTheEdges) {
  TfrmDoc* doc = DocWith("0123456789");
  EXPECT_EQ(doc->GetTextBetween(0, 4), "0123");
  // The ends may come in either order and the higher one is excluded, so 10 and 6 give characters
  // 6 to 9. An end outside 0 to 10 gives an empty result, not a clipped one.
  EXPECT_EQ(doc->GetTextBetween(10, 6), "6789");
  EXPECT_EQ(doc->GetTextBetween(1, 5), "1234");
  EXPECT_EQ(doc->GetTextBetween(-1, 5), "");
  EXPECT_EQ(doc->GetTextBetween(3, 11), "");
}

TEST_F(DocumentWindowTest, SelectionEndIsLimitedAndSelTextSelectsWhatItWrote) {
  TfrmDoc* doc = DocWith("hello world");
  doc->rtfDoc()->SetSelection(11, 6);
  EXPECT_EQ(doc->SelText(), "world");
  doc->SetSelText("there");
  EXPECT_EQ(doc->Text(), "hello there");
  EXPECT_EQ(doc->SelText(), "there");
  doc->SelectAllText();
  EXPECT_EQ(doc->SelText(), doc->Text());
}

TEST_F(DocumentWindowTest, PreviewFileSitsBesideTheDocument) {
  TfrmDoc* untitled = DocWith("x");
  EXPECT_EQ(untitled->PreviewFileName(), GetTempPreviewFileName());
  EXPECT_TRUE(untitled->PreviewFileName().startsWith(PrivateTempDir()));
  // The preview path follows the current file name, so naming the window moves it out of the
  // temporary folder.
  untitled->SetFileName("/web/site/page.html");
  EXPECT_EQ(untitled->PreviewFileName(), "/web/site/~txprev.htm");
}

}  // namespace
