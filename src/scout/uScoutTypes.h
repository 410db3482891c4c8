#pragma once
// The plain types the viewer engine shares between its reader, document model
// and views: owning lists, the attribute and link records, a counter of
// selected characters, colours, and small number and text helpers.

#include "scout/uReaderTables.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tabrix::scout {

/// Where a document's many small objects (sections, font runs, cells, table
/// rows) come from: blocks handed out in order, so that reading a page is not
/// one heap allocation per object. Each object is still freed on its own by
/// whoever owns it. Once every object taken is gone, the next page fills the
/// same blocks again; the largest blocks (two megabytes, on huge pages) then
/// go to a store of spare blocks that the next long page of any document
/// takes first, kept up to 128 MB. The arena's memory goes back when the
/// arena and its last object are gone, whichever goes last. One thread at a
/// time may use an arena and the objects taken from it.
class TScoutArena {
 public:
  TScoutArena();
  ~TScoutArena();
  TScoutArena(const TScoutArena&) = delete;
  TScoutArena& operator=(const TScoutArena&) = delete;

  /// The alignment every object gets; types that need more cannot come
  /// from an arena.
  static constexpr std::size_t kAlignment = alignof(void*);

  /// Memory for one object of `size` bytes, aligned to kAlignment.
  void* Allocate(std::size_t size);
  /// Memory for one object outside any arena, freed the same way.
  static void* AllocateOnHeap(std::size_t size);
  /// Frees what Allocate or AllocateOnHeap gave.
  static void Free(void* memory) noexcept;

  /// Objects taken and not yet freed.
  int64_t LiveObjects() const;
  /// Bytes of blocks held.
  std::size_t HeldBytes() const;

 private:
  struct TPool;
  TPool* pool_;
};

/// A base for the classes whose objects a document makes by the thousand:
/// `new (arena) T(...)` takes an object from the arena, a plain `new` from the
/// heap, and `delete` (through std::unique_ptr as everywhere) frees either.
class TArenaObject {
 public:
  static void* operator new(std::size_t size) { return TScoutArena::AllocateOnHeap(size); }
  static void* operator new(std::size_t size, TScoutArena& arena) { return arena.Allocate(size); }
  static void operator delete(void* memory) noexcept { TScoutArena::Free(memory); }
  static void operator delete(void* memory, TScoutArena&) noexcept { TScoutArena::Free(memory); }
};

/// A list that owns what it holds. Destroying it, or FreeAll, frees the
/// objects in index order.
template <typename T>
class TFreeList {
 public:
  TFreeList() = default;
  TFreeList(const TFreeList&) = delete;
  TFreeList& operator=(const TFreeList&) = delete;
  TFreeList(TFreeList&&) noexcept = default;
  TFreeList& operator=(TFreeList&&) noexcept = default;
  // Not virtual: every section holds lists, and none is deleted through
  // this base.
  ~TFreeList() { FreeAll(); }

  /// Frees every object in index order, then empties the list.
  void FreeAll() {
    for (auto& item : items_) item.reset();
    items_.clear();
  }
  /// Takes ownership of the object and appends it; returns it.
  T* Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  /// Frees the object at the index and closes the gap.
  void Delete(int index) { items_.erase(items_.begin() + index); }
  /// Hands the object at the index to the caller and closes the gap.
  std::unique_ptr<T> Extract(int index) {
    std::unique_ptr<T> item = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return item;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  /// Gives back the room kept for objects not yet added.
  void ShrinkToFit() { items_.shrink_to_fit(); }
  T* operator[](int index) const { return items_[index].get(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

/// One attribute of one tag, as the reader found it.
struct TAttribute {
  TAttribute(TSymbol symbol, int32_t number, const QString& text) : Symbol(symbol), Number(number), Text(text) {}
  /// The attribute's symbol; names not in the table have AttUnknown.
  TSymbol Symbol;
  /// The value read as an integer; 0 when it is not one (a bare BORDER is 1).
  int32_t Number;
  /// The value as text; empty when the attribute had no value.
  QString Text;
};

/// The attributes of the tag last read, in the order written.
class TAttributeList : public TFreeList<TAttribute> {};

/// The first attribute in list order with the symbol, or nullptr.
const TAttribute* FindAttribute(const TAttributeList& list, TSymbol symbol);

/// A link as written in the document and the frame it targets.
class TUrlTarget {
 public:
  /// The link as written (HREF), not resolved; empty means no link.
  QString URL;
  /// The target frame name (TARGET); empty when none.
  QString Target;

  /// Replaces only the parts that are given: an empty argument keeps the
  /// old value.
  void SetLink(const QString& url, const QString& target);
  /// Empties both parts.
  void ClearLink();
};

/// Receives the selected text of a document. This one only counts it; a
/// receiver that keeps the text derives from it.
class SelTextCount {
 public:
  virtual ~SelTextCount() = default;
  /// Adds the first `length` characters, leaving out the markers that stand
  /// for a form control (code 2) and an image (code 4).
  virtual void AddText(const QChar* buffer, int length);
  /// The characters received so far.
  virtual int32_t TextLength() const { return Count; }

  int32_t Count = 0;
};

/// The text, then CR LF: how a copied paragraph ends.
void AddTextLine(SelTextCount& receiver, const QChar* text, int length);

/// Marker characters in section text.
inline constexpr char16_t kFormControlMarker = 2;
inline constexpr char16_t kImageMarker = 4;

/// A colour laid out as the engine stores it: 0x00BBGGRR, red in the low
/// byte. The bit 0x02000000 marks a colour as palette-relative; negative
/// values name system colours (see uScoutGraphics).
using TColor = int32_t;
inline constexpr TColor kPaletteRelative = 0x02000000;
inline constexpr TColor RGBColor(int red, int green, int blue) {
  return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
inline constexpr TColor clRed = RGBColor(255, 0, 0);
inline constexpr TColor clNavy = RGBColor(0, 0, 128);
inline constexpr TColor clMaroon = RGBColor(128, 0, 0);
inline constexpr TColor clSilver = RGBColor(192, 192, 192);
inline constexpr TColor clNone = 0x1FFFFFFF;

/// The smaller and the larger of two values.
inline int32_t HtmlIntMin(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t HtmlIntMax(int32_t a, int32_t b) { return a > b ? a : b; }

/// a × b / c rounded to the nearest integer (halves away from zero), computed
/// without overflow; -1 when c is 0 or the result does not fit.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

/// The text without the characters of code 32 or less at both ends.
QString HtmlTrim(const QString& text);

/// The 1-based position of the first occurrence of `sub` in `text` that starts
/// at or after position `from`; 0 when there is none.
int HtmlPosFrom(const QString& sub, const QString& text, int from);

/// Every occurrence of `find` replaced, ignoring letter case; replaced text
/// is not searched again.
QString HtmlReplaceAll(const QString& text, const QString& find, const QString& replacement);

/// Every occurrence of one character replaced by another.
QString HtmlReplaceChar(const QString& text, QChar letter, QChar replacement);

/// When the file exists, `text` becomes its lines, each ended with CR LF;
/// otherwise `text` is left as it was.
void ReadFileText(const QString& fileName, QString& text);

}  // namespace tabrix::scout
