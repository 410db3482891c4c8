// Feeds arbitrary bytes to the macros-file reader: nothing may crash or
// hang, and once the tree has been saved, loading and saving it again must
// give the same bytes back.
#include "panels/uMacroFile.h"

#include <cstddef>
#include <cstdint>

using namespace tabrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TMacroTree tree = TMacroTree::Parse(bytes);
  const QByteArray saved = tree.Serialise();
  const TMacroTree again = TMacroTree::Parse(saved);
  if (again.Serialise() != saved) __builtin_trap();
  // Every macro the tree shows is found by its own name.
  for (const TMacro& macro : tree.Macros())
    if (!tree.FindMacro(macro.Name)) __builtin_trap();
  return 0;
}
