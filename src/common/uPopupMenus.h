#pragma once
// Where the panels' pop-up menus are shown: at a screen point by default, or
// handed to a hook that takes them instead (a script prints a prepared menu
// without showing it).

#include <QPoint>
#include <functional>

class QAction;
class QMenu;

namespace tabrix {

/// Shows the menu at the point (screen co-ordinates) unless the hook takes it.
void ShowPopupMenu(QMenu* menu, QPoint globalPos);

/// Shows the menu at the point and waits for the user's choice, unless the
/// hook takes it: then the choice is the item the hook made the menu's
/// active one, if any. The chosen item has been triggered, once, either way;
/// it is returned (null: none). While it waits the menu carries the property
/// "waitsForChoice".
QAction* ExecPopupMenu(QMenu* menu, QPoint globalPos);

/// Installs a hook (an empty one removes it); returns the previous one. The
/// hook answers true when it took the menu.
using TPopupMenuHook = std::function<bool(QMenu* menu)>;
TPopupMenuHook SetPopupMenuHook(TPopupMenuHook hook);

}  // namespace tabrix
