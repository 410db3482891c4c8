#pragma once
// A heading background: a horizontal gradient from the button highlight
// colour at the left to the button shadow colour at the right, in 64 steps
// computed when the control is made. On a screen of 8 bits or fewer it is a
// flat highlight-coloured area.

#include <QColor>
#include <QWidget>
#include <array>

namespace tabrix {

class TGradPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TGradPanel(QWidget* parent = nullptr);

  /// Entry i: round(i * shadow / 63 + (63 - i) * highlight / 63) per component.
  static std::array<QColor, 64> GradientTable(const QColor& highlight, const QColor& shadow);
  const std::array<QColor, 64>& Colours() const { return colours_; }
  /// The screen depth the painting assumes; the screen's own unless set.
  void SetScreenDepth(int bits) { depth_ = bits; update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<QColor, 64> colours_;
  int depth_ = 0;
};

}  // namespace tabrix
