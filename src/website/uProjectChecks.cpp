// The web-site model's link checks, site-wide replace, copying into folders
// and download, and the host's dialogs for them.
#include "document/uDocumentServices.h"
#include "ftp/uBrinFTP.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fDocProperties.h"
#include "tagdialogs/fMeta.h"
#include "website/fWSReplace.h"
#include "website/uDownloader.h"
#include "website/uLinkCheck.h"
#include "website/uProject.h"
#include "website/uSiteReplace.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace tabrix {

// ---------------------------------------------------------------- the host

bool TProjectHost::RunWSReplaceDialog(TWSReplaceModel& model, const QStringList& files, const QString& folderCaption,
                                      int folderImage) {
  TfrmWSReplace form(model, files, folderCaption, QApplication::activeWindow(), folderImage);
  return ShowModal(form) == mrOk;
}

// On cancel body keeps what the caller passed in; the dialog's whole model is copied over it only
// after OK.
bool TProjectHost::ChooseBodyProperties(TDocPropertiesModel& body) {
  TfrmDocProperties dialog(QApplication::activeWindow());
  // The result goes to many documents, so the dialog starts with no BODY tag and no file name of
  // any one document.
  dialog.Model.WebSiteMode = true;
  dialog.Model.BodyTag.clear();
  dialog.Model.DocumentFileName.clear();
  if (ShowModal(dialog) != mrOk) return false;
  body = dialog.Model;
  return true;
}

bool TProjectHost::ChooseMetaSettings(TMetaModel& meta) {
  TfrmMeta dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("Document Information (Meta Tags)"));
  dialog.Model.WebSiteMode = true;
  // As with the body colours, the dialog starts from an empty head, and meta is written only after
  // OK.
  dialog.Model.HeadText.clear();
  if (ShowModal(dialog) != mrOk) return false;
  meta = dialog.Model;
  return true;
}

// ---------------------------------------------------------------- checks

bool TTabrixProject::InUse() const { return busy_ || (checker_ && checker_->AtWork()); }

// Made on first use and then kept, so later calls get the same checker. It is built on the open
// site's file and locks, which is why there is none without a site.
TLinkChecker* TTabrixProject::LinkChecker() {
  if (!isOpen_ || !file_) return nullptr;
  if (!checker_) {
    checker_ = std::make_unique<TLinkChecker>(*file_, locks_.get(), stop_);
    // The callback holds this, which owns the checker and so outlives it.
    checker_->OnStatus = [this](const QString& text) { host_->ShowStatus(text); };
  }
  return checker_.get();
}

void TTabrixProject::CheckFolder(QStandardItem* node) {
  TLinkChecker* checker = LinkChecker();
  if (!checker || !node) return;
  // The second argument is true for the root node alone and widens the check from one folder's
  // documents to the whole site.
  checker->CheckFolder(GetFolderPath(node), node == GetProjectNode());
}

// When nothing can be checked, count comes back unchanged, so a caller can pass it from row to
// row: with count 12 and a row that has no item, the result is 12.
int TTabrixProject::CheckListDocument(int row, int count, bool append) {
  TLinkChecker* checker = LinkChecker();
  QStandardItem* item = files_->item(row);
  if (!checker || !item) return count;
  return checker->CheckListDocument(item->data(prFileName).toString(), count, append);
}

void TTabrixProject::StopOperation() {
  if (checker_) checker_->StopOperation();
  // Set through RegisterClient in DownloadWebSite; null when no download has registered a client.
  if (downloadFtp_) downloadFtp_->Abort();
}

// ---------------------------------------------------------------- replace

void TTabrixProject::ReplaceInWebSite(const QList<int>& selectedRows) {
  if (!isOpen_) return;
  // The replace keeps the event loop going with the site's locks in hand.
  const QScopedValueRollback<bool> busy(busy_, true);
  // A verification under way would hold nodes this may outdate.
  if (checker_ && checker_->SnifferState() == etSnifferState::ssVerifying) checker_->StopOperation();
  // Just one of files and folder gets filled, by the control in use. Further down, an empty folder
  // is what tells the text replace to work on files.
  QStringList files;
  QString folder, caption;
  int image = 10;
  if (currentControl_ == etControls::ccFileList) {
    for (int row : selectedRows)
      if (QStandardItem* item = files_->item(row)) {
        const QString file = item->data(prFileName).toString();
        // Rows without an item, or whose file has gone from disk, drop out here; if none remain,
        // no dialog is shown.
        if (QFileInfo(file).isFile()) files << file;
      }
    if (files.isEmpty()) return;
  } else {
    // With no folder selected the scope is the root node, so the whole site.
    QStandardItem* node = selected_ ? selected_ : GetProjectNode();
    if (!node) return;
    folder = GetFolderPath(node);
    caption = node->text();
    if (node->data(prImageIndex).isValid()) image = node->data(prImageIndex).toInt();
    // This also turns away an empty path, so in tree mode folder is never empty from here on.
    if (!QFileInfo(folder).isDir()) return;
  }
  TWSReplaceModel model;
  if (!host_->RunWSReplaceDialog(model, files, caption, image)) return;
  const QString sure = QStringLiteral("Are you sure you want to continue with this multi-file operation?");
  TSiteReplacer replacer(GetHTMLDirectory(), LoadExtensions(), locks_.get(), stop_);
  switch (model.ReplaceMode) {
    case TWSReplaceModel::rmBody: {
      TDocPropertiesModel body;
      // The order matters: the question comes only after the dialog's OK, and a No leaves before
      // any document is touched.
      if (!host_->ChooseBodyProperties(body) || MessageDlg(sure, mtConfirmation, mbYes | mbNo) != mrYes) return;
      replacer.UpdateBodyInScope(folder, files, body);
      break;
    }
    case TWSReplaceModel::rmInformation: {
      TMetaModel meta;
      if (!host_->ChooseMetaSettings(meta) || MessageDlg(sure, mtConfirmation, mbYes | mbNo) != mrYes) return;
      replacer.UpdateHeadInScope(folder, files, meta);
      break;
    }
    case TWSReplaceModel::rmText: {
      if (MessageDlg(sure, mtConfirmation, mbYes | mbNo) != mrYes) return;
      const int changes =
          folder.isEmpty()
              ? replacer.ReplaceTextInFiles(files, model.FindText, model.WholeWord, model.CaseSensitive, model.ReplaceText)
              : replacer.ReplaceTextInTree(folder, model.FindText, model.WholeWord, model.CaseSensitive, model.ReplaceText);
      // After a stop the closing message with its count is left out, but the two warnings below
      // still appear.
      if (!stop_) MessageDlg(TSiteReplacer::ClosingMessage(changes), mtInformation, mbOK);
      break;
    }
    default:
      return;
  }
  if (!replacer.Skipped().isEmpty())
    MessageDlg(QStringLiteral("These documents were left unchanged because another user has them checked out:\r\n") +
                   replacer.Skipped().join(QStringLiteral("\r\n")),
               mtWarning, mbOK);
  if (!replacer.Outside().isEmpty()) MessageDlg(replacer.OutsideText(), mtWarning, mbOK);
}

// ---------------------------------------------------------------- copying

void TTabrixProject::CopyFolder(const QString& source, QStandardItem* node) {
  if (!node) return;
  const QScopedValueRollback<bool> busy(busy_, true);
  TSiteCopier(stop_).CopyFolder(source, GetFolderPath(node));
  // Called with expanded left at true, so the new subfolder gets its node even when the target
  // already has children.
  RefreshFolderNode(node);
}

void TTabrixProject::CopyFilesToFolder(QStandardItem* node, const QStringList& files) {
  if (!node) return;
  // The earlier value is put back rather than false, so a call made during other work does not end
  // that work's busy state.
  const bool was = busy_;
  busy_ = true;
  TSiteCopier(stop_).CopyFilesToFolder(GetFolderPath(node), files);
  busy_ = was;
}

void TTabrixProject::RefreshFolderNode(QStandardItem* node, bool expanded) {
  if (!node || (!expanded && node->hasChildren())) return;
  const bool was = busy_;
  busy_ = true;
  const QString folder = GetFolderPath(node);
  QStringList files, folders;
  // If the folder no longer exists, the nodes stay as they are.
  if (ListDirectory(folder, files, folders)) {
    // Nodes are only added, never removed or reordered: with children css and images, and css,
    // images and js on disk, only js is appended, at the end.
    QSet<QString> present;
    for (int i = 0; i < node->rowCount(); ++i) present.insert(node->child(i)->text());
    for (const QString& sub : folders) {
      const QString name = QFileInfo(sub).fileName();
      if (!present.contains(name)) node->appendRow(MakeFolderNode(name));
    }
  }
  busy_ = was;
}

// ---------------------------------------------------------------- download

bool TTabrixProject::DownloadWebSite(const TSiteInfo& site, const QString& remoteFolder, const QString& baseFolder) {
  const QScopedValueRollback<bool> busy(busy_, true);
  TWebSiteDownloader downloader(stop_);
  // Gives StopOperation the client to abort while the transfer runs.
  downloader.RegisterClient = [this](TBrindleFTP* ftp) { downloadFtp_ = ftp; };
  const TDownloadResult result = downloader.DownloadWebSite(site, remoteFolder, baseFolder);
  if (!result.Failed.isEmpty())
    host_->ShowStatus(QStringLiteral("Downloaded %1 files; %2 failed.").arg(result.Fetched.size()).arg(result.Failed.size()));
  // A cancelled download returns false even when no file failed, and then without a status text;
  // 120 fetched and 3 failed gives both the text and false.
  return result.Failed.isEmpty() && !result.Cancelled;
}

}  // namespace tabrix
