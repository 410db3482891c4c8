#pragma once
// The relative-path rule that MakeRelativePath and its twin RelativePath in
// unit brindle share, each with its own separator.

#include <QChar>
#include <QString>

namespace tabrix {

/// target relative to base when both are absolute (begin with separator):
/// whole common folders are cut off and each folder left in base adds ".."
/// and the separator; the last part of base is a file name and adds no
/// level. Otherwise target unchanged. Names compare exactly.
QString RelativeTo(QString base, QString target, QChar separator);

}  // namespace tabrix
