#pragma once
// What every benchmark program sets up before its QApplication: the
// offscreen platform unless a display was chosen, and a fresh program folder
// and settings file in a temporary folder that goes with the run.

#include "platform/RegStore.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace tabrix::bench {

/// Offscreen unless QT_QPA_PLATFORM already names a platform.
inline void UseOffscreenUnlessChosen() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

class TBenchHome {
 public:
  TBenchHome() {
    qputenv("TABRIX_HOME", FilePath(QStringLiteral("home")).toUtf8());
    qputenv("TABRIX_REGISTRY", FilePath(QStringLiteral("registry.reg")).toUtf8());
  }
  // The settings go to disk while their folder is there; whatever the
  // program still sets on its way out stays in memory.
  ~TBenchHome() {
    TRegStore::Instance().Flush();
    TRegStore::ResetInstance(QString());
  }
  TBenchHome(const TBenchHome&) = delete;
  TBenchHome& operator=(const TBenchHome&) = delete;

  /// The temporary folder.
  QString Path() const { return dir_.path(); }
  /// A file of that name in the temporary folder.
  QString FilePath(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

 private:
  QTemporaryDir dir_;
};

/// For benchmarks of the whole main window: the desktop's own folders
/// (settings, data, cache) inside the temporary folder too.
class TDesktopBenchHome : public TBenchHome {
 public:
  TDesktopBenchHome() {
    const QByteArray root = Path().toLocal8Bit();
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
  }
};

}  // namespace tabrix::bench
