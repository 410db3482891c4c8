/*
 * Turns plain facts such as drag data, node levels, selection counts and registry values into menu
 * states, button states and drop actions for the file panels, with no widget involved. A menu is
 * built whole, then narrowed by hiding, disabling or recaptioning its items, so what a function
 * leaves alone keeps the state it was built with. The layout readers start from a struct of
 * defaults and overlay what the registry section holds, while the writers leave a stored split
 * alone when the new one is negative. The upload walk reaches the server only through its
 * callbacks, and the bookmark functions work directly on the disk.
 */
#include "panels/uFilePanelsRules.h"

#include "common/uRegistry.h"
#include "common/uTreeDrag.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace tabrix {

using namespace popup_state;

namespace {

const QString kFilesKey = QStringLiteral("Config\\Resource\\Files");
const QString kInternetKey = QStringLiteral("Config\\Resource\\Internet");
const QString kKitbagsKey = QStringLiteral("Config\\Resource\\Kitbags");

// A name the menu does not hold is passed over silently, so a misspelt item name shows up only as
// an item that never changes.
void SetEnabled(TPopupState& state, const char* name, bool enabled) {
  if (TPopupItemState* item = Item(state, name)) item->Enabled = enabled;
}

// The canonical path resolves links and dot segments, but Qt returns an empty one for a path that
// does not exist. The absolute path then stands in, so a folder that is gone can still be
// compared.
QString Normalised(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return QDir::cleanPath(canonical.isEmpty() ? QDir(folder).absolutePath() : canonical);
}

}  // namespace

QString AlignmentCaption(bool horizontal) {
  return horizontal ? QStringLiteral("&Vertical Alignment") : QStringLiteral("&Horizontal Alignment");
}

// The formats are asked in a fixed order and the first that answers wins, so data carrying two of
// them counts as the earlier one. Null data counts as no known source.
TFileDragSource FileDragSourceOf(const QMimeData* data) {
  if (!data) return TFileDragSource::None;
  if (TInternetTreeDrag::SourcePathOf(data)) return TFileDragSource::InternetTree;
  if (TInternetFileDrag::TextOf(data)) return TFileDragSource::InternetList;
  if (TLocalFileDrag::TextOf(data)) return TFileDragSource::LocalList;
  if (TFileTreeDrag::SourcePathOf(data)) return TFileDragSource::LocalTree;
  if (TWebSiteFileDrag::TextOf(data)) return TFileDragSource::WebSiteList;
  if (TWebSiteTreeDrag::SourcePathOf(data)) return TFileDragSource::WebSiteTree;
  return TFileDragSource::None;
}

// ---------------------------------------------------------------- Local Files

TLocalFilesLayout ReadLocalFilesLayout() {
  TLocalFilesLayout layout;
  TTabrixReg reg;
  // Without the section the caller gets the struct's defaults, and KeyFound stays false to tell
  // that apart from stored values that equal the defaults.
  if (!reg.OpenSection(kFilesKey, false)) return layout;
  layout.KeyFound = true;
  // Folder stays empty when the value is missing, since the struct starts with an empty string.
  if (reg.ValueExists(QStringLiteral("Folder"))) layout.Folder = reg.ReadString(QStringLiteral("Folder"));
  layout.Split = ReadRegInteger(reg, QStringLiteral("Split"), -1);
  layout.Filter = ReadRegInteger(reg, QStringLiteral("Filter"), 1);
  const int style = ReadRegInteger(reg, QStringLiteral("List State"), 0);
  // Only the view styles 0 to 3 are accepted; a stored 7 or -2 falls back to 0.
  layout.ListState = style >= 0 && style <= 3 ? style : 0;
  return layout;
}

void WriteLocalFilesLayout(const TLocalFilesLayout& layout) {
  TTabrixReg reg;
  if (!reg.OpenSection(kFilesKey, true)) return;
  reg.WriteString(QStringLiteral("Folder"), layout.Folder);
  if (layout.Split >= 0) reg.WriteInteger(QStringLiteral("Split"), layout.Split);
  reg.WriteInteger(QStringLiteral("Filter"), layout.Filter);
  reg.WriteInteger(QStringLiteral("List State"), layout.ListState);
}

void WriteLocalFilesValue(const QString& name, int value) {
  TTabrixReg reg;
  if (reg.OpenSection(kFilesKey, true)) reg.WriteInteger(name, value);
}

TPopupState LocalFileListMenuAtBuild() {
  // The order here is the order in the menu, and the names are the keys that LocalFileListMenu
  // uses to find the items again. Renaming one means changing it there too.
  TPopupState state = Build({{"popLocalAlignment", "Horizontal Alignment"},
                            {"popFileListSep", "-"},
                            {"mnuListLink", "Insert as &Link"},
                            {"mnuListOpen", "&Open for Editing"},
                            {"mnuPreviewImage", "&Preview &Image"},
                            {"mnuPSP", "&Open in Paint &Shop Pro"},
                            {"mnuThumbsToHTML", "&Create Thumbnails HTML &Page"},
                            {"mnuShowThumbnails", "&Multimedia Manager"},
                            {"popFileListSep1", "-"},
                            {"mnuFileView", "&View"},
                            {"popFileListSep2", "-"},
                            {"mnuListCut", "Cu&t"},
                            {"mnuListCopy", "&Copy"},
                            {"mnuListPaste", "&Paste"},
                            {"mnuListDelete", "&Delete"},
                            {"mnuListRename", "&Rename"}});
  // The partner image editor does not exist here.
  Show(state, {"mnuPSP"}, false);
  return state;
}

// Starts from a freshly built menu each time, so nothing carries over from the last opening and
// the items hidden at build stay hidden.
TPopupState LocalFileListMenu(const TLocalFileMenuInput& in) {
  TPopupState state = LocalFileListMenuAtBuild();
  Caption(state, "popLocalAlignment", AlignmentCaption(in.HorizontalSplit));
  // This comes before the early return below because it depends on the open documents and not on
  // the selection.
  SetEnabled(state, "mnuThumbsToHTML", in.DocumentCount > 0);
  // Hidden first and shown again further down only for a selected image, so the item is also gone
  // when nothing is selected.
  Show(state, {"mnuPreviewImage"}, false);
  // Without a selection the items that need a file disappear and the function ends here. Paste
  // stays, as it needs no selected file.
  if (!in.Selected) {
    Show(state, {"mnuListLink", "mnuListOpen", "popFileListSep1", "mnuListCut", "mnuListCopy", "mnuListDelete",
                 "mnuListRename"},
         false);
    return state;
  }
  Show(state, {"mnuListOpen"}, in.Editable);
  SetEnabled(state, "mnuListOpen", in.Editable);
  if (in.ImageFile) {
    Show(state, {"mnuPreviewImage"});
    // The link item changes its caption only when an image could really be inserted: a document is
    // open, the file is a web image and no text is selected. With one document open and a png
    // chosen it reads "Insert Image"; once text is selected it stays "Insert as Link".
    // LocalListDblClick makes the same choice.
    if (in.DocumentCount > 0 && in.WebImage && !in.DocumentHasSelection)
      Caption(state, "mnuListLink", QStringLiteral("Insert Image"));
  }
  return state;
}

TPopupState LocalFolderMenu(bool horizontalSplit) {
  TPopupState state = Build({{"popLocalTopAlignment", "Horizontal Alignment"},
                            {"popDirFaves", "Add To Favourite Directories"},
                            {"popLocalFilesSep", "-"},
                            {"popNewFolder", "New Folder"},
                            {"popCutDir", "Cut Folder"},
                            {"popCopyDir", "Copy Folder"},
                            {"popPasteDir", "Paste Folder"},
                            {"popDeleteDir", "Delete Folder"},
                            {"popRenameDir", "Rename Folder"}});
  Caption(state, "popLocalTopAlignment", AlignmentCaption(horizontalSplit));
  return state;
}

TListDblClick LocalListDblClick(bool documentOpen, bool webImage, bool documentHasSelection, bool editable) {
  // With a document open, a web image is decided here and its editable flag is not looked at. With
  // no document open, the same image depends on that flag alone.
  if (documentOpen && webImage) return documentHasSelection ? TListDblClick::InsertLink : TListDblClick::InsertImage;
  return editable ? TListDblClick::OpenDocument : TListDblClick::Nothing;
}

int ClampLocalSplit(int position, int height) {
  // With a height of 300, a position of 500 becomes 280 and one of -5 becomes 20, while 300 itself
  // is kept because only a greater position counts as outside.
  if (position > height) return height - 20;
  if (position < 0) return 20;
  return position;
}

// Refuse shows during the drag that the place takes nothing, while Nothing accepts the drag and
// leaves the drop without effect. Which of the two a missing condition gives depends on both
// source and target, so the branches cannot simply be merged.
TLocalDropAction LocalFilesDropAction(TFileDragSource source, TLocalDropTarget target, const TLocalDropContext& c) {
  using S = TFileDragSource;
  using A = TLocalDropAction;
  if (target == TLocalDropTarget::TreeEmpty) return A::Refuse;
  // Each path through this block returns, and empty tree space has already been refused, so the
  // second switch serves the file list alone.
  if (target == TLocalDropTarget::TreeNode) {
    if (!c.NodeUnderCursor) return A::Refuse;
    switch (source) {
      case S::InternetTree:
        // For a remote folder over a tree node, a missing local folder refuses the drag, but a
        // missing connection only makes the drop do nothing. The remote list's selection gets
        // Nothing in both cases.
        if (!c.FolderExists) return A::Refuse;
        return c.Connected ? A::DownloadFolder : A::Nothing;
      case S::InternetList: return c.Connected && c.FolderExists ? A::DownloadSelection : A::Nothing;
      case S::WebSiteTree: return c.FolderExists ? A::CopyWebSiteFolder : A::Refuse;
      case S::WebSiteList: return c.WebSiteOpen && c.FolderExists ? A::CopyWebSiteSelection : A::Nothing;
      // Drags from the local list and the local tree end here, as do drags of an unknown source.
      default: return A::Refuse;
    }
  }
  switch (source) {
    case S::InternetList: return c.Connected && c.FolderExists ? A::DownloadSelection : A::Nothing;
    case S::InternetTree: return c.Connected && c.FolderExists ? A::DownloadFolder : A::Nothing;
    // Over the list, both web-site sources need the panel, an open site and an existing folder.
    // Over a tree node the panel is not asked for, and a web-site folder needs only the existing
    // folder.
    case S::WebSiteList:
      return c.WebSitesPanel && c.WebSiteOpen && c.FolderExists ? A::CopyWebSiteSelection : A::Nothing;
    case S::WebSiteTree: return c.WebSitesPanel && c.WebSiteOpen && c.FolderExists ? A::CopyWebSiteFolder : A::Nothing;
    default: return A::Refuse;
  }
}

// ---------------------------------------------------------------- Internet Files

TPopupState InternetTreeMenu(int level, bool openSite, bool horizontalSplit) {
  if (level < 0) return {};
  TPopupState state = Build({{"popInternetFilesAlignment", "&Horizontal Alignment"},
                            {"popInternetFilesSep", "-"},
                            {"mnuConnect", "Connect"},
                            {"popInternetFilesSep1", "-"},
                            {"mnuCreate", "Create Folder"},
                            {"mnuRemove", "Delete Folder"},
                            {"mnuRename", "Rename Folder"},
                            {"popInternetFilesSep2", "-"},
                            {"popIntTreeAdd", "Create Site"},
                            {"popIntTreeRemove", "Remove Site"},
                            {"popInternetFilesSep3", "-"},
                            {"popIntTreeRefresh", "Refresh"},
                            {"popIntTreeProperties", "Properties"}});
  Caption(state, "popInternetFilesAlignment", AlignmentCaption(horizontalSplit));
  // Positions 2 to 9 run from mnuConnect to popIntTreeRemove, and the branches below show again
  // what the level needs. The range counts on the order of the list above: an item inserted before
  // or within it shifts which ones are hidden.
  for (size_t i = 2; i <= 9; ++i) state[i].Visible = false;
  Show(state, {"popIntTreeProperties"}, false);
  if (level == 0) {
    Show(state, {"popIntTreeAdd"});
  } else if (level == 1) {
    // At level 1 the node is a site, so it gets the connect and site items and loses Refresh,
    // which the other levels keep.
    Show(state, {"mnuConnect", "popInternetFilesSep1", "popIntTreeAdd", "popIntTreeRemove", "popIntTreeProperties"});
    Show(state, {"popIntTreeRefresh"}, false);
    if (openSite) Caption(state, "mnuConnect", QStringLiteral("Disconnect"));
    // An open site has to be disconnected before it can be removed: its connect item reads
    // "Disconnect" and the remove item is greyed.
    SetEnabled(state, "popIntTreeRemove", !openSite);
  } else {
    // From level 2 down the node is a folder, and the site items stay hidden.
    Show(state, {"mnuCreate", "mnuRemove"});
  }
  return state;
}

TSiteButtons SiteButtonsOnPress(int level, bool expanded) {
  if (level != 1) return {};
  // The values follow the order Connect, Disconnect, Delete, Properties. An expanded site is taken
  // as connected, so exactly one of the first two is on: expanded gives false, true, true, true.
  // At any other level all four are off.
  return {!expanded, expanded, true, true};
}

TSiteButtons SiteButtonsOnExpand(int level) {
  // Connect is still on at this point and Disconnect off, the same set a collapsed site has; a
  // later press on the expanded node is what swaps them.
  if (level == 1) return {true, false, true, true};
  return {};
}

TSiteButtons SiteButtonsOnCollapsed() { return {true, false, true, true}; }

TPopupState InternetFilesMenu(int selectedCount, bool firstIsLink, bool horizontalSplit) {
  TPopupState state = Build({{"popInternetAlignment", "&Horizontal Alignment"},
                            {"popIntSep", "-"},
                            {"popIntExplore", "View"},
                            {"popIntEdit", "Edit"},
                            {"popIntDownload", "Download..."},
                            {"popIntSep1", "-"},
                            {"popIntRename", "Rename"},
                            {"popIntDelete", "Delete"},
                            {"popIntSep2", "-"},
                            {"popIntProperties", "Properties"}});
  Caption(state, "popInternetAlignment", AlignmentCaption(horizontalSplit));
  // A count of 0 passes as single too. Edit, View and Rename work on one item, while Download also
  // takes several.
  const bool single = selectedCount < 2;
  SetEnabled(state, "popIntEdit", single);
  // Only the first selected item is known to be a link or not, and it decides for the whole
  // selection. A single link keeps Edit but loses View, Rename and Download.
  SetEnabled(state, "popIntExplore", single && !firstIsLink);
  SetEnabled(state, "popIntRename", single && !firstIsLink);
  SetEnabled(state, "popIntDownload", !firstIsLink);
  return state;
}

TPopupState InternetBlankMenu(int viewStyle, bool horizontalSplit) {
  TPopupState state = Build({{"popBlankAlignment", "&Horizontal Alignment"},
                            {"popBlankSep", "-"},
                            {"popIntUpload", "Upload..."},
                            {"popBlankSep1", "-"},
                            {"popIntView", "View"},
                            {"popBlankSep2", "-"},
                            {"popIntNewFolder", "New Folder"},
                            {"popBlankSep3", "-"},
                            {"popIntRefresh", "Refresh"}});
  Caption(state, "popBlankAlignment", AlignmentCaption(horizontalSplit));
  (void)viewStyle;  // the submenu checks the current style itself
  return state;
}

QString RemoteRenameRefusal(const QString& name, bool folder) {
  bool refused = name.contains(QLatin1Char(' '));
  // Checks each of the nine characters on top of the blank above; one hit is enough to refuse, and
  // the message names the whole set whichever was found.
  for (const QChar c : QStringLiteral("\\/:*?\"<>|")) refused = refused || name.contains(c);
  if (!refused) return {};
  return (folder ? QStringLiteral("Folder") : QStringLiteral("File")) +
         QStringLiteral(" names cannot contain any of the following characters :\n\\ / : * ? \" < > | or spaces");
}

QString RemoteRenameFailure(bool folder) {
  return folder ? QStringLiteral("Couldn't rename folder") : QStringLiteral("Couldn't rename file");
}

const char* const kInternetColumnNames[7] = {"Name", "Size", "Type", "Modified", "UID", "Owner", "Group"};

TInternetLayout ReadInternetLayout() {
  TInternetLayout layout;
  TTabrixReg reg;
  if (!reg.OpenSection(kInternetKey, false)) return layout;
  layout.KeyFound = true;
  layout.LogSplit = ReadRegInteger(reg, QStringLiteral("LogSplit"), -1);
  layout.FTPSplit = ReadRegInteger(reg, QStringLiteral("FTPSplit"), -1);
  const int style = ReadRegInteger(reg, QStringLiteral("List State"), 0);
  layout.ListState = style >= 0 && style <= 3 ? style : 0;
  // The same registry object moves on to the subsection here, so the values of the parent section
  // have to be read before this line.
  if (reg.OpenSection(kInternetKey + QStringLiteral("\\Columns"), false)) {
    layout.ColumnsFound = true;
    // A missing subsection leaves the struct's own widths, such as 100 for the first column. Where
    // the subsection exists but lacks one value, that column gets 50 instead.
    for (int i = 0; i < 7; ++i) layout.Columns[i] = ReadRegInteger(reg, QString::fromLatin1(kInternetColumnNames[i]), 50);
  }
  return layout;
}

void WriteInternetLayout(const TInternetLayout& layout) {
  TTabrixReg reg;
  if (!reg.OpenSection(kInternetKey, true)) return;
  // A negative split means the position is not known; skipping it keeps the one stored earlier.
  if (layout.LogSplit >= 0) reg.WriteInteger(QStringLiteral("LogSplit"), layout.LogSplit);
  if (layout.FTPSplit >= 0) reg.WriteInteger(QStringLiteral("FTPSplit"), layout.FTPSplit);
  reg.WriteInteger(QStringLiteral("List State"), layout.ListState);
  // As in the reader, opening the subsection comes last because later writes go there.
  if (reg.OpenSection(kInternetKey + QStringLiteral("\\Columns"), true))
    for (int i = 0; i < 7; ++i) reg.WriteInteger(QString::fromLatin1(kInternetColumnNames[i]), layout.Columns[i]);
}

TInternetDropAction InternetDropAction(TFileDragSource source, bool overTree, int nodeLevel, bool connected) {
  using S = TFileDragSource;
  using A = TInternetDropAction;
  // Every drop here is a transfer to the server, so without a connection no source is accepted.
  if (!connected) return A::Refuse;
  if (overTree) {
    // Levels 0 and 1 are the root and the sites, and -1 is empty tree space; only a folder node
    // from level 2 down can take files.
    if (nodeLevel < 2) return A::Refuse;
    switch (source) {
      case S::LocalList: return A::DropLocalFilesOnFolder;
      case S::WebSiteList: return A::DropWebSiteFilesOnFolder;
      case S::LocalTree: return A::UploadFolderToNode;
      case S::WebSiteTree: return A::UploadWebSiteFolderToNode;
      // Remote sources end here, so the panel's own files and folders cannot be dropped back on
      // its tree. The list below refuses them too.
      default: return A::Refuse;
    }
  }
  switch (source) {
    case S::LocalList: return A::UploadLocalSelection;
    case S::WebSiteList: return A::UploadWebSiteSelection;
    // Over a tree node the two folder sources have separate actions, but in the list they share
    // one.
    case S::LocalTree:
    case S::WebSiteTree: return A::UploadFolder;
    default: return A::Refuse;
  }
}

QString UploadRemoteName(const QString& path, const QString& shownName) {
  const QString pathExt = QFileInfo(path).suffix().toLower();
  const QString nameExt = QFileInfo(shownName).suffix().toLower();
  // Only the part after the last dot is compared, without regard to case. For "Photo.JPG" shown as
  // "Photo" the extensions are "jpg" and none, so the result is "Photo.JPG" with the path's own
  // case; a file shown as "photo.jpg" keeps that name.
  if (pathExt == nameExt) return shownName;
  return shownName + QLatin1Char('.') + QFileInfo(path).suffix();
}

TUploadWalk::TOutcome TUploadWalk::Run(const QStringList& paths, const QStringList& remoteNames) const {
  // The two lists run in parallel, the name at an index belonging to the path at that index. A
  // missing name reads as an empty string. Upload must be set, while an unset RemoteHas means that
  // no name is taken.
  TOutcome outcome = RunReplaceWalk(
      paths.size(), Cancelled,
      [&](qsizetype i, QStringList&) -> std::optional<QString> { return remoteNames.value(i); },
      [this](const QString& name) { return RemoteHas && RemoteHas(name); },
      [&](qsizetype i, const QString& name) { return Upload(paths[i], name); });
  // Cancelled is asked once more after the walk, so that a cancel arriving during the final upload
  // is still reported in the outcome.
  if (!outcome.Cancelled && Cancelled && Cancelled()) outcome.Cancelled = true;
  return outcome;
}

// ---------------------------------------------------------------- Bookmarks / Favorites

QString BookmarkCacheFolder() { return QDir::cleanPath(AppDir() + QStringLiteral("/Netscape Shortcuts")); }

QString FavoritesFolder() { return QDir::cleanPath(AppDir() + QStringLiteral("/Favorites")); }

void ClearBookmarkFolder(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) return;
  dir.remove(QStringLiteral("Files.id"));
  // Links are not followed: a linked folder is removed as a link, its
  // contents left where they are.
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (sub.isSymLink()) continue;
    // The subfolder is cleared before rmdir is tried, because rmdir removes only an empty folder.
    // One that still holds other files therefore stays, along with the folders above it.
    ClearBookmarkFolder(sub.filePath());
    dir.rmdir(sub.fileName());
  }
  for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.lnk")}, QDir::Files | QDir::Hidden))
    QFile::remove(file.filePath());
}

bool UpButtonEnabled(const QString& folder, const QString& base) {
  // An empty folder means nothing is shown yet, so there is nowhere to go up to.
  if (folder.isEmpty()) return false;
  // Both sides are normalised so that a different spelling of the base, such as one with a
  // trailing slash or reached through a link, still counts as the base.
  return Normalised(folder) != Normalised(base);
}

// ---------------------------------------------------------------- Kitbagz

QString KitbagzFolder() { return QDir::cleanPath(AppDir() + QStringLiteral("/kitbags")); }

int KitbagzNextView(int style) { return style == 0 ? 2 : 0; }

int ReadKitbagzListState() {
  TTabrixReg reg;
  if (!reg.OpenSection(kKitbagsKey, false)) return 0;
  const int style = ReadRegInteger(reg, QStringLiteral("List State"), 0);
  // A stored style outside 0 to 3 is read as 0, as in the other two panels.
  return style >= 0 && style <= 3 ? style : 0;
}

void WriteKitbagzListState(int style) {
  TTabrixReg reg;
  if (reg.OpenSection(kKitbagsKey, true)) reg.WriteInteger(QStringLiteral("List State"), style);
}

}  // namespace tabrix
