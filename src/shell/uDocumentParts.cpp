#include "shell/uDocumentParts.h"

#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uExternalPreview.h"
#include "document/uFindReplace.h"
#include "document/uMDI.h"
#include "shell/fMain.h"
#include "shell/uShellServices.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// The main window's parts with the document members answered by the
// document routines; everything else goes to the parts installed before.
class TDocumentParts final : public TForwardingParts {
 public:
  TDocumentParts(std::unique_ptr<TMainWindowParts> others, TfrmMain& main)
      : TForwardingParts(std::move(others)), main_(&main) {}

  int DocumentCount() override { return MDI() ? MDI()->Count() : 0; }
  bool OpenDocument(const QString& fileName) override { return tabrix::OpenDocument(fileName); }
  void NewDocument() override { tabrix::NewDocument(); }
  bool CloseAllDocuments() override { return tabrix::CloseAllDocuments(); }
  QStringList TakeFilesClosedForReopening() override { return tabrix::TakeFilesClosedForReopening(); }
  void MaximiseActiveDocument() override {
    TfrmDoc* doc = ActiveDocument();
    if (auto* sub = doc ? qobject_cast<QMdiSubWindow*>(doc->parentWidget()) : nullptr) sub->showMaximized();
  }
  void FocusActiveDocument() override {
    if (TfrmDoc* doc = ActiveDocument()) doc->rtfDoc()->setFocus(Qt::ShortcutFocusReason);
  }
  void CancelEditorPopups() override {
    if (TfrmDoc* doc = ActiveDocument()) doc->CancelEditorPopups();
  }
  void PreviewExternal() override {
    if (TfrmDoc* doc = ActiveDocument()) PreviewExternalByKey(*doc);
  }
  // A main window made after this one was closed runs its creation while
  // these parts are still installed: the closed window is no owner then.
  void CreateFindReplace() override {
    if (main_) tabrix::CreateFindReplace(main_.data());
  }

 private:
  QPointer<TfrmMain> main_;
  static TfrmDoc* ActiveDocument() { return MDI() ? MDI()->ActiveDocument() : nullptr; }
};

// What the document windows need of the shell itself.
class TShellNeighbours final : public TNoDocumentNeighbours {
 public:
  HTMLSyntaxManager* SyntaxManager() override { return tabrix::SyntaxManager(); }
};

// The document tabs go below the MDI area in the window's centre.
QTabBar* PlaceTabBar(TfrmMain& main) {
  QMdiArea* area = main.mdiClient();
  auto* tabPages = new QTabBar(main.Frame.pnlCentre);
  tabPages->setObjectName(QStringLiteral("tabPages"));
  tabPages->setShape(QTabBar::RoundedSouth);
  tabPages->setDrawBase(false);
  tabPages->setExpanding(false);
  main.Frame.CentreLayout->insertWidget(main.Frame.CentreLayout->indexOf(area) + 1, tabPages);
  area->setViewMode(QMdiArea::SubWindowView);
  return tabPages;
}

}  // namespace

void InstallDocumentWindows(TfrmMain& main) {
  static TMDIListQuery listQuery;
  static TShellNeighbours neighbours;
  auto* mdi = new TMDI(main.mdiClient(), PlaceTabBar(main), &main);
  mdi->SetStartupComplete([&main] { return main.StartupComplete; });
  InstallMDI(mdi);
  InstallDocumentListQuery(&listQuery);
  InstallDocumentNeighbours(&neighbours);
  InstallMainWindowParts(std::make_unique<TDocumentParts>(InstallMainWindowParts(nullptr), main));
  // The main window's creation has run its chores before the documents came:
  // the find-and-replace object is made here too (making it twice keeps one).
  tabrix::CreateFindReplace(&main);
  QObject::connect(mdi, &QObject::destroyed, [mdi] {
    if (MDI() == mdi) InstallMDI(nullptr);
    InstallDocumentListQuery(nullptr);
    InstallDocumentNeighbours(nullptr);
  });
}

}  // namespace tabrix
