#include "components/uHTMLUndoManager.h"

#include "components/uHTMLTextDocument.h"

#include <algorithm>

namespace tabrix {

namespace {

// From this length on a text is shared with the document instead of copied.
constexpr qsizetype kPieceLength = 1 << 14;

}  // namespace

void THTMLUndoAction::Record(int start, const QString& removed, const QString& inserted) {
  if (removed.size() < kPieceLength && inserted.size() < kPieceLength) {
    Record(start, QStringView(removed), QStringView(inserted));
    return;
  }
  TEdit edit{start, 0, static_cast<int>(removed.size()), 0, static_cast<int>(inserted.size())};
  const auto keep = [&](const QString& text, int& at, int& piece) {
    if (text.size() >= kPieceLength) {
      piece = static_cast<int>(pieces_.size());
      pieces_.push_back(text);
    } else {
      at = static_cast<int>(texts_.size());
      texts_.append(text);
    }
  };
  keep(removed, edit.removedAt, edit.removedPiece);
  keep(inserted, edit.insertedAt, edit.insertedPiece);
  edits_.push_back(edit);
}

QStringView THTMLUndoAction::Removed(const TEdit& edit) const {
  if (edit.removedPiece >= 0) return pieces_[static_cast<size_t>(edit.removedPiece)];
  return QStringView(texts_).mid(edit.removedAt, edit.removedLength);
}

QStringView THTMLUndoAction::Inserted(const TEdit& edit) const {
  if (edit.insertedPiece >= 0) return pieces_[static_cast<size_t>(edit.insertedPiece)];
  return QStringView(texts_).mid(edit.insertedAt, edit.insertedLength);
}

void THTMLUndoAction::Record(int start, QStringView removed, QStringView inserted) {
  TEdit edit{start, static_cast<int>(texts_.size()), static_cast<int>(removed.size()), 0,
             static_cast<int>(inserted.size())};
  // Room for both at once (growing by at least double, as appending does):
  // a whole-page step would otherwise copy the page it just stored when the
  // second text is added.
  const qsizetype need = texts_.size() + removed.size() + inserted.size();
  if (need > texts_.capacity()) texts_.reserve(std::max(need, 2 * texts_.capacity()));
  texts_.append(removed);
  edit.insertedAt = static_cast<int>(texts_.size());
  texts_.append(inserted);
  edits_.push_back(edit);
}

const THTMLUndoAction* THTMLUndoManager::UndoAction(int i) const {
  return i >= 0 && i < UndoCount() ? undo_[static_cast<size_t>(i)].get() : nullptr;
}

const THTMLUndoAction* THTMLUndoManager::RedoAction(int i) const {
  return i >= 0 && i < RedoCount() ? redo_[static_cast<size_t>(i)].get() : nullptr;
}

void THTMLUndoAction::RecordEach(std::vector<int>&& starts, int removedLength, QStringView removed,
                                 QStringView inserted) {
  Record(0, removed, inserted);
  TEdit& edit = edits_.back();
  edit.removedLength = removedLength;
  edit.places = static_cast<int>(places_.size());
  places_.push_back({std::move(starts), removed.size() != removedLength});
}

THTMLUndoAction& THTMLUndoManager::Target(const QString& description) {
  redo_.clear();
  if (group_) return *group_;
  undo_.push_back(std::make_unique<THTMLUndoAction>(description));
  return *undo_.back();
}

void THTMLUndoManager::Record(int start, QStringView removed, QStringView inserted, const QString& description) {
  Target(description).Record(start, removed, inserted);
}

void THTMLUndoManager::Record(int start, const QString& removed, const QString& inserted,
                              const QString& description) {
  Target(description).Record(start, removed, inserted);
}

void THTMLUndoManager::RecordEach(std::vector<int>&& starts, int removedLength, QStringView removed,
                                  QStringView inserted, const QString& description) {
  Target(description).RecordEach(std::move(starts), removedLength, removed, inserted);
}

void THTMLUndoManager::BeginGroup(const QString& description, const THTMLUndoAction* continuing) {
  if (groupDepth_++ > 0) return;
  if (continuing && redo_.empty() && !undo_.empty() && undo_.back().get() == continuing) {
    group_ = std::move(undo_.back());
    undo_.pop_back();
    return;
  }
  group_ = std::make_unique<THTMLUndoAction>(description);
}

void THTMLUndoManager::EndGroup() {
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  if (!group_->edits_.empty()) undo_.push_back(std::move(group_));
  group_.reset();
}

void THTMLUndoManager::Revert(const THTMLUndoAction& action) {
  const QStringView texts(action.texts_);
  for (auto it = action.edits_.rbegin(); it != action.edits_.rend(); ++it) {
    const QStringView removed = action.Removed(*it);
    if (it->places < 0) {
      document_.ApplyChange(it->start, it->insertedLength, removed);
      continue;
    }
    // Each place has moved by what the places before it grew.
    const THTMLUndoAction::TPlaces& places = action.places_[static_cast<size_t>(it->places)];
    std::vector<int> starts(places.starts);
    const int growth = it->insertedLength - it->removedLength;
    for (size_t i = 0; i < starts.size(); ++i) starts[i] += static_cast<int>(i) * growth;
    const QStringView removedTexts =
        places.eachRemoved ? texts.mid(it->removedAt, it->removedLength * static_cast<qsizetype>(starts.size()))
                           : removed;
    document_.ApplyEach(starts, it->insertedLength, removedTexts, it->removedLength);
  }
}

void THTMLUndoManager::Reapply(const THTMLUndoAction& action) {
  for (const auto& edit : action.edits_) {
    const QStringView inserted = action.Inserted(edit);
    if (edit.places < 0) {
      document_.ApplyChange(edit.start, edit.removedLength, inserted);
    } else {
      document_.ApplyEach(action.places_[static_cast<size_t>(edit.places)].starts, edit.removedLength, inserted,
                          edit.insertedLength);
    }
  }
}

bool THTMLUndoManager::Undo() {
  if (undo_.empty() || group_) return false;
  std::unique_ptr<THTMLUndoAction> action = std::move(undo_.back());
  undo_.pop_back();
  Revert(*action);
  redo_.push_back(std::move(action));
  return true;
}

bool THTMLUndoManager::Redo() {
  if (redo_.empty() || group_) return false;
  std::unique_ptr<THTMLUndoAction> action = std::move(redo_.back());
  redo_.pop_back();
  Reapply(*action);
  undo_.push_back(std::move(action));
  return true;
}

int THTMLUndoManager::IndexOf(const TStack& stack, const THTMLUndoAction* action) {
  const auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& a) { return a.get() == action; });
  return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
}

void THTMLUndoManager::UndoTo(const THTMLUndoAction* action) {
  const int index = IndexOf(undo_, action);
  if (index < 0) return;
  while (UndoCount() > index && Undo()) {
  }
}

void THTMLUndoManager::RedoTo(const THTMLUndoAction* action) {
  const int index = IndexOf(redo_, action);
  if (index < 0) return;
  while (RedoCount() > index && Redo()) {
  }
}

void THTMLUndoManager::Reset() {
  undo_.clear();
  redo_.clear();
  if (group_) group_ = std::make_unique<THTMLUndoAction>(group_->Description());
}

}  // namespace tabrix
