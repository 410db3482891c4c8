#include "common/uSplitterPlace.h"

#include <QEvent>
#include <QPointer>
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
    connect(&splitter, &QSplitter::splitterMoved, this, [this] { Forget(); });
  }

  static TFirstPanePlace* Of(const QSplitter& splitter) {
    return splitter.findChild<TFirstPanePlace*>(QString::fromLatin1(kPlaceName), Qt::FindDirectChildrenOnly);
  }

  bool Waiting() const { return size_ >= 0 || whole_; }
  /// The size to store while waiting: a size given, or for a share of a
  /// widget the pane's own once the share was placed (-1 before: the
  /// share is taken again next time).
  int Size() const {
    if (!whole_) return size_;
    return placed_ ? splitter_.sizes().value(0, -1) : -1;
  }
  void Set(int size) {
    Forget();
    size_ = size;
    orientation_ = splitter_.orientation();
    Apply();
  }
  void SetThirdOf(const QWidget* whole) {
    Forget();
    whole_ = whole;
    orientation_ = splitter_.orientation();
    Apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &splitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) Apply();
    return QObject::eventFilter(watched, event);
  }

 private:
  void Forget() {
    size_ = -1;
    whole_ = nullptr;
    placed_ = false;
  }
  void Apply() {
    if (!Waiting()) return;
    if (splitter_.orientation() != orientation_) {
      Forget();
      return;
    }
    if (!splitter_.isVisible() || splitter_.count() < 2) return;
    // A share is taken of the widget as it is laid out now.
    const int size = whole_ ? whole_->height() / 3 : size_;
    const QRect area = splitter_.contentsRect();
    const int extent = splitter_.orientation() == Qt::Vertical ? area.height() : area.width();
    const int rest = std::max(0, extent - splitter_.handleWidth() - size);
    // The splitter's own rules (the panes' smallest sizes) have the last word.
    splitter_.setSizes({size, rest});
    placed_ = true;
  }

  QSplitter& splitter_;
  int size_ = -1;
  QPointer<const QWidget> whole_;
  bool placed_ = false;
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

void PlaceFirstPaneAtAThirdOf(QSplitter* splitter, const QWidget* whole) {
  if (!splitter || !whole) return;
  TFirstPanePlace* place = TFirstPanePlace::Of(*splitter);
  if (!place) place = new TFirstPanePlace(*splitter);
  place->SetThirdOf(whole);
}

int FirstPaneToStore(const QSplitter* splitter) {
  if (!splitter) return -1;
  if (const TFirstPanePlace* place = TFirstPanePlace::Of(*splitter); place && place->Waiting())
    return place->Size();
  return splitter->sizes().value(0, -1);
}

}  // namespace tabrix
