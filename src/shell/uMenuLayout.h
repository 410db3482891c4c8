#pragma once
// The main window's menus as data: every item with the menu that holds it,
// its name, caption and shortcut. The menu bar is built from it, and the
// menus' open handlers find their items in it.

#include <QList>
#include <QString>
#include <QStringList>

namespace tabrix {

/// The name under which the menu bar itself holds the top-level menus.
inline const QString kMainMenu = QStringLiteral("mnuMain");
/// The caption of a separator.
inline const QString kSeparator = QStringLiteral("-");

struct TMenuItemDef {
  /// The name of the menu (or submenu item) that holds this item.
  QString Menu;
  QString Name;
  QString Caption;
  /// A key sequence in portable text ("Ctrl+Shift+S"); empty for none.
  QString Shortcut;
  /// The item opens a submenu of its own.
  bool Submenu = false;
  /// The item starts hidden.
  bool Hidden = false;
};

/// Every item of the menu bar, each menu's items in their order.
const QList<TMenuItemDef>& MainMenuLayout();
/// The names of the items directly in a menu, in order, separators included.
QStringList MenuItemNames(const QString& menu);
/// True when the item is a separator.
bool IsSeparator(const QString& name);

}  // namespace tabrix
