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
  const QByteArray damaged[] = {
      "\"value before any key\"=\"1\"\n",
      "[HKEY_CURRENT_USER\\A]\n\"unclosed=\"1\"\n",
      "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:xyz\n",
      "[HKEY_LOCAL_MACHINE\\A]\n",
      "[-HKEY_CURRENT_USER\\A]\n\"in a deleted key\"=\"1\"\n",
      // A key deeper than any the store keeps.
      "[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(kDeepestRegKey + 1) + "]\n",
  };
  for (const QByteArray& body : damaged) {
    std::vector<RegChange> changes{{RegChange::CreateKey, {"Kept"}, {}}};
    EXPECT_FALSE(ParseRegChanges(Text(body.constData()), changes)) << body.constData();
    EXPECT_EQ(changes.size(), 1u) << body.constData();
  }
}

namespace {

QString DumpValues(const RegKeyNode& node) {
  QString out;
  for (const RegValue& v : node.Values()) {
    out += QLatin1Char(' ') + v.name + QLatin1Char('=');
    out += v.type == RegDataType::Integer ? QStringLiteral("i:%1").arg(v.number) : QStringLiteral("s:") + v.text;
  }
  return out;
}

// Every key below node with its values, read: "A\B: a=s:1 n=i:42"; values
// of the root itself come first, as "(root):".
QString Dump(const RegKeyNode& node, const QString& path = {}) {
  QString out;
  if (path.isEmpty() && !node.Values().empty()) out += QStringLiteral("(root):") + DumpValues(node) + QLatin1Char('\n');
  for (const auto& [key, child] : node.Children()) {
    const QString below = path.isEmpty() ? child->Name() : path + QLatin1Char('\\') + child->Name();
    out += below + QLatin1Char(':') + DumpValues(*child) + QLatin1Char('\n') + Dump(*child, below);
  }
  return out;
}

}  // namespace

// A key's values may stay as the file's text until used: whatever the file
// holds, what is read, and what is written and read again, is what reading
// every line at once gives.
TEST(RegTextTest, ValuesReadWhenUsedAreThoseTheFileHolds) {
  struct Case {
    const char* what;
    const char* body;
    int skipped;
    const char* dump;
  } cases[] = {
      {"plain", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\"n\"=dword:0000002a\n\n", 0, "A: a=s:1 n=i:42\n"},
      {"a key named twice", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\n[HKEY_CURRENT_USER\\B]\n\"b\"=\"2\"\n\n"
                            "[HKEY_CURRENT_USER\\a]\n\"A\"=\"3\"\n\"c\"=\"4\"\n",
       0, "A: a=s:3 c=s:4\nB: b=s:2\n"},
      {"a blank line between values", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n  \n\"b\"=\"2\"\n", 0, "A: a=s:1 b=s:2\n"},
      {"a comment between values", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n; note\n\"b\"=\"2\"\n", 0, "A: a=s:1 b=s:2\n"},
      {"no last line break", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"", 0, "A: a=s:1\n"},
      {"a header with no line break", "[HKEY_CURRENT_USER\\A]", 0, "A:\n"},
      {"a damaged line among plain ones", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n\"c\"=\"3\"\n", 1,
       "A: a=s:1 c=s:3\n"},
      {"CR LF", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"1\"\r\n\"n\"=dword:0000002a\r\n", 0, "A: a=s:1 n=i:42\n"},
      {"one name twice", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\"A\"=\"2\"\n", 0, "A: a=s:2\n"},
      {"digits in capitals", "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:0000002A\n", 0, "A: n=i:42\n"},
      {"values of the root itself", "[HKEY_CURRENT_USER]\n\"a\"=\"1\"\n\n[HKEY_CURRENT_USER\\B]\n\"b\"=\"2\"\n", 0,
       "(root): a=s:1\nB: b=s:2\n"},
      {"escapes", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\"p\"=\"C:\\\\x \\\"q\\\"\"\n", 0, "A: a=s:1 p=s:C:\\x \"q\"\n"},
      {"keys out of order, parents in other cases",
       "[HKEY_CURRENT_USER\\S\\B\\X]\n\"x\"=\"1\"\n\n[HKEY_CURRENT_USER\\s\\A]\n\"a\"=\"2\"\n\n"
       "[HKEY_CURRENT_USER\\S\\b]\n\"b\"=\"3\"\n\n[HKEY_LOCAL_MACHINE\\M]\n\"m\"=\"4\"\n\n[HKEY_CURRENT_USER\\S\\B\\Y]\n",
       1, "S:\nS\\A: a=s:2\nS\\B: b=s:3\nS\\B\\X: x=s:1\nS\\B\\Y:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegKeyNode user(QStringLiteral("HKEY_CURRENT_USER"));
    EXPECT_EQ(ParseRegTree(Text(c.body), user), c.skipped);
    // Written before any value was read, read again, then read.
    const QByteArray written = RegTreeText(user);
    RegKeyNode again(QStringLiteral("HKEY_CURRENT_USER"));
    EXPECT_EQ(ParseRegTree(written, again), 0) << written.constData();
    EXPECT_EQ(Dump(again), QString::fromUtf8(c.dump));
    EXPECT_EQ(Dump(user), QString::fromUtf8(c.dump));
  }
}

// A plain key no one used is written as the file had it; one changed, or a
// copy of it changed, is written as it is now, and the other stays.
TEST(RegTextTest, AnUnusedKeyIsWrittenAsReadAndAChangedOneAsItIs) {
  const QByteArray text = Text("[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\"n\"=dword:0000002a\n\n"
                               "[HKEY_CURRENT_USER\\B]\n\"b\"=\"2\"\n\n");
  RegKeyNode user(QStringLiteral("HKEY_CURRENT_USER"));
  ASSERT_EQ(ParseRegTree(text, user), 0);
  EXPECT_EQ(RegTreeText(user), text);
  auto copy = user.Clone(user.Name());
  copy->Child(QStringLiteral("A"))->SetValue(RegValue::String("a", "changed"));
  EXPECT_EQ(Dump(user), QStringLiteral("A: a=s:1 n=i:42\nB: b=s:2\n"));
  user.Child(QStringLiteral("B"))->RemoveValue(QStringLiteral("b"));
  EXPECT_EQ(RegTreeText(user), Text("[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\"n\"=dword:0000002a\n\n"
                                    "[HKEY_CURRENT_USER\\B]\n\n"));
  EXPECT_EQ(RegTreeText(*copy), Text("[HKEY_CURRENT_USER\\A]\n\"a\"=\"changed\"\n\"n\"=dword:0000002a\n\n"
                                     "[HKEY_CURRENT_USER\\B]\n\"b\"=\"2\"\n\n"));
}

// A sink that fails stops the text there.
TEST(RegTextTest, TheTextStopsWhereItsSinkFails) {
  RegKeyNode user(QStringLiteral("HKEY_CURRENT_USER"));
  for (int i = 0; i < 3000; ++i)
    user.AddChild(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')))
        ->SetValue(RegValue::String("v", QString(1000, QLatin1Char('x'))));
  int pieces = 0;
  EXPECT_FALSE(WriteRegTree(user, [&pieces](QByteArrayView) { return ++pieces < 2; }));
  EXPECT_EQ(pieces, 2);
  QByteArray whole;
  EXPECT_TRUE(WriteRegTree(user, [&whole](QByteArrayView piece) {
    whole += piece;
    return true;
  }));
  EXPECT_EQ(whole, RegTreeText(user));
  EXPECT_GT(whole.size(), 3000 * 1000);
}

// A text that is not valid UTF-16 (half a surrogate pair, as a hand-edited
// file's hex(1): data may give) has no UTF-8 spelling: it goes back in the
// hex(1): form and reads back exactly, in the file and in a list of changes.
// A whole pair stays a quoted text.
TEST(RegTextTest, TextsThatAreNotValidUtf16ReadBackExactly) {
  struct Case {
    const char* what;
    QString text;
    bool quoted;
  } cases[] = {
      {"a lone high half", QString(QChar(0xd800)), false},
      {"a lone low half after a letter", QStringLiteral("a") + QChar(0xdc00), false},
      {"a pair the wrong way round", QString(QChar(0xdc00)) + QChar(0xd800), false},
      {"a whole pair", QString(QChar(0xd83d)) + QChar(0xde00), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegKeyNode user(QStringLiteral("HKEY_CURRENT_USER"));
    user.AddChild(QStringLiteral("A"))->SetValue(RegValue::String("a", c.text));
    const QByteArray written = RegTreeText(user);
    EXPECT_EQ(written.contains("\"a\"=hex(1):"), !c.quoted) << written.constData();
    RegKeyNode again(QStringLiteral("HKEY_CURRENT_USER"));
    ASSERT_EQ(ParseRegTree(written, again), 0);
    EXPECT_EQ(again.Child(QStringLiteral("A"))->Value(QStringLiteral("a"))->text, c.text);
    std::vector<RegChange> read;
    ASSERT_TRUE(ParseRegChanges(RegChangesText({{RegChange::SetValue, {"A"}, RegValue::String("a", c.text)}}), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].value.text, c.text);
  }
  // As a hand-edited file gives it, without the ending NUL: written back
  // and read again, the same text.
  RegKeyNode user(QStringLiteral("HKEY_CURRENT_USER"));
  ASSERT_EQ(ParseRegTree(Text("[HKEY_CURRENT_USER\\A]\n\"a\"=hex(1):00,d8"), user), 0);
  RegKeyNode again(QStringLiteral("HKEY_CURRENT_USER"));
  ASSERT_EQ(ParseRegTree(RegTreeText(user), again), 0);
  EXPECT_EQ(again.Child(QStringLiteral("A"))->Value(QStringLiteral("a"))->text, QString(QChar(0xd800)));
}
