#include "common/uRegistry.h"

#include <QSet>

namespace tabrix {

namespace {

// Sections found missing, per root, while the tree has gained and lost no
// key since: the getters of settings never stored ask for theirs all the
// time.
QSet<QString>& MissingSections(const TRegStore& store, RegRoot root) {
  static const TRegStore* seenStore = nullptr;
  static quint64 seenGeneration = 0;
  static QSet<QString> missing[3];
  if (seenStore != &store || seenGeneration != store.Generation()) {
    seenStore = &store;
    seenGeneration = store.Generation();
    for (QSet<QString>& names : missing) names.clear();
  }
  return missing[int(root)];
}

}  // namespace

bool TTabrixReg::OpenSection(const QString& section, bool canCreate) {
  // Getters open the same sections all the time; skip the path work while
  // the tree is unchanged. The product key is remembered as the empty
  // section, and stays open when a section is missing.
  if (ReopenTagged(section)) return true;
  if (!canCreate && !section.isEmpty() && MissingSections(Store(), RootKey()).contains(section) &&
      ReopenTagged(QString()))
    return false;
  CloseKey();
  if (!OpenKey(rkProduct, true)) return false;
  TagOpenKey(QString());
  if (section.isEmpty()) return true;
  if (!OpenKey(section, canCreate)) {
    if (!canCreate) MissingSections(Store(), RootKey()).insert(section);
    return false;
  }
  TagOpenKey(section);
  return true;
}

void TTabrixReg::GetValueLines(QStringList& list) {
  list.clear();
  for (const QString& name : GetValueNames()) {
    if (name.isEmpty()) continue;
    // A value edited by hand into a number still lists, as its decimal text.
    list << name + QLatin1Char('=') + ReadValueAsText(name);
  }
}

void TTabrixReg::CloseSection() { CloseKey(); }

TTabrixReg& TabrixReg() {
  static TTabrixReg reg;
  return reg;
}

QString ReadRegString(const QString& name) { return ReadRegString(TabrixReg(), name); }

bool ReadRegBool(const QString& name, bool def) { return ReadRegBool(TabrixReg(), name, def); }

qint32 ReadRegInteger(const QString& name, qint32 def) { return ReadRegInteger(TabrixReg(), name, def); }

QString ReadRegString(TRegistry& reg, const QString& name) {
  static const QString keyNotExist(rnKeyNotExist);
  const RegValue* v = reg.PeekValue(name);
  return v && v->type == RegDataType::String ? v->text : keyNotExist;
}

bool ReadRegBool(TRegistry& reg, const QString& name, bool def) { return ReadRegInteger(reg, name, def ? 1 : 0) != 0; }

qint32 ReadRegInteger(TRegistry& reg, const QString& name, qint32 def) {
  const RegValue* v = reg.PeekValue(name);
  return v && v->type == RegDataType::Integer ? v->number : def;
}

}  // namespace tabrix
