// The system-browser main window on the real engine, offscreen, against the
// fixture HTTP server on loopback: what a page's scripts and pictures reach,
// what the server is asked for, history, a link followed with the pane
// hidden, and a page whose script never ends.

#include "common/CURLHistory.h"
#include "common/uPathUtils.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "shell/ShellTestSupport.h"
#include "mainie/fMainIE.h"
#include "mainie/uWebEngineBrowser.h"
#include "shell/uDocumentParts.h"
#include "support/FixtureCheck.h"
#include "support/PyHttpd.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::mainie;

namespace {

class MainIEEngineTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    TABRIX_NEED_FIXTURE(WebEngineControlVersion() > 0, "the web engine (package qt6-webengine) is not installed");
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
    site_ = TempPath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site_ + QStringLiteral("/web")));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(site_ + QStringLiteral("/web/pic.png")));
    ASSERT_TRUE(httpd_.Start(site_ + QStringLiteral("/web"))) << httpd_.Error().toStdString();
    scout::InstallMainScout();
    main_ = std::make_unique<TfrmMainIE>(QStringList{}, [] { return MakeWebEngineBrowser(); });
    main_->FormCreate();
    InstallDocumentWindows(*main_);
    main_->resize(900, 700);
    RunDeferredStartup(*main_);
    ASSERT_TRUE(Wait([&] { return main_->PreviewSettled(); }));
  }
  void TearDown() override {
    if (main_) {
      CloseAllDocuments();
      main_->FormClose();
      main_.reset();
    }
    httpd_.Stop();
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  bool Wait(const std::function<bool()>& done, int ms = 20000) { return test::WaitUntil(done, ms); }
  void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QString Shown() const {
    QString url;
    main_->GetPreviewURL(url);
    return url;
  }
  bool Showing(const QString& address) {
    return Wait([&] { return main_->PreviewSettled() && Shown() == address; });
  }
  QString Page(const QString& name, const QString& html) {
    const QString path = site_ + QLatin1Char('/') + name;
    EXPECT_TRUE(SaveTextFile(path, html));
    return path;
  }
  QStringList Seen() {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(httpd_.Url(QStringLiteral("/seen")))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QStringList seen = QString::fromUtf8(reply->readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    reply->deleteLater();
    return seen;
  }

  test::TPyHttpd httpd_;
  QString site_;
  std::unique_ptr<TfrmMainIE> main_;
};

TEST_F(MainIEEngineTest, ScriptRecolouredLocalPageShowsItsWebPicture) {
  const QString page = Page(QStringLiteral("colour.htm"),
                            QStringLiteral("<html><body style=\"margin:0;background:#fff\">"
                                           "<img src=\"%1\" width=\"60\" height=\"60\">"
                                           "<script>document.body.style.background='rgb(0,128,0)';</script>"
                                           "</body></html>")
                                .arg(httpd_.Url(QStringLiteral("/files/pic.png"))));
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  QImage shot;
  ASSERT_TRUE(Wait([&] {
    shot = main_->ctlIE()->Widget()->grab().toImage();
    return shot.width() > 200 && shot.pixelColor(30, 30) == QColor(Qt::red);
  }));
  EXPECT_EQ(shot.pixelColor(150, 30), QColor(0, 128, 0));
}

TEST_F(MainIEEngineTest, ServerSeesOnlyThePageAndItsPicture) {
  const QString base = httpd_.Url(QStringLiteral("/typed/"));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/web/web.htm"),
                           QStringLiteral("<html><head><title>w</title></head><body><img src=\"pic.png\">"
                                          "<script>window.open('%1popup.htm');"
                                          "fetch('file:///etc/hostname').then(r => r.text())"
                                          ".then(t => { new Image().src = '%1leak?' + t; });</script>"
                                          "</body></html>")
                               .arg(base)));
  const QString address = base + QStringLiteral("web.htm");
  ASSERT_TRUE(main_->NavigatePreview(address));
  ASSERT_TRUE(Showing(address)) << Shown().toStdString() << " " << Seen().join(QLatin1Char(' ')).toStdString();
  Settle(1500);
  EXPECT_EQ(Seen(), (QStringList{QStringLiteral("/typed/web.htm"), QStringLiteral("/typed/pic.png")}));
}

TEST_F(MainIEEngineTest, LocalPageCannotReadFilesOutsideItsFolder) {
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("outside"))));
  ASSERT_TRUE(SaveTextFile(TempPath(QStringLiteral("outside/key.txt")), QStringLiteral("outside")));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/.hidden.txt"), QStringLiteral("hidden")));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/beside.txt"), QStringLiteral("beside")));
  // Each read reports what it got, or "refused", as a picture's address.
  const QString page = Page(
      QStringLiteral("reader.htm"),
      QStringLiteral("<html><body><script>"
                     "function read(name, file) { var x = new XMLHttpRequest();"
                     " x.onload = function() { new Image().src = '%1' + name + '-' + x.responseText.trim(); };"
                     " x.onerror = function() { new Image().src = '%1' + name + '-refused'; };"
                     " x.open('GET', file); x.send(); }"
                     "read('outside', '../outside/key.txt');"
                     "read('hidden', '.hidden.txt');"
                     "read('system', 'file:///etc/hostname');"
                     "read('beside', 'beside.txt');"
                     "</script></body></html>")
          .arg(httpd_.Url(QStringLiteral("/files/"))));
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  QStringList seen;
  ASSERT_TRUE(Wait([&] {
    seen = Seen();
    return seen.size() >= 4;
  }));
  seen.sort();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("/files/beside-beside"), QStringLiteral("/files/hidden-refused"),
                               QStringLiteral("/files/outside-refused"), QStringLiteral("/files/system-refused")}));
}

TEST_F(MainIEEngineTest, FtpPictureOpensNoConnection) {
  QTcpServer ftp;
  ASSERT_TRUE(ftp.listen(QHostAddress::LocalHost));
  int connections = 0;
  QObject::connect(&ftp, &QTcpServer::newConnection, [&] { ++connections; });
  const QString page = Page(QStringLiteral("ftp.htm"), QStringLiteral("<img src=\"ftp://127.0.0.1:%1/a.png\">"
                                                                      "<a href=\"ftp://127.0.0.1:%1/\">x</a>")
                                                           .arg(ftp.serverPort()));
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  ASSERT_FALSE(main_->NavigatePreview(QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.serverPort())));
  Settle(1000);
  EXPECT_EQ(connections, 0);
  EXPECT_EQ(Shown(), page);
}

TEST_F(MainIEEngineTest, BackAndForwardThroughTheHistory) {
  const QString one = Page(QStringLiteral("one.htm"), QStringLiteral("<p>one</p>"));
  const QString two = Page(QStringLiteral("two.htm"), QStringLiteral("<p>two</p>"));
  ASSERT_TRUE(main_->NavigatePreview(one));
  ASSERT_TRUE(Showing(one));
  ASSERT_TRUE(main_->NavigatePreview(two));
  ASSERT_TRUE(Showing(two));
  EXPECT_TRUE(main_->btnBack->isEnabled());
  EXPECT_FALSE(main_->btnForward->isEnabled());
  main_->PreviewBack();
  ASSERT_TRUE(Showing(one));
  EXPECT_TRUE(Wait([&] { return main_->btnForward->isEnabled(); }));
  main_->PreviewForward();
  ASSERT_TRUE(Showing(two));
  EXPECT_EQ(main_->cmbURL->currentText(), two);  // no document: the address
}

TEST_F(MainIEEngineTest, LinkClickedWithThePaneHiddenGoesNowhere) {
  const QString target = Page(QStringLiteral("target.htm"), QStringLiteral("<p>target</p>"));
  const QString page = Page(QStringLiteral("link.htm"),
                            QStringLiteral("<a id=\"l\" href=\"target.htm\">go</a>"
                                           "<script>setTimeout(function() { document.getElementById('l').click(); }, "
                                           "1500);</script>"));
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  main_->btnScout->setChecked(false);
  main_->btnScoutClick();
  ASSERT_FALSE(main_->IsPreviewVisible());
  Settle(2500);
  EXPECT_EQ(Shown(), page);
  EXPECT_NE(Shown(), target);
}

TEST_F(MainIEEngineTest, RefreshAfterAPageWhoseScriptNeverEnds) {
  main_->Logic().StuckLoadMs = 1000;
  TfrmDoc* doc = NewDocument();
  ASSERT_TRUE(doc);
  doc->SetText(QStringLiteral("<p>before</p><script>for (;;) {}</script><p>after</p>"));
  main_->btnRefreshClick();
  Settle(1500);
  doc->SetText(QStringLiteral("<p>fine</p>"));
  main_->btnRefreshClick();
  EXPECT_TRUE(Showing(doc->PreviewFileName()));
  EXPECT_EQ(main_->cmbURL->currentText(), QStringLiteral("Untitled"));
}

}  // namespace
