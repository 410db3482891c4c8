/*
 * Runs the fixture server as a child process and turns the line it prints into the two ports the
 * URLs are built from. Stop sets both ports back to 0, and Start relies on that to tell whether
 * new ones arrived.
 */
#include "support/PyHttpd.h"

#include "support/FixtureProcess.h"
#include "support/TestSupport.h"

namespace tabrix::test {

QString TPyHttpd::CertificatePath() { return FixturePath(QStringLiteral("http/selfsigned.crt")); }

bool TPyHttpd::Start(const QString& root) {
  Stop();
  QStringList args{FixturePath(QStringLiteral("../platform/httpd_fixture.py")), CertificatePath(),
                   FixturePath(QStringLiteral("http/selfsigned.key"))};
  if (!root.isEmpty()) args << root;
  // "PORT 8080 8443" gives three parts; the empty answer of a failed start gives one, leaving both
  // ports 0.
  const QList<QByteArray> parts = StartFixtureServer(process_, args, error_).split(' ');
  if (parts.size() == 3) {
    port_ = quint16(parts[1].toUInt());
    securePort_ = quint16(parts[2].toUInt());
  }
  if (port_ != 0 && securePort_ != 0) return true;
  if (error_.isEmpty()) error_ = QStringLiteral("the server named no ports");
  Stop();
  return false;
}

void TPyHttpd::Stop() {
  StopFixtureServer(process_);
  port_ = securePort_ = 0;
}

// The path follows the port directly, so it must begin with a slash.
QString TPyHttpd::Url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

QString TPyHttpd::SecureUrl(const QString& path) const {
  return QStringLiteral("https://127.0.0.1:%1%2").arg(securePort_).arg(path);
}

}  // namespace tabrix::test
