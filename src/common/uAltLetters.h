#pragma once
// Alt with a letter is an access key: it moves to or presses the control
// whose caption underlines that letter, or opens a menu. A key no control and
// no menu takes then reaches the box with the caret, which would type the
// letter as if Alt were not held; in this program it types nothing there.

class QCoreApplication;
class QKeyEvent;
class QObject;

namespace tabrix {

/// True when the key press is Alt (without Ctrl or Meta) with a letter,
/// Shift or not.
bool IsAltLetter(const QKeyEvent& event);

/// True when the control takes typed text: an edit line, a text or the
/// page's edit view, a spin or a drop-down box.
bool TakesTypedText(const QObject* control);

/// From now on no Alt+letter that reaches a box types its letter into it.
/// Once per application; a second call does nothing.
void KeepAltLettersFromTyping(QCoreApplication* app);

}  // namespace tabrix
