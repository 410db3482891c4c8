// The File Filters, AutoReplace and Dictionaries pages: filter captions and
// edits, the pairs grid with text holding "=", and the dictionaries found in
// a private "Spell" folder and chosen per user.

#include "common/uOptions.h"
#include "common/uPublishText.h"
#include "common/uRegistry.h"
#include "platform/AppPaths.h"
#include "platform/Registry.h"
#include "platform/SpellEngine.h"
#include "styles/fNewOptions.h"
#include "styles/uPreferencesLists.h"
#include "StyleTestSupport.h"
#include "support/TestSupport.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class FilterPagesTest : public FreshOptionsTest {};

TEST_F(FilterPagesTest, FilterCaptionsAndEdits) {
  TFilterList filters;
  filters.Load({QStringLiteral("HTML Files=*.htm,*.html"), QStringLiteral("ASP Files=*.asp"),
                QStringLiteral("Text=*.txt")});
  EXPECT_EQ(filters.Captions(), (QStringList{QStringLiteral("HTML Files (*.htm;*.html)"), QStringLiteral("ASP Files (*.asp)"),
                                             QStringLiteral("Text (*.txt)")}));
  EXPECT_TRUE(filters.AddPattern(QStringLiteral("*.php")));
  // A pattern the filter already holds is refused and its line stays as it was. A new one goes in
  // front of the others, as *.php does.
  EXPECT_FALSE(filters.AddPattern(QStringLiteral("*.htm")));
  EXPECT_EQ(filters.Lines[0], QStringLiteral("HTML Files=*.php,*.htm,*.html"));
  EXPECT_EQ(filters.Caption(0), QStringLiteral("HTML Files (*.php;*.htm;*.html)"));
  // Patterns count from 0: in *.php, *.htm, *.html, index 1 is *.htm.
  filters.RemovePattern(1);
  EXPECT_EQ(filters.Patterns(), (QStringList{QStringLiteral("*.php"), QStringLiteral("*.html")}));
  filters.SetDescription(QStringLiteral("Pages"));
  EXPECT_EQ(filters.Lines[0], QStringLiteral("Pages=*.php,*.html"));

  // The first name equals the whole caption of a listed filter and is refused, as is an empty
  // name.
  EXPECT_FALSE(filters.AddFilter(QStringLiteral("Text (*.txt)")));
  EXPECT_FALSE(filters.AddFilter(QString()));
  EXPECT_TRUE(filters.AddFilter(QStringLiteral("New")));
  // The new filter goes to the top and becomes the selected one, which moves the others down: New,
  // Pages, ASP Files, Text.
  EXPECT_EQ(filters.Selected, 0);
  EXPECT_EQ(filters.Caption(0), QStringLiteral("New ()"));
  EXPECT_TRUE(filters.Patterns().isEmpty());

  filters.Selected = 3;  // the last of four
  filters.RemoveFilter();
  // With the last row gone the selection falls back to the new last row, index 2, rather than
  // pointing past the end.
  EXPECT_EQ(filters.Selected, 2);
  EXPECT_EQ(filters.Description(), QStringLiteral("ASP Files"));
  filters.Load({QStringLiteral("Only=*.x")});
  filters.RemoveFilter();
  // Removing the only filter leaves Selected at -1, and the description and patterns then read as
  // empty.
  EXPECT_EQ(filters.Selected, -1);
  EXPECT_TRUE(filters.Description().isEmpty());
  EXPECT_TRUE(filters.Patterns().isEmpty());
  filters.SetDescription(QStringLiteral("ignored"));  // nothing selected: nothing changes
  EXPECT_TRUE(filters.Lines.isEmpty());
}

TEST_F(FilterPagesTest, FilterPageStoresItsListOnOk) {
  TabrixOptions().SetFilters({QStringLiteral("HTML Files=*.htm,*.html")});
  int announced = 0;
  // Set after the seeding call, so that the count covers only what the dialog does.
  TabrixOptions().OnFiltersChange = [&](TTabrixOptions&) { ++announced; };
  TfrmNewOptions dialog;
  EXPECT_EQ(dialog.lbFilters->item(0)->text(), QStringLiteral("HTML Files (*.htm;*.html)"));
  // The answer must be in place before the click, because click() runs the button's handler at
  // once and the input box asks from there.
  TScopedDialogHook<TInputBoxHook> answer(InputBoxHook(), [](const TInputBoxRequest& request) {
    EXPECT_EQ(request.caption, QStringLiteral("Add an Extension"));
    return std::optional<QString>(QStringLiteral("*.php"));
  });
  dialog.findChild<QPushButton*>(QStringLiteral("spdExtAdd"))->click();
  EXPECT_EQ(dialog.lbFilters->item(0)->text(), QStringLiteral("HTML Files (*.php;*.htm;*.html)"));
  dialog.accept();
  QStringList stored;
  TabrixOptions().GetFilters(stored);
  EXPECT_EQ(stored, (QStringList{QStringLiteral("HTML Files=*.php,*.htm,*.html")}));
  EXPECT_EQ(announced, 1);
  // The handler holds a reference to the local counter, so it is taken off before that counter
  // goes out of scope.
  TabrixOptions().OnFiltersChange = nullptr;
}

// OK stores the filter and AutoReplace lists in the settings file before it
// returns, as it does the browser list; a file that cannot take them is
// said, once, with its reason.
TEST_F(FilterPagesTest, OkStoresTheListsAtOnceAndSaysWhenTheyCannotBeStored) {
  // Gives a dialog one changed filter list and one new pair, so that both the save that works and
  // the one that is blocked have something to store.
  const auto edit = [](TfrmNewOptions& dialog) {
    dialog.Filters().Lines = {QStringLiteral("Pages=*.php,*.html")};
    dialog.txtReplace->setText(QStringLiteral("local"));
    dialog.txtWith->setText(QStringLiteral("remote"));
    dialog.butPubAdd->click();
  };
  {
    TfrmNewOptions dialog;
    edit(dialog);
    ScopedMessageAnswer boxes;
    dialog.accept();
    EXPECT_TRUE(boxes.Asked().empty());
  }
  // No turn of the event loop in between: what is on disk now is what a
  // program ended at this moment would leave.
  TRegStore disk(RegistryFile());
  // Reads through a store of its own, opened on the settings file, so the checks do not merely see
  // values the program holds in memory.
  TRegistry reg(disk);
  ASSERT_TRUE(reg.OpenKey(QString(rkProduct) + QLatin1Char('\\') + rkOptionsFilters, false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Pages")), QStringLiteral("*.php,*.html"));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey(QString(rkProduct) + QLatin1Char('\\') + rkOptionsPublish + QLatin1Char('\\') + rvReplacements, false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Find1")), QStringLiteral("local"));

  BlockSettingsSaves(TempPath(QStringLiteral("blocker")));
  TfrmNewOptions dialog;
  edit(dialog);
  QCoreApplication::processEvents();  // what opening the form stored is tried, and fails, first
  // Starts listening only after the earlier failure has been dealt with, so the single box counted
  // belongs to OK. The events processed after accept() would bring out a second one.
  ScopedMessageAnswer boxes;
  dialog.accept();
  QCoreApplication::processEvents();
  ExpectOneSettingsWriteBox(boxes.Asked());
}

TEST_F(FilterPagesTest, ReplacementGridKeepsSixRowsAndMatchesWithoutCase) {
  TReplaceGrid grid;
  grid.Load({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
  // Two pairs are loaded and blank rows fill the grid up to six.
  EXPECT_EQ(grid.Rows.size(), 6);
  // The caption tells what a click would do: "A" finds the row of "a" and replaces it, "c" is new
  // and is added, and an empty replacement text gives no caption.
  EXPECT_EQ(grid.AddCaption(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("&Replace"));
  EXPECT_EQ(grid.AddCaption(QStringLiteral("c"), QStringLiteral("x")), QStringLiteral("&Add"));
  EXPECT_TRUE(grid.AddCaption(QStringLiteral("c"), QString()).isEmpty());
  // A match overwrites its row, including the case of the search text, and returns that row's
  // index.
  EXPECT_EQ(grid.AddPair(QStringLiteral("A"), QStringLiteral("one")), 0);
  EXPECT_EQ(grid.Rows[0], (QPair<QString, QString>{QStringLiteral("A"), QStringLiteral("one")}));
  for (const char* text : {"c", "d", "e", "f", "g"}) grid.AddPair(QLatin1String(text), QStringLiteral("x"));
  // Rows A and b plus the five new pairs make seven, so the grid grows past its six rows.
  EXPECT_EQ(grid.Rows.size(), 7);
  // Rows move up after a deletion, so deleting row 0 twice removes A and then b. Five pairs
  // remain, and a blank sixth row keeps the minimum.
  grid.DeleteRow(0);
  grid.DeleteRow(0);
  EXPECT_EQ(grid.Rows.size(), 6);
  EXPECT_EQ(grid.Rows[0].first, QStringLiteral("c"));
  EXPECT_TRUE(grid.Rows[5].first.isEmpty());
}

TEST_F(FilterPagesTest, PairsHoldingEqualsComeBackWhole) {
  // Both texts hold "=" themselves: splitting a joined "find=with" line at its first "=" would
  // leave only "href" as the search text.
  const QString find = QStringLiteral("href=\"file:///home/me/site/");
  const QString with = QStringLiteral("href=\"http://example.org/");
  {
    TfrmNewOptions dialog;
    dialog.txtReplace->setText(find);
    dialog.txtWith->setText(with);
    EXPECT_EQ(dialog.butPubAdd->text(), QStringLiteral("&Add"));
    dialog.butPubAdd->click();
    dialog.accept();
  }
  EXPECT_EQ(LoadPublishReplacementPairs(), (QList<QPair<QString, QString>>{{find, with}}));
  // A second dialog, built after the first is gone, has to fill its grid from the stored pairs.
  TfrmNewOptions again;
  EXPECT_EQ(again.stgPublish->item(0, 0)->text(), find);
  EXPECT_EQ(again.stgPublish->item(0, 1)->text(), with);
  EXPECT_EQ(again.stgPublish->rowCount(), 6);
}

TEST_F(FilterPagesTest, DictionariesFoundInTheSpellFolderAndChosenPerUser) {
  const QString spell = TempPath(QStringLiteral("Spell"));
  QDir().mkpath(spell);
  // The files stay empty, as only their presence matters here. de_DE has no .dic, and xx_XX has
  // both files but still does not appear among the languages.
  for (const char* file : {"en_GB.aff", "en_GB.dic", "en_US.aff", "en_US.dic", "de_DE.aff", "xx_XX.aff", "xx_XX.dic"}) {
    QFile f(spell + QLatin1Char('/') + QLatin1String(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The second argument is the stored choice: it names the sscebr files, so British comes back
  // checked and American does not.
  auto languages = InstalledLanguages({spell}, QStringLiteral("sscebr.tlx,sscebr1.clx"));
  ASSERT_EQ(languages.size(), 2);  // German lacks its word list
  EXPECT_EQ(languages[0].name, QStringLiteral("American"));
  EXPECT_FALSE(languages[0].checked);
  EXPECT_EQ(languages[1].name, QStringLiteral("British"));
  EXPECT_TRUE(languages[1].checked);
  EXPECT_TRUE(MainLexFilesOf({}).isEmpty());
  languages[0].checked = true;
  // The .tlx files of all checked languages come first, then their .clx files, each group in list
  // order.
  EXPECT_EQ(MainLexFilesOf(languages), QStringLiteral("ssceam.tlx,sscebr.tlx,ssceam1.clx,sscebr1.clx"));

  ASSERT_TRUE(WriteDictionaryChoice(MainLexFilesOf(languages)));
  EXPECT_EQ(StoredMainLexFiles(), QStringLiteral("ssceam.tlx,sscebr.tlx,ssceam1.clx,sscebr1.clx"));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Wintertree\\SSCE")));
  // The choice is stored under the current user's root, so it applies to that user alone.
  EXPECT_EQ(reg.RootKey(), RegRoot::CurrentUser);
  // The path written with the choice is the Spell folder under AppDir(), not the temporary folder
  // searched above. AppDir() is joined directly, so it has to end in a separator.
  EXPECT_EQ(reg.ReadString(QStringLiteral("MainLexPath")), AppDir() + QStringLiteral("Spell"));
}

}  // namespace
