// The welcome wizard's paths and what each writes, the unclean-shutdown
// dialog's two forms, and the help pane's page loading.

#include "ShellTestSupport.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "shell/fCrash.h"
#include "shell/fScoutIntro.h"
#include "shell/helpthrd.h"
#include "shell/uCommandIcons.h"
#include "common/uUIChores.h"
#include "shell/uPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

using P = TResourcePanel;
// Ends in a backslash because Placement appends the panel's group and name directly.
const QString kResource = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Resource\\");

// What the wizard wrote for a panel: "L1" = left and visible, "R0" = right
// and hidden, "" = nothing.
QString Placement(P panel) {
  const TResourcePanelInfo& info = ResourcePanelInfo(panel);
  TRegistry reg;
  // Opened without creating it, so that looking at a panel the wizard left alone does not leave a
  // key behind.
  if (!reg.OpenKey(kResource + info.Group + QLatin1Char('\\') + info.Name, false)) return {};
  const QString dock = reg.ReadString("DockedTo");
  // Only "dockLeft" counts as left and any other value as right. A panel with "dockLeft" and
  // Visible "1" reads as "L1".
  const QString text = (dock == "dockLeft" ? "L" : "R") + reg.ReadString("Visible");
  // Holds for hidden panels too: the last dock equals the current one, and the panel is marked as
  // docked.
  EXPECT_EQ(reg.ReadString("LastDocked"), dock);
  EXPECT_EQ(reg.ReadString("Docked"), "1");
  return text;
}

// One entry per panel in check-list order. A panel without a key still takes its place as an empty
// entry, so a gap shows in the comparison and does not shift the others unnoticed.
QString Placements() {
  QStringList all;
  for (P panel : TScoutIntroWizard::PanelOrder()) all << Placement(panel);
  return all.join(' ');
}

// Seven characters: toolbars 1 to 6 in order, then the colour toolbar, which gives "-" when
// nothing was stored for it.
QString Toolbars() {
  QString text;
  for (int n = 1; n <= 6; ++n) text += TabrixOptions().GetToolbarVisible(n);
  return text + TRegIniFile("Software\\Brindle\\Tabrix5\\Config\\Toolbars").ReadString("ToolbarColors", "Visible", "-");
}

class StartupDialogsTest : public MainWindowTest {};

// The panels in check-list order: Local Files, Property Sheet, WebSites,
// Tags, Macros, Clipboard, Kitbagz, Internet, Bookmarks, Extended.
TEST_F(StartupDialogsTest, WizardPathsWriteTheirPlacementsToolbarsAndSettings) {
  // One way through the wizard and what must be stored afterwards; drive has to leave the wizard
  // closed.
  struct TCase {
    const char* name;
    std::function<void(TScoutIntroWizard&)> drive;
    const char* placements;
    const char* toolbars;
    bool lowMemDoc;
    bool lineGutter;
  };
  // Presses OK until the wanted page is showing, without pressing it on that page. The Closed test
  // ends the loop if the wizard finishes without ever reaching it.
  const auto through = [](TScoutIntroWizard& w, TIntroPage until) {
    while (w.Page != until && !w.Closed) w.btnOkClick();
  };
  const TCase cases[] = {
      {"hardcore", [](TScoutIntroWizard& w) { w.btnHardcoreClick(); }, "L0 L1 L1 R0 R0 R0 R0 R0 L0 R0", "1111111",
       true, false},
      {"intermediate as preset",
       [&](TScoutIntroWizard& w) {
         // The last OK, pressed on the finish page, closes the wizard; stopping at that page would
         // leave it open.
         w.btnIntermediateClick();
         through(w, TIntroPage::tabFinish);
         w.btnOkClick();
       },
       "L1 L1 L1 R1 R0 L0 L1 R0 L0 R0", "1111111", false, true},
      {"intermediate with nothing ticked",
       [&](TScoutIntroWizard& w) {
         w.btnIntermediateClick();
         through(w, TIntroPage::tabIntermediate);
         // Unticking changes only the digit: the first panel goes from "L1" to "L0" and the fourth
         // from "R1" to "R0", so the side is stored for hidden panels as well.
         w.PanelChecked.fill(false);
         // In the order of the toolbar string, these ticks read "1010100".
         w.ToolbarChecked = {true, false, true, false, true, false, false};
         through(w, TIntroPage::tabFinish);
         w.btnOkClick();
       },
       "L0 L0 L0 R0 R0 L0 L0 R0 L0 R0", "1010100", false, true},
      {"beginner at 800x600",
       [&](TScoutIntroWizard& w) {
         w.btnBeginnerClick();
         through(w, TIntroPage::tabFinish);
         w.btnOkClick();
       },
       "L1 L1 L1 R1 R0 L1 L1 R1 L0 R0", "1111111", false, true},
      {"beginner at 1024x768",
       [&](TScoutIntroWizard& w) {
         w.btnBeginnerClick();
         // Set before the pages are walked through. Compared with 800x600, the only difference in
         // the result is the fifth panel, Macros, which turns from "R0" to "R1".
         w.Resolution = 2;
         through(w, TIntroPage::tabFinish);
         w.btnOkClick();
       },
       "L1 L1 L1 R1 R1 L1 L1 R1 L0 R0", "1111111", false, true},
      {"little memory",
       [&](TScoutIntroWizard& w) {
         // Replaces the 512 MB the loop sets before calling drive. With 16 MB the panels stay as
         // in the 800x600 case, but LowMemDoc comes out true.
         w.Memory = [] { return std::optional<std::uint64_t>(16u * 1024 * 1024); };
         w.btnBeginnerClick();
         through(w, TIntroPage::tabFinish);
         w.btnOkClick();
       },
       "L1 L1 L1 R1 R0 L1 L1 R1 L0 R0", "1111111", true, true},
      {"cancel confirmed", [](TScoutIntroWizard& w) { w.btnBeginnerClick(); w.btnCancelClick(true); },
       "L0 L1 L1 R0 R0 R0 R0 R0 L0 R0", "1111111", true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the case before wrote; otherwise a value the wizard failed to write could pass
    // on the strength of an old one.
    TRegistry().DeleteKey("Software\\Brindle\\Tabrix5");
    TScoutIntroWizard wizard;
    // A fixed amount, so that the result does not depend on the memory of the machine running the
    // test.
    wizard.Memory = [] { return std::optional<std::uint64_t>(512u * 1024 * 1024); };
    c.drive(wizard);
    EXPECT_TRUE(wizard.Closed);
    EXPECT_EQ(Placements(), c.placements);
    EXPECT_EQ(Toolbars(), c.toolbars);
    TTabrixOptions& options = TabrixOptions();
    EXPECT_EQ(options.LowMemDoc(), c.lowMemDoc);
    EXPECT_EQ(options.LineGutter(), c.lineGutter);
    EXPECT_TRUE(options.ShowGutter());
    EXPECT_TRUE(options.ImageGutter());
    // There is no browser control: the built-in viewer is the preview.
    TTabrixReg& reg = TabrixReg();
    // A section that is missing counts as false, the same as a stored false.
    const bool useIE = reg.OpenSection(rkOptionsScout, false) && ReadRegBool(reg, rvUseIEScout, false);
    reg.CloseSection();
    EXPECT_FALSE(useIE);
  }
}

TEST_F(StartupDialogsTest, WizardCancelRefusedOrClosedOtherwiseWritesNothing) {
  TScoutIntroWizard wizard;
  wizard.btnIntermediateClick();
  // False is the answer to the confirmation: the wizard stays open, whereas true closes it and
  // stores settings.
  wizard.btnCancelClick(false);
  EXPECT_FALSE(wizard.Closed);
  TfrmScoutIntro form;
  form.Wizard.btnBeginnerClick();
  form.ShowState();
  form.reject();
  // Covers both attempts: neither the refused cancel nor the form closed by reject may create the
  // key.
  EXPECT_FALSE(TRegistry().KeyExists("Software\\Brindle\\Tabrix5\\Config"));
}

TEST_F(StartupDialogsTest, WizardBackRetracesTheWayItCame) {
  for (bool beginner : {true, false}) {
    TScoutIntroWizard wizard;
    wizard.Memory = [] { return std::optional<std::uint64_t>(512u * 1024 * 1024); };
    if (beginner) wizard.btnBeginnerClick();
    else wizard.btnIntermediateClick();
    // Starts with the page the level button led to, so the counts below include the first page as
    // well as the finish page.
    std::vector<TIntroPage> forward{wizard.Page};
    while (wizard.Page != TIntroPage::tabFinish) {
      wizard.btnOkClick();
      forward.push_back(wizard.Page);
    }
    EXPECT_EQ(wizard.OkCaption, "&Finish");
    EXPECT_EQ(forward.size(), beginner ? 15u : 6u);
    // The wizard already stands on the last recorded page, so the way back starts from the one
    // before it.
    for (auto at = forward.rbegin() + 1; at != forward.rend(); ++at) {
      wizard.btnBackClick();
      EXPECT_EQ(wizard.Page, *at);
    }
    EXPECT_EQ(wizard.OkCaption, "&Next >>");
    // One step back from the first page returns to the choice of level, where the wizard buttons
    // are hidden again.
    wizard.btnBackClick();
    EXPECT_EQ(wizard.Page, TIntroPage::tabUserType);
    EXPECT_FALSE(wizard.WizardButtonsShown);
  }
}

TEST_F(StartupDialogsTest, WizardPreviewPageReportsMemoryAndNoBrowserControl) {
  TScoutIntroWizard wizard;
  // The cast matters: 2048 * 1024 * 1024 is 2147483648, one more than a 32-bit int can hold. In
  // kilobytes it is 2048 * 1024 = 2097152, the figure in the label.
  wizard.Memory = [] { return std::optional<std::uint64_t>(std::uint64_t(2048) * 1024 * 1024); };
  wizard.DetectPreviewOptions();
  EXPECT_TRUE(wizard.UseScout);
  EXPECT_FALSE(wizard.ScoutIEEnabled);
  EXPECT_EQ(wizard.lblIEFound, "Tabrix cannot detect the system web engine on your system, and is defaulting to "
                                "the internal Tabrix Scout.");
  EXPECT_TRUE(wizard.lblRAM.startsWith("You currently have 2097152 k Ram available. Using the system web engine"));
  // When the amount is unknown, the sentence about available memory is left out and the advice
  // stands alone.
  wizard.Memory = [] { return std::nullopt; };
  wizard.DetectPreviewOptions();
  EXPECT_TRUE(wizard.lblRAM.startsWith("Using the system web engine instead"));
  // Asks the real probe, not the replacement, so this line needs a machine that reports its
  // memory.
  EXPECT_TRUE(TotalPhysicalMemory().has_value());
}

// The engine that stands in for the platform's browser control is named as
// what it is, and found only when it is there.
TEST_F(StartupDialogsTest, WizardPreviewPageNamesTheSystemWebEngine) {
  TScoutIntroWizard wizard;
  wizard.Memory = [] { return std::optional<std::uint64_t>(std::uint64_t(2048) * 1024 * 1024); };
  // A version other than 0 stands for an engine that was found; the case before leaves the field
  // at its default and gets the opposite answer.
  wizard.BrowserControlVersion = 1;
  wizard.DetectPreviewOptions();
  EXPECT_TRUE(wizard.ScoutIEEnabled);
  EXPECT_EQ(wizard.lblIEFound, "Tabrix has detected that you have the system web engine installed on your system.");
  TfrmScoutIntro form;
  EXPECT_EQ(form.findChild<QRadioButton*>(QStringLiteral("radScoutIE"))->text(), "System Web Engine");
}

TEST_F(StartupDialogsTest, WizardFormClicksThroughTheBeginnerPath) {
  TfrmScoutIntro form;
  // The level buttons carry the program's link picture, as its toolbar button does.
  const QImage link = CommandIcon(QStringLiteral("bmpTabrixLink")).pixmap(16).toImage();
  ASSERT_FALSE(link.isNull());
  for (QPushButton* level : {form.btnHardcore, form.btnIntermediate, form.btnBeginner})
    EXPECT_EQ(level->icon().pixmap(16).toImage(), link) << level->text().toStdString();
  // A fixed border, and no title-bar button the window asks for.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
  form.Wizard.Memory = [] { return std::optional<std::uint64_t>(512u * 1024 * 1024); };
  // The form is not shown in this case, so isVisible would be false for everything on it; isHidden
  // reads the panel's own state.
  EXPECT_TRUE(form.pnlWizard->isHidden());
  form.btnBeginner->click();
  EXPECT_EQ(form.pageIntroWizard->currentIndex(), int(TIntroPage::tabIntro));
  EXPECT_EQ(form.btnOk->text(), "&Next >>");
  // The same choice as Resolution = 2 in the path cases, and the reason Macros ends as "R1" below.
  form.cmbRes->setCurrentIndex(2);
  form.btnOk->click();
  form.btnOk->click();
  // Bookmarks unticked by the preset; the user ticks it on its page.
  while (form.Wizard.Page != TIntroPage::tabBookmarks) form.btnOk->click();
  // Ticked while its page is showing, before OK moves on. The check boxes are indexed by the
  // panel's enum value, not by its place in the check list.
  form.chkBeginner[size_t(P::Faves)]->setChecked(true);
  while (form.result() != QDialog::Accepted) form.btnOk->click();
  // The preset alone would give "L0" here, so the "1" comes from the user's tick.
  EXPECT_EQ(Placement(P::Faves), "L1");
  EXPECT_EQ(Placement(P::Macros), "R1");
  EXPECT_EQ(Placement(P::ExtChar), "R0");
}

// Every page shows its picture: the wizards' picture beside the
// introduction, the toolbars and the finish; the toolbar selected, drawn as
// the main window draws it; the panel selected; each beginner's page its
// panel; the preview's pages the preview.
TEST_F(StartupDialogsTest, WizardPagesShowTheirPictures) {
  // Comes before the form is built, so that the pictures are available when its pages ask for
  // them.
  InstallProgramPictures();
  TfrmScoutIntro form;
  form.show();
  // Gives an empty image for a missing label, so the check fails instead of crashing. Both sides
  // are brought to one format, because QImage treats images of different formats as unequal.
  const auto shown = [](const QLabel* label) {
    return label ? label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
  };
  const auto label = [&](const char* name) { return form.findChild<QLabel*>(QLatin1String(name)); };
  // Pairs a list with the label that shows its selected row and with the function that names the
  // picture for a row.
  const struct {
    QListWidget* list;
    QLabel* picture;
    std::function<QString(int)> name;
  } lists[] = {{form.chkToolbars, label("imgToolbar"), &TScoutIntroWizard::ToolbarPicture},
               {form.chklstPanels, label("imgPanel"), &TScoutIntroWizard::PanelPicture}};
  for (const auto& list : lists) {
    ASSERT_TRUE(list.picture);
    // Empty at first, so row 0 is compared with no picture; from then on a label that fails to
    // follow the selection is caught.
    QImage before;
    for (int row = 0; row < list.list->count(); ++row) {
      list.list->setCurrentRow(row);
      const QImage picture = shown(list.picture);
      EXPECT_TRUE(ShowsAPicture(picture)) << list.list->objectName().toStdString() << " " << row;
      EXPECT_EQ(picture.size(), ResourceBitmap(list.name(row)).size()) << list.name(row).toStdString();
      EXPECT_NE(picture, before) << list.name(row).toStdString() << " shows the picture of the row before";
      before = picture;
    }
  }
  for (const char* paintBox : {"paintIntro", "paintToolbars", "paintFinish"}) {
    QWidget* box = form.findChild<QWidget*>(QLatin1String(paintBox));
    ASSERT_TRUE(box) << paintBox;
    // The stacked widget shows one page at a time, so the page holding the box is brought forward
    // before the box is grabbed.
    form.pageIntroWizard->setCurrentWidget(box->parentWidget());
    EXPECT_TRUE(ShowsAPicture(box->grab().toImage())) << paintBox;
  }
  for (const char* name : {"imgScout", "imgScout2"})
    EXPECT_EQ(shown(label(name)), ResourceBitmap(QStringLiteral("bmpScoutPanel")).convertToFormat(QImage::Format_ARGB32))
        << name;
  // The enum values double as page indexes in the stack, so the beginner's pages must stay
  // together and in the same order in both.
  for (int page = int(TIntroPage::tabLocal); page <= int(TIntroPage::tabClipboard); ++page) {
    const QWidget* widget = form.pageIntroWizard->widget(page);
    bool pictured = false;
    // A page may hold text labels too, so one label with a picture is enough.
    for (const QLabel* each : widget->findChildren<QLabel*>()) pictured = pictured || ShowsAPicture(shown(each));
    EXPECT_TRUE(pictured) << "beginner page " << page;
  }
}

TEST_F(StartupDialogsTest, CrashDialogForms) {
  // With LowMemDoc on, the preview was already off, so the dialog takes its driver form whatever
  // viewer is stored. Otherwise useIE decides which viewer the caption names.
  struct TCase {
    const char* name;
    bool lowMemDoc;
    bool useIE;
    bool driverForm;
    const char* captionStart;
  };
  const TCase cases[] = {
      {"preview off", true, false, true, "Tabrix failed to shutdown normally the last time it was used. If this"},
      {"built-in viewer", false, false, false, "Tabrix failed to shutdown normally the last time it was used.  A "
                                               "common reason for this problem is a system conflict with the Internal"},
      {"system browser", false, true, false, "Tabrix failed to shutdown normally the last time it was used.  A "
                                             "common reason for this problem is a system conflict with the system web engine"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TCrashDialog dialog(c.lowMemDoc, c.useIE);
    EXPECT_EQ(dialog.DriverForm, c.driverForm);
    EXPECT_TRUE(dialog.lblCaption.startsWith(c.captionStart));
    EXPECT_EQ(dialog.btnShowVideoVisible, c.driverForm);
    EXPECT_EQ(dialog.groupScoutVisible, !c.driverForm);
    // The driver form has no viewer to offer, so nothing is selected; the other form starts on its
    // first entry.
    EXPECT_EQ(dialog.cmbSCOUTIndex, c.driverForm ? -1 : 0);
  }
}

TEST_F(StartupDialogsTest, CrashDialogWritesOnlyWhatItOffers) {
  TTabrixOptions& options = TabrixOptions();
  {
    options.SetLowMemDoc(true);
    TCrashDialog driver(true, false);
    driver.btnShowVideoClick();
    EXPECT_TRUE(driver.VideoHelpShown);
    EXPECT_FALSE(driver.lblShowVisible);
    // Accepting the driver form leaves both options as they were, since it offers no choice of
    // preview or viewer.
    driver.FormClose(true);
    EXPECT_TRUE(options.LowMemDoc());
    EXPECT_TRUE(options.ShowTabrixCrashed());
  }
  {
    options.SetLowMemDoc(false);
    options.SetIEScout(true);
    TCrashDialog preview(false, true);
    // Accepted without touching anything: the preview stays on, and the viewer changes from the
    // system engine to the other one, which the dialog offers by default.
    preview.FormClose(true);
    EXPECT_FALSE(options.LowMemDoc());
    EXPECT_FALSE(options.IEScout());
  }
  // Turning the preview off greys out the viewer choice, which offers the
  // other viewer: the viewer in use stays.
  for (const bool useIE : {false, true}) {
    SCOPED_TRACE(useIE ? "system browser in use" : "built-in viewer in use");
    options.SetLowMemDoc(false);
    options.SetIEScout(useIE);
    TCrashDialog off(false, useIE, true);
    off.chkLowMem = false;
    // The field is plain data and sends no signal when it changes, so the handler is called by
    // hand, as a click on the box would do.
    off.chkLowMemClick();
    EXPECT_FALSE(off.groupScoutEnabled);
    off.FormClose(true);
    EXPECT_TRUE(options.LowMemDoc());
    EXPECT_EQ(options.IEScout(), useIE);
  }
  {
    options.SetLowMemDoc(false);
    TCrashDialog cancelled(false, false);
    cancelled.chkShow = true;
    cancelled.chkLowMem = false;
    // False means the dialog was cancelled. The unticked preview box, which turned LowMemDoc on in
    // the loop above, has no effect here.
    cancelled.FormClose(false);
    EXPECT_FALSE(options.ShowTabrixCrashed());
    EXPECT_FALSE(options.LowMemDoc());
  }
}

TEST_F(StartupDialogsTest, CrashFormOffersNoSystemBrowserAndShowsTheHelpText) {
  // Set before the form is built, as the form takes no arguments and chooses its shape from the
  // options.
  TabrixOptions().SetLowMemDoc(true);
  {
    TfrmCrash form;
    EXPECT_EQ(form.windowTitle(), "Error Closing Tabrix");
    EXPECT_TRUE(form.groupScout->isHidden());
    form.btnShowVideo->click();
    ASSERT_NE(form.memVideo, nullptr);
    EXPECT_TRUE(form.memVideo->toPlainText().startsWith("What is a video card?"));
    EXPECT_TRUE(form.lblCaption->isHidden());
    EXPECT_TRUE(form.btnShowVideo->isHidden());
  }
  TabrixOptions().SetLowMemDoc(false);
  TfrmCrash form;
  auto* items = qobject_cast<QStandardItemModel*>(form.cmbSCOUT->model());
  ASSERT_NE(items, nullptr);
  // The system browser stays in the list but cannot be chosen.
  EXPECT_FALSE(items->item(1)->isEnabled());
  EXPECT_EQ(form.cmbSCOUT->currentText(), "Tabrix Viewer");
  form.chkLowMem->setChecked(false);
  EXPECT_FALSE(form.cmbSCOUT->isEnabled());
  form.chkShow->setChecked(true);
  form.accept();
  // The boxes and the options run in opposite directions: an unticked preview box stores LowMemDoc
  // as true, and a ticked chkShow stores ShowTabrixCrashed as false.
  EXPECT_TRUE(TabrixOptions().LowMemDoc());
  EXPECT_FALSE(TabrixOptions().ShowTabrixCrashed());
}

// Records the files it is told to load and is never busy, so a page is not held back on its
// account.
class TFakeViewer final : public THelpViewer {
 public:
  using THelpViewer::THelpViewer;
  void LoadFile(const QString& fileName) override { Loaded << fileName; }
  bool Busy() const override { return false; }
  QStringList Loaded;
};

TEST_F(StartupDialogsTest, HelpPagesLoadLaterOnTheInterfaceThreadOnce) {
  QDir().mkpath(AppDir() + "htmlhelp");
  // The file must exist: the request for "missing" further down shows that a page without one is
  // not loaded.
  QFile page(AppDir() + "htmlhelp/index.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<HTML></HTML>");
  page.close();
  TFakeViewer* viewer = nullptr;
  HelpViewerFactory() = [&](QObject* owner) { return viewer = new TFakeViewer(owner); };
  // The factory captures a local variable by reference, so it must not outlive the case, not even
  // when an ASSERT leaves early. Being declared before help, the guard runs after help is
  // destroyed.
  const auto restore = qScopeGuard([] { HelpViewerFactory() = nullptr; });
  TPropertySheetHelp help(nullptr);
  help.RequestPage("index");
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(help.timHelp.isActive());
  // Calls the timer's handler directly, so the case does not depend on the interval.
  help.timHelpTimer();
  EXPECT_TRUE(viewer->Loaded.isEmpty());  // queued, not run yet
  QCoreApplication::processEvents();
  EXPECT_EQ(viewer->Loaded, QStringList{AppDir() + "htmlhelp/index.html"});
  help.RequestPage("index");
  help.timHelpTimer();
  help.RequestPage("missing");
  help.timHelpTimer();
  help.HelpProperty()->State = 1;
  help.timHelpTimer();
  QCoreApplication::processEvents();
  // Still the one load from before: asking for the page already shown, for a page without a file,
  // and a tick with State at 1 each add nothing.
  EXPECT_EQ(viewer->Loaded.size(), 1);
}

}  // namespace
