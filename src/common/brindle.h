#pragma once
// The twins of the common routines that the reusable controls and the colour
// picker use. Their searches fold case the way the system's locale does
// (accented letters too), where the common family folds A to Z only.
// Positions are 1-based, 0 for "not found".

#include "common/uColorText.h"
#include "common/uTextUtils.h"
#include "platform/Registry.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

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

// ---- paths

/// The twin of MakeRelativePath: target relative to the folder of base. An
/// empty base gives target, an empty target the empty text; a base ending
/// with a separator is taken as a folder. The separator is "/" when base
/// holds one, else "\"; the other kind is turned into it in both texts.
/// Both must be absolute (begin with the separator), else target comes back
/// unchanged.
QString RelativePath(const QString& base, const QString& target);

// ---- colour texts

/// Red, green and blue of a colour, each 0 to 255.
struct TRGBRecord {
  qint32 Red = 0;
  qint32 Green = 0;
  qint32 Blue = 0;
};

/// The hex text (RRGGBB) of the colour, a system colour resolved first.
QString ColorToHexTriplet(TColor color);
/// The colour of a hex text without "#"; raises EConvertError when a pair
/// is not hexadecimal.
TColor HexTripletToColor(const QString& text);
/// "red,green,blue" in decimal, a system colour resolved first.
QString ColorToRGBText(TColor color);
/// The components, a system colour resolved first.
void ColorToRGBRecord(TColor color, TRGBRecord& record);
/// The colour of "red,green,blue"; each part keeps its low 8 bits. Raises
/// EConvertError when there are fewer than three parts or one is not an
/// integer.
TColor RGBTextToColor(const QString& text);

// ---- settings views and form placement

/// The value as text (defaultText when missing), read by TextToBool.
bool ReadRegIniBool(TRegIniFile& view, const QString& section, const QString& ident, const QString& defaultText);
/// Writes the form's "Top", "Left", "Width", "Height" and "Window State"
/// ("Min", "Max" or "Normal") under "Form Positions\<formName>" of the
/// view. False when a write fails.
bool SaveFormPosition(TRegIniFile& view, const QWidget& form, const QString& formName);
/// Applies a stored placement: a stored window state ("Max", "Min" or
/// "Normal", any case) is set; a form left normal then gets each stored
/// bound (-999 or missing means not stored). True only when a window state
/// was stored and the form was maximised or minimised, or a Top was stored.
/// A stored bound that is not an integer counts as not stored.
bool LoadFormPosition(TRegIniFile& view, QWidget& form, const QString& formName);

// ---- stored passwords

/// The same scrambler as ApplyPasswordKey (unit uScrambler): either copy
/// reads what the other wrote.
QByteArray ApplyScrambleKey(const QByteArray& bytes);
/// The same as ScramblePassword: mode "ENC" scrambles, any other unscrambles.
QString ScrambleText(const QString& text, const QString& mode);

}  // namespace tabrix
