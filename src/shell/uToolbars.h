#pragma once
// The main window's toolbars: the built-in commands' buttons by number, the
// user toolbars built from their records in the registry and taken apart
// again, the six default toolbars, the tabbed toolbar whose tabs are the
// toolbars docked in it, the toolbar pop-up menu and the View menu's
// Toolbars submenu, and the layout saved at the end of a run.

#include "common/uToolbar97.h"
#include "shell/uMainFrame.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QMenu;
class QSpinBox;

namespace tabrix {

class TColourToolbar;
class TCommandRouter;
class TMainCommands;

/// One built-in command as its buttons show it.
struct TButtonDetails {
  /// The button made last for the command; the toolbar holding it owns it.
  QPointer<TToolbarButton97> Button;
  /// Runs the command; the argument is the clicked button.
  std::function<void(QWidget* sender)> OnClick;
  QString Hint;
  QString Glyph;
};

/// The picture of a glyph: the program's bitmap of that name, or, where
/// there is none, the first letters of the text drawn small.
QIcon GlyphIcon(const QString& glyph, const QString& text);
/// Gives the button the picture of the glyph, recording the icon name where
/// the icon table has one (see uCommandIcons.h), else an empty name beside
/// the stand-in picture.
void SetGlyphIcon(QAbstractButton* button, const QString& glyph, const QString& text);

/// A tag or macro button's caption and width: a name of fewer than four
/// characters whole (35 wide), a longer one cut to three and "..", 45 wide.
struct TNamedButtonFace {
  QString Caption;
  int Width = 35;
};
TNamedButtonFace TagButtonFace(const QString& tag);
/// From a record caption "{name}".
TNamedButtonFace MacroButtonFace(const QString& recordCaption);

/// The customisation dialog, shown modally over the owner; true after OK,
/// when the toolbar records have changed. Until the dialog is installed it
/// says so on the status line and answers Cancel.
using TCustomiseDialog = std::function<bool(QWidget* owner)>;
TCustomiseDialog& CustomiseToolbarsDialog();

class TMainToolbars : public QObject {
  Q_OBJECT

 public:
  TMainToolbars(QWidget& main, const TMainFrame& frame, TMainCommands& commands);
  ~TMainToolbars() override;

  // -- The built-in commands
  /// Fills the table from the command routes, numbers 0 to 60.
  void ToolbarButtonCatalogue();
  void AddToolbarCommand(int index, const QString& hint, const QString& glyph,
                         std::function<void(QWidget*)> handler);
  /// Makes the command's button on the toolbar (23 by 22) and records it.
  TToolbarButton97* CreateCommandButton(int index, TToolbar97* toolbar);
  void EnableToolbarCommand(int index, bool enabled);
  void FreeToolbarCommands();
  /// The entry of a command; null outside 0 to 60 or before the table is built.
  TButtonDetails* ToolbarCommand(int index) const;
  /// Places what a "Defined" key names on the toolbar; false for a key that
  /// names nothing (keys compare with case).
  bool PlaceKey(const QString& key, TToolbar97* toolbar);
  void LoadSpecialGlyphs();
  /// The partner button on the "Insert" toolbar, when a partner is described.
  void SetupPartnerButton();
  TToolbarButton97* buttPartner;

  // -- Toolbars and their records
  /// Every toolbar of the window in creation order, the designed ones first.
  QList<TToolbar97*> Toolbars() const;
  QList<TDock97*> Docks() const;
  TToolbar97* ToolbarConstant;
  TToolbar97* ToolbarColors;
  TToolbar97* ToolbarPartners;
  void BuildUserToolbars(const QString& caption = QString());
  void RemoveUserToolbars(const QString& caption = QString());
  void ResetDefaultToolbars(bool full);
  void RestoreDefaultToolbars(bool ask);
  void CreateToolbars();
  void HideStoredHiddenToolbars();
  void CustomClick();
  void RemoveButtonFromToolbars(const QString& name, bool macro);

  // -- The tabbed toolbar
  void InsertRemoveToolBar(TToolbar97* bar, bool inserting);
  void ShowActiveToolbarTab();
  void tabToolbarChange();
  bool IsToolbarShown(const TToolbar97* bar) const;
  void ToggleTabToolbar();
  void ShowTabPane(bool show);
  void d97TopResize();
  /// The tabs as the stored indexes give them.
  void RestoreTabs();
  /// The start-up step: splitter position, tabbed toolbar shown or hidden,
  /// the stored tab selected.
  void ShowToolbarTabs();
  /// The toolbars of the tabs in order; null for the placeholder.
  QList<TToolbar97*> TabToolbars() const;
  int SavedTabPanePosition = 0;
  /// The toolbar splitter's position: the left pane's width.
  int SplitPosition() const;
  void SetSplitPosition(int position);

  // -- Menus
  void CreateToolbarPopup();
  QMenu* popToolbar() const { return popToolbar_; }
  void popToolbarPopup();
  void popToolbarItemClick(const QString& caption, bool checked);
  /// Rebuilds the View menu's Toolbars submenu.
  void mnuViewClick(QMenu* toolbarsMenu);

  /// Writes the tab values, each toolbar's tab index and every placement.
  void SaveToolbarLayout();
  /// True once the window's deferred start-up is done and before its end.
  std::function<bool()> StartupComplete = [] { return true; };

  TColourToolbar* Colours() const { return colours_.get(); }

  // The main form's navigation controls the toolbars take up.
  QComboBox* cmbBookMark;
  QLineEdit* editLineNo;
  QSpinBox* spinLineNo;
  QWidget* paintBookmarks;
  QWidget* paintLineNumber;
  QWidget* paintTag;
  QWidget* paintError;
  TToolbarButton97* btnPreviousTag;
  TToolbarButton97* btnNextTag;
  TToolbarButton97* btnPreviousError;
  TToolbarButton97* btnNextError;

 private:
  TToolbar97* MakeDesignedToolbar(const char* name, const QString& caption);
  // Every toolbar's placement record.
  void SavePlacements();
  void MakeNavigationControls();
  QList<QWidget*> ControlsOfKey(const QString& key, bool& known) const;
  void AddTagButton(TToolbar97* toolbar, const QString& tag);
  void AddMacroButton(TToolbar97* toolbar, const QString& recordCaption);
  void RemoveTabOf(TToolbar97* bar);
  void ResetTabs();
  void AddToolbarItems(QMenu* menu, QAction* before, const QString& prefix, bool tabAware);
  void WithDrawingLocked(const std::function<void()>& work);

  QWidget& main_;
  TMainFrame frame_;
  TMainCommands& commands_;
  std::array<std::unique_ptr<TButtonDetails>, 61> details_;
  QList<QPointer<TToolbar97>> toolbars_;
  QList<QPointer<TToolbar97>> tabBars_;
  // The tab count this copy last read or saved.
  int knownTabCount_ = 0;
  QPointer<QMenu> popToolbar_;
  std::unique_ptr<TColourToolbar> colours_;
};

}  // namespace tabrix
