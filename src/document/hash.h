#pragma once
// A chained hash table from text keys to untyped pointers. Its sizes come from
// a fixed table of primes and it grows by itself when chains get long. The
// order in which First/Next yield the entries depends only on the hash of the
// keys, the table size and the order of insertion, and callers show lists in
// that order, so the hash function and the size table must not change.

#include <QString>
#include <memory>
#include <vector>

namespace tabrix {

/// One entry as handed out by the iteration; Value is nullptr at the end.
struct THashItem {
  QString Key;
  void* Value = nullptr;
};

class THash {
 public:
  THash();
  ~THash();
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;

  /// Sets the number of buckets: raised to the next size of the prime table
  /// (sizes above its last entry are taken as they are); ignored when N is
  /// not positive, above 2^27 - 1 or already the size. Entries are kept.
  void SetTableSize(int N);
  /// Adds an entry without looking for one with the same key. False (and no
  /// change) for an empty key or a null value.
  bool Add(const QString& Key, void* Value);
  /// Sets the value of Key, adding it when missing; a null value removes it.
  void Put(const QString& Key, void* Value);
  /// The value of the first entry with Key, or nullptr.
  void* Find(const QString& Key) const;
  /// Removes the first entry with Key; true when one was removed.
  bool Remove(const QString& Key);
  /// Starts the iteration: Item gets the first entry (bucket order, then
  /// insertion order within a bucket), or an empty key and null value.
  void First(THashItem& Item);
  /// Continues the iteration; before any First it acts as First.
  void Next(THashItem& Item);

  /// The bucket a key falls into for the current size.
  int HashIndex(const QString& Key) const;

  int TableSize = 0;
  int UsedBuckets = 0;
  int CollisionLists = 0;
  int Count = 0;
  int IterBucket = -1;
  int IterIndex = -1;
  bool AutoGrow = true;

 private:
  // A bucket is empty (Value null, no List), a single entry (Key and Value),
  // or a collision list (List set).
  struct TBucket {
    QString Key;
    void* Value = nullptr;
    std::unique_ptr<std::vector<THashItem>> List;
  };

  void Clear();
  void CheckGrow();
  void Rehash(int N);
  std::vector<THashItem>::iterator FindInList(std::vector<THashItem>& list, const QString& Key) const;

  std::vector<TBucket> Buckets;
};

}  // namespace tabrix
