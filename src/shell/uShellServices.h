#pragma once
// What the main window's start-up and shutdown call on that later pieces
// provide: the document list and document routines, the web-site object,
// the welcome wizard and the unclean-shutdown dialog, the toolbars, panels,
// window placement, recent files and the rest. The main window reaches all
// of it through TMainWindowParts; the pieces install their own at start-up
// and tests install a recording fake. The default does the least the
// start-up needs: documents open nowhere and every chore is a no-op.

#include <QString>
#include <QStringList>
#include <memory>

class QObject;

namespace tabrix {

// The chores without a result, in no particular order; each is one virtual
// member of TMainWindowParts with an empty default.
#define TABRIX_MAIN_CHORES(X)                                                                          \
  /* start-up */                                                                                       \
  X(PlayStartupSound)                                                                                  \
  X(PrepareColourToolbar)                                                                              \
  X(ResetDefaultToolbars)                                                                              \
  X(CreateFindReplace)                                                                                 \
  X(CreateKitbagzManager)                                                                              \
  X(CreateScoutSettings)                                                                               \
  X(SetupImageLists)                                                                                   \
  X(BuildLinksMenu)                                                                                    \
  X(CreateBrowserPopup)                                                                                \
  X(LoadWindowPlacement)                                                                               \
  X(LoadRecentFiles)                                                                                   \
  X(CreateTagColorManager)                                                                             \
  X(LoadSpecialGlyphs)                                                                                 \
  X(ToolbarButtonCatalogue)                                                                            \
  X(CreateToolbarPopup)                                                                                \
  X(CreateToolbars)                                                                                    \
  X(SetupPartnerButton)                                                                                \
  X(DetectBrowsers)                                                                                    \
  X(BuildDefaultPanels)                                                                                \
  X(ConfigureResourceDocks)                                                                            \
  X(EnableAutomaticPreview)                                                                            \
  X(RestoreDefaultToolbars)                                                                            \
  X(RestoreDefaultToolbarsAsking)                                                                      \
  X(HideStoredHiddenToolbars)                                                                          \
  X(CheckRuntimeWarning)                                                                               \
  X(ShowToolbarTabs)                                                                                   \
  X(CreateResourcePanels)                                                                              \
  X(StartPropertySheetHelp)                                                                            \
  /* Help, HTML Reference: the property sheet shown with its help's index page */                      \
  X(ShowHTMLReference)                                                                                 \
  /* shutdown */                                                                                       \
  X(PlayShutdownSound)                                                                                 \
  X(FreeWebSiteTreeData)                                                                               \
  X(RestoreMaximisedDocks)                                                                             \
  X(SaveConfiguration)                                                                                 \
  /* the last step of saving the configuration */                                                     \
  X(SaveRecentFiles)                                                                                   \
  X(SaveCustomColours)                                                                                 \
  X(ClearColourPanels)                                                                                 \
  X(RemoveUserToolbars)                                                                                \
  X(FreeToolbarCommands)                                                                               \
  X(FreeInternetFiles)                                                                                 \
  X(SaveResourcePanelPositions)                                                                        \
  X(FreePanelLists)                                                                                    \
  X(SaveClipboardPanel)                                                                                \
  /* keys */                                                                                           \
  X(PreviewExternal)                                                                                   \
  X(FocusActiveDocument)                                                                               \
  /* the active document's editing control closes its pop-ups */                                      \
  X(CancelEditorPopups)                                                                                \
  /* the preview's automatic refresh, paused while the program is in the background */                \
  X(ResumeScoutSettings)                                                                               \
  X(SuspendScoutSettings)                                                                              \
  /* the tag colour list taken again from the settings after Preferences */                          \
  X(SetDefaultTagColor)

class TMainWindowParts {
 public:
  virtual ~TMainWindowParts() = default;

  // The document list and the document routines.
  virtual int DocumentCount() { return 0; }
  /// Opens the file as a document (an open one comes to the front); false
  /// when it could not be opened.
  virtual bool OpenDocument(const QString& /*fileName*/) { return false; }
  virtual void NewDocument() {}
  /// Closes every document; false when one refused.
  virtual bool CloseAllDocuments() { return true; }
  /// The files of the documents closed while reopening was recorded, in the
  /// order they closed, since the last call.
  virtual QStringList TakeFilesClosedForReopening() { return {}; }
  virtual void MaximiseActiveDocument() {}

  /// Builds the WebSites panel when missing and opens the web-site file.
  virtual void OpenWebSiteFile(const QString& /*fileName*/) {}

  /// The welcome wizard, shown modally.
  virtual void ShowWelcomeWizard() {}
  /// The unclean-shutdown dialog, shown modally.
  virtual void ShowCrashDialog() {}
  /// True when the HTML Property Sheet panel exists.
  virtual bool PropertySheetExists() { return false; }
  /// True while the property sheet's help viewer is loading a page.
  virtual bool HelpViewerBusy() { return false; }
  /// True when the HTML Property Sheet panel exists and is shown.
  virtual bool PropertySheetVisible() { return false; }
  /// The property sheet's help viewer repaints only after a second of quiet
  /// while on (it exists once the panels do).
  virtual void SetHelpDeferredPaint(bool /*on*/) {}
  /// True when source is one of the Resource Manager's favourites lists;
  /// address then holds its selected item's address (empty when none).
  virtual bool FavouriteAddress(QObject* /*source*/, QString& /*address*/) { return false; }

  // The Resource Manager's docks, panels and tab strips; the main window's
  // overridable dock operations hand their work on to these. The sender is
  // the panel or the menu item that asked.
  virtual void ResourcePanelDockChange(QObject* /*panel*/) {}
  virtual void ResourcePanelVisibleChanged(QObject* /*panel*/) {}
  virtual void ToggleResourceTabs(bool /*left*/) {}
  virtual void ToggleResourceManager(bool /*left*/) {}

  /// True while the Internet Files panel is opening an FTP connection.
  virtual bool InternetFilesConnecting() { return false; }
  /// Abandons the connection the Internet Files panel is opening.
  virtual void AbortInternetFiles() {}
  /// True while work on an Internet Site is under way (a listing or a
  /// transfer of the Internet Files panel, a remote open or save): what a
  /// close would free is still in use.
  virtual bool InternetWorkUnderWay() { return false; }
  /// Brings the window of that work, when it has one, to the front.
  virtual void ShowInternetWorkUnderWay() {}
  /// Stops that work as its Cancel would, telling nothing of it; it winds
  /// up in the next turns of the event loop.
  virtual void StopInternetWork() {}
  /// Enables or disables the toolbar button of a built-in command (0 to 60).
  virtual void EnableToolbarCommand(int /*command*/, bool /*enabled*/) {}
  /// A user toolbar's tag button: inserts the tag of that name as the HTML
  /// Tags panel would.
  virtual void UserTagButtonClick(const QString& /*tag*/) {}
  /// A user toolbar's macro button: runs the macro of that name on the
  /// active document as the Macros panel would.
  virtual void UserMacroButtonClick(const QString& /*macro*/) {}
  /// Shows the HTML Property Sheet panel (building it when missing) and the
  /// page of the topic in its help pane.
  virtual void ShowPropertySheetHelp(const QString& /*topic*/) {}
  /// The About box, shown modally.
  virtual void ShowAboutBox();
  /// The Kitbagz menu's "Create Tool" and running one of its tools (the
  /// desktop entry at path); until the menu is installed both only say so.
  virtual void CreateKitbagTool();
  virtual void RunKitbagTool(const QString& path);

#define TABRIX_MAIN_CHORE(name) \
  virtual void name() {}
  TABRIX_MAIN_CHORES(TABRIX_MAIN_CHORE)
#undef TABRIX_MAIN_CHORE
};

/// Parts that hand every member on to the parts installed before them; a
/// piece that answers a few members derives from it and overrides those,
/// so that members added later still reach the earlier parts.
class TForwardingParts : public TMainWindowParts {
 public:
  explicit TForwardingParts(std::unique_ptr<TMainWindowParts> others) : others_(std::move(others)) {}

  int DocumentCount() override { return others_->DocumentCount(); }
  bool OpenDocument(const QString& fileName) override { return others_->OpenDocument(fileName); }
  void NewDocument() override { others_->NewDocument(); }
  bool CloseAllDocuments() override { return others_->CloseAllDocuments(); }
  QStringList TakeFilesClosedForReopening() override { return others_->TakeFilesClosedForReopening(); }
  void MaximiseActiveDocument() override { others_->MaximiseActiveDocument(); }
  void OpenWebSiteFile(const QString& fileName) override { others_->OpenWebSiteFile(fileName); }
  void ShowWelcomeWizard() override { others_->ShowWelcomeWizard(); }
  void ShowCrashDialog() override { others_->ShowCrashDialog(); }
  bool PropertySheetExists() override { return others_->PropertySheetExists(); }
  bool HelpViewerBusy() override { return others_->HelpViewerBusy(); }
  bool PropertySheetVisible() override { return others_->PropertySheetVisible(); }
  void SetHelpDeferredPaint(bool on) override { others_->SetHelpDeferredPaint(on); }
  bool FavouriteAddress(QObject* source, QString& address) override {
    return others_->FavouriteAddress(source, address);
  }
  void ResourcePanelDockChange(QObject* panel) override { others_->ResourcePanelDockChange(panel); }
  void ResourcePanelVisibleChanged(QObject* panel) override { others_->ResourcePanelVisibleChanged(panel); }
  void ToggleResourceTabs(bool left) override { others_->ToggleResourceTabs(left); }
  void ToggleResourceManager(bool left) override { others_->ToggleResourceManager(left); }
  bool InternetFilesConnecting() override { return others_->InternetFilesConnecting(); }
  void AbortInternetFiles() override { others_->AbortInternetFiles(); }
  bool InternetWorkUnderWay() override { return others_->InternetWorkUnderWay(); }
  void ShowInternetWorkUnderWay() override { others_->ShowInternetWorkUnderWay(); }
  void StopInternetWork() override { others_->StopInternetWork(); }
  void EnableToolbarCommand(int command, bool enabled) override { others_->EnableToolbarCommand(command, enabled); }
  void UserTagButtonClick(const QString& tag) override { others_->UserTagButtonClick(tag); }
  void UserMacroButtonClick(const QString& macro) override { others_->UserMacroButtonClick(macro); }
  void ShowPropertySheetHelp(const QString& topic) override { others_->ShowPropertySheetHelp(topic); }
  void ShowAboutBox() override { others_->ShowAboutBox(); }
  void CreateKitbagTool() override { others_->CreateKitbagTool(); }
  void RunKitbagTool(const QString& path) override { others_->RunKitbagTool(path); }

#define TABRIX_FORWARD_CHORE(name) \
  void name() override { others_->name(); }
  TABRIX_MAIN_CHORES(TABRIX_FORWARD_CHORE)
#undef TABRIX_FORWARD_CHORE

 private:
  std::unique_ptr<TMainWindowParts> others_;
};

/// The installed parts; the default ones until something is installed.
TMainWindowParts& MainWindowParts();
/// Installs parts (null puts the default back); returns the previous ones.
std::unique_ptr<TMainWindowParts> InstallMainWindowParts(std::unique_ptr<TMainWindowParts> parts);

}  // namespace tabrix
