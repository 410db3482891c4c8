// Where the password of an Internet Site goes: only to the server (host and
// port) and user that took it, and never again unasked once refused.

#include "PasswordAnswers.h"
#include "RemoteFilesSupport.h"
#include "ftp/fRemoteDlg.h"

#include <QTimer>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// A site file naming a scripted server on loopback and the user "web".
QString LoopbackSite(const QString& name, const TFakeFtpServer& server,
                     const QList<std::pair<QString, QString>>& more = {}) {
  return WriteSiteFile(name + QStringLiteral(".tis"), QList<std::pair<QString, QString>>{
                                                          {QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                                          {QStringLiteral("Port"), QString::number(server.Port())},
                                                          {QStringLiteral("Login"), kSiteUser},
                                                          {QStringLiteral("TimeOut"), QStringLiteral("5")}} +
                                                          more);
}

int PasswordsSent(const TFakeFtpServer& server, const QString& password = {}) {
  int sent = 0;
  for (const QString& line : server.Commands)
    if (line.startsWith(QLatin1String("PASS ")) && (password.isEmpty() || line.mid(5) == password)) ++sent;
  return sent;
}

int LoginErrorBoxes(const ScopedMessageAnswer& boxes) {
  int shown = 0;
  for (const MessageDlgRequest& box : boxes.Asked())
    if (box.text.startsWith(QLatin1String("Tabrix couldn't log in"))) ++shown;
  return shown;
}

// Two servers on one host, told apart only by their ports, with one user
// name: what one took this session is not sent to the other, which asks.
TEST_F(RemoteFilesTest, APasswordOneServerTookIsNotSentToAnotherPortOfItsHost) {
  TFakeFtpServer first, second;
  for (auto [server, password] : {std::pair{&first, "first pw"}, std::pair{&second, "second pw"}})
    server->On(QStringLiteral("PASS"), [password = QString::fromLatin1(password)](TFakeFtpServer& s, const QString& given) {
      s.Send(given == password ? "230 Logged in\r\n" : "530 Login incorrect\r\n");
    });
  const QString one = LoopbackSite(QStringLiteral("one"), first);
  const QString two = LoopbackSite(QStringLiteral("two"), second);
  ScopedPasswordAnswers typed({TLoginPasswordAnswer{QStringLiteral("first pw"), false},
                               TLoginPasswordAnswer{QStringLiteral("second pw"), false}});
  ScopedMessageAnswer boxes;
  TInternetFiles model;
  QStandardItem* site = model.AddSiteNode(one);
  ASSERT_TRUE(model.OpenSite(site));
  model.CloseSite(site);
  TRemoteDlgModel dialog;
  dialog.LoadSites();
  ASSERT_EQ(dialog.SiteCaption(1), QStringLiteral("two"));
  EXPECT_TRUE(dialog.ConnectRemoteSite(1));
  EXPECT_EQ(PasswordsSent(second, QStringLiteral("first pw")), 0);
  ASSERT_EQ(typed.asked.size(), 2u) << "each server is asked for its own";
  EXPECT_EQ(typed.asked[1].Site, QStringLiteral("two"));
  EXPECT_FALSE(typed.asked[1].Replacing);
  EXPECT_TRUE(typed.asked[1].Why.isEmpty()) << "a first asking gives no reason";
  EXPECT_EQ(LoginErrorBoxes(boxes), 0);
}

// A password the server refused is not sent again at the next connect, from
// the panel or the remote dialog: the box comes at once, Keep ticked, and
// only what the user types there is tried.
TEST_F(RemoteFilesTest, ARefusedPasswordIsNotTriedAgainAtTheNextConnect) {
  TFakeFtpServer server;
  server.Reply(QStringLiteral("PASS"), "530 Login incorrect\r\n");
  const QString file = LoopbackSite(QStringLiteral("locked"), server, {AnyPasswordKey()});
  const QString kept = QStringLiteral("pw");
  ScopedPasswordAnswers typed({std::nullopt, std::nullopt, TLoginPasswordAnswer{kept, false}});
  ScopedMessageAnswer boxes;
  TInternetFiles model;
  QStandardItem* site = model.AddSiteNode(file);
  EXPECT_FALSE(model.OpenSite(site)) << "refused, then the box cancelled";
  EXPECT_EQ(PasswordsSent(server), 1);
  EXPECT_FALSE(model.OpenSite(site)) << "the box at once, cancelled";
  EXPECT_EQ(PasswordsSent(server), 1) << "the refused password went again";
  EXPECT_EQ(LoginErrorBoxes(boxes), 1);
  // Typed in the box, the same password is the user's own try.
  TRemoteDlgModel dialog;
  dialog.LoadSites();
  EXPECT_FALSE(dialog.ConnectRemoteSite(0));
  EXPECT_EQ(PasswordsSent(server, kept), 2);
  ASSERT_EQ(typed.asked.size(), 3u);
  for (const TLoginPasswordRequest& request : typed.asked) EXPECT_TRUE(request.Replacing);
  // Each box says why it came: refused now, then refused earlier.
  EXPECT_EQ(typed.asked[0].Why, RefusedPasswordReason(false));
  EXPECT_EQ(typed.asked[1].Why, RefusedPasswordReason(true));
  EXPECT_EQ(typed.asked[2].Why, RefusedPasswordReason(true));
}

}  // namespace
