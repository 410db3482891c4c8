#pragma once
// The Resource Manager: the ten tool panels in the two docks at the main
// window's sides. Each side shows its visible panels stacked as the dock's
// accordion or, with its tab option on, one at a time under a strip of icon
// tabs. The panels are built at start-up from their stored visibility or
// later from the View menu and the pop-up menu; the hide button on the status
// bar, the five ready-made configurations and each panel's paw (maximise the
// dock) act on them.

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class QMenu;
class QTabBar;
class QToolButton;
class QWidget;

namespace tabrix {

class TDockPanel;
class TToolPanel;
class TWinSplit;
class TfrmMain;

/// The ten panels, in the order of the View menu and the pop-up menu.
enum class TResourcePanel { Files, Internet, PSheet, Clipboard, Projects, Macros, Tags, Kitbags, ExtChar, Faves };
inline constexpr int kResourcePanelCount = 10;

/// What a panel is called and where it keeps its placement.
struct TResourcePanelInfo {
  const char* Name;         ///< the panel's name, also its placement key
  const char* Caption;      ///< its caption bar and its tab's hint
  int Image;                ///< its tab image
  const char* Group;        ///< the key below Config\Resource holding its placement key
  const char* MenuName;     ///< its View menu item
  const char* MenuCaption;
  const char* PopupName;    ///< its item in the Resource Manager pop-up menu
  const char* PopupCaption;
  bool LeftSide;            ///< the dock it starts in with no placement stored
  int DockPosition;         ///< its place in a dock's accordion
};
const TResourcePanelInfo& ResourcePanelInfo(TResourcePanel panel);

/// The tab image of a caption: its index among the ten captions, -1 for none.
int PanelTabImage(const QString& buttonCaption);

/// What goes into a panel once it is built; the panels' own code installs
/// its fillers. Without one a panel says that it is not available yet.
using TPanelFiller = std::function<void(TToolPanel& panel)>;
void SetResourcePanelFiller(TResourcePanel panel, TPanelFiller filler);

class TResourceManager : public QObject {
  Q_OBJECT

 public:
  explicit TResourceManager(TfrmMain& main);

  /// The main window's reference of a panel; null until it is built.
  TToolPanel* Panel(TResourcePanel panel) const;
  /// Builds the panel into its dock with its stored placement and binds its
  /// events to the main window. A panel with no stored placement is shown.
  TToolPanel* BuildPanel(TResourcePanel panel);

  /// The start-up's panels: those whose stored "Visible" is "1" are built,
  /// those that exist reload their placement. Nothing while the Resource
  /// Manager is hidden.
  void CreateResourcePanels();
  /// A first start with no toolbars configured: Local Files and the HTML
  /// Property Sheet shown on the left.
  void BuildDefaultPanels();
  /// Builds a missing panel that something other than the View menu needs
  /// (a web-site file handed to the program): into its dock as the View
  /// menu builds it, its side's tab strip given its tab, shown as stored.
  TToolPanel* BuildNeededPanel(TResourcePanel panel);
  /// A View menu panel item: builds a missing panel (shown), toggles an
  /// existing one. A panel it shows comes to the front of its side.
  void ViewPanelClick(TResourcePanel panel);
  /// Shows a panel in front of its side: a missing one built, a hidden one
  /// shown, and on a side with tabs its tab selected.
  TToolPanel* ShowPanelInFront(TResourcePanel panel);
  void ToggleResourcePanel(TToolPanel* panel);

  // -- The tab strips
  void RebuildResourceTabs(bool left);
  void RemoveResourceTabs(bool left);
  void ShowSelectedResourceTab(bool left);
  void RefreshResourceTabs();
  static bool AnyPanelVisible(TDockPanel* dock);
  void ToggleResourceTabs(bool left);
  /// The panels of a side's tabs, in tab order.
  QList<TToolPanel*> TabPanels(bool left) const;

  // -- The sides
  void ToggleResourceManager(bool left);
  void ResourcePanelVisibleChanged(QObject* sender);
  void ResourcePanelDockChange(QObject* sender);
  void DockVisibleChanged(bool left);
  void ToggleDockMaximised(TToolPanel* panel);
  void RestoreMaximisedDocks();
  /// Lays a maximised dock's container over its row at the window's width
  /// less the bevel (after a resize of the window or of the row).
  void PlaceMaximisedDocks();
  void SplitResizedTarget(bool left);

  // -- The hide button and the menus
  void spdHideResourcesClick();
  /// The View menu's Resource Manager submenu opened.
  void mnuViewResManClick();
  /// Builds the pop-up menu; the caller shows it and frees it.
  QMenu* BuildResourcePopup();
  /// Builds the pop-up menu and shows it at the sender's point.
  void PopupResourceMenu(QWidget* sender, QPoint at);
  QPointer<QMenu> popResMan;

  /// The ready-made configurations: "All Resources", "FTP Configuration",
  /// "Websites Configuration", "Tags Configuration", "Macro Configuration".
  enum class TConfiguration { All, FTP, WebSites, Tags, Macros };
  void ApplyConfiguration(TConfiguration which);

 private:
  struct TSide {
    QWidget* Container;
    QTabBar* Tabs;
    TDockPanel* Dock;
    TWinSplit* Split;
  };
  TSide Side(bool left) const;
  bool TabsOn(bool left) const;
  static bool IsLeftContainer(const QWidget* dock);
  void BindMenus();
  void AddTab(bool left, TToolPanel* panel);
  int TabOf(bool left, const TToolPanel* panel) const;
  void RemoveTab(bool left, int index);
  /// On a side with tabs, the shown panel's tab selected and its page shown.
  void BringTabForward(TToolPanel* panel);
  void ShowPanel(TResourcePanel panel);
  /// The tab strip of the side the new panel went to, rebuilt when it is on.
  void GiveTab(TToolPanel* panel);
  void HidePanel(TResourcePanel panel);
  void WithDrawingLocked(const std::function<void()>& work);
  void SetContainerOverRow(bool left, bool over);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TfrmMain& main_;
};

}  // namespace tabrix
