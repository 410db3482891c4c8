#pragma once
// The small glyphs of the Macros and MultiLine Clipboard panels: the
// program's bitmap of that name where it has one, else one drawn here.

#include <QIcon>
#include <QString>

namespace tabrix {

/// A 16-pixel glyph by its bitmap name; a blank one for an unknown name.
QIcon PanelGlyph(const QString& name);

}  // namespace tabrix
