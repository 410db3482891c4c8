/*
 * Checks, over a private D-Bus session bus, that a running copy holds a guard against further
 * copies, that a refused copy passes its file on to the running one, and that bus calls can probe
 * and close a copy. One bus serves the whole suite, while the registry and the options are renewed
 * for each case. The copies answer on the test's own thread, so waiting must go through WaitFor,
 * which keeps processing events; a blocking call would never see its answer. What reaches the main
 * window's document layer is read from the log of ScopedRecordingParts.
 */
#include "ShellTestSupport.h"
#include "common/uOptions.h"
#include "shell/uOneInstance.h"
#include "shell/uTabrixBus.h"
#include "support/FixtureCheck.h"
#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QFile>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Copies of the program in one process, each on a connection of its own to
// a private session bus, as separate processes would be.
class SessionBusTest : public FreshRegistryTest {
 protected:
  static void SetUpTestSuite() {
    bus_ = new PrivateSessionBus;
    // A bus that fails to start is left null with the reason in why_, which SetUp then reports.
    if (!bus_->Start(why_)) {
      delete bus_;
      bus_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }
  void SetUp() override {
    TABRIX_NEED_FIXTURE(bus_, "no private session bus: " + why_);
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
    // Cases close main windows while the test process goes on; by default Qt would quit with the
    // last one.
    QApplication::setQuitOnLastWindowClosed(false);
    TabrixOptions().SetWelcomeMessageShown(true);
    TabrixOptions().SetStartWithNewDoc(false);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp stopped early, and without a bus the base SetUp
    // was not reached.
    if (!bus_) return;
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
  QString ServiceName() const { return BusNameForTitle(QString::fromLatin1(ApplicationTitle)); }

  static PrivateSessionBus* bus_;
  static QString why_;
};
PrivateSessionBus* SessionBusTest::bus_ = nullptr;
QString SessionBusTest::why_;

TEST_F(SessionBusTest, GuardStopsASecondCopyAndItsFileOpensInTheFirst) {
  // True is the value that turns the guard on; the case with the guard off leaves the option at
  // its default.
  TabrixOptions().SetAllowMultiTrix(true);
  // Declared before the copies, so it is destroyed after them and they never write to a dead log.
  ScopedRecordingParts parts;
  TTabrixApplication first;
  ASSERT_TRUE(StartCopy(first, {}));
  ASSERT_NE(first.PrevInstance, nullptr);
  EXPECT_FALSE(first.PrevInstance->Atom().isEmpty());

  QFile page(TempPath("page.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  {
    TTabrixApplication second;
    second.InitialiseApplication({"tabrix", page.fileName()});
    EXPECT_TRUE(second.Terminated);
    EXPECT_EQ(second.frmMain, nullptr);
  }
  // The second copy made no main window, so this entry comes from the first, once the event loop
  // has delivered the request.
  EXPECT_TRUE(WaitFor([&] { return Contains(parts.log, "OpenDocument:" + page.fileName().toStdString()); }));

  TTabrixApplication third;
  EXPECT_TRUE(StartCopy(third, {"/M"}));  // "/m" in any case starts a further copy
  EXPECT_TRUE(third.PrevInstance == nullptr || third.PrevInstance->Atom().isEmpty());
}

TEST_F(SessionBusTest, WithTheGuardOffTwoCopiesStart) {
  ScopedRecordingParts parts;
  TTabrixApplication first, second;
  EXPECT_TRUE(StartCopy(first, {}));
  EXPECT_TRUE(StartCopy(second, {}));
  EXPECT_EQ(first.PrevInstance, nullptr);
}

TEST_F(SessionBusTest, ProbeAnswersZeroAndCloseGoesThroughTheNormalClose) {
  TabrixOptions().SetAllowMultiTrix(true);
  ScopedRecordingParts parts;
  // On the heap, so that it can outlive the start of the next copy: the guard must go with the
  // close, not with the destructor.
  auto* first = new TTabrixApplication;
  ASSERT_TRUE(StartCopy(*first, {}));

  QDBusConnection client = OpenTabrixBus();
  ASSERT_TRUE(client.isConnected());
  // The copy answers on this thread, so the client never blocks it.
  const auto call = [&](const char* method) {
    return client.asyncCall(
        QDBusMessage::createMethodCall(ServiceName(), TabrixBusPath, TabrixBusInterface, QString::fromLatin1(method)));
  };
  QDBusPendingReply<int> probe = call("IsTabrixRunning");
  ASSERT_TRUE(WaitFor([&] { return probe.isFinished(); }));
  // A failed reply also yields a default int of 0, so an error has to be ruled out before the
  // value means anything.
  ASSERT_FALSE(probe.isError()) << probe.error().message().toStdString();
  EXPECT_EQ(probe.value(), 0);

  int closings = 0;
  struct Receiver : QObject {
    int* count;
    explicit Receiver(int* c) : count(c) {}
  } receiver(&closings);
  QObject::connect(first->Service, &TTabrixService::Closing, &receiver, [&] { ++closings; });
  call("Close");
  EXPECT_TRUE(WaitFor([&] { return !first->frmMain->isVisible(); }));
  EXPECT_TRUE(Contains(parts.log, "CloseAllDocuments"));
  EXPECT_TRUE(Contains(parts.log, "SaveConfiguration"));
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(first->PrevInstance, nullptr);  // the guard went with the close

  TTabrixApplication next;
  EXPECT_TRUE(StartCopy(next, {}));  // so a further copy may start
  delete first;
  CloseTabrixBus(client);
}

TEST_F(SessionBusTest, ARefusedCloseRequestKeepsTheGuard) {
  TabrixOptions().SetAllowMultiTrix(true);
  ScopedRecordingParts parts;
  parts.fake->CloseAnswer = false;  // a document stays open
  TTabrixApplication first;
  ASSERT_TRUE(StartCopy(first, {}));
  QDBusConnection client = OpenTabrixBus();
  ASSERT_TRUE(client.isConnected());
  client.asyncCall(QDBusMessage::createMethodCall(ServiceName(), TabrixBusPath, TabrixBusInterface, "Close"));
  ASSERT_TRUE(WaitFor([&] { return Contains(parts.log, "CloseAllDocuments"); }));
  // The log entry is written before the refusal returns, so one more round of events lets a
  // wrongly continued close show itself.
  QCoreApplication::processEvents();
  EXPECT_TRUE(first.frmMain->isVisible());
  EXPECT_TRUE(first.frmMain->StartupComplete);
  ASSERT_NE(first.PrevInstance, nullptr);
  TTabrixApplication second;
  second.InitialiseApplication({"tabrix"});
  EXPECT_TRUE(second.Terminated) << "the running copy still holds the guard";
  parts.fake->CloseAnswer = true;
  CloseTabrixBus(client);
}

TEST_F(SessionBusTest, ACopyThatEndsReleasesTheGuard) {
  TabrixOptions().SetAllowMultiTrix(true);
  {
    QDBusConnection bus = OpenTabrixBus();
    TPrevInstance guard(bus);
    EXPECT_FALSE(guard.CheckPrevInstance("Guard Test"));
    // D-Bus names belong to a connection, so the rival needs one of its own to be turned away.
    QDBusConnection otherBus = OpenTabrixBus();
    TPrevInstance other(otherBus);
    EXPECT_TRUE(other.CheckPrevInstance("Guard Test"));
    EXPECT_THROW(other.CheckPrevInstance(QString()), std::logic_error);
    CloseTabrixBus(otherBus);
    CloseTabrixBus(bus);  // the owner's connection goes, as when it crashes
  }
  QDBusConnection bus = OpenTabrixBus();
  TPrevInstance later(bus);
  // The predicate is itself the claim: it retries until the bus has dropped the old owner and
  // stops at the first success.
  EXPECT_TRUE(WaitFor([&] { return !later.CheckPrevInstance("Guard Test"); }));
  CloseTabrixBus(bus);
}

}  // namespace
