/*
 * Models a frames page as pixel rectangles grouped into rows or columns, called majors, each split
 * into numbered places, called minors. Splitting, deleting and dragging change the pixels;
 * percentages are derived from them and serve the size checks and the compiled frame set. Panels
 * stays in creation order, so frames are found by their major and minor numbers, and these have to
 * agree with MinorCounts after each change. MakeStartPanels comes first, since the other steps
 * work on the frames and the mode it sets. A separate text routine wraps a document's BODY in a
 * NOFRAMES section.
 */
#include "tagdialogs/uFrameLayout.h"

#include "common/uOptions.h"
#include "common/uUIChores.h"

#include <QtMath>
#include <algorithm>
#include <numeric>

namespace tabrix {

void TFrameInfo::Halve(bool vertical) {
  if (vertical) {
    height /= 2;
    iHeight /= 2;
  } else {
    width /= 2;
    iWidth /= 2;
  }
}

// Item 0 of MinorCounts is a placeholder, so a major's number is also its index. Sizes use integer
// division: 7 rows on a height of 180 are 25 pixels each, with 5 left unused. Zero frames leaves
// the layout empty without dividing.
void TFrameLayout::MakeStartPanels(int n, bool rowMode) {
  RowMode = rowMode;
  ColMode = !rowMode;
  Panels.clear();
  MinorCounts = {QStringLiteral("0")};
  for (int i = 0; i < n; ++i) {
    TFrameInfo frame;
    if (rowMode) {
      frame.top = i * (H / n);
      frame.height = H / n;
      frame.width = W;
    } else {
      frame.left = i * (W / n);
      frame.width = W / n;
      frame.height = H;
    }
    frame.iMajorPos = i + 1;
    frame.iMinorPos = 1;
    Panels.push_back(frame);
    MinorCounts << QStringLiteral("1");
  }
  // This works out percentages for the first frame only; the others get theirs when they are
  // selected or when CalcAll runs.
  if (!Panels.empty()) Select(0);
}

int TFrameLayout::MinorCount(int major) const {
  return major >= 1 && major < MinorCounts.size() ? MinorCounts[major].toInt() : 0;
}

int TFrameLayout::FindFrame(int major, int minor) const {
  for (size_t i = 0; i < Panels.size(); ++i)
    if (Panels[i].iMajorPos == major && Panels[i].iMinorPos == minor) return static_cast<int>(i);
  return -1;
}

int TFrameLayout::Selected() const {
  for (size_t i = 0; i < Panels.size(); ++i)
    if (Panels[i].bActive) return static_cast<int>(i);
  return -1;
}

// An index out of range keeps the old selection. Clearing all flags first keeps at most one frame
// active, and the refreshed percentages are what CanAdd tests next.
void TFrameLayout::Select(int index) {
  if (index < 0 || index >= static_cast<int>(Panels.size())) return;
  for (TFrameInfo& frame : Panels) frame.bActive = false;
  Panels[static_cast<size_t>(index)].bActive = true;
  UpdateSize(index);
}

void TFrameLayout::UpdateSize(int index) {
  TFrameInfo& frame = Panels.at(static_cast<size_t>(index));
  // Multiplying by 100.0 avoids integer division, and the result is rounded: 77 of 310 pixels is
  // 24.8, stored as 25.
  frame.iWidth = qRound(frame.width * 100.0 / W);
  frame.iHeight = qRound(frame.height * 100.0 / H);
}

void TFrameLayout::CalcAll() {
  for (size_t i = 0; i < Panels.size(); ++i) UpdateSize(static_cast<int>(i));
}

bool TFrameLayout::CanAdd() const {
  const int at = Selected();
  if (at < 0) return false;
  const TFrameInfo& frame = Panels[static_cast<size_t>(at)];
  // The limit applies to the rounded percentage along the direction of the split. On a width of
  // 310, a frame 7 pixels wide counts as 2 percent and is refused, while 8 pixels count as 3 and
  // may be split.
  return RowMode ? frame.iWidth > 2 : frame.iHeight > 4;
}

bool TFrameLayout::CanDelete() const {
  const int at = Selected();
  // The first place has no frame before it to take over its space. Refusing it also keeps at least
  // one frame in each row or column, so the number of majors stays fixed.
  return at >= 0 && Panels[static_cast<size_t>(at)].iMinorPos != 1;
}

bool TFrameLayout::AddFrame() {
  if (!CanAdd()) return false;
  const int at = Selected();
  TFrameInfo& selected = Panels[static_cast<size_t>(at)];
  // Both halves get the halved size, so an odd pixel is dropped: 155 becomes two frames of 77.
  selected.Halve(ColMode);
  TFrameInfo frame;
  frame.width = selected.width;
  frame.height = selected.height;
  frame.left = RowMode ? selected.left + selected.width : selected.left;
  frame.top = RowMode ? selected.top : selected.top + selected.height;
  frame.iMajorPos = selected.iMajorPos;
  // The new frame first gets the next free number, which is also the new count for its major.
  // SortMinor then numbers by position: splitting place 1 of 2 creates place 3, which becomes 2
  // while the old 2 becomes 3.
  frame.iMinorPos = AddMinorPos(frame.iMajorPos);
  MinorCounts[frame.iMajorPos] = QString::number(frame.iMinorPos);
  // Growing the vector may move its items, so the selected reference must not be used from here
  // on; the index stays valid.
  Panels.push_back(frame);
  SortMinor(frame.iMajorPos);
  UpdateSize(static_cast<int>(Panels.size()) - 1);
  UpdateSize(at);
  return true;
}

bool TFrameLayout::DeleteFrame() {
  if (!CanDelete()) return false;
  const int at = Selected();
  // A copy is needed because the erase destroys the frame while its numbers are still used below.
  const TFrameInfo gone = Panels[static_cast<size_t>(at)];
  const int grows = FindFrame(gone.iMajorPos, gone.iMinorPos - 1);
  if (grows >= 0) {
    TFrameInfo& neighbour = Panels[static_cast<size_t>(grows)];
    if (RowMode) neighbour.width += gone.width;
    else neighbour.height += gone.height;
  }
  // Erasing shifts later indexes down, and the growing frame may stand later than the deleted one.
  // Split A into A and B, then A again into A and C: the creation order is A, B, C but the places
  // are A, C, B. Deleting B at index 1 lets C grow, and C moves from index 2 to 1.
  Panels.erase(Panels.begin() + at);
  MinorCounts[gone.iMajorPos] = QString::number(MinorCount(gone.iMajorPos) - 1);
  SortMinor(gone.iMajorPos);
  // The frame that took the deleted one's place is the one to go on with.
  if (grows >= 0) Select(grows > at ? grows - 1 : grows);
  return true;
}

int TFrameLayout::AddMinorPos(int major) const {
  int largest = 0;
  for (const TFrameInfo& frame : Panels)
    if (frame.iMajorPos == major) largest = std::max(largest, frame.iMinorPos);
  return largest + 1;
}

// Only a list of indexes is sorted, so Panels keeps its order and indexes held by callers stay
// valid. Position means the left edge in row mode and the top edge in column mode.
void TFrameLayout::SortMinor(int major) {
  std::vector<size_t> members;
  for (size_t i = 0; i < Panels.size(); ++i)
    if (Panels[i].iMajorPos == major) members.push_back(i);
  auto edge = [&](size_t i) { return RowMode ? Panels[i].left : Panels[i].top; };
  std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) { return edge(a) < edge(b); });
  for (size_t k = 0; k < members.size(); ++k) Panels[members[k]].iMinorPos = static_cast<int>(k) + 1;
}

TFrameEdge TFrameLayout::HoverEdge(int index, int x, int y) const {
  const TFrameInfo& frame = Panels.at(static_cast<size_t>(index));
  const bool lastInMajor = frame.iMinorPos >= MinorCount(frame.iMajorPos);
  const bool lastMajor = frame.iMajorPos >= Majors();
  // In row mode the frame to the right is the next place in the same row and the one below belongs
  // to the next row; column mode swaps the two.
  const bool rightNeighbour = RowMode ? !lastInMajor : !lastMajor;
  const bool bottomNeighbour = RowMode ? !lastMajor : !lastInMajor;
  // The sensitive strip is the last 5 pixels: for a width of 100, x from 96 to 100. The right edge
  // is tested first, so it wins in the corner when both neighbours exist.
  if (x > frame.width - 5 && x <= frame.width && rightNeighbour) return TFrameEdge::Right;
  if (y > frame.height - 5 && y <= frame.height && bottomNeighbour) return TFrameEdge::Bottom;
  return TFrameEdge::None;
}

bool TFrameLayout::SplitsWithinMajor(TFrameEdge edge) const {
  return RowMode ? edge == TFrameEdge::Right : edge == TFrameEdge::Bottom;
}

bool TFrameLayout::DragStep(int index, TFrameEdge edge, int d) {
  if (edge == TFrameEdge::None || index < 0 || index >= static_cast<int>(Panels.size())) return false;
  TFrameInfo& frame = Panels[static_cast<size_t>(index)];
  const bool horizontal = edge == TFrameEdge::Right;
  // These two return references, so the same arithmetic reads and writes either axis.
  auto near = [&](TFrameInfo& f) -> int& { return horizontal ? f.left : f.top; };
  auto size = [&](TFrameInfo& f) -> int& { return horizontal ? f.width : f.height; };
  const bool within = SplitsWithinMajor(edge);
  // Between majors the first frame of the next one stands for all of it, since the frames of a
  // major share their position and size on that axis.
  const int neighbourAt =
      within ? FindFrame(frame.iMajorPos, frame.iMinorPos + 1) : FindFrame(frame.iMajorPos + 1, 1);
  if (neighbourAt < 0) return false;
  TFrameInfo& neighbour = Panels[static_cast<size_t>(neighbourAt)];
  const int newSize = size(frame) + d;
  const int newFar = near(frame) + size(frame) + d;
  // With two frames of 100 pixels, a step of 97 leaves the neighbour 3 and passes, while 98 would
  // leave 2 and is refused. The check comes before any change, so a refused step leaves the layout
  // intact.
  if (newSize <= 2 || newFar >= near(neighbour) + size(neighbour) - 2) return false;
  if (within) {
    size(frame) += d;
    near(neighbour) += d;
    size(neighbour) -= d;
  } else {
    const int major = frame.iMajorPos;
    // A boundary between majors runs along all their frames, so each frame on both sides must
    // change or the rows would no longer line up.
    for (TFrameInfo& f : Panels) {
      if (f.iMajorPos == major + 1) {
        near(f) += d;
        size(f) -= d;
      } else if (f.iMajorPos == major) {
        size(f) += d;
      }
    }
  }
  UpdateSize(index);
  return true;
}

QString TFrameLayout::CompileHTML() {
  static const char* const scrolling[] = {"AUTO", "NO", "YES"};
  // Dragging refreshes the percentages of the dragged frame only, so all are recomputed before
  // they are written.
  CalcAll();
  const int n = Majors();
  // The comparison picks the axis: majors in row mode and minors in column mode use the height,
  // the other two cases the width.
  auto frameSize = [&](const TFrameInfo& f, bool major) { return (major == RowMode) ? f.iHeight : f.iWidth; };
  QStringList outer;
  for (int i = 1; i <= n; ++i) {
    const auto found = std::find_if(Panels.begin(), Panels.end(), [&](const TFrameInfo& f) { return f.iMajorPos == i; });
    if (found != Panels.end()) outer << QString::number(frameSize(*found, true)) + QLatin1Char('%');
  }
  const QString crlf = QStringLiteral("\r\n");
  auto tag = [](const QString& text) { return TTabrixOptions::FormatTag(text); };
  QString html = tag(QLatin1String(RowMode ? "<FRAMESET ROWS=\"" : "<FRAMESET COLS=\"") + outer.join(QLatin1Char(',')) +
                     QLatin1String("\">")) + crlf;
  for (int i = 1; i <= n; ++i) {
    const int m = MinorCount(i);
    // A row (or column) of one frame stands directly in the outer set.
    if (m > 1) {
      QStringList inner;
      for (int j = 1; j <= m; ++j) {
        const int at = FindFrame(i, j);
        if (at >= 0) inner << QString::number(frameSize(Panels[static_cast<size_t>(at)], false)) + QLatin1Char('%');
      }
      html += QLatin1Char('\t') +
              tag(QLatin1String(RowMode ? "<FRAMESET COLS=\"" : "<FRAMESET ROWS=\"") + inner.join(QLatin1Char(',')) +
                  QLatin1String("\">")) + crlf;
    }
    for (int j = 1; j <= m; ++j) {
      const int at = FindFrame(i, j);
      if (at < 0) continue;
      const TFrameInfo& f = Panels[static_cast<size_t>(at)];
      // A scrolling value outside 0 to 2 is clamped to the nearest entry, so 5 gives YES.
      html += QLatin1String("\t\t") + tag(QLatin1String("<FRAME NAME=\"") + f.sName + QLatin1String("\" SRC=\"") + f.sURL +
              QLatin1String("\" MARGINHEIGHT=") + QString::number(f.iMarginHeight) + QLatin1String(" MARGINWIDTH=") +
              QString::number(f.iMarginWidth) + QLatin1String(" SCROLLING=") +
              QLatin1String(scrolling[std::clamp(f.iScrolling, 0, 2)]) +
              (f.bResizable ? QString() : QStringLiteral(" NORESIZE")) + QLatin1Char('>')) + crlf;
    }
    if (m > 1) html += QLatin1Char('\t') + tag(QStringLiteral("</FRAMESET>")) + crlf;
  }
  return html + tag(QStringLiteral("</FRAMESET>")) + crlf;
}

namespace {

// True when pos lies inside a NOFRAMES section of text.
bool InsideNoFrames(const QString& text, qsizetype pos) {
  // At position 0 the searches below would start from -1, which Qt takes as the last character,
  // and so scan the whole text.
  if (pos <= 0) return false;
  const qsizetype open = text.lastIndexOf(QLatin1String("<noframes"), pos - 1, Qt::CaseInsensitive);
  if (open < 0) return false;
  const qsizetype close = text.lastIndexOf(QLatin1String("</noframes"), pos - 1, Qt::CaseInsensitive);
  // The position is inside when the last opening tag before it comes after the last closing one; a
  // missing closing tag gives -1 and also counts as inside.
  return close < open;
}

}  // namespace

QString AddNoFramesSection(const QString& text, qsizetype* position) {
  static const QString open = QStringLiteral("<BODY"), close = QStringLiteral("</BODY>");
  static const QString before = QStringLiteral("<NOFRAMES>\r\n"), after = QStringLiteral("\r\n</NOFRAMES>");
  // The caret's original place is kept for the comparisons, because the tag positions refer to the
  // unchanged text while the caret itself moves on with each insertion.
  const qsizetype start = position ? *position : 0;
  QString result;
  qsizetype copied = 0;
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype o = text.indexOf(open, at, Qt::CaseInsensitive);
    const qsizetype c = text.indexOf(close, at, Qt::CaseInsensitive);
    if (o < 0 && c < 0) break;
    // Whichever tag comes first is handled next, so the output is built from left to right in one
    // pass.
    const bool isOpen = c < 0 || (o >= 0 && o < c);
    const qsizetype pos = isOpen ? o : c;
    const qsizetype length = isOpen ? open.size() : close.size();
    at = pos + length;
    // The copy mark is not moved here, so a skipped tag goes out unchanged with the next piece of
    // text. The search position has already moved past it, so the loop goes on.
    if (InsideNoFrames(text, pos)) continue;
    result += text.mid(copied, pos - copied);
    result += isOpen ? before + open : close + after;
    copied = at;
    // Where the section's own words go into the text.
    if (position && start > (isOpen ? pos : at)) *position += isOpen ? before.size() : after.size();
  }
  return result + text.mid(copied);
}

QImage FrameArrangementPicture(bool rows) {
  return ResourceBitmap(rows ? QStringLiteral("ROW_PICTURE") : QStringLiteral("COL_PICTURE"));
}

}  // namespace tabrix
