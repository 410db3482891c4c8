/*
 * Builds four marks that pair byte with character offsets in a TPositionMarks, then checks that
 * Replace drops and moves them as an edit demands, and that lookups by byte and by character find
 * the nearest mark at or before a position.
 */
#include "components/uHTMLEditPositions.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

// Marks every 10 bytes where every 10 bytes hold 8 characters.
TPositionMarks FourMarks() {
  TPositionMarks marks;
  // A new list already holds a mark at 0, so these three make four.
  for (int i = 1; i <= 3; ++i) marks.Append({10 * i, 8 * i});
  return marks;
}

TEST(HTMLEditPositionsTest, EditsDropTheMarksTheyRemoveAndMoveThoseAfter) {
  const struct {
    const char* what;
    int byte, removedBytes, removedChars, insertedBytes, insertedChars;
    int count;        // marks left
    int lastByte;     // the last mark afterwards
    int lastChar;
  } cases[] = {
      {"insert before a mark", 5, 0, 0, 3, 2, 4, 33, 26},
      {"insert at a mark keeps it", 10, 0, 0, 3, 2, 4, 33, 26},
      {"remove up to a mark keeps it", 5, 5, 4, 0, 0, 4, 25, 20},
      {"remove across two marks", 5, 20, 16, 2, 1, 2, 12, 9},
      {"replace after the last mark", 31, 2, 2, 4, 1, 4, 30, 24},
  };
  for (const auto& c : cases) {
    TPositionMarks marks = FourMarks();
    // In the removal across two marks, bytes 5 to 25 go and take marks 10 and 20 along; mark 30
    // moves to 30 - 20 + 2 = 12, its character to 24 - 16 + 1 = 9.
    marks.Replace(c.byte, c.removedBytes, c.removedChars, c.insertedBytes, c.insertedChars);
    EXPECT_EQ(marks.Count(), c.count) << c.what;
    const TPositionMark last = marks.BeforeByte(1000);
    EXPECT_EQ(last.Byte, c.lastByte) << c.what;
    EXPECT_EQ(last.Char, c.lastChar) << c.what;
    EXPECT_EQ(marks.BeforeChar(last.Char).Byte, last.Byte) << c.what;
  }
}

TEST(HTMLEditPositionsTest, LookupsFindTheMarkAtOrBefore) {
  TPositionMarks marks = FourMarks();
  marks.Insert({15, 12});
  marks.Insert({15, 12});
  EXPECT_EQ(marks.Count(), 5);
  EXPECT_EQ(marks.BeforeByte(0).Byte, 0);
  EXPECT_EQ(marks.BeforeByte(14).Byte, 10);
  EXPECT_EQ(marks.BeforeByte(15).Byte, 15);
  EXPECT_EQ(marks.BeforeChar(15).Char, 12);
  EXPECT_EQ(marks.BeforeChar(16).Byte, 20);
}

}  // namespace
}  // namespace tabrix
