#pragma once
// The six default toolbars as their records are written, and a user
// toolbar's record as the window builds it: a value the record lacks is the
// default toolbar's own, never the store's mark of a missing value.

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

}  // namespace tabrix
