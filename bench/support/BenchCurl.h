#pragma once
// curl beside our FTP client, against the loopback server the benchmark
// started: active mode (-P 127.0.0.1, as ours), one user, run from a folder
// that relative local names are taken from.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tabrix::bench {

inline QString FtpUrl(quint16 port, const QString& path) {
  return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(port).arg(path);
}

inline bool RunCurl(const QString& folder, const QString& user, const QString& password, const QStringList& args) {
  QProcess curl;
  curl.setWorkingDirectory(folder);
  curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-P"),
                                                 QStringLiteral("127.0.0.1"), QStringLiteral("-u"),
                                                 user + QLatin1Char(':') + password} +
                                         args);
  curl.waitForFinished(600000);
  return curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

}  // namespace tabrix::bench
