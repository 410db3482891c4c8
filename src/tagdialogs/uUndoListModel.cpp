/*
 * Lists the undo or redo steps of a document window and carries out the choice of one. The newest
 * step has the highest index while the list starts with the newest, so row k stands for index
 * count - k - 1; both functions rely on this mapping.
 */
#include "tagdialogs/uUndoListModel.h"

#include "document/fDoc.h"

#include <algorithm>

namespace tabrix {

int TDocumentUndoSteps::UndoCount() const { return doc_.UndoCount(); }
int TDocumentUndoSteps::RedoCount() const { return doc_.RedoCount(); }

QString TDocumentUndoSteps::UndoDescription(int index) const {
  QString text;
  doc_.GetUndoDescription(index, text);
  return text;
}

QString TDocumentUndoSteps::RedoDescription(int index) const {
  QString text;
  doc_.GetRedoDescription(index, text);
  return text;
}

void TDocumentUndoSteps::UndoTo(int index) { doc_.UndoTo(index); }
void TDocumentUndoSteps::RedoTo(int index) { doc_.RedoTo(index); }

QStringList UndoListEntries(const IUndoSteps* steps, bool undo, int level) {
  QStringList entries;
  if (!steps) return entries;
  const int n = undo ? steps->UndoCount() : steps->RedoCount();
  const int limit = std::min(level, n);
  // With 5 steps and a level of 3 this reads indexes 4, 3 and 2. A level of 0 gives an empty list.
  for (int i = n - 1; i >= n - limit; --i) entries << (undo ? steps->UndoDescription(i) : steps->RedoDescription(i));
  return entries;
}

void ChooseUndoListEntry(IUndoSteps* steps, bool undo, int k) {
  if (!steps || k < 0) return;
  if (undo) steps->UndoTo(steps->UndoCount() - k - 1);
  else steps->RedoTo(steps->RedoCount() - k - 1);
}

}  // namespace tabrix
