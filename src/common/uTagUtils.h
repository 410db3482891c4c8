#pragma once
// Reading and editing the text of one HTML tag, finding marked fragments in a
// page, splitting a page into tags, naming the kind of element a selection
// holds, taking a repeated tag pair off a selection, and the comment markers.
//
// None of these parses HTML: they work on plain text positions, and their
// exact rules are what the dialogs and the document window rely on. An
// attribute is found as its name directly followed by "=" (ASCII folding, a
// plain substring search: "src=" is also found inside "lowsrc="); a value is
// quoted when it begins with a double quote, and a ">" ends even a quoted
// value. Offsets written into lists are 0-based.

#include <QString>
#include <QStringList>

namespace tabrix {

/// The attribute's value without its quotes; empty when it is absent.
QString GetTagAttribute(const QString& tagText, const QString& name);
/// GetTagAttribute without a copy: the value as a piece of tagText.
/// lowerName is the attribute's name already in ASCII lower case.
QStringView TagAttributeView(QStringView tagText, QStringView lowerName);
/// Gives the tag the attribute with value (in double quotes; a bare name
/// when value is empty and the attribute is new). A new attribute goes in
/// before the tag's closing ">"; an existing one has its value replaced.
/// The value is inserted as it is: double quotes in it are not escaped.
void SetTagAttribute(QString& tagText, const QString& name, const QString& value);
/// Takes the attribute (and one blank before it) out of the tag. Without a
/// "name=" the bare name is looked for and taken out the same way.
void RemoveTagAttribute(QString& tagText, const QString& name);
/// The text trimmed of white space; when it then begins with a double quote
/// its first and last characters go, and then a trailing double quote goes.
QString StripQuotes(const QString& text);
/// Clears list and adds every fragment from a start marker (found ignoring
/// ASCII case) through the next end marker (matched exactly), as
/// "offset,fragment" with withOffsets, else the fragment alone. Returns the
/// list's count - 1.
int ExtractAllFragments(const QString& text, const QString& startMarker, const QString& endMarker, bool withOffsets,
                        QStringList& list);
/// Clears list and adds the tags of text in order ("<!" runs to "-->", any
/// other tag to ">"), as "offset,tag" with withOffsets; withText also adds
/// the text runs between tags that hold more than white space (unchanged,
/// without offset). Text after the last tag is never added. Returns the
/// list's count - 1.
int SplitTags(const QString& text, QStringList& list, bool withOffsets, bool withText);
/// The kind of element the text holds: "Image", "Hypertext Link", "Email
/// Link", "FTP Link", "News Link", "Line", "Table", "Font", "Body",
/// "Paragraph", "Bulleted List", "Numbered List", "Definition List", or
/// empty. The first marker found (with a ">" after it) decides; a link is
/// an A tag with an HREF among its attributes, closed by its ">", whose kind
/// follows the markers of its address ("Hypertext Link" when none is there).
QString ElementKindOfTag(const QString& text);
/// True when the text's element kind has a properties dialog (every kind
/// but "Table" and the empty one).
bool HasTagDialog(const QString& text);
/// True when the text begins with "<" and ends with ">".
bool IsTagText(const QString& text);
/// startText is an opening tag followed by the selection, endText the
/// closing tag. When the selection already holds a copy of the opening or
/// closing tag, every copy is taken out of it, startText becomes the bare
/// selection (endText empty once the closing tag was found) and the result
/// is true: the caller then inserts startText alone, so the formatting is
/// taken off rather than added twice. False changes nothing.
bool RemoveInnerTagPair(QString& startText, QString& endText);

/// text becomes "<!--" text "-->", no blanks added.
void WrapComment(QString& text);
/// Without "<!--" nothing changes and the result is false. Otherwise
/// everything up to and including the first "<!--" goes; then, when a "-->"
/// follows, everything from the last "-->" on goes too and the result is
/// true; else false (wrapping then puts a whole comment around the rest).
bool UnwrapComment(QString& text);

}  // namespace tabrix
