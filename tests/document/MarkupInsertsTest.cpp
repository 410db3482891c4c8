/*
 * Checks the markup an HTML editor inserts, first as plain text rules and then through the
 * commands of a document window. The rule tests call free functions with strings or files in a
 * temporary folder and compare the exact result, since a quote or line end in the wrong place
 * would change the page. The macro tests go from the lines of a macro file to menu items and to
 * the text put before and after a selection. The command tests open a window with a known text and
 * selection, run a command, and look at the text, and where it matters at the selection and the
 * undo list. Settings and registry values are shared by the whole program, so tests that depend on
 * them set them before the command runs.
 */
#include "document/DocumentTestSupport.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "document/uMarkupInserts.h"
#include "platform/RegStore.h"
#include "platform/TextFile.h"

#include <QUrl>
#include <QDir>
#include <QImage>
#include <QSysInfo>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// The assertion ends just this helper when the file can't be opened, and the calling test goes on
// with the failure recorded. The file is opened without text mode, so a "\r\n" in the bytes
// reaches the disk as given. It is closed on return, so callers can read it back at once.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// ---------------------------------------------------------------- markup rules

TEST(MarkupRulesTest, HeadingRemovalTakesOnlyHeadingTagsOut) {
  // A heading tag is H and a digit from 1 to 6, in either case, with attributes, a line break or a
  // blank before its bracket. HR, HEAD and HTML begin with the same letter and H7 with a digit out
  // of range, so these stay. In the third row both heading pairs go while the P between them is
  // kept, which leaves "a<P>b".
  const struct {
    const char* selection;
    const char* result;  // nullptr: nothing to take out
  } cases[] = {
      {"<H1>word</H1>", "word"},
      {"before <h2 class=\"x\">text</h2> after", "before text after"},
      {"<H1>a</H1><P><h6\r\nalign=center>b</H6 >", "a<P>b"},
      {"<HR><HEAD><HTML><H7>x</H7>", nullptr},
      {"plain", nullptr},
  };
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.selection);
    // The return value tells whether a tag was taken out. A caller can use it to leave the
    // document and its undo list alone.
    EXPECT_EQ(RemoveHeadingTags(text), c.result != nullptr) << c.selection;
    EXPECT_EQ(text, QString::fromLatin1(c.result ? c.result : c.selection)) << c.selection;
  }
}

TEST(MarkupRulesTest, StyleClosesWithItsOwnElement) {
  // The element name runs up to the first blank, tab or closing bracket, so attributes don't reach
  // the closing tag. Text with no bracket, or brackets with no name, gives an empty string.
  EXPECT_EQ(ClosingTagOf(QStringLiteral("<H1>")), QStringLiteral("</H1>"));
  EXPECT_EQ(ClosingTagOf(QStringLiteral("<P CLASS=\"intro\">")), QStringLiteral("</P>"));
  EXPECT_EQ(ClosingTagOf(QStringLiteral("<BLOCKQUOTE\tx>")), QStringLiteral("</BLOCKQUOTE>"));
  EXPECT_EQ(ClosingTagOf(QStringLiteral("H1")), QString());
  EXPECT_EQ(ClosingTagOf(QStringLiteral("<>")), QString());
}

TEST(MarkupRulesTest, LineBreakEndsEverySelectedLine) {
  EXPECT_EQ(LineBreakText(QString()), QStringLiteral("<BR>"));
  EXPECT_EQ(LineBreakText(QStringLiteral("one")), QStringLiteral("one<BR>"));
  // The tag goes in front of the line end, not after it, and the last line gets one although no
  // line end follows. Two lines therefore give two tags.
  EXPECT_EQ(LineBreakText(QStringLiteral("one\r\ntwo")), QStringLiteral("one<BR>\r\ntwo<BR>"));
}

TEST(MarkupRulesTest, DateThenBlankThenTime) {
  // The minute 37 can't be mistaken for a part of the date, and the hour is not checked because a
  // locale may write 13 as 1.
  const QDateTime when(QDate(2031, 7, 4), QTime(13, 37, 59));
  const QString text = DateTimeText(when);
  // The expected date is made with the system locale, so the test holds whatever language and date
  // order the machine uses.
  const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
  ASSERT_TRUE(text.startsWith(date + QLatin1Char(' '))) << text.toStdString();
  EXPECT_TRUE(text.mid(date.size() + 1).contains(QStringLiteral("37"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("59"))) << "the long time format has seconds";
}

TEST(MarkupRulesTest, OutsideTextCannotLeaveItsAttribute) {
  // A quote in an address becomes %22, which keeps the attribute open to its real end. The control
  // characters \x01, CR, LF and \x7f are dropped, so "b" and ".htm" close up.
  EXPECT_EQ(AttributeAddress(QStringLiteral("http://x/a\"onclick=\"b\x01\r\n\x7f.htm")),
            QStringLiteral("http://x/a%22onclick=%22b.htm"));
  // Text that is shown rather than followed gets an entity for its quote. %22 would be displayed
  // as it stands.
  EXPECT_EQ(AttributeText(QStringLiteral("say \"hi\".gif")), QStringLiteral("say &quot;hi&quot;.gif"));
  // The result stops after the image and leaves the anchor open, so the caller has to add the
  // closing tag.
  EXPECT_EQ(PartnerLinkOpening(QStringLiteral("http://p/\" x=\"1"), QStringLiteral("i\".gif")),
            QStringLiteral("<A HREF=\"http://p/%22 x=%221\"><IMG SRC=\"i%22.gif\" BORDER=0>"));
  EXPECT_EQ(AnchorText(QStringLiteral("a\"b.htm"), QStringLiteral("text")),
            QStringLiteral("<A HREF=\"a%22b.htm\">text</A>"));
  // An entity name without its semicolon gets one. Markup, such as the raised TM, passes through
  // unchanged.
  EXPECT_EQ(ExtendedCharText(QStringLiteral("&copy")), QStringLiteral("&copy;"));
  EXPECT_EQ(ExtendedCharText(QStringLiteral("<SUP>TM</SUP>")), QStringLiteral("<SUP>TM</SUP>"));
}

class MarkupFilesTest : public FreshRegistryTest {};

// A target is written relative to the page when the page has a path, and as a file URL when it has
// none. Text that is not a full local path is kept as an address, with its backslashes turned to
// slashes.
TEST_F(MarkupFilesTest, AddressesAreRelativeOrFileUrlsWithSlashes) {
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("site/img"))));
  const QString image = TempPath(QStringLiteral("site/img/a.gif"));
  WriteFile(image, "GIF89a");
  // The pages folder is not created, so the relative address has to come from the two paths alone.
  // From site/pages the way to site/img/a.gif is one step up and then down into img.
  const QString page = TempPath(QStringLiteral("site/pages/index.htm"));
  EXPECT_EQ(DocumentAddress(page, image), QStringLiteral("../img/a.gif"));
  EXPECT_EQ(DocumentAddress(QString(), image), QString::fromUtf8(QUrl::fromLocalFile(image).toEncoded()));
  EXPECT_TRUE(DocumentAddress(QString(), image).startsWith(QStringLiteral("file:///")));
  EXPECT_EQ(DocumentAddress(page, QStringLiteral("http://h/x.htm")), QStringLiteral("http://h/x.htm"));
  EXPECT_EQ(DocumentAddress(QString(), QStringLiteral("dir\\name.htm")), QStringLiteral("dir/name.htm"));
}

// Each part of the tag depends on what was measured: width and height need a readable image, the
// ALT text needs a file with a size, and a missing file leaves just the source and the border.
TEST_F(MarkupFilesTest, ImageTagKeepsWhatCouldBeMeasured) {
  const QString png = TempPath(QStringLiteral("pic.png"));
  ASSERT_TRUE(QImage(3, 2, QImage::Format_RGB32).save(png));
  // The size is read from the disk because the number of bytes a PNG takes depends on the encoder.
  const qint64 size = QFileInfo(png).size();
  const TImageFacts facts = MeasureImage(png);
  EXPECT_EQ(ImageTagText(QStringLiteral("pic.png"), QStringLiteral("pic.png"), facts),
            QStringLiteral("<IMG SRC=\"pic.png\" WIDTH=\"3\" HEIGHT=\"2\" BORDER=\"0\" ALT=\"pic.png - %1 Bytes\">")
                .arg(size));

  // The text "not an image" is 12 bytes long, so the size still shows in ALT while WIDTH and
  // HEIGHT are left out. The same quote is written as %22 in SRC and as &quot; in ALT.
  const QString broken = TempPath(QStringLiteral("broken.png"));
  WriteFile(broken, "not an image");
  EXPECT_EQ(ImageTagText(QStringLiteral("b\".png"), QStringLiteral("b\".png"), MeasureImage(broken)),
            QStringLiteral("<IMG SRC=\"b%22.png\" BORDER=\"0\" ALT=\"b&quot;.png - 12 Bytes\">"));
  EXPECT_EQ(ImageTagText(QStringLiteral("gone.gif"), QStringLiteral("gone.gif"),
                         MeasureImage(TempPath(QStringLiteral("gone.gif")))),
            QStringLiteral("<IMG SRC=\"gone.gif\" BORDER=\"0\">"));
}

// ---------------------------------------------------------------- macros

TEST(MacroFileTest, MenuHasTopMacrosThenCategoriesWithTheirMacros) {
  // A macro line is "}{", its name, "}}{{" and its text. A line without that form is a category,
  // and the macros after it belong to it until the next category. Macros ahead of the first
  // category have an empty one, and the blank line makes no item.
  const QStringList lines{QStringLiteral("}{Top}}{{<B>{{}}</B>"), QString(), QStringLiteral("Tables"),
                          QStringLiteral("}{Row}}{{<TR>{{}}</TR>"), QStringLiteral("}{Cell}}{{<TD>"),
                          QStringLiteral("Empty"), QStringLiteral("Lists"), QStringLiteral("}{Item}}{{<LI>{{}}")};
  const QList<TMacroMenuItem> items = MacroMenuItems(lines);
  QStringList shown;
  // Each macro is written as "category>caption" and each category as its caption alone, so one
  // list of strings checks order, kind and owner together. "Empty" has no macros and still has to
  // show up.
  for (const TMacroMenuItem& item : items)
    shown << (item.IsCategory ? item.Caption : item.Category + QStringLiteral(">") + item.Caption);
  EXPECT_EQ(shown, (QStringList{">Top", "Tables", "Tables>Row", "Tables>Cell", "Empty", "Lists", "Lists>Item"}));
}

TEST(MacroFileTest, MacroTextsSplitAndCarryLineEnds) {
  // The marker "{{}}" splits the text into the part before and the part after the selection, and
  // each \x1e becomes a CR LF pair. A name may occur twice, in which case the first one counts, so
  // "Para" gives the <P> text and not "second".
  const QStringList lines{QStringLiteral("}{Para}}{{<P>\x1e{{}}\x1e</P>"), QStringLiteral("}{Rule}}{{<HR>"),
                          QStringLiteral("}{Para}}{{second{{}}copy")};
  const auto para = FindMacro(lines, QStringLiteral("Para"));
  ASSERT_TRUE(para);
  EXPECT_EQ(para->Before, QStringLiteral("<P>\r\n"));
  EXPECT_EQ(para->After, QStringLiteral("\r\n</P>"));
  const auto rule = FindMacro(lines, QStringLiteral("Rule"));
  ASSERT_TRUE(rule);
  // Without a marker the whole text goes before the selection and the part after it is empty.
  EXPECT_EQ(rule->Before, QStringLiteral("<HR>"));
  EXPECT_EQ(rule->After, QString());
  // Names are compared in full, so the beginning of an existing name finds nothing.
  EXPECT_FALSE(FindMacro(lines, QStringLiteral("Par")));
  EXPECT_FALSE(FindMacro(lines, QStringLiteral("Gone")));
}

class MacroFilesTest : public FreshRegistryTest {};

TEST_F(MacroFilesTest, UnreadableOrLegacyFilesReadAsFarAsTheyCan) {
  // A missing file reads like an empty one, with no lines, so callers need no separate check.
  EXPECT_TRUE(ReadMacroLines(TempPath(QStringLiteral("missing.mac"))).isEmpty());
  const QString empty = TempPath(QStringLiteral("empty.mac"));
  WriteFile(empty, QByteArray());
  EXPECT_TRUE(ReadMacroLines(empty).isEmpty());
  const QString legacy = TempPath(QStringLiteral("legacy.mac"));
  WriteFile(legacy, "Caf\xe9\r\n}{Sign}}{{\xa9 me{{}}\r\n");
  EXPECT_EQ(ReadMacroLines(legacy), (QStringList{QString::fromUtf8("Caf\xc3\xa9"), QString::fromUtf8("}{Sign}}{{\xc2\xa9 me{{}}")}));
}

// ---------------------------------------------------------------- the document window's commands

class FormattingCommandsTest : public DocumentTest {
 protected:
  // Opens a window with the given text and selection. The checks here don't stop the test, because
  // a fatal assertion can't be used in a function that returns a value.
  TfrmDoc* DocWith(const QString& text, int start, int length) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    doc->SelectRange(start, length);
    // Setting the text may leave an undo step. Clearing the list here means that a later CanUndo
    // speaks for the tested command alone.
    doc->DocumentServer()->UndoManager().Reset();
    return doc;
  }
  static void ExpectSelection(TfrmDoc* doc, int start, int length, const std::string& what) {
    EXPECT_EQ(doc->GetSelStart(), start) << what;
    EXPECT_EQ(doc->GetSelLength(), length) << what;
  }
};

TEST_F(FormattingCommandsTest, WrapsToggleAndAppendPlaceTheCaret) {
  using Command = void (TfrmDoc::*)();
  // A wrap around an empty selection leaves the caret between the tags: in "ab" at 1 the three
  // characters of <B> move it to 4. A wrap around text selects the tags too, so "word" at 2
  // becomes 11 characters, and the same command can then find the tags and take them off. An added
  // <P> extends the selection from 4 to 7. Line breaks and the non-breaking space leave a caret
  // behind what they inserted.
  const struct {
    const char* name;
    Command command;
    bool option;  // the command's setting (STRONG, EM, container paragraphs)
    const char* text;
    int start, length;
    const char* result;
    int selStart, selLength;
  } cases[] = {
      {"bold caret", &TfrmDoc::FormatBold, false, "ab", 1, 0, "a<B></B>b", 4, 0},
      {"bold word", &TfrmDoc::FormatBold, false, "a word", 2, 4, "a <B>word</B>", 2, 11},
      {"bold off", &TfrmDoc::FormatBold, false, "a <B>word</B>", 2, 11, "a word", 2, 4},
      {"strong", &TfrmDoc::FormatBold, true, "w", 0, 1, "<STRONG>w</STRONG>", 0, 18},
      {"italic", &TfrmDoc::FormatItalic, false, "w", 0, 1, "<I>w</I>", 0, 8},
      {"em", &TfrmDoc::FormatItalic, true, "w", 0, 1, "<EM>w</EM>", 0, 10},
      {"underline", &TfrmDoc::FormatUnderline, false, "w", 0, 1, "<U>w</U>", 0, 8},
      {"center caret", &TfrmDoc::FormatCenter, false, "", 0, 0, "<CENTER></CENTER>", 8, 0},
      {"paragraph appended", &TfrmDoc::InsertParagraph, false, "a word", 2, 4, "a word<P>", 2, 7},
      {"paragraph caret", &TfrmDoc::InsertParagraph, false, "ab", 1, 0, "a<P>b", 4, 0},
      {"paragraph container", &TfrmDoc::InsertParagraph, true, "w", 0, 1, "<P>w</P>", 0, 8},
      {"line break caret", &TfrmDoc::InsertLineBreak, false, "ab", 1, 0, "a<BR>b", 5, 0},
      {"line break line", &TfrmDoc::InsertLineBreak, false, "xaby", 1, 2, "xab<BR>y", 7, 0},
      {"line break lines", &TfrmDoc::InsertLineBreak, false, "a\r\nb", 0, 4, "a<BR>\r\nb<BR>", 12, 0},
      {"nbsp keeps selection text", &TfrmDoc::InsertNonBreakingSpace, false, "a word", 2, 4, "a &nbsp;word", 8, 0},
  };
  for (const auto& c : cases) {
    // The three settings are written for each row, including when they are false, or the value of
    // a row with true would carry over into the next one.
    TabrixOptions().SetHTMLStrongTag(c.option);
    TabrixOptions().SetHTMLEMTag(c.option);
    TabrixOptions().SetParaContainer(c.option);
    TfrmDoc* doc = DocWith(QString::fromLatin1(c.text), c.start, c.length);
    (doc->*c.command)();
    EXPECT_EQ(doc->Text(), QString::fromLatin1(c.result)) << c.name;
    ExpectSelection(doc, c.selStart, c.selLength, c.name);
    // A command that changes the text has to leave something to undo.
    EXPECT_EQ(doc->DocumentServer()->UndoManager().CanUndo(), true) << c.name;
    doc->CloseDocument();
  }
}

TEST_F(FormattingCommandsTest, HeadingsWrapAndLevelZeroUnwraps) {
  for (int level = 1; level <= 6; ++level) {
    TfrmDoc* doc = DocWith(QStringLiteral("x"), 0, 1);
    doc->FormatHeading(level);
    EXPECT_EQ(doc->Text(), QStringLiteral("<H%1>x</H%1>").arg(level));
    // Nothing is selected again between the two calls. The wrap keeps its tags in the selection,
    // and that is where level 0 looks for them.
    doc->FormatHeading(0);
    EXPECT_EQ(doc->Text(), QStringLiteral("x")) << level;
    doc->CloseDocument();
  }
  // The selection of 34 characters reaches past the closing tag, which ends at 30, so both heading
  // tags are within it. The rule above the title stays.
  TfrmDoc* doc = DocWith(QStringLiteral("<HR>keep <h1 id=\"t\">Title</h1> tail"), 0, 34);
  doc->FormatHeading(0);
  EXPECT_EQ(doc->Text(), QStringLiteral("<HR>keep Title tail"));
  doc->CloseDocument();

  doc = DocWith(QStringLiteral("<HEAD>plain"), 0, 11);
  doc->FormatHeading(0);
  // Level 7 is outside the headings and is ignored. Neither call may leave an undo step, since the
  // user would then undo a change that never happened.
  doc->FormatHeading(7);
  EXPECT_EQ(doc->Text(), QStringLiteral("<HEAD>plain"));
  EXPECT_FALSE(doc->DocumentServer()->UndoManager().CanUndo()) << "nothing to take out, nothing changed";
}

TEST_F(FormattingCommandsTest, StyleWrapsWithItsClosingTag) {
  TfrmDoc* doc = DocWith(QStringLiteral("a title"), 2, 5);
  doc->ApplyStyle(QStringLiteral("<H1>"));
  EXPECT_EQ(doc->Text(), QStringLiteral("a <H1>title</H1>"));
  // The first call leaves the tags selected, so choosing the same style again finds them around
  // the text and removes them.
  doc->ApplyStyle(QStringLiteral("<H1>"));
  EXPECT_EQ(doc->Text(), QStringLiteral("a title")) << "a second choice takes the style off";
}

TEST_F(FormattingCommandsTest, SimpleInsertsReplaceTheSelection) {
  TfrmDoc* doc = DocWith(QStringLiteral("[sel]"), 0, 5);
  doc->InsertFileName();
  EXPECT_EQ(doc->Text(), QStringLiteral("Untitled"));
  doc->SetFileName(QStringLiteral("/site/index.htm"));
  // The whole text is selected before the next insert. Otherwise the inserted texts would pile up
  // and the comparison with a single value would fail.
  doc->SelectAllText();
  doc->InsertFileName();
  EXPECT_EQ(doc->Text(), QStringLiteral("/site/index.htm"));
  doc->SelectAllText();
  doc->InsertProductTitle();
  EXPECT_EQ(doc->Text(), QStringLiteral("Tabrix Professional 5"));
  doc->SelectAllText();
  doc->InsertWindowsVersion();
  EXPECT_EQ(doc->Text(), QSysInfo::prettyProductName());
  doc->SelectAllText();
  doc->InsertColorValue(QStringLiteral("#FF8000"));
  EXPECT_EQ(doc->Text(), QStringLiteral("#FF8000"));
  // The selection covers the seven characters of the value, so another colour chosen next replaces
  // it.
  ExpectSelection(doc, 0, 7, "the colour stays selected");
}

TEST_F(FormattingCommandsTest, RegistrationComesFromTheMachineKeyAndLeavesTheSharedRoot) {
  const QStringList machineKey{"SOFTWARE", "Microsoft", "Windows NT", "CurrentVersion"};
  // Just the owner is stored, so the organisation command that runs first has no value to insert.
  TRegStore::Instance().SetValue(HKEY_LOCAL_MACHINE, machineKey,
                                 RegValue::String(QStringLiteral("RegisteredOwner"), QStringLiteral("Ada Owner")));
  TfrmDoc* doc = DocWith(QStringLiteral("ab"), 1, 0);
  doc->InsertRegisteredOrganization();
  EXPECT_EQ(doc->Text(), QStringLiteral("ab")) << "no organisation, nothing inserted";
  doc->InsertRegisteredOwner();
  EXPECT_EQ(doc->Text(), QStringLiteral("aAda Ownerb"));
  // The command reads from the machine root through a registry object that the settings share. It
  // has to put the user root back, or later settings would be written to the wrong place.
  EXPECT_EQ(TabrixReg().RootKey(), HKEY_CURRENT_USER);
  TabrixOptions().SetHTMLStrongTag(true);
  EXPECT_TRUE(TabrixOptions().HTMLStrongTag());
  // A registry object of its own reads the machine key, so this check doesn't move the root of the
  // shared one that it is checking.
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKeyReadOnly(machineKey.join(QLatin1Char('\\')).prepend(QLatin1Char('\\'))));
  EXPECT_EQ(machine.GetValueNames(), QStringList{QStringLiteral("RegisteredOwner")})
      << "a setting written next lands with the user, not on the machine key";
  TRegStore::Instance().DeleteKey(HKEY_LOCAL_MACHINE, {QStringLiteral("SOFTWARE")});
}

TEST_F(FormattingCommandsTest, PartnerLinkAddressesCannotBreakOutOfTheirAttributes) {
  const QString pool = TempPath(QStringLiteral("pool"));
  ASSERT_TRUE(QDir().mkpath(pool));
  // The quote in the URL value would end the HREF attribute and start a second one if it were
  // copied as it is.
  WriteFile(pool + QStringLiteral("/Partner.ini"),
            "[Details]\r\nURL=http://partner/\" onmouseover=\"x\r\nImage URL=http://partner/logo.gif\r\n");
  ASSERT_TRUE(TabrixReg().OpenSection(rkAutoDownloader, true));
  // The command finds the partner file through the pool folder stored in this registry section, so
  // the folder has to be stored before it runs.
  TabrixReg().WriteString(rvPool, pool);
  TabrixReg().CloseSection();
  TfrmDoc* doc = DocWith(QStringLiteral("[old]"), 0, 5);
  doc->InsertPartnerLink();
  // The quotes become %22 and the blank stays. The selected "[old]" is replaced, because the body
  // of this link is the image.
  EXPECT_EQ(doc->Text(), QStringLiteral("<A HREF=\"http://partner/%22 onmouseover=%22x\"><IMG SRC=\"http://partner/"
                                        "logo.gif\" BORDER=0></A>"));
}

TEST_F(FormattingCommandsTest, PartnerLinkWithoutItsFileIsAnEmptySkeleton) {
  TfrmDoc* doc = DocWith(QString(), 0, 0);
  // With no pool folder stored there are no addresses to read. The link is still complete, with
  // empty attributes to be filled in by hand.
  doc->InsertPartnerLink();
  EXPECT_EQ(doc->Text(), QStringLiteral("<A HREF=\"\"><IMG SRC=\"\" BORDER=0></A>"));
}

TEST_F(FormattingCommandsTest, AppendedTextJoinsTheSelection) {
  TfrmDoc* doc = DocWith(QStringLiteral("a word"), 2, 4);
  doc->AppendToSelection(QStringLiteral("!"));
  EXPECT_EQ(doc->Text(), QStringLiteral("a word!"));
  // The start stays at 2 and the length grows from 4 to 5 with the one appended character.
  ExpectSelection(doc, 2, 5, "old selection and appended text");
}

}  // namespace

namespace {

TEST_F(FormattingCommandsTest, FileImageAndUrlLinksUseTheDocumentsAddress) {
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("site/img"))));
  const QString image = TempPath(QStringLiteral("site/img/dot.png"));
  ASSERT_TRUE(QImage(4, 5, QImage::Format_RGB32).save(image));
  const QString size = QString::number(QFileInfo(image).size());

  TfrmDoc* doc = DocWith(QStringLiteral("a word"), 2, 4);
  doc->SetFileName(TempPath(QStringLiteral("site/index.htm")));
  // With text selected the image becomes the target of a link around that text. The address is
  // relative to the folder of the document, so it starts at img.
  doc->InsertImageFile(image);
  EXPECT_EQ(doc->Text(), QStringLiteral("a <A HREF=\"img/dot.png\">word</A>")) << "an anchor, no IMG tag";

  // Moving the caret drops the selection, and without one the same command writes an IMG tag with
  // the measured size.
  doc->SetCaretPos(0);
  doc->InsertImageFile(image);
  EXPECT_TRUE(doc->Text().startsWith(
      QStringLiteral("<IMG SRC=\"img/dot.png\" WIDTH=\"4\" HEIGHT=\"5\" BORDER=\"0\" ALT=\"dot.png - %1 Bytes\">a").arg(size)));

  doc->SelectAllText();
  doc->InsertFileLink(image);
  EXPECT_TRUE(doc->Text().startsWith(QStringLiteral("<A HREF=\"img/dot.png\"><IMG")));
  doc->SetText(QString());
  // No text is selected here, so the anchor takes its text from the second argument. It keeps just
  // "www", without the leading blank or what follows the name's first part.
  doc->InsertUrlLink(QStringLiteral("http://www.example.com/\"x"), QStringLiteral(" www.example.com"));
  EXPECT_EQ(doc->Text(), QStringLiteral("<A HREF=\"http://www.example.com/%22x\">www</A>"));

  // Without a file name there is no folder to be relative to. With nothing selected either, the
  // name of the file serves as the link text.
  doc->SetFileName(QString());
  doc->SetText(QString());
  doc->InsertFileLink(image);
  EXPECT_EQ(doc->Text(), QStringLiteral("<A HREF=\"") + QString::fromUtf8(QUrl::fromLocalFile(image).toEncoded()) + QStringLiteral("\">dot.png</A>"))
      << "an untitled document gets the file URL";
}

}  // namespace
