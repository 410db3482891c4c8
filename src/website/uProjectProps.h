#pragma once
// The WebSite Properties dialog's logic without widgets: loading every page
// from the open web site's file, the page controls' actions, and saving with
// the update operations (only changed values are written). The form
// TfrmProject copies its controls into this model and back.

#include "website/uProjectWiz.h"
#include "website/uWebSiteFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tabrix {

class TTabrixProject;

class TProjectPropsModel : public TServerFields {
 public:
  static constexpr const char* kNone = "[None]";

  explicit TProjectPropsModel(TTabrixProject& project);

  // --- General
  QString Name, Created, LastAccessed, TimeOpenText;
  /// Set by ResetTimeOpen; OK then stores 0 minutes.
  bool TimeReset = false;
  // --- Directories
  QString Documents, Graphics, Upload, HomePage;
  // --- File Types
  QStringList Extensions;
  // --- Web Server
  QStringList Servers;
  QString ServerName = QLatin1String(kNone);
  // --- Upload Options and Upload Tags
  int UploadOption = 0;
  bool UploadLocal = false;
  std::vector<TUploadTag> UploadTags;
  int CurrentTag = -1;
  // --- Publishing and AutoReplace
  bool NoPublish = true, RemoveCR = false, ConvertExt = false, ReplaceSlash = false;
  int TagCase = 0, FileFormat = 0;
  std::vector<TReplaceRule> Rules;
  int CurrentRule = -1;

  /// True when the web-site file could not be found ("Project data file is
  /// corrupt." was shown and nothing more loaded).
  bool Corrupt = false;

  // --- what the dialog asks of others; tests replace them
  std::function<QString()> RunInternetSiteWizard;
  std::function<QStringList()> SiteNames;
  TInputText InputText;
  std::function<void(const QString&)> Status;

  void LoadSettings();
  /// Writes every page back; false (after the message) keeps the dialog open.
  bool SaveSettings();

  /// The page shown for a node of the navigation tree: "AutoReplace" shows
  /// "Publishing" while "Don't Publish on Upload" is ticked.
  QString PageFor(const QString& node) const;
  /// The publishing controls are enabled only while publishing is on.
  bool PublishingEnabled() const { return !NoPublish; }

  /// "Reset Time Open to Zero" after its question; true on Yes.
  bool ResetTimeOpen();
  void ServerChosen(const QString& name);
  bool AddSite();
  bool AddExtension();
  bool RemoveExtension(int index);
  /// "&Add" of the upload tags: the answer in upper case, ticked, current.
  bool AddTag();
  void RemoveTag(int index);
  /// The attribute typed for the current tag, kept in upper case.
  void SetTagAttribute(const QString& text);
  /// "&Add" of AutoReplace: a new rule, refused when its text is there.
  bool AddRule();
  /// "&Delete" after its question; the next rule becomes current.
  bool DeleteRule();

 private:
  void ShowStatus(const QString& text) const;
  TTabrixProject& project_;
  TWebSiteFile* file_ = nullptr;
};

}  // namespace tabrix
