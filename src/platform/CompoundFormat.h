#pragma once
// The compound-file format (structured storage: a small file system inside
// one file) as bytes: parsing a whole file into a tree of storages and
// streams, and writing such a tree back as a version-3 file (512-byte
// sectors, streams under 4,096 bytes in the mini stream).
//
// The reader takes what any conforming writer may produce (version 3 or 4,
// mini stream, DIFAT, any colouring of the sibling trees, free and unused
// sectors anywhere) and refuses damaged input with ECompoundFormatError in
// time and memory bounded by the input's size.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tabrix {

/// Result codes of the compound-file layer, signed 32-bit like the codes
/// callers store and compare.
namespace stg {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kInvalidFunction = int32_t(0x80030001u);
inline constexpr int32_t kFileNotFound = int32_t(0x80030002u);
inline constexpr int32_t kPathNotFound = int32_t(0x80030003u);
inline constexpr int32_t kAccessDenied = int32_t(0x80030005u);
inline constexpr int32_t kWriteFault = int32_t(0x8003001Du);
inline constexpr int32_t kReadFault = int32_t(0x8003001Eu);
inline constexpr int32_t kFileAlreadyExists = int32_t(0x80030050u);
inline constexpr int32_t kInvalidParameter = int32_t(0x80030057u);
inline constexpr int32_t kMediumFull = int32_t(0x80030070u);
/// A file that is not a compound file, or whose header is damaged.
inline constexpr int32_t kInvalidHeader = int32_t(0x800300FBu);
inline constexpr int32_t kInvalidName = int32_t(0x800300FCu);
/// The element was destroyed while a handle on it was still held.
inline constexpr int32_t kReverted = int32_t(0x80030102u);
/// The file's structure is damaged (chains, directory, sizes).
inline constexpr int32_t kDocfileCorrupt = int32_t(0x80030109u);
}  // namespace stg

/// The longest element name the format can hold.
inline constexpr int kMaxCompoundNameLength = 31;

/// A failure of the format or the storage layer: a result code, the file or
/// element it concerns (may be empty) and an optional detail.
class ECompoundFormatError : public std::runtime_error {
 public:
  ECompoundFormatError(int32_t code, const QString& name = QString(), const QString& detail = QString());
  int32_t Code() const { return code_; }
  const QString& Name() const { return name_; }
  const QString& Detail() const { return detail_; }
  /// The readable text: the code's text with the name in double quotes, then
  /// the detail.
  QString Message() const;

 private:
  int32_t code_;
  QString name_;
  QString detail_;
};

/// The text of a result code, with "%1" where the element or file name
/// goes; empty for a code without a text.
QString CompoundErrorText(int32_t code);

/// Puts a name (in double quotes) and a detail into a code's text.
QString ComposeCompoundMessage(const QString& text, const QString& quotedName, const QString& detail);

/// One storage or stream of the tree. A storage keeps its children in the
/// format's sibling order (shorter names first, then by upper-cased name),
/// which is also the order they are listed in.
struct CompoundNode {
  QString name;
  bool isStorage = false;
  QByteArray data;  // a stream's bytes
  std::vector<std::shared_ptr<CompoundNode>> children;
  CompoundNode* parent = nullptr;
  bool removed = false;  // destroyed while a handle still held it

  /// The child of that name (ignoring case), or null.
  std::shared_ptr<CompoundNode> Find(const QString& childName) const;
  /// Inserts a child at its place in the sibling order; the name must be new.
  void Insert(std::shared_ptr<CompoundNode> child);
  /// Removes the child of that name, marking it and all below it removed.
  bool Remove(const QString& childName);
};

/// The format's order of names: length first, then upper-cased UTF-16 units.
/// Negative, zero or positive like a comparison function.
int CompareCompoundNames(const QString& a, const QString& b);

/// True when bytes begin with the compound-file signature.
bool HasCompoundSignature(const QByteArray& bytes);

/// Parses a whole compound file. The root storage's name is "Root Entry".
/// Raises ECompoundFormatError (kInvalidHeader for a file that is not a
/// compound file, kDocfileCorrupt for a damaged one).
std::shared_ptr<CompoundNode> ParseCompoundFile(const QByteArray& bytes);

/// Writes a tree as a version-3 compound file.
QByteArray SerializeCompoundFile(const CompoundNode& root);

}  // namespace tabrix
