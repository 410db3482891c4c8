/*
 * Checks how saved styles become CSS text and how that text gets into a page. A style is first
 * turned into rules, rules are joined into a CSS file or a STYLE block behind name markers, and
 * the block is then placed in a page, where the markers let the program find its styles again. The
 * expected texts are compared to the last line break, since odd spacing and endings are part of
 * the format. Sample markup, string splitting and file URLs are checked at the end.
 */
#include <QRegularExpression>
#include <functional>

#include "StyleTestSupport.h"
#include "common/uPathUtils.h"
#include "styles/uCssWriter.h"
#include "styles/uStyleInsert.h"
#include "support/TestSupport.h"

namespace tabrix::test {
namespace {

class CssWriter : public StyleLibraryTest {};

// A style as the editor leaves it: choices "none", colours of an empty
// background -1 and of an empty font 0.
TStyleSheet EditorStyle(const QString& tag, const QString& cls = QStringLiteral("none")) {
  // Fields not named below keep the defaults of TStyleSheet, so a case sets only what it is about.
  TStyleSheet s;
  s.Tag = tag;
  s.ClassName = cls;
  const QString none = QStringLiteral("none");
  s.Text.FontFamily = s.Text.AppliesTo = s.Text.Align = s.Text.Transform = s.Text.WhiteSpace = none;
  s.Container.VerticalAlign = s.Float.Float = s.Float.Clear = s.List.Style = s.List.Position = none;
  // Eight choices: a width and a style for each of the four sides.
  s.Border = {none, none, none, none, none, none, none, none};
  // At -1 no background line is written. The font colour is left at 0, 0, 0, which counts as
  // black, and that is why nearly every expected rule holds color: #000000.
  s.Background.Red = s.Background.Green = s.Background.Blue = -1;
  return s;
}

// Each row starts from an untouched editor style, changes a few fields and states the rules for a
// CSS file. The text for a document is derived from it, so one table covers both targets.
TEST_F(CssWriter, RulesOfOneStyle) {
  const struct {
    const char* what;
    std::function<void(TStyleSheet&)> set;
    const char* tag;
    const char* file;  // the CSS-file rules; the document rules lack the ";" line
  } cases[] = {
      {"tag and size, no colour chosen", [](TStyleSheet& s) { s.Text.FontSize = 12, s.Text.FontSizeUnit = "pt"; }, "P",
       "P {\r\nfont-size: 12pt;\r\ncolor: #000000;\r\n;\r\n}\r\n"},
      {"class only", [](TStyleSheet& s) { s.ClassName = "warn"; }, "none", ".warn {\r\ncolor: #000000;\r\n;\r\n}\r\n"},
      {"tag and class", [](TStyleSheet& s) { s.ClassName = "warn"; }, "P", "P.warn {\r\ncolor: #000000;\r\n;\r\n}\r\n"},
      {"visited link", [](TStyleSheet& s) { s.Anchor.State = 1; }, "A", "A:Visited {\r\ncolor: #000000;\r\n;\r\n }\r\n"},
      {"normal link is :link", [](TStyleSheet& s) { s.Anchor.State = 0; }, "a", "a:link {\r\ncolor: #000000;\r\n;\r\n }\r\n"},
      {"first line", [](TStyleSheet& s) { s.Text.AppliesTo = "First Line"; }, "P",
       "P:first-line {\r\ncolor: #000000;\r\n;\r\n}\r\n"},
      {"pseudo-element on a link gives both rules",
       [](TStyleSheet& s) { s.Text.AppliesTo = "First Letter", s.Anchor.State = 2; }, "A",
       "A:first-letter {\r\ncolor: #000000;\r\n;\r\n}\r\nA:Active {\r\ncolor: #000000;\r\n;\r\n }\r\n"},
      {"clear last", [](TStyleSheet& s) { s.Float.Clear = "Both"; }, "P",
       "P {\r\ncolor: #000000;\r\nclear: Both\r\n;\r\n}\r\n"},
      {"first decoration only", [](TStyleSheet& s) { s.Effects.Underline = s.Effects.Blink = 1; }, "P",
       "P {\r\ncolor: #000000;\r\ntext-decoration: underline;\r\n;\r\n}\r\n"},
      {"list style and position", [](TStyleSheet& s) { s.List.Style = "Disc", s.List.Position = "Inside"; }, "UL",
       "UL {\r\ncolor: #000000;\r\nlist-style: disc Inside ;\r\n;\r\n}\r\n"},
      {"list style alone", [](TStyleSheet& s) { s.List.Style = "Circle"; }, "UL",
       "UL {\r\ncolor: #000000;\r\nlist-style: circle;\r\n;\r\n}\r\n"},
      {"list position alone", [](TStyleSheet& s) { s.List.Position = "Outside"; }, "UL",
       "UL {\r\ncolor: #000000;\r\nlist-style: Outside ;\r\n;\r\n}\r\n"},
      {"list style and image", [](TStyleSheet& s) { s.List.Style = "Square", s.List.ImageURL = "b.gif"; }, "UL",
       "UL {\r\ncolor: #000000;\r\nlist-style: square url(b.gif);\r\n;\r\n}\r\n"},
      {"fixed background at 0 0",
       [](TStyleSheet& s) { s.Background.ImageURL = "i.png", s.Background.Repeat = 4, s.Background.XUnit = s.Background.YUnit = "px"; },
       "BODY", "BODY {\r\ncolor: #000000;\r\nbackground: url(i.png) fixed 0px 0px;\r\n;\r\n}\r\n"},
      {"fixed background with colour",
       [](TStyleSheet& s) {
         s.Background.ImageURL = "i.png", s.Background.Repeat = 4, s.Background.XUnit = s.Background.YUnit = "px";
         // Each part becomes two hexadecimal digits: 255, 16 and 0 give FF1000.
         s.Background.Red = 255, s.Background.Green = 16, s.Background.Blue = 0;
       },
       "BODY", "BODY {\r\ncolor: #000000;\r\nbackground: url(i.png) fixed 0px 0px #FF1000;\r\n;\r\n}\r\n"},
      {"border width alone", [](TStyleSheet& s) { s.Border.TopWidth = "Thin"; }, "P",
       "P {\r\ncolor: #000000;\r\nborder-top: Thin;\r\n;\r\n}\r\n"},
      {"border with no border", [](TStyleSheet& s) { s.Border.TopWidth = "Thin", s.Border.TopStyle = "No Border"; }, "P",
       "P {\r\ncolor: #000000;\r\nborder-top: Thin none;\r\n;\r\n}\r\n"},
      {"border inset and bottom spelling", [](TStyleSheet& s) { s.Border.BottomStyle = "Insert"; }, "P",
       "P {\r\ncolor: #000000;\r\nborder-Bottom: inset;\r\n;\r\n}\r\n"},
      {"blank choices are unset",
       [](TStyleSheet& s) { s.Text.Align = "  ", s.Border.LeftStyle = "", s.Float.Float = "[none]"; }, "P",
       "P {\r\ncolor: #000000;\r\n;\r\n}\r\n"},
      {"one margin side",
       [](TStyleSheet& s) {
         // One side that is set is enough to write all four, in the order top, right, bottom,
         // left. The sides left at zero are written with their own units, here 0pt.
         s.Margin.Top = 10, s.Margin.TopUnit = "px";
         s.Margin.RightUnit = s.Margin.BottomUnit = s.Margin.LeftUnit = "pt";
       },
       "P", "P {\r\ncolor: #000000;\r\nmargin: 10px 0pt 0pt 0pt ;\r\n;\r\n}\r\n"},
      {"no font colour when out of range", [](TStyleSheet& s) { s.Text.Red = 65535; }, "P", "P {\r\n;\r\n}\r\n"},
      {"every declaration in order",
       [](TStyleSheet& s) {
         // Filled by position, so the row depends on the field order of the text part. The last
         // three numbers are the font colour: 1, 2, 171 gives #0102AB.
         s.Text = {"Arial", 1, "pt", 2, "px", 3, "em", "none", "Center", "UpperCase", "Pre", 1, 2, 171};
         // Bold and italic have properties of their own; of these three only the overline goes
         // into text-decoration.
         s.Effects.Bold = s.Effects.Italic = s.Effects.Overline = 1;
         s.List.Style = "No Bullet";
         s.Spacing = {4, "px", 5, "pt"};
         s.Container = {6, "%", 7, "px", "TextTop"};
         s.Background.Red = s.Background.Green = s.Background.Blue = 0;
         // The other three sides have no unit, so they come out as a bare 0: "0 0 0 1px".
         s.Padding.Left = 1, s.Padding.LeftUnit = "px";
         // Right is written before left whichever was set first, and a side with only a width or
         // only a style writes just that part.
         s.Border.LeftWidth = "Thick", s.Border.RightStyle = "Solid";
         // Float comes first and clear second. Clear is the last declaration and has no semicolon
         // of its own; in a CSS file the separate ";" line ends it.
         s.Float = {"Left", "Right"};
       },
       "P",
       "P {\r\nfont-family: Arial;\r\nfont-size: 1pt;\r\ncolor: #0102AB;\r\nline-height: 2px;\r\ntext-indent: 3em;\r\n"
       "text-align: Center;\r\ntext-transform: UpperCase;\r\nwhite-space: Pre;\r\nfont-weight: bold;\r\n"
       "font-style: italic;\r\ntext-decoration: overline;\r\nlist-style: none;\r\nletter-spacing: 4px;\r\n"
       "word-spacing: 5pt;\r\nwidth: 6%;\r\nheight: 7px;\r\nbackground: #000000;\r\nvertical-align: text-top;\r\n"
       "padding: 0 0 0 1px ;\r\nborder-right: Solid;\r\nborder-left: Thick;\r\nfloat: Left;\r\nclear: Right\r\n"
       ";\r\n}\r\n"},
      {"white space Normal is left out", [](TStyleSheet& s) { s.Text.WhiteSpace = "Normal"; }, "P",
       "P {\r\ncolor: #000000;\r\n;\r\n}\r\n"},
  };
  for (const auto& c : cases) {
    // A fresh style for each row, so that no setting carries over from the row before.
    TStyleSheet s = EditorStyle(QLatin1String(c.tag));
    c.set(s);
    const QString file = QString::fromLatin1(c.file);
    EXPECT_EQ(StyleRules(s, TCssTarget::File), file) << c.what;
    QString document = file;
    // Takes out the lone ";" line before each closing brace. The optional blank is captured and
    // put back, because link rules close with " }": "\r\n;\r\n }" becomes "\r\n }". Every match is
    // replaced, which the row giving two rules needs.
    document.replace(QRegularExpression(QStringLiteral("\r\n;\r\n( ?)}")), QStringLiteral("\r\n\\1}"));
    EXPECT_EQ(StyleRules(s, TCssTarget::Document), document) << c.what;
  }
}

TEST_F(CssWriter, CssFileAndBlockFromTheLibrary) {
  // No size is given here and the rule expects 12pt, while Note passes 8 and expects 8pt.
  SaveStyle(QStringLiteral("Big"), QStringLiteral("P"), QString());
  SaveStyle(QStringLiteral("Note"), QString(), QStringLiteral("note"), 8);
  const QString open = QString::fromLatin1(kStyleCommentOpen) + "\r\n";
  const QString close = QString::fromLatin1(kStyleCommentClose) + "\r\n";
  // Both texts stop before the closing brace, because the ending differs: a CSS file adds ";\r\n}"
  // and a STYLE block only "}".
  const QString big = "/*tabrix style name=\"Big\"*/\r\nP {\r\nfont-size: 12pt;\r\ncolor: #000000;\r\n";
  const QString note = "/*tabrix style name=\"Note\"*/\r\n.note {\r\nfont-size: 8pt;\r\ncolor: #000000;\r\n";

  // A name whose file has gone is left out, never written with the
  // properties of the style before it; a name that is no file name too.
  const QStringList names{"Big", "Gone", "../Big", "Note"};
  EXPECT_EQ(CompileCssText(names), open + big + ";\r\n}\r\n" + note + ";\r\n}\r\n" + close + "\r\n");
  EXPECT_EQ(CompileStyleBlock(names),
            "<STYLE TYPE=\"text/css\">\r\n" + open + big + "}\r\n" + note + "}\r\n" + close + "</STYLE>\r\n");
  // With no names the block is still complete, with its opening and closing comments, so that
  // PlaceStyleBlock can use it to clear the program's part of a page.
  EXPECT_EQ(CompileStyleBlock({}), "<STYLE TYPE=\"text/css\">\r\n" + open + close + "</STYLE>\r\n");

  // A refused file stops the whole text.
  WriteBytes(Lib(QStringLiteral("Bad.tss")), "not a style");
  ScopedMessageAnswer answer;
  // Big is good and comes first, yet nothing of it is returned. Unlike Gone, the Bad file exists
  // but cannot be read as a style, and each of the two calls reports it in one box.
  EXPECT_EQ(CompileCssText({"Big", "Bad"}), std::nullopt);
  EXPECT_EQ(CompileStyleBlock({"Bad"}), std::nullopt);
  EXPECT_EQ(answer.Asked().size(), 2u);
}

TEST_F(CssWriter, BlockPlacement) {
  const QString block = "<STYLE TYPE=\"text/css\">\r\nNEW\r\n</STYLE>\r\n";
  const struct {
    const char* what;
    const char* page;
    // Matters only when the page has neither a STYLE element nor a HEAD. Offset 10 falls right
    // after "<P>one</P>", and 99 in a page of two characters means its end.
    qsizetype caret;
    // Tells whether there are styles to insert. When false, a page without a STYLE block is left
    // as it is, but a block already there is still rewritten.
    bool styles;
    const char* want;
  } cases[] = {
      {"no STYLE and no HEAD: at the caret", "<P>one</P><P>two</P>", 10, true,
       "<P>one</P><STYLE TYPE=\"text/css\">\r\nNEW\r\n</STYLE>\r\n<P>two</P>"},
      {"caret past the end", "ab", 99, true, "ab<STYLE TYPE=\"text/css\">\r\nNEW\r\n</STYLE>\r\n"},
      {"first block replaced, its own rules kept",
       "<HEAD>\r\n<style type=\"text/css\">\r\nOLD\r\n</style>\r\n</HEAD>\r\n<STYLE TYPE=\"text/css\">x</STYLE>", 0, false,
       "<HEAD>\r\n<STYLE TYPE=\"text/css\">\r\nOLD\r\nNEW\r\n</STYLE>\r\n</HEAD>\r\n<STYLE TYPE=\"text/css\">x</STYLE>"},
      {"BODY with attributes", "<HTML><HEAD>\r\n<TITLE>t</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\nx", 40, true,
       "<HTML><HEAD>\r\n<TITLE>t</TITLE>\r\n<STYLE TYPE=\"text/css\">\r\nNEW\r\n</STYLE>\r\n\r\n\r\n</HEAD>\r\n"
       "<BODY BGCOLOR=\"#FFFFFF\">\r\nx"},
      {"empty STYLE element", "<HEAD>\r\n<STYLE>\r\n  \r\n</STYLE>\r\n</HEAD>\r\n<BODY>", 0, true,
       "<HEAD>\r\n<STYLE TYPE=\"text/css\">\r\nNEW\r\n</STYLE>\r\n</HEAD>\r\n<BODY>"},
      {"no styles and no block: unchanged", "<HEAD></HEAD><BODY>", 0, false, "<HEAD></HEAD><BODY>"},
      {"head without its end", "<HEAD><TITLE>t</TITLE><BODY>", 0, true,
       "<HEAD><TITLE>t</TITLE><STYLE TYPE=\"text/css\">\r\nNEW\r\n</STYLE>\r\n<BODY>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceStyleBlock(QString::fromLatin1(c.page), c.caret, block, c.styles), QString::fromLatin1(c.want))
        << c.what;
}

// A page's STYLE block holds what its author wrote as well as the styles
// the program put there: inserting styles again rewrites the program's own
// part and keeps the rest (comments, @media, properties the program does not
// know) as it was, once. A real installed page.
TEST_F(CssWriter, InsertingStylesKeepsTheRulesThePageAlreadyHad) {
  QString page;
  // The page comes from an installed documentation package; without it the case stops here as
  // failed.
  ASSERT_TRUE(LoadTextFile(QStringLiteral("/usr/share/doc/libvorbis-dev/html/index.html"), page))
      << "real material missing";
  QString own = FirstStyleBlock(page);
  ASSERT_TRUE(own.contains(QStringLiteral("font-family: Verdana")));
  // Cuts the block down to the author's rules: first everything up to the end of the opening tag,
  // then the closing tag, then the blank space around them.
  own = own.mid(own.indexOf(QLatin1Char('>')) + 1);
  own.chop(qsizetype(qstrlen(kStyleBlockEnd)));
  own = own.trimmed();
  // Adds a comment, a nested rule and an unusual property, which would be lost if the block were
  // parsed and written anew from known properties.
  own += QStringLiteral("\r\n/* a note */\r\n@media print { body { -moz-x: 1; } }");
  const qsizetype start = page.indexOf(QStringLiteral("<style type=\"text/css\">"), 0, Qt::CaseInsensitive);
  const qsizetype end = page.indexOf(QStringLiteral("</style>"), start, Qt::CaseInsensitive);
  ASSERT_GT(end, start);
  // The replaced stretch ends before the closing tag, so the page keeps its own "</style>".
  page.replace(start, end - start, QStringLiteral("<style type=\"text/css\">\r\n") + own + QStringLiteral("\r\n"));
  // 8 is the length of "</style>", so this is the first character after the block.
  const qsizetype after = page.indexOf(QStringLiteral("</style>"), start, Qt::CaseInsensitive) + 8;
  SaveStyle(QStringLiteral("Big"), QStringLiteral("P"), QString());
  SaveStyle(QStringLiteral("Note"), QString(), QStringLiteral("note"), 8);
  const QString once = PlaceStyleBlock(page, 0, *CompileStyleBlock({"Big"}), true);
  // Note replaces Big in the program's part, because each insertion rewrites that part as a whole.
  // The last call, with no styles, empties it.
  const QString twice = PlaceStyleBlock(once, 0, *CompileStyleBlock({"Note"}), true);
  const QString none = PlaceStyleBlock(twice, 0, *CompileStyleBlock({}), false);
  for (const QString& placed : {once, twice, none}) {
    // Exactly one copy is wanted: 0 would mean the author's rules were lost, 2 that another
    // insertion had doubled them.
    EXPECT_EQ(placed.count(own), 1) << placed.toStdString();
    EXPECT_EQ(placed.left(start), page.left(start));
    // The program writes its tags in capitals, so the first "</STYLE>" closes the placed block.
    // What follows must equal the page after its original block.
    EXPECT_EQ(placed.mid(placed.indexOf(QStringLiteral("</STYLE>")) + 8), page.mid(after));
  }
  EXPECT_EQ(ListDocumentStyles(once), QStringList({"Big"}));
  EXPECT_EQ(ListDocumentStyles(twice), QStringList({"Note"}));
  EXPECT_TRUE(ListDocumentStyles(none).isEmpty());
  // The program's own block, with nothing of the author's, is rewritten whole.
  const QString ours = PlaceStyleBlock(QStringLiteral("<HEAD></HEAD><BODY>"), 0, *CompileStyleBlock({"Big"}), true);
  // Emptying a block that holds only the program's styles must give the same page as placing an
  // empty block afresh, with no rest of Big left behind.
  EXPECT_EQ(PlaceStyleBlock(ours, 0, *CompileStyleBlock({}), false),
            PlaceStyleBlock(QStringLiteral("<HEAD></HEAD><BODY>"), 0, *CompileStyleBlock({}), true));
}

TEST_F(CssWriter, MarkerSearchAndMenu) {
  SaveStyle(QStringLiteral("Big"), QStringLiteral("P"), QString());
  SaveStyle(QStringLiteral("Note"), QString(), QStringLiteral("note"));
  const QString page =
      "<HEAD><STYLE TYPE=\"text/css\">\r\n/*tabrix style name=\"Note\"*/\r\n/*Tabrix Style name=\"Gone\"*/\r\n"
      "/*tabrix style name=\"../Big\"*/\r\n/*tabrix style name=\"Big\"*/\r\n/*tabrix style name=\"Note\"*/\r\n"
      "</STYLE><STYLE TYPE=\"text/css\">/*tabrix style name=\"Big\"*/</STYLE></HEAD>";
  // Names come in the order of their first marker and only once. Gone has no file in the library
  // and "../Big" is no file name, so both drop out, and the second STYLE block is not searched.
  EXPECT_EQ(ListDocumentStyles(page), (QStringList{"Note", "Big"}));
  EXPECT_EQ(FindNamedStyles("/*tabrix style name=\"Big\"*/ x { }"), QStringList{"Big"});

  // Starts as true, so the check below shows that the call itself sets it to false.
  bool none = true;
  EXPECT_EQ(StyleMenuItems(page, &none), (QStringList{"Note", "Big"}));
  EXPECT_FALSE(none);
  // A block that names only missing styles gives one placeholder entry and sets the flag, so a
  // caller can tell it from a real style. A page without a block gives no entry and leaves the
  // flag false.
  EXPECT_EQ(StyleMenuItems("<STYLE TYPE=\"text/css\">/*tabrix style name=\"Gone\"*/</STYLE>", &none),
            QStringList{"None Available"});
  EXPECT_TRUE(none);
  EXPECT_EQ(StyleMenuItems("<HEAD></HEAD>", &none), QStringList{});
  EXPECT_FALSE(none);
  // The second block alone names nothing the search may look at.
  EXPECT_EQ(ListDocumentStyles("<P>/*tabrix style name=\"Big\"*/</P>"), QStringList{});
}

TEST_F(CssWriter, SampleMarkup) {
  // The blanks around P must be gone in the sample. A style with both a tag and a class gets two
  // samples, since its class can also be shown on a Div.
  SaveStyle(QStringLiteral("Both"), QStringLiteral(" P "), QStringLiteral("note"));
  SaveStyle(QStringLiteral("Class"), QStringLiteral("none"), QStringLiteral("note"));
  SaveStyle(QStringLiteral("Tag"), QStringLiteral("H1"), QStringLiteral("none"));
  // The old entry shows that the list is emptied before it is filled.
  QStringList list{"stale"};
  StyleSampleMarkup(QStringLiteral("Both"), list);
  EXPECT_EQ(list, (QStringList{"<P CLASS=note>", "</P>", "<Div Class=note>", "</Div>"}));
  StyleSampleMarkup(QStringLiteral("Class"), list);
  EXPECT_EQ(list, (QStringList{"<Div Class=note>", "</Div>"}));
  StyleSampleMarkup(QStringLiteral("Tag"), list);
  // With a tag alone only the opening tag is given, without a closing one.
  EXPECT_EQ(list, QStringList{"<H1>"});
  StyleSampleMarkup(QStringLiteral("../Tag"), list);
  // A name that is no file name must leave an empty list, not the entry of the call before.
  EXPECT_EQ(list, QStringList{});
}

// A plain TEST, as no style library is needed. GoogleTest does not allow TEST and TEST_F in one
// suite, hence the separate suite name.
TEST(CssWriterText, SplitStringAndFileUrls) {
  QStringList list;
  // The result is the index of the last part, not the count: three parts give 2, and an empty text
  // gives -1. Empty parts in the middle are kept.
  EXPECT_EQ(SplitString("a,,b", QStringLiteral(","), list), 2);
  EXPECT_EQ(list, (QStringList{"a", "", "b"}));
  // The separator matches in either case, so both X and x split. One at the very end adds no empty
  // part, which leaves two parts and the result 1.
  EXPECT_EQ(SplitString("aXbx", QStringLiteral("x"), list), 1);
  EXPECT_EQ(list, (QStringList{"a", "b"}));
  EXPECT_EQ(SplitString("", QStringLiteral(","), list), -1);
  // An unset separator stands for the null character.
  EXPECT_EQ(SplitString(QStringLiteral("p") + QChar(0) + "q", QVariant(), list), 1);

  // Only a path with a single leading slash becomes a file URL, with the blank, # and % escaped as
  // %20, %23 and %25. Server paths, web addresses, relative paths and empty text pass through
  // unchanged.
  const struct {
    const char* in;
    const char* out;
  } urls[] = {{"/home/u/site/a.css", "file:///home/u/site/a.css"},
              {"/home/u/my site/a#1 100%.css", "file:///home/u/my%20site/a%231%20100%25.css"},
              {"//server/share/a.css", "//server/share/a.css"},
              {"http://x.org/a.css", "http://x.org/a.css"},
              {"css/a.css", "css/a.css"},
              {"", ""}};
  for (const auto& u : urls) EXPECT_EQ(LocalPathToFileURL(QString::fromLatin1(u.in)), QString::fromLatin1(u.out)) << u.in;
  EXPECT_TRUE(IsLocalPath("/a"));
  // A drive letter does not make a path local here.
  EXPECT_FALSE(IsLocalPath("C:\\a"));
}

}  // namespace
}  // namespace tabrix::test
