// The blocking client against a real FTP server (pyftpdlib) on loopback.

#include "FtpTestSupport.h"
#include "PyFtpd.h"
#include "ftp/uBrinFTP.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Runs whole sessions of the blocking client against a separately started server and checks both
// ends: what the client answers, and what then lies in the served and the local folder. The
// fixture starts the server on a fresh folder and fills in the client's settings but does not
// connect, so each test calls Connect itself. A derived fixture gives the server a rate limit,
// which keeps a transfer running long enough for timers to abort it, hold it up or stop the
// server. Those timers fire inside the blocking call, because the client keeps the event loop
// turning while it waits.
const QString kUser = QStringLiteral("web");
const QString kPassword = QStringLiteral("s3cret pass");

// Since 131 is odd, each run of 256 bytes holds every byte value once, and i / 256 shifts each run
// by one: byte 0 is 0, byte 256 is 1. A block lost or written twice therefore shows in a
// comparison. The pattern repeats after 65536 bytes.
QByteArray Pattern(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 256) & 0xFF);
  return bytes;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed assertion here leaves this helper, not the calling test, which goes on with the failure
// recorded. The data is flushed when f goes out of scope.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Members are destroyed in reverse order: the client goes first, then the server, and the folders
// it serves last.
class RealServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid() && local.isValid());
    // Rate() is asked here and not in a constructor, where a derived fixture's override would not
    // be reached yet.
    ASSERT_TRUE(server.Start(root.path(), kUser, kPassword, Rate())) << server.Error().toStdString();
    ftp.SetServer(QStringLiteral("127.0.0.1"));
    ftp.SetPort(server.Port());
    ftp.SetUserName(kUser);
    ftp.SetUserPassword(kPassword);
    ftp.SetTimeOut(5000);
    ftp.SetIdleTimeOut(10000);
    // Setting the variable is enough, even to an empty value. The time printed is in milliseconds
    // and starts over every 100 seconds.
    if (qEnvironmentVariableIsSet("FTP_TRACE"))
      ftp.OnFtpInfo = [](TBrindleFTP*, tFtpInfo info, const QString& text) {
        if (info == fiCommandSent || info == fiReceived || info == fiNotConnected)
          fprintf(stderr, "%lld %d %s\n", QDateTime::currentMSecsSinceEpoch() % 100000, info, qPrintable(text.trimmed()));
      };
  }
  virtual int Rate() const { return 0; }
  QString Local(const QString& name) const { return local.filePath(name); }
  QString Served(const QString& name) const { return root.filePath(name); }

  QTemporaryDir root, local;
  TPyFtpd server;
  TBrindleFTP ftp;
};

TEST_F(RealServerTest, RoundTripOfFoldersAndFiles) {
  // Replaces the address from SetUp with a name, so that GetServer below shows the address the
  // name was resolved to.
  ftp.SetServer(QStringLiteral("localhost"));
  ASSERT_TRUE(ftp.Connect()) << ftp.GetLastErrorString().toStdString();
  EXPECT_EQ(ftp.GetServer(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(ftp.GetServerType(), stUNIX);
  ASSERT_TRUE(ftp.MakeDir(QStringLiteral("my site")));
  ASSERT_TRUE(ftp.ChangeDir(QStringLiteral("my site")));
  EXPECT_EQ(ftp.PWD(), QStringLiteral("/my site"));

  // The single zero byte is given with its length, as a plain literal would end at it. The order
  // matters too: the last entry's 12 bytes are what BytesTransferred is compared with.
  const std::pair<QString, QByteArray> files[] = {
      {QStringLiteral("empty.htm"), QByteArray()},
      {QStringLiteral("one.bin"), QByteArray("\x00", 1)},
      {QStringLiteral("every byte.bin"), Pattern(10 * 1024 * 1024)},
      {QStringLiteral("with blank.htm"), QByteArray("<p>blank</p>")},
      {QStringLiteral("ünïcødé ページ.htm"), QByteArray("<p>names</p>")},
  };
  for (const auto& [name, bytes] : files) {
    WriteAll(Local(name), bytes);
    ASSERT_TRUE(ftp.PutFile(Local(name), name)) << name.toStdString() << " " << ftp.GetLastErrorString().toStdString();
    EXPECT_EQ(ReadAll(Served(QStringLiteral("my site/") + name)), bytes) << name.toStdString();
  }
  ASSERT_TRUE(ftp.List());
  for (const auto& [name, bytes] : files) EXPECT_TRUE(ftp.FileNames().contains(name)) << name.toStdString();
  for (const auto& [name, bytes] : files) {
    const QString back = Local(QStringLiteral("back ") + name);
    ASSERT_TRUE(ftp.GetFile(back, name)) << name.toStdString();
    EXPECT_EQ(ReadAll(back), bytes) << name.toStdString();
  }
  // The count is that of the last download, "<p>names</p>", and not a sum over the files.
  EXPECT_EQ(ftp.BytesTransferred(), 12);

  ASSERT_TRUE(ftp.Rename(QStringLiteral("with blank.htm"), QStringLiteral("renamed.htm")));
  EXPECT_TRUE(QFile::exists(Served(QStringLiteral("my site/renamed.htm"))));
  ASSERT_TRUE(ftp.Chmod(QStringLiteral("renamed.htm"), QStringLiteral("640")));
  // Mode 640 gives read and write to the owner and read to the group. The User bits describe the
  // account running the test, so they match the Owner bits because that account owns the file.
  EXPECT_EQ(QFileInfo(Served(QStringLiteral("my site/renamed.htm"))).permissions() & 0x7777,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
  for (const auto& [name, bytes] : files)
    if (name != QLatin1String("with blank.htm")) {
      // The renamed file no longer has its listed name and is deleted separately; the folder has
      // to be empty before RemoveDir.
      ASSERT_TRUE(ftp.DeleteFile(name)) << name.toStdString();
    }
  ASSERT_TRUE(ftp.DeleteFile(QStringLiteral("renamed.htm")));
  ASSERT_TRUE(ftp.ChangeDir(QStringLiteral("..")));
  ASSERT_TRUE(ftp.RemoveDir(QStringLiteral("my site")));
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("my site"))));
}

TEST_F(RealServerTest, ExistenceTestsTellFoldersFromFiles) {
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("empty")));
  WriteAll(Served(QStringLiteral("page.htm")), "x");
  ASSERT_TRUE(ftp.Connect());
  EXPECT_TRUE(ftp.DirExists(QStringLiteral("empty")));
  EXPECT_FALSE(ftp.DirExists(QStringLiteral("missing")));
  EXPECT_FALSE(ftp.DirExists(QStringLiteral("page.htm")));
  EXPECT_TRUE(ftp.FileExists(QStringLiteral("page.htm")));
  EXPECT_FALSE(ftp.FileExists(QStringLiteral("empty")));
  EXPECT_FALSE(ftp.FileExists(QStringLiteral("missing.htm")));
  // A "no" from an existence test is an answer, not an error, and the folder test must lead back
  // to where it started.
  EXPECT_EQ(ftp.LastError(), errNone);
  EXPECT_EQ(ftp.PWD(), QStringLiteral("/"));
}

TEST_F(RealServerTest, FailuresSayWhy) {
  ASSERT_TRUE(ftp.Connect());
  EXPECT_FALSE(ftp.GetFile(Local(QStringLiteral("x.htm")), QStringLiteral("missing.htm")));
  EXPECT_EQ(ftp.LastError(), errFileNotFound);
  // A refused download must not leave an empty local file behind.
  EXPECT_FALSE(QFile::exists(Local(QStringLiteral("x.htm"))));
  EXPECT_FALSE(ftp.PutFile(Local(QStringLiteral("not here.htm")), QStringLiteral("a.htm")));
  EXPECT_EQ(ftp.LastError(), errFileOpen);
  EXPECT_TRUE(ftp.GetLastErrorString().endsWith(QLatin1String("not here.htm")));
  EXPECT_FALSE(ftp.ChangeDir(QStringLiteral("missing")));
  EXPECT_TRUE(ftp.Connected());

}

class ThrottledServerTest : public RealServerTest {
 protected:
  // The uploads and downloads below are 16 and 32 times this figure, so they are still under way
  // when the timers fire.
  int Rate() const override { return 256 * 1024; }
};

TEST_F(ThrottledServerTest, AbortedDownloadLeavesTheOldFileAndTheConnectionUsable) {
  WriteAll(Served(QStringLiteral("big.bin")), Pattern(4 * 1024 * 1024));
  WriteAll(Local(QStringLiteral("big.bin")), "old copy");
  ASSERT_TRUE(ftp.Connect());
  QTimer::singleShot(300, [this] { ftp.Abort(); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(ftp.GetFile(Local(QStringLiteral("big.bin")), QStringLiteral("big.bin")));
  // Less than the 5000 ms time-out from SetUp, so the call can't have ended by timing out.
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(ftp.LastError(), errCanceled);
  EXPECT_EQ(ReadAll(Local(QStringLiteral("big.bin"))), QByteArray("old copy"));
  // A success, a refusal and a listing in a row: a reply left over from the abort would be taken
  // for one of these answers and shift the rest.
  EXPECT_TRUE(ftp.ChangeDir(QStringLiteral("/")));
  EXPECT_FALSE(ftp.ChangeDir(QStringLiteral("missing")));
  ASSERT_TRUE(ftp.List());
  EXPECT_EQ(ftp.FileNames(), QStringList{QStringLiteral("big.bin")});
}

// A box shown from within an upload (a refused close's notice) holds the
// sending for longer than the site's time-out while it is read; after it,
// the upload goes on, and a Cancel is told as a cancel, not as a server
// that stopped answering.
TEST_F(ThrottledServerTest, AnUploadHeldByABoxOverItIsCancelledNotTimedOut) {
  ASSERT_TRUE(ftp.Connect());
  // Longer than the server's own pauses to keep to its rate (up to two
  // seconds), shorter than the box.
  ftp.SetSiteTimeOut(2500);
  ftp.SetIdleTimeOut(2500);
  WriteAll(Local(QStringLiteral("up.bin")), Pattern(8 * 1024 * 1024));
  // The box is open from about 300 to 3800 ms, which is 3500 ms without progress against a
  // time-out of 2500.
  QTimer::singleShot(300, [] {
    QEventLoop box;
    QTimer::singleShot(3500, &box, &QEventLoop::quit);
    box.exec();
  });
  // Comes about 200 ms after the box closes, while the upload is running again. A time-out wrongly
  // counted over the box would have ended the call before this.
  QTimer::singleShot(4000, &ftp, [this] { ftp.Abort(); });
  EXPECT_FALSE(ftp.PutFile(Local(QStringLiteral("up.bin")), QStringLiteral("up.bin")));
  EXPECT_EQ(ftp.LastError(), errCanceled) << ftp.GetLastErrorString().toStdString();
}

TEST_F(ThrottledServerTest, ServerKilledDuringUploadEndsTheCallWithAReason) {
  ASSERT_TRUE(ftp.Connect());
  WriteAll(Local(QStringLiteral("up.bin")), Pattern(8 * 1024 * 1024));
  QTimer::singleShot(300, [this] { server.Stop(); });
  EXPECT_FALSE(ftp.PutFile(Local(QStringLiteral("up.bin")), QStringLiteral("up.bin")));
  // Which error is reported is left open; what counts is that there is one, with a text, and that
  // the client knows the connection is gone.
  EXPECT_NE(ftp.LastError(), errNone);
  EXPECT_FALSE(ftp.GetLastErrorString().isEmpty());
  EXPECT_FALSE(ftp.Connected());
}

}  // namespace
