// The Internet Files panel of the real program, by keys, against a real
// FTP server on loopback.

#include "DesktopFixture.h"
#include "ftp/PyFtpd.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedEnv.h"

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
  // The first folder below "/" in the panel's tree.
  static constexpr QPoint kSiteFolder{-200, 200};

  // Serves the pages (name and bytes) on loopback, starts the program on a
  // page and opens the site's "/" folder in the Internet Files panel, the
  // password typed in its box.
  void Connect(const QList<std::pair<QString, QByteArray>>& pages) {
    QString why;
    ASSERT_TRUE(bus_.Start(why)) << why.toStdString();
    served_ = box_.Path(QStringLiteral("served"));
    ASSERT_TRUE(QDir().mkpath(served_));
    for (const auto& [name, bytes] : pages) {
      QFile file(served_ + QLatin1Char('/') + name);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    ASSERT_TRUE(ftpd_.Start(served_, QStringLiteral("newbie"), QStringLiteral("s3cret"))) << ftpd_.Error().toStdString();
    ASSERT_TRUE(WriteInternetSite(box_, QStringLiteral("loop"), ftpd_.Port(), QStringLiteral("newbie"),
                                  QStringLiteral("TimeOut=20\n")));
    program_ = StartOnPage(box_);
    ASSERT_FALSE(program_->MainWindow().isEmpty());
    OpenFirstInternetSite(program_->MainWindow());
    ASSERT_TRUE(WaitActive(QStringLiteral("loop"))) << "the password box; shown: " << WindowName(ActiveWindow()).toStdString();
    Type(QStringLiteral("s3cret"));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !WindowName(ActiveWindow()).contains(QStringLiteral("loop")); }, 5000));
    QThread::msleep(1000);
    // The site's "/" folder, and with it its list.
    Key({QStringLiteral("Down")});
    QThread::msleep(1000);
  }
  // Picks the item of the list's menu on its first file that `downs` presses
  // of Down reach.
  void FirstFileMenu(int downs) {
    Click(WindowGeometry(program_->MainWindow()).topRight() + kFirstFile);
    QThread::msleep(300);
    ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")}).Ok);
    QThread::msleep(300);
    for (int i = 0; i < downs; ++i) Key(QStringLiteral("Down"));
    Key(QStringLiteral("Return"));
    QThread::msleep(300);
  }
  // Opens "/" and then its folder "site", picks Delete Folder (third in the
  // folder's menu) and answers Yes; a box follows, pictured as `shot`.
  void DeleteSiteFolder(const QString& shot) {
    Key({QStringLiteral("Right"), QStringLiteral("Down")});
    QThread::msleep(1000);
    Screen(QStringLiteral("site-folder-chosen"));
    Click(WindowGeometry(program_->MainWindow()).topRight() + kSiteFolder);
    QThread::msleep(300);
    ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")}).Ok);
    QThread::msleep(300);
    Key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    const QString main = WindowName(program_->MainWindow());
    ASSERT_TRUE(WaitUntil([&] { return WindowName(ActiveWindow()) != main; }, 5000)) << "no question";
    Key(QStringLiteral("Return"));  // Yes, remove the tree
    QThread::msleep(1000);
    const bool told = WaitUntil([&] { return WindowName(ActiveWindow()) != main; }, 5000);
    Screen(shot);
    ASSERT_TRUE(told) << "no box";
  }
  QByteArray Served(const QString& name) const {
    QFile file(served_ + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  tabrix::test::PrivateSessionBus bus_;
  TSandbox box_;
  QString served_;
  tabrix::test::TPyFtpd ftpd_;
  std::unique_ptr<TProgram> program_;
};

// A file of the list renamed from its menu: onto the name of another file
// of its folder the program says the folder already holds it, and both
// pages stay on the server as they were; to a free name it is renamed.
TEST_F(InternetFilesDesktopTest, RenamingAFileOntoAnotherIsRefusedAndBothStay) {
  const QByteArray home = InstalledManual(QStringLiteral("/usr/share/doc/libxslt1-dev/html/index.html"));
  const QByteArray draft = InstalledManual(QStringLiteral("/usr/share/doc/libogg-dev/html/index.html"));
  ASSERT_FALSE(home.isEmpty() || draft.isEmpty());
  Connect({{QStringLiteral("index.html"), home}, {QStringLiteral("draft.html"), draft}});
  if (HasFatalFailure()) return;
  TProgram* program = program_.get();
  // The list's menu names Rename, its fifth item (F2 is the Font command's).
  const auto rename = [&](const QString& name) {
    FirstFileMenu(5);
    Key(QStringLiteral("ctrl+a"));
    Type(name);
    Key(QStringLiteral("Return"));
  };
  rename(QStringLiteral("index.html"));
  const bool told = WaitUntil([&] { return WindowName(ActiveWindow()) != WindowName(program->MainWindow()); }, 5000);
  Screen(QStringLiteral("rename-onto-another"));
  ASSERT_TRUE(told) << "no box; shown: " << WindowName(ActiveWindow()).toStdString();
  Key(QStringLiteral("Return"));
  EXPECT_EQ(Served(QStringLiteral("index.html")), home);
  EXPECT_EQ(Served(QStringLiteral("draft.html")), draft);

  // A free name: the file takes it on the server.
  ASSERT_TRUE(WaitActive(WindowName(program->MainWindow())));
  rename(QStringLiteral("a-draft.html"));
  EXPECT_TRUE(WaitUntil([&] { return Served(QStringLiteral("a-draft.html")) == draft; }, 5000));
  Screen(QStringLiteral("renamed"));
  EXPECT_FALSE(QFileInfo::exists(served_ + QStringLiteral("/draft.html")));
  Exit(*program);
}

// An installed manual's page opened from the list's Edit, changed by keys
// and saved: the server holds the page with the change and nothing else
// changed, and (backups being on unless turned off) the page as it was
// beside it.
TEST_F(InternetFilesDesktopTest, ARemotePageEditedAndSavedGoesBackWhole) {
  const QByteArray page = InstalledManual(QStringLiteral("/usr/share/doc/libogg-dev/html/index.html"));
  ASSERT_FALSE(page.isEmpty());
  Connect({{QStringLiteral("draft.html"), page}});
  if (HasFatalFailure()) return;
  FirstFileMenu(3);  // Edit
  ASSERT_TRUE(WaitUntil([&] { return WindowName(ActiveWindow()).contains(QStringLiteral("draft.html")); }, 10000))
      << WindowName(ActiveWindow()).toStdString();
  const QString added = QStringLiteral("added by newbie ");
  Type(added);
  Key(QStringLiteral("ctrl+s"));
  const bool saved = WaitUntil([&] { return Served(QStringLiteral("draft.html")).contains(added.toUtf8()); }, 15000);
  Screen(QStringLiteral("remote-page-saved"));
  ASSERT_TRUE(saved) << WindowName(ActiveWindow()).toStdString();
  EXPECT_EQ(Served(QStringLiteral("draft.html")).replace(added.toUtf8(), QByteArray()), page);
  EXPECT_EQ(Served(QStringLiteral("draft.html.bak")), page);
  Exit(*program_);
}

// Delete Folder on a folder holding a link that leads out of the server's
// root, which the server will not remove: the user is told which link
// stopped it and that nothing of the folder went, and its page stays.
TEST_F(InternetFilesDesktopTest, DeletingAFolderWhoseLinkTheServerKeepsLeavesItWhole) {
  const QByteArray page = InstalledManual(QStringLiteral("/usr/share/doc/libogg-dev/html/index.html"));
  ASSERT_FALSE(page.isEmpty());
  Connect({{QStringLiteral("site/page.html"), page}});
  if (HasFatalFailure()) return;
  const QString outside = box_.Path(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(QFile::link(outside, served_ + QStringLiteral("/site/escape")));
  DeleteSiteFolder(QStringLiteral("folder-delete-refused"));
  if (HasFatalFailure()) return;
  Key(QStringLiteral("Return"));
  EXPECT_EQ(Served(QStringLiteral("site/page.html")), page);
  EXPECT_TRUE(QFileInfo(served_ + QStringLiteral("/site/escape")).isSymLink());
  Exit(*program_);
}

// Delete Folder on a server that goes away halfway through: one box tells
// what went and what stayed and that the connection is closed; no second
// box follows it.
TEST_F(InternetFilesDesktopTest, AConnectionLostWhileDeletingAFolderIsToldInOneBox) {
  const QByteArray page = InstalledManual(QStringLiteral("/usr/share/doc/libogg-dev/html/index.html"));
  ASSERT_FALSE(page.isEmpty());
  const tabrix::test::ScopedEnv drop("TABRIX_FTPD_DROP_ON_DELE", QByteArray("b.html"));
  Connect({{QStringLiteral("site/a.html"), page}, {QStringLiteral("site/b.html"), page}});
  if (HasFatalFailure()) return;
  DeleteSiteFolder(QStringLiteral("folder-delete-connection-lost"));
  if (HasFatalFailure()) return;
  Key(QStringLiteral("Return"));
  QThread::msleep(2000);
  Screen(QStringLiteral("after-the-box"));
  EXPECT_EQ(WindowName(ActiveWindow()), WindowName(program_->MainWindow())) << "a second box";
  EXPECT_EQ(Served(QStringLiteral("site/b.html")), page);
  Exit(*program_);
}

}  // namespace
