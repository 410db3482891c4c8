#pragma once
// What the shared routines need of the preferences and download services:
// opening the maker's download page and the Preferences dialog's page of
// browsers, and the dialog itself. The styles-and-preferences code installs the real one; until
// then a stand-in opens no page and says on the status line that the
// Preferences dialog is missing.

#include <QString>

namespace tabrix {

class IPreferencesServices {
 public:
  virtual ~IPreferencesServices() = default;
  /// Opens the maker's download page with the suffix appended.
  virtual void DownloadKitbagz(const QString& suffix) = 0;
  /// The Preferences dialog on its "Browsers" page, shown modally.
  virtual void ShowBrowsersPage() = 0;
  /// The Preferences dialog, shown modally; after OK the open documents and
  /// the main window take the new display settings.
  virtual void ShowPreferences() = 0;
};

/// The stand-in: opens nothing.
class TNoPreferences final : public IPreferencesServices {
 public:
  void DownloadKitbagz(const QString&) override {}
  /// Shows "The Preferences dialog is not available yet." on the status line.
  void ShowBrowsersPage() override;
  /// The same message.
  void ShowPreferences() override { ShowBrowsersPage(); }
};

/// The installed services, or the stand-in when none is installed.
IPreferencesServices& PreferencesServices();
/// Installs services the caller keeps alive; nullptr puts the stand-in back.
void InstallPreferencesServices(IPreferencesServices* services);

}  // namespace tabrix
