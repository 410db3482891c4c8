#pragma once
// The fixture HTTP server (tests/platform/httpd_fixture.py) on free ports of
// 127.0.0.1: plain HTTP and HTTPS with the self-signed certificate kept in
// the fixtures, started and stopped by its owner.

#include <QProcess>
#include <QString>

namespace tabrix::test {

class TPyHttpd {
 public:
  ~TPyHttpd() { Stop(); }
  /// Starts it; false (with `Error`) when it did not come up within seconds.
  /// Files under root, when given, are served below /files/.
  bool Start(const QString& root = QString());
  void Stop();
  quint16 Port() const { return port_; }
  quint16 SecurePort() const { return securePort_; }
  /// "http://127.0.0.1:<port>" followed by the path.
  QString Url(const QString& path) const;
  QString SecureUrl(const QString& path) const;
  const QString& Error() const { return error_; }
  /// The certificate the HTTPS port shows.
  static QString CertificatePath();

 private:
  QProcess process_;
  quint16 port_ = 0;
  quint16 securePort_ = 0;
  QString error_;
};

}  // namespace tabrix::test
