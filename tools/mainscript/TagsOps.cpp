// The HTML Tags and Extended Characters panels, the tags filter and the
// shortcut list, driven as a user would. Each operation that needs a panel
// builds it as the View menu does.
//
//   Tags                       every node shown: a tab per level below the
//                              top, its text, a tab, its unselected colours
//                              "RRGGBB,RRGGBB"
//   TagSelect PATH             selects a node by its texts (up to any
//                              character 160) joined by "/": "<A>/SHAPE";
//                              its parents expand
//   TagExpand                  expands the selected node
//   TagDblClick                double-clicks the selected node
//   TagKey SEQUENCE            the keys pressed in the focused tree
//   TagColours FG BG           the selected tag's colours, as the picker
//                              sets them
//   TagsColourFile load|save FILE   the scheme buttons, the chooser
//                              answering FILE
//   TagsFilter OK|Cancel [FILE=1|0]...   the tags filter: prints its items
//                              "box<TAB>caption<TAB>1|0", clicks each named
//                              file's box unless it is already so, prints
//                              "--" and the items again, presses the button
//   ListShortcuts              "[fixed]", rows "name<TAB>shortcut", "[user]",
//                              rows
//   ExtChars                   rows "char<TAB>HTML<TAB>description"
//   ExtCharInsert ROW          double-clicks row ROW (from 0)
//   PropSheet                  the property sheet's rows "name<TAB>value"
//   PropSheetSet NAME VALUE    types VALUE into the row NAME and presses Enter
//   ObjectChanged TYPE PRIMARY SECONDARY   the sheet reports an object
//   Help                       the help pane, tab-separated: the object type,
//                              topic and anchor asked for, the page shown,
//                              the anchor last jumped to, the pages loaded
//   Wait MS                    lets the event loop run for MS milliseconds

#include "MainScript.h"

#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uShortcutList.h"
#include "components/uHTMLPropSheet.h"
#include "panels/fCharsPanel.h"
#include "panels/fPropertySheetPanel.h"
#include "scout/uWebScout.h"
#include "shell/helpthrd.h"
#include "panels/fTagsPanel.h"
#include "panels/fTagsPanelLists.h"
#include "platform/MessageDlg.h"
#include "scriptio/ScriptIO.h"
#include "shell/fMain.h"
#include "shell/uResourceManager.h"
#include "styles/fSelectTagsFiles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace tabrix::mainscript {

using script::PrintLine;
using script::RunUntilIdle;

namespace {

TTagsPanel& Panel(TfrmMain& main) {
  if (!TagsPanel(main) && main.Resources) main.Resources->ViewPanelClick(TResourcePanel::Tags);
  RunUntilIdle();
  TTagsPanel* panel = TagsPanel(main);
  if (!panel) Fail(QStringLiteral("no HTML Tags panel"));
  return *panel;
}

TExtCharPanel& CharsPanel(TfrmMain& main) {
  if (!ExtCharPanel() && main.Resources) main.Resources->ViewPanelClick(TResourcePanel::ExtChar);
  RunUntilIdle();
  if (!ExtCharPanel()) Fail(QStringLiteral("no Extended Characters panel"));
  return *ExtCharPanel();
}

TPropertySheetPanel& SheetPanel(TfrmMain& main) {
  if (!PropertySheetPanel() && main.Resources) main.Resources->ViewPanelClick(TResourcePanel::PSheet);
  RunUntilIdle();
  if (!PropertySheetPanel()) Fail(QStringLiteral("no HTML Property Sheet panel"));
  PropertySheetPanel()->FollowActiveDocument();
  return *PropertySheetPanel();
}

QString NodeName(const QTreeWidgetItem* item) { return item->text(0).section(kKeySeparator, 0, 0); }

void PrintNodes(TTagsPanel& panel, QTreeWidgetItem* item, int level) {
  const auto [fore, back] = panel.NodeColours(item);
  PrintLine(QString(level, QLatin1Char('\t')) + item->text(0) + QLatin1Char('\t') + ColourToHexText(fore) +
            QLatin1Char(',') + ColourToHexText(back));
  if (!item->isExpanded()) return;
  for (int i = 0; i < item->childCount(); ++i) PrintNodes(panel, item->child(i), level + 1);
}

void SelectPath(TTagsPanel& panel, const QString& path) {
  QTreeWidget* tree = panel.treeTags;
  QTreeWidgetItem* found = nullptr;
  for (const QString& part : path.split(QLatin1Char('/'))) {
    const int count = found ? found->childCount() : tree->topLevelItemCount();
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < count && !next; ++i) {
      QTreeWidgetItem* child = found ? found->child(i) : tree->topLevelItem(i);
      if (NodeName(child) == part) next = child;
    }
    if (!next) Fail(QStringLiteral("no node ") + path);
    if (found) found->setExpanded(true);
    found = next;
    if (found->childCount() > 0 && part != path.section(QLatin1Char('/'), -1)) found->setExpanded(true);
  }
  tree->setCurrentItem(found);
  tree->scrollToItem(found);
  RunUntilIdle();
}

void PrintFilter(const TfrmSelectTagsFiles& form) {
  for (int b = 0; b < kTagsBoxCount; ++b) {
    const TTagsBox box = static_cast<TTagsBox>(b);
    const QListWidget* list = form.Box(box);
    for (int i = 0; i < list->count(); ++i)
      PrintLine(TagsBoxName(box) + QLatin1Char('\t') + list->item(i)->text() + QLatin1Char('\t') +
                (list->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0')));
  }
}

void TagsFilter(TfrmMain& main, const QStringList& args) {
  if (args.isEmpty() || (args[0] != QLatin1String("OK") && args[0] != QLatin1String("Cancel")))
    Fail(QStringLiteral("TagsFilter OK|Cancel [FILE=1|0]..."));
  TTagsPanel& panel = Panel(main);
  const ModalHook previous = SetModalHook([&args](QDialog& dialog) {
    auto* form = qobject_cast<TfrmSelectTagsFiles*>(&dialog);
    if (!form) return int(QDialog::Rejected);
    PrintFilter(*form);
    for (const QString& word : args.mid(1)) {
      const QString file = word.section(QLatin1Char('='), 0, -2);
      const bool checked = word.section(QLatin1Char('='), -1) == QLatin1String("1");
      TTagsBox box;
      int index = 0;
      if (!form->Model.Find(file, box, index)) Fail(QStringLiteral("no syntax file ") + file);
      if ((form->Box(box)->item(index)->checkState() == Qt::Checked) != checked) form->ClickItem(box, index);
    }
    PrintLine(QStringLiteral("--"));
    PrintFilter(*form);
    if (args[0] == QLatin1String("OK")) form->btnFilterTagsOk->click();
    else form->btnFilterTagsCancel->click();
    return form->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  panel.spdTagsClick();
  SetModalHook(previous);
}

}  // namespace

bool TagsOperation(TfrmMain& main, const QString& name, const QStringList& args) {
  if (name == QLatin1String("Tags")) {
    NeedArguments(name, args, 0);
    TTagsPanel& panel = Panel(main);
    for (int i = 0; i < panel.treeTags->topLevelItemCount(); ++i) PrintNodes(panel, panel.treeTags->topLevelItem(i), 0);
  } else if (name == QLatin1String("TagSelect")) {
    NeedArguments(name, args, 1);
    SelectPath(Panel(main), args[0]);
  } else if (name == QLatin1String("TagExpand")) {
    NeedArguments(name, args, 0);
    TTagsPanel& panel = Panel(main);
    if (!panel.treeTags->currentItem()) Fail(QStringLiteral("no node selected"));
    panel.treeTags->currentItem()->setExpanded(true);
  } else if (name == QLatin1String("TagDblClick")) {
    NeedArguments(name, args, 0);
    TTagsPanel& panel = Panel(main);
    QTreeWidgetItem* item = panel.treeTags->currentItem();
    if (!item) Fail(QStringLiteral("no node selected"));
    // The tree's own double-click signal: the docks of an offscreen window
    // may lie under others, where a pointer would miss.
    emit panel.treeTags->itemDoubleClicked(item, 0);
  } else if (name == QLatin1String("TagKey")) {
    NeedArguments(name, args, 1);
    TTagsPanel& panel = Panel(main);
    panel.treeTags->activateWindow();
    panel.treeTags->setFocus(Qt::OtherFocusReason);
    RunUntilIdle();
    const QKeySequence sequence(args[0]);
    if (sequence.isEmpty()) Fail(QStringLiteral("bad key sequence: ") + args[0]);
    for (int i = 0; i < sequence.count(); ++i) {
      QTest::keyClick(panel.treeTags, sequence[i].key(), sequence[i].keyboardModifiers());
      RunUntilIdle();
    }
  } else if (name == QLatin1String("TagColours")) {
    NeedArguments(name, args, 2);
    const QColor fore(QLatin1Char('#') + args[0]), back(QLatin1Char('#') + args[1]);
    if (!fore.isValid() || !back.isValid()) Fail(QStringLiteral("bad colours"));
    Panel(main).clrForeChange(fore, back);
  } else if (name == QLatin1String("TagsColourFile")) {
    NeedArguments(name, args, 2);
    TTagsPanel& panel = Panel(main);
    const QFileInfo file(args[1]);
    TScopedDialogHook<TFileDialogHook> answer(FileDialogHook(), [file](const TFileDialog&) {
      return TFileDialogAnswer{true, file.absolutePath(), {file.fileName()}};
    });
    if (args[0] == QLatin1String("load")) panel.btnLoadColorsClick();
    else if (args[0] == QLatin1String("save")) panel.btnSaveColorsClick();
    else Fail(QStringLiteral("TagsColourFile load|save FILE"));
  } else if (name == QLatin1String("TagsFilter")) {
    TagsFilter(main, args);
  } else if (name == QLatin1String("ListShortcuts")) {
    NeedArguments(name, args, 0);
    const TShortcutRows rows = ListShortcuts(ShortcutKeys().ShortcutList);
    PrintLine(QStringLiteral("[fixed]"));
    for (const auto& [n, key] : rows.Fixed) PrintLine(n + QLatin1Char('\t') + key);
    PrintLine(QStringLiteral("[user]"));
    for (const auto& [n, key] : rows.User) PrintLine(n + QLatin1Char('\t') + key);
  } else if (name == QLatin1String("ExtChars")) {
    NeedArguments(name, args, 0);
    QTreeWidget* list = CharsPanel(main).lvExtChar;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = list->topLevelItem(i);
      PrintLine(row->text(0) + QLatin1Char('\t') + row->text(1) + QLatin1Char('\t') + row->text(2));
    }
  } else if (name == QLatin1String("ExtCharInsert")) {
    NeedArguments(name, args, 1);
    TExtCharPanel& panel = CharsPanel(main);
    QTreeWidgetItem* row = panel.lvExtChar->topLevelItem(NumberArgument(args[0]));
    if (!row) Fail(QStringLiteral("no row ") + args[0]);
    panel.lvExtChar->setCurrentItem(row);
    emit panel.lvExtChar->itemDoubleClicked(row, 0);
  } else if (name == QLatin1String("PropSheet")) {
    NeedArguments(name, args, 0);
    QTableWidget* grid = SheetPanel(main).propSheet->Grid();
    for (int i = 0; i < grid->rowCount(); ++i) PrintLine(grid->item(i, 0)->text() + QLatin1Char('\t') + grid->item(i, 1)->text());
  } else if (name == QLatin1String("PropSheetSet")) {
    NeedArguments(name, args, 2);
    if (!SheetPanel(main).propSheet->SetValue(args[0], args[1])) Fail(QStringLiteral("no row ") + args[0]);
  } else if (name == QLatin1String("ObjectChanged")) {
    NeedArguments(name, args, 3);
    SheetPanel(main).propSheetObjectChanged(NumberArgument(args[0]), args[1], args[2]);
  } else if (name == QLatin1String("Help")) {
    NeedArguments(name, args, 0);
    TPropertySheetPanel& panel = SheetPanel(main);
    const THelpProperty* help = main.Help ? main.Help->HelpProperty() : nullptr;
    if (!help) Fail(QStringLiteral("no help request"));
    const QString shown = panel.Viewer ? QFileInfo(panel.Viewer->GetDocumentName()).fileName() : QString();
    PrintLine(QStringList({QString::number(help->State), help->Topic, help->Anchor, shown, main.Help->LastAnchor(),
                           QString::number(main.Help->PagesLoaded())})
                  .join(QLatin1Char('\t')));
  } else if (name == QLatin1String("Wait")) {
    NeedArguments(name, args, 1);
    QDeadlineTimer deadline(NumberArgument(args[0]));
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } else {
    return false;
  }
  return true;
}

static TRegisterOperations registered(&TagsOperation);

}  // namespace tabrix::mainscript
