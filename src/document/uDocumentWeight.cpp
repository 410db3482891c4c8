#include "document/uDocumentWeight.h"

#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "document/fDoc.h"
#include "document/uMDI.h"

#include <QDir>
#include <QFileInfo>

namespace tabrix {

namespace {

// The text with ASCII letters in lower case and every other character as it
// was, so that positions in it are positions in the text.
QString AsciiLower(const QString& text) {
  QString lower(text.size(), Qt::Uninitialized);
  const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
  char16_t* to = reinterpret_cast<char16_t*>(lower.data());
  for (qsizetype i = 0; i < text.size(); ++i) to[i] = from[i] >= u'A' && from[i] <= u'Z' ? from[i] + 32 : from[i];
  return lower;
}

}  // namespace

// The attribute names are searched in a lower-cased copy, once for the
// whole text; the values are read from the text itself and keep their case.
QStringList DownloadFileNames(const QString& text) {
  QStringList names;
  const QString lower = AsciiLower(text);
  for (const QLatin1String attribute : {QLatin1String("background"), QLatin1String("src"), QLatin1String("lowsrc")}) {
    qsizetype from = 0;
    while (true) {
      const qsizetype at = lower.indexOf(attribute, from);
      if (at < 0) break;
      const qsizetype close = lower.indexOf(u'>', at);
      const qsizetype end = close < 0 ? text.size() : close + 1;
      QString value = GetTagAttribute(text.mid(at, end - at), attribute);
      if (!value.isEmpty() && !value.endsWith(u'>')) {
        if (value.contains(QLatin1String("file://"), Qt::CaseInsensitive)) value = FileUrlToPath(value);
        if (!value.isEmpty() && !names.contains(value)) names << value;
      }
      from = end;
    }
  }
  return names;
}

qint64 DownloadSize(const QString& text, const QString& documentFile) {
  qint64 total = text.size();
  const QString folder = documentFile.isEmpty() ? QString() : QFileInfo(documentFile).absolutePath();
  for (const QString& name : DownloadFileNames(text)) {
    QString path;
    if (QDir::isAbsolutePath(name)) path = name;
    else if (!folder.isEmpty()) path = JoinPath(folder, name);
    else continue;
    const QFileInfo file(path);
    if (file.isFile()) total += file.size();
  }
  return total;
}

qint64 GetDocumentDownloadSize() {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (!doc || !doc->Setup()) return 0;
  return DownloadSize(doc->Text(), doc->FileName());
}

}  // namespace tabrix
