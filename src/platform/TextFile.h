#pragma once
// Reading and writing text files in the encoding they came in: UTF-8 when the
// bytes are valid UTF-8 (with or without a byte-order mark), else Windows-1252.

#include <QByteArray>
#include <QString>
#include <vector>

namespace tabrix {

enum class TextEncoding { Utf8, Utf8Bom, Windows1252 };

struct TextFileContents {
  QString text;
  TextEncoding encoding = TextEncoding::Utf8;
};

/// Decodes bytes, telling which encoding they were in.
TextFileContents DecodeText(const QByteArray& bytes);
/// Encodes text; characters Windows-1252 cannot hold become "?", and with
/// unfit given their indexes in text are appended to it (both halves of a
/// surrogate pair).
QByteArray EncodeText(const QString& text, TextEncoding encoding, std::vector<qsizetype>* unfit = nullptr);

/// The Windows-1252 byte of c; false when the code page lacks c.
bool ToWindows1252(char16_t c, char& byte);

QString DecodeWindows1252(const QByteArray& bytes);
QByteArray EncodeWindows1252(const QString& text);

/// Reads a whole file. False (and empty contents) when it cannot be read.
bool ReadTextFile(const QString& path, TextFileContents& out, QString* error = nullptr);
/// Saves atomically in the given encoding.
bool WriteTextFile(const QString& path, const QString& text, TextEncoding encoding, QString* error = nullptr);

}  // namespace tabrix
