/*
 * Builds a media tile from a frame and two labels, and shows either a still image or a running
 * movie in the picture label. Both ways of setting the picture call StopMovie first, so movie_ is
 * non-null only while a loaded movie belongs to the label. Mouse releases on the labels are caught
 * by an event filter and leave through the same signal as releases on the panel itself.
 */
#include "common/ThumbNailButton.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>

namespace tabrix {

// The file is a child of the movie and is deleted with it. When opening fails the movie gets no
// device, which callers detect with isValid().
QMovie* OpenMovie(const QString& fileName, QObject* parent) {
  auto* movie = new QMovie(parent);
  auto* file = new QFile(movie);
  if (OpenRegularFile(*file, fileName)) movie->setDevice(file);
  return movie;
}

TThumbNailButton::TThumbNailButton(QWidget* parent) : TColorPanel(parent) {
  setGeometry(112, 8, 97, 108);
  SetBevelWidth(2);
  bevel_ = new QFrame(this);
  bevel_->setFrameShape(QFrame::Box);
  bevel_->setFrameShadow(QFrame::Sunken);
  // One pixel larger than the picture on each side: 72 x 72 at (13, 7) around 70 x 70 at (14, 8).
  bevel_->setGeometry(13, 7, 72, 72);
  image_ = new QLabel(this);
  image_->setGeometry(14, 8, 70, 70);
  image_->setAlignment(Qt::AlignCenter);
  label_ = new QLabel(this);
  label_->setGeometry(5, 85, 88, 13);
  label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  image_->installEventFilter(this);
  label_->installEventFilter(this);
}

void TThumbNailButton::SetFileName(const QString& fileName) {
  fileName_ = fileName;
  label_->setText(QFileInfo(fileName).fileName());
  bevel_->setToolTip(fileName);
  label_->setToolTip(fileName);
}

void TThumbNailButton::SetThumbNail(const QImage& image) {
  StopMovie();
  thumbNail_ = image;
  image_->setScaledContents(false);
  image_->setPixmap(QPixmap::fromImage(image));
}

// The old animation is stopped before the new file is tried, so it is gone even when this returns
// false. The stored still image is not touched.
bool TThumbNailButton::LoadPicture(const QString& fileName) {
  StopMovie();
  auto* movie = OpenMovie(fileName, this);
  if (!movie->isValid()) {
    delete movie;
    return false;
  }
  movie_ = movie;
  movie_->setScaledSize(image_->size());
  image_->setScaledContents(true);
  image_->setMovie(movie_);
  movie_->start();
  return true;
}

bool TThumbNailButton::Animating() const { return movie_ && movie_->state() == QMovie::Running; }

// The label lets go of the movie before it is deleted. deleteLater waits for the event loop, so a
// call from one of the movie's own signals does not destroy it under running code.
void TThumbNailButton::StopMovie() {
  if (!movie_) return;
  image_->setMovie(nullptr);
  movie_->stop();
  movie_->deleteLater();
  movie_ = nullptr;
}

void TThumbNailButton::mouseReleaseEvent(QMouseEvent* event) {
  emit OnMouseUp(event);
  TColorPanel::mouseReleaseEvent(event);
}

bool TThumbNailButton::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == image_ || watched == label_)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // In the tile's own coordinates, so the owner sees one kind of click.
    QMouseEvent own(mouse->type(), mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(), mouse->button(),
                    mouse->buttons(), mouse->modifiers());
    // The event lives on the stack: a receiver must not keep the pointer. Returning true ends the
    // release here; otherwise it could travel on to the panel and be signalled a second time.
    emit OnMouseUp(&own);
    return true;
  }
  return TColorPanel::eventFilter(watched, event);
}

}  // namespace tabrix
