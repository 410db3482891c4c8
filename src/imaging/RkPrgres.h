#pragma once
// The converter's progress bar: it counts parts done of a total and shows a
// text of its own (or the percentage) over the bar.

#include <QProgressBar>
#include <QString>

namespace tabrix {

class TRkProgressBar final : public QProgressBar {
  Q_OBJECT
 public:
  explicit TRkProgressBar(QWidget* parent = nullptr);

  /// Shown instead of the percentage when not empty.
  QString Text() const { return text_; }
  void SetText(const QString& text);
  bool ShowPercent() const { return showPercent_; }
  void SetShowPercent(bool on);

  /// A new total starts the count again from 0.
  int TotalParts() const { return totalParts_; }
  void SetTotalParts(int parts);
  /// Cut to the total; the percentage follows (0 while the total is 0).
  int PartsComplete() const { return partsComplete_; }
  void SetPartsComplete(int parts);
  int Percent() const { return value(); }
  void SetPercent(int percent);

  QString text() const override;

 signals:
  /// The shown percentage changed.
  void OnChange(int percent);

 private:
  QString text_;
  bool showPercent_ = true;
  int totalParts_ = 0;
  int partsComplete_ = 0;
};

}  // namespace tabrix
