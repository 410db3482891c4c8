/*
 * Exercises the tools menu, the desktop entries behind it, the starting of tools and the opening
 * of web pages, using real files and processes. A small shell script plays the started program: it
 * writes its folder and arguments to the file named by RECORD_TO, and the test polls for that file
 * and compares its lines. The menu test changes the tools folder on disk and runs the event loop
 * until the menu has followed. DefaultBrowserTest builds on the same fixture and points the XDG
 * variables at its own folders, so that the script is found as the default browser.
 */
#include "support/ScopedEnv.h"
#include "common/DesktopEntry.h"
#include "common/uRegistry.h"
#include "platform/Registry.h"
#include "styles/uKitbagz.h"
#include "styles/uKitbagzDialog.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Creates the parent folders first, because QFile does not. An existing file is replaced, and the
// owner's execute bit is added on request so that the file can be started directly.
void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A missing or unreadable file gives an empty array, which WaitForLines turns into an empty list.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for a file a started program writes; its lines.
QStringList WaitForLines(const QString& path) {
  // Gives up after ten seconds without failing by itself; the caller's comparison then sees an
  // empty list.
  QDeadlineTimer deadline(10000);
  while (!QFile::exists(path) && !deadline.hasExpired()) QThread::msleep(20);
  QStringList lines = QString::fromUtf8(ReadFile(path)).split('\n');
  // Text ending in a line break splits into one piece too many: "a\nb\n" gives a, b and an empty
  // string. Empty text gives a single empty string, which goes as well.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

using tabrix::test::ScopedEnv;

class KitbagzTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    folder_ = TempPath(QStringLiteral("kitbags"));
    QDir().mkpath(folder_);
    // A program that writes its folder and then its arguments, a line each.
    recorder_ = TempPath(QStringLiteral("bin/record.sh"));
    // The script writes to a .part file and renames it when finished. WaitForLines only tests
    // whether the file exists, so writing directly to the final name could let it read half the
    // output.
    WriteFile(recorder_, "#!/bin/sh\nout=\"$RECORD_TO\"\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\"\nmv \"$out.part\" \"$out\"\n", true);
  }
  // The entry's file name and its Name field agree here; the rename in the menu test makes them
  // differ.
  void AddTool(const QString& name, const QStringList& exec) {
    TDesktopEntry entry;
    entry.Name = name;
    entry.Exec = exec;
    ASSERT_TRUE(WriteDesktopEntry(folder_ + QLatin1Char('/') + name + QStringLiteral(".desktop"), entry));
  }
  // The menu's entries after the fixed two, as their captions.
  static QStringList MenuTail(const TKitbagz& kitbagz) {
    QStringList captions;
    const QList<QAction*> actions = kitbagz.RootItem()->actions();
    // Skips the create and download items. A separator is shown as "-", and a tool by its object
    // name.
    for (int i = 2; i < actions.size(); ++i)
      captions << (actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->objectName());
    return captions;
  }
  // Lets the folder monitor see a change and report it.
  static void WaitFor(const std::function<bool()>& done) {
    // Keeps processing events, since the monitor's report arrives through the event loop. After
    // five seconds it simply returns, and the expectation that follows reports the failure.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  QString folder_;
  QString recorder_;
};

TEST_F(KitbagzTest, MenuFollowsTheToolsFolder) {
  QMenuBar bar;
  // Seven menus, with Window at index 5. The position 5 given to TKitbagz below puts its menu
  // there and moves Window to 6. The leading blanks are part of the captions.
  for (const char* caption : {"&File", "&Edit", "&View", "&Insert", "F&ormat", "  &Window", "  &Help"})
    bar.addMenu(QString::fromLatin1(caption));
  AddTool(QStringLiteral("Zed"), {recorder_});
  WriteFile(folder_ + QStringLiteral("/NoExec.desktop"), "[Desktop Entry]\nType=Application\nName=NoExec\n");
  TKitbagz kitbagz(&bar, folder_, 5);
  EXPECT_EQ(bar.actions().at(5)->text(), QStringLiteral("  &Kitbagz"));
  EXPECT_EQ(bar.actions().at(6)->text(), QStringLiteral("  &Window"));
  const QList<QAction*> fixed = kitbagz.RootItem()->actions();
  EXPECT_EQ(fixed.at(0)->objectName(), QStringLiteral("mnuKitbagzCreate"));
  EXPECT_EQ(fixed.at(1)->text(), QStringLiteral("&Download Kitbagz ..."));
  // An entry without a program is left out.
  EXPECT_EQ(MenuTail(kitbagz), QStringList({"-", "kitbag:Zed"}));

  AddTool(QStringLiteral("Alpha"), {recorder_});
  WaitFor([&] { return kitbagz.ToolNames().size() == 2; });
  // A tool found later goes to the end, whatever its name.
  EXPECT_EQ(MenuTail(kitbagz), QStringList({"-", "kitbag:Zed", "kitbag:Alpha"}));

  // Only the file is renamed; its Name field still says Zed. The menu must show Beta, so the
  // caption follows the file name. The renamed tool also counts as a new one and moves behind
  // Alpha.
  ASSERT_TRUE(QFile::rename(folder_ + "/Zed.desktop", folder_ + "/Beta.desktop"));
  WaitFor([&] { return kitbagz.Tool(QStringLiteral("Beta")); });
  EXPECT_EQ(MenuTail(kitbagz), QStringList({"-", "kitbag:Alpha", "kitbag:Beta"}));

  QFile::remove(folder_ + "/Alpha.desktop");
  QFile::remove(folder_ + "/Beta.desktop");
  WaitFor([&] { return kitbagz.ToolNames().isEmpty(); });
  // The last tool takes the separator with it.
  EXPECT_EQ(MenuTail(kitbagz), QStringList());
}

TEST_F(KitbagzTest, CreatingAToolWritesItsEntryOrSaysWhyNot) {
  QMenu parent;
  TKitbagz kitbagz(&parent, folder_, 0);
  {
    TfmCreateKitbag dialog;
    // Token 0 is chosen twice but appears once in the parameters, and the next token is added
    // after a blank.
    dialog.One1Click(0);
    dialog.One1Click(0);
    dialog.One1Click(2);
    EXPECT_EQ(dialog.txtParameters->text(), QStringLiteral("$NAME $CLOSEALL"));
    // Choosing the program also fills in the other fields: record.sh gives the description
    // "record", and its folder becomes the working folder.
    dialog.ProgramChosen(recorder_);
    EXPECT_EQ(dialog.txtDescription->text(), QStringLiteral("record"));
    EXPECT_EQ(dialog.txtWorkingDir->text(), QFileInfo(recorder_).absolutePath());
  }
  // The parameter text is split into words with quotes respected, so "two words" stays one
  // argument and $NAME becomes the second.
  ASSERT_TRUE(kitbagz.WriteTool(QStringLiteral("My Tool"), recorder_, QStringLiteral("/tmp"),
                                QStringLiteral("\"two words\" $NAME")));
  const TKitbag tool = ReadShellLink(folder_ + QStringLiteral("/My Tool.desktop"));
  EXPECT_EQ(tool.Name, QStringLiteral("My Tool"));
  EXPECT_EQ(tool.Path, recorder_);
  EXPECT_EQ(tool.WorkingFolder, QStringLiteral("/tmp"));
  EXPECT_EQ(tool.Parameters, QStringList({"two words", "$NAME"}));

  // Empty and blank names, and names holding a path separator, are refused with one message each
  // that ends in the name as typed.
  for (const char* bad : {"", "  ", "../escape", "sub/tool"}) {
    SCOPED_TRACE(bad);
    ScopedMessageAnswer answer;
    EXPECT_FALSE(kitbagz.WriteTool(QString::fromLatin1(bad), recorder_, QString(), QString()));
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Couldn't create the shell link: ") + kitbagz.Folder() + bad);
  }
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList({"My Tool.desktop"}));
  // From the kitbags folder, ../escape would land directly in the temporary folder, so that place
  // is checked too.
  EXPECT_FALSE(QFile::exists(TempPath(QStringLiteral("escape.desktop"))));
}

TEST_F(KitbagzTest, ToolsStartWithExpandedPathsAndAnArgumentList) {
  // Names that are not set stay as written, and so do "$5" and a lone "$". Braces mark where a
  // name ends: with KB_DIR as /opt/kb, "${KB_DIR}y" becomes /opt/kby.
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"$KB_DIR/x", "/opt/kb/x"},
      {"${KB_DIR}y", "/opt/kby"},
      {"$KB_UNSET_NAME/z", "$KB_UNSET_NAME/z"},
      {"${KB_UNSET_NAME}", "${KB_UNSET_NAME}"},
      {"cost $5 and $", "cost $5 and $"},
  };
  {
    ScopedEnv dir("KB_DIR", QStringLiteral("/opt/kb"));
    for (const auto& c : cases)
      EXPECT_EQ(ExpandEnvironmentStrings(QString::fromLatin1(c.text)), QString::fromLatin1(c.expanded)) << c.text;
  }

  const QString work = TempPath(QStringLiteral("work"));
  QDir().mkpath(work);
  // The variables have to be set before RunTool: two are expanded in the tool's path and folder,
  // and RECORD_TO is read by the script itself.
  ScopedEnv bin("KB_BIN", QFileInfo(recorder_).absolutePath());
  ScopedEnv top("KB_TOP", dir_.path());
  ScopedEnv out("RECORD_TO", TempPath(QStringLiteral("run.txt")));
  TKitbag tool;
  tool.Path = QStringLiteral("$KB_BIN/record.sh");
  tool.WorkingFolder = QStringLiteral("${KB_TOP}/work");
  // Words reach the program as they are: no shell, no token expansion.
  tool.Parameters = {QStringLiteral("a b"), QStringLiteral("%f"), QStringLiteral("$NAME"), QStringLiteral(";ls")};
  RunTool(tool);
  // The first line is the expanded working folder. Of the four words, %f is left out, while $NAME
  // and ;ls arrive literally.
  EXPECT_EQ(WaitForLines(TempPath(QStringLiteral("run.txt"))), QStringList({work, "a b", "$NAME", ";ls"}));

  // A program that cannot be started must throw EKitbagz with a message; reaching ADD_FAILURE
  // means that nothing was thrown.
  tool.Path = TempPath(QStringLiteral("missing-program"));
  try {
    RunTool(tool);
    ADD_FAILURE() << "a missing program started";
  } catch (const EKitbagz& e) {
    EXPECT_FALSE(e.Message().isEmpty());
  }
}

class DefaultBrowserTest : public KitbagzTest {
 protected:
  // The base SetUp comes first because it makes the recorder and the temporary folder. Both
  // system-wide search lists point at a folder called "none", so that browsers installed on the
  // machine are not picked up.
  void SetUp() override {
    KitbagzTest::SetUp();
    config_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", TempPath(QStringLiteral("config")));
    data_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", TempPath(QStringLiteral("data")));
    dirs_ = std::make_unique<ScopedEnv>("XDG_DATA_DIRS", TempPath(QStringLiteral("none")));
    configDirs_ = std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", TempPath(QStringLiteral("none")));
    out_ = std::make_unique<ScopedEnv>("RECORD_TO", TempPath(QStringLiteral("browser.txt")));
  }
  // The browser's Exec line: the recorder (quoted: the folder may hold
  // blanks) and then the arguments.
  void SetBrowser(const QString& arguments) {
    const QString exec = QLatin1Char('"') + recorder_ + QStringLiteral("\" ") + arguments;
    // The lookup takes two steps: mimeapps.list names recorder.desktop for http, and that entry in
    // the data folder holds the Exec line.
    WriteFile(TempPath(QStringLiteral("config/mimeapps.list")),
              "[Default Applications]\nx-scheme-handler/http=recorder.desktop\n");
    WriteFile(TempPath(QStringLiteral("data/applications/recorder.desktop")),
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + exec.toUtf8() + "\n");
  }
  // Removes the file after reading it, since otherwise the next call would find the old one at
  // once and return the previous run's lines.
  QStringList Opened() {
    QStringList lines = WaitForLines(TempPath(QStringLiteral("browser.txt")));
    if (!lines.isEmpty()) lines.removeFirst();  // the folder
    QFile::remove(TempPath(QStringLiteral("browser.txt")));
    return lines;
  }

  // Kept as members so that the variables stay set for the whole test body.
  std::unique_ptr<ScopedEnv> config_, data_, dirs_, configDirs_, out_;
};

TEST_F(DefaultBrowserTest, PagesOpenInTheDefaultBrowser) {
  SetBrowser(QStringLiteral("-nohome %u"));
  TpvlUrl url;
  url.Url = QStringLiteral("http://example.com/a b?q=1");
  url.Open();
  // The blank in the address is encoded as %20. The -nohome option from the Exec line is not
  // passed on, whereas --new-window below is.
  EXPECT_EQ(Opened(), QStringList({"http://example.com/a%20b?q=1"}));
  // Opening again passes nothing more.
  url.Open();
  EXPECT_EQ(Opened(), QStringList({"http://example.com/a%20b?q=1"}));

  SetBrowser(QStringLiteral("--new-window %u --after"));
  url.Url = QStringLiteral("https://example.com/");
  url.Open();
  // What stands before %u is kept, and --after, which follows it, is not passed.
  EXPECT_EQ(Opened(), QStringList({"--new-window", "https://example.com/"}));
}

TEST_F(DefaultBrowserTest, OnlyWebAddressesOpen) {
  SetBrowser(QStringLiteral("%u"));
  // Covers other schemes, an http address without a host, and a word that a browser could take for
  // an option.
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "http://", "-x"}) {
    SCOPED_TRACE(address);
    TpvlUrl url;
    url.Url = QString::fromLatin1(address);
    try {
      url.Open();
      ADD_FAILURE() << "opened";
    } catch (const EKitbagz& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Only web addresses (http or https) can be opened."));
    }
  }

  // The download page says so in its own box.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + QString(rkProduct), true));
  reg.WriteString(QStringLiteral("DownloadURL"), QStringLiteral("file:///tmp/"));
  ScopedMessageAnswer answer;
  // Unlike Open, this call does not throw; the same text arrives as a warning box.
  DownloadKitbagz(QStringLiteral("tool.html"));
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].caption, QStringLiteral("Download Kitbagz"));
  EXPECT_EQ(answer.Asked()[0].type, mtWarning);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Only web addresses (http or https) can be opened."));

  // The setting with the suffix appended.
  reg.WriteString(QStringLiteral("DownloadURL"), QStringLiteral("http://example.com/tools/"));
  // The suffix is joined directly to the setting, so the setting has to bring its own closing
  // slash.
  DownloadKitbagz(QStringLiteral("new.html"));
  EXPECT_EQ(Opened(), QStringList({"http://example.com/tools/new.html"}));
}

// SetBrowser is not called, so the folders the XDG variables point to hold no entry for http.
TEST_F(DefaultBrowserTest, NoDefaultBrowserIsReported) {
  TpvlUrl url;
  url.Url = QStringLiteral("http://example.com/");
  try {
    url.Open();
    ADD_FAILURE() << "opened";
  } catch (const EKitbagz& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to launch your default web browser."));
  }
}

// Without a download page set (missing, empty or blank) nothing is opened
// and the box says none is configured, before any browser is looked for.
TEST_F(DefaultBrowserTest, WithoutADownloadPageNothingOpensAndTheBoxSaysSo) {
  SetBrowser(QStringLiteral("%U"));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + QString(rkProduct), true));
  // The null pointer means that the value is not written at all. It has to come first, because
  // later rounds leave a value in the registry.
  for (const char* stored : {static_cast<const char*>(nullptr), "", "   "}) {
    if (stored) reg.WriteString(QStringLiteral("DownloadURL"), QString::fromLatin1(stored));
    ScopedMessageAnswer answer;
    DownloadKitbagz(QString());
    ASSERT_EQ(answer.Asked().size(), 1u) << (stored ? stored : "missing");
    EXPECT_EQ(answer.Asked()[0].caption, QStringLiteral("Download Kitbagz"));
    EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("No download page is configured."));
  }
  EXPECT_FALSE(QFile::exists(TempPath(QStringLiteral("browser.txt"))));
}

TEST_F(KitbagzTest, AnEmptyFilterSetIsRefused) {
  TDiscMonitor monitor;
  monitor.SetFilters(TDiscMonitor::moFilename | TDiscMonitor::moSize);
  ScopedMessageAnswer answer;
  // Zero filters are refused with a message, and the two flags set before stay in force.
  monitor.SetFilters(0);
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Some filter condition must be set."));
  EXPECT_EQ(monitor.Filters(), TDiscMonitor::moFilename | TDiscMonitor::moSize);

  // A folder that cannot be watched says so.
  bool invalid = false;
  // The handler is attached before the folder is set and the monitor activated, so a report from
  // either step is heard.
  monitor.OnInvalid = [&](TDiscMonitor*) { invalid = true; };
  monitor.SetDirectory(TempPath(QStringLiteral("missing")));
  monitor.SetActive(true);
  EXPECT_TRUE(invalid);
}

}  // namespace
