#pragma once
// The keys of the browser preview across the engine's swaps of its render
// widget. The engine shows a page of another origin, or a page put in the
// place of a hung one, in a new render widget and puts the old one away.
// Holding the application's focus, the old one passes it on itself; holding
// only the focus its window gives back when a dialog in front closes, it
// would take that along, and the window would come back with no focused
// widget. Then the render widget shown in its place takes it: once, for
// that swap, and only while the window's keys have gone nowhere else.

#include <QObject>
#include <QPointer>

class QWidget;

namespace tabrix {

class TRenderFocusHandOver final : public QObject {
 public:
  /// Watches the view and the render widgets it holds from now on.
  explicit TRenderFocusHandOver(QWidget* view);

  /// Watches a render widget the view holds already.
  void Watch(QWidget* render);
  /// The view's render widget is about to be replaced (a hung page's): when
  /// the view holds its window's focus, the one shown next takes it.
  void ExpectReplacement();
  /// A hand-over waits for the render widget shown in the place of the one
  /// put away.
  bool Waiting() const { return waiting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HandOverLater();
  void HandOver();
  bool Inside(QWidget* widget) const;

  QPointer<QWidget> view_;
  bool waiting_ = false;
};

}  // namespace tabrix
