#pragma once
// Text-in, text-out conversions the document window's paste and convert
// commands use: tab-separated lines into an HTML table, flowed lines into
// running text, and clipboard line ends into the document's CR LF.

#include <QString>

namespace tabrix {

/// Every LF and every lone CR becomes CR LF, as the document holds its
/// lines; a CR LF stays as it is.
QString WithCRLFLineEnds(const QString& text);

/// A table with a border: one row per CR LF-separated line (an empty line
/// gives a row without cells), one cell per tab-separated piece. A line end
/// at the very end adds no empty row.
QString TextToTable(const QString& text);

/// Flowed lines (mail, a word processor) as running text: each line loses
/// its leading blanks and control characters, the lines of one paragraph
/// are joined by single blanks and an empty line between paragraphs stays
/// as CR LF CR LF. The last line is followed by a blank unless a blank line
/// ends the text. The input's lines are cut at CR LF.
QString SmartPasteText(const QString& text);

}  // namespace tabrix
