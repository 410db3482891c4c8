#include "document/uDocumentFiles.h"

#include "common/CommandStateServices.h"
#include "common/uOptions.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "common/MainWindowServices.h"
#include "common/uIntegration.h"
#include "document/fDoc.h"
#include "document/fImportText.h"
#include "document/fNew.h"
#include "document/uDocumentDialogs.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <utility>

namespace tabrix {

namespace {

// Throws away a window that received nothing; it holds no work. The area
// would then activate a window of its own choice: the one focused before it,
// the one the user was on, is brought back.
void Discard(TfrmDoc* doc) {
  TMDI* mdi = MDI();
  QPointer<TfrmDoc> before;
  if (mdi) before = mdi->Documents(mdi->Documents(0) == doc ? 1 : 0);
  if (doc) doc->CloseDocument();
  if (!mdi || !before || before->Closed()) return;
  mdi->BringToFront(before);
  mdi->SelectTab(before);
}

bool IsAspFile(const QString& fileName) {
  return QFileInfo(fileName).suffix().compare(QLatin1String("asp"), Qt::CaseInsensitive) == 0;
}

// ASP pages open without syntax highlighting: their script confuses it.
void AdjustForAsp(TfrmDoc* doc, const QString& fileName) {
  if (doc && IsAspFile(fileName)) doc->ReleaseSyntaxButton();
}

// Pages above this size take a long time and gigabytes of memory to open.
constexpr qint64 kLargePageBytes = 50LL * 1024 * 1024;

// Whether the user wants a page that large opened; smaller ones open unasked.
bool ConfirmLargePage(const QString& fileName) {
  const qint64 size = QFileInfo(fileName).size();
  if (size <= kLargePageBytes) return true;
  return MessageDlg(QStringLiteral("%1 is %2 MB large. Opening it may take a long time and a lot of memory.\n\n"
                                   "Open it anyway?")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(size / (1024 * 1024)),
                    mtConfirmation, mbYes | mbNo) == mrYes;
}

}  // namespace

TfrmDoc* CreateDocumentWindow() {
  TMDI* mdi = MDI();
  if (!mdi) return nullptr;
  try {
    auto* doc = new TfrmDoc;
    mdi->Adopt(doc, TabrixOptions().OpenMaxDoc());
    if (doc->Setup()) {
      mdi->DocumentCreated(doc);
      RefreshMainCommands();
    }
    return doc;
  } catch (const std::exception&) {
    MessageDlg(QStringLiteral("An error occured while trying to create this document."), mtError, mbOK);
    return nullptr;
  }
}

TfrmDoc* NewDocumentFromTemplate(const QString& templateName) {
  TfrmDoc* doc = CreateDocumentWindow();
  if (!doc || !doc->Setup()) return nullptr;
  doc->NewFromTemplate(templateName);
  if (TMDI* mdi = MDI()) mdi->SelectTab(doc);
  return doc;
}

TfrmDoc* NewDocument() { return NewDocumentFromTemplate(TabrixOptions().NormalTemplate()); }

void ShowNewDocumentDialog() {
  const TNewDialogResult result = RunNewDialog(MainWindowServices().MainWidget(), TabrixOptions(), DocumentSkeleton());
  switch (result.Action) {
    case TNewDialogResult::naNewDocument: NewDocumentFromTemplate(result.TemplateFileName); break;
    case TNewDialogResult::naEditTemplate: OpenDocument(result.TemplateFileName); break;
    case TNewDialogResult::naRunExpress: RunExpressEdition(); break;
    case TNewDialogResult::naCancel: break;
  }
}

TfrmDoc* FindOrOpenDocument(const QString& fileName) {
  TMDI* mdi = MDI();
  if (!mdi) return nullptr;
  const QString name = CleanTypedName(fileName);
  TfrmDoc* doc = mdi->FindByFileName(name);
  if (doc && doc->Setup()) {
    mdi->BringToFront(doc);
  } else {
    if (!ConfirmLargePage(name)) return nullptr;
    doc = CreateDocumentWindow();
    if (!doc) return nullptr;
    // A file that cannot be loaded leaves no empty window behind.
    if (!doc->Setup() || !doc->LoadFromFile(name)) {
      Discard(doc);
      return nullptr;
    }
  }
  AdjustForAsp(doc, name);
  mdi->SelectTab(doc);
  return doc;
}

bool OpenDocument(const QString& fileName) { return FindOrOpenDocument(fileName) != nullptr; }

void OpenDocuments(const QStringList& fileNames) {
  // The turn of the event loop after each opening may close the window.
  QPointer<TfrmDoc> last;
  for (const QString& name : fileNames) {
    last = FindOrOpenDocument(name);
    QCoreApplication::processEvents();
  }
  if (TMDI* mdi = MDI(); mdi && last) mdi->SelectTab(last);
}

void OpenDocumentDialog() {
  QStringList files;
  if (!ChooseDocumentsToOpen(files) || files.isEmpty()) return;
  TabrixOptions().SetLastHTMLDir(QFileInfo(files.first()).path());
  OpenDocuments(files);
}

TfrmDoc* OpenRemoteDocument(const QString& localFile, const QString& remotePath, const TSiteInfo& site) {
  TfrmDoc* doc = CreateDocumentWindow();
  if (!doc) return nullptr;
  if (!doc->Setup() || !doc->LoadRemoteFile(localFile, remotePath, site)) {
    Discard(doc);
    return nullptr;
  }
  if (TMDI* mdi = MDI()) mdi->SelectTab(doc);
  return doc;
}

void OpenRemoteDocumentDialog() {
  TRemoteChoice choice;
  QString error;
  if (DocumentNeighbours().ChooseRemoteFileToOpen(choice, error)) {
    OpenRemoteDocument(choice.LocalFile, choice.RemotePath, choice.Site);
  } else if (!error.isEmpty()) {
    MessageDlg(error, mtInformation, mbOK);
  }
}

void ImportTextFile() {
  QString file;
  if (!ChooseTextFileToImport(file)) return;
  TabrixOptions().SetLastHTMLDir(QFileInfo(file).path());
  TMDI* mdi = MDI();
  TImportTextRequest request;
  request.ImportFileName = file;
  request.CreateNew = !mdi || mdi->Count() == 0;
  const TImportTextResult result = RunImportTextDialog(MainWindowServices().MainWidget(), request);
  if (!result.Accepted) return;
  if (result.CreateNew) {
    if (TfrmDoc* doc = NewDocument()) doc->SetText(result.ImportResult);
  } else if (TfrmDoc* doc = mdi ? mdi->ActiveDocument() : nullptr) {
    doc->SetSelText(result.ImportResult);
  }
}

bool SaveAllDocuments() {
  TMDI* mdi = MDI();
  if (!mdi) return true;
  bool all = true;
  for (int n = mdi->Count() - 1; n >= 0; --n)
    if (TfrmDoc* doc = mdi->Documents(n)) all = doc->Save() && all;
  return all;
}

bool CloseAllDocuments() {
  TMDI* mdi = MDI();
  if (!mdi) return true;
  TClosingAllScope closing;
  // The windows are taken before any closes: a close question moves the
  // focus, and with it the indexes.
  QList<QPointer<TfrmDoc>> docs;
  for (int n = mdi->Count() - 1; n >= 0; --n) docs.append(mdi->Documents(n));
  for (const QPointer<TfrmDoc>& doc : docs) {
    if (!doc || doc->Closed()) continue;
    if (!doc->CloseDocument()) return false;
    QCoreApplication::processEvents();
  }
  return true;
}

namespace {

QStringList& FilesClosedForReopening() {
  static QStringList files;
  return files;
}

}  // namespace

void RecordFileForReopening(const QString& fileName) {
  if (!FilesClosedForReopening().contains(fileName)) FilesClosedForReopening().append(fileName);
}

QStringList TakeFilesClosedForReopening() { return std::exchange(FilesClosedForReopening(), QStringList()); }

void RefreshMainCommands() { CommandStateServices().UpdateCommandStates(); }

}  // namespace tabrix
