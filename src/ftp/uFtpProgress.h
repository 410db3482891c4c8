#pragma once
// The transfer progress window as the remote files see it: one file at a
// time with its bar, a caption the caller may set and a Cancel that calls
// back. The web-site pieces install the real window; until then a plain one
// stands in. Tests install a recording one.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tabrix {

class IFtpProgress {
 public:
  virtual ~IFtpProgress() = default;
  /// Shows the window (not modal); cancel is called when the user presses Cancel.
  virtual void Show(std::function<void()> cancel) = 0;
  virtual void SetCaption(const QString& caption) = 0;
  /// A new file: "Uploading file..." or "Downloading file...", its name, an empty bar.
  virtual void StartFile(const QString& fileName, qint64 size, bool upload) = 0;
  /// The bar, the amounts, the time left and the rate.
  virtual void ShowProgress(qint64 bytesDone, qint64 elapsedMs) = 0;
  /// Adds the file to the totals.
  virtual void EndFile() = 0;
  /// A step of a long operation: "Status:" with the text in place of the
  /// file name, the bar back at 0.
  virtual void ShowFileStatus(const QString& /*text*/) {}
  /// "Status:" with the text beside it.
  virtual void ShowStatus(const QString& /*text*/) {}
  /// The bar's range for a step counted in items rather than bytes.
  virtual void SetBar(qint64 /*position*/, qint64 /*maximum*/) {}
  /// Puts the window above the others and gives it the focus.
  virtual void BringToFront() {}
  virtual void Close() = 0;
};

using TFtpProgressFactory = std::function<std::unique_ptr<IFtpProgress>(QWidget* owner)>;

/// A new progress window from the installed factory, or the plain stand-in.
std::unique_ptr<IFtpProgress> CreateFtpProgress(QWidget* owner);
/// Installs a factory (an empty one puts the stand-in back); returns the previous one.
TFtpProgressFactory InstallFtpProgressFactory(TFtpProgressFactory factory);

}  // namespace tabrix
