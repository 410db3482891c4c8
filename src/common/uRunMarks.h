#pragma once
// Telling a start-up that never finished, or a run that never closed, from
// another copy of the program still starting or running on the same
// settings.

#include "platform/CopyPresence.h"

#include <memory>

class QTimer;

namespace tabrix {

/// This copy's marks as one in its start-up and as one running. The flags
/// the settings keep for an unfinished start ("TabrixLoaded" down) and an
/// unclean end ("TabrixCrashed" up) are this copy's to judge or to clear
/// only when no other copy holds the same mark. Each mark is joined or left
/// in one step with the read and the write of its flag, under the settings
/// file's lock, so what a copy leaving writes is on the disk before the next
/// copy joins and reads it. The lock is never waited for but at the end: a
/// start-up whose lock is taken judges no flag, and its mark is left once
/// the lock is free, or at the end, when the flags of a run that closed go
/// with the changes kept beside the settings file if the lock stays taken.
class TRunMarks {
 public:
  TRunMarks();
  ~TRunMarks();
  TRunMarks(const TRunMarks&) = delete;
  TRunMarks& operator=(const TRunMarks&) = delete;

  /// What the flags told of the last run as this copy began its start-up.
  struct TLastRun {
    bool StartUnfinished = false;  ///< "TabrixLoaded" was down
    bool OtherStarting = false;    ///< another copy was in its start-up then
    bool EndedUncleanly = false;   ///< "TabrixCrashed" was up and no other copy was running
  };

  /// Joins both marks, reads the flags and sets them for a run in its
  /// start-up.
  TLastRun Enter();
  /// Leaves the start-up mark; the last copy to finish its start-up raises
  /// "TabrixLoaded". While another copy holds the settings' lock the mark
  /// is left later, by a timer, or at the latest by Closed.
  void StartupFinished();
  /// Leaves the running mark, and the start-up mark if it is still held;
  /// the last copy to close clears "TabrixCrashed". Waits for the settings'
  /// lock once, at most TFileLock::kLongestWaitMs; without it the flags
  /// go with the changes the store keeps beside its file.
  void Closed();

 private:
  // Leaves the start-up mark under the lock; false, mark kept, without it.
  bool LeaveStarting();

  TCopyPresence starting_, running_;
  std::unique_ptr<QTimer> retry_;
};

}  // namespace tabrix
