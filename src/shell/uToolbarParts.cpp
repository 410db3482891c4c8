/*
 * Runs the main window's toolbar chores on its TMainToolbars and then hands the same call to the
 * parts installed before, so the earlier parts see each chore as well. The window is held weakly
 * and its Toolbars pointer is tested at the time of the call, so a chore that comes after either
 * is gone does nothing here and is still handed on. Most answers are a single forwarded call; the
 * first run's restore and the saving of the configuration depend on the order of their steps.
 */
#include "shell/uToolbarParts.h"

#include "common/uOptions.h"
#include "platform/Registry.h"
#include "shell/fMain.h"
#include "shell/uColourToolbar.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"
#include "shell/uWindowLayout.h"

#include <QPointer>
#include <array>

namespace tabrix {

namespace {

// Must equal the number of records DefaultToolbars() holds, since the restore below walks records
// 1 to 6 to keep their visibility.
constexpr int kDefaultToolbarCount = 6;

class TToolbarParts final : public TForwardingParts {
 public:
  TToolbarParts(std::unique_ptr<TMainWindowParts> others, TfrmMain& main)
      : TForwardingParts(std::move(others)), main_(&main) {}

  void PrepareColourToolbar() override {
    With([](TMainToolbars& bars) { bars.Colours()->LoadCustomColours(false); });
    TForwardingParts::PrepareColourToolbar();
  }
  // The welcome's restore writes the toolbars' captions and places on a
  // first start; with the welcome shown before, that restore never comes,
  // and the records are written whole here.
  void ResetDefaultToolbars() override {
    With([](TMainToolbars& bars) { bars.ResetDefaultToolbars(TabrixOptions().WelcomeMessageShown()); });
    TForwardingParts::ResetDefaultToolbars();
  }
  void LoadSpecialGlyphs() override {
    With([](TMainToolbars& bars) { bars.LoadSpecialGlyphs(); });
    TForwardingParts::LoadSpecialGlyphs();
  }
  void ToolbarButtonCatalogue() override {
    With([](TMainToolbars& bars) { bars.ToolbarButtonCatalogue(); });
    TForwardingParts::ToolbarButtonCatalogue();
  }
  void CreateToolbarPopup() override {
    With([](TMainToolbars& bars) { bars.CreateToolbarPopup(); });
    TForwardingParts::CreateToolbarPopup();
  }
  void CreateToolbars() override {
    With([](TMainToolbars& bars) { bars.CreateToolbars(); });
    TForwardingParts::CreateToolbars();
  }
  void SetupPartnerButton() override {
    With([](TMainToolbars& bars) { bars.SetupPartnerButton(); });
    TForwardingParts::SetupPartnerButton();
  }
  // The first run's restore: what the welcome wizard chose to show or hide
  // survives it, so that the stored hidden toolbars are hidden afterwards.
  void RestoreDefaultToolbars() override {
    With([](TMainToolbars& bars) {
      TTabrixOptions& options = TabrixOptions();
      std::array<QString, kDefaultToolbarCount> chosen;
      // Read before the restore, which deletes the records and writes Visible as "1" for the
      // default toolbars. A "0" chosen for toolbar 2 would be lost if it were read afterwards.
      for (int n = 1; n <= kDefaultToolbarCount; ++n) chosen[size_t(n - 1)] = options.GetToolbarVisible(n);
      const QString colours = ColoursVisible();
      bars.RestoreDefaultToolbars(false);
      // Where no "0" or "1" was stored before, the value the restore has just written stays.
      for (int n = 1; n <= kDefaultToolbarCount; ++n)
        if (IsChoice(chosen[size_t(n - 1)])) options.SetToolbarVisible(n, chosen[size_t(n - 1)]);
      if (IsChoice(colours)) SetColoursVisible(colours);
    });
    TForwardingParts::RestoreDefaultToolbars();
  }
  void RestoreDefaultToolbarsAsking() override {
    With([](TMainToolbars& bars) { bars.RestoreDefaultToolbars(true); });
    TForwardingParts::RestoreDefaultToolbarsAsking();
  }
  void HideStoredHiddenToolbars() override {
    With([](TMainToolbars& bars) { bars.HideStoredHiddenToolbars(); });
    TForwardingParts::HideStoredHiddenToolbars();
  }
  void ShowToolbarTabs() override {
    With([](TMainToolbars& bars) { bars.ShowToolbarTabs(); });
    TForwardingParts::ShowToolbarTabs();
  }
  // The window's placement, the toolbars, the docks' layout, then whatever
  // the other pieces save, and the recent files last.
  void SaveConfiguration() override {
    if (main_) SaveWindowPlacement(*main_);
    With([](TMainToolbars& bars) { bars.SaveToolbarLayout(); });
    if (main_) SaveResourcePanelLayout(*main_);
    TForwardingParts::SaveConfiguration();
    // Called on the base class, so it goes straight to the parts below, after their own
    // SaveConfiguration.
    TForwardingParts::SaveRecentFiles();
  }
  void SaveCustomColours() override {
    With([](TMainToolbars& bars) { bars.Colours()->SaveCustomColours(); });
    TForwardingParts::SaveCustomColours();
  }
  void ClearColourPanels() override {
    With([](TMainToolbars& bars) { bars.Colours()->ClearColourPanels(); });
    TForwardingParts::ClearColourPanels();
  }
  void RemoveUserToolbars() override {
    With([](TMainToolbars& bars) {
      delete bars.popToolbar();
      bars.RemoveUserToolbars();
    });
    TForwardingParts::RemoveUserToolbars();
  }
  void FreeToolbarCommands() override {
    With([](TMainToolbars& bars) { bars.FreeToolbarCommands(); });
    TForwardingParts::FreeToolbarCommands();
  }
  void SaveResourcePanelPositions() override {
    // Asks the window itself, so unlike the chores that go through With it does not need the
    // toolbars to exist.
    if (main_) main_->SaveResourcePanelPositions();
    TForwardingParts::SaveResourcePanelPositions();
  }
  void EnableToolbarCommand(int command, bool enabled) override {
    With([&](TMainToolbars& bars) { bars.EnableToolbarCommand(command, enabled); });
    TForwardingParts::EnableToolbarCommand(command, enabled);
  }

 private:
  // Runs work while both the window and its toolbars exist and skips it silently otherwise; the
  // callers hand the chore on in either case.
  template <typename F>
  void With(F work) {
    if (main_ && main_->Toolbars) work(*main_->Toolbars);
  }
  // An empty string, or the mark of a missing value, is no choice and must not be written back as
  // one.
  static bool IsChoice(const QString& visible) {
    return visible == QLatin1String("0") || visible == QLatin1String("1");
  }
  static QString ColoursVisible();
  static void SetColoursVisible(const QString& visible);

  // Turns null by itself when the window is destroyed, which may happen while these parts are
  // still installed.
  QPointer<TfrmMain> main_;
};

const QString kColoursSection = QStringLiteral("ToolbarColors");
const QString kToolbarsKey = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars");

QString TToolbarParts::ColoursVisible() {
  return TRegIniFile(kToolbarsKey).ReadString(kColoursSection, QStringLiteral("Visible"), QString());
}

void TToolbarParts::SetColoursVisible(const QString& visible) {
  TRegIniFile(kToolbarsKey).WriteString(kColoursSection, QStringLiteral("Visible"), visible);
}

}  // namespace

void InstallToolbarParts(TfrmMain& main) {
  // The inner call gives back the parts installed until now, and the new object takes them over as
  // the ones it forwards to. Installing twice for one window would stack two such objects and run
  // each chore twice on its toolbars.
  InstallMainWindowParts(std::make_unique<TToolbarParts>(InstallMainWindowParts(nullptr), main));
}

}  // namespace tabrix
