#pragma once
// A real FTP server (pyftpdlib) on a free port of 127.0.0.1, serving one
// folder to one user, started and stopped by its owner.

#include <QProcess>
#include <QString>

namespace tabrix::test {

class TPyFtpd {
 public:
  ~TPyFtpd() { Stop(); }
  /// Starts it; false (with `Error`) when it did not come up within seconds.
  /// A non-zero rate throttles every data connection to that many bytes a second.
  bool Start(const QString& root, const QString& user, const QString& password, int bytesPerSecond = 0);
  void Stop();
  quint16 Port() const { return port_; }
  const QString& Error() const { return error_; }

 private:
  QProcess process_;
  quint16 port_ = 0;
  QString error_;
};

}  // namespace tabrix::test
