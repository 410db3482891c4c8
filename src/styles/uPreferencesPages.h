#pragma once
// The Preferences dialog's pages without their widgets: one row per control
// that stands for a setting, the values the dialog shows, the rules between
// them (boxes that exclude each other, numbers held in range, the colour
// cell of the background, the code-completion mode, the viewer choice) and
// the editable extensions. The dialog reads everything once when it is made
// and writes it back only on OK.

#include "common/uOptions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>

namespace tabrix {

enum class TPrefKind {
  Check,  ///< a check box: bool
  Spin,   ///< a number box: int in [min, max]
  Track,  ///< a track bar: int in [min, max]
  Combo,  ///< a drop-down list: the item index (setting = index + offset)
  Radio,  ///< a group of radio buttons: the index of the one checked
  Edit,   ///< a text box: the text
};

/// One control of the pages and the setting behind it.
struct TPreferenceField {
  const char* control;
  TPrefKind kind;
  int readOption;       ///< TOption read into the control, -1 for a preview value
  int writeOption;      ///< TOption written from it, -1 for a preview value
  const char* preview;  ///< the preview's setting (its stored name), or null
  int previewDefault;
  bool inverted = false;  ///< a check box that shows the opposite of the setting
  int min = 0, max = 0;
  int offset = 0;
};

/// Every control of the pages General, Environment Settings, Editing Window,
/// HTML Specific, File Types, Code Completion, SCOUT, Directories and
/// Publishing, in the order their writers run.
std::span<const TPreferenceField> PreferenceFields();
const TPreferenceField* FindPreferenceField(const QString& control);

/// A typed number held in range when the box loses focus or on OK: text
/// that is no number, or empty, gives empty; below min gives min, above max
/// gives max, also when it has too many digits for any number.
int ClampNumber(const QString& text, int min, int max, int empty);

/// The cell of the background colour grid that shows a stored "RRGGBB"
/// text; cell 8 when the text is no colour or no cell shows it.
int BackgroundCellOf(const QString& text);
/// "RRGGBB" of a cell of the grid.
QString BackgroundTextOf(int cell);

/// The values of the nine pages.
class TPreferencesPages {
 public:
  explicit TPreferencesPages(TTabrixOptions& options) : options_(options) {}

  /// Reads every control's value from the settings; a setting that cannot
  /// be read leaves its control at the setting's default.
  void Read();
  /// Writes every value back, page by page; a page that fails to write
  /// stops there and the next page still runs.
  void Write();

  QVariant Value(const QString& control) const { return values_.value(control); }
  bool Checked(const QString& control) const { return values_.value(control).toBool(); }
  /// Sets a control's value as a user would; checking one of two boxes that
  /// exclude each other unchecks the other.
  void SetValue(const QString& control, const QVariant& value);
  /// A number box lost focus: its text held in range. Returns the number.
  int CommitNumber(const QString& control, const QString& text);

  /// The marked cell of the background colour grid.
  int BackgroundCell = 8;
  /// Whether "System Web Engine" may be chosen as the viewer.
  bool ViewerChoiceEnabled() const;

  // The editable extensions of the File Types page.
  QStringList Extensions;
  /// Adds an extension unless it is empty or the list already holds it
  /// (a leading "." and case ignored); true when added.
  bool AddExtension(const QString& text);
  void RemoveExtension(int index);

 private:
  QVariant ReadField(const TPreferenceField& field) const;
  void WriteField(const TPreferenceField& field);

  TTabrixOptions& options_;
  QHash<QString, QVariant> values_;
};

}  // namespace tabrix
