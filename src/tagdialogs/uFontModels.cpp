/*
 * Keeps the rows of a face box in step with the font groups behind them, and edits those groups
 * directly in the settings. In the face list a row number tells what the row is, so Fill has to
 * run before the choosing and resolving methods mean anything. The editor works on one selected
 * group at a time: each change alters the lists in memory and then writes to the settings. Its
 * constructor's snapshot is what makes a later Cancel possible.
 */
#include "tagdialogs/uFontModels.h"

#include "common/uOptions.h"

#include <algorithm>
#include <functional>

namespace tabrix {

QList<TFontGroup> ReadFontGroups() {
  TTabrixOptions& options = TabrixOptions();
  QStringList names;
  options.GetFontNames(names);
  QList<TFontGroup> groups;
  for (const QString& name : names) groups << TFontGroup{name, options.ReadFont(name)};
  return groups;
}

void TFontFaceList::Fill(const QList<TFontGroup>& groups, const QStringList& screenFonts) {
  Groups = groups;
  LastFontIndex = -1;
  Items.clear();
  for (const TFontGroup& group : groups) Items << group.Name;
  // Without groups there is no separator, and a limit of -1 makes IsGroup and IsSeparator false
  // for every row.
  if (groups.isEmpty()) {
    FontGroupLimit = -1;
  } else {
    Items << kFontGroupSeparator;
    // With two groups, rows 0 and 1 are the groups, row 2 is the separator and the limit is 3, the
    // first screen font.
    FontGroupLimit = static_cast<int>(Items.size());
  }
  Items << screenFonts;
}

int TFontFaceList::IndexOfFace(const QString& face) const {
  const int exact = static_cast<int>(Items.indexOf(face));
  if (exact >= 0 && !IsSeparator(exact)) return exact;
  // Groups fill the first rows, so a position in Groups is also the row in Items.
  for (int i = 0; i < Groups.size(); ++i)
    if (Groups[i].Fonts.compare(face, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TFontFaceList::Choose(int index, THTMLFont& font) {
  if (IsSeparator(index)) return LastFontIndex;
  LastFontIndex = index;
  // For the group list "Arial, Helvetica" the face becomes "Arial" here, and ResolveFace later
  // puts in the whole list.
  if (IsGroup(index)) font.face = Groups[index].Fonts.section(QLatin1Char(','), 0, 0);
  else if (index >= 0 && index < Items.size()) font.face = Items[index];
  return index;
}

void TFontFaceList::ResolveFace(int index, THTMLFont& font) const {
  if (IsGroup(index)) font.face = Groups[index].Fonts;
}

TFontGroupEditor::TFontGroupEditor() : snapshot_(ReadFontGroups()) {
  for (const TFontGroup& group : snapshot_) GroupNames << group.Name;
}

void TFontGroupEditor::LoadGroup(const QString& name) {
  Selected = name.trimmed().isEmpty() ? QString() : name;
  Fonts.clear();
  if (Selected.isEmpty()) return;
  const QString list = TabrixOptions().ReadFont(Selected);
  // Splitting an empty string would give one empty font instead of none.
  if (!list.isEmpty()) Fonts = list.split(QStringLiteral(", "));
}

void TFontGroupEditor::SaveGroup() {
  if (!Selected.isEmpty()) TabrixOptions().WriteFont(Selected, Fonts.join(QStringLiteral(", ")));
}

// Names are compared with case and stored untrimmed; trimming serves only to refuse a blank name.
bool TFontGroupEditor::AddGroup(const QString& name) {
  if (name.trimmed().isEmpty() || GroupNames.contains(name)) return false;
  GroupNames.prepend(name);
  TabrixOptions().WriteFont(name, QString());
  LoadGroup(name);
  return true;
}

void TFontGroupEditor::RemoveGroup() {
  if (Selected.isEmpty()) return;
  TabrixOptions().DeleteFont(Selected);
  GroupNames.removeAll(Selected);
  // With no group left, value(0) is an empty string, and LoadGroup then clears the selection and
  // the fonts.
  LoadGroup(GroupNames.value(0));
}

void TFontGroupEditor::AddFonts(const QStringList& fonts) {
  for (const QString& font : fonts)
    if (!font.isEmpty() && !Fonts.contains(font)) Fonts << font;
  SaveGroup();
}

void TFontGroupEditor::RemoveFonts(QList<int> rows) {
  // Highest row first, so a removal doesn't shift the rows still to come: for rows 1 and 3, row 3
  // goes first and row 1 keeps its place.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows)
    if (row >= 0 && row < Fonts.size()) Fonts.removeAt(row);
  SaveGroup();
}

bool TFontGroupEditor::MoveFont(int row, int step) {
  const int to = row + step;
  if (row < 0 || row >= Fonts.size() || to < 0 || to >= Fonts.size()) return false;
  Fonts.move(row, to);
  SaveGroup();
  return true;
}

void TFontGroupEditor::Cancel() {
  TTabrixOptions& options = TabrixOptions();
  // Deleting every present group first also drops those added since opening; the snapshot then
  // goes back in its own order. Only the settings are restored, not the lists in this object.
  for (const TFontGroup& group : ReadFontGroups()) options.DeleteFont(group.Name);
  for (const TFontGroup& group : snapshot_) options.WriteFont(group.Name, group.Fonts);
}

QString TFontGroupEditor::SampleHtml() const {
  QString body;
  for (const QString& font : Fonts)
    body += QStringLiteral("<FONT FACE=\"%1\">%1</FONT><BR>").arg(font.toHtmlEscaped());
  return QStringLiteral("<HTML><HEAD></HEAD><BODY><CENTER>") + body + QStringLiteral("</CENTER></BODY></HTML>");
}

}  // namespace tabrix
