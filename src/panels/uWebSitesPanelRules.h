#pragma once
// What the WebSites panel decides without a widget: which pop-up items show
// with which captions, which buttons are enabled, whether a label edit or a
// drop is taken, which links the Browse page follows, the stored layout, and
// the walk that copies or fetches files into a site folder. The panel's
// forms only carry these decisions out.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QMimeData;
class QStandardItemModel;

namespace tabrix {

class TRegistry;

/// One item of a pop-up menu as it is to be shown.
struct TPopupItemState {
  const char* Name;
  QString Caption;
  bool Visible = true;
  bool Enabled = true;
};
using TPopupState = std::vector<TPopupItemState>;

/// The item of a menu state by name; null when none has it.
const TPopupItemState* FindMenuItem(const TPopupState& state, const char* name);
/// The visible items' captions, in order ("-" for separators).
QStringList VisibleCaptions(const TPopupState& state);

/// What the panels' menu rules build their states with.
namespace popup_state {
inline TPopupItemState* Item(TPopupState& state, const char* name) {
  for (TPopupItemState& item : state)
    if (qstrcmp(item.Name, name) == 0) return &item;
  return nullptr;
}
inline void Show(TPopupState& state, std::initializer_list<const char*> names, bool visible = true) {
  for (const char* name : names)
    if (TPopupItemState* item = Item(state, name)) item->Visible = visible;
}
inline void Caption(TPopupState& state, const char* name, const QString& caption) {
  if (TPopupItemState* item = Item(state, name)) item->Caption = caption;
}
inline TPopupState Build(std::initializer_list<std::pair<const char*, const char*>> items) {
  TPopupState state;
  for (const auto& [name, caption] : items) state.push_back({name, QString::fromUtf8(caption)});
  return state;
}
}  // namespace popup_state

// ---------------------------------------------------------------- the tree

enum class TSiteNodeKind { Root, Folder };

/// The tree pop-up "popProjects" as built.
TPopupState WebSiteTreeMenuAtBuild();
/// The tree pop-up for a node: root or folder, whether the folder node is
/// expanded, whether a document is open.
TPopupState WebSiteTreeMenu(TSiteNodeKind kind, bool expanded, bool documentOpen);

/// The characters a folder or web-site name may not hold.
inline constexpr const char* kForbiddenNameChars = "\\/:*?\"<>|";
bool HasForbiddenNameChar(const QString& name);
/// The message refusing a name: for a folder or for the web site (root).
QString ForbiddenNameMessage(bool root);

// ---------------------------------------------------------------- the file list

/// What the file pop-up depends on.
struct TFileMenuInput {
  int SelectedCount = 0;
  bool Editable = false;         ///< the selected file's extension is editable
  bool WebImage = false;         ///< gif, png, jpg, jpeg
  bool ImageFile = false;        ///< any image the program reads
  bool ActiveDocument = false;
  bool DocumentHasSelection = false;
  bool CanUpload = false;
  bool UploadPrevented = false;
  bool HorizontalBar = true;     ///< the tree and the list lie one above the other
};
TPopupState WebSiteFilesMenuAtBuild();
TPopupState WebSiteFilesMenu(const TFileMenuInput& input);

/// Whether the list shows an item: nothing without a site, never the
/// preview pages, never folders.
bool WebSiteListShows(bool siteOpen, const QString& fileName, bool isFile);

/// What a double click on a list file does.
enum class TListDblClick { OpenDocument, InsertImage, InsertLink, Nothing };
TListDblClick WebSiteListDblClick(bool documentOpen, bool webImage, bool documentHasSelection, bool editable);

// ---------------------------------------------------------------- drops

/// Where a drag came from, told by its data alone.
enum class TDropSource { None, InternetTree, InternetList, LocalList, LocalTree };
TDropSource DropSourceOf(const QMimeData* data);

enum class TDropTarget { TreeNode, TreeEmpty, FileList };
enum class TSiteDropAction {
  Refuse,                  ///< the drag is refused over the place
  Nothing,                 ///< taken, but the drop does nothing
  DownloadFolder,          ///< a remote folder into the target folder
  DownloadSelection,       ///< the remote list's files into the node's folder
  DownloadToCurrent,       ///< the remote list's files into the list's folder
  CopyFilesToNode,         ///< local files into the node's folder
  CopyFilesToCurrent,      ///< local files into the list's folder
  CopyFolder,              ///< a local folder into the target folder
};
struct TDropContext {
  bool SiteOpen = false;
  bool Connected = false;     ///< the FTP client is connected
  bool FolderExists = false;  ///< the target folder exists
};
TSiteDropAction WebSiteDropAction(TDropSource source, TDropTarget target, const TDropContext& context);

/// The paths or names a list drag carries, in list order.
QStringList DraggedItems(const QMimeData* data);

// ---------------------------------------------------------------- the walk

/// Copies or fetches a list of named items into one folder: each item comes
/// under its own plain name; a target that exists is written over only after
/// the replace question; the question's Cancel or the progress window's
/// Cancel ends the walk. A name that is not one plain path component never
/// becomes a local name: it is counted failed and the walk goes on.
/// What a walk brought, and what it could not.
struct TWalkOutcome {
  int Count = 0;
  QStringList Failed;
  bool Cancelled = false;
};

/// The walk every copy, fetch and upload of the panels takes: from the last
/// of count items to the first, the replace question before a target that
/// exists, either Cancel ending it. nameOf gives an item's target name, or
/// nothing when the item is refused (it records why in the failures).
TWalkOutcome RunReplaceWalk(qsizetype count, const std::function<bool()>& cancelled,
                            const std::function<std::optional<QString>(qsizetype, QStringList& failed)>& nameOf,
                            const std::function<bool(const QString& name)>& targetExists,
                            const std::function<bool(qsizetype, const QString& name)>& transfer);

struct TFolderWalk {
  /// Fetches or copies the item with that name to the target path.
  std::function<bool(const QString& item, const QString& target)> Transfer;
  /// The progress window's Cancel; unset: never.
  std::function<bool()> Cancelled;
  /// An item already at its target (a local file onto itself, also through
  /// a link): left without a question. Unset: none is.
  std::function<bool(const QString& item, const QString& target)> AlreadyThere;
  using TOutcome = TWalkOutcome;
  /// items: what Transfer takes (a path or a remote name); names: the local
  /// name each gets (the same list when empty). Walks from the last to the
  /// first, as the lists are walked.
  TOutcome Run(const QStringList& items, const QString& folder, const QStringList& names = {}) const;

  /// The walk that copies local files into a folder: each through the safe
  /// copy, and a file dropped onto itself left alone.
  static TFolderWalk LocalCopy();
};

/// Whether a name taken from elsewhere may become a file name in a folder:
/// one plain path component.
bool IsPlainFileName(const QString& name);
/// The message naming what a walk could not bring; empty when nothing failed.
QString WalkFailureMessage(const QStringList& failed);

// ---------------------------------------------------------------- Tasks, Checks, Browse

struct TTaskButtons {
  bool Edit = false, Delete = false, Property = false;
};
TTaskButtons TaskButtonState(bool selected, bool fileExists);
TPopupState TasksMenu(bool selected, bool hasRecord, bool fileExists);

enum class TCheckNode { None, ErrorsRoot, ErrorChild, ResourcesRoot, ResourceChild, Other };
struct TChecksButtons {
  bool Collect = false, Edit = false, Refresh = false, Verify = false;
};
/// image: the node's image (7 or 8: a remote link that can be verified).
TChecksButtons ChecksButtonState(TCheckNode node, bool hasChildren, int image);
/// The pop-up for a node ("popSniffer" or "popResources"), empty for none.
/// stateImage 2: the result was verified.
TPopupState ChecksMenu(TCheckNode node, int stateImage, QString* popupName = nullptr);

/// Sorts the task list's rows by a column with the task list's comparer
/// (which reads each column's order from the web site).
void SortTaskRows(QStandardItemModel* model, int column);

/// Whether the Browse page follows a link: only a link without a scheme or
/// with "file:", whose resolved path, made canonical, lies inside the base
/// folder on whole path components, compared exactly.
bool BrowseLinkAllowed(const QString& link, const QString& resolvedPath, const QString& baseFolder);

// ---------------------------------------------------------------- the stored layout

/// The panel's layout under Config\Resource\Projects.
struct TWebSitesLayout {
  bool KeyFound = false;
  int ListState = 0;
  int Filter = 0;
  int Split = -1;       ///< -1: not stored
  int HistorySplit = 60;
  int Height = -1;
  int Columns[4] = {50, 50, 50, 50};
  int TaskColumns[5] = {50, 50, 50, 50, 50};
  bool ShowHistory = true;
};
/// The names the file list's and the task list's column widths are stored
/// under, in column order.
extern const char* const kFileColumnNames[4];
extern const char* const kTaskColumnNames[5];
TWebSitesLayout ReadWebSitesLayout();
/// Writes the whole layout (the layout save at shutdown).
void WriteWebSitesLayout(const TWebSitesLayout& layout);
/// Writes one integer of Config\Resource\Projects at once (creating the key).
void WriteWebSitesValue(const QString& name, int value);
/// "ShowHistory" of Projects: whether the key exists and its value.
bool ReadProjectsShowHistory(bool& value);
void WriteProjectsShowHistory(bool value);

/// The view styles' glyphs and hints, by style 0-3.
QString ViewStyleGlyph(int style);
QString ViewStyleHint(int style);

}  // namespace tabrix
