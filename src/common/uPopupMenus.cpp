/*
 * Both ways of showing a menu ask the one stored hook first and use Qt's own display only when it
 * is empty or answers false. SetPopupMenuHook swaps that hook.
 */
#include "common/uPopupMenus.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace tabrix {

namespace {
TPopupMenuHook& Hook() {
  static TPopupMenuHook hook;
  return hook;
}
}  // namespace

void ShowPopupMenu(QMenu* menu, QPoint globalPos) {
  if (!menu) return;
  if (Hook() && Hook()(menu)) return;
  menu->popup(globalPos);
}

QAction* ExecPopupMenu(QMenu* menu, QPoint globalPos) {
  if (!menu) return nullptr;
  menu->setProperty("waitsForChoice", true);
  // Clears any earlier active item, so a hook that picks nothing yields null.
  menu->setActiveAction(nullptr);
  QAction* chosen = nullptr;
  if (Hook() && Hook()(menu)) {
    // Chosen as the menu's own choice is: triggered once, then given back.
    chosen = menu->activeAction();
    // activeAction only names the item, whereas exec also triggers it.
    if (chosen) chosen->trigger();
  } else {
    chosen = menu->exec(globalPos);
  }
  menu->setProperty("waitsForChoice", QVariant());
  return chosen;
}

TPopupMenuHook SetPopupMenuHook(TPopupMenuHook hook) {
  TPopupMenuHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace tabrix
