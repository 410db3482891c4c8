#pragma once
// A save of the settings store made right after the user acted, whose
// failure the caller tells in its own words.

#include <QString>

namespace tabrix {

class TRegStore;

/// Writes the store's pending changes now, as TRegStore::Flush does. When
/// they cannot be written and reason is given, the reason goes there and the
/// store shows no box of its own; the failure counts as told, so the
/// unattended saves that follow and fail the same way say nothing more until
/// one succeeds. Without reason the store tells of a failure itself.
bool FlushWithReason(TRegStore& store, QString* reason);

}  // namespace tabrix
