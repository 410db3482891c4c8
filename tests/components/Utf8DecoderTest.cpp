#include "components/uHTMLTextDocument.h"
#include "components/uUtf8Decoder.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

QString Decode(const QByteArray& bytes, TLineEndCounts& counts) {
  std::vector<char16_t> out(static_cast<size_t>(2 * bytes.size() + 1));
  const qsizetype n = DecodeUtf8WithWindowsLineEnds(bytes.constData(), bytes.size(), out.data(), counts);
  return n < 0 ? QStringLiteral("<invalid>") : QString(reinterpret_cast<const QChar*>(out.data()), n);
}

// Text made of pieces that test every path of the decoder: plain runs of
// every length around the width it widens at once, each kind of line end,
// and characters of two, three and four bytes.
QByteArray RandomUtf8(QRandomGenerator& random, int pieces) {
  const QList<QByteArray> kinds = {"\r\n", "\n", "\r", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\t<"};
  QByteArray bytes;
  for (int k = 0; k < pieces; ++k) {
    if (random.bounded(2) == 0) {
      bytes += QByteArray(static_cast<int>(random.bounded(40)), static_cast<char>('a' + random.bounded(26)));
    } else {
      bytes += kinds[static_cast<int>(random.bounded(kinds.size()))];
    }
  }
  return bytes;
}

class Utf8DecoderTest : public test::FreshRegistryTest {};

}  // namespace

TEST_F(Utf8DecoderTest, DecodesLikeQtWithWindowsLineEnds) {
  QRandomGenerator random(99);
  for (int round = 0; round < 300; ++round) {
    const QByteArray bytes = RandomUtf8(random, static_cast<int>(random.bounded(60)));
    TLineEndCounts counts;
    const QString decoded = Decode(bytes, counts);
    ASSERT_EQ(decoded, ToWindowsLineEnds(QString::fromUtf8(bytes))) << bytes.toStdString();
    const TLineEndCounts expected = CountLineEnds(QString::fromUtf8(bytes));
    EXPECT_EQ(counts.windows, expected.windows);
    EXPECT_EQ(counts.unix, expected.unix);
    EXPECT_EQ(counts.mac, expected.mac);
  }
}

TEST_F(Utf8DecoderTest, RefusesWhatIsNotWellFormed) {
  const QList<QByteArray> bad = {
      "\x80",                  // a continuation alone
      "\xc3",                  // cut short
      "\xc0\xaf",              // overlong
      "\xe0\x80\xaf",          // overlong
      "\xed\xa0\x80",          // a surrogate
      "\xf4\x90\x80\x80",      // past U+10FFFF
      "\xf5\x80\x80\x80",      // no such lead byte
      "\xe2\x82 ",             // a trail byte missing
      "caf\xe9 cr\xe8me plain", // Windows-1252
  };
  for (const QByteArray& tail : bad) {
    TLineEndCounts counts;
    EXPECT_EQ(Decode(QByteArray(20, 'x') + tail, counts), "<invalid>") << tail.toHex().toStdString();
  }
  TLineEndCounts counts;
  EXPECT_EQ(Decode("\xf4\x8f\xbf\xbf\xef\xbb\xbf", counts), QString::fromUtf8("\xf4\x8f\xbf\xbf\xef\xbb\xbf"));
}

TEST_F(Utf8DecoderTest, LoadsLargeFilesWhateverFallsOnTheSeams) {
  // Long enough to be decoded in many pieces, so that characters and CR LF
  // pairs fall across the places where the loader cuts the bytes.
  QRandomGenerator random(5);
  QByteArray bytes = RandomUtf8(random, 12000);
  const QString path = TempPath("big.html");
  const auto load = [&](const QByteArray& content, HTMLTextDocument& doc) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    doc.LoadFromFile(path);
  };
  HTMLTextDocument doc;
  load(bytes, doc);
  EXPECT_EQ(doc.Encoding(), TextEncoding::Utf8);
  EXPECT_EQ(doc.Text(), ToWindowsLineEnds(QString::fromUtf8(bytes)));
  EXPECT_EQ(doc.LineCount(), doc.Text().count(u'\n') + 1);
  EXPECT_EQ(doc.EOLType(), CountLineEnds(QString::fromUtf8(bytes)).Type());

  // One stray byte at the end makes the whole file Windows-1252.
  bytes.append("caf\xe9");
  load(bytes, doc);
  EXPECT_EQ(doc.Encoding(), TextEncoding::Windows1252);
  EXPECT_EQ(doc.Text(), ToWindowsLineEnds(DecodeWindows1252(bytes)));
  EXPECT_EQ(doc.LineCount(), doc.Text().count(u'\n') + 1);
  EXPECT_EQ(doc.EOLType(), CountLineEnds(DecodeWindows1252(bytes)).Type());
}
