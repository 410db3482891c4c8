/*
 * Reads a drag's data into a kind and a text, and works out from such texts what a document would
 * insert. DropItemOf does the reading, and DropAccepted judges its result, by extension for the
 * two kinds that may name something the editor does not open. The other functions each turn one
 * text or file name into a link, a question or a tag. They share no state, so none of them depends
 * on another having run.
 */
#include "document/uDropInserts.h"

#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTextUtils.h"
#include "common/uTreeDrag.h"
#include "components/uHTMLSyntaxManager.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QMimeData>

namespace tabrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The extension of the last name of a path, whichever separator it uses.
QString LastNameExtension(const QString& path) {
  // Both separators count on every platform: "v1.2\readme" is cut to "readme", which has no
  // extension, where the folder's dot could otherwise be taken for the start of one. With neither
  // separator cut is -1 and the whole name is kept.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return QFileInfo(path.mid(cut + 1)).suffix();
}

// The value skeleton an attribute of this type gets in a tag built from the tree.
QString ValueSkeleton(int valueType) {
  switch (valueType) {
    case svtEnumerated:
    case svtInteger: return QStringLiteral("=");
    case svtString:
    case svtURL: return QStringLiteral("=\"\"");
    case svtColor: return QStringLiteral("=\"#\"");
    default: return {};
  }
}

}  // namespace

TDropItem DropItemOf(const QMimeData* data) {
  if (!data) return {};
  // Tested ahead of the table because a tag node also carries its expanded state, which the table
  // has no column for.
  if (const auto node = TTagNodeDrag::NodeOf(data)) return {TDropKind::TagNode, node->Text, node->Expanded};
  const struct {
    std::optional<QString> text;
    TDropKind kind;
  } carried[] = {
      {TLocalFileDrag::TextOf(data), TDropKind::LocalFile},
      {TWebSiteFileDrag::TextOf(data), TDropKind::WebSiteFile},
      {TInternetFileDrag::TextOf(data), TDropKind::InternetFile},
      {TBookmarkDrag::TextOf(data), TDropKind::Bookmark},
      {TFavoriteDrag::TextOf(data), TDropKind::Favorite},
      {TMacroDrag::TextOf(data), TDropKind::Macro},
      {TExtendedCharDrag::TextOf(data), TDropKind::ExtendedChar},
      {TClipboardRingDrag::TextOf(data), TDropKind::ClipboardText},
      {TColourDrag::TextOf(data), TDropKind::Colour},
      {TFileTreeDrag::SourcePathOf(data), TDropKind::FileTree},
      {TInternetTreeDrag::SourcePathOf(data), TDropKind::InternetTree},
      {TWebSiteTreeDrag::SourcePathOf(data), TDropKind::WebSiteTree},
  };
  for (const auto& c : carried) {
    // Only a missing text passes on to the next row; an empty one still ends the search, and the
    // first row that matches wins.
    if (!c.text) continue;
    // A list drag carries every selected file, one a line: a document takes the first.
    const bool fileList = c.kind == TDropKind::LocalFile || c.kind == TDropKind::WebSiteFile || c.kind == TDropKind::InternetFile;
    return {c.kind, fileList ? c.text->section(QLatin1Char('\n'), 0, 0) : *c.text, false};
  }
  return {};
}

bool DropAccepted(const TDropItem& item, const TTabrixOptions& options) {
  switch (item.Kind) {
    case TDropKind::None: return false;
    case TDropKind::InternetFile:
    case TDropKind::WebSiteTree: return options.IsEditableExtension(LastNameExtension(item.Text));
    default: return true;
  }
}

TUrlLink BookmarkLink(const QString& bookmarkFile) {
  QString text;
  if (!LoadTextFile(bookmarkFile, text)) return {};
  const QString rest = TextAfter(text, kCrLf);
  // The file holds the title first, but TUrlLink starts with Url, hence the crossed order. The
  // contains test leaves the address empty for a one-line file, whatever TextAfter returns then.
  return {text.contains(kCrLf) ? TextBefore(rest, kCrLf) : QString(), TextBefore(text, kCrLf)};
}

std::optional<QString> FavoriteUrl(const QString& shortcutFile) {
  // The empty default makes a missing entry and an empty one look alike, so both give nullopt.
  const QString url = TIniFile(shortcutFile).ReadString(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), QString());
  if (url.isEmpty()) return std::nullopt;
  return url;
}

QString ConvertImageQuestion(const QString& imageFile) {
  const QString suffix = QFileInfo(imageFile).suffix();
  return (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix) +
         QStringLiteral(" files cannot be inserted into Tabrix. Do you wish to ") +
         QStringLiteral("convert this image to another file format? Selecting No will insert a link to this file.");
}

QString BuildTagFromTree(const HTMLSyntaxManager* syntax, const QString& nodeText, bool expanded,
                         const QString& innerText) {
  if (!nodeText.startsWith(QLatin1Char('<'))) return nodeText;
  const QString name = TextBetween(nodeText, QStringLiteral("<"), QStringLiteral(">"));
  QString tag = QLatin1Char('<') + name;
  if (expanded && syntax) {
    if (const THTMLSyntaxLookup* element = syntax->TagLookup()->Lookup(name)) {
      for (int i = 0; i < element->ElementCount(); ++i) {
        const THTMLSyntaxLookup* attribute = element->Element(i);
        // An attribute without a definition counts as svtVoid and is written as its bare name.
        tag += QLatin1Char(' ') + element->ElementName(i) + ValueSkeleton(attribute ? attribute->ValueType() : svtVoid);
      }
    }
  }
  tag += QLatin1Char('>') + innerText;
  if (syntax) {
    const THTMLSyntaxLookup* pair = syntax->TagPairLookup()->Lookup(name);
    if (pair && pair->AlwaysRequired()) tag += QStringLiteral("</") + name + QLatin1Char('>');
  }
  return tag;
}

}  // namespace tabrix
