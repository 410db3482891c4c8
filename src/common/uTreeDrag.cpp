#include "common/uTreeDrag.h"

namespace tabrix {

TTreeDrag::TTreeDrag(const QString& mimeType, const QString& sourcePath) : mimeType_(mimeType) {
  setData(mimeType, sourcePath.toUtf8());
}

QString TTreeDrag::SourcePath() const { return QString::fromUtf8(data(mimeType_)); }

std::optional<QString> TTreeDrag::PathIn(const QMimeData* data, const QString& mimeType) {
  if (!data || !data->hasFormat(mimeType)) return std::nullopt;
  return QString::fromUtf8(data->data(mimeType));
}

}  // namespace tabrix
