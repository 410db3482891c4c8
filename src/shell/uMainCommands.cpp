/*
 * Builds the main window's menus, save indicator and list controls once, then keeps them in step
 * with the documents. Most commands leave here for the router by item name; the window
 * arrangements work directly on the MDI area. For the states, Situation takes one snapshot of the
 * active document, the clipboard and the shell extensions, the rule functions turn it into values,
 * and the Apply methods write these to actions and controls. That path runs both when a menu opens
 * and when UpdateCommandStates is called. Items and submenus are looked up by layout name in two
 * hashes, which BuildMenus fills first.
 */
#include "shell/uMainCommands.h"

#include "common/ToolbarCommandNumbers.h"
#include "common/uPopupMenus.h"
#include "common/uUIChores.h"
#include "document/uClipboardText.h"
#include "shell/fMain.h"
#include "shell/uMenuLayout.h"
#include "shell/uShellMenus.h"
#include "shell/uPictures.h"
#include "shell/uWindowArrangement.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace tabrix {

namespace {

const QString kSaveHint = QStringLiteral("Double click to save the current document");

// Writes a visibility only when it changes.
void SetVisibleIfChanged(QWidget* widget, bool visible) {
  // isVisibleTo tells whether the widget would show if its parent did, so the comparison also
  // holds while the main window itself is hidden; isVisible would then be false for both images.
  if (widget->isVisibleTo(widget->parentWidget()) != visible) widget->setVisible(visible);
}

}  // namespace

// The services are installed last: from then on UpdateCommandStates can be called from outside,
// and it uses the buttons and the style box without a null check.
TMainCommands::TMainCommands(TfrmMain& main) : QObject(&main), main_(main) {
  PopupExec = [](QMenu& menu, QPoint at) { return ExecPopupMenu(&menu, at); };
  BuildMenus(*main.menuBar());
  BuildSaveIndicator();
  BuildFormControls();
  router_.HeadingPopup = [this](QWidget* button) { ShowHeadingPopup(button); };
  InstallCommandStateServices(this);
}

// Withdraws the pointer before the members are destroyed, so that no later call through the
// services reaches a dead object.
TMainCommands::~TMainCommands() { InstallCommandStateServices(nullptr); }

// ---------------------------------------------------------------------------
// Building

void TMainCommands::BuildMenus(QMenuBar& bar) {
  bar.clear();
  bar.setObjectName(kMainMenu);
  for (const TMenuItemDef& def : MainMenuLayout()) {
    // The layout must list a submenu before the items it holds. An unknown holder gives null here:
    // a submenu then goes on the bar itself, but a separator or plain item would dereference the
    // null.
    QMenu* holder = menus_.value(def.Menu);
    QAction* action = nullptr;
    if (def.Submenu) {
      // addMenu does not take ownership of a menu, so the parent given here is what deletes it.
      auto* menu = new QMenu(def.Caption, holder ? static_cast<QWidget*>(holder) : &bar);
      menu->setObjectName(def.Name);
      action = holder ? holder->addMenu(menu) : bar.addMenu(menu);
      menus_.insert(def.Name, menu);
      // The name is copied into the handler, which runs long after this loop has ended.
      connect(menu, &QMenu::aboutToShow, this, [this, name = def.Name] { MenuOpened(name); });
    } else if (def.Caption == kSeparator) {
      action = holder->addSeparator();
    } else {
      action = holder->addAction(def.Caption);
      if (!def.Shortcut.isEmpty()) action->setShortcut(QKeySequence(def.Shortcut));
      BindItem(def.Name, action);
    }
    action->setObjectName(def.Name);
    action->setVisible(!def.Hidden);
    // A submenu's own action is stored as well, so a state rule can disable or hide a whole
    // submenu by its name.
    items_.insert(def.Name, action);
  }
  // A check mark set by ApplyMenuStates shows only on a checkable action. These names, and
  // mnuEditClear below, are used without a null check, so the layout must keep them.
  for (const char* name : {"mnuFormatWinFile", "mnuFormatUnixFile", "mnuFormatMacFile"})
    items_.value(QString::fromLatin1(name))->setCheckable(true);
  // The Delete key belongs to the text being edited: taken by the menu it
  // would only clear a selection and stop deleting single characters. The
  // menu still shows the key, which does the same in the editor.
  items_.value(QStringLiteral("mnuEditClear"))->setShortcutContext(Qt::WidgetShortcut);
}

// Gives an item one handler at most: a window arrangement here, or else the router, which gets the
// item's name. The return in the loop keeps an arrangement from being sent to the router too.
void TMainCommands::BindItem(const QString& name, QAction* action) {
  const std::pair<const char*, void (TMainCommands::*)()> window[] = {
      {"mnuWindowCascade", &TMainCommands::mnuWindowCascadeClick},
      {"mnuWindowTile", &TMainCommands::mnuWindowTileClick},
      {"mnuWindowArrange", &TMainCommands::mnuWindowArrangeClick},
      {"mnuWindowAll", &TMainCommands::mnuWindowAllClick},
  };
  for (const auto& [item, handler] : window) {
    if (name != QLatin1String(item)) continue;
    connect(action, &QAction::triggered, this, handler);
    return;
  }
  // This item gets no handler, so triggering it runs nothing in this class.
  if (name == QLatin1String("mnuWindowSwitch")) return;
  connect(action, &QAction::triggered, this, [this, name] { router_.MenuItemClick(name); });
}

// Both images start hidden, and UpdateSaveIndicator later decides which one shows. The hint and
// the double click belong to the unsaved state's image, though the panel around it takes the
// double click as well.
void TMainCommands::BuildSaveIndicator() {
  auto* pnlSave = new QWidget(&main_);
  pnlSave->setObjectName(QStringLiteral("pnlSave"));
  auto* layout = new QHBoxLayout(pnlSave);
  layout->setContentsMargins(2, 0, 2, 0);
  const int size = main_.style()->pixelMetric(QStyle::PM_SmallIconSize);
  const auto image = [&](const char* name, const char* picture) {
    auto* label = new QLabel(pnlSave);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(ProgramIcon(QLatin1String(picture)).pixmap(size, size));
    label->setVisible(false);
    layout->addWidget(label);
    return label;
  };
  imgNotSave = image("imgNotSave", "icoNotSaved");
  imgNotSave->setToolTip(kSaveHint);
  imgSave = image("imgSave", "icoSaved");
  // Keeps the panel's room while both images are hidden, so its neighbours in the status bar do
  // not shift: a 16 pixel icon gives 24, of which the image and the side margins need 20.
  pnlSave->setMinimumWidth(size + 8);
  pnlSave->installEventFilter(this);
  imgNotSave->installEventFilter(this);
  main_.statusBar()->addPermanentWidget(pnlSave);
}

// The list buttons and the style box live on the main form, hidden, until a
// toolbar takes them up.
void TMainCommands::BuildFormControls() {
  const auto listButton = [&](const char* name) {
    auto* button = new QToolButton(&main_);
    button->setObjectName(QString::fromLatin1(name));
    button->setVisible(false);
    button->installEventFilter(this);
    return button;
  };
  buttUndoList = listButton("buttUndoList");
  buttRedoList = listButton("buttRedoList");
  cmbStyles = new QComboBox(&main_);
  cmbStyles->setObjectName(QStringLiteral("cmbStyles"));
  cmbStyles->setToolTip(QStringLiteral("Apply Style"));
  cmbStyles->setStatusTip(QStringLiteral("Apply a style to your document."));
  cmbStyles->setVisible(false);
  cmbStyles->installEventFilter(this);
  // textActivated comes only from a choice by the user, so clearing and refilling the list in
  // eventFilter applies no style.
  connect(cmbStyles, &QComboBox::textActivated, this, [this](const QString& style) { router_.cmbStylesChange(style); });
}

bool TMainCommands::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == imgNotSave || watched->objectName() == QLatin1String("pnlSave"))) {
    // Returning true ends the event here; otherwise a double click on the image could go on to its
    // parent panel and be handled a second time.
    router_.pnlSaveDblClick();
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && (watched == buttUndoList || watched == buttRedoList)) {
    // Only the left button opens the list. The event is still passed on, so that the tool button
    // can finish its own press and release.
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      ShowUndoList(watched == buttUndoList, static_cast<QToolButton*>(watched));
    return false;
  }
  if (watched == cmbStyles && event->type() == QEvent::MouseButtonPress) {
    // The filter runs before the box sees the press, so the list that drops down already holds the
    // current styles.
    cmbStyles->clear();
    cmbStyles->addItems(router_.cmbStylesDropDown());
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// States

TCommandSituation TMainCommands::Situation() const {
  // With no documents, or none active, the document fields keep their defaults and no document is
  // touched.
  TCommandSituation situation;
  situation.Closing = main_.Closing;
  ICommandDocuments& documents = CommandDocuments();
  situation.DocumentCount = documents.Count();
  if (IDocumentCommands* doc = situation.DocumentCount > 0 ? documents.ActiveDocument() : nullptr) {
    situation.Dirty = doc->Dirty();
    situation.FileName = doc->FileName();
    situation.SelLength = doc->GetSelLength();
    situation.CanUndo = doc->CanUndo();
    situation.CanRedo = doc->CanRedo();
    // The descriptions are asked for only when there is something to undo or redo.
    if (situation.CanUndo) situation.LastUndoDescription = doc->GetLastUndoDescription();
    if (situation.CanRedo) situation.LastRedoDescription = doc->GetLastRedoDescription();
    situation.EOLCaption = doc->EOLCaption();
  }
  situation.ClipboardHasText = ClipboardHasText();
  IShellExtensions& extensions = ShellExtensions();
  situation.WebSitesPanelExists = extensions.WebSitesPanelExists();
  // The panel is asked about its site only when it exists; without it both values are false.
  situation.WebSiteOpen = situation.WebSitesPanelExists && extensions.WebSiteOpen();
  situation.WebSiteCloseEnabled = situation.WebSitesPanelExists && extensions.WebSiteCloseEnabled();
  situation.PartnerAvailable = PartnerAvailable;
  return situation;
}

void TMainCommands::UpdateCommandStates() {
  // While the window closes, buttons and items keep their last state.
  if (main_.Closing) return;
  const TCommandSituation situation = Situation();
  ApplyToolbarStates(ToolbarStates(situation));
  // A disabled item ignores its key: the items follow the documents as the
  // buttons do, not only when their menu opens.
  for (auto menu = menus_.cbegin(); menu != menus_.cend(); ++menu) ApplyMenuStates(MenuStates(menu.key(), situation));
}

void TMainCommands::ApplyToolbarStates(const TToolbarStates& states) {
  // When the rules say not to apply, nothing below changes, not even the caret panel.
  if (!states.Apply) return;
  if (states.ClearCaret && main_.pnlXY()) main_.pnlXY()->SetCustomText(QString());
  for (const auto& [command, enabled] : states.Commands) EnableToolbarCommand(command, enabled);
  for (const char* name : {"cmbBookMark", "editLineNo", "paintBookmarks", "paintLineNumber", "spinLineNo"})
    SetControl(name, states.NavigationControls);
  buttUndoList->setEnabled(states.UndoList);
  buttRedoList->setEnabled(states.RedoList);
  cmbStyles->setEnabled(states.StyleBox);
  // The one control here whose visibility is set along with its enabled state; the others use
  // SetControl's defaults and stay shown or hidden as they were.
  SetControl("buttPartner", states.PartnerEnabled, states.PartnerVisible, true);
}

// A control another piece builds on the main form; nothing until it exists.
void TMainCommands::SetControl(const char* name, bool enabled, bool visible, bool setVisible) {
  // Looked up afresh on each call, so a control made after this object is found from then on.
  auto* control = main_.findChild<QWidget*>(QString::fromLatin1(name));
  if (!control) return;
  control->setEnabled(enabled);
  if (setVisible) control->setVisible(visible);
}

void TMainCommands::UpdateSaveIndicator(bool show) {
  const TCommandSituation situation = Situation();
  ICommandDocuments& documents = CommandDocuments();
  // A count above zero is not enough: there may be documents and yet no active one, so both are
  // tested.
  const bool hasActive = situation.HasDocument() && documents.ActiveDocument();
  const TSaveIndicator state = SaveIndicatorState(show, situation, hasActive);
  SetVisibleIfChanged(imgNotSave, state.NotSaved);
  SetVisibleIfChanged(imgSave, state.Saved);
}

void TMainCommands::MenuOpened(const QString& menu) {
  // The states are read again just before the menu shows, because the clipboard, for one, can
  // change without a call to UpdateCommandStates.
  ApplyMenuStates(MenuStates(menu, Situation()));
  if (menu == QLatin1String("mnuFile")) ShellExtensions().RebuildRecentMenu();
  else if (menu == QLatin1String("mnuFormatCSSApply")) ShellExtensions().FillStyleMenu(menus_.value(menu));
  else if (menu == QLatin1String("mnuWindow")) ListDocumentWindows();
  else if (menu == QLatin1String("mnuView") && ViewMenuOpened) ViewMenuOpened(menus_.value(QStringLiteral("mnuViewToolbars")));
}

void TMainCommands::ApplyMenuStates(const std::vector<TMenuItemState>& states) {
  for (const TMenuItemState& state : states) {
    QAction* action = items_.value(state.Name);
    // A rule may name an item the layout does not have; it is skipped.
    if (!action) continue;
    // Each of the four fields is optional, and an empty one leaves that property of the action as
    // it is.
    if (state.Enabled) action->setEnabled(*state.Enabled);
    if (state.Visible) action->setVisible(*state.Visible);
    if (state.Checked) action->setChecked(*state.Checked);
    if (state.Caption) action->setText(*state.Caption);
  }
}

// ---------------------------------------------------------------------------
// The Window menu

// The open document windows below the menu's own items, the active one
// checked; choosing one activates it.
void TMainCommands::ListDocumentWindows() {
  QMenu* menu = menus_.value(QStringLiteral("mnuWindow"));
  // Deleting an action also takes it out of its menu, so the separator and entries of the last
  // opening are gone before new ones are added. Clearing the list then drops the dangling
  // pointers.
  qDeleteAll(windowList_);
  windowList_.clear();
  QMdiArea* area = main_.mdiClient();
  const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
  if (windows.isEmpty()) return;
  windowList_.append(menu->addSeparator());
  int number = 0;
  for (QMdiSubWindow* window : windows) {
    QAction* action = menu->addAction(NumberedCaption(++number, window->windowTitle()));
    action->setCheckable(true);
    action->setChecked(window == area->activeSubWindow());
    connect(action, &QAction::triggered, area, [area, window] { area->setActiveSubWindow(window); });
    windowList_.append(action);
  }
}

void TMainCommands::mnuWindowCascadeClick() { main_.mdiClient()->cascadeSubWindows(); }

void TMainCommands::mnuWindowTileClick() {
  QMdiArea* area = main_.mdiClient();
  QList<QMdiSubWindow*> windows;
  // Hidden and minimised windows are left out, so they take up no tile.
  for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder))
    if (window->isVisible() && !window->isMinimized()) windows.append(window);
  const QList<QRect> rects = HorizontalTileRects(area->viewport()->size(), int(windows.size()));
  for (int i = 0; i < windows.size(); ++i) {
    // A maximised window is returned to normal first, so that its tile's rectangle is the geometry
    // it really takes.
    if (windows.at(i)->isMaximized()) windows.at(i)->showNormal();
    windows.at(i)->setGeometry(rects.at(i));
  }
}

void TMainCommands::mnuWindowArrangeClick() {
  QMdiArea* area = main_.mdiClient();
  QList<QMdiSubWindow*> icons;
  for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder))
    if (window->isMinimized()) icons.append(window);
  // The size of the first icon serves for all of them, so the list must not be empty below.
  if (icons.isEmpty()) return;
  const QList<QRect> rects = IconRects(area->viewport()->size(), icons.front()->size(), int(icons.size()));
  for (int i = 0; i < icons.size(); ++i) icons.at(i)->move(rects.at(i).topLeft());
}

void TMainCommands::mnuWindowAllClick() {
  const QList<QMdiSubWindow*> windows = main_.mdiClient()->subWindowList(QMdiArea::CreationOrder);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->showMinimized();
}

// ---------------------------------------------------------------------------
// Pop-ups

void TMainCommands::ShowHeadingPopup(QWidget* button) {
  // The menu lives on the stack and owns its items, so PopupExec must wait for the choice, and the
  // chosen item's data must be read before this method returns.
  QMenu popup(&main_);
  popup.setObjectName(QStringLiteral("mnuHeading"));
  for (int level = 1; level <= 6; ++level) {
    QAction* item = popup.addAction(QStringLiteral("Heading %1").arg(level));
    item->setObjectName(QStringLiteral("Heading%1").arg(level));
    // The data is what FormatHeading receives: "Heading 3" carries 3, and "None" carries 0.
    item->setData(level);
  }
  popup.addSeparator()->setObjectName(QStringLiteral("HeadingSep"));
  QAction* none = popup.addAction(QStringLiteral("None"));
  none->setObjectName(QStringLiteral("HeadingNone"));
  none->setData(0);
  // Opens at the button's top right corner, or at the mouse when no button is given.
  const QPoint at = button ? button->mapToGlobal(QPoint(button->width(), 0)) : QCursor::pos();
  QAction* chosen = PopupExec(popup, at);
  if (!chosen) return;
  // Asked for after the pop-up has closed, since the active document may have changed while it was
  // open.
  ICommandDocuments& documents = CommandDocuments();
  if (IDocumentCommands* doc = documents.Count() > 0 ? documents.ActiveDocument() : nullptr)
    doc->FormatHeading(chosen->data().toInt());
}

void TMainCommands::ShowUndoList(bool undo, QToolButton* sender) {
  // The sender may be the hidden button on the main form, so the toolbar's button for the command
  // is preferred when the hook is installed and finds one. The list opens at the anchor's lower
  // left corner.
  QWidget* anchor = ToolbarButtonOf ? ToolbarButtonOf(undo ? tcUndo : tcRedo) : nullptr;
  if (!anchor) anchor = sender;
  router_.ShowUndoList(undo, anchor->mapToGlobal(QPoint(0, anchor->height())));
}

}  // namespace tabrix
