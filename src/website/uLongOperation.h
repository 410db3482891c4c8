#pragma once
// How every long web-site operation runs (publishing, checks, collecting,
// replacing, copying, downloading): the shared stop flag cleared, the
// progress window shown with Cancel wired to the operation, the main window
// disabled, and all of it undone when the operation ends, also when it ends
// by an exception.

#include "ftp/uFtpProgress.h"
#include "platform/FileOps.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace tabrix {

class TLongOperation {
 public:
  /// stop: the operations' shared stop flag, cleared now and set by Cancel
  /// before cancel (may be empty) is called. caption is given to the window
  /// just before it shows.
  TLongOperation(bool& stop, const QString& caption, std::function<void()> cancel);
  ~TLongOperation();
  TLongOperation(const TLongOperation&) = delete;
  TLongOperation& operator=(const TLongOperation&) = delete;

  IFtpProgress& Progress() { return *progress_; }
  /// Serves the window (repaints, Cancel) at most every 20 ms, so that walks
  /// over many small items can call it for each one.
  void Pump();
  /// The window's bar for a step counted in items, passed on at most every
  /// 20 ms: a bar redrawn for every tag of a page costs more than the walk.
  void SetBar(qint64 position, qint64 maximum);
  /// The window of the innermost operation running, if any, to the front.
  static void BringCurrentToFront();

 private:
  static TLongOperation*& Current();
  std::unique_ptr<IFtpProgress> progress_;
  QPointer<QWidget> main_;
  std::shared_ptr<bool> running_ = std::make_shared<bool>(true);
  qint64 lastPump_ = 0;
  qint64 lastBar_ = 0;
  TLongOperation* outer_ = nullptr;
};

/// Runs work as a long operation; the clean-up also runs when work throws,
/// and the exception then goes on to the caller.
void RunLongOperation(bool& stop, const QString& caption, std::function<void()> cancel,
                      const std::function<void(TLongOperation&)>& work);

/// Runs a file walk (a paste, a copy) as a long operation: the window names
/// each file as it is written and its Cancel ends the walk. Fits a shell
/// view's RunWalk.
void RunFileWalk(const QString& caption, const std::function<void(const TWalkProgress&)>& walk);

/// Serves pending events when at least 20 ms passed since the last time it
/// did through this clock; the walks call it per item.
void PumpEventsThrottled(qint64& lastPump);

}  // namespace tabrix
