// The document window's printing and its preview in an external browser.

#include "common/uPathUtils.h"
#include "components/uOwnTextFile.h"
#include "common/uPreviewInBrowser.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uExternalPreview.h"
#include "platform/MessageDlg.h"
#include "platform/OwnFile.h"


namespace tabrix {

namespace {

const QString kNoPrinters = QStringLiteral(
    "There are currently no installed printers.You will need to install a Windows printer to print the document.");

}  // namespace

void TfrmDoc::PrintSetup() {
  if (!setup_) return;
  if (!PrintersInstalled()) {
    MessageDlg(kNoPrinters, mtInformation, mbOK);
    return;
  }
  rtfDoc_->PrintSetup();
}

void TfrmDoc::PrintDocument() {
  if (!setup_) return;
  if (!PrintersInstalled()) {
    MessageDlg(kNoPrinters, mtError, mbOK);
    return;
  }
  rtfDoc_->Print(fileName_);
}

// The preview file lies beside the document, so that its relative links
// and images resolve as they will on the site. A browser shown an old copy
// would mislead, so a failed write is reported and nothing is started.
bool TfrmDoc::WritePreviewAndLaunch(const QString& browser) {
  if (!setup_) return false;
  const QString preview = PreviewFileName();
  QString error;
  // Written from the store as it is encoded: a page is never copied whole
  // for its preview. The browser reads it as it will read the page, so it
  // goes in the page's own encoding (a META naming Latin-1 then tells the
  // truth); what that encoding cannot hold goes as a save writes it.
  bool unfit = false;
  bool written = SaveOwnTextFile(server_->Store(), preview, server_->Encoding(), server_->EOLType(), unfit, &error);
  if (!written && unfit) {
    const HTMLTextDocument::TEncoded encoded = server_->Encode(preview);
    written = WriteOwnFile(preview, encoded.complete ? encoded.bytes : Text().toUtf8(), &error);
  }
  if (!written) {
    MessageDlg(error.isEmpty() ? QStringLiteral("Could not write ") + preview : error, mtError, mbOK);
    return false;
  }
  return LaunchBrowser(browser, preview);
}

bool TfrmDoc::PreviewWithBrowser(const QString& browser) { return WritePreviewAndLaunch(browser); }

bool TfrmDoc::PreviewInFirstBrowser() { return WritePreviewAndLaunch(FirstBrowser()); }

bool TfrmDoc::PreviewExternal() {
  try {
    // The browser used last while it can still be found, by path or by its
    // bare program name, else the first one listed.
    const QString browser = PreviewBrowserProgram();
    if (!browser.isEmpty()) return WritePreviewAndLaunch(browser);
  } catch (const std::exception&) {
    // F9 and a save's preview never stop the author's work.
  }
  return false;
}

}  // namespace tabrix
