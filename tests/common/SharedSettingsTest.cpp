// Two real copies of the program on one settings file, started and closed
// again and again side by side while they move their toolbars.
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

class SharedSettingsTest : public test::FreshRegistryTest {};

}  // namespace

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
