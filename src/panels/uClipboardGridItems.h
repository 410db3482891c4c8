#pragma once
// The items of the MultiLine Clipboard, without widgets: one text per row,
// line breaks held as CR LF. The grid shows the first LineCount rows; rows
// the count drops keep their items for the rest of the run, so raising the
// count again shows them. With SaveClipboard on the registry's
// Config\Clipboard holds a "Contents<row>" value per shown row that has an
// item, from one run of the program to the next.

#include <QMap>
#include <QString>
#include <optional>

namespace tabrix {

class TClipboardGridItems {
 public:
  static constexpr int kMaxLines = 99;
  static constexpr int kDefaultLines = 20;

  int LineCount() const { return lines_; }
  /// Clamped to 1..99.
  void SetLineCount(int lines);

  /// The row's whole text; none when the row holds no item.
  std::optional<QString> Item(int row) const;
  /// The row's item becomes text, its line breaks as CR LF.
  void SetItem(int row, const QString& text);
  void DeleteItem(int row);
  /// Every item goes, those of rows no longer shown too.
  void DeleteAll();
  /// True when no shown row holds a text that is not empty.
  bool AllEmpty() const;
  /// True unless the row holds a text that is not blank after trimming.
  bool ItemBlank(int row) const;

  /// What the grid shows for an item: the text before its first CR LF.
  static QString FirstLine(const QString& text);

  /// Writes the shown rows (a value per item, none for an empty row) with
  /// saving on; with saving off the key goes. Failures are passed over.
  void Store(bool save) const;
  /// Reads the shown rows' values into items with saving on: a value that
  /// is missing, empty or not text gives no item.
  void Load(bool save);
  /// Deletes the stored values of the rows beyond the count.
  void DeleteStoredBeyondCount() const;

 private:
  int lines_ = kDefaultLines;
  QMap<int, QString> items_;
};

}  // namespace tabrix
