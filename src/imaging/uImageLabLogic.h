#pragma once
// The image converter's rules that need no window: the progress bar's
// update rule, the zoom steps, Keep Ratio, the crop rectangle and its drags,
// the file and download-time texts, and the window's state between
// conversions (the source, the last result, opening and saving).

#include "imaging/uImageLabPipeline.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tabrix {

/// What the converter's progress bar shows. Apply takes a routine's report:
/// a null text keeps the text, a maximum of -1 keeps the maximum, and the
/// position is shown at every tenth of the maximum (always with -1).
struct TImageLabProgress {
  QString Text;
  int TotalParts = 100;
  int PartsComplete = 0;

  void Apply(const QString& text, int position, int maximum);
  /// 0..100; 0 while the maximum is 0 or less.
  int Percent() const;
};

/// The next zoom factor: integers above 1, unit fractions below (1 → 2 → 3,
/// 1 → 1/2 → 1/3). A step that would make a picture of width × height
/// larger than 64 megapixels keeps the current factor.
float NextZoomFactor(float factor, bool zoomIn, int width, int height);
inline constexpr double kMaxZoomPixels = 64.0 * 1024 * 1024;

/// The ratio Keep Ratio holds: the crop's |width| / |height| when cropping,
/// else the source's; 1 when the height is 0.
float KeepRatio(bool cropping, int cropWidth, int cropHeight, int sourceWidth, int sourceHeight);
/// The other side when one side changed under Keep Ratio.
int WidthForHeight(int height, float ratio);
int HeightForWidth(int width, float ratio);

/// Where the mouse is over the crop rectangle: outside, one of the eight
/// handles, or inside.
enum TGrabKind {
  gkNone = 0,
  gkTopLeft = 1,
  gkTop = 2,
  gkTopRight = 3,
  gkRight = 4,
  gkBottomRight = 5,
  gkBottom = 6,
  gkBottomLeft = 7,
  gkLeft = 8,
  gkInside = 9,
};

/// The crop rectangle and the drags that make and change it, in picture
/// pixels; right and bottom are excluded, so a crop can reach the last
/// column and row. It is only ever drawn over the picture, never into it.
class TCropTracker {
 public:
  /// Sets the picture's size; an existing crop is clamped to it.
  void SetImageSize(QSize size);
  bool HasCrop() const { return crop_.has_value(); }
  QRect Crop() const { return crop_.value_or(QRect()); }
  void SetCrop(const QRect& crop);
  /// Forgets the crop and any drag.
  void Reset();
  /// Checking Crop without a crop rectangle makes one 45 pixels square,
  /// 5 pixels in from the scrolled-to corner.
  void EnsureCrop(QPoint scrolled);

  /// The handle rectangles 1..8 of a crop, 6 pixels square.
  static std::array<QRect, 8> Handles(const QRect& crop);
  /// What lies under the point; gkNone without a crop.
  int GrabKindAt(QPoint point) const;

  /// The left button went down at the point.
  void Press(QPoint point);
  /// The mouse moved with the left button down; the point is clamped into
  /// the picture. Returns the rectangle to draw.
  QRect Move(QPoint point);
  /// The button came up: true when a drag changed the crop (a click
  /// without dragging changes nothing).
  bool Release();
  bool Dragging() const { return pressed_; }
  /// What to draw now: the drag's rectangle while dragging, else the crop.
  std::optional<QRect> Shown() const;

  /// "left,top to right,bottom" and "W:w H:h" for the crop.
  QString PositionText() const;
  QString SizeText() const;

 private:
  QSize image_;
  std::optional<QRect> crop_;
  std::optional<QRect> tracking_;
  bool pressed_ = false;
  int kind_ = gkNone;
  QPoint press_;
};

/// One row of the download-time table.
struct TDownloadSpeed {
  const char* Name;
  int BytesPerSecond;
};
extern const std::array<TDownloadSpeed, 7> DownloadSpeeds;

/// The download-time list: the header "Speed|Current" (with "|New" when a
/// new size is given), then one item per speed.
QStringList DownloadItems(qint64 sourceSize, std::optional<qint64> newSize);
/// An item cut at "|" into the pieces drawn side by side.
QStringList DownloadItemPieces(const QString& item);

/// " Current File: name, W by H pixels, n.n K".
QString CurrentFileText(const QString& fileName, int width, int height, qint64 size);
/// " New File: W by H pixels, n.nn K, p.pp%"; the percentage of the source
/// is left out when the source has no size.
QString NewFileText(int width, int height, qint64 newSize, qint64 sourceSize);

/// The image file an opening text names: the text itself when such a file
/// exists, else the SRC of the tag it holds (a file URL, an absolute path,
/// or a link relative to the document basePath).
QString ImageFileOfText(const QString& text, const QString& basePath);

/// The converter window's state without the window.
class TImageLabModel {
 public:
  /// Opens the image a file name or IMG tag text names. False with the
  /// message to show when it cannot ("File does not exist.").
  bool OpenImage(const QString& text, const QString& basePath, QString* message);
  /// The empty source of the convert view opened from the menu.
  void ClearSource();

  QString CurrentFileName;
  /// The file Save As wrote; empty until then.
  QString ResultText;
  TRgbImage Source;
  qint64 SourceSize = 0;
  std::optional<TConversion> Result;
  /// The result's file size; none before the first conversion.
  std::optional<qint64> NewSize() const;

  /// Takes a finished conversion as the result.
  void SetResult(TConversion conversion);
  /// Rebuilds the GIF with another transparent colour (none for none).
  void SetTransparency(std::optional<TColor> colour);

  QString SourceText() const;
  QString ResultInfoText() const;
  QStringList Downloads(bool withNew) const;

  /// The file type Save As offers for the result: "gif" or "jpg".
  QString ResultExtension() const;
  /// Writes the result to path so that a failure leaves an existing file
  /// as it was. On success the file becomes the current and result file.
  bool SaveResult(const QString& path, QString* error);
};

}  // namespace tabrix
