#pragma once
// Attribute reading and editing for the tag dialogs, where a name must match
// whole: "src" never finds LOWSRC=, "target" never data-target=. A name
// counts only where no letter, digit, "-" or "_" stands before it, and never
// inside a quoted value. These work on the first tag of the text (from its
// "<" through the ">" that ends it outside quoted values; a quote opens one
// only where a value begins, so "alt=it's" holds a plain "'"); whatever
// follows that tag stays as it is. The looser routines of uTagUtils.h keep
// their own rules for their other callers.

#include <QString>

namespace tabrix {

/// Where one tag lies in a text: [start, end), end just past its ">" (or the
/// text's end for a tag that is never closed); start -1 when there is none.
struct TTagSpan {
  qsizetype start = -1;
  qsizetype end = -1;
  bool found() const { return start >= 0; }
  qsizetype length() const { return end - start; }
};

/// The first tag of the text whose name is name (ASCII case ignored; the name
/// must end there: "a" finds "<a href" and "<A>", never "<abbr>"). A quote
/// left open inside the tag runs to the next ">" instead, so a malformed tag
/// still ends where a reader would expect it.
TTagSpan FindTagNamed(const QString& text, const QString& name);
/// The first tag of any kind (a "<" followed by a letter) that starts at or
/// after from.
TTagSpan FindFirstTag(const QString& text, qsizetype from = 0);
/// The first link of the text: an A tag that carries an HREF, wherever the
/// HREF stands among its attributes ("<a class=x href=y>" is a link,
/// "<a name=x>" is not).
TTagSpan FindLinkTag(const QString& text);

/// The value of the attribute name in the first tag of text, without quotes;
/// empty when absent.
QString GetWholeTagAttribute(const QString& text, const QString& name);
/// True when the first tag of text carries the attribute, with or without a
/// value.
bool HasWholeTagAttribute(const QString& text, const QString& name);
/// Sets the attribute in the first tag of text: a present value is replaced
/// in place (written in double quotes) and later copies of a name the tag
/// repeats go, as RemoveWholeTagAttribute takes them; a new attribute goes in before the
/// tag's closing ">" (or "/>") as ` NAME="value"`, or a bare ` NAME` for an
/// empty value; where the last attribute's value is open ("alt=" before ">",
/// or a quote never closed), which would take the new one in as its value,
/// the new one goes in before that attribute instead. A value holding a double quote and no single one (read from
/// single quotes: alert("hi")) is written in single quotes. A text without
/// a tag is left alone.
void SetWholeTagAttribute(QString& text, const QString& name, const QString& value);
/// Takes the attribute, its value and the blank before it out of the first
/// tag of text, every copy of a name the tag repeats. A stray "=" after it
/// that a bare name before it would then take as its own ("a b=1 =c"
/// reading "a=c") goes too.
void RemoveWholeTagAttribute(QString& text, const QString& name);

/// Text the user typed, made fit to stand inside a double-quoted attribute
/// value: a double quote becomes "&quot;" and "&" "&amp;" unless it already
/// begins a character reference ("&amp;", "&#34;", "&copy;"), which stays as
/// it is.
QString AttributeValueText(const QString& text);
/// Text the user typed, made fit to stand as an element's content (a TITLE):
/// "<" becomes "&lt;" and "&" as for AttributeValueText.
QString ElementContentText(const QString& text);
/// What a reader shows of a value or content written by the two above:
/// "&quot;", "&lt;", "&gt;", "&amp;" and numeric references read back as
/// their characters; any other reference stays as it is written.
QString MarkupValuePlain(const QString& value);

/// A dialog's edit of a tag already on the page, applied in place. original
/// is the element as the page has it (its start tag, then whatever follows:
/// content and end tag); untouched is what the dialog builds from original
/// when the user changes nothing; edited is what it built after the user's
/// changes. Only what differs between untouched and edited reaches the page:
/// an attribute the user changed takes the edited value (in its first copy;
/// later copies of a repeated name go), one the user cleared goes with its
/// copies (one made bare keeps apart from what follows it, and a
/// stray "=" a bare name would take goes with it), one the user added goes
/// in before the tag's ">" (before an
/// open last value the user left alone, as SetWholeTagAttribute does); every
/// other attribute keeps its name, value, quoting and place as read, and the
/// tag keeps its own name unless the user changed the kind. What follows the
/// start tag comes from edited only when it differs from untouched, and then
/// the page's own end tag stays as written ("</a>" is not respelled "</A>").
/// Values compare after character references; names ignore ASCII case. An
/// original without a tag gives edited.
QString MergeTagEdit(const QString& original, const QString& untouched, const QString& edited);
/// The same for a start tag alone: the first tag of original is edited as
/// above and the text after it stays.
QString MergeStartTagEdit(const QString& original, const QString& untouched, const QString& edited);

/// A link value that names something other than a file beside the page: an
/// address with a scheme ("https:", "data:", "mailto:", "javascript:"), one
/// beginning "//" or "#", or an empty one. Such a value is never joined to
/// or cut against the document's folder.
bool IsNonFileLink(const QString& link);

}  // namespace tabrix
