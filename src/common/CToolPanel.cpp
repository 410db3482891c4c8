/*
 * Implements a tool panel that lives in a dock site or in its own floating window, with a caption
 * bar to drag, roll up, maximise and close it. A caption press records the start, moves update the
 * drag frame and drop target, and the release calls DockOrFloat or moves the window.
 * DropTargetIndex indexes DockSites, so AttachDockPanels must fill that list before a placement is
 * loaded or a drop is handled. While docked, the panel leaves its layout to the dock site; while
 * floating, it resizes its window.
 */
#include "common/CToolPanel.h"

#include "common/CDockPanel.h"
#include "common/CToolForm.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QToolButton>
#include <qdrawutil.h>

#include <array>
#include <memory>

namespace tabrix {

namespace {

// Where the caption was pressed, in the pressed control's coordinates; one
// drag at a time for all panels.
QPoint gPressPoint;
// The closed hand shown from a caption press to its release.
bool gGrabCursorShown = false;

constexpr int kCaptionButtonWidth = 16;
constexpr int kCaptionButtonHeight = 14;

enum class TGlyph { Close, Maximise, Restore };

// Outline of the rectangle (left, top)-(right, bottom), the far edges left out.
void DrawRectangle(QPainter& p, int left, int top, int right, int bottom) {
  p.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

// A line from one point towards another, the end point left out.
void DrawLine(QPainter& p, QPoint from, QPoint to) {
  // Each axis advances by at most one pixel per step, so the end point is reached on horizontal,
  // vertical and 45 degree lines; another slope would miss it and the loop would not end. From (1,
  // 1) to (8, 8) it draws seven points, the last at (7, 7).
  const int dx = to.x() > from.x() ? 1 : (to.x() < from.x() ? -1 : 0);
  const int dy = to.y() > from.y() ? 1 : (to.y() < from.y() ? -1 : 0);
  for (QPoint at = from; at != to; at += QPoint(dx, dy)) p.drawPoint(at);
}

QPixmap MakeGlyph(TGlyph kind) {
  QImage image(11, 10, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  switch (kind) {
    case TGlyph::Close:
      DrawLine(p, {1, 1}, {8, 8});
      DrawLine(p, {2, 1}, {9, 8});
      DrawLine(p, {7, 1}, {0, 8});
      DrawLine(p, {8, 1}, {1, 8});
      break;
    case TGlyph::Maximise:
      DrawRectangle(p, 0, 0, 9, 9);
      DrawRectangle(p, 1, 1, 8, 2);
      break;
    case TGlyph::Restore:
      DrawRectangle(p, 3, 0, 9, 6);
      DrawRectangle(p, 4, 0, 8, 2);
      DrawRectangle(p, 0, 3, 6, 9);
      DrawRectangle(p, 1, 3, 5, 5);
      break;
  }
  p.end();
  return QPixmap::fromImage(image);
}

QToolButton* MakeCaptionButton(QWidget* parent, const QPixmap& glyph) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(kCaptionButtonWidth, kCaptionButtonHeight);
  button->setIcon(QIcon(glyph));
  button->setIconSize(glyph.size());
  return button;
}

int BevelLines(TBevel outer, TBevel inner) {
  return (outer == TBevel::bvNone ? 0 : 1) + (inner == TBevel::bvNone ? 0 : 1);
}

void DrawBevel(QPainter& p, const QRect& r, const QPalette& pal, TBevel bevel) {
  if (bevel == TBevel::bvNone) return;
  qDrawShadePanel(&p, r, pal, bevel == TBevel::bvLowered, kBevelWidth);
}

// The caption's fill: the colour of an inactive window's title.
QColor CaptionColor(const QPalette& pal) { return pal.color(QPalette::Inactive, QPalette::Mid); }

// The area of a caption bar that shows its colour.
class TCaptionPaintBox : public QWidget {
 public:
  explicit TCaptionPaintBox(QWidget* parent) : QWidget(parent) {
    // Presses on the coloured area have to reach the caption bar underneath, which handles clicks
    // and drags.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), CaptionColor(palette()));
  }
};

}  // namespace

/// The frame that follows a caption drag, made of four thin windows of its
/// own (one per edge), so nothing is drawn on the screen itself and nothing
/// needs a compositor or window shapes.
class TDragFrame {
 public:
  TDragFrame() {
    for (auto& edge : edges_) {
      edge = std::make_unique<TFrameEdge>();
    }
  }

  void ShowAt(const QRect& rect, int thickness) {
    outer_ = rect;
    // The thickness is held to half the shorter side, but at least one pixel, which keeps opposite
    // edges from crossing in a small frame: a shorter side of 4 with thickness 3 gives 2.
    const int t = qMin(thickness, qMax(1, qMin(rect.width(), rect.height()) / 2));
    const int middle = qMax(0, rect.height() - 2 * t);
    edges_[0]->setGeometry(rect.left(), rect.top(), rect.width(), t);
    edges_[1]->setGeometry(rect.left(), rect.bottom() - t + 1, rect.width(), t);
    // The side edges fill the gap between top and bottom: a 120×206 frame of thickness 3 has sides
    // 200 high, starting 3 pixels down.
    edges_[2]->setGeometry(rect.left(), rect.top() + t, t, middle);
    edges_[3]->setGeometry(rect.right() - t + 1, rect.top() + t, t, middle);
    for (auto& edge : edges_) edge->show();
  }
  void Hide() {
    outer_ = QRect();
    for (auto& edge : edges_) edge->hide();
  }
  /// The frame's outer rectangle while shown, else a null rectangle.
  QRect Outer() const { return outer_; }

 private:
  // One edge as a top-level window without a parent, owned by edges_. The flags keep it from
  // taking focus or input, so the caption bar goes on receiving the drag.
  class TFrameEdge : public QWidget {
   public:
    TFrameEdge()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
      setAttribute(Qt::WA_TransparentForMouseEvents);
      setAttribute(Qt::WA_ShowWithoutActivating);
    }

   protected:
    void paintEvent(QPaintEvent*) override {
      // A grey and black checker, like a focus rectangle on grey.
      QPainter p(this);
      p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
      p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
      p.fillRect(rect(), QColor(128, 128, 128));
    }
  };

  std::array<std::unique_ptr<TFrameEdge>, 4> edges_;
  QRect outer_;
};

void ReparentKeepingVisibility(QWidget* widget, QWidget* parent) {
  // setParent() hides a widget even when it was visible, so the state is read before and applied
  // again after.
  const bool hidden = widget->isHidden();
  widget->setParent(parent);
  widget->setVisible(!hidden);
}

// TCaptionBar

TCaptionBar::TCaptionBar(TToolPanel* panel) : QWidget(panel), panel_(panel) {
  setObjectName(QStringLiteral("CaptionBar"));
  // Moves are wanted without a pressed button too: CaptionMouseMove uses them to refresh the
  // remembered dock site and float size.
  setMouseTracking(true);
  setCursor(Qt::OpenHandCursor);
}

void TCaptionBar::mousePressEvent(QMouseEvent* event) {
  panel_->CaptionMouseDown(event->button(), event->position().toPoint());
}

void TCaptionBar::mouseMoveEvent(QMouseEvent* event) {
  panel_->CaptionMouseMove(event->buttons(), event->position().toPoint(), event->globalPosition().toPoint());
}

void TCaptionBar::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The click comes first, so that a click ending a drag finds Dragging set.
  if (event->button() == Qt::LeftButton && rect().contains(pos)) panel_->CaptionClick();
  panel_->CaptionMouseUp(event->button(), event->buttons(), event->modifiers(), pos);
}

void TCaptionBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  panel_->PaintCaption();
}

void TCaptionBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  DrawBevel(p, rect(), palette(), TBevel::bvRaised);
}

// TToolPanel

TToolPanel::TToolPanel(QObject* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setVisible(false);
  resize(185, 41);  // the size a new panel has before anyone places it
  FloatWidth = width();
  // Default handler that records the floating size and lays out the caption; a handler put in its
  // place has to call PanelResize to keep this.
  OnResize = [](TToolPanel* panel) { panel->PanelResize(); };

  GlyphClose = MakeGlyph(TGlyph::Close);
  GlyphMaximise = MakeGlyph(TGlyph::Maximise);
  GlyphRestore = MakeGlyph(TGlyph::Restore);

  CaptionBar = new TCaptionBar(this);
  CaptionBar->resize(width(), 22);
  buttonFont_ = CaptionBar->font();
  PaintBox = new TCaptionPaintBox(CaptionBar);
  PaintBox->setObjectName(QStringLiteral("PaintBox"));
  CaptionLabel = new QLabel(CaptionBar);
  CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
  CaptionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  CaptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PawButton = MakeCaptionButton(CaptionBar, GlyphMaximise);
  PawButton->setObjectName(QStringLiteral("PawButton"));
  CloseButton = MakeCaptionButton(CaptionBar, GlyphClose);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(PawButton, &QToolButton::clicked, this, [this] { PawButtonClick(); });
  connect(CloseButton, &QToolButton::clicked, this, [this] { CloseButtonClick(); });
  LayoutChildren();

  // The owner's components go with it; a floating panel is not its child.
  if (owner_) connect(owner_, &QObject::destroyed, this, [this] { delete this; });
}

TToolPanel::~TToolPanel() {
  if (AutoSavePosition) SavePosition();
  // When the panel is destroyed in mid-drag, it gets no release event, and the override cursor
  // pushed on the application's stack would stay.
  if (gGrabCursorShown && Dragging) {
    QApplication::restoreOverrideCursor();
    gGrabCursorShown = false;
  }
  dragFrame_.reset();
  ReleaseFloatingForm();
}

int TToolPanel::ButtonHeight() const { return CaptionBar->height(); }

void TToolPanel::SetButtonHeight(int value) {
  CaptionBar->resize(CaptionBar->width(), value);
  LayoutChildren();
}

QString TToolPanel::ButtonCaption() const { return CaptionLabel->text(); }

void TToolPanel::SetButtonCaption(const QString& value) { CaptionLabel->setText(value); }

void TToolPanel::SetButtonFont(const QFont& value) {
  buttonFont_ = value;
  PaintCaption();
}

// Stores the value without moving anything; the dock site applies it in RealignPanels.
void TToolPanel::SetAlign(TAlign value) { align_ = value; }

void TToolPanel::SetBevels(TBevel outer, TBevel inner) {
  bevelOuter_ = outer;
  bevelInner_ = inner;
  // The number of bevels sets the inset of the caption bar and the contents, so they must be
  // placed again.
  LayoutChildren();
  update();
}

TDockPanel* TToolPanel::ParentDock() const { return qobject_cast<TDockPanel*>(parentWidget()); }

void TToolPanel::Loaded() { AttachDockPanels(); }

void TToolPanel::AttachDockPanels() {
  DockSites.clear();
  // Collected before LoadPosition, which looks up the stored site name in this list.
  if (owner_) DockSites = owner_->findChildren<TDockPanel*>();
  if (AutoLoadPosition) LoadPosition();
  if (DockedTo.isEmpty()) {
    const QString parentName = parentWidget() ? parentWidget()->objectName() : QString();
    LastDocked = parentName;
    DockedTo = parentName;
  }
}

void TToolPanel::SavePosition() {
  TPanelPlacement placement;
  placement.Docked = Docked;
  placement.DockedTo = DockedTo;
  placement.LastDocked = LastDocked;
  placement.Left = FloatLeft;
  placement.Top = FloatTop;
  placement.Width = FloatWidth;
  placement.Height = FloatHeight;
  placement.Rolled = Rolled;
  placement.Visible = panelVisible_;
  // A placement that cannot be stored is not worth a message (and this runs
  // from the destructor): the panel simply starts where it is made next time.
  try {
    placement.Save(RegistryKey, objectName());
  } catch (const ERegistryException&) {
  }
}

void TToolPanel::LoadPosition() {
  LoadingPosition = true;
  const auto done = qScopeGuard([this] { LoadingPosition = false; });
  TPanelPlacement placement;
  if (!placement.Load(RegistryKey, objectName())) return;
  Docked = placement.Docked;
  DockedTo = placement.DockedTo;
  LastDocked = placement.LastDocked;
  FloatLeft = placement.Left;
  FloatTop = placement.Top;
  FloatWidth = placement.Width;
  FloatHeight = placement.Height;
  Rolled = placement.Rolled;
  panelVisible_ = placement.Visible;

  if (Docked) {
    for (qsizetype i = 0; i < DockSites.size(); ++i) {
      TDockPanel* site = DockSites[i];
      // A stored name that matches no site leaves the panel with its present parent.
      if (site->objectName() == DockedTo) {
        if (parentWidget() != site) ReparentKeepingVisibility(this, site);
        DropTargetIndex = int(i);
      }
      if (site->objectName() == LastDocked) LastDockSite = site;
    }
    setVisible(panelVisible_);
    if (panelVisible_) PaintCaption();
    if (TDockPanel* dock = ParentDock()) {
      // The list is rebuilt first because ArrangePanels works on the panels already in it.
      dock->UpdatePanelList();
      if (!Rolled) dock->ArrangePanels(DockPosition);
    }
    return;
  }

  // Floating unrolls the panel; the stored state is put back afterwards.
  const bool rolled = Rolled;
  const qint32 floatHeight = FloatHeight;
  // DockOrFloat(false) floats a panel that has Docked set, so the flag is raised for the call,
  // which clears it again. The dock-change callbacks therefore run during loading, with
  // LoadingPosition still true.
  Docked = true;
  DockOrFloat(false);
  Rolled = rolled;
  FloatHeight = floatHeight;
  FloatingForm->setGeometry(FloatLeft, FloatTop, FloatWidth, FloatHeight);
  if (Rolled) {
    // ApplyDockState toggles a floating panel, so the flag is cleared to make the toggle end
    // rolled up.
    Rolled = false;
    ApplyDockState();
  }
  if (panelVisible_) {
    setVisible(true);
    FloatingForm->show();
  } else {
    setVisible(false);
  }
}

void TToolPanel::ApplyDockState() {
  // The release that ends a drag also counts as a caption click when it falls on the bar; it must
  // not roll or expand the panel.
  if (Dragging) return;
  if (Docked) {
    // Clicking the expanded panel of a dock site leaves it expanded; it rolls up when another one
    // is chosen.
    if (TDockPanel* dock = ParentDock()) dock->ArrangePanels(DockPosition);
  } else if (Rolled) {
    Unroll();
  } else {
    RollUp();
  }
  PaintCaption();
}

void TToolPanel::RollUp() {
  // Set before the window shrinks: the resize reaches PanelResize, which would otherwise store the
  // rolled height in FloatHeight and make Unroll restore that.
  Rolled = true;
  if (Docked) {
    const TRollResult r = DockedRollUp(height(), ButtonHeight());
    RolledHeight = r.RolledHeight;
    resize(width(), r.NewHeight);
    if (TDockPanel* dock = ParentDock()) dock->RealignPanels();
    return;
  }
  if (!FloatingForm) return;
  const TRollResult r = FloatingRollUp(FloatingForm->ClientHeight(), FloatingForm->height(), ButtonHeight());
  RolledHeight = r.RolledHeight;
  FloatingForm->RolledUp = true;
  FloatingForm->resize(FloatingForm->width(), r.NewHeight);
  FloatingForm->pntDrag->setCursor(Qt::SizeHorCursor);
}

void TToolPanel::Unroll() {
  Rolled = false;
  // A docked panel gets its height from the dock site's layout, so clearing the flag is all there
  // is to do.
  if (Docked || !FloatingForm) return;
  FloatingForm->RolledUp = false;
  // The window gets back the height it had unrolled (kept while rolled up);
  // adding the rolled-away part to a window made at that height would grow
  // it a little with every dock and float.
  FloatingForm->resize(FloatingForm->width(), FloatHeight);
  FloatingForm->pntDrag->setCursor(Qt::SizeFDiagCursor);
}

void TToolPanel::SetMaximisedGlyph(bool value) {
  PawButton->setIcon(QIcon(value ? GlyphRestore : GlyphMaximise));
  Maximised = value;
}

void TToolPanel::ReleaseFloatingForm() {
  if (!FloatingForm) return;
  TToolForm* form = FloatingForm;
  // Cleared before close(), so that events raised by closing find no form to measure.
  FloatingForm = nullptr;
  form->close();
  // Released later: the form may be the window whose event is being handled.
  form->deleteLater();
}

// Moves the panel between dock site and window. Docked decides the direction: a docked panel
// without Redock goes into a new window placed from the Float fields, while a floating or redocked
// one goes to DockSites[DropTargetIndex]. OnBeginDockChange fires before the change and
// OnDockChange after it; an index out of range, or a redock onto the same site, ends the call
// before either. A window made here stays hidden until the caller shows it.
void TToolPanel::DockOrFloat(bool Redock) {
  if (Docked && !Redock) {
    if (OnBeginDockChange) OnBeginDockChange(this);
    ReleaseFloatingForm();
    auto* form = new TToolForm();
    form->setGeometry(FloatLeft, FloatTop, FloatWidth, FloatHeight);
    form->pntDrag->setCursor(Qt::SizeFDiagCursor);
    FloatingForm = form;
    LastDockSite = parentWidget();
    LastDocked = parentWidget() ? parentWidget()->objectName() : QString();
    WasFloating = false;
    SetBevels(TBevel::bvLowered, TBevel::bvRaised);
    ReparentKeepingVisibility(this, form);
    DockedTo.clear();
    SetAlign(TAlign::alClient);
    Docked = false;
    // The new window has had no resize since the panel joined it, so the panel is fitted in here.
    form->LayoutPanel();
    if (Rolled) {
      // A rolled panel floats unrolled.
      RolledHeight = RolledHeightWhenFloated(ButtonHeight());
      Unroll();
    }
    if (auto* last = qobject_cast<TDockPanel*>(LastDockSite.data())) {
      // The site being left rebuilds its list without this panel and, if it is still shown, can
      // expand its first visible one.
      last->UpdatePanelList();
      if (last->PanelCount > 0 && !last->isHidden() && panelVisible_) last->ArrangePanels(last->FirstVisiblePosition);
    }
    update();
    if (OnDockChange) OnDockChange(this);
    return;
  }

  if (DropTargetIndex < 0 || DropTargetIndex >= DockSites.size()) return;
  TDockPanel* target = DockSites[DropTargetIndex];
  // Dropping a docked panel on its own site changes nothing; LastDockSite was refreshed by the
  // mouse moves of the drag.
  if (target == LastDockSite && Docked) return;
  if (OnBeginDockChange) OnBeginDockChange(this);
  WasFloating = false;
  SetAlign(TAlign::alClient);
  ReparentKeepingVisibility(this, target);
  DockedTo = target->objectName();
  SetBevels(TBevel::bvNone, TBevel::bvNone);
  Docked = true;
  // Each site is refreshed because the panel may have left one list and joined another, which can
  // show or hide either site.
  for (TDockPanel* site : DockSites) site->UpdatePanelList();
  if (!LoadingPosition) {
    auto* last = qobject_cast<TDockPanel*>(LastDockSite.data());
    if (last && last != target && last->PanelCount > 0 && !last->isHidden())
      last->ArrangePanels(last->FirstVisiblePosition);
    target->ArrangePanels(DockPosition);
  }
  // The panel already has its new parent at this point; a window released with the panel still
  // inside would delete it as a child.
  if (FloatingForm) {
    WasFloating = true;
    ReleaseFloatingForm();
  }
  update();
  if (OnDockChange) OnDockChange(this);
}

void TToolPanel::SetPanelVisible(bool value) {
  const bool wasVisible = !isHidden();
  // Stored first, because UpdatePanelList decides on the site's visibility from each panel's
  // PanelVisible().
  panelVisible_ = value;
  if (value) {
    if (Docked) {
      setVisible(true);
      if (TDockPanel* dock = ParentDock()) {
        dock->ArrangePanels(DockPosition);
        dock->UpdatePanelList();
      }
    } else {
      if (FloatingForm) FloatingForm->setVisible(true);
      setVisible(true);
    }
  } else if (Docked) {
    setVisible(false);
    if (TDockPanel* dock = ParentDock()) {
      // Updating comes first here, since it finds the FirstVisiblePosition that is expanded in
      // place of the hidden panel.
      dock->UpdatePanelList();
      if (!dock->isHidden()) dock->ArrangePanels(dock->FirstVisiblePosition);
    }
  } else if (FloatingForm) {
    FloatingForm->setVisible(false);
  }
  if (!isHidden() != wasVisible && OnVisibleChanged) OnVisibleChanged(this);
}

void TToolPanel::PawButtonClick() {
  if (Docked) {
    SetMaximisedGlyph(!Maximised);
    // Panels in one dock site share the glyph state; enlarging anything is left to the OnPawClick
    // handler.
    if (TDockPanel* dock = ParentDock()) dock->SetPanelsMaximised(Maximised);
    if (OnPawClick) OnPawClick(this);
    return;
  }
  if (!FloatingForm) return;
  if (Maximised) {
    SetMaximisedGlyph(false);
    FloatingForm->setWindowState(FloatingForm->windowState() & ~Qt::WindowMaximized);
  } else {
    SetMaximisedGlyph(true);
    FloatingForm->setWindowState(FloatingForm->windowState() | Qt::WindowMaximized);
  }
}

void TToolPanel::CloseButtonClick() { SetPanelVisible(false); }

void TToolPanel::PanelResize() {
  // The size is taken from the window, not from the panel, and not while the drag frame is over a
  // dock site. FloatHeight also has to survive rolling up, as Unroll reads it back.
  if (!Docked && !OverDockSite && FloatingForm) {
    if (!Rolled) FloatHeight = FloatingForm->height();
    FloatWidth = FloatingForm->width();
  }
  PaintCaption();
}

// Places the parts of the caption and schedules their repaint. For a 185×22 bar the box is 181×18
// at (1, 1), the paw button starts at x 147, the close button at 164, and the label gets 141
// pixels from x 4.
void TToolPanel::PaintCaption() {
  const int buttons = PawButton->width() + CloseButton->width() + 2;
  const int bevel = kBevelWidth;
  PaintBox->setGeometry(bevel, bevel, CaptionBar->width() - 2 * bevel - 2, CaptionBar->height() - 2 * bevel - 2);
  const int boxWidth = PaintBox->width();
  PawButton->move(boxWidth - buttons, PaintBox->y() + 3);
  CloseButton->move(PawButton->x() + PawButton->width() + 1, PaintBox->y() + 3);
  CaptionLabel->setFont(buttonFont_);
  const int labelHeight = CaptionLabel->fontMetrics().height();
  CaptionLabel->setGeometry(PaintBox->x() + 3, CaptionBar->height() / 2 - labelHeight / 2, qMax(0, boxWidth - buttons - 6),
                            labelHeight);
  CaptionBar->update();
  CaptionLabel->update();
  PawButton->update();
  CloseButton->update();
}

void TToolPanel::LayoutChildren() {
  if (!CaptionBar) return;  // a child added while the panel is being built
  // With no bevels, as when docked, the inset is 0; with both, as when floating, it is 2. A
  // floating panel of 137×187 with a 22 pixel caption leaves its contents 133×161 at (2, 24).
  const int inset = BevelLines(bevelOuter_, bevelInner_) * kBevelWidth;
  const int captionHeight = CaptionBar->height();
  CaptionBar->setGeometry(inset, inset, qMax(0, width() - 2 * inset), captionHeight);
  const QRect client(inset, inset + captionHeight, qMax(0, width() - 2 * inset),
                     qMax(0, height() - 2 * inset - captionHeight));
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && widget != CaptionBar && !widget->isWindow()) widget->setGeometry(client);
  }
}

void TToolPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
  if (OnResize) OnResize(this);
}

void TToolPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  DrawBevel(p, rect(), palette(), bevelOuter_);
  const int outer = bevelOuter_ == TBevel::bvNone ? 0 : kBevelWidth;
  DrawBevel(p, rect().adjusted(outer, outer, -outer, -outer), palette(), bevelInner_);
}

bool TToolPanel::event(QEvent* event) {
  // ChildAdded can arrive while the child is still being constructed, and ChildPolished follows
  // once it is complete, so the layout below reacts to both.
  const bool result = QWidget::event(event);
  // A control put on the panel takes the area below the caption bar.
  if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) LayoutChildren();
  return result;
}

QList<QRect> TToolPanel::DockSiteRects() const {
  // Built in the order of DockSites, so an index found in one is valid in the other.
  QList<QRect> rects;
  // A hidden dock site keeps its place: dropping there shows it again.
  for (TDockPanel* site : DockSites) rects << QRect(site->mapToGlobal(QPoint(0, 0)), site->size());
  return rects;
}

void TToolPanel::CaptionMouseDown(Qt::MouseButton button, QPoint pos) {
  // Override cursors form a stack, so the flag allows a single push until the release, even when a
  // second button goes down.
  if (!gGrabCursorShown) {
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
    gGrabCursorShown = true;
  }
  if (button != Qt::LeftButton) return;
  if (Docked) {
    DragStartRect = DockedDragStartRect(mapToGlobal(QPoint(0, 0)), pos.x(), FloatWidth, FloatHeight);
  } else if (FloatingForm) {
    DragStartRect = QRect(FloatingForm->pos(), FloatingForm->size());
  }
  DragRect = DragStartRect;
  gPressPoint = pos;
  DragFrameShown = false;
}

void TToolPanel::CaptionMouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos) {
  if (Docked) {
    LastDockSite = parentWidget();
    LastDocked = parentWidget() ? parentWidget()->objectName() : QString();
  } else if (FloatingForm) {
    if (!Rolled) FloatHeight = FloatingForm->height();
    FloatWidth = FloatingForm->width();
  }
  if (!(buttons & Qt::LeftButton)) return;
  // Once set, Dragging stays set when the mouse returns to the press point, so the release is a
  // drop and not a click.
  if (ExceedsDragThreshold(gPressPoint, pos)) Dragging = true;
  if (!Dragging) return;
  DragFrameShown = true;
  // The site is found by the global cursor position; the offset may use local coordinates because
  // the caption bar stays in place while the frame moves. A press at (10, 8) and a cursor at (40,
  // 8) shift the start rectangle by 30.
  const TDragTarget target = FindDragTarget(DockSiteRects(), globalPos, DragStartRect, pos - gPressPoint);
  DragRect = target.DragRect;
  OverDockSite = target.OverDockSite;
  DropTargetIndex = target.DropTargetIndex;
  ShowDragFrame();
}

void TToolPanel::CaptionClick() { ApplyDockState(); }

void TToolPanel::CaptionMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                                QPoint pos) {
  if (gGrabCursorShown) {
    QApplication::restoreOverrideCursor();
    gGrabCursorShown = false;
  }
  CaptionBar->setCursor(Qt::OpenHandCursor);
  if (button == Qt::RightButton && !(buttons & Qt::LeftButton) && OnButtonMouseUp)
    OnButtonMouseUp(this, button, shift, pos.x(), pos.y());
  // Other releases end here: a plain click has been handled by CaptionClick, and a right release
  // during a left drag leaves Dragging set.
  if (!(DragFrameShown && Dragging && button == Qt::LeftButton)) return;
  Dragging = false;
  HideDragFrame();
  switch (ChooseDropAction(Docked, OverDockSite)) {
    case TDropAction::daDockFloating:
      // Docked is false here, so this call docks; the same call under daFloatDocked floats the
      // panel.
      DockOrFloat(false);
      break;
    case TDropAction::daMoveWindow:
      PlaceFloatingWindowAtDragRect();
      if (FloatingForm) FloatingForm->update();
      break;
    case TDropAction::daFloatDocked:
      DockOrFloat(false);
      // Moved before it is shown, so the window appears where the frame was dropped, with its
      // float size and not the frame's.
      PlaceFloatingWindowAtDragRect();
      if (FloatingForm) FloatingForm->show();
      break;
    case TDropAction::daRedock:
      DockOrFloat(true);
      break;
  }
}

void TToolPanel::PlaceFloatingWindowAtDragRect() {
  if (!FloatingForm) return;
  FloatingForm->move(DragRect.topLeft());
  // Read back from the window, so the stored position is the one the window reports after the
  // move.
  FloatTop = FloatingForm->y();
  FloatLeft = FloatingForm->x();
}

void TToolPanel::ShowDragFrame() {
  if (!dragFrame_) dragFrame_ = std::make_unique<TDragFrame>();
  dragFrame_->ShowAt(DragRect, DragFrameThickness(OverDockSite));
}

void TToolPanel::HideDragFrame() {
  if (dragFrame_) dragFrame_->Hide();
}

QRect TToolPanel::DragFrameGeometry() const { return dragFrame_ ? dragFrame_->Outer() : QRect(); }

}  // namespace tabrix
