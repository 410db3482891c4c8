/*
 * Turns one root of the store into text: a single walk, parents before children, appends each key
 * and its values to one string, escaping quotes, backslashes and line breaks in string data.
 */
#include "platform/RegDump.h"

namespace tabrix {

namespace {

QString DataText(const RegValue& v) {
  switch (v.type) {
    case RegDataType::String: {
      QString t = v.text;
      // Backslashes are doubled first, or those added by the later escapes would be doubled too:
      // a"b becomes a\"b.
      t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
      t.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
      return QStringLiteral("(REG_SZ) = \"%1\"").arg(t);
    }
    case RegDataType::Integer: return QStringLiteral("(REG_DWORD) = %1").arg(v.number);
    case RegDataType::Binary: return QStringLiteral("(REG_BINARY) = %1").arg(QString::fromLatin1(v.binary.toHex(' ')));
    case RegDataType::Unknown: break;
  }
  return QStringLiteral("(unknown)");
}

void DumpNode(const RegKeyNode& top, QString& out) {
  top.VisitTree([&out](const RegKeyNode& node, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    out += indent + node.Name() + QLatin1Char('\n');
    for (const RegValue& v : node.Values())
      out += indent + QStringLiteral("  ") + (v.name.isEmpty() ? QStringLiteral("@") : v.name) + QLatin1Char(' ') +
             DataText(v) + QLatin1Char('\n');
    // False here would end the whole walk, not just this branch.
    return true;
  });
}

}  // namespace

QString DumpRegTree(TRegStore& store, RegRoot root) {
  QString out;
  // An empty path gives the root's own node; FindKey may reread the settings file first.
  if (RegKeyNode* node = store.FindKey(root, {})) DumpNode(*node, out);
  return out;
}

}  // namespace tabrix
