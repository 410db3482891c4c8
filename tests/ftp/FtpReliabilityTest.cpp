// Faults of the server or the network: every call ends, in bounded time,
// with a clear reason, nothing leaked, and the program still serving events.

#include "FtpTestSupport.h"
#include "ftp/uBrinFTP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Runs the FTP client against scripted servers on the loopback address and checks how its calls
// end when replies stop, flood, break off or refuse. The fixture points a client at a fake server;
// a test then connects, replaces the server's answer to one or more commands, makes the call and
// checks its result, the error code, the local file and whether the connection survived. Client
// calls return only when finished, yet timers must keep firing inside them, which the heartbeat
// count shows. Handlers set on the server stay in force until replaced, so tests with several
// steps restore them.
class Reliability : public ::testing::Test {
 protected:
  void SetUp() override {
    ftp = std::make_unique<TBrindleFTP>();
    ftp->SetServer(QStringLiteral("127.0.0.1"));
    ftp->SetPort(server.Port());
    ftp->SetUserName(QStringLiteral("web"));
    ftp->SetUserPassword(QStringLiteral("secret"));
    // Both time-outs are longer than the 2000 ms bounds used below, so a test that keeps them and
    // stays within its bound did not end by waiting one out.
    ftp->SetTimeOut(3000);
    ftp->SetIdleTimeOut(3000);
    // The interface keeps running during every wait.
    QObject::connect(&heartbeat, &QTimer::timeout, [this] { ++beats; });
    heartbeat.start(20);
    // Started last, so the elapsed time covers the whole test body, including its Connect.
    clock.start();
  }
  QString Local(const QString& name) const { return dir.filePath(name); }
  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // The marker keeps a missing file distinct from an empty one in comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  void KeepPreviousCopy() {
    QFile f(Local(QStringLiteral("page.htm")));
    // WriteOnly truncates, so calling this again in a loop restores "previous" over whatever a
    // download left.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("previous");
  }

  // Declared before the client and so destroyed after it: the client goes away while its server
  // still exists.
  TFakeFtpServer server;
  // Held by pointer so that the descriptor test can drop this client before it starts counting.
  std::unique_ptr<TBrindleFTP> ftp;
  QTemporaryDir dir;
  QTimer heartbeat;
  int beats = 0;
  QElapsedTimer clock;
};

TEST_F(Reliability, ServerClosingDuringADownloadEndsItAndKeepsTheOldFile) {
  KeepPreviousCopy();
  ASSERT_TRUE(ftp->Connect());
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening\r\n");
    s.ConnectData();
    // The false leaves the data connection open, so the download is still running when the control
    // connection closes 100 ms later.
    s.SendData(QByteArray(5000, 'x'), false);
    QTimer::singleShot(100, &s, [&s] { s.CloseControl(); });
  });
  EXPECT_FALSE(ftp->GetFile(Local(QStringLiteral("page.htm")), QStringLiteral("page.htm")));
  // The lost control connection is what gets reported, not a data error.
  EXPECT_EQ(ftp->LastError(), errServerDisconnected);
  EXPECT_FALSE(ftp->GetLastErrorString().isEmpty());
  EXPECT_FALSE(ftp->Connected());
  EXPECT_EQ(ReadAll(Local(QStringLiteral("page.htm"))), QByteArray("previous"));
  // Nothing of the cut download surfaces later, when the caller reconnects.
  ASSERT_TRUE(ftp->Connect());
  EXPECT_EQ(ReadAll(Local(QStringLiteral("page.htm"))), QByteArray("previous"));
  // Hidden files are counted too, so a partial file left beside page.htm under another name would
  // make this 2.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(Reliability, DataConnectionResetFailsTheDownload) {
  KeepPreviousCopy();
  ASSERT_TRUE(ftp->Connect());
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening\r\n");
    s.ConnectData();
    s.SendData(QByteArray(3000, 'x'), false);
    QTimer::singleShot(50, &s, [&s] {
      // Only the data connection breaks; the control connection goes on to deliver the 451. That
      // is why the client must stay connected and accept a further command below.
      s.ResetData();
      s.Send("451 Local error\r\n");
    });
  });
  EXPECT_FALSE(ftp->GetFile(Local(QStringLiteral("page.htm")), QStringLiteral("page.htm")));
  EXPECT_EQ(ftp->LastError(), errDataError);
  EXPECT_EQ(ReadAll(Local(QStringLiteral("page.htm"))), QByteArray("previous"));
  EXPECT_TRUE(ftp->Connected());
  EXPECT_TRUE(ftp->ChangeDir(QStringLiteral("x")));
}

TEST_F(Reliability, A426WithNothingAfterItEndsTheTransfer) {
  ASSERT_TRUE(ftp->Connect());
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening\r\n");
    s.ConnectData();
    s.ResetData();
    // No 226 follows, so a client that waited for one more reply would hang until its idle
    // time-out of 3000 ms and miss the bound below.
    s.Send("426 Connection closed; transfer aborted\r\n");
  });
  EXPECT_FALSE(ftp->GetFile(Local(QStringLiteral("a.htm")), QStringLiteral("a.htm")));
  EXPECT_EQ(ftp->LastError(), errDataError);
  EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(Reliability, SilentServerBeforeTheGreetingTimesOut) {
  // The server still accepts the connection but has no greeting to send, so only the connect
  // time-out can end the call.
  server.Greeting.clear();
  ftp->SetTimeOut(300);
  EXPECT_FALSE(ftp->Connect());
  EXPECT_EQ(ftp->LastError(), errConnectTimeOut);
  EXPECT_LT(clock.elapsed(), 2000);
  // At 20 ms a beat, a wait of 300 ms has room for about 15; more than 5 allows for a slow machine
  // but not for a blocked event loop.
  EXPECT_GT(beats, 5);
}

TEST_F(Reliability, ServerThatStopsAnsweringAfterTheLoginTimesOut) {
  ASSERT_TRUE(ftp->Connect());
  // Shortened only after the login, so the login itself keeps the longer limit.
  ftp->SetIdleTimeOut(300);
  server.Ignore(QStringLiteral("LIST"));
  EXPECT_FALSE(ftp->List());
  EXPECT_EQ(ftp->LastError(), errTimeOut);
  EXPECT_FALSE(ftp->GetLastErrorString().isEmpty());
  // A time-out on a command gives up the connection, since a late reply could otherwise be taken
  // for the answer to the next command.
  EXPECT_FALSE(ftp->Connected());
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_GT(beats, 5);
}

TEST_F(Reliability, ServerThatNeverConnectsForTheDataTimesOut) {
  ASSERT_TRUE(ftp->Connect());
  ftp->SetIdleTimeOut(300);
  // The server promises data but opens no connection, so the client is left waiting on its own
  // listener.
  server.Reply(QStringLiteral("RETR"), "150 Opening\r\n");
  EXPECT_FALSE(ftp->GetFile(Local(QStringLiteral("a.htm")), QStringLiteral("a.htm")));
  EXPECT_EQ(ftp->LastError(), errTimeOut);
  EXPECT_FALSE(QFile::exists(Local(QStringLiteral("a.htm"))));
}

TEST_F(Reliability, EndlessGreetingEndsTheConnectionEvenWithoutATimeOut) {
  // "220-" opens a reply of several lines that ends only at a line starting "220 " with a blank.
  // That line does not come, and with the time-out set to 0 the client must stop reading by
  // itself.
  TFloodServer flood("220-Welcome, and welcome again\r\n", true);
  ftp->SetPort(flood.Port());
  ftp->SetTimeOut(0);
  EXPECT_FALSE(ftp->Connect());
  EXPECT_EQ(ftp->LastError(), errProtocolError);
  EXPECT_EQ(ftp->GetLastErrorString(), QStringLiteral("The FTP server has returned an invalid response."));
  EXPECT_FALSE(ftp->Connected());
  EXPECT_LT(clock.elapsed(), 2000);
}

// A server writing faster than its replies can be read leaves the program
// serving its timers and its user.
TEST_F(Reliability, FloodOfRepliesLeavesTheProgramResponsive) {
  TFloodServer flood("200 Still here\r\n", false);
  ftp->SetPort(flood.Port());
  ASSERT_TRUE(ftp->Connect());
  QElapsedTimer served;
  served.start();
  beats = 0;
  bool disconnected = false;
  // The disconnect depends on the event loop: if reading replies took all its time, this timer
  // would fire late and break the 600 ms bound below.
  QTimer::singleShot(300, ftp.get(), [&] {
    ftp->Disconnect();
    disconnected = true;
  });
  ASSERT_TRUE(ServeFor(3000, [&] { return disconnected; }));
  EXPECT_LT(served.elapsed(), 600);
  EXPECT_GE(beats, 6);  // a 20 ms heartbeat over 300 ms, at least at a slow rate
}

TEST_F(Reliability, GarbageWithoutLineEndsEndsTheConnection) {
  ASSERT_TRUE(ftp->Connect());
  // 200 KiB without a line end cannot form a reply. The client must give up with a protocol error
  // rather than go on collecting or wait for the time-out.
  server.Reply(QStringLiteral("CWD"), QByteArray(200 * 1024, 'g'));
  EXPECT_FALSE(ftp->ChangeDir(QStringLiteral("x")));
  EXPECT_EQ(ftp->LastError(), errProtocolError);
  EXPECT_FALSE(ftp->Connected());
}

// Bytes that never make a line are no sign of life.
TEST_F(Reliability, TrickleWithoutLineEndsTimesOut) {
  ASSERT_TRUE(ftp->Connect());
  ftp->SetIdleTimeOut(300);
  QTimer trickle;
  server.On(QStringLiteral("CWD"), [&trickle](TFakeFtpServer& s, const QString&) {
    // A piece arrives every 20 ms, about 15 within one idle time-out. If raw bytes restarted that
    // time-out, the wait would not end.
    QObject::connect(&trickle, &QTimer::timeout, &s, [&s] { s.Send("25"); });
    trickle.start(20);
  });
  // A safety net that keeps a failing test from hanging; at 3000 ms it lies beyond the 1500 ms
  // bound, so it cannot make the test pass.
  QTimer::singleShot(3000, ftp.get(), [this] { ftp->Abort(); });
  EXPECT_FALSE(ftp->ChangeDir(QStringLiteral("x")));
  EXPECT_EQ(ftp->LastError(), errTimeOut);
  EXPECT_LT(clock.elapsed(), 1500);
}

TEST_F(Reliability, EndlessListingLineFailsTheListingOnly) {
  ASSERT_TRUE(ftp->Connect());
  server.On(QStringLiteral("LIST"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening\r\n");
    s.ConnectData();
    // One line of 1 MiB with no end. The server still sends its 226, so the control connection
    // stays in step and takes the next command.
    s.SendData(QByteArray(1024 * 1024, 'n'), false);
    s.Send("226 Done\r\n");
  });
  EXPECT_FALSE(ftp->List());
  EXPECT_EQ(ftp->LastError(), errProtocolError);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(ftp->Connected());
  EXPECT_TRUE(ftp->ChangeDir(QStringLiteral("x")));
}

TEST_F(Reliability, RefusedConnectionFailsAtOnce) {
  QTcpServer closed;
  // Port 0 lets the system pick a free port; closing the listener then leaves a port number where
  // nobody answers.
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  ftp->SetPort(port);
  ftp->SetTimeOut(0);  // no time-out: the refusal itself must end the call
  EXPECT_FALSE(ftp->Connect());
  EXPECT_EQ(ftp->LastError(), errConnectionRefused);
  EXPECT_EQ(ftp->LastWSAError(), WSAECONNREFUSED);
  EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(Reliability, HugeListingArrivesWhole) {
  QByteArray listing;
  const int lines = 200000;
  // 64 bytes is the longest line, reached with six-digit numbers: 28 + 6 + 18 + 6 + 6, the last
  // six being ".htm" and the line end.
  listing.reserve(lines * 64);
  for (int i = 0; i < lines; ++i)
    listing += "-rw-r--r--   1 web  users   " + QByteArray::number(i) + " Jan 10 12:00 file" + QByteArray::number(i) +
               ".htm\r\n";
  // A parser that handles a line only when its end arrives would lose file199999.htm.
  listing.chop(2);  // the last line without its line end
  server.ListingData = listing;
  ASSERT_TRUE(ftp->Connect());
  ASSERT_TRUE(ftp->List());
  EXPECT_EQ(ftp->ListingLines().size(), lines);
  ASSERT_EQ(ftp->FileNames().size(), lines);
  EXPECT_EQ(ftp->FileNames().last(), QStringLiteral("file199999.htm"));
  // Counts the raw bytes received, line ends included, not the characters of the parsed lines.
  EXPECT_EQ(ftp->BytesTransferred(), listing.size());
  // For example, 1600 ms would allow 80 beats at the full rate and asks for 20.
  EXPECT_GE(beats, clock.elapsed() / 80);  // a 20 ms heartbeat kept at least a quarter of its rate
}

TEST_F(Reliability, OnlyTheServerMayOpenTheDataConnection) {
  ASSERT_TRUE(ftp->Connect());
  server.On(QStringLiteral("PORT"), [](TFakeFtpServer& s, const QString& argument) {
    // A stranger (another address of this machine) races the server to the
    // announced port; it must be turned away and the listener keep waiting.
    const QStringList n = argument.split(QLatin1Char(','));
    auto* stranger = new QTcpSocket(&s);
    stranger->bind(QHostAddress(QStringLiteral("127.0.0.2")));
    // The last two numbers of the PORT argument are the port's high and low byte, so 19,137 means
    // 5001.
    stranger->connectToHost(QStringLiteral("127.0.0.1"), quint16(n[4].toInt() * 256 + n[5].toInt()));
    // Waiting here puts the stranger at the listener before the server, whose own connection is
    // set up only by AcceptPort below.
    stranger->waitForConnected(1000);
    stranger->write("forged data\r\n");
    stranger->flush();
    s.AcceptPort(argument);
  });
  ASSERT_TRUE(ftp->GetFile(Local(QStringLiteral("a.htm")), QStringLiteral("a.htm")));
  EXPECT_EQ(ReadAll(Local(QStringLiteral("a.htm"))), server.FileData);
  // The listing sends PORT again and so meets a stranger again; the forged line would change the
  // count of one.
  ASSERT_TRUE(ftp->List());
  EXPECT_EQ(ftp->ListingLines().size(), 1);
}

TEST_F(Reliability, FailuresLeakNoDescriptors) {
  // The fixture's client must not add descriptors of its own to the count taken next.
  ftp.reset();
  const int before = OpenDescriptorCount();
  {
    TBrindleFTP client;
    client.SetServer(QStringLiteral("127.0.0.1"));
    client.SetPort(server.Port());
    client.SetIdleTimeOut(200);
    ASSERT_TRUE(client.Connect());
    // The baseline for an idle, connected client. The fake server lives in the same process, so
    // its sockets are counted as well.
    const int connected = OpenDescriptorCount();
    ASSERT_TRUE(client.List());
    EXPECT_EQ(OpenDescriptorCount(), connected);
    const QString local = Local(QStringLiteral("a.htm"));
    {
      // PutFile needs a local file to read; the inner scope closes it before descriptors are
      // counted again.
      QFile file(local);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Refusals while a transfer is set up leave no listener behind.
    server.Reply(QStringLiteral("PORT"), "500 No\r\n");
    EXPECT_FALSE(client.List());
    EXPECT_FALSE(client.GetFile(local, QStringLiteral("a.htm")));
    EXPECT_FALSE(client.PutFile(local, QStringLiteral("a.htm")));
    EXPECT_EQ(OpenDescriptorCount(), connected);
    // Puts back the accepting PORT handler, so the next refusals come from TYPE alone.
    server.On(QStringLiteral("PORT"), [](TFakeFtpServer& s, const QString& argument) { s.AcceptPort(argument); });
    server.Reply(QStringLiteral("TYPE"), "504 No\r\n");
    EXPECT_FALSE(client.GetFile(local, QStringLiteral("a.htm")));
    EXPECT_FALSE(client.PutFile(local, QStringLiteral("a.htm")));
    EXPECT_EQ(OpenDescriptorCount(), connected);
    server.Reply(QStringLiteral("TYPE"), "200 Okay\r\n");

    // An aborted transfer closes its sockets.
    server.Reply(QStringLiteral("RETR"), "150 Opening\r\n");
    // Fires at 100 ms, ahead of the 200 ms idle time-out, so the transfer ends by the abort.
    QTimer::singleShot(100, &client, [&client] { client.Abort(); });
    EXPECT_FALSE(client.GetFile(local, QStringLiteral("a.htm")));
    EXPECT_EQ(OpenDescriptorCount(), connected);

    server.Ignore(QStringLiteral("RETR"));
    // With RETR ignored the idle time-out ends the call and drops the connection, which is why a
    // new Connect follows.
    EXPECT_FALSE(client.GetFile(local, QStringLiteral("a.htm")));
    ASSERT_TRUE(client.Connect());
    server.Reply(QStringLiteral("LIST"), "550 No\r\n");
    EXPECT_FALSE(client.List());
    server.CloseControl();
    // No call is running here: the client has to notice the closed connection from the event loop
    // alone.
    ServeFor(300, [&client] { return !client.Connected(); });
  }
  server.CloseData();
  // Lets pending socket closings run before the final count.
  ServeFor(100, [] { return false; });
  EXPECT_EQ(OpenDescriptorCount(), before);
}

// A failed login returns once the server has answered the QUIT, so a retry
// straight after it is taken.
TEST_F(Reliability, RetryRightAfterAFailedLoginIsTaken) {
  int attempts = 0;
  server.On(QStringLiteral("PASS"), [&attempts](TFakeFtpServer& s, const QString&) {
    // The first PASS is refused and the second accepted, so the two Connect calls below take
    // different paths.
    s.Send(++attempts == 1 ? "530 Login incorrect\r\n" : "230 Logged in\r\n");
  });
  server.On(QStringLiteral("QUIT"), [](TFakeFtpServer& s, const QString&) {
    // The delay exposes a Connect that returns before the 221: the late reply and closing would
    // then fall into the retry.
    QTimer::singleShot(200, &s, [&s] {
      s.Send("221 Bye\r\n");
      s.CloseControl();
    });
  });
  EXPECT_FALSE(ftp->Connect());
  EXPECT_EQ(ftp->LastError(), errPassword);
  EXPECT_FALSE(ftp->Connected());
  EXPECT_TRUE(ftp->Connect());
  EXPECT_EQ(ftp->LastError(), errNone);
}

// With umask set for the test: what a download leaves behind. A link at
// the name is never written through: the download fails, and the link and
// the file it leads to stay as they were.
TEST_F(Reliability, DownloadsKeepModesAndLinks) {
  struct Case {
    const char* label;
    mode_t umask;
    int existingMode;  // -1: no file before
    bool throughLink;
    // The mode of the target in each case, even when the download goes through the link. A new
    // file gets 0666 less the umask: 022 gives 0644 and 077 gives 0600. The existing modes differ
    // from what a new file would get, so a replacement that lost the old mode would show.
    int expectedMode;
  } cases[] = {
      {"new file, umask 022", 022, -1, false, 0644},
      {"new file, umask 077", 077, -1, false, 0600},
      {"existing file keeps its mode", 022, 0640, false, 0640},
      {"a link stays a link, and its file as it was", 027, 0604, true, 0604},
  };
  ASSERT_TRUE(ftp->Connect());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString target = Local(QStringLiteral("target.htm"));
    const QString link = Local(QStringLiteral("link.htm"));
    // QFile::rename and QFile::link do not overwrite, so the leftovers of the previous case must
    // go first.
    QFile::remove(target);
    QFile::remove(link);
    if (c.existingMode >= 0) {
      KeepPreviousCopy();
      ASSERT_TRUE(QFile::rename(Local(QStringLiteral("page.htm")), target));
      ::chmod(QFile::encodeName(target).constData(), mode_t(c.existingMode));
    }
    if (c.throughLink) {
      ASSERT_TRUE(QFile::link(target, link));
    }
    // The umask belongs to the whole process, so it is changed only around the download and put
    // back before any check can leave the test.
    const mode_t saved = ::umask(c.umask);
    const bool got = ftp->GetFile(c.throughLink ? link : target, QStringLiteral("a.htm"));
    ::umask(saved);
    ASSERT_EQ(got, !c.throughLink);
    EXPECT_EQ(ReadAll(target), c.throughLink ? QByteArray("previous") : server.FileData);
    EXPECT_EQ(QFileInfo(link).isSymLink(), c.throughLink);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, mode_t(c.expectedMode));
  }
}

}  // namespace

namespace {

// A server that ends the data connection early and still says 226: the
// download fails when a size was known, from the opening reply or from the
// caller's listing, and the file that was there stays.
TEST_F(Reliability, ADownloadShortOfAKnownSizeFailsAndKeepsTheOldFile) {
  struct Case {
    const char* label;
    QByteArray opening;
    // The size the caller knows from a listing, with -1 for none.
    qint64 listed;
    int sent;
    bool ok;
  } cases[] = {
      {"short of the opening reply's size", "150 Opening BINARY mode data connection for page.htm (100000 bytes)\r\n",
       -1, 38000, false},
      {"short of the listed size", "150 Opening data connection\r\n", 100000, 38000, false},
      {"nothing at all of a known size", "150 Opening (100000 bytes)\r\n", -1, 0, false},
      {"the whole announced size", "150 Opening (100000 bytes)\r\n", 100000, 100000, true},
      {"more than announced", "150 Opening (10 bytes)\r\n", -1, 20, true},
      {"no size known", "150 Opening data connection\r\n", -1, 38000, true},
  };
  ASSERT_TRUE(ftp->Connect());
  // Only a shortfall counts as failure: 38000 of 100000 bytes fails, while 20 bytes where 10 were
  // announced passes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KeepPreviousCopy();
    const QByteArray opening = c.opening;
    const int sent = c.sent;
    server.On(QStringLiteral("RETR"), [opening, sent](TFakeFtpServer& s, const QString&) {
      s.Send(opening);
      if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
      // Without the false used elsewhere the data connection is closed after the bytes, which
      // looks to the client like a normal end of file.
      s.SendData(QByteArray(sent, 'd'));
      s.Send("226 Transfer complete\r\n");
    });
    const bool got = ftp->GetFile(Local(QStringLiteral("page.htm")), QStringLiteral("page.htm"), c.listed);
    EXPECT_EQ(got, c.ok);
    EXPECT_EQ(ReadAll(Local(QStringLiteral("page.htm"))), c.ok ? QByteArray(sent, 'd') : QByteArray("previous"));
    if (!c.ok) {
      EXPECT_EQ(ftp->LastError(), errDataError);
      EXPECT_FALSE(ftp->GetLastErrorString().isEmpty());
    }
    // The 226 was read even when the download failed, so the connection stays usable for the next
    // case.
    EXPECT_TRUE(ftp->Connected());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

// The site's time-out also bounds a data connection that goes silent, long
// before the engine's general idle time-out.
TEST_F(Reliability, ASilentDataConnectionEndsAtTheSiteTimeOut) {
  KeepPreviousCopy();
  ftp->SetIdleTimeOut(120000);
  // The general limit above is two minutes, so an end within the 3000 ms bound must come from
  // these 400 ms.
  ftp->SetSiteTimeOut(400);
  ASSERT_TRUE(ftp->Connect());
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening\r\n");
    s.ConnectData();
    s.SendData(QByteArray(2000, 'x'), false);  // and then nothing, the connection left open
  });
  QTimer::singleShot(5000, ftp.get(), [this] { ftp->Abort(); });
  EXPECT_FALSE(ftp->GetFile(Local(QStringLiteral("page.htm")), QStringLiteral("page.htm")));
  EXPECT_EQ(ftp->LastError(), errTimeOut);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(ReadAll(Local(QStringLiteral("page.htm"))), QByteArray("previous"));
  EXPECT_GT(beats, 5);
}

TEST_F(Reliability, AListingPastItsLimitFailsAndTheConnectionGoesOn) {
  QByteArray line = "-rw-r--r--   1 web  users   12 Jan 10 12:00 index.htm\r\n";
  QByteArray listing;
  while (listing.size() < 200 * 1024) listing += line;
  // These are ordinary, complete lines, so only the total of just over 200 KiB against the limit
  // of 100 KiB can fail the listing.
  server.ListingData = listing;
  ftp->SetMaxListingBytes(100 * 1024);
  ASSERT_TRUE(ftp->Connect());
  EXPECT_FALSE(ftp->List());
  EXPECT_EQ(ftp->LastError(), errProtocolError);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(ftp->Connected());
  // Ten lines of 55 bytes are far below the limit; this would fail if the count of the refused
  // listing carried over.
  server.ListingData = line.repeated(10);
  ASSERT_TRUE(ftp->List());
  EXPECT_EQ(ftp->ListingLines().size(), 10);
}

// Whether an upload reached the server's file decides whether a failed one
// may have left part of it there.
TEST_F(Reliability, AnUploadReachesTheServersFileOnlyOnceTheServerTakesIt) {
  QFile f(Local(QStringLiteral("up.htm")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(100, 'u'));
  f.close();
  ASSERT_TRUE(ftp->Connect());
  struct Case {
    const char* label;
    const char* verb;
    QByteArray reply;
    bool reached;
  } cases[] = {
      {"the type is refused", "TYPE", "504 No\r\n", false},
      {"the data port is refused", "PORT", "500 No\r\n", false},
      {"the store is refused", "STOR", "553 Not allowed\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row refuses one step later in the upload. TYPE and PORT are put back at the end of the
    // round so that the next row gets as far as its own verb.
    server.Reply(QLatin1String(c.verb), c.reply);
    EXPECT_FALSE(ftp->PutFile(Local(QStringLiteral("up.htm")), QStringLiteral("up.htm")));
    EXPECT_EQ(ftp->StoreReached(), c.reached);
    server.Reply(QStringLiteral("TYPE"), "200 Type set\r\n");
    server.On(QStringLiteral("PORT"), [](TFakeFtpServer& s, const QString& argument) { s.AcceptPort(argument); });
  }
  // Some servers connect for the data as PORT arrives, before they read
  // STOR: a refusal of the name then still opened nothing, while a failure
  // once the data flowed may have left part of the file.
  struct Connected {
    const char* label;
    QByteArray reply;
    bool reached;
  } connected[] = {
      {"the name is refused", "550 Not enough privileges.\r\n", false},
      {"the name is not allowed", "553 Not allowed\r\n", false},
      {"the disk is full", "552 Quota exceeded\r\n", true},
  };
  for (const Connected& c : connected) {
    SCOPED_TRACE(c.label);
    server.On(QStringLiteral("STOR"), [reply = c.reply](TFakeFtpServer& s, const QString&) {
      s.ConnectData();
      // The 200 ms give the client time to see the data connection and send its bytes before the
      // refusal. An open data connection alone therefore does not decide the result: 550 and 553
      // mean not reached, 552 means reached.
      QTimer::singleShot(200, &s, [&s, reply] { s.Send(reply); });
    });
    EXPECT_FALSE(ftp->PutFile(Local(QStringLiteral("up.htm")), QStringLiteral("up.htm")));
    EXPECT_EQ(ftp->StoreReached(), c.reached);
  }
  // Taken and then cut off: part of the file may be there.
  server.On(QStringLiteral("STOR"), [](TFakeFtpServer& s, const QString&) {
    // The 150 is the server taking the upload, so the file counts as reached even though the data
    // connection is reset at once.
    s.Send("150 Ready to receive\r\n");
    s.ConnectData();
    s.ResetData();
    s.Send("426 Connection closed; transfer aborted\r\n");
  });
  EXPECT_FALSE(ftp->PutFile(Local(QStringLiteral("up.htm")), QStringLiteral("up.htm")));
  EXPECT_TRUE(ftp->StoreReached());
}

}  // namespace
