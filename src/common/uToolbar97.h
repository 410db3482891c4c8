#pragma once
// Dockable toolbars: named docks that hold toolbars in rows at pixel
// positions, toolbars that dock, float in a small window of their own and
// come back, and the placement record every toolbar keeps in the registry.
// Qt's own toolbar areas cannot hold a toolbar at a pixel position, nest a
// dock inside a tab strip or produce per-toolbar records, hence this layer.

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QMenu;
class QRubberBand;

namespace tabrix {

class TToolbar97;

/// The edge of the window a dock sits on; left and right docks stand their
/// toolbars upright.
enum class TDockPosition { dpTop, dpBottom, dpLeft, dpRight };

struct TRowPlace;

/// The farthest row number or position along a dock that a toolbar keeps:
/// beyond any screen, and far enough from the integer's end that a place
/// plus a toolbar's length is still a number.
inline constexpr int kFarthestDockPlace = 32767;

class TDock97 : public QWidget {
  Q_OBJECT

 public:
  TDock97(TDockPosition position, QWidget* parent = nullptr);
  ~TDock97() override;

  TDockPosition Position() const { return position_; }
  /// True for a dock on the left or right edge.
  bool Vertical() const { return position_ == TDockPosition::dpLeft || position_ == TDockPosition::dpRight; }
  /// Every toolbar docked here goes into row 0.
  bool LimitToOneRow = false;
  /// Shown on a right click on the dock's free space.
  QPointer<QMenu> PopupMenu;

  /// The docked toolbars, row by row and along each row by position.
  QList<TToolbar97*> Toolbars() const;
  /// The number of rows that hold at least one toolbar.
  int RowCount() const;
  /// Places the toolbars again after one changed its size, row or position
  /// (once the hold ends, while a TDockArrangeHold holds the dock). A shown
  /// toolbar whose place would end past what the window shows of the dock
  /// is drawn in a free stretch in sight, else in a row of its own below,
  /// keeping its DockRow and DockPos for when they are in sight again.
  void ArrangeToolbars();
  /// How far along the dock its window shows it; -1 while it is not shown.
  int SightLength() const;

 signals:
  /// A toolbar docked here (inserting) or left.
  void InsertRemoveBar(TToolbar97* bar, bool inserting);
  /// The dock's thickness changed.
  void Resized();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class TToolbar97;
  // byHand: dropped by the grip, which never leaves it out of sight.
  void Insert(TToolbar97* bar, bool byHand = false);
  void Remove(TToolbar97* bar);
  // Where the shown toolbars of the row end, along it.
  int RowEnd(int row) const;
  // Holds the toolbar's row and position to the places a dock keeps.
  static void HoldPlace(TToolbar97* bar);
  // Settles the row and position of a toolbar coming in.
  void PlaceInFreeSpot(TToolbar97* bar, bool byHand);
  void PlacePushedOutOfSight();
  QList<std::pair<QList<TToolbar97*>, QList<TRowPlace>>> RowPlaces() const;

  friend class TDockArrangeHold;
  TDockPosition position_;
  QList<TToolbar97*> bars_;
  int thickness_ = 0;
  int held_ = 0;
};

/// While one lives, the docks it holds arrange nothing, and a toolbar docking
/// into one of them takes the row and position it asks for whatever covers
/// it there; each dock arranges once as the last hold on it ends. A layout
/// read back is so placed whole (every toolbar's dock, row, position and
/// visibility) before any toolbar can push or move another: one that is
/// hidden, or docked earlier, no longer decides where a shown one goes.
class TDockArrangeHold {
 public:
  explicit TDockArrangeHold(const QList<TDock97*>& docks);
  ~TDockArrangeHold();
  TDockArrangeHold(const TDockArrangeHold&) = delete;
  TDockArrangeHold& operator=(const TDockArrangeHold&) = delete;

 private:
  QList<QPointer<TDock97>> docks_;
};

/// A toolbar of one dock row as the row's arrangement sees it.
struct TRowPlace {
  int Pos = 0;     ///< the position it has or asks for along the row
  int Length = 0;  ///< its length along the row
  bool Shown = true;
};
/// Where each toolbar of a row goes along it, in the order given. A hidden
/// toolbar keeps its position and takes no room. A shown one keeps its
/// position (0 at the least) unless a shown one before it along the row
/// reaches past it, which pushes it to that one's end; of two at one
/// position the one given first comes first.
QList<int> ArrangeRow(const QList<TRowPlace>& row);

class TToolbar97 : public QFrame {
  Q_OBJECT

 public:
  explicit TToolbar97(QWidget* owner = nullptr);
  ~TToolbar97() override;

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  /// The dock the toolbar sits in; null while it floats (or before it was placed).
  TDock97* DockedTo() const { return dock_; }
  bool Floating() const { return floating_; }
  int DockRow = 0;
  /// The left (or top) of the toolbar in its row, in pixels.
  int DockPos = 0;
  /// Where a toolbar is placed when nothing else says; not docked by itself.
  QPointer<TDock97> DefaultDock;
  /// Free for the owner's use (the tabbed toolbar marks its own moves with it).
  int Tag = 0;
  /// A toolbar that fills a dock of its own draws no border.
  void SetNoDockBorder(bool value);
  bool NoDockBorder() const { return noDockBorder_; }
  /// The edges the toolbar may dock to; all four at first.
  QList<TDockPosition> DockableTo{TDockPosition::dpTop, TDockPosition::dpBottom, TDockPosition::dpLeft,
                                  TDockPosition::dpRight};
  bool MayDockTo(const TDock97* dock) const;
  QPointer<QMenu> PopupMenu;

  /// Docks into the row (0 or more) at the pixel position; a negative
  /// position lets the dock put the toolbar at the end of the row. A toolbar
  /// coming from elsewhere onto a place a shown toolbar covers takes the
  /// first free stretch after it in sight, else a row of its own; so does
  /// one dropped by its grip (within its dock too) where it would end past
  /// what the window shows of the dock.
  void DockTo(TDock97* dock, int row, int pos);
  /// Takes the toolbar out of its dock into its own small window whose top
  /// left corner is at the screen point; closing that window only hides it.
  void FloatAt(QPoint screenPoint);
  /// The floating window's top left corner on the screen, kept while docked.
  QPoint FloatPos() const { return floatPos_; }
  /// Shown or hidden, docked or floating; a new toolbar is shown.
  bool Shown() const { return visible_; }
  void setVisible(bool visible) override;

  /// Appends a control (a button, a separator, a box of the window's own).
  void AddControl(QWidget* control);
  /// The controls on the toolbar, in order.
  QList<QWidget*> Controls() const;
  /// Laid out top to bottom (docked on the left or right).
  bool Vertical() const;

 signals:
  void DockChanged();
  void VisibleChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class TDock97;
  void Detach();
  void Dock(TDock97* dock, int row, int pos, bool byHand);
  // Moves the toolbar into another parent, keeping its shown state.
  void Reparent(QWidget* parent);
  void ApplyOrientation();
  TDock97* DockUnder(QPoint screenPoint) const;
  void EndDrag(QPoint screenPoint);

  QString caption_;
  QPointer<TDock97> dock_;
  bool floating_ = false;
  bool visible_ = true;
  bool reparenting_ = false;
  bool noDockBorder_ = false;
  QPoint floatPos_;
  QPointer<QWidget> floatWindow_;
  QBoxLayout* layout_;
  QPoint pressPoint_;
  bool pressed_ = false;
  bool dragging_ = false;
  QRubberBand* dragFrame_ = nullptr;
};

/// A toolbar button: 23 by 22 pixels; a hint "tooltip|status text" is
/// split into the two, a hint without "|" serves as both.
class TToolbarButton97 : public QToolButton {
  Q_OBJECT

 public:
  explicit TToolbarButton97(QWidget* parent = nullptr);
  void SetHint(const QString& hint);
  QString Hint() const { return hint_; }

 private:
  QString hint_;
};

/// A thin line between groups of buttons.
class TToolbarSep97 : public QFrame {
  Q_OBJECT

 public:
  explicit TToolbarSep97(QWidget* parent = nullptr);
  QSize sizeHint() const override;
};

/// The tooltip and the status text of a hint.
struct THintParts {
  QString Tooltip;
  QString Status;
};
THintParts SplitHint(const QString& hint);

/// Puts the shown floating toolbars of owner (a main window) in front of
/// it again, after the program raised it over them.
void BringFloatingToolbarsForward(QWidget* owner);

/// Writes each toolbar's placement into the section named after it below
/// the key path (relative to HKEY_CURRENT_USER): "Rev" "2", "Visible",
/// "DockedTo" (a dock's name, "+" floating, empty never placed), "DockRow",
/// "DockPos", "FloatLeft", "FloatTop", "FloatRightX". shown, when given,
/// says what "Visible" holds in place of the toolbar's own Shown().
void SaveToolbarPositions(const QList<TToolbar97*>& bars, const QString& keyPath,
                          const std::function<bool(const TToolbar97*)>& shown = {});
/// Places the toolbars as those sections say; a section whose "Rev" is not
/// "2" is passed over, a missing one leaves its toolbar as it is. A dock
/// name not among the docks leaves the toolbar where it is. The docks are
/// held (TDockArrangeHold) until every toolbar is placed.
void LoadToolbarPositions(const QList<TToolbar97*>& bars, const QList<TDock97*>& docks, const QString& keyPath);
/// A text that is a number 0 or more, held at kFarthestDockPlace (also when
/// it has too many digits for any number); -1 for anything else.
int PlacementNumber(const QString& text);

}  // namespace tabrix
