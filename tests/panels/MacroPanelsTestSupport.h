/*
 * Runs panel tests against a temporary folder that stands in for the program's own. SetUp
 * redirects the environment before a window exists; a test then calls Start, which puts the macros
 * file in place and builds the window with its panels. Dialogs take their answers from queues the
 * test fills beforehand, and each request is recorded for later checks. TearDown destroys the
 * window before it restores the environment.
 */
#pragma once
// A running main window with the Macros and MultiLine Clipboard panels
// installed, on a program folder of its own, and hooks that answer the
// "Edit Macro" dialog and the input boxes from queues.

#include "common/CToolPanel.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "panels/uMacroPanelsInstall.h"
#include "panels/uMacroStore.h"
#include "platform/AppPaths.h"
#include "shell/ShellTestSupport.h"
#include "shell/uDocumentParts.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <optional>

namespace tabrix::test {

class MacroPanelsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The old values are saved before being overwritten, and the paths are reset afterwards so
    // that they are worked out from the new ones.
    savedHome_ = qgetenv("TABRIX_HOME");
    savedData_ = qgetenv("TABRIX_DATA_DIR");
    qputenv("TABRIX_HOME", home_.path().toLocal8Bit());
    qputenv("TABRIX_DATA_DIR", (home_.path() + QStringLiteral("/no-shipped-data")).toLocal8Bit());
    ResetAppPathsForTesting();
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
  }
  void TearDown() override {
    // The window goes first, while the parts and paths it was built with are still in place.
    main_.reset();
    InstallMainWindowParts(nullptr);
    qputenv("TABRIX_HOME", savedHome_);
    qputenv("TABRIX_DATA_DIR", savedData_);
    ResetAppPathsForTesting();
    MainWindowTest::TearDown();
  }

  /// Writes the macros file, then starts the window.
  void Start(const QByteArray& macros = QByteArray()) {
    // Null and empty differ: Start() writes no file, while Start(QByteArray("")) writes an empty
    // one. Writing comes before the panels are installed, so they find the file there.
    if (!macros.isNull()) WriteMacros(macros);
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallMacroPanels(*main_);
    RunDeferredStartup(*main_);
  }
  void WriteMacros(const QByteArray& bytes) {
    QFile file(MacrosFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QString MacrosFile() const { return home_.path() + QStringLiteral("/TXMacros.mac"); }
  QByteArray MacrosBytes() const {
    QFile file(MacrosFile());
    // A file that cannot be opened gives an empty array, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  TfrmDoc* OpenPage(const QByteArray& text) {
    const QString path = TempPath(QStringLiteral("page%1.html").arg(++pages_));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes the text to disk before the window opens the page by its path.
    file.close();
    EXPECT_TRUE(MainWindowParts().OpenDocument(path));
    return MDI()->ActiveDocument();
  }

  /// Answers the "Edit Macro" dialog from Edits (none left: Cancel),
  /// recording what each showing held.
  std::deque<std::optional<TMacroEditRequest>> Edits;
  std::vector<TMacroEditRequest> EditsShown;
  TScopedDialogHook<TMacroEditHook> editHook_{MacroEditHook(), [this](const TMacroEditRequest& request) {
                                                // Recorded before the queue is looked at, so
                                                // cancelled showings count too. A queued nullopt
                                                // also cancels, which lets a test cancel first and
                                                // answer later.
                                                EditsShown.push_back(request);
                                                if (Edits.empty()) return std::optional<TMacroEditRequest>();
                                                auto answer = Edits.front();
                                                Edits.pop_front();
                                                return answer;
                                              }};
  /// Answers the input boxes the same way.
  std::deque<std::optional<QString>> Inputs;
  std::vector<TInputBoxRequest> InputsShown;
  // The hook captures this, so it is declared after the queue and list it uses: members are
  // destroyed in reverse order, and the hook goes before them.
  TScopedDialogHook<TInputBoxHook> inputHook_{InputBoxHook(), [this](const TInputBoxRequest& request) {
                                                InputsShown.push_back(request);
                                                if (Inputs.empty()) return std::optional<QString>();
                                                auto answer = Inputs.front();
                                                Inputs.pop_front();
                                                return answer;
                                              }};

  std::unique_ptr<TfrmMain> main_;
  QTemporaryDir home_;
  QByteArray savedHome_, savedData_;
  int pages_ = 0;
};

}  // namespace tabrix::test
