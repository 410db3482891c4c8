#pragma once
// The split of a document's text into elements: text runs, tags ("<" to ">"
// with quoted values respected), comments and markup that cannot be parsed.
// Elements tile the text without gaps, each at least one character long
// (tags at least two), so a walk that advances by element length covers the
// text exactly once. After an edit only the elements around it are scanned
// again.

#include "components/uBlockOffsets.h"

#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

namespace tabrix {

class TTextStore;

/// Element types as callers test them.
enum THTMLElementType : int {
  etNone = -1,
  etText = 0,
  etComment = 1,
  etError = 2,
  etTag = 4,
};

/// One element: its type and its length in characters.
struct THTMLElement {
  int Type = etNone;
  int Length = 0;
};

/// Scans the element that starts at pos of text. complete tells whether text
/// runs to the end of the document; when it does not and the element may go
/// on past the end of text, the result is false and out is untouched.
bool ScanHTMLElement(QStringView text, int pos, bool complete, THTMLElement& out);

class THTMLElementList {
 public:
  /// Splits the whole text again.
  void Build(const TTextStore& text);
  /// Brings the elements up to date after count characters at start
  /// (removedText) were replaced by insertedText; text is the store after
  /// the change. Like Build, all or nothing: when memory runs out the
  /// elements are as they were.
  void Update(const TTextStore& text, int start, int count, QStringView insertedText, QStringView removedText);
  /// The same for a change known only by its extent: the count characters
  /// at start became inserted characters, whatever they were.
  void Update(const TTextStore& text, int start, int count, int inserted);

  /// The element holding pos and its first position; etNone outside the text.
  THTMLElement At(int pos, int& start) const;
  /// The first position of the first element of type from the element
  /// holding pos on (forward), or of the last one up to and including it;
  /// -1 when there is none or pos lies outside the text.
  int FindType(int type, int pos, bool forward) const;
  int Count() const;
  /// Calls visit(start, element) for each element from the one holding from
  /// up to the first that ends at or after to, in order, until visit returns
  /// false. A walk costs the elements it visits, not a look-up each.
  template <typename Visit>
  void Walk(int from, int to, Visit&& visit) const {
    if (from < 0 || from >= offsets_.Total()) return;
    const TPlace place = Locate(from);
    int start = place.start;
    size_t index = static_cast<size_t>(place.index);
    for (size_t block = static_cast<size_t>(place.block); block < blocks_.size(); ++block, index = 0) {
      const TElementRun& items = blocks_[block].items;
      for (; index < items.size(); ++index) {
        const THTMLElement& element = items[index];
        if (!visit(start, element)) return;
        start += element.Length;
        if (start >= to) return;
      }
    }
  }

 private:
  // The elements of one block: in a vector of their own, or, after a whole
  // split of a large text, in part of a shared buffer until first changed.
  class TElementRun {
   public:
    TElementRun() = default;
    explicit TElementRun(std::vector<THTMLElement>&& own) : own_(std::move(own)) {}
    TElementRun(const THTMLElement* shared, size_t count) : shared_(shared), count_(count) {}
    size_t size() const { return shared_ ? count_ : own_.size(); }
    bool empty() const { return size() == 0; }
    const THTMLElement* begin() const { return shared_ ? shared_ : own_.data(); }
    const THTMLElement* end() const { return begin() + size(); }
    const THTMLElement& operator[](size_t i) const { return begin()[i]; }
    /// The elements as a vector of their own, to be changed.
    std::vector<THTMLElement>& Own();

   private:
    const THTMLElement* shared_ = nullptr;
    size_t count_ = 0;
    std::vector<THTMLElement> own_;
  };
  struct TBlock {
    TElementRun items;
  };
  struct TPlace {
    int block = 0;
    int index = 0;
    int start = 0;
  };

  void Split(const TTextStore& text);
  TPlace Locate(int pos) const;
  bool TryGrowInPlace(const TTextStore& text, int start, int count, QStringView insertedText,
                      QStringView removedText);
  void Splice(TPlace from, TPlace to, std::vector<THTMLElement>&& fresh);
  void SetBlocks(int first, int last, std::vector<THTMLElement>&& items);

  std::vector<TBlock> blocks_;
  std::vector<std::shared_ptr<void>> shared_;  // the buffers of the last whole split
  mutable TBlockOffsets offsets_;
};

}  // namespace tabrix
