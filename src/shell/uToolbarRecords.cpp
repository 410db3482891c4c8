/*
 * Holds the default toolbars' records and turns stored values into what the window builds: a
 * toolbar's caption and place with their fallbacks, the order of the tabs at the start, and the
 * tab indexes to save. The two tab functions are plain list arithmetic that touches no store, and
 * RestoredTabOrder reads back the kind of indexes SavedTabIndexes gives out.
 */
#include "shell/uToolbarRecords.h"

#include "common/uOptions.h"
#include "common/uRegistry.h"

#include <algorithm>
#include <limits>

namespace tabrix {

namespace {

// The place in this table is the record number less one, so reordering the rows renumbers the
// toolbars. Buttons are parted by exactly one space, as the list is split on it.
constexpr TDefaultToolbar kDefaults[] = {
    {"File", "d97Top", "0", "222", "0", "775", "0",
     "New Open Save SaveAs - OpenRemote SaveRemote - OpenWebsite CloseWebsite - Preview Print"},
    {"Edit", "d97Top", "1", "280", "0", "660", "0",
     "Cut Copy Paste - Find Replace - Undo UndoDown Redo RedoDown - Spell Thes"},
    {"Insert", "dockToolbar", "0", "420", "375", "810", "152",
     "Image - Link Target - Comment - Line List DefList Form - Embed - Frame Table - QTable - TabrixLink"},
    {"Format", "dockToolbar", "0", "90", "541", "621", "198",
     "Background Information - DHTML - Font - Bold Italic Underline - Heading Centre - Para Break NOBR"},
    {"Navigation", "dockToolbar", "0", "209", "468", "539", "259",
     "Bookmark - LineNo - Matching - Top Bottom Head Body - Tag - Error"},
    {"Styles", "dockToolbar", "0", "313", "562", "703", "57", "Create Insert Combo"},
};

// The stored text, or the fallback where the record lacks the value.
QString OrDefault(const QString& stored, const char* fallback) {
  if (stored != rnKeyNotExist || !fallback) return stored;
  return QString::fromLatin1(fallback);
}

}  // namespace

std::span<const TDefaultToolbar> DefaultToolbars() { return kDefaults; }

TToolbarPlacement StoredToolbarPlacement(const TTabrixOptions& options, int n) {
  const std::span<const TDefaultToolbar> defaults = DefaultToolbars();
  // Number 6 takes defaults[5]; 0 or 7 has no default behind it.
  const TDefaultToolbar* record = n >= 1 && size_t(n) <= defaults.size() ? &defaults[size_t(n - 1)] : nullptr;
  // A record without the default toolbar's behind it still never takes
  // the store's mark for its caption or place: the option's default does.
  TToolbarPlacement placement;
  placement.Caption = OrDefault(options.GetToolbarCaption(n), record ? record->Caption : "");
  placement.DockedTo = OrDefault(options.GetToolbarDockedTo(n), record ? record->DockedTo : "nil");
  placement.DockRow = OrDefault(options.GetToolbarDockRow(n), record ? record->DockRow : "0");
  // "-1" lets the dock choose the position of a toolbar without a default.
  placement.DockPos = OrDefault(options.GetToolbarDockPos(n), record ? "0" : "-1");
  return placement;
}

QList<int> RestoredTabOrder(const QList<TStoredTab>& bars, int count) {
  QList<int> order;
  for (int i = 0; i < bars.size(); ++i)
    if (bars[i].InTabDock && bars[i].Index >= 0 && bars[i].Index < count) order << i;
  // Indexes 2, 0, -1, 0 in the tab dock with a count of 3 give the order 1, 3, 0.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bars[a].Index < bars[b].Index; });
  return order;
}

TSavedTabs SavedTabIndexes(const QList<int>& known, int knownCount, int shown) {
  // One below the largest int, so that last + 1 cannot overflow.
  constexpr int kLast = std::numeric_limits<int>::max() - 1;
  TSavedTabs saved;
  int last = -1;
  for (const int index : known) {
    // Known indexes 0, 5, -1, 3 are saved as 0, 5, 6, 7, and the count is then at least 8.
    last = index > last ? std::min(index, kLast) : std::min(last + 1, kLast);
    saved.Indexes << last;
  }
  saved.Count = std::max({knownCount, shown, last + 1});
  return saved;
}

}  // namespace tabrix
