/*
 * Keeps the clipboard texts in a sparse map by row number and copies the shown rows to and from
 * the registry. Setting and deleting items changes memory alone; the registry follows when Store
 * runs. Load goes through SetItem, so stored texts get the same line ends and row limits as new
 * ones.
 */
#include "panels/uClipboardGridItems.h"

#include "common/uRegistry.h"
#include "platform/RegStore.h"
#include "document/uTextConversions.h"

#include <QStringList>
#include <algorithm>

namespace tabrix {

namespace {

const QString kContents = QStringLiteral("Contents");

QString ValueName(int row) { return kContents + QString::number(row); }

}  // namespace

void TClipboardGridItems::SetLineCount(int lines) { lines_ = std::clamp(lines, 1, kMaxLines); }

std::optional<QString> TClipboardGridItems::Item(int row) const {
  const auto found = items_.constFind(row);
  if (found == items_.constEnd()) return std::nullopt;
  return *found;
}

void TClipboardGridItems::SetItem(int row, const QString& text) {
  // The limit is kMaxLines and not the line count, so a row that is hidden now can still be set;
  // rows outside 0 to 98 are ignored.
  if (row < 0 || row >= kMaxLines) return;
  items_[row] = WithCRLFLineEnds(text);
}

void TClipboardGridItems::DeleteItem(int row) { items_.remove(row); }

void TClipboardGridItems::DeleteAll() { items_.clear(); }

bool TClipboardGridItems::AllEmpty() const {
  for (auto it = items_.constBegin(); it != items_.constEnd(); ++it)
    if (it.key() < lines_ && !it.value().isEmpty()) return false;
  return true;
}

bool TClipboardGridItems::ItemBlank(int row) const {
  const std::optional<QString> item = Item(row);
  return !item || item->trimmed().isEmpty();
}

QString TClipboardGridItems::FirstLine(const QString& text) {
  const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
  return end < 0 ? text : text.left(end);
}

void TClipboardGridItems::Store(bool save) const {
  try {
    TTabrixReg reg;
    if (!save) {
      if (reg.OpenSection(QStringLiteral("Config"), false)) reg.DeleteKey(QStringLiteral("Clipboard"));
      return;
    }
    if (!reg.OpenSection(QString(rkConfigClipboard), true)) return;
    for (int row = 0; row < lines_; ++row) {
      const std::optional<QString> item = Item(row);
      // A row without an item has its stored value deleted, otherwise the next Load would bring a
      // deleted text back.
      if (item) reg.WriteString(ValueName(row), *item);
      else reg.DeleteValue(ValueName(row));
    }
  } catch (const std::exception&) {
    // The items stay in the grid; the next store tries again.
  }
}

void TClipboardGridItems::Load(bool save) {
  if (!save) return;
  try {
    TTabrixReg reg;
    if (!reg.OpenSection(QString(rkConfigClipboard), true)) return;
    for (int row = 0; row < lines_; ++row) {
      const RegValue* value = reg.PeekValue(ValueName(row));
      // An item saved as empty text therefore returns as no item.
      if (value && value->type == RegDataType::String && !value->text.isEmpty()) SetItem(row, value->text);
    }
  } catch (const std::exception&) {
  }
}

void TClipboardGridItems::DeleteStoredBeyondCount() const {
  try {
    TTabrixReg reg;
    if (!reg.OpenSection(QString(rkConfigClipboard), false)) return;
    for (const QString& name : reg.GetValueNames()) {
      // Registry value names ignore case, so the prefix test does too. With 20 lines, Contents25
      // is deleted and Contents19 kept; a name whose rest is not a number is left alone.
      if (!name.startsWith(kContents, Qt::CaseInsensitive)) continue;
      bool number = false;
      const int row = name.mid(kContents.size()).toInt(&number);
      if (number && row >= lines_) reg.DeleteValue(name);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace tabrix
