// A site named by its host name is looked up on a thread of its own: after
// a start near the limit on threads one is still there for it, kept from
// the start for it, and where none could be had the box says so, never
// that the site's name is unknown.

#include "RemoteFilesSupport.h"
#include "platform/SharedThreads.h"
#include "platform/Threads.h"
#include "support/AddressSpace.h"
#include "support/ChildRun.h"

#include <sys/resource.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

QString LocalhostSite(const TFakeFtpServer& server) {
  return WriteSiteFile(QStringLiteral("by name.tis"), {{QStringLiteral("Server"), QStringLiteral("localhost")},
                                                       {QStringLiteral("Port"), QString::number(server.Port())},
                                                       {QStringLiteral("Login"), QStringLiteral("u")},
                                                       AnyPasswordKey(),
                                                       {QStringLiteral("KeepAlive"), QStringLiteral("0")}});
}

// Room for three threads' stacks and a little more: the pool the program
// starts with then leaves the lookup a thread.
TEST_F(RemoteFilesTest, AfterAStartNearTheThreadLimitASiteByNameIsStillLookedUp) {
  if (!InChildRun()) {
    // One heap for every thread, so that a thread's first allocation maps
    // nothing more.
    RunCaseInChild({}, {QStringLiteral("MALLOC_ARENA_MAX=1")});
    return;
  }
  TFakeFtpServer server;
  const QString site = LocalhostSite(server);
  TInternetFiles model;
  QStandardItem* node = model.AddSiteNode(site);
  rlimit stack{};
  ASSERT_EQ(::getrlimit(RLIMIT_STACK, &stack), 0);
  const rlim_t stackBytes = stack.rlim_cur == RLIM_INFINITY ? rlim_t(8) << 20 : stack.rlim_cur;
  ScopedAddressSpaceRoom room(3 * stackBytes + stackBytes / 2);
  ASSERT_TRUE(room.Set);
  ASSERT_GE(KeepSharedThreadsStarted(), 1);
  ScopedMessageAnswer answer(mrOk);
  EXPECT_TRUE(model.OpenSite(node)) << model.Client().GetLastErrorString().toStdString();
  EXPECT_TRUE(answer.Asked().empty()) << answer.Asked().front().text.toStdString();
  // Once no new thread can be made at all (Qt's own threads made later
  // took the room left), the thread kept at start-up looks it up, again
  // and again.
  TThreadsRefused refused;
  for (int connection = 1; connection <= 3; ++connection) {
    SCOPED_TRACE(connection);
    TInternetFiles later;
    EXPECT_TRUE(later.OpenSite(later.AddSiteNode(site))) << later.Client().GetLastErrorString().toStdString();
  }
  // The server keeps one connection: the earlier ones are told they were
  // closed, none that a name was not looked up.
  for (const auto& asked : answer.Asked())
    EXPECT_FALSE(asked.text.contains(QStringLiteral("look up"))) << asked.text.toStdString();
}

TEST_F(RemoteFilesTest, ALookupThatGotNoThreadIsToldAsThatInTheBox) {
  TFakeFtpServer server;
  TInternetFiles model;
  QStandardItem* node = model.AddSiteNode(LocalhostSite(server));
  ScopedMessageAnswer answer(mrOk);
  {
    TThreadsRefused refused;
    EXPECT_FALSE(model.OpenSite(node));
  }
  ASSERT_EQ(answer.Asked().size(), 1u);
  const QString told = answer.Asked()[0].text;
  EXPECT_TRUE(told.contains(QStringLiteral("localhost: no thread could be made for the name lookup"))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("could not find"))) << told.toStdString();
  EXPECT_TRUE(model.Client().GetLastErrorString().contains(QStringLiteral("no thread could be made")))
      << model.Client().GetLastErrorString().toStdString();
  // Threads again: the same site connects.
  EXPECT_TRUE(model.OpenSite(node)) << model.Client().GetLastErrorString().toStdString();
}

}  // namespace
