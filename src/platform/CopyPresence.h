#pragma once
// Telling copies of the program that share one settings file apart from a
// copy that ended without closing.

#include <QString>

namespace tabrix {

/// A mark every running copy of the program sharing one settings file holds
/// while it is in some state (running, starting up): a lock file beside the
/// settings file, held shared. A copy that ends, however it ends, lets go
/// of it, so a copy can tell whether the flags the settings hold for that
/// state belong to others still in it or to a copy that ended without
/// clearing them.
class TCopyPresence {
 public:
  TCopyPresence() = default;
  ~TCopyPresence();
  TCopyPresence(const TCopyPresence&) = delete;
  TCopyPresence& operator=(const TCopyPresence&) = delete;

  /// Holds the mark named suffix of the shared store's file from now on;
  /// true when no other copy held it at that moment (always true for a
  /// store without a file). Join and leave inside the store's Transact,
  /// reading and writing the flag the mark stands for there: no other copy
  /// then joins or leaves between the test and the flag's write.
  bool Join(const QString& suffix);
  /// Lets go of the mark; true when no other copy held it at that moment.
  bool Leave();

 private:
  int fd_ = -1;
};

}  // namespace tabrix
