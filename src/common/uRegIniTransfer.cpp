#include "common/uRegIniTransfer.h"

#include "common/uPathUtils.h"
#include "common/uTextUtils.h"

#include <QFile>
#include <vector>

namespace tabrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Writes "%" and each character of special as "%" and two hex digits.
QString Escape(const QString& text, const QString& special) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QLatin1Char('%') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || special.contains(c))
      out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    else
      out += c;
  }
  return out;
}

bool IsHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Reads "%" and two hex digits back; any other "%" stays as it is.
QString Unescape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('%') && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
      out += QChar(ushort(text.mid(i + 1, 2).toUShort(nullptr, 16)));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

QString EscapeSection(const QString& path) { return Escape(path, QStringLiteral("=")); }
QString EscapeName(const QString& name) { return Escape(name, QStringLiteral("=[")); }
const QString kDwordTag = QStringLiteral("dword:");
const QString kHexTag = QStringLiteral("hex:");

bool StartsWithTypeTag(const QString& text) {
  return text.startsWith(kDwordTag, Qt::CaseInsensitive) || text.startsWith(kHexTag, Qt::CaseInsensitive);
}

// Numbers and binary data keep their type as "dword:" and eight hex digits
// or "hex:" and hex bytes; a text that starts like that has its first
// character escaped, so it reads back as text.
QString FormatValue(const RegValue& value) {
  switch (value.type) {
    case RegDataType::Integer:
      return kDwordTag + QStringLiteral("%1").arg(quint32(value.number), 8, 16, QLatin1Char('0'));
    case RegDataType::Binary:
      return kHexTag + QString::fromLatin1(value.binary.toHex(','));
    case RegDataType::String:
    case RegDataType::Unknown:
      break;
  }
  if (!StartsWithTypeTag(value.text)) return Escape(value.text, QString());
  return Escape(value.text.left(1), value.text.left(1)) + Escape(value.text.mid(1), QString());
}

RegValue ParseValue(const QString& name, const QString& raw) {
  bool ok = false;
  if (raw.startsWith(kDwordTag, Qt::CaseInsensitive)) {
    const QString digits = raw.mid(kDwordTag.size());
    const quint32 n = digits.toUInt(&ok, 16);
    if (ok && digits.size() <= 8) return RegValue::Integer(name, qint32(n));
  }
  if (raw.startsWith(kHexTag, Qt::CaseInsensitive)) {
    const QByteArray hex = raw.mid(kHexTag.size()).toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (bytes.toHex(',') == hex.toLower()) return RegValue::Binary(name, bytes);
  }
  return RegValue::String(name, Unescape(raw));
}

// A view on the key at path below the given view's key, in the same store.
TRegIniFile ViewBelow(TRegIniFile& view, const QString& path) {
  return TRegIniFile(view.FileName() + QLatin1Char('\\') + path, view.Store());
}

// The absolute key path of path below the view's key.
QString KeyPathBelow(const TRegIniFile& view, const QString& path) {
  return QLatin1Char('\\') + view.FileName() + QLatin1Char('\\') + path;
}

struct IniSection {
  QString path;
  std::vector<RegValue> values;
};

// The sections of INI text; lines before the first section and lines
// without "=" are left out.
std::vector<IniSection> ParseIni(const QString& text) {
  QStringList lines;
  SplitToList(text, kCrLf, lines);
  std::vector<IniSection> sections;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2)
      sections.push_back({Unescape(line.mid(1, line.size() - 2)), {}});
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0 && !sections.empty())
      sections.back().values.push_back(ParseValue(Unescape(line.left(eq)), line.mid(eq + 1)));
  }
  return sections;
}

}  // namespace

bool CollectRegistryKeys(TRegIniFile& view, const QString& keyPath, QStringList& list) {
  list << keyPath;
  QStringList children;
  ViewBelow(view, keyPath).ReadSections(children);
  for (const QString& child : children) CollectRegistryKeys(view, keyPath + QLatin1Char('\\') + child, list);
  return !children.isEmpty();
}

bool ExportRegistryToIni(TRegIniFile& view, const QString& keyPath, const QString& fileName, QString* error) {
  QStringList keys;
  CollectRegistryKeys(view, keyPath, keys);
  QString text;
  TRegistry reg(view.Store());
  for (const QString& key : keys) {
    text += QLatin1Char('[') + EscapeSection(key) + QLatin1Char(']') + kCrLf;
    if (reg.OpenKeyReadOnly(KeyPathBelow(view, key)))
      for (const QString& name : reg.GetValueNames())
        if (const RegValue* value = reg.PeekValue(name))
          text += EscapeName(name) + QLatin1Char('=') + FormatValue(*value) + kCrLf;
    text += kCrLf;
  }
  // A failed save leaves a file that was there whole: it stays.
  return SaveTextFile(fileName, text, error);
}

bool ImportIniToRegistry(TRegIniFile& view, const QString& keyPath, const QString& fileName, bool append) {
  QString text;
  if (!LoadTextFile(fileName, text)) return false;
  const std::vector<IniSection> sections = ParseIni(text);
  if (sections.empty()) return false;
  if (!append) view.EraseSection(keyPath);
  TRegistry reg(view.Store());
  for (const IniSection& section : sections) {
    if (!reg.OpenKey(KeyPathBelow(view, section.path), true)) continue;
    for (const RegValue& value : section.values) {
      switch (value.type) {
        case RegDataType::Integer: reg.WriteInteger(value.name, value.number); break;
        case RegDataType::Binary: reg.WriteBinaryData(value.name, value.binary); break;
        default: reg.WriteString(value.name, value.text); break;
      }
    }
  }
  return true;
}

}  // namespace tabrix
