/*
 * Builds the resource panels, docks them on the left or right of the main window and keeps tab
 * strips, containers, splitters and menus in step with them. A side runs in one of two modes, read
 * from the options: one page at a time chosen by a tab, or its panels stacked as an accordion.
 * BuildPanel creates a panel and stores it in the main window's own pointer, which Panel reads
 * back; a null there means not built yet. Changes in a panel's visibility or dock go first to the
 * main window, while ResourcePanelVisibleChanged and ResourcePanelDockChange here update the side.
 * Fillers must be set before a panel is built, or it gets a placeholder page.
 */
#include "shell/uResourceManager.h"

#include "common/ServiceSlot.h"
#include "common/CDockPanel.h"
#include "common/CToolPanel.h"
#include "common/WinSplit.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uSoundEvents.h"
#include "common/uUIChores.h"
#include "platform/Registry.h"
#include "shell/fMain.h"
#include "shell/uGuarded.h"
#include "shell/uMainCommands.h"
#include "shell/uMenuLayout.h"
#include "shell/uToolbars.h"

#include <QApplication>
#include <QScopeGuard>
#include <tuple>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Ends in a backslash because group names are appended directly to it.
const QString kResourceKey = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Resource\\");

// In the order of TResourcePanel. Each panel has a place of its own in a
// dock's accordion: a side arranges its panels by that place, and two
// panels sharing one would stand for each other there.
const TResourcePanelInfo kPanels[kResourcePanelCount] = {
    {"tpnlFiles", "Local Files", 0, "Files", "mnuViewRMLocal", "Local &Files", "popResManTopAlignment",
     "Local Files", true, 2},
    {"tpnlInternet", "Internet Files", 5, "Internet", "mnuViewRMInternet", "&Internet Files", "popRMInternet",
     "Internet Files", false, 1},
    {"tpnlPSheet", "HTML Property Sheet", 1, "Scout", "mnuViewRMScout", "&HTML Property Sheet", "popRMScout",
     "HTML Property Sheet", true, 4},
    {"tpnlClipboard", "MultiLine Clipboard", 4, "Internet", "mnuRMClipboard", "MultiLine &Clipboard",
     "popRMClipboard", "MultiLine Clipboard", true, 11},
    {"tpnlProjects", "WebSites", 9, "Projects", "mnuViewRMProjects", "&WebSites", "popRMProjects", "WebSites", true,
     0},
    {"tpnlMacros", "Macros", 8, "Macros", "mnuViewRMMacros", "&Macro Editor", "popRMMacros", "Macro Editor", false,
     10},
    {"tpnlTags", "HTML Tags", 6, "Tags", "mnuViewRMTags", "HTML &Tags", "popRMTags", "HTML Tags", false, 6},
    {"tpnlKitbags", "Kitbagz", 2, "Kitbags", "mnuViewRMKitbags", "&Kitbagz", "popRMKitbags", "Kitbagz", true, 5},
    {"tpnlExtChar", "Extended Characters", 7, "ExtChars", "mnuViewRMExtChar", "&Extended Characters",
     "popRMExtChar", "Extended Characters", false, 9},
    {"tpnlFaves", "Bookmarks / Favorites", 3, "Netscape", "mnuViewRMNetscape", "&Bookmarks / Favorites",
     "popRMNetscape", "Bookmarks / Favorites", true, 7},
};

// The captions in the order of the tab images.
const char* const kTabImageCaptions[kResourcePanelCount] = {
    "Local Files",         "HTML Property Sheet", "Kitbagz", "Bookmarks / Favorites", "MultiLine Clipboard",
    "Internet Files",      "HTML Tags",           "Extended Characters", "Macros",    "WebSites"};

// Sets the order of the entries in the popup menu, and is the list the menu and configuration code
// walks to reach every panel.
constexpr TResourcePanel kAll[kResourcePanelCount] = {
    TResourcePanel::Files, TResourcePanel::Internet, TResourcePanel::PSheet, TResourcePanel::Clipboard,
    TResourcePanel::Projects, TResourcePanel::Macros, TResourcePanel::Tags, TResourcePanel::Kitbags,
    TResourcePanel::ExtChar, TResourcePanel::Faves};

// The start-up's building order.
constexpr TResourcePanel kCreationOrder[kResourcePanelCount] = {
    TResourcePanel::Files, TResourcePanel::Internet, TResourcePanel::Projects, TResourcePanel::Kitbags,
    TResourcePanel::Tags, TResourcePanel::Faves, TResourcePanel::Clipboard, TResourcePanel::ExtChar,
    TResourcePanel::Macros, TResourcePanel::PSheet};

// A static inside the function is built on the first call, so a filler can be registered even
// while other static objects are still being set up.
std::array<TPanelFiller, kResourcePanelCount>& Fillers() {
  static std::array<TPanelFiller, kResourcePanelCount> fillers;
  return fillers;
}

// Hands out the main window's pointer itself, not a copy, so BuildPanel can assign through it. As
// a QPointer it turns null when the panel is destroyed, and the panel then counts as not built.
QPointer<TToolPanel>& Reference(TfrmMain& main, TResourcePanel panel) {
  switch (panel) {
    case TResourcePanel::Files: return main.tpnlFiles;
    case TResourcePanel::Internet: return main.tpnlInternet;
    case TResourcePanel::PSheet: return main.tpnlPSheet;
    case TResourcePanel::Clipboard: return main.tpnlClipboard;
    case TResourcePanel::Projects: return main.tpnlProjects;
    case TResourcePanel::Macros: return main.tpnlMacros;
    case TResourcePanel::Tags: return main.tpnlTags;
    case TResourcePanel::Kitbags: return main.tpnlKitbags;
    case TResourcePanel::ExtChar: return main.tpnlExtChar;
    case TResourcePanel::Faves: return main.tpnlFaves;
  }
  // Reached only by a value outside the enumeration; the switch has a case for each panel.
  return main.tpnlFiles;
}

// The tabs' pictures, in the order of kTabImageCaptions.
const char* const kTabImageNames[kResourcePanelCount] = {
    "bmpLocalFilesTab",    "bmpPropertySheetTab", "bmpKitbagzTab",  "bmpBookmarksTab", "bmpClipboardTab",
    "bmpInternetFilesTab", "bmpTagsTab",          "bmpExtendedTab", "bmpMacrosTab",    "bmpWebsitesTab"};

// A small picture for a tab: its panel's glyph.
QIcon TabIcon(int image) {
  // PanelTabImage gives -1 for a caption it does not know; such a tab gets an empty icon instead
  // of a read outside the tables.
  if (image < 0 || image >= kResourcePanelCount) return {};
  return GlyphIcon(QString::fromLatin1(kTabImageNames[image]), QString::fromLatin1(kTabImageCaptions[image]));
}

// The panel's stored "Visible" text, looked up under its group and object name. The result is
// empty when the key does not open or the value is missing, so a caller comparing with "1" treats
// those cases as not visible.
QString StoredVisible(const TResourcePanelInfo& info) {
  TRegistry reg;
  const QString key = kResourceKey + QString::fromLatin1(info.Group) + QLatin1Char('\\') +
                      QString::fromLatin1(info.Name);
  if (!reg.OpenKey(key, true)) return {};
  // The type is checked before reading, so a value stored as something other than a string counts
  // as missing.
  const QString visible = reg.ValueExists(QStringLiteral("Visible")) &&
                                  reg.GetDataType(QStringLiteral("Visible")) == RegDataType::String
                              ? reg.ReadString(QStringLiteral("Visible"))
                              : QString();
  reg.CloseKey();
  return visible;
}

// Takes direct children only, so a panel that floats or sits in the other dock is left out, while
// hidden ones are included. The order is that of the dock's child list, which decides the order of
// the tabs.
QList<TToolPanel*> ChildPanels(TDockPanel* dock) {
  QList<TToolPanel*> panels;
  for (QObject* child : dock->children())
    if (auto* panel = qobject_cast<TToolPanel*>(child)) panels << panel;
  return panels;
}

}  // namespace

// The enumerator's value is the row number, without a range check, so the enumeration and kPanels
// must change together.
const TResourcePanelInfo& ResourcePanelInfo(TResourcePanel panel) { return kPanels[int(panel)]; }

// The match is exact, and the result is a place in the tab image tables, not a TResourcePanel
// value: "HTML Property Sheet" gives 1 although its row in kPanels is 2. A caption changed in one
// table only would lose its tab icon.
int PanelTabImage(const QString& buttonCaption) {
  for (int i = 0; i < kResourcePanelCount; ++i)
    if (buttonCaption == QLatin1String(kTabImageCaptions[i])) return i;
  return -1;
}

// Takes effect the next time BuildPanel runs for that panel; one that is already built keeps its
// contents.
void SetResourcePanelFiller(TResourcePanel panel, TPanelFiller filler) { Fillers()[size_t(panel)] = std::move(filler); }

// The main window becomes the QObject parent and so deletes this object. Its Frame, hide button
// and Commands must already exist, since they are used right here.
TResourceManager::TResourceManager(TfrmMain& main) : QObject(&main), main_(main) {
  for (bool left : {true, false}) {
    const TSide side = Side(left);
    side.Dock->OnVisibleChanged = [this, left](QObject*) { DockVisibleChanged(left); };
    // A dock site starts hidden; its first visible panel shows it and its container.
    side.Dock->Loaded();
    // Serves the user's clicks on a tab. The code here that adds, removes or selects tabs blocks
    // this signal, and calls ShowSelectedResourceTab itself where the page has to follow.
    connect(side.Tabs, &QTabBar::currentChanged, this, [this, left] { ShowSelectedResourceTab(left); });
    // The same 50 is the floor of the qMax calls that set container widths below.
    side.Split->SetMinTargetSize(50);
    connect(side.Split, &TWinSplit::OnResizedTarget, this, [this, left] { SplitResizedTarget(left); });
  }
  connect(main_.spdHideResources, &QToolButton::clicked, this, [this] { spdHideResourcesClick(); });
  main_.spdHideResources->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(main_.spdHideResources, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    // While the button is up the resources are hidden, so there is nothing for the menu to act on.
    if (main_.spdHideResources->isChecked()) PopupResourceMenu(main_.spdHideResources, at);
  });
  BindMenus();
}

TResourceManager::TSide TResourceManager::Side(bool left) const {
  const TMainFrame& f = main_.Frame;
  return left ? TSide{f.pnlDockLeft, f.tabDockLeft, f.dockLeft, f.splitLeft}
              : TSide{f.pnlDockRight, f.tabDockRight, f.dockRight, f.splitRight};
}

// Read from the options at every call, so the mode of a side changes as soon as the option is set;
// ToggleResourceTabs depends on that order.
bool TResourceManager::TabsOn(bool left) const {
  TTabrixOptions& options = TabrixOptions();
  return left ? options.LeftResourceTabVisible() : options.RightResourceTabVisible();
}

// Goes by the object name of the dock's parent, so renaming the container would break it. A null
// dock or one without a parent gives false, which callers take as the right side.
bool TResourceManager::IsLeftContainer(const QWidget* dock) {
  return dock && dock->parentWidget() && dock->parentWidget()->objectName() == QLatin1String("pnlDockLeft");
}

// Puts back the state it found instead of simply switching updates on, so calls can nest: when
// ApplyConfiguration reaches ViewPanelClick, the inner call finds updates off and leaves them off
// until the outer one ends. An exception restores the state too and is passed on.
void TResourceManager::WithDrawingLocked(const std::function<void()>& work) {
  const bool was = main_.updatesEnabled();
  main_.setUpdatesEnabled(false);
  try {
    work();
  } catch (...) {
    main_.setUpdatesEnabled(was);
    throw;
  }
  main_.setUpdatesEnabled(was);
}

TToolPanel* TResourceManager::Panel(TResourcePanel panel) const { return Reference(main_, panel).data(); }

// ---------------------------------------------------------------------------
// Building

TToolPanel* TResourceManager::BuildPanel(TResourcePanel which) {
  const TResourcePanelInfo& info = ResourcePanelInfo(which);
  // LeftSide only decides where the panel starts. Later code asks for the panel's parent dock,
  // because the panel can change sides.
  TSide side = Side(info.LeftSide);
  auto* panel = new TToolPanel(&main_, side.Dock);
  panel->setObjectName(QString::fromLatin1(info.Name));
  panel->SetButtonCaption(QString::fromLatin1(info.Caption));
  panel->RegistryKey = kResourceKey + QString::fromLatin1(info.Group);
  panel->SetButtonHeight(22);
  panel->DockPosition = info.DockPosition;
  // The filler runs before the main window's pointer is set, so Panel(which) still gives null
  // inside it; it must work on the panel it is handed.
  if (const TPanelFiller& filler = Fillers()[size_t(which)]) {
    filler(*panel);
  } else {
    NoteStandInReached(QString::fromLatin1(info.Caption));
    auto* page = new QLabel(QString::fromLatin1(info.Caption) + QStringLiteral(" is not available yet."), panel);
    page->setObjectName(QStringLiteral("lblNotAvailable"));
    page->setAlignment(Qt::AlignCenter);
    page->setWordWrap(true);
  }
  TRegistry reg;
  // Asked before the panel is attached and loads its position, so that neither step can influence
  // the answer.
  const bool stored = reg.KeyExists(panel->RegistryKey + QLatin1Char('\\') + panel->objectName());
  panel->AttachDockPanels();
  // Both docks refresh their lists, not just the starting side, before the position is loaded.
  main_.Frame.dockLeft->UpdatePanelList();
  main_.Frame.dockRight->UpdatePanelList();
  panel->LoadPosition();
  // Stored before the handlers are installed, so a handler that looks the panel up by its
  // enumerator finds it.
  Reference(main_, which) = panel;
  // These handlers are set only after LoadPosition, so changes made while loading do not reach the
  // main window. The SetPanelVisible call at the end does reach it.
  panel->OnDockChange = [this](QObject* sender) { main_.ResourcePanelDockChange(sender); };
  panel->OnVisibleChanged = [this](QObject* sender) { main_.ResourcePanelVisibleChanged(sender); };
  panel->OnPawClick = [this](QObject* sender) { ToggleDockMaximised(qobject_cast<TToolPanel*>(sender)); };
  // The coordinates are taken as relative to the caption bar, and PopupResourceMenu maps them to
  // the screen from there.
  panel->OnButtonMouseUp = [this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    auto* p = qobject_cast<TToolPanel*>(sender);
    if (button == Qt::RightButton && p) PopupResourceMenu(p->CaptionBar, QPoint(x, y));
  };
  // With nothing stored the placement's own default applies: shown.
  if (!stored) panel->SetPanelVisible(true);
  return panel;
}

// Restores the panels that were visible before. One that is already built only reloads its
// position; the others are built only if their stored value is "1", so with nothing stored this
// builds none.
void TResourceManager::CreateResourcePanels() {
  if (TabrixOptions().ResourceHidden()) return;
  // Clears the status text on every way out, an exception included.
  const auto unlocked = qScopeGuard([this] { ShowStatusText(QString()); });
  WithDrawingLocked([&] {
    for (TResourcePanel which : kCreationOrder) {
      // The call wraps one panel's turn, so the returns inside skip to the next panel and do not
      // end the loop.
      Guarded([&] {
        if (TToolPanel* panel = Panel(which)) {
          panel->LoadPosition();
          return;
        }
        if (StoredVisible(ResourcePanelInfo(which)) != QLatin1String("1")) return;
        if (which == TResourcePanel::Files) {
          ShowStatusText(QStringLiteral("Creating Local Files Resource Panel"));
          main_.repaint();
        }
        BuildPanel(which);
      });
    }
    // A stacked side lays its new panels out as its accordion, the stored
    // expanded position first.
    for (bool left : {true, false}) {
      TDockPanel* dock = Side(left).Dock;
      if (!TabsOn(left) && AnyPanelVisible(dock)) dock->ArrangePanels(dock->ActivePosition);
    }
    main_.Frame.dockLeft->RealignHidden();
    main_.Frame.dockRight->RealignHidden();
    // Lets the events queued while building be handled before the tab strips are worked out from
    // the panels.
    QCoreApplication::processEvents();
    RefreshResourceTabs();
  });
}

// Makes sure Local Files and the property sheet exist and are visible; a panel that already is
// gets no further call.
void TResourceManager::BuildDefaultPanels() {
  for (TResourcePanel which : {TResourcePanel::Files, TResourcePanel::PSheet}) {
    TToolPanel* panel = Panel(which);
    if (!panel) panel = BuildPanel(which);
    if (!panel->PanelVisible()) panel->SetPanelVisible(true);
  }
  // 4 is the property sheet's place in kPanels, so the accordion is arranged for that panel and
  // not for Local Files, whose place is 2.
  main_.Frame.dockLeft->ArrangePanels(4);
}

// A toggle for a panel that exists and a build for one that does not. Choosing a visible panel
// therefore hides it, and BringTabForward then does nothing.
void TResourceManager::ViewPanelClick(TResourcePanel which) {
  if (TToolPanel* panel = Panel(which)) {
    ToggleResourcePanel(panel);
    BringTabForward(panel);
    return;
  }
  TToolPanel* panel = nullptr;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard gives back the cursor even if building throws; override cursors stack, so each set
  // needs its own restore.
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  WithDrawingLocked([&] {
    panel = BuildPanel(which);
    // Asked for by the user: shown, whatever was stored.
    if (!panel->PanelVisible()) panel->SetPanelVisible(true);
  });
  // The property sheet is reported as changed by a direct call, even if its visibility did not
  // change above, and pending events are handled before it gets its tab.
  if (which == TResourcePanel::PSheet) {
    main_.ResourcePanelVisibleChanged(panel);
    QCoreApplication::processEvents();
    main_.repaint();
  }
  GiveTab(panel);
  BringTabForward(panel);
}

// ViewPanelClick would hide a visible panel, so it is called only for one that is missing or
// hidden. The pointer is read again afterwards because the panel may just have been built.
TToolPanel* TResourceManager::ShowPanelInFront(TResourcePanel which) {
  TToolPanel* panel = Panel(which);
  if (!panel || !panel->PanelVisible()) {
    ViewPanelClick(which);
    panel = Panel(which);
  }
  BringTabForward(panel);
  return panel;
}

// Does nothing for a panel that is hidden or floating, or whose side has no tabs.
void TResourceManager::BringTabForward(TToolPanel* panel) {
  if (!panel || !panel->PanelVisible()) return;
  auto* dock = qobject_cast<TDockPanel*>(panel->parentWidget());
  if (!dock) return;
  const bool left = dock == main_.Frame.dockLeft;
  if (!TabsOn(left)) return;
  // The rebuild renumbers the tabs, so the index is looked up again. It can still be -1, and then
  // the selection stays as it is.
  if (TabOf(left, panel) < 0) RebuildResourceTabs(left);
  const int index = TabOf(left, panel);
  if (index < 0) return;
  {
    // The signal is blocked and the page shown by hand below, so this happens exactly once, even
    // when the tab was already current and Qt would send no signal.
    const QSignalBlocker quiet(Side(left).Tabs);
    Side(left).Tabs->setCurrentIndex(index);
  }
  ShowSelectedResourceTab(left);
}

void TResourceManager::GiveTab(TToolPanel* panel) {
  // A panel left out of its side's strip gets no page of its own there:
  // the side shows its place blank.
  if (panel->parentWidget() == main_.Frame.dockLeft && TabsOn(true)) RebuildResourceTabs(true);
  else if (panel->parentWidget() == main_.Frame.dockRight && TabsOn(false)) RebuildResourceTabs(false);
}

// For code that needs the panel to exist, not to be seen: unlike ViewPanelClick it neither forces
// the panel visible nor brings its tab forward, so a stored hidden state stands.
TToolPanel* TResourceManager::BuildNeededPanel(TResourcePanel which) {
  if (TToolPanel* panel = Panel(which)) return panel;
  TToolPanel* panel = nullptr;
  WithDrawingLocked([&] { panel = BuildPanel(which); });
  GiveTab(panel);
  return panel;
}

void TResourceManager::ToggleResourcePanel(TToolPanel* panel) {
  panel->SetPanelVisible(!panel->PanelVisible());
  // A floating panel has no tab on either side, so no strip needs rebuilding.
  if (!panel->Docked) return;
  const bool left = panel->parentWidget() == main_.Frame.dockLeft;
  if (TabsOn(left)) RebuildResourceTabs(left);
}

// ---------------------------------------------------------------------------
// The tab strips

void TResourceManager::AddTab(bool left, TToolPanel* panel) {
  QTabBar* tabs = Side(left).Tabs;
  // QTabBar selects the first tab it is given and signals that, which would show the page before
  // the tab has its panel data.
  const QSignalBlocker quiet(tabs);
  const int index = tabs->addTab(QString());
  // Stored as a QObject pointer, the type with which TabOf, TabPanels and ShowSelectedResourceTab
  // read it back.
  tabs->setTabData(index, QVariant::fromValue(static_cast<QObject*>(panel)));
  tabs->setTabIcon(index, TabIcon(PanelTabImage(panel->ButtonCaption())));
  tabs->setTabToolTip(index, panel->ButtonCaption());
}

// Finds the tab by the panel pointer in its data, since captions are only tool tips here. Gives -1
// when the panel has no tab, which RemoveTab accepts.
int TResourceManager::TabOf(bool left, const TToolPanel* panel) const {
  QTabBar* tabs = Side(left).Tabs;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabData(i).value<QObject*>() == panel) return i;
  return -1;
}

// Only the removed panel's own tab goes; when it was the selected one,
// the first tab is selected.
void TResourceManager::RemoveTab(bool left, int index) {
  QTabBar* tabs = Side(left).Tabs;
  // Lets callers pass the result of TabOf unchecked.
  if (index < 0) return;
  const QSignalBlocker quiet(tabs);
  // Must be read before the removal, because QTabBar then picks a new current tab by itself. With
  // tabs A, B, C and B selected, Qt by default moves on to C; this code goes to A.
  const bool wasSelected = index == tabs->currentIndex();
  tabs->removeTab(index);
  if (wasSelected && tabs->count() > 0) tabs->setCurrentIndex(0);
}

// Keeps the order of the strip, with a null where a tab's data is no panel, so positions in the
// list still match tab indexes.
QList<TToolPanel*> TResourceManager::TabPanels(bool left) const {
  QList<TToolPanel*> panels;
  QTabBar* tabs = Side(left).Tabs;
  for (int i = 0; i < tabs->count(); ++i) panels << qobject_cast<TToolPanel*>(tabs->tabData(i).value<QObject*>());
  return panels;
}

void TResourceManager::RebuildResourceTabs(bool left) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  const TSide side = Side(left);
  side.Tabs->show();
  // The strip is made from the dock's children and not from the old tabs, so a panel that has just
  // arrived in the dock is picked up.
  const QList<TToolPanel*> panels = ChildPanels(side.Dock);
  if (panels.isEmpty()) return;
  {
    const QSignalBlocker quiet(side.Tabs);
    while (side.Tabs->count() > 0) side.Tabs->removeTab(0);
  }
  // Walks backwards, so the newest child comes first: children Files, PSheet, Kitbags give the
  // tabs Kitbags, PSheet, Files. The first tab added to the emptied strip becomes current, so the
  // earlier selection is not kept; BringTabForward selects after a rebuild for that reason.
  for (auto at = panels.crbegin(); at != panels.crend(); ++at)
    if ((*at)->PanelVisible()) AddTab(left, *at);
  side.Dock->UpdatePanelList();
  ShowSelectedResourceTab(left);
}

void TResourceManager::ShowSelectedResourceTab(bool left) {
  const TSide side = Side(left);
  const QList<TToolPanel*> panels = ChildPanels(side.Dock);
  if (panels.isEmpty()) return;
  // The pages are put away with hide() and not with SetPanelVisible(false): PanelVisible says
  // whether a panel has a tab, and ResourcePanelVisibleChanged would remove the tab of one
  // switched off.
  for (TToolPanel* panel : panels) panel->hide();
  const int selected = side.Tabs->currentIndex();
  // With no tab selected every page of the side stays hidden.
  if (selected < 0) return;
  auto* panel = qobject_cast<TToolPanel*>(side.Tabs->tabData(selected).value<QObject*>());
  // A tab can outlast its panel's stay in this dock; a panel that now has another parent must not
  // be shown from here.
  if (!panel || panel->parentWidget() != side.Dock) return;
  side.Dock->ArrangePanels(panel->DockPosition);
  panel->show();
  side.Dock->RealignPanels();
}

void TResourceManager::RemoveResourceTabs(bool left) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  const TSide side = Side(left);
  side.Tabs->hide();
  // The list must be taken before the strip is emptied further down, as the tabs are the only
  // record of this order.
  const QList<TToolPanel*> panels = TabPanels(left);
  for (auto at = panels.crbegin(); at != panels.crend(); ++at) {
    if (!*at) continue;
    (*at)->SetPanelVisible(true);
    (*at)->show();
  }
  for (int i = int(panels.size()) - 1; i >= 0; --i) {
    TToolPanel* panel = panels[i];
    if (!panel) continue;
    panel->show();
    panel->SetAlign(TAlign::alNone);
    // A provisional stack of strips 20 high in tab order, starting at 5, so the third panel (i =
    // 2) lies at 45. The alignment is switched off first so that the position can be set by hand;
    // ArrangePanels below makes the final layout.
    panel->setGeometry(panel->x(), 5 + 20 * i, panel->width(), 20);
  }
  {
    const QSignalBlocker quiet(side.Tabs);
    while (side.Tabs->count() > 0) side.Tabs->removeTab(0);
  }
  side.Dock->ArrangePanels(side.Dock->ActivePosition);
}

// Brings both strips in line with the options: a side with tabs is rebuilt, the strip of a stacked
// side is hidden.
void TResourceManager::RefreshResourceTabs() {
  for (bool left : {true, false}) {
    if (TabsOn(left)) RebuildResourceTabs(left);
    else Side(left).Tabs->hide();
  }
}

// Asks PanelVisible and not Qt's own visibility, since in tab mode the pages that are not selected
// are hidden but still belong to the side.
bool TResourceManager::AnyPanelVisible(TDockPanel* dock) {
  for (TToolPanel* panel : ChildPanels(dock))
    if (panel->PanelVisible()) return true;
  return false;
}

void TResourceManager::ToggleResourceTabs(bool left) {
  TTabrixOptions& options = TabrixOptions();
  WithDrawingLocked([&] {
    if (TabsOn(left)) {
      // Runs while the option still says tabs; the side counts as stacked only once the option is
      // cleared after it.
      RemoveResourceTabs(left);
      if (left) options.SetLeftResourceTabVisible(false);
      else options.SetRightResourceTabVisible(false);
      const TSide side = Side(left);
      // Only the first panel that is not hidden has its dock state applied; the break ends the
      // search there.
      for (TToolPanel* panel : ChildPanels(side.Dock)) {
        if (panel->isHidden()) continue;
        panel->ApplyDockState();
        break;
      }
      side.Dock->update();
    } else {
      // RebuildResourceTabs does not look at the option, so it can run before the option is set.
      RebuildResourceTabs(left);
      if (left) options.SetLeftResourceTabVisible(true);
      else options.SetRightResourceTabVisible(true);
    }
  });
  main_.ResourceDocksChanged(2);
}

// ---------------------------------------------------------------------------
// The sides

void TResourceManager::ToggleResourceManager(bool left) {
  const TSide side = Side(left);
  const TSide other = Side(!left);
  // A side without content cannot be opened: with tabs it needs at least one tab, stacked it needs
  // a dock that is not hidden. isHidden() reads the dock's own flag, so a dock inside a hidden
  // container still passes and the side can be opened again; isVisible() would refuse it.
  const bool mayToggle = TabsOn(left) ? side.Tabs->count() > 0 : !side.Dock->isHidden();
  if (mayToggle) {
    side.Container->setVisible(side.Container->isHidden());
    side.Split->setVisible(!side.Container->isHidden());
    main_.ResourceDocksChanged(0);
  }
  // The two containers must not overlap: the other side gives way.
  const int clientWidth = main_.centralWidget() ? main_.centralWidget()->width() : main_.width();
  if (left) {
    // In an area 1000 wide, with the left splitter at 600, 4 wide, and the right one at 500, the
    // right container is cut to 1000 - 600 - 4 = 396. It never goes below 50.
    if (!side.Split->isHidden() && side.Split->x() + side.Split->width() >= other.Split->x() && !other.Split->isHidden())
      other.Container->setFixedWidth(qMax(50, clientWidth - side.Split->x() - side.Split->width()));
  } else if (!side.Split->isHidden() && other.Split->x() >= side.Split->x() && !other.Split->isHidden()) {
    // The mirror case: a right splitter at 300 and a left one 4 wide at 400 leave the left
    // container 300 - 4 = 296.
    other.Container->setFixedWidth(qMax(50, side.Split->x() - other.Split->width()));
  }
}

// Here the side being dragged gives way, whereas in ToggleResourceManager the other side does.
void TResourceManager::SplitResizedTarget(bool left) {
  const TSide side = Side(left);
  const TSide other = Side(!left);
  if (other.Split->isHidden()) return;
  const TMainFrame& f = main_.Frame;
  const int clientWidth = main_.centralWidget() ? main_.centralWidget()->width() : main_.width();
  // A left splitter 4 wide dragged to 700, past a right one at 600, has its container set back to
  // 596.
  if (left && f.splitLeft->x() >= f.splitRight->x())
    side.Container->setFixedWidth(qMax(50, f.splitRight->x() - f.splitLeft->width()));
  else if (!left && f.splitLeft->x() + f.splitLeft->width() >= f.splitRight->x())
    side.Container->setFixedWidth(qMax(50, clientWidth - f.splitLeft->x() - f.splitLeft->width()));
}

void TResourceManager::ResourcePanelVisibleChanged(QObject* sender) {
  auto* panel = qobject_cast<TToolPanel*>(sender);
  // A floating panel's parent is no dock, and its visibility does not concern either side.
  if (!panel || !qobject_cast<TDockPanel*>(panel->parentWidget())) return;
  const bool left = panel->parentWidget() == main_.Frame.dockLeft;
  const TSide side = Side(left);
  if (TabsOn(left)) {
    if (panel->PanelVisible()) {
      // Adds or removes one tab instead of rebuilding the strip, so the user's selected tab
      // survives. The check keeps a panel from getting a second tab.
      if (TabOf(left, panel) < 0) AddTab(left, panel);
    } else {
      RemoveTab(left, TabOf(left, panel));
    }
    ShowSelectedResourceTab(left);
  }
  // Done for both modes and after the tabs: the container stays while one of its panels is still
  // visible, and the splitter follows it.
  side.Container->setVisible(AnyPanelVisible(side.Dock));
  side.Split->setVisible(!side.Container->isHidden());
}

void TResourceManager::ResourcePanelDockChange(QObject* sender) {
  auto* panel = qobject_cast<TToolPanel*>(sender);
  if (!panel) return;
  WithDrawingLocked([&] {
    // The first part tidies the side the panel left, the last part the side it arrived in. A panel
    // that was floating has no side to tidy.
    if (panel->LastDockSite && !panel->WasFloating) {
      Guarded([&] {
        auto* old = qobject_cast<TDockPanel*>(panel->LastDockSite.data());
        if (!old) return;
        const bool left = IsLeftContainer(old);
        const TSide side = Side(left);
        RemoveTab(left, TabOf(left, panel));
        // Cleared so that a later dock change does not tidy the same old side again.
        panel->LastDockSite = nullptr;
        if (TabsOn(left)) {
          // With tabs the container stays as long as a tab is left; a stacked side hides it only
          // when no panel remains in the dock, hidden ones counted.
          side.Container->setVisible(side.Tabs->count() > 0);
          ShowSelectedResourceTab(left);
        } else if (ChildPanels(side.Dock).isEmpty()) {
          side.Container->hide();
        }
        side.Split->setVisible(!side.Container->isHidden());
      });
    }
    main_.CancelActiveEditorPopups();
    Guarded([] { PlaySoundEvent(QStringLiteral("TabrixDock")); });
    // A panel that now floats has no dock as parent and is skipped. The new side gets a full
    // rebuild, so the panel's tab comes from the dock's children.
    if (auto* dock = qobject_cast<TDockPanel*>(panel->parentWidget())) {
      const bool left = dock == main_.Frame.dockLeft;
      if (TabsOn(left)) RebuildResourceTabs(left);
    }
  });
}

// isHidden() reads only the dock's own flag. Hiding the container also takes the dock off the
// screen, but that does not count as the dock being hidden.
void TResourceManager::DockVisibleChanged(bool left) {
  const TSide side = Side(left);
  side.Split->setVisible(!side.Dock->isHidden());
  side.Container->setVisible(!side.Dock->isHidden());
}

void TResourceManager::ToggleDockMaximised(TToolPanel* panel) {
  if (!panel) return;
  auto* dock = qobject_cast<TDockPanel*>(panel->parentWidget());
  if (!dock) return;
  const bool left = IsLeftContainer(dock);
  QWidget* container = Side(left).Container;
  if (dock->Maximised) {
    SetContainerOverRow(left, false);
    container->setFixedWidth(dock->OldWidth);
    dock->Maximised = false;
    dock->SetPanelsMaximised(false);
  } else {
    // The width must be saved before the container leaves the row and is resized, because the way
    // back sets exactly this value.
    dock->OldWidth = container->width();
    dock->Maximised = true;
    dock->SetPanelsMaximised(true);
    // The order matters: Maximised is already set, since PlaceMaximisedDocks skips other docks,
    // and the container is out of the layout, which would otherwise override its geometry. It is
    // raised last so that it lies above its neighbours.
    SetContainerOverRow(left, true);
    PlaceMaximisedDocks();
    container->raise();
  }
}

void TResourceManager::RestoreMaximisedDocks() {
  for (bool left : {true, false}) {
    const TSide side = Side(left);
    if (!side.Dock->Maximised) continue;
    SetContainerOverRow(left, false);
    // 200 stands in when no earlier width was saved.
    side.Container->setFixedWidth(side.Dock->OldWidth > 0 ? side.Dock->OldWidth : 200);
    side.Dock->Maximised = false;
  }
}

// A container as wide as the window cannot stay in its row's layout: the row
// would need the container and everything beside it, and would widen the
// window, which widens the container in turn. A maximised container leaves
// the row and lies over it; the row closes up beneath.
void TResourceManager::SetContainerOverRow(bool left, bool over) {
  const TMainFrame& f = main_.Frame;
  QWidget* container = Side(left).Container;
  QWidget* row = container->parentWidget();
  auto* layout = row ? qobject_cast<QBoxLayout*>(row->layout()) : nullptr;
  if (!layout) return;
  // Membership is read from the layout itself, so asking twice for the same state changes nothing.
  const bool inRow = layout->indexOf(container) >= 0;
  if (over && inRow) {
    // removeWidget leaves the container a child of the row, so its geometry is still given in the
    // row's coordinates. From here on nothing resizes it with the row, hence the event filter.
    layout->removeWidget(container);
    row->installEventFilter(this);
  } else if (!over && !inRow) {
    // The left container goes straight after the left toolbar dock, the right one takes the index
    // of the right toolbar dock and pushes it along. A toolbar dock not found gives -1, which ends
    // up as index 0 on either side.
    const int at = left ? layout->indexOf(f.d97Left) + 1 : layout->indexOf(f.d97Right);
    layout->insertWidget(qMax(0, at), container);
  }
}

void TResourceManager::PlaceMaximisedDocks() {
  const TMainFrame& f = main_.Frame;
  for (bool left : {true, false}) {
    const TSide side = Side(left);
    if (!side.Dock->Maximised || !side.Container->parentWidget()) continue;
    QWidget* row = side.Container->parentWidget();
    // Measured from the whole window less the bevel, not from the row, and never below 50.
    const int width = qMax(50, main_.width() - kBevelWidth);
    side.Container->setFixedWidth(width);
    // Where the row's layout put it: after the left toolbar dock, or before
    // the right one.
    int x = 0;
    if (left) {
      // QRect's right() is the last column inside, hence the + 1: a toolbar dock at 0 and 30 wide
      // gives 29 + 1 = 30.
      if (f.d97Left->isVisible()) x = f.d97Left->geometry().right() + 1;
    } else {
      // The right container is placed from its right edge: in a row 1000 wide without a toolbar
      // dock, a width of 990 starts at 10.
      x = (f.d97Right->isVisible() ? f.d97Right->x() : row->width()) - width;
    }
    side.Container->setGeometry(x, 0, width, row->height());
  }
}

// Keeps a maximised container fitted to its row when the row is resized or laid out again. The
// event is passed on, so the row still handles it itself.
bool TResourceManager::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
    if (watched == main_.Frame.pnlDockLeft->parentWidget()) PlaceMaximisedDocks();
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The hide button and the menus

void TResourceManager::spdHideResourcesClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  WithDrawingLocked([&] {
    const TMainFrame& f = main_.Frame;
    // Qt flips a checkable button before it sends clicked, so checked means that the user has just
    // asked for the resources to be shown.
    if (main_.spdHideResources->isChecked()) {
      main_.ToggleLeftResourceManager(main_.spdHideResources);
      main_.ToggleRightResourceManager(main_.spdHideResources);
    } else {
      // Hides only the containers and splitters. The panels keep their own PanelVisible state, so
      // they come back as they were.
      f.pnlDockRight->hide();
      f.pnlDockLeft->hide();
      f.splitLeft->hide();
      f.splitRight->hide();
      main_.ResourceDocksChanged(2);
    }
  });
}

void TResourceManager::BindMenus() {
  TMainCommands& commands = *main_.Commands;
  for (TResourcePanel which : kAll) {
    QAction* item = commands.Item(QString::fromLatin1(ResourcePanelInfo(which).MenuName));
    if (!item) continue;
    item->setCheckable(true);
    // triggered comes from the user's choice and not from setChecked, so the check marks set in
    // mnuViewResManClick do not run the command.
    connect(item, &QAction::triggered, this, [this, which] { Guarded([&] { ViewPanelClick(which); }); });
  }
  // sender() works in these functions because they are connected with this object as the receiver;
  // it gives the menu item that was chosen.
  const std::pair<const char*, std::function<void()>> sides[] = {
      {"mnuViewRMLeftResourceManagerVisible", [this] { main_.ToggleLeftResourceManager(sender()); }},
      {"mnuViewRMRightResourceManagerVisible", [this] { main_.ToggleRightResourceManager(sender()); }},
      {"mnuViewRMTabsVisibleonLeftSide", [this] { main_.ToggleLeftResourceTabs(sender()); }},
      {"mnuViewRMTabsVisibleonRightSide", [this] { main_.ToggleRightResourceTabs(sender()); }},
  };
  for (const auto& [name, work] : sides) {
    QAction* item = commands.Item(QString::fromLatin1(name));
    if (!item) continue;
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, work);
  }
  const std::pair<const char*, TConfiguration> configurations[] = {
      {"mnuResViewAll", TConfiguration::All},     {"mnuResFTP", TConfiguration::FTP},
      {"mnuResWebSites", TConfiguration::WebSites}, {"mnuResTags", TConfiguration::Tags},
      {"mnuResMacro", TConfiguration::Macros}};
  for (const auto& [name, which] : configurations)
    if (QAction* item = commands.Item(QString::fromLatin1(name)))
      connect(item, &QAction::triggered, this, [this, which = which] { ApplyConfiguration(which); });
  // The check marks are worked out when the menu opens, so code that shows or hides panels need
  // not update them.
  if (QMenu* menu = commands.Menu(QStringLiteral("mnuViewResMan")))
    connect(menu, &QMenu::aboutToShow, this, [this] { mnuViewResManClick(); });
}

// Refreshes the menu from the present state. While the hide button is up its items are disabled,
// and a panel that was not built yet shows as unchecked.
void TResourceManager::mnuViewResManClick() {
  TMainCommands& commands = *main_.Commands;
  const bool shown = main_.spdHideResources->isChecked();
  for (const QString& name : MenuItemNames(QStringLiteral("mnuViewResMan")))
    if (QAction* item = commands.Item(name)) item->setEnabled(shown);
  for (TResourcePanel which : kAll) {
    QAction* item = commands.Item(QString::fromLatin1(ResourcePanelInfo(which).MenuName));
    TToolPanel* panel = Panel(which);
    if (item) item->setChecked(panel && panel->PanelVisible());
  }
  const auto check = [&](const char* name, bool on) {
    if (QAction* item = commands.Item(QString::fromLatin1(name))) item->setChecked(on);
  };
  check("mnuViewRMLeftResourceManagerVisible", !main_.Frame.pnlDockLeft->isHidden());
  check("mnuViewRMRightResourceManagerVisible", !main_.Frame.pnlDockRight->isHidden());
  check("mnuViewRMTabsVisibleonLeftSide", TabsOn(true));
  check("mnuViewRMTabsVisibleonRightSide", TabsOn(false));
  // Comes after the loop so that N8 ends up enabled whatever the hide button says.
  if (QAction* separator = commands.Item(QStringLiteral("N8"))) separator->setEnabled(true);
}

QMenu* TResourceManager::BuildResourcePopup() {
  // The menu is made afresh for each use, so its check marks need no upkeep; a previous one goes
  // first.
  delete popResMan;
  auto* menu = new QMenu(&main_);
  menu->setObjectName(QStringLiteral("popResMan"));
  const auto add = [](QMenu* into, const char* name, const QString& caption) {
    QAction* item = into->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
  };
  for (TResourcePanel which : kAll) {
    const TResourcePanelInfo& info = ResourcePanelInfo(which);
    QAction* item = add(menu, info.PopupName, QString::fromLatin1(info.PopupCaption));
    TToolPanel* panel = Panel(which);
    item->setCheckable(true);
    item->setChecked(panel && panel->PanelVisible());
    connect(item, &QAction::triggered, this, [this, which] { Guarded([&] { ViewPanelClick(which); }); });
  }
  menu->addSeparator()->setObjectName(QStringLiteral("popRMSep"));
  QMenu* appearance = menu->addMenu(QStringLiteral("Appearance"));
  appearance->setObjectName(QStringLiteral("popRMAppearance"));
  // The submenu and its entry in the parent menu are separate objects, and both carry the name so
  // that a search for either finds it.
  appearance->menuAction()->setObjectName(QStringLiteral("popRMAppearance"));
  const auto toggle = [&](const char* name, const char* caption, bool checked, auto work) {
    QAction* item = add(appearance, name, QString::fromLatin1(caption));
    item->setCheckable(true);
    item->setChecked(checked);
    connect(item, &QAction::triggered, this, work);
  };
  toggle("popRMShowLeft", "Left Resource Manager Visible", !main_.Frame.pnlDockLeft->isHidden(),
         [this] { main_.ToggleLeftResourceManager(sender()); });
  toggle("popRMShowRight", "Right Resource Manager Visible", !main_.Frame.pnlDockRight->isHidden(),
         [this] { main_.ToggleRightResourceManager(sender()); });
  appearance->addSeparator()->setObjectName(QStringLiteral("popRMSep1"));
  toggle("popLeftRMTab", "Tabs Visible on Left Side", TabsOn(true), [this] { main_.ToggleLeftResourceTabs(sender()); });
  toggle("popRightRMTab", "Tabs Visible on Right Side", TabsOn(false),
         [this] { main_.ToggleRightResourceTabs(sender()); });
  menu->addSeparator()->setObjectName(QStringLiteral("popRMSep2"));
  QMenu* configurations = menu->addMenu(QStringLiteral("Configurations"));
  configurations->setObjectName(QStringLiteral("popRMConfig"));
  configurations->menuAction()->setObjectName(QStringLiteral("popRMConfig"));
  const std::tuple<const char*, const char*, TConfiguration> items[] = {
      {"popAllView", "All Resources", TConfiguration::All},
      {"popFTPView", "FTP Configuration", TConfiguration::FTP},
      {"popWebView", "WebSites Configuration", TConfiguration::WebSites},
      {"popTagsView", "Tags Configuration", TConfiguration::Tags},
      {"popMacrosView", "Macro Configuration", TConfiguration::Macros}};
  for (const auto& [name, caption, which] : items)
    connect(add(configurations, name, QString::fromLatin1(caption)), &QAction::triggered, this,
            [this, which = which] { ApplyConfiguration(which); });
  popResMan = menu;
  return menu;
}

void TResourceManager::PopupResourceMenu(QWidget* sender, QPoint at) {
  QMenu* menu = BuildResourcePopup();
  // Without a sender the point is taken as a screen position already.
  const QPoint screen = sender ? sender->mapToGlobal(at) : at;
  // The chosen item is triggered by the menu itself.
  if (main_.Commands->PopupExec) main_.Commands->PopupExec(*menu, screen);
  else menu->exec(screen);
  QCoreApplication::processEvents();
  // Forgotten before deleteLater, so that the next BuildResourcePopup does not delete a menu
  // already due for deletion.
  if (popResMan == menu) popResMan = nullptr;
  menu->deleteLater();
}

// ---------------------------------------------------------------------------
// Configurations

void TResourceManager::ShowPanel(TResourcePanel which) {
  // A built panel is set visible directly, because ViewPanelClick would toggle it and hide one
  // that is already shown.
  if (TToolPanel* panel = Panel(which)) panel->SetPanelVisible(true);
  else ViewPanelClick(which);
}

void TResourceManager::HidePanel(TResourcePanel which) {
  // A panel that was not built stays that way; there is nothing to hide.
  if (TToolPanel* panel = Panel(which)) panel->SetPanelVisible(false);
}

void TResourceManager::ApplyConfiguration(TConfiguration which) {
  using P = TResourcePanel;
  QList<P> shown;
  switch (which) {
    case TConfiguration::All:
      // The order matters here: panels not built yet are created in this sequence, and the order
      // of a dock's children decides its tabs.
      shown = {P::Files, P::Kitbags, P::Faves, P::Clipboard, P::Internet, P::Tags, P::Projects, P::ExtChar, P::Macros,
               P::PSheet};
      break;
    case TConfiguration::FTP: shown = {P::Files, P::Internet}; break;
    case TConfiguration::WebSites: shown = {P::Files, P::Projects}; break;
    case TConfiguration::Tags: shown = {P::PSheet, P::Tags}; break;
    case TConfiguration::Macros: shown = {P::Clipboard, P::Macros}; break;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  WithDrawingLocked([&] {
    // Hides before it shows. For Tags, the eight panels outside the list are switched off first,
    // then the property sheet and HTML Tags are shown, being built if need be.
    for (P panel : kAll)
      if (!shown.contains(panel)) HidePanel(panel);
    for (P panel : shown) {
      if (which == TConfiguration::All) ShowPanel(panel);
      else Guarded([&] { ShowPanel(panel); });
    }
    // Comes last so that both strips are rebuilt from the final set of panels.
    Guarded([&] { RefreshResourceTabs(); });
  });
}

}  // namespace tabrix
