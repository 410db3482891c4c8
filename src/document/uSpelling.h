#pragma once
// Spelling and the thesaurus as the document window uses them: the run's
// one spelling session, the check of a document or a selection as steps
// that the Spelling dialog's buttons advance, and the Thesaurus dialog's
// look-ups. No widgets here: the dialogs (fSpellDlg.h, fThesaurus.h) show
// what these classes decide.

#include "platform/SpellEngine.h"
#include "platform/Thesaurus.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tabrix {

class TfrmDoc;

/// The spelling session of the run: below 1 when none could be opened.
extern qint16 SpellSession;
/// The words the author added to the dictionary in this run; none until
/// the first spelling check opens the session.
extern std::unique_ptr<QStringList> SpellIgnoreList;

/// The engine of the run, made on first use over the chosen dictionaries.
TSpellEngine& SpellEngine();
/// Puts an engine in place of the run's (tests); the session and the list
/// of added words start again.
void InstallSpellEngine(std::unique_ptr<TSpellEngine> engine);
/// Opens the session when the list of added words does not exist yet, and
/// makes the list; the editor's pop-up then offers suggestions.
void OpenSpellSession();
/// Frees the list of added words (at shutdown).
void FreeSpellSession();
/// The author's dictionary: "Spell/Uignore.tlx" in the program folder.
QString AuthorDictionaryFile();

/// The thesaurus a Thesaurus dialog opens: over "Spell/thesdbam.cth".
using TThesaurusFactory = std::function<std::unique_ptr<IThesaurus>()>;
std::unique_ptr<IThesaurus> OpenThesaurus();
/// Puts another thesaurus in place (tests); an empty one restores it.
void InstallThesaurusFactory(TThesaurusFactory factory);

/// The document a check works on.
class ISpellTarget {
 public:
  virtual ~ISpellTarget() = default;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  virtual QString SelText() const = 0;
  /// The next text element with more than blanks at or after position
  /// (moved to its start); empty when none is left.
  virtual QString NextTextElement(int& position) const = 0;
  virtual void SelectRange(int start, int length) = 0;
  /// Replaces the selection.
  virtual void SetSelText(const QString& text) = 0;
};
std::unique_ptr<ISpellTarget> SpellTargetOf(TfrmDoc& doc);

/// The Spelling dialog's answers (Action).
enum TSpellAction : int {
  saNone = 0,
  saIgnore = 1,
  saIgnoreAll = 2,
  saChange = 3,
  saChangeAll = 4,
  saAdd = 5,
  saCancel = 7,
};

/// One check of a selection, or of every text element of a document, word
/// by word. Start runs up to the first word to ask about; each Answer runs
/// up to the next. The dialog shows Word, ChangeTo and Suggestions and
/// enables its buttons from ChangeEnabled and SuggestEnabled.
class TSpellCheck {
 public:
  TSpellCheck(TSpellEngine& engine, ISpellTarget& target);
  ~TSpellCheck();

  /// Begins the check; false when it ended at once.
  bool Start();
  /// The answer to the word asked about; false when the check has ended.
  bool Answer(int action);
  /// A word waits for an answer.
  bool Waiting() const { return waiting_; }
  bool Finished() const { return finished_; }
  /// Where the word asked about starts in the document.
  int WordStart() const { return wordStart_; }
  /// The modal result to end with: mrOk, or mrCancel after Cancel or a
  /// failure (whose message has been shown).
  int CheckResult;

  /// txtWord: the word asked about.
  QString Word;
  /// txtChange: the replacement; set it through SetChangeTo.
  QString ChangeTo;
  QStringList Suggestions;
  /// lstSuggestions: the suggestion shown chosen, the one ChangeTo holds;
  /// -1 when ChangeTo is none of them.
  int Chosen = -1;
  bool ChangeEnabled = false;
  bool SuggestEnabled = false;
  void SetChangeTo(const QString& text);
  /// "Suggest": suggestions for ChangeTo.
  void SuggestClick();
  /// A suggestion chosen in the list, by mouse or keys: that one becomes
  /// ChangeTo.
  void SuggestionClick(int index);

  QStringList IgnoreAllList;
  /// Pairs: a word, then its replacement.
  QStringList ChangeAllList;

 private:
  void Run();
  bool OpenNextBlock();
  void EndBlock();
  void Fail();
  void Ask(const QString& word);
  void ChangeWord(const QString& replacement);
  bool AddToAuthorDictionary();

  TSpellEngine& engine_;
  ISpellTarget& target_;
  bool wholeDocument_ = true;
  bool selectionDone_ = false;
  int position_ = 0;
  int block_ = -1;
  int blockOffset_ = 0;
  int wordStart_ = 0;
  bool waiting_ = false;
  bool finished_ = false;
  QSet<QString> ignoreAll_;
  QHash<QString, QString> changeAll_;
};

/// The Thesaurus dialog's state: the word and its history (cmbWord), the
/// categories in display form and the synonyms of the chosen one.
class TThesaurusLookup {
 public:
  explicit TThesaurusLookup(IThesaurus& thesaurus) : thesaurus_(thesaurus) {}

  /// A category as shown: ".n" " (noun)", ".v" " (verb)", ".adj"
  /// " (adjective)", ".adv" " (adverb)"; and back.
  static QString DisplayForm(const QString& category);
  static QString EngineForm(const QString& display);

  QString WordText;
  QStringList Words;
  bool LookUpEnabled = false;
  void SetWordText(const QString& text);
  /// Looks up WordText: true when it has categories (the first is then
  /// chosen); otherwise SuggestionList holds what to offer instead.
  bool LookUp();
  QStringList Categories;
  int CategoryIndex = -1;
  QStringList Synonyms;
  QStringList SuggestionList;
  void SelectCategory(int index);

 private:
  IThesaurus& thesaurus_;
};

}  // namespace tabrix
