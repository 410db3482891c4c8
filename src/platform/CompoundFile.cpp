/*
 * Gives out handles on an in-memory tree of storages and streams that is parsed from a file on
 * opening and serialized whole on saving. The handles of one opening share a CompoundDocument,
 * which lives until the last of them goes, and each also holds the node it stands for. Changes
 * edit the nodes at once and mark the document dirty. Commit on the root, or the document's
 * destructor in direct mode, then writes the tree out. A handle checks that its node has not been
 * removed before it works on it.
 */
#include "platform/CompoundFile.h"

#include "platform/AppPaths.h"
#include "platform/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tabrix {

namespace {

std::atomic<int> g_writeCount{0};

// The format keeps stream sizes in 32 bits.
constexpr uint64_t kMaxStreamSize = 0x7FFFFFFFu;

// The low two bits hold the access and the higher ones sharing and creation: kReadWrite with
// kShareDenyNone is 0x42, and 0x42 & 3 gives 2, which is writable. The value 3 counts as not
// writable.
bool Writable(uint32_t mode) { return (mode & 3u) == stgm::kWrite || (mode & 3u) == stgm::kReadWrite; }

// An errno without a code of its own gives fallback, by which the caller tells reading from
// writing.
int32_t CodeForErrno(int error, int32_t fallback) {
  switch (error) {
    case ENOENT: return stg::kFileNotFound;
    case ENOTDIR: return stg::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return stg::kAccessDenied;
    case ENOSPC:
    case EDQUOT: return stg::kMediumFull;
    default: return fallback;
  }
}

// The format forbids these in names; a backslash is also the callers' path separator.
bool HasForbiddenCharacter(const QString& name) {
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('!')) return true;
  return false;
}

// Runs before lookups as well as before creation, so a malformed name is reported as kInvalidName
// and not as kFileNotFound.
void CheckName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaxCompoundNameLength || HasForbiddenCharacter(name))
    throw ECompoundFormatError(stg::kInvalidName, name);
}



}  // namespace

// One opening of a file: where it is, how it was opened and its snapshot.
class CompoundDocument {
 public:
  CompoundDocument(QString path, uint32_t mode, std::shared_ptr<CompoundNode> root)
      : path_(std::move(path)), mode_(mode), root_(std::move(root)) {}

  ~CompoundDocument() {
    // Direct mode writes what is left when the last handle goes; a failure
    // here has nobody to report to, which is why the layer always commits.
    if (dirty_ && !(mode_ & stgm::kTransacted)) {
      // Save throws on failure, and an exception that left a destructor would end the program.
      try {
        Save();
      } catch (const ECompoundFormatError&) {
      }
    }
  }

  void Save() {
    QString error;
    if (!SaveFileAtomically(path_, SerializeCompoundFile(*root_), &error)) {
      // errno is read here, so a call put between the save and this line could change the code
      // that is reported.
      throw ECompoundFormatError(CodeForErrno(errno, stg::kWriteFault), path_, error);
    }
    // Reached after a successful save only. A failed one leaves the document dirty, so that a
    // later Commit tries again.
    ++g_writeCount;
    dirty_ = false;
  }

  const QString& Path() const { return path_; }
  uint32_t Mode() const { return mode_; }
  bool Writable() const { return tabrix::Writable(mode_); }
  const std::shared_ptr<CompoundNode>& Root() const { return root_; }
  bool Dirty() const { return dirty_; }
  void Touch() { dirty_ = true; }

 private:
  QString path_;
  uint32_t mode_;
  std::shared_ptr<CompoundNode> root_;
  bool dirty_ = false;
};

namespace {

// Writing needs both the file and the element opened for writing.
void CheckWritable(const CompoundDocument& doc, uint32_t mode, const QString& name) {
  if (!doc.Writable() || !Writable(mode)) throw ECompoundFormatError(stg::kAccessDenied, name);
}

}  // namespace

// ---------------------------------------------------------------- files

namespace {

// Opening the QTemporaryFile creates the file and so reserves its name. With automatic removal off
// it stays there, empty, until CreateFile's first save replaces it.
QString TemporaryCompoundName() {
  QTemporaryFile file(PrivateTempDir() + QStringLiteral("/stgXXXXXX.tmp"));
  file.setAutoRemove(false);
  if (!file.open()) throw ECompoundFormatError(stg::kWriteFault, PrivateTempDir(), file.errorString());
  return file.fileName();
}

}  // namespace

std::shared_ptr<CompoundStorage> CompoundStorage::CreateFile(const QString& path, uint32_t mode) {
  const QString name = path.isEmpty() ? TemporaryCompoundName() : QFileInfo(path).absoluteFilePath();
  // A temporary name is exempt, since the file behind it has just been made by
  // TemporaryCompoundName.
  if (!path.isEmpty() && QFileInfo::exists(name) && !(mode & stgm::kCreate))
    throw ECompoundFormatError(stg::kFileAlreadyExists, name);
  if (!QFileInfo(QFileInfo(name).absolutePath()).isDir()) throw ECompoundFormatError(stg::kPathNotFound, name);
  auto root = std::make_shared<CompoundNode>();
  root->name = QStringLiteral("Root Entry");
  root->isStorage = true;
  // The document is made writable whatever access was asked for, while the root handle keeps the
  // caller's mode. With mode 0x1000 (kCreate, reading) the document gets 0x1002, and writes
  // through that root are still refused by CheckWritable.
  auto doc = std::make_shared<CompoundDocument>(name, (mode & ~3u) | stgm::kReadWrite, root);
  doc->Save();
  return std::make_shared<CompoundStorage>(doc, root, mode);
}

std::shared_ptr<CompoundStorage> CompoundStorage::OpenFile(const QString& path, uint32_t mode) {
  const QString name = QFileInfo(path).absoluteFilePath();
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    // Kept before QFileInfo::exists runs, which may change errno.
    const int error = errno;
    throw ECompoundFormatError(CodeForErrno(QFileInfo::exists(name) ? error : ENOENT, stg::kReadFault), name);
  }
  // Asking now makes a file without write permission fail on opening instead of at a later commit,
  // when changes would already have been made.
  if (Writable(mode) && ::access(QFile::encodeName(name).constData(), W_OK) != 0)
    throw ECompoundFormatError(stg::kAccessDenied, name);
  std::shared_ptr<CompoundNode> root;
  try {
    root = ParseCompoundFile(file.readAll());
  } catch (const ECompoundFormatError& e) {
    // The parser knows bytes but no path, so its errors carry an empty name. The code and detail
    // are kept and the path is added here.
    throw ECompoundFormatError(e.Code(), name, e.Detail());
  }
  return std::make_shared<CompoundStorage>(std::make_shared<CompoundDocument>(name, mode, root), root, mode);
}

// Looks at the signature alone: a file shorter than eight bytes gives false, and a damaged file
// can still give true.
bool IsCompoundFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && HasCompoundSignature(file.read(8));
}

int CompoundFileWriteCount() { return g_writeCount.load(); }

// ---------------------------------------------------------------- storages

CompoundStorage::CompoundStorage(std::shared_ptr<CompoundDocument> doc, std::shared_ptr<CompoundNode> node, uint32_t mode)
    : doc_(std::move(doc)), node_(std::move(node)), mode_(mode) {}

// A destroyed node stays in memory while a handle holds it. CompoundNode::Remove sets the flag on
// the whole subtree, so handles on nested elements are refused too.
void CompoundStorage::CheckAlive() const {
  if (node_->removed) throw ECompoundFormatError(stg::kReverted, node_->name);
}

void CompoundStorage::CheckWritable(const QString& name) const {
  CheckAlive();
  tabrix::CheckWritable(*doc_, mode_, name);
}

// An element of the other kind counts as not found: opening a stream as a storage gives
// kFileNotFound.
std::shared_ptr<CompoundNode> CompoundStorage::Child(const QString& name, bool storage) const {
  CheckAlive();
  CheckName(name);
  auto node = node_->Find(name);
  if (!node || node->isStorage != storage) throw ECompoundFormatError(stg::kFileNotFound, name);
  return node;
}

std::shared_ptr<CompoundNode> CompoundStorage::NewChild(const QString& name, uint32_t mode, bool storage) {
  CheckName(name);
  // Names starting with a control character belong to the format's own
  // property sets; they are read, never made here.
  if (name.at(0).unicode() < 0x20) throw ECompoundFormatError(stg::kInvalidName, name);
  CheckWritable(name);
  if (node_->Find(name)) {
    if (!(mode & stgm::kCreate)) throw ECompoundFormatError(stg::kFileAlreadyExists, name);
    // The name and the access have been checked by now, so a refused call leaves the old element
    // in place. The old one may be of either kind, and handles still open on it fail with
    // kReverted from here on.
    node_->Remove(name);
  }
  auto node = std::make_shared<CompoundNode>();
  // The name must be set before Insert, which finds the sorted place by it.
  node->name = name;
  node->isStorage = storage;
  node_->Insert(node);
  doc_->Touch();
  return node;
}

std::shared_ptr<CompoundStream> CompoundStorage::CreateStream(const QString& name, uint32_t mode) {
  return std::make_shared<CompoundStream>(doc_, NewChild(name, mode, false), mode);
}

std::shared_ptr<CompoundStream> CompoundStorage::OpenStream(const QString& name, uint32_t mode) {
  return std::make_shared<CompoundStream>(doc_, Child(name, false), mode);
}

std::shared_ptr<CompoundStorage> CompoundStorage::CreateStorage(const QString& name, uint32_t mode) {
  return std::make_shared<CompoundStorage>(doc_, NewChild(name, mode, true), mode);
}

std::shared_ptr<CompoundStorage> CompoundStorage::OpenStorage(const QString& name, uint32_t mode) {
  return std::make_shared<CompoundStorage>(doc_, Child(name, true), mode);
}

void CompoundStorage::DestroyElement(const QString& name) {
  CheckName(name);
  CheckWritable(name);
  if (!node_->Remove(name)) throw ECompoundFormatError(stg::kFileNotFound, name);
  doc_->Touch();
}

void CompoundStorage::Commit() {
  CheckAlive();
  if (node_ == doc_->Root() && doc_->Dirty()) doc_->Save();
}

std::vector<CompoundStat> CompoundStorage::EnumElements() const {
  CheckAlive();
  std::vector<CompoundStat> out;
  out.reserve(node_->children.size());
  for (const auto& c : node_->children)
    out.push_back({c->name, c->isStorage ? CompoundType::Storage : CompoundType::Stream, uint64_t(c->data.size()), 0});
  return out;
}

CompoundStat CompoundStorage::Stat() const {
  CheckAlive();
  return {node_ == doc_->Root() ? doc_->Path() : node_->name, CompoundType::Storage, 0, mode_};
}

// ---------------------------------------------------------------- streams

CompoundStream::CompoundStream(std::shared_ptr<CompoundDocument> doc, std::shared_ptr<CompoundNode> node, uint32_t mode)
    : doc_(std::move(doc)), node_(std::move(node)), mode_(mode) {}

void CompoundStream::CheckAlive() const {
  if (node_->removed) throw ECompoundFormatError(stg::kReverted, node_->name);
}

int64_t CompoundStream::Read(void* buffer, int64_t count) {
  CheckAlive();
  if (count < 0) throw ECompoundFormatError(stg::kInvalidParameter, node_->name);
  const int64_t size = node_->data.size();
  // Seek may have put the position past the end, where the difference would be negative. With size
  // 10 and position 8, a request for 5 bytes gives 2.
  const int64_t n = position_ >= size ? 0 : std::min(count, size - position_);
  if (n > 0) std::memcpy(buffer, node_->data.constData() + position_, size_t(n));
  position_ += n;
  return n;
}

int64_t CompoundStream::Write(const void* buffer, int64_t count) {
  CheckAlive();
  tabrix::CheckWritable(*doc_, mode_, node_->name);
  if (count < 0) throw ECompoundFormatError(stg::kInvalidParameter, node_->name);
  // Neither value is negative, so their sum fits in 64 unsigned bits, where a signed sum could
  // overflow.
  if (uint64_t(position_) + uint64_t(count) > kMaxStreamSize) throw ECompoundFormatError(stg::kMediumFull, node_->name);
  if (count == 0) return 0;
  // Zeros fill a gap left by seeking past the end: a stream of 4 bytes written with 2 bytes at
  // position 10 grows to 12, and bytes 4 to 9 are zero.
  if (position_ + count > node_->data.size()) node_->data.resize(qsizetype(position_ + count), '\0');
  std::memcpy(node_->data.data() + position_, buffer, size_t(count));
  position_ += count;
  doc_->Touch();
  return count;
}

int64_t CompoundStream::Seek(int64_t offset, int origin) {
  CheckAlive();
  int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = position_; break;
    case 2: base = node_->data.size(); break;
    default: throw ECompoundFormatError(stg::kInvalidFunction, node_->name);
  }
  // A refused seek leaves the old position. Going past the end is allowed and does not grow the
  // stream; a later Write does.
  if (base + offset < 0) throw ECompoundFormatError(stg::kInvalidFunction, node_->name);
  position_ = base + offset;
  return position_;
}

void CompoundStream::SetSize(uint64_t size) {
  CheckAlive();
  tabrix::CheckWritable(*doc_, mode_, node_->name);
  if (size > kMaxStreamSize) throw ECompoundFormatError(stg::kMediumFull, node_->name);
  // An unchanged size leaves the document clean. The position is not moved when the stream
  // shrinks, so it may lie past the new end, where Read gives 0.
  if (qsizetype(size) == node_->data.size()) return;
  node_->data.resize(qsizetype(size), '\0');
  doc_->Touch();
}

CompoundStat CompoundStream::Stat() const {
  CheckAlive();
  return {node_->name, CompoundType::Stream, uint64_t(node_->data.size()), mode_};
}

}  // namespace tabrix
