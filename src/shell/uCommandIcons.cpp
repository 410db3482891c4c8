#include "shell/uCommandIcons.h"

#include "shell/uOwnGlyphs.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace tabrix {

namespace {

// Beside the command table: the toolbar commands by key, then the toolbar
// controls, the panels' buttons, the panel tabs and the other windows'
// glyphs by glyph name. Within one toolbar or panel no two rows share a
// picture. A theme name may be followed by others after "|", tried in turn
// where a theme lacks it; where a theme lacks them all, our own drawing of
// the first is drawn (uOwnGlyphs), and a name beginning "tabrix-" is ours
// alone. A glyph of our own says what the command does (the
// tag it writes), never its caption's first letters.
constexpr TCommandIcon kCommandIcons[] = {
    // File
    {"New", "document-new"},
    {"Open", "document-open"},
    {"OpenRemote", "document-open-remote"},
    {"OpenWebsite", "project-open"},
    {"CloseWebsite", "project-development-close"},
    {"TXXOpen", "document-new-from-template"},
    {"Save", "document-save"},
    {"SaveRemote", "cloud-upload"},
    {"SaveAs", "document-save-as"},
    {"SaveAll", "document-save-all"},
    {"Preview", "document-preview"},
    {"Print", "document-print"},
    // Edit
    {"Undo", "edit-undo"},
    {"Redo", "edit-redo"},
    {"Cut", "edit-cut"},
    {"Copy", "edit-copy"},
    {"Paste", "edit-paste"},
    {"PasteTable", "edit-table-insert-row-below"},
    {"PasteLeft", "format-indent-less"},
    {"Find", "edit-find"},
    {"Replace", "edit-find-replace"},
    {"Spell", "tools-check-spelling"},
    {"Thes", "accessories-dictionary|accessories-dictionary-symbolic"},
    {"Preferences", "configure"},
    // Insert
    {"Image", "insert-image"},
    {"Link", "insert-link"},
    {"Target", "anchor"},
    {"Comment", "edit-comment"},
    {"Line", "insert-horizontal-rule"},
    {"List", "format-list-unordered"},
    {"DefList", "*DL"},
    {"Form", "view-form"},
    {"Embed", "video-x-generic"},
    {"Frame", "view-split-left-right"},
    {"Table", "insert-table"},
    {"QTable", "table|insert-table-row"},
    {"TabrixLink", "insert-button|insert-link-symbolic"},
    // Format
    {"Background", "fill-color"},
    {"Information", "document-properties"},
    {"DHTML", "animation-stage|media-playback-start"},
    {"Font", "preferences-desktop-font"},
    {"Bold", "format-text-bold"},
    {"Italic", "format-text-italic"},
    {"Underline", "format-text-underline"},
    {"Heading", "*H1"},
    {"Centre", "format-justify-center"},
    {"Para", "*P"},
    {"Break", "*BR"},
    {"NOBR", "*\u2423"},
    {"TagsLower", "format-text-lowercase"},
    {"TagsUpper", "format-text-uppercase"},
    // Styles
    {"Insert", "text-css"},
    {"Create", "draw-brush"},
    // Navigation
    {"Matching", "*()"},
    {"Top", "go-top"},
    {"Bottom", "go-bottom"},
    {"Head", "*HEAD"},
    {"Body", "*BODY"},
    // Partner programs
    {"Interactor", "applications-multimedia"},
    {"LinkBot", "link|insert-link"},
    {"PSP", "applications-graphics"},
    // The toolbars' own controls and the palette's entries
    {"Down", "arrow-down"},
    {"Bookmark", "bookmarks"},
    {"LineNo", "*#"},
    {"Tag", "*<>"},
    {"Error", "dialog-error"},
    {"PreviousTag", "go-previous"},
    {"NextTag", "go-next"},
    {"PreviousError", "go-previous-skip"},
    {"NextError", "go-next-skip"},
    {"Sep", "*|"},
    {"Combo", "*ab"},
    // Panels' buttons
    {"Wizard", "tools-wizard"},
    {"OpenWebSite", "project-open"},
    {"CloseWebSite", "project-development-close"},
    {"WebSiteProperties", "document-properties"},
    {"WebSiteUpload", "upload-media"},
    {"WebSiteAddTask", "view-task-add"},
    {"WebSiteErrorCheck", "checkmark"},
    {"LargeFiles", "view-list-icons"},
    {"smallfiles", "view-grid"},
    {"FileList", "view-list-text"},
    {"Report", "view-list-details"},
    {"ShowHistory", "view-history"},
    {"NewTask", "view-task-add"},
    {"EditTask", "document-edit"},
    {"TaskProperties", "document-properties"},
    {"Delete", "edit-delete"},
    {"Properties", "document-properties"},
    {"ChecksEdit", "document-edit"},
    {"ChecksVerify", "checkmark"},
    {"ChecksRefresh", "view-refresh"},
    {"ChecksStop", "process-stop"},
    {"ChecksCollect", "download"},
    {"BrowseHome", "go-home"},
    {"ScoutBack", "go-previous"},
    {"ScoutForward", "go-next"},
    {"ScoutAbort", "process-stop"},
    {"ScoutRefresh", "view-refresh"},
    {"ConnectSite", "network-connect"},
    {"DisconnectSite", "network-disconnect"},
    {"CreateKitbagz", "list-add"},
    {"Downloader", "download"},
    {"ViewBookmarks", "bookmarks"},
    {"UpOneLevel", "go-up"},
    {"Macros", "*{}"},
    {"AddMacroCategory", "folder-new"},
    {"MacroFolderClosed", "folder"},
    {"MacroFolderOpen", "folder-open"},
    {"MacroItem", "*{}"},
    {"AddEdit", "document-edit"},
    {"HideTag", "view-hidden"},
    {"ShowTags", "view-visible"},
    {"FilterTag", "view-filter"},
    {"InsertExtended", "*&"},
    {"ConvertExtended", "*&;"},
    // The panel tabs
    {"LocalFilesTab", "folder"},
    {"PropertySheetTab", "document-properties"},
    {"KitbagzTab", "applications-utilities"},
    {"BookmarksTab", "bookmarks"},
    {"ClipboardTab", "edit-paste"},
    {"InternetFilesTab", "folder-network"},
    {"TagsTab", "*<>"},
    {"ExtendedTab", "character-set"},
    {"MacrosTab", "*{}"},
    {"WebSitesTab", "folder-html"},
    // The preview's toolbar
    {"ScoutExpand", "arrow-right"},
    {"ScoutCollapse", "arrow-left"},
    {"ScoutGetPage", "download"},
    {"RulerToggle", "measure"},
    {"SmallScoutRefresh", "view-refresh"},
    {"ScoutUpArrow", "arrow-up"},
    {"ScoutBigUp", "arrow-up"},
    {"ScoutDownArrow", "arrow-down"},
    {"ScoutBigDown", "arrow-down"},
    {"ScoutSplit", "view-split-top-bottom"},
    {"ScoutBigSplit", "view-split-top-bottom"},
    // The Multimedia Manager and the Syntax File Manager
    {"ThumbTable", "insert-table"},
    {"Sound", "audio-x-generic"},
    {"MMMusic", "folder-sound"},
    {"MMAnimation", "folder-videos"},
    {"MMImage", "folder-pictures"},
    {"Exit", "application-exit"},
    // The font dialog's buttons between its lists
    {"AddFont", "arrow-right"},
    {"RemoveFont", "arrow-left"},
    {"AddDegradeFont", "list-add"},
    {"RemoveDegradeFont", "list-remove"},
    {"MoveFontUp", "arrow-up"},
    {"MoveFontDown", "arrow-down"},
    // A document's line ends
    {"WIN", "tabrix-line-end-crlf"},
    {"UNIX", "tabrix-line-end-lf"},
    {"MAC", "tabrix-line-end-cr"},
    // The colour dialogs
    {"EditColor", "color-management"},
    {"FindColor", "edit-find"},
    {"ZoomColor", "zoom-in"},
    {"SampleColor", "color-picker"},
    {"MoreColor", "go-next"},
    // Rows of a list, frames of a frame set, styles between two lists
    {"AddRow", "list-add"},
    {"RemoveRow", "list-remove"},
    {"AddFrame", "list-add"},
    {"DeleteFrame", "list-remove"},
    {"AddStyle", "go-next"},
    {"RemoveStyle", "go-previous"},
    // A kitbag's parameters: the variables of the environment
    {"Macro", "code-variable|insert-text"},
    // The document window's own buttons, the status bar's colour button, the
    // Font dialog's degradable fonts, and a browse box's open and save
    {"DocToolbarCollapse", "arrow-down"},
    {"DocToolbarExpand", "arrow-up"},
    {"Color", "color-management"},
    {"DegradeFont", "preferences-desktop-font"},
    {"OPENFILE", "document-open"},
    {"SAVEFILE", "document-save"},
};

QString KeyOf(const QString& keyOrGlyph) {
  for (const char* prefix : {"bmp", "ico", "btn"})
    if (keyOrGlyph.startsWith(QLatin1String(prefix), Qt::CaseInsensitive) && keyOrGlyph.size() > 3)
      return keyOrGlyph.mid(3);
  return keyOrGlyph;
}

const QHash<QString, QString>& IconsByKey() {
  static const QHash<QString, QString> icons = [] {
    QHash<QString, QString> made;
    for (const TCommandIcon& row : kCommandIcons)
      made.insert(QString::fromLatin1(row.Key).toLower(), QString::fromUtf8(row.Icon));
    return made;
  }();
  return icons;
}

// A glyph of our own: the text in bold, dark blue, as large as fits.
QPixmap DrawnGlyph(const QString& text, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font = painter.font();
  font.setBold(true);
  int pixels = size * 3 / 4;
  font.setPixelSize(pixels);
  while (pixels > 6 && QFontMetrics(font).horizontalAdvance(text) > size) font.setPixelSize(--pixels);
  painter.setFont(font);
  painter.setPen(QColor(0x1D, 0x4E, 0x89));
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  return pixmap;
}

}  // namespace

std::span<const TCommandIcon> CommandIcons() { return kCommandIcons; }

QString CommandIconName(const QString& keyOrGlyph) {
  return IconsByKey().value(KeyOf(keyOrGlyph).toLower());
}

QIcon IconOfName(const QString& iconName) {
  if (iconName.isEmpty()) return {};
  if (iconName.startsWith(QLatin1Char('*'))) {
    QIcon drawn;
    for (int size : {16, 22, 32}) drawn.addPixmap(DrawnGlyph(iconName.mid(1), size));
    return drawn;
  }
  const QString found = ThemeIconName(iconName);
  if (!found.isEmpty()) return QIcon::fromTheme(found);
  // The theme lacks every name given: our own drawing of the first.
  return OwnGlyphIcon(iconName.section(QLatin1Char('|'), 0, 0));
}

QString ThemeIconName(const QString& iconName) {
  if (iconName.startsWith(QLatin1Char('*'))) return iconName;
  UseDesktopIconTheme();
  for (const QString& name : iconName.split(QLatin1Char('|'), Qt::SkipEmptyParts))
    if (QIcon::hasThemeIcon(name)) return name;
  return {};
}

QString DrawnIconName(const QString& iconName) {
  const QString found = ThemeIconName(iconName);
  return found.isEmpty() ? iconName.section(QLatin1Char('|'), 0, 0) : found;
}

QIcon CommandIcon(const QString& keyOrGlyph) { return IconOfName(CommandIconName(keyOrGlyph)); }

bool SetCommandIcon(QAbstractButton* button, const QString& keyOrGlyph) {
  const QString name = CommandIconName(keyOrGlyph);
  const QIcon icon = IconOfName(name);
  if (!button || icon.isNull()) return false;
  button->setIcon(icon);
  button->setProperty("iconName", DrawnIconName(name));
  return true;
}

QString RecordedIconName(const QWidget* control) {
  return control ? control->property("iconName").toString() : QString();
}

void UseDesktopIconTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  // Some platform plug-ins (the offscreen one among them) search no system
  // folder for themes.
  QStringList paths = QIcon::themeSearchPaths();
  const QStringList system =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                QStandardPaths::LocateDirectory);
  for (const QString& folder : system)
    if (!paths.contains(folder)) paths.append(folder);
  QIcon::setThemeSearchPaths(paths);
  QIcon::setFallbackThemeName(QStringLiteral("breeze"));
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("breeze"));
}

}  // namespace tabrix
