#pragma once
// The small glyphs of the Macros and MultiLine Clipboard panels (the
// program's bitmap of that name where it has one, else one drawn here), and
// the frame both panels' bodies share: a client panel filling the body with
// a bar of flat glyph buttons on top.

#include <QIcon>
#include <QRect>
#include <QString>

class QToolButton;
class QVBoxLayout;
class QWidget;

namespace tabrix {

/// A 16-pixel glyph by its bitmap name; a blank one for an unknown name.
QIcon PanelGlyph(const QString& name);

/// The client panel named name filling body; its layout, top to bottom.
QVBoxLayout* PanelClient(QWidget* body, const char* name, QWidget*& client);
/// A bar named name of that height at the top of the client.
QWidget* PanelButtonBar(QWidget* client, QVBoxLayout* layout, const char* name, int height);
/// A flat button with the glyph and the hint at geometry on the bar.
QToolButton* PanelBarButton(QWidget* bar, const char* name, const char* glyph, const char* hint, QRect geometry);

}  // namespace tabrix
