#pragma once
// Finding ImageMagick's convert for the benchmarks that race it.

#include <QFileInfo>
#include <QString>

namespace tabrix::bench {

/// ImageMagick's own convert: the imagemagick package installs it under its
/// versioned name, whatever else is called convert on the PATH. Empty when
/// it is not installed.
inline QString ConvertProgram() {
  for (const char* path : {"/usr/bin/convert-im6.q16", "/usr/bin/convert-im6", "/usr/bin/convert"})
    if (QFileInfo(QString::fromLatin1(path)).isExecutable()) return QString::fromLatin1(path);
  return {};
}

}  // namespace tabrix::bench
