#include "components/uHTMLElements.h"

#include "components/uLargeMemory.h"
#include "components/uTextStore.h"

#include <algorithm>

namespace tabrix {

namespace {

constexpr size_t kMaxBlockItems = 1024;
constexpr size_t kTargetBlockItems = 512;
// Texts from this length on keep the elements of a whole split in shared
// buffers of kSharedItems (a whole number of blocks).
constexpr int kLargeText = 1 << 22;
constexpr size_t kSharedItems = 1 << 20;
static_assert(kSharedItems % kTargetBlockItems == 0);

bool IsMarkupStart(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '/' || u == '!' || u == '?';
}

bool IsBlank(char16_t u) { return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\f'; }

// Markup that never closes takes the rest of the text: then no later edit can
// change where an earlier element ends, and the elements after an edit can be
// scanned again from just before it.
void RestIsError(QStringView text, int pos, THTMLElement& out) {
  out = {etError, static_cast<int>(text.size()) - pos};
}

bool ScanComment(QStringView text, int pos, bool complete, THTMLElement& out) {
  const qsizetype close = text.indexOf(u"-->", pos + 4);
  if (close >= 0) {
    out = {etComment, static_cast<int>(close) + 3 - pos};
    return true;
  }
  if (!complete) return false;
  RestIsError(text, pos, out);
  return true;
}

// A tag runs from "<" to the first ">" outside a quoted value; a value is
// quoted when its quote follows "=". A "<" outside quotes ends the element as
// markup that cannot be parsed.
bool ScanTag(QStringView text, int pos, bool complete, THTMLElement& out) {
  const int n = static_cast<int>(text.size());
  const QChar* d = text.data();
  char16_t quote = 0;
  char16_t lastSignificant = 0;
  for (int i = pos + 1; i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
        lastSignificant = c;
      }
      continue;
    }
    if (c == '>') {
      out = {etTag, i + 1 - pos};
      return true;
    }
    if (c == '<') {
      out = {etError, i - pos};
      return true;
    }
    if ((c == '"' || c == '\'') && lastSignificant == '=') quote = c;
    if (!IsBlank(c)) lastSignificant = c;
  }
  if (!complete) return false;
  RestIsError(text, pos, out);
  return true;
}

// A text run ends before the next "<" that starts markup.
bool ScanText(QStringView text, int pos, bool complete, THTMLElement& out) {
  const int n = static_cast<int>(text.size());
  for (qsizetype from = pos + 1;;) {
    const qsizetype lt = text.indexOf(u'<', from);
    if (lt < 0 || lt + 1 >= n) {
      if (!complete) return false;
      out = {etText, n - pos};
      return true;
    }
    if (IsMarkupStart(text[lt + 1])) {
      out = {etText, static_cast<int>(lt) - pos};
      return true;
    }
    from = lt + 1;
  }
}

}  // namespace

bool ScanHTMLElement(QStringView text, int pos, bool complete, THTMLElement& out) {
  const int n = static_cast<int>(text.size());
  if (text[pos] == u'<') {
    if (pos + 1 >= n && !complete) return false;
    if (pos + 1 < n && IsMarkupStart(text[pos + 1])) {
      if (text[pos + 1] == u'!') {
        if (n - pos < 4 && !complete) return false;
        if (text.mid(pos, 4) == u"<!--") return ScanComment(text, pos, complete, out);
      }
      return ScanTag(text, pos, complete, out);
    }
  }
  return ScanText(text, pos, complete, out);
}

void THTMLElementList::Build(const TTextStore& text) {
  // Split apart and then taken whole: memory running out on the way leaves
  // the elements as they were.
  THTMLElementList fresh;
  fresh.Split(text);
  std::swap(*this, fresh);
}

void THTMLElementList::Split(const TTextStore& text) {
  // The text is scanned through a window that moves along it, so that a
  // large document is never copied whole; the blocks are filled as it goes.
  constexpr int kWindow = 1 << 16;
  const int length = text.Length();
  std::vector<int> sizes;
  // A large text's elements are written into a few large buffers that its
  // blocks share; a small one's into a vector for each block.
  const bool large = length >= kLargeText;
  std::vector<THTMLElement> items;
  THTMLElement* next = nullptr;
  THTMLElement* bufferEnd = nullptr;
  THTMLElement* blockBegin = nullptr;
  int blockLength = 0;
  const auto inBlock = [&] { return large ? static_cast<size_t>(next - blockBegin) : items.size(); };
  const auto endBlock = [&] {
    if (large) {
      blocks_.push_back({TElementRun(blockBegin, inBlock())});
      blockBegin = next;
    } else {
      blocks_.push_back({TElementRun(std::move(items))});
      items = {};
    }
    sizes.push_back(blockLength);
    blockLength = 0;
  };
  const auto add = [&](THTMLElement element) {
    if (!large) {
      if (items.empty()) items.reserve(kTargetBlockItems);
      items.push_back(element);
    } else {
      if (next == bufferEnd) {  // blocks fill a buffer exactly: none spans two
        shared_.push_back(AllocateLarge(kSharedItems * sizeof(THTMLElement)));
        next = blockBegin = static_cast<THTMLElement*>(shared_.back().get());
        bufferEnd = next + kSharedItems;
      }
      *next++ = element;
    }
    blockLength += element.Length;
    if (inBlock() == kTargetBlockItems) endBlock();
  };
  QString window;
  int windowStart = 0;
  int windowEnd = 0;
  for (int pos = 0; pos < length;) {
    THTMLElement element;
    if (pos >= windowEnd || !ScanHTMLElement(window, pos - windowStart, windowEnd == length, element)) {
      // Only an element longer than the whole window needs a larger one.
      const int size = pos == windowStart && pos < windowEnd ? 2 * (windowEnd - windowStart) : kWindow;
      windowStart = pos;
      windowEnd = std::min(length, pos + size);
      text.CopyRange(windowStart, windowEnd, window);
      continue;
    }
    add(element);
    pos += element.Length;
  }
  if (inBlock() > 0) endBlock();
  offsets_.Reset(std::move(sizes));
}

std::vector<THTMLElement>& THTMLElementList::TElementRun::Own() {
  if (shared_) {
    own_.assign(shared_, shared_ + count_);
    shared_ = nullptr;
  }
  return own_;
}

void THTMLElementList::SetBlocks(int first, int last, std::vector<THTMLElement>&& items) {
  std::vector<TBlock> fresh;
  if (items.size() <= kMaxBlockItems) {
    if (!items.empty()) fresh.push_back({TElementRun(std::move(items))});
  } else {
    for (size_t at = 0; at < items.size(); at += kTargetBlockItems) {
      const size_t end = std::min(items.size(), at + kTargetBlockItems);
      fresh.push_back({TElementRun(std::vector<THTMLElement>(items.begin() + static_cast<ptrdiff_t>(at),
                                                             items.begin() + static_cast<ptrdiff_t>(end)))});
    }
  }
  std::vector<int> sizes;
  sizes.reserve(fresh.size());
  for (const TBlock& block : fresh) {
    int length = 0;
    for (const THTMLElement& e : block.items) length += e.Length;
    sizes.push_back(length);
  }
  // All the room first: past it nothing can fail.
  const size_t count = blocks_.size() - static_cast<size_t>(last - first) + fresh.size();
  blocks_.reserve(count);
  offsets_.Reserve(count);
  blocks_.erase(blocks_.begin() + first, blocks_.begin() + last);
  blocks_.insert(blocks_.begin() + first, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  offsets_.Replace(first, last, sizes);
}

THTMLElementList::TPlace THTMLElementList::Locate(int pos) const {
  TPlace place;
  if (blocks_.empty()) return place;
  place.block = offsets_.Find(pos);
  place.start = offsets_.Start(place.block);
  const auto& items = blocks_[static_cast<size_t>(place.block)].items;
  for (; place.index < static_cast<int>(items.size()); ++place.index) {
    const int length = items[static_cast<size_t>(place.index)].Length;
    if (place.start + length > pos) break;
    place.start += length;
  }
  return place;
}

THTMLElement THTMLElementList::At(int pos, int& start) const {
  start = -1;
  if (pos < 0 || pos >= offsets_.Total()) return {};
  const TPlace place = Locate(pos);
  start = place.start;
  return blocks_[static_cast<size_t>(place.block)].items[static_cast<size_t>(place.index)];
}

int THTMLElementList::FindType(int type, int pos, bool forward) const {
  if (pos < 0 || pos >= offsets_.Total()) return -1;
  const TPlace place = Locate(pos);
  int start = place.start;
  if (forward) {
    size_t index = static_cast<size_t>(place.index);
    for (size_t block = static_cast<size_t>(place.block); block < blocks_.size(); ++block, index = 0) {
      const TElementRun& items = blocks_[block].items;
      for (; index < items.size(); ++index) {
        if (items[index].Type == type) return start;
        start += items[index].Length;
      }
    }
    return -1;
  }
  int block = place.block;
  int index = place.index;
  while (true) {
    const TElementRun& items = blocks_[static_cast<size_t>(block)].items;
    if (index < static_cast<int>(items.size()) && items[static_cast<size_t>(index)].Type == type) return start;
    --index;
    while (index < 0) {
      if (--block < 0) return -1;
      index = static_cast<int>(blocks_[static_cast<size_t>(block)].items.size()) - 1;
    }
    start -= blocks_[static_cast<size_t>(block)].items[static_cast<size_t>(index)].Length;
  }
}

int THTMLElementList::Count() const {
  size_t count = 0;
  for (const TBlock& block : blocks_) count += block.items.size();
  return static_cast<int>(count);
}

bool THTMLElementList::TryGrowInPlace(const TTextStore& text, int start, int count, QStringView insertedText,
                                      QStringView removedText) {
  // An edit well inside a text run that brings or takes no "<" and does not
  // follow a "<" cannot start or end markup: the run only changes length.
  if (start == 0 || insertedText.contains(u'<') || removedText.contains(u'<')) return false;
  const TPlace place = Locate(start);
  if (place.index >= static_cast<int>(blocks_[static_cast<size_t>(place.block)].items.size())) return false;
  const THTMLElement& element = blocks_[static_cast<size_t>(place.block)].items[static_cast<size_t>(place.index)];
  if (element.Type != etText || place.start >= start || start + count > place.start + element.Length) return false;
  if (text.At(start - 1) == u'<') return false;
  const int delta = static_cast<int>(insertedText.size()) - count;
  if (element.Length + delta <= 0) return false;
  blocks_[static_cast<size_t>(place.block)].items.Own()[static_cast<size_t>(place.index)].Length += delta;
  offsets_.Grow(place.block, delta);
  return true;
}

void THTMLElementList::Update(const TTextStore& text, int start, int count, QStringView insertedText,
                              QStringView removedText) {
  if (blocks_.empty() || text.Length() == 0) {
    Build(text);
    return;
  }
  if (TryGrowInPlace(text, start, count, insertedText, removedText)) return;
  Update(text, start, count, static_cast<int>(insertedText.size()));
}

void THTMLElementList::Update(const TTextStore& text, int start, int count, int inserted) {
  const int newLength = text.Length();
  if (blocks_.empty() || newLength == 0) {
    Build(text);
    return;
  }
  const int delta = inserted - count;
  const int editEndNew = start + inserted;
  const int editEndOld = start + count;

  // The element before the edit may look one character past its end.
  const TPlace from = Locate(std::max(0, start - 2));
  TPlace old = from;  // walks the old elements, in old positions
  const int windowStart = from.start;
  int windowEnd = std::min(newLength, editEndNew + 1024);
  QString window = text.Range(windowStart, windowEnd);

  std::vector<THTMLElement> fresh;
  int pos = from.start;
  while (pos < newLength) {
    THTMLElement element;
    if (!ScanHTMLElement(window, pos - windowStart, windowEnd == newLength, element)) {
      windowEnd = std::min(newLength, windowStart + 2 * (windowEnd - windowStart) + 1024);
      window = text.Range(windowStart, windowEnd);
      continue;
    }
    fresh.push_back(element);
    pos += element.Length;
    if (pos < editEndNew) continue;
    // Past the edit, an element ending where an old one ended means the rest
    // of the old split still holds.
    const int oldPos = pos - delta;
    while (old.block < static_cast<int>(blocks_.size()) && old.start < oldPos) {
      const auto& items = blocks_[static_cast<size_t>(old.block)].items;
      old.start += items[static_cast<size_t>(old.index)].Length;
      if (++old.index == static_cast<int>(items.size())) {
        ++old.block;
        old.index = 0;
      }
    }
    if (old.start == oldPos && oldPos >= editEndOld && old.block < static_cast<int>(blocks_.size())) break;
  }
  if (pos >= newLength) {
    old.block = static_cast<int>(blocks_.size()) - 1;
    old.index = static_cast<int>(blocks_.back().items.size());
  } else if (old.index == 0 && old.block > from.block) {
    --old.block;
    old.index = static_cast<int>(blocks_[static_cast<size_t>(old.block)].items.size());
  }
  Splice(from, old, std::move(fresh));
}

void THTMLElementList::Splice(TPlace from, TPlace to, std::vector<THTMLElement>&& fresh) {
  TElementRun& run = blocks_[static_cast<size_t>(from.block)].items;
  const size_t kept = run.size() - static_cast<size_t>(to.index - from.index) + fresh.size();
  if (from.block == to.block && kept > 0 && kept <= kMaxBlockItems) {
    // The room first (Own's copy is the same elements): past it nothing fails.
    std::vector<THTMLElement>& first = run.Own();
    if (kept > first.capacity()) first.reserve(std::max(kept, 2 * first.capacity()));
    int delta = 0;
    for (int k = from.index; k < to.index; ++k) delta -= first[static_cast<size_t>(k)].Length;
    for (const THTMLElement& e : fresh) delta += e.Length;
    first.erase(first.begin() + from.index, first.begin() + to.index);
    first.insert(first.begin() + from.index, fresh.begin(), fresh.end());
    offsets_.Grow(from.block, delta);
    return;
  }
  const TElementRun& last = blocks_[static_cast<size_t>(to.block)].items;
  std::vector<THTMLElement> merged(run.begin(), run.begin() + from.index);
  merged.insert(merged.end(), fresh.begin(), fresh.end());
  merged.insert(merged.end(), last.begin() + to.index, last.end());
  SetBlocks(from.block, to.block + 1, std::move(merged));
}

}  // namespace tabrix
