#include "scout/uScoutTypes.h"

#include "platform/TextFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

namespace tabrix::scout {

namespace {

// Objects carry no header of their own: a long page holds a million of
// them. Arena blocks are made of granules aligned to their size, each
// starting with a word naming the pool its objects came from, and no object
// in a block crosses into the next granule; so an object's granule, and its
// pool, follow from its address. An object that stands alone (on the heap,
// too large for a granule, or under the address sanitizer) starts a memory
// of its own at a granule's start when it belongs to no pool, or just past
// such a word, tagged with kApart, when it does.
constexpr std::size_t kGranule = 4096;
constexpr std::size_t kHeaderSize = TScoutArena::kAlignment;
constexpr std::uintptr_t kApart = 1;
// Blocks double from the first size to the largest, so a short page holds
// little and a long one few blocks. The last block of a page is on average
// half empty, so the largest stays near a megabyte; one granule less than a
// megabyte, since aligning a block costs the heap a page beyond its size.
constexpr std::size_t kFirstBlock = 8 * 1024;
constexpr std::size_t kLargestBlock = 1024 * 1024 - kGranule;
static_assert(kFirstBlock % kGranule == 0 && kLargestBlock % kGranule == 0);

// Under the address sanitizer every object has memory of its own, so that
// the sanitizer sees each one freed; the bookkeeping stays the same.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kObjectsApart = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kObjectsApart = true;
#else
constexpr bool kObjectsApart = false;
#endif
#else
constexpr bool kObjectsApart = false;
#endif

std::size_t RoundedUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

// Memory starting at a granule's start.
char* NewAligned(std::size_t size) {
  void* memory = nullptr;
  if (posix_memalign(&memory, kGranule, size) != 0) throw std::bad_alloc();
  return static_cast<char*>(memory);
}

char* GranuleOf(const void* memory) {
  return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(memory) & ~(kGranule - 1));
}

void WriteWord(char* at, std::uintptr_t word) { std::memcpy(at, &word, sizeof word); }

// Blocks of the largest size are kept, up to a limit, for the next document
// when theirs is gone, since touching fresh memory costs more than reading
// the page does. They are not asked to be huge pages: the kernel zeroes a
// fresh huge page whole, at once, and on a busy machine that cost more than
// the page faults it saves.
constexpr std::size_t kSpareLimit = 128 * 1024 * 1024 / kLargestBlock;

struct TSpareBlocks {
  std::mutex Lock;
  std::vector<char*> Blocks;
};

// Never destroyed, so a document freed while the program exits still finds
// it; room for every spare block is made at once, so keeping one never
// allocates.
TSpareBlocks& SpareBlocks() {
  static TSpareBlocks* spare = [] {
    auto* made = new TSpareBlocks;
    made->Blocks.reserve(kSpareLimit);
    return made;
  }();
  return *spare;
}

char* NewBlock(std::size_t size) {
  if (size == kLargestBlock) {
    TSpareBlocks& spare = SpareBlocks();
    const std::lock_guard<std::mutex> hold(spare.Lock);
    if (!spare.Blocks.empty()) {
      char* block = spare.Blocks.back();
      spare.Blocks.pop_back();
      return block;
    }
  }
  return NewAligned(size);
}

void DeleteBlock(char* block, std::size_t size) noexcept {
  if (size == kLargestBlock) {
    TSpareBlocks& spare = SpareBlocks();
    const std::lock_guard<std::mutex> hold(spare.Lock);
    if (spare.Blocks.size() < kSpareLimit) {
      spare.Blocks.push_back(block);
      return;
    }
  }
  std::free(block);
}

}  // namespace

struct TScoutArena::TPool {
  struct TBlock {
    char* Memory;
    std::size_t Size;
  };
  std::vector<TBlock> Blocks;
  // The block being filled, the next free byte and the end of its granule.
  std::size_t Current = 0;
  char* Cursor = nullptr;
  char* GranuleEnd = nullptr;
  char* End = nullptr;
  std::size_t NextBlock = kFirstBlock;
  int64_t Live = 0;
  // False once the arena is gone: the last object frees the pool.
  bool Owned = true;
  std::vector<std::shared_ptr<const void>> Kept;

  TPool() = default;
  TPool(const TPool&) = delete;
  TPool& operator=(const TPool&) = delete;
  ~TPool() {
    for (const TBlock& block : Blocks) DeleteBlock(block.Memory, block.Size);
  }

  void* Take(std::size_t size) {
    const std::size_t need = RoundedUp(size == 0 ? 1 : size, kHeaderSize);
    ++Live;
    if (kObjectsApart || need > kGranule - kHeaderSize) {
      char* start = NewAligned(kHeaderSize + need);
      WriteWord(start, reinterpret_cast<std::uintptr_t>(this) | kApart);
      return start + kHeaderSize;
    }
    if (static_cast<std::size_t>(GranuleEnd - Cursor) < need) NextGranule();
    char* at = Cursor;
    Cursor += need;
    return at;
  }

  void NextGranule() {
    if (GranuleEnd == End) {
      AddBlock();
    } else {
      Cursor = GranuleEnd;
    }
    WriteWord(Cursor, reinterpret_cast<std::uintptr_t>(this));
    GranuleEnd = Cursor + kGranule;
    Cursor += kHeaderSize;
  }

  void AddBlock() {
    // Blocks kept from before the last rewind are used again in order.
    if (!Blocks.empty() && Current + 1 < Blocks.size()) {
      ++Current;
    } else {
      const std::size_t size = NextBlock;
      NextBlock = std::min(NextBlock * 2, kLargestBlock);
      const std::size_t at = Blocks.empty() ? 0 : Current + 1;
      Blocks.reserve(Blocks.size() + 1);
      Blocks.insert(Blocks.begin() + static_cast<std::ptrdiff_t>(at), TBlock{NewBlock(size), size});
      Current = at;
    }
    Cursor = Blocks[Current].Memory;
    End = Cursor + Blocks[Current].Size;
  }

  // Every object is gone: the small blocks stay for the next page, the
  // largest go back to the spare ones for whichever document needs them.
  void Rewind() {
    std::size_t kept = 0;
    for (const TBlock& block : Blocks) {
      if (block.Size < kLargestBlock) Blocks[kept++] = block;
      else DeleteBlock(block.Memory, block.Size);
    }
    Blocks.resize(kept);
    Current = 0;
    Cursor = GranuleEnd = End = nullptr;
    if (!Blocks.empty()) {
      Cursor = GranuleEnd = Blocks.front().Memory;
      End = Cursor + Blocks.front().Size;
    }
  }
};

TScoutArena::TScoutArena() : pool_(new TPool) {}

TScoutArena::~TScoutArena() {
  // Objects still held elsewhere keep their blocks until they are freed.
  pool_->Owned = false;
  if (pool_->Live == 0) delete pool_;
}

void* TScoutArena::Allocate(std::size_t size) { return pool_->Take(size); }

void TScoutArena::Keep(std::shared_ptr<const void> record) { pool_->Kept.push_back(std::move(record)); }

void TScoutArena::ForgetKept() {
  if (pool_->Live == 0) pool_->Kept.clear();
}

void* TScoutArena::AllocateOnHeap(std::size_t size) { return NewAligned(size == 0 ? 1 : size); }

void* TScoutArena::AllocateBeside(const void* object, std::size_t size) {
  // As in Free: an object at a granule's start stands alone on the heap;
  // any other lies in a granule, or just past a word, that names its pool.
  char* granule = GranuleOf(object);
  if (granule == object) return AllocateOnHeap(size);
  std::uintptr_t word = 0;
  std::memcpy(&word, granule, sizeof word);
  return reinterpret_cast<TPool*>(word & ~kApart)->Take(size);
}

void TScoutArena::Free(void* memory) noexcept {
  if (!memory) return;
  char* granule = GranuleOf(memory);
  if (granule == memory) {
    std::free(memory);
    return;
  }
  std::uintptr_t word = 0;
  std::memcpy(&word, granule, sizeof word);
  auto* pool = reinterpret_cast<TPool*>(word & ~kApart);
  if (word & kApart) std::free(granule);
  if (--pool->Live > 0) return;
  if (pool->Owned) {
    pool->Rewind();
  } else {
    delete pool;
  }
}

int64_t TScoutArena::LiveObjects() const { return pool_->Live; }

std::size_t TScoutArena::HeldBytes() const {
  std::size_t bytes = 0;
  for (const TPool::TBlock& block : pool_->Blocks) bytes += block.Size;
  return bytes;
}

const TAttribute* FindAttribute(const TAttributeList& list, TSymbol symbol) {
  for (const auto& attribute : list) {
    if (attribute->Symbol == symbol) return attribute.get();
  }
  return nullptr;
}

void TUrlTarget::SetLink(const QString& url, const QString& target) {
  if (!url.isEmpty()) URL = url;
  if (!target.isEmpty()) Target = target;
}

void TUrlTarget::ClearLink() {
  URL.clear();
  Target.clear();
}

void SelTextCount::AddText(const QChar* buffer, int length) {
  for (int i = 0; i < length; ++i) {
    const char16_t c = buffer[i].unicode();
    if (c != kFormControlMarker && c != kImageMarker) ++Count;
  }
}

void AddTextLine(SelTextCount& receiver, const QChar* text, int length) {
  static const QChar kLineEnd[2] = {QChar(u'\r'), QChar(u'\n')};
  receiver.AddText(text, length);
  receiver.AddText(kLineEnd, 2);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = std::llabs(static_cast<int64_t>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + half) / std::llabs(static_cast<int64_t>(c));
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(result);
}

QString HtmlTrim(const QString& text) {
  int first = 0;
  int last = text.size() - 1;
  while (first <= last && text.at(first).unicode() <= 32) ++first;
  while (last >= first && text.at(last).unicode() <= 32) --last;
  return text.mid(first, last - first + 1);
}

int HtmlPosFrom(const QString& sub, const QString& text, int from) {
  if (sub.isEmpty()) return 0;
  const int found = text.indexOf(sub, qMax(from, 1) - 1);
  return found < 0 ? 0 : found + 1;
}

QString HtmlReplaceAll(const QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return text;
  QString result;
  int from = 0;
  for (;;) {
    const int found = text.indexOf(find, from, Qt::CaseInsensitive);
    if (found < 0) break;
    result += QStringView(text).mid(from, found - from);
    result += replacement;
    from = found + find.size();
  }
  result += QStringView(text).mid(from);
  return result;
}

QString HtmlReplaceChar(const QString& text, QChar letter, QChar replacement) {
  QString result = text;
  result.replace(letter, replacement);
  return result;
}

void ReadFileText(const QString& fileName, QString& text) {
  if (!QFileInfo(fileName).isFile()) return;
  TextFileContents contents;
  if (!ReadTextFile(fileName, contents)) return;
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = contents.text.split(kLineEnd);
  // A file ending in a line end has no further, empty line.
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  QString result;
  for (const QString& line : lines) result += line + QStringLiteral("\r\n");
  text = result;
}

}  // namespace tabrix::scout
