#pragma once
// Shared helpers for the test suites.

#include "platform/MessageDlg.h"
#include "platform/RegStore.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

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

/// Reads a fixture file from tests/fixtures.
QByteArray ReadFixture(const QString& relativePath);
QString FixturePath(const QString& relativePath);

/// Frees what the suites share before the application object goes.
void ReleaseSharedState();

}  // namespace tabrix::test
