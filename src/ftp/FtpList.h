#pragma once
// The pure pieces of the FTP engine: server types, the listing-line parser
// and the small text rules of the protocol (PORT argument, SYST reply, the
// size in an opening reply, names that must not be sent).

#include <QString>

namespace tabrix {

enum FTPServerType {
  ftpstDefault,
  ftpstAutoDetect,
  ftpstUNIX,
  ftpstNT,
  ftpstULTRIX,
  ftpstU5000,
  ftpstSINTFTPD,
  ftpstVmsMultinet,
  ftpstVmsUcx,
  ftpstMVS,
  ftpstMacFtpd,
  ftpstClix,
  ftpstQVT,
  ftpstNCSA,
  ftpstChameleon,
  ftpstVM,
  ftpstVMVPS
};

static_assert(ftpstVMVPS == 16, "callers store these numbers");

/// One entry of a listing. The texts are as the server wrote them; `Kind` is
/// 1 file, 2 link, 3 directory, 0 when the line is no entry.
struct TFtpListEntry {
  QString Name, Size, Date, Permissions, Owner, Group;
  quint8 Kind = 0;
};

/// What the parser carries from one line to the next of one listing (VMS
/// servers wrap long names onto a line of their own). Each listing reader
/// keeps its own, so two listings running at once never mix lines.
struct TListParseState {
  QString HeldLine;
};

/// The n-th blank-separated field (from 0); the last field of a line is
/// never returned, and a line starting with a blank has an empty field 0.
QString ListField(const QString& line, int n);
/// The rest of the line from its n-th field on, trimmed; with
/// `dropLinkTarget` the " -> target" of a link is removed first.
QString ListFieldsFrom(const QString& line, int n, bool dropLinkTarget = true);

/// One listing line to one entry; false when the line is no entry.
bool ParseFtpListLine(FTPServerType serverType, const QString& line, TFtpListEntry& entry,
                      TListParseState& state);

/// True for "." and "..", the names a listing may give a folder itself and
/// its parent: never entries of their own.
bool IsDotEntry(const QString& name);
/// The server type a SYST reply names.
FTPServerType ServerTypeFromSyst(const QString& reply);
/// The byte count in an opening reply ("150 ... (2048 bytes)."); empty when none.
QString SizeFromOpeningReply(const QString& reply);
/// The argument of PORT for an IPv4 address and a port.
QString PortArgument(const QString& dottedAddress, quint16 port);
/// True when the text holds a character that would end or split a command
/// line (CR, LF or NUL), so it must not be sent to the server.
bool HasLineBreakOrNul(const QString& text);

}  // namespace tabrix
