// scout-dump [--text] [--time] FILE: reads FILE into the viewer's document
// model with a view's default settings and prints the model as a tree, one
// node a line. With --text the file is read as plain text; with --time only
// how long reading and parsing took is printed.
#include "scout/uReaderParser.h"
#include "scout/uScoutDump.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

using namespace tabrix::scout;

int main(int argc, char** argv) {
  // Fonts are measured without a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  bool text = false;
  bool time = false;
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString option = args.takeFirst();
    if (option == QLatin1String("--text")) text = true;
    else if (option == QLatin1String("--time")) time = true;
    else args.clear();
  }
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() != 1) {
    err << "usage: scout-dump [--text] [--time] FILE\n";
    return 2;
  }
  const QString fileName = args.first();
  TQtTextMeasurer measurer;
  TLocalScoutHost host(QFileInfo(fileName).absoluteFilePath());
  TSectionList document(&host, &measurer);
  PrepareDocument(document);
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
  for (const QString& line : DumpDocument(document, parser.Title, anchors)) out << line << "\n";
  return 0;
}
