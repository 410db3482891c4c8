#pragma once
// The characters of one document, held in blocks of a bounded size so that
// replacing a few characters moves at most one block, whatever the length of
// the document. Positions are indexes into the QString the whole text would
// be; the text is built as one string only when asked for.

#include "components/uBlockOffsets.h"

#include <QString>
#include <algorithm>
#include <QStringView>
#include <vector>

namespace tabrix {

class TTextStore {
 public:
  TTextStore();

  int Length() const { return offsets_.Total(); }
  /// The whole text as one string.
  QString Text() const;
  /// Replaces everything.
  void SetText(QStringView text);
  /// The characters in [start, end), both clamped to the text.
  QString Range(int start, int end) const;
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
  static constexpr int kTargetBlock = 4096;
  static constexpr int kMaxBlock = 8192;

  void Rechunk(int firstBlock, int lastBlock, const QString& merged);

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
