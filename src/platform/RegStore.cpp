#include "platform/RegStore.h"

#include "platform/AtomicSave.h"
#include "platform/NameBeside.h"
#include "platform/MessageDlg.h"
#include "platform/OwnFile.h"
#include "platform/RegLock.h"
#include "platform/RegText.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

QString RegRootName(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RegRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
  }
  return {};
}

RegValue RegValue::String(const QString& name, const QString& text) {
  RegValue v;
  v.name = name;
  v.type = RegDataType::String;
  v.text = text;
  return v;
}

RegValue RegValue::Integer(const QString& name, qint32 number) {
  RegValue v;
  v.name = name;
  v.type = RegDataType::Integer;
  v.number = number;
  return v;
}

RegValue RegValue::Binary(const QString& name, const QByteArray& data) {
  RegValue v;
  v.name = name;
  v.type = RegDataType::Binary;
  v.binary = data;
  return v;
}

bool RegValue::operator==(const RegValue& o) const {
  if (name != o.name || type != o.type) return false;
  switch (type) {
    case RegDataType::String: return text == o.text;
    case RegDataType::Integer: return number == o.number;
    case RegDataType::Binary: return binary == o.binary;
    case RegDataType::Unknown: return true;
  }
  return true;
}

// ---------------------------------------------------------------- nodes

RegKeyNode* RegKeyNode::Child(const QString& name) const {
  auto it = children_.find(name);
  return it == children_.end() ? nullptr : it->second.get();
}

RegKeyNode* RegKeyNode::AddChild(const QString& name) {
  // Keys come from a file in order: one after the last goes in at the end.
  const bool last = children_.empty() || RegNameLess()(children_.rbegin()->first, name);
  auto it = last ? children_.end() : children_.find(name);
  if (it != children_.end()) return it->second.get();
  auto node = std::make_unique<RegKeyNode>(name);
  RegKeyNode* raw = node.get();
  children_.emplace_hint(it, name, std::move(node));
  return raw;
}

bool RegKeyNode::RemoveChild(const QString& name) { return children_.erase(name) > 0; }


std::unique_ptr<RegKeyNode> RegKeyNode::TakeChild(const QString& name) {
  auto it = children_.find(name);
  if (it == children_.end()) return nullptr;
  auto node = std::move(it->second);
  children_.erase(it);
  return node;
}

QStringList RegKeyNode::ChildNames() const {
  QStringList names;
  names.reserve(int(children_.size()));
  for (const auto& [key, node] : children_) names << node->Name();
  return names;
}

namespace {

// Keys with fewer values are searched one value after another.
constexpr size_t kIndexedFrom = 16;
constexpr size_t kNoValue = size_t(-1);

std::atomic<quint64> nameComparisons{0};

}  // namespace

quint64 RegKeyNode::NameComparisons() { return nameComparisons.load(std::memory_order_relaxed); }

size_t RegKeyNode::TNameHash::operator()(const QString& name) const {
  // Each character as QString::compare folds it, pairs of surrogates whole.
  size_t h = 1469598103934665603ULL;
  const qsizetype n = name.size();
  const char16_t* p = reinterpret_cast<const char16_t*>(name.constData());
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = p[i];
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    } else {
      if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
        c = QChar::surrogateToUcs4(char16_t(c), p[++i]);
      c = QChar::toCaseFolded(c);
    }
    h = (h ^ c) * 1099511628211ULL;
  }
  return h;
}

bool RegKeyNode::TNameEqual::operator()(const QString& a, const QString& b) const {
  nameComparisons.fetch_add(1, std::memory_order_relaxed);
  return a.size() == b.size() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

size_t RegKeyNode::Find(const QString& name) const {
  ReadValueText();
  if (values_.size() < kIndexedFrom) {
    const TNameEqual same;
    for (size_t i = 0; i < values_.size(); ++i)
      if (same(values_[i].name, name)) return i;
    return kNoValue;
  }
  if (index_.size() != values_.size()) {
    index_.clear();
    index_.reserve(values_.size());
    for (size_t i = 0; i < values_.size(); ++i) index_.emplace(values_[i].name, i);
  }
  const auto it = index_.find(name);
  return it == index_.end() ? kNoValue : it->second;
}

const RegValue* RegKeyNode::Value(const QString& name) const {
  const size_t at = Find(name);
  return at == kNoValue ? nullptr : &values_[at];
}

void RegKeyNode::SetValue(const RegValue& value) {
  if (const size_t at = Find(value.name); at != kNoValue) {
    RegValue& v = values_[at];
    QString keep = v.name;  // the name keeps the case it was first written with
    v = value;
    v.name = keep;
    return;
  }
  values_.push_back(value);
  // Find made the index whole for a key of that many values: it stays so.
  if (values_.size() > kIndexedFrom) index_.emplace(values_.back().name, values_.size() - 1);
}

bool RegKeyNode::RemoveValue(const QString& name) {
  const size_t at = Find(name);
  if (at == kNoValue) return false;
  values_.erase(values_.begin() + qsizetype(at));
  index_.clear();  // the places after it moved
  return true;
}

void RegKeyNode::SetValueText(const QByteArray& text, qsizetype from, qsizetype to) {
  values_.clear();
  index_.clear();
  text_ = text;
  textFrom_ = from;
  textTo_ = to;
}

QByteArrayView RegKeyNode::ValueText() const {
  return text_.isNull() ? QByteArrayView() : QByteArrayView(text_).sliced(textFrom_, textTo_ - textFrom_);
}

void RegKeyNode::ReadValueText() const {
  if (text_.isNull()) return;
  const QByteArray text = std::exchange(text_, QByteArray());
  RegKeyNode read{QString()};
  ParseRegValues(QByteArrayView(text).sliced(textFrom_, textTo_ - textFrom_), read);
  values_ = std::move(read.values_);
  index_ = std::move(read.index_);
}

RegKeyNode::~RegKeyNode() {
  if (children_.empty()) return;
  // Every key is freed with its own keys already taken out, so no
  // destructor below this one goes a level further down.
  std::vector<std::unique_ptr<RegKeyNode>> doomed;
  const auto takeChildren = [&doomed](RegKeyNode& node) {
    for (auto& [key, child] : node.children_) doomed.push_back(std::move(child));
    node.children_.clear();
  };
  takeChildren(*this);
  while (!doomed.empty()) {
    const std::unique_ptr<RegKeyNode> node = std::move(doomed.back());
    doomed.pop_back();
    takeChildren(*node);
  }
}

std::unique_ptr<RegKeyNode> RegKeyNode::Clone(const QString& newName) const {
  auto top = std::make_unique<RegKeyNode>(newName);
  std::vector<RegKeyNode*> copies;  // the copy made last and the copies above it
  VisitTree([&](const RegKeyNode& from, int depth) {
    RegKeyNode* copy = top.get();
    if (depth > 0) {
      copies.resize(size_t(depth));
      auto child = std::make_unique<RegKeyNode>(from.Name());
      copy = child.get();
      // The children come in order: each goes in at the end.
      auto& siblings = copies.back()->children_;
      siblings.emplace_hint(siblings.end(), from.Name(), std::move(child));
    }
    copies.push_back(copy);
    copy->values_ = from.values_;
    copy->text_ = from.text_;
    copy->textFrom_ = from.textFrom_;
    copy->textTo_ = from.textTo_;
    return true;
  });
  return top;
}

bool RegKeyNode::VisitTree(const std::function<bool(const RegKeyNode&, int)>& visit) const {
  std::vector<std::pair<const RegKeyNode*, int>> work{{this, 0}};
  while (!work.empty()) {
    const auto [node, depth] = work.back();
    work.pop_back();
    if (!visit(*node, depth)) return false;
    // The first child goes on top, to be visited next.
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) work.emplace_back(it->second.get(), depth + 1);
  }
  return true;
}

int RegKeyNode::Depth() const {
  int deepest = 0;
  VisitTree([&deepest](const RegKeyNode&, int depth) {
    deepest = std::max(deepest, depth);
    return true;
  });
  return deepest;
}

QStringList SplitRegPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

namespace {
// The characters of a key path below its root: its parts and the "\" between them.
qsizetype RegKeyPathLength(const QStringList& parts) {
  qsizetype length = parts.isEmpty() ? 0 : parts.size() - 1;
  for (const QString& part : parts) length += part.size();
  return length;
}
}  // namespace

bool RegKeyPathFits(const QStringList& parts) {
  return parts.size() <= kDeepestRegKey && RegKeyPathLength(parts) <= kLongestRegKeyPath;
}

// ---------------------------------------------------------------- the store

namespace {

// Makes the folder a settings file goes in, with its missing parents; false
// with the system's reason when it cannot (a lock file there could then
// only say that it is missing).
bool MakeFolderOf(const QString& fileName, QString* error) {
  const QString dir = QFileInfo(fileName).absolutePath();
  QStringList missing;
  QString at = dir;
  while (!QFileInfo::exists(at)) {
    missing.prepend(at);
    const QString up = QFileInfo(at).absolutePath();
    if (up == at) break;
    at = up;
  }
  int failure = QFileInfo(at).isDir() ? 0 : ENOTDIR;
  for (const QString& folder : missing) {
    if (failure) break;
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) failure = errno;
  }
  if (!failure) return true;
  *error = QStringLiteral("cannot create the folder %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(failure)));
  return false;
}

std::unique_ptr<TRegStore>& InstanceSlot() {
  static std::unique_ptr<TRegStore> instance;
  return instance;
}

QString DefaultRegistryFile() {
  const QByteArray env = qgetenv("TABRIX_REGISTRY");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/tabrix/registry.reg");
}

// Generations are unique across all stores, so a handle cannot mistake a new
// store that happens to reuse an old one's address for the old one.
quint64 NextGeneration() {
  static quint64 counter = 0;
  return ++counter;
}

// The key below from, made with any missing parents; a key made gives the
// tree a new generation.
RegKeyNode* AddKey(RegKeyNode& from, const QStringList& parts, quint64& generation) {
  RegKeyNode* node = &from;
  for (const QString& part : parts) {
    RegKeyNode* next = node->Child(part);
    if (!next) {
      next = node->AddChild(part);
      generation = NextGeneration();
    }
    node = next;
  }
  return node;
}

bool EventLoopRunning() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread() &&
         QThread::currentThread()->loopLevel() > 0;
}

}  // namespace

// ---- merging one copy's changes into what the file holds now

namespace {

QString FoldedPath(const QString& parent, const QString& name) {
  return parent.isEmpty() ? name.toCaseFolded() : parent + QLatin1Char('\\') + name.toCaseFolded();
}

QString FoldedKey(const QStringList& parts) {
  QString path;
  for (const QString& part : parts) path = FoldedPath(path, part);
  return path;
}

}  // namespace

// What a copy's pending changes touched: the keys (with every key above
// them), the keys it deleted, the values it wrote or deleted, and the keys
// holding those values. A value written as the copy last read or wrote it
// is no change and never gets here.
struct TRegTouched {
  QSet<QString> keys, deletedKeys, values, keysWithValues;
  const QSet<QString>* records = nullptr;

  void Add(const RegChange& c) {
    QString path;
    keys.insert(path);
    for (const QString& part : c.key) {
      path = FoldedPath(path, part);
      keys.insert(path);
    }
    if (c.kind == RegChange::DeleteKey) deletedKeys.insert(path);
    if (c.kind == RegChange::SetValue || c.kind == RegChange::DeleteValue) {
      values.insert(FoldedPath(path, c.value.name));
      keysWithValues.insert(path);
    }
  }
  bool Deleted(const QString& path) const {
    for (const QString& key : deletedKeys)
      if (path == key || path.startsWith(key + QLatin1Char('\\'))) return true;
    return false;
  }
  bool Touched(const QString& path) const { return keys.contains(path) || Deleted(path); }
  // Whether a pending change decides this value: it was written or deleted,
  // or went with a deleted key.
  bool Decides(const QString& key, const QString& valuePath) const { return values.contains(valuePath) || Deleted(key); }
  // A record this copy wrote: its values go as this copy has them, together.
  bool WholeRecord(const QString& path) const {
    return records && records->contains(path) && (keysWithValues.contains(path) || Deleted(path));
  }
};

namespace {

// One key of the tree to write, without the keys below it. base: as this
// copy read it; ours: as this copy has it (base and its changes), given
// along the keys its changes touched; theirs: as the file holds it now,
// whose keys the changes did not touch are moved over whole (whole is then
// set: the keys below came along). A value this copy wrote or deleted is
// its own; one it did not touch is taken from the file. A key deleted and
// written again (a list rewritten) keeps its new order, and what another
// copy added to it meanwhile comes after. nullptr: the key is not written.
std::unique_ptr<RegKeyNode> MergeOneKey(const TRegTouched& touched, const QString& path, const RegKeyNode* base,
                                        const RegKeyNode* ours, RegKeyNode* theirs, bool& whole) {
  whole = true;
  const auto takeTheirs = [theirs] { return theirs ? std::make_unique<RegKeyNode>(std::move(*theirs)) : nullptr; };
  if (!touched.Touched(path)) return takeTheirs();
  if (!ours) {
    if (base || touched.deletedKeys.contains(path) || !theirs) return nullptr;
    return takeTheirs();
  }
  whole = false;
  auto node = std::make_unique<RegKeyNode>(theirs ? theirs->Name() : ours->Name());
  if (touched.WholeRecord(path)) {
    for (const RegValue& v : ours->Values()) node->SetValue(v);
  } else {
    QStringList order;
    QSet<QString> seen;
    const auto addNames = [&](const RegKeyNode* from) {
      if (!from) return;
      for (const RegValue& v : from->Values())
        if (!seen.contains(v.name.toCaseFolded())) {
          seen.insert(v.name.toCaseFolded());
          order << v.name;
        }
    };
    const bool rewritten = touched.Deleted(path);
    addNames(rewritten ? ours : theirs);
    addNames(rewritten ? theirs : ours);
    for (const QString& name : order) {
      const RegValue* b = base ? base->Value(name) : nullptr;
      const RegValue* o = ours->Value(name);
      const RegValue* t = theirs ? theirs->Value(name) : nullptr;
      // Untouched here, a value ours holds is as it was read; one it lacks
      // though it read it went with a deleted key.
      const RegValue* take = touched.values.contains(FoldedPath(path, name)) ? o : o || !b ? t : nullptr;
      if (take) node->SetValue(*take);
    }
  }
  return node;
}

// The whole tree to write, each key merged as MergeOneKey merges it, one
// level at a time: a deep tree never runs the stack out.
std::unique_ptr<RegKeyNode> MergeKey(const TRegTouched& touched, const RegKeyNode* base, const RegKeyNode* ours,
                                     RegKeyNode* theirs) {
  struct TWork {
    QString path;
    const RegKeyNode* base;
    const RegKeyNode* ours;
    RegKeyNode* theirs;
    RegKeyNode* into;  // the merged parent; nullptr for the root
  };
  std::unique_ptr<RegKeyNode> top;
  std::vector<TWork> work{{QString(), base, ours, theirs, nullptr}};
  while (!work.empty()) {
    const TWork at = std::move(work.back());
    work.pop_back();
    bool whole = false;
    auto merged = MergeOneKey(touched, at.path, at.base, at.ours, at.theirs, whole);
    if (!merged) continue;
    RegKeyNode* node = merged.get();
    if (!at.into) {
      top = std::move(merged);
    } else {
      node = at.into->AddChild(merged->Name());
      *node = std::move(*merged);
    }
    if (whole) continue;
    std::map<QString, std::array<RegKeyNode*, 3>, RegNameLess> kids;
    const RegKeyNode* trio[3] = {at.base, at.ours, at.theirs};
    for (int i = 0; i < 3; ++i)
      if (trio[i])
        for (const auto& [name, child] : trio[i]->Children()) kids[child->Name()][size_t(i)] = child.get();
    for (const auto& [name, kid] : kids) work.push_back(TWork{FoldedPath(at.path, name), kid[0], kid[1], kid[2], node});
  }
  return top;
}

}  // namespace

TRegStore::TRegStore(const QString& fileName)
    : fileName_(fileName), generation_(NextGeneration()), touched_(std::make_unique<TRegTouched>()) {
  touched_->records = &records_;
  if (!fileName_.isEmpty()) {
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // Files are replaced by a rename, so a read without the lock still sees
    // one whole file: a copy holding the lock never keeps this one waiting.
    LoadFromFile(false);
    // What copies kept beside the file goes into it with the first write.
    if ((!keptBesideRead_.isEmpty() || !keptBesideDamaged_.isEmpty()) && QCoreApplication::instance()) ScheduleFlush();
  }
}

TRegStore::~TRegStore() {
  Flush();
}

TRegStore& TRegStore::Instance() {
  auto& slot = InstanceSlot();
  if (!slot) {
    slot = std::make_unique<TRegStore>(DefaultRegistryFile());
    if (auto* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, slot.get(), [] {
        if (InstanceSlot()) InstanceSlot()->Flush();
      });
  }
  return *slot;
}

void TRegStore::ResetInstance(const QString& fileName) {
  auto& slot = InstanceSlot();
  slot.reset();
  slot = std::make_unique<TRegStore>(fileName);
}

RegKeyNode& TRegStore::RootNode(RegRoot root) { return roots_[int(root)]; }

QString TRegStore::LockName() const {
  return fileName_.isEmpty() ? QString() : NameBeside(fileName_, QString(), QStringLiteral(".lock"));
}

void TRegStore::CheckFileBeforeRead() {
  if (fileName_.isEmpty()) return;
  if (EventLoopRunning()) {
    if (checkedThisTurn_) return;
    checkedThisTurn_ = true;
    QTimer::singleShot(0, this, [this] { checkedThisTurn_ = false; });
  }
  Refresh();
}

void TRegStore::Refresh() {
  if (fileName_.isEmpty()) return;
  if (ReadStamp() == stamp_) return;
  LoadFromFile(true);
}

RegKeyNode* TRegStore::FindKey(RegRoot root, const QStringList& parts) { return FindKey(root, parts, nullptr); }

RegKeyNode* TRegStore::FindKey(RegRoot root, const QStringList& parts, QStringList* canonical) {
  CheckFileBeforeRead();
  RegKeyNode* node = &RootNode(root);
  if (canonical) canonical->clear();
  for (const QString& part : parts) {
    node = node->Child(part);
    if (!node) return nullptr;
    if (canonical) canonical->append(node->Name());
  }
  return node;
}

RegKeyNode* TRegStore::CreateKey(RegRoot root, const QStringList& parts) {
  RegKeyNode* node = FindKey(root, parts);
  if (node) return node;
  Record(root, Change{Change::CreateKey, parts, {}});
  return FindKey(root, parts);
}

bool TRegStore::DeleteKey(RegRoot root, const QStringList& parts) {
  if (parts.isEmpty() || !FindKey(root, parts)) return false;
  Record(root, Change{Change::DeleteKey, parts, {}});
  return true;
}

namespace {

template <typename Node>
Node* Walk(Node* node, const QStringList& parts) {
  for (const QString& part : parts)
    if (node) node = node->Child(part);
  return node;
}

// What follows the settings file's name in a copy of changes kept beside
// it: then six letters or digits, and ".part" while it is being written.
const QString kKeptBesideInfix = QStringLiteral(".unsaved-");
// The six letters or digits mkostemp fills in, and the longest a kept copy's
// name grows by after them (set aside as damaged), which its name leaves
// room for.
const QString kSixMade = QStringLiteral("XXXXXX");
const QString kLongestKeptEnd = QStringLiteral(".damaged-999");

// Where the names of the copies of changes kept beside the settings file
// begin.
QString KeptBesidePrefix(const QString& settings) {
  return NameBeside(settings, QString(), kKeptBesideInfix + kSixMade + kLongestKeptEnd)
      .chopped(kSixMade.size() + kLongestKeptEnd.size());
}

// The files whose path is prefix followed by six letters or digits, as a
// name made from prefix + "XXXXXX" is: no other file beside them.
QStringList MadeFromTemplate(const QString& prefix) {
  const QFileInfo info(prefix);
  const QString head = info.fileName();
  QStringList files;
  const auto made = [&head](const QString& name) {
    if (name.size() != head.size() + 6 || !name.startsWith(head)) return false;
    for (qsizetype i = head.size(); i < name.size(); ++i)
      if (name[i].unicode() > 0x7f || !name[i].isLetterOrNumber()) return false;
    return true;
  };
  // Compared as text: a name may hold what a wildcard would read as its own.
  for (const QString& name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden))
    if (made(name)) files << info.absolutePath() + QLatin1Char('/') + name;
  return files;
}

bool SameData(const RegValue* known, const RegValue& value) {
  if (!known) return false;
  RegValue named = value;
  named.name = known->name;
  return *known == named;
}

}  // namespace

const RegValue* TRegStore::KnownValue(const QStringList& keyParts, const QString& name) {
  // A value a pending change decides is known as this copy has it now;
  // any other as the copy last read or wrote it.
  const QString key = FoldedKey(keyParts);
  const RegKeyNode* tree = touched_->Decides(key, FoldedPath(key, name)) || !base_ ? &RootNode(RegRoot::CurrentUser)
                                                                                   : base_.get();
  const RegKeyNode* node = Walk(tree, keyParts);
  return node ? node->Value(name) : nullptr;
}

void TRegStore::SetValue(RegRoot root, const QStringList& keyParts, const RegValue& value) {
  // Written as this copy last read or wrote it, a value is no change of this
  // copy's: what another copy changed meanwhile stays.
  if (root == RegRoot::CurrentUser && !fileName_.isEmpty()) {
    if (SameData(KnownValue(keyParts, value.name), value)) return;
    // A record's first change takes the rest of it along, as this copy
    // knows it: the record is then whole in every tree this copy holds.
    const QString key = FoldedKey(keyParts);
    const RegKeyNode* known = records_.contains(key) && !touched_->keysWithValues.contains(key) && base_
                                  ? Walk(base_.get(), keyParts)
                                  : nullptr;
    if (known)
      for (const RegValue& v : known->Values())
        if (QString::compare(v.name, value.name, Qt::CaseInsensitive) != 0) Record(root, Change{Change::SetValue, keyParts, v});
  }
  Record(root, Change{Change::SetValue, keyParts, value});
}

void TRegStore::NoteRead(RegRoot root, const QStringList& keyParts, const QString& name, const RegValue* seen) {
  if (root != RegRoot::CurrentUser || !base_) return;
  RegKeyNode* node = Walk(base_.get(), keyParts);
  const RegValue* known = node ? node->Value(name) : nullptr;
  if (seen ? known && *known == *seen : !known) return;
  // Where a pending change decides the value, this copy read its own.
  const QString key = FoldedKey(keyParts);
  if (touched_->Decides(key, FoldedPath(key, name))) return;
  if (!seen) {
    node->RemoveValue(name);
    return;
  }
  quint64 unused = 0;
  AddKey(*base_, keyParts, unused)->SetValue(*seen);
}

bool TRegStore::DeleteValue(RegRoot root, const QStringList& keyParts, const QString& name) {
  RegKeyNode* node = FindKey(root, keyParts);
  if (!node || !node->Value(name)) return false;
  RegValue v;
  v.name = name;
  Record(root, Change{Change::DeleteValue, keyParts, v});
  return true;
}

bool TRegStore::MoveKey(RegRoot root, const QStringList& oldParts, const QStringList& newParts, bool deleteOld) {
  if (oldParts.isEmpty() || newParts.isEmpty()) return false;
  // A key cannot go into itself: the copy would be deleted with the old key.
  const bool belowOld = newParts.size() >= oldParts.size() &&
                        std::equal(oldParts.begin(), oldParts.end(), newParts.begin(), [](const QString& a, const QString& b) {
                          return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                        });
  if (belowOld) return false;
  RegKeyNode* from = FindKey(root, oldParts);
  if (!from || FindKey(root, newParts)) return false;
  // Moved, the keys below it may come no deeper and no longer than any key
  // the store keeps.
  if (newParts.size() + from->Depth() > kDeepestRegKey) return false;
  qsizetype longest = 0;
  std::vector<qsizetype> lengths{RegKeyPathLength(newParts)};  // of the key visited last and each above it
  from->VisitTree([&](const RegKeyNode& node, int depth) {
    if (depth == 0) return true;
    lengths.resize(size_t(depth));
    lengths.push_back(lengths.back() + 1 + node.Name().size());
    longest = std::max(longest, lengths.back());
    return true;
  });
  if (std::max(longest, lengths.front()) > kLongestRegKeyPath) return false;
  // Expressed as plain changes so that a flush can replay it onto a tree
  // another process has changed meanwhile. Copied from a snapshot:
  // recording into the tree may reshape it (the new key can lie below the
  // old one). Each key goes before the keys below it, in their order.
  const auto snapshot = from->Clone(from->Name());
  QStringList to;  // the key visited last; the keys above a key are a part of it
  snapshot->VisitTree([&](const RegKeyNode& node, int depth) {
    if (depth == 0) {
      to = newParts;
    } else {
      to.resize(newParts.size() + depth - 1);
      to << node.Name();
    }
    Record(root, Change{Change::CreateKey, to, {}});
    for (const RegValue& v : node.Values()) Record(root, Change{Change::SetValue, to, v});
    return true;
  });
  if (deleteOld) Record(root, Change{Change::DeleteKey, oldParts, {}});
  return true;
}

void TRegStore::Record(RegRoot root, Change change) {
  // No key deeper than a settings file may hold is made: it would only be
  // left out at the next start.
  if (!RegKeyPathFits(change.key)) return;
  Apply(RootNode(root), change, generation_);
  // The machine-wide roots are never persisted; tests seed them directly.
  if (root != RegRoot::CurrentUser) return;
  touched_->Add(change);
  journal_.push_back(std::move(change));
  keptBeside_ = false;
  ScheduleFlush();
}

void TRegStore::Apply(RegKeyNode& user, const Change& change, quint64& generation) {
  RegKeyNode* node = &user;
  switch (change.kind) {
    case Change::CreateKey:
    case Change::SetValue:
      node = AddKey(*node, change.key, generation);
      if (change.kind == Change::SetValue) node->SetValue(change.value);
      break;
    case Change::DeleteValue:
      for (const QString& part : change.key) {
        node = node->Child(part);
        if (!node) return;
      }
      node->RemoveValue(change.value.name);
      break;
    case Change::DeleteKey: {
      if (change.key.isEmpty()) return;
      for (int i = 0; i + 1 < change.key.size(); ++i) {
        node = node->Child(change.key[i]);
        if (!node) return;
      }
      node->RemoveChild(change.key.last());
      generation = NextGeneration();
      break;
    }
  }
}

void TRegStore::ForgetJournal() {
  journal_.clear();
  *touched_ = TRegTouched();
  touched_->records = &records_;
  keptBeside_ = false;
}

void TRegStore::ScheduleFlush(int delayMs) {
  if (fileName_.isEmpty()) {
    ForgetJournal();
    return;
  }
  // A transaction writes its changes itself, under the lock it holds.
  if (lockDepth_ > 0) return;
  if (!QCoreApplication::instance()) {
    // No event loop will come to batch the writes: keep the file current.
    Flush();
    return;
  }
  if (flushScheduled_) return;
  flushScheduled_ = true;
  QTimer::singleShot(delayMs, this, [this] {
    flushScheduled_ = false;
    FlushUnattended();
  });
}

void TRegStore::FlushUnattended() {
  // How often changes kept back by another copy's lock are tried again.
  constexpr int kRetryMs = 100;
  if (!NeedsWrite()) {
    ReportOutcome(QString());  // what the load found, when nothing is to be written
    return;
  }
  QString error;
  // Tried once: the window never waits for another copy.
  if (!WriteUnderLock(0, &error)) {
    // The changes stay in memory, where every read sees them, and go to the
    // file once the other copy lets go.
    TellBusy();
    ScheduleFlush(kRetryMs);
    return;
  }
  ReportOutcome(error);
}

bool TRegStore::WriteUnderLock(int waitMs, QString* error) {
  if (!MakeFolderOf(fileName_, error)) return true;
  TFileLock lock(LockName(), waitMs);
  if (lock.Busy()) {
    if (waitMs > 0) waitedInVain_ = true;
    return false;
  }
  if (lock.NotRegular() && notLockable_.isEmpty()) notLockable_ = lock.Error();
  if (lock.Held() || lock.NotRegular())
    WritePendingLocked(error);
  else
    *error = QStringLiteral("the settings file could not be locked: ") + lock.Error();
  return true;
}

void TRegStore::TellBusy() {
  if (std::exchange(busyTold_, true)) return;
  std::fprintf(stderr, "tabrix: another copy of the program keeps the settings file %s locked; "
                       "the changes are saved when it lets go\n",
               qPrintable(QDir::toNativeSeparators(fileName_)));
}

TRegStore::Stamp TRegStore::ReadStamp() const {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName_).constData(), &st) != 0) return {};
  return Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

QStringList TRegStore::KeptBesideFiles() const {
  // Only names KeepBeside gives a whole list (the prefix and six letters or
  // digits): one half written (".part") or set aside as damaged
  // (".damaged", ".damaged-2", ...) is never read as changes.
  return MadeFromTemplate(KeptBesidePrefix(fileName_));
}

bool TRegStore::ReadKeptBeside(const QString& kept, std::vector<Change>& changes) {
  // Never more than the store itself keeps beside the file: one larger, or
  // one that does not read as a list of changes, is no copy's whole list.
  QString why;
  if (QFileInfo(kept).size() > kLargestKeptBesideBytes) {
    why = QStringLiteral("it is larger than %1 MB").arg(kLargestKeptBesideBytes >> 20);
  } else {
    const std::optional<QByteArray> text = ReadRegularFile(kept, kLargestKeptBesideBytes);
    // Not readable now (no free file handle, say): left as it is, for a later try.
    if (!text) return false;
    if (ParseRegChanges(*text, changes)) return true;
    why = QStringLiteral("it is damaged");
  }
  // Renamed, so no start reads it again; kept for whoever wants its changes.
  // Whatever holds a name already (an earlier damaged copy, a link, even a
  // dangling one) is never replaced nor written through: the next free name
  // is taken. Where none is free, or the rename fails otherwise, the file
  // stays as it is.
  QString damaged = kept + QStringLiteral(".damaged");
  bool renamed = RenameWithoutReplacing(kept, damaged);
  for (int n = 2; !renamed && errno == EEXIST && n <= 999; ++n) {
    damaged = kept + QStringLiteral(".damaged-%1").arg(n);
    renamed = RenameWithoutReplacing(kept, damaged);
  }
  if (renamed) {
    std::fprintf(stderr, "tabrix: the settings changes kept in %s were left out (%s); the file is now %s\n",
                 qPrintable(QDir::toNativeSeparators(kept)), qPrintable(why), qPrintable(QDir::toNativeSeparators(damaged)));
    keptBesideDamaged_ << QStringLiteral("%1 (%2), now %3")
                              .arg(QDir::toNativeSeparators(kept), why, QDir::toNativeSeparators(damaged));
  }
  return false;
}

bool TRegStore::LoadFromFile(bool replayJournal) {
  const Stamp before = ReadStamp();
  QByteArray bytes;
  if (before != Stamp{}) {
    // A file that is there but cannot be read (no permission, no free file
    // handle) must not pass for an empty one: the tree and the old stamp
    // stay, so the next look tries again and no flush writes over it.
    QFile file(fileName_);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
      readError_ = file.errorString();
      if (!readFailureWarned_)
        std::fprintf(stderr, "tabrix: cannot read the settings file %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(fileName_)), qPrintable(readError_));
      readFailureWarned_ = true;
      return false;
    }
  }
  readError_.clear();
  readFailureWarned_ = false;
  RegKeyNode& user = RootNode(RegRoot::CurrentUser);
  lastSkipped_ = ParseRegTree(bytes, user);
  damagedOnDisk_ = lastSkipped_ > 0;
  stamp_ = before;
  // Changes copies kept beside the file, when they could not write it, are
  // part of it: the next write puts them in.
  keptBesideRead_.clear();
  for (const QString& kept : KeptBesideFiles()) {
    std::vector<Change> changes;
    if (!ReadKeptBeside(kept, changes)) continue;
    for (const Change& c : changes) Apply(user, c, generation_);
    keptBesideRead_ << kept;
  }
  disk_ = user.Clone(user.Name());
  if (!base_) base_ = user.Clone(user.Name());
  if (lastSkipped_ > 0)
    std::fprintf(stderr, "tabrix: %s: skipped %d damaged line(s) of the settings file\n",
                 qPrintable(QDir::toNativeSeparators(fileName_)), lastSkipped_);
  if (replayJournal)
    for (const Change& c : journal_) Apply(user, c, generation_);
  generation_ = NextGeneration();
  return true;
}

int TRegStore::Parse(const QString& text) {
  const int skipped = ParseRegTree(text.toUtf8(), RootNode(RegRoot::CurrentUser));
  generation_ = NextGeneration();
  return skipped;
}

QString TRegStore::Serialize() const { return QString::fromUtf8(RegTreeText(roots_[int(RegRoot::CurrentUser)])); }

bool TRegStore::WriteFile(QString* error) {
  if (!MakeFolderOf(fileName_, error)) return false;
  // Temporary files left by a copy that was killed mid-write: the lock is
  // ours, so no live writer owns them.
  for (const QString& stale :
       MadeFromTemplate(NameBeside(fileName_, QStringLiteral("."), QLatin1Char('.') + kSixMade).chopped(kSixMade.size())))
    QFile::remove(stale);
  // Made and written a piece at a time: a large file is never twice in memory.
  const auto fill = [this](int fd) {
    return WriteRegTree(RootNode(RegRoot::CurrentUser),
                        [fd](QByteArrayView piece) { return WriteAll(fd, piece.data(), piece.size()); });
  };
  if (!SaveFileAtomically(fileName_, fill, error, 0600)) return false;
  ++fileWrites_;
  return true;
}

QString TRegStore::EnsureStringValue(const QStringList& keyParts, const QString& name, const QString& valueIfAbsent) {
  QString result = valueIfAbsent;
  // Written before the lock goes, so that no other copy can store its own.
  // The lock is waited for (a write holds it for a moment): copies drawing
  // a value while a third holds it would otherwise each keep their own.
  const auto step = [&] {
    const RegKeyNode* node = Walk(&RootNode(RegRoot::CurrentUser), keyParts);
    if (const RegValue* v = node ? node->Value(name) : nullptr; v && v->type == RegDataType::String && !v->text.isEmpty())
      result = v->text;
    else
      Record(RegRoot::CurrentUser, Change{Change::SetValue, keyParts, RegValue::String(name, valueIfAbsent)});
  };
  Transact(step, nullptr, TFileLock::kLongestWaitMs);
  return result;
}

bool TRegStore::Transact(const std::function<void()>& step, QString* reason, int waitMs) {
  QString error;
  bool later = false, busy = false;
  std::exception_ptr failure;
  {
    // A transaction inside another runs under the outer one's lock.
    const bool outer = lockDepth_ == 0;
    QString folderError;
    if (outer && !fileName_.isEmpty()) MakeFolderOf(fileName_, &folderError);
    TFileLock lock(outer ? LockName() : QString(), waitMs);
    busy = lock.Busy();
    // Waited for in vain once, the lock is only tried at the end's write.
    if (busy && waitMs > 0) waitedInVain_ = true;
    if (lock.NotRegular() && notLockable_.isEmpty()) notLockable_ = lock.Error();
    if (outer) locked_ = fileName_.isEmpty() || lock.Held() || lock.NotRegular();
    if (!fileName_.isEmpty() && ReadStamp() != stamp_) LoadFromFile(true);
    ++lockDepth_;
    try {
      step();
    } catch (...) {
      failure = std::current_exception();
    }
    --lockDepth_;
    if (outer && !fileName_.isEmpty() && NeedsWrite()) {
      later = failure || !locked_ || !WritePendingLocked(&error);
      if (!locked_ && reason)
        *reason = folderError.isEmpty() ? QStringLiteral("the settings file could not be locked: ") + lock.Error() : folderError;
    }
    if (outer) locked_ = false;
  }
  if (later && busy) TellBusy();
  if (later) ScheduleFlush();
  if (failure) std::rethrow_exception(failure);
  // Told only now: a message box runs an event loop, and anything it does
  // may need the lock.
  ReportOutcome(error, reason);
  return !later;
}

void TRegStore::KeepWhole(const QStringList& keyParts) { records_.insert(FoldedKey(keyParts)); }

bool TRegStore::Flush(QString* reason) {
  // Inside a transaction, its end writes.
  if (fileName_.isEmpty() || !NeedsWrite() || lockDepth_ > 0) return true;
  QString error;
  // The one wait for another copy's lock, bounded: the program's end, or a
  // caller that needs the changes saved now. Once it has waited in vain,
  // the lock is only tried until a write goes through.
  if (!WriteUnderLock(waitedInVain_ ? 0 : TFileLock::kLongestWaitMs, &error) && !KeepBeside(&error)) {
    error = QStringLiteral("another copy of the program keeps it locked, and ") + error;
  }
  ReportOutcome(error, reason);
  return error.isEmpty();
}

std::unique_ptr<RegKeyNode> TRegStore::Ours() const {
  // The user's root as this copy read it, with its changes since; only the
  // keys the changes touched are needed, so only those are copied.
  auto ours = std::make_unique<RegKeyNode>(RegRootName(RegRoot::CurrentUser));
  if (base_) {
    QStringList touched(touched_->keys.begin(), touched_->keys.end());
    std::sort(touched.begin(), touched.end(), [](const QString& a, const QString& b) { return a.size() < b.size(); });
    for (const QString& path : touched) {
      const RegKeyNode* from = base_.get();
      RegKeyNode* to = ours.get();
      for (const QString& part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        from = from ? from->Child(part) : nullptr;
        if (!from) break;
        to = to->AddChild(from->Name());
      }
      if (from)
        for (const RegValue& v : from->Values()) to->SetValue(v);
    }
  }
  quint64 unused = 0;
  for (const Change& c : journal_) Apply(*ours, c, unused);
  return ours;
}

bool TRegStore::KeepBeside(QString* error) {
  if (keptBeside_ || journal_.empty()) return true;
  // A record goes whole, as this copy has it, like its write would.
  std::vector<Change> changes = journal_;
  const auto ours = Ours();
  for (const QString& record : records_) {
    if (!touched_->WholeRecord(record)) continue;
    QStringList key;
    const RegKeyNode* node = ours.get();
    for (const QString& part : record.split(QLatin1Char('\\'))) {
      node = node ? node->Child(part) : nullptr;
      if (node) key << node->Name();
    }
    if (node)
      for (const RegValue& v : node->Values()) changes.push_back(Change{Change::SetValue, key, v});
  }
  const QByteArray text = RegChangesText(changes);
  // The next copy would not read a larger one.
  if (text.size() > kLargestKeptBesideBytes) {
    *error = QStringLiteral("the changes are too large to be kept beside it");
    return false;
  }
  // Named ".part" until whole, so that no copy reads it half written.
  QByteArray name = QFile::encodeName(KeptBesidePrefix(fileName_) + kSixMade + QStringLiteral(".part"));
  const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
  bool ok = fd >= 0 && WriteAll(fd, text.constData(), text.size()) && ::fsync(fd) == 0;
  const int failure = errno;
  if (fd >= 0) ::close(fd);
  const QByteArray kept = name.chopped(5);
  ok = ok && ::rename(name.constData(), kept.constData()) == 0;
  if (!ok) {
    if (fd >= 0) ::unlink(name.constData());
    *error = QStringLiteral("the changes could not be kept beside it: ") + QString::fromLocal8Bit(std::strerror(failure));
    return false;
  }
  // The changes are in memory as well, for this copy's next try; the file
  // replaces any this copy kept before.
  for (const QString& old : std::exchange(keptBesideOwn_, {QFile::decodeName(kept)})) QFile::remove(old);
  keptBeside_ = true;
  std::fprintf(stderr, "tabrix: another copy of the program keeps the settings file %s locked; "
                       "the changes not saved in it are kept in %s and go into it when a copy next saves its settings\n",
               qPrintable(QDir::toNativeSeparators(fileName_)), qPrintable(QDir::toNativeSeparators(keptBesideOwn_.first())));
  return true;
}

bool TRegStore::WritePendingLocked(QString* error) {
  // Changes kept beside the file by copies that could not write it go in
  // with this write.
  if ((ReadStamp() != stamp_ || !KeptBesideFiles().isEmpty()) && !LoadFromFile(true)) {
    *error = QStringLiteral("the settings file could not be read (%1), so it was left as it is").arg(readError_);
    return false;
  }
  if (damagedOnDisk_) {
    // What the load skipped would be lost with the rewrite: keep the file.
    const QString copy = NameBeside(fileName_, QString(), QStringLiteral(".damaged"));
    QFile damaged(fileName_);
    if (!damaged.open(QIODevice::ReadOnly) || !WriteOwnFile(copy, damaged.readAll(), error, 0600)) {
      if (error->isEmpty()) *error = damaged.errorString();
      *error = QStringLiteral("cannot keep a copy of the damaged settings file: ") + *error;
      return false;
    }
    damagedCopy_ = copy;
  }
  // Values this copy holds only as it read them are not written back over
  // what another copy changed meanwhile: the tree written is what the file
  // holds now with what this copy changed since it read it put in.
  const RegKeyNode empty(RegRootName(RegRoot::CurrentUser));
  if (!disk_) disk_ = std::make_unique<RegKeyNode>(empty.Name());
  auto ours = Ours();
  // The file's tree goes into the merge: what is written is the file's tree
  // from now on.
  RootNode(RegRoot::CurrentUser) = std::move(*MergeKey(*touched_, base_ ? base_.get() : &empty, ours.get(), disk_.get()));
  generation_ = NextGeneration();
  const RegKeyNode& user = RootNode(RegRoot::CurrentUser);
  disk_ = user.Clone(user.Name());
  if (!WriteFile(error)) {
    // The file still holds what it held: read it again before the next try.
    stamp_ = Stamp{-2, -2, -2};
    return false;
  }
  quint64 unused = 0;
  if (!base_) base_ = std::make_unique<RegKeyNode>(empty.Name());
  for (const Change& c : journal_) Apply(*base_, c, unused);
  damagedOnDisk_ = false;
  stamp_ = ReadStamp();
  ForgetJournal();
  for (const QString& kept : std::exchange(keptBesideRead_, {})) QFile::remove(kept);
  for (const QString& kept : std::exchange(keptBesideOwn_, {})) QFile::remove(kept);
  writeFailureReported_ = false;
  busyTold_ = false;
  waitedInVain_ = false;
  return true;
}

void TRegStore::ReportOutcome(const QString& error, QString* reason) {
  if (!notLockable_.isEmpty() && !std::exchange(notLockableTold_, true)) {
    std::fprintf(stderr, "tabrix: the settings cannot be locked: %s\n", qPrintable(notLockable_));
    MessageDlg(QStringLiteral("The settings in %1 cannot be locked: %2.\n\n"
                              "They are saved all the same, but copies of the program running side by side "
                              "may undo each other's changes.")
                   .arg(QDir::toNativeSeparators(fileName_), QDir::toNativeSeparators(notLockable_)),
               mtWarning, mbOK, 0);
  }
  if (!keptBesideDamaged_.isEmpty()) {
    MessageDlg(QStringLiteral("Settings changes that a copy of the program kept beside the settings file %1 could not "
                              "be read and were left out:\n\n%2\n\nEach file is kept under its new name and is not read again.")
                   .arg(QDir::toNativeSeparators(fileName_), std::exchange(keptBesideDamaged_, {}).join(QLatin1Char('\n'))),
               mtWarning, mbOK, 0);
  }
  if (!damagedCopy_.isEmpty()) {
    const QString copy = std::exchange(damagedCopy_, QString());
    MessageDlg(QStringLiteral("Some lines of the settings file %1 could not be read and were left out.\n\n"
                              "A copy of the file as it was has been kept as %2.")
                   .arg(QDir::toNativeSeparators(fileName_), QDir::toNativeSeparators(copy)),
               mtWarning, mbOK, 0);
  }
  if (error.isEmpty()) return;
  if (reason) {
    // The caller tells it; the saves that follow need not.
    std::fprintf(stderr, "tabrix: cannot save the settings to %s: %s\n", qPrintable(fileName_), qPrintable(error));
    *reason = error;
    writeFailureReported_ = true;
    return;
  }
  if (std::exchange(writeFailureReported_, true)) return;
  std::fprintf(stderr, "tabrix: cannot save the settings to %s: %s\n", qPrintable(fileName_), qPrintable(error));
  MessageDlg(QStringLiteral("The settings could not be saved to %1:\n%2\n\nChanges are kept until the program ends.")
                 .arg(QDir::toNativeSeparators(fileName_), error),
             mtError, mbOK, 0);
}

}  // namespace tabrix
