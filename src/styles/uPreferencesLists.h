#pragma once
// The list pages of the Preferences dialog without their widgets: the file
// filters, the AutoReplace pairs, the external browsers and the spelling
// dictionaries; and where a click in the syntax-colour sample lands.

#include "common/uOptions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace tabrix {

// ------------------------------------------------------------ file filters

/// The filters as lines "description=patterns" and the one selected.
class TFilterList {
 public:
  QStringList Lines;
  int Selected = -1;

  /// Takes the lines and selects the first.
  void Load(const QStringList& lines);
  QStringList Captions() const;
  QString Caption(int index) const;
  /// The description and the patterns of the selected filter (the
  /// patterns of the first filter of that description).
  QString Description() const;
  QStringList Patterns() const;
  /// A new filter at the top, selected; refused when empty or when a
  /// caption equals it.
  bool AddFilter(const QString& description);
  /// Removes the selected filter; the one now at its place (or the last)
  /// is selected.
  void RemoveFilter();
  /// A pattern at the top of the selected filter unless it holds it.
  bool AddPattern(const QString& pattern);
  void RemovePattern(int index);
  /// The selected filter's description as typed.
  void SetDescription(const QString& description);

 private:
  void Store(const QString& description, const QStringList& patterns);
};

// --------------------------------------------------------- AutoReplace

/// The grid of AutoReplace pairs: at least six rows, empty ones at the end.
class TReplaceGrid {
 public:
  TReplaceGrid() : Rows(kMinRows) {}
  static constexpr int kMinRows = 6;
  TReplacementRows Rows;

  void Load(const TReplacementRows& pairs);
  /// The row whose first cell holds text (case ignored), or -1.
  int FindRow(const QString& text) const;
  /// Where a new pair goes: the first empty row of six, else a new row.
  int FreeRow();
  /// Overwrites the row holding the text, or fills a free one; the row.
  int AddPair(const QString& text, const QString& replacement);
  /// Deletes a row and fills up to six again.
  void DeleteRow(int row);
  /// The caption of the Add button for the two edits: "&Replace" when the
  /// text is listed, "&Add" otherwise; empty when the button is disabled.
  QString AddCaption(const QString& text, const QString& replacement) const;
};

// --------------------------------------------------------------- browsers

/// One browser of the list: what the user reads and the program to start.
struct TBrowserEntry {
  QString description;
  QString program;
  bool operator==(const TBrowserEntry&) const = default;
};
using TBrowserEntries = QList<TBrowserEntry>;

/// The listed browsers, read as names and data apart.
TBrowserEntries ReadBrowserList();
/// Rewrites the browser values (one per description, the later winning)
/// in one store batch and saves the settings; the bookmark-file value and
/// the last-used browser beside them are kept. False, with the reason, when
/// the list could not be stored or the settings could not be saved.
bool WriteBrowserList(const TBrowserEntries& entries, QString* reason = nullptr);
/// Lines "description|program" of a search made entries.
TBrowserEntries BrowsersFromSearch(const QStringList& lines);

// ------------------------------------------------------------ dictionaries

/// A language of the dictionaries page.
struct TDictionaryLanguage {
  QString name;  ///< "American"
  QString code;  ///< "ssceam"
  bool checked = false;
};

/// The languages whose hunspell dictionary is found in the folders, sorted
/// by name, checked when "MainLexFiles" names them.
QList<TDictionaryLanguage> InstalledLanguages(const QStringList& folders, const QString& mainLexFiles);
/// "MainLexFiles" of the checked languages: their ".tlx" names, then their
/// "1.clx" names.
QString MainLexFilesOf(const QList<TDictionaryLanguage>& languages);
/// Stores the choice in the user's spelling key with "MainLexPath" (the
/// program folder's "Spell"); false when it could not be written.
bool WriteDictionaryChoice(const QString& mainLexFiles);

// ------------------------------------------------------ syntax colour sample

/// The text of the syntax-colour sample (lines joined with CR LF).
QString SyntaxSampleText();
/// The class name chosen by a click at a character of the sample; empty
/// where a click chooses nothing.
QString SampleElementAt(int position);

}  // namespace tabrix
