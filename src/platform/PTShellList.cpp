/*
 * Shows one folder's files as icons, a list or a details table, and does the file work asked for
 * there: pasting, trashing, renaming, dragging and showing properties. A QFileSystemModel reads
 * and watches the folder, TShellListFilter above it hides, sorts and dresses the entries, and two
 * views share that filter and one selection. The owner's callbacks are reached through the
 * filter's hooks. TShellListRules holds the parts that need no list. Icons and type names are told
 * from file names and cached under mutexes, as the model's reading thread asks for them too.
 */
#include "platform/PTShellList.h"

#include "platform/MessageDlg.h"
#include "platform/ReplaceQuestion.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>

namespace tabrix {

namespace {

const QString kCopiedFilesType = QStringLiteral("x-special/gnome-copied-files");

// Matches a wildcard pattern ("*" and "?") against a text. A folder of
// thousands of files is filtered against the same few patterns, so each is
// compiled once.
bool Wild(const QString& pattern, const QString& text, Qt::CaseSensitivity cs) {
  // One table for each case rule, because the key is the pattern alone and the same pattern
  // compiles differently for the two. Being thread_local, the tables need no lock.
  thread_local QHash<QString, QRegularExpression> compiled[2];
  QHash<QString, QRegularExpression>& cache = compiled[cs == Qt::CaseInsensitive ? 1 : 0];
  auto at = cache.constFind(pattern);
  if (at == cache.constEnd()) {
    // Bounds the memory patterns can take: at 256 entries the table is emptied and fills again
    // from the patterns still in use.
    if (cache.size() >= 256) cache.clear();
    const QRegularExpression::PatternOptions options =
        cs == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption;
    at = cache.insert(pattern, QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern), options));
  }
  return at->match(text).hasMatch();
}

// Draws an item's state image as a small mark in the corner of its icon.
class TStateDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != 0) return;
    // The filter answers this role with -1 where an item has no mark, so a negative state draws
    // nothing; the numbers from 0 pick a colour.
    const int state = index.data(kShellStateImageRole).toInt();
    if (state < 0) return;
    static const QColor colours[] = {Qt::darkGreen, Qt::red, Qt::darkYellow, Qt::blue, Qt::gray};
    const QRect mark(option.rect.topLeft() + QPoint(1, 1), QSize(6, 6));
    painter->save();
    painter->setBrush(colours[state % 5]);
    // States beyond the table wrap round: state 7 gives 7 % 5 = 2, dark yellow.
    painter->setPen(Qt::black);
    painter->drawRect(mark);
    painter->restore();
  }
};

}  // namespace

// ---------------------------------------------------------------- rules

QStringList TShellListRules::SplitPatterns(const QString& filter) {
  // Blank parts are dropped, so "*.txt; ;*.md" gives two patterns. A filter of blanks alone gives
  // an empty list, which Matches takes as no filter at all.
  QStringList patterns;
  for (const QString& part : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!part.trimmed().isEmpty()) patterns << part.trimmed();
  return patterns;
}

// The part before the last dot is compared with its case and the extension without: "Read*.md"
// takes "Readme.MD" but not "README.md". A pattern without a dot is held against the whole name,
// case included. One matching pattern is enough.
bool TShellListRules::Matches(const QString& name, const QStringList& patterns) {
  if (patterns.isEmpty()) return true;
  for (const QString& pattern : patterns) {
    // Tested first because "*.*" would otherwise go the way of patterns with a dot and leave out
    // names that have none, such as "Makefile".
    if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) return true;
    const int dot = pattern.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
      if (Wild(pattern, name, Qt::CaseSensitive)) return true;
      continue;
    }
    const int nameDot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot has no extension to compare, so this pattern cannot take it; a later
    // one still may.
    if (nameDot < 0) continue;
    if (Wild(pattern.left(dot), name.left(nameDot), Qt::CaseSensitive) &&
        Wild(pattern.mid(dot + 1), name.mid(nameDot + 1), Qt::CaseInsensitive))
      return true;
  }
  return false;
}

// Refuses what cannot be a single entry's name. Paste and Rename append the name to a folder's
// path, so a slash or ".." would lead the target out of that folder.
bool TShellListRules::ValidName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..") && !name.contains(QChar(0));
}

bool TShellListRules::ListTakesKey(int key, Qt::KeyboardModifiers modifiers, bool renames, bool deletes) {
  // Any modifier but the number pad's leaves the key to the window's shortcuts: Ctrl+Delete is not
  // taken, while Del on the number pad is.
  if (modifiers & ~Qt::KeypadModifier) return false;
  switch (key) {
    case Qt::Key_F2: return renames;
    case Qt::Key_F5: return true;
    case Qt::Key_Delete: return deletes;
    default: return false;
  }
}

QMimeData* TShellListRules::FileMime(const QStringList& paths, bool cut) {
  // The caller owns the result until it hands it on, as DoVerb does to the clipboard and
  // eventFilter to a QDrag.
  auto* data = new QMimeData;
  QList<QUrl> urls;
  QByteArray marked = cut ? "cut" : "copy";
  for (const QString& path : paths) {
    urls << QUrl::fromLocalFile(path);
    marked += '\n' + QUrl::fromLocalFile(path).toEncoded();
  }
  data->setUrls(urls);
  data->setData(kCopiedFilesType, marked);
  return data;
}

QStringList TShellListRules::ClipboardFiles(const QMimeData* data, bool* cut) {
  // Set before anything can return, so the caller gets a plain copy for null data and for data
  // from programs that do not mark a cut.
  if (cut) *cut = false;
  QStringList files;
  if (!data) return files;
  if (cut && data->hasFormat(kCopiedFilesType))
    *cut = data->data(kCopiedFilesType).split('\n').value(0).trimmed() == "cut";
  // Remote URLs are passed over, since Paste works on local paths; a clipboard with nothing but
  // such URLs gives an empty list.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

TShellListRules::TPasteOutcome TShellListRules::Paste(const QStringList& sources, const QString& folder, bool move,
                                                      const TWalkProgress& progress) {
  // Done counts sources, not files: a folder merged without a failure adds one however much it
  // holds. A source the user skips, or one already in place, goes into neither Done nor Failed.
  TPasteOutcome outcome;
  // One question object serves the whole paste, so it outlives the single file it is asked about.
  TReplaceQuestion question;
  const QString into = QDir(folder).absolutePath();
  for (const QString& source : sources) {
    // Asked before each source, so what was pasted up to then stays and is still reported in the
    // outcome.
    if (progress.Cancelled && progress.Cancelled()) {
      outcome.Cancelled = true;
      break;
    }
    const QFileInfo info(source);
    const QString name = info.fileName();
    // A dangling link does not count as existing, yet it can be pasted as a link, so it is asked
    // for separately. A path ending in a slash has an empty file name and fails here.
    if (!(info.exists() || info.isSymLink()) || !ValidName(name)) {
      outcome.Failed << name;
      continue;
    }
    const QString target = into + QLatin1Char('/') + name;
    // Pasted where it already is, also by way of a link: nothing to do.
    if (IsSameFile(source, target)) continue;
    // A link to a folder is handled as a single entry, not walked into; the same test is made for
    // the target below.
    const bool isFolder = info.isDir() && !info.isSymLink();
    // A folder is never pasted into itself or below itself.
    if (isFolder && IsInsideFolder(into, source)) {
      outcome.Failed << name;
      continue;
    }
    const QFileInfo existing(target);
    const bool targetFolder = existing.isDir() && !existing.isSymLink();
    if (existing.exists() || existing.isSymLink()) {
      // Neither is thrown away for the other.
      if (isFolder != targetFolder) {
        outcome.Failed << name;
        continue;
      }
      // Reached only when both sides are folders or neither is, so a yes means merging in the
      // first case and replacing in the second.
      const TReplaceQuestion::TDecision decision = question.Ask(name, isFolder);
      if (decision == TReplaceQuestion::TDecision::Stop) {
        outcome.Cancelled = true;
        break;
      }
      if (decision == TReplaceQuestion::TDecision::Skip) continue;
    }
    // A folder is merged when the target folder exists or when it is copied. A moved folder with a
    // free target falls through to MoveSafely, which gets it as one entry.
    if (isFolder && (existing.exists() || !move)) {
      TMergeHooks hooks;
      hooks.Progress = progress;
      hooks.Move = move;
      const TMergeOutcome merged = MergeFolder(source, target, hooks);
      // Names the failure from the source folder's parent on, so that the message shows where it
      // lies: "/a/photos/x.jpg" pasted from "/a/photos" is listed as "photos/x.jpg".
      for (const QString& failed : merged.Failed) outcome.Failed << QDir(info.absolutePath()).relativeFilePath(failed);
      if (merged.Failed.isEmpty() && !merged.Cancelled) ++outcome.Done;
      if (merged.Cancelled) {
        outcome.Cancelled = true;
        break;
      }
      continue;
    }
    if (progress.Step) progress.Step(source);
    const TCopyResult result = move ? MoveSafely(source, target) : CopyFileSafely(source, target);
    // Results other than Copied and Failed are left uncounted.
    if (result == TCopyResult::Copied) ++outcome.Done;
    else if (result == TCopyResult::Failed) outcome.Failed << name;
  }
  return outcome;
}

TShellListRules::TPasteOutcome TShellListRules::PasteClipboard(const QString& folder, const TWalkRunner& run) {
  bool cut = false;
  const QStringList files = ClipboardFiles(QApplication::clipboard()->mimeData(), &cut);
  TPasteOutcome outcome;
  if (files.isEmpty()) return outcome;
  // The walk refers to this call's own variables, so a runner must have finished with it before it
  // returns. Without a runner it goes on at once, with no progress and no way to cancel.
  const auto walk = [&](const TWalkProgress& progress) { outcome = Paste(files, folder, cut, progress); };
  if (run) run(QStringLiteral("Copying Files..."), walk);
  else walk({});
  // A cut is pasted once: the files are gone from where the clipboard says.
  if (cut && outcome.Done) QApplication::clipboard()->clear();
  if (!outcome.Failed.isEmpty())
    MessageDlg(QStringLiteral("These files could not be pasted:\r\n") + outcome.Failed.join(QStringLiteral("\r\n")),
               mtError, mbOK);
  return outcome;
}

QStringList TShellListRules::TrashWithQuestion(const QStringList& paths,
                                               const std::function<bool(const QString&)>& moveToTrash) {
  // An empty result says only that nothing failed: it is also given for no paths and when the user
  // does not answer Yes.
  if (paths.isEmpty()) return {};
  const QString question = paths.size() == 1
                               ? QStringLiteral("Do you want to move %1 to the trash?").arg(QFileInfo(paths[0]).fileName())
                               : QStringLiteral("Do you want to move these %1 files to the trash?").arg(paths.size());
  if (MessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes) return {};
  QStringList failed;
  for (const QString& path : paths) {
    // A given moveToTrash takes the place of the real one for each path. One failure does not stop
    // the rest; the names are gathered into a single message.
    const bool moved = moveToTrash ? moveToTrash(path) : MoveToTrash(path);
    if (!moved) failed << QFileInfo(path).fileName();
  }
  if (!failed.isEmpty())
    MessageDlg(QStringLiteral("These files could not be moved to the trash:\r\n") + failed.join(QStringLiteral("\r\n")),
               mtError, mbOK);
  return failed;
}

TShellListRules::TProperties TShellListRules::PropertiesOf(const QString& path) {
  // QFileInfo follows links here, so a link to a folder is described as a folder. Folders get an
  // empty size, as their contents are not added up.
  const QFileInfo info(path);
  TProperties p;
  p.Name = info.fileName();
  p.Folder = info.absolutePath();
  p.Type = info.isDir() ? QStringLiteral("Folder") : QMimeDatabase().mimeTypeForFile(info).comment();
  p.Size = info.isDir() ? QString() : QLocale::system().formattedDataSize(info.size());
  p.Modified = QLocale::system().toString(info.lastModified(), QLocale::ShortFormat);
  return p;
}

// ---------------------------------------------------------------- the filter

void TShellListFilter::SetFolder(const QString& folder) {
  folder_ = folder;
  // Rows already judged must be judged again, or the views would keep showing the result of the
  // old setting; the other setters do the same.
  invalidateFilter();
}
void TShellListFilter::SetPatterns(const QStringList& patterns) {
  patterns_ = patterns;
  invalidateFilter();
}
void TShellListFilter::SetShowHidden(bool on) {
  showHidden_ = on;
  invalidateFilter();
}
void TShellListFilter::SetFilesOnly(bool on) {
  filesOnly_ = on;
  invalidateFilter();
}

bool TShellListFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
  auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
  // Without a folder nothing passes, which is how the list is kept empty.
  if (!fs || folder_.isEmpty()) return false;
  const QString parentPath = fs->filePath(parent);
  // Only the shown folder's entries are filtered; the chain above it stays
  // so that the views can reach it.
  if (parentPath != folder_) return true;
  const QModelIndex index = fs->index(row, 0, parent);
  const QFileInfo info = fs->fileInfo(index);
  if (!showHidden_ && info.isHidden()) return false;
  // Patterns are for files: a folder is shown whatever they say, unless files alone are wanted.
  if (info.isDir()) {
    if (filesOnly_) return false;
  } else if (!TShellListRules::Matches(info.fileName(), patterns_)) {
    return false;
  }
  // Veto works the other way round from its name: true keeps the item and false hides it. It is
  // asked last, about entries that passed the other tests.
  return !Veto || Veto(info);
}

bool TShellListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
  const QFileInfo a = fs->fileInfo(left), b = fs->fileInfo(right);
  // Folders come before files whatever the column. For a descending sort the proxy swaps the two
  // sides, so they then come last.
  if (a.isDir() != b.isDir()) return a.isDir();
  switch (left.column()) {
    case 1:
      // Equal sizes fall out of the switch to the name comparison, as equal types and dates do, so
      // the order within a tie does not depend on the order of reading.
      if (a.size() != b.size()) return a.size() < b.size();
      break;
    case 2: {
      const int c = fs->type(left).compare(fs->type(right), Qt::CaseInsensitive);
      if (c) return c < 0;
      break;
    }
    case 3:
      if (a.lastModified() != b.lastModified()) return a.lastModified() < b.lastModified();
      break;
    default: break;
  }
  return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
}

QVariant TShellListFilter::data(const QModelIndex& index, int role) const {
  // A role of the list's own, read by TStateDelegate and StateImageOf; -1 means no mark and is
  // also the answer for the columns after the first.
  if (role == kShellStateImageRole) {
    auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
    return StateImage && index.column() == 0 ? StateImage(fs->filePath(mapToSource(index))) : -1;
  }
  if (ItemFace && index.column() == 0 && (role == Qt::DisplayRole || role == Qt::DecorationRole)) {
    auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
    // An invalid answer from the owner means no wish for this item, and the model's own text or
    // icon is used.
    if (const QVariant face = ItemFace(fs->filePath(mapToSource(index)), role); face.isValid()) return face;
  }
  return QSortFilterProxyModel::data(index, role);
}

bool TShellListFilter::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Edits do not go on to the source model, which the list makes read-only; the Rename hook does
  // the work, and its false tells the view that the edit was refused.
  if (role != Qt::EditRole || index.column() != 0) return false;
  auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
  const QString path = fs->filePath(mapToSource(index));
  return Rename && Rename(path, value.toString());
}

Qt::ItemFlags TShellListFilter::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
  // The read-only source model does not offer editing, so the flag is added here; without it
  // StartRename and the edit key could not open an editor.
  if (index.column() == 0) f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
  return f;
}

// ---------------------------------------------------------------- icons and types

// The program's own icons of the kinds of file, and the icon each type
// got, both asked for from the file system model's reading thread too.
namespace {

// The mutex guards both tables. Icons are copied out under it, so no caller holds a reference into
// a table that another thread may change.
struct TFileIcons {
  QMutex mutex;
  QHash<QString, QIcon> own;
  QHash<QString, QIcon> byType;
};

TFileIcons& FileIcons() {
  static TFileIcons icons;
  return icons;
}

QIcon ThemeIcon(const QString& name) { return name.isEmpty() ? QIcon() : QIcon::fromTheme(name); }

// The own icon of the first of the names the table has, else of any file.
QIcon OwnIcon(const QStringList& names) {
  TFileIcons& icons = FileIcons();
  QMutexLocker lock(&icons.mutex);
  for (const QString& name : names)
    if (const auto found = icons.own.constFind(name); found != icons.own.constEnd()) return *found;
  return icons.own.value(QString());
}

}  // namespace

// Tries the theme's icon for the type, the theme's generic one, the program's own and last Qt's,
// and keeps the first one found under the type's name.
QIcon MimeTypeIcon(const QMimeType& type) {
  TFileIcons& icons = FileIcons();
  {
    // The lock ends with this block because OwnIcon takes the same mutex, which is not recursive:
    // holding it on would deadlock. Two threads may thus look for one type at the same time, and
    // the later insert replaces the earlier.
    QMutexLocker lock(&icons.mutex);
    if (const auto found = icons.byType.constFind(type.name()); found != icons.byType.constEnd()) return *found;
  }
  QIcon icon = ThemeIcon(type.iconName());
  if (icon.isNull()) icon = ThemeIcon(type.genericIconName());
  if (icon.isNull()) icon = OwnIcon({type.iconName(), type.genericIconName()});
  if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
  // An icon not found is asked for again once the program's own are there.
  if (icon.isNull()) return icon;
  QMutexLocker lock(&icons.mutex);
  icons.byType.insert(type.name(), icon);
  return icon;
}

QIcon FileTypeIcon(const QString& fileName) {
  // Matched by the name alone, so the file need not exist and its contents are not read.
  return MimeTypeIcon(QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension));
}

QIcon FolderIcon() {
  QIcon icon = ThemeIcon(QStringLiteral("folder"));
  if (icon.isNull()) icon = OwnIcon({QStringLiteral("folder")});
  return icon.isNull() ? QFileIconProvider().icon(QFileIconProvider::Folder) : icon;
}

void InstallOwnFileIcons(const QHash<QString, QIcon>& byKind) {
  TFileIcons& icons = FileIcons();
  QMutexLocker lock(&icons.mutex);
  icons.own = byKind;
  // Types already answered may hold a fallback found before these icons came; emptying the table
  // has them looked up afresh.
  icons.byType.clear();
}

// A file's type and icon told by its extension, as the desktop's file lists
// tell them. The file system model asks again for every file of a folder each
// time the folder changes; reading each file's first bytes to guess its type
// made a folder receiving a walk's files slower with every file that came.
// The model asks from its reading thread and from the main thread alike.
namespace {
class TExtensionIconProvider final : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    if (info.isDir()) return FolderIcon();
    return MimeTypeIcon(Mime(info));
  }
  // What the model shows until a file's own icon is read: a file or a
  // folder as the program draws them, never Qt's own.
  QIcon icon(IconType type) const override {
    if (type == Folder) return FolderIcon();
    if (type == File) return FileTypeIcon(QString());
    return QFileIconProvider::icon(type);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QFileIconProvider::type(info);
    // The key is lower-cased so that "a.TXT" and "b.txt" share one entry.
    const QString key = info.suffix().toLower();
    QMutexLocker lock(&mutex_);
    auto found = types_.constFind(key);
    if (found != types_.constEnd()) return *found;
    // An extension the desktop does not know reads as "XYZ File".
    const QMimeType mime = Mime(info);
    const QString text = !mime.isDefault()  ? mime.comment()
                         : key.isEmpty()    ? QStringLiteral("File")
                                            : info.suffix().toUpper() + QStringLiteral(" File");
    types_.insert(key, text);
    return text;
  }

 private:
  static QMimeType Mime(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
  mutable QMutex mutex_;
  mutable QHash<QString, QString> types_;
};
}  // namespace

QAbstractFileIconProvider* ShellIconProvider() {
  // One provider serves every list, and its type names with it. QFileSystemModel does not take
  // ownership, so it must outlive the models, as a static does.
  static TExtensionIconProvider provider;
  return &provider;
}

// ---------------------------------------------------------------- the list

TPTShellList::TPTShellList(QWidget* parent) : QWidget(parent) {
  fs_ = new QFileSystemModel(this);
  fs_->setIconProvider(ShellIconProvider());
  // Keeps the model from renaming files itself; edits go through the filter's setData to Rename,
  // which checks the name and tells the owner.
  fs_->setReadOnly(true);
  // Hidden entries are read in any case, so that showing or hiding them is left to the filter and
  // needs no new reading.
  fs_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  filter_model_ = new TShellListFilter(this);
  filter_model_->setSourceModel(fs_);
  filter_model_->setDynamicSortFilter(true);
  // The lambdas look at the owner's callbacks when they run, so these may be set or changed after
  // construction; an unset one keeps every item.
  filter_model_->Veto = [this](const QFileInfo& info) { return !OnAddItem || OnAddItem(info); };
  filter_model_->StateImage = [this](const QString& path) { return OnInsert ? OnInsert(path) : -1; };
  filter_model_->Rename = [this](const QString& path, const QString& name) { return Rename(path, name); };
  connect(fs_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
    // Reading goes on in the background, so a folder already left may still report; that must not
    // end the filling of the present one.
    if (path != folder_) return;
    filling_ = false;
    emit FillComplete();
  });

  list_ = new QListView(this);
  details_ = new QTreeView(this);
  details_->setRootIsDecorated(false);
  details_->setItemsExpandable(false);
  // The view's own sorting stays off, since SortByColumn sets the order and the header's arrow
  // itself.
  details_->setSortingEnabled(false);
  details_->header()->setSectionsClickable(true);
  connect(details_->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(details_)}) {
    view->setModel(filter_model_);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Drags are started by eventFilter, which can put the owner's data into them; the view's own
    // dragging would compete with it.
    view->setDragEnabled(false);
    view->setItemDelegate(new TStateDelegate(view));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both filters are needed: mouse events arrive at the viewport, key events at the view itself.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    view->setFrameShape(QFrame::NoFrame);
    connect(view, &QAbstractItemView::doubleClicked, this, &TPTShellList::Activated);
    connect(view, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
      if (OnContextMenu) OnContextMenu(at);
    });
  }
  // Must follow setModel, which gives each view a selection model of its own. With one shared, the
  // selection survives a change of style and the other methods can ask list_ alone.
  details_->setSelectionModel(list_->selectionModel());
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit SelectionChanged(); });
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(list_);
  stack_->addWidget(details_);
  // Needs the stack and both views, so it comes after they are made.
  SetViewStyle(0);
  filter_model_->sort(0, Qt::AscendingOrder);
}

QAbstractItemView* TPTShellList::View() const {
  return style_ == 3 ? static_cast<QAbstractItemView*>(details_) : static_cast<QAbstractItemView*>(list_);
}

QModelIndex TPTShellList::RootIndex() const {
  return folder_.isEmpty() ? QModelIndex() : filter_model_->mapFromSource(fs_->index(folder_));
}

void TPTShellList::Reroot() {
  // Both views are moved, also the one out of sight, so a change of style needs no further work.
  const QModelIndex root = RootIndex();
  list_->setRootIndex(root);
  details_->setRootIndex(root);
}

void TPTShellList::SetFolder(const QString& folder) {
  const QString clean = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
  // Setting the same folder again does nothing and emits nothing; Refresh is the way to read it
  // anew. An empty folder is let through, so the views are always reset.
  if (clean == folder_ && !clean.isEmpty()) return;
  // Cleared while folder_ still holds the old folder, so a listener to SelectionChanged sees the
  // two in step.
  ClearSelection();
  folder_ = clean;
  // The filter must know the new folder before Reroot maps it, as it judges entries by whether
  // their parent is this folder.
  filter_model_->SetFolder(folder_);
  if (folder_.isEmpty()) {
    // No folder: the filter lets nothing through, so the views stay empty.
    filling_ = false;
    list_->setRootIndex(QModelIndex());
    details_->setRootIndex(QModelIndex());
    emit FolderChanged(folder_);
    return;
  }
  ReadFolder();
  Reroot();
  emit FolderChanged(folder_);
}

void TPTShellList::ReadFolder() {
  // The model reads a folder once and then follows its changes; leaving it
  // as the model's root marks it unread, so that coming back to it reads it
  // afresh (and watches it again). A folder that is not there is not read.
  filling_ = QFileInfo(folder_).isDir();
  fs_->setRootPath(folder_);
}

bool TPTShellList::GoUp() {
  if (folder_.isEmpty() || folder_ == QLatin1String("/")) return false;
  // A bound list never leaves its root, nor climbs from outside it.
  if (!root_.isEmpty() && (IsSameFile(folder_, root_) || !IsInsideFolder(folder_, root_))) return false;
  // For a list bound to "/a", "/a/b" goes up to "/a", and from there the test above stops it.
  SetFolder(QFileInfo(folder_).absolutePath());
  return true;
}

void TPTShellList::SetRoot(const QString& root) {
  // Setting a root does not move the folder shown; GoUp is where it is looked at.
  root_ = root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath());
}

void TPTShellList::SetItemFace(std::function<QVariant(const QString& path, int role)> face) {
  filter_model_->ItemFace = std::move(face);
  filter_model_->Reapply();
}

void TPTShellList::SetFilter(const QString& filter) {
  filter_ = filter;
  filter_model_->SetPatterns(TShellListRules::SplitPatterns(filter));
  Reroot();
}

void TPTShellList::SetOptions(int options) {
  options_ = options;
  // Each setter judges the rows again, and Reroot then points the views at the folder's index
  // afresh.
  filter_model_->SetShowHidden(options & ptsloShowHidden);
  filter_model_->SetFilesOnly(options & ptsloHideFolders);
  Reroot();
}

void TPTShellList::Refresh() {
  if (!folder_.isEmpty()) {
    // The model ignores a root path it already has, so it is first moved away; ReadFolder then
    // sets the folder as if newly entered.
    fs_->setRootPath(QString());
    ReadFolder();
  }
  filter_model_->Reapply();
  Reroot();
}

void TPTShellList::PauseWatching() {
  // Each change to a watched folder has the model list the whole folder
  // again and take every entry in on this thread: a walk writing many files
  // would cost the square of their number.
  if (paused_++ == 0) fs_->setOption(QFileSystemModel::DontWatchForChanges, true);
}

void TPTShellList::ResumeWatching() {
  // Pauses nest: after two of them the first resume leaves one and returns, and the second brings
  // the count to 0 and goes on. A resume without a pause is ignored.
  if (paused_ == 0 || --paused_ > 0) return;
  fs_->setOption(QFileSystemModel::DontWatchForChanges, false);
  // What changed during the pause was not reported, so the folder is read again.
  Refresh();
}

void TPTShellList::SetViewStyle(int style) {
  // The list view's modes and movements turn its viewport's drops on and
  // off; the owner's choice of drops must hold in every style.
  const bool drops = list_->viewport()->acceptDrops();
  // Out-of-range styles are drawn to the nearest: -1 becomes 0 and 9 becomes 3. Styles 0 to 2 are
  // modes of the list view; 3 leaves it as it was and brings the details view to the front.
  style_ = qBound(0, style, 3);
  switch (style_) {
    case 0:
      list_->setViewMode(QListView::IconMode);
      list_->setIconSize(QSize(32, 32));
      list_->setGridSize(QSize(80, 64));
      break;
    case 1:
      list_->setViewMode(QListView::IconMode);
      list_->setIconSize(QSize(16, 16));
      list_->setGridSize(QSize(120, 22));
      break;
    case 2:
      list_->setViewMode(QListView::ListMode);
      list_->setIconSize(QSize(16, 16));
      // An invalid size turns the grid off, so each item takes the room its own text needs.
      list_->setGridSize(QSize());
      list_->setFlow(QListView::TopToBottom);
      list_->setWrapping(true);
      break;
    default: break;
  }
  list_->setMovement(QListView::Static);
  list_->viewport()->setAcceptDrops(drops);
  list_->setResizeMode(QListView::Adjust);
  list_->setWordWrap(true);
  stack_->setCurrentWidget(style_ == 3 ? static_cast<QWidget*>(details_) : static_cast<QWidget*>(list_));
}

int TPTShellList::ColumnWidth(int column) const { return details_->columnWidth(column); }
void TPTShellList::SetColumnWidth(int column, int width) { details_->setColumnWidth(column, width); }

QStringList TPTShellList::ItemPaths() const {
  QStringList paths;
  const QModelIndex root = RootIndex();
  // Without this an invalid root would stand for the model's top level and list entries that are
  // not the folder's.
  if (!root.isValid()) return paths;
  for (int row = 0; row < filter_model_->rowCount(root); ++row)
    paths << fs_->filePath(filter_model_->mapToSource(filter_model_->index(row, 0, root)));
  return paths;
}

QStringList TPTShellList::SelectedPaths() const {
  // The icon and list views select an item's first column alone, the
  // details view whole rows: an item counts by its first column.
  QList<QModelIndex> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
    if (index.column() == 0) rows << index;
  // The selection model does not promise the order of the view; picking row 5 and then row 2 still
  // gives row 2 first.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList paths;
  for (const QModelIndex& index : rows) paths << fs_->filePath(filter_model_->mapToSource(index));
  return paths;
}

QModelIndex TPTShellList::IndexOf(const QString& path) const {
  const QModelIndex source = fs_->index(path);
  // Also invalid when the filter hides the file, so callers treat a hidden item as one that is not
  // there.
  return source.isValid() ? filter_model_->mapFromSource(source) : QModelIndex();
}

void TPTShellList::SelectPaths(const QStringList& paths) {
  ClearSelection();
  for (const QString& path : paths) {
    const QModelIndex index = IndexOf(path);
    if (index.isValid())
      list_->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Makes the last path found the current item; NoUpdate keeps that from dropping the others
    // already selected.
    if (index.isValid()) list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
}

void TPTShellList::ClearSelection() { list_->selectionModel()->clearSelection(); }

int TPTShellList::StateImageOf(const QString& path) const {
  const QModelIndex index = IndexOf(path);
  return index.isValid() ? index.data(kShellStateImageRole).toInt() : -1;
}

void TPTShellList::SortByColumn(int column) {
  // Sorting the present column again turns its order, and another column starts ascending: column
  // 1, 1, 2 gives ascending, descending, ascending.
  sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sortColumn_ = column;
  filter_model_->sort(column, sortOrder_);
  details_->header()->setSortIndicator(column, sortOrder_);
}

void TPTShellList::StartRename(const QString& path) {
  const QModelIndex index = IndexOf(path);
  if (!index.isValid()) return;
  // The editor hands its text to the filter's setData, which comes back to Rename, so nothing on
  // disk changes yet.
  View()->setCurrentIndex(index);
  View()->edit(index);
}

bool TPTShellList::Rename(const QString& path, const QString& newName) {
  const QFileInfo info(path);
  // Leaving the editor without a change counts as success, with no message and no signal.
  if (newName == info.fileName()) return true;
  if (!TShellListRules::ValidName(newName)) {
    MessageDlg(QStringLiteral("A file name cannot contain \"/\" and cannot be empty, \".\" or \"..\"."), mtWarning, mbOK);
    return false;
  }
  const QString target = info.absolutePath() + QLatin1Char('/') + newName;
  // The target is checked first so that an existing file is refused and not replaced.
  if (QFileInfo::exists(target) || !QFile::rename(path, target)) {
    MessageDlg(QStringLiteral("Cannot rename %1 to %2.").arg(info.fileName(), newName), mtError, mbOK);
    return false;
  }
  // Sent only once the file has its new name, so a listener can open the target at once.
  emit ItemRenamed(path, target);
  return true;
}

QMimeData* TPTShellList::DragData() const {
  const QStringList paths = SelectedPaths();
  // Null means no drag, and eventFilter then lets the mouse move go on to the view.
  if (paths.isEmpty()) return nullptr;
  return OnStartDrag ? OnStartDrag(paths) : TShellListRules::FileMime(paths, false);
}

// Runs a command by its name on the selection or the folder shown. False means the verb is
// unknown, had nothing to work on, or did not succeed; for a paste it means that no source was
// fully done.
bool TPTShellList::DoVerb(const QString& verb) {
  const QStringList selected = SelectedPaths();
  if (verb == QLatin1String("cut") || verb == QLatin1String("copy")) {
    if (selected.isEmpty()) return false;
    QApplication::clipboard()->setMimeData(TShellListRules::FileMime(selected, verb == QLatin1String("cut")));
    return true;
  }
  if (verb == QLatin1String("paste")) {
    if (folder_.isEmpty()) return false;
    const TShellListRules::TPasteOutcome outcome = TShellListRules::PasteClipboard(folder_, RunWalk);
    // Reads the folder again whatever the outcome, since a cancelled or partly failed paste may
    // still have changed it.
    Refresh();
    return outcome.Done > 0;
  }
  if (verb == QLatin1String("delete")) {
    if (selected.isEmpty()) return false;
    const QStringList failed = TShellListRules::TrashWithQuestion(selected);
    Refresh();
    return failed.isEmpty();
  }
  if (verb == QLatin1String("properties")) {
    // With nothing selected the folder itself is described; of several items, the first in the
    // view's order.
    const QString path = selected.isEmpty() ? folder_ : selected.first();
    if (path.isEmpty()) return false;
    const TShellListRules::TProperties p = TShellListRules::PropertiesOf(path);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmProperties"));
    dialog.setWindowTitle(p.Name + QStringLiteral(" Properties"));
    auto* form = new QFormLayout(&dialog);
    const std::pair<const char*, QString> rows[] = {
        {"Name:", p.Name}, {"Folder:", p.Folder}, {"Type:", p.Type}, {"Size:", p.Size}, {"Modified:", p.Modified}};
    for (const auto& [label, value] : rows) {
      auto* field = new QLabel(value, &dialog);
      field->setTextInteractionFlags(Qt::TextSelectableByMouse);
      form->addRow(QString::fromLatin1(label), field);
    }
    ShowModal(dialog);
    return true;
  }
  return false;
}

void TPTShellList::Activated(const QModelIndex& index) {
  // A double click in the details view may fall on any column; the first one stands for the item.
  const QString path = fs_->filePath(filter_model_->mapToSource(index.siblingAtColumn(0)));
  // Folders open in the list itself. Anything else is offered to the owner, who sets handled to
  // keep the desktop from opening it.
  if (QFileInfo(path).isDir() && !(options_ & ptsloHideFolders)) {
    SetFolder(path);
    return;
  }
  bool handled = false;
  if (OnDblClickOpen) OnDblClickOpen(path, handled);
  if (!handled) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TPTShellList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    Refresh();
    return;
  }
  if (event->key() == Qt::Key_Backspace) {
    // The key is used up even at the top or at the root, where GoUp does nothing.
    GoUp();
    return;
  }
  // A key of the number pad (Del there) is the same key to the owner.
  if (OnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && OnKey(event->key())) return;
  QWidget::keyPressEvent(event);
}

bool TPTShellList::eventFilter(QObject* watched, QEvent* event) {
  // Kept from the press to the moves that follow; one mouse makes one drag at a time, so the lists
  // can share it.
  static QPoint pressAt;
  if (event->type() == QEvent::ShortcutOverride && (watched == list_ || watched == details_)) {
    // Accepted here, the key comes to the list as a key press instead of
    // running the window's shortcut of the same key.
    auto* key = static_cast<QKeyEvent*>(event);
    const auto* view = static_cast<QAbstractItemView*>(watched);
    const bool renames = view->editTriggers() & QAbstractItemView::EditKeyPressed;
    // Delete is taken only when an owner listens through OnKey, and F2 only when the view lets
    // that key start an edit; otherwise the window's shortcut runs.
    if (TShellListRules::ListTakesKey(key->key(), key->modifiers(), renames, bool(OnKey))) {
      event->accept();
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // Only noted here: the press still goes on to the view, which selects the item that may then
    // be dragged.
    pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
  } else if (event->type() == QEvent::MouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A drag needs the left button alone and a real movement, so that a shaky click does not start
    // one. With a distance of 10, 6 across and 4 down are enough.
    if (mouse->buttons() == Qt::LeftButton &&
        (mouse->position().toPoint() - pressAt).manhattanLength() >= QApplication::startDragDistance() &&
        !SelectedPaths().isEmpty()) {
      if (QMimeData* data = DragData()) {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // Offers copy and move with copy as the default, and returns when the drop is over.
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        // The view must not see this move, or it would take it as its own selecting by mouse.
        return true;
      }
    }
  } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
    // Caught before the view gets the key, so it also works while a view has the focus;
    // keyPressEvent handles it when the list itself has.
    Refresh();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tabrix
