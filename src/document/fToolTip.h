#pragma once
// The image tip: a small borderless window beside the mouse with a 65 × 65
// thumbnail of an image file, kept on the screen. The main window makes
// it, calls ShowImage and shows it; it closes it when the tip ends.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;

namespace tabrix {

/// The side of the thumbnail.
inline constexpr int kTipThumbnailSize = 65;

/// Where a picture goes in the thumbnail, as edges (Right and Bottom are
/// exclusive).
struct TTipTarget {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TTipTarget&) const = default;
};

/// The rectangle a picture of width × height takes in the thumbnail: a
/// larger one shrinks to fit keeping its proportions (its edges rounded to
/// the nearest pixel, halves to the even one), a smaller one is centred.
TTipTarget TipTarget(int width, int height);

/// Where a window of size placed at point goes so that it lies on screen.
QPoint KeepOnScreen(QPoint point, QSize size, const QRect& screen);

class TfrmTooltip : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmTooltip(QWidget* owner = nullptr);

  /// Builds the thumbnail of the file and puts the window's top-left
  /// corner at the screen point, kept on the screen there. A file that
  /// cannot be read gives the plain thumbnail. Does not show the window.
  void ShowImage(const QString& FileName, QPoint ScreenPoint);

  /// The last thumbnail and where its picture went.
  const QImage& Thumbnail() const { return thumbnail_; }
  TTipTarget Target() const { return target_; }

  QLabel* pmimgPreview;

 private:
  QImage thumbnail_;
  TTipTarget target_;
};

}  // namespace tabrix
