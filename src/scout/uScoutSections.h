#pragma once
// The sections of the text flow: the text section and its kinds (preformatted
// lines, list items), the vertical spaces and the rule. The reader builds a
// text section piece by piece: text, font and link changes, images and form
// controls, each at an offset of the section's text.

#include "scout/uScoutDocFonts.h"
#include "scout/uScoutModel.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <memory>
#include <vector>

namespace tabrix::scout {

class TFormControlObj;

/// The controls of one section, in text order (owned by their forms).
class TFormControlList : public std::vector<TFormControlObj*> {
 public:
  TFormControlObj* ControlAt(int32_t offset) const;
  int32_t CharsToNextControl(int32_t offset) const;
};

/// The light side of bevels and rules: silver on a white page without a
/// background image, the button highlight otherwise.
TColor BevelLightColor(const TSectionList& document);

/// One laid-out line.
struct LineRec {
  int32_t FirstChar = 0;
  int32_t GapAbove = 0;
  int32_t GapBelow = 0;
  int32_t LineHeight = 0;
  int32_t CharCount = 0;
  int32_t Descent = 0;
  int32_t LeftX = 0;
  int32_t PaintX = 0;
};

/// The lines of a section's last layout, in one block of their exact size:
/// a long page is laid out into hundreds of thousands of them.
class TLineList {
 public:
  TLineList() = default;
  TLineList(const TLineList&) = delete;
  TLineList& operator=(const TLineList&) = delete;
  ~TLineList() { clear(); }

  std::size_t size() const { return lines_ ? Header()->Count : 0; }
  /// Where the lines' flow began at the left (list markers go before it);
  /// 0 without lines.
  int32_t LineLeft() const { return lines_ ? Header()->LineLeft : 0; }
  bool empty() const { return size() == 0; }
  LineRec& operator[](std::size_t index) { return lines_[index]; }
  const LineRec& operator[](std::size_t index) const { return lines_[index]; }
  /// The line at the index; throws std::out_of_range past the last.
  const LineRec& at(std::size_t index) const;
  LineRec* begin() { return lines_; }
  LineRec* end() { return lines_ + size(); }
  const LineRec* begin() const { return lines_; }
  const LineRec* end() const { return lines_ + size(); }
  void clear();
  /// Replaces the lines with copies of these, which began at lineLeft.
  void Assign(const std::vector<LineRec>& lines, int32_t lineLeft);

 private:
  struct THeader {
    uint32_t Count;
    int32_t LineLeft;
  };
  THeader* Header() const { return reinterpret_cast<THeader*>(lines_) - 1; }
  LineRec* lines_ = nullptr;
};

/// Item kinds of text sections.
enum : uint8_t { kPlainText = 0, kNumberedItem = 1, kBulletedItem = 2, kDefinitionItem = 3 };

/// A run of text with its fonts, images and controls. A long page holds
/// hundreds of thousands of sections, so a section keeps little of its own:
/// its characters with their length in the document's text store, its
/// images and controls in a record made only for a section that has some,
/// its lines in one exact-size block.
class TSection : public TSectionBase {
 public:
  /// An empty section whose first run is a copy of the font with the
  /// reader's current style added, linked like `link` (nullptr for none).
  TSection(TSectionList& document, int32_t level, uint8_t alignment, const TUrlTarget* link, const TMyFont& font);
  ~TSection() override;

  // First, so that they fill the room the base leaves after its fields.
  uint8_t ListLevel = 0;
  uint8_t ItemKind = kPlainText;
  uint8_t Alignment = 1;
  uint8_t ClearMode = 0;

 private:
  // The images and controls of a section that has any, from the document's
  // arena; the list of controls only when there are controls.
  struct TObjects : TArenaObject {
    TImageList Images;
    std::unique_ptr<TFormControlList> Controls;
  };
  // The characters, in memory from the document's text store: just before
  // them a word of their length, with kHasObjects when a pointer to the
  // section's TObjects lies before that word. nullptr while there is none.
  QChar* text_ = nullptr;
  static constexpr uint32_t kHasObjects = 0x80000000u;
  static constexpr uint32_t kLengthMask = 0x7FFFFFFFu;
  static const TObjects kNoObjects;
  static const TFormControlList kNoControls;
  uint32_t& SizeWord() const { return *(reinterpret_cast<uint32_t*>(text_) - 1); }
  std::size_t Length() const { return text_ ? SizeWord() & kLengthMask : 0; }
  bool HasObjects() const { return text_ && (SizeWord() & kHasObjects); }

 public:
  /// The characters; code 4 marks an image and code 2 a form control. The
  /// view lasts until the text changes.
  QStringView Text() const { return QStringView(text_, static_cast<qsizetype>(Length())); }
  TFontList FontRuns;
  TLineList LineList;
  /// Where the first line's flow began at the left (list markers go before
  /// it); 0 before a layout.
  int32_t LineLeft() const { return LineList.LineLeft(); }
  /// How far the list level indents: 35 pixels a level.
  int32_t LevelIndent() const { return 35 * ListLevel; }
  const TImageList& ImageList() const { return ObjectsOrNone().Images; }
  const TFormControlList& ControlList() const {
    const TObjects& objects = ObjectsOrNone();
    return objects.Controls ? *objects.Controls : kNoControls;
  }

  /// The class name, for dumps.
  virtual const char* ClassName() const { return "TSection"; }
  /// Appends a piece of text; a space at the start of the piece is dropped
  /// after a space, at the start, and after nothing but floating images.
  virtual void AddText(QStringView piece);
  /// Gives back the room kept for more runs, once the section is read whole.
  void Compact();
  /// One space when the section is empty; returns the alignment.
  uint8_t EnsureNotEmpty();
  /// Takes the CLEAR attribute of a BR.
  void SetClear(const TAttributeList& attributes);
  /// The font from here on: a new run, or the last run's font when it starts
  /// here; the reader's style and script are applied.
  void ChangeFont(const TMyFont& font);
  /// ChangeFont, and the link from here on: `link` for HREF, none otherwise.
  void ChangeLink(TSymbol symbol, const TMyFont& font, const TUrlTarget* link);
  void AddImage(const TAttributeList& attributes);
  /// The control made for the tag; hidden fields take no place in the text.
  TFormControlObj* AddFormControl(TSymbol symbol, const TAttributeList& attributes);

  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
  void MoveTo(TSectionList& document) override;
  int32_t FindText(int32_t from, const QString& text, bool matchCase) override;
  void RefreshFonts() override;
  void CopySelection() override;
  int32_t Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) override;
  int32_t Draw(TScoutCanvas& canvas, const QRect& clip, IndentManager& indents, int32_t x, int32_t y) override;
  bool HotSpotAt(int32_t x, std::unique_ptr<TUrlTarget>& link, int32_t y) override;
  int32_t CursorAt(int32_t x, TCell*& cell, int32_t& caretHeight, int32_t& caretY, int32_t& caretX,
                   int32_t y) override;
  bool PositionToPoint(int32_t pos, int32_t& y, int32_t& x) override;
  void GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) override;

  /// The width of `count` characters from `start`: text in its runs' fonts,
  /// inline images and controls at their widths, floating images at none.
  /// With `trim`, trailing spaces are left out (at least one character stays).
  int32_t MeasureRange(int32_t start, int32_t count, bool trim) const;
  /// How many characters from `start`, at most `limit`, fit in `width`.
  int32_t CharsInWidth(int32_t width, int32_t limit, int32_t start) const;

 protected:
  TSection(TSectionList& document, const TSection& source);
  /// The run at an offset (never nullptr: the first run starts at 0).
  TFontObj* RunAtOffset(int32_t offset) const;
  /// The image or control a marker character stands for; nullptr otherwise.
  TImageObj* ImageAtOffset(int32_t offset) const;
  TFormControlObj* ControlAtOffset(int32_t offset) const;
  /// The end (exclusive) of the text chunk at `offset`: the next run start,
  /// image or control marker, or `end`.
  int32_t ChunkEnd(int32_t offset, int32_t end) const;
  /// The fitting count; with `indents`, floats are placed on the way (those
  /// met at the line's start at once, later ones into `later`).
  int32_t Fit(int32_t width, int32_t limit, int32_t start, IndentManager* indents, int32_t y,
              std::vector<TImageObj*>* later) const;
  /// The line band holding y (relative to the section's top); -1 below the last.
  int LineAtY(int32_t y, int32_t& lineTop, int32_t& firstOffset) const;
  /// Draws the chunks of one line whose text bottom is at y.
  void DrawLine(TScoutCanvas& canvas, IndentManager& indents, LineRec& line, int32_t x, int32_t y);
  /// A list item's number or bullet; nothing for other sections.
  virtual void DrawMarker(TScoutCanvas& canvas, const LineRec& line, int32_t x, int32_t y);
  bool IsPreformatted() const;
  /// Appends the piece as it is.
  void Append(QStringView piece);

 private:
  TObjects** ObjectsSlot() const { return reinterpret_cast<TObjects**>(&SizeWord()) - 1; }
  const TObjects& ObjectsOrNone() const { return HasObjects() ? **ObjectsSlot() : kNoObjects; }
  /// The section's record of images and controls, made on first use.
  TObjects& Objects();
  /// Where the memory of the characters starts (nullptr for none), and its
  /// size for `length` characters.
  const void* TextMemory() const;
  std::size_t TextBytes(std::size_t length) const;
  /// Moves the characters to new memory with room for `room` of them, with
  /// the objects' pointer before them when there are objects.
  void MoveText(std::size_t room, TObjects* objects);
};

/// One line of preformatted text: spaces are kept.
class TPreFormated : public TSection {
 public:
  TPreFormated(TSectionList& document, int32_t level, uint8_t alignment, const TUrlTarget* link, const TMyFont& font)
      : TSection(document, level, alignment, link, font) {}
  const char* ClassName() const override { return "TPreFormated"; }
  void AddText(QStringView piece) override;
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
  int32_t Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) override;
  void GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) override;

 private:
  TPreFormated(TSectionList& document, const TPreFormated& source) : TSection(document, source) {}
};

/// A bulleted list item.
class TUListItem : public TSection {
 public:
  TUListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font);
  const char* ClassName() const override { return "TUListItem"; }
  bool NoMarker = false;
  /// The font of the marker: the item's first font.
  const TMyFont& MarkerFont() const { return markerFace_->Font; }
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
  void MoveTo(TSectionList& document) override;
  void RefreshFonts() override;

 protected:
  TUListItem(TSectionList& document, const TUListItem& source);
  void DrawMarker(TScoutCanvas& canvas, const LineRec& line, int32_t x, int32_t y) override;

 private:
  const TRunFace* markerFace_;
};

/// A numbered list item.
class TOListItem : public TUListItem {
 public:
  TOListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font, int32_t number);
  const char* ClassName() const override { return "TOListItem"; }
  int32_t ItemNumber = 0;
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;

 protected:
  void DrawMarker(TScoutCanvas& canvas, const LineRec& line, int32_t x, int32_t y) override;

 private:
  TOListItem(TSectionList& document, const TOListItem& source)
      : TUListItem(document, source), ItemNumber(source.ItemNumber) {}
};

/// A DT or DD item: indented, no marker.
class TDListItem : public TUListItem {
 public:
  TDListItem(TSectionList& document, int32_t level, const TUrlTarget* link, const TMyFont& font);
  const char* ClassName() const override { return "TDListItem"; }
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;

 private:
  TDListItem(TSectionList& document, const TDListItem& source) : TUListItem(document, source) {}
};

/// The space of a paragraph break.
class TParagraphSpace : public TSectionBase {
 public:
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
  void CopySelection() override;
  void UpdateHeight() override;
};

/// The space above and below a heading.
class THeadingSpace : public TSectionBase {
 public:
  explicit THeadingSpace(int32_t level) : HeadingLevel(level) {}
  int32_t HeadingLevel;
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
  void CopySelection() override;
  void UpdateHeight() override;
};

/// A horizontal rule.
class THorzLine : public TSectionBase {
 public:
  explicit THorzLine(const TAttributeList& attributes);
  int32_t RuleSize = 2;
  int32_t RuleWidth = -1;
  bool RuleWidthIsPercent = false;
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
  void CopySelection() override;
  void UpdateHeight() override;
  int32_t Draw(TScoutCanvas& canvas, const QRect& clip, IndentManager& indents, int32_t x, int32_t y) override;

 private:
  THorzLine() = default;
};

}  // namespace tabrix::scout
