#pragma once
// The program's pictures by name: the one place that says how each picture,
// diagram and glyph a window asks for is drawn, and draws it. A name is
// drawn, in this order, from
//  - the table in uPictures.cpp: the program's own drawings (the wizards'
//    picture, the preview pane) and its own parts as it draws them (each
//    toolbar with its buttons, each Resource Manager panel);
//  - the bitmaps compiled into the program (":/bitmaps/<name>.png");
//  - the icon table of uCommandIcons.cpp: a freedesktop icon of that
//    meaning from the desktop's theme, or a small glyph of our own (also
//    drawn for each freedesktop name the desktop's theme lacks).
// A new picture gets a row in one of those two tables. A name none of them
// knows draws nothing, and the checks of the program's pictures fail on it.

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tabrix {

/// Where a picture of the program comes from.
enum class TPictureKind {
  None,      ///< no picture has that name
  Drawing,   ///< a drawing of our own
  Toolbar,   ///< a toolbar of the main window with its own buttons
  Panel,     ///< a Resource Manager panel as it looks
  Bitmap,    ///< a bitmap compiled into the program
  Theme,     ///< an icon of the desktop's theme
  Lettering,  ///< a few characters drawn as a glyph (the icon table's "*TEXT")
  Glyph       ///< our own drawing of a theme icon the desktop's theme lacks
};

/// How the picture of that name is drawn (names compare ignoring case).
TPictureKind PictureKind(const QString& name);

/// The picture of that name at its own size; null when none is drawn.
QImage ProgramPicture(const QString& name);

/// The picture as a button's or label's icon: the theme's icon with its
/// sizes where the icon table names one, else the picture; null when none.
QIcon ProgramIcon(const QString& name);

/// Our own drawing of a picture of the table whose drawing stands in for a
/// theme's icon, whatever the desktop's theme has (where a theme draws two
/// names alike); for any other name, the picture.
QImage OwnDrawing(const QString& name);

/// The names the table of drawings and parts gives.
QStringList DrawnPictureNames();

/// Makes ResourceBitmap, ResourceIcon and the paint routines draw through
/// here. Safe to call again.
void InstallProgramPictures();

}  // namespace tabrix
