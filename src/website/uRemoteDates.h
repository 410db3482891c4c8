#pragma once
// Dates of FTP listings and the "only newer" decision of publishing.
//
// Listings give a file's time to the minute at best, in the server's clock:
// the UNIX form "Mon DD hh:mm" (within the last months, no year) or
// "Mon DD YYYY", the Windows NT form "MM-DD-YY hh:mmAM". The server's clock
// may differ from ours; publishing measures the difference once per
// connection (the offset) and takes it off every listed time.

#include <QDateTime>
#include <QString>
#include <optional>

namespace tabrix {

/// The time a listing's date text stands for, or nothing when it does not
/// read as a date. nt: the Windows NT form. now decides the year of a UNIX
/// date without one (this year, or last year when that would put it more
/// than a day after now) and the century of a two-digit year (the one that
/// puts it nearest to now, never more than a year ahead).
std::optional<QDateTime> ParseListingDate(const QString& text, bool nt, const QDateTime& now);

/// What a listed time tells of a local file against the server's copy.
enum class TListedVerdict {
  Newer,     // changed after the copy was sent, or no copy listed
  NotNewer,  // the copy was sent after the last change
  Unsure,    // within a minute either way: the listing cannot tell
};

/// Compares a local file changed at local with a server that lists it at
/// remote, the server's clock running offsetSeconds ahead of ours. A listed
/// time is cut to the minute, and so is the offset measured through one:
/// only a difference of a minute or more decides.
TListedVerdict CompareWithListed(const QDateTime& local, const std::optional<QDateTime>& remote, qint64 offsetSeconds);

/// The time of a reply to a modification-time request ("213 YYYYMMDDhhmmss",
/// fractions of a second allowed), as UTC; nothing when it is no such reply.
std::optional<QDateTime> ParseExactTime(const QString& reply);

/// Whether a local file changed at local goes to a server whose copy it
/// stamped at remote, to the second, its clock offsetMs ahead of ours. A
/// change that may have come in the same moment as the sending counts as
/// newer: sending once too often is harmless, missing a change is not.
bool IsNewerThanExact(const QDateTime& local, const QDateTime& remote, qint64 offsetMs);

}  // namespace tabrix
