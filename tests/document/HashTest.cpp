/*
 * Checks a hash table from strings to pointers through its results and its public counters. An
 * added key is hashed to a bucket, where further entries form a collision list, and the table
 * grows once it is too full. Iteration runs through the buckets in index order and signals its end
 * with a null value, which is why null cannot be stored. Several tests rely on known bucket
 * numbers for the default size of 17, so a change to the hash function or that size breaks them.
 */
#include "document/hash.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Only the addresses of these elements matter: they give 64 distinct values that are not null, and
// their contents are never read.
int gValues[64];

void* V(int i) { return &gValues[i]; }

QStringList IterationKeys(THash& hash) {
  QStringList keys;
  THashItem item;
  for (hash.First(item); item.Value != nullptr; hash.Next(item)) keys << item.Key;
  return keys;
}

const QStringList kEffects = {"glideBottom",     "glideTop",         "glideLeft",    "glideRight",    "glideBottomLeft",
                              "glideBottomRight", "glideTopLeft",     "glideTopRight", "swirlRight",   "swirlLeft"};

}  // namespace

TEST(HashTest, TableSizeRoundsUpToThePrimeTable) {
  THash hash;
  EXPECT_EQ(hash.TableSize, 17);
  hash.SetTableSize(14);
  EXPECT_EQ(hash.TableSize, 17);
  hash.SetTableSize(18);
  EXPECT_EQ(hash.TableSize, 31);
  hash.SetTableSize(51503);
  EXPECT_EQ(hash.TableSize, 51503);
  hash.SetTableSize(60000);
  EXPECT_EQ(hash.TableSize, 60000);
  // Both sizes are refused and leave the table at 60000. A size above the largest prime in use,
  // such as 60000 itself, is taken as it stands.
  hash.SetTableSize(0);
  hash.SetTableSize(134217728);
  EXPECT_EQ(hash.TableSize, 60000);
}

TEST(HashTest, EffectNamesFallIntoKnownBucketsAndIterateInBucketOrder) {
  THash hash;
  // Buckets 12 and 13 each receive two names, so ten entries fill eight buckets and make two
  // lists. Within a list the order of adding is kept: glideTop comes before glideLeft.
  const QList<int> buckets = {13, 12, 12, 9, 7, 6, 4, 13, 11, 16};
  for (int i = 0; i < kEffects.size(); ++i) {
    EXPECT_EQ(hash.HashIndex(kEffects[i]), buckets[i]) << kEffects[i].toStdString();
    ASSERT_TRUE(hash.Add(kEffects[i], V(i)));
  }
  EXPECT_EQ(IterationKeys(hash), QStringList({"glideTopLeft", "glideBottomRight", "glideBottomLeft", "glideRight",
                                              "swirlRight", "glideTop", "glideLeft", "glideBottom", "glideTopRight",
                                              "swirlLeft"}));
  EXPECT_EQ(hash.Count, 10);
  EXPECT_EQ(hash.UsedBuckets, 8);
  EXPECT_EQ(hash.CollisionLists, 2);
}

TEST(HashTest, EntryInLastBucketIsIterated) {
  THash hash;
  hash.Add("swirlLeft", V(0));  // bucket 16 of 17
  EXPECT_EQ(IterationKeys(hash), QStringList({"swirlLeft"}));
  THashItem item;
  hash.Next(item);
  EXPECT_TRUE(item.Key.isEmpty());
  EXPECT_EQ(item.Value, nullptr);
}

TEST(HashTest, NextBeforeFirstActsAsFirst) {
  THash hash;
  hash.Add("glideTop", V(1));
  THashItem item;
  hash.Next(item);
  EXPECT_EQ(item.Key, "glideTop");
}

TEST(HashTest, AddKeepsDuplicatesAndFindGivesTheFirst) {
  THash hash;
  EXPECT_TRUE(hash.Add("key", V(1)));
  EXPECT_TRUE(hash.Add("key", V(2)));
  EXPECT_EQ(hash.Count, 2);
  EXPECT_EQ(hash.Find("key"), V(1));
  // Removes one entry, the older of the two, so the second value comes to light.
  EXPECT_TRUE(hash.Remove("key"));
  EXPECT_EQ(hash.Find("key"), V(2));
  EXPECT_EQ(hash.CollisionLists, 1);  // a list left with one entry stays a list
  EXPECT_TRUE(hash.Remove("key"));
  EXPECT_EQ(hash.Count, 0);
  EXPECT_EQ(hash.UsedBuckets, 0);
  EXPECT_EQ(hash.CollisionLists, 0);
  EXPECT_FALSE(hash.Remove("key"));
}

TEST(HashTest, EmptyKeyOrNullValueIsRefused) {
  THash hash;
  EXPECT_FALSE(hash.Add("", V(1)));
  EXPECT_FALSE(hash.Add("key", nullptr));
  EXPECT_EQ(hash.Count, 0);
  EXPECT_EQ(hash.UsedBuckets, 0);
}

TEST(HashTest, ThirtyFifthAddGrowsTo127AndKeepsEveryEntry) {
  THash hash;
  // 34 entries are two for each of the 17 buckets, which is still accepted; one more makes the
  // table grow. All keys are looked up afterwards because their buckets change with the size.
  for (int i = 0; i < 34; ++i) hash.Add(QStringLiteral("k%1").arg(i), V(i));
  EXPECT_EQ(hash.TableSize, 17);
  hash.Add("k34", V(34));
  EXPECT_EQ(hash.TableSize, 127);
  EXPECT_EQ(hash.Count, 35);
  for (int i = 0; i < 35; ++i) EXPECT_EQ(hash.Find(QStringLiteral("k%1").arg(i)), V(i));
}

TEST(HashTest, PutReplacesAddsAndRemoves) {
  THash hash;
  hash.Put("glideBottom", V(1));
  hash.Put("glideBottom", V(2));
  EXPECT_EQ(hash.Count, 1);
  EXPECT_EQ(hash.Find("glideBottom"), V(2));
  hash.Put("glideTopRight", V(3));  // same bucket: becomes a list
  EXPECT_EQ(hash.CollisionLists, 1);
  hash.Put("glideTopRight", V(4));
  EXPECT_EQ(hash.Count, 2);
  EXPECT_EQ(hash.Find("glideTopRight"), V(4));
  // Putting null takes the key out instead of storing it.
  hash.Put("glideTopRight", nullptr);
  EXPECT_EQ(hash.Find("glideTopRight"), nullptr);
  EXPECT_EQ(hash.Count, 1);
}

TEST(HashTest, KeysMatchWithTheirCaseWhateverTheBucketHolds) {
  // glideTop and glideLeft share a bucket; a key in another case must not be
  // found there any more than in a bucket holding a single entry.
  THash hash;
  hash.Add("glideTop", V(1));
  hash.Add("glideLeft", V(2));
  hash.Add("glideRight", V(3));
  EXPECT_EQ(hash.Find("glideleft"), nullptr);
  EXPECT_EQ(hash.Find("GLIDERIGHT"), nullptr);
  EXPECT_FALSE(hash.Remove("GLIDETOP"));
  EXPECT_EQ(hash.Find("glideLeft"), V(2));
}

TEST(HashTest, NonAsciiKeysHashTheirUtf8Bytes) {
  THash hash;
  hash.SetTableSize(60000);
  // Length 2 bytes, then rotate-xor of 0xC3 and 0xA9.
  uint32_t h = 2;
  h = ((h << 5) ^ (h >> 27)) ^ 0xC3u;
  h = ((h << 5) ^ (h >> 27)) ^ 0xA9u;
  EXPECT_EQ(hash.HashIndex(QString::fromUtf8("\xC3\xA9")), int(h % 60000));
  hash.Add(QString::fromUtf8("caf\xC3\xA9"), V(5));
  EXPECT_EQ(hash.Find(QString::fromUtf8("caf\xC3\xA9")), V(5));
}
