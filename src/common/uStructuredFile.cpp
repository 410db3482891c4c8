/*
 * Stores and reads typed values in streams of a compound file. Reads go through ReadKey, which
 * turns a failed open or read into an empty optional, so that each typed reader can fall back on
 * its default or report failure. Writers open or create the key, write from its start and hand the
 * root to CommitOrDefer. That function looks the root up in a table shared with TCompoundBatch:
 * with a batch alive the commit is only noted, otherwise it happens at once.
 */
#include "common/uStructuredFile.h"

#include "platform/TextFile.h"

#include <QtEndian>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <utility>

namespace tabrix {

namespace {

// The count of live batches on one root, and whether a write or deletion has asked for a commit
// since the first of them began.
struct BatchState {
  int depth = 0;
  bool pending = false;
};

// Keyed by the address of the root object, so two objects opened on one file would not share a
// batch. An entry exists only while a batch on that root lives, which is how CommitOrDefer tells
// the two cases apart.
std::map<const TPTStgStorage*, BatchState>& Batches() {
  static std::map<const TPTStgStorage*, BatchState> batches;
  return batches;
}

// Commits now, or, inside a batch on this root, once at the batch's end.
void CommitOrDefer(TPTStgStorage& root) {
  const auto it = Batches().find(&root);
  if (it != Batches().end()) {
    it->second.pending = true;
    return;
  }
  root.Commit();
}

// An open key and the section it lives in; key is null when either could
// not be opened (or created).
struct OpenedKey {
  std::unique_ptr<TPTStgStorage> section;
  // Declared after section so that it is destroyed first, while the storage it came from is still
  // open.
  std::unique_ptr<TPTStgStream> key;
  bool created = false;
};

OpenedKey OpenKey(TPTStgStorage& root, const QString& section, const QString& key, bool create) {
  OpenedKey out;
  out.section = CompoundOpenSection(root, section, create);
  if (!out.section) return out;
  try {
    out.key = out.section->OpenStream(key);
    return out;
  } catch (const EPTStgException&) {
    // With create set, a failed open falls through to the creation below.
    if (!create) return out;
  }
  try {
    out.key = out.section->CreateStream(key, false);
    out.created = true;
  } catch (const EPTStgException&) {
  }
  return out;
}

QByteArray ReadAll(TPTStgStream& stream) {
  QByteArray bytes(stream.Size(), '\0');
  stream.Seek(0, 0);
  // Cut to the count Read returns, so a short read leaves no zero bytes at the end.
  bytes.resize(stream.Read(bytes.data(), int32_t(bytes.size())));
  return bytes;
}

// The key's whole content, or nothing when it cannot be read.
std::optional<QByteArray> ReadKey(TPTStgStorage& root, const QString& section, const QString& key) {
  try {
    OpenedKey k = OpenKey(root, section, key, false);
    if (k.key) return ReadAll(*k.key);
  } catch (const EPTStgException&) {
  }
  return std::nullopt;
}

void WriteAtStart(TPTStgStream& stream, const QByteArray& bytes) {
  stream.Seek(0, 0);
  stream.Write(bytes.constData(), int32_t(bytes.size()));
}

// Replaces the key's whole content.
void WriteWhole(TPTStgStream& stream, const QByteArray& bytes) {
  // The size is set first because writing alone never shortens a key: "abc" written over "hello"
  // would read back as "abclo".
  stream.SetSize(int32_t(bytes.size()));
  WriteAtStart(stream, bytes);
}

QByteArray IntegerBytes(int value) {
  QByteArray bytes(4, '\0');
  // The byte order is fixed whatever the machine: 258 is stored as 02 01 00 00.
  qToLittleEndian<qint32>(value, bytes.data());
  return bytes;
}

QByteArray BoolBytes(bool value) { return QByteArray(1, value ? '\1' : '\0'); }

// Writes bytes at the start of the key (opening or creating it) and commits;
// with onlyWhenChanged, does nothing when the key already begins with them.
void WritePrefix(TPTStgStorage& root, const QString& section, const QString& key, const QByteArray& bytes, bool onlyWhenChanged) {
  OpenedKey k = OpenKey(root, section, key, true);
  if (!k.key) return;
  // Only the first bytes are compared, so longer content that begins with the value counts as
  // unchanged, and the commit is skipped too.
  if (onlyWhenChanged && !k.created && ReadAll(*k.key).startsWith(bytes)) return;
  WriteAtStart(*k.key, bytes);
  CommitOrDefer(root);
}

void ListElements(TPTStgStorage& root, const QString& section, int kinds, QStringList& list) {
  // Cleared before the section is opened, so a missing section gives an empty list and not the
  // caller's old names.
  list.clear();
  auto storage = CompoundOpenSection(root, section, false);
  if (!storage) return;
  TPTStgSearchRec rec;
  for (bool found = storage->FindFirstElement(kinds, rec); found; found = storage->FindNextElement(rec)) list.append(rec.Info->GetName());
  storage->FindCloseElements(rec);
}

}  // namespace

std::unique_ptr<TPTStgStorage> CompoundOpenSection(TPTStgStorage& root, const QString& section, bool create) {
  if (section.isEmpty()) return nullptr;
  try {
    return root.OpenStorageMode(section, stgmElement | (create ? stgmCreateIfMissing : 0));
  } catch (const EPTStgException&) {
    return nullptr;
  }
}

QString CompoundReadString(TPTStgStorage& root, const QString& section, const QString& key, const QString& defaultValue) {
  const auto bytes = ReadKey(root, section, key);
  return bytes ? DecodeText(*bytes).text : defaultValue;
}

void CompoundWriteString(TPTStgStorage& root, const QString& section, const QString& key, const QString& value) {
  // Returns before OpenKey, so an empty value does not create the section or key either.
  if (value.isEmpty()) return;
  OpenedKey k = OpenKey(root, section, key, true);
  if (!k.key) return;
  WriteWhole(*k.key, value.toUtf8());
  CommitOrDefer(root);
}

void CompoundUpdateString(TPTStgStorage& root, const QString& section, const QString& key, const QString& value) {
  OpenedKey k = OpenKey(root, section, key, true);
  if (!k.key) return;
  // A key just created is empty and would equal an empty value; without the test of created, its
  // creation would go uncommitted.
  if (!k.created && DecodeText(ReadAll(*k.key)).text == value) return;
  WriteWhole(*k.key, value.toUtf8());
  CommitOrDefer(root);
}

int CompoundReadInteger(TPTStgStorage& root, const QString& section, const QString& key, int defaultValue) {
  const auto bytes = ReadKey(root, section, key);
  return bytes && bytes->size() >= 4 ? qFromLittleEndian<qint32>(bytes->constData()) : defaultValue;
}

void CompoundWriteInteger(TPTStgStorage& root, const QString& section, const QString& key, int value) {
  WritePrefix(root, section, key, IntegerBytes(value), false);
}

void CompoundUpdateInteger(TPTStgStorage& root, const QString& section, const QString& key, int value) {
  WritePrefix(root, section, key, IntegerBytes(value), true);
}

bool CompoundReadBool(TPTStgStorage& root, const QString& section, const QString& key, bool defaultValue) {
  const auto bytes = ReadKey(root, section, key);
  return bytes && !bytes->isEmpty() ? bytes->at(0) != 0 : defaultValue;
}

void CompoundWriteBool(TPTStgStorage& root, const QString& section, const QString& key, bool value) {
  WritePrefix(root, section, key, BoolBytes(value), false);
}

void CompoundUpdateBool(TPTStgStorage& root, const QString& section, const QString& key, bool value) {
  WritePrefix(root, section, key, BoolBytes(value), true);
}

bool CompoundReadBuffer(TPTStgStorage& root, const QString& section, const QString& key, int size, void* buffer) {
  const auto bytes = ReadKey(root, section, key);
  // Checked before the copy, so a failure leaves the buffer untouched. A size of 0 succeeds on any
  // key that can be read.
  if (!bytes || size < 0 || bytes->size() < size) return false;
  std::memcpy(buffer, bytes->constData(), size_t(size));
  return true;
}

void CompoundWriteBuffer(TPTStgStorage& root, const QString& section, const QString& key, int size, const void* buffer) {
  // The size must not be negative: QByteArray would then take the buffer as text ending at a zero
  // byte.
  WritePrefix(root, section, key, QByteArray(static_cast<const char*>(buffer), size), false);
}

void CompoundListKeys(TPTStgStorage& root, const QString& section, QStringList& list) {
  ListElements(root, section, stgFindStreams, list);
}

void CompoundListSections(TPTStgStorage& root, const QString& section, QStringList& list) {
  ListElements(root, section, stgFindStorages, list);
}

void CompoundDeleteEntry(TPTStgStorage& root, const QString& name) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('\\'));
  try {
    if (slash < 0) {
      // A name without a backslash lies directly below the root. Otherwise the last backslash
      // divides it: "Tasks\3" removes "3" from the section "Tasks".
      root.DestroyElement(name);
    } else if (auto section = CompoundOpenSection(root, name.left(slash), false)) {
      section->DestroyElement(name.mid(slash + 1));
    }
  } catch (const EPTStgException&) {
  }
  // Reached even when nothing was removed, so inside a batch a failed deletion still marks it as
  // having something to commit.
  CommitOrDefer(root);
}

// Keeps only a pointer, so the root must outlive the batch. The number of exceptions in flight is
// stored for the destructor to compare: a batch begun while another exception is already unwinding
// can still commit normally.
TCompoundBatch::TCompoundBatch(TPTStgStorage& root) : root_(&root), unwinding_(std::uncaught_exceptions()) {
  ++Batches()[root_].depth;
}

TCompoundBatch::~TCompoundBatch() noexcept(false) {
  if (!root_) return;
  // Leaving through an exception: the writes stay uncommitted, as a failed
  // write outside a batch would leave them, and nothing more is raised.
  if (std::uncaught_exceptions() > unwinding_) {
    // The depth must still be lowered. If an outer batch lives on, the pending mark stays with it,
    // and these writes are committed when that one ends normally.
    End();
    return;
  }
  Commit();
}

void TCompoundBatch::Commit() {
  TPTStgStorage* root = root_;
  // End comes first, so the table entry is gone even if the commit raises. It also clears root_,
  // which makes a second Commit, or the destructor after this one, do nothing.
  if (End()) root->Commit();
}

bool TCompoundBatch::End() {
  TPTStgStorage* root = std::exchange(root_, nullptr);
  if (!root) return false;
  auto it = Batches().find(root);
  BatchState& state = it->second;
  // With two nested batches the inner one takes the depth from 2 to 1 and returns false; the outer
  // one reaches 0 and reports whether a commit is due.
  if (--state.depth > 0) return false;
  // Copied out because erasing the entry destroys what state refers to.
  const bool pending = state.pending;
  Batches().erase(it);
  return pending;
}

}  // namespace tabrix
