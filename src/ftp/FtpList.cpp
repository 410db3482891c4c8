#include "ftp/FtpList.h"

#include <QStringList>

namespace tabrix {

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QString TrimControls(const QString& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && IsBlankOrControl(text[start])) ++start;
  while (end > start && IsBlankOrControl(text[end - 1])) --end;
  return text.mid(start, end - start);
}

// The blank-separated fields of a line, runs of blanks counting as one. A
// field counts only when a blank follows it, so the last one never does.
class TLineFields {
 public:
  explicit TLineFields(const QString& line) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line[i] != QLatin1Char(' ')) continue;
      if (i > start || parts_.isEmpty()) parts_ << line.mid(start, i - start);
      start = i + 1;
    }
  }
  QString operator[](int n) const { return n < parts_.size() ? parts_[n] : QString(); }

 private:
  QStringList parts_;  // only the fields a blank follows
};

QString JoinFields(const TLineFields& f, std::initializer_list<int> fields) {
  QStringList parts;
  for (int n : fields) parts << f[n];
  return parts.join(QLatin1Char(' '));
}

// The name of a Unix listing line: what follows the n-th field and the one
// blank after it. Blanks at its start or end belong to the name (servers
// keep such names), so only the line's end of control characters goes; a
// line with no name after its fields gives none.
QString UnixNameFrom(const QString& line, int n, bool dropLinkTarget) {
  QString text = line;
  while (!text.isEmpty() && text.back() != QLatin1Char(' ') && IsBlankOrControl(text.back())) text.chop(1);
  if (dropLinkTarget) {
    const qsizetype arrow = text.indexOf(QLatin1String(" -> "));
    if (arrow >= 0) text.truncate(arrow);
  }
  qsizetype at = 0;
  for (int i = 0; i < n; ++i) {
    while (at < text.size() && text[at] == QLatin1Char(' ')) ++at;
    while (at < text.size() && text[at] != QLatin1Char(' ')) ++at;
  }
  const QString name = at < text.size() ? text.mid(at + 1) : QString();
  return TrimControls(name).isEmpty() ? QString() : name;
}

bool ParseUnixLine(const QString& line, TFtpListEntry& e) {
  switch (line[0].toLatin1()) {
    case '-':
    case 'f': e.Kind = 1; break;
    case 'd': e.Kind = 3; break;
    case 'l': e.Kind = 2; break;
    default: return false;
  }
  // Only a link carries " -> target"; a plain name may hold "->" itself.
  const bool isLink = e.Kind == 2;
  const TLineFields f(line);
  e.Permissions = f[0];
  if (f[1].startsWith(QLatin1Char('['))) {
    e.Name = UnixNameFrom(line, 7, isLink);
    e.Owner = f[1];
    e.Group = f[2];
    e.Size = f[3];
    e.Date = JoinFields(f, {4, 5, 6});
  } else {
    e.Name = UnixNameFrom(line, 8, isLink);
    e.Owner = f[2];
    e.Group = f[3];
    e.Size = f[4];
    e.Date = JoinFields(f, {5, 6, 7});
  }
  return true;
}

// The rest of the line from its n-th field on, trimmed, and whether the
// line had that many fields before it once its controls are trimmed: where
// it had fewer, the removing stopped at its last field.
struct TFieldsFrom {
  QString Text;
  bool Whole = true;
};

TFieldsFrom FieldsFrom(const QString& line, int n, bool dropLinkTarget) {
  QString text = line;
  if (dropLinkTarget) {
    const qsizetype arrow = text.indexOf(QLatin1String(" -> "));
    if (arrow >= 0) text.truncate(arrow);
  }
  text = TrimControls(text);
  for (int i = 0; i < n; ++i) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) return {text, false};
    text = TrimControls(text.mid(blank + 1));
  }
  return {text, true};
}

bool ParseDosLine(const QString& line, TFtpListEntry& e) {
  e.Size = ListField(line, 2);
  e.Kind = e.Size == QLatin1String("<DIR>") ? 3 : 1;
  // A name of blanks or controls alone leaves none: the size is no name.
  const TFieldsFrom name = FieldsFrom(line, 3, false);
  if (name.Whole) e.Name = name.Text;
  e.Date = ListField(line, 0) + QLatin1Char(' ') + ListField(line, 1);
  return true;
}

bool ParseVmsLine(const QString& own, TFtpListEntry& e, TListParseState& state) {
  const QString line = state.HeldLine.isEmpty() ? own : state.HeldLine + own;
  state.HeldLine.clear();
  if (!line.contains(QLatin1Char(';'))) return false;
  QString name = ListField(line, 0);
  if (name.isEmpty()) {
    // The name stood alone and the server wrapped the rest onto the next
    // line. Only the line itself is held: a name wraps once, and lines that
    // never complete one must not pile up into a copy of the listing.
    if (own.contains(QLatin1Char(';'))) state.HeldLine = own;
    return false;
  }
  name = name.left(name.indexOf(QLatin1Char(';')));
  const qsizetype dir = name.indexOf(QLatin1String(".DIR"));
  e.Kind = dir >= 0 ? 3 : 1;
  e.Name = dir >= 0 ? name.left(dir) : name;
  e.Size = ListField(line, 1);
  e.Date = ListField(line, 2) + QLatin1Char(' ') + ListField(line, 3);
  return true;
}

bool ParseVmLine(const QString& line, TFtpListEntry& e) {
  e.Name = ListField(line, 0) + QLatin1Char('.') + ListField(line, 1);
  e.Size = ListField(line, 3);
  e.Date = ListField(line, 6) + QLatin1Char(' ') + ListField(line, 7);
  e.Kind = 1;
  return true;
}

bool ParseVmVpsLine(const QString& line, TFtpListEntry& e) {
  for (const char* summary : {"=", "totals:", " rf trks", "track limit"})
    if (line.contains(QLatin1String(summary))) return false;
  e.Name = QLatin1Char('.') + ListField(line, 1);
  e.Size = ListField(line, 2);
  e.Date = ListField(line, 7) + QLatin1Char(' ') + ListField(line, 6);
  e.Kind = 1;
  return true;
}

// A Windows server lists DOS style, each line starting with its date; some
// can be switched to UNIX style, whose lines start with the type letter.
bool LooksLikeDosLine(const QString& line) { return line[0].isDigit(); }

bool ParseFamilyLine(FTPServerType serverType, const QString& line, TFtpListEntry& entry, TListParseState& state) {
  switch (serverType) {
    case ftpstDefault:
    case ftpstUNIX:
    case ftpstULTRIX:
    case ftpstU5000:
    case ftpstSINTFTPD: return ParseUnixLine(line, entry);
    case ftpstNT: return LooksLikeDosLine(line) ? ParseDosLine(line, entry) : ParseUnixLine(line, entry);
    case ftpstVmsMultinet:
    case ftpstVmsUcx: return ParseVmsLine(line, entry, state);
    case ftpstVM: return ParseVmLine(line, entry);
    case ftpstVMVPS: return ParseVmVpsLine(line, entry);
    default: return false;
  }
}

}  // namespace

QString ListField(const QString& line, int n) { return TLineFields(line)[n]; }

QString ListFieldsFrom(const QString& line, int n, bool dropLinkTarget) {
  return FieldsFrom(line, n, dropLinkTarget).Text;
}

bool ParseFtpListLine(FTPServerType serverType, const QString& line, TFtpListEntry& entry,
                      TListParseState& state) {
  entry = TFtpListEntry();
  if (line.isEmpty()) return false;
  // A line that names nothing once its controls are trimmed is no entry:
  // any other field taken for its name would change with the file.
  if (!ParseFamilyLine(serverType, line, entry, state) || TrimControls(entry.Name).isEmpty()) {
    entry = TFtpListEntry();
    return false;
  }
  return true;
}

FTPServerType ServerTypeFromSyst(const QString& reply) {
  if (reply.startsWith(QLatin1Char('5'))) return ftpstDefault;
  const QString text = reply.mid(4, 99).toUpper();
  FTPServerType type = ftpstDefault;
  const std::pair<const char*, FTPServerType> keywords[] = {
      {"UNIX", ftpstUNIX}, {"WINDOWS_NT", ftpstNT}, {"CLIX", ftpstClix},           {"ULTRIX", ftpstULTRIX},
      {"MVS", ftpstMVS},   {"QVT", ftpstQVT},       {"NCSA", ftpstNCSA}, {"CHAMELEON", ftpstChameleon}};
  for (const auto& [word, value] : keywords)
    if (text.contains(QLatin1String(word))) type = value;
  if (text.contains(QLatin1String("VMS")))
    type = text.contains(QLatin1String("MULTINET")) ? ftpstVmsMultinet : ftpstVmsUcx;
  else if (text.contains(QLatin1String("VM")))
    type = text.contains(QLatin1String("VPS")) ? ftpstVMVPS : ftpstVM;
  return type;
}

QString SizeFromOpeningReply(const QString& reply) {
  const qsizetype open = reply.lastIndexOf(QLatin1Char('('));
  if (open < 0) return {};
  const qsizetype blank = reply.indexOf(QLatin1Char(' '), open);
  if (blank < 0) return {};
  return reply.mid(open + 1, blank - open - 1);
}

QString PortArgument(const QString& dottedAddress, quint16 port) {
  QString text = dottedAddress;
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text + QStringLiteral(",%1,%2").arg(port / 256).arg(port % 256);
}

bool IsDotEntry(const QString& name) { return name == QLatin1String(".") || name == QLatin1String(".."); }

bool HasLineBreakOrNul(const QString& text) {
  for (QChar c : text)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0) return true;
  return false;
}

}  // namespace tabrix
