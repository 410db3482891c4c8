/*
 * Lays out, draws and hit-tests a table made of rows of cells, each cell holding flowing content
 * of its own. Normalize first turns the rows into a grid in which a spanned slot holds a
 * placeholder, so that an index in a row is also a column number. Layout then finds column widths,
 * measures row heights, places the cells and hands out text positions. Draw works from those
 * stored sizes and records PaintX, which the hit tests need. The order is therefore normalise, lay
 * out, draw, hit-test.
 */
#include "scout/uScoutTables.h"

#include "scout/uScoutSections.h"

#include <QRegion>
#include <algorithm>
#include <map>
#include <vector>

namespace tabrix::scout {

// Takes the cells from index onward off the end and puts them back after the new one. With A, B, C
// and index 1, C and then B are extracted to the front of tail, which reads B, C, and the row ends
// as A, X, B, C. An index at or past the end is a plain append.
void TCellList::Insert(int index, std::unique_ptr<TCellObj> cell) {
  // The owning list appends only: append, then rotate the new cell into place.
  std::vector<std::unique_ptr<TCellObj>> tail;
  while (Count() > index) tail.insert(tail.begin(), Extract(Count() - 1));
  Add(std::move(cell));
  for (auto& rest : tail) Add(std::move(rest));
}

ThtmlTable::ThtmlTable(TSectionList& document, uint8_t alignment, const TAttributeList& attributes)
    : Alignment(alignment) {
  Document = &document;
  // Attributes are taken in order, so a repeated one overrides the earlier value. An align other
  // than center or right keeps the alignment passed in, and a colour that does not parse leaves
  // its flag alone.
  for (const auto& attribute : attributes) {
    switch (attribute->Symbol) {
      case AttAlign: {
        const QString align = attribute->Text.toUpper();
        if (align == QLatin1String("CENTER")) Alignment = 2;
        else if (align == QLatin1String("RIGHT")) Alignment = 3;
        break;
      }
      case AttBgColor: {
        int32_t color = 0;
        if (ParseColor(attribute->Text, color)) {
          HasBgColor = true;
          BgColor = color;
        }
        break;
      }
      case AttBorderColor: {
        int32_t color = 0;
        if (ParseColor(attribute->Text, color)) {
          HasBorderColor = true;
          BorderColor = color;
        }
        break;
      }
      case AttBorder: HasBorder = attribute->Number > 0; break;
      case AttCellPadding:
        // The stored padding is one more than the attribute and at most 50; the step after the
        // loop takes the one back for a table without a border. Negative numbers are ignored.
        if (attribute->Number >= 0) Padding = qMin(attribute->Number, 49) + 1;
        break;
      case AttCellSpacing:
        if (attribute->Number >= 0) Spacing = qMin(attribute->Number, 39) + 1;
        break;
      case AttWidth:
        ReadSpecWidth(*attribute, SpecWidth, SpecWidthIsPercent);
        break;
      default: break;
    }
  }
  // This has to wait until all attributes are read, because border may come after cellpadding. A
  // cellpadding of 5 ends as 6 with a border and as 5 without one.
  if (!HasBorder) --Padding;
}

ThtmlTable::ThtmlTable(TSectionList& document, const ThtmlTable& source)
    : BodyX(source.BodyX),
      AlignOffset(source.AlignOffset),
      ColumnCount(source.ColumnCount),
      BodyWidth(source.BodyWidth),
      TotalWidth(source.TotalWidth),
      SpecWidth(source.SpecWidth),
      CaptionHeight(source.CaptionHeight),
      BodyHeight(source.BodyHeight),
      CaptionMinWidth(source.CaptionMinWidth),
      Padding(source.Padding),
      Spacing(source.Spacing),
      Normalized(source.Normalized),
      HasBorder(source.HasBorder),
      CaptionOnTop(source.CaptionOnTop),
      Alignment(source.Alignment),
      SpecWidthIsPercent(source.SpecWidthIsPercent),
      AllAbsolute(source.AllAbsolute) {
  Document = &document;
  CopyBaseFrom(source);
  // A source that was not normalised has no width array yet. NewColumnWidths reads Document and
  // ColumnCount, so both must be set before this point.
  if (source.ColumnWidths) {
    NewColumnWidths();
    std::copy_n(source.ColumnWidths.get(), ColumnCount + 1, ColumnWidths.get());
  }
  if (source.Caption) Caption = MakeInDocument<TCellObj>(document, &document, *source.Caption);
  // A normalised grid is copied with its placeholders, so it is not
  // normalised again.
  for (const auto& row : source.Rows) {
    auto copy = MakeInDocument<TCellList>(document);
    copy->Reserve(row->Count());
    for (const auto& cell : *row) copy->Add(MakeInDocument<TCellObj>(document, &document, *cell));
    Rows.Add(std::move(copy));
  }
}

// The copy is allocated in the arena of the document it will belong to, not in that of the source.
std::unique_ptr<TSectionBase> ThtmlTable::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new (document.Arena()) ThtmlTable(document, *this));
}

void ThtmlTable::MoveTo(TSectionList& document) {
  TSectionBase::MoveTo(document);
  for (const auto& row : Rows) {
    for (const auto& cell : *row) {
      if (cell) cell->Cell.MoveTo(document);
    }
  }
  if (Caption) Caption->Cell.MoveTo(document);
}

namespace {

// Makes the filler for a slot covered by another cell. ColSpan 0 is the mark by which measuring,
// drawing and hit tests pass over it. The row span decides whether Normalize repeats the filler in
// the rows below: 0 stops it there.
std::unique_ptr<TCellObj> Placeholder(TSectionList* document, int32_t rowSpan) {
  auto cell = MakeInDocument<TCellObj>(document, document, nullptr, 1);
  cell->ColSpan = 0;
  cell->RowSpan = rowSpan;
  return cell;
}

}  // namespace

// Allocates one entry more than there are columns and zeroes them all. Earlier widths are lost, so
// this is called only when ColumnCount is settled.
void ThtmlTable::NewColumnWidths() {
  const auto count = static_cast<std::size_t>(ColumnCount) + 1;
  ColumnWidths.reset(static_cast<int32_t*>(Document->Arena().Allocate(count * sizeof(int32_t))));
  std::fill_n(ColumnWidths.get(), count, 0);
}

// The caption comes into being on first request, so elsewhere a null Caption means the table has
// none.
TCell& ThtmlTable::CaptionCell() {
  if (!Caption) Caption = MakeInDocument<TCellObj>(*Document, Document, nullptr, 1);
  return Caption->Cell;
}

// Runs once per table, in two passes: column spans are filled within each row, then row spans are
// pushed down column by column. It throws EProcessError when a row exceeds kMaxColumns, and
// Normalized then stays false.
void ThtmlTable::Normalize() {
  if (Normalized) return;
  ColumnCount = 0;
  const auto tooMany = [] { return EProcessError(QStringLiteral("Table has too many Columns")); };
  for (const auto& row : Rows) {
    // A row is given up as soon as it is too wide, before it grows further.
    if (row->Count() > kMaxColumns) throw tooMany();
    // Going from right to left keeps the indexes of cells still to be visited valid while fillers
    // are inserted. A row of A with colspan 2 and B becomes A, filler, B.
    for (int i = row->Count() - 1; i >= 0; --i) {
      TCellObj* cell = (*row)[i];
      // Draw fills a background only for cells that have their own colour, so the table's colour
      // is handed down here.
      if (HasBgColor && !cell->HasBgColor) {
        cell->HasBgColor = true;
        cell->BgColor = BgColor;
      }
      // The filler inherits the row span, so that the second pass extends the whole width of the
      // cell downward. A cell of 2 by 2 thus gets one filler beside it and two in the row below.
      for (int n = 1; n < cell->ColSpan; ++n) row->Insert(i + 1, Placeholder(Document, cell->RowSpan));
      if (row->Count() > kMaxColumns) throw tooMany();
    }
    ColumnCount = qMax(ColumnCount, row->Count());
  }
  bool anyPercent = false;
  bool anyWidth = false;
  for (const auto& row : Rows) {
    for (const auto& cell : *row) {
      anyPercent = anyPercent || cell->SpecWidthIsPercent;
      anyWidth = anyWidth || cell->SpecWidth > 0;
    }
  }
  // True when at least one cell gives a width and none gives a percentage. ColumnMinMax then reads
  // SpecWidth as a plain width; otherwise it feeds the percentages.
  AllAbsolute = !anyPercent && anyWidth;
  const int rowCount = Rows.Count();
  for (int k = 0; k < ColumnCount; ++k) {
    for (int r = 0; r < rowCount; ++r) {
      TCellList* row = Rows[r];
      if (k >= row->Count()) continue;
      TCellObj* cell = (*row)[k];
      // A span is cut to the rows that remain, so Rows[r + s] below stays in range. A rowspan of 5
      // in row 1 of 3 becomes 2.
      cell->RowSpan = qMin(cell->RowSpan, rowCount - r);
      for (int s = 1; s < cell->RowSpan; ++s) {
        TCellList* below = Rows[r + s];
        while (below->Count() < k) below->Add(Placeholder(Document, 0));
        // The filler pushes the cells of the lower row to the right. If A in column 0 spans two
        // rows and the next row holds C, that row becomes filler, C. A row shorter than k is
        // padded first so that the filler lands in column k.
        below->Insert(k, Placeholder(Document, 0));
        if (below->Count() > kMaxColumns) throw tooMany();
      }
    }
  }
  // Row spans may have widened some rows, so the columns are counted again before the width array
  // is sized.
  ColumnCount = 0;
  for (const auto& row : Rows) ColumnCount = qMax(ColumnCount, row->Count());
  if (ColumnCount > kMaxColumns) throw tooMany();
  NewColumnWidths();
  Normalized = true;
}

// Visits caption and cells in the order in which Layout gives out text positions, so the copied
// pieces come in reading order.
void ThtmlTable::CopySelection() {
  if (Caption && CaptionOnTop) Caption->Cell.CopySelection();
  for (const auto& row : Rows) {
    for (const auto& cell : *row) cell->Cell.CopySelection();
  }
  if (Caption && !CaptionOnTop) Caption->Cell.CopySelection();
}

// Searches in position order and stops at the first cell that reports a match. The result is -1
// when nothing matches.
int32_t ThtmlTable::FindText(int32_t from, const QString& text, bool matchCase) {
  if (Caption && CaptionOnTop) {
    const int32_t found = Caption->Cell.FindText(from, text, matchCase);
    if (found >= 0) return found;
  }
  for (const auto& row : Rows) {
    for (const auto& cell : *row) {
      const int32_t found = cell->Cell.FindText(from, text, matchCase);
      if (found >= 0) return found;
    }
  }
  return Caption && !CaptionOnTop ? Caption->Cell.FindText(from, text, matchCase) : -1;
}

void ThtmlTable::RefreshFonts() {
  for (const auto& row : Rows) {
    for (const auto& cell : *row) cell->Cell.RefreshFonts();
  }
  if (Caption) Caption->Cell.RefreshFonts();
}

}  // namespace tabrix::scout

// --- widths --------------------------------------------------------------------

namespace tabrix::scout {

namespace {

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(qBound(int64_t(INT32_MIN), value, int64_t(INT32_MAX))); }

// Adds `extra` to the spanned entries in proportion to what they hold; when
// they hold nothing, shares it evenly.
void Spread(int32_t* widths, int first, int count, int64_t sum, int64_t extra) {
  if (count <= 0 || extra <= 0) return;
  // With no widths to take a proportion from, the remainder goes one by one to the leading
  // columns: 10 over 3 columns gives 4, 3 and 3.
  if (sum <= 0) {
    for (int j = 0; j < count; ++j) widths[first + j] += Clamp32(extra / count + (j < extra % count ? 1 : 0));
    return;
  }
  for (int j = 0; j < count; ++j) {
    // Widths of 30 and 10 with an extra of 20 become 45 and 15. The qMax keeps a negative MulDiv
    // result from shrinking a column.
    widths[first + j] = Clamp32(int64_t(widths[first + j]) + qMax(0, MulDiv(widths[first + j], Clamp32(extra), Clamp32(sum))));
  }
}

}  // namespace

// Finds the least and the preferred width of each column, plus the percentages and the totals. The
// table must be normalised, and each array must have room for kMaxColumns + 1 entries.
void ThtmlTable::ColumnMinMax(int32_t* minW, int32_t* maxW, int32_t* percents, int64_t& totalMin,
                              int64_t& totalMax) {
  for (int k = 0; k <= kMaxColumns; ++k) minW[k] = maxW[k] = percents[k] = 0;
  const int32_t e = AllAbsolute ? 2 * Padding + Spacing : CellExtra();
  int32_t widestSpan = 1;
  for (const auto& row : Rows) {
    for (const auto& cell : *row) widestSpan = qMax(widestSpan, int32_t{cell->ColSpan});
  }
  // Spans are handled from narrow to wide, so single cells set the column widths before a spanning
  // cell is divided over them. Fillers have ColSpan 0 and match no round.
  for (int32_t n = 1; n <= widestSpan; ++n) {
    for (const auto& row : Rows) {
      for (int k = 0; k < row->Count(); ++k) {
        TCellObj* cell = (*row)[k];
        if (cell->ColSpan != n) continue;
        int32_t mn = 0;
        int32_t mx = 0;
        cell->Cell.GetMinMaxWidth(mn, mx);
        mn = Clamp32(int64_t(mn) + e);
        mx = Clamp32(int64_t(mx) + e);
        const int span = qMin<int>(n, ColumnCount - k);
        if (span <= 0) continue;
        int64_t sMin = 0;
        int64_t sMax = 0;
        for (int j = k; j < k + span; ++j) {
          sMin += minW[j];
          sMax += maxW[j];
        }
        if (AllAbsolute) {
          if (n == 1) {
            // A given width acts as a lower limit for both values: content needing 40 to 90 with a
            // width of 60 gives 60 and 90.
            minW[k] = qMax(minW[k], qMax(mn, cell->SpecWidth));
            maxW[k] = qMax(maxW[k], qMax(mx, cell->SpecWidth));
          } else {
            // Only the shortfall is spread, so a spanning cell that already fits changes nothing.
            if (sMin < mn) Spread(minW, k, span, sMin, mn - sMin);
            if (sMax < mx) Spread(maxW, k, span, sMax, mx - sMax);
          }
          continue;
        }
        if (n == 1) {
          minW[k] = qMax(minW[k], mn);
          maxW[k] = qMax(maxW[k], mx);
          percents[k] = qMax(percents[k], cell->SpecWidth);
          continue;
        }
        int64_t p = 0;
        int z = 0;
        // p sums the percentages already held by the spanned columns, and z counts the columns
        // that have none.
        for (int j = k; j < k + span; ++j) {
          if (percents[j] > 0) p += percents[j];
          else ++z;
        }
        if (cell->SpecWidth > 0 || p > 0) {
          const int32_t wanted = cell->SpecWidth;
          // Columns without a percentage split what the spanning cell asks for beyond p. A cell of
          // 60 over columns of 20, none and none gives those two 20 each.
          const int32_t share = z > 0 ? Clamp32(qMax<int64_t>(0, (wanted - p) / z)) : 0;
          const int32_t d = Clamp32(qMax<int64_t>(wanted, p));
          // Every spanned column has a percentage but together they fall short, so they are scaled
          // up: 20 and 10 under a cell of 60 become 40 and 20.
          if (z == 0 && p < wanted) {
            for (int j = k; j < k + span; ++j) percents[j] = qMax(0, MulDiv(percents[j], wanted, Clamp32(p)));
          }
          for (int j = k; j < k + span; ++j) {
            if (percents[j] <= 0) percents[j] = share;
            maxW[j] = qMax(maxW[j], MulDiv(mx, percents[j], d));
            minW[j] = qMax(minW[j], MulDiv(mn, percents[j], d));
          }
        } else if (sMax == 0 || sMin == 0) {
          // A zero sum cannot serve as a divisor in the proportional split below, so the cell is
          // shared evenly: 90 over 3 columns gives 30 each.
          for (int j = k; j < k + span; ++j) {
            maxW[j] = mx / span;
            minW[j] = mn / span;
          }
        } else {
          // Each column is raised to its proportional part of the spanning cell and is not
          // lowered. Preferred widths of 50 and 150 under a cell of 400 become 100 and 300.
          for (int j = k; j < k + span; ++j) {
            maxW[j] = qMax(maxW[j], MulDiv(mx, maxW[j], Clamp32(sMax)));
            minW[j] = qMax(minW[j], MulDiv(mn, minW[j], Clamp32(sMin)));
          }
        }
      }
    }
  }
  totalMin = totalMax = 0;
  for (int k = 0; k < ColumnCount; ++k) {
    minW[k] = qMax(0, minW[k]);
    // Keeping the maximum at or above the minimum means the slack that ComputeColumnWidths shares
    // out is not negative.
    maxW[k] = qMax(minW[k], maxW[k]);
    totalMin += minW[k];
    totalMax += maxW[k];
  }
}

// Fills ColumnWidths for a body width w that excludes the outer spacing. Too little room gives the
// minimum widths. Otherwise percentages are tried where they apply, and the remaining cases go to
// between, which interpolates from minimum to maximum.
void ThtmlTable::ComputeColumnWidths(int32_t w) {
  int32_t minW[kMaxColumns + 1];
  int32_t maxW[kMaxColumns + 1];
  int32_t percents[kMaxColumns + 1];
  int64_t totalMin = 0;
  int64_t totalMax = 0;
  ColumnMinMax(minW, maxW, percents, totalMin, totalMax);
  const int columns = ColumnCount;
  auto take = [&](const int32_t* from) {
    for (int k = 0; k < columns; ++k) ColumnWidths[k] = from[k];
  };
  auto between = [&] {
    // Equal totals must leave here, since their difference is the divisor below.
    if (w >= totalMax || totalMax == totalMin) {
      take(maxW);
      return;
    }
    for (int k = 0; k < columns; ++k) {
      // Each column gets its minimum plus its part of the slack. With minimums 50 and 50, maximums
      // 100 and 200 and w of 200, half the slack is available, so the widths are 75 and 125.
      ColumnWidths[k] = minW[k] + qMax(0, MulDiv(maxW[k] - minW[k], Clamp32(w - totalMin), Clamp32(totalMax - totalMin)));
    }
  };
  std::fill_n(ColumnWidths.get(), ColumnCount + 1, 0);
  if (AllAbsolute) {
    if (totalMin >= w) take(minW);
    else if (totalMax <= w) take(maxW);
    else between();
    return;
  }
  if (w <= totalMin) {
    take(minW);
    return;
  }
  int64_t ps = 0;
  for (int k = 0; k < columns; ++k) ps += qMax(0, percents[k]);
  if ((ps > 0 && ps <= 100) || SpecWidth > 0) {
    int64_t pn = 0;
    int64_t np = 0;
    int plainColumns = 0;
    for (int k = 0; k < columns; ++k) {
      if (percents[k] > 0) {
        // pn becomes the table width at which each percentage column can have its maximum: a
        // maximum of 100 at 25 percent calls for 400.
        pn = qMax<int64_t>(pn, MulDiv(maxW[k], 100, percents[k]));
      } else {
        np += maxW[k];
        ++plainColumns;
      }
    }
    // The same question for the columns without a percentage: 150 in the remaining 50 percent
    // calls for 300. From 100 percent upward nothing remains to divide by, hence the other branch.
    const int64_t nn = ps < 100 ? MulDiv(Clamp32(np), 100, Clamp32(100 - ps)) : (np > 0 ? 30000 : 0);
    int64_t ideal = qMax(pn, nn);
    if (w >= ideal) {
      // A table with its own width fills all of w; otherwise it stops at the ideal width.
      if (SpecWidth > 0) ideal = w;
      const int32_t rest = qMax(0, MulDiv(Clamp32(ideal), Clamp32(100 - ps), 100));
      // With an ideal of 400 and one column at 25 percent, that column gets 100 and the others
      // share 300 by their maximums, or evenly if those are all zero. The division by plainColumns
      // is sound because the column at hand was counted in it.
      for (int k = 0; k < columns; ++k) {
        if (percents[k] > 0) ColumnWidths[k] = qMax(0, MulDiv(Clamp32(ideal), percents[k], 100));
        else if (np > 0) ColumnWidths[k] = qMax(0, MulDiv(maxW[k], rest, Clamp32(np)));
        else ColumnWidths[k] = rest / plainColumns;
      }
      return;
    }
    // Shrink the percentages until the columns that keep one fit beside
    // the least the others need.
    for (int round = 0; round < 64; ++round) {
      int64_t pt = 0;
      int64_t ms = 0;
      bool anyPercent = false;
      for (int k = 0; k < columns; ++k) {
        if (percents[k] <= 0) continue;
        const int32_t share = MulDiv(w, percents[k], 100) - 1;
        // A column whose minimum exceeds its share loses its percentage for good and counts by its
        // minimum from then on.
        if (minW[k] > share) percents[k] = 0;
        else pt += share;
      }
      for (int k = 0; k < columns; ++k) {
        if (percents[k] > 0) anyPercent = true;
        else ms += minW[k];
      }
      if (!anyPercent) break;
      if (w >= pt + ms) {
        totalMin = totalMax = 0;
        for (int k = 0; k < columns; ++k) {
          // Equal minimum and maximum make between return exactly this width. The totals are
          // rebuilt because between reads them.
          if (percents[k] > 0) minW[k] = maxW[k] = qMax(0, MulDiv(w, percents[k], 100));
          totalMin += minW[k];
          totalMax += maxW[k];
        }
        break;
      }
      if (pt <= 0) break;
      for (int k = 0; k < columns; ++k) {
        // Scales by the room left over the room asked for. With w 400, two columns at 50 percent
        // and a third needing 100, pt is 398, so 50 * 300 / 398 gives 37. The next round asks for
        // 294 + 100, which fits.
        if (percents[k] > 0) percents[k] = Clamp32(qMax<int64_t>(0, percents[k] * (w - ms) / pt));
      }
    }
  }
  between();
}

// --- layout --------------------------------------------------------------------

int32_t ThtmlTable::Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) {
  // StartPos and the final curPos enclose the text positions of caption and cells. Heights are
  // measured before anything is placed, since vertical alignment and row spans depend on the
  // finished row heights.
  TopY = y;
  StartPos = curPos;
  const int32_t avail = indents.RightLimit(y) - indents.LeftLimit(y);
  int32_t target = avail;
  if (SpecWidth >= 1) target = SpecWidthIsPercent ? MulDiv(avail, SpecWidth, 100) : SpecWidth;
  // Spacing is taken off here and added again to BodyWidth: 300 with a spacing of 3 leaves 297 for
  // the columns. At least 20 is kept in narrow places.
  const int32_t w = qMax(target - Spacing, 20);
  Normalize();
  ComputeColumnWidths(w);
  int64_t body = Spacing;
  for (int k = 0; k < ColumnCount; ++k) body += ColumnWidths[k];
  BodyWidth = static_cast<int32_t>(qMin<int64_t>(body, INT32_MAX));
  int32_t captionMax = 0;
  CaptionMinWidth = 0;
  if (Caption) Caption->Cell.GetMinMaxWidth(CaptionMinWidth, captionMax);
  TotalWidth = qMax(BodyWidth, CaptionMinWidth);

  const int rows = Rows.Count();
  const int32_t e = CellExtra();
  std::vector<int32_t> heights(static_cast<size_t>(rows), 0);
  // Each cell's width once; then a pass for each row span that occurs, over
  // the rows that hold a cell of that span (in row order, as the heights a
  // pass adds feed the sums further down). Passes over span lengths no cell
  // has, or rows without such a cell, would change nothing.
  std::map<int32_t, std::vector<int>> rowsBySpan;
  for (int r = 0; r < rows; ++r) {
    for (const auto& cell : *Rows[r]) {
      if (cell->ColSpan <= 0 || cell->RowSpan <= 1) continue;
      std::vector<int>& holding = rowsBySpan[cell->RowSpan];
      if (holding.empty() || holding.back() != r) holding.push_back(r);
    }
  }
  // A cell's content height is its cell's LaidHeight from here on.
  auto tallestOfSpan = [&](TCellList* row, int32_t span) {
    int32_t tallest = 0;
    for (int k = 0; k < row->Count(); ++k) {
      TCellObj* cell = (*row)[k];
      if (cell->ColSpan <= 0 || cell->RowSpan != span) continue;
      // Measuring runs at y 0 with a throw-away position counter, so curPos advances only when the
      // cells are placed.
      int32_t scratch = 0;
      int32_t cellMax = 0;
      tallest = qMax(tallest, cell->Cell.Layout(0, SpannedWidth(*cell, k) - e, cellMax, scratch));
    }
    return tallest;
  };
  for (int r = 0; r < rows; ++r) heights[static_cast<size_t>(r)] = tallestOfSpan(Rows[r], 1) + e;
  // The map yields spans in rising order, so rows stretched by shorter spans are already counted
  // for longer ones.
  for (const auto& [span, holding] : rowsBySpan) {
    for (const int r : holding) {
      if (r + span > rows) continue;
      const int32_t d = tallestOfSpan(Rows[r], span) + e;
      int64_t sum = 0;
      for (int i = r; i < r + span; ++i) sum += heights[static_cast<size_t>(i)];
      if (sum < d) {
        // The added 1 covers the division's remainder. A shortfall of 10 over 3 rows adds 4 to
        // each, 12 in all.
        for (int i = r; i < r + span; ++i) heights[static_cast<size_t>(i)] += static_cast<int32_t>((d - sum) / span + 1);
      }
    }
  }

  int32_t cellMax = 0;
  FlowHeight = 0;
  CaptionHeight = 0;
  if (Caption && CaptionOnTop) {
    CaptionHeight = Caption->Cell.Layout(y, TotalWidth, cellMax, curPos);
    FlowHeight = CaptionHeight;
    y += CaptionHeight;
  }
  const int32_t bodyTop = y;
  // All row heights are stored before any cell is placed, because SpannedHeight also reads the
  // rows further down.
  for (int r = 0; r < rows; ++r) Rows[r]->RowHeight = heights[static_cast<size_t>(r)];
  for (int r = 0; r < rows; ++r) {
    TCellList* row = Rows[r];
    const int32_t h = row->RowHeight;
    FlowHeight += h;
    for (int k = 0; k < row->Count(); ++k) {
      TCellObj* cell = (*row)[k];
      if (cell->Cell.Count() == 0) continue;
      const int32_t offset = ContentOffset(*cell, SpannedHeight(*cell, r));
      cell->Cell.LayoutAgain(y + Spacing + Padding + offset, SpannedWidth(*cell, k) - e, cellMax, curPos);
    }
    y += h;
  }
  FlowHeight += Spacing;
  BodyHeight = y - bodyTop + Spacing;
  if (Caption && !CaptionOnTop) {
    CaptionHeight = Caption->Cell.Layout(TopY + BodyHeight, TotalWidth, cellMax, curPos);
    FlowHeight += CaptionHeight;
  }
  AlignOffset = 0;
  if (TotalWidth < avail) {
    if (Alignment == 2) AlignOffset = (avail - TotalWidth) / 2;
    else if (Alignment == 3) AlignOffset = avail - TotalWidth;
  }
  // The grid is centred within TotalWidth when the caption is wider. With 600 available, a total
  // of 400, a body of 300 and centre alignment, AlignOffset is 100 and BodyX is 150.
  BodyX = (TotalWidth - BodyWidth) / 2 + AlignOffset;
  CharCount = curPos - StartPos;
  maxWidth = TotalWidth;
  ExtentHeight = FlowHeight;
  return FlowHeight;
}

// Reports the limits to the surrounding layout without placing anything. A percentage width is
// left out, as the available width it refers to is not known here.
void ThtmlTable::GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) {
  Normalize();
  int32_t minW[kMaxColumns + 1];
  int32_t maxW[kMaxColumns + 1];
  int32_t percents[kMaxColumns + 1];
  int64_t totalMin = 0;
  int64_t totalMax = 0;
  ColumnMinMax(minW, maxW, percents, totalMin, totalMax);
  int64_t least = totalMin + Spacing;
  int64_t most = totalMax + Spacing;
  if (SpecWidth > 0 && !SpecWidthIsPercent) {
    least = qMax<int64_t>(least, SpecWidth);
    most = qMax<int64_t>(most, SpecWidth);
  }
  int32_t captionMax = 0;
  CaptionMinWidth = 0;
  if (Caption) Caption->Cell.GetMinMaxWidth(CaptionMinWidth, captionMax);
  minWidth = Clamp32(qMax<int64_t>(CaptionMinWidth, least));
  maxWidth = Clamp32(qMax<int64_t>(CaptionMinWidth, most));
}

void ThtmlTable::MoveBy(int32_t dy, int32_t dpos) {
  TSectionBase::MoveBy(dy, dpos);
  for (const auto& row : Rows) {
    for (const auto& cell : *row) cell->Cell.MoveBy(dy, dpos);
  }
  if (Caption) Caption->Cell.MoveBy(dy, dpos);
}

// --- drawing -------------------------------------------------------------------

namespace {

// The first colour goes on the left and top edges, the second on the right and bottom. Draw passes
// them in opposite order for cells and for the outer frame, so one looks sunken and the other
// raised.
void Bevel(TScoutCanvas& canvas, int l, int t, int r, int b, TColor first, TColor second) {
  canvas.SetPen(first);
  canvas.Line(l, b, l, t);
  canvas.Line(l, t, r, t);
  canvas.SetPen(second);
  canvas.Line(r, t, r, b);
  canvas.Line(r, b, l, b);
}

}  // namespace

// Takes y in document coordinates and subtracts ScrollTop for painting. The returned bottom is the
// same whether or not the table is in view, so the caller can go on to the next section.
int32_t ThtmlTable::Draw(TScoutCanvas& canvas, const QRect& clip, IndentManager& indents, int32_t, int32_t y) {
  TopY = y;
  const int32_t result = y + FlowHeight;
  TSectionList& document = *Document;
  const int32_t scrollTop = document.ScrollTop;
  const int32_t clipBottom = clip.top() + clip.height();
  const int32_t v = y - scrollTop;
  if (v + FlowHeight < clip.top() || v >= clipBottom) return result;
  const int32_t l = indents.LeftLimit(y);
  PaintX = l + BodyX;
  int32_t g = y;
  if (Caption && CaptionOnTop) g = Caption->Cell.Draw(canvas, clip, TotalWidth, l + AlignOffset, y);
  const bool useRegion = HasBorderColor;
  QRegion region;
  if (useRegion) {
    const int32_t top = qMax(clip.top(), g - scrollTop);
    const int32_t bottom = qMin(clipBottom, g + BodyHeight - scrollTop);
    // The region starts as the visible part of the grid and loses each painted cell, so that the
    // border colour fills just the gaps and empty slots.
    if (bottom > top) region = QRegion(PaintX, top, BodyWidth, bottom - top);
  }
  const TColor light = BevelLightColor(document);
  int32_t rowTop = g;
  for (int r = 0; r < Rows.Count(); ++r) {
    TCellList* row = Rows[r];
    const int32_t c = rowTop - scrollTop;
    if (c + row->RowHeight >= clip.top() && c < clipBottom) {
      int32_t x = PaintX;
      for (int k = 0; k < row->Count(); ++k) {
        TCellObj* cell = (*row)[k];
        if (cell->ColSpan > 0 && cell->Cell.Count() > 0) {
          const TCellBox cellBox = CellBox(r, k);
          // QRect built from two points includes the second one, hence the minus 1.
          const QRect box(QPoint(x + Spacing, c + Spacing), QPoint(x + cellBox.Width - 1, c + cellBox.Height - 1));
          if (cell->HasBgColor) canvas.FillRect(box, cell->BgColor);
          cell->Cell.Draw(canvas, clip, cellBox.Width - Spacing - 2 * Padding, x + Spacing + Padding,
                           rowTop + Spacing + Padding + cellBox.VOffset);
          if (HasBorder) {
            Bevel(canvas, x + Spacing, c + Spacing, x + cellBox.Width, c + cellBox.Height, clBtnShadow, light);
          }
          if (useRegion) {
            // The bevel's right and bottom lines lie one pixel outside box, so with a border the
            // hole is grown by one to keep them from being painted over.
            const int grow = HasBorder ? 1 : 0;
            region -= QRegion(box.adjusted(0, 0, grow, grow));
          }
        }
        // Fillers and empty cells advance x as well, since they still occupy a column.
        if (k < ColumnCount) x += ColumnWidth(k);
      }
    }
    rowTop += row->RowHeight;
  }
  if (useRegion) canvas.FillRegion(region, BorderColor | kPaletteRelative);
  if (HasBorder) {
    Bevel(canvas, PaintX, g - scrollTop, PaintX + BodyWidth, rowTop + Spacing - scrollTop, light, clBtnShadow);
  }
  if (Caption && !CaptionOnTop) Caption->Cell.Draw(canvas, clip, TotalWidth, l + AlignOffset, g + BodyHeight);
  return result;
}

// --- hit tests -----------------------------------------------------------------

int32_t ThtmlTable::SpannedWidth(const TCellObj& cell, int column) const {
  int64_t width = 0;
  for (int c = column; c < qMin(column + int{cell.ColSpan}, ColumnCount); ++c) width += ColumnWidth(c);
  return static_cast<int32_t>(qMin<int64_t>(width, INT32_MAX));
}

// Adds up row heights until the sum exceeds enough, which spares a hit test the rest of a long
// span. With rows of 20 and enough 30 it stops at 40.
int32_t ThtmlTable::SpannedHeight(const TCellObj& cell, int row, int64_t enough) const {
  int64_t height = 0;
  const int last = qMin(Rows.Count(), row + cell.RowSpan);
  for (int i = row; i < last && height <= enough; ++i) height += Rows[i]->RowHeight;
  return static_cast<int32_t>(qMin<int64_t>(height, INT32_MAX));
}

// VAlign 1 centres the content and 2 puts it at the bottom. LaidHeight must come from an earlier
// layout. A height of 100 with content of 40 and an extra of 10 leaves 50, so centred content
// moves down 25.
int32_t ThtmlTable::ContentOffset(const TCellObj& cell, int32_t height) const {
  const int32_t room = height - cell.Cell.LaidHeight - CellExtra();
  if (cell.VAlign == 1) return room / 2;
  if (cell.VAlign == 2) return room;
  return 0;
}

// An index out of range or a filler yields the default box instead of an error.
ThtmlTable::TCellBox ThtmlTable::CellBox(int row, int column) const {
  TCellBox box;
  if (row < 0 || row >= Rows.Count() || column < 0 || column >= Rows[row]->Count()) return box;
  const TCellObj& cell = *(*Rows[row])[column];
  if (cell.ColSpan <= 0) return box;
  box.Width = SpannedWidth(cell, column);
  box.Height = SpannedHeight(cell, row);
  box.VOffset = ContentOffset(cell, box.Height);
  return box;
}

// Expects y relative to the top of the grid, while x is measured like PaintX. The two outputs are
// written only when a cell is found; otherwise the result is null.
TCellObj* ThtmlTable::GridCellAt(int32_t x, int32_t y, int32_t& rowTopOut, TCellBox& box) const {
  int32_t rowTop = 0;
  for (int r = 0; r < Rows.Count(); ++r) {
    const TCellList* row = Rows[r];
    int32_t cx = PaintX;
    for (int k = 0; k < row->Count(); ++k) {
      TCellObj* cell = (*row)[k];
      // The rows a cell spans are added up only for a point beside it and
      // below its top, and only as far as the point.
      if (cell->ColSpan > 0 && y >= rowTop && x >= cx) {
        const int32_t width = SpannedWidth(*cell, k);
        if (x < cx + width && y < rowTop + SpannedHeight(*cell, r, int64_t(y) - rowTop)) {
          rowTopOut = rowTop;
          box = CellBox(r, k);
          return cell;
        }
      }
      if (k < ColumnCount) cx += ColumnWidth(k);
    }
    rowTop += row->RowHeight;
  }
  return nullptr;
}

bool ThtmlTable::HotSpotAt(int32_t x, std::unique_ptr<TUrlTarget>& link, int32_t y) {
  if (y > FlowHeight) return false;
  // Draw set PaintX to the left limit plus BodyX, so removing BodyX and adding AlignOffset gives
  // back the caption's left edge.
  const int32_t captionLeft = PaintX + AlignOffset - BodyX;
  const bool inCaption = x >= captionLeft && x <= captionLeft + TotalWidth;
  const bool inGrid = x >= PaintX && x <= PaintX + BodyWidth;
  int32_t gridY = y;
  if (CaptionOnTop) {
    if (y < CaptionHeight) return inCaption && Caption && Caption->Cell.HotSpotAt(x, link, y);
    gridY = y - CaptionHeight;
  } else if (y >= BodyHeight) {
    return inCaption && Caption && Caption->Cell.HotSpotAt(x, link, y - BodyHeight);
  }
  if (!inGrid) return false;
  int32_t rowTop = 0;
  TCellBox box;
  TCellObj* cell = GridCellAt(x, gridY, rowTop, box);
  // Takes off the same inset that Layout added when it placed the content, which leaves y relative
  // to the cell's own top.
  return cell && cell->Cell.HotSpotAt(x, link, gridY - rowTop - Spacing - Padding - box.VOffset);
}

// Returns the text position under a point, or -1 when no caption or cell takes it. The cell
// reports caretY relative to itself, so each path adds back the offset it subtracted.
int32_t ThtmlTable::CursorAt(int32_t x, TCell*& cellOut, int32_t& caretHeight, int32_t& caretY, int32_t& caretX,
                             int32_t y) {
  if (y > FlowHeight) return -1;
  const int32_t captionLeft = PaintX + AlignOffset - BodyX;
  const bool inCaption = x >= captionLeft && x <= captionLeft + TotalWidth;
  const bool inGrid = x >= PaintX && x <= PaintX + BodyWidth;
  int32_t gridY = y;
  int32_t gridTop = 0;
  if (CaptionOnTop) {
    if (y < CaptionHeight) return inCaption && Caption ? Caption->Cell.CursorAt(x, cellOut, caretHeight, caretY, caretX, y) : -1;
    gridY = y - CaptionHeight;
    gridTop = CaptionHeight;
  } else if (y >= BodyHeight) {
    if (!inCaption || !Caption) return -1;
    const int32_t pos = Caption->Cell.CursorAt(x, cellOut, caretHeight, caretY, caretX, y - BodyHeight);
    caretY += BodyHeight;
    return pos;
  }
  if (!inGrid) return -1;
  int32_t rowTop = 0;
  TCellBox box;
  TCellObj* cell = GridCellAt(x, gridY, rowTop, box);
  if (!cell) return -1;
  // With rowTop 60, spacing 2, padding 3 and offset 4 the inset is 69, so gridY 75 is 6 within the
  // cell. Under a caption of 20, a caretY of 0 comes back as 89.
  const int32_t inset = rowTop + Spacing + Padding + box.VOffset;
  const int32_t pos = cell->Cell.CursorAt(x, cellOut, caretHeight, caretY, caretX, gridY - inset);
  caretY += inset + gridTop;
  return pos;
}

bool ThtmlTable::PositionToPoint(int32_t pos, int32_t& y, int32_t& x) {
  // Rejects a position past the table's last one without asking the cells. One before StartPos is
  // not caught here and is left to the cells to refuse.
  if (CharCount == 0 || pos > StartPos + CharCount) return false;
  if (Caption && CaptionOnTop && Caption->Cell.PositionToPoint(pos, y, x)) return true;
  for (const auto& row : Rows) {
    for (const auto& cell : *row) {
      if (cell->Cell.PositionToPoint(pos, y, x)) return true;
    }
  }
  return Caption && !CaptionOnTop && Caption->Cell.PositionToPoint(pos, y, x);
}

}  // namespace tabrix::scout
