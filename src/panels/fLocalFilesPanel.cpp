/*
 * Builds and runs a folder tree joined to a file list, under a box of favourite folders and a file
 * filter. Menu actions reach RunFileMenuItem or RunFolderMenuItem by their object names, and the
 * pop-ups' contents are worked out again just before they are shown. Drags over the tree or the
 * list pass through one event filter to CanDrop and Drop, which put the same question to
 * LocalFilesDropAction, so what is offered is what is done. Two flags guard against feedback:
 * addressNavigates_ while the address box moves the tree, and restoring_ while stored values are
 * put back. The controls must be built before the pop-ups, and both before the stored state is
 * restored.
 */
#include "panels/fLocalFilesPanel.h"

#include "panels/fWebSitesPanel.h"
#include "panels/uWebSitesPanelParts.h"

#include "common/CToolPanel.h"
#include "common/brincomb.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uPopupMenus.h"
#include "common/uSoundEvents.h"
#include "common/uSplitterPlace.h"
#include "common/uTreeDrag.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "ftp/uInternetFiles.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "shell/fMain.h"
#include "shell/uCommandTargets.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"
#include "website/uLongOperation.h"
#include "website/uProject.h"
#include "website/uSiteReplace.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace tabrix {

using namespace websites_panel;

namespace {

// Clears itself when the panel is destroyed, so Instance() cannot return a dangling pointer.
QPointer<TLocalFilesPanel> instance;

// Takes drops for the panel: the tree's nodes and the file list.
class TLocalDropFilter final : public QObject {
 public:
  // The filter is owned by the panel and so never outlives the reference it holds. The tree
  // argument is the tree's viewport, since that is the object the drag events arrive at.
  TLocalDropFilter(TLocalFilesPanel& panel, QObject* tree) : QObject(&panel), panel_(panel), tree_(tree) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Other events return false and go on to the view as usual.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    // Qt's drag-enter and drag-move events both derive from QDropEvent, so this one cast serves
    // all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const bool overTree = watched == tree_;
    const QPoint at = drop->position().toPoint();
    const bool taken = type == QEvent::Drop ? panel_.Drop(drop->mimeData(), overTree, at)
                                            : panel_.CanDrop(drop->mimeData(), overTree, at);
    if (taken) drop->acceptProposedAction();
    else drop->ignore();
    // Returning true even for a refused drag keeps the view's own drop handling from taking it up.
    return true;
  }

 private:
  TLocalFilesPanel& panel_;
  QObject* tree_;
};

TfrmDoc* ActiveDoc() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

}  // namespace

TLocalFilesPanel* TLocalFilesPanel::Instance() { return instance.data(); }

// Each stage has its own try block: if restoring the stored state throws, the refresh still runs
// and gives the panel a filter and a folder.
TLocalFilesPanel::TLocalFilesPanel(TfrmMain& main, TToolPanel& panel) : QObject(&panel), main_(main), panel_(panel) {
  instance = this;
  try {
    BuildControls();
    BuildPopups();
  } catch (const std::exception&) {
  }
  try {
    RestoreLocalFilesState();
  } catch (const std::exception&) {
  }
  try {
    RefreshLocalFilesPanel();
  } catch (const std::exception&) {
  }
}

TLocalFilesPanel::~TLocalFilesPanel() = default;

// ---------------------------------------------------------------- building

void TLocalFilesPanel::BuildControls() {
  auto* body = new QWidget(&panel_);
  body->setObjectName(QStringLiteral("pnlFilesBody"));
  QVBoxLayout* layout = PageLayout(body);
  pnlFilesTop = TopPanel(body, "pnlFilesTop", 65);
  layout->addWidget(pnlFilesTop);

  cmbDirFaves = new TBrinCombo(pnlFilesTop);
  cmbDirFaves->setObjectName(QStringLiteral("cmbDirFaves"));
  cmbDirFaves->setGeometry(5, 6, 190, 22);
  cmbDirFaves->setToolTip(QStringLiteral("Favourite Directories"));
  cmbDirFaves->Options = bcAddOnCR | bcWriteOnExit | bcWriteOnCR;
  cmbDirFaves->PreventDuplicates = true;
  cmbDirFaves->SetRegPath(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Recent\\"));
  cmbDirFaves->RegStore = true;
  cmbDirFaves->RegValue = QStringLiteral("DirFaves");
  cmbDirFaves->setEditable(true);
  cmbDirFaves->SetMaxItems(20);
  cmbDirFaves->setMaxVisibleItems(8);
  cmbDirFaves->Loaded();
  // Connected after Loaded, so a text change made there does not reach cmbDirFavesChange; the tree
  // it would move is created only further down.
  connect(cmbDirFaves, &QComboBox::currentTextChanged, this, [this] { cmbDirFavesChange(); });
  cmbDirFaves->setContextMenuPolicy(Qt::CustomContextMenu);

  cmbFilter = new QComboBox(pnlFilesTop);
  cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
  cmbFilter->setGeometry(5, 36, 145, 22);
  cmbFilter->setMaxVisibleItems(8);
  QStringList captions;
  TabrixOptions().GetFilterCaptions(captions);
  cmbFilter->addItems(captions);
  cmbFilter->setCurrentIndex(0);
  // Qt emits activated only for the user's choices, not for setCurrentIndex. Code that sets the
  // index must therefore call cmbFilterChange itself, as the restore, the refresh and
  // FiltersChanged do.
  connect(cmbFilter, &QComboBox::activated, this, &TLocalFilesPanel::cmbFilterChange);

  // The arrow button adjoins this one and reads as part of it: 154 + 25 = 179.
  butFile = SpeedButton(pnlFilesTop, "butFile", 154, 36, nullptr, "bmpLargeFiles", true, 25, 22);
  ButFileDown = SpeedButton(pnlFilesTop, "ButFileDown", 179, 36, nullptr, "bmpDown", true, 16, 22);
  connect(butFile, &QToolButton::clicked, this, &TLocalFilesPanel::butFileClick);
  connect(ButFileDown, &QToolButton::clicked, this, [this] {
    QMenu menu(ButFileDown);
    menu.setObjectName(QStringLiteral("popLocalDropDown"));
    const char* const names[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"};
    // The menu is made anew at each click, so the check mark follows the style shown at that
    // moment.
    for (int style = 0; style < 4; ++style) {
      QAction* item = menu.addAction(ViewStyleHint(style), this, [this, style] { SetViewStyle(style); });
      item->setObjectName(QString::fromLatin1(names[style]));
      item->setCheckable(true);
      item->setChecked(style == ViewStyle());
    }
    ExecPopupMenu(&menu, ButFileDown->mapToGlobal(QPoint(0, ButFileDown->height())));
  });

  // Qt names a splitter by the direction its panes follow, the option by the bar between them. A
  // horizontal alignment is thus Qt::Vertical, with the tree above the list; the same crossing
  // returns wherever the orientation is read or stored.
  ptSplitFiles = new QSplitter(TabrixOptions().LocalHorizontalAlignment() ? Qt::Vertical : Qt::Horizontal, body);
  ptSplitFiles->setObjectName(QStringLiteral("ptSplitFiles"));
  ptSplitFiles->setChildrenCollapsible(false);
  layout->addWidget(ptSplitFiles, 1);

  ptTree = new TPTShellTree(ptSplitFiles);
  ptTree->setObjectName(QStringLiteral("ptTree"));
  ptTree->setMinimumSize(20, 20);
  ptTree->setContextMenuPolicy(Qt::CustomContextMenu);
  ptTree->viewport()->setAcceptDrops(true);
  ptTree->OnStartDrag = [](const QString& folder) -> QMimeData* { return new TFileTreeDrag(folder); };
  ptTree->RunWalk = RunFileWalk;

  // The address box names the folder the tree and the list show.
  connect(ptTree, &TPTShellTree::FolderChanged, this, [this](const QString& folder) {
    // While the user types a path, the box is the source of the move and its text must stay as
    // typed.
    if (addressNavigates_ || cmbDirFaves->currentText() == folder) return;
    // Without the block, the new text would run cmbDirFavesChange and send the tree to the folder
    // it has just reported.
    const QSignalBlocker block(cmbDirFaves);
    cmbDirFaves->setCurrentText(folder);
  });

  ptList = new TPTShellList(ptSplitFiles);
  ptList->setObjectName(QStringLiteral("ptList"));
  ptList->setMinimumSize(20, 20);
  ptTree->SetShellList(ptList);
  ptList->RunWalk = RunFileWalk;
  // The path passed in is not used: the open works on the list's selection. Setting handled tells
  // the list that the double-click has been dealt with here.
  ptList->OnDblClickOpen = [this](const QString&, bool& handled) {
    handled = true;
    OpenSelectedLocalFile();
  };
  // Del runs the list's delete, as the pop-up's Delete does: after the
  // question, to the desktop's trash.
  ptList->OnKey = [this](int key) {
    // Returning false leaves every other key to the list.
    if (key != Qt::Key_Delete) return false;
    ptList->DoVerb(QStringLiteral("delete"));
    return true;
  };
  // A drag of the list carries its selected files, never a folder or a link.
  ptList->OnStartDrag = [](const QStringList& paths) -> QMimeData* {
    QStringList files;
    for (const QString& path : paths)
      if (!QFileInfo(path).isDir() && QFileInfo(path).suffix().compare(QLatin1String("lnk"), Qt::CaseInsensitive) != 0)
        files << path;
    // A selection of nothing but folders and links gives null, so there is nothing to drag.
    if (files.isEmpty()) return nullptr;
    // The paths travel as one text, one path to a line.
    return new TLocalFileDrag(files.join(QLatin1Char('\n')));
  };
  auto* drops = new TLocalDropFilter(*this, ptTree->viewport());
  ptTree->viewport()->installEventFilter(drops);
  // The list holds its own item views, and each one needs the filter. Their viewports differ from
  // the tree's, so their drops count as drops on the list.
  for (QAbstractItemView* view : ptList->findChildren<QAbstractItemView*>()) {
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(drops);
  }
  // Until a stored place comes, the tree takes a third of the panel once
  // the panel is laid out.
  PlaceFirstPaneAtAThirdOf(ptSplitFiles, &panel_);

  // This handler takes the place of the panel's own resize step, so PanelResize is called first
  // and the split is corrected afterwards.
  panel_.OnResize = [this](TToolPanel* sender) {
    sender->PanelResize();
    tpnlFilesResize();
  };
}

void TLocalFilesPanel::BuildPopups() {
  popFileList = BuildMenu(ptList, "popFileList", LocalFileListMenuAtBuild());
  ApplyMenu(popFileList, LocalFileListMenuAtBuild());
  const char* const names[] = {"LocalLargeIcons", "LocalSmallIcons", "LocalList", "LocalDetails"};
  QMenu* view = ViewStyleSubmenu(
      popFileList, "mnuFileViewMenu", names, [this](int style) { SetViewStyle(style); }, [this] { return ViewStyle(); });
  MenuAction(popFileList, "mnuFileView")->setMenu(view);
  // Items are told apart by object name, so renaming one means changing RunFileMenuItem too. The
  // view item is left out because it only opens the submenu, whose entries set the style
  // themselves.
  for (QAction* action : popFileList->actions()) {
    const QString name = action->objectName();
    if (name != QLatin1String("mnuFileView") && !action->isSeparator())
      connect(action, &QAction::triggered, this, [this, name] { RunFileMenuItem(name); });
  }
  // The selection and the open documents may have changed since the last time, so the menu is
  // brought up to date before it appears. The point comes in the viewport's coordinates and is
  // mapped to the screen.
  ptList->OnContextMenu = [this](QPoint at) {
    UpdateFileListPopup();
    ShowPopupMenu(popFileList, ptList->View()->viewport()->mapToGlobal(at));
  };

  // Built as for a horizontal split; UpdateFolderPopup applies the real orientation each time the
  // menu is asked for.
  popLocalFiles = BuildMenu(ptTree, "popLocalFiles", LocalFolderMenu(true));
  for (QAction* action : popLocalFiles->actions()) {
    const QString name = action->objectName();
    if (!action->isSeparator()) connect(action, &QAction::triggered, this, [this, name] { RunFolderMenuItem(name); });
  }
  connect(ptTree, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    UpdateFolderPopup();
    ShowPopupMenu(popLocalFiles, ptTree->viewport()->mapToGlobal(at));
  });

  popFileFaves = new QMenu(cmbDirFaves);
  popFileFaves->setObjectName(QStringLiteral("popFileFaves"));
  QAction* remove = popFileFaves->addAction(QStringLiteral("&Remove Directory from Favourites"), this,
                                            &TLocalFilesPanel::popRemoveDirClick);
  remove->setObjectName(QStringLiteral("popRemoveDir"));
  connect(cmbDirFaves, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { ShowPopupMenu(popFileFaves, cmbDirFaves->mapToGlobal(at)); });
}

// ---------------------------------------------------------------- view and filter

int TLocalFilesPanel::ViewStyle() const { return ptList ? ptList->ViewStyle() : 0; }

// Sets the list, the button's icon and its hint together, with the style held between 0 and 3. The
// restore and the refresh pass false for store, because writing back a value that has just been
// read would serve nothing.
void TLocalFilesPanel::SetViewStyle(int style, bool store) {
  style = qBound(0, style, 3);
  ptList->SetViewStyle(style);
  SetGlyphIcon(butFile, ViewStyleGlyph(style), ViewStyleGlyph(style).mid(3));
  butFile->setToolTip(ViewStyleHint(style));
  if (store) WriteLocalFilesValue(QStringLiteral("List State"), style);
}

// Steps through the four styles and starts over: after 3 comes (3 + 1) % 4 = 0.
void TLocalFilesPanel::butFileClick() { SetViewStyle((ViewStyle() + 1) % 4); }

// A negative index means that no filter is chosen, as in an empty box; the list then keeps the
// pattern it has.
void TLocalFilesPanel::cmbFilterChange(int index) {
  if (index < 0) return;
  // Only the user's choices are stored: nothing before the deferred start-up
  // has finished, and not the value a restore has just read.
  if (main_.StartupComplete && !restoring_) WriteLocalFilesValue(QStringLiteral("Filter"), index);
  ptList->SetFilter(TabrixOptions().GetFilterPattern(index));
  cmbFilter->setToolTip(cmbFilter->itemText(index));
}

void TLocalFilesPanel::FiltersChanged() {
  // The choice is kept by its caption, as its position may shift: a filter at index 2 moves to 3
  // when one is added ahead of it. If the caption is gone, indexOf gives -1 and qMax turns that
  // into 0, the first filter.
  const QString shown = cmbFilter->currentText();
  QStringList captions;
  TabrixOptions().GetFilterCaptions(captions);
  cmbFilter->clear();
  cmbFilter->addItems(captions);
  const int index = qMax(0, int(captions.indexOf(shown)));
  cmbFilter->setCurrentIndex(index);
  cmbFilterChange(index);
}

// ---------------------------------------------------------------- pop-ups

void TLocalFilesPanel::UpdateFileListPopup() {
  const QStringList selected = ptList->SelectedPaths();
  TLocalFileMenuInput in;
  in.Selected = !selected.isEmpty();
  in.HorizontalSplit = ptSplitFiles->orientation() == Qt::Vertical;
  in.DocumentCount = MDI() ? MDI()->Count() : 0;
  // The facts about the file come from the first selected path only; with nothing selected these
  // fields keep their initial values.
  if (in.Selected) {
    const QString& path = selected.first();
    in.Editable = TabrixOptions().IsEditableExtension(QFileInfo(path).suffix());
    in.ImageFile = TTabrixOptions::IsImageFile(path);
    in.WebImage = TTabrixOptions::IsWebImage(path);
    TfrmDoc* doc = ActiveDoc();
    in.DocumentHasSelection = doc && !doc->SelText().isEmpty();
  }
  ApplyMenu(popFileList, LocalFileListMenu(in));
}

void TLocalFilesPanel::UpdateFolderPopup() {
  ApplyMenu(popLocalFiles, LocalFolderMenu(ptSplitFiles->orientation() == Qt::Vertical));
}

// Handles the first selected file and ignores folders. The rule decides from four facts: whether a
// document is active, whether the file is a web image, whether text is selected in the document,
// and whether the extension is editable. The two insert cases use doc unchecked and so depend on
// the rule choosing them only when a document is active.
void TLocalFilesPanel::OpenSelectedLocalFile() {
  const QStringList selected = ptList->SelectedPaths();
  if (selected.isEmpty()) return;
  const QString path = selected.first();
  if (QFileInfo(path).isDir()) return;
  HourglassOn();
  TfrmDoc* doc = ActiveDoc();
  switch (LocalListDblClick(doc != nullptr, TTabrixOptions::IsWebImage(path), doc && doc->GetSelLength() > 0,
                            TabrixOptions().IsEditableExtension(QFileInfo(path).suffix()))) {
    case TListDblClick::OpenDocument: MainWindowParts().OpenDocument(path); break;
    case TListDblClick::InsertImage: doc->InsertImageFile(path); break;
    case TListDblClick::InsertLink: doc->InsertFileLink(path); break;
    case TListDblClick::Nothing: break;
  }
  HourglassOff();
}

// Most branches hand the work to the list or to a shared service; a name that matches no branch
// does nothing. Link, preview and rename take the first selected path, while Open goes through the
// whole selection.
void TLocalFilesPanel::RunFileMenuItem(const QString& name) {
  const QStringList selected = ptList->SelectedPaths();
  const QString path = selected.isEmpty() ? QString() : selected.first();
  TfrmDoc* doc = ActiveDoc();
  if (name == QLatin1String("popLocalAlignment")) {
    ptSplitFiles->setOrientation(ptSplitFiles->orientation() == Qt::Vertical ? Qt::Horizontal : Qt::Vertical);
  } else if (name == QLatin1String("mnuListLink")) {
    if (!doc || path.isEmpty()) return;
    // One menu item serves both inserts, and its present caption decides which one runs. A change
    // to the wording of "Insert as &Link" must be made here as well, or links would be inserted as
    // images.
    if (MenuAction(popFileList, "mnuListLink")->text() == QLatin1String("Insert as &Link")) doc->InsertFileLink(path);
    else doc->InsertImageFile(path);
  } else if (name == QLatin1String("mnuListOpen")) {
    HourglassOn();
    // Folders and files without an editable extension are passed over, so a mixed selection opens
    // only what can be edited.
    for (const QString& file : selected)
      if (!QFileInfo(file).isDir() && TabrixOptions().IsEditableExtension(QFileInfo(file).suffix()))
        MainWindowParts().OpenDocument(file);
    HourglassOff();
  } else if (name == QLatin1String("mnuPreviewImage")) {
    // The image converter over the file needs no document.
    if (path.isEmpty()) return;
    TImageLabFields fields;
    // The file is handed over in the form of an image tag's attribute, SRC="...", with the path
    // turned into a file URL.
    fields.ImageText = QStringLiteral("SRC=\"") + PathToFileUrl(path) + QLatin1Char('"');
    TagDialogs().ImageLab(fields);
  } else if (name == QLatin1String("mnuThumbsToHTML")) {
    ShellExtensions().ShowThumbnailTable(ptTree->SelectedFolder());
  } else if (name == QLatin1String("mnuShowThumbnails")) {
    ShellExtensions().ShowMultimediaManager(ListFolder());
  } else if (name == QLatin1String("mnuListCut")) {
    ptList->DoVerb(QStringLiteral("cut"));
  } else if (name == QLatin1String("mnuListCopy")) {
    ptList->DoVerb(QStringLiteral("copy"));
  } else if (name == QLatin1String("mnuListPaste")) {
    ptList->DoVerb(QStringLiteral("paste"));
  } else if (name == QLatin1String("mnuListDelete")) {
    ptList->DoVerb(QStringLiteral("delete"));
  } else if (name == QLatin1String("mnuListRename")) {
    if (!path.isEmpty()) ptList->StartRename(path);
  }
}

// Layout, favourites, new folder and rename have their own branches. The remaining names are
// looked up in a table that pairs an item with a shell verb: popCutDir, for instance, runs "cut"
// on the tree. A name in neither place is ignored.
void TLocalFilesPanel::RunFolderMenuItem(const QString& name) {
  if (name == QLatin1String("popLocalTopAlignment")) {
    ptSplitFiles->setOrientation(ptSplitFiles->orientation() == Qt::Vertical ? Qt::Horizontal : Qt::Vertical);
  } else if (name == QLatin1String("popDirFaves")) {
    popDirFavesClick();
  } else if (name == QLatin1String("popNewFolder")) {
    ptTree->NewFolder();
  } else if (name == QLatin1String("popRenameDir")) {
    ptTree->StartRename();
  } else {
    const char* verbs[][2] = {
        {"popCutDir", "cut"}, {"popCopyDir", "copy"}, {"popPasteDir", "paste"}, {"popDeleteDir", "delete"}};
    for (const auto& [item, verb] : verbs) {
      if (name != QLatin1String(item)) continue;
      HourglassOn();
      ptTree->DoVerb(QString::fromLatin1(verb));
      HourglassOff();
    }
  }
}

void TLocalFilesPanel::cmbDirFavesChange() {
  const QString text = cmbDirFaves->currentText();
  // This runs at every change of the text, so an unfinished path is passed over until it names a
  // folder. Typing /usr/lib moves the tree to /usr on the way and to /usr/lib at the end.
  if (text.isEmpty() || !QFileInfo(text).isDir()) return;
  // The flag goes back to its former value on every way out, even when the navigation throws.
  const QScopedValueRollback<bool> typed(addressNavigates_, true);
  ptTree->NavigateTo(text);
}

void TLocalFilesPanel::popDirFavesClick() {
  const QString folder = ptTree->SelectedFolder();
  if (folder.isEmpty()) return;
  // The tree already shows this folder, so putting its name in the box must not start another
  // navigation.
  const QSignalBlocker block(cmbDirFaves);
  cmbDirFaves->setCurrentText(folder);
  cmbDirFaves->AddHistoryItem(folder);
  cmbDirFaves->WriteToRegistry();
}

void TLocalFilesPanel::popRemoveDirClick() {
  // findText gives -1 for a typed path that is not among the favourites, and then nothing is
  // removed.
  const int index = cmbDirFaves->findText(cmbDirFaves->currentText());
  if (index >= 0) cmbDirFaves->removeItem(index);
}

// Keeps the tree's pane within the limits ClampLocalSplit sets. The sizes are written only when
// the clamp changed something: if it gives 400 at a height of 600, the list gets the other 200.
void TLocalFilesPanel::tpnlFilesResize() {
  if (!ptSplitFiles) return;
  const QList<int> sizes = ptSplitFiles->sizes();
  if (sizes.isEmpty()) return;
  const int height = ptSplitFiles->height();
  const int position = ClampLocalSplit(sizes.first(), height);
  if (position != sizes.first()) ptSplitFiles->setSizes({position, qMax(0, height - position)});
}

// ---------------------------------------------------------------- drops

QString TLocalFilesPanel::ListFolder() const { return ptList->Folder(); }

namespace {

// Gathers what the drop rule needs to know besides the source and the target. Each fact about the
// web site needs the one before it: the panel, its project, and the project being open.
TLocalDropContext DropContext(const QString& folder, bool nodeUnderCursor) {
  TLocalDropContext c;
  c.NodeUnderCursor = nodeUnderCursor;
  c.FolderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
  c.Connected = InternetFiles() && InternetFiles()->Connected();
  TWebSitesPanel* site = TWebSitesPanel::Instance();
  c.WebSitesPanel = site != nullptr;
  c.WebSiteOpen = site && site->Project() && site->Project()->IsOpen();
  return c;
}

}  // namespace

// Asked at each move of a drag, so it only looks things up and changes nothing. Over the tree the
// folder under the pointer counts; over the list it is the folder the list shows.
bool TLocalFilesPanel::CanDrop(const QMimeData* data, bool overTree, QPoint at) const {
  const QString folder = overTree ? ptTree->FolderAt(at) : ListFolder();
  const TLocalDropTarget target =
      overTree ? (folder.isEmpty() ? TLocalDropTarget::TreeEmpty : TLocalDropTarget::TreeNode) : TLocalDropTarget::List;
  return LocalFilesDropAction(FileDragSourceOf(data), target, DropContext(folder, !folder.isEmpty())) !=
         TLocalDropAction::Refuse;
}

bool TLocalFilesPanel::Drop(const QMimeData* data, bool overTree, QPoint at) {
  const QString folder = overTree ? ptTree->FolderAt(at) : ListFolder();
  const TLocalDropTarget target =
      overTree ? (folder.isEmpty() ? TLocalDropTarget::TreeEmpty : TLocalDropTarget::TreeNode) : TLocalDropTarget::List;
  const TFileDragSource source = FileDragSourceOf(data);
  TInternetFiles* remote = InternetFiles();
  // The rule is asked again at the drop itself, because the connection or the open site may have
  // changed since the last move.
  switch (LocalFilesDropAction(source, target, DropContext(folder, !folder.isEmpty()))) {
    case TLocalDropAction::Refuse: return false;
    // The drop counts as taken, though nothing is done with it.
    case TLocalDropAction::Nothing: return true;
    case TLocalDropAction::DownloadFolder: {
      // The pause lasts until the case returns, so the views do not reread folders while files are
      // still arriving.
      const TShellWatchPause pause(ptTree);
      if (remote) remote->DownloadFolder(*TInternetTreeDrag::SourcePathOf(data), folder);
      return true;
    }
    case TLocalDropAction::DownloadSelection:
      // Over the tree the files go to the folder under the pointer. Over the list the target is
      // chosen by DownloadRemoteSelectionToLocalList, which prefers the tree's selected folder.
      if (overTree) DownloadRemoteSelectionTo(folder, DraggedItems(data));
      else DownloadRemoteSelectionToLocalList(DraggedItems(data));
      return true;
    case TLocalDropAction::CopyWebSiteSelection: CopyWebSiteSelectionTo(folder, DraggedItems(data)); return true;
    case TLocalDropAction::CopyWebSiteFolder: {
      const TShellWatchPause pause(ptTree);
      bool stop = false;
      TSiteCopier(stop).CopyFolder(*TWebSiteTreeDrag::SourcePathOf(data), folder);
      return true;
    }
  }
  return false;
}

// Does nothing without a connection. Otherwise a folder walk fetches the names through the remote
// model while its progress window is up, and failures are gathered and reported together at the
// end.
void TLocalFilesPanel::DownloadRemoteSelectionTo(const QString& folder, const QStringList& remoteNames) {
  TInternetFiles* remote = InternetFiles();
  if (!remote || !remote->Connected()) return;
  // The views read the folder once the walk has ended, not at every file.
  std::optional<TShellWatchPause> pause(std::in_place, ptTree);
  remote->ShowProgress();
  // A cancel left over from an earlier transfer would otherwise end this walk at its start.
  remote->Cancelled = false;
  TFolderWalk walk;
  // The walk passes the name first and the target second, while RetrieveFile takes them the other
  // way round.
  walk.Transfer = [remote](const QString& name, const QString& target) { return remote->RetrieveFile(target, name); };
  // The progress window's Cancel ends the walk, not only the file in transfer.
  walk.Cancelled = [remote] { return remote->Cancelled; };
  TFolderWalk::TOutcome outcome;
  try {
    outcome = walk.Run(remoteNames, folder, remoteNames);
  } catch (...) {
    // The progress window must not stay up after an exception, which is then passed on to the
    // caller.
    remote->HideProgress();
    throw;
  }
  // The sound marks a finished download: it is not played after a cancel or when the walk's count
  // is 0.
  if (!outcome.Cancelled && outcome.Count > 0) PlaySoundEvent(QStringLiteral("TabrixDownloaded"));
  remote->HideProgress();
  // Lets the views follow the folder again before a message box can hold things up.
  pause.reset();
  if (!outcome.Failed.isEmpty()) MessageDlg(WalkFailureMessage(outcome.Failed), mtError, mbOK);
}

void TLocalFilesPanel::DownloadRemoteSelectionToLocalList(const QStringList& remoteNames) {
  // The list's own folder serves only when the tree has none selected.
  DownloadRemoteSelectionTo(ptTree->SelectedFolder().isEmpty() ? ListFolder() : ptTree->SelectedFolder(), remoteNames);
}

// The local counterpart of DownloadRemoteSelectionTo: the same walk and the same report of
// failures, but with plain file copies and no progress window. The pause again ends before the
// message.
void TLocalFilesPanel::CopyWebSiteSelectionTo(const QString& folder, const QStringList& paths) {
  std::optional<TShellWatchPause> pause(std::in_place, ptTree);
  const TFolderWalk walk = TFolderWalk::LocalCopy();
  const TFolderWalk::TOutcome outcome = walk.Run(paths, folder);
  pause.reset();
  if (!outcome.Failed.isEmpty()) MessageDlg(WalkFailureMessage(outcome.Failed), mtError, mbOK);
}

// ---------------------------------------------------------------- layout

void TLocalFilesPanel::RestoreLocalFilesState() {
  const TLocalFilesLayout layout = ReadLocalFilesLayout();
  // With nothing stored, the layout from BuildControls stays, and RefreshLocalFilesPanel chooses
  // the filter and the folder.
  if (!layout.KeyFound) return;
  // A stored folder that has since been deleted or is not mounted is passed over, and the tree
  // stays where it is.
  if (!layout.Folder.isEmpty() && QFileInfo(layout.Folder).isDir()) ptTree->NavigateTo(layout.Folder);
  if (!TabrixOptions().LocalHorizontalAlignment()) ptSplitFiles->setOrientation(Qt::Horizontal);
  // Put back once the panel is laid out in sight: behind another tab it is not.
  if (layout.Split >= 0) PlaceFirstPane(ptSplitFiles, layout.Split);
  else PlaceFirstPaneAtAThirdOf(ptSplitFiles, &panel_);
  // Keeps cmbFilterChange from writing back the filter it is being given.
  restoring_ = true;
  // The filter list may have become shorter since the index was stored: with 5 filters, a stored 7
  // falls back to 0.
  const int filter = layout.Filter >= 0 && layout.Filter < cmbFilter->count() ? layout.Filter : 0;
  cmbFilter->setCurrentIndex(filter);
  cmbFilterChange(filter);
  restoring_ = false;
  SetViewStyle(layout.ListState, false);
}

// Reads the stored layout again and fills in whatever the restore left open. In the constructor it
// runs after the restore, so its choice of filter is the one that stays.
void TLocalFilesPanel::RefreshLocalFilesPanel() {
  const TLocalFilesLayout layout = ReadLocalFilesLayout();
  restoring_ = true;
  // Without a usable stored index the second filter is taken if there is one: 5 captions give 1, a
  // single caption gives 0. An empty box gives -1, which cmbFilterChange ignores.
  const int filter = layout.KeyFound && layout.Filter >= 0 && layout.Filter < cmbFilter->count() ? layout.Filter
                                                                                                   : qMin(1, cmbFilter->count() - 1);
  cmbFilter->setCurrentIndex(filter);
  cmbFilterChange(filter);
  restoring_ = false;
  // The home folder is only a fallback and does not replace a folder that the restore has already
  // opened.
  if (ptTree->SelectedFolder().isEmpty()) ptTree->NavigateTo(QDir::homePath());
  ptList->Refresh();
  if (!layout.KeyFound) PlaceFirstPaneAtAThirdOf(ptSplitFiles, &panel_);
  // Sets the button's icon and hint from the list's present style, which is still needed when the
  // restore returned early.
  SetViewStyle(ViewStyle(), false);
}

// Collects the layout from the live controls. An empty filter box has index -1 and is stored as 0.
// The orientation is not part of the layout record but goes to the program's options, where
// BuildControls reads it at the next start.
void TLocalFilesPanel::SaveLocalFilesState() {
  TLocalFilesLayout layout;
  layout.Folder = ptTree->SelectedFolder();
  layout.Split = FirstPaneToStore(ptSplitFiles);
  layout.Filter = qMax(0, cmbFilter->currentIndex());
  layout.ListState = ViewStyle();
  WriteLocalFilesLayout(layout);
  TabrixOptions().SetLocalHorizontalAlignment(ptSplitFiles->orientation() == Qt::Vertical);
}

}  // namespace tabrix
