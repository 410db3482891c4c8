/*
 * Computes the geometry and makes the decisions for dockable panels without touching a widget. A
 * caption drag passes through the threshold test, the start rectangle, the target search and
 * finally the drop action; a dock site is arranged by ArrangeAccordion, whose alignments feed
 * LayoutDock. These functions keep no state, so callers hold the rectangles and indexes between
 * calls. The placement record exchanges its fields with the registry through Load and Save.
 */
#include "common/CDockModel.h"

#include "common/uRegistry.h"
#include "platform/Registry.h"

#include <QtGlobal>

namespace tabrix {

bool ExceedsDragThreshold(QPoint press, QPoint now) {
  return qAbs(now.x() - press.x()) > kDragThreshold || qAbs(now.y() - press.y()) > kDragThreshold;
}

QRect DockedDragStartRect(QPoint panelScreenTopLeft, int pressX, int floatWidth, int floatHeight) {
  const int left = panelScreenTopLeft.x() + pressX;
  const int top = panelScreenTopLeft.y();
  // 25 pixels more than the panel: the floating window's bottom bar and bevels.
  return QRect(QPoint(left, top), QPoint(left + floatWidth - 1, top + floatHeight + 25));
}

TDragTarget FindDragTarget(const QList<QRect>& siteRects, QPoint cursor, const QRect& dragStartRect, QPoint moved) {
  TDragTarget target;
  for (qsizetype i = 0; i < siteRects.size(); ++i) {
    // Where sites overlap, the earlier one in the list wins. The index returned refers to this
    // list, so the caller must keep its own site list in the same order.
    if (siteRects[i].contains(cursor)) {
      target.DragRect = siteRects[i];
      target.OverDockSite = true;
      target.DropTargetIndex = int(i);
      return target;
    }
  }
  target.DragRect = dragStartRect.translated(moved);
  return target;
}

int DragFrameThickness(bool overDockSite) { return overDockSite ? 1 : 3; }

TDropAction ChooseDropAction(bool docked, bool overDockSite) {
  if (docked) return overDockSite ? TDropAction::daRedock : TDropAction::daFloatDocked;
  return overDockSite ? TDropAction::daDockFloating : TDropAction::daMoveWindow;
}

TRollResult DockedRollUp(int panelHeight, int captionHeight) {
  TRollResult r;
  // With height 200 and caption 22, 176 is rolled away and 22 remains. The new height works out to
  // captionHeight whatever panelHeight comes in, so rolling an already rolled panel leaves its
  // size unchanged.
  r.RolledHeight = panelHeight - captionHeight - 2 * kBevelWidth;
  r.NewHeight = panelHeight - r.RolledHeight - 2;
  return r;
}

TRollResult FloatingRollUp(int panelHeight, int windowHeight, int captionHeight) {
  TRollResult r;
  // A 207 pixel window with a 187 pixel panel and a 22 pixel caption: 187 - 22 - 4 = 161, and 207
  // - 161 - 3 leaves 43.
  r.NewHeight = windowHeight - (panelHeight - captionHeight - 4 * kBevelWidth) - 3;
  // What the window really gave up, so that unrolling restores it exactly.
  r.RolledHeight = windowHeight - r.NewHeight;
  return r;
}

int RolledHeightWhenFloated(int captionHeight) { return captionHeight - 4 * kBevelWidth; }

QSize GripResize(QSize atPress, QSize current, QPoint delta, bool rolledUp) {
  QSize result = current;
  // Sizes are measured from the press rather than from the current size, so successive mouse moves
  // do not add up.
  const int height = atPress.height() + delta.y();
  const int width = atPress.width() + delta.x();
  if (height > 80 && !rolledUp) result.setHeight(height);
  if (width > 50) result.setWidth(width);
  return result;
}

TArrangement ArrangeAccordion(const QVector<int>& dockPositions, int position) {
  TArrangement a;
  const qsizetype count = dockPositions.size();
  a.Aligns.fill(TAlign::alTop, count);
  if (count == 0) return a;
  a.ExpandedIndex = 0;
  for (qsizetype i = 0; i < count; ++i)
    if (dockPositions[i] == position) a.ExpandedIndex = int(i);
  // From the last panel back to the first one at or before position.
  for (qsizetype i = count - 1; i >= 0; --i) {
    a.Aligns[i] = TAlign::alBottom;
    if (dockPositions[i] <= position) break;
  }
  // Positions 1, 2, 3, 4 with position 2 come out as top, client, bottom, bottom. The loop above
  // has marked the matching panel as bottom too, so this assignment must come last.
  a.Aligns[a.ExpandedIndex] = TAlign::alClient;
  return a;
}

QVector<QRect> LayoutDock(const QRect& area, const QVector<TDockItem>& items) {
  QVector<QRect> rects(items.size());
  int top = area.top();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (!items[i].Visible || items[i].Align != TAlign::alTop) continue;
    rects[i] = QRect(area.left(), top, area.width(), items[i].Height);
    top += items[i].Height;
  }
  int bottom = area.top() + area.height();
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    if (!items[i].Visible || items[i].Align != TAlign::alBottom) continue;
    bottom -= items[i].Height;
    rects[i] = QRect(area.left(), bottom, area.width(), items[i].Height);
  }
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (!items[i].Visible || items[i].Align != TAlign::alClient) continue;
    // The client needs both stacks finished first: 300 pixels with 22 taken at each end leave 256.
    // When the stacks overlap, the height is clamped to zero instead of going negative.
    rects[i] = QRect(area.left(), top, area.width(), qMax(0, bottom - top));
  }
  return rects;
}

namespace {
QString RootedKey(const QString& key) {
  return key.startsWith(QLatin1Char('\\')) ? key : QLatin1Char('\\') + key;
}
}  // namespace

bool TPanelPlacement::Load(const QString& registryKey, const QString& name) {
  TRegistry reg;
  if (!reg.KeyExists(RootedKey(registryKey))) return false;
  TRegIniFile ini(registryKey);
  // Fallbacks come from a fresh record, not from the current members, so loading into a used
  // record resets values missing in the registry to the defaults.
  const TPanelPlacement d;
  Docked = ini.ReadBool(name, QString(rvDocked), d.Docked);
  DockedTo = ini.ReadString(name, QString(rvDockedTo), d.DockedTo);
  LastDocked = ini.ReadString(name, QString(rvLastDocked), d.LastDocked);
  Left = ini.ReadInteger(name, QString(rvLeft), d.Left);
  Top = ini.ReadInteger(name, QString(rvTop), d.Top);
  Width = ini.ReadInteger(name, QString(rvWidth), d.Width);
  Height = ini.ReadInteger(name, QString(rvHeight), d.Height);
  Rolled = ini.ReadBool(name, QString(rvRolled), d.Rolled);
  Visible = ini.ReadBool(name, QString(rvVisible), d.Visible);
  return true;
}

void TPanelPlacement::Save(const QString& registryKey, const QString& name) const {
  TRegIniFile ini(registryKey);
  ini.WriteBool(name, QString(rvDocked), Docked);
  ini.WriteString(name, QString(rvDockedTo), Docked ? DockedTo : QString());
  ini.WriteString(name, QString(rvLastDocked), LastDocked);
  ini.WriteInteger(name, QString(rvLeft), Left);
  ini.WriteInteger(name, QString(rvTop), Top);
  ini.WriteInteger(name, QString(rvWidth), Width);
  ini.WriteInteger(name, QString(rvHeight), Height);
  ini.WriteBool(name, QString(rvRolled), Rolled);
  ini.WriteBool(name, QString(rvVisible), Visible);
}

}  // namespace tabrix
