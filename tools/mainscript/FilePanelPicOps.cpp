// mainscript's operations for the Resource Manager's tab strips and its
// panels' items:
//
//   ResourceTab CAPTION...   selects the tab of the panel with that caption
//                            ("Local Files", "Internet Files") in the side
//                            that shows it, as a click on the tab does; fails
//                            when no tab strip holds it
//   ClickItem CONTROL TEXT...    picks the item as Pick does (a tree node by
//                            its path's texts, a list item by caption), then
//                            clicks it with the left mouse button: real press
//                            and release events on the view
//
// A drag between the file panels is PanelOps' Drop: "Drop lvInternetFiles
// ptList" and "Drop ptList lvInternetFiles" carry what the source list's own
// drag carries.

#include "mainscript/MainScript.h"
#include "scriptio/ScriptIO.h"

#include "common/CToolPanel.h"
#include "platform/PTShellList.h"
#include "shell/fMain.h"

#include <QAbstractItemView>
#include <QTabBar>
#include <QTest>

using namespace tabrix;
using namespace tabrix::script;
using namespace tabrix::mainscript;

namespace {

// A word as the script's lines quote it.
QString Quoted(const QString& word) {
  QString text = word;
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

void ClickItem(TfrmMain& main, const QStringList& args) {
  if (args.size() < 2) Fail(QStringLiteral("ClickItem takes a control and an item"));
  QStringList pick{QStringLiteral("Pick")};
  for (const QString& word : args) pick << Quoted(word);
  RunLine(main, pick.join(QLatin1Char(' ')));
  QWidget* control = main.findChild<QWidget*>(args[0]);
  auto* shell = qobject_cast<TPTShellList*>(control);
  QAbstractItemView* view = shell ? shell->View() : qobject_cast<QAbstractItemView*>(control);
  if (!view || !view->currentIndex().isValid()) Fail(QStringLiteral("ClickItem needs an item view's item"));
  view->scrollTo(view->currentIndex());
  const QPoint at = view->visualRect(view->currentIndex()).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  RunUntilIdle();
}

}  // namespace

bool tabrix::mainscript::SelectResourceTab(TfrmMain& main, const QString& caption) {
  for (QTabBar* tabs : main.findChildren<QTabBar*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      auto* panel = qobject_cast<TToolPanel*>(tabs->tabData(i).value<QObject*>());
      if (!panel || panel->ButtonCaption() != caption) continue;
      tabs->setCurrentIndex(i);
      RunUntilIdle();
      return true;
    }
  }
  return false;
}

namespace {

bool Run(TfrmMain& main, const QString& name, const QStringList& args) {
  if (name == QLatin1String("ClickItem")) {
    ClickItem(main, args);
    return true;
  }
  if (name != QLatin1String("ResourceTab")) return false;
  if (args.isEmpty()) Fail(QStringLiteral("ResourceTab takes a caption"));
  const QString caption = args.join(QLatin1Char(' '));
  if (!SelectResourceTab(main, caption)) Fail(QStringLiteral("no resource tab ") + caption);
  return true;
}

const TRegisterOperations registered(&Run);

}  // namespace
