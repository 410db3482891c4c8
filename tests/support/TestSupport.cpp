#include "support/TestSupport.h"

#include "support/RunUnderX.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#ifndef TABRIX_FIXTURES
#define TABRIX_FIXTURES ""
#endif

namespace tabrix::test {

void FreshRegistryTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  TRegStore::ResetInstance(RegistryFile());
}

void FreshRegistryTest::TearDown() { TRegStore::ResetInstance(QString()); }

ScopedMessageAnswer::ScopedMessageAnswer(int answer) {
  previous_ = SetMessageDlgHook([this, answer](const MessageDlgRequest& r) {
    asked_.push_back(r);
    return answer;
  });
}

ScopedMessageAnswer::~ScopedMessageAnswer() { SetMessageDlgHook(std::move(previous_)); }

namespace {

// Sets a soft resource limit and gives the one it replaces.
rlim_t SwapSoftLimit(int resource, rlim_t value) {
  rlimit lim{};
  ::getrlimit(resource, &lim);
  const rlim_t old = lim.rlim_cur;
  lim.rlim_cur = value;
  EXPECT_EQ(::setrlimit(resource, &lim), 0);
  return old;
}

}  // namespace

ScopedNoFreeFileHandles::ScopedNoFreeFileHandles() {
  // Handles are numbered from the lowest free one: with the limit there,
  // the next open has no number left.
  const int lowestFree = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  ::close(lowestFree);
  saved_ = SwapSoftLimit(RLIMIT_NOFILE, rlim_t(lowestFree));
}

ScopedNoFreeFileHandles::~ScopedNoFreeFileHandles() { SwapSoftLimit(RLIMIT_NOFILE, rlim_t(saved_)); }

ScopedFileSizeLimit::ScopedFileSizeLimit(qint64 bytes) {
  savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  saved_ = SwapSoftLimit(RLIMIT_FSIZE, rlim_t(bytes));
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  SwapSoftLimit(RLIMIT_FSIZE, rlim_t(saved_));
  std::signal(SIGXFSZ, savedHandler_);
}

struct Watchdog::State {
  std::mutex mutex;
  std::condition_variable done;
  bool left = false;
  std::thread thread;
};

Watchdog::Watchdog(int seconds, const char* what) : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->thread = std::thread([s, seconds, what] {
    std::unique_lock lock(s->mutex);
    if (s->done.wait_for(lock, std::chrono::seconds(seconds), [s] { return s->left; })) return;
    std::fprintf(stderr, "FAILED: %s did not finish within %d s\n", what, seconds);
    std::_Exit(3);
  });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(state_->mutex);
    state_->left = true;
  }
  state_->done.notify_all();
  state_->thread.join();
}

QString FixturePath(const QString& relativePath) {
  return QStringLiteral(TABRIX_FIXTURES) + QLatin1Char('/') + relativePath;
}

QByteArray ReadFixture(const QString& relativePath) {
  QFile f(FixturePath(relativePath));
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "missing fixture " << relativePath.toStdString();
    return {};
  }
  return f.readAll();
}

void ReleaseSharedState() { TRegStore::ResetInstance(QString()); }

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

TRunUnderX RunCaseUnderX(int timeoutMs) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
             QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                        QString::fromUtf8(info->name()))});
  TRunUnderX outcome;
  outcome.Started = run.waitForStarted();
  if (!outcome.Started) return outcome;
  if (!run.waitForFinished(timeoutMs)) {
    run.kill();
    run.waitForFinished(5000);
    outcome.Output = QString::fromLocal8Bit(run.readAll()) + QStringLiteral("\n(the run under X did not end)");
    return outcome;
  }
  outcome.Output = QString::fromLocal8Bit(run.readAll());
  outcome.Passed = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
                   outcome.Output.contains(QLatin1String("[  PASSED  ] 1 test"));
  return outcome;
}

}  // namespace tabrix::test
