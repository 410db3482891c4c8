// The Internet Files panel of the real program, by keys, against a real
// FTP server on loopback.

#include "DesktopFixture.h"
#include "ftp/PyFtpd.h"
#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class InternetFilesDesktopTest : public DesktopFixture {
 protected:
  // The first row of the panel's file list, below the tree.
  static constexpr QPoint kFirstFile{-130, 430};
};

// A file of the list renamed from its menu: onto the name of another file
// of its folder the program says the folder already holds it, and both
// pages stay on the server as they were; to a free name it is renamed.
TEST_F(InternetFilesDesktopTest, RenamingAFileOntoAnotherIsRefusedAndBothStay) {
  tabrix::test::PrivateSessionBus bus;
  QString why;
  ASSERT_TRUE(bus.Start(why)) << why.toStdString();
  TSandbox box;
  const QString served = box.Path(QStringLiteral("served"));
  ASSERT_TRUE(QDir().mkpath(served));
  const QByteArray home = InstalledManual(QStringLiteral("/usr/share/doc/libxslt1-dev/html/index.html"));
  const QByteArray draft = InstalledManual(QStringLiteral("/usr/share/doc/libogg-dev/html/index.html"));
  ASSERT_FALSE(home.isEmpty() || draft.isEmpty());
  for (const auto& [name, bytes] : {std::pair{QStringLiteral("index.html"), home}, std::pair{QStringLiteral("draft.html"), draft}}) {
    QFile file(served + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  tabrix::test::TPyFtpd ftpd;
  ASSERT_TRUE(ftpd.Start(served, QStringLiteral("newbie"), QStringLiteral("s3cret"))) << ftpd.Error().toStdString();
  ASSERT_TRUE(WriteInternetSite(box, QStringLiteral("loop"), ftpd.Port(), QStringLiteral("newbie"),
                                QStringLiteral("TimeOut=20\n")));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  OpenFirstInternetSite(program->MainWindow());
  const QRect main = WindowGeometry(program->MainWindow());
  ASSERT_TRUE(WaitActive(QStringLiteral("loop"))) << "the password box; shown: " << WindowName(ActiveWindow()).toStdString();
  Type(QStringLiteral("s3cret"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitUntil([&] { return !WindowName(ActiveWindow()).contains(QStringLiteral("loop")); }, 5000));
  QThread::msleep(1000);
  // The site's "/" folder, then its list: the first file is draft.html.
  Key({QStringLiteral("Down")});
  QThread::msleep(1000);
  // The list's menu names Rename, its fifth item (F2 is the Font command's).
  const auto rename = [&](const QString& name) {
    Click(main.topRight() + kFirstFile);
    QThread::msleep(300);
    ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")}).Ok);
    QThread::msleep(300);
    Key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
         QStringLiteral("Down"), QStringLiteral("Return")});
    QThread::msleep(300);
    Key(QStringLiteral("ctrl+a"));
    Type(name);
    Key(QStringLiteral("Return"));
  };
  const auto served_bytes = [&](const QString& name) {
    QFile file(served + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  rename(QStringLiteral("index.html"));
  const bool told = WaitUntil([&] { return WindowName(ActiveWindow()) != WindowName(program->MainWindow()); }, 5000);
  Screen(QStringLiteral("rename-onto-another"));
  ASSERT_TRUE(told) << "no box; shown: " << WindowName(ActiveWindow()).toStdString();
  Key(QStringLiteral("Return"));
  EXPECT_EQ(served_bytes(QStringLiteral("index.html")), home);
  EXPECT_EQ(served_bytes(QStringLiteral("draft.html")), draft);

  // A free name: the file takes it on the server.
  ASSERT_TRUE(WaitActive(WindowName(program->MainWindow())));
  rename(QStringLiteral("a-draft.html"));
  EXPECT_TRUE(WaitUntil([&] { return served_bytes(QStringLiteral("a-draft.html")) == draft; }, 5000));
  Screen(QStringLiteral("renamed"));
  EXPECT_FALSE(QFileInfo::exists(served + QStringLiteral("/draft.html")));
  Exit(*program);
}

}  // namespace
