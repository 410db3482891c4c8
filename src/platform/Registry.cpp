/*
 * Opens keys in the settings store, reads and writes values through one current key, and lays a
 * section-and-identifier view with defaults on top. Opening settles on a path and a node: writes
 * go by the path, reads by the node while the store's generation stays the same. After a change
 * the node is looked up again by path, so a node pointer must not be used beyond its generation.
 * Value reads meet in FindValue, which also reports them to the store.
 */
#include "platform/Registry.h"

namespace tabrix {

TRegistry::TRegistry() = default;
TRegistry::TRegistry(TRegStore& store) : store_(&store) {}
TRegistry::~TRegistry() = default;

// Without a store of its own the handle asks for the shared one at each call, so the caches
// compare the store's address as well as its generation.
TRegStore& TRegistry::Store() const { return store_ ? *store_ : TRegStore::Instance(); }

void TRegistry::SetRootKey(RegRoot root) {
  CloseKey();
  root_ = root;
}

// Turns a key into path parts from the root: with A\B open, C gives A, B, C, while \C gives C
// alone.
QStringList TRegistry::Resolve(const QString& key) const {
  QStringList parts = SplitRegPath(key);
  if (key.startsWith(QLatin1Char('\\')) || !open_) return parts;
  return currentPath_ + parts;
}

// Value writes under another root throw, whereas creating, deleting or moving keys there answers
// false or does nothing.
void TRegistry::CheckWritable() const {
  if (root_ != RegRoot::CurrentUser)
    throw ERegistryException(QStringLiteral("%1 is read-only").arg(RegRootName(root_)));
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  TRegStore& store = Store();
  RenewOpenCache(store);
  QString lookup = key;
  if (open_ && !key.startsWith(QLatin1Char('\\'))) lookup = CurrentPath() + QLatin1Char('\\') + key;
  // openCache_ outlives a change of root, so the root's number leads the text to keep equal paths
  // under different roots apart.
  lookup.prepend(QChar(u'0' + int(root_)));
  if (auto it = openCache_.constFind(lookup); it != openCache_.constEnd()) {
    AdoptOpenKey(*it, store);
    return true;
  }

  const QStringList parts = Resolve(key);
  // The current path keeps the spelling the keys were created with.
  QStringList canonical;
  RegKeyNode* node = store.FindKey(root_, parts, &canonical);
  if (!node && canCreate && root_ == RegRoot::CurrentUser) {
    store.CreateKey(root_, parts);
    node = store.FindKey(root_, parts, &canonical);
  }
  if (!node) return false;
  currentPath_ = std::move(canonical);
  open_ = true;
  cachedNode_ = node;
  cachedStore_ = &store;
  cachedGeneration_ = store.Generation();
  // Creating the key can move the generation on from the one the cache was renewed for; a node
  // found after that is not stored among the older ones.
  if (cachedGeneration_ == openCacheGeneration_) openCache_.insert(lookup, OpenCacheEntry{currentPath_, node});
  return true;
}

void TRegistry::RenewOpenCache(TRegStore& store) {
  // Must come first: changes picked up here can alter the generation compared below.
  store.CheckForChanges();
  // Settings reads open the same few keys over and over: remember where
  // each path led while the tree keeps its nodes.
  if (openCacheStore_ != &store || openCacheGeneration_ != store.Generation() || openCache_.size() > 64 ||
      taggedCache_.size() > 64) {
    // Entries hold bare node pointers, so none may survive a new store or generation. The size
    // test only bounds memory: a 65th entry is still added, and the next call clears them all.
    openCache_.clear();
    taggedCache_.clear();
    openCacheStore_ = &store;
    openCacheGeneration_ = store.Generation();
  }
}

bool TRegistry::ReopenTagged(const QString& tag) {
  TRegStore& store = Store();
  RenewOpenCache(store);
  const auto it = taggedCache_.constFind(tag);
  if (it == taggedCache_.constEnd()) return false;
  AdoptOpenKey(*it, store);
  return true;
}

// Relies on RenewOpenCache having just run, since it takes openCacheGeneration_ for the store's
// present generation.
void TRegistry::AdoptOpenKey(const OpenCacheEntry& entry, TRegStore& store) {
  currentPath_ = entry.canonical;
  open_ = true;
  cachedNode_ = entry.node;
  cachedStore_ = &store;
  cachedGeneration_ = openCacheGeneration_;
}

void TRegistry::TagOpenKey(const QString& tag) {
  // A node is remembered only if it belongs to the generation the caches stand for; otherwise the
  // tag is left as it was.
  if (!open_ || !cachedNode_ || cachedStore_ != openCacheStore_ || cachedGeneration_ != openCacheGeneration_) return;
  taggedCache_.insert(tag, OpenCacheEntry{currentPath_, cachedNode_});
}

bool TRegistry::OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }

void TRegistry::CloseKey() {
  open_ = false;
  currentPath_.clear();
  cachedNode_ = nullptr;
}

// Gives the root's node when no key is open, so reads then see the root's own values.
RegKeyNode* TRegistry::CurrentNode() {
  TRegStore& store = Store();
  if (!open_) return store.FindKey(root_, {});
  if (cachedNode_ && cachedStore_ == &store) {
    // Another process's changes may renew the tree.
    store.CheckForChanges();
    if (cachedGeneration_ == store.Generation()) return cachedNode_;
  }
  // The path is searched again after a change; if the key is gone this gives nullptr while open_
  // stays true, and the next call searches once more.
  cachedNode_ = store.FindKey(root_, currentPath_);
  cachedStore_ = &store;
  cachedGeneration_ = store.Generation();
  return cachedNode_;
}

const RegValue* TRegistry::FindValue(const QString& name) {
  RegKeyNode* node = CurrentNode();
  const RegValue* value = node ? node->Value(name) : nullptr;
  // What the caller saw is what it will take a write of the same to mean.
  Store().NoteRead(root_, currentPath_, name, value);
  return value;
}

bool TRegistry::CreateKey(const QString& key) {
  if (root_ != RegRoot::CurrentUser) return false;
  return Store().CreateKey(root_, Resolve(key)) != nullptr;
}

bool TRegistry::DeleteKey(const QString& key) {
  if (root_ != RegRoot::CurrentUser) return false;
  const QStringList parts = Resolve(key);
  if (parts.isEmpty()) return false;
  return Store().DeleteKey(root_, parts);
}

bool TRegistry::KeyExists(const QString& key) { return Store().FindKey(root_, Resolve(key)) != nullptr; }

bool TRegistry::HasSubKeys() {
  RegKeyNode* node = CurrentNode();
  return node && !node->Children().empty();
}

void TRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld) {
  if (root_ != RegRoot::CurrentUser) return;
  Store().MoveKey(root_, Resolve(oldName), Resolve(newName), deleteOld);
}

bool TRegistry::ValueExists(const QString& name) { return FindValue(name) != nullptr; }

bool TRegistry::DeleteValue(const QString& name) {
  // ValueExists goes through FindValue, so the store is told which value was seen before it is
  // asked to delete it.
  if (root_ != RegRoot::CurrentUser || !ValueExists(name)) return false;
  return Store().DeleteValue(root_, currentPath_, name);
}

RegDataType TRegistry::GetDataType(const QString& name) {
  const RegValue* v = FindValue(name);
  return v ? v->type : RegDataType::Unknown;
}

void TRegistry::GetValueNames(QStringList& list) {
  list.clear();
  if (RegKeyNode* node = CurrentNode())
    for (const RegValue& v : node->Values()) list << v.name;
}

QStringList TRegistry::GetValueNames() {
  QStringList list;
  GetValueNames(list);
  return list;
}

void TRegistry::GetKeyNames(QStringList& list) {
  list.clear();
  if (RegKeyNode* node = CurrentNode()) list = node->ChildNames();
}

QStringList TRegistry::GetKeyNames() {
  QStringList list;
  GetKeyNames(list);
  return list;
}

namespace {
// Never returns, which lets the readers below use v without a further null test after calling it.
[[noreturn]] void WrongType(const QString& name) {
  throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}
}  // namespace

// Looking up a value checks for outside changes, so even another read may renew the tree this
// pointer leads into.
const RegValue* TRegistry::PeekValue(const QString& name) { return FindValue(name); }

QString TRegistry::ReadString(const QString& name) {
  const RegValue* v = FindValue(name);
  if (!v) return {};
  if (v->type != RegDataType::String) WrongType(name);
  return v->text;
}

void TRegistry::WriteString(const QString& name, const QString& text) {
  CheckWritable();
  Store().SetValue(root_, currentPath_, RegValue::String(name, text));
}

qint32 TRegistry::ReadInteger(const QString& name) {
  const RegValue* v = FindValue(name);
  if (!v || v->type != RegDataType::Integer) WrongType(name);
  return v->number;
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
  CheckWritable();
  Store().SetValue(root_, currentPath_, RegValue::Integer(name, value));
}

bool TRegistry::ReadBool(const QString& name) { return ReadInteger(name) != 0; }

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

QByteArray TRegistry::ReadBinaryData(const QString& name) {
  const RegValue* v = FindValue(name);
  if (!v || v->type != RegDataType::Binary) WrongType(name);
  return v->binary;
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& data) {
  CheckWritable();
  Store().SetValue(root_, currentPath_, RegValue::Binary(name, data));
}

QString TRegistry::ReadValueAsText(const QString& name) {
  const RegValue* v = FindValue(name);
  if (!v) return {};
  switch (v->type) {
    case RegDataType::String: return v->text;
    case RegDataType::Integer: return QString::number(v->number);
    case RegDataType::Binary: return QString::fromLatin1(v->binary.toHex());
    case RegDataType::Unknown: break;
  }
  return {};
}

// ---------------------------------------------------------------- INI view

TRegIniFile::TRegIniFile(const QString& keyPath) : path_(keyPath) {}
TRegIniFile::TRegIniFile(const QString& keyPath, TRegStore& store) : path_(keyPath), reg_(store) {}

QString TRegIniFile::SectionPath(const QString& section) const {
  QString p = path_;
  // reg_ keeps the last section open, so a path without the leading backslash would be taken as
  // below it. With path_ A\B, section C gives \A\B\C and an empty section gives \A\B.
  if (!p.startsWith(QLatin1Char('\\'))) p.prepend(QLatin1Char('\\'));
  if (!section.isEmpty()) p += QLatin1Char('\\') + section;
  return p;
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident, const QString& def) {
  // An empty text that exists is returned as such; def stands in only for a missing key or value.
  if (!reg_.OpenKey(SectionPath(section), false) || !reg_.ValueExists(ident)) return def;
  return reg_.ReadValueAsText(ident);
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  if (!reg_.OpenKey(SectionPath(section), true)) throw ERegistryException(QStringLiteral("cannot create ") + SectionPath(section));
  reg_.WriteString(ident, value);
}

qint32 TRegIniFile::ReadInteger(const QString& section, const QString& ident, qint32 def) {
  if (!reg_.OpenKey(SectionPath(section), false)) return def;
  if (reg_.GetDataType(ident) == RegDataType::Integer) return reg_.ReadInteger(ident);
  bool ok = false;
  // A missing value arrives as empty text, which toInt refuses, as it does 1x or a number beyond
  // 32 bits; def is returned then. Blanks around a number do no harm.
  const qint32 n = reg_.ReadValueAsText(ident).trimmed().toInt(&ok);
  return ok ? n : def;
}

void TRegIniFile::WriteInteger(const QString& section, const QString& ident, qint32 value) {
  WriteString(section, ident, QString::number(value));
}

bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool def) {
  // Any number but 0 counts as true; text such as yes is no number and gives def.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegIniFile::ReadSections(QStringList& list) {
  list.clear();
  if (reg_.OpenKey(SectionPath({}), false)) reg_.GetKeyNames(list);
}

void TRegIniFile::ReadSection(const QString& section, QStringList& idents) {
  idents.clear();
  if (reg_.OpenKey(SectionPath(section), false)) reg_.GetValueNames(idents);
}

void TRegIniFile::ReadSectionValues(const QString& section, QStringList& lines) {
  lines.clear();
  if (!reg_.OpenKey(SectionPath(section), false)) return;
  // The names are a list of their own, so the loop does not depend on nodes that a read inside it
  // may renew.
  for (const QString& name : reg_.GetValueNames()) lines << name + QLatin1Char('=') + reg_.ReadValueAsText(name);
}

bool TRegIniFile::SectionExists(const QString& section) { return reg_.KeyExists(SectionPath(section)); }

bool TRegIniFile::ValueExists(const QString& section, const QString& ident) {
  return reg_.OpenKey(SectionPath(section), false) && reg_.ValueExists(ident);
}

// With an empty section the path is that of the view's own key, which goes with everything below
// it.
void TRegIniFile::EraseSection(const QString& section) { reg_.DeleteKey(SectionPath(section)); }

void TRegIniFile::DeleteKey(const QString& section, const QString& ident) {
  if (reg_.OpenKey(SectionPath(section), false)) reg_.DeleteValue(ident);
}

}  // namespace tabrix
