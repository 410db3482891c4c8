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
#include <cstring>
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
/// a long page is laid out into hundreds of thousands of them. The list
/// also keeps a word for its owner, lines or not, so that the settings a
/// section has from the reader take no room of their own.
class TLineList {
 public:
  TLineList() = default;
  TLineList(const TLineList&) = delete;
  TLineList& operator=(const TLineList&) = delete;
  ~TLineList() { FreeLines(); }

  std::size_t size() const { return HasLines() ? Header()->Count : 0; }
  /// Where the lines' flow began at the left (list markers go before it);
  /// 0 without lines.
  int32_t LineLeft() const { return HasLines() ? Header()->LineLeft : 0; }
  bool empty() const { return !HasLines(); }
  LineRec& operator[](std::size_t index) { return Lines()[index]; }
  const LineRec& operator[](std::size_t index) const { return Lines()[index]; }
  /// The line at the index; throws std::out_of_range past the last.
  const LineRec& at(std::size_t index) const;
  LineRec* begin() { return HasLines() ? Lines() : nullptr; }
  LineRec* end() { return begin() + size(); }
  const LineRec* begin() const { return HasLines() ? Lines() : nullptr; }
  const LineRec* end() const { return begin() + size(); }
  /// Lets the lines go; the owner's word stays.
  void clear();
  /// Replaces the lines with copies of these, which began at lineLeft.
  void Assign(const std::vector<LineRec>& lines, int32_t lineLeft);
  /// The owner's word: 0 until set, and kept however the lines change.
  uint32_t OwnerWord() const { return HasLines() ? Header()->Owner : static_cast<uint32_t>(word_ >> 1); }
  void SetOwnerWord(uint32_t word);

 private:
  struct THeader {
    uint32_t Count;
    int32_t LineLeft;
    uint32_t Owner;
  };
  // The lines, just after their block's header; or, with the lowest bit
  // set, no lines and the owner's word in the bits above it.
  std::uintptr_t word_ = 1;
  bool HasLines() const { return (word_ & 1) == 0; }
  LineRec* Lines() const { return reinterpret_cast<LineRec*>(word_); }
  THeader* Header() const { return reinterpret_cast<THeader*>(word_) - 1; }
  void FreeLines() noexcept;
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

  /// The list level: 0 outside lists, at most 255.
  uint8_t ListLevel() const { return Settings().ListLevel; }
  /// kPlainText, or the kind of list item.
  uint8_t ItemKind() const { return Settings().ItemKind; }
  /// 1 left, 2 centred, 3 right.
  uint8_t Alignment() const { return Settings().Alignment; }
  /// The CLEAR of a BR before the text: 0 none, 1 left, 2 right, 3 all.
  uint8_t ClearMode() const { return Settings().ClearMode; }
  /// A list item drawn without its bullet.
  bool NoMarker() const { return Settings().NoMarker; }
  void SetNoMarker(bool noMarker);

 private:
  // What the reader set, kept in the line list's owner word.
  struct TSettings {
    uint8_t ListLevel = 0;
    uint8_t ItemKind = kPlainText;
    uint8_t Alignment = 1;
    uint8_t ClearMode : 2 = 0;
    bool NoMarker : 1 = false;
  };
  TSettings Settings() const;
  void SetSettings(const TSettings& settings);

 protected:
  void SetItemKind(uint8_t kind);

 private:
  // The images and controls of a section that has any, from the document's
  // arena; the list of controls only when there are controls.
  struct TObjects : TArenaObject {
    TImageList Images;
    std::unique_ptr<TFormControlList> Controls;
  };
  // The characters, in memory from the document's text store: one byte
  // each while all fit in Latin-1, UTF-16 from the first that does not (kWide).
  // Just before them a word of 16 bits with the flags and, below kLongText
  // characters, the length; from kLongText on (kLong) the length is a word
  // of 32 bits before that. Before those a pointer to the section's TObjects
  // when kHasObjects. All as they fall, unaligned: most texts of a long page
  // are a few words long. nullptr while there is none.
  char* text_ = nullptr;
  static constexpr uint16_t kHasObjects = 0x8000u;
  static constexpr uint16_t kWide = 0x4000u;
  static constexpr uint16_t kLong = 0x2000u;
  static constexpr uint16_t kShortLength = 0x1FFFu;
  static constexpr std::size_t kLongText = kShortLength + 1;
  static constexpr std::size_t kMaxLength = 0x7FFFFFFF;
  static const TObjects kNoObjects;
  uint16_t Flags() const {
    uint16_t flags;
    std::memcpy(&flags, text_ - sizeof flags, sizeof flags);
    return flags;
  }
  std::size_t Length() const {
    if (!text_) return 0;
    const uint16_t flags = Flags();
    if (!(flags & kLong)) return flags & kShortLength;
    uint32_t length;
    std::memcpy(&length, text_ - sizeof(uint16_t) - sizeof length, sizeof length);
    return length;
  }
  bool HasObjects() const { return text_ && (Flags() & kHasObjects); }
  bool IsWide() const { return text_ && (Flags() & kWide); }
  // The bytes of the flags and length before the characters.
  static std::size_t LengthBytes(bool isLong) { return sizeof(uint16_t) + (isLong ? sizeof(uint32_t) : 0); }
  std::size_t LengthBytes() const { return LengthBytes(Flags() & kLong); }
  // Writes the flags (kLong among them when a long length goes before) and
  // the length, short below kLongText.
  void SetLength(uint16_t flags, std::size_t length);
  static const TFormControlList kNoControls;

 public:
  /// The characters; code 4 marks an image and code 2 a form control. The
  /// view lasts until the text changes.
  TStoredText Text() const {
    const auto length = static_cast<qsizetype>(Length());
    if (IsWide()) return QStringView(reinterpret_cast<const QChar*>(text_), length);
    return QLatin1StringView(text_, length);
  }
  TFontList FontRuns;
  TLineList LineList;
  /// Where the first line's flow began at the left (list markers go before
  /// it); 0 before a layout.
  int32_t LineLeft() const { return LineList.LineLeft(); }
  /// How far the list level indents: 35 pixels a level.
  int32_t LevelIndent() const { return 35 * ListLevel(); }
  int32_t PositionCount() const override {
    return LineList.empty() ? 0 : static_cast<int32_t>(Text().size());
  }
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
  /// The run at an offset (the first run starts at 0).
  TFontObj RunAtOffset(int32_t offset) const;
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
  void Append(TStoredText piece);

 private:
  // Where the pointer to the objects lies, when HasObjects().
  char* ObjectsSlot() const { return text_ - LengthBytes() - sizeof(TObjects*); }
  // The section's objects; nullptr when it has none.
  TObjects* ObjectsPointer() const {
    TObjects* objects = nullptr;
    if (HasObjects()) std::memcpy(&objects, ObjectsSlot(), sizeof objects);
    return objects;
  }
  const TObjects& ObjectsOrNone() const { return HasObjects() ? *ObjectsPointer() : kNoObjects; }
  /// The section's record of images and controls, made on first use.
  TObjects& Objects();
  /// Where the memory of the characters starts (nullptr for none), and its
  /// size for `length` characters.
  const void* TextMemory() const;
  std::size_t TextBytes(std::size_t length) const;
  /// Moves the characters to new memory with room for `room` of them, with
  /// the objects' pointer before them when there are objects; `wide` keeps
  /// them as UTF-16 from now on.
  void MoveText(std::size_t room, TObjects* objects, bool wide);
  /// Appends `piece`, whose characters all fit in Latin-1 when `narrow`.
  void AppendChars(TStoredText piece, bool narrow);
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
