#include "common/uPreviewInBrowser.h"

#include "common/PreferencesServices.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/MessageDlg.h"
#include "platform/ProgramLaunch.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tabrix {

QList<std::pair<QString, QString>> ListedBrowsers() {
  QList<std::pair<QString, QString>> browsers;
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers)) return browsers;
    for (const QString& name : reg.GetValueNames()) {
      if (name.isEmpty() || name.compare(rvNetscapeBookmark, Qt::CaseInsensitive) == 0) continue;
      // A number under the browsers' key names no program.
      if (reg.GetDataType(name) == RegDataType::String) browsers.append({name, reg.ReadString(name)});
    }
  } catch (const std::exception&) {
    // An unreadable key lists no browser.
  }
  return browsers;
}

QString BrowserProgramPath(const QString& browser) {
  if (browser.isEmpty()) return {};
  const QFileInfo file(browser);
  if (file.isFile()) return file.absoluteFilePath();
  if (browser.contains(QLatin1Char('/'))) return {};
  return QStandardPaths::findExecutable(browser);
}

TBrowserStartHook& BrowserStartHook() {
  static TBrowserStartHook hook;
  return hook;
}

QString PreviewBrowserProgram() {
  QString last;
  try {
    last = TabrixOptions().LastBrowserUsed().trimmed();
  } catch (const std::exception&) {
  }
  if (!last.isEmpty() && last != QLatin1String("KeyNotExist") && !BrowserProgramPath(last).isEmpty()) return last;
  const auto browsers = ListedBrowsers();
  return browsers.isEmpty() ? QString() : browsers.first().second;
}

void OfferBrowserChoice(const QString& reason) {
  const QString question = reason + QStringLiteral("\r\nWould you like to select one now?");
  if (MessageDlg(question, mtWarning, mbYes | mbNo) == mrYes) PreferencesServices().ShowBrowsersPage();
}

bool StartBrowser(const QString& program, const QString& target) {
  const bool started =
      BrowserStartHook() ? BrowserStartHook()({program, target}) : StartDetachedProgram(program, {target});
  // A listed browser that will not start is the user's to know of.
  if (!started) MessageDlg(QStringLiteral("Unable to launch your default web browser."), mtError, mbOK);
  return started;
}

bool PreviewInBrowser(const QString& address) {
  const QString browser = PreviewBrowserProgram();
  const QString program = BrowserProgramPath(browser);
  if (program.isEmpty()) {
    OfferBrowserChoice(kNoBrowserToView);
    return false;
  }
  if (!StartBrowser(program, address)) return false;
  // Kept as the entry names it, as a document's preview keeps it: the next
  // preview reads it back before the list's first browser.
  try {
    TabrixOptions().SetLastBrowserUsed(browser);
  } catch (const std::exception&) {
    // A settings file that cannot take it leaves the next preview on the
    // list's first browser.
  }
  return true;
}

}  // namespace tabrix
