/*
 * Turns the state of an FTP client into words for the user. ShowFtpErrorBox maps an error code to
 * one text and shows it at once, taking file names and look-up problems from the client, while
 * UploadFailureReason and ListingFailureReason only return a text for the caller to show. Those
 * two end in the same fallback, the server's reply or else a fixed phrase, so they do not return
 * an empty string. The client is only read here, as it stands at the time of the call.
 */
#include "ftp/uFtpMessages.h"

#include "platform/MessageDlg.h"

namespace tabrix {

// The result says whether a box was shown, not whether there was an error.
// TInternetFiles::FtpError counts boxes by it, and that count decides whether a failed listing
// still needs a box of its own.
bool ShowFtpErrorBox(tFtpError error, const TBrindleFTP& ftp, const QString& typedServer, TFtpErrorVoice voice) {
  const bool upload = voice == TFtpErrorVoice::UploadWindow;
  QString text;
  TMsgDlgButtons buttons = mbOK;
  // Set for the two short texts that go out through ShowMessage; the others get an error box,
  // where buttons applies.
  bool plain = false;
  switch (error) {
    case errWInsockNotInitialized:
      text = QStringLiteral("Tabrix could not initialize the winsock interface.\nPlease make sure that your system "
                            "is configured for Internet access.");
      break;
    case errNetworkDown:
    case errNetworkUnreachable:
    case errAddressNotAvailable:
    case errHostUnreachable:
      text = QStringLiteral("Tabrix could not connect to the Internet.\nPlease make sure that you have established "
                            "a connection to the Internet.");
      break;
    case errInternalError:
    case errGeneralWinsockError:
    case errUnknown:
      text = upload ? QStringLiteral("Tabrix has encountered an unexpected error.")
                    : QStringLiteral("Tabrix has encountered an unexpected error. This connection will be closed.");
      break;
    // The default voice announces that the connection will be closed, and TInternetFiles::FtpError
    // does close the site after this box. Keep the words and that step in agreement.
    case errServerDisconnected:
      text = upload ? QStringLiteral("The connection was unexpectedly closed by the Internet Site.")
                    : QStringLiteral("The Internet Site has been disconnected. This connection will be closed.");
      break;
    case errConnAborted:
    case errConnReset:
    case errPrematureDisconnect:
      text = QStringLiteral("The connection was unexpectedly closed by the Internet Site.");
      break;
    case errConnectTimeOut:
      text = QStringLiteral("The connection attempt to the Internet Site has timed out.");
      break;
    case errOutofSockets:
      text = QStringLiteral(
          "The winsock is out of sockets. Please close another winsock application before trying again.");
      break;
    case errConnectionRefused:
      text = QStringLiteral("The Internet Site has refused the connection.\nPlease make sure that you have entered "
                            "the correct details for this Internet Site.");
      break;
    case errProtocolError:
      text = upload ? QStringLiteral("Tabrix received an unexpected response from the Internet Site.")
                    : QStringLiteral("Tabrix received an invalid response from the Internet Site.");
      break;
    case errAddressResolutionError:
      // A name that was never looked up says nothing of the details typed.
      text = ftp.LookupProblem().isEmpty()
                 ? QStringLiteral("Tabrix could not find the Internet Site ") + typedServer +
                       QStringLiteral(".\nPlease check that you have entered the correct details.")
                 : QStringLiteral("Tabrix could not look up the Internet Site ") + typedServer + QStringLiteral(": ") +
                       ftp.LookupProblem() + QStringLiteral(".\nPlease try again when fewer programs are running.");
      break;
    case errNoServer:
      text = QStringLiteral("Tabrix does not have an Internet Site name to connect to. Please make that you have "
                            "entered an Internet Site name.");
      break;
    // The client's own reason replaces the general one when it has any: a problem "Permission
    // denied" on a.txt reads "Tabrix could not open the file a.txt: Permission denied."
    case errFileOpen:
      text = QStringLiteral("Tabrix could not open the file ") + ftp.GetLocalFile() +
             (ftp.LocalFileProblem().isEmpty()
                  ? QStringLiteral(" because it is already open or in use by another program.")
                  : QStringLiteral(": ") + ftp.LocalFileProblem() + QLatin1Char('.'));
      break;
    // Without a reason from the client the text names the file and stops there, instead of
    // guessing a cause as the case for opening does.
    case errFileWrite:
      text = QStringLiteral("Tabrix could not write to the file ") + ftp.GetLocalFile() +
             (ftp.LocalFileProblem().isEmpty() ? QString() : QStringLiteral(": ") + ftp.LocalFileProblem()) +
             QLatin1Char('.');
      break;
    case errFileRead:
      text = QStringLiteral("Tabrix could not read from the file ") + ftp.GetLocalFile() + QLatin1Char('.');
      break;
    case errFileNotFound:
      text = QStringLiteral("Tabrix could not find the file ") + ftp.GetRemoteFile() +
             QStringLiteral(" on the Internet Site.");
      break;
    case errServerDown:
      text = QStringLiteral("Tabrix cannot connect to the Internet Site because it appears to be down.");
      break;
    case errDataError:
      text = QStringLiteral("Tabrix has encountered an error while transferring data.");
      break;
    // One text for both, naming either detail as the possible cause. LoginRefused tests for the
    // same two errors.
    case errUserName:
    case errPassword:
      text = QStringLiteral("Tabrix couldn't log in to your Internet Site because either the User Name was not "
                            "valid for this Site or the Password was incorrect for this User Name.\nPlease check "
                            "that you have entered your User Name and Password correctly.");
      buttons = mbOK | mbHelp;
      break;
    case errPermissionDenied:
      text = QStringLiteral("Tabrix has been denied permission by the Internet Site");
      plain = true;
      break;
    case errAlreadyBusy:
      text = QStringLiteral("Tabrix is already busy with this Internet Site");
      plain = true;
      break;
    // An error without a case shows nothing. errTimeOut ends up here, so a listing that timed out
    // raises no box at this point and gets its words from ListingFailureReason instead.
    default:
      return false;
  }
  if (plain) {
    ShowMessage(text);
  } else {
    MessageDlg(text, mtError, buttons);
  }
  return true;
}

// Looks at the client's last error, so it must be asked before another command replaces it.
// ConnectInternetSite passes it to LogIn to tell a refused password from a connection that failed.
bool LoginRefused(const TBrindleFTP& ftp) {
  return ftp.LastError() == errUserName || ftp.LastError() == errPassword;
}

namespace {

// A reply the server gave as the reason, or that it refused.
QString ReplyOrRefused(const QString& reply) {
  return reply.isEmpty() ? QStringLiteral("refused by the server") : reply;
}

}  // namespace

// Three sources in order: the client's failure text, the refusal of the store, the last reply. If
// the store got "550 No space" and a later clean-up step "250 Done", the user reads the 550 line.
QString UploadFailureReason(const TBrindleFTP& ftp) {
  const QString text = ftp.UploadFailureText();
  if (!text.isEmpty()) return text;
  // A store's refusal is the reason; the checks and clean-up after it only
  // had the last word.
  return ReplyOrRefused(ftp.StoreRefusal().isEmpty() ? ftp.LastReply().trimmed() : ftp.StoreRefusal());
}

QString ListingFailureReason(const TBrindleFTP& ftp) {
  // The client has no text of its own for a server that fell silent.
  if (ftp.LastError() == errTimeOut)
    return QStringLiteral("The Internet Site sent nothing within the time allowed; the connection was closed.");
  // With errNone the connection itself was fine and the server merely refused, so the client's
  // error text is passed over and the reply is used.
  const QString text = ftp.LastError() == errNone ? QString() : ftp.GetLastErrorString();
  return text.isEmpty() ? ReplyOrRefused(ftp.LastReply().trimmed()) : text;
}

}  // namespace tabrix
