#pragma once
// What the quick table and the tables wizard do, without their windows: the
// markup of an empty table, the growth of the quick grid, the wizard's pages
// and buttons, the TABLE tag and the rows of its six layouts.

#include <QColor>
#include <QRect>
#include <QString>

namespace tabrix {

/// The quick table.
class TQuickTableModel {
 public:
  int TableRows = 0, TableCols = 0;  ///< 0 until the mouse has moved over the grid
  QString TagText;

  /// "<TABLE>" CR LF, the rows, "</TABLE>" with no line break after it.
  QString MakeTable() const;
  /// TAB "<TR>" CR LF, TAB TAB "<TD></TD>" CR LF a column, TAB "</TR>" CR LF.
  QString MakeRow() const;
  /// "(3 x 2)": columns first.
  QString Caption() const;

  /// Whether the form, grown by one row (or column) and the grid line, still
  /// ends inside the screen it is on.
  static bool CanGrowDown(const QRect& form, int rowHeight, const QRect& screen);
  static bool CanGrowRight(const QRect& form, int colWidth, const QRect& screen);
};

/// The tables wizard's layouts, in the order of their radio buttons.
enum TTableLayout { tlClassic, tlToolBar, tlCalendar, tlPresentation, tlHeaderFooter, tlMargin };
/// The wizard's pages.
enum TTableWizPage { twIntro, twLayout, twDimensions, twColours, twCellPosition, twFinish, twPageCount };

/// A colour the user may have chosen; until then the panel shows the
/// desktop's own colour and nothing is written.
struct TChosenColour {
  QColor colour;
  bool chosen = false;
};

/// How one row's cells are written (GenerateRow's arguments after the
/// counts); the layouts all use the defaults.
struct TRowStyle {
  bool italic = false, bold = false;
  QString firstAttributes1, firstFontColour, otherFontColour, firstAttributes2;
  QString otherAttributesA, otherAttributesB;  ///< cells 2, 4, 6... and 3, 5, 7...
  QString firstText;
};

/// The tables wizard.
class TTableWizardModel {
 public:
  // The layout page and its option panels.
  int Layout = tlClassic;
  QString LayoutName;  ///< set each time the dimensions page is entered with Next
  int ClassicRows = 2, ClassicCols = 2;
  int ToolBarButtons = 5;
  int CalendarYear = 1997, CalendarRows = 6;
  // The dimensions page.
  QString TableWidth = QStringLiteral("0"), TableHeight = QStringLiteral("0");
  bool WidthPercent = false, HeightPercent = false;
  int Alignment = 0;  ///< "None", "Left", "Center", "Right"
  // The colours page.
  int BorderThickness = 1;
  TChosenColour CellColour, BorderLight, BorderDark;
  // The cell-position page.
  int CellSpacing = 0, CellPadding = 0;
  // The finish page.
  bool CommentedText = false, PlainTextCells = false;

  // The pages and buttons.
  int Page = twIntro;
  bool BackEnabled = false;
  bool NextShown = true;
  bool FinishShown = false;
  QString UnitsNote = QStringLiteral("All units are in pixels.");

  static QString LayoutNameOf(int layout);
  void Next();
  void Back();
  /// Whether the wizard picture moves onto the page.
  static bool PictureOnPage(int page);

  /// Takes the three colours back to the desktop's own.
  void Restore();

  QString Comment(int row, int col) const;
  QString PlainText(int row, int col) const;
  void GenerateRow(int cells, int row, QString& result, const TRowStyle& style = {}) const;
  void GenerateClassic(int rows, int cols, QString& result) const;
  void GenerateCalendar(int year, int rows, QString& result) const;
  void GenerateToolBar(int buttons, QString& result) const;
  void GenerateHeaderFooter(QString& result) const;
  void GeneratePresentation(QString& result) const;
  void GenerateMargin(QString& result) const;

  /// The TABLE start tag with its attributes, CR LF after it.
  QString TableTag() const;
  /// The whole table for the layout named by LayoutName.
  QString MakeTable() const;

 private:
  bool FinishesOnCellPosition() const;
};

}  // namespace tabrix
