#pragma once
// Turning a file's UTF-8 bytes into the UTF-16 the document holds, with every
// line end made CR LF, in one pass. Loading a large page spends most of its
// time here, so plain ASCII runs are widened many bytes at a time.

#include <QStringView>

namespace tabrix {

/// Line-end kinds of a file.
enum TEOLType : int { eolWindows = 0, eolUnix = 1, eolMac = 2 };

/// How many line ends of each kind a text has.
struct TLineEndCounts {
  qsizetype windows = 0, unix = 0, mac = 0;
  /// The kind the text uses most (Windows when it has none, or on a tie).
  int Type() const;
};

/// The line ends of a decoded text, counted by kind.
TLineEndCounts CountLineEnds(QStringView text);

/// Decodes n bytes of UTF-8 into out, each CR LF, lone LF and lone CR
/// written as CR LF and counted. out needs room for 2 * n characters. Returns
/// the number of characters written, or -1 at the first byte that does not
/// belong to well-formed UTF-8 (overlong forms, surrogates and code points
/// past U+10FFFF included); n must not end inside a character.
qsizetype DecodeUtf8WithWindowsLineEnds(const char* bytes, qsizetype n, char16_t* out, TLineEndCounts& counts);

}  // namespace tabrix
