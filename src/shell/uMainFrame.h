#pragma once
// The main window's frame around the documents: along the top a splitter
// whose left pane holds the top dock and whose right pane holds the tabbed
// toolbar (a tab strip over a one-row dock); the left, right and bottom
// toolbar docks at the window's edges; inside them the Resource Manager's
// two containers, each a dock site with its splitter; and in the centre the
// documents' area, below which other pieces may add their own widgets.

#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QWidget>

class QMdiArea;
class QVBoxLayout;

namespace tabrix {

class TDock97;
class TDockPanel;
class TWinSplit;

/// The tabbed toolbar: a tab strip above a dock that holds one row of
/// toolbars and a hint for an empty dock.
class TTabToolbar : public QWidget {
  Q_OBJECT

 public:
  explicit TTabToolbar(QWidget* parent = nullptr);
  QTabBar* Tabs;
  TDock97* dockToolbar;
  QLabel* lblTabs;
};

struct TMainFrame {
  QSplitter* splitToolbar = nullptr;
  TDock97* d97Top = nullptr;
  TTabToolbar* tabToolbar = nullptr;
  TDock97* d97Left = nullptr;
  TDock97* d97Right = nullptr;
  TDock97* d97Bottom = nullptr;
  QWidget* pnlDockLeft = nullptr;
  QWidget* pnlDockRight = nullptr;
  /// The icon tab strips above the docks, shown while a side is tabbed.
  QTabBar* tabDockLeft = nullptr;
  QTabBar* tabDockRight = nullptr;
  TDockPanel* dockLeft = nullptr;
  TDockPanel* dockRight = nullptr;
  TWinSplit* splitLeft = nullptr;
  TWinSplit* splitRight = nullptr;
  /// The documents' area and whatever goes below it, top to bottom.
  QWidget* pnlCentre = nullptr;
  QVBoxLayout* CentreLayout = nullptr;
};

/// Builds the frame as the window's central widget around the documents' area.
TMainFrame BuildMainFrame(QWidget& window, QMdiArea* documents);

}  // namespace tabrix
