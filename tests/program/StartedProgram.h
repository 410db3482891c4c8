#pragma once
// The program as a user starts it: the real main window with every part
// installed as the entry point installs it, started on the settings of an
// earlier run.

#include "shell/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "common/uOptions.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "program/uProgramParts.h"
#include "shell/uMainCommands.h"
#include "shell/uResourceParts.h"
#include "shell/uShellServices.h"
#include "uStartProgram.h"

#include <QAction>
#include <gtest/gtest.h>

namespace tabrix::test {

class StartedProgramTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(true);
    BeforeStart();
    main_ = StartProgram(app_, Arguments());
    ASSERT_FALSE(app_.Terminated);
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(WaitFor([this] { return main_->StartupComplete; }, 20000));
  }
  void TearDown() override {
    if (main_ && main_->StartupComplete) main_->close();
    // The next case starts a program of its own: nothing installed for this
    // window may answer for it.
    delete app_.frmMain;
    app_.frmMain = main_ = nullptr;
    InstallMainWindowParts(nullptr);
    QCoreApplication::processEvents();
    MainWindowTest::TearDown();
  }
  /// Runs after the settings are seeded, before the program starts.
  virtual void BeforeStart() {}
  /// The command line the program is started with.
  virtual QStringList Arguments() const { return {QStringLiteral("tabrix")}; }

  TfrmDoc* Open(const QString& name, const QByteArray& text) {
    WriteTestFile(TempPath(name), text);
    EXPECT_TRUE(OpenDocument(TempPath(name)));
    return MDI()->ActiveDocument();
  }
  void Trigger(const char* command) { main_->Commands->Item(QString::fromLatin1(command))->trigger(); }

  TTabrixApplication app_;
  TfrmMain* main_ = nullptr;
};

}  // namespace tabrix::test
