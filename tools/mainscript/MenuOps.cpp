// A pop-up menu that waits for a choice (a toolbar button's drop-down, such
// as Heading's) never blocks the script: when it opens, its items are printed
// as Popup prints them, and the next line chooses: "Click ITEM", ITEM one of
// its items by name or caption, chooses that item; any other line closes the
// menu unchosen and then runs.

#include "mainscript/MainScript.h"
#include "scriptio/ScriptIO.h"

#include "common/uPopupMenus.h"

#include <QAction>
#include <QMenu>

using namespace tabrix;
using namespace tabrix::mainscript;
using namespace tabrix::script;

namespace {

QAction* ItemOf(QMenu* menu, const QString& item) {
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && action->isVisible() &&
        (action->objectName() == item || action->text().remove(QLatin1Char('&')) == QString(item).remove(QLatin1Char('&'))))
      return action;
  return nullptr;
}

bool TakeWaitingMenu(QMenu* menu) {
  if (!menu->property("waitsForChoice").toBool()) return false;
  emit menu->aboutToShow();
  PrintMenuItems(menu);
  const std::optional<QString> line = NextLine();
  if (!line) return true;
  const auto words = SplitWords(*line);
  if (words && words->size() == 2 && words->first() == QLatin1String("Click")) {
    QAction* item = ItemOf(menu, words->at(1));
    if (item && item->isEnabled()) {
      menu->setActiveAction(item);
      return true;
    }
  }
  PutBackLine(*line);
  return true;
}

void Start(TfrmMain&) { SetPopupMenuHook(&TakeWaitingMenu); }
const TRegisterStartup started(&Start);

}  // namespace
