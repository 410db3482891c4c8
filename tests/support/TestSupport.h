#pragma once
// Shared helpers for the test suites.

#include "platform/MessageDlg.h"
#include "platform/RegStore.h"

#include <QImage>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class QTreeView;

namespace tabrix::test {

/// A fixture whose every case starts with an empty shared settings store on
/// a file of its own, in a temporary folder the case may also use.
class FreshRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString TempPath(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  QString RegistryFile() const { return TempPath(QStringLiteral("registry.reg")); }

  QTemporaryDir dir_;
};

/// Answers every message box while it lives, recording what was asked.
class ScopedMessageAnswer {
 public:
  explicit ScopedMessageAnswer(int answer = mrOk);
  ~ScopedMessageAnswer();
  const std::vector<MessageDlgRequest>& Asked() const { return asked_; }

 private:
  std::vector<MessageDlgRequest> asked_;
  MessageDlgHook previous_;
};

/// Leaves no free file handle while it lives (a lowered RLIMIT_NOFILE), so
/// that opening any file fails with EMFILE: the one unreadable-file fault
/// that root, who runs CI, cannot be shielded from by permission bits.
class ScopedNoFreeFileHandles {
 public:
  ScopedNoFreeFileHandles();
  ~ScopedNoFreeFileHandles();

 private:
  unsigned long long saved_ = 0;
};

/// Caps the size a file may grow to while it lives (RLIMIT_FSIZE, with
/// SIGXFSZ ignored), so that writing past it fails with EFBIG: a failing save
/// for root, whom permission bits do not stop.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(qint64 bytes);
  ~ScopedFileSizeLimit();

 private:
  unsigned long long saved_ = 0;
  void (*savedHandler_)(int) = nullptr;
};

/// Ends the process with a message when the scope is not left in time: a
/// case that would freeze fails instead of hanging the suite.
class Watchdog {
 public:
  explicit Watchdog(int seconds, const char* what);
  ~Watchdog();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

/// Reads a fixture file from tests/fixtures.
QByteArray ReadFixture(const QString& relativePath);
QString FixturePath(const QString& relativePath);

/// Serves events until done() holds (true) or ms passed (false).
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

/// The texts of a list's column that the view shows cut: wider than the
/// room its section leaves them, or past the view's right edge (with room
/// kept for the scroll bar a longer list brings).
QStringList CutTexts(const QTreeView& list, int column);

/// True when the picture shows something: not null, and not one colour
/// throughout.
bool ShowsAPicture(const QImage& picture);
/// True when the glyph stands somewhere in the picture: every pixel the
/// glyph covers whole has its colour there.
bool HoldsGlyph(const QImage& picture, const QImage& glyph);

/// Saves the picture as NAME.png in the folder TABRIX_PICTURES_DIR names,
/// for a look at what a test saw; nothing where it names none.
void KeepPicture(const QImage& picture, const QString& name);

/// Frees what the suites share before the application object goes.
void ReleaseSharedState();

}  // namespace tabrix::test
