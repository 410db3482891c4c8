#pragma once
// Reading what a page or a user names, on the GUI thread, without waiting:
// only a regular file is read. A FIFO would hold the open until a writer
// came, a device like /dev/zero never ends, and neither names a document.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

struct stat;

namespace tabrix {

/// The largest page a reader takes from a file a page or a user names.
/// Nothing larger is a page or a text a user looks at: a file of that size,
/// or one that reads on past it whatever its size says (procfs, FUSE), is
/// not read, and the user is told it is too large.
inline constexpr qint64 kLargestPageBytes = 256LL * 1024 * 1024;

/// What the user is told of a file not read for being too large.
QString TooLargeToReadText(const QString& fileName);

/// Appends what device reads on to bytes, a piece at a time, until it ends
/// or bytes hold more than limit. False when it read on that far: a file
/// whose size says nothing of what it reads (procfs, FUSE) may never end.
/// A read refused with bytes holding exactly limit counts as reading on
/// (/proc/self/pagemap refuses its odd last byte). Other read errors are
/// the device's to tell.
bool ReadOnWithin(QIODevice& device, QByteArray& bytes, qint64 limit);

/// Whether path is a regular file (a link to one is followed) of at most
/// maxBytes: what a reader of a page or a picture may go on to open.
bool IsRegularFileWithin(const QString& path, qint64 maxBytes);
/// Whether path is a regular file (a link to one is followed) of more than
/// maxBytes: one a reader refuses as too large rather than as missing.
bool IsRegularFileOver(const QString& path, qint64 maxBytes);

/// A descriptor open for reading on path when it is a regular file (a link
/// to one is followed); -1, without opening anything that is not one,
/// otherwise. The caller closes it. No open waits: a FIFO or a device put in
/// the file's place meanwhile is refused as well. seen, when given, holds
/// what the name or the descriptor was found to be (all zero when it could
/// not be looked at: errno says why).
int OpenRegularDescriptor(const QString& path, struct stat* seen = nullptr);

/// Opens path for reading, as OpenRegularDescriptor does, into file (with
/// the further flags of extra, such as Unbuffered); false when it is no
/// regular file or cannot be opened, with why, when given, saying which:
/// "not a regular file", or the system's reason.
bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode extra = {}, QString* why = nullptr);

/// The bytes of the regular file at path when it holds at most maxBytes;
/// no value when it is no regular file, cannot be read or holds more. At
/// most maxBytes + 1 bytes are read, however the file grows meanwhile.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes);

}  // namespace tabrix
