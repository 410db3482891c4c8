#pragma once
// A file list's details kept in sight: the window that holds them is made
// as wide as their columns need, the date last, within the screen.

class QTreeView;
class QWidget;

namespace tabrix {

/// From now on, whenever the details show or a column of theirs grows, the
/// window grows (never shrinks) until every column is within the view, with
/// room for the scroll bar a longer folder brings; never past the screen,
/// and only while growing gives the view more room.
void KeepDetailsInSight(QWidget& window, QTreeView& list);

}  // namespace tabrix
