/*
 * Turns a binary list of typed records into the text of one HTML page. A file is loaded whole and
 * handed on as bytes; these are checked for signature and version, then each record read adds its
 * piece of HTML. One byte reader is passed along and carries the position, so fields have to be
 * read in their stored order. Failure shows as an empty string, without a reason.
 */
#include "tagdialogs/uReadTXX.h"

#include "tagdialogs/uByteRecords.h"

#include <QFile>
#include <QFileInfo>

namespace tabrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The low byte alone decides, so 0x0102 counts as 2 and gives Center. Zero and values above 3 give
// an empty name.
QString AlignName(qint32 alignment) {
  switch (alignment & 0xFF) {
    case 1:
      return QStringLiteral("Left");
    case 2:
      return QStringLiteral("Center");
    case 3:
      return QStringLiteral("Right");
    default:
      return {};
  }
}

// Fills the strings in the order listed, which must be the order they are stored in. After a
// failure the earlier ones are already filled.
bool ReadStrings(TByteReader& in, std::initializer_list<QString*> strings) {
  for (QString* s : strings)
    if (!in.ReadString(*s)) return false;
  return true;
}

// One record's HTML; false when the records end here (the end record, an
// unknown type, or a record cut short).
bool ReadTXXRecord(TByteReader& in, QString& html) {
  html.clear();
  qint32 type = 0;
  if (!in.ReadInt32(type)) return false;
  qint32 alignment = 0;
  quint8 lineBreak = 0;
  switch (type) {
    case 0: {
      QString text;
      // The || chain fixes the reading order: text, alignment, line break. As in the other cases,
      // html grows only after these reads, so a record cut short leaves it empty.
      if (!ReadStrings(in, {&text}) || !in.ReadInt32(alignment) || !in.ReadByte(lineBreak)) return false;
      const QString align = AlignName(alignment);
      const bool aligned = (alignment & 0xFF) != 0;
      if (aligned) html += QStringLiteral("<P ALIGN=") + align + QStringLiteral(">") + kCrLf;
      // The tag goes in front of the carriage return, so a CR LF pair stays together behind it.
      html += QString(text).replace(QLatin1Char('\r'), QStringLiteral("<BR>\r"));
      if (aligned) html += QStringLiteral("</P>") + kCrLf;
      break;
    }
    case 1: {
      QString before, url, link, after;
      if (!ReadStrings(in, {&before, &url, &link, &after}) || !in.ReadInt32(alignment) || !in.ReadByte(lineBreak))
        return false;
      const bool aligned = (alignment & 0xFF) != 0;
      if (aligned) html += QStringLiteral("<DIV ALIGN=") + AlignName(alignment) + QStringLiteral(">") + kCrLf;
      html += before + QStringLiteral(" <A HREF=\"") + url + QStringLiteral("\">") + link + QStringLiteral("</A> ") + after +
              kCrLf;
      if (aligned) html += QStringLiteral("</DIV>") + kCrLf;
      break;
    }
    case 2: {
      QString source, height, width, alt, link;
      if (!ReadStrings(in, {&source, &height, &width, &alt, &link}) || !in.ReadInt32(alignment) ||
          !in.ReadByte(lineBreak))
        return false;
      const int a = alignment & 0xFF;
      const bool linked = !link.isEmpty() && link != QLatin1String("http://");
      // Centring is done by a wrapper, left and right by the ALIGN attribute below. The wrappers
      // nest as CENTER, A, IMG and must be closed in reverse.
      if (a == 2) html += QStringLiteral("<CENTER>") + kCrLf;
      if (linked) html += QStringLiteral("<A HREF=\"") + link + QStringLiteral("\">") + kCrLf;
      html += QStringLiteral("<IMG SRC=\"") + QString(source).replace(QLatin1Char('\\'), QLatin1Char('/')) +
              QStringLiteral("\"");
      if (!height.isEmpty()) html += QStringLiteral(" HEIGHT=") + height;
      if (!width.isEmpty()) html += QStringLiteral(" WIDTH=") + width;
      if (a != 0 && a != 2) html += QStringLiteral(" ALIGN=") + AlignName(alignment);
      if (!alt.isEmpty()) html += QStringLiteral(" ALT=\"") + alt + QStringLiteral("\"");
      html += QStringLiteral(">") + kCrLf;
      if (linked) html += QStringLiteral("</A>") + kCrLf;
      if (a == 2) html += QStringLiteral("</CENTER>") + kCrLf;
      break;
    }
    case 3: {
      QString level, text;
      // Headings, like rules, store no line-break byte. Reading one would eat the first byte of
      // the next record, hence the direct return past the shared ending.
      if (!ReadStrings(in, {&level, &text}) || !in.ReadInt32(alignment)) return false;
      const QString align = (alignment & 0xFF) != 0 ? QStringLiteral(" ALIGN=") + AlignName(alignment) : QString();
      // A heading without its level digit is kept as a paragraph.
      const bool digit = !level.isEmpty() && level[0] >= QLatin1Char('1') && level[0] <= QLatin1Char('6');
      const QString tag = digit ? QStringLiteral("H") + level[0] : QStringLiteral("P");
      html += QStringLiteral("<") + tag + align + QStringLiteral(">") + text + QStringLiteral("</") + tag +
              QStringLiteral(">") + kCrLf;
      return true;
    }
    case 4: {
      QString address, before, link, after;
      if (!ReadStrings(in, {&address, &before, &link, &after}) || !in.ReadInt32(alignment) || !in.ReadByte(lineBreak))
        return false;
      const bool aligned = (alignment & 0xFF) != 0;
      if (aligned) html += QStringLiteral("<DIV ALIGN=") + AlignName(alignment) + QStringLiteral(">") + kCrLf;
      html += before + QStringLiteral(" <A HREF=\"mailto:") + address + QStringLiteral("\">") + link +
              QStringLiteral("</A> ") + after + kCrLf;
      if (aligned) html += QStringLiteral("</DIV>");
      break;
    }
    case 5: {
      QString width, size;
      if (!ReadStrings(in, {&width, &size})) return false;
      html += QStringLiteral("<HR");
      if (!width.isEmpty()) html += QStringLiteral(" WIDTH=") + width + QStringLiteral("%");
      if (!size.isEmpty()) html += QStringLiteral(" SIZE=") + size[0];
      html += QStringLiteral(">") + kCrLf;
      return true;
    }
    // An unknown type gives no length to skip by, so reading cannot go on behind it.
    default:
      return false;
  }
  if (lineBreak != 0) html += QStringLiteral("<BR>") + kCrLf;
  return true;
}

}  // namespace

QString ReadTXXBytes(const QByteArray& bytes) {
  TByteReader in(bytes);
  QByteArray magic, version;
  if (!in.ReadBytes(19, magic) || magic != "Tabrix Express File") return {};
  if (!in.ReadBytes(4, version)) return {};
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // For "1.03" the characters at 0, 2 and 3 are checked, and minor becomes 0 * 10 + 3 = 3. The one
  // at 1 is not looked at.
  if (!digit(version[0]) || !digit(version[2]) || !digit(version[3])) return {};
  if (version[0] != '1') return {};
  const int minor = (version[2] - '0') * 10 + (version[3] - '0');
  QString skipped;
  // These strings are unused but must be consumed, or count would be read from inside them: minor
  // 0 has none, 1 and 2 have one, 3 and up two.
  if (minor > 0 && !in.ReadString(skipped)) return {};
  if (minor > 2 && !in.ReadString(skipped)) return {};
  qint32 count = 0;
  if (!in.ReadInt32(count)) return {};
  QString page = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE> Tabrix Professional 4 HTML Document </TITLE>\r\n</HEAD>\r\n"
                                "<BODY>\r\n\r\n");
  // The page ends after the last record read whole; a file without one
  // gives nothing.
  qint32 read = 0;
  // count comes from the file: zero or less skips the loop, and one set too high ends at the first
  // record that fails.
  for (; read < count; ++read) {
    QString html;
    if (!ReadTXXRecord(in, html)) break;
    page += html;
  }
  if (read == 0) return {};
  return page + QStringLiteral("\r\n</BODY>\r\n</HTML>");
}

QString ReadTXXFile(const QString& fileName) {
  // Only a regular file: a device or a pipe would never end.
  if (!QFileInfo(fileName).isFile()) return {};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ReadTXXBytes(file.readAll());
}

}  // namespace tabrix
