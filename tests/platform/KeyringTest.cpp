// The keyring layer: in memory, the session fallback, and the desktop
// keyring against a real Secret Service on a private session bus.
#include "support/FixtureCheck.h"
#include "support/ScopedEnv.h"
#include "platform/Keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusObjectPath>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include "support/DeadKeyring.h"
#include "support/PrivateKeyringSession.h"
#include "support/PrivateSessionBus.h"
#include "support/ScriptedSecretService.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tabrix;
using tabrix::test::DeadKeyring;
using tabrix::test::PrivateKeyringSession;

namespace {


using tabrix::test::ScopedEnv;

}  // namespace

TEST(MemoryKeyring, StoresReplacesReadsAndRemoves) {
  TMemoryKeyring k;
  EXPECT_EQ(k.Read("svc", "acc").status, KeyringStatus::NotFound);
  EXPECT_EQ(k.Store("svc", "acc", "one", "l").status, KeyringStatus::Ok);
  EXPECT_EQ(k.Store("svc", "acc", "two", "l").status, KeyringStatus::Ok);
  EXPECT_EQ(k.Read("svc", "acc").secret, "two");
  EXPECT_EQ(k.Read("svc", "other").status, KeyringStatus::NotFound);
  EXPECT_EQ(k.Remove("svc", "acc").status, KeyringStatus::Ok);
  EXPECT_EQ(k.Remove("svc", "acc").status, KeyringStatus::NotFound);
  EXPECT_TRUE(k.IsEmpty());
}

TEST(SecretFallback, WithoutKeyringSecretLastsForSessionAndCallerIsTold) {
  DeadKeyring dead;
  IKeyring* previous = InstallKeyring(&dead);
  EXPECT_EQ(SaveSecret("svc", "acc", "pw", "label"), KeyringStatus::Unavailable);
  EXPECT_EQ(LoadSecret("svc", "acc").secret, "pw");
  EXPECT_EQ(ForgetSecret("svc", "acc"), KeyringStatus::Ok);
  EXPECT_EQ(LoadSecret("svc", "acc").status, KeyringStatus::NotFound);
  InstallKeyring(previous);
}

TEST(SecretFallback, KeyringCopyReplacesSessionCopy) {
  DeadKeyring dead;
  TMemoryKeyring memory;
  IKeyring* previous = InstallKeyring(&dead);
  SaveSecret("svc", "acc", "session", "label");
  InstallKeyring(&memory);
  EXPECT_EQ(SaveSecret("svc", "acc", "kept", "label"), KeyringStatus::Ok);
  EXPECT_TRUE(SessionSecrets().IsEmpty());
  EXPECT_EQ(LoadSecret("svc", "acc").secret, "kept");
  InstallKeyring(previous);
}

TEST(SecretServiceWithoutBus, AnswersUnavailableQuickly) {
  TSecretServiceKeyring::Disconnect();
  QTemporaryDir dir;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.path().toUtf8() + "/no-bus");
  TSecretServiceKeyring keyring(3000);
  QElapsedTimer clock;
  clock.start();
  const KeyringResult r = keyring.Store("svc", "acc", "pw", "label");
  EXPECT_EQ(r.status, KeyringStatus::Unavailable);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(keyring.Read("svc", "acc").status, KeyringStatus::Unavailable);
  EXPECT_LT(clock.elapsed(), 6000);
  TSecretServiceKeyring::Disconnect();
}

TEST(SecretServiceStalled, WaitKeepsTheWindowsServed) {
  // A bus that takes the connection and never says a word.
  TSecretServiceKeyring::Disconnect();
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.path() + "/bus");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);

  TSecretServiceKeyring keyring(1000);
  bool timerFired = false;
  QTimer::singleShot(50, [&] { timerFired = true; });
  EXPECT_EQ(keyring.Read("svc", "acc").status, KeyringStatus::Unavailable);
  EXPECT_TRUE(timerFired) << "the wait froze the event loop";
  // Waited for in vain once, the keyring is not waited for again.
  QElapsedTimer again;
  again.start();
  EXPECT_EQ(keyring.Store("svc", "acc", "pw", "label").status, KeyringStatus::Unavailable);
  EXPECT_LT(again.elapsed(), 300);
  ::close(listener);
  TSecretServiceKeyring::Disconnect();
}

// A session bus on which no Secret Service runs and none can be started,
// as on a desktop without a keyring: every call answers at once, long
// before the keyring's own time-out.
TEST(SecretServiceAbsent, AnswersAtOnceOnABusWithoutOne) {
  TSecretServiceKeyring::Disconnect();
  tabrix::test::PrivateSessionBus bus;
  QString why;
  TABRIX_NEED_FIXTURE(bus.Start(why), "no session bus could be started: " + why);
  TSecretServiceKeyring keyring(20000);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(keyring.Present());
  EXPECT_EQ(keyring.Store("svc", "acc", "pw", "label").status, KeyringStatus::Unavailable);
  EXPECT_EQ(keyring.Read("svc", "acc").status, KeyringStatus::Unavailable);
  EXPECT_LT(clock.elapsed(), 2000);
  TSecretServiceKeyring::Disconnect();
}

// What a store told its caller; it outlives a case that gave up waiting.
using TTold = std::shared_ptr<std::vector<KeyringStatus>>;
static TSecretStored Recorder(const TTold& told) {
  return [told](KeyringStatus s) { told->push_back(s); };
}

// Waits (bounded) until a store on a worker has told its outcome.
static bool Told(const TTold& told) {
  QElapsedTimer clock;
  clock.start();
  while (told->empty() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return !told->empty();
}

// A Secret Service that is there and answers, then refuses the store (its
// collection locked; no default collection and the prompt to make one
// dismissed): the caller hears so once the keyring answered, never Ok, and
// the secret lasts for the session.
TEST(SecretServiceRefusing, TheStoreIsToldAsFailedAndTheSecretLastsForTheSession) {
  using tabrix::test::ScriptedSecretService;
  for (const auto mode : tabrix::test::kRefusingKeyrings) {
    const char* which = ScriptedSecretService::Name(mode);
    ScriptedSecretService service;
    QString why;
    TABRIX_NEED_FIXTURE(service.Start(mode, why), "the scripted Secret Service did not start: " + why);
    ASSERT_TRUE(KeyringPresent()) << which;
    const TTold told = std::make_shared<std::vector<KeyringStatus>>();
    EXPECT_EQ(SaveSecret("svc", "refused", "pw", "label", Recorder(told)), KeyringStatus::Pending) << which;
    ASSERT_TRUE(Told(told)) << which;
    EXPECT_EQ(*told, std::vector<KeyringStatus>{KeyringStatus::Unavailable}) << which;
    EXPECT_EQ(LoadSecret("svc", "refused").secret, "pw") << which;
    SessionSecrets().Remove("svc", "refused");
  }
  TSecretServiceKeyring::Disconnect();
}

// A Secret Service the bus starts on demand that never comes up, as a
// keyring daemon waiting for a desktop prompt no one can answer: saving a
// secret does not wait for it, and the secret lasts for the session.
TEST(SecretServiceHung, SavingASecretDoesNotWaitForIt) {
  TSecretServiceKeyring::Disconnect();
  tabrix::test::PrivateSessionBus bus;
  bus.AddService(QStringLiteral("org.freedesktop.secrets"), {QStringLiteral("/bin/sleep"), QStringLiteral("30")});
  QString why;
  TABRIX_NEED_FIXTURE(bus.Start(why), "no session bus could be started: " + why);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(SaveSecret("svc", "hung", "pw", "label"), KeyringStatus::Pending);
  EXPECT_EQ(LoadSecret("svc", "hung").secret, "pw");
  EXPECT_LT(clock.elapsed(), 2000);
  SessionSecrets().Remove("svc", "hung");
  TSecretServiceKeyring::Disconnect();
}


class SecretServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new PrivateKeyringSession;
    if (!session_->Start(why_)) {
      delete session_;
      session_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void SetUp() override {
    TABRIX_NEED_FIXTURE(session_, "no keyring service could be started: " + why_);
  }
  static PrivateKeyringSession* session_;
  static QString why_;
  TSecretServiceKeyring keyring{10000};
};
PrivateKeyringSession* SecretServiceTest::session_ = nullptr;
QString SecretServiceTest::why_;

TEST_F(SecretServiceTest, StoresReadsAndDeletesSecret) {
  const QString secret = QStringLiteral("pässwörd with \"quotes\", blanks and €");
  const KeyringResult stored = keyring.Store("Tabrix", "ftp://user@example.com", secret, "Tabrix test");
  ASSERT_EQ(stored.status, KeyringStatus::Ok) << stored.message.toStdString();
  EXPECT_EQ(keyring.Read("Tabrix", "ftp://user@example.com").secret, secret);
  EXPECT_EQ(keyring.Read("Tabrix", "ftp://other@example.com").status, KeyringStatus::NotFound);
  EXPECT_EQ(keyring.Store("Tabrix", "ftp://user@example.com", "second", "Tabrix test").status, KeyringStatus::Ok);
  EXPECT_EQ(keyring.Read("Tabrix", "ftp://user@example.com").secret, "second");
  EXPECT_EQ(keyring.Remove("Tabrix", "ftp://user@example.com").status, KeyringStatus::Ok);
  EXPECT_EQ(keyring.Read("Tabrix", "ftp://user@example.com").status, KeyringStatus::NotFound);
  EXPECT_EQ(keyring.Remove("Tabrix", "ftp://user@example.com").status, KeyringStatus::NotFound);
}

TEST_F(SecretServiceTest, IsPresentOnItsBus) { EXPECT_TRUE(keyring.Present()); }

TEST_F(SecretServiceTest, ProgramWideHelpersUseDesktopKeyring) {
  const TTold told = std::make_shared<std::vector<KeyringStatus>>();
  EXPECT_EQ(SaveSecret("Tabrix", "site", "pw", "Tabrix test", Recorder(told)), KeyringStatus::Pending);
  EXPECT_EQ(LoadSecret("Tabrix", "site").secret, "pw");
  // Kept for the session until the keyring, written on a worker, has it.
  ASSERT_TRUE(Told(told));
  EXPECT_EQ(*told, std::vector<KeyringStatus>{KeyringStatus::Ok});
  EXPECT_TRUE(SessionSecrets().IsEmpty());
  EXPECT_EQ(keyring.Read("Tabrix", "site").secret, "pw");
  EXPECT_EQ(ForgetSecret("Tabrix", "site"), KeyringStatus::Ok);
  EXPECT_EQ(LoadSecret("Tabrix", "site").status, KeyringStatus::NotFound);
}
