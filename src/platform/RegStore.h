#pragma once
// The settings store that stands in for the system registry: one tree of keys
// and typed values per root, kept in memory and persisted (for the user's root
// only) as REGEDIT4 text. Several running copies of the program share the file.

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tabrix {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

inline constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
inline constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;

/// The text a root is written as in files and dumps ("HKEY_CURRENT_USER").
QString RegRootName(RegRoot root);

/// The most levels a key path may have below its root. The program's own
/// keys have fewer than ten; a deeper path in a settings file is a damaged
/// line, and a deeper key is never made.
inline constexpr int kDeepestRegKey = 512;
/// The most characters a key path may have below its root (its parts and
/// the "\" between them): room for a few of the longest file paths as key
/// names, where the program's own keys take under a hundred. A longer path
/// in a settings file is a damaged line, and a longer key is never made.
inline constexpr int kLongestRegKeyPath = 8192;
/// Whether a key of these parts below its root may be kept: no deeper than
/// kDeepestRegKey and no longer than kLongestRegKeyPath.
bool RegKeyPathFits(const QStringList& parts);

enum class RegDataType { Unknown, String, Integer, Binary };

struct RegValue {
  QString name;  ///< empty for the key's default value
  RegDataType type = RegDataType::String;
  QString text;
  qint32 number = 0;
  QByteArray binary;

  static RegValue String(const QString& name, const QString& text);
  static RegValue Integer(const QString& name, qint32 number);
  static RegValue Binary(const QString& name, const QByteArray& data);
  bool operator==(const RegValue& o) const;
};

/// Orders names the way the registry lists subkeys: alphabetically, ignoring case.
struct RegNameLess {
  bool operator()(const QString& a, const QString& b) const {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  }
};

/// One key: its name as first written, its subkeys (alphabetical) and its
/// values (in the order they were first written). A key read from a file
/// may keep its values as the file's text until they are first used, so a
/// large file loads and is written again without reading every value.
class RegKeyNode {
 public:
  explicit RegKeyNode(QString name) : name_(std::move(name)) {}
  /// Frees the keys below one level at a time: a tree of any depth goes
  /// without running the stack out.
  ~RegKeyNode();
  RegKeyNode(RegKeyNode&&) = default;
  RegKeyNode& operator=(RegKeyNode&&) = default;
  const QString& Name() const { return name_; }

  RegKeyNode* Child(const QString& name) const;
  RegKeyNode* AddChild(const QString& name);  ///< returns the existing one when present
  bool RemoveChild(const QString& name);
  std::unique_ptr<RegKeyNode> TakeChild(const QString& name);
  QStringList ChildNames() const;
  const std::map<QString, std::unique_ptr<RegKeyNode>, RegNameLess>& Children() const { return children_; }

  const RegValue* Value(const QString& name) const;
  void SetValue(const RegValue& value);  ///< a rewrite keeps the value's place
  bool RemoveValue(const QString& name);
  const std::vector<RegValue>& Values() const {
    ReadValueText();
    return values_;
  }

  /// Gives the key the values the lines text[from, to) of a settings file
  /// hold, one "name"=data line each, each ending in a line break; they are
  /// read when first asked for. The text is shared, not copied.
  void SetValueText(const QByteArray& text, qsizetype from, qsizetype to);
  /// The value lines as the file had them while no value was read or
  /// changed since; empty once they were read.
  QByteArrayView ValueText() const;

  /// A copy of the key and every key below it, made without recursion.
  std::unique_ptr<RegKeyNode> Clone(const QString& newName) const;
  /// Calls visit on this key and on every key below it, each before the
  /// keys below it and in their order, with how many levels below this key
  /// it lies (0 for this one); one level at a time, never by recursion, so
  /// a tree of any depth is walked. Once visit gives false the walk stops
  /// and gives false.
  bool VisitTree(const std::function<bool(const RegKeyNode& key, int depth)>& visit) const;
  /// How many levels the deepest key below this one lies down (0 for a key
  /// without subkeys).
  int Depth() const;

  /// How many times two value names were compared, in every key so far: a
  /// key's values are found in time with their number, which a test checks.
  static quint64 NameComparisons();

 private:
  void ReadValueText() const;
  // Where the value of that name is in values_; npos when there is none.
  size_t Find(const QString& name) const;

  // Value names as the store matches them: ignoring case, as
  // QString::compare does.
  struct TNameHash {
    size_t operator()(const QString& name) const;
  };
  struct TNameEqual {
    bool operator()(const QString& a, const QString& b) const;
  };

  QString name_;
  std::map<QString, std::unique_ptr<RegKeyNode>, RegNameLess> children_;
  mutable std::vector<RegValue> values_;
  // Each value's place in values_ by its name, for a key of many values
  // (a few are found faster one after another); complete while it has as
  // many entries as values_, else made again when next needed.
  mutable std::unordered_map<QString, size_t, TNameHash, TNameEqual> index_;
  // The file's text the values still are, while unread: [textFrom_, textTo_).
  mutable QByteArray text_;
  mutable qsizetype textFrom_ = 0, textTo_ = 0;
};

/// Splits a key path at "\" and drops empty parts.
QStringList SplitRegPath(const QString& path);

/// One change a copy made to the user's root, kept until it is written.
struct RegChange {
  enum Kind { SetValue, DeleteValue, CreateKey, DeleteKey } kind;
  QStringList key;
  RegValue value;  ///< for SetValue; value.name for DeleteValue
};

struct TRegTouched;

class TRegStore : public QObject {
  Q_OBJECT
 public:
  /// A store over the given file. An empty file name gives a store that
  /// lives in memory only.
  explicit TRegStore(const QString& fileName);
  ~TRegStore() override;

  /// The store every part of the program shares: the file named by
  /// TABRIX_REGISTRY, else registry.reg in the user's configuration folder.
  static TRegStore& Instance();
  /// Points the shared store at another file (tests start each case afresh).
  static void ResetInstance(const QString& fileName);

  const QString& FileName() const { return fileName_; }

  /// Looks a key up; nullptr when it does not exist. Picks up another
  /// process's changes first (at most once per event-loop turn).
  RegKeyNode* FindKey(RegRoot root, const QStringList& parts);
  /// As FindKey, also giving each part's name as the key was first written.
  RegKeyNode* FindKey(RegRoot root, const QStringList& parts, QStringList* canonical);
  /// Picks up another process's changes (at most once per event-loop turn).
  void CheckForChanges() { CheckFileBeforeRead(); }
  /// Creates the key and any missing parents; nullptr, making nothing, for
  /// a path that does not fit (RegKeyPathFits).
  RegKeyNode* CreateKey(RegRoot root, const QStringList& parts);
  bool DeleteKey(RegRoot root, const QStringList& parts);
  /// Stores a value. Written as this copy last read or wrote it, a value is
  /// no change of this copy's, and what another copy changed meanwhile stays.
  /// A key whose path does not fit gets no value.
  void SetValue(RegRoot root, const QStringList& keyParts, const RegValue& value);
  /// Notes that this copy's code read a value (seen: what it found, nullptr
  /// for none): a write of what it read is then no change of its own.
  void NoteRead(RegRoot root, const QStringList& keyParts, const QString& name, const RegValue* seen);
  bool DeleteValue(RegRoot root, const QStringList& keyParts, const QString& name);
  /// Copies OldName with all it holds to NewName (only when OldName exists
  /// and NewName does not), then deletes OldName when asked. Neither path may
  /// be the root, and NewName may not lie at or below OldName, nor the keys
  /// below OldName come where their paths do not fit.
  bool MoveKey(RegRoot root, const QStringList& oldParts, const QStringList& newParts, bool deleteOld);

  /// The text of a string value of the user's root when it is there and not
  /// empty; otherwise stores valueIfAbsent under that name (making the key)
  /// and gives it. Runs under the file's lock (waiting for it a bounded
  /// time) after picking up what other processes wrote, so copies started
  /// together agree on one value.
  QString EnsureStringValue(const QStringList& keyParts, const QString& name, const QString& valueIfAbsent);

  /// Runs step with the file locked against the other copies and this
  /// store's tree as the file holds it now, then writes what step changed
  /// before the lock goes: no other copy reads or writes between step's
  /// reads and its writes. The lock is tried once (or, given waitMs, for up
  /// to that long, at most TFileLock::kLongestWaitMs: the program's end, or
  /// a value all copies must agree on);
  /// without it step still runs, Locked() false, and its changes are
  /// written later, once the lock is free. step must not run an event loop.
  /// Returns false (a reason as Flush gives it) when the changes could not
  /// be written now.
  bool Transact(const std::function<void()>& step, QString* reason = nullptr, int waitMs = 0);
  /// Inside Transact's step: whether it runs under the lock (or on a store
  /// no other copy can share), so what it read is what the file holds.
  bool Locked() const { return locked_; }

  /// Marks a key of the user's root as one record (a toolbar's or a window's
  /// placement): when this copy wrote any of its values, a merge with what
  /// other copies wrote keeps the key's values as this copy has them, all of
  /// them, rather than value by value.
  void KeepWhole(const QStringList& keyParts);

  /// Writes this process's pending changes now, merged into whatever other
  /// processes wrote meanwhile. Waits for another copy's lock at most
  /// TFileLock::kLongestWaitMs, and once that wait (or a transaction's) was
  /// in vain only tries the lock until a write goes through: changes it
  /// still cannot write are kept beside the file ("<file>.unsaved-*"), and
  /// the next copy that writes the file, this one or another, puts them in
  /// (the store writes and reads such a file up to
  /// kLargestKeptBesideBytes). Returns false when
  /// the file could not be written, read back first, or locked, or the
  /// changes not kept beside it (the changes stay pending and in memory, and
  /// the first failure is reported). A file whose last load
  /// skipped damaged lines is first kept as "<file>.damaged". With reason
  /// given, a failure's reason goes there for the caller to tell in its own
  /// words, and the store shows no box of its own; the failure counts as
  /// told, so the unattended saves that follow and fail say nothing more
  /// until one succeeds.
  bool Flush(QString* reason = nullptr);
  bool HasPendingChanges() const { return !journal_.empty(); }
  /// Whether a write is due: changes of this copy's, or changes other
  /// copies kept beside the file, to go into it.
  bool NeedsWrite() const { return !journal_.empty() || !keptBesideRead_.isEmpty(); }

  /// Re-reads the file when another process changed it.
  void Refresh();

  /// Bumped whenever keys came or went (reload, deletion, a new key), so
  /// handles know a cached node, or a key found missing, is stale.
  quint64 Generation() const { return generation_; }

  /// The largest list of changes kept beside the file that the store
  /// writes or reads. One larger, or one that does not read as a list of
  /// changes, is renamed "<its name>.damaged", said once (on standard error
  /// and in a box), and not read again.
  static constexpr qint64 kLargestKeptBesideBytes = qint64(64) << 20;

  /// How many times the file was written, and how many damaged lines the
  /// last load skipped.
  int FileWriteCount() const { return fileWrites_; }
  int LastLoadSkippedLines() const { return lastSkipped_; }

  /// The file text for the user's root, as Flush writes it.
  QString Serialize() const;
  /// Replaces the user's root with what the text holds; returns the number
  /// of lines that could not be read.
  int Parse(const QString& text);

 private:
  using Change = RegChange;
  struct Stamp {
    qint64 size = -1, mtimeNs = -1, inode = -1;
    bool operator==(const Stamp&) const = default;
  };

  RegKeyNode& RootNode(RegRoot root);
  QString LockName() const;
  void Record(RegRoot root, Change change);
  static void Apply(RegKeyNode& user, const Change& change, quint64& generation);
  void ForgetJournal();
  // A value as this copy last read or wrote it (or has it now, where a
  // pending change decides it).
  const RegValue* KnownValue(const QStringList& keyParts, const QString& name);
  void ScheduleFlush(int delayMs = 0);
  // The write of a turn's changes: never waits for the lock.
  void FlushUnattended();
  // Writes the pending changes under the lock, waiting for it up to waitMs;
  // false when another copy holds it.
  bool WriteUnderLock(int waitMs, QString* error);
  // Says once, until a write goes through, that another copy holds the lock.
  void TellBusy();
  // The user's root as this copy read it, with its pending changes.
  std::unique_ptr<RegKeyNode> Ours() const;
  // Keeps the pending changes in a file beside the settings file, for the
  // next copy that writes it.
  bool KeepBeside(QString* error);
  QStringList KeptBesideFiles() const;
  // Reads the changes kept in one such file; false when there are none to
  // take in (one too large or damaged is renamed and noted for the report).
  bool ReadKeptBeside(const QString& kept, std::vector<Change>& changes);
  void CheckFileBeforeRead();
  Stamp ReadStamp() const;
  bool LoadFromFile(bool replayJournal);
  bool WriteFile(QString* error);
  // Writes the tree and forgets the journal; the caller holds the lock.
  bool WritePendingLocked(QString* error);
  // Tells of a kept damaged copy and of a failed write (to reason when the
  // caller tells it); called without the lock.
  void ReportOutcome(const QString& error, QString* reason = nullptr);

  QString fileName_;
  quint64 generation_;
  RegKeyNode roots_[3]{RegKeyNode("HKEY_CLASSES_ROOT"), RegKeyNode("HKEY_CURRENT_USER"),
                       RegKeyNode("HKEY_LOCAL_MACHINE")};
  std::vector<Change> journal_;
  // The user's root as this store first read it, with the changes it wrote
  // since, and as the file held it at the last load or write.
  std::unique_ptr<RegKeyNode> base_, disk_;
  Stamp stamp_;
  int fileWrites_ = 0;
  int lastSkipped_ = 0;
  bool flushScheduled_ = false;
  int lockDepth_ = 0;        // inside Transact: the lock is held, writes wait for its end
  bool locked_ = false;      // the outermost Transact got the lock
  QSet<QString> records_;    // keys kept whole (paths case-folded)
  std::unique_ptr<TRegTouched> touched_;  // what the journal changed
  QStringList keptBesideRead_;  // changes kept beside the file that the last load took in
  QStringList keptBesideOwn_;   // this copy's own, until its changes are written
  bool keptBeside_ = false;     // the journal is kept beside the file as it is
  bool waitedInVain_ = false;   // a write waited for another copy's lock and did not get it
  bool busyTold_ = false;
  QString notLockable_;         // why the lock file cannot be locked
  bool notLockableTold_ = false;
  bool checkedThisTurn_ = false;
  bool writeFailureReported_ = false;
  bool readFailureWarned_ = false;
  bool damagedOnDisk_ = false;  // the file holds lines the last load skipped
  QString readError_;
  QString damagedCopy_;  // a copy kept since the last report
  QStringList keptBesideDamaged_;  // changes kept beside the file that were left out, since the last report
};

}  // namespace tabrix
