#include "platform/ProgramLaunch.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tabrix {

namespace {

// What the started program's side tells back through the pipe: the
// program's process id, or why it could not be started.
struct TLaunchNote {
  char Kind;  // 'P': Value is the process id; 'E': Value is the errno
  int Value;
};

void Tell(int fd, char kind, int value) {
  const TLaunchNote note{kind, value};
  while (::write(fd, &note, sizeof note) < 0 && errno == EINTR) {
  }
}

// In a child between fork and exec: only calls safe there. A signal this
// process ignores would stay ignored across the exec; one it catches goes
// back to its default by itself.
void DefaultSignals() {
  struct sigaction initial {};
  initial.sa_handler = SIG_DFL;
  sigemptyset(&initial.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &initial, nullptr);
  // The C library keeps the two signals below its real-time range to
  // itself and refuses to set them, yet an ignored one passes on to the
  // program (a parent such as make leaves them ignored): set them in the
  // kernel directly.
  struct {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
  } kernelDefault{SIG_DFL, 0, nullptr, 0};
  for (int sig = 32; sig < 34; ++sig)
    ::syscall(SYS_rt_sigaction, sig, &kernelDefault, nullptr, sizeof kernelDefault.mask);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

bool StartDetachedProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                          qint64* processId, QString* error) {
  std::vector<QByteArray> words;
  words.reserve(size_t(arguments.size()) + 1);
  words.push_back(QFile::encodeName(program));
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const QByteArray folder = QFile::encodeName(workingFolder);
  const auto fail = [&](int code) {
    if (error) *error = QStringLiteral("%1 could not be started: %2").arg(program, QString::fromLocal8Bit(std::strerror(code)));
    return false;
  };

  int notes[2];
  if (::pipe2(notes, O_CLOEXEC) != 0) return fail(errno);
  // Started from a child that ends at once, the program is nobody's child
  // here: it outlives this process and leaves nothing to wait for.
  const pid_t middle = ::_Fork();
  if (middle < 0) {
    const int code = errno;
    ::close(notes[0]);
    ::close(notes[1]);
    return fail(code);
  }
  if (middle == 0) {
    ::close(notes[0]);
    DefaultSignals();
    ::setsid();
    const pid_t started = ::_Fork();
    if (started == 0) {
      if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
        Tell(notes[1], 'E', errno);
        ::_exit(127);
      }
      ::execve(argv.front(), argv.data(), environ);
      Tell(notes[1], 'E', errno);
      ::_exit(127);
    }
    if (started < 0) Tell(notes[1], 'E', errno);
    else Tell(notes[1], 'P', int(started));
    ::_exit(0);
  }
  ::close(notes[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // The write end closes when the program's exec succeeds, or when it ends.
  pid_t started = -1;
  int code = 0;
  TLaunchNote note{};
  for (;;) {
    const ssize_t n = ::read(notes[0], &note, sizeof note);
    if (n < 0 && errno == EINTR) continue;
    if (n != ssize_t(sizeof note)) break;
    if (note.Kind == 'P') started = pid_t(note.Value);
    else code = note.Value;
  }
  ::close(notes[0]);
  if (started <= 0 && code == 0) code = ECHILD;
  if (code != 0) return fail(code);
  if (processId) *processId = started;
  return true;
}

}  // namespace tabrix
