#pragma once
// Storages and streams of a compound file as the program uses them: handles
// that may be copied and outlive the handle they came from, element paths
// with "\" between names, a 31-character name limit tested before anything
// else, and one exception class for every failure.
//
// Each opening of a file works on its own snapshot of it: changes made
// through one opening are seen by other openings only after a commit and a
// new opening, and of two openings that commit, the last one wins.

#include "platform/CompoundFile.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tabrix {

/// Mode bit of the layer: open a storage, or create it when opening fails.
inline constexpr uint32_t stgmCreateIfMissing = 0x10000000u;
/// Streams and sub-storages are always opened read/write and exclusive.
inline constexpr uint32_t stgmElement = stgm::kReadWrite | stgm::kShareExclusive;
inline constexpr uint32_t stgmElementOverwrite = stgmElement | stgm::kCreate;
/// A web-site file: transacted, read/write, shared with every other opener.
inline constexpr uint32_t stgmWebSiteFile = stgm::kTransacted | stgm::kReadWrite | stgm::kShareDenyNone;
/// A web-site file made by conversion: transacted, read/write, exclusive, replacing.
inline constexpr uint32_t stgmConvertedFile = stgm::kTransacted | stgm::kReadWrite | stgm::kShareExclusive | stgm::kCreate;

/// Every failure of the layer. ErrorCode is the failing call's result code;
/// the message starts with "STG: ".
class EPTStgException : public std::runtime_error {
 public:
  EPTStgException(int32_t errorCode, const QString& message)
      : std::runtime_error(message.toStdString()), ErrorCode(errorCode), Message(message) {}
  int32_t ErrorCode;
  QString Message;
};

/// Element kinds: GetKind gives one of these.
inline constexpr int stgKindStorage = 1;
inline constexpr int stgKindStream = 2;
inline constexpr int stgKindOther = 3;
/// The kinds an enumeration asks for, as a set of bits.
inline constexpr int stgFindStorages = 1 << stgKindStorage;
inline constexpr int stgFindStreams = 1 << stgKindStream;

/// One element's statistics.
class TPTStgInfo {
 public:
  explicit TPTStgInfo(CompoundStat stat = {}) : stat_(std::move(stat)) {}
  /// The element's name; for a file's root, the file's path.
  QString GetName() const { return stat_.name; }
  int GetKind() const;
  uint64_t GetSize() const { return stat_.size; }

 private:
  CompoundStat stat_;
};

/// One open storage, shared by every handle on it. It keeps its parent
/// alive, and its parent lists it so that opening the same storage again
/// reuses it.
class TInternalStorage {
 public:
  TInternalStorage(std::shared_ptr<TInternalStorage> parent, std::shared_ptr<CompoundStorage> storage);
  ~TInternalStorage();
  TInternalStorage(const TInternalStorage&) = delete;
  TInternalStorage& operator=(const TInternalStorage&) = delete;

  const std::shared_ptr<CompoundStorage>& Storage() const { return storage_; }
  /// The open child storage of that name (ignoring case), or null.
  std::shared_ptr<TInternalStorage> FindChild(const QString& name) const;
  static std::shared_ptr<TInternalStorage> Make(std::shared_ptr<TInternalStorage> parent, std::shared_ptr<CompoundStorage> storage);

 private:
  std::shared_ptr<TInternalStorage> parent_;
  std::shared_ptr<CompoundStorage> storage_;
  std::vector<std::pair<QString, std::weak_ptr<TInternalStorage>>> children_;
};

class TPTStgStream;

/// The state of one enumeration of a storage's elements.
struct TPTStgSearchRec {
  std::unique_ptr<TPTStgInfo> Info;
  int Kinds = 0;
  std::vector<CompoundStat> Elements;
  size_t Next = 0;
};

/// A handle on one storage. Handles are cheap: every handle returned is new
/// and owned by the caller, and it keeps what it needs alive, so a stream or
/// a child can be used after the handle it came from is freed.
class TPTStgStorage {
 public:
  TPTStgStorage() = default;

  /// Fill an empty handle with a file's root.
  void CreateDocFile(const QString& fileName, uint32_t mode);
  void OpenDocFile(const QString& fileName, uint32_t mode);

  /// This storage's statistics, fetched on the first call and kept.
  const TPTStgInfo& GetInfo();

  std::unique_ptr<TPTStgStream> CreateStream(const QString& name, bool overwrite);
  /// Walks path ("A\B\key") and opens its last name as a stream.
  std::unique_ptr<TPTStgStream> OpenStream(const QString& path);
  std::unique_ptr<TPTStgStorage> CreateStorage(const QString& name, bool overwrite);
  std::unique_ptr<TPTStgStorage> OpenStorage(const QString& path);
  /// With stgmCreateIfMissing, a storage that cannot be opened is created
  /// (which works for a name directly below this storage).
  std::unique_ptr<TPTStgStorage> OpenStorageMode(const QString& path, uint32_t mode);
  void DestroyElement(const QString& name);
  void Commit();

  bool FindFirstElement(int kinds, TPTStgSearchRec& rec);
  bool FindNextElement(TPTStgSearchRec& rec);
  void FindCloseElements(TPTStgSearchRec& rec);

 private:
  explicit TPTStgStorage(std::shared_ptr<TInternalStorage> internal) : internal_(std::move(internal)) {}
  const std::shared_ptr<CompoundStorage>& Storage() const;
  // The storage reached by the names of path before the last, and that last name.
  std::pair<std::shared_ptr<TInternalStorage>, QString> Walk(const QString& path) const;
  static std::shared_ptr<TInternalStorage> OpenChild(const std::shared_ptr<TInternalStorage>& from, const QString& name, uint32_t mode);

  std::shared_ptr<TInternalStorage> internal_;
  std::unique_ptr<TPTStgInfo> info_;
};

/// A handle on one open stream; offsets are 32-bit as callers store them.
class TPTStgStream {
 public:
  TPTStgStream(std::shared_ptr<TInternalStorage> storage, std::shared_ptr<CompoundStream> stream)
      : storage_(std::move(storage)), stream_(std::move(stream)) {}

  /// Byte counts done; a null buffer gives 0.
  int32_t Read(void* buffer, int32_t count);
  int32_t Write(const void* buffer, int32_t count);
  /// origin 0 from the start, 1 from the current position, 2 from the end.
  int32_t Seek(int32_t offset, int origin);
  void SetSize(int32_t size);
  int32_t Size();

 private:
  std::shared_ptr<TInternalStorage> storage_;
  std::shared_ptr<CompoundStream> stream_;
};

/// A new root handle on a new compound file (an empty name gives a
/// temporary file).
std::unique_ptr<TPTStgStorage> CreateStorageFile(const QString& fileName, uint32_t mode);
/// A new root handle on an existing compound file.
std::unique_ptr<TPTStgStorage> OpenStorageFile(const QString& fileName, uint32_t mode);
bool IsStorageFile(const QString& fileName);

/// Raises the layer's message for a name of more than 31 characters.
void CheckStgName(const QString& name);

}  // namespace tabrix
