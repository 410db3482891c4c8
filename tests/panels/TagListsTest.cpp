/*
 * Checks how the shortcut keys, colours and hidden state of HTML tags are read, changed and
 * stored, and what text a tag key inserts. The codec tests compare the number, text and Qt forms
 * of one shortcut. The fixture tests write registry sections, load them through TTagLists and
 * compare the lists in memory with what is stored afterwards. Tag keys live in the object behind
 * ShortcutKeys(), which outlives a single test, while colours and hidden tags belong to lists_.
 * LoadAll fills both, so registry values have to be written before it is called.
 */
#include "common/uRegistry.h"
#include "common/uShortcutList.h"
#include "components/uHTMLSyntaxManager.h"
#include "panels/fTagsPanelLists.h"
#include "platform/AppPaths.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// ------------------------------------------------------------------ codec

TEST(ShortcutCodec, WordsTextsAndQtKeysAgree) {
  // A shortcut word is a key code with modifier bits added: 16450 is 16384 for Ctrl plus 66 for B,
  // and 24659 is 8192 for Shift plus 16384 for Ctrl plus 83 for S. A row gives one key in its
  // number, text and Qt forms, so a change to one conversion that the others do not follow fails
  // here.
  struct Case {
    int Word;
    const char* Text;
    QKeyCombination Key;
  };
  const Case cases[] = {
      {16450, "Ctrl+B", QKeyCombination(Qt::ControlModifier, Qt::Key_B)},
      {24659, "Shift+Ctrl+S", QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_S)},
      {32838, "Alt+F", QKeyCombination(Qt::AltModifier, Qt::Key_F)},
      {120, "F9", QKeyCombination(Qt::Key_F9)},
      {8308, "Shift+F5", QKeyCombination(Qt::ShiftModifier, Qt::Key_F5)},
      {16507, "Ctrl+F12", QKeyCombination(Qt::ControlModifier, Qt::Key_F12)},
      {8205, "Shift+Enter", QKeyCombination(Qt::ShiftModifier, Qt::Key_Return)},
      {32781, "Alt+Enter", QKeyCombination(Qt::AltModifier, Qt::Key_Return)},
      {46, "Del", QKeyCombination(Qt::Key_Delete)},
      {scShift | scCtrl | scAlt | '7', "Shift+Ctrl+Alt+7",
       QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ShortCutToText(c.Word), QString::fromLatin1(c.Text));
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text)), c.Word);
    // Lower-cased text such as shift+ctrl+s must still give 24659. Reading ignores case, although
    // writing has one fixed spelling that puts Shift before Ctrl before Alt.
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text).toLower()), c.Word);
    EXPECT_EQ(KeyOfShortCut(c.Word), c.Key);
    EXPECT_EQ(ShortCutOfKey(c.Key), c.Word);
  }
  // The keypad's Enter is the same key.
  EXPECT_EQ(ShortCutOfKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Enter)), scCtrl | vkReturn);
}

// Zero is the word for no key. Text with a modifier but no known key, such as Ctrl+Banana, must
// give 0 and not the bare Ctrl bit 16384, and a Qt key that has no word gives 0 even with Ctrl
// held.
TEST(ShortcutCodec, NothingReadsAsNoKey) {
  for (const char* text : {"", "Ctrl+", "Hyper+B", "Ctrl+Banana", "+"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(text)), 0);
  }
  EXPECT_EQ(ShortCutToText(0), QString());
  EXPECT_EQ(KeyOfShortCut(0), QKeyCombination());
  EXPECT_EQ(ShortCutOfKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Launch0)), 0);
}

// Command names in the table end in }}, unlike the tag names that share the stored list.
// ListShortcuts puts these lines in Fixed and shows them without that ending, and a word of 0
// becomes an empty key text, as for Resource Manager at index 26. The indexes are checked too, so
// inserting a row in the middle of the table fails here.
TEST(ShortcutCodec, TheCommandTableListsEveryFixedKeyAndTheUnboundEntry) {
  const auto& table = DefaultShortcutTable();
  ASSERT_EQ(table.size(), 48u);
  EXPECT_STREQ(table[25].first, "Check Spelling}}");
  EXPECT_STREQ(table[26].first, "Resource Manager}}");
  EXPECT_EQ(table[26].second, 0);
  EXPECT_STREQ(table[27].first, "Image}}");
  TShortcutList list;
  list.LoadDefaults();
  // The marker is the Save As line. LoadAll replaces a stored list that lacks it, so the defaults
  // must contain it or they would be thrown away at the next start.
  EXPECT_TRUE(list.HasMarker());
  const TShortcutRows rows = ListShortcuts(list);
  EXPECT_EQ(rows.Fixed.size(), 48u);
  EXPECT_TRUE(rows.User.empty());
  EXPECT_EQ(rows.Fixed[26], std::make_pair(QStringLiteral("Resource Manager"), QString()));
  EXPECT_EQ(rows.Fixed[12], std::make_pair(QStringLiteral("Save As"), QStringLiteral("Shift+Ctrl+S")));
  EXPECT_EQ(rows.Fixed[6], std::make_pair(QStringLiteral("Kitbagz Menu"), QStringLiteral("Alt+K")));
  EXPECT_EQ(rows.Fixed[33], std::make_pair(QStringLiteral("Embedded Item"), QString()));
}

// ------------------------------------------------------------- the lists

class TagListsTest : public FreshRegistryTest {
 protected:
  // ShortcutKeys() returns an object shared by the whole process, so it is emptied here and again
  // in TearDown. Keys left by an earlier test would otherwise show up as conflicts or as extra
  // items.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    lists_ = TTagLists();
    ShortcutKeys() = TShortcutKeys();
  }
  void TearDown() override {
    ShortcutKeys() = TShortcutKeys();
    FreshRegistryTest::TearDown();
  }
  // Stores one value and creates the section when it is missing. An ASSERT inside a helper returns
  // from the helper alone, so after a failed open the test is marked as failed but its next lines
  // still run.
  static void Write(const QString& section, const QString& name, const QString& data) {
    TTabrixReg& reg = TabrixReg();
    ASSERT_TRUE(reg.OpenSection(section, true));
    reg.WriteString(name, data);
    reg.CloseSection();
  }
  // The optional flag reports whether the section exists, which an empty result alone would not
  // tell from a section without values.
  static std::vector<std::pair<QString, QString>> Stored(const QString& section, bool* opened = nullptr) {
    return ReadSectionPairs(section, opened);
  }
  static QString StoredValue(const QString& section, const QString& name) {
    for (const auto& [n, d] : Stored(section))
      if (n.compare(name, Qt::CaseInsensitive) == 0) return d;
    return QStringLiteral("<none>");
  }
  // The nodeHasKey argument comes last here, unlike in TagKeyDown, so that it can have a default;
  // it says whether the pressed node already shows a key.
  TTagKeyResult Press(const QString& tag, int key, bool shift, bool ctrl, bool alt, bool nodeHasKey = false) {
    return lists_.TagKeyDown(tag, nodeHasKey, key, shift, ctrl, alt);
  }

  TTagLists lists_;
};

TEST_F(TagListsTest, FirstStartStoresTheDefaultsAndOnlyTheDefaultColour) {
  lists_.LoadAll();
  EXPECT_EQ(Stored(QStringLiteral("HTMLTags\\TagShortCuts")).size(), 48u);
  const auto colours = Stored(QStringLiteral("HTMLTags\\TagColor"));
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours[0], std::make_pair(QStringLiteral("Default"), QStringLiteral("0000FF,FFFFFF")));
  // Starts as true so that the false below has to come from the call: a first start writes no
  // section for hidden tags.
  bool hidden = true;
  Stored(QStringLiteral("HTMLTags\\TagsHide"), &hidden);
  EXPECT_FALSE(hidden);
  // The 48 command lines make no items, because Items() leaves out the commands that share the
  // list with the tags.
  EXPECT_TRUE(ShortcutKeys().Items().empty());
}

TEST_F(TagListsTest, StartUpLoadingOfStoredLists) {
  // A row writes up to three sections, loads them, and gives the expected colour line of Tag, the
  // number of lines in the shortcut list and the value under the row's first key name. The line
  // count is 48 where the defaults were put in and 2 where the stored list was kept.
  struct Case {
    const char* What;
    std::vector<std::pair<QString, QString>> Colors;  // HTMLTags\TagColor
    std::vector<std::pair<QString, QString>> Prefs;   // Options\Appearance\Colors
    std::vector<std::pair<QString, QString>> Keys;    // HTMLTags\TagShortCuts
    QString Tag;
    QString ExpectColour;
    int ExpectKeyLines;
    QString ExpectKeyOfTag;
  };
  // The default list spells this name Save As}}, so the rows that use the capitals also require
  // the marker to be found whatever its case.
  const QString marker = QStringLiteral("SAVE AS}}");
  // 16450 and 16457 are Ctrl+B and Ctrl+I; without the marker they are dropped with the whole
  // list, so B ends with an empty value. In the index pair 3:15 the first number is the text
  // colour and the second the background: 3 becomes 808000 and 15 becomes FFFFFF.
  const std::vector<Case> cases = {
      {"a list without the marker is replaced, losing its tag keys",
       {}, {}, {{"B", "16450"}, {"I", "16457"}}, "Default", "0000FF,FFFFFF", 48, ""},
      {"a list with the marker stays, however short",
       {}, {}, {{"B", "16462"}, {marker, "24659"}}, "Default", "0000FF,FFFFFF", 2, "16462"},
      {"a stored Default is replaced by the Preferences' colours",
       {{"Default", "111111,222222"}}, {{"Tag", "00FF00"}, {"TagBack", "000000"}}, {}, "Default",
       "00FF00,000000", 48, ""},
      {"a missing TagBack takes its default",
       {}, {{"Tag", "00FF00"}}, {}, "Default", "00FF00,FFFFFF", 48, ""},
      {"an index pair becomes colours",
       {{"B", "3:15"}}, {}, {}, "B", "808000,FFFFFF", 48, ""},
      {"a name holding '=' keeps it whole",
       {{"X=Y", "FF0000,00FF00"}}, {}, {{"A=B", "16449"}, {marker, "24659"}}, "X=Y", "FF0000,00FF00", 2, "16449"},
      {"names are found whatever their case",
       {{"b", "FF0000,00FF00"}}, {}, {{"b", "16462"}, {marker, "24659"}}, "B", "FF0000,00FF00", 2, "16462"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The rows share one registry, so the sections of the row before are deleted first. A colour
    // or key left over would change what LoadAll finds.
    TabrixReg().OpenSection(QString(), true);
    TabrixReg().DeleteKey(QStringLiteral("HTMLTags"));
    TabrixReg().DeleteKey(QStringLiteral("Options"));
    for (const auto& [n, d] : c.Colors) Write(QStringLiteral("HTMLTags\\TagColor"), n, d);
    for (const auto& [n, d] : c.Prefs) Write(QStringLiteral("Options\\Appearance\\Colors"), n, d);
    for (const auto& [n, d] : c.Keys) Write(QStringLiteral("HTMLTags\\TagShortCuts"), n, d);
    // The lists object is new for a row but ShortcutKeys() is not, so the line counts below also
    // show that LoadAll replaces the former keys and does not add to them.
    lists_ = TTagLists();
    lists_.LoadAll();
    EXPECT_EQ(lists_.ColourLine(c.Tag), c.ExpectColour);
    // The stored value has to match too: LoadAll writes a converted line back at once, such as an
    // index pair turned into colours, and does not leave that to a later save.
    EXPECT_EQ(StoredValue(QStringLiteral("HTMLTags\\TagColor"), c.Tag), c.ExpectColour);
    EXPECT_EQ(ShortcutKeys().ShortcutList.Count(), c.ExpectKeyLines);
    // Rows that store no keys look up B instead, which must have no value among the defaults.
    const QString tagName = c.Keys.empty() ? QString() : c.Keys.front().first;
    EXPECT_EQ(ShortcutKeys().ShortcutList.Value(tagName.isEmpty() ? QStringLiteral("B") : tagName), c.ExpectKeyOfTag);
  }

  // A list stored with command keys the window does not bind lists the
  // window's own; the tag's key stays, and works.
  TabrixReg().OpenSection(QString(), true);
  TabrixReg().DeleteKey(QStringLiteral("HTMLTags"));
  // 32851 is 32768 for Alt plus 83 for S, stored here for both H1 and the Kitbagz Menu command,
  // and 24645 is Shift+Ctrl+E. Loading sets the menu back to Alt+K, 32843, and Embedded Item to 0,
  // which leaves Alt+S to H1 alone.
  for (const auto& [n, d] : std::vector<std::pair<QString, QString>>{{QStringLiteral("H1"), QStringLiteral("32851")},
                                                                    {QStringLiteral("Kitbagz Menu}}"), QStringLiteral("32851")},
                                                                    {QStringLiteral("Embedded Item}}"), QStringLiteral("24645")},
                                                                    {marker, QStringLiteral("24659")}})
    Write(QStringLiteral("HTMLTags\\TagShortCuts"), n, d);
  lists_ = TTagLists();
  lists_.LoadAll();
  const TShortcutList& list = ShortcutKeys().ShortcutList;
  EXPECT_EQ(list.Value(QStringLiteral("Kitbagz Menu}}")), QString::number(scAlt | 'K'));
  EXPECT_EQ(list.Value(QStringLiteral("Embedded Item}}")), QStringLiteral("0"));
  EXPECT_EQ(list.Value(QStringLiteral("H1")), QStringLiteral("32851"));
  ASSERT_EQ(ShortcutKeys().Items().size(), 1u);
  EXPECT_EQ(ShortcutKeys().Items()[0].Value, scAlt | 'S');
}

TEST_F(TagListsTest, AValueThatIsNoNumberIsKeptAndMakesNoKey) {
  // Stored keys are decimal words, so the text Ctrl+B makes no item even though TextToShortCut
  // could read it.
  Write(QStringLiteral("HTMLTags\\TagShortCuts"), QStringLiteral("B"), QStringLiteral("Ctrl+B"));
  Write(QStringLiteral("HTMLTags\\TagShortCuts"), QStringLiteral("I"), QStringLiteral("16457"));
  // This line is the marker. Without it LoadAll would put the defaults in place of the list, and
  // both tags would be gone before the check.
  Write(QStringLiteral("HTMLTags\\TagShortCuts"), QStringLiteral("Save As}}"), QStringLiteral("24659"));
  lists_.LoadAll();
  ASSERT_EQ(ShortcutKeys().Items().size(), 1u);
  EXPECT_EQ(ShortcutKeys().Items()[0].Caption, QStringLiteral("I"));
  // Saving has to write the unread text back as it was; turning it into 0 or leaving it out would
  // lose the user's entry.
  ShortcutKeys().SaveShortcuts();
  EXPECT_EQ(StoredValue(QStringLiteral("HTMLTags\\TagShortCuts"), QStringLiteral("B")), QStringLiteral("Ctrl+B"));
}

TEST_F(TagListsTest, ColoursOfTagsAndTheDefaultRule) {
  lists_.LoadAll();
  int saves = 0;
  // Counts the saves that SetTagColours reports. The call that takes a line away has to report one
  // as well, hence 2 further down.
  lists_.TagColorsSaved = [&] { ++saves; };
  lists_.SetTagColours(QStringLiteral("B"), Qt::red, Qt::yellow);
  EXPECT_EQ(lists_.ColourLine(QStringLiteral("b")), QStringLiteral("FF0000,FFFF00"));
  EXPECT_EQ(StoredValue(QStringLiteral("HTMLTags\\TagColor"), QStringLiteral("B")), QStringLiteral("FF0000,FFFF00"));
  EXPECT_EQ(lists_.TagColours(QStringLiteral("b")).first, QColor(Qt::red));
  // Exactly the default colours take the tag's own line away.
  lists_.SetTagColours(QStringLiteral("B"), QColor(0, 0, 255), Qt::white);
  EXPECT_EQ(lists_.ColourLine(QStringLiteral("B")), QString());
  // With no line of its own B is drawn in the colours of Default, so the result looks the same as
  // before the line was removed.
  EXPECT_EQ(lists_.TagColours(QStringLiteral("B")), std::make_pair(QColor(0, 0, 255), QColor(Qt::white)));
  EXPECT_EQ(saves, 2);
  // A colour that does not read draws in the default.
  lists_.SetColourLine(QStringLiteral("I"), QStringLiteral("zzzzzz,00FF00"));
  // The two halves are read separately: the bad text colour falls back to blue while the valid
  // green background is kept.
  EXPECT_EQ(lists_.TagColours(QStringLiteral("I")), std::make_pair(QColor(0, 0, 255), QColor(0, 255, 0)));
  // Neither half of Default can be read now, so P, which has no line, falls through Default to the
  // built-in blue on white.
  lists_.SetColourLine(QStringLiteral("Default"), QStringLiteral(","));
  EXPECT_EQ(lists_.TagColours(QStringLiteral("P")), std::make_pair(QColor(0, 0, 255), QColor(Qt::white)));
}

TEST_F(TagListsTest, ColourSchemeFiles) {
  lists_.LoadAll();
  lists_.SetTagColours(QStringLiteral("B"), Qt::red, Qt::black);
  const QString scheme = TempPath(QStringLiteral("mine.txc"));
  // An empty result means success; a value means the file could not be saved or loaded.
  ASSERT_EQ(lists_.SaveColorScheme(scheme), std::nullopt);
  QFile written(scheme);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The file holds one name=value line for each entry, in list order with Default first, and the
  // lines end in CR LF.
  EXPECT_EQ(written.readAll(), QByteArray("Default=0000FF,FFFFFF\r\nB=FF0000,000000\r\n"));

  // A file without Default replaces the tags but keeps the current Default.
  QFile other(TempPath(QStringLiteral("other.txc")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("I=00FF00,000000\r\n");
  // Closed before the load, as the bytes written may still be in the buffer of the QFile.
  other.close();
  ASSERT_EQ(lists_.LoadColorScheme(other.fileName()), std::nullopt);
  EXPECT_EQ(lists_.ColourLine(QStringLiteral("Default")), QStringLiteral("0000FF,FFFFFF"));
  EXPECT_EQ(lists_.ColourLine(QStringLiteral("B")), QString());
  EXPECT_EQ(StoredValue(QStringLiteral("HTMLTags\\TagColor"), QStringLiteral("I")), QStringLiteral("00FF00,000000"));

  // Files that cannot be read or written are reported; nothing changes.
  const auto before = lists_.TagColorList;
  EXPECT_TRUE(lists_.LoadColorScheme(TempPath(QStringLiteral("missing.txc"))).has_value());
  EXPECT_TRUE(lists_.SaveColorScheme(TempPath(QStringLiteral("no/such/folder/x.txc"))).has_value());
  EXPECT_EQ(lists_.TagColorList, before);
}

TEST_F(TagListsTest, KeysPressedOnATagNode) {
  lists_.LoadAll();
  // What Text holds depends on the kind of result: the owner's name for a conflict, the text of
  // the new key when it was assigned, and nothing when the press is ignored.
  struct Case {
    const char* What;
    int Key;
    bool Shift, Ctrl, Alt;
    TTagKeyResult::Kind Expect;
    const char* Text;
  };
  // The order of the rows matters, because they press keys on the same tag without a reset. EM
  // takes Shift+Ctrl+E, then Alt+S, then Shift+F5, and each replaces the one before, so 8308,
  // which is 8192 plus 116, is stored after the loop. Ctrl+F12 is ignored here although the codec
  // can write it.
  const Case cases[] = {
      {"a command's key", 'B', true, true, false, TTagKeyResult::Conflict, "Publish Document"},
      {"Shift and a letter", 'B', true, false, false, TTagKeyResult::Nothing, ""},
      {"a letter alone", 'Q', false, false, false, TTagKeyResult::Nothing, ""},
      {"Ctrl and F12", vkF12, false, true, false, TTagKeyResult::Nothing, ""},
      {"the key the Kitbagz menu opens by", 'K', false, false, true, TTagKeyResult::Conflict, "Kitbagz Menu"},
      {"a key no menu item has", 'E', true, true, false, TTagKeyResult::Assigned, "Shift+Ctrl+E"},
      {"Alt and a letter no menu takes", 'S', false, false, true, TTagKeyResult::Assigned, "Alt+S"},
      {"Shift and F5", vkF1 + 4, true, false, false, TTagKeyResult::Assigned, "Shift+F5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TTagKeyResult result = Press(QStringLiteral("EM"), c.Key, c.Shift, c.Ctrl, c.Alt);
    EXPECT_EQ(result.What, c.Expect);
    EXPECT_EQ(result.Text, QString::fromLatin1(c.Text));
  }
  EXPECT_EQ(StoredValue(QStringLiteral("HTMLTags\\TagShortCuts"), QStringLiteral("EM")), QStringLiteral("8308"));
  ASSERT_EQ(ShortcutKeys().Items().size(), 1u);
  EXPECT_EQ(ShortcutKeys().Items()[0].Caption, QStringLiteral("EM"));

  // Another tag cannot take it; a new key for EM replaces its old one.
  EXPECT_EQ(Press(QStringLiteral("B"), vkF1 + 4, true, false, false).Text, QStringLiteral("EM"));
  EXPECT_EQ(Press(QStringLiteral("EM"), 'E', false, true, true).What, TTagKeyResult::Assigned);
  ASSERT_EQ(ShortcutKeys().Items().size(), 1u);
  EXPECT_EQ(ShortcutKeys().Items()[0].Value, scCtrl | scAlt | 'E');
  // 48 command lines plus one for EM: a new key rewrites the tag's line and does not add a second.
  EXPECT_EQ(ShortcutKeys().ShortcutList.Count(), 49);

  // Delete clears it.
  EXPECT_EQ(Press(QStringLiteral("EM"), vkDelete, false, false, false, true).What, TTagKeyResult::Removed);
  EXPECT_TRUE(ShortcutKeys().Items().empty());
  EXPECT_EQ(StoredValue(QStringLiteral("HTMLTags\\TagShortCuts"), QStringLiteral("EM")), QStringLiteral("<none>"));
}

// A stored key that a command of the window has, or that an earlier item
// has, is not bound again: two bindings of one key would make it do nothing.
TEST_F(TagListsTest, KeysACommandOrAnEarlierItemHasAreNotBoundAgain) {
  const int shiftF5 = scShift | (vkF1 + 4), ctrlS = scCtrl | 'S';
  const std::vector<TShortcutItem> items = {
      {QStringLiteral("EM"), shiftF5}, {QStringLiteral("H1"), ctrlS}, {QStringLiteral("B"), shiftF5},
      {QStringLiteral("}{{MAIL}"), scCtrl | scAlt | 'M'}, {QStringLiteral("NONE"), 0}};
  // The second argument holds the keys that the window's commands have. Of the five items H1 drops
  // out because of it, B because EM came earlier with 8308, and NONE because its word is 0. The
  // two that remain keep their order and their captions, the }{ prefix included.
  const auto bound = BindableShortcutItems(items, {KeyOfShortCut(ctrlS)});
  ASSERT_EQ(bound.size(), 2u);
  EXPECT_EQ(bound[0].first.Caption, QStringLiteral("EM"));
  EXPECT_EQ(bound[0].second, QKeyCombination(Qt::SHIFT, Qt::Key_F5));
  EXPECT_EQ(bound[1].first.Caption, QStringLiteral("}{{MAIL}"));
  EXPECT_EQ(bound[1].second, QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_M));
}

TEST_F(TagListsTest, DeleteOnATagWithoutAKeyRewritesTheListUnchanged) {
  lists_.LoadAll();
  const auto before = Stored(QStringLiteral("HTMLTags\\TagShortCuts"));
  // A value that bears the section's name must not find its way into the list when the list is
  // rewritten.
  Write(QString(), QStringLiteral("TagShortCuts"), QStringLiteral("old place"));
  // Removed is reported although B had no key, and the section has to come out with the same pairs
  // in the same order.
  EXPECT_EQ(Press(QStringLiteral("B"), vkDelete, false, false, false).What, TTagKeyResult::Removed);
  EXPECT_EQ(Stored(QStringLiteral("HTMLTags\\TagShortCuts")), before);
}

TEST_F(TagListsTest, HiddenTagsKeepTheirOrderAndCompareCaseBlind) {
  // The value names are positions and sort as numbers. Sorted as text, 10 would come before 2 and
  // MARQUEE would land ahead of CENTER.
  Write(QStringLiteral("HTMLTags\\TagsHide"), QStringLiteral("1"), QStringLiteral("FONT"));
  Write(QStringLiteral("HTMLTags\\TagsHide"), QStringLiteral("0"), QStringLiteral("BLINK"));
  Write(QStringLiteral("HTMLTags\\TagsHide"), QStringLiteral("10"), QStringLiteral("MARQUEE"));
  Write(QStringLiteral("HTMLTags\\TagsHide"), QStringLiteral("2"), QStringLiteral("CENTER"));
  lists_.LoadHiddenTags();
  EXPECT_EQ(lists_.HiddenTagList, QStringList({"BLINK", "FONT", "CENTER", "MARQUEE"}));
  EXPECT_TRUE(lists_.IsHidden(QStringLiteral("font")));
  // FONT is in the list already, so hiding font must not add a second entry; the size stays 4.
  lists_.HideTag(QStringLiteral("font"));
  EXPECT_EQ(lists_.HiddenTagList.size(), 4);
  lists_.ShowAllTags();
  bool opened = false;
  EXPECT_TRUE(Stored(QStringLiteral("HTMLTags\\TagsHide"), &opened).empty());
}

TEST(TagKeyInserts, ClosingTagOnlyWhereThePairRequiresIt) {
  // A pair's AlwaysRequired setting decides whether the closing tag is written. HR has no pair,
  // and a null syntax has none to offer, so both give the opening tag alone.
  HTMLSyntaxManager syntax;
  syntax.TagPairLookup()->AddTagPair(QStringLiteral("B"))->SetAlwaysRequired(true);
  syntax.TagPairLookup()->AddTagPair(QStringLiteral("P"))->SetAlwaysRequired(false);
  // The pair is found whatever the case of the name, but the tag is written as given: b finds B
  // and yields <b> and </b>.
  EXPECT_EQ(TagKeyText(&syntax, QStringLiteral("b"), QStringLiteral("x")), QStringLiteral("<b>x</b>"));
  EXPECT_EQ(TagKeyText(&syntax, QStringLiteral("P"), QStringLiteral("x")), QStringLiteral("<P>x"));
  EXPECT_EQ(TagKeyText(&syntax, QStringLiteral("HR"), QString()), QStringLiteral("<HR>"));
  EXPECT_EQ(TagKeyText(nullptr, QStringLiteral("HR"), QString()), QStringLiteral("<HR>"));
}

TEST(TagKeyInserts, MacroKeysGoThroughTheInstalledLookup) {
  // No lookup is installed at this point, and the answer must then be no text at all rather than
  // an empty one.
  EXPECT_EQ(MacroKeyText(QStringLiteral("}{{MAIL}"), QStringLiteral("x")), std::nullopt);
  // The caption }{{MAIL} reaches the lookup without its first two characters, as {MAIL}. In the
  // line it returns, the macro's text starts after }{MAIL}}{{, and the {{}} within that text is
  // where the selection goes, here me.
  SetMacroLineLookup([](const QString& tree) -> std::optional<QString> {
    if (tree != QLatin1String("{MAIL}")) return std::nullopt;
    return QStringLiteral("}{MAIL}}{{<a href=\"mailto:\">{{}}</a>");
  });
  EXPECT_EQ(MacroKeyText(QStringLiteral("}{{MAIL}"), QStringLiteral("me")), QStringLiteral("<a href=\"mailto:\">me</a>"));
  EXPECT_EQ(MacroKeyText(QStringLiteral("}{{OTHER}"), QStringLiteral("me")), std::nullopt);
  // The installed lookup outlives the test, so it is taken out again for those that run later.
  SetMacroLineLookup(nullptr);
}

TEST_F(TagListsTest, SyntaxFilesLoadInOrderAndAFailingOneIsNamed) {
  // The variable has to be set before the paths are reset, or the folder would still be the one
  // from before. The end of the test undoes both in the same order.
  qputenv("TABRIX_HOME", TempPath(QStringLiteral("home")).toUtf8());
  ResetAppPathsForTesting();
  const QString folder = SyntaxFolder();
  ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/HTMLSpec4.stx")));
  QFile bad(folder + QStringLiteral("/broken.stx"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is not a syntax file\n\x01\x02");
  bad.close();
  HTMLSyntaxManager manager;
  // The missing gone.stx and the name that leads out of the folder are passed over without a
  // report, so a name in the result means a file that was there but did not load. Finding TABLE
  // afterwards shows that the failing file does not empty the manager.
  const QStringList failed =
      LoadSyntaxFiles(manager, {"gone.stx", "HTMLSpec4.stx", "broken.stx", "../x.stx", "Netscape4.stx"});
  EXPECT_EQ(failed, QStringList({"broken.stx"}));
  EXPECT_NE(manager.TagLookup()->Lookup(QStringLiteral("TABLE")), nullptr);
  qunsetenv("TABRIX_HOME");
  ResetAppPathsForTesting();
}

}  // namespace
