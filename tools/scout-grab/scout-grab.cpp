// scout-grab URL FOLDER: downloads the page at URL with the images its tags
// name into FOLDER, as the preview's "Download Document Source" does, without
// the dialog. Prints one line per file saved ("saved NAME"), one per address
// that could not be fetched ("failed ADDRESS"), and last the page's own file
// ("page NAME"). Exits 0 when the page was saved, 1 when the grab failed
// (the reason on standard error), 2 for a wrong command line.
#include "scout/fGrabPage.h"
#include "scout/uFrameScout.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace tabrix::scout;

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() != 2) {
    err << "usage: scout-grab URL FOLDER\n";
    return 2;
  }
  TFrameScout* browser = MakeDownloadBrowser(nullptr);
  TFrameScoutFetcher fetcher(*browser);
  TPageGrabber grabber(fetcher);
  grabber.PageURL = args.at(0);
  grabber.TargetFolder = args.at(1);
  const TGrabResult result = grabber.GrabPage();
  for (const QString& name : result.Fetched) out << "saved " << name << "\n";
  for (const QString& url : result.Failed) out << "failed " << url << "\n";
  if (result.Saved) out << "page " << QFileInfo(result.PageFile).fileName() << "\n";
  else err << (result.Error.isEmpty() ? QStringLiteral("the page was not saved") : result.Error) << "\n";
  out.flush();
  delete browser;
  return result.Saved ? 0 : 1;
}
