#pragma once
// One tile of the media browser: a colour panel holding a framed 70 x 70
// picture and the file's name under it. A mouse release on the picture or
// the name reaches the tile's owner once, as if the tile itself was clicked.

#include "common/ColorPanel.h"

#include <QImage>
#include <QString>

class QFrame;
class QLabel;
class QMovie;
class QMouseEvent;

namespace tabrix {

/// An animation read from the regular file at fileName (a FIFO or a device
/// in a folder is no picture), owned by parent; an invalid one otherwise.
QMovie* OpenMovie(const QString& fileName, QObject* parent);

class TThumbNailButton : public TColorPanel {
  Q_OBJECT
 public:
  explicit TThumbNailButton(QWidget* parent = nullptr);

  /// Stores the name, puts it without its folder into the label and the full
  /// name into the hints of the frame and the label.
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& fileName);
  QString PathName() const { return pathName_; }
  void SetPathName(const QString& pathName) { pathName_ = pathName; }
  /// The still picture shown; setting it stops an animation.
  QImage ThumbNail() const { return thumbNail_; }
  void SetThumbNail(const QImage& image);
  /// Plays the file (an animated GIF) stretched over the picture; false when
  /// it cannot be read.
  bool LoadPicture(const QString& fileName);
  bool Animating() const;

  int OriginalWidth = 0;
  int OriginalHeight = 0;
  qint64 FileSize = 0;

  QLabel* Image() const { return image_; }
  QLabel* Label() const { return label_; }
  QFrame* Bevel() const { return bevel_; }

 signals:
  /// A mouse release anywhere on the tile, with the tile as sender.
  void OnMouseUp(QMouseEvent* event);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StopMovie();

  QString fileName_;
  QString pathName_;
  QImage thumbNail_;
  QFrame* bevel_ = nullptr;
  QLabel* image_ = nullptr;
  QLabel* label_ = nullptr;
  QMovie* movie_ = nullptr;
};

}  // namespace tabrix
