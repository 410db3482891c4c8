#include "PyFtpd.h"

#include "../support/FixtureProcess.h"

namespace tabrix::test {

bool TPyFtpd::Start(const QString& root, const QString& user, const QString& password, int bytesPerSecond) {
  Stop();
  const QByteArray line = StartFixtureServer(
      process_, {QStringLiteral(TABRIX_FTPD_SCRIPT), root, user, password, QString::number(bytesPerSecond)}, error_);
  if (!line.isEmpty()) {
    port_ = quint16(line.mid(5).toUInt());
    return port_ != 0;
  }
  Stop();
  return false;
}

void TPyFtpd::Stop() {
  StopFixtureServer(process_);
  port_ = 0;
}

}  // namespace tabrix::test
