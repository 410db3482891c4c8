#include "website/uWebSiteParts.h"

#include "common/WebSiteQuery.h"
#include "common/uOptions.h"
#include "document/uDocumentFiles.h"
#include "document/uDocumentServices.h"
#include "shell/fMain.h"
#include "shell/uCommandTargets.h"
#include "shell/uShellServices.h"
#include "website/uProject.h"

#include <QPointer>

namespace tabrix {

namespace {

QPointer<TTabrixProject> project;

class TProjectQuery final : public IWebSiteQuery {
 public:
  bool WebSitesPanelExists() const override { return !project.isNull(); }
  bool IsOpen() const override { return project && project->IsOpen(); }
  QString HTMLDirectory() const override { return project ? project->GetHTMLDirectory() : QString(); }
};

// The File menu's web-site commands and what their states read.
class TWebSiteExtensions final : public TForwardingExtensions {
 public:
  using TForwardingExtensions::TForwardingExtensions;

  void OpenWebSite() override {
    if (project) project->ChooseAndOpenWebSite();
  }
  void CloseWebSite() override {
    if (project) project->CloseWebSite();
  }
  bool WebSitesPanelExists() override { return !project.isNull(); }
  bool WebSiteOpen() override { return project && project->IsOpen(); }
  bool WebSiteCloseEnabled() override {
    return project && project->EnabledControls().contains(QStringLiteral("spdWebSiteClose"));
  }
};

class TWebSiteMainParts final : public TForwardingParts {
 public:
  TWebSiteMainParts(std::unique_ptr<TMainWindowParts> others, TfrmMain& main)
      : TForwardingParts(std::move(others)), main_(main) {}

  void OpenWebSiteFile(const QString& fileName) override {
    if (project) project->OpenWebSiteFile(fileName);
  }
  void CreateResourcePanels() override {
    TForwardingParts::CreateResourcePanels();
    bool reopen = false;
    try {
      reopen = TabrixOptions().ReopenFiles();
    } catch (const std::exception&) {
    }
    if (project && reopen && !main_.SafeStart) {
      try {
        project->OpenLastWebSite();
      } catch (const std::exception&) {
      }
    }
  }
  void FreeWebSiteTreeData() override {
    if (project) project->CloseOnExit();
    TForwardingParts::FreeWebSiteTreeData();
  }

 private:
  TfrmMain& main_;
};

// The document windows' notices reach the model; everything else goes to
// the neighbours installed before. Closing and saving never fail because of
// the web site.
class TWebSiteNeighbours final : public IDocumentNeighbours {
 public:
  explicit TWebSiteNeighbours(IDocumentNeighbours& others) : others_(others) {}

  bool UploadDocument(TfrmDoc& doc, QString& error) override { return others_.UploadDocument(doc, error); }
  bool ChooseRemoteSaveName(const QString& localFile, TRemoteChoice& choice, QString& error) override {
    return others_.ChooseRemoteSaveName(localFile, choice, error);
  }
  bool ChooseRemoteFileToOpen(TRemoteChoice& choice, QString& error) override { return others_.ChooseRemoteFileToOpen(choice, error); }
  QString ReadTXXFile(const QString& fileName) override { return others_.ReadTXXFile(fileName); }
  bool ExpandPublishFields(const QString& text, const QString& command, const QString& documentPath, QString& expanded,
                           int& count, QString& error) override {
    return others_.ExpandPublishFields(text, command, documentPath, expanded, count, error);
  }
  HTMLSyntaxManager* SyntaxManager() override { return others_.SyntaxManager(); }
  void RefreshPreview(TfrmDoc& doc) override { others_.RefreshPreview(doc); }
  void UpdatePreview() override { others_.UpdatePreview(); }
  void ResetPreviewFile() override { others_.ResetPreviewFile(); }
  void DocumentSaved(const QString& fileName) override {
    Quietly([&] { project->DocumentSaved(fileName); });
    others_.DocumentSaved(fileName);
  }
  void DocumentSavedAs(const QString& oldName, const QString& newName) override {
    Quietly([&] { project->DocumentSavedAs(oldName, newName); });
    others_.DocumentSavedAs(oldName, newName);
  }
  void DocumentClosed(const QString& fileName) override {
    Quietly([&] { project->DocumentClosed(fileName); });
    others_.DocumentClosed(fileName);
  }

 private:
  template <typename F>
  static void Quietly(F call) {
    if (!project) return;
    try {
      call();
    } catch (...) {
    }
  }
  IDocumentNeighbours& others_;
};

}  // namespace

TTabrixProject* TabrixProject() { return project.data(); }

void InstallWebSites(TfrmMain& main) {
  static TProjectQuery query;
  auto* made = new TTabrixProject(nullptr, &main);
  project = made;
  auto* extensions = new TWebSiteExtensions(ShellExtensions());
  auto* neighbours = new TWebSiteNeighbours(DocumentNeighbours());
  InstallWebSiteQuery(&query);
  InstallShellExtensions(extensions);
  InstallDocumentNeighbours(neighbours);
  InstallMainWindowParts(std::make_unique<TWebSiteMainParts>(InstallMainWindowParts(nullptr), main));
  QObject::connect(made, &TTabrixProject::StateChanged, made, [] { RefreshMainCommands(); });
  QObject::connect(made, &QObject::destroyed, [extensions, neighbours] {
    if (&ShellExtensions() == extensions) InstallShellExtensions(nullptr);
    if (&DocumentNeighbours() == neighbours) InstallDocumentNeighbours(nullptr);
    InstallWebSiteQuery(nullptr);
    delete extensions;
    delete neighbours;
  });
}

}  // namespace tabrix
