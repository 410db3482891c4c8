/*
 * Keeps a list of the tool panels parented to a dock site and shows them as an accordion.
 * UpdatePanelList rebuilds and sorts the list and sets the site's visibility; ArrangePanels then
 * rolls the panels up, chooses their alignments and has RealignPanels turn these into rectangles.
 * The list must be current and sorted before arranging, because the stacks above and below the
 * expanded panel follow its order.
 */
#include "common/CDockPanel.h"

#include <QChildEvent>
#include <QLayout>

namespace tabrix {

TDockPanel::TDockPanel(QWidget* parent) : QWidget(parent) {}

TDockPanel::~TDockPanel() {
  Panels.clear();
  PanelCount = 0;
}

void TDockPanel::Loaded() {
  setVisible(false);
  UpdatePanelList();
  if (PanelCount > 0) ArrangePanels(FirstVisiblePosition);
  RealignHidden();
}

void TDockPanel::UpdatePanelList() {
  // isHidden() reflects the widget's own flag, so the comparison at the end is not disturbed by an
  // ancestor that has not been shown yet.
  const bool wasVisible = !isHidden();
  Panels.clear();
  const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (controls.isEmpty()) {
    PanelCount = 0;
    setVisible(false);
  } else {
    for (QWidget* control : controls) {
      auto* panel = qobject_cast<TToolPanel*>(control);
      if (!panel) continue;
      Panels << panel;
      if (!panel->LastDockSite) panel->LastDockSite = this;
    }
    PanelCount = int(Panels.size());
    if (PanelCount > 0) {
      const bool anyVisible =
          std::any_of(Panels.cbegin(), Panels.cend(), [](const TToolPanel* p) { return p->PanelVisible(); });
      setVisible(anyVisible);
      // When no panel is visible, sorting is skipped and FirstVisiblePosition keeps its previous
      // value.
      if (anyVisible) SortPanels();
    }
  }
  if (!isHidden() != wasVisible && OnVisibleChanged) OnVisibleChanged(this);
}

void TDockPanel::SortPanels() {
  SortByDockPosition(Panels, [](const TToolPanel* p) { return p->DockPosition; });
  for (const TToolPanel* panel : Panels) {
    if (panel->PanelVisible()) {
      FirstVisiblePosition = panel->DockPosition;
      break;
    }
  }
}

void TDockPanel::RollUpAll() {
  for (TToolPanel* panel : Panels) {
    // The alignment is set first because RollUp has the dock site lay its panels out again.
    panel->SetAlign(TAlign::alTop);
    panel->RollUp();
  }
}

void TDockPanel::ArrangePanels(int Position) {
  setUpdatesEnabled(false);
  RollUpAll();
  QVector<int> positions;
  for (const TToolPanel* panel : Panels) positions << panel->DockPosition;
  const TArrangement arrangement = ArrangeAccordion(positions, Position);
  for (qsizetype i = 0; i < Panels.size(); ++i) Panels[i]->SetAlign(arrangement.Aligns[i]);
  // Clearing the flag is enough: the client rectangle from RealignPanels supplies the expanded
  // height.
  if (!Panels.isEmpty()) Panels[arrangement.ExpandedIndex]->Rolled = false;
  setUpdatesEnabled(true);
  RealignPanels();
  ActivePosition = Position;
}

void TDockPanel::RealignHidden() {
  if (!isHidden() || !parentWidget()) return;
  if (QLayout* layout = parentWidget()->layout()) layout->invalidate();
  parentWidget()->updateGeometry();
}

void TDockPanel::SetPanelsMaximised(bool Value) {
  for (TToolPanel* panel : Panels) panel->SetMaximisedGlyph(Value);
}

void TDockPanel::RealignPanels() {
  QVector<TDockItem> items;
  for (const TToolPanel* panel : Panels) {
    // A panel that has left for another parent since the list was made is
    // not this dock site's to place.
    const bool placed = panel->parentWidget() == this && !panel->isHidden();
    // Unplaced panels still get an item, which keeps items, rects and Panels on the same indexes.
    items << TDockItem{panel->Align(), panel->height(), placed};
  }
  const QVector<QRect> rects = LayoutDock(rect(), items);
  for (qsizetype i = 0; i < Panels.size(); ++i) {
    if (items[i].Visible && items[i].Align != TAlign::alNone) Panels[i]->setGeometry(rects[i]);
  }
}

void TDockPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RealignPanels();
}

bool TDockPanel::event(QEvent* event) {
  // A panel destroyed while listed must not stay in the list.
  if (event->type() == QEvent::ChildRemoved) {
    const QObject* child = static_cast<QChildEvent*>(event)->child();
    // Compared by address alone: a child under destruction is no longer a TToolPanel and its
    // members must not be touched. Reparenting to another widget arrives here too.
    Panels.removeIf([child](const TToolPanel* p) { return static_cast<const QObject*>(p) == child; });
    PanelCount = int(Panels.size());
  }
  return QWidget::event(event);
}

}  // namespace tabrix
