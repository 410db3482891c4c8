#include "document/uDocumentWeight.h"

#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "document/fDoc.h"
#include "document/uMDI.h"

#include <QDir>
#include <QFileInfo>

namespace tabrix {

QStringList DownloadFileNames(const QString& text) {
  QStringList names;
  for (const QLatin1String attribute : {QLatin1String("background"), QLatin1String("src"), QLatin1String("lowsrc")}) {
    qsizetype from = 0;
    while (true) {
      const qsizetype at = text.indexOf(attribute, from, Qt::CaseInsensitive);
      if (at < 0) break;
      const qsizetype close = text.indexOf(u'>', at);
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
