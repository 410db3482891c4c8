/*
 * Reads or writes one string value per call through a short-lived TRegistry, after rooting the
 * key's path.
 */
#include "common/ControlStore.h"

#include "platform/Registry.h"

namespace tabrix {

QString RootedRegPath(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char('\\'))) return path;
  return QLatin1Char('\\') + path;
}

QString ReadControlValue(const QString& regPath, const QString& regValue) {
  TRegistry reg;
  reg.OpenKey(RootedRegPath(regPath), true);
  try {
    // Only ERegistryException becomes an empty text; another exception would reach the caller.
    return reg.ReadString(regValue);
  } catch (const ERegistryException&) {
    return {};
  }
}

void WriteControlValue(const QString& regPath, const QString& regValue, const QString& text) {
  TRegistry reg;
  reg.OpenKey(RootedRegPath(regPath), true);
  reg.WriteString(regValue, text);
}

}  // namespace tabrix
