#pragma once
// The definition list as the "Insert Definition List" dialog edits it: a
// heading and rows of a term with its definitions, read from the selected
// markup and written back as a fresh list.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tabrix {

/// One definition term: the term as shown and its definitions, one a line.
struct TDT {
  QString Term;
  QStringList Definitions;
  bool operator==(const TDT&) const = default;
};

class TDefListModel {
 public:
  /// The selection in; the definition list out after BuildDefinitionList.
  QString TagText;
  QString Heading;
  /// The grid's rows; never empty once parsed.
  QList<TDT> Rows{TDT{}};

  /// Reads TagText: the heading between "<lh>" and "</lh>", then each
  /// "<dt>" term with the "<dd>" definitions that follow it. Markers are
  /// found in any letter case; a term or definition ends at the first
  /// marker of the list that follows it. Line ends read as blanks and what
  /// is copied out is trimmed (of a DL element's items, only ASCII blanks).
  /// An empty selection gives one empty row.
  void ParseDefinitionList();
  /// Writes TagText from the heading and the rows; a row with a blank term
  /// and no definitions is left out, and so are empty definitions, unless
  /// they are the page's own left as they were.
  void BuildDefinitionList();

  /// One empty row more at the end.
  void AddTerm();
  /// Takes the row out; the last remaining row is emptied instead.
  void RemoveTerm(int row);
  /// The row's definitions from the memo's lines, one a line; a memo that
  /// shows what the row holds (DefinitionsText) leaves the row as it is.
  void SetDefinitions(int row, const QString& memoText);
  /// The memo's text for the row: its definitions, one a line.
  QString DefinitionsText(int row) const;
  /// "Definitions For " and the term, or "Definitions" for an empty term.
  static QString DefinitionsCaption(const QString& term);

 private:
  /// What ParseDefinitionList read of a DL element: the list is then edited
  /// in place, and what the user left alone keeps its markup.
  struct TRead {
    QString Source, Heading;
    QList<TDT> Rows;
  };
  std::optional<TRead> read_;
  QString EditedList() const;
};

}  // namespace tabrix
