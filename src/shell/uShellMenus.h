#pragma once
// The menus of the main window filled from outside data: File > Recent from
// the recent-files list kept in the registry, Help > Internet Links from
// "links.txt" in the program folder, and the list of the author's browsers,
// shown as the External Preview button's pop-up and as the submenu of
// File > Preview Document. Also the rest of the Help menu.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace tabrix {

class TfrmMain;

/// Fills list from the registry's recent-files key, in the order its values
/// were written; leaves it as it was when the key is missing or unreadable.
void LoadRecentFiles(QStringList& list);
/// Writes the list to the registry in its order, replacing what was there;
/// an empty list empties the key, so names dropped during a run stay gone.
void SaveRecentFiles(const QStringList& list);
/// The Recent item's caption for entry index (0-based): "&1 " and the path,
/// an ampersand of the path doubled so that it shows as itself.
QString RecentCaption(int index, const QString& path);
/// A numbered menu entry: "&" + number + " " + text, every "&" of text
/// shown as itself rather than taken for an access key.
QString NumberedCaption(int number, const QString& text);
/// The Recent item's click: brings the file's window forward or opens it and
/// moves its entry to the head of the list; a file that is gone is reported
/// and its entry (at index) dropped.
void OpenRecentFile(QStringList& list, int index, const QString& path);

/// One line of "links.txt": a separator, or a caption and the address.
struct TLinkLine {
  bool Separator = false;
  QString Caption;
  QString Address;
  bool operator==(const TLinkLine&) const = default;
};
/// The lines of the file's text, ended by CR LF or by LF; a last line end
/// gives no empty line. "-" is a separator; otherwise the caption is the
/// text before the first TAB and the address the rest (a line without TAB
/// has an empty caption and the whole line as its address).
QList<TLinkLine> SplitLinksText(const QString& text);

/// The address of the maker's forum page (a setting of the product key).
QString ForumAddress();

/// The menus of one main window; made by InstallShellMenus.
class TShellMenus : public QObject {
  Q_OBJECT

 public:
  explicit TShellMenus(TfrmMain& main);

  /// The File menu opens: the ten Recent items show the list.
  void RebuildRecentMenu();
  /// Fills Help > Internet Links from "links.txt" (once per run).
  void BuildLinksMenu();
  /// Refills the pop-up and File > Preview Document's submenu from the
  /// browsers the author listed; both keep their items when none are listed.
  void BuildBrowserMenu();
  /// Previews the active document with the browser of that menu name.
  void BrowserMenuItemClick(const QString& name);
  /// File > Preview Document without a listed browser: the offer to choose one.
  void mnuFilePreviewClick();
  /// The External Preview button: with one browser at once, with more the
  /// pop-up beside the button.
  void buttPreviewClick(QWidget* button);
  void OpenRecentItem(QAction* item);
  void LinkMenuItemClick(QAction* item);

  QMenu* popBrowsers() const { return popBrowsers_; }
  /// The ten Recent items, mnuFileMRU1 first.
  const QList<QAction*>& RecentItems() const { return recentItems_; }

 private:
  void BuildRecentItems();
  void BindHelpMenu();
  QMenu* Menu(const char* name) const;

  QPointer<TfrmMain> main_;
  QMenu* popBrowsers_ = nullptr;
  QMenu* previewMenu_ = nullptr;
  QList<QAction*> recentItems_;
  bool linksBuilt_ = false;
};

/// The menus of this main window: the recent files load at its creation and
/// are saved at its shutdown; made before the window's creation steps run.
void InstallShellMenuParts(TfrmMain& main);
/// The main window's menus of that window, once InstallShellMenuParts ran.
TShellMenus* ShellMenusOf(TfrmMain& main);

}  // namespace tabrix
