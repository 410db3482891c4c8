#pragma once
// A splitter's stored position put back where it can be seen. Set on a
// splitter not laid out yet (a panel being built, or one behind another
// tab of its side), the position would be shared out by the panes' sizes of
// that moment and come out as something else, a pane squeezed to nothing;
// saved from there, the wrong place would come back at every start.

class QSplitter;
class QWidget;

namespace tabrix {

/// Puts the splitter's first pane at size pixels whenever the splitter is
/// laid out in sight, until the user moves its bar or its orientation
/// changes. A negative size forgets a size still waiting.
void PlaceFirstPane(QSplitter* splitter, int size);

/// Puts the splitter's first pane at a third of whole's height whenever the
/// splitter is laid out in sight, until the user moves its bar or its
/// orientation changes: the place a splitter takes when none is stored.
void PlaceFirstPaneAtAThirdOf(QSplitter* splitter, const QWidget* whole);

/// The first pane's size to store: the size still waiting to be shown, else
/// the pane's own; -1 (nothing to store) for a share not shown yet.
int FirstPaneToStore(const QSplitter* splitter);

}  // namespace tabrix
