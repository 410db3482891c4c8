#include "common/fDirList.h"

#include "platform/MessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tabrix {

TDirListHook& DirListHook() {
  static TDirListHook hook;
  return hook;
}

TfrmDirList::TfrmDirList(QWidget* parent)
    : QDialog(parent),
      ptDirTree(new QTreeView(this)),
      butOK(new QPushButton(tr("&OK"), this)),
      butCancel(new QPushButton(tr("&Cancel"), this)),
      butCreate(new QPushButton(tr("C&reate"), this)),
      model_(new QFileSystemModel(this)) {
  setWindowTitle(tr("Choose Directory"));
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setReadOnly(false);
  model_->setRootPath(QDir::rootPath());
  ptDirTree->setObjectName(QStringLiteral("ptDirTree"));
  ptDirTree->setModel(model_);
  ptDirTree->setRootIsDecorated(false);
  ptDirTree->setHeaderHidden(true);
  for (int column = 1; column < model_->columnCount(); ++column) ptDirTree->hideColumn(column);
  ptDirTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  butOK->setDefault(true);
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(butCreate, &QPushButton::clicked, this, [this] { butCreateClick(); });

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

QString TfrmDirList::SelectedPath() const {
  const QModelIndex index = ptDirTree->currentIndex();
  return index.isValid() ? model_->filePath(index) : QString();
}

bool TfrmDirList::SelectPath(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  const QModelIndex index = model_->index(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  if (!index.isValid()) return false;
  ptDirTree->setCurrentIndex(index);
  ptDirTree->scrollTo(index);
  return true;
}

QString TfrmDirList::butCreateClick() {
  const QString parentPath = SelectedPath();
  if (parentPath.isEmpty()) return {};
  const QDir parent(parentPath);
  QString name = tr("New Folder");
  for (int n = 2; parent.exists(name); ++n) name = tr("New Folder (%1)").arg(n);
  const QModelIndex created = model_->mkdir(model_->index(parentPath), name);
  if (!created.isValid()) return {};
  ptDirTree->setCurrentIndex(created);
  ptDirTree->edit(created);
  return model_->filePath(created);
}

std::optional<QString> TfrmDirList::ChooseDirectory(const QString& current) {
  const QString preset = QFileInfo(current).isDir() ? current : QString();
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
