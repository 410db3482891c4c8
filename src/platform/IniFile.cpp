/*
 * Keeps an INI file as an in-memory list of lines, grouped by section, that follows the file on
 * disk. Public reads first compare the file's stamp with the last one seen and parse again when it
 * differs. Writes are closures: each is run on the model at once and also queued, so that it can
 * be replayed over text somebody else has saved meanwhile. Saving takes a folder lock, brings the
 * model up to date, writes it out, and only then empties the queue.
 */
#include "platform/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

namespace {

bool SameName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// Windows drops one pair of matching quotes around a value.
QString Unquote(const QString& v) {
  // The size check keeps a lone quote character from counting as its own partner. A five-character
  // "abc" in quotes gives mid(1, 3), so abc; only the outer pair goes.
  if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

// Serialises the writers of the files in one folder (copies of the program,
// or two objects on one file) for a bounded time; the lock is on the folder
// itself, so no lock file is left beside the user's files.
class FolderLock {
 public:
  explicit FolderLock(const QString& fileName) {
    // absolutePath gives a folder even for a bare file name. Each object opens its own descriptor,
    // so flock also excludes two objects within one process.
    fd_ = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;  // the save itself will fail and say why
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      // A lock held elsewhere or an interrupting signal is retried about every 5 ms. After 5
      // seconds, or on another error, the loop ends without the lock and the save goes ahead.
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= 5000) break;
      QThread::msleep(5);
    }
  }
  ~FolderLock() {
    // Closing the descriptor also releases the lock.
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) { Load(); }

TIniFile::Stamp TIniFile::ReadStamp() const {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName_).constData(), &st) != 0) return {};
  // Seconds and nanoseconds are joined into one number: 5 s and 7 ns give 5000000007. A failed
  // stat gives the default stamp of -1 values, which stands for a missing file.
  return Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

void TIniFile::Fresh() const {
  if (ReadStamp() == stamp_) return;
  Load();
  // Replay keeps the order of the calls, since a write and a later delete of the same key must end
  // with the key gone.
  for (const auto& edit : pending_) edit();
}

void TIniFile::Load() const {
  // The stamp is taken before the text is read. If the file changes in between, the older stamp no
  // longer matches and the next access loads again.
  const Stamp stamp = ReadStamp();
  TextFileContents contents;
  QString error;
  if (stamp != Stamp{} && !ReadTextFile(fileName_, contents, &error))
    throw EIniFileException(QStringLiteral("Unable to read %1: %2").arg(fileName_, error));
  // The old model is dropped only once reading has succeeded, so a throw above leaves the model
  // and its stamp as they were.
  preamble_.clear();
  sections_.clear();
  stamp_ = stamp;
  encoding_ = contents.encoding;
  const QStringList lines = contents.text.split(QLatin1Char('\n'));
  Section* current = nullptr;
  for (int i = 0; i < lines.size(); ++i) {
    QString raw = lines[i];
    if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
    // Splitting "a=1\r\n" yields a last empty piece. Kept as a line, it would add a blank line at
    // each load and save.
    if (i == lines.size() - 1 && raw.isEmpty()) break;  // the final line end
    const QString t = raw.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
      // For "[Main] x" the bracket is at 5, so mid(1, 4) gives Main; text after the bracket is not
      // kept.
      const QString name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
      auto found = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return SameName(s.name, name); });
      Section* existing = found == sections_.end() ? nullptr : &*found;
      if (!existing) {
        sections_.push_back(Section{name, {}});
        existing = &sections_.back();
      }
      // A repeated header continues the section already there. Resetting the pointer at each
      // header also matters because push_back may have moved the sections.
      current = existing;
      continue;
    }
    Line line;
    line.raw = raw;
    const int eq = raw.indexOf(QLatin1Char('='));
    // A line that begins with "=" is no entry. The first "=" splits, so a=b=c has the value b=c.
    if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && eq > 0) {
      line.isEntry = true;
      line.key = raw.left(eq).trimmed();
      line.value = Unquote(raw.mid(eq + 1).trimmed());
    }
    (current ? current->lines : preamble_).push_back(line);
  }
}

const TIniFile::Section* TIniFile::FindSection(const QString& name) const {
  for (const Section& s : sections_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

TIniFile::Section* TIniFile::FindSection(const QString& name) {
  for (Section& s : sections_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

void TIniFile::Change(std::function<void()> edit) {
  Fresh();
  // The edit runs before it is queued; queued ahead of Fresh, it could be applied twice.
  edit();
  pending_.push_back(std::move(edit));
  if (autoSave_) UpdateFile();
}

// With duplicate keys the first one wins, the same one DoWriteString changes.
const TIniFile::Line* TIniFile::FindEntry(const Section& s, const QString& ident) {
  for (const Line& l : s.lines)
    if (l.isEntry && SameName(l.key, ident)) return &l;
  return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const {
  Fresh();
  const Section* s = FindSection(section);
  const Line* l = s ? FindEntry(*s, ident) : nullptr;
  return l ? l->value : def;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  // The arguments are captured by value because the edit may stay queued long after this call
  // returns.
  Change([=, this] { DoWriteString(section, ident, value); });
}

void TIniFile::DoWriteString(const QString& section, const QString& ident, const QString& value) {
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back(Section{section, {}});
    s = &sections_.back();
  }
  for (Line& l : s->lines) {
    if (l.isEntry && SameName(l.key, ident)) {
      l.value = value;
      // The key keeps the spelling it has in the file, while spaces around "=" and old quotes go.
      l.raw = l.key + QLatin1Char('=') + value;
      return;
    }
  }
  // New entries go after the section's last entry, before trailing blank lines.
  auto pos = s->lines.end();
  while (pos != s->lines.begin() && !(pos - 1)->isEntry && (pos - 1)->raw.trimmed().isEmpty()) --pos;
  // A trailing comment stops the walk back, so the new entry lands below it but above the blank
  // lines.
  s->lines.insert(pos, Line{true, ident, value, ident + QLatin1Char('=') + value});
}

qint32 TIniFile::ReadInteger(const QString& section, const QString& ident, qint32 def) const {
  const QString text = ReadString(section, ident, QString()).trimmed();
  if (text.isEmpty()) return def;
  bool ok = false;
  // Hexadecimal goes through unsigned, so 0xFFFFFFFF reads as -1. Decimal 3000000000 does not fit
  // and gives def.
  qint32 n = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? qint32(text.mid(2).toUInt(&ok, 16)) : text.toInt(&ok);
  return ok ? n : def;
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, qint32 value) {
  WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
  // Text such as "true" is not a number and therefore gives def.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::ReadSections(QStringList& list) const {
  Fresh();
  list.clear();
  for (const Section& s : sections_) list << s.name;
}

void TIniFile::ReadSection(const QString& section, QStringList& idents) const {
  Fresh();
  idents.clear();
  if (const Section* s = FindSection(section))
    for (const Line& l : s->lines)
      if (l.isEntry) idents << l.key;
}

void TIniFile::ReadSectionValues(const QString& section, QStringList& lines) const {
  Fresh();
  lines.clear();
  if (const Section* s = FindSection(section))
    for (const Line& l : s->lines)
      if (l.isEntry) lines << l.key + QLatin1Char('=') + l.value;
}

bool TIniFile::SectionExists(const QString& section) const {
  Fresh();
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const {
  Fresh();
  const Section* s = FindSection(section);
  return s && FindEntry(*s, ident);
}

void TIniFile::EraseSection(const QString& section) {
  Change([=, this] { DoEraseSection(section); });
}

void TIniFile::DoEraseSection(const QString& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (SameName(it->name, section)) {
      // Comments inside the section go with it. One removal is enough, as names are kept unique
      // regardless of case.
      sections_.erase(it);
      return;
    }
  }
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
  Change([=, this] { DoDeleteKey(section, ident); });
}

void TIniFile::DoDeleteKey(const QString& section, const QString& ident) {
  Section* s = FindSection(section);
  if (!s) return;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (it->isEntry && SameName(it->key, ident)) {
      s->lines.erase(it);
      return;
    }
  }
}

QString TIniFile::ToText() const {
  Fresh();
  QString out;
  for (const Line& l : preamble_) out += l.raw + QStringLiteral("\r\n");
  for (const Section& s : sections_) {
    out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
    for (const Line& l : s.lines) out += l.raw + QStringLiteral("\r\n");
  }
  return out;
}

void TIniFile::UpdateFile() {
  // The lock comes before ToText, whose Fresh picks up another writer's save and replays the queue
  // on it.
  FolderLock lock(fileName_);
  QString error;
  if (!WriteTextFile(fileName_, ToText(), encoding_, &error))
    throw EIniFileException(QStringLiteral("Unable to write to %1: %2").arg(fileName_, error));
  // Taking the new stamp keeps this save from looking like a foreign change. A throw above skips
  // both steps, so the edits stay queued.
  stamp_ = ReadStamp();
  pending_.clear();
}

}  // namespace tabrix
