#include "support/TestSupport.h"
#include "support/ChildRun.h"

#include "support/RunUnderX.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QProcess>
#include <QStandardPaths>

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
  // The hook holds this and appends to asked_, so it must not outlast the object; the destructor
  // puts the previous hook back for that reason.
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
  // Only the soft limit moves. The hard limit stays as read, so a process without privileges may
  // raise the soft one again when the old value is put back.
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
  // The limit is one above the highest number a new handle may get. With 0 to 6 open, the lowest
  // free number is 7, and a limit of 7 refuses it while the open handles go on working.
  saved_ = SwapSoftLimit(RLIMIT_NOFILE, rlim_t(lowestFree));
}

ScopedNoFreeFileHandles::~ScopedNoFreeFileHandles() { SwapSoftLimit(RLIMIT_NOFILE, rlim_t(saved_)); }

ScopedFileSizeLimit::ScopedFileSizeLimit(qint64 bytes) {
  // The signal is ignored before the limit drops: by default SIGXFSZ ends the process, and the
  // write would never get to return its error.
  savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  saved_ = SwapSoftLimit(RLIMIT_FSIZE, rlim_t(bytes));
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  // The limit goes back first, so that no write can meet the low limit with the old handler in
  // place.
  SwapSoftLimit(RLIMIT_FSIZE, rlim_t(saved_));
  std::signal(SIGXFSZ, savedHandler_);
}

// What the watching thread and the owner share. The mutex guards left, which says that the scope
// was left in time.
struct Watchdog::State {
  std::mutex mutex;
  std::condition_variable done;
  bool left = false;
  std::thread thread;
};

Watchdog::Watchdog(int seconds, const char* what) : state_(std::make_unique<State>()) {
  State* s = state_.get();
  // The thread keeps the bare pointers s and what. The destructor joins it before state_ is freed;
  // the text behind what must live as long as the watchdog.
  s->thread = std::thread([s, seconds, what] {
    std::unique_lock lock(s->mutex);
    // The predicate is looked at before the wait begins and after each wake-up, so a scope left
    // before the thread got here is noticed, and a spurious wake-up does not count as leaving.
    if (s->done.wait_for(lock, std::chrono::seconds(seconds), [s] { return s->left; })) return;
    std::fprintf(stderr, "FAILED: %s did not finish within %d s\n", what, seconds);
    // Ends the process at once, without running destructors or exit handlers, which could wait for
    // the very thread that is stuck.
    std::_Exit(3);
  });
}

Watchdog::~Watchdog() {
  {
    // The lock must be released before the join below: the thread has to take the mutex again to
    // come out of its wait.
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

namespace {

constexpr char kChildRun[] = "TABRIX_TEST_CHILD_RUN";

}  // namespace

bool InChildRun() { return qEnvironmentVariableIsSet(kChildRun); }

void RunCaseInChild(const QStringList& prefix, const QStringList& env, int timeoutMs) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_NE(info, nullptr);
  const QString name = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name());
  // The first entry of prefix is the program to start and the rest are its arguments, followed by
  // this executable. {setpriv, X, --} becomes setpriv X -- self --gtest_filter=...; with an empty
  // prefix the executable is started directly.
  QStringList args = prefix.mid(1);
  const QString self = QCoreApplication::applicationFilePath();
  if (!prefix.isEmpty()) args << self;
  args << QStringLiteral("--gtest_filter=") + name << QStringLiteral("--gtest_also_run_disabled_tests");
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildRun), QStringLiteral("1"));
  // Only the first equals sign splits the pair: A=b=c sets A to b=c.
  for (const QString& pair : env) environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(prefix.isEmpty() ? self : prefix.first(), args);
  ASSERT_TRUE(child.waitForStarted()) << "the copy of the suite did not start: " << child.errorString().toStdString();
  const bool ended = child.waitForFinished(timeoutMs);
  // The second wait lets the killed copy end, so that its output and exit status can be read
  // below.
  if (!ended) child.kill(), child.waitForFinished();
  const QByteArray output = child.readAll();
  EXPECT_TRUE(ended) << "the copy of the suite did not end in time:\n" << output.toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "a signal ended the copy of the suite:\n" << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // Exit code 0 is not enough, since a filter that matches no case also ends with 0. The summary
  // line shows that one case ran and passed.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the case did not run in the copy:\n" << output.toStdString();
}

bool HasPermissionOverride() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return ::geteuid() == 0;
  // The mask is hexadecimal and the wanted capability is bit 1: a last digit of b (binary 1011)
  // has it, a last digit of 9 (1001) does not.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("CapEff:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> 1) & 1;  // CAP_DAC_OVERRIDE
  return ::geteuid() == 0;
}

// True means that the case has been dealt with here and the caller should return. In the copy the
// capability is gone, so this gives false there and the case's body runs.
bool RerunWithoutPermissionOverride() {
  if (!HasPermissionOverride()) return false;
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) {
    // GTEST_SKIP returns from a function without a value, which this one is not, hence the lambda
    // around it. On CI the missing tool counts as a failure, not a skip.
    if (qEnvironmentVariableIsSet("CI")) ADD_FAILURE() << "setpriv is missing: the case cannot run without root's permission override";
    else [] { GTEST_SKIP() << "setpriv is missing: the case cannot run without root's permission override"; }();
    return true;
  }
  RunCaseInChild({setpriv, QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner,-linux_immutable"),
                  QStringLiteral("--")});
  return true;
}

bool ShowsAPicture(const QImage& picture) {
  if (picture.isNull()) return false;
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

bool HoldsGlyph(const QImage& picture, const QImage& glyph) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QImage mark = glyph.convertToFormat(QImage::Format_ARGB32);
  // Only fully opaque pixels are compared, as the half-transparent edges of a glyph take on the
  // colour behind them. A glyph without any opaque pixel is never found.
  QList<QPoint> solid;
  for (int y = 0; y < mark.height(); ++y)
    for (int x = 0; x < mark.width(); ++x)
      if (qAlpha(mark.pixel(x, y)) == 255) solid << QPoint(x, y);
  if (solid.isEmpty() || image.isNull()) return false;
  // Each position where the glyph fits whole is tried: a 16 pixel glyph in a 20 pixel wide picture
  // gets the left offsets 0 to 4. A glyph larger than the picture gives false.
  for (int top = 0; top + mark.height() <= image.height(); ++top)
    for (int left = 0; left + mark.width() <= image.width(); ++left) {
      bool all = true;
      for (const QPoint& at : solid)
        if (image.pixel(left + at.x(), top + at.y()) != mark.pixel(at)) {
          all = false;
          break;
        }
      if (all) return true;
    }
  return false;
}

void KeepPicture(const QImage& picture, const QString& name) {
  const QString folder = qEnvironmentVariable("TABRIX_PICTURES_DIR");
  if (!folder.isEmpty()) picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QStringList CutTexts(const QTreeView& list, int column) {
  const QHeaderView* header = list.header();
  // The room the style leaves the text: the section less its margins.
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  // A style margin of 2 makes margin 3, so a section of 100 pixels leaves 94 for the text.
  const int room = header->sectionSize(column) - 2 * margin;
  // A visible scroll bar has already narrowed the viewport; a hidden one is counted here, so that
  // the column still fits once it appears.
  const int bar =
      list.verticalScrollBar()->isVisible() ? 0 : list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
  const bool inSight = header->sectionViewportPosition(column) + header->sectionSize(column) + bar <= list.viewport()->width();
  QStringList cut;
  const QModelIndex root = list.rootIndex();
  for (int row = 0; row < list.model()->rowCount(root); ++row) {
    const QString text = list.model()->index(row, column, root).data().toString();
    // When the column runs past the edge, every row's text is reported, however short it is.
    if (!inSight || room < list.fontMetrics().horizontalAdvance(text)) cut << text;
  }
  return cut;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The condition is tested before the clock, so it is tested at least once, and again after the
    // last round of events.
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Reports the outcome instead of failing the case itself, unlike RunCaseInChild. The copy runs on
// xcb, where OnX is true, and that is how a case knows not to start yet another run.
TRunUnderX RunCaseUnderX(int timeoutMs) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  // With -a, xvfb-run looks for a free display number, so that runs side by side do not collide.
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
