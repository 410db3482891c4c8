#include "website/uSiteReplace.h"

#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "components/uHTMLTextDocument.h"
#include "document/uDocumentServices.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/ReplaceQuestion.h"
#include "tagdialogs/uDocProperties.h"
#include "tagdialogs/uMetaModel.h"
#include "website/uLongOperation.h"
#include "website/uProject.h"
#include "website/uProjectLocks.h"
#include "website/uSiteWindows.h"
#include "website/uWebSiteProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace tabrix {

namespace {

// A document server loaded with file; false when it cannot be read.
bool Load(HTMLTextDocument& doc, const QString& file) {
  doc.SetSyntaxManager(DocumentNeighbours().SyntaxManager());
  try {
    doc.LoadFromFile(file);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Saves the document server's text to file, which was as before says when
// it was loaded. A window open on the file is told that the program wrote
// it, so that its next save does not ask about another program.
bool Save(const HTMLTextDocument& doc, const QString& file, const TFileStamp& before, ISiteWindows& windows) {
  try {
    doc.SaveToFile(file);
  } catch (const std::exception& e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    return false;
  }
  windows.FileWritten(file, before);
  return true;
}

}  // namespace

QString TWSReplaceModel::Validate() const {
  if (FindText.isEmpty()) return QStringLiteral("The search string cannot be blank.");
  if (FindText == ReplaceText) return QStringLiteral("Find and Replace text should be different.");
  return {};
}

TSiteReplacer::TSiteReplacer(const QString& base, const QStringList& extensions, TWebSiteLocks* locks, bool& stop,
                             ISiteWindows* windows)
    : base_(QDir::cleanPath(base)),
      extensions_(extensions),
      locks_(locks),
      stop_(stop),
      windows_(windows ? windows : &ProgramSiteWindows()) {}

bool TSiteReplacer::IsHTML(const QString& file) const { return MatchesExtensions(QFileInfo(file).fileName(), extensions_); }

bool TSiteReplacer::Stopped() {
  if (operation_) {
    operation_->Pump();
  } else {
    PumpEventsThrottled(lastPump_);
  }
  return stop_;
}

bool TSiteReplacer::MayChange(const QString& file) {
  if (!locks_ || !locks_->IsFileCheckedOut(file)) return true;
  const QString owner = locks_->GetFileCheckOwner(file);
  if (owner == locks_->Id()) return true;
  skipped_ << file;
  if (OnSkipped) OnSkipped(file, owner);
  return false;
}

void TSiteReplacer::WalkTree(const QString& folder, TSiteWalk& walk, const std::function<void(const QString&)>& each) {
  QStringList files, folders;
  const TSiteWalk::TInside inside(walk, folder);
  if (!inside || !TTabrixProject::ListDirectory(folder, files, folders)) return;
  for (const QString& file : files) {
    if (Stopped()) return;
    if (IsHTML(file) && walk.FirstTime(file) && walk.MayChange(file) && MayChange(file)) each(file);
  }
  for (const QString& sub : folders) {
    if (Stopped()) return;
    WalkTree(sub, walk, each);
  }
}

void TSiteReplacer::Walk(const QString& folder, const QStringList& files, const std::function<void(const QString&)>& each) {
  // Each page is changed once, whichever links lead to it, and only where
  // it lies inside the site.
  TSiteWalk walk(base_);
  const auto named = qScopeGuard([&] { outside_ = walk.Outside(); });
  if (!folder.isEmpty()) {
    if (QFileInfo(folder).isDir()) WalkTree(QDir::cleanPath(folder), walk, each);
    return;
  }
  for (const QString& file : files) {
    if (Stopped()) return;
    if (QFileInfo(file).isFile() && IsHTML(file) && walk.FirstTime(file) && walk.MayChange(file) && MayChange(file))
      each(file);
  }
}

// ---------------------------------------------------------------------------
// Text

int TSiteReplacer::ReplaceTextInTree(const QString& folder, const QString& find, bool wholeWord, bool matchCase,
                                     const QString& replace) {
  skipped_.clear();
  int count = 0;
  {
    TLongOperation operation(stop_, QStringLiteral("Searching Documents..."), {});
    operation_ = &operation;
    Walk(folder, {}, [&](const QString& file) { count += ReplaceTextInDocument(file, find, wholeWord, matchCase, replace); });
    operation_ = nullptr;
  }
  return count;
}

int TSiteReplacer::ReplaceTextInFiles(const QStringList& files, const QString& find, bool wholeWord, bool matchCase,
                                      const QString& replace) {
  skipped_.clear();
  int count = 0;
  {
    TLongOperation operation(stop_, QStringLiteral("Replacing Text in Documents..."), {});
    operation_ = &operation;
    Walk({}, files, [&](const QString& file) { count += ReplaceTextInDocument(file, find, wholeWord, matchCase, replace); });
    operation_ = nullptr;
  }
  return count;
}

QString TSiteReplacer::ClosingMessage(int changes) {
  return changes == 0 ? QStringLiteral("Tabrix did not make any changes.")
                      : QStringLiteral("Tabrix has made ") + QString::number(changes) + QStringLiteral(" changes.");
}

QString TSiteReplacer::OutsideText() const {
  if (outside_.isEmpty()) return {};
  return QStringLiteral("These documents were left unchanged because they link to files outside the WebSite's folder:\r\n") +
         outside_.join(QStringLiteral("\r\n"));
}

int TSiteReplacer::ReplaceTextInDocument(const QString& file, const QString& find, bool wholeWord, bool matchCase,
                                         const QString& replace) {
  if (!QFileInfo(file).isFile() || find.isEmpty()) return 0;
  const TFileStamp before = ReadFileStamp(file);
  HTMLTextDocument doc;
  if (!Load(doc, file)) return 0;
  if (operation_) operation_->Progress().ShowFileStatus(QDir(base_).relativeFilePath(file));
  const int count = doc.ReplaceAll(find, replace, wholeWord, matchCase);
  // Only a document that changed is written, so its age says something.
  if (count > 0 && !Save(doc, file, before, *windows_)) return 0;
  if (windows_->IsOpen(file)) {
    int start = 0;
    for (;;) {
      const int p = windows_->FindTextFrom(file, find, start, matchCase, wholeWord);
      if (p < 0) break;
      windows_->ReplaceRange(file, p, int(find.size()), replace);
      start = p + int(replace.size());
    }
  }
  return count;
}

// ---------------------------------------------------------------------------
// Body

QString TSiteReplacer::BackgroundFor(const QString& file, const QString& background) {
  // Only a file named absolutely is made relative: an address or a link
  // that is relative already stays as it is.
  QString path;
  if (background.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
    path = FileUrlToPath(background);
  } else if (background.startsWith(u'/') && !background.startsWith(QLatin1String("//"))) {
    path = background;
  }
  if (path.isEmpty() || !path.startsWith(u'/')) return background;
  return MakeRelativePath(file, path);
}

int TSiteReplacer::UpdateBodyInScope(const QString& folder, const QStringList& files, const TDocPropertiesModel& body) {
  skipped_.clear();
  int count = 0;
  {
    TLongOperation operation(stop_, QStringLiteral("Updating Documents..."), {});
    operation_ = &operation;
    Walk(folder, files, [&](const QString& file) {
      // Each document keeps its own BODY tag (onLoad, CLASS, margins...);
      // only what the user set in the dialog changes in it. The image the
      // dialog names is placed relative to each page; a page's own image
      // address is the page's and stays as written.
      const QString background = BackgroundFor(file, body.BackgroundValue());
      const auto build = [&](const QString& ownTag) { return body.EditBodyTag(ownTag, background); };
      if (UpdateDocumentBody(file, QStringLiteral("<BODY"), build)) {
        ++count;
        if (OnChanged) OnChanged(file);
      }
    });
    operation_ = nullptr;
  }
  return count;
}

bool TSiteReplacer::UpdateDocumentBody(const QString& file, const QString& start, const QString& newTag) {
  return UpdateDocumentBody(file, start, [&newTag](const QString&) { return newTag; });
}

bool TSiteReplacer::UpdateDocumentBody(const QString& file, const QString& start,
                                       const std::function<QString(const QString& ownTag)>& build) {
  const TFileStamp before = ReadFileStamp(file);
  HTMLTextDocument doc;
  if (!Load(doc, file)) return false;
  if (operation_) {
    operation_->Progress().ShowFileStatus(QDir(base_).relativeFilePath(file));
    operation_->Progress().ShowStatus(QStringLiteral("Updating Document Properties..."));
  }
  bool saved = false;
  // The tag ends at the first ">" outside its quotes: a handler holding ">"
  // stays inside it.
  const QString name = start.mid(1);
  if (doc.Length() > 0) {
    const QString text = doc.Text();
    const TTagSpan tag = FindTagNamed(text, name);
    if (tag.found() && text[tag.end - 1] == QLatin1Char('>')) {
      const QString own = text.mid(tag.start, tag.length());
      const QString newTag = build(own);
      if (own != newTag) {
        doc.ReplaceText(static_cast<int>(tag.start), static_cast<int>(tag.length()), newTag);
        saved = Save(doc, file, before, *windows_);
      }
    }
  }
  if (windows_->IsOpen(file)) {
    const int b = windows_->FindTextFrom(file, start, 0, false, false);
    for (int c = b < 0 ? -1 : windows_->FindTextFrom(file, QStringLiteral(">"), b, false, false); c >= 0;
         c = windows_->FindTextFrom(file, QStringLiteral(">"), c + 1, false, false)) {
      const QString own = windows_->TextBetween(file, b, c + 1);
      const TTagSpan tag = FindTagNamed(own, name);
      if (!tag.found() || tag.start != 0) break;
      if (tag.end != own.size()) continue;
      const QString newTag = build(own);
      if (own != newTag) windows_->ReplaceRange(file, b, c - b + 1, newTag);
      break;
    }
  }
  return saved;
}

// ---------------------------------------------------------------------------
// Head

int TSiteReplacer::UpdateHeadInScope(const QString& folder, const QStringList& files, TMetaModel& meta) {
  skipped_.clear();
  int count = 0;
  {
    TLongOperation operation(stop_, QStringLiteral("Updating Documents..."), {});
    operation_ = &operation;
    Walk(folder, files, [&](const QString& file) {
      if (UpdateDocumentHead(file, meta)) ++count;
    });
    operation_ = nullptr;
  }
  return count;
}

bool TSiteReplacer::UpdateDocumentHead(const QString& file, TMetaModel& meta) {
  const TFileStamp before = ReadFileStamp(file);
  HTMLTextDocument doc;
  if (!Load(doc, file)) return false;
  if (operation_) {
    operation_->Progress().ShowFileStatus(QDir(base_).relativeFilePath(file));
    operation_->Progress().ShowStatus(QStringLiteral("Updating Document Properties..."));
  }
  bool saved = false;
  if (doc.Length() > 0) {
    const int p = doc.FindString(0, doc.Length() - 1, QStringLiteral("<HEAD>"), true, false, false);
    const int e = p < 0 ? -1 : doc.FindString(p, doc.Length() - 1, QStringLiteral("</HEAD>"), true, false, false);
    const QString head = e < 0 ? QString() : doc.GetTextRange(p + 6, e);
    if (!head.isEmpty()) {
      meta.HeadText = head;
      const QString rebuilt = meta.BuildHeadText(head);
      // The old and the new contents compare without their markers.
      if (rebuilt != head) {
        doc.ReplaceText(p, e - p + 7, QStringLiteral("<HEAD>") + rebuilt + QStringLiteral("</HEAD>"));
        saved = Save(doc, file, before, *windows_);
      }
    }
  }
  if (windows_->IsOpen(file)) {
    const QString head = windows_->Head(file);
    if (!head.isEmpty()) {
      const QString rebuilt = meta.BuildHeadText(head);
      if (rebuilt != head) windows_->SetHead(file, QStringLiteral("<HEAD>") + rebuilt + QStringLiteral("</HEAD>"));
    }
  }
  return saved;
}

// ---------------------------------------------------------------------------
// Copying

void TSiteCopier::CopyFolder(const QString& source, const QString& targetParent) {
  QString from = source;
  while (from.size() > 1 && from.endsWith(u'/')) from.chop(1);
  // Dropped onto its own parent: every file would be its own target.
  if (IsSameFile(from, JoinPath(targetParent, QFileInfo(from).fileName()))) return;
  // A folder copied into itself would find its own copy and copy it again.
  if (IsInsideFolder(targetParent, from)) {
    MessageDlg(QStringLiteral("The folder ") + u'"' + QFileInfo(from).fileName() + u'"' +
                   QStringLiteral(" cannot be copied into itself."),
               mtWarning, mbOK);
    return;
  }
  failed_.clear();
  {
    TLongOperation operation(stop_, QStringLiteral("Copying Files..."), {});
    operation_ = &operation;
    CopyFolderTree(from, targetParent, 0);
    operation_ = nullptr;
  }
  stop_ = false;
  ReportFailures();
}

void TSiteCopier::ReportFailures() const {
  if (!failed_.isEmpty())
    MessageDlg(QStringLiteral("These files could not be copied:\r\n") + failed_.join(QStringLiteral("\r\n")), mtError,
               mbOK);
}

int TSiteCopier::CopyFolderTree(const QString& source, const QString& targetParent, int answer, int depth) {
  QString from = source;
  while (from.size() > 1 && from.endsWith(u'/')) from.chop(1);
  const QString name = QFileInfo(from).fileName();
  if (stop_) return 0;
  const QString target = JoinPath(targetParent, name);
  // A folder's own copy is never written over it.
  if (IsSameFile(from, target)) return answer;
  int result = answer;
  bool goOn = false;
  if (QFileInfo(target).isDir()) {
    if (answer != mrAll)
      result = MessageDlg(TReplaceQuestion::FolderText(name), mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
    goOn = result != mrNo && result != mrCancel;
  } else if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
    // A file holds the folder's name there: nothing of the folder can go in.
    failed_ << name + QStringLiteral(" (a file of that name is in the way)");
    return result;
  } else {
    if (operation_) operation_->Progress().SetCaption(QStringLiteral("Creating Directory: ") + name);
    goOn = QDir().mkpath(target);
    if (!goOn) failed_ << name;
    // A new folder keeps the answer given so far: "All" holds for the rest.
  }
  if (!goOn || stop_) return result;
  QStringList folders, files;
  ListFolder(from, folders, files);
  if (operation_) operation_->Progress().SetCaption(QStringLiteral("Copying Files... ") + name);
  for (const QString& file : files) {
    if (stop_) break;
    const QString to = JoinPath(target, file);
    if (QFileInfo(to).isDir()) continue;
    const bool exists = QFileInfo::exists(to);
    if (!exists || result == mrYes || result == mrAll) {
      if (operation_) operation_->Progress().ShowFileStatus(file);
      if (CopyFileSafely(JoinPath(from, file), to) == TCopyResult::Failed) failed_ << JoinPath(name, file);
    }
    if (operation_) operation_->Pump();
  }
  for (const QString& folder : folders) {
    if (stop_) break;
    const QString sub = JoinPath(from, folder);
    const QFileInfo subInfo(sub);
    if (!subInfo.isDir()) continue;
    // A linked folder may lead back up the tree; one past the depth limit
    // is as likely a loop.
    if (subInfo.isSymLink() || depth + 1 > kMaxFolderDepth) {
      failed_ << JoinPath(name, folder);
      continue;
    }
    result = CopyFolderTree(sub, target, result, depth + 1);
    if (result == mrCancel) break;
    if (operation_) operation_->Pump();
  }
  return result;
}

void TSiteCopier::CopyFilesToFolder(const QString& folder, const QStringList& files) {
  failed_.clear();
  for (const QString& file : files) {
    const QString name = QFileInfo(file).fileName();
    const QString target = JoinPath(folder, name);
    if (IsSameFile(file, target)) continue;
    if (QFileInfo::exists(target) &&
        MessageDlg(QStringLiteral("The file ") + name +
                       QStringLiteral(" already exists in this folder. Do you want to replace the existing file?"),
                   mtConfirmation, mbYes | mbNo) != mrYes)
      continue;
    if (CopyFileSafely(file, target) == TCopyResult::Failed) failed_ << name;
  }
  ReportFailures();
}

}  // namespace tabrix
