#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

namespace {

bool IsRegular(const struct stat& st) { return S_ISREG(st.st_mode); }

// What the name stands for is a regular file: st holds its state.
bool StatRegular(const QByteArray& name, struct stat& st) {
  return !name.isEmpty() && ::stat(name.constData(), &st) == 0 && IsRegular(st);
}

}  // namespace

QString TooLargeToReadText(const QString& fileName) {
  return QStringLiteral("The file \"%1\" is too large: a page may hold at most %2 MB.")
      .arg(fileName)
      .arg(kLargestPageBytes / (1024 * 1024));
}

bool ReadOnWithin(QIODevice& device, QByteArray& bytes, qint64 limit) {
  // Read in place: a page's reader keeps its buffer's room from page to page.
  constexpr qint64 kPiece = 64 * 1024;
  bool refused = false;
  while (bytes.size() <= limit) {
    const qsizetype held = bytes.size();
    bytes.resize(held + std::min<qint64>(kPiece, limit + 1 - held));
    const qint64 n = device.read(bytes.data() + held, bytes.size() - held);
    bytes.resize(held + std::max<qint64>(n, 0));
    refused = n < 0;
    if (n <= 0) break;
  }
  return bytes.size() < limit || (bytes.size() == limit && !refused);
}

bool IsRegularFileWithin(const QString& path, qint64 maxBytes) {
  struct stat st {};
  return StatRegular(QFile::encodeName(path), st) && st.st_size <= maxBytes;
}

bool IsRegularFileOver(const QString& path, qint64 maxBytes) {
  struct stat st {};
  return StatRegular(QFile::encodeName(path), st) && st.st_size > maxBytes;
}

int OpenRegularDescriptor(const QString& path, struct stat* seen) {
  const QByteArray name = QFile::encodeName(path);
  // Looked at first, so that no device is ever opened (opening some has
  // effects of its own); looked at again through the descriptor, for what
  // took the name between the two.
  struct stat st {};
  struct stat& state = seen ? *seen : st;
  state = {};
  if (!StatRegular(name, state)) return -1;
  int fd = -1;
  do fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (::fstat(fd, &state) != 0 || !IsRegular(state) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode extra, QString* why) {
  struct stat seen {};
  const int fd = OpenRegularDescriptor(path, &seen);
  if (fd < 0) {
    const int error = errno;
    if (why)
      *why = seen.st_mode != 0 && !IsRegular(seen) ? QStringLiteral("not a regular file")
                                                   : QString::fromLocal8Bit(std::strerror(error));
    return false;
  }
  if (!file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
    if (why) *why = file.errorString();
    ::close(fd);
    return false;
  }
  return true;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes) {
  QFile file;
  if (maxBytes < 0 || !OpenRegularFile(file, path) || file.size() > maxBytes) return std::nullopt;
  // In pieces, so that a small file takes little room and a file that grows
  // past the limit while it is read is found out.
  QByteArray bytes;
  if (!ReadOnWithin(file, bytes, maxBytes) || file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

}  // namespace tabrix
