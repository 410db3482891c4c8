#pragma once
// The program's glyphs by name for the buttons of the windows below the
// shell: the shell installs the source that knows every glyph (the picture
// place of uPictures); until then a glyph is the picture ResourceBitmap
// draws.

#include <QIcon>
#include <QString>

class QAbstractButton;

namespace tabrix {

/// Gives a glyph of the program's by name, at the sizes it has.
class IGlyphSource {
 public:
  virtual ~IGlyphSource() = default;
  /// The glyph of that name; a null icon when there is none.
  virtual QIcon Glyph(const QString& name) = 0;
};
/// Installs the source the caller keeps alive; nullptr puts back the one
/// that draws the picture of that name.
void InstallGlyphSource(IGlyphSource* source);

/// The program's glyph of that name; null when none.
QIcon ResourceIcon(const QString& resourceName);

/// Shows the program's glyph of that name on the button in place of any
/// text. The name said (a hint, "Browse") becomes the button's tooltip where
/// it has none and its accessible name, so that a screen reader still names
/// the button and a hand still learns what it does.
void ShowResourceGlyph(QAbstractButton* button, const QString& resourceName, const QString& said);

}  // namespace tabrix
