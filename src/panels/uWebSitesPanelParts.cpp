/*
 * Builds the widgets and menus of a panel's pages and turns image numbers in a model into
 * pictures. The proxy answers the view's request for a decoration with an icon, and hands the
 * delegate the state mark through kStatePictureRole; the delegate then draws that mark and moves
 * the rest of the item to the right. Menus are tied to their states by object name: BuildMenu sets
 * the names, and ApplyMenu and MenuAction find the actions by them later.
 */
#include "panels/uWebSitesPanelParts.h"

#include "shell/uImageLists.h"
#include "shell/uToolbars.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix::websites_panel {

QIcon ListImage(int index) { return ProjectImage(index); }

QIcon TImageIndexProxy::Picture(int image, int selected) const {
  // Both numbers share one key, the image in the upper 32 bits: image 3 with selected 4 gives
  // 0x0000000300000004. The cast through quint32 keeps a negative selected from spreading its sign
  // bits over the image half.
  const quint64 key = (quint64(quint32(image)) << 32) | quint32(selected);
  if (const auto found = pictures_.constFind(key); found != pictures_.constEnd()) return *found;
  // Where the list gives a selected image, a selected item shows that
  // picture as drawn, not tinted.
  const QIcon picture = selectedRole_ < 0 ? ListImage(image) : WithSelectedImage(ListImage(image), ListImage(selected));
  pictures_.insert(key, picture);
  return picture;
}

QVariant TImageIndexProxy::data(const QModelIndex& index, int role) const {
  // An item cut at the panel's edge shows whole in its tip.
  if (role == Qt::ToolTipRole) {
    const QVariant tip = QIdentityProxyModel::data(index, role);
    if (tip.isValid() && !tip.toString().isEmpty()) return tip;
    return QIdentityProxyModel::data(index, Qt::DisplayRole);
  }
  // An item without an image number falls through to the last line and shows whatever decoration
  // the source model gives.
  if (role == Qt::DecorationRole && index.column() == 0) {
    const QVariant image = QIdentityProxyModel::data(index, role_);
    if (image.isValid()) {
      const QVariant selected = selectedRole_ >= 0 ? QIdentityProxyModel::data(index, selectedRole_) : QVariant();
      // An item with no selected image of its own uses its normal one for both, so it keeps its
      // picture when selected.
      return Picture(image.toInt(), selected.isValid() ? selected.toInt() : image.toInt());
    }
  }
  if (role == kStatePictureRole) {
    // Answers here rather than passing the role on, so a source model that happens to use the same
    // role number cannot be taken for a state picture.
    if (stateRole_ < 0 || index.column() != 0) return {};
    const QVariant state = QIdentityProxyModel::data(index, stateRole_);
    return state.isValid() ? QVariant::fromValue(StateImage(state.toInt())) : QVariant();
  }
  return QIdentityProxyModel::data(index, role);
}

// Centred in the row's height: a 16-pixel mark in a 20-pixel row starts 2 pixels down.
QRect TStateImageDelegate::StateRect(const QRect& itemRect, const QSize& decorationSize) {
  return {itemRect.left() + 1, itemRect.top() + (itemRect.height() - decorationSize.height()) / 2,
          decorationSize.width(), decorationSize.height()};
}

void TStateImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant state = index.column() == 0 ? index.data(kStatePictureRole) : QVariant();
  if (!state.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QSize size = option.decorationSize.isValid() ? option.decorationSize : QSize(16, 16);
  const QIcon mark = state.value<QIcon>();
  if (!mark.isNull()) mark.paint(painter, StateRect(option.rect, size));
  QStyleOptionViewItem rest(option);
  // The slot is reserved even while the mark is a null icon, so a blinking item's text does not
  // jump. With 16 pixels it takes 18, one free on each side of the mark; sizeHint must add the
  // same amount or the text is cut short.
  rest.rect.setLeft(option.rect.left() + size.width() + 2);
  QStyledItemDelegate::paint(painter, rest, index);
}

QSize TStateImageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize hint = QStyledItemDelegate::sizeHint(option, index);
  if (index.column() == 0 && index.data(kStatePictureRole).isValid()) {
    const QSize size = option.decorationSize.isValid() ? option.decorationSize : QSize(16, 16);
    hint.rwidth() += size.width() + 2;
    hint.setHeight(qMax(hint.height(), size.height()));
  }
  return hint;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, int left, int top, const char* hint, const char* glyph,
                         bool enabled, int width, int height) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setGeometry(left, top, width, height);
  if (hint) button->setToolTip(QString::fromLatin1(hint));
  // The third argument is the glyph name without its first three characters: "bmpDelete" gives
  // "Delete".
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
    // Separators are named too, so that ApplyMenu can hide and show them like the other items.
    action->setObjectName(QString::fromLatin1(item.Name));
  }
  return menu;
}

void ApplyMenu(QMenu* menu, const TPopupState& state) {
  for (const TPopupItemState& item : state)
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String(item.Name)) {
        // A separator keeps no text, as its caption "-" could otherwise be drawn by some styles.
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
  // The marks are set afresh at each opening, because a click toggles the clicked item by itself
  // and nothing here unchecks the others. An action's position is its style number, so the four
  // must stay in this order with nothing added between them.
  QObject::connect(view, &QMenu::aboutToShow, view, [view, current] {
    const QList<QAction*> items = view->actions();
    for (int style = 0; style < items.size(); ++style) items[style]->setChecked(style == current());
  });
  return view;
}

}  // namespace tabrix::websites_panel
