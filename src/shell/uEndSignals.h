#pragma once
// SIGTERM, SIGHUP and SIGINT taken into the event loop. A signal handler may
// do next to nothing safely, so it only writes the signal's number into a
// pipe; the loop reads it there and hands it on.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tabrix {

class TEndSignals : public QObject {
 public:
  /// Catches the three signals from now on; one watcher at a time.
  explicit TEndSignals(QObject* parent = nullptr);
  /// The signals end the process at once again.
  ~TEndSignals() override;
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

  /// Called in the event loop with each signal that came.
  std::function<void(int signal)> OnSignal;

 private:
  void Take();
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tabrix
