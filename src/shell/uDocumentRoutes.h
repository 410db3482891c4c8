#pragma once
// The commands' view of the real document windows: the document list and
// the file routines, and the active window's operations. Operations whose
// code has not been built yet say so on the status line.

#include "shell/uCommandTargets.h"

namespace tabrix {

class TfrmDoc;

/// One document window as the commands see it.
class TDocumentWindowCommands final : public IDocumentCommands {
 public:
  void SetDocument(TfrmDoc* doc) { doc_ = doc; }

#define TABRIX_DOCUMENT_COMMAND(name) void name() override;
  TABRIX_DOCUMENT_COMMANDS(TABRIX_DOCUMENT_COMMAND)
#undef TABRIX_DOCUMENT_COMMAND

  void InsertObject(int kind) override;
  void EditFont(int kind) override;
  void FormatHeading(int level) override;
  void SetEOLType(int type) override;
  void ChangeTagCase(bool publishing, bool upper) override;
  void ChangeSelectionCase(bool upper) override;
  int ConvertExtendedChars() override;
  int ConvertBackslashes() override;
  int RemoveLineBreaks(bool selectionOnly) override;
  QString TextToTable(const QString& text) override;
  void ApplyStyle(const QString& style) override;

  QString SelText() override;
  void SetSelText(const QString& text) override;
  int GetSelStart() override;
  void InsertTextAt(const QString& text, int position) override;

  bool Dirty() override;
  QString FileName() override;
  int GetSelLength() override;
  bool CanUndo() override;
  bool CanRedo() override;
  QString GetLastUndoDescription() override;
  QString GetLastRedoDescription() override;
  QString EOLCaption() override;

 private:
  /// The window's operation of that name, or a word on the status line
  /// while it has none.
  void Run(const char* operation);

  TfrmDoc* doc_ = nullptr;
};

/// The installed document list (none: no documents) and the file routines.
class TMDIDocuments final : public ICommandDocuments {
 public:
  int Count() override;
  IDocumentCommands* ActiveDocument() override;
  void ShowNewDocumentDialog() override;
  void NewDocument() override;
  void OpenDocumentDialog() override;
  void OpenRemoteDocumentDialog() override;
  void ImportTextFile() override;
  void SaveAllDocuments() override;
  void CloseAllDocuments() override;
  void ShowPreferences() override;
  void CloseMainWindow() override;

 private:
  TDocumentWindowCommands active_;
};

}  // namespace tabrix
