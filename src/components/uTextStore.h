#pragma once
// The characters of one document, held in blocks of a bounded size so that
// replacing a few characters moves at most one block, whatever the length of
// the document. Positions are indexes into the QString the whole text would
// be; the text is built as one string only when asked for.

#include "components/uBlockOffsets.h"
#include "components/uUtf8Decoder.h"
#include "platform/TextFile.h"

#include <QIODevice>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <QStringView>
#include <vector>

namespace tabrix {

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
  /// Replaces everything by the text of a file's bytes, read from device
  /// (open, at its start) to its end, line ends made CR LF; the bytes are
  /// read as UTF-8 when they are valid UTF-8 (with or without a byte-order
  /// mark), else as Windows-1252. Gives which in encoding, and in eolType
  /// the kind of line end the file uses most (Windows when none). False,
  /// with the text unchanged, when the device cannot be read, or, with
  /// tooLarge set, when it reads on past the larger of its size and the
  /// largest page (kLargestPageBytes), as a file of procfs may without end.
  bool ReadEncodedText(QIODevice& device, TextEncoding& encoding, int& eolType, bool* tooLarge = nullptr);
  /// Hands write the whole text as bytes in encoding, every CR LF written as
  /// the line end of eolType (as FromWindowsLineEnds gives it), piece by
  /// piece, without ever building the text as one string: the same bytes as
  /// EncodeText(FromWindowsLineEnds(Text(), eolType), encoding). Stops with
  /// false when write does, or when a character the encoding cannot hold
  /// comes (then unfit is set, and what came with it is not handed on).
  bool WriteEncoded(TextEncoding encoding, int eolType, const std::function<bool(QByteArrayView)>& write,
                    bool& unfit) const;
  /// Writes the text encoded to the file through a temporary that replaces
  /// it whole (SaveFileAtomically); false with the reason in error, and
  /// unfit set as WriteEncoded sets it.
  bool SaveAtomically(const QString& fileName, TextEncoding encoding, int eolType, bool& unfit,
                      QString* error) const;
  /// The characters in [start, end), both clamped to the text.
  QString Range(int start, int end) const;
  /// Copies [start, end) into buffer, reusing its memory.
  void CopyRange(int start, int end, QString& buffer) const;
  /// The character at pos (0 <= pos < Length).
  QChar At(int pos) const;
  /// The blocks a change replaced, kept by whoever made it until the rest
  /// of the change (the elements, the history) is made, so that the text
  /// can go back as it was when that finds no room (PutBack).
  class TReplaced {
    friend class TTextStore;
    int first_ = -1;  // the first block the change wrote
    int count_ = 0;   // the number of blocks it wrote there
    std::vector<QString> blocks_;
    std::vector<int> sizes_, lineFeeds_;
  };
  /// Replaces count characters at start by text (already clamped by the
  /// caller). All or nothing: when memory runs out the text is unchanged.
  TReplaced Replace(int start, int count, QStringView text);
  /// Replaces count characters at each of starts (ascending; the ranges do
  /// not overlap) in one pass that writes the changed blocks anew. Place i
  /// gets texts whole when texts has `length` characters, else the i-th run
  /// of `length` characters of texts. With removed set, the replaced
  /// characters are appended to it, place after place. All or nothing.
  TReplaced ReplaceEach(const std::vector<int>& starts, int count, QStringView texts, int length, QString* removed);
  /// Undoes the change that gave replaced, the last one made; it takes no
  /// memory, so it cannot fail.
  void PutBack(TReplaced&& replaced) noexcept;

  /// Number of LF characters, so the number of lines less one.
  int LineFeedCount() const { return lineFeeds_.Total(); }
  /// The position just past the line-th LF (1-based): the first position
  /// of 0-based line `line`. 0 for line 0 and less; Length() past the last.
  int LineStart(int line) const;

  /// First position p in [from, last + 1 - text.size()] where text occurs,
  /// or -1. With forward false the last such position.
  int Find(int from, int last, QStringView text, bool forward, Qt::CaseSensitivity cs) const;
  /// Every place where text occurs, from the start on, each one searched
  /// after the end of the one before (so they never overlap), keeping only
  /// those accept(position) takes; a refused place is passed over by one
  /// character.
  template <class Accept>
  std::vector<int> FindAll(QStringView text, Qt::CaseSensitivity cs, Accept&& accept) const;

  /// Calls visit(QStringView piece, int pieceStart) for the blocks that cover
  /// [start, end), clipped to it, in order; stops when visit returns false.
  template <class Visit>
  void ForEachPiece(int start, int end, Visit&& visit) const;

 private:
  static constexpr int kTargetBlock = 8192;
  static constexpr int kMaxBlock = 16384;

  TReplaced ReplaceBlocks(int firstBlock, int lastBlock, std::vector<QString>&& fresh);
  void SetBlocks(std::vector<QString>&& blocks);
  void SetBlocks(std::vector<QString>&& blocks, std::vector<int>&& lineFeeds);
  bool ReadUtf8(QIODevice& device, int& eolType);
  // The matches of text that start in the block before `block` (which
  // starts at blockStart) and end in it or later, in order.
  std::vector<int> MatchesAcross(int block, int blockStart, QStringView text, Qt::CaseSensitivity cs) const;

  std::vector<QString> blocks_;
  // A loaded text is decoded into this one buffer, and the blocks refer to
  // their parts of it until an edit gives them memory of their own.
  std::shared_ptr<void> loaded_;
  mutable TBlockOffsets offsets_;
  // The LF characters of each block, so that a line is found without
  // reading the text before it.
  mutable TBlockOffsets lineFeeds_;
};

/// Number of LF characters in text.
int CountLineFeeds(QStringView text);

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

template <class Accept>
std::vector<int> TTextStore::FindAll(QStringView text, Qt::CaseSensitivity cs, Accept&& accept) const {
  std::vector<int> found;
  const int n = static_cast<int>(text.size());
  if (n == 0) return found;
  int from = 0;  // where the next match may start
  int blockStart = 0;
  for (int b = 0; b < offsets_.Count(); ++b) {
    const QStringView block(blocks_[static_cast<size_t>(b)]);
    if (b > 0 && n > 1) {
      for (const int at : MatchesAcross(b, blockStart, text, cs)) {
        if (at < from) continue;
        if (accept(at)) {
          found.push_back(at);
          from = at + n;
        } else {
          from = at + 1;
        }
      }
    }
    for (qsizetype at = block.indexOf(text, std::max(0, from - blockStart), cs); at >= 0;
         at = block.indexOf(text, from - blockStart, cs)) {
      const int hit = blockStart + static_cast<int>(at);
      if (accept(hit)) {
        found.push_back(hit);
        from = hit + n;
      } else {
        from = hit + 1;
      }
    }
    blockStart += static_cast<int>(block.size());
  }
  return found;
}

}  // namespace tabrix
