#include "common/uScrambler.h"

#include "common/uRegistry.h"
#include "common/uTextUtils.h"
#include "platform/RegStore.h"
#include "platform/TextFile.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <optional>

namespace tabrix {

namespace {

constexpr int kPhraseLength = 19;

QMutex& PhraseMutex() {
  static QMutex mutex;
  return mutex;
}

// The phrase read, with the settings file it was read from: a store opened
// on another file has a phrase of its own.
struct TCachedPhrase {
  QString settingsFile;
  QByteArray phrase;
};

std::optional<TCachedPhrase>& CachedPhrase() {
  static std::optional<TCachedPhrase> phrase;
  return phrase;
}

QString DrawPhrase() {
  QString phrase;
  for (int i = 0; i < kPhraseLength; ++i) phrase += QChar(ushort(QRandomGenerator::system()->bounded(33, 127)));
  return phrase;
}

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark kept as a
// character, since it was one), else Windows-1252.
QString DecodeBytes(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

QString Encode(const QString& text) {
  const QByteArray keyed = ApplyPasswordKey(text.toUtf8());
  QStringList codes;
  for (char c : keyed) codes << QString::number(quint8(c));
  QString out = codes.join(QLatin1Char(','));
  // One number alone would read back as plain text.
  if (keyed.size() == 1) out += QLatin1Char(',');
  return out;
}

QString Decode(const QString& text) {
  if (!text.contains(QLatin1Char(','))) return text;
  const QString list = text.endsWith(QLatin1Char(',')) ? text.chopped(1) : text;
  QByteArray bytes;
  for (const QString& piece : list.split(QLatin1Char(','))) bytes += char(LeadingDigitsValue(piece) & 0xFF);
  return DecodeBytes(ApplyPasswordKey(bytes));
}

}  // namespace

QByteArray ScramblerKeyPhrase() {
  QMutexLocker locker(&PhraseMutex());
  std::optional<TCachedPhrase>& cached = CachedPhrase();
  TRegStore& store = TRegStore::Instance();
  if (!cached || cached->settingsFile != store.FileName()) {
    const QString phrase = store.EnsureStringValue(SplitRegPath(rkProduct), rvScrambleKeyPhrase, DrawPhrase());
    cached = TCachedPhrase{store.FileName(), phrase.toUtf8()};
  }
  return cached->phrase;
}

void ResetScramblerKeyPhraseForTesting() {
  QMutexLocker locker(&PhraseMutex());
  CachedPhrase().reset();
}

QByteArray ApplyPasswordKey(const QByteArray& bytes) {
  const QByteArray key = ScramblerKeyPhrase();
  QByteArray out = bytes;
  for (qsizetype i = 0; i < out.size(); ++i) out[i] = char(out[i] ^ key[i % key.size()]);
  return out;
}

QString ScramblePassword(const QString& text, const QString& mode) {
  return mode == QLatin1String("ENC") ? Encode(text) : Decode(text);
}

}  // namespace tabrix
