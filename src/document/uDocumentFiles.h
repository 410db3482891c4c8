#pragma once
// The routines every part of the program uses to create, open, import, save
// and close document windows. They work on the installed document list
// (uMDI.h); without one they create nothing.

#include "document/uDocumentServices.h"
#include "platform/AtomicSave.h"

#include <QString>
#include <new>
#include <QStringList>
#include <memory>

namespace tabrix {

class TfrmDoc;
struct TReadDocumentText;
struct TViewText;

/// A file's text read before its window is made (a long file is read on a
/// worker while the program goes on answering the user), with the file's
/// stamp as it was before the reading began.
struct TReadAhead {
  TReadAhead();
  ~TReadAhead();
  QString FileName;
  TFileStamp Stamp;
  std::unique_ptr<TReadDocumentText> Text;
  /// The same text as the edit view takes it.
  std::unique_ptr<TViewText> View;
};

/// A new, empty document window in the MDI area; null when it could not be
/// made (the reason has been shown).
TfrmDoc* CreateDocumentWindow();
/// A new window from the normal template.
TfrmDoc* NewDocument();
/// A new window from the template chosen in the New dialog (empty: the
/// built-in skeleton).
TfrmDoc* NewDocumentFromTemplate(const QString& templateName);

/// The New dialog, then a new window from the chosen template (or the
/// chosen template itself opened for editing).
void ShowNewDocumentDialog();

/// The "Open File" dialog (several files at once), then OpenDocuments.
void OpenDocumentDialog();
/// Opens each file in turn (an open one comes to the front) and selects the
/// last one's tab.
void OpenDocuments(const QStringList& fileNames);
/// The window holding the file, brought forward, or a new window loaded
/// from it; null when it could not be opened (a missing file opens nothing).
TfrmDoc* FindOrOpenDocument(const QString& fileName);
/// As FindOrOpenDocument; true when the file is open afterwards.
bool OpenDocument(const QString& fileName);
/// Tells the user the file could not be opened for want of memory.
void SayNotEnoughMemoryToOpen(const QString& fileName);
/// Tells the user "There is not enough memory to <what>.".
void SayNotEnoughMemoryTo(const QString& what);
/// Runs task, whose memory grows with a page (its whole text, a change of
/// all of it). Memory running out ends the task, not the program: the user
/// is told as SayNotEnoughMemoryTo(what) says, and false comes back. Each
/// change a document server makes is all or nothing, its history with it,
/// and its view shows the change (or, finding no room, nothing until it
/// can), so a task that makes one change through it (Replace
/// All, a transform) leaves the page as it was when told; a task of several
/// changes keeps those made before memory ran out.
template <class Task>
bool WithinMemory(const QString& what, Task&& task) {
  try {
    task();
    return true;
  } catch (const std::bad_alloc&) {
  }
  SayNotEnoughMemoryTo(what);
  return false;
}
/// Whether an open is waiting for its file to be read.
bool DocumentOpening();
/// Ends every open that waits for its reading: they open nothing, and
/// OpenDocuments opens no further file.
void CancelDocumentOpenings();

/// The remote "Open" dialog, then OpenRemoteDocument.
void OpenRemoteDocumentDialog();
/// A new window loaded from a remote file's downloaded working copy.
TfrmDoc* OpenRemoteDocument(const QString& localFile, const QString& remotePath, const TSiteInfo& site);

/// "Open Text File", then the import dialog; the result replaces the
/// active document's selection, or fills a new document.
void ImportTextFile();

/// Saves every document, from the last index down; false when one failed.
bool SaveAllDocuments();
/// Closes every document, from the last index down, and stops at the first
/// one that stays open (or is still asking whether to save); false then.
bool CloseAllDocuments();
/// Notes the file of a document that closed while reopening is recorded.
void RecordFileForReopening(const QString& fileName);
/// The files noted since the last call, in the order they closed, each once.
QStringList TakeFilesClosedForReopening();
/// The main window's own command states.
void RefreshMainCommands();

}  // namespace tabrix
