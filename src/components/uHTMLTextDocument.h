#pragma once
// The document server: one HTML document's text, split into elements, with
// its editing history. It works without any view: publishing, link checks
// and Replace All drive it on its own, and an edit view mirrors it by
// listening to Changed, which is raised synchronously for every change of
// the text, whoever made it (a caller, an undo, a load).
//
// Every change is all or nothing: where memory runs out (std::bad_alloc)
// the text, its elements and the history are as they were and nothing is
// told; a change that is told is whole.
//
// Positions are 0-based indexes into the QString of the whole text. The text
// is held with CR LF line ends whatever the file had; EOLType remembers the
// file's kind and saving writes it back, in the file's encoding.

#include "components/uComponentErrors.h"
#include "components/uHTMLElements.h"
#include "components/uHTMLUndoManager.h"
#include "components/uTextStore.h"
#include "platform/TextFile.h"

#include <QObject>
#include <QString>
#include <memory>

namespace tabrix {

class HTMLSyntaxManager;

/// A file's text as the document server reads it, before a document takes it.
struct TReadDocumentText {
  TTextStore Store;
  THTMLElementList Elements;
  TextEncoding Encoding = TextEncoding::Utf8;
  int EOLType = eolWindows;
};

class HTMLTextDocument : public QObject {
  Q_OBJECT

 public:
  explicit HTMLTextDocument(QObject* parent = nullptr);
  ~HTMLTextDocument() override;

  /// The tag definitions used to classify what is inside tags; may be null.
  void SetSyntaxManager(HTMLSyntaxManager* manager) { syntaxManager_ = manager; }
  HTMLSyntaxManager* SyntaxManager() const { return syntaxManager_; }

  /// Reads the whole file: detects its encoding and line ends, holds the
  /// text with CR LF, and forgets the editing history. Raises EDocumentError
  /// when the file cannot be read; the text is then unchanged.
  void LoadFromFile(const QString& fileName);
  /// Reads and splits the file as LoadFromFile does, apart from any
  /// document, so that a worker thread may do it for a long file. Raises
  /// EDocumentError when the file cannot be read.
  static std::unique_ptr<TReadDocumentText> ReadText(const QString& fileName);
  /// Takes in what ReadText read, as LoadFromFile does; read is left with
  /// the text it replaced.
  void Adopt(TReadDocumentText& read);
  /// Writes the whole text with EOLType's line ends in the encoding the text
  /// was read in (UTF-8 for a new document), atomically. Characters that
  /// encoding cannot hold are written as numeric character references in
  /// the text and attribute values of an HTML file, so the file keeps its
  /// encoding and reads back the same. Raises EDocumentError on failure, and
  /// without writing when some such character sits where a reference would
  /// not read back (see NeedsUnicodeToSave); the old file is then untouched.
  /// kindName, when given, is the name that tells whether the text is HTML
  /// (for a working copy whose own name does not).
  void SaveToFile(const QString& fileName, const QString& kindName = QString()) const;
  /// The bytes SaveToFile writes for kindName, made whole in memory;
  /// complete is false where some character would not read back.
  struct TEncoded {
    QByteArray bytes;
    bool complete = true;  // every character written so that it reads back
  };
  TEncoded Encode(const QString& kindName) const;
  /// True when saving as kindName in the current encoding would lose
  /// characters: ones it cannot hold in a file that is not HTML, or in
  /// comments, SCRIPT, STYLE or names. Saving then needs a Unicode encoding.
  bool NeedsUnicodeToSave(const QString& kindName) const;

  int Length() const { return store_.Length(); }
  /// The text as held; a copy shares its memory and stays as it is when
  /// the document changes, so another thread may read the copy.
  const TTextStore& Store() const { return store_; }
  /// The whole text.
  QString Text() const { return store_.Text(); }
  /// Replaces the whole text as one undoable step.
  void SetText(const QString& text);
  /// The characters from Start up to, not including, End (clamped).
  QString GetTextRange(int Start, int End) const { return store_.Range(Start, End); }
  /// The same into buffer, reusing its memory.
  void CopyTextRange(int Start, int End, QString& buffer) const { store_.CopyRange(Start, End, buffer); }
  /// Replaces Count characters at Start by Text as one undoable step (or as
  /// part of the open undo group). Start and Count are clamped to the text.
  /// Description names the step; by default "Typing" for an insertion,
  /// "Delete" for a removal, "Replace" otherwise.
  void ReplaceText(int Start, int Count, const QString& Text, const QString& Description = QString());
  /// Inserts Text before Position.
  void InsertText(const QString& Text, int Position, const QString& Description = QString());
  /// The first position of Text with Start <= position and the match ending
  /// at or before End (End inclusive), or -1. Backward finds the last. A
  /// whole-word match has no letter, digit or "_" on either side.
  int FindString(int Start, int End, const QString& Text, bool Forward, bool WholeWord, bool MatchCase) const;
  /// Replaces every occurrence of Find by Replace, each searched after the
  /// one before (as FindString from the start, then on after each match),
  /// as one change of the text and one undoable step (or part of the open
  /// undo group). Returns the number of replacements.
  int ReplaceAll(const QString& Find, const QString& Replace, bool WholeWord, bool MatchCase,
                 const QString& Description = undo::ReplaceAll);

  /// The element holding Index and its first position in Start; the type is
  /// etNone (and Start -1) outside 0 ... Length() - 1.
  THTMLElement GetElementAt(int Index, int& Start) const { return elements_.At(Index, Start); }
  /// The elements from the one holding from up to to, in order, each given
  /// to visit(start, element) until it returns false.
  template <typename Visit>
  void WalkElements(int from, int to, Visit&& visit) const {
    elements_.Walk(from, to, std::forward<Visit>(visit));
  }
  /// The start of the first element of Type from the element holding Pos on
  /// (Forward), or of the last one up to and including it; -1 when none.
  int FindElementOfType(int Type, int Pos, bool Forward) const { return elements_.FindType(Type, Pos, Forward); }
  /// Number of elements (for tests and statistics).
  int ElementCount() const { return elements_.Count(); }
  /// Splits the text into elements again (after the syntax files changed).
  void Reparse();
  /// Whether the server is still splitting the text: never, it is done at once.
  bool Formatting() const { return false; }

  /// The start of the word after the one at Pos, or Length().
  int GetNextWordPos(int Pos) const;
  /// The start of the word before Pos (or of the word Pos is inside), or 0.
  int GetPrevWordPos(int Pos) const;
  /// The start of the line after the one holding Pos, or Length().
  int GetNextLinePos(int Pos) const;
  /// Number of lines: line breaks plus one.
  int LineCount() const { return store_.LineFeedCount() + 1; }
  /// The first position of 0-based line Line; Length() past the last line.
  int LinePos(int Line) const { return store_.LineStart(Line); }

  /// Tag names in upper or lower case as one undoable step; the number of
  /// tags whose name changed.
  int MakeAllNameUpper();
  int MakeAllNameLower();

  int EOLType() const { return eolType_; }
  void SetEOLType(int type) { eolType_ = type; }
  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

  THTMLUndoManager& UndoManager() { return undo_; }
  /// Opens an undo group: every change until the matching EndUndoGroup
  /// becomes one step with this description. Groups nest; the outermost
  /// description is kept.
  void BeginUndoGroup(const QString& Description);
  /// As BeginUndoGroup, but when Continuing is still the most recent step
  /// (nothing undone or changed since) the group's changes join that step.
  void ContinueUndoGroup(const QString& Description, const THTMLUndoAction* Continuing);
  void EndUndoGroup();
  /// Undoes what the open undo group changed since it began and drops it
  /// from the group: for a step that could not be made whole. Each change
  /// goes back whole; where memory runs out the group keeps those left.
  void RevertUndoGroup();

  /// Grows by one with every change of the text.
  quint64 Revision() const { return revision_; }

 signals:
  /// The text changed: removedLength characters at position were replaced by
  /// inserted. Raised before the changing call returns.
  void Changed(int position, int removedLength, const QString& inserted);
  /// The same change by its extent only, raised right after Changed, for a
  /// listener that reads the inserted text from the document piece by piece:
  /// the document then makes no string of a page-wide change for it.
  void Replaced(int position, int removedLength, int insertedLength);

 private:
  friend class THTMLUndoManager;

  // Changes the text without recording it (undo and redo).
  void ApplyChange(int start, int count, QStringView text);
  // Replaces count characters at start (removed) by text as one change,
  // all or nothing, then record() (which cannot fail) and the news.
  template <class Record>
  void Change(int start, int count, QStringView text, QStringView removed, Record&& record);
  // The revision and the news of a change made.
  void Tell(int start, int count, const QString& inserted, int insertedLength);
  // Replaces count characters at each of starts as one change (see
  // TTextStore::ReplaceEach), without recording it; the second form as
  // Change does, giving the replaced characters in removed when set.
  void ApplyEach(const std::vector<int>& starts, int count, QStringView texts, int length);
  template <class Record>
  void ApplyEach(const std::vector<int>& starts, int count, QStringView texts, int length, QString* removed,
                 Record&& record);
  bool IsWholeWord(int start, int length) const;
  int ChangeTagNameCase(bool upper);
  bool Listened() const;

  TTextStore store_;
  THTMLElementList elements_;
  THTMLUndoManager undo_;
  HTMLSyntaxManager* syntaxManager_ = nullptr;
  int eolType_ = eolWindows;

  TextEncoding encoding_ = TextEncoding::Utf8;
  quint64 revision_ = 0;
};

}  // namespace tabrix
