/*
 * Runs a scripted Secret Service on a session bus of its own and reads back what that service
 * stored. Start registers the script with the bus, starts the bus and makes one real call before
 * it reports success. The script is handed the path of kept.jsonl in the object's temporary
 * folder, and Kept looks secrets up in that file, so a check of what was stored does not pass
 * through the keyring.
 */
#include "support/ScriptedSecretService.h"

#include "platform/Keyring.h"
#include "support/FixtureProcess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tabrix::test {

namespace {
constexpr const char* kConnection = "tabrix-scripted-secrets";
}  // namespace

bool ScriptedSecretService::Start(TMode mode, QString& why) {
  TSecretServiceKeyring::Disconnect();
  bus_.AddService(QStringLiteral("org.freedesktop.secrets"),
                  {FixturePython(), QStringLiteral(TABRIX_SECRET_SERVICE_SCRIPT), QLatin1String(Name(mode)),
                   dir_.filePath(QStringLiteral("kept.jsonl"))});
  if (!bus_.Start(why)) return false;
  // The bus starts the service at the first call: one now shows that it
  // runs and answers, so a broken fixture cannot pass for a refusing keyring.
  bool answered = false;
  {
    // The probe has a named connection of its own. The inner scope ends first, so that bus and
    // service have let go of the connection when disconnectFromBus drops the name.
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(bus_.Address()), kConnection);
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), bus);
    service.setTimeout(20000);
    // An error reply and a timeout both come back as a message of another type, so one comparison
    // covers both.
    const QDBusMessage reply =
        service.call(QStringLiteral("OpenSession"), QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString())));
    answered = reply.type() == QDBusMessage::ReplyMessage;
    if (!answered) why = QStringLiteral("the scripted Secret Service did not answer: ") + reply.errorMessage();
  }
  QDBusConnection::disconnectFromBus(kConnection);
  TSecretServiceKeyring::Disconnect();
  return answered;
}

ScriptedSecretService::~ScriptedSecretService() { TSecretServiceKeyring::Disconnect(); }

QString ScriptedSecretService::Kept(const QString& service, const QString& account) const {
  QFile record(dir_.filePath(QStringLiteral("kept.jsonl")));
  if (!record.open(QIODevice::ReadOnly)) return {};
  QString secret;
  // The loop does not stop at a match: of two records for the same service and account, the later
  // one gives the secret.
  for (const QByteArray& line : record.readAll().split('\n')) {
    const QJsonObject kept = QJsonDocument::fromJson(line).object();
    if (kept.value(QStringLiteral("service")).toString() == service &&
        kept.value(QStringLiteral("account")).toString() == account)
      secret = kept.value(QStringLiteral("secret")).toString();
  }
  return secret;
}

bool SecretStoresSettled() { return FinishSecretStores(60000); }

}  // namespace tabrix::test
