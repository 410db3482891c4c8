// The CSS the program writes for style files and library styles, and the
// library styles a page or CSS file names, from the command line.
//
//   stylecss [--block] FILE...     CSS-file text (or the STYLE block) of style files
//   stylecss --copy IN OUT         IN's style written as a ".tss" file
//   stylecss --list                the library's names, one a line
//   stylecss --names NAME...       CSS-file text of library styles
//   stylecss --scan FILE           the library styles a page or ".css" file names
//   stylecss --insert PAGE NAME... the page with the block of those styles put in
//
// The library is the folder "styles" of the program folder (TABRIX_HOME).
// Output is UTF-8 with the line ends as written; a refused file gives its
// message on standard error and exit status 1.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "platform/AtomicSave.h"
#include "platform/MessageDlg.h"
#include "platform/TextFile.h"
#include "styles/uCssWriter.h"

using namespace tabrix;

namespace {

void Print(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int Fail(const QString& message) {
  std::fprintf(stderr, "%s\n", message.toUtf8().constData());
  return 1;
}

int Usage() {
  return Fail(QStringLiteral(
      "usage: stylecss [--block] FILE... | --copy IN OUT | --list | --names NAME... | --scan FILE | --insert PAGE NAME..."));
}

// Reads a style file by its extension; false after the reader has said why.
bool ReadStyleFile(const QString& path, TStyleSheet& style) {
  if (path.endsWith(QLatin1String(".txs"), Qt::CaseInsensitive)) return ReadTxsStyleFile(QString(), style, path);
  return ReadTssStyleFile(QString(), style, path);
}

bool ReadText(const QString& path, QString& text) {
  TextFileContents contents;
  QString error;
  if (!ReadTextFile(path, contents, &error)) {
    Fail(path + QStringLiteral(": ") + error);
    return false;
  }
  text = contents.text;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SetMessageDlgHook([](const MessageDlgRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
    return mrOk;
  });
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString command = args.first();

  if (command == QLatin1String("--list")) {
    for (const QString& name : ListStyles()) Print(name + QLatin1Char('\n'));
    return 0;
  }
  if (command == QLatin1String("--names")) {
    const std::optional<QString> text = CompileCssText(args.mid(1));
    if (!text) return 1;
    Print(*text);
    return 0;
  }
  if (command == QLatin1String("--copy")) {
    if (args.size() != 3) return Usage();
    TStyleSheet style;
    if (!ReadStyleFile(args[1], style)) return 1;
    QString error;
    if (!SaveFileAtomically(args[2], TssFileBytes(style), &error)) return Fail(error);
    return 0;
  }
  if (command == QLatin1String("--scan")) {
    if (args.size() != 2) return Usage();
    QString text;
    if (!ReadText(args[1], text)) return 1;
    const bool css = args[1].endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
    for (const QString& name : css ? FindNamedStyles(text) : ListDocumentStyles(text)) Print(name + QLatin1Char('\n'));
    return 0;
  }
  if (command == QLatin1String("--insert")) {
    if (args.size() < 2) return Usage();
    QString page;
    if (!ReadText(args[1], page)) return 1;
    const QStringList names = args.mid(2);
    const std::optional<QString> block = CompileStyleBlock(names);
    if (!block) return 1;
    const bool styles = std::any_of(names.begin(), names.end(), StyleExists);
    Print(PlaceStyleBlock(page, page.size(), *block, styles));
    return 0;
  }

  TCssTarget target = TCssTarget::File;
  if (command == QLatin1String("--block")) {
    target = TCssTarget::Document;
    args.removeFirst();
  }
  if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) return Usage();
  std::vector<TStyleSheet> styles;
  for (const QString& path : args) {
    TStyleSheet style;
    if (!ReadStyleFile(path, style)) return 1;
    styles.push_back(style);
  }
  Print(CssTextOf(styles, target));
  return 0;
}
