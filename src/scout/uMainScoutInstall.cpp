// What the preview answers for once the window with the preview is chosen:
// the start-up's factory, the settings object's chores of the main window's
// parts, and the document windows' preview calls.

#include "document/fDoc.h"
#include "document/uDocumentServices.h"
#include "scout/fMainScout.h"
#include "scout/uFrameScout.h"
#include "scout/uScout.h"
#include "shell/uInitialise.h"
#include "shell/uShellServices.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace tabrix::scout {

namespace {

QPointer<TfrmMainScout>& LastMade() {
  static QPointer<TfrmMainScout> made;
  return made;
}

class TScoutParts final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;
  void CreateScoutSettings() override {
    scout::CreateScoutSettings(LastMade().data());
    TForwardingParts::CreateScoutSettings();
  }
  void SuspendScoutSettings() override {
    if (TScout* settings = ScoutSettings()) settings->Suspend();
    TForwardingParts::SuspendScoutSettings();
  }
  void ResumeScoutSettings() override {
    if (TScout* settings = ScoutSettings()) settings->Resume();
    TForwardingParts::ResumeScoutSettings();
  }
};

class TScoutNeighbours final : public TForwardingDocumentNeighbours {
 public:
  TScoutNeighbours(IDocumentNeighbours& others, TfrmMainScout& main)
      : TForwardingDocumentNeighbours(others), main_(&main) {}

  void RefreshPreview(TfrmDoc& doc) override {
    // The size limit holds for every push a document window makes, as for
    // the timer's and the save's.
    // A document whose text is on its way to the preview is no longer
    // changed since its last push: its activation sends it no second time.
    if (main_ && WithinPushLimit(TScout::DisableSize(), TScout::FileSizeLimit(), doc.DocLength()) &&
        main_->RefreshDocument(doc))
      doc.SetScoutDirty(false);
    Others().RefreshPreview(doc);
  }
  void UpdatePreview() override {
    if (main_) main_->UpdatePreview();
    Others().UpdatePreview();
  }
  void ResetPreviewFile() override {
    if (TScout* settings = ScoutSettings()) settings->ResetPreviewFile();
    Others().ResetPreviewFile();
  }
  void DocumentSavedAs(const QString& oldName, const QString& newName) override {
    if (main_) main_->DocumentRenamed(oldName, newName);
    Others().DocumentSavedAs(oldName, newName);
  }
  void DocumentClosed(const QString& fileName) override {
    if (main_) main_->PreviewFileLeft(TfrmDoc::PreviewFileNameFor(fileName));
    Others().DocumentClosed(fileName);
  }
  bool HasPreviewPanel() override { return main_ || Others().HasPreviewPanel(); }
  bool TagRefresh() override { return main_ ? TScout::TagRefresh() : Others().TagRefresh(); }
  bool SaveRefresh() override { return main_ ? TScout::SaveRefresh() : Others().SaveRefresh(); }
  // Asked by a document window in the middle of its close: the preview
  // loads once that close has finished, never inside it.
  void ShowPlaceholderIfNoDocuments(bool closing) override {
    if (main_) {
      if (closing) {
        QTimer::singleShot(0, main_.data(), [main = main_] {
          if (main) main->ShowPlaceholderIfNoDocuments(false);
        });
      } else {
        main_->ShowPlaceholderIfNoDocuments(false);
      }
    }
    Others().ShowPlaceholderIfNoDocuments(closing);
  }

 private:
  QPointer<TfrmMainScout> main_;
};

}  // namespace

// The document windows come after the main window; its deferred start-up,
// which runs once everything is installed, puts the preview's calls on top.
void InstallPreviewNeighbours(TfrmMainScout& main) {
  // Kept for the program's life: later neighbours may forward to it.
  auto* neighbours = new TScoutNeighbours(DocumentNeighbours(), main);
  InstallDocumentNeighbours(neighbours);
}

void InstallMainScout() {
  InstallMainScoutFactory([](const QStringList& params) -> TfrmMain* {
    auto* main = new TfrmMainScout(params);
    LastMade() = main;
    return main;
  });
  InstallMainWindowParts(std::make_unique<TScoutParts>(InstallMainWindowParts(nullptr)));
}

void WhenPreviewShown(TfrmMain& main, std::function<void()> ready) {
  auto* timer = new QTimer(&main);
  timer->setInterval(50);
  // A preview that never settles does not hold the caller for ever.
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, &main, [timer, tries, &main, ready = std::move(ready)] {
    auto* scout = qobject_cast<TfrmMainScout*>(&main);
    if (!main.StartupComplete) return;
    if (++*tries < 200 && scout && !scout->PreviewSettled()) return;
    timer->stop();
    timer->deleteLater();
    ready();
  });
  timer->start();
}

}  // namespace tabrix::scout
