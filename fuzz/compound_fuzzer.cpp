// Feeds arbitrary bytes to the compound-file reader. Whatever it accepts must
// also be written back and read again to the same tree.
#include "platform/CompoundFormat.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool SameTree(const tabrix::CompoundNode& a, const tabrix::CompoundNode& b) {
  if (a.name != b.name || a.isStorage != b.isStorage || a.data != b.data || a.children.size() != b.children.size()) return false;
  for (size_t i = 0; i < a.children.size(); ++i)
    if (!SameTree(*a.children[i], *b.children[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<tabrix::CompoundNode> tree;
  try {
    tree = tabrix::ParseCompoundFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const tabrix::ECompoundFormatError& e) {
    if (e.Message().isEmpty()) std::abort();
    return 0;
  }
  const auto again = tabrix::ParseCompoundFile(tabrix::SerializeCompoundFile(*tree));
  if (!SameTree(*tree, *again)) std::abort();
  return 0;
}
