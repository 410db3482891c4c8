// The Browsers page: the list read as names and data, rewritten beside the
// bookmark file and the last-used browser, the search for installed
// browsers, the entry dialog's refusals, and the launcher reaching the page
// when no browser is listed.

#include "common/PreferencesServices.h"
#include "common/uOptions.h"
#include "common/uPreviewInBrowser.h"
#include "common/uRegistry.h"
#include "shell/uShellServices.h"
#include "styles/fFindBrowser.h"
#include "styles/fNewOptions.h"
#include "styles/uPreferencesLists.h"
#include "platform/MessageDlg.h"
#include "StyleTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Fixture that cuts each case off from the machine's own programs and desktop settings. SetUp
// saves five environment variables and points them below the temporary folder; TearDown puts them
// back, because the environment belongs to the whole test process and would otherwise reach the
// next case.
class BrowsersTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
    // The values are kept by position, so this order has to match names[] in TearDown, which
    // restores by index.
    saved_ = {qgetenv("PATH"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_DIRS"), qgetenv("XDG_DATA_HOME"),
              qgetenv("XDG_DATA_DIRS")};
    // Only the programs of this case are found, and no desktop default.
    QDir().mkpath(TempPath(QStringLiteral("bin")));
    // Scripts made by Program still run with this PATH, since their first line names /bin/sh in
    // full.
    qputenv("PATH", TempPath(QStringLiteral("bin")).toLocal8Bit());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
      qputenv(name, TempPath(QStringLiteral("xdg")).toLocal8Bit());
  }
  void TearDown() override {
    const char* names[] = {"PATH", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    for (int i = 0; i < 5; ++i) qputenv(names[i], saved_[i]);
    // A case that calls InstallPreferences would otherwise leave its services in place for the
    // next one.
    InstallMainWindowParts(nullptr);
    InstallPreferencesServices(nullptr);
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
  // Writes a script into the one folder on PATH and gives its owner the right to run it. The full
  // path comes back, which is the form in which the browser list holds a program.
  QString Program(const QString& name, const QByteArray& body = "#!/bin/sh\n") {
    const QString path = TempPath(QStringLiteral("bin/") + name);
    QFile file(path);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function returning
    // void. A failed open is recorded and the path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    // Closing flushes the body, so the script is whole before anything tries to start it.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
  }
  // The sub key brings its own leading backslash: Key("\\Last") gives the browsers key followed by
  // \Last, while no argument gives the browsers key itself.
  static QString Key(const QString& sub = QString()) {
    return QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers + sub;
  }
  static void Store(const QString& name, const QString& data, const QString& sub = QString()) {
    TRegistry reg;
    // A failed ASSERT leaves only this helper. The case that called it is marked as failed but
    // runs on.
    ASSERT_TRUE(reg.OpenKey(Key(sub), true));
    reg.WriteString(name, data);
  }
  // Reads the value names straight from the registry, so it also shows what ReadBrowserList leaves
  // out, such as NetscapeBookmark. A key that cannot be opened and a key without values both give
  // an empty list.
  static QStringList StoredNames() {
    TRegistry reg;
    return reg.OpenKeyReadOnly(Key()) ? reg.GetValueNames() : QStringList();
  }
  std::array<QByteArray, 5> saved_;
};

TEST_F(BrowsersTest, DescriptionsHoldingEqualsAreReadWhole) {
  Store(QStringLiteral("Fire=Fox"), QStringLiteral("/opt/ff"));
  // The bookmark file is stored in the same key as the browsers, so a reader that took every value
  // would return two entries here and show a second row in the dialog.
  Store(QStringLiteral("NetscapeBookmark"), QStringLiteral("/home/me/bookmarks.html"));
  EXPECT_EQ(ReadBrowserList(), (TBrowserEntries{{QStringLiteral("Fire=Fox"), QStringLiteral("/opt/ff")}}));
  TfrmNewOptions dialog;
  ASSERT_EQ(dialog.lvBrowsers->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.lvBrowsers->topLevelItem(0)->text(0), QStringLiteral("Fire=Fox"));
}

TEST_F(BrowsersTest, RewritingKeepsTheBookmarkFileAndTheLastUsedBrowser) {
  Store(QStringLiteral("Old"), QStringLiteral("/opt/old"));
  Store(QStringLiteral("NetscapeBookmark"), QStringLiteral("/home/me/bookmarks.html"));
  ASSERT_TRUE(WriteBrowserList({{QStringLiteral("A"), QStringLiteral("/opt/a")},
                                {QStringLiteral("B"), QStringLiteral("/opt/b")},
                                {QStringLiteral("A"), QStringLiteral("/opt/a2")}}));
  // Old is gone because the list is replaced, not added to. A was given twice and is stored once:
  // it keeps its place before B but takes its data from the third entry.
  EXPECT_EQ(StoredNames(), (QStringList{QStringLiteral("NetscapeBookmark"), QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(TabrixOptions().NetscapeBookmark(), QStringLiteral("/home/me/bookmarks.html"));
  EXPECT_EQ(ReadBrowserList().at(0).program, QStringLiteral("/opt/a2"));  // the later path wins
  // A last-used browser never set stays unset.
  TRegistry reg;
  // Either a missing key or a missing value passes; the && keeps ValueExists from being asked when
  // the key did not open.
  EXPECT_FALSE(reg.OpenKeyReadOnly(Key(QStringLiteral("\\Last"))) && reg.ValueExists(rvLastBrowser));

  TabrixOptions().SetLastBrowserUsed(QStringLiteral("/opt/b"));
  // Even an empty list must leave the last-used browser alone, although /opt/b is no longer listed
  // after this.
  ASSERT_TRUE(WriteBrowserList({}));
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), QStringLiteral("/opt/b"));
}

TEST_F(BrowsersTest, SearchingTwiceWithoutClearingListsEachTwiceAndStoresItOnce) {
  const QString falkon = Program(QStringLiteral("falkon"));
  TfrmNewOptions dialog;
  {
    // Answering No to the clear question keeps the row of the first search, so the second search
    // adds the same browser again.
    ScopedMessageAnswer no(mrNo);
    dialog.DetectBrowsers(false);
    dialog.DetectBrowsers(false);
    // ASSERT, because the next lines index into the recorded messages and must not run on a
    // shorter list.
    ASSERT_EQ(no.Asked().size(), 3u);
    EXPECT_EQ(no.Asked()[0].text, QStringLiteral("Tabrix has found and installed 1 Web Browsers on your system"));
    EXPECT_EQ(no.Asked()[1].text, QStringLiteral("Clear current Browser list?"));
  }
  EXPECT_EQ(dialog.Browsers(), (TBrowserEntries{{QStringLiteral("Falkon"), falkon}, {QStringLiteral("Falkon"), falkon}}));
  {
    // With Yes the two rows are dropped before the search adds its own, which leaves one row where
    // No would have left three.
    ScopedMessageAnswer yes(mrYes);
    dialog.DetectBrowsers(false);
  }
  EXPECT_EQ(dialog.Browsers().size(), 1);
  dialog.accept();
  EXPECT_EQ(ReadBrowserList(), (TBrowserEntries{{QStringLiteral("Falkon"), falkon}}));
}

TEST_F(BrowsersTest, NothingFoundIsSaidOnlyWhenAsked) {
  TfrmNewOptions dialog;
  ScopedMessageAnswer boxes;
  // The argument asks for silence: true keeps the empty result to itself, while false reports the
  // same result in one box.
  dialog.DetectBrowsers(true);
  EXPECT_TRUE(boxes.Asked().empty());
  dialog.DetectBrowsers(false);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text,
            QStringLiteral("Sorry. Tabrix could not find any Web Browsers installed on your system."));
}

TEST_F(BrowsersTest, FirstStartStoresTheBrowsersFoundWithoutShowingAnything) {
  const QString falkon = Program(QStringLiteral("falkon"));
  ScopedMessageAnswer boxes;
  // TearDown removes the installed parts after each case, so they have to be put in place here
  // before MainWindowParts is used.
  InstallPreferences();
  MainWindowParts().DetectBrowsers();
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_EQ(ReadBrowserList(), (TBrowserEntries{{QStringLiteral("Falkon"), falkon}}));
}

TEST_F(BrowsersTest, EntryDialogAsksForTheLocationThenTheDescription) {
  // With both fields empty the location is asked for first, so only one refusal is given at a
  // time. An empty result means that the entry is acceptable.
  EXPECT_EQ(FindBrowserRefusal(QString(), QString()), QStringLiteral("Please enter the location for your browser."));
  EXPECT_EQ(FindBrowserRefusal(QStringLiteral("/opt/x"), QString()),
            QStringLiteral("Please enter a description for your browser."));
  EXPECT_TRUE(FindBrowserRefusal(QStringLiteral("/opt/x"), QStringLiteral("X")).isEmpty());

  TfrmFindBrowser dialog;
  dialog.SetBrowserDescription(QString());  // changes nothing
  dialog.SetBrowserPath(QStringLiteral("/opt/x"));
  // The dialog has to be shown, because its visibility is what tells a refused accept from one
  // that closed it.
  dialog.show();
  ScopedMessageAnswer boxes;
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());  // kept open
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, QStringLiteral("Please enter a description for your browser."));
  dialog.txtDescription->setText(QStringLiteral("X"));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The two fields are read after the dialog has closed, which is how a caller gets the entry.
  EXPECT_EQ(dialog.BrowserDescription, QStringLiteral("X"));
  EXPECT_EQ(dialog.BrowserPath, QStringLiteral("/opt/x"));
}

TEST_F(BrowsersTest, LauncherStartsOneBrowserWithTheTargetAsOneArgument) {
  const QString record = TempPath(QStringLiteral("args.txt"));
  // The fake browser writes each argument on its own line in brackets, so a target split at its
  // blanks would show up as several lines.
  const QString browser = Program(QStringLiteral("fakebrowser"),
                                  "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record.toUtf8() + "'\n");
  const QString other = Program(QStringLiteral("other"));
  Store(QStringLiteral("Fake"), browser);
  Store(QStringLiteral("Other"), other);
  // Blanks, quotes, a semicolon and $(x) would each be changed or acted on if the command passed
  // through a shell. The record must hold this text unaltered between one pair of brackets.
  const QString target = QStringLiteral("/tmp/a \"quoted\" page;$(x).html");
  ASSERT_TRUE(PreviewInBrowser(target));
  QFile file(record);
  // The browser runs as a separate process, so its record is polled for up to 100 times 50 ms,
  // about five seconds. The size is checked too, because the shell creates the file empty before
  // printf fills it.
  for (int i = 0; i < 100 && !(file.exists() && file.size() > 0); ++i) QThread::msleep(50);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QLatin1Char('[') + target + QStringLiteral("]\n"));

  QStringList started;
  // The hook takes the place of the real start: it receives the program followed by its arguments,
  // and true counts as started.
  TScopedDialogHook<TBrowserStartHook> hook(BrowserStartHook(), [&](const QStringList& call) {
    started << call;
    return true;
  });
  // Other is second in the list, so its being chosen shows that the last-used browser goes before
  // list order.
  TabrixOptions().SetLastBrowserUsed(other);
  PreviewInBrowser(QStringLiteral("x.html"));
  EXPECT_EQ(started, (QStringList{other, QStringLiteral("x.html")}));
}

// The browser a preview started is the one the next preview starts.
TEST_F(BrowsersTest, APreviewKeepsTheBrowserItStartedAsTheLastOne) {
  const QString first = Program(QStringLiteral("first"));
  Store(QStringLiteral("First"), first);
  Store(QStringLiteral("Second"), Program(QStringLiteral("second")));
  // No process runs here; the hook's true alone makes the preview count as started. As no last
  // browser is set yet, the first listed one is taken.
  TScopedDialogHook<TBrowserStartHook> hook(BrowserStartHook(), [](const QStringList&) { return true; });
  ASSERT_TRUE(PreviewInBrowser(QStringLiteral("x.html")));
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), first);
  EXPECT_EQ(PreviewBrowserProgram(), first);
}

// A listed browser that will not start is said, not only logged.
TEST_F(BrowsersTest, ABrowserThatDoesNotStartIsReported) {
  const QString browser = Program(QStringLiteral("broken"));
  // Takes away the right to run that Program gave. With no execute bit at all, even root cannot
  // start the file.
  QFile(browser).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  Store(QStringLiteral("Broken"), browser);
  ScopedMessageAnswer boxes;
  EXPECT_FALSE(PreviewInBrowser(QStringLiteral("x.html")));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, QStringLiteral("Unable to launch your default web browser."));
}

// A list the settings file cannot take is said on OK with the store's own
// reason. The file's folder is a file: that stops root too.
TEST_F(BrowsersTest, AListTheSettingsFileCannotTakeIsSaidWithItsReason) {
  BlockSettingsSaves(TempPath(QStringLiteral("blocker")));
  const QString firefox = Program(QStringLiteral("firefox"));
  TfrmNewOptions dialog;
  // The tree widget given as parent owns the row, so it is not deleted here.
  new QTreeWidgetItem(dialog.lvBrowsers, {QStringLiteral("Firefox"), firefox});
  QCoreApplication::processEvents();  // what opening the form stored is tried, and fails, first
  // Recording begins only after the earlier failed save has been handled, so the boxes counted are
  // those that accept leads to.
  ScopedMessageAnswer boxes;
  dialog.accept();
  QCoreApplication::processEvents();  // the unattended save of the rest says nothing more
  ExpectOneSettingsWriteBox(boxes.Asked());
  EXPECT_EQ(ReadBrowserList(), (TBrowserEntries{{QStringLiteral("Firefox"), firefox}}));  // kept for the session
  QString reason;
  EXPECT_FALSE(WriteBrowserList({}, &reason));
  // This is the system's text for a path in which a file stands where a folder is needed.
  EXPECT_TRUE(reason.contains(QStringLiteral("Not a directory"))) << reason.toStdString();
}

TEST_F(BrowsersTest, WithoutBrowsersYesOpensTheBrowsersPage) {
  InstallPreferences();
  QString shown;
  // The hook stands in for running the form: it notes the page while the dialog is open, then
  // cancels. The hook that was there before is kept, to be put back at the end.
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    if (auto* dialog = qobject_cast<TfrmNewOptions*>(&form)) shown = dialog->ActivePage();
    form.reject();
    return int(mrCancel);
  });
  ScopedMessageAnswer yes(mrYes);
  // Cancelling the page leaves the list empty, so there is still nothing to start and the preview
  // fails.
  EXPECT_FALSE(PreviewInBrowser(QStringLiteral("x.html")));
  ASSERT_EQ(yes.Asked().size(), 1u);
  // The Help menu's pages and sites are viewed, not previewed.
  EXPECT_EQ(yes.Asked()[0].text, QStringLiteral("You need to select a browser before you can view this site.\r\n"
                                                "Would you like to select one now?"));
  EXPECT_EQ(shown, QStringLiteral("tabBrowsers"));
  EXPECT_TRUE(StoredNames().isEmpty());  // Cancel wrote nothing
  SetModalHook(previous);
}

}  // namespace
