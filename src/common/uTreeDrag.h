#pragma once
// What a folder tree hands to a drop target when one of its folders is
// dragged: the folder's path, under a MIME type of its own per tree, so that
// the target knows where the drag came from. The drag owns the data and
// frees it when the drag ends, dropped or not.

#include <QMimeData>
#include <QString>
#include <optional>

namespace tabrix {

/// The common shape: one source path carried as UTF-8 under MimeType().
class TTreeDrag : public QMimeData {
  Q_OBJECT

 public:
  QString SourcePath() const;

 protected:
  TTreeDrag(const QString& mimeType, const QString& sourcePath);
  /// The path a drop carries under the type; none when it carries no such path.
  static std::optional<QString> PathIn(const QMimeData* data, const QString& mimeType);

 private:
  QString mimeType_;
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

/// A colour dragged from the colour toolbar: its text "#RRGGBB", also as
/// plain text for targets that know no colour.
class TColourDrag : public TTreeDrag {
 public:
  static inline const QString MimeType = QStringLiteral("application/x-tabrix-colour");
  explicit TColourDrag(const QString& colourText) : TTreeDrag(MimeType, colourText) { setText(colourText); }
  static std::optional<QString> ColourOf(const QMimeData* data) { return PathIn(data, MimeType); }
};

}  // namespace tabrix
