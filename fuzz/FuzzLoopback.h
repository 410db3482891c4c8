#pragma once
// For the fuzz targets that play a server: the application object the
// client's sockets need, and one listening socket on loopback, both made on
// first use and kept for the whole run.
#include <QCoreApplication>
#include <QTcpServer>

namespace tabrix::fuzz {

/// The fuzz target's verdict on an input that breaks a rule.
[[noreturn]] inline void Fault() { __builtin_trap(); }

/// The server socket, listening on 127.0.0.1 at a port of its own.
inline QTcpServer& LoopbackServer() {
  static QTcpServer* server = [] {
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    auto* s = new QTcpServer;
    if (!s->listen(QHostAddress::LocalHost, 0)) Fault();
    return s;
  }();
  return *server;
}

}  // namespace tabrix::fuzz
