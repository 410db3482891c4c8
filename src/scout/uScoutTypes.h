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
#include <new>
#include <vector>

namespace tabrix::scout {

/// Where a document's many small objects (sections, font runs, cells, table
/// rows) come from: blocks handed out in order, so that reading a page is not
/// one heap allocation per object. Each object is still freed on its own by
/// whoever owns it. Once every object taken is gone, the next page fills the
/// same blocks again; the largest blocks (about a megabyte) then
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
  /// Memory from the arena `object` came from, or from the heap for an
  /// object made with a plain new; `object` must lie in an object made as
  /// a TArenaObject.
  static void* AllocateBeside(const void* object, std::size_t size);
  /// Frees what Allocate or AllocateOnHeap gave.
  static void Free(void* memory) noexcept;

  /// Objects taken and not yet freed.
  int64_t LiveObjects() const;
  /// Bytes of blocks held.
  std::size_t HeldBytes() const;
  /// Keeps the record alive while the arena or any object taken from it is:
  /// what the objects point at outlives the arena with them.
  void Keep(std::shared_ptr<const void> record);
  /// Lets go of every record kept; only while no object taken is left.
  void ForgetKept();

 private:
  struct TPool;
  TPool* pool_;
};

/// Frees, for a std::unique_ptr, memory an arena gave.
struct TArenaFree {
  void operator()(void* memory) const noexcept { TScoutArena::Free(memory); }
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

/// Where the arrays of owning lists come from: the heap.
struct THeapArrays {
  static void* Take(const void*, std::size_t size) { return ::operator new(size); }
  static void Give(void* memory) noexcept { ::operator delete(memory); }
};
/// The arena the list lies in, for a list inside an object a document makes
/// by the thousand (a table row), never on the stack or in a plain object.
struct TArenaArrays {
  static void* Take(const void* list, std::size_t size) { return TScoutArena::AllocateBeside(list, size); }
  static void Give(void* memory) noexcept { TScoutArena::Free(memory); }
};

/// A list that owns what it holds. Destroying it, or FreeAll, frees the
/// objects in index order. A long page holds tens of thousands of lists
/// (every table cell's sections, every row's cells), most with one entry:
/// the list takes 16 bytes and keeps a single object in place, so only a
/// list of more has an array of its own, from TArrays.
template <typename T, typename TArrays = THeapArrays>
class TFreeList {
 public:
  TFreeList() noexcept : one_() {}
  TFreeList(const TFreeList&) = delete;
  TFreeList& operator=(const TFreeList&) = delete;
  TFreeList(TFreeList&& other) noexcept : one_() { TakeFrom(other); }
  TFreeList& operator=(TFreeList&& other) noexcept {
    if (this != &other) {
      FreeAll();
      TakeFrom(other);
    }
    return *this;
  }
  // Not virtual: every section holds lists, and none is deleted through
  // this base.
  ~TFreeList() { FreeAll(); }

  /// Frees every object in index order, then empties the list.
  void FreeAll() {
    std::unique_ptr<T>* items = Items();
    for (int i = 0; i < count_; ++i) items[i].reset();
    Release();
  }
  /// Takes ownership of the object and appends it; returns it.
  T* Add(std::unique_ptr<T> item) {
    if (InPlace() && count_ == 0) {
      one_ = std::move(item);
      count_ = 1;
      return one_.get();
    }
    if (count_ == capacity_) Move(2 * count_);
    std::unique_ptr<T>* slot = new (many_ + count_) std::unique_ptr<T>(std::move(item));
    ++count_;
    return slot->get();
  }
  /// Frees the object at the index and closes the gap.
  void Delete(int index) { Extract(index).reset(); }
  /// Hands the object at the index to the caller and closes the gap.
  std::unique_ptr<T> Extract(int index) {
    std::unique_ptr<T>* items = Items();
    std::unique_ptr<T> item = std::move(items[index]);
    for (int i = index + 1; i < count_; ++i) items[i - 1] = std::move(items[i]);
    --count_;
    if (!InPlace()) many_[count_].~unique_ptr();
    return item;
  }
  int Count() const { return count_; }
  /// Gives back the room kept for objects not yet added.
  void ShrinkToFit() {
    if (count_ < capacity_) Move(count_);
  }
  /// Makes room for `capacity` objects in all.
  void Reserve(int capacity) {
    if (capacity > capacity_) Move(capacity);
  }
  T* operator[](int index) const { return Items()[index].get(); }
  const std::unique_ptr<T>* begin() const { return Items(); }
  const std::unique_ptr<T>* end() const { return Items() + count_; }

 private:
  // While capacity_ is 1 the list is in place: one_ lives (empty or holding
  // the one object). Beyond, many_ has capacity_ slots, the first count_ of
  // them live.
  union {
    std::unique_ptr<T> one_;
    std::unique_ptr<T>* many_;
  };
  int32_t count_ = 0;
  int32_t capacity_ = 1;

  bool InPlace() const { return capacity_ == 1; }
  std::unique_ptr<T>* Items() const { return InPlace() ? const_cast<std::unique_ptr<T>*>(&one_) : many_; }
  // Moves the objects to room for `capacity` of them (at least count_);
  // room for one or none is the place in the list.
  void Move(int capacity) {
    if (capacity <= 1) {
      if (InPlace()) return;
      std::unique_ptr<T>* array = many_;
      new (&one_) std::unique_ptr<T>();
      if (count_ == 1) one_ = std::move(array[0]);
      for (int i = 0; i < count_; ++i) array[i].~unique_ptr();
      TArrays::Give(array);
      capacity_ = 1;
      return;
    }
    auto* array =
        static_cast<std::unique_ptr<T>*>(TArrays::Take(this, sizeof(std::unique_ptr<T>) * std::size_t(capacity)));
    std::unique_ptr<T>* from = Items();
    for (int i = 0; i < count_; ++i) new (array + i) std::unique_ptr<T>(std::move(from[i]));
    if (InPlace()) {
      one_.~unique_ptr();
    } else {
      for (int i = 0; i < count_; ++i) from[i].~unique_ptr();
      TArrays::Give(from);
    }
    many_ = array;
    capacity_ = capacity;
  }
  // Empties a list whose objects are freed, back in place.
  void Release() {
    if (InPlace()) {
      one_.reset();
    } else {
      for (int i = 0; i < count_; ++i) many_[i].~unique_ptr();
      TArrays::Give(many_);
      new (&one_) std::unique_ptr<T>();
    }
    count_ = 0;
    capacity_ = 1;
  }
  // Takes the other's objects into this list, empty and in place.
  void TakeFrom(TFreeList& other) noexcept {
    if (other.InPlace()) {
      one_ = std::move(other.one_);
    } else {
      one_.~unique_ptr();
      many_ = other.many_;
      new (&other.one_) std::unique_ptr<T>();
    }
    count_ = other.count_;
    capacity_ = other.capacity_;
    other.count_ = 0;
    other.capacity_ = 1;
  }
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
