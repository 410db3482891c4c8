#pragma once
// Reading what a page or a user names, on the GUI thread, without waiting:
// only a regular file is read. A FIFO would hold the open until a writer
// came, a device like /dev/zero never ends, and neither names a document.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace tabrix {

/// Opens path for reading when it is a regular file (a link to one is
/// followed); false, without opening anything that is not one, otherwise.
/// No open waits: a FIFO or a device put in the file's place meanwhile is
/// refused as well.
bool OpenRegularFile(QFile& file, const QString& path);

/// The bytes of the regular file at path when it holds at most maxBytes;
/// no value when it is no regular file, cannot be read or holds more. At
/// most maxBytes + 1 bytes are read, however the file grows meanwhile.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes);

}  // namespace tabrix
