#include "ftp/uServerLeftovers.h"

#include "common/uRegistry.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace tabrix {

namespace {

const QLatin1String kChores{"Chores"};
const QLatin1String kCopies{"Copies"};
const QLatin1String kCutFiles{"Cut"};

// An account's key below the settings of Internet sites: the account's own
// text, with what a key name cannot hold written as %XX.
QString AccountKeyPath(const QString& account) {
  return QLatin1Char('\\') + rkProduct + QLatin1Char('\\') + rkInternetLeftovers + QLatin1Char('\\') +
         QString::fromLatin1(QUrl::toPercentEncoding(account, "@:"));
}

// A name as a value name. The settings match value names without regard to
// case, so a name keeps its case by writing every capital (and "%", and
// what is not printable ASCII) as %XX of its UTF-8; the "~" before it tells
// it from a name an older copy of the program wrote as it was, always
// starting with "/".
QString StoredName(const QString& path) {
  QByteArray text("~");
  for (const char c : path.toUtf8()) {
    const auto byte = uchar(c);
    if (byte < 0x20 || byte > 0x7e || c == '%' || (c >= 'A' && c <= 'Z'))
      text += '%' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
    else
      text += c;
  }
  return QString::fromLatin1(text);
}

QString PathOfStoredName(const QString& name) {
  return name.startsWith(QLatin1Char('~')) ? QUrl::fromPercentEncoding(name.mid(1).toLatin1()) : name;
}

// A chore as one value: its name is the program's file of it (unique to
// it), its text the four fields a line each.
QString ChoreFile(const TServerChore& chore) { return chore.Aside.isEmpty() ? chore.Staged : chore.Aside; }

// A name may hold a line break: within a field it is written %0A, and a
// "%" as %25.
QString FieldText(QString field) {
  return field.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('\n'), QLatin1String("%0A"));
}

QString FieldOf(const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

QString ChoreText(const TServerChore& chore) {
  const QString ours = chore.AsideIsOurs ? QStringLiteral("1") : QStringLiteral("0");
  return QStringList{FieldText(chore.Target), FieldText(chore.Aside), FieldText(chore.Staged), ours}.join(
      QLatin1Char('\n'));
}

bool SameChore(const TServerChore& a, const TServerChore& b) {
  return a.Target == b.Target && a.Aside == b.Aside && a.Staged == b.Staged && a.AsideIsOurs == b.AsideIsOurs;
}

QStringList ValueNames(TRegistry& reg, const QString& key) {
  return reg.OpenKeyReadOnly(key) ? reg.GetValueNames() : QStringList();
}

// The names a key holds, by the path each stands for; `paths` gets the
// paths in the order the key holds them.
QHash<QString, QStringList> ReadNames(TRegistry& reg, const QString& key, QStringList& paths) {
  QHash<QString, QStringList> names;
  for (const QString& name : ValueNames(reg, key)) {
    const QString path = PathOfStoredName(name);
    if (path.isEmpty()) continue;
    if (!names.contains(path)) paths << path;
    names[path] << name;
  }
  return names;
}

// Writes the names of `now` that `before` lacks and deletes those it lost;
// gives what the key then holds.
QHash<QString, QStringList> SaveNames(TRegistry& reg, const QString& key, const QHash<QString, QStringList>& before,
                                      const QStringList& now) {
  const bool same = now.size() == before.size() &&
                    std::all_of(now.begin(), now.end(), [&](const QString& path) { return before.contains(path); });
  if (same || !reg.OpenKey(key, true)) return before;
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!now.contains(it.key()))
      for (const QString& name : it.value()) reg.DeleteValue(name);
  QHash<QString, QStringList> after;
  for (const QString& path : now) {
    if (before.contains(path)) {
      after[path] = before[path];
    } else {
      reg.WriteString(StoredName(path), QString());
      after[path] = QStringList{StoredName(path)};
    }
  }
  return after;
}

}  // namespace

bool IsOwnCopyName(const QString& name, const QString& fileName) {
  static const QRegularExpression pattern(QStringLiteral("^~tx[0-9a-f]{8}-"));
  return !fileName.isEmpty() && name.size() == kOwnCopyPrefixLength + fileName.size() && name.endsWith(fileName) &&
         pattern.match(name).hasMatch();
}

bool IsOwnCopyOf(const QString& copy, const QString& target) {
  const qsizetype slash = target.lastIndexOf(QLatin1Char('/')) + 1;
  return copy.startsWith(QStringView(target).left(slash)) &&
         IsOwnCopyName(copy.mid(slash), target.mid(slash));
}

TServerLeftovers::TServerLeftovers(const QString& account) : key_(AccountKeyPath(account)) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(key_)) return;
  readCopies_ = ReadNames(reg, key_ + QLatin1Char('\\') + kCopies, Copies);
  readCutFiles_ = ReadNames(reg, key_ + QLatin1Char('\\') + kCutFiles, CutFiles);
  const QString chores = key_ + QLatin1Char('\\') + kChores;
  for (const QString& name : ValueNames(reg, chores)) {
    const QStringList fields = reg.ReadString(name).split(QLatin1Char('\n'));
    if (fields.size() != 4) continue;
    // A page moved aside is put back only where its place is known.
    const TServerChore read{.Target = FieldOf(fields[0]),
                            .Aside = fields[0].isEmpty() ? QString() : FieldOf(fields[1]),
                            .AsideIsOurs = fields[3] != QLatin1String("0"),
                            .Staged = FieldOf(fields[2])};
    readChores_ << read;
    readChoreNames_ << name;
    TServerChore chore = read;
    // Nothing but the program's own copies of the target is deleted on a
    // record's word; the page itself, recorded so by an older copy of the
    // program, is cut, and waits for its next upload.
    if (!chore.Staged.isEmpty() && !IsOwnCopyOf(chore.Staged, chore.Target)) {
      if (chore.Staged == chore.Target && !CutFiles.contains(chore.Target)) CutFiles << chore.Target;
      chore.Staged.clear();
    }
    if (chore.AsideIsOurs && !chore.Aside.isEmpty() && !IsOwnCopyOf(chore.Aside, chore.Target))
      chore.AsideIsOurs = false;
    if (!chore.Aside.isEmpty() || !chore.Staged.isEmpty()) Chores.append(chore);
  }
}

bool TServerLeftovers::RemoveChore(const TServerChore& chore) {
  return Chores.removeIf([&](const TServerChore& c) { return SameChore(c, chore); }) > 0;
}

void TServerLeftovers::Save() {
  TRegistry reg;
  readCopies_ = SaveNames(reg, key_ + QLatin1Char('\\') + kCopies, readCopies_, Copies);
  readCutFiles_ = SaveNames(reg, key_ + QLatin1Char('\\') + kCutFiles, readCutFiles_, CutFiles);
  const auto holds = [](const QList<TServerChore>& chores, const TServerChore& chore) {
    return std::any_of(chores.begin(), chores.end(), [&](const TServerChore& c) { return SameChore(c, chore); });
  };
  const QString choresKey = key_ + QLatin1Char('\\') + kChores;
  bool opened = false;
  const auto open = [&] { return opened || (opened = reg.OpenKey(choresKey, true)); };
  for (qsizetype i = 0; i < readChores_.size(); ++i)
    if (!holds(Chores, readChores_[i]) && open()) reg.DeleteValue(readChoreNames_[i]);
  QList<TServerChore> kept;
  QList<QString> keptNames;
  for (const TServerChore& chore : Chores) {
    const auto read = std::find_if(readChores_.begin(), readChores_.end(),
                                   [&](const TServerChore& c) { return SameChore(c, chore); });
    if (read != readChores_.end()) {
      kept << chore;
      keptNames << readChoreNames_[read - readChores_.begin()];
    } else if (!ChoreFile(chore).isEmpty() && open()) {
      reg.WriteString(StoredName(ChoreFile(chore)), ChoreText(chore));
      kept << chore;
      keptNames << StoredName(ChoreFile(chore));
    }
  }
  readChores_ = kept;
  readChoreNames_ = keptNames;
  // An account with nothing left (here or from another copy) loses its key.
  if (!Chores.isEmpty() || !Copies.isEmpty() || !CutFiles.isEmpty() || !reg.OpenKeyReadOnly(key_)) return;
  for (const QLatin1String part : {kChores, kCopies, kCutFiles})
    if (!ValueNames(reg, key_ + QLatin1Char('\\') + part).isEmpty()) return;
  reg.CloseKey();
  reg.DeleteKey(key_);
}

}  // namespace tabrix
