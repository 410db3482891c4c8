#include "shell/uEndSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tabrix {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The pipe's ends: read by the loop, written by the handler.
int pipeEnds[2] = {-1, -1};

void Caught(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds signals enough to end the program.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
  errno = saved;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

TEndSignals::TEndSignals(QObject* parent) : QObject(parent) {
  if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Take(); });
  // Caught, not ignored: every program started from here gets the default
  // dispositions back.
  SetHandler(Caught);
}

TEndSignals::~TEndSignals() {
  if (!notifier_) return;
  SetHandler(SIG_DFL);
  delete notifier_;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void TEndSignals::Take() {
  unsigned char numbers[16];
  ssize_t got = 0;
  while ((got = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0)
    for (ssize_t i = 0; i < got; ++i)
      if (OnSignal) OnSignal(numbers[i]);
}

}  // namespace tabrix
