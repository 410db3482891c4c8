/*
 * Widens a window until the columns of a tree view fit in it. The event filter calls Widen at once
 * when either is shown or the view is resized, while header section changes go through Later.
 * Growing the window can resize the view and so call Widen again; grownTo_ ends that loop.
 */
#include "common/uDetailsInSight.h"

#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace tabrix {

namespace {

class TDetailsInSight final : public QObject {
 public:
  TDetailsInSight(QWidget& window, QTreeView& list) : QObject(&list), window_(window), list_(list) {
    window.installEventFilter(this);
    list.installEventFilter(this);
    connect(list.header(), &QHeaderView::sectionResized, this, [this] { Later(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window shown, the details shown or given another width.
    if ((watched == &window_ && event->type() == QEvent::Show) ||
        (watched == &list_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize)))
      Widen();
    return false;
  }

 private:
  void Later() {
    // One queued call serves a whole burst of section changes.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Widen();
    });
  }

  void Widen() {
    if (!list_.isVisible() || !window_.isVisible()) return;
    // A visible bar is already taken off the viewport's width, so only a hidden one needs room
    // added.
    const int bar = list_.verticalScrollBar()->isVisible()
                        ? 0
                        : list_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list_);
    const int room = list_.viewport()->width();
    // Columns of 700, a bar of 16 and a viewport of 500 leave 216 missing.
    const int missing = list_.header()->length() + bar - room;
    // A window whose last growth gave the view nothing more is left as it is.
    if (missing <= 0 || room <= grownTo_) return;
    grownTo_ = room;
    const QScreen* screen = window_.screen();
    const int widest = screen ? screen->availableGeometry().width() : window_.width() + missing;
    const int width = std::min(window_.width() + missing, widest);
    // The screen limit can be below the current width; the test keeps that from shrinking the
    // window.
    if (width > window_.width()) window_.resize(width, window_.height());
  }

  QWidget& window_;
  QTreeView& list_;
  int grownTo_ = 0;
  bool pending_ = false;
};

}  // namespace

// The list is the filter's QObject parent and deletes it.
void KeepDetailsInSight(QWidget& window, QTreeView& list) { new TDetailsInSight(window, list); }

}  // namespace tabrix
