#pragma once
// The program's own small drawings of the icon table's freedesktop names,
// drawn where the desktop's icon theme lacks a name (or where there is no
// theme at all), so that no glyph is ever blank. Each says what its name
// means: a page, a folder, an arrow, a disk, with an emblem where the name
// adds one ("document-save-as": a disk and a pencil).

#include <QIcon>
#include <QString>

namespace tabrix {

/// The drawing of an icon name of the theme; a name without a drawing of
/// its own takes its family's ("folder-…" a folder, "text-…" a page, "go-…"
/// an arrow) and any other a plain page. Drawn at 16, 22 and 32 pixels.
QIcon OwnGlyphIcon(const QString& iconName);

/// Whether the name has a drawing of its own rather than its family's.
bool HasOwnGlyph(const QString& iconName);

}  // namespace tabrix
