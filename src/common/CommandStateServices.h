#pragma once
// What a document window needs of the main window's command states: the
// refresh of the menus and toolbar commands, and the status bar's save
// indicator. The main window's command code installs the real one; until
// then a stand-in does nothing.

namespace tabrix {

class ICommandStateServices {
 public:
  virtual ~ICommandStateServices() = default;
  /// Recomputes the enabled state of every command from the active document.
  virtual void UpdateCommandStates() = 0;
  /// Shows (true) or hides the save indicator for the active document.
  virtual void UpdateSaveIndicator(bool show) = 0;
};

/// The stand-in: no main window, nothing to refresh.
class TNoCommandStates final : public ICommandStateServices {
 public:
  void UpdateCommandStates() override {}
  void UpdateSaveIndicator(bool) override {}
};

/// The installed services, or the stand-in when none is installed.
ICommandStateServices& CommandStateServices();
/// Installs services the caller keeps alive; nullptr puts the stand-in back.
void InstallCommandStateServices(ICommandStateServices* services);

}  // namespace tabrix
