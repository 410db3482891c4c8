/*
 * Supplies the progress window for FTP transfers: CreateFtpProgress asks the installed factory for
 * one, or builds a plain QProgressDialog when none is installed. The factory sits in one static
 * that InstallFtpProgressFactory swaps, so a change affects only windows created afterwards.
 */
#include "ftp/uFtpProgress.h"

#include "common/ServiceSlot.h"

#include <QApplication>
#include <QProgressDialog>

namespace tabrix {

namespace {

// A plain progress dialog with a Cancel button.
class TPlainFtpProgress final : public IFtpProgress {
 public:
  explicit TPlainFtpProgress(QWidget* owner) : dialog_(owner) {
    dialog_.setWindowModality(Qt::NonModal);
    // Left on, these two would hide or rewind the dialog as soon as a file reached 1000, though
    // another file may follow.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(0);
  }
  void Show(std::function<void()> cancel) override {
    QObject::connect(&dialog_, &QProgressDialog::canceled, [cancel] {
      if (cancel) cancel();
    });
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) dialog_.show();
  }
  void SetCaption(const QString& caption) override { dialog_.setWindowTitle(caption); }
  void StartFile(const QString& fileName, qint64 size, bool upload) override {
    dialog_.setWindowTitle(upload ? QStringLiteral("Uploading file...") : QStringLiteral("Downloading file..."));
    dialog_.setLabelText(fileName);
    size_ = size;
    dialog_.setRange(0, 1000);
    dialog_.setValue(0);
  }
  void ShowProgress(qint64 bytesDone, qint64) override {
    // The bar counts thousandths, so sizes beyond the range of int still fit: 512 of 2048 bytes
    // gives 250. A size of 0 leaves the bar where it is, and the cap holds it at 1000 if more
    // bytes come than were announced.
    if (size_ > 0) dialog_.setValue(int(qMin<qint64>(1000, bytesDone * 1000 / size_)));
  }
  void EndFile() override { dialog_.setValue(1000); }
  void Close() override { dialog_.close(); }

 private:
  QProgressDialog dialog_;
  qint64 size_ = 0;
};

TFtpProgressFactory& Factory() {
  static TFtpProgressFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<IFtpProgress> CreateFtpProgress(QWidget* owner) {
  if (Factory()) return Factory()(owner);
  return std::make_unique<TPlainFtpProgress>(owner);
}

TFtpProgressFactory InstallFtpProgressFactory(TFtpProgressFactory factory) {
  // Handing back the previous factory lets a caller put it in place again later.
  return std::exchange(Factory(), std::move(factory));
}

namespace {
const TServiceSlotRegistration registered{"FtpProgressFactory", [] { return !Factory(); }};
}  // namespace

}  // namespace tabrix
