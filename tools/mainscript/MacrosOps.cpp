// mainscript's operations on the Macros and MultiLine Clipboard panels:
//
//   Macros              builds the Macros panel as the View menu does, then a
//                       line per node below the root in tree order: a tab per
//                       level below the root's children, then the node's text
//                       as shown
//   MacroSelect PATH    selects a node: "/" the root, else node texts without
//                       shortcut joined by "/" ("Tags/{Bold}"); none: exit 2
//   MacroRun            a double-click on the selected node
//   MacroKey SEQUENCE   real key events to the focused tree
//   EditMacro [NAME BEFORE AFTER]
//                       queues the answer of the next "Edit Macro" dialog,
//                       which then does not show: the boxes set (line
//                       breaks as the memo makes them), Ok; bare: Cancel
//   (input boxes: "Input" of the form operations)
//   ClipGrid            builds the MultiLine Clipboard panel as the View menu
//                       does, then a line per row: row, tab, cell text, tab,
//                       the item's text escaped
//   ClipSelect ROW      a left press on the row's column 1
//   ClipLines N         N typed into Lines, then Enter
//   SetClipboard TEXT   GetClipboard (escaped)

#include "mainscript/MainScript.h"
#include "panels/fClipboardGrid.h"
#include "panels/fMacrosPanel.h"
#include "panels/uMacroPanelsInstall.h"
#include "panels/uMacroStore.h"
#include "scriptio/ScriptIO.h"
#include "common/CToolPanel.h"
#include "common/brinedit.h"
#include "shell/fMain.h"
#include "shell/uResourceManager.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QTest>
#include <deque>
#include <optional>

namespace tabrix::mainscript {

namespace {

using namespace tabrix::script;

std::deque<std::optional<TMacroEditRequest>>& EditAnswers() {
  static std::deque<std::optional<TMacroEditRequest>> answers;
  return answers;
}

void InstallHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  MacroEditHook().Install([](const TMacroEditRequest&) {
    if (EditAnswers().empty()) return std::optional<TMacroEditRequest>();
    auto answer = EditAnswers().front();
    EditAnswers().pop_front();
    return answer;
  });
}

TMacrosPanel* MacrosPanel(TfrmMain& main) {
  if (!main.tpnlMacros) main.Resources->ViewPanelClick(TResourcePanel::Macros);
  RunUntilIdle();
  TMacrosPanel* panel = MacrosPanelBody();
  if (!panel) Fail(QStringLiteral("the Macros panel was not built"));
  return panel;
}

TClipboardGridPanel* ClipboardPanel(TfrmMain& main) {
  if (!main.tpnlClipboard) main.Resources->ViewPanelClick(TResourcePanel::Clipboard);
  RunUntilIdle();
  TClipboardGridPanel* panel = ClipboardPanelBody();
  if (!panel) Fail(QStringLiteral("the MultiLine Clipboard panel was not built"));
  return panel;
}

// A node's text without the shortcut shown after it.
QString BareText(const QTreeWidgetItem* item) { return item->text(0).section(QChar(0xA0), 0, 0); }

QString WithMemoLineBreaks(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

bool Handle(TfrmMain& main, const QString& name, const QStringList& args) {
  InstallHooks();
  if (name == QLatin1String("Macros")) {
    NeedArguments(name, args, 0);
    TMacrosPanel* panel = MacrosPanel(main);
    QTreeWidgetItem* root = panel->treeMacro->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
      QTreeWidgetItem* child = root->child(i);
      PrintLine(Escaped(child->text(0)));
      for (int j = 0; j < child->childCount(); ++j) PrintLine(QLatin1Char('\t') + Escaped(child->child(j)->text(0)));
    }
  } else if (name == QLatin1String("MacroSelect")) {
    NeedArguments(name, args, 1);
    TMacrosPanel* panel = MacrosPanel(main);
    QTreeWidgetItem* item = panel->treeMacro->topLevelItem(0);
    if (args[0] != QLatin1String("/")) {
      for (const QString& part : args[0].split(QLatin1Char('/'))) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; item && i < item->childCount() && !found; ++i)
          if (BareText(item->child(i)) == part) found = item->child(i);
        item = found;
      }
    }
    if (!item) Fail(QStringLiteral("no such node: ") + args[0]);
    panel->SelectPath(TMacrosPanel::PathOf(item));
  } else if (name == QLatin1String("MacroRun")) {
    NeedArguments(name, args, 0);
    TMacrosPanel* panel = MacrosPanel(main);
    QTreeWidgetItem* item = panel->treeMacro->currentItem();
    if (!item) Fail(QStringLiteral("no node selected"));
    if (item->parent()) item->parent()->setExpanded(true);
    panel->treeMacro->scrollToItem(item);
    RunUntilIdle();
    QTest::mouseDClick(panel->treeMacro->viewport(), Qt::LeftButton, {},
                       panel->treeMacro->visualItemRect(item).center());
  } else if (name == QLatin1String("MacroKey")) {
    NeedArguments(name, args, 1);
    TMacrosPanel* panel = MacrosPanel(main);
    const QKeySequence sequence(args[0]);
    if (sequence.isEmpty()) Fail(QStringLiteral("bad key sequence: ") + args[0]);
    panel->treeMacro->activateWindow();
    panel->treeMacro->setFocus(Qt::OtherFocusReason);
    RunUntilIdle();
    for (int i = 0; i < sequence.count(); ++i) {
      QTest::keyClick(panel->treeMacro, sequence[i].key(), sequence[i].keyboardModifiers());
      RunUntilIdle();
    }
  } else if (name == QLatin1String("EditMacro")) {
    if (args.isEmpty()) {
      EditAnswers().push_back(std::nullopt);
    } else {
      NeedArguments(name, args, 3);
      EditAnswers().push_back(TMacroEditRequest{args[0], WithMemoLineBreaks(args[1]), WithMemoLineBreaks(args[2])});
    }
  } else if (name == QLatin1String("ClipGrid")) {
    NeedArguments(name, args, 0);
    TClipboardGridPanel* grid = ClipboardPanel(main);
    for (int row = 0; row < grid->strClipboard->rowCount(); ++row) {
      const QTableWidgetItem* cell = grid->strClipboard->item(row, 1);
      const std::optional<QString> item = grid->Items.Item(row);
      PrintLine(QString::number(row) + QLatin1Char('\t') + Escaped(cell ? cell->text() : QString()) +
                QLatin1Char('\t') + Escaped(item.value_or(QString())));
    }
  } else if (name == QLatin1String("ClipSelect")) {
    NeedArguments(name, args, 1);
    TClipboardGridPanel* grid = ClipboardPanel(main);
    const int row = NumberArgument(args[0]);
    QTableWidgetItem* cell = grid->strClipboard->item(row, 1);
    if (!cell) Fail(QStringLiteral("no such row: ") + args[0]);
    grid->strClipboard->scrollToItem(cell);
    RunUntilIdle();
    QTest::mousePress(grid->strClipboard->viewport(), Qt::LeftButton, {},
                      grid->strClipboard->visualItemRect(cell).center());
    QTest::mouseRelease(grid->strClipboard->viewport(), Qt::LeftButton, {},
                        grid->strClipboard->visualItemRect(cell).center());
  } else if (name == QLatin1String("ClipLines")) {
    NeedArguments(name, args, 1);
    TClipboardGridPanel* grid = ClipboardPanel(main);
    grid->editClipLines->setFocus(Qt::OtherFocusReason);
    grid->editClipLines->selectAll();
    QTest::keyClicks(grid->editClipLines, args[0]);
    QTest::keyClick(grid->editClipLines, Qt::Key_Return);
  } else if (name == QLatin1String("SetClipboard")) {
    NeedArguments(name, args, 1);
    QApplication::clipboard()->setText(args[0]);
  } else if (name == QLatin1String("GetClipboard")) {
    NeedArguments(name, args, 0);
    PrintLine(Escaped(QApplication::clipboard()->text()));
  } else {
    return false;
  }
  return true;
}

const TRegisterOperations registered(&Handle);

}  // namespace

}  // namespace tabrix::mainscript
