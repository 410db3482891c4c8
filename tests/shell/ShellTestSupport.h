#pragma once
// A recording stand-in for everything the main window calls on the pieces
// above it, and a helper that starts a copy of the program and waits for its
// deferred start-up.

#include "shell/fMain.h"
#include "shell/uInitialise.h"
#include "shell/uShellServices.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "shell/fSplash.h"
#include "support/TestSupport.h"

#include <QApplication>

#include <QDeadlineTimer>
#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tabrix::test {

class TRecordingParts : public TMainWindowParts {
 public:
  std::vector<std::string>* Log;
  bool CloseAnswer = true;
  int Documents = 0;
  /// Files that fail to open.
  QStringList Missing;
  /// What the documents note for reopening as CloseAllDocuments closes them.
  QStringList ClosedFiles;
  QStringList Noted;

  explicit TRecordingParts(std::vector<std::string>* log) : Log(log) {}
  int DocumentCount() override { return Documents; }
  bool OpenDocument(const QString& fileName) override {
    Log->push_back("OpenDocument:" + fileName.toStdString());
    if (fileName.isEmpty() || Missing.contains(fileName)) return false;
    ++Documents;
    return true;
  }
  void NewDocument() override {
    Log->push_back("NewDocument");
    ++Documents;
  }
  bool CloseAllDocuments() override {
    Log->push_back("CloseAllDocuments");
    Noted += ClosedFiles;
    if (CloseAnswer) Documents = 0;
    return CloseAnswer;
  }
  QStringList TakeFilesClosedForReopening() override { return std::exchange(Noted, QStringList()); }
  void MaximiseActiveDocument() override { Log->push_back("MaximiseActiveDocument"); }
  void OpenWebSiteFile(const QString& fileName) override { Log->push_back("OpenWebSiteFile:" + fileName.toStdString()); }
  void ShowWelcomeWizard() override { Log->push_back("ShowWelcomeWizard"); }
  void ShowCrashDialog() override { Log->push_back("ShowCrashDialog"); }
  void ResourcePanelDockChange(QObject* panel) override { Log->push_back("ResourcePanelDockChange:" + Name(panel)); }
  void ResourcePanelVisibleChanged(QObject* panel) override {
    Log->push_back("ResourcePanelVisibleChanged:" + Name(panel));
  }
  void ToggleResourceTabs(bool left) override { Log->push_back(left ? "ToggleResourceTabs:left" : "ToggleResourceTabs:right"); }
  void ToggleResourceManager(bool left) override {
    Log->push_back(left ? "ToggleResourceManager:left" : "ToggleResourceManager:right");
  }
  bool Connecting = false;
  bool InternetFilesConnecting() override { return Connecting; }
  std::function<void()> OnAbort;
  void AbortInternetFiles() override {
    Log->push_back("AbortInternetFiles");
    if (OnAbort) OnAbort();
  }
  void EnableToolbarCommand(int command, bool enabled) override {
    Log->push_back("EnableToolbarCommand:" + std::to_string(command) + (enabled ? ":on" : ":off"));
  }
  static std::string Name(QObject* object) { return object ? object->objectName().toStdString() : std::string(); }

#define TABRIX_RECORD_CHORE(name) \
  void name() override { Log->push_back(#name); }
  TABRIX_MAIN_CHORES(TABRIX_RECORD_CHORE)
#undef TABRIX_RECORD_CHORE
};

/// Installs a recording fake for a scope and puts the previous parts back.
class ScopedRecordingParts {
 public:
  ScopedRecordingParts() {
    auto parts = std::make_unique<TRecordingParts>(&log);
    fake = parts.get();
    previous_ = InstallMainWindowParts(std::move(parts));
  }
  ~ScopedRecordingParts() { InstallMainWindowParts(std::move(previous_)); }
  std::vector<std::string> log;
  TRecordingParts* fake;

 private:
  std::unique_ptr<TMainWindowParts> previous_;
};

inline bool WaitFor(const std::function<bool()>& ready, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

/// Starts a copy as the entry point does; true when its main window came
/// up and finished the deferred start-up.
inline bool StartCopy(TTabrixApplication& app, const QStringList& params) {
  app.InitialiseApplication(QStringList{QStringLiteral("tabrix")} + params);
  if (app.Terminated || !app.frmMain) return false;
  app.frmMain->show();
  return WaitFor([&] { return app.frmMain->StartupComplete; });
}

inline bool Contains(const std::vector<std::string>& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

/// A fresh registry and settings object per case, and main windows made as
/// the starter makes them.
class MainWindowTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    FreeSplash();
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
  // A main window made and created as the starter does, not yet shown.
  std::unique_ptr<TfrmMain> Create(const QStringList& params = {}) {
    auto main = std::make_unique<TfrmMain>(params);
    main->FormCreate();
    return main;
  }
  void RunDeferredStartup(TfrmMain& main) {
    main.show();
    ASSERT_TRUE(WaitFor([&] { return main.StartupComplete; }));
  }
  // A window up and running on the settings of an earlier run; closed
  // turns true when a close goes through.
  std::unique_ptr<TfrmMain> StartAfterEarlierRun(bool& closed) {
    SeedEarlierRun();
    auto main = Create();
    main->OnClosed = [&closed] { closed = true; };
    RunDeferredStartup(*main);
    return main;
  }
  // Settings as they stand after an earlier full run.
  void SeedEarlierRun() {
    TabrixOptions().SetWelcomeMessageShown(true);
    TTabrixReg& reg = TabrixReg();
    reg.OpenSection(rkSyntaxFiles, true);
    reg.WriteString(QStringLiteral("0"), QStringLiteral("HTMLSpec4.stx"));
    reg.CloseSection();
  }
};

}  // namespace tabrix::test
