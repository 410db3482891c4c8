#pragma once
// The boxes with which the remote files tell the user of an FTP failure:
// one text per error, naming the server as the user typed it.

#include "ftp/uBrinFTP.h"

#include <QString>

namespace tabrix {

/// Which window reports: the upload window words a few failures its own way.
enum class TFtpErrorVoice { InternetFiles, UploadWindow };

/// Shows the box for the error; false when the error has none (a cancel,
/// or no error at all).
bool ShowFtpErrorBox(tFtpError error, const TBrindleFTP& ftp, const QString& typedServer,
                     TFtpErrorVoice voice = TFtpErrorVoice::InternetFiles);

/// Whether the server refused the login itself (the user name or the
/// password), rather than the connection failing.
bool LoginRefused(const TBrindleFTP& ftp);

/// Why an upload failed, for the user: the client's failure text, else the
/// server's last reply (a refused store is no error of the connection),
/// else that the server refused it.
QString UploadFailureReason(const TBrindleFTP& ftp);

/// Why a listing failed, for the user: the client's failure text, that the
/// server fell silent, else the server's last reply.
QString ListingFailureReason(const TBrindleFTP& ftp);

}  // namespace tabrix
