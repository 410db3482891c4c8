#pragma once
// The six default toolbars as their records are written, and a user
// toolbar's record as the window builds it: a value the record lacks is the
// default toolbar's own, never the store's mark of a missing value.

#include <QList>
#include <QString>
#include <span>

namespace tabrix {

class TTabrixOptions;

/// A default toolbar: its placement and its buttons ("-" a separator).
struct TDefaultToolbar {
  const char* Caption;
  const char* DockedTo;
  const char* DockRow;
  const char* FloatBottom;
  const char* FloatLeft;
  const char* FloatRight;
  const char* FloatTop;
  const char* Buttons;
};

/// The default toolbars, numbered from 1 in their records.
std::span<const TDefaultToolbar> DefaultToolbars();

/// What the window needs of a user toolbar's record to build it.
struct TToolbarPlacement {
  QString Caption;
  QString DockedTo;
  QString DockRow;
  QString DockPos;
};

/// The caption and place of user toolbar n (numbered from 1). A value the
/// record lacks, or the whole record, is the default toolbar's for the first
/// six and the option's own default for the others.
TToolbarPlacement StoredToolbarPlacement(const TTabrixOptions& options, int n);

/// A toolbar as the tab strip finds it at the start: the tab index stored
/// for it (-1 for none) and whether its placement docks it in the tab dock.
struct TStoredTab {
  int Index = -1;
  bool InTabDock = false;
};
/// The toolbars that are tabs, by their place in the list, in tab order. A
/// toolbar is a tab only while it is docked in the tab dock: an index stored
/// for one placed elsewhere counts for nothing, as does one outside 0 to
/// count - 1. Tabs follow their indexes, toolbars of one index in list order.
QList<int> RestoredTabOrder(const QList<TStoredTab>& bars, int count);

/// What the tab strip saves: an index per tab, in tab order, and the count.
struct TSavedTabs {
  QList<int> Indexes;
  int Count = 0;
};
/// The indexes and count to save, from each tab's index as this copy last
/// read or saved it (-1 for a tab that came since), in tab order. A tab keeps
/// its index while that still comes after the one before it, so tabs coming
/// and going around it change nothing stored for it, and what another copy
/// stored meanwhile stands; any other tab takes the index after the one
/// before it. The count never falls below the one last read or saved, nor
/// below the tabs shown (the placeholder included), so an index another
/// copy saved past this copy's last tab still counts.
TSavedTabs SavedTabIndexes(const QList<int>& known, int knownCount, int shown);

}  // namespace tabrix
