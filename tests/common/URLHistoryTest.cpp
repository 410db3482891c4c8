// The address box: its history under the settings and completion from it.
#include "common/CURLHistory.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace tabrix;

namespace {

// Held without a leading backslash, as the box takes it; direct TRegistry calls put one in front.
const QString kKey = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\URLs");

// A key that can't be opened gives an empty list, the same result as a key without values.
QStringList StoredNames() {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(QLatin1Char('\\') + kKey)) return {};
  return reg.GetValueNames();
}

class URLHistoryTest : public tabrix::test::FreshRegistryTest {
 protected:
  // The base class goes first, so the registry is set up before the box is given its key.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    box.RegistryKey = kKey;
  }
  // Empties the box first, so text from an earlier call can't become part of the new prefix, then
  // sends single key clicks so that completion runs as it does for a user.
  void Type(const QString& text) {
    box.setEditText(QString());
    QTest::keyClicks(&box, text);
  }
  QString Selected() { return box.lineEdit()->selectedText(); }
  TURLHistory box;
};

}  // namespace

TEST(URLCompletion, SchemeMustMatchExactlyAndMostRecentWins) {
  const QStringList entries{"http://example.com/new", "ftp://files.example.com/pub", "mailto:ann@example.com",
                            "http://example.com/old"};
  struct Case {
    const char* typed;
    const char* completion;
  } cases[] = {
      {"exa", "example.com/new"},
      {"http://exa", "example.com/new"},
      {"example.com/o", "example.com/old"},
      {"ftp://exa", ""},
      {"HTTP://exa", ""},
      {"ftp://fi", "files.example.com/pub"},
      {"mailto:an", "ann@example.com"},
      {"an", ""},
      {"EXA", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(URLCompletion(entries, c.typed), QString(c.completion)) << c.typed;
}

// The keypad modifier alone tells the two 5 keys apart, 53 from 101; Shift doesn't change a
// letter's code. A key with no mapping, such as the period, gives 0.
TEST(URLCompletion, VirtualKeyCodesOfQtKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int vk;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 65},        {Qt::Key_Z, Qt::ShiftModifier, 90},
      {Qt::Key_5, Qt::NoModifier, 53},        {Qt::Key_5, Qt::KeypadModifier, 101},
      {Qt::Key_F1, Qt::NoModifier, 112},      {Qt::Key_F11, Qt::NoModifier, 122},
      {Qt::Key_Return, Qt::NoModifier, 13},   {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_Period, Qt::NoModifier, 0},    {Qt::Key_Slash, Qt::KeypadModifier, 111},
  };
  for (const Case& c : cases) {
    const QKeyEvent e(QEvent::KeyRelease, c.key, c.mods);
    EXPECT_EQ(VirtualKeyCode(e), c.vk) << c.key;
  }
}

TEST_F(URLHistoryTest, TypingCompletesFromHistoryAndSelectsTail) {
  box.AddURL("http://example.com/page");
  Type("exa");
  EXPECT_EQ(box.currentText(), "example.com/page");
  // The selection starts right after the three typed letters, so it is exactly the part the user
  // didn't type.
  EXPECT_EQ(Selected(), "mple.com/page");
  // The next letter replaces the completed tail, and completes again.
  QTest::keyClick(&box, Qt::Key_M);
  EXPECT_EQ(box.currentText(), "example.com/page");
  EXPECT_EQ(Selected(), "ple.com/page");
  // Return accepts the completion: the selection goes and the caret moves to the end, so further
  // typing adds to the address instead of replacing its tail.
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(box.lineEdit()->cursorPosition(), box.currentText().size());
}

TEST_F(URLHistoryTest, CompletionKeepsTypedSchemeAndIgnoresDigitsAndOtherSchemes) {
  box.AddURL("ftp://files.example.com");
  box.AddURL("http://www.example.com");
  Type("ftp://fi");
  EXPECT_EQ(box.currentText(), "ftp://files.example.com");
  Type("HTTP://ww");
  EXPECT_EQ(box.currentText(), "HTTP://ww");
  // This entry does begin with the typed 2, so the box staying at "2" is due to the digit and not
  // to a lack of matches.
  box.AddURL("http://2go.example.com");
  Type("2");
  EXPECT_EQ(box.currentText(), "2");
}

TEST_F(URLHistoryTest, AddTypedUrlPrefixesHttpAndMovesCaseVariantToTop) {
  box.setEditText("a.example.com");
  box.AddTypedURL();
  box.AddURL("mailto:b@example.com");
  box.AddURL("ftp://c.example.com");
  EXPECT_EQ(box.Entries(), QStringList({"ftp://c.example.com", "mailto:b@example.com", "http://a.example.com"}));
  // Differs from the stored address only in case, so no fourth entry appears: the existing one
  // moves from last place to first and keeps its old spelling.
  box.setEditText("A.Example.COM");
  box.AddTypedURL();
  EXPECT_EQ(box.Entries(), QStringList({"http://a.example.com", "ftp://c.example.com", "mailto:b@example.com"}));
}

TEST_F(URLHistoryTest, HistoryIsRestoredMostRecentFirst) {
  for (const char* u : {"http://one/", "http://two/", "http://three/"}) box.AddURL(u);
  // A second box sees only what reached the registry. SaveHistory isn't called before this, so
  // AddURL has to store the list by itself.
  TURLHistory loaded;
  loaded.RegistryKey = kKey;
  loaded.Loaded();
  EXPECT_EQ(loaded.Entries(), QStringList({"http://three/", "http://two/", "http://one/"}));
  EXPECT_EQ(StoredNames(), QStringList({"URL0", "URL1", "URL2"}));

  // Slots written out of order (by hand, or an older copy) still load by
  // number, so a save and reload changes nothing.
  TRegistry reg;
  reg.DeleteKey(QLatin1Char('\\') + kKey);
  reg.OpenKey(QLatin1Char('\\') + kKey, true);
  // Each value contains its own slot name, which makes the load order readable from the entries.
  // Sorted as text, URL10 would come before URL2; by number it comes last.
  for (const char* n : {"URL10", "URL1", "URL2", "URL0"}) reg.WriteString(n, QStringLiteral("http://%1/").arg(n));
  TURLHistory mixed;
  mixed.RegistryKey = kKey;
  mixed.Loaded();
  const QStringList byNumber{"http://URL0/", "http://URL1/", "http://URL2/", "http://URL10/"};
  EXPECT_EQ(mixed.Entries(), byNumber);
  ASSERT_TRUE(mixed.SaveHistory());
  // Loading again into a filled box must replace its entries, not add to them, or the four would
  // double.
  mixed.Loaded();
  EXPECT_EQ(mixed.Entries(), byNumber);
}

TEST_F(URLHistoryTest, SaveAfterShrinkingLeavesOnlyTheEntries) {
  for (const char* u : {"http://one/", "http://two/", "http://three/"}) box.AddURL(u);
  {
    TRegistry reg;
    // A subkey and a foreign value are planted under the history key; saving has to clear both
    // away along with the surplus slots.
    reg.OpenKey(QLatin1Char('\\') + kKey + "\\Stray", true);
    reg.WriteString("x", "y");
    reg.OpenKey(QLatin1Char('\\') + kKey, false);
    reg.WriteInteger("Other", 1);
  }
  // Index 0 is the most recent entry, so the two removals take "three" and then "two". The oldest,
  // "one", is left and must move from slot URL2 to URL0 when saved.
  box.removeItem(0);
  box.removeItem(0);
  EXPECT_TRUE(box.SaveHistory());
  EXPECT_EQ(StoredNames(), QStringList({"URL0"}));
  TRegistry reg;
  reg.OpenKeyReadOnly(QLatin1Char('\\') + kKey);
  EXPECT_EQ(reg.ReadString("URL0"), "http://one/");
  EXPECT_TRUE(reg.GetKeyNames().isEmpty());
}

TEST_F(URLHistoryTest, WithoutKeyHistoryLivesInMemoryOnly) {
  // An empty key name turns storage off: AddURL still fills the list, but the key must not even be
  // created.
  box.RegistryKey.clear();
  box.AddURL("http://kept/");
  EXPECT_EQ(box.Entries(), QStringList({"http://kept/"}));
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(QLatin1Char('\\') + kKey));
}

TEST_F(URLHistoryTest, LoadSkipsEmptyAndNonTextValues) {
  {
    TRegistry reg;
    reg.OpenKey(QLatin1Char('\\') + kKey, true);
    reg.WriteString("URL0", "http://a/");
    // An empty text and a number sit between two good slots. Loading has to step over both and go
    // on to URL3, not stop at the first slot it can't use.
    reg.WriteString("URL1", "");
    reg.WriteInteger("URL2", 5);
    reg.WriteString("URL3", "http://b/");
  }
  box.Loaded();
  EXPECT_EQ(box.Entries(), QStringList({"http://a/", "http://b/"}));
}
