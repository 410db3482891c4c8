#include "common/brindle.h"
#include "common/uRegistry.h"
#include "common/uScrambler.h"
#include "platform/RegStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tabrix;

namespace {

// Every case starts with an empty store, so the phrase is drawn afresh.
class ScramblerTest : public tabrix::test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ResetScramblerKeyPhraseForTesting();
  }
  void TearDown() override {
    ResetScramblerKeyPhraseForTesting();
    FreshRegistryTest::TearDown();
  }
  static QString StoredPhrase() {
    TRegistry reg;
    reg.OpenKey("\\" + QString(rkProduct), false);
    return reg.ReadString(rvScrambleKeyPhrase);
  }
};

using Scramble = QString (*)(const QString&, const QString&);
const Scramble kCopies[] = {ScramblePassword, ScrambleText};

}  // namespace

TEST_F(ScramblerTest, PhraseIsDrawnOnceAndStoredUnderTheProductKey) {
  const QByteArray phrase = ScramblerKeyPhrase();
  ASSERT_EQ(phrase.size(), 19);
  for (char c : phrase) {
    EXPECT_GE(int(c), 33);
    EXPECT_LE(int(c), 126);
  }
  EXPECT_EQ(StoredPhrase(), QString::fromLatin1(phrase));
  EXPECT_EQ(ScramblerKeyPhrase(), phrase);

  // A phrase already there (from an older installation) is used as it is.
  ResetScramblerKeyPhraseForTesting();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\" + QString(rkProduct), true));
  reg.WriteString(rvScrambleKeyPhrase, "0123456789abcdefghi");
  EXPECT_EQ(ScramblerKeyPhrase(), QByteArray("0123456789abcdefghi"));
  EXPECT_EQ(ScramblePassword("AB", "ENC"), QString("%1,%2").arg('A' ^ '0').arg('B' ^ '1'));
  EXPECT_EQ(ScramblePassword("113,115", "DEC"), "AB");
}

// The store opened on another settings file (as a new case or a tool does):
// what is scrambled next uses that file's phrase, which a second process
// reading the file can undo, not the phrase of the file read before.
TEST_F(ScramblerTest, AStoreOnAnotherSettingsFileScramblesWithThatFilesPhrase) {
  ScramblerKeyPhrase();  // the case's own file's phrase, read first
  const QString other = TempPath(QStringLiteral("other.reg"));
  {
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\" + QString(rkProduct).toUtf8() +
               "]\n\"ScrambleKeyPhrase\"=\"0123456789abcdefghi\"\n");
  }
  TRegStore::ResetInstance(other);
  EXPECT_EQ(ScramblerKeyPhrase(), QByteArray("0123456789abcdefghi"));
  EXPECT_EQ(ScramblePassword("AB", "ENC"), QString("%1,%2").arg('A' ^ '0').arg('B' ^ '1'));
  // A file without one draws a phrase of its own and keeps it.
  TRegStore::ResetInstance(TempPath(QStringLiteral("empty.reg")));
  const QByteArray drawn = ScramblerKeyPhrase();
  EXPECT_NE(drawn, QByteArray("0123456789abcdefghi"));
  EXPECT_EQ(StoredPhrase(), QString::fromLatin1(drawn));
}

TEST_F(ScramblerTest, EveryLengthRoundTripsWithEitherCopyDoingEitherHalf) {
  QStringList texts;
  for (int n = 0; n <= 40; ++n) {
    QString t;
    for (int i = 0; i < n; ++i) t += QChar(ushort(32 + (i * 7 + n) % 95));
    texts << t;
  }
  texts << QString::fromUtf8("café crème") << QString::fromUtf8("€") << QString::fromUtf8("日本語のパスワード")
        << QString::fromUtf8("é") << QString(QChar(0xFEFF)) + "x" << QString(QChar(0));
  for (const QString& text : texts)
    for (Scramble enc : kCopies)
      for (Scramble dec : kCopies) EXPECT_EQ(dec(enc(text, "ENC"), "DEC"), text) << text.toStdString();
}

TEST_F(ScramblerTest, ScrambledFormHoldsOneNumberPerByte) {
  EXPECT_EQ(ScramblePassword("", "ENC"), "");
  EXPECT_EQ(ScramblePassword("", "DEC"), "");
  const QString five = ScramblePassword("abcde", "ENC");
  EXPECT_EQ(five.count(','), 4);
  EXPECT_EQ(five.split(',').size(), 5);
  EXPECT_TRUE(QRegularExpression("^(0|[1-9][0-9]{0,2})(,(0|[1-9][0-9]{0,2}))*$").match(five).hasMatch());
  EXPECT_EQ(ScramblePassword(QString::fromUtf8("€"), "ENC").split(',').size(), 3);  // three UTF-8 bytes

  // A one-byte password is one number and a closing ",", and reads back.
  const QString one = ScramblePassword("x", "ENC");
  EXPECT_TRUE(one.endsWith(','));
  EXPECT_EQ(one.count(','), 1);
  EXPECT_EQ(ScrambleText(one, "DEC"), "x");
}

TEST_F(ScramblerTest, DecodingKeepsPlainTextAndTakesAnyModeButEnc) {
  EXPECT_EQ(ScramblePassword("secret", "DEC"), "secret");
  EXPECT_EQ(ScramblePassword("123", "DEC"), "123");
  const QString encoded = ScramblePassword("abc", "ENC");
  EXPECT_EQ(ScramblePassword(encoded, "enc"), "abc");  // lower case decodes
  EXPECT_EQ(ScramblePassword(encoded, ""), "abc");

  // Pieces that are not numbers count as their leading digits, or 0.
  const QByteArray phrase = ScramblerKeyPhrase();
  const QString garbled = QString("%1x,,%2").arg(int('a' ^ phrase[0])).arg(int('c' ^ phrase[2]));
  EXPECT_EQ(ScramblePassword(garbled, "DEC"), QString("a") + QChar(phrase[1]) + "c");

  // Bytes that are not UTF-8 read as Windows-1252.
  const QString latin = QString("%1,%2").arg(int(quint8(0xE9) ^ phrase[0])).arg(int(quint8(0x80) ^ phrase[1]));
  EXPECT_EQ(ScramblePassword(latin, "DEC"), QString::fromUtf8("é€"));

  EXPECT_EQ(ApplyPasswordKey(ApplyScrambleKey("any bytes \xff")), QByteArray("any bytes \xff"));
}

TEST_F(ScramblerTest, CopiesStartedTogetherShareOnePhrase) {
  // Two stores on one file stand for two copies of the program: the second
  // finds the phrase the first stored, though it had read the file before.
  const QString file = TempPath("shared.reg");
  TRegStore first(file), second(file);
  const QStringList key = SplitRegPath(rkProduct);
  EXPECT_EQ(first.EnsureStringValue(key, rvScrambleKeyPhrase, "phrase-of-the-first"), "phrase-of-the-first");
  EXPECT_EQ(second.EnsureStringValue(key, rvScrambleKeyPhrase, "phrase-of-the-second"), "phrase-of-the-first");
  TRegStore third(file);
  EXPECT_EQ(third.EnsureStringValue(key, rvScrambleKeyPhrase, "phrase-of-the-third"), "phrase-of-the-first");
}

// A third copy holding the file's lock for a moment (its own write) while
// two copies draw their phrase: they still agree on one.
TEST_F(ScramblerTest, CopiesDrawingWhileAThirdHoldsTheLockShareOnePhrase) {
  const QString file = TempPath("held.reg");
  TRegStore first(file), second(file);
  const QStringList key = SplitRegPath(rkProduct);
  const int holder = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::thread letGo([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(holder);
  });
  const QString drawnFirst = first.EnsureStringValue(key, rvScrambleKeyPhrase, "phrase-of-the-first");
  const QString drawnSecond = second.EnsureStringValue(key, rvScrambleKeyPhrase, "phrase-of-the-second");
  letGo.join();
  EXPECT_EQ(drawnFirst.toStdString(), "phrase-of-the-first");
  EXPECT_EQ(drawnSecond.toStdString(), drawnFirst.toStdString());
}
