#pragma once
// What the benchmarks of document windows set up before they run: a fresh
// program folder and settings file in a temporary folder, the shipped
// syntax file for every document server, and every question answered No.

#include "BenchHome.h"
#include "BenchViews.h"
#include "common/uOptions.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uDocumentServices.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <functional>

namespace tabrix::bench {

class TDocumentBenchSetup {
 public:
  TDocumentBenchSetup() {
    LoadShippedSyntax(syntax);
    neighbours_.syntax = &syntax;
    InstallDocumentNeighbours(&neighbours_);
    SetMessageDlgHook([](const MessageDlgRequest&) { return mrNo; });
  }
  ~TDocumentBenchSetup() { InstallDocumentNeighbours(nullptr); }
  TDocumentBenchSetup(const TDocumentBenchSetup&) = delete;
  TDocumentBenchSetup& operator=(const TDocumentBenchSetup&) = delete;

  /// A file of that name in the temporary folder.
  QString FilePath(const QString& name) const { return home_.FilePath(name); }

  HTMLSyntaxManager syntax;

 private:
  struct TNeighbours final : TNoDocumentNeighbours {
    HTMLSyntaxManager* SyntaxManager() override { return syntax; }
    HTMLSyntaxManager* syntax = nullptr;
  };
  TBenchHome home_;
  TNeighbours neighbours_;
};

/// A page file opened in a document window of an MDI area of its own,
/// painted once. Doc() is null when the page did not open. The window goes
/// with this.
class TOpenedDocument {
 public:
  explicit TOpenedDocument(const QString& file) : mdi_(&area_, &tabs_) {
    InstallMDI(&mdi_);
    FirstPaint(area_);
    doc_ = FindOrOpenDocument(file);
    area_.grab();
  }
  ~TOpenedDocument() {
    for (QMdiSubWindow* sub : area_.subWindowList()) delete sub;
    InstallMDI(nullptr);
  }
  TOpenedDocument(const TOpenedDocument&) = delete;
  TOpenedDocument& operator=(const TOpenedDocument&) = delete;
  TfrmDoc* Doc() const { return doc_; }

 private:
  QMdiArea area_;
  QTabBar tabs_;
  TMDI mdi_;
  TfrmDoc* doc_ = nullptr;
};

/// The whole run of a benchmark program over a page of its own in a document
/// window: prepare writes the page to the file it is given (and installs
/// whatever the benchmarks need besides), and doc is the page's window while
/// the benchmarks the command line selects run. 1 when the page did not open.
inline int RunOnWrittenDocument(int argc, char** argv, const QString& name, const std::function<void(const QString& file)>& prepare,
                                TfrmDoc*& doc) {
  UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  TDocumentBenchSetup setup;
  const QString file = setup.FilePath(name);
  prepare(file);
  TOpenedDocument open(file);
  QApplication::processEvents();
  doc = open.Doc();
  if (!doc) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  doc = nullptr;
  return 0;
}

/// The whole run of a benchmark program over the 10 MB page in a document
/// window (without word wrap): doc is that window while the benchmarks the
/// command line selects run. 1 when the page did not open.
inline int RunOnTenMegabyteDocument(int argc, char** argv, TfrmDoc*& doc) {
  return RunOnWrittenDocument(
      argc, argv, QStringLiteral("page.html"),
      [](const QString& file) {
        WriteTenMegabytePage(file);
        TabrixOptions().SetEditWordWrap(false);
      },
      doc);
}

}  // namespace tabrix::bench
