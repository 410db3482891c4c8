#include "document/uDocumentFiles.h"

#include "common/CommandStateServices.h"
#include "common/uOptions.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "common/MainWindowServices.h"
#include "common/uIntegration.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/fImportText.h"
#include "document/fNew.h"
#include "document/uDocumentDialogs.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <new>
#include <utility>
#include <vector>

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

// Files from this size on are read on a worker: reading, decoding and
// splitting them would hold the window still for longer than a user notices.
constexpr qint64 kReadAheadBytes = 1LL << 20;

// The opens waiting for their readings, innermost last.
struct TOpenings {
  std::vector<QEventLoop*> Waiting;
  int Cancels = 0;
};

TOpenings& Openings() {
  static TOpenings openings;
  return openings;
}

enum class TReadOutcome { Read, Failed, Cancelled };

// Reads the file on a worker while the event loop runs on, under the busy
// cursor. A failure is shown as a load in the window would show it.
TReadOutcome ReadInBackground(const QString& fileName, TReadAhead& ahead) {
  struct TShared {
    std::unique_ptr<TReadDocumentText> Text;
    std::unique_ptr<TViewText> View;
    QString Error;
    bool OutOfMemory = false;
    bool Done = false;
    QEventLoop* Loop = nullptr;
  };
  auto shared = std::make_shared<TShared>();
  ahead.FileName = fileName;
  ahead.Stamp = ReadFileStamp(fileName);
  QThreadPool::globalInstance()->start([shared, fileName] {
    // The program's thread looks at what the worker wrote only once the
    // hand-over below has reached it.
    try {
      shared->Text = HTMLTextDocument::ReadText(fileName);
      const TTextStore& store = shared->Text->Store;
      shared->View = std::make_unique<TViewText>(
          MakeViewText(store.Length(), [&store](int from, int to) { return store.Range(from, to); }));
    } catch (const EDocumentError& e) {
      shared->Error = e.Message();
    } catch (const std::bad_alloc&) {
      shared->Text.reset();
      shared->View.reset();
      shared->OutOfMemory = true;
    } catch (const std::exception& e) {
      // Anything else that ends a reading ends this open, not the program.
      shared->Text.reset();
      shared->View.reset();
      shared->Error = QStringLiteral("Cannot read \"%1\": %2").arg(fileName, QString::fromLocal8Bit(e.what()));
    } catch (...) {
      shared->Text.reset();
      shared->View.reset();
      shared->Error = QStringLiteral("Cannot read \"%1\".").arg(fileName);
    }
    QMetaObject::invokeMethod(
        qApp,
        [shared] {
          shared->Done = true;
          if (shared->Loop) shared->Loop->quit();
        },
        Qt::QueuedConnection);
  });
  const int cancels = Openings().Cancels;
  {
    const TBusyCursor busy;
    QEventLoop loop;
    shared->Loop = &loop;
    Openings().Waiting.push_back(&loop);
    while (!shared->Done && Openings().Cancels == cancels) loop.exec();
    std::erase(Openings().Waiting, &loop);
    shared->Loop = nullptr;
  }
  if (Openings().Cancels != cancels) return TReadOutcome::Cancelled;
  if (shared->OutOfMemory) {
    SayNotEnoughMemoryToOpen(fileName);
    return TReadOutcome::Failed;
  }
  if (!shared->Text) {
    MessageDlg(shared->Error, mtError, mbOK);
    return TReadOutcome::Failed;
  }
  ahead.Text = std::move(shared->Text);
  ahead.View = std::move(shared->View);
  return TReadOutcome::Read;
}

}  // namespace

TReadAhead::TReadAhead() = default;
TReadAhead::~TReadAhead() = default;

void SayNotEnoughMemoryToOpen(const QString& fileName) {
  SayNotEnoughMemoryTo(QStringLiteral("open ") + QDir::toNativeSeparators(fileName));
}

void SayNotEnoughMemoryTo(const QString& what) {
  MessageDlg(QStringLiteral("There is not enough memory to %1.").arg(what), mtError, mbOK);
}

bool DocumentOpening() { return !Openings().Waiting.empty(); }

void CancelDocumentOpenings() {
  ++Openings().Cancels;
  for (QEventLoop* loop : Openings().Waiting) loop->quit();
}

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
  TReadAhead ahead;
  if (!(doc && doc->Setup())) {
    if (!ConfirmLargePage(name)) return nullptr;
    const QFileInfo info(name);
    if (info.isFile() && info.size() >= kReadAheadBytes && !name.endsWith(QLatin1String(".txe"))) {
      if (ReadInBackground(name, ahead) != TReadOutcome::Read) return nullptr;
      // Another open may have brought the same file in meanwhile.
      doc = mdi->FindByFileName(name);
    }
  }
  if (doc && doc->Setup()) {
    mdi->BringToFront(doc);
  } else {
    doc = CreateDocumentWindow();
    if (!doc) return nullptr;
    // A file that cannot be loaded leaves no empty window behind.
    if (!doc->Setup() || !doc->LoadFromFile(name, ahead.Text ? &ahead : nullptr)) {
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
  const int cancels = Openings().Cancels;
  for (const QString& name : fileNames) {
    if (Openings().Cancels != cancels) return;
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
