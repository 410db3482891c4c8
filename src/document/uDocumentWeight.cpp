#include "document/uDocumentWeight.h"

#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "document/fDoc.h"
#include "document/uMDI.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tabrix {

namespace {

const QLatin1String kAttributes[] = {QLatin1String("background"), QLatin1String("src"), QLatin1String("lowsrc")};

// Whether name (lower case) stands at position at of text, in any case of
// its ASCII letters.
bool NameAt(const QString& text, qsizetype at, QLatin1String name) {
  if (at + name.size() > text.size()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char16_t c = text[at + i].unicode();
    if (c >= u'A' && c <= u'Z') c += 32;
    if (c != static_cast<char16_t>(name[i].unicode())) return false;
  }
  return true;
}

}  // namespace

// One pass over the text serves the three attribute names: each is looked
// for after the tag where it was last found, so "src" inside "lowsrc" is
// seen for both. The values are read from the text and keep their case.
QStringList DownloadFileNames(const QString& text) {
  QStringList found[3];
  qsizetype from[3] = {0, 0, 0};
  for (qsizetype at = 0; at < text.size(); ++at) {
    const char16_t first = text[at].unicode() | 0x20;
    if (first != u'b' && first != u's' && first != u'l') continue;
    for (int k = 0; k < 3; ++k) {
      if (at < from[k] || !NameAt(text, at, kAttributes[k])) continue;
      const qsizetype close = text.indexOf(u'>', at);
      const qsizetype end = close < 0 ? text.size() : close + 1;
      QString value = GetTagAttribute(text.mid(at, end - at), kAttributes[k]);
      if (!value.isEmpty() && !value.endsWith(u'>')) {
        if (value.contains(QLatin1String("file://"), Qt::CaseInsensitive)) value = FileUrlToPath(value);
        if (!value.isEmpty()) found[k] << value;
      }
      from[k] = end;
    }
  }
  QStringList names;
  QSet<QString> seen;
  for (const QStringList& list : found)
    for (const QString& name : list)
      if (!seen.contains(name)) {
        seen.insert(name);
        names << name;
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
