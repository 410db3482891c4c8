// Shows the docking tool panels: a window with two dock sites and four
// panels, driven through the caption bar's mouse the way a user drags them,
// with a picture saved at each step (docked, dragging, floating, rolled up).
//
//   xvfb-run -a ./build/tools/dockdemo [output folder]
//
// The pictures are put together from the program's own windows, so they come
// out the same on any display, the offscreen one included.

#include "common/CDockPanel.h"
#include "common/CToolForm.h"
#include "common/CToolPanel.h"
#include "platform/RegStore.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

using namespace tabrix;

namespace {

const QString kKey = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Resource\\Demo");

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Sends one mouse event to the caption bar at a screen point.
void SendMouse(TToolPanel* panel, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QWidget* bar = panel->CaptionBar;
  QMouseEvent event(type, bar->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(bar, &event);
}

QPoint CaptionPoint(TToolPanel* panel) { return panel->CaptionBar->mapToGlobal(QPoint(30, 10)); }

void PressAndMove(TToolPanel* panel, QPoint to) {
  const QPoint from = CaptionPoint(panel);
  SendMouse(panel, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(panel, QEvent::MouseMove, from + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
  SendMouse(panel, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Settle();
}

void Release(TToolPanel* panel, QPoint at) {
  SendMouse(panel, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  Settle();
}

void Click(TToolPanel* panel) {
  const QPoint at = CaptionPoint(panel);
  SendMouse(panel, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Release(panel, at);
}

// The desktop as the program's windows paint it: the main window first, then
// the floating windows and the drag frame above it.
void SavePicture(QWidget* main, const QString& file) {
  QImage desktop(900, 560, QImage::Format_RGB32);
  desktop.fill(QColor(58, 110, 165));
  QPainter p(&desktop);
  p.drawPixmap(main->pos(), main->grab());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != main && w->isVisible()) p.drawPixmap(w->pos(), w->grab());
  }
  p.end();
  desktop.save(file);
  std::printf("wrote %s\n", qPrintable(file));
}

void Describe(TDockPanel* dock) {
  std::printf("  %s (%s):", qPrintable(dock->objectName()), dock->isHidden() ? "hidden" : "shown");
  for (TToolPanel* panel : dock->Panels)
    std::printf(" %s%s", qPrintable(panel->objectName()), panel->Rolled ? "(rolled)" : "(expanded)");
  std::printf("\n");
}

TToolPanel* MakePanel(QWidget* owner, TDockPanel* dock, const QString& name, const QString& caption, int position,
                      QWidget* content) {
  auto* panel = new TToolPanel(owner, dock);
  panel->setObjectName(name);
  panel->DockPosition = position;
  panel->RegistryKey = kKey;
  panel->SetButtonCaption(caption);
  QFont font = panel->ButtonFont();
  font.setBold(true);
  panel->SetButtonFont(font);
  content->setParent(panel);
  panel->AttachDockPanels();
  return panel;
}

QWidget* FileList() {
  auto* list = new QListWidget;
  list->addItems({"index.htm", "about.htm", "contact.htm", "style.css", "logo.gif"});
  return list;
}

QWidget* TagTree() {
  auto* tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  for (const char* tag : {"<A>", "<BODY>", "<DIV>", "<IMG>", "<TABLE>"}) {
    auto* item = new QTreeWidgetItem(tree, {QString::fromLatin1(tag)});
    new QTreeWidgetItem(item, {QStringLiteral("CLASS")});
  }
  return tree;
}

QWidget* Lines(const QStringList& lines) {
  auto* list = new QListWidget;
  list->addItems(lines);
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("TABRIX_REGISTRY", (home.path() + QStringLiteral("/registry.reg")).toLocal8Bit());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(out);

  QWidget main;
  main.setWindowTitle(QStringLiteral("Docking panels"));
  main.setGeometry(20, 20, 760, 440);
  auto* row = new QHBoxLayout(&main);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  auto* dockLeft = new TDockPanel(&main);
  dockLeft->setObjectName(QStringLiteral("dockLeft"));
  dockLeft->setFixedWidth(180);
  auto* editor = new QPlainTextEdit(QStringLiteral("<HTML>\n<BODY>\n\n</BODY>\n</HTML>"), &main);
  auto* dockRight = new TDockPanel(&main);
  dockRight->setObjectName(QStringLiteral("dockRight"));
  dockRight->setFixedWidth(180);
  row->addWidget(dockLeft);
  row->addWidget(editor, 1);
  row->addWidget(dockRight);
  dockLeft->Loaded();
  dockRight->Loaded();

  QList<TToolPanel*> panels{
      MakePanel(&main, dockLeft, "tpnlFiles", "Local Files", 0, FileList()),
      MakePanel(&main, dockLeft, "tpnlTags", "HTML Tags", 1, TagTree()),
      MakePanel(&main, dockRight, "tpnlFaves", "Bookmarks / Favorites", 2,
                Lines({"Home page", "Reference", "Validator"})),
      MakePanel(&main, dockRight, "tpnlMacros", "Macros", 3, Lines({"{Bold}", "{Centre}", "{Comment}"})),
  };
  for (TToolPanel* panel : panels) {
    dockLeft->UpdatePanelList();
    dockRight->UpdatePanelList();
    panel->LoadPosition();
    panel->SetPanelVisible(true);
  }
  TToolPanel* files = panels[0];
  TToolPanel* tags = panels[1];
  TToolPanel* faves = panels[2];
  TToolPanel* macros = panels[3];
  main.show();
  Settle();
  files->ApplyDockState();  // expand the first panel of the left dock
  Settle();
  std::printf("docked:\n");
  Describe(dockLeft);
  Describe(dockRight);
  SavePicture(&main, out + QStringLiteral("/dock-docked.png"));

  // Drag "Macros" out over the editor: the free frame follows the mouse.
  const QPoint overEditor = editor->mapToGlobal(QPoint(160, 150));
  PressAndMove(macros, overEditor);
  SavePicture(&main, out + QStringLiteral("/dock-dragging.png"));
  Release(macros, overEditor);
  // Drag "HTML Tags" out too, further down.
  const QPoint lower = editor->mapToGlobal(QPoint(390, 250));
  PressAndMove(tags, lower);
  Release(tags, lower);
  // Over a dock site the frame takes the site's rectangle.
  PressAndMove(faves, dockLeft->mapToGlobal(QPoint(90, 200)));
  SavePicture(&main, out + QStringLiteral("/dock-over-site.png"));
  Release(faves, dockLeft->mapToGlobal(QPoint(90, 200)));
  std::printf("floating: Macros at (%d,%d) %dx%d, HTML Tags at (%d,%d); Bookmarks moved to the left dock\n",
              macros->FloatingForm->x(), macros->FloatingForm->y(), macros->FloatingForm->width(),
              macros->FloatingForm->height(), tags->FloatingForm->x(), tags->FloatingForm->y());
  Describe(dockLeft);
  Describe(dockRight);
  SavePicture(&main, out + QStringLiteral("/dock-floating.png"));

  // A click rolls a floating panel up; in a dock it expands the clicked panel.
  Click(macros);
  Click(tags);
  Click(files);
  std::printf("rolled: Macros window %d high, HTML Tags window %d high\n", macros->FloatingForm->height(),
              tags->FloatingForm->height());
  Describe(dockLeft);
  SavePicture(&main, out + QStringLiteral("/dock-rolled.png"));

  for (TToolPanel* panel : panels) panel->SavePosition();
  TRegStore::Instance().Flush();
  std::printf("placement saved:\n%s", qPrintable(TRegStore::Instance().Serialize()));
  return 0;
}
