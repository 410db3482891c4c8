// Copies of the program started side by side on one settings file, as two
// sessions or two logins of one home start them: what each changed is kept,
// and a copy still running is never taken for one that crashed.

#include "program/StartedProgram.h"
#include "common/uRegistry.h"
#include "platform/MessageDlg.h"
#include "platform/RegStore.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

constexpr char kShared[] = "TABRIX_TEST_SHARED";
constexpr char kCopy[] = "TABRIX_TEST_COPY";

class TwoCopiesTest : public MainWindowTest {
 protected:
  QString Shared(const QString& name) const { return TempPath(QStringLiteral("shared/") + name); }

  // A copy named name: the suite started again to run the one copy below,
  // on the shared settings.
  std::unique_ptr<QProcess> StartCopy(const QString& name) {
    auto copy = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TABRIX_TEST_CHILD_RUN"), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(kShared), Shared(QString()));
    environment.insert(QString::fromLatin1(kCopy), name);
    copy->setProcessEnvironment(environment);
    copy->setProcessChannelMode(QProcess::MergedChannels);
    copy->start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TwoCopiesTest.DISABLED_OneCopyOnTheSharedSettings"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    EXPECT_TRUE(copy->waitForStarted());
    return copy;
  }
  // Waits until the copy has started up and opened its page.
  bool Started(QProcess& copy, const QString& name) {
    return WaitFor([&] { return QFile::exists(Shared(name + QStringLiteral(".started"))) || copy.state() == QProcess::NotRunning; },
                   120000) &&
           QFile::exists(Shared(name + QStringLiteral(".started")));
  }
  // Tells the copy to close as a user closes it, and waits for its end.
  void Close(QProcess& copy, const QString& name) {
    WriteTestFile(Shared(name + QStringLiteral(".close")), "");
    EXPECT_TRUE(WaitFor([&] { return copy.state() == QProcess::NotRunning; }, 120000)) << name.toStdString();
    const QByteArray output = copy.readAll();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
  }
  // What the copy asked while it started (message texts and forms).
  QByteArray Asked(const QString& name) { return ReadTestFile(Shared(name + QStringLiteral(".started"))); }

  QStringList RecentFiles() {
    TRegStore store(Shared(QStringLiteral("registry.reg")));
    QStringList names;
    if (RegKeyNode* key = store.FindKey(HKEY_CURRENT_USER, SplitRegPath(QString(rkProduct) + QLatin1Char('\\') + rkRecentFiles)))
      for (const RegValue& value : key->Values()) names << QFileInfo(value.name).fileName();
    return names;
  }
};

TEST_F(TwoCopiesTest, WhatEachCopyChangedIsKeptAndNeitherIsTakenForACrash) {
  ASSERT_TRUE(QDir().mkpath(Shared(QString())));
  for (const char* page : {"a.html", "b.html", "c.html", "d.html", "e.html"})
    WriteTestFile(Shared(QString::fromLatin1(page)), "<P>page</P>\r\n");

  // a runs while b starts, then both close: b's start asks nothing, and the
  // pages each opened stay on the recent list whichever closes last.
  auto a = StartCopy(QStringLiteral("a"));
  ASSERT_TRUE(Started(*a, QStringLiteral("a"))) << a->readAll().toStdString();
  auto b = StartCopy(QStringLiteral("b"));
  ASSERT_TRUE(Started(*b, QStringLiteral("b"))) << b->readAll().toStdString();
  EXPECT_EQ(Asked(QStringLiteral("b")), QByteArray());
  Close(*a, QStringLiteral("a"));
  Close(*b, QStringLiteral("b"));
  const QStringList recent = RecentFiles();
  EXPECT_TRUE(recent.contains(QStringLiteral("a.html")) && recent.contains(QStringLiteral("b.html")))
      << recent.join(QLatin1Char(' ')).toStdString();

  // Alone after two clean ends: nothing is asked.
  auto c = StartCopy(QStringLiteral("c"));
  ASSERT_TRUE(Started(*c, QStringLiteral("c"))) << c->readAll().toStdString();
  EXPECT_EQ(Asked(QStringLiteral("c")), QByteArray());
  Close(*c, QStringLiteral("c"));

  // A copy that ends without closing is still taken for one that crashed.
  auto d = StartCopy(QStringLiteral("d"));
  ASSERT_TRUE(Started(*d, QStringLiteral("d"))) << d->readAll().toStdString();
  ::kill(pid_t(d->processId()), SIGKILL);
  d->waitForFinished();
  auto e = StartCopy(QStringLiteral("e"));
  ASSERT_TRUE(Started(*e, QStringLiteral("e"))) << e->readAll().toStdString();
  EXPECT_EQ(Asked(QStringLiteral("e")), QByteArray("tabrix::TfrmCrash\n"));
  Close(*e, QStringLiteral("e"));
}

// One copy of the program, run by the case above in a process of its own:
// it starts on the shared settings, opens its page, notes what it was asked,
// and closes when told.
TEST_F(TwoCopiesTest, DISABLED_OneCopyOnTheSharedSettings) {
  const QString shared = qEnvironmentVariable(kShared);
  const QString name = qEnvironmentVariable(kCopy);
  ASSERT_FALSE(shared.isEmpty() || name.isEmpty());
  TRegStore::ResetInstance(shared + QStringLiteral("registry.reg"));
  ReleaseTabrixOptions();
  SeedEarlierRun();
  TabrixOptions().SetStartWithNewDoc(false);
  QByteArray asked;
  const MessageDlgHook previousBoxes = SetMessageDlgHook([&asked](const MessageDlgRequest& request) {
    asked += request.text.toUtf8() + '\n';
    return int(mrNo);
  });
  const ModalHook previousForms = SetModalHook([&asked](QDialog& dialog) {
    asked += QByteArray(dialog.metaObject()->className()) + '\n';
    return int(QDialog::Rejected);
  });
  TTabrixApplication app;
  TfrmMain* main = StartProgram(app, {QStringLiteral("tabrix")});
  ASSERT_NE(main, nullptr);
  bool closed = false;
  main->OnClosed = [&closed] { closed = true; };
  ASSERT_TRUE(WaitFor([main] { return main->StartupComplete; }, 60000));
  EXPECT_TRUE(OpenDocument(shared + name + QStringLiteral(".html")));
  TRegStore::Instance().Flush();
  WriteTestFile(shared + name + QStringLiteral(".started.part"), asked);
  QFile::rename(shared + name + QStringLiteral(".started.part"), shared + name + QStringLiteral(".started"));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(shared + name + QStringLiteral(".close")); }, 300000));
  main->close();
  EXPECT_TRUE(closed);
  TRegStore::Instance().Flush();
  delete app.frmMain;
  app.frmMain = nullptr;
  InstallMainWindowParts(nullptr);
  SetModalHook(previousForms);
  SetMessageDlgHook(previousBoxes);
}

}  // namespace
