/*
 * Turns the symbols and characters that Lexer reads from a page or a plain text into sections in
 * document_. Each entry point opens the lexer and calls Run, which sets the state up with
 * StartParse, runs BodyLoop or TextFileLoop and tidies up with FinishParse. BodyLoop, ListLoop,
 * TableLoop and PreLoop call one another for nested elements and share the lexer's current symbol,
 * the open section section_, the cell_ that receives it, the stack fonts_ and the styles in
 * document_.Reading. The body, list and table loops start with their own tag, or the first symbol
 * inside it, as the current symbol and leave one their caller has yet to handle.
 */
#include "scout/uReaderParser.h"

#include "scout/uImageMap.h"

#include <algorithm>
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"
#include "scout/uScoutTables.h"

namespace tabrix::scout {

namespace {

// FONT SIZE 1 to 7 (and BIG, SMALL) in twelfths of the default size.
constexpr int32_t kNormalSizes[7] = {8, 10, 12, 14, 18, 24, 36};
// The same seven sizes inside PRE. Size 3 gives 10 here, the scale PreLoop sets for its own font,
// where kNormalSizes gives 12.
constexpr int32_t kPreSizes[7] = {7, 8, 10, 12, 15, 20, 30};

// In twelfths like the tables above: level 1 is 24, twice the default size. Level 4 has the
// default size, so only the bold set in CommonElement marks it out.
int32_t HeadingScale(int level) {
  switch (level) {
    case 1: return 24;
    case 2: return 18;
    case 3: return 15;
    case 4: return 12;
    case 5: return 10;
    case 6: return 8;
    default: return 12;
  }
}

// BLOCKQUOTE is left out although StartList handles it too, because the loops must close the open
// section before they start one.
bool IsListStart(TSymbol symbol) {
  return symbol == TagOL || symbol == TagUL || symbol == TagDir || symbol == TagMenu || symbol == TagDL;
}

// An end tag is not matched with the kind of list it ends: the end of an OL also closes an open
// UL.
bool IsListEnd(TSymbol symbol) {
  return symbol == EndOL || symbol == EndUL || symbol == EndDir || symbol == EndMenu || symbol == EndDL ||
         symbol == EndBlockQuote;
}

// The start tag whose font an end tag pops.
TSymbol StartOf(TSymbol end) {
  switch (end) {
    case EndTT: return TagTT;
    case EndCode: return TagCode;
    case EndKbd: return TagKbd;
    case EndSamp: return TagSamp;
    case EndFont: return TagFont;
    case EndBig: return TagBig;
    case EndSmall: return TagSmall;
    // UnknownTag marks the bottom font, which PopBackTo does not examine, so this value pops
    // nothing.
    default: return UnknownTag;
  }
}

// "left" 1, "center" 2, "right" 3 from a cell's or row's ALIGN; 0 otherwise.
uint8_t CellAlignment(const QString& text) {
  // The longest word looked for has six letters, so the cut at nine cannot turn a longer text into
  // a match.
  const QString align = text.left(9).toLower();
  if (align == QLatin1String("left")) return 1;
  if (align == QLatin1String("center")) return 2;
  if (align == QLatin1String("right")) return 3;
  return 0;
}

// Gives 0 for top, 1 for middle and 2 for bottom. For a cell, otherwise is the value of its row;
// for a row it is 1.
int VerticalAlignment(const QString& text, int otherwise) {
  const QString align = text.toLower();
  if (align == QLatin1String("top")) return 0;
  if (align == QLatin1String("middle")) return 1;
  if (align == QLatin1String("bottom")) return 2;
  return otherwise;
}

// Control characters of a page never reach a section's text, where codes 2
// and 4 mark controls and images.
QChar Shown(QChar c) { return c.unicode() < 32 && c != u'\r' ? QChar(QChar::ReplacementCharacter) : c; }

QString Shown(const QString& text) {
  QString result = text;
  for (QChar& c : result) c = Shown(c);
  return result;
}

// The symbols at which BodyLoop hands a cell or caption back to TableLoop. The end tag of a row is
// not among them: BodyLoop reads past it, and the row is closed by the next TR or by the end of
// the table.
TStopSet CellStopSet() {
  TStopSet stop;
  for (TSymbol symbol : {EndTable, TagTD, EndTD, TagTR, TagTH, EndTH, TagCaption, EndCaption}) stop.set(symbol);
  return stop;
}

}  // namespace

// AddAnchor stores names in upper case, so the search ignores case. If a name occurs twice, the
// first one read wins. The section returned is not the caller's to delete.
TSectionBase* TAnchorList::Find(const QString& name) const {
  const QString upper = name.toUpper();
  for (const TAnchor& anchor : *this) {
    if (anchor.Name == upper) return anchor.Section;
  }
  return nullptr;
}

THtmlParser::THtmlParser(TSectionList& document, TAnchorList& anchorNames)
    : document_(document), anchors_(anchorNames) {}

THtmlParser::~THtmlParser() = default;

// --- entry points ------------------------------------------------------------

void THtmlParser::ParseHTMLBuffer(const QByteArray& buffer) {
  Lexer.OpenBytes(buffer);
  Run(false);
}

void THtmlParser::ParseHTMLStrings(const QStringList& lines) {
  Lexer.OpenStrings(lines);
  Run(false);
}

// A file that cannot be opened is reported as EFileNotFound. A parse error ends the reading
// quietly, whereas ParseHTMLBuffer and ParseHTMLStrings let it through to their caller.
void THtmlParser::ParseHTMLFile(const QString& fileName) {
  try {
    Lexer.OpenFile(fileName);
  } catch (const EInOutError&) {
    throw EFileNotFound(fileName);
  }
  try {
    // Run has already called FinishParse when the error arrives here, so the section that was open
    // is in the document as well.
    Run(false);
  } catch (const EParseError&) {
    // What was read before the open comment is kept.
  }
}

void THtmlParser::ParseTextFile(const QString& fileName) {
  try {
    Lexer.OpenFile(fileName, THtmlLexer::TInputMode::PlainText);
  } catch (const EInOutError&) {
    throw EFileNotFound(fileName);
  }
  Run(true);
}

void THtmlParser::ParseTextStrings(const QStringList& lines) {
  Lexer.OpenStrings(lines, THtmlLexer::TInputMode::PlainText);
  Run(true);
}

// Resets the state of one reading, so that nothing from an earlier run carries over. The sections
// already in the document and the anchor list are left as they are.
void THtmlParser::StartParse() {
  // The document itself is the outermost cell, so CloseSection works alike inside and outside
  // tables.
  cell_ = &document_;
  Lexer.InPre = false;
  fonts_.clear();
  TMyFont base;
  base.Name = document_.DefFontName;
  base.Color = document_.DefFontColor;
  base.SetScaledSize(document_, 12);
  // The bottom entry stays for the whole reading. PushFont, Top and PopBackTo rely on the stack
  // having at least this one.
  fonts_.push_back({base, UnknownTag});
  link_.ClearLink();
  inLink_ = false;
  // Size 3 is the third entry of kNormalSizes, 12 twelfths, which matches the scale set above.
  baseFontSize_ = 3;
  Title.clear();
  Base.clear();
  BaseTarget.clear();
  alignment_ = 1;
  document_.Reading = TReaderStyle();
  bodyEnded_ = false;
  bodySeen_ = false;
  tableDepth_ = listDepth_ = ignoredTables_ = ignoredLists_ = 0;
  // A section is open from the start, so an anchor named before the first text has something to
  // point to.
  section_ = MakeInDocument<TSection>(document_, document_, 0, alignment_, nullptr, fonts_.front().Font);
}

void THtmlParser::Run(bool text) {
  StartParse();
  try {
    // The lexer needs its first character before a symbol can be read. BodyLoop in turn expects a
    // current symbol, while TextFileLoop works on the characters directly.
    Lexer.NextChar();
    if (text) {
      TextFileLoop();
    } else {
      GetSymbol();
      BodyLoop(TStopSet());
    }
  } catch (...) {
    FinishParse();
    throw;
  }
  FinishParse();
}

// Runs after a complete reading and after an exception. By now cell_ is the document again even if
// the error arose in a nested table, because each TableLoop puts back the cell it found; the open
// section therefore lands in the document.
void THtmlParser::FinishParse() {
  Lexer.Attributes.FreeAll();
  // PreLoop and TextFileLoop reset this themselves, but not when an exception leaves them.
  Lexer.InPre = false;
  if (cell_) CloseSection();
  section_.reset();
  fonts_.clear();
  link_.ClearLink();
  document_.Reading = TReaderStyle();
  // A long page's list of sections gives back the room kept for more.
  document_.ShrinkToFit();
}

// --- steps -----------------------------------------------------------------

bool THtmlParser::PushFont(TSymbol by) {
  if (static_cast<int>(fonts_.size()) >= kFontStackSize) return false;
  fonts_.push_back({fonts_.back().Font, by});
  return true;
}

// Searches from the top for the latest font pushed by kind and removes it with everything above
// it. With base, FONT and TT on the stack, the end of FONT leaves only base, and a later end of TT
// finds nothing and returns false. Index 0 is out of reach, so the base font survives.
bool THtmlParser::PopBackTo(TSymbol kind) {
  for (size_t i = fonts_.size() - 1; i >= 1; --i) {
    if (fonts_[i].PushedBy == kind) {
      fonts_.resize(i);
      return true;
    }
  }
  return false;
}

// Gives the style flag a tag switches and its new value; a null flag means the symbol is no style
// tag. The flags do not count: after two B tags, one end tag turns bold off, and the end of STRONG
// does so too.
THtmlParser::TStyleChange THtmlParser::StyleChangeOf(TSymbol symbol) {
  switch (symbol) {
    case TagB:
    case TagStrong: return {&TReaderStyle::Bold, true};
    case EndB:
    case EndStrong: return {&TReaderStyle::Bold, false};
    case TagI:
    case TagEm:
    case TagCite:
    case TagVar: return {&TReaderStyle::Italic, true};
    case EndI:
    case EndEm:
    case EndCite:
    case EndVar: return {&TReaderStyle::Italic, false};
    case TagU: return {&TReaderStyle::Underline, true};
    case EndU: return {&TReaderStyle::Underline, false};
    default: return {};
  }
}

// With no section open there is nothing to do, since NewSection passes Top() to the section it
// makes.
void THtmlParser::ChangeFont() {
  if (section_) section_->ChangeFont(Top());
}

// Replaces section_, so a section still open must go through CloseSection first or its text is
// lost.
void THtmlParser::NewSection(int level, uint8_t alignment) {
  section_ = MakeInDocument<TSection>(document_, document_, level, alignment, &link_, Top());
}

void THtmlParser::EnsureSection(int level) {
  if (!section_) NewSection(level, alignment_);
}

// Hands the open section over to the current cell. Between the cells of a table cell_ is null and
// the section is discarded. Elsewhere a null section_ means that none is open and EnsureSection
// has to make one.
void THtmlParser::CloseSection() {
  if (!section_) return;
  if (cell_) {
    section_->Compact();
    cell_->AddSection(std::move(section_));
  } else {
    section_.reset();
  }
}

// Alignment of the paragraph or heading that the current tag starts. It reads the attributes of
// that tag, so it must be called before GetSymbol moves on. An ALIGN found here holds for one
// paragraph and leaves alignment_ unchanged.
uint8_t THtmlParser::ParagraphAlignment() const {
  if (Sym() == EndP) return alignment_;
  const TAttribute* align = FindAttribute(Lexer.Attributes, AttAlign);
  if (!align) return alignment_;
  const QString text = align->Text.toLower().left(10);
  if (text == QLatin1String("left")) return 1;
  if (text == QLatin1String("center")) return 2;
  if (text == QLatin1String("right")) return 3;
  return alignment_;
}

// Lists and tables nested too deeply are only counted when they start. Their end tags must be
// taken out here, before a loop sees them, or they would close an enclosing list or table. With
// one ignored table, the first end tag is swallowed and the second ends the real one.
bool THtmlParser::SwallowIgnoredEnd() {
  if (Sym() == EndTable && ignoredTables_ > 0) {
    --ignoredTables_;
  } else if (IsListEnd(Sym()) && ignoredLists_ > 0) {
    --ignoredLists_;
  } else {
    return false;
  }
  GetSymbol();
  return true;
}

void THtmlParser::AddAnchor(const QString& name) {
  // The pointer does not own the section. It stays good when CloseSection passes the section on,
  // as only the ownership moves. BodyLoop redirects it when BODY replaces the section.
  anchors_.push_back({name.toUpper(), section_.get()});
}

void THtmlParser::StartLink(const QString& href, const QString& target) {
  // A new link ends the one still open.
  if (inLink_) EndLink();
  link_.SetLink(href, target);
  inLink_ = true;
  // With a full font stack the link still works through link_, but its text keeps the surrounding
  // font.
  if (PushFont(TagA)) {
    Top().Underline = true;
    Top().Color = document_.DefHotSpotColor;
  }
}

void THtmlParser::EndLink() {
  if (!inLink_) return;
  link_.ClearLink();
  inLink_ = false;
  // Fonts opened inside the link and still open end with it.
  PopBackTo(TagA);
}

// Collects text up to the first symbol of another kind, which stays current for BodyLoop. A second
// TITLE is appended to the first.
void THtmlParser::ReadTitle() {
  GetSymbol();
  while (Sym() == TextSy) {
    Title += Lexer.TokenText;
    GetSymbol();
  }
}

void THtmlParser::ReadBase() {
  for (const auto& attribute : Lexer.Attributes) {
    if (attribute->Symbol == AttHref) Base = attribute->Text;
    else if (attribute->Symbol == AttTarget) BaseTarget = attribute->Text;
  }
  GetSymbol();
}

// --- the body loop ---------------------------------------------------------

void THtmlParser::BodyLoop(const TStopSet& stop) {
  // CommonElement gets each symbol before the stop set is tested. A stop symbol is left unread
  // when the loop returns, because the caller acts on it.
  while (!Ended()) {
    if (SwallowIgnoredEnd()) continue;
    if (CommonElement(0)) continue;
    const TSymbol symbol = Sym();
    if (stop.test(symbol)) return;
    switch (symbol) {
      case TagBody:
        // Only the first BODY counts, and only before anything was added.
        if (!bodySeen_ && cell_ && cell_->Count() == 0) {
          // Whatever came before BODY is dropped; anchors named there move
          // to the section that takes its place.
          TSection* dropped = section_.get();
          for (const auto& attribute : Lexer.Attributes) {
            int32_t color = 0;
            const bool isColor = ParseColor(attribute->Text, color);
            if (attribute->Symbol == AttText && isColor) {
              // The current font is a copy made when it was pushed. If a FONT was opened before
              // BODY, changing the bottom entry alone would not reach it.
              fonts_.front().Font.Color = color | kPaletteRelative;
              Top().Color = color | kPaletteRelative;
              document_.DefFontColor = color | kPaletteRelative;
            } else if (attribute->Symbol == AttLink && isColor) {
              document_.DefHotSpotColor = color | kPaletteRelative;
            } else if (attribute->Symbol == AttBgColor && isColor) {
              document_.SetBackgroundColor(color | kPaletteRelative);
            } else if (attribute->Symbol == AttBackground) {
              document_.SetBackgroundImageName(attribute->Text);
            }
          }
          // The new section is made before the old one is destroyed, so the two addresses differ.
          // After this line dropped is only compared and must not be used to reach the section.
          section_ = MakeInDocument<TSection>(document_, document_, 0, alignment_, nullptr, fonts_.front().Font);
          for (TAnchor& anchor : anchors_) {
            if (dropped && anchor.Section == dropped) anchor.Section = section_.get();
          }
        }
        bodySeen_ = true;
        GetSymbol();
        break;
      case EndBody:
        // No symbol is read here, since it is this flag that ends the loop.
        bodyEnded_ = true;
        break;
      case TagHR:
        CloseSection();
        if (cell_) cell_->AddSection(MakeInDocument<THorzLine>(document_, Lexer.Attributes));
        GetSymbol();
        break;
      case TagOL:
      case TagUL:
      case TagDir:
      case TagMenu:
      case TagDL:
        // The open section is not closed here: the first item does that, and an empty list leaves
        // the section running.
        StartList(1, symbol, stop);
        break;
      case TagBlockQuote:
        // Quoted text has no LI that would close the open section. Closing it here makes the next
        // text open one at the deeper level.
        CloseSection();
        StartList(1, TagBlockQuote, stop);
        break;
      case TagTitle: ReadTitle(); break;
      case TagBase: ReadBase(); break;
      default: GetSymbol(); break;
    }
  }
}

// Runs a nested list with a limit on its depth. Beyond the limit only the start tag is skipped, so
// the items become items of the enclosing list, and SwallowIgnoredEnd later takes the end tag.
void THtmlParser::StartList(int level, TSymbol kind, const TStopSet& stop) {
  if (listDepth_ >= kMaxListDepth) {
    ++ignoredLists_;
    GetSymbol();
    return;
  }
  ++listDepth_;
  ListLoop(level, kind, stop);
  --listDepth_;
  // The loop stops at a list's end tag, which is read here, or at a symbol
  // of the stop set, which belongs to the caller.
  if (IsListEnd(Sym())) GetSymbol();
}

// Handles the elements allowed in body, lists and cells alike. It returns true once it has dealt
// with the symbol and read the next one, and false with the symbol untouched. Cases that break
// rely on the GetSymbol at the end; those that return true have already read on. New sections are
// indented by level.
bool THtmlParser::CommonElement(int level) {
  TReaderStyle& style = document_.Reading;
  const TSymbol symbol = Sym();
  if (const TStyleChange change = StyleChangeOf(symbol); change.flag) {
    style.*change.flag = change.on;
    ChangeFont();
    GetSymbol();
    return true;
  }
  switch (symbol) {
    case TextSy:
      EnsureSection(level);
      section_->AddText(Lexer.TokenText);
      break;
    case TagP:
    case EndP: {
      CloseSection();
      if (cell_) cell_->AddSection(MakeInDocument<TParagraphSpace>(document_));
      // Blanks between two paragraph tags would come back as text and end the loop below.
      Lexer.SkipBlanks();
      uint8_t alignment = ParagraphAlignment();
      GetSymbol();
      // A run of paragraph tags makes one space, and the last tag decides the alignment: a centred
      // P followed at once by a plain P gives a paragraph with alignment_.
      while (Sym() == TagP || Sym() == EndP) {
        alignment = ParagraphAlignment();
        Lexer.SkipBlanks();
        GetSymbol();
      }
      NewSection(level, alignment);
      return true;
    }
    case TagBR: {
      // The new line continues with the alignment of the section it breaks, which may come from
      // the ALIGN of a P that alignment_ does not hold.
      const uint8_t alignment = section_ ? section_->EnsureNotEmpty() : alignment_;
      CloseSection();
      NewSection(level, alignment);
      section_->SetClear(Lexer.Attributes);
      break;
    }
    case TagCenter:
    case EndCenter:
      CloseSection();
      // This is one value and not a stack, so the first end tag of nested CENTERs goes back to
      // left.
      alignment_ = symbol == TagCenter ? 2 : 1;
      NewSection(level, alignment_);
      break;
    case TagSub:
    case TagSup:
    case EndSub:
    case EndSup:
      style.Script = symbol == TagSub ? 1 : symbol == TagSup ? 2 : 0;
      ChangeFont();
      break;
    case TagTT:
    case TagCode:
    case TagKbd:
    case TagSamp:
      if (PushFont(symbol)) {
        Top().Name = document_.DefPreFontName;
        Top().SetScaledSize(document_, 10);
        Top().UsePreFont = true;
        ChangeFont();
      }
      break;
    case EndTT:
    case EndCode:
    case EndKbd:
    case EndSamp:
    case EndFont:
    case EndBig:
    case EndSmall:
      if (PopBackTo(StartOf(symbol))) ChangeFont();
      break;
    case TagFont:
    case TagBaseFont:
      if (FontRule(symbol, false)) ChangeFont();
      break;
    case TagBig:
    case TagSmall:
      if (BigSmallRule(symbol)) ChangeFont();
      break;
    case TagAddress:
      CloseSection();
      if (PushFont(TagAddress)) Top().Italic = true;
      NewSection(level, alignment_);
      break;
    case EndAddress:
      // The section is closed before the font is popped, and the next text opens one with the
      // restored font, so no ChangeFont is needed.
      CloseSection();
      PopBackTo(TagAddress);
      break;
    case TagA: {
      // Looked up in advance, because TARGET may follow HREF in the tag.
      const TAttribute* target = FindAttribute(Lexer.Attributes, AttTarget);
      for (const auto& attribute : Lexer.Attributes) {
        if (attribute->Symbol == AttName && !attribute->Text.isEmpty()) {
          // An anchor needs a section to point to. A link does not, since NewSection passes link_
          // on.
          EnsureSection(level);
          AddAnchor(attribute->Text);
        } else if (attribute->Symbol == AttHref && !attribute->Text.isEmpty()) {
          StartLink(attribute->Text, target ? target->Text : QString());
          if (section_) section_->ChangeLink(AttHref, Top(), &link_);
        }
      }
      break;
    }
    case EndA:
      // The link's font must be popped first, so that Top() below is the font that continues after
      // the link.
      if (inLink_) EndLink();
      if (section_) section_->ChangeLink(EndA, Top(), nullptr);
      break;
    case TagH:
      // The stack is tested before anything is closed. A heading that finds it full has no effect,
      // and its text continues in the open section.
      if (static_cast<int>(fonts_.size()) < kFontStackSize) {
        CloseSection();
        PushFont(TagH);
        Top().SetScaledSize(document_, HeadingScale(Lexer.HeadingLevel));
        if (Lexer.HeadingLevel >= 1 && Lexer.HeadingLevel <= 6) Top().Bold = true;
        if (cell_) cell_->AddSection(MakeInDocument<THeadingSpace>(document_, Lexer.HeadingLevel));
        NewSection(level, ParagraphAlignment());
      }
      break;
    case EndH:
      // Without a heading on the stack a stray end tag adds no space. The search skips the base
      // font.
      if (std::any_of(fonts_.begin() + 1, fonts_.end(), [](const TStackedFont& f) { return f.PushedBy == TagH; })) {
        CloseSection();
        if (cell_) cell_->AddSection(MakeInDocument<THeadingSpace>(document_, Lexer.HeadingLevel));
        PopBackTo(TagH);
      }
      break;
    case TagPre: PreLoop(level); return true;
    case TagTable: TableLoop(); return true;
    case TagImg:
      EnsureSection(level);
      section_->AddImage(Lexer.Attributes);
      break;
    case TagInput:
    case TagSelect: {
      EnsureSection(level);
      TFormControlObj* control = section_->AddFormControl(symbol, Lexer.Attributes);
      // The loop leaves the end tag of SELECT as the current symbol, and the GetSymbol below reads
      // past it.
      if (symbol == TagSelect) OptionLoop(static_cast<TListBoxFormControlObj*>(control));
      break;
    }
    case TagTextArea:
      EnsureSection(level);
      TextAreaLoop(static_cast<TTextAreaFormControlObj*>(section_->AddFormControl(symbol, Lexer.Attributes)));
      break;
    case EndTextArea: break;
    case TagForm: style.CurrentForm = ThtmlForm::Create(document_, &Lexer.Attributes); break;
    case EndForm: style.CurrentForm = nullptr; break;
    case TagMap: MapLoop(true); return true;
    case TagPage:
      CloseSection();
      if (cell_) cell_->AddSection(MakeInDocument<TPage>(document_));
      break;
    case TagScript:
    case TagStyle: SkipRawContent(symbol); break;
    default: return false;
  }
  GetSymbol();
  return true;
}

void THtmlParser::SkipRawContent(TSymbol kind) {
  Lexer.SkipRawContent(SymbolName(kind));
}

// Pushes the font that a FONT or BASEFONT tag describes and returns whether it differs from the
// current one. A size with a sign counts from baseFontSize_: with base 3, +2 gives 5, which is 18
// twelfths in normal text and 15 in PRE. Results are held within 1 to 7, which keeps the table
// index in range. BASEFONT also moves the base for later signed sizes.
bool THtmlParser::FontRule(TSymbol symbol, bool preformatted) {
  const bool baseFont = symbol == TagBaseFont;
  int size = 0;
  bool hasColor = false;
  int32_t color = 0;
  QString face;
  for (const auto& attribute : Lexer.Attributes) {
    if (attribute->Symbol == AttSize) {
      int64_t n = attribute->Number;
      const QString& text = attribute->Text;
      if (text.size() >= 2 && (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))) {
        n += baseFontSize_;
      }
      size = static_cast<int>(n < 1 ? 1 : n > 7 ? 7 : n);
      if (baseFont) baseFontSize_ = size;
    } else if (attribute->Symbol == AttColor && !baseFont) {
      hasColor = ParseColor(attribute->Text, color) || hasColor;
    } else if (attribute->Symbol == AttFace && !baseFont && !attribute->Text.isEmpty()) {
      face = attribute->Text.left(50);
    }
  }
  // A FONT that sets nothing is pushed all the same, so that its end tag pops this entry and not
  // that of an outer FONT.
  if (!PushFont(symbol)) return false;
  if (size == 0 && !hasColor && face.isEmpty()) return false;
  if (hasColor) Top().Color = color;
  if (size != 0) Top().SetScaledSize(document_, (preformatted ? kPreSizes : kNormalSizes)[size - 1]);
  if (!face.isEmpty()) Top().Name = face;
  return true;
}

// Moves one step through kNormalSizes from the current scale: BIG takes 12 to 14, SMALL takes it
// to 10. Nothing is pushed when the scale is already at the end of the table, or is not in it,
// like the 15 of a level 3 heading.
bool THtmlParser::BigSmallRule(TSymbol symbol) {
  const int32_t scale = Top().Scale;
  int position = -1;
  for (int i = 0; i < 7; ++i) {
    if (kNormalSizes[i] == scale) {
      position = i;
      break;
    }
  }
  if (position < 0) return false;
  const int next = symbol == TagBig ? position + 1 : position - 1;
  if (next < 0 || next > 6) return false;
  if (!PushFont(symbol)) return false;
  Top().SetScaledSize(document_, kNormalSizes[next]);
  return true;
}

// --- lists -------------------------------------------------------------------

void THtmlParser::ListLoop(int level, TSymbol kind, const TStopSet& stop) {
  int32_t index = 1;
  if (kind == TagOL) {
    const TAttribute* start = FindAttribute(Lexer.Attributes, AttStart);
    // START and PLAIN belong to the list's own tag and have to be read before GetSymbol moves on.
    // A negative START leaves the count at 1.
    if (start && start->Number >= 0) index = start->Number;
  }
  const bool noBullets = kind == TagUL && FindAttribute(Lexer.Attributes, AttPlain) != nullptr;
  // Indentation for whatever follows an item. In a DL at level 1, text after a DT is set at level
  // 0 and after a DD at level 1.
  int commonLevel = level;
  GetSymbol();
  if (IsListEnd(Sym())) return;
  while (!Ended()) {
    if (SwallowIgnoredEnd()) continue;
    const TSymbol symbol = Sym();
    if (IsListEnd(symbol)) break;
    if (symbol == TagLI) {
      CloseSection();
      if (kind == TagOL) {
        section_ = MakeInDocument<TOListItem>(document_, document_, level, &link_, Top(), index);
        ++index;
      } else {
        auto item = MakeInDocument<TUListItem>(document_, document_, level, &link_, Top());
        item->SetNoMarker(noBullets);
        section_ = std::move(item);
      }
      commonLevel = level;
      Lexer.SkipBlanks();
      GetSymbol();
      // A P right after LI would close the new item and put a paragraph space between its marker
      // and its text. The blanks are skipped above so that this P is seen.
      if (Sym() == TagP) GetSymbol();
    } else if (symbol == TagDD || symbol == TagDT) {
      CloseSection();
      commonLevel = symbol == TagDD ? level : level - 1;
      section_ = MakeInDocument<TDListItem>(document_, document_, commonLevel, &link_, Top());
      GetSymbol();
    } else if (IsListStart(symbol)) {
      StartList(level + 1, symbol, stop);
    } else if (symbol == TagBlockQuote) {
      CloseSection();
      StartList(level + 1, TagBlockQuote, stop);
    } else if (symbol == TagHR) {
      CloseSection();
      if (cell_) cell_->AddSection(MakeInDocument<THorzLine>(document_, Lexer.Attributes));
      GetSymbol();
    } else if (symbol == TagTable) {
      // TABLE is caught before CommonElement, so that an item holding nothing but a table has some
      // content when TableLoop closes its section.
      if (section_) section_->EnsureNotEmpty();
      TableLoop();
    } else if (CommonElement(commonLevel)) {
    } else if (stop.test(symbol)) {
      // A stop symbol, such as the next TD, ends a list that has no end tag. The open section is
      // left for the caller to close.
      return;
    } else {
      GetSymbol();
    }
  }
  CloseSection();
}

// --- tables ------------------------------------------------------------------

void THtmlParser::TableLoop() {
  // Beyond the limit only the TABLE tag is skipped. The rows and cells of that table are then
  // taken as those of the enclosing one.
  if (tableDepth_ >= kMaxTableDepth) {
    ++ignoredTables_;
    GetSymbol();
    return;
  }
  ++tableDepth_;
  // The text before the table must go into the enclosing cell while cell_ still points to it.
  CloseSection();
  TCell* enclosing = cell_;
  const uint8_t savedAlignment = alignment_;
  const TReaderStyle savedStyle = document_.Reading;
  // Null marks the state between cells.
  cell_ = nullptr;
  auto table = MakeInDocument<ThtmlTable>(document_, document_, alignment_, Lexer.Attributes);
  bool firstRow = true;
  // The row's cells go into the row at its end, which then holds them in
  // room of their exact number.
  std::vector<std::unique_ptr<TCellObj>> row;
  std::unique_ptr<TCellObj> cellObj;
  uint8_t rowAlignment = 0;
  int rowVAlign = 1;
  static const TStopSet kCellStop = CellStopSet();

  // Finishes the open cell and moves it into row. A cell that is not cellObj's own, such as the
  // caption, is closed without being added. The section has to be closed first, as it needs cell_.
  auto closeCell = [&] {
    if (!cell_) return;
    CloseSection();
    if (cellObj && cell_ == &cellObj->Cell) row.push_back(std::move(cellObj));
    cellObj.reset();
    cell_ = nullptr;
  };
  // Adds the cells collected so far as one row. The next TR or the end of the table calls it, so a
  // table without any cells gets a single empty row.
  auto closeRow = [&] {
    auto cells = MakeInDocument<TCellList>(document_);
    cells->Reserve(static_cast<int>(row.size()));
    for (auto& cell : row) cells->Add(std::move(cell));
    row.clear();
    table->Rows.Add(std::move(cells));
  };
  // Whatever was read stays in the document, also when the reading stops
  // early.
  auto finish = [&] {
    if (cell_) CloseSection();
    closeCell();
    cell_ = nullptr;
    // A page holds thousands of tables: they keep no room for rows that
    // will not come.
    closeRow();
    table->Rows.ShrinkToFit();
    cell_ = enclosing;
    if (enclosing) enclosing->AddSection(std::move(table));
    // Of the reading styles only these three are put back: a FORM begun in a cell remains the
    // current form after the table.
    document_.Reading.Bold = savedStyle.Bold;
    document_.Reading.Italic = savedStyle.Italic;
    document_.Reading.Underline = savedStyle.Underline;
    alignment_ = savedAlignment;
    --tableDepth_;
  };

  try {
    GetSymbol();
    while (!Ended()) {
      if (SwallowIgnoredEnd()) continue;
      const TSymbol symbol = Sym();
      if (symbol == EndTable) break;
      if (symbol == TagTD || symbol == TagTH) {
        // A table may start with a cell and no TR. The first TR after it must then close that row.
        firstRow = false;
        closeCell();
        if (symbol == TagTH) {
          // The cell's own ALIGN comes first, then that of the row, then centre for TH and left
          // for TD. In a row aligned right, a plain TH gets 3 and a TH with ALIGN left gets 1.
          alignment_ = rowAlignment != 0 ? rowAlignment : 2;
          document_.Reading.Bold = true;
        } else {
          alignment_ = rowAlignment != 0 ? rowAlignment : 1;
          document_.Reading.Bold = false;
        }
        int vAlign = rowVAlign;
        for (const auto& attribute : Lexer.Attributes) {
          if (attribute->Symbol == AttAlign) {
            if (const uint8_t a = CellAlignment(attribute->Text)) alignment_ = a;
          } else if (attribute->Symbol == AttVAlign) {
            vAlign = VerticalAlignment(attribute->Text, rowVAlign);
          }
        }
        cellObj = MakeInDocument<TCellObj>(document_, &document_, &Lexer.Attributes, static_cast<uint8_t>(vAlign));
        cell_ = &cellObj->Cell;
        GetSymbol();
        BodyLoop(kCellStop);
      } else if (symbol == TagTR) {
        if (firstRow) {
          firstRow = false;
        } else {
          closeCell();
          closeRow();
        }
        const TAttribute* align = FindAttribute(Lexer.Attributes, AttAlign);
        rowAlignment = align ? CellAlignment(align->Text) : 0;
        const TAttribute* vAlign = FindAttribute(Lexer.Attributes, AttVAlign);
        rowVAlign = vAlign ? VerticalAlignment(vAlign->Text, 1) : 1;
        GetSymbol();
      } else if (symbol == TagCaption) {
        closeCell();
        if (const TAttribute* align = FindAttribute(Lexer.Attributes, AttAlign)) {
          // Any word other than bottom puts the caption on top; without ALIGN the table's own
          // setting stays.
          table->CaptionOnTop = align->Text.toLower() != QLatin1String("bottom");
        }
        cell_ = &table->CaptionCell();
        alignment_ = 2;
        GetSymbol();
        BodyLoop(kCellStop);
        CloseSection();
        cell_ = nullptr;
        // BodyLoop may also have stopped at a TR or TD because the caption has no end tag. That
        // symbol is left for this loop.
        if (Sym() == EndCaption) GetSymbol();
      } else if (symbol == EndTD || symbol == EndTH) {
        closeCell();
        GetSymbol();
      } else if (symbol == TextSy && enclosing) {
        // Text between cells goes before the table, into the enclosing cell.
        cell_ = enclosing;
        BodyLoop(kCellStop);
        CloseSection();
        cell_ = nullptr;
      } else {
        GetSymbol();
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Read after finish, so an error from the lexer finds the table already in the document.
  GetSymbol();
}

// --- preformatted text -------------------------------------------------------

void THtmlParser::PreLoop(int level) {
  // Reads text character by character and asks the lexer for a symbol only at an ampersand or a
  // tag. Each line becomes a section of its own, aligned left whatever surrounds it.
  CloseSection();
  if (PushFont(TagPre)) {
    Top().Name = document_.DefPreFontName;
    Top().SetScaledSize(document_, 10);
    Top().UsePreFont = true;
  }
  auto newLine = [&] { section_ = MakeInDocument<TPreFormated>(document_, document_, level, 1, &link_, Top()); };
  newLine();
  // Text not yet given to the section. It has to be flushed before a font, link, image or control
  // is added, so that it keeps its place and the font it was read with.
  QString pending;
  auto flush = [&] {
    if (section_) section_->AddText(pending);
    pending.clear();
  };
  auto lineEnd = [&] {
    flush();
    CloseSection();
    newLine();
  };
  Lexer.InPre = true;
  TReaderStyle& style = document_.Reading;
  for (;;) {
    const QChar c = Lexer.CurrentChar;
    if (Lexer.AtEnd()) break;
    if (c == u'\r') {
      lineEnd();
      Lexer.NextChar();
    } else if (c == u'&') {
      GetSymbol();
      pending += Shown(Lexer.TokenText);
    } else if (c == u'<') {
      GetSymbol();
      const TSymbol symbol = Sym();
      // This leaves the character loop; the breaks inside the switch below only go on to the next
      // character.
      if (symbol == EndPre) break;
      if (const TStyleChange change = StyleChangeOf(symbol); change.flag) {
        flush();
        style.*change.flag = change.on;
        ChangeFont();
        continue;
      }
      switch (symbol) {
        case TagP:
        case TagBR:
          lineEnd();
          // A line end right after BR or P belongs to the same break and would otherwise add an
          // empty line.
          if (Lexer.CurrentChar == u'\r') Lexer.NextChar();
          break;
        case TagFont:
        case TagBaseFont:
          flush();
          if (FontRule(symbol, true)) ChangeFont();
          break;
        case EndFont: {
          const bool popped = PopBackTo(TagFont);
          flush();
          if (popped) ChangeFont();
          break;
        }
        case TagA: {
          const TAttribute* target = FindAttribute(Lexer.Attributes, AttTarget);
          for (const auto& attribute : Lexer.Attributes) {
            if (attribute->Symbol == AttName && !attribute->Text.isEmpty()) {
              AddAnchor(attribute->Text);
            } else if (attribute->Symbol == AttHref) {
              flush();
              if (!attribute->Text.isEmpty()) StartLink(attribute->Text, target ? target->Text : QString());
              section_->ChangeLink(AttHref, Top(), &link_);
            }
          }
          break;
        }
        case EndA:
          flush();
          if (inLink_) EndLink();
          section_->ChangeLink(EndA, Top(), nullptr);
          break;
        case TagImg:
          flush();
          section_->AddImage(Lexer.Attributes);
          break;
        case TagInput:
        case TagSelect: {
          flush();
          TFormControlObj* control = section_->AddFormControl(symbol, Lexer.Attributes);
          if (symbol == TagSelect) OptionLoop(static_cast<TListBoxFormControlObj*>(control));
          break;
        }
        case TagTextArea:
          flush();
          TextAreaLoop(static_cast<TTextAreaFormControlObj*>(section_->AddFormControl(symbol, Lexer.Attributes)));
          break;
        case TagForm: style.CurrentForm = ThtmlForm::Create(document_, &Lexer.Attributes); break;
        case EndForm: style.CurrentForm = nullptr; break;
        // The loop goes on from CurrentChar, so no further symbol may be read here: it would
        // swallow text after the map. For the same reason the SELECT and TEXTAREA cases do not
        // call GetSymbol.
        case TagMap: MapLoop(false); break;
        case TagScript:
        case TagStyle: SkipRawContent(symbol); break;
        default: break;
      }
    } else {
      pending += Shown(c);
      if (pending.size() > 200) flush();
      Lexer.NextChar();
    }
  }
  flush();
  CloseSection();
  // Must come before the GetSymbol below, so that the first symbol after PRE is read in the normal
  // mode.
  Lexer.InPre = false;
  PopBackTo(TagPre);
  GetSymbol();
}

// Tags and ampersands are ordinary characters here. Each line becomes a section, and the font is
// left on the stack for FinishParse to clear.
void THtmlParser::TextFileLoop() {
  CloseSection();
  fonts_.push_back({fonts_.back().Font, TagPre});
  Top().Name = document_.DefPreFontName;
  Top().SetScaledSize(document_, 10);
  Top().UsePreFont = true;
  Lexer.InPre = true;
  QString pending;
  section_ = MakeInDocument<TPreFormated>(document_, document_, 0, 1, &link_, Top());
  while (!Lexer.AtEnd()) {
    const QChar c = Lexer.CurrentChar;
    if (c == u'\r') {
      section_->AddText(pending);
      pending.clear();
      CloseSection();
      section_ = MakeInDocument<TPreFormated>(document_, document_, 0, 1, &link_, Top());
    } else {
      pending += Shown(c);
      // Passes long lines on in pieces, so the buffer stays at about 200 characters.
      if (pending.size() > 200) {
        section_->AddText(pending);
        pending.clear();
      }
    }
    Lexer.NextChar();
  }
  // Keeps a last line that has no line end.
  section_->AddText(pending);
  CloseSection();
  Lexer.InPre = false;
}

// --- forms and maps ----------------------------------------------------------

void THtmlParser::OptionLoop(TListBoxFormControlObj* control) {
  constexpr int kMaxOption = 80;
  QString text;
  QString value;
  bool selected = false;
  bool inOption = false;
  // Adds the option read so far, trimmed and cut to 80 characters. An option without text is
  // dropped; its value and selection are overwritten by the next OPTION.
  auto addPending = [&] {
    text = HtmlTrim(text).left(kMaxOption);
    if (text.isEmpty()) return;
    if (inOption) control->AddOption(text, value, selected);
    text.clear();
    value.clear();
    selected = false;
  };
  GetSymbol();
  while (!Ended() && Sym() != EndSelect) {
    if (Sym() == TextSy) {
      // Enough is kept to trim and cut it.
      if (inOption && text.size() < 4 * kMaxOption) text += Lexer.TokenText;
    } else if (Sym() == TagOption || Sym() == EndOption) {
      // Must run before inOption changes, because it tests whether the collected text belongs to
      // an option.
      addPending();
      inOption = Sym() == TagOption;
      if (inOption) {
        selected = FindAttribute(Lexer.Attributes, AttSelected) != nullptr;
        // An option without VALUE has none of its own.
        const TAttribute* v = FindAttribute(Lexer.Attributes, AttValue);
        value = v ? v->Text.left(kMaxOption) : QString();
      }
    }
    GetSymbol();
  }
  // The last option often has no end tag of its own.
  addPending();
  control->ResetValue();
}

// Collects the raw lines up to the end tag or the end of the input. Line ends arrive as symbols of
// their own, and an empty line between others is kept.
void THtmlParser::TextAreaLoop(TTextAreaFormControlObj* control) {
  QString line;
  Lexer.GetTextAreaSymbol();
  while (Sym() != EndTextArea && Sym() != EofSy) {
    if (Sym() == EolSy) {
      control->AddLine(line);
      line.clear();
    } else {
      line += Lexer.TokenText;
    }
    Lexer.GetTextAreaSymbol();
  }
  while (!Lexer.AtEnd() && Lexer.CurrentChar != u'>') Lexer.NextChar();
  // Steps over the closing bracket of the end tag, so that reading resumes after it.
  Lexer.NextChar();
  // The last line has no line end to add it. If it is empty, nothing is added.
  if (!line.isEmpty()) control->AddLine(line);
  control->ResetValue();
}

// Reads the areas up to the end tag of MAP. CommonElement passes true to have the next symbol
// ready, while PreLoop passes false and continues with characters.
void THtmlParser::MapLoop(bool readNext) {
  auto map = std::make_unique<TMapItem>();
  if (const TAttribute* name = FindAttribute(Lexer.Attributes, AttName)) map->Name = name->Text.toUpper();
  GetSymbol();
  while (!Ended() && Sym() != EndMap) {
    if (Sym() == TagArea) map->AddArea(Lexer.Attributes);
    GetSymbol();
  }
  // A map without its end tag is discarded when the function returns.
  if (Sym() == EndMap) document_.MapList.Add(std::move(map));
  if (readNext) GetSymbol();
}

}  // namespace tabrix::scout
