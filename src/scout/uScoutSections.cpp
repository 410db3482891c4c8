/*
 * Builds, copies and moves the sections of the text flow and keeps them small. Text arrives in
 * pieces through AddText or Append and ends in AppendChars, which grows the characters in place or
 * has MoveText find them new memory. Font runs, images and controls refer to the text by offset,
 * so each is recorded at the current length before its marker or the following text is added.
 * Settings travel in the line list's owner word, which therefore has to survive every change of
 * the lines. The spaces and the rule hold no text, only a height scaled from the document's
 * default font size.
 */
#include "scout/uScoutSections.h"

#include "scout/uScoutForms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace tabrix::scout {

TFormControlObj* TFormControlList::ControlAt(int32_t offset) const {
  for (TFormControlObj* control : *this) {
    if (control->Pos == offset) return control;
  }
  return nullptr;
}

// Relies on the list being in text order, so the first control at or after the offset is the
// nearest. With controls at 3 and 10, offset 4 gives 6 and offset 10 gives 0. The result is 9999
// when none follows.
int32_t TFormControlList::CharsToNextControl(int32_t offset) const {
  for (TFormControlObj* control : *this) {
    if (control->Pos >= offset) return control->Pos - offset;
  }
  return 9999;
}

// A long page holds hundreds of thousands of text sections.
static_assert(sizeof(TSection) <= 56);
static_assert(sizeof(TUListItem) <= 64 && sizeof(TOListItem) <= 72);

const LineRec& TLineList::at(std::size_t index) const {
  if (index >= size()) throw std::out_of_range("TLineList::at");
  return Lines()[index];
}

void TLineList::FreeLines() noexcept {
  if (HasLines()) ::operator delete(Header());
}

// The owner's word is read before the block goes, because it lies in the block's header while
// there are lines. Afterwards it sits above the tag bit: an owner word of 5 is stored as 11.
void TLineList::clear() {
  const uint32_t owner = OwnerWord();
  FreeLines();
  word_ = (std::uintptr_t(owner) << 1) | 1;
}

void TLineList::SetOwnerWord(uint32_t word) {
  if (HasLines()) Header()->Owner = word;
  else word_ = (std::uintptr_t(word) << 1) | 1;
}

// Clearing first leaves an empty list with the owner's word intact, which is also the state that
// remains if the allocation throws. One block holds the header and the lines: ten lines take 12 +
// 320 bytes. The stored address is that of the first line, and its clear lowest bit is what
// HasLines tests.
void TLineList::Assign(const std::vector<LineRec>& lines, int32_t lineLeft) {
  clear();
  if (lines.empty()) return;
  const uint32_t owner = OwnerWord();
  void* block = ::operator new(sizeof(THeader) + lines.size() * sizeof(LineRec));
  static_assert(sizeof(THeader) % alignof(LineRec) == 0 && alignof(LineRec) >= 2,
                "the lines follow the header aligned, their address with its lowest bit clear");
  auto* header = new (block) THeader{static_cast<uint32_t>(lines.size()), lineLeft, owner};
  auto* first = reinterpret_cast<LineRec*>(header + 1);
  std::uninitialized_copy(lines.begin(), lines.end(), first);
  word_ = reinterpret_cast<std::uintptr_t>(first);
}

// The word is the record's bytes as they are. An owner word of 0 reads back as alignment 0, not
// the record's default of 1, so both constructors store settings before anything else.
TSection::TSettings TSection::Settings() const {
  const uint32_t word = LineList.OwnerWord();
  TSettings settings;
  std::memcpy(&settings, &word, sizeof settings);
  return settings;
}

void TSection::SetSettings(const TSettings& settings) {
  static_assert(sizeof(TSettings) == sizeof(uint32_t) && std::is_trivially_copyable_v<TSettings>);
  uint32_t word = 0;
  std::memcpy(&word, &settings, sizeof word);
  LineList.SetOwnerWord(word);
}

// The settings can only be written whole, so a setter reads them all, changes one field and stores
// them again.
void TSection::SetNoMarker(bool noMarker) {
  TSettings settings = Settings();
  settings.NoMarker = noMarker;
  SetSettings(settings);
}

void TSection::SetItemKind(uint8_t kind) {
  TSettings settings = Settings();
  settings.ItemKind = kind;
  SetSettings(settings);
}

namespace {

// The font with the reader's style flags added.
TMyFont Styled(const TMyFont& font, const TReaderStyle& style) {
  TMyFont styled = font;
  // The reader's flags only add to the font: a bold font stays bold when the reader's style is
  // not.
  styled.Bold = styled.Bold || style.Bold;
  styled.Italic = styled.Italic || style.Italic;
  styled.Underline = styled.Underline || style.Underline;
  return styled;
}

}  // namespace

TSection::TSection(TSectionList& document, int32_t level, uint8_t alignment, const TUrlTarget* link,
                   const TMyFont& font)
{
  TSettings settings;
  // The level has one byte: -1 becomes 0 and 300 becomes 255.
  settings.ListLevel = static_cast<uint8_t>(qBound(0, level, 255));
  settings.Alignment = alignment;
  SetSettings(settings);
  Document = &document;
  const TMyFont first = Styled(font, document.Reading);
  TFontObj run(document, first, 0);
  if (link) run.SetLink(*link);
  // A section has a run at offset 0 from the start, so ChangeFont and ChangeLink can take the last
  // run without checking for an empty list.
  FontRuns.Add(run);
  document.Reading.Script = 0;
}

TSection::TSection(TSectionList& document, const TSection& source)
{
  SetSettings(source.Settings());
  // Document has to be set before Append, which takes its memory from that document's text store.
  // Images are made anew for the target document. Controls are not copied, though their marker
  // characters stay in the text.
  Document = &document;
  Append(source.Text());
  CopyBaseFrom(source);
  FontRuns.CreateFrom(document, source.FontRuns);
  if (source.ImageList().Count() > 0) Objects().Images.CreateFrom(document, source.ImageList());
}

TSection::~TSection() {
  // The pointer to the objects is stored inside the text memory, so the objects go before that
  // memory is released.
  delete ObjectsPointer();
  TTextStore::Release(TextMemory());
}

std::unique_ptr<TSectionBase> TSection::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TSection(document, *this));
}

const TSection::TObjects TSection::kNoObjects;
const TFormControlList TSection::kNoControls;

void TSection::MoveTo(TSectionList& document) {
  TSectionBase::MoveTo(document);
  FontRuns.MoveTo(document);
  if (!HasObjects()) return;
  TObjects& objects = Objects();
  for (const auto& image : objects.Images) image->Document = &document;
  // Drops only the list of pointers; the controls themselves belong to their forms.
  objects.Controls.reset();
}

TSection::TObjects& TSection::Objects() {
  // Without objects there is no slot for their pointer before the characters, so the text moves to
  // memory that has one, even when it is still empty. A view from Text() taken before this call is
  // no longer valid.
  if (!HasObjects()) MoveText(Length(), new (Document->Arena()) TObjects, IsWide());
  return *ObjectsPointer();
}

const void* TSection::TextMemory() const {
  if (!text_) return nullptr;
  return HasObjects() ? ObjectsSlot() : text_ - LengthBytes();
}

// Reads the flags before the characters, so there must be text memory already. Five Latin-1
// characters without objects take 2 + 5 bytes, the same five as UTF-16 take 2 + 10.
std::size_t TSection::TextBytes(std::size_t length) const {
  return (HasObjects() ? sizeof(TObjects*) : 0) + LengthBytes() + length * (IsWide() ? sizeof(QChar) : 1);
}

void TSection::SetLength(uint16_t flags, std::size_t length) {
  if (flags & kLong) {
    const auto longLength = static_cast<uint32_t>(length);
    std::memcpy(text_ - sizeof(uint16_t) - sizeof longLength, &longLength, sizeof longLength);
  } else {
    // A short length shares the word with the flags, in its low 13 bits, so the flags passed in
    // must have those bits clear.
    flags = static_cast<uint16_t>(flags | length);
  }
  std::memcpy(text_ - sizeof flags, &flags, sizeof flags);
}

void TSection::MoveText(std::size_t room, TObjects* objects, bool wide) {
  const TStoredText text = Text();
  // The prefix is chosen by the room asked for, not by the present length, so that the longer
  // length written after an append has its 32-bit word. Room for 8191 characters has a 2-byte
  // prefix, room for 8192 one of 6, not counting the objects' pointer.
  const bool isLong = room >= kLongText;
  const std::size_t prefix = (objects ? sizeof(TObjects*) : 0) + LengthBytes(isLong);
  // UTF-16 wants its characters at even addresses; the prefix's length is even.
  const std::size_t charBytes = wide ? sizeof(QChar) : 1;
  char* memory = static_cast<char*>(Document->Texts().Take(prefix + room * charBytes, charBytes));
  if (objects) std::memcpy(memory, &objects, sizeof objects);
  char* moved = memory + prefix;
  if (!text.isEmpty()) {
    // Text that is already UTF-16 must be moved with wide set, as the byte count follows the new
    // width; it never goes back to one byte a character.
    if (text.IsWide() || !wide) {
      std::memcpy(moved, text_, static_cast<std::size_t>(text.size()) * charBytes);
    } else {
      // Widened once, when the first character beyond Latin-1 comes.
      WidenLatin1(text.Latin1(), reinterpret_cast<char16_t*>(moved));
    }
  }
  // The old memory is released only after the copy, and while text_ still points into it, since
  // TextMemory works from text_.
  TTextStore::Release(TextMemory());
  text_ = moved;
  SetLength(static_cast<uint16_t>((objects ? kHasObjects : 0) | (wide ? kWide : 0) | (isLong ? kLong : 0)),
            static_cast<std::size_t>(text.size()));
}

void TSection::Append(QStringView piece) { AppendChars(piece, FitsLatin1(piece)); }

void TSection::Append(TStoredText piece) { AppendChars(piece, !piece.IsWide() || FitsLatin1(piece.Utf16())); }

void TSection::AppendChars(TStoredText piece, bool narrow) {
  if (piece.isEmpty()) return;
  const std::size_t length = Length();
  const auto from = reinterpret_cast<std::uintptr_t>(piece.Latin1().data());
  const auto own = reinterpret_cast<std::uintptr_t>(text_);
  if (text_ && from >= own && from < own + length * (IsWide() ? sizeof(QChar) : 1)) {
    // The section's own characters may move before they are copied.
    const QString copy = piece.toString();
    // The copy lies outside the section's memory, so this goes one level deep.
    AppendChars(QStringView(copy), narrow);
    return;
  }
  const std::size_t need = length + static_cast<std::size_t>(piece.size());
  // Checked before anything changes. The limit keeps every offset within int32_t.
  if (need > kMaxLength) throw std::length_error("a text section cannot hold more characters");
  const bool wide = IsWide() || !narrow;
  // Text read piece by piece grows where it lies while it is the last the
  // document's store gave, and its length keeps its size.
  const bool lengthGrows = need >= kLongText && !(text_ && (Flags() & kLong));
  // The store is asked to grow the memory last, once nothing else forces a move. Going from 8190
  // characters to 8195 moves them even when there is room behind, because the prefix has to widen
  // from 2 to 6 bytes.
  if (!text_ || wide != IsWide() || lengthGrows ||
      !Document->Texts().Grow(TextMemory(), TextBytes(length), TextBytes(need))) {
    MoveText(need, ObjectsPointer(), wide);
  }
  if (wide) {
    auto* to = reinterpret_cast<char16_t*>(text_) + length;
    if (piece.IsWide()) std::memcpy(to, piece.Utf16().data(), static_cast<std::size_t>(piece.size()) * sizeof(QChar));
    else WidenLatin1(piece.Latin1(), to);
  } else if (piece.IsWide()) {
    char* to = text_ + length;
    const QStringView chars = piece.Utf16();
    // Each character fits in one byte here, because the text stays narrow only when the piece was
    // found to be Latin-1.
    for (qsizetype i = 0; i < chars.size(); ++i) to[i] = static_cast<char>(chars[i].unicode());
  } else {
    std::memcpy(text_ + length, piece.Latin1().data(), static_cast<std::size_t>(piece.size()));
  }
  // The flags are read again, as MoveText may have changed them, and the mask takes out the old
  // short length before the new one goes in.
  SetLength(Flags() & (kHasObjects | kWide | kLong), need);
}

void TSection::AddText(QStringView piece) {
  if (piece.isEmpty()) return;
  const TStoredText text = Text();
  // Collapses spaces across pieces: "Hi " followed by " there" becomes "Hi there". Only one
  // leading space is dropped, so further spaces inside the piece have to be collapsed by the
  // caller.
  if (piece.front() == u' ') {
    bool drop = text.isEmpty() || text.back() == u' ';
    if (!drop) {
      // Nothing but floating images so far: the paragraph has not begun.
      drop = true;
      // Stops at the first character that is not the marker of a floating image; ordinary text or
      // an inline image means the space is kept.
      for (int i = 0; i < text.size() && drop; ++i) {
        const TImageObj* image = text.at(i) == QChar(kImageMarker) ? ImageList().ImageAt(i) : nullptr;
        drop = image && image->Floats();
      }
    }
    if (drop) piece = piece.mid(1);
  }
  Append(piece);
}

uint8_t TSection::EnsureNotEmpty() {
  // Uses Append because AddText would drop a space at the start of the section.
  if (Text().isEmpty()) Append(u" ");
  return Alignment();
}

void TSection::Compact() { FontRuns.ShrinkToFit(*Document); }

void TSection::SetClear(const TAttributeList& attributes) {
  const TAttribute* clear = FindAttribute(attributes, AttClear);
  if (!clear) return;
  const QString mode = clear->Text.toLower();
  TSettings settings = Settings();
  // A value other than left or right, an empty one included, counts as all.
  settings.ClearMode = mode == QLatin1String("left") ? 1 : mode == QLatin1String("right") ? 2 : 3;
  SetSettings(settings);
}

void TSection::ChangeFont(const TMyFont& font) {
  TSectionList& document = *Document;
  const auto at = static_cast<int32_t>(Text().size());
  TMyFont styled = Styled(font, document.Reading);
  // Superscript and subscript text is set at three quarters of the scale, so 12 becomes 9.
  if (document.Reading.Script != 0) styled.SetScaledSize(document, MulDiv(styled.Scale, 3, 4));
  const int last = FontRuns.Count() - 1;
  TFontObj run = FontRuns[last];
  // Keeps one run for each offset. With five characters read and the last run at 0, a new run
  // starts at 5; a second change before more text arrives alters that run instead. A new run
  // carries on the link of the one before it.
  if (run.Pos != at) {
    // A new run is measured once, in its final font.
    TFontObj added(document, styled, at);
    added.SetLink(run.Link());
    added.Script = document.Reading.Script;
    FontRuns.Add(added);
  } else {
    run.SetFont(styled);
    run.Script = document.Reading.Script;
    FontRuns.Set(last, run);
  }
}

void TSection::ChangeLink(TSymbol symbol, const TMyFont& font, const TUrlTarget* link) {
  // After this the last run starts at the current offset, so the new link cannot reach back over
  // earlier text. A symbol other than HREF, or no link, leaves an empty target and so ends the
  // link.
  ChangeFont(font);
  const int last = FontRuns.Count() - 1;
  TFontObj run = FontRuns[last];
  TUrlTarget changed;
  if (symbol == AttHref && link) changed.SetLink(link->URL, link->Target);
  run.SetLink(changed);
  FontRuns.Set(last, run);
}

void TSection::AddImage(const TAttributeList& attributes) {
  // The image takes the length before its marker is added, which is the marker's own offset: after
  // five characters both are at 5. ImageAt depends on this match.
  Objects().Images.Add(MakeInDocument<TImageObj>(*Document, *Document, static_cast<int32_t>(Text().size()), attributes));
  const QChar marker(kImageMarker);
  AddText(QStringView(&marker, 1));
}

TFormControlObj* TSection::AddFormControl(TSymbol symbol, const TAttributeList& attributes) {
  // The offset is taken before the marker goes in, as for images. A hidden control is still
  // created and returned, but gets no marker and no entry in the list.
  TFormControlObj* control = CreateFormControl(symbol, *Document, attributes, static_cast<int32_t>(Text().size()));
  if (!control->IsHidden()) {
    std::unique_ptr<TFormControlList>& controls = Objects().Controls;
    if (!controls) controls = std::make_unique<TFormControlList>();
    controls->push_back(control);
    const QChar marker(kFormControlMarker);
    AddText(QStringView(&marker, 1));
  }
  return control;
}

// Positions count through the document and are turned into offsets here: with StartPos 200, a
// search from 205 starts at offset 5, and a hit at offset 12 returns 212. A start before the
// section searches it from its beginning. A section without laid-out lines has no positions, so it
// finds nothing once from reaches StartPos.
int32_t TSection::FindText(int32_t from, const QString& text, bool matchCase) {
  if (Text().isEmpty() || text.isEmpty() || from >= StartPos + PositionCount()) return -1;
  const int32_t start = qMax(from - StartPos, 0);
  const QString wanted = matchCase ? text : text.left(255);
  const qsizetype found = Text().indexOf(wanted, start, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
  return found < 0 ? -1 : StartPos + static_cast<int32_t>(found);
}

void TSection::RefreshFonts() {
  FontRuns.RefreshFonts(*Document);
  UpdateHeight();
}

// --- kinds -------------------------------------------------------------------

void TPreFormated::AddText(QStringView piece) { Append(piece); }

std::unique_ptr<TSectionBase> TPreFormated::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TPreFormated(document, *this));
}

TUListItem::TUListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font)
    : TSection(document, level, 1, link, font), markerFace_(FontRuns[0].SharedFace()) {
  SetItemKind(kBulletedItem);
}

TUListItem::TUListItem(TSectionList& document, const TUListItem& source)
    : TSection(document, source), markerFace_(document.Face(source.MarkerFont())) {}

void TUListItem::MoveTo(TSectionList& document) {
  // A face comes from a document, so the marker asks the new one for its own. The font is read
  // through the old face, which must still exist at this point.
  markerFace_ = document.Face(MarkerFont());
  TSection::MoveTo(document);
}

std::unique_ptr<TSectionBase> TUListItem::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TUListItem(document, *this));
}

void TUListItem::RefreshFonts() {
  // The marker's font is held apart from the runs, so refreshing the runs alone would leave the
  // marker in the old font.
  TMyFont marker = MarkerFont();
  marker.ApplyDocumentFont(*Document, Document->DefFontColor);
  markerFace_ = Document->Face(marker);
  TSection::RefreshFonts();
}

TOListItem::TOListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font,
                       int32_t number)
    : TUListItem(document, level, link, font), ItemNumber(number) {
  // Replaces the bulleted kind that the base constructor has just set.
  SetItemKind(kNumberedItem);
}

std::unique_ptr<TSectionBase> TOListItem::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TOListItem(document, *this));
}

TDListItem::TDListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font)
    : TUListItem(document, level, link, font) {
  SetItemKind(kDefinitionItem);
}

std::unique_ptr<TSectionBase> TDListItem::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TDListItem(document, *this));
}

// --- spaces and the rule -----------------------------------------------------

namespace {

void CopyLineEnd(TSectionList* document) {
  // Spaces and rules add one empty line to copied text, and nothing when no selection is being
  // collected.
  if (document && document->SelectionReceiver) AddTextLine(*document->SelectionReceiver, nullptr, 0);
}

template <typename T>
std::unique_ptr<TSectionBase> CopyOf(const T& source, TSectionList& document, std::unique_ptr<T> copy) {
  copy->Document = &document;
  // The height is carried over, so the copy has one before UpdateHeight is next called.
  copy->FlowHeight = source.FlowHeight;
  return copy;
}

}  // namespace

std::unique_ptr<TSectionBase> TParagraphSpace::CreateFrom(TSectionList& document) const {
  return CopyOf(*this, document, MakeInDocument<TParagraphSpace>(document));
}

void TParagraphSpace::CopySelection() { CopyLineEnd(Document); }

void TParagraphSpace::UpdateHeight() {
  // The space is 14 at a default size of 12 and grows in proportion: size 24 gives 28.
  if (Document) FlowHeight = MulDiv(14, Document->DefFontSize, 12);
}

std::unique_ptr<TSectionBase> THeadingSpace::CreateFrom(TSectionList& document) const {
  return CopyOf(*this, document, MakeInDocument<THeadingSpace>(document, HeadingLevel));
}

void THeadingSpace::CopySelection() { CopyLineEnd(Document); }

void THeadingSpace::UpdateHeight() {
  if (!Document) return;
  // Level 4 and levels outside 1 to 6 keep this value. A level 1 heading at default size 18 gets
  // 16 * 18 / 12 = 24.
  int32_t n = 8;
  switch (HeadingLevel) {
    case 1: n = 16; break;
    case 2: n = 12; break;
    case 3: n = 10; break;
    case 5: n = 6; break;
    case 6: n = 4; break;
    default: break;
  }
  FlowHeight = MulDiv(n, Document->DefFontSize, 12);
}

THorzLine::THorzLine(const TAttributeList& attributes) {
  for (const auto& attribute : attributes) {
    // A size outside 1 to 20 is ignored and the rule keeps its default of 2.
    if (attribute->Symbol == AttSize && attribute->Number >= 1 && attribute->Number <= 20) {
      RuleSize = attribute->Number;
    } else if (attribute->Symbol == AttWidth && attribute->Number > 0) {
      if (attribute->Text.contains(QLatin1Char('%'))) {
        RuleWidthIsPercent = true;
        // A width of "50%" gives 50. Above 100 the number is not taken, but the rule is still
        // marked as a percentage.
        if (attribute->Number <= 100) RuleWidth = attribute->Number;
      } else {
        RuleWidth = attribute->Number;
      }
    }
  }
}

std::unique_ptr<TSectionBase> THorzLine::CreateFrom(TSectionList& document) const {
  // The copy starts from defaults, so a field added to the class has to be copied here as well.
  auto copy = std::unique_ptr<THorzLine>(new (document.Arena()) THorzLine());
  copy->RuleSize = RuleSize;
  copy->RuleWidth = RuleWidth;
  copy->RuleWidthIsPercent = RuleWidthIsPercent;
  return CopyOf(*this, document, std::move(copy));
}

void THorzLine::CopySelection() { CopyLineEnd(Document); }

void THorzLine::UpdateHeight() {
  // The 20 already includes the default rule of 2, so only the difference is added, unscaled: at
  // size 12 a rule of 5 gives 23.
  if (Document) FlowHeight = MulDiv(20, Document->DefFontSize, 12) + RuleSize - 2;
}

}  // namespace tabrix::scout
