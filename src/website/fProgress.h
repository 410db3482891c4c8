#pragma once
// The transfer progress window: the current file with its bar, amount, time
// left and rate, the totals of all files, a status line, a busy animation and
// Cancel, which calls back into the running operation. It is a window of its
// own, not a child of the main window, so it stays usable while a long
// operation keeps the main window disabled.

#include "ftp/uFtpProgress.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QGroupBox;

namespace tabrix {

class TfrmFTPProgress : public QWidget, public IFtpProgress {
  Q_OBJECT

 public:
  TfrmFTPProgress();

  // IFtpProgress
  void Show(std::function<void()> cancel) override;
  void SetCaption(const QString& caption) override;
  void StartFile(const QString& fileName, qint64 size, bool upload) override;
  void ShowProgress(qint64 bytesDone, qint64 elapsedMs) override;
  void EndFile() override;
  void ShowFileStatus(const QString& text) override;
  void ShowStatus(const QString& text) override;
  void SetBar(qint64 position, qint64 maximum) override;
  void BringToFront() override;
  void Close() override;

  /// The hook Cancel calls; may be empty.
  void SetCancelHook(std::function<void()> hook) { cancelHook_ = std::move(hook); }
  bool Uploading() const { return uploading_; }

  QLabel* lblFileName;
  QLabel* lblTransferredCaption;
  QLabel* lblTransferred;
  QLabel* lblTimeLeft;
  QLabel* lblRate;
  QProgressBar* pbProgress;
  QGroupBox* grpAllFiles;
  QLabel* lblTotalTransferred;
  QLabel* lblTotalTime;
  QLabel* lblTotalRate;
  QPushButton* buttCancel;
  QProgressBar* aniProgress;

  void buttCancelClick();

 private:
  bool event(QEvent* event) override;
  void RepaintSoon();
  void SetBarValue(int percent);
  void StopFileClock();

  static constexpr qint64 kPaintMs = 50;
  QElapsedTimer painted_;
  bool paintDue_ = false;
  qint64 size_ = 0;
  qint64 done_ = 0;
  qint64 elapsed_ = 0;
  // The file under way counts its time from its start until it ends, also
  // while no data is reported (the server's last word, a full connection).
  QElapsedTimer fileClock_;
  class QTimer* fileTick_;
  qint64 finishedBytes_ = 0;
  qint64 finishedMs_ = 0;
  bool uploading_ = true;
  std::function<void()> cancelHook_;
};

/// Makes TfrmFTPProgress the window every transfer and long web-site
/// operation shows.
void InstallWebSiteProgressWindow();

}  // namespace tabrix
