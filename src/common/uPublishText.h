#pragma once
// Text steps that every publishing pass shares, whether it works on an open
// document, on a published copy or on a web site's files: counting
// replacement and the removal of line ends.

#include <QList>
#include <QPair>
#include <QString>

namespace tabrix {

/// The publish replacement list as stored (text, replacement) pairs, in
/// order. Each pair stands on its own: texts that differ only in letter
/// case, or that hold "=", are kept apart and whole.
QList<QPair<QString, QString>> LoadPublishReplacementPairs();

/// Replaces every occurrence of find (letter case as written) by
/// replacement, left to right; each search goes on behind the text just
/// inserted, so a replacement that holds its own find text ends. Returns the
/// number of replacements; an empty find changes nothing.
int ReplaceAllCounting(QString& text, const QString& find, const QString& replacement);

/// Removes the line ends of an HTML text, whichever they are (CR LF, LF or
/// a lone CR): where a removed line end stood between two characters that
/// are not blank, one blank takes its place, so words do not run together;
/// line ends inside PRE, SCRIPT, STYLE and TEXTAREA elements stay, since
/// there they are part of what the page shows or runs. Returns the number
/// of line ends removed.
int RemoveLineEnds(QString& text);

}  // namespace tabrix
