#pragma once
// What the main window's commands reach: the active document window, the
// document list with the file-level routines, and the pieces of other
// subsystems (dialogs, panels, the web site). The main window owns no
// document text; every command is a call on one of these. Each has a
// recording fake in the tests; the document window and the other pieces
// install the real ones.

#include <QPoint>
#include <QString>
#include <QStringList>

class QMenu;

namespace tabrix {

// The document window's operations without arguments or result that the
// menus and toolbar commands call, in menu order.
#define TABRIX_DOCUMENT_COMMANDS(X) \
  X(Save)                           \
  X(SaveRemoteAs)                   \
  X(SaveAs)                         \
  X(Close)                          \
  X(PrintDocument)                  \
  X(PrintSetup)                     \
  X(Undo)                           \
  X(Redo)                           \
  X(CutToClipboard)                 \
  X(CopyToClipboard)                \
  X(PasteFromClipboard)             \
  X(PasteAsTable)                   \
  X(SmartPaste)                     \
  X(ShowFindDialog)                 \
  X(ShowReplaceDialog)              \
  X(SelectAllText)                  \
  X(SpellCheck)                     \
  X(ShowThesaurus)                  \
  X(InsertTargetId)                 \
  X(InsertComment)                  \
  X(InsertRule)                     \
  X(EditList)                       \
  X(InsertList)                     \
  X(InsertDefinitionList)           \
  X(ShowFormWizard)                 \
  X(InsertFormCheckBox)             \
  X(InsertFormTextField)            \
  X(InsertFormHiddenField)          \
  X(InsertFormPasswordField)        \
  X(InsertFormRadioButton)          \
  X(InsertFormResetButton)          \
  X(InsertFormSubmitButton)         \
  X(InsertFormTextArea)             \
  X(InsertFormList)                 \
  X(InsertFormImageButton)          \
  X(InsertEmbeddedObject)           \
  X(ShowFramesWizard)               \
  X(ShowTableWizard)                \
  X(InsertDateTime)                 \
  X(InsertProductTitle)             \
  X(InsertFileName)                 \
  X(InsertWindowsVersion)           \
  X(InsertRegisteredOwner)          \
  X(InsertRegisteredOrganization)   \
  X(InsertPublishField)             \
  X(InsertPartnerLink)              \
  X(ShowDocumentProperties)         \
  X(ShowMetaTags)                   \
  X(FormatBold)                     \
  X(FormatItalic)                   \
  X(FormatUnderline)                \
  X(FormatCenter)                   \
  X(InsertParagraph)                \
  X(InsertLineBreak)                \
  X(InsertNonBreakingSpace)         \
  X(MakeLinkAbsolute)               \
  X(MakeLinksRelative)              \
  X(StripTags)                      \
  X(PublishDocument)

/// One open document window as the commands see it.
class IDocumentCommands {
 public:
  virtual ~IDocumentCommands() = default;

#define TABRIX_DOCUMENT_COMMAND(name) virtual void name() = 0;
  TABRIX_DOCUMENT_COMMANDS(TABRIX_DOCUMENT_COMMAND)
#undef TABRIX_DOCUMENT_COMMAND

  /// Opens the dialog of that kind (0 image, 1 hyperlink, 6 horizontal rule).
  virtual void InsertObject(int kind) = 0;
  virtual void EditFont(int kind) = 0;
  /// Heading 1 to 6 around the selection; 0 removes heading tags.
  virtual void FormatHeading(int level) = 0;
  /// 0 Windows, 1 UNIX, 2 Mac.
  virtual void SetEOLType(int type) = 0;
  virtual void ChangeTagCase(bool publishing, bool upper) = 0;
  virtual void ChangeSelectionCase(bool upper) = 0;
  /// False for a conversion (named as its member) the document window does
  /// not have yet: the command then only says so, asking and changing nothing.
  virtual bool HasConversion(const char* /*name*/) { return true; }
  /// The counting conversions give the number of changes made.
  virtual int ConvertExtendedChars() = 0;
  virtual int ConvertBackslashes() = 0;
  virtual int RemoveLineBreaks(bool selectionOnly) = 0;
  virtual QString TextToTable(const QString& text) = 0;
  virtual void ApplyStyle(const QString& style) = 0;

  // Text access.
  virtual QString SelText() = 0;
  virtual void SetSelText(const QString& text) = 0;
  virtual int GetSelStart() = 0;
  virtual void InsertTextAt(const QString& text, int position) = 0;

  // What the command states read.
  virtual bool Dirty() = 0;
  virtual QString FileName() = 0;
  virtual int GetSelLength() = 0;
  virtual bool CanUndo() = 0;
  virtual bool CanRedo() = 0;
  virtual QString GetLastUndoDescription() = 0;
  virtual QString GetLastRedoDescription() = 0;
  /// The caption of the end-of-line button: "win", "unix" or "mac".
  virtual QString EOLCaption() = 0;
};

/// The document list and the file-level routines.
class ICommandDocuments {
 public:
  virtual ~ICommandDocuments() = default;
  virtual int Count() = 0;
  /// The active document; null when none is open.
  virtual IDocumentCommands* ActiveDocument() = 0;

  virtual void ShowNewDocumentDialog() = 0;
  /// A new document from the normal template, without a dialog.
  virtual void NewDocument() = 0;
  virtual void OpenDocumentDialog() = 0;
  virtual void OpenRemoteDocumentDialog() = 0;
  virtual void ImportTextFile() = 0;
  virtual void SaveAllDocuments() = 0;
  virtual void CloseAllDocuments() = 0;
  virtual void ShowPreferences() = 0;
  virtual void CloseMainWindow() = 0;
};

// What the commands call of the tag dialogs, the styles, the web sites, the
// panels and the main window's other commands, without arguments, in no
// particular order.
#define TABRIX_SHELL_EXTENSIONS(X)                                           \
  X(ShowTableWizard, "The Tables Wizard")                                  \
  X(ShowConvertView, "ImageLab")                                           \
  X(ShowStyleEditor, "The style sheet editor")                             \
  X(ShowStyleIntroduction, "The style sheet introduction")                 \
  X(ShowInsertStyle, "Inserting style sheets")                             \
  X(OpenWebSite, "Opening a web site")                                     \
  X(CloseWebSite, "Closing a web site")                                    \
  X(PreviewDocument, "The external preview")                               \
  X(GotoMatching, "Finding the matching character")                        \
  X(GotoTop, "Going to the top")                                           \
  X(GotoBottom, "Going to the bottom")                                     \
  X(GotoHead, "Going to the HEAD tag")                                     \
  X(GotoBody, "Going to the BODY tag")

/// The pieces of other subsystems that the commands open.
class IShellExtensions {
 public:
  virtual ~IShellExtensions() = default;

#define TABRIX_SHELL_EXTENSION(name, what) virtual void name() = 0;
  TABRIX_SHELL_EXTENSIONS(TABRIX_SHELL_EXTENSION)
#undef TABRIX_SHELL_EXTENSION

  /// The animation dialog over the selected text; it writes into the
  /// active document itself.
  virtual void ShowAnimation(const QString& selText) = 0;
  /// The thumbnail-table wizard, its image folder preset (empty from the menu).
  virtual void ShowThumbnailTable(const QString& imageFolder) = 0;
  /// The Multimedia Manager on a folder (empty: the folder used last).
  virtual void ShowMultimediaManager(const QString& folder) = 0;
  /// The drop-down list of undo (true) or redo steps, its top-left corner at
  /// the screen point; it undoes or redoes to the chosen step itself.
  virtual void ShowUndoList(bool undo, QPoint at) = 0;
  /// The quick-table grid at the screen point.
  virtual void ShowQuickTable(QPoint at) = 0;
  /// Fills the submenu with the active document's styles.
  virtual void FillStyleMenu(QMenu* menu) = 0;
  /// The style names found in the active document.
  virtual QStringList ListDocumentStyles() = 0;
  /// The sample markup of a style: one line, or an opening and a closing line.
  virtual QStringList StyleSampleMarkup(const QString& style) = 0;
  /// Rebuilds the File menu's recent-files items.
  virtual void RebuildRecentMenu() = 0;

  // What the command states read of the web site.
  /// True when the WebSites panel has been built.
  virtual bool WebSitesPanelExists() = 0;
  /// True when a web site is open.
  virtual bool WebSiteOpen() = 0;
  /// True when the WebSites panel's close button is enabled.
  virtual bool WebSiteCloseEnabled() = 0;
};

/// Until a piece is built its commands say so on the status line.
class TUnbuiltExtensions : public IShellExtensions {
 public:
#define TABRIX_UNBUILT_EXTENSION(name, what) \
  void name() override { NotAvailable(QStringLiteral(what)); }
  TABRIX_SHELL_EXTENSIONS(TABRIX_UNBUILT_EXTENSION)
#undef TABRIX_UNBUILT_EXTENSION

  void ShowAnimation(const QString&) override;
  void ShowThumbnailTable(const QString&) override { NotAvailable(QStringLiteral("The Image Thumbnail Table")); }
  void ShowMultimediaManager(const QString&) override { NotAvailable(QStringLiteral("The Multimedia Manager")); }
  void ShowUndoList(bool undo, QPoint) override;
  void ShowQuickTable(QPoint) override;
  void FillStyleMenu(QMenu* menu) override;
  QStringList ListDocumentStyles() override { return {}; }
  QStringList StyleSampleMarkup(const QString&) override { return {}; }
  void RebuildRecentMenu() override {}
  bool WebSitesPanelExists() override { return false; }
  bool WebSiteOpen() override { return false; }
  bool WebSiteCloseEnabled() override { return false; }

  /// Shows "<what> is not available yet." on the status line.
  static void NotAvailable(const QString& what);
};

/// Extensions that hand every member on to the ones installed before them;
/// a piece that brings a few members derives from it and overrides those.
class TForwardingExtensions : public IShellExtensions {
 public:
  explicit TForwardingExtensions(IShellExtensions& others) : others_(others) {}

#define TABRIX_FORWARD_EXTENSION(name, what) \
  void name() override { others_.name(); }
  TABRIX_SHELL_EXTENSIONS(TABRIX_FORWARD_EXTENSION)
#undef TABRIX_FORWARD_EXTENSION
  void ShowAnimation(const QString& selText) override { others_.ShowAnimation(selText); }
  void ShowThumbnailTable(const QString& imageFolder) override { others_.ShowThumbnailTable(imageFolder); }
  void ShowMultimediaManager(const QString& folder) override { others_.ShowMultimediaManager(folder); }
  void ShowUndoList(bool undo, QPoint at) override { others_.ShowUndoList(undo, at); }
  void ShowQuickTable(QPoint at) override { others_.ShowQuickTable(at); }
  void FillStyleMenu(QMenu* menu) override { others_.FillStyleMenu(menu); }
  QStringList ListDocumentStyles() override { return others_.ListDocumentStyles(); }
  QStringList StyleSampleMarkup(const QString& style) override { return others_.StyleSampleMarkup(style); }
  void RebuildRecentMenu() override { others_.RebuildRecentMenu(); }
  bool WebSitesPanelExists() override { return others_.WebSitesPanelExists(); }
  bool WebSiteOpen() override { return others_.WebSiteOpen(); }
  bool WebSiteCloseEnabled() override { return others_.WebSiteCloseEnabled(); }

 private:
  IShellExtensions& others_;
};

/// The installed extensions; the unbuilt ones until something is installed.
IShellExtensions& ShellExtensions();
/// Installs extensions the caller keeps alive; nullptr puts the stand-in back.
void InstallShellExtensions(IShellExtensions* extensions);

/// The document list the commands use: the document windows' own unless a
/// test installs another.
ICommandDocuments& CommandDocuments();
void InstallCommandDocuments(ICommandDocuments* documents);

}  // namespace tabrix
