/*
 * Builds the widgets around the document area and returns pointers to them in a TMainFrame.
 * Downwards come a splitter with the top dock and the tabbed toolbar, a body row, and the bottom
 * dock. The body row mirrors itself about the centre: toolbar dock, panel container and splitter
 * on either side. Every widget has a Qt parent that deletes it, so the frame's pointers are good
 * only while the window lives.
 */
#include "shell/uMainFrame.h"

#include "common/CDockPanel.h"
#include "common/WinSplit.h"
#include "common/uToolbar97.h"
#include "platform/Align.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Forwards the arguments to T's constructor, so the parent is passed among them. The object name
// is what findChild later looks the widget up by.
template <typename T, typename... Args>
T* Named(const char* name, Args&&... args) {
  auto* made = new T(std::forward<Args>(args)...);
  made->setObjectName(QString::fromLatin1(name));
  return made;
}

// A Resource Manager container: a hidden tab strip at the top, the dock
// site filling the rest; the splitter beside it changes the container's width.
QWidget* DockContainer(const char* name, TDockPanel*& dock, const char* dockName, QTabBar*& tabs,
                       const char* tabsName, QWidget* parent) {
  auto* container = Named<QWidget>(name, parent);
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabs = Named<QTabBar>(tabsName, container);
  tabs->setFixedHeight(22);
  tabs->setExpanding(false);
  tabs->setUsesScrollButtons(true);
  tabs->setIconSize(QSize(18, 16));
  tabs->hide();
  layout->addWidget(tabs);
  dock = Named<TDockPanel>(dockName, container);
  SetControlAlign(dock, TAlign::alClient);
  // The stretch of 1 gives the dock all height the tab strip leaves, and the full height while the
  // strip is hidden.
  layout->addWidget(dock, 1);
  // An explicitly hidden child stays hidden when its window is shown, so the container takes no
  // room until something shows it.
  container->hide();
  return container;
}

}  // namespace

TTabToolbar::TTabToolbar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Tabs = Named<QTabBar>("tabToolbarTabs", this);
  Tabs->setExpanding(false);
  Tabs->setDrawBase(true);
  Tabs->addTab(QStringLiteral("Tab Bar"));
  layout->addWidget(Tabs);
  auto* client = new QWidget(this);
  auto* row = new QHBoxLayout(client);
  row->setContentsMargins(0, 0, 0, 0);
  dockToolbar = Named<TDock97>("dockToolbar", TDockPosition::dpBottom, client);
  dockToolbar->LimitToOneRow = true;
  lblTabs = Named<QLabel>("lblTabs", QStringLiteral("Dock Toolbars onto this area to add new Tabs"), client);
  row->addWidget(dockToolbar, 1);
  row->addWidget(lblTabs);
  row->addStretch();
  // Keeps the row from collapsing when the dock and the label ask for less height.
  client->setMinimumHeight(24);
  layout->addWidget(client);
  // The strip and its toolbar keep to the top while rows of the top dock
  // beside them make the toolbar area taller.
  layout->addStretch(1);
}

TMainFrame BuildMainFrame(QWidget& window, QMdiArea* documents) {
  TMainFrame frame;
  auto* centre = Named<QWidget>("pnlFrame", &window);
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  frame.splitToolbar = Named<QSplitter>("splitToolbar", Qt::Horizontal, centre);
  // Dragging the splitter cannot shrink either side to nothing.
  frame.splitToolbar->setChildrenCollapsible(false);
  auto* topPane = new QWidget(frame.splitToolbar);
  auto* topColumn = new QVBoxLayout(topPane);
  topColumn->setContentsMargins(0, 0, 0, 0);
  frame.d97Top = Named<TDock97>("d97Top", TDockPosition::dpTop, topPane);
  topColumn->addWidget(frame.d97Top);
  // Keeps the dock at the top of its pane when the tabbed toolbar beside it is taller.
  topColumn->addStretch();
  frame.tabToolbar = Named<TTabToolbar>("tabToolbar", frame.splitToolbar);
  // The order of these two calls puts the top dock on the left and the tabbed toolbar on the
  // right.
  frame.splitToolbar->addWidget(topPane);
  frame.splitToolbar->addWidget(frame.tabToolbar);
  column->addWidget(frame.splitToolbar);

  auto* body = new QWidget(centre);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  frame.d97Left = Named<TDock97>("d97Left", TDockPosition::dpLeft, body);
  frame.d97Right = Named<TDock97>("d97Right", TDockPosition::dpRight, body);
  frame.pnlDockLeft = DockContainer("pnlDockLeft", frame.dockLeft, "dockLeft", frame.tabDockLeft, "tabDockLeft", body);
  frame.pnlDockRight =
      DockContainer("pnlDockRight", frame.dockRight, "dockRight", frame.tabDockRight, "tabDockRight", body);
  SetControlAlign(frame.pnlDockLeft, TAlign::alLeft);
  SetControlAlign(frame.pnlDockRight, TAlign::alRight);
  frame.splitLeft = Named<TWinSplit>("splitLeft", body);
  // The splitter is given its container directly, so the container must exist by now.
  frame.splitLeft->SetTargetControl(frame.pnlDockLeft);
  frame.splitLeft->hide();
  frame.splitRight = Named<TWinSplit>("splitRight", body);
  frame.splitRight->SetTargetControl(frame.pnlDockRight);
  frame.splitRight->hide();
  frame.pnlCentre = Named<QWidget>("pnlCentre", body);
  frame.CentreLayout = new QVBoxLayout(frame.pnlCentre);
  frame.CentreLayout->setContentsMargins(0, 0, 0, 0);
  frame.CentreLayout->setSpacing(0);
  // Adding the document area to this layout also moves it under pnlCentre, which owns it from then
  // on.
  frame.CentreLayout->addWidget(documents, 1);
  // The order on screen comes from these calls, not from the order of creation. Each splitter must
  // lie on the inner side of its container, and only the centre stretches, so it takes up changes
  // in the window's width.
  row->addWidget(frame.d97Left);
  row->addWidget(frame.pnlDockLeft);
  row->addWidget(frame.splitLeft);
  row->addWidget(frame.pnlCentre, 1);
  row->addWidget(frame.splitRight);
  row->addWidget(frame.pnlDockRight);
  row->addWidget(frame.d97Right);
  column->addWidget(body, 1);

  frame.d97Bottom = Named<TDock97>("d97Bottom", TDockPosition::dpBottom, centre);
  column->addWidget(frame.d97Bottom);
  // Any other kind of window gets the frame only as a child widget, and its caller must place it.
  if (auto* main = qobject_cast<QMainWindow*>(&window)) main->setCentralWidget(centre);
  return frame;
}

}  // namespace tabrix
