#pragma once
// A session bus that answers a program's first look and then falls silent:
// a relay on a socket of its own in front of a real bus. Every wait of its
// own is bounded; it stops when it goes.

#include <QString>

#include <atomic>
#include <thread>

namespace tabrix::test {

class TFallingSilentBus {
 public:
  enum class TSilence {
    /// The first connection is passed through whole; every later one is
    /// taken and never answered.
    NextConnection,
    /// Every connection is passed through up to and with the client's
    /// greeting (its authentication and its Hello, whose answer comes
    /// back); whatever the client sends after that goes nowhere.
    AfterHello,
    /// Every connection is passed through until FallSilent is called;
    /// whatever any client sends after that goes nowhere.
    WhenTold,
  };

  /// Relays from a socket at path to the bus listening at the socket busPath.
  TFallingSilentBus(const QString& path, const QString& busPath, TSilence silence);
  ~TFallingSilentBus();
  TFallingSilentBus(const TFallingSilentBus&) = delete;
  TFallingSilentBus& operator=(const TFallingSilentBus&) = delete;

  bool Listening() const { return listen_ >= 0; }
  /// The address a client connects to: "unix:path=" and the socket.
  QString Address() const { return QStringLiteral("unix:path=") + path_; }
  /// From now on nothing a client sends reaches the bus (WhenTold).
  void FallSilent() { silent_ = true; }
  /// How many connections it has taken so far.
  int Connections() const { return connections_; }

 private:
  void Run();

  QString path_, busPath_;
  TSilence silence_;
  std::atomic<bool> silent_{false};
  std::atomic<int> connections_{0};
  int listen_ = -1;
  int stop_[2] = {-1, -1};
  std::thread relay_;
};

}  // namespace tabrix::test
