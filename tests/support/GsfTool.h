#pragma once
// libgsf's `gsf` command-line tool as an independent reader (and writer) of
// compound files. Suites skip the checks that need it when it is absent on a
// developer's machine; under CI, which installs it, its absence fails them.

#include "support/FixtureCheck.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <map>

namespace tabrix::test {

inline QString GsfProgram() { return QStandardPaths::findExecutable(QStringLiteral("gsf")); }

#define TABRIX_SKIP_WITHOUT_GSF() \
  TABRIX_NEED_FIXTURE(!::tabrix::test::GsfProgram().isEmpty(), "libgsf's gsf tool (package libgsf-bin) is not installed")

struct GsfRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

inline GsfRun RunGsf(const QStringList& args) {
  QProcess p;
  p.start(GsfProgram(), args);
  GsfRun run;
  if (!p.waitForFinished(120000)) return run;
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = p.readAllStandardOutput();
  run.err = p.readAllStandardError();
  return run;
}

struct GsfEntry {
  bool storage = false;
  qint64 size = 0;
};

/// What `gsf list` shows: each element's path ("/" between names) and size.
inline std::map<QString, GsfEntry> GsfList(const QString& file) {
  std::map<QString, GsfEntry> out;
  const GsfRun run = RunGsf({QStringLiteral("list"), file});
  static const QRegularExpression line(QStringLiteral(R"(^([df])\s+(?:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)?\s*(\d+) (.*)$)"));
  for (const QString& text : QString::fromUtf8(run.out).split(QLatin1Char('\n'))) {
    const auto m = line.match(text);
    if (m.hasMatch()) out[m.captured(3)] = {m.captured(1) == QLatin1String("d"), m.captured(2).toLongLong()};
  }
  return out;
}

/// A stream's bytes as `gsf cat` gives them.
inline QByteArray GsfCat(const QString& file, const QString& path) {
  return RunGsf({QStringLiteral("cat"), file, path}).out;
}

}  // namespace tabrix::test
