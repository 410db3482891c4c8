/*
 * Shows how a file transfer goes on: figures for the current file, totals over all files, a bar
 * and a Cancel button. An operation calls Show, then StartFile, ShowProgress and EndFile for each
 * file, and Close at the end. The current file's last figures are kept apart from the sums of the
 * finished files, and EndFile moves them over. A timer repeats the last figures between reports,
 * so the time goes on when no bytes arrive. RepaintSoon and event share one clock that limits how
 * often the window is drawn.
 */
#include "website/fProgress.h"

#include "website/uProgressFigures.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tabrix {

namespace {

QLabel* ValueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setMinimumWidth(140);
  return label;
}

}  // namespace

TfrmFTPProgress::TfrmFTPProgress() : QWidget(nullptr, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFTPProgress"));
  // Closing only hides the window; whoever holds the pointer from the factory deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  // The busy animation: a bar that keeps moving while an operation runs.
  aniProgress = new QProgressBar(this);
  aniProgress->setRange(0, 0);
  aniProgress->setTextVisible(false);
  aniProgress->setFixedWidth(60);
  top->addWidget(aniProgress);
  auto* file = new QGridLayout;
  file->addWidget(new QLabel(QStringLiteral("Filename:"), this), 0, 0);
  lblFileName = ValueLabel(this);
  file->addWidget(lblFileName, 0, 1);
  lblTransferredCaption = new QLabel(QStringLiteral("Transferred:"), this);
  file->addWidget(lblTransferredCaption, 1, 0);
  lblTransferred = ValueLabel(this);
  file->addWidget(lblTransferred, 1, 1);
  file->addWidget(new QLabel(QStringLiteral("Estimated Time Left:"), this), 2, 0);
  lblTimeLeft = ValueLabel(this);
  file->addWidget(lblTimeLeft, 2, 1);
  file->addWidget(new QLabel(QStringLiteral("Transfer Rate:"), this), 3, 0);
  lblRate = ValueLabel(this);
  file->addWidget(lblRate, 3, 1);
  top->addLayout(file, 1);
  outer->addLayout(top);

  pbProgress = new QProgressBar(this);
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  outer->addWidget(pbProgress);

  grpAllFiles = new QGroupBox(QStringLiteral("All Files"), this);
  auto* all = new QGridLayout(grpAllFiles);
  all->addWidget(new QLabel(QStringLiteral("Transferred:"), grpAllFiles), 0, 0);
  lblTotalTransferred = ValueLabel(grpAllFiles);
  all->addWidget(lblTotalTransferred, 0, 1);
  all->addWidget(new QLabel(QStringLiteral("Time:"), grpAllFiles), 1, 0);
  lblTotalTime = ValueLabel(grpAllFiles);
  all->addWidget(lblTotalTime, 1, 1);
  all->addWidget(new QLabel(QStringLiteral("Transfer Rate:"), grpAllFiles), 2, 0);
  lblTotalRate = ValueLabel(grpAllFiles);
  all->addWidget(lblTotalRate, 2, 1);
  outer->addWidget(grpAllFiles);

  buttCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttCancel);
  buttons->addStretch();
  outer->addLayout(buttons);
  connect(buttCancel, &QPushButton::clicked, this, &TfrmFTPProgress::buttCancelClick);
  fileTick_ = new QTimer(this);
  fileTick_->setInterval(500);
  // Passes the last known figures again; ShowProgress replaces the old time with the file clock's.
  // While a transfer stalls, the elapsed time therefore still grows.
  connect(fileTick_, &QTimer::timeout, this, [this] { ShowProgress(done_, elapsed_); });
}

void TfrmFTPProgress::Show(std::function<void()> cancel) {
  // An empty function leaves an earlier hook in place.
  if (cancel) cancelHook_ = std::move(cancel);
  finishedBytes_ = 0;
  finishedMs_ = 0;
  aniProgress->setRange(0, 0);
  // A caption given before showing is dropped: the operation's own captions
  // come once it runs.
  setWindowTitle(QString());
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    show();
    raise();
  }
}

void TfrmFTPProgress::SetCaption(const QString& caption) { setWindowTitle(caption); }

// Resets the current file's figures without adding them to the totals, so EndFile must have been
// called for the file before if it is to count.
void TfrmFTPProgress::StartFile(const QString& fileName, qint64 size, bool upload) {
  size_ = size;
  done_ = 0;
  elapsed_ = 0;
  uploading_ = upload;
  fileClock_.start();
  fileTick_->start();
  SetBarValue(0);
  setWindowTitle(upload ? QStringLiteral("Uploading file...") : QStringLiteral("Downloading file..."));
  lblFileName->setText(QFileInfo(fileName).fileName());
}

void TfrmFTPProgress::ShowProgress(qint64 bytesDone, qint64 elapsedMs) {
  // The larger of the reported time and the clock is used: a report of 800 ms with the clock at
  // 1200 counts as 1200. Once the clock is stopped, the caller's time is taken as it is.
  if (fileClock_.isValid()) elapsedMs = std::max(elapsedMs, fileClock_.elapsed());
  done_ = bytesDone;
  elapsed_ = elapsedMs;
  SetBarValue(ProgressPercent(size_, bytesDone));
  lblTransferredCaption->setText(QStringLiteral("Transferred:"));
  lblTransferred->setText(FormatTransferKB(bytesDone));
  lblTimeLeft->setText(FormatTimeLeft(size_, bytesDone, elapsedMs));
  lblRate->setText(FormatFileRate(bytesDone, elapsedMs));
  // The totals add the running file to the finished ones for display only; the sums change in
  // EndFile, so repeated reports count nothing twice. With 65000 ms finished and 5500 running, the
  // time shown is that of 70 whole seconds.
  lblTotalTransferred->setText(FormatTransferKB(finishedBytes_ + bytesDone));
  lblTotalTime->setText(FormatHms((finishedMs_ + elapsedMs) / 1000));
  lblTotalRate->setText(FormatTotalRate(finishedBytes_ + bytesDone, finishedMs_ + elapsedMs));
}

// Adds the figures of the last report or tick to the totals and then clears them, so a second call
// adds nothing.
void TfrmFTPProgress::EndFile() {
  StopFileClock();
  SetBarValue(0);
  finishedBytes_ += done_;
  finishedMs_ += elapsed_;
  done_ = 0;
  elapsed_ = 0;
}

// Timer and clock stop together: a later tick would write transfer figures over a status text, and
// an invalid clock makes ShowProgress rely on the time it is given.
void TfrmFTPProgress::StopFileClock() {
  fileTick_->stop();
  fileClock_.invalidate();
}

// The text takes the file name's place and the bar is emptied, whereas ShowStatus writes beside
// the caption and leaves the bar as it is. The caption stays "Status:" until the next
// ShowProgress.
void TfrmFTPProgress::ShowFileStatus(const QString& text) {
  StopFileClock();
  lblTransferredCaption->setText(QStringLiteral("Status:"));
  lblFileName->setText(text);
  SetBarValue(0);
  RepaintSoon();
}

void TfrmFTPProgress::ShowStatus(const QString& text) {
  StopFileClock();
  lblTransferredCaption->setText(QStringLiteral("Status:"));
  lblTransferred->setText(text);
  RepaintSoon();
}

// A walk that reports every file or tag would have the window drawn for each
// report: it is drawn at most every kPaintMs, the last change a moment
// later. A status shows at once even when the operation does not serve the
// event loop for a while.
void TfrmFTPProgress::RepaintSoon() {
  if (painted_.isValid() && painted_.elapsed() < kPaintMs) {
    // Only schedules a paint, which event() then holds back until the interval is over; repaint()
    // below draws at once.
    update();
    return;
  }
  painted_.start();
  repaint();
}

// Qt draws a window's pending changes on UpdateRequest. One that comes too soon after the last
// paint is swallowed, and a single timer posts a new one for the rest of the interval: 30 ms after
// a paint, it waits kPaintMs - 30. Further requests in that time start no other timer.
bool TfrmFTPProgress::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest) {
    if (painted_.isValid() && painted_.elapsed() < kPaintMs) {
      if (!paintDue_) {
        paintDue_ = true;
        QTimer::singleShot(int(kPaintMs - painted_.elapsed()), this, [this] {
          // Cleared before the request is posted, so that one which still arrives too early can
          // start a new timer.
          paintDue_ = false;
          QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
        });
      }
      return true;
    }
    painted_.start();
  }
  return QWidget::event(event);
}

// The bar redraws itself at once on a change; here it waits for the window.
void TfrmFTPProgress::SetBarValue(int percent) {
  if (pbProgress->maximum() == 100 && pbProgress->value() == percent) return;
  // With updates off, the bar cannot paint itself inside setValue. Turning them on again schedules
  // an ordinary update, which goes through the window's limit in event().
  pbProgress->setUpdatesEnabled(false);
  pbProgress->setRange(0, 100);
  pbProgress->setValue(percent);
  pbProgress->setUpdatesEnabled(true);
}

void TfrmFTPProgress::SetBar(qint64 position, qint64 maximum) {
  // ProgressPercent takes the total first, so the arguments change places.
  SetBarValue(ProgressPercent(maximum, position));
}

void TfrmFTPProgress::BringToFront() {
  if (!isVisible()) return;
  raise();
  activateWindow();
}

void TfrmFTPProgress::Close() {
  StopFileClock();
  // A range that is not 0 to 0 ends the busy animation; Show sets it going again.
  aniProgress->setRange(0, 1);
  close();
}

// The hook tells the operation to stop, then the window is hidden. The object stays, so an
// operation still winding down can go on reporting to it.
void TfrmFTPProgress::buttCancelClick() {
  if (cancelHook_) cancelHook_();
  close();
}

// The factory makes a new window for each request and passes its ownership to the caller.
void InstallWebSiteProgressWindow() {
  InstallFtpProgressFactory([](QWidget*) -> std::unique_ptr<IFtpProgress> {
    // No owner: the main window is disabled while the window shows.
    return std::make_unique<TfrmFTPProgress>();
  });
}

}  // namespace tabrix
