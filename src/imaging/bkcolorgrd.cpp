/*
 * Keeps a foreground mark, a background mark and a selection on a grid of 16 colour cells, and
 * draws them. The widget turns mouse and key events into cell indexes or key codes for the logic
 * object. That object changes its state and answers through Invalidate, OnChange and OnClick,
 * which the widget's constructor ties to update and to its own signals. Cells are numbered row by
 * row, so an index names the same colour in whatever ordering the grid has. An index of -1 can
 * pass through Invalidate, so whoever handles that call must check the range.
 */
#include "imaging/bkcolorgrd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <qdrawutil.h>
#include <algorithm>

namespace tabrix {

const std::array<TColor, 16>& TColorGridLogic::CellColours() {
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference.
  static const std::array<TColor, 16> colours = [] {
    const char* hex[] = {"000000", "800000", "008000", "808000", "000080", "800080", "008080", "C0C0C0",
                         "808080", "FF0000", "00FF00", "FFFF00", "0000FF", "FF00FF", "00FFFF", "FFFFFF"};
    std::array<TColor, 16> result{};
    for (int i = 0; i < 16; ++i) result[i] = HexToColor(QString::fromLatin1(hex[i]));
    return result;
  }();
  return colours;
}

int TColorGridLogic::ColorToIndex(TColor colour) const {
  const TColor rgb = ColorToRGB(colour);
  const auto& cells = CellColours();
  // Only an exact match counts; a colour one step away from a cell's colour gives -1.
  const auto at = std::find(cells.begin(), cells.end(), rgb);
  return at == cells.end() ? -1 : int(at - cells.begin());
}

TColor TColorGridLogic::GetForegroundColor() const {
  // An index outside the grid gives 0, which is also the black of cell 0, so the result alone does
  // not tell the two apart.
  return foreground_ >= 0 && foreground_ < 16 ? CellColours()[foreground_] : 0;
}

void TColorGridLogic::SetForegroundIndex(int index) {
  if (index == foreground_ || !foregroundEnabled_) return;
  // The old cell is reported before the index changes and the new one after it, so the mark is
  // erased in one and drawn in the other. Listeners of OnChange already see the new index.
  if (Invalidate) Invalidate(foreground_);
  foreground_ = index;
  if (Invalidate) Invalidate(index);
  if (OnChange) OnChange();
}

void TColorGridLogic::SetBackgroundIndex(int index) {
  if (index == background_ || !backgroundEnabled_) return;
  if (Invalidate) Invalidate(background_);
  background_ = index;
  if (Invalidate) Invalidate(index);
  if (OnChange) OnChange();
}

void TColorGridLogic::SetForegroundEnabled(bool on) {
  if (on == foregroundEnabled_) return;
  foregroundEnabled_ = on;
  if (Invalidate) Invalidate(foreground_);
}

void TColorGridLogic::SetBackgroundEnabled(bool on) {
  if (on == backgroundEnabled_) return;
  backgroundEnabled_ = on;
  if (Invalidate) Invalidate(background_);
}

void TColorGridLogic::SetSelection(int index) {
  if (index == selection_) return;
  // Moving the selection repaints two cells but does not fire OnChange, which is kept for the
  // marks.
  if (Invalidate) Invalidate(selection_);
  selection_ = index;
  if (Invalidate) Invalidate(index);
}

QStringList TColorGridLogic::MarkTexts(int cell) const {
  QStringList texts;
  const bool same = foregroundEnabled_ && backgroundEnabled_ && foreground_ == background_;
  if (foregroundEnabled_ && foreground_ == cell) texts << (same ? BackgroundText : ForegroundText);
  if (backgroundEnabled_ && background_ == cell) texts << (same ? ForegroundText : BackgroundText);
  return texts;
}

TColor TColorGridLogic::MarkTextColour(TColor cell) {
  // Each component flips to the far end, so the text stands out from its cell: C0C0C0 gives black,
  // and 008000 (0, 128, 0) gives 255, 0, 255.
  const auto flip = [](int component) { return component >= 128 ? 0 : 255; };
  return RGBToColor(flip(RedOf(cell)), flip(GreenOf(cell)), flip(BlueOf(cell)));
}

int TColorGridLogic::CellAt(QPoint at, QSize size) const {
  // At least one pixel per cell avoids a division by zero on a tiny grid. The limits in the last
  // line catch the remainder: at width 103 with 4 columns a cell is 25 wide, and x = 102 gives 4,
  // which is held to column 3.
  const int cellWidth = std::max(size.width() / Columns(), 1);
  const int cellHeight = std::max(size.height() / Rows(), 1);
  const int x = std::clamp(at.x(), 0, std::max(size.width() - 1, 0));
  const int y = std::clamp(at.y(), 0, std::max(size.height() - 1, 0));
  return std::min(y / cellHeight, Rows() - 1) * Columns() + std::min(x / cellWidth, Columns() - 1);
}

void TColorGridLogic::MoveMark(bool foreground, int cell) {
  bool& enabled = foreground ? foregroundEnabled_ : backgroundEnabled_;
  // A disabled mark is switched on by the click itself. Its index then becomes -1, because the
  // setter ignores an unchanged index, and a mark already on the clicked cell would otherwise be
  // neither repainted nor reported. Without ClickEnablesColor the setter below drops the move.
  if (!enabled && ClickEnablesColor) {
    enabled = true;
    int& index = foreground ? foreground_ : background_;
    if (Invalidate) Invalidate(index);
    index = -1;
  }
  if (foreground) SetForegroundIndex(cell);
  else SetBackgroundIndex(cell);
}

bool TColorGridLogic::KeyDown(int key, QChar character) {
  const int c = Columns();
  const int n = Columns() * Rows();
  const int s = selection_;
  int to = s;
  const QChar lower = character.toLower();
  // The letters put a mark on the selected cell, in either case of the letter. OnClick fires even
  // when the mark was there already.
  if (lower == QLatin1Char('b') || lower == QLatin1Char('f')) {
    MoveMark(lower == QLatin1Char('f'), s);
    if (OnClick) OnClick();
    return true;
  }
  switch (key) {
    case Qt::Key_Space:
    // Left and right run through the cells as one line and wrap at its ends, so in a 4 by 4 grid
    // 15 is followed by 0.
    case Qt::Key_Right: to = s == n - 1 ? 0 : s + 1; break;
    case Qt::Key_Left: to = s == 0 ? n - 1 : s - 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = n - 1; break;
    // Past the top the selection goes to the bottom of the column before, and past the bottom to
    // the top of the column after. In a 4 by 4 grid Up from 2 gives 16 + 2 - 4 - 1 = 13, and Down
    // from 13 gives 13 % 4 + 1 = 2. The corners 0 and 15 lead to each other.
    case Qt::Key_Up: to = s >= c ? s - c : (s == 0 ? n - 1 : n + s - c - 1); break;
    case Qt::Key_Down: to = s < n - c ? s + c : (s == n - 1 ? 0 : s % c + 1); break;
    default: return false;
  }
  SetSelection(to);
  return true;
}

void TColorGridLogic::MouseDown(bool leftButton, int cell) {
  mouseDown_ = true;
  // The button of the press decides which mark a whole drag moves. Only the press can enable a
  // mark, as MouseMove calls the setters directly.
  leftDown_ = leftButton;
  MoveMark(leftButton, cell);
  SetSelection(cell);
}

void TColorGridLogic::MouseMove(int cell) {
  if (!mouseDown_) return;
  if (leftDown_) SetForegroundIndex(cell);
  else SetBackgroundIndex(cell);
  SetSelection(cell);
}

void TColorGridLogic::MouseUp() {
  if (!mouseDown_) return;
  mouseDown_ = false;
  // Only the other buttons report their click here. The widget reports the left one itself, since
  // it must first check that the release lies inside the control.
  if (!leftDown_ && OnClick) OnClick();
}

// ---- the control

TBKColorGrid::TBKColorGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt does not clear the background with this attribute, so paintEvent has to cover the widget.
  // The cells do so when the size is a whole multiple of the grid, which AdjustSize sees to.
  setAttribute(Qt::WA_OpaquePaintEvent);
  logic_.Invalidate = [this](int cell) {
    // A mark just enabled by a click has passed through -1, which has no rectangle.
    if (cell >= 0 && cell < 16) update(CellRect(cell));
  };
  logic_.OnChange = [this] { emit OnChange(); };
  logic_.OnClick = [this] { emit OnClick(); };
  setGeometry(0, 0, 100, 100);
}

void TBKColorGrid::SetGridOrdering(TGridOrdering ordering) {
  if (ordering == logic_.GridOrdering()) return;
  // The ordering is changed here rather than through Logic(), because the widget must also fit its
  // size to the new columns and rows and repaint.
  logic_.SetGridOrdering(ordering);
  AdjustSize();
  update();
}

void TBKColorGrid::AdjustSize() {
  // resize leads back here through resizeEvent, and the flag stops that second round. Sizes round
  // down to whole cells: 103 by 50 in a 4 by 4 grid becomes 100 by 48.
  if (adjusting_) return;
  adjusting_ = true;
  const int columns = logic_.Columns(), rows = logic_.Rows();
  resize(columns * std::max(width() / columns, 1), rows * std::max(height() / rows, 1));
  adjusting_ = false;
}

void TBKColorGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AdjustSize();
}

QRect TBKColorGrid::CellRect(int cell) const {
  const int cellWidth = width() / logic_.Columns(), cellHeight = height() / logic_.Rows();
  return QRect((cell % logic_.Columns()) * cellWidth, (cell / logic_.Columns()) * cellHeight, cellWidth, cellHeight);
}

void TBKColorGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto& colours = TColorGridLogic::CellColours();
  for (int cell = 0; cell < 16; ++cell) {
    const QRect box = CellRect(cell);
    const TColor colour = colours[cell];
    painter.fillRect(box, palette().color(QPalette::Button));
    const QBrush fill(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
    qDrawShadePanel(&painter, box.adjusted(1, 1, -1, -1), palette(), true, 2, &fill);
    if (cell == logic_.Selection() && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = box.adjusted(3, 3, -3, -3);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    const TColor ink = TColorGridLogic::MarkTextColour(colour);
    painter.setPen(QColor(RedOf(ink), GreenOf(ink), BlueOf(ink)));
    for (const QString& text : logic_.MarkTexts(cell)) painter.drawText(box, Qt::AlignCenter, text);
  }
}

void TBKColorGrid::keyPressEvent(QKeyEvent* event) {
  // Text of any other length counts as no character, so only the key code is looked at. Keys the
  // logic does not use go on to QWidget, which leaves them to the parent.
  const QString typed = event->text();
  if (!logic_.KeyDown(event->key(), typed.size() == 1 ? typed.at(0) : QChar())) QWidget::keyPressEvent(event);
}

void TBKColorGrid::mousePressEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  // This grab is given back in mouseReleaseEvent under the same test of the button, and the two
  // must stay paired.
  if (!left) grabMouse();
  logic_.MouseDown(left, logic_.CellAt(event->position().toPoint(), size()));
  if (focusPolicy() & Qt::TabFocus) setFocus();
}

void TBKColorGrid::mouseMoveEvent(QMouseEvent* event) {
  logic_.MouseMove(logic_.CellAt(event->position().toPoint(), size()));
}

void TBKColorGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) releaseMouse();
  logic_.MouseUp();
  // A left click counts only when the button comes up inside the control. The mark has moved by
  // then, and leaving the control does not take it back.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit OnClick();
}

void TBKColorGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The focus frame is drawn only while the control has the focus, so both focus events ask for a
  // repaint.
  update();
}

void TBKColorGrid::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace tabrix
