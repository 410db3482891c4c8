/*
 * Steps a cursor through a byte array to take out numbers and length-prefixed strings, and appends
 * the same layout for writing. A read that fails leaves the cursor where it was.
 */
#include "tagdialogs/uByteRecords.h"

#include "platform/TextFile.h"

#include <QtEndian>

namespace tabrix {

bool TByteReader::ReadInt32(qint32& value) {
  if (Left() < 4) return false;
  value = qFromLittleEndian<qint32>(bytes_.constData() + at_);
  at_ += 4;
  return true;
}

bool TByteReader::ReadByte(quint8& value) {
  if (Left() < 1) return false;
  value = static_cast<quint8>(bytes_[at_++]);
  return true;
}

bool TByteReader::ReadBytes(qsizetype count, QByteArray& out) {
  if (count < 0 || count > Left()) return false;
  out = bytes_.mid(at_, count);
  at_ += count;
  return true;
}

bool TByteReader::ReadString(QString& value) {
  const qsizetype start = at_;
  qint32 last = 0;
  if (!ReadInt32(last)) return false;
  // Any negative length, not only -1, reads as an empty string and takes just its four bytes.
  if (last < 0) {
    value.clear();
    return true;
  }
  QByteArray raw;
  if (!ReadBytes(qsizetype(last) + 1, raw)) {
    // The length was already consumed, so step back over it.
    at_ = start;
    return false;
  }
  value = DecodeText(raw).text;
  return true;
}

void AppendInt32(QByteArray& out, qint32 value) {
  char bytes[4];
  qToLittleEndian<qint32>(value, bytes);
  out.append(bytes, 4);
}

void AppendString(QByteArray& out, const QString& value) {
  const QByteArray bytes = value.toUtf8();
  // "AB" is stored as 1 and two bytes.
  AppendInt32(out, static_cast<qint32>(bytes.size()) - 1);
  out.append(bytes);
}

}  // namespace tabrix
