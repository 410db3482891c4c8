#pragma once
// The WebSite Wizard's logic without widgets: its pages and their order,
// the checks made on Next, the choices of its starts, and writing the new
// web-site file (CreateWebSiteFile). The form TfrmProjectWiz copies its
// controls into this model and back.

#include "document/uDocumentServices.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tabrix {

/// What the wizard hands its caller after Finish.
struct TWebSiteWizardResult {
  int StartKind = 0;  ///< 0 new web site, 1 from a local folder, 2 from a web server
  TSiteInfo Site;     ///< the Internet Site chosen for the download (start 2)
  QString RemoteFolder;
  QString BaseFolder;
  QString WebSiteFile;
};

/// The home page a new web site starts with.
QString HomePageTemplate();
/// The first of index.html, index.htm, default.html and default.htm in the
/// folder; empty when there is none.
QString FindHomePage(const QString& folder);
/// The characters a web site's name cannot hold.
QString WebSiteNameCharacters();

/// The web server fields the WebSite Wizard and WebSite Properties share.
struct TServerFields {
  QString WebServer, WebDir, User, Password;
  int Port = 21;
  int TimeOut = 10;
  /// The fields from an Internet Site's file.
  void FillFromSite(const QString& name);
};

using TInputText = std::function<bool(const QString& caption, const QString& prompt, QString& value)>;
/// The Internet Sites' names.
QStringList InternetSiteNames();
/// The program's input box; false when cancelled.
bool AskText(const QString& caption, const QString& prompt, QString& value);
/// "&Add" of the file types: appends what the input box gives.
bool AddExtensionAsked(const TInputText& input, QStringList& extensions);
/// "&Remove" of the file types, after its question.
bool RemoveExtensionAsked(QStringList& extensions, int index);

class TProjectWizModel : public TServerFields {
 public:
  enum Page { tab1, tabSelect, tab2, tabServers, tabServerDetails, tabFileTypes, tabUpload, tab4, tab5 };
  static constexpr const char* kNone = "[None]";

  TProjectWizModel();

  // --- the controls' values
  int StartKind = 0;  ///< radNew, radDir, radFTP
  QString Name;       ///< txtName
  QString Documents;  ///< txtDocuments
  bool PublishLocal = false;
  QString PublishLocalDir;
  QStringList Servers;  ///< cmbServers, "[None]" first
  QString ServerName = QLatin1String(kNone);
  QStringList Extensions;
  bool UploadImages = true, UploadJava = true, UploadEmbed = true, UploadSound = true, UploadLinks = true;
  int Overwrite = 0;  ///< radAlways, radAsk, radNewer
  bool CreateHomePage = true;
  bool HomePageVisible = true;

  // --- what the wizard asks of others; tests replace them
  /// The remote Open dialog choosing a folder; false when cancelled.
  std::function<bool(TSiteInfo& site, QString& folder)> ChooseRemoteFolder;
  /// The Internet Site Wizard; the new site's name, empty when cancelled.
  std::function<QString()> RunInternetSiteWizard;
  /// The Internet Sites' names.
  std::function<QStringList()> SiteNames;
  /// An input box; false when cancelled.
  TInputText InputText;
  /// The status line.
  std::function<void(const QString&)> Status;

  // --- pages and buttons
  Page CurrentPage() const { return page_; }
  bool BackEnabled() const { return page_ != tab1; }
  bool NextVisible() const { return page_ != tab5; }
  bool FinishVisible() const { return page_ == tab5; }
  /// Moves to the next page; when a check refuses (after its message),
  /// stays and returns the name of the control to focus.
  QString Next();
  void Back();
  /// The control that has the caret when the page comes up, so that what is
  /// typed at once goes in: the start page's checked choice, the name page's
  /// name box; empty where the wizard's default button keeps the focus.
  QString PageFocus() const;

  /// Refills the site list with "[None]" first and selects name, or
  /// "[None]" when the list lacks it.
  void FillServers(const QString& select);
  /// A site chosen in the list fills the server fields from its file.
  void ServerChosen(const QString& name);
  /// "&Add Site": true when a new site was made and chosen.
  bool AddSite();
  /// The name field: entering remembers the text; leaving refuses a name
  /// with a character a file name cannot hold and puts the remembered
  /// text back (false).
  void NameEntered() { rememberedName_ = Name; }
  bool NameLeft();
  bool AddExtension();
  bool RemoveExtension(int index);

  /// Writes the web-site file; false (after the message) when the wizard
  /// must stay open.
  bool CreateWebSiteFile();
  TWebSiteWizardResult Result() const;

 private:
  void ShowStatus(const QString& text) const;
  QString CheckServerDetails() const;

  Page page_ = tab1;
  QString rememberedName_;
  TSiteInfo site_;
  QString remoteFolder_;
  QString writtenFile_;
};

}  // namespace tabrix
