// Every test executable starts here: a private home for settings and data,
// Qt's offscreen platform, and one application object for all cases.
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QTemporaryDir home;
  const QByteArray root = home.path().toLocal8Bit();
  qputenv("XDG_CONFIG_HOME", root + "/config");
  qputenv("XDG_DATA_HOME", root + "/data");
  // A home of its own on the temporary folder's drive: what a test moves to
  // the trash lands in the data folder above, never in the user's trash.
  qputenv("HOME", root + "/user");
  QDir().mkpath(home.path() + QStringLiteral("/user"));
  QDir().mkpath(home.path() + QStringLiteral("/data"));
  qputenv("XDG_CACHE_HOME", root + "/cache");
  qputenv("TABRIX_HOME", root + "/home");
  qputenv("TABRIX_REGISTRY", root + "/config/tabrix/registry.reg");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  ::testing::InitGoogleTest(&argc, argv);
  // What the web engine asks of every program that shows its views.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tabrix Professional 5"));
  const int rc = RUN_ALL_TESTS();
  tabrix::test::ReleaseSharedState();
  return rc;
}
