#pragma once
// What the edit view colours: the document's elements cut finer inside tags
// into names, attributes, operators and values, each value classed by the
// kind the syntax definitions give its attribute (an enumerated value, a
// number, a colour, an address), so that a value that does not fit its
// attribute shows as a plain string.

#include <QStringView>
#include <vector>

namespace tabrix {

class HTMLSyntaxManager;
class HTMLTextDocument;

/// Highlight classes, numbered as the colour settings number them.
enum THighlightClass : int {
  hcText = 1,
  hcOperator = 2,
  hcError = 3,
  hcTag = 4,
  hcAttribute = 5,
  hcComment = 6,
  hcString = 7,
  hcInteger = 8,
  hcEnumerated = 9,
  hcColor = 10,
  hcURL = 11,
};

/// One stretch of text of one class.
struct THighlightRun {
  int Start = 0;
  int Length = 0;
  int Class = hcText;
  bool operator==(const THighlightRun& o) const { return Start == o.Start && Length == o.Length && Class == o.Class; }
};

/// The runs of one tag's text ("<" to ">"), positions from the tag's start;
/// they cover the tag exactly. syntax may be null: values are then classed
/// by their look alone.
std::vector<THighlightRun> HighlightTag(QStringView tag, const HTMLSyntaxManager* syntax);

/// The runs covering [start, end) of a document, in order and without gaps,
/// using the document's syntax manager.
std::vector<THighlightRun> HighlightRange(const HTMLTextDocument& document, int start, int end);

}  // namespace tabrix
