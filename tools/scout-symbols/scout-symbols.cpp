// scout-symbols FILE: prints the viewer reader's symbol stream of a file, one
// symbol a line, for reviewing what the lexer makes of a page. With --text
// the file is read as plain text.
#include "scout/uReaderLexer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  using tabrix::scout::THtmlLexer;
  THtmlLexer::TInputMode mode = THtmlLexer::TInputMode::Html;
  if (!args.isEmpty() && args.first() == QLatin1String("--text")) {
    mode = THtmlLexer::TInputMode::PlainText;
    args.removeFirst();
  }
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() != 1) {
    err << "usage: scout-symbols [--text] FILE\n";
    return 2;
  }
  THtmlLexer lexer;
  try {
    lexer.OpenFile(args.first(), mode);
  } catch (const tabrix::scout::EInOutError& error) {
    err << error.what() << "\n";
    return 1;
  }
  for (const QString& line : tabrix::scout::ReadSymbolStream(lexer)) out << line << "\n";
  return 0;
}
