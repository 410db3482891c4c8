#include "components/uTextEncoder.h"
#include "components/uTextStore.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tabrix;

namespace {

// The bytes of text handed to the encoder in pieces cut at cuts (ascending),
// or "<unfit>" when the encoder refused a character.
QByteArray EncodeInPieces(const QString& text, const std::vector<qsizetype>& cuts, TextEncoding encoding, int eol) {
  TTextEncoder encoder(encoding, eol);
  QByteArray bytes(TTextEncoder::MaxBytes(text.size()) + 8 * TTextEncoder::MaxBytes(0), '\0');
  char* out = bytes.data();
  qsizetype from = 0;
  std::vector<qsizetype> ends = cuts;
  ends.push_back(text.size());
  for (const qsizetype to : ends) {
    out = encoder.Add(QStringView(text).mid(from, to - from), out);
    if (!out) return "<unfit>";
    from = to;
  }
  out = encoder.Finish(out);
  return bytes.left(out - bytes.constData());
}

QByteArray Expected(const QString& text, TextEncoding encoding, int eol) {
  std::vector<qsizetype> unfit;
  const QByteArray bytes = EncodeText(FromWindowsLineEnds(text, eol), encoding, &unfit);
  return unfit.empty() ? bytes : QByteArray("<unfit>");
}

}  // namespace

// Whatever falls on the edge of a piece or of the 16 characters narrowed at
// once (a CR LF pair, a surrogate pair, a lone half, a lone CR, a character
// outside ASCII after 15, 16 or 17 plain ones), the bytes are those of the
// whole text encoded at once, in every encoding and line-end mode.
TEST(TextEncoderTest, EncodesAsTheWholeTextWhereverThePiecesAreCut) {
  const QString oddOnes[] = {"\r\n",
                             "\r",
                             "\n",
                             "\r\r\n",
                             "\r\n\r",
                             QString::fromUtf8("\xc3\xa9"),
                             QString::fromUtf8("\xe2\x82\xac"),  // in Windows-1252, at 0x80
                             QString::fromUtf8("\xdf\xbf"),      // the last of two bytes
                             QString::fromUtf8("\xe0\xa0\x80"),  // the first of three
                             QString::fromUtf8("\xef\xbf\xbf"),
                             QString::fromUtf8("\xe2\x86\x92"),  // not in Windows-1252
                             QString(QChar(0x81)),               // left undefined there, kept
                             QString(QChar(0xFF)),
                             QString(QChar(0x7F)),
                             QString(QChar(0)),
                             QString::fromUtf8("\xf0\x9f\x98\x80"),
                             QString::fromUtf8("\xf4\x8f\xbf\xbf"),
                             QString(QChar(0xD83D)),
                             QString(QChar(0xDE00)),
                             QString(QChar(0xDE00)) + QChar(0xD83D),
                             QString(QChar(0xD83D)) + "\r\n"};
  std::vector<QString> texts = {QString(), "\r", "a\r", "\r\n"};
  for (const QString& odd : oddOnes) {
    for (const int plain : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33}) {
      texts.push_back(QString(plain, u'a') + odd);
      texts.push_back(QString(plain, u'a') + odd + QString(18, u'b') + odd + "\r");
    }
  }
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1252}) {
    for (const int eol : {eolWindows, eolUnix, eolMac}) {
      for (const QString& text : texts) {
        const QByteArray expected = Expected(text, encoding, eol);
        const auto trace = [&](const std::vector<qsizetype>& cuts) {
          std::string where;
          for (const qsizetype cut : cuts) where += " " + std::to_string(cut);
          return "text " + text.toUtf8().toHex(' ').toStdString() + ", encoding " +
                 std::to_string(static_cast<int>(encoding)) + ", line ends " + std::to_string(eol) + ", cut at" + where;
        };
        ASSERT_EQ(EncodeInPieces(text, {}, encoding, eol), expected) << trace({});
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
          ASSERT_EQ(EncodeInPieces(text, {cut}, encoding, eol), expected) << trace({cut});
          if (cut > 0 && cut < text.size()) {
            // An empty piece between two, and a piece of one character.
            ASSERT_EQ(EncodeInPieces(text, {cut - 1, cut, cut}, encoding, eol), expected) << trace({cut - 1, cut, cut});
          }
        }
      }
    }
  }
}
