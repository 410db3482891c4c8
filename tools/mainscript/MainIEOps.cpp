// mainscript's operations on the main window's preview, whichever browser it
// previews through:
//
//   MainClass            the main window's class (TfrmMain, TfrmMainScout,
//                        TfrmMainIE)
//   WaitPreview [ADDRESS]  waits until the preview shows ADDRESS (by default
//                        the active document, with its address in the
//                        address box, else the placeholder page) and
//                        nothing loads; prints "ok", or "timeout" after 30 s
//   PreviewURL           the preview's location
//   Address              the address box's text
//   Navigate ADDRESS     opens ADDRESS in the preview

#include "mainscript/MainScript.h"
#include "scriptio/ScriptIO.h"

#include "common/CURLHistory.h"
#include "document/fDoc.h"
#include "scout/fMainScout.h"
#include "shell/fMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

namespace tabrix::mainscript {

using script::PrintLine;

namespace {

scout::TfrmMainScout& PreviewWindow(TfrmMain& main) {
  auto* window = qobject_cast<scout::TfrmMainScout*>(&main);
  if (!window) Fail(QStringLiteral("the main window has no preview"));
  return *window;
}

bool SameAddress(const QString& a, const QString& b) {
  if (a == b) return true;
  return QDir::isAbsolutePath(a) && QDir::isAbsolutePath(b) && QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The active document as a user sees it in the preview: its text went there
// (pages of one folder share one preview file, so the file's name alone does
// not tell) and the address box names it.
bool ShowsDocument(scout::TfrmMainScout& window, TfrmDoc& doc) {
  const QString name = doc.FileName().isEmpty() ? QStringLiteral("Untitled") : doc.FileName();
  return !doc.ScoutDirty() && window.cmbURL && window.cmbURL->currentText() == name;
}

void WaitPreview(scout::TfrmMainScout& window, const QStringList& args) {
  QString wanted = args.join(QLatin1Char(' '));
  QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    QString shown;
    window.GetPreviewURL(shown);
    QString expected = wanted;
    TfrmDoc* doc = wanted.isEmpty() ? ActiveDocument() : nullptr;
    if (expected.isEmpty()) expected = doc ? doc->PreviewFileName() : scout::TfrmMainScout::PlaceholderFile();
    if (window.PreviewSettled() && SameAddress(shown, expected) && (!doc || ShowsDocument(window, *doc))) {
      PrintLine(QStringLiteral("ok"));
      return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  PrintLine(QStringLiteral("timeout"));
}

bool Handler(TfrmMain& main, const QString& name, const QStringList& args) {
  if (name == QLatin1String("MainClass")) {
    NeedArguments(name, args, 0);
    QString cls = QString::fromLatin1(main.metaObject()->className());
    PrintLine(cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1));
  } else if (name == QLatin1String("WaitPreview")) {
    WaitPreview(PreviewWindow(main), args);
  } else if (name == QLatin1String("PreviewURL")) {
    NeedArguments(name, args, 0);
    QString url;
    PreviewWindow(main).GetPreviewURL(url);
    PrintLine(url);
  } else if (name == QLatin1String("Address")) {
    NeedArguments(name, args, 0);
    scout::TfrmMainScout& window = PreviewWindow(main);
    PrintLine(window.cmbURL ? window.cmbURL->currentText() : QString());
  } else if (name == QLatin1String("Navigate")) {
    if (args.isEmpty()) Fail(QStringLiteral("Navigate takes an address"));
    PreviewWindow(main).NavigatePreview(args.join(QLatin1Char(' ')));
  } else {
    return false;
  }
  return true;
}

TRegisterOperations registered(&Handler);

}  // namespace

}  // namespace tabrix::mainscript
