#pragma once
// The program's small binary files (colour schemes, the lighter edition's
// pages) keep little-endian 32-bit numbers and strings stored as a 32-bit
// L = length - 1 followed by L + 1 bytes (-1 for the empty string). The
// reader checks every length against what is left, so a short or damaged
// file ends the reading instead of running past it.

#include <QByteArray>
#include <QString>

namespace tabrix {

class TByteReader {
 public:
  explicit TByteReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
  /// False (and nothing taken) when fewer than four bytes are left.
  bool ReadInt32(qint32& value);
  bool ReadByte(quint8& value);
  /// count raw bytes; false when fewer are left.
  bool ReadBytes(qsizetype count, QByteArray& out);
  /// A stored string: UTF-8 when its bytes are valid UTF-8, else
  /// Windows-1252. False when the length runs past the end.
  bool ReadString(QString& value);
  qsizetype Left() const { return bytes_.size() - at_; }

 private:
  QByteArray bytes_;
  qsizetype at_ = 0;
};

void AppendInt32(QByteArray& out, qint32 value);
/// The string as UTF-8 in the stored form.
void AppendString(QByteArray& out, const QString& value);

}  // namespace tabrix
