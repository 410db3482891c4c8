/*
 * Checks the registry object that opens sections below the product key, and the free readers that
 * take a fallback. TabrixReg() hands out one shared object, and readers called without an object
 * read the section last opened on it, so OpenSection has to come first. The last test needs no
 * registry and pins down spellings in the name table.
 */
#include "common/uRegistry.h"
#include "support/TestSupport.h"

using namespace tabrix;
using tabrix::test::FreshRegistryTest;

namespace {
// The fresh registry matters: the first test expects that no Options key exists yet.
class TabrixRegTest : public FreshRegistryTest {};
}  // namespace

TEST_F(TabrixRegTest, OpenSectionMakesTheProductKeyButOnlyCreatesSectionsWhenAsked) {
  TTabrixReg& reg = TabrixReg();
  EXPECT_FALSE(reg.OpenSection(QString(rkOptionsGeneral), false));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Brindle\\Tabrix5"));  // the product key stays open
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Software\\Brindle\\Tabrix5")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Options")));

  // An empty section name stands for the product key itself.
  EXPECT_TRUE(reg.OpenSection(QString(), false));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Brindle\\Tabrix5"));
  EXPECT_TRUE(reg.OpenSection(QString(rkOptionsGeneral), true));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Brindle\\Tabrix5\\Options\\General"));
  reg.CloseSection();
  EXPECT_FALSE(reg.HasCurrentKey());
}

// The shared object may remember a section it has opened. After another object deletes the key,
// reopening must fail, and after recreation it must read the new 2, not the old 1.
TEST_F(TabrixRegTest, ReopenedSectionFollowsDeletionAndRecreationByAnotherHandle) {
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection(QString(rkOptionsGeneral), true));
  reg.WriteInteger(QStringLiteral("N"), 1);
  ASSERT_TRUE(reg.OpenSection(QString(rkOptionsGeneral), false));  // now remembered

  TTabrixReg other;
  ASSERT_TRUE(other.OpenSection(QString(), false));
  ASSERT_TRUE(other.DeleteKey(QString(rkOptionsGeneral)));
  EXPECT_FALSE(reg.OpenSection(QString(rkOptionsGeneral), false));

  ASSERT_TRUE(other.OpenSection(QString(rkOptionsGeneral), true));
  other.WriteInteger(QStringLiteral("N"), 2);
  ASSERT_TRUE(reg.OpenSection(QString(rkOptionsGeneral), false));
  EXPECT_EQ(ReadRegInteger(reg, QStringLiteral("N"), 0), 2);
}

// A stored empty text is returned as it is, while a missing value or one of another type gives
// KeyNotExist. Any number but 0 would do for true, as 2 does here, and a stored -1 is a value, not
// a failure.
TEST_F(TabrixRegTest, ReadersFallBackAndNeverRaise) {
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection(QString(rkOptionsGeneral), true));
  reg.WriteString(QStringLiteral("Empty"), QString());
  reg.WriteString(QStringLiteral("Word"), QStringLiteral("true"));
  reg.WriteInteger(QStringLiteral("Two"), 2);
  reg.WriteInteger(QStringLiteral("Minus"), -1);

  EXPECT_EQ(ReadRegString(QStringLiteral("Empty")), QString());
  EXPECT_EQ(ReadRegString(QStringLiteral("Missing")), QStringLiteral("KeyNotExist"));
  EXPECT_EQ(ReadRegString(QStringLiteral("Two")), QStringLiteral("KeyNotExist"));
  EXPECT_TRUE(ReadRegBool(QStringLiteral("Two"), false));
  EXPECT_FALSE(ReadRegBool(QStringLiteral("Word"), false));  // a text where a number belongs
  EXPECT_TRUE(ReadRegBool(QStringLiteral("Missing"), true));
  EXPECT_EQ(ReadRegInteger(QStringLiteral("Minus"), 99), -1);
  EXPECT_EQ(ReadRegInteger(QStringLiteral("Word"), 99), 99);
}

// The list is emptied even when the key has no values, so stale lines cannot survive. A line has
// to be split at its first equals sign: b=x=y is the name b with the text x=y.
TEST_F(TabrixRegTest, GetValueLinesSkipsTheDefaultValueAndKeepsEqualsInText) {
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection(QStringLiteral("Options\\Publish\\Replacements"), true));
  QStringList lines{QStringLiteral("stale")};
  reg.GetValueLines(lines);
  EXPECT_TRUE(lines.isEmpty());
  reg.WriteString(QString(), QStringLiteral("ignored"));
  reg.GetValueLines(lines);
  EXPECT_TRUE(lines.isEmpty());
  reg.WriteString(QStringLiteral("a"), QStringLiteral("1"));
  reg.WriteString(QStringLiteral("b"), QStringLiteral("x=y"));
  reg.WriteInteger(QStringLiteral("c"), 3);  // edited by hand into a number
  reg.GetValueLines(lines);
  EXPECT_EQ(lines, (QStringList{"a=1", "b=x=y", "c=3"}));
}

TEST(RegistryNameTableTest, KeepsTheSpellingsOtherFilesRelyOn) {
  EXPECT_EQ(RegistryNameTable.front(), QLatin1String("KeyNotExist"));
  EXPECT_EQ(RegistryNameTable.back(), QLatin1String("PSheetHelp"));
  EXPECT_EQ(rvURLStyle, QLatin1String("URLSTYLE"));
  EXPECT_EQ(rvLowerCaseTags, QLatin1String("LowerCase Tags"));
  EXPECT_EQ(rkAppEventsTabrix, QLatin1String("AppEvents\\Schemes\\Apps\\Tabrix"));
  // Values are found by this exact text, so respelling it would cut off those already stored.
  EXPECT_EQ(rvEarlyEnd, QLatin1String("EarlryEnd"));
}
