#pragma once
// What the Local Files, Internet Files, Bookmarks / Favorites and Kitbagz
// panels decide without a widget: their pop-up menus, button states, the
// double-click and drop tables, the stored layouts, the rename checks, the
// upload walk and the bookmark folders. The panels' forms only carry these
// decisions out.

#include "panels/uWebSitesPanelRules.h"

#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;

namespace tabrix {

/// "&Vertical Alignment" while the panes lie one above the other, else
/// "&Horizontal Alignment".
QString AlignmentCaption(bool horizontal);

/// Where a drag came from, told by its data alone, for the file panels.
enum class TFileDragSource { None, InternetTree, InternetList, LocalList, LocalTree, WebSiteList, WebSiteTree };
TFileDragSource FileDragSourceOf(const QMimeData* data);

// ---------------------------------------------------------------- Local Files

/// The Local Files layout under Config\Resource\Files.
struct TLocalFilesLayout {
  bool KeyFound = false;
  QString Folder;
  int Split = -1;  ///< -1: not stored
  int Filter = 1;
  int ListState = 0;
};
TLocalFilesLayout ReadLocalFilesLayout();
/// The layout save at shutdown; Split -1 leaves the stored one.
void WriteLocalFilesLayout(const TLocalFilesLayout& layout);
/// Writes one integer of Config\Resource\Files at once (creating the key).
void WriteLocalFilesValue(const QString& name, int value);

/// What the file-list pop-up depends on.
struct TLocalFileMenuInput {
  bool Selected = false;
  bool Editable = false;   ///< the selected file's extension is editable
  bool ImageFile = false;  ///< any image the program reads
  bool WebImage = false;   ///< gif, png, jpg, jpeg
  int DocumentCount = 0;
  bool DocumentHasSelection = false;
  bool HorizontalSplit = true;
};
/// "popFileList" as built (16 items) and as it opens.
TPopupState LocalFileListMenuAtBuild();
TPopupState LocalFileListMenu(const TLocalFileMenuInput& input);
/// "popLocalFiles" (9 items) as it opens.
TPopupState LocalFolderMenu(bool horizontalSplit);

/// What a double-click on a Local Files item does.
TListDblClick LocalListDblClick(bool documentOpen, bool webImage, bool documentHasSelection, bool editable);

/// The splitter position after a resize: above the height it becomes
/// height - 20, below zero 20.
int ClampLocalSplit(int position, int height);

enum class TLocalDropTarget { TreeNode, TreeEmpty, List };
enum class TLocalDropAction {
  Refuse,               ///< the drag is refused over the place
  Nothing,              ///< taken, but the drop does nothing now
  DownloadFolder,       ///< a remote folder tree into the folder
  DownloadSelection,    ///< the remote list's selection into the folder
  CopyWebSiteSelection, ///< the web site's selected files into the folder
  CopyWebSiteFolder,    ///< a web-site folder tree into the folder
};
struct TLocalDropContext {
  bool NodeUnderCursor = false;
  bool FolderExists = false;
  bool Connected = false;
  bool WebSitesPanel = false;
  bool WebSiteOpen = false;
};
TLocalDropAction LocalFilesDropAction(TFileDragSource source, TLocalDropTarget target, const TLocalDropContext& context);

// ---------------------------------------------------------------- Internet Files

/// The tree pop-up for a node of that level (-1: none under the cursor,
/// which shows no pop-up: an empty state).
TPopupState InternetTreeMenu(int level, bool openSite, bool horizontalSplit);
struct TSiteButtons {
  bool Connect = false, Disconnect = false, Delete = false, Properties = false;
  bool operator==(const TSiteButtons&) const = default;
};
/// A mouse press in the tree, by the selected node's level.
TSiteButtons SiteButtonsOnPress(int level, bool expanded);
/// A node starting to expand (a site: level 1).
TSiteButtons SiteButtonsOnExpand(int level);
/// A site node that has collapsed.
TSiteButtons SiteButtonsOnCollapsed();

/// The list pop-up with a selection ("popInternetFiles") or without
/// ("popBlankFiles").
TPopupState InternetFilesMenu(int selectedCount, bool firstIsLink, bool horizontalSplit);
TPopupState InternetBlankMenu(int viewStyle, bool horizontalSplit);

/// The warning refusing a new remote name (a blank or one of the nine
/// characters); empty when the name may be tried.
QString RemoteRenameRefusal(const QString& name, bool folder);
/// The message after the server refused a rename.
QString RemoteRenameFailure(bool folder);

/// The Internet Files layout under Config\Resource\Internet.
struct TInternetLayout {
  bool KeyFound = false;
  int LogSplit = -1, FTPSplit = -1;  ///< -1: not stored
  int ListState = 0;
  bool ColumnsFound = false;
  int Columns[7] = {100, 100, 50, 100, 50, 50, 50};
};
/// The value names of the column widths, in column order ("UID" for "Permissions").
extern const char* const kInternetColumnNames[7];
TInternetLayout ReadInternetLayout();
void WriteInternetLayout(const TInternetLayout& layout);

enum class TInternetDropAction {
  Refuse,
  DropLocalFilesOnFolder,    ///< the local selection into the node's folder
  DropWebSiteFilesOnFolder,  ///< the web site's selection into the node's folder
  UploadFolderToNode,        ///< a local folder tree into the node's folder
  UploadWebSiteFolderToNode, ///< the same, then the folder's node is added
  UploadLocalSelection,      ///< the local selection into the current folder
  UploadWebSiteSelection,    ///< the web site's selection into the current folder
  UploadFolder,              ///< a folder tree into the current folder
};
/// overTree with level -1: empty tree space.
TInternetDropAction InternetDropAction(TFileDragSource source, bool overTree, int nodeLevel, bool connected);

/// The remote name an upload gives a local file: the shown name, with the
/// path's extension appended when the lower-cased extensions differ.
QString UploadRemoteName(const QString& path, const QString& shownName);

/// Sends local files into the current remote folder under their remote
/// names, from the last to the first; a name the remote list already holds
/// is sent only after the replace question; the question's Cancel or the
/// progress window's Cancel ends the walk.
struct TUploadWalk {
  std::function<bool(const QString& path, const QString& remoteName)> Upload;
  std::function<bool(const QString& remoteName)> RemoteHas;
  std::function<bool()> Cancelled;
  using TOutcome = TWalkOutcome;
  TOutcome Run(const QStringList& paths, const QStringList& remoteNames) const;
};

// ---------------------------------------------------------------- Bookmarks / Favorites

/// "Netscape Shortcuts" and "Favorites" of the program folder.
QString BookmarkCacheFolder();
QString FavoritesFolder();
/// Empties a bookmark cache: "Files.id", every "*.lnk" and the folders they
/// leave empty; other files (and folders holding them) stay.
void ClearBookmarkFolder(const QString& folder);
/// Whether a list's up button is enabled: its folder is not its base.
bool UpButtonEnabled(const QString& folder, const QString& base);

// ---------------------------------------------------------------- Kitbagz

/// The folder of the tools' links: "kitbags" of the program folder.
QString KitbagzFolder();
/// The view style after the view button (or the pop-up's item): large
/// icons from any other style, the list style from large icons.
int KitbagzNextView(int style);
/// "List State" under Config\Resource\Kitbags; 0 without the key.
int ReadKitbagzListState();
void WriteKitbagzListState(int style);

}  // namespace tabrix
