#pragma once
// The files each page of a web site links through its upload tags, as read
// last time, kept on disk in the user's cache folder: an only-newer publish
// after the program starts again then reads only the pages that changed.
//
// One cache file per base folder. Its header names the base folder and the
// upload tags the links were read with; a file written with others, or one
// that does not read whole (cut short, altered, of another version), is
// ignored and written afresh. Each page's links are trusted only while the
// page has the size, modification time, change time and file it had when
// they were read, and never for a page written or changed moments before it
// was read: a change within the same tick of the file system's clock would
// not show in its times. The change time is there for a page rewritten in
// place with its modification time put back (touch -r, cp -p, rsync -t):
// no call a user makes sets it back.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace tabrix {

/// What tells one version of a page from the next.
struct TPageStamp {
  qint64 Size = -1;
  qint64 ModifiedNs = -1;
  qint64 Inode = -1;
  qint64 ChangedNs = -1;
  bool Exists() const { return Inode >= 0; }
  bool operator==(const TPageStamp&) const = default;
  /// The stamp of the file at path (links followed); an empty one when
  /// there is none.
  static TPageStamp Of(const QString& path);
};

class TPageLinkCache {
 public:
  /// folder: where cache files are kept; base: the web site's base folder;
  /// rules: the base folder and the upload tags, as one text, that the links
  /// are read with. Nothing is read until the first Find.
  TPageLinkCache(const QString& folder, const QString& base, const QString& rules);

  /// The links read from the page when it had this stamp; nothing when they
  /// are not known.
  std::optional<QStringList> Find(const QString& page, const TPageStamp& stamp);
  /// Remembers the links read from the page, whose stamp was taken before
  /// it was read.
  void Store(const QString& page, const TPageStamp& stamp, const QStringList& links);
  /// Writes the cache file when anything changed (through a temporary file
  /// and a rename); pages that no longer exist are left out. False with the
  /// reason in error when it could not be written.
  bool Save(QString* error = nullptr);

  /// The cache file of this base folder.
  QString FileName() const { return fileName_; }
  /// How many pages the cache file held when it was read.
  int LoadedPages() const { return loadedPages_; }
  /// Whether a cache file was there but was not used (damaged, of other
  /// rules or another version).
  bool Rejected() const { return rejected_; }

 private:
  struct TEntry {
    TPageStamp Stamp;
    QStringList Links;
    bool Used = false;
  };
  void Load();
  bool Parse(const QByteArray& data);
  QByteArray Serialise() const;

  QString fileName_;
  QString rules_;
  QHash<QString, TEntry> entries_;
  QHash<QString, TEntry> pending_;  // stored in this run, not yet merged
  bool loaded_ = false;
  bool changed_ = false;
  bool rejected_ = false;
  int loadedPages_ = 0;
};

}  // namespace tabrix
