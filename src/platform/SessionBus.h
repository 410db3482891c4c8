#pragma once
// Whether the session bus answers, found out within a deadline and off the
// calling thread: a bus that accepts a connection and then says nothing
// must not keep the program from starting.

#include <QString>

#include <vector>

namespace tabrix {

struct TSessionBusProbe {
  /// The bus accepted this process and answered its greeting in time.
  bool Answered = false;
  /// No answer came in time: the bus may be there and never answer.
  bool Silent = false;
  /// The bus's address, when one was found.
  QString Address;
  /// Why the bus cannot be used, when it cannot.
  QString Why;
};

/// Connects to the session bus as a client on a thread of its own and says
/// hello; gives up after deadlineMs, when that connection is abandoned
/// (cancelled, nothing of it kept). The connection is closed again either
/// way: it only tells whether a real one will be answered.
TSessionBusProbe ProbeSessionBus(int deadlineMs);

/// The sockets this process holds open now (their inode numbers, sorted).
std::vector<quint64> OpenSockets();

/// Shuts every socket opened since before was taken that is connected to
/// the bus at address: a connection attempt waiting on a bus that does not
/// answer, which its library gives no way to call off, then ends at once.
/// Gives how many were shut.
int ShutBusSockets(const std::vector<quint64>& before, const QString& address);

}  // namespace tabrix
