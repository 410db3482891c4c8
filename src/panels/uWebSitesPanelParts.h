#pragma once
// The small pieces the WebSites panel's pages are built from: its speed
// buttons, top panels, pop-up menus made from a menu state, and the proxy
// that shows an item's image index as its picture.

#include "panels/uWebSitesPanelRules.h"

#include <QHash>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QStyledItemDelegate>
#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace tabrix::websites_panel {

/// The picture of an index of the web-site image list (the site tree's, the
/// Internet Files tree's and the check results'); null for an index it does
/// not hold.
QIcon ListImage(int index);

/// The role in which TImageIndexProxy gives an item's state image as an
/// icon: absent where the item has none, a null icon while its mark is off
/// (a result being verified blinks).
inline constexpr int kStatePictureRole = Qt::UserRole + 60;

/// Shows an item's image index (a data role of the model's) as its picture,
/// its selected image index (where a role is given) as the picture it shows
/// while selected, and its state image index (where a role is given) in
/// kStatePictureRole.
class TImageIndexProxy final : public QIdentityProxyModel {
 public:
  TImageIndexProxy(int imageRole, QObject* parent, int selectedRole = -1, int stateRole = -1)
      : QIdentityProxyModel(parent), role_(imageRole), selectedRole_(selectedRole), stateRole_(stateRole) {}
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QIcon Picture(int image, int selected) const;
  int role_;
  int selectedRole_;
  int stateRole_;
  mutable QHash<quint64, QIcon> pictures_;
};

/// Draws an item's state image (kStatePictureRole) in a slot of its own in
/// front of its picture, as a list view's state images stand.
class TStateImageDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  /// Where the state image of that item's row is drawn, in the view's
  /// coordinates, given the item's rectangle.
  static QRect StateRect(const QRect& itemRect, const QSize& decorationSize);
};

QToolButton* SpeedButton(QWidget* parent, const char* name, int left, int top, const char* hint, const char* glyph,
                         bool enabled, int width = 25, int height = 25);
QWidget* TopPanel(QWidget* page, const char* name, int height);
QVBoxLayout* PageLayout(QWidget* page);
/// A pop-up with an action per item, named and captioned as at build.
QMenu* BuildMenu(QWidget* parent, const char* name, const TPopupState& items);
/// Gives the pop-up's actions the state's captions, visibility and enabling.
void ApplyMenu(QMenu* menu, const TPopupState& state);
QAction* MenuAction(QMenu* menu, const char* name);
/// The "View" submenu of a list pop-up: Large Icons, Small Icons, List and
/// Details under the given item names, the current style checked as it
/// opens; choosing one calls set with its style.
QMenu* ViewStyleSubmenu(QMenu* parent, const char* name, const char* const (&itemNames)[4],
                        const std::function<void(int)>& set, const std::function<int()>& current);

}  // namespace tabrix::websites_panel
