// mainscript: starts the main window offscreen as the program does (the
// registry and the program folder from the environment), waits for its
// deferred start-up, then runs operations read from standard input, one a
// line, quoted as docscript's (a double-quoted argument holds blanks and the
// escapes \" \\ \r \n \t \xHH), printing one result a line:
//
//   Toolbars            a line per toolbar in creation order, tab-separated:
//                       name, caption, dock ("+" floating), row, position,
//                       shown 1/0, tab index or -1, then its items: a command
//                       button by its key, a control or separator by its
//                       name (either with "=" and its icon name when it shows
//                       one, "*TEXT" a glyph of our own), a tag or macro
//                       button as caption:width
//   Tabs                a line per tab, the selected one with "*" in front
//   Menu NAME           runs the open handlers of the menu and those above
//                       it, outermost first, and prints its visible items:
//                       caption ("-" a separator), TAB, "x" checked and "d"
//                       disabled, TAB, status text
//   Popup NAME          the same for a pop-up menu; a pop-up that waits for
//                       a choice (a toolbar button's drop-down) is printed
//                       the same way when it opens, and a "Click ITEM" of it
//                       on the next line chooses that item (see MenuOps.cpp)
//   Click NAME          a menu item, pop-up item or control
//   Dock TOOLBAR DOCK ROW POS   (DOCK "+": floats at ROW,POS on the screen)
//   Swatches            the sixteen hints on one line, then panColours WxH
//   Open FILE           Select TEXT (its first occurrence)
//   Key SEQUENCE [CONTROL]  real key events to the active document's editor,
//                       or to the main window's control of that name (a
//                       list or tree: its view showing now), focused first
//   Text                the active document's text, escaped
//   Answer CODE         later boxes (on standard error as "box: " and their
//                       text) get CODE, else the safest button; a form shown
//                       modally takes the lines after it (see FormOps.cpp)
//   Resources           a line per side: "left" or "right", container shown
//                       1/0, tabs on 1/0, then the captions of the tabs'
//                       panels, the selected with "*" in front; then a line
//                       per built panel: caption, side ("+" floating),
//                       shown 1/0
//   Echo TEXT           Close (also at the end of input)
//
// Exit 2 on an unknown operation or a bad argument. An operation that runs
// out of memory ends with "mainscript: not enough memory for LINE" on
// standard error, and the next line is read.

#include "common/uFileDialogs.h"
#include "common/uToolbar97.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "ftp/uInternetFilesParts.h"
#include "imaging/uColourControlsInstall.h"
#include "platform/AppPaths.h"
#include "platform/PTShellList.h"
#include "program/uProgramParts.h"
#include "platform/MessageDlg.h"
#include "platform/RegStore.h"
#include "shell/fMain.h"
#include "shell/uColourToolbar.h"
#include "shell/uDocumentParts.h"
#include "scout/fMainScout.h"
#include "shell/uInitialise.h"
#include "shell/uMainCommands.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"
#include "shell/uResourceManager.h"
#include "shell/uResourceParts.h"
#include "common/CDockPanel.h"
#include "common/uOptions.h"
#include "styles/fEditMacro.h"
#include "styles/fNewOptions.h"
#include "styles/uStyleInsert.h"
#include "panels/uMacroPanelsInstall.h"
#include "mainie/uMainIEInstall.h"
#include "shell/uNavigation.h"
#include "tagdialogs/uTagDialogsInstall.h"
#include "panels/fTagsPanel.h"
#include "styles/fSelectTagsFiles.h"
#include "website/uWebSiteParts.h"
#include "panels/fWebSitesPanel.h"
#include "mainscript/MainScript.h"
#include "uStartProgram.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "shell/uExceptionHook.h"

#include <QAbstractButton>
#include <QAction>
#include "scriptio/ScriptAnswers.h"
#include "scriptio/ScriptIO.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <new>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace tabrix;
using namespace tabrix::script;
using namespace tabrix::mainscript;

namespace {

int answerCode = 0;
std::optional<QString> putBack;

std::vector<TOperation>& Operations() {
  static std::vector<TOperation> operations;
  return operations;
}

std::vector<TStartup>& Startups() {
  static std::vector<TStartup> startups;
  return startups;
}

}  // namespace

namespace tabrix::mainscript {

[[noreturn]] void Fail(const QString& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "mainscript: %s\n", reason.toUtf8().constData());
  TRegStore::Instance().Flush();
  ExitAtOnce(2);
}

TfrmDoc* ActiveDocument() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

int AnswerCode() { return answerCode; }

TRegisterOperations::TRegisterOperations(TOperation handler) { Operations().push_back(handler); }

TRegisterStartup::TRegisterStartup(TStartup startup) { Startups().push_back(startup); }

std::optional<QString> NextLine() {
  if (putBack) {
    const QString line = *putBack;
    putBack.reset();
    return line;
  }
  std::string raw;
  if (!std::getline(std::cin, raw)) return std::nullopt;
  QString line = QString::fromUtf8(raw);
  if (line.endsWith(u'\r')) line.chop(1);
  return line;
}

void PutBackLine(const QString& line) { putBack = line; }

void NeedArguments(const QString& name, const QStringList& args, qsizetype count) {
  if (args.size() != count) Fail(name + QStringLiteral(" takes ") + QString::number(count) + QStringLiteral(" arguments"));
}

void PrintMenuItems(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    QString flags;
    if (action->isChecked()) flags += QLatin1Char('x');
    if (!action->isEnabled()) flags += QLatin1Char('d');
    const QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
    PrintLine(caption + QLatin1Char('\t') + flags + QLatin1Char('\t') + action->statusTip());
  }
}

int NumberArgument(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) Fail(QStringLiteral("not a number: ") + text);
  return value;
}

}  // namespace tabrix::mainscript

namespace {

void InstallAnswers() { InstallScriptAnswers(answerCode); }

// A toolbar's item as the listing names it.
QString ItemName(QWidget* control) {
  const QString key = control->property("ToolbarKey").toString();
  if (!key.isEmpty()) return key + IconSuffix(control);
  if (!control->objectName().isEmpty()) return control->objectName() + IconSuffix(control);
  auto* button = qobject_cast<QAbstractButton*>(control);
  return (button ? button->text() : QString()) + QLatin1Char(':') + QString::number(control->width());
}

void PrintToolbars(TfrmMain& main) {
  TMainToolbars& bars = *main.Toolbars;
  const QList<TToolbar97*> tabs = bars.TabToolbars();
  for (TToolbar97* bar : bars.Toolbars()) {
    QString dock;
    if (bar->Floating()) dock = QStringLiteral("+");
    else if (bar->DockedTo()) dock = bar->DockedTo()->objectName();
    QStringList fields{bar->objectName(),
                       bar->Caption(),
                       dock,
                       QString::number(bar->DockRow),
                       QString::number(bar->DockPos),
                       bar->Shown() ? QStringLiteral("1") : QStringLiteral("0"),
                       QString::number(tabs.indexOf(bar))};
    for (QWidget* control : bar->Controls()) fields << ItemName(control);
    PrintLine(fields.join(QLatin1Char('\t')));
  }
}

void PrintTabs(TfrmMain& main) {
  QTabBar* tabs = main.Frame.tabToolbar->Tabs;
  for (int i = 0; i < tabs->count(); ++i)
    PrintLine((i == tabs->currentIndex() ? QStringLiteral("*") : QString()) + tabs->tabText(i));
}

void PrintResources(TfrmMain& main) {
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  TResourceManager& resources = *main.Resources;
  for (bool left : {true, false}) {
    QWidget* container = left ? main.Frame.pnlDockLeft : main.Frame.pnlDockRight;
    QTabBar* tabs = left ? main.Frame.tabDockLeft : main.Frame.tabDockRight;
    const bool tabsOn = left ? TabrixOptions().LeftResourceTabVisible() : TabrixOptions().RightResourceTabVisible();
    QStringList fields{left ? QStringLiteral("left") : QStringLiteral("right"), flag(!container->isHidden()), flag(tabsOn)};
    const QList<TToolPanel*> panels = resources.TabPanels(left);
    for (int i = 0; i < panels.size(); ++i)
      fields << (i == tabs->currentIndex() ? QStringLiteral("*") : QString()) + (panels[i] ? panels[i]->ButtonCaption() : QString());
    PrintLine(fields.join(QLatin1Char('\t')));
  }
  for (int i = 0; i < kResourcePanelCount; ++i) {
    TToolPanel* panel = resources.Panel(TResourcePanel(i));
    if (!panel) continue;
    QString side = QStringLiteral("+");
    if (panel->Docked) side = panel->parentWidget() == main.Frame.dockLeft ? QStringLiteral("left") : QStringLiteral("right");
    PrintLine(QStringList{panel->ButtonCaption(), side, flag(panel->PanelVisible())}.join(QLatin1Char('\t')));
  }
}


QMenu* FindMenu(TfrmMain& main, const QString& name) {
  for (QMenu* menu : main.findChildren<QMenu*>())
    if (menu->objectName() == name) return menu;
  return nullptr;
}

// Opens the menu as a user reaches it: the menus above it first.
void OpenMenu(QMenu* menu) {
  QList<QMenu*> chain;
  for (QObject* at = menu; at; at = at->parent())
    if (auto* holder = qobject_cast<QMenu*>(at)) chain.prepend(holder);
  for (QMenu* each : chain) emit each->aboutToShow();
}

void Click(TfrmMain& main, const QString& name) {
  for (QAction* action : main.findChildren<QAction*>()) {
    if (action->objectName() != name || action->isSeparator()) continue;
    action->trigger();
    return;
  }
  for (QAbstractButton* button : main.findChildren<QAbstractButton*>()) {
    if (button->objectName() != name) continue;
    button->click();
    return;
  }
  Fail(QStringLiteral("nothing named ") + name);
}

// The widget that takes the keys meant for a control: a shell list's view.
QWidget* KeyTarget(TfrmMain& main, const QString& name) {
  auto* control = main.findChild<QWidget*>(name);
  if (!control) Fail(QStringLiteral("no control ") + name);
  if (auto* list = qobject_cast<TPTShellList*>(control)) return list->View();
  return control;
}

// control null: the active document's editor.
void Key(const QString& text, QWidget* control = nullptr) {
  TfrmDoc* doc = control ? nullptr : ActiveDocument();
  if (!doc && !control) Fail(QStringLiteral("no document for the keys"));
  QWidget* editor = control ? control : doc->rtfDoc();
  editor->activateWindow();
  editor->setFocus(Qt::OtherFocusReason);
  RunUntilIdle();
  const QKeySequence sequence(text);
  if (sequence.isEmpty()) Fail(QStringLiteral("bad key sequence: ") + text);
  for (int i = 0; i < sequence.count(); ++i) {
    const QKeyCombination combination = sequence[i];
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : editor;
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    RunUntilIdle();
  }
}

// The document's text as one escaped line, written piece by piece from the
// server: a page is never copied whole for it.
void PrintText(const TfrmDoc* doc) {
  const HTMLTextDocument* server = doc ? doc->DocumentServer() : nullptr;
  const int length = server ? server->Length() : 0;
  constexpr int kPiece = 65536;
  for (int from = 0; from < length;) {
    QString piece = server->GetTextRange(from, std::min(length, from + kPiece));
    if (from + piece.size() < length && piece.back().isHighSurrogate()) piece.chop(1);
    const QByteArray bytes = Escaped(piece).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    from += static_cast<int>(piece.size());
  }
  PrintLine(QString());
}

void Run(TfrmMain& main, const QString& name, const QStringList& args) {
  const auto need = [&](qsizetype count) { NeedArguments(name, args, count); };
  const auto number = [](const QString& text) { return NumberArgument(text); };
  if (name == QLatin1String("Toolbars")) {
    need(0);
    PrintToolbars(main);
  } else if (name == QLatin1String("Resources")) {
    need(0);
    PrintResources(main);
  } else if (name == QLatin1String("Tabs")) {
    need(0);
    PrintTabs(main);
  } else if (name == QLatin1String("Menu") || name == QLatin1String("Popup")) {
    need(1);
    QMenu* menu = FindMenu(main, args[0]);
    if (!menu) Fail(QStringLiteral("no menu ") + args[0]);
    OpenMenu(menu);
    PrintMenuItems(menu);
  } else if (name == QLatin1String("Click")) {
    need(1);
    if (!ClickInForm(args[0])) Click(main, args[0]);
  } else if (name == QLatin1String("Dock")) {
    need(4);
    TToolbar97* bar = main.findChild<TToolbar97*>(args[0]);
    if (!bar) Fail(QStringLiteral("no toolbar ") + args[0]);
    if (args[1] == QLatin1String("+")) {
      bar->FloatAt(QPoint(number(args[2]), number(args[3])));
    } else {
      TDock97* dock = main.findChild<TDock97*>(args[1]);
      if (!dock) Fail(QStringLiteral("no dock ") + args[1]);
      bar->DockTo(dock, number(args[2]), number(args[3]));
    }
  } else if (name == QLatin1String("Swatches")) {
    need(0);
    TColourToolbar* colours = main.Toolbars->Colours();
    QStringList hints;
    for (TColourSwatch* swatch : colours->Swatches()) hints << swatch->toolTip();
    PrintLine(hints.join(QLatin1Char(' ')));
    PrintLine(QStringLiteral("%1x%2").arg(colours->panColours->width()).arg(colours->panColours->height()));
  } else if (name == QLatin1String("Open")) {
    need(1);
    if (!MainWindowParts().OpenDocument(QFileInfo(args[0]).absoluteFilePath())) Fail(QStringLiteral("cannot open ") + args[0]);
  } else if (name == QLatin1String("Select")) {
    need(1);
    TfrmDoc* doc = ActiveDocument();
    if (!doc) Fail(QStringLiteral("no document"));
    // Searched in the server, which does not copy the page.
    const int at = doc->FindTextFrom(args[0], 0, true, false);
    if (at < 0) Fail(QStringLiteral("not in the text: ") + args[0]);
    doc->SelectRange(at, int(args[0].size()));
  } else if (name == QLatin1String("Key")) {
    if (args.size() != 2) need(1);
    Key(args[0], args.size() == 2 ? KeyTarget(main, args[1]) : nullptr);
  } else if (name == QLatin1String("Text")) {
    need(0);
    PrintText(ActiveDocument());
  } else if (name == QLatin1String("Answer")) {
    need(1);
    answerCode = number(args[0]);
  } else if (name == QLatin1String("Echo")) {
    need(1);
    PrintLine(args[0]);
  } else {
    for (TOperation handler : Operations())
      if (handler(main, name, args)) return;
    Fail(QStringLiteral("unknown operation: ") + name);
  }
}

[[noreturn]] void CloseAndExit(TfrmMain& main) {
  main.close();
  RunUntilIdle();
  EndProgram();
  ExitAtOnce(0);
}

}  // namespace

void tabrix::mainscript::RunLine(TfrmMain& main, const QString& line) {
  const auto words = SplitWords(line);
  if (!words) Fail(QStringLiteral("bad argument: ") + line);
  if (words->isEmpty()) return;
  if (words->first() == QLatin1String("Close")) CloseAndExit(main);
  try {
    Run(main, words->first(), words->mid(1));
    RunUntilIdle();
  } catch (const std::bad_alloc&) {
    // The operation ends, the program and its pages stay: the script goes
    // on with its next line, so a check sees that.
    std::fflush(stdout);
    std::fprintf(stderr, "mainscript: not enough memory for %s\n", line.toUtf8().constData());
  }
}

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The web engine's views share their contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TTabrixQApplication app(argc, argv);
  NameApplication();
  QApplication::setQuitOnLastWindowClosed(false);
  InstallAnswers();

  // Started as the program starts, with the same pieces installed.
  TfrmMain* started = StartProgram(Application(), {QStringLiteral("tabrix")});
  if (!started) Fail(QStringLiteral("the main window did not start"));
  TfrmMain& main = *started;
  QDeadlineTimer deadline(20000);
  while (!main.StartupComplete) {
    if (deadline.hasExpired()) Fail(QStringLiteral("the deferred start-up did not finish"));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  RunUntilIdle();

  for (TStartup startup : Startups()) startup(main);
  while (const std::optional<QString> line = NextLine()) RunLine(main, *line);
  CloseAndExit(main);
}
