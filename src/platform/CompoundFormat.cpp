/*
 * Converts a compound file between its bytes and a tree of CompoundNode objects. Reader checks the
 * header, loads the sector tables and the directory, and builds the tree from them, refusing
 * damaged input with ECompoundFormatError. Writer goes the other way: it counts the sectors first,
 * then fills a buffer of that fixed size. The node functions at the end keep children sorted by
 * CompareCompoundNames, and lookup, insertion and the sibling trees in the written directory
 * depend on that order. Errors from parsing carry no file name, which is left to the caller to
 * add.
 */
#include "platform/CompoundFormat.h"

#include <algorithm>
#include <cstring>

namespace tabrix {

namespace {

// The first four stand in a sector table where the number of a next sector would; kNoStream does
// the same for links between directory entries.
constexpr uint32_t kFreeSect = 0xFFFFFFFFu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFatSect = 0xFFFFFFFDu;
constexpr uint32_t kDifSect = 0xFFFFFFFCu;
constexpr uint32_t kNoStream = 0xFFFFFFFFu;
constexpr int kHeaderDifatEntries = 109;
constexpr int kDirEntrySize = 128;
constexpr int kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr int kWriteSectorSize = 512;
// Deeper nesting than this is refused, so that walking and freeing a tree
// read from a file never needs unbounded stack.
constexpr int kMaxNestingDepth = 256;

constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;

const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Bytes go through unsigned char because a plain char may be signed, and 0x80 and above would then
// spread into the higher bits. FE FF reads as 0xFFFE whatever the machine's own byte order or
// alignment.
uint16_t U16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint16_t(u[0] | (u[1] << 8));
}
uint32_t U32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24);
}
uint64_t U64(const char* p) { return uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32); }

void Put16(char* p, uint16_t v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
}
void Put32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

[[noreturn]] void NotCompound(const QString& detail) {
  throw ECompoundFormatError(stg::kInvalidHeader, QString(), detail);
}
[[noreturn]] void Corrupt(const QString& detail) { throw ECompoundFormatError(stg::kDocfileCorrupt, QString(), detail); }

// One 128-byte directory record. left and right are ids of siblings, child is the top of a
// storage's own sibling tree, and on the root entry start and size describe the mini stream.
struct DirEntry {
  QString name;
  uint8_t type = 0;
  uint32_t left = kNoStream;
  uint32_t right = kNoStream;
  uint32_t child = kNoStream;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
};

// Reads one whole file. Every sector belongs to at most one chain: a chain
// that runs into a sector already taken loops or overlaps another, which is
// refused at once, so the work stays linear in the file's size.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

  // The order matters: the FAT needs the header's sector size, the directory and the mini stream
  // are chains through the FAT, the mini stream is located by the root entry, and building the
  // tree reads stream data through all of them.
  std::shared_ptr<CompoundNode> Parse() {
    ReadHeader();
    ReadFat();
    ReadDirectory();
    ReadMiniStream();
    return BuildTree();
  }

 private:
  void ReadHeader() {
    if (bytes_.size() < 512 || !HasCompoundSignature(bytes_)) NotCompound(QString());
    const char* h = bytes_.constData();
    const uint16_t major = U16(h + 0x1A);
    const uint16_t shift = U16(h + 0x1E);
    if (U16(h + 0x1C) != 0xFFFE) NotCompound(QStringLiteral("the header's byte order mark is wrong"));
    // The two accepted pairs give sectors of 512 (1 << 9) and 4096 (1 << 12) bytes. The message
    // caps the shift at 31, because shifting a 32-bit value by 32 or more is undefined.
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
      NotCompound(QStringLiteral("version %1 with %2-byte sectors is not a known form").arg(major).arg(1u << std::min<uint16_t>(shift, 31)));
    if (U16(h + 0x20) != 6) NotCompound(QStringLiteral("the mini sector size is not 64 bytes"));
    sectorSize_ = 1u << shift;
    version_ = major;
    numFat_ = U32(h + 0x2C);
    firstDir_ = U32(h + 0x30);
    miniCutoff_ = U32(h + 0x38);
    firstMiniFat_ = U32(h + 0x3C);
    firstDifat_ = U32(h + 0x44);
    for (int i = 0; i < kHeaderDifatEntries; ++i) headerDifat_[i] = U32(h + 0x4C + 4 * i);

    // A writer may leave the last sector short; it reads as if padded.
    padded_ = bytes_;
    // With 512-byte sectors a file of 1300 bytes leaves a rest of 276, so 236 zeros bring it to
    // 1536.
    const qsizetype rest = padded_.size() % qsizetype(sectorSize_);
    if (rest) padded_.append(QByteArray(qsizetype(sectorSize_) - rest, '\0'));
    if (padded_.size() < qsizetype(sectorSize_)) NotCompound(QStringLiteral("the file is shorter than its header"));
    // The header takes the place of one sector, so 2048 bytes in 512-byte sectors give 3 numbered
    // ones. The cap keeps sector numbers below the special marks such as kDifSect.
    sectorCount_ = uint32_t(std::min<qsizetype>(padded_.size() / sectorSize_ - 1, qsizetype(0xFFFFFFF0u)));
    used_.assign(sectorCount_, false);
  }

  // Sector 0 starts right after the header's sector, so with 512-byte sectors sector 2 lies at
  // offset 1536. There is no bounds check here: callers compare the number with sectorCount_
  // first.
  const char* Sector(uint32_t s) const { return padded_.constData() + (qsizetype(s) + 1) * sectorSize_; }

  void ReadFat() {
    // Also bounds the reservations below, so that a damaged count cannot ask for more table than
    // the file could hold.
    if (numFat_ == 0 || numFat_ > sectorCount_) Corrupt(QStringLiteral("the FAT sector count %1 does not fit the file").arg(numFat_));
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(numFat_);
    for (int i = 0; i < kHeaderDifatEntries && fatSectors.size() < numFat_; ++i) fatSectors.push_back(headerDifat_[i]);
    // Each DIFAT sector adds entries, so this ends after at most numFat_ turns.
    const uint32_t perDifat = sectorSize_ / 4 - 1;
    uint32_t next = firstDifat_;
    while (fatSectors.size() < numFat_) {
      if (next >= sectorCount_) Corrupt(QStringLiteral("the DIFAT chain points past the end of the file"));
      const char* p = Sector(next);
      // The last slot of a DIFAT sector is the number of the next one, so a 512-byte sector lists
      // 127 FAT sectors and not 128.
      for (uint32_t j = 0; j < perDifat && fatSectors.size() < numFat_; ++j) fatSectors.push_back(U32(p + 4 * j));
      next = U32(p + 4 * perDifat);
    }
    // After this, fat_[s] is the sector that follows s in its chain. The table can be longer or
    // shorter than the file has sectors, which is why Chain checks both limits.
    const uint32_t perSector = sectorSize_ / 4;
    fat_.reserve(size_t(numFat_) * perSector);
    for (uint32_t s : fatSectors) {
      if (s >= sectorCount_) Corrupt(QStringLiteral("a FAT sector lies past the end of the file"));
      const char* p = Sector(s);
      for (uint32_t j = 0; j < perSector; ++j) fat_.push_back(U32(p + 4 * j));
    }
  }

  // The sectors of a chain; limit is the number of sectors that exist.
  static std::vector<uint32_t> Chain(uint32_t start, const std::vector<uint32_t>& table, uint32_t limit,
                                     std::vector<bool>& used, const QString& what) {
    std::vector<uint32_t> chain;
    for (uint32_t s = start; s != kEndOfChain; s = table[s]) {
      // Both limits are checked before used[s] and the loop's own table[s] are touched. A start of
      // 5 with table[5] = 6 and table[6] = kEndOfChain gives {5, 6}; a start of kEndOfChain gives
      // an empty chain.
      if (s >= limit || s >= table.size()) {
        if (s >= kDifSect) Corrupt(QStringLiteral("the sector chain of %1 is broken").arg(what));
        Corrupt(QStringLiteral("the sector chain of %1 points past the end of the file").arg(what));
      }
      if (used[s]) Corrupt(QStringLiteral("the sector chain of %1 loops or overlaps another").arg(what));
      used[s] = true;
      chain.push_back(s);
    }
    return chain;
  }

  QByteArray ReadChain(uint32_t start, uint64_t size, const QString& what) {
    const auto chain = Chain(start, fat_, sectorCount_, used_, what);
    // Compared before the reservation, so that memory is asked for only up to what the chain
    // really holds. A size of 700 over two 512-byte sectors then takes 512 bytes and 188.
    if (size > uint64_t(chain.size()) * sectorSize_) Corrupt(QStringLiteral("%1 is longer than its sectors").arg(what));
    QByteArray out;
    out.reserve(qsizetype(size));
    for (uint32_t s : chain) {
      const uint64_t take = std::min<uint64_t>(sectorSize_, size - uint64_t(out.size()));
      out.append(Sector(s), qsizetype(take));
      if (uint64_t(out.size()) == size) break;
    }
    return out;
  }

  void ReadDirectory() {
    const auto chain = Chain(firstDir_, fat_, sectorCount_, used_, QStringLiteral("the directory"));
    if (chain.empty()) Corrupt(QStringLiteral("the file has no directory"));
    const uint32_t perSector = sectorSize_ / kDirEntrySize;
    entries_.reserve(chain.size() * perSector);
    for (uint32_t s : chain) {
      const char* p = Sector(s);
      // Unused entries are kept too, because an entry's id is its position in this vector and the
      // links refer to ids.
      for (uint32_t i = 0; i < perSector; ++i) entries_.push_back(ReadEntry(p + i * kDirEntrySize));
    }
    if (entries_[0].type != kTypeRoot) Corrupt(QStringLiteral("the directory has no root entry"));
  }

  DirEntry ReadEntry(const char* p) const {
    DirEntry e;
    e.type = uint8_t(p[0x42]);
    if (e.type != kTypeStorage && e.type != kTypeStream && e.type != kTypeRoot) {
      e.type = 0;  // unused, or a kind this layer does not keep
      return e;
    }
    const uint16_t nameBytes = U16(p + 0x40);
    // The length counts the closing zero: a name of four characters has 10 bytes, and the loop
    // below reads 10 / 2 - 1 = 4. A length of 0 gives an empty name, which ReadSiblings refuses
    // for an entry it reaches.
    if (nameBytes > 64 || nameBytes % 2) Corrupt(QStringLiteral("a directory entry has a name length of %1 bytes").arg(nameBytes));
    for (int i = 0; i + 1 < nameBytes / 2; ++i) {
      const char16_t c = U16(p + 2 * i);
      if (c == 0) break;
      e.name.append(QChar(c));
    }
    e.left = U32(p + 0x44);
    e.right = U32(p + 0x48);
    e.child = U32(p + 0x4C);
    e.start = U32(p + 0x74);
    // Version 3 keeps only 32 bits of size; old writers left rubbish above.
    e.size = version_ == 3 ? U32(p + 0x78) : U64(p + 0x78);
    return e;
  }

  void ReadMiniStream() {
    const DirEntry& root = entries_[0];
    // The mini stream is itself kept in ordinary sectors and holds the small streams in pieces of
    // 64 bytes.
    if (root.size > 0) miniStream_ = ReadChain(root.start, root.size, QStringLiteral("the mini stream"));
    // miniFat_ then stays empty, and Chain refuses a small stream that points into it.
    if (firstMiniFat_ == kEndOfChain || miniStream_.isEmpty()) return;
    const auto chain = Chain(firstMiniFat_, fat_, sectorCount_, used_, QStringLiteral("the mini FAT"));
    const uint32_t perSector = sectorSize_ / 4;
    miniFat_.reserve(chain.size() * perSector);
    for (uint32_t s : chain) {
      const char* p = Sector(s);
      for (uint32_t j = 0; j < perSector; ++j) miniFat_.push_back(U32(p + 4 * j));
    }
    miniUsed_.assign(miniFat_.size(), false);
  }

  QByteArray ReadStream(const DirEntry& e) {
    const QString what = QStringLiteral("stream \"%1\"").arg(e.name);
    if (e.size == 0) return {};
    if (e.size > uint64_t(padded_.size())) Corrupt(QStringLiteral("%1 claims an impossible size").arg(what));
    // The header's cutoff decides where the data lies: with 4096, a stream of 4095 bytes is in the
    // mini stream and one of 4096 has sectors of its own.
    if (e.size >= miniCutoff_) return ReadChain(e.start, e.size, what);
    // Rounded down, so a mini sector that is cut off at the end of the mini stream does not count
    // as existing.
    const uint32_t miniCount = uint32_t(miniStream_.size() / kMiniSectorSize);
    const auto chain = Chain(e.start, miniFat_, miniCount, miniUsed_, what);
    if (e.size > uint64_t(chain.size()) * kMiniSectorSize) Corrupt(QStringLiteral("%1 is longer than its sectors").arg(what));
    QByteArray out;
    out.reserve(qsizetype(e.size));
    for (uint32_t s : chain) {
      const uint64_t take = std::min<uint64_t>(kMiniSectorSize, e.size - uint64_t(out.size()));
      out.append(miniStream_.constData() + qsizetype(s) * kMiniSectorSize, qsizetype(take));
      if (uint64_t(out.size()) == e.size) break;
    }
    return out;
  }

  struct PendingStorage {
    uint32_t child;
    CompoundNode* node;
    int depth;
  };

  std::shared_ptr<CompoundNode> BuildTree() {
    auto root = std::make_shared<CompoundNode>();
    root->name = QStringLiteral("Root Entry");
    root->isStorage = true;
    visited_.assign(entries_.size(), false);
    // The root is taken from the start, so a link that leads back to it is refused as a loop.
    visited_[0] = true;
    std::vector<PendingStorage> pending{{entries_[0].child, root.get(), 0}};
    while (!pending.empty()) {
      const PendingStorage storage = pending.back();
      pending.pop_back();
      // The root has depth 0, so 256 levels of storages below it pass and the next is refused.
      if (storage.depth > kMaxNestingDepth) Corrupt(QStringLiteral("storages are nested too deeply"));
      for (auto& child : ReadSiblings(storage.child)) {
        child.first->parent = storage.node;
        // The raw pointer is taken before the shared_ptr is moved on the next line. It stays
        // valid, since the move changes the owner and not the node, and the tree keeps the node
        // until parsing ends.
        if (child.first->isStorage) pending.push_back({child.second, child.first.get(), storage.depth + 1});
        storage.node->children.push_back(std::move(child.first));
      }
      SortChildren(*storage.node);
    }
    return root;
  }

  // Every entry of one sibling tree, whatever its shape or colours; with the
  // id of each storage's own child tree.
  std::vector<std::pair<std::shared_ptr<CompoundNode>, uint32_t>> ReadSiblings(uint32_t top) {
    std::vector<std::pair<std::shared_ptr<CompoundNode>, uint32_t>> out;
    std::vector<uint32_t> stack;
    if (top != kNoStream) stack.push_back(top);
    while (!stack.empty()) {
      const uint32_t id = stack.back();
      stack.pop_back();
      if (id >= entries_.size()) Corrupt(QStringLiteral("a directory entry points past the end of the directory"));
      if (visited_[id]) Corrupt(QStringLiteral("directory entry %1 is reached twice (the directory loops)").arg(id));
      visited_[id] = true;
      const DirEntry& e = entries_[id];
      if (e.type != kTypeStorage && e.type != kTypeStream) Corrupt(QStringLiteral("directory entry %1 is not a storage or stream").arg(id));
      if (e.name.isEmpty()) Corrupt(QStringLiteral("directory entry %1 has no name").arg(id));
      auto node = std::make_shared<CompoundNode>();
      node->name = e.name;
      node->isStorage = e.type == kTypeStorage;
      if (!node->isStorage) node->data = ReadStream(e);
      out.emplace_back(std::move(node), e.child);
      if (e.left != kNoStream) stack.push_back(e.left);
      if (e.right != kNoStream) stack.push_back(e.right);
    }
    return out;
  }

  // The file's own sibling order is ignored, and sorting here gives the order Find searches by.
  // Equal names end up next to each other, so one pass finds them; names that differ only in case
  // count as equal.
  static void SortChildren(CompoundNode& node) {
    auto& c = node.children;
    std::sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return CompareCompoundNames(a->name, b->name) < 0; });
    for (size_t i = 1; i < c.size(); ++i)
      if (CompareCompoundNames(c[i - 1]->name, c[i]->name) == 0)
        Corrupt(QStringLiteral("the name \"%1\" occurs twice in one storage").arg(c[i]->name));
  }

  // A reference, so the bytes given to the constructor must outlive the Reader.
  const QByteArray& bytes_;
  QByteArray padded_;
  uint32_t sectorSize_ = 512;
  uint32_t sectorCount_ = 0;
  uint16_t version_ = 3;
  uint32_t numFat_ = 0, firstDir_ = 0, miniCutoff_ = kMiniStreamCutoff, firstMiniFat_ = kEndOfChain, firstDifat_ = kEndOfChain;
  uint32_t headerDifat_[kHeaderDifatEntries] = {};
  std::vector<uint32_t> fat_, miniFat_;
  std::vector<bool> used_, miniUsed_, visited_;
  std::vector<DirEntry> entries_;
  QByteArray miniStream_;
};

// ---------------------------------------------------------------- writing

struct OutEntry {
  // Points into the tree being written, which must stay alive and unchanged until the Writer is
  // done.
  const CompoundNode* node;
  uint8_t type;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  uint32_t start = kEndOfChain;
  uint32_t size = 0;
  bool mini = false;
};

// Rounds up: 513 bytes in units of 512 need 2 sectors, 0 bytes need none. It also counts table
// entries, with the entries per sector as the unit.
uint32_t SectorsFor(uint64_t bytes, uint32_t unit) { return uint32_t((bytes + unit - 1) / unit); }

// Gives the children of every storage consecutive ids and links each group
// as a balanced binary tree in sibling order; all nodes are black, which
// satisfies the format's red-black rules.
class DirectoryBuilder {
 public:
  std::vector<OutEntry> Build(const CompoundNode& root) {
    entries_.push_back({&root, kTypeRoot});
    // The vector grows while it is walked, which visits the tree level by level. Entries are
    // reached by index and the node pointer is copied, because push_back may move the entries and
    // leave a reference dangling.
    for (size_t i = 0; i < entries_.size(); ++i) {
      const CompoundNode* node = entries_[i].node;
      if (!node->isStorage || node->children.empty()) continue;
      const uint32_t base = uint32_t(entries_.size());
      for (const auto& c : node->children) entries_.push_back({c.get(), c->isStorage ? kTypeStorage : kTypeStream});
      entries_[i].child = Link(base, 0, int(node->children.size()));
    }
    return std::move(entries_);
  }

 private:
  uint32_t Link(uint32_t base, int lo, int hi) {
    if (lo >= hi) return kNoStream;
    // The middle child becomes the top, which keeps the tree balanced and in order. Three children
    // with base 1 give id 2 on top, 1 on its left and 3 on its right.
    const int mid = lo + (hi - lo) / 2;
    const uint32_t id = base + uint32_t(mid);
    entries_[id].left = Link(base, lo, mid);
    entries_[id].right = Link(base, mid + 1, hi);
    return id;
  }

  std::vector<OutEntry> entries_;
};

class Writer {
 public:
  explicit Writer(const CompoundNode& root) : entries_(DirectoryBuilder().Build(root)) {}

  // Plan must come first, since the buffer and the FAT get their final size from it. The directory
  // comes before the streams because WriteEntry looks up its place through the header, and the FAT
  // goes last, when the Allocate calls have filled it.
  QByteArray Write() {
    Plan();
    out_ = QByteArray(qsizetype(kWriteSectorSize) * (1 + total_), '\0');
    fat_.assign(size_t(fatSectors_) * kPerSector, kFreeSect);
    WriteHeaderAndDifat();
    WriteDirectory();
    WriteMiniStream();
    WriteBigStreams();
    WriteFat();
    return out_;
  }

 private:
  static constexpr uint32_t kPerSector = kWriteSectorSize / 4;

  void Plan() {
    for (auto& e : entries_) {
      if (e.type != kTypeStream) continue;
      e.size = uint32_t(e.node->data.size());
      if (e.size == 0) continue;
      if (e.size < kMiniStreamCutoff) {
        // Mini sectors are numbered from 0 in a space of their own, so their starts are known
        // already. Streams of 100 and 10 bytes take mini sectors 0 to 1 and 2; larger streams get
        // their start in WriteBigStreams.
        e.mini = true;
        e.start = miniSectors_;
        miniSectors_ += SectorsFor(e.size, kMiniSectorSize);
      } else {
        bigSectors_ += SectorsFor(e.size, kWriteSectorSize);
      }
    }
    dirSectors_ = SectorsFor(uint64_t(entries_.size()) * kDirEntrySize, kWriteSectorSize);
    miniFatSectors_ = SectorsFor(uint64_t(miniSectors_) * 4, kWriteSectorSize);
    miniStreamSectors_ = SectorsFor(uint64_t(miniSectors_) * kMiniSectorSize, kWriteSectorSize);
    const uint32_t data = dirSectors_ + miniFatSectors_ + miniStreamSectors_ + bigSectors_;
    // The FAT must also map its own sectors and the DIFAT's.
    fatSectors_ = 1;
    // Repeats until the FAT covers itself. With 127 data sectors, 127 + 1 = 128 entries fit in one
    // FAT sector; with 128 the first pass needs 2, and the second finds 130 entries fitting in
    // those 2 and stops.
    for (;;) {
      difatSectors_ = fatSectors_ > kHeaderDifatEntries ? SectorsFor(fatSectors_ - kHeaderDifatEntries, kPerSector - 1) : 0;
      const uint32_t needed = SectorsFor(uint64_t(data) + fatSectors_ + difatSectors_, kPerSector);
      if (needed <= fatSectors_) break;
      fatSectors_ = needed;
    }
    total_ = fatSectors_ + difatSectors_ + data;
    // The FAT sectors come first in the file and the DIFAT sectors next, so allocation starts
    // behind them.
    next_ = fatSectors_ + difatSectors_;
  }

  char* Sector(uint32_t s) { return out_.data() + qsizetype(s + 1) * kWriteSectorSize; }

  // Reserves count consecutive sectors as one chain; returns the first.
  uint32_t Allocate(uint32_t count) {
    // An empty request gives the mark that the header and the directory use for no chain at all.
    if (count == 0) return kEndOfChain;
    const uint32_t first = next_;
    // A count of 3 starting at sector 10 links 10 to 11 and 11 to 12, and ends the chain at 12.
    // The counts asked for must add up to what Plan found, as neither fat_ nor the buffer grows.
    for (uint32_t i = 0; i < count; ++i) fat_[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
    next_ += count;
    return first;
  }

  void WriteHeaderAndDifat() {
    char* h = out_.data();
    std::memcpy(h, kSignature, 8);
    Put16(h + 0x18, 0x003E);
    Put16(h + 0x1A, 3);
    Put16(h + 0x1C, 0xFFFE);
    Put16(h + 0x1E, 9);
    Put16(h + 0x20, 6);
    Put32(h + 0x2C, fatSectors_);
    Put32(h + 0x38, kMiniStreamCutoff);
    Put32(h + 0x40, miniFatSectors_);
    // DIFAT sectors follow the FAT directly, so the first one's number equals the number of FAT
    // sectors.
    Put32(h + 0x44, difatSectors_ ? fatSectors_ : kEndOfChain);
    Put32(h + 0x48, difatSectors_);
    for (uint32_t i = 0; i < fatSectors_; ++i) fat_[i] = kFatSect;
    // FAT sectors are numbered from 0, so the entry that locates the i-th one is i itself.
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i) Put32(h + 0x4C + 4 * i, i < fatSectors_ ? i : kFreeSect);
    uint32_t fatIndex = kHeaderDifatEntries;
    // Takes up the list where the header's 109 entries end, 127 to a sector: 240 FAT sectors leave
    // 131, which need two DIFAT sectors.
    for (uint32_t d = 0; d < difatSectors_; ++d) {
      const uint32_t s = fatSectors_ + d;
      fat_[s] = kDifSect;
      char* p = Sector(s);
      for (uint32_t j = 0; j < kPerSector - 1; ++j, ++fatIndex) Put32(p + 4 * j, fatIndex < fatSectors_ ? fatIndex : kFreeSect);
      Put32(p + 4 * (kPerSector - 1), d + 1 < difatSectors_ ? s + 1 : kEndOfChain);
    }
  }

  void WriteDirectory() {
    const uint32_t first = Allocate(dirSectors_);
    Put32(out_.data() + 0x30, first);
    // The buffer holds zeros, and a zero link would mean entry 0. Slots beyond the last entry keep
    // these marks and type 0, which is unused; the others are filled in by WriteEntry.
    for (uint32_t s = 0; s < dirSectors_ * (kWriteSectorSize / kDirEntrySize); ++s) {
      char* p = Sector(first) + qsizetype(s) * kDirEntrySize;
      Put32(p + 0x44, kNoStream);
      Put32(p + 0x48, kNoStream);
      Put32(p + 0x4C, kNoStream);
    }
  }

  void WriteEntry(uint32_t id, const OutEntry& e) {
    char* p = Sector(Dir(id));
    p += qsizetype(id % (kWriteSectorSize / kDirEntrySize)) * kDirEntrySize;
    const QString& name = e.node->name;
    for (int i = 0; i < name.size(); ++i) Put16(p + 2 * i, name.at(i).unicode());
    // Counts the closing zero, which the zeroed buffer already supplies. The name field has 64
    // bytes, so a name may have at most 31 characters; a longer one would run into this length
    // field.
    Put16(p + 0x40, uint16_t((name.size() + 1) * 2));
    p[0x42] = char(e.type);
    p[0x43] = 1;  // black
    Put32(p + 0x44, e.left);
    Put32(p + 0x48, e.right);
    Put32(p + 0x4C, e.child);
    // Storages get 0, as they have no data. The root entry has a type of its own and keeps the
    // start of the mini stream.
    Put32(p + 0x74, e.type == kTypeStorage ? 0 : e.start);
    Put32(p + 0x78, e.size);
  }

  // Relies on the directory's sectors being consecutive. With four entries to a sector, id 5 lies
  // in the second one, in slot 1.
  uint32_t Dir(uint32_t id) const { return U32(out_.constData() + 0x30) + id / (kWriteSectorSize / kDirEntrySize); }

  void WriteMiniStream() {
    const uint32_t miniFat = Allocate(miniFatSectors_);
    Put32(out_.data() + 0x3C, miniFat);
    const uint32_t stream = Allocate(miniStreamSectors_);
    // The root entry locates the mini stream, so it can be written only once that has its sectors.
    entries_[0].start = stream;
    entries_[0].size = miniSectors_ * kMiniSectorSize;
    WriteEntry(0, entries_[0]);
    // Both allocations gave kEndOfChain in this case, and Sector would turn that into an address
    // outside the buffer.
    if (miniSectors_ == 0) return;
    char* miniFatBytes = Sector(miniFat);
    char* streamBytes = Sector(stream);
    // Slots past the last mini sector must read as free; the zeros there would mean a link to mini
    // sector 0.
    for (uint32_t i = 0; i < miniFatSectors_ * kPerSector; ++i) Put32(miniFatBytes + 4 * qsizetype(i), kFreeSect);
    for (const auto& e : entries_) {
      if (!e.mini) continue;
      const uint32_t count = SectorsFor(e.size, kMiniSectorSize);
      for (uint32_t i = 0; i < count; ++i)
        Put32(miniFatBytes + 4 * qsizetype(e.start + i), i + 1 < count ? e.start + i + 1 : kEndOfChain);
      std::memcpy(streamBytes + qsizetype(e.start) * kMiniSectorSize, e.node->data.constData(), e.size);
    }
  }

  void WriteBigStreams() {
    // Entry 0 has been written with the mini stream. Storages, small streams and empty ones pass
    // through here too, for their directory entry alone.
    for (uint32_t id = 1; id < entries_.size(); ++id) {
      OutEntry& e = entries_[id];
      if (e.type == kTypeStream && !e.mini && e.size > 0) {
        e.start = Allocate(SectorsFor(e.size, kWriteSectorSize));
        std::memcpy(Sector(e.start), e.node->data.constData(), e.size);
      }
      WriteEntry(id, e);
    }
  }

  void WriteFat() {
    for (uint32_t i = 0; i < fatSectors_; ++i) {
      char* p = Sector(i);
      for (uint32_t j = 0; j < kPerSector; ++j) Put32(p + 4 * j, fat_[size_t(i) * kPerSector + j]);
    }
  }

  std::vector<OutEntry> entries_;
  QByteArray out_;
  std::vector<uint32_t> fat_;
  uint32_t miniSectors_ = 0, bigSectors_ = 0, dirSectors_ = 0, miniFatSectors_ = 0, miniStreamSectors_ = 0;
  uint32_t fatSectors_ = 0, difatSectors_ = 0, total_ = 0, next_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- errors

ECompoundFormatError::ECompoundFormatError(int32_t code, const QString& name, const QString& detail)
    : std::runtime_error(std::string()), code_(code), name_(name), detail_(detail) {
  // The base class is constructed before the members that Message() reads, so its text is put in
  // place afterwards.
  static_cast<std::runtime_error&>(*this) = std::runtime_error(Message().toStdString());
}

QString ECompoundFormatError::Message() const {
  return ComposeCompoundMessage(CompoundErrorText(code_), QLatin1Char('"') + name_ + QLatin1Char('"'), detail_);
}

QString CompoundErrorText(int32_t code) {
  switch (code) {
    case stg::kInvalidFunction: return QStringLiteral("The operation is not possible on %1.");
    case stg::kFileNotFound: return QStringLiteral("%1 could not be found.");
    case stg::kPathNotFound: return QStringLiteral("The path %1 could not be found.");
    case stg::kAccessDenied: return QStringLiteral("Access to %1 was denied.");
    case stg::kWriteFault: return QStringLiteral("%1 could not be written.");
    case stg::kReadFault: return QStringLiteral("%1 could not be read.");
    case stg::kFileAlreadyExists: return QStringLiteral("%1 already exists.");
    case stg::kInvalidParameter: return QStringLiteral("An invalid value was given for %1.");
    case stg::kMediumFull: return QStringLiteral("There is not enough space to write %1.");
    case stg::kInvalidHeader: return QStringLiteral("%1 is not a compound file.");
    case stg::kInvalidName: return QStringLiteral("%1 is not a valid element name.");
    case stg::kReverted: return QStringLiteral("%1 was removed while it was still open.");
    case stg::kDocfileCorrupt: return QStringLiteral("%1 is damaged.");
    default: return QString();
  }
}

QString ComposeCompoundMessage(const QString& text, const QString& quotedName, const QString& detail) {
  QString out = text;
  out.replace(QStringLiteral("%1"), quotedName);
  // Added after the replacement, so a "%1" inside the detail stays as it is. "%1 is damaged." for
  // "a.dat" with the detail "the file has no directory" becomes: "a.dat" is damaged: the file has
  // no directory.
  if (!detail.isEmpty()) {
    if (out.endsWith(QLatin1Char('.'))) out.chop(1);
    out += QStringLiteral(": ") + detail + QLatin1Char('.');
  }
  return out;
}

// ---------------------------------------------------------------- the tree

int CompareCompoundNames(const QString& a, const QString& b) {
  // Length decides first, so "Z" comes before "AA"; names of equal length compare by their
  // upper-case characters, so "data" and "DATA" are the same name.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a.at(i).toUpper().unicode();
    const char16_t y = b.at(i).toUpper().unicode();
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

namespace {
auto LowerBound(const std::vector<std::shared_ptr<CompoundNode>>& children, const QString& name) {
  return std::lower_bound(children.begin(), children.end(), name,
                          [](const std::shared_ptr<CompoundNode>& c, const QString& n) { return CompareCompoundNames(c->name, n) < 0; });
}
}  // namespace

std::shared_ptr<CompoundNode> CompoundNode::Find(const QString& childName) const {
  const auto it = LowerBound(children, childName);
  // The bound is the first name not less than the one sought, which may be a different name or the
  // end.
  if (it != children.end() && CompareCompoundNames((*it)->name, childName) == 0) return *it;
  return nullptr;
}

// Does not look for an equal name; NewChild removes one first, since two would break the format's
// rule that Reader checks.
void CompoundNode::Insert(std::shared_ptr<CompoundNode> child) {
  child->parent = this;
  const auto it = LowerBound(children, child->name);
  children.insert(it, std::move(child));
}

bool CompoundNode::Remove(const QString& childName) {
  const auto it = LowerBound(children, childName);
  if (it == children.end() || CompareCompoundNames((*it)->name, childName) != 0) return false;
  // The whole subtree is marked before the erase, which may free nodes that no handle holds. A
  // nested node that a handle keeps can outlive its parent, so its raw parent pointer is cleared
  // as well. The explicit stack avoids recursion.
  std::vector<CompoundNode*> stack{it->get()};
  while (!stack.empty()) {
    CompoundNode* n = stack.back();
    stack.pop_back();
    n->removed = true;
    n->parent = nullptr;
    for (const auto& c : n->children) stack.push_back(c.get());
  }
  children.erase(it);
  return true;
}

bool HasCompoundSignature(const QByteArray& bytes) {
  // The size is checked first, as memcmp reads eight bytes.
  return bytes.size() >= 8 && std::memcmp(bytes.constData(), kSignature, 8) == 0;
}

std::shared_ptr<CompoundNode> ParseCompoundFile(const QByteArray& bytes) { return Reader(bytes).Parse(); }

QByteArray SerializeCompoundFile(const CompoundNode& root) { return Writer(root).Write(); }

}  // namespace tabrix
