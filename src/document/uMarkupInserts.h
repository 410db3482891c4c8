#pragma once
// The markup the formatting commands, the simple inserts, the drops and the
// macros put into a document, built without a window so each rule can be
// read and tested on its own. Every tag text is the literal upper-case text
// the commands have always written.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tabrix {

// ---- formatting

/// The selection with every heading tag taken out: each opening "<Hn ...>"
/// (n 1 to 6, any case, any attributes) and each "</Hn>"; everything else,
/// "<HR>", "<HEAD>" and "<HTML>" included, stays. Gives false (and leaves
/// text alone) when the selection holds no heading tag.
bool RemoveHeadingTags(QString& text);

/// The closing tag of a style's opening tag: "</", its element name and
/// ">"; empty when the text is no opening tag.
QString ClosingTagOf(const QString& openingTag);

/// The selection with a line break after each of its lines: "<BR>" alone
/// for an empty selection, else "<BR>" before every CR LF and at the end.
QString LineBreakText(const QString& selection);

/// The current date in the short and the time in the long format of the
/// system's locale, one blank between.
QString DateTimeText(const QDateTime& when);

// ---- addresses and attribute values

/// A value safe inside a double-quoted HREF or SRC: control characters go,
/// each double quote becomes "%22".
QString AttributeAddress(const QString& address);
/// A text safe inside a double-quoted attribute such as ALT: each double
/// quote becomes "&quot;".
QString AttributeText(const QString& text);
/// The address of target as a document writes it: relative to the
/// document's file when both are absolute paths, else a "file://" URL for
/// an existing local file (so an untitled document gets the full URL);
/// separators are always "/".
QString DocumentAddress(const QString& documentFile, const QString& target);

/// The opening text of the partner's image link, its two addresses made safe.
QString PartnerLinkOpening(const QString& url, const QString& imageUrl);
/// "<A HREF="address">" inner "</A>", the address made safe.
QString AnchorText(const QString& address, const QString& inner);

/// What an image file reports; a value that could not be told is missing.
struct TImageFacts {
  std::optional<int> Width;
  std::optional<int> Height;
  std::optional<qint64> FileSize;
};
/// Measures an image without decoding it all.
TImageFacts MeasureImage(const QString& fileName);
/// The IMG tag of an image at address: WIDTH, HEIGHT, BORDER and an ALT of
/// the bare name and the file size, each left out when it cannot be told.
QString ImageTagText(const QString& address, const QString& bareName, const TImageFacts& facts);

/// The text an extended character inserts: its HTML text, with ";" added
/// unless the text is a tag sequence (holds ">").
QString ExtendedCharText(const QString& html);

// ---- macros

/// The macros file in the program folder.
QString MacrosFileName();

/// One item of the macros submenu: a category, or a macro hung under the
/// category above it (Category empty: directly in the submenu).
struct TMacroMenuItem {
  QString Caption;
  QString Category;
  bool IsCategory = false;
};
/// The submenu's items from the macros file's lines, in order; blank lines
/// are passed over.
QList<TMacroMenuItem> MacroMenuItems(const QStringList& lines);
/// The lines of a macros file's text: where it holds a CR LF, lines end in
/// CR LF (a bare LF or CR is a break inside a macro line); otherwise every
/// LF or CR ends one. Nothing after the last line end is no line.
QStringList MacroFileLines(const QString& text);
/// Every line break of text (CR LF, lone LF, lone CR) as CR LF.
QString MacroLineBreaks(const QString& text);
/// The macros file's lines from its decoded text, as every reader of the
/// file takes them: blank lines left out, each line's breaks (a lone CR or
/// LF, the line-end mark character 30) as CR LF.
QStringList MacroLinesOf(const QString& text);
/// The lines of the macros file (UTF-8, else Windows-1252) as MacroLinesOf
/// gives them; empty when it is missing or cannot be read.
QStringList ReadMacroLines(const QString& fileName);

/// The texts a macro puts before and after the selection, its line-end
/// marks (character 30) turned into CR LF.
struct TMacroTexts {
  QString Before;
  QString After;
};
/// The texts of one macro line; none when it is no macro line (it lacks "}}{{").
std::optional<TMacroTexts> MacroTextsOf(const QString& line);
/// The first macro line named caption; none when no line is.
std::optional<TMacroTexts> FindMacro(const QStringList& lines, const QString& caption);

}  // namespace tabrix
