#pragma once
// The document's whole-text transformations as text in, text out: taking
// tags out, writing extended characters as HTML texts, letter case, and
// turning file addresses into relative links and back. The document window
// runs them over a copy of its text and puts the changed part back as one
// change (one undo step, one redraw); the publishing passes run them over
// copies that never reach a window.

#include <QString>

namespace tabrix {

class HTMLTextDocument;

/// Takes every tag out of an HTML text; comments and text stay. Returns the
/// number of tags taken out.
int StripTagsFromText(QString& text);

/// Writes every character of the text's running text that the extended
/// table converts ("<", ">", "&", the double quote and the tabled characters
/// above "z") as its HTML text; a character reference already written is
/// left as it is. With altValues, the ALT values of IMG tags are converted
/// the same way; other tags, comments and everything else stay. Returns the
/// number of characters converted.
int ConvertExtendedCharsInText(QString& text, bool altValues);

/// The text with only the ASCII letters a-z and A-Z in the other case.
QString ChangeAsciiCase(const QString& text, bool upper);

/// Turns each "file:///" address that begins at or after from and ends at
/// or before to into a link relative to the document documentFile. An
/// address in quotes ends at its closing quote; one without ends at a blank,
/// "<", ">" or a line end. Returns the number of addresses converted.
int MakeFileUrlsRelative(QString& text, int from, int to, const QString& documentFile);

/// What a selected reference becomes as a file address.
struct TAbsoluteLink {
  QString Url;    ///< "file://" and the resolved path (in quotes when the reference was)
  QString Error;  ///< the one message to show when it cannot be converted
};
/// Resolves a relative reference written in documentFile (a link starting
/// with "/" below siteFolder when one is given). The reference is read as an
/// address: its "#" part and "?" part stay as they are, its path's escapes
/// are read, and the file URL is written encoded.
TAbsoluteLink AbsoluteLinkFor(const QString& reference, const QString& documentFile, const QString& siteFolder);
/// Whether [from, to) of the page lies inside the value of a link attribute
/// (HREF, SRC, BACKGROUND, ACTION, LOWSRC...) of a tag: only such a value is
/// a reference to convert; a word of the page's text is none.
bool IsLinkValueAt(const QString& page, qsizetype from, qsizetype to);

/// Puts newText into the server as one change: only the span between the
/// first and the last character that differ from oldText (the server's
/// current text) is replaced. Nothing happens when the texts are equal.
/// newText is cut down to that span in place, so a caller that moves its
/// string in spares a copy of the page.
void ReplaceChangedSpan(HTMLTextDocument& server, const QString& oldText, QString newText,
                        const QString& description);

}  // namespace tabrix
