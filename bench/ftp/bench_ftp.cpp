// Uploads and downloads through our client and through curl (active mode,
// like ours) against the same pyftpdlib server on loopback, in one run:
// 200 files of 10 KB, and one file of 100 MB. Prints the ratios at the end.

#include "PyFtpd.h"
#include "../support/BenchCurl.h"
#include "ftp/uBrinFTP.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace tabrix;

namespace {

// Times the same transfers through two FTP clients and compares their best runs. Prepare fills a
// server folder and a local folder with identical files, starts the server and connects our
// client. The benchmarks then move those files through Timed, which passes each run to Record, and
// PrintRatios divides the best times by name. Everything is reached through one global Setup owned
// by main, so Prepare must succeed before a benchmark runs.
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench");
constexpr int kSmallFiles = 200;
constexpr int kSmallSize = 10 * 1024;
constexpr qint64 kLargeSize = 100LL * 1024 * 1024;

// Members are destroyed in reverse order, so the client goes before the server, and the folders go
// last.
struct Setup {
  QTemporaryDir root, local;
  test::TPyFtpd server;
  std::unique_ptr<TBrindleFTP> ftp;
  std::map<std::string, double> seconds;  // best time of each benchmark
};
Setup* setup = nullptr;

// Pads the number to three digits, so 7 gives f007.bin. The curl download builds the same names
// from its own range, and the two patterns have to stay in step.
QString SmallName(int i) { return QStringLiteral("f%1.bin").arg(i, 3, 10, QLatin1Char('0')); }

// Repeats a 1 MiB block and cuts the last write to what is left: 10,240 bytes take one short
// write, 100 MiB takes 100 full ones.
void WriteFile(const QString& path, qint64 size) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  QByteArray block(1024 * 1024, Qt::Uninitialized);
  for (int i = 0; i < block.size(); ++i) block[i] = char(i * 131);
  for (qint64 left = size; left > 0; left -= block.size()) f.write(block.constData(), qMin<qint64>(left, block.size()));
}

QString Url(const QString& path) { return bench::FtpUrl(setup->server.Port(), path); }

bool Curl(const QStringList& args) { return bench::RunCurl(setup->local.path(), kUser, kPassword, args); }

// A name seen for the first time reads as 0 from the map, which stands for "no time yet". Runs of
// 0.9, 0.7 and 0.8 s leave 0.7 there, while the library still gets each run's own time.
void Record(benchmark::State& state, const char* name, double secondsTaken) {
  auto& best = setup->seconds[name];
  best = best == 0 ? secondsTaken : std::min(best, secondsTaken);
  state.SetIterationTime(secondsTaken);
}

template <typename Work>
void Timed(benchmark::State& state, const char* name, qint64 bytes, Work work) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    // Leaving before Record keeps the time of a failed transfer out of the best times.
    if (!work()) {
      state.SkipWithError("transfer failed");
      return;
    }
    Record(state, name, clock.nsecsElapsed() / 1e9);
  }
  // For a small-file set this is 3 iterations x 2,048,000 bytes.
  state.SetBytesProcessed(state.iterations() * bytes);
}

// Makes one PutFile call per file on the client that Prepare connected, so that Connect call is
// outside the clock.
void BM_OursUploadSmall(benchmark::State& state) {
  Timed(state, "ours_up_small", qint64(kSmallFiles) * kSmallSize, [] {
    for (int i = 0; i < kSmallFiles; ++i)
      if (!setup->ftp->PutFile(setup->local.filePath(QStringLiteral("small/") + SmallName(i)),
                               QStringLiteral("/up_ours/") + SmallName(i)))
        return false;
    return true;
  });
}

void BM_CurlUploadSmall(benchmark::State& state) {
  QStringList names;
  for (int i = 0; i < kSmallFiles; ++i) names << QStringLiteral("small/") + SmallName(i);
  // One curl call uploads the whole brace list. The URL ends in a slash, so curl appends each
  // local file name to it. The list is built before Timed starts the clock.
  const QString glob = QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}');
  Timed(state, "curl_up_small", qint64(kSmallFiles) * kSmallSize,
        [&] { return Curl({QStringLiteral("-T"), glob, Url(QStringLiteral("up_curl/"))}); });
}

void BM_OursDownloadSmall(benchmark::State& state) {
  Timed(state, "ours_down_small", qint64(kSmallFiles) * kSmallSize, [] {
    for (int i = 0; i < kSmallFiles; ++i)
      if (!setup->ftp->GetFile(setup->local.filePath(QStringLiteral("down_ours/") + SmallName(i)),
                               QStringLiteral("/small/") + SmallName(i)))
        return false;
    return true;
  });
}

void BM_CurlDownloadSmall(benchmark::State& state) {
  Timed(state, "curl_down_small", qint64(kSmallFiles) * kSmallSize, [] {
    // curl expands [000-199] with the leading zeros kept and puts the current value in place of
    // #1, so f007.bin lands in down_curl/f007.bin.
    return Curl({Url(QStringLiteral("small/f[000-%1].bin").arg(kSmallFiles - 1)), QStringLiteral("-o"),
                 QStringLiteral("down_curl/f#1.bin")});
  });
}

void BM_OursUploadLarge(benchmark::State& state) {
  Timed(state, "ours_up_large", kLargeSize, [] {
    return setup->ftp->PutFile(setup->local.filePath(QStringLiteral("large.bin")), QStringLiteral("/up_large_ours.bin"));
  });
}

void BM_CurlUploadLarge(benchmark::State& state) {
  Timed(state, "curl_up_large", kLargeSize, [] {
    return Curl({QStringLiteral("-T"), QStringLiteral("large.bin"), Url(QStringLiteral("up_large_curl.bin"))});
  });
}

void BM_OursDownloadLarge(benchmark::State& state) {
  Timed(state, "ours_down_large", kLargeSize, [] {
    return setup->ftp->GetFile(setup->local.filePath(QStringLiteral("down_large_ours.bin")), QStringLiteral("/large.bin"));
  });
}

void BM_CurlDownloadLarge(benchmark::State& state) {
  Timed(state, "curl_down_large", kLargeSize, [] {
    return Curl({Url(QStringLiteral("large.bin")), QStringLiteral("-o"), QStringLiteral("down_large_curl.bin")});
  });
}

// Manual time makes the library report what Record sets instead of its own clock. The count of 3
// is repeated in the heading that PrintRatios prints.
#define FTP_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)
FTP_BENCHMARK(BM_OursUploadSmall);
FTP_BENCHMARK(BM_CurlUploadSmall);
FTP_BENCHMARK(BM_OursDownloadSmall);
FTP_BENCHMARK(BM_CurlDownloadSmall);
FTP_BENCHMARK(BM_OursUploadLarge);
FTP_BENCHMARK(BM_CurlUploadLarge);
FTP_BENCHMARK(BM_OursDownloadLarge);
FTP_BENCHMARK(BM_CurlDownloadLarge);

// The target folders for both directions are made up front, since the transfers only name files
// inside them. The server starts once its tree is complete, and the client is set up after that
// because it needs the server's port.
bool Prepare() {
  if (!setup->root.isValid() || !setup->local.isValid()) return false;
  QDir root(setup->root.path()), local(setup->local.path());
  for (const char* folder : {"small", "up_ours", "up_curl"}) root.mkdir(QLatin1String(folder));
  for (const char* folder : {"small", "down_ours", "down_curl"}) local.mkdir(QLatin1String(folder));
  for (int i = 0; i < kSmallFiles; ++i) {
    WriteFile(root.filePath(QStringLiteral("small/") + SmallName(i)), kSmallSize);
    WriteFile(local.filePath(QStringLiteral("small/") + SmallName(i)), kSmallSize);
  }
  WriteFile(root.filePath(QStringLiteral("large.bin")), kLargeSize);
  WriteFile(local.filePath(QStringLiteral("large.bin")), kLargeSize);
  if (!setup->server.Start(setup->root.path(), kUser, kPassword)) {
    std::fprintf(stderr, "FTP server did not start: %s\n", qPrintable(setup->server.Error()));
    return false;
  }
  setup->ftp = std::make_unique<TBrindleFTP>();
  setup->ftp->SetServer(QStringLiteral("127.0.0.1"));
  setup->ftp->SetPort(setup->server.Port());
  setup->ftp->SetUserName(kUser);
  setup->ftp->SetUserPassword(kPassword);
  return setup->ftp->Connect();
}

void PrintRatios() {
  auto& s = setup->seconds;
  // The keys must match the names given to Timed. A benchmark that was filtered out or never
  // succeeded reads as 0, and its row is left out, which also avoids dividing by zero. With ours
  // at 1.2 s and curl at 0.8 s the row shows a time ratio of 1.50 and a throughput of 67%.
  auto line = [&](const char* what, const char* ours, const char* curl) {
    if (!s[ours] || !s[curl]) return;
    std::printf("%-28s ours %8.1f ms   curl %8.1f ms   time ratio ours/curl %.2f   throughput ours/curl %.0f%%\n", what,
                s[ours] * 1e3, s[curl] * 1e3, s[ours] / s[curl], 100.0 * s[curl] / s[ours]);
  };
  std::printf("\nFTP on loopback, best of 3 runs each:\n");
  line("upload 200 x 10 KB", "ours_up_small", "curl_up_small");
  line("download 200 x 10 KB", "ours_down_small", "curl_down_small");
  line("upload 100 MB", "ours_up_large", "curl_up_large");
  line("download 100 MB", "ours_down_large", "curl_down_large");
  std::printf("targets: small files within 1.5x of curl's time; large file at least 80%% of curl's throughput\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Setup state;
  setup = &state;
  int rc = 0;
  // The timer fires once exec() is running, so the transfers happen inside a live event loop and
  // the exit() at the end has a loop to stop. The lambda captures locals by reference, which is
  // sound because main stays in exec() until then.
  QTimer::singleShot(0, [&] {
    if (Prepare()) {
      benchmark::RunSpecifiedBenchmarks();
      PrintRatios();
    } else {
      rc = 1;
    }
    benchmark::Shutdown();
    // The client is destroyed while its server is still up.
    state.ftp.reset();
    state.server.Stop();
    QCoreApplication::exit(rc);
  });
  return app.exec();
}
