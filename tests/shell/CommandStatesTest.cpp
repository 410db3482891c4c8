// The enabled states of the toolbar commands and menu items of the main
// window, for the document situations that decide them.

#include "CommandFakes.h"
#include "common/ServiceFakes.h"
#include "shell/fMain.h"
#include "shell/uMainCommands.h"
#include "shell/uToolbars.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace tabrix {
namespace {

// One character per toolbar command 0 to 60: '1' enabled, '0' disabled,
// '-' never set. Grouped by ten.
const char* const kNoDocument = "11--010000" "0000000000" "0000000000" "000-000000" "0000000000" "000----000" "0";
// With one saved, unmodified document open. Commands 4, 6, 10 to 12, 15, 16, 59 and 60 are still
// off here, and all but 4 of them are turned on by some case below. Command 33 is '1' here but '-'
// in kNoDocument: without a document its state is not set at all. Both strings must stay 61
// characters long, or they can never equal the result of Recorded().
const char* const kCleanDocument = "11--010111" "0001100111" "1111111111" "1111111111" "1111111111" "111----110" "0";

// Selects the QAction getter an expectation is compared with. A failure message prints the value
// as a number: 0 for Enabled, 1 for Visible, 2 for Checked.
enum TProperty { Enabled, Visible, Checked };

// One property of one menu item, looked up by object name. Items a case leaves out are simply not
// checked for it, so a case lists just the ones its situation is about.
struct TItemExpectation {
  const char* Item;
  TProperty Property;
  bool Value;
};

// A situation and what it must lead to. Setup runs once the main form exists and before the states
// are refreshed. The expected toolbar is the base string with Changes written over it, so {{6,
// '1'}} on kCleanDocument turns "11--010111" into "11--011111" in its first group.
struct TStateCase {
  const char* Name;
  std::function<void(test::CommandFakes&, TMainCommands&)> Setup;
  const char* Toolbar;                         // the base states
  std::vector<std::pair<int, char>> Changes;   // commands differing from the base
  // Filled by position in the table, so the order matters. Partner stands for two checks, that the
  // button is shown and that it is enabled.
  bool UndoList, RedoList, StyleBox, Navigation, Partner;
  // Compared after the menus have been opened, because that is when the items get their states.
  std::vector<TItemExpectation> Menus;
  // Item name and its complete caption, access key marker included.
  std::vector<std::pair<const char*, const char*>> Captions;
};

// Makes one document open in the fakes. The name matters for command 6: an empty name enables it
// even when the document is clean, while "/web/a.htm" enables it only together with dirty.
// Selection, undo steps and line ends are left alone, so a case sets these afterwards.
void Document(test::CommandFakes& f, const char* name, bool dirty) {
  f.documents.Documents = 1;
  f.doc().Name = QString::fromLatin1(name);
  f.doc().IsDirty = dirty;
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The lambdas hold no state of their own; they change only the fakes, the commands and the
// clipboard passed to them or shared by the process.
const std::vector<TStateCase>& StateCases() {
  static const std::vector<TStateCase> cases = {
      {"no document",
       [](auto&, auto&) {},
       kNoDocument,
       {},
       false, false, false, false, false,
       {{"mnuFileSave", Enabled, false},       {"mnuFileSaveAll", Enabled, false},  {"mnuFileClose", Visible, false},
        {"nFileClose", Visible, false},        {"mnuFileCloseWebsite", Visible, false},
        {"mnuFilePreview", Visible, false},    {"mnuFilePrint", Visible, false},    {"mnuFilePrintSetup", Visible, false},
        {"mnuFileOpen", Enabled, true},        {"mnuEditUndo", Enabled, false},     {"mnuEditCut", Enabled, false},
        {"mnuEditPaste", Enabled, false},      {"mnuEditSelAll", Enabled, false},   {"mnuEditPreferences", Enabled, true},
        {"mnuInsertImage", Enabled, false},    {"mnuInsertForm", Enabled, false},   {"mnuFormatBold", Enabled, false},
        {"mnuFormatConvert", Enabled, false},  {"mnuFormatCSS", Enabled, true},     {"mnuFormatCSSInsert", Enabled, false},
        {"mnuFormatCSSApply", Enabled, false}, {"mnuFormatCSSEdit", Enabled, true}, {"mnuRelToAbs", Enabled, false},
        {"mnuFormatExt", Enabled, false},      {"mnuFormatStrip", Enabled, false},  {"mnuWindowCascade", Enabled, false},
        {"mnuFileCloseAll", Enabled, false}},
       {{"mnuEditUndo", "&Undo"}}},
      {"no document, text on the clipboard, a partner configured",
       [](auto& f, auto& c) {
         // Clipboard text alone is not enough: without a document, commands 12, 59 and 60 and both
         // paste items stay disabled.
         QGuiApplication::clipboard()->setText(QStringLiteral("text"));
         // The partner button also needs a document. Here it stays hidden, while the last case,
         // with the same flag and a document, expects it shown.
         c.PartnerAvailable = true;
         (void)f;
       },
       kNoDocument,
       {},
       false, false, false, false, false,
       {{"mnuEditPaste", Enabled, false}, {"mnuEditPasteSpecial", Enabled, false}},
       {}},
      {"no document, a web site open",
       [](auto& f, auto&) {
         // The panel has to exist as well as the site being open; the next case sets SiteOpen
         // alone and expects the close item to stay hidden. With all three flags set, command 4
         // goes on, and nFileClose appears although mnuFileClose does not, as there is no document
         // to close.
         f.extensions.PanelExists = true;
         f.extensions.SiteOpen = true;
         f.extensions.CloseEnabled = true;
       },
       kNoDocument,
       {{4, '1'}},
       false, false, false, false, false,
       {{"mnuFileCloseWebsite", Visible, true}, {"nFileClose", Visible, true}, {"mnuFileClose", Visible, false}},
       {}},
      {"a web site open but its panel gone",
       [](auto& f, auto&) { f.extensions.SiteOpen = true; },
       kNoDocument,
       {},
       false, false, false, false, false,
       {{"mnuFileCloseWebsite", Visible, false}},
       {}},
      {"untitled new document",
       [](auto& f, auto&) { Document(f, "", false); },
       kCleanDocument,
       {{6, '1'}},
       false, false, true, true, false,
       {{"mnuFileSave", Enabled, true},        {"mnuFileSaveRemote", Enabled, true}, {"mnuFileClose", Visible, true},
        {"nFileClose", Visible, true},         {"mnuFilePreview", Visible, true},    {"nFilePrint", Visible, true},
        {"mnuFilePrintSetup", Visible, true},  {"mnuEditSelAll", Enabled, true},     {"mnuEditCut", Enabled, false},
        {"mnuEditCopy", Enabled, false},       {"mnuEditUndo", Enabled, false},      {"mnuEditPaste", Enabled, false},
        {"mnuInsertImage", Enabled, true},     {"mnuFormatBold", Enabled, true},     {"mnuFormatCSSInsert", Enabled, true},
        {"mnuRelToAbs", Enabled, false},       {"mnuFormatExt", Enabled, true},      {"mnuFormatCR", Enabled, true},
        {"mnuWindowTile", Enabled, true},      {"mnuFileCloseAll", Enabled, true},   {"mnuFormatWinFile", Checked, true},
        {"mnuFormatUnixFile", Checked, false}},
       {{"mnuEditUndo", "&Undo"}, {"mnuEditRedo", "&Redo"}}},
      {"saved document with a file name",
       [](auto& f, auto&) { Document(f, "/web/a.htm", false); },
       kCleanDocument,
       {},
       false, false, true, true, false,
       {{"mnuFileSave", Enabled, true}},
       {}},
      {"dirty document",
       [](auto& f, auto&) { Document(f, "/web/a.htm", true); },
       kCleanDocument,
       {{6, '1'}},
       false, false, true, true, false,
       {},
       {}},
      {"a selection",
       [](auto& f, auto&) {
         // Clean and named, so command 6 stays off and the selection alone accounts for the
         // differences.
         Document(f, "/web/a.htm", false);
         // Any selected text turns on commands 10 and 11, Cut, Copy and the two link conversions,
         // which are off in a document without a selection.
         f.doc().Selection = QStringLiteral("abc");
       },
       kCleanDocument,
       {{10, '1'}, {11, '1'}},
       false, false, true, true, false,
       {{"mnuEditCut", Enabled, true}, {"mnuEditCopy", Enabled, true}, {"mnuRelToAbs", Enabled, true},
        {"mnuAbsToRel", Enabled, true}},
       {}},
      {"text on the clipboard",
       [](auto& f, auto&) {
         Document(f, "/web/a.htm", false);
         // Now that a document is open, the same clipboard text that changed nothing before
         // enables 12, 59 and 60.
         QGuiApplication::clipboard()->setText(QStringLiteral("text"));
       },
       kCleanDocument,
       {{12, '1'}, {59, '1'}, {60, '1'}},
       false, false, true, true, false,
       {{"mnuEditPaste", Enabled, true}, {"mnuEditPasteSpecial", Enabled, true}},
       {}},
      {"can undo",
       [](auto& f, auto&) {
         // Dirty, as a document with undoable steps would be, which is why command 6 is expected
         // on beside 15.
         Document(f, "/web/a.htm", true);
         f.doc().UndoSteps = true;
         // Appended to the plain caption after a space, giving "&Undo Typing". Redo has no steps
         // and keeps the bare "&Redo".
         f.doc().UndoDescription = QStringLiteral("Typing");
       },
       kCleanDocument,
       {{6, '1'}, {15, '1'}},
       true, false, true, true, false,
       {{"mnuEditUndo", Enabled, true}, {"mnuEditRedo", Enabled, false}},
       {{"mnuEditUndo", "&Undo Typing"}, {"mnuEditRedo", "&Redo"}}},
      {"can redo but not undo",
       [](auto& f, auto&) {
         Document(f, "/web/a.htm", false);
         // Undo and redo are decided apart from each other: only command 16, the redo list button
         // and the Redo item go on here.
         f.doc().RedoSteps = true;
         f.doc().RedoDescription = QStringLiteral("Delete");
       },
       kCleanDocument,
       {{16, '1'}},
       false, true, true, true, false,
       {{"mnuEditUndo", Enabled, false}, {"mnuEditRedo", Enabled, true}},
       {{"mnuEditUndo", "&Undo"}, {"mnuEditRedo", "&Redo Delete"}}},
      {"UNIX line ends, any case",
       [](auto& f, auto&) {
         Document(f, "/web/a.htm", false);
         // Capitals here and lower case "mac" in the next case show that the name is matched
         // without regard to case.
         f.doc().EOL = QStringLiteral("UNIX");
       },
       kCleanDocument,
       {},
       false, false, true, true, false,
       {{"mnuFormatWinFile", Checked, false}, {"mnuFormatUnixFile", Checked, true}, {"mnuFormatMacFile", Checked, false}},
       {}},
      {"Mac line ends",
       [](auto& f, auto&) {
         Document(f, "/web/a.htm", false);
         f.doc().EOL = QStringLiteral("mac");
       },
       kCleanDocument,
       {},
       false, false, true, true, false,
       {{"mnuFormatWinFile", Checked, false}, {"mnuFormatUnixFile", Checked, false}, {"mnuFormatMacFile", Checked, true}},
       {}},
      {"an unknown line-end caption",
       [](auto& f, auto&) {
         Document(f, "/web/a.htm", false);
         // A name that matches none of the three leaves all of them unchecked; there is no falling
         // back to the Windows item.
         f.doc().EOL = QStringLiteral("dos");
       },
       kCleanDocument,
       {},
       false, false, true, true, false,
       {{"mnuFormatWinFile", Checked, false}, {"mnuFormatUnixFile", Checked, false}, {"mnuFormatMacFile", Checked, false}},
       {}},
      {"a document and a partner configured",
       [](auto& f, auto& c) {
         Document(f, "/web/a.htm", false);
         // The 61 recorded states do not change with this flag. It shows only in the partner
         // button, which is checked separately.
         c.PartnerAvailable = true;
       },
       kCleanDocument,
       {},
       false, false, true, true, true,
       {},
       {}},
  };
  return cases;
}

// Starts each test with an empty clipboard. The clipboard belongs to the whole process, so text
// left by one test would enable the paste commands in the next.
class CommandStatesTest : public test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    QGuiApplication::clipboard()->clear();
  }
  // Cleared before the base class tears down, the reverse of the order in SetUp().
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    FreshRegistryTest::TearDown();
  }
};

// The toolbar's final states as one character per command.
std::string Recorded(const std::vector<std::pair<int, bool>>& calls) {
  // Commands without a call keep '-', which tells "never set" from "disabled".
  std::string states(61, '-');
  // A later call for the same command overwrites the earlier one: (6, true) followed by (6, false)
  // leaves '0' at position 6. A number outside 0 to 60, negative ones included, makes at() throw
  // instead of writing past the string.
  for (const auto& [command, enabled] : calls) states.at(size_t(command)) = enabled ? '1' : '0';
  return states;
}

// Runs the whole table in one test, with new fakes and a new main form for each case so that no
// state carries over.
TEST_F(CommandStatesTest, DocumentSituationsDecideMenuAndToolbarStates) {
  for (const TStateCase& c : StateCases()) {
    // Adds the case's name to any failure in this pass, since the line number alone would not tell
    // which case it was.
    SCOPED_TRACE(c.Name);
    // SetUp() runs once for the test, not once per case, so text from an earlier case has to be
    // removed here.
    QGuiApplication::clipboard()->clear();
    // The fakes are declared before the form and therefore outlive it; the form is destroyed first
    // at the end of each pass.
    test::CommandFakes fakes;
    test::FakeMainWindow toolbar;
    TfrmMain frmMain({});
    TMainCommands& commands = *frmMain.Commands;
    // The main form's own controls the toolbars take up.
    QWidget* partner = frmMain.Toolbars->buttPartner;
    QWidget* bookmarks = frmMain.Toolbars->cmbBookMark;
    // Must follow the form's construction, because some cases set members of its commands, and
    // must precede the refresh that reads them.
    c.Setup(fakes, commands);

    commands.UpdateCommandStates();
    std::string expected = c.Toolbar;
    // Works on a copy of the base, so the shared strings stay as they are for the following cases.
    for (const auto& [command, state] : c.Changes) expected.at(size_t(command)) = state;
    EXPECT_EQ(Recorded(toolbar.toolbar), expected);
    EXPECT_EQ(commands.buttUndoList->isEnabled(), c.UndoList);
    EXPECT_EQ(commands.buttRedoList->isEnabled(), c.RedoList);
    EXPECT_EQ(commands.cmbStyles->isEnabled(), c.StyleBox);
    EXPECT_EQ(bookmarks->isEnabled(), c.Navigation);
    // The form is never shown in this test, so isVisible() would be false for every control.
    // isVisibleTo() asks whether the button would appear if the form did.
    EXPECT_EQ(partner->isVisibleTo(&frmMain), c.Partner);
    EXPECT_EQ(partner->isEnabled(), c.Partner);

    // Stands in for the user opening the menus. Without these calls the items would still have the
    // states they were created with.
    for (const char* menu : {"mnuFile", "mnuEdit", "mnuInsert", "mnuFormat", "mnuFormatConvert", "mnuFormatUnix",
                             "mnuFormatCSS", "mnuWindow"})
      commands.MenuOpened(QString::fromLatin1(menu));
    for (const TItemExpectation& e : c.Menus) {
      QAction* item = commands.Item(QString::fromLatin1(e.Item));
      // Ends the whole test, later cases included, as the pointer is used right below.
      ASSERT_NE(item, nullptr) << e.Item;
      const bool actual = e.Property == Enabled ? item->isEnabled()
                          : e.Property == Visible ? item->isVisible()
                                                  : item->isChecked();
      EXPECT_EQ(actual, e.Value) << e.Item << " property " << e.Property;
    }
    for (const auto& [item, caption] : c.Captions)
      EXPECT_EQ(commands.Item(QString::fromLatin1(item))->text(), QString::fromLatin1(caption)) << item;
  }
}

// The toolbar fake exists before the form does, so the empty record also shows that constructing
// the form sends no states.
TEST_F(CommandStatesTest, NothingChangesWhileTheMainWindowCloses) {
  test::CommandFakes fakes;
  test::FakeMainWindow toolbar;
  TfrmMain frmMain({});
  frmMain.Closing = true;
  frmMain.Commands->UpdateCommandStates();
  EXPECT_TRUE(toolbar.toolbar.empty());
}

// Menus keep what they last showed until they open again, and without a
// document Undo and Redo keep the captions they last had.
TEST_F(CommandStatesTest, UndoCaptionOutlivesTheLastDocument) {
  test::CommandFakes fakes;
  TfrmMain frmMain({});
  TMainCommands& commands = *frmMain.Commands;
  QAction* undo = commands.Item(QStringLiteral("mnuEditUndo"));
  EXPECT_TRUE(undo->isEnabled());  // before the menu first opens
  Document(fakes, "/web/a.htm", true);
  fakes.doc().UndoSteps = true;
  fakes.doc().UndoDescription = QStringLiteral("Insert Bold");
  commands.MenuOpened(QStringLiteral("mnuEdit"));
  EXPECT_EQ(undo->text(), QStringLiteral("&Undo Insert Bold"));
  // Only the count drops; the fake document keeps its undo step. The item turning disabled on the
  // next opening is thus due to the missing document and not to an empty undo history.
  fakes.documents.Documents = 0;
  EXPECT_TRUE(undo->isEnabled());
  commands.MenuOpened(QStringLiteral("mnuEdit"));
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text(), QStringLiteral("&Undo Insert Bold"));
}

TEST_F(CommandStatesTest, SaveIndicatorShowsWhetherTheActiveDocumentIsSaved) {
  test::CommandFakes fakes;
  TfrmMain frmMain({});
  TMainCommands& commands = *frmMain.Commands;
  // At most one picture shows, and only when Show is set and a document is open: the first for a
  // dirty document, the second for a clean one.
  struct Case {
    int Documents;
    bool Dirty, Show, NotSaved, Saved;
  } cases[] = {{0, false, true, false, false}, {1, true, true, true, false}, {1, false, true, false, true},
               {1, true, false, false, false}, {1, false, false, false, false}};
  // One form serves all the rows, so each update must also hide what the row before it showed. Row
  // two shows imgNotSave, for example, and row three must replace it with imgSave.
  for (const Case& c : cases) {
    fakes.documents.Documents = c.Documents;
    fakes.doc().IsDirty = c.Dirty;
    commands.UpdateSaveIndicator(c.Show);
    EXPECT_EQ(commands.imgNotSave->isVisibleTo(&frmMain), c.NotSaved) << c.Documents << c.Dirty << c.Show;
    EXPECT_EQ(commands.imgSave->isVisibleTo(&frmMain), c.Saved) << c.Documents << c.Dirty << c.Show;
  }
  EXPECT_EQ(commands.imgNotSave->toolTip(), QStringLiteral("Double click to save the current document"));
}

TEST_F(CommandStatesTest, TheDocumentWindowsReachTheRefreshThroughTheInstalledServices) {
  test::CommandFakes fakes;
  test::FakeMainWindow toolbar;
  TfrmMain frmMain({});
  Document(fakes, "/web/a.htm", true);
  // Called without any reference to the form. That the form's toolbar and picture react shows that
  // constructing it connected these services to its commands.
  CommandStateServices().UpdateCommandStates();
  EXPECT_FALSE(toolbar.toolbar.empty());
  CommandStateServices().UpdateSaveIndicator(true);
  EXPECT_TRUE(frmMain.Commands->imgNotSave->isVisibleTo(&frmMain));
}

TEST_F(CommandStatesTest, HeadingPopupOffersSixHeadingsAndNone) {
  test::CommandFakes fakes;
  TfrmMain frmMain({});
  TMainCommands& commands = *frmMain.Commands;
  QStringList shown;
  QString choice;
  // Takes the place of showing the popup and waiting for a click. It notes the entries and returns
  // the one whose object name equals choice; both variables are captured by reference, so changing
  // choice steers the next popup.
  commands.PopupExec = [&](QMenu& menu, QPoint) -> QAction* {
    QAction* chosen = nullptr;
    for (QAction* item : menu.actions()) {
      shown.append(item->isSeparator() ? QStringLiteral("-") : item->text());
      if (item->objectName() == choice) chosen = item;
    }
    return chosen;
  };
  choice = QStringLiteral("Heading3");
  commands.Router().ToolbarCommandClick(31);
  EXPECT_TRUE(shown.isEmpty());  // no document: nothing shown
  Document(fakes, "", false);
  commands.Router().ToolbarCommandClick(31);
  // Compared right after the first popup, because shown is never cleared and the later popups
  // append to it again.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Heading 1"), QStringLiteral("Heading 2"), QStringLiteral("Heading 3"),
                                QStringLiteral("Heading 4"), QStringLiteral("Heading 5"), QStringLiteral("Heading 6"),
                                QStringLiteral("-"), QStringLiteral("None")}));
  choice = QStringLiteral("HeadingNone");
  commands.Router().ToolbarCommandClick(31);
  // With no heading named, nothing may be formatted: the log below holds two entries for three
  // popups. "HeadingNone" is the one that arrives as heading 0.
  choice.clear();
  commands.Router().ToolbarCommandClick(31);
  EXPECT_EQ(fakes.log, (QStringList{QStringLiteral("FormatHeading(3)"), QStringLiteral("FormatHeading(0)")}));
}

TEST_F(CommandStatesTest, UndoListsOpenOnALeftButtonRelease) {
  test::CommandFakes fakes;
  TfrmMain frmMain({});
  TMainCommands& commands = *frmMain.Commands;
  // Delivers only the release, with no press before it. sendEvent() returns after the event is
  // handled, so an event on the stack is enough.
  const auto release = [](QWidget* button, Qt::MouseButton which) {
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), which, which,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  };
  release(commands.buttUndoList, Qt::RightButton);
  EXPECT_TRUE(fakes.log.isEmpty());
  release(commands.buttUndoList, Qt::LeftButton);
  release(commands.buttRedoList, Qt::LeftButton);
  // The argument tells the lists apart, 1 for undo and 0 for redo. The right button has added
  // nothing.
  EXPECT_EQ(fakes.log, (QStringList{QStringLiteral("ext:ShowUndoList(1)"), QStringLiteral("ext:ShowUndoList(0)")}));
}

TEST_F(CommandStatesTest, MenusCarryTheirCaptionsAndShortcuts) {
  test::CommandFakes fakes;
  TfrmMain frmMain({});
  TMainCommands& commands = *frmMain.Commands;
  const std::pair<const char*, const char*> shortcuts[] = {
      {"mnuFileSaveAs", "Ctrl+Shift+S"}, {"mnuEditThesaurus", "Shift+F7"}, {"mnuEditClear", "Del"},
      {"mnuFormatFont", "F2"},           {"mnuInsertILink", "Ctrl+Shift+A"}, {"mnuFormatPublish", "Ctrl+Shift+B"}};
  // Compared as key sequences and not as text, so the platform's way of writing a shortcut has no
  // influence.
  for (const auto& [item, keys] : shortcuts)
    EXPECT_EQ(commands.Item(QString::fromLatin1(item))->shortcut(), QKeySequence(QString::fromLatin1(keys))) << item;
  EXPECT_EQ(commands.Menu(QStringLiteral("mnuWindow"))->title(), QStringLiteral("  &Window"));
  EXPECT_FALSE(commands.Item(QStringLiteral("mnuWindowSwitch"))->isVisible());
  EXPECT_EQ(commands.Item(QStringLiteral("mnuFormatSlash"))->text(), QStringLiteral("Re&place '\\' with '/'"));
  // A menu item reaches its command.
  Document(fakes, "/web/a.htm", false);
  // A disabled action ignores trigger(). This works without opening the menu because items start
  // out enabled.
  commands.Item(QStringLiteral("mnuFormatBold"))->trigger();
  EXPECT_EQ(fakes.log, QStringList{QStringLiteral("FormatBold")});
}

TEST_F(CommandStatesTest, WindowMenuArrangesAndListsTheDocumentWindows) {
  test::CommandFakes fakes;
  TfrmMain frmMain({});
  frmMain.resize(800, 600);
  // Shown at a fixed size so that the MDI area is laid out and its viewport has real measurements
  // to compare with.
  frmMain.show();
  TMainCommands& commands = *frmMain.Commands;
  QMdiArea* area = frmMain.mdiClient();
  QList<QMdiSubWindow*> windows;
  // A "&" in a page's name is part of the name, not an access key.
  for (const char* title : {"a.htm", "b & c.htm", "c.htm"}) {
    QMdiSubWindow* window = area->addSubWindow(new QLabel(QString::fromLatin1(title)));
    window->setWindowTitle(QString::fromLatin1(title));
    window->show();
    windows.append(window);
  }
  // The middle window is active, so a check mark that merely went to the first or last entry would
  // be noticed.
  area->setActiveSubWindow(windows[1]);

  commands.mnuWindowTileClick();
  const int width = area->viewport()->width();
  int top = 0;
  for (QMdiSubWindow* window : windows) {
    EXPECT_EQ(window->geometry().left(), 0);
    EXPECT_EQ(window->geometry().width(), width);
    EXPECT_EQ(window->geometry().top(), top);  // one below the other, in order
    // QRect's bottom() is the last row inside the rectangle, hence the 1: a window 200 high at top
    // 0 has bottom 199, and the next must start at 200. After the loop, top must equal the
    // viewport's height, so the windows leave no gap at the end either.
    top = window->geometry().bottom() + 1;
  }
  EXPECT_EQ(top, area->viewport()->height());

  // The fake count does not follow the MDI area, so it is set by hand to agree with the three
  // windows.
  fakes.documents.Documents = 3;
  commands.MenuOpened(QStringLiteral("mnuWindow"));
  QStringList listed;
  QString checked;
  for (QAction* item : commands.Menu(QStringLiteral("mnuWindow"))->actions()) {
    // Picks out the window entries: they begin with their number as access key and have no object
    // name, unlike the menu's fixed items.
    if (!item->text().startsWith(QLatin1Char('&')) || !item->objectName().isEmpty()) continue;
    listed.append(item->text());
    if (item->isChecked()) checked = item->text();
  }
  EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 a.htm"), QStringLiteral("&2 b && c.htm"), QStringLiteral("&3 c.htm")}));
  EXPECT_EQ(checked, QStringLiteral("&2 b && c.htm"));
  commands.MenuOpened(QStringLiteral("mnuWindow"));  // rebuilt, not appended
  int entries = 0;
  for (QAction* item : commands.Menu(QStringLiteral("mnuWindow"))->actions())
    if (item->text().startsWith(QStringLiteral("&1 "))) ++entries;
  EXPECT_EQ(entries, 1);

  commands.mnuWindowAllClick();
  for (QMdiSubWindow* window : windows) EXPECT_TRUE(window->isMinimized());
  commands.mnuWindowArrangeClick();
  // Minimized windows are lined up along the lower edge, where the last row is the viewport's
  // height less 1.
  for (QMdiSubWindow* window : windows)
    EXPECT_EQ(window->geometry().bottom(), area->viewport()->height() - 1) << window->windowTitle().toStdString();
}

}  // namespace
}  // namespace tabrix
