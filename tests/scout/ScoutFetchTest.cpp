// The viewer's HTTP GET against the fixture server on loopback: pages into
// text, images into files, failures reported, aborts and time-outs told apart.
#include "scout/uScoutFetch.h"

#include "support/FixtureCheck.h"
#include "support/PyHttpd.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::scout;
using tabrix::test::TPyHttpd;

namespace {

// GoogleTest builds a new fixture object for each test, so fetch_ and errors_ start fresh, while
// the static server_ is started once and shared by the suite.
class ScoutFetchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TPyHttpd;
    // A failed start is only noted here; SetUp then sees port 0 in each test and gives startError_
    // as the reason.
    if (!server_->Start(tabrix::test::FixturePath(QStringLiteral("scout/images")))) startError_ = server_->Error();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    TABRIX_NEED_FIXTURE(server_->Port() != 0, "the fixture server did not start: " + startError_);
    fetch_.WebActive = true;
    // A functor connected without a context object is called directly from the emit, so a report
    // is in errors_ by the time a fetch returns.
    QObject::connect(&fetch_, &TScoutFetch::OnHttpError,
                     [this](quint16 code, const QString& message) { errors_.emplace_back(code, message); });
  }

  static TPyHttpd* server_;
  static QString startError_;
  TScoutFetch fetch_;
  std::vector<std::pair<quint16, QString>> errors_;
};

TPyHttpd* ScoutFetchTest::server_ = nullptr;
QString ScoutFetchTest::startError_;

TEST_F(ScoutFetchTest, PageTextHasCrLfLinesAndTheAddressAfterRedirects) {
  const tabrix::test::Watchdog watchdog(30, "page fetch");
  QString text, finalUrl;
  ASSERT_TRUE(fetch_.FetchURLToString(server_->Url("/lines.txt"), text, &finalUrl));
  EXPECT_EQ(text, QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
  // finalUrl must be overwritten with the address the chain ends at, not the one asked for.
  ASSERT_TRUE(fetch_.FetchURLToString(server_->Url("/chain?n=3"), text, &finalUrl));
  EXPECT_EQ(finalUrl, server_->Url("/page.htm"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("<html>")));
  EXPECT_FALSE(fetch_.Busy);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ScoutFetchTest, EveryKindOfLineEndComesAsCrLfWithNoneAfterTheLastLine) {
  const tabrix::test::Watchdog watchdog(30, "line ends");
  const QString joined = QStringLiteral("one\r\ntwo\r\nthree");
  // Three line ends by two values of last make six addresses, and all must give the same joined
  // text.
  for (const char* eol : {"lf", "crlf", "cr"}) {
    for (const char* last : {"0", "1"}) {
      const QString path = QStringLiteral("/ends?eol=%1&last=%2").arg(QLatin1String(eol), QLatin1String(last));
      // Text already in the variable must be replaced, not appended to.
      QString text = QStringLiteral("left over");
      ASSERT_TRUE(fetch_.FetchURLToString(server_->Url(path), text)) << path.toStdString();
      EXPECT_EQ(text, joined) << path.toStdString();
    }
  }
  EXPECT_TRUE(errors_.empty());
}

// The bytes as the lines a text reader makes of them, joined with CR LF.
TEST(BodyWithCrLfLinesTest, DecodesOnceAndJoinsTheLines) {
  struct Case {
    QByteArray body;
    QString text;
  };
  // Line ends separate lines, so a final one adds nothing: "\n" is one empty line and gives "",
  // while "\r\n\r\n" is two and gives one CR LF. LF followed by CR counts as two ends, so "a\n\rb"
  // has an empty line in the middle.
  const std::vector<Case> cases = {
      {"", ""},
      {"\n", ""},
      {"\r\n\r\n", "\r\n"},
      {"a\n\n", "a\r\n"},
      {"a\r\rb\r", "a\r\n\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},
      {"\xEF\xBB\xBF" "caf\xC3\xA9\n", QStringLiteral("caf\u00e9")},
      // Not UTF-8: Windows-1252, the byte-order mark's bytes included.
      {"caf\xE9 \x80\nx", QStringLiteral("caf\u00e9 \u20ac\r\nx")},
      {"\xEF\xBB\xBF\xE9\r", QStringLiteral("\u00ef\u00bb\u00bf\u00e9")},
  };
  // A failing body is printed in hex, since raw line ends and non-UTF-8 bytes would garble the
  // message.
  for (const Case& c : cases) EXPECT_EQ(BodyWithCrLfLines(c.body), c.text) << c.body.toHex().toStdString();
}

TEST_F(ScoutFetchTest, NothingIsRequestedWhileTheWebIsOff) {
  // A real listener is used so that an attempt to connect would be noticed, not merely fail.
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  fetch_.WebActive = false;
  QString text = QStringLiteral("kept");
  const QString url = QStringLiteral("http://127.0.0.1:%1/page.htm").arg(listener.serverPort());
  EXPECT_FALSE(fetch_.FetchURLToString(url, text));
  EXPECT_FALSE(fetch_.FetchURLToFile(url, tabrix::test::FixturePath(QStringLiteral("never-written"))));
  EXPECT_EQ(text, QStringLiteral("kept"));
  // Waits up to 200 ms for a connection that must not come.
  EXPECT_FALSE(listener.waitForNewConnection(200));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ScoutFetchTest, FailuresAreReportedAndATimeOutIsNoAbort) {
  const tabrix::test::Watchdog watchdog(60, "failed fetches");
  struct Case {
    QString path;
    int timeOut;
    quint16 code;
  };
  // The redirect case shows that a server cannot lead the fetch from HTTP to a file: address.
  for (const Case& c : {Case{"/missing", 0, 404}, Case{"/drip?n=40&ms=100", 1, hceTimeOut},
                        Case{"/redirect?to=file:///etc/passwd", 0, hceRedirect}}) {
    // Each case expects exactly one report, so those of the case before must go.
    errors_.clear();
    fetch_.TimeOut = c.timeOut;
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(fetch_.FetchURLToString(server_->Url(c.path), text)) << c.path.toStdString();
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_TRUE(fetch_.Failed);
    EXPECT_FALSE(fetch_.Aborted) << c.path.toStdString();
    ASSERT_EQ(errors_.size(), 1u) << c.path.toStdString();
    EXPECT_EQ(errors_[0].first, c.code) << c.path.toStdString();
  }
}

TEST_F(ScoutFetchTest, AnAbortFailsWithoutAReport) {
  const tabrix::test::Watchdog watchdog(30, "aborted fetch");
  // The timer can only fire if the fetch handles events while it waits, so Abort is called from
  // within the running FetchURLToString.
  QTimer::singleShot(300, &fetch_, [this] { fetch_.Abort(); });
  QString text;
  EXPECT_FALSE(fetch_.FetchURLToString(server_->Url("/stall"), text));
  EXPECT_TRUE(fetch_.Aborted);
  // An abort sets both flags, a time-out only Failed; callers need Aborted to tell them apart.
  EXPECT_TRUE(fetch_.Failed);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(fetch_.HttpState(), hsReady);
  fetch_.Abort();  // nothing runs: nothing happens
  EXPECT_EQ(fetch_.HttpState(), hsReady);
}

TEST_F(ScoutFetchTest, RemoteImagesComeThroughTheImageLoader) {
  const tabrix::test::Watchdog watchdog(30, "remote images");
  uint8_t transparency = 0;
  QImage mask;
  const QImage image = LoadImageURL(server_->Url("/files/image.png"), &fetch_, transparency, mask);
  const QImage local = ReadImageFile(tabrix::test::FixturePath(QStringLiteral("scout/images/image.png")));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), local.size());
  EXPECT_TRUE(LoadImageURL(server_->Url("/files/absent.png"), &fetch_, transparency, mask).isNull());
  // One report in all: the good image before added none, the absent one its 404.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].first, 404);
}

}  // namespace
