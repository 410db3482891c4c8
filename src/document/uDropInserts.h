#pragma once
// What a drop onto a document's text is and what it inserts, decided
// without a window: which panel the drag came from (told by its MIME type),
// whether the text accepts it, the link read from a bookmark or a shortcut
// file, the question about an image the web cannot show, and the tag a node
// of the HTML Tags tree stands for.

#include <QString>
#include <optional>

class QMimeData;

namespace tabrix {

class HTMLSyntaxManager;
class TTabrixOptions;

enum class TDropKind {
  None,          // none of the panels' drags
  LocalFile,     // a file of the Local Files list
  WebSiteFile,   // a file of the web site's file list
  InternetFile,  // a remote file name of the Internet Files list
  Bookmark,      // a bookmark file
  Favorite,      // an Internet shortcut file
  Macro,         // a line of the macros file
  TagNode,       // a node of the HTML Tags tree
  ExtendedChar,  // an HTML text of the Extended Characters list
  ClipboardText, // a text of the MultiLine Clipboard
  Colour,        // a colour text of the colour toolbar
  FileTree,      // a folder of the Local Files tree
  InternetTree,  // a folder of the Internet tree
  WebSiteTree,   // a node of the WebSites tree
};

/// One dragged item: its kind and what it carries (a path, a name, a line,
/// a node's text); Expanded for a tag node.
struct TDropItem {
  TDropKind Kind = TDropKind::None;
  QString Text;
  bool Expanded = false;
};

/// The item a drag carries; kind None when it carries none of the panels' types.
TDropItem DropItemOf(const QMimeData* data);

/// Whether the text accepts the item dragged over it: every panel's item,
/// except a remote file or a web-site node whose extension is not one the
/// editor opens.
bool DropAccepted(const TDropItem& item, const TTabrixOptions& options);

/// The address and title a link drop inserts.
struct TUrlLink {
  QString Url;
  QString Title;
};
/// A bookmark file: its first line is the title, its second the address
/// (empty when the file has one line or cannot be read).
TUrlLink BookmarkLink(const QString& bookmarkFile);
/// The address of an Internet shortcut file (value "URL" of section
/// "InternetShortcut"); none when it has no address.
std::optional<QString> FavoriteUrl(const QString& shortcutFile);

/// The question asked before an image the web cannot show is inserted.
QString ConvertImageQuestion(const QString& imageFile);

/// The markup for a node of the HTML Tags tree around innerText. A node
/// that is no tag ("<" name ">") gives its text alone. An expanded node
/// writes every attribute the tag definitions list for it, with the value
/// skeleton its type takes; a tag whose closing tag is required gets it
/// after innerText. Without definitions the bare tag is written.
QString BuildTagFromTree(const HTMLSyntaxManager* syntax, const QString& nodeText, bool expanded,
                         const QString& innerText);

}  // namespace tabrix
