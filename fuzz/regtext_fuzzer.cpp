// Feeds arbitrary bytes to the settings file's reader. Whatever it makes of
// them, written back before any value was read (keys still as the file had
// them go out as they came) and read again, must give the same tree with
// nothing skipped, and a copy of the tree must read the same; every value
// must be found by its name in any case.
#include "platform/RegText.h"

#include <cstdint>
#include <cstdlib>

using namespace tabrix;

namespace {

bool SameTree(const RegKeyNode& a, const RegKeyNode& b) {
  if (a.Name() != b.Name() || a.Values().size() != b.Values().size() || a.Children().size() != b.Children().size())
    return false;
  for (size_t i = 0; i < a.Values().size(); ++i)
    if (!(a.Values()[i] == b.Values()[i])) return false;
  for (auto x = a.Children().begin(), y = b.Children().begin(); x != a.Children().end(); ++x, ++y)
    if (!SameTree(*x->second, *y->second)) return false;
  return true;
}

// Every value is found by its name however its case is written, as a search
// one value after another finds it.
bool FoundByName(const RegKeyNode& key) {
  const auto& values = key.Values();
  for (const RegValue& v : values) {
    for (const QString& name : {v.name, v.name.toCaseFolded(), v.name.toUpper()}) {
      const RegValue* expected = nullptr;
      for (const RegValue& w : values)
        if (w.name.size() == name.size() && QString::compare(w.name, name, Qt::CaseInsensitive) == 0) {
          expected = &w;
          break;
        }
      if (key.Value(name) != expected) return false;
    }
  }
  for (const auto& [name, child] : key.Children())
    if (!FoundByName(*child)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  RegKeyNode user(QStringLiteral("HKEY_CURRENT_USER"));
  ParseRegTree(text, user);
  const auto copy = user.Clone(user.Name());
  RegKeyNode again(user.Name());
  if (ParseRegTree(RegTreeText(user), again) != 0) std::abort();
  if (!SameTree(user, again) || !SameTree(*copy, again)) std::abort();
  if (!FoundByName(again)) std::abort();
  return 0;
}
