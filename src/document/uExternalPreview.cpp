#include "document/uExternalPreview.h"

#include "common/PreferencesServices.h"
#include "common/uOptions.h"
#include "common/uPreviewInBrowser.h"
#include "common/uRegistry.h"
#include "document/fDoc.h"
#include "platform/MessageDlg.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tabrix {

namespace {

TPrinterCheck& PrinterCheck() {
  static TPrinterCheck check;
  return check;
}

}  // namespace

QList<std::pair<QString, QString>> BrowserList() { return ListedBrowsers(); }

QString FirstBrowser() {
  const auto browsers = BrowserList();
  return browsers.isEmpty() ? QString() : browsers.first().second;
}

bool LaunchBrowser(const QString& browser, const QString& fileName) {
  const QString program = BrowserProgramPath(browser);
  if (program.isEmpty()) {
    OfferBrowserChoice(kNoBrowserToPreview);
    return false;
  }
  // Only a browser that started is the one F9 comes back to.
  if (!StartBrowser(program, fileName)) return false;
  TabrixOptions().SetLastBrowserUsed(browser);
  return true;
}

void PreviewExternalByKey(TfrmDoc& doc) {
  if (PreviewBrowserProgram().isEmpty()) OfferBrowserChoice(kNoBrowserToPreview);
  else doc.PreviewExternal();
}

bool PrintersInstalled() {
  if (PrinterCheck()) return PrinterCheck()();
  // Qt prints to PDF files on every platform it runs on.
  return true;
}

TPrinterCheck SetPrinterCheck(TPrinterCheck check) { return std::exchange(PrinterCheck(), std::move(check)); }

}  // namespace tabrix
