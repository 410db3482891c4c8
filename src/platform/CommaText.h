#pragma once
// A list of texts as one line of comma text, the way string lists are kept
// in single settings values: entries joined by commas, an entry that holds a
// blank, a control character, a comma or a double quote enclosed in double
// quotes with its inner quotes doubled.

#include <QString>
#include <QStringList>

namespace tabrix {

QString ToCommaText(const QStringList& entries);

/// Reads comma text: leading blanks and control characters are skipped; a
/// quoted entry runs to its closing quote (a doubled quote stands for one);
/// an unquoted entry ends at the next comma, blank or control character;
/// blanks around a separating comma are skipped; an empty entry between two
/// commas is kept. An empty text gives no entries.
QStringList FromCommaText(const QString& text);

}  // namespace tabrix
