#include "common/uSplitterPlace.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace tabrix {

namespace {

const char* const kPlaceName = "firstPanePlace";

class TFirstPanePlace final : public QObject {
 public:
  explicit TFirstPanePlace(QSplitter& splitter) : QObject(&splitter), splitter_(splitter) {
    setObjectName(QString::fromLatin1(kPlaceName));
    splitter.installEventFilter(this);
    connect(&splitter, &QSplitter::splitterMoved, this, [this] { size_ = -1; });
  }

  static TFirstPanePlace* Of(const QSplitter& splitter) {
    return splitter.findChild<TFirstPanePlace*>(QString::fromLatin1(kPlaceName), Qt::FindDirectChildrenOnly);
  }

  int Size() const { return size_; }
  void Set(int size) {
    size_ = size;
    orientation_ = splitter_.orientation();
    Apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &splitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) Apply();
    return QObject::eventFilter(watched, event);
  }

 private:
  void Apply() {
    if (size_ < 0) return;
    if (splitter_.orientation() != orientation_) {
      size_ = -1;
      return;
    }
    if (!splitter_.isVisible() || splitter_.count() < 2) return;
    const QRect area = splitter_.contentsRect();
    const int extent = splitter_.orientation() == Qt::Vertical ? area.height() : area.width();
    const int rest = std::max(0, extent - splitter_.handleWidth() - size_);
    // The splitter's own rules (the panes' smallest sizes) have the last word.
    splitter_.setSizes({size_, rest});
  }

  QSplitter& splitter_;
  int size_ = -1;
  Qt::Orientation orientation_ = Qt::Vertical;
};

}  // namespace

void PlaceFirstPane(QSplitter* splitter, int size) {
  if (!splitter) return;
  TFirstPanePlace* place = TFirstPanePlace::Of(*splitter);
  if (!place) {
    if (size < 0) return;
    place = new TFirstPanePlace(*splitter);
  }
  place->Set(size);
}

int FirstPaneToStore(const QSplitter* splitter) {
  if (!splitter) return -1;
  if (const TFirstPanePlace* place = TFirstPanePlace::Of(*splitter); place && place->Size() >= 0) return place->Size();
  return splitter->sizes().value(0, -1);
}

}  // namespace tabrix
