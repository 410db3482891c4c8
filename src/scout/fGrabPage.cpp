/*
 * Runs a page download inside a modal dialog. The constructor connects a hidden browser, the
 * fetcher that wraps it and the page grabber, then starts a one-shot timer. When the timer fires,
 * the whole grab runs inside its handler, and the result decides between opening the page and
 * closing with or without a message. Cancel tells the grabber to stop and closes the dialog
 * itself, without waiting for the handler to return.
 */
#include "scout/fGrabPage.h"

#include "common/uUIChores.h"
#include "document/uDocumentFiles.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "scout/uFrameScout.h"
#include "scout/uScoutUrls.h"
#include "shell/fMain.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabrix::scout {

QString TFrameScoutFetcher::FetchPage(const QString& url) {
  // Failure is thrown, not returned, so an empty page source is not mistaken for a failed load.
  if (!browser_.Navigate(url)) throw EScoutLoadError(QStringLiteral("GetRemoteURL Failed on: ") + url);
  return browser_.GetHTMLSource();
}

QString TFrameScoutFetcher::ResolveLink(const QString& link) { return browser_.ResolveLink(link); }

bool TFrameScoutFetcher::FetchToFile(const QString& url, const QString& fileName) {
  if (IsRemoteURL(url)) return browser_.FetchURLToFile(url, fileName);
  // A page on disk names its pictures by path: they are copied, never
  // handed to the web client.
  if (!QFileInfo(url).isFile()) return false;
  // Every outcome of the copy other than Failed counts as fetched.
  return CopyFileSafely(url, fileName) != TCopyResult::Failed;
}

void TFrameScoutFetcher::Abort() { browser_.Abort(); }

TFrameScout* MakeDownloadBrowser(QWidget* parent) {
  auto* browser = new TFrameScout(parent);
  browser->setObjectName(QStringLiteral("ctlDownload"));
  // Hidden explicitly, as a child widget would otherwise appear when its parent is shown.
  browser->hide();
  browser->SetViewImages(false);
  browser->SetHistoryMaxCount(0);
  browser->SetWebActive(true);
  browser->SetTimeOut(0);
  browser->SetDefFontName(QStringLiteral("Times New Roman"));
  browser->SetDefPreFontName(QStringLiteral("Courier New"));
  browser->SetUserAgent(QStringLiteral("Tabrix Page Download/5.0"));
  return browser;
}

TfrmGrabPage::TfrmGrabPage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGrabPage"));
  setWindowTitle(QStringLiteral("Download Web Page"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(356, 181);
  setFont(QFont(QStringLiteral("Tahoma")));
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(
      QStringLiteral("Tabrix is now downloading the current Web Page. Once the entire document has been downloaded, "
                     "the new page will automatically be loaded into a new editing window. "),
      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  lblCurrentFile = new QLabel(this);
  lblCurrentFile->setObjectName(QStringLiteral("lblCurrentFile"));
  lblCurrentFile->setFixedHeight(26);
  Animate1 = new QProgressBar(this);
  Animate1->setObjectName(QStringLiteral("Animate1"));
  // A range of 0 to 1 with no value set is the bar at rest; 0 to 0 makes it move.
  Animate1->setRange(0, 1);
  Animate1->setTextVisible(false);
  butStop = new QPushButton(QStringLiteral("&Cancel"), this);
  butStop->setObjectName(QStringLiteral("butStop"));
  ctlDownload = MakeDownloadBrowser(this);
  layout->addWidget(Label1);
  layout->addWidget(lblCurrentFile);
  layout->addWidget(Animate1);
  layout->addWidget(butStop, 0, Qt::AlignHCenter);
  // The fetcher keeps a reference to the browser and the grabber is given the fetcher, so they are
  // made in this order. As members they are destroyed in reverse, the grabber first.
  fetcher_ = std::make_unique<TFrameScoutFetcher>(*ctlDownload);
  grabber_ = std::make_unique<TPageGrabber>(*fetcher_, SyntaxManager());
  grabber_->OnCurrentFile = [this](const QString& text) { lblCurrentFile->setText(text); };
  OpenPage = [](const QString& file) { OpenDocument(file); };
  connect(butStop, &QPushButton::clicked, this, &TfrmGrabPage::butStopClick);
  // The timer can fire only once an event loop runs, so a caller may still set OpenPage or reach
  // Grabber() between constructing the dialog and running it.
  timDownload.setInterval(100);
  timDownload.setSingleShot(true);
  connect(&timDownload, &QTimer::timeout, this, &TfrmGrabPage::timDownloadTimer);
  timDownload.start();
}

TfrmGrabPage::~TfrmGrabPage() = default;

void TfrmGrabPage::timDownloadTimer() {
  // The method is public; stopping the timer here keeps a direct call from being followed by a
  // second grab.
  timDownload.stop();
  Animate1->setRange(0, 0);  // the moving bar while the grab runs
  {
    // The inner block ends busy as soon as the grab returns, before any message box comes up.
    TBusyCursor busy;
    result_ = grabber_->GrabPage();
  }
  Animate1->setRange(0, 1);
  if (result_.Saved) {
    QString message;
    // Files that could not be fetched do not undo the grab: the user is warned first, then the
    // page is opened and the dialog accepted all the same.
    if (!result_.Failed.isEmpty())
      message = QStringLiteral("These files could not be downloaded; their tags still name them:\r\n\r\n") +
                result_.Failed.join(QStringLiteral("\r\n"));
    if (!message.isEmpty()) MessageDlg(message, mtWarning, mbOK);
    if (OpenPage) OpenPage(result_.PageFile);
    accept();
  } else {
    // A cancelled grab closes without a message, since the user asked for it.
    if (!result_.Cancelled && !result_.Error.isEmpty()) MessageDlg(result_.Error, mtError, mbOK);
    reject();
  }
}

void TfrmGrabPage::butStopClick() {
  // Comes first so that a grab in progress is told to stop before the dialog closes; its handler
  // is still on the call stack and goes on once GrabPage returns.
  grabber_->Cancel();
  Animate1->setRange(0, 1);
  butStop->setEnabled(false);
  // A grab that has not started yet never will; a running one returns at
  // its next fetch and the modal loop ends then.
  timDownload.stop();
  reject();
}

}  // namespace tabrix::scout
