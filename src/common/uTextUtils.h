#pragma once
// The common text routines: cutting, searching, replacing and splitting
// texts, and reading numbers. Every part of the program handles HTML and
// settings text with them, so their edge behaviour is fixed and relied on.
//
// Positions are 1-based; 0 means "not found". Cutting by position follows one
// rule throughout: a start below 1 counts as 1, a count running past the end
// stops at the end, and a start past the end or a count of 0 or less gives
// the empty text. Routines that ignore case fold the letters A to Z only
// (ASCII folding), except PosNoCase, which folds every letter.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tabrix {

/// A failure the caller may show: its message as the user should read it.
class EMessageError : public std::runtime_error {
 public:
  explicit EMessageError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

/// Raised where a text must be a number and is not.
class EConvertError : public EMessageError {
 public:
  using EMessageError::EMessageError;
};

// ---- case folding

/// The text with A to Z lowered and every other character kept.
QString AsciiLowerCase(const QString& text);
/// The text with every letter lowered one character for one, so positions
/// in the folded text are positions in the original.
QString LocaleLowerCase(const QString& text);

// ---- cutting and copying

/// count characters from start (the copy rule above).
QString SubText(const QString& text, int start, int count);
/// The first n characters.
QString LeftText(const QString& text, int n);
/// The last n characters; the whole text when n is larger than its length.
QString RightText(const QString& text, int n);
/// The text without its last n characters; empty when n is not smaller than
/// the length.
QString DropRightText(const QString& text, int n);
/// The text before the first "."; the whole text when there is none.
QString CutAtFirstDot(const QString& text);
/// The text before the last "." that BackPos with start 0 finds: a "." that
/// is the very last character is passed over, so "a.b." gives "a" and
/// "index." comes back whole.
QString CutAtLastDot(const QString& text);
/// The text before the first separator (ASCII folding); empty when the text
/// begins with it; the whole text when it is absent.
QString TextBefore(const QString& text, const QString& separator);
/// The text after the first separator (ASCII folding); the whole text when
/// it is absent.
QString TextAfter(const QString& text, const QString& separator);
/// TextBefore(TextAfter(text, first), second).
QString TextBetween(const QString& text, const QString& first, const QString& second);
/// From the first start marker through the first end marker found from the
/// start marker on, both included (ASCII folding); empty when either is absent.
QString ExtractSpan(const QString& text, const QString& startMarker, const QString& endMarker);
/// The text between the first start marker and the first end marker after
/// it, markers left out (ASCII folding); empty when either is absent.
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker);
/// Replaces the start marker, the end marker and everything between them by
/// newText (ASCII folding). An empty end marker replaces everything from the
/// start marker on (the whole text is kept and newText appended when the
/// start marker is absent); a missing end marker replaces to the end; a
/// missing start marker (with an end marker given) gives newText alone.
QString ReplaceBetweenMarkers(const QString& text, const QString& startMarker, const QString& endMarker,
                              const QString& newText);

// ---- searching

/// Case-sensitive position of sub at or after position start, counted in the
/// whole text; start 0 or 1 searches everything; 0 when absent or when start
/// lies past the end.
int PosFrom(const QString& sub, const QString& text, int start);
/// Case-sensitive position of the last sub that begins at or before position
/// start. Start 0 means length(text) - length(sub), one before the last
/// possible place, so an occurrence ending at the last character is not
/// found. 0 when absent.
int BackPos(int start, const QString& text, const QString& sub);
/// First position of pattern ignoring the case of every letter; 0 when absent.
int PosNoCase(const QString& pattern, const QString& text);
/// Case-sensitive first position of pattern by the Boyer-Moore-Horspool
/// search; an empty pattern gives 1; 0 when absent.
int HorspoolPos(const QString& pattern, const QString& text);

// ---- replacing

/// Every find replaced (ASCII folding), left to right; the scan goes on in
/// the input after each occurrence, so replacements are never searched
/// again. An empty find leaves the text unchanged.
QString ReplaceAllText(const QString& text, const QString& find, const QString& replacement);
/// The same result as ReplaceAllText.
QString ReplaceEveryText(const QString& text, const QString& find, const QString& replacement);
/// Every find replaced, ASCII folding when fold is set, else case-sensitive.
QString ReplaceAllOpt(const QString& text, const QString& find, const QString& replacement, bool fold);

// ---- splitting and numbers

/// Clears list and adds the pieces of text cut at every separator
/// (case-sensitive). Two separators in a row give an empty piece; a
/// separator at the very end adds no empty last piece; an empty text adds
/// nothing; an empty separator gives the whole text as one piece.
void SplitToList(const QString& text, const QString& separator, QStringList& list);
/// The pieces of text cut at the record separator (character 30); a
/// trailing empty piece is left out, and without allowDuplicates a piece
/// equal to an earlier one (ignoring case) is left out too.
QStringList SplitAtRecordSeparator(const QString& text, bool allowDuplicates);

int IntMin(int a, int b);
int IntMax(int a, int b);
/// minimum when value is below it, maximum when value is above it, else
/// value; minimum is tested first.
int ClampInt(int value, int minimum, int maximum);

/// The platform's integer conversion: leading blanks, an optional sign, then
/// decimal digits, or hexadecimal ones after "$", "x" or "0x"; nothing may
/// follow. Decimal values must fit in 32 signed bits; hexadecimal ones are
/// taken as 32-bit patterns ("$FFFFFFFF" is -1). False when rejected.
bool TryStrToInt(const QString& text, int& value);
/// As TryStrToInt; raises EConvertError when the text is rejected.
int StrToInt(const QString& text);
/// The integer value of text, or def when the conversion rejects it.
int StrToIntOr(const QString& text, int def);
/// The value of the leading decimal digits of text (after an optional
/// sign), 0 when there are none; never fails. Values wrap to 32 bits.
int LeadingDigitsValue(const QString& text);

}  // namespace tabrix
