#pragma once
// The main window's menu bar, built in code from the menu layout, with the
// menus' open handlers, the Window menu's arrangements and list of
// documents, the status bar's save indicator and the main form's own
// command controls. Every command goes through the router; the states come
// from the command-state rules. Installed as the command-state services the
// document windows call.

#include "common/CommandStateServices.h"
#include "shell/uCommandRouting.h"
#include "shell/uCommandStates.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;

namespace tabrix {

class TfrmMain;

class TMainCommands : public QObject, public ICommandStateServices {
  Q_OBJECT

 public:
  /// Builds the menus into the main window's menu bar and the save indicator
  /// into its status bar, and installs itself as the command-state services.
  explicit TMainCommands(TfrmMain& main);
  ~TMainCommands() override;

  TCommandRouter& Router() { return router_; }
  /// The menu item (or submenu's item) of that name; null when none.
  QAction* Item(const QString& name) const { return items_.value(name); }
  /// The submenu of that name ("mnuFile", "mnuFormatConvert"...); null when none.
  QMenu* Menu(const QString& name) const { return menus_.value(name); }

  /// The situation the states are computed from, read now.
  TCommandSituation Situation() const;

  void UpdateCommandStates() override;
  void UpdateSaveIndicator(bool show) override;

  /// Sets the items of a menu as its open handler does.
  void MenuOpened(const QString& menu);

  void mnuWindowCascadeClick();
  void mnuWindowTileClick();
  void mnuWindowArrangeClick();
  void mnuWindowAllClick();

  /// A partner link is configured (set by the partner button's set-up).
  bool PartnerAvailable = false;
  /// Shows a pop-up menu at a screen point and gives the chosen item, which
  /// the menu has triggered; tests choose instead.
  std::function<QAction*(QMenu& menu, QPoint at)> PopupExec;
  /// The toolbar button that shows a command, for anchoring the undo and
  /// redo lists; the toolbars install it.
  std::function<QWidget*(int command)> ToolbarButtonOf;
  /// The View menu opened: its Toolbars submenu is rebuilt; the toolbars install it.
  std::function<void(QMenu* toolbarsMenu)> ViewMenuOpened;

  // The main form's own controls the toolbars take up.
  QToolButton* buttUndoList;
  QToolButton* buttRedoList;
  QComboBox* cmbStyles;
  QLabel* imgNotSave;
  QLabel* imgSave;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus(QMenuBar& bar);
  void BindItem(const QString& name, QAction* action);
  void BuildSaveIndicator();
  void BuildFormControls();
  void ApplyMenuStates(const std::vector<TMenuItemState>& states);
  void ApplyToolbarStates(const TToolbarStates& states);
  void SetControl(const char* name, bool enabled, bool visible = true, bool setVisible = false);
  void ListDocumentWindows();
  void ShowHeadingPopup(QWidget* button);
  void ShowUndoList(bool undo, QToolButton* sender);

  TfrmMain& main_;
  TCommandRouter router_;
  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;
  QList<QAction*> windowList_;
};

}  // namespace tabrix
