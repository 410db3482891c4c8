/*
 * Keeps a web site's settings, upload tags, extensions, replace rules, tasks and window layout as
 * named values in one structured storage file, with backslashes separating nested sections. Reads
 * go through View, which holds the parsed tree and parses again once the file's signature has
 * changed; a missing or unreadable file gives defaults or empty lists. Changes are handed as a
 * function to Write, which locks the file, applies the function to the tree and commits once, or
 * passes it to WriteFresh when the file is new or empty. Stored lists and single tasks are
 * replaced by removing their section and filling it again inside one Write. A writing method that
 * fails returns false and leaves the reason in lastError_.
 */
#include "website/uWebSiteFile.h"

#include "common/uStructuredFile.h"
#include "platform/NameBeside.h"
#include "website/uFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

namespace tabrix {

namespace {

const QChar kPathSeparator = QLatin1Char('\\');

// Opens every level of a nested section, making the missing ones.
void EnsureSection(TPTStgStorage& root, const QString& section) {
  // Holds the level reached so far. For "Tasks\7" the loop opens Tasks from the root, then 7 from
  // Tasks; the child is opened before the assignment releases its parent. An empty section opens
  // nothing.
  std::unique_ptr<TPTStgStorage> level;
  for (const QString& name : section.split(kPathSeparator, Qt::SkipEmptyParts)) {
    TPTStgStorage& from = level ? *level : root;
    level = from.OpenStorageMode(name, stgmElement | stgmCreateIfMissing);
  }
}

void PutString(TPTStgStorage& root, const QString& section, const QString& key, const QString& value) {
  // An empty value is not stored, and a value already under the key stays. Callers that replace a
  // whole record therefore remove its section first.
  if (value.isEmpty()) return;
  EnsureSection(root, section);
  CompoundWriteString(root, section, key, value);
}

void PutInteger(TPTStgStorage& root, const QString& section, const QString& key, int value) {
  EnsureSection(root, section);
  CompoundWriteInteger(root, section, key, value);
}

void PutBool(TPTStgStorage& root, const QString& section, const QString& key, bool value) {
  EnsureSection(root, section);
  CompoundWriteBool(root, section, key, value);
}

// Deletes a section or key when it is there.
void Remove(TPTStgStorage& root, const QString& name) {
  // "Tasks\7" splits into parent "Tasks" and last "7". Without a separator, at is -1, so the
  // parent is empty and mid(0) takes the whole name.
  const qsizetype at = name.lastIndexOf(kPathSeparator);
  const QString parent = at < 0 ? QString() : name.left(at);
  const QString last = name.mid(at + 1);
  QStringList here;
  // The root's entries are listed by searching it directly, while those of a nested section come
  // from the key and section lists. Both kinds are gathered because the name may stand for either.
  if (parent.isEmpty()) {
    TPTStgSearchRec rec;
    for (bool f = root.FindFirstElement(stgFindStorages | stgFindStreams, rec); f; f = root.FindNextElement(rec))
      here.append(rec.Info->GetName());
  } else {
    QStringList more;
    CompoundListKeys(root, parent, here);
    CompoundListSections(root, parent, more);
    here += more;
  }
  // Deleting only what was listed makes the removal of an absent entry a no-op, which the "remove,
  // then fill" callers rely on for a first write.
  if (here.contains(last, Qt::CaseInsensitive)) CompoundDeleteEntry(root, name);
}

// Runs a change with every write in it held back, then writes the file once.
void ApplyChange(TPTStgStorage& root, const std::function<void(TPTStgStorage& root)>& change) {
  {
    // The batch has to end before the root is committed, hence the inner block. If change throws,
    // both commits are skipped and the exception reaches Write or WriteFresh, which discard the
    // tree.
    TCompoundBatch batch(root);
    change(root);
    batch.Commit();
  }
  root.Commit();
}

QString IndexName(int i) { return QString::number(i); }

// Day 0 of the day count used by OLE and Delphi dates; 1 January 1900 is day 2.
const QDate kDateBase(1899, 12, 30);

}  // namespace

// ---------------------------------------------------------------- dates and names

QString FormatDisplayDate(const QDateTime& when) {
  // The locale is fixed, so day and month names stay English whatever the system's language is.
  return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(when, QStringLiteral("dddd d MMMM yyyy, h:mmap"));
}

QString FormatTaskDate(const QDateTime& when) {
  // Whole days plus the elapsed part of the day: 1 January 1900 at 18:00 gives 2 + 64800000 /
  // 86400000 = 2.75. The fraction counts forward even before day 0, so 06:00 on day -1 is -0.75,
  // which ParseTaskDate undoes with floor.
  const double days = double(kDateBase.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
  // Fifteen significant digits leave about ten decimals after a five-digit day number, finer than
  // a millisecond. QString::number writes a point whatever the locale.
  return QString::number(days, 'g', 15);
}

// Reads the number FormatTaskDate writes, and also one with a decimal comma. Text that is empty,
// not a number or out of range gives now instead of an error.
QDateTime ParseTaskDate(const QString& text, const QDateTime& now) {
  bool ok = false;
  const double value = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok || !std::isfinite(value) || std::fabs(value) > 3.0e6) return now;
  const double days = std::floor(value);
  // "2,75" becomes 2.75: day 2 and 0.75 * 86400000 = 64800000 ms, which is 18:00. Rounding takes
  // up the small error of the decimal fraction; should it reach a full day, addMSecs carries into
  // the next date.
  const qint64 ms = std::llround((value - days) * 86400000.0);
  return QDateTime(kDateBase.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

// Tests one level of a path, not the whole path, and returns the message for the user, or an empty
// string when the name can be kept. The length is counted in UTF-16 units, the limit of names in a
// compound file.
QString CheckWebSiteName(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("A web-site file cannot keep an empty name.");
  if (name.size() > 31)
    return QStringLiteral("The name \"%1\" is longer than 31 characters; the web-site file cannot keep it.").arg(name);
  for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('!')})
    if (name.contains(c))
      return QStringLiteral("The name \"%1\" holds \"%2\", which the web-site file cannot keep (nor \"/\", \":\" or \"!\").")
          .arg(name, c);
  return {};
}

// ---------------------------------------------------------------- the file

struct TWebSiteFile::Cache {
  // The state of the file that root was parsed from. When parsed is true and root is null, that
  // state was missing, empty or unreadable, so it is not tried again until the signature changes.
  TFileSignature signature;
  bool parsed = false;
  std::unique_ptr<TPTStgStorage> root;
};

TWebSiteFile::TWebSiteFile(const QString& fileName) : fileName_(fileName), cache_(std::make_unique<Cache>()) {}

// Defined here, after Cache, because destroying the owned Cache needs its complete type.
TWebSiteFile::~TWebSiteFile() = default;

// Returns the tree for the file as it is now, or null. The cache keeps ownership: the pointer may
// be dead after the next View that finds a changed file, or after a Write, so callers fetch it
// afresh and do not keep it.
TPTStgStorage* TWebSiteFile::View() const {
  // Taken before the file is parsed. If another program writes during the parse, the next
  // signature differs from this one and the file is read again.
  const TFileSignature now = FileSignature(fileName_);
  if (cache_->parsed && now == cache_->signature) return cache_->root.get();
  cache_->signature = now;
  cache_->parsed = true;
  cache_->root.reset();
  if (!now.exists || now.size == 0) return nullptr;
  try {
    // A parse failure is swallowed and leaves root null, so readers fall back to their defaults;
    // IsValid is how a caller tells this apart.
    cache_->root = OpenStorageFile(fileName_, stgmWebSiteFile);
  } catch (const std::exception&) {
  }
  return cache_->root.get();
}

bool TWebSiteFile::IsValid() const { return View() != nullptr; }

bool TWebSiteFile::CheckNames(const QString& section, const QString& key) {
  // Empty parts are kept on purpose: an empty section, or a path such as "Tasks\" with nothing
  // after the separator, yields an empty name and is refused.
  QStringList names = section.split(kPathSeparator);
  // A null key means that only the path is to be checked; an empty but non-null key is checked
  // too, and refused.
  if (!key.isNull()) names.append(key);
  for (const QString& name : names) {
    lastError_ = CheckWebSiteName(name);
    if (!lastError_.isEmpty()) return false;
  }
  return true;
}

// Runs change on the tree under the file lock and saves the result. The function may throw; the
// error then becomes lastError_ and the cached tree is dropped, since it may be half changed.
bool TWebSiteFile::Write(const std::function<void(TPTStgStorage& root)>& change) {
  lastError_.clear();
  const QFileInfo info(fileName_);
  if (!info.absoluteDir().exists()) {
    lastError_ = QStringLiteral("The folder of \"%1\" does not exist.").arg(fileName_);
    return false;
  }
  // Asked before the lock is taken, because the lock is held on the file itself and an empty one
  // may exist only for that. WriteFresh uses the answer to decide whether to remove the file after
  // a failure.
  const bool existed = info.exists();
  TFileWriteLock lock(fileName_);
  if (!lock.Locked()) {
    lastError_ = QStringLiteral("\"%1\" cannot be written: %2").arg(fileName_, lock.Error());
    return false;
  }
  // A new QFileInfo is needed, as info has cached what it learnt before the lock.
  const bool fresh = QFileInfo(fileName_).size() == 0;
  // Keeps a file of some other kind, given by mistake, from being overwritten.
  if (!fresh && !IsStorageFile(fileName_)) {
    lastError_ = QStringLiteral("\"%1\" is not a web-site file.").arg(fileName_);
    return false;
  }
  if (fresh) return WriteFresh(change, existed);
  try {
    // Under the lock the file cannot change, so a parse of this very
    // version of it serves as the starting point; the change is applied
    // there and written back once, as a whole new file renamed over the
    // old one.
    std::unique_ptr<TPTStgStorage> root;
    const TFileSignature now = FileSignature(fileName_);
    // The tree is moved out of the cache and parsed is cleared, so an exception cannot leave a
    // partly changed tree passing for the file's content. A null root from an earlier failed parse
    // is not reused: opening again produces the error text.
    if (cache_->parsed && cache_->root && cache_->signature == now) root = std::move(cache_->root);
    cache_->parsed = false;
    if (!root) root = OpenStorageFile(fileName_, stgmWebSiteFile);
    ApplyChange(*root, change);
    cache_->root = std::move(root);
    // Taken after the commit, so that View does not mistake this write for someone else's and the
    // next read needs no parse.
    cache_->signature = FileSignature(fileName_);
    cache_->parsed = true;
    return true;
  } catch (const EPTStgException& e) {
    lastError_ = e.Message;
  } catch (const std::exception& e) {
    lastError_ = QString::fromLocal8Bit(e.what());
  }
  // The tree may hold part of the change: it is read again from the file,
  // which is as it was.
  cache_->root.reset();
  cache_->parsed = false;
  return false;
}

bool TWebSiteFile::WriteFresh(const std::function<void(TPTStgStorage& root)>& change, bool existed) {
  // The empty file holds the lock; the new file is made beside it and
  // renamed over it only when it is complete, so that no other writer can
  // take the lock on a half-made file.
  QTemporaryFile work(NameBeside(fileName_, QStringLiteral("."), QStringLiteral(".XXXXXX")));
  work.setAutoRemove(true);
  if (!work.open()) {
    lastError_ = QStringLiteral("\"%1\" cannot be written: %2").arg(fileName_, work.errorString());
    // Only a file that was not there before is removed; an empty file the user already had stays.
    if (!existed) QFile::remove(fileName_);
    return false;
  }
  // Closing keeps the temporary file on disk, so the storage can be created under its name.
  work.close();
  // A temporary file is made readable by its owner alone, and the rename would carry that over to
  // the web-site file.
  QFile::setPermissions(work.fileName(), QFile::permissions(fileName_));
  try {
    std::unique_ptr<TPTStgStorage> root = CreateStorageFile(work.fileName(), stgmWebSiteFile | stgm::kCreate);
    ApplyChange(*root, change);
    // QFile::rename refuses a target that exists, and here the empty locked file does; std::rename
    // replaces it on POSIX systems.
    if (std::rename(QFile::encodeName(work.fileName()).constData(), QFile::encodeName(fileName_).constData()) != 0)
      throw EPTStgException(-1, QStringLiteral("STG: %1 cannot be replaced").arg(fileName_));
    // The work name is gone after the rename, so there is nothing left to delete. On an exception
    // before this line auto-removal is still on and clears the work file away.
    work.setAutoRemove(false);
    // The tree stays bound to the work file's name: the next write parses
    // the file afresh.
    cache_->root.reset();
    cache_->parsed = false;
    return true;
  } catch (const EPTStgException& e) {
    lastError_ = e.Message;
  } catch (const std::exception& e) {
    lastError_ = QString::fromLocal8Bit(e.what());
  }
  if (!existed) QFile::remove(fileName_);
  return false;
}

// ---------------------------------------------------------------- any key

QString TWebSiteFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  TPTStgStorage* root = View();
  return root ? CompoundReadString(*root, section, key, def) : def;
}

int TWebSiteFile::ReadInteger(const QString& section, const QString& key, int def) const {
  TPTStgStorage* root = View();
  return root ? CompoundReadInteger(*root, section, key, def) : def;
}

bool TWebSiteFile::ReadBool(const QString& section, const QString& key, bool def) const {
  TPTStgStorage* root = View();
  return root ? CompoundReadBool(*root, section, key, def) : def;
}

QByteArray TWebSiteFile::ReadBuffer(const QString& section, const QString& key) const {
  TPTStgStorage* root = View();
  if (!root) return {};
  // A missing stream is reported by an exception; the lambda turns it into null, so an absent key
  // reads as an empty array.
  auto stream = [&]() -> std::unique_ptr<TPTStgStream> {
    try {
      return root->OpenStream(section + kPathSeparator + key);
    } catch (const EPTStgException&) {
      return nullptr;
    }
  }();
  if (!stream) return {};
  QByteArray bytes(stream->Size(), '\0');
  stream->Seek(0, 0);
  // Cuts the buffer to the bytes actually read, so a short read leaves no padding zeros.
  bytes.resize(stream->Read(bytes.data(), int32_t(bytes.size())));
  return bytes;
}

bool TWebSiteFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!CheckNames(section, key)) return false;
  // An empty value succeeds without touching the file, and a stored one stays as it is.
  // UpdateString is the call that passes an empty value on to the file.
  if (value.isEmpty()) return true;
  return Write([&](TPTStgStorage& root) { PutString(root, section, key, value); });
}

bool TWebSiteFile::UpdateString(const QString& section, const QString& key, const QString& value) {
  if (!CheckNames(section, key)) return false;
  // Saves a lock and a rewrite when nothing would change. The key's presence is checked
  // separately, because a missing key's default could equal the value.
  if (IsValid() && ListKeys(section).contains(key, Qt::CaseInsensitive) && ReadString(section, key) == value) return true;
  return Write([&](TPTStgStorage& root) {
    EnsureSection(root, section);
    CompoundUpdateString(root, section, key, value);
  });
}

bool TWebSiteFile::WriteInteger(const QString& section, const QString& key, int value) {
  if (!CheckNames(section, key)) return false;
  return Write([&](TPTStgStorage& root) { PutInteger(root, section, key, value); });
}

bool TWebSiteFile::UpdateInteger(const QString& section, const QString& key, int value) {
  if (!CheckNames(section, key)) return false;
  // ~value differs from value in every bit (for 5 it is -6), so the default returned for a failed
  // read cannot look like a match. The size test makes sure a whole 32-bit number is stored.
  if (ReadBuffer(section, key).size() >= 4 && ReadInteger(section, key, ~value) == value) return true;
  return WriteInteger(section, key, value);
}

bool TWebSiteFile::WriteBool(const QString& section, const QString& key, bool value) {
  if (!CheckNames(section, key)) return false;
  return Write([&](TPTStgStorage& root) { PutBool(root, section, key, value); });
}

bool TWebSiteFile::UpdateBool(const QString& section, const QString& key, bool value) {
  if (!CheckNames(section, key)) return false;
  const QByteArray stored = ReadBuffer(section, key);
  // Compares the raw byte, so a stored true in a form other than 1 is rewritten as 1, and a
  // missing key is not taken for false.
  if (!stored.isEmpty() && stored.at(0) == char(value ? 1 : 0)) return true;
  return WriteBool(section, key, value);
}

bool TWebSiteFile::WriteBuffer(const QString& section, const QString& key, const QByteArray& bytes) {
  if (!CheckNames(section, key)) return false;
  return Write([&](TPTStgStorage& root) {
    EnsureSection(root, section);
    CompoundWriteBuffer(root, section, key, int(bytes.size()), bytes.constData());
  });
}

QStringList TWebSiteFile::ListKeys(const QString& section) const {
  QStringList list;
  if (TPTStgStorage* root = View()) CompoundListKeys(*root, section, list);
  return list;
}

QStringList TWebSiteFile::ListSections(const QString& section) const {
  QStringList list;
  TPTStgStorage* root = View();
  if (!root) return list;
  // An empty section means the top level, which is searched directly; streams lying there are left
  // out.
  if (section.isEmpty()) {
    TPTStgSearchRec rec;
    for (bool f = root->FindFirstElement(stgFindStorages, rec); f; f = root->FindNextElement(rec))
      list.append(rec.Info->GetName());
  } else {
    CompoundListSections(*root, section, list);
  }
  return list;
}

// Takes the path of a section or of a key. An entry that is not there still counts as success, as
// Remove passes over it.
bool TWebSiteFile::DeleteEntry(const QString& name) {
  if (!CheckNames(name, QString())) return false;
  return Write([&](TPTStgStorage& root) { Remove(root, name); });
}

// ---------------------------------------------------------------- the keys

#define TABRIX_WSF_TEXT(name, section, key)                                                         \
  QString TWebSiteFile::name() const { return ReadString(QStringLiteral(section), QStringLiteral(key)); } \
  bool TWebSiteFile::Set##name(const QString& value) {                                              \
    return WriteString(QStringLiteral(section), QStringLiteral(key), value);                        \
  }                                                                                                 \
  bool TWebSiteFile::Update##name(const QString& value) {                                           \
    return UpdateString(QStringLiteral(section), QStringLiteral(key), value);                       \
  }
// Each entry of the key list yields a reader, a Set and an Update method, so a new key is added in
// the list. For text, Set ignores an empty value while Update passes it on. The integer and bool
// lists below work the same way, with a default for the reader.
TABRIX_WEBSITE_TEXT_KEYS(TABRIX_WSF_TEXT)
#undef TABRIX_WSF_TEXT

#define TABRIX_WSF_INT(name, section, key, def)                                                              \
  int TWebSiteFile::name() const { return ReadInteger(QStringLiteral(section), QStringLiteral(key), def); }  \
  bool TWebSiteFile::Set##name(int value) { return WriteInteger(QStringLiteral(section), QStringLiteral(key), value); } \
  bool TWebSiteFile::Update##name(int value) {                                                               \
    return UpdateInteger(QStringLiteral(section), QStringLiteral(key), value);                               \
  }
TABRIX_WEBSITE_INTEGER_KEYS(TABRIX_WSF_INT)
#undef TABRIX_WSF_INT

#define TABRIX_WSF_BOOL(name, section, key, def)                                                              \
  bool TWebSiteFile::name() const { return ReadBool(QStringLiteral(section), QStringLiteral(key), def); }      \
  bool TWebSiteFile::Set##name(bool value) { return WriteBool(QStringLiteral(section), QStringLiteral(key), value); } \
  bool TWebSiteFile::Update##name(bool value) {                                                               \
    return UpdateBool(QStringLiteral(section), QStringLiteral(key), value);                                   \
  }
TABRIX_WEBSITE_BOOL_KEYS(TABRIX_WSF_BOOL)
#undef TABRIX_WSF_BOOL

int TWebSiteFile::TaskFilter() const {
  const int value = ReadInteger(QStringLiteral("Tasks"), QStringLiteral("TaskFilter"), 0);
  // Only the reader corrects a negative filter to 0; SetTaskFilter stores what it is given.
  return value < 0 ? 0 : value;
}

bool TWebSiteFile::SetTaskFilter(int value) {
  return WriteInteger(QStringLiteral("Tasks"), QStringLiteral("TaskFilter"), value);
}

std::vector<TUploadTag> TWebSiteFile::UploadTags() const {
  std::vector<TUploadTag> tags;
  const QString section = QStringLiteral("UploadTags");
  for (const QString& key : ListKeys(section)) {
    const QString value = ReadString(section, key);
    // "SRC,True" has its comma at 3: the attribute is "SRC" and the rest "True". Without a comma
    // the attribute stays empty and mid(0) tests the whole value, so a plain "True" still counts
    // as checked.
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    TUploadTag tag;
    tag.Tag = key;
    tag.Attribute = comma < 0 ? QString() : value.left(comma);
    tag.Checked = value.mid(comma + 1).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    tags.push_back(tag);
  }
  return tags;
}

// Names are checked for the whole list before Write, so one bad tag refuses the call while the old
// list is still in place. Tags are stored in upper case, which makes "img" and "IMG" share one
// key.
bool TWebSiteFile::SetUploadTags(const std::vector<TUploadTag>& tags) {
  for (const TUploadTag& tag : tags)
    if (!CheckNames(QStringLiteral("UploadTags"), tag.Tag.toUpper())) return false;
  return Write([&](TPTStgStorage& root) {
    Remove(root, QStringLiteral("UploadTags"));
    for (const TUploadTag& tag : tags)
      PutString(root, QStringLiteral("UploadTags"), tag.Tag.toUpper(),
                tag.Attribute.toUpper() + QLatin1Char(',') + (tag.Checked ? QLatin1String("True") : QLatin1String("False")));
  });
}

std::vector<TUploadTag> TWebSiteFile::DefaultUploadTags(bool img, bool applet, bool a, bool embed, bool bgsound) {
  return {{QStringLiteral("IMG"), QStringLiteral("SRC"), img},
          {QStringLiteral("APPLET"), QStringLiteral("CODE"), applet},
          {QStringLiteral("A"), QStringLiteral("HREF"), a},
          {QStringLiteral("EMBED"), QStringLiteral("SRC"), embed},
          {QStringLiteral("BGSOUND"), QStringLiteral("SRC"), bgsound}};
}

QStringList TWebSiteFile::Extensions() const {
  QStringList out;
  // The key names are only numbers given by SetExtensions; the result follows the order of
  // ListKeys and is not sorted by them.
  for (const QString& key : ListKeys(QStringLiteral("Extensions"))) {
    const QString value = ReadString(QStringLiteral("Extensions"), key);
    if (!value.isEmpty()) out.append(value);
  }
  return out;
}

bool TWebSiteFile::SetExtensions(const QStringList& extensions) {
  return Write([&](TPTStgStorage& root) {
    // Without the removal a shorter list would keep old entries: going from four to two would
    // leave "2" and "3" behind. An empty extension is skipped and leaves a gap in the numbers,
    // which Extensions does not mind.
    Remove(root, QStringLiteral("Extensions"));
    for (int i = 0; i < extensions.size(); ++i) PutString(root, QStringLiteral("Extensions"), IndexName(i), extensions[i]);
  });
}

QStringList TWebSiteFile::DefaultExtensions() {
  return {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("shtm"), QStringLiteral("shtml")};
}

std::vector<TReplaceRule> TWebSiteFile::ReplaceRules() const {
  std::vector<TReplaceRule> rules;
  for (const QString& name : ListSections(QStringLiteral("Replace"))) {
    const QString section = QStringLiteral("Replace\\") + name;
    TReplaceRule rule;
    rule.From = ReadString(section, QStringLiteral("From"));
    // A rule without a text to look for is dropped, even though SetReplaceRules makes a section
    // for it.
    if (rule.From.isEmpty()) continue;
    rule.ReplaceText = ReadString(section, QStringLiteral("ReplaceText"));
    rule.UseFile = ReadBool(section, QStringLiteral("UseFile"), false);
    if (rule.UseFile) rule.FileName = ReadString(section, QStringLiteral("FileName"));
    rules.push_back(rule);
  }
  return rules;
}

bool TWebSiteFile::SetReplaceRules(const std::vector<TReplaceRule>& rules) {
  return Write([&](TPTStgStorage& root) {
    Remove(root, QStringLiteral("Replace"));
    for (int i = 0; i < int(rules.size()); ++i) {
      const QString section = QStringLiteral("Replace\\") + IndexName(i);
      const TReplaceRule& rule = rules[size_t(i)];
      EnsureSection(root, section);
      PutString(root, section, QStringLiteral("From"), rule.From);
      PutString(root, section, QStringLiteral("ReplaceText"), rule.ReplaceText);
      PutBool(root, section, QStringLiteral("UseFile"), rule.UseFile);
      // The file name is kept only while the rule uses a file; saving with UseFile off forgets it.
      if (rule.UseFile) PutString(root, section, QStringLiteral("FileName"), rule.FileName);
    }
  });
}

std::vector<TTaskRecord> TWebSiteFile::Tasks(const QDateTime& now) const {
  std::vector<TTaskRecord> tasks;
  // TaskFilter lies in the same section, but as a key, so listing only the sections does not take
  // it for a task.
  for (const QString& id : ListSections(QStringLiteral("Tasks"))) {
    const QString s = QStringLiteral("Tasks\\") + id;
    TTaskRecord t;
    t.Id = id;
    t.Subject = ReadString(s, QStringLiteral("Subject"));
    if (t.Subject.isEmpty()) continue;
    t.To = ReadString(s, QStringLiteral("To"));
    t.From = ReadString(s, QStringLiteral("From"));
    t.FileName = ReadString(s, QStringLiteral("FileName"));
    t.Category = ReadString(s, QStringLiteral("Category"));
    t.Status = ReadInteger(s, QStringLiteral("Status"), 0);
    t.Priority = ReadInteger(s, QStringLiteral("Priority"), 1);
    // now stands in for a due or begin date that is absent or unreadable.
    t.Due = ParseTaskDate(ReadString(s, QStringLiteral("Due")), now);
    t.Begin = ParseTaskDate(ReadString(s, QStringLiteral("Begin")), now);
    t.Description = ReadString(s, QStringLiteral("Description"));
    tasks.push_back(t);
  }
  return tasks;
}

bool TWebSiteFile::WriteTask(const TTaskRecord& t) {
  const QString s = QStringLiteral("Tasks\\") + t.Id;
  // An empty Id makes the path "Tasks\", whose empty last part is refused here, before anything is
  // removed.
  if (!CheckNames(s, QString())) return false;
  return Write([&](TPTStgStorage& root) {
    // Needed because PutString skips empty fields: a category the user has cleared would otherwise
    // keep its old text.
    Remove(root, s);
    EnsureSection(root, s);
    PutString(root, s, QStringLiteral("Subject"), t.Subject);
    PutString(root, s, QStringLiteral("To"), t.To);
    PutString(root, s, QStringLiteral("From"), t.From);
    PutString(root, s, QStringLiteral("FileName"), t.FileName);
    PutString(root, s, QStringLiteral("Category"), t.Category);
    PutInteger(root, s, QStringLiteral("Status"), t.Status);
    PutInteger(root, s, QStringLiteral("Priority"), t.Priority);
    PutString(root, s, QStringLiteral("Due"), FormatTaskDate(t.Due));
    PutString(root, s, QStringLiteral("Begin"), FormatTaskDate(t.Begin));
    PutString(root, s, QStringLiteral("Description"), t.Description);
  });
}

bool TWebSiteFile::DeleteTask(const QString& id) { return DeleteEntry(QStringLiteral("Tasks\\") + id); }

std::vector<TDesktopEntry> TWebSiteFile::Desktop() const {
  std::vector<TDesktopEntry> windows;
  for (const QString& name : ListSections(QStringLiteral("Desktop"))) {
    const QString s = QStringLiteral("Desktop\\") + name;
    TDesktopEntry w;
    w.Document = ReadString(s, QStringLiteral("Document"));
    w.WindowState = ReadInteger(s, QStringLiteral("WindowState"), 0);
    w.Left = ReadInteger(s, QStringLiteral("Left"), 0);
    w.Top = ReadInteger(s, QStringLiteral("Top"), 0);
    w.Width = ReadInteger(s, QStringLiteral("Width"), 0);
    w.Height = ReadInteger(s, QStringLiteral("Height"), 0);
    // The bytes are cut to the stored size; without a BookmarkSize key that is 0 and the bookmarks
    // come back empty.
    w.Bookmarks = ReadBuffer(s, QStringLiteral("Bookmarks")).left(ReadInteger(s, QStringLiteral("BookmarkSize"), 0));
    windows.push_back(w);
  }
  return windows;
}

bool TWebSiteFile::SetDesktop(const std::vector<TDesktopEntry>& windows) {
  return Write([&](TPTStgStorage& root) {
    Remove(root, QStringLiteral("Desktop"));
    for (int i = 0; i < int(windows.size()); ++i) {
      const QString s = QStringLiteral("Desktop\\") + IndexName(i);
      const TDesktopEntry& w = windows[size_t(i)];
      EnsureSection(root, s);
      PutString(root, s, QStringLiteral("Document"), w.Document);
      PutInteger(root, s, QStringLiteral("WindowState"), w.WindowState);
      // Position and size are left out for state 1, so Desktop reads them back as 0 for such a
      // window.
      if (w.WindowState != 1) {
        PutInteger(root, s, QStringLiteral("Left"), w.Left);
        PutInteger(root, s, QStringLiteral("Top"), w.Top);
        PutInteger(root, s, QStringLiteral("Width"), w.Width);
        PutInteger(root, s, QStringLiteral("Height"), w.Height);
      }
      PutInteger(root, s, QStringLiteral("BookmarkSize"), int(w.Bookmarks.size()));
      if (!w.Bookmarks.isEmpty()) CompoundWriteBuffer(root, s, QStringLiteral("Bookmarks"), int(w.Bookmarks.size()), w.Bookmarks.constData());
    }
  });
}

}  // namespace tabrix
