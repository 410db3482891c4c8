/*
 * Stacks sections into a document, lays them out, paints them and answers hit tests, searches and
 * selection copies. A cell passes a running y, a character position and a set of float limits
 * through its sections, and keeps the results so that an unchanged width needs a shift instead of
 * a new layout. The document is itself a cell and adds the shared fonts, links, images and form
 * controls, plus a layout that can run in slices. Layout comes before painting, which relies on
 * the heights, widths and limits layout leaves behind. Adding, laying out or refreshing sections
 * raises the document's generation, by which painting notices that its index is out of date.
 */
#include "scout/uScoutModel.h"

#include "platform/MessageDlg.h"
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"
#include "scout/uScoutUrls.h"

#include <QFileInfo>
#include <algorithm>

namespace tabrix::scout {

namespace {

class TErrorBoxSink : public TScoutErrorSink {
 public:
  void ShowError(const QString& message) override { MessageDlg(message, mtError, mbOK, 0); }
};

}  // namespace

// The sink is made on the first call and lives until the program ends, so a document can keep its
// address, as the TSectionList constructor does.
TScoutErrorSink& DefaultErrorSink() {
  static TErrorBoxSink sink;
  return sink;
}

QString TLocalScoutHost::ResolveLink(const QString& link) {
  if (IsRemoteURL(documentName_)) return CombineURL(documentName_, link);
  if (IsRemoteURL(link) || link.isEmpty()) return link;
  const QString name = FileURLToDosName(link);
  if (name.startsWith(QLatin1Char('/')) || documentName_.isEmpty()) return name;
  return QFileInfo(FileURLToDosName(documentName_)).absolutePath() + QLatin1Char('/') + name;
}

// --- IndentManager ---------------------------------------------------------

void IndentManager::Clear() {
  LeftList.clear();
  RightList.clear();
}

// Leaves the float records alone; a fresh layout calls Clear first, or floats of the previous one
// would still narrow the lines.
void IndentManager::Reset(int32_t leftEdge, int32_t rightEdge) {
  LeftEdge = leftEdge;
  RightEdge = rightEdge;
  Level = 0;
}

// Records the room an image takes as an offset from its edge, so the limits stay valid when
// painting sets other edges. A second left float at the same y starts where the first ends, since
// LeftLimit already counts the first. On the right the offsets are negative: with RightEdge 500,
// Width 100 and HSpace 10, the offset is -110, lines end at 390 and the image starts at 400.
// Images with another alignment are ignored.
void IndentManager::AddFloat(int32_t y, TImageObj* image) {
  if (!image) return;
  const int32_t h = image->Height;
  const int32_t w = image->Width + image->HSpace;
  if (image->Align == kAlignLeft) {
    const int32_t x = LeftLimit(y) - LeftEdge;
    image->FloatX = x;
    LeftList.push_back({x + w, y, y + h, 0});
  } else if (image->Align == kAlignRight) {
    const int32_t e = RightLimit(y) - RightEdge - w;
    RightList.push_back({e, y, y + h, 0});
    image->FloatX = RightEdge + e + image->HSpace;
  }
}

// The innermost record covering y decides, be it a float or an indent level. Both ends count: a
// float at 0 with height 50 still narrows a line at y 50.
int32_t IndentManager::LeftLimit(int32_t y) const {
  int32_t edge = 0;
  for (const IndentRec& rec : LeftList) {
    if (y >= rec.TopY && y <= rec.BottomY) edge = qMax(edge, rec.Edge);
  }
  return LeftEdge + edge;
}

// Right offsets run back from RightEdge, so the smallest one leaves the least room.
int32_t IndentManager::RightLimit(int32_t y) const {
  int32_t edge = 0;
  for (const IndentRec& rec : RightList) {
    if (y >= rec.TopY && y <= rec.BottomY) edge = qMin(edge, rec.Edge);
  }
  return RightEdge + edge;
}

// Open levels carry a number above 0 and a bottom of 9999999; counting them would stretch the cell
// to that height. Without floats the result is 0.
int32_t IndentManager::LowestFloat() const {
  int32_t lowest = 0;
  for (const auto* list : {&LeftList, &RightList}) {
    for (const IndentRec& rec : *list) {
      if (rec.Level == 0) lowest = qMax(lowest, rec.BottomY);
    }
  }
  return lowest;
}

// Gives, for each side, the first y that is free of floats. Limits include their bottom line, so a
// float from 20 to 70 gives 71; a side without floats gives 0.
void IndentManager::ClearLimits(int32_t& left, int32_t& right) const {
  auto limit = [](const std::vector<IndentRec>& list) {
    int32_t bottom = -1;
    for (const IndentRec& rec : list) {
      if (rec.Level == 0) bottom = qMax(bottom, rec.BottomY);
    }
    return bottom + 1;
  };
  left = limit(LeftList);
  right = limit(RightList);
}

// Looks for records reaching further in than the indent of the open level. With level 1 at offset
// 35 and a float reaching offset 145 down to y 80, the result is 81.
int32_t IndentManager::LevelFloatBottom() const {
  int32_t levelEdge = 0;
  for (const IndentRec& rec : LeftList) {
    if (rec.Level == Level) levelEdge = rec.Edge;
  }
  int32_t bottom = -1;
  for (const IndentRec& rec : LeftList) {
    if (rec.Edge > levelEdge) bottom = qMax(bottom, rec.BottomY);
  }
  return bottom + 1;
}

// Each level opened adds 35 to the limit at y, which includes the level pushed just before: going
// from 0 to 2 on a free line gives offsets 35 and 70. The bottom 9999999 stands for an end not yet
// known.
void IndentManager::EnterLevel(int32_t y, int32_t level) {
  if (level > Level) {
    for (int32_t l = Level + 1; l <= level; ++l) LeftList.push_back({LeftLimit(y) - LeftEdge + 35, y, 9999999, l});
  } else if (level < Level && Level > 0) {
    // Closed levels stay in the list, because lines above y are still painted with their indent.
    // They end at y - 1, as the bottom line counts, and take level 0, so LowestFloat and
    // ClearLimits include them from now on.
    for (IndentRec& rec : LeftList) {
      if (rec.Level > level) {
        rec.Level = 0;
        rec.BottomY = y - 1;
      }
    }
  }
  Level = level;
}

// --- TSectionBase ----------------------------------------------------------

void TSectionBase::MoveTo(TSectionList& document) { Document = &document; }

std::unique_ptr<TSectionBase> TSectionBase::CreateFrom(TSectionList& document) const {
  auto copy = std::make_unique<TSectionBase>();
  copy->Document = &document;
  copy->CopyBaseFrom(*this);
  return copy;
}

void TSectionBase::CopySelection() {}

int32_t TSectionBase::Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) {
  // Painting skips the sections above the view, so the top is known from
  // the layout as well.
  TopY = y;
  // The position is noted but not advanced: a plain section takes up no characters.
  StartPos = curPos;
  ExtentHeight = FlowHeight;
  maxWidth = indents.Width;
  return FlowHeight;
}

int32_t TSectionBase::Draw(TScoutCanvas&, const QRect&, IndentManager&, int32_t, int32_t y) {
  TopY = y;
  return y + FlowHeight;
}

// The plain answers from here on mean that nothing was found. On false or -1 the searches in TCell
// go on to the next section, except CursorAt, which asks a single section and passes its answer
// on.
bool TSectionBase::HotSpotAt(int32_t, std::unique_ptr<TUrlTarget>&, int32_t) { return false; }

int32_t TSectionBase::CursorAt(int32_t, TCell*&, int32_t&, int32_t&, int32_t&, int32_t) { return -1; }

int32_t TSectionBase::FindText(int32_t, const QString&, bool) { return -1; }

bool TSectionBase::PositionToPoint(int32_t, int32_t&, int32_t&) { return false; }

void TSectionBase::RefreshFonts() { UpdateHeight(); }

void TSectionBase::UpdateHeight() {}

void TSectionBase::GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) { minWidth = maxWidth = 0; }

// Shifts just what depends on place; heights and widths still hold, which is what lets LayoutAgain
// avoid a full layout.
void TSectionBase::MoveBy(int32_t dy, int32_t dpos) {
  TopY += dy;
  StartPos += dpos;
}

std::unique_ptr<TSectionBase> TPage::CreateFrom(TSectionList& document) const {
  auto copy = MakeInDocument<TPage>(document);
  copy->Document = &document;
  copy->CopyBaseFrom(*this);
  return copy;
}

// --- TCell -----------------------------------------------------------------

TCell::TCell(TSectionList* document) : link_(reinterpret_cast<std::uintptr_t>(document)) {
  // The link is one word that holds either the document's address or, with the kHasFloats mark,
  // the address of a TFloats block. An alignment above 1 keeps the lowest bit of both addresses
  // zero, so the mark can't clash with an address.
  static_assert(alignof(TSectionList) > 1 && alignof(TFloats) > 1, "the lowest bit of the link is free");
}

TCell::~TCell() { DropFloats(); }

// Once a cell has floats, the document's address lives in their block. Writing it to the link
// instead would lose the block.
void TCell::SetDocument(TSectionList* document) {
  if (TFloats* floats = Floats()) floats->Document = document;
  else link_ = reinterpret_cast<std::uintptr_t>(document);
}

// The document's address moves into the new block before the link is overwritten, as the link can
// hold one address. A block from an earlier layout is reused.
void TCell::KeepFloats(IndentManager&& limits) {
  TFloats* floats = Floats();
  if (!floats) {
    floats = new TFloats{Document(), IndentManager()};
    link_ = reinterpret_cast<std::uintptr_t>(floats) | kHasFloats;
  }
  floats->Limits = std::move(limits);
}

// Puts the document's address back into the link before the block that holds it is freed. Without
// floats it does nothing, so layout and the destructor can call it freely.
void TCell::DropFloats() {
  TFloats* floats = Floats();
  if (!floats) return;
  link_ = reinterpret_cast<std::uintptr_t>(floats->Document);
  delete floats;
}

// Takes over the section and ties it to this cell's document, which may be null for a cell on its
// own. A null section is ignored.
void TCell::AddSection(std::unique_ptr<TSectionBase> section) {
  if (!section) return;
  // An empty preformatted section gets one space, and gets it before UpdateHeight runs below.
  if (auto* pre = dynamic_cast<TPreFormated*>(section.get()); pre && pre->Text().isEmpty()) {
    pre->AddText(u" ");
  }
  TSectionList* document = Document();
  if (document && section->Document != document) section->MoveTo(*document);
  TSectionBase* added = Add(std::move(section));
  added->Document = document;
  added->UpdateHeight();
  if (document) ++document->Generation;
}

// Lays out with limits on the stack and keeps them just when there are any, so a cell without
// floats needs no block. Draw picks up the kept limits later.
int32_t TCell::Layout(int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos) {
  IndentManager indents;
  const int32_t height = LayoutWithin(indents, y, width, maxWidth, curPos);
  if (indents.LeftList.empty() && indents.RightList.empty()) DropFloats();
  else KeepFloats(std::move(indents));
  return height;
}

int32_t TCell::LayoutWithin(IndentManager& indents, int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos) {
  if (TSectionList* document = Document()) ++document->Generation;
  indents.Clear();
  indents.Reset(0, width);
  indents.Width = width;
  // The starting y and position, with the width and totals stored below, are what LayoutAgain
  // compares and shifts from.
  LaidTopY = y;
  FirstPos = curPos;
  int32_t height = 0;
  maxWidth = 0;
  // The loop has no step of its own: LayoutSection advances i, or removes the section at i so that
  // the next one moves into its place.
  for (int i = 0; i < Count();) LayoutSection(indents, i, y, height, maxWidth, curPos);
  CharCount = curPos - FirstPos;
  LaidWidth = width;
  // The cell has to enclose floats that hang below its last section. With y 100, sections 40 high
  // and a float down to 180, the height is 80.
  LaidHeight = qMax(height, indents.LowestFloat() - y);
  LaidMax = maxWidth;
  return LaidHeight;
}

// A section that fails with EProcessError is reported and removed, and the layout goes on; its
// height and width are not counted. Other exceptions pass through to the document's layout, which
// catches them.
void TCell::LayoutSection(IndentManager& indents, int& i, int32_t y, int32_t& height, int32_t& maxWidth,
                          int32_t& curPos) {
  int32_t w = 0;
  try {
    height += (*this)[i]->Layout(y + height, indents, w, curPos);
  } catch (const EProcessError& error) {
    TSectionList& document = *Document();
    // The index is the place at the time of failure, after earlier removals: if sections 1 and 2
    // of a cell both fail, both are recorded with index 1.
    document.LayoutErrors.push_back({this, i, error.Message()});
    (document.ErrorSink ? *document.ErrorSink : DefaultErrorSink()).ShowError(error.Message());
    Delete(i);
    return;
  }
  maxWidth = qMax(maxWidth, w);
  ++i;
}

// With the width unchanged, line breaks and heights hold, so the old result is shifted: a cell
// laid at y 100 and position 20, now wanted at 130 and 25, moves by 30 and 5. The position must
// still advance by CharCount, as after a real layout. Width is the one thing compared; changed
// content isn't noticed here.
int32_t TCell::LayoutAgain(int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos) {
  if (LaidWidth != width) return Layout(y, width, maxWidth, curPos);
  MoveBy(y - LaidTopY, curPos - FirstPos);
  curPos += CharCount;
  maxWidth = LaidMax;
  return LaidHeight;
}

void TCell::MoveBy(int32_t dy, int32_t dpos) {
  LaidTopY += dy;
  FirstPos += dpos;
  if (TFloats* floats = Floats()) {
    for (auto* list : {&floats->Limits.LeftList, &floats->Limits.RightList}) {
      for (IndentRec& rec : *list) {
        rec.TopY += dy;
        // An open level keeps its 9999999, which would stop marking an unknown end if it were
        // shifted.
        if (rec.BottomY != 9999999) rec.BottomY += dy;
      }
    }
  }
  for (const auto& section : *this) section->MoveBy(dy, dpos);
}

// Sections stand below one another, so the widest sets both limits; widths are not added up.
void TCell::GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) {
  minWidth = maxWidth = 0;
  for (const auto& section : *this) {
    int32_t mn = 0;
    int32_t mx = 0;
    section->GetMinMaxWidth(mn, mx);
    minWidth = qMax(minWidth, mn);
    maxWidth = qMax(maxWidth, mx);
  }
}

// The kept limits are offsets, so setting the edges to the painted x is enough to place them. A
// cell without floats paints with an empty set, and the width is held at 0 or more.
int32_t TCell::Draw(TScoutCanvas& canvas, const QRect& clip, int32_t clipWidth, int32_t x, int32_t y) {
  IndentManager none;
  TFloats* floats = Floats();
  IndentManager& indents = floats ? floats->Limits : none;
  indents.Width = qMax(LaidWidth, 0);
  indents.LeftEdge = x;
  indents.RightEdge = x + indents.Width;
  indents.ClipWidth = clipWidth;
  for (const auto& section : *this) y = section->Draw(canvas, clip, indents, x, y);
  return y;
}

// Tests against the extent but advances by the flow height, so a float that hangs out of its
// section can still be hit. With flow 20 and extent 100, a point at y 60 is tried on that section
// first, then on those beside the float.
bool TCell::HotSpotAt(int32_t x, std::unique_ptr<TUrlTarget>& link, int32_t y) {
  int32_t top = 0;
  for (const auto& section : *this) {
    if (y >= top && y < top + section->ExtentHeight && section->HotSpotAt(x, link, y - top)) return true;
    top += section->FlowHeight;
  }
  return false;
}

// Goes by flow height, so a section of height 0 is passed over. Below the last section it returns
// null and leaves top and index as they were.
TSectionBase* TCell::SectionAtY(int32_t y, int32_t& top, int& index) const {
  int32_t running = 0;
  for (int i = 0; i < Count(); ++i) {
    TSectionBase* section = (*this)[i];
    if (y < running + section->FlowHeight) {
      top = running;
      index = i;
      return section;
    }
    running += section->FlowHeight;
  }
  return nullptr;
}

// The cell should come in as null: a nested cell enters itself first, and an outer one fills it in
// just when it is still empty. The caret's y comes back relative to the section and is moved into
// this cell's terms.
int32_t TCell::CursorAt(int32_t x, TCell*& cell, int32_t& caretHeight, int32_t& caretY, int32_t& caretX, int32_t y) {
  int32_t top = 0;
  int index = 0;
  TSectionBase* section = SectionAtY(y, top, index);
  if (!section) return -1;
  const int32_t pos = section->CursorAt(x, cell, caretHeight, caretY, caretX, y - top);
  caretY += top;
  if (pos >= 0 && !cell) cell = this;
  return pos;
}

int32_t TCell::FindText(int32_t from, const QString& text, bool matchCase) {
  for (const auto& section : *this) {
    const int32_t found = section->FindText(from, text, matchCase);
    if (found >= 0) return found;
  }
  return -1;
}

bool TCell::PositionToPoint(int32_t pos, int32_t& y, int32_t& x) {
  for (const auto& section : *this) {
    if (section->PositionToPoint(pos, y, x)) return true;
  }
  return false;
}

// The selection runs up to, but not including, SelEnd. A section at position 10 with 5 positions
// is skipped when SelStart is 15. Stopping at the first section past the end relies on the
// ascending positions layout hands out.
void TCell::CopySelection() {
  const int32_t selStart = Document()->SelStart;
  const int32_t selEnd = Document()->SelEnd;
  if (selStart >= selEnd) return;
  for (const auto& section : *this) {
    if (section->StartPos + section->PositionCount() <= selStart) continue;
    if (section->StartPos >= selEnd) break;
    section->CopySelection();
  }
}

void TCell::RefreshFonts() {
  if (TSectionList* document = Document()) ++document->Generation;
  for (const auto& section : *this) section->RefreshFonts();
}

// Appends to the sections already here. The copies are made for this cell's document, so the cell
// must have one.
void TCell::CopyFrom(const TCell& source) {
  for (const auto& section : source) AddSection(section->CreateFrom(*Document()));
}

void TCell::MoveTo(TSectionList& document) {
  SetDocument(&document);
  for (const auto& section : *this) section->MoveTo(document);
}

// --- TCellObj --------------------------------------------------------------

void ReadSpecWidth(const TAttribute& attribute, int32_t& width, bool& isPercent) {
  // A percentage outside 1 to 100 leaves the width as it was, though it is still marked as a
  // percentage.
  if (attribute.Text.contains(QLatin1Char('%'))) {
    isPercent = true;
    if (attribute.Number >= 1 && attribute.Number <= 100) width = attribute.Number;
  } else {
    width = attribute.Number;
  }
}

TCellObj::TCellObj(TSectionList* document, const TAttributeList* attributes, uint8_t vAlign)
    : Cell(document), VAlign(vAlign) {
  if (!attributes) return;
  for (const auto& attribute : *attributes) {
    switch (attribute->Symbol) {
      case AttBgColor: {
        int32_t color = 0;
        if (ParseColor(attribute->Text, color)) {
          HasBgColor = true;
          BgColor = color;
        }
        break;
      }
      // Spans wider than a table may be are kept to one column more than
      // that, so an absurd span still meets the column limit at once.
      case AttColSpan:
        // The limit is applied before the cast: 300 put straight into eight signed bits would
        // become 44.
        if (attribute->Number > 1) ColSpan = static_cast<int8_t>(qMin(attribute->Number, kMaxSpan));
        break;
      case AttRowSpan:
        if (attribute->Number > 1) RowSpan = attribute->Number;
        break;
      case AttWidth:
        ReadSpecWidth(*attribute, SpecWidth, SpecWidthIsPercent);
        break;
      default: break;
    }
  }
}

TCellObj::TCellObj(TSectionList* document, const TCellObj& source)
    : Cell(document),
      SpecWidth(source.SpecWidth),
      RowSpan(source.RowSpan),
      ColSpan(source.ColSpan),
      VAlign(source.VAlign),
      SpecWidthIsPercent(source.SpecWidthIsPercent) {
  // Copying through the new cell ties the sections to its document, which may differ from the
  // source's.
  Cell.CopyFrom(source.Cell);
}

// --- TSectionList ----------------------------------------------------------

TSectionList::TSectionList(TScoutHost* host, TTextMeasurer* measurer)
    : TCell(this), View(host), ErrorSink(&DefaultErrorSink()), measurer_(measurer) {
  NewRecords();
}

// The arena holds a second reference, so faces and links last as long as the runs that point at
// them, even after the document has moved on to new records.
void TSectionList::NewRecords() {
  records_ = std::make_shared<TRunRecords>();
  arena_.Keep(records_);
}

TSectionList::~TSectionList() {
  // Sections point at form controls, and controls at their forms: free the
  // sections first, then the forms.
  FreeAll();
  FormList.FreeAll();
  MapList.FreeAll();
}

const TFontMetricsInfo& TSectionList::Metrics(const TFontSpec& font) {
  auto it = metrics_.find(font);
  if (it == metrics_.end()) it = metrics_.insert(font, measurer_->Metrics(font));
  return it.value();
}

// Runs of the same font share one face per set of records. The index keeps addresses of elements
// in Faces, so that container must not move them as it grows.
const TRunFace* TSectionList::Face(const TMyFont& font) {
  auto it = records_->FaceIndex.constFind(font);
  if (it != records_->FaceIndex.constEnd()) return it.value();
  const TFontMetricsInfo& info = Metrics(font);
  records_->Faces.push_back(
      TRunFace{this, records_.get(), font, info.LineHeight, info.TextHeight, info.Overhang, info.Descent});
  return records_->FaceIndex.insert(font, &records_->Faces.back()).value();
}

namespace {

// Seeded per process, so a page cannot choose links that all meet in one
// place of the table.
std::size_t LinkHash(const TUrlTarget& link) { return qHashMulti(QHashSeed::globalSeed(), link.URL, link.Target); }

// Where a search for the hash starts in a table of that size, and the place
// after a slot.
std::size_t FirstSlot(std::size_t hash, std::size_t size) { return hash & (size - 1); }
// The mask does the work of a remainder and needs a size that is a power of two, which LinkNumber
// ensures by starting at 64 and doubling. From slot 63 of 64 the next is 0.
std::size_t NextSlot(std::size_t slot, std::size_t size) { return (slot + 1) & (size - 1); }

// The text in memory of its own size: what a reader built up character by
// character keeps room to grow that a kept link never uses.
QString Exactly(const QString& text) {
  return text.capacity() > text.size() ? QString(text.constData(), text.size()) : text;
}

}  // namespace

// Equal links get the same number, so a run can hold a number in place of two strings. Numbers
// start at 1 and stand for Links[number - 1]; 0 means no link and also marks a free slot.
uint32_t TSectionList::LinkNumber(const TUrlTarget& link) {
  if (link.URL.isEmpty() && link.Target.isEmpty()) return 0;
  TRunRecords& records = *records_;
  std::vector<uint32_t>& table = records.LinkSlots;
  // Keeps the table at most half full: with 64 slots, 32 known links bring it to 128 on the next
  // call. The search below has no end test and relies on meeting a free slot.
  if (2 * (records.Links.size() + 1) > table.size()) {
    std::vector<uint32_t> grown(std::max<std::size_t>(64, 2 * table.size()), 0);
    // Links keep their numbers when the table grows, since runs already hold them. They are known
    // to differ, so a free slot is all that is looked for.
    for (uint32_t number = 1; number <= records.Links.size(); ++number) {
      std::size_t slot = FirstSlot(LinkHash(records.Links[number - 1]), grown.size());
      while (grown[slot] != 0) slot = NextSlot(slot, grown.size());
      grown[slot] = number;
    }
    table.swap(grown);
  }
  for (std::size_t slot = FirstSlot(LinkHash(link), table.size());; slot = NextSlot(slot, table.size())) {
    const uint32_t number = table[slot];
    if (number == 0) {
      records.Links.push_back(TUrlTarget{Exactly(link.URL), Exactly(link.Target)});
      table[slot] = static_cast<uint32_t>(records.Links.size());
      return table[slot];
    }
    const TUrlTarget& known = records.Links[number - 1];
    if (known.URL == link.URL && known.Target == link.Target) return number;
  }
}

void TSectionList::ClearContent() {
  slicing_.reset();
  // Waiting placements point at controls that are freed with the forms below.
  placements_.clear();
  BackgroundBitmap = QImage();
  BackgroundName.clear();
  FreeAll();
  FormList.FreeAll();
  SelStart = SelEnd = 0;
  MapList.FreeAll();
  // Only runs point at the shared fonts and links. Sections taken out
  // before may still hold runs: then their records stay, and new ones start.
  if (arena_.LiveObjects() == 0) arena_.ForgetKept();
  NewRecords();
  Reading = TReaderStyle();
}

void TSectionList::SetDefaults(const QString& fontName, const QString& preFontName, TColor background,
                               TColor hotSpotColor, TColor fontColor, int32_t fontSize) {
  DefFontName = fontName.left(33);
  DefPreFontName = preFontName.left(33);
  DefFontSize = fontSize;
  DefFontColor = fontColor;
  DefHotSpotColor = hotSpotColor;
  SetBackgroundColor(background);
  // Refreshing comes last, so the sections see the new defaults.
  RefreshFonts();
}

void TSectionList::SetBackgroundColor(TColor color) {
  Background = color;
  if (OnBackgroundChange) OnBackgroundChange(*this);
}

void TSectionList::SetBackgroundImageName(const QString& name) {
  BackgroundName = name;
  BackgroundBitmap = QImage();
}

// Loads on first use. The name is cleared even if loading fails, so a missing image isn't tried
// again at each paint; while images are switched off, it waits.
QImage TSectionList::GetBackgroundImage() {
  if (!BackgroundName.isEmpty() && ViewImages) {
    uint8_t transparency = kTransparencyNone;
    QImage mask;
    BackgroundBitmap = ObtainBitmap(BackgroundName, transparency, mask);
    BackgroundName.clear();
  }
  return BackgroundBitmap;
}

// Clears the Placed marks. Painting sets them again through PlaceControl for the controls it
// meets, and ApplyControlPlacements then hides the rest.
void TSectionList::SetScrollTop(int32_t y) {
  if (y == ScrollTop) return;
  ScrollTop = y;
  ControlsMoved = true;
  for (const auto& form : FormList) {
    for (const auto& control : form->Controls) control->Placed = false;
  }
}

// An index past the end gives the top of the last section: with 3 sections, index 7 adds up the
// first two heights. Index 0 gives 0.
int32_t TSectionList::SectionTop(int index) const {
  int32_t top = 0;
  const int last = qMin(index - 1, Count() - 2);
  for (int i = 0; i <= last; ++i) top += (*this)[i]->FlowHeight;
  return top;
}

// Runs the normal copy into a receiver that just counts, so the length matches what a copy
// delivers. The counter is local, hence the reset of the pointer afterwards.
int32_t TSectionList::SelectedTextLength() {
  if (SelStart >= SelEnd) return 0;
  SelTextCount counter;
  SelectionReceiver = &counter;
  CopySelection();
  SelectionReceiver = nullptr;
  return counter.TextLength();
}

// Runs ahead of layout so that control sizes are settled when the sections are placed. Without a
// panel no controls are created, but sizes are still worked out.
void TSectionList::PrepareControls() {
  for (const auto& form : FormList) {
    for (const auto& control : form->Controls) {
      if (PaintPanel && !control->Control) control->CreateControl(PaintPanel);
      control->SizeControl(Measurer());
    }
  }
}

// Starts a layout that ContinueLayout carries on until it returns true. If preparing the controls
// fails, there is nothing to carry on and the next call returns true at once.
void TSectionList::BeginLayout(int32_t width) {
  slicing_.reset();
  LayoutErrors.clear();
  try {
    PrepareControls();
  } catch (...) {
    LaidMaxWidth = 0;
    return;
  }
  ++Generation;
  Indents.Clear();
  Indents.Reset(0, width);
  Indents.Width = width;
  LaidTopY = 0;
  FirstPos = 0;
  // No width counts as laid until the last slice is done, so LayoutAgain can't take a partial
  // result for a whole one.
  LaidWidth = -1;
  slicing_ = TSlicing{0, width, 0, 0, 0};
}

// Returns true when nothing is left to do, also after a failure. It pauses when the height is past
// untilY, the index is past untilIndex and the time is up, all three together. The first test
// comes after 16 sections, so even an expired deadline makes progress.
bool TSectionList::ContinueLayout(const QDeadlineTimer& deadline, int32_t untilY, int untilIndex) {
  if (!slicing_) return true;
  TSlicing& s = *slicing_;
  try {
    // The clock is read every few sections: most take microseconds.
    int sinceCheck = 0;
    while (s.Next < Count()) {
      LayoutSection(Indents, s.Next, 0, s.Height, s.MaxWidth, s.Pos);
      if (++sinceCheck < 16) continue;
      sinceCheck = 0;
      if (s.Height > untilY && s.Next > untilIndex && deadline.hasExpired()) break;
    }
  } catch (...) {
    slicing_.reset();
    LaidMaxWidth = 0;
    LaidHeight = 0;
    ++Generation;
    return true;
  }
  // Each slice changes how many sections can be drawn, so the drawing index has to be rebuilt.
  ++Generation;
  if (s.Next < Count()) return false;
  CharCount = s.Pos - FirstPos;
  LaidWidth = s.Width;
  LaidHeight = qMax(s.Height, Indents.LowestFloat());
  LaidMax = s.MaxWidth;
  LaidMaxWidth = s.MaxWidth;
  slicing_.reset();
  return true;
}

int32_t TSectionList::LaidSoFar(int32_t& maxWidth) const {
  if (!slicing_) {
    maxWidth = LaidMaxWidth;
    return LaidHeight;
  }
  maxWidth = slicing_->MaxWidth;
  return qMax(slicing_->Height, Indents.LowestFloat());
}

// Lays out in one go and drops a sliced layout under way. The limits stay in Indents, where the
// document's Draw expects them. After a failure the width is 0, and Draw falls back to the clip's
// width.
int32_t TSectionList::Layout(int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos) {
  slicing_.reset();
  LayoutErrors.clear();
  try {
    PrepareControls();
    const int32_t height = LayoutWithin(Indents, y, width, maxWidth, curPos);
    LaidMaxWidth = maxWidth;
    return height;
  } catch (...) {
    LaidMaxWidth = 0;
    return 0;
  }
}

// Top holds where a section starts, Reach the lowest bottom of it and those before it. Flow
// heights 20, 30, 10 with a first extent of 90 give tops 0, 20, 50 and a reach of 90 throughout.
// Reach never falls, so Draw can search it by halves even with overhanging floats.
void TSectionList::UpdateDrawIndex() {
  // While a layout goes in slices only what is laid out is drawn.
  const int laid = LaidCount();
  if (drawIndex_.Count == laid && drawIndex_.Generation == Generation) return;
  drawIndex_.Generation = Generation;
  drawIndex_.Count = laid;
  drawIndex_.Top.resize(static_cast<size_t>(laid));
  drawIndex_.Reach.resize(static_cast<size_t>(laid));
  drawIndex_.Usable = true;
  // Sums run in 64 bits and are cut to 32 when stored, so a very tall document can't wrap round.
  const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  int64_t top = 0;
  int64_t reach = INT32_MIN;
  for (int i = 0; i < laid; ++i) {
    const TSectionBase& section = *(*this)[i];
    // Sections that overlap what comes before them upset the order the
    // search relies on; such a document is walked whole.
    if (section.FlowHeight < 0 || top > INT32_MAX) drawIndex_.Usable = false;
    reach = qMax(reach, top + qMax(section.FlowHeight, section.ExtentHeight));
    drawIndex_.Top[static_cast<size_t>(i)] = clamp(top);
    drawIndex_.Reach[static_cast<size_t>(i)] = clamp(reach);
    top += section.FlowHeight;
  }
  drawIndex_.Height = clamp(top);
}

int32_t TSectionList::Draw(TScoutCanvas& canvas, const QRect& clip, int32_t clipWidth, int32_t x, int32_t y) {
  // Preformatted lines are cut where the document ends, so the whole
  // scroll range shows them.
  const int32_t width = LaidMaxWidth > 0 ? LaidMaxWidth : clipWidth;
  UpdateDrawIndex();
  Indents.LeftEdge = x;
  Indents.RightEdge = x + Indents.Width;
  Indents.ClipWidth = width;
  if (!drawIndex_.Usable) {
    for (int i = 0; i < LaidCount(); ++i) y = (*this)[i]->Draw(canvas, clip, Indents, x, y);
    return y;
  }
  // The clip in the sections' own terms: below the document's top.
  const int64_t clipTop = int64_t(clip.top()) + ScrollTop - y;
  const int64_t clipBottom = clipTop + clip.height();
  // Every section before the first whose reach gets to the clip ends above
  // it and draws nothing; from the first that starts below it on, none do.
  const auto& reach = drawIndex_.Reach;
  // With tops 0, 20, 50, reaches 20, 50, 60 and a clip from 30 to 45, the search starts at section
  // 1 and the loop stops before section 2.
  const auto first = std::lower_bound(reach.begin(), reach.end(), clipTop,
                                      [](int32_t r, int64_t top) { return r < top; }) - reach.begin();
  for (auto i = static_cast<size_t>(first); i < drawIndex_.Top.size() && drawIndex_.Top[i] < clipBottom; ++i)
    (*this)[static_cast<int>(i)]->Draw(canvas, clip, Indents, x, y + drawIndex_.Top[i]);
  return y + drawIndex_.Height;
}

// Moves are queued while painting and carried out by ApplyControlPlacements. A control without a
// widget is marked but has nothing to move.
void TSectionList::PlaceControl(TFormControlObj* control, int32_t x, int32_t y) {
  control->Placed = true;
  if (control->Control) placements_.push_back({control, x, y});
}

void TSectionList::ApplyControlPlacements() {
  std::vector<TPlacement> placements;
  // Taking the list first keeps the loop steady if moving a control leads to new placements; those
  // wait for the next call.
  placements.swap(placements_);
  for (const TPlacement& placement : placements) placement.Control->MoveTo(placement.X, placement.Y);
  if (ControlsMoved) {
    for (const auto& form : FormList) {
      for (const auto& control : form->Controls) {
        if (!control->Placed && control->Control) control->Control->hide();
      }
    }
  }
  ControlsMoved = false;
}

// The transparency goes in as the kind wanted and comes back as the kind found. Images are cached
// under the resolved name, while the request handler gets the source as written. Failed loads
// aren't cached, so they are tried again.
QImage TSectionList::ObtainBitmap(const QString& source, uint8_t& transparency, QImage& mask) {
  mask = QImage();
  if (source.isEmpty()) return {};
  const QString name = View ? View->ResolveLink(source) : source;
  int index = 0;
  if (ImageCache.Find(name, index)) {
    QImage bitmap = ImageCache.GetImage(index);
    TBitmapItem* item = ImageCache.Objects(index);
    // Transparency found in the image itself wins over the kind asked for. A corner mask is made
    // when first wanted and stays with the cached item.
    if (item->Transparency == kTransparencyGif) {
      transparency = kTransparencyGif;
    } else if (transparency == kTransparencyCorner) {
      if (item->Mask.isNull()) item->Mask = MakeTransparentMask(bitmap, false, 0);
      if (!item->Mask.isNull()) item->Transparency = kTransparencyCorner;
    }
    mask = item->Mask;
    return bitmap;
  }
  QImage bitmap;
  // A handler replaces loading altogether: if it supplies no bitmap, the name is not loaded here.
  // A colour left at -1 means it named no transparent one.
  if (OnBitmapRequest) {
    TColor color = -1;
    OnBitmapRequest(source, bitmap, color);
    if (!bitmap.isNull()) {
      if (color != -1) {
        mask = MakeTransparentMask(bitmap, true, color);
        transparency = kTransparencyGif;
      } else if (transparency == kTransparencyCorner) {
        mask = MakeTransparentMask(bitmap, false, 0);
      }
    }
  } else if (!View || !View->LoadAborted()) {
    if (IsRemoteURL(name)) {
      bitmap = LoadImageURL(name, View ? View->ImageFetcher() : nullptr, transparency, mask);
    } else if (!View || MayReadLocalFiles(View->DocumentName())) {
      bitmap = LoadImageFile(FileURLToDosName(name), transparency, mask);
    }
  }
  if (bitmap.isNull()) return {};
  // A wanted transparency that produced no mask is stored as none.
  const uint8_t kind = mask.isNull() ? uint8_t(kTransparencyNone) : transparency;
  ImageCache.AddObject(name, std::make_unique<TBitmapItem>(bitmap, mask, kind));
  return bitmap;
}

// Clearing first leaves no old sections for the font refresh in SetDefaults to work through.
void PrepareDocument(TSectionList& document, const TViewDefaults& defaults) {
  document.ClearContent();
  document.SetDefaults(defaults.FontName, defaults.PreFontName, defaults.Background, defaults.HotSpotColor,
                       defaults.FontColor, defaults.FontSize);
}

QString ColorName(TColor color) {
  static const struct {
    TColor color;
    const char* name;
  } kSystem[] = {
      {clScrollBar, "clScrollBar"}, {clWindow, "clWindow"},         {clWindowText, "clWindowText"},
      {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
      {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},       {clBtnHighlight, "clBtnHighlight"},
  };
  // Negative values are looked up as system colours; one not in the table is written as hex, so -2
  // would give sysfffffffe.
  if (color < 0) {
    for (const auto& entry : kSystem) {
      if (entry.color == color) return QLatin1String(entry.name);
    }
    return QStringLiteral("sys%1").arg(static_cast<uint32_t>(color), 8, 16, QLatin1Char('0'));
  }
  // Red sits in the lowest byte, so the bytes are written from low to high: 0x0000FF gives
  // #FF0000.
  const int32_t rgb = color & 0xFFFFFF;
  return QStringLiteral("#%1%2%3")
      .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace tabrix::scout
