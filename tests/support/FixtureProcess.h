#pragma once
// Starting and stopping the Python fixture servers the suites and benchmarks
// run on loopback. Each prints one line starting with "PORT" once it listens
// and stops when its standard input closes. Header-only: the benchmarks build
// the launchers without the test support library.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tabrix::test {

/// The system interpreter, the one the Debian packages install modules for.
inline QString FixturePython() {
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStringLiteral("python3");
}

/// Starts the program and waits for its "PORT" line, which it returns
/// (empty, with error set, when none came in time or the program ended
/// first). A loaded machine starts Python slowly, hence the generous wait.
inline QByteArray StartFixtureProgram(QProcess& process, const QString& program, const QStringList& args,
                                      QString& error) {
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, args);
  if (!process.waitForStarted(5000)) {
    error = program + QStringLiteral(": ") + process.errorString();
    return {};
  }
  const QDeadlineTimer deadline(30000);
  QByteArray output;
  while (!deadline.hasExpired()) {
    if (process.canReadLine() || process.waitForReadyRead(int(deadline.remainingTime()))) {
      while (process.canReadLine()) {
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT ")) return line;
        output += line;
      }
    } else if (process.state() != QProcess::Running) {
      break;
    }
  }
  error = QString::fromUtf8(output + process.readAllStandardError());
  if (error.isEmpty()) error = program + QStringLiteral(" named no port");
  return {};
}

/// The script under the system interpreter, as StartFixtureProgram.
inline QByteArray StartFixtureServer(QProcess& process, const QStringList& args, QString& error) {
  return StartFixtureProgram(process, FixturePython(), args, error);
}

/// Closes its input and waits for it to end, killing it when it does not.
inline void StopFixtureServer(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.closeWriteChannel();
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(2000);
  }
}

}  // namespace tabrix::test
