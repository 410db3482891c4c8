// The system-browser main window offscreen on a fake browser: the built-in
// viewer hidden, the placeholder and the documents' names in the address
// box, the buttons, the percentage panel's place, the preview file written
// on entry, Download with No; then the start-up's choice of the window, the
// second start of a fresh installation, and the wizard and crash dialog
// with the browser control present and absent.

#include "support/FixtureCheck.h"
#include "MainIEFakes.h"
#include "common/CURLHistory.h"
#include "common/uIntegration.h"
#include "common/uPathUtils.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "scout/uFrameScout.h"
#include "shell/ShellTestSupport.h"
#include "shell/fCrash.h"
#include "shell/fScoutIntro.h"
#include "mainie/fMainIE.h"
#include "shell/uDocumentParts.h"
#include "shell/uResourceParts.h"
#include "support/AddressSpace.h"
#include "support/ChildRun.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QStandardItemModel>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::mainie;
using tabrix::test::TFakeBrowser;

namespace {

// A fake that finishes every load at once, as the control reports it.
class TLoadingFake final : public IBrowserControl {
 public:
  // Holds the call list, the location and the event sink. The wrapper forwards to it, and the
  // tests also read and set these directly through browser_->Inner.
  TFakeBrowser Inner;
  QWidget* Widget() override { return nullptr; }
  void SetEvents(IBrowserEvents* events) override { Inner.SetEvents(events); }
  void Stop() override { Inner.Stop(); }
  void GoBack() override { Inner.GoBack(); }
  void GoForward() override { Inner.GoForward(); }
  QString LocationURL() const override { return Inner.LocationURL(); }
  // Runs a whole load inside the call: the window has its begin, progress, complete and navigate
  // events before Navigate returns. Code that follows a navigation therefore sees a finished page
  // without turning the event loop.
  void Navigate(const QString& address) override {
    Inner.Navigate(address);
    // What the page shows, read as the control reads it.
    QFile page(address);
    // Exactly one entry is added per navigation. An address that cannot be opened as a file adds
    // an empty string, so positions in Shown still match the order of the calls.
    Shown << (page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString());
    // Without a sink the page is still recorded, but no event is sent.
    if (!Inner.Events) return;
    Inner.Events->DownloadBegin();
    Inner.Events->ProgressChange(50, 100);
    Inner.Events->ProgressChange(-1, 100);
    Inner.Events->DownloadComplete();
    Inner.Events->NavigateComplete(address);
  }
  // A load has ended by the time Navigate returns, so there is no moment at which an outside
  // caller could find one running.
  bool Loading() const override { return false; }
  qint64 LoadingForMs() const override { return 0; }
  void FreshPage() override { Inner.FreshPage(); }
  bool Painted() const override { return true; }
  /// The text of each page opened, in order.
  QStringList Shown;
};

// Gives each test a started main window whose browser is a TLoadingFake, with the placeholder
// already loaded and no document open.
class MainIEWindowTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
    scout::InstallMainScout();
    main_ = std::make_unique<TfrmMainIE>(QStringList{}, [this] {
      auto browser = std::make_unique<TLoadingFake>();
      // The raw pointer is taken before ownership passes to the window, so browser_ may be used
      // only while main_ lives.
      browser_ = browser.get();
      return browser;
    });
    main_->FormCreate();
    InstallDocumentWindows(*main_);
    main_->resize(900, 700);
    RunDeferredStartup(*main_);
    // Start-up work is finished before the test body begins. The placeholder test relies on this,
    // as it checks the address without waiting itself.
    ASSERT_TRUE(test::WaitFor([&] { return main_->PreviewSettled(); }));
  }
  void TearDown() override {
    // main_ is still null when SetUp fails before making the window, and the base class must be
    // torn down even then. Otherwise the documents go first, then the form, then the window
    // object.
    if (main_) {
      CloseAllDocuments();
      main_->FormClose();
      main_.reset();
    }
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  QString Address() const { return main_->cmbURL->currentText(); }
  // Asks the window for its current preview address. This is not the list TLoadingFake::Shown,
  // which holds the text of the pages opened.
  QString Shown() const {
    QString url;
    main_->GetPreviewURL(url);
    return url;
  }
  // Writes the bytes unchanged, so the line ends stay as given, and closes the file before the
  // document is read from it. The result is whichever document is active afterwards, which can be
  // null, so callers check it first.
  TfrmDoc* Open(const QString& name, const QByteArray& text) {
    QFile file(TempPath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    EXPECT_TRUE(OpenDocument(TempPath(name)));
    return MDI()->ActiveDocument();
  }

  std::unique_ptr<TfrmMainIE> main_;
  TLoadingFake* browser_ = nullptr;
};

TEST_F(MainIEWindowTest, PlaceholderAtStartWithTheBuiltInViewerHidden) {
  EXPECT_EQ(Shown(), scout::TfrmMainScout::PlaceholderFile());
  EXPECT_TRUE(Address().isEmpty());
  ASSERT_TRUE(main_->ctlScout);
  EXPECT_TRUE(main_->ctlScout->isHidden());
  EXPECT_EQ(main_->ctlScout->parentWidget(), main_.get());
  QString placeholder;
  ASSERT_TRUE(LoadTextFile(scout::TfrmMainScout::PlaceholderFile(), placeholder));
  EXPECT_TRUE(placeholder.contains(QStringLiteral("SCOUT Internal Preview Area")));
}

TEST_F(MainIEWindowTest, AddressBoxNamesTheDocumentNotItsPreviewFile) {
  TfrmDoc* saved = Open(QStringLiteral("page.html"), "<P>Saved</P>\r\n");
  ASSERT_TRUE(saved);
  // The push to the preview comes some time after opening, so the test waits for the window to
  // report the new file before it compares the address box.
  ASSERT_TRUE(test::WaitFor([&] { return Shown() == saved->PreviewFileName(); }));
  EXPECT_EQ(Address(), saved->FileName());
  TfrmDoc* untitled = NewDocument();
  ASSERT_TRUE(untitled);
  ASSERT_TRUE(test::WaitFor([&] { return Shown() == untitled->PreviewFileName(); }));
  EXPECT_EQ(Address(), QStringLiteral("Untitled"));
  ASSERT_TRUE(CloseAllDocuments());
  ASSERT_TRUE(test::WaitFor([&] { return Shown() == scout::TfrmMainScout::PlaceholderFile(); }));
  EXPECT_TRUE(Address().isEmpty());
}

// A page closed while its text was on its way to the preview (written, not
// yet shown), and a new page opened where the closed one lay in memory: the
// closed page's text is not shown, not even for one push, and the new page
// is. The page beside it in its folder keeps their preview file in use.
TEST_F(MainIEWindowTest, AClosedPagesTextIsNotShownForANewPageOpenedWhereItLayInMemory) {
  ASSERT_TRUE(Open(QStringLiteral("beside.html"), "<P>Beside</P>\r\n"));
  bool landed = false;
  // Whether a new page gets the memory of the old one is up to the allocator, so the case is tried
  // up to 20 times and ends at the first match.
  for (int attempt = 0; attempt < 20 && !landed; ++attempt) {
    TfrmDoc* closing = Open(QStringLiteral("closing.html"), "<P>Closing</P>\r\n");
    ASSERT_TRUE(closing);
    ASSERT_TRUE(test::WaitFor([&] { return main_->PreviewSettled(); }));
    const QString previewFile = closing->PreviewFileName();
    // Looks at the file itself, not at the window, to learn that the push has been written before
    // the window has taken notice of it.
    const auto written = [&] {
      QFile file(previewFile);
      return file.open(QIODevice::ReadOnly) && file.readAll().contains("Closing");
    };
    // The earlier push also contains "Closing". With that file gone, written() can become true
    // only through the push asked for next.
    QFile::remove(previewFile);
    // Its push written; the window has not yet heard so.
    ASSERT_TRUE(main_->RefreshDocument(*closing));
    bool held = false;
    // Each turn handles events once and then polls the file up to 20 times, a millisecond apart,
    // without handling any. A write that ends during the polling is thus caught while its notice
    // still waits in the queue. With 200 turns that is at least 4 seconds before giving up.
    for (int turn = 0; turn < 200 && !held; ++turn) {
      QCoreApplication::processEvents();
      // Looked at without taking the window's events meanwhile.
      for (int look = 0; look < 20 && !held; ++look) {
        held = written();
        if (!held) QThread::msleep(1);
      }
    }
    ASSERT_TRUE(held) << "the push is written";
    // Kept only to compare addresses; the page behind it is gone after the close.
    const void* where = closing;
    {
      TUnaskedCloseScope unasked;
      ASSERT_TRUE(closing->CloseDocument());
    }
    // Objects given to deleteLater are freed only when this event is delivered. Without it the
    // closed page would still hold its memory, and the new one could not be placed there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Marks the end of the pages opened so far, so the check below covers only those opened after
    // the close. Earlier entries rightly contain the closed page's text.
    const qsizetype before = browser_->Shown.size();
    TfrmDoc* fresh = NewDocument();
    ASSERT_TRUE(fresh);
    landed = static_cast<const void*>(fresh) == where;
    ASSERT_TRUE(test::WaitFor([&] { return main_->PreviewSettled() && Shown() == fresh->PreviewFileName(); }));
    if (landed) {
      for (qsizetype i = before; i < browser_->Shown.size(); ++i)
        EXPECT_FALSE(browser_->Shown[i].contains(QStringLiteral("Closing"))) << "the closed page is shown";
      EXPECT_EQ(Address(), QStringLiteral("Untitled"));
    }
    // The new page is closed and freed as well, so each attempt starts with only the page beside
    // it open.
    TUnaskedCloseScope unasked;
    ASSERT_TRUE(fresh->CloseDocument());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // If no attempt reused the address, the checks inside the loop were never reached and the run
  // has shown nothing about reuse.
  TABRIX_NEED_FIXTURE(landed, "no new page was made where a closed one lay in memory");
}

TEST_F(MainIEWindowTest, EventsDriveTheButtonsAndThePercentage) {
  // The events go straight to the window's logic, so the load can be held at 25 of 100, which the
  // fake's Navigate would run through to its end.
  IBrowserEvents& events = main_->Logic();
  events.CommandStateChange(kCommandBack, true);
  events.DownloadBegin();
  events.ProgressChange(25, 100);
  EXPECT_TRUE(main_->btnBack->isEnabled());
  EXPECT_FALSE(main_->btnForward->isEnabled());
  EXPECT_TRUE(main_->btnAbort->isEnabled());
  EXPECT_EQ(main_->lblPercentage->text(), QStringLiteral("25%"));
  EXPECT_FALSE(main_->lblPercentage->isHidden());
  events.CommandStateChange(kCommandForward, true);
  events.CommandStateChange(kCommandBack, false);
  // A progress of -1 followed by the completion ends the load: the percentage is hidden again and
  // the stop button goes off.
  events.ProgressChange(-1, 100);
  events.DownloadComplete();
  EXPECT_FALSE(main_->btnBack->isEnabled());
  EXPECT_TRUE(main_->btnForward->isEnabled());
  EXPECT_FALSE(main_->btnAbort->isEnabled());
  EXPECT_TRUE(main_->lblPercentage->isHidden());
  main_->PreviewBack();
  main_->PreviewForward();
  main_->StopPreview();
  // Only the last three calls are compared, because the start-up has already left its own in the
  // list.
  EXPECT_EQ(browser_->Inner.Calls.mid(browser_->Inner.Calls.size() - 3),
            (QStringList{QStringLiteral("GoBack"), QStringLiteral("GoForward"), QStringLiteral("Stop")}));
}

TEST_F(MainIEWindowTest, PercentageSitsLeftOfTheWindowButtonsInTheFullToolbarOnly) {
  main_->ExpandPreviewToolbar(true);
  main_->ArrangePreview(0);
  EXPECT_FALSE(main_->panPercentage->isHidden());
  const QRect percentage = main_->panPercentage->geometry();
  EXPECT_GT(percentage.width(), 0);
  // QRect::right() is the last column inside the rectangle, x + width - 1. A panel at x 100 with
  // width 40 has right 139, and its neighbour starts at 140.
  EXPECT_EQ(percentage.right() + 1, main_->panRightAlign->x());
  EXPECT_LE(main_->cmbURL->geometry().right(), percentage.left());
  main_->ExpandPreviewToolbar(false);
  main_->ArrangePreview(0);
  EXPECT_TRUE(main_->panPercentage->isHidden());
}

TEST_F(MainIEWindowTest, EnteringThePreviewWritesTheActiveDocument) {
  TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P>One</P>\r\n");
  ASSERT_TRUE(doc);
  QFile::remove(doc->PreviewFileName());
  doc->SetText(QStringLiteral("<P>Two</P>\r\n"));
  // The file is read directly after this call with no turn of the event loop between, so entering
  // must write it before returning.
  browser_->Inner.Events->Enter();
  QString written;
  ASSERT_TRUE(LoadTextFile(doc->PreviewFileName(), written));
  EXPECT_EQ(written, QStringLiteral("<P>Two</P>\r\n"));
}

// Each time the preview takes the focus a long page is written from the
// document's own snapshot, never copied whole: with room left for no copy
// of its text the preview file is still written whole, and the program and
// the page stay.
TEST_F(MainIEWindowTest, EnteringThePreviewWritesALongPageWithoutACopyOfItsText) {
  // The limit on address space applies to a whole process, so the case runs in a child. The parent
  // only starts it and returns.
  if (!test::InChildRun()) {
    test::RunCaseInChild({}, {}, 600000);
    return;
  }
  QByteArray block;
  // Lines are added until the block reaches 1 MiB. Repeated 20 times it is a little over 20 MB of
  // ASCII, and twice that as UTF-16 in a QString.
  for (int i = 0; block.size() < 1024 * 1024; ++i)
    block += "<P>Line " + QByteArray::number(i) + " with <B>bold</B> words.</P>\r\n";
  TfrmDoc* doc = Open(QStringLiteral("long.html"), block.repeated(20));
  ASSERT_TRUE(doc);
  // The typed line is not in the file on disk, so the preview must come from the document's own
  // text and not from the saved file.
  doc->InsertTextAt(QStringLiteral("<P>typed</P>\r\n"), 0);
  // The push caused by opening and typing must be over before the file is removed and the room
  // cut; otherwise it could write the file in place of the entry under test.
  ASSERT_TRUE(test::WaitFor([&] { return main_->PreviewSettled(); }));
  QFile::remove(doc->PreviewFileName());
  {
    // The text takes 40 MB as one string.
    test::ScopedAddressSpaceRoom room(16ULL * 1024 * 1024);
    ASSERT_TRUE(room.Set);
    test::ScopedMessageAnswer ok(mrOk);
    browser_->Inner.Events->Enter();
    // Running short of memory would be expected to show as a message, so the list of boxes must
    // stay empty.
    EXPECT_TRUE(ok.Asked().empty());
  }
  QFile written(doc->PreviewFileName());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The typed line is 12 characters plus CR and LF, 14 bytes, in front of the 20 blocks.
  EXPECT_EQ(written.size(), 20 * block.size() + 14);
  EXPECT_EQ(written.read(14), QByteArray("<P>typed</P>\r\n"));
  // Writing the preview file does not count as saving, so the typed change still marks the
  // document.
  EXPECT_TRUE(doc->Dirty());
}

TEST_F(MainIEWindowTest, DownloadWithNoTakesTheShownPagesSource) {
  const QString page = TempPath(QStringLiteral("shown.htm"));
  ASSERT_TRUE(SaveTextFile(page, QStringLiteral("<P>Shown page</P>")));
  // The page must really be the one shown, because the answer No takes the source of the shown
  // page.
  ASSERT_TRUE(main_->NavigatePreview(page));
  main_->cmbURL->setEditText(page);
  {
    test::ScopedMessageAnswer no(mrNo);
    main_->btnGetPageClick();
  }
  ASSERT_TRUE(MDI()->ActiveDocument());
  EXPECT_EQ(MDI()->ActiveDocument()->Text().trimmed(), QStringLiteral("<P>Shown page</P>"));
  // A web page that cannot be fetched gives an empty document.
  browser_->Inner.Location = QStringLiteral("http://127.0.0.1:9/none.htm");
  main_->cmbURL->setEditText(browser_->Inner.Location);
  {
    test::ScopedMessageAnswer no(mrNo);
    main_->btnGetPageClick();
  }
  // Both downloads opened a document of their own, the failed one included.
  EXPECT_EQ(MDI()->Count(), 2);
  EXPECT_TRUE(MDI()->ActiveDocument()->Text().isEmpty());
}

TEST_F(MainIEWindowTest, TypedAddressOfAnotherKindIsRefused) {
  // The start-up has already navigated. With the list cleared, an empty list afterwards means the
  // typed address caused no call at all.
  browser_->Inner.Calls.clear();
  main_->cmbURL->setEditText(QStringLiteral("ftp://127.0.0.1/a.htm"));
  test::ScopedMessageAnswer boxes;
  main_->cmbURLClick();
  EXPECT_TRUE(browser_->Inner.Calls.isEmpty());
  EXPECT_TRUE(boxes.Asked().empty());
}

// --- the start-up

class MainIEStartupTest : public test::MainWindowTest {
 protected:
  // The probe and the factories are global. They are reset so that the lambdas of one test do not
  // reach the next.
  void TearDown() override {
    InstallWebBrowserControlProbe(nullptr);
    InstallMainIEFactory(nullptr);
    InstallMainScoutFactory(nullptr);
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  // Stores the choice of preview in the registry section that the start-up and the crash dialog
  // read, and closes the section again.
  void StoreUseIE(bool on) {
    TTabrixReg& reg = TabrixReg();
    reg.OpenSection(rkOptionsScout, true);
    reg.WriteBool(rvUseIEScout, on);
    reg.CloseSection();
  }
};

TEST_F(MainIEStartupTest, ClassChoiceWithTheControl) {
  struct Case {
    bool lowMem, useIE;
    int version;
    TMainFormClass chosen;
    size_t boxes;
  } cases[] = {
      {false, true, 4, TMainFormClass::MainIE, 0},       {false, true, -1, TMainFormClass::MainScout, 1},
      {false, false, 4, TMainFormClass::MainScout, 0},   {true, true, 4, TMainFormClass::Main, 0},
  };
  // A version of 4 stands for a control that is present, -1 for one that is absent. Choosing the
  // control where it is absent gives the built-in preview and one message; low memory gives the
  // plain window whatever else is set, without a message.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lowMem << c.useIE << c.version);
    TabrixOptions().SetLowMemDoc(c.lowMem);
    StoreUseIE(c.useIE);
    test::ScopedMessageAnswer boxes;
    EXPECT_EQ(ChooseMainFormClass(c.version), c.chosen);
    EXPECT_EQ(boxes.Asked().size(), c.boxes);
  }
}

TEST_F(MainIEStartupTest, FailingFactoryFallsBackToTheBuiltInPreview) {
  // The fallback is built by the factory installed here, so it must be in place before the first
  // case.
  scout::InstallMainScout();
  struct Case {
    const char* name;
    std::function<TfrmMain*(const QStringList&)> factory;
    size_t boxes;
    const char* made;
  } cases[] = {
      {"control unavailable", [](const QStringList&) -> TfrmMain* { throw BrowserControlUnavailable("none"); }, 1,
       "tabrix::scout::TfrmMainScout"},
      {"other failure", [](const QStringList&) -> TfrmMain* { throw std::runtime_error("other"); }, 0,
       "tabrix::scout::TfrmMainScout"},
      {"made", [](const QStringList& params) -> TfrmMain* {
         return new TfrmMainIE(params, [] { return std::make_unique<TFakeBrowser>(); });
       }, 0, "tabrix::mainie::TfrmMainIE"},
      {"control missing in the window", [](const QStringList& params) -> TfrmMain* {
         // Here the factory itself works, but the window gets a null control. The outcome must
         // equal that of the exception: one message and the built-in preview.
         return new TfrmMainIE(params, [] { return std::unique_ptr<IBrowserControl>(); });
       }, 1, "tabrix::scout::TfrmMainScout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMainIEFactory(c.factory);
    test::ScopedMessageAnswer boxes;
    std::unique_ptr<TfrmMain> made(CreateMainForm(TMainFormClass::MainIE, {}));
    ASSERT_TRUE(made);
    // The meta-object names the class really made, with its namespaces, although the pointer is to
    // the common base.
    EXPECT_STREQ(made->metaObject()->className(), c.made);
    // This check has to end the test on a mismatch, since front() below may not be called on an
    // empty list.
    ASSERT_EQ(boxes.Asked().size(), c.boxes);
    if (c.boxes) {
      EXPECT_TRUE(boxes.Asked().front().text.startsWith(QStringLiteral("Tabrix can not use the system web engine")));
    }
  }
}

TEST_F(MainIEStartupTest, FreshInstallationsSecondStartUsesTheControlWhereItIs) {
  for (int version : {4, -1}) {
    SCOPED_TRACE(version);
    // The probe stays installed after this lambda's surroundings are gone, so the version is
    // captured by value.
    InstallWebBrowserControlProbe([version] { return version; });
    TTabrixReg& reg = TabrixReg();
    // Removes any stored choice, so the start that follows has to settle it by the probe alone, as
    // after a fresh installation.
    if (reg.OpenSection(rkOptionsScout, true)) reg.DeleteValue(rvUseIEScout);
    reg.CloseSection();
    bool closed = false;
    auto main = StartAfterEarlierRun(closed);
    test::ScopedMessageAnswer boxes;
    // With version 4 the system browser window is chosen, with -1 the built-in one.
    EXPECT_EQ(ChooseMainFormClass(GetWebBrowserControlVersion()),
              version > 0 ? TMainFormClass::MainIE : TMainFormClass::MainScout);
    main->FormClose();
  }
}

TEST_F(MainIEStartupTest, WizardAndCrashDialogOfferTheControlOnlyWhereItIs) {
  InstallStartupDialogs();
  for (int version : {4, -1}) {
    SCOPED_TRACE(version);
    InstallWebBrowserControlProbe([version] { return version; });
    bool offered = false;
    // The hook stands in for running the dialog: it clicks through the wizard in code and then
    // rejects it. Any other dialog is rejected at once and leaves offered false.
    auto previous = SetModalHook([&](QDialog& dialog) {
      auto* wizard = qobject_cast<TfrmScoutIntro*>(&dialog);
      if (!wizard) return int(QDialog::Rejected);
      TScoutIntroWizard& w = wizard->Wizard;
      // A fixed memory figure keeps the wizard's path independent of the machine the test runs on.
      w.Memory = [] { return std::optional<std::uint64_t>(1ULL << 32); };
      w.btnIntermediateClick();
      while (w.Page != TIntroPage::tabScout2 && w.Page != TIntroPage::tabFinish) w.btnOkClick();
      // The loop above also stops at the finish page, so it ends even if the preview page is
      // passed over; the flag is read in either case.
      offered = w.ScoutIEEnabled;
      return int(QDialog::Rejected);
    });
    MainWindowParts().ShowWelcomeWizard();
    // The hook refers to the local variable offered, so it must be replaced before this turn of
    // the loop ends.
    SetModalHook(previous);
    EXPECT_EQ(offered, version > 0);

    TabrixOptions().SetLowMemDoc(false);
    // The dialog takes the settings when it is constructed, so they are stored first; the second
    // dialog below is made anew for the same reason.
    StoreUseIE(false);
    TfrmCrash crash;
    auto* items = qobject_cast<QStandardItemModel*>(crash.cmbSCOUT->model());
    ASSERT_TRUE(items);
    // The entry for the system engine stays in the list at index 1 and is only disabled where the
    // control is absent.
    EXPECT_EQ(items->item(1)->isEnabled(), version > 0);
    EXPECT_EQ(crash.cmbSCOUT->currentText(),
              version > 0 ? QStringLiteral("System Web Engine") : QStringLiteral("Tabrix Viewer"));
    StoreUseIE(true);
    TfrmCrash usedIE;
    // The dialog proposes the preview not in use. With the control in use that is the built-in
    // viewer, whether the probe finds the control or not.
    EXPECT_EQ(usedIE.cmbSCOUT->currentText(), QStringLiteral("Tabrix Viewer"));
  }
}

}  // namespace
