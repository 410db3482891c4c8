#include "common/uRegistry.h"

namespace tabrix {

bool TTabrixReg::OpenSection(const QString& section, bool canCreate) {
  // Getters open the same sections all the time; skip the path work while
  // the tree is unchanged.
  if (ReopenTagged(section)) return true;
  CloseKey();
  if (!OpenKey(rkProduct, true)) return false;
  if (!section.isEmpty() && !OpenKey(section, canCreate)) return false;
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
