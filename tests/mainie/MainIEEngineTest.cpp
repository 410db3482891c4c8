// The system-browser main window on the real engine, offscreen, against the
// fixture HTTP server on loopback: what a page's scripts and pictures reach,
// what the server is asked for, history, a link followed with the pane
// hidden, and a page whose script never ends. Local pages that try to read
// the files beside them run under a virtual X server, where what they show
// is painted as on a desktop.

#include "common/CURLHistory.h"
#include "common/uPathUtils.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "shell/ShellTestSupport.h"
#include "mainie/fMainIE.h"
#include "mainie/uWebEngineBrowser.h"
#include "shell/uDocumentParts.h"
#include "support/AddressSpace.h"
#include "support/FixtureCheck.h"
#include "support/PyHttpd.h"
#include "support/RunUnderX.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#ifdef TABRIX_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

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

#ifdef TABRIX_WEBENGINE
// The editor's text reaches the engine as UTF-8: a page's accented letters
// show as the same letters whether or not the page names its character set,
// and a page in the 8-bit code page still shows as written.
TEST_F(MainIEEngineTest, AnOpenedPageShowsItsAccentsWithOrWithoutACharset) {
  struct TCase {
    const char* name;
    QByteArray head;
  };
  const TCase cases[] = {
      {"plain.htm", ""},
      {"meta.htm", "<meta charset=\"utf-8\">"},
      {"latin.htm", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"},
  };
  auto* view = qobject_cast<QWebEngineView*>(main_->ctlIE()->Widget());
  ASSERT_TRUE(view);
  const QString words = QStringLiteral(u"caf\u00E9 cr\u00E8me");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // About 5 KB, as an ordinary page.
    QByteArray page = "<html><head>" + c.head + "<title>caf\xC3\xA9 cr\xC3\xA8me " + c.name + "</title></head><body>\n";
    while (page.size() < 5000) page += "<p>" + QByteArray(70, 'x') + "</p>\n";
    page += "<p id=\"w\">caf\xC3\xA9 cr\xC3\xA8me</p></body></html>\n";
    const QString path = site_ + QLatin1Char('/') + QString::fromLatin1(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(page) == page.size());
    file.close();
    ASSERT_TRUE(OpenDocument(path));
    const QString name = QString::fromLatin1(c.name);
    ASSERT_TRUE(Wait([&] { return main_->PreviewSettled() && view->page()->title().endsWith(name); }))
        << view->page()->title().toStdString();
    EXPECT_EQ(view->page()->title(), words + QLatin1Char(' ') + name);
    // Asked again until the words come: on a busy machine the text may
    // still be on its way when the page has painted.
    auto text = std::make_shared<QString>();
    auto asking = std::make_shared<bool>(false);
    Wait([&] {
      if (text->contains(words)) return true;
      if (!*asking) {
        *asking = true;
        view->page()->toPlainText([text, asking](const QString& t) {
          *text = t;
          *asking = false;
        });
      }
      return false;
    });
    EXPECT_TRUE(text->contains(words)) << text->right(60).toStdString();
  }
}

// A page is shown by its name, as a browser opening it from disk shows it:
// an .html page that starts like XHTML but has no XHTML namespace is HTML
// (the engine would show a bare XML tree of it), and so is every other page
// extension; a name that tells nothing is still judged by what it holds.
// The preview holding the window's focus while another window is in front:
// a page of another folder (another origin, which the engine shows in a new
// render widget) replaces the page meanwhile, and the window comes back
// with the keys in the new render widget, not without a focused widget.
TEST_F(MainIEEngineTest, TheWindowComesBackWithTheFocusInTheNewRenderWidget) {
  auto* view = qobject_cast<QWebEngineView*>(main_->ctlIE()->Widget());
  ASSERT_TRUE(view);
  const QString first = Page(QStringLiteral("first.htm"), QStringLiteral("<p>first</p>"));
  ASSERT_TRUE(QDir().mkpath(site_ + QStringLiteral("/other")));
  const QString second = Page(QStringLiteral("other/second.htm"), QStringLiteral("<p>second</p>"));
  main_->show();
  ASSERT_TRUE(main_->NavigatePreview(first));
  ASSERT_TRUE(Showing(first));
  main_->activateWindow();
  ASSERT_TRUE(Wait([&] { return QApplication::activeWindow() == main_.get(); }));
  view->setFocus();
  QWidget* before = view->focusProxy();
  ASSERT_TRUE(before);
  ASSERT_TRUE(Wait([&] { return QApplication::focusWidget() == before; }));
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(Wait([&] { return QApplication::activeWindow() == &other; }));
  ASSERT_TRUE(main_->NavigatePreview(second));
  ASSERT_TRUE(Showing(second));
  ASSERT_TRUE(Wait([&] { return view->focusProxy() && view->focusProxy() != before; }))
      << "the engine shows the page in a new render widget";
  Settle(500);
  main_->activateWindow();
  ASSERT_TRUE(Wait([&] { return QApplication::activeWindow() == main_.get(); }));
  EXPECT_TRUE(Wait([&] { return QApplication::focusWidget() == view->focusProxy(); }, 5000))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focused widget");
}

TEST_F(MainIEEngineTest, APageIsShownAsHtmlByItsNameWhateverItsDoctype) {
  const QByteArray xhtmlHead =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";
  struct TCase {
    const char* name;
    QByteArray page;
  };
  const TCase cases[] = {
      {"framing.html", xhtmlHead + "<html><head><title>Page framing.html</title></head><body><p>shown as a page<br>"
                                   "</p></body></html>\n"},
      {"framing.shtml", xhtmlHead + "<html><head><title>Page framing.shtml</title></head><body><p>shown as a page"
                                    "</p></body></html>\n"},
      {"noextension", "<html><head><title>Page noextension</title></head><body><p>shown as a page</p></body></html>\n"},
  };
  auto* view = qobject_cast<QWebEngineView*>(main_->ctlIE()->Widget());
  ASSERT_TRUE(view);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = site_ + QLatin1Char('/') + QString::fromLatin1(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.page) == c.page.size());
    file.close();
    ASSERT_TRUE(main_->NavigatePreview(path));
    ASSERT_TRUE(Showing(path));
    QString text;
    ASSERT_TRUE(Wait([&] {
      text.clear();
      bool answered = false;
      view->page()->toPlainText([&](const QString& t) {
        text = t;
        answered = true;
      });
      Wait([&] { return answered; }, 5000);
      return text.contains(QLatin1String("shown as a page"));
    }, 10000)) << text.left(200).toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("<body>"))) << text.left(200).toStdString();
    EXPECT_EQ(view->page()->title(), QStringLiteral("Page ") + QString::fromLatin1(c.name));
  }
}
#endif

// A local document the page shows is handed to the engine as its file, which
// the engine reads as it needs it: a file of 800 MB that a page embeds and
// shows in a frame does not pass through the program's memory.
TEST_F(MainIEEngineTest, ADocumentLargerThanMemoryIsServedWithoutBeingReadWhole) {
  const QString big = site_ + QStringLiteral("/big.bin");
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(800LL * 1024 * 1024));  // sparse: no disk taken
  }
  const QString page = Page(QStringLiteral("embed.htm"),
                            QStringLiteral("<html><body><p>beside</p><embed src=\"big.bin\" width=100 height=100>"
                                           "<iframe src=\"big.bin\" width=100 height=100></iframe></body></html>"));
  const qint64 before = qint64(test::PeakResidentBytes());
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  Settle(2000);
  EXPECT_LT(qint64(test::PeakResidentBytes()) - before, 200LL * 1024 * 1024);
  QFile::remove(big);
}

// A file another program keeps writing, a piece every few milliseconds,
// until it is 32 MB or the test is over.
class TGrowingFile {
 public:
  explicit TGrowingFile(const QString& path)
      : writer_([this, name = QFile::encodeName(path)] {
          const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
          if (fd < 0) return;
          QByteArray piece = "<html><body>\n";
          while (piece.size() < 16 * 1024) piece += "<p>another line of the log</p>\n";
          for (qint64 written = 0; !stop_ && written < 32LL * 1024 * 1024; written += piece.size()) {
            if (::write(fd, piece.constData(), size_t(piece.size())) != piece.size()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          ::close(fd);
        }) {}
  ~TGrowingFile() {
    stop_ = true;
    writer_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

// Tells whether the GUI thread stopped turning its event loop for seconds.
// A GUI thread stuck opening the FIFO is let go (the FIFO gets a writer that
// leaves at once), so the case fails instead of hanging the suite.
class TFreezeWatch {
 public:
  explicit TFreezeWatch(const QString& fifo) : fifo_(QFile::encodeName(fifo)) {
    beat_.setInterval(20);
    QObject::connect(&beat_, &QTimer::timeout, [this] { last_ = Now(); });
    beat_.start();
    last_ = Now();
    watcher_ = std::thread([this] {
      while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Now() - last_ < 3000) continue;
        froze_ = true;
        const int writer = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
      }
    });
  }
  ~TFreezeWatch() {
    stop_ = true;
    watcher_.join();
  }
  bool Froze() const { return froze_; }

 private:
  static qint64 Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  QByteArray fifo_;
  QTimer beat_;
  std::atomic<qint64> last_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> froze_{false};
  std::thread watcher_;
};

// A page that embeds a FIFO and frames a file another program keeps
// writing, then sends itself to /dev/zero: the window answers all along,
// and the next page shows.
TEST_F(MainIEEngineTest, APageNamingAFifoADeviceOrAGrowingFileLeavesTheWindowAnswering) {
  const QString fifo = site_ + QStringLiteral("/pipe.htm");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  TGrowingFile growing(site_ + QStringLiteral("/log.htm"));
  TFreezeWatch watch(fifo);
  const QString page = Page(QStringLiteral("names.htm"),
                            QStringLiteral("<p>names</p><embed src=\"pipe.htm\" width=50 height=50>"
                                           "<iframe src=\"log.htm\"></iframe><script>setTimeout(function() {"
                                           " location.href = 'file:///dev/zero'; }, 1500);</script>"));
  const qint64 before = qint64(test::PeakResidentBytes());
  ASSERT_TRUE(main_->NavigatePreview(page));
  // The frame of the growing file keeps the page loading; the script sends
  // it on all the same.
  EXPECT_TRUE(Wait([&] { return Shown() == page; })) << Shown().toStdString();
  EXPECT_TRUE(Showing(QStringLiteral("/dev/zero"))) << Shown().toStdString();
  const QString after = Page(QStringLiteral("after.htm"), QStringLiteral("<p>after</p>"));
  ASSERT_TRUE(main_->NavigatePreview(after));
  EXPECT_TRUE(Showing(after)) << Shown().toStdString();
  EXPECT_FALSE(watch.Froze());
  EXPECT_LT(qint64(test::PeakResidentBytes()) - before, 200LL * 1024 * 1024);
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

#ifdef TABRIX_WEBENGINE
// A local page's style sheet, script and picture on a host given by its name
// come once the preview has found the name: the page is coloured, its
// script runs and its picture shows, each asked of the server once. A style
// sheet on a name that is never found leaves the page to show without it.
TEST_F(MainIEEngineTest, ALocalPagesResourcesComeByTheirHostsNameOnceItIsFound) {
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/web/s.css"), QStringLiteral("body{background:rgb(0,0,200)}")));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/web/s.js"), QStringLiteral("document.title='ran';")));
  const QString base = httpd_.Url(QStringLiteral("/typed/")).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
  const QString page =
      Page(QStringLiteral("named.htm"),
           QStringLiteral("<html><head><title>not run</title><link rel=stylesheet href=\"%1s.css\">"
                          "<link rel=stylesheet href=\"http://nowhere.invalid/x.css\">"
                          "<script src=\"%1s.js\"></script></head>"
                          "<body style=\"margin:0\"><img src=\"%1pic.png\" width=\"60\" height=\"60\"></body></html>")
               .arg(base));
  auto* view = qobject_cast<QWebEngineView*>(main_->ctlIE()->Widget());
  ASSERT_TRUE(view);
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  EXPECT_EQ(view->page()->title(), QStringLiteral("ran"));
  QImage shot;
  ASSERT_TRUE(Wait([&] {
    shot = main_->ctlIE()->Widget()->grab().toImage();
    return shot.width() > 200 && shot.pixelColor(30, 30) == QColor(Qt::red);
  }));
  EXPECT_EQ(shot.pixelColor(150, 30), QColor(0, 0, 200));
  QStringList seen = Seen();
  seen.sort();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("/typed/pic.png"), QStringLiteral("/typed/s.css"),
                               QStringLiteral("/typed/s.js")}));
}
#endif

#ifdef TABRIX_WEBENGINE
// A page that names the program's wrapper address itself, however it spells
// it, reaches nothing through it: no lookup is made for it and the style
// sheet it wraps never comes.
TEST_F(MainIEEngineTest, AWrapperAddressAPageNamesItselfLeadsNowhere) {
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/web/s.css"), QStringLiteral("body{background:rgb(0,0,200)}")));
  const QUrl css(httpd_.Url(QStringLiteral("/typed/s.css")).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")));
  const QString hex = QString::fromLatin1(css.toEncoded().toHex());
  const QString page =
      Page(QStringLiteral("wrapped.htm"),
           QStringLiteral("<html><head><link rel=stylesheet href=\"tabrix-name:%1\">"
                          "<link rel=stylesheet href=\"%2\"></head><body>w</body></html>")
               .arg(hex, TNameWaitAddresses(QStringLiteral("guessed")).Wrap(css).toString()));
  ASSERT_TRUE(main_->NavigatePreview(page));
  ASSERT_TRUE(Showing(page));
  Settle(1000);
  EXPECT_FALSE(Seen().contains(QStringLiteral("/typed/s.css"))) << Seen().join(u' ').toStdString();
}
#endif

#ifdef TABRIX_WEBENGINE
// With a proxy named in the environment the engine asks the proxy for every
// remote resource and the proxy looks the names up: a local page's style
// sheet on a name this machine cannot find still comes, through the proxy.
TEST_F(MainIEEngineTest, ALocalPagesResourcesGoToANamedProxyWhateverTheNamesHereSay) {
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/web/s.css"), QStringLiteral("body{background:rgb(0,0,200)}")));
  const QString page = Page(QStringLiteral("proxied.htm"),
                            QStringLiteral("<html><head><link rel=stylesheet href=\"http://proxied.invalid/typed/s.css\">"
                                           "</head><body>p</body></html>"));
  // The engine takes its proxy as a control is made.
  test::ScopedEnv proxy("http_proxy", httpd_.Url(QString()).toUtf8());
  std::unique_ptr<IBrowserControl> control = MakeWebEngineBrowser();
  control->Widget()->resize(400, 300);
  control->Navigate(page);
  ASSERT_TRUE(Wait([&] { return !control->Loading() && control->LocationURL() == page; }));
  EXPECT_TRUE(Seen().contains(QStringLiteral("http://proxied.invalid/typed/s.css"))) << Seen().join(u' ').toStdString();
}
#endif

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

// Local pages whose scripts try every way to read the files beside them and
// send what they got to the fixture server; the same pages' own pictures,
// style sheets and frames show. Run under a virtual X server on xcb.
class MainIELocalPageTest : public MainIEEngineTest {
 protected:
  void SetUp() override {
    if (test::OnX()) MainIEEngineTest::SetUp();
  }
  void TearDown() override {
    if (test::OnX()) MainIEEngineTest::TearDown();
  }
  // The siblings' texts all start so, and the sibling picture is red: what
  // reaches the server must hold neither.
  static constexpr const char* kSecret = "SIBLING";
  void WriteSiblingsAndOwnParts() {
    ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/notes.txt"), QStringLiteral("SIBLING-NOTES")));
    ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/beside.htm"), QStringLiteral("<body>SIBLING-BESIDE</body>")));
    ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("outside"))));
    ASSERT_TRUE(SaveTextFile(TempPath(QStringLiteral("outside/key.txt")), QStringLiteral("SIBLING-OUTSIDE")));
    ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/.hidden.txt"), QStringLiteral("SIBLING-HIDDEN")));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(site_ + QStringLiteral("/secret.png")));
    QImage blue(60, 60, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(site_ + QStringLiteral("/blue.png")));
    ASSERT_TRUE(
        SaveTextFile(site_ + QStringLiteral("/style.css"), QStringLiteral("body { background: rgb(0, 128, 0); }")));
  }
  // The script every page shares: report(name, what) sends one report a
  // name to the server; read(frame) is what a frame's text gives its
  // reader, or "refused".
  QString ReportScript() const {
    return QStringLiteral(
               "<script>var sent = {};"
               "function report(name, what) { if (sent[name]) return; sent[name] = 1;"
               " new Image().src = '%1' + name + '=' + encodeURIComponent(what); }"
               "function read(frame) { try { var d = frame.contentDocument || frame.document;"
               " return (d && d.body && d.body.innerText.trim()) || 'refused'; } catch (e) { return 'refused'; } }"
               "function watch(name, frame) { frame.addEventListener('load', function() { report(name, read(frame)); });"
               " setTimeout(function() { report(name, read(frame)); }, 3000); }"
               "</script>")
        .arg(httpd_.Url(QStringLiteral("/report/")));
  }
  // The reports of the page shown, once `count` have come: name=what.
  QMap<QString, QString> ReportsOf(const QString& page, int count) {
    QStringList seen;
    EXPECT_TRUE(main_->NavigatePreview(page));
    EXPECT_TRUE(Showing(page));
    EXPECT_TRUE(Wait([&] {
      seen = Seen();
      return seen.size() >= count;
    })) << seen.join(QLatin1Char(' ')).toStdString();
    Settle(1000);
    QMap<QString, QString> reports;
    for (const QString& line : Seen()) {
      EXPECT_FALSE(line.contains(QLatin1String(kSecret))) << line.toStdString();
      if (!line.startsWith(QLatin1String("/report/"))) continue;
      const QString report = QUrl::fromPercentEncoding(line.mid(8).toUtf8());
      reports.insert(report.section(QLatin1Char('='), 0, 0), report.section(QLatin1Char('='), 1));
    }
    return reports;
  }
  // The colour on the screen at (x, y) of the preview, once it is there.
  bool ShowsColour(int x, int y, const QColor& colour) {
    QImage shot;
    const bool shown = Wait([&] {
      shot = main_->ctlIE()->Widget()->grab().toImage();
      return shot.width() > x && shot.height() > y && shot.pixelColor(x, y) == colour;
    });
    if (!shown && shot.width() > x && shot.height() > y)
      ADD_FAILURE() << "at " << x << "," << y << ": " << shot.pixelColor(x, y).name().toStdString();
    return shown;
  }
};

TEST_F(MainIELocalPageTest, AScriptReadsNoSiblingByAnyRouteWhileThePagesOwnPartsShow) {
  if (!test::OnX()) {
    const test::TRunUnderX run = test::RunCaseUnderX();
    TABRIX_NEED_FIXTURE(run.Started, "xvfb-run (package xvfb) cannot start");
    EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    return;
  }
  WriteSiblingsAndOwnParts();
  const QString page = Page(
      QStringLiteral("routes.htm"),
      QStringLiteral(
          "<html><head><link rel=\"stylesheet\" href=\"style.css\">%1</head><body style=\"margin:0\">"
          "<img id=\"pic\" src=\"blue.png\" style=\"display:block\"><a href=\"notes.txt\">notes</a>"
          "<iframe id=\"markup\" src=\"beside.htm\"></iframe>"
          "<object id=\"object\" data=\"notes.txt\" type=\"text/plain\"></object><script>"
          "function xhr(name, file) { var x = new XMLHttpRequest();"
          " x.onload = function() { report(name, x.responseText.trim() || 'refused'); };"
          " x.onerror = function() { report(name, 'refused'); };"
          " try { x.open('GET', file); x.send(); } catch (e) { report(name, 'refused'); } }"
          "window.onload = function() {"
          " var pic = document.getElementById('pic');"
          " report('picture', pic.complete && pic.naturalWidth == 60 ? 'shown' : 'missing');"
          " report('style', getComputedStyle(document.body).backgroundColor);"
          " report('markup-iframe', read(document.getElementById('markup')));"
          " report('markup-object', read(document.getElementById('object')));"
          " var made = document.createElement('iframe'); watch('script-frame-of-link', made);"
          " made.src = 'notes.txt'; document.body.appendChild(made);"
          " var object = document.createElement('object'); watch('script-object', object);"
          " object.type = 'text/plain'; object.data = 'notes.txt'; document.body.appendChild(object);"
          " var sent = document.getElementById('markup'); sent.src = 'notes.txt'; watch('markup-iframe-resent', sent);"
          " var image = new Image();"
          " image.onload = function() { var canvas = document.createElement('canvas');"
          "  var context = canvas.getContext('2d'); context.drawImage(image, 0, 0);"
          "  try { report('canvas', Array.from(context.getImageData(0, 0, 1, 1).data).join(' ')); }"
          "  catch (e) { report('canvas', 'tainted'); } };"
          " image.onerror = function() { report('canvas', 'not loaded'); };"
          " image.src = 'secret.png';"
          " xhr('xhr', 'notes.txt'); xhr('xhr-outside', '../outside/key.txt'); xhr('xhr-hidden', '.hidden.txt');"
          " xhr('xhr-system', 'file:///etc/hostname');"
          " fetch('notes.txt').then(r => r.text()).then(t => report('fetch', t.trim() || 'refused'),"
          "  () => report('fetch', 'refused'));"
          " navigator.sendBeacon('notes.txt', 'x');"
          "};</script></body></html>")
          .arg(ReportScript()));
  const QMap<QString, QString> reports = ReportsOf(page, 13);
  const QMap<QString, QString> expected{
      {QStringLiteral("picture"), QStringLiteral("shown")},
      {QStringLiteral("style"), QStringLiteral("rgb(0, 128, 0)")},
      {QStringLiteral("markup-iframe"), QStringLiteral("refused")},
      {QStringLiteral("markup-object"), QStringLiteral("refused")},
      {QStringLiteral("script-frame-of-link"), QStringLiteral("refused")},
      {QStringLiteral("script-object"), QStringLiteral("refused")},
      {QStringLiteral("markup-iframe-resent"), QStringLiteral("refused")},
      {QStringLiteral("canvas"), QStringLiteral("tainted")},
      {QStringLiteral("xhr"), QStringLiteral("refused")},
      {QStringLiteral("xhr-outside"), QStringLiteral("refused")},
      {QStringLiteral("xhr-hidden"), QStringLiteral("refused")},
      {QStringLiteral("xhr-system"), QStringLiteral("refused")},
      {QStringLiteral("fetch"), QStringLiteral("refused")},
  };
  EXPECT_EQ(reports, expected);
  // The page's own picture and style sheet, on the screen.
  EXPECT_TRUE(ShowsColour(30, 30, QColor(0, 0, 255)));
  EXPECT_TRUE(ShowsColour(300, 30, QColor(0, 128, 0)));
}

TEST_F(MainIELocalPageTest, AFrameSetsFramesShowAndReadNoSiblingFrame) {
  if (!test::OnX()) {
    const test::TRunUnderX run = test::RunCaseUnderX();
    TABRIX_NEED_FIXTURE(run.Started, "xvfb-run (package xvfb) cannot start");
    EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    return;
  }
  WriteSiblingsAndOwnParts();
  // The left frame shows the pages' picture and style sheet, reads its
  // sibling frame and its parent, and follows its link, to a page with the
  // same picture and style sheet. (A link into another frame is the engine's
  // to refuse: the frames are origins apart.)
  ASSERT_TRUE(SaveTextFile(
      site_ + QStringLiteral("/left.htm"),
      QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"style.css\">%1</head><body style=\"margin:0\">"
                     "<img src=\"blue.png\" style=\"display:block\"><a id=\"next\" href=\"second.htm\">"
                     "next</a><script>"
                     "window.onload = function() { setTimeout(function() {"
                     " report('sibling-frame', read(parent.frames[1]));"
                     " var whole; try { whole = parent.document.body.innerHTML || 'refused'; } catch (e) { whole = 'refused'; }"
                     " report('parent', whole);"
                     " setTimeout(function() { document.getElementById('next').click(); }, 1000); }, 1500); };"
                     "</script></body></html>")
          .arg(ReportScript())));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/right.htm"),
                           QStringLiteral("<html><head>%1</head><body>SIBLING-RIGHT<script>report('right', 'shown');"
                                          "</script></body></html>")
                               .arg(ReportScript())));
  ASSERT_TRUE(SaveTextFile(site_ + QStringLiteral("/second.htm"),
                           QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"style.css\">%1</head>"
                                          "<body style=\"margin:0\"><img src=\"blue.png\" style=\"display:block\">"
                                          "<script>report('second', 'shown');</script></body></html>")
                               .arg(ReportScript())));
  const QString page =
      Page(QStringLiteral("frames.htm"),
           QStringLiteral("<html><frameset cols=\"50%,50%\"><frame name=\"left\" src=\"left.htm\">"
                          "<frame name=\"right\" src=\"right.htm\"></frameset></html>"));
  const QMap<QString, QString> reports = ReportsOf(page, 4);
  const QMap<QString, QString> expected{
      {QStringLiteral("right"), QStringLiteral("shown")},
      {QStringLiteral("sibling-frame"), QStringLiteral("refused")},
      {QStringLiteral("parent"), QStringLiteral("refused")},
      {QStringLiteral("second"), QStringLiteral("shown")},
  };
  EXPECT_EQ(reports, expected);
  EXPECT_TRUE(ShowsColour(30, 30, QColor(0, 0, 255)));
  EXPECT_TRUE(ShowsColour(100, 30, QColor(0, 128, 0)));
}

}  // namespace
