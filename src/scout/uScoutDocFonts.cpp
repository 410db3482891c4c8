/*
 * Fonts, font runs and images as a document's text sections hold them, from reading a section to
 * measuring, painting and hit testing it. A run points at a font record shared through its
 * document and numbers its link in the records kept with that font, so both must change together
 * when a run moves to another document. Run lists pack a lone plain run into one word, grow in
 * heap blocks while being filled and settle into an exact arena block afterwards. An image is
 * built from tag attributes, then measured, then drawn; drawing stores the position that point
 * lookups later compare against.
 */
#include "scout/uScoutDocFonts.h"

#include "scout/uScoutModel.h"

#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace tabrix::scout {

// A scale of 12 is the default size itself: with a default of 10, a scale of 18 gives 10 * 18 / 12
// = 15.
void TMyFont::SetScaledSize(const TSectionList& document, int32_t scale) {
  Scale = scale;
  Size = MulDiv(document.DefFontSize, scale, 12);
}

void TMyFont::ApplyDocumentFont(const TSectionList& document, TColor color) {
  Name = UsePreFont ? document.DefPreFontName : document.DefFontName;
  Size = MulDiv(document.DefFontSize, Scale, 12);
  // System colours have the top bit set and so are negative; they pass through unchanged, and only
  // plain colours get the palette mark.
  Color = color < 0 ? color : (color | kPaletteRelative);
}

// ---------------------------------------------------------------------------

size_t qHash(const TMyFont& font, size_t seed) noexcept {
  // Covers the base font and both added fields, the same parts operator== compares, so equal fonts
  // hash alike as the font index requires.
  return qHashMulti(seed, static_cast<const TFontSpec&>(font), font.Scale, font.UsePreFont);
}

// A long page holds hundreds of thousands of runs.
static_assert(sizeof(TFontObj) <= 16);

TFontObj::TFontObj(TSectionList& document, const TMyFont& font, int32_t pos) : face_(document.Face(font)), Pos(pos) {}

// Link numbers mean something only within one document's records, so the link is looked up in the
// source and numbered again here; its number is never copied.
TFontObj::TFontObj(TSectionList& document, const TFontObj& source)
    : face_(document.Face(source.Font())), Pos(source.Pos), Script(source.Script) {
  if (source.link_) link_ = document.LinkNumber(source.Link());
}

const TUrlTarget& TFontObj::Link() const {
  static const TUrlTarget kNoLink;
  // Numbers start at 1, so link 1 is Links[0], and 0 yields a shared empty link whose URL is
  // empty.
  return link_ ? face_->Records->Links[link_ - 1] : kNoLink;
}

void TFontObj::SetLink(const TUrlTarget& link) { link_ = face_->Document->LinkNumber(link); }

void TFontObj::SetFont(const TMyFont& font) {
  const TRunFace* face = face_->Document->Face(font);
  // Without a link, or with both fonts in the same records, the stored number stays valid and only
  // the font pointer has to change.
  if (link_ != 0 && face->Records != face_->Records) {
    // The document was emptied since the run was made: its link is
    // numbered afresh in the records the new font is kept in.
    const TUrlTarget link = Link();
    // The link has to be copied before this assignment, because Link() finds its text through the
    // records of the current font.
    face_ = face;
    link_ = face_->Document->LinkNumber(link);
    return;
  }
  face_ = face;
}

void TFontObj::RefreshFont(const TSectionList& document) {
  // Works on a copy, because Font() refers to a record that other runs may share; SetFont then
  // finds or makes the record for the changed font.
  TMyFont font = Font();
  font.ApplyDocumentFont(document, Link().URL.isEmpty() ? document.DefFontColor : document.DefHotSpotColor);
  SetFont(font);
}

// The list moves runs with realloc and memcpy and frees blocks without running destructors, which
// is valid only for trivial types.
static_assert(std::is_trivially_copyable_v<TFontObj> && std::is_trivially_destructible_v<TFontObj>,
              "runs are moved as bytes");
static_assert(alignof(TRunFace) >= 8, "a run in place keeps its script in the font record's low bits");
// Runs start directly behind the block header in arena memory, so their alignment must not exceed
// what the arena provides.
static_assert(alignof(TFontObj) <= TScoutArena::kAlignment && sizeof(TFontObj) % alignof(TFontObj) == 0);

TFontList::~TFontList() { FreeBlock(Block()); }

void TFontList::FreeBlock(TRunBlock* block) noexcept {
  if (!block) return;
  // A capacity of 0 marks an arena block, which must go back to the arena's own Free; other blocks
  // came from malloc or realloc.
  if (block->Capacity == 0) TScoutArena::Free(block);
  else std::free(block);
}

// Handles three starting points: a heap block is resized, an arena block is copied and released,
// and an in-place run is unpacked into a new block. The word is replaced only at the end, so a
// failed allocation throws with the list still intact.
void TFontList::Reserve(int capacity) {
  TRunBlock* block = Block();
  const int count = Count();
  const std::size_t bytes = sizeof(TRunBlock) + sizeof(TFontObj) * std::size_t(capacity);
  TRunBlock* moved = nullptr;
  if (block && block->Capacity > 0) {
    moved = static_cast<TRunBlock*>(std::realloc(block, bytes));
    if (!moved) throw std::bad_alloc();
  } else {
    moved = static_cast<TRunBlock*>(std::malloc(bytes));
    if (!moved) throw std::bad_alloc();
    moved->Count = count;
    if (block) {
      std::memcpy(static_cast<void*>(RunsOf(moved)), RunsOf(block), sizeof(TFontObj) * std::size_t(count));
      TScoutArena::Free(block);
    } else if (count == 1) {
      // Has to be read while the word still holds the packed run; the word becomes the block's
      // address below.
      const TFontObj run = InPlaceRun();
      std::memcpy(static_cast<void*>(RunsOf(moved)), &run, sizeof run);
    }
  }
  moved->Capacity = capacity;
  // The set lowest bit tells a block address from a packed run, whose bit 0 is clear.
  word_ = reinterpret_cast<std::uintptr_t>(moved) | 1;
}

void TFontList::Add(const TFontObj& run) {
  const int count = Count();
  const TRunBlock* block = Block();
  // A block reserved ahead (an empty one) is filled, not dropped for the word.
  if (count == 0 && !block && FitsInPlace(run)) {
    word_ = InPlaceWord(run);
    return;
  }
  // An arena block has no spare room, so it counts as full. Capacity doubles from a minimum of 2:
  // a packed run followed by three more goes to room for 2, then 4.
  if (!block || block->Capacity == 0 || block->Count == block->Capacity) Reserve(qMax(2, 2 * count));
  TRunBlock* grown = Block();
  std::memcpy(static_cast<void*>(RunsOf(grown) + count), &run, sizeof run);
  ++grown->Count;
}

// The index must be below Count(). A run in a block stays in the block even if it would now fit in
// the word; only ShrinkToFit packs it again.
void TFontList::Set(int index, const TFontObj& run) {
  if (!Block()) {
    if (FitsInPlace(run)) {
      word_ = InPlaceWord(run);
      return;
    }
    // The changed run gained a link or a position, so the packed one moves to a block of one,
    // which gives the assignment below a slot to overwrite.
    Reserve(1);
  }
  RunsOf(Block())[index] = run;
}

void TFontList::ShrinkToFit(TSectionList& document) {
  TRunBlock* block = Block();
  // Packed runs and arena blocks already take their least room, so calling this twice is harmless.
  if (!block || block->Capacity == 0) return;
  const int count = block->Count;
  if (count == 0 || (count == 1 && FitsInPlace(RunsOf(block)[0]))) {
    // The run is packed into the word before its block is freed.
    word_ = count == 0 ? 0 : InPlaceWord(RunsOf(block)[0]);
    std::free(block);
    return;
  }
  auto* exact = static_cast<TRunBlock*>(
      document.Arena().Allocate(sizeof(TRunBlock) + sizeof(TFontObj) * std::size_t(count)));
  exact->Count = count;
  // Zero records that the block belongs to the arena, which decides both how it is freed and that
  // the next Add must move it.
  exact->Capacity = 0;
  std::memcpy(static_cast<void*>(RunsOf(exact)), RunsOf(block), sizeof(TFontObj) * std::size_t(count));
  std::free(block);
  word_ = reinterpret_cast<std::uintptr_t>(exact) | 1;
}

// Expects an empty list, since room is reserved for the source's count alone. A single run skips
// the reservation so that Add can pack it into the word.
void TFontList::CreateFrom(TSectionList& document, const TFontList& source) {
  const int count = source.Count();
  if (count > 1) Reserve(count);
  for (int i = 0; i < count; ++i) Add(TFontObj(document, source[i]));
  ShrinkToFit(document);
}

void TFontList::MoveTo(TSectionList& document) {
  const int count = Count();
  // The copy keeps position and script but takes its font and link from the new document. A packed
  // run has no link and starts at 0, so it stays packed.
  for (int i = 0; i < count; ++i) Set(i, TFontObj(document, (*this)[i]));
}

void TFontList::RefreshFonts(const TSectionList& document) {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    TFontObj run = (*this)[i];
    run.RefreshFont(document);
    Set(i, run);
  }
}

int TFontList::IndexAt(int32_t offset) const {
  const TRunBlock* block = Block();
  // A packed run always starts at 0, so it covers every offset from 0 on.
  if (!block) return word_ != 0 && offset >= 0 ? 0 : -1;
  const TFontObj* runs = RunsOf(block);
  int lo = 0;
  int hi = block->Count;
  // Finds the first run starting after the offset and returns the one before it. With runs at 0,
  // 10 and 25, offset 12 ends with lo = 2 and gives index 1; an offset before the first run gives
  // -1.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (runs[mid].Pos <= offset) lo = mid + 1;
    else hi = mid;
  }
  return lo - 1;
}

const TMyFont* TFontList::FontAt(int32_t offset, int32_t& overhang) const {
  const int index = IndexAt(offset);
  if (index < 0) {
    overhang = 0;
    return nullptr;
  }
  const TFontObj run = (*this)[index];
  overhang = run.Overhang();
  // The run is a local copy, but its font lives in the shared record, so the pointer stays valid
  // after the return.
  return &run.Font();
}

int32_t TFontList::CharsToNextRun(int32_t offset, int32_t textLength) const {
  // With runs at 0, 10 and 25, offset 12 gives 25 - 12 = 13. Before the first run the index is -1,
  // so the distance to run 0 results.
  const int next = IndexAt(offset) + 1;
  return next < Count() ? (*this)[next].Pos - offset : textLength - offset;
}

// ---------------------------------------------------------------------------

namespace {

// Both placeholders are drawn once: a framed picture of a small landscape for
// "images off", and a frame with a broken corner for "not found".
QImage DrawPlaceholder(int width, int height, bool broken) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  QPainter painter(&image);
  painter.setPen(QColor(255, 255, 255));
  painter.drawLine(0, 0, width - 1, 0);
  painter.drawLine(0, 0, 0, height - 1);
  // Drawn after the light edges, so the dark lines own the two corners where they meet.
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(width - 1, 0, width - 1, height - 1);
  painter.drawLine(0, height - 1, width - 1, height - 1);
  if (broken) {
    painter.setPen(QPen(QColor(192, 0, 0), 2));
    painter.drawLine(7, 8, width - 8, height - 9);
    painter.drawLine(width - 8, 8, 7, height - 9);
  } else {
    painter.fillRect(QRect(5, 5, width - 10, height - 10), QColor(0, 128, 192));
    painter.setBrush(QColor(0, 128, 0));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({QPoint(5, height - 5), QPoint(width / 2, height / 2), QPoint(width - 5, height - 5)}));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawEllipse(QPoint(width - 10, 10), 3, 3);
  }
  return image;
}

}  // namespace

const QImage& ImagesOffPlaceholder() {
  // Drawn on the first call and kept for the program's life, so callers may hold the reference.
  static const QImage image = DrawPlaceholder(32, 32, false);
  return image;
}

const QImage& NotFoundPlaceholder() {
  static const QImage image = DrawPlaceholder(27, 30, true);
  return image;
}

// Later attributes override earlier ones of the same kind, and an unknown ALIGN value leaves the
// alignment as it was.
TImageObj::TImageObj(TSectionList& document, int32_t pos, const TAttributeList& attributes) : Pos(pos) {
  QString source;
  QString altText;
  QString mapName;
  for (const auto& attribute : attributes) {
    switch (attribute->Symbol) {
      case AttSrc: source = attribute->Text; break;
      case AttAlt: altText = attribute->Text; break;
      case AttAlign: {
        const QString align = attribute->Text.toUpper();
        if (align == QLatin1String("TOP")) Align = kAlignTop;
        else if (align == QLatin1String("MIDDLE")) Align = kAlignMiddle;
        else if (align == QLatin1String("LEFT")) Align = kAlignLeft;
        else if (align == QLatin1String("RIGHT")) Align = kAlignRight;
        break;
      }
      case AttBorder: NoBorder = attribute->Number == 0; break;
      case AttWidth: SpecWidth = attribute->Number; break;
      case AttHeight: SpecHeight = attribute->Number; break;
      case AttTransp: Transparent = kTransparencyCorner; break;
      case AttIsMap: IsMap = true; break;
      case AttUseMap: {
        UseMap = true;
        mapName = HtmlTrim(attribute->Text.toUpper());
        // "#nav" has become "#NAV" and is kept as "NAV"; a lone "#" is left as it is.
        if (mapName.size() > 1 && mapName.startsWith(QLatin1Char('#'))) mapName.remove(0, 1);
        break;
      }
      case AttHSpace: {
        // Widened before negating, because the negative of the smallest 32-bit number does not fit
        // in 32 bits. A value of -7 gives 7, and 50 is cut to 20.
        const int64_t magnitude = attribute->Number < 0 ? -int64_t(attribute->Number) : attribute->Number;
        HSpace = static_cast<uint8_t>(qMin<int64_t>(20, magnitude));
        break;
      }
      default: break;
    }
  }
  // A given size counts only when both sides are positive; WIDTH=100 alone clears both, and
  // Measure then uses the bitmap's own size.
  if (SpecHeight <= 0 || SpecWidth <= 0) SpecHeight = SpecWidth = 0;
  SetTexts(document, source, altText, mapName);
}

// The fetch state travels with the bitmap, so a copy is not fetched again. Document stays null,
// which makes Draw do nothing until the copy has been measured.
TImageObj::TImageObj(TSectionList& document, const TImageObj& source)
    : Pos(source.Pos),
      Height(source.Height),
      Width(source.Width),
      SpecHeight(source.SpecHeight),
      SpecWidth(source.SpecWidth),
      Bitmap(source.Bitmap),
      Align(source.Align),
      NoBorder(source.NoBorder),
      Transparent(source.Transparent),
      IsMap(source.IsMap),
      HSpace(source.HSpace),
      tried_(source.tried_),
      notFound_(source.notFound_),
      mask_(source.mask_ ? std::make_unique<QImage>(*source.mask_) : nullptr) {
  // The copy leaves the map out, as it leaves out the rest of the layout.
  SetTexts(document, source.Text(0), source.Text(1), QStringView());
}

namespace {
// Three 4-byte lengths take the room of six 2-byte characters.
constexpr int kImageTextHeader = 3 * sizeof(int32_t) / sizeof(char16_t);
}  // namespace

// The views must not point into this image's own text block, which is released first. For texts of
// 5, 2 and 0 characters the block holds 6 + 7 = 13 units, without terminators.
void TImageObj::SetTexts(TSectionList& document, QStringView source, QStringView altText, QStringView mapName) {
  texts_.reset();
  if (source.isEmpty() && altText.isEmpty() && mapName.isEmpty()) return;
  const QStringView texts[3] = {source, altText, mapName};
  const int32_t lengths[3] = {static_cast<int32_t>(source.size()), static_cast<int32_t>(altText.size()),
                              static_cast<int32_t>(mapName.size())};
  const std::size_t count = static_cast<std::size_t>(kImageTextHeader) + static_cast<std::size_t>(lengths[0]) +
                            static_cast<std::size_t>(lengths[1]) + static_cast<std::size_t>(lengths[2]);
  texts_.reset(static_cast<char16_t*>(document.Arena().Allocate(count * sizeof(char16_t))));
  std::memcpy(texts_.get(), lengths, sizeof lengths);
  char16_t* at = texts_.get() + kImageTextHeader;
  for (const QStringView text : texts) at = std::copy(text.utf16(), text.utf16() + text.size(), at);
}

// Skips the lengths and the texts before the wanted one: with lengths 5, 2 and 0, text 1 starts at
// unit 6 + 5 = 11. The view is valid only as long as the block is.
QStringView TImageObj::Text(int which) const {
  if (!texts_) return {};
  int32_t lengths[3];
  std::memcpy(lengths, texts_.get(), sizeof lengths);
  const char16_t* at = texts_.get() + kImageTextHeader;
  for (int i = 0; i < which; ++i) at += lengths[i];
  return QStringView(at, lengths[which]);
}

// Also true before the first measurement, while Document is still null.
bool TImageObj::PlaceholderShown() const { return !Document || !Document->ViewImages || notFound_; }

void TImageObj::Measure(TSectionList& document, const TFontObj* run) {
  Document = &document;
  if (document.ViewImages && !tried_) {
    // Set before the outcome is known, so a failed image is not requested at every layout. While
    // images are off it stays false, and the first measurement with them on fetches the bitmap.
    tried_ = true;
    QImage mask;
    Bitmap = document.ObtainBitmap(Source(), Transparent, mask);
    if (Bitmap.isNull()) {
      Bitmap = NotFoundPlaceholder();
      mask = QImage();
      notFound_ = true;
    }
    mask_ = mask.isNull() ? nullptr : std::make_unique<QImage>(std::move(mask));
  }
  const QImage& shown = document.ViewImages ? Bitmap : ImagesOffPlaceholder();
  // Placeholders ignore the size given in the tag and keep their own.
  if (!document.ViewImages || notFound_ || SpecWidth == 0) {
    ShownHeight = shown.height();
    ShownWidth = shown.width();
  } else {
    ShownHeight = SpecHeight;
    ShownWidth = SpecWidth;
  }
  Height = ShownHeight;
  Width = ShownWidth;
  const bool isLink = run && !run->Link().URL.isEmpty();
  const bool placeholder = PlaceholderShown();
  const QStringView altText = Text(1);
  // A real picture is framed only as a link whose border was not switched off; a placeholder is
  // framed when it has alternative text or is a link, whatever BORDER says.
  Framed = (document.ViewImages && isLink && !NoBorder) || (placeholder && (!altText.isEmpty() || isLink));
  if (Framed) {
    Height += 2;
    Width += 2;
  }
  if (!altText.isEmpty() && placeholder && run) {
    // Makes room for the text to the right of the picture. With images off and a text 40 wide, the
    // width is 32 + 2 for the frame + 40 + 4 = 78.
    Width += document.Measurer().TextWidth(run->Font(), altText.toString()) + 4;
    Height = qMax(Height, run->TextHeight());
  }
  if (document.View) document.View->RepaintPanel();
}

void TImageObj::Draw(TScoutCanvas& canvas, int x, int lineTopY, int baselineY, const TFontObj* run) {
  if (!Document) return;
  const int scrollTop = Document->ScrollTop;
  const int top = lineTopY - scrollTop;
  const int baseline = baselineY - scrollTop;
  const bool useBitmap = Document->ViewImages && !Bitmap.isNull();
  const QImage& bitmap = useBitmap ? Bitmap : ImagesOffPlaceholder();
  const QImage mask = useBitmap && mask_ ? *mask_ : QImage();
  const int descent = run ? run->Descent() : 0;
  const int textHeight = run ? run->TextHeight() : 0;
  // Keeps the rectangles below to outlines; a filling brush would paint over the picture and its
  // text.
  canvas.SetBrush(clNone);
  // Centres the box on the text line. With baseline 100, descent 4, text height 16 and box height
  // 30, the top is 100 + 4 - 8 - 15 = 81, so box and text share the centre 96.
  const int middle = baseline + descent - textHeight / 2 - Height / 2;
  int px = x;
  int py = 0;
  switch (Align) {
    case kAlignTop:
    case kAlignLeft:
    case kAlignRight: py = top; break;
    case kAlignMiddle: py = middle; break;
    case kAlignBottom: py = baseline - Height; break;
    default: return;
  }
  const int boxTop = py;
  if (Framed) {
    px += 1;
    py += 1;
  }
  PaintX = px;
  // Stored in document coordinates, unlike PaintX, so that ImageAtPoint still matches after
  // scrolling without a repaint.
  PaintY = py + scrollTop;
  if (Transparent != 0 && !mask.isNull()) {
    // This helper takes width before height, while DrawDIB below takes height first.
    DrawTransparentImage(canvas, bitmap, mask, px, py, ShownWidth, ShownHeight);
  } else {
    DrawDIB(canvas, px, py, bitmap, ShownHeight, ShownWidth);
  }
  if (Document->View) Document->View->RepaintPanel();
  const bool isLink = run && !run->Link().URL.isEmpty();
  const TColor fontColor = run ? run->Font().Color : clBlack;
  const QStringView altText = Text(1);
  if (!altText.isEmpty() && PlaceholderShown() && run) {
    canvas.SetPen(fontColor);
    TFontSpec font = run->Font();
    canvas.SetFont(font);
    canvas.SetTextBackground(clNone);
    // The distance from the box's bottom up to the text's baseline. For height 34, text height 16
    // and descent 4 it is 17 - 8 + 4 = 13, leaving 9 above and below the text.
    const int d = Height / 2 - textHeight / 2 + descent;
    const int altBaseline = Align == kAlignBottom ? baseline - d : boxTop + Height - d;
    canvas.TextOut(x + bitmap.width() + 2, altBaseline, altText.toString());
    if (Align == kAlignBottom) {
      canvas.Rectangle(x, baseline - Height + 1, x + Width, baseline + 1);
    } else {
      canvas.Rectangle(x, boxTop, x + Width, boxTop + Height);
    }
  } else if (isLink && Framed) {
    canvas.SetPen(fontColor);
    if (Align == kAlignBottom) {
      canvas.Rectangle(x, baseline - Height, x + Width, baseline);
    } else {
      canvas.Rectangle(x, boxTop, x + Width, boxTop + Height);
    }
  }
}

void TImageList::CreateFrom(TSectionList& document, const TImageList& source) {
  for (const auto& image : source) Add(MakeInDocument<TImageObj>(document, document, *image));
}

TImageObj* TImageList::ImageAt(int32_t offset) const {
  for (const auto& image : *this) {
    if (image->Pos == offset) return image.get();
  }
  return nullptr;
}

int32_t TImageList::ImageHeightAt(int32_t offset, uint8_t& align) const {
  const TImageObj* image = ImageAt(offset);
  // When no image stands at the offset, align is left untouched, so callers must test for -1
  // before using it.
  if (!image) return -1;
  align = image->Align;
  return image->Height;
}

int32_t TImageList::ImageWidthAt(int32_t offset, uint8_t& align) const {
  const TImageObj* image = ImageAt(offset);
  if (!image) return -1;
  align = image->Align;
  return image->Width;
}

// Relies on the images being in text order. With images at 5 and 20, offset 5 gives 0, offset 6
// gives 14 and offset 21 gives 9999.
int32_t TImageList::CharsToNextImage(int32_t offset) const {
  for (const auto& image : *this) {
    if (image->Pos >= offset) return image->Pos - offset;
  }
  return 9999;
}

bool TImageList::ImageAtPoint(int32_t x, int32_t y, TImageHit& hit) const {
  for (const auto& image : *this) {
    // The paint position lies inside the frame while Width and Height include it, so 2 comes off
    // each: a framed width of 34 accepts dx from 0 to 31.
    const int shrink = image->Framed ? 2 : 0;
    const int dx = x - image->PaintX;
    const int dy = y - image->PaintY;
    if (dx < 0 || dx >= image->Width - shrink || dy < 0 || dy >= image->Height - shrink) continue;
    // The result is written only on a match; after a miss it still holds what the caller passed
    // in.
    hit = TImageHit();
    hit.Pos = image->Pos;
    hit.IsMap = image->IsMap;
    hit.X = dx;
    hit.Y = dy;
    if (image->UseMap && image->Document) {
      for (const auto& map : image->Document->MapList) {
        // Names must match exactly, and the image's name was put in capitals when its tag was
        // read. Without a match the hit still counts, with Map left null.
        if (map->Name == image->MapName()) {
          hit.Map = map.get();
          break;
        }
      }
    }
    return true;
  }
  return false;
}

}  // namespace tabrix::scout
