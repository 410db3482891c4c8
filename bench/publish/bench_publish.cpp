// Publishes a generated site of 5,000 pages (bench/support/BenchSite.h) to
// pyftpdlib on loopback through our publisher and mirrors the same folder
// with lftp (active mode, like ours), in one run: a first publish into an
// empty server folder; then, with 50 pages touched, an only-newer publish;
// then, with one picture touched that only unchanged pages link to, another.
// Each only-newer publish of ours runs in a fresh process of this program
// (--publish-child), as a user's first publish after starting it does:
// nothing read by an earlier publish is held in memory; what the program
// keeps on disk between sessions (the links each page held, in the cache
// folder, which the run's own temporary folder stands in for) is there as
// it would be for a user. A last publish, with another picture touched,
// runs with that cache removed, as the first publish after it was cleared
// (for information). Ours is timed in the child from the making of its
// publisher to the end of the run, once the child shows a window as the
// program does when it has started (the child's whole life, start and exit
// included, is printed beside it); lftp's whole process is timed. Ours and
// lftp publish the same changes. Prints the files sent, the load average
// and the time ratios against lftp at the end.
// Run alone: build/bench/publish/bench_publish (BENCH_PUBLISH_NAMES=1 also
// prints the files each of our only-newer publishes sent).

#include "PyFtpd.h"
#include "platform/MessageDlg.h"
#include "../support/BenchHome.h"
#include "../support/BenchSite.h"
#include "platform/AppPaths.h"
#include "website/fProgress.h"
#include "website/uPublisher.h"
#include "website/uWebSiteFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

using namespace tabrix;

namespace {

const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench");
constexpr int kTouched = 50;
constexpr int kTouchedPicture = 17;

struct Setup {
  QTemporaryDir root;
  QString base, served, siteFile;
  QStringList pages;
  test::TPyFtpd server;
  std::map<std::string, double> seconds;
  std::map<std::string, qint64> sent;
  std::map<std::string, QStringList> sentNames;
  std::map<std::string, double> processSeconds;  // a child's whole life: start, publish, exit
  QString loadBefore;
};
Setup* setup = nullptr;

void Touch(int count, int salt) {
  for (int i = 0; i < count; ++i) {
    QFile page(setup->base + u'/' + setup->pages.at((i * 97 + salt) % setup->pages.size()));
    page.open(QIODevice::Append);
    page.write("<!-- touched -->\n");
  }
}

// Every file of the base folder dated an hour back, so that a run's own
// uploads are never within a minute of a document's time.
void AgeSite() {
  const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
  QDirIterator it(setup->base, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    f.open(QIODevice::ReadWrite);
    f.setFileTime(past, QFileDevice::FileModificationTime);
  }
}

void EmptyServed(const QString& folder) {
  QDir(setup->served + u'/' + folder).removeRecursively();
  QDir().mkpath(setup->served + u'/' + folder);
}

// seconds: the time from making the publisher to the end of its run.
qint64 Publish(const QString& siteFile, const QString& folder, int option, QStringList* names = nullptr,
               double* seconds = nullptr) {
  TWebSiteFile file(siteFile);
  file.SetDirectory(folder);
  file.SetUploadOption(option);
  bool stop = false;
  QElapsedTimer clock;
  clock.start();
  TWebSitePublisher publisher(file, nullptr, stop);
  publisher.ShowSummary = false;
  const TPublishResult result = publisher.UploadWebSite();
  if (seconds) *seconds = clock.nsecsElapsed() / 1e9;
  if (!result.Failed.isEmpty()) std::fprintf(stderr, "failed: %s\n", qPrintable(result.Failed.first()));
  if (names) *names = result.Sent;
  return result.Failed.isEmpty() ? result.Sent.size() : -1;
}

bool Lftp(const QString& folder, bool onlyNewer) {
  QProcess lftp;
  const QString mirror = QStringLiteral("mirror -R %1 --no-perms %2 %3")
                             .arg(onlyNewer ? QStringLiteral("--only-newer") : QString(), setup->base, folder);
  lftp.start(QStringLiteral("lftp"),
             {QStringLiteral("-c"), QStringLiteral("set ftp:passive-mode off; set net:max-retries 1; "
                                                   "open -u %1,%2 -p %3 127.0.0.1; %4")
                                        .arg(kUser, kPassword)
                                        .arg(setup->server.Port())
                                        .arg(mirror)});
  lftp.waitForFinished(3600000);
  return lftp.exitStatus() == QProcess::NormalExit && lftp.exitCode() == 0;
}

void Record(benchmark::State& state, const char* name, double taken) {
  auto& best = setup->seconds[name];
  best = best == 0 ? taken : std::min(best, taken);
  state.SetIterationTime(taken);
}

void BM_OursFirstPublish(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    EmptyServed(QStringLiteral("ours"));
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    const qint64 sent = Publish(setup->siteFile, QStringLiteral("ours"), 0);
    if (sent < 0) return state.SkipWithError("publish failed");
    setup->sent["ours_first"] = sent;
    Record(state, "ours_first", clock.nsecsElapsed() / 1e9);
  }
}

void BM_LftpFirstMirror(benchmark::State& state) {
  for (auto _ : state) {
    EmptyServed(QStringLiteral("lftp"));
    QElapsedTimer clock;
    clock.start();
    if (!Lftp(QStringLiteral("lftp"), false)) return state.SkipWithError("lftp failed");
    Record(state, "lftp_first", clock.nsecsElapsed() / 1e9);
  }
}

struct TChildRun {
  QStringList Sent;
  double PublishSeconds = 0;  // the publish itself, as the child timed it
};

// One publish in a fresh process of this program; the files it sent and the
// time the publish took in it, or nothing when it failed.
std::optional<TChildRun> PublishInChild(const QString& folder, int option) {
  QProcess child;
  QStringList arguments{QCoreApplication::applicationFilePath(), QStringLiteral("--publish-child"), setup->siteFile,
                        folder, QString::number(option)};
  // BENCH_PUBLISH_CHILD_PREFIX runs the child under a profiler, e.g.
  // "perf record -g -o /tmp/child.data" (split at blanks).
  const QString prefix = qEnvironmentVariable("BENCH_PUBLISH_CHILD_PREFIX");
  arguments = prefix.split(u' ', Qt::SkipEmptyParts) + arguments;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // its complaints show as they come
  child.start(arguments.takeFirst(), arguments);
  if (!child.waitForFinished(3600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    std::fprintf(stderr, "the publishing process failed\n");
    return std::nullopt;
  }
  TChildRun run;
  run.Sent = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  if (run.Sent.isEmpty() || !run.Sent.first().startsWith(QStringLiteral("#publish "))) return std::nullopt;
  run.PublishSeconds = run.Sent.takeFirst().mid(9).toDouble();
  return run;
}

void OursOnlyNewer(benchmark::State& state, const char* name, const std::function<void()>& change) {
  for (auto _ : state) {
    change();
    QElapsedTimer clock;
    clock.start();
    const std::optional<TChildRun> run = PublishInChild(QStringLiteral("ours"), 2);
    const double process = clock.nsecsElapsed() / 1e9;
    if (!run) return state.SkipWithError("publish failed");
    setup->sent[name] = run->Sent.size();
    setup->sentNames[name] = run->Sent;
    if (qEnvironmentVariableIsSet("BENCH_PUBLISH_NAMES")) std::fprintf(stderr, "%s sent: %s\n", name, qPrintable(run->Sent.join(u' ')));
    setup->processSeconds[name] = process;
    Record(state, name, run->PublishSeconds);
  }
}

void LftpOnlyNewer(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    if (!Lftp(QStringLiteral("lftp"), true)) return state.SkipWithError("lftp failed");
    Record(state, name, clock.nsecsElapsed() / 1e9);
  }
}

// 50 pages touched; lftp then mirrors the same changes.
void BM_OursOnlyNewer(benchmark::State& state) {
  OursOnlyNewer(state, "ours_newer", [] { Touch(kTouched, 1); });
}
void BM_LftpOnlyNewer(benchmark::State& state) { LftpOnlyNewer(state, "lftp_newer"); }

// One picture touched, linked only from pages left as they were.
void BM_OursOnlyNewerPicture(benchmark::State& state) {
  OursOnlyNewer(state, "ours_picture", [] {
    // The pages touched last time are dated back again, so that only the
    // picture is newer than its copies on either side.
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 0; i < kTouched; ++i) {
      QFile page(setup->base + u'/' + setup->pages.at((i * 97 + 1) % setup->pages.size()));
      page.open(QIODevice::ReadWrite);
      page.setFileTime(past, QFileDevice::FileModificationTime);
    }
    QFile picture(setup->base + QStringLiteral("/images/img%1.gif").arg(kTouchedPicture));
    picture.open(QIODevice::Append);
    picture.write("touched");
  });
}
void BM_LftpOnlyNewerPicture(benchmark::State& state) { LftpOnlyNewer(state, "lftp_picture"); }

// Another picture touched, and the links kept on disk gone: every page is
// read.
void BM_OursOnlyNewerPictureNoCache(benchmark::State& state) {
  OursOnlyNewer(state, "ours_nocache", [] {
    QFile picture(setup->base + QStringLiteral("/images/img%1.gif").arg(kTouchedPicture + 1));
    picture.open(QIODevice::Append);
    picture.write("touched");
    QDir(CacheDir()).removeRecursively();
  });
}
void BM_LftpOnlyNewerPictureNoCache(benchmark::State& state) { LftpOnlyNewer(state, "lftp_nocache"); }

#define PUBLISH_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)
PUBLISH_BENCHMARK(BM_OursFirstPublish);
PUBLISH_BENCHMARK(BM_LftpFirstMirror);
PUBLISH_BENCHMARK(BM_OursOnlyNewer);
PUBLISH_BENCHMARK(BM_LftpOnlyNewer);
PUBLISH_BENCHMARK(BM_OursOnlyNewerPicture);
PUBLISH_BENCHMARK(BM_LftpOnlyNewerPicture);
PUBLISH_BENCHMARK(BM_OursOnlyNewerPictureNoCache);
PUBLISH_BENCHMARK(BM_LftpOnlyNewerPictureNoCache);

bool Prepare() {
  if (!setup->root.isValid()) return false;
  setup->base = setup->root.filePath(QStringLiteral("site"));
  setup->served = setup->root.filePath(QStringLiteral("served"));
  QDir().mkpath(setup->served);
  setup->pages = bench::MakeBenchSite(setup->base);
  AgeSite();
  // The link cache keeps only pages at rest for two seconds by their change
  // time too, which dating them back has just moved on: a user's pages have
  // long been at rest when they are published.
  QThread::msleep(2100);
  setup->siteFile = setup->root.filePath(QStringLiteral("Bench.tws"));
  TWebSiteFile file(setup->siteFile);
  file.SetDocuments(setup->base);
  file.SetExtensions({QStringLiteral("html")});
  file.SetUploadTags(TWebSiteFile::DefaultUploadTags(true, false, true, false, false));
  if (!setup->server.Start(setup->served, kUser, kPassword)) {
    std::fprintf(stderr, "FTP server did not start: %s\n", qPrintable(setup->server.Error()));
    return false;
  }
  file.SetServer(QStringLiteral("127.0.0.1"));
  file.SetPort(setup->server.Port());
  file.SetUser(kUser);
  file.SetPassword(kPassword);
  SetMessageDlgHook([](const MessageDlgRequest&) { return mrYes; });
  // The window the program shows, so that what it costs is measured too.
  InstallWebSiteProgressWindow();
  return true;
}

QString LoadAverage() {
  QFile load(QStringLiteral("/proc/loadavg"));
  return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// One only-newer line: ours (the publish in its fresh process, and that
// process's whole life from start to exit), lftp (its whole process), the
// ratio of the two and the target.
void PrintOnlyNewer(const char* title, const std::string& ours, const std::string& lftp, const QString& expected,
                    const char* target) {
  auto& s = setup->seconds;
  if (!s[ours] || !s[lftp]) return;
  QString what = QStringLiteral("%1 files").arg(setup->sent[ours]);
  if (!expected.isEmpty())
    what += QStringLiteral(", %1 %2").arg(expected, setup->sentNames[ours].contains(expected) ? QStringLiteral("sent")
                                                                                               : QStringLiteral("NOT SENT"));
  std::printf("%-15s ours %6.2f s (process %.2f s; %s)   lftp --only-newer %6.2f s   ratio %.2f (%s)\n", title,
              s[ours], setup->processSeconds[ours], qPrintable(what), s[lftp], s[ours] / s[lftp], target);
}

void PrintRatios() {
  auto& s = setup->seconds;
  std::printf("\nPublishing %lld pages to pyftpdlib on loopback (active mode); load average %s before, %s after:\n",
              qlonglong(setup->pages.size()), qPrintable(setup->loadBefore), qPrintable(LoadAverage()));
  if (s["ours_first"] && s["lftp_first"])
    std::printf("first publish   ours %6.1f s (%lld files)   lftp mirror -R %6.1f s   ratio %.2f (target <= 1.2)\n",
                s["ours_first"], qlonglong(setup->sent["ours_first"]), s["lftp_first"],
                s["ours_first"] / s["lftp_first"]);
  PrintOnlyNewer("only newer", "ours_newer", "lftp_newer", {}, "target <= 2");
  PrintOnlyNewer("one picture", "ours_picture", "lftp_picture",
                 QStringLiteral("images/img%1.gif").arg(kTouchedPicture), "target <= 3");
  PrintOnlyNewer("no link cache", "ours_nocache", "lftp_nocache",
                 QStringLiteral("images/img%1.gif").arg(kTouchedPicture + 1), "for information: every page read");
}

}  // namespace

// The child: one publish of the site file into the server folder with the
// upload option, printing each file sent on a line of its own.
int PublishChild(const QString& siteFile, const QString& folder, int option) {
  SetMessageDlgHook([](const MessageDlgRequest&) { return mrYes; });
  InstallWebSiteProgressWindow();
  // The program's window, shown as when it has started: the fonts and the
  // window system are ready before the user publishes.
  QLabel window(QStringLiteral("Tabrix"));
  window.show();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QStringList names;
  double seconds = 0;
  if (Publish(siteFile, folder, option, &names, &seconds) < 0) return 1;
  std::printf("#publish %.6f\n", seconds);
  for (const QString& name : names) std::printf("%s\n", qPrintable(name));
  return 0;
}

int main(int argc, char** argv) {
  const bool child = argc == 5 && QByteArray(argv[1]) == "--publish-child";
  // The program's folders, the cache among them, in a temporary folder the
  // children share with this process.
  std::optional<bench::TDesktopBenchHome> home;
  if (!child) home.emplace();
  bench::UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  if (child)
    return PublishChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
  benchmark::Initialize(&argc, argv);
  Setup state;
  setup = &state;
  state.loadBefore = LoadAverage();
  int rc = 0;
  QTimer::singleShot(0, [&] {
    if (Prepare()) {
      benchmark::RunSpecifiedBenchmarks();
      PrintRatios();
    } else {
      rc = 1;
    }
    app.quit();
  });
  app.exec();
  return rc;
}
