// Copies of the program on one settings file, each driven by its own
// mainscript process line by line: what one copy does to the toolbars of the
// tab strip survives the other copy's close and the starts that follow.
#include "platform/RegStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace tabrix;

namespace {

const QString kToolbars = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars");

// One running copy: each Run sends its lines and waits for what they print.
class TCopy {
 public:
  explicit TCopy(const QProcessEnvironment& env) {
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(MAINSCRIPT), {});
    started_ = process_.waitForStarted(10000);
  }
  ~TCopy() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }
  bool Started() const { return started_; }

  // The lines the operations printed, up to a mark echoed after them; empty
  // when the mark did not come within a minute.
  QStringList Run(const QStringList& lines) {
    const QString mark = QStringLiteral("mark%1").arg(++marks_);
    for (const QString& line : lines) process_.write((line + QLatin1Char('\n')).toUtf8());
    process_.write(QStringLiteral("Echo %1\n").arg(mark).toUtf8());
    QStringList printed;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
      while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
        if (line == mark) return printed;
        printed << line;
      }
      if (!process_.waitForReadyRead(int(deadline.remainingTime()))) break;
    }
    return {};
  }
  // Closes the program as File > Exit does; its exit code.
  int Close() {
    process_.write("Close\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(60000)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  QProcess process_;
  bool started_ = false;
  int marks_ = 0;
};

class SharedToolbarsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // The copies started from now on share a settings file and home of their
  // own, in the folder of that name.
  void UseFolder(const QString& name) {
    folder_ = dir_.filePath(name);
    ASSERT_TRUE(QDir().mkpath(folder_ + QStringLiteral("/home")));
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("TABRIX_REGISTRY"), Settings());
    env_.insert(QStringLiteral("TABRIX_HOME"), folder_ + QStringLiteral("/home"));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  QString Settings() const { return folder_ + QStringLiteral("/registry.reg"); }
  std::unique_ptr<TCopy> Start() {
    auto copy = std::make_unique<TCopy>(env_);
    EXPECT_TRUE(copy->Started());
    return copy;
  }
  // A run that does its lines and closes; what they printed.
  QStringList RunAlone(const QStringList& lines) {
    TCopy copy(env_);
    const QStringList printed = copy.Run(lines);
    EXPECT_EQ(copy.Close(), 0);
    return printed;
  }
  // The placement record's value, as the settings file holds it now.
  std::string Stored(const QString& toolbar, const QString& name) const {
    TRegStore store(Settings());
    const RegKeyNode* key = store.FindKey(HKEY_CURRENT_USER, SplitRegPath(kToolbars + QLatin1Char('\\') + toolbar));
    const RegValue* value = key ? key->Value(name) : nullptr;
    return value ? value->text.toStdString() : "(none)";
  }
  // Which tab the next start shows, by its place in the strip.
  void ShowTabAtStart(int index) {
    QFile file(Settings());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const QByteArray stored = "\"TabIndex\"=dword:00000000";
    ASSERT_TRUE(text.contains(stored)) << text.toStdString();
    text.replace(stored, QStringLiteral("\"TabIndex\"=dword:%1").arg(index, 8, 16, QLatin1Char('0')).toLatin1());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/mainscript-XXXXXX")};
  QString folder_;
  QProcessEnvironment env_;
};

// A toolbar's dock, row, position and tab index (-1 no tab) in a Toolbars
// listing.
std::string Place(const QStringList& listing, const QString& toolbar) {
  for (const QString& line : listing) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() >= 7 && fields[0] == toolbar)
      return QStringList{fields[2], fields[3], fields[4], fields[6]}.join(QLatin1Char(' ')).toStdString();
  }
  return "(not listed)";
}

// Two copies each take another toolbar out of the tab strip and close one
// after the other: neither undoes the other's move, whichever tab they
// showed, a toolbar docked elsewhere is no tab at the next start, and a
// place it is given there then stays from start to start.
TEST_F(SharedToolbarsTest, ToolbarsTwoCopiesTakeOutOfTheTabsKeepTheirPlaces) {
  const struct {
    const char* name;
    int shownTab;  // of Insert, Format, Navigation, Styles, Custom Colors
  } cases[] = {{"the first tab shown", 0}, {"the tab of the toolbar the second copy moves shown", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(UseFolder(QStringLiteral("tab%1").arg(c.shownTab)));
    RunAlone({});  // the first start writes the default toolbars
    ASSERT_NO_FATAL_FAILURE(ShowTabAtStart(c.shownTab));

    auto one = Start();
    auto two = Start();
    EXPECT_EQ(Place(one->Run({QStringLiteral("Dock Toolbar3 d97Top 2 0"), QStringLiteral("Toolbars")}),
                    QStringLiteral("Toolbar3")),
              "d97Top 2 0 -1");
    EXPECT_EQ(Place(two->Run({QStringLiteral("Dock Toolbar5 d97Left 0 0"), QStringLiteral("Toolbars")}),
                    QStringLiteral("Toolbar5")),
              "d97Left 0 0 -1");
    EXPECT_EQ(two->Close(), 0);
    EXPECT_EQ(one->Close(), 0);

    QStringList listing = RunAlone({QStringLiteral("Toolbars"), QStringLiteral("Dock Toolbar5 d97Bottom 65 14")});
    EXPECT_EQ(Place(listing, QStringLiteral("Toolbar3")), "d97Top 2 0 -1");
    EXPECT_EQ(Place(listing, QStringLiteral("Toolbar5")), "d97Left 0 0 -1");
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE(start);
      listing = RunAlone({QStringLiteral("Toolbars"), QStringLiteral("Tabs")});
      EXPECT_EQ(Place(listing, QStringLiteral("Toolbar5")), "d97Bottom 65 14 -1");
      EXPECT_FALSE(listing.contains(QStringLiteral("Navigation")) || listing.contains(QStringLiteral("*Navigation")))
          << listing.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(Stored(QStringLiteral("Toolbar5"), QStringLiteral("DockedTo")), "d97Bottom");
      EXPECT_EQ(Stored(QStringLiteral("Toolbar5"), QStringLiteral("DockRow")), "65");
      EXPECT_EQ(Stored(QStringLiteral("Toolbar5"), QStringLiteral("DockPos")), "14");
    }
  }
}

// Whether a toolbar is shown (1) or not (0) in a Toolbars listing.
std::string ShownIn(const QStringList& listing, const QString& toolbar) {
  for (const QString& line : listing) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() >= 7 && fields[0] == toolbar) return fields[5].toStdString();
  }
  return "(not listed)";
}

// A hidden toolbar (a tab not shown, taken out of the strip) and a shown one
// docked onto one row of a dock, the hidden one first and reaching over the
// shown one's place, come back where they were, start after start: the
// hidden one pushes nothing, on every dock.
TEST_F(SharedToolbarsTest, AHiddenAndAShownToolbarOnOneRowComeBackWhereTheyWere) {
  for (const char* dock : {"d97Top", "d97Bottom", "d97Left", "d97Right"}) {
    SCOPED_TRACE(dock);
    const QString name = QString::fromLatin1(dock);
    ASSERT_NO_FATAL_FAILURE(UseFolder(name));
    RunAlone({});  // the first start writes the default toolbars
    const QString hidden = QStringLiteral("Toolbar5"), shown = QStringLiteral("Toolbar1");
    QStringList listing = RunAlone({QStringLiteral("Dock Toolbar5 %1 3 20").arg(name),
                                    QStringLiteral("Dock Toolbar1 %1 3 30").arg(name), QStringLiteral("Toolbars")});
    const std::string hiddenPlace = name.toStdString() + " 3 20 -1", shownPlace = name.toStdString() + " 3 30 -1";
    ASSERT_EQ(Place(listing, hidden), hiddenPlace);
    ASSERT_EQ(ShownIn(listing, hidden), "0");
    ASSERT_EQ(Place(listing, shown), shownPlace);
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE(start);
      listing = RunAlone({QStringLiteral("Toolbars")});
      EXPECT_EQ(Place(listing, shown), shownPlace);
      EXPECT_EQ(ShownIn(listing, shown), "1");
      EXPECT_EQ(Place(listing, hidden), hiddenPlace);
      EXPECT_EQ(ShownIn(listing, hidden), "0");
      EXPECT_EQ(Stored(shown, QStringLiteral("DockPos")), "30");
      EXPECT_EQ(Stored(hidden, QStringLiteral("DockPos")), "20");
    }
  }
}

}  // namespace
