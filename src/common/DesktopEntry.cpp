/*
 * Reads and writes the main group of a desktop entry file and turns its Exec line into something
 * that can be run. Exec carries two layers of escaping, the format's string escapes outside and
 * the quoting of words inside. WriteDesktopEntry applies the quoting first and the string escapes
 * second; ReadDesktopEntry undoes them in the reverse order, ending with SplitExecLine.
 * ExecArguments then puts the files to open in place of the field codes, and FindProgramOnPath
 * looks up an executable.
 */
#include "common/DesktopEntry.h"

#include "platform/AtomicSave.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tabrix {

namespace {

// A value of the format's string type read back: "\s", "\n", "\t", "\r" and
// "\\" stand for a blank, the control characters and a backslash. An Exec
// value passes through this before its own quoting is read.
QString UnescapeString(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    // An unknown pair keeps its backslash, so that a \" in an Exec value still reaches
    // SplitExecLine as an escaped quote.
    const QChar next = value[++i];
    if (next == QLatin1Char('s')) out += QLatin1Char(' ');
    else if (next == QLatin1Char('n')) out += QLatin1Char('\n');
    else if (next == QLatin1Char('t')) out += QLatin1Char('\t');
    else if (next == QLatin1Char('r')) out += QLatin1Char('\r');
    else if (next == QLatin1Char('\\')) out += QLatin1Char('\\');
    else out += QLatin1Char('\\') + QString(next);  // not an escape of the string type
  }
  return out;
}

// The reverse; a leading blank is written "\s", as trimming readers drop it.
QString EscapeString(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    // Line breaks pass through unescaped; WriteDesktopEntry has refused such values before calling
    // this.
    const QChar c = value[i];
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c == QLatin1Char(' ') && i == 0) out += QStringLiteral("\\s");
    else out += c;
  }
  return out;
}

}  // namespace

TDesktopEntry ReadDesktopEntry(const QString& fileName) {
  TDesktopEntry entry;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entry;
  QTextStream in(&file);
  bool inMainGroup = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Other groups may hold keys of the same names, which must not overwrite the main group's.
      inMainGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inMainGroup) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = UnescapeString(line.mid(equals + 1).trimmed());
    // Keys must match exactly, so a translated "Name[de]" is passed over. If a key is repeated,
    // the last one counts.
    if (key == QLatin1String("Name")) entry.Name = value;
    if (key == QLatin1String("Exec")) entry.Exec = SplitExecLine(value);
    if (key == QLatin1String("Comment")) entry.Comment = value;
    if (key == QLatin1String("Path")) entry.Path = value;
    if (key == QLatin1String("Icon")) entry.Icon = value;
  }
  return entry;
}

namespace {

// A word of the Exec line in double quotes, with the characters the format
// reserves inside quotes escaped.
QString QuoteExecWord(const QString& word) {
  QString quoted = QStringLiteral("\"");
  for (const QChar c : word) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  return quoted + QLatin1Char('"');
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace

bool WriteDesktopEntry(const QString& fileName, const TDesktopEntry& entry) {
  QStringList words;
  for (const QString& word : entry.Exec) words << QuoteExecWord(word);
  const QString exec = words.join(QLatin1Char(' '));
  // Refused before the file is touched, since a line break would end the value and start a new
  // line in the entry.
  if (HasLineBreak(entry.Name) || HasLineBreak(exec) || HasLineBreak(entry.Comment) || HasLineBreak(entry.Path) ||
      HasLineBreak(entry.Icon))
    return false;
  // A backslash in an Exec word becomes two by quoting and four by EscapeString; reading halves
  // them twice.
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                     .arg(EscapeString(entry.Name), EscapeString(exec));
  if (!entry.Comment.isEmpty()) text += QStringLiteral("Comment=%1\n").arg(EscapeString(entry.Comment));
  if (!entry.Path.isEmpty()) text += QStringLiteral("Path=%1\n").arg(EscapeString(entry.Path));
  if (!entry.Icon.isEmpty()) text += QStringLiteral("Icon=%1\n").arg(EscapeString(entry.Icon));
  return SaveFileAtomically(fileName, text.toUtf8());
}

QStringList SplitExecLine(const QString& exec) {
  QStringList words;
  QString word;
  bool inWord = false;
  bool quoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    // A backslash escapes only inside quotes; outside it is an ordinary character.
    if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
      word += exec[++i];
    } else if (c == QLatin1Char('"')) {
      quoted = !quoted;
      // Set by the quote itself, so that "" yields an empty word. Quotes may also sit inside a
      // word: a"b c" is the single word ab c.
      inWord = true;
    } else if (!quoted && c.isSpace()) {
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // Also takes the last word when its closing quote is absent.
  if (inWord) words << word;
  return words;
}

QStringList ExecArguments(const TDesktopEntry& entry, const QStringList& files) {
  static const QStringList fileCodes{QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"),
                                     QStringLiteral("%U")};
  QStringList arguments;
  for (const QString& word : entry.Exec) {
    if (fileCodes.contains(word)) {
      // The code's place takes the whole list, and with no files the word simply disappears.
      arguments << files;
    } else if (word.size() == 2 && word.startsWith(QLatin1Char('%'))) {
      // "%%" stands for a percent sign; other two-character codes, such as "%i", are dropped.
      if (word == QLatin1String("%%")) arguments << QStringLiteral("%");
    } else {
      arguments << word;
    }
  }
  return arguments;
}

QString FindProgramOnPath(const QString& program) {
  const auto isProgram = [](const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
  };
  if (program.isEmpty()) return {};
  // A name with a slash is a path already, so PATH is not searched; a relative one is taken from
  // the current directory.
  if (program.contains(QLatin1Char('/'))) return isProgram(program) ? program : QString();
  const QStringList folders = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  for (const QString& folder : folders) {
    const QString candidate = folder + QLatin1Char('/') + program;
    // The first folder in PATH order wins.
    if (isProgram(candidate)) return candidate;
  }
  return {};
}

}  // namespace tabrix
