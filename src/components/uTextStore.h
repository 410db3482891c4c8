#pragma once
// The characters of one document, held in blocks of a bounded size so that
// replacing a few characters moves at most one block, whatever the length of
// the document. Positions are indexes into the QString the whole text would
// be; the text is built as one string only when asked for.

#include "components/uBlockOffsets.h"
#include "platform/TextFile.h"

#include <QString>
#include <algorithm>
#include <QStringView>
#include <vector>

namespace tabrix {

/// Line-end kinds of a file.
enum TEOLType : int { eolWindows = 0, eolUnix = 1, eolMac = 2 };

/// Every CR LF, lone LF and lone CR of text as CR LF.
QString ToWindowsLineEnds(QStringView text);
/// Every CR LF of text as the line end of type (CR LF kept for any other type).
QString FromWindowsLineEnds(const QString& text, int type);

class TTextStore {
 public:
  TTextStore();

  int Length() const { return offsets_.Total(); }
  /// The whole text as one string.
  QString Text() const;
  /// Replaces everything; with windowsLineEnds every line end of text is
  /// taken as CR LF.
  void SetText(QStringView text, bool windowsLineEnds = false);
  /// Replaces everything by the text of a file's bytes, line ends made CR
  /// LF; the bytes are read as UTF-8 when they are valid UTF-8 (with or
  /// without a byte-order mark), else as Windows-1252. Returns which, and in
  /// eolType the kind of line end the file uses most (Windows when none).
  TextEncoding SetEncodedText(const QByteArray& bytes, int& eolType);
  /// The characters in [start, end), both clamped to the text.
  QString Range(int start, int end) const;
  /// Copies [start, end) into buffer, reusing its memory.
  void CopyRange(int start, int end, QString& buffer) const;
  /// The character at pos (0 <= pos < Length).
  QChar At(int pos) const;
  /// Replaces count characters at start by text (already clamped by the caller).
  void Replace(int start, int count, QStringView text);

  /// First position p in [from, last + 1 - text.size()] where text occurs,
  /// or -1. With forward false the last such position.
  int Find(int from, int last, QStringView text, bool forward, Qt::CaseSensitivity cs) const;

  /// Calls visit(QStringView piece, int pieceStart) for the blocks that cover
  /// [start, end), clipped to it, in order; stops when visit returns false.
  template <class Visit>
  void ForEachPiece(int start, int end, Visit&& visit) const;

 private:
  static constexpr int kTargetBlock = 8192;
  static constexpr int kMaxBlock = 16384;

  void Rechunk(int firstBlock, int lastBlock, const QString& merged);
  void SetBlocks(std::vector<QString>&& blocks);

  std::vector<QString> blocks_;
  mutable TBlockOffsets offsets_;
};

template <class Visit>
void TTextStore::ForEachPiece(int start, int end, Visit&& visit) const {
  if (start >= end) return;
  for (int b = offsets_.Find(start); b < offsets_.Count(); ++b) {
    const int blockStart = offsets_.Start(b);
    if (blockStart >= end) return;
    const QString& block = blocks_[static_cast<size_t>(b)];
    const int from = std::max(start, blockStart) - blockStart;
    const int to = std::min(end, blockStart + static_cast<int>(block.size())) - blockStart;
    if (to > from && !visit(QStringView(block).mid(from, to - from), blockStart + from)) return;
  }
}

}  // namespace tabrix
