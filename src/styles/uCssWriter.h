#pragma once
// Turning library styles into CSS text and finding again which library
// styles a page or a CSS file names. CSS is never parsed: every written
// style is preceded by a marker comment naming it, and rules are always
// written anew from the library.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "styles/uStyleSheet.h"

namespace tabrix {

inline constexpr char kStyleBlockStart[] = "<STYLE TYPE=\"text/css\">";
inline constexpr char kStyleBlockEnd[] = "</STYLE>";
inline constexpr char kStyleCommentOpen[] =
    "<!-- /* Style Sheet definitions need to be commented to hide them from incompatible Browsers.*/";
/// How each style the program writes into a sheet begins.
inline constexpr char kStyleMarkerOpen[] = "/*tabrix style";
inline constexpr char kStyleCommentClose[] = "/* End Style Sheet commenting. */  -->";
inline constexpr char kNoStylesAvailable[] = "None Available";

/// Where the rules go: a CSS file closes each rule with an extra ";" line.
enum class TCssTarget { File, Document };

/// The marker comment line naming a style.
QString StyleMarker(const QString& name);
/// The rules of one style: one rule, or for a style on "A" with a
/// pseudo-element the pseudo-element rule and then the anchor rule.
QString StyleRules(const TStyleSheet& style, TCssTarget target);

/// The CSS-file text or the STYLE block of styles at hand, each after its
/// marker comment.
QString CssTextOf(const std::vector<TStyleSheet>& styles, TCssTarget target);

/// The CSS-file text of the named library styles; each is read afresh, and
/// a name the library does not hold (or that can name no file) is left out.
/// Nothing when a style file is refused.
std::optional<QString> CompileCssText(const QStringList& names);
/// The STYLE block of the named styles, on the same terms.
std::optional<QString> CompileStyleBlock(const QStringList& names);

/// What a CSS file's text or a STYLE block's inside holds beyond what the
/// program writes (its comment lines and the styles after their markers):
/// the author's own rules, comments and at-rules, trimmed; empty when none.
QString ForeignCss(const QString& css);
/// The written CSS-file text or STYLE block with the author's part put back
/// after its opening line, where ForeignCss finds it again.
QString WithForeignCss(const QString& written, const QString& foreign);

/// The page with the block put in (keeping the author's part of the block
/// it replaces): over the first STYLE block when there is
/// one; else, when styles holds a name, into the head (over a STYLE element
/// holding only white space, else before "</HEAD>"), or at the caret when
/// the page has no "<HEAD>" ... "<BODY" span. caret counts characters from 0.
QString PlaceStyleBlock(const QString& page, qsizetype caret, const QString& block, bool styles);

/// The library styles the marker comments of text name, each once, in order.
QStringList FindNamedStyles(const QString& text);
/// The first STYLE block of a page; empty when it has none.
QString FirstStyleBlock(const QString& page);
/// The library styles the first STYLE block of a page names.
QStringList ListDocumentStyles(const QString& page);
/// The captions of the style menu for a page: the styles of its first STYLE
/// block, or "None Available" when it has a block naming none; nothing when
/// it has no block. noneAvailable tells the caller to disable the one item.
QStringList StyleMenuItems(const QString& page, bool* noneAvailable = nullptr);

/// The tags that apply a library style: opening and closing tags of tag and
/// class, then a DIV pair for a class, or the single opening tag of a tag.
void StyleSampleMarkup(const QString& name, QStringList& list);

/// Whether the text is an absolute local path ("/..." but not "//...").
bool IsLocalPath(const QString& text);
/// "file://" + the path for a local path; any other text unchanged.
QString LocalPathToFileURL(const QString& text);

}  // namespace tabrix
