#pragma once
// A handle on the settings store with one current key, the way every part of
// the program reads and writes its settings; and an INI-style view of a key.

#include "platform/RegStore.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tabrix {

/// Raised by a read of a missing value or of a value of another type, and by
/// a write the store refuses.
class ERegistryException : public std::runtime_error {
 public:
  explicit ERegistryException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

class TRegistry {
 public:
  /// A handle on the shared store (or on the given one), rooted at
  /// HKEY_CURRENT_USER with no key open.
  TRegistry();
  explicit TRegistry(TRegStore& store);
  virtual ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  RegRoot RootKey() const { return root_; }
  /// Changes the root and closes the current key.
  void SetRootKey(RegRoot root);
  /// The open key's path below the root ("" when none, or the root itself).
  QString CurrentPath() const { return currentPath_.join(QLatin1Char('\\')); }
  bool HasCurrentKey() const { return open_; }

  /// Opens a key: a path with a leading "\" starts at the root, one without
  /// is below the current key (or the root when none is open). With
  /// canCreate missing keys are made. On failure nothing changes.
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();

  bool CreateKey(const QString& key);
  /// Deletes the key and everything below it.
  bool DeleteKey(const QString& key);
  bool KeyExists(const QString& key);
  bool HasSubKeys();
  /// Copies OldName to NewName when OldName exists and NewName does not,
  /// then deletes OldName when deleteOld is set; else does nothing.
  void MoveKey(const QString& oldName, const QString& newName, bool deleteOld);

  bool ValueExists(const QString& name);
  bool DeleteValue(const QString& name);
  RegDataType GetDataType(const QString& name);
  /// Names in the order they were first written; the default value's name is "".
  void GetValueNames(QStringList& list);
  QStringList GetValueNames();
  /// Subkey names, alphabetically.
  void GetKeyNames(QStringList& list);
  QStringList GetKeyNames();

  /// The text; "" when the value is missing; raises for another type.
  QString ReadString(const QString& name);
  void WriteString(const QString& name, const QString& text);
  /// The number; raises when missing or of another type.
  qint32 ReadInteger(const QString& name);
  void WriteInteger(const QString& name, qint32 value);
  bool ReadBool(const QString& name);
  void WriteBool(const QString& name, bool value);
  QByteArray ReadBinaryData(const QString& name);
  void WriteBinaryData(const QString& name, const QByteArray& data);

  /// The value itself, or nullptr when missing; valid until the next change.
  const RegValue* PeekValue(const QString& name);

  /// The value's text whatever its type: a number in decimal; "" when missing.
  QString ReadValueAsText(const QString& name);

  TRegStore& Store() const;

 protected:
  QStringList Resolve(const QString& key) const;
  RegKeyNode* CurrentNode();
  const RegValue* FindValue(const QString& name);
  void CheckWritable() const;
  /// Reopens the key last remembered under `tag`, while the store's tree is
  /// the one it was found in; false (and nothing changes) otherwise.
  bool ReopenTagged(const QString& tag);
  /// Remembers the open key under `tag` for ReopenTagged.
  void TagOpenKey(const QString& tag);

 private:
  // Forgets the remembered keys when the store or its tree changed.
  void RenewOpenCache(TRegStore& store);

  TRegStore* store_ = nullptr;  // nullptr: the shared store, whichever it is now
  RegRoot root_ = RegRoot::CurrentUser;
  QStringList currentPath_;
  bool open_ = false;
  // The open key's node, valid while the store's generation is unchanged.
  RegKeyNode* cachedNode_ = nullptr;
  const TRegStore* cachedStore_ = nullptr;
  quint64 cachedGeneration_ = 0;

  struct OpenCacheEntry {
    QStringList canonical;
    RegKeyNode* node;
  };
  // Makes a remembered key the open one.
  void AdoptOpenKey(const OpenCacheEntry& entry, TRegStore& store);
  QHash<QString, OpenCacheEntry> openCache_;
  QHash<QString, OpenCacheEntry> taggedCache_;
  const TRegStore* openCacheStore_ = nullptr;
  quint64 openCacheGeneration_ = 0;
};

/// Sections are the subkeys of one key below HKEY_CURRENT_USER, identifiers
/// its values; every value is written as text ("1"/"0" for Booleans, decimal
/// numbers) and any value reads back as text, so nothing of another type
/// raises: a missing or unreadable value gives the default.
class TRegIniFile {
 public:
  explicit TRegIniFile(const QString& keyPath);
  TRegIniFile(const QString& keyPath, TRegStore& store);

  const QString& FileName() const { return path_; }
  /// The store the view reads and writes.
  TRegStore& Store() const { return reg_.Store(); }

  QString ReadString(const QString& section, const QString& ident, const QString& def);
  void WriteString(const QString& section, const QString& ident, const QString& value);
  qint32 ReadInteger(const QString& section, const QString& ident, qint32 def);
  void WriteInteger(const QString& section, const QString& ident, qint32 value);
  bool ReadBool(const QString& section, const QString& ident, bool def);
  void WriteBool(const QString& section, const QString& ident, bool value);

  void ReadSections(QStringList& list);
  void ReadSection(const QString& section, QStringList& idents);
  /// Lines "ident=value".
  void ReadSectionValues(const QString& section, QStringList& lines);
  bool SectionExists(const QString& section);
  bool ValueExists(const QString& section, const QString& ident);
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);

 private:
  QString SectionPath(const QString& section) const;
  QString path_;
  TRegistry reg_;
};

}  // namespace tabrix
