/*
 * Runs the spelling check and the thesaurus lookup, and owns the one spelling engine and its
 * session. The engine is made on first use; a session must be open before a check can open blocks.
 * A check loops over blocks of text and their words until it must ask, then returns with the word
 * and its suggestions in fields; Answer applies the reply and resumes the loop. Replacements go
 * into the engine's block and the document together, so positions in both stay in step. The
 * thesaurus lookup turns the engine's category names into readable ones and back.
 */
#include "document/uSpelling.h"

#include "document/fDoc.h"
#include "document/uContextMenu.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"

#include <QFileInfo>

namespace tabrix {

// The id belongs to the engine that gave it, so installing another engine sets it back to 0;
// OpenNextBlock fails the check while it is below 1.
qint16 SpellSession = 0;
// Words ignored across the checks of one session. That the list exists is also what marks the
// session as open.
std::unique_ptr<QStringList> SpellIgnoreList;

namespace {

const QString kSpellError = QStringLiteral("An error occurred while checking the spelling of this document.");
const QString kDictionaryError = QStringLiteral("Tabrix could not open your dictionary file.");

// A reference to the holder, so that SpellEngine can fill it and InstallSpellEngine can replace
// it.
std::unique_ptr<TSpellEngine>& Engine() {
  static std::unique_ptr<TSpellEngine> engine;
  return engine;
}

TThesaurusFactory& ThesaurusFactory() {
  static TThesaurusFactory factory;
  return factory;
}

// The session as the editor's pop-up sees it.
class TSessionSpelling final : public IContextSpelling {
 public:
  bool IsOpen() const override { return SpellIgnoreList != nullptr; }
  bool IsIgnored(const QString& word) const override { return SpellIgnoreList && SpellIgnoreList->contains(word); }
  bool Suggest(const QString& word, QStringList& suggestions) override {
    const int checked = SpellEngine().CheckWord(word);
    // Errors are negative and must be sorted out first: a negative number has high bits set and
    // could pass the flag test by chance. A word spelled correctly gives false as well.
    if (checked < 0 || !(checked & ssceMisspelledWord)) return false;
    return SpellEngine().Suggest(word, suggestions) >= 0;
  }
};

TSessionSpelling& SessionSpelling() {
  static TSessionSpelling spelling;
  return spelling;
}

// Holds a plain reference, so the document window must outlive the target.
class TDocumentSpellTarget final : public ISpellTarget {
 public:
  explicit TDocumentSpellTarget(TfrmDoc& doc) : doc_(doc) {}
  int SelStart() const override { return doc_.GetSelStart(); }
  int SelLength() const override { return doc_.GetSelLength(); }
  QString SelText() const override { return doc_.SelText(); }
  QString NextTextElement(int& position) const override { return doc_.NextTextElement(position); }
  void SelectRange(int start, int length) override { doc_.SelectRange(start, length); }
  void SetSelText(const QString& text) override { doc_.SetSelText(text); }

 private:
  TfrmDoc& doc_;
};

void ShowSpellError(const QString& text) { MessageDlg(text, mtError, mbOK); }

}  // namespace

// The dictionary places are looked up when the engine is made, not at each call.
TSpellEngine& SpellEngine() {
  if (!Engine())
    Engine() = std::make_unique<TSpellEngine>(StoredMainLexFiles(), DefaultDictionaryFolders(), AuthorDictionaryFile());
  return *Engine();
}

// Passing null is allowed: the next SpellEngine call then makes the standard engine. The old
// engine is destroyed here, so no TSpellCheck may still be using it.
void InstallSpellEngine(std::unique_ptr<TSpellEngine> engine) {
  FreeSpellSession();
  SpellSession = 0;
  Engine() = std::move(engine);
}

void OpenSpellSession() {
  // A second call keeps the running session and the words ignored so far.
  if (SpellIgnoreList) return;
  SpellEngine().OpenSession();
  SpellSession = SpellEngine().GetSid();
  SpellIgnoreList = std::make_unique<QStringList>();
  InstallContextSpelling(&SessionSpelling());
}

void FreeSpellSession() {
  if (SpellIgnoreList) InstallContextSpelling(nullptr);
  SpellIgnoreList.reset();
}

QString AuthorDictionaryFile() { return AppDir() + QStringLiteral("Spell/Uignore.tlx"); }

std::unique_ptr<IThesaurus> OpenThesaurus() {
  if (ThesaurusFactory()) return ThesaurusFactory()();
  return std::make_unique<TMyThesaurus>(FindThesaurusFiles(AppDir() + QStringLiteral("Spell/thesdbam.cth")));
}

void InstallThesaurusFactory(TThesaurusFactory factory) { ThesaurusFactory() = std::move(factory); }

std::unique_ptr<ISpellTarget> SpellTargetOf(TfrmDoc& doc) { return std::make_unique<TDocumentSpellTarget>(doc); }

// ---- the check

TSpellCheck::TSpellCheck(TSpellEngine& engine, ISpellTarget& target)
    : CheckResult(mrOk), engine_(engine), target_(target) {}

TSpellCheck::~TSpellCheck() {
  // A check dropped halfway still has a block open. block_ is -1 whenever none is, so a block is
  // not closed twice.
  if (block_ >= 0) engine_.CloseBlock(block_);
}

bool TSpellCheck::Start() {
  // Decided once, before the check itself starts selecting words in the document. The result is
  // true when a word waits for an answer.
  wholeDocument_ = target_.SelLength() == 0;
  position_ = 0;
  Run();
  return !finished_;
}

bool TSpellCheck::OpenNextBlock() {
  QString text;
  int offset = 0;
  if (wholeDocument_) {
    text = target_.NextTextElement(position_);
    offset = position_;
  } else if (!selectionDone_) {
    // A selection is a single block; the next call finds text empty and ends the check.
    selectionDone_ = true;
    text = target_.SelText();
    offset = target_.SelStart();
  }
  if (text.trimmed().isEmpty()) {
    finished_ = true;
    return false;
  }
  if (SpellSession < 1) {
    Fail();
    return false;
  }
  block_ = engine_.OpenBlock(text);
  if (block_ < 0) {
    Fail();
    return false;
  }
  blockOffset_ = offset;
  return true;
}

// The next element starts behind the block as the check left it: the
// replacements made in it have moved the document's later text along.
void TSpellCheck::EndBlock() {
  // The length must be read before the block is closed. A block at 100 that grew from 40 to 42
  // characters puts position_ at 142.
  const int length = int(engine_.BlockText(block_).size());
  engine_.CloseBlock(block_);
  block_ = -1;
  position_ = blockOffset_ + length;
}

void TSpellCheck::Fail() {
  if (block_ >= 0) engine_.CloseBlock(block_);
  block_ = -1;
  waiting_ = false;
  finished_ = true;
  // The caller sees a failure the same way as a cancel by the user.
  CheckResult = mrCancel;
  ShowSpellError(kSpellError);
}

// Ends with the check finished, by the end of the text or a failure, or with a word waiting. Each
// pass of the loop moves on a word, closes the block or returns; one that did none of these would
// meet the same word forever.
void TSpellCheck::Run() {
  waiting_ = false;
  while (!finished_) {
    if (block_ < 0 && !OpenNextBlock()) return;
    QString word;
    const int result = engine_.CheckBlock(block_, word);
    if (result < 0) {
      Fail();
      return;
    }
    // Tested before the end of the block, so a result carrying both flags would still have its
    // word handled.
    if (result & ssceMisspelledWord) {
      // The engine counts from the start of its block: a word at 7 in a block at 100 starts at 107
      // in the document.
      wordStart_ = blockOffset_ + engine_.GetBlockInfo(block_);
      // Words passed over are not selected: nobody would see it.
      if (ignoreAll_.contains(word) || (SpellIgnoreList && SpellIgnoreList->contains(word))) {
        engine_.NextBlockWord(block_);
        continue;
      }
      // Must come before ChangeWord, which replaces whatever is selected in the document.
      target_.SelectRange(wordStart_, int(word.trimmed().size()));
      const auto change = changeAll_.constFind(word);
      if (change != changeAll_.constEnd()) {
        ChangeWord(*change);
        continue;
      }
      Ask(word);
      return;
    }
    if (result & ssceEndOfBlock) {
      EndBlock();
      continue;
    }
    engine_.NextBlockWord(block_);
  }
}

void TSpellCheck::Ask(const QString& word) {
  Word = word;
  Suggestions.clear();
  SetChangeTo(QString());
  QStringList suggestions;
  if (engine_.Suggest(word, suggestions) < 0) {
    // SetChangeTo has just switched this off for the empty text; after an engine error it is
    // switched on again, so that suggestions can still be asked for.
    SuggestEnabled = true;
  } else {
    Suggestions = suggestions;
    if (!Suggestions.isEmpty()) SetChangeTo(Suggestions.first());
  }
  waiting_ = true;
}

// Needs the engine to stand on the word and the document to have it selected. Both copies get the
// same text, then the engine steps on.
void TSpellCheck::ChangeWord(const QString& replacement) {
  engine_.ReplaceBlockWord(block_, replacement);
  target_.SetSelText(replacement);
  engine_.NextBlockWord(block_);
}

bool TSpellCheck::AddToAuthorDictionary() {
  const QString path = AuthorDictionaryFile();
  if (!QFileInfo::exists(path)) engine_.CreateLex(path);
  const int lex = engine_.OpenLex(path);
  // Nothing has been recorded yet, so the false answer makes Answer run the check on the same word
  // again.
  if (lex <= 0) {
    ShowSpellError(kDictionaryError);
    return false;
  }
  // The word also joins the ignore lists of this check and of the session, so it is passed over
  // from now on, even if closing the dictionary reports an error.
  IgnoreAllList << Word;
  ignoreAll_.insert(Word);
  if (SpellIgnoreList) SpellIgnoreList->append(Word);
  engine_.AddToLex(lex, Word);
  if (engine_.CloseLex(lex) < 0) ShowSpellError(kDictionaryError);
  return true;
}

bool TSpellCheck::Answer(int action) {
  // Without a waiting word an answer changes nothing.
  if (!waiting_) return !finished_;
  switch (action) {
    case saCancel:
      engine_.CloseBlock(block_);
      block_ = -1;
      waiting_ = false;
      finished_ = true;
      CheckResult = mrCancel;
      return false;
    case saIgnore: engine_.NextBlockWord(block_); break;
    case saIgnoreAll:
      IgnoreAllList << Word;
      ignoreAll_.insert(Word);
      engine_.NextBlockWord(block_);
      break;
    case saChange: ChangeWord(ChangeTo); break;
    case saChangeAll:
      // The list holds pairs in a row, word then replacement: "teh", "the". For lookups the first
      // replacement chosen for a word stands.
      ChangeAllList << Word << ChangeTo;
      if (!changeAll_.contains(Word)) changeAll_.insert(Word, ChangeTo);
      ChangeWord(ChangeTo);
      break;
    case saAdd:
      // A dictionary that would not open leaves the word to be asked again.
      if (AddToAuthorDictionary()) engine_.NextBlockWord(block_);
      break;
    // An unknown action leaves the word waiting.
    default: return true;
  }
  Run();
  return !finished_;
}

void TSpellCheck::SetChangeTo(const QString& text) {
  ChangeTo = text;
  // -1 when the text is none of the suggestions. With "the" and "tea" listed, "tea" gives 1 and
  // enables both buttons, while "the" gives 0 and leaves SuggestEnabled off.
  Chosen = static_cast<int>(Suggestions.indexOf(text));
  ChangeEnabled = !text.isEmpty();
  SuggestEnabled = !text.isEmpty() && text != Suggestions.value(0);
}

void TSpellCheck::SuggestClick() {
  QStringList suggestions;
  if (engine_.Suggest(ChangeTo, suggestions) >= 0) {
    // Replaced before SetChangeTo, which looks the text up in this list. Without any suggestion
    // the typed text stays.
    Suggestions = suggestions;
    SetChangeTo(Suggestions.isEmpty() ? ChangeTo : Suggestions.first());
  }
  // Set last, because SetChangeTo switches it off for the first suggestion.
  SuggestEnabled = true;
}

void TSpellCheck::SuggestionClick(int index) {
  if (index >= 0 && index < Suggestions.size()) SetChangeTo(Suggestions.at(index));
}

// ---- the thesaurus

namespace {

struct TCategoryEnding {
  QLatin1String engine;
  QLatin1String display;
};
// No ending is the tail of another, in either column, so the first match is the only one and the
// order is free.
constexpr TCategoryEnding kEndings[] = {
    {QLatin1String(".n"), QLatin1String(" (noun)")},
    {QLatin1String(".v"), QLatin1String(" (verb)")},
    {QLatin1String(".adj"), QLatin1String(" (adjective)")},
    {QLatin1String(".adv"), QLatin1String(" (adverb)")},
};

}  // namespace

// Only the ending names the part of speech; a term with a dot inside
// ("St.Louis") keeps it.
QString TThesaurusLookup::DisplayForm(const QString& category) {
  // "run.v" becomes "run (verb)"; EngineForm turns it back before the synonyms are asked for.
  for (const TCategoryEnding& ending : kEndings)
    if (category.endsWith(ending.engine)) return category.chopped(ending.engine.size()) + ending.display;
  return category;
}

QString TThesaurusLookup::EngineForm(const QString& display) {
  for (const TCategoryEnding& ending : kEndings)
    if (display.endsWith(ending.display)) return display.chopped(ending.display.size()) + ending.engine;
  return display;
}

void TThesaurusLookup::SetWordText(const QString& text) {
  WordText = text;
  LookUpEnabled = !text.trimmed().isEmpty();
}

bool TThesaurusLookup::LookUp() {
  // Newest word first; a word already listed in any case is not added again and keeps its place.
  if (!Words.contains(WordText, Qt::CaseInsensitive)) Words.prepend(WordText);
  Categories.clear();
  Synonyms.clear();
  SuggestionList.clear();
  CategoryIndex = -1;
  for (const QString& category : thesaurus_.Categories(WordText)) Categories << DisplayForm(category);
  // An unknown word gives false and fills the suggestions instead; with categories found, the
  // first is selected at once so that synonyms are there to show.
  if (Categories.isEmpty()) {
    for (const QString& suggestion : thesaurus_.Suggestions(WordText)) SuggestionList << DisplayForm(suggestion);
    return false;
  }
  SelectCategory(0);
  return true;
}

void TThesaurusLookup::SelectCategory(int index) {
  // An index outside the list keeps the category and synonyms shown before.
  if (index < 0 || index >= Categories.size()) return;
  CategoryIndex = index;
  Synonyms = thesaurus_.Synonyms(EngineForm(Categories.at(index)));
}

}  // namespace tabrix
