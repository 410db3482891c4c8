#pragma once
// The document window: one open HTML document, its document server and the
// edit view that shows it, above the bar of view buttons. Every other part
// of the program reads and changes a document through this window: the
// whole text, the selection, a range, the HEAD block and the BODY start
// tag, and InsertTag, the one insertion all formatting commands and tag
// dialogs use. Positions are 0-based characters of the server's text (a
// line break counts as its two characters, CR LF).
//
// A window lives in a sub-window of the main window's MDI area and is found
// through the document list (uMDI.h). It is untitled after NewFromTemplate,
// local after LoadFromFile or SaveAs, remote after LoadRemoteFile or
// SaveRemoteAs. Closing asks to save a changed text and never lets work go:
// a save that fails or is cancelled keeps the window open.

#include "components/uTextStore.h"
#include "document/uContextMenu.h"
#include "document/uDocumentServices.h"
#include "document/uMarkupInserts.h"
#include "platform/AtomicSave.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QMimeData;

namespace tabrix {

class HTMLTextDocument;
class TDocViewButtons;
struct TReadAhead;
class THTMLEditView;
struct THTMLElement;

/// The answers CheckSave and closing give (the message box's codes).
inline constexpr int kCloseYes = 6;
inline constexpr int kCloseNo = 7;
inline constexpr int kCloseCancel = 2;

class TfrmDoc : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
  Q_PROPERTY(QString PreviewFileName READ PreviewFileName)
  Q_PROPERTY(bool Dirty READ Dirty)
  Q_PROPERTY(QString SelText READ SelText WRITE SetSelText)
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(int DocLength READ DocLength)
  Q_PROPERTY(QString Head READ Head WRITE SetHead)
  Q_PROPERTY(bool Setup READ Setup)
  Q_PROPERTY(bool ScoutDirty READ ScoutDirty WRITE SetScoutDirty)
  Q_PROPERTY(bool InternetFile READ InternetFile WRITE SetInternetFile)
  Q_PROPERTY(QString InternetFileName READ InternetFileName WRITE SetInternetFileName)

 public:
  explicit TfrmDoc(QWidget* parent = nullptr);
  ~TfrmDoc() override;

  // --- published properties
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& name) { fileName_ = name; }
  /// The preview page beside the document ("~txprev.htm" in its folder), or
  /// the program's default preview file for an untitled document.
  QString PreviewFileName() const;
  /// The preview page of a document of that file name (empty: untitled).
  static QString PreviewFileNameFor(const QString& fileName);
  /// Whether an open page previews through that file: the pages of one
  /// folder share one.
  static bool PreviewFileInUse(const QString& file);
  bool Dirty() const { return dirty_; }
  QString SelText() const;
  /// Replaces the selection by text, then selects the new text.
  void SetSelText(const QString& text);
  /// The text as it stands now, for a reader on another thread (see
  /// HTMLTextDocument::Store).
  std::shared_ptr<const TTextStore> TextSnapshot() const;
  /// The whole text as one string: as much memory again as the page, so
  /// it raises std::bad_alloc where there is none (see WithinMemory).
  QString Text() const;
  /// Replaces the whole text (one undoable step).
  void SetText(const QString& text);
  int DocLength() const;
  /// The text between "<HEAD>" and "</HEAD>"; empty when either is missing.
  QString Head() const;
  /// Replaces "<HEAD>" ... "</HEAD>" inclusive by text, which carries its own
  /// markers; nothing for an empty text or when a marker is missing.
  void SetHead(const QString& text);
  /// The document server exists and is bound to the view; false while the
  /// window is being made and again once it is closing.
  bool Setup() const { return setup_; }
  bool ScoutDirty() const { return scoutDirty_; }
  void SetScoutDirty(bool dirty) { scoutDirty_ = dirty; }
  bool InternetFile() const { return internetFile_; }
  void SetInternetFile(bool remote) { internetFile_ = remote; }
  QString InternetFileName() const { return internetFileName_; }
  void SetInternetFileName(const QString& path) { internetFileName_ = path; }

  // --- the virtual operations
  /// Replaces the selection by startText followed by endText. Callers that
  /// wrap the selection put it into startText. Unless noCheck, a wrap whose
  /// selection already holds the same tag pair takes the pair off instead
  /// (formatting commands); dialog results and drops pass noCheck true so
  /// they are inserted whole. The new text is selected when there was a
  /// selection; otherwise the caret goes between the two texts when both
  /// were given, else after the insertion.
  virtual void InsertTag(QString startText, QString endText, bool noCheck);
  /// What follows the window's activation: save indicator, command states,
  /// its tab, the focus and the preview.
  virtual void ActivateRefresh();
  /// Saves under the current name (Save As for an untitled document) or to
  /// the remote site. True when the text reached its file; on failure the
  /// reason has been shown and the document stays dirty.
  virtual bool Save();
  /// Asks for a new name and saves there; false when cancelled or failed.
  virtual bool SaveAs();
  /// The program itself has just written the window's file (a change made
  /// over a whole site, made in the window too). When the window knew the
  /// file as it was before that write (before), it takes the file as it is
  /// now, so that its next save does not take the program's own write for
  /// another program's; a change another program made earlier still counts.
  void FileWrittenHere(const TFileStamp& before);
  /// Replaces the BODY start tag, ">" included, by text (which carries its
  /// own ">"); nothing when there is no "<BODY" or no ">" after it.
  virtual void SetBodyTag(const QString& text);

  // --- text access (positions 0-based)
  int GetSelStart() const;
  /// The larger end of the selection, limited to the length.
  int GetSelEnd() const;
  /// The larger end minus the smaller (not limited).
  int GetSelLength() const;
  void SelectAllText();
  void SetCaretPos(int position);
  void SelectRange(int start, int length);
  void DeleteSelection();
  /// The characters from the smaller of a and b up to the larger; empty when
  /// they lie outside the text.
  QString GetTextBetween(int a, int b) const;
  void InsertTextAt(const QString& text, int position);
  void ReplaceRange(int position, int count, const QString& text);
  /// The BODY start tag without its ">"; empty when there is none.
  QString GetBodyTag() const;
  /// The first position of text at or after start, or -1.
  int FindTextFrom(const QString& text, int start, bool matchCase, bool wholeWord) const;
  /// Caret just behind the first BODY start tag.
  void GotoBodyStart();

  // --- the editing history and the clipboard (fDocEditing.cpp)
  /// Whether there is a step to undo or redo; false before the window is set up.
  bool CanUndo() const;
  bool CanRedo() const;
  int UndoCount() const;
  int RedoCount() const;
  /// The description of undo step index (0 is the oldest, UndoCount() - 1 the
  /// most recent) into text; out of range, text stays as it was.
  void GetUndoDescription(int index, QString& text) const;
  /// The same over the redo steps (RedoCount() - 1 is the next to redo).
  void GetRedoDescription(int index, QString& text) const;
  /// Undoes every step from the most recent down to and including index;
  /// nothing out of range.
  void UndoTo(int index);
  /// Redoes every step up to and including index; nothing out of range.
  void RedoTo(int index);
  /// The most recent step's description; empty when there is none.
  QString GetLastUndoDescription() const;
  QString GetLastRedoDescription() const;
  /// The view's own commands, each followed by the window's command states.
  void Undo();
  void Redo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  /// The clipboard's tab-separated lines as an HTML table in place of the selection.
  void PasteAsTable();
  /// The clipboard's flowed lines as running text in place of the selection
  /// (see SmartPasteText), selected afterwards.
  void SmartPaste();

  // --- finding places (fDocNavigation.cpp)
  /// The word at position: its two ends (end limited to the length) and text.
  void GetWordAt(int position, int& start, int& end, QString& text) const;
  /// The next plain-text element with more than blanks at or after position
  /// (moved to its start); empty when none.
  QString NextTextElement(int& position) const;
  /// The next tag at or after position (moved to its start); empty when none.
  QString NextTagText(int& position) const;
  /// The start of the next or previous element of the type (0 text, 1
  /// comment, 2 error, 4 tag) from the element at position; -1 when none.
  int FindNextElement(int type, int position) const;
  int FindPrevElement(int type, int position) const;
  /// The text of the tag under a point of the screen; empty elsewhere.
  QString GetElementTextAtPoint(QPoint screenPoint) const;
  int NextWordPos(int position) const;
  int PrevWordPos(int position) const;
  int NextLinePos(int position) const;
  /// Splits the whole text into elements again.
  void Reparse();
  /// The 1-based line of the selection's end; 0 when it cannot be told.
  int GetCurrentLine() const;
  /// The first position of the 0-based line; -1 out of range.
  int GetLineStart(int line) const;
  /// Caret at the bracket or tag matching the one at position.
  void GotoMatching(int position);
  /// Appends each bookmark's name and "," to text.
  void GetBookmarkNames(QString& text) const;
  void GotoBookmark(const QString& name);
  /// The bookmarks as one block the web-site desktop keeps; empty when the
  /// document has none.
  QByteArray GetBookmarkData() const;
  void SetBookmarkData(const QByteArray& block);

  // --- the view (fDocNavigation.cpp)
  /// Splits the text again after the syntax files were reloaded.
  void ReloadSyntaxFiles();
  /// Closes the view's completion list and tips.
  void CancelEditorPopups();
  /// The weight label shows the active document's download size.
  void ShowDocumentWeight();

  // --- printing and the external preview (fDocPreview.cpp)
  /// The page and printer dialog.
  void PrintSetup();
  /// Prints the text titled with the file name (empty when untitled).
  void PrintDocument();
  /// Writes the text to the preview file and shows it in the browser; false
  /// when the file could not be written or the browser did not start.
  bool PreviewWithBrowser(const QString& browser);
  /// The same with the first listed browser (none: the question whether to
  /// choose one).
  bool PreviewInFirstBrowser();
  /// The same with the browser last used when it still exists, else the
  /// first listed one; nothing without either.
  bool PreviewExternal();

  // --- formatting and simple inserts (fDocFormatting.cpp)
  /// Wraps the selection in STRONG (setting HTMLStrongTag) or B; a second
  /// Bold over a bold pair takes the pair off. The same for the others.
  void FormatBold();
  /// EM (setting HTMLEMTag) or I.
  void FormatItalic();
  void FormatUnderline();
  void FormatCenter();
  /// Wraps in P when paragraphs are containers (setting ParaContainer), else
  /// appends "<P>".
  void InsertParagraph();
  /// "&nbsp;" at the selection start; the selection itself stays and the
  /// caret ends after the entity.
  void InsertNonBreakingSpace();
  /// Every selected line, the last one included, ends with "<BR>"; an empty
  /// selection gets "<BR>" at the caret.
  void InsertLineBreak();
  /// Heading 1 to 6 around the selection; 0 takes the heading tags out of it.
  void FormatHeading(int level);
  /// Wraps the selection in a style's opening tag and its matching closing tag.
  void ApplyStyle(const QString& styleTag);
  void InsertDateTime();
  void InsertProductTitle();
  /// The file name, or "Untitled".
  void InsertFileName();
  /// The name of the running system.
  void InsertWindowsVersion();
  /// The registered owner and organisation of the machine's store; nothing
  /// when the value is missing.
  void InsertRegisteredOwner();
  void InsertRegisteredOrganization();
  /// The partner's image link from "Partner.ini" in place of the selection.
  void InsertPartnerLink();
  /// A colour text in place of the selection, selected.
  void InsertColorValue(const QString& text);
  /// An anchor to the file (its address relative to the document, or a file
  /// URL for an untitled one) around the selection, or around the file's
  /// bare name when nothing is selected.
  void InsertFileLink(const QString& fileName);
  /// An IMG tag for the image with what could be measured of it; over a
  /// selection, an anchor to the image around the selection instead.
  void InsertImageFile(const QString& fileName);
  /// An anchor to the address around the selection, or around the title cut
  /// before its first "." when nothing is selected.
  void InsertUrlLink(const QString& url, const QString& title);
  /// The markup for a node of the HTML Tags tree (its text and whether it
  /// is expanded) around innerText, from the program's tag definitions.
  QString BuildTagFromTree(const QString& nodeText, bool expanded, const QString& innerText) const;
  /// Appends text to the selection: both stay selected, or the caret goes
  /// after the text when nothing was selected.
  void AppendToSelection(const QString& text);

  // --- spelling and the thesaurus (fDocSpelling.cpp)
  /// Checks the spelling of the selection, or of the whole text when
  /// nothing is selected, in the "Spelling" dialog; the selection collapses
  /// to its start afterwards.
  void SpellCheck();
  /// The "Thesaurus" dialog over the selected word (or the word at the
  /// caret), which the word chosen there replaces.
  void ShowThesaurus();

  // --- find and replace (the main window's one find-and-replace object)
  void ShowFindDialog();
  void ShowReplaceDialog();
  /// Repeats the last search (F3); the search goes on from where the last
  /// one left off, not from position.
  void FindNext(int position);

  // --- transformations (fDocTransforms.cpp); each whole-text one is one
  // change and one undo step
  /// Takes every tag out; comments and text stay.
  void StripTags();
  /// Replaces every occurrence (letter case as written); an empty find
  /// changes nothing. The number of replacements.
  int ReplaceAllInDocument(const QString& find, const QString& replacement);
  /// Every "\" becomes "/"; the number changed.
  int ConvertBackslashes();
  /// Removes line ends (see RemoveLineEnds): of the whole document, or of
  /// the selection only. The number removed.
  int RemoveLineBreaks(bool selectionOnly);
  /// Writes extended characters of the text and of images' ALT values as
  /// HTML texts; the number converted.
  int ConvertExtendedChars();
  /// The selection's ASCII letters in upper or lower case.
  void ChangeSelectionCase(bool upper);
  /// Tag names in one case. Not publishing: by upper, reporting 0;
  /// publishing: by the PublishTagCase setting, reporting the tags changed.
  int ChangeTagCase(bool publishing, bool upper);
  /// The "file:///" addresses of the selection (of the whole text without
  /// one) as links relative to the document; a document that is not saved
  /// is offered to be saved first. The number converted.
  int MakeLinksRelative();
  /// The selected relative reference as a "file:///" address.
  void MakeLinkAbsolute();

  // --- publishing (fDocPublish.cpp)
  /// Publishes by the settings: into the publish folder, or in place (after
  /// the notice when it is on), with the result message.
  void PublishDocument();
  /// The settings' steps over the open text, as one undo step, with the
  /// result message; the total of changes.
  int PublishInPlace();
  /// Writes a published copy into the publish folder; the number of
  /// changes, or -1 when nothing was written there (no file name, the
  /// folder could not be made or written, or the folder is the document's
  /// own, which publishes in place instead).
  int PublishToDirectory();
  /// The open web site's rules over the open text, then a save; the total.
  int PublishForSite();
  /// The "PUBLISH" fields expanded; the number expanded.
  int ExpandPublishFields();
  /// The "CREATE" fields expanded.
  void ExpandCreateFields();

  // --- the editor's keys, the clipboard ring and macros (fDocKeys.cpp)
  /// What a key pressed in the view does first (the line break, "&nbsp;",
  /// paragraph, preview, help, find-next, property-sheet and clipboard-slot
  /// keys); sets key to 0 when the view must not handle it as well.
  void rtfDocKeyDown(int& key, Qt::KeyboardModifiers shift);
  /// Ctrl+Tab refreshes the activated window; the context-menu key opens the
  /// pop-up at the caret; Backspace and Delete mark the document changed
  /// even when the view reports no change.
  void rtfDocKeyUp(int& key, Qt::KeyboardModifiers shift);
  /// The slot's text in place of the selection; an empty slot, or no ring,
  /// does nothing.
  void InsertClipboardSlot(QChar key);
  /// Keeps the selection in the slot, titled with its first line.
  void StoreClipboardSlot(QChar key);
  /// The macro of that caption from the macros file around the selection,
  /// the caret after it; nothing when the file no longer has it.
  void MacroMenuClick(const QString& caption);
  /// A line of the macros file: its text before, the selection and its text
  /// after in place of the selection, the caret after them.
  void InsertMacroLine(const QString& line);

  /// What lies under character position for the pop-up menu: the element,
  /// the word, the selection and the document's file.
  TContextPoint ContextPointAt(int position) const;
  /// The length of the element at start as the tag dialogs read it: a tag
  /// the editor's colouring ended at a "<" inside an unquoted value
  /// (title=x<y>) runs through its own ">".
  int ElementLengthForDialogs(int start, const THTMLElement& element) const;
  /// The pop-up's variable items for position (spelling from the session).
  TContextMenuPlan PlanContextMenuAt(int position) const;

  // --- the editor's pop-up menu (fDocPopup.cpp)
  /// The pop-up of the text, made on first use.
  QMenu* popViewMain();
  /// Sets the pop-up up for a click at the view's client point: the items
  /// for the element there and the spelling suggestions for its word.
  void BuildContextMenu(int x, int y);
  /// The same for the click on character position.
  void BuildContextMenuAt(int position);
  /// Builds the pop-up for the client point and shows it there; in the
  /// gutter, the gutter's pop-up instead.
  void ShowContextMenu(int x, int y);
  /// The pop-up for the caret, as the context-menu key opens it: just below
  /// the end of the selection.
  void ShowContextMenuAtCaret();
  /// Replaces the word the pop-up was built over by a suggestion and takes
  /// every suggestion off the menu.
  void ContextSuggestionClick(const QString& suggestion);
  /// Enables the pop-up's items from the document's state and fills the
  /// macros submenu, as the menu opens.
  void popViewMainPopup();
  /// The macros submenu from the macros file; disabled when it has nothing.
  void LoadMacroMenu();
  /// "Edit Color": the colour picker over the selected colour value, which
  /// the chosen colour replaces.
  void popEditColorClick();
  /// The gutter's pop-up ("popGutter"): hide the gutter, show or hide the
  /// paws, and how many digits the line numbers get. Made for one showing;
  /// the caller owns it.
  QMenu* BuildGutterMenu();
  /// Builds the gutter's pop-up and shows it at the view's client point; it
  /// goes when it closes.
  void ShowGutterMenu(int x, int y);
  /// The gutter pop-up's commands.
  void popHideGutterClick();
  void popShowPawsClick();
  /// 0 hides the line numbers, 1 to 4 shows that many digits.
  void popLineClick(int digits);
  int WordStart = 0;
  int WordEnd = 0;

  // --- the editor's drags and requests (fDocDrops.cpp)
  /// Whether the text takes what is dragged over it at the view's client
  /// point: an item of one of the panels (see DropAccepted); anything else
  /// is left to the view's own text drop.
  void rtfDocDragOver(const QMimeData* data, int x, int y, bool& accept);
  /// Inserts the item dropped at the view's client point: without a
  /// selection the caret first goes to the point. Afterwards the window has
  /// the focus and the caret is in view.
  void rtfDocDragDrop(const QMimeData* data, int x, int y);
  /// The view asks for a value while completing an attribute: a file as an
  /// address relative to the document (URL, HTML, picture, sound, script), a
  /// folder, a font face or a colour (0x00BBGGRR). Each sets dispatched;
  /// accepted says whether value now holds the user's choice.
  void rtfDocRequestURL(bool& dispatched, QString& value, bool& accepted);
  void rtfDocRequestHTML(bool& dispatched, QString& value, bool& accepted);
  void rtfDocRequestPicture(bool& dispatched, QString& value, bool& accepted);
  void rtfDocRequestSound(bool& dispatched, QString& value, bool& accepted);
  void rtfDocRequestJava(bool& dispatched, QString& value, bool& accepted);
  void rtfDocRequestDirectory(bool& dispatched, QString& value, bool& accepted);
  void rtfDocRequestFont(bool& dispatched, QString& value, bool& accepted);
  void rtfDocRequestColor(bool& dispatched, quint32& color, bool& accepted);

  // --- insertion through the tag dialogs (fDocTags.cpp)
  /// 0 image, 1 to 4 a link of that kind, 6 rule, 7 tables wizard; any
  /// other kind does nothing.
  void InsertObject(int kind);
  void InsertImage();
  /// The link dialog over the first link of the selection; the text around
  /// that link stays.
  void InsertLink(int kind);
  /// Toggles the comment markers of the comment under the caret or of the
  /// selection; with neither, the comment dialog asks for a new comment.
  void InsertComment();
  void InsertEmbeddedObject();
  void InsertRule();
  /// The list dialog over the list element under the caret (through its
  /// matching end tag) or the selection.
  void EditList();
  void InsertList();
  void InsertDefinitionList();
  /// The font dialog over the FONT element under the caret (atCaret) or the
  /// selection.
  void EditFont(bool atCaret);
#define TABRIX_FORM_FIELD_COMMAND(name) void Insert##name();
  TABRIX_FORM_FIELD_COMMAND(FormCheckBox)
  TABRIX_FORM_FIELD_COMMAND(FormTextField)
  TABRIX_FORM_FIELD_COMMAND(FormHiddenField)
  TABRIX_FORM_FIELD_COMMAND(FormPasswordField)
  TABRIX_FORM_FIELD_COMMAND(FormRadioButton)
  TABRIX_FORM_FIELD_COMMAND(FormResetButton)
  TABRIX_FORM_FIELD_COMMAND(FormSubmitButton)
  TABRIX_FORM_FIELD_COMMAND(FormTextArea)
  TABRIX_FORM_FIELD_COMMAND(FormList)
  TABRIX_FORM_FIELD_COMMAND(FormImageButton)
#undef TABRIX_FORM_FIELD_COMMAND
  void ShowFormWizard();
  int ShowTableWizard();
  /// The quick table's markup in place of the selection.
  void InsertQuickTable(const QString& text);
  void ShowFramesWizard();
  void ShowDocumentProperties();
  void ShowMetaTags();
  void InsertTargetId();
  void InsertPublishField();
  /// The image converter over a file (or, with none, the selected IMG tag);
  /// the file it produced, or empty.
  QString PreviewImage(const QString& imageFile);
  /// Reopens the dialog of the element recorded under the caret.
  void EditTagAtCaret();
  /// Records the element at position as the pop-up menu does: a tag that has
  /// a dialog, or a comment; anything else records none.
  void RecordCaretElement(int position);
  void ClearCaretElement();
  int CaretElementType = -1;
  QString CaretElementName;
  int CaretElementStart = 0;
  int CaretElementEnd = 0;

  // --- loading and saving
  /// Loads a local file; a name ending in ".txe" is converted first. A
  /// missing file loads nothing. False when nothing was loaded. With ahead,
  /// the file's text was read already (TReadAhead, uDocumentFiles.h).
  bool LoadFromFile(const QString& fileName, TReadAhead* ahead = nullptr);
  /// Loads the downloaded working copy of a remote file.
  bool LoadRemoteFile(const QString& localFile, const QString& remotePath, const TSiteInfo& site);
  /// Converts a page of the lighter edition into an HTML file and loads it.
  bool ConvertExpressFile(const QString& fileName);
  /// A new untitled document from the template, or from the built-in
  /// skeleton when the template is missing; nothing to undo afterwards.
  void NewFromTemplate(const QString& templateName);
  /// The remote "Save As"; false when cancelled or failed.
  bool SaveRemoteAs();
  /// When dirty, asks whether to save and saves on Yes. Gives kCloseYes,
  /// kCloseNo or kCloseCancel; a Yes whose save failed or was cancelled
  /// gives kCloseCancel, so the caller keeps the window.
  int CheckSave();
  /// Sets the line ends the next save writes (0 CR LF, 1 LF, 2 CR).
  void SetEOLType(int type);
  int EOLType() const;
  /// The next line-end type, 0 -> 1 -> 2 -> 0.
  void CycleEOLType();
  /// The resource name of the line-end button's glyph.
  QString EOLGlyph() const { return eolGlyph_; }
  /// The auto-save tick: saves a changed document that has a file.
  void AutoSaveNow();
  void DeleteTempCopy();
  /// The copy of the text as loaded or last saved, the next backup's source.
  QString TempCopyName() const { return tempCopyName_; }
  const TSiteInfo& SiteInfo() const { return siteInfo_; }
  QTimer& timAutoSave() { return timAutoSave_; }

  /// The window became the active one (its sub-window was activated).
  void FormActivate();
  /// Gives the editor the focus at once, as the window is activated.
  void FocusEditor();
  /// Closes the window (and its sub-window) the way the user would; false
  /// when the user or a failed save kept it open.
  bool CloseDocument();
  /// The answer the last close gave (kCloseYes, kCloseNo, kCloseCancel, or
  /// 1 for a window that never got its server).
  int CloseResult() const { return closeResult_; }
  /// The window is closed and about to go: the document list skips it.
  bool Closed() const { return closed_; }

  // --- view and events
  /// Applies the display settings to the view and the buttons.
  void SetDisplay();
  /// Enables the main window's commands from this document's state; unless
  /// skipRefresh, also refreshes the main window's own command states.
  void UpdateCommandStates(bool skipRefresh);
  /// The overwrite mode the view reports.
  bool Overwriting() const { return overwriting_; }
  bool PreviewPending() const { return previewPending_; }

  THTMLEditView* rtfDoc() const { return rtfDoc_; }
  HTMLTextDocument* DocumentServer() const { return server_.get(); }
  TDocViewButtons* panButtons() const { return panButtons_; }
  /// Releases the syntax-highlighting button as a click would: the view
  /// shows no highlighting unless tag highlighting was chosen.
  void ReleaseSyntaxButton();
  /// The caption: the file, the remote path or "Untitled".
  QString Caption() const { return windowTitle(); }

 signals:
  /// Dirty or the caption changed.
  void StateChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool CreateDocumentServer();
  // Runs change over a copy of the text and puts the changed span back as
  // one change; change's count.
  int TransformText(const QString& description, const std::function<int(QString&)>& change);
  // The links' save question; true when the document has its file.
  bool EnsureSavedForLinks();
  // The publish folder joined with the document's bare file name.
  QString PublishTarget() const;
  // The notice (when it is on), then the pass in place.
  void PublishInPlaceAsking();
  int ExpandFields(const QString& kind);
  void ConnectViewEvents();
  // A file chosen for a request, as an address relative to the document.
  void RequestFile(const QString& filter, const QString& folder, QString& value, bool& accepted);
  // A file of the Local Files list: an image the web cannot show is offered
  // to the image converter first.
  void DropLocalFile(const QString& fileName);
  // A macro's texts around the selection, the caret after them; nothing for none.
  void InsertMacro(const std::optional<TMacroTexts>& macro);
  void DocumentChanged();
  void SelectionChanged(int start, int end);
  void EditModeToggled(bool overwrite);
  void timActivateTimer();
  // Writes the text to the preview file, then starts the browser on it.
  bool WritePreviewAndLaunch(const QString& browser);

  // Loading and saving helpers.
  bool LoadServerFrom(const QString& fileName, TReadAhead* ahead = nullptr);
  void AfterLoad(const QString& caption, const QString& tabCaption);
  void NewTempCopy();
  void WriteTempCopy();
  bool SaveLocal();
  bool SaveRemote();
  void KeepUnsentCopy();
  void AfterSave();
  // Writes the text to fileName; kindName (fileName when empty) tells whether it is HTML.
  bool WriteTo(const QString& fileName, const QString& kindName = QString());
  bool WriteText(const QString& fileName, const QString& kind);
  void SetCaption(const QString& caption);
  void SetDirty(bool dirty);
  void RecordForReopening();
  void ReleaseFiles();
  void RemovePreviewFileUnused(const QString& file);
  // Notes the file as it is now: a later save compares against it.
  void RememberFileStamp(const QString& fileName);
  // Whether another program replaced or wrote the file since it was loaded
  // or last saved here. A file gone since holds nothing a save could lose.
  bool ChangedOnDisk(const QString& fileName) const;

  std::unique_ptr<HTMLTextDocument> server_;
  THTMLEditView* rtfDoc_ = nullptr;
  TDocViewButtons* panButtons_ = nullptr;
  QTimer timActivate_;
  QTimer timAutoSave_;

  bool previewPending_ = true;
  bool setup_ = false;
  bool activating_ = false;
  QString fileName_;
  QString tempCopyName_;
  // The file as it was loaded or last saved.
  TFileStamp fileStamp_;
  QString internetFileName_;
  bool internetFile_ = false;
  TSiteInfo siteInfo_;
  bool dirty_ = false;
  bool scoutDirty_ = false;
  bool overwriting_ = false;
  bool closed_ = false;
  bool saving_ = false;
  // The close question (and any save it leads to) is open.
  bool asking_ = false;
  bool uploadFailed_ = false;
  bool shownOnce_ = false;
  int closeResult_ = 0;
  QString eolGlyph_;
  QMenu* popViewMain_ = nullptr;
};

/// The built-in skeleton of a new document.
QString DocumentSkeleton();
/// Where the skeleton puts the caret: the start of its empty line.
inline constexpr int kSkeletonCaret = 150;

/// The backup of a document: its folder, its name without the last
/// extension, "." and the backup extension.
QString BackupFileName(const QString& fileName, const QString& backupExt);

/// A typed name as the file system reads it: runs of "/" become one.
QString CleanTypedName(const QString& fileName);

}  // namespace tabrix
