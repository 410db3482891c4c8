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

TEST_F(MainIEEngineTest, ALocalPagesScriptsReadNoFileWhileItsOwnPicturesAndStylesLoad) {
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("outside"))));
  ASSERT_TRUE(SaveTextFile(TempPath(QStringLiteral("outside/key.txt")), QStringLiteral("outside")));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/.hidden.txt"), QStringLiteral("hidden")));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/beside.txt"), QStringLiteral("beside")));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/style.css"), QStringLiteral("body { background: rgb(0, 128, 0); }")));
  QImage blue(8, 8, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(site_ + QStringLiteral("/blue.png")));
  // Each read reports what it got, or "refused", as a picture's address; so
  // do the page's own picture and style sheet once the page has loaded.
  const QString page = Page(
      QStringLiteral("reader.htm"),
      QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                     "<img id=\"pic\" src=\"blue.png\"><script>"
                     "function report(name, what) { new Image().src = '%1' + name + '-' + what; }"
                     "function xhr(name, file) { var x = new XMLHttpRequest();"
                     " x.onload = function() { report(name, x.responseText.trim() || 'refused'); };"
                     " x.onerror = function() { report(name, 'refused'); };"
                     " try { x.open('GET', file); x.send(); } catch (e) { report(name, 'refused'); } }"
                     "function fetched(name, file) {"
                     " fetch(file).then(r => r.text()).then(t => report(name, t.trim() || 'refused'),"
                     " () => report(name, 'refused')); }"
                     "window.onload = function() {"
                     " var pic = document.getElementById('pic');"
                     " report('picture', pic.complete && pic.naturalWidth == 8 ? 'shown' : 'missing');"
                     " report('style', getComputedStyle(document.body).backgroundColor == 'rgb(0, 128, 0)'"
                     "  ? 'applied' : 'missing');"
                     " xhr('outside', '../outside/key.txt');"
                     " xhr('hidden', '.hidden.txt');"
                     " xhr('system', 'file:///etc/hostname');"
                     " xhr('beside', 'beside.txt');"
                     " fetched('fetch', 'beside.txt');"
                     " navigator.sendBeacon('beside.txt', 'x');"
                     "};"
                     "</script></body></html>")
          .arg(httpd_.Url(QStringLiteral("/files/"))));
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  QStringList seen;
  ASSERT_TRUE(Wait([&] {
    seen = Seen();
    return seen.size() >= 7;
  })) << seen.join(QLatin1Char(' ')).toStdString();
  Settle(500);
  seen = Seen();
  seen.sort();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("/files/beside-refused"), QStringLiteral("/files/fetch-refused"),
                               QStringLiteral("/files/hidden-refused"),
                               QStringLiteral("/files/outside-refused"), QStringLiteral("/files/picture-shown"),
                               QStringLiteral("/files/style-applied"), QStringLiteral("/files/system-refused")}));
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

TEST_F(MainIEEngineTest, RefreshReplacesAPageWhoseScriptLoopsAfterItLoaded) {
  TfrmDoc* doc = NewDocument();
  ASSERT_TRUE(doc);
  // The loop starts a little after the load, so that the engine has told
  // of the finished load before its page stops answering.
  doc->SetText(QStringLiteral("<p>before</p><script>window.onload = function() {"
                              " setTimeout(function() { for (;;) {} }, 200); };</script>"));
  main_->btnRefreshClick();
  ASSERT_TRUE(Showing(doc->PreviewFileName()));
  Settle(700);  // the page's script is looping now
  doc->SetText(QStringLiteral("<body style=\"background:rgb(0,0,255)\"><p>fine</p></body>"));
  main_->btnRefreshClick();
  // The same preview file both times: the new text shows by its colour.
  QImage shot;
  EXPECT_TRUE(Wait([&] {
    shot = main_->ctlIE()->Widget()->grab().toImage();
    return main_->PreviewSettled() && shot.width() > 40 && shot.pixelColor(30, 30) == QColor(0, 0, 255);
  }));
  EXPECT_EQ(main_->cmbURL->currentText(), QStringLiteral("Untitled"));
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
