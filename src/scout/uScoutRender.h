#pragma once
// A whole document drawn offscreen as a view would show it: laid out at a
// width, painted on its background with its images and its live form
// controls. For tools, pictures for review and the picture tests.

#include "scout/uScoutModel.h"

#include <QImage>
#include <QStringList>

namespace tabrix::scout {

/// The tallest picture RenderDocument makes.
inline constexpr int kMaxRenderHeight = 30000;

/// Lays the document out at `width` (the width its Layout gets); returns its
/// height and sets `maxWidth`.
int32_t LayoutDocument(TSectionList& document, int32_t width, int32_t& maxWidth);

/// Draws the laid-out document at x 0, y 0 on its background into a picture
/// `width` wide and `height` tall (at most kMaxRenderHeight). With a paint
/// panel, the form controls are placed and drawn into the picture as well.
QImage RenderDocument(TSectionList& document, int32_t width, int32_t height);

/// The laid-out document as a tree with boxes: y= and h= on every section,
/// each text line with x=, y=, w=, h= and its text, tables with w=, h= and
/// cols=, cells with x=, y=, w=, h=, and the layout's errors where they were
/// reported. Draws once on a recording canvas to learn where lines start.
QStringList DumpLayout(TSectionList& document, int32_t height, int32_t maxWidth);

}  // namespace tabrix::scout
