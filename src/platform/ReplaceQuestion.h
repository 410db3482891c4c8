#pragma once
// The one question every file walk asks before it writes over a file that is
// already there: Yes, No, Cancel or All. "All" answers Yes for the rest of the
// walk without asking again; "Cancel" ends the walk.

#include <QString>
#include <functional>

namespace tabrix {

class TReplaceQuestion {
 public:
  enum class TDecision { Write, Skip, Stop };

  /// The question's text for a file of that name.
  static QString Text(const QString& name);
  /// The question's text for a folder of that name, which a folder copied
  /// onto it merges into.
  static QString FolderText(const QString& name);

  /// What to do with a target that exists (a folder when folder is set):
  /// asks unless All was chosen before.
  TDecision Ask(const QString& name, bool folder = false);
  bool AllChosen() const { return all_; }
  bool Cancelled() const { return cancelled_; }
  /// Marks the walk ended from elsewhere (a progress window's Cancel).
  void Cancel() { cancelled_ = true; }

 private:
  bool all_ = false;
  bool cancelled_ = false;
};

}  // namespace tabrix
