// The remote-files model against pyftpdlib on loopback: a 10,000-file
// folder listed into the model and shown again from its cache sorted by
// size; a 500-file tree in 20 folders put up with UploadFolder and fetched
// with DownloadFolder, beside lftp's mirror (active mode) in the same run.
// Prints the figures and ratios at the end.

#include "PyFtpd.h"
#include "ftp/uInternetFiles.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace tabrix;

namespace {

// Times a remote-files model and the lftp program against an FTP server on loopback, both sides in
// one process run. Prepare writes the files, starts the server and opens the site. The benchmarks
// then run in the order they are registered, and Timed repeats a piece of work, handing the
// seconds of a successful round to Record. Record keeps the best time under a short name, and
// PrintResults reads the table by those same names. They all share one Setup, reached through a
// global pointer that main sets before the event loop starts.
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench");
constexpr int kBigFolderFiles = 10000;
constexpr int kTreeFolders = 20;
constexpr int kTreeFiles = 500;

struct Setup {
  QTemporaryDir root, local;
  test::TPyFtpd server;
  std::unique_ptr<TInternetFiles> model;
  QStandardItem* bigNode = nullptr;
  std::map<std::string, double> seconds;  // best time of each benchmark
};
// Points at a local of main, so it is valid from just before the timer is queued until main
// returns.
Setup* setup = nullptr;

// Creates missing parent folders first. The fill letter follows from the size: 37 bytes gives 37 %
// 26 = 11, so the file is all "l".
void WriteFile(const QString& path, int size) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(QByteArray(size, char('a' + size % 26)));
}

// Zero stands for "no time yet", so the first time is taken as it is and later ones can only lower
// it. The benchmark library gets the unreduced time of this round.
void Record(benchmark::State& state, const char* name, double secondsTaken) {
  auto& best = setup->seconds[name];
  best = best == 0 ? secondsTaken : std::min(best, secondsTaken);
  state.SetIterationTime(secondsTaken);
}

// The work returns whether it succeeded. A failure stops the benchmark before Record, so a failed
// round cannot become the best time.
template <typename Work>
void Timed(benchmark::State& state, const char* name, Work work) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    if (!work()) {
      state.SkipWithError("failed");
      return;
    }
    Record(state, name, clock.nsecsElapsed() / 1e9);
  }
}

// Runs one lftp process per call, so its start and login fall inside the measured time. Passive
// mode is switched off to match the active mode of the comparison, and the closing quit ends the
// process once the commands are done.
bool Lftp(const QString& commands) {
  QProcess lftp;
  lftp.start(QStringLiteral("lftp"),
             {QStringLiteral("-u"), kUser + QLatin1Char(',') + kPassword, QStringLiteral("-p"),
              QString::number(setup->server.Port()), QStringLiteral("-e"),
              QStringLiteral("set ftp:passive-mode off; set net:max-retries 1; ") + commands + QStringLiteral("; quit"),
              QStringLiteral("127.0.0.1")});
  lftp.waitForFinished(600000);
  return lftp.exitStatus() == QProcess::NormalExit && lftp.exitCode() == 0;
}

// Works on the disk directly, not through the server, and leaves an empty folder. The four
// transfer benchmarks call it inside their timed work, so both sides pay for the clearing and no
// round finds files left by the one before.
void Reset(const QString& path) {
  QDir(path).removeRecursively();
  QDir().mkpath(path);
}

void BM_ListBigFolder(benchmark::State& state) {
  Timed(state, "list", [] {
    // The steps run left to right and stop at the first failure. A listing that is short by even
    // one row counts as failed.
    return setup->model->ChangeToNode(setup->bigNode) && setup->model->ListRemoteDirectory(setup->bigNode) &&
           setup->model->List().rowCount() == kBigFolderFiles;
  });
}

void BM_ShowCachedBySize(benchmark::State& state) {
  // Set before the clock starts, so the change of sort order itself is not timed.
  setup->model->SetSortOrder(TInternetFiles::colSize, QStringLiteral("Normal"));
  Timed(state, "cached", [] {
    setup->model->ShowCachedFiles(setup->bigNode);
    return setup->model->List().rowCount() == kBigFolderFiles;
  });
}

void BM_OursUploadFolder(benchmark::State& state) {
  Timed(state, "ours_up", [] {
    Reset(setup->root.filePath(QStringLiteral("up_ours")));
    setup->model->UploadFolder(setup->local.filePath(QStringLiteral("tree")),
                               setup->model->NodeOfPath(QStringLiteral("/up_ours")));
    // The walk reports trouble through this list, so an empty list is what counts as success.
    return setup->model->WalkFailures.isEmpty();
  });
}

void BM_LftpUploadFolder(benchmark::State& state) {
  Timed(state, "lftp_up", [] {
    Reset(setup->root.filePath(QStringLiteral("up_lftp")));
    return Lftp(QStringLiteral("mirror -R ") + setup->local.filePath(QStringLiteral("tree")) +
                QStringLiteral(" /up_lftp/tree"));
  });
}

void BM_OursDownloadFolder(benchmark::State& state) {
  Timed(state, "ours_down", [] {
    Reset(setup->local.filePath(QStringLiteral("down_ours")));
    setup->model->DownloadFolder(QStringLiteral("/tree"), setup->local.filePath(QStringLiteral("down_ours")));
    return setup->model->WalkFailures.isEmpty();
  });
}

void BM_LftpDownloadFolder(benchmark::State& state) {
  Timed(state, "lftp_down", [] {
    Reset(setup->local.filePath(QStringLiteral("down_lftp")));
    return Lftp(QStringLiteral("mirror /tree ") + setup->local.filePath(QStringLiteral("down_lftp/tree")));
  });
}

// Manual time makes the library use what Record passes on. The three iterations are what
// PrintResults means by "best of 3 runs", so change both together.
#define REMOTE_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)
REMOTE_BENCHMARK(BM_ListBigFolder);
REMOTE_BENCHMARK(BM_ShowCachedBySize);
REMOTE_BENCHMARK(BM_OursUploadFolder);
REMOTE_BENCHMARK(BM_LftpUploadFolder);
REMOTE_BENCHMARK(BM_OursDownloadFolder);
REMOTE_BENCHMARK(BM_LftpDownloadFolder);

bool Prepare() {
  if (!setup->root.isValid() || !setup->local.isValid()) return false;
  // Sizes run out of step with the names, so sorting by size has real work to do: file 108 has
  // 3996 bytes and file 109 has 4033 % 4000 = 33. Sizes repeat after 4000 files, which gives ties.
  for (int i = 0; i < kBigFolderFiles; ++i)
    WriteFile(setup->root.filePath(QStringLiteral("big/file%1.htm").arg(i, 5, 10, QLatin1Char('0'))), (i * 37) % 4000);
  // Spreads the files evenly, 25 to a folder: number 21 becomes tree/folder01/page21.htm with 2273
  // bytes. The local copy is the source for uploads, the copy under the server's root the source
  // for downloads.
  for (int i = 0; i < kTreeFiles; ++i) {
    const QString relative =
        QStringLiteral("tree/folder%1/page%2.htm").arg(i % kTreeFolders, 2, 10, QLatin1Char('0')).arg(i);
    WriteFile(setup->local.filePath(relative), 2000 + i * 13);
    WriteFile(setup->root.filePath(relative), 2000 + i * 13);
  }
  if (!setup->server.Start(setup->root.path(), kUser, kPassword)) {
    std::fprintf(stderr, "FTP server did not start: %s\n", qPrintable(setup->server.Error()));
    return false;
  }
  const QString siteFile = setup->local.filePath(QStringLiteral("bench.tis"));
  TIniFile ini(siteFile);
  // With automatic saving off, the values are written together by UpdateFile, which has to come
  // before the file is given to AddSiteNode.
  ini.SetAutoSave(false);
  const QString section = QStringLiteral("Internet Site");
  ini.WriteString(section, QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
  ini.WriteInteger(section, QStringLiteral("Port"), setup->server.Port());
  ini.WriteString(section, QStringLiteral("Login"), kUser);
  // A password without a comma reads back as it stands.
  ini.WriteString(section, QStringLiteral("Password"), kPassword);
  ini.UpdateFile();
  setup->model = std::make_unique<TInternetFiles>();
  if (!setup->model->OpenSite(setup->model->AddSiteNode(siteFile))) return false;
  setup->bigNode = setup->model->NodeOfPath(QStringLiteral("/big"));
  return true;
}

void PrintResults() {
  auto& s = setup->seconds;
  std::printf("\nRemote files on loopback, best of 3 runs each:\n");
  std::printf("list 10,000 files into the model   %8.1f ms\n", s["list"] * 1e3);
  std::printf("show them again, cached, by Size   %8.1f ms   (target under 50 ms)\n", s["cached"] * 1e3);
  auto line = [&](const char* what, const char* ours, const char* lftp) {
    // Looking up a name that was never recorded yields zero, so the line is left out when either
    // side has no time, which also avoids dividing by zero.
    if (!s[ours] || !s[lftp]) return;
    std::printf("%-34s ours %8.1f ms   lftp %8.1f ms   ratio %.2f   (target within 1.5)\n", what, s[ours] * 1e3,
                s[lftp] * 1e3, s[ours] / s[lftp]);
  };
  line("upload 500 files in 20 folders", "ours_up", "lftp_up");
  line("download 500 files in 20 folders", "ours_down", "lftp_down");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TMemoryKeyring keyring;
  InstallKeyring(&keyring);
  // Nobody is there to answer a dialog, so the hook picks "All" where it is offered and the
  // default answer otherwise.
  SetMessageDlgHook([](const MessageDlgRequest& request) {
    return (request.buttons & mbAll) ? mrAll : DefaultAnswer(request.buttons);
  });
  Setup state;
  setup = &state;
  int rc = 0;
  // Queued so that the work starts inside the running event loop.
  QTimer::singleShot(0, [&] {
    if (Prepare()) {
      benchmark::RunSpecifiedBenchmarks();
      PrintResults();
    } else {
      rc = 1;
    }
    // The model goes while the application, the server and the installed keyring still exist.
    state.model.reset();
    app.quit();
  });
  app.exec();
  InstallKeyring(nullptr);
  return rc;
}
