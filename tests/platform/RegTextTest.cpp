// The REGEDIT4 text of the settings store, read and written without a store.
#include "platform/RegText.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

QByteArray Text(const char* body) { return QByteArray("REGEDIT4\n\n") + body; }

}  // namespace

// Lines as other writers leave them: CR LF ends, long hex values continued
// on the following lines, a default value, and names of the user's root
// spelt in another case.
TEST(RegTextTest, TreeTextReadsWhatOtherWritersLeave) {
  RegKeyNode user(QStringLiteral("HKEY_CURRENT_USER"));
  const int skipped = ParseRegTree(Text("[hkey_current_user\\A]\r\n"
                                        "@=\"default\"\r\n"
                                        "\"bin\"=hex:01,02,\\\r\n"
                                        "  03,ff\r\n"
                                        "\"text\"=hex(1):41,00,0a,00,42,00,00,00\r\n"
                                        "\"n\"=DWORD:0000002a\r\n"),
                                   user);
  EXPECT_EQ(skipped, 0);
  const RegKeyNode* a = user.Child(QStringLiteral("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Value(QString())->text, QStringLiteral("default"));
  EXPECT_EQ(a->Value(QStringLiteral("bin"))->binary, QByteArray("\x01\x02\x03\xff", 4));
  EXPECT_EQ(a->Value(QStringLiteral("text"))->text, QStringLiteral("A\nB"));
  EXPECT_EQ(a->Value(QStringLiteral("n"))->number, 42);

  // Written and read again, the tree is the same.
  RegKeyNode again(QStringLiteral("HKEY_CURRENT_USER"));
  EXPECT_EQ(ParseRegTree(RegTreeText(user), again), 0);
  EXPECT_EQ(RegTreeText(again), RegTreeText(user));
}

// Changes keep their order and kinds through the text: a key deleted and
// then written again stays a rewrite, not a write undone.
TEST(RegTextTest, ChangesReadBackInTheirOrder) {
  const std::vector<RegChange> changes{
      {RegChange::DeleteKey, {"List"}, {}},
      {RegChange::SetValue, {"List"}, RegValue::String("first \"quoted\"\n", "x")},
      {RegChange::SetValue, {"List"}, RegValue::Integer("second", -1)},
      {RegChange::DeleteValue, {"Other", "Sub"}, RegValue::String("gone", {})},
      {RegChange::CreateKey, {"Empty"}, {}},
      {RegChange::SetValue, {"List"}, RegValue::Binary({}, QByteArray("\0\1", 2))},
  };
  std::vector<RegChange> read;
  ASSERT_TRUE(ParseRegChanges(RegChangesText(changes), read));
  // Each header also makes its key: those are the only changes added.
  std::vector<RegChange> withoutHeaders;
  for (const RegChange& c : read)
    if (c.kind != RegChange::CreateKey || c.key == QStringList{"Empty"}) withoutHeaders.push_back(c);
  ASSERT_EQ(withoutHeaders.size(), changes.size());
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(withoutHeaders[i].kind, changes[i].kind);
    EXPECT_EQ(withoutHeaders[i].key, changes[i].key);
    if (changes[i].kind == RegChange::SetValue) {
      EXPECT_TRUE(withoutHeaders[i].value == changes[i].value);
    } else if (changes[i].kind == RegChange::DeleteValue) {
      EXPECT_EQ(withoutHeaders[i].value.name, changes[i].value.name);
    }
  }
}

// A list of changes that is damaged anywhere gives none of them.
TEST(RegTextTest, DamagedChangesGiveNothing) {
  const char* damaged[] = {
      "\"value before any key\"=\"1\"\n",
      "[HKEY_CURRENT_USER\\A]\n\"unclosed=\"1\"\n",
      "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:xyz\n",
      "[HKEY_LOCAL_MACHINE\\A]\n",
      "[-HKEY_CURRENT_USER\\A]\n\"in a deleted key\"=\"1\"\n",
  };
  for (const char* body : damaged) {
    std::vector<RegChange> changes{{RegChange::CreateKey, {"Kept"}, {}}};
    EXPECT_FALSE(ParseRegChanges(Text(body), changes)) << body;
    EXPECT_EQ(changes.size(), 1u) << body;
  }
}
