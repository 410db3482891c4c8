/*
 * Calls from routed code end up as lines in one QStringList that the fakes share by pointer and do
 * not own, so a test can compare the order of calls across document, file routines and extensions.
 * The document list and the extensions install themselves in their constructors and install null
 * in their destructors, so they are reachable just while they live. Queries such as SelText, Count
 * or WebSiteOpen answer from public fields that a test sets beforehand, and they leave no line in
 * the log.
 */
#pragma once
// Recording fakes of what the main window's commands reach: one document,
// the document list with the file routines, and the other pieces. Each
// call is logged as its name, with its arguments in brackets.

#include "shell/uCommandTargets.h"

#include <QMenu>
#include <QString>
#include <QStringList>

namespace tabrix::test {

class FakeDocument : public IDocumentCommands {
 public:
  explicit FakeDocument(QStringList* log) : Log(log) {}

// Expanded over the interface's own command list, so a command added there gets its logging
// override here without an edit; #name supplies the log text.
#define TABRIX_FAKE_DOCUMENT_COMMAND(name) \
  void name() override { Log->append(QStringLiteral(#name)); }
  TABRIX_DOCUMENT_COMMANDS(TABRIX_FAKE_DOCUMENT_COMMAND)
#undef TABRIX_FAKE_DOCUMENT_COMMAND

  void InsertObject(int kind) override { Record("InsertObject", kind); }
  void EditFont(int kind) override { Record("EditFont", kind); }
  void FormatHeading(int level) override { Record("FormatHeading", level); }
  void SetEOLType(int type) override { Record("SetEOLType", type); }
  // The bools are formatted as numbers: publishing false with upper true logs
  // "ChangeTagCase(0,1)".
  void ChangeTagCase(bool publishing, bool upper) override {
    Log->append(QStringLiteral("ChangeTagCase(%1,%2)").arg(publishing).arg(upper));
  }
  void ChangeSelectionCase(bool upper) override { Record("ChangeSelectionCase", upper); }
  int ConvertExtendedChars() override {
    Log->append(QStringLiteral("ConvertExtendedChars"));
    return Changes;
  }
  int ConvertBackslashes() override {
    Log->append(QStringLiteral("ConvertBackslashes"));
    return Changes;
  }
  int RemoveLineBreaks(bool selectionOnly) override {
    Record("RemoveLineBreaks", selectionOnly);
    return Changes;
  }
  // Not logged itself; its result shows in the call that follows, as in
  // "SetSelText(<TABLE>sel</TABLE>)".
  QString TextToTable(const QString& text) override { return QStringLiteral("<TABLE>") + text + QStringLiteral("</TABLE>"); }
  void ApplyStyle(const QString& style) override { Log->append(QStringLiteral("ApplyStyle(%1)").arg(style)); }

  QString SelText() override { return Selection; }
  // Replaces Selection as well as logging, so later SelText and GetSelLength calls see the new
  // text. A test that runs several commands has to set Selection again before each.
  void SetSelText(const QString& text) override {
    Log->append(QStringLiteral("SetSelText(%1)").arg(text));
    Selection = text;
  }
  int GetSelStart() override { return SelStart; }
  // Logs the position alone; the text is kept in Inserted for a separate check.
  void InsertTextAt(const QString& text, int position) override {
    Log->append(QStringLiteral("InsertTextAt(%1)").arg(position));
    Inserted = text;
  }

  bool Dirty() override { return IsDirty; }
  QString FileName() override { return Name; }
  int GetSelLength() override { return int(Selection.size()); }
  bool CanUndo() override { return UndoSteps; }
  bool CanRedo() override { return RedoSteps; }
  QString GetLastUndoDescription() override { return UndoDescription; }
  QString GetLastRedoDescription() override { return RedoDescription; }
  QString EOLCaption() override { return EOL; }

  QStringList* Log;
  int Changes = 0;
  QString Selection;
  int SelStart = 0;
  QString Inserted;
  bool IsDirty = false;
  QString Name;
  bool UndoSteps = false;
  bool RedoSteps = false;
  QString UndoDescription;
  QString RedoDescription;
  QString EOL = QStringLiteral("win");

 private:
  // Bool arguments arrive here converted to int, so true is logged as 1: "RemoveLineBreaks(1)".
  void Record(const char* name, int value) { Log->append(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(value)); }
};

class FakeDocuments : public ICommandDocuments {
 public:
  explicit FakeDocuments(QStringList* log) : Log(log), Document(log) { InstallCommandDocuments(this); }
  // Installs null, not whatever was installed before, so after a second instance has come and gone
  // the first one is no longer installed.
  ~FakeDocuments() override { InstallCommandDocuments(nullptr); }

  int Count() override { return Documents; }
  // Null at a count of 0, which is how a test stands for "no document open". Any higher count
  // hands out the same Document.
  IDocumentCommands* ActiveDocument() override { return Documents > 0 ? &Document : nullptr; }

#define TABRIX_FAKE_ROUTINE(name) \
  void name() override { Log->append(QStringLiteral(#name)); }
  TABRIX_FAKE_ROUTINE(ShowNewDocumentDialog)
  TABRIX_FAKE_ROUTINE(NewDocument)
  TABRIX_FAKE_ROUTINE(OpenDocumentDialog)
  TABRIX_FAKE_ROUTINE(OpenRemoteDocumentDialog)
  TABRIX_FAKE_ROUTINE(ImportTextFile)
  TABRIX_FAKE_ROUTINE(SaveAllDocuments)
  TABRIX_FAKE_ROUTINE(CloseAllDocuments)
  TABRIX_FAKE_ROUTINE(ShowPreferences)
  TABRIX_FAKE_ROUTINE(CloseMainWindow)
#undef TABRIX_FAKE_ROUTINE

  QStringList* Log;
  FakeDocument Document;
  int Documents = 0;
};

class FakeExtensions : public IShellExtensions {
 public:
  explicit FakeExtensions(QStringList* log) : Log(log) { InstallShellExtensions(this); }
  ~FakeExtensions() override { InstallShellExtensions(nullptr); }

// The "ext:" prefix keeps these calls apart from document commands of the same name, such as
// ShowTableWizard. The list's second argument is not used here.
#define TABRIX_FAKE_EXTENSION(name, what) \
  void name() override { Log->append(QStringLiteral("ext:" #name)); }
  TABRIX_SHELL_EXTENSIONS(TABRIX_FAKE_EXTENSION)
#undef TABRIX_FAKE_EXTENSION

  void ShowThumbnailTable(const QString& imageFolder) override {
    Log->append(QStringLiteral("ext:ShowThumbnailTable(%1)").arg(imageFolder));
  }
  void ShowMultimediaManager(const QString& folder) override {
    Log->append(QStringLiteral("ext:ShowMultimediaManager(%1)").arg(folder));
  }
  void ShowAnimation(const QString& selText) override {
    Log->append(QStringLiteral("ext:ShowAnimation(%1)").arg(selText));
  }
  // The point is dropped, and undo is logged as 1 or 0.
  void ShowUndoList(bool undo, QPoint) override { Log->append(QStringLiteral("ext:ShowUndoList(%1)").arg(undo)); }
  void ShowQuickTable(QPoint) override { Log->append(QStringLiteral("ext:ShowQuickTable")); }
  void FillStyleMenu(QMenu*) override { Log->append(QStringLiteral("ext:FillStyleMenu")); }
  QStringList ListDocumentStyles() override { return Styles; }
  QStringList StyleSampleMarkup(const QString&) override { return Sample; }
  void RebuildRecentMenu() override { Log->append(QStringLiteral("ext:RebuildRecentMenu")); }
  bool WebSitesPanelExists() override { return PanelExists; }
  bool WebSiteOpen() override { return SiteOpen; }
  bool WebSiteCloseEnabled() override { return CloseEnabled; }

  QStringList* Log;
  QStringList Styles;
  QStringList Sample;
  bool PanelExists = false;
  bool SiteOpen = false;
  bool CloseEnabled = false;
};

/// The three fakes installed together over one log.
struct CommandFakes {
  // Must stay the first member: the fakes below keep its address, and members are built in this
  // order and destroyed in reverse, so the log outlives them.
  QStringList log;
  FakeDocuments documents{&log};
  FakeExtensions extensions{&log};
  FakeDocument& doc() { return documents.Document; }
};

}  // namespace tabrix::test
