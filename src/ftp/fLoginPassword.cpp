#include "ftp/fLoginPassword.h"

#include "platform/Keyring.h"
#include "platform/MessageDlg.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <map>
#include <utility>

namespace tabrix {

QString ServerUserKey(const QString& server, int port, const QString& user) {
  // Encoded, so that no user or host name can pass for another pair.
  return QString::fromLatin1(QUrl::toPercentEncoding(user) + '@' + QUrl::toPercentEncoding(server.toLower()) + ':' +
                             QByteArray::number(port));
}

QString ServerPasswordAccount(const QString& owner, const QString& server, int port, const QString& user) {
  return owner + QLatin1Char('\\') + ServerUserKey(server, port, user);
}

namespace {

TLoginPasswordAsker& Asker() {
  static TLoginPasswordAsker asker;
  return asker;
}

// The server and user a password is for: one account may stand behind
// several sites (an Internet Site and a web site on the same server).
using TAccountKey = QString;
TAccountKey AccountKey(const TLoginAccount& account) {
  return ServerUserKey(account.Server, account.Port, account.User);
}

// The passwords typed in the box whose login has not been tried yet, by
// keyring service and account, with whether the user asked to keep them
// and the server and user they were typed for.
struct TTypedPassword {
  QString Password;
  bool Keep = false;
  TAccountKey Account;
  bool InTheBox = true;  ///< else typed where no login was tried
};

std::map<std::pair<QString, QString>, TTypedPassword>& Typed() {
  static std::map<std::pair<QString, QString>, TTypedPassword> typed;
  return typed;
}

// The passwords typed this session that a server took are kept with the
// session's secrets by server and user: another site of the same account
// logs in without asking again.
const QString kAcceptedLogins = QStringLiteral("Tabrix logins");

std::optional<QString> AcceptedPassword(const TAccountKey& account) {
  const KeyringResult kept = SessionSecrets().Read(kAcceptedLogins, account);
  if (kept.status != KeyringStatus::Ok) return std::nullopt;
  return kept.secret;
}
void NoteAccepted(const TAccountKey& account, const QString& password) {
  SessionSecrets().Store(kAcceptedLogins, account, password, account);
}
void ForgetAccepted(const TAccountKey& account) { SessionSecrets().Remove(kAcceptedLogins, account); }

// The passwords a server refused this session are kept with the session's
// secrets by server and user, each as a digest only.
const QString kRefusedLogins = QStringLiteral("Tabrix refused logins");

QString Refusal(const TAccountKey& account, const QString& password) {
  return account + QLatin1Char(' ') +
         QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}
bool RefusedBefore(const TAccountKey& account, const QString& password) {
  return SessionSecrets().Read(kRefusedLogins, Refusal(account, password)).status == KeyringStatus::Ok;
}
void NoteRefused(const TAccountKey& account, const QString& password, bool refused) {
  if (refused)
    SessionSecrets().Store(kRefusedLogins, Refusal(account, password), {}, {});
  else
    SessionSecrets().Remove(kRefusedLogins, Refusal(account, password));
}

std::optional<TLoginPasswordAnswer> AskWithTheBox(const TLoginPasswordRequest& request) {
  TfrmLoginPassword box(request);
  if (ShowModal(box) != mrOk) return std::nullopt;
  return box.Answer();
}

}  // namespace

TLoginPasswordAsker InstallLoginPasswordAsker(TLoginPasswordAsker asker) {
  return std::exchange(Asker(), std::move(asker));
}

namespace {

// Asks for the password; false when the user cancelled.
// why is what the box says of the password refused (empty at a first asking).
bool AskForPassword(const TLoginAccount& account, QString& password, const QString& why = {}) {
  const TSecretPlace& place = account.Place;
  const bool offerKeep = KeyringPresent();
  const bool replacing = !why.isEmpty();
  const TLoginPasswordRequest request{account.Site, account.User, offerKeep, replacing && offerKeep, why};
  const std::optional<TLoginPasswordAnswer> answer = Asker() ? Asker()(request) : AskWithTheBox(request);
  if (!answer) return false;
  password = answer->Password;
  if (password.isEmpty()) return true;
  // Kept for this session; the keyring gets it only once a server took it,
  // so a mistyped password is never kept beyond a refused login.
  SessionSecrets().Store(place.Service, place.Account, password, place.Label);
  Typed()[{place.Service, place.Account}] = {password, answer->Keep && offerKeep, AccountKey(account)};
  return true;
}

// As EnsureLoginPassword; asked tells whether the user typed it now.
bool EnsurePassword(const TLoginAccount& account, QString& password, bool& asked) {
  asked = false;
  if (account.User.isEmpty() || !password.isEmpty()) return true;
  if (const std::optional<QString> known = AcceptedPassword(AccountKey(account))) {
    password = *known;
    return true;
  }
  asked = true;
  return AskForPassword(account, password);
}

}  // namespace

bool EnsureLoginPassword(const TLoginAccount& account, QString& password) {
  bool asked = false;
  return EnsurePassword(account, password, asked);
}

TLoginOutcome LogIn(const TLoginAccount& account, QString& password, const std::function<bool(const QString&)>& tryLogin,
                    const std::function<bool()>& refused) {
  bool asked = false;
  if (!EnsurePassword(account, password, asked)) return TLoginOutcome::Cancelled;
  // Typed in the box for this login before it began (a run that asks
  // first): a refusal asks again only at the next login.
  const auto typed = Typed().find({account.Place.Service, account.Place.Account});
  asked = asked || (typed != Typed().end() && typed->second.InTheBox);
  const TAccountKey key = AccountKey(account);
  // A password this server refused before is not sent again unasked: a
  // server that locks an account after a few failures would count each.
  bool refusedBefore = !asked && !account.User.isEmpty() && RefusedBefore(key, password);
  for (;;) {
    const bool earlier = refusedBefore;
    if (!std::exchange(refusedBefore, false)) {
      const bool loggedIn = tryLogin(password);
      LoginPasswordTried(account.Place, loggedIn);
      if (loggedIn) {
        NoteRefused(key, password, false);
        return TLoginOutcome::LoggedIn;
      }
      if (account.User.isEmpty() || !refused()) return TLoginOutcome::Failed;
      NoteRefused(key, password, true);
      if (asked) return TLoginOutcome::Failed;
    }
    // What was kept for the site no longer opens it: the user is asked as
    // when nothing is kept, once.
    ForgetAccepted(key);
    ForgetSessionPassword(account.Place);
    password.clear();
    if (!AskForPassword(account, password, RefusedPasswordReason(earlier))) return TLoginOutcome::Cancelled;
    asked = true;
  }
}

void LoginPasswordTried(const TSecretPlace& place, bool accepted) {
  const auto it = Typed().find({place.Service, place.Account});
  if (it == Typed().end()) return;
  const TTypedPassword typed = it->second;
  Typed().erase(it);
  if (!accepted) {
    ForgetAccepted(typed.Account);
    if (SessionSecrets().Read(place.Service, place.Account).secret == typed.Password) ForgetSessionPassword(place);
    return;
  }
  NoteAccepted(typed.Account, typed.Password);
  if (typed.Keep) SaveSecret(place.Service, place.Account, typed.Password, place.Label, TellWhenKeptForTheSession());
}

void KeepGivenPassword(const TLoginAccount& account, const QString& password, TSecretStored stored) {
  NoteRefused(AccountKey(account), password, false);
  const TSecretPlace& place = account.Place;
  // A password typed in the box for this place earlier gives way to it.
  Typed().erase({place.Service, place.Account});
  SaveSecret(place.Service, place.Account, password, place.Label, std::move(stored));
}

QString RefusedPasswordReason(bool earlier) {
  return earlier ? QStringLiteral("The server refused the password kept for this site earlier in this session.")
                 : QStringLiteral("The server refused the password kept for this site.");
}

QString NoKeyringMessage() {
  return QStringLiteral("No desktop keyring answered: the password is kept until Tabrix closes.");
}

TSecretStored TellWhenKeptForTheSession() {
  return [](KeyringStatus kept) {
    if (kept != KeyringStatus::Ok && NoKeyringNoticeDue()) MessageDlg(NoKeyringMessage(), mtWarning, mbOK);
  };
}

void ForgetSessionPassword(const TSecretPlace& place) {
  Typed().erase({place.Service, place.Account});
  SessionSecrets().Remove(place.Service, place.Account);
}

TfrmLoginPassword::TfrmLoginPassword(const TLoginPasswordRequest& request, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLoginPassword"));
  setWindowTitle(QStringLiteral("Connect to ") + request.Site);
  auto* layout = new QVBoxLayout(this);
  // Back after a refusal: the box says so before it asks again.
  if (!request.Why.isEmpty()) {
    auto* why = new QLabel(request.Why, this);
    why->setObjectName(QStringLiteral("lblWhy"));
    why->setWordWrap(true);
    layout->addWidget(why);
  }
  auto* prompt = new QLabel(QStringLiteral("Enter the password of %1 for the site %2:").arg(request.User, request.Site), this);
  prompt->setObjectName(QStringLiteral("lblPrompt"));
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  edtPassword = new QLineEdit(this);
  edtPassword->setObjectName(QStringLiteral("edtPassword"));
  edtPassword->setEchoMode(QLineEdit::Password);
  prompt->setBuddy(edtPassword);
  layout->addWidget(edtPassword);
  chkKeep = new QCheckBox(QStringLiteral("&Keep the password in the desktop keyring"), this);
  chkKeep->setObjectName(QStringLiteral("chkKeep"));
  chkKeep->setVisible(request.OfferKeep);
  chkKeep->setChecked(request.Replacing);
  chkKeep->installEventFilter(this);
  layout->addWidget(chkKeep);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("butOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("butCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  edtPassword->setFocus();
}

bool TfrmLoginPassword::eventFilter(QObject* watched, QEvent* event) {
  // A button's access key presses it a moment later, when its pressed look
  // has shown; an Enter in between would find Keep as it was.
  if (watched == chkKeep && event->type() == QEvent::Shortcut && chkKeep->isVisible() && chkKeep->isEnabled() &&
      !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    chkKeep->setFocus(Qt::ShortcutFocusReason);
    chkKeep->click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

TLoginPasswordAnswer TfrmLoginPassword::Answer() const {
  return {edtPassword->text(), !chkKeep->isHidden() && chkKeep->isChecked()};
}

}  // namespace tabrix
