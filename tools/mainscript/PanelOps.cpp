// mainscript's operations on the Resource Manager panels' controls: trees,
// lists (item views and shell lists), combo boxes and page controls, each
// named by its object name. Every operation returns once the events, the
// folder fills and the loads it started have ended.
//
//   Panel CAPTION            builds the panel as its View item does and shows it
//   OpenWebSite FILE         opens a web site in the WebSites panel's model:
//                            true or false
//   Nodes TREE               a line per node the tree holds, depth first, under
//                            collapsed parents too (nothing is fetched): depth,
//                            text, image, state image or -1 (tab-separated)
//   Items LIST               a line per item in view order: caption, state
//                            image or -1, the other columns (tab-separated);
//                            a folder list once its last read has come in
//   Pick CONTROL [TEXT...]   as a click: a tree node by its path's texts (a
//                            folder tree's by its one absolute folder), list
//                            items by caption (none clears), a combo item or a
//                            page by caption
//   RightClick CONTROL [TEXT...]  the right button released there (none: on
//                            empty space); prints the pop-up it prepares, as
//                            Popup does, without showing it, or "none"
//   DblClick CONTROL [TEXT...]    Hover CONTROL [TEXT...]
//   Rename CONTROL NEW TEXT...    an in-place edit of the item, as a user opens
//                            it, ending with NEW (fails when no edit opens);
//                            prints the item's label afterwards
//   Sort LIST N              a click on the header of column N
//   Drop SOURCE TARGET [TEXT...]  SOURCE's selection (a folder tree's: its
//                            selected folder) dropped on TARGET's item
//                            (none: its empty area); prints "refused" if so
//   Enabled NAME...          1 or 0 for each, on one line
//   Caption NAME             a control's text; a button's hint
//   Follow URL               the Browse viewer's click on a link to URL; prints
//                            the document shown afterwards
//   Grab FILE                a picture of the main window as it stands (PNG)

#include "mainscript/MainScript.h"
#include "scriptio/ScriptIO.h"

#include "common/CToolPanel.h"
#include "common/uPopupMenus.h"
#include "common/uTreeDrag.h"
#include "panels/fWebSitesPanel.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "scout/uFrameScout.h"
#include "shell/fMain.h"
#include "shell/uResourceManager.h"
#include "website/uLinkCheck.h"
#include "website/uProject.h"
#include "website/uWebSiteParts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace tabrix;
using namespace tabrix::script;
using namespace tabrix::mainscript;

namespace {

// Lets the event loop run until the background work started by an operation
// (folder reads, page loads) has had its turn.
void Settle() {
  for (int i = 0; i < 4; ++i) {
    RunUntilIdle();
    QTest::qWait(30);
  }
  if (TWebSitesPanel* panel = TWebSitesPanel::Instance()) {
    QDeadlineTimer deadline(5000);
    while (panel->ctlWebBrowse && panel->ctlWebBrowse->IsProcessing() && !deadline.hasExpired()) QTest::qWait(20);
  }
  RunUntilIdle();
}

QWidget* Control(TfrmMain& main, const QString& name) {
  QWidget* control = main.findChild<QWidget*>(name);
  if (!control) Fail(QStringLiteral("no control ") + name);
  return control;
}

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The roles an item view keeps its images under.
int ImageRole(const QAbstractItemView* view) {
  if (view->objectName() == QLatin1String("tvChecks")) return crImageIndex;
  if (view->objectName() == QLatin1String("lvTasks")) return -1;
  return prImageIndex;
}
int StateRole(const QAbstractItemView* view) {
  if (view->objectName() == QLatin1String("tvChecks")) return crStateIndex;
  if (view->objectName() == QLatin1String("lvTasks")) return prImageIndex;
  return kShellStateImageRole;
}

QString RoleText(const QModelIndex& index, int role) {
  if (role < 0) return QStringLiteral("-1");
  const QVariant value = index.data(role);
  return value.isValid() ? QString::number(value.toInt()) : QStringLiteral("-1");
}

void PrintNodes(QTreeView* tree, const QModelIndex& parent, int depth) {
  QAbstractItemModel* model = tree->model();
  if (!model) return;
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    PrintLine(QStringList{QString::number(depth), index.data().toString(), RoleText(index, ImageRole(tree)),
                          RoleText(index, StateRole(tree))}
                  .join(QLatin1Char('\t')));
    PrintNodes(tree, index, depth + 1);
  }
}

void PrintItems(QAbstractItemView* view) {
  QAbstractItemModel* model = view->model();
  if (!model) return;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < model->rowCount(root); ++row) {
    const QModelIndex index = model->index(row, 0, root);
    QStringList fields{index.data().toString(), RoleText(index, StateRole(view))};
    for (int column = 1; column < model->columnCount(root); ++column)
      fields << model->index(row, column, root).data().toString();
    PrintLine(fields.join(QLatin1Char('\t')));
  }
}

QAbstractItemView* ItemView(QWidget* control) {
  if (auto* shell = qobject_cast<TPTShellList*>(control)) return shell->View();
  return qobject_cast<QAbstractItemView*>(control);
}

// A folder tree's node by its one absolute folder, the folders above it
// opened as a user opens them.
QModelIndex FolderNode(TPTShellTree* tree, const QString& folder) {
  const QFileInfo info(folder);
  if (!QDir::isAbsolutePath(folder) || !info.isDir()) Fail(QStringLiteral("no folder ") + folder);
  auto* files = qobject_cast<QFileSystemModel*>(tree->model());
  const QModelIndex index = files ? files->index(info.absoluteFilePath()) : QModelIndex();
  if (!index.isValid()) Fail(QStringLiteral("no node for the folder ") + folder);
  QModelIndexList above;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) above.prepend(up);
  for (const QModelIndex& up : above) tree->expand(up);
  Settle();
  // The folders' fills have re-sorted the rows: the node's index anew.
  return files->index(info.absoluteFilePath());
}

// A tree node by the texts of its path from the top; a folder tree's by its
// one absolute folder (the texts joined by blanks, as a quoted path splits).
QModelIndex TreeNode(QTreeView* tree, const QStringList& path) {
  if (auto* folders = qobject_cast<TPTShellTree*>(tree)) return FolderNode(folders, path.join(QLatin1Char(' ')));
  QModelIndex at;
  for (const QString& text : path) {
    if (at.isValid() && !tree->isExpanded(at)) {
      tree->expand(at);
      Settle();
    }
    QModelIndex found;
    for (int row = 0; row < tree->model()->rowCount(at); ++row) {
      const QModelIndex child = tree->model()->index(row, 0, at);
      if (child.data().toString() == text) {
        found = child;
        break;
      }
    }
    if (!found.isValid()) Fail(QStringLiteral("no node ") + path.join(QLatin1Char('/')));
    at = found;
  }
  return at;
}

QModelIndex ListItem(QAbstractItemView* view, const QString& caption) {
  QAbstractItemModel* model = view->model();
  const QModelIndex root = view->rootIndex();
  for (int row = 0; model && row < model->rowCount(root); ++row) {
    const QModelIndex index = model->index(row, 0, root);
    if (index.data().toString() == caption) return index;
  }
  Fail(QStringLiteral("no item ") + caption);
}

// A tree of nodes; lists drawn by a tree view take their items by caption.
QTreeView* NodeTree(QWidget* control) {
  auto* tree = qobject_cast<QTreeView*>(control);
  if (!tree || tree->objectName() == QLatin1String("lvTasks") || tree->objectName() == QLatin1String("lvInternetFiles"))
    return nullptr;
  return tree;
}

// Where the pointer goes for the item (invalid: empty space below the
// last item). The item is brought into view first (a hidden view is an
// error); a folder fill still
// adding its siblings moves it, so the point counts only once the view finds
// the item under it: an action meant for one item never lands on another.
QPoint PointOf(QAbstractItemView* view, const QModelIndex& index) {
  if (!index.isValid()) {
    const QRect area = view->viewport()->rect();
    return QPoint(area.right() - 2, area.bottom() - 2);
  }
  // A hidden view has no places: a point there could name any item.
  if (!view->viewport()->isVisible()) Fail(view->objectName() + QStringLiteral(" is not shown"));
  // Rows a fill adds or sorts move the item: its index follows them.
  const QPersistentModelIndex item(index);
  const QDeadlineTimer deadline(5000);
  for (;;) {
    const QModelIndex now(item);
    view->scrollTo(now);
    RunUntilIdle();
    const QPoint at = view->visualRect(now).center();
    if (view->viewport()->rect().contains(at) && view->indexAt(at).siblingAtColumn(0) == now.siblingAtColumn(0))
      return at;
    if (deadline.hasExpired()) Fail(QStringLiteral("the item ") + now.data().toString() + QStringLiteral(" stays out of view"));
    QTest::qWait(20);
  }
}

// A left click on the node as a user gives it: pressed and released over it,
// so the tree's own press and click handling follows. A node the view cannot
// show (a hidden panel) is chosen and its click signalled instead.
void ClickNode(QTreeView* tree, const QModelIndex& node) {
  if (!tree->viewport()->isVisible()) {
    tree->setCurrentIndex(node);
    emit tree->clicked(node);
    return;
  }
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(tree, node));
}

// The in-place editor open over the view; none when no edit is open.
QLineEdit* OpenEditor(QAbstractItemView* view) {
  for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
    if (!editor->isHidden()) return editor;
  return nullptr;
}

// Picks as a click; the index the pointer ends over (invalid: empty space).
QModelIndex Pick(QWidget* control, const QStringList& texts) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const int index = texts.isEmpty() ? -1 : combo->findText(texts.join(QLatin1Char(' ')));
    if (index < 0) Fail(QStringLiteral("no combo item ") + texts.join(QLatin1Char(' ')));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return {};
  }
  if (auto* pages = qobject_cast<QTabWidget*>(control)) {
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == texts.join(QLatin1Char(' '))) {
        pages->setCurrentIndex(i);
        return {};
      }
    Fail(QStringLiteral("no page ") + texts.join(QLatin1Char(' ')));
  }
  if (QTreeView* tree = NodeTree(control)) {
    if (texts.isEmpty()) {
      tree->selectionModel()->clear();
      return {};
    }
    const QModelIndex node = TreeNode(tree, texts);
    ClickNode(tree, node);
    return node;
  }
  QAbstractItemView* view = ItemView(control);
  if (!view) Fail(control->objectName() + QStringLiteral(" takes no pick"));
  view->selectionModel()->clearSelection();
  QModelIndex last;
  for (const QString& text : texts) {
    last = ListItem(view, text);
    view->selectionModel()->select(last, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->setCurrentIndex(last, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  return last;
}


void RightClick(QWidget* control, const QStringList& texts) {
  QAbstractItemView* view = ItemView(control);
  if (!view) Fail(control->objectName() + QStringLiteral(" has no pop-up"));
  QModelIndex index;
  if (texts.isEmpty()) {
    view->selectionModel()->clearSelection();
  } else if (QTreeView* tree = NodeTree(control)) {
    // A tree's node is right-clicked as it is, without a left click first.
    index = TreeNode(tree, texts);
    tree->scrollTo(index);
  } else {
    index = Pick(control, texts);
  }
  Settle();
  QMenu* shown = nullptr;
  const TPopupMenuHook previous = SetPopupMenuHook([&shown](QMenu* menu) {
    shown = menu;
    emit menu->aboutToShow();
    return true;
  });
  // The right button pressed and released there: a view that shows its
  // pop-up at the release does so; the others take the context-menu request
  // the press makes.
  const QPoint at = PointOf(view, index);
  QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
  if (!shown) emit view->customContextMenuRequested(at);
  SetPopupMenuHook(previous);
  if (!shown) {
    PrintLine(QStringLiteral("none"));
    return;
  }
  PrintMenuItems(shown);
}

QMimeData* DragDataOf(QWidget* source) {
  if (auto* shell = qobject_cast<TPTShellList*>(source)) return shell->DragData();
  // A folder tree drags its selected folder, through its own drag start.
  if (auto* tree = qobject_cast<TPTShellTree*>(source)) {
    const QString folder = tree->SelectedFolder();
    return folder.isEmpty() || !tree->OnStartDrag ? nullptr : tree->OnStartDrag(folder);
  }
  if (source->objectName() == QLatin1String("tvProjects")) {
    TWebSitesPanel* panel = TWebSitesPanel::Instance();
    QStandardItem* node = panel ? panel->SelectedNode() : nullptr;
    const QString folder = node && panel->Project() ? panel->Project()->GetFolderPath(node) : QString();
    return folder.isEmpty() ? nullptr : new TWebSiteTreeDrag(folder);
  }
  QMimeData* data = nullptr;
  if (QMetaObject::invokeMethod(source, "DragData", Q_RETURN_ARG(QMimeData*, data))) return data;
  if (QAbstractItemView* view = ItemView(source))
    return view->model() ? view->model()->mimeData(view->selectionModel()->selectedIndexes()) : nullptr;
  return nullptr;
}

void Drop(QWidget* source, QWidget* target, const QStringList& texts) {
  std::unique_ptr<QMimeData> data(DragDataOf(source));
  if (!data) Fail(source->objectName() + QStringLiteral(" has nothing to drag"));
  QAbstractItemView* view = ItemView(target);
  QWidget* receiver = view ? view->viewport() : target;
  QModelIndex index;
  if (view && !texts.isEmpty()) {
    if (auto* tree = qobject_cast<QTreeView*>(view)) index = TreeNode(tree, texts);
    else index = ListItem(view, texts.join(QLatin1Char(' ')));
  }
  const QPoint at = view ? PointOf(view, index) : target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &move);
  if (!move.isAccepted()) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(receiver, &leave);
    PrintLine(QStringLiteral("refused"));
    return;
  }
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &drop);
  if (!drop.isAccepted()) PrintLine(QStringLiteral("refused"));
}

QString CaptionOf(TfrmMain& main, const QString& name) {
  QWidget* control = main.findChild<QWidget*>(name);
  if (!control) {
    for (QAction* action : main.findChildren<QAction*>())
      if (action->objectName() == name) return action->text();
    Fail(QStringLiteral("no control ") + name);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->toolTip().isEmpty() ? button->text() : button->toolTip();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
  if (auto* pages = qobject_cast<QTabWidget*>(control)) return pages->tabText(pages->currentIndex());
  return control->windowTitle();
}

bool EnabledOf(TfrmMain& main, const QString& name) {
  if (QWidget* control = main.findChild<QWidget*>(name)) {
    // A page counts as enabled while its tab shows.
    if (auto* pages = qobject_cast<QTabWidget*>(control->parentWidget() ? control->parentWidget()->parentWidget() : nullptr)) {
      const int i = pages->indexOf(control);
      if (i >= 0) return pages->isTabVisible(i) && pages->isTabEnabled(i);
    }
    return control->isEnabled();
  }
  for (QAction* action : main.findChildren<QAction*>())
    if (action->objectName() == name) return action->isEnabled();
  Fail(QStringLiteral("no control ") + name);
}

bool Run(TfrmMain& main, const QString& name, const QStringList& args) {
  const auto atLeast = [&](qsizetype count) {
    if (args.size() < count) Fail(name + QStringLiteral(" takes at least ") + QString::number(count) + QStringLiteral(" arguments"));
  };
  if (name == QLatin1String("Panel")) {
    atLeast(1);
    const QString caption = args.join(QLatin1Char(' '));
    for (int i = 0; i < kResourcePanelCount; ++i) {
      if (caption != QLatin1String(ResourcePanelInfo(TResourcePanel(i)).Caption)) continue;
      TToolPanel* panel = main.Resources->Panel(TResourcePanel(i));
      if (!panel) main.Resources->ViewPanelClick(TResourcePanel(i));
      else if (!panel->PanelVisible()) main.Resources->ViewPanelClick(TResourcePanel(i));
      Settle();
      // Shown: a panel that shares its side's tab strip comes to the front.
      panel = main.Resources->Panel(TResourcePanel(i));
      if (panel && panel->isHidden() && SelectResourceTab(main, caption)) Settle();
      return true;
    }
    Fail(QStringLiteral("no panel ") + caption);
  }
  if (name == QLatin1String("OpenWebSite")) {
    NeedArguments(name, args, 1);
    if (!TWebSitesPanel::Instance()) main.Resources->BuildPanel(TResourcePanel::Projects);
    TTabrixProject* project = TabrixProject();
    const bool opened = project && project->OpenWebSite(QFileInfo(args[0]).absoluteFilePath());
    Settle();
    PrintLine(opened ? QStringLiteral("true") : QStringLiteral("false"));
    return true;
  }
  if (name == QLatin1String("Nodes")) {
    NeedArguments(name, args, 1);
    auto* tree = qobject_cast<QTreeView*>(Control(main, args[0]));
    if (!tree) Fail(args[0] + QStringLiteral(" is no tree"));
    PrintNodes(tree, QModelIndex(), 0);
    return true;
  }
  if (name == QLatin1String("Items")) {
    NeedArguments(name, args, 1);
    QWidget* control = Control(main, args[0]);
    QAbstractItemView* view = ItemView(control);
    if (!view) Fail(args[0] + QStringLiteral(" is no list"));
    // A shell list still reading its folder (a new one, or the same one
    // again after a change) shows what it held before, or nothing yet: its
    // items count once the read has come in, however long the machine takes.
    if (auto* shell = qobject_cast<TPTShellList*>(control); shell && shell->Filling()) {
      const QDeadlineTimer deadline(60000);
      while (shell->Filling()) {
        if (deadline.hasExpired()) Fail(args[0] + QStringLiteral(" did not finish reading ") + shell->Folder());
        QTest::qWait(20);
      }
      Settle();
    }
    PrintItems(view);
    return true;
  }
  if (name == QLatin1String("Pick")) {
    atLeast(1);
    Pick(Control(main, args[0]), args.mid(1));
    Settle();
    return true;
  }
  if (name == QLatin1String("RightClick")) {
    atLeast(1);
    RightClick(Control(main, args[0]), args.mid(1));
    Settle();
    return true;
  }
  if (name == QLatin1String("DblClick") || name == QLatin1String("Hover")) {
    atLeast(2);
    QWidget* control = Control(main, args[0]);
    const QModelIndex index = Pick(control, args.mid(1));
    Settle();
    QAbstractItemView* view = ItemView(control);
    if (!view || !index.isValid()) Fail(name + QStringLiteral(" needs an item"));
    if (name == QLatin1String("DblClick")) emit view->doubleClicked(index);
    else emit view->entered(index);
    Settle();
    return true;
  }
  if (name == QLatin1String("Rename")) {
    atLeast(3);
    QWidget* control = Control(main, args[0]);
    // As a user renames: a second, slow click on the chosen item opens its
    // edit once the double-click time has passed. A click made just before
    // is let pass first, so that the two make no double click.
    const auto slowClick = [&] {
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      return Pick(control, args.mid(2));
    };
    const QModelIndex index = slowClick();
    QAbstractItemView* view = ItemView(control);
    if (!view || !index.isValid()) Fail(QStringLiteral("Rename needs an item"));
    const QPersistentModelIndex kept(index);
    if (view->currentIndex().siblingAtColumn(0) != index.siblingAtColumn(0))
      Fail(QStringLiteral("Rename: the click did not choose ") + index.data().toString());
    QLineEdit* editor = nullptr;
    if (view->viewport()->isVisible()) {
      slowClick();
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      RunUntilIdle();
      editor = OpenEditor(view);
    }
    if (!editor) {
      // As the panels' Rename items ask for it (and a view out of sight,
      // which takes no clicks): the view opens it unless the item refuses.
      view->edit(kept);
      RunUntilIdle();
      editor = OpenEditor(view);
    }
    const QString label = kept.data().toString();
    if (!editor) Fail(QStringLiteral("Rename: the view refused to edit ") + label);
    editor->selectAll();
    QTest::keyClicks(editor, args[1]);
    if (editor->text() != args[1]) Fail(QStringLiteral("Rename: the edit of ") + label + QStringLiteral(" took ") + editor->text());
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    if (OpenEditor(view) == editor) Fail(QStringLiteral("Rename: the edit of ") + label + QStringLiteral(" stays open"));
    PrintLine(kept.isValid() ? kept.data().toString() : args[1]);
    return true;
  }
  if (name == QLatin1String("Sort")) {
    NeedArguments(name, args, 2);
    QWidget* control = Control(main, args[0]);
    const int column = NumberArgument(args[1]);
    if (auto* shell = qobject_cast<TPTShellList*>(control)) shell->SortByColumn(column);
    else if (auto* tree = qobject_cast<QTreeView*>(control)) emit tree->header()->sectionClicked(column);
    else Fail(args[0] + QStringLiteral(" has no header"));
    Settle();
    return true;
  }
  if (name == QLatin1String("Drop")) {
    atLeast(2);
    Drop(Control(main, args[0]), Control(main, args[1]), args.mid(2));
    Settle();
    return true;
  }
  if (name == QLatin1String("Enabled")) {
    atLeast(1);
    QStringList flags;
    for (const QString& control : args) flags << Flag(EnabledOf(main, control));
    PrintLine(flags.join(QLatin1Char(' ')));
    return true;
  }
  if (name == QLatin1String("Caption")) {
    NeedArguments(name, args, 1);
    PrintLine(Escaped(CaptionOf(main, args[0])));
    return true;
  }
  if (name == QLatin1String("Follow")) {
    NeedArguments(name, args, 1);
    TWebSitesPanel* panel = TWebSitesPanel::Instance();
    if (!panel || !panel->ctlWebBrowse) Fail(QStringLiteral("no Browse page"));
    bool handled = false;
    panel->ctlWebBrowse->HotSpotClick(panel->ctlWebBrowse->GetActiveView(), args[0], handled);
    Settle();
    PrintLine(panel->ctlWebBrowse->GetDocumentName());
    return true;
  }
  if (name == QLatin1String("Grab")) {
    NeedArguments(name, args, 1);
    Settle();
    if (!main.grab().save(args[0])) Fail(QStringLiteral("cannot write ") + args[0]);
    return true;
  }
  return false;
}

const TRegisterOperations registered(&Run);

}  // namespace
