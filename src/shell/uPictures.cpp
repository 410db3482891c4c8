#include "shell/uPictures.h"

#include "common/uResourceGlyphs.h"
#include "common/uToolbar97.h"
#include "common/uUIChores.h"
#include "shell/fSplash.h"
#include "shell/uColourToolbar.h"
#include "shell/uCommandIcons.h"
#include "shell/uToolbarRecords.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>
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
    // The picture the about box's eyes look at
    {"PICTURE", TPictureKind::Drawing, "Rainbow"},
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

QImage RainbowPicture() {
  QImage image(70, 200, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < image.height(); ++y)
    p.fillRect(0, y, image.width(), 1, QColor::fromHsv(y * 359 / image.height(), 160, 230));
  return image;
}

QImage Drawing(const QString& which) {
  if (which == QLatin1String("Wizard")) return WizardPicture(false);
  if (which == QLatin1String("FewColourWizard")) return WizardPicture(true);
  if (which == QLatin1String("Preview")) return PreviewPicture();
  if (which == QLatin1String("MusicThumb")) return MusicThumbPicture();
  if (which == QLatin1String("Rainbow")) return RainbowPicture();
  if (which == QLatin1String("Splash")) return DrawnSplashPicture().toImage();
  return {};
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
  InstallGlyphSource(&glyphs);
}

}  // namespace tabrix
