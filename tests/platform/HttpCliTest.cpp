// The HTTP client against the fixture server on loopback: bodies, failures,
// redirects, limits, aborts and the events it passes on.
#include "platform/HttpCli.h"

#include "support/FixtureCheck.h"
#include "support/PyHttpd.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace tabrix;
using tabrix::test::TPyHttpd;

namespace {

// One server serves the whole suite, while each case builds its own client. Fetch turns the
// client's exceptions into codes, so that cases can compare an outcome with a single expectation.
class HttpCliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TPyHttpd;
    // A failed start is only noted here. SetUp gives the verdict, once for each case, so this text
    // has to outlive the suite's set-up.
    if (!server_->Start()) startError_ = server_->Error();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    TABRIX_NEED_FIXTURE(server_->Port() != 0, "the fixture server did not start: " + startError_);
  }

  // Runs a GET; the exception's code, or nothing when it succeeded.
  static std::optional<quint16> Fetch(THttpCli& cli, const QString& url, QString* message = nullptr) {
    // An empty result means that Get returned without raising, which is also how an aborted
    // request ends. Other exception types are not caught and reach the case.
    cli.URL = url;
    try {
      cli.Get();
    } catch (const EHttpException& e) {
      // The message is written only on failure, so a string used for several fetches keeps its
      // earlier text after a success.
      if (message) *message = e.Message;
      return e.ErrorCode;
    }
    return std::nullopt;
  }

  static TPyHttpd* server_;
  static QString startError_;
};

TPyHttpd* HttpCliTest::server_ = nullptr;
QString HttpCliTest::startError_;

TEST_F(HttpCliTest, BodiesArriveAsDecodedLines) {
  const tabrix::test::Watchdog watchdog(60, "HTTP bodies");
  struct Case {
    const char* path;
    QStringList lines;
  };
  const QString page0 = QStringLiteral("<html><head><title>Fixture page</title></head>");
  // Ten redirects in a row are still followed here; the failures case below shows that the
  // eleventh is refused. The chunked row expects 3 * 1024 = 3072 characters in a single line, so
  // the borders between chunks must not show up as line breaks.
  const std::vector<Case> cases = {
      {"/lines.txt", {"one", "two", "three", "four"}},
      {"/cp1252.txt", {QStringLiteral("caf\u00e9 \u20ac")}},
      {"/page.htm", {page0, QStringLiteral("<body><h1>Hello</h1><p>A <a href=\"other.htm\">link</a>.</p></body></html>")}},
      {"/chain?n=10", {page0, QStringLiteral("<body><h1>Hello</h1><p>A <a href=\"other.htm\">link</a>.</p></body></html>")}},
      {"/chunked?kb=3", {QString(3072, QLatin1Char('y'))}},
      {"/close", {"first", "second"}},
  };
  for (const Case& c : cases) {
    THttpCli cli;
    // The list starts with a line in it to prove that a request replaces the old content rather
    // than adding to it.
    QStringList lines{"left over"};
    cli.SetRcvdLines(&lines);
    QString message;
    const auto code = Fetch(cli, server_->Url(QString::fromLatin1(c.path)), &message);
    EXPECT_FALSE(code) << c.path << ": " << message.toStdString();
    EXPECT_EQ(lines, c.lines) << c.path;
    EXPECT_EQ(cli.StatusCode(), 200) << c.path;
    EXPECT_EQ(cli.State(), hsReady) << c.path;
  }
}

// A body coded with gzip or deflate, as a transfer or a content coding, is
// the page once decoded, in every receiver; interim replies are passed over.
TEST_F(HttpCliTest, CodedBodiesArriveDecoded) {
  const tabrix::test::Watchdog watchdog(60, "coded bodies");
  const QStringList page = {QStringLiteral("<html><head><title>Fixture page</title></head>"),
                            QStringLiteral("<body><h1>Hello</h1><p>A <a href=\"other.htm\">link</a>.</p></body></html>")};
  for (const char* path : {"/coded?te=gzip,chunked", "/coded?te=gzip", "/coded?te=deflate,chunked", "/coded?ce=gzip",
                           "/coded?ce=x-gzip", "/coded?ce=deflate", "/coded?ce=deflate&raw=1", "/coded?ce=gzip&te=chunked",
                           "/coded?ce=gzip,deflate&te=gzip,chunked", "/coded?ce=identity", "/interim?code=102",
                           "/interim?code=103"}) {
    SCOPED_TRACE(path);
    THttpCli cli;
    QStringList lines;
    cli.SetRcvdLines(&lines);
    QString message;
    EXPECT_FALSE(Fetch(cli, server_->Url(QString::fromLatin1(path)), &message)) << message.toStdString();
    EXPECT_EQ(lines, page);
    EXPECT_EQ(cli.StatusCode(), 200);
    // What a stream receives, and what the events pass on, is the page too.
    QBuffer received;
    received.open(QIODevice::WriteOnly);
    cli.SetRcvdStream(&received);
    QByteArray passed;
    // Connected only after the first fetch, so passed gathers the body of the second one alone and
    // can be compared with the stream.
    QObject::connect(&cli, &THttpCli::OnDocData, [&](const QByteArray& data) { passed += data; });
    EXPECT_FALSE(Fetch(cli, server_->Url(QString::fromLatin1(path)), &message)) << message.toStdString();
    // The stream keeps the line ends that the list drops: the two lines come back as the first, CR
    // LF, the second, CR LF. Joining puts a break only between lines, hence the one added at the
    // end.
    EXPECT_EQ(received.data(), page.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    EXPECT_EQ(passed, received.data());
  }
}

// A coding the client does not decode, a body that is not whole in its
// coding, one that decodes to more than the limit and a reply that leaves
// HTTP all end the request: no coded bytes are taken for the page.
TEST_F(HttpCliTest, BodiesThatCannotBeDecodedEndTheRequestSayingWhy) {
  const tabrix::test::Watchdog watchdog(60, "undecodable bodies");
  // Codings are named in the message as the server gave them, quotes included. Five codings on top
  // of each other are refused by their count, although gzip alone is decoded.
  const struct {
    const char* path;
    quint16 code;
    const char* said;  // a part of the message
  } cases[] = {
      {"/coded?ce=br", hceCoding, "\"br\""},
      {"/coded?te=compress,chunked", hceCoding, "\"compress\""},
      {"/coded?ce=zstd&te=chunked", hceCoding, "\"zstd\""},
      {"/coded?ce=gzip,gzip,gzip,gzip,gzip", hceCoding, "5 times"},
      {"/coded?ce=gzip&cut=1", hceCoding, "cut short"},
      {"/coded?te=gzip&cut=1", hceCoding, "cut short"},
      {"/coded?ce=deflate&te=chunked&cut=1", hceCoding, "cut short"},
      {"/coded?ce=gzip&plain=1", hceCoding, "cannot be decoded"},
      {"/coded?ce=deflate&plain=1", hceCoding, "cannot be decoded"},
      {"/coded?bomb=4096&ce=gzip", hceTooLarge, "larger than 1 MB"},
      {"/interim?code=101", hceConnection, "101 Switching Protocols"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    THttpCli cli;
    // The limit holds for the decoded size and is given in the message in megabytes: 1024 * 1024
    // bytes reads as "1 MB".
    cli.MaxBodyBytes = 1024 * 1024;
    QStringList lines;
    cli.SetRcvdLines(&lines);
    QString message;
    EXPECT_EQ(Fetch(cli, server_->Url(QString::fromLatin1(c.path)), &message), std::optional<quint16>(c.code)) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.said))) << message.toStdString();
    // Nothing may be delivered, not even the part that was decoded before the fault or the limit
    // was met.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(cli.State(), hsReady);
  }
  // A HEAD reads no body: what it would be coded with does not matter.
  THttpCli cli;
  // The same address as the first row above, which fails as a GET.
  cli.URL = server_->Url(QStringLiteral("/coded?ce=br"));
  EXPECT_NO_THROW(cli.Head());
  EXPECT_EQ(cli.StatusCode(), 200);
}

TEST_F(HttpCliTest, AfterRedirectsTheFinalAddressIsKept) {
  const tabrix::test::Watchdog watchdog(30, "redirects");
  THttpCli cli;
  QStringList lines;
  cli.SetRcvdLines(&lines);
  QStringList traces;
  QObject::connect(&cli, &THttpCli::OnTrace, [&](const QString& t) { traces << t; });
  // The target is percent-encoded so that its own query stays inside the value of "to": %3F and
  // %3D stand for "?" and "=", which makes it /chain?n=2.
  EXPECT_FALSE(Fetch(cli, server_->Url("/redirect?to=/chain%3Fn%3D2")));
  EXPECT_EQ(cli.FinalURL(), server_->Url("/page.htm"));
  // One trace for each redirect: the first leads to /chain?n=2, and two more lead from there to
  // /page.htm, 1 + 2 = 3.
  EXPECT_EQ(traces.size(), 3);
  EXPECT_EQ(lines.size(), 2);
}

TEST_F(HttpCliTest, FailuresRaiseWithTheirCodes) {
  const tabrix::test::Watchdog watchdog(120, "HTTP failures");
  // The defaults are wide enough not to interfere, so a row sets only the limit it is about. The
  // members are filled by position, which is why rows that set a later one repeat the defaults
  // before it.
  struct Case {
    QString url;
    quint16 code;
    int idleMs = 60000;
    // With 0 the request has no time-out of its own and requestLimitMs bounds it.
    int timeOut = 0;
    qint64 maxBody = 64LL * 1024 * 1024;
    int requestLimitMs = 5 * 60 * 1000;
  };
  // Times and sizes are chosen so that just one limit can be hit. Forty bytes at 100 ms take about
  // 4 s, past a limit of 1000 ms, while each gap stays far below the idle limit of 60000 ms.
  // Likewise 300 KB of chunks exceed 200 * 1024 bytes, but not the default of 64 MB.
  const std::vector<Case> cases = {
      {server_->Url("/missing"), 404},
      {server_->Url("/cut"), hceConnection},
      {server_->Url("/loop"), hceRedirect},
      {server_->Url("/chain?n=11"), hceRedirect},
      {server_->Url("/redirect?to=file:///etc/passwd"), hceRedirect},
      {server_->Url("/redirect?to=ftp://127.0.0.1/x"), hceRedirect},
      {server_->Url("/big"), hceTooLarge},
      {server_->Url("/chunked?kb=300"), hceTooLarge, 60000, 0, 200 * 1024},
      {server_->Url("/stall"), hceIdle, 700},
      // Each byte comes well inside the idle limit; only the whole time counts.
      {server_->Url("/drip?n=40&ms=100"), hceTimeOut, 60000, 1},
      // Without a time-out of its own a request still ends, however its
      // bytes trickle in.
      {server_->Url("/drip?n=40&ms=100"), hceTimeOut, 60000, 0, 64LL * 1024 * 1024, 1000},
      {server_->Url("/bigheader?kb=320"), hceHeader},
      // A header that comes a byte every two seconds never idles: the
      // request's deadline ends it.
      {server_->Url("/driphead?ms=2000"), hceTimeOut, 60000, 0, 64LL * 1024 * 1024, 3000},
      {server_->SecureUrl("/page.htm"), hceCertificate},
      {QStringLiteral("http://127.0.0.1:1/page.htm"), hceConnection},
  };
  for (const Case& c : cases) {
    THttpCli cli;
    cli.IdleLimitMs = c.idleMs;
    cli.TimeOut = c.timeOut;
    cli.MaxBodyBytes = c.maxBody;
    cli.RequestLimitMs = c.requestLimitMs;
    QStringList lines;
    cli.SetRcvdLines(&lines);
    std::vector<std::pair<THttpRequest, int>> done;
    QObject::connect(&cli, &THttpCli::OnRequestDone, [&](THttpRequest kind, int error) { done.emplace_back(kind, error); });
    QString message;
    EXPECT_EQ(Fetch(cli, c.url, &message), std::optional<quint16>(c.code)) << c.url.toStdString() << ": " << message.toStdString();
    EXPECT_FALSE(message.isEmpty()) << c.url.toStdString();
    // Exactly one end is reported for a request, even when it ran through many redirects before it
    // failed.
    ASSERT_EQ(done.size(), 1u) << c.url.toStdString();
    EXPECT_EQ(done[0].first, httpGET) << c.url.toStdString();
    // The event carries the same code as the exception.
    EXPECT_EQ(done[0].second, int(c.code)) << c.url.toStdString();
    EXPECT_EQ(cli.State(), hsReady) << c.url.toStdString();
    // A 404 is a complete reply that may bring a page of its own, so its lines are left unchecked.
    // The other failures must leave the list empty.
    if (c.code != 404) {
      EXPECT_TRUE(lines.isEmpty()) << c.url.toStdString();
    }
  }
}

// Peak and present memory of this process, in kilobytes.
qint64 StatusKb(const char* field) {
  // Linux gives lines such as "VmRSS:   12345 kB". The field is passed with its colon and cut off,
  // and the first word of the trimmed rest, 12345, is the number. The result is -1 when the file
  // cannot be opened or has no such field.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
  return -1;
}

// A header that never ends (200 MB of fields) ends the request once it is
// over the cap, with a message saying so, long before the server is done,
// and the client holds no more of it than the cap and a read's worth.
TEST_F(HttpCliTest, AHeaderThatNeverEndsEndsAtTheCapWithLittleMemory) {
  const tabrix::test::Watchdog watchdog(30, "endless header");
  for (const bool secure : {false, true}) {
    SCOPED_TRACE(secure ? "https" : "http");
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    // The default configuration belongs to the whole process. The saved one must come back, or
    // later cases would trust the fixture's certificate and an expected hceCertificate would no
    // longer occur.
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(TPyHttpd::CertificatePath());
    QSslConfiguration::setDefaultConfiguration(trusting);
    // The peak so far is forgotten: what follows is measured alone.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    // Writing 5 makes the kernel reset the peak, VmHWM, to the present resident size. QFile
    // buffers the write, so the file is closed before memory is measured.
    clear.write("5");
    clear.close();
    const qint64 before = StatusKb("VmRSS:");
    THttpCli cli;
    QStringList lines;
    cli.SetRcvdLines(&lines);
    QString message;
    const QString path = QStringLiteral("/endlessheader?mb=200");
    EXPECT_EQ(Fetch(cli, secure ? server_->SecureUrl(path) : server_->Url(path), &message), std::optional<quint16>(hceHeader));
    QSslConfiguration::setDefaultConfiguration(saved);
    EXPECT_EQ(message.toStdString(), "The response header of 127.0.0.1 is larger than 256 KB");
    const qint64 peak = StatusKb("VmHWM:");
    // Without this check an unreadable status would pass unnoticed: -1 - -1 is 0, well below the
    // bound.
    ASSERT_GT(before, 0);
    // Both values are in KB, so the bound is 16 MB. A client that kept even a tenth of the 200 MB
    // would exceed it.
    EXPECT_LT(peak - before, 16 * 1024) << "grew from " << before << " KB to " << peak << " KB";
    EXPECT_TRUE(lines.isEmpty());
  }
}

TEST_F(HttpCliTest, OtherSchemesAreRefusedWithoutAConnection) {
  QTcpServer listener;
  // The listener takes a free port that goes into two of the addresses, so that an attempt to
  // connect to them would be seen.
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  const QString port = QString::number(listener.serverPort());
  for (const QString& url : {"ftp://127.0.0.1:" + port + "/file.txt", QStringLiteral("file:///etc/passwd"),
                             "gopher://127.0.0.1:" + port + "/", QStringLiteral("not an address")}) {
    THttpCli cli;
    int events = 0;
    QObject::connect(&cli, &THttpCli::OnStateChange, [&] { ++events; });
    QObject::connect(&cli, &THttpCli::OnCommand, [&] { ++events; });
    EXPECT_EQ(Fetch(cli, url), std::optional<quint16>(hceBadAddress)) << url.toStdString();
    EXPECT_EQ(events, 0) << url.toStdString();
  }
  QCoreApplication::processEvents();
  // Waits up to 200 ms for a late connection; false means that none came.
  EXPECT_FALSE(listener.waitForNewConnection(200));
}

TEST_F(HttpCliTest, HttpsRedirectToHttpIsRefusedEvenWithATrustedCertificate) {
  const tabrix::test::Watchdog watchdog(30, "https redirects");
  const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusting = saved;
  trusting.addCaCertificates(TPyHttpd::CertificatePath());
  QSslConfiguration::setDefaultConfiguration(trusting);

  THttpCli cli;
  QStringList lines;
  cli.SetRcvdLines(&lines);
  // This fetch shows that the certificate is accepted, so the refusal below can only come from the
  // change of scheme.
  EXPECT_FALSE(Fetch(cli, server_->SecureUrl("/page.htm")));
  EXPECT_EQ(lines.size(), 2);
  QString message;
  const QString toPlain = server_->SecureUrl("/redirect?to=") + QUrl::toPercentEncoding(server_->Url("/page.htm"));
  EXPECT_EQ(Fetch(cli, toPlain, &message), std::optional<quint16>(hceRedirect)) << message.toStdString();
  // The list held the two lines of the page before, so the refused request has emptied it.
  EXPECT_TRUE(lines.isEmpty());

  QSslConfiguration::setDefaultConfiguration(saved);
}

TEST_F(HttpCliTest, HeadWithoutFollowingAnswersTheRedirectItself) {
  const tabrix::test::Watchdog watchdog(30, "HEAD");
  THttpCli cli;
  // With following off, a 302 is an answer like any other and raises nothing, whereas a 404 raises
  // for a HEAD as well.
  cli.FollowRelocation = false;
  cli.URL = server_->Url("/redirect?to=/page.htm");
  bool docBegun = false;
  std::vector<THttpRequest> kinds;
  QObject::connect(&cli, &THttpCli::OnDocBegin, [&] { docBegun = true; });
  QObject::connect(&cli, &THttpCli::OnRequestDone, [&](THttpRequest kind, int) { kinds.push_back(kind); });
  EXPECT_NO_THROW(cli.Head());
  EXPECT_EQ(cli.StatusCode(), 302);
  cli.URL = server_->Url("/page.htm");
  EXPECT_NO_THROW(cli.Head());
  EXPECT_EQ(cli.StatusCode(), 200);
  EXPECT_FALSE(docBegun);
  // Compared before the third request, so just the two successful ones are in the list.
  EXPECT_EQ(kinds, (std::vector<THttpRequest>{httpHEAD, httpHEAD}));
  cli.URL = server_->Url("/missing");
  try {
    cli.Head();
    ADD_FAILURE() << "a HEAD of a missing page raised nothing";
  } catch (const EHttpException& e) {
    EXPECT_EQ(e.ErrorCode, 404);
  }
}

TEST_F(HttpCliTest, AbortFromATimerEndsTheWaitAsAnAbort) {
  const tabrix::test::Watchdog watchdog(30, "abort");
  THttpCli cli;
  QStringList lines;
  cli.SetRcvdLines(&lines);
  std::vector<TMyHttpState> states;
  std::vector<std::pair<THttpRequest, int>> done;
  QObject::connect(&cli, &THttpCli::OnStateChange, [&](TMyHttpState s) { states.push_back(s); });
  QObject::connect(&cli, &THttpCli::OnRequestDone, [&](THttpRequest kind, int error) { done.emplace_back(kind, error); });
  // Get does not return until the request is over, so the timer can fire only because events are
  // still handled during that wait. Abort is thus called from inside Get.
  QTimer::singleShot(300, &cli, [&] { cli.Abort(); });
  // An abort raises nothing, and Fetch reports it like a success. The kind given to OnRequestDone,
  // httpAbort instead of httpGET, is what tells them apart.
  EXPECT_FALSE(Fetch(cli, server_->Url("/stall")));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].first, httpAbort);
  EXPECT_TRUE(lines.isEmpty());
  // The next check reads the last state but one, so there must be at least two.
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[states.size() - 2], hsAborting);
  EXPECT_EQ(states.back(), hsReady);
  // The client is usable again at once.
  EXPECT_FALSE(Fetch(cli, server_->Url("/lines.txt")));
  EXPECT_EQ(lines.size(), 4);
}

TEST_F(HttpCliTest, EventsComeInOrderAndASecondRequestIsRefused) {
  const tabrix::test::Watchdog watchdog(30, "events");
  THttpCli cli;
  cli.Agent = QStringLiteral("TabrixTest/1.0");
  QBuffer received;
  received.open(QIODevice::WriteOnly);
  cli.SetRcvdStream(&received);
  QStringList log;
  std::optional<quint16> nested;
  QObject::connect(&cli, &THttpCli::OnCommand, [&](const QString& c) { log << "command " + c; });
  QObject::connect(&cli, &THttpCli::OnHeaderBegin, [&] { log << "header begin"; });
  QObject::connect(&cli, &THttpCli::OnHeaderEnd, [&] { log << "header end"; });
  QObject::connect(&cli, &THttpCli::OnDocBegin, [&] { log << "doc begin"; });
  QObject::connect(&cli, &THttpCli::OnDocData, [&](const QByteArray&) {
    // The body may arrive in any number of pieces. Repeats are folded into one entry, which keeps
    // the expected log independent of how the data was split. The list is not empty here, because
    // "doc begin" comes first.
    if (log.last() != "doc data") log << "doc data";
    // Starts a second request on the same client from within the first one. Fetch overwrites
    // cli.URL before Get refuses, yet the running request for /agent must finish undisturbed.
    if (!nested) nested = Fetch(cli, server_->Url("/page.htm"));
  });
  QObject::connect(&cli, &THttpCli::OnDocEnd, [&] { log << "doc end"; });
  QObject::connect(&cli, &THttpCli::OnRequestDone, [&](THttpRequest kind, int error) {
    log << QStringLiteral("done %1 %2").arg(kind).arg(error);
  });
  EXPECT_FALSE(Fetch(cli, server_->Url("/agent")));
  EXPECT_EQ(received.data(), "TabrixTest/1.0");
  EXPECT_EQ(nested, std::optional<quint16>(hceBusy));
  // The refused request leaves no entry of its own, neither a command nor an end. In the last
  // entry 1 is the number of the request kind and 0 means no error.
  EXPECT_EQ(log, (QStringList{"command GET /agent HTTP/1.1", "header begin", "header end", "doc begin", "doc data",
                              "doc end", "done 1 0"}));
  // The host is given without the port that the address contains.
  EXPECT_EQ(cli.HostName(), QStringLiteral("127.0.0.1"));
}

}  // namespace
