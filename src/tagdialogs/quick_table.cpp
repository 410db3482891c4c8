/*
 * Lets the user pick a table size by moving over a grid in a popup. TQuickGrid only draws and
 * reports cells. TfrmQuickTable answers each CellMoved by growing the grid if needed, marking the
 * block and storing the size in Model. Released then builds the table text and accepts the dialog.
 */
#include "tagdialogs/quick_table.h"

#include "platform/MessageDlg.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tabrix {

namespace {
// The distance from one cell to the next: 20 + 2 = 22 pixels.
constexpr int kStep = TQuickGrid::kCell + TQuickGrid::kLine;
constexpr int kCaptionHeight = 24;
}  // namespace

TQuickGrid::TQuickGrid(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(sizeHint());
}

void TQuickGrid::SetSize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  setFixedSize(sizeHint());
  update();
}

void TQuickGrid::Select(int col, int row) {
  selCol_ = col;
  selRow_ = row;
  update();
}

QPoint TQuickGrid::CellAt(const QPoint& point) const {
  // With a step of 22, x = 45 lies in column 2. Points outside are clamped to the nearest edge
  // cell, which needs at least one column and one row.
  return QPoint(std::clamp(point.x() / kStep, 0, cols_ - 1), std::clamp(point.y() / kStep, 0, rows_ - 1));
}

// One extra line closes the far edge: 5 columns and 4 rows give 112 by 90 pixels.
QSize TQuickGrid::sizeHint() const { return QSize(cols_ * kStep + kLine, rows_ * kStep + kLine); }

void TQuickGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The background supplies the lines, since the cells painted over it leave the gaps showing.
  painter.fillRect(rect(), palette().color(QPalette::Mid));
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      // The selection starts at -1, so no cell is marked before the first move.
      const bool chosen = c <= selCol_ && r <= selRow_;
      painter.fillRect(kLine + c * kStep, kLine + r * kStep, kCell, kCell,
                       palette().color(chosen ? QPalette::Highlight : QPalette::Base));
    }
  }
}

void TQuickGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint cell = CellAt(event->position().toPoint());
  emit CellMoved(cell.x(), cell.y());
}

void TQuickGrid::mouseReleaseEvent(QMouseEvent* event) {
  // A release can arrive from outside the grid while a button is held, and it must not pick a
  // size.
  if (rect().contains(event->position().toPoint())) emit Released();
}

TfrmQuickTable::TfrmQuickTable(QWidget* parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmQuickTable"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  outer->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  Panel2 = new QLabel(QStringLiteral("(1x1)"), panel);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setAlignment(Qt::AlignCenter);
  Panel2->setFixedHeight(kCaptionHeight);
  // Without tracking, moves would arrive only while a button is down.
  Panel2->setMouseTracking(true);
  Panel2->installEventFilter(this);
  layout->addWidget(Panel2);
  grdTable = new TQuickGrid(panel);
  grdTable->setObjectName(QStringLiteral("grdTable"));
  layout->addWidget(grdTable);
  connect(grdTable, &TQuickGrid::CellMoved, this, &TfrmQuickTable::grdTableMouseMove);
  connect(grdTable, &TQuickGrid::Released, this, &TfrmQuickTable::grdTableMouseUp);
  FitToGrid();
}

void TfrmQuickTable::FitToGrid() {
  // The layout must take in the new grid size before its size hint is read.
  layout()->activate();
  setFixedSize(layout()->totalSizeHint());
}

QRect TfrmQuickTable::Screen() const {
  if (!ScreenArea.isNull()) return ScreenArea;
  const QScreen* screen = this->screen();
  return screen ? screen->geometry() : QRect();
}

int TfrmQuickTable::ShowAt(int x, int y) {
  move(x, y);
  return ShowModal(*this);
}

void TfrmQuickTable::grdTableMouseMove(int col, int row) {
  int cols = grdTable->ColCount(), rows = grdTable->RowCount();
  // Reaching the last row or column adds one more if the model finds room on the screen. In the
  // corner cell both can grow in one move.
  if (row == rows - 1 && TQuickTableModel::CanGrowDown(geometry(), TQuickGrid::kCell, Screen())) ++rows;
  if (col == cols - 1 && TQuickTableModel::CanGrowRight(geometry(), TQuickGrid::kCell, Screen())) ++cols;
  if (rows != grdTable->RowCount() || cols != grdTable->ColCount()) {
    grdTable->SetSize(cols, rows);
    FitToGrid();
  }
  grdTable->Select(col, row);
  // Cells count from 0 and sizes from 1: column 2, row 1 means 3 columns and 2 rows.
  Model.TableRows = row + 1;
  Model.TableCols = col + 1;
  Panel2->setText(Model.Caption());
}

void TfrmQuickTable::grdTableMouseUp() {
  Model.TagText = Model.MakeTable();
  accept();
}

// Turns the caption into a cancel button. The next move over the grid puts the size back in place
// of "Cancel".
bool TfrmQuickTable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel2) {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::MouseMove: Panel2->setText(QStringLiteral("Cancel")); break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: reject(); return true;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tabrix
