/*
 * Connects the Local Files, Internet Files, Bookmarks and Kitbagz panels to the main window.
 * InstallFilePanels registers a builder for each panel, extends the filter-change callback, adds
 * an event filter for file drops and wraps the window's parts. From then on the wrapper saves
 * panel state and answers for bookmark addresses, passing on what it does not handle itself.
 */
#include "panels/uFilePanelsInstall.h"

#include "panels/fBookmarksPanel.h"
#include "panels/fInternetFilesPanel.h"
#include "panels/fKitbagzPanel.h"
#include "panels/fLocalFilesPanel.h"

#include "common/CToolPanel.h"
#include "common/uOptions.h"
#include "common/uTreeDrag.h"
#include "common/uUIChores.h"
#include "document/uDropInserts.h"
#include "ftp/uInternetFiles.h"
#include "platform/PTShellList.h"
#include "shell/fMain.h"
#include "shell/uResourceManager.h"
#include "shell/uShellServices.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace tabrix {

namespace {

// Runs one panel's save method, skipping a panel that is not built. A standard exception is
// swallowed so that the remaining panels are still saved.
template <typename Panel>
void Guarded(Panel* panel, void (Panel::*save)()) {
  if (!panel) return;
  try {
    (panel->*save)();
  } catch (const std::exception&) {
  }
}

class TFilePanelsParts final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;
  void SaveResourcePanelPositions() override {
    Guarded(TLocalFilesPanel::Instance(), &TLocalFilesPanel::SaveLocalFilesState);
    Guarded(TInternetFilesPanel::Instance(), &TInternetFilesPanel::SaveInternetState);
    Guarded(TKitbagzPanel::Instance(), &TKitbagzPanel::SaveKitbagsState);
    TForwardingParts::SaveResourcePanelPositions();
  }
  // Answers from the bookmark list that contains source. A source inside neither list goes to the
  // wrapped parts, but one inside a list without a usable selection gives false at once.
  bool FavouriteAddress(QObject* source, QString& address) override {
    TBookmarksPanel* panel = TBookmarksPanel::Instance();
    if (panel && source) {
      // Walks up the parents, since source may be a child of the list, such as its viewport.
      const auto within = [source](QObject* owner) {
        for (QObject* o = source; o; o = o->parent())
          if (o == owner) return true;
        return false;
      };
      const auto first = [](TPTShellList* list) {
        const QStringList paths = list->SelectedPaths();
        return paths.isEmpty() ? QString() : paths.first();
      };
      if (within(panel->ptlstNSFaves)) {
        const QString path = first(panel->ptlstNSFaves);
        // A folder has no address of its own, so selecting one counts as no favourite.
        if (path.isEmpty() || QFileInfo(path).isDir()) return false;
        address = BookmarkLink(path).Url;
        return true;
      }
      if (within(panel->ptlstIEFaves)) {
        const QString path = first(panel->ptlstIEFaves);
        const auto url = path.isEmpty() ? std::nullopt : FavoriteUrl(path);
        if (!url) return false;
        address = *url;
        return true;
      }
    }
    return TForwardingParts::FavouriteAddress(source, address);
  }
};

// The main window's client area opens the editable files dragged from the
// Local Files list, and the editable remote files dragged from the Internet
// Files list.
class TMainWindowFileDrops final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop) return false;
    // QDragEnterEvent derives from QDropEvent, so one cast serves both event types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    const auto local = TLocalFileDrag::TextOf(data);
    const auto remote = TInternetFileDrag::TextOf(data);
    // Drags from elsewhere are left to the window's usual handling. Those from the two lists are
    // accepted on entering, without which no drop would follow.
    if (!local && !remote) return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
      HourglassOn();
      if (local) {
        for (const QString& path : local->split(QLatin1Char('\n'), Qt::SkipEmptyParts))
          if (TabrixOptions().IsEditableExtension(QFileInfo(path).suffix())) MainWindowParts().OpenDocument(path);
      } else if (TInternetFiles* model = InternetFiles()) {
        for (const QString& name : remote->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
          if (!TabrixOptions().IsEditableExtension(QFileInfo(name).suffix())) continue;
          // The drag carries only names, so the row is searched for in the model's present list; a
          // name no longer listed is skipped, and the first match ends the search.
          for (int row = 0; row < model->List().rowCount(); ++row)
            if (model->List().Text(row, 0) == name) {
              model->EditRemoteFile(row);
              break;
            }
        }
      }
      HourglassOff();
    }
    return true;
  }
};

}  // namespace

// Registers the builders and hooks; a panel is made only when its filler is called.
void InstallFilePanels(TfrmMain& main) {
  TfrmMain* owner = &main;
  SetResourcePanelFiller(TResourcePanel::Files, [owner](TToolPanel& panel) {
    panel.SetButtonHeight(22);
    // The pointer is not kept here; later code reaches the panel through Instance().
    new TLocalFilesPanel(*owner, panel);
  });
  SetResourcePanelFiller(TResourcePanel::Internet, [owner](TToolPanel& panel) {
    panel.SetButtonHeight(22);
    new TInternetFilesPanel(*owner, panel);
  });
  SetResourcePanelFiller(TResourcePanel::Faves, [owner](TToolPanel& panel) {
    panel.SetButtonHeight(22);
    new TBookmarksPanel(*owner, panel);
  });
  SetResourcePanelFiller(TResourcePanel::Kitbags, [owner](TToolPanel& panel) {
    panel.SetButtonHeight(22);
    new TKitbagzPanel(*owner, panel);
  });
  // The settings' filter list reaches the Local Files filter too.
  auto previous = TabrixOptions().OnFiltersChange;
  // The earlier callback is captured and called first, so its listeners still hear of the change.
  TabrixOptions().OnFiltersChange = [previous](TTabrixOptions& options) {
    if (previous) previous(options);
    if (TLocalFilesPanel* panel = TLocalFilesPanel::Instance()) panel->FiltersChanged();
  };
  main.installEventFilter(new TMainWindowFileDrops(&main));
  // The inner call takes out the parts installed so far and hands them to the wrapper, which then
  // takes their place.
  InstallMainWindowParts(std::make_unique<TFilePanelsParts>(InstallMainWindowParts(nullptr)));
}

}  // namespace tabrix
