// scout-view [--browser] [--size WxH] [--timeout S] [--grab OUT] ADDRESS:
// shows a file or an http or https address in a single-page view with the
// web on; with --browser in the frames browser instead, as an address typed
// by the user. With --grab it waits until the page (every frame) has loaded
// and painted, saves the picture to OUT (format from the extension) and
// exits 0. A page that cannot be shown prints the message on standard error
// and exits 1.
#include "scout/uFrameScout.h"
#include "scout/uScoutUrls.h"
#include "scout/uWebScout.h"

#include <QFileInfo>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <exception>
#include <functional>

using namespace tabrix::scout;

namespace {

constexpr int kPaintWaitMs = 10000;

int Usage() {
  QTextStream(stderr) << "usage: scout-view [--browser] [--size WxH] [--timeout S] [--grab OUT] ADDRESS\n";
  return 2;
}

/// Waits until every view has drawn its document (or the wait is over).
void WaitForPaint(const std::function<bool()>& painted) {
  QElapsedTimer clock;
  clock.start();
  while (!painted() && clock.elapsed() < kPaintWaitMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  QApplication::processEvents();
}

int SaveGrab(QWidget& widget, const QString& grab) {
  if (!widget.grab().toImage().save(grab)) {
    QTextStream(stderr) << "Could not save " << grab << "\n";
    return 1;
  }
  return 0;
}

int RunBrowser(const QString& address, QSize size, int timeOut, const QString& grab) {
  TFrameScout browser;
  browser.resize(size);
  browser.SetWebActive(true);
  browser.SetTimeOut(timeOut);
  browser.setWindowTitle(QStringLiteral("scout-view"));
  QString httpMessage;
  QObject::connect(&browser, &TFrameScout::OnHttpError,
                   [&](QObject*, quint16, const QString& message) { httpMessage = message; });
  browser.show();
  // A file named as it stands opens as that file, not as a host name.
  const QFileInfo file(address);
  const QString typed = file.exists() ? file.absoluteFilePath() : address;
  try {
    if (!browser.Navigate(typed)) {
      QTextStream(stderr) << "Nothing to load: " << address << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    QTextStream err(stderr);
    if (!httpMessage.isEmpty()) err << httpMessage << "\n";
    err << QString::fromStdString(e.what()) << "\n";
    return 1;
  }
  browser.setWindowTitle(browser.GetDocumentTitle().isEmpty() ? address : browser.GetDocumentTitle());
  if (grab.isEmpty()) return QApplication::exec();
  WaitForPaint([&] {
    if (browser.IsProcessing()) return false;
    for (int i = 0; i < browser.ViewCount(); ++i) {
      if (browser.GetView(i)->DocumentDrawCount() == 0) return false;
    }
    return true;
  });
  return SaveGrab(browser, grab);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  QSize size(800, 600);
  int timeOut = 0;
  QString grab;
  bool inBrowser = false;
  while (args.size() > 1 && args.first().startsWith(QLatin1String("--"))) {
    const QString option = args.takeFirst();
    if (option == QLatin1String("--browser")) {
      inBrowser = true;
      continue;
    }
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
  if (inBrowser) return RunBrowser(address, size, timeOut, grab);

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
  WaitForPaint([&] { return view.DocumentDrawCount() > 0; });
  return SaveGrab(view, grab);
}
