#include "website/uWebSiteParts.h"

#include "common/SortOrderQuery.h"
#include "common/WebSiteQuery.h"
#include "common/uOptions.h"
#include "document/uDocumentFiles.h"
#include "document/uDocumentServices.h"
#include "shell/fMain.h"
#include "shell/uCommandTargets.h"
#include "shell/uResourceManager.h"
#include "shell/uShellServices.h"
#include "website/fProgress.h"
#include "website/fServerWizard.h"
#include "website/uLongOperation.h"
#include "website/uProject.h"
#include "website/uPublishTransforms.h"

#include <QPointer>
#include <functional>

namespace tabrix {

namespace {

QPointer<TTabrixProject> project;

class TProjectQuery final : public IWebSiteQuery {
 public:
  bool WebSitesPanelExists() const override { return !project.isNull(); }
  bool IsOpen() const override { return project && project->IsOpen(); }
  QString HTMLDirectory() const override { return project ? project->GetHTMLDirectory() : QString(); }
  bool Busy() const override { return project && project->InUse(); }
  void ShowWorkUnderWay() override { TLongOperation::BringCurrentToFront(); }

  // A document published for the site takes the site's own rules.
  int LoadReplaceRules(QList<TReplaceDetails>& list) const override {
    const TPublishRules rules = Rules();
    list = QList<TReplaceDetails>(rules.Replace.begin(), rules.Replace.end());
    return int(list.size());
  }
  bool GetPublishCR() const override { return Rules().RemoveCR; }
  bool GetPublishSlash() const override { return Rules().ReplaceSlash; }
  int GetPublishFileFormat() const override { return Rules().FileFormat & 0x7F; }
  bool GetPublishExtChar() const override { return Rules().ExtChar; }
  int GetPublishTagCase() const override { return Rules().TagCase; }

 private:
  // With publishing switched off for the site no rule applies, as in the
  // site's own pass over its files.
  static TPublishRules Rules() {
    TPublishRules rules = TPublishRules::FromFile(project && project->IsOpen() ? project->WebSiteFile() : nullptr);
    return rules.Publish ? rules : TPublishRules();
  }
};

// The File menu's web-site commands and what their states read.
class TWebSiteExtensions final : public TForwardingExtensions {
 public:
  TWebSiteExtensions(IShellExtensions& below, TfrmMain& main) : TForwardingExtensions(below), main_(main) {}

  // The WebSites panel is shown in front first, built when it is missing
  // (its model comes with it), and then its chooser.
  void OpenWebSite() override {
    if (main_.Resources) main_.Resources->ShowPanelInFront(TResourcePanel::Projects);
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

 private:
  TfrmMain& main_;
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
    ReopenLastWebSite(main_);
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
class TWebSiteNeighbours final : public TForwardingDocumentNeighbours {
 public:
  using TForwardingDocumentNeighbours::TForwardingDocumentNeighbours;

  void DocumentSaved(const QString& fileName) override {
    Quietly([&] { project->DocumentSaved(fileName); });
    Others().DocumentSaved(fileName);
  }
  void DocumentSavedAs(const QString& oldName, const QString& newName) override {
    Quietly([&] { project->DocumentSavedAs(oldName, newName); });
    Others().DocumentSavedAs(oldName, newName);
  }
  void DocumentClosed(const QString& fileName) override {
    Quietly([&] { project->DocumentClosed(fileName); });
    Others().DocumentClosed(fileName);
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
};

}  // namespace

TTabrixProject* TabrixProject() { return project.data(); }

namespace {
// Set while the start-up's model is dropped for the panel's own: the
// services stay for the model that follows.
bool replacing = false;
std::function<void()> uninstallServices;
}  // namespace

TTabrixProject* CreateWebSiteProject(TfrmMain& main) {
  if (project) return project;
  auto* made = new TTabrixProject(nullptr, &main);
  project = made;
  ISortOrderQuery* taskOrder = &made->TaskSortOrder();
  InstallWebSiteTaskSortOrder(taskOrder);
  QObject::connect(made, &TTabrixProject::StateChanged, made, [] { RefreshMainCommands(); });
  QObject::connect(made, &QObject::destroyed, [taskOrder] {
    if (&WebSiteTaskSortOrder() == taskOrder) InstallWebSiteTaskSortOrder(nullptr);
    if (!replacing && uninstallServices) {
      const std::function<void()> uninstall = std::move(uninstallServices);
      uninstallServices = nullptr;
      uninstall();
    }
  });
  RefreshMainCommands();
  return made;
}

void ReopenLastWebSite(TfrmMain& main) {
  bool reopen = false;
  try {
    reopen = TabrixOptions().ReopenFiles();
  } catch (const std::exception&) {
  }
  if (!project || !reopen || main.SafeStart || project->IsOpen()) return;
  try {
    project->OpenLastWebSite();
  } catch (const std::exception&) {
  }
}

void DropWebSiteStandIn() {
  if (!project || project->IsOpen()) return;
  replacing = true;
  delete project.data();
  replacing = false;
  RefreshMainCommands();
}

void InstallWebSites(TfrmMain& main) {
  static TProjectQuery query;
  CreateWebSiteProject(main);
  // What this layer wraps comes back when it goes, so that the pieces
  // installed below it (the media tools, the styles) serve the next window
  // too; the stand-in is put back as the stand-in.
  IShellExtensions* below = &ShellExtensions();
  InstallShellExtensions(nullptr);
  if (&ShellExtensions() == below) below = nullptr;
  auto* extensions = new TWebSiteExtensions(below ? *below : ShellExtensions(), main);
  auto* neighbours = new TWebSiteNeighbours(DocumentNeighbours());
  InstallWebSiteQuery(&query);
  InstallWebSiteProgressWindow();
  InstallInternetSiteWizard();
  InstallShellExtensions(extensions);
  InstallDocumentNeighbours(neighbours);
  InstallMainWindowParts(std::make_unique<TWebSiteMainParts>(InstallMainWindowParts(nullptr), main));
  uninstallServices = [extensions, neighbours, below] {
    if (&ShellExtensions() == extensions) InstallShellExtensions(below);
    if (&DocumentNeighbours() == neighbours) InstallDocumentNeighbours(nullptr);
    InstallWebSiteQuery(nullptr);
    delete extensions;
    delete neighbours;
  };
  // With the model dropped and no panel built, the services go with the window.
  QObject::connect(&main, &QObject::destroyed, [] {
    if (!project && uninstallServices) {
      const std::function<void()> uninstall = std::move(uninstallServices);
      uninstallServices = nullptr;
      uninstall();
    }
  });
}

}  // namespace tabrix
