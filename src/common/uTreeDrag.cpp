/*
 * Carries one dragged text as UTF-8 bytes under a MIME type and reads it back at the drop; a tag
 * node's text also gains a leading mark for its state.
 */
#include "common/uTreeDrag.h"

namespace tabrix {

namespace {

// The tag node's text follows one character that says whether it is expanded.
constexpr QChar kExpanded(u'+');
constexpr QChar kCollapsed(u'-');

}  // namespace

TPanelDrag::TPanelDrag(const QString& mimeType, const QString& text) : mimeType_(mimeType) {
  setData(mimeType, text.toUtf8());
}

QString TPanelDrag::CarriedText() const { return QString::fromUtf8(data(mimeType_)); }

std::optional<QString> TPanelDrag::TextIn(const QMimeData* data, const QString& mimeType) {
  if (!data || !data->hasFormat(mimeType)) return std::nullopt;
  return QString::fromUtf8(data->data(mimeType));
}

TTagNodeDrag::TTagNodeDrag(const QString& nodeText, bool expanded)
    : TPanelDrag(MimeType, (expanded ? kExpanded : kCollapsed) + nodeText) {}

std::optional<TTagNodeDrag::TNode> TTagNodeDrag::NodeOf(const QMimeData* data) {
  const std::optional<QString> carried = TextIn(data, MimeType);
  // front() below needs at least one character; the mark alone still passes, as a node with empty
  // text.
  if (!carried || carried->isEmpty()) return std::nullopt;
  // "+<b>" gives "<b>" expanded; any first character but "+" reads as collapsed.
  return TNode{carried->mid(1), carried->front() == kExpanded};
}

}  // namespace tabrix
