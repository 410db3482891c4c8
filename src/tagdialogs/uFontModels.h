#pragma once
// The font dialog's face list (font groups, a separator, the screen fonts)
// and the group editor over the "Config\Fonts" settings.

#include "document/uTagDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tabrix {

/// One font group: its name and its fonts joined with ", ".
struct TFontGroup {
  QString Name;
  QString Fonts;
  bool operator==(const TFontGroup&) const = default;
};

/// The groups as the settings hold them, in their order.
QList<TFontGroup> ReadFontGroups();

/// The separator between the groups and the screen fonts.
inline const QString kFontGroupSeparator = QStringLiteral("------------------------");

/// The face box of the font dialog.
class TFontFaceList {
 public:
  /// Groups first, then (only with groups) the separator, then the fonts.
  void Fill(const QList<TFontGroup>& groups, const QStringList& screenFonts);

  QStringList Items;
  QList<TFontGroup> Groups;
  /// The index of the first screen font; -1 without groups.
  int FontGroupLimit = -1;
  /// The last index chosen that was no separator; -1 after filling.
  int LastFontIndex = -1;

  bool IsGroup(int index) const { return FontGroupLimit > 0 && index >= 0 && index < FontGroupLimit - 1; }
  bool IsSeparator(int index) const { return FontGroupLimit > 0 && index == FontGroupLimit - 1; }
  /// The item to select for a face: the item equal to it, else the first
  /// group whose font list equals it (case ignored); -1 for none.
  int IndexOfFace(const QString& face) const;
  /// A choice in the box: the index that stays selected (the last one for
  /// the separator); font.face becomes what the sample shows (a group's
  /// first font).
  int Choose(int index, THTMLFont& font);
  /// On OK: a group gives font.face its whole list; anything else leaves it.
  void ResolveFace(int index, THTMLFont& font) const;
};

/// The group editor's work on the settings: every change is written at once,
/// and Cancel puts back what the settings held when the editor opened.
class TFontGroupEditor {
 public:
  /// Takes the snapshot Cancel restores.
  TFontGroupEditor();

  QStringList GroupNames;  ///< in the box's order
  QString Selected;        ///< the group being edited; empty for none
  QStringList Fonts;       ///< its fonts

  /// Loads the group's fonts (none for an empty name).
  void LoadGroup(const QString& name);
  /// Writes the selected group's fonts.
  void SaveGroup();
  /// A new, empty group at the top, selected. False for a blank name or one
  /// already there.
  bool AddGroup(const QString& name);
  /// Deletes the selected group and selects the first one left.
  void RemoveGroup();
  /// Appends the fonts not yet in the group.
  void AddFonts(const QStringList& fonts);
  /// Removes the fonts at the rows.
  void RemoveFonts(QList<int> rows);
  /// Moves one font a place up (-1) or down (+1); false when it cannot move.
  bool MoveFont(int row, int step);
  /// Puts every group back as it was at opening.
  void Cancel();
  /// The sample page of the group's fonts.
  QString SampleHtml() const;

 private:
  QList<TFontGroup> snapshot_;
};

}  // namespace tabrix
