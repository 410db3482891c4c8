#pragma once
// The markup the document window reads and writes itself around the tag
// dialogs: FONT markup, the comment toggle, and finding where an element
// ends when elements of its kind nest inside it.

#include "document/uTagDialogs.h"

#include <QString>

namespace tabrix {

/// Where the element whose start tag begins at start ends: just past the ">"
/// of its matching end tag "</name>", nested elements of the same name
/// counted (ASCII case ignored); -1 when it is never closed.
qsizetype MatchingEndTagEnd(const QString& text, qsizetype start, const QString& name);
/// Where the link whose start tag ends at tagEnd ends: just past the "</a>"
/// that closes it; tagEnd for a link left open (another A tag, or none,
/// comes before the next "</a>").
qsizetype LinkElementEnd(const QString& text, qsizetype tagEnd);

/// A COLOR value written "#RRGGBB" or "RRGGBB" as a THTMLFont colour; -1
/// (no colour) when the value is absent or no such colour.
int FontColourOf(const QString& value);

/// FACE, SIZE and COLOR of the first FONT tag of markup, and the styles of
/// the style pairs that enclose the whole text inside the FONT element (a
/// pair around part of the text is no style of the whole). When inner is
/// given it receives that text without the enclosing pairs.
THTMLFont ParseFontTags(const QString& markup, QString* inner = nullptr);
/// The start and end markup of font: the FONT tag (always written) with its
/// attributes in the order FACE, SIZE, COLOR, then the style tags nested in
/// the order bold, italic, U, SUP, SUB, BLINK, closed in reverse.
void BuildFontTags(const THTMLFont& font, bool strongTag, bool emTag, QString& startText, QString& endText);

/// The comment toggle: a text holding "<!--" with a "-->" after it loses
/// those two markers (the first "<!--" and the last "-->") and nothing else;
/// any other text is wrapped in "<!--" and "-->" with no blanks added.
QString ToggleComment(const QString& text);

}  // namespace tabrix
