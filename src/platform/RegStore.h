#pragma once
// The settings store that stands in for the system registry: one tree of keys
// and typed values per root, kept in memory and persisted (for the user's root
// only) as REGEDIT4 text. Several running copies of the program share the file.

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tabrix {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

inline constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
inline constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;

/// The text a root is written as in files and dumps ("HKEY_CURRENT_USER").
QString RegRootName(RegRoot root);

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
/// values (in the order they were first written).
class RegKeyNode {
 public:
  explicit RegKeyNode(QString name) : name_(std::move(name)) {}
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
  const std::vector<RegValue>& Values() const { return values_; }

  std::unique_ptr<RegKeyNode> Clone(const QString& newName) const;

 private:
  QString name_;
  std::map<QString, std::unique_ptr<RegKeyNode>, RegNameLess> children_;
  std::vector<RegValue> values_;
};

/// Splits a key path at "\" and drops empty parts.
QStringList SplitRegPath(const QString& path);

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
  /// Creates the key and any missing parents.
  RegKeyNode* CreateKey(RegRoot root, const QStringList& parts);
  bool DeleteKey(RegRoot root, const QStringList& parts);
  void SetValue(RegRoot root, const QStringList& keyParts, const RegValue& value);
  bool DeleteValue(RegRoot root, const QStringList& keyParts, const QString& name);
  /// Copies OldName with all it holds to NewName (only when OldName exists
  /// and NewName does not), then deletes OldName when asked. Neither path may
  /// be the root, and NewName may not lie at or below OldName.
  bool MoveKey(RegRoot root, const QStringList& oldParts, const QStringList& newParts, bool deleteOld);

  /// The text of a string value of the user's root when it is there and not
  /// empty; otherwise stores valueIfAbsent under that name (making the key)
  /// and gives it. Runs under the file's lock after picking up what other
  /// processes wrote, so copies started together agree on one value.
  QString EnsureStringValue(const QStringList& keyParts, const QString& name, const QString& valueIfAbsent);

  /// Runs step with the file locked against the other copies and this
  /// store's tree as the file holds it now, then writes what step changed
  /// before the lock goes: no other copy reads or writes between step's
  /// reads and its writes. Waits for the lock at most the lock wait; without
  /// it step still runs and its changes are written later. step must not
  /// run an event loop. Returns false (a reason as Flush gives it) when the
  /// changes could not be written now.
  bool Transact(const std::function<void()>& step, QString* reason = nullptr);

  /// Marks a key of the user's root as one record (a toolbar's or a window's
  /// placement): when this copy wrote any of its values, a merge with what
  /// other copies wrote keeps the key's values as this copy has them, all of
  /// them, rather than value by value.
  void KeepWhole(const QStringList& keyParts);

  /// Writes this process's pending changes now, merged into whatever other
  /// processes wrote meanwhile. Returns false when the file could not be
  /// written, read back first, or locked (the changes stay pending and in
  /// memory, and the first failure is reported). A file whose last load
  /// skipped damaged lines is first kept as "<file>.damaged". With reason
  /// given, a failure's reason goes there for the caller to tell in its own
  /// words, and the store shows no box of its own; the failure counts as
  /// told, so the unattended saves that follow and fail say nothing more
  /// until one succeeds.
  bool Flush(QString* reason = nullptr);
  bool HasPendingChanges() const { return !journal_.empty(); }

  /// Re-reads the file when another process changed it.
  void Refresh();

  /// How long a write asked for (Flush, Transact) waits for another copy to
  /// release the file's lock before failing. Reads never wait for it (the
  /// file is only ever replaced whole), and the writes of each event-loop
  /// turn do not either: while another copy holds the lock they are kept and
  /// tried again, and told as failed only once the lock has stayed taken
  /// this long.
  static void SetLockWait(int ms);

  /// Bumped whenever keys came or went (reload, deletion, a new key), so
  /// handles know a cached node, or a key found missing, is stale.
  quint64 Generation() const { return generation_; }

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
  struct Change {
    enum Kind { SetValue, DeleteValue, CreateKey, DeleteKey } kind;
    QStringList key;
    RegValue value;  // for SetValue; value.name for DeleteValue
  };
  struct Stamp {
    qint64 size = -1, mtimeNs = -1, inode = -1;
    bool operator==(const Stamp&) const = default;
  };

  RegKeyNode& RootNode(RegRoot root);
  void Record(RegRoot root, Change change);
  void Apply(const Change& change);
  void ScheduleFlush(int delayMs = 0);
  // The write of a turn's changes: never waits for the lock.
  void FlushUnattended();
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
  qint64 lockBusySinceMs_ = -1;  // when an unattended write first found the lock taken
  QSet<QString> records_;    // keys kept whole (paths case-folded)
  bool checkedThisTurn_ = false;
  bool writeFailureReported_ = false;
  bool readFailureWarned_ = false;
  bool damagedOnDisk_ = false;  // the file holds lines the last load skipped
  QString readError_;
  QString damagedCopy_;  // a copy kept since the last report
};

}  // namespace tabrix
