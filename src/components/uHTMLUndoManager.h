#pragma once
// The editing history of one document. Every change of the text is one step
// unless it happens inside an undo group, which gathers all its changes into
// one step with one description (Replace All, a tag-case conversion).

#include <QString>
#include <memory>
#include <vector>

namespace tabrix {

class HTMLTextDocument;

/// Descriptions the document gives its steps when the caller names none.
namespace undo {
inline const QString Typing = QStringLiteral("Typing");
inline const QString Delete = QStringLiteral("Delete");
inline const QString Replace = QStringLiteral("Replace");
inline const QString InsertTag = QStringLiteral("Insert Tag");
inline const QString ReplaceAll = QStringLiteral("Replace All");
inline const QString TagCase = QStringLiteral("Change Tag Case");
}  // namespace undo

/// One step of the history: one or more replacements, undone in reverse.
class THTMLUndoAction {
 public:
  explicit THTMLUndoAction(QString description) : description_(std::move(description)) {}
  const QString& Description() const { return description_; }

 private:
  friend class THTMLUndoManager;
  // The texts of all replacements of a step share one string, so that a step
  // of a million replacements does not make two million small strings.
  struct TEdit {
    int start;
    int removedAt, removedLength;
    int insertedAt, insertedLength;
    int places = -1;  // for a change at many places: its index in places_
    // A page-sized text is kept as the string the document already made, in
    // pieces_, instead of being copied into texts_: its index there, or -1.
    int removedPiece = -1, insertedPiece = -1;
  };
  // A change of the same extent at many places (Replace All): where each
  // was in the text before the change, and whether texts_ holds one removed
  // text for every place or one for all of them.
  struct TPlaces {
    std::vector<int> starts;
    bool eachRemoved = false;
  };
  // Takes the room a Record or RecordEach of texts of these lengths needs,
  // so that the record itself, made once the text has changed, cannot fail.
  void Reserve(qsizetype removed, qsizetype inserted, bool each);
  void Record(int start, QStringView removed, QStringView inserted);
  void Record(int start, const QString& removed, const QString& inserted);
  void RecordEach(std::vector<int>&& starts, int removedLength, QStringView removed, QStringView inserted);
  // Forgets the most recent edit (one that could not be kept).
  void DropLastEdit() noexcept;

  QString description_;
  // The removed and inserted texts of an edit, wherever they are kept.
  QStringView Removed(const TEdit& edit) const;
  QStringView Inserted(const TEdit& edit) const;

  QString texts_;
  std::vector<QString> pieces_;
  std::vector<TEdit> edits_;
  std::vector<TPlaces> places_;
};

class THTMLUndoManager {
 public:
  explicit THTMLUndoManager(HTMLTextDocument& document) : document_(document) {}

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  int UndoCount() const { return static_cast<int>(undo_.size()); }
  int RedoCount() const { return static_cast<int>(redo_.size()); }
  /// Step i of the undo list; UndoCount() - 1 is the most recent. Null when
  /// i is out of range.
  const THTMLUndoAction* UndoAction(int i) const;
  /// Step i of the redo list; RedoCount() - 1 is the next one to redo.
  const THTMLUndoAction* RedoAction(int i) const;
  /// Undoes the most recent step; false when there is none. The step is
  /// undone whole or, where memory runs out (std::bad_alloc), not at all.
  bool Undo();
  bool Redo();
  /// Undoes every step down to and including action; nothing when action is
  /// not in the undo list.
  void UndoTo(const THTMLUndoAction* action);
  /// Redoes every step up to and including action; nothing when it is not
  /// in the redo list.
  void RedoTo(const THTMLUndoAction* action);
  /// Forgets both lists.
  void Reset();

 private:
  friend class HTMLTextDocument;
  using TStack = std::vector<std::unique_ptr<THTMLUndoAction>>;

  // A change the document makes on a caller's behalf is recorded in two
  // parts: before the text changes, Prepare takes all the room the record
  // needs (removed and inserted characters; each for a change at many
  // places, recorded by RecordEach); once the text has changed, the record
  // cannot fail. A change that does not happen leaves the history as it was.
  void Prepare(const QString& description, qsizetype removed, qsizetype inserted, bool each = false);
  // A change refused after Prepare gives back the room Prepare took for it:
  // memory that ran short is not held until the next change.
  void Unprepare() noexcept;
  void Record(int start, const QString& removed, const QString& inserted);
  void RecordEach(std::vector<int>&& starts, int removedLength, QStringView removed, QStringView inserted);
  // Each of these undoes or redoes a whole step or, when memory runs out,
  // none of it; where even putting back what was done of it fails, the
  // history is forgotten rather than left to undo what is not there.
  void Revert(const THTMLUndoAction& action);
  void Reapply(const THTMLUndoAction& action);
  void RevertEdit(const THTMLUndoAction& action, const THTMLUndoAction::TEdit& edit);
  void ReapplyEdit(const THTMLUndoAction& action, const THTMLUndoAction::TEdit& edit);
  // Undoes the changes the open group took since it began and drops them
  // from it: all, or as many as memory allows from the last one back.
  void RevertGroup();
  // The step Prepare made ready, put in the history.
  THTMLUndoAction& Recorded();
  // See the definitions: the steps of an undo or redo made all or nothing,
  // and a step moved between the lists once undone or redone.
  template <class Step, class Back>
  void AllOrNothing(size_t n, Step&& step, Back&& back);
  template <class Change>
  bool MoveStep(TStack& from, TStack& to, Change&& change);
  // With continuing the most recent step (nothing undone since), the group
  // adds its changes to that step instead of making one of its own.
  void BeginGroup(const QString& description, const THTMLUndoAction* continuing = nullptr);
  void EndGroup();
  static int IndexOf(const TStack& stack, const THTMLUndoAction* action);

  HTMLTextDocument& document_;
  TStack undo_;
  TStack redo_;
  int groupDepth_ = 0;
  std::unique_ptr<THTMLUndoAction> group_;
  size_t groupBegan_ = 0;  // the edits group_ held when the group began
  std::unique_ptr<THTMLUndoAction> prepared_;  // a step of its own made ready by Prepare, or null
  qsizetype groupRoom_ = -1;  // the open group's text room before Prepare grew it, or -1
  bool forget_ = false;  // a step was left part done: the history goes
};

}  // namespace tabrix
