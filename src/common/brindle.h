#pragma once
// The twins of the common routines that the reusable controls and the colour
// picker use. Their searches fold case the way the system's locale does
// (accented letters too), where the common family folds A to Z only.
// Positions are 1-based, 0 for "not found".

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tabrix {

// ---- text

/// count characters from start (a start below 1 counts as 1); count -1 means
/// to the end.
QString MidText(const QString& text, int start, int count);
/// The first n characters.
QString LeftChars(const QString& text, int n);
/// The last n characters; the whole text when n is larger than its length.
QString RightChars(const QString& text, int n);
/// The text without its last n characters; empty when n is not smaller than
/// the length.
QString DropRightChars(const QString& text, int n);
/// First position of pattern ignoring the case of every letter; 0 when absent.
int FindNoCase(const QString& pattern, const QString& text);
/// Case-sensitive Boyer-Moore-Horspool search; an empty pattern gives 1.
int FindTextFast(const QString& pattern, const QString& text);
/// Every find replaced, scanning on in the input after each occurrence;
/// caseSensitive false ignores the case of every letter. An empty find
/// leaves the text unchanged.
QString ReplaceAllStr(const QString& text, const QString& find, const QString& replacement, bool caseSensitive);
/// Clears list and adds the pieces of text cut at every delimiter (found
/// ignoring case, as FindNoCase does); a null delimiter means the character
/// 0. Returns the index of the last piece (-1 when there is none).
int SplitByDelimiter(const QString& text, const QVariant& delimiter, QStringList& list);
/// A double quote added at the front unless the text begins with one, and at
/// the end unless it ends with one.
QString QuoteText(const QString& text);
/// The text without its last length(suffix) characters when they equal
/// suffix ignoring ASCII case; else the text unchanged.
QString RemoveSuffix(const QString& text, const QString& suffix);
/// True for "yes", "true" and "1", ASCII case ignored, nothing trimmed.
bool TextToBool(const QString& text);
/// "true" or "false".
QString BoolToText(bool flag);
/// True when the value's text is an integer by the platform's conversion.
bool IsIntegerText(const QVariant& value);
/// The integer value of text, or def when it is not one (as StrToIntOr).
int ParseIntDefault(const QString& text, int def);
/// The key when it is a digit 0 to 9 or backspace (8); else the character 0,
/// which drops the keystroke.
QChar DigitKeyFilter(QChar key);

// ---- stored passwords

/// The same scrambler as ApplyPasswordKey (unit uScrambler): either copy
/// reads what the other wrote.
QByteArray ApplyScrambleKey(const QByteArray& bytes);
/// The same as ScramblePassword: mode "ENC" scrambles, any other unscrambles.
QString ScrambleText(const QString& text, const QString& mode);

}  // namespace tabrix
