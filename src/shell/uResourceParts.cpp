/*
 * Layers the main window's answers for its Resource Manager, layout and property sheet help, and
 * the start-up dialogs, over the parts already installed. An override that acts does its own work
 * and then passes the call to the parts below it; a query passes it on only when its own answer is
 * false. The window is held by a pointer that turns null once it is destroyed, after which calls
 * that need it simply go through to the parts below.
 */
#include "shell/uResourceParts.h"

#include "common/CToolPanel.h"
#include "common/uIntegration.h"
#include "platform/MessageDlg.h"
#include "shell/fCrash.h"
#include "shell/fMain.h"
#include "shell/fScoutIntro.h"
#include "shell/helpthrd.h"
#include "shell/uResourceManager.h"
#include "shell/uShellServices.h"
#include "shell/uWindowLayout.h"

#include <QApplication>
#include <QPointer>

namespace tabrix {

namespace {

class TResourceParts final : public TForwardingParts {
 public:
  TResourceParts(std::unique_ptr<TMainWindowParts> others, TfrmMain& main)
      : TForwardingParts(std::move(others)), main_(&main) {}

  void LoadWindowPlacement() override {
    // The tabrix:: prefix is needed: unqualified, the name would find this member, which takes no
    // argument.
    if (main_) tabrix::LoadWindowPlacement(*main_);
    TForwardingParts::LoadWindowPlacement();
  }
  void BuildDefaultPanels() override {
    With([](TResourceManager& resources) { resources.BuildDefaultPanels(); });
    TForwardingParts::BuildDefaultPanels();
  }
  void ConfigureResourceDocks() override {
    if (main_) tabrix::ConfigureResourceDocks(*main_);
    TForwardingParts::ConfigureResourceDocks();
  }
  void CreateResourcePanels() override {
    With([](TResourceManager& resources) { resources.CreateResourcePanels(); });
    TForwardingParts::CreateResourcePanels();
  }
  void RestoreMaximisedDocks() override {
    With([](TResourceManager& resources) { resources.RestoreMaximisedDocks(); });
    TForwardingParts::RestoreMaximisedDocks();
  }
  void ResourcePanelDockChange(QObject* panel) override {
    With([&](TResourceManager& resources) { resources.ResourcePanelDockChange(panel); });
    TForwardingParts::ResourcePanelDockChange(panel);
  }
  void ResourcePanelVisibleChanged(QObject* panel) override {
    With([&](TResourceManager& resources) { resources.ResourcePanelVisibleChanged(panel); });
    TForwardingParts::ResourcePanelVisibleChanged(panel);
  }
  void ToggleResourceTabs(bool left) override {
    With([&](TResourceManager& resources) { resources.ToggleResourceTabs(left); });
    TForwardingParts::ToggleResourceTabs(left);
  }
  void ToggleResourceManager(bool left) override {
    With([&](TResourceManager& resources) { resources.ToggleResourceManager(left); });
    TForwardingParts::ToggleResourceManager(left);
  }
  bool PropertySheetExists() override {
    return (main_ && main_->tpnlPSheet) || TForwardingParts::PropertySheetExists();
  }
  bool HelpViewerBusy() override {
    return (main_ && main_->Help->ViewerBusy()) || TForwardingParts::HelpViewerBusy();
  }
  bool PropertySheetVisible() override {
    return (main_ && main_->tpnlPSheet && main_->tpnlPSheet->PanelVisible()) ||
           TForwardingParts::PropertySheetVisible();
  }
  void SetHelpDeferredPaint(bool on) override {
    // The viewer is tested apart from the panel, as either can be absent; the call is forwarded in
    // both cases.
    if (main_ && main_->tpnlPSheet && main_->Help->Viewer()) main_->Help->Viewer()->SetDeferredPaint(on);
    TForwardingParts::SetHelpDeferredPaint(on);
  }
  void StartPropertySheetHelp() override {
    if (main_) main_->Help->RequestPage(QStringLiteral("index"));
    TForwardingParts::StartPropertySheetHelp();
  }
  // The property sheet shown (built when missing), its help at the index page.
  void ShowHTMLReference() override {
    With([&](TResourceManager& resources) {
      TToolPanel* sheet = resources.Panel(TResourcePanel::PSheet);
      // A missing panel is asked for and a hidden one toggled; a visible one is left alone, since
      // toggling it would hide it.
      if (!sheet) resources.ViewPanelClick(TResourcePanel::PSheet);
      else if (!sheet->PanelVisible()) resources.ToggleResourcePanel(sheet);
      TPropertySheetHelp& help = *main_->Help;
      help.CreateHelpViewer();
      // State and Topic are set first so that they are in place when timHelpTimer() is called
      // directly below.
      help.HelpProperty()->State = 2;
      help.HelpProperty()->Topic = QStringLiteral("index");
      help.timHelpTimer();
    });
    TForwardingParts::ShowHTMLReference();
  }
  void ShowCrashDialog() override {
    // Without a main window the dialog's parent is the active window, which may itself be null.
    TfrmCrash dialog(main_ ? main_.data() : QApplication::activeWindow());
    ShowModal(dialog);
    TForwardingParts::ShowCrashDialog();
  }

 private:
  template <typename F>
  void With(F work) {
    // Resources is tested at each call, so the work is skipped while there is no manager and the
    // caller still forwards.
    if (main_ && main_->Resources) work(*main_->Resources);
  }

  QPointer<TfrmMain> main_;
};

class TStartupDialogs final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;
  void ShowWelcomeWizard() override {
    TfrmScoutIntro wizard;
    wizard.Wizard.BrowserControlVersion = GetWebBrowserControlVersion();
    ShowModal(wizard);
    TForwardingParts::ShowWelcomeWizard();
  }
};

}  // namespace

void InstallResourceParts(TfrmMain& main) {
  // The inner call takes the current chain out and leaves a default in its place. The new parts
  // wrap that chain, and the outer call installs them and drops the default. The parts installed
  // last are therefore asked first, and the earlier ones stay reachable through them.
  InstallMainWindowParts(std::make_unique<TResourceParts>(InstallMainWindowParts(nullptr), main));
}

void InstallStartupDialogs() {
  InstallMainWindowParts(std::make_unique<TStartupDialogs>(InstallMainWindowParts(nullptr)));
}

}  // namespace tabrix
