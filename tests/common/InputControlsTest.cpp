// The filtered input controls: typing filters, histories kept under the
// settings and restored, passwords kept in the keyring.
#include "ControlTestSupport.h"
#include "common/brincomb.h"
#include "common/brindle.h"
#include "common/brinedit.h"
#include "platform/Registry.h"
#include "support/DeadKeyring.h"
#include "support/TestSupport.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QApplication>
#include <QTest>

using namespace tabrix;
using tabrix::test::DeadKeyring;
using tabrix::test::LeaveFocus;

namespace {

const QString kRecent = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Recent");

// The two markers keep a missing key and a missing value apart from a value that is stored but
// empty, which the password tests rely on.
QString StoredValue(const QString& key, const QString& value) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(QLatin1Char('\\') + key)) return QStringLiteral("<no key>");
  if (!reg.ValueExists(value)) return QStringLiteral("<no value>");
  return reg.ReadString(value);
}

void StoreValue(const QString& key, const QString& value, const QString& text) {
  TRegistry reg;
  // Passing true creates the key if it is not there yet.
  reg.OpenKey(QLatin1Char('\\') + key, true);
  reg.WriteString(value, text);
}

// A password edit keeping its text under Recent\Pass.
void MakePasswordEdit(TBrinEdit& edit) {
  // The echo mode is what sends the text to the keyring; the other settings are those of an
  // ordinary stored edit.
  edit.setEchoMode(QLineEdit::Password);
  edit.RegStore = true;
  edit.SetRegPath(kRecent);
  edit.RegValue = QStringLiteral("Pass");
}

class BrinComboTest : public tabrix::test::FreshRegistryTest {
 protected:
  // Adding entries to an empty combo selects the first and shows its text, so the edit text is
  // cleared to let a test start from a blank box.
  void MakeCombo(const QStringList& entries) {
    combo.addItems(entries);
    combo.setEditText(QString());
  }
  // Clearing sets the text directly, while the typed characters arrive as key presses and so pass
  // through the filters.
  void Type(const QString& text) {
    combo.setEditText(QString());
    QTest::keyClicks(&combo, text);
  }
  TBrinCombo combo;
};

// Puts a keyring in memory in place of the installed one, so passwords never reach the real one.
class BrinEditTest : public tabrix::test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    previous = InstallKeyring(&keyring);
  }
  void TearDown() override {
    // Put back before the fixture's own keyring is destroyed, since the program holds only a
    // pointer to it.
    InstallKeyring(previous);
    // The secrets kept for the session are shared by the whole program, and would otherwise be
    // found by the next test.
    SessionSecrets() = TMemoryKeyring();
    FreshRegistryTest::TearDown();
  }
  TMemoryKeyring keyring;
  IKeyring* previous = nullptr;
  TBrinEdit edit;
};


}  // namespace

// ---------------------------------------------------------------------------
// TBrinCombo

TEST_F(BrinComboTest, PublishesFixedVersionAndAbsoluteMaxItems) {
  EXPECT_EQ(combo.Version(), "1.05");
  // Writing the property is accepted but has no effect.
  combo.setProperty("Version", QStringLiteral("9"));
  EXPECT_EQ(combo.property("Version").toString(), "1.05");
  // The sign is dropped, so -5 becomes 5. A path, likewise, gets the leading backslash it lacks.
  combo.SetMaxItems(-5);
  EXPECT_EQ(combo.MaxItems(), 5);
  combo.SetRegPath(QStringLiteral("Software\\X"));
  EXPECT_EQ(combo.RegPath(), "\\Software\\X");
}

// Duplicates are compared without regard to case, so "BETA" counts as "Beta" and the entry keeps
// its spelling.
TEST_F(BrinComboTest, EnterOnCaseVariantOfEntryAddsNothing) {
  combo.PreventDuplicates = true;
  combo.Options = bcAddOnCR;
  MakeCombo({"Alpha", "Beta"});
  Type(QStringLiteral("BETA"));
  QTest::keyClick(&combo, Qt::Key_Return);
  EXPECT_EQ(combo.Entries(), QStringList({"Alpha", "Beta"}));
}

// "four" goes on top and makes four entries; with a limit of 3 the last one, "three", is dropped.
TEST_F(BrinComboTest, EnterAddsNewestOnTopAndDropsOldestBeyondMaxItems) {
  combo.Options = bcAddOnCR;
  combo.MoveSelectedToTop = true;
  combo.SetMaxItems(3);
  MakeCombo({"one", "two", "three"});
  Type(QStringLiteral("four"));
  QTest::keyClick(&combo, Qt::Key_Return);
  EXPECT_EQ(combo.Entries(), QStringList({"four", "one", "two"}));
}

// Leaving the box appends the entry without applying the limit, and all four are written. The
// limit of 3 takes effect when the history is read back, and the first entry then becomes the
// text.
TEST_F(BrinComboTest, AddOnExitKeepsExtraEntryUntilNextRead) {
  combo.Options = bcAddOnExit | bcWriteOnExit;
  combo.RegStore = true;
  combo.SetRegPath(kRecent);
  combo.RegValue = QStringLiteral("Href");
  combo.SetMaxItems(3);
  MakeCombo({"one", "two", "three"});
  Type(QStringLiteral("four"));
  QSignalSpy exits(&combo, &TBrinCombo::OnExit);
  LeaveFocus(&combo);
  EXPECT_EQ(exits.count(), 1);
  EXPECT_EQ(combo.count(), 4);
  EXPECT_EQ(StoredValue(kRecent, "Href"), "one,two,three,four");
  combo.ReadFromRegistry();
  EXPECT_EQ(combo.Entries(), QStringList({"one", "two", "three"}));
  EXPECT_EQ(combo.currentText(), "one");
}

// Traced through "1.2xAb3": the point passes though AllowChars lacks it, x is not allowed, A
// passes as a, and b is allowed but blocked by B. That leaves "1.2A3".
TEST_F(BrinComboTest, CharacterFiltersIgnoreCaseAndAlwaysPassPoint) {
  combo.AllowChars = QStringLiteral("0123456789ab");
  combo.BlockChars = QStringLiteral("B");
  Type(QStringLiteral("1.2xAb3"));
  EXPECT_EQ(combo.currentText(), "1.2A3");
}

// The filter runs first, and a blocked key reaches the handler as a null character, recorded here
// as "_". What the handler leaves in key is what gets typed: a turns into b, x stays dropped and c
// passes.
TEST_F(BrinComboTest, KeyPressHandlerSeesFilteredKeyAndMayChangeIt) {
  combo.BlockChars = QStringLiteral("x");
  QString seen;
  QObject::connect(&combo, &TBrinCombo::OnKeyPress, [&seen](QChar& key) {
    seen += key.isNull() ? QChar(u'_') : key;
    if (key == QLatin1Char('a')) key = QLatin1Char('b');
  });
  Type(QStringLiteral("axc"));
  EXPECT_EQ(seen, "a_c");
  EXPECT_EQ(combo.currentText(), "bc");
}

// The entries share one comma-separated value, so blanks, commas, quotes and an empty entry have
// to survive being joined and split. Writing by direct call works without RegStore; Loaded reads
// because it is set.
TEST_F(BrinComboTest, HistoryRoundTripsThroughSettingsWithAwkwardEntries) {
  const QStringList entries{"plain", "with blank", "a,comma", "say \"hi\"", "", "last"};
  combo.SetRegPath(kRecent);
  combo.RegValue = QStringLiteral("Title");
  combo.addItems(entries);
  combo.WriteToRegistry();

  TBrinCombo loaded;
  loaded.RegStore = true;
  loaded.SetRegPath(kRecent);
  loaded.RegValue = QStringLiteral("Title");
  loaded.Loaded();
  EXPECT_EQ(loaded.Entries(), entries);
  EXPECT_EQ(loaded.currentText(), "plain");
}

// Without RegStore a read does nothing. With it, a value that is not stored reads as an empty
// history and clears the entries.
TEST_F(BrinComboTest, ReadWithoutRegStoreOrValueLeavesEntries) {
  MakeCombo({"kept"});
  combo.SetRegPath(kRecent);
  combo.RegValue = QStringLiteral("Fonts");
  combo.ReadFromRegistry();
  EXPECT_EQ(combo.Entries(), QStringList({"kept"}));
  combo.RegStore = true;
  combo.ReadFromRegistry();
  EXPECT_EQ(combo.count(), 0);
}

// The path is set and only RegValue is blank. The check comes before the key is opened, so not
// even an empty key is left behind.
TEST_F(BrinComboTest, WriteWithBlankPathOrValueReportsAndWritesNothing) {
  tabrix::test::ScopedMessageAnswer answer;
  combo.SetRegPath(kRecent);
  combo.WriteToRegistry();
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith("Internal BrinCombo Error"));
  EXPECT_EQ(StoredValue(kRecent, ""), "<no key>");
}

TEST_F(BrinComboTest, ChoosingEntryMovesItToTop) {
  combo.MoveSelectedToTop = true;
  MakeCombo({"one", "two", "three"});
  QSignalSpy clicks(&combo, &TBrinCombo::OnClick);
  // Emitted by hand, as the combo does when the user picks the third entry. The entry moves to the
  // top and the selection follows it, with a single OnClick.
  emit combo.activated(2);
  EXPECT_EQ(combo.Entries(), QStringList({"three", "one", "two"}));
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(clicks.count(), 1);
}

// ---------------------------------------------------------------------------
// TBrinEdit

TEST_F(BrinEditTest, PublishesFixedVersionAndDecimalPlacesFollowAllowDecimal) {
  EXPECT_EQ(edit.Version(), "1.4");
  edit.setProperty("Version", QStringLiteral("2"));
  EXPECT_EQ(edit.property("Version").toString(), "1.4");
  // Switching decimals on gives two places, but switching on what is already on keeps a number set
  // since. Switching off returns it to 0.
  edit.SetAllowDecimal(true);
  EXPECT_EQ(edit.DecimalPlaces, 2);
  edit.DecimalPlaces = 3;
  edit.SetAllowDecimal(true);
  EXPECT_EQ(edit.DecimalPlaces, 3);
  edit.SetAllowDecimal(false);
  EXPECT_EQ(edit.DecimalPlaces, 0);
}

// The limit is tested against the text as it would be after the key. "25" and 6 would make 256,
// above 255, so the key is refused; 5 makes exactly 255 and is accepted.
TEST_F(BrinEditTest, NumericMaxRefusesDigitsThatExceedIt) {
  edit.NumericOnly = true;
  edit.Max = 255;
  edit.setText(QStringLiteral("25"));
  QTest::keyClick(&edit, Qt::Key_6);
  EXPECT_EQ(edit.text(), "25");
  QTest::keyClick(&edit, Qt::Key_5);
  EXPECT_EQ(edit.text(), "255");
  // With all the text selected, the 9 replaces it, so 9 is tested and not 2559.
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_9);
  EXPECT_EQ(edit.text(), "9");
  QTest::keyClicks(&edit, QStringLiteral("a-.x"));
  // Digits of other scripts are no number: they would pass Max unchecked.
  for (const QChar digit : QStringLiteral("\u0669\u0967\uff19")) {
    // The event is built by hand to carry the character as its text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(digit));
    QApplication::sendEvent(&edit, &press);
  }
  EXPECT_EQ(edit.text(), "9");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "");
}

// In "12.345." the 5 would be a third decimal and the last point a second one, so both are
// refused. Once the decimals are full, a digit before the point is refused as well.
TEST_F(BrinEditTest, DecimalPlacesLimitDigitsAnywhereAndOnePoint) {
  edit.NumericOnly = true;
  edit.SetAllowDecimal(true);
  QTest::keyClicks(&edit, QStringLiteral("12.345."));
  EXPECT_EQ(edit.text(), "12.34");
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_7);
  EXPECT_EQ(edit.text(), "12.34");
}

// Unlike in the combo, case matters: x is blocked while X is allowed, and A is refused because
// only a is listed.
TEST_F(BrinEditTest, BlockAndAllowCharsCompareCaseSensitively) {
  edit.BlockChars = QStringLiteral("x");
  edit.AllowChars = QStringLiteral("abcX");
  QTest::keyClicks(&edit, QStringLiteral("aAxXbd"));
  EXPECT_EQ(edit.text(), "aXb");
}

// Only a whole number below Min is raised, so "1" and "-4" become "2". An empty text and "x1" are
// no numbers and stay. The handler for OnExit must already see the corrected text.
TEST_F(BrinEditTest, ExitRaisesToMinBeforeOnExitAndLeavesOtherTexts) {
  edit.Min = 2;
  QString seenAtExit;
  QObject::connect(&edit, &TBrinEdit::OnExit, [&] { seenAtExit = edit.text(); });
  for (const auto& [typed, shown] : std::vector<std::pair<QString, QString>>{
           {"1", "2"}, {"", ""}, {"5", "5"}, {"x1", "x1"}, {"-4", "2"}}) {
    edit.setText(typed);
    LeaveFocus(&edit);
    EXPECT_EQ(edit.text(), shown) << typed.toStdString();
    EXPECT_EQ(seenAtExit, shown) << typed.toStdString();
  }
}

// The whole text has to be an integer: "4.2" gives 0, not 4.
TEST_F(BrinEditTest, GetIntValueIsZeroForNonNumbers) {
  for (const auto& [text, value] : std::vector<std::pair<QString, int>>{
           {"42", 42}, {"", 0}, {"4.2", 0}, {"abc", 0}, {"-7", -7}}) {
    edit.setText(text);
    EXPECT_EQ(edit.GetIntValue(), value) << text.toStdString();
  }
}

// With beOnChange a new text is stored at once; with beOnCarriageReturn the old one stays stored
// until Return is pressed.
TEST_F(BrinEditTest, TextIsKeptAndRestoredAtTheChosenMoments) {
  edit.RegStore = true;
  edit.SetRegPath(kRecent);
  edit.RegValue = QStringLiteral("Base");
  edit.Options = beOnChange;
  edit.setText(QStringLiteral("http://a/"));
  EXPECT_EQ(StoredValue(kRecent, "Base"), "http://a/");
  edit.Options = beOnCarriageReturn;
  edit.setText(QStringLiteral("http://b/"));
  EXPECT_EQ(StoredValue(kRecent, "Base"), "http://a/");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(StoredValue(kRecent, "Base"), "http://b/");

  TBrinEdit loaded;
  loaded.setText(QStringLiteral("designed"));
  loaded.RegStore = true;
  loaded.SetRegPath(kRecent);
  // A value that is not stored leaves the text already in the edit, where the combo would clear
  // its entries.
  loaded.RegValue = QStringLiteral("Missing");
  loaded.Loaded();
  EXPECT_EQ(loaded.text(), "designed");
  loaded.RegValue = QStringLiteral("Base");
  loaded.Loaded();
  EXPECT_EQ(loaded.text(), "http://b/");
}

TEST_F(BrinEditTest, WriteWithBlankPathReports) {
  tabrix::test::ScopedMessageAnswer answer;
  edit.WriteToRegistry();
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, "TBrinEdit Internal Error : WriteToRegistry called while sRegPath was blank !");
}

// The plain text stored earlier is emptied once the keyring has accepted the password, so no
// readable copy stays in the settings. The value itself remains, as "" and not the marker for a
// missing one.
TEST_F(BrinEditTest, PasswordGoesToKeyringAndSettingsValueStaysEmpty) {
  StoreValue(kRecent, "Pass", "old");
  MakePasswordEdit(edit);
  edit.setText(QStringLiteral("s3cret, \"x\""));
  edit.WriteToRegistry();
  EXPECT_EQ(edit.LastSecretStatus(), KeyringStatus::Ok);
  EXPECT_EQ(StoredValue(kRecent, "Pass"), "");
  EXPECT_EQ(keyring.Read(QString(ksEditPasswords), edit.SecretAccount()).secret, "s3cret, \"x\"");

  TBrinEdit loaded;
  MakePasswordEdit(loaded);
  loaded.Loaded();
  EXPECT_EQ(loaded.text(), "s3cret, \"x\"");
}

// Loading unscrambles the stored text into the edit. The write then puts it in the keyring and
// empties the stored value.
TEST_F(BrinEditTest, ScrambledPasswordFromOlderSettingsMovesToKeyringOnWrite) {
  StoreValue(kRecent, "Pass", ScrambleText("old, pw", "ENC"));
  MakePasswordEdit(edit);
  edit.Loaded();
  EXPECT_EQ(edit.text(), "old, pw");
  edit.WriteToRegistry();
  EXPECT_EQ(StoredValue(kRecent, "Pass"), "");
  EXPECT_EQ(keyring.Read(QString(ksEditPasswords), edit.SecretAccount()).secret, "old, pw");
}

// When the keyring cannot be used, a stored text is still read, even if it is not scrambled. A new
// password is kept for the session only, and the settings keep their old value. The next edit
// finds the session's password first, so it shows "new one" and not "handwritten".
TEST_F(BrinEditTest, PasswordWithoutKeyringLastsForTheSessionOnly) {
  DeadKeyring dead;
  InstallKeyring(&dead);
  StoreValue(kRecent, "Pass", "handwritten");
  MakePasswordEdit(edit);
  edit.Loaded();
  EXPECT_EQ(edit.text(), "handwritten");
  edit.setText(QStringLiteral("new one"));
  edit.WriteToRegistry();
  EXPECT_EQ(edit.LastSecretStatus(), KeyringStatus::Unavailable);
  EXPECT_EQ(StoredValue(kRecent, "Pass"), "handwritten");

  TBrinEdit again;
  MakePasswordEdit(again);
  again.Loaded();
  EXPECT_EQ(again.text(), "new one");
  // dead is about to go out of scope, so it must not stay installed.
  InstallKeyring(&keyring);
}

// The last argument reports where the folder came from: false when the text names an existing
// folder or none is found, true when the stored one is used and should be kept up to date.
TEST_F(BrinEditTest, BrowseStartsInTextFolderElseRemembersStoredFolder) {
  const QString folder = TempPath(QStringLiteral("docs"));
  ASSERT_TRUE(QDir().mkpath(folder));
  bool remember = true;
  EXPECT_EQ(BrowseStartFolder(folder + "/page.htm", kRecent, "Dir", remember), folder);
  EXPECT_FALSE(remember);
  StoreValue(kRecent, "Dir", "/stored/");
  EXPECT_EQ(BrowseStartFolder("/nowhere/page.htm", kRecent, "Dir", remember), "/stored/");
  EXPECT_TRUE(remember);
  EXPECT_EQ(BrowseStartFolder("", "", "Dir", remember), "");
  EXPECT_FALSE(remember);
  // A bare name has no folder: not the working folder, the stored one.
  EXPECT_EQ(BrowseStartFolder("a.gif", kRecent, "Dir", remember), "/stored/");
  EXPECT_TRUE(remember);
}

TEST_F(BrinEditTest, BrowseButtonPutsChosenFileInTextAndStoresItsFolder) {
  const QString folder = TempPath(QStringLiteral("img"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile(folder + "/a.gif").open(QIODevice::WriteOnly);
  // Pairs of label and patterns become Qt filters: semicolons turn into blanks and "*.*" into "*",
  // so that names without a dot match as well.
  edit.FileFilter = QStringLiteral("Images|*.gif;*.png|All|*.*");
  edit.FileBrowserInitDirRegPath = kRecent;
  edit.FileBrowserInitDirRegValue = QStringLiteral("ImgDir");
  edit.SetFileBrowser(true);
  ASSERT_NE(edit.BrowseButton(), nullptr);
  QStringList filters;
  const ModalHook previous = SetModalHook([&](QDialog& d) {
    // Casting to a reference throws if some other dialog opens, so the test fails at this point
    // instead of selecting nothing.
    auto& dialog = dynamic_cast<QFileDialog&>(d);
    filters = dialog.nameFilters();
    dialog.selectFile(folder + "/a.gif");
    return mrOk;
  });
  edit.BrowseButton()->trigger();
  SetModalHook(previous);
  EXPECT_EQ(filters, QStringList({"Images (*.gif *.png)", "All (*)"}));
  EXPECT_EQ(edit.text(), folder + "/a.gif");
  // The folder is stored with its closing slash, ready for the next browse to start in.
  EXPECT_EQ(StoredValue(kRecent, "ImgDir"), folder + "/");
  // The button exists only while browsing is switched on.
  edit.SetFileBrowser(false);
  EXPECT_EQ(edit.BrowseButton(), nullptr);
}
