#include "panels/uWebSitesPanelParts.h"

#include "platform/PTShellList.h"
#include "shell/uPictures.h"
#include "shell/uToolbars.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix::websites_panel {

// The pictures of the image lists by index: the site's tree and results
// (9 web site, 10 closed folder, 11 open folder, 7 and 8 remote links), and
// the state marks (file states, task states, a verified result).
QIcon ListImage(int index) {
  switch (index) {
    case 9: return ProgramIcon(QStringLiteral("icoInternetSite"));
    case 10:
    case 11: return ProgramIcon(QStringLiteral("icoFolder"));
    case 7:
    case 8: return ProgramIcon(QStringLiteral("icoLink"));
    default: return index >= 0 ? FileTypeIcon(QString()) : QIcon();
  }
}

QVariant TImageIndexProxy::data(const QModelIndex& index, int role) const {
  // An item cut at the panel's edge shows whole in its tip.
  if (role == Qt::ToolTipRole) {
    const QVariant tip = QIdentityProxyModel::data(index, role);
    if (tip.isValid() && !tip.toString().isEmpty()) return tip;
    return QIdentityProxyModel::data(index, Qt::DisplayRole);
  }
  if (role == Qt::DecorationRole && index.column() == 0) {
    const QVariant image = QIdentityProxyModel::data(index, role_);
    if (image.isValid()) return ListImage(image.toInt());
  }
  return QIdentityProxyModel::data(index, role);
}

QToolButton* SpeedButton(QWidget* parent, const char* name, int left, int top, const char* hint, const char* glyph,
                         bool enabled, int width, int height) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setGeometry(left, top, width, height);
  if (hint) button->setToolTip(QString::fromLatin1(hint));
  SetGlyphIcon(button, QString::fromLatin1(glyph), QString::fromLatin1(glyph).mid(3));
  button->setEnabled(enabled);
  return button;
}

QWidget* TopPanel(QWidget* page, const char* name, int height) {
  auto* top = new QWidget(page);
  top->setObjectName(QString::fromLatin1(name));
  top->setFixedHeight(height);
  return top;
}

QVBoxLayout* PageLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QMenu* BuildMenu(QWidget* parent, const char* name, const TPopupState& items) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QString::fromLatin1(name));
  for (const TPopupItemState& item : items) {
    QAction* action = item.Caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(item.Caption);
    action->setObjectName(QString::fromLatin1(item.Name));
  }
  return menu;
}

void ApplyMenu(QMenu* menu, const TPopupState& state) {
  for (const TPopupItemState& item : state)
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String(item.Name)) {
        if (!action->isSeparator()) action->setText(item.Caption);
        action->setVisible(item.Visible);
        action->setEnabled(item.Enabled);
      }
}

QAction* MenuAction(QMenu* menu, const char* name) {
  for (QAction* action : menu->actions())
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

QMenu* ViewStyleSubmenu(QMenu* parent, const char* name, const char* const (&itemNames)[4],
                        const std::function<void(int)>& set, const std::function<int()>& current) {
  auto* view = new QMenu(parent);
  view->setObjectName(QString::fromLatin1(name));
  const char* const captions[] = {"&Large Icons", "&Small Icons", "Lis&t", "&Details"};
  for (int style = 0; style < 4; ++style) {
    QAction* item = view->addAction(QString::fromLatin1(captions[style]), view, [set, style] { set(style); });
    item->setObjectName(QString::fromLatin1(itemNames[style]));
    item->setCheckable(true);
  }
  QObject::connect(view, &QMenu::aboutToShow, view, [view, current] {
    const QList<QAction*> items = view->actions();
    for (int style = 0; style < items.size(); ++style) items[style]->setChecked(style == current());
  });
  return view;
}

}  // namespace tabrix::websites_panel
