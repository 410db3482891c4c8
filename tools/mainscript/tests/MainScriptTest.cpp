// mainscript's own suite: scripts run through the tool against the real main
// window, as the checks built on it run them, with what each operation must
// print and do.
#include "platform/IniFile.h"
#include "support/FixtureCheck.h"
#include "support/TestSupport.h"
#include "ftp/PyFtpd.h"
#include "platform/Keyring.h"
#include "support/PrivateKeyringSession.h"
#include "support/PrivateSessionBus.h"
#include "support/ScriptedSecretService.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

struct TRun {
  int code = -1;
  QStringList lines;
  QString errors;
};

class MainScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  QString Home() const { return Path(QStringLiteral("home")); }
  void Write(const QString& name, const QByteArray& text) {
    QDir().mkpath(QFileInfo(Path(name)).absolutePath());
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // Runs the script on a fresh main window; each line of what it printed.
  // extra: variables set for this run only.
  TRun Run(const QString& script, const QProcessEnvironment& extra = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert(QStringLiteral("TABRIX_REGISTRY"), Path(QStringLiteral("registry.reg")));
    env.insert(QStringLiteral("TABRIX_HOME"), Home());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MAINSCRIPT), {});
    TRun run;
    if (!process.waitForStarted(10000)) {
      run.errors = process.errorString();
      return run;
    }
    process.write(script.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(180000)) {
      process.kill();
      process.waitForFinished();
      run.errors = QStringLiteral("mainscript did not end");
      return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!run.lines.isEmpty() && run.lines.last().isEmpty()) run.lines.removeLast();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
  }
  // A site file of the Internet Files panel for a server on loopback.
  void WriteSite(const QString& name, quint16 port) {
    const QString folder = Home() + QStringLiteral("/Internet");
    QDir().mkpath(folder);
    TIniFile ini(folder + QLatin1Char('/') + name + QStringLiteral(".tis"));
    ini.SetAutoSave(false);
    const QString section = QStringLiteral("Internet Site");
    ini.WriteString(section, QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    ini.WriteString(section, QStringLiteral("Port"), QString::number(port));
    ini.WriteString(section, QStringLiteral("Login"), QStringLiteral("web"));
    // The program reads a password without a "," as it stands; a scrambled
    // one would need mainscript's own key phrase.
    ini.WriteString(section, QStringLiteral("Password"), QStringLiteral("pw"));
    ini.WriteString(section, QStringLiteral("Directory"), QString());
    ini.WriteString(section, QStringLiteral("TimeOut"), QStringLiteral("5"));
    ini.UpdateFile();
  }

  // Not the default name: the application's name has blanks, and a script
  // line splits at blanks.
  QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/mainscript-XXXXXX")};
};

std::string Shown(const TRun& run) {
  return (QStringLiteral("exit %1\n").arg(run.code) + run.lines.join(QLatin1Char('\n')) + QStringLiteral("\n--\n") +
          run.errors)
      .toStdString();
}

// The first fields of each line.
QStringList Firsts(const QStringList& lines) {
  QStringList firsts;
  for (const QString& line : lines) firsts << line.section(QLatin1Char('\t'), 0, 0);
  return firsts;
}

}  // namespace

TEST_F(MainScriptTest, TheFolderTreeTakesOneAbsoluteFolder) {
  // Pictures: the list's first filter shows graphics files only.
  Write(QStringLiteral("files/two words/inner.gif"), "inner");
  Write(QStringLiteral("files/plain/other.gif"), "other");
  const QString spaced = Path(QStringLiteral("files/two words"));
  const QString plain = Path(QStringLiteral("files/plain"));
  const TRun run = Run(QStringLiteral("Panel \"Local Files\"\n"
                                      "Pick ptTree \"%1\"\n"
                                      "Items ptList\n"
                                      "Echo --\n"
                                      "RightClick ptTree %2\n"
                                      "Echo --\n"
                                      "Items ptList\n")
                           .arg(spaced, plain));
  ASSERT_EQ(run.code, 0) << Shown(run);
  const qsizetype first = run.lines.indexOf(QStringLiteral("--"));
  const qsizetype second = run.lines.indexOf(QStringLiteral("--"), first + 1);
  ASSERT_TRUE(first >= 0 && second > first) << Shown(run);
  EXPECT_EQ(Firsts(run.lines.mid(0, first)), QStringList{QStringLiteral("inner.gif")}) << Shown(run);
  EXPECT_GT(second - first, 2) << "the folder's pop-up is printed\n" << Shown(run);
  EXPECT_NE(run.lines[first + 1], QStringLiteral("none")) << Shown(run);
  EXPECT_EQ(Firsts(run.lines.mid(second + 1)), QStringList{QStringLiteral("other.gif")})
      << "the right button chose the folder it was released over\n"
      << Shown(run);

  // A folder is one absolute path: a relative one is no folder.
  const TRun relative = Run(QStringLiteral("Panel \"Local Files\"\nPick ptTree files\n"));
  EXPECT_EQ(relative.code, 2);
  EXPECT_TRUE(relative.errors.contains(QLatin1String("no folder files"))) << Shown(relative);
}

// Rename edits as a user does, also after the item was chosen by a click
// already, and reports a view that opens no edit as a failure, never the old
// name as if it had been renamed.
TEST_F(MainScriptTest, RenameEditsAsAUserDoesAndFailsWhereNoEditOpens) {
  Write(QStringLiteral("files/old.gif"), "picture");
  const QString folder = Path(QStringLiteral("files"));
  const TRun run = Run(QStringLiteral("Panel \"Local Files\"\n"
                                      "Pick ptTree \"%1\"\n"
                                      "Pick ptList old.gif\n"
                                      "Pick ptList old.gif\n"
                                      "Rename ptList new.gif old.gif\n")
                           .arg(folder));
  ASSERT_EQ(run.code, 0) << Shown(run);
  EXPECT_EQ(run.lines.value(run.lines.size() - 1), QStringLiteral("new.gif")) << Shown(run);
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("files/new.gif"))));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("files/old.gif"))));

  // The macro tree edits nothing in place.
  const TRun refused = Run(QStringLiteral("Panel Macros\nRename treeMacro X \"Tabrix Macros\"\n"));
  EXPECT_EQ(refused.code, 2) << Shown(refused);
  EXPECT_TRUE(refused.errors.contains(QLatin1String("refused"))) << Shown(refused);
}

TEST_F(MainScriptTest, NodesListsCollapsedBranchesAndFetchesNothing) {
  WriteSite(QStringLiteral("nowhere"), 1);
  const TRun run = Run(QStringLiteral("Panel \"Internet Files\"\n"
                                      "Nodes tvInternet\n"
                                      "Enabled spdFTPDisconnect\n"));
  ASSERT_EQ(run.code, 0) << Shown(run);
  QStringList nodes = run.lines.mid(0, run.lines.size() - 1);
  for (QString& node : nodes) node = node.section(QLatin1Char('\t'), 0, 1);
  EXPECT_EQ(nodes, (QStringList{QStringLiteral("0\tInternet"), QStringLiteral("1\tnowhere"), QStringLiteral("2\tDummy")}))
      << "the collapsed site's placeholder is a node the tree holds\n"
      << Shown(run);
  EXPECT_EQ(run.lines.last(), QStringLiteral("0")) << "listing the nodes opened no site\n" << Shown(run);
  EXPECT_FALSE(run.errors.contains(QLatin1String("box:"))) << Shown(run);
}

TEST_F(MainScriptTest, TheInternetTreeTakesClicksAsAUsersClicks) {
  QTemporaryDir served;
  ASSERT_TRUE(served.isValid());
  QDir(served.path()).mkdir(QStringLiteral("www"));
  QFile page(served.path() + QStringLiteral("/www/index.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<P>x</P>");
  page.close();
  test::TPyFtpd server;
  TABRIX_NEED_FIXTURE(server.Start(served.path(), QStringLiteral("web"), QStringLiteral("pw")),
                      "the FTP server did not start: " + server.Error());
  WriteSite(QStringLiteral("test"), server.Port());
  const QString local = Path(QStringLiteral("two words"));
  QDir().mkpath(local);
  const TRun run = Run(QStringLiteral("Panel \"Internet Files\"\n"
                                      "Pick tvInternet Internet test\n"
                                      "Enabled spdFTPConnect spdFTPDisconnect\n"
                                      "Echo --\n"
                                      "RightClick tvInternet Internet test\n"
                                      "Echo --\n"
                                      "Click mnuConnect\n"
                                      "Enabled spdFTPConnect spdFTPDisconnect\n"
                                      "Pick tvInternet Internet test / www\n"
                                      "Items lvInternetFiles\n"
                                      "Pick lvInternetFiles index.html\n"
                                      "Panel \"Local Files\"\n"
                                      "Drop lvInternetFiles ptTree \"%1\"\n")
                           .arg(local));
  ASSERT_EQ(run.code, 0) << Shown(run);
  ASSERT_GE(run.lines.size(), 5) << Shown(run);
  EXPECT_EQ(run.lines[0], QStringLiteral("1 0")) << "a click on a closed site offers Connect\n" << Shown(run);
  const qsizetype second = run.lines.indexOf(QStringLiteral("--"), 2);
  ASSERT_GT(second, 2) << Shown(run);
  EXPECT_TRUE(Firsts(run.lines.mid(2, second - 2)).contains(QStringLiteral("Connect"))) << Shown(run);
  EXPECT_EQ(run.lines.value(second + 1), QStringLiteral("0 1")) << "connected, Disconnect is offered\n" << Shown(run);
  EXPECT_EQ(Firsts(run.lines.mid(second + 2)), QStringList{QStringLiteral("index.html")})
      << "a click on the folder lists it\n"
      << Shown(run);
  EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("/index.html"))) << "dropped on the folder tree's folder\n"
                                                                        << Shown(run);
}

// The WebSite Wizard reached from the WebSites panel, its password typed
// into its box by name: kept by the desktop keyring (a real one on a private
// bus, or one slow to answer though the program ends at once), else the user
// is told it lasts for the session; no file holds it.
TEST_F(MainScriptTest, TheWebSiteWizardsTypedPasswordIsKeptByTheKeyringOrTheUserIsTold) {
  const QString box = QStringLiteral("box: ") + NoKeyringMessage();
  // Runs the wizard for a new site of that name; the web-site file, which
  // must hold no password. told: the user was told no keyring keeps it.
  auto runWizard = [&](const QString& name, bool& told) {
    const QString base = Path(name);
    QDir().mkpath(base);
    const TRun run = Run(QStringLiteral("Panel WebSites\n"
                         "Click spdWizard\n"
                         "Click butNext\n"
                         "Click radNew\n"
                         "Click butNext\n"
                         "Type txtName %1\n"
                         "Type txtDocuments \"%2\"\n"
                         "Click butNext\n"
                         "Click radPublishRemote\n"
                         "Click butNext\n"
                         "Type txtWebServer ftp.example\n"
                         "Type txtUser ann\n"
                         "Type txtPassword \"typed s3cret\"\n"
                         "Click butNext\n"
                         "Click butNext\n"
                         "Click butNext\n"
                         "Click butNext\n"
                         "Click butFinish\n")
                         .arg(name, base));
    EXPECT_EQ(run.code, 0) << Shown(run);
    told = run.errors.contains(box);
    const QString file = base + QLatin1Char('/') + name + QStringLiteral(".tws");
    EXPECT_TRUE(QFileInfo::exists(file)) << Shown(run);
    EXPECT_TRUE(TWebSiteFile(file).Password().isEmpty());
    return file;
  };
  bool told = true;
  {
    test::PrivateKeyringSession keyring;
    QString why;
    TABRIX_NEED_FIXTURE(keyring.Start(why), "no keyring on a private bus: " + why);
    const QString file = runWizard(QStringLiteral("Kept"), told);
    EXPECT_FALSE(told);
    TSecretServiceKeyring::Disconnect();
    EXPECT_EQ(TSecretServiceKeyring().Read(WebSiteKeyringService(), WebSiteKeyringAccount(file, QStringLiteral("ftp.example"), 21, QStringLiteral("ann"))).secret,
              QStringLiteral("typed s3cret"));
    TSecretServiceKeyring::Disconnect();
  }
  {
    // A keyring slow to open its session: the program, ended right after
    // the wizard, waits for the store instead of dropping the password.
    test::ScriptedSecretService slow;
    QString why;
    TABRIX_NEED_FIXTURE(slow.Start(test::ScriptedSecretService::TMode::Slow, why), why);
    const QString file = runWizard(QStringLiteral("Slow"), told);
    EXPECT_FALSE(told);
    EXPECT_EQ(slow.Kept(WebSiteKeyringService(), WebSiteKeyringAccount(file, QStringLiteral("ftp.example"), 21, QStringLiteral("ann"))), QStringLiteral("typed s3cret"));
  }
  test::PrivateSessionBus bare;
  QString why;
  TABRIX_NEED_FIXTURE(bare.Start(why), why);
  runWizard(QStringLiteral("Lost"), told);
  EXPECT_TRUE(told);
}

TEST_F(MainScriptTest, AToolbarDropDownMenuIsPrintedAndTakesTheNextClick) {
  Write(QStringLiteral("page.html"), "<P>Seeds</P>");
  const TRun run = Run(QStringLiteral("Open %1\n"
                                      "Select Seeds\n"
                                      "Click buttHeading\n"
                                      "Click Heading2\n"
                                      "Text\n")
                           .arg(Path(QStringLiteral("page.html"))));
  ASSERT_EQ(run.code, 0) << Shown(run);
  EXPECT_TRUE(Firsts(run.lines).contains(QStringLiteral("Heading 2"))) << Shown(run);
  EXPECT_TRUE(run.lines.last().contains(QLatin1String("<H2>Seeds</H2>"), Qt::CaseInsensitive)) << Shown(run);

  // Any other line closes the menu unchosen and then runs.
  const TRun other = Run(QStringLiteral("Open %1\nSelect Seeds\nClick buttHeading\nEcho after\nText\n")
                             .arg(Path(QStringLiteral("page.html"))));
  ASSERT_EQ(other.code, 0) << Shown(other);
  EXPECT_EQ(other.lines.value(other.lines.size() - 2), QStringLiteral("after")) << Shown(other);
  EXPECT_EQ(other.lines.last(), QStringLiteral("<P>Seeds</P>")) << Shown(other);
}

// Close while a dialog opened on the page is up (the dialog shown as the
// tool shows forms, modeless): the page goes, the dialog and what it uses
// stay until the end, and the tool ends with status 0.
TEST_F(MainScriptTest, CloseUnderADialogOpenedOnThePageEndsCleanly) {
  Write(QStringLiteral("page.html"), "<P>happy words</P>");
  for (const char* command : {"mnuEditThesaurus", "mnuFilePrint", "mnuFilePrintSetup", "mnuFormatPublish"}) {
    SCOPED_TRACE(command);
    const TRun run = Run(QStringLiteral("Open %1\nSelect happy\nClick %2\nEcho shown\nClose\n")
                             .arg(Path(QStringLiteral("page.html")), QString::fromLatin1(command)));
    EXPECT_EQ(run.code, 0) << Shown(run);
    EXPECT_TRUE(run.lines.contains(QStringLiteral("shown"))) << Shown(run);
  }
}

TEST_F(MainScriptTest, GetReadsTheColourValueControl) {
  const TRun run = Run(QStringLiteral("Click mnuFormatCSSEdit\n"
                                      "Click btnNew\n"
                                      "Get pnlFontColour\n"
                                      "Type pnlFontColour FF0080\n"
                                      "Get pnlFontColour\n"));
  ASSERT_EQ(run.code, 0) << Shown(run);
  EXPECT_EQ(run.lines, (QStringList{QString(), QStringLiteral("FF0080")})) << Shown(run);
}

TEST_F(MainScriptTest, DragOntoAFormsItemDropsThereAndAnUnknownItemIsAnError) {
  // A template dropped on the file's second tag gives that tag its
  // attributes, and the first tag none.
  Write(QStringLiteral("two.stx"),
        "TABRIX-SYNTAX\t1\nDESCRIPTION\tTwo tags\nTAG\tFIRST\tnone\tThe first\nTAG\tSECOND\tnone\tThe second\n");
  const TRun merged = Run(QStringLiteral("Click mnuToolsSyntaxManager\n"
                                         "Choose %1\n"
                                         "Click btnLoad\n"
                                         "Drag treeTemplate:LANGUAGE treeHTML:SECOND\n"
                                         "Get treeHTML\n")
                              .arg(Path(QStringLiteral("two.stx"))));
  ASSERT_EQ(merged.code, 0) << Shown(merged);
  QStringList paths;
  for (const QString& line : merged.lines) paths << QString(line).remove(QLatin1Char('*')).section(QLatin1Char('\t'), 0, 0);
  EXPECT_TRUE(paths.contains(QStringLiteral("SECOND/LANG"))) << Shown(merged);
  EXPECT_FALSE(paths.contains(QStringLiteral("FIRST/LANG"))) << Shown(merged);

  const TRun unknown = Run(QStringLiteral("Click mnuFormatCSSEdit\n"
                                          "Drag lstStyles tvStyles:Nowhere\n"));
  EXPECT_EQ(unknown.code, 2) << Shown(unknown);
  EXPECT_TRUE(unknown.errors.contains(QLatin1String("no item Nowhere"))) << Shown(unknown);
}

// WaitPreview waits until the preview shows the page opened last as a
// user's eye sees it, with its name in the address box: pages of one folder
// share their preview file, whose name alone does not tell them apart. The
// browser window's preview, also after a link was followed in it.
TEST_F(MainScriptTest, WaitPreviewWaitsForThePageOpenedLastInTheBrowserWindow) {
  Write(QStringLiteral("registry.reg"),
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brindle\\Tabrix5\\Options\\Scout]\n"
        "\"UseIEScout\"=dword:00000001\n\n"
        "[HKEY_CURRENT_USER\\Software\\Brindle\\Tabrix5\\Options\\General]\n"
        "\"WelcomeMsgShown\"=dword:00000001\n");
  Write(QStringLiteral("man/one.html"), "<html><body><a href=\"linked.html\">linked</a></body></html>");
  Write(QStringLiteral("man/linked.html"), "<html><body><p>linked</p></body></html>");
  for (const char* name : {"index", "two", "three"})
    Write(QStringLiteral("man/%1.html").arg(QLatin1String(name)),
          QByteArray("<html><body><p>") + name + "</p></body></html>");
  const QString man = Path(QStringLiteral("man"));
  const QString script = QStringLiteral("MainClass\n"
                                      "Open %1/index.html\n"
                                      "WaitPreview\n"
                                      "Open %1/one.html\n"
                                      "WaitPreview\n"
                                      "Address\n"
                                      "Key Tab ctlIE\n"
                                      "Key Return ctlIE\n"
                                      "WaitPreview %1/linked.html\n"
                                      "Open %1/two.html\n"
                                      "WaitPreview\n"
                                      "Address\n"
                                      "Open %1/three.html\n"
                                      "WaitPreview\n"
                                      "Address\n"
                                      "PreviewURL\n")
                           .arg(man);
  // Run twice: the second run starts from the settings the first one left,
  // as a user's next session does (it opens its pages quicker).
  const TRun first = Run(script);
  ASSERT_EQ(first.code, 0) << Shown(first);
  const TRun run = Run(script);
  ASSERT_EQ(run.code, 0) << Shown(run);
  ASSERT_FALSE(run.lines.isEmpty()) << Shown(run);
  TABRIX_NEED_FIXTURE(run.lines.first() == QLatin1String("TfrmMainIE"),
                      "the web engine (package qt6-webengine) is not installed");
  EXPECT_EQ(run.lines.mid(1), (QStringList{QStringLiteral("ok"), QStringLiteral("ok"),
                                           man + QStringLiteral("/one.html"), QStringLiteral("ok"), QStringLiteral("ok"),
                                           man + QStringLiteral("/two.html"), QStringLiteral("ok"),
                                           man + QStringLiteral("/three.html"), man + QStringLiteral("/~txprev.htm")}))
      << Shown(run);
}

TEST_F(MainScriptTest, StatusKeepsTheCommandsTextWhateverThePreviewWritesAfter) {
  Write(QStringLiteral("page.html"), "<P>tree tree tree</P>");
  const TRun run = Run(QStringLiteral("Open %1\n"
                                      "Click mnuEditReplace\n"
                                      "Form ReplaceDialog\n"
                                      "Type edtFind tree\n"
                                      "Type edtReplace forest\n"
                                      "Click btnReplaceAll\n"
                                      "Form\n"
                                      "Wait 1500\n"
                                      "Status\n")
                           .arg(Path(QStringLiteral("page.html"))));
  ASSERT_EQ(run.code, 0) << Shown(run);
  // Replace All says the count twice: in the status line and in a box.
  EXPECT_TRUE(run.errors.contains(QLatin1String("box: 3 replacements made."))) << Shown(run);
  EXPECT_EQ(run.lines.last(), QStringLiteral("3 replacements made.")) << Shown(run);
}

// The Help buttons of the Internet site forms are reached by name, and the
// keys by the list they go to: Backspace and Del in the Local Files list.
TEST_F(MainScriptTest, TheSiteFormsHelpAndTheListKeysAreReached) {
  WriteSite(QStringLiteral("test"), 21);
  const QString local = Path(QStringLiteral("local"));
  Write(QStringLiteral("local/gone.gif"), "gone");
  Write(QStringLiteral("local/kept.gif"), "kept");
  QDir().mkpath(local + QStringLiteral("/sub"));
  // The desktop trash of this run lies in the case's folder.
  QProcessEnvironment trash;
  QDir().mkpath(Path(QStringLiteral("trash/home")));
  trash.insert(QStringLiteral("HOME"), Path(QStringLiteral("trash/home")));
  trash.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("trash/data")));
  const TRun run = Run(QStringLiteral("Panel \"Internet Files\"\n"
                                      "Pick tvInternet Internet test\n"
                                      "Click spdFTPProperties\n"
                                      "Click btnHelp\n"
                                      "Click btnCancel\n"
                                      "Panel \"Local Files\"\n"
                                      "Pick ptTree \"%1/sub\"\n"
                                      "Key Backspace ptList\n"
                                      "Items ptList\n"
                                      "Echo --\n"
                                      "Pick ptList gone.gif\n"
                                      "Answer 6\n"
                                      "Key Delete ptList\n"
                                      "Items ptList\n"
                                      "Panel \"Internet Files\"\n"
                                      "Click spdFTPWizard\n"
                                      "Click btnHelp\n")
                           .arg(local),
                       trash);
  ASSERT_EQ(run.code, 0) << Shown(run);
  EXPECT_EQ(Firsts(run.lines), (QStringList{QStringLiteral("gone.gif"), QStringLiteral("kept.gif"), QStringLiteral("--"),
                                            QStringLiteral("kept.gif")}))
      << "Backspace went up from sub, Del took gone.gif\n"
      << Shown(run);
  EXPECT_TRUE(run.errors.contains(QStringLiteral("help: 281.html\n"))) << Shown(run);
  EXPECT_TRUE(run.errors.contains(QStringLiteral("help: 277.html\n"))) << Shown(run);
  EXPECT_TRUE(run.errors.contains(QStringLiteral("box: Do you want to move gone.gif to the trash?"))) << Shown(run);
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("trash/data/Trash/files/gone.gif")))) << Shown(run);
  EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("/kept.gif")));
}
