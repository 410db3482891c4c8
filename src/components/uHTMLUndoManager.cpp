#include "components/uHTMLUndoManager.h"

#include "components/uHTMLTextDocument.h"

#include <algorithm>
#include <new>

namespace tabrix {

namespace {

// From this length on a text is shared with the document instead of copied.
constexpr qsizetype kPieceLength = 1 << 14;

// Room for `more` items beyond those held, growing by at least double.
template <class Vector>
void MakeRoom(Vector& items, size_t more) {
  const size_t need = items.size() + more;
  if (need > items.capacity()) items.reserve(std::max(need, 2 * items.capacity()));
}

}  // namespace

void THTMLUndoAction::Reserve(qsizetype removed, qsizetype inserted, bool each) {
  // A change at many places keeps both texts in texts_; another keeps a
  // text from kPieceLength on as the document's own string, in pieces_.
  const auto inTexts = [each](qsizetype n) { return each || n < kPieceLength ? n : 0; };
  const qsizetype need = texts_.size() + inTexts(removed) + inTexts(inserted);
  if (need > texts_.capacity()) texts_.reserve(std::max(need, 2 * texts_.capacity()));
  if (!each) MakeRoom(pieces_, 2);
  if (each) MakeRoom(places_, 1);
  MakeRoom(edits_, 1);
}

void THTMLUndoAction::DropLastEdit() noexcept {
  const TEdit edit = edits_.back();
  edits_.pop_back();
  if (edit.places >= 0) places_.pop_back();
  if (edit.insertedPiece >= 0) pieces_.pop_back();
  if (edit.removedPiece >= 0) pieces_.pop_back();
  qsizetype from = texts_.size();
  if (edit.removedPiece < 0) from = std::min<qsizetype>(from, edit.removedAt);
  if (edit.insertedPiece < 0) from = std::min<qsizetype>(from, edit.insertedAt);
  texts_.truncate(from);
}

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

void THTMLUndoManager::Prepare(const QString& description, qsizetype removed, qsizetype inserted, bool each) {
  prepared_.reset();
  groupRoom_ = -1;
  if (group_) {
    groupRoom_ = group_->texts_.capacity();
    group_->Reserve(removed, inserted, each);
    return;
  }
  MakeRoom(undo_, 1);
  auto step = std::make_unique<THTMLUndoAction>(description);
  step->Reserve(removed, inserted, each);
  prepared_ = std::move(step);
}

void THTMLUndoManager::Unprepare() noexcept {
  prepared_.reset();
  if (group_ && groupRoom_ >= 0 && group_->texts_.capacity() > groupRoom_) {
    // The group's texts go back to the room they had; where even that
    // finds none, they keep what they hold.
    try {
      group_->texts_.squeeze();
    } catch (const std::bad_alloc&) {
    }
  }
  groupRoom_ = -1;
}

THTMLUndoAction& THTMLUndoManager::Recorded() {
  groupRoom_ = -1;
  redo_.clear();
  if (!prepared_) return *group_;
  undo_.push_back(std::move(prepared_));
  return *undo_.back();
}

void THTMLUndoManager::Record(int start, const QString& removed, const QString& inserted) {
  Recorded().Record(start, removed, inserted);
}

void THTMLUndoManager::RecordEach(std::vector<int>&& starts, int removedLength, QStringView removed,
                                  QStringView inserted) {
  Recorded().RecordEach(std::move(starts), removedLength, removed, inserted);
}

void THTMLUndoManager::BeginGroup(const QString& description, const THTMLUndoAction* continuing) {
  if (groupDepth_ > 0) {
    ++groupDepth_;
    return;
  }
  // The room for the step in the history first, so that ending the group
  // cannot fail.
  MakeRoom(undo_, 1);
  if (continuing && redo_.empty() && !undo_.empty() && undo_.back().get() == continuing) {
    group_ = std::move(undo_.back());
    undo_.pop_back();
  } else {
    group_ = std::make_unique<THTMLUndoAction>(description);
  }
  groupBegan_ = group_->edits_.size();
  groupDepth_ = 1;
}

void THTMLUndoManager::EndGroup() {
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  if (!group_->edits_.empty()) undo_.push_back(std::move(group_));
  group_.reset();
}

void THTMLUndoManager::RevertGroup() {
  if (!group_) return;
  // Each edit goes back whole or not at all: the group keeps those left.
  while (group_->edits_.size() > groupBegan_) {
    const THTMLUndoAction::TEdit edit = group_->edits_.back();
    RevertEdit(*group_, edit);
    group_->DropLastEdit();
  }
}

void THTMLUndoManager::RevertEdit(const THTMLUndoAction& action, const THTMLUndoAction::TEdit& edit) {
  const QStringView removed = action.Removed(edit);
  if (edit.places < 0) {
    document_.ApplyChange(edit.start, edit.insertedLength, removed);
    return;
  }
  // Each place has moved by what the places before it grew.
  const THTMLUndoAction::TPlaces& places = action.places_[static_cast<size_t>(edit.places)];
  std::vector<int> starts(places.starts);
  const int growth = edit.insertedLength - edit.removedLength;
  for (size_t i = 0; i < starts.size(); ++i) starts[i] += static_cast<int>(i) * growth;
  const QStringView removedTexts =
      places.eachRemoved
          ? QStringView(action.texts_).mid(edit.removedAt, edit.removedLength * static_cast<qsizetype>(starts.size()))
          : removed;
  document_.ApplyEach(starts, edit.insertedLength, removedTexts, edit.removedLength);
}

void THTMLUndoManager::ReapplyEdit(const THTMLUndoAction& action, const THTMLUndoAction::TEdit& edit) {
  const QStringView inserted = action.Inserted(edit);
  if (edit.places < 0) {
    document_.ApplyChange(edit.start, edit.removedLength, inserted);
  } else {
    document_.ApplyEach(action.places_[static_cast<size_t>(edit.places)].starts, edit.removedLength, inserted,
                        edit.insertedLength);
  }
}

// Runs step(0) ... step(n - 1), each a whole change of the text. When one
// runs out of memory, back() puts the ones done back, from the last one,
// so that the text is as before; where that too runs out, the history no
// longer fits the text and is to be forgotten.
template <class Step, class Back>
void THTMLUndoManager::AllOrNothing(size_t n, Step&& step, Back&& back) {
  size_t done = 0;
  try {
    for (; done < n; ++done) step(done);
  } catch (const std::bad_alloc&) {
    try {
      while (done > 0) back(--done);
    } catch (const std::bad_alloc&) {
      forget_ = true;
    }
    throw;
  }
}

void THTMLUndoManager::Revert(const THTMLUndoAction& action) {
  const size_t n = action.edits_.size();
  AllOrNothing(
      n, [&](size_t i) { RevertEdit(action, action.edits_[n - 1 - i]); },
      [&](size_t i) { ReapplyEdit(action, action.edits_[n - 1 - i]); });
}

void THTMLUndoManager::Reapply(const THTMLUndoAction& action) {
  AllOrNothing(
      action.edits_.size(), [&](size_t i) { ReapplyEdit(action, action.edits_[i]); },
      [&](size_t i) { RevertEdit(action, action.edits_[i]); });
}

// Moves the most recent step of from, undone or redone by change, to to.
template <class Change>
bool THTMLUndoManager::MoveStep(TStack& from, TStack& to, Change&& change) {
  if (from.empty() || group_) return false;
  MakeRoom(to, 1);
  try {
    change(*from.back());
  } catch (const std::bad_alloc&) {
    if (forget_) {
      forget_ = false;
      undo_.clear();
      redo_.clear();
    }
    throw;
  }
  to.push_back(std::move(from.back()));
  from.pop_back();
  return true;
}

bool THTMLUndoManager::Undo() {
  return MoveStep(undo_, redo_, [this](const THTMLUndoAction& action) { Revert(action); });
}

bool THTMLUndoManager::Redo() {
  return MoveStep(redo_, undo_, [this](const THTMLUndoAction& action) { Reapply(action); });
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
  // An open group goes on empty; its new step is made before anything is forgotten.
  std::unique_ptr<THTMLUndoAction> group = group_ ? std::make_unique<THTMLUndoAction>(group_->Description()) : nullptr;
  undo_.clear();
  redo_.clear();
  prepared_.reset();
  if (group_) {
    group_ = std::move(group);
    groupBegan_ = 0;
  }
}

}  // namespace tabrix
