#pragma once
// Compound files opened as storages and streams, the way the program's
// web-site files are used: open or create a file, create, open and destroy
// storages and streams inside it, list a storage's elements, read, write,
// seek and size streams, and commit.
//
// Each opening of a file reads the whole file into its own snapshot; handles
// are references into that snapshot, so a second handle on an open storage
// sees the same data. Nothing reaches the disk until the root is committed;
// a commit writes the whole file to a temporary file beside it and renames
// that over the original. Several openings of one file (in one process or
// several) therefore never see each other's changes until they open it
// again, and the last commit wins.
//
// Failures raise ECompoundFormatError with one of the stg:: codes.

#include "platform/CompoundFormat.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace tabrix {

/// Access-mode flags of files, storages and streams.
namespace stgm {
inline constexpr uint32_t kRead = 0x0;
inline constexpr uint32_t kWrite = 0x1;
inline constexpr uint32_t kReadWrite = 0x2;
inline constexpr uint32_t kShareExclusive = 0x10;
inline constexpr uint32_t kShareDenyWrite = 0x20;
inline constexpr uint32_t kShareDenyRead = 0x30;
inline constexpr uint32_t kShareDenyNone = 0x40;
/// Creating replaces an element or file of the same name.
inline constexpr uint32_t kCreate = 0x1000;
/// Changes wait for a commit; without it they are written when the last
/// handle of the file goes, as well as on commit.
inline constexpr uint32_t kTransacted = 0x10000;
}  // namespace stgm

/// Element kinds as listed and stated.
enum class CompoundType { Storage = 1, Stream = 2 };

/// What Stat and the enumeration tell about an element. The root storage's
/// name is the file's absolute path.
struct CompoundStat {
  QString name;
  CompoundType type = CompoundType::Storage;
  uint64_t size = 0;
  uint32_t mode = 0;
};

class CompoundDocument;
class CompoundStream;

class CompoundStorage {
 public:
  /// Creates a compound file, written empty at once. An empty path makes a
  /// uniquely named file in the private temporary folder. Without
  /// stgm::kCreate an existing file is refused (kFileAlreadyExists).
  static std::shared_ptr<CompoundStorage> CreateFile(const QString& path, uint32_t mode);
  /// Opens an existing compound file.
  static std::shared_ptr<CompoundStorage> OpenFile(const QString& path, uint32_t mode);

  std::shared_ptr<CompoundStream> CreateStream(const QString& name, uint32_t mode);
  std::shared_ptr<CompoundStream> OpenStream(const QString& name, uint32_t mode);
  std::shared_ptr<CompoundStorage> CreateStorage(const QString& name, uint32_t mode);
  std::shared_ptr<CompoundStorage> OpenStorage(const QString& name, uint32_t mode);
  /// Removes a stream, or a storage with everything in it.
  void DestroyElement(const QString& name);
  /// On the root, writes the whole file (when anything changed since the
  /// last commit); on a sub-storage, its changes are already the root's.
  void Commit();
  /// The direct elements, in the format's sibling order.
  std::vector<CompoundStat> EnumElements() const;
  CompoundStat Stat() const;
  /// True once the storage was destroyed (through any handle).
  bool IsReverted() const { return node_->removed; }

  CompoundStorage(std::shared_ptr<CompoundDocument> doc, std::shared_ptr<CompoundNode> node, uint32_t mode);

 private:
  std::shared_ptr<CompoundNode> Child(const QString& name, bool storage) const;
  std::shared_ptr<CompoundNode> NewChild(const QString& name, uint32_t mode, bool storage);
  void CheckAlive() const;
  void CheckWritable(const QString& name) const;

  std::shared_ptr<CompoundDocument> doc_;
  std::shared_ptr<CompoundNode> node_;
  uint32_t mode_;
};

class CompoundStream {
 public:
  /// Bytes read into buffer from the current position (0 at the end).
  int64_t Read(void* buffer, int64_t count);
  /// Writes at the current position, growing the stream as needed.
  int64_t Write(const void* buffer, int64_t count);
  /// origin 0 from the start, 1 from the current position, 2 from the end;
  /// returns the new position.
  int64_t Seek(int64_t offset, int origin);
  void SetSize(uint64_t size);
  CompoundStat Stat() const;

  CompoundStream(std::shared_ptr<CompoundDocument> doc, std::shared_ptr<CompoundNode> node, uint32_t mode);

 private:
  void CheckAlive() const;

  std::shared_ptr<CompoundDocument> doc_;
  std::shared_ptr<CompoundNode> node_;
  uint32_t mode_;
  int64_t position_ = 0;
};

/// True when the file exists and begins with the compound-file signature.
bool IsCompoundFile(const QString& path);

/// How many times compound files were written by this process (tests use it
/// to see whether a commit wrote anything).
int CompoundFileWriteCount();

}  // namespace tabrix
