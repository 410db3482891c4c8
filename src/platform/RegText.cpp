#include "platform/RegText.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace tabrix {

namespace {

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }
bool HasControlChars(const QString& s) { return std::any_of(s.begin(), s.end(), IsControl); }

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// ---- writing

// Control characters (a line break in a file path used as a value name)
// become "\x" and two hex digits; older files never hold "\x", since they
// escape only "\" and the quote.
void AppendQuoted(QByteArray& out, const QString& s) {
  out += '"';
  const bool plain = std::none_of(s.begin(), s.end(), [](QChar c) {
    return IsControl(c) || c == QLatin1Char('\\') || c == QLatin1Char('"');
  });
  if (plain) {
    out += s.toUtf8();
  } else {
    QString escaped;
    escaped.reserve(s.size() + 8);
    for (QChar c : s) {
      if (IsControl(c)) {
        escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        continue;
      }
      if (c == QLatin1Char('\\') || c == QLatin1Char('"')) escaped += QLatin1Char('\\');
      escaped += c;
    }
    out += escaped.toUtf8();
  }
  out += '"';
}

void AppendHexBytes(QByteArray& out, const QByteArray& data) {
  static const char digits[] = "0123456789abcdef";
  for (qsizetype i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    const auto b = quint8(data[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
}

void AppendValueName(QByteArray& out, const QString& name) {
  if (name.isEmpty()) out += '@';
  else AppendQuoted(out, name);
}

void AppendValueData(QByteArray& out, const RegValue& v) {
  switch (v.type) {
    case RegDataType::Integer: {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "dword:%08x", quint32(v.number));
      out += buffer;
      return;
    }
    case RegDataType::Binary:
      out += "hex:";
      AppendHexBytes(out, v.binary);
      return;
    case RegDataType::String:
    case RegDataType::Unknown:
      break;
  }
  if (!HasControlChars(v.text) && !v.name.contains(QChar(0)) && QStringView(v.text).isValidUtf16()) {
    AppendQuoted(out, v.text);
    return;
  }
  // Line breaks and other control characters cannot stand inside a quoted
  // string of this format, nor can half a surrogate pair (a hand-edited
  // file's hex(1): data may hold one), which has no UTF-8; such texts are
  // kept as UTF-16 bytes, NUL-terminated.
  QByteArray bytes;
  bytes.reserve((v.text.size() + 1) * 2);
  for (QChar c : v.text) {
    bytes.append(char(c.unicode() & 0xff));
    bytes.append(char(c.unicode() >> 8));
  }
  bytes.append('\0');
  bytes.append('\0');
  out += "hex(1):";
  AppendHexBytes(out, bytes);
}

void AppendValue(QByteArray& out, const RegValue& v) {
  AppendValueName(out, v.name);
  out += '=';
  AppendValueData(out, v);
  out += '\n';
}

// The text goes to the sink a piece at a time, so that a large file is
// never whole in memory; false once the sink failed.
class TRegTextOut {
 public:
  explicit TRegTextOut(const std::function<bool(QByteArrayView)>& sink) : sink_(sink) {}
  QByteArray& Text() { return text_; }
  bool PieceDone() {
    constexpr qsizetype kPiece = 1 << 20;
    return text_.size() < kPiece || Pass();
  }
  bool Pass() {
    ok_ = ok_ && (text_.isEmpty() || sink_(text_));
    text_.resize(0);
    return ok_;
  }

 private:
  const std::function<bool(QByteArrayView)>& sink_;
  QByteArray text_;
  bool ok_ = true;
};

void AppendKey(QByteArray& out, const RegKeyNode& node, const QByteArray& path) {
  out += '[';
  out += path;
  out += "]\n";
  // Values no one read or changed since the file was read go out as it had them.
  if (const QByteArrayView unread = node.ValueText(); !unread.isEmpty())
    out += unread;
  else
    for (const RegValue& v : node.Values()) AppendValue(out, v);
  out += '\n';
}

// Every key below node, each before the keys below it, in the store's order.
bool AppendTree(TRegTextOut& out, const RegKeyNode& node, const QByteArray& path) {
  std::vector<QByteArray> paths{path};  // the path of the key visited last and of each key above it
  return node.VisitTree([&](const RegKeyNode& key, int depth) {
    if (depth == 0) return true;
    paths.resize(size_t(depth));
    paths.push_back(paths.back() + '\\' + key.Name().toUtf8());
    // A key that holds no value and has keys below it is made again by
    // their headers: a header of its own would only repeat the start of
    // theirs, and a deep key's file would grow with the square of its depth.
    if (key.ValueText().isEmpty() && key.Values().empty() && !key.Children().empty()) return true;
    AppendKey(out.Text(), key, paths.back());
    return out.PieceDone();
  });
}

QByteArray UserPath(const QStringList& key) {
  QByteArray path = RegRootName(RegRoot::CurrentUser).toUtf8();
  for (const QString& part : key) path += '\\' + part.toUtf8();
  return path;
}

// ---- reading

// Reads a quoted text starting at pos (at the opening quote); leaves pos
// after the closing quote. False when the quote is not closed.
bool ReadQuoted(const QString& line, qsizetype& pos, QString& out) {
  if (pos >= line.size() || line[pos] != QLatin1Char('"')) return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    // The run up to the next escape or quote goes across in one piece.
    qsizetype run = pos;
    while (run < line.size() && line[run] != QLatin1Char('\\') && line[run] != QLatin1Char('"')) ++run;
    out.append(line.constData() + pos, run - pos);
    pos = run;
    if (pos >= line.size()) return false;
    if (line[pos++] == QLatin1Char('"')) return true;
    if (pos >= line.size()) return false;
    const bool hex = pos + 2 < line.size() && line[pos] == QLatin1Char('x') && IsHexDigit(line[pos + 1]) &&
                     IsHexDigit(line[pos + 2]);
    const ushort code = hex ? QStringView(line).mid(pos + 1, 2).toUShort(nullptr, 16) : 0;
    if (hex && IsControl(QChar(code))) {
      out += QChar(code);
      pos += 3;
      continue;
    }
    out += line[pos++];
  }
  return false;
}

bool ParseHexBytes(QStringView text, QByteArray& out) {
  out.clear();
  out.reserve(text.size() / 3 + 1);
  for (QStringView p : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const uint b = p.trimmed().toUInt(&ok, 16);
    if (!ok || b > 0xff) return false;
    out.append(char(b));
  }
  return true;
}

// The value's name and its data (from its first character); false when the
// line is no value.
bool ParseValueName(const QString& line, RegValue& v, qsizetype& data) {
  qsizetype pos = 0;
  if (line.startsWith(QLatin1Char('@'))) {
    v.name.clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, v.name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != QLatin1Char('=')) return false;
  data = pos + 1;
  return true;
}

bool ParseValueData(const QString& line, qsizetype at, RegValue& v) {
  const QStringView data = QStringView(line).mid(at);
  if (data.startsWith(QLatin1Char('"'))) {
    qsizetype p = at;
    if (!ReadQuoted(line, p, v.text) || p != line.size()) return false;
    v.type = RegDataType::String;
    return true;
  }
  if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
    bool ok = false;
    const QStringView digits = data.mid(6);
    const uint n = digits.toUInt(&ok, 16);
    if (!ok || digits.size() > 8) return false;
    v.type = RegDataType::Integer;
    v.number = qint32(n);
    return true;
  }
  if (data.startsWith(QLatin1String("hex(1):"), Qt::CaseInsensitive)) {
    QByteArray bytes;
    if (!ParseHexBytes(data.mid(7), bytes) || bytes.size() % 2) return false;
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) text += QChar(ushort(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    if (text.endsWith(QChar(0))) text.chop(1);
    v.type = RegDataType::String;
    v.text = text;
    return true;
  }
  if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
    if (!ParseHexBytes(data.mid(4), v.binary)) return false;
    v.type = RegDataType::Binary;
    return true;
  }
  return false;
}

// The text's lines, one at a time, without copying them; a long hex
// value's continued lines are joined to it when the line is decoded.
class TRegLines {
 public:
  explicit TRegLines(QByteArrayView text) : text_(text) {}
  /// Where the next line starts.
  qsizetype Pos() const { return pos_; }
  bool NextRaw(QByteArrayView& line) {
    if (pos_ > text_.size()) return false;
    const char* start = text_.constData() + pos_;
    // An empty text may have no data at all, which memchr must not be given.
    const size_t left = size_t(text_.size() - pos_);
    const auto* newline = left ? static_cast<const char*>(std::memchr(start, '\n', left)) : nullptr;
    const qsizetype end = newline ? newline - text_.constData() : text_.size();
    qsizetype stop = end;
    if (stop > pos_ && text_[stop - 1] == '\r') --stop;
    line = QByteArrayView(start, stop - pos_);
    pos_ = end + 1;
    ++count_;
    return true;
  }
  QString Decoded(QByteArrayView first) {
    QByteArray bytes = first.toByteArray();
    QByteArrayView next;
    while (bytes.endsWith('\\') && bytes.contains("=hex") && pos_ < text_.size() && NextRaw(next)) {
      bytes.chop(1);
      bytes += next.toByteArray().trimmed();
    }
    return QString::fromUtf8(bytes);
  }
  bool Next(QString& line) {
    QByteArrayView raw;
    if (!NextRaw(raw)) return false;
    line = Decoded(raw);
    return true;
  }
  bool First() const { return count_ == 1; }

 private:
  QByteArrayView text_;
  qsizetype pos_ = 0;
  int count_ = 0;
};

bool HasByte(QByteArrayView bytes, char c) { return !bytes.isEmpty() && std::memchr(bytes.data(), c, size_t(bytes.size())) != nullptr; }

// The line nearly every file is made of, "name"="text" without an escape:
// its name and text as they stand; false for any other line.
bool PlainStringParts(QByteArrayView line, QByteArrayView& name, QByteArrayView& text) {
  if (line.size() < 5 || line[0] != '"' || line[line.size() - 1] != '"') return false;
  const auto* close = static_cast<const char*>(std::memchr(line.data() + 1, '"', size_t(line.size() - 1)));
  const qsizetype nameEnd = close - line.data();
  if (nameEnd + 3 > line.size() - 1 || line[nameEnd + 1] != '=' || line[nameEnd + 2] != '"') return false;
  name = line.sliced(1, nameEnd - 1);
  text = line.sliced(nameEnd + 3, line.size() - 1 - (nameEnd + 3));
  return !HasByte(name, '\\') && !HasByte(text, '\\') && !HasByte(text, '"');
}

// Such a line read straight from its bytes.
bool ParsePlainString(QByteArrayView line, RegValue& v) {
  QByteArrayView name, text;
  if (!PlainStringParts(line, name, text)) return false;
  v.name = QString::fromUtf8(name);
  v.type = RegDataType::String;
  v.text = QString::fromUtf8(text);
  return true;
}

// A line that reads as one value, written as this file's writer writes
// it: "name"="text" without an escape, or "name"=dword: and eight digits.
// A key made only of such lines can keep them unread until used.
bool IsPlainValueLine(QByteArrayView line) {
  QByteArrayView name, text;
  if (PlainStringParts(line, name, text)) return true;
  constexpr QByteArrayView dword("=dword:");
  const qsizetype digits = line.size() - 8;
  const qsizetype nameEnd = digits - dword.size() - 1;
  if (nameEnd < 1 || line[0] != '"' || line[nameEnd] != '"' || line.sliced(nameEnd + 1, dword.size()) != dword) return false;
  name = line.sliced(1, nameEnd - 1);
  if (HasByte(name, '"') || HasByte(name, '\\')) return false;
  return std::all_of(line.data() + digits, line.data() + line.size(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A key's header: its parts below the user's root, and whether it deletes
// the key ("[-...]"). False when the line names no key of the user's root.
bool ParseHeader(const QString& line, QStringList& parts, bool& deletes) {
  const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
  QString path = close > 0 ? line.mid(1, close - 1) : QString();
  deletes = path.startsWith(QLatin1Char('-'));
  if (deletes) path.remove(0, 1);
  parts = SplitRegPath(path);
  if (parts.isEmpty() || QString::compare(parts.first(), RegRootName(RegRoot::CurrentUser), Qt::CaseInsensitive) != 0)
    return false;
  parts.removeFirst();
  // A path deeper or longer than any key the store keeps is damage, not a key.
  return RegKeyPathFits(parts);
}

bool IsFileHeading(const TRegLines& lines, const QString& line) {
  return lines.First() && (line == QLatin1String("REGEDIT4") || line.startsWith(QLatin1String("Windows Registry Editor")));
}

bool IsBlank(const QString& line) {
  return line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'));
}

}  // namespace

bool WriteRegTree(const RegKeyNode& user, const std::function<bool(QByteArrayView)>& sink) {
  TRegTextOut out(sink);
  out.Text() = "REGEDIT4\n\n";
  const QByteArray root = RegRootName(RegRoot::CurrentUser).toUtf8();
  // Values a file gave the root itself stay with it.
  if (!user.ValueText().isEmpty() || !user.Values().empty()) AppendKey(out.Text(), user, root);
  return AppendTree(out, user, root) && out.Pass();
}

QByteArray RegTreeText(const RegKeyNode& user) {
  QByteArray text;
  WriteRegTree(user, [&text](QByteArrayView piece) {
    text += piece;
    return true;
  });
  return text;
}

int ParseRegValues(QByteArrayView lines, RegKeyNode& node) {
  int skipped = 0;
  TRegLines reader(lines);
  QByteArrayView raw;
  while (reader.NextRaw(raw)) {
    RegValue v;
    if (ParsePlainString(raw, v)) {
      node.SetValue(v);
      continue;
    }
    const QString line = reader.Decoded(raw);
    if (IsBlank(line)) continue;
    qsizetype data = 0;
    if (!ParseValueName(line, v, data) || !ParseValueData(line, data, v)) {
      ++skipped;
      continue;
    }
    node.SetValue(v);
  }
  return skipped;
}

int ParseRegTree(const QByteArray& text, RegKeyNode& user) {
  user = RegKeyNode(RegRootName(RegRoot::CurrentUser));
  int skipped = 0;
  // The key whose values are being passed, where they start and where the
  // last of them ends, and whether they can stay unread until used: a new
  // key of plain value lines, one after the other, each with its line break.
  RegKeyNode* current = nullptr;
  qsizetype valuesFrom = 0, valuesTo = 0;
  bool unread = false, gap = false;
  bool skippingKey = false;
  std::vector<RegKeyNode*> path;  // the key the last header named, part by part
  const auto endKey = [&](qsizetype end) {
    if (!current) return;
    if (unread) {
      if (valuesTo > valuesFrom) current->SetValueText(text, valuesFrom, valuesTo);
    } else {
      skipped += ParseRegValues(QByteArrayView(text).sliced(valuesFrom, end - valuesFrom), *current);
    }
    current = nullptr;
  };
  TRegLines lines(text);
  QByteArrayView raw;
  for (;;) {
    const qsizetype lineStart = lines.Pos();
    if (!lines.NextRaw(raw)) break;
    const qsizetype lineEnd = lines.Pos();  // after its line break
    if (current && !raw.startsWith('[')) {
      if (!unread) {
        if (raw.endsWith('\\')) lines.Decoded(raw);  // takes a long value's continued lines along
        continue;
      }
      const bool whole = lineEnd <= text.size() && raw.data() + raw.size() == text.constData() + lineEnd - 1;
      if (whole && !gap && IsPlainValueLine(raw)) {
        valuesTo = lineEnd;
        continue;
      }
      if (raw.trimmed().isEmpty() && whole) {
        gap = true;
        continue;
      }
      unread = false;
      if (raw.endsWith('\\')) lines.Decoded(raw);
      continue;
    }
    const QString line = lines.Decoded(raw);
    if (!line.startsWith(QLatin1Char('['))) {
      if (skippingKey || IsBlank(line) || IsFileHeading(lines, line)) continue;
      ++skipped;  // a value before any key
      continue;
    }
    endKey(lineStart);
    QStringList parts;
    bool deletes = false;
    if (!ParseHeader(line, parts, deletes) || deletes) {
      ++skipped;
      skippingKey = true;
      continue;
    }
    skippingKey = false;
    // Keys come one below another: the path the last header took is walked
    // only past the parts the two share.
    qsizetype same = 0;
    while (same < parts.size() && same < qsizetype(path.size()) &&
           QString::compare(parts[same], path[same]->Name(), Qt::CaseInsensitive) == 0)
      ++same;
    path.resize(same);
    current = same ? path.back() : &user;
    for (qsizetype i = same; i < parts.size(); ++i) path.push_back(current = current->AddChild(parts[i]));
    valuesFrom = valuesTo = std::min(lines.Pos(), text.size());  // a last line has no break
    // A key named twice takes the second list into the first.
    unread = current->ValueText().isEmpty() && current->Values().empty();
    gap = false;
  }
  endKey(text.size());
  return skipped;
}

QByteArray RegChangesText(const std::vector<RegChange>& changes) {
  QByteArray out("REGEDIT4\n");
  const QStringList* open = nullptr;  // the key whose header was written last
  for (const RegChange& c : changes) {
    const bool value = c.kind == RegChange::SetValue || c.kind == RegChange::DeleteValue;
    if (!value || !open || *open != c.key) {
      out += "\n[";
      if (c.kind == RegChange::DeleteKey) out += '-';
      out += UserPath(c.key);
      out += "]\n";
    }
    open = c.kind == RegChange::DeleteKey ? nullptr : &c.key;
    if (c.kind == RegChange::SetValue) {
      AppendValue(out, c.value);
    } else if (c.kind == RegChange::DeleteValue) {
      AppendValueName(out, c.value.name);
      out += "=-\n";
    }
  }
  return out;
}

bool ParseRegChanges(const QByteArray& text, std::vector<RegChange>& changes) {
  std::vector<RegChange> read;
  QStringList key;
  bool inKey = false;  // a header that makes a key came last
  TRegLines lines(text);
  QString line;
  while (lines.Next(line)) {
    if (IsBlank(line) || IsFileHeading(lines, line)) continue;
    if (line.startsWith(QLatin1Char('['))) {
      bool deletes = false;
      if (!ParseHeader(line, key, deletes)) return false;
      read.push_back(RegChange{deletes ? RegChange::DeleteKey : RegChange::CreateKey, key, {}});
      inKey = !deletes;
      continue;
    }
    RegValue v;
    qsizetype data = 0;
    if (!inKey || !ParseValueName(line, v, data)) return false;
    if (QStringView(line).mid(data) == QLatin1String("-")) {
      read.push_back(RegChange{RegChange::DeleteValue, key, v});
    } else {
      if (!ParseValueData(line, data, v)) return false;
      read.push_back(RegChange{RegChange::SetValue, key, v});
    }
  }
  changes = std::move(read);
  return true;
}

}  // namespace tabrix
