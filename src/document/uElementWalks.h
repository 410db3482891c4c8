#pragma once
// Walks over a document's elements: the next or previous element of a
// type, the next plain-text or tag element with content. They ask their
// source for one element at a time, so the navigation bar, the spelling
// check and tag stripping share them over the document server, and tests
// over a source that fails where they want.
//
// Every walk ends and every element of the text can be found: a position
// the source cannot answer (it raises) is stepped over by one character, a
// step always moves at least one character, and the walks reach both the
// first and the last character of the text.

#include "components/uHTMLElements.h"

#include <QString>
#include <functional>

namespace tabrix {

class HTMLTextDocument;

/// What a walk reads: the element at a position (its first position in
/// start), the text's length and a range of it. Element may raise.
struct TElementSource {
  std::function<THTMLElement(int position, int& start)> Element;
  std::function<QString(int start, int end)> Range;
  int Length = 0;
  /// When given, the start of the first element of a type from the element
  /// holding a position on (forward) or of the last one up to it; -1 when
  /// none. The type walks then ask it once instead of stepping.
  std::function<int(int type, int position, bool forward)> Find;
};

/// The document server as a source; it finds elements of a type itself.
TElementSource ServerElements(const HTMLTextDocument& server);

/// The start of the first element of the type behind the element at
/// position; -1 when there is none.
int FindNextElement(const TElementSource& source, int type, int position);
/// The start of the last element of the type before the element at
/// position (at the end of the text: before the end); -1 when none.
int FindPrevElement(const TElementSource& source, int type, int position);
/// The first plain-text element at or after position holding more than
/// blanks: its text, with position moved to its start. Empty when there is
/// none; position then holds the start of the last element looked at.
QString NextTextElement(const TElementSource& source, int& position);
/// The same for tag elements.
QString NextTagText(const TElementSource& source, int& position);

}  // namespace tabrix
