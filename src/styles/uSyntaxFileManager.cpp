/*
 * Keeps two syntax trees, the file being edited and a set of templates, and turns edits into
 * checked changes on them. A selection is a tree plus a path of names (tag, attribute, value),
 * which Node resolves afresh against the live tree on each call. Apply cleans the name, hands over
 * to the matching add or update routine and, if that succeeds, passes the tree to Changed. Edits
 * to the file tree wait in memory under modified_ until SaveAs, while Apply writes template edits
 * to disk at once. Failures come back as message texts, with an empty text meaning success.
 */
#include "styles/uSyntaxFileManager.h"

#include <QFileInfo>
#include <algorithm>

#include "components/uHTMLSyntaxManager.h"

namespace tabrix {

namespace {

const QString kCaption = QStringLiteral("Syntax File Manager");

// A null lookup gives an empty list, so callers can pass on the result of a failed search
// unchecked. With skipClosing, names beginning with "/" are left out as well as empty ones.
QStringList Names(const THTMLSyntaxLookup* lookup, bool skipClosing) {
  QStringList names;
  if (!lookup) return names;
  for (int i = 0; i < lookup->ElementCount(); ++i) {
    const QString name = lookup->ElementName(i);
    if (name.isEmpty() || (skipClosing && name.startsWith(QLatin1Char('/')))) continue;
    names << name;
  }
  return names;
}

/// Copies an attribute with its values under a new parent.
void CopyAttribute(const THTMLSyntaxLookup& from, THTMLSyntaxLookup& toTag) {
  // The copy is built from new nodes, so later edits in the receiving tree leave the source as it
  // was. Values carry over their name and description only.
  THTMLSyntaxLookup* attribute = toTag.CreateChildLookup(from.Name());
  attribute->SetDescription(from.Description());
  attribute->SetValueType(from.ValueType());
  for (int v = 0; v < from.ElementCount(); ++v) {
    const THTMLSyntaxLookup* value = from.Element(v);
    attribute->CreateChildLookup(value->Name())->SetDescription(value->Description());
  }
}

/// A sibling other than the node itself already has the name.
bool NameTaken(const THTMLSyntaxLookup* parent, const THTMLSyntaxLookup* self, const QString& name) {
  // A match on the node itself is not a clash, and without a parent the name counts as free.
  const THTMLSyntaxLookup* found = parent ? parent->Lookup(name) : nullptr;
  return found && found != self;
}

}  // namespace

QString TSyntaxColourRow::ComponentText(int value) {
  // Decimal first, then at least two upper-case hex digits: 10 gives "10 (0A)" and 255 gives "255
  // (FF)".
  return QString::number(value) + QStringLiteral(" (") +
         QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper() + QLatin1Char(')');
}

const QStringList& SyntaxTypeNames() {
  // Built once on the first call, so the returned reference stays valid between calls.
  static const QStringList names = {
      QStringLiteral("Void"),    QStringLiteral("Enumerated"), QStringLiteral("String"),
      QStringLiteral("Integer"), QStringLiteral("URL"),        QStringLiteral("Color"),
      QStringLiteral("Proportional Integer"), QStringLiteral("Multi Integer")};
  return names;
}

// Keeps ASCII letters, raised to upper case, digits, "-", "_" and "."; everything else is dropped,
// not replaced. "my tag_1" becomes "MYTAG_1", and "/b" becomes "B", so a cleaned name cannot start
// with the slash that Children filters out. The result may be empty, which Apply refuses.
QString CleanSyntaxName(const QString& text) {
  QString name;
  name.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z') name += QChar(u - 'a' + 'A');
    else if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.') name += c;
  }
  return name;
}

TSyntaxFileManager::TSyntaxFileManager(const QString& templatePath)
    : file_(std::make_unique<HTMLSyntaxManager>()),
      template_(std::make_unique<HTMLSyntaxManager>()),
      templatePath_(templatePath) {
  // A missing template file is no error and leaves the template tree as constructed. A file that
  // fails to load leaves its message in templateError_ instead of letting the exception out of the
  // constructor.
  if (QFileInfo::exists(templatePath_)) {
    try {
      template_->Load(templatePath_);
    } catch (const ESyntaxError& e) {
      templateError_ = e.Message();
    }
  }
}

TSyntaxFileManager::~TSyntaxFileManager() = default;

// Hands out a mutable tree from a const method; const members such as Node rely on this to return
// nodes that the editing methods can change.
HTMLSyntaxManager& TSyntaxFileManager::Manager(TSyntaxTree tree) const {
  return tree == TSyntaxTree::File ? *file_ : *template_;
}

QString TSyntaxFileManager::Caption() const {
  return fileName_.isEmpty() ? kCaption : kCaption + QStringLiteral(" - ") + QFileInfo(fileName_).fileName();
}

void TSyntaxFileManager::New() {
  file_->Clear();
  fileName_.clear();
  editing_ = true;
  modified_ = false;
}

// Returns an empty string on success, else the reason.
QString TSyntaxFileManager::Load(const QString& path) {
  try {
    // Load keeps the content when it fails, so a bad file changes nothing.
    file_->Load(path);
  } catch (const ESyntaxError& e) {
    return e.Message();
  }
  // Reached only after a successful load, so a failed one also keeps the old file name and
  // modified state.
  fileName_ = path;
  editing_ = true;
  modified_ = false;
  return QString();
}

// An empty result means that saving may go ahead.
QString TSyntaxFileManager::SaveRefusal() const {
  if (file_->Description().isEmpty()) return QStringLiteral("Please enter a description for this syntax file.");
  return QString();
}

bool TSyntaxFileManager::SaveAs(const QString& path, QString* error) {
  const QString refusal = SaveRefusal();
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    return false;
  }
  try {
    file_->Save(path);
  } catch (const ESyntaxError& e) {
    if (error) *error = e.Message();
    return false;
  }
  // Name and modified state change only once the file is written; after a failed save the content
  // still counts as unsaved under its old name.
  fileName_ = path;
  modified_ = false;
  return true;
}

QString TSyntaxFileManager::Description() const { return file_->Description(); }

void TSyntaxFileManager::SetDescription(const QString& description) {
  // Setting the same text again must not mark the file as modified.
  if (description == file_->Description()) return;
  file_->SetDescription(description);
  modified_ = true;
}

// Descends one lookup per name and gives null at the first one missing. An empty path also gives
// null, not the root, so callers that need the tag list itself take it from Manager.
THTMLSyntaxLookup* TSyntaxFileManager::Node(const TSyntaxPath& path) const {
  THTMLSyntaxLookup* node = Manager(path.Tree).TagLookup();
  for (const QString& name : path.Names) {
    node = node->Lookup(name);
    if (!node) return nullptr;
  }
  return path.Names.isEmpty() ? nullptr : node;
}

QStringList TSyntaxFileManager::Children(const TSyntaxPath& parent) const {
  // Only the top level hides closing names. A value has no children, and a path that no longer
  // exists ends as an empty list through the null check in Names.
  if (parent.Names.isEmpty()) return Names(Manager(parent.Tree).TagLookup(), true);
  if (parent.Level() >= 2) return {};
  return Names(Node(parent), false);
}

bool TSyntaxFileManager::Exists(const TSyntaxPath& path) const { return Node(path) != nullptr; }

// A path that is not found yields a default object. The value type is filled in for attributes
// only, and the closing rule only for tags of the file tree that have a pair entry.
TSyntaxObject TSyntaxFileManager::Object(const TSyntaxPath& path) const {
  TSyntaxObject object;
  const THTMLSyntaxLookup* node = Node(path);
  if (!node) return object;
  object.Description = node->Description();
  if (path.Level() == 1) object.ValueType = node->ValueType();
  if (path.Level() == 0 && path.Tree == TSyntaxTree::File)
    if (const THTMLSyntaxLookup* pair = file_->TagPairLookup()->Lookup(path.Names[0]))
      object.ClosingRequired = pair->AlwaysRequired();
  return object;
}

// For the file tree this only sets the flag; for the templates it saves the whole tree. When that
// save fails the edit remains in memory, and the next successful save includes it.
QString TSyntaxFileManager::Changed(TSyntaxTree tree) {
  if (tree == TSyntaxTree::File) {
    modified_ = true;
    return QString();
  }
  try {
    template_->Save(templatePath_);
  } catch (const ESyntaxError&) {
    return QStringLiteral("Error saving syntax file.");
  }
  return QString();
}

TSyntaxEditResult TSyntaxFileManager::Apply(int mode, const TSyntaxPath& selection, const TSyntaxFields& given) {
  TSyntaxFields fields = given;
  // Cleaned before the dispatch, so the duplicate checks and the stored names below all work on
  // the same spelling.
  fields.Name = CleanSyntaxName(fields.Name);
  if (fields.Name.isEmpty()) return {QStringLiteral("Please enter a Name"), selection};
  TSyntaxEditResult result;
  switch (mode) {
    case semNewTag: result = AddTag(selection.Tree, fields); break;
    case semNewAttribute: result = AddAttribute(selection, fields); break;
    case semNewValue: result = AddValue(selection, fields); break;
    default: result = Update(selection, fields); break;
  }
  // Runs only for an accepted edit. A failed template save puts its message in Error while
  // Selection still points to the edited item.
  if (result.ok()) result.Error = Changed(result.Selection.Tree);
  return result;
}

TSyntaxEditResult TSyntaxFileManager::AddTag(TSyntaxTree tree, const TSyntaxFields& fields) {
  THTMLSyntaxLookup* tags = Manager(tree).TagLookup();
  if (tags->Lookup(fields.Name)) return {QStringLiteral("Element already defined"), {tree, {}}};
  THTMLSyntaxLookup* tag = tags->CreateChildLookup(fields.Name);
  tag->SetDescription(fields.Description);
  // A new file tag gets a pair entry even with Closing unchecked; the entry then says that the
  // closing tag is not required. Template tags get none.
  if (tree == TSyntaxTree::File) file_->TagPairLookup()->AddTagPair(fields.Name)->SetAlwaysRequired(fields.Closing);
  return {QString(), {tree, {tag->Name()}}};
}

// Accepts a selected tag or one of its attributes, the latter standing for its tag: with TABLE,
// ALIGN selected, adding WIDTH gives TABLE, WIDTH.
TSyntaxEditResult TSyntaxFileManager::AddAttribute(const TSyntaxPath& selection, const TSyntaxFields& fields) {
  if (selection.Level() < 0 || selection.Level() > 1) return {QStringLiteral("Please select a tag"), selection};
  const TSyntaxPath tagPath{selection.Tree, {selection.Names[0]}};
  THTMLSyntaxLookup* tag = Node(tagPath);
  if (!tag) return {QStringLiteral("Please select a tag"), selection};
  if (tag->Lookup(fields.Name)) return {QStringLiteral("Attribute already defined"), selection};
  THTMLSyntaxLookup* attribute = tag->CreateChildLookup(fields.Name);
  attribute->SetDescription(fields.Description);
  // Keeps the type within the known range: -1 is stored as 0, and anything above svtMultiInteger
  // as svtMultiInteger.
  attribute->SetValueType(std::clamp(fields.Type, 0, int(svtMultiInteger)));
  return {QString(), {selection.Tree, {tag->Name(), attribute->Name()}}};
}

TSyntaxEditResult TSyntaxFileManager::AddValue(const TSyntaxPath& selection, const TSyntaxFields& fields) {
  if (selection.Level() < 1) return {QStringLiteral("Please select an attribute"), selection};
  // Cutting to two names lets a selected value stand for its attribute: from TABLE, ALIGN, LEFT a
  // new RIGHT goes under TABLE, ALIGN.
  const TSyntaxPath attributePath{selection.Tree, selection.Names.mid(0, 2)};
  THTMLSyntaxLookup* attribute = Node(attributePath);
  if (!attribute) return {QStringLiteral("Please select an attribute"), selection};
  if (attribute->Lookup(fields.Name)) return {QStringLiteral("Value already defined"), selection};
  THTMLSyntaxLookup* value = attribute->CreateChildLookup(fields.Name);
  value->SetDescription(fields.Description);
  return {QString(), {selection.Tree, attributePath.Names + QStringList{value->Name()}}};
}

// Every refusal is decided before the first change, so a refused update leaves the tree untouched.
TSyntaxEditResult TSyntaxFileManager::Update(const TSyntaxPath& selection, const TSyntaxFields& fields) {
  THTMLSyntaxLookup* node = Node(selection);
  if (!node) return {QStringLiteral("Please select an item"), selection};
  const int level = selection.Level();
  const bool file = selection.Tree == TSyntaxTree::File;
  // An attribute that has values may keep its type or become enumerated, but take no other type
  // until the values are gone.
  if (level == 1 && node->ElementCount() > 0 && fields.Type != svtEnumerated && fields.Type != node->ValueType())
    return {QStringLiteral("Cannot change attribute type while enum values exist"), selection};

  TSyntaxPath renamed = selection;
  if (fields.Name != node->Name()) {
    // The first level names are the parent's path: for a value at level 2 that is tag and
    // attribute. A tag has no parent path, so its siblings come from the tag list.
    THTMLSyntaxLookup* parent = level == 0 ? Manager(selection.Tree).TagLookup()
                                           : Node({selection.Tree, selection.Names.mid(0, level)});
    if (NameTaken(parent, node, fields.Name)) {
      static const char* const taken[] = {"Element already defined", "Attribute already defined",
                                          "Value already defined"};
      return {QString::fromLatin1(taken[level]), selection};
    }
    if (level == 0 && file) {
      // The closing rule goes with the tag to its new name.
      THTMLSyntaxLookup* pairs = file_->TagPairLookup();
      // Must run before SetName, since the entry is found under the node's old name. The flag is
      // read before the entry is removed.
      if (const THTMLSyntaxLookup* pair = pairs->Lookup(node->Name())) {
        const bool required = pair->AlwaysRequired();
        pairs->RemoveChildLookup(node->Name());
        pairs->AddTagPair(fields.Name)->SetAlwaysRequired(required);
      }
    }
    node->SetName(fields.Name);
    // The returned path has to carry the new name, or the caller's selection would no longer
    // resolve.
    renamed.Names[level] = fields.Name;
  }

  node->SetDescription(fields.Description);
  if (level == 1) node->SetValueType(std::clamp(fields.Type, 0, int(svtMultiInteger)));
  if (level == 0 && file) {
    THTMLSyntaxLookup* pairs = file_->TagPairLookup();
    // Looked up by the new name, which works after a rename because the entry was moved above. The
    // flag carried over there is then replaced by the one given.
    THTMLSyntaxLookup* pair = pairs->Lookup(fields.Name);
    // A tag without a pair entry has no closing tag; checking the box gives
    // it one, leaving it unchecked keeps it without.
    if (!pair && fields.Closing) pair = pairs->AddTagPair(fields.Name);
    if (pair) pair->SetAlwaysRequired(fields.Closing);
  }
  return {QString(), renamed};
}

void TSyntaxFileManager::Delete(const TSyntaxPath& path) {
  if (!Node(path)) return;
  // The path was just found to exist, so its parent does too and needs no null check.
  THTMLSyntaxLookup* parent = path.Level() == 0 ? Manager(path.Tree).TagLookup()
                                                : Node({path.Tree, path.Names.mid(0, path.Level())});
  parent->RemoveChildLookup(path.Names.last());
  // A deletion in the templates is written with the next Add or Update there.
  if (path.Tree == TSyntaxTree::File) modified_ = true;
}

// Works only from the templates into the file tree; any other pairing returns an empty path. Only
// the first name of each path counts, so a selected attribute or value stands for its tag.
TSyntaxPath TSyntaxFileManager::MergeTemplateTag(const TSyntaxPath& target, const TSyntaxPath& source) {
  if (target.Tree != TSyntaxTree::File || source.Tree != TSyntaxTree::Template) return {};
  if (target.Names.isEmpty() || source.Names.isEmpty()) return {};
  THTMLSyntaxLookup* fileTag = Node({TSyntaxTree::File, {target.Names[0]}});
  const THTMLSyntaxLookup* templateTag = Node({TSyntaxTree::Template, {source.Names[0]}});
  if (!fileTag || !templateTag) return {};
  bool added = false;
  for (int a = 0; a < templateTag->ElementCount(); ++a) {
    const THTMLSyntaxLookup* attribute = templateTag->Element(a);
    // An attribute the file tag already has stays exactly as it is; its values are not merged with
    // the template's.
    if (fileTag->Lookup(attribute->Name())) continue;
    CopyAttribute(*attribute, *fileTag);
    added = true;
  }
  if (added) modified_ = true;
  // The tag's path is returned even when nothing was added, in which case the file is not marked
  // as modified.
  return {TSyntaxTree::File, {fileTag->Name()}};
}

std::vector<TSyntaxColourRow> TSyntaxFileManager::Colours() const {
  std::vector<TSyntaxColourRow> rows;
  const THTMLSyntaxLookup* colours = file_->ColorValueLookup();
  for (int i = 0; i < colours->ElementCount(); ++i) {
    const THTMLSyntaxLookup* entry = colours->Element(i);
    // Red sits in the lowest byte, then green, then blue: 33023 (hex 0080FF) splits into red 255,
    // green 128, blue 0.
    const int c = entry->Color();
    rows.push_back({entry->Name(), c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
  }
  return rows;
}

QString TSyntaxFileManager::AddColour(const QString& name, int red, int green, int blue) {
  THTMLSyntaxLookup* colours = file_->ColorValueLookup();
  // The reverse of the split in Colours. Each component is cut to its low byte, so 256 would count
  // as 0.
  const int colour = (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
  // The colour is checked before the name, so an entry that clashes on both is reported by its
  // colour.
  if (const THTMLSyntaxLookup* same = colours->FindLookupByColor(colour))
    return QStringLiteral("Color is already defined as ") + same->Name();
  const QString upper = name.trimmed().toUpper();
  // Compared ignoring case, since stored names need not be upper case like the new one.
  for (int i = 0; i < colours->ElementCount(); ++i)
    if (colours->ElementName(i).compare(upper, Qt::CaseInsensitive) == 0)
      return colours->ElementName(i) + QStringLiteral(" is already defined.");
  colours->CreateChildLookup(upper)->SetColor(colour);
  modified_ = true;
  return QString();
}

void TSyntaxFileManager::DeleteColour(const QString& name) {
  THTMLSyntaxLookup* colours = file_->ColorValueLookup();
  // An unknown name returns early, so the file is not marked as modified for nothing.
  if (!colours->Lookup(name)) return;
  colours->RemoveChildLookup(name);
  modified_ = true;
}

}  // namespace tabrix
