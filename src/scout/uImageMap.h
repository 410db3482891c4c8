#pragma once
// Client-side image maps: the clickable areas of a MAP element and the link
// under a point of the image.

#include "scout/uScoutTypes.h"

#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tabrix::scout {

/// The shape of one area, in image pixels. A point is inside when the
/// centre of its pixel is: rectangles include their right and bottom
/// coordinates, circles are the ellipse in the box from (x − r, y − r) to
/// (x + r + 1, y + r + 1), and polygons are filled by the winding rule.
class TAreaRegion {
 public:
  enum class Shape { Rectangle, Circle, Polygon };
  static TAreaRegion Rectangle(qint64 left, qint64 top, qint64 right, qint64 bottom);
  static TAreaRegion Circle(qint64 x, qint64 y, qint64 radius);
  static TAreaRegion Polygon(const QPolygonF& points);
  bool Contains(int x, int y) const;

 private:
  Shape shape_ = Shape::Rectangle;
  // The half-open box of rectangles and circles.
  qint64 left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  QPolygonF polygon_;
};

/// One client-side image map.
class TMapItem {
 public:
  /// The map's NAME, upper-cased by the reader; empty when it had none.
  QString Name;
  /// One entry per area in the order of the AREA tags: the area's link, empty
  /// for an area without one.
  QStringList Links;
  /// The TARGET of each area, parallel to Links.
  QStringList Targets;

  /// Turns one AREA tag into an area. An area with too few coordinates for
  /// its shape is left out.
  void AddArea(const TAttributeList& attributes);
  /// The link of the first area that contains the point (relative to the
  /// image's top left corner); nullptr when that area has no link or no area
  /// contains the point. The caller owns the result.
  std::unique_ptr<TUrlTarget> LinkAt(int x, int y) const;
  /// The region of each area, parallel to Links.
  const std::vector<TAreaRegion>& Regions() const { return regions_; }

 private:
  std::vector<TAreaRegion> regions_;
};

/// The numbers of a COORDS value: items between commas, each cut to 15
/// characters (the rest to 255), read as integers (0 when not one); reading
/// stops at the first empty item or after 201 numbers.
std::vector<int32_t> ReadCoords(const QString& text);

}  // namespace tabrix::scout
