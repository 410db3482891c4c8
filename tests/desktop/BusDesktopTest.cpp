// The real program on a session bus that answers its first calls and then
// falls silent: the start goes on within the bus's deadline, without the
// single-instance guard, saying so once, and File > Exit ends the program
// within the deadline as well.

#include "DesktopFixture.h"
#include "support/FallingSilentBus.h"
#include "support/PrivateSessionBus.h"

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

}  // namespace
