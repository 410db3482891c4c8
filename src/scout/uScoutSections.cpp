#include "scout/uScoutSections.h"

#include "scout/uScoutForms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace tabrix::scout {

TFormControlObj* TFormControlList::ControlAt(int32_t offset) const {
  for (TFormControlObj* control : *this) {
    if (control->Pos == offset) return control;
  }
  return nullptr;
}

int32_t TFormControlList::CharsToNextControl(int32_t offset) const {
  for (TFormControlObj* control : *this) {
    if (control->Pos >= offset) return control->Pos - offset;
  }
  return 9999;
}

// A long page holds hundreds of thousands of text sections.
static_assert(sizeof(TSection) <= 72);

const LineRec& TLineList::at(std::size_t index) const {
  if (index >= size()) throw std::out_of_range("TLineList::at");
  return lines_[index];
}

void TLineList::clear() {
  if (!lines_) return;
  ::operator delete(Header());
  lines_ = nullptr;
}

void TLineList::Assign(const std::vector<LineRec>& lines, int32_t lineLeft) {
  clear();
  if (lines.empty()) return;
  void* block = ::operator new(sizeof(THeader) + lines.size() * sizeof(LineRec));
  static_assert(sizeof(THeader) % alignof(LineRec) == 0, "the lines follow the header aligned");
  auto* header = new (block) THeader{static_cast<uint32_t>(lines.size()), lineLeft};
  lines_ = reinterpret_cast<LineRec*>(header + 1);
  std::uninitialized_copy(lines.begin(), lines.end(), lines_);
}

namespace {

// The font with the reader's style flags added.
TMyFont Styled(const TMyFont& font, const TReaderStyle& style) {
  TMyFont styled = font;
  styled.Bold = styled.Bold || style.Bold;
  styled.Italic = styled.Italic || style.Italic;
  styled.Underline = styled.Underline || style.Underline;
  return styled;
}

}  // namespace

TSection::TSection(TSectionList& document, int32_t level, uint8_t alignment, const TUrlTarget* link,
                   const TMyFont& font)
    : ListLevel(static_cast<uint8_t>(qBound(0, level, 255))), Alignment(alignment) {
  Document = &document;
  const TMyFont first = Styled(font, document.Reading);
  TFontObj* run = FontRuns.Add(document, first, 0);
  if (link) run->SetLink(*link);
  document.Reading.Script = 0;
}

TSection::TSection(TSectionList& document, const TSection& source)
    : ListLevel(source.ListLevel), ItemKind(source.ItemKind), Alignment(source.Alignment), ClearMode(source.ClearMode) {
  Document = &document;
  Append(source.Text());
  CopyBaseFrom(source);
  FontRuns.CreateFrom(document, source.FontRuns);
  if (source.ImageList().Count() > 0) Objects().Images.CreateFrom(document, source.ImageList());
}

TSection::~TSection() {
  if (HasObjects()) delete *ObjectsSlot();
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
  objects.Controls.reset();
}

TSection::TObjects& TSection::Objects() {
  if (!HasObjects()) MoveText(Length(), new (Document->Arena()) TObjects);
  return **ObjectsSlot();
}

const void* TSection::TextMemory() const {
  if (!text_) return nullptr;
  if (HasObjects()) return ObjectsSlot();
  return &SizeWord();
}

std::size_t TSection::TextBytes(std::size_t length) const {
  return (HasObjects() ? sizeof(TObjects*) : 0) + sizeof(uint32_t) + length * sizeof(QChar);
}

void TSection::MoveText(std::size_t room, TObjects* objects) {
  const std::size_t length = Length();
  const std::size_t prefix = (objects ? sizeof(TObjects*) : 0) + sizeof(uint32_t);
  char* memory = static_cast<char*>(Document->Texts().Take(prefix + room * sizeof(QChar)));
  if (objects) std::memcpy(memory, &objects, sizeof objects);
  auto* moved = reinterpret_cast<QChar*>(memory + prefix);
  if (length > 0) std::copy_n(text_, length, moved);
  TTextStore::Release(TextMemory());
  text_ = moved;
  SizeWord() = static_cast<uint32_t>(length) | (objects ? kHasObjects : 0);
}

void TSection::Append(QStringView piece) {
  if (piece.isEmpty()) return;
  const std::size_t length = Length();
  const auto from = reinterpret_cast<std::uintptr_t>(piece.data());
  const auto own = reinterpret_cast<std::uintptr_t>(text_);
  if (text_ && from >= own && from < own + length * sizeof(QChar)) {
    // The section's own characters may move before they are copied.
    Append(piece.toString());
    return;
  }
  const std::size_t need = length + static_cast<std::size_t>(piece.size());
  if (need > kLengthMask) throw std::length_error("a text section cannot hold more characters");
  // Text read piece by piece grows where it lies while it is the last the
  // document's store gave.
  if (!text_ || !Document->Texts().Grow(TextMemory(), TextBytes(length), TextBytes(need))) {
    MoveText(need, HasObjects() ? *ObjectsSlot() : nullptr);
  }
  std::copy(piece.begin(), piece.end(), text_ + length);
  SizeWord() = (SizeWord() & kHasObjects) | static_cast<uint32_t>(need);
}

void TSection::AddText(QStringView piece) {
  if (piece.isEmpty()) return;
  const QStringView text = Text();
  if (piece.front() == u' ') {
    bool drop = text.isEmpty() || text.back() == u' ';
    if (!drop) {
      // Nothing but floating images so far: the paragraph has not begun.
      drop = true;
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
  if (Text().isEmpty()) Append(u" ");
  return Alignment;
}

void TSection::Compact() { FontRuns.ShrinkToFit(); }

void TSection::SetClear(const TAttributeList& attributes) {
  const TAttribute* clear = FindAttribute(attributes, AttClear);
  if (!clear) return;
  const QString mode = clear->Text.toLower();
  ClearMode = mode == QLatin1String("left") ? 1 : mode == QLatin1String("right") ? 2 : 3;
}

void TSection::ChangeFont(const TMyFont& font) {
  TSectionList& document = *Document;
  const auto at = static_cast<int32_t>(Text().size());
  TMyFont styled = Styled(font, document.Reading);
  if (document.Reading.Script != 0) styled.SetScaledSize(document, MulDiv(styled.Scale, 3, 4));
  TFontObj* last = FontRuns[FontRuns.Count() - 1];
  TFontObj* run = last;
  if (last->Pos != at) {
    // A new run is measured once, in its final font.
    const TUrlTarget& link = last->Link();
    run = FontRuns.Add(document, styled, at);
    run->SetLink(link);
  } else {
    run->SetFont(styled);
  }
  run->Script = document.Reading.Script;
}

void TSection::ChangeLink(TSymbol symbol, const TMyFont& font, const TUrlTarget* link) {
  ChangeFont(font);
  TFontObj* run = FontRuns[FontRuns.Count() - 1];
  TUrlTarget changed;
  if (symbol == AttHref && link) changed.SetLink(link->URL, link->Target);
  run->SetLink(changed);
}

void TSection::AddImage(const TAttributeList& attributes) {
  Objects().Images.Add(MakeInDocument<TImageObj>(*Document, *Document, static_cast<int32_t>(Text().size()), attributes));
  const QChar marker(kImageMarker);
  AddText(QStringView(&marker, 1));
}

TFormControlObj* TSection::AddFormControl(TSymbol symbol, const TAttributeList& attributes) {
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

int32_t TSection::FindText(int32_t from, const QString& text, bool matchCase) {
  if (Text().isEmpty() || text.isEmpty() || from >= StartPos + CharCount) return -1;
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
    : TSection(document, level, 1, link, font), markerFace_(FontRuns[0]->SharedFace()) {
  ItemKind = kBulletedItem;
}

TUListItem::TUListItem(TSectionList& document, const TUListItem& source)
    : TSection(document, source), NoMarker(source.NoMarker), markerFace_(document.Face(source.MarkerFont())) {}

void TUListItem::MoveTo(TSectionList& document) {
  markerFace_ = document.Face(MarkerFont());
  TSection::MoveTo(document);
}

std::unique_ptr<TSectionBase> TUListItem::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TUListItem(document, *this));
}

void TUListItem::RefreshFonts() {
  TMyFont marker = MarkerFont();
  marker.ApplyDocumentFont(*Document, Document->DefFontColor);
  markerFace_ = Document->Face(marker);
  TSection::RefreshFonts();
}

TOListItem::TOListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font,
                       int32_t number)
    : TUListItem(document, level, link, font), ItemNumber(number) {
  ItemKind = kNumberedItem;
}

std::unique_ptr<TSectionBase> TOListItem::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TOListItem(document, *this));
}

TDListItem::TDListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font)
    : TUListItem(document, level, link, font) {
  ItemKind = kDefinitionItem;
}

std::unique_ptr<TSectionBase> TDListItem::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) TDListItem(document, *this));
}

// --- spaces and the rule -----------------------------------------------------

namespace {

void CopyLineEnd(TSectionList* document) {
  if (document && document->SelectionReceiver) AddTextLine(*document->SelectionReceiver, nullptr, 0);
}

template <typename T>
std::unique_ptr<TSectionBase> CopyOf(const T& source, TSectionList& document, std::unique_ptr<T> copy) {
  copy->Document = &document;
  copy->FlowHeight = source.FlowHeight;
  return copy;
}

}  // namespace

std::unique_ptr<TSectionBase> TParagraphSpace::CreateFrom(TSectionList& document) const {
  return CopyOf(*this, document, MakeInDocument<TParagraphSpace>(document));
}

void TParagraphSpace::CopySelection() { CopyLineEnd(Document); }

void TParagraphSpace::UpdateHeight() {
  if (Document) FlowHeight = MulDiv(14, Document->DefFontSize, 12);
}

std::unique_ptr<TSectionBase> THeadingSpace::CreateFrom(TSectionList& document) const {
  return CopyOf(*this, document, MakeInDocument<THeadingSpace>(document, HeadingLevel));
}

void THeadingSpace::CopySelection() { CopyLineEnd(Document); }

void THeadingSpace::UpdateHeight() {
  if (!Document) return;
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
    if (attribute->Symbol == AttSize && attribute->Number >= 1 && attribute->Number <= 20) {
      RuleSize = attribute->Number;
    } else if (attribute->Symbol == AttWidth && attribute->Number > 0) {
      if (attribute->Text.contains(QLatin1Char('%'))) {
        RuleWidthIsPercent = true;
        if (attribute->Number <= 100) RuleWidth = attribute->Number;
      } else {
        RuleWidth = attribute->Number;
      }
    }
  }
}

std::unique_ptr<TSectionBase> THorzLine::CreateFrom(TSectionList& document) const {
  auto copy = std::unique_ptr<THorzLine>(new (document.Arena()) THorzLine());
  copy->RuleSize = RuleSize;
  copy->RuleWidth = RuleWidth;
  copy->RuleWidthIsPercent = RuleWidthIsPercent;
  return CopyOf(*this, document, std::move(copy));
}

void THorzLine::CopySelection() { CopyLineEnd(Document); }

void THorzLine::UpdateHeight() {
  if (Document) FlowHeight = MulDiv(20, Document->DefFontSize, 12) + RuleSize - 2;
}

}  // namespace tabrix::scout
