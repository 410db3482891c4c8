/*
 * Finds the browser's bookmark file and turns it into a tree of folders and small text files. The
 * search goes through the registry entries, then the stored option, then asks the user, whose
 * choice goes back into the option. The conversion cuts the HTML into tags and texts and walks
 * them once: a state tells whether the next text names a folder, names a bookmark or is passed
 * over, and a stack of folder names gives the place to write. Folder and file names go through the
 * same cleaning function.
 */
#include "document/uNetscape.h"

#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tabrix {

namespace {

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// A string value of a key that is opened read-only; empty when either is
// missing.
QString ReadKeyString(RegRoot root, const QString& key, const QString& name, bool* opened = nullptr) {
  TRegistry registry;
  registry.SetRootKey(root);
  const bool open = registry.OpenKeyReadOnly(key);
  // Tells a missing key from a key without the value, as both give an empty text. It is set before
  // the early return, so callers can rely on it in each case.
  if (opened) *opened = open;
  if (!open) return {};
  try {
    return registry.ReadString(name);
  } catch (const ERegistryException&) {
    return {};
  }
}

// The candidate from the browser's own entries.
QString RegisteredBookmarkFile() {
  const QString users = QStringLiteral("\\SOFTWARE\\Netscape\\Netscape Navigator\\Users");
  bool usersOpen = false;
  const QString currentUser = ReadKeyString(HKEY_LOCAL_MACHINE, users, QStringLiteral("CurrentUser"), &usersOpen);
  // Without the Users key, the current user's own entry is the one source left. It goes back
  // unchecked; FindNetscapeBookmarkFile tests whether it is a file.
  if (!usersOpen) {
    return ReadKeyString(HKEY_CURRENT_USER, QStringLiteral("\\Software\\Netscape\\Netscape Navigator\\Bookmark List"),
                         QStringLiteral("File Location"));
  }
  QString candidate;
  bool userOpen = false;
  const QString dirRoot =
      ReadKeyString(HKEY_LOCAL_MACHINE, users + QLatin1Char('\\') + currentUser, QStringLiteral("DirRoot"), &userOpen);
  if (userOpen) candidate = JoinPath(dirRoot, QStringLiteral("Bookmark.htm"));
  if (IsFile(candidate)) return candidate;

  const QString navigator = QStringLiteral("\\SOFTWARE\\Netscape\\Netscape Navigator");
  bool navigatorOpen = false;
  const QString version = ReadKeyString(HKEY_LOCAL_MACHINE, navigator, QStringLiteral("CurrentVersion"), &navigatorOpen);
  // The candidate is no file at this point but still goes back, since its folder is where the file
  // dialog will start.
  if (!navigatorOpen) return candidate;
  const QString install = ReadKeyString(HKEY_LOCAL_MACHINE, navigator + QLatin1Char('\\') + version + QStringLiteral("\\Main"),
                                        QStringLiteral("Install Directory"));
  const QString marker = QStringLiteral("netscape/");
  const qsizetype at = install.indexOf(marker, 0, Qt::CaseInsensitive);
  // The base runs up to and including the marker, in whatever case it is written:
  // "C:/Netscape/Navigator" has it at 3, so 3 + 9 = 12 characters, "C:/Netscape/", are kept.
  const QString base = at >= 0 ? install.left(at + marker.size()) : install.left(8);
  const QString defaultUser = base + QStringLiteral("Users/Default/Bookmark.htm");
  if (IsFile(defaultUser)) return defaultUser;
  bool biffOpen = false;
  const QString biffUser = ReadKeyString(HKEY_CURRENT_USER, QStringLiteral("\\SOFTWARE\\Netscape\\Netscape Navigator\\biff"),
                                         QStringLiteral("CurrentUser"), &biffOpen);
  if (biffOpen) return base + QStringLiteral("Users/") + biffUser + QStringLiteral("/Bookmark.htm");
  // Last resort: the install entry itself. If it names a folder, it fails the caller's IsFile test
  // and the search moves on to the stored option.
  return install;
}

}  // namespace

QString FindNetscapeBookmarkFile() {
  QString candidate = RegisteredBookmarkFile();
  // Each source counts only if its file exists now, so an outdated registry entry does not hide a
  // good stored option.
  if (IsFile(candidate)) return candidate;
  const QString stored = TabrixOptions().NetscapeBookmark();
  if (IsFile(stored)) return stored;
  if (MessageDlg(QStringLiteral("Your Netscape Bookmarks file could not be found. Do you want to try to find this file "
                                "yourself?"),
                 mtError, mbYes | mbNo) != mrYes)
    return candidate;
  TFileDialog dialog;
  dialog.OpenFile = true;
  dialog.Filter = QStringLiteral("HTML Files (*.htm, *.html)|*.html;*.htm;");
  dialog.Filename = QStringLiteral("bookmark.htm");
  dialog.InitialDir = candidate.isEmpty() ? QString() : QFileInfo(candidate).absolutePath();
  dialog.WinOptions = TWinOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofFileMustExist};
  dialog.CustomOptions = TCustomOptions{TPTOpenOption::ptofHideReadOnly, TPTOpenOption::ptofFileMustExist};
  if (!dialog.Execute()) return candidate;
  // Stored only after the dialog is confirmed; a cancelled dialog leaves the earlier setting as it
  // was.
  TabrixOptions().SetNetscapeBookmark(dialog.Filename);
  return dialog.Filename;
}

QString BookmarkFileName(const QString& title) {
  QString name;
  name.reserve(title.size());
  for (const QChar c : title) {
    if (c.category() == QChar::Other_Control) continue;
    // A "/" would split the title into two path parts: "AC/DC" gives "AC_DC".
    name += c == QLatin1Char('/') ? QLatin1Char('_') : c;
  }
  // "." and ".." would lead to the folder itself or its parent instead of naming a new entry.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return QStringLiteral("_");
  return name;
}

void ImportBookmarkFile(const QString& bookmarkFile, const QString& root) {
  QString content;
  if (!LoadTextFile(bookmarkFile, content)) return;
  // A title the file breaks over two lines keeps a blank between its halves,
  // whichever line ends the file has.
  QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (QString& line : lines) line = line.trimmed();
  // A declaration such as "<!DOCTYPE ...>" would otherwise run on to the end
  // of the next comment, or of the file when no comment follows.
  const QString text =
      lines.join(QLatin1Char(' ')).remove(QRegularExpression(QStringLiteral("<!(?!--)[^>]*>")));
  QStringList pieces;
  SplitTags(text, pieces, false, true);

  enum class TState { None, FolderTitle, BookmarkTitle };
  // None passes over text. FolderTitle lasts from an H3 tag to its closing tag, BookmarkTitle from
  // an A tag until one text has been written as a file.
  TState state = TState::None;
  bool inList = false;
  // The folders below root; an extra "</DL>" never climbs above it.
  QStringList folders;
  QString address;
  // With "News" and "Daily" on the stack this gives root/News/Daily; with an empty stack, root
  // itself.
  const auto folderPath = [&] { return folders.isEmpty() ? root : root + QLatin1Char('/') + folders.join(QLatin1Char('/')); };
  for (const QString& tagOrText : pieces) {
    if (tagOrText.contains(QLatin1String("<!--"))) continue;
    // Blanks around a title are layout of the file, no part of a name.
    const QString piece = tagOrText.contains(QLatin1Char('<')) ? tagOrText : tagOrText.trimmed();
    const QString upper = piece.toUpper();
    // Whatever stands before the first list, such as the page title, is skipped. Once set, this
    // stays set to the end.
    if (upper == QLatin1String("<DL>")) inList = true;
    if (!inList) continue;
    // A folder is pushed at its title and popped where its list ends, so bookmarks between the two
    // land inside it. The outermost list has no title, and its end meets an empty stack.
    if (upper.startsWith(QLatin1String("</DL")) && !folders.isEmpty()) folders.removeLast();
    if (upper.startsWith(QLatin1String("<H3"))) {
      state = TState::FolderTitle;
    } else if (upper == QLatin1String("</H3>")) {
      state = TState::None;
    } else if (upper.startsWith(QLatin1String("<A "))) {
      state = TState::BookmarkTitle;
      // Kept until the title arrives, which is a later piece.
      address = GetTagAttribute(piece, QStringLiteral("HREF"));
    } else if (piece.contains(QLatin1Char('<'))) {
      // Other tags leave the state alone, so a title wrapped in "<B>" inside its link is still
      // found.
      continue;
    } else if (state == TState::FolderTitle) {
      folders << BookmarkFileName(piece);
      // Made at the title, so the folder exists before its bookmarks are written, and a folder
      // without bookmarks appears as well.
      QDir().mkpath(folderPath());
    } else if (state == TState::BookmarkTitle) {
      // Only the title names a file; a description after it does not.
      (void)SaveTextFile(folderPath() + QLatin1Char('/') + BookmarkFileName(piece) + QStringLiteral(".lnk"),
                         piece + QStringLiteral("\r\n") + address);
      state = TState::None;
    }
  }
}

void ImportNetscapeBookmarks() {
  const QString root = AppDir() + QStringLiteral("Netscape Shortcuts");
  // The root comes first because ImportBookmarkFile needs it to exist; it stays, with its marker,
  // even when no bookmark file is found.
  QDir().mkpath(root);
  (void)SaveTextFile(root + QStringLiteral("/Files.id"), QStringLiteral("Netscape Shortcuts"));
  const QString file = FindNetscapeBookmarkFile();
  // The search may return a name that is no file, for instance after the user declines to look for
  // it.
  if (!IsFile(file)) return;
  ImportBookmarkFile(file, root);
}

}  // namespace tabrix
