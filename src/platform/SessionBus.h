#pragma once
// Whether the session bus answers, found out within a deadline and off the
// calling thread: a bus that accepts a connection and then says nothing
// must not keep the program from starting.

#include <QByteArray>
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
  /// The other end of the probe's socket as the socket layer names it (see
  /// SocketPeer); empty when unknown. Through a link, a bind mount or a relay
  /// this is not the name the address gives, and it is what every later
  /// connection to the same bus finds there too.
  QByteArray Peer;
};

/// Connects to the session bus as a client on a thread of its own and says
/// hello; gives up after deadlineMs, when that connection is abandoned
/// (cancelled, nothing of it kept). The connection is closed again either
/// way: it only tells whether a real one will be answered.
TSessionBusProbe ProbeSessionBus(int deadlineMs);

/// The sockets this process holds open now (their inode numbers, sorted).
std::vector<quint64> OpenSockets();

/// The address of the other end of a connected socket, as bytes of its
/// sockaddr; empty for a socket that is not connected.
QByteArray SocketPeer(int fd);

/// Shuts every socket opened since before was taken that is connected to
/// the bus: its other end is the socket the address names, or peer (what an
/// earlier connection to the same bus found at its other end, SocketPeer).
/// A connection attempt waiting on a bus that does not answer, which its
/// library gives no way to call off, then ends at once. Gives how many were
/// shut.
///
/// A new socket leading anywhere else stays open, though it was most likely
/// opened for the same attempt: another thread of the process may have
/// opened it meanwhile for work of its own (a name lookup, a download, a
/// connection to another bus), which shutting it would break unseen. A
/// caller that finds nothing shut must go on without the attempt, never
/// wait for it.
int ShutBusSockets(const std::vector<quint64>& before, const QString& address, const QByteArray& peer = {});

}  // namespace tabrix
