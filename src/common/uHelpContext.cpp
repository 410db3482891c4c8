/*
 * Turns a context number or a page name into a file of the help folder and opens it. Both Show
 * functions end in OpenHelp, which hands the page to an installed hook and otherwise to the
 * desktop, so a hook sees every page they would open.
 */
#include "common/uHelpContext.h"

#include "common/uPathUtils.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace tabrix {

THelpHook& HelpHook() {
  static THelpHook hook;
  return hook;
}

QString HelpPageForContext(int context) {
  const QString folder = JoinPath(AppDir(), QStringLiteral("help"));
  const QString page = JoinPath(folder, QString::number(context) + QStringLiteral(".html"));
  // Zero and negative numbers give the contents page without a page of their own being looked for;
  // ShowHelpPage relies on this when it passes 0.
  if (context > 0 && QFileInfo::exists(page)) return page;
  return JoinPath(folder, QStringLiteral("index.html"));
}

namespace {
void OpenHelp(const QString& page) {
  if (HelpHook()) {
    HelpHook()(page);
    return;
  }
  // Without a desktop to open pages with, the user is told, not the log.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
    MessageDlg(QStringLiteral("Unable to launch your default web browser."), mtError, mbOK);
}
}  // namespace

void ShowHelpContext(int context) { OpenHelp(HelpPageForContext(context)); }

void ShowHelpPage(const QString& page) {
  const QString file = JoinPath(JoinPath(AppDir(), QStringLiteral("help")), page);
  OpenHelp(QFileInfo::exists(file) ? file : HelpPageForContext(0));
}

void SetControlHelpContext(QWidget* control, int context) {
  control->setProperty("HelpContext", context);
  // The link is fixed when the context is set: a page added to the folder later is not picked up
  // until this is called again.
  control->setWhatsThis(QStringLiteral("<a href=\"file://%1\">Help</a>").arg(HelpPageForContext(context)));
}

}  // namespace tabrix
