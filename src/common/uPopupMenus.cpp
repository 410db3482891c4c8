#include "common/uPopupMenus.h"

#include <QMenu>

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

TPopupMenuHook SetPopupMenuHook(TPopupMenuHook hook) {
  TPopupMenuHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace tabrix
