#pragma once
// Tag colours are kept as pair texts: a foreground and a background colour
// as six hexadecimal digits each, joined by a comma ("FF0000,0000FF"); an
// older form joins two indexes into the 16 standard colours with a colon
// ("9:12"). These routines split the pairs and turn the older form into the
// newer one.

#include <QString>
#include <QStringList>

namespace tabrix {

/// The integer before the ":"; -1 when nothing follows the ":" or the part
/// is not an integer.
int GetColonPairFirst(const QString& text);
/// The integer after the ":"; -1 when nothing follows the ":" or the part
/// is not an integer.
int GetColonPairSecond(const QString& text);
/// The text before the ","; empty when nothing follows the ",".
QString GetCommaPairFirst(const QString& text);
/// The text after the ","; empty when nothing follows the ",".
QString GetCommaPairSecond(const QString& text);
/// The six hex digits of standard colour 0 to 15; empty outside that range.
QString StandardColourHex(int index);
/// For every "name=value" line whose value holds a ":", the value becomes
/// the two standard colours' hex texts joined by ","; a line with an index
/// outside 0 to 15 is left as it was.
void ConvertColourIndexPairs(QStringList& lines);

}  // namespace tabrix
