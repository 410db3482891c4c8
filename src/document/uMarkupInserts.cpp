/*
 * Builds the HTML and plain text that editing commands put into a document, as functions that need
 * no window. The tag builders pass addresses and names through the two attribute escapers before
 * setting them between double quotes. An image takes two steps: its file is measured into optional
 * facts, then the tag is formed from whichever facts exist. Macros run from file text to lines,
 * and from there either to menu items or, looked up by caption, to the two texts placed around a
 * selection.
 */
#include "document/uMarkupInserts.h"

#include "common/uPathUtils.h"
#include "common/uTextUtils.h"
#include "platform/TextFile.h"
#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>

namespace tabrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBreak = QStringLiteral("<BR>");
// A macro line: "}{" name "}}{{" text before "{{}}" text after.
const QString kMacroName = QStringLiteral("}{");
const QString kMacroBefore = QStringLiteral("}}{{");
const QString kMacroAfter = QStringLiteral("{{}}");
// Character 30 stands for a line break inside a macro, so a macro of several lines can stay one
// line of the file.
constexpr QChar kMacroLineEnd(0x1E);

}  // namespace

bool RemoveHeadingTags(QString& text) {
  // The tag name must end where the tag or its attributes begin, so "<HR>",
  // "<HEAD>" and "<HTML>" never match.
  static const QRegularExpression heading(QStringLiteral(R"(<(?:h[1-6](?:\s[^>]*)?|/h[1-6]\s*)>)"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Works on a copy, so that text stays untouched when the answer is false. Comparing sizes is
  // enough: the shortest match, "<h1>", takes away four characters, so equal sizes mean nothing
  // was removed.
  QString result = text;
  result.remove(heading);
  if (result.size() == text.size()) return false;
  text = result;
  return true;
}

QString ClosingTagOf(const QString& openingTag) {
  if (!openingTag.startsWith(QLatin1Char('<'))) return {};
  // Starts behind the "<" and stops at a blank, ">" or "/". "<FONT SIZE=2>" stops at 5 and gives
  // "</FONT>"; a closing tag such as "</B>" stops at once, leaves no name and gives an empty text.
  qsizetype end = 1;
  while (end < openingTag.size()) {
    const QChar c = openingTag.at(end);
    if (c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('/')) break;
    ++end;
  }
  const QString name = openingTag.mid(1, end - 1);
  if (name.isEmpty()) return {};
  return QStringLiteral("</") + name + QLatin1Char('>');
}

QString LineBreakText(const QString& selection) {
  if (selection.isEmpty()) return kBreak;
  QString result = selection;
  // Only CR LF pairs count as line ends here; a lone CR or LF passes through without a tag.
  result.replace(kCrLf, kBreak + kCrLf);
  return result + kBreak;
}

QString DateTimeText(const QDateTime& when) {
  const QLocale locale = QLocale::system();
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(when.time(), QLocale::LongFormat);
}

QString AttributeAddress(const QString& address) {
  QString result;
  result.reserve(address.size());
  for (const QChar c : address) {
    // Tabs and line breaks are control characters too and go as well. Blanks, "&" and percent
    // codes pass unchanged, so an address already encoded is not encoded twice.
    if (c.category() == QChar::Other_Control) continue;
    if (c == QLatin1Char('"')) result += QStringLiteral("%22");
    else result += c;
  }
  return result;
}

QString AttributeText(const QString& text) {
  QString result = text;
  return result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

QString DocumentAddress(const QString& documentFile, const QString& target) {
  QString address = PathToFileUrl(MakeRelativePath(documentFile, target));
  return address.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString PartnerLinkOpening(const QString& url, const QString& imageUrl) {
  return QStringLiteral("<A HREF=\"") + AttributeAddress(url) + QStringLiteral("\"><IMG SRC=\"") +
         AttributeAddress(imageUrl) + QStringLiteral("\" BORDER=0>");
}

QString AnchorText(const QString& address, const QString& inner) {
  return QStringLiteral("<A HREF=\"") + AttributeAddress(address) + QStringLiteral("\">") + inner +
         QStringLiteral("</A>");
}

TImageFacts MeasureImage(const QString& fileName) {
  TImageFacts facts;
  const QFileInfo info(fileName);
  // An empty file reports 0, which is a known size and differs from an unset one.
  if (info.isFile()) facts.FileSize = info.size();
  QImageReader reader(fileName);
  // QImageReader gives an invalid size, -1 by -1, when it cannot tell; the tests above zero then
  // leave Width and Height unset.
  const QSize size = reader.size();
  if (size.width() > 0) facts.Width = size.width();
  if (size.height() > 0) facts.Height = size.height();
  return facts;
}

QString ImageTagText(const QString& address, const QString& bareName, const TImageFacts& facts) {
  const auto quoted = [](const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); };
  QString tag = QStringLiteral("<IMG SRC=") + quoted(AttributeAddress(address));
  // The facts are tested for presence, not for value. A 20 by 10 image gives WIDTH="20"
  // HEIGHT="10"; with the name "a.gif" and 512 bytes, ALT reads "a.gif - 512 Bytes".
  if (facts.Width) tag += QStringLiteral(" WIDTH=") + quoted(QString::number(*facts.Width));
  if (facts.Height) tag += QStringLiteral(" HEIGHT=") + quoted(QString::number(*facts.Height));
  tag += QStringLiteral(" BORDER=") + quoted(QStringLiteral("0"));
  if (facts.FileSize)
    tag += QStringLiteral(" ALT=") +
           quoted(AttributeText(bareName) + QStringLiteral(" - ") + QString::number(*facts.FileSize) +
                  QStringLiteral(" Bytes"));
  return tag + QLatin1Char('>');
}

QString ExtendedCharText(const QString& html) {
  // "&copy" becomes "&copy;", while "<SUP>2</SUP>" stays as it is.
  return html.contains(QLatin1Char('>')) ? html : html + QLatin1Char(';');
}

// ---- macros

QString MacrosFileName() { return JoinPath(AppDir(), QStringLiteral("TXMacros.mac")); }

QList<TMacroMenuItem> MacroMenuItems(const QStringList& lines) {
  QList<TMacroMenuItem> items;
  QString category;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    // Any "{" makes a line a macro; a line without one starts a category that holds for the macros
    // below it until the next category. Macros above the first category get an empty Category.
    if (line.contains(QLatin1Char('{'))) {
      items.append({TextAfter(TextBefore(line, kMacroBefore), kMacroName), category, false});
    } else {
      category = line;
      items.append({line, QString(), true});
    }
  }
  return items;
}

QStringList MacroFileLines(const QString& text) {
  static const QRegularExpression kBareEnd(QStringLiteral("[\r\n]"));
  QStringList lines = text.contains(kCrLf) ? text.split(kCrLf) : text.split(kBareEnd);
  // Text that ends in a line end splits into one empty piece too many. Removing just that one
  // means an empty text gives no lines, while two line ends at the end still leave one empty line.
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  return lines;
}

QString MacroLineBreaks(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r')) {
      out += kCrLf;
      // The LF of a CR LF pair is skipped, so the pair gives one break; LF followed by CR gives
      // two.
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('\n')) {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  return out;
}

QStringList MacroLinesOf(const QString& text) {
  QStringList lines;
  for (const QString& raw : MacroFileLines(text)) {
    // Only lines without any character go here; one holding blanks is kept, and MacroMenuItems
    // passes over it.
    if (raw.isEmpty()) continue;
    QString line = MacroLineBreaks(raw);
    line.replace(kMacroLineEnd, kCrLf);
    // U+FEFF at a line's start is no part of it: first in a file it would
    // read back as a byte-order mark, so the line could not be saved as read.
    while (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    // Tested again because a line of nothing but U+FEFF has become empty by now.
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

QStringList ReadMacroLines(const QString& fileName) {
  // Read as bytes: a text-file reader would end a line at every lone CR or
  // LF, which in a macros file with CR LF lines is a break inside a macro.
  TextFileContents contents;
  if (!QFileInfo(fileName).isFile() || !ReadTextFile(fileName, contents)) return {};
  return MacroLinesOf(contents.text);
}

std::optional<TMacroTexts> MacroTextsOf(const QString& line) {
  const qsizetype at = line.indexOf(kMacroBefore);
  if (at < 0) return std::nullopt;
  QString texts = line.mid(at + kMacroBefore.size());
  // The marks are replaced before the split is searched, because each grows from one character to
  // two and would shift an index taken earlier.
  texts.replace(kMacroLineEnd, kCrLf);
  const qsizetype split = texts.indexOf(kMacroAfter);
  // A line without its closing mark puts all its text before.
  if (split < 0) return TMacroTexts{texts, QString()};
  return TMacroTexts{texts.left(split), texts.mid(split + kMacroAfter.size())};
}

std::optional<TMacroTexts> FindMacro(const QStringList& lines, const QString& caption) {
  // Both marks are part of the key, so "Bold" does not find a macro named "Bold Italic".
  const QString key = kMacroName + caption + kMacroBefore;
  for (const QString& line : lines) {
    const qsizetype at = line.indexOf(key);
    // From the name's end on, so a name holding the mark cannot split the line early.
    if (at >= 0) return MacroTextsOf(line.mid(at + kMacroName.size() + caption.size()));
  }
  return std::nullopt;
}

}  // namespace tabrix
