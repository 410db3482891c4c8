// Laying out, painting and hit-testing text sections: measuring ranges of a
// section's text in its runs' fonts, breaking it into lines around floating
// images, and the rule.
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"

#include <algorithm>

namespace tabrix::scout {

namespace {

// Each image or form control takes up one marker character in the text, so text offsets and object
// positions share one scale.
bool IsMarker(QChar c) { return c.unicode() == kImageMarker || c.unicode() == kFormControlMarker; }
bool IsBreak(QChar c) { return c == u' ' || IsMarker(c); }

// The last element of a Pos-ordered list whose Pos is at most `offset`.
template <typename List>
int SizeOf(const List& list) {
  // Lets the searches below work both on lists with a Count() method and on standard containers.
  if constexpr (requires { list.Count(); }) return list.Count();
  else return static_cast<int>(list.size());
}

template <typename List, typename Get>
auto LastAtOrBefore(const List& list, int32_t offset, Get get) -> decltype(get(list, 0)) {
  // Binary search: lo ends as the number of elements at or before offset, so the answer is element
  // lo - 1. With Pos 3, 8 and 20 and offset 10, lo ends at 2 and the element at 8 is returned. An
  // offset before the first element gives nullptr.
  int lo = 0;
  int hi = SizeOf(list);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (get(list, mid)->Pos <= offset) lo = mid + 1;
    else hi = mid;
  }
  return lo > 0 ? get(list, lo - 1) : nullptr;
}

// The first Pos in a Pos-ordered list that is at least `offset`; `none` when
// there is none.
template <typename List, typename Get>
int32_t FirstPosFrom(const List& list, int32_t offset, int32_t none, Get get) {
  // Here lo ends at the first element not below offset. With Pos 3, 8 and 20, offset 8 gives 8 and
  // offset 21 gives none.
  int lo = 0;
  int hi = SizeOf(list);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (get(list, mid)->Pos < offset) lo = mid + 1;
    else hi = mid;
  }
  return lo < SizeOf(list) ? get(list, lo)->Pos : none;
}

// The characters of a chunk first measured when a line is fitted; a line
// rarely holds more.
constexpr int64_t kFirstFitWindow = 128;

const auto kImageOf = [](const TImageList& list, int i) { return list[i]; };
const auto kControlOf = [](const TFormControlList& list, int i) { return list[static_cast<size_t>(i)]; };

// Layout, hit tests and drawing all take text widths from here, which keeps the places of
// characters consistent between them.
int32_t TextWidthIn(TSectionList& document, const TFontObj& run, QStringView text) {
  return document.Measurer().TextWidth(run.Font(), text) - run.Overhang();
}

// The measurer takes UTF-16: Latin-1 text is widened into a buffer of the
// thread's first, one chunk at a time.
QStringView Wide(TStoredText text) {
  // The view may point into the shared buffer, so it must be used before the next call to Wide on
  // the same thread.
  thread_local QString buffer;
  return text.Utf16(buffer);
}

// A bullet's colour on a plain page: the first level red, the second navy,
// the third maroon, then round again.
TColor BulletColor(int32_t level) {
  static const TColor kColors[] = {clRed, clNavy, clMaroon};
  // Levels below 1 count as 1; level 4 gives (4 - 1) % 3 = 0, red again.
  return kColors[(qMax(level, 1) - 1) % 3];
}

bool PlainBackground(TColor background) {
  const TColor rgb = background < 0 ? background : (background & ~kPaletteRelative);
  return rgb == clBtnFace || rgb == clWhite || rgb == clSilver;
}

}  // namespace

// --- lookups -------------------------------------------------------------------

TFontObj TSection::RunAtOffset(int32_t offset) const { return FontRuns[qMax(FontRuns.IndexAt(offset), 0)]; }

// The search finds the nearest image at or before the offset, so an exact match still has to be
// checked. A marker without an image gives nullptr, which callers must handle.
TImageObj* TSection::ImageAtOffset(int32_t offset) const {
  TImageObj* image = LastAtOrBefore(ImageList(), offset, kImageOf);
  return image && image->Pos == offset ? image : nullptr;
}

TFormControlObj* TSection::ControlAtOffset(int32_t offset) const {
  TFormControlObj* control = LastAtOrBefore(ControlList(), offset, kControlOf);
  return control && control->Pos == offset ? control : nullptr;
}

// Finds how far text from offset can be measured or drawn in one piece: up to the next run, object
// or marker, or end. With runs starting at 0 and 10 and a marker at 7, a chunk from 4 with end 30
// stops at 7.
int32_t TSection::ChunkEnd(int32_t offset, int32_t end) const {
  const TStoredText chars = Text();
  int32_t stop = end;
  const int next = FontRuns.IndexAt(offset) + 1;
  if (next < FontRuns.Count()) stop = qMin(stop, FontRuns[next].Pos);
  if (HasObjects()) {
    stop = qMin(stop, FirstPosFrom(ImageList(), offset, end, kImageOf));
    stop = qMin(stop, FirstPosFrom(ControlList(), offset, end, kControlOf));
  }
  // A marker without its object is not text either.
  for (int32_t i = offset; i < stop; ++i) {
    // A marker at offset itself forms a chunk of one character; a later one ends the chunk just
    // before it.
    if (IsMarker(chars.at(i))) return i == offset ? offset + 1 : i;
  }
  // At least one character is always taken, so callers that step from chunk to chunk can't stall.
  // The result can then lie past end, which is why MeasureRange and DrawLine clamp it.
  return qMax(stop, offset + 1);
}

bool TSection::IsPreformatted() const { return dynamic_cast<const TPreFormated*>(this) != nullptr; }

// --- measuring -----------------------------------------------------------------

int32_t TSection::MeasureRange(int32_t start, int32_t count, bool trim) const {
  const TStoredText chars = Text();
  const int32_t length = static_cast<int32_t>(chars.size());
  // Out-of-range arguments are cut to the text, so a range past its end measures 0.
  start = qBound(0, start, length);
  count = qBound(0, count, length - start);
  // Trailing blanks don't count for alignment: "ab" with two spaces is measured as two characters.
  // At least one character is kept, even if it is a space.
  if (trim) {
    while (count > 1 && chars.at(start + count - 1) == u' ') --count;
  }
  TSectionList& document = *Document;
  int64_t width = 0;
  const int32_t end = start + count;
  for (int32_t i = start; i < end;) {
    const QChar c = chars.at(i);
    if (c.unicode() == kImageMarker) {
      // Floats stand beside the lines and add nothing to a range's width.
      if (const TImageObj* image = ImageAtOffset(i); image && !image->Floats()) width += image->Width;
      ++i;
    } else if (c.unicode() == kFormControlMarker) {
      if (const TFormControlObj* control = ControlAtOffset(i)) width += control->Width;
      ++i;
    } else {
      const int32_t stop = qMin(ChunkEnd(i, end), end);
      width += TextWidthIn(document, RunAtOffset(i), Wide(chars.mid(i, stop - i)));
      i = stop;
    }
  }
  // The sum is kept in 64 bits and limited only here, so a very long text can't wrap to a wrong
  // width.
  return static_cast<int32_t>(qBound(int64_t(INT32_MIN), width, int64_t(INT32_MAX)));
}

// Returns how many characters from start fit into width, or 0 if not even the first does. Objects
// are taken whole, while text may be cut inside a word; Layout then moves the cut back to a break.
// With indents given, floats met on the way are placed or put into later, so the call has side
// effects; with nullptr it only measures.
int32_t TSection::Fit(int32_t width, int32_t limit, int32_t start, IndentManager* indents, int32_t y,
                      std::vector<TImageObj*>* later) const {
  const TStoredText chars = Text();
  TSectionList& document = *Document;
  const int32_t length = static_cast<int32_t>(chars.size());
  // Added in 64 bits, as start + limit could overflow 32.
  const int32_t end = qMin<int64_t>(length, int64_t(start) + limit);
  int64_t used = 0;
  bool lineEmpty = true;
  int32_t i = start;
  while (i < end) {
    const QChar c = chars.at(i);
    if (c.unicode() == kImageMarker || c.unicode() == kFormControlMarker) {
      TImageObj* image = c.unicode() == kImageMarker ? ImageAtOffset(i) : nullptr;
      if (image && image->Floats()) {
        // A float takes no room in the line; one that begins the line is
        // placed at once and narrows it.
        if (indents) {
          if (lineEmpty) {
            indents->AddFloat(y, image);
            // The caller worked out width before this float was placed, so its room is taken off
            // here: of 300 pixels, a 100-pixel image with an HSpace of 10 leaves 190 for text.
            used += image->Width + image->HSpace;
          } else if (later) {
            // A float met after the line has content can't narrow it any more. Layout places it
            // below the line, provided the line still reaches it after breaking.
            later->push_back(image);
          }
        }
        ++i;
        continue;
      }
      int32_t w = 0;
      if (image) w = image->Width;
      else if (const TFormControlObj* control = c.unicode() == kFormControlMarker ? ControlAtOffset(i) : nullptr)
        w = control->Width;
      // An object that doesn't fit ends the line in front of it. On an empty line this can return
      // 0, which Layout raises to 1.
      if (used + w > width) break;
      used += w;
      lineEmpty = false;
      ++i;
      continue;
    }
    const TFontObj run = RunAtOffset(i);
    const int64_t room = int64_t(width) - used;
    // A chunk may run on for the rest of a long paragraph: only a window of
    // it is looked at, doubled while its text still fits, so that a line
    // costs what it holds rather than what follows it.
    int32_t fitting = 0;
    for (int64_t window = kFirstFitWindow;; window *= 2) {
      const int32_t bound = static_cast<int32_t>(qMin<int64_t>(end, i + window));
      // The chunk's end when it lies within the window, else the window's.
      const int32_t stop = ChunkEnd(i, bound);
      const QStringView chunk = Wide(chars.mid(i, stop - i));
      const int32_t measured = TextWidthIn(document, run, chunk);
      // True when the chunk ended before the window did, or when the window already reaches the
      // end of the range; a wider window would then add nothing.
      const bool wholeChunk = stop < bound || bound == end;
      if (measured <= room && wholeChunk) {
        used += measured;
        lineEmpty = false;
        i = stop;
        break;
      }
      if (measured <= room) {
        // These characters are known to fit, so the search below needn't look under this count. If
        // 128 fit but 256 don't, it runs from 128 to 255.
        fitting = static_cast<int32_t>(chunk.size());
        continue;
      }
      // The largest count of the chunk's characters that fits.
      int32_t lo = fitting;
      int32_t hi = static_cast<int32_t>(chunk.size()) - 1;
      while (lo < hi) {
        // Rounded up so that lo = mid always moves forward. With lo 5 and hi 6, rounding down
        // would give 5 again and the loop would never end.
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (TextWidthIn(document, run, chunk.left(mid)) <= room) lo = mid;
        else hi = mid - 1;
      }
      return i + lo - start;
    }
  }
  return i - start;
}

// The hit tests use this on lines already laid out, where floats must be passed over without being
// placed again.
int32_t TSection::CharsInWidth(int32_t width, int32_t limit, int32_t start) const {
  return Fit(width, limit, start, nullptr, 0, nullptr);
}

// --- layout --------------------------------------------------------------------

namespace {

// The space a section's clear mode leaves above its first line; never
// negative, so a clear without floats moves nothing.
int32_t ClearSpace(uint8_t mode, const IndentManager& indents, int32_t y) {
  // The space is one less than the distance down to the limit: with the left limit at 120 and y at
  // 100, mode 1 gives 19. With nothing to clear the sum is -1, which the last line turns into 0.
  if (mode == 0) return 0;
  int32_t left = 0;
  int32_t right = 0;
  indents.ClearLimits(left, right);
  int32_t space = 0;
  if (mode == 1) space = qMax(0, left - y) - 1;
  else if (mode == 2) space = qMax(0, right - y) - 1;
  else space = qMax(left - y, qMax(0, right - y)) - 1;
  return qMax(0, space);
}

}  // namespace

// Breaks the text into LineList, starting at document height y, and returns the height the section
// takes in the flow. The text begins at position curPos, which is moved past it for the next
// section. Form controls must already have their Width and Height, as these are only read here;
// images are measured first because line breaking needs their sizes.
int32_t TSection::Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) {
  const TStoredText chars = Text();
  TopY = y;
  StartPos = curPos;
  FlowHeight = 0;
  LineList.clear();
  // The lines are gathered here and kept at their exact number. A section
  // lays out no other section, so one list per thread serves every layout.
  thread_local std::vector<LineRec> lines;
  // The list is shared by the thread's layouts, so it still holds the lines of the section before.
  lines.clear();
  const TSettings settings = Settings();
  indents.EnterLevel(y, settings.ListLevel);
  const int32_t length = static_cast<int32_t>(chars.size());
  if (length == 0) {
    FlowHeight = ExtentHeight = ClearSpace(settings.ClearMode, indents, y);
    maxWidth = 0;
    return FlowHeight;
  }
  TSectionList& document = *Document;
  const int32_t lineLeft = indents.LeftLimit(y);
  maxWidth = indents.Width;
  for (const auto& image : ImageList()) {
    const TFontObj run = RunAtOffset(image->Pos);
    image->Measure(document, &run);
    // An image or control wider than the given width raises maxWidth, which tells the caller how
    // much room is really needed.
    maxWidth = qMax(maxWidth, image->Width + LevelIndent());
  }
  for (const TFormControlObj* control : ControlList()) maxWidth = qMax(maxWidth, control->Width + LevelIndent());

  const bool pre = IsPreformatted();
  int32_t s = 0;
  bool first = true;
  std::vector<TImageObj*> later;
  // Ends the current line after n characters: finds its height and the gaps objects need, sets its
  // left edge, and moves y and s on to the next line. It works on the captured y, s and later, so
  // it must be called exactly once for each line.
  auto closeLine = [&](int32_t n, int32_t gapAbove) {
    LineRec line;
    line.FirstChar = s;
    line.GapAbove = gapAbove;
    line.CharCount = n;
    bool onlyObjects = true;
    // Runs don't give height to a line made up only of markers; there the objects alone decide.
    for (int32_t i = s; i < s + n && onlyObjects; ++i) onlyObjects = IsMarker(chars.at(i));
    if (!onlyObjects) {
      // The tallest run the line touches gives its height and descent.
      for (int r = qMax(FontRuns.IndexAt(s), 0); r < FontRuns.Count(); ++r) {
        const TFontObj run = FontRuns[r];
        // Runs are in text order, so the first one that starts at or after the line's end finishes
        // the search.
        if (run.Pos >= s + n) break;
        if (run.LineHeight() > line.LineHeight) {
          line.LineHeight = run.LineHeight();
          line.Descent = run.Descent();
        }
      }
    }
    const int32_t h0 = line.LineHeight;
    int32_t above = 0;
    int32_t below = 0;
    for (int32_t i = s; i < s + n; ++i) {
      const QChar c = chars.at(i);
      if (c.unicode() == kImageMarker) {
        const TImageObj* image = ImageAtOffset(i);
        if (!image) continue;
        const int32_t h = image->Height;
        switch (image->Align) {
          // The image's top meets the text's top, so all extra height goes below: 50 pixels on a
          // 20-pixel line add 30.
          case kAlignTop: below = qMax(below, h - h0); break;
          case kAlignMiddle: {
            // The extra height is split: 50 pixels on a 20-pixel line give 15 below and 15 above.
            // An odd pixel goes above.
            const int32_t t = (h - h0) / 2;
            below = qMax(below, t);
            above = qMax(above, h - h0 - t);
            break;
          }
          // The image stands on the baseline. With a line height of 20 and a descent of 4, 16
          // pixels lie above it, so a 50-pixel image needs 34 more.
          case kAlignBottom: above = qMax(above, h - (h0 - line.Descent)); break;
          default: break;
        }
      } else if (c.unicode() == kFormControlMarker) {
        const TFormControlObj* control = ControlAtOffset(i);
        if (!control) continue;
        // Baseline-aligned controls have only the part of the line above the baseline to stand in;
        // others may use the full line height. A 20-pixel edit on a 16-pixel line adds 4 above.
        if (control->BaselineAligned) above = qMax(above, control->Height - (h0 - line.Descent));
        else above = qMax(above, control->Height - h0);
      }
    }
    // Read after Fit has placed any float that begins the line, so the limits already take it into
    // account.
    const int32_t left = indents.LeftLimit(y);
    const int32_t right = indents.RightLimit(y);
    const int32_t w = MeasureRange(s, n, true);
    if (settings.Alignment == 1) line.LeftX = left;
    else if (settings.Alignment == 2) line.LeftX = qMax(left, static_cast<int32_t>((int64_t(right) + left - w) / 2));
    else line.LeftX = right - w;
    line.GapAbove += above;
    line.GapBelow = below;
    lines.push_back(line);
    FlowHeight += line.GapAbove + h0 + line.GapBelow;
    // Uses above rather than line.GapAbove, because the main loop has already added the clear gap
    // to y. FlowHeight hasn't seen that gap yet and takes the full GapAbove.
    y += above + h0 + below;
    // Floats met inside the line go below it; those beyond the break come
    // round again with the next line.
    for (TImageObj* image : later) {
      // Runs after y has moved, so these floats start at the bottom of the line just closed.
      if (image->Pos < s + n) indents.AddFloat(y, image);
    }
    later.clear();
    // Stays last, since the steps above still need s as the start of the line.
    s += n;
  };

  while (s < length) {
    const int32_t r = length - s;
    int32_t gapAbove = 0;
    if (first) {
      // Only the first line carries the clear gap. y moves down before the limits are read, so the
      // line is fitted at its final height.
      gapAbove = ClearSpace(settings.ClearMode, indents, y);
      y += gapAbove;
      first = false;
    }
    // A preformatted section gets a fixed 32000 whatever the limits at y are, so floats don't
    // narrow its lines.
    const int32_t avail = pre ? 32000 : indents.RightLimit(y) - indents.LeftLimit(y);
    // At least one character goes into each line, even if nothing fits; otherwise s would stand
    // still and the loop would not end.
    int32_t n = qMax(1, Fit(avail, r, s, &indents, y, &later));
    if (n >= r) {
      closeLine(r, gapAbove);
      break;
    }
    // The break falls after a space. Any further spaces join this line, so the next one doesn't
    // begin with blanks.
    if (chars.at(s + n - 1) == u' ') {
      while (n < r && chars.at(s + n) == u' ') ++n;
      closeLine(n, gapAbove);
      continue;
    }
    // The line may end right before an object, so no word has to be moved.
    if (IsMarker(chars.at(s + n))) {
      closeLine(n, gapAbove);
      continue;
    }
    int32_t k = s + n - 1;
    while (k > s && !IsBreak(chars.at(k))) --k;
    // The line ends with the last break character in reach. If 8 characters of "hello world" fit,
    // k moves back to the space at 5 and the line takes 6 characters, "hello" and its space.
    if (k > s) {
      closeLine(k - s + 1, gapAbove);
      continue;
    }
    // A word longer than the line: it stays whole and overflows.
    int32_t e = s + n;
    while (e < length && !IsBreak(chars.at(e))) ++e;
    while (e < length && chars.at(e) == u' ') ++e;
    // The spaces after the word were counted in, so they don't open the next line.
    closeLine(e - s, gapAbove);
  }
  LineList.Assign(lines, lineLeft);
  // The list lives as long as the thread, so without this one huge section would hold its memory
  // for good.
  if (lines.capacity() > 4096) lines = std::vector<LineRec>();
  curPos = StartPos + length;
  // Inside a list, the section is stretched to the bottom of its level's floats, so what follows
  // starts below them.
  if (settings.ListLevel > 0) FlowHeight = qMax(FlowHeight, indents.LevelFloatBottom() - TopY);
  // Floats can hang below the flow height. Draw tests this larger extent, so a section whose text
  // is out of view still paints a float that isn't.
  ExtentHeight = qMax(FlowHeight, indents.LowestFloat() - TopY);
  return FlowHeight;
}

// maxWidth is the width with everything on one line; minWidth is that of the widest single word or
// inline image. The widths of all floats and the level indent are added to both. Images are
// measured here again, so no Layout has to come first.
void TSection::GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) {
  const TStoredText chars = Text();
  minWidth = maxWidth = 0;
  if (chars.isEmpty()) return;
  TSectionList& document = *Document;
  int32_t inlineWidest = 0;
  int64_t floats = 0;
  for (const auto& image : ImageList()) {
    const TFontObj run = RunAtOffset(image->Pos);
    image->Measure(document, &run);
    if (image->Floats()) floats += image->Width + image->HSpace;
    else inlineWidest = qMax(inlineWidest, image->Width);
  }
  const int32_t length = static_cast<int32_t>(chars.size());
  int32_t widestWord = 0;
  for (int32_t i = 0; i < length;) {
    while (i < length && (chars.at(i) == u' ' || chars.at(i).unicode() == kImageMarker)) ++i;
    int32_t j = i;
    while (j < length && chars.at(j) != u' ' && chars.at(j).unicode() != kImageMarker) ++j;
    // Words end at spaces and image markers only, so a form control is measured together with the
    // text it touches. The check skips the empty word left after trailing blanks.
    if (j > i) widestWord = qMax(widestWord, MeasureRange(i, j - i, false));
    i = j;
  }
  const int64_t most = floats + MeasureRange(0, length, false) + LevelIndent();
  const int64_t least = qMax(inlineWidest, widestWord) + floats + LevelIndent();
  maxWidth = static_cast<int32_t>(qMin<int64_t>(most, INT32_MAX));
  minWidth = static_cast<int32_t>(qMin<int64_t>(least, INT32_MAX));
}

// Lends the base layout a width of 32000 and puts the real one back afterwards, as the following
// sections share the same indents. The base method starts maxWidth from that borrowed width, so it
// is replaced by the width the text really needs.
int32_t TPreFormated::Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) {
  const int32_t width = indents.Width;
  indents.Width = 32000;
  const int32_t height = TSection::Layout(y, indents, maxWidth, curPos);
  indents.Width = width;
  int32_t least = 0;
  GetMinMaxWidth(least, maxWidth);
  return height;
}

void TPreFormated::GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) {
  minWidth = maxWidth = 0;
  if (Text().isEmpty()) return;
  maxWidth = MeasureRange(0, static_cast<int32_t>(Text().size()), false) + LevelIndent();
  // A long line doesn't force its surroundings wider than 500 pixels: a 900-pixel text reports
  // 500, a 300-pixel one 300.
  minWidth = qMin(500, maxWidth);
}

// --- drawing -------------------------------------------------------------------

int32_t TSection::Draw(TScoutCanvas& canvas, const QRect& clip, IndentManager& indents, int32_t x, int32_t y) {
  // HotSpotAt and PositionToPoint read TopY, so drawing at another height keeps them in step.
  TopY = y;
  // Returned on the early exit too, so the next section's place doesn't depend on what was
  // visible.
  const int32_t result = y + FlowHeight;
  TSectionList& document = *Document;
  const int32_t viewTop = y - document.ScrollTop;
  if (viewTop + ExtentHeight < clip.top() || viewTop >= clip.top() + clip.height()) return result;
  // Of a long paragraph only the lines near the clip are drawn. A section
  // with pictures or controls draws every line: a float begun above the clip
  // may reach into it, and controls are placed as their lines are drawn.
  const bool everyLine = HasObjects();
  for (size_t i = 0; i < LineList.size(); ++i) {
    const LineRec& line = LineList[i];
    const int32_t height = line.GapAbove + line.LineHeight + line.GapBelow;
    // A raised or lowered run reaches a little past its line.
    const int32_t lineTop = y - document.ScrollTop - line.LineHeight;
    if (!everyLine && (lineTop + height + 2 * line.LineHeight < clip.top() || lineTop >= clip.top() + clip.height())) {
      // Skipped lines still move y, or the lines after them would be drawn too high.
      y += height;
      continue;
    }
    // DrawMarker and DrawLine expect y at the bottom of the text part, with the lower gap still to
    // come.
    y += line.GapAbove + line.LineHeight;
    if (i == 0) DrawMarker(canvas, line, x, y);
    // Passes the element itself, not the const reference, because DrawLine stores PaintX in it.
    DrawLine(canvas, indents, LineList[i], x, y);
    y += line.GapBelow;
  }
  return result;
}

// Plain sections have no marker; the list items override this.
void TSection::DrawMarker(TScoutCanvas&, const LineRec&, int32_t, int32_t) {}

void TOListItem::DrawMarker(TScoutCanvas& canvas, const LineRec& line, int32_t x, int32_t y) {
  TSectionList& document = *Document;
  const int32_t x0 = LineLeft() + x;
  // At most 7 characters are kept: 12 gives "12.", while a seven-digit number loses its dot.
  const QString number = (QString::number(ItemNumber) + QLatin1Char('.')).left(7);
  const int32_t w = document.Measurer().TextWidth(MarkerFont(), number);
  canvas.SetFont(MarkerFont());
  canvas.SetTextBackground(clNone);
  // The number ends 5 pixels left of the text, so numbers of different lengths line up on the
  // right. It shares the baseline of the item's first line.
  canvas.TextOut(x0 - 5 - w, y - line.Descent - document.ScrollTop, number);
}

void TUListItem::DrawMarker(TScoutCanvas& canvas, const LineRec& line, int32_t x, int32_t y) {
  if (ItemKind() != kBulletedItem || NoMarker()) return;
  TSectionList& document = *Document;
  // The centre lies 8 pixels left of the text and half a line height above the line's bottom.
  const int32_t cx = LineLeft() + x - 8;
  const int32_t cy = y - line.LineHeight / 2 - document.ScrollTop;
  if (PlainBackground(document.Background)) {
    const TColor color = BulletColor(ListLevel());
    canvas.SetPen(color);
    canvas.SetBrush(color);
  } else {
    // On other backgrounds the bullet is only an outline in the page's text colour.
    canvas.SetPen(document.DefFontColor);
    canvas.SetBrush(clNone);
  }
  canvas.Ellipse(cx - 2, cy - 2, cx + 3, cy + 3);
  // Sets pen and brush back to the page's colours, so the bullet's don't carry over into later
  // drawing.
  canvas.SetBrush(document.Background);
  canvas.SetPen(document.DefFontColor);
}

void TSection::DrawLine(TScoutCanvas& canvas, IndentManager& indents, LineRec& line, int32_t x0, int32_t y) {
  const TStoredText chars = Text();
  TSectionList& document = *Document;
  const int32_t scrollTop = document.ScrollTop;
  int32_t x = x0 + line.LeftX;
  // Kept for HotSpotAt and CursorAt, which measure the mouse position from here.
  line.PaintX = x;
  const int32_t lineTop = y - line.LineHeight - line.GapAbove;
  const int32_t baseline = y - line.Descent;
  // The selection as offsets in this section. They may be negative or past the text when it begins
  // or ends in another section; the comparisons below still hold.
  const int32_t s0 = document.SelStart - StartPos;
  const int32_t s1 = document.SelEnd - StartPos;
  const bool selecting = s0 < s1;
  const bool pre = IsPreformatted();
  const int32_t end = line.FirstChar + line.CharCount;
  bool onlyFloats = true;
  for (int32_t i = line.FirstChar; i < end;) {
    const QChar c = chars.at(i);
    if (c.unicode() == kImageMarker) {
      if (TImageObj* image = ImageAtOffset(i)) {
        const TFontObj found = RunAtOffset(i);
        const TFontObj* run = &found;
        if (image->Floats()) {
          // Matches Layout: a float that begins the line starts at its top, one met later starts
          // below it. Its x comes from the page's left edge and not from the running x.
          const int32_t top = onlyFloats ? lineTop : y + line.GapBelow;
          image->Draw(canvas, indents.LeftEdge + image->FloatX, top, baseline, run);
        } else {
          image->Draw(canvas, x, lineTop, baseline, run);
          x += image->Width;
          onlyFloats = false;
        }
      }
      ++i;
      continue;
    }
    onlyFloats = false;
    if (c.unicode() == kFormControlMarker) {
      if (TFormControlObj* control = ControlAtOffset(i)) {
        // Controls get their place with the scroll offset taken off, while images are handed
        // document heights and a baseline.
        int32_t top = y - control->Height - scrollTop;
        if (control->BaselineAligned) top -= line.Descent;
        document.PlaceControl(control, x, top);
        x += control->Width;
      }
      ++i;
      continue;
    }
    int32_t stop = qMin(ChunkEnd(i, end), end);
    if (selecting) {
      // Cuts the chunk at the selection's edges so each piece has one colouring. Text 0 to 20 with
      // 5 to 12 selected is drawn as 0 to 5, 5 to 12 and 12 to 20.
      if (i < s0 && s0 < stop) stop = s0;
      if (i < s1 && s1 < stop) stop = s1;
    }
    const TFontObj run = RunAtOffset(i);
    const QString text = chars.mid(i, stop - i).toString();
    const bool selected = selecting && i >= s0 && i < s1;
    TFontSpec font = run.Font();
    if (selected) {
      // Selected text swaps its colours: the font's colour goes behind it and the page background
      // becomes the letters' colour.
      canvas.SetTextBackground(font.Color);
      font.Color = document.Background;
    } else {
      canvas.SetTextBackground(clNone);
    }
    canvas.SetFont(font);
    int32_t offset = 0;
    // Script 1 lowers the text, though not in preformatted sections, and script 2 raises it. A
    // descent of 4 gives 3 pixels down, a line height of 18 gives 6 up.
    if (run.Script == 1 && !pre) offset = run.Descent() / 2 + 1;
    else if (run.Script == 2) offset = -(run.LineHeight() / 3);
    const int32_t tx = x - run.Overhang() / 2;
    const int32_t ty = baseline + offset - scrollTop;
    if (pre) {
      // QRect includes both corner points, hence the - 1: from x0 = 10 with a ClipWidth of 200 the
      // right edge is 209.
      const QRect rect(QPoint(x0, lineTop - scrollTop), QPoint(x0 + indents.ClipWidth - 1, y - scrollTop - 1));
      canvas.TextOutClipped(rect, tx, ty, text);
    } else {
      canvas.TextOut(tx, ty, text);
    }
    x += TextWidthIn(document, run, text);
    i = stop;
  }
  canvas.SetTextBackground(clNone);
}

// --- hit tests -----------------------------------------------------------------

int TSection::LineAtY(int32_t y, int32_t& lineTop, int32_t& firstOffset) const {
  // Here y counts from the section's top. The line heights are added up as in Layout, and a y on
  // the border of two lines belongs to the lower one. The output arguments are set only when a
  // line is found.
  int32_t top = 0;
  for (size_t i = 0; i < LineList.size(); ++i) {
    const LineRec& line = LineList[i];
    const int32_t bottom = top + line.GapAbove + line.LineHeight + line.GapBelow;
    if (y >= top && y < bottom) {
      lineTop = top;
      firstOffset = line.FirstChar;
      return static_cast<int>(i);
    }
    top = bottom;
  }
  return -1;
}

// Images are tried first, because a float can lie outside the lines that LineAtY knows. An image
// with a map is decided by the map alone; otherwise the link of the run at the image or character
// counts.
bool TSection::HotSpotAt(int32_t x, std::unique_ptr<TUrlTarget>& link, int32_t y) {
  auto linkOf = [&](int32_t offset) {
    const TFontObj run = RunAtOffset(offset);
    if (run.Link().URL.isEmpty()) return false;
    link = std::make_unique<TUrlTarget>(run.Link());
    return true;
  };
  if (ImageList().Count() > 0) {
    TImageHit hit;
    if (ImageList().ImageAtPoint(x, y + TopY, hit)) {
      if (hit.Map) {
        link = hit.Map->LinkAt(hit.X, hit.Y);
        return link != nullptr;
      }
      if (!linkOf(hit.Pos)) return false;
      // For a server-side map the point within the image is added to the address, as in "?12,34".
      if (hit.IsMap) link->URL += QStringLiteral("?%1,%2").arg(hit.X).arg(hit.Y);
      return true;
    }
  }
  int32_t top = 0;
  int32_t first = 0;
  const int index = LineAtY(y, top, first);
  if (index < 0) return false;
  const LineRec& line = LineList[static_cast<size_t>(index)];
  if (x < line.PaintX) return false;
  const int32_t c = CharsInWidth(x - line.PaintX, line.CharCount, line.FirstChar);
  // c whole characters fit to the left of x, so the one under the mouse has index c. If c equals
  // the line's count, x is past its end and hits nothing.
  return c < line.CharCount && linkOf(line.FirstChar + c);
}

int32_t TSection::CursorAt(int32_t x, TCell*&, int32_t& caretHeight, int32_t& caretY, int32_t& caretX, int32_t y) {
  int32_t top = 0;
  int32_t first = 0;
  const int index = LineAtY(y, top, first);
  if (index < 0) return -1;
  const LineRec& line = LineList[static_cast<size_t>(index)];
  caretHeight = line.LineHeight;
  caretY = top + line.GapAbove;
  int32_t c = 0;
  caretX = line.PaintX;
  if (x >= line.PaintX) {
    c = CharsInWidth(x - line.PaintX, line.CharCount, line.FirstChar);
    caretX = line.PaintX + MeasureRange(line.FirstChar, c, false);
    if (c < line.CharCount) {
      const int32_t next = MeasureRange(line.FirstChar + c, 1, false);
      // The caret goes to the nearer edge of the character. For one 10 pixels wide starting at
      // 100, x = 105 leaves the caret at 100 and x = 106 moves it to 110.
      if (x - caretX > next / 2) {
        caretX += next;
        ++c;
      }
    }
  }
  return StartPos + first + c;
}

bool TSection::PositionToPoint(int32_t pos, int32_t& y, int32_t& x) {
  if (Text().isEmpty() || pos < StartPos || pos > StartPos + PositionCount()) return false;
  int32_t offset = pos - StartPos;
  int32_t top = TopY;
  for (const LineRec& line : LineList) {
    // A position on the border of two lines fails this test for the upper one and so lands at the
    // start of the lower.
    if (offset < line.CharCount) {
      y = top;
      x = MeasureRange(line.FirstChar, offset, false) + line.LeftX;
      return true;
    }
    top += line.GapAbove + line.LineHeight + line.GapBelow;
    offset -= line.CharCount;
  }
  return false;
}

void TSection::CopySelection() {
  TSectionList& document = *Document;
  SelTextCount* receiver = document.SelectionReceiver;
  if (!receiver) return;
  const int32_t s0 = document.SelStart - StartPos;
  const int32_t s1 = document.SelEnd - StartPos;
  for (const LineRec& line : LineList) {
    const int32_t first = line.FirstChar;
    const int32_t last = first + line.CharCount;
    if (first >= s1 || last < s0) continue;
    if (first >= s0) {
      // Copies the line's left edge as three spaces for every full 35 pixels: a LeftX of 80 gives
      // 80 / 35 = 2 steps, or 6 spaces. A line selected from its middle gets no indent.
      const QString indent(3 * (qMax(0, line.LeftX) / 35), QLatin1Char(' '));
      if (!indent.isEmpty()) receiver->AddText(indent.constData(), static_cast<int>(indent.size()));
    }
    const int32_t from = qMax(first, s0);
    const int32_t to = qMin(last, s1);
    if (to > from) {
      QString buffer;
      // buffer has to live through the call, since the UTF-16 view may point into it.
      receiver->AddText(Text().mid(from, to - from).Utf16(buffer).data(), to - from);
    }
    // A line end is added only when the selection reaches the end of the line.
    if (s1 >= last) AddTextLine(*receiver, nullptr, 0);
  }
}

TColor BevelLightColor(const TSectionList& document) {
  const bool white = document.Background >= 0 && (document.Background & ~kPaletteRelative) == clWhite;
  return white && document.BackgroundBitmap.isNull() ? clSilver : clBtnHighlight;
}

// --- the rule ------------------------------------------------------------------

int32_t THorzLine::Draw(TScoutCanvas& canvas, const QRect& clip, IndentManager& indents, int32_t, int32_t y) {
  TopY = y;
  const int32_t result = y + FlowHeight;
  if (!Document) return result;
  TSectionList& document = *Document;
  const int32_t v = y - document.ScrollTop;
  if (v + FlowHeight < clip.top() || v >= clip.top() + clip.height()) return result;
  int32_t l = indents.LeftLimit(y);
  int32_t r = indents.RightLimit(y);
  // A negative RuleWidth gives a rule across the free width, less 10 pixels on each side.
  if (RuleWidth < 0) {
    l += 10;
    r -= 10;
  } else {
    // Between 0 and 300, a width of 50 percent gives 150, centred from 75 to 225.
    const int32_t w = RuleWidthIsPercent ? MulDiv(r - l, RuleWidth, 100) : RuleWidth;
    l += (r - l - w) / 2;
    r = l + w;
  }
  // Centres the rule in its height: 2 pixels in 20 start 9 below the top.
  const int32_t t = v + (FlowHeight - RuleSize) / 2;
  // Shadow on the left and top with a lighter colour on the right and bottom makes the rule look
  // sunken.
  canvas.SetPen(clBtnShadow);
  canvas.Line(l, t + RuleSize, l, t);
  canvas.Line(l, t, r, t);
  canvas.SetPen(BevelLightColor(document));
  canvas.Line(r, t, r, t + RuleSize);
  canvas.Line(r, t + RuleSize, l, t + RuleSize);
  return result;
}

}  // namespace tabrix::scout
