/*
 * Keeps the answer in function statics: the first call connects to dataChanged, whose handler
 * merely clears the known flag, so the mime data is read at the next call and not at the change
 * itself.
 */
#include "document/uClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tabrix {

bool ClipboardHasText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  static QClipboard* watched = nullptr;
  static bool known = false;
  static bool hasText = false;
  if (watched != clipboard) {
    watched = clipboard;
    known = false;
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { known = false; });
  }
  if (!known) {
    const QMimeData* data = clipboard->mimeData();
    hasText = data && data->hasText();
    known = true;
  }
  return hasText;
}

}  // namespace tabrix
