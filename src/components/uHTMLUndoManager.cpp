#include "components/uHTMLUndoManager.h"

#include "components/uHTMLTextDocument.h"

#include <algorithm>

namespace tabrix {

void THTMLUndoAction::Record(int start, QStringView removed, QStringView inserted) {
  TEdit edit{start, static_cast<int>(texts_.size()), static_cast<int>(removed.size()), 0,
             static_cast<int>(inserted.size())};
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

void THTMLUndoManager::Record(int start, QStringView removed, QStringView inserted, const QString& description) {
  redo_.clear();
  if (group_) {
    group_->Record(start, removed, inserted);
    return;
  }
  auto action = std::make_unique<THTMLUndoAction>(description);
  action->Record(start, removed, inserted);
  undo_.push_back(std::move(action));
}

void THTMLUndoManager::BeginGroup(const QString& description) {
  if (groupDepth_++ == 0) group_ = std::make_unique<THTMLUndoAction>(description);
}

void THTMLUndoManager::EndGroup() {
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  if (!group_->edits_.empty()) undo_.push_back(std::move(group_));
  group_.reset();
}

bool THTMLUndoManager::Undo() {
  if (undo_.empty() || group_) return false;
  std::unique_ptr<THTMLUndoAction> action = std::move(undo_.back());
  undo_.pop_back();
  const QStringView texts(action->texts_);
  for (auto it = action->edits_.rbegin(); it != action->edits_.rend(); ++it) {
    document_.ApplyChange(it->start, it->insertedLength, texts.mid(it->removedAt, it->removedLength));
  }
  redo_.push_back(std::move(action));
  return true;
}

bool THTMLUndoManager::Redo() {
  if (redo_.empty() || group_) return false;
  std::unique_ptr<THTMLUndoAction> action = std::move(redo_.back());
  redo_.pop_back();
  const QStringView texts(action->texts_);
  for (const auto& edit : action->edits_) {
    document_.ApplyChange(edit.start, edit.removedLength, texts.mid(edit.insertedAt, edit.insertedLength));
  }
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
