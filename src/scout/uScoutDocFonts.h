#pragma once
// Fonts and images inside a document: the font of a run with its size in
// twelfths of the document's default size, the runs of a text section, the
// inline and floating images with their sizes, frames and drawing, and the
// two placeholder pictures.

#include "scout/uImageMap.h"
#include "scout/uScoutCanvas.h"
#include "scout/uScoutFonts.h"
#include "scout/uScoutTypes.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <utility>
#include <vector>

namespace tabrix::scout {

class TSectionList;

/// The font of a run: a `TFontSpec` with its size kept in twelfths of the
/// document's default size, so that a new default size rescales every run.
struct TMyFont : TFontSpec {
  /// The size in twelfths of the document's default size.
  int32_t Scale = 12;
  /// Takes the document's preformatted font name instead of the normal one.
  bool UsePreFont = false;

  bool operator==(const TMyFont&) const = default;

  /// Scale := scale; the point size follows from the document's default size.
  void SetScaledSize(const TSectionList& document, int32_t scale);
  /// The document's name for the font's kind, the size from Scale and the
  /// colour given (palette-relative); style and Scale are kept.
  void ApplyDocumentFont(const TSectionList& document, TColor color);
};

struct TRunRecords;

/// A font the runs of a document use, with its measures: kept once per
/// document and font, however many runs are set in it.
struct TRunFace {
  TSectionList* Document = nullptr;
  /// Where the face is kept with the document's links; it outlives the
  /// document while sections taken out of it do.
  const TRunRecords* Records = nullptr;
  TMyFont Font;
  int32_t LineHeight = 0;
  int32_t TextHeight = 0;
  int32_t Overhang = 0;
  int32_t Descent = 0;
};

size_t qHash(const TMyFont& font, size_t seed = 0) noexcept;

/// The fonts and links the runs of a document share.
struct TRunRecords {
  std::deque<TRunFace> Faces;
  QHash<TMyFont, const TRunFace*> FaceIndex;
  std::deque<TUrlTarget> Links;
  /// The numbers of the links (from 1) placed by the hash of URL and
  /// target, 0 in a free slot: a page holds thousands of links, and a key
  /// of their own would copy each one's texts again. A power of two long,
  /// at most half full.
  std::vector<uint32_t> LinkSlots;
};

/// One font run: where it starts in the section's text, its font, the
/// font's measures, its script position and its link. A document reads a
/// long page into hundreds of thousands of runs: the font and the link are
/// the document's shared records, so a run holds little more than its
/// position. Runs are values: a section's list hands out copies and takes
/// changed runs back.
class TFontObj {
 public:
  /// The run in the font, measured by the document's measurer.
  TFontObj(TSectionList& document, const TMyFont& font, int32_t pos);
  /// A copy for another document, measured there.
  TFontObj(TSectionList& document, const TFontObj& source);

 private:
  friend class TFontList;
  TFontObj(const TRunFace* face, uint32_t script) : face_(face), Script(script) {}
  const TRunFace* face_;

 public:
  int32_t Pos = 0;
  /// 0 normal, 1 subscript, 2 superscript.
  uint32_t Script : 2 = 0;

  const TMyFont& Font() const { return face_->Font; }
  int32_t LineHeight() const { return face_->LineHeight; }
  int32_t TextHeight() const { return face_->TextHeight; }
  int32_t Overhang() const { return face_->Overhang; }
  int32_t Descent() const { return face_->Descent; }
  /// The document's record of the run's font.
  const TRunFace* SharedFace() const { return face_; }
  /// The link; an empty URL means the run is not a link. The record is the
  /// document's and outlives the run.
  const TUrlTarget& Link() const;
  /// Replaces the link; an empty one leaves the run without.
  void SetLink(const TUrlTarget& link);

  /// Changes the font (measured in the document).
  void SetFont(const TMyFont& font);
  /// The document's default font and the colour of links or of text.
  void RefreshFont(const TSectionList& document);

 private:
  // The document's number for the link, 0 for none: fewer links than
  // characters fit in a document, far below this field's limit.
  uint32_t link_ : 30 = 0;
};

/// The runs of a section in text order, in one word: a single run at the
/// section's start without a link (as most sections have) is the word
/// itself, more lie in a block of their own. While the section is read the
/// block grows on the heap; once it is read whole the runs move to a block
/// of their exact number from the document's arena.
class TFontList {
 public:
  TFontList() noexcept = default;
  TFontList(const TFontList&) = delete;
  TFontList& operator=(const TFontList&) = delete;
  ~TFontList();

  /// Appends the run, which starts after the last one.
  void Add(const TFontObj& run);
  /// Appends a run in the font at the position.
  void Add(TSectionList& document, const TMyFont& font, int32_t pos) { Add(TFontObj(document, font, pos)); }
  /// Replaces the run at the index with a changed copy of it.
  void Set(int index, const TFontObj& run);
  int Count() const {
    const TRunBlock* block = Block();
    return block ? block->Count : (word_ != 0 ? 1 : 0);
  }
  /// A copy of the run at the index.
  TFontObj operator[](int index) const {
    const TRunBlock* block = Block();
    return block ? RunsOf(block)[index] : InPlaceRun();
  }
  /// Walks copies of the runs.
  class TIterator {
   public:
    TIterator(const TFontList& list, int index) : list_(&list), index_(index) {}
    TFontObj operator*() const { return (*list_)[index_]; }
    TIterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const TIterator& other) const { return index_ != other.index_; }

   private:
    const TFontList* list_;
    int index_;
  };
  TIterator begin() const { return TIterator(*this, 0); }
  TIterator end() const { return TIterator(*this, Count()); }
  /// Moves the runs of a section read whole to the room they need: in place,
  /// or a block of their exact number from the document's arena.
  void ShrinkToFit(TSectionList& document);

  /// The runs of the source, measured and linked in the document.
  void CreateFrom(TSectionList& document, const TFontList& source);
  /// Sets the runs in the document's own records, for a section moved there.
  void MoveTo(TSectionList& document);
  void RefreshFonts(const TSectionList& document);
  /// The font of the last run starting at or before the offset, with its
  /// overhang; nullptr for an empty list.
  const TMyFont* FontAt(int32_t offset, int32_t& overhang) const;
  /// Characters from the offset to the next run start, or to the text's end.
  int32_t CharsToNextRun(int32_t offset, int32_t textLength) const;
  /// The index of the last run starting at or before the offset; -1 when
  /// there is none.
  int IndexAt(int32_t offset) const;

 private:
  struct TRunBlock {
    int32_t Count;
    // 0 for a block of the exact count from an arena; otherwise the room
    // of a heap block.
    int32_t Capacity;
  };
  // 0 for no run; the address of a TRunBlock with its lowest bit set; or the
  // one run's font record with its script in bits 1 and 2 (a record is
  // aligned to eight, so those bits are free).
  std::uintptr_t word_ = 0;

  TRunBlock* Block() const { return (word_ & 1) ? reinterpret_cast<TRunBlock*>(word_ & ~std::uintptr_t(1)) : nullptr; }
  static TFontObj* RunsOf(const TRunBlock* block) {
    return reinterpret_cast<TFontObj*>(const_cast<TRunBlock*>(block) + 1);
  }
  TFontObj InPlaceRun() const {
    return TFontObj(reinterpret_cast<const TRunFace*>(word_ & ~std::uintptr_t(7)), uint32_t(word_ >> 1) & 3);
  }
  static bool FitsInPlace(const TFontObj& run) { return run.Pos == 0 && run.link_ == 0; }
  static std::uintptr_t InPlaceWord(const TFontObj& run) {
    return reinterpret_cast<std::uintptr_t>(run.face_) | (std::uintptr_t(run.Script) << 1);
  }
  // Moves the runs to a heap block with room for `capacity` (at least the
  // count, and more than 0).
  void Reserve(int capacity);
  static void FreeBlock(TRunBlock* block) noexcept;
};

/// Image alignments.
enum : uint8_t { kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2, kAlignLeft = 3, kAlignRight = 4 };

/// The picture every image shows while images are switched off (32 × 32).
const QImage& ImagesOffPlaceholder();
/// The picture an image shows when it could not be obtained (27 × 30).
const QImage& NotFoundPlaceholder();

/// One inline or floating image. A page holds thousands: the image and what
/// its tag gave as text (in one block) come from the document's arena, and
/// the mask is kept only by the images that have one.
class TImageObj : public TArenaObject {
 public:
  /// From the IMG tag's attributes, standing at the offset, in the document.
  TImageObj(TSectionList& document, int32_t pos, const TAttributeList& attributes);
  /// A copy for a section of the document.
  TImageObj(TSectionList& document, const TImageObj& source);
  TImageObj(const TImageObj&) = delete;
  TImageObj& operator=(const TImageObj&) = delete;

  int32_t Pos = 0;
  int32_t Height = 0, Width = 0;
  int32_t SpecHeight = 0, SpecWidth = 0;
  int32_t ShownHeight = 0, ShownWidth = 0;
  int32_t PaintX = 0;
  int32_t FloatX = 0;
  int32_t PaintY = 0;
  /// The bitmap obtained, or the not-found placeholder; null until the
  /// first measurement with images shown.
  QImage Bitmap;
  TSectionList* Document = nullptr;
  uint8_t Align = kAlignBottom;
  bool NoBorder = false;
  uint8_t Transparent = 0;
  bool IsMap = false;
  bool UseMap = false;
  bool Framed = false;
  uint8_t HSpace = 5;

  /// SRC as written.
  QString Source() const { return Text(0).toString(); }
  /// ALT as written.
  QString AltText() const { return Text(1).toString(); }
  /// The map USEMAP names, in capitals and without its "#".
  QString MapName() const { return Text(2).toString(); }
  /// The mask of a transparent bitmap; null for the others.
  QImage Mask() const { return mask_ ? *mask_ : QImage(); }

  /// Obtains the bitmap once, then decides the box and the frame. `run` is
  /// the font run at the image (nullptr counts as no link).
  void Measure(TSectionList& document, const TFontObj* run);
  /// Paints the image with its box's left at x; the y values are document y.
  void Draw(TScoutCanvas& canvas, int x, int lineTopY, int baselineY, const TFontObj* run);
  /// True when the held bitmap is the not-found placeholder.
  bool ShowsNotFound() const { return notFound_; }
  bool Floats() const { return Align == kAlignLeft || Align == kAlignRight; }

 private:
  bool PlaceholderShown() const;
  /// Keeps the source, the alternative text and the map name.
  void SetTexts(TSectionList& document, QStringView source, QStringView altText, QStringView mapName);
  /// The source (0), the alternative text (1) or the map name (2).
  QStringView Text(int which) const;
  bool tried_ : 1 = false;
  bool notFound_ : 1 = false;
  // The three lengths, then the characters of the three texts, taken from
  // an arena; nullptr when all are empty.
  std::unique_ptr<char16_t[], TArenaFree> texts_;
  std::unique_ptr<QImage> mask_;
};

/// What an image answers at a point.
struct TImageHit {
  int32_t Pos = 0;
  bool IsMap = false;
  int32_t X = 0, Y = 0;
  /// The map of a USEMAP image, when the document has one of that name.
  TMapItem* Map = nullptr;
};

class TImageList : public TFreeList<TImageObj> {
 public:
  /// Appends copies of the source's images, made in the document.
  void CreateFrom(TSectionList& document, const TImageList& source);
  TImageObj* ImageAt(int32_t offset) const;
  /// The image's Height and alignment; -1 when none stands there.
  int32_t ImageHeightAt(int32_t offset, uint8_t& align) const;
  int32_t ImageWidthAt(int32_t offset, uint8_t& align) const;
  /// Characters from the offset to the next image; 9999 when there is none.
  int32_t CharsToNextImage(int32_t offset) const;
  /// The first image whose painted box holds the point (x in view, y in
  /// document coordinates).
  bool ImageAtPoint(int32_t x, int32_t y, TImageHit& hit) const;
};

}  // namespace tabrix::scout
