#pragma once
// The password of a site that has a login but no stored password (none was
// kept, or it lasted only for an earlier session), asked when the site
// connects. The answer lasts for this session; with a desktop keyring the
// user may keep it there. TLoginPassword holds the logic; TfrmLoginPassword
// is the box.

#include "platform/Keyring.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace tabrix {

/// Where the password of a site is kept: the keyring's service and account,
/// and the label a keyring manager shows.
struct TSecretPlace {
  QString Service;
  QString Account;
  QString Label;
};

struct TLoginPasswordRequest {
  QString Site;  ///< the site's name as the user knows it
  QString User;
  bool OfferKeep = false;  ///< a desktop keyring is there to keep it
  /// The server refused the password kept for the site: Keep starts ticked,
  /// so that the one typed replaces it.
  bool Replacing = false;
  /// Why the box asks again (the server refused the password it had); empty
  /// at a first asking.
  QString Why;
};

/// What the box says when it comes back because the server refused the
/// password kept for the site, now or earlier in this session.
QString RefusedPasswordReason(bool earlier);

/// Who logs in where: the site's name as the user knows it, the server (its
/// host and port) and the user name, and where the site keeps its password.
struct TLoginAccount {
  QString Site;
  QString Server;
  int Port = 21;
  QString User;
  TSecretPlace Place;
};

/// One text for a server, its host (in any case) and port, and a user: a
/// password kept or remembered under it goes to that server and user only.
QString ServerUserKey(const QString& server, int port, const QString& user);

/// The keyring account of a password kept for owner (a site's name, a
/// web-site file, each with its own prefix) and the server and user it was
/// given for: a site pointed elsewhere, or made again for another server,
/// finds none there.
QString ServerPasswordAccount(const QString& owner, const QString& server, int port, const QString& user);

/// How a login ended.
enum class TLoginOutcome { LoggedIn, Failed, Cancelled };

struct TLoginPasswordAnswer {
  QString Password;
  bool Keep = false;
};

/// Asks the user; nullopt when the user cancelled.
using TLoginPasswordAsker = std::function<std::optional<TLoginPasswordAnswer>(const TLoginPasswordRequest&)>;
/// Installs who answers (tests answer in the user's place); an empty one
/// puts the password box back. Returns the previous one.
TLoginPasswordAsker InstallLoginPasswordAsker(TLoginPasswordAsker asker);

/// Makes sure password holds what to log in with. A site without a login,
/// or with a password already, needs nothing; nor does one whose server
/// (host and port) and user took a password typed earlier in this session. Otherwise the user
/// is asked: false when the user cancelled (the connection ends there); else
/// the password is kept for this session. Whether the user chose to keep it
/// in the keyring counts once the login was tried (LoginPasswordTried).
bool EnsureLoginPassword(const TLoginAccount& account, QString& password);

/// Logs in through tryLogin, which connects with the password it is given
/// and says whether the server took it; refused says whether the last try
/// failed because the server refused the login itself. The password is
/// made sure of first (EnsureLoginPassword). A password the server refused
/// that was not typed for this login (one kept for the site) is asked for
/// in the box, once, as when none is kept, and the one typed is tried; once
/// the server took it, it replaces the kept one. A password the server
/// refused earlier in this session is not sent again unless typed for this
/// login: the box comes at once, so that a server locking an account after
/// a few failures counts none but the user's own tries.
TLoginOutcome LogIn(const TLoginAccount& account, QString& password, const std::function<bool(const QString&)>& tryLogin,
                    const std::function<bool()>& refused);

/// Tells how the login with a password EnsureLoginPassword asked for went.
/// Accepted: the password goes to the keyring when the user chose so.
/// Refused: it is forgotten, so the next connection asks again. A password
/// that was not typed in the box is left alone.
void LoginPasswordTried(const TSecretPlace& place, bool accepted);

/// Forgets a password kept for this session, after the server refused it,
/// so that the next connection asks again.
void ForgetSessionPassword(const TSecretPlace& place);

/// A password given with a site's settings (a wizard's Finish): kept with
/// the site at once, in the keyring under the account's place or, where no
/// keyring keeps it, for this session; `stored` is told how the store
/// ended. Given anew, it is tried at the next login even if the server
/// refused it before; one the server refuses then is asked for.
void KeepGivenPassword(const TLoginAccount& account, const QString& password, TSecretStored stored = {});

/// What the user is told when a password could go to no keyring and is
/// kept for this session only.
QString NoKeyringMessage();
/// Says NoKeyringMessage, once a session, when a password store ends with
/// the password kept for this session only (a keyring missing, or refusing
/// the store).
TSecretStored TellWhenKeptForTheSession();

/// The password box: the site named, the password typed hidden, and the
/// offer to keep it in the keyring when there is one.
class TfrmLoginPassword : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmLoginPassword(const TLoginPasswordRequest& request, QWidget* parent = nullptr);
  TLoginPasswordAnswer Answer() const;

  QLineEdit* edtPassword;
  QCheckBox* chkKeep;

 protected:
  /// Keep's access key ticks it at once, so that Enter pressed right after
  /// it takes the box as the keys left it.
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tabrix
