/*
 * Two lists of link files share one place in the panel, and the combo box decides which of them
 * shows. The constructor builds the controls, converts the browser bookmarks into a cache folder
 * when its marker file is absent, and then points both lists at their base folders. Double-clicks
 * and the Insert button end in the two DblClick handlers, which either enter a folder or insert
 * the link into the active document. The Up buttons depend on comparing a list's folder with its
 * base folder, so code that changes a folder has to be followed by UpdateUpButtons.
 */
#include "panels/fBookmarksPanel.h"

#include "panels/uWebSitesPanelParts.h"

#include "common/CToolPanel.h"
#include "common/uPopupMenus.h"
#include "common/uTreeDrag.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uDropInserts.h"
#include "document/uMDI.h"
#include "document/uNetscape.h"
#include "platform/PTShellList.h"
#include "shell/fMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

using namespace websites_panel;

namespace {

// A QPointer becomes null when the panel is destroyed, so Instance() gives null before
// construction and after deletion rather than a dangling pointer.
QPointer<TBookmarksPanel> instance;

// Null when there is no MDI object or no open document; both insert handlers test for it and then
// do nothing.
TfrmDoc* ActiveDoc() { return MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr; }

// With several items selected the first path counts. A null list or an empty selection gives an
// empty string, which the handlers take as nothing to do.
QString FirstSelected(TPTShellList* list) {
  const QStringList paths = list ? list->SelectedPaths() : QStringList();
  return paths.isEmpty() ? QString() : paths.first();
}

}  // namespace

TBookmarksPanel* TBookmarksPanel::Instance() { return instance.data(); }

TBookmarksPanel::TBookmarksPanel(TfrmMain& main, TToolPanel& panel) : QObject(&panel), main_(main), panel_(panel) {
  instance = this;
  try {
    BuildControls();
  } catch (const std::exception&) {
  }
  // The combo box reached index 0 before its signal was connected, so the handler has not run yet.
  // This call hides the favourites list and its Up button.
  cmbBookmarksChange(0);
  const QString cache = BookmarkCacheFolder();
  try {
    // Conversion is skipped while Files.id exists, so a normal start shows the links already in
    // the cache. Reload Bookmarks converts again regardless of it.
    if (!QFileInfo::exists(cache + QStringLiteral("/Files.id"))) {
      main_.SetSplashStatus(QStringLiteral("Converting Netscape Bookmarks..."));
      ClearBookmarkFolder(cache);
      ImportNetscapeBookmarks();
    }
  } catch (const std::exception&) {
  }
  // The folder must exist before the list is pointed at it, also when the conversion was skipped
  // or threw halfway.
  QDir().mkpath(cache);
  ptlstNSFaves->SetFolder(cache);
  ptlstNSFaves->Refresh();
  // The program's own favourites folder stands in for the desktop's.
  QDir().mkpath(FavoritesFolder());
  ptlstIEFaves->SetFolder(FavoritesFolder());
  ptlstIEFaves->Refresh();
  UpdateUpButtons();
}

void TBookmarksPanel::BuildControls() {
  auto* body = new QWidget(&panel_);
  body->setObjectName(QStringLiteral("pnlFavesBody"));
  QVBoxLayout* layout = PageLayout(body);
  QWidget* buttons = TopPanel(body, "pnlFavesButtons", 23);
  layout->addWidget(buttons);
  spdInsertBookmark =
      SpeedButton(buttons, "spdInsertBookmark", 3, 0, "Insert Selected Bookmark", "bmpViewBookmarks", true, 25, 21);
  // Both Up buttons sit at the same position; cmbBookmarksChange shows one and hides the other.
  spdNSUpOne = SpeedButton(buttons, "spdNSUpOne", 29, 0, "Up One Level", "bmpUpOneLevel", true, 25, 21);
  spdIEUpOne = SpeedButton(buttons, "spdIEUpOne", 29, 0, "Up One Level", "bmpUpOneLevel", true, 25, 21);
  cmbBookmarks = new QComboBox(buttons);
  cmbBookmarks->setObjectName(QStringLiteral("cmbBookmarks"));
  cmbBookmarks->setGeometry(55, 1, 140, 22);
  cmbBookmarks->addItems({QStringLiteral("Netscape"), QStringLiteral("Internet Explorer")});
  cmbBookmarks->setCurrentIndex(0);
  connect(cmbBookmarks, &QComboBox::currentIndexChanged, this, &TBookmarksPanel::cmbBookmarksChange);
  connect(spdInsertBookmark, &QToolButton::clicked, this, &TBookmarksPanel::spdInsertBookmarkClick);
  connect(spdNSUpOne, &QToolButton::clicked, this, &TBookmarksPanel::spdNSUpOneClick);
  // Both buttons use one slot, which reads the combo box to find the list to move.
  connect(spdIEUpOne, &QToolButton::clicked, this, &TBookmarksPanel::spdNSUpOneClick);

  // Both lists go into the same layout with stretch 1. A hidden widget takes no room there, so the
  // visible list fills the page. FillComplete keeps the Up buttons in step after a list has
  // filled.
  const auto makeList = [&](const char* name, const char* filter) {
    auto* list = new TPTShellList(body);
    list->setObjectName(QString::fromLatin1(name));
    list->SetFilter(QString::fromLatin1(filter));
    list->SetViewStyle(3);
    layout->addWidget(list, 1);
    connect(list, &TPTShellList::FillComplete, this, &TBookmarksPanel::UpdateUpButtons);
    return list;
  };
  ptlstNSFaves = makeList("ptlstNSFaves", "*.lnk");
  ptlstIEFaves = makeList("ptlstIEFaves", "*.url");
  ptlstNSFaves->OnDblClickOpen = [this](const QString&, bool& handled) {
    handled = true;
    ptlstNSFavesDblClick();
  };
  ptlstIEFaves->OnDblClickOpen = [this](const QString&, bool& handled) {
    handled = true;
    ptlstIEFavesDblClick();
  };
  // A drag carries the selected bookmark or favourite; only a document takes it.
  ptlstNSFaves->OnStartDrag = [](const QStringList& paths) -> QMimeData* {
    // A folder gives no drag data. From a larger selection the first path alone is carried.
    if (paths.isEmpty() || QFileInfo(paths.first()).isDir()) return nullptr;
    return new TBookmarkDrag(paths.first());
  };
  ptlstIEFaves->OnStartDrag = [](const QStringList& paths) -> QMimeData* {
    if (paths.isEmpty() || QFileInfo(paths.first()).isDir()) return nullptr;
    return new TFavoriteDrag(paths.first());
  };

  popNetscape = new QMenu(ptlstNSFaves);
  popNetscape->setObjectName(QStringLiteral("popNetscape"));
  QAction* view = popNetscape->addAction(QStringLiteral("View Page"), this, [this] { main_.popNetscapeViewClick(popNetscape); });
  view->setObjectName(QStringLiteral("popNetscapeView"));
  view->setEnabled(false);
  popNetscape->addSeparator()->setObjectName(QStringLiteral("popNetscapeSep"));
  popNetscape->addAction(QStringLiteral("Reload Bookmarks"), this, &TBookmarksPanel::popNSReloadClick)
      ->setObjectName(QStringLiteral("popNSReload"));
  popNetscape->addAction(QStringLiteral("Refresh"), this, [this] { ptlstNSFaves->Refresh(); })
      ->setObjectName(QStringLiteral("popNSRefresh"));
  connect(popNetscape, &QMenu::aboutToShow, this, [this] { main_.popNetscapePopup(popNetscape); });
  ptlstNSFaves->OnContextMenu = [this](QPoint at) {
    main_.popNetscapePopup(popNetscape);
    ShowPopupMenu(popNetscape, ptlstNSFaves->View()->viewport()->mapToGlobal(at));
  };

  popIE = new QMenu(ptlstIEFaves);
  popIE->setObjectName(QStringLiteral("popIE"));
  popIE->addAction(QStringLiteral("View Page"), this, [this] { main_.popIEViewClick(popIE); })
      ->setObjectName(QStringLiteral("popIEView"));
  popIE->addSeparator()->setObjectName(QStringLiteral("popIESep"));
  popIE->addAction(QStringLiteral("Refresh"), this, [this] {
         // Refresh here also goes back to the base folder, while the bookmark list's Refresh stays
         // in the folder being shown.
         ptlstIEFaves->SetFolder(FavoritesFolder());
         ptlstIEFaves->Refresh();
       })
      ->setObjectName(QStringLiteral("popIERefresh"));
  ptlstIEFaves->OnContextMenu = [this](QPoint at) {
    main_.popIEPopup(popIE);
    ShowPopupMenu(popIE, ptlstIEFaves->View()->viewport()->mapToGlobal(at));
  };
}

void TBookmarksPanel::cmbBookmarksChange(int index) {
  // Index 1 is the favourites list; other values, including the -1 of an empty combo box, show the
  // bookmarks.
  const bool netscape = index != 1;
  ptlstNSFaves->setVisible(netscape);
  spdNSUpOne->setVisible(netscape);
  ptlstIEFaves->setVisible(!netscape);
  spdIEUpOne->setVisible(!netscape);
}

void TBookmarksPanel::UpdateUpButtons() {
  spdNSUpOne->setEnabled(UpButtonEnabled(ptlstNSFaves->Folder(), BookmarkCacheFolder()));
  spdIEUpOne->setEnabled(UpButtonEnabled(ptlstIEFaves->Folder(), FavoritesFolder()));
}

void TBookmarksPanel::spdNSUpOneClick() {
  // Never above the list's base folder.
  if (cmbBookmarks->currentIndex() == 1) {
    if (UpButtonEnabled(ptlstIEFaves->Folder(), FavoritesFolder())) ptlstIEFaves->GoUp();
  } else if (UpButtonEnabled(ptlstNSFaves->Folder(), BookmarkCacheFolder())) {
    ptlstNSFaves->GoUp();
  }
  UpdateUpButtons();
}

void TBookmarksPanel::ptlstNSFavesDblClick() {
  const QString path = FirstSelected(ptlstNSFaves);
  if (path.isEmpty()) return;
  // A folder is entered before a document is looked for, so browsing works with no document open.
  if (QFileInfo(path).isDir()) {
    ptlstNSFaves->SetFolder(path);
    UpdateUpButtons();
    return;
  }
  TfrmDoc* doc = ActiveDoc();
  if (!doc) return;
  const TUrlLink link = BookmarkLink(path);
  doc->InsertUrlLink(link.Url, link.Title);
}

void TBookmarksPanel::ptlstIEFavesDblClick() {
  const QString path = FirstSelected(ptlstIEFaves);
  if (path.isEmpty()) return;
  if (QFileInfo(path).isDir()) {
    ptlstIEFaves->SetFolder(path);
    ptlstIEFaves->Refresh();
    UpdateUpButtons();
    return;
  }
  TfrmDoc* doc = ActiveDoc();
  if (!doc) return;
  // A shortcut that yields no URL inserts nothing. The second argument keeps the extension: for
  // "News.url" it is "News.url".
  if (const auto url = FavoriteUrl(path)) doc->InsertUrlLink(*url, QFileInfo(path).fileName());
}

void TBookmarksPanel::spdInsertBookmarkClick() {
  // isVisible() is false while a parent is hidden, so the combo box index is tested too; the
  // bookmark list is still chosen then.
  if (ptlstNSFaves->isVisible() || cmbBookmarks->currentIndex() == 0) ptlstNSFavesDblClick();
  else ptlstIEFavesDblClick();
}

void TBookmarksPanel::popNSReloadClick() {
  HourglassOn();
  ShowStatusText(QStringLiteral("Reloading Netscape Bookmarks."));
  // The catch lets the hourglass and the status text be reset below even when clearing or
  // importing throws.
  try {
    ClearBookmarkFolder(BookmarkCacheFolder());
    ImportNetscapeBookmarks();
    QDir().mkpath(BookmarkCacheFolder());
    // The list may have been showing a subfolder that the clearing removed, so it starts again
    // from the base folder.
    ptlstNSFaves->SetFolder(BookmarkCacheFolder());
    ptlstNSFaves->Refresh();
  } catch (const std::exception&) {
  }
  HourglassOff();
  ShowStatusText(QString());
}

}  // namespace tabrix
