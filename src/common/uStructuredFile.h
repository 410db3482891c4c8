#pragma once
// Typed values kept in a compound file: a sub-storage of the root is a
// "section" (a name, or a path of names with "\"), and a stream in it is a
// "key" holding a text, a 32-bit integer, a Boolean or raw bytes. Every write
// commits the whole file at once, so its value is on disk when it returns;
// inside a TCompoundBatch the writes are committed together at its end.
//
// Texts are written as UTF-8; a stored text is read as UTF-8 when it is
// valid UTF-8, else as Windows-1252, so files written in the 8-bit code page
// still read. Integers are 4 bytes, least significant first; Booleans one
// byte, any non-zero byte reading as true. Integer, Boolean and buffer
// writes start at the beginning of the key and never shorten it.
//
// Reads give their default when the section or key cannot be opened (or
// holds fewer bytes than the value needs). Writes do nothing when the
// section or key can neither be opened nor created (an empty section name,
// a name longer than 31 characters); a failure while writing or committing
// raises EPTStgException.

#include "common/UPTStructuredStorage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace tabrix {

/// A new handle on the section, or null: for an empty name, or when it
/// cannot be opened (and, with create, not created either; only a single
/// name directly below the root can be created).
std::unique_ptr<TPTStgStorage> CompoundOpenSection(TPTStgStorage& root, const QString& section, bool create);

QString CompoundReadString(TPTStgStorage& root, const QString& section, const QString& key, const QString& defaultValue);
/// An empty value writes nothing and leaves the stored text; clearing a key
/// goes through CompoundUpdateString.
void CompoundWriteString(TPTStgStorage& root, const QString& section, const QString& key, const QString& value);
/// Writes (and commits) only when the stored text differs; an empty value
/// is stored as an empty key.
void CompoundUpdateString(TPTStgStorage& root, const QString& section, const QString& key, const QString& value);

int CompoundReadInteger(TPTStgStorage& root, const QString& section, const QString& key, int defaultValue);
void CompoundWriteInteger(TPTStgStorage& root, const QString& section, const QString& key, int value);
void CompoundUpdateInteger(TPTStgStorage& root, const QString& section, const QString& key, int value);

bool CompoundReadBool(TPTStgStorage& root, const QString& section, const QString& key, bool defaultValue);
void CompoundWriteBool(TPTStgStorage& root, const QString& section, const QString& key, bool value);
void CompoundUpdateBool(TPTStgStorage& root, const QString& section, const QString& key, bool value);

/// Reads exactly size bytes into buffer; the buffer is left as it was (and
/// false returned) when the key is missing or shorter.
bool CompoundReadBuffer(TPTStgStorage& root, const QString& section, const QString& key, int size, void* buffer);
void CompoundWriteBuffer(TPTStgStorage& root, const QString& section, const QString& key, int size, const void* buffer);

/// The names of the streams (keys) directly in the section, in the file's
/// sibling order (shorter names first, then ignoring case).
void CompoundListKeys(TPTStgStorage& root, const QString& section, QStringList& list);
/// The names of the sub-storages directly in the section, in the same order.
void CompoundListSections(TPTStgStorage& root, const QString& section, QStringList& list);

/// Gathers the writes through one root into a single commit: while a batch
/// on the root lives, writes and deletions are not committed one by one, and
/// the outermost batch commits once at its end (Commit() ends it early).
/// Leaving it through an exception commits nothing. A failed commit raises
/// EPTStgException.
class TCompoundBatch {
 public:
  explicit TCompoundBatch(TPTStgStorage& root);
  ~TCompoundBatch() noexcept(false);
  TCompoundBatch(const TCompoundBatch&) = delete;
  TCompoundBatch& operator=(const TCompoundBatch&) = delete;
  void Commit();

 private:
  // Leaves the batch; true when this was the outermost one and it has writes to commit.
  bool End();
  TPTStgStorage* root_;
  int unwinding_;
};

/// Removes an element directly below the root ("Replace"), or a key or
/// nested section given as a path ("Tasks\3", "Internet\User"), and commits.
void CompoundDeleteEntry(TPTStgStorage& root, const QString& name);

}  // namespace tabrix
