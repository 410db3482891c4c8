#pragma once
// Where a document's text sections keep their characters: large blocks
// filled in order, so that the hundreds of thousands of sections of a long
// page hold no heap record each.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstddef>

namespace tabrix::scout {

/// A view of stored characters, kept one byte each (Latin-1) when every one
/// of them fits, as UTF-16 otherwise. It lasts as long as the characters do.
class TStoredText {
 public:
  constexpr TStoredText() = default;
  TStoredText(QLatin1StringView latin1) : data_(latin1.data()), size_(latin1.size()), wide_(false) {}
  TStoredText(QStringView utf16) : data_(utf16.data()), size_(utf16.size()), wide_(true) {}

  qsizetype size() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  /// Whether the characters are kept as UTF-16.
  bool IsWide() const { return wide_; }
  /// The characters of a view that is not wide.
  QLatin1StringView Latin1() const { return {static_cast<const char*>(data_), size_}; }
  /// The characters of a wide view.
  QStringView Utf16() const { return {static_cast<const QChar*>(data_), size_}; }
  /// The characters as UTF-16: in place when they are kept so, otherwise
  /// widened into `buffer`, and valid while it is left alone.
  QStringView Utf16(QString& buffer) const;

  QChar at(qsizetype index) const {
    return wide_ ? static_cast<const QChar*>(data_)[index]
                 : QChar(static_cast<unsigned char>(static_cast<const char*>(data_)[index]));
  }
  QChar front() const { return at(0); }
  QChar back() const { return at(size_ - 1); }
  /// Up to `count` characters from `position`, clipped to the view.
  TStoredText mid(qsizetype position, qsizetype count) const;
  TStoredText left(qsizetype count) const { return mid(0, count); }
  QString toString() const { return wide_ ? Utf16().toString() : QString(Latin1()); }
  /// Where `needle` first occurs from `from` on, as QStringView::indexOf.
  qsizetype indexOf(QStringView needle, qsizetype from, Qt::CaseSensitivity cs) const;

 private:
  const void* data_ = nullptr;
  qsizetype size_ = 0;
  bool wide_ = false;
};

/// Whether every character fits in one byte of Latin-1.
bool FitsLatin1(QStringView text) noexcept;
/// Writes the Latin-1 characters as UTF-16 from `to` on.
void WidenLatin1(QLatin1StringView from, char16_t* to) noexcept;

/// Hands out memory from blocks it fills in order. Each block counts what
/// lies in it and goes when the last of that is released and the store has
/// moved on, so what was taken outlives the store if need be. Memory at the
/// end of the block being filled can grow in place. One thread at a time
/// may use a store and what it handed out.
class TTextStore {
 public:
  TTextStore() = default;
  ~TTextStore();
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;

  /// The widest alignment Take gives.
  static constexpr std::size_t kAlignment = alignof(void*);

  /// `bytes` bytes (more than 0), aligned to `alignment`, a power of two up
  /// to kAlignment. Memory follows memory with no more room between them
  /// than the alignment asks for: a long page keeps hundreds of thousands of
  /// short texts here.
  void* Take(std::size_t bytes, std::size_t alignment = kAlignment);
  /// Grows what Take gave at `memory` from `bytes` to `grown` bytes where it
  /// lies, when it is the last taken and there is room; false otherwise.
  bool Grow(const void* memory, std::size_t bytes, std::size_t grown);
  /// Gives back what Take gave (nullptr is ignored).
  static void Release(const void* memory) noexcept;

 private:
  struct TBlock;
  TBlock* current_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace tabrix::scout
