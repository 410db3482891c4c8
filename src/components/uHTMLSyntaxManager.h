#pragma once
// The tag definitions read from syntax files: which tags exist, their
// attributes with the kind of value each takes, the enumerated values, which
// tags need a closing tag, and the named colours. One program-wide manager
// serves the documents; dialogs that edit syntax files make their own.
//
// Everything is a tree of lookups whose children are named by text. The
// three root lookups belong to the manager and stay valid across Clear, Load
// and Merge, so a caller may fetch them once. The file format is described
// in docs/syntax-files.md.

#include "components/uComponentErrors.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tabrix {


/// Value types of attributes, in the order the syntax file manager lists them.
enum TSyntaxValueType : int {
  svtVoid = 0,
  svtEnumerated = 1,
  svtString = 2,
  svtInteger = 3,
  svtURL = 4,
  svtColor = 5,
  svtProportional = 6,
  svtMultiInteger = 7,
};

/// Whether text is a colour as HTML writes one: "#" and six hex digits.
bool IsHexColorText(const QString& text);

/// One node: a root lookup, a tag, an attribute, an enumerated value, a tag
/// pair or a named colour. Children keep the order they were added in; names
/// are found without regard to case.
class THTMLSyntaxLookup {
 public:
  explicit THTMLSyntaxLookup(QString name = QString(), THTMLSyntaxLookup* parent = nullptr);
  THTMLSyntaxLookup(const THTMLSyntaxLookup&) = delete;
  THTMLSyntaxLookup& operator=(const THTMLSyntaxLookup&) = delete;

  const QString& Name() const { return name_; }
  /// Renames the node; its parent finds it under the new name.
  void SetName(const QString& name);
  const QString& Description() const { return description_; }
  void SetDescription(const QString& description) { description_ = description; }
  /// The kind of value an attribute takes (TSyntaxValueType).
  int ValueType() const { return valueType_; }
  void SetValueType(int type) { valueType_ = type; }
  int Type() const { return valueType_; }
  void SetType(int type) { valueType_ = type; }
  /// For a tag pair: the closing tag is required.
  bool AlwaysRequired() const { return alwaysRequired_; }
  void SetAlwaysRequired(bool required) { alwaysRequired_ = required; }
  /// For a named colour: 0x00BBGGRR.
  int Color() const { return color_; }
  void SetColor(int color) { color_ = color; }
  /// The bits of the syntax files that define this node (see
  /// HTMLSyntaxManager::SourceFlagsToString).
  int SoruceFlag() const { return sourceFlag_; }
  void SetSoruceFlag(int flags) { sourceFlag_ = flags; }

  int ElementCount() const { return static_cast<int>(children_.size()); }
  /// The name of child index (0 ... ElementCount() - 1); empty outside.
  QString ElementName(int index) const;
  /// Child by index, or null.
  THTMLSyntaxLookup* Element(int index) const;
  /// The child with this name, whatever its case, or null.
  THTMLSyntaxLookup* Lookup(const QString& name) const;
  /// A new child with this name, added last; an existing child of that name
  /// is returned as it is.
  THTMLSyntaxLookup* CreateChildLookup(const QString& name);
  /// Removes the child with this name and everything under it.
  void RemoveChildLookup(const QString& name);
  /// On the tag-pair lookup: the pair of a tag name (made when missing).
  THTMLSyntaxLookup* AddTagPair(const QString& name) { return CreateChildLookup(name); }
  /// On the colour lookup: the first colour of this value, or null.
  THTMLSyntaxLookup* FindLookupByColor(int color) const;

  /// Removes every child and clears the node's own properties but its name.
  void Clear();

 private:
  static QString Key(const QString& name) { return name.toUpper(); }
  void Reindex();

  QString name_;
  THTMLSyntaxLookup* parent_;
  QString description_;
  int valueType_ = svtVoid;
  bool alwaysRequired_ = false;
  int color_ = 0;
  int sourceFlag_ = 0;
  std::vector<std::unique_ptr<THTMLSyntaxLookup>> children_;
  QHash<QString, int> index_;
};

class HTMLSyntaxManager {
 public:
  HTMLSyntaxManager();
  HTMLSyntaxManager(const HTMLSyntaxManager&) = delete;
  HTMLSyntaxManager& operator=(const HTMLSyntaxManager&) = delete;

  /// Replaces the content by the definitions of one file. Raises
  /// ESyntaxError when it cannot be read or parsed; the content is then kept.
  void Load(const QString& path);
  /// Adds the definitions of a further file: tags, attributes, values, pairs
  /// and colours are the union; where both define a node, the description,
  /// value type and closing flag read first stay. Raises like Load.
  void Merge(const QString& path);
  /// Empties the content and forgets the sources.
  void Clear();
  /// Writes the content as one syntax file, atomically. Raises ESyntaxError.
  void Save(const QString& path) const;

  const QString& Description() const { return description_; }
  void SetDescription(const QString& description) { description_ = description; }

  THTMLSyntaxLookup* TagLookup() const { return tags_.get(); }
  THTMLSyntaxLookup* TagPairLookup() const { return pairs_.get(); }
  THTMLSyntaxLookup* ColorValueLookup() const { return colors_.get(); }

  /// The descriptions of the files whose bits are set in flag, joined by
  /// ", " (the first file read has bit 1, the next bit 2, and so on).
  QString SourceFlagsToString(int flag) const;

  /// The value type of a tag's attribute, or -1 when either is unknown.
  int AttributeType(const QString& tag, const QString& attribute) const;

 private:
  void MergeParsed(const HTMLSyntaxManager& parsed, const QString& path);

  QString description_;
  std::unique_ptr<THTMLSyntaxLookup> tags_;
  std::unique_ptr<THTMLSyntaxLookup> pairs_;
  std::unique_ptr<THTMLSyntaxLookup> colors_;
  QStringList sources_;
};

}  // namespace tabrix
