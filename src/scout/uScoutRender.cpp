/*
 * Turns a document into a picture or into lines of text, both from the coordinates that layout
 * left in its sections. LayoutDocument has to run first, and its height and maxWidth are what
 * DumpLayout prints and draws with. RenderDocument paints the background, then the sections, then
 * the form controls on top. The dump walks cells and sections in mutual recursion, since a table's
 * cells and caption hold sections of their own, and each level passes a larger depth for the
 * indent.
 */
#include "scout/uScoutRender.h"

#include "scout/uScoutDump.h"
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"
#include "scout/uScoutTables.h"

#include <QPainter>

namespace tabrix::scout {

int32_t LayoutDocument(TSectionList& document, int32_t width, int32_t& maxWidth) {
  int32_t pos = 0;
  maxWidth = 0;
  return document.Layout(0, width, maxWidth, pos);
}

QImage RenderDocument(TSectionList& document, int32_t width, int32_t height) {
  const int w = qMax(1, width);
  // Keeps the image at least one pixel each way, so a zero height still gives a picture. A height
  // of 45000 is cut to 30000 and the rest of the page is left out.
  const int h = qBound(1, height, kMaxRenderHeight);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(ToQColor(document.Background));
  QPainter painter(&image);
  TPainterCanvas canvas(painter);
  const QImage background = document.GetBackgroundImage();
  const QRect clip(0, 0, w, h);
  if (!background.isNull()) canvas.TileImage(background, 0, -document.ScrollTop, clip);
  document.Draw(canvas, clip, w, 0, 0);
  // Placements are applied before the loop reads Placed and pos(). A control with no widget, or
  // one that was not placed, is skipped.
  document.ApplyControlPlacements();
  for (const auto& form : document.FormList) {
    for (const auto& control : form->Controls) {
      if (control->Control && control->Placed) control->Control->render(&painter, control->Control->pos());
    }
  }
  return image;
}

namespace {

QString Indent(int depth) { return QString(2 * depth, QLatin1Char(' ')); }

void LayoutOfCell(const TSectionList& document, const TCell& cell, int depth, QStringList& lines);

// Errors are matched by the cell's address and the section index, so the cell passed must be the
// very object the error was recorded for, not a copy.
void ErrorsAt(const TSectionList& document, const TCell& cell, int index, int depth, QStringList& lines) {
  for (const auto& error : document.LayoutErrors) {
    if (error.Cell == &cell && error.Index == index) lines << Indent(depth) + QStringLiteral("error ") + QuotedText(error.Message);
  }
}

QString Box(const TSectionBase& section) {
  return QStringLiteral(" y=%1 h=%2").arg(section.TopY).arg(section.FlowHeight);
}

void LayoutOfSection(const TSectionList& document, const TSectionBase& section, int depth, QStringList& lines) {
  if (const auto* text = dynamic_cast<const TSection*>(&section)) {
    lines << Indent(depth) + QLatin1String(text->ClassName()) + Box(section);
    int32_t y = text->TopY;
    for (const LineRec& line : text->LineList) {
      // Both gaps count towards the line's band: a line at y=100 with gaps 2 and 3 and height 16
      // gets h=21, and the next starts at 121.
      const int32_t h = line.GapAbove + line.LineHeight + line.GapBelow;
      const int32_t w = text->MeasureRange(line.FirstChar, line.CharCount, true);
      lines << Indent(depth + 1) + QStringLiteral("line x=%1 y=%2 w=%3 h=%4 ").arg(line.PaintX).arg(y).arg(w).arg(h) +
                   QuotedText(text->Text().mid(line.FirstChar, line.CharCount).toString());
      y += h;
    }
    return;
  }
  if (const auto* table = dynamic_cast<const ThtmlTable*>(&section)) {
    lines << Indent(depth) + QStringLiteral("ThtmlTable") + Box(section) +
                 QStringLiteral(" w=%1 cols=%2").arg(table->TotalWidth).arg(table->ColumnCount);
    if (table->CaptionOnTop && table->Caption && table->Caption->Cell.Count() > 0) {
      lines << Indent(depth + 1) + QStringLiteral("caption");
      LayoutOfCell(document, table->Caption->Cell, depth + 2, lines);
    }
    int32_t rowTop = table->TopY + (table->CaptionOnTop ? table->CaptionHeight : 0);
    for (int r = 0; r < table->Rows.Count(); ++r) {
      const TCellList* row = table->Rows[r];
      lines << Indent(depth + 1) + QStringLiteral("TCellList y=%1 h=%2").arg(rowTop).arg(row->RowHeight);
      int32_t x = table->PaintX;
      for (int k = 0; k < row->Count(); ++k) {
        const TCellObj* cell = (*row)[k];
        // A cell with ColSpan 0 prints nothing, yet its column still moves x on. With columns of
        // 50, 30 and 20 and a first cell spanning two, the next printed cell starts 80 to the
        // right.
        if (cell->ColSpan > 0) {
          const ThtmlTable::TCellBox box = table->CellBox(r, k);
          lines << Indent(depth + 2) +
                       QStringLiteral("TCellObj x=%1 y=%2 w=%3 h=%4").arg(x).arg(rowTop).arg(box.Width).arg(box.Height);
          LayoutOfCell(document, cell->Cell, depth + 3, lines);
        }
        if (k < table->ColumnCount) x += table->ColumnWidth(k);
      }
      rowTop += row->RowHeight;
    }
    if (!table->CaptionOnTop && table->Caption && table->Caption->Cell.Count() > 0) {
      lines << Indent(depth + 1) + QStringLiteral("caption bottom");
      LayoutOfCell(document, table->Caption->Cell, depth + 2, lines);
    }
    return;
  }
  // For other kinds of section the name is the first word of the first line DumpSection writes.
  QStringList plain;
  DumpSection(section, 0, plain);
  lines << Indent(depth) + plain.value(0).section(QLatin1Char(' '), 0, 0) + Box(section);
}

void LayoutOfCell(const TSectionList& document, const TCell& cell, int depth, QStringList& lines) {
  for (int i = 0; i < cell.Count(); ++i) {
    ErrorsAt(document, cell, i, depth, lines);
    LayoutOfSection(document, *cell[i], depth, lines);
  }
  // An index equal to the section count marks an error that came after the last section.
  ErrorsAt(document, cell, cell.Count(), depth, lines);
}

}  // namespace

QStringList DumpLayout(TSectionList& document, int32_t height, int32_t maxWidth) {
  TRecordingCanvas canvas;
  // Drawing is done only for its effect on the sections, so the scroll position is put back
  // afterwards.
  const int32_t oldScroll = document.ScrollTop;
  document.Draw(canvas, QRect(0, 0, qMax(1, maxWidth), qMax(1, height)), maxWidth, 0, 0);
  document.ScrollTop = oldScroll;
  QStringList lines;
  lines << QStringLiteral("TSectionList w=%1 h=%2").arg(maxWidth).arg(height);
  LayoutOfCell(document, document, 1, lines);
  return lines;
}

}  // namespace tabrix::scout
