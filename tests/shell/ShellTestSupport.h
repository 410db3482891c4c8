#pragma once
// A recording stand-in for everything the main window calls on the pieces
// above it, and a helper that starts a copy of the program and waits for its
// deferred start-up.

#include "shell/fMain.h"
#include "shell/uInitialise.h"
#include "shell/uShellServices.h"

#include <QDeadlineTimer>
#include <QCoreApplication>
#include <string>
#include <vector>

namespace tabrix::test {

class TRecordingParts : public TMainWindowParts {
 public:
  std::vector<std::string>* Log;
  bool CloseAnswer = true;
  int Documents = 0;

  explicit TRecordingParts(std::vector<std::string>* log) : Log(log) {}
  int DocumentCount() override { return Documents; }
  bool OpenDocument(const QString& fileName) override {
    Log->push_back("OpenDocument:" + fileName.toStdString());
    if (fileName.isEmpty()) return false;
    ++Documents;
    return true;
  }
  void NewDocument() override {
    Log->push_back("NewDocument");
    ++Documents;
  }
  bool CloseAllDocuments() override {
    Log->push_back("CloseAllDocuments");
    if (CloseAnswer) Documents = 0;
    return CloseAnswer;
  }
  void MaximiseActiveDocument() override { Log->push_back("MaximiseActiveDocument"); }
  void OpenWebSiteFile(const QString& fileName) override { Log->push_back("OpenWebSiteFile:" + fileName.toStdString()); }
  void ShowWelcomeWizard() override { Log->push_back("ShowWelcomeWizard"); }
  void ShowCrashDialog() override { Log->push_back("ShowCrashDialog"); }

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

}  // namespace tabrix::test
