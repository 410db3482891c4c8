// The document window's dialog commands over a fake set of dialogs: what
// each hands in, when it takes the result, and where the result lands.

#include "document/DocumentTestSupport.h"
#include "common/ServiceFakes.h"
#include "document/uTagDialogs.h"
#include "document/uTagMarkup.h"
#include "components/uHTMLElements.h"

#include <QApplication>
#include <QWidget>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Records which dialog was asked with which fields, and answers as told.
class FakeTagDialogs final : public TUnbuiltTagDialogs {
 public:
  // Installing hands back the set of dialogs that was in use before. The destructor installs that
  // one again, so the next test does not call into a fake that is gone.
  FakeTagDialogs() { previous_ = InstallTagDialogs(this); }
  ~FakeTagDialogs() override { InstallTagDialogs(previous_); }

// The list macro expands this for the tag-field dialogs it names, and #name turns the member's
// name into the text that lands in asked. That is why the tests compare against strings such as
// "InsRule" and "DocList".
#define FAKE_MEMBER(name, caption) \
  int name(TTagDialogFields& f) override { return Answer(#name, f); }
  TABRIX_TAG_FIELD_DIALOGS(FAKE_MEMBER)
#undef FAKE_MEMBER

  int Link(TLinkDialogFields& f) override {
    asked << QStringLiteral("Link");
    // The copy is taken before TagText is overwritten, so link keeps what the command handed in
    // and not the answer.
    link = f;
    f.TagText = tagText;
    return result;
  }
  int FontDlg(TFontDialogFields& f) override {
    asked << QStringLiteral("FontDlg");
    font = f;
    // Without newFont the fields go back as they came, as when the user changes nothing in the
    // dialog.
    if (newFont) f.HTMLFont = *newFont;
    return result;
  }
  int TableWizard() override {
    asked << QStringLiteral("TableWizard");
    return result;
  }

  // Shared body of the generated dialogs. It copies the fields first and writes the answer second;
  // the other way round, in.TagText would show the fake's own answer and the checks on the input
  // would prove nothing.
  int Answer(const char* name, TTagDialogFields& f) {
    asked << QLatin1String(name);
    in = f;
    f.TagText = tagText;
    return result;
  }

  // The names in the order of the calls. They add up over a whole test, so a test that loops over
  // cases clears the list before each command.
  QStringList asked;
  // Holds the fields of the latest generated dialog and stays as it is when no dialog opens. A
  // case that expects no dialog must reset it first, or it reads the case before.
  TTagDialogFields in;
  TLinkDialogFields link;
  TFontDialogFields font;
  std::optional<THTMLFont> newFont;
  // tagText is handed back whatever result says, even with mrCancel. This tells the commands that
  // look at the answer from those that look just at the text.
  int result = mrOk;
  QString tagText;

 private:
  ITagDialogs* previous_;
};

class TagDialogCommandsTest : public DocumentTest {
 protected:
  // Opens a new window on the text. Offsets count from 0, and the selection is made after SetText
  // because it refers to the new text. With the defaults the caret stands at the start and nothing
  // is selected.
  TfrmDoc* DocWith(const QString& text, int selStart = 0, int selLength = 0) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    doc->SelectRange(selStart, selLength);
    return doc;
  }
  FakeTagDialogs dialogs_;
};

// ---------------------------------------------------------------------------
// The hand-back: what goes in, and when the result is inserted.

struct HandBackCase {
  // One command with one answer of the dialog. Input and text are checked apart, since a command
  // may hand in the right selection and still insert at the wrong moment.
  const char* name;
  void (TfrmDoc::*command)();
  const char* dialog;
  int selLength;       // of "abc" at the start of "abc def"
  int result;          // the dialog's answer
  const char* tagText; // the dialog's result
  const char* input;   // what the dialog received in its input field
  const char* text;    // the document afterwards
};

// The commands do not agree on the field that carries the selection: the anchor, embed and Form
// dialogs get it in TagText, the others in SourceTag. "PublishField" does not start with "Form",
// so it is read from SourceTag.
QString InputOf(const FakeTagDialogs& d, const char* dialog) {
  const QString name = QLatin1String(dialog);
  if (name == QLatin1String("InternalLink") || name == QLatin1String("Embed") || name.startsWith(QLatin1String("Form")))
    return d.in.TagText;
  return d.in.SourceTag;
}

TEST_F(TagDialogCommandsTest, HandBackFollowsEachCommandsCondition) {
  // Two rules meet here. Image and text field insert a non-empty result even after Cancel, while
  // the other cancelled rows leave "abc def" alone. Image also keeps a selection that holds no
  // image, so "abc" becomes "abc<IMG>", whereas the text field replaces "abc" with "<INPUT>".
  const HandBackCase cases[] = {
      {"image inserts a non-empty result even after Cancel, after a selection without one", &TfrmDoc::InsertImage,
       "Image", 3, mrCancel, "<IMG>", "", "abc<IMG> def"},
      {"image with an empty result inserts nothing", &TfrmDoc::InsertImage, "Image", 3, mrOk, "", "", "abc def"},
      {"rule needs OK", &TfrmDoc::InsertRule, "InsRule", 0, mrCancel, "<HR>", "", "abc def"},
      {"rule after OK", &TfrmDoc::InsertRule, "InsRule", 0, mrOk, "<HR>", "", "<HR>abc def"},
      {"anchor gets the selection", &TfrmDoc::InsertTargetId, "InternalLink", 3, mrOk, "<A NAME=\"x\">abc</A>", "abc",
       "<A NAME=\"x\">abc</A> def"},
      {"anchor cancelled", &TfrmDoc::InsertTargetId, "InternalLink", 3, mrCancel, "", "abc", "abc def"},
      {"embed with an empty selection", &TfrmDoc::InsertEmbeddedObject, "Embed", 0, mrOk, "<EMBED SRC=\"\">", "",
       "<EMBED SRC=\"\">abc def"},
      {"list from the selection", &TfrmDoc::InsertList, "DocList", 3, mrOk, "<UL>\r\n<LI>abc\r\n</UL>", "abc",
       "<UL>\r\n<LI>abc\r\n</UL> def"},
      {"text field inserts without OK", &TfrmDoc::InsertFormTextField, "FormTextField", 3, mrCancel, "<INPUT>", "abc",
       "<INPUT> def"},
      {"select list needs OK", &TfrmDoc::InsertFormList, "FormList", 3, mrCancel, "<SELECT>", "abc", "abc def"},
      {"form wizard after OK", &TfrmDoc::ShowFormWizard, "FormWiz", 0, mrOk, "<FORM></FORM>", "", "<FORM></FORM>abc def"},
      {"publish field after OK, even empty", &TfrmDoc::InsertPublishField, "PublishField", 0, mrOk, "{{F}}", "",
       "{{F}}abc def"},
      {"definition list replaces the selection on OK", &TfrmDoc::InsertDefinitionList, "DefList", 3, mrOk,
       "<DL></DL>", "abc", "<DL></DL> def"},
      {"definition list cancelled", &TfrmDoc::InsertDefinitionList, "DefList", 3, mrCancel, "<DL></DL>", "abc",
       "abc def"},
  };
  for (const HandBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each row keeps the edits of one command out of the next. The fake is shared
    // by the rows, so its record and answers are set again below.
    TfrmDoc* doc = DocWith(QStringLiteral("abc def"), 0, c.selLength);
    dialogs_.asked.clear();
    dialogs_.result = c.result;
    dialogs_.tagText = QString::fromUtf8(c.tagText);
    (doc->*c.command)();
    // Comparing the whole list also fails when a command opens a second dialog.
    EXPECT_EQ(dialogs_.asked, QStringList{QLatin1String(c.dialog)});
    EXPECT_EQ(InputOf(dialogs_, c.dialog), QString::fromUtf8(c.input));
    EXPECT_EQ(doc->Text(), QString::fromUtf8(c.text));
  }
}

TEST_F(TagDialogCommandsTest, OneTagDialogsKeepTheTextAroundTheirTag) {
  // The whole text is selected, but the dialog gets just the one tag it edits, and just that tag
  // is replaced. In "a <hr size=2> b" the dialog sees "<hr size=2>", and "a " and " b" survive.
  struct Case {
    const char* name;
    void (TfrmDoc::*command)();
    const char* selection;
    const char* handedIn;
    const char* tagText;
    const char* text;
  } cases[] = {
      {"rule within text", &TfrmDoc::InsertRule, "a <hr size=2> b", "<hr size=2>", "<hr size=\"3\">", "a <hr size=\"3\"> b"},
      {"text without a rule stays before the new one", &TfrmDoc::InsertRule, "plain", "", "<HR>", "plain<HR>"},
      {"embed within text", &TfrmDoc::InsertEmbeddedObject, "x<EMBED SRC=a>y", "<EMBED SRC=a>", "<EMBED SRC=\"b\">",
       "x<EMBED SRC=\"b\">y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString selection = QString::fromUtf8(c.selection);
    TfrmDoc* doc = DocWith(selection, 0, static_cast<int>(selection.size()));
    dialogs_.result = mrOk;
    dialogs_.tagText = QString::fromUtf8(c.tagText);
    (doc->*c.command)();
    // The rule dialog takes its tag in SourceTag and the embed dialog in TagText, so the field to
    // compare depends on the command.
    const QString handed = c.command == &TfrmDoc::InsertRule ? dialogs_.in.SourceTag : dialogs_.in.TagText;
    EXPECT_EQ(handed, QString::fromUtf8(c.handedIn));
    EXPECT_EQ(doc->Text(), QString::fromUtf8(c.text));
  }
}

TEST_F(TagDialogCommandsTest, LinkCommandHandsOverTheFirstLinkAndKeepsTheTextAroundIt) {
  // Which part of the selection counts as the link. An anchor with just a NAME is passed over for
  // the first one with HREF. A link without its end is handed over as the bare tag with no link
  // text, and "tail" stays behind it. With no link at all, the selected words become the link text
  // and the result replaces them.
  struct Case {
    const char* selection;
    const char* sourceTag;
    const char* linkText;
    const char* result;
    const char* text;
  } cases[] = {
      {"see <a href=\"x.htm\">y</a> now", "<a href=\"x.htm\">y</a>", "y", "<a href=\"z.htm\">y</A>",
       "see <a href=\"z.htm\">y</A> now"},
      {"<a href=\"x.htm\">tail", "<a href=\"x.htm\">", "", "<a href=\"z.htm\">", "<a href=\"z.htm\">tail"},
      {"<a name=\"top\">Top</a> <A HREF=b>B</A>", "<A HREF=b>B</A>", "B", "<A HREF=\"c\">B</A>",
       "<a name=\"top\">Top</a> <A HREF=\"c\">B</A>"},
      {"Home", "", "Home", "<A HREF=\"index.htm\">Home</A>", "<A HREF=\"index.htm\">Home</A>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    const QString selection = QString::fromUtf8(c.selection);
    TfrmDoc* doc = DocWith(selection, 0, static_cast<int>(selection.size()));
    dialogs_.result = mrOk;
    dialogs_.tagText = QString::fromUtf8(c.result);
    doc->InsertLink(3);
    EXPECT_EQ(dialogs_.link.SourceTag, QString::fromUtf8(c.sourceTag));
    EXPECT_EQ(dialogs_.link.LinkText, QString::fromUtf8(c.linkText));
    // The argument of InsertLink reaches the dialog unchanged as its LinkKind.
    EXPECT_EQ(dialogs_.link.LinkKind, 3);
    EXPECT_EQ(doc->Text(), QString::fromUtf8(c.text));
  }
}

TEST_F(TagDialogCommandsTest, InsertObjectDispatchesByKind) {
  TfrmDoc* doc = DocWith(QStringLiteral("x"));
  // The image command inserts even after Cancel, but tagText is still empty here, so there is
  // nothing for it to insert.
  dialogs_.result = mrCancel;
  for (int kind : {0, 1, 4, 5, 6, 7, 8}) doc->InsertObject(kind);
  // Seven kinds leave five names, so not every kind leads to one of these dialogs. The order shows
  // that they were reached in the order asked for.
  EXPECT_EQ(dialogs_.asked, (QStringList{"Image", "Link", "Link", "InsRule", "TableWizard"}));
}

// ---------------------------------------------------------------------------
// The element under the caret

struct CaretCase {
  const char* name;
  const char* text;
  // The first place where this text occurs is used. In the nested list that is the outer "<ul>",
  // whose end is the second "</ul>" and not the first.
  const char* at;         // the caret goes before this text
  const char* dialog;     // the dialog opened, empty for none
  const char* selection;  // the selection it was given
};

TEST_F(TagDialogCommandsTest, EditTagAtCaretOpensTheElementsDialog) {
  const CaretCase cases[] = {
      {"image", "a <IMG SRC=\"p.gif\"> b", "<IMG", "Image", "<IMG SRC=\"p.gif\">"},
      // A "<" inside an unquoted value ends no tag: the dialog gets it whole.
      {"image whose title holds <", "a <img src=\"a.png\" title=x<y> b", "<img", "Image", "<img src=\"a.png\" title=x<y>"},
      // A link goes with its text, so the dialog shows it; one left open
      // goes alone.
      {"mail link", "<a href=\"mailto:x@y\">x</a>", "<a", "Link", "<a href=\"mailto:x@y\">x</a>"},
      {"link left open", "<A class=k HREF=p.htm>x <a href=q.htm>y</a>", "<A", "Link", "<A class=k HREF=p.htm>"},
      {"rule", "<p><hr width=50%></p>", "<hr", "InsRule", "<hr width=50%>"},
      {"nested list selects through its own end", "<ul><li>a<ul><li>b</ul><li>c</ul>tail", "<ul>", "DocList",
       "<ul><li>a<ul><li>b</ul><li>c</ul>"},
      {"definition list opens its own dialog", "<dl><dt>t<dd>d</dl>", "<dl", "DefList", "<dl><dt>t<dd>d</dl>"},
      {"paragraph opens nothing", "<p>x</p>", "<p>", "", ""},
  };
  for (const CaretCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = QString::fromUtf8(c.text);
    TfrmDoc* doc = DocWith(text);
    dialogs_.asked.clear();
    // The paragraph row opens nothing and expects an empty SourceTag. Without the reset it would
    // find the definition list of the row before.
    dialogs_.in = {};
    dialogs_.result = mrCancel;
    // The caret element is looked up by a position counted from 1, while indexOf counts from 0.
    // For "a <IMG" indexOf gives 2 and the position is 3.
    const int at = static_cast<int>(text.indexOf(QString::fromUtf8(c.at))) + 1;
    doc->RecordCaretElement(at);
    // The pop-up menu reads the same element at the same place.
    if (*c.dialog) {
      // Menu and edit command must agree on where the element ends, or the menu would offer to
      // edit one stretch of text and the command would select another.
      EXPECT_EQ(doc->PlanContextMenuAt(at).CaretElementEnd, doc->CaretElementEnd);
    }
    doc->EditTagAtCaret();
    EXPECT_EQ(dialogs_.asked.join(','), QString::fromUtf8(c.dialog));
    if (QLatin1String(c.dialog) == QLatin1String("Link")) EXPECT_EQ(dialogs_.link.SourceTag, QString::fromUtf8(c.selection));
    else EXPECT_EQ(dialogs_.in.SourceTag, QString::fromUtf8(c.selection));
    EXPECT_EQ(doc->Text(), text);
  }
}

TEST_F(TagDialogCommandsTest, EditingATableAtTheCaretPutsTheNewTableBeforeIt) {
  const QString text = QStringLiteral("x<TABLE><TR><TD>keep</TD></TR></TABLE>");
  TfrmDoc* doc = DocWith(text);
  // The element is set by hand in place of RecordCaretElement. "<TABLE>" has 7 characters and
  // starts at offset 1, so its end is 1 + 7 = 8, just past the ">".
  doc->CaretElementType = etTag;
  doc->CaretElementName = QStringLiteral("Table");
  doc->CaretElementStart = 1;
  doc->CaretElementEnd = 8;
  doc->EditTagAtCaret();
  EXPECT_EQ(dialogs_.asked, QStringList{"TableWizard"});
  // The selection has shrunk to the start of the table. Were the table still selected, a new one
  // would replace it and lose the cell with "keep".
  EXPECT_EQ(doc->GetSelLength(), 0);
  EXPECT_EQ(doc->GetSelStart(), 1);
  EXPECT_EQ(doc->Text(), text);
}

// ---------------------------------------------------------------------------
// FONT markup

TEST(FontMarkup, ParseAndBuildRoundTrip) {
  struct Case {
    const char* markup;
    const char* inner;
    // The fields are face, size, colour, styles and the colour as written. The colour number has
    // red in its lowest byte, so "#FF8000" reads as 0x0080FF and "Navy" as 0x800000. Black is 0,
    // hence -1 and not 0 stands for a tag without a readable colour.
    THTMLFont font;
    const char* built;  // with STRONG and EM off
  } cases[] = {
      {"<FONT COLOR=\"#000000\">x</FONT>", "x", {"", "", 0, 0, "#000000"}, "<FONT COLOR=\"#000000\">x</FONT>"},
      {"<font face=\"Arial\" size=\"+1\" color=\"#FF8000\"><b>word</b></font>", "word",
       {"Arial", "+1", 0x0080FF, THTMLFont::Bold, "#FF8000"}, "<FONT FACE=\"Arial\" SIZE=\"+1\" COLOR=\"#FF8000\"><B>word</B></FONT>"},
      // A colour name is read as its colour and written back as it was.
      {"<FONT COLOR=\"red\">warm</FONT>", "warm", {"", "", 0x0000FF, 0, "red"}, "<FONT COLOR=\"red\">warm</FONT>"},
      {"<FONT COLOR=\"Navy\">x</FONT>", "x", {"", "", 0x800000, 0, "Navy"}, "<FONT COLOR=\"Navy\">x</FONT>"},
      // A value the dialog cannot show is kept, since it cannot be changed.
      {"<FONT COLOR=\"rgb(1,2,3)\">x</FONT>", "x", {"", "", -1, 0, "rgb(1,2,3)"}, "<FONT COLOR=\"rgb(1,2,3)\">x</FONT>"},
      {"<FONT><b>one</b> two</FONT>", "<b>one</b> two", {"", "", -1, 0}, "<FONT><b>one</b> two</FONT>"},
      {"<FONT><strong><i>x</i></strong></FONT>", "x", {"", "", -1, THTMLFont::Bold | THTMLFont::Italic},
       "<FONT><B><I>x</I></B></FONT>"},
      {"<FONT><b>a</b><b>b</b></FONT>", "<b>a</b><b>b</b>", {"", "", -1, 0}, "<FONT><b>a</b><b>b</b></FONT>"},
      {"<FONT lowcolor=\"#FFFFFF\">x</FONT>", "x", {"", "", -1, 0}, "<FONT>x</FONT>"},
      {"<FONT><FONT SIZE=2>in</FONT></FONT>", "<FONT SIZE=2>in</FONT>", {"", "", -1, 0}, "<FONT><FONT SIZE=2>in</FONT></FONT>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    QString inner;
    // Bold and italic are lifted out of the inner text when one pair encloses it whole.
    // "<b>one</b> two" and "<b>a</b><b>b</b>" do not qualify and keep their tags, because a style
    // for the whole text would make more of it bold.
    const THTMLFont font = ParseFontTags(QString::fromUtf8(c.markup), &inner);
    EXPECT_EQ(font, c.font);
    EXPECT_EQ(inner, QString::fromUtf8(c.inner));
    QString start, end;
    // With both flags off, bold and italic are written as B and I, so a STRONG that was read comes
    // back as B.
    BuildFontTags(font, false, false, start, end);
    EXPECT_EQ(start + inner + end, QString::fromUtf8(c.built));
  }
}

TEST(FontMarkup, AChangedOrClearedColourReplacesTheTagsOwn) {
  THTMLFont font = ParseFontTags(QStringLiteral("<FONT COLOR=\"red\">x</FONT>"));
  QString start, end;
  // colourText still says "red" at this point. The number no longer matches that word, so the
  // number wins and is written in hex.
  font.colour = 0x00FF00;
  BuildFontTags(font, false, false, start, end);
  EXPECT_EQ(start, QStringLiteral("<FONT COLOR=\"#00FF00\">"));
  // An unreadable colour is also -1 with its text kept, as in the rgb(1,2,3) row above. A cleared
  // colour therefore needs the text emptied as well.
  font.colour = -1;
  font.colourText.clear();
  BuildFontTags(font, false, false, start, end);
  EXPECT_EQ(start, QStringLiteral("<FONT>"));
}

TEST(FontMarkup, StylesNestInOrderAndCloseInReverse) {
  THTMLFont font;
  // 63 is 1 + 2 + 4 + 8 + 16 + 32, the six style bits together, matching the six style tags below.
  font.styles = 63;
  QString start, end;
  BuildFontTags(font, true, true, start, end);
  EXPECT_EQ(start, QStringLiteral("<FONT><STRONG><EM><U><SUP><SUB><BLINK>"));
  EXPECT_EQ(end, QStringLiteral("</BLINK></SUB></SUP></U></EM></STRONG></FONT>"));
}

TEST_F(TagDialogCommandsTest, EditFontKeepsBoldOnceAndBlackAsAColour) {
  const QString text = QStringLiteral("<FONT SIZE=\"2\"><B>word</B></FONT> after");
  TfrmDoc* doc = DocWith(text, 0, static_cast<int>(text.indexOf(QStringLiteral(" after"))));
  THTMLFont chosen;
  chosen.size = QStringLiteral("2");
  // Black is the number 0 and must come out as COLOR="#000000", not be taken for no colour.
  chosen.colour = 0;
  chosen.styles = THTMLFont::Bold;
  dialogs_.newFont = chosen;
  doc->EditFont(false);
  EXPECT_EQ(dialogs_.font.InnerText, QStringLiteral("word"));
  EXPECT_EQ(dialogs_.font.HTMLFont.styles, THTMLFont::Bold);
  // Parsing takes the B pair out of the inner text and building writes it again from the style
  // bit. Left in the text, it would stand there twice.
  EXPECT_EQ(doc->Text(), QStringLiteral("<FONT SIZE=\"2\" COLOR=\"#000000\"><B>word</B></FONT> after"));
}

TEST_F(TagDialogCommandsTest, EditFontAtCaretSelectsThroughTheMatchingEnd) {
  const QString text = QStringLiteral("<font size=1>a<font size=2>b</font>c</font>d");
  TfrmDoc* doc = DocWith(text);
  // EditFont(true) works on this recorded element. It must count the inner FONT on the way, since
  // the first "</font>" belongs to size 2.
  doc->RecordCaretElement(1);
  dialogs_.result = mrCancel;
  doc->EditFont(true);
  EXPECT_EQ(dialogs_.font.InnerText, QStringLiteral("a<font size=2>b</font>c"));
  EXPECT_EQ(doc->SelText(), QStringLiteral("<font size=1>a<font size=2>b</font>c</font>"));
  // The recorded element is used up: its type is back at -1 even though the dialog was cancelled.
  EXPECT_EQ(doc->CaretElementType, -1);
}

// ---------------------------------------------------------------------------
// Comments

TEST(CommentToggle, TakesOffOnlyTheMarkers) {
  // Markers come off only as a pair in the right order; what lies before, between and after them
  // stays, blanks included. A lone "<!--" or a "-->" ahead of its "<!--" is no pair, so the text
  // is wrapped whole: "<!--" becomes "<!--" + "<!--" + "-->".
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "<!--abc-->"},
      {"<!--abc-->", "abc"},
      {"<!-- abc -->", " abc "},
      {"a <!--b--> c", "a b c"},
      {"<!--x-->", "x"},
      {"<!--", "<!--<!---->"},
      {"-->x<!--", "<!---->x<!---->"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ToggleComment(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(TagDialogCommandsTest, CommentUnderTheCaretIsReplacedAsItsOwnCharacters) {
  // Offset 4 lies inside the opening marker itself, between its two dashes. That is enough for the
  // caret to count as in the comment.
  TfrmDoc* doc = DocWith(QStringLiteral("a<!--note-->b"), 4, 0);
  doc->InsertComment();
  EXPECT_TRUE(dialogs_.asked.isEmpty());
  EXPECT_EQ(doc->Text(), QStringLiteral("anoteb"));
}

TEST_F(TagDialogCommandsTest, CommentToggleOnASelectionAndTheDialogForNothing) {
  TfrmDoc* doc = DocWith(QStringLiteral("one two"), 0, 3);
  doc->InsertComment();
  EXPECT_EQ(doc->Text(), QStringLiteral("<!--one--> two"));
  EXPECT_TRUE(dialogs_.asked.isEmpty());

  // At the end of the text the caret is in no comment and nothing is selected, which leaves the
  // dialog as the way to make one.
  doc->SetCaretPos(static_cast<int>(doc->Text().size()));
  dialogs_.tagText = QStringLiteral("<!--new-->");
  doc->InsertComment();
  EXPECT_EQ(dialogs_.asked, QStringList{"Comment"});
  EXPECT_EQ(doc->Text(), QStringLiteral("<!--one--> two<!--new-->"));

  // tagText still holds "<!--new-->", so it is the answer alone that keeps a second copy out.
  dialogs_.result = mrCancel;
  doc->InsertComment();
  EXPECT_EQ(doc->Text(), QStringLiteral("<!--one--> two<!--new-->"));
}

// ---------------------------------------------------------------------------
// The stand-in

TEST_F(TagDialogCommandsTest, StandInSaysTheDialogIsNotAvailableAndChangesNothing) {
  ITagDialogs* fake = InstallTagDialogs(nullptr);
  TfrmDoc* doc = DocWith(QStringLiteral("abc"), 0, 3);
  FakeMainWindow status;
  doc->InsertLink(1);
  doc->InsertFormCheckBox();
  InstallTagDialogs(fake);
  EXPECT_EQ(status.statusTexts, (QStringList{"  Insert Hyperlink is not available yet.",
                                             "  Insert CheckBox Form Element is not available yet."}));
  EXPECT_EQ(doc->Text(), QStringLiteral("abc"));
}

}  // namespace
