// Checks the links of a generated site of 5,000 pages (bench/support/
// BenchSite.h) with our link check and with linklint in one run, and
// replaces a word found on a tenth of the pages with our site-wide replace
// and with perl -pi over the same files. Prints whether our check reported
// every planted missing page and anchor and nothing else, how many files
// the replace rewrote, and the time ratios at the end.

#include "platform/MessageDlg.h"
#include "../support/BenchSite.h"
#include "website/fProgress.h"
#include "website/uLinkCheck.h"
#include "website/uSiteReplace.h"
#include "website/uWebSiteFile.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace tabrix;

namespace {

const QByteArray kWord = "zebrafinch";

struct Setup {
  QTemporaryDir root;
  QString base, siteFile;
  QStringList pages;
  QSet<QString> planted;  // the keys a correct check reports as broken
  std::map<std::string, double> seconds;
  QString verdict;
  int rewritten = 0, marked = 0;
};
Setup* setup = nullptr;

// The broken links the generator planted, read from the pages themselves:
// links to the "missing" folder and anchors named "nowhere".
void FindPlanted() {
  static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
  for (const QString& page : std::as_const(setup->pages)) {
    QFile f(setup->base + u'/' + page);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    QRegularExpressionMatchIterator it = href.globalMatch(text);
    while (it.hasNext()) {
      const QString link = it.next().captured(1);
      const QString folder = QFileInfo(setup->base + u'/' + page).path();
      if (link.contains(QLatin1String("missing/gone"))) {
        setup->planted.insert(QDir::cleanPath(folder + u'/' + link));
      } else if (link.endsWith(QLatin1String("#nowhere"))) {
        const QString file = link.left(link.size() - 8);
        setup->planted.insert(QDir::cleanPath(folder + u'/' + file) + QStringLiteral("#nowhere"));
      }
    }
  }
}

// A tenth of the pages get the word the replace looks for.
void MarkPages() {
  for (int i = 0; i < setup->pages.size(); i += 10) {
    QFile page(setup->base + u'/' + setup->pages.at(i));
    page.open(QIODevice::Append);
    page.write("<p>" + kWord + "</p>\n");
    ++setup->marked;
  }
}

void AgeSite() {
  const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
  QDirIterator it(setup->base, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    f.open(QIODevice::ReadWrite);
    f.setFileTime(past, QFileDevice::FileModificationTime);
  }
}

int CountRewritten() {
  const QDateTime recent = QDateTime::currentDateTime().addSecs(-600);
  int count = 0;
  QDirIterator it(setup->base, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    if (QFileInfo(it.next()).lastModified() > recent) ++count;
  return count;
}

void Record(benchmark::State& state, const char* name, double taken) {
  auto& best = setup->seconds[name];
  best = best == 0 ? taken : std::min(best, taken);
  state.SetIterationTime(taken);
}

void BM_OursCheck(benchmark::State& state) {
  for (auto _ : state) {
    TWebSiteFile file(setup->siteFile);
    bool stop = false;
    TLinkChecker checker(file, nullptr, stop);
    checker.ShowMessages = false;
    QElapsedTimer clock;
    clock.start();
    checker.CheckFolder(setup->base, true);
    Record(state, "ours_check", clock.nsecsElapsed() / 1e9);
    QSet<QString> broken;
    QStandardItem* errors = checker.GetBrokenLinksRoot();
    for (int i = 0; i < errors->rowCount(); ++i) {
      auto* item = dynamic_cast<TCheckResultItem*>(errors->child(i));
      if (item->State() == lsFailed) broken.insert(item->Result()->Key);
    }
    const int missed = int((setup->planted - broken).size()), extra = int((broken - setup->planted).size());
    setup->verdict = QStringLiteral("%1 planted, %2 reported, %3 missed, %4 extra")
                         .arg(setup->planted.size())
                         .arg(broken.size())
                         .arg(missed)
                         .arg(extra);
    if (missed || extra) state.SkipWithError("the check's results differ from what was planted");
  }
}

void BM_Linklint(benchmark::State& state) {
  for (auto _ : state) {
    QProcess linklint;
    linklint.setWorkingDirectory(setup->root.path());
    QElapsedTimer clock;
    clock.start();
    linklint.start(QStringLiteral("linklint"), {QStringLiteral("-root"), setup->base, QStringLiteral("/@")});
    if (!linklint.waitForFinished(3600000) || linklint.exitStatus() != QProcess::NormalExit)
      return state.SkipWithError("linklint did not run");
    Record(state, "linklint", clock.nsecsElapsed() / 1e9);
  }
}

void BM_OursReplace(benchmark::State& state) {
  for (auto _ : state) {
    AgeSite();
    bool stop = false;
    TSiteReplacer replacer(setup->base, {QStringLiteral("html")}, nullptr, stop);
    QElapsedTimer clock;
    clock.start();
    replacer.ReplaceTextInTree(setup->base, QString::fromLatin1(kWord), false, true, QStringLiteral("zebrawren"));
    Record(state, "ours_replace", clock.nsecsElapsed() / 1e9);
    setup->rewritten = CountRewritten();
    // Back again for the peer (not timed).
    replacer.ReplaceTextInTree(setup->base, QStringLiteral("zebrawren"), false, true, QString::fromLatin1(kWord));
  }
}

void BM_PerlReplace(benchmark::State& state) {
  QStringList args{QStringLiteral("-pi"), QStringLiteral("-e"), QStringLiteral("s/%1/zebrawren/g").arg(QLatin1String(kWord))};
  for (const QString& page : std::as_const(setup->pages)) args << setup->base + u'/' + page;
  for (auto _ : state) {
    QProcess perl;
    QElapsedTimer clock;
    clock.start();
    perl.start(QStringLiteral("perl"), args);
    if (!perl.waitForFinished(3600000) || perl.exitCode() != 0) return state.SkipWithError("perl failed");
    Record(state, "perl_replace", clock.nsecsElapsed() / 1e9);
  }
}

// Each side runs three times and keeps its best: the machine may be busy.
#define LINK_BENCHMARK(fn) \
  BENCHMARK(fn)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)
LINK_BENCHMARK(BM_OursCheck);
LINK_BENCHMARK(BM_Linklint);
LINK_BENCHMARK(BM_OursReplace);
LINK_BENCHMARK(BM_PerlReplace);

bool Prepare() {
  if (!setup->root.isValid()) return false;
  setup->base = setup->root.filePath(QStringLiteral("site"));
  setup->pages = bench::MakeBenchSite(setup->base);
  FindPlanted();
  MarkPages();
  setup->siteFile = setup->root.filePath(QStringLiteral("Bench.tws"));
  TWebSiteFile file(setup->siteFile);
  file.SetDocuments(setup->base);
  file.SetExtensions({QStringLiteral("html")});
  SetMessageDlgHook([](const MessageDlgRequest&) { return mrYes; });
  // The window the program shows, so that what it costs is measured too.
  InstallWebSiteProgressWindow();
  return true;
}

void PrintRatios() {
  auto& s = setup->seconds;
  std::printf("\nLink check of %lld pages: %s\n", qlonglong(setup->pages.size()), qPrintable(setup->verdict));
  if (s["ours_check"] && s["linklint"])
    std::printf("whole-site check   ours %8.2f s   linklint -root SITE /@ %8.2f s   ratio %.2f (target < 1)\n",
                s["ours_check"], s["linklint"], s["ours_check"] / s["linklint"]);
  if (s["ours_replace"] && s["perl_replace"])
    std::printf("site-wide replace  ours %8.2f s (%d files rewritten, %d hold the word)   perl -pi %8.2f s   ratio %.2f "
                "(target <= 2)\n",
                s["ours_replace"], setup->rewritten, setup->marked, s["perl_replace"],
                s["ours_replace"] / s["perl_replace"]);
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
