/*
 * Wraps the compound-file classes in handles that share one node per open storage. A path is
 * walked from the handle's node; each step reuses a child that is still open or opens it and lists
 * it with its parent. Nodes hold their parent strongly and their children weakly, so a deep handle
 * keeps the chain above it alive without a cycle. Storage calls go through Stg, which turns format
 * errors into EPTStgException.
 */
#include "common/UPTStructuredStorage.h"

#include <QStringList>
#include <algorithm>

namespace tabrix {

namespace {

// The top four bits belong to this layer, stgmCreateIfMissing among them, and are cleared before a
// mode reaches the compound-file code.
constexpr uint32_t kLayerModeBits = 0xF0000000u;

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A name carried by the error wins over the caller's. A code without a text gives "STG:
// Exception".
EPTStgException ToStgException(const ECompoundFormatError& e, const QString& name) {
  const QString text = CompoundErrorText(e.Code());
  const QString shown = e.Name().isEmpty() ? name : e.Name();
  const QString body = text.isEmpty() ? QStringLiteral("Exception") : ComposeCompoundMessage(text, Quoted(shown), e.Detail());
  return EPTStgException(e.Code(), QStringLiteral("STG: ") + body);
}

// Runs one call of the storage layer, turning its failure into ours.
template <class F>
auto Stg(const QString& name, F&& call) -> decltype(call()) {
  // Only ECompoundFormatError is translated. An EPTStgException thrown inside the call, as
  // Storage() does for an empty handle, passes through unchanged.
  try {
    return call();
  } catch (const ECompoundFormatError& e) {
    throw ToStgException(e, name);
  }
}

}  // namespace

// Tests the length alone; an empty name passes.
void CheckStgName(const QString& name) {
  if (name.size() > kMaxCompoundNameLength)
    throw EPTStgException(stg::kInvalidName, QStringLiteral("STG: Name greater than 31 characters - ") + Quoted(name));
}

int TPTStgInfo::GetKind() const {
  switch (stat_.type) {
    case CompoundType::Storage: return stgKindStorage;
    case CompoundType::Stream: return stgKindStream;
  }
  return stgKindOther;
}

// ---------------------------------------------------------------- shared storages

TInternalStorage::TInternalStorage(std::shared_ptr<TInternalStorage> parent, std::shared_ptr<CompoundStorage> storage)
    : parent_(std::move(parent)), storage_(std::move(storage)) {}

// The weak pointer to this node has already expired when the destructor runs, so the sweep removes
// its own entry. parent_ is released only after this body, so the list is still there.
TInternalStorage::~TInternalStorage() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [](const auto& c) { return c.second.expired(); }),
                 siblings.end());
}

// Lists the child under the name its storage reports, not the caller's spelling. The entry is
// weak: only handles, streams and child nodes keep a node open.
std::shared_ptr<TInternalStorage> TInternalStorage::Make(std::shared_ptr<TInternalStorage> parent, std::shared_ptr<CompoundStorage> storage) {
  auto made = std::make_shared<TInternalStorage>(parent, storage);
  if (parent) parent->children_.emplace_back(storage->Stat().name, made);
  return made;
}

// Goes on after a dead or reverted entry, because a newer one of the same name may stand further
// down the list.
std::shared_ptr<TInternalStorage> TInternalStorage::FindChild(const QString& name) const {
  for (const auto& [childName, weak] : children_) {
    if (CompareCompoundNames(childName, name) != 0) continue;
    auto child = weak.lock();
    // A storage destroyed and made again under the same name is another one.
    if (child && !child->storage_->IsReverted()) return child;
  }
  return nullptr;
}

// ---------------------------------------------------------------- files

std::unique_ptr<TPTStgStorage> CreateStorageFile(const QString& fileName, uint32_t mode) {
  auto root = std::make_unique<TPTStgStorage>();
  root->CreateDocFile(fileName, mode);
  return root;
}

std::unique_ptr<TPTStgStorage> OpenStorageFile(const QString& fileName, uint32_t mode) {
  auto root = std::make_unique<TPTStgStorage>();
  root->OpenDocFile(fileName, mode & ~kLayerModeBits);
  return root;
}

bool IsStorageFile(const QString& fileName) { return IsCompoundFile(fileName); }

void TPTStgStorage::CreateDocFile(const QString& fileName, uint32_t mode) {
  // The assignment comes after the call, so a failure leaves the handle on its former storage.
  // Success drops the statistics kept for that one.
  internal_ = TInternalStorage::Make(nullptr, Stg(fileName, [&] { return CompoundStorage::CreateFile(fileName, mode & ~kLayerModeBits); }));
  info_.reset();
}

void TPTStgStorage::OpenDocFile(const QString& fileName, uint32_t mode) {
  internal_ = TInternalStorage::Make(nullptr, Stg(fileName, [&] { return CompoundStorage::OpenFile(fileName, mode & ~kLayerModeBits); }));
  info_.reset();
}

// ---------------------------------------------------------------- storages

const std::shared_ptr<CompoundStorage>& TPTStgStorage::Storage() const {
  if (!internal_) throw ToStgException(ECompoundFormatError(stg::kInvalidFunction, QString(), QStringLiteral("the handle holds no storage")), QString());
  return internal_->Storage();
}

// Kept statistics are not refreshed by later writes or commits; only filling the handle with
// another file clears them.
const TPTStgInfo& TPTStgStorage::GetInfo() {
  if (!info_) info_ = std::make_unique<TPTStgInfo>(Stg(QString(), [&] { return Storage()->Stat(); }));
  return *info_;
}

// mode counts only when the storage is really opened; a child already open is returned as it is.
std::shared_ptr<TInternalStorage> TPTStgStorage::OpenChild(const std::shared_ptr<TInternalStorage>& from, const QString& name, uint32_t mode) {
  CheckStgName(name);
  if (auto open = from->FindChild(name)) return open;
  return TInternalStorage::Make(from, Stg(name, [&] { return from->Storage()->OpenStorage(name, mode & ~kLayerModeBits); }));
}

// For "A\B\key" the loop opens A, then B, and the result is B's node with "key". A path without a
// backslash skips the loop and gives this storage itself. The call to Storage() comes first so
// that an empty handle throws before its null node is used.
std::pair<std::shared_ptr<TInternalStorage>, QString> TPTStgStorage::Walk(const QString& path) const {
  Storage();
  const QStringList names = path.split(QLatin1Char('\\'));
  std::shared_ptr<TInternalStorage> current = internal_;
  for (qsizetype i = 0; i + 1 < names.size(); ++i) current = OpenChild(current, names[i], stgmElement);
  CheckStgName(names.last());
  return {current, names.last()};
}

// Takes one name, not a path: a backslash is not split here. The stream gets the node, which keeps
// the storage open after this handle is freed.
std::unique_ptr<TPTStgStream> TPTStgStorage::CreateStream(const QString& name, bool overwrite) {
  CheckStgName(name);
  auto stream = Stg(name, [&] { return Storage()->CreateStream(name, overwrite ? stgmElementOverwrite : stgmElement); });
  return std::make_unique<TPTStgStream>(internal_, stream);
}

std::unique_ptr<TPTStgStream> TPTStgStorage::OpenStream(const QString& path) {
  const auto [storage, name] = Walk(path);
  auto stream = Stg(name, [&storage = storage, &name = name] { return storage->Storage()->OpenStream(name, stgmElement); });
  return std::make_unique<TPTStgStream>(storage, stream);
}

std::unique_ptr<TPTStgStorage> TPTStgStorage::CreateStorage(const QString& name, bool overwrite) {
  CheckStgName(name);
  auto storage = Stg(name, [&] { return Storage()->CreateStorage(name, overwrite ? stgmElementOverwrite : stgmElement); });
  return std::unique_ptr<TPTStgStorage>(new TPTStgStorage(TInternalStorage::Make(internal_, storage)));
}

std::unique_ptr<TPTStgStorage> TPTStgStorage::OpenStorage(const QString& path) { return OpenStorageMode(path, stgmElement); }

// With the create bit, every layer failure leads to CreateStorage, not just a missing element. A
// name that is too long is then refused again there, and that second exception reaches the caller.
std::unique_ptr<TPTStgStorage> TPTStgStorage::OpenStorageMode(const QString& path, uint32_t mode) {
  try {
    const auto [parent, name] = Walk(path);
    return std::unique_ptr<TPTStgStorage>(new TPTStgStorage(OpenChild(parent, name, mode)));
  } catch (const EPTStgException&) {
    if (!(mode & stgmCreateIfMissing)) throw;
  }
  return CreateStorage(path, false);
}

// Handles already open on the element keep their node; FindChild passes over it once its storage
// is reverted, so a new storage of that name gets a new node.
void TPTStgStorage::DestroyElement(const QString& name) {
  CheckStgName(name);
  Stg(name, [&] { Storage()->DestroyElement(name); });
}

void TPTStgStorage::Commit() {
  Stg(QString(), [&] { Storage()->Commit(); });
}

// Copies the element list once, so elements added or destroyed during the enumeration do not
// change what it returns.
bool TPTStgStorage::FindFirstElement(int kinds, TPTStgSearchRec& rec) {
  rec.Kinds = kinds;
  rec.Elements = Stg(QString(), [&] { return Storage()->EnumElements(); });
  rec.Next = 0;
  return FindNextElement(rec);
}

bool TPTStgStorage::FindNextElement(TPTStgSearchRec& rec) {
  rec.Info.reset();
  while (rec.Next < rec.Elements.size()) {
    auto info = std::make_unique<TPTStgInfo>(rec.Elements[rec.Next++]);
    const int kind = info->GetKind();
    // Kinds is a set of bits: a stream has kind 2, so it matches when 1 << 2 = 4 is set; asking
    // for storages and streams is 2 + 4 = 6.
    if (kind != stgKindOther && (rec.Kinds & (1 << kind))) {
      rec.Info = std::move(info);
      return true;
    }
  }
  return false;
}

// With no elements left, a further FindNextElement returns false.
void TPTStgStorage::FindCloseElements(TPTStgSearchRec& rec) {
  rec.Info.reset();
  rec.Elements.clear();
  rec.Next = 0;
}

// ---------------------------------------------------------------- streams

int32_t TPTStgStream::Read(void* buffer, int32_t count) {
  if (!buffer) return 0;
  return int32_t(Stg(QString(), [&] { return stream_->Read(buffer, count); }));
}

int32_t TPTStgStream::Write(const void* buffer, int32_t count) {
  if (!buffer) return 0;
  return int32_t(Stg(QString(), [&] { return stream_->Write(buffer, count); }));
}

int32_t TPTStgStream::Seek(int32_t offset, int origin) {
  return int32_t(Stg(QString(), [&] { return stream_->Seek(offset, origin); }));
}

void TPTStgStream::SetSize(int32_t size) {
  Stg(QString(), [&] {
    // Tested before the cast, which would turn -1 into a huge unsigned size. Thrown inside Stg so
    // that it leaves as this layer's exception.
    if (size < 0) throw ECompoundFormatError(stg::kInvalidParameter);
    stream_->SetSize(uint64_t(size));
  });
}

// Asks the stream each time, so earlier writes count, unlike the kept statistics of GetInfo.
int32_t TPTStgStream::Size() {
  return int32_t(Stg(QString(), [&] { return stream_->Stat().size; }));
}

}  // namespace tabrix
