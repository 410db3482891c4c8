/*
 * Fills the main window's menus from the registry and "links.txt" and carries out their clicks.
 * The free functions do the registry, caption and list work without touching a menu; TShellMenus
 * applies them to the window's actions, keeping the raw path, address or browser name in each
 * action's data. TShellMenuParts connects this to the window's start-up and shutdown chores,
 * finding the TShellMenus object by its object name. The window's Commands must exist before
 * InstallShellMenuParts runs, because the constructor looks up its menus and items there only
 * once.
 */
#include "shell/uShellMenus.h"

#include "common/PreferencesServices.h"
#include "common/uHelpContext.h"
#include "common/uIntegration.h"
#include "common/uPathUtils.h"
#include "common/uPreviewInBrowser.h"
#include "common/uRegistry.h"
#include "document/fDoc.h"
#include "document/uExternalPreview.h"
#include "document/uMDI.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "shell/fMain.h"
#include "shell/uMainCommands.h"
#include "shell/uShellServices.h"

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <functional>

namespace tabrix {

namespace {

const QString kDefaultForum = QStringLiteral("https://www.tabrix.net/forums/");
const QLatin1String kForumValue{"ForumAddress"};

QString RecentKey() { return QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkRecentFiles; }

// Null when there is no MDI or no document is open; callers then do nothing.
TfrmDoc* ActiveDoc() { return MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr; }

}  // namespace

void LoadRecentFiles(QStringList& list) {
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(RecentKey())) return;
    QStringList names = reg.GetValueNames();
    // The paths are the value names, so a value without a name is no entry and is dropped before
    // the list is cut to kMaxRecentFiles.
    names.removeAll(QString());
    list = names.mid(0, kMaxRecentFiles);
  } catch (const std::exception&) {
    // The list stays as it was.
  }
}

void SaveRecentFiles(const QStringList& list) {
  try {
    TRegistry reg;
    if (!reg.OpenKey(QStringLiteral("\\") + rkProduct, true)) return;
    // The whole key is deleted and made anew, so that names no longer in the list vanish and the
    // rest are written in list order. Each path becomes a value name with empty data, which is
    // what LoadRecentFiles reads back.
    reg.DeleteKey(rkRecentFiles);
    reg.CloseKey();
    if (!reg.OpenKey(RecentKey(), true)) return;
    for (const QString& file : list)
      if (!file.isEmpty()) reg.WriteString(file, QString());
  } catch (const std::exception&) {
    // A registry that cannot be written keeps its old list.
  }
}

QString NumberedCaption(int number, const QString& text) {
  QString shown = text;
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // Number 3 with "R&D.html" gives "&3 R&&D.html". The number is filled in before the text is
  // appended, so a "%1" within a path is not taken for a placeholder.
  return QStringLiteral("&%1 ").arg(number) + shown;
}

QString RecentCaption(int index, const QString& path) { return NumberedCaption(index + 1, path); }

void OpenRecentFile(QStringList& list, int index, const QString& path) {
  if (!QFileInfo(path).isFile()) {
    MessageDlg(QStringLiteral("The file ") + path + QStringLiteral(" could not be found."), mtError, mbOK);
    // The entry at index goes only if it still holds this path; when the list has changed since
    // the menu was filled, the path is removed wherever it stands.
    if (index >= 0 && index < list.size() && list.at(index) == path) list.removeAt(index);
    else list.removeAll(path);
    return;
  }
  MainWindowParts().OpenDocument(path);
  // Opening may have put the name at the head already; the entry clicked is
  // the one that moves.
  int at = list.indexOf(path);
  if (at < 0 && index >= 0 && index < list.size()) at = index;
  // With a, b, c and a click on c, at is 2 and the list becomes c, a, b. At 0 the entry already
  // leads, and -1 means there is nothing to move.
  if (at > 0) list.move(at, 0);
}

QList<TLinkLine> SplitLinksText(const QString& text) {
  QString unified = text;
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = unified.split(QLatin1Char('\n'));
  // Splitting "A\n-\n" gives "A", "-" and an empty piece after the last line end, which is dropped
  // here. Empty text likewise gives no links, while a blank line in the middle stays as a link
  // with empty caption and address.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QList<TLinkLine> links;
  for (const QString& line : lines) {
    TLinkLine link;
    if (line == QLatin1String("-")) {
      link.Separator = true;
    } else {
      // Only the first TAB divides the line; further ones stay in the address.
      const qsizetype tab = line.indexOf(QLatin1Char('\t'));
      link.Caption = tab < 0 ? QString() : line.left(tab);
      link.Address = tab < 0 ? line : line.mid(tab + 1);
    }
    links.append(link);
  }
  return links;
}

QString ForumAddress() {
  try {
    TRegistry reg;
    // The type is checked before reading, so a value that is not a string counts as absent. A
    // blank value or a registry error also leads to the default address.
    if (reg.OpenKeyReadOnly(QStringLiteral("\\") + rkProduct) && reg.GetDataType(kForumValue) == RegDataType::String) {
      const QString address = reg.ReadString(kForumValue).trimmed();
      if (!address.isEmpty()) return address;
    }
  } catch (const std::exception&) {
  }
  return kDefaultForum;
}

// ---------------------------------------------------------------------------

TShellMenus::TShellMenus(TfrmMain& main) : QObject(&main), main_(&main) {
  // ShellMenusOf finds this object by this name, so the two must stay the same.
  setObjectName(QStringLiteral("ShellMenus"));
  BuildRecentItems();
  BindHelpMenu();
  if (QAction* preview = main.Commands ? main.Commands->Item(QStringLiteral("mnuFilePreview")) : nullptr) {
    // The item opens its submenu of browsers; without one listed its click
    // offers to choose one.
    previewMenu_ = new QMenu(&main);
    previewMenu_->setObjectName(QStringLiteral("mnuFilePreviewBrowsers"));
    // Drops whatever was connected to the item's click before, so that mnuFilePreviewClick alone
    // answers it.
    QObject::disconnect(preview, &QAction::triggered, nullptr, nullptr);
    connect(preview, &QAction::triggered, this, &TShellMenus::mnuFilePreviewClick);
  }
}

QMenu* TShellMenus::Menu(const char* name) const {
  return main_ && main_->Commands ? main_->Commands->Menu(QString::fromLatin1(name)) : nullptr;
}

void TShellMenus::BuildRecentItems() {
  QMenu* reopen = Menu("mnuFileReopen");
  if (!reopen) return;
  // All the items are made once and hidden; RebuildRecentMenu later replaces the dummy text and
  // shows as many as there are files.
  for (int n = 1; n <= kMaxRecentFiles; ++n) {
    QAction* item = reopen->addAction(QStringLiteral("dummy%1").arg(n));
    item->setObjectName(QStringLiteral("mnuFileMRU%1").arg(n));
    item->setVisible(false);
    connect(item, &QAction::triggered, this, [this, item] { OpenRecentItem(item); });
    recentItems_.append(item);
  }
}

void TShellMenus::RebuildRecentMenu() {
  if (!main_) return;
  const QStringList& list = main_->RecentFiles;
  for (int i = 0; i < recentItems_.size(); ++i) {
    QAction* item = recentItems_.at(i);
    const bool shown = i < list.size();
    item->setVisible(shown);
    if (!shown) continue;
    item->setText(RecentCaption(i, list.at(i)));
    // The click needs the plain path, which the caption no longer holds once its ampersands are
    // doubled.
    item->setData(list.at(i));
  }
}

void TShellMenus::OpenRecentItem(QAction* item) {
  if (!main_) return;
  OpenRecentFile(main_->RecentFiles, int(recentItems_.indexOf(item)), item->data().toString());
  // The list may have been reordered or lost an entry, so captions and data are matched to it
  // again.
  RebuildRecentMenu();
}

void TShellMenus::BuildLinksMenu() {
  QMenu* links = Menu("mnuHelpLinks");
  if (!links || linksBuilt_) return;
  // Set only once the menu is found, so a call without the menu can be repeated, but before the
  // file is read, so the reading is not.
  linksBuilt_ = true;
  QString text;
  LoadTextFile(JoinPath(AppDir(), QStringLiteral("links.txt")), text);
  int n = 0;
  for (const TLinkLine& line : SplitLinksText(text)) {
    QAction* item = line.Separator ? links->addSeparator() : links->addAction(line.Caption);
    // Separators use up a number too: a link, a separator and a link become mnuLink0, mnuLink1 and
    // mnuLink2.
    item->setObjectName(QStringLiteral("mnuLink%1").arg(n++));
    if (line.Separator) continue;
    item->setData(line.Address);
    item->setStatusTip(line.Address);
    connect(item, &QAction::triggered, this, [this, item] { LinkMenuItemClick(item); });
  }
}

void TShellMenus::LinkMenuItemClick(QAction* item) {
  if (item) PreviewInBrowser(item->data().toString());
}

void TShellMenus::BuildBrowserMenu() {
  if (!main_) return;
  try {
    TRegistry reg;
    // The key is opened only to see whether it exists; without it both menus keep their present
    // items.
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers)) return;
  } catch (const std::exception&) {
    return;
  }
  if (!popBrowsers_) {
    popBrowsers_ = new QMenu(main_);
    popBrowsers_->setObjectName(QStringLiteral("popBrowsers"));
  }
  popBrowsers_->clear();
  if (previewMenu_) previewMenu_->clear();
  const auto browsers = BrowserList();
  for (QMenu* menu : {popBrowsers_, previewMenu_}) {
    if (!menu) continue;
    for (const auto& browser : browsers) {
      QAction* item = menu->addAction(browser.first);
      item->setData(browser.first);
      // The name is captured by value because the browsers list ends with this method, while the
      // item lives on.
      connect(item, &QAction::triggered, this, [this, name = browser.first] { BrowserMenuItemClick(name); });
    }
  }
  // An empty submenu is detached, so that a click on the item reaches mnuFilePreviewClick instead
  // of opening nothing.
  if (QAction* preview = main_->Commands ? main_->Commands->Item(QStringLiteral("mnuFilePreview")) : nullptr)
    preview->setMenu(previewMenu_ && !previewMenu_->isEmpty() ? previewMenu_ : nullptr);
}

void TShellMenus::BrowserMenuItemClick(const QString& name) {
  TfrmDoc* doc = ActiveDoc();
  if (!doc) return;
  // The list is fetched anew at the click, so a browser removed since the menu was built does
  // nothing; of two with the same name the first is used.
  for (const auto& browser : BrowserList())
    if (browser.first == name) {
      doc->PreviewWithBrowser(browser.second);
      return;
    }
}

void TShellMenus::mnuFilePreviewClick() {
  if (!ActiveDoc()) return;
  if (previewMenu_ && !previewMenu_->isEmpty()) return;
  OfferBrowserChoice(kNoBrowserToPreview);
}

void TShellMenus::buttPreviewClick(QWidget* button) {
  // Refilled at each click, so that a changed browser list counts at once.
  BuildBrowserMenu();
  TfrmDoc* doc = ActiveDoc();
  if (!doc) return;
  if (!popBrowsers_ || popBrowsers_->actions().size() < 2) {
    doc->PreviewInFirstBrowser();
    return;
  }
  QPoint at = QCursor::pos();
  // The pop-up opens at the button's top right corner, or at the mouse pointer when no button is
  // given.
  if (button) at = button->mapToGlobal(QPoint(button->width(), 0));
  popBrowsers_->popup(at);
}

void TShellMenus::BindHelpMenu() {
  if (!main_ || !main_->Commands) return;
  const auto bind = [this](const char* name, std::function<void()> action) {
    // An item the window does not have is passed over, and the others are still bound.
    if (QAction* item = main_->Commands->Item(QString::fromLatin1(name)))
      connect(item, &QAction::triggered, this, std::move(action));
  };
  bind("mnuHelpContents", [] { ShowHelpContext(0); });
  bind("mnuHelpSearch", [] { ShowHelpContext(0); });
  bind("mnuHelpGlossary", [] { ShowHelpPage(QStringLiteral("glossary.html")); });
  bind("mnuHelpHTMLRef", [] { MainWindowParts().ShowPropertySheetHelp(QStringLiteral("index")); });
  bind("mnuHelpStyleSheets",
       [] { PreviewInBrowser(PathToFileUrl(JoinPath(AppDir(), QStringLiteral("CSS/Index.html")))); });
  bind("mnuHelpOverview", [] { ShowHelpContext(662); });
  bind("mnuKeyboard", [] { ShowHelpContext(756); });
  // The address is read at each click, not when the menu is bound.
  bind("mnuHelpForum", [] { PreviewInBrowser(ForumAddress()); });
  bind("mnuCredits", [] { ShowHelpContext(701); });
  bind("mnuHelpAbout", [] { MainWindowParts().ShowAboutBox(); });
}

// ---------------------------------------------------------------------------

namespace {

class TShellMenuParts final : public TForwardingParts {
 public:
  TShellMenuParts(std::unique_ptr<TMainWindowParts> others, TfrmMain& main)
      : TForwardingParts(std::move(others)), main_(&main) {}

  void LoadRecentFiles() override {
    if (main_) tabrix::LoadRecentFiles(main_->RecentFiles);
    TForwardingParts::LoadRecentFiles();
  }
  void SaveRecentFiles() override {
    if (main_) tabrix::SaveRecentFiles(main_->RecentFiles);
    TForwardingParts::SaveRecentFiles();
  }
  void BuildLinksMenu() override {
    if (TShellMenus* menus = Menus()) menus->BuildLinksMenu();
    TForwardingParts::BuildLinksMenu();
  }
  void CreateBrowserPopup() override {
    if (TShellMenus* menus = Menus()) menus->BuildBrowserMenu();
    TForwardingParts::CreateBrowserPopup();
  }

 private:
  // Looked up at each call, so no pointer to the menus is kept that could outlive them.
  TShellMenus* Menus() { return main_ ? ShellMenusOf(*main_) : nullptr; }
  QPointer<TfrmMain> main_;
};

}  // namespace

TShellMenus* ShellMenusOf(TfrmMain& main) {
  return main.findChild<TShellMenus*>(QStringLiteral("ShellMenus"), Qt::FindDirectChildrenOnly);
}

void InstallShellMenuParts(TfrmMain& main) {
  // The window owns the object as its parent, so the pointer need not be kept.
  new TShellMenus(main);
  InstallMainWindowParts(std::make_unique<TShellMenuParts>(InstallMainWindowParts(nullptr), main));
}

}  // namespace tabrix
