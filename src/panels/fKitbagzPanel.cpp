/*
 * Fills a tool panel with a row of three buttons above a file list of the desktop entries in
 * KitbagzFolder(). The buttons hand creating and downloading over to the program's shared
 * services, while running goes through the list's double-click handler and removing through its
 * pop-up menu. Changes of view pass through SetViewStyle, which keeps the list and the view button
 * in step. The stored view is read at the end of construction and written back only when
 * SaveKitbagsState is called.
 */
#include "panels/fKitbagzPanel.h"

#include "panels/uWebSitesPanelParts.h"

#include "common/CToolPanel.h"
#include "common/DesktopEntry.h"
#include "common/PreferencesServices.h"
#include "common/uPopupMenus.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QIcon>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

using namespace websites_panel;

namespace {
// Goes back to null by itself when the panel is destroyed, so Instance() gives null before the
// panel is made and after it is gone.
QPointer<TKitbagzPanel> instance;
}

TKitbagzPanel* TKitbagzPanel::Instance() { return instance.data(); }

// The buttons and the list are built in separate try blocks, so an exception while making the
// buttons does not keep the list from being built.
TKitbagzPanel::TKitbagzPanel(TfrmMain&, TToolPanel& panel) : QObject(&panel), panel_(panel) {
  instance = this;
  auto* body = new QWidget(&panel_);
  body->setObjectName(QStringLiteral("pnlKitbagsBody"));
  QVBoxLayout* layout = PageLayout(body);
  try {
    QWidget* buttons = TopPanel(body, "pnlKitbagsButtons", 23);
    layout->addWidget(buttons);
    // The buttons stand side by side with a gap of one pixel: 3 + 25 = 28, so the next starts at
    // 29, and 29 + 25 = 54, so the last starts at 55.
    spdCreateKitbag = SpeedButton(buttons, "spdCreateKitbag", 3, 0, "Create a Kitbag", "bmpCreateKitbagz", true, 25, 21);
    spdDownloadKitbagz =
        SpeedButton(buttons, "spdDownloadKitbagz", 29, 0, "Download Kitbagz", "bmpDownloader", true, 25, 21);
    spdKitbagzView = SpeedButton(buttons, "spdKitbagzView", 55, 0, "Large Icons", "bmpLargeFiles", true, 25, 21);
    connect(spdCreateKitbag, &QToolButton::clicked, this, [] { MainWindowParts().CreateKitbagTool(); });
    connect(spdDownloadKitbagz, &QToolButton::clicked, this, [] { PreferencesServices().DownloadKitbagz(QString()); });
    connect(spdKitbagzView, &QToolButton::clicked, this, &TKitbagzPanel::spdKitbagzViewClick);
  } catch (const std::exception&) {
  }
  try {
    ptKitbags = new TPTShellList(body);
    ptKitbags->setObjectName(QStringLiteral("ptKitbags"));
    ptKitbags->SetOptions(TPTShellList::ptsloHideFolders);
    ptKitbags->SetFilter(QStringLiteral("*.desktop"));
    // A tool shows as its file's name without ".desktop", with the icon its
    // entry names.
    ptKitbags->SetItemFace([](const QString& path, int role) -> QVariant {
      // Only the last suffix is cut off: "my.tool.desktop" shows as "my.tool". A request for a
      // role other than the display role goes on to the icon below.
      if (role == Qt::DisplayRole) return QFileInfo(path).completeBaseName();
      const QString icon = ReadDesktopEntry(path).Icon;
      if (icon.isEmpty()) return {};
      // An entry may name its icon by a full path, which is loaded from that file, or by a bare
      // name, which is looked up in the desktop's icon theme.
      return QFileInfo(icon).isAbsolute() ? QIcon(icon) : QIcon::fromTheme(icon);
    });
    layout->addWidget(ptKitbags, 1);
    // With one item selected at most, Remove, which takes the first selected path, acts on the
    // item the user sees marked.
    for (QAbstractItemView* view : ptKitbags->findChildren<QAbstractItemView*>())
      view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A tool runs as the menu runs it, with its parameters; the desktop's
    // default action would only open the entry.
    ptKitbags->OnDblClickOpen = [](const QString& path, bool& handled) {
      handled = true;
      MainWindowParts().RunKitbagTool(path);
    };
    popKitbagz = new QMenu(ptKitbags);
    popKitbagz->setObjectName(QStringLiteral("popKitbagz"));
    popKitbagz->addAction(QStringLiteral("&View Large Icons"), this, &TKitbagzPanel::spdKitbagzViewClick)
        ->setObjectName(QStringLiteral("popKitbagzView"));
    popKitbagz->addSeparator()->setObjectName(QStringLiteral("popKitbagzSep"));
    popKitbagz->addAction(QStringLiteral("&Remove ShortCut"), this, &TKitbagzPanel::popKitbagzRemoveClick)
        ->setObjectName(QStringLiteral("popKitbagzRemove"));
    ptKitbags->OnContextMenu = [this](QPoint at) {
      ShowPopupMenu(popKitbagz, ptKitbags->View()->viewport()->mapToGlobal(at));
    };
    // Creates the folder on a first run, before the list is pointed at it; mkpath also succeeds
    // when the folder is already there.
    QDir().mkpath(KitbagzFolder());
    ptKitbags->SetRoot(KitbagzFolder());
    ptKitbags->SetFolder(KitbagzFolder());
    ptKitbags->Refresh();
    // Gives the button its icon and hint from the start; RestoreKitbagsState then puts the stored
    // view in place of this one.
    SetViewStyle(0);
  } catch (const std::exception&) {
  }
  RestoreKitbagsState();
}

// Styles run from 0 to 3 and others are pulled to the nearer end, so a stored 7 shows as 3 and -1
// as 0.
void TKitbagzPanel::SetViewStyle(int style) {
  style = qBound(0, style, 3);
  ptKitbags->SetViewStyle(style);
  // The button names the view shown.
  SetGlyphIcon(spdKitbagzView, ViewStyleGlyph(style), ViewStyleGlyph(style).mid(3));
  spdKitbagzView->setToolTip(ViewStyleHint(style));
}

void TKitbagzPanel::spdKitbagzViewClick() { SetViewStyle(KitbagzNextView(ptKitbags->ViewStyle())); }

// Does nothing without a selection or unless the user answers Yes. The list is read again even
// when the move to the trash failed, so it shows what is really in the folder.
void TKitbagzPanel::popKitbagzRemoveClick() {
  const QStringList selected = ptKitbags->SelectedPaths();
  if (selected.isEmpty()) return;
  if (MessageDlg(QStringLiteral("Are you sure you want to remove this shortcut?"), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  if (!MoveToTrash(selected.first()))
    MessageDlg(QStringLiteral("The shortcut %1 could not be moved to the trash.").arg(QFileInfo(selected.first()).fileName()),
               mtError, mbOK);
  ptKitbags->Refresh();
}

// The list can still be null here, when building it ended in an exception; then there is no view
// to restore.
void TKitbagzPanel::RestoreKitbagsState() {
  if (ptKitbags) SetViewStyle(ReadKitbagzListState());
}

void TKitbagzPanel::SaveKitbagsState() {
  if (ptKitbags) WriteKitbagzListState(ptKitbags->ViewStyle());
}

}  // namespace tabrix
