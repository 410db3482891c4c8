#include "ftp/uServerLeftovers.h"

#include "common/uRegistry.h"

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

// A chore as one value: its name is the program's file of it (unique to
// it), its text the four fields a line each.
QString ChoreName(const TServerChore& chore) { return chore.Aside.isEmpty() ? chore.Staged : chore.Aside; }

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

// Writes the names of `now` that `before` lacks and deletes those it lost.
void SaveNames(TRegistry& reg, const QString& key, const QStringList& before, const QStringList& now) {
  if (before == now) return;
  if (!reg.OpenKey(key, true)) return;
  for (const QString& name : before)
    if (!now.contains(name)) reg.DeleteValue(name);
  for (const QString& name : now)
    if (!before.contains(name)) reg.WriteString(name, QString());
}

}  // namespace

TServerLeftovers::TServerLeftovers(const QString& account) : key_(AccountKeyPath(account)) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(key_)) return;
  const QString chores = key_ + QLatin1Char('\\') + kChores;
  for (const QString& name : ValueNames(reg, chores)) {
    const QStringList fields = reg.ReadString(name).split(QLatin1Char('\n'));
    if (fields.size() != 4) continue;
    // A page moved aside is put back only where its place is known.
    TServerChore chore{.Target = FieldOf(fields[0]), .Aside = fields[0].isEmpty() ? QString() : FieldOf(fields[1]),
                       .AsideIsOurs = fields[3] != QLatin1String("0"), .Staged = FieldOf(fields[2])};
    if (!chore.Aside.isEmpty() || !chore.Staged.isEmpty()) Chores.append(chore);
  }
  Copies = ValueNames(reg, key_ + QLatin1Char('\\') + kCopies);
  Copies.removeAll(QString());
  CutFiles = ValueNames(reg, key_ + QLatin1Char('\\') + kCutFiles);
  CutFiles.removeAll(QString());
  readChores_ = Chores;
  readCopies_ = Copies;
  readCutFiles_ = CutFiles;
}

bool TServerLeftovers::RemoveChore(const TServerChore& chore) {
  return Chores.removeIf([&](const TServerChore& c) { return SameChore(c, chore); }) > 0;
}

void TServerLeftovers::Save() {
  TRegistry reg;
  SaveNames(reg, key_ + QLatin1Char('\\') + kCopies, readCopies_, Copies);
  SaveNames(reg, key_ + QLatin1Char('\\') + kCutFiles, readCutFiles_, CutFiles);
  const auto holds = [](const QList<TServerChore>& chores, const TServerChore& chore) {
    return std::any_of(chores.begin(), chores.end(), [&](const TServerChore& c) { return SameChore(c, chore); });
  };
  const QString choresKey = key_ + QLatin1Char('\\') + kChores;
  bool opened = false;
  const auto open = [&] { return opened || (opened = reg.OpenKey(choresKey, true)); };
  for (const TServerChore& chore : readChores_)
    if (!holds(Chores, chore) && open()) reg.DeleteValue(ChoreName(chore));
  for (const TServerChore& chore : Chores)
    if (!holds(readChores_, chore) && !ChoreName(chore).isEmpty() && open())
      reg.WriteString(ChoreName(chore), ChoreText(chore));
  readChores_ = Chores;
  readCopies_ = Copies;
  readCutFiles_ = CutFiles;
  // An account with nothing left (here or from another copy) loses its key.
  if (!Chores.isEmpty() || !Copies.isEmpty() || !CutFiles.isEmpty() || !reg.OpenKeyReadOnly(key_)) return;
  for (const QLatin1String part : {kChores, kCopies, kCutFiles})
    if (!ValueNames(reg, key_ + QLatin1Char('\\') + part).isEmpty()) return;
  reg.CloseKey();
  reg.DeleteKey(key_);
}

}  // namespace tabrix
