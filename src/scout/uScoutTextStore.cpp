#include "scout/uScoutTextStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tabrix::scout {

bool FitsLatin1(QStringView text) noexcept {
  // No early exit, so that the loop runs over whole vectors.
  char16_t all = 0;
  for (const QChar c : text) all |= c.unicode();
  return all < 0x100;
}

void WidenLatin1(QLatin1StringView from, char16_t* to) noexcept {
  const auto* chars = reinterpret_cast<const unsigned char*>(from.data());
  for (qsizetype i = 0; i < from.size(); ++i) to[i] = chars[i];
}

QStringView TStoredText::Utf16(QString& buffer) const {
  if (wide_) return Utf16();
  buffer.resize(size_);
  WidenLatin1(Latin1(), reinterpret_cast<char16_t*>(buffer.data()));
  return QStringView(buffer.constData(), size_);
}

TStoredText TStoredText::mid(qsizetype position, qsizetype count) const {
  position = std::clamp<qsizetype>(position, 0, size_);
  count = std::clamp<qsizetype>(count, 0, size_ - position);
  TStoredText part = *this;
  part.data_ = static_cast<const char*>(data_) + position * (wide_ ? sizeof(QChar) : 1);
  part.size_ = count;
  return part;
}

qsizetype TStoredText::indexOf(QStringView needle, qsizetype from, Qt::CaseSensitivity cs) const {
  if (wide_) return Utf16().indexOf(needle, from, cs);
  // Searching Latin-1 widens it all the same; a buffer per thread spares the
  // allocation for each section of a long page.
  thread_local QString buffer;
  const qsizetype found = Utf16(buffer).indexOf(needle, from, cs);
  if (buffer.capacity() > 65536) buffer = QString();
  return found;
}

namespace {

// Blocks are aligned to their smallest size, so that the block of any memory
// taken is found from its address: memory is always taken within the first
// kBlockSize bytes of its block.
constexpr std::size_t kBlockSize = 64 * 1024;

constexpr std::size_t RoundedUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

struct TTextStore::TBlock {
  // What lies in the block, and one more while the store fills it.
  std::size_t Users;
  std::size_t Size;
};

namespace {

constexpr std::size_t kHeaderSize = RoundedUp(sizeof(std::size_t) * 2, TTextStore::kAlignment);

}  // namespace

TTextStore::~TTextStore() {
  if (current_) Release(reinterpret_cast<char*>(current_) + kHeaderSize);
}

void* TTextStore::Take(std::size_t bytes, std::size_t alignment) {
  if (current_ && current_->Users == 1) {
    // Nothing taken from the block is left: it is filled again.
    cursor_ = reinterpret_cast<char*>(current_) + kHeaderSize;
  }
  char* start = nullptr;
  if (current_) {
    const auto at = reinterpret_cast<std::uintptr_t>(cursor_);
    start = cursor_ + (RoundedUp(at, alignment) - at);
  }
  // Memory never starts beyond the first kBlockSize bytes of a block, even
  // of one made longer for long memory.
  const bool fits = current_ && start <= end_ && static_cast<std::size_t>(end_ - start) >= bytes &&
                    start < reinterpret_cast<char*>(current_) + kBlockSize;
  if (!fits) {
    // Memory longer than a block gets a block of twice its length, so that
    // growing it piece by piece moves it only a few times.
    const std::size_t size =
        bytes + kHeaderSize <= kBlockSize ? kBlockSize : RoundedUp(kHeaderSize + 2 * bytes, kBlockSize);
    void* memory = std::aligned_alloc(kBlockSize, size);
    if (!memory) throw std::bad_alloc();
    if (current_) Release(reinterpret_cast<char*>(current_) + kHeaderSize);
    current_ = new (memory) TBlock{1, size};
    start = static_cast<char*>(memory) + kHeaderSize;
    end_ = static_cast<char*>(memory) + size;
  }
  cursor_ = start + bytes;
  ++current_->Users;
  return start;
}

bool TTextStore::Grow(const void* memory, std::size_t bytes, std::size_t grown) {
  const char* start = static_cast<const char*>(memory);
  if (!current_ || start + bytes != cursor_) return false;
  if (static_cast<std::size_t>(end_ - start) < grown) return false;
  cursor_ = const_cast<char*>(start) + grown;
  return true;
}

void TTextStore::Release(const void* memory) noexcept {
  if (!memory) return;
  const auto address = reinterpret_cast<std::uintptr_t>(memory) - 1;
  auto* block = reinterpret_cast<TBlock*>(address & ~static_cast<std::uintptr_t>(kBlockSize - 1));
  if (--block->Users == 0) {
    block->~TBlock();
    std::free(block);
  }
}

}  // namespace tabrix::scout
