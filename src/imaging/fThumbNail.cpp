/*
 * Builds a media browser window, fills it with tiles page by page, and runs the preview, playback
 * and insert commands on the selected file. A choice of drive, folder or category leads to
 * LoadFolder, which has pages_ list the files and ShowPage build the tiles through AddThumb.
 * ShowPage lets events in between tiles, so a new choice can start a second load inside the first;
 * load_ tells the older one to end, while stop_ cuts a page short. Select sets currentFile_, on
 * which the commands work. ShowMultimediaManager sets the start folder before the window appears,
 * and a timer begins the first load.
 */
#include "imaging/fThumbNail.h"

#include "common/uWizardDefault.h"
#include "common/RkPrgres.h"
#include "common/ThumbNailButton.h"
#include "common/uHelpContext.h"
#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "imaging/fThumbnailToHTML.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tabrix {

namespace {

constexpr int kMultimediaHelpContext = 622;

// Looks the active document up on each call instead of keeping a pointer, so the manager follows a
// change of document. With none open, FileName returns an empty string and the two insert calls do
// nothing.
class TActiveMediaDocument final : public IMediaDocument {
 public:
  bool Exists() override { return Doc() != nullptr; }
  QString FileName() override { return Doc() ? Doc()->FileName() : QString(); }
  void InsertImageFile(const QString& fileName) override {
    if (Doc()) Doc()->InsertImageFile(fileName);
  }
  void SetSelText(const QString& text) override {
    if (Doc()) Doc()->SetSelText(text);
  }

 private:
  static TfrmDoc* Doc() { return MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr; }
};

// A command icon wins; the resource bitmap of the same name is the fallback when CommandIcon gives
// a null icon.
QIcon Glyph(const char* name) {
  if (QIcon themed = CommandIcon(QLatin1String(name)); !themed.isNull()) return themed;
  return QIcon(QPixmap::fromImage(ResourceBitmap(QLatin1String(name))));
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  // Qt shows the text on an icon-only tool button that has no icon, so a missing glyph still
  // leaves a readable button.
  b->setText(hint);
  b->setAutoRaise(true);
  return b;
}

QLabel* Value(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// File names are joined straight onto the result, as in folder_ + page[n]. "/home" becomes
// "/home/", "/" stays as it is, and an empty string becomes "/".
QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

// Builds and connects the widgets and starts timStart; no tiles are loaded here. A document or
// output passed in stays the caller's and must outlive the window, while the defaults are owned by
// ownDocument_ and ownOutput_.
TfrmMultimedia::TfrmMultimedia(QWidget* parent, IMediaDocument* document, IAudioOutput* output) : QDialog(parent) {
  EnterPressesTheFocusedButton(this);
  if (!document) {
    ownDocument_ = std::make_unique<TActiveMediaDocument>();
    document = ownDocument_.get();
  }
  document_ = document;
  if (!output) {
    ownOutput_ = CreateSystemAudioOutput();
    output = ownOutput_.get();
  }
  // player_ is declared after ownOutput_, so it is destroyed first, while the output it was given
  // still exists.
  player_ = std::make_unique<TSoundPlayer>(*output);
  // A sound plays only while this window is the active one.
  player_->MayPlay = [this] { return isActiveWindow() || !isVisible(); };
  player_->OnEnded = [this] {
    timprogress->stop();
    spdPlay->setChecked(false);
  };
  setObjectName(QStringLiteral("frmMultimedia"));
  setWindowTitle(QStringLiteral("Multimedia Manager"));
  resize(555, 434);

  cmbDrives = new QComboBox(this);
  cmbDrives->setObjectName(QStringLiteral("cmbDrives"));
  // The root and home folders head the list; a mounted volume follows if it is valid, ready and
  // not yet listed. The list is filled before currentTextChanged is connected below, so the first
  // entry becoming current starts no folder change.
  QStringList drives{QStringLiteral("/"), QDir::homePath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && !drives.contains(volume.rootPath()) &&
        !volume.rootPath().startsWith(QLatin1String("/proc")) && !volume.rootPath().startsWith(QLatin1String("/sys")))
      drives << volume.rootPath();
  cmbDrives->addItems(drives);
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders_->setRootPath(QStringLiteral("/"));
  dirFolders = new QTreeView(this);
  dirFolders->setObjectName(QStringLiteral("dirFolders"));
  dirFolders->setModel(folders_);
  for (int c = 1; c < folders_->columnCount(); ++c) dirFolders->hideColumn(c);
  dirFolders->header()->hide();
  treeCategories = new QTreeWidget(this);
  treeCategories->setObjectName(QStringLiteral("treeCategories"));
  treeCategories->header()->hide();
  auto* root = new QTreeWidgetItem(treeCategories, {QStringLiteral("Categories")});
  root->setIcon(0, ProgramIcon(QStringLiteral("icoMMCategories")));
  // The order must match TMediaCategory: SelectCategory uses the enum's value as the child index,
  // and CategoryChanged casts the index back to the enum. With "Sounds" moved to the front, a
  // click on it would give the category of value 0.
  for (const auto& [name, icon] : {std::pair{"Images", "icoMMImages"}, std::pair{"Animations", "icoMMAnimations"},
                                   std::pair{"Sounds", "icoMMSounds"}})
    (new QTreeWidgetItem(root, {QLatin1String(name)}))->setIcon(0, ProgramIcon(QLatin1String(icon)));
  treeCategories->expandAll();

  GroupBox1 = new QGroupBox(QStringLiteral("File Properties"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  spdPlay = new QToolButton(GroupBox1);
  spdPlay->setObjectName(QStringLiteral("spdPlay"));
  spdPlay->setText(QStringLiteral("Preview "));
  spdPlay->setCheckable(true);
  spdPlay->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  imgType = new QLabel(GroupBox1);
  imgType->setObjectName(QStringLiteral("imgType"));
  panImages = new QWidget(GroupBox1);
  auto* gi = new QGridLayout(panImages);
  lblFileHeight = Value(panImages, "lblFileHeight");
  lblFileWidth = Value(panImages, "lblFileWidth");
  lblFileSize = Value(panImages, "lblFileSize");
  const QString units[] = {QStringLiteral("Pixels"), QStringLiteral("Pixels"), QStringLiteral("Bytes")};
  const QString captions[] = {QStringLiteral("Height: "), QStringLiteral("Width:"), QStringLiteral("Size:")};
  QLabel* imageValues[] = {lblFileHeight, lblFileWidth, lblFileSize};
  for (int i = 0; i < 3; ++i) {
    gi->addWidget(new QLabel(captions[i], panImages), i, 0);
    gi->addWidget(imageValues[i], i, 1);
    gi->addWidget(new QLabel(units[i], panImages), i, 2);
  }
  panSounds = new QWidget(GroupBox1);
  auto* gs = new QGridLayout(panSounds);
  lblType = Value(panSounds, "lblType");
  lblFormat = Value(panSounds, "lblFormat");
  lblProperty = Value(panSounds, "lblProperty");
  lblSize = Value(panSounds, "lblSize");
  const QString soundCaptions[] = {QStringLiteral("Type: "), QStringLiteral("Format:"), QStringLiteral("Property:"),
                                   QStringLiteral("Size:")};
  QLabel* soundValues[] = {lblType, lblFormat, lblProperty, lblSize};
  for (int i = 0; i < 4; ++i) {
    gs->addWidget(new QLabel(soundCaptions[i], panSounds), i, 0);
    gs->addWidget(soundValues[i], i, 1);
  }
  panSounds->hide();
  auto* gb = new QVBoxLayout(GroupBox1);
  auto* gbTop = new QHBoxLayout;
  gbTop->addWidget(imgType);
  gbTop->addWidget(spdPlay);
  gb->addLayout(gbTop);
  gb->addWidget(panImages);
  gb->addWidget(panSounds);

  scrollThumb = new QScrollArea(this);
  scrollThumb->setObjectName(QStringLiteral("scrollThumb"));
  scrollThumb->setFixedSize(400, 334);
  scrollThumb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollThumb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent because setWidget takes ownership. LoadFolder disables this widget,
  // and with it the tiles and the preview that are its children.
  thumbArea = new QWidget;
  thumbArea->resize(400, 334);
  scrollThumb->setWidget(thumbArea);
  scrollPreview = new QScrollArea(thumbArea);
  scrollPreview->setObjectName(QStringLiteral("scrollPreview"));
  scrollPreview->setGeometry(0, 0, 396, 330);
  auto* previewCanvas = new QWidget;
  imgAnimated = new QLabel(previewCanvas);
  imgAnimated->setObjectName(QStringLiteral("imgAnimated"));
  pmimgPreview = new QLabel(previewCanvas);
  pmimgPreview->setObjectName(QStringLiteral("pmimgPreview"));
  scrollPreview->setWidget(previewCanvas);
  scrollPreview->hide();
  progSound = new QProgressBar(this);
  progSound->setObjectName(QStringLiteral("progSound"));
  progSound->hide();

  btnHTML = SpeedButton(this, "btnHTML", QStringLiteral("Create Image Thumbnail Table"));
  btnRefresh = SpeedButton(this, "btnRefresh", QStringLiteral("Refresh"));
  btnStop = SpeedButton(this, "btnStop", QStringLiteral("Stop"));
  btnBack = SpeedButton(this, "btnBack", QStringLiteral("Back"));
  btnForward = SpeedButton(this, "btnForward", QStringLiteral("Forward"));
  btnInsert = SpeedButton(this, "btnInsert", QStringLiteral("Insert into current document"));
  ProgBar = new TRkProgressBar(this);
  ProgBar->setObjectName(QStringLiteral("ProgBar"));
  ProgBar->setFixedHeight(16);
  btnOk = new QPushButton(QStringLiteral("&OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnOk->setEnabled(false);
  btnCancel->setEnabled(false);

  popThumb = new QMenu(this);
  mnuPreview = popThumb->addAction(QStringLiteral("&Preview\\Convert"));
  mnuInsertImage = popThumb->addAction(QStringLiteral("&Insert Image"));
  mnuPSP = popThumb->addAction(QStringLiteral("Open in Paint &Shop Pro"));
  muEmbed = popThumb->addAction(QStringLiteral("&Embed Sound"));
  mnuPreview->setObjectName(QStringLiteral("mnuPreview"));
  mnuInsertImage->setObjectName(QStringLiteral("mnuInsertImage"));
  mnuPSP->setObjectName(QStringLiteral("mnuPSP"));
  muEmbed->setObjectName(QStringLiteral("muEmbed"));

  timStart = new QTimer(this);
  timStart->setInterval(1000);
  timprogress = new QTimer(this);
  timprogress->setInterval(200);

  // Layout: folders and categories left, tiles centre, properties right.
  auto* left = new QVBoxLayout;
  left->addWidget(cmbDrives);
  left->addWidget(dirFolders, 2);
  left->addWidget(treeCategories, 1);
  auto* tools = new QHBoxLayout;
  for (QToolButton* b : {btnHTML, btnRefresh, btnStop, btnBack, btnForward, btnInsert}) tools->addWidget(b);
  tools->addStretch();
  auto* centre = new QVBoxLayout;
  centre->addLayout(tools);
  centre->addWidget(scrollThumb);
  centre->addWidget(progSound);
  centre->addWidget(ProgBar);
  auto* right = new QVBoxLayout;
  right->addWidget(GroupBox1);
  right->addStretch();
  right->addWidget(btnOk);
  right->addWidget(btnCancel);
  right->addWidget(btnHelp);
  auto* main = new QHBoxLayout(this);
  main->addLayout(left, 1);
  main->addLayout(centre);
  main->addLayout(right);

  // Needs the buttons and imgType to exist already, as it sets a picture on them.
  SetGlyphs();
  // Read once, when the window is built; the insert commands ask Exists() again before they act.
  btnInsert->setEnabled(document_->Exists());
  for (QLabel* l : {lblFileHeight, lblFileWidth, lblFileSize, lblType, lblFormat, lblProperty, lblSize}) l->clear();
  spdPlay->setEnabled(false);
  btnBack->setEnabled(false);
  btnForward->setEnabled(false);
  btnStop->setEnabled(false);

  connect(timStart, &QTimer::timeout, this, &TfrmMultimedia::timStartTimer);
  connect(timprogress, &QTimer::timeout, this, [this] { progSound->setValue(player_->Percent()); });
  connect(cmbDrives, &QComboBox::currentTextChanged, this, [this](const QString& drive) {
    StopPreview();
    SetFolder(drive);
    FolderChanged();
  });
  // The clicked signal comes from the user's mouse: setCurrentIndex in SetFolder does not emit it,
  // so the drive handler above has to call FolderChanged itself.
  connect(dirFolders, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    folder_ = WithSlash(folders_->filePath(index));
    FolderChanged();
  });
  connect(treeCategories, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { CategoryChanged(item); });
  connect(btnForward, &QToolButton::clicked, this, &TfrmMultimedia::btnForwardClick);
  connect(btnBack, &QToolButton::clicked, this, &TfrmMultimedia::btnBackClick);
  connect(btnRefresh, &QToolButton::clicked, this, [this] {
    StopPreview();
    LoadFolder();
  });
  connect(btnStop, &QToolButton::clicked, this, &TfrmMultimedia::btnStopClick);
  connect(btnInsert, &QToolButton::clicked, this, &TfrmMultimedia::btnInsertClick);
  connect(btnHTML, &QToolButton::clicked, this, &TfrmMultimedia::btnHTMLClick);
  connect(spdPlay, &QToolButton::clicked, this, &TfrmMultimedia::spdPlayClick);
  connect(mnuPreview, &QAction::triggered, this, &TfrmMultimedia::mnuPreviewClick);
  connect(mnuInsertImage, &QAction::triggered, this, &TfrmMultimedia::mnuInsertImageClick);
  connect(mnuPSP, &QAction::triggered, this, [this] { OpenInPaintShopPro(currentFile_); });
  connect(muEmbed, &QAction::triggered, this, &TfrmMultimedia::muEmbedClick);
  connect(popThumb, &QMenu::aboutToShow, this, &TfrmMultimedia::popThumbPopup);
  // accept and reject both end in done(), which refuses to close while busy_ is set.
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kMultimediaHelpContext); });
  // The first load comes a second after construction, and only once an event loop runs, which
  // gives the window time to appear before files are read.
  timStart->setSingleShot(true);
  timStart->start();
}

TfrmMultimedia::~TfrmMultimedia() {
  stop_ = true;
  // Cleared before Stop(), so that an end reported from there no longer reaches the timer and the
  // button.
  player_->OnEnded = nullptr;
  player_->Stop();
  ClearThumbs();
}

void TfrmMultimedia::SetGlyphs() {
  spdPlay->setIcon(Glyph("bmpPreview"));
  btnHTML->setIcon(Glyph("bmpThumbTable"));
  btnRefresh->setIcon(Glyph("bmpScoutRefresh"));
  btnStop->setIcon(Glyph("bmpScoutAbort"));
  btnBack->setIcon(Glyph("bmpScoutBack"));
  btnForward->setIcon(Glyph("bmpScoutForward"));
  btnInsert->setIcon(Glyph(category_ == TMediaCategory::Sounds ? "bmpSound" : "bmpImage"));
  const char* type = category_ == TMediaCategory::Sounds       ? "bmpMMMusic"
                     : category_ == TMediaCategory::Animations ? "bmpMMAnimation"
                                                               : "bmpMMImage";
  imgType->setPixmap(QPixmap::fromImage(ResourceBitmap(QLatin1String(type))));
}

// Records the folder and moves the tree to it without loading tiles; that takes a call to
// FolderChanged. A path the model does not know leaves the tree where it was, but folder_ still
// changes.
void TfrmMultimedia::SetFolder(const QString& folder) {
  folder_ = WithSlash(folder);
  const QModelIndex index = folders_->index(folder);
  if (index.isValid()) {
    dirFolders->setCurrentIndex(index);
    dirFolders->scrollTo(index);
  }
}

// Runs the first load. As long as categoryChosen_ is false, FolderChanged returns without loading
// and SelectCategory does the work. If the user has already clicked a category, FolderChanged
// loads under that one and the default is not applied.
void TfrmMultimedia::timStartTimer() {
  timStart->stop();
  // The tree opens at the folder shown, its parents expanded, now that it
  // stands on the screen.
  SetFolder(folder_.isEmpty() ? QDir::currentPath() : folder_);
  pages_.Restart();
  FolderChanged();
  // Unless the user chose a category while the folder was read.
  if (!categoryChosen_) SelectCategory(TMediaCategory::Images);
}

void TfrmMultimedia::SelectCategory(TMediaCategory category) {
  QTreeWidgetItem* item = treeCategories->topLevelItem(0)->child(int(category));
  treeCategories->setCurrentItem(item);
  // setCurrentItem emits no itemClicked, so the change is passed on by hand.
  CategoryChanged(item);
}

void TfrmMultimedia::CategoryChanged(QTreeWidgetItem* item) {
  if (!item || !item->parent()) return;  // "Categories" itself
  // Must run while category_ still holds the old value: StopPreview closes the picture preview
  // only if the category is not Sounds. Called after a switch from Images to Sounds, it would
  // leave the preview lying over the tiles.
  StopPreview();
  // Asks a page still being built further down the call stack to end; LoadFolder clears the flag
  // again.
  stop_ = true;
  btnBack->setEnabled(false);
  pages_.Restart();
  // Takes a number before pending events run. If this call takes 4 and a click handled inside
  // processEvents takes 5, the test below finds 4 != 5 and leaves the newer result alone.
  const int choice = ++load_;
  QCoreApplication::processEvents();
  if (choice != load_) return;  // a later choice came in meanwhile and has loaded
  category_ = TMediaCategory(item->parent()->indexOfChild(item));
  categoryChosen_ = true;
  const bool sounds = category_ == TMediaCategory::Sounds;
  SetGlyphs();
  panImages->setVisible(!sounds);
  panSounds->setVisible(sounds);
  btnHTML->setEnabled(!sounds);
  LoadFolder();
}

// Reloads for a new folder_, numbered in the same way as CategoryChanged. Until a category has
// been chosen it stops short of loading, and timStartTimer then picks one.
void TfrmMultimedia::FolderChanged() {
  StopPreview();
  stop_ = true;
  pages_.Restart();
  const int choice = ++load_;
  QCoreApplication::processEvents();
  if (choice != load_ || !categoryChosen_) return;
  busy_ = false;
  LoadFolder();
}

// Lists the folder and shows a page, with tiles and buttons locked meanwhile. It can be entered
// again through the events ShowPage lets in; the inner call then finishes first, and the outer one
// goes on to its closing lines.
void TfrmMultimedia::LoadFolder() {
  thumbArea->setEnabled(false);
  ClearThumbs();
  btnOk->setEnabled(false);
  btnCancel->setEnabled(false);
  btnStop->setEnabled(true);
  btnRefresh->setEnabled(false);
  try {
    stop_ = false;
    busy_ = true;
    HourglassOn();
    pages_.Load(folder_, category_);
    if (!pages_.Files().isEmpty()) {
      spdPlay->setEnabled(false);
      ShowPage();
      spdPlay->setEnabled(true);
    }
  } catch (...) {
    // What was built so far stays.
  }
  // The catch above swallows the exception, so this part also runs after a failure and takes back
  // the busy state and the locked buttons.
  HourglassOff();
  busy_ = false;
  ProgBar->SetPercent(0);
  btnStop->setEnabled(false);
  btnCancel->setEnabled(true);
  btnOk->setEnabled(true);
  btnRefresh->setEnabled(true);
  thumbArea->setEnabled(true);
  btnForward->setEnabled(pages_.CanForward());
  spdPlay->setEnabled(true);
}

// Replaces the tiles with the current page of pages_. The page buttons call it without LoadFolder,
// so it sets the states of the Stop, Refresh, OK and Cancel buttons itself.
void TfrmMultimedia::ShowPage() {
  spdPlay->setEnabled(false);
  btnOk->setEnabled(false);
  btnCancel->setEnabled(true);
  btnStop->setEnabled(true);
  btnRefresh->setEnabled(false);
  ClearThumbs();
  // A choice made while this page loads starts a load of its own inside the
  // events this loop lets through; this one then ends without a tile more.
  const int load = ++load_;
  const QStringList page = pages_.Page();
  for (int n = 0; n < page.size(); ++n) {
    // The slot is the number of tiles built, not n, so a file that gives no tile leaves no gap: if
    // the second of three fails, the third still goes to slot 1.
    if (!AddThumb(folder_ + page[n], int(thumbs_.size()))) {
      // The folder changed under the page: start again from the beginning.
      if (!QFileInfo::exists(folder_ + page[n]) && pages_.First() > 0) {
        // Reached when a file has vanished and the page is not the first. The inner ShowPage
        // builds the new page and sets the buttons, hence the return right after it. On the first
        // page a vanished file is just skipped.
        pages_.Load(folder_, category_);
        ClearThumbs();
        ShowPage();
        return;
      }
    }
    QCoreApplication::processEvents();
    // Tested before stop_, because a newer load has set stop_ back to false and only the number
    // gives it away: a page begun as 3 finds 5 after a category click (4) and its page (5).
    // Returning here also leaves the buttons to the newer load, whereas a plain stop falls through
    // to the lines below.
    if (load != load_) return;
    if (stop_) break;
  }
  btnOk->setEnabled(true);
  btnCancel->setEnabled(true);
  btnRefresh->setEnabled(true);
  spdPlay->setEnabled(true);
  ProgBar->SetPercent(0);
  btnStop->setEnabled(false);
}

// Builds one tile in slot n and appends it to thumbs_. If the file yields no tile it returns false
// before a widget is made, so thumbs_ stays unchanged.
bool TfrmMultimedia::AddThumb(const QString& path, int n) {
  ProgBar->SetPercent(0);
  const TMediaTile tile = MakeMediaTile(path, category_, palette().color(QPalette::Button));
  if (!tile.Ok) return false;
  ProgBar->SetPercent(100);
  auto* button = new TThumbNailButton(thumbArea);
  button->move(ThumbnailTilePosition(n));
  button->SetThumbNail(tile.Picture);
  button->SetFileName(path);
  button->SetPathName(path);
  button->OriginalWidth = tile.OriginalWidth;
  button->OriginalHeight = tile.OriginalHeight;
  button->FileSize = tile.FileSize;
  connect(button, &TThumbNailButton::OnMouseUp, this, [this, button](QMouseEvent* e) {
    ThumbClick(button, e->button(), e->globalPosition().toPoint());
  });
  button->show();
  thumbs_ << button;
  // The tile in the top left corner is selected at once, which fills currentFile_ and the
  // properties without a click.
  if (button->pos() == QPoint(0, 0)) Select(button);
  return true;
}

// Marks the tile by giving it the same highlight and shadow colour. No pointer to the selected
// tile is kept: ThumbClick finds it again by this colour, so both must use the same palette role.
// An earlier mark is not removed here.
void TfrmMultimedia::Select(TThumbNailButton* tile) {
  const QColor mark = palette().color(QPalette::HighlightedText);
  tile->SetHighlightColor(mark);
  tile->SetShadowColor(mark);
  lblFileHeight->setText(QString::number(tile->OriginalHeight));
  lblFileWidth->setText(QString::number(tile->OriginalWidth));
  lblFileSize->setText(QString::number(tile->FileSize));
  currentFile_ = tile->FileName();
  if (category_ == TMediaCategory::Sounds) DescribeSound();
  // Puts the file itself into the tile in place of its still picture; ThumbClick sets the still
  // picture again when the selection moves on.
  if (category_ == TMediaCategory::Animations) tile->LoadPicture(currentFile_);
}

// Takes the mark off the tile that carries it, then selects the clicked one. The order matters
// when the same tile is clicked again: it loses the mark and gets it back.
void TfrmMultimedia::ThumbClick(TThumbNailButton* tile, Qt::MouseButton button, QPoint globalPos) {
  const QColor mark = palette().color(QPalette::HighlightedText);
  for (TThumbNailButton* other : thumbs_) {
    if (other->HighlightColor() != mark || other->ShadowColor() != mark) continue;
    other->SetHighlightColor(palette().color(QPalette::Light));
    other->SetShadowColor(palette().color(QPalette::Dark));
    // Its still picture again stops an animation.
    other->SetThumbNail(other->ThumbNail());
  }
  Select(tile);
  // Opened after Select, so popThumbPopup, which runs as the menu is about to show, judges the
  // file just clicked.
  if (button == Qt::RightButton) popThumb->popup(globalPos);
  ProgBar->SetPercent(0);
}

void TfrmMultimedia::DescribeSound() {
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // argument, and hides the free function.
  const TSoundTexts texts = tabrix::DescribeSound(currentFile_);
  lblType->setText(texts.Type);
  lblFormat->setText(texts.Format);
  lblProperty->setText(texts.Property);
  lblSize->setText(texts.Size);
}

// Hides the tiles at once but deletes them later from the event loop, so one whose event is still
// being handled is not destroyed under it. Clearing the list keeps the other methods from reaching
// tiles on their way out.
void TfrmMultimedia::ClearThumbs() {
  for (TThumbNailButton* b : thumbs_) {
    b->hide();
    b->deleteLater();
  }
  thumbs_.clear();
}

void TfrmMultimedia::btnForwardClick() {
  StopPreview();
  // Both page buttons are off while ShowPage runs, since the events it lets through could
  // otherwise turn the page a second time.
  btnBack->setEnabled(false);
  btnForward->setEnabled(false);
  pages_.Forward();
  ShowPage();
  // Asked only after ShowPage, which may have read the folder again and changed the list.
  btnForward->setEnabled(pages_.CanForward());
  btnBack->setEnabled(true);
}

void TfrmMultimedia::btnBackClick() {
  StopPreview();
  btnBack->setEnabled(false);
  btnForward->setEnabled(false);
  pages_.Back();
  ShowPage();
  btnBack->setEnabled(pages_.CanBack());
  btnForward->setEnabled(true);
}

// The page loop sees stop_ after the tile in hand, so the tiles built up to then stay.
void TfrmMultimedia::btnStopClick() {
  StopPreview();
  stop_ = true;
}

void TfrmMultimedia::btnInsertClick() {
  if (category_ == TMediaCategory::Sounds) muEmbedClick();
  else mnuInsertImageClick();
}

// Serves images and animations alike; without an open document or a selected file it does nothing.
void TfrmMultimedia::mnuInsertImageClick() {
  if (document_->Exists() && !currentFile_.isEmpty()) document_->InsertImageFile(currentFile_);
}

void TfrmMultimedia::muEmbedClick() {
  if (!document_->Exists() || currentFile_.isEmpty()) return;
  document_->SetSelText(EmbedSoundText(currentFile_, document_->FileName()));
}

void TfrmMultimedia::mnuPreviewClick() {
  HourglassOn();
  TImageLabFields fields;
  fields.ImageText = QStringLiteral("SRC=\"") + QUrl::fromLocalFile(currentFile_).toString() + QLatin1Char('"');
  HourglassOff();
  TagDialogs().ImageLab(fields);
}

void TfrmMultimedia::btnHTMLClick() {
  StopPreview();
  TfrmThumbnailToHTML form(this);
  form.txtDirectory->setText(folder_);
  ShowModal(form);
}

// Decided anew each time the menu opens, because category, file and open document may all have
// changed since.
void TfrmMultimedia::popThumbPopup() {
  const TTileMenuItems items = TileMenuItems(category_, currentFile_, document_->Exists());
  mnuPreview->setVisible(items.Preview);
  mnuInsertImage->setVisible(items.InsertImage);
  mnuPSP->setVisible(items.PaintShop);
  muEmbed->setVisible(items.EmbedSound);
}

// down is the button's state after the click. For sounds it starts or stops the player; for
// pictures it opens or closes the preview that covers the tiles.
void TfrmMultimedia::spdPlayClick(bool down) {
  if (category_ == TMediaCategory::Sounds) {
    if (!down) {
      player_->Stop();
      return;
    }
    const QString error = player_->Play(currentFile_);
    // An empty text means no error. Otherwise the button comes up before the message is shown, so
    // it does not look pressed while the user reads.
    if (!error.isEmpty()) {
      spdPlay->setChecked(false);
      MessageDlg(error, mtError, mbOK);
      return;
    }
    timprogress->start();
    // Follows the player's real state, so the button comes up if nothing is playing after the
    // call. setChecked does not emit clicked, so this method is not entered again.
    spdPlay->setChecked(player_->Playing());
    return;
  }
  if (down) {
    btnHTML->setEnabled(false);
    scrollPreview->show();
    scrollPreview->raise();
    QLabel* shown = category_ == TMediaCategory::Animations ? imgAnimated : pmimgPreview;
    if (category_ == TMediaCategory::Animations) {
      movie_ = OpenMovie(currentFile_, this);
      imgAnimated->setMovie(movie_);
      movie_->start();
      // Measured after start(), so that there is a current frame to take the size from.
      imgAnimated->resize(movie_->currentImage().size());
    } else {
      const QImage image = ReadMediaImage(currentFile_);
      pmimgPreview->setPixmap(QPixmap::fromImage(image));
      pmimgPreview->resize(image.size());
    }
    shown->show();
    const QSize box = scrollPreview->viewport()->size();
    const QSize size = shown->size();
    // Centres a picture smaller than the viewport and puts a larger one at 0. In a viewport 390
    // wide, a picture of 100 goes to (390 - 100) / 2 = 145; one of 500 goes to 0, and the canvas
    // below grows to 500 so that it can be scrolled.
    shown->move(size.width() < box.width() ? (box.width() - size.width()) / 2 : 0,
                size.height() < box.height() ? (box.height() - size.height()) / 2 : 0);
    scrollPreview->widget()->resize(std::max(box.width(), size.width()), std::max(box.height(), size.height()));
    scrollPreview->horizontalScrollBar()->setValue(0);
    scrollPreview->verticalScrollBar()->setValue(0);
  } else {
    btnHTML->setEnabled(category_ != TMediaCategory::Sounds);
    scrollPreview->hide();
    imgAnimated->hide();
    pmimgPreview->hide();
    // QLabel does not own its movie, so the label lets go of it first and it is then deleted here.
    // The null pointer makes a second call skip this step.
    if (movie_) {
      imgAnimated->setMovie(nullptr);
      movie_->deleteLater();
      movie_ = nullptr;
    }
  }
  ProgBar->SetPercent(0);
}

// Ends whatever spdPlay started, and does nothing when the button is up and no sound plays.
void TfrmMultimedia::StopPreview() {
  if (player_ && player_->Playing()) player_->Stop();
  if (spdPlay->isChecked()) {
    spdPlay->setChecked(false);
    // setChecked(false) emits no clicked signal, so the closing branch has to be called directly.
    // Sounds need no such call, as the player was stopped above.
    if (category_ != TMediaCategory::Sounds) spdPlayClick(false);
  }
}

// While LoadFolder is at work the close request only sets stop_ and is ignored; the user has to
// close again once the load has ended. Otherwise QDialog's handler leads on to done().
void TfrmMultimedia::closeEvent(QCloseEvent* event) {
  stop_ = true;
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// OK, Cancel and closing the window pass through here, so the folder is remembered whichever way
// the window ends. While busy_ is set the call only asks the load to stop.
void TfrmMultimedia::done(int result) {
  stop_ = true;
  if (busy_) return;  // no closing while a folder is scanned
  StopPreview();
  ClearThumbs();
  TabrixOptions().SetLastMMDir(folder_);
  QDialog::done(result);
}

// Runs the window modally from a local object, so it is destroyed on return.
void ShowMultimediaManager(const QString& folder) {
  HourglassOn();
  TfrmMultimedia form(QApplication::activeWindow());
  QString start = folder;
  if (start.isEmpty()) start = TabrixOptions().LastMMDir();
  // This test covers a folder passed in as well: a path that is no folder goes straight to
  // AppDir(), not to the folder used last.
  if (start.isEmpty() || !QFileInfo(start).isDir()) start = AppDir();
  // Only records the start folder; the timer started in the constructor loads it once ShowModal
  // runs the event loop.
  form.SetFolder(start);
  HourglassOff();
  ShowModal(form);
}

}  // namespace tabrix
