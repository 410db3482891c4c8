#include "support/TestSupport.h"

#include <QFile>

#ifndef TABRIX_FIXTURES
#define TABRIX_FIXTURES ""
#endif

namespace tabrix::test {

void FreshRegistryTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  TRegStore::ResetInstance(RegistryFile());
}

void FreshRegistryTest::TearDown() { TRegStore::ResetInstance(QString()); }

ScopedMessageAnswer::ScopedMessageAnswer(int answer) {
  previous_ = SetMessageDlgHook([this, answer](const MessageDlgRequest& r) {
    asked_.push_back(r);
    return answer;
  });
}

ScopedMessageAnswer::~ScopedMessageAnswer() { SetMessageDlgHook(std::move(previous_)); }

QString FixturePath(const QString& relativePath) {
  return QStringLiteral(TABRIX_FIXTURES) + QLatin1Char('/') + relativePath;
}

QByteArray ReadFixture(const QString& relativePath) {
  QFile f(FixturePath(relativePath));
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "missing fixture " << relativePath.toStdString();
    return {};
  }
  return f.readAll();
}

void ReleaseSharedState() { TRegStore::ResetInstance(QString()); }

}  // namespace tabrix::test
