#pragma once
// The arithmetic and the decisions behind the docking tool panels, kept apart
// from the widgets so that they can be checked without a screen: the caption
// drag, the accordion of a dock site, rolling up, the floating window's grip
// and the placement record kept in the registry.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

namespace tabrix {

/// How a control sits in its parent: stacked at the top, stacked at the
/// bottom, or filling what is left.
enum class TAlign { alNone, alTop, alBottom, alClient };

/// Width of one bevel line of a panel; a floating tool panel has two (lowered
/// outside, raised inside), a docked one none.
inline constexpr int kBevelWidth = 1;

/// A press that moves this many pixels or less on both axes is a click.
inline constexpr int kDragThreshold = 5;

/// Whether a caption press has moved far enough to become a drag.
bool ExceedsDragThreshold(QPoint press, QPoint now);

/// The frame a docked panel shows when its caption drag starts: as wide as the
/// floating window would be, shifted by the press point, and tall enough for
/// the window with its bottom bar.
QRect DockedDragStartRect(QPoint panelScreenTopLeft, int pressX, int floatWidth, int floatHeight);

/// Where the drag frame goes for a cursor position.
struct TDragTarget {
  QRect DragRect;
  bool OverDockSite = false;
  int DropTargetIndex = -1;  ///< index into the dock sites, -1 for none
};

/// The first dock site (in list order) whose screen rectangle holds the cursor
/// gives the frame its rectangle; else the start frame moves with the mouse.
TDragTarget FindDragTarget(const QList<QRect>& siteRects, QPoint cursor, const QRect& dragStartRect, QPoint moved);

/// A free frame is three pixels thick, a frame over a dock site one.
int DragFrameThickness(bool overDockSite);

/// What a finished caption drag does.
enum class TDropAction {
  daDockFloating,  ///< a floating panel dropped on a dock site docks there
  daMoveWindow,    ///< a floating panel dropped elsewhere moves its window
  daFloatDocked,   ///< a docked panel dropped outside the docks floats
  daRedock         ///< a docked panel dropped on a dock site moves there
};
TDropAction ChooseDropAction(bool docked, bool overDockSite);

/// The height a panel gives up when it rolls up, and its new height.
struct TRollResult {
  int RolledHeight = 0;
  int NewHeight = 0;
};
/// A docked panel keeps only its caption bar.
TRollResult DockedRollUp(int panelHeight, int captionHeight);
/// A floating panel's window shrinks to the caption bar and its bottom bar.
TRollResult FloatingRollUp(int panelHeight, int windowHeight, int captionHeight);
/// The height a rolled docked panel gives back when it floats unrolled.
int RolledHeightWhenFloated(int captionHeight);

/// The floating window's size while its grip is dragged by delta from the
/// press: the height only above 80 pixels and while not rolled up, the width
/// only above 50; a refused dimension keeps its current value.
QSize GripResize(QSize atPress, QSize current, QPoint delta, bool rolledUp);

/// The accordion of a dock site: which panel fills the site and how the
/// others are stacked.
struct TArrangement {
  QVector<TAlign> Aligns;
  int ExpandedIndex = 0;
};
/// For panels sorted by dock position: the last one bearing position is
/// expanded (the first when none bears it); the ones before it stack at the
/// top, the ones after it at the bottom.
TArrangement ArrangeAccordion(const QVector<int>& dockPositions, int position);

/// One control of a dock site for the layout.
struct TDockItem {
  TAlign Align = TAlign::alTop;
  int Height = 0;
  bool Visible = true;
};
/// The rectangles of the items inside area: top items stacked from the top
/// in order, bottom items stacked so that the last is lowest, client items
/// filling what is left; hidden items get an empty rectangle.
QVector<QRect> LayoutDock(const QRect& area, const QVector<TDockItem>& items);

/// Sorts items by ascending dock position, keeping the order of equal ones.
template <typename List, typename Key>
void SortByDockPosition(List& items, Key dockPosition) {
  // Exchange neighbours until a pass finds nothing out of order.
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
      if (dockPosition(items[i]) > dockPosition(items[i + 1])) {
        std::swap(items[i], items[i + 1]);
        exchanged = true;
      }
    }
  }
}

/// A panel's placement as kept in the registry under
/// HKEY_CURRENT_USER + registryKey + "\" + the panel's name, every value text.
struct TPanelPlacement {
  bool Docked = true;
  QString DockedTo;
  QString LastDocked;
  qint32 Left = 300;
  qint32 Top = 300;
  qint32 Width = 120;
  qint32 Height = 180;
  bool Rolled = true;
  bool Visible = true;

  /// Reads the placement; false (and nothing read) when registryKey itself
  /// does not exist. Missing or non-numeric values give the defaults above.
  bool Load(const QString& registryKey, const QString& name);
  /// Writes the nine values, creating the keys as needed.
  void Save(const QString& registryKey, const QString& name) const;
};

}  // namespace tabrix
