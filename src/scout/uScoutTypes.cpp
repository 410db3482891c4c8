#include "scout/uScoutTypes.h"

#include "platform/TextFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <limits>

namespace tabrix::scout {

const TAttribute* FindAttribute(const TAttributeList& list, TSymbol symbol) {
  for (const auto& attribute : list) {
    if (attribute->Symbol == symbol) return attribute.get();
  }
  return nullptr;
}

void TUrlTarget::SetLink(const QString& url, const QString& target) {
  if (!url.isEmpty()) URL = url;
  if (!target.isEmpty()) Target = target;
}

void TUrlTarget::ClearLink() {
  URL.clear();
  Target.clear();
}

void SelTextCount::AddText(const QChar* buffer, int length) {
  for (int i = 0; i < length; ++i) {
    const char16_t c = buffer[i].unicode();
    if (c != kFormControlMarker && c != kImageMarker) ++Count;
  }
}

void AddTextLine(SelTextCount& receiver, const QChar* text, int length) {
  static const QChar kLineEnd[2] = {QChar(u'\r'), QChar(u'\n')};
  receiver.AddText(text, length);
  receiver.AddText(kLineEnd, 2);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = std::llabs(static_cast<int64_t>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + half) / std::llabs(static_cast<int64_t>(c));
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(result);
}

QString HtmlTrim(const QString& text) {
  int first = 0;
  int last = text.size() - 1;
  while (first <= last && text.at(first).unicode() <= 32) ++first;
  while (last >= first && text.at(last).unicode() <= 32) --last;
  return text.mid(first, last - first + 1);
}

int HtmlPosFrom(const QString& sub, const QString& text, int from) {
  if (sub.isEmpty()) return 0;
  const int found = text.indexOf(sub, qMax(from, 1) - 1);
  return found < 0 ? 0 : found + 1;
}

QString HtmlReplaceAll(const QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return text;
  QString result;
  int from = 0;
  for (;;) {
    const int found = text.indexOf(find, from, Qt::CaseInsensitive);
    if (found < 0) break;
    result += QStringView(text).mid(from, found - from);
    result += replacement;
    from = found + find.size();
  }
  result += QStringView(text).mid(from);
  return result;
}

QString HtmlReplaceChar(const QString& text, QChar letter, QChar replacement) {
  QString result = text;
  result.replace(letter, replacement);
  return result;
}

void ReadFileText(const QString& fileName, QString& text) {
  if (!QFileInfo(fileName).isFile()) return;
  TextFileContents contents;
  if (!ReadTextFile(fileName, contents)) return;
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = contents.text.split(kLineEnd);
  // A file ending in a line end has no further, empty line.
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  QString result;
  for (const QString& line : lines) result += line + QStringLiteral("\r\n");
  text = result;
}

}  // namespace tabrix::scout
