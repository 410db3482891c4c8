// The protocol engine through the blocking client, against the scripted
// fake server: login dialogues, line cutting, refusals, abort.

#include "FtpTestSupport.h"
#include "ftp/uBrinFTP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Plays scripted server answers to the client and checks what it sent, what it reported and which
// connection state it was left in. The fixture points the client at a fake server in the same
// thread and records each info and error callback in two lists that grow for the whole test. Most
// tests connect, replace the server's answer to one command, make a blocking call and then compare
// the commands the server noted. Client calls turn the event loop themselves; where a test has to
// wait without one, ServeFor does it. The last test drives the engine directly and checks the
// order of its events.
class FakeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ftp.SetServer(QStringLiteral("127.0.0.1"));
    ftp.SetPort(server.Port());
    ftp.SetUserName(QStringLiteral("web"));
    ftp.SetUserPassword(QStringLiteral("secret"));
    ftp.SetTimeOut(3000);
    ftp.SetIdleTimeOut(3000);
    ftp.OnFtpInfo = [this](TBrindleFTP*, tFtpInfo info, const QString& text) { infos.emplace_back(info, text); };
    ftp.OnFtpError = [this](TBrindleFTP*, tFtpError error, const QString&) { errors.push_back(error); };
  }
  // Counts whole lines exactly as sent, without the line end: "CWD x" does not count for "CWD xy".
  int CountSent(const QString& line) const { return int(server.Commands.count(line)); }
  // Looks through everything reported since the test began, so a code seen once stays seen. Use it
  // for a code that earlier steps can't have raised.
  bool GotInfo(int code) const {
    return std::any_of(infos.begin(), infos.end(), [code](const auto& i) { return i.first == code; });
  }
  QString Local(const QString& name) const { return dir.filePath(name); }
  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  TFakeFtpServer server;
  TBrindleFTP ftp;
  QTemporaryDir dir;
  std::vector<std::pair<int, QString>> infos;
  std::vector<tFtpError> errors;
};

// One login dialogue. Verbs not named in replies keep the fake server's usual answers, and the
// label becomes part of the test's name.
struct LoginCase {
  const char* label;
  QByteArray greeting;
  std::vector<std::pair<const char*, QByteArray>> replies;
  bool loggedIn;
  tFtpError error;
  std::vector<const char*> sent;     // lines the server must have seen
  std::vector<const char*> notSent;  // lines it must not have seen
};

class Login : public FakeServerTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(Login, FollowsTheServersAnswers) {
  const LoginCase& c = GetParam();
  // Greeting and replies have to be in place before Connect, which runs the whole login before it
  // returns.
  server.Greeting = c.greeting;
  for (const auto& [verb, reply] : c.replies) server.Reply(QLatin1String(verb), reply);
  EXPECT_EQ(ftp.Connect(), c.loggedIn);
  EXPECT_EQ(ftp.LastError(), c.error);
  // The condition is never met, so this serves for the full 50 ms.
  ServeFor(50, [] { return false; });  // let a QUIT reach the server
  // Exactly one: a line sent twice would mean that one reply was taken for two.
  for (const char* line : c.sent) EXPECT_EQ(CountSent(QLatin1String(line)), 1) << line;
  for (const char* line : c.notSent) EXPECT_EQ(CountSent(QLatin1String(line)), 0) << line;
}

// The same 530 means different things by the command it answers: after USER it is errUserName and
// PASS is not sent, after PASS it is errPassword. A 500 as greeting ends the login before USER. No
// account is set, so the answer to 332 is "ACCT " with its blank and nothing after it.
const LoginCase kLoginCases[] = {
    {"multi_line_greeting", "220-Welcome\r\n220-to the test\r\n220 Ready\r\n", {}, true, errNone,
     {"USER web", "PASS secret", "SYST"}, {}},
    {"user_accepted_without_password", "220 Hi\r\n", {{"USER", "230 Welcome\r\n"}}, true, errNone,
     {"USER web", "SYST"}, {"PASS secret"}},
    {"password_then_account", "220 Hi\r\n", {{"PASS", "332 Need account\r\n"}}, true, errNone,
     {"PASS secret", "ACCT "}, {}},
    {"wrong_password", "220 Hi\r\n", {{"PASS", "530 Login incorrect\r\n"}}, false, errPassword, {"QUIT"}, {"SYST"}},
    {"unknown_user", "220 Hi\r\n", {{"USER", "530 No such user\r\n"}}, false, errUserName, {"QUIT"}, {"PASS secret"}},
    {"syst_not_understood", "220 Hi\r\n", {{"SYST", "500 What?\r\n"}}, true, errNone, {"SYST"}, {}},
    {"server_turns_us_away", "500 Go away\r\n", {}, false, errServerDown, {}, {"USER web"}},
};

// Test names may hold only letters, digits and underscores and must differ, so a new label has to
// keep to that.
INSTANTIATE_TEST_SUITE_P(Dialogues, Login, ::testing::ValuesIn(kLoginCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FakeServerTest, SystNotUnderstoodLeavesTheDefaultServerType) {
  server.Reply(QStringLiteral("SYST"), "500 What?\r\n");
  ASSERT_TRUE(ftp.Connect());
  // The login succeeds all the same; the type just stays what it is when no answer has set it.
  EXPECT_EQ(ftp.GetServerType(), stDefault);
}

TEST_F(FakeServerTest, PasswordNeverLeavesTheEngineInTheClear) {
  ASSERT_TRUE(ftp.Connect());
  // Without this the test would also pass if the PASS command were not reported at all.
  bool masked = false;
  for (const auto& [code, text] : infos) {
    EXPECT_FALSE(text.contains(QLatin1String("secret"))) << code << text.toStdString();
    if (code == fiCommandSent && text == QLatin1String("PASS ****\r\n")) masked = true;
  }
  EXPECT_TRUE(masked);
}

// Replies cut anywhere (one byte at a time, between CR and LF) or ended by
// LF alone reach the engine as the same lines.
class LineCutting : public FakeServerTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(LineCutting, GivesTheSameDialogue) {
  // Piece size and line ending are set before Connect, so the greeting is cut up as well.
  server.PieceSize = GetParam().first;
  server.LfOnly = GetParam().second;
  server.Greeting = "220-Welcome\r\n220 Ready\r\n";
  ASSERT_TRUE(ftp.Connect());
  EXPECT_EQ(ftp.PWD(), QStringLiteral("/home"));
  // A refusal after two successes: leftovers of an earlier cut reply would be read as the answer
  // here.
  server.Reply(QStringLiteral("CWD"), "550 No such folder\r\n");
  EXPECT_FALSE(ftp.ChangeDir(QStringLiteral("nothere")));
  EXPECT_TRUE(ftp.Connected());
  // Had "220-Welcome" been taken for a complete greeting, the closing "220 Ready" could have set
  // off the login a second time.
  EXPECT_EQ(CountSent(QStringLiteral("USER web")), 1);
}

// Pieces of 1 part CR from LF. Pieces of 7 cut inside a line and across its end: the greeting goes
// out as "220-Wel", then "come" with CR LF and the next line's first "2".
INSTANTIATE_TEST_SUITE_P(Pieces, LineCutting,
                         ::testing::Values(std::pair{0, false}, std::pair{1, false}, std::pair{0, true},
                                           std::pair{1, true}, std::pair{7, false}));

TEST_F(FakeServerTest, RefusalsEndTheOperationAndKeepTheConnection) {
  ASSERT_TRUE(ftp.Connect());
  // A line without a reply code counts as a refusal: the call returns false and an info is raised,
  // but LastError stays errNone.
  server.Reply(QStringLiteral("CWD"), "hello\r\n");
  EXPECT_FALSE(ftp.ChangeDir(QStringLiteral("x")));
  EXPECT_TRUE(GotInfo(fiRefused));
  EXPECT_EQ(ftp.LastError(), errNone);

  // A 500 is told apart from a refusal, as fiNotUnderstood, so a caller can tell an unknown
  // command from one that was turned down.
  server.Reply(QStringLiteral("SITE"), "500 Unknown SITE command\r\n");
  EXPECT_FALSE(ftp.Chmod(QStringLiteral("index.htm"), QStringLiteral("755")));
  EXPECT_EQ(CountSent(QStringLiteral("SITE chmod 755 index.htm")), 1);
  EXPECT_TRUE(GotInfo(fiNotUnderstood));

  server.Reply(QStringLiteral("LIST"), "550 No such file\r\n");
  EXPECT_FALSE(ftp.List());
  // For a listing, 550 is reported as errFileNotFound, whereas the 450 below gives
  // errProtocolError.
  EXPECT_EQ(ftp.LastError(), errFileNotFound);
  // A passing trouble with a listing is no reason to hang up.
  server.Reply(QStringLiteral("LIST"), "450 Try again later\r\n");
  EXPECT_FALSE(ftp.List());
  EXPECT_EQ(ftp.LastError(), errProtocolError);
  EXPECT_TRUE(ftp.Connected());

  // Shows that after four failures in a row the replies still match their commands.
  server.Reply(QStringLiteral("CWD"), "250 Fine\r\n");
  EXPECT_TRUE(ftp.ChangeDir(QStringLiteral("x")));
}

TEST_F(FakeServerTest, ListingFillsTheListsIncludingAnUnendedLastLine) {
  server.ListingData =
      "total 3\r\n"
      "drwxr-xr-x   2 web  users      512 Jan 10 12:00 my pages\r\n"
      "lrwxrwxrwx 1 web users 11 Jan 10 12:00 docs -> /home/docs\r\n"
      "-rw-r--r-- 1 web users 3 Jan 10 12:00 caf\xC3\xA9.htm\r\n"
      "-rw-r--r-- 1 web users 3 Jan 10 12:00 old\xE9.htm\r\n"
      "-rw-r--r-- 1 web users 3 Jan 10 12:00 last.htm";
  ASSERT_TRUE(ftp.Connect());
  ASSERT_TRUE(ftp.List());
  // All six lines are kept as received, including the total, the link and the last line, which
  // only the end of the data closes.
  EXPECT_EQ(ftp.ListingLines().size(), 6);
  // The link to docs appears neither among the folders nor among the files.
  EXPECT_EQ(ftp.DirNames(), QStringList{QStringLiteral("my pages")});
  // The encoding is judged name by name: C3 A9 is é in UTF-8, while a lone E9 isn't valid UTF-8
  // and is read as Latin-1.
  EXPECT_EQ(ftp.FileNames(),
            (QStringList{QStringLiteral("café.htm"), QStringLiteral("oldé.htm"), QStringLiteral("last.htm")}));
  EXPECT_EQ(CountSent(QStringLiteral("TYPE A")), 1);
  EXPECT_TRUE(GotInfo(fiListingReady));
}

// A name goes back to the server in the bytes it was listed in.
TEST_F(FakeServerTest, NamesAreSentInTheEncodingTheirListingCameIn) {
  // Both entries read as the same name, "café.htm", so the name alone can't tell which bytes to
  // send. The second listing must replace what was remembered from the first.
  struct Case {
    QByteArray listed;
  } cases[] = {{"caf\xE9.htm"}, {"caf\xC3\xA9.htm"}};
  ASSERT_TRUE(ftp.Connect());
  for (const Case& c : cases) {
    server.ListingData = "-rw-r--r-- 1 web users 3 Jan 10 12:00 " + c.listed + "\r\n";
    ASSERT_TRUE(ftp.List());
    ASSERT_EQ(ftp.FileNames(), QStringList{QStringLiteral("café.htm")});
    ASSERT_TRUE(ftp.DeleteFile(ftp.FileNames().first()));
    // Compares the raw bytes received, because decoded text could hide the very difference being
    // tested.
    EXPECT_TRUE(server.Received.endsWith("DELE " + c.listed + "\r\n")) << c.listed.toStdString();
  }
}

TEST_F(FakeServerTest, RefusedPwdKeepsTheConnection) {
  ASSERT_TRUE(ftp.Connect());
  server.Reply(QStringLiteral("PWD"), "550 Not allowed\r\n");
  // An empty string stands for "not known", both here and for replies that name no folder.
  EXPECT_EQ(ftp.PWD(), QString());
  EXPECT_TRUE(ftp.Connected());
  EXPECT_TRUE(ftp.ChangeDir(QStringLiteral("x")));
}

// A 257 reply names its folder as RFC 959 writes it: a quote inside the
// name is doubled, and the name ends at the first quote standing alone. A
// quote after that one means the server wrote an inner quote once: the
// reply names no folder.
TEST_F(FakeServerTest, TheFolderPwdNamesIsReadWithItsQuotes) {
  ASSERT_TRUE(ftp.Connect());
  // Traced: in "/pages/news""2024" the pair becomes one quote and the next lone quote ends the
  // name. In "/www/media" 7" the name would end after media, but another quote follows, so nothing
  // is returned. In "/never ended"" the pair is an inner quote and the closing one never comes.
  const std::pair<QByteArray, QString> cases[] = {
      {"257 \"/pages/news\"\"2024\" is the current directory\r\n", QStringLiteral("/pages/news\"2024")},
      {"257 \"/\"\"quoted\"\"\" ok\r\n", QStringLiteral("/\"quoted\"")},
      {"257 \"/a\"\"\"\"b/\"\"\"\r\n", QStringLiteral("/a\"\"b/\"")},
      {"257 \"/plain\" \"not this\"\r\n", QString()},
      {"257 \"/www/media\" 7\" is the current directory.\r\n", QString()},
      {"257 \"/never ended\"\"\r\n", QString()},
      {"257 \"/www/css\"old\" is the current directory.\r\n", QString()},
      {"257 \"/www/\"\r\n", QStringLiteral("/www/")},
      {"257 no folder named\r\n", QString()},
  };
  for (const auto& [reply, folder] : cases) {
    server.Reply(QStringLiteral("PWD"), reply);
    EXPECT_EQ(ftp.PWD(), folder) << reply.constData();
  }
  EXPECT_TRUE(ftp.Connected());
}

// A zero byte is just a byte: what follows it in the same read still counts.
TEST_F(FakeServerTest, ZeroByteInAReplyLosesNothingAfterIt) {
  ASSERT_TRUE(ftp.Connect());
  // The lengths are given because a plain literal would end at the zero byte: 16 bytes for the
  // first line and 10 for the second make 26. If the rest of the read were dropped, "250 Done"
  // would be lost and the call would wait in vain.
  server.Reply(QStringLiteral("CWD"), QByteArray("250-Note\0 this\r\n250 Done\r\n", 26));
  EXPECT_TRUE(ftp.ChangeDir(QStringLiteral("x")));
  server.Reply(QStringLiteral("CWD"), QByteArray("550 No\0 such\r\n", 14));
  EXPECT_FALSE(ftp.ChangeDir(QStringLiteral("y")));
  EXPECT_TRUE(ftp.Connected());
  // One more command with a known answer, to show that no part of the earlier replies is still
  // queued.
  EXPECT_EQ(ftp.PWD(), QStringLiteral("/home"));
}

TEST_F(FakeServerTest, NamesWithLineBreaksAreNeverSent) {
  ASSERT_TRUE(ftp.Connect());
  // Sent as it stands, the name would end the DELE line early and make a second command of the
  // rest.
  EXPECT_FALSE(ftp.DeleteFile(QStringLiteral("x\r\nDELE index.html")));
  EXPECT_EQ(ftp.LastError(), errBadURL);
  EXPECT_FALSE(ftp.GetLastErrorString().isEmpty());
  // The first name is fine, but RNFR must not go out either, or the server would be left waiting
  // for its RNTO.
  EXPECT_FALSE(ftp.Rename(QStringLiteral("a"), QStringLiteral("b\nRMD /")));
  // Gives anything sent by mistake time to arrive before the list of commands is searched.
  ServeFor(50, [] { return false; });
  for (const QString& line : server.Commands) {
    EXPECT_FALSE(line.startsWith(QLatin1String("DELE"))) << line.toStdString();
    EXPECT_FALSE(line.startsWith(QLatin1String("RMD"))) << line.toStdString();
    EXPECT_FALSE(line.startsWith(QLatin1String("RNFR"))) << line.toStdString();
  }
  EXPECT_TRUE(ftp.ChangeDir(QStringLiteral("fine")));
}

TEST_F(FakeServerTest, ExistenceTestsAskTheRightQuestionsQuietly) {
  ASSERT_TRUE(ftp.Connect());
  // The folder test is a real change of folder, so it has to return to the folder it came from.
  EXPECT_TRUE(ftp.DirExists(QStringLiteral("empty")));
  EXPECT_EQ(CountSent(QStringLiteral("CWD empty")), 1);
  EXPECT_EQ(CountSent(QStringLiteral("CWD /home")), 1);  // and back again
  server.Reply(QStringLiteral("CWD"), "550 No such folder\r\n");
  EXPECT_FALSE(ftp.DirExists(QStringLiteral("missing")));
  EXPECT_TRUE(ftp.FileExists(QStringLiteral("index.htm")));
  // With 550 the server knows MDTM and says no, so that answer stands; with the 500 below the
  // question itself wasn't understood.
  server.Reply(QStringLiteral("MDTM"), "550 Not a plain file\r\n");
  EXPECT_FALSE(ftp.FileExists(QStringLiteral("folder")));
  // A server without MDTM is asked with a listing.
  server.Reply(QStringLiteral("MDTM"), "500 Unknown command\r\n");
  EXPECT_TRUE(ftp.FileExists(QStringLiteral("index.htm")));
  // The listing must be searched for the name; that it arrives proves nothing by itself.
  EXPECT_FALSE(ftp.FileExists(QStringLiteral("other.htm")));
  EXPECT_EQ(ftp.LastError(), errNone);
  // Quiet means the error callback wasn't called either, not just that LastError was reset at the
  // end.
  EXPECT_TRUE(errors.empty());
}

TEST_F(FakeServerTest, RetrieveRefusedLeavesThePreviousLocalFile) {
  ASSERT_TRUE(ftp.Connect());
  WriteAll(Local(QStringLiteral("page.htm")), "previous");
  server.Reply(QStringLiteral("RETR"), "550 No such file\r\n");
  EXPECT_FALSE(ftp.GetFile(Local(QStringLiteral("page.htm")), QStringLiteral("nothere.htm")));
  EXPECT_EQ(ftp.LastError(), errFileNotFound);
  // The message names the remote file, not the local one it would have been saved to.
  EXPECT_EQ(ftp.GetLastErrorString(), QStringLiteral("Error opening nothere.htm"));
  EXPECT_EQ(ReadAll(Local(QStringLiteral("page.htm"))), QByteArray("previous"));
  EXPECT_FALSE(ftp.GetFile(Local(QStringLiteral("new.htm")), QStringLiteral("nothere.htm")));
  EXPECT_FALSE(QFile::exists(Local(QStringLiteral("new.htm"))));
  // Hidden files are counted too; the one file left is page.htm.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left behind
}

// The type is said once for a run of transfers of one kind, again when the
// kind changes, and again after a failure or a command of the caller's own.
TEST_F(FakeServerTest, TypeIsSentOnlyWhenTheTransferNeedsAnother) {
  ASSERT_TRUE(ftp.Connect());
  WriteAll(Local(QStringLiteral("up.htm")), "upload");
  const QString up = Local(QStringLiteral("up.htm"));
  // Lists the TYPE lines in the order sent, those from SendCommand included.
  auto typesSent = [this] {
    QStringList types;
    for (const QString& line : server.Commands)
      if (line.startsWith(QLatin1String("TYPE"))) types << line;
    return types;
  };
  ASSERT_TRUE(ftp.PutFile(up, QStringLiteral("a.htm")));
  ASSERT_TRUE(ftp.PutFile(up, QStringLiteral("b.htm")));
  ASSERT_TRUE(ftp.GetFile(Local(QStringLiteral("c.htm")), QStringLiteral("c.htm")));
  // Two uploads and a download share one TYPE I, as the direction of the transfer makes no
  // difference.
  EXPECT_EQ(typesSent(), QStringList{QStringLiteral("TYPE I")});
  ASSERT_TRUE(ftp.List());
  ASSERT_TRUE(ftp.List());
  ASSERT_TRUE(ftp.PutFile(up, QStringLiteral("d.htm")));
  EXPECT_EQ(typesSent(), (QStringList{QStringLiteral("TYPE I"), QStringLiteral("TYPE A"), QStringLiteral("TYPE I")}));

  // This reply stays in force to the end of the test, so the later uploads fail as well; what is
  // checked is the TYPE sent before them.
  server.Reply(QStringLiteral("STOR"), "553 Not allowed\r\n");
  EXPECT_FALSE(ftp.PutFile(up, QStringLiteral("e.htm")));
  server.Reply(QStringLiteral("TYPE"), "504 No\r\n");
  EXPECT_FALSE(ftp.PutFile(up, QStringLiteral("f.htm")));  // asked again, and refused
  server.Reply(QStringLiteral("TYPE"), "200 Okay\r\n");
  // The caller's own command may have changed the type behind the client's back, so the next
  // transfer has to say it again.
  EXPECT_TRUE(ftp.SendCommand(QStringLiteral("TYPE A")));
  EXPECT_FALSE(ftp.PutFile(up, QStringLiteral("g.htm")));
  EXPECT_EQ(typesSent().mid(3), (QStringList{QStringLiteral("TYPE I"), QStringLiteral("TYPE A"), QStringLiteral("TYPE I")}));
}

TEST_F(FakeServerTest, RetrieveSizeComesFromTheOpeningReply) {
  ASSERT_TRUE(ftp.Connect());
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening BINARY mode data connection for index.htm (12 bytes).\r\n");
    s.ConnectData();
    s.Send("226 Done\r\n");  // the final reply before the data: completion waits for both
    s.SendData(s.FileData);
  });
  ASSERT_TRUE(ftp.GetFile(Local(QStringLiteral("index.htm")), QStringLiteral("index.htm")));
  EXPECT_EQ(ReadAll(Local(QStringLiteral("index.htm"))), server.FileData);
  // The size is passed on as text, the "12" taken from the brackets in the 150 reply.
  EXPECT_TRUE(std::any_of(infos.begin(), infos.end(),
                          [](const auto& i) { return i.first == fiSize && i.second == QLatin1String("12"); }));
}

// The server's answers to an abort come before anything else is asked, in
// whatever form the server gives them; the next command still gets its own
// answer, at once.
TEST_F(FakeServerTest, AbortDropsTheLateRepliesAndTheNextCommandGetsItsOwn) {
  // The answers differ in number and in code, so the client can't simply wait for a fixed count of
  // replies.
  struct Case {
    const char* label;
    const char* transfer;
    QByteArray answers;
  } cases[] = {
      {"stalled download, 426 then 226", "RETR", "426 Transfer aborted\r\n226 ABOR successful\r\n"},
      {"stalled upload, 225 alone", "STOR", "225 No transfer to abort\r\n"},
      {"download ending as it is aborted", "RETR", "226 Transfer complete\r\n225 ABOR successful\r\n"},
  };
  ASSERT_TRUE(ftp.Connect());
  WriteAll(Local(QStringLiteral("up.htm")), "upload");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.On(QLatin1String(c.transfer), [](TFakeFtpServer& s, const QString&) {
      s.Send("150 Opening data connection\r\n");
      s.ConnectData();  // and then nothing: a stalled transfer
    });
    server.On(QStringLiteral("ABOR"), [&c](TFakeFtpServer& s, const QString&) { s.Send(c.answers); });
    // Set before the call, because the transfer blocks until the abort ends it.
    QTimer::singleShot(100, [this] { ftp.Abort(); });
    const bool download = QLatin1String(c.transfer) == QLatin1String("RETR");
    EXPECT_FALSE(download ? ftp.GetFile(Local(QStringLiteral("a.htm")), QStringLiteral("a.htm"))
                          : ftp.PutFile(Local(QStringLiteral("up.htm")), QStringLiteral("up.htm")));
    EXPECT_EQ(ftp.LastError(), errCanceled);
    // Holds for the upload as well, where a.htm is not involved at all.
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("a.htm"))));

    QElapsedTimer clock;
    clock.start();
    // A 250 and then a 550: a late reply still in the queue would answer "a", and "b" would then
    // get the 250 and wrongly succeed.
    server.Reply(QStringLiteral("CWD"), "250 Fine\r\n");
    EXPECT_TRUE(ftp.ChangeDir(QStringLiteral("a")));
    // Well under the 3000 ms time-out, so the client isn't sitting out a wait for replies that
    // won't come.
    EXPECT_LT(clock.elapsed(), 1000);
    server.Reply(QStringLiteral("CWD"), "550 No such folder\r\n");
    EXPECT_FALSE(ftp.ChangeDir(QStringLiteral("b")));
    // The stalled data connection is still open on the server's side and has to go before the next
    // case opens its own.
    server.CloseData();
  }
  // One report for each of the three aborts, so none is told twice.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), errCanceled), 3);
  // ABOR follows Telnet's interrupt and data mark, which show only in the raw bytes. The literal
  // is split because A and B are hex digits and would otherwise be read as part of the escape
  // before them.
  EXPECT_TRUE(server.Received.contains(QByteArray("\xFF\xF4\xFF\xF2" "ABOR\r\n")));
}

TEST_F(FakeServerTest, AbortDuringLoginClosesTheConnection) {
  // With PASS unanswered, the login hangs until the abort. Unlike an aborted transfer, a
  // half-finished login leaves no session worth keeping, so the connection is closed.
  server.Ignore(QStringLiteral("PASS"));
  QTimer::singleShot(100, [this] { ftp.Abort(); });
  EXPECT_FALSE(ftp.Connect());
  EXPECT_EQ(ftp.LastError(), errCanceled);
  EXPECT_FALSE(ftp.Connected());
}

TEST_F(FakeServerTest, ACallMadeDuringAnotherIsRefusedAndTheFirstCompletes) {
  ASSERT_TRUE(ftp.Connect());
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening data connection\r\n");
    s.ConnectData();
    // The data comes after 200 ms, which leaves the nested call at 50 ms well inside the running
    // download.
    QTimer::singleShot(200, &s, [&s] {
      s.SendData(s.FileData);
      s.Send("226 Done\r\n");
    });
  });
  // Starts as true so that the check below also fails if the timer never ran.
  bool nested = true;
  QTimer::singleShot(50, [&] { nested = ftp.ChangeDir(QStringLiteral("elsewhere")); });
  EXPECT_TRUE(ftp.GetFile(Local(QStringLiteral("a.htm")), QStringLiteral("a.htm")));
  EXPECT_FALSE(nested);
  EXPECT_TRUE(GotInfo(fiBusy));
  EXPECT_EQ(CountSent(QStringLiteral("CWD elsewhere")), 0);
}

TEST_F(FakeServerTest, KeepAliveNeverMakesTheUsersCommandFail) {
  ASSERT_TRUE(ftp.Connect());
  // The late answer arrives when ChangeDir has already been called; its 200 must not be taken for
  // the reply to CWD.
  server.On(QStringLiteral("NOOP"), [](TFakeFtpServer& s, const QString&) {
    QTimer::singleShot(100, &s, [&s] { s.Send("200 Okay\r\n"); });
  });
  ftp.KeepAlive();
  ftp.KeepAlive();  // silent while the first is unanswered
  EXPECT_TRUE(ftp.ChangeDir(QStringLiteral("x")));
  // If the replies had slipped by one, PWD would get one without a quoted folder and return an
  // empty string.
  EXPECT_EQ(ftp.PWD(), QStringLiteral("/home"));
  EXPECT_EQ(CountSent(QStringLiteral("NOOP")), 1);
}

TEST_F(FakeServerTest, PutWhileDisconnectedFailsWithoutAnError) {
  // The local file exists, so the failure can only come from the lack of a connection, which is an
  // info and not an error.
  WriteAll(Local(QStringLiteral("a.htm")), "x");
  EXPECT_FALSE(ftp.PutFile(Local(QStringLiteral("a.htm")), QStringLiteral("a.htm")));
  EXPECT_EQ(ftp.LastError(), errNone);
  EXPECT_TRUE(GotInfo(fiNotConnected));
}

TEST_F(FakeServerTest, ConnectWithoutServerOrToAnUnknownName) {
  TBrindleFTP empty;
  EXPECT_FALSE(empty.Connect());
  EXPECT_EQ(empty.LastError(), errNoServer);
  EXPECT_EQ(empty.GetLastErrorString(), QStringLiteral("No server specified"));

  // The resolver is shared by all clients and not a setting of ftp, so it is put back as soon as
  // Connect returns, or later tests would use it too.
  SetHostResolver([](const QString&) { return THostLookupResult{WSAHOST_NOT_FOUND, 0}; });
  ftp.SetServer(QStringLiteral("1host.example"));  // a name, although it starts with a digit
  EXPECT_FALSE(ftp.Connect());
  SetHostResolver(nullptr);
  EXPECT_EQ(ftp.LastError(), errAddressResolutionError);
  // The resolver's own code is kept beside the client's error, and its name can be read as text.
  EXPECT_EQ(ftp.LastWSAError(), WSAHOST_NOT_FOUND);
  EXPECT_EQ(ftp.LastWSAErrorString(), QStringLiteral("WSAHOST_NOT_FOUND"));
  EXPECT_TRUE(ftp.GetLastErrorString().startsWith(QLatin1String("Couldn't find Internet Site 1host.example.")));
}

TEST_F(FakeServerTest, HostNameReadsBackAsItsAddress) {
  SetHostResolver([](const QString&) { return THostLookupResult{0, htonl(0x7F000001)}; });
  ftp.SetServer(QStringLiteral("ftp.example"));
  // A name has no address until Connect looks it up, so there is nothing to read back yet.
  EXPECT_EQ(ftp.GetServer(), QString());
  EXPECT_TRUE(ftp.Connect());
  SetHostResolver(nullptr);
  EXPECT_EQ(ftp.GetServer(), QStringLiteral("127.0.0.1"));
}

TEST_F(FakeServerTest, WindowsServerListingInUnixStyleReadsAsUnix) {
  server.Reply(QStringLiteral("SYST"), "215 Windows_NT version 4.0\r\n");
  server.ListingData = "-rw-r--r-- 1 owner group 5 Jan 10 12:00 a.txt\r\n";
  ASSERT_TRUE(ftp.Connect());
  EXPECT_EQ(ftp.GetServerType(), stNT);
  ASSERT_TRUE(ftp.List());
  // The listing outweighs the SYST answer: its first field is in Unix form, so the type changes
  // when the listing is read, not at login.
  EXPECT_EQ(ftp.GetServerType(), stUNIX);
  EXPECT_EQ(ftp.FileNames(), QStringList{QStringLiteral("a.txt")});
}

}  // namespace

namespace {

// The engine's own events, in the order the remote-files panel relies on.
TEST(FtpEngine, ServerClosingDuringARetrieveCompletesItFailedThenReportsTheQuit) {
  TFakeFtpServer server;
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening\r\n");
    s.ConnectData();
    // The control connection closes while the data connection is open and silent, so the end of
    // the data can't be what completes the retrieve.
    QTimer::singleShot(50, &s, [&s] { s.CloseControl(); });
  });
  QTemporaryDir dir;
  TStarFtp engine;
  engine.SetFtpServer(QStringLiteral("127.0.0.1"));
  engine.FtpPort = server.Port();
  engine.UserName = QStringLiteral("web");
  engine.UserPassword = QStringLiteral("pw");
  QStringList events;
  engine.OnLoggedIn = [&](TStarFtp*) { events << QStringLiteral("logged in"); };
  engine.OnFileReceived = [&](TStarFtp* e) { events << (e->Success() ? QStringLiteral("received") : QStringLiteral("received, failed")); };
  engine.OnFtpQuit = [&](TStarFtp*) { events << QStringLiteral("quit"); };
  // Keeps just the disconnect notice, since the other infos would break the exact comparison of
  // events below.
  engine.OnFtpInfo = [&](TStarFtp*, int info, const QString& text) {
    if (info == fiNotConnected) events << QStringLiteral("info 1 ") + text;
  };
  // The engine's Connect returns before the login is done, so the test has to serve events until
  // OnLoggedIn has come.
  ASSERT_TRUE(engine.Connect());
  ASSERT_TRUE(ServeFor(3000, [&] { return events.contains(QStringLiteral("logged in")); }));
  // Get takes its file names from these fields, so they are set before the call.
  engine.LocalFile = dir.filePath(QStringLiteral("a.htm"));
  engine.RemoteFile = QStringLiteral("a.htm");
  ASSERT_TRUE(engine.Get());
  EXPECT_FALSE(engine.Get());  // busy: refused, and the running one is untouched
  ASSERT_TRUE(ServeFor(3000, [&] { return events.contains(QStringLiteral("quit")); }));
  // The failed retrieve is reported before the quit, so a handler can settle the transfer before
  // it deals with the lost connection.
  EXPECT_EQ(events, (QStringList{QStringLiteral("logged in"), QStringLiteral("info 1 Disconnected"),
                                 QStringLiteral("received, failed"), QStringLiteral("quit")}));
  EXPECT_FALSE(engine.Connected);
  EXPECT_FALSE(QFile::exists(engine.LocalFile));
}

}  // namespace
