// Publishes a generated site of 5,000 pages (bench/support/BenchSite.h) to
// pyftpdlib on loopback through our publisher and mirrors the same folder
// with lftp (active mode, like ours), in one run: a first publish into an
// empty server folder, then, with 50 pages touched, an only-newer publish.
// Prints the files sent and the time ratios against lftp at the end.

#include "PyFtpd.h"
#include "platform/MessageDlg.h"
#include "../support/BenchSite.h"
#include "website/fProgress.h"
#include "website/uPublisher.h"
#include "website/uWebSiteFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace tabrix;

namespace {

const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench");
constexpr int kTouched = 50;

struct Setup {
  QTemporaryDir root;
  QString base, served, siteFile;
  QStringList pages;
  test::TPyFtpd server;
  std::map<std::string, double> seconds;
  std::map<std::string, qint64> sent;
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

qint64 Publish(const QString& folder, int option) {
  TWebSiteFile file(setup->siteFile);
  file.SetDirectory(folder);
  file.SetUploadOption(option);
  bool stop = false;
  TWebSitePublisher publisher(file, nullptr, stop);
  publisher.ShowSummary = false;
  const TPublishResult result = publisher.UploadWebSite();
  if (!result.Failed.isEmpty()) std::fprintf(stderr, "failed: %s\n", qPrintable(result.Failed.first()));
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
    const qint64 sent = Publish(QStringLiteral("ours"), 0);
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

void BM_OursOnlyNewer(benchmark::State& state) {
  int salt = 0;
  for (auto _ : state) {
    Touch(kTouched, ++salt);
    QElapsedTimer clock;
    clock.start();
    const qint64 sent = Publish(QStringLiteral("ours"), 2);
    if (sent < 0) return state.SkipWithError("publish failed");
    setup->sent["ours_newer"] = sent;
    Record(state, "ours_newer", clock.nsecsElapsed() / 1e9);
  }
}

void BM_LftpOnlyNewer(benchmark::State& state) {
  int salt = 100;
  for (auto _ : state) {
    Touch(kTouched, ++salt);
    QElapsedTimer clock;
    clock.start();
    if (!Lftp(QStringLiteral("lftp"), true)) return state.SkipWithError("lftp failed");
    Record(state, "lftp_newer", clock.nsecsElapsed() / 1e9);
  }
}

#define PUBLISH_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)
PUBLISH_BENCHMARK(BM_OursFirstPublish);
PUBLISH_BENCHMARK(BM_LftpFirstMirror);
PUBLISH_BENCHMARK(BM_OursOnlyNewer);
PUBLISH_BENCHMARK(BM_LftpOnlyNewer);

bool Prepare() {
  if (!setup->root.isValid()) return false;
  setup->base = setup->root.filePath(QStringLiteral("site"));
  setup->served = setup->root.filePath(QStringLiteral("served"));
  QDir().mkpath(setup->served);
  setup->pages = bench::MakeBenchSite(setup->base);
  AgeSite();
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

void PrintRatios() {
  auto& s = setup->seconds;
  std::printf("\nPublishing %lld pages to pyftpdlib on loopback (active mode):\n", qlonglong(setup->pages.size()));
  if (s["ours_first"] && s["lftp_first"])
    std::printf("first publish   ours %8.1f s (%lld files)   lftp mirror -R %8.1f s   ratio %.2f (target <= 1.2)\n",
                s["ours_first"], qlonglong(setup->sent["ours_first"]), s["lftp_first"],
                s["ours_first"] / s["lftp_first"]);
  if (s["ours_newer"] && s["lftp_newer"])
    std::printf("only newer      ours %8.1f s (%lld files of %d touched)   lftp --only-newer %8.1f s   ratio %.2f "
                "(target <= 2)\n",
                s["ours_newer"], qlonglong(setup->sent["ours_newer"]), kTouched, s["lftp_newer"],
                s["ours_newer"] / s["lftp_newer"]);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Setup state;
  setup = &state;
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
