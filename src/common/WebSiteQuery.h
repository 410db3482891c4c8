#pragma once
// What the shared services may ask about the current web site. The web-site
// and panel code installs the real answer at start-up; until then, and in
// tests that install nothing, a stand-in answers that no site is open.

#include <QString>

namespace tabrix {

class IWebSiteQuery {
 public:
  virtual ~IWebSiteQuery() = default;
  /// True once the main window has built its WebSites panel.
  virtual bool WebSitesPanelExists() const = 0;
  /// True while a web site is open.
  virtual bool IsOpen() const = 0;
  /// The open web site's folder of HTML documents; may be empty.
  virtual QString HTMLDirectory() const = 0;
};

/// The stand-in: no panel, no site, no folder.
class TNoWebSiteQuery final : public IWebSiteQuery {
 public:
  bool WebSitesPanelExists() const override { return false; }
  bool IsOpen() const override { return false; }
  QString HTMLDirectory() const override { return {}; }
};

/// The installed query, or the stand-in when none is installed.
IWebSiteQuery& WebSiteQuery();
/// Installs a query the caller keeps alive; nullptr puts the stand-in back.
void InstallWebSiteQuery(IWebSiteQuery* query);

}  // namespace tabrix
