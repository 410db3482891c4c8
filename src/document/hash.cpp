/*
 * Stores pointers under text keys in an array of buckets, each empty, holding one entry inline, or
 * holding a list once keys collide. A key's hash modulo TableSize picks the bucket, so a change of
 * size means inserting all entries again. Adding triggers that growth by itself when the entries
 * outnumber the buckets more than two to one. The iteration keeps its position in the table
 * itself, so one walk can run at a time, and a rehash sends it back to the start. The values are
 * never freed here.
 */
#include "document/hash.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tabrix {

namespace {

constexpr int kMaxTableSize = 134217727;  // 2^27 - 1

// Ascending primes; the table grows to the first entry not below twice its size.
constexpr std::array<int, 288> kTableSizes = {
17, 31, 127, 233, 353, 467, 607, 739, 877, 1019, 1153, 1297,
1481, 1663, 1847, 2027, 2207, 2389, 2579, 2753, 2939, 3119, 3299, 3491,
3671, 3847, 4027, 4211, 4391, 4583, 4759, 4937, 5119, 5303, 5483, 5669,
5849, 6029, 6211, 6397, 6577, 6761, 6947, 7121, 7307, 7487, 7669, 7853,
8039, 8209, 8419, 8573, 8761, 8941, 9127, 9311, 9491, 9677, 9851, 10037,
10211, 10399, 10589, 10771, 10939, 11131, 11311, 11489, 11677, 11863, 12037, 12211,
12401, 12577, 12757, 12941, 13121, 13309, 13487, 13669, 13859, 14033, 14221, 14401,
14591, 14759, 14947, 15131, 15307, 15493, 15671, 15859, 16033, 16217, 16411, 16603,
16759, 16943, 17123, 17317, 17489, 17669, 17851, 18041, 18217, 18397, 18583, 18773,
18947, 19139, 19309, 19489, 19681, 19853, 20047, 20219, 20399, 20593, 20771, 20947,
21139, 21313, 21491, 21673, 21859, 22037, 22229, 22409, 22613, 22769, 22961, 23131,
23311, 23497, 23671, 23857, 24043, 24223, 24407, 24593, 24763, 24953, 25127, 25309,
25523, 25673, 25867, 26041, 26227, 26407, 26591, 26777, 26947, 27143, 27329, 27509,
27673, 27883, 28051, 28219, 28403, 28591, 28771, 28949, 29129, 29311, 29501, 29683,
29863, 30047, 30223, 30403, 30593, 30773, 30949, 31139, 31319, 31511, 31687, 31859,
32051, 32233, 32411, 32587, 32771, 32957, 33149, 33317, 33503, 33679, 33863, 34057,
34231, 34421, 34589, 34781, 34961, 35141, 35317, 35507, 35677, 35863, 36061, 36229,
36433, 36587, 36779, 36973, 37139, 37321, 37501, 37691, 37861, 38047, 38231, 38431,
38593, 38783, 38953, 39133, 39317, 39499, 39679, 39863, 40063, 40231, 40423, 40591,
40771, 40961, 41141, 41333, 41507, 41681, 41863, 42061, 42227, 42409, 42611, 42773,
42953, 43151, 43319, 43499, 43691, 43867, 44053, 44249, 44417, 44617, 44773, 44959,
45137, 45319, 45503, 45691, 45869, 46049, 46229, 46411, 46601, 46807, 46957, 47137,
47339, 47501, 47699, 47869, 48049, 48239, 48413, 48593, 48779, 48973, 49139, 49331,
49523, 49697, 49871, 50051, 50231, 50417, 50593, 50777, 50957, 51151, 51329, 51503
};

// lower_bound needs the table ascending. A request for 34 gives 127, one for 17 gives 17, and
// anything above 51503 comes back unchanged.
int RoundUpToTableSize(int N) {
  const auto it = std::lower_bound(kTableSizes.begin(), kTableSizes.end(), N);
  return it == kTableSizes.end() ? N : *it;
}

}  // namespace

THash::THash() { SetTableSize(kTableSizes.front()); }

THash::~THash() { Clear(); }

// Starts from the length in UTF-8 bytes, then for each byte rotates left by 5 bits and XORs the
// byte in. For "a" the start is 1, rotated 32, XORed with 97 gives 65; in a table of 17 that is
// bucket 14. TableSize must not be 0 here.
int THash::HashIndex(const QString& Key) const {
  const QByteArray bytes = Key.toUtf8();
  uint32_t h = static_cast<uint32_t>(bytes.size());
  for (const char c : bytes) h = ((h << 5) ^ (h >> 27)) ^ static_cast<uint8_t>(c);
  // The absolute value of the signed reading, without overflow at -2^31.
  const int32_t s = static_cast<int32_t>(h);
  // For -2^31 the unsigned subtraction gives 2^31, which an int could not hold.
  const uint32_t magnitude = s < 0 ? uint32_t(0) - h : h;
  return static_cast<int>(magnitude % static_cast<uint32_t>(TableSize));
}

void THash::SetTableSize(int N) {
  if (N <= 0 || N > kMaxTableSize || N == TableSize) return;
  N = RoundUpToTableSize(N);
  // Checked again after rounding: with 17 buckets a request for 10 also ends at 17, and a rehash
  // would only reset the iteration.
  if (N == TableSize) return;
  if (Count > 0) {
    Rehash(N);
    return;
  }
  Buckets.clear();
  Buckets.resize(static_cast<size_t>(N));
  TableSize = N;
}

std::vector<THashItem>::iterator THash::FindInList(std::vector<THashItem>& list, const QString& Key) const {
  return std::find_if(list.begin(), list.end(), [&](const THashItem& item) { return item.Key == Key; });
}

bool THash::Add(const QString& Key, void* Value) {
  if (Key.isEmpty() || Value == nullptr) return false;
  // This reference is good only until CheckGrow below, which may replace all buckets.
  TBucket& bucket = Buckets[static_cast<size_t>(HashIndex(Key))];
  if (bucket.List) {
    bucket.List->push_back({Key, Value});
  } else if (bucket.Value == nullptr) {
    bucket.Key = Key;
    bucket.Value = Value;
    ++UsedBuckets;
  } else {
    // The second entry turns the bucket into a list with the older one first, so Find and Remove
    // meet duplicates in the order they were added. UsedBuckets stays, as the bucket was already
    // in use.
    bucket.List = std::make_unique<std::vector<THashItem>>();
    bucket.List->push_back({bucket.Key, bucket.Value});
    bucket.List->push_back({Key, Value});
    bucket.Key.clear();
    bucket.Value = nullptr;
    ++CollisionLists;
  }
  ++Count;
  CheckGrow();
  return true;
}

void THash::Put(const QString& Key, void* Value) {
  if (Key.isEmpty()) return;
  if (Value == nullptr) {
    Remove(Key);
    return;
  }
  TBucket& bucket = Buckets[static_cast<size_t>(HashIndex(Key))];
  if (bucket.List) {
    const auto it = FindInList(*bucket.List, Key);
    if (it != bucket.List->end()) {
      it->Value = Value;
      return;
    }
  } else if (bucket.Value != nullptr && bucket.Key == Key) {
    bucket.Value = Value;
    return;
  }
  // Reached only when the key is missing, so Put itself creates no duplicate.
  Add(Key, Value);
}

void* THash::Find(const QString& Key) const {
  if (Key.isEmpty()) return nullptr;
  const TBucket& bucket = Buckets[static_cast<size_t>(HashIndex(Key))];
  if (bucket.List) {
    const auto it = FindInList(*bucket.List, Key);
    return it == bucket.List->end() ? nullptr : it->Value;
  }
  return bucket.Value != nullptr && bucket.Key == Key ? bucket.Value : nullptr;
}

bool THash::Remove(const QString& Key) {
  if (Key.isEmpty()) return false;
  TBucket& bucket = Buckets[static_cast<size_t>(HashIndex(Key))];
  if (bucket.List) {
    const auto it = FindInList(*bucket.List, Key);
    if (it == bucket.List->end()) return false;
    bucket.List->erase(it);
    --Count;
    // A list that shrinks to one entry stays a list; only an empty one is dropped, which makes the
    // bucket empty again.
    if (bucket.List->empty()) {
      bucket.List.reset();
      --UsedBuckets;
      --CollisionLists;
    }
    return true;
  }
  if (bucket.Value == nullptr || bucket.Key != Key) return false;
  bucket.Key.clear();
  bucket.Value = nullptr;
  --Count;
  --UsedBuckets;
  return true;
}

void THash::First(THashItem& Item) {
  IterBucket = 0;
  IterIndex = -1;
  Next(Item);
}

// IterIndex is -1 while a bucket has not been started, otherwise the list position to hand out
// next. A single entry moves on to the next bucket at once; a list is left when its index runs
// past the end. At the end IterBucket equals TableSize, so further calls keep giving the empty
// item.
void THash::Next(THashItem& Item) {
  if (IterBucket < 0) IterBucket = 0;
  while (IterBucket < TableSize) {
    const TBucket& bucket = Buckets[static_cast<size_t>(IterBucket)];
    if (bucket.List) {
      const int index = IterIndex < 0 ? 0 : IterIndex;
      if (index < static_cast<int>(bucket.List->size())) {
        Item = (*bucket.List)[static_cast<size_t>(index)];
        IterIndex = index + 1;
        return;
      }
    } else if (bucket.Value != nullptr && IterIndex < 0) {
      Item = {bucket.Key, bucket.Value};
      ++IterBucket;
      return;
    }
    ++IterBucket;
    IterIndex = -1;
  }
  Item = THashItem();
}

// Leaves no buckets at all, and HashIndex would divide by zero, so a size must be set before the
// table is used again, as Rehash does.
void THash::Clear() {
  Buckets.clear();
  TableSize = 0;
  UsedBuckets = 0;
  CollisionLists = 0;
  Count = 0;
}

void THash::CheckGrow() {
  // With 17 buckets the 35th entry asks for 34 and gets 127; the next growth comes with entry 255.
  if (AutoGrow && Count > 2 * TableSize) SetTableSize(2 * TableSize);
}

void THash::Rehash(int N) {
  std::vector<THashItem> entries;
  entries.reserve(static_cast<size_t>(Count));
  THashItem item;
  // A null value can mark the end because Add refuses null values.
  for (First(item); item.Value != nullptr; Next(item)) entries.push_back(item);
  Clear();
  // Count is 0 after Clear, so this call allocates the buckets instead of coming back to Rehash.
  SetTableSize(N);
  for (const THashItem& entry : entries) Add(entry.Key, entry.Value);
  // The old position means nothing in the new layout; Next now starts from the first bucket.
  IterBucket = -1;
  IterIndex = -1;
}

}  // namespace tabrix
