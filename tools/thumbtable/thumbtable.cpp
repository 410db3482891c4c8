// The thumbnail-table wizard without its window: the folder page's check,
// then Finish for a saved document, with the wizard's defaults unless
// options say otherwise. Prints the text that would be inserted, exactly.
//
//   thumbtable [--size WxH] [--stretch] [--jpg] [--columns N] [--border]
//              [--no-name] [--no-size] [--no-dims] [--copy]
//              IMAGEDIR THUMBDIR DOCUMENT
//
// Message boxes go to standard error as "box: TEXT". Exit 1 when the folder
// page refuses, 2 on a usage error.

#include "imaging/uThumbnailTable.h"
#include "scriptio/ScriptAnswers.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

using namespace tabrix;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: thumbtable [--size WxH] [--stretch] [--jpg] [--columns N] [--border] [--no-name] [--no-size] "
               "[--no-dims] [--copy] IMAGEDIR THUMBDIR DOCUMENT\n");
  return 2;
}

// The saved document, not opened: the table is printed instead of inserted.
class TPrintedDocument final : public IThumbnailTableDocument {
 public:
  explicit TPrintedDocument(QString fileName) : fileName_(std::move(fileName)) {}
  bool Exists() override { return true; }
  QString FileName() override { return fileName_; }
  bool SaveAs() override { return false; }
  void SetSelText(const QString& text) override {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
  }

 private:
  QString fileName_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int answer = 0;
  script::InstallScriptAnswers(answer);
  TThumbnailTableOptions options;
  QStringList rest;
  const QStringList args = app.arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--size") && i + 1 < args.size()) {
      const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args[++i]);
      if (!m.hasMatch()) return Usage();
      options.Width = m.captured(1).toInt();
      options.Height = m.captured(2).toInt();
    } else if (a == QLatin1String("--columns") && i + 1 < args.size()) {
      bool ok = false;
      options.Columns = args[++i].toInt(&ok);
      if (!ok) return Usage();
    } else if (a == QLatin1String("--stretch")) {
      options.KeepAspect = false;
    } else if (a == QLatin1String("--jpg")) {
      options.Jpeg = true;
    } else if (a == QLatin1String("--border")) {
      options.Border = true;
    } else if (a == QLatin1String("--no-name")) {
      options.ShowFileName = false;
    } else if (a == QLatin1String("--no-size")) {
      options.ShowFileSize = false;
    } else if (a == QLatin1String("--no-dims")) {
      options.ShowImageSize = false;
    } else if (a == QLatin1String("--copy")) {
      options.CopyOriginals = true;
    } else if (a.startsWith(QLatin1String("--"))) {
      return Usage();
    } else {
      rest << a;
    }
  }
  if (rest.size() != 3) return Usage();
  options.ImageDir = rest[0];
  options.ThumbDir = rest[1];
  const QString error = ValidateThumbnailFolders(options.ImageDir, options.ThumbDir);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "box: %s\n", script::Escaped(error).toUtf8().constData());
    return 1;
  }
  TPrintedDocument document(QFileInfo(rest[2]).absoluteFilePath());
  FinishThumbnailTable(options, document, {}, {});
  return 0;
}
