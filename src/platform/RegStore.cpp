#include "platform/RegStore.h"

#include "platform/CopyPresence.h"

#include "platform/AtomicSave.h"
#include "platform/MessageDlg.h"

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
  auto it = children_.find(name);
  if (it != children_.end()) return it->second.get();
  auto node = std::make_unique<RegKeyNode>(name);
  RegKeyNode* raw = node.get();
  children_.emplace(name, std::move(node));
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

const RegValue* RegKeyNode::Value(const QString& name) const {
  for (const RegValue& v : values_)
    if (v.name.size() == name.size() && QString::compare(v.name, name, Qt::CaseInsensitive) == 0) return &v;
  return nullptr;
}

void RegKeyNode::SetValue(const RegValue& value) {
  for (RegValue& v : values_) {
    if (QString::compare(v.name, value.name, Qt::CaseInsensitive) == 0) {
      QString keep = v.name;  // the name keeps the case it was first written with
      v = value;
      v.name = keep;
      return;
    }
  }
  values_.push_back(value);
}

bool RegKeyNode::RemoveValue(const QString& name) {
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    if (QString::compare(it->name, name, Qt::CaseInsensitive) == 0) {
      values_.erase(it);
      return true;
    }
  }
  return false;
}

std::unique_ptr<RegKeyNode> RegKeyNode::Clone(const QString& newName) const {
  auto copy = std::make_unique<RegKeyNode>(newName);
  copy->values_ = values_;
  for (const auto& [key, node] : children_) copy->children_.emplace(node->Name(), node->Clone(node->Name()));
  return copy;
}

QStringList SplitRegPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

// ---------------------------------------------------------------- the store

namespace {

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

// Opens (making it when missing) a file that is only ever locked, never
// written: read-only when its permission bits allow no more, since a lock
// needs no write access.
int OpenLockFile(const QString& name) {
  const QByteArray path = QFile::encodeName(name);
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return fd;
  return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

// Holds the advisory lock beside the store file while it lives. The lock is
// tried without blocking and retried for a bounded time, so that a copy
// stuck with the lock (or this copy, re-entered from a message box) cannot
// freeze the program; Held() says whether it was got, Busy() whether another
// holder was what stopped it. The lock file's own permission bits do not
// matter: a lock is taken on a descriptor open for reading as well.
class FileLock {
 public:
  FileLock(const QString& fileName, int waitMs) {
    if (fileName.isEmpty()) return;
    fd_ = OpenLockFile(fileName + QStringLiteral(".lock"));
    if (fd_ < 0) {
      error_ = QStringLiteral("its lock file cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= waitMs) {
        busy_ = errno == EWOULDBLOCK || errno == EINTR;
        error_ = busy_ ? QStringLiteral("another copy of the program keeps it locked")
                       : QStringLiteral("its lock file cannot be locked: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd_);
        fd_ = -1;
        return;
      }
      QThread::msleep(5);
    }
    held_ = true;
  }
  ~FileLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return held_; }
  bool Busy() const { return busy_; }
  const QString& Error() const { return error_; }

 private:
  QString error_;
  int fd_ = -1;
  bool held_ = false;
  bool busy_ = false;
};

int& LockWaitMs() {
  static int ms = 3000;
  return ms;
}

// ---- text form

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

// Control characters (a line break in a file path used as a value name)
// become "\x" and two hex digits; older files never hold "\x", since they
// escape only "\" and the quote.
QString EscapeQuoted(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += QLatin1Char('"');
  for (QChar c : s) {
    if (IsControl(c)) {
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
      continue;
    }
    if (c == QLatin1Char('\\') || c == QLatin1Char('"')) out += QLatin1Char('\\');
    out += c;
  }
  out += QLatin1Char('"');
  return out;
}

bool HasControlChars(const QString& s) { return std::any_of(s.begin(), s.end(), IsControl); }

QString HexBytes(const QByteArray& data) {
  QString out;
  out.reserve(data.size() * 3);
  for (int i = 0; i < data.size(); ++i) {
    if (i) out += QLatin1Char(',');
    out += QStringLiteral("%1").arg(quint8(data[i]), 2, 16, QLatin1Char('0'));
  }
  return out;
}

QString FormatValueName(const QString& name) {
  return name.isEmpty() ? QStringLiteral("@") : EscapeQuoted(name);
}

QString FormatValueData(const RegValue& v) {
  switch (v.type) {
    case RegDataType::Integer:
      return QStringLiteral("dword:%1").arg(quint32(v.number), 8, 16, QLatin1Char('0'));
    case RegDataType::Binary:
      return QStringLiteral("hex:") + HexBytes(v.binary);
    case RegDataType::String:
    case RegDataType::Unknown:
      break;
  }
  if (!HasControlChars(v.text) && !v.name.contains(QChar(0))) return EscapeQuoted(v.text);
  // Line breaks and other control characters cannot stand inside a quoted
  // string of this format; such texts are kept as UTF-16 bytes, NUL-terminated.
  QByteArray bytes;
  for (QChar c : v.text) {
    bytes.append(char(c.unicode() & 0xff));
    bytes.append(char(c.unicode() >> 8));
  }
  bytes.append('\0');
  bytes.append('\0');
  return QStringLiteral("hex(1):") + HexBytes(bytes);
}

void SerializeKey(const RegKeyNode& node, const QString& path, QString& out) {
  out += QLatin1Char('[') + path + QStringLiteral("]\n");
  for (const RegValue& v : node.Values()) out += FormatValueName(v.name) + QLatin1Char('=') + FormatValueData(v) + QLatin1Char('\n');
  out += QLatin1Char('\n');
  for (const auto& [key, child] : node.Children()) SerializeKey(*child, path + QLatin1Char('\\') + child->Name(), out);
}

// Reads a quoted text starting at pos (at the opening quote); leaves pos
// after the closing quote. False when the quote is not closed.
bool ReadQuoted(const QString& line, int& pos, QString& out) {
  if (pos >= line.size() || line[pos] != QLatin1Char('"')) return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    QChar c = line[pos++];
    if (c == QLatin1Char('\\')) {
      if (pos >= line.size()) return false;
      const bool hex = pos + 2 < line.size() && line[pos] == QLatin1Char('x') && std::isxdigit(line[pos + 1].toLatin1()) &&
                       std::isxdigit(line[pos + 2].toLatin1());
      const ushort code = hex ? line.mid(pos + 1, 2).toUShort(nullptr, 16) : 0;
      if (hex && IsControl(QChar(code))) {
        out += QChar(code);
        pos += 3;
        continue;
      }
      out += line[pos++];
    } else if (c == QLatin1Char('"')) {
      return true;
    } else {
      out += c;
    }
  }
  return false;
}

bool ParseHexBytes(const QString& text, QByteArray& out) {
  out.clear();
  const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& p : parts) {
    bool ok = false;
    const uint b = p.trimmed().toUInt(&ok, 16);
    if (!ok || b > 0xff) return false;
    out.append(char(b));
  }
  return true;
}

bool ParseValueLine(const QString& line, RegValue& v) {
  int pos = 0;
  if (line.startsWith(QLatin1Char('@'))) {
    v.name.clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, v.name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != QLatin1Char('=')) return false;
  ++pos;
  const QString data = line.mid(pos);
  if (data.startsWith(QLatin1Char('"'))) {
    int p = 0;
    if (!ReadQuoted(data, p, v.text) || p != data.size()) return false;
    v.type = RegDataType::String;
    return true;
  }
  if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
    bool ok = false;
    const QString digits = data.mid(6);
    const uint n = digits.toUInt(&ok, 16);
    if (!ok || digits.size() > 8) return false;
    v.type = RegDataType::Integer;
    v.number = qint32(n);
    return true;
  }
  if (data.startsWith(QStringLiteral("hex(1):"), Qt::CaseInsensitive)) {
    QByteArray bytes;
    if (!ParseHexBytes(data.mid(7), bytes) || bytes.size() % 2) return false;
    QString text;
    for (int i = 0; i + 1 < bytes.size(); i += 2) text += QChar(ushort(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    if (text.endsWith(QChar(0))) text.chop(1);
    v.type = RegDataType::String;
    v.text = text;
    return true;
  }
  if (data.startsWith(QStringLiteral("hex:"), Qt::CaseInsensitive)) {
    if (!ParseHexBytes(data.mid(4), v.binary)) return false;
    v.type = RegDataType::Binary;
    return true;
  }
  return false;
}

int ParseInto(RegKeyNode& user, const QString& text) {
  user = RegKeyNode(RegRootName(RegRoot::CurrentUser));
  int skipped = 0;
  RegKeyNode* current = nullptr;
  bool skippingKey = false;
  const QString prefix = RegRootName(RegRoot::CurrentUser);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // A long hex value may be continued on following lines.
    while (line.endsWith(QLatin1Char('\\')) && line.contains(QStringLiteral("=hex")) && i + 1 < lines.size()) {
      line.chop(1);
      QString next = lines[++i];
      if (next.endsWith(QLatin1Char('\r'))) next.chop(1);
      line += next.trimmed();
    }
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (i == 0 && (line == QLatin1String("REGEDIT4") || line.startsWith(QLatin1String("Windows Registry Editor"))))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      const int close = line.lastIndexOf(QLatin1Char(']'));
      const QString path = close > 0 ? line.mid(1, close - 1) : QString();
      const QStringList parts = SplitRegPath(path);
      if (parts.isEmpty() || QString::compare(parts.first(), prefix, Qt::CaseInsensitive) != 0) {
        ++skipped;
        skippingKey = true;
        current = nullptr;
        continue;
      }
      skippingKey = false;
      current = &user;
      for (int p = 1; p < parts.size(); ++p) current = current->AddChild(parts[p]);
      continue;
    }
    RegValue v;
    if (skippingKey) continue;
    if (!current || !ParseValueLine(line, v)) {
      ++skipped;
      continue;
    }
    current->SetValue(v);
  }
  return skipped;
}



// ---- merging one copy's changes into what the file holds now

QString FoldedPath(const QString& parent, const QString& name) {
  return parent.isEmpty() ? name.toCaseFolded() : parent + QLatin1Char('\\') + name.toCaseFolded();
}

// What a copy's pending changes touched: the keys (with every key above
// them), the keys it deleted, the values it wrote or deleted (each its own
// change, even one written as the copy first read it), and of those the keys
// to keep whole.
struct TTouched {
  QSet<QString> keys, deletedKeys, values, keysWithValues;
  const QSet<QString>* records = nullptr;
  bool Deleted(const QString& path) const {
    for (const QString& key : deletedKeys)
      if (path == key || path.startsWith(key + QLatin1Char('\\'))) return true;
    return false;
  }
  bool Touched(const QString& path) const { return keys.contains(path) || Deleted(path); }
  // A record this copy wrote: its values go as this copy has them, together.
  bool WholeRecord(const QString& path) const {
    return records && records->contains(path) && (keysWithValues.contains(path) || Deleted(path));
  }
};

// One key of the tree to write. base: as this copy read it; ours: as this
// copy has it (base and its changes); theirs: as the file holds it now.
// A value this copy wrote or deleted is its own; one it did not touch is
// taken from the file. A key deleted and written again (a list rewritten)
// keeps its new order, and what another copy added to it meanwhile comes
// after.
std::unique_ptr<RegKeyNode> MergeKey(const TTouched& touched, const QString& path, const RegKeyNode* base,
                                     const RegKeyNode* ours, const RegKeyNode* theirs) {
  if (!touched.Touched(path)) return theirs ? theirs->Clone(theirs->Name()) : nullptr;
  if (!ours) {
    if (base || touched.deletedKeys.contains(path) || !theirs) return nullptr;
    return theirs->Clone(theirs->Name());
  }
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
  std::map<QString, std::array<const RegKeyNode*, 3>, RegNameLess> kids;
  const RegKeyNode* trio[3] = {base, ours, theirs};
  for (int i = 0; i < 3; ++i)
    if (trio[i])
      for (const auto& [name, child] : trio[i]->Children()) kids[child->Name()][size_t(i)] = child.get();
  for (const auto& [name, kid] : kids) {
    auto merged = MergeKey(touched, FoldedPath(path, name), kid[0], kid[1], kid[2]);
    if (merged) *node->AddChild(merged->Name()) = std::move(*merged);
  }
  return node;
}

}  // namespace

TRegStore::TRegStore(const QString& fileName) : fileName_(fileName), generation_(NextGeneration()) {
  if (!fileName_.isEmpty()) {
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // Files are replaced by a rename, so a read without the lock still sees
    // one whole file: a copy holding the lock never keeps this one waiting.
    LoadFromFile(false);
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

void TRegStore::SetValue(RegRoot root, const QStringList& keyParts, const RegValue& value) {
  Record(root, Change{Change::SetValue, keyParts, value});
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
  // Expressed as plain changes so that a flush can replay it onto a tree
  // another process has changed meanwhile.
  struct Walk {
    TRegStore* store;
    RegRoot root;
    void Copy(const RegKeyNode& node, const QStringList& to) {
      store->Record(root, Change{Change::CreateKey, to, {}});
      for (const RegValue& v : node.Values()) store->Record(root, Change{Change::SetValue, to, v});
      std::vector<std::pair<QString, const RegKeyNode*>> kids;
      for (const auto& [k, child] : node.Children()) kids.emplace_back(child->Name(), child.get());
      for (const auto& [name, child] : kids) Copy(*child, to + QStringList{name});
    }
  };
  // Copy from a snapshot: recording into the tree may reshape it (the new
  // key can lie below the old one).
  auto snapshot = from->Clone(from->Name());
  Walk{this, root}.Copy(*snapshot, newParts);
  if (deleteOld) Record(root, Change{Change::DeleteKey, oldParts, {}});
  return true;
}

void TRegStore::Record(RegRoot root, Change change) {
  if (root != RegRoot::CurrentUser) {
    // The machine-wide roots are never persisted; tests seed them directly.
    RegKeyNode& node = RootNode(root);
    RegKeyNode* k = &node;
    if (change.kind == Change::DeleteKey) {
      if (change.key.isEmpty()) return;
      for (int i = 0; i + 1 < change.key.size() && k; ++i) k = k->Child(change.key[i]);
      if (k) k->RemoveChild(change.key.last());
      generation_ = NextGeneration();
      return;
    }
    k = AddKey(*k, change.key, generation_);
    if (change.kind == Change::SetValue) k->SetValue(change.value);
    if (change.kind == Change::DeleteValue) k->RemoveValue(change.value.name);
    return;
  }
  Apply(change);
  journal_.push_back(std::move(change));
  ScheduleFlush();
}

void TRegStore::Apply(const Change& change) {
  RegKeyNode* node = &RootNode(RegRoot::CurrentUser);
  switch (change.kind) {
    case Change::CreateKey:
    case Change::SetValue:
      node = AddKey(*node, change.key, generation_);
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
      generation_ = NextGeneration();
      break;
    }
  }
}

void TRegStore::ScheduleFlush(int delayMs) {
  if (fileName_.isEmpty()) {
    journal_.clear();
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
  if (journal_.empty()) {
    lockBusySinceMs_ = -1;
    return;
  }
  QString error;
  bool busy = false;
  {
    FileLock lock(fileName_, 0);
    busy = lock.Busy();
    if (!lock.Held())
      error = QStringLiteral("the settings file could not be locked: ") + lock.Error();
    else
      WritePendingLocked(&error);
  }
  if (busy) {
    // The changes stay in memory, where every read sees them, and go to the
    // file once the other copy lets go.
    QElapsedTimer clock;
    clock.start();
    const qint64 now = clock.msecsSinceReference();
    if (lockBusySinceMs_ < 0) lockBusySinceMs_ = now;
    ScheduleFlush(kRetryMs);
    if (now - lockBusySinceMs_ < LockWaitMs()) return;
  } else {
    lockBusySinceMs_ = -1;
  }
  ReportOutcome(error);
}

TRegStore::Stamp TRegStore::ReadStamp() const {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName_).constData(), &st) != 0) return {};
  return Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

bool TRegStore::LoadFromFile(bool replayJournal) {
  const Stamp before = ReadStamp();
  QString text;
  if (before != Stamp{}) {
    // A file that is there but cannot be read (no permission, no free file
    // handle) must not pass for an empty one: the tree and the old stamp
    // stay, so the next look tries again and no flush writes over it.
    QFile file(fileName_);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
      readError_ = file.errorString();
      if (!readFailureWarned_)
        std::fprintf(stderr, "tabrix: cannot read the settings file %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(fileName_)), qPrintable(readError_));
      readFailureWarned_ = true;
      return false;
    }
    text = QString::fromUtf8(bytes);
  }
  readError_.clear();
  readFailureWarned_ = false;
  lastSkipped_ = Parse(text);
  damagedOnDisk_ = lastSkipped_ > 0;
  stamp_ = before;
  const RegKeyNode& user = RootNode(RegRoot::CurrentUser);
  disk_ = user.Clone(user.Name());
  if (!base_) base_ = user.Clone(user.Name());
  if (lastSkipped_ > 0)
    std::fprintf(stderr, "tabrix: %s: skipped %d damaged line(s) of the settings file\n",
                 qPrintable(QDir::toNativeSeparators(fileName_)), lastSkipped_);
  if (replayJournal)
    for (const Change& c : journal_) Apply(c);
  generation_ = NextGeneration();
  return true;
}

int TRegStore::Parse(const QString& text) {
  const int skipped = ParseInto(RootNode(RegRoot::CurrentUser), text);
  generation_ = NextGeneration();
  return skipped;
}


QString TRegStore::Serialize() const {
  QString out = QStringLiteral("REGEDIT4\n\n");
  const RegKeyNode& user = roots_[int(RegRoot::CurrentUser)];
  const QString rootName = RegRootName(RegRoot::CurrentUser);
  for (const auto& [key, child] : user.Children()) SerializeKey(*child, rootName + QLatin1Char('\\') + child->Name(), out);
  return out;
}

bool TRegStore::WriteFile(QString* error) {
  const QString dir = QFileInfo(fileName_).absolutePath();
  if (!QDir().mkpath(dir)) {
    *error = QStringLiteral("cannot create the folder %1").arg(dir);
    return false;
  }
  // Temporary files left by a copy that was killed mid-write: the lock is
  // ours, so no live writer owns them.
  const QString base = QFileInfo(fileName_).fileName();
  for (const QString& stale : QDir(dir).entryList({QLatin1Char('.') + base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
    if (stale != base + QStringLiteral(".lock")) QFile::remove(dir + QLatin1Char('/') + stale);
  if (!SaveFileAtomically(fileName_, Serialize().toUtf8(), error, 0600)) return false;
  ++fileWrites_;
  return true;
}

QString TRegStore::EnsureStringValue(const QStringList& keyParts, const QString& name, const QString& valueIfAbsent) {
  QString result = valueIfAbsent;
  // Written before the lock goes, so that no other copy can store its own.
  Transact([&] {
    const RegKeyNode* node = &RootNode(RegRoot::CurrentUser);
    for (const QString& part : keyParts)
      if (node) node = node->Child(part);
    if (const RegValue* v = node ? node->Value(name) : nullptr; v && v->type == RegDataType::String && !v->text.isEmpty())
      result = v->text;
    else
      Record(RegRoot::CurrentUser, Change{Change::SetValue, keyParts, RegValue::String(name, valueIfAbsent)});
  });
  return result;
}

bool TRegStore::Transact(const std::function<void()>& step, QString* reason) {
  QString error;
  bool later = false;
  std::exception_ptr failure;
  {
    // A transaction inside another runs under the outer one's lock.
    FileLock lock(lockDepth_ > 0 ? QString() : fileName_, LockWaitMs());
    if (!fileName_.isEmpty() && ReadStamp() != stamp_) LoadFromFile(true);
    ++lockDepth_;
    try {
      step();
    } catch (...) {
      failure = std::current_exception();
    }
    --lockDepth_;
    if (lockDepth_ == 0 && !fileName_.isEmpty() && !journal_.empty()) {
      later = failure || !lock.Held() || !WritePendingLocked(&error);
      if (!lock.Held() && reason) *reason = QStringLiteral("the settings file could not be locked: ") + lock.Error();
    }
  }
  if (later) ScheduleFlush();
  if (failure) std::rethrow_exception(failure);
  // Told only now: a message box runs an event loop, and anything it does
  // may need the lock.
  ReportOutcome(error, reason);
  return !later;
}

void TRegStore::KeepWhole(const QStringList& keyParts) {
  QString path;
  for (const QString& part : keyParts) path = FoldedPath(path, part);
  records_.insert(path);
}

bool TRegStore::Flush(QString* reason) {
  // Inside a transaction, its end writes.
  if (fileName_.isEmpty() || journal_.empty() || lockDepth_ > 0) return true;
  QString error;
  {
    FileLock lock(fileName_, LockWaitMs());
    if (!lock.Held())
      error = QStringLiteral("the settings file could not be locked: ") + lock.Error();
    else
      WritePendingLocked(&error);
  }
  ReportOutcome(error, reason);
  return error.isEmpty();
}

bool TRegStore::WritePendingLocked(QString* error) {
  if (ReadStamp() != stamp_ && !LoadFromFile(true)) {
    *error = QStringLiteral("the settings file could not be read (%1), so it was left as it is").arg(readError_);
    return false;
  }
  if (damagedOnDisk_) {
    // What the load skipped would be lost with the rewrite: keep the file.
    const QString copy = fileName_ + QStringLiteral(".damaged");
    QFile damaged(fileName_);
    if (!damaged.open(QIODevice::ReadOnly) || !SaveFileAtomically(copy, damaged.readAll(), error, 0600)) {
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
  RegKeyNode ours = base_ ? std::move(*base_->Clone(empty.Name())) : RegKeyNode(empty.Name());
  std::swap(ours, RootNode(RegRoot::CurrentUser));
  for (const Change& c : journal_) Apply(c);
  std::swap(ours, RootNode(RegRoot::CurrentUser));
  TTouched touched;
  touched.records = &records_;
  for (const Change& c : journal_) {
    QString path;
    touched.keys.insert(path);
    for (const QString& part : c.key) {
      path = FoldedPath(path, part);
      touched.keys.insert(path);
    }
    if (c.kind == Change::DeleteKey) touched.deletedKeys.insert(path);
    if (c.kind == Change::SetValue || c.kind == Change::DeleteValue) {
      touched.values.insert(FoldedPath(path, c.value.name));
      touched.keysWithValues.insert(path);
    }
  }
  RootNode(RegRoot::CurrentUser) =
      std::move(*MergeKey(touched, QString(), base_ ? base_.get() : &empty, &ours, disk_ ? disk_.get() : &empty));
  generation_ = NextGeneration();
  if (!WriteFile(error)) return false;
  const RegKeyNode& user = RootNode(RegRoot::CurrentUser);
  disk_ = user.Clone(user.Name());
  base_ = ours.Clone(ours.Name());
  damagedOnDisk_ = false;
  stamp_ = ReadStamp();
  journal_.clear();
  writeFailureReported_ = false;
  return true;
}

void TRegStore::ReportOutcome(const QString& error, QString* reason) {
  if (!damagedCopy_.isEmpty()) {
    const QString copy = std::exchange(damagedCopy_, QString());
    MessageDlg(QStringLiteral("Some lines of the settings file %1 could not be read and were left out.\n\n"
                              "A copy of the file as it was has been kept as %2.")
                   .arg(QDir::toNativeSeparators(fileName_), QDir::toNativeSeparators(copy)),
               mtWarning, mbOK, 0);
  }
  if (error.isEmpty()) return;
  std::fprintf(stderr, "tabrix: cannot save the settings to %s: %s\n", qPrintable(fileName_), qPrintable(error));
  if (reason) {
    // The caller tells it; the saves that follow need not.
    *reason = error;
    writeFailureReported_ = true;
    return;
  }
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  MessageDlg(QStringLiteral("The settings could not be saved to %1:\n%2\n\nChanges are kept until the program ends.")
                 .arg(QDir::toNativeSeparators(fileName_), error),
             mtError, mbOK, 0);
}

void TRegStore::SetLockWait(int ms) { LockWaitMs() = ms; }

// ---------------------------------------------------------------- copies

namespace {

// Tries a lock for a bounded time: another copy converting its own lock
// holds the file for a moment only.
bool TryLock(int fd, int operation, int waitMs) {
  QElapsedTimer waited;
  waited.start();
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= waitMs) return false;
    QThread::msleep(2);
  }
  return true;
}

}  // namespace

TCopyPresence::~TCopyPresence() {
  if (fd_ >= 0) ::close(fd_);
}

bool TCopyPresence::Join(const QString& suffix) {
  Leave();
  const QString settings = TRegStore::Instance().FileName();
  if (settings.isEmpty()) return true;
  fd_ = OpenLockFile(settings + suffix);
  if (fd_ < 0) return true;
  // Exclusive only when no one else holds it, then shared like the others.
  // The change is not atomic: callers join and leave inside the store's
  // transactions, so no other copy tests the mark in between.
  const bool alone = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  TryLock(fd_, LOCK_SH, 1000);
  return alone;
}

bool TCopyPresence::Leave() {
  if (fd_ < 0) return true;
  const bool alone = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  ::close(fd_);
  fd_ = -1;
  return alone;
}

}  // namespace tabrix
