/*
 * Turns file bytes into text and back, keeping the encoding found so that a file can be saved the
 * way it came. Decoding tries UTF-8 first and falls back to Windows-1252, which gives a character
 * for every byte, so decoding itself cannot fail. Both Windows-1252 directions use one table for
 * 0x80-0x9F, so bytes decoded that way encode back unchanged.
 */
#include "platform/TextFile.h"

#include "platform/AtomicSave.h"

#include <QFile>
#include <QStringDecoder>

namespace tabrix {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; 0 marks the five
// codes it leaves undefined, which are kept as the C1 control of that value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Decodes bytes as UTF-8; false when they are not valid UTF-8. The quick
// decoder marks every bad sequence with U+FFFD, so only a text holding that
// character needs the strict (slower) check.
bool DecodeUtf8(QByteArrayView bytes, QString& out) {
  out = QString::fromUtf8(bytes);
  if (!out.contains(QChar::ReplacementCharacter)) return true;
  // Stateless makes a sequence cut off at the end of the bytes an error instead of holding it for
  // a next call. The decoding runs at the assignment below, so hasError has to be asked after it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  out = decoder.decode(bytes);
  return !decoder.hasError();
}

}  // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
  QString out;
  out.resize(bytes.size());
  QChar* d = out.data();
  for (int i = 0; i < bytes.size(); ++i) {
    const quint8 b = quint8(bytes[i]);
    char16_t c = b;
    // 0x80 becomes U+20AC, while 0x81 has a 0 entry and stays U+0081.
    if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80]) c = kCp1252High[b - 0x80];
    d[i] = QChar(c);
  }
  return out;
}

bool ToWindows1252(char16_t c, char& byte) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    byte = char(c);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    // A 0 entry cannot match U+0000, which has returned above. U+0081 matches at i = 1 and gives
    // byte 0x81; U+0080 finds no match, because its place in the table holds another character.
    if (kCp1252High[i] == c || (kCp1252High[i] == 0 && c == 0x80 + i)) {
      byte = char(0x80 + i);
      return true;
    }
  }
  return false;
}

namespace {

QByteArray EncodeWindows1252(const QString& text, std::vector<qsizetype>* unfit) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar& qc : text) {
    char mapped = '?';
    // A failed call leaves mapped alone, so the '?' stays. qc must be a reference into text, since
    // the index comes from its address.
    if (!ToWindows1252(qc.unicode(), mapped) && unfit) unfit->push_back(&qc - text.constData());
    out.append(mapped);
  }
  return out;
}

}  // namespace

QByteArray EncodeWindows1252(const QString& text) { return EncodeWindows1252(text, nullptr); }

TextFileContents DecodeText(const QByteArray& bytes) {
  TextFileContents r;
  const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  if (DecodeUtf8(QByteArrayView(bytes.constData() + skip, bytes.size() - skip), r.text)) {
    r.encoding = skip > 0 ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
  } else {
    r.encoding = TextEncoding::Windows1252;
    // All the bytes are decoded, the mark included: EF BB BF before invalid UTF-8 becomes U+00EF
    // U+00BB U+00BF, so encoding the text again restores it.
    r.text = DecodeWindows1252(bytes);
  }
  return r;
}

QByteArray EncodeText(const QString& text, TextEncoding encoding, std::vector<qsizetype>* unfit) {
  switch (encoding) {
    case TextEncoding::Utf8: return text.toUtf8();
    case TextEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Windows1252: return EncodeWindows1252(text, unfit);
  }
  return text.toUtf8();
}

bool ReadTextFile(const QString& path, TextFileContents& out, QString* error) {
  out = TextFileContents{};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  out = DecodeText(file.readAll());
  return true;
}

bool WriteTextFile(const QString& path, const QString& text, TextEncoding encoding, QString* error) {
  return SaveFileAtomically(path, EncodeText(text, encoding), error);
}

}  // namespace tabrix
