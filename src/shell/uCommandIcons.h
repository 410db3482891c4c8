#pragma once
// The pictures of the toolbar commands, the panels' buttons and the panel
// tabs. One table maps each command key (and each panel button's glyph) to
// a freedesktop icon name, looked up in the desktop's icon theme, or, where
// no standard name fits, to a small glyph of our own drawn from a short text.

#include <QIcon>
#include <QString>
#include <span>

class QAbstractButton;
class QWidget;

namespace tabrix {

/// One row of the icon table: a command key or glyph name (compared ignoring
/// case), and its picture: a freedesktop icon name (or several separated by
/// "|", the first the theme has taken), or "*" and the text of a glyph of
/// our own ("*H1").
struct TCommandIcon {
  const char* Key;
  const char* Icon;
};

/// Every row of the icon table.
std::span<const TCommandIcon> CommandIcons();

/// The icon a command key or glyph names ("New", "bmpNew", "icoUndo" alike:
/// a leading "bmp", "ico" or "btn" is not part of the key); empty when the
/// table has no row for it.
QString CommandIconName(const QString& keyOrGlyph);

/// The picture of an icon name as the table gives it: the theme's icon
/// (its larger sizes too), or for "*TEXT" the text drawn at 16, 22 and 32
/// pixels; where the theme lacks every name given, our own drawing of the
/// first (uOwnGlyphs). Null only for an empty name.
QIcon IconOfName(const QString& iconName);

/// The name IconOfName draws: the first of the names the theme has, the
/// glyph's "*TEXT" as it stands; empty when the theme has none of them.
QString ThemeIconName(const QString& iconName);

/// The name IconOfName draws as a name of the theme's: the theme's, else
/// the first name, drawn by our own glyph of it.
QString DrawnIconName(const QString& iconName);

/// The picture of a command key or glyph; null when the table has no row.
QIcon CommandIcon(const QString& keyOrGlyph);

/// Gives the button the picture of the key or glyph and records the icon
/// name drawn in its "iconName" property; false (and nothing set) when the
/// table has no row.
bool SetCommandIcon(QAbstractButton* button, const QString& keyOrGlyph);

/// The icon name recorded on a control by SetCommandIcon; empty when none.
QString RecordedIconName(const QWidget* control);

/// Makes the desktop's icon theme reachable on every platform plug-in, with
/// Breeze as the fallback theme (and the theme itself where the desktop names
/// none). Safe to call again.
void UseDesktopIconTheme();

}  // namespace tabrix
