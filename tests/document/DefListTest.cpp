/*
 * Checks the model that turns definition list markup into a heading and rows and back, and the
 * dialog that edits it. Most tests follow one path: markup is parsed from TagText, the test
 * changes the heading or rows as a user would, and BuildDefinitionList writes TagText again for
 * comparison. A model that has parsed a list builds by patching that markup, while one that never
 * parsed writes a new list from nothing. The dialog tests click real widgets and read the result
 * from the form's model.
 */
#include "document/DocumentTestSupport.h"
#include "common/uHelpContext.h"
#include "document/fDefList.h"
#include "document/uDefList.h"

#include <functional>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Parsing takes its input from TagText, so the field must be filled first. The in-place tests
// depend on getting back this same parsed model, because building from a fresh one would write
// every tag anew.
TDefListModel Parsed(const QString& text) {
  TDefListModel model;
  model.TagText = text;
  model.ParseDefinitionList();
  return model;
}

}  // namespace

TEST(DefListTest, ParsingReadsHeadingTermsAndDefinitionsFromAnyMarkup) {
  const struct {
    const char* name;
    const char* in;
    const char* heading;
    // A value of {{}} is a list holding one blank row, not an empty list. Text without a
    // definition list is expected to give that one row.
    QList<TDT> rows;
  } cases[] = {
      {"without end tags", "<dl><lh>Fruit</lh><dt>Apple<dd>red<dd>green<dt>Pear<dd>yellow</dl>", "Fruit",
       {{"Apple", {"red", "green"}}, {"Pear", {"yellow"}}}},
      {"with end tags, any case", "<DL>\r\n<DT>Apple</DT>\r\n<DD>red</DD>\r\n<Dd>ripe\r\nfruit</dD>\r\n</DL>", "",
       {{"Apple", {"red", "ripe fruit"}}}},
      {"lines read as blanks", "<dl><dt>New\r\nYork<dd>a\r\ncity</dl>", "", {{"New York", {"a city"}}}},
      {"mixed ends keep definitions apart", "<dl><dt>A<dd>one<dd>two</dd><dt>B</dt></dl>", "",
       {{"A", {"one", "two"}}, {"B", {}}}},
      {"empty selection", "", "", {{}}},
      {"no list", "just text", "", {{}}},
      {"unterminated", "<dl><dt>A<dd>x", "", {{"A", {"x"}}}},
      {"attributes on the items", "<dl class=\"x\"><dt class=\"hdlist1\">A</dt><dd id=\"d\"><p>one</p></dd></dl>", "",
       {{"A", {"<p>one</p>"}}}},
      {"a list inside a definition", "<dl><dt>A<dd><dl><dt>in<dd>deep</dl></dd><dt>B<dd>b</dl>", "",
       {{"A", {"<dl><dt>in<dd>deep</dl>"}}, {"B", {"b"}}}},
  };
  for (const auto& c : cases) {
    // The cases fix how text is cleaned: a line break inside an item becomes one blank, so
    // "New\r\nYork" reads as "New York", while markup inside a definition, even a whole nested
    // list, is kept as it is.
    const TDefListModel model = Parsed(QString::fromUtf8(c.in));
    EXPECT_EQ(model.Heading, QString::fromUtf8(c.heading)) << c.name;
    EXPECT_EQ(model.Rows, c.rows) << c.name;
  }
}

// With no list parsed before, the output is canonical: upper-case tags, tab indents and CRLF line
// ends. Even an empty model gives the opening and closing tags.
TEST(DefListTest, BuildingWritesTheListLineByLine) {
  TDefListModel model;
  model.BuildDefinitionList();
  EXPECT_EQ(model.TagText, QStringLiteral("<DL>\r\n</DL>\r\n"));

  model.Heading = QStringLiteral("Fruit");
  // Three rows test what is left out. The empty second definition of Apple vanishes, the row with
  // a blank term and no definitions vanishes, and the blank term that has a definition is written
  // with its blank intact.
  model.Rows = {{"Apple", {"red", ""}}, {"  ", {}}, {" ", {"kept"}}};
  model.BuildDefinitionList();
  EXPECT_EQ(model.TagText, QStringLiteral("<DL>\r\n\t<LH>Fruit</LH><BR>\r\n\t<DT>Apple</DT>\r\n\t\t<DD>red</DD>\r\n"
                                          "\t<DT> </DT>\r\n\t\t<DD>kept</DD>\r\n</DL>\r\n"));
}

// A list read from the page is edited in place: what the user left alone
// keeps its markup, and only the changed, added or removed rows differ.
TEST(DefListTest, AListThatWasReadIsEditedInPlace) {
  // The sample holds what a patch could easily damage: attributes, lower-case tags, a nested list
  // and a trailing comment. The inner dt must not count as an outer row, so B is Rows[1].
  const QString list = QStringLiteral(
      "<dl class=\"x\">\r\n<dt class=\"hdlist1\">A</dt>\r\n<dd><dl>\r\n<dt>in</dt><dd>deep words</dd>\r\n</dl></dd>\r\n"
      "<dt>B</dt>\r\n<dd id=\"b\">bee</dd>\r\n<!-- end -->\r\n</dl>");
  const struct {
    const char* name;
    std::function<void(TDefListModel&)> edit;
    // The expected text is the sample with this string replaced by the next one. QString::replace
    // changes every match, so the string must occur just once in the sample.
    const char* from;
    const char* to;
  } cases[] = {
      {"untouched", [](TDefListModel&) {}, "", ""},
      {"a term", [](TDefListModel& m) { m.Rows[1].Term = QStringLiteral("Bee"); }, "<dt>B</dt>", "<dt>Bee</dt>"},
      {"a definition", [](TDefListModel& m) { m.Rows[1].Definitions = {QStringLiteral("wasp")}; }, ">bee<", ">wasp<"},
      // What follows the last item (a comment) stays with it.
      {"a definition added", [](TDefListModel& m) { m.Rows[1].Definitions << QStringLiteral("two"); },
       "<!-- end -->\r\n", "<!-- end -->\r\n\t\t<DD>two</DD>\r\n"},
      {"a row added", [](TDefListModel& m) { m.Rows << TDT{QStringLiteral("C"), {QStringLiteral("c")}}; },
       "<!-- end -->\r\n", "<!-- end -->\r\n\t<DT>C</DT>\r\n\t\t<DD>c</DD>\r\n"},
      // What follows the removed row (the comment) stays.
      {"a row removed", [](TDefListModel& m) { m.RemoveTerm(1); }, "<dt>B</dt>\r\n<dd id=\"b\">bee</dd>", ""},
      {"a heading", [](TDefListModel& m) { m.Heading = QStringLiteral("H"); }, "<dl class=\"x\">",
       "<dl class=\"x\">\r\n\t<LH>H</LH><BR>"},
  };
  for (const auto& c : cases) {
    // Each case parses again, so one edit cannot leak into the next.
    TDefListModel model = Parsed(list);
    c.edit(model);
    model.BuildDefinitionList();
    EXPECT_EQ(model.TagText, QString(list).replace(QLatin1String(c.from), QLatin1String(c.to))) << c.name;
  }
}

// What the page has stays as written where the user left it alone: an empty
// term, an empty definition (which the memo shows as nothing at all), a
// no-break space; a row the user moved keeps its own tags.
TEST(DefListTest, ThePagesOwnEmptyItemsAndNoBreakSpacesStay) {
  const struct {
    const char* name;
    const char* list;
    // Passing DefinitionsText back to SetDefinitions imitates showing the memo and leaving it.
    // That round trip must not count as a change, even though an empty definition and no
    // definition look the same as text.
    std::function<void(TDefListModel&)> edit;
    const char* result;  // empty: the list as it was
  } cases[] = {
      {"an empty term", "<dl>\r\n<dt></dt>\r\n<dd>x</dd>\r\n<dt>b</dt>\r\n</dl>", [](TDefListModel&) {}, ""},
      {"an empty first definition, its memo shown and left",
       "<dl>\r\n<dt>a</dt>\r\n<dd></dd>\r\n<dt>b</dt>\r\n<dd>c</dd>\r\n</dl>",
       [](TDefListModel& m) { m.SetDefinitions(0, m.DefinitionsText(0)); }, ""},
      {"an empty first definition, the term changed", "<dl>\r\n<dt>a</dt>\r\n<dd></dd>\r\n</dl>",
       [](TDefListModel& m) { m.Rows[0].Term = QStringLiteral("A"); }, "<dl>\r\n<dt>A</dt>\r\n<dd></dd>\r\n</dl>"},
      {"no-break spaces at the ends", "<dl><dt>a\u00A0</dt><dd>\u00A0b</dd></dl>",
       [](TDefListModel& m) {
         // QString::trimmed() treats U+00A0 as white space, so cleaning a term with it would lose
         // the character and fail here.
         EXPECT_EQ(m.Rows[0].Term, QStringLiteral("a\u00A0"));
         m.SetDefinitions(0, m.DefinitionsText(0));
       },
       ""},
      {"a row the user emptied goes", "<dl><dt>a</dt><dd>1</dd><dt>b</dt></dl>", [](TDefListModel& m) { m.Rows[0] = TDT{}; },
       "<dl><dt>b</dt></dl>"},
      {"an empty row the user added stays out", "<dl><dt>a</dt></dl>", [](TDefListModel& m) { m.AddTerm(); }, ""},
      {"two rows swapped", "<dl>\r\n<dt id=\"a\">A</dt>\r\n<dd>1</dd>\r\n<dt>B</dt>\r\n<dd class=\"k\">2</dd>\r\n</dl>",
       [](TDefListModel& m) { m.Rows.swapItemsAt(0, 1); },
       "<dl>\r\n<dt>B</dt>\r\n<dd class=\"k\">2</dd>\r\n<dt id=\"a\">A</dt>\r\n<dd>1</dd>\r\n</dl>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString list = QString::fromUtf8(c.list);
    TDefListModel model = Parsed(list);
    c.edit(model);
    model.BuildDefinitionList();
    // An empty result string is tested by its first character and stands for the unchanged input.
    EXPECT_EQ(model.TagText, *c.result ? QString::fromUtf8(c.result) : list);
  }
}

// The model keeps at least one row: removing from two rows leaves one, and removing the last
// clears it to a blank row. An empty term also drops the "For" part of the caption.
TEST(DefListTest, RemovingTheLastTermEmptiesIt) {
  TDefListModel model = Parsed(QStringLiteral("<dl><dt>A<dd>1<dt>B<dd>2</dl>"));
  model.RemoveTerm(0);
  EXPECT_EQ(model.Rows, (QList<TDT>{{"B", {"2"}}}));
  model.RemoveTerm(0);
  EXPECT_EQ(model.Rows, (QList<TDT>{{}}));
  EXPECT_EQ(TDefListModel::DefinitionsCaption(QString()), QStringLiteral("Definitions"));
  EXPECT_EQ(TDefListModel::DefinitionsCaption(QStringLiteral("B")), QStringLiteral("Definitions For B"));
}

TEST_F(DocumentTest, DefinitionListOkTakesWhatWasTypedLastInTheMemo) {
  TfrmDefList form;
  // The markup has to be in the model before FormShow, which fills the caption and memo from it.
  form.Model.TagText = QStringLiteral("<dl><dt>Apple<dd>red</dl>");
  form.FormShow();
  EXPECT_EQ(form.lblDefinitions->text(), QStringLiteral("Definitions For Apple"));
  EXPECT_EQ(form.memDefList->toPlainText(), QStringLiteral("red"));
  form.txtHeading->setText(QStringLiteral("Fruit"));
  form.btnAdd->click();
  // The new row must be current before the memo is filled, since the memo belongs to the current
  // row; otherwise its lines would go to Apple.
  form.strDefTerm->setCurrentCell(1, 0);
  form.strDefTerm->item(1, 0)->setText(QStringLiteral("Pear"));
  EXPECT_EQ(form.lblDefinitions->text(), QStringLiteral("Definitions For Pear"));
  // Each memo line becomes one definition, so this text gives two DD items.
  form.memDefList->setPlainText(QStringLiteral("yellow\ngreen"));
  form.btnOK->click();  // the memo never lost the focus
  EXPECT_EQ(form.result(), mrOk);
  // The page's list keeps what it had; the heading and the new row go in.
  EXPECT_EQ(form.Model.TagText,
            QStringLiteral("<dl>\r\n\t<LH>Fruit</LH><BR><dt>Apple<dd>red\t<DT>Pear</DT>\r\n"
                           "\t\t<DD>yellow</DD>\r\n\t\t<DD>green</DD>\r\n</dl>"));
}

TEST_F(DocumentTest, DefinitionListHelpOpensItsOwnPage) {
  QStringList pages;
  // The hook records the requested page instead of showing one, which lets the test compare it
  // with the page mapped to the form's context number.
  TScopedDialogHook<THelpHook> help(HelpHook(), [&pages](const QString& page) {
    pages << page;
    return true;
  });
  TfrmDefList form;
  form.btnHelp->click();
  EXPECT_EQ(pages, QStringList{HelpPageForContext(191)});
}
