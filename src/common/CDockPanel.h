#pragma once
// A dock site for tool panels. Its panels form an accordion: one is expanded
// and fills the free height, every other one is rolled up to its caption bar,
// those before the expanded one at the top and those after it at the bottom.
// The dock site hides itself when none of its panels is meant to be seen.

#include "common/CToolPanel.h"

#include <QList>
#include <QWidget>

namespace tabrix {

class TDockPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TDockPanel(QWidget* parent = nullptr);
  ~TDockPanel() override;

  /// To be called once the dock site is built: it starts hidden and arranges
  /// whatever panels it already holds.
  void Loaded();
  /// Collects the tool panels among the children, sorted by dock position;
  /// shows the dock site exactly when one of them has PanelVisible set.
  /// OnVisibleChanged fires when that changed the dock site's visibility.
  void UpdatePanelList();
  /// Expands the (last) panel at Position, rolls every other one up and
  /// stacks them around it; the first panel when no panel bears Position.
  void ArrangePanels(int Position);
  void SortPanels();
  /// Aligns every panel to the top and rolls it up.
  void RollUpAll();
  /// Lets the parent lay out again around a hidden dock site.
  void RealignHidden();
  /// Shows the same paw glyph on every panel.
  void SetPanelsMaximised(bool Value);
  /// Places the panels by their alignment and height.
  void RealignPanels();

  // Published.
  THideEvent OnVisibleChanged;
  /// State the owner keeps for its maximise command; never read here.
  bool Maximised = false;
  int OldWidth = 0;

  // Public state, read by the main window.
  QList<TToolPanel*> Panels;
  qint32 PanelCount = 0;
  /// The position passed to the last ArrangePanels.
  qint32 ActivePosition = 0;
  /// Dock position of the first panel whose PanelVisible is set.
  qint32 FirstVisiblePosition = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace tabrix
