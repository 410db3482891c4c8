// The main window's toolbars: the one command table, the default toolbars
// and their tabs, toolbars built from stored records, the menus that show
// and hide them, the colour swatches and the partner button.

#include "ShellTestSupport.h"
#include "common/ControlTestSupport.h"
#include "common/ToolbarCommandNumbers.h"
#include "common/uColorText.h"
#include "common/uToolbar97.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "platform/Registry.h"
#include "shell/uColourToolbar.h"
#include "shell/uCommandRouting.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uToolbars.h"
#include "support/InSight.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Starts the real main window over prepared records and registry values, then checks the toolbars,
// tabs, menus and stored options that result. Records must be written before the start, because
// the deferred start-up is what turns them into toolbars. The helpers look a toolbar up by caption
// and flatten tabs and controls into string lists, so one comparison covers both content and
// order. Tests of persistence close the window, destroy it and release the options before they
// start again, so what the next window shows has to come from the store.
const QString kToolbars = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars");

// Reads the tabs from index 0 upwards, so comparing the list also checks their order and that no
// extra tab is present.
QStringList TabTexts(TfrmMain& main) {
  QStringList texts;
  QTabBar* tabs = main.Frame.tabToolbar->Tabs;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  return texts;
}

// Matches the caption exactly, case included, and gives null when no toolbar has it. After a
// restart the toolbar has to be looked up again, since an earlier pointer belongs to the window
// that was destroyed.
TToolbar97* Bar(TfrmMain& main, const QString& caption) {
  for (TToolbar97* bar : main.Toolbars->Toolbars())
    if (bar->Caption() == caption) return bar;
  return nullptr;
}

// Names the controls in toolbar order. An unset property converts to an empty string, and the
// object name then stands in for the key.
QStringList Items(const TToolbar97* bar) {
  QStringList names;
  for (QWidget* control : bar->Controls()) {
    const QString key = control->property("ToolbarKey").toString();
    names << (key.isEmpty() ? control->objectName() : key);
  }
  return names;
}

// Writes a user toolbar record of "Defined" buttons ("-" a separator).
void WriteRecord(int n, const QString& caption, const QString& dockedTo, const QString& row, const QString& pos,
                 const QStringList& buttons) {
  TTabrixOptions& options = TabrixOptions();
  options.SetToolbarCaption(n, caption);
  options.SetToolbarDockedTo(n, dockedTo);
  // Row and position are passed as text, so that a test can also store an empty or non-numeric
  // value.
  options.SetToolbarDockRow(n, row);
  options.SetToolbarDockPos(n, pos);
  for (int m = 0; m < buttons.size(); ++m) {
    // A separator keeps "-" as its caption; its type alone tells it from a command button.
    options.SetToolbarButtonType(n, m, buttons[m] == "-" ? QStringLiteral("SEP") : QStringLiteral("Defined"));
    options.SetToolbarButtonCaption(n, m, buttons[m]);
  }
  // The count comes from the list, so an empty list leaves a record with a caption and a count of
  // 0.
  options.SetToolbarButtonCount(n, qint32(buttons.size()));
}

// Owns the window under test and answers message boxes with Yes for as long as the test runs. The
// two start methods differ in whether an earlier run is seeded before the window is created; both
// then run the deferred start-up directly.
class ToolbarsTest : public MainWindowTest {
 protected:
  // The window goes first, while the installed parts are still there, then the parts, then what
  // the base class set up.
  void TearDown() override {
    main_.reset();
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  // The first start of an installation, the welcome wizard done or not.
  void StartFirstRun() {
    // Set before the window is created, so that the start-up finds it.
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    main_->resize(1000, 700);
    RunDeferredStartup(*main_);
  }
  // A later start over the records written so far.
  void StartLaterRun() {
    // The seeding comes before everything else here, because the window decides between a first
    // and a later start from what is stored.
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    main_->resize(1000, 700);
    RunDeferredStartup(*main_);
  }
  // Needs a started window: main_ is empty until one of the start methods, or the test itself, has
  // filled it.
  TMainToolbars& Toolbars() { return *main_->Toolbars; }

  // Restoring the default toolbars asks for confirmation; this answer lets the test go on without
  // a user.
  ScopedMessageAnswer answers_{mrYes};
  std::unique_ptr<TfrmMain> main_;
};

TEST_F(ToolbarsTest, CommandTableHasEveryCommandOnceWithItsFace) {
  StartLaterRun();
  const TCommandRouter& router = main_->Commands->Router();
  std::set<QString> keys;
  for (int n = 0; n < kToolbarCommandCount; ++n) {
    const TCommandRoute* route = router.ToolbarRoute(n);
    ASSERT_NE(route, nullptr) << n;
    EXPECT_FALSE(route->Glyph.isEmpty()) << n;
    EXPECT_FALSE(route->Hint.isEmpty()) << n;
    // The three partner commands have an empty key, so they are left out of the uniqueness check,
    // where their equal empty keys would collide.
    const bool partner = n == tcInteractor || n == tcLinkBot || n == tcPSP;
    EXPECT_EQ(route->Key.isEmpty(), partner) << n;
    if (!partner) {
      // insert() reports false in second when the key is already in the set, which makes a
      // duplicate fail under its own name.
      EXPECT_TRUE(keys.insert(route->Key).second) << route->Key.toStdString();
    }
    ASSERT_NE(Toolbars().ToolbarCommand(n), nullptr) << n;
    EXPECT_EQ(Toolbars().ToolbarCommand(n)->Hint, route->Hint);
  }
  // The text before the bar is the short hint, the text after it the longer description.
  EXPECT_EQ(router.ToolbarRoute(tcSave)->Hint, "Save (Ctrl+S)|Saves the current document.");
  EXPECT_EQ(router.ToolbarRoute(tcSave)->Shortcut, "Ctrl+S");
  EXPECT_EQ(router.CommandOfKey("Bold"), tcBold);
  // Keys are matched with their case, and -1 means that no command has the key.
  EXPECT_EQ(router.CommandOfKey("bold"), -1);
}

// One command can sit on several toolbars, but its table entry remembers a single button, the one
// placed last. The test follows that pointer through placing, disabling and deleting.
TEST_F(ToolbarsTest, ButtonsFollowTheToolbarsThatHoldThem) {
  StartLaterRun();
  TMainToolbars& bars = Toolbars();
  auto* one = new TToolbar97(main_.get());
  auto* two = new TToolbar97(main_.get());
  EXPECT_TRUE(bars.PlaceKey("Bold", one));
  EXPECT_TRUE(bars.PlaceKey("Bold", two));
  // A key in the wrong case and an empty key are both refused, so the button placed before them
  // stays the last one.
  EXPECT_FALSE(bars.PlaceKey("bold", two));
  EXPECT_FALSE(bars.PlaceKey("", two));
  TToolbarButton97* last = bars.ToolbarCommand(tcBold)->Button;
  ASSERT_EQ(last->parentWidget(), two);
  bars.EnableToolbarCommand(tcBold, false);
  EXPECT_FALSE(last->isEnabled());
  // Disabling reaches the button in the table entry; the earlier copy on the first toolbar keeps
  // its state.
  EXPECT_TRUE(one->Controls().front()->isEnabled());
  // Deleting the toolbar deletes its child button too. The table entry must then be null, neither
  // dangling nor moved back to the button on the first toolbar.
  delete two;
  EXPECT_EQ(bars.ToolbarCommand(tcBold)->Button, nullptr);
  bars.EnableToolbarCommand(tcBold, true);  // no button: nothing, no failure
  // The boxes a key places are shown, and hidden again when given back.
  auto* three = new TToolbar97(main_.get());
  three->setObjectName("Toolbar9");
  EXPECT_TRUE(bars.PlaceKey("LineNo", three));
  // A single key may place several controls: LineNo gives three, in this order.
  EXPECT_EQ(Items(three), (QStringList{"paintLineNumber", "editLineNo", "spinLineNo"}));
  delete one;
}

TEST_F(ToolbarsTest, FirstRunGivesTheDefaultToolbarsAndTabs) {
  StartFirstRun();
  TToolbar97* file = Bar(*main_, "File");
  TToolbar97* edit = Bar(*main_, "Edit");
  ASSERT_TRUE(file && edit);
  EXPECT_EQ(file->DockedTo(), main_->Frame.d97Top);
  EXPECT_EQ(file->DockRow, 0);
  EXPECT_EQ(edit->DockedTo(), main_->Frame.d97Top);
  EXPECT_EQ(edit->DockRow, 1);
  // The number in a separator's name is its zero-based place in the list: New, Open, Save and
  // SaveAs take 0 to 3, so the first separator is Sep4.
  EXPECT_EQ(Items(file), (QStringList{"New", "Open", "Save", "SaveAs", "Sep4", "OpenRemote", "SaveRemote", "Sep7",
                                      "OpenWebsite", "CloseWebsite", "Sep10", "Preview", "Print"}));
  EXPECT_EQ(TabTexts(*main_), (QStringList{"Insert", "Format", "Navigation", "Styles", "Custom Colors"}));
  // The start-up selects the stored tab, 0 by default.
  EXPECT_EQ(main_->Frame.tabToolbar->Tabs->currentIndex(), 0);
  EXPECT_TRUE(Bar(*main_, "Insert")->Shown());
  // Of the tabbed toolbars, the one on the current tab counts as shown; Format has its tab but
  // waits behind Insert.
  EXPECT_FALSE(Bar(*main_, "Format")->Shown());
  // The hint for an empty tab dock stays until the user picks a tab.
  EXPECT_FALSE(main_->Frame.tabToolbar->lblTabs->isHidden());
  // Changing the index stands for the user's click: it hides the hint and swaps the toolbar in the
  // pane.
  main_->Frame.tabToolbar->Tabs->setCurrentIndex(1);
  EXPECT_TRUE(main_->Frame.tabToolbar->lblTabs->isHidden());
  EXPECT_TRUE(Bar(*main_, "Format")->Shown());
  EXPECT_FALSE(Bar(*main_, "Insert")->Shown());

  // Restoring asks, and ends with the colour toolbar's tab, docked last.
  Toolbars().RestoreDefaultToolbars(true);
  EXPECT_EQ(TabTexts(*main_), (QStringList{"Insert", "Format", "Navigation", "Styles", "Custom Colors"}));
  // Index 4 is Custom Colors, the last of the five tabs.
  EXPECT_EQ(main_->Frame.tabToolbar->Tabs->currentIndex(), 4);
  EXPECT_TRUE(Toolbars().ToolbarColors->Shown());
  // The six are File, Edit, Insert, Format, Navigation and Styles. The colour toolbar has a tab
  // but is not counted among the numbered records.
  EXPECT_EQ(TabrixOptions().TotalToolbars(), 6);
  // The split is measured in pixels and may differ by up to 2 from 265.
  EXPECT_NEAR(Toolbars().SplitPosition(), 265, 2);
}

// The welcome shown before but no toolbar records: the start-up's defaults
// are whole, docked where they belong, and no toolbar is named after the
// store's mark of a missing value; a second start builds the same.
TEST_F(ToolbarsTest, ALaterStartWithoutToolbarRecordsGivesTheDefaults) {
  // The first pass starts with no toolbar records; the second starts over the ones that the first
  // pass left.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    // The old window must be gone before the next one is created; on the first pass there is none
    // and this does nothing.
    main_.reset();
    StartLaterRun();
    QStringList captions;
    for (TToolbar97* bar : Toolbars().Toolbars()) {
      captions << bar->Caption();
      EXPECT_FALSE(bar->Floating()) << bar->Caption().toStdString();
    }
    EXPECT_FALSE(captions.contains(QStringLiteral("KeyNotExist"))) << captions.join(", ").toStdString();
    for (const char* caption : {"File", "Edit", "Insert", "Format", "Navigation", "Styles"})
      EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption;
    ASSERT_TRUE(Bar(*main_, "File"));
    EXPECT_EQ(Bar(*main_, "File")->DockedTo(), main_->Frame.d97Top);
    // Records are numbered from 1, with File as 1 and Edit as 2, so Insert is record 3.
    EXPECT_EQ(TabrixOptions().GetToolbarCaption(3), "Insert") << "the record is written whole";
  }
}

TEST_F(ToolbarsTest, WizardChoicesSurviveTheFirstRunRestore) {
  // What the welcome wizard writes before the first start-up finishes.
  TabrixOptions().SetToolbarVisible(2, "0");
  // Record 4 is Format and record 2 above is Edit, by the numbering of the default toolbars.
  TabrixOptions().SetToolbarVisible(4, "0");
  // The colour toolbar keeps its visibility in a section under its own name, not in a numbered
  // record.
  TRegIniFile(kToolbars).WriteString("ToolbarColors", "Visible", "0");
  StartFirstRun();
  EXPECT_FALSE(Bar(*main_, "Edit")->Shown());
  EXPECT_TRUE(Bar(*main_, "File")->Shown());
  // Shown() would be false here even if Format had its tab, because Insert is the current one.
  // IsToolbarShown() tells whether the toolbar is switched on at all.
  EXPECT_FALSE(Toolbars().IsToolbarShown(Bar(*main_, "Format")));
  EXPECT_FALSE(Toolbars().IsToolbarShown(Toolbars().ToolbarColors));
  // Format and Custom Colors lose their tabs when hidden. Edit is hidden as well, but it sits in
  // the top dock and has no tab to lose.
  EXPECT_EQ(TabTexts(*main_), (QStringList{"Insert", "Navigation", "Styles"}));
}

TEST_F(ToolbarsTest, RecordsPlaceToolbarsWhereTheySayOrLetTheDockDecide) {
  struct TCase {
    const char* dockedTo;
    const char* pos;
    const char* dock;  // where it ends up; "+" floating
    int at;            // its position, -1 for the end of the row
  };
  // A position of 0 or more is taken as it stands. Empty text, "x" and negative numbers such as -5
  // all count as no position, and the toolbar goes to the end of its row.
  const TCase cases[] = {
      {"d97Top", "300", "d97Top", 300}, {"d97Top", "-1", "d97Top", -1}, {"d97Top", "", "d97Top", -1},
      {"d97Top", "-5", "d97Top", -1},   {"d97Top", "x", "d97Top", -1},  {"d97Left", "0", "d97Left", 0},
      {"d97Bottom", "0", "d97Bottom", 0}, {"+", "0", "+", 0},
  };
  int n = 0;
  TabrixOptions().SetTotalToolbars(int(std::size(cases)) + 1);
  // A first toolbar takes the start of row 3 for the others to follow.
  WriteRecord(++n, "First", "d97Top", "3", "0", {"New", "Open", "Save"});
  for (const TCase& c : cases) {
    ++n;
    // The caption carries the record number, so the first case is record 2 with the caption T2.
    WriteRecord(n, QString("T%1").arg(n), c.dockedTo, "3", c.pos, {"Cut"});
  }
  // A record without buttons builds nothing, caption or not.
  WriteRecord(++n, "Empty", "d97Top", "0", "0", {});
  // n is 10 by now: First, the eight cases and Empty. This replaces the 9 set above, so that the
  // empty record is within the range read.
  TabrixOptions().SetTotalToolbars(n);
  StartLaterRun();
  TToolbar97* first = Bar(*main_, "First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Bar(*main_, "Empty"), nullptr);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const TCase& c = cases[i];
    // Case 0 is in record 2, because record 1 is First.
    TToolbar97* bar = Bar(*main_, QString("T%1").arg(i + 2));
    ASSERT_NE(bar, nullptr) << i;
    if (QString(c.dock) == "+") {
      EXPECT_TRUE(bar->Floating()) << i;
      // A floating toolbar has no dock or row position to compare.
      continue;
    }
    ASSERT_NE(bar->DockedTo(), nullptr) << i;
    EXPECT_EQ(bar->DockedTo()->objectName(), c.dock) << i;
    if (c.at >= 0) {
      EXPECT_EQ(bar->DockPos, c.at) << i;
    } else {
      // The end of the row has no fixed number here, so the check is that the toolbar begins at or
      // beyond the right edge of First.
      EXPECT_GE(bar->DockPos, first->DockPos + first->width()) << i;
    }
  }
}

TEST_F(ToolbarsTest, TabRestorePassesOverAStaleIndexAndGoesOn) {
  TabrixOptions().SetTotalToolbars(3);
  // All three records go to the tab dock, so that their order is decided by the stored tab indices
  // and not by place or row.
  WriteRecord(1, "A", "dockToolbar", "0", "0", {"Cut"});
  WriteRecord(2, "B", "dockToolbar", "0", "0", {"Copy"});
  WriteRecord(3, "C", "dockToolbar", "0", "0", {"Paste"});
  TRegistry reg;
  reg.OpenKey("\\" + kToolbars, true);
  // With a count of 2 the valid indices are 0 and 1, which puts the 7 below out of range.
  reg.WriteInteger("TabToolbarCount", 2);
  reg.CloseKey();
  const auto index = [&](const char* name, int value) {
    reg.OpenKey(QString("\\Config\\Toolbars\\") + name, true);
    reg.WriteInteger("TabToolbarIndex", value);
    reg.CloseKey();
  };
  index("Toolbar1", 7);  // out of range
  index("Toolbar2", 1);
  index("Toolbar3", 0);
  StartLaterRun();
  // C has index 0 and B index 1, so the tabs come in that order and not in record order. A, with
  // index 7, gets no tab, and the toolbars after it are still restored.
  EXPECT_EQ(TabTexts(*main_), (QStringList{"C", "B"}));
}

TEST_F(ToolbarsTest, EveryToolbarGetsItsMenuItemsWhateverItsCaption) {
  TabrixOptions().SetTotalToolbars(3);
  WriteRecord(1, "My Tools", "d97Top", "0", "0", {"Cut"});
  WriteRecord(2, "Custom", "d97Top", "0", "0", {"Copy"});
  WriteRecord(3, "Colour", "d97Top", "0", "0", {"Paste"});
  StartLaterRun();
  // The toolbar items are brought up to date when the View menu is about to open; emitting the
  // signal does this without showing a menu.
  emit main_->Commands->Menu("mnuView")->aboutToShow();
  QMenu* toolbars = main_->Commands->Menu("mnuViewToolbars");
  QStringList captions;
  for (QAction* action : toolbars->actions())
    if (!action->isSeparator()) captions << action->text();
  // The toolbars come first, in record order, then the colour toolbar and the fixed commands.
  // Captions close to the program's own words, Custom and Colour, must not swallow or replace an
  // item.
  EXPECT_EQ(captions, (QStringList{"My Tools", "Custom", "Colour", "Custom Colors", "Tab Bar Visible", "Customize...",
                                   "Restore Default Settings"}));
  QStringList names;
  for (QAction* action : toolbars->actions()) names << action->objectName();
  EXPECT_TRUE(names.contains("popCustom"));
  EXPECT_TRUE(names.contains("poprestore"));

  // Unticking an item hides the toolbar; the pop-up menu shows it unticked.
  QAction* custom = toolbars->actions().at(1);
  custom->trigger();
  EXPECT_FALSE(Bar(*main_, "Custom")->Shown());
  // The pop-up menu takes its ticks when it is about to show, so the signal has to come before
  // they are read.
  emit Toolbars().popToolbar()->aboutToShow();
  for (QAction* action : Toolbars().popToolbar()->actions())
    if (action->text() == "Custom") {
      EXPECT_FALSE(action->isChecked());
    }
}

TEST_F(ToolbarsTest, TagAndMacroButtonsAreCutToTheirWidth) {
  // Names of up to three characters here keep their full caption at width 35. Longer ones are cut
  // to three characters and two dots at width 45, so TABLE becomes <TAB..> and {Signature} becomes
  // {Sig..}.
  const struct {
    bool macro;
    const char* name;
    const char* caption;
    int width;
  } cases[] = {
      {false, "B", "<B>", 35},         {false, "TABLE", "<TAB..>", 45},  {false, "DIV", "<DIV>", 35},
      {true, "{abc}", "{abc}", 35},    {true, "{Signature}", "{Sig..}", 45},
  };
  for (const auto& c : cases) {
    const TNamedButtonFace face = c.macro ? MacroButtonFace(c.name) : TagButtonFace(c.name);
    EXPECT_EQ(face.Caption, c.caption) << c.name;
    EXPECT_EQ(face.Width, c.width) << c.name;
  }
}

TEST_F(ToolbarsTest, SwatchesLoadFromTheStoreThePickerOrThePalette) {
  TTabrixReg& reg = TabrixReg();
  // Stores the values under the names 0, 1, 2 and so on. A list shorter than the swatch count
  // leaves the later entries unset.
  const auto store = [&](const QString& key, const QStringList& values) {
    ASSERT_TRUE(reg.OpenKey(key, true));
    for (int i = 0; i < values.size(); ++i) reg.WriteString(QString::number(i), values[i]);
    reg.CloseKey();
  };
  const QString clip = "\\Software\\Brindle\\Tabrix5\\Config\\ClipColors";
  const QString picker = "\\Software\\Brindle\\Color Picker\\Custom Colours";
  // Nothing stored anywhere: the standard palette.
  EXPECT_EQ(ReadSwatchColours(false)[9], RGBToColor(255, 0, 0));
  EXPECT_EQ(ReadSwatchColours(false)[15], RGBToColor(255, 255, 255));
  // The picker's colours while the program has none of its own.
  store(picker, {"255", "65280"});
  // Colours are stored as decimal numbers with red in the lowest byte: 255 is red, and 65280, or
  // 0x00FF00, is green.
  EXPECT_EQ(ReadSwatchColours(false)[1], RGBToColor(0, 255, 0));
  // The picker has just two entries, and the missing ones read as white instead of falling back to
  // the palette one by one.
  EXPECT_EQ(ReadSwatchColours(false)[2], 0xFFFFFF);
  // The program's own; non-numeric is white; all white is the palette.
  store(clip, {"255", "blue", ""});
  EXPECT_EQ(ReadSwatchColours(false)[0], RGBToColor(255, 0, 0));
  EXPECT_EQ(ReadSwatchColours(false)[1], 0xFFFFFF);
  // With true the program's own colours are passed over: entry 1 is the picker's green, not the
  // white that "blue" gives.
  EXPECT_EQ(ReadSwatchColours(true)[1], RGBToColor(0, 255, 0));
  QStringList white;
  // 16777215 is 0xFFFFFF, white.
  for (int i = 0; i < kSwatchCount; ++i) white << "16777215";
  store(clip, white);
  // Entry 12 tells the two fallbacks apart: the palette has blue there, while the picker's
  // colours, still stored, would give white.
  EXPECT_EQ(ReadSwatchColours(false)[12], RGBToColor(0, 0, 255));
}

TEST_F(ToolbarsTest, SwatchesShowSaveAndInsertTheirColours) {
  StartLaterRun();
  TColourToolbar& colours = *Toolbars().Colours();
  QList<TColourSwatch*> swatches = colours.Swatches();
  ASSERT_EQ(swatches.size(), kSwatchCount);
  // Nothing is stored yet, so swatch 9 carries the palette's red, and its tool tip is the colour
  // in HTML notation.
  EXPECT_EQ(swatches[9]->toolTip(), "#FF0000");
  colours.SetColourPanel(swatches[0], RGBToColor(255, 0, 0));
  colours.SaveCustomColours();
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection("Config\\ClipColors", false));
  // Pure red is written as the decimal 255, the same form that the loading test reads.
  EXPECT_EQ(ReadRegString("0"), "255");
  reg.CloseSection();

  // Side by side, or stacked on the left and right.
  const struct {
    const char* dock;
    QSize size;
  } docks[] = {{"d97Left", {20, 322}}, {"d97Right", {20, 322}}, {"d97Top", {322, 20}}, {"+", {322, 20}}};
  for (const auto& d : docks) {
    // "+" is not the name of a dock, so it cannot be looked up and the toolbar is floated instead.
    if (QString(d.dock) == "+") Toolbars().ToolbarColors->FloatAt({50, 50});
    else Toolbars().ToolbarColors->DockTo(main_->findChild<TDock97*>(d.dock), 0, 0);
    EXPECT_EQ(colours.panColours->size(), d.size) << d.dock;
  }

  // A double click replaces the selection with the hint; without a
  // document it does nothing.
  QTest::mouseDClick(swatches[0], Qt::LeftButton);
  InstallDocumentWindows(*main_);
  const QString path = TempPath("page.html");
  QFile page(path);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<P>colour</P>\r\n");
  page.close();
  ASSERT_TRUE(OpenDocument(path));
  TfrmDoc* doc = MDI()->ActiveDocument();
  // The tag <P> takes positions 0 to 2, so the six letters of "colour" start at 3.
  doc->SelectRange(3, 6);
  colours.ColourPanelDblClick(swatches[0]);
  // Swatch 0 was set to red above, and its hint takes the place of the selected word while the
  // tags around it stay.
  EXPECT_EQ(doc->Text(), "<P>#FF0000</P>\r\n");
}

TEST_F(ToolbarsTest, PartnerButtonNeedsANameAndItsPicture) {
  // The pool folder is named in the registry before the start, so that the start-up and the later
  // set-up calls look in the test's own folder.
  const QString pool = TempPath("pool");
  QDir().mkpath(pool);
  TTabrixReg& reg = TabrixReg();
  reg.OpenSection("AutoDownloader", true);
  reg.WriteString("pool", pool);
  reg.CloseSection();
  // Both files are removed first, so no case inherits one from the case before. A null array means
  // no file; "good" writes a real 16 by 16 bitmap, and other text is written as it stands.
  const auto files = [&](const QByteArray& ini, const QByteArray& bitmap) {
    QFile::remove(pool + "/Partner.ini");
    QFile::remove(pool + "/pButton.bmp");
    if (!ini.isNull()) {
      QFile f(pool + "/Partner.ini");
      f.open(QIODevice::WriteOnly);
      f.write(ini);
    }
    if (bitmap == "good") {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::red);
      image.save(pool + "/pButton.bmp", "BMP");
    } else if (!bitmap.isNull()) {
      QFile f(pool + "/pButton.bmp");
      f.open(QIODevice::WriteOnly);
      f.write(bitmap);
    }
  };
  StartFirstRun();
  TMainToolbars& bars = Toolbars();
  // The button needs a partner name and a picture file. A file that is no readable picture still
  // makes it available, but without an icon.
  const struct {
    QByteArray ini;
    QByteArray bitmap;
    bool available;
    bool glyph;
  } cases[] = {
      {"[Partner]\r\nName=Acme\r\n", "good", true, true},
      {"[Partner]\r\nName=<b>Acme</b>\r\n", "garbage", true, false},
      {"[Partner]\r\n", "good", false, false},
      {"[Partner]\r\nName=Acme\r\n", QByteArray(), false, false},
      {QByteArray(), "good", false, false},
  };
  for (const auto& c : cases) {
    files(c.ini, c.bitmap);
    // The set-up is run again for each case in the same window, so it must also take back an
    // availability that an earlier case gave.
    bars.SetupPartnerButton();
    EXPECT_EQ(main_->Commands->PartnerAvailable, c.available) << c.ini.toStdString();
    if (!c.available) continue;
    EXPECT_EQ(bars.buttPartner->parentWidget(), Bar(*main_, "Insert"));
    EXPECT_EQ(!bars.buttPartner->icon().isNull(), c.glyph) << c.ini.toStdString();
  }
  files("[Partner]\r\nName=<b>Acme</b>\r\n", "good");
  bars.SetupPartnerButton();
  // The hint keeps the partner's name as it was read, markup included.
  EXPECT_EQ(bars.buttPartner->Hint(), "Insert a Link to <b>Acme</b>|Inserts a Link to <b>Acme</b> in your document.");
  // Qt displays a tool tip as rich text when it looks like markup, so the name is escaped there to
  // appear letter by letter.
  EXPECT_TRUE(bars.buttPartner->toolTip().contains("&lt;b&gt;"));
  // The status tip is the part of the hint after the bar, without escaping.
  EXPECT_EQ(bars.buttPartner->statusTip(), "Inserts a Link to <b>Acme</b> in your document.");

  // The partner toolbar stays hidden however it is shown.
  bars.ToolbarPartners->show();
  EXPECT_FALSE(bars.ToolbarPartners->Shown());
}

TEST_F(ToolbarsTest, LayoutIsSavedAndComesBackAtTheNextStart) {
  StartFirstRun();
  TToolbar97* format = Bar(*main_, "Format");
  main_->Frame.tabToolbar->Tabs->setCurrentIndex(2);
  // Dragged out of the tabs onto the left edge: its tab goes.
  format->DockTo(main_->Frame.d97Left, 0, 10);
  EXPECT_EQ(TabTexts(*main_), (QStringList{"Insert", "Navigation", "Styles", "Custom Colors"}));
  // With Format gone, index 2 means Styles; before the drag the same index meant Navigation.
  main_->Frame.tabToolbar->Tabs->setCurrentIndex(2);
  // Closing stores the layout, so it has to succeed before the window is destroyed.
  ASSERT_TRUE(main_->close());
  main_.reset();
  InstallMainWindowParts(nullptr);
  ReleaseTabrixOptions();

  main_ = Create();
  main_->resize(1000, 700);
  RunDeferredStartup(*main_);
  format = Bar(*main_, "Format");
  EXPECT_EQ(format->DockedTo(), main_->Frame.d97Left);
  EXPECT_EQ(format->DockPos, 10);
  EXPECT_EQ(TabTexts(*main_), (QStringList{"Insert", "Navigation", "Styles", "Custom Colors"}));
  // The index is stored as a number and fits only because the tabs come back in the same order: 2
  // is Styles again.
  EXPECT_EQ(main_->Frame.tabToolbar->Tabs->currentIndex(), 2);
  EXPECT_TRUE(Bar(*main_, "Styles")->Shown());
  EXPECT_FALSE(Bar(*main_, "Insert")->Shown());
}

// The Edit toolbar dragged by its grip to the right end of the File
// toolbar's row (the top dock ends where the tabbed toolbar's pane begins):
// it is in sight there (from its start), after View > Toolbars hides and
// shows it, and after each of two restarts; so is it from a record that
// places it past that end, however far.
TEST_F(ToolbarsTest, TheEditToolbarDroppedAtTheEndOfTheFileRowIsSeenShownAgainAndRestarted) {
  StartFirstRun();
  TDock97* top = main_->Frame.d97Top;
  TToolbar97* edit = Bar(*main_, "Edit");
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->DockedTo(), top);
  // The object name is also the toolbar's section in the registry, used further down to change its
  // record.
  const QString section = edit->objectName();
  const QPoint grip(3, 5);
  // The target is 2 pixels inside the right end of the top dock, turned into the toolbar's own
  // coordinates because the mouse events are sent to the toolbar.
  const QPoint drop = edit->mapFromGlobal(top->mapToGlobal(QPoint(top->width() - 2, 5)));
  SendMouse(edit, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
  SendMouse(edit, QEvent::MouseMove, drop, Qt::NoButton, Qt::LeftButton);
  SendMouse(edit, QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(edit->DockedTo(), top);
  EXPECT_TRUE(InSight(edit)) << "dropped: " << edit->x() << " in " << top->width();

  // Opens the View menu anew at each call, so that the tick is current and no action from an
  // earlier filling of the menu is kept.
  const auto viewToolbarsItem = [&] {
    emit main_->Commands->Menu("mnuView")->aboutToShow();
    for (QAction* action : main_->Commands->Menu("mnuViewToolbars")->actions())
      if (action->text() == "Edit") return action;
    return static_cast<QAction*>(nullptr);
  };
  for (const bool shown : {false, true}) {
    QAction* item = viewToolbarsItem();
    ASSERT_NE(item, nullptr);
    // shown is the state wanted after the click, so the item must have the opposite tick before
    // it.
    EXPECT_NE(item->isChecked(), shown);
    item->trigger();
    EXPECT_EQ(Bar(*main_, "Edit")->Shown(), shown);
  }
  // The window lays out the taller dock.
  QCoreApplication::processEvents();
  EXPECT_TRUE(InSight(Bar(*main_, "Edit"))) << "shown again";

  // Taking the window down and starting it are separate steps, so that a test can change the
  // stored record in between.
  const auto restart = [&] {
    ASSERT_TRUE(main_->close());
    main_.reset();
    InstallMainWindowParts(nullptr);
    ReleaseTabrixOptions();
  };
  const auto start = [&] {
    main_ = Create();
    main_->resize(1000, 700);
    RunDeferredStartup(*main_);
    QCoreApplication::processEvents();
  };
  // The second restart reads what the first one saved, which would reveal a position that drifts
  // out of sight a little each time.
  for (int run = 1; run <= 2; ++run) {
    restart();
    start();
    EXPECT_TRUE(InSight(Bar(*main_, "Edit"))) << "restart " << run;
  }
  // 2147483647 is the largest signed 32-bit number: adding even one pixel of width to it in that
  // type would overflow.
  for (const char* pos : {"263", "900", "2147483647"}) {
    // The window must be closed before the record is written, because closing saves the layout and
    // would overwrite it.
    restart();
    TRegIniFile ini(kToolbars);
    ini.WriteString(section, "DockedTo", "d97Top");
    ini.WriteString(section, "DockRow", "0");
    ini.WriteString(section, "DockPos", pos);
    ini.WriteString(section, "Visible", "1");
    start();
    edit = Bar(*main_, "Edit");
    EXPECT_EQ(edit->DockedTo(), main_->Frame.d97Top) << pos;
    EXPECT_TRUE(InSight(edit)) << "stored at " << pos << ", drawn at " << edit->x() << " in "
                                    << main_->Frame.d97Top->width();
    // Bringing Edit back into sight must not push File out of the row.
    EXPECT_TRUE(InSight(Bar(*main_, "File"))) << pos;
  }
}

}  // namespace
