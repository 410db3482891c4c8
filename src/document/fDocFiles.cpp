// The document window's loading, saving and closing.

#include "common/CommandStateServices.h"
#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "common/uSoundEvents.h"
#include "common/uUIChores.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocDisplay.h"
#include "document/uDocViewButtons.h"
#include "document/uDocumentDialogs.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uPropertySheetHost.h"
#include "platform/AppPaths.h"
#include "platform/OwnFile.h"
#include "platform/AtomicSave.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/NameBeside.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <new>

namespace tabrix {

namespace {

const QString kUntitled = QStringLiteral("Untitled");

QString BareName(const QString& fileName) { return QFileInfo(fileName).fileName(); }

}  // namespace

QString DocumentSkeleton() {
  return QStringLiteral(
      "<HTML>\r\n<HEAD>\r\n<TITLE> Type_Document_Title_Here </TITLE>\r\n"
      "<META NAME=\"generator\" CONTENT=\"Brindle Software Tabrix Professional 5\">\r\n"
      "</HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>");
}

QString BackupFileName(const QString& fileName, const QString& backupExt) {
  const QFileInfo info(fileName);
  QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  // A name too long for the backup's extension keeps as much as fits.
  return JoinPath(info.path(), QFile::decodeName(FitName(QByteArray(), QFile::encodeName(name),
                                                         QFile::encodeName(QLatin1Char('.') + backupExt),
                                                         NameLimitOf(info.absolutePath()))));
}

QString CleanTypedName(const QString& fileName) {
  QString clean;
  clean.reserve(fileName.size());
  for (const QChar c : fileName)
    if (c != QLatin1Char('/') || !clean.endsWith(QLatin1Char('/'))) clean += c;
  return clean;
}

// ---------------------------------------------------------------------------
// Loading

void TfrmDoc::RememberFileStamp(const QString& fileName) { fileStamp_ = ReadFileStamp(fileName); }

void TfrmDoc::FileWrittenHere(const TFileStamp& before) {
  if (internetFile_ || fileName_.isEmpty() || !fileStamp_.Exists() || fileStamp_ != before) return;
  RememberFileStamp(fileName_);
}

bool TfrmDoc::ChangedOnDisk(const QString& fileName) const {
  const TFileStamp now = ReadFileStamp(fileName);
  return fileStamp_.Exists() && now.Exists() && now != fileStamp_;
}

// The view lets go of the server while it loads and then takes the new text
// piece by piece, as for a new view, instead of as one change the server
// would have to spell out as a single string.
bool TfrmDoc::LoadServerFrom(const QString& fileName, TReadAhead* ahead) {
  rtfDoc_->SetDocument(nullptr);
  try {
    if (ahead) server_->Adopt(*ahead->Text);
    else server_->LoadFromFile(fileName);
    rtfDoc_->SetDocument(server_.get(), ahead ? ahead->View.get() : nullptr);
  } catch (const EDocumentError& error) {
    rtfDoc_->SetDocument(server_.get());
    MessageDlg(error.Message(), mtError, mbOK);
    return false;
  } catch (const std::bad_alloc&) {
    // What was read goes with the window; the other documents stay. The
    // server is replaced rather than emptied: emptying it would copy the
    // text for its undo, the very memory that ran out.
    rtfDoc_->SetDocument(nullptr);
    HTMLSyntaxManager* syntax = server_->SyntaxManager();
    server_ = std::make_unique<HTMLTextDocument>();
    server_->SetSyntaxManager(syntax);
    rtfDoc_->SetDocument(server_.get());
    SayNotEnoughMemoryToOpen(fileName);
    return false;
  }
  DocumentChanged();
  SetEOLType(server_->EOLType());
  return true;
}

void TfrmDoc::NewTempCopy() {
  DeleteTempCopy();
  tempCopyName_ = MakeTempFileName(GetTempFolder());
}

void TfrmDoc::WriteTempCopy() {
  if (tempCopyName_.isEmpty()) return;
  try {
    server_->SaveToFile(tempCopyName_);
  } catch (const EDocumentError&) {
    // Without a copy the next save writes no backup; the document is unharmed.
  } catch (const std::bad_alloc&) {
  }
}

void TfrmDoc::AfterLoad(const QString& caption, const QString& tabCaption) {
  SetCaption(caption);
  if (TMDI* mdi = MDI()) mdi->AddTab(tabCaption, this);
  SetDirty(false);
}

bool TfrmDoc::LoadFromFile(const QString& name, TReadAhead* ahead) {
  if (!setup_) return false;
  const QString fileName = CleanTypedName(name);
  if (ahead && (!ahead->Text || ahead->FileName != fileName)) ahead = nullptr;
  if (!ahead && fileName.endsWith(QLatin1String(".txe"))) return ConvertExpressFile(fileName);
  if (!ahead && !QFileInfo(fileName).isFile()) return false;
  // Taken before the read: a change made while it reads is a change too.
  if (ahead) fileStamp_ = ahead->Stamp;
  else RememberFileStamp(fileName);
  // Named before the text arrives: the preview it shows at once is written
  // beside the page, so the page's relative links resolve there.
  const QString before = fileName_;
  fileName_ = fileName;
  if (!LoadServerFrom(fileName, ahead)) {
    fileName_ = before;
    return false;
  }
  NewTempCopy();
  GotoBodyStart();
  AfterLoad(fileName_, BareName(fileName_));
  AddRecentFile(fileName_);
  UpdateCommandStates(false);
  return true;
}

bool TfrmDoc::LoadRemoteFile(const QString& localFile, const QString& remotePath, const TSiteInfo& site) {
  if (!setup_ || !QFileInfo(localFile).isFile()) return false;
  if (!LoadServerFrom(localFile)) return false;
  siteInfo_ = site;
  internetFile_ = true;
  internetFileName_ = remotePath;
  NewTempCopy();
  // Just after the BODY tag, as for a local page: a fixed offset from "<BODY"
  // lands inside the tag's attributes or between the two characters of a
  // line break, where what is typed first breaks the page.
  GotoBodyStart();
  if (TabrixOptions().BackupFiles()) WriteTempCopy();
  AfterLoad(remotePath, remotePath);
  UpdateCommandStates(false);
  return true;
}

bool TfrmDoc::ConvertExpressFile(const QString& name) {
  if (!setup_ || !QFileInfo(name).isFile()) return false;
  ShowStatusText(QStringLiteral("Converting Tabrix Express file..."));
  QString installPath;
  GetExpressInstallPath(installPath);
  // Without the lighter edition installed the page is converted beside itself.
  const QString folder = installPath.isEmpty() ? QFileInfo(name).path()
                                               : JoinPath(QFileInfo(installPath).path(), QStringLiteral("HTMLFiles"));
  const QString target = JoinPath(folder, QFileInfo(name).completeBaseName() + QStringLiteral(".html"));
  // A page of that name may be the user's own work: it is replaced only when
  // the user says so.
  if (QFileInfo::exists(target) &&
      MessageDlg(QStringLiteral("\"%1\" already exists.\n\nReplace it with the converted Tabrix Express file?")
                     .arg(QDir::toNativeSeparators(target)),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  const QString html = DocumentNeighbours().ReadTXXFile(name);
  bool converted = false;
  if (!html.isEmpty()) {
    QDir().mkpath(folder);
    converted = SaveTextFile(target, html) && LoadServerFrom(target);
  }
  if (!converted) {
    ShowStatusText(QString());
    MessageDlg(QStringLiteral("An error has occurred while converting your Tabrix Express file."), mtError, mbOK);
    return false;
  }
  fileName_ = target;
  RememberFileStamp(target);
  NewTempCopy();
  const int end = FindTextFrom(QStringLiteral("</BODY>"), 0, false, false);
  if (end >= 0) SetCaretPos(end - 2);
  if (TabrixOptions().BackupFiles()) WriteTempCopy();
  AfterLoad(target, BareName(target));
  AddRecentFile(name);
  UpdateCommandStates(false);
  ShowStatusText(QString());
  return true;
}

void TfrmDoc::NewFromTemplate(const QString& templateName) {
  if (!setup_) return;
  if (!templateName.isEmpty() && QFileInfo(templateName).isFile() && LoadServerFrom(templateName)) {
    ExpandCreateFields();
  } else {
    server_->SetText(DocumentSkeleton());
  }
  // A new page, whatever its template had, is saved with this platform's
  // line ends; the view button shows them and changes them.
  SetEOLType(eolUnix);
  SetDirty(false);
  const int end = FindTextFrom(QStringLiteral("</BODY>"), 0, false, false);
  if (end >= 0) SetCaretPos(end - 2);
  NewTempCopy();
  SetCaption(kUntitled);
  if (TMDI* mdi = MDI()) mdi->AddTab(kUntitled, this);
  UpdateCommandStates(false);
  server_->UndoManager().Reset();
  ActivateRefresh();
}

// ---------------------------------------------------------------------------
// Line ends

void TfrmDoc::SetEOLType(int type) {
  if (!server_) return;
  server_->SetEOLType(type);
  static const char* const glyphs[] = {"bmpWIN", "bmpUNIX", "bmpMAC"};
  static const char* const captions[] = {"DOS", "UNIX", "MAC"};
  if (type >= eolWindows && type <= eolMac) {
    eolGlyph_ = QString::fromLatin1(glyphs[type]);
    if (panButtons_) panButtons_->SetFormatGlyph(eolGlyph_, QString::fromLatin1(captions[type]));
  }
}

int TfrmDoc::EOLType() const { return server_ ? server_->EOLType() : eolWindows; }

void TfrmDoc::CycleEOLType() { SetEOLType((EOLType() + 1) % 3); }

// ---------------------------------------------------------------------------
// Saving

bool TfrmDoc::WriteTo(const QString& fileName, const QString& kindName) {
  // Only what the user sees is saved: a view that found no room for the
  // text must show it again first.
  const QString kind = kindName.isEmpty() ? fileName : kindName;
  bool written = false;
  try {
    written = rtfDoc_->ShowDocumentAgain() && WriteText(fileName, kind);
    if (rtfDoc_->ShowsDocument()) return written;
  } catch (const std::bad_alloc&) {
    // The old file stays whole: it is replaced only by a complete new one.
  }
  SayNotEnoughMemoryTo(QStringLiteral("save ") + QDir::toNativeSeparators(fileName));
  return false;
}

bool TfrmDoc::WriteText(const QString& fileName, const QString& kind) {
  // Characters the file's encoding cannot hold are written as character
  // references where those read back; anywhere else only another encoding
  // keeps them.
  // The text is encoded once on the way to the file; only a text that its
  // encoding refused is looked at again, to ask.
  try {
    server_->SaveToFile(fileName, kind);
    return true;
  } catch (const EDocumentError& error) {
    if (!server_->NeedsUnicodeToSave(kind)) {
      MessageDlg(error.Message(), mtError, mbOK);
      return false;
    }
  }
  const QString question = QStringLiteral(
      "\"%1\" holds characters that its encoding cannot hold, in places where they cannot be written "
      "as character references.\n\nSave it as UTF-8?").arg(BareName(kind));
  if (MessageDlg(question, mtConfirmation, mbOKCancel) != mrOk) return false;
  server_->SetEncoding(TextEncoding::Utf8);
  try {
    server_->SaveToFile(fileName, kind);
    return true;
  } catch (const EDocumentError& error) {
    MessageDlg(error.Message(), mtError, mbOK);
    return false;
  }
}

void TfrmDoc::AfterSave() {
  if (TabrixOptions().SaveBrowserRefresh()) PreviewExternal();
  UpdateCommandStates(false);
  if (DocumentNeighbours().SaveRefresh()) DocumentNeighbours().UpdatePreview();
}

bool TfrmDoc::Save() {
  if (!setup_ || saving_) return false;
  saving_ = true;
  const auto over = qScopeGuard([this] { saving_ = false; });
  return internetFile_ ? SaveRemote() : fileName_.isEmpty() ? SaveAs() : SaveLocal();
}

bool TfrmDoc::SaveLocal() {
  const QString shown = QDir::toNativeSeparators(fileName_);
  // The rename that replaces the file needs only the folder's permission:
  // the file's own protection is kept here.
  if (IsReadOnlyFile(fileName_)) {
    if (MessageDlg(QStringLiteral("%1 is read-only.\n\nSave it under another name?").arg(shown), mtWarning,
                   mbYes | mbNo) == mrYes)
      return SaveAs();
    return false;
  }
  if (ChangedOnDisk(fileName_) &&
      MessageDlg(QStringLiteral("%1 has been changed by another program. Save anyway?").arg(shown), mtConfirmation,
                 mbYes | mbNo) != mrYes)
    return false;
  TTabrixOptions& options = TabrixOptions();
  // The backup is the file as it is on disk just before it is replaced, so
  // that it also holds what another program wrote there.
  if (options.BackupFiles() && QFileInfo(fileName_).isFile()) {
    const QString backup = BackupFileName(fileName_, options.BackupExt());
    QString why;
    if (KeepBackupCopy(fileName_, backup, &why) == TCopyResult::Failed &&
        MessageDlg(QStringLiteral("The backup copy %1 could not be written: %2\n\nSave %3 without a backup?")
                       .arg(QDir::toNativeSeparators(backup), why, shown),
                   mtWarning, mbYes | mbNo) != mrYes)
      return false;
  }
  if (!WriteTo(fileName_)) return false;
  RememberFileStamp(fileName_);
  SetDirty(false);
  AfterSave();
  DocumentNeighbours().DocumentSaved(fileName_);
  return true;
}

bool TfrmDoc::SaveRemote() {
  TBusyCursor busy;
  // The working copy has a unique name of its own: two remote documents of
  // the same name never share one.
  if (fileName_.isEmpty()) fileName_ = MakeTempFileName(GetTempFolder());
  if (fileName_.isEmpty() || !WriteTo(fileName_, internetFileName_)) return false;
  QString error;
  if (!DocumentNeighbours().UploadDocument(*this, error)) {
    uploadFailed_ = true;
    KeepUnsentCopy();
    // The upload window has already shown its own boxes when it gives no text.
    if (!error.isEmpty()) MessageDlg(error, mtError, mbOK);
    return false;
  }
  uploadFailed_ = false;
  SetDirty(false);
  AfterSave();
  return true;
}

bool TfrmDoc::SaveAs() {
  if (!setup_) return false;
  QString chosen;
  if (!ChooseDocumentSaveName(this, chosen)) return false;
  chosen = CleanTypedName(chosen);
  const QString oldName = fileName_;
  const QString oldPreview = PreviewFileName();
  if (!WriteTo(chosen)) return false;
  internetFile_ = false;
  TabrixOptions().SetLastHTMLDir(QFileInfo(chosen).path());
  fileName_ = chosen;
  // The preview page beside the old name goes unless another page of that
  // folder still previews through it; the preview writes this page's next
  // one beside its new name.
  if (PreviewFileName() != oldPreview) RemovePreviewFileUnused(oldPreview);
  RememberFileStamp(chosen);
  SetDirty(false);
  SetCaption(fileName_);
  if (TMDI* mdi = MDI()) mdi->RenameTab(this, BareName(fileName_));
  AddRecentFile(fileName_);
  DocumentNeighbours().DocumentSavedAs(oldName, fileName_);
  AfterSave();
  return true;
}

// The working copy of a page whose upload failed is the only place its text
// lives: it moves out of the private folder (which goes when the program
// ends) into the program folder, under the page's own name.
void TfrmDoc::KeepUnsentCopy() {
  if (!fileName_.startsWith(PrivateTempDir() + QLatin1Char('/'))) return;
  QString name = QFileInfo(internetFileName_).fileName();
  if (name.isEmpty()) name = QStringLiteral("page.html");
  const QFileInfo info(name);
  QString target = JoinPath(AppDir(), name);
  for (int n = 2; QFileInfo::exists(target); ++n) {
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    target = JoinPath(AppDir(), QStringLiteral("%1 (%2)%3").arg(info.completeBaseName()).arg(n).arg(suffix));
  }
  // The private folder may be on another file system than the program folder.
  if (MoveSafely(fileName_, target) == TCopyResult::Copied) fileName_ = target;
}

bool TfrmDoc::SaveRemoteAs() {
  if (!setup_) return false;
  const QString upload = MakeTempFileName(GetTempFolder());
  // The remote name is chosen after the upload copy is written: the page
  // is taken for what it was, or for HTML when new.
  const QString kind = internetFile_ ? internetFileName_ : fileName_.isEmpty() ? QStringLiteral("page.html") : fileName_;
  if (upload.isEmpty() || !WriteTo(upload, kind)) return false;
  TRemoteChoice choice;
  QString error;
  const bool chosen = DocumentNeighbours().ChooseRemoteSaveName(upload, choice, error);
  if (!chosen) {
    QFile::remove(upload);
    if (!error.isEmpty()) MessageDlg(error, mtError, mbOK);
    return false;
  }
  internetFile_ = true;
  internetFileName_ = choice.RemotePath;
  siteInfo_ = choice.Site;
  fileName_ = upload;
  SetCaption(internetFileName_);
  SetDirty(false);
  if (TMDI* mdi = MDI()) mdi->RenameTab(this, internetFileName_);
  UpdateCommandStates(false);
  return true;
}

void TfrmDoc::AutoSaveNow() {
  // Only a changed document with a file is saved: an unchanged one would
  // only push its backup further from the text as loaded.
  if (!dirty_ || fileName_.isEmpty() || !QFileInfo(fileName_).isFile()) return;
  // A file a save would refuse or ask about waits for the user's own Save:
  // unasked, nothing is replaced and no question pops up.
  if (!internetFile_ && (IsReadOnlyFile(fileName_) || ChangedOnDisk(fileName_))) return;
  ShowStatusText(QStringLiteral("AutoSaving Document..."));
  Save();
  ShowStatusText(QStringLiteral("None"));
}

void TfrmDoc::DeleteTempCopy() {
  if (!tempCopyName_.isEmpty()) QFile::remove(tempCopyName_);
  tempCopyName_.clear();
}

// ---------------------------------------------------------------------------
// Closing

int TfrmDoc::CheckSave() {
  if (!dirty_) return kCloseYes;
  if (ClosingUnasked()) return kCloseNo;
  QString name = internetFile_ ? internetFileName_ : fileName_;
  const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')));
  if (!internetFile_) name = BareName(name);
  else if (cut >= 0) name = name.mid(cut + 1);
  if (name.isEmpty()) name = kUntitled;
  const int answer = MessageDlg(QStringLiteral("Save changes to ") + name + QLatin1Char('?'), mtConfirmation,
                                mbYesNoCancel);
  if (answer == mrYes) return Save() ? kCloseYes : kCloseCancel;
  if (answer == mrNo) return kCloseNo;
  return kCloseCancel;
}

void TfrmDoc::RecordForReopening() {
  TTabrixOptions& options = TabrixOptions();
  if (fileName_.isEmpty() || internetFile_ || !options.ReopenFiles() || !options.RecordingFiles()) return;
  RecordFileForReopening(fileName_);
}

void TfrmDoc::RemovePreviewFileUnused(const QString& file) {
  if (!PreviewFileInUse(file)) RemoveOwnFile(file);
}

void TfrmDoc::ReleaseFiles() {
  // Called once this page no longer counts as open.
  RemovePreviewFileUnused(PreviewFileName());
  // A remote document whose last upload failed keeps its working copy: it
  // is the only place its text still lives.
  if (internetFile_ && !uploadFailed_ && !fileName_.isEmpty()) QFile::remove(fileName_);
  DeleteTempCopy();
}

bool TfrmDoc::CloseDocument() {
  // A window already asking whether to save is in the middle of a close:
  // Qt would report a nested close as done, while the answer may yet be Cancel.
  if (asking_) return false;
  if (auto* sub = qobject_cast<QWidget*>(parentWidget()); sub && sub->inherits("QMdiSubWindow")) sub->close();
  else close();
  return closed_;
}

void TfrmDoc::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  // A save that waits for its upload runs the event loop; the window must
  // outlive it.
  if (saving_) {
    event->ignore();
    return;
  }
  if (asking_) {
    event->ignore();
    return;
  }
  int answer = 1;
  if (setup_) {
    asking_ = true;
    answer = CheckSave();
    asking_ = false;
    if (answer == kCloseCancel) {
      closeResult_ = kCloseCancel;
      event->ignore();
      return;
    }
    RecordForReopening();
    setup_ = false;
    timAutoSave_.stop();
    timActivate_.stop();
    ReleaseFiles();
    CommandStateServices().UpdateSaveIndicator(false);
    DocumentNeighbours().ResetPreviewFile();
    DocumentNeighbours().ShowPlaceholderIfNoDocuments(true);
    PlaySoundEvent(seTabrixClose);
  }
  closed_ = true;
  closeResult_ = answer;
  if (IPropertySheetHost* sheet = PropertySheetHost(); sheet && rtfDoc_) sheet->SelectionClosed(rtfDoc_->Selection());
  if (TMDI* mdi = MDI()) mdi->DocumentClosed(this);
  DocumentNeighbours().DocumentClosed(fileName_);
  event->accept();
}

void TfrmDoc::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (setup_) {
    LoadTagColors(*rtfDoc_, TabrixOptions(), rtfDoc_->HighlightStyle() == hsTag);
    PlaySoundEvent(seTabrixOpen);
  }
  else QTimer::singleShot(0, this, [this] { CloseDocument(); });
}

}  // namespace tabrix
