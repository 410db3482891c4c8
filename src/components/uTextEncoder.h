#pragma once
// Turning the document's UTF-16 text, held with CR LF line ends, into the
// bytes of its file: the file's line ends and its encoding, in one pass over
// the text as it comes, piece by piece. Saving a large page spends most of
// its time here, so plain ASCII runs are narrowed many characters at a time.

#include "components/uUtf8Decoder.h"
#include "platform/TextFile.h"

#include <QStringView>

namespace tabrix {

class TTextEncoder {
 public:
  /// Each CR LF of the text is written as the line end of eolType (kept
  /// for any type but UNIX and Mac), every other character as it is.
  TTextEncoder(TextEncoding encoding, int eolType);

  /// The most bytes Add writes for a piece of n characters (room for a
  /// character held from the piece before and for the byte-order mark
  /// included), and Finish for n = 0.
  static constexpr qsizetype MaxBytes(qsizetype n) { return 3 * n + 24; }

  /// Writes the bytes of the next piece of the text to out, which has room
  /// for MaxBytes(piece.size()); returns the end of what it wrote. A CR or
  /// the first half of a surrogate pair that ends the piece waits for the
  /// next one. nullptr when a character the encoding cannot hold came:
  /// nothing is to be written then.
  char* Add(QStringView piece, char* out);
  /// Writes what still waits, after the last piece (the byte-order mark of
  /// an empty text included).
  char* Finish(char* out);

 private:
  char* Start(char* out);
  char* TakeHeld(QStringView& piece, char* out);

  bool utf8_;
  bool bom_;
  bool convert_;  // CR LF becomes lineEnd_
  char lineEnd_;
  bool started_ = false;
  char16_t held_ = 0;  // a CR or a high surrogate from the end of the last piece
};

}  // namespace tabrix
