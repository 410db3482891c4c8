/*
 * Shows the macro store as a tree of two levels below a root and turns clicks, keys and drags on
 * it into store commands. The tree widget catches the raw events and passes them to the panel,
 * which works on the node at the current item's path. Commands such as adding or deleting leave
 * the rows alone: the store's Changed signal brings RefreshTree, which rebuilds them and selects a
 * path. That ends in treeMacroChange, which sets the buttons, and treeMacroMouseDown, which fills
 * the key bar. An empty path is the root, whereas an unset one means that nothing is selected.
 */
#include "panels/fMacrosPanel.h"

#include "common/uHelpContext.h"
#include "common/uTreeDrag.h"
#include "common/uUIChores.h"
#include "document/uMDI.h"
#include "panels/uMacroKeys.h"
#include "panels/uMacroStore.h"
#include "panels/uPanelGlyphs.h"
#include "platform/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

enum TMacroImage { imgFolderClosed = 0, imgFolderOpen = 1, imgMacro = 2 };

QIcon MacroImage(int image) {
  switch (image) {
    case imgFolderClosed: return PanelGlyph(QStringLiteral("bmpMacroFolderClosed"));
    case imgFolderOpen: return PanelGlyph(QStringLiteral("bmpMacroFolderOpen"));
    default: return PanelGlyph(QStringLiteral("bmpMacroItem"));
  }
}

// The button starts disabled; treeMacroChange switches it on to suit the selected node. Callers
// step left by 26, which leaves one pixel between buttons 25 wide.
QToolButton* BarButton(QWidget* parent, const char* name, const char* glyph, const char* hint, int left) {
  QToolButton* button = PanelBarButton(parent, name, glyph, hint, QRect(left, 1, 25, 21));
  button->setEnabled(false);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree

TMacroTreeWidget::TMacroTreeWidget(TMacrosPanel& panel, QWidget* parent) : QTreeWidget(parent), panel_(panel) {
  setAcceptDrops(true);
}

namespace {
// Picks Delete with or without modifiers, and a key held with Shift, Ctrl or Alt if it has a
// virtual key code. The mask drops the other modifier flags, so a keypad digit pressed alone
// counts as unmodified. Both event and keyPressEvent must use this test, or a key could be kept
// from the shortcuts and then not handled.
bool IsKeyForTheTree(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  return key.key() == Qt::Key_Delete || (mods && VirtualKeyOfQtKey(key.key()) != 0);
}
}  // namespace

// Qt asks with ShortcutOverride before it runs a shortcut. Accepting makes it send the key here as
// a normal key press instead, so Ctrl+S, say, gets to keyPressEvent and not to a window command.
bool TMacroTreeWidget::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && IsKeyForTheTree(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QTreeWidget::event(event);
}

void TMacroTreeWidget::keyPressEvent(QKeyEvent* event) {
  if (!IsKeyForTheTree(*event)) {
    QTreeWidget::keyPressEvent(event);
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers();
  panel_.treeMacroKeyDown(VirtualKeyOfQtKey(event->key()), mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                          mods & Qt::AltModifier);
  // The tree still moves on keys no macro can take (Shift+Down, Ctrl+End...);
  // a letter or digit would search the tree and move off the macro.
  const int key = event->key();
  const bool macroKind = (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
                         (key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Return ||
                         key == Qt::Key_Enter || key == Qt::Key_Delete;
  if (!macroKind) QTreeWidget::keyPressEvent(event);
  event->accept();
}

void TMacroTreeWidget::mousePressEvent(QMouseEvent* event) {
  // The base class runs first so that the pressed row is already current when a drag starts, since
  // the drag takes its node from SelectedPath.
  QTreeWidget::mousePressEvent(event);
  pressed_ = event->button() == Qt::LeftButton;
  pressedAt_ = event->position().toPoint();
}

// Starts a drag once the pointer has gone far enough with only the left button down. With a start
// distance of 10, moving 6 across and 3 down (9) is still a click, while 6 across and 4 down (10)
// starts it.
void TMacroTreeWidget::mouseMoveEvent(QMouseEvent* event) {
  const bool leftOnly = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
  if (!pressed_ || !leftOnly ||
      (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
    QTreeWidget::mouseMoveEvent(event);
    return;
  }
  // Cleared before exec, which runs its own event loop, so later moves of the same press start no
  // second drag.
  pressed_ = false;
  const std::optional<TMacroPath> path = panel_.SelectedPath();
  if (!path || path->isEmpty()) return;
  const TMacroNode* node = panel_.Store().Tree().Node(*path);
  if (!node) return;
  auto* drag = new QDrag(this);
  // A macro carries its line to the documents; a category goes nowhere but
  // the tree, which refuses it.
  drag->setMimeData(node->IsMacro ? new TMacroDrag(node->Macro.Line()) : new QMimeData);
  // A drop on this tree runs dropEvent inside this call and may change the store's nodes, so node
  // must not be used after it.
  drag->exec(Qt::CopyAction | Qt::MoveAction);
}

// The UserRole flag, set by RefreshTree, is true on macro rows only; the root has none and so
// opens and closes like a category. The row is made current first because treeMacroDblClick runs
// whatever is selected.
void TMacroTreeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && item && item->data(0, Qt::UserRole).toBool()) {
    setCurrentItem(item);
    panel_.treeMacroDblClick();
    return;
  }
  // A category's double-click opens or closes it.
  QTreeWidget::mouseDoubleClickEvent(event);
}

bool TMacroTreeWidget::AcceptsAt(QPoint point) const {
  const QTreeWidgetItem* item = itemAt(point);
  return item && panel_.CanDropSelectedOn(TMacrosPanel::PathOf(item));
}

// Takes the tree's own drags at any point, since Qt sends no move events to a widget that refused
// the enter; dragMoveEvent then judges each place.
void TMacroTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this) event->acceptProposedAction();
  else event->ignore();
}

void TMacroTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this && AcceptsAt(event->position().toPoint())) event->acceptProposedAction();
  else event->ignore();
}

// The move is the last test in the condition, so it runs only for a drag from this tree over a
// row. The base class is not called: the store makes the move and the rows follow through
// RefreshTree, so item may be gone afterwards.
void TMacroTreeWidget::dropEvent(QDropEvent* event) {
  const QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (event->source() != this || !item || !panel_.DropSelectedOn(TMacrosPanel::PathOf(item))) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

// ---------------------------------------------------------------------------
// The panel

TMacrosPanel::TMacrosPanel(TMacroStore& store, QWidget* parent) : QWidget(parent), store_(store) {
  setObjectName(QStringLiteral("pnlMacrosBody"));
  QVBoxLayout* layout = PanelClient(this, "pnlMacros", pnlMacros);
  pnlMacroButtons = PanelButtonBar(pnlMacros, layout, "pnlMacroButtons", 23);
  btnMacroAddFolder = BarButton(pnlMacroButtons, "btnMacroAddFolder", "bmpAddMacroCategory", "Add New Category", 4);
  btnMacroAdd = BarButton(pnlMacroButtons, "btnMacroAdd", "bmpMacros", "Add New Macro", 30);
  btnMacroDelete = BarButton(pnlMacroButtons, "btnMacroDelete", "bmpDelete", "Delete", 56);
  btnMacroEdit = BarButton(pnlMacroButtons, "btnMacroEdit", "bmpProperties", "Properties", 82);
  connect(btnMacroAddFolder, &QToolButton::clicked, this, &TMacrosPanel::btnMacroAddFolderClick);
  connect(btnMacroAdd, &QToolButton::clicked, this, &TMacrosPanel::btnMacroAddClick);
  connect(btnMacroDelete, &QToolButton::clicked, this, &TMacrosPanel::btnMacroDeleteClick);
  connect(btnMacroEdit, &QToolButton::clicked, this, &TMacrosPanel::btnMacroEditClick);

  // The key bar sits below the tree; its controls keep their places.
  pnlMacroShortCut = new QWidget(pnlMacros);
  pnlMacroShortCut->setObjectName(QStringLiteral("pnlMacroShortCut"));
  pnlMacroShortCut->setFixedHeight(45);
  const auto box = [this](const char* name, const char* caption, int left) {
    auto* check = new QCheckBox(QString::fromLatin1(caption), pnlMacroShortCut);
    check->setObjectName(QString::fromLatin1(name));
    check->move(left, 4);
    SetControlHelpContext(check, 316);
    return check;
  };
  chkMacroAlt = box("chkMacroAlt", "Alt", 9);
  chkMacroCtrl = box("chkMacroCtrl", "Ctrl", 45);
  chkMacroShift = box("chkMacroShift", "Shift", 87);
  lblMacroShortCut = new QLabel(QStringLiteral("ShortCut Key"), pnlMacroShortCut);
  lblMacroShortCut->setObjectName(QStringLiteral("lblMacroShortCut"));
  lblMacroShortCut->move(12, 25);
  editMacros = new QLineEdit(pnlMacroShortCut);
  editMacros->setObjectName(QStringLiteral("editMacros"));
  editMacros->setGeometry(86, 21, 41, 21);
  SetControlHelpContext(editMacros, 316);
  const auto button = [this](const char* name, const char* caption, int top, int help) {
    auto* push = new QPushButton(QString::fromLatin1(caption), pnlMacroShortCut);
    push->setObjectName(QString::fromLatin1(name));
    push->setGeometry(130, top, 45, 21);
    SetControlHelpContext(push, help);
    return push;
  };
  btnMacroClear = button("btnMacroClear", "Clear", 1, 317);
  btnMacroschange = button("btnMacroschange", "Ok", 22, 316);
  connect(btnMacroClear, &QPushButton::clicked, this, &TMacrosPanel::btnMacroClearClick);
  connect(btnMacroschange, &QPushButton::clicked, this, &TMacrosPanel::btnMacroschangeClick);

  treeMacro = new TMacroTreeWidget(*this, pnlMacros);
  treeMacro->setObjectName(QStringLiteral("treeMacro"));
  treeMacro->setHeaderHidden(true);
  treeMacro->setColumnCount(1);
  treeMacro->setEditTriggers(QAbstractItemView::NoEditTriggers);
  treeMacro->setSelectionMode(QAbstractItemView::SingleSelection);
  treeMacro->setExpandsOnDoubleClick(true);
  SetControlHelpContext(treeMacro, 315);
  layout->addWidget(treeMacro, 1);
  layout->addWidget(pnlMacroShortCut);
  // Both signals are needed: pressing the row that is already current changes no current item, yet
  // must put the macro's own key back into the key bar over what was typed there.
  connect(treeMacro, &QTreeWidget::currentItemChanged, this, &TMacrosPanel::treeMacroChange);
  connect(treeMacro, &QTreeWidget::itemPressed, this, &TMacrosPanel::treeMacroMouseDown);
  connect(treeMacro, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
    if (item->parent()) item->setIcon(0, MacroImage(imgFolderOpen));
  });
  connect(treeMacro, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
    if (item->parent()) item->setIcon(0, MacroImage(imgFolderClosed));
  });

  popMacros = new QMenu(treeMacro);
  popMacros->setObjectName(QStringLiteral("popMacros"));
  // popMacrosPopup finds the actions by these object names and relies on getting them, so a name
  // changed here must change there too.
  const auto item = [this](const char* name, const char* caption, void (TMacrosPanel::*handler)()) {
    QAction* action = popMacros->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
  };
  item("popAddMacroCategory", "Add Category", &TMacrosPanel::btnMacroAddFolderClick);
  item("popAddMacro", "Add Macro", &TMacrosPanel::btnMacroAddClick);
  item("popEditMacro", "Properties", &TMacrosPanel::btnMacroEditClick);
  item("popDeleteMacro", "Delete", &TMacrosPanel::btnMacroDeleteClick);
  connect(popMacros, &QMenu::aboutToShow, this, &TMacrosPanel::popMacrosPopup);
  treeMacro->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(treeMacro, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { popMacros->popup(treeMacro->viewport()->mapToGlobal(at)); });

  connect(&store_, &TMacroStore::Changed, this, &TMacrosPanel::RefreshTree);
  // Comes after the controls are made because it ends by setting the buttons and the key bar.
  RefreshTree({});
  if (QTreeWidgetItem* root = treeMacro->topLevelItem(0)) root->setExpanded(true);
}

// Climbs from the item to the root and puts each child index in front. For the second macro of the
// first category it prepends 1, then 0, giving [0, 1]. The root gives an empty path, and so does
// null, so callers that must tell them apart test the item first.
TMacroPath TMacrosPanel::PathOf(const QTreeWidgetItem* item) {
  TMacroPath path;
  for (; item && item->parent(); item = item->parent())
    path.prepend(item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item)));
  return path;
}

// The reverse of PathOf: [0, 1] leads to the root's first child and then to that one's second
// child. An empty path gives the root, and an index below 0 or past the last child gives null.
QTreeWidgetItem* TMacrosPanel::ItemAt(const TMacroPath& path) const {
  QTreeWidgetItem* item = treeMacro->topLevelItem(0);
  for (int index : path) {
    if (!item || index < 0 || index >= item->childCount()) return nullptr;
    item = item->child(index);
  }
  return item;
}

std::optional<TMacroPath> TMacrosPanel::SelectedPath() const {
  QTreeWidgetItem* item = treeMacro->currentItem();
  if (!item) return std::nullopt;
  return PathOf(item);
}

// Falls back to the root when the path has no row. treeMacroChange is called by hand because no
// signal comes when the row is already current or while RefreshTree blocks the tree's signals.
void TMacrosPanel::SelectPath(const TMacroPath& path) {
  QTreeWidgetItem* item = ItemAt(path);
  if (!item) item = treeMacro->topLevelItem(0);
  if (!item) return;
  treeMacro->setCurrentItem(item);
  treeMacro->scrollToItem(item);
  treeMacroChange();
}

void TMacrosPanel::RefreshTree(const TMacroPath& select) {
  // Categories keep their expanded state by name over the rebuild.
  QStringList expanded;
  bool rootExpanded = true;
  if (QTreeWidgetItem* root = treeMacro->topLevelItem(0)) {
    rootExpanded = root->isExpanded();
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->isExpanded()) expanded << root->child(i)->text(0);
  }
  // Blocks the tree's signals until the method ends, so clearing and filling set off no handler on
  // half-built rows. The expand handlers are silent too, which is why the folder pictures are set
  // by hand below.
  const QSignalBlocker quiet(treeMacro);
  treeMacro->setUpdatesEnabled(false);
  treeMacro->clear();
  const TMacroNode& rootNode = store_.Tree().Root;
  auto* root = new QTreeWidgetItem(QStringList(rootNode.Name));
  root->setIcon(0, MacroImage(imgFolderOpen));
  const auto add = [](QTreeWidgetItem* parent, const TMacroNode& node) {
    auto* item = new QTreeWidgetItem(parent, QStringList(MacroNodeDisplayText(node)));
    item->setData(0, Qt::UserRole, node.IsMacro);
    item->setIcon(0, MacroImage(node.IsMacro ? imgMacro : imgFolderClosed));
    return item;
  };
  // A row can only be expanded once it is in the tree, so the open categories are gathered here
  // and expanded after addTopLevelItem. The match is by name: a renamed category comes back
  // closed, and two with the same name both open if either was open.
  QList<QTreeWidgetItem*> open;
  for (const TMacroNode& child : rootNode.Children) {
    QTreeWidgetItem* item = add(root, child);
    for (const TMacroNode& grandchild : child.Children) add(item, grandchild);
    if (!child.IsMacro && expanded.contains(child.Name)) open << item;
  }
  treeMacro->addTopLevelItem(root);
  root->setExpanded(rootExpanded);
  for (QTreeWidgetItem* item : open) {
    item->setExpanded(true);
    item->setIcon(0, MacroImage(imgFolderOpen));
  }
  // The node to select shows, inside its category.
  if (select.size() > 1) {
    if (QTreeWidgetItem* category = ItemAt(select.mid(0, 1))) {
      category->setExpanded(true);
      category->setIcon(0, MacroImage(imgFolderOpen));
    }
  }
  treeMacro->setUpdatesEnabled(true);
  SelectPath(select);
}

// Add Category works on the root only, Properties and Delete on everything below it, and Add Macro
// on the root or a category. With nothing selected the buttons stay as they were.
void TMacrosPanel::treeMacroChange() {
  const std::optional<TMacroPath> path = SelectedPath();
  if (!path) return;
  const TMacroNode* node = store_.Tree().Node(*path);
  const bool root = path->isEmpty();
  btnMacroAddFolder->setEnabled(root);
  btnMacroEdit->setEnabled(!root);
  btnMacroDelete->setEnabled(!root);
  btnMacroAdd->setEnabled(node && !node->IsMacro);
  treeMacroMouseDown();
}

// Reads the key back from the row's shown text, not from the store, so that text must be up to
// date before this runs. For the root, or for text that yields no key state, the bar keeps what it
// shows.
void TMacrosPanel::treeMacroMouseDown() {
  const std::optional<TMacroPath> path = SelectedPath();
  const QTreeWidgetItem* item = path ? ItemAt(*path) : nullptr;
  if (!item || path->isEmpty()) return;
  const std::optional<TKeyEditorState> state = KeyEditorStateOf(item->text(0), QLatin1Char('}'));
  if (!state) return;
  chkMacroAlt->setChecked(state->Alt);
  chkMacroCtrl->setChecked(state->Ctrl);
  chkMacroShift->setChecked(state->Shift);
  editMacros->setText(state->Key);
}

void TMacrosPanel::treeMacroKeyDown(int virtualKey, bool shift, bool ctrl, bool alt) {
  const std::optional<TMacroPath> path = SelectedPath();
  const TMacroNode* node = path ? store_.Tree().Node(*path) : nullptr;
  if (node && node->IsMacro) {
    const TTagKeyResult result = MacroKeyDown(node->Name, virtualKey, shift, ctrl, alt);
    if (result.What == TTagKeyResult::Conflict) {
      MessageDlg(QStringLiteral("Shortcut key already assigned to ") + result.Text, mtWarning, mbOK);
    } else if (result.What != TTagKeyResult::Nothing) {
      if (QTreeWidgetItem* item = ItemAt(*path)) item->setText(0, MacroNodeDisplayText(*node));
    }
  }
  // Runs after each outcome: a refused key is replaced in the bar by the one the macro still has.
  treeMacroMouseDown();
}

// Goes the same way as a key pressed in the tree, so the conflict check applies here too. If the
// boxes and the edit form no key, nothing happens.
void TMacrosPanel::btnMacroschangeClick() {
  const std::optional<TEditorKey> key = ComposeEditorKey(
      {chkMacroAlt->isChecked(), chkMacroCtrl->isChecked(), chkMacroShift->isChecked(), editMacros->text()});
  if (key) treeMacroKeyDown(key->VirtualKey, key->Shift, key->Ctrl, key->Alt);
}

void TMacrosPanel::btnMacroClearClick() {
  treeMacroKeyDown(vkDelete, false, false, false);
  treeMacroMouseDown();
}

void TMacrosPanel::popMacrosPopup() {
  const std::optional<TMacroPath> path = SelectedPath();
  const bool belowRoot = path && !path->isEmpty();
  popMacros->findChild<QAction*>(QStringLiteral("popAddMacroCategory"))->setEnabled(btnMacroAddFolder->isEnabled());
  popMacros->findChild<QAction*>(QStringLiteral("popAddMacro"))->setEnabled(btnMacroAdd->isEnabled());
  popMacros->findChild<QAction*>(QStringLiteral("popEditMacro"))->setEnabled(belowRoot);
  popMacros->findChild<QAction*>(QStringLiteral("popDeleteMacro"))->setEnabled(belowRoot);
}

void TMacrosPanel::treeMacroDblClick() {
  const std::optional<TMacroPath> path = SelectedPath();
  if (!path || path->isEmpty()) return;
  const TMacroNode* node = store_.Tree().Node(*path);
  if (node && node->IsMacro) store_.RunMacro(node->Name);
}

void TMacrosPanel::btnMacroAddFolderClick() { store_.AddCategory(); }

// No selection counts as the root. The button and the menu item are off while a macro is selected,
// so the path names the root or a category.
void TMacrosPanel::btnMacroAddClick() {
  store_.AddMacro(SelectedPath().value_or(TMacroPath()), QStringLiteral("New Macro"), QString(), QString());
}

void TMacrosPanel::btnMacroDeleteClick() {
  const std::optional<TMacroPath> path = SelectedPath();
  if (path && !path->isEmpty()) store_.DeleteNode(*path);
}

void TMacrosPanel::btnMacroEditClick() {
  const std::optional<TMacroPath> path = SelectedPath();
  if (!path || path->isEmpty()) return;
  const TMacroNode* node = store_.Tree().Node(*path);
  if (!node) return;
  if (node->IsMacro) store_.EditMacro(*path);
  else store_.RenameCategory(*path);
}

// The node to move is the current selection, not something read from the drag's data; this works
// because the tree takes no drags but its own.
bool TMacrosPanel::CanDropSelectedOn(const TMacroPath& target) const {
  const std::optional<TMacroPath> path = SelectedPath();
  return path && store_.Tree().CanMove(*path, target);
}

bool TMacrosPanel::DropSelectedOn(const TMacroPath& target) {
  const std::optional<TMacroPath> path = SelectedPath();
  return path && store_.MoveMacro(*path, target).has_value();
}

}  // namespace tabrix
