#pragma once
// A list of one folder's files as the desktop shows them: type icons, four
// view styles, ";"-separated name patterns, a per-item veto, state images,
// in-place renaming, multi-selection, drags, and the file verbs "cut",
// "copy", "paste", "delete" and "properties". The folder is read in the
// background by a file-system model that also watches it.
//
// TShellListRules holds the parts that need no widget (patterns, clipboard
// data, pasting with its question, trashing, properties), so that they are
// tested on their own.

#include "platform/FileOps.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractFileIconProvider;
class QAbstractItemView;
class QFileSystemModel;
class QListView;
class QMimeData;
class QMimeType;
class QStackedLayout;
class QTreeView;

namespace tabrix {

class TShellListRules {
 public:
  /// The patterns of a filter text: ";"-separated, blanks trimmed; none
  /// means every file.
  static QStringList SplitPatterns(const QString& filter);
  /// Whether a name matches one of the patterns. The part after a
  /// pattern's last dot (the extension) ignores case, the rest is exact;
  /// "*" and "*.*" match every name.
  static bool Matches(const QString& name, const QStringList& patterns);

  /// A name the user may give a file: not empty, no "/", not "." or "..".
  static bool ValidName(const QString& name);

  /// Whether a list with the focus keeps a key from the window's shortcuts
  /// that share it (F2 is also Format > Font): F2 renames where names can be
  /// edited, F5 refreshes, and Delete goes where the owner handles it.
  static bool ListTakesKey(int key, Qt::KeyboardModifiers modifiers, bool renames, bool deletes);

  /// The clipboard data of a cut or copy: the files as a URI list, with the
  /// desktop's mark of a cut beside it.
  static QMimeData* FileMime(const QStringList& paths, bool cut);
  /// The local files on the clipboard data, and whether they were cut.
  static QStringList ClipboardFiles(const QMimeData* data, bool* cut = nullptr);

  struct TPasteOutcome {
    int Done = 0;            ///< files and folders copied or moved
    QStringList Failed;      ///< names that could not be written
    bool Cancelled = false;  ///< the question was answered Cancel
  };
  /// Copies (or moves, after a cut) the sources into a folder under their
  /// own names; a file that exists is written over only after the
  /// Yes/No/Cancel/All question, and a folder that exists is merged into
  /// after the folder's question, keeping what it holds. A source already in
  /// the folder (also through a link) is left; a folder never goes into
  /// itself; a file never replaces a folder nor a folder a file. progress
  /// shows each file and ends the walk on its Cancel.
  static TPasteOutcome Paste(const QStringList& sources, const QString& folder, bool move,
                             const TWalkProgress& progress = {});
  /// Runs the paste of the clipboard's files into folder inside run (the
  /// progress window), or plainly when run is unset, and tells what failed.
  static TPasteOutcome PasteClipboard(const QString& folder, const TWalkRunner& run);

  /// Asks whether to move the files to the trash and does it; the names
  /// that could not be moved. Nothing is moved when the answer is No.
  /// moveToTrash null: the desktop's trash.
  static QStringList TrashWithQuestion(const QStringList& paths,
                                       const std::function<bool(const QString&)>& moveToTrash = {});

  /// What the properties window shows of a file or folder.
  struct TProperties {
    QString Name, Folder, Type, Size, Modified;
  };
  static TProperties PropertiesOf(const QString& path);
};

/// The types and icons the shell controls' file-system models show: told by
/// the files' extensions, never by reading the files. One for the program.
QAbstractFileIconProvider* ShellIconProvider();

/// The icon of a file's type told by its name alone, as the file lists show
/// it: the desktop theme's icon of the type, else of its kind, else the
/// program's own icon of its kind. Safe from any thread.
QIcon FileTypeIcon(const QString& fileName);
/// The same for a type already told.
QIcon MimeTypeIcon(const QMimeType& type);
/// A folder's icon: the theme's, else the program's own.
QIcon FolderIcon();
/// The program's own icons of the kinds of file, shown where the desktop's
/// theme has none: by a type's icon name or its generic one
/// ("text-html", "text-x-generic", "image-x-generic", ...), "folder" for a
/// folder and "" for a file of any other kind. Made on the GUI thread.
void InstallOwnFileIcons(const QHash<QString, QIcon>& byKind);

/// The filter between the file-system model and the views: the folder's
/// own entries only, matching the patterns, hidden ones only when asked,
/// and only those the owner's veto lets through.
class TShellListFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit TShellListFilter(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
  void SetFolder(const QString& folder);
  void SetPatterns(const QStringList& patterns);
  void SetShowHidden(bool on);
  void SetFilesOnly(bool on);
  std::function<bool(const QFileInfo&)> Veto;  ///< false hides the item
  std::function<int(const QString&)> StateImage;  ///< -1: none
  /// The owner's own caption (Qt::DisplayRole) or icon (Qt::DecorationRole)
  /// of a file in the first column; an invalid value keeps the model's.
  std::function<QVariant(const QString& path, int role)> ItemFace;
  /// An in-place edit's end: renames; false keeps the old name.
  std::function<bool(const QString& path, const QString& name)> Rename;
  /// Re-applies the filter (after the veto's answers changed).
  void Reapply() { invalidateFilter(); }

  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  QString folder_;
  QStringList patterns_;
  bool showHidden_ = false;
  bool filesOnly_ = false;
};

/// The item role that carries an item's state image (an int, -1 none).
inline constexpr int kShellStateImageRole = Qt::UserRole + 40;

class TPTShellList : public QWidget {
  Q_OBJECT

 public:
  enum TOption { ptsloShowHidden = 1, ptsloHideFolders = 2 };
  explicit TPTShellList(QWidget* parent = nullptr);

  // --- where and what
  void SetFolder(const QString& folder);
  QString Folder() const { return folder_; }
  /// Goes to the folder above; false at the top or at the root.
  bool GoUp();
  /// The folder the list is bound to: going up stops there. Empty: none.
  void SetRoot(const QString& root);
  QString Root() const { return root_; }
  void SetFilter(const QString& filter);
  QString Filter() const { return filter_; }
  void SetOptions(int options);
  int Options() const { return options_; }
  /// A caption or icon of the owner's own for an item (see TShellListFilter).
  void SetItemFace(std::function<QVariant(const QString& path, int role)> face);
  /// Reads the folder again and asks the veto again.
  void Refresh();
  /// True from the moment the list asked for its folder's entries (a new
  /// folder, a refresh) until it holds them; FillComplete ends it.
  bool Filling() const { return filling_; }
  /// While many files are written into the folder (a walk), the list stops
  /// reading it again at each change; the last resume reads it afresh once.
  /// Pauses nest.
  void PauseWatching();
  void ResumeWatching();
  bool WatchingPaused() const { return paused_ > 0; }

  // --- how
  /// 0 large icons, 1 small icons, 2 list, 3 details (Name, Size, Type, Modified).
  void SetViewStyle(int style);
  int ViewStyle() const { return style_; }
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  int ColumnCount() const { return style_ == 3 ? 4 : 0; }
  /// The view showing now.
  QAbstractItemView* View() const;

  // --- the items
  /// Every item's path, in view order.
  QStringList ItemPaths() const;
  /// The selected items' paths, in view order.
  QStringList SelectedPaths() const;
  void SelectPaths(const QStringList& paths);
  void ClearSelection();
  int StateImageOf(const QString& path) const;
  /// Sorts by a column (a header click turns the order round).
  void SortByColumn(int column);

  // --- renaming
  /// Starts the in-place edit of the item.
  void StartRename(const QString& path);
  /// Renames a file in its folder; false (after the message) when the name
  /// is not allowed or the rename failed, the old name kept.
  bool Rename(const QString& path, const QString& newName);

  // --- verbs on the selection ("cut", "copy", "delete", "properties") or
  // the folder ("paste", "properties" with nothing selected)
  bool DoVerb(const QString& verb);

  // --- events
  /// Whether an item is shown (its file information); unset shows all.
  std::function<bool(const QFileInfo&)> OnAddItem;
  /// A shown item's state image; unset gives none.
  std::function<int(const QString& path)> OnInsert;
  /// A double click on a file: set handled to keep the list from opening it
  /// through the desktop.
  std::function<void(const QString& path, bool& handled)> OnDblClickOpen;
  /// The data a drag of the selection carries; unset: the files as a URI list.
  std::function<QMimeData*(const QStringList& paths)> OnStartDrag;
  /// A key pressed in the list that the list itself does not take (it takes
  /// F5 and Backspace): true when the owner handled it.
  std::function<bool(int key)> OnKey;
  /// The views' context menu was asked for at that point of the view.
  std::function<void(QPoint at)> OnContextMenu;
  /// Runs a long file walk (a paste) under a progress window with Cancel.
  TWalkRunner RunWalk;

  /// Starts dragging the selection now (the views start it on a mouse move).
  Q_INVOKABLE QMimeData* DragData() const;

 signals:
  void FillComplete();
  /// The list shows another folder (empty: none).
  void FolderChanged(const QString& folder);
  void SelectionChanged();
  void ItemRenamed(const QString& oldPath, const QString& newPath);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QModelIndex RootIndex() const;
  QModelIndex IndexOf(const QString& path) const;
  void Activated(const QModelIndex& index);
  void Reroot();
  /// Makes the folder the model's root, which reads it.
  void ReadFolder();

  QFileSystemModel* fs_;
  TShellListFilter* filter_model_;
  QListView* list_;
  QTreeView* details_;
  QStackedLayout* stack_;
  QString folder_;
  QString root_;
  QString filter_;
  int options_ = 0;
  int style_ = 0;
  int sortColumn_ = 0;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int paused_ = 0;
  bool filling_ = false;
};

}  // namespace tabrix
