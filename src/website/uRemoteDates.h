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

/// Whether a local file changed at local goes to a server that lists it at
/// remote, the server's clock running offsetSeconds ahead of ours. Listings
/// show minutes, so a local time less than a minute before the server's
/// counts as newer: sending once too often is harmless, missing a change
/// is not. No listed time: always newer.
bool IsNewerThanListed(const QDateTime& local, const std::optional<QDateTime>& remote, qint64 offsetSeconds);

}  // namespace tabrix
