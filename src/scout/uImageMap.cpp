/*
 * Turns the attributes of AREA tags into regions that can be hit-tested, and finds the link under
 * a pixel. AddArea collects link, target, shape and coordinates, has ReadCoords split the numbers,
 * and stores the region one of the TAreaRegion factories builds. The regions, Links and Targets
 * share one index, so each accepted area must add exactly one entry to all three. LinkAt walks the
 * regions in the order they were added, so where areas overlap the earlier one wins.
 */
#include "scout/uImageMap.h"

#include "common/uTextUtils.h"

namespace tabrix::scout {

namespace {

enum class AreaShape { Rectangle, Circle, Polygon };

// Only the first four letters count, in either case: "CIRCLE" and "circ" give the same shape.
// Other words keep the current shape, which AddArea starts as a rectangle.
AreaShape ShapeOf(const QString& text, AreaShape current) {
  const QString start = text.toLower().left(4);
  if (start == QLatin1String("circ")) return AreaShape::Circle;
  if (start == QLatin1String("poly")) return AreaShape::Polygon;
  return current;
}

}  // namespace

TAreaRegion TAreaRegion::Rectangle(qint64 left, qint64 top, qint64 right, qint64 bottom) {
  TAreaRegion region;
  region.shape_ = Shape::Rectangle;
  region.left_ = left;
  region.top_ = top;
  // The box is half-open, so the last coordinate needs one more: right = 20 gives 21, and pixel 20
  // with its centre at 20.5 is inside while pixel 21 is not. Corners given in reverse order make a
  // box that contains nothing.
  region.right_ = right + 1;
  region.bottom_ = bottom + 1;
  return region;
}

TAreaRegion TAreaRegion::Circle(qint64 x, qint64 y, qint64 radius) {
  TAreaRegion region;
  region.shape_ = Shape::Circle;
  region.left_ = x - radius;
  region.top_ = y - radius;
  // The extra one centres the ellipse on the middle of pixel x: x = 10 and radius 3 give the box 7
  // to 14, whose centre is 10.5.
  region.right_ = x + radius + 1;
  region.bottom_ = y + radius + 1;
  return region;
}

TAreaRegion TAreaRegion::Polygon(const QPolygonF& points) {
  TAreaRegion region;
  region.shape_ = Shape::Polygon;
  region.polygon_ = points;
  return region;
}

bool TAreaRegion::Contains(int x, int y) const {
  const double px = x + 0.5;
  const double py = y + 0.5;
  switch (shape_) {
    case Shape::Rectangle:
      return px > left_ && px < right_ && py > top_ && py < bottom_;
    case Shape::Circle: {
      const double rx = (right_ - left_) / 2.0;
      const double ry = (bottom_ - top_) / 2.0;
      // Guards the divisions below. A radius of 0 still leaves a box one pixel wide and matches
      // that pixel; a negative radius matches nothing.
      if (rx <= 0 || ry <= 0) return false;
      const double dx = (px - (left_ + rx)) / rx;
      const double dy = (py - (top_ + ry)) / ry;
      return dx * dx + dy * dy < 1.0;
    }
    case Shape::Polygon:
      return polygon_.containsPoint(QPointF(px, py), Qt::WindingFill);
  }
  return false;
}

std::vector<int32_t> ReadCoords(const QString& text) {
  std::vector<int32_t> numbers;
  QString rest = text;
  while (numbers.size() < 201) {
    const int comma = rest.indexOf(QLatin1Char(','));
    const QString item = (comma < 0 ? rest : rest.left(comma)).left(15);
    // An empty item ends the list, so "10,,20" yields only 10.
    if (item.isEmpty()) break;
    numbers.push_back(StrToIntOr(item, 0));
    // The cut to 255 characters takes effect once, after the first comma; from then on the
    // remainder is already shorter.
    rest = comma < 0 ? QString() : rest.mid(comma + 1, 255);
  }
  return numbers;
}

void TMapItem::AddArea(const TAttributeList& attributes) {
  QString link;
  QString target;
  AreaShape shape = AreaShape::Rectangle;
  std::vector<int32_t> numbers;
  for (const auto& attribute : attributes) {
    switch (attribute->Symbol) {
      case AttHref: link = attribute->Text; break;
      case AttNoHref: link.clear(); break;
      case AttTarget: target = attribute->Text; break;
      case AttShape: shape = ShapeOf(attribute->Text, shape); break;
      case AttCoords: numbers = ReadCoords(attribute->Text); break;
      default: break;
    }
  }
  // Shape and coordinates are judged only after the loop, so SHAPE may stand before or after
  // COORDS in the tag.
  const auto n = numbers.size();
  switch (shape) {
    case AreaShape::Rectangle:
      if (n < 4) return;
      regions_.push_back(TAreaRegion::Rectangle(numbers[0], numbers[1], numbers[2], numbers[3]));
      break;
    case AreaShape::Circle:
      if (n < 3) return;
      regions_.push_back(TAreaRegion::Circle(numbers[0], numbers[1], numbers[2]));
      break;
    case AreaShape::Polygon: {
      if (n < 6) return;
      QPolygonF points;
      // An odd last number has no partner and is dropped: seven numbers make three points.
      for (size_t i = 0; i + 1 < n; i += 2) points << QPointF(numbers[i], numbers[i + 1]);
      regions_.push_back(TAreaRegion::Polygon(points));
      break;
    }
  }
  // Reached only when a region was added; the early returns above keep the three lists parallel.
  Links << link;
  Targets << target;
}

std::unique_ptr<TUrlTarget> TMapItem::LinkAt(int x, int y) const {
  for (size_t i = 0; i < regions_.size(); ++i) {
    if (!regions_[i].Contains(x, y)) continue;
    const QString& link = Links.at(static_cast<int>(i));
    // An area without a link still ends the search, so it masks the areas after it.
    if (link.isEmpty()) return nullptr;
    auto result = std::make_unique<TUrlTarget>();
    result->URL = link;
    result->Target = Targets.at(static_cast<int>(i));
    return result;
  }
  return nullptr;
}

}  // namespace tabrix::scout
