/*
 * Does the sums and keeps the state behind the ImageLab window: progress, zoom, sizes, the crop
 * rectangle, the texts and the model with its source and result. A crop drag runs Press, Move and
 * Release: Move works out a trial rectangle from the crop and the press point, and Release makes
 * it the crop. In the model, OpenImage loads the source and drops an older result, SetResult
 * stores a conversion, and SaveResult writes its bytes. The size texts and download times are
 * worked out from these two when asked for.
 */
#include "imaging/uImageLabLogic.h"

#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "imaging/uColourReduction.h"
#include "imaging/uMediaReaders.h"
#include "scout/uImageDecoders.h"
#include "platform/AtomicSave.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tabrix {

// A null text or a maximum of -1 keeps what was set before. A position given with its own maximum
// counts only at multiples of a tenth of it: with 255 the step is 25, so 50 is taken and 60
// ignored. With -1 each position is taken.
void TImageLabProgress::Apply(const QString& text, int position, int maximum) {
  if (!text.isNull() && text != Text) Text = text;
  if (maximum >= 0) TotalParts = maximum;
  const int step = std::max(1, maximum / 10);
  if (maximum == -1 || position % step == 0) PartsComplete = position;
}

int TImageLabProgress::Percent() const {
  if (TotalParts <= 0) return 0;
  return std::clamp(int(100LL * PartsComplete / TotalParts), 0, 100);
}

// Below 1 the denominator is stepped, so 1/3 goes in to 1/2 and out to 1/4; from 1 up the whole
// number is. Zero or less steps as if it were 1. A step whose picture would pass kMaxZoomPixels
// returns the old factor.
float NextZoomFactor(float factor, bool zoomIn, int width, int height) {
  float next;
  if (factor <= 0.0f) next = zoomIn ? 2.0f : 0.5f;
  else if (factor >= 1.0f) next = float(std::lround(factor) + (zoomIn ? 1 : -1));
  else {
    const long denominator = std::lround(1.0f / factor) + (zoomIn ? -1 : 1);
    next = 1.0f / float(std::max(denominator, 1L));
  }
  if (next <= 0.0f) next = 0.5f;  // out from 1 goes to a half
  const double pixels = double(std::lround(width * next)) * double(std::lround(height * next));
  return pixels > kMaxZoomPixels ? factor : next;
}

float KeepRatio(bool cropping, int cropWidth, int cropHeight, int sourceWidth, int sourceHeight) {
  if (cropping) return cropHeight == 0 ? 1.0f : float(std::abs(cropWidth)) / float(std::abs(cropHeight));
  return AspectRatio(sourceWidth, sourceHeight);
}

int WidthForHeight(int height, float ratio) { return int(std::lround(height * ratio)); }

// At 640 by 480 the ratio is about 1.333, so a width of 320 gives 240; a ratio of 0 gives 0
// instead of dividing by it.
int HeightForWidth(int width, float ratio) { return ratio == 0.0f ? 0 : int(std::lround(width * (1.0f / ratio))); }

// ---- crop

namespace {

// R and B lie one past the last pixel, unlike QRect::right() and bottom(): a crop at 10 with width
// 45 has R = 55. Edges may cross during a drag; Normalised turns L = 50, R = 20 into left 20,
// width 30.
struct TEdges {
  int L, T, R, B;
  static TEdges Of(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  QRect Normalised() const {
    return QRect(QPoint(std::min(L, R), std::min(T, B)), QSize(std::abs(R - L), std::abs(B - T)));
  }
};

}  // namespace

// A smaller picture cuts down the crop kept from the old one; a trial rectangle is left until the
// next Move.
void TCropTracker::SetImageSize(QSize size) {
  image_ = size;
  if (crop_) crop_ = ClampCrop(*crop_, image_.width(), image_.height());
}

void TCropTracker::SetCrop(const QRect& crop) { crop_ = ClampCrop(crop, image_.width(), image_.height()); }

void TCropTracker::Reset() {
  crop_.reset();
  tracking_.reset();
  pressed_ = false;
  kind_ = gkNone;
}

void TCropTracker::EnsureCrop(QPoint scrolled) {
  if (crop_) return;
  SetCrop(QRect(scrolled + QPoint(5, 5), QSize(45, 45)));
}

// GrabKindAt returns the index here plus 1, so the grab kinds must be numbered 1 to 8 in this
// order, clockwise from the top left corner.
std::array<QRect, 8> TCropTracker::Handles(const QRect& crop) {
  const TEdges e = TEdges::Of(crop);
  const int mx = e.L + (e.R - e.L) / 2, my = e.T + (e.B - e.T) / 2;
  auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QSize(r - l, b - t)); };
  return {box(e.L, e.T, e.L + 6, e.T + 6),       box(mx - 3, e.T, mx + 3, e.T + 6), box(e.R - 6, e.T, e.R, e.T + 6),
          box(e.R - 6, my - 3, e.R, my + 3),     box(e.R - 6, e.B - 6, e.R, e.B),   box(mx - 3, e.B - 6, mx + 3, e.B),
          box(e.L, e.B - 6, e.L + 6, e.B),       box(e.L, my - 3, e.L + 6, my + 3)};
}

int TCropTracker::GrabKindAt(QPoint point) const {
  if (!crop_ || !crop_->contains(point)) return gkNone;
  // On a small crop the handles overlap and the first match wins; at 6 by 6 the top left one
  // covers everything.
  const std::array<QRect, 8> handles = Handles(*crop_);
  for (int i = 0; i < 8; ++i)
    if (handles[std::size_t(i)].contains(point)) return i + 1;
  return gkInside;
}

void TCropTracker::Press(QPoint point) {
  kind_ = GrabKindAt(point);
  press_ = point;
  pressed_ = true;
  tracking_.reset();
}

// Each move starts again from crop_ and the press point, not from the last trial, so clamping at
// the border does not add up. The point may equal the width or height, because edges lie one past
// the last pixel.
QRect TCropTracker::Move(QPoint point) {
  const QPoint p(std::clamp(point.x(), 0, std::max(image_.width(), 0)),
                 std::clamp(point.y(), 0, std::max(image_.height(), 0)));
  TEdges e = crop_ ? TEdges::Of(*crop_) : TEdges{press_.x(), press_.y(), press_.x(), press_.y()};
  switch (kind_) {
    case gkTopLeft: e.L = p.x(), e.T = p.y(); break;
    case gkTop: e.T = p.y(); break;
    case gkTopRight: e.T = p.y(), e.R = p.x(); break;
    case gkRight: e.R = p.x(); break;
    case gkBottomRight: e.R = p.x(), e.B = p.y(); break;
    case gkBottom: e.B = p.y(); break;
    case gkBottomLeft: e.L = p.x(), e.B = p.y(); break;
    case gkLeft: e.L = p.x(); break;
    case gkInside: {
      // The whole rectangle moves and keeps its size inside the picture.
      const int w = e.R - e.L, h = e.B - e.T;
      // With a 45 wide crop at 10 in a 100 wide picture, a drag from 30 to 95 asks for 75 and is
      // held at 55.
      const int left = std::clamp(e.L + p.x() - press_.x(), 0, std::max(image_.width() - w, 0));
      const int top = std::clamp(e.T + p.y() - press_.y(), 0, std::max(image_.height() - h, 0));
      e = {left, top, left + w, top + h};
      break;
    }
    // Pressed outside the crop, the drag draws a new rectangle from the press point.
    default: e = {press_.x(), press_.y(), p.x(), p.y()}; break;
  }
  tracking_ = ClampCrop(e.Normalised(), image_.width(), image_.height());
  return *tracking_;
}

bool TCropTracker::Release() {
  pressed_ = false;
  const std::optional<QRect> tracked = tracking_;
  tracking_.reset();
  kind_ = gkNone;
  // A click, or a drag that ends with nothing inside, keeps the crop.
  if (!tracked || tracked->isEmpty() || tracked == crop_) return false;
  crop_ = *tracked;
  return true;
}

std::optional<QRect> TCropTracker::Shown() const { return tracking_ ? tracking_ : crop_; }

QString TCropTracker::PositionText() const {
  // Without a crop this reads "0,0 to 0,0", since TEdges adds the zero width and height to the
  // corner.
  const TEdges e = TEdges::Of(Shown().value_or(QRect()));
  return QStringLiteral("%1,%2 to %3,%4").arg(e.L).arg(e.T).arg(e.R).arg(e.B);
}

QString TCropTracker::SizeText() const {
  const QRect r = Shown().value_or(QRect());
  return QStringLiteral("W:%1 H:%2").arg(r.width()).arg(r.height());
}

// ---- texts

const std::array<TDownloadSpeed, 7> DownloadSpeeds{{{"9600", 1200},
                                                    {"14.4k", 1750},
                                                    {"28.8k", 3500},
                                                    {"33.6k", 4200},
                                                    {"56k", 7000},
                                                    {"112k", 14000},
                                                    {"T1", 193000}}};

namespace {

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

// The first item is the heading. For 7000 bytes now and 3500 after conversion, the 56k item is
// "56k|(1.0)|0.5".
QStringList DownloadItems(qint64 sourceSize, std::optional<qint64> newSize) {
  QStringList items{newSize ? QStringLiteral("Speed|Current|New") : QStringLiteral("Speed|Current")};
  for (const TDownloadSpeed& speed : DownloadSpeeds) {
    QString item = QLatin1String(speed.Name) + QStringLiteral("|(") +
                   Fixed(double(sourceSize) / speed.BytesPerSecond, 1) + QLatin1Char(')');
    if (newSize) item += QLatin1Char('|') + Fixed(double(*newSize) / speed.BytesPerSecond, 1);
    items.append(item);
  }
  return items;
}

QStringList DownloadItemPieces(const QString& item) { return item.split(QLatin1Char('|')); }

QString CurrentFileText(const QString& fileName, int width, int height, qint64 size) {
  return QStringLiteral(" Current File: ") + QFileInfo(fileName).fileName() + QStringLiteral(", ") +
         ImageSizeText(width, height) + QStringLiteral(", ") + Fixed(double(size) / 1024.0, 1) + QStringLiteral(" K");
}

QString NewFileText(int width, int height, qint64 newSize, qint64 sourceSize) {
  QString text = QStringLiteral(" New File: ") + ImageSizeText(width, height) + QStringLiteral(", ") +
                 Fixed(double(newSize) / 1024.0, 2) + QStringLiteral(" K");
  // The share is left out when there is no source size to divide by; 2048 of 8192 bytes reads
  // "2.00 K, 25.00%".
  if (sourceSize > 0) text += QStringLiteral(", ") + Fixed(double(newSize) / double(sourceSize) * 100.0, 2) + '%';
  return text;
}

// Tries the text as a file name first and as a tag second; text that is neither comes back
// unchanged, and a relative path without basePath stays relative.
QString ImageFileOfText(const QString& text, const QString& basePath) {
  if (text.isEmpty() || QFileInfo(text).isFile()) return text;
  const QString src = GetTagAttribute(text, QStringLiteral("SRC"));
  if (src.isEmpty()) return text;
  const QString path = FileUrlToPath(src);
  if (QDir::isAbsolutePath(path) || basePath.isEmpty()) return path;
  return ResolveLinkPath(basePath, path, QString());
}

// ---- the window's state

bool TImageLabModel::OpenImage(const QString& text, const QString& basePath, QString* message) {
  // An empty name is no failure: the model is left without a picture and true is returned.
  const QString name = ImageFileOfText(text, basePath);
  const QFileInfo info(name);
  if (!name.isEmpty() && !info.isFile()) {
    if (message) *message = QStringLiteral("File does not exist.");
    return false;
  }
  TRgbImage source = name.isEmpty() ? TRgbImage() : LoadSourceImage(name);
  if (!name.isEmpty() && source.IsEmpty()) {
    // A picture beyond what is held whole here is told as such, not as no
    // picture at all.
    const QSize size = ReadImageSize(name);
    if (message)
      *message = size.isValid() && qint64(size.width()) * size.height() > scout::kMaxImagePixels
                     ? QStringLiteral("The picture %1 is too large to be opened: %2 by %3 pixels.")
                           .arg(info.fileName())
                           .arg(size.width())
                           .arg(size.height())
                     : QStringLiteral("The file %1 is not a picture that can be opened.").arg(info.fileName());
    return false;
  }
  // Members are set only from here on, so a refused file leaves the open picture and its result as
  // they were.
  Source = std::move(source);
  CurrentFileName = name;
  SourceSize = name.isEmpty() ? 0 : info.size();
  Result.reset();
  return true;
}

void TImageLabModel::ClearSource() {
  Source = TRgbImage();
  SourceSize = 0;
  Result.reset();
}

std::optional<qint64> TImageLabModel::NewSize() const {
  if (!Result) return std::nullopt;
  return Result->Data.size();
}

void TImageLabModel::SetResult(TConversion conversion) { Result = std::move(conversion); }

// Rebuilds the file from Reduced, so the colour can be changed repeatedly without a new
// conversion. When BuildGif gives nothing, the throw comes before the old data is replaced.
void TImageLabModel::SetTransparency(std::optional<TColor> colour) {
  if (!Result || Result->Kind != TOutputKind::Gif) return;
  QString error;
  const QByteArray gif = BuildGif(Result->Reduced, colour, &error);
  if (gif.isEmpty()) throw TImageLabError(error);
  Result->Data = gif;
}

QString TImageLabModel::SourceText() const {
  return CurrentFileText(CurrentFileName, Source.Width, Source.Height, SourceSize);
}

QString TImageLabModel::ResultInfoText() const {
  if (!Result) return SourceText();
  return NewFileText(Result->Display.Width, Result->Display.Height, Result->Data.size(), SourceSize);
}

QStringList TImageLabModel::Downloads(bool withNew) const {
  return DownloadItems(SourceSize, withNew ? NewSize() : std::nullopt);
}

QString TImageLabModel::ResultExtension() const {
  return Result && Result->Kind == TOutputKind::Jpeg ? QStringLiteral("jpg") : QStringLiteral("gif");
}

bool TImageLabModel::SaveResult(const QString& path, QString* error) {
  if (!Result || Result->Data.isEmpty()) {
    if (error) *error = QStringLiteral("There is no converted picture to save.");
    return false;
  }
  // The names change only after a successful write, so a failed save leaves both as they were.
  if (!SaveFileAtomically(path, Result->Data, error)) return false;
  CurrentFileName = path;
  ResultText = path;
  return true;
}

}  // namespace tabrix
