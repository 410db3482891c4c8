// The preview pane of the real program under X, as a user meets it: a page
// saved elsewhere takes its preview along and leaves no preview file behind,
// a click on the preview gives it the keys, and the browser-window preview
// still shows the pages opened after a link was followed in it. The pages
// paint their backgrounds in colours no other part of the screen shows, so
// that the preview can be found in the screen's picture.

#include "DesktopFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tabrix::desktop;

namespace {

// A name server on a loopback address that takes every question, by UDP and
// by TCP, and answers none: what a machine whose network is gone meets, each
// lookup waiting out the resolver's time-outs. Port 53 needs root.
class TSilentNameServer {
 public:
  static constexpr const char* kAddress = "127.0.0.77";
  TSilentNameServer() {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(53);
    inet_pton(AF_INET, kAddress, &where.sin_addr);
    const auto* address = reinterpret_cast<const sockaddr*>(&where);
    udp_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    tcp_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(tcp_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Connections wait in the backlog, never accepted; datagrams are never read.
    ok_ = udp_ >= 0 && tcp_ >= 0 && ::bind(udp_, address, sizeof where) == 0 &&
          ::bind(tcp_, address, sizeof where) == 0 && ::listen(tcp_, 64) == 0;
  }
  ~TSilentNameServer() {
    if (udp_ >= 0) ::close(udp_);
    if (tcp_ >= 0) ::close(tcp_);
  }
  TSilentNameServer(const TSilentNameServer&) = delete;
  TSilentNameServer& operator=(const TSilentNameServer&) = delete;
  bool Listening() const { return ok_; }

 private:
  int udp_ = -1;
  int tcp_ = -1;
  bool ok_ = false;
};

// Port 53 and the program's own resolv.conf (a mount namespace) need root:
// a test that needs them skips where it is not root, saying so, and fails
// under CI only where root has them and the server still cannot listen.
#define NEED_SILENT_NAME_SERVER(server)                                                       \
  TABRIX_NEED_ROOT("a name server on port 53 and a resolv.conf of the program's own");        \
  TABRIX_NEED_FIXTURE((server).Listening(), std::string("no name server could listen on ") + \
                                                TSilentNameServer::kAddress + ":53")

// A web server on the loopback address serving a folder, reached by the
// name localhost: python's own, on a port the system picks.
class TLocalWebServer {
 public:
  explicit TLocalWebServer(const QString& folder) {
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                              QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                              QStringLiteral("--directory"), folder});
    // "Serving HTTP on 127.0.0.1 port 41234 (http://127.0.0.1:41234/) ..."
    QByteArray said;
    WaitUntil(
        [&] {
          server_.waitForReadyRead(50);
          said += server_.readAll();
          const qsizetype at = said.indexOf(" port ");
          if (at >= 0) port_ = said.mid(at + 6).split(' ').first().toUShort();
          return port_ != 0 || server_.state() == QProcess::NotRunning;
        },
        10000);
  }
  ~TLocalWebServer() {
    server_.kill();
    server_.waitForFinished(5000);
  }
  quint16 Port() const { return port_; }

 private:
  QProcess server_;
  quint16 port_ = 0;
};

// Busy loops on the machine's cores but one (at most three), as a machine
// busy with other work: the program's threads and the engine's processes
// get their turns later, and in other orders.
class TBusyCores {
 public:
  TBusyCores() {
    const int loops = std::clamp(QThread::idealThreadCount() - 1, 1, 3);
    for (int i = 0; i < loops; ++i)
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~TBusyCores() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }
  TBusyCores(const TBusyCores&) = delete;
  TBusyCores& operator=(const TBusyCores&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The preview's address box as it names each page: pictures of the
// preview's toolbar taken while each page is shown alone and settled,
// compared only where they differ from one another (the names), so that
// the buttons' states do not count.
class TAddressPictures {
 public:
  explicit TAddressPictures(const QRect& toolbar) : toolbar_(toolbar) {}
  void Add(const QImage& screen) { pictures_.append(screen); }
  // Where the names differ; false when two pages' names look alike.
  bool Finish() {
    for (qsizetype i = 0; i < pictures_.size(); ++i)
      for (qsizetype j = i + 1; j < pictures_.size(); ++j) names_ |= ChangedArea(pictures_[i], pictures_[j], toolbar_);
    for (qsizetype i = 0; i < pictures_.size(); ++i)
      for (qsizetype j = i + 1; j < pictures_.size(); ++j)
        if (ChangedPixels(pictures_[i], pictures_[j], names_) < 10) return false;
    return !names_.isEmpty();
  }
  // The page the box names on the screen; -1 for none of them.
  int Named(const QImage& screen) const {
    for (qsizetype i = 0; i < pictures_.size(); ++i)
      if (ChangedPixels(pictures_[i], screen, names_) == 0) return int(i);
    return -1;
  }

 private:
  QRect toolbar_;
  QRect names_;
  QList<QImage> pictures_;
};

class PreviewDesktopTest : public DesktopFixture {
 protected:
  // Where the screen shows that colour.
  static QRect AreaOf(const QImage& screen, QRgb colour) {
    QRect area;
    for (int y = 0; y < screen.height(); y += 2)
      for (int x = 0; x < screen.width(); x += 2)
        if ((screen.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) area |= QRect(x, y, 2, 2);
    return area;
  }
  // Waits until the screen shows the colour over at least a 100 by 50 area.
  static QRect WaitForArea(QRgb colour, int timeoutMs = 20000) {
    QRect area;
    WaitUntil(
        [&] {
          area = AreaOf(Screen(), colour);
          return area.width() >= 100 && area.height() >= 50;
        },
        timeoutMs);
    return area;
  }
  // The screen once the area has held still for a moment (at most 5 s).
  static QImage StillScreen(const QRect& area) {
    QImage last = Screen();
    WaitUntil(
        [&] {
          const QImage now = Screen();
          const bool still = ChangedPixels(last, now, area) == 0;
          last = now;
          return still;
        },
        5000);
    return last;
  }
  // File > Open by its key, the page's path typed into the dialog: true
  // once the main window has the focus again and names the page.
  static bool OpenTyped(TProgram& program, const QString& path) {
    const int windows = program.Windows().size();
    Key(QStringLiteral("ctrl+o"));
    if (!program.WaitMoreWindows(windows)) return false;
    Type(path);
    Key(QStringLiteral("Return"));
    const QString name = QFileInfo(path).fileName();
    return WaitUntil(
        [&] { return ActiveWindow() == program.MainWindow() && WindowName(program.MainWindow()).contains(name); },
        10000);
  }
  // Installed manual pages (material no one here wrote) copied into a
  // folder of the user's, each with a rule first in its head that paints
  // it all in ManualColour(i), so that the screen's picture tells which
  // page the preview shows. Their paths; empty when a manual is missing.
  static QStringList CopyManuals(const TSandbox& box, const QString& folder) {
    static const char* const kPages[] = {"manual-intro.html", "QuickStart.html", "dist.readme.html",
                                         "faq.html",          "cg-manual.html",  "manual-core.html"};
    QStringList paths;
    if (!QDir().mkpath(box.File(folder))) return {};
    for (int i = 0; i < int(std::size(kPages)); ++i) {
      QByteArray page = InstalledManual(QStringLiteral("/usr/share/doc/valgrind/html/") + QLatin1String(kPages[i]));
      if (page.isEmpty()) return {};
      const QByteArray rule = "<style>* { background: #" +
                              QByteArray::number(ManualColour(i) & 0xFFFFFF, 16).rightJustified(6, '0') +
                              " !important }</style>";
      const qsizetype head = page.toLower().indexOf("<head");
      const qsizetype at = head < 0 ? 0 : page.indexOf('>', head) + 1;
      page.insert(at, rule);
      paths << box.Write(folder + QLatin1Char('/') + QLatin1String(kPages[i]), page);
    }
    return paths;
  }
  static QRgb ManualColour(int page) {
    static const QRgb kColours[] = {0xC04830, 0x38B048, 0x4838C0, 0xB8A828, 0x28A8B8, 0xA828B0};
    return kColours[page];
  }
  // The preview's toolbar: the band of its buttons and address box,
  // above the ruler that tops the page.
  static QRect PreviewToolbar(const QRect& window, const QRect& page) {
    return QRect(window.left(), page.top() - kRulerAndToolbar, window.width(), kToolbar) & window;
  }
  static constexpr int kRulerAndToolbar = 44;
  static constexpr int kToolbar = 22;
  // File > Close by its key: true once the main window no longer names the
  // page; a question about saving it is answered with answer.
  static bool CloseTyped(TProgram& program, const QString& path, const char* answer = nullptr) {
    const int windows = program.Windows().size();
    Key(QStringLiteral("ctrl+w"));
    if (answer) {
      if (!program.WaitMoreWindows(windows)) return false;
      Key(QString::fromLatin1(answer));
      if (!program.WaitWindows(windows)) return false;
    }
    const QString name = QFileInfo(path).fileName();
    return WaitUntil([&] { return !WindowName(program.MainWindow()).contains(name); }, 10000);
  }
  static bool Fails(const std::string& why, const QString& picture = {}) {
    if (!picture.isEmpty()) Screen(picture);
    ADD_FAILURE() << why;
    return false;
  }
  // Each manual opened alone and left to settle: the address box's
  // pictures naming them.
  static bool TakeAddressPictures(TProgram& program, const QStringList& manuals, std::optional<TAddressPictures>& pictures) {
    const QRect window = WindowGeometry(program.MainWindow());
    for (int i = 0; i < manuals.size(); ++i) {
      const std::string which = "manual " + std::to_string(i);
      if (!OpenTyped(program, manuals[i])) return Fails(which + " does not open");
      const QRect page = WaitForArea(ManualColour(i));
      if (page.height() < 50) return Fails(which + " is not shown", QStringLiteral("browser-preview-alone-%1").arg(i));
      if (!pictures) pictures.emplace(PreviewToolbar(window, page));
      QThread::msleep(1000);
      pictures->Add(StillScreen(window));
      if (!CloseTyped(program, manuals[i])) return Fails(which + " does not close");
    }
    return pictures->Finish() || Fails("two manuals' names look alike in the address box");
  }
  // Whether, within a few seconds, the preview shows that manual and its
  // address box names it; a picture of the screen is kept when not.
  static bool ShowsManual(const TAddressPictures& pictures, int page, const QString& picture) {
    int named = -1;
    QImage screen;
    const bool shown = WaitUntil(
        [&] {
          screen = Screen();
          named = pictures.Named(screen);
          const QRect area = AreaOf(screen, ManualColour(page));
          return named == page && area.width() >= 100 && area.height() >= 50;
        },
        kShownWithinMs);
    if (!shown) {
      screen.save(PicturesFolder() + QLatin1Char('/') + picture + QStringLiteral(".png"));
      ADD_FAILURE() << "manual " << page << " is not shown within seconds; the address box names "
                    << (named < 0 ? std::string("none of the manuals") : "manual " + std::to_string(named));
      return false;
    }
    // And it stays: nothing of a page closed comes after it.
    QThread::msleep(1000);
    screen = Screen();
    if (pictures.Named(screen) == page && AreaOf(screen, ManualColour(page)).height() >= 50) return true;
    screen.save(PicturesFolder() + QLatin1Char('/') + picture + QStringLiteral("-later.png"));
    ADD_FAILURE() << "manual " << page << " shown gives way to another page";
    return false;
  }
  static constexpr int kShownWithinMs = 15000;
  // The manual the main window names as the page in front; -1 for none.
  static int InFront(TProgram& program, const QStringList& manuals) {
    const QString title = WindowName(program.MainWindow());
    for (int i = 0; i < manuals.size(); ++i)
      if (title.contains(QLatin1Char('/') + QFileInfo(manuals[i]).fileName())) return i;
    return -1;
  }
  // The program started with the browser window as the preview and the
  // manuals copied beside it, and the address box's pictures of them.
  static std::unique_ptr<TProgram> StartOnManuals(TSandbox& box, bool readOnly, QStringList& manuals,
                                                  std::optional<TAddressPictures>& pictures) {
    PageAlone(box);
    box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:00000001\n"));
    manuals = CopyManuals(box, QStringLiteral("manual"));
    if (manuals.isEmpty()) return nullptr;
    if (readOnly && !box.MakeReadOnly(box.File(QStringLiteral("manual")))) {
      ADD_FAILURE() << "the manuals' folder cannot be made read-only";
      return nullptr;
    }
    auto program = Start(box, {});
    if (program->MainWindow().isEmpty()) return nullptr;
    const QRect window = WindowGeometry(program->MainWindow());
    // Away from the preview and its buttons: nothing lights up there.
    MoveMouse(window.topLeft() + QPoint(window.width() / 2, 4));
    if (!TakeAddressPictures(*program, manuals, pictures)) {
      ADD_FAILURE() << "the manuals opened alone are not each shown, with their names, in the preview";
      return nullptr;
    }
    return program;
  }
  // A page of many lines on a background of that colour ("#RRGGBB").
  static QByteArray LongPage(const char* background, const char* word) {
    QByteArray page = QByteArray("<html>\n<body bgcolor=\"") + background + "\">\n";
    for (int i = 0; i < 200; ++i) page += QByteArray("<p>") + word + " line " + QByteArray::number(i) + "</p>\n";
    return page + "</body>\n</html>\n";
  }
};

// Save As into another folder, then the program's end: the preview follows
// the page to its new folder (its preview file is written there), the
// preview file beside the old name goes at once, and the one beside the
// new name goes at the end.
TEST_F(PreviewDesktopTest, SaveAsOfAPreviewedPageThenExitLeavesNoPreviewFile) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QString oldPreview = box.File(QStringLiteral("~txprev.htm"));
  const QString newPreview = box.File(QStringLiteral("moved/~txprev.htm"));
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(oldPreview); }, 10000)) << "the page is previewed";
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("moved"))));
  ChooseFile(*program, QStringLiteral("ctrl+shift+s"), box.File(QStringLiteral("moved/page.html")));
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(box.File(QStringLiteral("moved/page.html"))); }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("moved/page.html")); },
                        5000));
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(newPreview); }, 10000)) << "the preview follows the page";
  EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(oldPreview); }, 5000)) << "the old folder keeps no preview";
  Screen(QStringLiteral("preview-after-save-as"));
  Exit(*program);
  EXPECT_FALSE(QFileInfo::exists(oldPreview));
  EXPECT_FALSE(QFileInfo::exists(newPreview));
}

// A click on the preview's picture, then Page Down: the preview scrolls and
// the editor stays where it was; also when the preview is refreshed after
// the click (the timer's refresh of text typed just before), and when the
// click brings the program's window forward from behind another one.
TEST_F(PreviewDesktopTest, PageDownAfterAClickOnThePreviewScrollsThePreview) {
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\Scout]\n\"ScoutRefresh\"=dword:00000001\n"
                                 "\"ScoutRefreshRate\"=dword:00000001\n"));
  constexpr QRgb kPreviewBack = 0x30C0A0;
  box.Write(QStringLiteral("page.html"), LongPage("#30C0A0", "preview"));
  auto program = Start(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QRect preview = WaitForArea(kPreviewBack);
  ASSERT_GE(preview.height(), 50) << "the preview shows the page";
  const QRect editor = EditorArea(Screen());
  ASSERT_GT(editor.height(), 50) << "the editor shows";
  const QString previewFile = box.File(QStringLiteral("~txprev.htm"));
  enum { Refreshed, FromBehind };
  for (const int how : {Refreshed, FromBehind}) {
    SCOPED_TRACE(how == Refreshed ? "refreshed after the click" : "window behind another");
    Click(editor.center());
    QProcess other;
    if (how == Refreshed) {
      // Typed just before the click: the timer's refresh comes after it.
      Key(QStringLiteral("ctrl+Home"));
      Type(QStringLiteral("typed"));
      Click(preview.center());
      ASSERT_TRUE(WaitUntil([&] {
        QFile file(previewFile);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("typed");
      }, 10000)) << "the preview is refreshed";
    } else {
      other.start(QStringLiteral("xmessage"), {QStringLiteral("-center"), QStringLiteral("another window")});
      ASSERT_TRUE(WaitUntil([&] { return !ActiveWindow().isEmpty() && ActiveWindow() != program->MainWindow(); },
                            10000))
          << "another window has the focus";
      Click(preview.center());
      ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000));
    }
    // The page is in and painted once the screen holds still.
    const QImage before = StillScreen(preview);
    Key(QStringLiteral("Next"));
    EXPECT_TRUE(WaitUntil([&] { return ChangedPixels(before, Screen(), preview) > 200; }, 5000))
        << "Page Down scrolls the preview";
    EXPECT_LT(ChangedPixels(before, Screen(), editor), 200) << "the editor does not scroll";
    Screen(QStringLiteral("preview-page-down-%1").arg(how));
    if (other.state() != QProcess::NotRunning) {
      other.kill();
      other.waitForFinished();
    }
  }
}

// With the browser window as the preview: after a link followed inside the
// previewed page, a page opened next (from another folder) is previewed.
TEST_F(PreviewDesktopTest, APageOpenedAfterALinkFollowedInTheBrowserWindowIsPreviewed) {
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:00000001\n"));
  constexpr QRgb kFirst = 0xE0A020, kLinked = 0x2060E0, kOpened = 0xA020E0;
  box.Write(QStringLiteral("first.html"),
            "<html><body style=\"background:#E0A020\">\n"
            "<a href=\"linked.html\" style=\"display:block;height:400px;background:#E0A020\">linked</a>\n"
            "</body></html>\n");
  box.Write(QStringLiteral("linked.html"), "<html><body style=\"background:#2060E0\"><p>linked</p></body></html>\n");
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("other"))));
  box.Write(QStringLiteral("other/opened.html"),
            "<html><body style=\"background:#A020E0\"><p>opened</p></body></html>\n");
  auto program = Start(box, {box.File(QStringLiteral("first.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QRect first = WaitForArea(kFirst, 30000);
  ASSERT_GE(first.height(), 50) << "the browser window previews the page";
  Click(first.center());
  EXPECT_GE(WaitForArea(kLinked).height(), 50) << "the link is followed";
  Screen(QStringLiteral("browser-preview-linked"));
  ActivateWindow(program->MainWindow());
  ChooseFile(*program, QStringLiteral("ctrl+o"), box.File(QStringLiteral("other/opened.html")));
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(box.File(QStringLiteral("other/~txprev.htm"))); }, 10000));
  EXPECT_GE(WaitForArea(kOpened).height(), 50) << "the page opened next is previewed";
  Screen(QStringLiteral("browser-preview-opened"));
}

// With the browser window as the preview and a name server that never
// answers (as on a machine whose network is gone): a link followed to a site
// whose name is still being looked up, then File > Close and File > Open of
// a page whose head names a style sheet on another such site. The page shows
// within seconds, without its style sheet, instead of after the resolver's
// time-outs; with the untitled page beside the linked one and with the
// linked page alone.
TEST_F(PreviewDesktopTest, APageWhoseStyleSheetsNameNoServerAnswersIsPreviewedWithinSeconds) {
  TSilentNameServer nameServer;
  NEED_SILENT_NAME_SERVER(nameServer);
  constexpr QRgb kFirst = 0xE08020, kOpened = 0x20A0E0;
  // Three name servers, as many machines have: half a minute of time-outs.
  QByteArray resolver;
  for (int i = 0; i < 3; ++i) resolver += QByteArray("nameserver ") + TSilentNameServer::kAddress + "\n";
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "the linked page alone" : "the untitled page beside");
    TSandbox box;
    if (alone) PageAlone(box);
    box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:00000001\n"));
    box.UseResolverConf(box.Write(QStringLiteral("resolv.conf"), resolver));
    box.Write(QStringLiteral("first.html"),
              "<html><body style=\"background:#E08020\">\n"
              "<a href=\"http://unreachable.example/\" style=\"display:block;height:400px;background:#E08020\">"
              "away</a>\n</body></html>\n");
    ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("other"))));
    box.Write(QStringLiteral("other/opened.html"),
              "<html><head><link rel=stylesheet href=\"http://cdn.unreachable.example/s.css\"></head>"
              "<body style=\"background:#20A0E0\"><p>opened</p></body></html>\n");
    auto program = Start(box, {box.File(QStringLiteral("first.html"))});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    const QRect first = WaitForArea(kFirst, 30000);
    ASSERT_GE(first.height(), 50) << "the browser window previews the page";
    Click(first.center());
    ActivateWindow(program->MainWindow());
    Key(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(WaitUntil([&] { return !WindowName(program->MainWindow()).contains(QStringLiteral("first.html")); },
                          10000))
        << "the page closes";
    ChooseFile(*program, QStringLiteral("ctrl+o"), box.File(QStringLiteral("other/opened.html")));
    ASSERT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("opened.html")); },
                          10000))
        << "the page opens";
    EXPECT_GE(WaitForArea(kOpened, 10000).height(), 50) << "the page opened is previewed within seconds";
    Screen(QStringLiteral("browser-preview-unanswered-names-%1").arg(alone ? "alone" : "beside"));
  }
}

// With the browser window as the preview and a name server that never
// answers: a page naming a hundred hosts by their names, then File > Close
// and File > Open of a page whose head names a style sheet on localhost,
// which a web server here serves. The second page shows styled within
// seconds: the first page's lookups, waiting out the resolver's time-outs,
// hold no place its names need, and localhost needs no lookup.
TEST_F(PreviewDesktopTest, APageAfterOneNamingAHundredUnansweredHostsShowsStyledFromLocalhost) {
  TSilentNameServer nameServer;
  NEED_SILENT_NAME_SERVER(nameServer);
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:00000001\n"));
  QByteArray resolver;
  for (int i = 0; i < 3; ++i) resolver += QByteArray("nameserver ") + TSilentNameServer::kAddress + "\n";
  box.UseResolverConf(box.Write(QStringLiteral("resolv.conf"), resolver));
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("served"))));
  box.Write(QStringLiteral("served/s.css"), "body { background: #C04080 }\n");
  TLocalWebServer server(box.File(QStringLiteral("served")));
  ASSERT_NE(server.Port(), 0) << "the web server starts";
  constexpr QRgb kFirst = 0x50D070, kStyled = 0xC04080;
  QByteArray many = "<html><body style=\"background:#50D070\">\n<p>many hosts</p>\n";
  for (int i = 0; i < 100; ++i)
    many += "<img src=\"http://host" + QByteArray::number(i) + ".unanswered.example/p.png\" alt=\"\">\n";
  box.Write(QStringLiteral("many.html"), many + "<div style=\"height:400px\"></div></body></html>\n");
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("other"))));
  box.Write(QStringLiteral("other/styled.html"),
            "<html><head><link rel=stylesheet href=\"http://localhost:" + QByteArray::number(server.Port()) +
                "/s.css\"></head>\n<body><p>styled</p><div style=\"height:400px\"></div></body></html>\n");
  auto program = Start(box, {box.File(QStringLiteral("many.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  ASSERT_GE(WaitForArea(kFirst, 30000).height(), 50) << "the browser window previews the page";
  Key(QStringLiteral("ctrl+w"));
  ASSERT_TRUE(WaitUntil([&] { return !WindowName(program->MainWindow()).contains(QStringLiteral("many.html")); },
                        10000))
      << "the page closes";
  ChooseFile(*program, QStringLiteral("ctrl+o"), box.File(QStringLiteral("other/styled.html")));
  EXPECT_GE(WaitForArea(kStyled, 10000).height(), 50) << "the page opened next shows styled within seconds";
  Screen(QStringLiteral("browser-preview-styled-after-many-hosts"));
}

// A frames page whose frames name a FIFO, a device and a file that never
// ends, opened from the command line with the built-in viewer as the
// preview: the program finishes starting and answers its keys.
TEST_F(PreviewDesktopTest, AFramesPageNamingAFifoADeviceAndAnEndlessFileOpensFromTheCommandLine) {
  TSandbox box;
  PageAlone(box);
  ASSERT_EQ(::mkfifo(QFile::encodeName(box.File(QStringLiteral("fifo.htm"))).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), box.File(QStringLiteral("zero.htm"))));
  {
    QFile endless(box.File(QStringLiteral("endless.htm")));
    ASSERT_TRUE(endless.open(QIODevice::WriteOnly) && endless.resize(64LL << 30));  // sparse: no disk taken
  }
  box.Write(QStringLiteral("frames.html"),
            "<html><frameset cols=\"*,*,*\"><frame src=\"fifo.htm\"><frame src=\"zero.htm\">"
            "<frame src=\"endless.htm\"></frameset></html>\n");
  auto program = Start(box, {box.File(QStringLiteral("frames.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  Screen(QStringLiteral("frames-naming-a-fifo"));
  Exit(*program);
}

// With the browser window as the preview, manuals opened one after another
// as a reader goes through them: each opened, a click into its preview,
// Page Down, Tab Tab Enter (a link followed, to another manual page or to a
// site no name server answers for), then File > Close by its key. Each
// manual opened is shown within seconds, never the placeholder: in a folder
// the program may write in, and in one it cannot (as installed manuals lie,
// its preview file unwritable beside them). The pages' colour comes from a style sheet
// beside them through a custom property, which the browser window alone
// reads, so the colour also says the browser window is what shows them.
TEST_F(PreviewDesktopTest, ManualsOpenedAfterLinksFollowedInTheBrowserPreviewAreEachShown) {
  // Without root the remote links meet the machine's own resolver.
  std::unique_ptr<TSilentNameServer> nameServer;
  if (::geteuid() == 0) {
    nameServer = std::make_unique<TSilentNameServer>();
    if (!nameServer->Listening() && UnderCI())
      FAIL() << "no name server could listen on " << TSilentNameServer::kAddress << ":53";
    if (!nameServer->Listening()) nameServer.reset();
  }
  constexpr int kManuals = 5;
  const auto colour = [](int manual) { return QRgb(0x30B070 + manual * 0x0A0010); };
  const auto hex = [](QRgb rgb) { return QByteArray("#") + QByteArray::number(rgb & 0xFFFFFF, 16).rightJustified(6, '0'); };
  for (const bool readOnly : {false, true}) {
    for (const bool remote : {false, true}) {
      SCOPED_TRACE(std::string(readOnly ? "a folder the program cannot write" : "a folder it may write") +
                   (remote ? ", remote links" : ", local links"));
      TSandbox box;
      PageAlone(box);
      box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:00000001\n"));
      if (nameServer) {
        QByteArray resolver;
        for (int i = 0; i < 3; ++i) resolver += QByteArray("nameserver ") + TSilentNameServer::kAddress + "\n";
        box.UseResolverConf(box.Write(QStringLiteral("resolv.conf"), resolver));
      }
      ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("manual"))));
      QByteArray sheet;
      for (int i = 0; i < kManuals; ++i)
        sheet += ".m" + QByteArray::number(i) + " { --back: " + hex(colour(i)) + "; background: var(--back) }\n";
      box.Write(QStringLiteral("manual/manual.css"), sheet);
      box.Write(QStringLiteral("manual/index.html"),
                "<html><head><title>Contents</title></head><body><p>contents</p></body></html>\n");
      const QByteArray target = remote ? "http://docs.unreachable.example/next.html" : "index.html";
      for (int i = 0; i < kManuals; ++i) {
        QByteArray page = "<html><head><title>Manual " + QByteArray::number(i) +
                          "</title><link rel=\"stylesheet\" href=\"manual.css\"></head>\n<body class=\"m" +
                          QByteArray::number(i) + "\">\n";
        for (int line = 0; line < 120; ++line)
          page += "<p>Section " + QByteArray::number(line) + ", see <a href=\"" + target + "\">the next part</a>.</p>\n";
        box.Write(QStringLiteral("manual/page%1.html").arg(i), page + "</body></html>\n");
      }
      if (readOnly) {
        ASSERT_TRUE(box.MakeReadOnly(box.File(QStringLiteral("manual"))));
      }
      auto program = Start(box, {});
      ASSERT_FALSE(program->MainWindow().isEmpty());
      int unshown = 0;
      for (int i = 0; i < kManuals; ++i) {
        SCOPED_TRACE("manual " + std::to_string(i));
        const QString name = QStringLiteral("page%1.html").arg(i);
        ASSERT_TRUE(ActivateWindow(program->MainWindow()));
        // File > Open; what else shows meanwhile (a tooltip going) is no
        // concern of this test, only the dialog and the page it opens.
        ASSERT_TRUE(OpenTyped(*program, box.File(QStringLiteral("manual/") + name))) << "the manual opens";
        const QRect shown = WaitForArea(colour(i), 8000);
        if (shown.height() < 50) {
          ++unshown;
          ADD_FAILURE() << "the manual opened is not shown within seconds";
          Screen(QStringLiteral("browser-preview-manual-unshown-%1-%2-%3").arg(int(readOnly)).arg(int(remote)).arg(i));
        } else {
          // Right of the lines' text, on no link.
          Click(QPoint(shown.left() + shown.width() * 3 / 4, shown.center().y()));
          Key({QStringLiteral("Next"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")});
          QThread::msleep(800);
        }
        ASSERT_TRUE(ActivateWindow(program->MainWindow()));
        Key(QStringLiteral("ctrl+w"));
        ASSERT_TRUE(WaitUntil([&] { return !WindowName(program->MainWindow()).contains(name); }, 10000))
            << "the manual closes";
      }
      EXPECT_EQ(unshown, 0) << unshown << " of " << kManuals << " manuals opened were not shown";
      Exit(*program);
    }
  }
}

// With the browser window as the preview, as a user who cannot write the
// manuals' folder, the untitled page of the start open beside them: each
// manual opened at once after the one before was closed (Ctrl+W, then
// Ctrl+O straight away) is the page shown, never the untitled one, and it
// stays shown. The status line says why the page shows as saved, and a
// click into the preview (which writes the preview file again) says the
// same, not a bare failure to write.
TEST_F(PreviewDesktopTest, ManualsOpenedRightAfterACloseShowThemselvesAndSayWhyAsSaved) {
  constexpr int kManuals = 5;
  const auto colour = [](int manual) { return QRgb(0xB03070 + manual * 0x001A0A); };
  const auto hex = [](QRgb rgb) { return QByteArray("#") + QByteArray::number(rgb & 0xFFFFFF, 16).rightJustified(6, '0'); };
  TSandbox box;
  box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:00000001\n"));
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("manual"))));
  QByteArray sheet;
  for (int i = 0; i < kManuals; ++i)
    sheet += ".m" + QByteArray::number(i) + " { --back: " + hex(colour(i)) + "; background: var(--back) }\n";
  box.Write(QStringLiteral("manual/manual.css"), sheet);
  for (int i = 0; i < kManuals; ++i) {
    QByteArray page = "<html><head><title>Manual " + QByteArray::number(i) +
                      "</title><link rel=\"stylesheet\" href=\"manual.css\"></head>\n<body class=\"m" +
                      QByteArray::number(i) + "\">\n";
    for (int line = 0; line < 60; ++line) page += "<p>Section " + QByteArray::number(line) + "</p>\n";
    box.Write(QStringLiteral("manual/page%1.html").arg(i), page + "</body></html>\n");
  }
  ASSERT_TRUE(box.MakeReadOnly(box.File(QStringLiteral("manual"))));
  auto program = Start(box, {});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QRect window = WindowGeometry(program->MainWindow());
  // The status line's text, left of the status bar's panels.
  const QRect status(window.left() + 4, window.bottom() - 18, window.width() * 11 / 20, 16);
  const auto textPixels = [&](const QImage& screen) {
    const QRgb back = screen.pixel(status.topLeft()) & 0xFFFFFF;
    int text = 0;
    for (int y = status.top(); y <= status.bottom(); ++y)
      for (int x = status.left(); x <= status.right(); ++x)
        if ((screen.pixel(x, y) & 0xFFFFFF) != back) ++text;
    return text;
  };
  for (int i = 0; i < kManuals; ++i) {
    SCOPED_TRACE("manual " + std::to_string(i));
    const QString name = QStringLiteral("page%1.html").arg(i);
    ASSERT_TRUE(ActivateWindow(program->MainWindow()));
    // Away from the preview: no link lights up as the page comes in.
    MoveMouse(window.topLeft() + QPoint(window.width() / 2, 4));
    ASSERT_TRUE(OpenTyped(*program, box.File(QStringLiteral("manual/") + name))) << "the manual opens";
    const QRect shown = WaitForArea(colour(i), 8000);
    if (shown.height() < 50) {
      ADD_FAILURE() << "the manual opened is not shown within seconds";
      Screen(QStringLiteral("preview-right-after-close-unshown-%1").arg(i));
    } else {
      // Still the manual a moment later, not the untitled page.
      QThread::msleep(1500);
      EXPECT_GE(AreaOf(Screen(), colour(i)).height(), 50) << "another page took the manual's place";
      const QPoint inside(shown.left() + shown.width() * 3 / 4, shown.center().y());
      MoveMouse(inside);
      QThread::msleep(300);
      const QImage said = Screen(QStringLiteral("preview-right-after-close-said-%1").arg(i));
      EXPECT_GT(textPixels(said), 40) << "the status line says nothing";
      Click(inside);
      QThread::msleep(1000);
      const QImage clicked = Screen(QStringLiteral("preview-right-after-close-clicked-%1").arg(i));
      EXPECT_EQ(ChangedPixels(said, clicked, status), 0) << "the status line says another thing after the click";
      EXPECT_GE(AreaOf(clicked, colour(i)).height(), 50) << "the manual is still shown after the click";
    }
    ASSERT_TRUE(ActivateWindow(program->MainWindow()));
    // Closed, and the next opened at once.
    Key(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(WaitUntil([&] { return !WindowName(program->MainWindow()).contains(name); }, 10000))
        << "the manual closes";
  }
  Exit(*program);
}

// With the browser window as the preview, installed manuals opened one
// after another as a reader changes and leaves them: each changed by
// typing, closed with No to "Save changes", and the next opened at once.
// Each manual opened is shown within seconds and stays, its name in the
// address box, never the placeholder or the manual closed: in a folder the
// program may write in and in one it cannot (as installed manuals lie for
// a plain user), twice round, the second time with the other cores busy.
TEST_F(PreviewDesktopTest, ManualsOpenedRightAfterAChangedOneClosedUnsavedAreShownAndNamed) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "a folder the program cannot write" : "a folder it may write");
    TSandbox box;
    QStringList manuals;
    std::optional<TAddressPictures> pictures;
    auto program = StartOnManuals(box, readOnly, manuals, pictures);
    if (!program) return;
    int unshown = 0, opened = 0;
    for (const bool busy : {false, true}) {
      SCOPED_TRACE(busy ? "the other cores busy" : "at rest");
      std::optional<TBusyCores> load;
      if (busy) load.emplace();
      int current = 0;
      ASSERT_TRUE(OpenTyped(*program, manuals[current])) << "the manual opens";
      for (int step = 0; step < manuals.size(); ++step) {
        const int next = (current + 1) % int(manuals.size());
        SCOPED_TRACE("manual " + std::to_string(current) + " closed, " + std::to_string(next) + " opened");
        Type(QStringLiteral("typed "));
        ASSERT_TRUE(CloseTyped(*program, manuals[current], "n")) << "the manual changed closes unsaved";
        ASSERT_TRUE(OpenTyped(*program, manuals[next])) << "the next manual opens";
        ++opened;
        if (!ShowsManual(*pictures, next,
                         QStringLiteral("browser-preview-after-unsaved-close-%1-%2-%3")
                             .arg(int(readOnly))
                             .arg(int(busy))
                             .arg(step)))
          ++unshown;
        current = next;
      }
      ASSERT_TRUE(CloseTyped(*program, manuals[current]));
    }
    EXPECT_EQ(unshown, 0) << unshown << " of " << opened << " manuals opened were not shown and named";
    Exit(*program);
  }
}

// With the browser window as the preview, quick switches and closes while
// installed manuals are opened: open 0, open 2, Ctrl+Tab, close, open 5,
// close, open 4, Ctrl+Tab, Ctrl+Tab, open 5, each step taken as soon as
// the main window names the page it brings in front, without waiting for
// the preview. Manual 5 is then shown within seconds, its name in the
// address box, never a page closed; round after round, at rest and with
// the other cores busy.
TEST_F(PreviewDesktopTest, TheBrowserPreviewShowsThePageInFrontAfterQuickSwitchesAndCloses) {
  TSandbox box;
  QStringList manuals;
  std::optional<TAddressPictures> pictures;
  auto program = StartOnManuals(box, false, manuals, pictures);
  if (!program) return;
  enum TStep { Open, Next, Close };
  // Each step, and the manual in front after it.
  const struct {
    TStep step;
    int front;
  } kSteps[] = {{Open, 0}, {Open, 2}, {Next, 0},  {Close, 2}, {Open, 5},
                {Close, 2}, {Open, 4}, {Next, 2}, {Next, 4},  {Open, 5}};
  constexpr int kRounds = 4;
  int unshown = 0;
  for (int round = 0; round < 2 * kRounds; ++round) {
    const bool busy = round >= kRounds;
    SCOPED_TRACE("round " + std::to_string(round) + (busy ? ", the other cores busy" : ", at rest"));
    std::optional<TBusyCores> load;
    if (busy) load.emplace();
    for (const auto& step : kSteps) {
      switch (step.step) {
        case Open:
          ASSERT_TRUE(OpenTyped(*program, manuals[step.front])) << "manual " << step.front << " opens";
          break;
        case Next:
          Key(QStringLiteral("ctrl+Tab"));
          break;
        case Close:
          Key(QStringLiteral("ctrl+w"));
          break;
      }
      ASSERT_TRUE(WaitUntil([&] { return InFront(*program, manuals) == step.front; }, 10000))
          << "manual " << step.front << " comes in front";
    }
    if (!ShowsManual(*pictures, kSteps[std::size(kSteps) - 1].front,
                     QStringLiteral("browser-preview-after-quick-switches-%1").arg(round)))
      ++unshown;
    // The manuals left open are closed for the next round.
    for (int front = InFront(*program, manuals); front >= 0; front = InFront(*program, manuals))
      ASSERT_TRUE(CloseTyped(*program, manuals[front]));
  }
  EXPECT_EQ(unshown, 0) << unshown << " of " << 2 * kRounds << " rounds left the preview off the page in front";
  Exit(*program);
}

// With the browser window as the preview: a click into it, Save As into
// another folder (the preview moves to a file of that folder, which the
// engine shows in a new render widget), then a menu opened and left by its
// keys. The keys stay with the preview, as after a Save As into the same
// folder: letters typed next open no menu and Page Down scrolls the
// preview. Twice, into two folders, through the Edit and the File menu.
TEST_F(PreviewDesktopTest, KeysStayWithTheBrowserPreviewAfterSaveAsElsewhereAndAMenu) {
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:00000001\n"));
  constexpr QRgb kShown = 0x40B0E0;
  box.Write(QStringLiteral("page.html"), LongPage("#40B0E0", "shown"));
  auto program = Start(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QRect shown = WaitForArea(kShown, 30000);
  ASSERT_GE(shown.height(), 50) << "the browser window previews the page";
  const QRect editor = EditorArea(Screen());
  ASSERT_GT(editor.height(), 50) << "the editor shows";
  const struct {
    const char* folder;
    const char* menu;
  } steps[] = {{"moved", "alt+e"}, {"again", "alt+f"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.folder);
    const QString folder = QString::fromLatin1(step.folder);
    ASSERT_TRUE(QDir().mkpath(box.File(folder)));
    Click(shown.center());
    ChooseFile(*program, QStringLiteral("ctrl+shift+s"), box.File(folder + QStringLiteral("/page.html")));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(box.File(folder + QStringLiteral("/~txprev.htm"))); },
                          10000))
        << "the preview follows the page";
    ASSERT_GE(WaitForArea(kShown).height(), 50) << "the moved preview shows";
    // The moved page is in and painted once the screen holds still.
    StillScreen(shown);
    const int windows = program->Windows().size();
    Key(QString::fromLatin1(step.menu));
    ASSERT_TRUE(program->WaitMoreWindows(windows)) << "the menu opens";
    Key(QStringLiteral("Escape"));
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(program->WaitWindows(windows));
    // Letters the menu bar would take for View and ImageLab.
    Type(QStringLiteral("vi"));
    QThread::msleep(1000);
    EXPECT_EQ(program->Windows().size(), windows) << "the typed letters open no menu";
    if (program->Windows().size() > windows) CloseOpened(*program, windows);
    const QImage before = Screen();
    Key(QStringLiteral("Next"));
    EXPECT_TRUE(WaitUntil([&] { return ChangedPixels(before, Screen(), shown) > 200; }, 5000))
        << "Page Down scrolls the preview";
    EXPECT_LT(ChangedPixels(before, Screen(), editor), 200) << "the editor takes no keys";
    Screen(QStringLiteral("browser-preview-keys-%1").arg(folder));
  }
  Exit(*program);
}

}  // namespace
