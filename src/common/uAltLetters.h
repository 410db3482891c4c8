#pragma once
// Alt with a letter, a digit or a sign is an access key: it moves to or
// presses the control whose caption underlines that character, or opens a
// menu. A key no control and no menu takes then reaches the box with the
// caret, which would type the character as if Alt were not held; in this
// program it types nothing there. AltGr is not Alt: the characters it
// writes are typed.

class QCoreApplication;
class QKeyEvent;
class QObject;

namespace tabrix {

/// True when the key press is Alt (without Ctrl or Meta) with a key that
/// writes a character, Shift or not: a letter of any alphabet, a digit, a
/// sign or the space.
bool IsAltCharacter(const QKeyEvent& event);

/// True when the control takes typed text and leaves Alt's characters to
/// this program: an edit line, a text, a spin or a drop-down box. The page's
/// edit view answers Alt's keys itself.
bool TakesTypedText(const QObject* control);

/// From now on no Alt with a character that reaches a box types it there.
/// Once per application; a second call does nothing.
void KeepAltLettersFromTyping(QCoreApplication* app);

}  // namespace tabrix
