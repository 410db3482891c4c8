#pragma once
// What the shared services may ask about the current web site. The web-site
// and panel code installs the real answer at start-up; until then, and in
// tests that install nothing, a stand-in answers that no site is open.

#include <QList>
#include <QString>
#include <optional>

namespace tabrix {

/// One replace rule of a web site: From is replaced by ReplaceText, or, when
/// UseFile is set, by the whole text of the file FileName.
struct TReplaceDetails {
  QString From;
  QString ReplaceText;
  bool UseFile = false;
  QString FileName;  ///< kept only when UseFile
  bool operator==(const TReplaceDetails&) const = default;
};

/// The text rule puts in place of From: its ReplaceText, or the whole text of
/// its file; nullopt when that file is missing or unreadable, so the rule is
/// skipped.
std::optional<QString> RuleReplacement(const TReplaceDetails& rule);

class IWebSiteQuery {
 public:
  virtual ~IWebSiteQuery() = default;
  /// True once the main window has built its WebSites panel.
  virtual bool WebSitesPanelExists() const = 0;
  /// True while a web site is open.
  virtual bool IsOpen() const = 0;
  /// The open web site's folder of HTML documents; may be empty.
  virtual QString HTMLDirectory() const = 0;
  /// True while work on the open web site (a publish, a walk of its
  /// folders) holds its file: nothing else may close or replace the site.
  virtual bool Busy() const { return false; }
  /// Brings the window of the work under way (its progress and Cancel) to
  /// the front.
  virtual void ShowWorkUnderWay() {}

  // The open web site's publishing rules. Until the web site answers them,
  // there are no rules and every switch is off.
  /// Fills list with the replace rules in stored order (rules with an empty
  /// From are left out); returns their number.
  virtual int LoadReplaceRules(QList<TReplaceDetails>& list) const {
    list.clear();
    return 0;
  }
  /// Line ends are removed.
  virtual bool GetPublishCR() const { return false; }
  /// Backslashes become slashes.
  virtual bool GetPublishSlash() const { return false; }
  /// The line ends written: 0 CR LF, 1 LF, 2 CR.
  virtual int GetPublishFileFormat() const { return 0; }
  /// Extended characters become HTML texts.
  virtual bool GetPublishExtChar() const { return false; }
  /// Tag names: 0 left, 1 upper case, 2 lower case.
  virtual int GetPublishTagCase() const { return 0; }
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
