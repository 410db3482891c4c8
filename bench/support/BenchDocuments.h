#pragma once
// What the benchmarks of document windows set up before they run: a fresh
// program folder and settings file in a temporary folder, the shipped
// syntax file for every document server, and every question answered No.

#include "BenchViews.h"
#include "document/uDocumentServices.h"
#include "platform/MessageDlg.h"

#include <QTemporaryDir>

namespace tabrix::bench {

class TDocumentBenchSetup {
 public:
  TDocumentBenchSetup() {
    qputenv("TABRIX_HOME", dir_.filePath(QStringLiteral("home")).toUtf8());
    qputenv("TABRIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
    LoadShippedSyntax(syntax);
    neighbours_.syntax = &syntax;
    InstallDocumentNeighbours(&neighbours_);
    SetMessageDlgHook([](const MessageDlgRequest&) { return mrNo; });
  }
  ~TDocumentBenchSetup() { InstallDocumentNeighbours(nullptr); }
  TDocumentBenchSetup(const TDocumentBenchSetup&) = delete;
  TDocumentBenchSetup& operator=(const TDocumentBenchSetup&) = delete;

  /// A file of that name in the temporary folder.
  QString FilePath(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  HTMLSyntaxManager syntax;

 private:
  struct TNeighbours final : TNoDocumentNeighbours {
    HTMLSyntaxManager* SyntaxManager() override { return syntax; }
    HTMLSyntaxManager* syntax = nullptr;
  };
  QTemporaryDir dir_;
  TNeighbours neighbours_;
};

}  // namespace tabrix::bench
