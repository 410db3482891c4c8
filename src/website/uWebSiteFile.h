#pragma once
// The web-site file: a compound file whose sub-storages are sections and
// whose streams are keys, with one typed accessor per key the program keeps.
//
// Reads see the file as it is on disk: a read first compares the file's
// signature (inode, size, modification time) with the one it last parsed
// and reads the file again only when it changed, so reads of an unchanged
// file cost a stat. Every write takes the file's write lock, starts from the
// file as it is then (the parse kept from the last read or write when the
// file has not changed since, else a fresh one), applies its one change and
// writes the whole new file once, renamed over the old, so several copies of
// the program (and several openings in one) never drop each other's keys. A
// write that fails leaves the file as it was and says why in LastError().
//
// Texts are written as UTF-8 and read as UTF-8 when valid, else as
// Windows-1252; integers are 4 bytes (a shorter key reads as missing);
// Booleans one byte. Element names are at most 31 characters and hold none
// of "/", ":" and "!" ("\" separates nested names).

#include "common/UPTStructuredStorage.h"
#include "common/WebSiteQuery.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tabrix {

// Text keys: accessor, section, key.
#define TABRIX_WEBSITE_TEXT_KEYS(X)           \
  X(Version, "Version", "Version")            \
  X(Revision, "Version", "Revision")          \
  X(Created, "History", "Created")            \
  X(LastOpen, "History", "Last Open")         \
  X(Documents, "Directories", "Documents")    \
  X(HomePage, "Directories", "HomePage")      \
  X(UploadDirectory, "Directories", "Upload") \
  X(Server, "Internet", "Server")             \
  X(Directory, "Internet", "Directory")       \
  X(User, "Internet", "User")                 \
  X(Password, "Internet", "Password")         \
  X(InternetSiteName, "Internet", "Name")

// Integer keys: accessor, section, key, default.
#define TABRIX_WEBSITE_INTEGER_KEYS(X)          \
  X(TimeOpen, "History", "Time Open", 0)        \
  X(Port, "Internet", "Port", 21)               \
  X(TimeOut, "Internet", "TimeOut", 10)         \
  X(UploadOption, "Internet", "Upload", 0)      \
  X(TagCase, "Publishing", "TagCase", 0)        \
  X(FileFormat, "Publishing", "FileFormat", 0)  \
  X(TaskCount, "Tasks", "Count", 0)

// Boolean keys: accessor, section, key, default.
#define TABRIX_WEBSITE_BOOL_KEYS(X)                      \
  X(UploadLocal, "Uploading", "UploadLocal", false)      \
  X(NoPublish, "Publishing", "NoPublish", true)          \
  X(RemoveCR, "Publishing", "RemoveCR", false)           \
  X(ExtChar, "Publishing", "ExtChar", false)             \
  X(ReplaceSlash, "Publishing", "ReplaceSlash", false)

/// One entry of "UploadTags": the tag whose linked files go with a document.
struct TUploadTag {
  QString Tag;        ///< upper case, the key
  QString Attribute;  ///< upper case
  bool Checked = false;
  bool operator==(const TUploadTag&) const = default;
};

/// One AutoReplace rule of "Replace": the rule publishing applies.
using TReplaceRule = TReplaceDetails;

/// One task section of "Tasks".
struct TTaskRecord {
  QString Id;
  QString Subject, To, From, FileName, Category;
  int Status = 0;    ///< 0 not started, 1 in progress, 2 completed
  int Priority = 1;  ///< 0 high, 1 normal, 2 low
  QDateTime Due, Begin;
  QString Description;
};

/// One document window of "Desktop".
struct TDesktopEntry {
  QString Document;
  int WindowState = 0;  ///< 0 normal, 1 minimised, 2 maximised
  int Left = 0, Top = 0, Width = 0, Height = 0;
  QByteArray Bookmarks;
};

/// The date shown for Created and Last Open: "Tuesday 5 March 2024, 9:03am",
/// always with English names.
QString FormatDisplayDate(const QDateTime& when);
/// A task date: days since 30 December 1899 with the time as the fraction,
/// written with "." as the decimal separator.
QString FormatTaskDate(const QDateTime& when);
/// Reads a task date written with "." or ","; now when it does not convert.
QDateTime ParseTaskDate(const QString& text, const QDateTime& now);
/// Empty when name can be an element of the file, else the message saying why.
QString CheckWebSiteName(const QString& name);

class TWebSiteFile {
 public:
  explicit TWebSiteFile(const QString& fileName);
  ~TWebSiteFile();

  const QString& FileName() const { return fileName_; }
  /// True when the file exists and is a compound file.
  bool IsValid() const;
  /// Why the last write failed; empty after a write that worked.
  const QString& LastError() const { return lastError_; }

  // --- any key
  QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  QByteArray ReadBuffer(const QString& section, const QString& key) const;
  /// An empty text writes nothing (the key keeps its value); UpdateString
  /// stores it as an empty key and writes only when the value differs.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool UpdateString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool UpdateInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);
  bool UpdateBool(const QString& section, const QString& key, bool value);
  bool WriteBuffer(const QString& section, const QString& key, const QByteArray& bytes);
  /// Keys and nested sections of a section, in the file's sibling order
  /// (shorter names first, so "10" comes after "9").
  QStringList ListKeys(const QString& section) const;
  QStringList ListSections(const QString& section) const;
  /// Deletes a section, a nested section or "section\key".
  bool DeleteEntry(const QString& name);
  /// Runs change on a fresh opening of the file under its write lock and
  /// puts the result in place; the building block of every write. A file
  /// that does not exist (or is empty) is made.
  bool Write(const std::function<void(TPTStgStorage& root)>& change);

  // --- the keys, one accessor each (Set writes, Update writes when changed)
#define TABRIX_WSF_TEXT(name, section, key) \
  QString name() const;                     \
  bool Set##name(const QString& value);     \
  bool Update##name(const QString& value);
  TABRIX_WEBSITE_TEXT_KEYS(TABRIX_WSF_TEXT)
#undef TABRIX_WSF_TEXT
#define TABRIX_WSF_INT(name, section, key, def) \
  int name() const;                             \
  bool Set##name(int value);                    \
  bool Update##name(int value);
  TABRIX_WEBSITE_INTEGER_KEYS(TABRIX_WSF_INT)
#undef TABRIX_WSF_INT
#define TABRIX_WSF_BOOL(name, section, key, def) \
  bool name() const;                             \
  bool Set##name(bool value);                    \
  bool Update##name(bool value);
  TABRIX_WEBSITE_BOOL_KEYS(TABRIX_WSF_BOOL)
#undef TABRIX_WSF_BOOL

  /// Tasks\TaskFilter, 0 to 5; a stored -1 reads as 0.
  int TaskFilter() const;
  bool SetTaskFilter(int value);

  /// "UploadTags" in sibling order; the part after the first "," counts as
  /// set when it is "true" in any case; without a comma the whole value must be.
  std::vector<TUploadTag> UploadTags() const;
  /// Replaces the whole section.
  bool SetUploadTags(const std::vector<TUploadTag>& tags);
  /// The five tags a new web site starts with.
  static std::vector<TUploadTag> DefaultUploadTags(bool img, bool applet, bool a, bool embed, bool bgsound);

  /// Every non-empty value of "Extensions", in key order.
  QStringList Extensions() const;
  /// Replaces the section; empty entries are skipped, keeping the indexes.
  bool SetExtensions(const QStringList& extensions);
  static QStringList DefaultExtensions();

  /// The rules whose From is not empty, in section order.
  std::vector<TReplaceRule> ReplaceRules() const;
  bool SetReplaceRules(const std::vector<TReplaceRule>& rules);

  /// The task sections with a Subject, in section order.
  std::vector<TTaskRecord> Tasks(const QDateTime& now = QDateTime::currentDateTime()) const;
  /// Writes one task section afresh.
  bool WriteTask(const TTaskRecord& task);
  bool DeleteTask(const QString& id);

  std::vector<TDesktopEntry> Desktop() const;
  /// Replaces the whole section.
  bool SetDesktop(const std::vector<TDesktopEntry>& windows);

 private:
  // The parsed file as it is now on disk; null when it cannot be read.
  TPTStgStorage* View() const;
  bool CheckNames(const QString& section, const QString& key);
  // Write for a file that is empty (just made by the lock, or left empty).
  bool WriteFresh(const std::function<void(TPTStgStorage& root)>& change, bool existed);

  struct Cache;
  QString fileName_;
  std::unique_ptr<Cache> cache_;
  QString lastError_;
};

}  // namespace tabrix
