#pragma once
// A progress bar of the program's own: it counts parts done of a total and
// shows a text of its own (or the percentage) centred over the bar, drawn in
// the bar's colour over the empty part and in the empty part's colour over
// the filled part, so the text stays readable wherever the edge lies.

#include <QColor>
#include <QString>
#include <QWidget>

namespace tabrix {

enum class TProgressBorderStyle { bsFlat, bsCtl3D, bsStatusControl };
enum class TProgressOrientation { poHorizontal, poVertical };

class TRkProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit TRkProgressBar(QWidget* parent = nullptr);

  /// Shown instead of the percentage when not empty.
  QString Text() const { return text_; }
  void SetText(const QString& text);
  bool ShowPercent() const { return showPercent_; }
  void SetShowPercent(bool on);
  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& colour);
  /// Also the font colour.
  QColor BarColor() const { return barColor_; }
  void SetBarColor(const QColor& colour);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  /// The status-bar frame brings a border of 2 with it, and leaving it for
  /// another frame takes that border away again.
  TProgressBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TProgressBorderStyle style);
  bool Ctl3D() const { return borderStyle_ == TProgressBorderStyle::bsCtl3D; }
  void SetCtl3D(bool on);
  /// A frame of this width in the control's own colour inside the border.
  int InteriorOffset() const { return interiorOffset_; }
  void SetInteriorOffset(int width);
  TProgressOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressOrientation orientation);

  /// A new total starts the count again from 0.
  int TotalParts() const { return totalParts_; }
  void SetTotalParts(int parts);
  /// Cut to the total; the percentage follows (0 while the total is 0).
  int PartsComplete() const { return partsComplete_; }
  void SetPartsComplete(int parts);
  int Percent() const { return percent_; }
  void SetPercent(int percent);

  /// What is drawn over the bar: the text, else "n%" when ShowPercent, else nothing.
  QString DisplayText() const;
  /// The filled part in widget coordinates.
  QRect FilledRect() const;

 signals:
  /// The shown percentage changed.
  void OnChange(int percent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect InnerRect() const;

  QString text_;
  bool showPercent_ = true;
  QColor backColor_;
  QColor barColor_;
  int borderWidth_ = 0;
  TProgressBorderStyle borderStyle_ = TProgressBorderStyle::bsCtl3D;
  int interiorOffset_ = 0;
  TProgressOrientation orientation_ = TProgressOrientation::poHorizontal;
  int totalParts_ = 0;
  int partsComplete_ = 0;
  int percent_ = 0;
};

}  // namespace tabrix
