// The file panels' views: the Local Files list on a 5,000-file folder in
// details view until every row is read and painted; a filter change on that
// folder until painted again; a column sort of 10,000 remote files in the
// Internet Files list. Targets: the folder under 300 ms, the filter under
// 50 ms, the sort under 100 ms.
//
// And the walks, in the running main window against pyftpdlib on loopback
// (active mode): 200 files of 10 KB selected in the Local Files list and
// dropped on the Internet Files list (the upload walk), and the same 200
// selected in the Internet Files list and dropped on the Local Files list
// (the download walk), each drop carrying the data its list's drag carries
// and taking the progress window, the replace checks and the listing
// afterwards; beside curl moving the same files over one connection in the
// same run. Target: each walk within 2x of curl. Prints the figures at the end.
#include "../support/BenchHome.h"
#include "PyFtpd.h"
#include "../support/BenchCurl.h"
#include "ftp/uInternetFiles.h"
#include "ftp/uInternetFilesParts.h"
#include "panels/fInternetFilesPanel.h"
#include "panels/fLocalFilesPanel.h"
#include "panels/uFilePanelsInstall.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "platform/RegStore.h"
#include "shell/fMain.h"
#include "shell/uResourceManager.h"
#include "shell/uShellServices.h"
#include "website/fProgress.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace tabrix;

namespace {

constexpr int kLocalFiles = 5000;
constexpr int kRemoteFiles = 10000;
QString g_folder;

// Waits until the list has read its folder, then paints it.
bool FillAndPaint(TPTShellList& list, bool& filled) {
  // filled is set by the caller's FillComplete handler while events are processed here. The wait
  // ends after 10 seconds at the latest, and the list is painted even then; the result is true
  // only if the signal came and at least 2,500 paths are listed.
  QElapsedTimer clock;
  clock.start();
  while (!filled && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
  list.grab();
  return filled && list.ItemPaths().size() >= kLocalFiles / 2;
}

void BM_LocalFolderInDetailsUntilPainted(benchmark::State& state) {
  for (auto _ : state) {
    // A new list in each pass, so that creating it and reading the folder are both timed.
    TPTShellList list;
    list.resize(500, 700);
    list.SetViewStyle(3);
    list.SetOptions(TPTShellList::ptsloHideFolders);
    bool filled = false;
    // Connected before SetFolder, so that a signal sent during that call is not missed.
    QObject::connect(&list, &TPTShellList::FillComplete, [&filled] { filled = true; });
    list.SetFolder(g_folder);
    if (!FillAndPaint(list, filled)) state.SkipWithError("the list was not filled");
  }
}
BENCHMARK(BM_LocalFolderInDetailsUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FilterChangeUntilPainted(benchmark::State& state) {
  TPTShellList list;
  list.resize(500, 700);
  list.SetViewStyle(3);
  bool filled = false;
  QObject::connect(&list, &TPTShellList::FillComplete, [&filled] { filled = true; });
  list.SetFolder(g_folder);
  // The first filling is done before the loop, which leaves only the filter change to be timed.
  FillAndPaint(list, filled);
  bool html = false;
  for (auto _ : state) {
    // Switching between two filters makes each pass a real change. main gives the files five
    // extensions in turn, so either filter matches 2,000 of the 5,000.
    html = !html;
    list.SetFilter(html ? QStringLiteral("*.htm;*.html") : QStringLiteral("*.gif;*.jpg"));
    QCoreApplication::processEvents();
    list.grab();
  }
}
BENCHMARK(BM_FilterChangeUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_SortTenThousandRemoteFiles(benchmark::State& state) {
  TInternetFiles model;
  std::vector<FTP_FILE_INFO> rows;
  rows.reserve(kRemoteFiles);
  // The multipliers scatter the rows so that they do not arrive sorted. 7919 shares no factor with
  // 10,000, so the names are all different: i = 1 gives file7919.htm, i = 2 gives file5838.htm.
  // The largest product, 9999 * 104729, is about 1.05 billion and still fits an int.
  for (int i = 0; i < kRemoteFiles; ++i)
    rows.push_back({QStringLiteral("file%1.htm").arg((i * 7919) % kRemoteFiles), QString::number((i * 104729) % 99991),
                    QStringLiteral("Jan %1 12:00").arg(1 + i % 28), QStringLiteral("-rw-r--r--"), QString(),
                    QStringLiteral("web"), QStringLiteral("web")});
  model.List().Assign(rows);
  int column = 0;
  for (auto _ : state) {
    // The first pass sorts column 1, the next column 0, and so on. Turning the column's order
    // round as well keeps a pass from meeting rows already in the order asked for.
    column = column == 0 ? 1 : 0;
    model.SetSortOrder(column, model.GetSortOrder(column) == QLatin1String("Normal") ? QStringLiteral("Reverse")
                                                                                     : QStringLiteral("Normal"));
    model.List().SortByColumn(column);
  }
}
BENCHMARK(BM_SortTenThousandRemoteFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// ---------------------------------------------------------------- the walks

const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench");
constexpr int kWalkFiles = 200;
// 200 files of 10,240 bytes are 2,048,000 bytes for each walk.
constexpr int kWalkSize = 10 * 1024;

// What the walk benchmarks share. Members are destroyed in reverse order, so the window goes
// before the server it is connected to, and the server before the folder it serves. files and
// remote are plain pointers that own nothing and must not be used once main is gone.
struct TWalks {
  QTemporaryDir root, local;
  test::TPyFtpd server;
  std::unique_ptr<TfrmMain> main;
  TLocalFilesPanel* files = nullptr;
  TInternetFilesPanel* remote = nullptr;
  std::map<std::string, double> seconds;  // best time of each benchmark
};
// Points to a local of main. The registered functions receive only the benchmark state, so this is
// how they reach the window and the server.
TWalks* walks = nullptr;

// Pads the number to three digits, so 7 gives f007.bin. The curl download asks for names of the
// same form and depends on this width.
QString WalkName(int i) { return QStringLiteral("f%1.bin").arg(i, 3, 10, QLatin1Char('0')); }

// Keeps events running while it waits, since the panels fill and connect from the event loop.
// Returns false once ms milliseconds have passed without the condition holding.
bool WaitFor(const std::function<bool()>& ready, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void WriteWalkFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  QByteArray bytes(kWalkSize, Qt::Uninitialized);
  // Keeps the low eight bits of i * 131, so byte 2 is 262 - 256 = 6. Each byte is set here because
  // the array starts uninitialized.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131);
  f.write(bytes);
}

// The folder emptied of its files.
void Empty(const QString& folder) {
  // Subfolders are left alone. The walks call this before each pass, so files from an earlier pass
  // can neither be in the way of the new ones nor be counted as arrived.
  QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) dir.remove(name);
}

// True when the folder holds the walk's files whole.
bool HoldsTheFiles(const QString& folder) {
  // A missing file has size 0 and so fails like one cut short. Only sizes are compared, not
  // contents.
  for (int i = 0; i < kWalkFiles; ++i)
    if (QFileInfo(folder + QLatin1Char('/') + WalkName(i)).size() != kWalkSize) return false;
  return true;
}

void RecordWalk(benchmark::State& state, const char* name, double secondsTaken) {
  // The map creates a missing entry as 0, which stands for no run yet. Runs of 0.30, 0.25 and 0.28
  // seconds leave 0.25, while the benchmark library still gets each run's own time.
  auto& best = walks->seconds[name];
  best = best == 0 ? secondsTaken : std::min(best, secondsTaken);
  state.SetIterationTime(secondsTaken);
}

// Shows a remote folder in the Internet Files list as a click on its node does.
bool ShowRemoteFolder(const QString& path) {
  TInternetFiles* model = walks->remote->Model();
  QStandardItem* node = model->NodeOfPath(path);
  if (!node) return false;
  // The click handler takes no argument, so the node is made current before it is called.
  walks->remote->tvInternet->setCurrentIndex(walks->remote->IndexOf(node));
  walks->remote->tvInternetClick();
  return true;
}

// Shows a local folder in the Local Files tree and waits for its list.
bool ShowLocalFolder(const QString& folder, int files) {
  TPTShellList* list = walks->files->ptList;
  walks->files->ptTree->NavigateTo(folder);
  return WaitFor([&] {
    // Both paths go through QDir, so a trailing slash makes no difference. The count must match
    // exactly: a list still filling, or one showing files already deleted, does not pass.
    return QDir(list->Folder()).absolutePath() == QDir(folder).absolutePath() && list->ItemPaths().size() == files;
  });
}

void BM_UploadWalkDroppedOnInternetFiles(benchmark::State& state) {
  const QString target = walks->root.filePath(QStringLiteral("up_ours"));
  for (auto _ : state) {
    // Emptied on the server's disk before the folder is shown, so that the listing is asked for
    // when there is nothing in it.
    Empty(target);
    if (!ShowRemoteFolder(QStringLiteral("/up_ours")) ||
        !ShowLocalFolder(walks->local.filePath(QStringLiteral("files")), kWalkFiles))
      return state.SkipWithError("the folders were not shown");
    TPTShellList* list = walks->files->ptList;
    list->SelectPaths(list->ItemPaths());
    QElapsedTimer clock;
    clock.start();
    // The drag data belongs to the caller and is freed at the end of the pass, after the drop has
    // used it.
    std::unique_ptr<QMimeData> data(list->DragData());
    if (!data || !walks->remote->Drop(data.get(), false, {})) return state.SkipWithError("the drop was refused");
    QCoreApplication::processEvents();
    const double taken = clock.nsecsElapsed() / 1e9;
    // Checks both ends after the clock is read: the files on the server's disk, and the panel's
    // list, which must show all 200 after the drop.
    if (!HoldsTheFiles(target) || walks->remote->Model()->List().rowCount() != kWalkFiles)
      return state.SkipWithError("the files did not all arrive");
    RecordWalk(state, "walk_up", taken);
  }
}

void BM_DownloadWalkDroppedOnLocalFiles(benchmark::State& state) {
  const QString target = walks->local.filePath(QStringLiteral("down_ours"));
  for (auto _ : state) {
    Empty(target);
    // Waits for 0 files, so the local list has caught up with the emptied folder before the drop.
    if (!ShowRemoteFolder(QStringLiteral("/down")) || !ShowLocalFolder(target, 0))
      return state.SkipWithError("the folders were not shown");
    QTreeView* list = walks->remote->lvInternetFiles;
    list->selectAll();
    // A short selection would make the walk look faster than it is, so the pass is given up.
    if (walks->remote->SelectedRows().size() != kWalkFiles) return state.SkipWithError("the remote list is short");
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QMimeData> data(walks->remote->ListDragData());
    if (!data || !walks->files->Drop(data.get(), false, {})) return state.SkipWithError("the drop was refused");
    QCoreApplication::processEvents();
    const double taken = clock.nsecsElapsed() / 1e9;
    if (!HoldsTheFiles(target)) return state.SkipWithError("the files did not all arrive");
    RecordWalk(state, "walk_down", taken);
  }
}

QString CurlUrl(const QString& path) { return bench::FtpUrl(walks->server.Port(), path); }

// The relative names in the two curl benchmarks, files/ and down_curl/, are folders inside the
// local folder passed here.
bool Curl(const QStringList& args) { return bench::RunCurl(walks->local.path(), kUser, kPassword, args); }

void BM_CurlUpload(benchmark::State& state) {
  QStringList names;
  for (int i = 0; i < kWalkFiles; ++i) names << QStringLiteral("files/") + WalkName(i);
  // Builds {files/f000.bin,files/f001.bin,...}, which curl expands into one upload for each name
  // within a single run. The target address ends in a slash, so curl adds each file's own name to
  // it.
  const QString glob = QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}');
  const QString target = walks->root.filePath(QStringLiteral("up_curl"));
  for (auto _ : state) {
    Empty(target);
    QElapsedTimer clock;
    clock.start();
    if (!Curl({QStringLiteral("-T"), glob, CurlUrl(QStringLiteral("up_curl/"))})) return state.SkipWithError("curl failed");
    const double taken = clock.nsecsElapsed() / 1e9;
    if (!HoldsTheFiles(target)) return state.SkipWithError("curl's files did not all arrive");
    RecordWalk(state, "curl_up", taken);
  }
}

void BM_CurlDownload(benchmark::State& state) {
  const QString target = walks->local.filePath(QStringLiteral("down_curl"));
  for (auto _ : state) {
    Empty(target);
    QElapsedTimer clock;
    clock.start();
    // curl expands f[000-199] with the leading zeros kept, and #1 in the output name takes the
    // current value, so f007.bin is saved as down_curl/f007.bin.
    if (!Curl({CurlUrl(QStringLiteral("down/f[000-%1].bin").arg(kWalkFiles - 1)), QStringLiteral("-o"),
               QStringLiteral("down_curl/f#1.bin")}))
      return state.SkipWithError("curl failed");
    const double taken = clock.nsecsElapsed() / 1e9;
    if (!HoldsTheFiles(target)) return state.SkipWithError("curl's files did not all arrive");
    RecordWalk(state, "curl_down", taken);
  }
}

// Manual time, because emptying and showing the folders and checking the result belong to each
// pass but not to the figure. Each walk is registered next to its curl peer, so the two run one
// after the other.
#define WALK_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)
WALK_BENCHMARK(BM_UploadWalkDroppedOnInternetFiles);
WALK_BENCHMARK(BM_CurlUpload);
WALK_BENCHMARK(BM_DownloadWalkDroppedOnLocalFiles);
WALK_BENCHMARK(BM_CurlDownload);

// Builds what the walks need, in an order where each step uses the one before: folders and files,
// the server on them, a site file with the server's port, the main window with its panels, and the
// connection. Returns false at the first step that fails; main then still closes whatever window
// exists.
bool PrepareWalks() {
  if (!walks->root.isValid() || !walks->local.isValid()) return false;
  QDir root(walks->root.path()), local(walks->local.path());
  // The panels and curl have separate target folders, so neither finds the other's files.
  for (const char* folder : {"down", "up_ours", "up_curl"}) root.mkdir(QLatin1String(folder));
  for (const char* folder : {"files", "down_ours", "down_curl"}) local.mkdir(QLatin1String(folder));
  for (int i = 0; i < kWalkFiles; ++i) {
    WriteWalkFile(root.filePath(QStringLiteral("down/") + WalkName(i)));
    WriteWalkFile(local.filePath(QStringLiteral("files/") + WalkName(i)));
  }
  if (!walks->server.Start(walks->root.path(), kUser, kPassword)) {
    std::fprintf(stderr, "FTP server did not start: %s\n", qPrintable(walks->server.Error()));
    return false;
  }
  QDir().mkpath(InternetSitesFolder());
  TIniFile ini(InternetSitesFolder() + QStringLiteral("/bench.tis"));
  ini.SetAutoSave(false);
  const QString section = QStringLiteral("Internet Site");
  ini.WriteString(section, QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
  // The port is known only once the server has started, so the site file cannot be written
  // earlier.
  ini.WriteInteger(section, QStringLiteral("Port"), walks->server.Port());
  ini.WriteString(section, QStringLiteral("Login"), kUser);
  // A password without a comma reads back as it stands.
  ini.WriteString(section, QStringLiteral("Password"), kPassword);
  ini.UpdateFile();

  walks->main = std::make_unique<TfrmMain>(QStringList{});
  TfrmMain& main = *walks->main;
  main.FormCreate();
  InstallRemoteFilesParts(&main);
  InstallWebSiteProgressWindow();
  InstallFilePanels(main);
  main.resize(1000, 700);
  main.show();
  // The panels are looked up only after the window reports its start as complete.
  if (!WaitFor([&] { return main.StartupComplete; })) return false;
  // The panel is asked for only if it does not exist yet. Both instances are fetched again below,
  // and a null one ends the preparation.
  if (!TLocalFilesPanel::Instance()) main.Resources->ViewPanelClick(TResourcePanel::Files);
  if (!TInternetFilesPanel::Instance()) main.Resources->ViewPanelClick(TResourcePanel::Internet);
  walks->files = TLocalFilesPanel::Instance();
  walks->remote = TInternetFilesPanel::Instance();
  if (!walks->files || !walks->remote) return false;
  walks->files->SetViewStyle(3, false);
  // The walk files end in .bin, and ShowLocalFolder waits for exactly 200 of them, so a narrower
  // filter would make it time out. The match is on the start of the entry, whatever follows it.
  const int all = walks->files->cmbFilter->findText(QStringLiteral("All Files"), Qt::MatchStartsWith);
  walks->files->cmbFilter->setCurrentIndex(all);
  walks->files->cmbFilterChange(all);
  walks->remote->SetViewStyle(3);
  // Connected as a click on the site's button does.
  QStandardItem* site = walks->remote->Model()->FindSiteNode(QStringLiteral("bench"));
  if (!site) return false;
  walks->remote->tvInternet->setCurrentIndex(walks->remote->IndexOf(site));
  walks->remote->tvInternet->expand(walks->remote->IndexOf(site));
  // The connection is completed while events run, and the walks need it before they look up remote
  // folders.
  return WaitFor([] { return walks->remote->Model()->Connected(); });
}

void PrintWalks() {
  auto& s = walks->seconds;
  std::printf("\nThe panels' walks on loopback (200 x 10 KB, active mode), best of 3 runs each:\n");
  const auto line = [&](const char* what, const char* ours, const char* curl, const char* curlWhat) {
    // A pair is left out if either side has no time, as when a benchmark was filtered out or
    // skipped. With 0.30 s against 0.20 s the line shows 300.0 ms, 200.0 ms and ratio 1.50.
    if (!s[ours] || !s[curl]) return;
    std::printf("%-40s ours %8.1f ms   %-20s %8.1f ms   ratio %.2f (target <= 2)\n", what, s[ours] * 1e3, curlWhat,
                s[curl] * 1e3, s[ours] / s[curl]);
  };
  line("ptList dropped on lvInternetFiles", "walk_up", "curl_up", "curl -P -T {...}");
  line("lvInternetFiles dropped on ptList", "walk_down", "curl_down", "curl -P f[000-199]");
}

}  // namespace

int main(int argc, char** argv) {
  const bench::TDesktopBenchHome dir;
  bench::UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  // Otherwise closing the last visible window could end the event loop in the middle of the run;
  // the quit call below ends it instead.
  QApplication::setQuitOnLastWindowClosed(false);
  // Set before any window exists, so that settings are kept in the bench folder.
  TRegStore::ResetInstance(dir.FilePath(QStringLiteral("registry.reg")));
  TMemoryKeyring keyring;
  InstallKeyring(&keyring);
  // No question is expected; one that comes is answered as for the whole walk.
  SetMessageDlgHook([](const MessageDlgRequest& request) {
    return (request.buttons & mbAll) ? mrAll : DefaultAnswer(request.buttons);
  });
  g_folder = dir.Path() + QStringLiteral("/files");
  QDir().mkpath(g_folder);
  const char* const kinds[] = {"htm", "html", "gif", "jpg", "txt"};
  for (int i = 0; i < kLocalFiles; ++i) {
    // The five extensions take turns, giving 1,000 files of each kind.
    QFile f(g_folder + QStringLiteral("/file%1.%2").arg(i).arg(QString::fromLatin1(kinds[i % 5])));
    if (f.open(QIODevice::WriteOnly)) f.write("x");
  }
  benchmark::Initialize(&argc, argv);
  // Declared after app, so whatever it still holds is destroyed while the application object
  // exists.
  TWalks state;
  walks = &state;
  int rc = 0;
  // Queued, so that the preparation and the benchmarks run from inside app.exec, as the program's
  // own handlers do. Their waits process events within that loop.
  QTimer::singleShot(0, [&] {
    if (PrepareWalks()) {
      benchmark::RunSpecifiedBenchmarks();
      PrintWalks();
    } else {
      std::fprintf(stderr, "the walks could not be prepared\n");
      rc = 1;
    }
    // Also reached when the preparation failed part way, so a window that was made is closed and
    // destroyed before the loop ends.
    if (state.main) {
      state.main->FormClose();
      state.main.reset();
    }
    app.quit();
  });
  app.exec();
  benchmark::Shutdown();
  // The global hooks are withdrawn while the keyring and the bench folder, both locals of main,
  // still exist.
  InstallMainWindowParts(nullptr);
  InstallKeyring(nullptr);
  TRegStore::ResetInstance(QString());
  // This is 1 only if the preparation failed; a walk that was skipped with an error leaves it at
  // 0.
  return rc;
}
