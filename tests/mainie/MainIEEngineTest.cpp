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

  // A file beside the pages for scripts to try, and a picture and a style
  // sheet for the pages' own markup.
  void WriteBesideAndOwnParts() {
    ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/beside.txt"), QStringLiteral("beside")));
    ASSERT_TRUE(
        SaveTextFile(site_ + QStringLiteral("/style.css"), QStringLiteral("body { background: rgb(0, 128, 0); }")));
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(site_ + QStringLiteral("/blue.png")));
  }
  // Markup and a script by which a page names that picture and style sheet
  // and, once loaded, reports through report() whether both were taken.
  static QString OwnPartsReported(const QString& prefix, const QString& report) {
    return QStringLiteral("<link rel=\"stylesheet\" href=\"style.css\"><img id=\"pic\" src=\"blue.png\"><script>"
                          "window.addEventListener('load', function() {"
                          " var pic = document.getElementById('pic');"
                          " %2('%1picture', pic.complete && pic.naturalWidth == 8 ? 'shown' : 'missing');"
                          " %2('%1style', getComputedStyle(document.body).backgroundColor == 'rgb(0, 128, 0)'"
                          "  ? 'applied' : 'missing');"
                          "});</script>")
        .arg(prefix, report);
  }
  // What the page shown reports, sorted, once `count` reports have come.
  QStringList Reports(const QString& page, qsizetype count) {
    EXPECT_TRUE(main_->NavigatePreview(page));
    EXPECT_TRUE(Showing(page));
    QStringList seen;
    EXPECT_TRUE(Wait([&] {
      seen = Seen();
      return seen.size() >= count;
    })) << seen.join(QLatin1Char(' ')).toStdString();
    Settle(500);
    seen = Seen();
    seen.sort();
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
  WriteBesideAndOwnParts();
  // Each read reports what it got, or "refused", as a picture's address; so
  // do the page's own picture and style sheet once the page has loaded.
  const QString page = Page(
      QStringLiteral("reader.htm"),
      QStringLiteral("<html><body>%2<script>"
                     "function report(name, what) { new Image().src = '%1' + name + '-' + what; }"
                     "function xhr(name, file) { var x = new XMLHttpRequest();"
                     " x.onload = function() { report(name, x.responseText.trim() || 'refused'); };"
                     " x.onerror = function() { report(name, 'refused'); };"
                     " try { x.open('GET', file); x.send(); } catch (e) { report(name, 'refused'); } }"
                     "function fetched(name, file) {"
                     " fetch(file).then(r => r.text()).then(t => report(name, t.trim() || 'refused'),"
                     " () => report(name, 'refused')); }"
                     "window.onload = function() {"
                     " xhr('outside', '../outside/key.txt');"
                     " xhr('hidden', '.hidden.txt');"
                     " xhr('system', 'file:///etc/hostname');"
                     " xhr('beside', 'beside.txt');"
                     " fetched('fetch', 'beside.txt');"
                     " navigator.sendBeacon('beside.txt', 'x');"
                     "};"
                     "</script></body></html>")
          .arg(httpd_.Url(QStringLiteral("/files/")), OwnPartsReported(QString(), QStringLiteral("report"))));
  EXPECT_EQ(Reports(page, 7),
            (QStringList{QStringLiteral("/files/beside-refused"), QStringLiteral("/files/fetch-refused"),
                         QStringLiteral("/files/hidden-refused"), QStringLiteral("/files/outside-refused"),
                         QStringLiteral("/files/picture-shown"), QStringLiteral("/files/style-applied"),
                         QStringLiteral("/files/system-refused")}));
}

TEST_F(MainIEEngineTest, ALocalPagesScriptReadsNoFileThroughAFrameWhileItsOwnFramesShow) {
  WriteBesideAndOwnParts();
  // The page's own frame, with its picture and style sheet and a link on.
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/frame.htm"),
                           QStringLiteral("<html><body>%1<a id=\"next\" href=\"second.htm\">next</a></body></html>")
                               .arg(OwnPartsReported(QStringLiteral("frame-"), QStringLiteral("parent.report")))));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/second.htm"),
                           QStringLiteral("<html><body><script>parent.report('second', 'shown');</script></body></html>")));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/blank.htm"), QStringLiteral("<html><body>blank</body></html>")));
  // Each frame a script makes for, or sends to, the file beside the page
  // reports what the script read of it, or "refused".
  const QString page = Page(
      QStringLiteral("framer.htm"),
      QStringLiteral("<html><body><script>"
                     "var reported = {};"
                     "function report(name, what) {"
                     " if (reported[name]) return; reported[name] = true;"
                     " new Image().src = '%1' + name + '-' + what; }"
                     "function read(frame) {"
                     " try { return frame.contentDocument.body.innerText.trim() || 'refused'; }"
                     " catch (e) { return 'refused'; } }"
                     "function watch(name, frame) {"
                     " frame.onload = function() { report(name, read(frame)); };"
                     " setTimeout(function() { report(name, 'refused'); }, 4000); }"
                     "window.onload = function() {"
                     " var own = document.getElementById('own');"
                     " report('own', read(own) == 'next' ? 'shown' : 'missing');"
                     " var made = document.createElement('iframe');"
                     " watch('made', made); made.src = 'beside.txt'; document.body.appendChild(made);"
                     " var object = document.createElement('object');"
                     " watch('object', object); object.type = 'text/plain'; object.data = 'beside.txt';"
                     " document.body.appendChild(object);"
                     " var sent = document.getElementById('sent');"
                     " watch('sent', sent); sent.src = 'beside.txt';"
                     " own.contentDocument.getElementById('next').click();"
                     "};"
                     "</script><iframe id=\"own\" src=\"frame.htm\"></iframe>"
                     "<iframe id=\"sent\" src=\"blank.htm\"></iframe></body></html>")
          .arg(httpd_.Url(QStringLiteral("/files/"))));
  EXPECT_EQ(Reports(page, 7),
            (QStringList{QStringLiteral("/files/frame-picture-shown"), QStringLiteral("/files/frame-style-applied"),
                         QStringLiteral("/files/made-refused"), QStringLiteral("/files/object-refused"),
                         QStringLiteral("/files/own-shown"), QStringLiteral("/files/second-shown"),
                         QStringLiteral("/files/sent-refused")}));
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
