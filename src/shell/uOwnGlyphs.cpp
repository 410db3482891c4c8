/*
 * Paints icons from code: an icon name becomes a string of part names, and the parts are painted
 * in turn on a square of 16 units scaled to the pixel size. The name is trimmed and lower-cased,
 * looked up among the own drawings, then matched by its beginning against the families; failing
 * both it gets a lined page. One table ties the part names to the routines that paint them.
 * Finished icons stay in a static cache without a lock, so calls belong on the GUI thread, where
 * QPixmap has to be used anyway.
 */
#include "shell/uOwnGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <cmath>

namespace tabrix {

namespace {

// Each name's drawing: the parts drawn one over the other on a square of 16
// units, a part after "+" drawn small in the bottom-right corner as an
// emblem. The parts are the routines of Part() below.
struct TOwnGlyph {
  // Must be lower case, because the asked name is lowered before it is compared. In kFamilies it
  // is just the beginning of a name.
  const char* Name;
  // Part names separated by spaces and painted from left to right, so a later part covers an
  // earlier one. Each has to be a key of the table in Part(); an unknown word paints nothing.
  const char* Parts;
};

// The order of the entries does not matter, as they go into a hash. Were a name listed twice, the
// later entry would win, since the insert replaces the earlier one.
constexpr TOwnGlyph kOwnGlyphs[] = {
    // Files and folders
    {"document-new", "page +star"},
    {"document-open", "folderopen"},
    {"document-open-remote", "folderopen +globe"},
    {"document-new-from-template", "page lines +wand"},
    {"document-save", "disk"},
    {"document-save-as", "disk +pencil"},
    {"document-save-all", "disks"},
    {"document-preview", "page lines +magnifier"},
    {"document-print", "printer"},
    {"document-properties", "page lines +gear"},
    {"document-edit", "page lines +pencil"},
    {"folder", "folder"},
    {"folder-open", "folderopen"},
    {"folder-new", "folder +plus"},
    {"folder-html", "folder +globe"},
    {"folder-network", "folder +network"},
    {"folder-pictures", "folder +picture"},
    {"folder-sound", "folder +note"},
    {"folder-videos", "folder +film"},
    {"project-open", "folderopen +globe"},
    {"project-development-close", "folder +cross"},
    {"text-css", "page braces"},
    {"text-html", "page +globe"},
    {"image-x-generic", "picture"},
    {"audio-x-generic", "page note"},
    {"video-x-generic", "film"},
    {"cloud-upload", "cloud smallup"},
    {"upload-media", "tray smallup"},
    {"download", "tray smalldown"},
    // Editing
    {"edit-undo", "undo"},
    {"edit-redo", "redo"},
    {"edit-cut", "scissors"},
    {"edit-copy", "pages"},
    {"edit-paste", "clipboard"},
    {"edit-table-insert-row-below", "grid +plus"},
    {"format-indent-less", "lines arrowleft"},
    {"edit-find", "magnifier"},
    {"edit-find-replace", "magnifier +arrowright"},
    {"edit-delete", "cross"},
    {"edit-clear", "eraser"},
    {"edit-comment", "bubble"},
    {"tools-check-spelling", "lines +check"},
    {"accessories-dictionary", "book"},
    {"configure", "gear"},
    // Inserting and formatting
    {"insert-image", "picture"},
    {"insert-link", "chain"},
    {"link", "chain"},
    {"anchor", "anchor"},
    {"insert-horizontal-rule", "rule"},
    {"format-list-unordered", "bullets"},
    {"view-form", "form"},
    {"view-split-left-right", "splitacross"},
    {"view-split-top-bottom", "splitdown"},
    {"insert-table", "grid"},
    {"table", "grid"},
    {"insert-table-row", "grid +plus"},
    {"insert-button", "button"},
    {"insert-text", "lines caret"},
    {"fill-color", "bucket"},
    {"animation-stage", "film +play"},
    {"media-playback-start", "play"},
    {"preferences-desktop-font", "fontface"},
    {"format-text-bold", "bold"},
    {"format-text-italic", "italic"},
    {"format-text-underline", "underline"},
    {"format-justify-center", "centred"},
    {"format-text-lowercase", "lowercase"},
    {"format-text-uppercase", "uppercase"},
    {"draw-brush", "brush"},
    {"code-variable", "braces"},
    {"character-set", "omega"},
    // Going places
    {"go-top", "bartop arrowup"},
    {"go-bottom", "barbottom arrowdown"},
    {"go-previous", "arrowleft"},
    {"go-next", "arrowright"},
    {"go-previous-skip", "barleft arrowleft"},
    {"go-next-skip", "barright arrowright"},
    {"go-up", "arrowup"},
    {"go-home", "house"},
    {"arrow-left", "arrowleft"},
    {"arrow-right", "arrowright"},
    {"arrow-up", "arrowup"},
    {"arrow-down", "arrowdown"},
    // Programs
    {"applications-multimedia", "film +note"},
    {"applications-graphics", "palette"},
    {"applications-utilities", "wrench"},
    {"accessories-text-editor", "page lines +pencil"},
    {"utilities-terminal", "terminal"},
    {"application-exit", "door"},
    // Signs
    {"dialog-error", "error"},
    {"list-add", "plus"},
    {"list-remove", "minus"},
    {"checkmark", "check"},
    {"process-stop", "stop"},
    {"view-refresh", "refresh"},
    {"tools-wizard", "wand"},
    {"bookmarks", "ribbon"},
    {"measure", "ruler"},
    {"zoom-in", "magnifier +plus"},
    {"color-management", "wheel"},
    {"color-picker", "dropper"},
    {"network-connect", "plug"},
    {"network-disconnect", "plug +cross"},
    // Views
    {"view-list-icons", "bigtiles"},
    {"view-grid", "smalltiles"},
    {"view-list-text", "bullets"},
    {"view-list-details", "details"},
    {"view-history", "clock"},
    {"view-task-add", "clipboard +plus"},
    {"view-hidden", "eye slash"},
    {"view-visible", "eye"},
    {"view-filter", "funnel"},
    // Ours alone: a document's line ends, carriage return and line feed
    {"tabrix-line-end-crlf", "return"},
    {"tabrix-line-end-lf", "linefeed"},
    {"tabrix-line-end-cr", "carriage"},
};

// The families of names without a drawing of their own, by how they begin.
constexpr TOwnGlyph kFamilies[] = {
    {"folder", "folder"},        {"text-", "page lines"}, {"image-", "picture"},  {"audio-", "page note"},
    {"video-", "film"},          {"go-", "arrowright"},   {"arrow-", "arrowright"}, {"edit-", "page lines +pencil"},
    {"view-", "bigtiles"},       {"network-", "network"}, {"media-", "play"},     {"zoom-", "magnifier"},
    {"list-", "bullets"},        {"format-", "lines"},    {"insert-", "page +plus"}, {"dialog-", "error"},
};

// Shared by the routines below. Several outlines are taken from the fill with darker(), so a
// change here moves the fill and its edge together.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kBlue(0x1D, 0x4E, 0x89);
const QColor kGreen(0x2E, 0x8B, 0x3E);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kFolder(0xE8, 0xB8, 0x40);
const QColor kFolderEdge(0x8A, 0x6A, 0x10);
const QColor kGrey(0x90, 0x90, 0x90);

// The width is in glyph units and grows with the painter's scale: a width of 1 is one pixel in a
// 16 pixel icon and two in a 32 pixel one. The round cap is also what makes drawPoint() leave a
// round dot as wide as the pen.
QPen Pen(const QColor& colour, qreal width = 1.0) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet whose top right corner is cut by 3 units, so the rectangle must be wider and taller than
// that. With the default one the cut runs from (10,1) to (13,4), and the polyline through (10,4)
// adds the folded flap.
void Page(QPainter& p, const QRectF& r = QRectF(3, 1, 10, 14)) {
  QPainterPath sheet;
  sheet.moveTo(r.left(), r.top());
  sheet.lineTo(r.right() - 3, r.top());
  sheet.lineTo(r.right(), r.top() + 3);
  sheet.lineTo(r.right(), r.bottom());
  sheet.lineTo(r.left(), r.bottom());
  sheet.closeSubpath();
  p.setPen(Pen(kInk));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.drawPolyline(QPolygonF({QPointF(r.right() - 3, r.top()), QPointF(r.right() - 3, r.top() + 3),
                            QPointF(r.right(), r.top() + 3)}));
}

// Placed to fall inside the default Page(), which spans 3 to 13 across. The last line stops at 9
// instead of 11, like the end of a paragraph.
void Lines(QPainter& p) {
  p.setPen(Pen(kGrey, 1.2));
  for (int y : {6, 8, 10, 12}) p.drawLine(QPointF(5, y), QPointF(y == 12 ? 9 : 11, y));
}

// The darker back with its tab is painted first and stays visible above the front. The front is a
// plain rectangle when closed; when open it is a leaning flap whose top edge is shifted to the
// right of its bottom edge.
void Folder(QPainter& p, bool open) {
  p.setPen(Pen(kFolderEdge));
  p.setBrush(kFolder.darker(110));
  p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(6, 3), QPointF(7.5, 4.5), QPointF(15, 4.5), QPointF(15, 14),
                           QPointF(1, 14)}));
  p.setBrush(kFolder);
  if (open)
    p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(15.5, 7), QPointF(13.5, 14), QPointF(1, 14)}));
  else
    p.drawRect(QRectF(1, 6, 14, 8));
}

// An arrow pointing right, turned by the angle about the middle.
void Arrow(QPainter& p, qreal angle, const QColor& colour = kBlue) {
  // The y axis points down, so a positive angle turns clockwise: at 90 the tip (14,8) lands on
  // (8,14) and the arrow points down, while 270 and -90 both point up. Saving here lets callers
  // that have already moved or scaled the painter keep their own transform.
  p.save();
  p.translate(8, 8);
  p.rotate(angle);
  p.translate(-8, -8);
  p.setPen(Pen(colour.darker(130)));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({QPointF(2, 6.5), QPointF(8.5, 6.5), QPointF(8.5, 3), QPointF(14, 8), QPointF(8.5, 13),
                           QPointF(8.5, 9.5), QPointF(2, 9.5)}));
  p.restore();
}

// In the glyph table the bars are named before their arrows, so the arrow's tip is painted over
// the bar it runs into.
void Bar(QPainter& p, const QLineF& line) {
  p.setPen(Pen(kBlue.darker(130), 2));
  p.drawLine(line);
}

// The strokes are this thick because the sign serves mostly as an emblem, drawn at 9/16 of its
// size: 3.5 units shrink to about 2, which still shows in a 16 pixel icon.
void Plus(QPainter& p) {
  p.setPen(Pen(kGreen, 3.5));
  p.drawLine(QPointF(8, 3), QPointF(8, 13));
  p.drawLine(QPointF(3, 8), QPointF(13, 8));
}

void Minus(QPainter& p) {
  p.setPen(Pen(kRed, 3.5));
  p.drawLine(QPointF(3, 8), QPointF(13, 8));
}

void Cross(QPainter& p) {
  p.setPen(Pen(kRed, 3));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void Check(QPainter& p) {
  p.setPen(Pen(kGreen, 3));
  p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
}

void Stop(QPainter& p) {
  QPolygonF octagon;
  // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right; starting at 0
  // would stand the octagon on a corner. The first corner is 7 units from the middle, at about
  // (14.5, 10.7).
  for (int i = 0; i < 8; ++i) {
    const qreal a = (22.5 + 45 * i) * M_PI / 180;
    octagon << QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
  }
  p.setPen(Pen(kRed.darker(140)));
  p.setBrush(kRed);
  p.drawPolygon(octagon);
  p.setPen(Pen(Qt::white, 2));
  p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
}

void Error(QPainter& p) {
  p.setPen(Pen(kRed.darker(140)));
  p.setBrush(kRed);
  p.drawEllipse(QRectF(1, 1, 14, 14));
  p.setPen(Pen(Qt::white, 2));
  p.drawLine(QPointF(5, 5), QPointF(11, 11));
  p.drawLine(QPointF(11, 5), QPointF(5, 11));
}

// A round arrow turning the way the sign says (1 clockwise).
void RoundArrow(QPainter& p, const QColor& colour, int turn, qreal start, qreal span) {
  // A circle of radius 5 about (8,8); the tip computed below repeats these numbers and must change
  // with them.
  const QRectF round(3, 3, 10, 10);
  p.setPen(Pen(colour, 2));
  p.setBrush(Qt::NoBrush);
  // drawArc() counts in sixteenths of a degree and runs counter-clockwise for a positive span,
  // hence the minus for a clockwise turn. The refresh sign, with start 150 and span 280, passes
  // 2400 and -4480.
  p.drawArc(round, int(start * 16), int(turn * -span * 16));
  // The angle where the arc stops: 150 - 280 = -130 degrees for the refresh sign, which puts the
  // arc's end near (4.8, 11.8), at the lower left. The sine is subtracted because y grows
  // downwards.
  const qreal end = (start - turn * span) * M_PI / 180;
  const QPointF tip(8 + 5 * std::cos(end), 8 - 5 * std::sin(end));
  // The head points along the way the arc runs.
  const QPointF along(turn * std::sin(end), turn * std::cos(end));
  // The unit direction turned by a right angle; the head reaches 3 units onwards from the arc's
  // end and 3 to either side of it.
  const QPointF across(-along.y(), along.x());
  p.setPen(Pen(colour));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({tip + along * 3, tip + across * 3, tip - across * 3}));
}

void Undo(QPainter& p, bool redo) {
  p.setPen(Pen(kBlue, 2));
  // A filled path would close the open curve and paint its inside, so the brush is off until the
  // head is drawn.
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  // Mirrors the x offsets about the middle, so one set of numbers serves both signs: the curve
  // starts at x 4 for undo and at x 12 for redo.
  const qreal side = redo ? -1 : 1;
  path.moveTo(8 + side * -4, 6);
  path.cubicTo(QPointF(8 + side * 4, 6), QPointF(8 + side * 7, 9), QPointF(8 + side * 3, 13));
  p.drawPath(path);
  p.setPen(Pen(kBlue));
  p.setBrush(kBlue);
  // For undo x is 3 and the head's tip is at (2,6), pointing left; for redo x is 13 and the tip is
  // at (14,6), pointing right.
  const qreal x = 8 + side * -5;
  p.drawPolygon(QPolygonF({QPointF(x - side * 1, 6), QPointF(x + side * 3, 2.5), QPointF(x + side * 3, 9.5)}));
}

// The offset lets the \"disks\" part paint two of them; the single disk stays at the origin and
// spans 2 to 14.
void Disk(QPainter& p, const QPointF& at = QPointF(0, 0)) {
  p.save();
  p.translate(at);
  p.setPen(Pen(kBlue.darker(150)));
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({QPointF(2, 2), QPointF(12.5, 2), QPointF(14, 3.5), QPointF(14, 14), QPointF(2, 14)}));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 2, 7, 4.5));
  p.setBrush(QColor(0xD0, 0xD0, 0xD0));
  p.drawRect(QRectF(4.5, 9, 7, 5));
  p.restore();
}

void Printer(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  p.setBrush(QColor(0xB0, 0xB0, 0xB0));
  p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
  // The lower sheet comes after the body, so it seems to hang out of the front, while the body
  // hides the foot of the upper sheet.
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 10, 8, 4.5));
  p.setPen(Pen(kGreen, 1.5));
  p.drawPoint(QPointF(12.5, 8));
}

void Scissors(QPainter& p) {
  p.setPen(Pen(kInk, 1.4));
  p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
  p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
  p.setPen(Pen(kRed, 1.6));
  // Keeps the finger rings open; the blades cross at x 8 and each ends at the ring on its far
  // side.
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(2, 10, 4.5, 4.5));
  p.drawEllipse(QRectF(9.5, 10, 4.5, 4.5));
}

void Clipboard(QPainter& p) {
  p.setPen(Pen(QColor(0x6B, 0x45, 0x20)));
  p.setBrush(QColor(0xB0, 0x80, 0x50));
  p.drawRoundedRect(QRectF(2, 2, 12, 13.5), 1.5, 1.5);
  p.setBrush(Qt::white);
  p.setPen(Pen(kInk));
  p.drawRect(QRectF(4, 4.5, 8, 9.5));
  p.setBrush(kGrey);
  p.drawRect(QRectF(5.5, 1, 5, 2.5));
}

// The handle goes first so that the lens covers its rounded inner end. The lens has radius 5 about
// (6.5, 6.5), so its rim meets the diagonal almost exactly where the handle starts, at (10,10).
void Magnifier(QPainter& p) {
  p.setPen(Pen(kInk, 2.5));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QColor(0xD8, 0xEC, 0xFF));
  p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
}

void Gear(QPainter& p) {
  p.save();
  p.translate(8, 8);
  p.setPen(Pen(kInk));
  p.setBrush(kGrey);
  // Eight turns of 45 degrees make one tooth into a full ring and bring the painter back to where
  // it began. The teeth reach from 3.5 to 7.5 units out, and the disc of radius 5 drawn next hides
  // their inner ends.
  for (int i = 0; i < 8; ++i) {
    p.drawRect(QRectF(-1.5, -7.5, 3, 4));
    p.rotate(45);
  }
  p.drawEllipse(QRectF(-5, -5, 10, 10));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(-2, -2, 4, 4));
  p.restore();
}

void Pencil(QPainter& p) {
  p.save();
  p.translate(8, 8);
  // The pencil is laid out upright with its point at the bottom; the turn carries the point from
  // (0, 7.5) to the lower left, near (2.7, 13.3), and the red end to the upper right.
  p.rotate(45);
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xF0, 0xC0, 0x30));
  p.drawRect(QRectF(-2, -7, 4, 10));
  p.setBrush(QColor(0xF0, 0xD8, 0xB0));
  p.drawPolygon(QPolygonF({QPointF(-2, 3), QPointF(2, 3), QPointF(0, 7.5)}));
  p.setBrush(kRed);
  p.drawRect(QRectF(-2, -8, 4, 1.5));
  p.restore();
}

void Star(QPainter& p) {
  QPolygonF star;
  // Ten corners, 36 degrees apart, take radius 7 and 3 in turn, beginning with a tip straight up.
  // The centre lies at y 8.5 because the two lower tips reach down less far than the top one
  // reaches up: the star spans about 1.5 to 14.2.
  for (int i = 0; i < 10; ++i) {
    const qreal a = (-90 + 36 * i) * M_PI / 180;
    const qreal r = i % 2 ? 3 : 7;
    star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
  }
  p.setPen(Pen(QColor(0xB0, 0x80, 0x00)));
  p.setBrush(QColor(0xFF, 0xD0, 0x20));
  p.drawPolygon(star);
}

void Globe(QPainter& p) {
  p.setPen(Pen(kBlue.darker(120)));
  p.setBrush(QColor(0x7C, 0xB8, 0xF0));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::NoBrush);
  // The narrow ellipse gives the two curved meridians, and the lines after it the equator and the
  // middle one.
  p.drawEllipse(QRectF(5, 1.5, 6, 13));
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
}

void Network(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0x7C, 0xB8, 0xF0));
  p.drawRect(QRectF(1.5, 1.5, 7, 5));
  p.drawRect(QRectF(7.5, 9.5, 7, 5));
  p.setPen(Pen(kInk, 1.5));
  // Leaves the first box at the middle of its bottom edge, (5, 6.5), and enters the second at the
  // middle of its left edge, (7.5, 12). Moving a box means moving these points too.
  p.drawPolyline(QPolygonF({QPointF(5, 6.5), QPointF(5, 12), QPointF(7.5, 12)}));
}

void Chain(QPainter& p) {
  p.save();
  p.translate(8, 8);
  // Both links lie along one axis, which the turn lifts towards the upper right. They overlap from
  // -1 to 1 on that axis, which makes them look joined.
  p.rotate(-45);
  p.setPen(Pen(kBlue, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(-7.5, -2.5, 8.5, 5), 2.5, 2.5);
  p.drawRoundedRect(QRectF(-1, -2.5, 8.5, 5), 2.5, 2.5);
  p.restore();
}

void Picture(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xCC, 0xE6, 0xFF));
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  // The hills and the sun have no outline; they stay half a unit inside the frame so that its line
  // is not painted over.
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6.5, 7), QPointF(9.5, 10.5), QPointF(11, 9), QPointF(14, 13)}));
  p.setBrush(QColor(0xFF, 0xC0, 0x20));
  p.drawEllipse(QRectF(9.5, 4, 3, 3));
}

void Note(QPainter& p) {
  p.setPen(Pen(kBlue, 1.5));
  p.drawLine(QPointF(7.5, 11.5), QPointF(7.5, 3));
  p.drawLine(QPointF(7.5, 3), QPointF(11.5, 5));
  p.setPen(Pen(kBlue));
  p.setBrush(kBlue);
  p.drawEllipse(QRectF(3.5, 9.5, 4.5, 3.5));
}

void Film(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0x40, 0x40, 0x40));
  p.drawRect(QRectF(2, 1.5, 12, 13));
  p.setBrush(QColor(0x9C, 0xC8, 0xF0));
  p.drawRect(QRectF(4.5, 3.5, 7, 4));
  p.drawRect(QRectF(4.5, 8.5, 7, 4));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The holes lie in the strips beside the two pictures and mirror each other about x 8: 2.5 to
  // 3.7 on the left, 12.3 to 13.5 on the right.
  for (int y : {3, 6, 9, 12}) {
    p.drawRect(QRectF(2.5, y, 1.2, 1.2));
    p.drawRect(QRectF(12.3, y, 1.2, 1.2));
  }
}

void Grid(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.setBrush(QColor(0x9C, 0xC8, 0xF0));
  // The tinted heading row ends at 5.5, the same height as the first line across, so the two have
  // to move together.
  p.drawRect(QRectF(1.5, 2.5, 13, 3));
  for (qreal x : {5.8, 10.2}) p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
  for (qreal y : {5.5, 9.5}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
}

void Bullets(QPainter& p) {
  for (int y : {3, 8, 13}) {
    // The pen is set anew in each round because the dot and the line need different ones; the dot
    // is a single point drawn with a wide round pen.
    p.setPen(Pen(kBlue, 2.5));
    p.drawPoint(QPointF(3, y));
    p.setPen(Pen(kInk, 1.4));
    p.drawLine(QPointF(6, y), QPointF(14, y));
  }
}

void Braces(QPainter& p) {
  p.setPen(Pen(kBlue, 1.5));
  p.setBrush(Qt::NoBrush);
  for (const qreal side : {-1.0, 1.0}) {
    QPainterPath brace;
    const qreal x = 8 + side * 4;
    brace.moveTo(x, 2.5);
    brace.quadTo(x - side * 2, 2.5, x - side * 2, 5.5);
    brace.quadTo(x - side * 2, 8, x - side * 3.5, 8);
    brace.quadTo(x - side * 2, 8, x - side * 2, 10.5);
    brace.quadTo(x - side * 2, 13.5, x, 13.5);
    p.drawPath(brace);
  }
}

// A word or sign drawn in the glyph's own lettering: the formats of text are
// pictured by the text they make.
void Lettering(QPainter& p, const QString& text, bool bold, bool italic, bool underline, const QColor& colour = kInk) {
  QFont font(QStringLiteral("DejaVu Serif"));
  // A size in glyph units, since the painter is scaled: 13 gives letters of 13 pixels in a 16
  // pixel icon and 26 in a 32 pixel one. Where the named font is not installed Qt substitutes
  // another, so the shapes may differ between systems.
  font.setPixelSize(13);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void Eye(QPainter& p) {
  QPainterPath lids;
  lids.moveTo(1, 8);
  // A curve of this kind goes only halfway to its control point: with the controls at y 1 and 15
  // the lids reach 4.5 and 11.5, which leaves room for the iris between 5.5 and 10.5.
  lids.quadTo(8, 1, 15, 8);
  lids.quadTo(8, 15, 1, 8);
  p.setPen(Pen(kInk));
  p.setBrush(Qt::white);
  p.drawPath(lids);
  p.setBrush(kBlue);
  p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
}

void Funnel(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(kBlue.lighter(150));
  p.drawPolygon(QPolygonF({QPointF(1.5, 2), QPointF(14.5, 2), QPointF(9.5, 8), QPointF(9.5, 14), QPointF(6.5, 12),
                           QPointF(6.5, 8)}));
}

void Wand(QPainter& p) {
  p.setPen(Pen(kInk, 2));
  p.drawLine(QPointF(2, 14), QPointF(9, 7));
  p.setPen(Pen(QColor(0xE0, 0xA0, 0x00), 1.3));
  const QPointF tip(11, 5);
  for (int i = 0; i < 4; ++i) {
    const qreal a = i * M_PI / 4;
    const QPointF ray(3.5 * std::cos(a), 3.5 * std::sin(a));
    p.drawLine(tip - ray, tip + ray);
  }
}

void House(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(kRed);
  p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(15, 8), QPointF(1, 8)}));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3, 8, 10, 6.5));
  p.setBrush(QColor(0x8A, 0x5A, 0x30));
  p.drawRect(QRectF(6.5, 10, 3, 4.5));
}

void Ribbon(QPainter& p) {
  p.setPen(Pen(kRed.darker(140)));
  p.setBrush(kRed);
  p.drawPolygon(QPolygonF({QPointF(4, 1), QPointF(12, 1), QPointF(12, 15), QPointF(8, 11), QPointF(4, 15)}));
}

// The long hand points straight up and the short one to about four o'clock.
void Clock(QPainter& p) {
  p.setPen(Pen(kInk, 1.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(Pen(kBlue, 1.5));
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// A polyline is not closed, so the tray stays open at the top, where the small arrow enters or
// leaves.
void Tray(QPainter& p) {
  p.setPen(Pen(kInk, 1.5));
  p.drawPolyline(QPolygonF({QPointF(1.5, 10), QPointF(1.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 10)}));
}

// An arrow drawn over a tray or cloud: a narrower one in the middle.
void SmallArrow(QPainter& p, bool up) {
  p.save();
  // The arrow's middle goes to (8,7), one unit above the centre. Scaled by 0.7 it spans 2.8 to
  // 11.2 in height, clear of the tray's floor at 14.5.
  p.translate(8, 7);
  p.scale(0.7, 0.7);
  p.translate(-8, -8);
  Arrow(p, up ? -90 : 90, kGreen);
  p.restore();
}

void Cloud(QPainter& p) {
  QPainterPath cloud;
  cloud.addEllipse(QRectF(1, 6, 7, 7));
  cloud.addEllipse(QRectF(4, 2.5, 8, 8));
  cloud.addEllipse(QRectF(8.5, 6, 6.5, 7));
  cloud.addRect(QRectF(4.5, 9, 7, 4));
  p.setPen(Pen(kBlue));
  p.setBrush(QColor(0xD8, 0xEC, 0xFF));
  // simplified() merges the overlapping shapes into one outline. Without it the inner edges would
  // be drawn, and the default odd-even filling would leave gaps where two shapes overlap.
  p.drawPath(cloud.simplified());
}

void Form(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xE0, 0xE0, 0xE0));
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 3.5, 9, 3));
  p.drawRect(QRectF(3.5, 8, 9, 3));
  p.setBrush(kBlue);
  p.drawRect(QRectF(9, 12, 3.5, 1.5));
}

// \"across\" tells how the panes lie, not how the divider runs: true puts them side by side with
// an upright line between them.
void Split(QPainter& p, bool across) {
  p.setPen(Pen(kInk));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.setPen(Pen(kBlue, 2));
  if (across)
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
  else
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

void Button(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xE4, 0xE4, 0xE4));
  p.drawRoundedRect(QRectF(1, 4, 14, 8), 2, 2);
  p.setPen(Pen(kInk, 1.2));
  p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
}

void Bucket(QPainter& p) {
  p.save();
  p.translate(7, 8);
  p.rotate(-20);
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawPolygon(QPolygonF({QPointF(-5, -4), QPointF(4, -4), QPointF(3, 5), QPointF(-4, 5)}));
  // Ends the tilt before the drop is drawn, so that the drop hangs straight beside the bucket.
  p.restore();
  p.setPen(Pen(kRed));
  p.setBrush(kRed);
  p.drawEllipse(QRectF(11.5, 9.5, 3, 4.5));
}

void Brush(QPainter& p) {
  p.save();
  p.translate(8, 8);
  // Laid out upright with the bristles at the bottom; the turn sends them to the lower left and
  // the handle to the upper right.
  p.rotate(45);
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0x8A, 0x5A, 0x30));
  p.drawRect(QRectF(-1, -8, 2, 8));
  p.setBrush(kGrey);
  p.drawRect(QRectF(-1.8, 0, 3.6, 2));
  p.setBrush(kRed);
  p.drawPolygon(QPolygonF({QPointF(-2, 2), QPointF(2, 2), QPointF(1, 7), QPointF(-1.5, 6)}));
  p.restore();
}

void Palette(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xF0, 0xD8, 0xB0));
  p.drawEllipse(QRectF(1, 2, 14, 12));
  const QColor colours[] = {kRed, kGreen, kBlue, QColor(0xFF, 0xC0, 0x20)};
  const QPointF spots[] = {{4.5, 6}, {8, 4.5}, {11.5, 6}, {11, 10}};
  // Colours and spots are paired by index, so both arrays need as many entries as this loop
  // counts. This form of drawEllipse() takes a centre and two radii, unlike the rectangles used
  // elsewhere.
  for (int i = 0; i < 4; ++i) {
    p.setBrush(colours[i]);
    p.drawEllipse(spots[i], 1.5, 1.5);
  }
}

void Wrench(QPainter& p) {
  p.save();
  p.translate(8, 8);
  p.rotate(45);
  p.setPen(Pen(kInk));
  p.setBrush(kGrey);
  p.drawRect(QRectF(-1.5, -3, 3, 10.5));
  p.drawEllipse(QRectF(-4, -8, 8, 7));
  // The jaw's opening is painted white, not cut out, so it stays white on a coloured background.
  // It starts above the head's top edge so that the jaw is open at that end.
  p.setBrush(Qt::white);
  p.drawRect(QRectF(-1.5, -8.5, 3, 4));
  p.restore();
}

void Terminal(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0x20, 0x20, 0x20));
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.setPen(Pen(QColor(0x40, 0xE0, 0x40), 1.4));
  p.drawPolyline(QPolygonF({QPointF(4, 5.5), QPointF(6.5, 8), QPointF(4, 10.5)}));
  p.drawLine(QPointF(8, 10.5), QPointF(11.5, 10.5));
}

void Door(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0x8A, 0x5A, 0x30));
  p.drawRect(QRectF(2, 1.5, 7, 13));
  p.setPen(Pen(QColor(0xFF, 0xD0, 0x20), 1.5));
  p.drawPoint(QPointF(7.5, 8));
  p.save();
  // Maps a point (x,y) of the arrow to (6 + 0.6x, 3 + 0.6y): the tail starts at 7.2, inside the
  // door, and the tip comes out at 14.4.
  p.translate(6, 3);
  p.scale(0.6, 0.6);
  Arrow(p, 0, kRed);
  p.restore();
}

void Book(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0x3C, 0x6E, 0xA8));
  p.drawRect(QRectF(2.5, 1.5, 11, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 12, 9.5, 2.5));
  p.setPen(Pen(Qt::white, 1.2));
  p.drawLine(QPointF(5.5, 5), QPointF(11, 5));
}

void Anchor(QPainter& p) {
  p.setPen(Pen(kBlue, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(6.5, 1, 3, 3));
  p.drawLine(QPointF(8, 4), QPointF(8, 14));
  p.drawLine(QPointF(5, 6.5), QPointF(11, 6.5));
  // Starts at the left and runs half a turn counter-clockwise, which is the lower half of the
  // ellipse; its lowest point, (8,14), meets the foot of the shank.
  p.drawArc(QRectF(2.5, 5, 11, 9), 180 * 16, 180 * 16);
}

void Bubble(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xFF, 0xF4, 0xB0));
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(1, 2, 14, 9), 3, 3);
  QPainterPath tail;
  tail.moveTo(4, 10);
  tail.lineTo(3.5, 14.5);
  tail.lineTo(8, 10.5);
  tail.closeSubpath();
  // The tail starts at y 10, inside the bubble that ends at 11, so the union has one outline and
  // no line between bubble and tail.
  p.drawPath(bubble.united(tail));
}

void Eraser(QPainter& p) {
  p.save();
  p.translate(8, 8);
  p.rotate(-35);
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xF0, 0x90, 0xA0));
  p.drawRect(QRectF(-6, -3, 7, 6));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1, -3, 5, 6));
  // The line beneath has to be level, so the eraser's tilt ends first.
  p.restore();
  p.setPen(Pen(kGrey));
  p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
}

void Rule(QPainter& p) {
  p.setPen(Pen(kGrey, 1.2));
  for (int y : {3, 5, 11, 13}) p.drawLine(QPointF(2, y), QPointF(14, y));
  p.setPen(Pen(kInk, 2.2));
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

void Centred(QPainter& p) {
  p.setPen(Pen(kInk, 1.5));
  // Half the length of each line, measured from x 8 to either side: 6 gives a line from 2 to 14, 3
  // one from 5 to 11.
  const qreal halves[] = {6, 4, 6, 3};
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(8 - halves[i], 3 + i * 3.3), QPointF(8 + halves[i], 3 + i * 3.3));
}

// Stands to the right of the short last line of Lines(), which ends at x 9, so the two parts
// together look like text being typed.
void Caret(QPainter& p) {
  p.setPen(Pen(kBlue, 1.5));
  p.drawLine(QPointF(12, 10), QPointF(12, 15));
}

void Tiles(QPainter& p, int across) {
  // The square inside a margin of 1 is shared out evenly, and a tile is 1.6 smaller than its cell
  // to leave a gap. With 2 across a cell is 7 and the tiles run from 1.6 to 7 and from 8.6 to 14.
  // The count must not be zero.
  const qreal cell = 14.0 / across;
  p.setPen(Pen(kInk, 0.8));
  p.setBrush(kBlue.lighter(160));
  for (int row = 0; row < across; ++row)
    for (int column = 0; column < across; ++column)
      p.drawRect(QRectF(1 + column * cell + 0.6, 1 + row * cell + 0.6, cell - 1.6, cell - 1.6));
}

void Details(QPainter& p) {
  p.setPen(Pen(kInk, 1.2));
  for (int y : {3, 6, 9, 12}) {
    p.drawLine(QPointF(1.5, y), QPointF(7, y));
    p.drawLine(QPointF(9, y), QPointF(14.5, y));
  }
  // The first row is painted over with one unbroken blue line, the heading above both columns, so
  // this has to follow the loop.
  p.setPen(Pen(kBlue, 1.5));
  p.drawLine(QPointF(1.5, 3), QPointF(14.5, 3));
}

void Slash(QPainter& p) {
  p.setPen(Pen(kRed, 2));
  p.drawLine(QPointF(2, 14), QPointF(14, 2));
}

void Ruler(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(QColor(0xF0, 0xD0, 0x60));
  p.drawRect(QRectF(0.5, 5, 15, 6));
  // Ticks stand at every second unit from 2 to 14; those at 4, 8 and 12 are the longer ones.
  for (int x = 2; x < 15; x += 2) p.drawLine(QPointF(x, 5), QPointF(x, x % 4 ? 7 : 8.5));
}

void Wheel(QPainter& p) {
  // With an outline each sector would show its edges; the ring is drawn once at the end instead.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    // The hue equals the angle at which the sector starts, so six steps of 60 go once round the
    // colours. drawPie() takes sixteenths of a degree, like drawArc().
    p.setBrush(QColor::fromHsv(i * 60, 220, 230));
    p.drawPie(QRectF(1.5, 1.5, 13, 13), i * 60 * 16, 60 * 16);
  }
  p.setPen(Pen(kInk));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void Dropper(QPainter& p) {
  p.save();
  p.translate(8, 8);
  // The dropper is built upright with the bulb on top; the turn brings its tip to the lower left.
  p.rotate(45);
  p.setPen(Pen(kInk));
  p.setBrush(kInk);
  p.drawRoundedRect(QRectF(-2.5, -8, 5, 4), 1.5, 1.5);
  p.setBrush(QColor(0xD8, 0xEC, 0xFF));
  p.drawRect(QRectF(-1.2, -4, 2.4, 8));
  p.drawLine(QPointF(0, 4), QPointF(0, 7.5));
  p.restore();
}

void Plug(QPainter& p) {
  p.setPen(Pen(kInk));
  p.setBrush(kGrey);
  p.drawRoundedRect(QRectF(3, 4, 10, 6), 1.5, 1.5);
  p.setPen(Pen(kInk, 1.5));
  p.drawLine(QPointF(6, 1), QPointF(6, 4));
  p.drawLine(QPointF(10, 1), QPointF(10, 4));
  p.drawLine(QPointF(8, 10), QPointF(8, 15));
}

// The second sheet is painted over the lower right of the first, so the order decides which one
// lies in front.
void Pages(QPainter& p) {
  Page(p, QRectF(1.5, 1, 8, 10));
  Page(p, QRectF(6.5, 5, 8, 10));
}

void Play(QPainter& p) {
  p.setPen(Pen(kGreen.darker(130)));
  p.setBrush(kGreen);
  p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
}

// A line end as the keys of a typewriter move: the carriage back to the
// left, the paper a line up, or both (the return key's arrow).
void LineEnd(QPainter& p, bool back, bool down) {
  p.setPen(Pen(kBlue, 2));
  p.setBrush(Qt::NoBrush);
  QPolygonF way;
  // With both flags the line goes from (13,2) down to (13,10) and left to (5,10), the corner being
  // added twice without effect. A line feed alone runs down the middle, a carriage return alone
  // starts at x 14.
  if (down) way << QPointF(back ? 13 : 8, 2) << QPointF(back ? 13 : 8, back ? 10 : 11);
  if (back) way << QPointF(back && down ? 13 : 14, 10) << QPointF(5, 10);
  p.drawPolyline(way);
  p.setPen(Pen(kBlue));
  p.setBrush(kBlue);
  // The head follows \"back\" whenever it is set, so the return arrow ends pointing left. At least
  // one flag is expected: with neither there would be no line, just a head pointing down.
  const QPointF tip = back ? QPointF(2, 10) : QPointF(8, 14.5);
  if (back)
    p.drawPolygon(QPolygonF({tip, tip + QPointF(4, -3.5), tip + QPointF(4, 3.5)}));
  else
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-3.5, -4), tip + QPointF(3.5, -4)}));
  if (!down && back) {
    // The carriage's side: the left margin it returns to.
    p.setPen(Pen(kInk, 1.5));
    p.drawLine(QPointF(1, 4), QPointF(1, 15));
  }
}

void Omega(QPainter& p) { Lettering(p, QStringLiteral("\u03A9"), true, false, false, kBlue); }

// Paints one named part and tells whether the name was known; an unknown name leaves the painter
// untouched.
bool Part(QPainter& p, const QString& part) {
  using TDraw = void (*)(QPainter&);
  // Built once, on the first call. The entries are plain function pointers, so a routine that
  // takes more than the painter, even with a default value, needs a lambda around it, and that
  // lambda may not capture anything.
  static const QHash<QString, TDraw> parts = {
      {QStringLiteral("page"), [](QPainter& q) { Page(q); }},
      {QStringLiteral("lines"), Lines},
      {QStringLiteral("pages"), Pages},
      {QStringLiteral("folder"), [](QPainter& q) { Folder(q, false); }},
      {QStringLiteral("folderopen"), [](QPainter& q) { Folder(q, true); }},
      {QStringLiteral("arrowright"), [](QPainter& q) { Arrow(q, 0); }},
      {QStringLiteral("arrowdown"), [](QPainter& q) { Arrow(q, 90); }},
      {QStringLiteral("arrowleft"), [](QPainter& q) { Arrow(q, 180); }},
      {QStringLiteral("arrowup"), [](QPainter& q) { Arrow(q, 270); }},
      {QStringLiteral("bartop"), [](QPainter& q) { Bar(q, QLineF(2, 1.5, 14, 1.5)); }},
      {QStringLiteral("barbottom"), [](QPainter& q) { Bar(q, QLineF(2, 14.5, 14, 14.5)); }},
      {QStringLiteral("barleft"), [](QPainter& q) { Bar(q, QLineF(1.5, 2, 1.5, 14)); }},
      {QStringLiteral("barright"), [](QPainter& q) { Bar(q, QLineF(14.5, 2, 14.5, 14)); }},
      {QStringLiteral("plus"), Plus},
      {QStringLiteral("minus"), Minus},
      {QStringLiteral("cross"), Cross},
      {QStringLiteral("check"), Check},
      {QStringLiteral("stop"), Stop},
      {QStringLiteral("error"), Error},
      {QStringLiteral("refresh"), [](QPainter& q) { RoundArrow(q, kGreen, 1, 150, 280); }},
      {QStringLiteral("undo"), [](QPainter& q) { Undo(q, false); }},
      {QStringLiteral("redo"), [](QPainter& q) { Undo(q, true); }},
      {QStringLiteral("disk"), [](QPainter& q) { Disk(q); }},
      {QStringLiteral("disks"),
       [](QPainter& q) {
         q.save();
         // Unscaled, the front disk would reach from 6 to 18 and leave the square. At 0.8 the two
         // span 0.8 to 10.4 and 4.8 to 14.4, the second lying over the first.
         q.scale(0.8, 0.8);
         Disk(q, QPointF(-1, -1));
         Disk(q, QPointF(4, 4));
         q.restore();
       }},
      {QStringLiteral("printer"), Printer},
      {QStringLiteral("scissors"), Scissors},
      {QStringLiteral("clipboard"), Clipboard},
      {QStringLiteral("magnifier"), Magnifier},
      {QStringLiteral("gear"), Gear},
      {QStringLiteral("pencil"), Pencil},
      {QStringLiteral("star"), Star},
      {QStringLiteral("globe"), Globe},
      {QStringLiteral("network"), Network},
      {QStringLiteral("chain"), Chain},
      {QStringLiteral("picture"), Picture},
      {QStringLiteral("note"), Note},
      {QStringLiteral("film"), Film},
      {QStringLiteral("grid"), Grid},
      {QStringLiteral("bullets"), Bullets},
      {QStringLiteral("braces"), Braces},
      {QStringLiteral("bold"), [](QPainter& q) { Lettering(q, QStringLiteral("B"), true, false, false); }},
      {QStringLiteral("italic"), [](QPainter& q) { Lettering(q, QStringLiteral("I"), false, true, false); }},
      {QStringLiteral("underline"), [](QPainter& q) { Lettering(q, QStringLiteral("U"), false, false, true); }},
      {QStringLiteral("lowercase"), [](QPainter& q) { Lettering(q, QStringLiteral("ab"), false, false, false); }},
      {QStringLiteral("uppercase"), [](QPainter& q) { Lettering(q, QStringLiteral("AB"), false, false, false); }},
      {QStringLiteral("fontface"), [](QPainter& q) { Lettering(q, QStringLiteral("Aa"), false, true, false, kBlue); }},
      {QStringLiteral("omega"), Omega},
      {QStringLiteral("eye"), Eye},
      {QStringLiteral("slash"), Slash},
      {QStringLiteral("funnel"), Funnel},
      {QStringLiteral("wand"), Wand},
      {QStringLiteral("house"), House},
      {QStringLiteral("ribbon"), Ribbon},
      {QStringLiteral("clock"), Clock},
      {QStringLiteral("tray"), Tray},
      {QStringLiteral("smallup"), [](QPainter& q) { SmallArrow(q, true); }},
      {QStringLiteral("smalldown"), [](QPainter& q) { SmallArrow(q, false); }},
      {QStringLiteral("cloud"), Cloud},
      {QStringLiteral("form"), Form},
      {QStringLiteral("splitacross"), [](QPainter& q) { Split(q, true); }},
      {QStringLiteral("splitdown"), [](QPainter& q) { Split(q, false); }},
      {QStringLiteral("button"), Button},
      {QStringLiteral("bucket"), Bucket},
      {QStringLiteral("brush"), Brush},
      {QStringLiteral("palette"), Palette},
      {QStringLiteral("wrench"), Wrench},
      {QStringLiteral("terminal"), Terminal},
      {QStringLiteral("door"), Door},
      {QStringLiteral("book"), Book},
      {QStringLiteral("anchor"), Anchor},
      {QStringLiteral("bubble"), Bubble},
      {QStringLiteral("eraser"), Eraser},
      {QStringLiteral("rule"), Rule},
      {QStringLiteral("centred"), Centred},
      {QStringLiteral("caret"), Caret},
      {QStringLiteral("bigtiles"), [](QPainter& q) { Tiles(q, 2); }},
      {QStringLiteral("smalltiles"), [](QPainter& q) { Tiles(q, 3); }},
      {QStringLiteral("details"), Details},
      {QStringLiteral("ruler"), Ruler},
      {QStringLiteral("wheel"), Wheel},
      {QStringLiteral("dropper"), Dropper},
      {QStringLiteral("plug"), Plug},
      {QStringLiteral("play"), Play},
      {QStringLiteral("return"), [](QPainter& q) { LineEnd(q, true, true); }},
      {QStringLiteral("linefeed"), [](QPainter& q) { LineEnd(q, false, true); }},
      {QStringLiteral("carriage"), [](QPainter& q) { LineEnd(q, true, false); }},
  };
  const auto draw = parts.constFind(part);
  if (draw == parts.constEnd()) return false;
  // Keeps a part's pen, brush, font and transform from reaching the next one. The routine still
  // inherits what was set before, and an emblem starts with no pen and a white brush, so each
  // routine has to set what it draws with.
  p.save();
  (*draw)(p);
  p.restore();
  return true;
}

QPixmap DrawGlyph(const QString& parts, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap holds undefined pixels until it is filled, and whatever the parts leave bare must
  // stay see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // From here on the routines can work in 16 units whatever the size; in a 22 pixel icon one unit
  // is 1.375 pixels.
  p.scale(size / 16.0, size / 16.0);
  for (const QString& part : parts.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!part.startsWith(QLatin1Char('+'))) {
      Part(p, part);
      continue;
    }
    // An emblem: small, in the corner, on a white ground so that it stands
    // clear of what is below.
    p.save();
    // The emblem takes the 9 by 9 units from (7,7) to the bottom right corner. The ground is drawn
    // in full units, and only then does the scale squeeze the part's 16 units into those 9, so the
    // point (8,8) of a plus lands at (11.5, 11.5).
    p.translate(7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(QRectF(0, 0, 9, 9), 2, 2);
    p.scale(9 / 16.0, 9 / 16.0);
    Part(p, part.mid(1));
    p.restore();
  }
  return pixmap;
}

// The table of own drawings as a hash, made on the first call and shared afterwards by the lookup
// and by HasOwnGlyph().
const QHash<QString, QString>& Drawings() {
  static const QHash<QString, QString> drawings = [] {
    QHash<QString, QString> made;
    for (const TOwnGlyph& glyph : kOwnGlyphs)
      made.insert(QString::fromLatin1(glyph.Name), QString::fromLatin1(glyph.Parts));
    return made;
  }();
  return drawings;
}

// Goes from the exact to the general: \"Folder-Locked\" becomes \"folder-locked\", has no entry of
// its own and gets the plain folder of its family. A name that fits nothing still gets a lined
// page, so the result is not empty.
QString PartsOf(const QString& iconName) {
  const QString name = iconName.trimmed().toLower();
  if (const auto own = Drawings().constFind(name); own != Drawings().constEnd()) return *own;
  // The first family that fits wins. No beginning in the table is also the start of another, so
  // their order is free for now; a longer one added later would have to stand before its shorter
  // form.
  for (const TOwnGlyph& family : kFamilies)
    if (name.startsWith(QLatin1String(family.Name))) return QString::fromLatin1(family.Parts);
  return QStringLiteral("page lines");
}

}  // namespace

// An empty name gives a null icon, while any other name gives a drawing, if only the lined page.
QIcon OwnGlyphIcon(const QString& iconName) {
  if (iconName.isEmpty()) return {};
  // Keyed by the name as it was passed, before trimming and lowering, so two spellings of one name
  // are drawn and kept separately. Entries stay until the program ends.
  static QHash<QString, QIcon> drawn;
  if (const auto found = drawn.constFind(iconName); found != drawn.constEnd()) return *found;
  const QString parts = PartsOf(iconName);
  QIcon icon;
  // QIcon shrinks a larger pixmap for the sizes in between but does not enlarge one, so 32 pixels
  // is the most detail an icon has.
  for (int size : {16, 22, 32}) icon.addPixmap(DrawGlyph(parts, size));
  drawn.insert(iconName, icon);
  return icon;
}

// True just for names with an entry of their own; one served by a family or by the lined page
// gives false although OwnGlyphIcon() draws it. The trimming and lowering must stay the same as in
// PartsOf(), or the two would disagree.
bool HasOwnGlyph(const QString& iconName) { return Drawings().contains(iconName.trimmed().toLower()); }

}  // namespace tabrix
