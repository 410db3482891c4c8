/*
 * Runs long work on the calling thread behind a progress window. Events are served only when the
 * work pumps, so a Cancel takes effect once the work pumps and then looks at the stop flag.
 * Operations may nest: each keeps the one that was current before it and puts it back when it
 * ends.
 */
#include "website/uLongOperation.h"

#include "common/MainWindowServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QWidget>

namespace tabrix {

namespace {
constexpr qint64 kPumpIntervalMs = 20;
}

void PumpEventsThrottled(qint64& lastPump) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now - lastPump < kPumpIntervalMs) return;
  // Noted before the events are served, so a handler that comes back with the same clock within 20
  // ms returns at once.
  lastPump = now;
  QCoreApplication::processEvents();
}

TLongOperation::TLongOperation(bool& stop, const QString& caption, std::function<void()> cancel) {
  stop = false;
  QWidget* main = MainWindowServices().MainWidget();
  main_ = main;
  progress_ = CreateFtpProgress(main);
  progress_->SetCaption(caption);
  // The flag is the caller's and must outlive the operation; running is shared, so a late callback
  // can still read it.
  bool* flag = &stop;
  // Closing the window when the operation is over is no Cancel.
  std::shared_ptr<bool> running = running_;
  progress_->Show([flag, running, cancel = std::move(cancel)] {
    if (!*running) return;
    *flag = true;
    if (cancel) cancel();
  });
  if (main) main->setEnabled(false);
  outer_ = Current();
  Current() = this;
}

TLongOperation::~TLongOperation() {
  Current() = outer_;
  *running_ = false;
  if (main_) main_->setEnabled(true);
  progress_->Close();
}

void TLongOperation::Pump() { PumpEventsThrottled(lastPump_); }

TLongOperation*& TLongOperation::Current() {
  static TLongOperation* current = nullptr;
  return current;
}

void TLongOperation::BringCurrentToFront() {
  if (TLongOperation* operation = Current()) operation->progress_->BringToFront();
}

void TLongOperation::SetBar(qint64 position, qint64 maximum) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // A value that comes too early is dropped, not kept: after one at 1000 ms, 1015 is dropped and
  // 1020 passes.
  if (now - lastBar_ < kPumpIntervalMs) return;
  lastBar_ = now;
  progress_->SetBar(position, maximum);
}

void RunLongOperation(bool& stop, const QString& caption, std::function<void()> cancel,
                      const std::function<void(TLongOperation&)>& work) {
  TLongOperation operation(stop, caption, std::move(cancel));
  work(operation);
}

void RunFileWalk(const QString& caption, const std::function<void(const TWalkProgress&)>& walk) {
  bool stop = false;
  TLongOperation operation(stop, caption, {});
  TWalkProgress progress;
  progress.Step = [&operation](const QString& path) {
    operation.Progress().ShowFileStatus(QFileInfo(path).fileName());
    operation.Pump();
  };
  // Pumps first, so that a Cancel already waiting can show in the answer.
  progress.Cancelled = [&operation, &stop] {
    operation.Pump();
    return stop;
  };
  walk(progress);
}

}  // namespace tabrix
