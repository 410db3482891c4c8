#include "common/Execfile.h"

#include "platform/AppPaths.h"
#include "platform/ProgramLaunch.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <QUrl>

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tabrix {

namespace {

bool IsInside(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString root = QFileInfo(folder).canonicalFilePath();
  return !root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

// True once the process has ended (a zombie counts as ended).
bool ProcessEnded(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close < 0 || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// A descriptor that becomes readable when the process ends; -1 when the
// system cannot give one.
int OpenProcessHandle(qint64 pid) { return int(::syscall(SYS_pidfd_open, pid_t(pid), 0)); }

bool HandleSignalled(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc != 0;
}

}  // namespace

QString ResolveProgram(const QString& commandLine) {
  if (commandLine.isEmpty()) return {};
  QString program;
  if (commandLine.contains(QLatin1Char('/'))) {
    const QFileInfo info(commandLine);
    if (info.isFile() && info.isExecutable()) program = info.canonicalFilePath();
  } else {
    program = QStandardPaths::findExecutable(commandLine);
    if (!program.isEmpty()) program = QFileInfo(program).canonicalFilePath();
  }
  if (IsInside(program, PrivateTempDir())) return {};
  return program;
}

TExecFile::TExecFile(QObject* parent) : QObject(parent) {}

bool TExecFile::Fail(int code) {
  lastError_ = code;
  emit OnFail();
  return false;
}

bool TExecFile::Execute() {
  lastError_ = 0;
  processId_ = 0;
  const QString program = ResolveProgram(CommandLine);
  if (!program.isEmpty()) {
    if (!StartProgram(program)) return Fail(ERROR_ACCESS_DENIED);
    if (Wait) WaitForEnd();
    return true;
  }
  if (!Associate) return Fail(QFileInfo::exists(CommandLine) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
  // A document: the desktop opens it in the user's program for it, which
  // is not ours to wait for.
  return OpenDocument();
}

bool TExecFile::StartProgram(const QString& program) {
  QString start = program;
  QStringList arguments = Parameters;
  if (priority_ == pcIdle) {
    const QString nice = QStandardPaths::findExecutable(QStringLiteral("nice"));
    if (!nice.isEmpty()) {
      arguments = QStringList{QStringLiteral("-n"), QStringLiteral("19"), QStringLiteral("--"), program} + Parameters;
      start = nice;
    }
  }
  return StartDetachedProgram(start, arguments, QString(), &processId_);
}

bool TExecFile::OpenDocument() {
  const QFileInfo info(CommandLine);
  if (!info.exists()) return Fail(ERROR_FILE_NOT_FOUND);
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) return Fail(ERROR_NO_ASSOCIATION);
  return true;
}

void TExecFile::WaitForEnd() {
  const qint64 pid = processId_;
  const int handle = OpenProcessHandle(pid);
  if (handle < 0 && errno == ESRCH) return;
  waiting_ = true;
  if (waitStyle_ == wSuspend) {
    if (handle >= 0) HandleSignalled(handle, -1);
    else
      while (!ProcessEnded(pid)) ::usleep(50 * 1000);
  } else if (!(handle >= 0 && HandleSignalled(handle, 0))) {
    // The event loop keeps serving the program; a quit accepted meanwhile
    // (after the windows' own close questions) ends this loop too.
    QEventLoop loop;
    // Without a process handle nothing is watched: a notifier on some other
    // descriptor (standard input) would only fire for the wrong reasons.
    std::unique_ptr<QSocketNotifier> ended;
    QTimer poll;
    if (handle >= 0) {
      ended = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
      connect(ended.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    } else {
      connect(&poll, &QTimer::timeout, &loop, [&loop, pid] {
        if (ProcessEnded(pid)) loop.quit();
      });
      poll.start(100);
    }
    loop.exec();
    QCoreApplication::processEvents();
  }
  if (handle >= 0) ::close(handle);
  waiting_ = false;
}

}  // namespace tabrix
