// The real program on a session bus that answers its first calls and then
// falls silent: the start goes on within the bus's deadline, without the
// single-instance guard, saying so once, and File > Exit ends the program
// within the deadline as well. The same through a link to the bus's socket,
// where the socket's name is not the address's, and an end by a signal
// while the start waits on the bus.

#include "DesktopFixture.h"
#include "support/FallingSilentBus.h"
#include "support/PrivateSessionBus.h"

#include <QFile>

#include <csignal>
#include <gtest/gtest.h>

using namespace tabrix::desktop;
using tabrix::test::PrivateSessionBus;
using tabrix::test::TFallingSilentBus;

namespace {

class BusDesktopTest : public DesktopFixture {};

// The socket a bus address of the form "unix:path=...,guid=..." names.
QString SocketOf(const QByteArray& address) {
  const QByteArray prefix = "unix:path=";
  if (!address.startsWith(prefix)) return {};
  return QString::fromUtf8(address.mid(prefix.size()).split(',').front());
}

TEST_F(BusDesktopTest, ABusFallingSilentAfterItsFirstAnswersHoldsUpNeitherTheStartNorTheExit) {
  using TSilence = TFallingSilentBus::TSilence;
  const struct {
    const char* name;
    TSilence silence;
  } cases[] = {
      {"mute on the next connection", TSilence::NextConnection},
      {"silent after Hello", TSilence::AfterHello},
      {"silent from the start's end on", TSilence::WhenTold},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateSessionBus bus;
    QString why;
    ASSERT_TRUE(bus.Start(why)) << why.toStdString();
    TSandbox box;
    TFallingSilentBus relay(box.Path(QStringLiteral("falling-silent-bus")), SocketOf(bus.Address()), c.silence);
    ASSERT_TRUE(relay.Listening()) << bus.Address().toStdString();
    box.SetVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), relay.Address());
    box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
    PageAlone(box);
    box.Write(QStringLiteral("page.html"), Page());
    TProgram program(box, {box.File(QStringLiteral("page.html"))});
    const bool started = program.WaitStarted(8000);
    EXPECT_TRUE(started) << program.Output().toStdString();
    if (!started) continue;
    // Said once where the start went on without the bus, and not where the
    // bus answered the whole start.
    const int told = c.silence == TSilence::WhenTold ? 0 : 1;
    EXPECT_EQ(program.Output().count(QLatin1String("without the single-instance guard")), told)
        << program.Output().toStdString();
    // The end gives the guard back, or finds the bus gone, within its deadline.
    relay.FallSilent();
    Exit(program, 8000);
  }
}

// The address names a link to the relay's socket; the relay passes the
// probe's connection through and never answers the next. The program starts
// within the deadline, says once that it starts without the guard, and ends
// by File > Exit; a SIGTERM that comes while the start waits on the mute
// connection ends the program as a signal does, with status 0.
TEST_F(BusDesktopTest, ABusThroughALinkMuteAfterTheProbeHoldsUpNeitherTheStartNorAnEndBySignal) {
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGTERM during the start" : "started, then File > Exit");
    PrivateSessionBus bus;
    QString why;
    ASSERT_TRUE(bus.Start(why)) << why.toStdString();
    TSandbox box;
    TFallingSilentBus relay(box.Path(QStringLiteral("mute-bus")), SocketOf(bus.Address()),
                            TFallingSilentBus::TSilence::NextConnection);
    ASSERT_TRUE(relay.Listening()) << bus.Address().toStdString();
    const QString link = box.Path(QStringLiteral("bus-link"));
    ASSERT_TRUE(QFile::link(box.Path(QStringLiteral("mute-bus")), link));
    box.SetVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + link);
    box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
    PageAlone(box);
    box.Write(QStringLiteral("page.html"), Page());
    TProgram program(box, {box.File(QStringLiteral("page.html"))});
    if (bySignal) {
      // The probe answered and the program's own connection waits.
      ASSERT_TRUE(WaitUntil([&] { return relay.Connections() >= 2; }, 8000)) << program.Output().toStdString();
      ASSERT_EQ(::kill(program.Pid(), SIGTERM), 0);
      EXPECT_EQ(program.WaitEnded(10000), 0) << program.Output().toStdString();
    } else {
      const bool started = program.WaitStarted(8000);
      EXPECT_TRUE(started) << program.Output().toStdString();
      if (!started) continue;
      Exit(program, 8000);
    }
    EXPECT_EQ(program.Output().count(QLatin1String("no session bus (the session bus did not answer within 2 s)")), 1)
        << program.Output().toStdString();
  }
}

}  // namespace
