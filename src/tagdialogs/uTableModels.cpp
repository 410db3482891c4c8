/*
 * Writes the HTML of new, empty tables for two dialogs and steps the wizard through its pages. The
 * quick table repeats one identical row. In the wizard, Next turns the Layout number into
 * LayoutName on reaching the dimensions page; MakeTable later opens with TableTag, picks a
 * generator by that name and has it append rows to the same string, so the name must be set before
 * the markup is asked for. GenerateRow writes the numbered cells of the classic, calendar and
 * toolbar layouts, while the other three are fixed text.
 */
#include "tagdialogs/uTableModels.h"

#include "common/uColourControls.h"
#include "common/uOptions.h"

namespace tabrix {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

// TableTag and GenerateRow join typed sizes, colours and cell text on outside this call, so the
// formatter sees the tag and attribute names but not those values.
QString F(const QString& tag) { return TTabrixOptions::FormatTag(tag); }

// One line of a layout's template, TAB before it when it is a cell.
void Line(QString& result, const QString& text, bool cell = false) {
  if (cell) result += kTab;
  result += text + kCRLF;
}

// A number typed in a size box; anything else counts as 0.
int NumberOf(const QString& text) {
  // Spaces around the number are accepted, but nothing else is: " 120 " gives 120, while "50%",
  // "12px" and an empty box give 0, which TableTag takes as no size.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The quick table

QString TQuickTableModel::MakeTable() const {
  QString table = QStringLiteral("<TABLE>") + kCRLF;
  // At 0 rows the loop is skipped and only the start and end tags remain, on two lines.
  for (int r = 0; r < TableRows; ++r) table += MakeRow();
  return table + QStringLiteral("</TABLE>");
}

QString TQuickTableModel::MakeRow() const {
  QString row = kTab + QStringLiteral("<TR>") + kCRLF;
  for (int c = 0; c < TableCols; ++c) row += kTab + kTab + QStringLiteral("<TD></TD>") + kCRLF;
  return row + kTab + QStringLiteral("</TR>") + kCRLF;
}

QString TQuickTableModel::Caption() const {
  return QStringLiteral("(%1 x %2)").arg(TableCols).arg(TableRows);
}

// Top plus height is one past the last pixel, where QRect's bottom() would be one less. A form at
// 100, 300 high, with rows of 20 reaches 422, so it may grow on a screen ending at 423 but not at
// 422.
bool TQuickTableModel::CanGrowDown(const QRect& form, int rowHeight, const QRect& screen) {
  return form.top() + form.height() + rowHeight + 2 < screen.top() + screen.height();
}

bool TQuickTableModel::CanGrowRight(const QRect& form, int colWidth, const QRect& screen) {
  return form.left() + form.width() + colWidth + 2 < screen.left() + screen.width();
}

// ---------------------------------------------------------------------------
// The tables wizard: pages and buttons

QString TTableWizardModel::LayoutNameOf(int layout) {
  // FinishesOnCellPosition and MakeTable compare against these exact spellings, so a name changed
  // here has to change there too. A number outside the six gives an empty name.
  switch (layout) {
    case tlClassic: return QStringLiteral("Classic");
    case tlToolBar: return QStringLiteral("Toolbar");
    case tlCalendar: return QStringLiteral("Calendar");
    case tlPresentation: return QStringLiteral("Presentation");
    case tlHeaderFooter: return QStringLiteral("Header/Footer");
    case tlMargin: return QStringLiteral("Margin");
    default: return {};
  }
}

// These layouts have no cells to number, so they end before the page that
// offers to.
bool TTableWizardModel::FinishesOnCellPosition() const {
  return LayoutName == QLatin1String("Margin") || LayoutName == QLatin1String("Header/Footer") ||
         LayoutName == QLatin1String("Presentation");
}

void TTableWizardModel::Next() {
  if (Page + 1 >= twPageCount) return;
  ++Page;
  BackEnabled = true;
  NextShown = Page != twFinish;
  FinishShown = Page == twFinish;
  // The name is taken only here, so after going back and picking another layout the earlier name
  // stays in force until Next reaches this page again.
  if (Page == twDimensions) LayoutName = LayoutNameOf(Layout);
  // Has to follow the general button settings above because it overrides them: for these layouts
  // Finish replaces Next one page early.
  if (Page == twCellPosition && FinishesOnCellPosition()) {
    NextShown = false;
    FinishShown = true;
    UnitsNote = QStringLiteral("Click FINISH to insert the table into Tabrix");
  }
}

// Any page reached by going back has one after it, so Next returns and Finish goes. The note is
// reset because Next may have replaced it with the FINISH hint.
void TTableWizardModel::Back() {
  if (Page == twIntro) return;
  --Page;
  NextShown = true;
  FinishShown = false;
  UnitsNote = QStringLiteral("All units are in Pixels.");
  BackEnabled = Page != twIntro;
}

bool TTableWizardModel::PictureOnPage(int page) {
  return page != twLayout && page != twColours && page != twCellPosition;
}

// A default TChosenColour has chosen false, and that flag, not the colour, is what makes TableTag
// leave the attribute out.
void TTableWizardModel::Restore() {
  CellColour = BorderLight = BorderDark = TChosenColour();
}

// ---------------------------------------------------------------------------
// The tables wizard: the markup

QString TTableWizardModel::Comment(int row, int col) const {
  if (!CommentedText) return {};
  return QStringLiteral("<!-- R:%1 C:%2 -->").arg(row).arg(col);
}

QString TTableWizardModel::PlainText(int row, int col) const {
  if (!PlainTextCells) return {};
  return QStringLiteral("R:%1 C:%2").arg(row).arg(col);
}

// Appends cells only; the caller writes the TR tags around them. The first cell has its own text,
// attributes and font styles, and the loop adds the rest from cell 2, so a count of 1 writes just
// the first.
void TTableWizardModel::GenerateRow(int cells, int row, QString& result, const TRowStyle& style) const {
  QString first = kTab + F(QStringLiteral("<TD")) + style.firstAttributes1 + style.firstAttributes2 + QStringLiteral(">");
  if (style.italic) first += F(QStringLiteral("<I>"));
  if (style.bold) first += F(QStringLiteral("<B>"));
  if (!style.firstFontColour.isEmpty()) first += F(QStringLiteral("<FONT COLOR=")) + style.firstFontColour + QStringLiteral(">");
  first += style.firstText + Comment(row, 1) + PlainText(row, 1);
  // End tags run in the reverse order of the start tags, FONT, B, I, so that the elements nest.
  if (!style.firstFontColour.isEmpty()) first += F(QStringLiteral("</FONT>"));
  if (style.bold) first += F(QStringLiteral("</B>"));
  if (style.italic) first += F(QStringLiteral("</I>"));
  result += first + F(QStringLiteral("</TD>")) + kCRLF;
  for (int n = 2; n <= cells; ++n) {
    const QString& attributes = n % 2 == 0 ? style.otherAttributesA : style.otherAttributesB;
    QString cell = kTab + F(QStringLiteral("<TD")) + attributes + QStringLiteral(">");
    if (!style.otherFontColour.isEmpty()) cell += F(QStringLiteral("<FONT COLOR=")) + style.otherFontColour + QStringLiteral(">");
    cell += Comment(row, n) + PlainText(row, n);
    if (!style.otherFontColour.isEmpty()) cell += F(QStringLiteral("</FONT>"));
    result += cell + F(QStringLiteral("</TD>")) + kCRLF;
  }
}

void TTableWizardModel::GenerateClassic(int rows, int cols, QString& result) const {
  for (int r = 1; r <= rows; ++r) {
    Line(result, F(QStringLiteral("<TR>")));
    GenerateRow(cols, r, result);
    Line(result, F(QStringLiteral("</TR>")));
  }
}

void TTableWizardModel::GenerateCalendar(int year, int rows, QString& result) const {
  Line(result, F(QStringLiteral("<TR>")));
  Line(result, F(QStringLiteral("<TD COLSPAN=\"12\" ALIGN=\"CENTER\">")) + QStringLiteral(" %1 </TD>").arg(year), true);
  Line(result, QStringLiteral("</TR>"));
  Line(result, QStringLiteral("<TR>"));
  // Four quarters of 3 columns fill the same 12 columns as the year above and the months below;
  // GenerateRow is given 12 for the same reason.
  for (int q = 1; q <= 4; ++q) Line(result, QStringLiteral("<TD COLSPAN=\"3\" ALIGN=\"CENTER\"> Q%1 </TD>").arg(q), true);
  Line(result, QStringLiteral("</TR>"));
  Line(result, QStringLiteral("<TR>"));
  for (const char* month : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
    Line(result, QStringLiteral("<TD ALIGN=\"CENTER\"> %1 </TD>").arg(QLatin1String(month)), true);
  Line(result, QStringLiteral("</TR>"));
  for (int r = 3; r <= rows + 2; ++r) {
    Line(result, QStringLiteral("<TR>"));
    GenerateRow(12, r, result);
    Line(result, QStringLiteral("</TR>"));
  }
}

void TTableWizardModel::GenerateToolBar(int buttons, QString& result) const {
  Line(result, QStringLiteral("<TR>"));
  Line(result, QStringLiteral("<TD WIDTH=\"20%\"> </TD>"), true);
  Line(result, QStringLiteral("<TD WIDTH=\"80%\" ALIGN=\"CENTER\">Toolbar Table</TD>"), true);
  Line(result, QStringLiteral("</TR>"));
  Line(result, QStringLiteral("<TR>"));
  // The first button shares its row with the page cell, which spans all the button rows. With 5
  // buttons this row holds button 1 and the ROWSPAN of 5, and the loop adds rows 2 to 5 with one
  // cell each.
  GenerateRow(1, 1, result);
  Line(result, QStringLiteral("<TD ROWSPAN=\"%1\"> </TD>").arg(buttons), true);
  Line(result, QStringLiteral("</TR>"));
  for (int r = 2; r <= buttons; ++r) {
    Line(result, QStringLiteral("<TR>"));
    GenerateRow(1, r, result);
    Line(result, QStringLiteral("</TR>"));
  }
}

void TTableWizardModel::GenerateHeaderFooter(QString& result) const {
  Line(result, QStringLiteral("<TR>"));
  Line(result, QStringLiteral("<TD WIDTH=\"0\"></TD>"), true);
  Line(result, QStringLiteral("<TD ALIGN=\"CENTER\" WIDTH=\"100%\"> Header </TD>"), true);
  Line(result, QStringLiteral("</TR>"));
  Line(result, QStringLiteral("<TR>"));
  Line(result, QStringLiteral("<TD></TD>"), true);
  // The text cell covers this row and the five from the loop, 1 + 5 = 6, which is why those rows
  // write only their left cell. Change the span and the loop count together.
  Line(result, QStringLiteral("<TD ROWSPAN=\"6\" ALIGN=\"LEFT\" VALIGN=\"TOP\">Enter your text here...</TD>"), true);
  Line(result, QStringLiteral("</TR>"));
  for (int i = 0; i < 5; ++i) {
    Line(result, QStringLiteral("<TR>"));
    Line(result, QStringLiteral("<TD></TD>"), true);
    Line(result, QStringLiteral("</TR>"));
  }
  Line(result, QStringLiteral("<TR>"));
  Line(result, QStringLiteral("<TD></TD>"), true);
  Line(result, QStringLiteral("<TD ALIGN=\"CENTER\"> Footer </TD>"), true);
  Line(result, QStringLiteral("</TR>"));
}

void TTableWizardModel::GeneratePresentation(QString& result) const {
  Line(result, QStringLiteral("<TR>"));
  Line(result, QStringLiteral("<TD WIDTH=\"0\"></TD>"), true);
  Line(result, QStringLiteral("<TD ALIGN=\"CENTER\" WIDTH=\"30%\"> Title </TD>"), true);
  Line(result, QStringLiteral("<TD ALIGN=CENTER ROWSPAN=5 WIDTH=70%> Insert image here </TD>"), true);
  Line(result, QStringLiteral("</TR>"));
  Line(result, QStringLiteral("<TR>"));
  Line(result, QStringLiteral("<TD></TD>"), true);
  Line(result, QStringLiteral("<TD ROWSPAN=\"4\" ALIGN=\"LEFT\" VALIGN=\"TOP\">Insert caption here...</TD>"), true);
  Line(result, QStringLiteral("</TR>"));
  // These three rows complete both spans: the picture covers the title row, the caption row and
  // these, 1 + 1 + 3 = 5, and the caption cell covers 1 + 3 = 4.
  for (int i = 0; i < 3; ++i) {
    Line(result, QStringLiteral("<TR>"));
    Line(result, QStringLiteral("<TD></TD>"), true);
    Line(result, QStringLiteral("</TR>"));
  }
}

void TTableWizardModel::GenerateMargin(QString& result) const {
  Line(result, QStringLiteral("<TR>"));
  Line(result, QStringLiteral("<TD ALIGN=\"LEFT\" VALIGN=\"TOP\" WIDTH=\"120\">Margin</TD>"), true);
  Line(result, QStringLiteral("<TD ALIGN=\"LEFT\" VALIGN=\"TOP\" WIDTH=\"520\">Main Text</TD>"), true);
  Line(result, QStringLiteral("<TD></TD>"), true);
  Line(result, QStringLiteral("</TR>"));
}

QString TTableWizardModel::TableTag() const {
  QString tag = F(QStringLiteral("<TABLE"));
  // Both helpers append to the tag by reference, so attributes appear in the order of the calls
  // below. A wizard left at its starting values writes BORDER="1" alone, since zeros and unchosen
  // colours add nothing.
  const auto attribute = [&tag](const QString& name, const QString& value) {
    tag += F(QLatin1Char(' ') + name + QStringLiteral("=\"")) + value + QLatin1Char('"');
  };
  const auto colour = [&tag](const QString& name, const TChosenColour& c) {
    if (c.chosen) tag += F(QLatin1Char(' ') + name + QStringLiteral("=\"#")) + ColourToHexText(c.colour) + QLatin1Char('"');
  };
  if (const int width = NumberOf(TableWidth); width != 0)
    attribute(QStringLiteral("WIDTH"), QString::number(width) + (WidthPercent ? QStringLiteral("%") : QString()));
  if (const int height = NumberOf(TableHeight); height != 0)
    attribute(QStringLiteral("HEIGHT"), QString::number(height) + (HeightPercent ? QStringLiteral("%") : QString()));
  if (BorderThickness != 0) attribute(QStringLiteral("BORDER"), QString::number(BorderThickness));
  static const char* const alignments[] = {"", "LEFT", "CENTER", "RIGHT"};
  // Index 0 means no alignment, and the range test keeps other numbers from reading past the four
  // entries.
  if (Alignment > 0 && Alignment < 4) attribute(QStringLiteral("ALIGN"), QLatin1String(alignments[Alignment]));
  if (CellSpacing != 0) attribute(QStringLiteral("CELLSPACING"), QString::number(CellSpacing));
  if (CellPadding != 0) attribute(QStringLiteral("CELLPADDING"), QString::number(CellPadding));
  colour(QStringLiteral("BGCOLOR"), CellColour);
  colour(QStringLiteral("BORDERCOLORLIGHT"), BorderLight);
  colour(QStringLiteral("BORDERCOLORDARK"), BorderDark);
  return tag + QStringLiteral(">") + kCRLF;
}

QString TTableWizardModel::MakeTable() const {
  // Each generator appends to this string. A LayoutName that is empty or matches no branch leaves
  // a table without rows.
  QString table = TableTag();
  if (LayoutName == QLatin1String("Classic")) GenerateClassic(ClassicRows, ClassicCols, table);
  else if (LayoutName == QLatin1String("Toolbar")) GenerateToolBar(ToolBarButtons, table);
  else if (LayoutName == QLatin1String("Calendar")) GenerateCalendar(CalendarYear, CalendarRows, table);
  else if (LayoutName == QLatin1String("Presentation")) GeneratePresentation(table);
  else if (LayoutName == QLatin1String("Header/Footer")) GenerateHeaderFooter(table);
  else if (LayoutName == QLatin1String("Margin")) GenerateMargin(table);
  return table + F(QStringLiteral("</TABLE>"));
}

}  // namespace tabrix
