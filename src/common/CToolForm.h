#pragma once
// The small borderless window, kept above the others, in which a tool panel
// floats; a bar at its bottom carries the size grip.

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPainter;

namespace tabrix {

class TToolForm : public QWidget {
  Q_OBJECT
 public:
  /// A hidden window of the designed client size 137×207.
  explicit TToolForm(QWidget* parent = nullptr);
  ~TToolForm() override;

  /// Height of the bottom bar that carries the grip.
  static constexpr int kBarHeight = 20;

  QWidget* Panel1 = nullptr;   ///< the bottom bar
  QLabel* Image1 = nullptr;    ///< hidden; holds the grip picture
  QWidget* Panel2 = nullptr;   ///< the bar's right end holding the grip
  QWidget* pntDrag = nullptr;  ///< the size grip
  /// Set while the panel in the window is rolled up: the grip then leaves
  /// the height alone.
  bool RolledUp = false;

  void CloseSelf();
  /// The grip: a press starts resizing, moves resize (no lower than 81 and
  /// no narrower than 51 pixels), the release ends it.
  void Panel2MouseDown(QPoint globalPos);
  void Panel2MouseUp();
  void Panel2MouseMove(QPoint globalPos);
  void FormShow();
  /// Paints the grip picture stretched over the grip, its top-left colour
  /// left transparent.
  void pntDragPaint(QPainter& painter);
  /// Height left above the bottom bar for the panel.
  int ClientHeight() const;
  /// Gives the panels in the window the area above the bottom bar.
  void LayoutPanel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tabrix
