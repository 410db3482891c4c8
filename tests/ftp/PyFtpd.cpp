#include "PyFtpd.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace tabrix::test {

namespace {

// The system interpreter is the one the Debian package installs pyftpdlib for.
QString Python() {
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStringLiteral("python3");
}

}  // namespace

bool TPyFtpd::Start(const QString& root, const QString& user, const QString& password, int bytesPerSecond) {
  Stop();
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start(Python(), {QStringLiteral(TABRIX_FTPD_SCRIPT), root, user, password, QString::number(bytesPerSecond)});
  if (!process_.waitForStarted(5000)) {
    error_ = process_.errorString();
    return false;
  }
  const QDeadlineTimer deadline(10000);
  QByteArray output;
  while (!deadline.hasExpired()) {
    if (process_.canReadLine() || process_.waitForReadyRead(int(deadline.remainingTime()))) {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT ")) {
          port_ = quint16(line.mid(5).toUInt());
          return port_ != 0;
        }
        output += line;
      }
    } else if (process_.state() != QProcess::Running) {
      break;
    }
  }
  error_ = QString::fromUtf8(output + process_.readAllStandardError());
  Stop();
  return false;
}

void TPyFtpd::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(2000);
  }
  port_ = 0;
}

}  // namespace tabrix::test
