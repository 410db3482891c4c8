// Two real copies of the program on one settings file, started and closed
// again and again side by side while they move their toolbars.
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using namespace tabrix;

namespace {

class SharedSettingsTest : public test::FreshRegistryTest {
 protected:
  // A copy of the program that docks bar on dock, once it has started.
  std::unique_ptr<QProcess> StartToolbarCopy(const char* bar, const char* dock) {
    auto copy = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    copy->setProcessEnvironment(environment);
    copy->start(QStringLiteral(TOOLBAR_COPY), {RegistryFile(), QLatin1String(bar), QLatin1String(dock)});
    EXPECT_TRUE(copy->waitForStarted()) << copy->errorString().toStdString();
    while (!copy->canReadLine() && copy->waitForReadyRead(60000)) {
    }
    EXPECT_EQ(copy->readLine(), QByteArray("started\n")) << copy->readAllStandardError().toStdString();
    return copy;
  }
  // Closes the copy as a user closes the program.
  static void Close(QProcess& copy) {
    copy.write("close\n");
    copy.closeWriteChannel();
    ASSERT_TRUE(copy.waitForFinished(60000));
    EXPECT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
  }
  // Each toolbar's dock as the settings file holds it.
  QStringList Docks() {
    TRegStore store(RegistryFile());
    TRegIniFile ini(QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars"), store);
    QStringList docks;
    for (const char* bar : {"tbMain", "tbFormat", "tbInsert"})
      docks << ini.ReadString(QLatin1String(bar), QStringLiteral("DockedTo"), QString());
    return docks;
  }
};

}  // namespace

// Two copies each dock another toolbar elsewhere and close one after the
// other: both moves are kept, whichever copy closes last.
TEST_F(SharedSettingsTest, TwoCopiesClosingInTurnKeepEachOnesToolbarMove) {
  for (bool firstStartedClosesFirst : {true, false}) {
    SCOPED_TRACE(firstStartedClosesFirst ? "the first started closes first" : "the last started closes first");
    QFile::remove(RegistryFile());
    Close(*StartToolbarCopy("none", "none"));
    ASSERT_EQ(Docks(), (QStringList{"Top", "Top", "Top"}));
    auto a = StartToolbarCopy("tbMain", "Left");
    auto b = StartToolbarCopy("tbFormat", "Right");
    Close(firstStartedClosesFirst ? *a : *b);
    Close(firstStartedClosesFirst ? *b : *a);
    EXPECT_EQ(Docks(), (QStringList{"Left", "Right", "Top"}));
  }
}

// A copy that closes while another holds the settings' lock keeps what it
// changed beside the file: the copy started once the lock is free has it,
// and nothing is left beside the file after it.
TEST_F(SharedSettingsTest, AMoveSavedUnderAHeldLockIsThereWhenTheProgramStartsAgain) {
  Close(*StartToolbarCopy("none", "none"));
  const int holder = ::open(QFile::encodeName(RegistryFile() + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  auto a = StartToolbarCopy("tbInsert", "Left");
  Close(*a);
  const QByteArray told = a->readAllStandardError();
  EXPECT_EQ(told.count("keeps the settings file"), 1) << told.toStdString();
  ::close(holder);
  EXPECT_EQ(Docks(), (QStringList{"Top", "Top", "Left"}));
  Close(*StartToolbarCopy("none", "none"));
  EXPECT_EQ(Docks(), (QStringList{"Top", "Top", "Left"}));
  EXPECT_TRUE(QDir(QFileInfo(RegistryFile()).absolutePath())
                  .entryList({QStringLiteral("registry.reg.unsaved-*")}, QDir::Files)
                  .isEmpty());
}

// Each toolbar's record (dock, row, position) is whole from one copy at
// every start, and neither copy takes the other's start-up in progress for
// one that never finished.
TEST_F(SharedSettingsTest, TwoCopiesMovingToolbarsKeepEachRecordWholeAndWarnOfNoUnfinishedStart) {
  constexpr int kRounds = 50;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess copies[2];
  for (int i = 0; i < 2; ++i) {
    copies[i].setProcessEnvironment(environment);
    copies[i].start(QStringLiteral(SETTINGS_COPY), {RegistryFile(), QString::number(i + 1), QString::number(kRounds)});
  }
  for (QProcess& copy : copies) {
    ASSERT_TRUE(copy.waitForStarted()) << copy.errorString().toStdString();
    ASSERT_TRUE(copy.waitForFinished(120000));
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
    EXPECT_EQ(copy.readAllStandardOutput().toStdString(), "");
  }
  TRegStore store(RegistryFile());
  TRegIniFile ini(QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars"), store);
  for (const char* bar : {"tbMain", "tbFormat", "tbInsert"}) {
    const QString section = QLatin1String(bar);
    const QString dock = ini.ReadString(section, QStringLiteral("DockedTo"), QString());
    const int row = ini.ReadInteger(section, QStringLiteral("DockRow"), -1);
    const int pos = ini.ReadInteger(section, QStringLiteral("DockPos"), -1);
    EXPECT_EQ(dock, QStringLiteral("dock%1").arg(row)) << bar;
    EXPECT_EQ(pos / 10000, row) << bar;
  }
  TRegistry reg(store);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Main"), false));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Loaded")), 1);
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("EarlryEnd")), 0);
}
