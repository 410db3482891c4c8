#pragma once
// What the main window's panels hand to a drop target when one of their
// items is dragged: one MIME type per kind of source, so that a target tells
// where a drag came from by its data alone, and under it what the drop
// needs (a path, a name, a text). The drag owns the data and frees it when
// the drag ends, dropped or not.

#include <QMimeData>
#include <QString>
#include <optional>

namespace tabrix {

/// The common shape: one text carried as UTF-8 under one MIME type.
class TPanelDrag : public QMimeData {
  Q_OBJECT

 protected:
  TPanelDrag(const QString& mimeType, const QString& text);
  /// The text a drop carries under the type; none when it carries no such type.
  static std::optional<QString> TextIn(const QMimeData* data, const QString& mimeType);
  /// The text this drag carries.
  QString CarriedText() const;

 private:
  QString mimeType_;
};

/// A folder dragged from one of the folder trees.
class TTreeDrag : public TPanelDrag {
  Q_OBJECT

 public:
  QString SourcePath() const { return CarriedText(); }

 protected:
  TTreeDrag(const QString& mimeType, const QString& sourcePath) : TPanelDrag(mimeType, sourcePath) {}
  /// The path a drop carries under the type; none when it carries no such path.
  static std::optional<QString> PathIn(const QMimeData* data, const QString& mimeType) { return TextIn(data, mimeType); }
};

/// A local folder of the Local Files tree.
class TFileTreeDrag final : public TTreeDrag {
  Q_OBJECT

 public:
  static inline const QString MimeType = QStringLiteral("application/x-tabrix-file-tree-path");
  explicit TFileTreeDrag(const QString& sourcePath) : TTreeDrag(MimeType, sourcePath) {}
  static std::optional<QString> SourcePathOf(const QMimeData* data) { return PathIn(data, MimeType); }
};

/// A remote folder of the Internet tree ("/" between names, a leading "/").
class TInternetTreeDrag final : public TTreeDrag {
  Q_OBJECT

 public:
  static inline const QString MimeType = QStringLiteral("application/x-tabrix-internet-tree-path");
  explicit TInternetTreeDrag(const QString& sourcePath) : TTreeDrag(MimeType, sourcePath) {}
  static std::optional<QString> SourcePathOf(const QMimeData* data) { return PathIn(data, MimeType); }
};

/// A folder below the web site ("\" between names) of the WebSites tree.
class TWebSiteTreeDrag final : public TTreeDrag {
  Q_OBJECT

 public:
  static inline const QString MimeType = QStringLiteral("application/x-tabrix-website-tree-path");
  explicit TWebSiteTreeDrag(const QString& sourcePath) : TTreeDrag(MimeType, sourcePath) {}
  static std::optional<QString> SourcePathOf(const QMimeData* data) { return PathIn(data, MimeType); }
};

/// An item of one of the panels' lists, carrying one text under the MIME
/// type its Kind names (Kind::MimeType()).
template <typename Kind>
class TItemDrag final : public TPanelDrag {
 public:
  static QString MimeType() { return QString::fromLatin1(Kind::kMimeType); }
  explicit TItemDrag(const QString& text) : TPanelDrag(MimeType(), text) {}
  QString Text() const { return CarriedText(); }
  static std::optional<QString> TextOf(const QMimeData* data) { return TextIn(data, MimeType()); }
};

namespace drag_kinds {
struct LocalFile { static constexpr const char* kMimeType = "application/x-tabrix-local-file"; };
struct WebSiteFile { static constexpr const char* kMimeType = "application/x-tabrix-website-file"; };
struct InternetFile { static constexpr const char* kMimeType = "application/x-tabrix-internet-file"; };
struct Bookmark { static constexpr const char* kMimeType = "application/x-tabrix-bookmark-file"; };
struct Favorite { static constexpr const char* kMimeType = "application/x-tabrix-favorite-file"; };
struct Macro { static constexpr const char* kMimeType = "application/x-tabrix-macro-line"; };
struct ExtendedChar { static constexpr const char* kMimeType = "application/x-tabrix-extended-char"; };
struct ClipboardRing { static constexpr const char* kMimeType = "application/x-tabrix-clipboard-ring-text"; };
struct Colour { static constexpr const char* kMimeType = "application/x-tabrix-colour-text"; };
}  // namespace drag_kinds

/// The full path of the file selected in the Local Files list.
using TLocalFileDrag = TItemDrag<drag_kinds::LocalFile>;
/// The full path of the file selected in the web site's file list.
using TWebSiteFileDrag = TItemDrag<drag_kinds::WebSiteFile>;
/// The remote file name selected in the Internet Files list (its caption).
using TInternetFileDrag = TItemDrag<drag_kinds::InternetFile>;
/// The path of a bookmark file of the Bookmarks list (first line the
/// title, second line the address).
using TBookmarkDrag = TItemDrag<drag_kinds::Bookmark>;
/// The path of an Internet shortcut file of the Favorites list.
using TFavoriteDrag = TItemDrag<drag_kinds::Favorite>;
/// A whole line of the macros file: "}{" name "}}{{" before "{{}}" after.
using TMacroDrag = TItemDrag<drag_kinds::Macro>;
/// The HTML text of a row of the Extended Characters list, without ";".
using TExtendedCharDrag = TItemDrag<drag_kinds::ExtendedChar>;
/// The whole text kept in a slot of the MultiLine Clipboard.
using TClipboardRingDrag = TItemDrag<drag_kinds::ClipboardRing>;
/// A colour text of the colour toolbar ("#" and six hexadecimal digits).
using TColourDrag = TItemDrag<drag_kinds::Colour>;

/// A node of the HTML Tags tree: its text ("<" the tag name ">" for a tag,
/// else an attribute or a plain text) and whether it is expanded, which
/// says that its attributes are shown.
class TTagNodeDrag final : public TPanelDrag {
  Q_OBJECT

 public:
  struct TNode {
    QString Text;
    bool Expanded = false;
  };
  static inline const QString MimeType = QStringLiteral("application/x-tabrix-tag-node");
  TTagNodeDrag(const QString& nodeText, bool expanded);
  static std::optional<TNode> NodeOf(const QMimeData* data);
};

}  // namespace tabrix
