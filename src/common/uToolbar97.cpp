#include "common/uToolbar97.h"

#include "common/CDockModel.h"
#include "platform/Registry.h"
#include "platform/ScreenPlacement.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <utility>

namespace tabrix {

namespace {

// The grip a docked toolbar is dragged by, before its first control.
constexpr int kGripSize = 9;
// How far beyond its edge a dock still takes a toolbar dropped near it, so
// that an empty dock (no thickness) can be docked to.
constexpr int kDockSlack = 10;
const QString kRev = QStringLiteral("Rev");
const QString kRevision = QStringLiteral("2");
const QString kFloating = QStringLiteral("+");

// The small window a floating toolbar lives in. Closing it only hides the
// toolbar; the toolbar learns that the window is going away with it.
//
// It stands in front of its owner (the main window) as the owner's own
// tool window. The window manager keeps it there only when it learns whose
// it is from an owner it already shows: one shown before its owner is on
// the screen (a layout restored at start) would be a window of its own,
// which the owner covers. So it is shown once its owner is on the screen.
class TFloatWindow final : public QWidget {
 public:
  TFloatWindow(TToolbar97& bar, QWidget* owner) : QWidget(owner, Qt::Tool), bar_(bar) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (owner) owner->installEventFilter(this);
  }
  ~TFloatWindow() override { Dying = true; }
  bool Dying = false;

  // Once the owner has been raised over it: shown anew once the owner is
  // active (at once where the owner already is).
  void ShowAgainOverOwner() {
    if (!isVisible()) return;
    showAgain_ = true;
    QWidget* owner = parentWidget();
    constexpr int kRaiseSettleMs = 250;
    if (owner && owner->isActiveWindow())
      QTimer::singleShot(kRaiseSettleMs, this, [this] { ShowAgainNow(); });
  }

  void ShowOverOwner(bool visible) {
    waiting_ = false;
    if (!visible) {
      hide();
      return;
    }
    QWidget* owner = parentWidget();
    QWindow* ownerWindow = owner ? owner->windowHandle() : nullptr;
    if (owner && (!owner->isVisible() || !ownerWindow || !ownerWindow->isExposed())) {
      waiting_ = true;
      if (ownerWindow) ownerWindow->installEventFilter(this);
      return;
    }
    if (ownerWindow) {
      winId();
      if (windowHandle()) windowHandle()->setTransientParent(ownerWindow);
    }
    show();
    raise();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    bar_.hide();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWidget* owner = parentWidget();
    if (waiting_ && owner && watched == owner && event->type() == QEvent::Show && owner->windowHandle())
      owner->windowHandle()->installEventFilter(this);
    if (waiting_ && owner && watched == owner->windowHandle() && event->type() == QEvent::Expose &&
        owner->windowHandle()->isExposed())
      QTimer::singleShot(0, this, [this] {
        if (waiting_) ShowOverOwner(true);
      });
    if (showAgain_ && owner && watched == owner && event->type() == QEvent::WindowActivate)
      QTimer::singleShot(0, this, [this] { ShowAgainNow(); });
    return QWidget::eventFilter(watched, event);
  }

 private:
  // A window manager may keep a window from raising itself over the active
  // one; a window mapped anew as the owner's own comes in front of it.
  void ShowAgainNow() {
    if (!std::exchange(showAgain_, false) || !isVisible()) return;
    hide();
    show();
  }

  TToolbar97& bar_;
  // To be shown, its owner not yet on the screen: waiting for it.
  bool waiting_ = false;
  // The owner was raised over it: to be shown anew in front of it.
  bool showAgain_ = false;
};

// The length of a toolbar along its dock and its thickness across it.
QSize AlongAcross(const TToolbar97* bar, bool vertical) {
  const QSize size = bar->sizeHint();
  return vertical ? QSize(size.height(), size.width()) : size;
}

// A shown toolbar laid out along a row of the dock as it is drawn.
struct TLaidBar {
  TToolbar97* Bar;
  int Along;
  int Length;
};

// The first place along a drawn row where a toolbar of the length fits
// between the others and before the end of sight; -1 with none.
int FreeStretch(QList<TLaidBar> row, int length, int sight) {
  std::sort(row.begin(), row.end(), [](const TLaidBar& a, const TLaidBar& b) { return a.Along < b.Along; });
  qint64 at = 0;
  for (const TLaidBar& other : row) {
    if (at + length <= other.Along) break;
    at = std::max<qint64>(at, qint64(other.Along) + other.Length);
  }
  return at + length <= sight ? int(at) : -1;
}

}  // namespace

namespace {

// A floating toolbar's window, shown or hidden over its owner.
void ShowFloatWindow(QWidget* window, bool visible) { static_cast<TFloatWindow*>(window)->ShowOverOwner(visible); }

}  // namespace

void BringFloatingToolbarsForward(QWidget* owner) {
  if (!owner) return;
  for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* window = dynamic_cast<TFloatWindow*>(child)) window->ShowAgainOverOwner();
}

// ---------------------------------------------------------------------------
// Dock

TDock97::TDock97(TDockPosition position, QWidget* parent) : QWidget(parent), position_(position) {
  if (Vertical()) setFixedWidth(0);
  else setFixedHeight(0);
}

TDock97::~TDock97() {
  // The toolbars go with the dock; they must not report to it meanwhile.
  for (TToolbar97* bar : bars_) bar->dock_ = nullptr;
  bars_.clear();
}

QList<TToolbar97*> TDock97::Toolbars() const {
  QList<TToolbar97*> sorted = bars_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const TToolbar97* a, const TToolbar97* b) {
    return a->DockRow != b->DockRow ? a->DockRow < b->DockRow : a->DockPos < b->DockPos;
  });
  return sorted;
}

int TDock97::RowCount() const {
  QList<int> rows;
  for (const TToolbar97* bar : bars_)
    if (!rows.contains(bar->DockRow)) rows.append(bar->DockRow);
  return int(rows.size());
}

void TDock97::Insert(TToolbar97* bar, bool byHand) {
  HoldPlace(bar);
  if (LimitToOneRow) {
    bar->DockRow = 0;
    if (bar->DockPos < 0) bar->DockPos = RowEnd(0);
  } else if (held_ > 0) {
    if (bar->DockPos < 0) bar->DockPos = RowEnd(bar->DockRow);
  } else {
    PlaceInFreeSpot(bar, byHand);
  }
  bars_.append(bar);
  ArrangeToolbars();
}

int TDock97::RowEnd(int row) const {
  qint64 end = 0;
  for (const TToolbar97* other : bars_)
    if (other->DockRow == row && other->Shown())
      end = std::max(end, qint64(other->DockPos) + AlongAcross(other, Vertical()).width());
  return int(std::min<qint64>(end, kFarthestDockPlace));
}

void TDock97::HoldPlace(TToolbar97* bar) {
  bar->DockRow = std::clamp(bar->DockRow, 0, kFarthestDockPlace);
  bar->DockPos = std::min(bar->DockPos, kFarthestDockPlace);
}

// Clipped by every widget it lies in up to its window: a dock can be longer
// than the part of it a splitter's pane or a small window shows.
int TDock97::SightLength() const {
  if (!isVisible()) return -1;
  const bool vertical = Vertical();
  qint64 offset = 0;
  qint64 end = vertical ? height() : width();
  for (const QWidget* widget = this; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
    offset += vertical ? widget->y() : widget->x();
    const QWidget* parent = widget->parentWidget();
    end = std::min<qint64>(end, (vertical ? parent->height() : parent->width()) - offset);
  }
  return end > 0 ? int(end) : -1;
}

// A toolbar coming in keeps the place it asks for while no shown toolbar of
// its row covers it (and, dropped by hand, while it ends in sight: a place
// given by a record or a script is kept, and drawn in sight meanwhile).
// Otherwise, rather than being pushed along the row past the end of the
// dock (where the dock's parent clips it from sight), it takes the first
// free stretch after that place that still lies within sight, or, with
// none, a row of its own below the others. A negative position asks for the
// end of the row under the same rule.
void TDock97::PlaceInFreeSpot(TToolbar97* bar, bool byHand) {
  const bool vertical = Vertical();
  const int length = AlongAcross(bar, vertical).width();
  // While the dock is not shown it has not been given its length, and only
  // the other toolbars limit the place.
  const int sight = SightLength();
  const auto fits = [&](int at) { return sight < 0 || qint64(at) + length <= sight; };
  QList<std::pair<int, int>> taken;
  int lastRow = -1;
  for (const TToolbar97* other : bars_) {
    if (other == bar || !other->Shown()) continue;
    lastRow = std::max(lastRow, other->DockRow);
    if (other->DockRow == bar->DockRow)
      taken.append({other->DockPos, other->DockPos + AlongAcross(other, vertical).width()});
  }
  std::sort(taken.begin(), taken.end());
  const int asked = bar->DockPos;
  int start = asked < 0 ? RowEnd(bar->DockRow) : asked;
  for (const auto& [from, to] : taken)
    if (start < to && from < qint64(start) + length) start = to;
  if ((start == asked && !byHand) || start == 0 || fits(start)) {
    bar->DockPos = start;
    return;
  }
  bar->DockRow = lastRow + 1;
  bar->DockPos = asked >= 0 && fits(asked) ? asked : 0;
}

void TDock97::Remove(TToolbar97* bar) {
  bars_.removeOne(bar);
  ArrangeToolbars();
}

// The docked toolbars row by row in the order of the rows' numbers, each
// with the place it has or asks for along its row.
QList<std::pair<QList<TToolbar97*>, QList<TRowPlace>>> TDock97::RowPlaces() const {
  std::map<int, QList<TToolbar97*>> rows;
  for (TToolbar97* bar : Toolbars()) rows[bar->DockRow].append(bar);
  QList<std::pair<QList<TToolbar97*>, QList<TRowPlace>>> result;
  for (const auto& [row, bars] : rows) {
    QList<TRowPlace> places;
    for (const TToolbar97* bar : bars) places.append({bar->DockPos, AlongAcross(bar, Vertical()).width(), bar->Shown()});
    result.append({bars, places});
  }
  return result;
}

// Rows follow one another in the order of their numbers, each as thick as
// its thickest shown toolbar; along a row, ArrangeRow. A shown toolbar that
// would end past what the dock shows of its length (the window is smaller
// than when it was placed, a splitter narrowed the dock) is drawn in the
// first free stretch in sight of a row, else in a row of its own below: it
// keeps the place it asks for, which it takes again once that is in sight.
void TDock97::ArrangeToolbars() {
  if (held_ > 0) return;
  const bool vertical = Vertical();
  for (TToolbar97* bar : bars_) {
    if (LimitToOneRow) bar->DockRow = 0;
    HoldPlace(bar);
  }
  const int sight = LimitToOneRow ? -1 : SightLength();
  QList<QList<TLaidBar>> drawn;
  QList<TLaidBar> outOfSight;
  for (const auto& [bars, places] : RowPlaces()) {
    const QList<int> along = ArrangeRow(places);
    QList<TLaidBar> row;
    for (qsizetype i = 0; i < bars.size(); ++i) {
      bars[i]->DockPos = along[i];
      if (!places[i].Shown) continue;
      const TLaidBar laid{bars[i], along[i], places[i].Length};
      if (sight >= 0 && along[i] > 0 && qint64(along[i]) + places[i].Length > sight) outOfSight.append(laid);
      else row.append(laid);
    }
    if (!row.isEmpty()) drawn.append(row);
  }
  for (TLaidBar laid : outOfSight) {
    const auto room = std::find_if(drawn.begin(), drawn.end(), [&](const QList<TLaidBar>& row) {
      laid.Along = FreeStretch(row, laid.Length, sight);
      return laid.Along >= 0;
    });
    if (room != drawn.end()) {
      room->append(laid);
      continue;
    }
    laid.Along = 0;
    drawn.append({laid});
  }
  int across = 0;
  for (const QList<TLaidBar>& row : drawn) {
    int thickness = 0;
    for (const TLaidBar& laid : row) thickness = std::max(thickness, AlongAcross(laid.Bar, vertical).height());
    for (const TLaidBar& laid : row) {
      if (vertical) laid.Bar->setGeometry(across, laid.Along, thickness, laid.Length);
      else laid.Bar->setGeometry(laid.Along, across, laid.Length, thickness);
    }
    across += thickness;
  }
  if (across == thickness_) return;
  thickness_ = across;
  if (vertical) setFixedWidth(across);
  else setFixedHeight(across);
  emit Resized();
}

QList<int> ArrangeRow(const QList<TRowPlace>& row) {
  QList<int> order(row.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return row[a].Pos < row[b].Pos; });
  QList<int> along(row.size());
  // A place near the integer's end pushes the next no further than that end.
  qint64 end = 0;
  for (const int i : order) {
    if (!row[i].Shown) {
      along[i] = row[i].Pos;
      continue;
    }
    along[i] = int(std::min<qint64>(std::max<qint64>(row[i].Pos, end), std::numeric_limits<int>::max()));
    end = qint64(along[i]) + row[i].Length;
  }
  return along;
}

TDockArrangeHold::TDockArrangeHold(const QList<TDock97*>& docks) {
  for (TDock97* dock : docks)
    if (dock && !docks_.contains(dock)) {
      ++dock->held_;
      docks_.append(dock);
    }
}

// A held toolbar keeps its stored place; one that a shown toolbar before it
// would push out of the dock's sight takes a free spot instead, as a toolbar
// docked by hand does (a new toolbar's record asks for a place already taken).
void TDock97::PlacePushedOutOfSight() {
  const int sight = SightLength();
  if (LimitToOneRow || sight < 0) return;
  for (qsizetype moves = 0; moves < bars_.size(); ++moves) {
    TToolbar97* outOfSight = nullptr;
    for (const auto& [bars, places] : RowPlaces()) {
      const QList<int> along = ArrangeRow(places);
      for (qsizetype i = 0; i < bars.size() && !outOfSight; ++i)
        if (places[i].Shown && along[i] != places[i].Pos && qint64(along[i]) + places[i].Length > sight)
          outOfSight = bars[i];
      if (outOfSight) break;
    }
    if (!outOfSight) return;
    PlaceInFreeSpot(outOfSight, false);
  }
}

TDockArrangeHold::~TDockArrangeHold() {
  for (const QPointer<TDock97>& dock : docks_)
    if (dock && --dock->held_ == 0) {
      dock->PlacePushedOutOfSight();
      dock->ArrangeToolbars();
    }
}

void TDock97::contextMenuEvent(QContextMenuEvent* event) {
  if (PopupMenu) PopupMenu->popup(event->globalPos());
}

// The dock's length settles once its window is shown and changes with the
// window and its splitter: what is drawn in sight follows.
void TDock97::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize now = event->size(), before = event->oldSize();
  if (Vertical() ? now.height() != before.height() : now.width() != before.width()) ArrangeToolbars();
  emit Resized();
}

void TDock97::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ArrangeToolbars();
}

// ---------------------------------------------------------------------------
// Toolbar

TToolbar97::TToolbar97(QWidget* owner) : QFrame(owner) {
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setSpacing(0);
  layout_->setSizeConstraint(QLayout::SetFixedSize);
  ApplyOrientation();
}

TToolbar97::~TToolbar97() {
  if (dock_) {
    dock_->bars_.removeOne(this);
    dock_->ArrangeToolbars();
  }
  auto* window = static_cast<TFloatWindow*>(floatWindow_.data());
  if (window && !window->Dying) {
    setParent(nullptr);
    delete window;
  }
}

void TToolbar97::SetCaption(const QString& caption) {
  caption_ = caption;
  setWindowTitle(caption);
  if (floatWindow_) floatWindow_->setWindowTitle(caption);
}

void TToolbar97::SetNoDockBorder(bool value) {
  noDockBorder_ = value;
  update();
}

bool TToolbar97::MayDockTo(const TDock97* dock) const { return dock && DockableTo.contains(dock->Position()); }

bool TToolbar97::Vertical() const { return dock_ && dock_->Vertical(); }

void TToolbar97::ApplyOrientation() {
  const bool vertical = Vertical();
  layout_->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  const int grip = floating_ ? 2 : kGripSize;
  if (vertical) layout_->setContentsMargins(2, grip, 2, 2);
  else layout_->setContentsMargins(grip, 2, 2, 2);
}

void TToolbar97::Detach() {
  if (dock_) {
    TDock97* dock = dock_;
    dock_ = nullptr;
    dock->Remove(this);
    emit dock->InsertRemoveBar(this, false);
  }
  if (floating_) {
    floating_ = false;
    if (floatWindow_) {
      floatPos_ = floatWindow_->pos();
      ShowFloatWindow(floatWindow_, false);
    }
  }
}

void TToolbar97::DockTo(TDock97* dock, int row, int pos) { Dock(dock, row, pos, false); }

void TToolbar97::Dock(TDock97* dock, int row, int pos, bool byHand) {
  if (!dock) return;
  const bool shown = Shown();
  if (dock == dock_) {
    DockRow = std::max(row, 0);
    DockPos = pos;
    // Dropped by hand within its dock, a toolbar takes a free spot in sight
    // as one coming in does: past the row's end it is not lost from sight.
    if (pos < 0 || byHand) {
      dock->bars_.removeOne(this);
      dock->Insert(this, byHand);
    } else {
      dock->ArrangeToolbars();
    }
    return;
  }
  Detach();
  Reparent(dock);
  dock_ = dock;
  DockRow = std::max(row, 0);
  DockPos = pos;
  ApplyOrientation();
  if (shown) QFrame::setVisible(true);
  dock->Insert(this, byHand);
  emit dock->InsertRemoveBar(this, true);
  emit DockChanged();
}

void TToolbar97::FloatAt(QPoint screenPoint) {
  const bool shown = Shown();
  Detach();
  if (!floatWindow_) {
    floatWindow_ = new TFloatWindow(*this, parentWidget() ? parentWidget()->window() : nullptr);
    floatWindow_->setWindowTitle(caption_);
  }
  Reparent(floatWindow_);
  floatWindow_->layout()->addWidget(this);
  floating_ = true;
  floatPos_ = screenPoint;
  ApplyOrientation();
  floatWindow_->move(screenPoint);
  if (shown) {
    QFrame::setVisible(true);
    ShowFloatWindow(floatWindow_, true);
  }
  emit DockChanged();
}

void TToolbar97::Reparent(QWidget* parent) {
  reparenting_ = true;
  setParent(parent);
  reparenting_ = false;
}

void TToolbar97::setVisible(bool visible) {
  if (reparenting_) {
    QFrame::setVisible(visible);
    return;
  }
  const bool was = visible_;
  visible_ = visible;
  QFrame::setVisible(visible);
  if (floating_ && floatWindow_) ShowFloatWindow(floatWindow_, visible);
  if (dock_) dock_->ArrangeToolbars();
  if (was != visible) emit VisibleChanged();
}

void TToolbar97::AddControl(QWidget* control) {
  control->setParent(this);
  layout_->addWidget(control);
  control->show();
}

QList<QWidget*> TToolbar97::Controls() const {
  QList<QWidget*> controls;
  for (int i = 0; i < layout_->count(); ++i)
    if (QWidget* control = layout_->itemAt(i)->widget()) controls.append(control);
  return controls;
}

bool TToolbar97::event(QEvent* event) {
  const bool handled = QFrame::event(event);
  // A control added, removed or resized changes the toolbar's length.
  if (event->type() == QEvent::LayoutRequest && dock_) dock_->ArrangeToolbars();
  return handled;
}

void TToolbar97::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  if (!noDockBorder_ && !floating_) {
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (floating_) return;
  // Two raised lines for the grip.
  painter.setPen(palette().color(QPalette::Dark));
  if (Vertical()) {
    painter.drawLine(3, 3, width() - 4, 3);
    painter.drawLine(3, 6, width() - 4, 6);
  } else {
    painter.drawLine(3, 3, 3, height() - 4);
    painter.drawLine(6, 3, 6, height() - 4);
  }
}

void TToolbar97::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  dragging_ = false;
  pressPoint_ = event->position().toPoint();
}

void TToolbar97::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPoint global = event->globalPosition().toPoint();
  if (!dragging_ && !ExceedsDragThreshold(mapToGlobal(pressPoint_), global)) return;
  dragging_ = true;
  if (!dragFrame_) dragFrame_ = new QRubberBand(QRubberBand::Rectangle);
  dragFrame_->setGeometry(QRect(global - pressPoint_, size()));
  dragFrame_->show();
}

void TToolbar97::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  pressed_ = false;
  if (dragFrame_) dragFrame_->hide();
  if (dragging_) EndDrag(event->globalPosition().toPoint());
  dragging_ = false;
}

void TToolbar97::contextMenuEvent(QContextMenuEvent* event) {
  if (PopupMenu) PopupMenu->popup(event->globalPos());
}

TDock97* TToolbar97::DockUnder(QPoint screenPoint) const {
  QWidget* top = floating_ && floatWindow_ && floatWindow_->parentWidget() ? floatWindow_->parentWidget()->window()
                                                                           : window();
  for (TDock97* dock : top->findChildren<TDock97*>()) {
    if (!dock->isVisible() || !MayDockTo(dock)) continue;
    const QRect area(dock->mapToGlobal(QPoint(0, 0)), dock->size());
    if (area.adjusted(-kDockSlack, -kDockSlack, kDockSlack, kDockSlack).contains(screenPoint)) return dock;
  }
  return nullptr;
}

// Over a dock the toolbar goes into the row under the cursor (a new row
// past the last), at the cursor less where the toolbar was taken hold of;
// anywhere else it floats there.
void TToolbar97::EndDrag(QPoint screenPoint) {
  TDock97* dock = DockUnder(screenPoint);
  if (!dock) {
    FloatAt(screenPoint - pressPoint_);
    return;
  }
  const QPoint local = dock->mapFromGlobal(screenPoint);
  const int across = dock->Vertical() ? local.x() : local.y();
  int row = 0;
  int edge = 0;
  std::map<int, int> thickness;
  for (const TToolbar97* bar : dock->Toolbars())
    if (bar->Shown() && bar != this)
      thickness[bar->DockRow] = std::max(thickness[bar->DockRow], AlongAcross(bar, dock->Vertical()).height());
  row = thickness.empty() ? 0 : thickness.rbegin()->first + 1;
  for (const auto& [number, size] : thickness) {
    if (across < edge + size) {
      row = number;
      break;
    }
    edge += size;
  }
  const int along = (dock->Vertical() ? local.y() - pressPoint_.y() : local.x() - pressPoint_.x());
  Dock(dock, row, std::max(along, 0), true);
}

// ---------------------------------------------------------------------------
// Buttons and separators

TToolbarButton97::TToolbarButton97(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFixedSize(23, 22);
  setFocusPolicy(Qt::NoFocus);
}

void TToolbarButton97::SetHint(const QString& hint) {
  hint_ = hint;
  const THintParts parts = SplitHint(hint);
  // Shown as the text it is, even where it looks like markup.
  setToolTip(Qt::mightBeRichText(parts.Tooltip) ? Qt::convertFromPlainText(parts.Tooltip) : parts.Tooltip);
  setStatusTip(parts.Status);
}

TToolbarSep97::TToolbarSep97(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
}

QSize TToolbarSep97::sizeHint() const { return {6, 6}; }

THintParts SplitHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  if (bar < 0) return {hint, hint};
  return {hint.left(bar), hint.mid(bar + 1)};
}

// ---------------------------------------------------------------------------
// Placement records

int PlacementNumber(const QString& text) {
  const QString number = text.trimmed();
  const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  if (number.isEmpty() || !std::all_of(number.begin(), number.end(), digit)) return -1;
  // Too many digits for any number is still a place far along.
  bool ok = false;
  const qulonglong value = number.toULongLong(&ok);
  return ok && value < qulonglong(kFarthestDockPlace) ? int(value) : kFarthestDockPlace;
}

void SaveToolbarPositions(const QList<TToolbar97*>& bars, const QString& keyPath,
                          const std::function<bool(const TToolbar97*)>& shown) {
  TRegIniFile ini(keyPath);
  for (const TToolbar97* bar : bars) {
    const QString section = bar->objectName();
    if (section.isEmpty()) continue;
    // Another copy saving its own places meanwhile never leaves a toolbar
    // with its dock and this copy's position.
    ini.Store().KeepWhole(SplitRegPath(ini.FileName() + QLatin1Char('\\') + section));
    ini.WriteString(section, kRev, kRevision);
    const bool visible = shown ? shown(bar) : bar->Shown();
    ini.WriteString(section, QStringLiteral("Visible"), visible ? QStringLiteral("1") : QStringLiteral("0"));
    QString dockedTo;
    if (bar->Floating()) dockedTo = kFloating;
    else if (bar->DockedTo()) dockedTo = bar->DockedTo()->objectName();
    ini.WriteString(section, QStringLiteral("DockedTo"), dockedTo);
    ini.WriteString(section, QStringLiteral("DockRow"), QString::number(bar->DockRow));
    ini.WriteString(section, QStringLiteral("DockPos"), QString::number(bar->DockPos));
    ini.WriteString(section, QStringLiteral("FloatLeft"), QString::number(bar->FloatPos().x()));
    ini.WriteString(section, QStringLiteral("FloatTop"), QString::number(bar->FloatPos().y()));
    ini.WriteString(section, QStringLiteral("FloatRightX"), QStringLiteral("0"));
  }
}

void LoadToolbarPositions(const QList<TToolbar97*>& bars, const QList<TDock97*>& docks, const QString& keyPath) {
  const TDockArrangeHold hold(docks);
  TRegIniFile ini(keyPath);
  for (TToolbar97* bar : bars) {
    const QString section = bar->objectName();
    if (section.isEmpty() || !ini.SectionExists(section)) continue;
    if (ini.ReadString(section, kRev, QString()) != kRevision) continue;
    const QString dockedTo = ini.ReadString(section, QStringLiteral("DockedTo"), QString());
    if (dockedTo == kFloating) {
      const int left = ini.ReadInteger(section, QStringLiteral("FloatLeft"), 0);
      const int top = ini.ReadInteger(section, QStringLiteral("FloatTop"), 0);
      // A place on a screen that has gone comes back onto one that is there.
      const QRect stored(QPoint(left, top), bar->sizeHint());
      bar->FloatAt(PlaceOnScreens(stored, AvailableScreenAreas()).topLeft());
    } else {
      for (TDock97* dock : docks) {
        if (dock->objectName() != dockedTo || dockedTo.isEmpty()) continue;
        const int row = PlacementNumber(ini.ReadString(section, QStringLiteral("DockRow"), QString()));
        const int pos = PlacementNumber(ini.ReadString(section, QStringLiteral("DockPos"), QString()));
        bar->DockTo(dock, row < 0 ? bar->DockRow : row, pos);
        break;
      }
    }
    const QString visible = ini.ReadString(section, QStringLiteral("Visible"), QString());
    if (visible == QLatin1String("0")) bar->hide();
    else if (visible == QLatin1String("1")) bar->show();
  }
}

}  // namespace tabrix
