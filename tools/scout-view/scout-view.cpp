// scout-view [--size WxH] [--timeout S] [--grab OUT] ADDRESS: shows a file
// or an http or https address in a single-page view with the web on. With
// --grab it waits until the page has loaded and painted, saves the view's
// picture to OUT (format from the extension) and exits 0. A page that cannot
// be shown prints the view's message on standard error and exits 1.
#include "scout/uScoutUrls.h"
#include "scout/uWebScout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <exception>

using namespace tabrix::scout;

namespace {

constexpr int kPaintWaitMs = 10000;

int Usage() {
  QTextStream(stderr) << "usage: scout-view [--size WxH] [--timeout S] [--grab OUT] ADDRESS\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  QSize size(800, 600);
  int timeOut = 0;
  QString grab;
  while (args.size() > 1 && args.first().startsWith(QLatin1String("--"))) {
    const QString option = args.takeFirst();
    const QString value = args.takeFirst();
    bool ok = true;
    if (option == QLatin1String("--size")) {
      const QStringList parts = value.split(QLatin1Char('x'));
      bool okW = false, okH = false;
      if (parts.size() == 2) size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
      ok = okW && okH && size.width() > 0 && size.height() > 0;
    } else if (option == QLatin1String("--timeout")) {
      timeOut = value.toInt(&ok);
      ok = ok && timeOut >= 0;
    } else if (option == QLatin1String("--grab")) {
      grab = value;
    } else {
      ok = false;
    }
    if (!ok) return Usage();
  }
  if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) return Usage();
  const QString address = args.first();

  TWebScout view;
  view.resize(size);
  view.SetWebActive(true);
  view.SetTimeOut(timeOut);
  view.setWindowTitle(QStringLiteral("scout-view"));
  QString httpMessage;
  QObject::connect(&view, &TWebScout::OnHttpError,
                   [&](TWebScout*, quint16, const QString& message) { httpMessage = message; });
  view.show();
  try {
    const bool remote = IsFetchableURL(address);
    if (remote ? !view.LoadURL(address) : !view.LoadFile(address)) {
      QTextStream(stderr) << "Nothing to load: " << address << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    QTextStream err(stderr);
    if (!httpMessage.isEmpty()) err << httpMessage << "\n";
    err << QString::fromStdString(e.what()) << "\n";
    return 1;
  }
  view.setWindowTitle(view.GetTitle().isEmpty() ? address : view.GetTitle());
  if (grab.isEmpty()) return QApplication::exec();

  // Loading is done when the load returns; wait for the document's paint.
  QElapsedTimer clock;
  clock.start();
  while (view.DocumentDrawCount() == 0 && clock.elapsed() < kPaintWaitMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  QApplication::processEvents();
  if (!view.grab().toImage().save(grab)) {
    QTextStream(stderr) << "Could not save " << grab << "\n";
    return 1;
  }
  return 0;
}
