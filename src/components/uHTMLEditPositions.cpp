/*
 * Binary searches over one sorted vector turn a position in either count into the nearest earlier
 * pair. Append and Insert admit no byte twice, and Replace realigns the marks after an edit. The
 * mark at 0 survives edits, so front and back always have something to read.
 */
#include "components/uHTMLEditPositions.h"

#include <algorithm>

namespace tabrix {

void TPositionMarks::Append(TPositionMark mark) {
  if (mark.Byte > marks_.back().Byte) marks_.push_back(mark);
}

void TPositionMarks::Insert(TPositionMark mark) {
  const auto at = std::lower_bound(marks_.begin(), marks_.end(), mark.Byte,
                                   [](const TPositionMark& m, int byte) { return m.Byte < byte; });
  if (at == marks_.end() || at->Byte != mark.Byte) marks_.insert(at, mark);
}

TPositionMark TPositionMarks::BeforeByte(int byte) const {
  const auto after = std::upper_bound(marks_.begin(), marks_.end(), byte,
                                      [](int b, const TPositionMark& m) { return b < m.Byte; });
  return after == marks_.begin() ? marks_.front() : *(after - 1);
}

TPositionMark TPositionMarks::BeforeChar(int ch) const {
  // Searching by Char relies on Char rising along with Byte from mark to mark.
  const auto after = std::upper_bound(marks_.begin(), marks_.end(), ch,
                                      [](int c, const TPositionMark& m) { return c < m.Char; });
  return after == marks_.begin() ? marks_.front() : *(after - 1);
}

void TPositionMarks::Replace(int byte, int removedBytes, int removedChars, int insertedBytes, int insertedChars) {
  const int removedEnd = byte + removedBytes;
  // Marks up to the change stay; those inside the removed stretch go; the
  // text after it is the same, only further on.
  auto first = std::upper_bound(marks_.begin(), marks_.end(), byte,
                                [](int b, const TPositionMark& m) { return b < m.Byte; });
  // With byte 10, 5 bytes removed and 2 inserted, a mark at 10 stays, 12 goes, and 15 is kept and
  // moves to 12.
  auto kept = std::lower_bound(first, marks_.end(), removedEnd,
                               [](const TPositionMark& m, int b) { return m.Byte < b; });
  // Erasing invalidates the old iterators, so the shift starts from the returned one.
  first = marks_.erase(first, kept);
  for (auto it = first; it != marks_.end(); ++it) {
    it->Byte += insertedBytes - removedBytes;
    it->Char += insertedChars - removedChars;
  }
}

}  // namespace tabrix
