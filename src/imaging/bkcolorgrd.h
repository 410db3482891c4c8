#pragma once
// The colour grid: the 16 basic colours as a grid of cells, on which the user
// marks a foreground and a background colour with the mouse or the keys.
// Each mark is a short text ("FG", "BG") drawn in its cell.

#include "common/uColorText.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

namespace tabrix {

enum class TGridOrdering { go16x1, go8x2, go4x4, go2x8, go1x16 };

/// What the grid does, without the widget.
class TColorGridLogic {
 public:
  /// The 16 colours the cells show, in cell order.
  static const std::array<TColor, 16>& CellColours();

  /// Fired when a mark moves.
  std::function<void()> OnChange;
  /// Fired by a right-button release and by the "B" and "F" keys.
  std::function<void()> OnClick;
  /// A cell needs painting again.
  std::function<void(int cell)> Invalidate;

  bool ClickEnablesColor = false;
  QString ForegroundText = QStringLiteral("FG");
  QString BackgroundText = QStringLiteral("BG");

  TGridOrdering GridOrdering() const { return ordering_; }
  void SetGridOrdering(TGridOrdering ordering) { ordering_ = ordering; }
  int Columns() const { return 16 >> int(ordering_); }
  int Rows() const { return 1 << int(ordering_); }

  /// The first cell showing the colour (system colours resolved); -1 when none.
  int ColorToIndex(TColor colour) const;
  TColor GetForegroundColor() const;

  int ForegroundIndex() const { return foreground_; }
  int BackgroundIndex() const { return background_; }
  /// Moves a mark; ignored when it is there already or the mark is disabled.
  void SetForegroundIndex(int index);
  void SetBackgroundIndex(int index);
  bool ForegroundEnabled() const { return foregroundEnabled_; }
  bool BackgroundEnabled() const { return backgroundEnabled_; }
  void SetForegroundEnabled(bool on);
  void SetBackgroundEnabled(bool on);
  int Selection() const { return selection_; }
  void SetSelection(int index);

  /// The mark texts drawn in a cell, foreground mark first.
  QStringList MarkTexts(int cell) const;
  /// The text colour over a cell colour: each component 0 where it is 128 or
  /// more, else 255.
  static TColor MarkTextColour(TColor cell);
  /// The cell under a point of a grid of the given size (point held inside).
  int CellAt(QPoint at, QSize size) const;

  /// A key; true when handled. key is a Qt key code, character what it types.
  bool KeyDown(int key, QChar character);
  /// Mouse on a cell: the left button works on the foreground mark, any
  /// other on the background mark.
  void MouseDown(bool leftButton, int cell);
  void MouseMove(int cell);
  void MouseUp();

 private:
  void MoveMark(bool foreground, int cell);

  TGridOrdering ordering_ = TGridOrdering::go4x4;
  int foreground_ = 0;
  int background_ = 0;
  bool foregroundEnabled_ = true;
  bool backgroundEnabled_ = true;
  int selection_ = 0;
  bool mouseDown_ = false;
  bool leftDown_ = false;
};

class TBKColorGrid final : public QWidget {
  Q_OBJECT
 public:
  explicit TBKColorGrid(QWidget* parent = nullptr);
  TColorGridLogic& Logic() { return logic_; }
  void SetGridOrdering(TGridOrdering ordering);
  /// Width and height become whole multiples of the cells.
  void AdjustSize();

 signals:
  void OnChange();
  void OnClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect CellRect(int cell) const;
  TColorGridLogic logic_;
  bool adjusting_ = false;
};

}  // namespace tabrix
