// A thread that cannot be made (a limit on threads or on the address space)
// is an answer to its maker, never the end of the program: a call bounded
// by a deadline says so at once, and the session bus and the keyring are
// done without, in words.

#include "platform/BoundedCall.h"
#include "platform/Keyring.h"
#include "platform/SessionBus.h"
#include "platform/Threads.h"
#include "support/AddressSpace.h"
#include "support/ChildRun.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// What each maker of a thread answers while none can be made.
void ExpectEveryMakerGoesOnWithoutAThread() {
  std::atomic<bool> ran{false};
  const auto call = TBoundedCall<int>::Start([&ran] {
    ran = true;
    return 1;
  });
  EXPECT_TRUE(call->noThread);
  EXPECT_FALSE(call->Wait(600000)) << "a call without a thread is not waited for";
  EXPECT_FALSE(ran);

  std::thread thread;
  EXPECT_FALSE(MakeThread(thread, [&ran] { ran = true; }));
  EXPECT_FALSE(thread.joinable());
  EXPECT_FALSE(StartThread([&ran] { ran = true; }));
  EXPECT_FALSE(ran);

  const TSessionBusProbe probe = ProbeSessionBus(600000);
  EXPECT_FALSE(probe.Answered);
  EXPECT_TRUE(probe.Silent) << "nothing else of the program waits on the bus";
  EXPECT_TRUE(probe.Why.contains(QLatin1String("no thread could be made"))) << probe.Why.toStdString();

  TSecretServiceKeyring keyring(600000);
  const KeyringResult read = keyring.Read(QStringLiteral("service"), QStringLiteral("account"));
  EXPECT_EQ(read.status, KeyringStatus::Unavailable);
  EXPECT_TRUE(read.message.contains(QLatin1String("no thread could be made"))) << read.message.toStdString();
  EXPECT_FALSE(keyring.Present());
}

}  // namespace

TEST(Threads, EveryMakerGoesOnWithoutAThreadWhereNoneMayBeMade) {
  {
    TThreadsRefused refused;
    ExpectEveryMakerGoesOnWithoutAThread();
  }
  // And threads are made again once they may be.
  const auto call = TBoundedCall<int>::Start([] { return 7; });
  ASSERT_TRUE(call->Wait(60000));
  EXPECT_EQ(call->result, 7);
}

// The same where the system refuses the thread: no room for its stack.
TEST(Threads, EveryMakerGoesOnWithoutAThreadWhereTheAddressSpaceHasNoRoomForOne) {
  if (!test::InChildRun()) {
    test::RunCaseInChild();
    return;
  }
  test::ScopedAddressSpaceRoom room(512 * 1024);
  ASSERT_TRUE(room.Set);
  ExpectEveryMakerGoesOnWithoutAThread();
}
