// What the reviewers' script tool shows of the window a user starts: each
// toolbar button with the name of its picture, and the labels of the form
// shown last as they are drawn.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Runs mainscript over a fresh home with the operations given, one a line;
// its standard output, a line each.
QStringList RunMainScript(const QTemporaryDir& home, const QByteArray& operations) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    env.insert(QString::fromLatin1(name), home.path());
  env.insert(QStringLiteral("TABRIX_HOME"), home.path() + QStringLiteral("/program"));
  env.insert(QStringLiteral("TABRIX_REGISTRY"), home.path() + QStringLiteral("/registry.reg"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess script;
  script.setProcessEnvironment(env);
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

}  // namespace
