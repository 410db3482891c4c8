#include "ftp/fLoginPassword.h"

#include "platform/Keyring.h"
#include "platform/MessageDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <utility>

namespace tabrix {

namespace {

TLoginPasswordAsker& Asker() {
  static TLoginPasswordAsker asker;
  return asker;
}

// The passwords typed in the box whose login has not been tried yet, by
// keyring service and account, with whether the user asked to keep them.
struct TTypedPassword {
  QString Password;
  bool Keep = false;
};

std::map<std::pair<QString, QString>, TTypedPassword>& Typed() {
  static std::map<std::pair<QString, QString>, TTypedPassword> typed;
  return typed;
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

bool EnsureLoginPassword(const QString& site, const QString& user, QString& password, const TSecretPlace& place) {
  if (user.isEmpty() || !password.isEmpty()) return true;
  const TLoginPasswordRequest request{site, user, KeyringPresent()};
  const std::optional<TLoginPasswordAnswer> answer = Asker() ? Asker()(request) : AskWithTheBox(request);
  if (!answer) return false;
  password = answer->Password;
  if (password.isEmpty()) return true;
  // Kept for this session; the keyring gets it only once a server took it,
  // so a mistyped password is never kept beyond a refused login.
  SessionSecrets().Store(place.Service, place.Account, password, place.Label);
  Typed()[{place.Service, place.Account}] = {password, answer->Keep && request.OfferKeep};
  return true;
}

void LoginPasswordTried(const TSecretPlace& place, bool accepted) {
  const auto it = Typed().find({place.Service, place.Account});
  if (it == Typed().end()) return;
  const TTypedPassword typed = it->second;
  Typed().erase(it);
  if (!accepted) {
    if (SessionSecrets().Read(place.Service, place.Account).secret == typed.Password) ForgetSessionPassword(place);
    return;
  }
  if (typed.Keep) SaveSecret(place.Service, place.Account, typed.Password, place.Label);
}

void ForgetSessionPassword(const TSecretPlace& place) {
  Typed().erase({place.Service, place.Account});
  SessionSecrets().Remove(place.Service, place.Account);
}

TfrmLoginPassword::TfrmLoginPassword(const TLoginPasswordRequest& request, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLoginPassword"));
  setWindowTitle(QStringLiteral("Connect to ") + request.Site);
  auto* layout = new QVBoxLayout(this);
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
  layout->addWidget(chkKeep);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("butOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("butCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  edtPassword->setFocus();
}

TLoginPasswordAnswer TfrmLoginPassword::Answer() const {
  return {edtPassword->text(), !chkKeep->isHidden() && chkKeep->isChecked()};
}

}  // namespace tabrix
