#pragma once
// The drop-down list of a document's last undo (or redo) steps, newest
// first; choosing an entry undoes (or redoes) every step down to it.

#include <QStringList>

namespace tabrix {

class TfrmDoc;

/// The editing history of one document, as the list reads it.
class IUndoSteps {
 public:
  virtual ~IUndoSteps() = default;
  virtual int UndoCount() const = 0;
  virtual int RedoCount() const = 0;
  virtual QString UndoDescription(int index) const = 0;
  virtual QString RedoDescription(int index) const = 0;
  virtual void UndoTo(int index) = 0;
  virtual void RedoTo(int index) = 0;
};

/// A document window's history.
class TDocumentUndoSteps final : public IUndoSteps {
 public:
  explicit TDocumentUndoSteps(TfrmDoc& doc) : doc_(doc) {}
  int UndoCount() const override;
  int RedoCount() const override;
  QString UndoDescription(int index) const override;
  QString RedoDescription(int index) const override;
  void UndoTo(int index) override;
  void RedoTo(int index) override;

 private:
  TfrmDoc& doc_;
};

/// The entries: at most level of the newest steps, newest first; none
/// without a document (steps null).
QStringList UndoListEntries(const IUndoSteps* steps, bool undo, int level);
/// Undoes (or redoes) down to and including entry k; nothing for k < 0 or
/// without a document.
void ChooseUndoListEntry(IUndoSteps* steps, bool undo, int k);

}  // namespace tabrix
