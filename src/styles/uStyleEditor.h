#pragma once
// What the style editor ("Edit Styles") does, without widgets: the state of
// its controls as plain texts and check marks, filled from a library style
// and read back into one, the choices of its drop-down lists, and the checks
// and question before a style is saved.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "styles/uStyleSheet.h"

namespace tabrix {

enum class TStyleControlKind { Edit, Number, Combo, Check, Radio, Colour };

/// One control of the editor (a radio group counts as one, its buttons
/// named in Buttons).
struct TStyleControl {
  QString Name;
  TStyleControlKind Kind;
  /// For a combo: the name of its item list (see TStyleEditorModel::Items).
  QString List;
  QStringList Buttons;
};

/// The controls' state: the text of every edit, number box, combo and colour
/// control by name, and the names of the checked boxes and radio buttons.
struct TStyleFields {
  QHash<QString, QString> Text;
  QSet<QString> Checked;
  QString text(const QString& name) const { return Text.value(name); }
  bool checked(const QString& name) const { return Checked.contains(name); }
  bool operator==(const TStyleFields&) const = default;
};

class TStyleEditorModel {
 public:
  /// fonts: the screen's font names; tags: the tag box's names.
  TStyleEditorModel(QStringList fonts, QStringList tags);

  /// Every control, in the order of the form's panels.
  static const std::vector<TStyleControl>& Controls();
  /// The items of a list: "units", "font", "appliesTo", "align", "case",
  /// "whiteSpace", "listStyle", "listPosition", "alignment", "float",
  /// "clear", "borderSize", "borderStyle", "tags".
  const QStringList& Items(const QString& list) const;

  /// Every box empty, every combo at its first item, nothing checked.
  TStyleFields ClearFields() const;
  /// The controls showing a style, from cleared controls. A choice is
  /// found among its items ignoring case; one that is none of them leaves
  /// the combo at its first item, except a font, which shows as it is.
  TStyleFields PopulateFields(const TStyleSheet& style) const;
  /// The style the controls describe.
  TStyleSheet ReadAllFields(const TStyleFields& fields) const;

  /// The anchor states apply to a style on the tag "A" only.
  static bool AnchorEnabled(const QString& tag) { return tag == QLatin1String("A"); }
  /// The position boxes apply to a fixed background only.
  static bool PositionEnabled(const TStyleFields& fields) { return fields.checked(QStringLiteral("radFixed")); }
  /// Checking one decoration unchecks the others.
  static void CheckDecoration(TStyleFields& fields, const QString& box, bool checked);

  /// Saves the controls' style under its trimmed name, asking before a
  /// style of that name is replaced; warnings and refusals are shown. True
  /// when written; else focus names the control to focus (or is empty).
  bool SaveStyle(const TStyleFields& fields, QString* focus = nullptr) const;

 private:
  QHash<QString, QStringList> lists_;
};

/// The red, green and blue of a colour control's text: "r,g,b" in decimal,
/// or six hexadecimal digits with or without "#"; -1 each for any other text.
void ColourTextToRGB(const QString& text, int& red, int& green, int& blue);

/// The tag names of the program folder's "HTMLSpec3_2.stx", sorted; none
/// when the file cannot be read.
QStringList StyleEditorTags();
/// The screen's font names, sorted.
QStringList StyleEditorFonts();

}  // namespace tabrix
