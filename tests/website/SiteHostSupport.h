#pragma once
// A host for the web-site model's tests that also answers for the Task
// Properties dialog, the document windows of the desktop and the web-site
// dialogs.

#include "WebSiteTestSupport.h"
#include "platform/Keyring.h"
#include "support/TestSupport.h"
#include "website/uProjectWiz.h"

#include <functional>
#include <vector>

namespace tabrix::test {

class SiteHost : public FakeProjectHost {
 public:
  /// Plays the user in the Task Properties dialog; false cancels.
  std::function<bool(TTaskDetails& task, bool isNew)> editTask;
  /// The document windows SaveDesktop sees.
  std::vector<TDesktopEntry> windows;
  /// What RestoreDesktopWindow was given, with the maximise flag.
  std::vector<std::pair<TDesktopEntry, bool>> restored;
  std::function<bool(TWebSiteWizardResult&)> wizard;
  std::function<bool(TTabrixProject&, const QString&)> properties;

  bool EditTaskDetails(TTaskDetails& task, bool isNew, const QString&) override {
    return editTask ? editTask(task, isNew) : false;
  }
  std::vector<TDesktopEntry> DesktopWindows() override { return windows; }
  bool RestoreDesktopWindow(const TDesktopEntry& entry, bool maximised) override {
    restored.emplace_back(entry, maximised);
    return true;
  }
  bool RunWebSiteWizard(TWebSiteWizardResult& result) override { return wizard && wizard(result); }
  bool ShowWebSiteProperties(TTabrixProject& project, const QString& page) override {
    return properties && properties(project, page);
  }
};

/// A fresh registry, a keyring in memory and the web site of MakeSite.
class SiteTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    previousKeyring_ = InstallKeyring(&keyring_);
    site_ = MakeSite(dir_.path());
  }
  void TearDown() override {
    InstallKeyring(previousKeyring_);
    FreshRegistryTest::TearDown();
  }

  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
  QString site_;
};

}  // namespace tabrix::test
