#include "platform/NameBeside.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace tabrix {

long NameLimitOf(const QString& folder) {
  const long most = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
  return most > 0 ? most : NAME_MAX;
}

QByteArray FitName(const QByteArray& head, const QByteArray& name, const QByteArray& tail, long limit) {
  if (head.size() + name.size() + tail.size() <= limit) return head + name + tail;
  // FNV-1a: the same digest for the same name in every copy and version,
  // as a lock or a set-aside file must be found again by its name.
  quint32 digest = 2166136261u;
  for (const char c : name) digest = (digest ^ uchar(c)) * 16777619u;
  const QByteArray mark = '~' + QByteArray::number(digest, 16).rightJustified(8, '0');
  QByteArray kept = name.left(std::max<qsizetype>(0, qsizetype(limit) - head.size() - mark.size() - tail.size()));
  // Cut before a whole character, so what is kept still reads as text.
  while (!kept.isEmpty() && (uchar(name.at(kept.size())) & 0xC0) == 0x80) kept.chop(1);
  return head + kept + mark + tail;
}

QString NameBeside(const QString& path, const QString& head, const QString& tail) {
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  return folder + QLatin1Char('/') +
         QFile::decodeName(FitName(QFile::encodeName(head), QFile::encodeName(info.fileName()),
                                   QFile::encodeName(tail), NameLimitOf(folder)));
}

}  // namespace tabrix
