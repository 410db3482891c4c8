#pragma once
// What the shared routines need of the preferences and download services:
// opening the maker's download page. The styles-and-preferences code
// installs the real one; until then a stand-in does nothing.

#include <QString>

namespace tabrix {

class IPreferencesServices {
 public:
  virtual ~IPreferencesServices() = default;
  /// Opens the maker's download page with the suffix appended.
  virtual void DownloadKitbagz(const QString& suffix) = 0;
};

/// The stand-in: opens nothing.
class TNoPreferences final : public IPreferencesServices {
 public:
  void DownloadKitbagz(const QString&) override {}
};

/// The installed services, or the stand-in when none is installed.
IPreferencesServices& PreferencesServices();
/// Installs services the caller keeps alive; nullptr puts the stand-in back.
void InstallPreferencesServices(IPreferencesServices* services);

}  // namespace tabrix
