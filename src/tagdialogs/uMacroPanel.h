#pragma once
// How the tag dialogs offer markup as a new macro: through the Macros panel
// of the main window, which shows its own macro dialog. Until the panel is
// installed the status line says it is not available yet.

#include <QString>

namespace tabrix {

class IMacroPanel {
 public:
  virtual ~IMacroPanel() = default;
  /// Offers a new macro named name with the texts before and after the
  /// selection (the panel is made first when it does not exist).
  virtual void AddMacro(const QString& name, const QString& before, const QString& after) = 0;
};

/// The installed panel, or the stand-in.
IMacroPanel& MacroPanel();
/// Installs a panel the caller keeps alive; nullptr puts the stand-in back.
void InstallMacroPanel(IMacroPanel* panel);

}  // namespace tabrix
