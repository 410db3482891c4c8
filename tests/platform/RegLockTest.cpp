// The lock files beside the settings file: the settings lock and the marks
// copies of the program hold while they run.
#include "platform/CopyPresence.h"
#include "platform/RegLock.h"
#include "platform/Registry.h"
#include "support/ChildRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tabrix;
using tabrix::test::FreshRegistryTest;

namespace {

class RegLockTest : public FreshRegistryTest {};

}  // namespace

// Another copy holding the lock: a lock asked for without a wait is tried
// once; one asked for with any wait gives up within the longest wait.
TEST_F(RegLockTest, ALockHeldElsewhereIsTriedOnceOrForABoundedWait) {
  const QString name = TempPath(QStringLiteral("settings.lock"));
  const int holder = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const int before = TFileLock::Attempts();
  {
    TFileLock once(name, 0);
    EXPECT_FALSE(once.Held());
    EXPECT_TRUE(once.Busy());
    EXPECT_EQ(TFileLock::Attempts(), before + 1);
  }
  {
    tabrix::test::Watchdog watchdog(30, "a lock asked for with a wait far beyond the longest");
    TFileLock bounded(name, 600000);
    EXPECT_TRUE(bounded.Busy());
  }
  ::close(holder);
  TFileLock free(name, 0);
  EXPECT_TRUE(free.Held());
}

// A lock file's name taken by something that is no regular file: nothing
// blocks, nothing is made through a link, the settings are saved all the
// same, and the user is told once that they cannot be locked. The marks of
// running copies open their files the same way.
TEST_F(RegLockTest, ALockNameThatIsNoRegularFileBlocksNothingAndIsToldOnce) {
  if (tabrix::test::RerunWithoutPermissionOverride()) return;
  const QString target = TempPath(QStringLiteral("made-through-the-link"));
  const std::vector<std::pair<const char*, std::function<int(const QByteArray&)>>> cases{
      {"a FIFO only its owner may read", [](const QByteArray& path) { return ::mkfifo(path.constData(), 0444); }},
      {"a dangling symbolic link",
       [&](const QByteArray& path) { return ::symlink(QFile::encodeName(target).constData(), path.constData()); }},
      {"a folder", [](const QByteArray& path) { return ::mkdir(path.constData(), 0700); }},
  };
  int round = 0;
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    const QString settings = TempPath(QStringLiteral("%1/registry.reg").arg(++round));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    for (const char* suffix : {".lock", ".running"}) ASSERT_EQ(make(QFile::encodeName(settings + QLatin1String(suffix))), 0);
    tabrix::test::ScopedMessageAnswer answers;
    tabrix::test::Watchdog watchdog(30, what);
    {
      TRegStore store(settings);
      TRegistry r(store);
      r.OpenKey(QStringLiteral("K"), true);
      r.WriteString(QStringLiteral("v"), QStringLiteral("1"));
      EXPECT_TRUE(store.Flush());
      r.WriteString(QStringLiteral("w"), QStringLiteral("2"));
      EXPECT_TRUE(store.Transact([] {}));
    }
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_TRUE(answers.Asked().front().text.contains(QStringLiteral("cannot be locked"))) << answers.Asked().front().text.toStdString();
    TRegStore check(settings);
    TRegistry c(check);
    ASSERT_TRUE(c.OpenKey(QStringLiteral("K"), false));
    EXPECT_EQ(c.ReadString(QStringLiteral("w")), QStringLiteral("2"));

    TRegStore::ResetInstance(settings);
    TCopyPresence running;
    EXPECT_TRUE(running.Join(QStringLiteral(".running")));
    EXPECT_FALSE(QFile::exists(target));
  }
}
