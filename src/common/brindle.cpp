#include "common/brindle.h"

#include "common/uScrambler.h"
#include "common/uTextSearch.h"
#include "common/uTextUtils.h"

namespace tabrix {

// ---- text

QString MidText(const QString& text, int start, int count) {
  if (count == -1) count = int(text.size());
  return SubText(text, start, count);
}

QString LeftChars(const QString& text, int n) { return LeftText(text, n); }
QString RightChars(const QString& text, int n) { return RightText(text, n); }
QString DropRightChars(const QString& text, int n) { return DropRightText(text, n); }

int FindNoCase(const QString& pattern, const QString& text) { return PosNoCase(pattern, text); }
int FindTextFast(const QString& pattern, const QString& text) { return HorspoolPos(pattern, text); }

namespace {

QString Unfolded(const QString& text) { return text; }

// The plain search, or the fast one for long patterns, from a 0-based index.
int CaseSensitiveFrom(const QString& find, const QString& text, qsizetype fromIndex) {
  if (find.size() <= 8) return PlainPos(find, text, fromIndex);
  const int p = FindTextFast(find, text.mid(fromIndex));
  return p ? p + int(fromIndex) : 0;
}

}  // namespace

QString ReplaceAllStr(const QString& text, const QString& find, const QString& replacement, bool caseSensitive) {
  if (caseSensitive) return ReplaceScanningInput(text, find, replacement, CaseSensitiveFrom, Unfolded);
  return ReplaceScanningInput(text, find, replacement, PlainPos, LocaleLowerCase);
}

int SplitByDelimiter(const QString& text, const QVariant& delimiter, QStringList& list) {
  const QString separator = delimiter.isNull() ? QString(QChar(0)) : delimiter.toString();
  SplitAtEvery(text, separator, list, [](const QString& s, const QString& rest) {
    return s.isEmpty() ? 0 : FindNoCase(s, rest);
  });
  return int(list.size()) - 1;
}

QString QuoteText(const QString& text) {
  const QChar quote(QLatin1Char('"'));
  // Both ends are judged on the text as given, so the empty text gets two.
  QString out = text;
  if (!text.startsWith(quote)) out.prepend(quote);
  if (!text.endsWith(quote)) out.append(quote);
  return out;
}

QString RemoveSuffix(const QString& text, const QString& suffix) {
  if (suffix.isEmpty() || suffix.size() > text.size()) return text;
  if (AsciiLowerCase(text.right(suffix.size())) != AsciiLowerCase(suffix)) return text;
  return text.left(text.size() - suffix.size());
}

bool TextToBool(const QString& text) {
  const QString t = AsciiLowerCase(text);
  return t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1");
}

QString BoolToText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }

bool IsIntegerText(const QVariant& value) {
  int n = 0;
  return TryStrToInt(value.toString(), n);
}

int ParseIntDefault(const QString& text, int def) { return StrToIntOr(text, def); }

QChar DigitKeyFilter(QChar key) {
  const ushort u = key.unicode();
  return (u >= '0' && u <= '9') || u == 8 ? key : QChar(0);
}

// ---- stored passwords

QByteArray ApplyScrambleKey(const QByteArray& bytes) { return ApplyPasswordKey(bytes); }

QString ScrambleText(const QString& text, const QString& mode) { return ScramblePassword(text, mode); }

}  // namespace tabrix
