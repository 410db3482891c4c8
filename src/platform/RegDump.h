#pragma once
// A readable tree of a settings store, for reviewers and golden tests.

#include "platform/RegStore.h"

namespace tabrix {

/// Every key of the root indented two blanks per level (subkeys in their
/// listing order), each value under its key as: name (type) = data. The
/// default value is named "@".
QString DumpRegTree(TRegStore& store, RegRoot root = RegRoot::CurrentUser);

}  // namespace tabrix
