/*
 * Lets the user pick a folder from a modal tree, starting at the folder a text names. The text
 * goes through DirListStartFolder to SelectPath, the form runs, and SelectedPath reads the answer
 * back from the tree's current index. Between file system model and tree sits a proxy that filters
 * out dot folders, so indexes must be mapped on the way in and out; IndexOf and PathOf do that.
 * The model reads folders in the background, so start_ remembers the preselected folder and the
 * tree is centred on it again as rows arrive.
 */
#include "common/fDirList.h"

#include "platform/MessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace tabrix {

TDirListHook& DirListHook() {
  static TDirListHook hook;
  return hook;
}

// A relative text is resolved against the current directory, and the name of a plain file gives an
// empty result. Cleaning matters because start_ is later compared as text with the model's paths:
// "/home/u/../u/docs/" becomes "/home/u/docs".
QString DirListStartFolder(const QString& text) {
  if (text.isEmpty()) return {};
  const QFileInfo folder(text);
  return folder.isDir() ? QDir::cleanPath(folder.absoluteFilePath()) : QString();
}

namespace {

// The tree leaves out hidden folders, but for those on the way to the
// folder it starts at: the program's own folders live under one.
class TShownFolders final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // Has to run before an index is looked up for the folder: a row still filtered out maps to an
  // invalid index.
  void ShowWayTo(const QString& folder) {
    way_ = folder;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* folders = static_cast<const QFileSystemModel*>(sourceModel());
    const QModelIndex index = folders->index(row, 0, parent);
    if (!folders->fileName(index).startsWith(QLatin1Char('.'))) return true;
    const QString path = folders->filePath(index);
    // The added slash makes whole path parts match. With way_ "/home/u/.config/app", the row
    // "/home/u/.config" is shown, while "/home/u/.conf" and "/home/u/.cache" stay hidden, as do
    // dot folders below the start.
    return !way_.isEmpty() && (way_ == path || way_.startsWith(path + QLatin1Char('/')));
  }

 private:
  QString way_;
};

}  // namespace

TfrmDirList::TfrmDirList(QWidget* parent)
    : QDialog(parent),
      ptDirTree(new QTreeView(this)),
      butOK(new QPushButton(tr("&OK"), this)),
      butCancel(new QPushButton(tr("&Cancel"), this)),
      butCreate(new QPushButton(tr("C&reate"), this)),
      model_(new QFileSystemModel(this)),
      shown_(new TShownFolders(this)) {
  setWindowTitle(tr("Choose Directory"));
  // Hidden is needed here although the proxy drops most dot folders: what the model leaves out the
  // proxy could never show.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
  // The model is read-only by default, and the in-place naming begun by butCreateClick could then
  // not rename the folder.
  model_->setReadOnly(false);
  model_->setRootPath(QDir::rootPath());
  shown_->setSourceModel(model_);
  ptDirTree->setObjectName(QStringLiteral("ptDirTree"));
  ptDirTree->setModel(shown_);
  ptDirTree->setRootIsDecorated(false);
  ptDirTree->setHeaderHidden(true);
  for (int column = 1; column < model_->columnCount(); ++column) ptDirTree->hideColumn(column);
  ptDirTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  butOK->setDefault(true);
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(butCreate, &QPushButton::clicked, this, [this] { butCreateClick(); });
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
    // With the slash, "/home/us" is not taken for a parent of "/home/user"; the root already ends
    // in one.
    const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (start_.startsWith(inside)) KeepStartInSight();
  });

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(butOK);
  buttons->addWidget(butCancel);
  buttons->addWidget(butCreate);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ptDirTree, 1);
  layout->addLayout(buttons);
  resize(299, 227);
}

QModelIndex TfrmDirList::IndexOf(const QString& folder) const { return shown_->mapFromSource(model_->index(folder)); }

QString TfrmDirList::PathOf(const QModelIndex& index) const {
  return index.isValid() ? model_->filePath(shown_->mapToSource(index)) : QString();
}

QString TfrmDirList::SelectedPath() const { return PathOf(ptDirTree->currentIndex()); }

// The filter is opened for the start folder first, then the index is looked up, and start_ changes
// only once that index is valid.
bool TfrmDirList::SelectPath(const QString& folder) {
  const QString start = DirListStartFolder(folder);
  if (start.isEmpty()) return false;
  static_cast<TShownFolders*>(shown_)->ShowWayTo(start);
  const QModelIndex index = IndexOf(start);
  if (!index.isValid()) return false;
  start_ = start;
  ptDirTree->setCurrentIndex(index);
  ptDirTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  return true;
}

void TfrmDirList::KeepStartInSight() {
  // Folders read in beside the folders above the start move it down; until
  // the user chose another, it is brought back into sight.
  if (start_.isEmpty() || SelectedPath() != start_) return;
  ptDirTree->scrollTo(ptDirTree->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TfrmDirList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // SelectPath scrolled before the form was laid out, so the centring is repeated at the real
  // size.
  KeepStartInSight();
}

QString TfrmDirList::butCreateClick() {
  const QString parentPath = SelectedPath();
  if (parentPath.isEmpty()) return {};
  const QDir parent(parentPath);
  QString name = tr("New Folder");
  // Numbering begins at 2: if "New Folder" and "New Folder (2)" exist, the next name is "New
  // Folder (3)".
  for (int n = 2; parent.exists(name); ++n) name = tr("New Folder (%1)").arg(n);
  const QModelIndex created = shown_->mapFromSource(model_->mkdir(model_->index(parentPath), name));
  if (!created.isValid()) return {};
  ptDirTree->setCurrentIndex(created);
  ptDirTree->edit(created);
  // The editor has only just opened, so this path holds the provisional name, not the one the user
  // goes on to type.
  return PathOf(created);
}

std::optional<QString> TfrmDirList::ChooseDirectory(const QString& current) {
  const QString preset = DirListStartFolder(current);
  // A set hook replaces the whole form, and its answer is returned without checking.
  if (DirListHook()) return DirListHook()(preset);
  SelectPath(preset);
  if (ShowModal(*this) == mrCancel) return std::nullopt;
  // With nothing selected there is no folder to give back; keep the caller's.
  const QString chosen = SelectedPath();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

void TfrmDirList::ChooseDirectory(QLineEdit& edit) {
  if (const auto chosen = ChooseDirectory(edit.text())) edit.setText(*chosen);
}

}  // namespace tabrix
