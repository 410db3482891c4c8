#include "document/uExternalPreview.h"

#include "common/PreferencesServices.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/MessageDlg.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tabrix {

namespace {

TPrinterCheck& PrinterCheck() {
  static TPrinterCheck check;
  return check;
}

// The browser program as it will be started: an existing file, or a name
// found on the search path; empty when there is no such program.
QString BrowserProgram(const QString& browser) {
  if (browser.isEmpty()) return {};
  const QFileInfo file(browser);
  if (file.isFile()) return file.absoluteFilePath();
  if (browser.contains(u'/')) return {};
  return QStandardPaths::findExecutable(browser);
}

}  // namespace

QList<std::pair<QString, QString>> BrowserList() {
  QList<std::pair<QString, QString>> browsers;
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers)) return browsers;
  for (const QString& name : reg.GetValueNames()) {
    if (name.isEmpty() || name.compare(rvNetscapeBookmark, Qt::CaseInsensitive) == 0) continue;
    try {
      browsers.append({name, reg.ReadString(name)});
    } catch (const ERegistryException&) {
      // A number under the browsers' key names no program.
    }
  }
  return browsers;
}

QString FirstBrowser() {
  const auto browsers = BrowserList();
  return browsers.isEmpty() ? QString() : browsers.first().second;
}

bool LaunchBrowser(const QString& browser, const QString& fileName) {
  const QString program = BrowserProgram(browser);
  if (program.isEmpty()) {
    const QString question = QStringLiteral(
        "You need to select a browser before you can do an external preview.\r\n"
        "Would you like to select one now?");
    if (MessageDlg(question, mtWarning, mbYes | mbNo) == mrYes) PreferencesServices().ShowBrowsersPage();
    return false;
  }
  TabrixOptions().SetLastBrowserUsed(browser);
  return QProcess::startDetached(program, {fileName});
}

bool PrintersInstalled() {
  if (PrinterCheck()) return PrinterCheck()();
  // Qt prints to PDF files on every platform it runs on.
  return true;
}

TPrinterCheck SetPrinterCheck(TPrinterCheck check) { return std::exchange(PrinterCheck(), std::move(check)); }

}  // namespace tabrix
