/*
 * Sets up what the remote-file tests run against: INI site files in one folder, scrambled
 * passwords inside them, and an in-memory keyring and progress recorder installed in place of the
 * current ones. RemoteSiteTest::SetUp runs the base set-up and then starts the server, which must
 * come before WriteSite because the site file records its port. Open chains WriteSite, AddSiteNode
 * and OpenSite, and ListCount reads the resulting commands from the model's log.
 */
#include "RemoteFilesSupport.h"

#include "common/uScrambler.h"
#include "platform/IniFile.h"


namespace tabrix::test {

QString WriteSiteFile(const QString& fileName, const QList<std::pair<QString, QString>>& keys) {
  QDir().mkpath(InternetSitesFolder());
  const QString path = InternetSitesFolder() + QLatin1Char('/') + fileName;
  // Keys left by an earlier file of this name must not mix with the new ones.
  QFile::remove(path);
  TIniFile ini(path);
  ini.SetAutoSave(false);
  for (const auto& [key, value] : keys) ini.WriteString(QStringLiteral("Internet Site"), key, value);
  ini.UpdateFile();
  return path;
}

namespace {
// Shared by the site key and the scripted login check, so the two cannot drift apart.
const QString kAnyPassword = QStringLiteral("pw");
}  // namespace

std::pair<QString, QString> AnyPasswordKey() {
  return {QStringLiteral("Password"), ScramblePassword(kAnyPassword, QStringLiteral("ENC"))};
}

void TakeOnlyThatPassword(TFakeFtpServer& fake) {
  fake.On(QStringLiteral("PASS"), [](TFakeFtpServer& s, const QString& password) {
    s.Send(password == kAnyPassword ? "230 Logged in\r\n" : "530 Login incorrect\r\n");
  });
}

void RemoveSitesFolder() { QDir(InternetSitesFolder()).removeRecursively(); }

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  // The marker tells a file that cannot be opened from an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void RemoteFilesTest::SetUp() {
  FreshRegistryTest::SetUp();
  previousKeyring_ = InstallKeyring(&keyring);
  SessionSecrets() = TMemoryKeyring();
  RemoveSitesFolder();
  // The factory captures this fixture, so TearDown has to uninstall it before the fixture is
  // destroyed.
  InstallFtpProgressFactory(
      [this](QWidget*) { return std::unique_ptr<IFtpProgress>(new TRecordingProgress(progressLog)); });
}

void RemoteFilesTest::TearDown() {
  InstallFtpProgressFactory({});
  InstallKeyring(previousKeyring_);
  RemoveSitesFolder();
  FreshRegistryTest::TearDown();
}

void RemoteSiteTest::SetUp() {
  RemoteFilesTest::SetUp();
  ASSERT_TRUE(served.isValid() && local.isValid());
  ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
  model = std::make_unique<TInternetFiles>();
}

QString RemoteSiteTest::WriteSite(const QString& directory, const QString& password) {
  return WriteSiteFile(QStringLiteral("test site.tis"),
                       {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("Port"), QString::number(server.Port())},
                        {QStringLiteral("Login"), kSiteUser},
                        {QStringLiteral("Password"), ScramblePassword(password, QStringLiteral("ENC"))},
                        {QStringLiteral("Directory"), directory},
                        {QStringLiteral("TimeOut"), QStringLiteral("5")}});
}

QStandardItem* RemoteSiteTest::Open(const QString& directory) {
  QStandardItem* site = model->AddSiteNode(WriteSite(directory));
  // A failed open is recorded but does not stop the test, and the node is still returned.
  EXPECT_TRUE(model->OpenSite(site));
  return site;
}

// Counts over the whole log, so one step's listings are the difference: 2 before and 3 after means
// one.
int RemoteSiteTest::ListCount() const {
  int n = 0;
  for (const QString& line : model->Log())
    if (line.startsWith(QLatin1String("LIST"))) ++n;
  return n;
}

}  // namespace tabrix::test
