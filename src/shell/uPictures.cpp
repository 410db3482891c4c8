#include "shell/uPictures.h"

#include "common/uResourceGlyphs.h"
#include "common/uToolbar97.h"
#include "common/uUIChores.h"
#include "shell/fSplash.h"
#include "shell/uColourToolbar.h"
#include "shell/uCommandIcons.h"
#include "shell/uToolbarRecords.h"
#include "platform/PTShellList.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>
#include <numbers>
#include <memory>

namespace tabrix {

namespace {

// One picture of the table: its name and how it is drawn. For a drawing the
// source names the routine below; for a toolbar, the default toolbar's
// caption ("Colors" for the colour toolbar); for a panel, the panel's row in
// kPanels.
struct TPictureRow {
  const char* Name;
  TPictureKind Kind;
  const char* Source;
};

constexpr TPictureRow kPictures[] = {
    // The wizards' picture beside their pages (the first for screens of 256
    // colours or fewer)
    {"bmpHalfWiz", TPictureKind::Drawing, "FewColourWizard"},
    {"bmpFullWiz", TPictureKind::Drawing, "Wizard"},
    // The welcome wizard's toolbars, each as the main window draws it
    {"bmpFileToolbar", TPictureKind::Toolbar, "File"},
    {"bmpEditToolbar", TPictureKind::Toolbar, "Edit"},
    {"bmpInsertTolbar", TPictureKind::Toolbar, "Insert"},
    {"bmpFormatToolbar", TPictureKind::Toolbar, "Format"},
    {"bmpnavigationToolbar", TPictureKind::Toolbar, "Navigation"},
    {"bmpStyleToolbar", TPictureKind::Toolbar, "Styles"},
    {"bmpColorToolbar", TPictureKind::Toolbar, "Colors"},
    // ... its Resource Manager panels, and the preview pane
    {"bmpLocalFilesPanel", TPictureKind::Panel, "Local Files"},
    {"bmppropertysheetpanel", TPictureKind::Panel, "HTML Property Sheet"},
    {"bmpWebsitespanel", TPictureKind::Panel, "WebSites"},
    {"bmpTagsPanel", TPictureKind::Panel, "HTML Tags"},
    {"bmpMacrosPanel", TPictureKind::Panel, "Macros"},
    {"bmpMultiline", TPictureKind::Panel, "MultiLine Clipboard"},
    {"bmpKitbagzpanel", TPictureKind::Panel, "Kitbagz"},
    {"bmpInternetPanel", TPictureKind::Panel, "Internet Files"},
    {"bmpbookmarksPanel", TPictureKind::Panel, "Bookmarks / Favorites"},
    {"bmpExtendedPanel", TPictureKind::Panel, "Extended Characters"},
    {"bmpScoutPanel", TPictureKind::Drawing, "Preview"},
    // The Multimedia Manager's thumbnail of a sound
    {"bmpMusicThumb", TPictureKind::Drawing, "MusicThumb"},
    // The product's picture on the splash and in the About box
    {"bmpBRSplash", TPictureKind::Drawing, "Splash"},
    // The Frames Wizard's pictures of frames arranged as rows and as columns
    {"ROW_PICTURE", TPictureKind::Drawing, "FrameRows"},
    {"COL_PICTURE", TPictureKind::Drawing, "FrameColumns"},
    // The picture the about box's eyes look at
    {"PICTURE", TPictureKind::Drawing, "Rainbow"},
    // The items of lists and trees (each the theme's icon of that meaning
    // where the theme has one, else our own), and the Document Size page's
    // three pictures
    {"icoInternetSite", TPictureKind::Drawing, "InternetSite"},
    {"icoAddInternetSite", TPictureKind::Drawing, "AddInternetSite"},
    {"icoFolder", TPictureKind::Drawing, "Folder"},
    {"icoLink", TPictureKind::Drawing, "Link"},
    {"icoTemplate", TPictureKind::Drawing, "Template"},
    {"icoExpressFile", TPictureKind::Drawing, "ExpressFile"},
    {"icoMMCategories", TPictureKind::Drawing, "MMCategories"},
    {"icoMMImages", TPictureKind::Drawing, "MMImages"},
    {"icoMMAnimations", TPictureKind::Drawing, "MMAnimations"},
    {"icoMMSounds", TPictureKind::Drawing, "MMSounds"},
    {"bmpSpeed", TPictureKind::Drawing, "Speed"},
    {"bmpSize", TPictureKind::Drawing, "Size"},
    {"bmpTime", TPictureKind::Drawing, "Time"},
    // The web-site image list beyond a site, a folder and a link: an open
    // folder, a remote folder not yet read, the Internet, and what a link
    // check finds; the state marks of a result and of a task, and a task's
    // priorities
    {"icoWebSite", TPictureKind::Drawing, "WebSite"},
    {"icoFolderOpen", TPictureKind::Drawing, "FolderOpen"},
    {"icoUnreadFolder", TPictureKind::Drawing, "UnreadFolder"},
    {"icoUnreadFolderOpen", TPictureKind::Drawing, "UnreadFolderOpen"},
    {"icoInternet", TPictureKind::Drawing, "Internet"},
    {"icoLocalLink", TPictureKind::Drawing, "LocalLink"},
    {"icoRemoteLink", TPictureKind::Drawing, "RemoteLink"},
    {"icoLocalImage", TPictureKind::Drawing, "LocalImage"},
    {"icoRemoteImage", TPictureKind::Drawing, "RemoteImage"},
    {"icoLocalObject", TPictureKind::Drawing, "LocalObject"},
    {"icoRemoteObject", TPictureKind::Drawing, "RemoteObject"},
    {"icoExternalResource", TPictureKind::Drawing, "ExternalResource"},
    {"icoStateUnverified", TPictureKind::Drawing, "StateUnverified"},
    {"icoStateOK", TPictureKind::Drawing, "StateOK"},
    {"icoStateFailed", TPictureKind::Drawing, "StateFailed"},
    {"icoStateVerifying", TPictureKind::Drawing, "StateVerifying"},
    {"icoTaskNotStarted", TPictureKind::Drawing, "TaskNotStarted"},
    {"icoTaskInProgress", TPictureKind::Drawing, "TaskInProgress"},
    {"icoTaskCompleted", TPictureKind::Drawing, "TaskCompleted"},
    {"icoPriorityHigh", TPictureKind::Drawing, "PriorityHigh"},
    {"icoPriorityNormal", TPictureKind::Drawing, "PriorityNormal"},
    {"icoPriorityLow", TPictureKind::Drawing, "PriorityLow"},
    // Create Kitbag's picture beside its boxes
    {"bmpCreateToolz", TPictureKind::Drawing, "CreateToolz"},
    // The status bar's marks of a document changed since it was saved, and
    // of one saved as it stands
    {"icoNotSaved", TPictureKind::Drawing, "NotSaved"},
    {"icoSaved", TPictureKind::Drawing, "Saved"},
};

// A Resource Manager panel as it looks: its tab's glyph and caption, the
// glyphs of its button bar, and a few rows of what it lists, each a glyph
// (a key of the icon table, or a theme name) and a text ("\t" parts a grid's
// name from its value).
struct TPanelLook {
  const char* Caption;
  const char* Tab;
  const char* Buttons;
  const char* Rows;
};

constexpr TPanelLook kPanels[] = {
    {"Local Files", "LocalFilesTab", "UpOneLevel LargeFiles smallfiles FileList Report",
     "folder:public_html|folder-pictures:images|text-html:index.html|text-html:contact.html|image-x-generic:logo.png"},
    {"HTML Property Sheet", "PropertySheetTab", "",
     "Tag:BODY|:bgcolor\t#FFFFFF|:text\t#000000|:link\t#0000FF|:vlink\t#800080|:background\t"},
    {"WebSites", "WebSitesTab", "OpenWebSite CloseWebSite WebSiteProperties WebSiteUpload WebSiteAddTask",
     "folder-html:My Web Site|text-html:index.html|text-html:products.html|text-css:site.css|image-x-generic:banner.gif"},
    {"HTML Tags", "TagsTab", "HideTag ShowTags FilterTag",
     "Tag:A|Tag:BODY|Tag:DIV|Tag:IMG|Tag:TABLE"},
    {"Macros", "MacrosTab", "AddMacroCategory AddEdit Delete Properties",
     "MacroFolderOpen:Headings|MacroItem:Insert date|MacroItem:Page footer|MacroFolderClosed:Tables"},
    {"MultiLine Clipboard", "ClipboardTab", "Copy Paste Delete Properties",
     "Paste:Navigation bar|Paste:Copyright line|Paste:Contact form"},
    {"Kitbagz", "KitbagzTab", "CreateKitbagz",
     "applications-graphics:Image editor|accessories-text-editor:Text editor|utilities-terminal:Terminal"},
    {"Internet Files", "InternetFilesTab", "ConnectSite DisconnectSite UpOneLevel Downloader",
     "folder-network:/public_html|folder:images|text-html:index.html|text-html:news.html"},
    {"Bookmarks / Favorites", "BookmarksTab", "ViewBookmarks BrowseHome",
     "folder:Links|bookmarks:Home page|bookmarks:HTML reference|bookmarks:Style sheets"},
    {"Extended Characters", "ExtendedTab", "InsertExtended ConvertExtended",
     ":\u00A9\t&copy;|:\u00AE\t&reg;|:\u00E9\t&eacute;|:\u00A3\t&pound;|:\u00BD\t&frac12;"},
};

const TPictureRow* RowOf(const QString& name) {
  for (const TPictureRow& row : kPictures)
    if (name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0) return &row;
  return nullptr;
}

// A glyph by a key of the icon table, else by a theme name.
QIcon GlyphOf(const QString& key) {
  if (key.isEmpty()) return {};
  if (const QIcon icon = CommandIcon(key); !icon.isNull()) return icon;
  return IconOfName(key);
}

QPixmap GlyphPixmap(const QString& key, int size) {
  const QIcon icon = GlyphOf(key);
  return icon.isNull() ? QPixmap() : icon.pixmap(size, size);
}

// ---------------------------------------------------------------------------
// Drawings

// A sheet of a page: white, a heading and lines of text.
void DrawPage(QPainter& p, const QRect& page, const QColor& ink) {
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(Qt::white);
  p.drawRect(page);
  p.fillRect(QRect(page.left() + 6, page.top() + 6, page.width() * 3 / 5, 6), ink);
  p.setPen(QPen(QColor(0x90, 0x90, 0x90), 2));
  for (int y = page.top() + 20; y < page.bottom() - 6; y += 8)
    p.drawLine(page.left() + 6, y, page.right() - 6 - (y % 3) * 6, y);
}

// The wizards' picture: a page with a wizard's wand on a blue ground, 130
// by 260 so that every wizard's paint box shows it whole.
QImage WizardPicture(bool fewColours) {
  QImage image(130, 260, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (fewColours) {
    p.fillRect(image.rect(), QColor(0, 0, 128));
  } else {
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0x10, 0x20, 0x70));
    sky.setColorAt(1, QColor(0x20, 0x90, 0xC0));
    p.fillRect(image.rect(), sky);
  }
  DrawPage(p, QRect(18, 110, 80, 104), QColor(0, 0, 128));
  p.setPen(QPen(QColor(0xA0, 0x40, 0x00), 2));
  p.setBrush(QColor(0xFF, 0xE0, 0x60));
  p.drawRect(QRect(58, 150, 54, 40));
  p.setPen(QPen(QColor(0xA0, 0x40, 0x00), 1));
  for (int y = 160; y < 186; y += 8) p.drawLine(64, y, 106, y);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF0, 0xF4, 0xFF));
  p.drawEllipse(QPoint(65, 56), 42, 42);
  if (const QPixmap wand = GlyphPixmap(QStringLiteral("bmpWizard"), 64); !wand.isNull())
    p.drawPixmap(33, 24, wand);
  p.setPen(QPen(QColor(0xFF, 0xF0, 0x80), 2));
  for (const QPoint& star : {QPoint(24, 30), QPoint(104, 44), QPoint(96, 96), QPoint(20, 86)}) {
    p.drawLine(star - QPoint(4, 0), star + QPoint(4, 0));
    p.drawLine(star - QPoint(0, 4), star + QPoint(0, 4));
  }
  return image;
}

// The preview pane below the documents: its buttons along the side and the
// page as a browser shows it.
QImage PreviewPicture() {
  QImage image(220, 150, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0xE8, 0xE8, 0xE8));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  int y = 4;
  for (const char* glyph : {"bmpScoutExpand", "bmpScoutGetPage", "bmpRulerToggle", "bmpSmallScoutRefresh"}) {
    if (const QPixmap pixmap = GlyphPixmap(QLatin1String(glyph), 16); !pixmap.isNull()) p.drawPixmap(4, y, pixmap);
    y += 22;
  }
  const QRect page(26, 4, 190, 142);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(Qt::white);
  p.drawRect(page);
  QFont font = p.font();
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0x00, 0x00, 0x80));
  p.drawText(QRect(page.left() + 8, page.top() + 6, page.width() - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Welcome"));
  p.setPen(QPen(QColor(0x90, 0x90, 0x90), 2));
  for (int line = 0; line < 4; ++line)
    p.drawLine(page.left() + 8, page.top() + 34 + line * 9, page.right() - 70 - (line % 2) * 10,
               page.top() + 34 + line * 9);
  const QRect picture(page.right() - 58, page.top() + 30, 50, 40);
  QLinearGradient hill(picture.topLeft(), picture.bottomLeft());
  hill.setColorAt(0, QColor(0x80, 0xC0, 0xFF));
  hill.setColorAt(1, QColor(0x30, 0xA0, 0x40));
  p.fillRect(picture, hill);
  p.setPen(QPen(QColor(0x00, 0x00, 0xEE), 1));
  font.setPixelSize(11);
  font.setBold(false);
  font.setUnderline(true);
  p.setFont(font);
  p.drawText(QPoint(page.left() + 8, page.top() + 90), QStringLiteral("Our products"));
  p.drawText(QPoint(page.left() + 8, page.top() + 106), QStringLiteral("Contact us"));
  return image;
}

// A sound's thumbnail: a note, on the ground of the list it goes into.
QImage MusicThumbPicture() {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  if (const QPixmap note = GlyphPixmap(QStringLiteral("audio-x-generic"), 48); !note.isNull()) p.drawPixmap(8, 8, note);
  return image;
}

// The Frames Wizard's picture beside "Arrange frames by:": a small browser
// window whose page is split into three frames, stacked as rows or side by
// side as columns, each in a tint of its own with a dark boundary between two.
QImage FrameArrangementPicture(bool rows) {
  constexpr int kWidth = 96, kHeight = 72, kTitle = 9, kFrames = 3;
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter paint(&picture);
  const QColor edge(0x40, 0x40, 0x40);
  // The window: its title bar with three buttons, then the page.
  const QRect window(0, 0, kWidth, kHeight);
  paint.fillRect(window, edge);
  paint.fillRect(QRect(1, 1, kWidth - 2, kTitle - 1), QColor(0x1F, 0x4E, 0x99));
  for (int i = 0; i < 3; ++i) paint.fillRect(QRect(kWidth - 8 - 6 * i, 3, 4, 4), QColor(0xE8, 0xE8, 0xE8));
  const QRect page(1, kTitle + 1, kWidth - 2, kHeight - kTitle - 2);
  // The frames, one tint each, a boundary of two pixels between two.
  const QColor tints[kFrames] = {QColor(0xD6, 0xE6, 0xFA), QColor(0xFA, 0xF0, 0xC8), QColor(0xD8, 0xF2, 0xD8)};
  const int length = rows ? page.height() : page.width();
  constexpr int kBoundary = 2;
  const int each = (length - (kFrames - 1) * kBoundary) / kFrames;
  for (int i = 0; i < kFrames; ++i) {
    const int from = i * (each + kBoundary);
    const int size = i + 1 < kFrames ? each : length - from;
    const QRect frame = rows ? QRect(page.left(), page.top() + from, page.width(), size)
                             : QRect(page.left() + from, page.top(), size, page.height());
    paint.fillRect(frame, tints[i]);
  }
  return picture;
}

QImage RainbowPicture() {
  QImage image(70, 200, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < image.height(); ++y)
    p.fillRect(0, y, image.width(), 1, QColor::fromHsv(y * 359 / image.height(), 160, 230));
  return image;
}

// ---------------------------------------------------------------------------
// Items of lists and trees, and small pictures beside values. Each is drawn
// on a grid of 32 by 32 so that it reads at 16 pixels as well.

using TGlyphPainter = void (*)(QPainter&);

QImage GlyphImage(TGlyphPainter draw, int size = 32) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  draw(p);
  return image;
}

QIcon GlyphIcon(TGlyphPainter draw) {
  QIcon icon;
  for (int size : {16, 22, 32, 48}) icon.addPixmap(QPixmap::fromImage(GlyphImage(draw, size)));
  return icon;
}

const QColor kOutline(0x50, 0x50, 0x50);

// A sheet with its top-right corner folded over.
void SheetGlyph(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(6.5, 2.5);
  sheet.lineTo(19.5, 2.5);
  sheet.lineTo(26.5, 9.5);
  sheet.lineTo(26.5, 29.5);
  sheet.lineTo(6.5, 29.5);
  sheet.closeSubpath();
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  QPainterPath fold;
  fold.moveTo(19.5, 2.5);
  fold.lineTo(19.5, 9.5);
  fold.lineTo(26.5, 9.5);
  p.setBrush(QColor(0xD8, 0xD8, 0xD8));
  p.drawPath(fold);
}

void TextLines(QPainter& p, double top, double bottom) {
  p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1.5));
  int n = 0;
  for (double y = top; y <= bottom; y += 3.5, ++n) p.drawLine(QPointF(9.5, y), QPointF(n % 2 ? 19.5 : 23.5, y));
}

void FileGlyph(QPainter& p) { SheetGlyph(p); }

void TextFileGlyph(QPainter& p) {
  SheetGlyph(p);
  TextLines(p, 13, 26);
}

// A round world of meridians and parallels.
void GlobeGlyph(QPainter& p, const QPointF& centre, double radius) {
  p.setPen(QPen(QColor(0x10, 0x40, 0x90), 1));
  p.setBrush(QColor(0x40, 0x90, 0xE0));
  p.drawEllipse(centre, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xE0, 0xF0, 0xFF), 1));
  p.drawEllipse(centre, radius * 0.45, radius);
  p.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
  p.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() + radius));
}

void HtmlFileGlyph(QPainter& p) {
  SheetGlyph(p);
  p.fillRect(QRectF(9, 6, 9, 3), QColor(0x10, 0x40, 0x90));
  TextLines(p, 12, 19);
  GlobeGlyph(p, QPointF(20, 23), 6);
}

// A landscape: sky, sun and a green hill.
void Landscape(QPainter& p, const QRectF& frame) {
  p.setPen(Qt::NoPen);
  p.fillRect(frame, QColor(0x90, 0xC8, 0xF8));
  p.setBrush(QColor(0xF8, 0xD0, 0x30));
  p.drawEllipse(QPointF(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.3),
                frame.height() * 0.16, frame.height() * 0.16);
  QPainterPath hill;
  hill.moveTo(frame.bottomLeft());
  hill.lineTo(frame.left(), frame.top() + frame.height() * 0.7);
  hill.quadTo(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.3, frame.right(),
              frame.top() + frame.height() * 0.75);
  hill.lineTo(frame.bottomRight());
  hill.closeSubpath();
  p.setBrush(QColor(0x30, 0xA0, 0x40));
  p.drawPath(hill);
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
}

void ImageFileGlyph(QPainter& p) {
  SheetGlyph(p);
  Landscape(p, QRectF(9.5, 12.5, 14, 13));
}

// A quaver.
void NoteGlyph(QPainter& p, const QPointF& at, double scale) {
  p.save();
  p.translate(at);
  p.scale(scale, scale);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x20, 0x60));
  p.drawEllipse(QPointF(4, 16), 4, 3);
  p.drawRect(QRectF(7, 2, 1.8, 14));
  QPainterPath flag;
  flag.moveTo(8.8, 2);
  flag.cubicTo(12, 5, 14, 6, 12, 11);
  flag.cubicTo(12.5, 7.5, 10.5, 6.5, 8.8, 6);
  flag.closeSubpath();
  p.drawPath(flag);
  p.restore();
}

void AudioFileGlyph(QPainter& p) {
  SheetGlyph(p);
  NoteGlyph(p, QPointF(10, 8), 1.0);
}

// A strip of film with its holes.
void FilmStrip(QPainter& p, const QRectF& strip) {
  p.setPen(Qt::NoPen);
  p.fillRect(strip, QColor(0x30, 0x30, 0x30));
  const double hole = strip.width() / 8;
  for (double y = strip.top() + hole / 2; y + hole <= strip.bottom(); y += hole * 2) {
    p.fillRect(QRectF(strip.left() + hole / 2, y, hole, hole), Qt::white);
    p.fillRect(QRectF(strip.right() - hole * 1.5, y, hole, hole), Qt::white);
  }
  p.fillRect(QRectF(strip.left() + hole * 2.2, strip.top() + hole, strip.width() - hole * 4.4, strip.height() - hole * 2),
             QColor(0x80, 0xC0, 0xF0));
}

void VideoFileGlyph(QPainter& p) {
  SheetGlyph(p);
  FilmStrip(p, QRectF(9, 12, 14, 14));
}

void PackageFileGlyph(QPainter& p) {
  p.setPen(QPen(QColor(0x70, 0x48, 0x20), 1));
  p.setBrush(QColor(0xD0, 0x98, 0x50));
  p.drawRect(QRectF(4.5, 9.5, 23, 19));
  p.setBrush(QColor(0xE0, 0xB0, 0x70));
  p.drawRect(QRectF(3.5, 5.5, 25, 5));
  p.fillRect(QRectF(14, 5.5, 4, 23), QColor(0xF0, 0xE0, 0xA0));
}

// A program's window: a title bar over its face.
void ProgramFileGlyph(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(0xF0, 0xF0, 0xF0));
  p.drawRect(QRectF(3.5, 6.5, 25, 20));
  p.fillRect(QRectF(4, 7, 24, 5), QColor(0x20, 0x50, 0xA0));
  p.fillRect(QRectF(7, 15, 8, 8), QColor(0x60, 0xB0, 0x60));
  p.fillRect(QRectF(17, 15, 8, 3), QColor(0xA0, 0xA0, 0xA0));
  p.fillRect(QRectF(17, 20, 8, 3), QColor(0xA0, 0xA0, 0xA0));
}

void FolderShape(QPainter& p, const QColor& face) {
  QPainterPath back;
  back.moveTo(3.5, 8.5);
  back.lineTo(11.5, 8.5);
  back.lineTo(14.5, 11.5);
  back.lineTo(28.5, 11.5);
  back.lineTo(28.5, 26.5);
  back.lineTo(3.5, 26.5);
  back.closeSubpath();
  p.setPen(QPen(QColor(0x90, 0x68, 0x10), 1));
  p.setBrush(face.darker(115));
  p.drawPath(back);
  p.setBrush(face);
  p.drawRect(QRectF(3.5, 14.5, 25, 12));
}

void FolderGlyph(QPainter& p) { FolderShape(p, QColor(0xF4, 0xC8, 0x40)); }

// A curved arrow on a white tile: where a link points.
void LinkArrow(QPainter& p, const QRectF& tile) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawRect(tile);
  const double u = tile.width() / 12;
  QPainterPath arrow;
  arrow.moveTo(tile.left() + 2.5 * u, tile.bottom() - 2 * u);
  arrow.quadTo(tile.left() + 2.5 * u, tile.top() + 4 * u, tile.left() + 7.5 * u, tile.top() + 4 * u);
  p.setPen(QPen(QColor(0x10, 0x50, 0xB0), 1.6 * u));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arrow);
  QPolygonF head;
  head << QPointF(tile.left() + 7 * u, tile.top() + 1.2 * u) << QPointF(tile.right() - 1.2 * u, tile.top() + 4 * u)
       << QPointF(tile.left() + 7 * u, tile.top() + 6.8 * u);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x10, 0x50, 0xB0));
  p.drawPolygon(head);
}

void LinkGlyph(QPainter& p) {
  SheetGlyph(p);
  TextLines(p, 8, 14);
  LinkArrow(p, QRectF(3.5, 17.5, 13, 13));
}

// A server: a box of drives under the world it serves.
void InternetSiteGlyph(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(0xC8, 0xC8, 0xD0));
  p.drawRect(QRectF(5.5, 18.5, 21, 11));
  p.setPen(QPen(QColor(0x70, 0x70, 0x78), 1));
  p.drawLine(QPointF(8, 22.5), QPointF(20, 22.5));
  p.drawLine(QPointF(8, 25.5), QPointF(20, 25.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0xC0, 0x40));
  p.drawEllipse(QPointF(23, 24), 1.5, 1.5);
  GlobeGlyph(p, QPointF(16, 10), 8);
}

void AddInternetSiteGlyph(QPainter& p) {
  InternetSiteGlyph(p);
  p.setPen(QPen(QColor(0x10, 0x60, 0x10), 1));
  p.setBrush(QColor(0x30, 0xB0, 0x30));
  p.drawEllipse(QPointF(24, 8), 7, 7);
  p.setPen(QPen(Qt::white, 2.5));
  p.drawLine(QPointF(20, 8), QPointF(28, 8));
  p.drawLine(QPointF(24, 4), QPointF(24, 12));
}

// A page laid out in blocks yet to be filled: dashed frames.
void TemplateGlyph(QPainter& p) {
  SheetGlyph(p);
  QPen dashed(QColor(0x20, 0x60, 0xC0), 1, Qt::DashLine);
  dashed.setDashPattern({2, 1.5});
  p.setPen(dashed);
  p.setBrush(QColor(0xE0, 0xEC, 0xFF));
  p.drawRect(QRectF(9.5, 5.5, 9, 5));
  p.drawRect(QRectF(9.5, 13.5, 14, 6));
  p.drawRect(QRectF(9.5, 22.5, 14, 4));
}

// A lighter edition: a page with a flash across it.
void ExpressFileGlyph(QPainter& p) {
  SheetGlyph(p);
  TextLines(p, 8, 12);
  QPolygonF flash;
  flash << QPointF(19, 12) << QPointF(11, 22) << QPointF(16, 22) << QPointF(13, 30) << QPointF(23, 18)
        << QPointF(18, 18) << QPointF(21, 12);
  p.setPen(QPen(QColor(0xA0, 0x50, 0x00), 1));
  p.setBrush(QColor(0xFF, 0xA0, 0x10));
  p.drawPolygon(flash);
}

// The Multimedia Manager's categories: folders of pictures, animations
// and sounds, and the folder above them.
void MMImagesGlyph(QPainter& p) {
  FolderShape(p, QColor(0xF4, 0xC8, 0x40));
  Landscape(p, QRectF(10.5, 15.5, 12, 9));
}

void MMAnimationsGlyph(QPainter& p) {
  FolderShape(p, QColor(0xF4, 0xC8, 0x40));
  FilmStrip(p, QRectF(11, 15, 10, 10));
}

void MMSoundsGlyph(QPainter& p) {
  FolderShape(p, QColor(0xF4, 0xC8, 0x40));
  NoteGlyph(p, QPointF(12, 14.5), 0.6);
}

void MMCategoriesGlyph(QPainter& p) {
  FolderShape(p, QColor(0xF4, 0xC8, 0x40));
  const QColor dots[] = {QColor(0x30, 0xA0, 0x40), QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x60)};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    p.setBrush(dots[i]);
    p.drawEllipse(QPointF(10 + i * 6, 20.5), 2.2, 2.2);
  }
}

// A speedometer: its dial, its marks and the needle well over.
void SpeedGlyph(QPainter& p) {
  const QPointF centre(16, 19);
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(Qt::white);
  p.drawChord(QRectF(2, 5, 28, 28), 0, 180 * 16);
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.2));
  for (int mark = 0; mark <= 6; ++mark) {
    const double angle = std::numbers::pi * mark / 6;
    const QPointF out(std::cos(angle), -std::sin(angle));
    p.drawLine(centre + out * 10.5, centre + out * 13);
  }
  p.fillRect(QRectF(20, 8.5, 8, 3), QColor(0xE0, 0x30, 0x20));
  const double needle = std::numbers::pi * 0.28;
  p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, centre + QPointF(std::cos(needle), -std::sin(needle)) * 11);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawEllipse(centre, 2.2, 2.2);
}

// A pile of pages with a measure beside it.
void SizeGlyph(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  for (int n = 0; n < 4; ++n) {
    p.setBrush(n == 3 ? QColor(Qt::white) : QColor(0xE8, 0xE8, 0xE8));
    p.drawRect(QRectF(3.5 + n * 1.5, 4.5 + n * 1.5, 16, 22));
  }
  TextLines(p, 14, 25);
  p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 1.5));
  p.drawLine(QPointF(27, 5), QPointF(27, 29));
  for (double y : {5.0, 29.0}) p.drawLine(QPointF(24.5, y), QPointF(29.5, y));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x60, 0xC0));
  p.drawPolygon(QPolygonF{QPointF(27, 6), QPointF(24.5, 10), QPointF(29.5, 10)});
  p.drawPolygon(QPolygonF{QPointF(27, 28), QPointF(24.5, 24), QPointF(29.5, 24)});
}

// A clock at ten past ten.
void TimeGlyph(QPainter& p) {
  const QPointF centre(16, 16);
  p.setPen(QPen(QColor(0x20, 0x40, 0x80), 2.2));
  p.setBrush(Qt::white);
  p.drawEllipse(centre, 13, 13);
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.2));
  for (int hour = 0; hour < 12; ++hour) {
    const double angle = std::numbers::pi * hour / 6;
    const QPointF out(std::sin(angle), -std::cos(angle));
    p.drawLine(centre + out * (hour % 3 ? 10 : 8.5), centre + out * 11.5);
  }
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, centre + QPointF(std::sin(-std::numbers::pi / 3), -std::cos(-std::numbers::pi / 3)) * 6.5);
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, centre + QPointF(std::sin(std::numbers::pi / 3), -std::cos(std::numbers::pi / 3)) * 9.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD0, 0x10, 0x10));
  p.drawEllipse(centre, 1.6, 1.6);
}

// ---------------------------------------------------------------------------
// The pictures of the web-site image list (the site's tree, the Internet
// Files tree, the check results) and of the state marks beside them.

// A folder opened: its back, and its front leaf tipped forward.
void FolderOpenGlyph(QPainter& p) {
  const QColor face(0xF4, 0xC8, 0x40);
  QPainterPath back;
  back.moveTo(3.5, 8.5);
  back.lineTo(11.5, 8.5);
  back.lineTo(14.5, 11.5);
  back.lineTo(26.5, 11.5);
  back.lineTo(26.5, 26.5);
  back.lineTo(3.5, 26.5);
  back.closeSubpath();
  p.setPen(QPen(QColor(0x90, 0x68, 0x10), 1));
  p.setBrush(face.darker(115));
  p.drawPath(back);
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(7, 13, 17, 6), Qt::white);
  QPainterPath leaf;
  leaf.moveTo(7.5, 16.5);
  leaf.lineTo(30.5, 16.5);
  leaf.lineTo(26.5, 26.5);
  leaf.lineTo(3.5, 26.5);
  leaf.closeSubpath();
  p.setPen(QPen(QColor(0x90, 0x68, 0x10), 1));
  p.setBrush(face.lighter(108));
  p.drawPath(leaf);
}

// A web site: a folder with the world on it.
void WebSiteGlyph(QPainter& p) {
  FolderShape(p, QColor(0xF4, 0xC8, 0x40));
  GlobeGlyph(p, QPointF(21, 21), 7);
}

// The Internet: the world, wide.
void InternetGlyph(QPainter& p) {
  GlobeGlyph(p, QPointF(16, 16), 13);
  p.setPen(QPen(QColor(0xE0, 0xF0, 0xFF), 1));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(5, 9.5), QPointF(27, 9.5));
  p.drawLine(QPointF(5, 22.5), QPointF(27, 22.5));
}

// What a result links to, with its emblem: the link's arrow for a local
// target, the world for a remote one.
void LocalEmblem(QPainter& p) { LinkArrow(p, QRectF(2.5, 18.5, 12, 12)); }
void RemoteEmblem(QPainter& p) { GlobeGlyph(p, QPointF(23, 23), 7); }

void WebPageFace(QPainter& p) {
  SheetGlyph(p);
  p.fillRect(QRectF(9, 6, 9, 3), QColor(0x10, 0x40, 0x90));
  TextLines(p, 12, 26);
}

void PictureFace(QPainter& p) {
  SheetGlyph(p);
  Landscape(p, QRectF(9.5, 6.5, 14, 12));
}

// A plug-in's piece: what an applet, an embedded file or a sound brings in.
void PlugInFace(QPainter& p) {
  SheetGlyph(p);
  QPainterPath piece;
  piece.addRect(QRectF(10.5, 8.5, 11, 11));
  piece.addEllipse(QPointF(16, 8.5), 2.5, 2.5);
  piece.addEllipse(QPointF(21.5, 14), 2.5, 2.5);
  p.setPen(QPen(QColor(0x20, 0x60, 0x20), 1));
  p.setBrush(QColor(0x50, 0xB0, 0x50));
  p.drawPath(piece.simplified());
}

void LocalLinkGlyph(QPainter& p) {
  WebPageFace(p);
  LocalEmblem(p);
}
void RemoteLinkGlyph(QPainter& p) {
  WebPageFace(p);
  RemoteEmblem(p);
}
void LocalImageGlyph(QPainter& p) {
  PictureFace(p);
  LocalEmblem(p);
}
void RemoteImageGlyph(QPainter& p) {
  PictureFace(p);
  RemoteEmblem(p);
}
void LocalObjectGlyph(QPainter& p) {
  PlugInFace(p);
  LocalEmblem(p);
}
void RemoteObjectGlyph(QPainter& p) {
  PlugInFace(p);
  RemoteEmblem(p);
}

// A file kept outside the web site: a page, and an arrow leaving its box.
void ExternalResourceGlyph(QPainter& p) {
  PictureFace(p);
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 18.5, 12, 12));
  p.setPen(QPen(QColor(0xD0, 0x60, 0x00), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(7, 26), QPointF(15.5, 17.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD0, 0x60, 0x00));
  p.drawPolygon(QPolygonF{QPointF(18.5, 14.5), QPointF(11, 16), QPointF(17, 22)});
}

// A round mark of one colour with a white sign on it.
void MarkDisc(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(colour);
  p.drawEllipse(QPointF(16, 16), 13, 13);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Not yet verified: a question, drawn as a hook over a dot.
void StateUnverifiedGlyph(QPainter& p) {
  MarkDisc(p, QColor(0xC0, 0x90, 0x10));
  QPainterPath hook;
  hook.moveTo(11.5, 12);
  hook.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 12);
  hook.cubicTo(20.5, 15.5, 16, 15.5, 16, 19);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 24), 2.2, 2.2);
}

void StateOKGlyph(QPainter& p) {
  MarkDisc(p, QColor(0x20, 0xA0, 0x40));
  p.drawPolyline(QPolygonF{QPointF(9.5, 16.5), QPointF(14, 21), QPointF(22.5, 11)});
}

void StateFailedGlyph(QPainter& p) {
  MarkDisc(p, QColor(0xD0, 0x20, 0x20));
  p.drawLine(QPointF(11, 11), QPointF(21, 21));
  p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

// Being verified: two arrows chasing each other round.
void StateVerifyingGlyph(QPainter& p) {
  MarkDisc(p, QColor(0x20, 0x60, 0xD0));
  p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::FlatCap));
  const QRectF ring(9, 9, 14, 14);
  p.drawArc(ring, 30 * 16, 130 * 16);
  p.drawArc(ring, 210 * 16, 130 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF{QPointF(23.5, 8.5), QPointF(25.5, 15.5), QPointF(18.5, 14)});
  p.drawPolygon(QPolygonF{QPointF(8.5, 23.5), QPointF(6.5, 16.5), QPointF(13.5, 18)});
}

// A task's status: an empty box, a box half done, a box ticked.
void TaskBox(QPainter& p) {
  p.setPen(QPen(QColor(0x40, 0x40, 0x60), 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 3, 3);
}

void TaskNotStartedGlyph(QPainter& p) {
  TaskBox(p);
  p.setPen(QPen(QColor(0xA0, 0xA0, 0xB0), 1.5, Qt::DotLine));
  p.drawLine(QPointF(10, 16), QPointF(22, 16));
}

void TaskInProgressGlyph(QPainter& p) {
  TaskBox(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x70, 0xD0));
  p.drawPie(QRectF(8, 8, 16, 16), 90 * 16, -180 * 16);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x20, 0x70, 0xD0), 1.5));
  p.drawEllipse(QRectF(8, 8, 16, 16));
}

void TaskCompletedGlyph(QPainter& p) {
  TaskBox(p);
  p.setPen(QPen(QColor(0x20, 0xA0, 0x40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF{QPointF(9, 16), QPointF(14, 21.5), QPointF(24, 9)});
}

// A task's priority: an arrow up in red, a bar in green, an arrow down in
// blue.
void PriorityArrow(QPainter& p, const QColor& colour, bool up) {
  QPolygonF arrow{QPointF(16, 3), QPointF(28, 16), QPointF(21, 16), QPointF(21, 29),
                  QPointF(11, 29), QPointF(11, 16), QPointF(4, 16)};
  if (!up)
    for (QPointF& point : arrow) point.setY(32 - point.y());
  p.setPen(QPen(colour.darker(150), 1));
  p.setBrush(colour);
  p.drawPolygon(arrow);
}

void PriorityHighGlyph(QPainter& p) { PriorityArrow(p, QColor(0xE0, 0x30, 0x20), true); }
void PriorityLowGlyph(QPainter& p) { PriorityArrow(p, QColor(0x30, 0x70, 0xE0), false); }
void PriorityNormalGlyph(QPainter& p) {
  p.setPen(QPen(QColor(0x20, 0x70, 0x30), 1));
  p.setBrush(QColor(0x40, 0xB0, 0x50));
  p.drawRoundedRect(QRectF(4.5, 11.5, 23, 9), 3, 3);
}

// A picture drawn faint: a folder whose contents were never read.
QImage Faint(const QImage& picture) {
  QImage faint(picture.size(), QImage::Format_ARGB32_Premultiplied);
  faint.fill(Qt::transparent);
  QPainter p(&faint);
  p.setOpacity(0.5);
  p.drawImage(0, 0, picture);
  return faint;
}

// A tool box with a screwdriver and a spanner standing out of it.
void ToolBoxGlyph(QPainter& p) {
  p.setPen(QPen(QColor(0x60, 0x60, 0x68), 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 15), QPointF(12.5, 5));
  p.setPen(QPen(QColor(0xE8, 0xB0, 0x10), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8.2, 17.5), QPointF(9.6, 13.5));
  p.setPen(QPen(QColor(0x70, 0x70, 0x78), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(22, 15), QPointF(23.5, 7));
  p.setPen(QPen(QColor(0x70, 0x70, 0x78), 2.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(20.5, 1.5, 6.5, 6.5), 200 * 16, 300 * 16);
  p.setPen(QPen(kOutline, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(12, 9.5, 8, 6), 2, 2);
  p.setBrush(QColor(0xC8, 0x30, 0x28));
  p.drawRoundedRect(QRectF(2.5, 13.5, 27, 16), 2, 2);
  p.setPen(QPen(QColor(0x80, 0x18, 0x10), 1.2));
  p.drawLine(QPointF(3, 18.5), QPointF(29, 18.5));
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(0xF0, 0xD0, 0x40));
  p.drawRect(QRectF(14, 17, 4, 4));
}

// A disk to save on: its shutter and its label.
void DiskShape(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(0x30, 0x50, 0x90));
  p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 2, 2);
  p.setBrush(QColor(0xC8, 0xC8, 0xC8));
  p.drawRect(QRectF(9.5, 3.5, 13, 8));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(7.5, 16.5, 17, 12));
}

// The status bar's mark of a document with changes not yet saved: the disk
// with a red star on its label.
void NotSavedGlyph(QPainter& p) {
  DiskShape(p);
  p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2.2, Qt::SolidLine, Qt::RoundCap));
  const QPointF centre(16, 22.5);
  for (int spoke = 0; spoke < 3; ++spoke) {
    const double angle = std::numbers::pi * spoke / 3;
    const QPointF out(std::cos(angle) * 4, std::sin(angle) * 4);
    p.drawLine(centre - out, centre + out);
  }
}

// ... and of a document saved as it stands: the disk with a green tick.
void SavedGlyph(QPainter& p) {
  DiskShape(p);
  p.setPen(QPen(QColor(0x10, 0x90, 0x30), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF{QPointF(11, 22.5), QPointF(14.5, 26), QPointF(21.5, 18.5)});
}

// The items by their table's source: the theme's icons of that meaning
// where it has one, else our own; the pictures beside values our own only.
struct TItemDrawing {
  const char* Source;
  const char* Theme;
  TGlyphPainter Own;
};

constexpr TItemDrawing kItemDrawings[] = {
    {"InternetSite", "folder-remote|network-server", InternetSiteGlyph},
    {"AddInternetSite", "", AddInternetSiteGlyph},
    {"Folder", "folder", FolderGlyph},
    {"Link", "inode-symlink", LinkGlyph},
    {"Template", "text-x-generic-template", TemplateGlyph},
    {"ExpressFile", "", ExpressFileGlyph},
    {"MMCategories", "folder-open", MMCategoriesGlyph},
    {"MMImages", "folder-pictures|folder-images", MMImagesGlyph},
    {"MMAnimations", "folder-videos|folder-video", MMAnimationsGlyph},
    {"MMSounds", "folder-sound|folder-music", MMSoundsGlyph},
    {"Speed", "", SpeedGlyph},
    {"Size", "", SizeGlyph},
    {"Time", "", TimeGlyph},
    {"WebSite", "folder-html", WebSiteGlyph},
    {"FolderOpen", "folder-open", FolderOpenGlyph},
    {"Internet", "applications-internet|network-workgroup", InternetGlyph},
    {"LocalLink", "", LocalLinkGlyph},
    {"RemoteLink", "", RemoteLinkGlyph},
    {"LocalImage", "", LocalImageGlyph},
    {"RemoteImage", "", RemoteImageGlyph},
    {"LocalObject", "", LocalObjectGlyph},
    {"RemoteObject", "", RemoteObjectGlyph},
    {"ExternalResource", "", ExternalResourceGlyph},
    {"StateUnverified", "emblem-question", StateUnverifiedGlyph},
    {"StateOK", "state-ok|emblem-success", StateOKGlyph},
    {"StateFailed", "state-error|emblem-error", StateFailedGlyph},
    {"StateVerifying", "state-sync|emblem-synchronizing", StateVerifyingGlyph},
    {"TaskNotStarted", "", TaskNotStartedGlyph},
    {"TaskInProgress", "", TaskInProgressGlyph},
    {"TaskCompleted", "", TaskCompletedGlyph},
    {"PriorityHigh", "", PriorityHighGlyph},
    {"PriorityNormal", "", PriorityNormalGlyph},
    {"PriorityLow", "", PriorityLowGlyph},
    {"CreateToolz", "", ToolBoxGlyph},
    {"NotSaved", "", NotSavedGlyph},
    {"Saved", "", SavedGlyph},
};

QImage ItemDrawing(const QString& which) {
  for (const TItemDrawing& item : kItemDrawings) {
    if (which != QLatin1String(item.Source)) continue;
    if (const QString theme = ThemeIconName(QString::fromLatin1(item.Theme)); !theme.isEmpty())
      if (const QImage themed = QIcon::fromTheme(theme).pixmap(32, 32).toImage(); !themed.isNull()) return themed;
    return GlyphImage(item.Own);
  }
  return {};
}

// Our own icon of each kind of file, where the desktop's theme has none.
QHash<QString, QIcon> OwnFileIcons() {
  const std::pair<const char*, TGlyphPainter> kinds[] = {
      {"", FileGlyph},
      {"text-x-generic", TextFileGlyph},
      {"text-html", HtmlFileGlyph},
      {"application-xhtml+xml", HtmlFileGlyph},
      {"image-x-generic", ImageFileGlyph},
      {"audio-x-generic", AudioFileGlyph},
      {"video-x-generic", VideoFileGlyph},
      {"package-x-generic", PackageFileGlyph},
      {"application-x-executable", ProgramFileGlyph},
      {"folder", FolderGlyph},
      {"inode-directory", FolderGlyph},
      {"inode-symlink", LinkGlyph},
  };
  QHash<QString, QIcon> icons;
  for (const auto& [kind, draw] : kinds) icons.insert(QLatin1String(kind), GlyphIcon(draw));
  return icons;
}

QImage Drawing(const QString& which) {
  if (which == QLatin1String("Wizard")) return WizardPicture(false);
  if (which == QLatin1String("FewColourWizard")) return WizardPicture(true);
  if (which == QLatin1String("Preview")) return PreviewPicture();
  if (which == QLatin1String("MusicThumb")) return MusicThumbPicture();
  if (which == QLatin1String("Rainbow")) return RainbowPicture();
  if (which == QLatin1String("Splash")) return DrawnSplashPicture().toImage();
  if (which == QLatin1String("UnreadFolder")) return Faint(ItemDrawing(QStringLiteral("Folder")));
  if (which == QLatin1String("UnreadFolderOpen")) return Faint(ItemDrawing(QStringLiteral("FolderOpen")));
  if (which == QLatin1String("FrameRows")) return FrameArrangementPicture(true);
  if (which == QLatin1String("FrameColumns")) return FrameArrangementPicture(false);
  return ItemDrawing(which);
}

// ---------------------------------------------------------------------------
// The program's parts

QWidget* PaintBoxOf(QWidget* parent, const char* glyph) {
  auto* box = new QLabel(parent);
  box->setFixedSize(18, 22);
  box->setPixmap(GlyphPixmap(QLatin1String(glyph), 16));
  return box;
}

TToolbarButton97* ButtonOf(QWidget* parent, const QString& glyph) {
  auto* button = new TToolbarButton97(parent);
  button->setIcon(ProgramIcon(glyph));
  return button;
}

// The controls the main window puts on a toolbar for one key of its record.
QList<QWidget*> ControlsOfKey(const QString& key, QWidget* bar) {
  if (key == QLatin1String("-")) return {new TToolbarSep97(bar)};
  if (key == QLatin1String("UndoDown") || key == QLatin1String("RedoDown"))
    return {ButtonOf(bar, QStringLiteral("bmpDown"))};
  if (key == QLatin1String("Combo")) {
    auto* styles = new QComboBox(bar);
    styles->addItem(QStringLiteral("Normal"));
    return {styles};
  }
  if (key == QLatin1String("Bookmark")) {
    auto* bookmarks = new QComboBox(bar);
    bookmarks->addItem(QStringLiteral("1"));
    return {PaintBoxOf(bar, "icoBookmark"), bookmarks};
  }
  if (key == QLatin1String("LineNo")) {
    auto* line = new QLineEdit(bar);
    line->setFixedWidth(48);
    auto* spin = new QSpinBox(bar);
    spin->setFixedWidth(18);
    return {PaintBoxOf(bar, "icoLineNo"), line, spin};
  }
  if (key == QLatin1String("Tag"))
    return {ButtonOf(bar, QStringLiteral("btnPreviousTag")), PaintBoxOf(bar, "icoTag"),
            ButtonOf(bar, QStringLiteral("btnNextTag"))};
  if (key == QLatin1String("Error"))
    return {ButtonOf(bar, QStringLiteral("btnPreviousError")), PaintBoxOf(bar, "icoError"),
            ButtonOf(bar, QStringLiteral("btnNextError"))};
  return {ButtonOf(bar, QStringLiteral("bmp") + key)};
}

// A toolbar of the main window as it draws itself floating free of its dock:
// its frame, its grip, its buttons and boxes.
QImage ToolbarPicture(const QString& caption) {
  QWidget holder;
  holder.setAttribute(Qt::WA_DontShowOnScreen);
  auto* bar = new TToolbar97(&holder);
  bar->SetCaption(caption);
  std::unique_ptr<TColourToolbar> colours;
  if (caption == QLatin1String("Colors")) {
    colours = std::make_unique<TColourToolbar>(holder, *bar);
    colours->LoadCustomColours(false);
  } else {
    const TDefaultToolbar* record = nullptr;
    for (const TDefaultToolbar& each : DefaultToolbars())
      if (caption == QLatin1String(each.Caption)) record = &each;
    if (!record) return {};
    for (const QString& key : QString::fromLatin1(record->Buttons).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      for (QWidget* control : ControlsOfKey(key, bar)) bar->AddControl(control);
  }
  holder.show();
  bar->adjustSize();
  holder.resize(bar->size());
  const QImage image = bar->grab().toImage();
  holder.hide();
  return image;
}

const TPanelLook* PanelLookOf(const QString& caption) {
  for (const TPanelLook& look : kPanels)
    if (caption == QLatin1String(look.Caption)) return &look;
  return nullptr;
}

// A Resource Manager panel: its tab, its button bar and what it lists.
QImage PanelPicture(const QString& caption) {
  const TPanelLook* look = PanelLookOf(caption);
  if (!look) return {};
  constexpr int kWidth = 200;
  constexpr int kHeight = 190;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0xD8, 0xD8, 0xD8));
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font = p.font();
  font.setPixelSize(11);
  // The caption bar, as the docking panels draw theirs.
  QLinearGradient bar(0, 0, kWidth, 0);
  bar.setColorAt(0, QColor(0x00, 0x00, 0x80));
  bar.setColorAt(1, QColor(0x10, 0x84, 0xD0));
  p.fillRect(QRect(0, 0, kWidth, 18), bar);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(6, 0, kWidth - 12, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(look->Caption));
  // The tab below the lists, with the panel's glyph.
  int y = 20;
  const QStringList buttons = QString::fromLatin1(look->Buttons).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (!buttons.isEmpty()) {
    int x = 3;
    for (const QString& glyph : buttons) {
      p.setPen(QColor(0xA0, 0xA0, 0xA0));
      p.setBrush(QColor(0xEC, 0xEC, 0xEC));
      p.drawRect(x, y, 21, 21);
      if (const QPixmap pixmap = GlyphPixmap(QStringLiteral("bmp") + glyph, 16); !pixmap.isNull())
        p.drawPixmap(x + 3, y + 3, pixmap);
      x += 24;
    }
    y += 25;
  }
  const QRect list(2, y, kWidth - 4, kHeight - y - 24);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(Qt::white);
  p.drawRect(list);
  font.setBold(false);
  p.setFont(font);
  int rowTop = list.top() + 3;
  for (const QString& row : QString::fromUtf8(look->Rows).split(QLatin1Char('|'))) {
    const int colon = int(row.indexOf(QLatin1Char(':')));
    const QString glyph = row.left(colon);
    const QString text = row.mid(colon + 1);
    int x = list.left() + 4;
    if (const QPixmap pixmap = GlyphPixmap(glyph, 16); !pixmap.isNull()) {
      p.drawPixmap(x, rowTop, pixmap);
      x += 20;
    }
    p.setPen(Qt::black);
    const int tab = int(text.indexOf(QLatin1Char('\t')));
    if (tab < 0) {
      p.drawText(QRect(x, rowTop, list.right() - x, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
      const int middle = list.left() + list.width() / 2;
      p.drawText(QRect(x, rowTop, middle - x, 16), Qt::AlignLeft | Qt::AlignVCenter, text.left(tab));
      p.drawText(QRect(middle + 4, rowTop, list.right() - middle - 4, 16), Qt::AlignLeft | Qt::AlignVCenter,
                 text.mid(tab + 1));
      p.setPen(QColor(0xC0, 0xC0, 0xC0));
      p.drawLine(middle, rowTop - 2, middle, rowTop + 17);
      p.drawLine(list.left() + 1, rowTop + 17, list.right() - 1, rowTop + 17);
    }
    rowTop += 20;
  }
  // The panel's tab in the Resource Manager's tab strip.
  const QRect tab(4, kHeight - 22, 150, 20);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(QColor(0xF4, 0xF4, 0xF4));
  p.drawRect(tab);
  int x = tab.left() + 4;
  if (const QPixmap pixmap = GlyphPixmap(QString::fromLatin1(look->Tab), 16); !pixmap.isNull()) {
    p.drawPixmap(x, tab.top() + 2, pixmap);
    x += 20;
  }
  p.setPen(Qt::black);
  p.drawText(QRect(x, tab.top(), tab.right() - x, tab.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8(look->Caption));
  return image;
}

QImage DrawRow(const TPictureRow& row) {
  const QString source = QString::fromUtf8(row.Source);
  switch (row.Kind) {
    case TPictureKind::Drawing:
      return Drawing(source);
    case TPictureKind::Toolbar:
      return ToolbarPicture(source);
    case TPictureKind::Panel:
      return PanelPicture(source);
    default:
      return {};
  }
}

class TProgramPictures final : public IPictureSource {
 public:
  QImage Picture(const QString& name) override { return ProgramPicture(name); }
};

class TProgramGlyphs final : public IGlyphSource {
 public:
  QIcon Glyph(const QString& name) override { return ProgramIcon(name); }
};

}  // namespace

TPictureKind PictureKind(const QString& name) {
  if (const TPictureRow* row = RowOf(name)) return row->Kind;
  if (!CompiledBitmap(name).isNull()) return TPictureKind::Bitmap;
  const QString asked = CommandIconName(name);
  if (asked.isEmpty()) return TPictureKind::None;
  const QString icon = ThemeIconName(asked);
  if (icon.isEmpty()) return TPictureKind::Glyph;
  return icon.startsWith(QLatin1Char('*')) ? TPictureKind::Lettering : TPictureKind::Theme;
}

QImage ProgramPicture(const QString& name) {
  if (name.isEmpty()) return {};
  // The parts are drawn afresh each time: a toolbar shows the glyphs and
  // colours of the moment. The rest is kept once drawn.
  if (const TPictureRow* row = RowOf(name)) {
    if (row->Kind != TPictureKind::Drawing) return DrawRow(*row);
  }
  static QHash<QString, QImage> drawn;
  const QString key = name.toLower();
  if (const auto found = drawn.constFind(key); found != drawn.constEnd()) return *found;
  QImage image;
  if (const TPictureRow* row = RowOf(name)) image = DrawRow(*row);
  if (image.isNull()) image = CompiledBitmap(name);
  if (image.isNull()) {
    const QIcon icon = CommandIcon(name);
    if (!icon.isNull()) image = icon.pixmap(32, 32).toImage();
  }
  if (!image.isNull()) drawn.insert(key, image);
  return image;
}

QIcon ProgramIcon(const QString& name) {
  if (!RowOf(name)) {
    if (const QIcon icon = CommandIcon(name); !icon.isNull()) return icon;
  }
  const QImage image = ProgramPicture(name);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QImage OwnDrawing(const QString& name) {
  const TPictureRow* row = RowOf(name);
  if (!row || row->Kind != TPictureKind::Drawing) return ProgramPicture(name);
  QString source = QString::fromLatin1(row->Source);
  const bool unread = source.startsWith(QLatin1String("Unread"));
  if (unread) source = source.mid(6);
  for (const TItemDrawing& item : kItemDrawings)
    if (source == QLatin1String(item.Source)) return unread ? Faint(GlyphImage(item.Own)) : GlyphImage(item.Own);
  return ProgramPicture(name);
}

QStringList DrawnPictureNames() {
  QStringList names;
  for (const TPictureRow& row : kPictures) names << QString::fromLatin1(row.Name);
  return names;
}

void InstallProgramPictures() {
  static TProgramPictures pictures;
  static TProgramGlyphs glyphs;
  UseDesktopIconTheme();
  InstallPictureSource(&pictures);
  static const bool ownFileIcons = (InstallOwnFileIcons(OwnFileIcons()), true);
  (void)ownFileIcons;
  InstallGlyphSource(&glyphs);
}

}  // namespace tabrix
