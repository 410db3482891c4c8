// What the reviewers' script tool shows of the window a user starts: each
// toolbar button with the name of its picture, and the labels of the form
// shown last as they are drawn; and that it lives on when memory runs out.

#include "support/AddressSpace.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using tabrix::test::MappedBytesOf;

// mainscript's environment over a fresh home.
QProcessEnvironment ScriptEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    env.insert(QString::fromLatin1(name), home.path());
  env.insert(QStringLiteral("TABRIX_HOME"), home.path() + QStringLiteral("/program"));
  env.insert(QStringLiteral("TABRIX_REGISTRY"), home.path() + QStringLiteral("/registry.reg"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

// Runs mainscript over a fresh home with the operations given, one a line;
// its standard output, a line each.
QStringList RunMainScript(const QTemporaryDir& home, const QByteArray& operations) {
  QProcess script;
  script.setProcessEnvironment(ScriptEnvironment(home));
  script.start(QStringLiteral(MAINSCRIPT_PROGRAM), {});
  EXPECT_TRUE(script.waitForStarted());
  script.write(operations);
  script.closeWriteChannel();
  EXPECT_TRUE(script.waitForFinished(180000));
  EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  return QString::fromUtf8(script.readAllStandardOutput()).split(QLatin1Char('\n'));
}

TEST(MainScriptLook, ToolbarsNameEachPictureAndLabelsShowWhatIsDrawn) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QStringList lines = RunMainScript(home, "Toolbars\nClick mnuEditPreferences\nLabels\n");
  const auto bar = [&](const char* name) {
    for (const QString& line : lines)
      if (line.startsWith(QLatin1String(name) + QLatin1Char('\t'))) return line.split(QLatin1Char('\t'));
    return QStringList();
  };
  // A theme picture by its freedesktop name, a glyph of our own as *TEXT.
  EXPECT_TRUE(bar("Toolbar1").contains(QStringLiteral("New=document-new")))
      << bar("Toolbar1").join(QLatin1Char(' ')).toStdString();
  const QStringList edit = bar("Toolbar2");
  EXPECT_TRUE(std::any_of(edit.begin(), edit.end(),
                          [](const QString& entry) { return entry.startsWith(QLatin1String("Thes=accessories-dictionary")); }))
      << edit.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(lines.join(QLatin1Char('\t')).split(QLatin1Char('\t')).contains(QStringLiteral("Heading=*H1")))
      << lines.join(QLatin1Char('\n')).toStdString();
  // Preferences' first page: "&minutes" gives its mnemonic to its box.
  EXPECT_TRUE(lines.contains(QStringLiteral("minutes"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(lines.contains(QStringLiteral("&minutes")));
}

// Waits until the script has written a line that is `line`; false when it
// ended first.
bool WaitForLine(QProcess& script, const QByteArray& line) {
  QByteArray seen;
  while (!(seen += script.readAllStandardOutput()).split('\n').contains(line))
    if (!script.waitForReadyRead(180000)) return false;
  return true;
}

// With a large page open and the address space limited to little more than
// the program holds, no second copy of the page fits: Select and Text read it
// piece by piece, a task that needs it whole says why it did not run, and
// the script reads its next line with the page as it was.
TEST(MainScriptMemory, APageTooLargeForTheMemoryLeftLeavesTheScriptAndThePage) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString page = home.filePath(QStringLiteral("big.html"));
  const QByteArray line = "<P>" + QByteArray(240, 'w') + "</P>\r\n";
  const QByteArray text = line.repeated(100000) + "<P>needle</P>\r\n";
  {
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
  }
  {
    // The plain main window: no web engine that goes on mapping memory in
    // the background once the limit is set.
    QFile settings(home.filePath(QStringLiteral("registry.reg")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brindle\\Tabrix5\\Options\\Editing]\r\n"
                   "\"LowMemDoc\"=dword:00000001\r\n\r\n");
  }
  const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
  ASSERT_FALSE(prlimit.isEmpty()) << "prlimit (util-linux) is needed";
  QProcess script;
  QProcessEnvironment env = ScriptEnvironment(home);
  // Large blocks each get a mapping of their own, given back when freed,
  // and a thread started later takes no heap of its own.
  env.insert(QStringLiteral("MALLOC_MMAP_THRESHOLD_"), QStringLiteral("262144"));
  env.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
  script.setProcessEnvironment(env);
  script.start(QStringLiteral(MAINSCRIPT_PROGRAM), {});
  ASSERT_TRUE(script.waitForStarted());
  script.write("Open \"" + page.toUtf8() + "\"\nEcho opened\n");
  ASSERT_TRUE(WaitForLine(script, "opened")) << script.readAllStandardError().toStdString();
  const qint64 mapped = MappedBytesOf(script.processId());
  ASSERT_GT(mapped, 0);
  // Room for the program to go on, none for the page's text as one string.
  ASSERT_EQ(QProcess::execute(prlimit, {QStringLiteral("--pid"), QString::number(script.processId()),
                                        QStringLiteral("--as=%1").arg(mapped + 32 * 1024 * 1024)}),
            0);
  script.write("Select needle\nText\nClick mnuFormatStrip\nText\nEcho alive\nClose\n");
  script.closeWriteChannel();
  ASSERT_TRUE(script.waitForFinished(300000));
  const QString errors = QString::fromUtf8(script.readAllStandardError());
  EXPECT_EQ(script.exitStatus(), QProcess::NormalExit) << errors.toStdString();
  EXPECT_EQ(script.exitCode(), 0) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("box: There is not enough memory to change the text."))) << errors.toStdString();
  const QList<QByteArray> out = script.readAllStandardOutput().split('\n');
  const QByteArray escaped = QByteArray(text).replace("\r", "\\r").replace("\n", "\\n");
  ASSERT_GE(out.size(), 3);
  EXPECT_TRUE(out[0] == escaped) << "the text as read before the task";
  EXPECT_TRUE(out[1] == escaped) << "the text as read after the task";
  EXPECT_EQ(out[2], "alive");
}

}  // namespace
