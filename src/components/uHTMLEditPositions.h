#pragma once
// Places known in both of the edit view's counts: a UTF-8 byte position of
// QScintilla and the server character (UTF-16 index) at the same place. A
// conversion counts from the nearest mark before it, so none walks further
// than the distance between two marks; an edit shifts the marks after it.
// The marks are kept in step with the text by the one who edits it.

#include <vector>

namespace tabrix {

/// One place named in both counts.
struct TPositionMark {
  int Byte = 0;
  int Char = 0;
};

class TPositionMarks {
 public:
  TPositionMarks() { Reset(); }

  /// Back to the one mark every text has: its start.
  void Reset() { marks_.assign(1, TPositionMark{}); }
  /// Adds a mark (a character boundary) after the last one.
  void Append(TPositionMark mark);
  /// Adds a mark anywhere; one at a place already marked is dropped.
  void Insert(TPositionMark mark);
  /// The last mark at or before byte (the start when none other is).
  TPositionMark BeforeByte(int byte) const;
  /// The last mark at or before character ch.
  TPositionMark BeforeChar(int ch) const;
  /// The text changed at byte: removedBytes bytes (removedChars characters)
  /// gave way to insertedBytes bytes (insertedChars characters). Marks inside
  /// the removed stretch go, marks after it move.
  void Replace(int byte, int removedBytes, int removedChars, int insertedBytes, int insertedChars);

  int Count() const { return static_cast<int>(marks_.size()); }

 private:
  std::vector<TPositionMark> marks_;  // by Byte (and so by Char), first at 0
};

}  // namespace tabrix
