/*
 * Shows the HTML tags as a tree of tags, attributes and values, and lets the user insert them,
 * colour them, hide them and give them shortcut keys. The tree is built from the syntax
 * definitions and the shared tag lists, and deeper levels are filled in only when a node opens.
 * Edits go to the tag lists first, and the tree, swatches and key editor are then refreshed from
 * them. The later part connects the panel to the main window: it loads syntax files and lists
 * once, binds tag and macro keys to window actions and adds the Tools commands. InstallTagsPanel
 * must run before CreateTagsPanel can produce a panel.
 */
#include "panels/fTagsPanel.h"

#include "common/ServiceSlot.h"
#include "common/CToolPanel.h"
#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uIntegration.h"
#include "common/uShortcutList.h"
#include "common/uTreeDrag.h"
#include "common/uUIChores.h"
#include "components/uHTMLSyntaxManager.h"
#include "common/uOptions.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocDisplay.h"
#include "document/uMDI.h"
#include "panels/fCharsPanel.h"
#include "panels/fPropertySheetPanel.h"
#include "panels/fTagsPanelLists.h"
#include "platform/MessageDlg.h"
#include "shell/fMain.h"
#include "shell/uCommandIcons.h"
#include "shell/uMainCommands.h"
#include "shell/uResourceManager.h"
#include "shell/uShellServices.h"
#include "tagdialogs/fTagProperty.h"

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Placeholder child that gives an unopened node its expand arrow. treeTagsExpanding recognises it
// by this exact text, so both places must use the same constant.
const QString kDummy = QStringLiteral("dummy");
const QString kSchemeFilter = QStringLiteral("Color Scheme Files|*.txc");

// Returns a reference, so the same function both reads and sets the pointer. The static is created
// on first use and is therefore ready whichever static initialiser asks first. Nothing here
// deletes the dialogs, so the installer keeps ownership.
ITagsDialogs*& DialogsSlot() {
  static ITagsDialogs* dialogs = nullptr;
  return dialogs;
}

// Counts the parents: 0 for a tag, 1 for an attribute, 2 for a value. A null item also gives 0, so
// callers check for null themselves.
int LevelOf(const QTreeWidgetItem* item) {
  int level = 0;
  for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

// Climbs to the top-level node, so a value such as left under align under a table tag leads back
// to the table node. Null stays null.
const QTreeWidgetItem* TagItemOf(const QTreeWidgetItem* item) {
  while (item && item->parent()) item = item->parent();
  return item;
}

// The parent passed to the constructor takes ownership of the placeholder, so the pointer need not
// be kept.
QTreeWidgetItem* AddDummy(QTreeWidgetItem* item) {
  new QTreeWidgetItem(item, QStringList(kDummy));
  return item;
}

// A flat button showing the icon table's picture of glyph, or the text
// where it has none (the colour swatches).
QToolButton* FlatButton(QWidget* parent, const char* name, const QString& hint, const QString& text,
                        const char* glyph = nullptr) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoRaise(true);
  button->setToolTip(hint);
  button->setText(text);
  if (glyph) SetCommandIcon(button, QLatin1String(glyph));
  return button;
}

// QColor::name() gives the #rrggbb form, so pure red becomes #ff0000 and any alpha is dropped.
void PaintSwatch(QToolButton* swatch, const QColor& colour) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px inset gray;").arg(colour.name()));
}

// Draws each node in its tag's colours; the selected one as the window's
// text on a button face.
class TTagsDelegate : public QStyledItemDelegate {
 public:
  TTagsDelegate(TTagsPanel& panel) : QStyledItemDelegate(&panel), panel_(panel) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call fills in the state, text and palette from the model, so it has to run before
    // the colours below are replaced.
    QStyledItemDelegate::initStyleOption(option, index);
    const QPalette& base = panel_.palette();
    if (option->state & QStyle::State_Selected) {
      option->palette.setColor(QPalette::Highlight, base.color(QPalette::Button));
      option->palette.setColor(QPalette::HighlightedText, base.color(QPalette::Base));
      return;
    }
    // The colours are looked up again at every paint and not stored in the items. After a colour
    // change it is therefore enough to repaint the viewport.
    const QTreeWidgetItem* item = panel_.treeTags->itemFromIndex(index);
    const auto [fore, back] = panel_.NodeColours(item);
    option->palette.setColor(QPalette::Text, fore);
    option->backgroundBrush = back;
  }

 private:
  TTagsPanel& panel_;
};

// Null both before the document manager exists and, as callers assume, while no document is
// active.
TfrmDoc* ActiveDoc() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

}  // namespace

namespace {
void SyntaxFileManagerStandIn() {
  NoteStandInReached(QStringLiteral("The Syntax File Manager"));
  MessageDlg(QStringLiteral("The Syntax File Manager is not available yet."), mtInformation, mbOK);
}
}  // namespace

// Default for dialogs that do not override this method. It shows the same message as
// btnAddEditTagsClick does when no dialogs are installed at all.
void ITagsDialogs::ShowSyntaxFileManager(QWidget*) { SyntaxFileManagerStandIn(); }

void InstallTagsDialogs(ITagsDialogs* dialogs) { DialogsSlot() = dialogs; }
ITagsDialogs* TagsDialogs() { return DialogsSlot(); }

// ----------------------------------------------------------------- the tree

bool TTagsTree::event(QEvent* event) {
  // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the key
  // arrive as an ordinary key press, which keyPressEvent then hands to OnKeyDown.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Masks out the keypad and other extra flags, so that only Shift, Ctrl and Alt count as
    // modifiers. Ctrl+B is claimed here, while a plain B goes on to the base class.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A tag's key is set by pressing it here, so no command may take it.
    if (key->key() == Qt::Key_Delete || (mods && VirtualKeyOfQtKey(key->key()) != 0)) {
      event->accept();
      return true;
    }
  }
  return QTreeWidget::event(event);
}

void TTagsTree::keyPressEvent(QKeyEvent* event) {
  // A key event arrives accepted, and OnKeyDown calls ignore() on the keys it has used up. For
  // those the base class is skipped, so that the tree does not also act on the key, for instance
  // by moving the selection.
  if (OnKeyDown) OnKeyDown(event);
  if (!event->isAccepted()) return;
  QTreeWidget::keyPressEvent(event);
}

void TTagsTree::mouseMoveEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = currentItem();
  // The comparison is exact: with a second button held down no drag starts and the move goes to
  // the base class.
  if (item && event->buttons() == Qt::LeftButton) {
    auto* drag = new QDrag(this);
    // The drag carries the node's text and whether it is open, the same two facts a double-click
    // passes to BuildTagFromTree. QDrag takes ownership of the mime data, and exec() does not
    // return until the drop or cancel.
    drag->setMimeData(new TTagNodeDrag(item->text(0), item->isExpanded()));
    drag->exec(Qt::CopyAction);
    return;
  }
  QTreeWidget::mouseMoveEvent(event);
}

// ---------------------------------------------------------------- the panel

TTagsPanel::TTagsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlTags"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QWidget(this);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(2, 1, 2, 1);
  barLayout->setSpacing(1);
  btnAddEdit = FlatButton(bar, "btnAddEdit", QStringLiteral("Add/EditTags"), QStringLiteral("+"), "bmpAddEdit");
  btnHideTag = FlatButton(bar, "btnHideTag", QStringLiteral("Hide Tag"), QStringLiteral("H"), "bmpHideTag");
  btnShowTags = FlatButton(bar, "btnShowTags", QStringLiteral("Show All Tags"), QStringLiteral("S"), "bmpShowTags");
  spdTags = FlatButton(bar, "spdTags", QStringLiteral("Tags Filter"), QStringLiteral("F"), "bmpFilterTag");
  btnProperties = FlatButton(bar, "btnProperties", QStringLiteral("Properties"), QStringLiteral("P"), "bmpProperties");
  for (QToolButton* b : {btnAddEdit, btnHideTag, btnShowTags, spdTags, btnProperties}) barLayout->addWidget(b);
  barLayout->addStretch();
  btnHideTag->setEnabled(false);
  btnProperties->setEnabled(false);
  layout->addWidget(bar);

  treeTags = new TTagsTree(this);
  treeTags->setObjectName(QStringLiteral("treeTags"));
  treeTags->setHeaderHidden(true);
  treeTags->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double-click inserts the node as the user sees it: with its
  // attributes when it is open. It does not turn the node over.
  treeTags->setExpandsOnDoubleClick(false);
  treeTags->setItemDelegate(new TTagsDelegate(*this));
  treeTags->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(treeTags, 1);

  auto* editor = new QWidget(this);
  auto* grid = new QGridLayout(editor);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setSpacing(2);
  lblFrontColor = FlatButton(editor, "lblFrontColor", QStringLiteral("Front colour"), QString());
  lblBackColor = FlatButton(editor, "lblBackColor", QStringLiteral("Back colour"), QString());
  btnLoadColors = FlatButton(editor, "btnLoadColors", QStringLiteral("Load a colour scheme"), QStringLiteral("Open"),
                             "bmpOpen");
  btnSaveColors = FlatButton(editor, "btnSaveColors", QStringLiteral("Save the colour scheme"), QStringLiteral("Save"),
                             "bmpSave");
  for (QToolButton* swatch : {lblFrontColor, lblBackColor}) swatch->setFixedSize(22, 19);
  grid->addWidget(new QLabel(QStringLiteral("Front :"), editor), 0, 0);
  grid->addWidget(lblFrontColor, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Back :"), editor), 0, 2);
  grid->addWidget(lblBackColor, 0, 3);
  grid->addWidget(btnLoadColors, 0, 4);
  grid->addWidget(btnSaveColors, 0, 5);
  chkAlt = new QCheckBox(QStringLiteral("Alt"), editor);
  chkCtrl = new QCheckBox(QStringLiteral("Ctrl"), editor);
  chkShift = new QCheckBox(QStringLiteral("Shift"), editor);
  chkAlt->setObjectName(QStringLiteral("chkAlt"));
  chkCtrl->setObjectName(QStringLiteral("chkCtrl"));
  chkShift->setObjectName(QStringLiteral("chkShift"));
  grid->addWidget(chkAlt, 1, 0);
  grid->addWidget(chkCtrl, 1, 1, 1, 2);
  grid->addWidget(chkShift, 1, 3, 1, 2);
  btnTagsClear = new QPushButton(QStringLiteral("Clear"), editor);
  btnTagsClear->setObjectName(QStringLiteral("btnTagsClear"));
  grid->addWidget(btnTagsClear, 1, 5);
  // The label takes the room of the colour row's first three cells, so that
  // it fits the panel's usual width; the key is short.
  grid->addWidget(new QLabel(QStringLiteral("ShortCut Key"), editor), 2, 0, 1, 3);
  edtKey = new QLineEdit(editor);
  edtKey->setObjectName(QStringLiteral("edtKey"));
  grid->addWidget(edtKey, 2, 3, 1, 2);
  btnTagsChange = new QPushButton(QStringLiteral("Ok"), editor);
  btnTagsChange->setObjectName(QStringLiteral("btnTagsChange"));
  grid->addWidget(btnTagsChange, 2, 5);
  layout->addWidget(editor);

  popTagColours = new QMenu(this);
  popTagColours->setObjectName(QStringLiteral("popTagColours"));
  // Adds one entry to the context menu and connects it to a member function. The toolbar buttons
  // use the same handlers, so both routes behave alike.
  const auto item = [&](const char* name, const char* caption, void (TTagsPanel::*handler)()) {
    QAction* action = popTagColours->addAction(QString::fromLatin1(caption));
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
  };
  item("HideTag", "Hide Tag", &TTagsPanel::HideTagClick);
  item("ShowAllTags", "Show All Tags", &TTagsPanel::ShowAllTagsClick);
  item("popTagsFilter", "Tags Filter", &TTagsPanel::spdTagsClick);
  item("Shortcuts", "Shortcuts", &TTagsPanel::ShortcutsClick);
  item("popTagProperties", "Properties", &TTagsPanel::popTagPropertiesClick);
  connect(treeTags, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { popTagColours->popup(treeTags->viewport()->mapToGlobal(at)); });

  connect(btnAddEdit, &QToolButton::clicked, this, &TTagsPanel::btnAddEditTagsClick);
  connect(btnHideTag, &QToolButton::clicked, this, &TTagsPanel::HideTagClick);
  connect(btnShowTags, &QToolButton::clicked, this, &TTagsPanel::ShowAllTagsClick);
  connect(spdTags, &QToolButton::clicked, this, &TTagsPanel::spdTagsClick);
  connect(btnProperties, &QToolButton::clicked, this, &TTagsPanel::popTagPropertiesClick);
  connect(btnLoadColors, &QToolButton::clicked, this, &TTagsPanel::btnLoadColorsClick);
  connect(btnSaveColors, &QToolButton::clicked, this, &TTagsPanel::btnSaveColorsClick);
  connect(lblFrontColor, &QToolButton::clicked, this, [this] { PickSwatch(true); });
  connect(lblBackColor, &QToolButton::clicked, this, [this] { PickSwatch(false); });
  connect(btnTagsChange, &QPushButton::clicked, this, &TTagsPanel::btnTagsChangeClick);
  connect(btnTagsClear, &QPushButton::clicked, this, &TTagsPanel::btnTagsClearClick);
  connect(treeTags, &QTreeWidget::itemExpanded, this, &TTagsPanel::treeTagsExpanding);
  connect(treeTags, &QTreeWidget::currentItemChanged, this, [this] { treeTagsChange(); });
  connect(treeTags, &QTreeWidget::itemPressed, this, [this] { treeTagsMouseDown(); });
  connect(treeTags, &QTreeWidget::itemDoubleClicked, this, [this] { treeTagsDblClick(); });
  // Passes on Delete, or a key with at least one modifier that has a virtual key code; 0 counts as
  // no code. This must stay in step with the test in TTagsTree::event, or a window command could
  // take a key meant for a tag.
  treeTags->OnKeyDown = [this](QKeyEvent* event) {
    const int key = VirtualKeyOfQtKey(event->key());
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    if (key == vkDelete || ((shift || ctrl || alt) && key != 0)) {
      treeTagsKeyDown(key, shift, ctrl, alt);
      // Tells TTagsTree::keyPressEvent that the key is used up.
      event->ignore();
    }
  };
  treeTagsChange();
  FillTagsTree();
}

// A manager set in Syntax takes precedence over the program's shared one. The result may be null
// if neither exists.
const HTMLSyntaxManager* TTagsPanel::Definitions() const { return Syntax ? Syntax : SyntaxManager(); }

void TTagsPanel::FillTagsTree() {
  // Remembers the tag above the current node, because clear() deletes all the items. The text is
  // copied for the same reason: a kept item pointer would dangle.
  const QString selected = treeTags->currentItem() ? TagItemOf(treeTags->currentItem())->text(0) : QString();
  treeTags->setUpdatesEnabled(false);
  treeTags->clear();
  QList<QTreeWidgetItem*> items;
  for (const TTagNodeEntry& entry : TagTreeEntries(Definitions(), TagLists())) {
    auto* item = new QTreeWidgetItem(QStringList(TagNodeText(entry.Name)));
    // Attributes are not created here, which keeps a refill cheap. It also means that every node
    // is closed again after a refill.
    if (entry.HasChildren) AddDummy(item);
    items << item;
  }
  treeTags->addTopLevelItems(items);
  treeTags->setUpdatesEnabled(true);
  if (!selected.isEmpty()) {
    // Compares bare tag names and not node texts, so the selection survives when a key was added
    // to or removed from the node's text in the meantime. If the tag is now hidden, nothing is
    // selected.
    const QString tag = TagNameOfNodeText(selected);
    for (QTreeWidgetItem* item : items)
      if (TagNameOfNodeText(item->text(0)).compare(tag, Qt::CaseInsensitive) == 0) treeTags->setCurrentItem(item);
  }
  // Needed even when no node was selected again: the buttons and swatches would otherwise still
  // describe a deleted item.
  treeTagsChange();
}

void TTagsPanel::treeTagsExpanding(QTreeWidgetItem* item) {
  // Only a node whose first child is still the placeholder gets filled. Opening it a second time
  // stops here, so children are not added twice.
  if (!item || item->childCount() == 0 || item->child(0)->text(0) != kDummy) return;
  // takeChildren() hands ownership to the caller, so the placeholder has to be deleted here.
  qDeleteAll(item->takeChildren());
  const int level = LevelOf(item);
  // For a table tag, the first opening lists its attributes at level 0. Opening align below it
  // reaches level 1 and asks for the values of align on that tag. Values get no placeholder, so
  // the tree ends at level 2.
  if (level == 0) {
    for (const TTagNodeEntry& entry : AttributeEntries(Definitions(), TagNameOfNodeText(item->text(0)))) {
      auto* child = new QTreeWidgetItem(item, QStringList(entry.Name));
      if (entry.HasChildren) AddDummy(child);
    }
  } else if (level == 1) {
    const QString tag = TagNameOfNodeText(item->parent()->text(0));
    for (const QString& value : ValueEntries(Definitions(), tag, item->text(0)))
      new QTreeWidgetItem(item, QStringList(value));
  }
}

void TTagsPanel::treeTagsDblClick() {
  TfrmDoc* doc = ActiveDoc();
  QTreeWidgetItem* item = treeTags->currentItem();
  // The node replaces the selection, and the selected text is passed along so that the builder can
  // work it into the tag.
  if (!doc || !item) return;
  // The tree's own double-click has turned the node over; a tag inserted
  // with its attributes keeps the state the user saw.
  doc->SetSelText(doc->BuildTagFromTree(item->text(0), item->isExpanded(), doc->SelText()));
}

// Selects the tag's node and then follows the double-click path. True means that the node was
// found; a hidden or unknown tag gives false.
bool TTagsPanel::InsertTagByName(const QString& tag) {
  // For the tag b this looks for <B>. Each node text is cut at the key separator and upper-cased
  // first, so a node showing a shortcut still matches.
  const QString wanted = (QLatin1Char('<') + tag + QLatin1Char('>')).toUpper();
  for (int i = 0; i < treeTags->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = treeTags->topLevelItem(i);
    if (item->text(0).section(kKeySeparator, 0, 0).toUpper() != wanted) continue;
    treeTags->setCurrentItem(item);
    treeTagsDblClick();
    return true;
  }
  return false;
}

QString TTagsPanel::SelectedTag() const {
  const QTreeWidgetItem* item = TagItemOf(treeTags->currentItem());
  return item ? TagNameOfNodeText(item->text(0)) : QString();
}

// Attributes and values take the colours of their tag. With no item the lookup uses an empty tag
// name, so the swatches still get a pair of colours.
std::pair<QColor, QColor> TTagsPanel::NodeColours(const QTreeWidgetItem* item) const {
  const QTreeWidgetItem* tag = TagItemOf(item);
  return TagLists().TagColours(tag ? TagNameOfNodeText(tag->text(0)) : QString());
}

// Common path for keys pressed in the tree and for the key editor's Ok and Clear buttons, so all
// of them get the same conflict check. Only tag nodes can hold a key; on attributes and values the
// call does nothing.
void TTagsPanel::treeTagsKeyDown(int virtualKey, bool shift, bool ctrl, bool alt) {
  QTreeWidgetItem* item = treeTags->currentItem();
  if (!item || item->parent()) return;
  const QString tag = TagNameOfNodeText(item->text(0));
  const TTagKeyResult result =
      TagLists().TagKeyDown(tag, item->text(0).contains(kKeySeparator), virtualKey, shift, ctrl, alt);
  switch (result.What) {
    case TTagKeyResult::Conflict:
      MessageDlg(QStringLiteral("Shortcut key already assigned to ") + result.Text, mtWarning, mbOK);
      break;
    case TTagKeyResult::Assigned:
    case TTagKeyResult::Removed:
      // The node text is built again from the tag name so that it shows the new key or none, and
      // the key editor then re-reads it. After a conflict both stay as they were.
      item->setText(0, TagNodeText(tag));
      treeTagsMouseDown();
      break;
    case TTagKeyResult::Nothing:
      break;
  }
}

void TTagsPanel::treeTagsChange() {
  QTreeWidgetItem* item = treeTags->currentItem();
  btnHideTag->setEnabled(item);
  btnProperties->setEnabled(item);
  // Colours belong to whole tags, so the swatches can be clicked only on a top-level node.
  const bool tagNode = item && !item->parent();
  lblFrontColor->setEnabled(tagNode);
  lblBackColor->setEnabled(tagNode);
  // fore_ and back_ keep the colours of the current node. PickSwatch relies on them to start the
  // dialog and to supply the colour that is not being changed.
  std::tie(fore_, back_) = NodeColours(item);
  PaintSwatch(lblFrontColor, fore_);
  PaintSwatch(lblBackColor, back_);
}

// Stores both colours of the current tag together. An invalid colour or a node below tag level
// leaves the lists untouched.
void TTagsPanel::clrForeChange(const QColor& fore, const QColor& back) {
  QTreeWidgetItem* item = treeTags->currentItem();
  if (!item || item->parent() || !fore.isValid() || !back.isValid()) return;
  TagLists().SetTagColours(TagNameOfNodeText(item->text(0)), fore, back);
  treeTagsChange();
  treeTags->viewport()->update();
}

void TTagsPanel::PickSwatch(bool front) {
  // The variable goes in as the starting colour and comes back as the choice. With front true, the
  // result is saved with the old back_; with front false, it is saved with the old fore_.
  QColor colour = front ? fore_ : back_;
  if (!ColourControls().PickColour(this, colour)) return;
  clrForeChange(front ? colour : fore_, front ? back_ : colour);
}

void TTagsPanel::HideTagClick() {
  QTreeWidgetItem* item = treeTags->currentItem();
  if (!item) return;
  TagLists().HideTag(TagNameOfNodeText(item->text(0)));
  FillTagsTree();
}

void TTagsPanel::ShowAllTagsClick() {
  TagLists().ShowAllTags();
  FillTagsTree();
}

void TTagsPanel::spdTagsClick() {
  ITagsDialogs* dialogs = TagsDialogs();
  if (!dialogs) {
    NoteStandInReached(QStringLiteral("The Tags Filter"));
    MessageDlg(QStringLiteral("The Tags Filter is not available yet."), mtInformation, mbOK);
    return;
  }
  // The reload is costly, as it reads the syntax files again and updates the open documents, so it
  // runs only when the filter dialog reports true.
  if (!dialogs->ShowTagsFilter(window())) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The definitions must be reloaded before the tree is filled, since the tree is built from them.
  // The list of failures is shown only after the wait cursor is gone, because the message waits
  // for the user.
  const QStringList failed = btnSynchTagsClick();
  FillTagsTree();
  QApplication::restoreOverrideCursor();
  if (!failed.isEmpty())
    MessageDlg(QStringLiteral("These syntax files could not be loaded:\n") + failed.join(QLatin1Char('\n')), mtWarning,
               mbOK);
}

void TTagsPanel::ShortcutsClick() {
  if (ITagsDialogs* dialogs = TagsDialogs()) dialogs->ShowShortcutList(window());
}

void TTagsPanel::btnAddEditTagsClick() {
  ITagsDialogs* dialogs = TagsDialogs();
  if (dialogs) dialogs->ShowSyntaxFileManager(window());
  else SyntaxFileManagerStandIn();
  btnSynchTagsClick();
  FillTagsTree();
}

void TTagsPanel::popTagPropertiesClick() {
  QStringList path;
  // Walks upwards and prepends, so the path runs from the tag down, for example <table>, align,
  // left.
  for (const QTreeWidgetItem* item = treeTags->currentItem(); item; item = item->parent()) path.prepend(item->text(0));
  if (path.isEmpty()) return;
  // Rebuilds the first entry from the bare tag name, which drops a shortcut shown in the node's
  // text.
  path.first() = QLatin1Char('<') + TagNameOfNodeText(path.first()) + QLatin1Char('>');
  ShowTagProperties(path);
}

void TTagsPanel::btnLoadColorsClick() {
  TFileDialog dialog(window());
  dialog.Filter = kSchemeFilter;
  dialog.OpenFile = true;
  if (!dialog.Execute()) return;
  // An error text means failure, and the panel is left as it is. On success the swatches are
  // refreshed as well as the tree, since the current tag's colours may have changed.
  if (const std::optional<QString> error = TagLists().LoadColorScheme(dialog.Filename)) {
    MessageDlg(*error, mtError, mbOK);
    return;
  }
  treeTagsChange();
  treeTags->viewport()->update();
}

void TTagsPanel::btnSaveColorsClick() {
  TFileDialog dialog(window());
  dialog.Filter = kSchemeFilter;
  dialog.OpenFile = false;
  dialog.DefaultExt = QStringLiteral("TXC");
  if (!dialog.Execute()) return;
  if (const std::optional<QString> error = TagLists().SaveColorScheme(dialog.Filename)) MessageDlg(*error, mtError, mbOK);
}

void TTagsPanel::treeTagsMouseDown() {
  const QTreeWidgetItem* item = treeTags->currentItem();
  if (!item) return;
  // The editor is filled from the node's text, not from the shortcut list. When the text yields no
  // state, the fields keep their contents.
  const std::optional<TKeyEditorState> state = KeyEditorStateOf(item->text(0));
  if (!state) return;
  chkAlt->setChecked(state->Alt);
  chkCtrl->setChecked(state->Ctrl);
  chkShift->setChecked(state->Shift);
  edtKey->setText(state->Key);
}

void TTagsPanel::btnTagsChangeClick() {
  // An entry that does not make up a valid key gives no value, and the button then does nothing.
  const std::optional<TEditorKey> key =
      ComposeEditorKey({chkAlt->isChecked(), chkCtrl->isChecked(), chkShift->isChecked(), edtKey->text()});
  if (key) treeTagsKeyDown(key->VirtualKey, key->Shift, key->Ctrl, key->Alt);
}

void TTagsPanel::btnTagsClearClick() {
  // Acts like pressing Delete on the node, which is how a tag loses its key. The fields are then
  // read again, so that they match the node even when there was nothing to remove.
  treeTagsKeyDown(vkDelete, false, false, false);
  treeTagsMouseDown();
}

// ---------------------------------------------------------- the main window

namespace {

// A QPointer becomes null by itself when the panel is destroyed. Callers therefore test it each
// time, and CreateTagsPanel can build a new panel afterwards.
QPointer<TTagsPanel>& PanelSlot() {
  static QPointer<TTagsPanel> panel;
  return panel;
}

void RepaintTags() {
  if (TTagsPanel* panel = PanelSlot()) {
    panel->treeTags->viewport()->update();
  }
}

// The key of a tag or macro, pressed anywhere in the window.
void ShortcutMenuItemClick(TfrmMain& main, const QString& caption) {
  TfrmDoc* doc = ActiveDoc();
  if (!doc) {
    TTagsPanel* panel = PanelSlot();
    if (panel && panel->treeTags->hasFocus())
      MessageDlg(QStringLiteral("Shortcut key already assigned to ") + caption, mtWarning, mbOK);
    return;
  }
  (void)main;
  const QString selection = doc->SelText();
  std::optional<QString> text;
  // A caption starting with a closing brace marks a macro; the others are tags. Both kinds get the
  // selection, and an empty result leaves the document alone.
  if (caption.startsWith(QLatin1Char('}'))) text = MacroKeyText(caption, selection);
  else text = TagKeyText(SyntaxManager(), caption, selection);
  if (!text) return;
  // The start is read before the text is replaced, because the insertion may move the selection.
  // With a start of 10 and seven characters inserted, the caret goes to 17, just behind the new
  // text.
  const int start = doc->GetSelStart();
  doc->SetSelText(*text);
  doc->SelectRange(start + static_cast<int>(text->size()), 0);
}

// Binds each tag and macro key to a hidden action of the window.
class TShortcutActions : public QObject {
 public:
  explicit TShortcutActions(TfrmMain& main) : QObject(&main), main_(main) {
    // Every change of the shortcut list rebuilds the actions. The callback captures this object,
    // so the destructor has to clear it.
    ShortcutKeys().ItemsChanged = [this] { Rebuild(); };
    Rebuild();
  }
  ~TShortcutActions() override { ShortcutKeys().ItemsChanged = nullptr; }

  void Rebuild() {
    // The old actions are children of the window and must go before the search below. Otherwise
    // their own keys would be found there and counted as taken, and the tags would lose them.
    for (QAction* action : actions_) delete action;
    actions_.clear();
    // The keys the window's commands have (menus, toolbars) stay theirs.
    std::vector<QKeyCombination> taken;
    for (const QAction* command : main_.findChildren<QAction*>())
      for (const QKeySequence& sequence : command->shortcuts())
        if (sequence.count() == 1) taken.push_back(sequence[0]);
    for (const auto& [item, key] : BindableShortcutItems(ShortcutKeys().Items(), taken)) {
      auto* action = new QAction(item.Caption, &main_);
      action->setObjectName(QStringLiteral("mnuTagSC"));
      action->setShortcut(QKeySequence(key));
      action->setShortcutContext(Qt::WindowShortcut);
      // The caption is captured by value, because the handler runs long after the loop variable is
      // gone.
      connect(action, &QAction::triggered, this, [this, caption = item.Caption] { ShortcutMenuItemClick(main_, caption); });
      main_.addAction(action);
      actions_ << action;
    }
  }

 private:
  TfrmMain& main_;
  QList<QAction*> actions_;
};

// Wraps the parts installed before it: each override that extends a step forwards to them first,
// and steps not overridden here are left to TForwardingParts.
class TTagsParts : public TForwardingParts {
 public:
  TTagsParts(TfrmMain& main, std::unique_ptr<TMainWindowParts> others)
      : TForwardingParts(std::move(others)), main_(&main) {}

  void CreateTagColorManager() override {
    TForwardingParts::CreateTagColorManager();
    LoadAtStart();
  }

  // Can be reached from the window's creation step and directly from InstallTagsPanel. The loaded_
  // flag makes the second call do nothing, so only one TShortcutActions is ever made here.
  void LoadAtStart() {
    if (!main_ || loaded_) return;
    loaded_ = true;
    main_->SetSplashStatus(QStringLiteral("Loading Syntax Files..."));
    if (HTMLSyntaxManager* syntax = SyntaxManager()) {
      QStringList names;
      GetSyntaxFileList(names);
      LoadSyntaxFiles(*syntax, names);
    }
    // When tag colours are saved, each open document with an editor loads them again. The last
    // argument tells whether that document is highlighted in the per-tag style.
    TagLists().TagColorsSaved = [] {
      if (!MDI()) return;
      for (int i = MDI()->Count() - 1; i >= 0; --i)
        if (TfrmDoc* doc = MDI()->Documents(i); doc && doc->rtfDoc())
          LoadTagColors(*doc->rtfDoc(), TabrixOptions(), doc->rtfDoc()->HighlightStyle() == hsTag);
    };
    TagLists().LoadAll();
    // Created after LoadAll, so that its first Rebuild sees the loaded keys. The window is its
    // parent and deletes it.
    new TShortcutActions(*main_);
    // A panel built before this point was filled without the loaded lists, so it is filled again.
    if (TTagsPanel* panel = PanelSlot()) panel->FillTagsTree();
  }

  void SaveResourcePanelPositions() override {
    TForwardingParts::SaveResourcePanelPositions();
    if (TPropertySheetPanel* sheet = PropertySheetPanel()) sheet->SavePropertySheetSplit();
  }

  void UserTagButtonClick(const QString& tag) override {
    if (!main_) return;
    // Builds the panel hidden if necessary, because InsertTagByName searches the tree's nodes.
    TTagsPanel* panel = CreateTagsPanel(*main_, false);
    if (panel) panel->InsertTagByName(tag);
  }

 private:
  // Becomes null when the window is destroyed, which the methods below the creation step test
  // before using it.
  QPointer<TfrmMain> main_;
  bool loaded_ = false;
};

void AddToolsMenu(TfrmMain& main) {
  if (!main.Commands) return;
  QMenu* tools = main.Commands->Menu(QStringLiteral("mnuTools"));
  // Looks for an existing Tools menu in two places before making one, so the menu is not added
  // twice.
  if (!tools) tools = main.menuBar()->findChild<QMenu*>(QStringLiteral("mnuTools"));
  if (!tools) {
    tools = new QMenu(QStringLiteral("&Tools"), main.menuBar());
    tools->setObjectName(QStringLiteral("mnuTools"));
    QMenu* format = main.Commands->Menu(QStringLiteral("mnuFormat"));
    const QList<QAction*> top = main.menuBar()->actions();
    const int at = format ? static_cast<int>(top.indexOf(format->menuAction())) : -1;
    // A new menu goes right behind Format. With Format at index 3 of 7 it is inserted before index
    // 4; with Format last or absent it is added at the end.
    if (at >= 0 && at + 1 < top.size()) main.menuBar()->insertMenu(top.at(at + 1), tools);
    else main.menuBar()->addMenu(tools);
    tools->menuAction()->setObjectName(QStringLiteral("mnuTools"));
  }
  const auto add = [&](const char* name, const char* caption, std::function<void(TTagsPanel&)> run) {
    QAction* action = tools->addAction(QString::fromLatin1(caption));
    action->setObjectName(QLatin1String(name));
    // The panel is fetched when the command runs, so the menu works before the panel was ever
    // opened. run is copied into the handler because add has returned by then.
    QObject::connect(action, &QAction::triggered, &main, [&main, run] {
      if (TTagsPanel* panel = CreateTagsPanel(main, false)) run(*panel);
    });
  };
  add("mnuToolsSyntaxManager", "Syntax Mana&ger...", [](TTagsPanel& p) { p.btnAddEditTagsClick(); });
  add("mnuToolsTagsFilter", "Tags &Filter...", [](TTagsPanel& p) { p.spdTagsClick(); });
  add("mnuToolsShortcuts", "&Shortcuts...", [](TTagsPanel& p) { p.ShortcutsClick(); });
}

}  // namespace

TTagsPanel* TagsPanel(TfrmMain&) { return PanelSlot(); }

TTagsPanel* CreateTagsPanel(TfrmMain& main, bool visible) {
  // visible matters only when the panel is first built. An existing panel is returned as it is,
  // shown or hidden.
  if (TTagsPanel* panel = PanelSlot()) return panel;
  if (!main.Resources) return nullptr;
  TToolPanel* tool = main.Resources->BuildPanel(TResourcePanel::Tags);
  if (tool && !visible) tool->SetPanelVisible(false);
  // BuildPanel returns the surrounding tool panel. The tags panel itself is put into the slot by
  // the filler set in InstallTagsPanel, and without that filler the result is null.
  return PanelSlot();
}

// Reloads the shared definitions and returns the files that failed to load. It does not touch the
// tree, so callers run FillTagsTree afterwards.
QStringList btnSynchTagsClick() {
  ShowStatusText(QStringLiteral("Loading Syntax Files..."));
  QStringList failed;
  if (HTMLSyntaxManager* syntax = SyntaxManager()) {
    QStringList names;
    GetSyntaxFileList(names);
    // Emptied first, so that tags from files no longer in the list do not stay behind. The
    // documents follow after loading, when the new definitions are complete.
    syntax->Clear();
    failed = LoadSyntaxFiles(*syntax, names);
    ShowStatusText(QStringLiteral("Reloading Syntax Files..."));
    if (MDI())
      for (int i = MDI()->Count() - 1; i >= 0; --i)
        if (TfrmDoc* doc = MDI()->Documents(i)) doc->ReloadSyntaxFiles();
  }
  ShowStatusText(QString());
  return failed;
}

void SetDefaultTagColor() {
  TagLists().SetDefaultTagColor();
  RepaintTags();
}

void InstallTagsPanel(TfrmMain& main) {
  // Passing null takes out the parts installed so far, so that the new object can wrap them and be
  // installed in their place.
  auto parts = std::make_unique<TTagsParts>(main, InstallMainWindowParts(nullptr));
  // The plain pointer is taken before the move, because parts is empty afterwards.
  TTagsParts* installed = parts.get();
  InstallMainWindowParts(std::move(parts));
  // Installed after the window's creation steps ran: load now, so that tag
  // keys work from the start.
  if (main.CreateComplete) installed->LoadAtStart();
  SetResourcePanelFiller(TResourcePanel::Tags, [](TToolPanel& tool) {
    auto* panel = new TTagsPanel(&tool);
    PanelSlot() = panel;
  });
  AddToolsMenu(main);
  InstallExtCharPanel(main);
  InstallPropertySheetPanel(main);
}

namespace {
// The condition is a function, so it is evaluated when asked and reflects dialogs installed after
// this static object was built.
const TServiceSlotRegistration registered{"TagsDialogs", [] { return DialogsSlot() == nullptr; }};
}  // namespace

}  // namespace tabrix
