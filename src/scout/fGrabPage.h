#pragma once
// The "Download Web Page" dialog: shows which file is being fetched while
// the page grabber runs, with a Cancel button; it starts the grab once its
// modal loop runs, opens the saved page in an editing window and closes
// itself. A grab that ends with an error shows it and closes.

#include "scout/uPageGrabber.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tabrix::scout {

class TFrameScout;

/// The grab's fetches through a hidden browser of its own.
class TFrameScoutFetcher : public IGrabFetcher {
 public:
  explicit TFrameScoutFetcher(TFrameScout& browser) : browser_(browser) {}
  QString FetchPage(const QString& url) override;
  QString ResolveLink(const QString& link) override;
  bool FetchToFile(const QString& url, const QString& fileName) override;
  void Abort() override;

 private:
  TFrameScout& browser_;
};

/// A hidden browser set up for fetching only.
TFrameScout* MakeDownloadBrowser(QWidget* parent);

class TfrmGrabPage : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGrabPage(QWidget* parent = nullptr);
  ~TfrmGrabPage() override;

  TPageGrabber& Grabber() { return *grabber_; }
  const TGrabResult& Result() const { return result_; }

  void timDownloadTimer();
  void butStopClick();

  QLabel* Label1;
  QLabel* lblCurrentFile;
  TFrameScout* ctlDownload;
  QProgressBar* Animate1;
  QPushButton* butStop;
  QTimer timDownload;
  /// Opens the saved page; the document windows' open unless a test sets another.
  std::function<void(const QString&)> OpenPage;

 private:
  std::unique_ptr<TFrameScoutFetcher> fetcher_;
  std::unique_ptr<TPageGrabber> grabber_;
  TGrabResult result_;
};

}  // namespace tabrix::scout
