#pragma once
// The spelling engine: hunspell dictionaries behind a session that checks
// texts a word at a time ("blocks"), checks and suggests single words, and
// keeps the author's own word list. Positions are characters of the text
// handed in (QString indices), never bytes.
//
// A block is a copy of one text with a cursor. CheckBlock moves the cursor
// to the next word the dictionaries do not know and reports it; the caller
// then replaces it (ReplaceBlockWord) and/or steps past it (NextBlockWord).
// Checking again without a step reports the same word again.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

class Hunspell;

namespace tabrix {

/// One word of a text: its first character and its letters.
struct TSpellWord {
  int Start = 0;
  QString Text;
  int End() const { return Start + int(Text.size()); }
};

/// The next word of text at or after from: a run of letters of any script
/// (with their combining marks) whose inner apostrophes (' or U+2019) join
/// letters. A run touching a digit or an entity ("&amp;", "&#233;") is passed
/// over, as are the letters of the entity itself. False when none is left.
bool NextSpellWord(QStringView text, int from, TSpellWord& word);

// CheckBlock's result bits.
inline constexpr int ssceMisspelledWord = 1;
inline constexpr int ssceEndOfBlock = 64;
// Failures (negative results).
inline constexpr int ssceBadSession = -1;
inline constexpr int ssceBadBlock = -2;
inline constexpr int ssceFileOpenError = -4;
inline constexpr int ssceBadLex = -6;

/// The hunspell dictionaries of a set of languages: a word is right when
/// one of them knows it.
class THunspellDictionaries {
 public:
  THunspellDictionaries();
  ~THunspellDictionaries();
  THunspellDictionaries(const THunspellDictionaries&) = delete;
  THunspellDictionaries& operator=(const THunspellDictionaries&) = delete;

  /// Loads "NAME.aff" and "NAME.dic" (en_US) from the first folder holding
  /// both; false when none does.
  bool Load(const QString& name, const QStringList& folders);
  bool IsEmpty() const { return dictionaries_.empty(); }
  bool Spell(const QString& word) const;
  /// Suggestions of every dictionary in turn, without repeats.
  QStringList Suggest(const QString& word) const;
  /// Accepts the word for the rest of the session.
  void Add(const QString& word);

 private:
  struct TDictionary;
  std::vector<std::unique_ptr<TDictionary>> dictionaries_;
};

/// Where hunspell dictionaries are looked for: the program folder's "Spell",
/// then the system's hunspell folder.
QStringList DefaultDictionaryFolders();

/// The hunspell names ("en_US") of the languages chosen in the value
/// "MainLexFiles" (comma-separated engine file names such as "ssceam.tlx,
/// sscebr1.clx"), in their order, without repeats; unknown codes are left out.
QStringList DictionaryNamesOf(const QString& mainLexFiles);

/// The languages chosen in the store (HKEY_CURRENT_USER
/// "Software\Wintertree\SSCE", value "MainLexFiles"); empty when none.
QString StoredMainLexFiles();

/// The author's word list: a UTF-8 text file, one word a line.
/// Reading drops the lines that are not valid UTF-8 and the empty ones.
QStringList ReadWordListFile(const QString& path);

class TSpellEngine {
 public:
  /// An engine over the languages named in mainLexFiles, found in folders
  /// (when none is found, "en_US"), with the author's word list authorLex.
  TSpellEngine(QString mainLexFiles, QStringList folders, QString authorLex);
  virtual ~TSpellEngine();
  TSpellEngine(const TSpellEngine&) = delete;
  TSpellEngine& operator=(const TSpellEngine&) = delete;

  /// Loads the dictionaries and the author's word list.
  virtual void OpenSession();
  /// 1 once a session with at least one dictionary is open, else 0.
  virtual qint16 GetSid() const { return sid_; }

  /// A block over a copy of text; its number (>= 0), or negative.
  virtual int OpenBlock(const QString& text);
  /// From the cursor on: ssceMisspelledWord with the word (the cursor on
  /// it), or ssceEndOfBlock; negative on failure.
  virtual int CheckBlock(int block, QString& word);
  /// The cursor: where the current word starts in the block's text.
  virtual int GetBlockInfo(int block) const;
  /// The block's text with the replacements made so far.
  QString BlockText(int block) const;
  virtual void ReplaceBlockWord(int block, const QString& replacement);
  virtual void NextBlockWord(int block);
  virtual void CloseBlock(int block);

  /// ssceMisspelledWord when the dictionaries do not know the word, 0 when
  /// they do; negative without a session.
  virtual int CheckWord(const QString& word);
  /// The count of suggestions (at most 16) put into suggestions; negative
  /// without a session.
  virtual int Suggest(const QString& word, QStringList& suggestions);

  /// Makes an empty word list file and its folder; 0, or ssceFileOpenError.
  virtual int CreateLex(const QString& path);
  /// Opens a word list for adding; its number (> 0), or ssceFileOpenError
  /// when the file cannot be read and written.
  virtual int OpenLex(const QString& path);
  /// Adds the word to the open list and to the session; 0, or ssceBadLex.
  virtual int AddToLex(int lex, const QString& word);
  /// Writes the list back; 0, or ssceFileOpenError when it could not be.
  virtual int CloseLex(int lex);

 protected:
  /// Whether the dictionaries know the word; the author's words count.
  virtual bool IsKnown(const QString& word);
  virtual QStringList SuggestWords(const QString& word);
  virtual void AcceptWord(const QString& word);
  virtual bool LoadDictionaries();

 private:
  struct TBlock {
    QString text;
    int cursor = 0;
    int wordLength = 0;
    bool open = false;
  };
  struct TLex {
    QString path;
    QStringList words;
  };
  TBlock* Block(int block);
  const TBlock* Block(int block) const;

  QString mainLexFiles_;
  QStringList folders_;
  QString authorLex_;
  THunspellDictionaries dictionaries_;
  qint16 sid_ = 0;
  std::vector<TBlock> blocks_;
  QHash<int, TLex> lexes_;
  int nextLex_ = 1;
};

}  // namespace tabrix
