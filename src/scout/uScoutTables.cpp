#include "scout/uScoutTables.h"

namespace tabrix::scout {

void TCellList::Insert(int index, std::unique_ptr<TCellObj> cell) {
  // The owning list appends only: append, then rotate the new cell into place.
  std::vector<std::unique_ptr<TCellObj>> tail;
  while (Count() > index) tail.insert(tail.begin(), Extract(Count() - 1));
  Add(std::move(cell));
  for (auto& rest : tail) Add(std::move(rest));
}

ThtmlTable::ThtmlTable(TSectionList& document, uint8_t alignment, const TAttributeList& attributes)
    : Caption(std::make_unique<TCellObj>(&document, nullptr, 1)), Alignment(alignment) {
  Document = &document;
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
  if (!HasBorder) --Padding;
}

ThtmlTable::ThtmlTable(TSectionList& document, const ThtmlTable& source)
    : Caption(std::make_unique<TCellObj>(&document, *source.Caption)),
      HasBorder(source.HasBorder),
      CaptionOnTop(source.CaptionOnTop),
      Alignment(source.Alignment),
      SpecWidth(source.SpecWidth),
      SpecWidthIsPercent(source.SpecWidthIsPercent),
      Padding(source.Padding),
      Spacing(source.Spacing) {
  Document = &document;
  CopyBaseFrom(source);
  for (const auto& row : source.Rows) {
    auto copy = std::make_unique<TCellList>();
    for (const auto& cell : *row) copy->Add(std::make_unique<TCellObj>(&document, *cell));
    Rows.Add(std::move(copy));
  }
}

std::unique_ptr<TSectionBase> ThtmlTable::CreateFrom(TSectionList& document) const {
  return std::unique_ptr<TSectionBase>(new ThtmlTable(document, *this));
}

namespace {

std::unique_ptr<TCellObj> Placeholder(TSectionList* document, int32_t rowSpan) {
  auto cell = std::make_unique<TCellObj>(document, nullptr, 1);
  cell->ColSpan = 0;
  cell->RowSpan = rowSpan;
  return cell;
}

}  // namespace

void ThtmlTable::Normalize() {
  if (Normalized) return;
  ColumnCount = 0;
  const auto tooMany = [] { return EProcessError(QStringLiteral("Table has too many Columns")); };
  for (const auto& row : Rows) {
    // A row is given up as soon as it is too wide, before it grows further.
    if (row->Count() > kMaxColumns) throw tooMany();
    for (int i = row->Count() - 1; i >= 0; --i) {
      TCellObj* cell = (*row)[i];
      if (HasBgColor && !cell->HasBgColor) {
        cell->HasBgColor = true;
        cell->BgColor = BgColor;
      }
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
  AllAbsolute = !anyPercent && anyWidth;
  const int rowCount = Rows.Count();
  for (int k = 0; k < ColumnCount; ++k) {
    for (int r = 0; r < rowCount; ++r) {
      TCellList* row = Rows[r];
      if (k >= row->Count()) continue;
      TCellObj* cell = (*row)[k];
      cell->RowSpan = qMin(cell->RowSpan, rowCount - r);
      for (int s = 1; s < cell->RowSpan; ++s) {
        TCellList* below = Rows[r + s];
        while (below->Count() < k) below->Add(Placeholder(Document, 0));
        below->Insert(k, Placeholder(Document, 0));
        if (below->Count() > kMaxColumns) throw tooMany();
      }
    }
  }
  ColumnCount = 0;
  for (const auto& row : Rows) ColumnCount = qMax(ColumnCount, row->Count());
  if (ColumnCount > kMaxColumns) throw tooMany();
  Normalized = true;
}

void ThtmlTable::CopySelection() {
  if (CaptionOnTop) Caption->Cell->CopySelection();
  for (const auto& row : Rows) {
    for (const auto& cell : *row) cell->Cell->CopySelection();
  }
  if (!CaptionOnTop) Caption->Cell->CopySelection();
}

int32_t ThtmlTable::Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) {
  Normalize();
  return TSectionBase::Layout(y, indents, maxWidth, curPos);
}

int32_t ThtmlTable::FindText(int32_t from, const QString& text, bool matchCase) {
  if (CaptionOnTop) {
    const int32_t found = Caption->Cell->FindText(from, text, matchCase);
    if (found >= 0) return found;
  }
  for (const auto& row : Rows) {
    for (const auto& cell : *row) {
      const int32_t found = cell->Cell->FindText(from, text, matchCase);
      if (found >= 0) return found;
    }
  }
  return CaptionOnTop ? -1 : Caption->Cell->FindText(from, text, matchCase);
}

void ThtmlTable::RefreshFonts() {
  for (const auto& row : Rows) {
    for (const auto& cell : *row) cell->Cell->RefreshFonts();
  }
  Caption->Cell->RefreshFonts();
}

}  // namespace tabrix::scout
