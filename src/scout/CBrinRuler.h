#pragma once
// A pixel scale: a tick every 5 pixels, a longer one every 20 and a number
// every 40, counted from Offset, along the top of the page area or down its
// left side.

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

namespace tabrix::scout {

enum TOrientation { orientVertical, orientHorizontal };
/// Where the ruler's parent puts it: along the top or down the left side.
enum TRulerAlign { alTop, alLeft };

/// What a ruler of that size draws: each tick as a line and each number
/// with its top-left corner.
struct TRulerMarks {
  struct TLine {
    QPoint From, To;
  };
  struct TLabel {
    QPoint TopLeft;
    QString Text;
  };
  std::vector<TLine> Ticks;
  std::vector<TLabel> Labels;
};
TRulerMarks RulerMarks(TOrientation orientation, int offset, int width, int height);

class TBrinRuler : public QWidget {
  Q_OBJECT
 public:
  explicit TBrinRuler(QWidget* parent = nullptr);

  TOrientation Orientation() const { return orientation_; }
  /// Only the two orientations are taken; the ruler then aligns to the top
  /// (horizontal) or to the left (vertical).
  void SetOrientation(int value);
  int Offset() const { return offset_; }
  void SetOffset(int value);
  bool ShowBorder() const { return showBorder_; }
  void SetShowBorder(bool value);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  TRulerAlign Align() const { return align_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TOrientation orientation_ = orientHorizontal;
  TRulerAlign align_ = alTop;
  int offset_ = 0;
  bool showBorder_ = false;
  QColor color_;
};

}  // namespace tabrix::scout
