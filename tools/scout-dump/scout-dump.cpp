// scout-dump [--text] [--time] FILE: reads FILE into the viewer's document
// model with a view's default settings and prints the model as a tree, one
// node a line. With --text the file is read as plain text; with --time only
// how long reading and parsing took is printed.
//
// scout-dump --layout WIDTH [--image OUT] FILE: lays the document out at
// WIDTH with the installed fonts and prints the tree with boxes; with
// --image, also draws the whole document into OUT (format by extension).
#include "scout/uReaderParser.h"
#include "scout/uScoutDump.h"
#include "scout/uScoutRender.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QWidget>

using namespace tabrix::scout;

int main(int argc, char** argv) {
  // Fonts are measured without a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  bool text = false;
  bool time = false;
  int layoutWidth = -1;
  QString imageName;
  bool usage = false;
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString option = args.takeFirst();
    if (option == QLatin1String("--text")) {
      text = true;
    } else if (option == QLatin1String("--time")) {
      time = true;
    } else if (option == QLatin1String("--layout") && !args.isEmpty()) {
      bool ok = false;
      layoutWidth = args.takeFirst().toInt(&ok);
      usage = usage || !ok || layoutWidth < 1;
    } else if (option == QLatin1String("--image") && !args.isEmpty()) {
      imageName = args.takeFirst();
    } else {
      usage = true;
      args.clear();
    }
  }
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() != 1 || usage || (!imageName.isEmpty() && layoutWidth < 1)) {
    err << "usage: scout-dump [--text] [--time] FILE\n"
           "       scout-dump --layout WIDTH [--image OUT] FILE\n";
    return 2;
  }
  const QString fileName = args.first();
  TQtTextMeasurer measurer;
  TLocalScoutHost host(QFileInfo(fileName).absoluteFilePath());
  TSectionList document(&host, &measurer);
  PrepareDocument(document);
  // Layout errors are printed in the tree, not shown in boxes.
  class TQuietSink : public TScoutErrorSink {
   public:
    void ShowError(const QString&) override {}
  } quiet;
  document.ErrorSink = &quiet;
  QWidget panel;
  if (!imageName.isEmpty()) document.PaintPanel = &panel;
  TAnchorList anchors;
  THtmlParser parser(document, anchors);
  QElapsedTimer timer;
  timer.start();
  try {
    if (text) parser.ParseTextFile(fileName);
    else parser.ParseHTMLFile(fileName);
  } catch (const EFileNotFound& error) {
    err << error.Message() << "\n";
    return 1;
  }
  const qint64 elapsed = timer.elapsed();
  if (time) {
    out << "parsed " << QFileInfo(fileName).size() << " bytes in " << elapsed << " ms\n";
    return 0;
  }
  if (layoutWidth > 0) {
    int32_t maxWidth = 0;
    const int32_t height = LayoutDocument(document, layoutWidth, maxWidth);
    if (!imageName.isEmpty()) {
      panel.resize(layoutWidth, qBound(1, height, kMaxRenderHeight));
      if (!RenderDocument(document, layoutWidth, height).save(imageName)) {
        err << "cannot write " << imageName << "\n";
        return 1;
      }
    }
    for (const QString& line : DumpLayout(document, height, maxWidth)) out << line << "\n";
    return 0;
  }
  for (const QString& line : DumpDocument(document, parser.Title, anchors)) out << line << "\n";
  return 0;
}
