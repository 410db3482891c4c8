/*
 * Runs the program's own Open and Save dialog, with a side pane that previews pages and pictures.
 * TOpenDlgModel holds the folder, the filter and the name text and decides what pressing Open
 * means: enter a folder, apply a typed pattern or accept files. TMyFrmOpenDlg passes the user's
 * actions to the model and then calls SyncFromModel to bring the widgets into line. TMyFileDlg
 * creates the form for one run, waits for it and copies out the files, options and window size
 * before the form is deleted. InstallPreviewFileDialog offers all this to TFileDialog as its
 * chooser.
 */
#include "shell/fDlg.h"

#include "common/ServiceSlot.h"
#include "common/uDetailsInSight.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "common/uOptions.h"
#include "common/uWizardDefault.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "platform/TextFile.h"
#include <QFile>

namespace tabrix {

// ---------------------------------------------------------------------------
// Names and paths

QList<TFilterItemRec> SplitFilter(const QString& filter) {
  // Descriptions and masks alternate: Pages|*.htm|All|*.* gives two items. A last description
  // without a mask gets an empty one, because value() returns an empty string past the end.
  QList<TFilterItemRec> items;
  if (filter.isEmpty()) return items;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i < parts.size(); i += 2) items.append({parts.at(i), parts.value(i + 1)});
  return items;
}

namespace {
QString WithoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back().unicode() < 32)) text.chop(1);
  return text;
}
}  // namespace

// Without a quote the whole text is one name, so my page.htm needs none. With quotes a small state
// machine splits the text: "a.htm" "b c.htm" gives a.htm and b c.htm, and the blank between them
// is skipped. Names that are empty after trimming are dropped, so the result can be empty.
QStringList SplitFileNames(const QString& text) {
  QStringList names;
  if (!text.contains(QLatin1Char('"'))) {
    const QString name = WithoutTrailingBlanks(text);
    if (!name.isEmpty()) names << name;
    return names;
  }
  enum { Outside, Inside, After } state = Outside;
  QString collected;
  const auto take = [&] {
    const QString name = WithoutTrailingBlanks(collected);
    if (!name.isEmpty()) names << name;
    collected.clear();
  };
  for (const QChar c : text) {
    switch (state) {
      case Outside:
        if (c == QLatin1Char('"')) {
          take();
          state = Inside;
        } else {
          collected += c;
        }
        break;
      case Inside:
        if (c == QLatin1Char('"')) {
          take();
          state = After;
        } else {
          collected += c;
        }
        break;
      case After:
        if (c == QLatin1Char('"')) {
          collected.clear();
          state = Inside;
        } else if (c != QLatin1Char(' ')) {
          // An unquoted name can follow a quoted one; this character is already its first, so it
          // is kept.
          collected = c;
          state = Outside;
        }
        break;
    }
  }
  // The end of the text also ends a name, so an unquoted last name or one without its closing
  // quote still counts.
  take();
  return names;
}

QString CombinePath(const QString& folder, const QString& name) { return ChosenPath(folder, name); }

bool HasWildcard(const QString& text) {
  const QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Leading slashes of the name are dropped so that it stays below the folder: /web/ and /a.htm give
// /web/a.htm.
QString JoinFolderAndName(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (name.isEmpty()) return folder;
  QString tail = name;
  while (tail.startsWith(QLatin1Char('/'))) tail.remove(0, 1);
  return folder.endsWith(QLatin1Char('/')) ? folder + tail : folder + QLatin1Char('/') + tail;
}

QStringList MaskPatterns(const QString& mask) {
  QStringList patterns;
  for (const QString& part : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString pattern = part.trimmed();
    if (pattern.isEmpty()) continue;
    // As a glob pattern *.* matches only names with a dot; * also shows names like README.
    patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
  }
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  return patterns;
}

// A pattern, a folder and a missing file all give Nothing. The ending is the part after the last
// dot, compared in lower case: PHOTO.JPG is a Picture, page.htm.bak is Other.
TPreviewKind PreviewKindOf(const QString& fullPath) {
  const QFileInfo info(fullPath);
  if (HasWildcard(fullPath) || !info.isFile()) return TPreviewKind::Nothing;
  const QString ext = info.suffix().toLower();
  if (ext == QLatin1String("html") || ext == QLatin1String("htm") || ext == QLatin1String("txt"))
    return TPreviewKind::Page;
  if (ext == QLatin1String("gif") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
    return TPreviewKind::Picture;
  return TPreviewKind::Other;
}

// ---------------------------------------------------------------------------
// The decisions

QString TOpenDlgModel::FileFilter() const {
  // A typed pattern overrides the chosen type until ChooseFilter clears it. With no filters
  // value() gives an empty mask, which MaskPatterns turns into *.
  return TypedFilter.isEmpty() ? Filters.value(FilterIndex).Mask : TypedFilter;
}

// After a typed pattern the name text may still hold the pattern CloseQuery put there, so both are
// cleared. An index outside the list, such as -1, leaves the chosen type as it was.
void TOpenDlgModel::ChooseFilter(int index) {
  if (!TypedFilter.isEmpty()) NameText.clear();
  TypedFilter.clear();
  if (index >= 0 && index < Filters.size()) FilterIndex = index;
}

// Folders are left out; if nothing else is selected, the name text stays as it was. One file gives
// its bare name; several are quoted so that SplitFileNames can take them apart again. ListOrigin
// records that the text belongs to the full paths in SelectedFiles.
void TOpenDlgModel::GetFiles(const QStringList& selectedFullPaths) {
  SelectedFiles.clear();
  for (const QString& path : selectedFullPaths)
    if (!QFileInfo(path).isDir()) SelectedFiles << path;
  if (SelectedFiles.size() > 1) {
    QStringList quoted;
    for (const QString& path : SelectedFiles) quoted << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    NameText = quoted.join(QLatin1Char(' '));
  } else if (SelectedFiles.size() == 1) {
    NameText = QFileInfo(SelectedFiles.constFirst()).fileName();
  }
  ListOrigin = true;
}

// Clearing ListOrigin stops CheckFileNames from using the last selection in place of the typed
// name.
void TOpenDlgModel::NameTyped(const QString& text) {
  NameText = text;
  ListOrigin = false;
}

bool TOpenDlgModel::CloseQuery() {
  const QString text = NameText;
  if (!HasWildcard(text)) return CheckFileNames(text);
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  const QString folderPart = slash < 0 ? QString() : text.left(slash + 1);
  const QString namePart = text.mid(slash + 1);
  if (!folderPart.isEmpty()) CheckFileNames(folderPart);
  TypedFilter = namePart;
  NameText = namePart;
  SelectNameText = true;
  return false;
}

// Checks the names in turn and collects full paths in Accepted. It is all or nothing: a folder or
// a refused name empties Accepted and returns false, so a partly checked list is not handed on.
bool TOpenDlgModel::CheckFileNames(const QString& text) {
  Accepted.clear();
  const QStringList names = SplitFileNames(text);
  const QString folder = Folder;
  bool examined = false;
  for (const QString& name : names) {
    QString full = CombinePath(folder, name);
    if (full.isEmpty()) continue;
    examined = true;
    // This comes before the extension step, which could otherwise turn the folder name img into a
    // file name such as img.htm.
    if (NavigateIfFolder(full)) {
      Accepted.clear();
      return false;
    }
    const QFileInfo link(full);
    if (!Options.Contains(TPTOpenOption::ptofNoDereferenceLinks) && link.isSymLink() && !link.symLinkTarget().isEmpty())
      full = link.symLinkTarget();
    bool ok;
    if (names.size() == 1) {
      // A file picked in the list is used with its full path as it is. Another single name may get
      // an extension first, and the dialog moves to the name's folder if that exists: in /web,
      // img/a.gif moves to /web/img. This happens before the check, so even a refused name can
      // move the list.
      if (ListOrigin && !SelectedFiles.isEmpty()) {
        full = SelectedFiles.constFirst();
      } else {
        ApplyDefaultExtension(full);
        const QString parent = QFileInfo(full).absolutePath();
        if (parent != QDir(folder).absolutePath() && QFileInfo(parent).isDir()) Folder = parent;
      }
      ok = ValidateFileName(full, ChecksOf(Options));
    } else {
      // With several names each file must exist, even if the options allow a new file for a single
      // name.
      TNameChecks checks = ChecksOf(Options);
      checks.fileMustExist = true;
      ok = ValidateFileName(full, checks);
    }
    if (!ok) {
      Accepted.clear();
      return false;
    }
    Accepted << full;
  }
  // Blanks or empty quotes give no name to examine, so the result is false and the dialog stays
  // open.
  if (!examined) Accepted.clear();
  return examined;
}

// Does nothing without a default extension or when the filter is exactly *.*. Otherwise a name
// without an ending gets one, and a name with an ending is changed only if the type database does
// not know that ending.
void TOpenDlgModel::ApplyDefaultExtension(QString& full) {
  if (DefaultExt.isEmpty() || FileFilter() == QLatin1String("*.*")) return;
  const QFileInfo info(full);
  const QString ext = info.suffix();
  QString defaultExt = DefaultExt;
  if (defaultExt.startsWith(QLatin1Char('.'))) defaultExt.remove(0, 1);
  if (ext.isEmpty()) {
    const QString mask = FileFilter();
    const qsizetype dot = mask.lastIndexOf(QLatin1Char('.'));
    // A type other than the first supplies its own ending, taken from the last dot of its mask:
    // *.htm;*.html turns page into page.html. The first type, or a mask with a star behind the
    // last dot such as *.htm*, uses the default extension.
    if (FilterIndex != 0 && dot >= 0 && !mask.mid(dot + 1).contains(QLatin1Char('*')))
      full += mask.mid(dot).trimmed();
    else
      full += QLatin1Char('.') + defaultExt;
    Options.Exclude(TPTOpenOption::ptofExtensionDifferent);
    return;
  }
  // A known extension is one the desktop's type database names.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  // If .v2 is no known ending, index.v2 counts as a name without one and becomes index.v2.htm with
  // the default htm.
  if (type.isValid() && !type.isDefault()) {
    Options.Include(TPTOpenOption::ptofExtensionDifferent);
  } else {
    Options.Exclude(TPTOpenOption::ptofExtensionDifferent);
    full += QLatin1Char('.') + defaultExt;
  }
}

// True means the path was a folder and is now the current one. The name text is kept but marked
// for selection, so the next typing replaces it.
bool TOpenDlgModel::NavigateIfFolder(const QString& full) {
  const QFileInfo info(full);
  if (!info.isDir()) return false;
  Folder = info.absoluteFilePath();
  SelectNameText = true;
  return true;
}

// ---------------------------------------------------------------------------
// The preview's stand-in

namespace {

// The smallest form without the preview pane.
constexpr QSize kSmallestListSide(459, 274);

// Shows the file's own text: nothing it names is fetched, and its links do
// nothing.
class TInertBrowser final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Used when no factory is installed or the factory returns null. The view belongs to its Qt
// parent, so this class holds a plain pointer and does not delete it.
class TPlainPreview final : public IDialogPreview {
 public:
  explicit TPlainPreview(QWidget* parent) : view_(new TInertBrowser(parent)) {
    view_->setObjectName(QStringLiteral("ctlHTML"));
    view_->setReadOnly(true);
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
  }
  QWidget* Widget() override { return view_; }
  void Load(const QString& fileName) override {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Reads at most 4 * 1024 * 1024 = 4194304 bytes, which bounds the work for a huge file; what
    // follows is not shown.
    const QByteArray bytes = file.read(4 * 1024 * 1024);
    const QString text = DecodeText(bytes).text;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) view_->setPlainText(text);
    else view_->setHtml(text);
    loaded_ = fileName;
  }
  // Load has finished by the time it returns, so nothing is left running here.
  void ClearBusyViews() override {}
  QString LoadedFile() const override { return loaded_; }

 private:
  TInertBrowser* view_;
  QString loaded_;
};

// The factory is constructed on first use, so InstallDialogPreview can run even while other
// globals are still being set up.
TDialogPreviewFactory& PreviewFactory() {
  static TDialogPreviewFactory factory;
  return factory;
}

// The hint holds two texts around a bar, the short one for the tool tip and the long one for the
// status tip. Without a bar both get the whole hint.
QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  button->setToolTip(bar < 0 ? hint : hint.left(bar));
  button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setAutoRaise(true);
  return button;
}

}  // namespace

void InstallDialogPreview(TDialogPreviewFactory factory) { PreviewFactory() = std::move(factory); }

// ---------------------------------------------------------------------------
// The form

TMyFrmOpenDlg::TMyFrmOpenDlg(TMyFileDlg& c, bool saveMode, bool preview, QWidget* parent) : QDialog(parent) {
  EnterPressesTheFocusedButton(this);
  setObjectName(QStringLiteral("MyFrmOpenDlg"));
  setWindowTitle(saveMode ? QStringLiteral("Save As") : QStringLiteral("Open"));
  if (!c.Title.isEmpty()) setWindowTitle(c.Title);
  Model.Options = c.Options;
  Model.DefaultExt = c.DefaultExt;
  Model.Filters = SplitFilter(c.Filter);
  Model.FilterIndex = c.FilterIndex >= 0 && c.FilterIndex < Model.Filters.size() ? c.FilterIndex : 0;

  files_ = new QFileSystemModel(this);
  // AllDirs keeps folders visible whatever the name filter says, so the user can still move
  // through them; the next line hides files that do not match instead of greying them out.
  files_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
  files_->setNameFilterDisables(false);
  // The model reads folders in the background, so a late report for a folder already left has to
  // be ignored.
  connect(files_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
    if (QDir(path) != QDir(Model.Folder)) return;
    listed_ = true;
    emit FolderLoaded();
  });

  LookInTxt = new QLabel(saveMode ? QStringLiteral("Save &in:") : QStringLiteral("Look &in:"), this);
  PTShellCombo1 = new QComboBox(this);
  PTShellCombo1->setObjectName(QStringLiteral("PTShellCombo1"));
  PTShellCombo1->setMaxVisibleItems(16);
  LookInTxt->setBuddy(PTShellCombo1);
  UpOneLevelBtn = SpeedButton(this, "UpOneLevelBtn", QStringLiteral("Up One Level|Go to the folder one level up."),
                              QStyle::SP_FileDialogToParent);
  CreateNewFolderBtn = SpeedButton(this, "CreateNewFolderBtn",
                                   QStringLiteral("Create New Folder|Create a new folder here"),
                                   QStyle::SP_FileDialogNewFolder);
  ListBtn = SpeedButton(this, "ListBtn", QStringLiteral("List|Displays items in a list."), QStyle::SP_FileDialogListView);
  DetailsBtn = SpeedButton(this, "DetailsBtn",
                           QStringLiteral("Details|Displays information about each item in the window."),
                           QStyle::SP_FileDialogDetailedView);
  ListBtn->setCheckable(true);
  DetailsBtn->setCheckable(true);
  ListBtn->setAutoExclusive(true);
  DetailsBtn->setAutoExclusive(true);
  ListBtn->setChecked(true);
  spdPreview = SpeedButton(this, "spdPreview", QStringLiteral("Preview|Show the file preview window."),
                           QStyle::SP_FileDialogContentsView);
  spdPreview->setCheckable(true);
  ShowTreeBtn = SpeedButton(this, "ShowTreeBtn", QStringLiteral("Show tree (F12)|Show the explorer tree."),
                            QStyle::SP_DirIcon);
  ShowTreeBtn->setCheckable(true);
  ShowTreeBtn->setVisible(c.Options.Contains(TPTOpenOption::ptofAllowTree));

  Views = new QStackedWidget(this);
  PTShellList1 = new QListView(Views);
  PTShellList1->setObjectName(QStringLiteral("PTShellList1"));
  PTShellList1->setViewMode(QListView::ListMode);
  PTShellList1->setFlow(QListView::TopToBottom);
  PTShellList1->setWrapping(true);
  PTShellList1->setResizeMode(QListView::Adjust);
  // Each name as wide as it is (a shared width would be the first name's
  // and cut the longer ones); a large folder is laid out in batches.
  PTShellList1->setLayoutMode(QListView::Batched);
  PTShellDetails = new QTreeView(Views);
  PTShellDetails->setObjectName(QStringLiteral("PTShellDetails"));
  PTShellDetails->setRootIsDecorated(false);
  PTShellDetails->setItemsExpandable(false);
  PTShellDetails->setUniformRowHeights(true);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(PTShellList1), static_cast<QAbstractItemView*>(PTShellDetails)}) {
    view->setModel(files_);
    view->setSelectionMode(c.Options.Contains(TPTOpenOption::ptofAllowMultiselect) ? QAbstractItemView::ExtendedSelection
                                                                                    : QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    connect(view, &QAbstractItemView::clicked, this, [this] { GetFiles(); });
    // A double-click on a folder enters it. On a file GetFiles must run first, since OpenBtnClick
    // works on the name text and selection it sets.
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
      if (files_->isDir(index)) {
        ShowFolder(files_->filePath(index));
        return;
      }
      GetFiles();
      OpenBtnClick();
    });
    Views->addWidget(view);
  }
  // The size, type and date always whole; the name keeps the width the user gives it.
  PTShellDetails->header()->setStretchLastSection(false);
  PTShellDetails->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  PTShellDetails->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  PTShellDetails->header()->resizeSection(0, 200);
  KeepDetailsInSight(*this, *PTShellDetails);

  Label2 = new QLabel(QStringLiteral("File &name:"), this);
  FileNameEdt = new QLineEdit(this);
  FileNameEdt->setObjectName(QStringLiteral("FileNameEdt"));
  Label2->setBuddy(FileNameEdt);
  FilesOfTypeTxt = new QLabel(saveMode ? QStringLiteral("Save as &type:") : QStringLiteral("Files of &type:"), this);
  FileTypesCbx = new QComboBox(this);
  FileTypesCbx->setObjectName(QStringLiteral("FileTypesCbx"));
  FilesOfTypeTxt->setBuddy(FileTypesCbx);
  for (const TFilterItemRec& item : Model.Filters) FileTypesCbx->addItem(item.Description, item.Mask);
  OpenBtn = new QPushButton(saveMode ? QStringLiteral("&Save") : QStringLiteral("&Open"), this);
  OpenBtn->setObjectName(QStringLiteral("OpenBtn"));
  OpenBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  ReadOnlyChk = new QCheckBox(QStringLiteral("Open as &read-only"), this);
  ReadOnlyChk->setVisible(!c.Options.Contains(TPTOpenOption::ptofHideReadOnly));

  PreviewPane = new QStackedWidget(this);
  PreviewPane->setObjectName(QStringLiteral("PreviewPane"));
  PreviewPane->setFixedWidth(183);
  if (PreviewFactory()) ctlHTML_ = PreviewFactory()(PreviewPane);
  if (!ctlHTML_) ctlHTML_ = std::make_unique<TPlainPreview>(PreviewPane);
  pmImgPreview = new QLabel(PreviewPane);
  pmImgPreview->setObjectName(QStringLiteral("pmImgPreview"));
  pmImgPreview->setScaledContents(true);
  pmImgPreview->hide();
  auto* pane = static_cast<QStackedWidget*>(PreviewPane);
  pane->addWidget(ctlHTML_->Widget());
  pane->addWidget(pmImgPreview);

  auto* top = new QHBoxLayout;
  top->addWidget(LookInTxt);
  top->addWidget(PTShellCombo1, 1);
  for (QToolButton* b : {UpOneLevelBtn, CreateNewFolderBtn, ListBtn, DetailsBtn, spdPreview, ShowTreeBtn}) top->addWidget(b);
  auto* bottom = new QGridLayout;
  bottom->addWidget(Label2, 0, 0);
  bottom->addWidget(FileNameEdt, 0, 1);
  bottom->addWidget(OpenBtn, 0, 2);
  bottom->addWidget(FilesOfTypeTxt, 1, 0);
  bottom->addWidget(FileTypesCbx, 1, 1);
  bottom->addWidget(CancelBtn, 1, 2);
  bottom->addWidget(ReadOnlyChk, 2, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(top);
  left->addWidget(Views, 1);
  left->addLayout(bottom);
  auto* whole = new QHBoxLayout(this);
  whole->addLayout(left, 1);
  whole->addWidget(PreviewPane);
  // The form's smallest size is its layout's: the list's side keeps room for
  // its captions and boxes whole, and the preview pane, when shown, adds its
  // own width to that rather than taking it from them.
  const QMargins margins = whole->contentsMargins();
  // addStrut sets a smallest size across a layout's direction: the width for the column left, the
  // height for the row whole. The margins lie outside and are taken off first: with 9 on each
  // side, 459 leaves 441.
  left->addStrut(kSmallestListSide.width() - margins.left() - margins.right());
  whole->addStrut(kSmallestListSide.height() - margins.top() - margins.bottom());
  resize(422, 260);
  if (c.FormWidth > 0 && c.FormHeight > 0) resize(c.FormWidth, c.FormHeight);
  setWindowState(c.FormWindowState);
  // The room the pane takes beside the list: its fixed 183 plus the gap, so 189 with a spacing of
  // 6.
  previewWidth_ = 183 + whole->spacing();

  connect(UpOneLevelBtn, &QToolButton::clicked, this, &TMyFrmOpenDlg::UpOneLevelBtnClick);
  connect(CreateNewFolderBtn, &QToolButton::clicked, this, &TMyFrmOpenDlg::CreateNewFolderBtnClick);
  connect(ListBtn, &QToolButton::clicked, this, [this] { ListBtnClick(false); });
  connect(DetailsBtn, &QToolButton::clicked, this, [this] { ListBtnClick(true); });
  connect(spdPreview, &QToolButton::toggled, this, &TMyFrmOpenDlg::spdPreviewClick);
  connect(FileTypesCbx, &QComboBox::activated, this, &TMyFrmOpenDlg::FileTypesCbxSelEndOk);
  // textEdited comes only from the user's editing, not from setText, so filling the box in
  // SyncFromModel does not count as typing.
  connect(FileNameEdt, &QLineEdit::textEdited, this, &TMyFrmOpenDlg::FileNameEdtChange);
  connect(PTShellCombo1, &QComboBox::activated, this, [this](int index) {
    ShowFolder(PTShellCombo1->itemData(index).toString());
  });
  connect(OpenBtn, &QPushButton::clicked, this, &TMyFrmOpenDlg::OpenBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  if (Model.Filters.isEmpty()) Model.FilterIndex = 0;
  else FileTypesCbx->setCurrentIndex(Model.FilterIndex);
  // Preview off: the pane is hidden and the form keeps the list's width.
  {
    // Without the blocker, checking the button would run spdPreviewClick, which resizes the form
    // and previews a name before the folder is known.
    const QSignalBlocker block(spdPreview);
    spdPreview->setChecked(preview);
  }
  PreviewPane->setVisible(preview);
  // An existing InitialDir comes first, then the folder part of the proposed name if that exists,
  // then the current directory.
  QString start;
  if (!c.InitialDir.isEmpty() && QFileInfo(c.InitialDir).isDir()) start = c.InitialDir;
  else if (const QString folder = QFileInfo(c.FileName()).path(); c.FileName().contains(QLatin1Char('/')) && QFileInfo(folder).isDir())
    start = folder;
  else start = QDir::currentPath();
  Model.NameText = c.FileName().contains(QLatin1Char('/')) ? QFileInfo(c.FileName()).fileName() : c.FileName();
  // The name box proposes a file, never a folder.
  if (QFileInfo(QDir(start).filePath(Model.NameText)).isDir()) Model.NameText.clear();
  Model.Folder = QFileInfo(start).absoluteFilePath();
  // The proposed name was not typed, but SelectedFiles is still empty, so CheckFileNames can still
  // add an extension to it.
  Model.ListOrigin = true;
  SyncFromModel();
  if (preview) PreviewName(FileNameEdt->text());
}

TMyFrmOpenDlg::~TMyFrmOpenDlg() = default;

// The constructor adds the list first and the details second, so index 1 is the details view;
// ListBtnClick relies on the same order.
QAbstractItemView* TMyFrmOpenDlg::CurrentView() const {
  return Views->currentIndex() == 1 ? static_cast<QAbstractItemView*>(PTShellDetails)
                                    : static_cast<QAbstractItemView*>(PTShellList1);
}

// Copies the model to the widgets, so callers change the model first. Filter, folder and name are
// set only when they differ, which avoids reading the folder again and leaves the caret where it
// is.
void TMyFrmOpenDlg::SyncFromModel() {
  syncing_ = true;
  const QStringList patterns = MaskPatterns(Model.FileFilter());
  if (files_->nameFilters() != patterns) files_->setNameFilters(patterns);
  // The empty root path is tested separately because a QDir of an empty path means the current
  // directory and would compare equal when that is the folder to show.
  if (QDir(files_->rootPath()) != QDir(Model.Folder) || files_->rootPath().isEmpty()) {
    listed_ = false;
    const QModelIndex root = files_->setRootPath(Model.Folder);
    PTShellList1->setRootIndex(root);
    PTShellDetails->setRootIndex(root);
    PTShellCombo1->clear();
    // Lists the folder and its parents up to the root: /web/img gives img, web and /, each with
    // its full path as data for ShowFolder.
    for (QDir dir(Model.Folder);;) {
      PTShellCombo1->addItem(dir.isRoot() ? QStringLiteral("/") : dir.dirName(), dir.absolutePath());
      if (dir.isRoot() || !dir.cdUp()) break;
    }
    PTShellCombo1->setCurrentIndex(0);
  }
  if (FileNameEdt->text() != Model.NameText) FileNameEdt->setText(Model.NameText);
  // The request is used once; left set, each later sync would select the text and take the focus
  // again.
  if (Model.SelectNameText) {
    FileNameEdt->selectAll();
    FileNameEdt->setFocus();
    Model.SelectNameText = false;
  }
  FileTypesCbx->setCurrentIndex(Model.Filters.isEmpty() ? -1 : Model.FilterIndex);
  syncing_ = false;
}

void TMyFrmOpenDlg::ShowFolder(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  Model.Folder = QFileInfo(folder).absoluteFilePath();
  SyncFromModel();
}

void TMyFrmOpenDlg::UpOneLevelBtnClick() {
  QDir dir(Model.Folder);
  if (dir.cdUp()) ShowFolder(dir.absolutePath());
}

void TMyFrmOpenDlg::CreateNewFolderBtnClick() {
  const QModelIndex made = files_->mkdir(files_->index(Model.Folder), QStringLiteral("New Folder"));
  // mkdir gives an invalid index when it fails, for instance because New Folder already exists.
  if (!made.isValid()) return;
  CurrentView()->setCurrentIndex(made);
  CurrentView()->edit(made);
}

void TMyFrmOpenDlg::ListBtnClick(bool details) {
  Views->setCurrentIndex(details ? 1 : 0);
}

void TMyFrmOpenDlg::FileTypesCbxSelEndOk(int index) {
  Model.ChooseFilter(index);
  SyncFromModel();
}

// Takes the view's selection into the model. Sorting by row puts the names in the order of the
// view, whatever order they were clicked in.
void TMyFrmOpenDlg::GetFiles() {
  QStringList selected;
  QModelIndexList rows = CurrentView()->selectionModel()->selectedRows();
  // The list view selects cells, not whole rows, so selectedRows can come back empty. The selected
  // cells are used then, and the test for column 0 keeps one entry per file.
  if (rows.isEmpty()) rows = CurrentView()->selectionModel()->selectedIndexes();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows)
    if (index.column() == 0) selected << files_->filePath(index);
  Model.GetFiles(selected);
  SyncFromModel();
  if (spdPreview->isChecked()) PreviewName(FileNameEdt->text());
}

void TMyFrmOpenDlg::FileNameEdtChange(const QString& text) {
  if (syncing_) return;
  Model.NameTyped(text);
  if (spdPreview->isChecked()) PreviewName(text);
}

// The form changes by previewWidth_ so that the list keeps its width: with 189, a form 600 wide
// goes to 789 and back. Shrinking stops at the form's minimum width.
void TMyFrmOpenDlg::spdPreviewClick(bool down) {
  const bool was = PreviewPane->isVisible();
  PreviewPane->setVisible(down);
  if (down && !was) resize(width() + previewWidth_, height());
  else if (!down && was) resize(std::max(minimumWidth(), width() - previewWidth_), height());
  if (down) PreviewName(FileNameEdt->text());
}

void TMyFrmOpenDlg::PreviewName(const QString& name) {
  if (name.isEmpty()) {
    ctlHTML_->ClearBusyViews();
    return;
  }
  const QString file = name.startsWith(QLatin1Char('/')) ? name : JoinFolderAndName(Model.Folder, name);
  auto* pane = static_cast<QStackedWidget*>(PreviewPane);
  switch (PreviewKindOf(file)) {
    // The pane keeps what it shows, so a half-typed name does not blank it. Several quoted names
    // also end here, as together they name no file.
    case TPreviewKind::Nothing:
      ctlHTML_->ClearBusyViews();
      break;
    case TPreviewKind::Page:
      pmImgPreview->hide();
      ctlHTML_->Load(file);
      ctlHTML_->Widget()->show();
      pane->setCurrentWidget(ctlHTML_->Widget());
      break;
    case TPreviewKind::Picture: {
      ctlHTML_->ClearBusyViews();
      QImageReader reader(file);
      // Turns the picture as its own orientation data says. A file that cannot be decoded gives a
      // null image and so an empty label.
      reader.setAutoTransform(true);
      pmImgPreview->setPixmap(QPixmap::fromImage(reader.read()));
      pmImgPreview->setToolTip(file);
      pmImgPreview->show();
      pane->setCurrentWidget(pmImgPreview);
      break;
    }
    case TPreviewKind::Other:
      ctlHTML_->ClearBusyViews();
      pmImgPreview->hide();
      break;
  }
}

// Reads the name box once more, so the model decides on what is on screen, and drops the old
// selection if the name was typed. The sync is needed even when the dialog stays open, because
// CloseQuery may have changed the folder, the filter or the name.
void TMyFrmOpenDlg::OpenBtnClick() {
  Model.NameText = FileNameEdt->text();
  if (!Model.ListOrigin) Model.SelectedFiles.clear();
  const bool close = Model.CloseQuery();
  SyncFromModel();
  if (close) accept();
}

void TMyFrmOpenDlg::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_F4:
      PTShellCombo1->setFocus();
      PTShellCombo1->showPopup();
      return;
    // setRootPath does nothing for the path it already has, so the root is emptied first to make
    // the model read the folder again. Both views then get the new root index.
    case Qt::Key_F5: {
      const QString folder = Model.Folder;
      files_->setRootPath(QString());
      listed_ = false;
      const QModelIndex root = files_->setRootPath(folder);
      PTShellList1->setRootIndex(root);
      PTShellDetails->setRootIndex(root);
      return;
    }
    case Qt::Key_F12:
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Both accept and reject come here. Cancel leaves no accepted files, but FormClose stores the
// folder and the preview setting in either case.
void TMyFrmOpenDlg::done(int result) {
  if (result != QDialog::Accepted) Model.Accepted.clear();
  FormClose();
  QDialog::done(result);
}

// Chooses the setting by the wording of the file type: gif or jpg stores the graphics folder,
// otherwise htm, which also matches html, stores the page folder. Other types store no folder.
void TMyFrmOpenDlg::FormClose() {
  TTabrixOptions& options = TabrixOptions();
  const QString type = FileTypesCbx->currentText();
  try {
    if (type.contains(QLatin1String("gif")) || type.contains(QLatin1String("jpg"))) options.SetLastGraphicsDir(Model.Folder);
    else if (type.contains(QLatin1String("htm"))) options.SetLastHTMLDir(Model.Folder);
    options.SetDlgPreview(spdPreview->isChecked());
  } catch (const std::exception&) {
    // The remembered folders are a convenience; the choice stands.
  }
}

// ---------------------------------------------------------------------------
// The components

bool TMyDialog::Execute() {
  // A modal dialog runs its own event loop, so a second call on the same object can arrive while
  // the first is still open; it is refused with an exception.
  if (running_) {
    const QString className = QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
    throw std::runtime_error((className + QStringLiteral(" already executing")).toStdString());
  }
  running_ = true;
  try {
    const bool result = DoExecute();
    running_ = false;
    return result;
  } catch (...) {
    // Without this reset one failure would make the object refuse later calls.
    running_ = false;
    throw;
  }
}

bool TMyFileDlg::RunForm(bool saveMode, bool preview) {
  if (form_) throw std::runtime_error(QStringLiteral("%1 already executing").arg(objectName()).toStdString());
  // The wait cursor covers building the form and reading its results; it is lifted while the user
  // works.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    TMyFileDlg& dlg;
    // Runs on each way out, exceptions included. Setting form_ to null lets the next run pass the
    // test above.
    ~TRestore() {
      QApplication::restoreOverrideCursor();
      delete dlg.form_;
      dlg.form_ = nullptr;
    }
  } restore{*this};
  form_ = new TMyFrmOpenDlg(*this, saveMode, preview, qobject_cast<QWidget*>(parent()));
  if (OnFormCreated) OnFormCreated(*form_);
  bool result = false;
  QApplication::restoreOverrideCursor();
  try {
    result = ShowModal(*form_) == mrOk;
  } catch (const std::exception&) {
    // A failing save dialog is reported to the caller; a failing open dialog counts as cancelled.
    if (saveMode) throw;
    // A remembered folder that made the dialog fail is not offered again.
    result = false;
    if (Filter == HTMLFilesFilter) TabrixOptions().SetLastHTMLDir(AppDir());
    else if (Filter == GraphicsFilesFilter) TabrixOptions().SetLastGraphicsDir(AppDir());
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (form_) {
    Files = result ? form_->Model.Accepted : QStringList();
    // The form works on its own copy of the options, and ApplyDefaultExtension may have changed
    // ptofExtensionDifferent in it.
    Options = form_->Model.Options;
    // For a maximised window normalGeometry is the size it returns to, so that size is kept and
    // the window state is stored separately.
    const QRect normal = form_->normalGeometry().isValid() ? form_->normalGeometry() : form_->geometry();
    FormWidth = normal.width();
    FormHeight = normal.height();
    FormWindowState = form_->windowState();
  }
  return result;
}

void InstallPreviewFileDialog() {
  // Copies the request into a new dialog object, runs it and copies the answer back; only the open
  // dialog has a Preview setting. The object lives for one call, so the window size it stores goes
  // with it. OK without a file counts as no choice.
  InstallOwnFileDialog([](TFileDialog& chooser) {
    std::unique_ptr<TMyFileDlg> dlg;
    if (chooser.OpenFile) {
      auto open = std::make_unique<TMyOpenDlg>(chooser.Owner());
      open->Preview = chooser.Preview;
      dlg = std::move(open);
    } else {
      dlg = std::make_unique<TMySaveDlg>(chooser.Owner());
    }
    dlg->setObjectName(chooser.OpenFile ? QStringLiteral("MyOpenDlg") : QStringLiteral("MySaveDlg"));
    dlg->Filter = chooser.Filter;
    dlg->InitialDir = chooser.InitialDir;
    dlg->Title = chooser.Title;
    dlg->Options = chooser.CustomOptions;
    dlg->DefaultExt = chooser.DefaultExt;
    dlg->ProposedName = chooser.Filename;
    const bool result = dlg->Execute();
    chooser.Files = dlg->Files;
    chooser.Filename = dlg->FileName();
    chooser.CustomOptions = dlg->Options;
    return result && !chooser.Files.isEmpty();
  });
}

namespace {
// The test is a function, so it is answered when it is called, not at registration: true as long
// as no factory is installed.
const TServiceSlotRegistration registered{"DialogPreview", [] { return !PreviewFactory(); }};
}  // namespace

}  // namespace tabrix
