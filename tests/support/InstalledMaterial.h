#pragma once
// Real material no one here made, installed by the set-up's packages
// (tools/install-deps.sh), for the suites that try the program on it.

#include <QString>

namespace tabrix::test {

/// A baseline JPEG photograph (libsndfile1-dev's manual).
inline const QString kInstalledPhotograph = QStringLiteral("/usr/share/doc/libsndfile1-dev/markdown/libsndfile.jpg");

}  // namespace tabrix::test
