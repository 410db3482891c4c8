#pragma once
// Typed characters as the input controls filter them: each key press that
// types something is one character (backspace and Enter included), and a
// filter answers with the character to type instead, or none.

#include <QChar>
#include <functional>

class QKeyEvent;

namespace tabrix {

inline constexpr QChar kBackspaceChar{u'\b'};
inline constexpr QChar kEnterChar{u'\r'};

/// The character a key press types: backspace and Enter as their control
/// characters, a printable character as itself; the null character for keys
/// that type nothing (arrows, shortcuts with Ctrl or Alt, function keys).
QChar TypedChar(const QKeyEvent& event);

/// Hands the key press on as the character key: dropped when key is null,
/// the original event when unchanged, otherwise a press typing key instead.
void DeliverTypedChar(QKeyEvent* event, QChar key, const std::function<void(QKeyEvent*)>& deliver);

}  // namespace tabrix
