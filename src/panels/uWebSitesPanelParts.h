#pragma once
// The small pieces the WebSites panel's pages are built from: its speed
// buttons, top panels, pop-up menus made from a menu state, and the proxy
// that shows an item's image index as its picture.

#include "panels/uWebSitesPanelRules.h"

#include <QIcon>
#include <QIdentityProxyModel>
#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace tabrix::websites_panel {

/// The picture of an image list's index (the site tree's, the results' and
/// the state marks).
QIcon ListImage(int index);

/// Shows an item's image index (a data role of the model's) as its picture.
class TImageIndexProxy final : public QIdentityProxyModel {
 public:
  TImageIndexProxy(int imageRole, QObject* parent) : QIdentityProxyModel(parent), role_(imageRole) {}
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  int role_;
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
