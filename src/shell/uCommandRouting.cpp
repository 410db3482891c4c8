/*
 * Ties each menu item and toolbar button to the work it starts. The constructor fills one table of
 * routes, each pairing a menu item name, a toolbar number or both with an action, and a click is
 * looked up there by name or number and handed to Run. Run finds the active document, drops a
 * guarded route when there is none, notes the sending control and calls the action. The actions
 * pass the work to the document, the shell extensions or the document list, or to the methods
 * further down that first ask, report or choose. The style box calls its own method instead of a
 * route, and repeats the check for an open document.
 */
#include "shell/uCommandRouting.h"

#include "shell/uMenuLayout.h"

#include "common/CommandStateServices.h"
#include "common/PreferencesServices.h"
#include "common/MainWindowServices.h"
#include "common/ToolbarCommandNumbers.h"
#include "common/uColourControls.h"
#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"
#include "platform/MessageDlg.h"

#include <QCoreApplication>
#include <QCursor>
#include <QWidget>
#include <exception>

namespace tabrix {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kDefaultLinkURL = QStringLiteral("https://tabrix.invalid/");
const QString kDefaultLinkImage = QStringLiteral("https://tabrix.invalid/images/tabrix88x31.gif");

using TDocOperation = void (IDocumentCommands::*)();

// A conversion the document window does not have yet only says so: no
// question, no report, no edit and no undo step.
bool Has(IDocumentCommands& doc, const char* conversion) {
  // The name is that of the document method the route is about to call, so a route with a new
  // conversion passes its method's name here first and goes on only when the answer is true.
  if (doc.HasConversion(conversion)) return true;
  TUnbuiltExtensions::NotAvailable(QStringLiteral("This command"));
  return false;
}
using TExtension = void (IShellExtensions::*)();

// The route's work is one operation of the active document.
std::function<void(IDocumentCommands*)> OnDocument(TDocOperation operation) {
  // The document is dereferenced unchecked, so this action belongs in a guarded route only; Run
  // never calls one of those with a null document.
  return [operation](IDocumentCommands* doc) { (doc->*operation)(); };
}

// ShellExtensions() is called when the route runs, not when it is made, so filling the table in
// the constructor does not touch the extensions. The document handed in is ignored, which lets the
// action serve unguarded routes too.
std::function<void(IDocumentCommands*)> OnExtension(TExtension operation) {
  return [operation](IDocumentCommands*) { (ShellExtensions().*operation)(); };
}

// Like OnExtension, but for the list of documents: CommandDocuments() is looked up at each click
// and the document argument is ignored.
std::function<void(IDocumentCommands*)> OnDocuments(void (ICommandDocuments::*operation)()) {
  return [operation](IDocumentCommands*) { (CommandDocuments().*operation)(); };
}

// Reads one text value from the section opened with an empty name. The fallback stands in for
// three cases: the section does not open, the value is empty, or the read gives the marker
// rnKeyNotExist.
QString ReadProductValue(QLatin1String name, const QString& fallback) {
  TTabrixReg& reg = TabrixReg();
  QString value;
  // CloseSection below runs whether or not the section opened, so a failed open takes the same way
  // out with value still empty.
  if (reg.OpenSection(QString(), false)) value = ReadRegString(name);
  reg.CloseSection();
  // The two tests joined by || form the condition of the ?: as a whole, so either of them selects
  // the fallback.
  return value.isEmpty() || value == rnKeyNotExist ? fallback : value;
}

// Blanks and control characters at both ends.
QString TrimmedText(const QString& text) {
  // The end runs from last - 1 downwards and stops at first, so a text of blanks only gives a
  // length of 0. For two blanks, "a" and a tab, first is 2 and last is 3, which leaves "a".
  // Everything up to U+0020 counts as blank, line ends included, but a no-break space does not.
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first) <= QLatin1Char(' ')) ++first;
  while (last > first && text.at(last - 1) <= QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

// Re-enables the control whatever happens to the work in between.
class TDisabledWhile {
 public:
  // A null control is accepted and makes the object do nothing, as when New is started without a
  // button. The earlier state is not remembered: the destructor enables the control in any case.
  explicit TDisabledWhile(QWidget* control) : control_(control) {
    if (control_) control_->setEnabled(false);
  }
  ~TDisabledWhile() {
    if (control_) control_->setEnabled(true);
  }
  // A copy would enable the control again at its own end, while the work guarded by the first
  // object could still be running.
  TDisabledWhile(const TDisabledWhile&) = delete;
  TDisabledWhile& operator=(const TDisabledWhile&) = delete;

 private:
  QWidget* control_;
};

}  // namespace

// Gives two lines, an HTML comment and the linked image, joined by CR LF with no line end after
// the second. Both addresses come from the registry, or from the defaults above when it has none.
QString TabrixLinkSnippet() {
  const QString home = ReadProductValue(rvTabrixLinkURL, kDefaultLinkURL);
  const QString image = ReadProductValue(rvTabrixLinkImage, kDefaultLinkImage);
  // The call to arg binds to the second literal only, and takes both values at once, so a "%2"
  // inside the first address is not mistaken for the place of the image.
  return QStringLiteral(
             "<!-- The following line displays a Tabrix button, which when clicked goes to the Brindle Software "
             "homepage --> ") +
         kCRLF + QStringLiteral("<A HREF=\"%1\"><IMG SRC=\"%2\" HEIGHT=\"31\" WIDTH=\"88\" ALT=\"Tabrix\" BORDER=0></A>")
                     .arg(home, image);
}

// The table is complete once the object exists. Several actions capture this, so a router that was
// copied or moved would hold actions that still point at the first one.
TCommandRouter::TCommandRouter() { AddRoutes(); }

// The lookups take the first route that matches, so a menu name or toolbar number entered twice
// would only ever run its earlier row. The three helpers below differ in the guard and in the kind
// of action they take; choose by whether the work needs an open document.
void TCommandRouter::AddRoutes() {
  // For work that is a single document method without arguments. It is always guarded, because
  // OnDocument dereferences the document.
  const auto doc = [this](QString item, TToolbarFace toolbar, TDocOperation operation, bool hourglass = false) {
    AddRoute(std::move(item), toolbar, true, hourglass, OnDocument(operation));
  };
  // For work that needs an open document but also arguments, a question or another service. The
  // action can use its document without a null check.
  const auto guarded = [this](QString item, TToolbarFace toolbar, std::function<void(IDocumentCommands*)> action,
                              bool hourglass = false) {
    AddRoute(std::move(item), toolbar, true, hourglass, std::move(action));
  };
  // For commands that also work with no document open. The action may be given a null pointer and
  // must not use it; there is no hourglass either.
  const auto unguarded = [this](QString item, TToolbarFace toolbar, std::function<void(IDocumentCommands*)> action) {
    AddRoute(std::move(item), toolbar, false, false, std::move(action));
  };
  using D = IDocumentCommands;
  using S = IShellExtensions;
  using L = ICommandDocuments;
  // Stands for "no menu item": the route is reached by its toolbar number alone and gets no
  // shortcut.
  const auto none = QString();

  // File
  unguarded(QStringLiteral("mnuFileNew"), -1, OnDocuments(&L::ShowNewDocumentDialog));
  // The button has a row of its own because it makes a document directly, where the menu item
  // opens the dialog. The action reads sender_ when it runs, by which time Run has stored the
  // button there.
  unguarded(none, {tcNew, "New", "bmpNew", "New (Ctrl+N)|Create a new document."},
            [this](D*) { buttNewClick(sender_); });
  unguarded(QStringLiteral("mnuFileOpen"), {tcOpen, "Open", "bmpOpen", "Open (Ctrl+O)|Open an existing document."},
            OnDocuments(&L::OpenDocumentDialog));
  unguarded(QStringLiteral("mnuFileOpenRemote"),
            {tcOpenRemote, "OpenRemote", "bmpOpenRemote", "Open Remote |Open an existing document."},
            OnDocuments(&L::OpenRemoteDocumentDialog));
  unguarded(QStringLiteral("mnuFileOpenWebsite"), {tcOpenWebsite, "OpenWebsite", "bmpOpenWebsite", "Open a WebSite"},
            OnExtension(&S::OpenWebSite));
  unguarded(QStringLiteral("mnuFileCloseWebsite"),
            {tcCloseWebsite, "CloseWebsite", "bmpCloseWebsite", "Close a Website"}, OnExtension(&S::CloseWebSite));
  unguarded(QStringLiteral("mnuImportText"), -1, OnDocuments(&L::ImportTextFile));
  unguarded(none,
            {tcTXXOpen, "TXXOpen", "bmpTXXOpen",
             "Create new file with Tabrix Express|Create a new document in Tabrix Express."},
            [this](D*) { buttTXXOpenClick(); });
  doc(QStringLiteral("mnuFileSave"), {tcSave, "Save", "bmpSave", "Save (Ctrl+S)|Saves the current document."},
      &D::Save);
  doc(QStringLiteral("mnuFileSaveRemote"),
      {tcSaveRemote, "SaveRemote", "bmpSaveRemote", "Save Remote |Saves the current document."}, &D::SaveRemoteAs);
  doc(QStringLiteral("mnuFileSaveAs"), {tcSaveAs, "SaveAs", "bmpSaveAs", "Save As"}, &D::SaveAs);
  guarded(QStringLiteral("mnuFileSaveAll"), {tcSaveAll, "SaveAll", "bmpSaveAll", "Save All"},
          OnDocuments(&L::SaveAllDocuments));
  doc(QStringLiteral("mnuFileClose"), -1, &D::Close);
  guarded(QStringLiteral("mnuFilePreview"),
          {tcPreview, "Preview", "bmpPreview", "External Preview (F9)|Previews the document in an external browser."},
          OnExtension(&S::PreviewDocument));
  doc(QStringLiteral("mnuFilePrint"), {tcPrint, "Print", "bmpPrint", "Print|Prints the current document."},
      &D::PrintDocument);
  doc(QStringLiteral("mnuFilePrintSetup"), -1, &D::PrintSetup);
  unguarded(QStringLiteral("mnuFileUpdateTabrix"), -1, [](D*) { PreferencesServices().DownloadKitbagz(QString()); });
  unguarded(QStringLiteral("mnuFileExit"), -1, OnDocuments(&L::CloseMainWindow));

  // Edit
  doc(QStringLiteral("mnuEditUndo"), {tcUndo, "Undo", "icoUndo", "Undo (Ctrl+Z)|Undoes the last action."}, &D::Undo);
  doc(QStringLiteral("mnuEditRedo"), {tcRedo, "Redo", "icoRedo", "Redo (Ctrl+Y)|Redoes the last undone action."},
      &D::Redo);
  doc(QStringLiteral("mnuEditCut"),
      {tcCut, "Cut", "bmpCut", "Cut (Ctrl+X)|Cuts the selected text and puts it on the Clipboard."},
      &D::CutToClipboard);
  doc(QStringLiteral("mnuEditCopy"),
      {tcCopy, "Copy", "bmpCopy", "Copy (Ctrl+C)|Copies the selected text and puts it on the clipboard."},
      &D::CopyToClipboard);
  doc(QStringLiteral("mnuEditPaste"),
      {tcPaste, "Paste", "bmpPaste", "Paste (Ctrl+V)|Inserts the Clipboard's contents."}, &D::PasteFromClipboard);
  doc(QStringLiteral("mnuEditPasteTable"),
      {tcPasteTable, "PasteTable", "bmpPasteTable", "Pastes Clipboard contents into Table"}, &D::PasteAsTable);
  doc(QStringLiteral("mnuEditPasteRight"),
      {tcPasteLeft, "PasteLeft", "bmpPasteLeft", "Pastes Clipboard contents with leading spaces and tabs removed."},
      &D::SmartPaste);
  guarded(QStringLiteral("mnuEditClear"), -1, [](D* d) { d->SetSelText(QString()); });
  doc(QStringLiteral("mnuEditFind"), {tcFind, "Find", "bmpFind", "Find (Ctrl+F)|Searches the document for text."},
      &D::ShowFindDialog);
  doc(QStringLiteral("mnuEditReplace"),
      {tcReplace, "Replace", "bmpReplace", "Replace (Ctrl+R)|Searches for and replace text in the document."},
      &D::ShowReplaceDialog);
  doc(QStringLiteral("mnuEditSelAll"), -1, &D::SelectAllText);
  doc(QStringLiteral("mnuEditSpell"),
      {tcSpell, "Spell", "bmpSpell", "Spell Check (F7)|Checks the spelling in the current document."}, &D::SpellCheck);
  doc(QStringLiteral("mnuEditThesaurus"), {tcThes, "Thes", "bmpThes", "Thesaurus |Checks the selected word."},
      &D::ShowThesaurus);
  unguarded(QStringLiteral("mnuEditPreferences"), {tcPreferences, "Preferences", "bmpPreferences", "Preferences"},
            OnDocuments(&L::ShowPreferences));

  // View
  unguarded(QStringLiteral("mnuViewImageLab"), -1, OnExtension(&S::ShowConvertView));
  unguarded(QStringLiteral("mnuMultiM"), -1, [](IDocumentCommands*) { ShellExtensions().ShowMultimediaManager(QString()); });

  // Insert
  guarded(QStringLiteral("mnuInsertImage"), {tcImage, "Image", "bmpImage", "Insert Image|Inserts an image tag."},
          [](D* d) { d->InsertObject(0); });
  // InsertObject chooses what to insert by number: 0 in the image route, 1 here and 6 in the
  // toolbar's line route.
  guarded(QStringLiteral("mnuInsertLink"),
          {tcLink, "Link", "bmpLink", "Insert Link|Inserts a hyperlink into the document."},
          [](D* d) { d->InsertObject(1); });
  doc(QStringLiteral("mnuInsertILink"),
      {tcTarget, "Target", "bmpTarget", "Insert Target|Inserts Target within the current document."},
      &D::InsertTargetId);
  doc(QStringLiteral("mnuInsertComment"),
      {tcComment, "Comment", "bmpComment", "Insert Comment|Inserts a comment tag into the document."},
      &D::InsertComment);
  doc(QStringLiteral("mnuInsertLine"), -1, &D::InsertRule);
  // The menu item and the button for a line are two rows since they call different methods,
  // InsertRule and InsertObject. The list commands that follow are split in the same way.
  guarded(none, {tcLine, "Line", "bmpLine", "Insert Line|Inserts a line tag into the document."},
          [](D* d) { d->InsertObject(6); });
  doc(QStringLiteral("mnuInsertList"), -1, &D::EditList);
  doc(none, {tcList, "List", "bmpList", "Insert List|Insert a list into your document."}, &D::InsertList);
  doc(QStringLiteral("mnuInsertDefList"), {tcDefList, "DefList", "bmpDefList", "Insert Definition List"},
      &D::InsertDefinitionList);
  doc(QStringLiteral("mnuInsertFormWiz"),
      {tcForm, "Form", "bmpForm", "Insert Forms|Inserts Form elements into the document."}, &D::ShowFormWizard);
  doc(QStringLiteral("mnuInsertFormCheck"), -1, &D::InsertFormCheckBox);
  doc(QStringLiteral("mnuInsertFormText"), -1, &D::InsertFormTextField);
  doc(QStringLiteral("mnuInsertFormHidden"), -1, &D::InsertFormHiddenField);
  doc(QStringLiteral("mnuInsertFormPass"), -1, &D::InsertFormPasswordField);
  doc(QStringLiteral("mnuInsertFormRadio"), -1, &D::InsertFormRadioButton);
  doc(QStringLiteral("mnuInsertFormReset"), -1, &D::InsertFormResetButton);
  doc(QStringLiteral("mnuInsertFormSubmit"), -1, &D::InsertFormSubmitButton);
  doc(QStringLiteral("mnuInsertFormTextArea"), -1, &D::InsertFormTextArea);
  doc(QStringLiteral("mnuInsertFormList"), -1, &D::InsertFormList);
  doc(QStringLiteral("mnuInsertFormImage"), -1, &D::InsertFormImageButton);
  doc(QStringLiteral("mnuInsertEmbeded"),
      {tcEmbed, "Embed", "bmpEmbed", "Insert Embeded Item |Inserts an Embeded Item into the document."},
      &D::InsertEmbeddedObject);
  doc(QStringLiteral("mnuInsertFrames"),
      {tcFrame, "Frame", "bmpFrame", "Insert Frames|Inserts Frames tags into the document."}, &D::ShowFramesWizard);
  doc(QStringLiteral("mnuInsertTable"), -1, &D::ShowTableWizard);
  // Unlike the menu item above, the button goes through the extensions and is unguarded, so it
  // runs with no document open.
  unguarded(none, {tcTable, "Table", "bmpTable", "Insert Table|Inserts Table tags into the document."},
            OnExtension(&S::ShowTableWizard));
  // The mouse position is read inside the action, so it is the position at the click and not the
  // one when the table was built.
  guarded(none, {tcQTable, "QTable", "bmpQTable", "Quick Table|Inserts simple table tags."},
          [](D*) { ShellExtensions().ShowQuickTable(QCursor::pos()); });
  unguarded(QStringLiteral("mnuThumbnailTable"), -1, [](IDocumentCommands*) { ShellExtensions().ShowThumbnailTable(QString()); });
  doc(QStringLiteral("mnuInsertDate"), -1, &D::InsertDateTime);
  doc(QStringLiteral("mnuInsertVersion"), -1, &D::InsertProductTitle);
  doc(QStringLiteral("mnuInsertFilename"), -1, &D::InsertFileName);
  doc(QStringLiteral("mnuInsertWindows"), -1, &D::InsertWindowsVersion);
  doc(QStringLiteral("mnuInsertUser"), -1, &D::InsertRegisteredOwner);
  doc(QStringLiteral("mnuInsertCompany"), -1, &D::InsertRegisteredOrganization);
  doc(QStringLiteral("mnuPublishField"), -1, &D::InsertPublishField);
  guarded(none,
          {tcTabrixLink, "TabrixLink", "bmpTabrixLink",
           "Insert Tabrix Link|Inserts a cool Tabrix button in your document."},
          [this](D* d) { InsertTabrixLink(*d); });
  doc(QStringLiteral("buttPartner"), -1, &D::InsertPartnerLink);

  // Format
  doc(QStringLiteral("mnuFormatDoc"),
      {tcBackground, "Background", "bmpBackground",
       "Document Properties|Configures the pages colours and background image."},
      &D::ShowDocumentProperties);
  doc(QStringLiteral("mnuDocInfo"),
      {tcInformation, "Information", "bmpInformation", "Document Information|Set the document's Title and Meta Tags"},
      &D::ShowMetaTags);
  guarded(QStringLiteral("mnuAnimate"), {tcDHTML, "DHTML", "bmpDHTML", "Dynamic HTML animate"},
          [](D* d) { ShellExtensions().ShowAnimation(d->SelText()); });
  guarded(QStringLiteral("mnuFormatFont"), {tcFont, "Font", "bmpFont", "Font (F2)|Alters selected text's font."},
          [](D* d) { d->EditFont(0); });
  doc(QStringLiteral("mnuFormatBold"),
      {tcBold, "Bold", "bmpBold", "Bold (Ctrl+B)|Sets the selected text bold (toggle)."}, &D::FormatBold);
  doc(QStringLiteral("mnuFormatItalic"),
      {tcItalic, "Italic", "bmpItalic", "Italics (Ctrl+I)|Sets the selected text italic (toggle)."}, &D::FormatItalic);
  doc(QStringLiteral("mnuFormatUnderline"),
      {tcUnderline, "Underline", "bmpUnderline", "Underline (Ctrl+U)|Sets the selected text underlined (toggle)."},
      &D::FormatUnderline);
  // Makes mnuFormatH1 to mnuFormatH6. The level is captured by value, so each action keeps its own
  // number after the loop variable is gone.
  for (int level = 1; level <= 6; ++level)
    guarded(QStringLiteral("mnuFormatH%1").arg(level), -1, [level](D* d) { d->FormatHeading(level); });
  // HeadingPopup is set from outside; until it is, the button does nothing. It receives the button
  // that was clicked, through sender_.
  guarded(none, {tcHeading, "Heading", "bmpHeading", "Insert Heading|Inserts a Heading tag."}, [this](D*) {
    if (HeadingPopup) HeadingPopup(sender_);
  });
  doc(QStringLiteral("mnuFormatCenter"), {tcCentre, "Centre", "bmpCentre", "Center|Centers the current selection."},
      &D::FormatCenter);
  unguarded(QStringLiteral("mnuFormatColor"), -1,
            [](D*) { ShowQuickColourBelowMenu(MainWindowServices().MainWidget()); });
  doc(none, {tcPara, "Para", "bmpPara", "Insert Paragraph (Alt+Enter)|Inserts a Paragraph tag."}, &D::InsertParagraph);
  doc(none, {tcBreak, "Break", "bmpBreak", "Insert Break (Shift+Enter)|Inserts a Break tag."}, &D::InsertLineBreak);
  doc(none, {tcNOBR, "NOBR", "bmpNOBR", "Insert No Break Space (Ctrl+Shift+Space)|Inserts a No Break Space tag."},
      &D::InsertNonBreakingSpace);
  doc(QStringLiteral("mnuRelToAbs"), -1, &D::MakeLinkAbsolute, true);
  doc(QStringLiteral("mnuAbsToRel"), -1, &D::MakeLinksRelative, true);
  // Has comes before RemoveCarriageReturns, since that method may ask a question that would be
  // pointless if the conversion is not there.
  guarded(
      QStringLiteral("mnuFormatCR"), -1,
      [this](D* d) {
        if (Has(*d, "RemoveLineBreaks")) RemoveCarriageReturns(*d);
      },
      true);
  // The three line end routes differ only in the number passed: 0 for the Windows item, 1 for Unix
  // and 2 for Mac.
  guarded(QStringLiteral("mnuFormatWinFile"), -1, [](D* d) { d->SetEOLType(0); });
  guarded(QStringLiteral("mnuFormatUnixFile"), -1, [](D* d) { d->SetEOLType(1); });
  guarded(QStringLiteral("mnuFormatMacFile"), -1, [](D* d) { d->SetEOLType(2); });
  guarded(
      QStringLiteral("mnuFormatExt"), -1,
      [](D* d) {
        if (Has(*d, "ConvertExtendedChars")) ShowMessage(ChangesReport(d->ConvertExtendedChars()));
      },
      true);
  // This route and the next differ in the last flag, false for lower case and true for upper case;
  // the first flag is false in both.
  guarded(
      QStringLiteral("mnuFormatTagCaseLower"), {tcTagsLower, "TagsLower", "bmpTagsLower", "Convert Tags To Lowercase"},
      [](D* d) { d->ChangeTagCase(false, false); }, true);
  guarded(
      QStringLiteral("mnuFormatTagCaseUpper"), {tcTagsUpper, "TagsUpper", "bmpTagsUpper", "Convert Tags To Uppercase"},
      [](D* d) { d->ChangeTagCase(false, true); }, true);
  guarded(
      QStringLiteral("mnuFormatSelectedLower"), -1, [](D* d) { d->ChangeSelectionCase(false); }, true);
  guarded(
      QStringLiteral("mnuFormatSelectedUpper"), -1, [](D* d) { d->ChangeSelectionCase(true); }, true);
  // The selection is both the input and what the result replaces, so nothing outside it is passed
  // to the conversion.
  guarded(QStringLiteral("mnuFormatConvertToTable"), -1, [](D* d) {
    if (Has(*d, "TextToTable")) d->SetSelText(d->TextToTable(d->SelText()));
  });
  doc(QStringLiteral("mnuFormatConvertBList"), -1, &D::EditList);
  guarded(
      QStringLiteral("mnuFormatSlash"), -1,
      [](D* d) {
        if (Has(*d, "ConvertBackslashes")) ShowMessage(ChangesReport(d->ConvertBackslashes()));
      },
      true);
  doc(QStringLiteral("mnuFormatStrip"), -1, &D::StripTags, true);
  doc(QStringLiteral("mnuFormatPublish"), -1, &D::PublishDocument);
  unguarded(QStringLiteral("mnuFormatCSSEdit"), -1, OnExtension(&S::ShowStyleEditor));
  guarded(
      QStringLiteral("mnuFormatCSSInsert"),
      {tcInsert, "Insert", "bmpInsert", "Insert Style|Inserts a Cascading Style Sheet reference into your document."},
      OnExtension(&S::ShowInsertStyle));
  unguarded(none, {tcCreate, "Create", "bmpCreate", "Create/Edit Styles|Create or edit Cascading Style Sheets"},
            [this](D*) { ButtStyleCreateClick(); });

  // Navigation and the partner programs
  guarded(none, {tcMatching, "Matching", "bmpMatching", "Find Matching Character"}, OnExtension(&S::GotoMatching));
  guarded(none, {tcTop, "Top", "bmpTop", "Go to the Top of the Document"}, OnExtension(&S::GotoTop));
  guarded(none, {tcBottom, "Bottom", "bmpBottom", "Go to the Bottom of the current Document"},
          OnExtension(&S::GotoBottom));
  guarded(none, {tcHead, "Head", "bmpHead", "Go to the Head Tag in the current Document"}, OnExtension(&S::GotoHead));
  guarded(none, {tcBody, "Body", "bmpBody", "Go to the Body Tag in the current Document"}, OnExtension(&S::GotoBody));
  // The key of this route and the next two is empty, and CommandOfKey answers -1 for an empty key,
  // so these commands can be found by their number only.
  unguarded(none, {tcInteractor, "", "bmpInteractor", "Interactor|Launch mBed Interactor"},
            [](D*) { RunInteractor(); });
  unguarded(none, {tcLinkBot, "", "bmpLinkBot", "LinkBot|Launch LinkBot"}, [](D*) { RunLinkbot(); });
  unguarded(none, {tcPSP, "", "bmpPSP", "Paint Shop Pro|Launch Paint Shop Pro"},
            [](D*) { OpenInPaintShopPro(QString()); });

  // Window
  guarded(QStringLiteral("mnuFileCloseAll"), -1, [this](D*) { mnuFileCloseAllClick(); });
}

// Stores one route. The toolbar's texts are turned into QString here, and a face given as plain -1
// marks a command without a button.
void TCommandRouter::AddRoute(QString item, const TToolbarFace& toolbar, bool guarded, bool hourglass,
                              std::function<void(IDocumentCommands*)> action) {
  // The item is moved into the route, so from here on its name must be read from route.MenuItem.
  TCommandRoute route{std::move(item), toolbar.Number, guarded, hourglass, std::move(action)};
  route.Key = QString::fromLatin1(toolbar.Key);
  route.Glyph = QString::fromLatin1(toolbar.Glyph);
  route.Hint = QString::fromLatin1(toolbar.Hint);
  // A menu item's shortcut is part of its menu layout; the route shows it.
  if (!route.MenuItem.isEmpty())
    for (const TMenuItemDef& def : MainMenuLayout())
      if (def.Name == route.MenuItem) route.Shortcut = def.Shortcut;
  routes_.push_back(std::move(route));
}

// Finds the route of a toolbar number, or null. Negative numbers are refused first because
// menu-only routes carry -1: without the test, asking for -1 would find the first of them,
// mnuFileNew. The result points into the router's own table.
const TCommandRoute* TCommandRouter::ToolbarRoute(int command) const {
  if (command < 0) return nullptr;
  for (const TCommandRoute& route : routes_)
    if (route.Toolbar == command) return &route;
  return nullptr;
}

// Turns a key into its toolbar number, or -1 when no button has it. The comparison respects case,
// unlike the icon table's: "New" is found, "new" is not.
int TCommandRouter::CommandOfKey(const QString& key) const {
  if (key.isEmpty()) return -1;
  for (const TCommandRoute& route : routes_)
    if (route.Toolbar >= 0 && route.Key == key) return route.Toolbar;
  return -1;
}

// Both kinds of click end here, so the guard, the sender and the hourglass are dealt with in one
// place.
void TCommandRouter::Run(const TCommandRoute& route, QWidget* sender) {
  ICommandDocuments& documents = CommandDocuments();
  // The active document is asked for only when the count is above zero; otherwise null stands for
  // "none".
  IDocumentCommands* active = documents.Count() > 0 ? documents.ActiveDocument() : nullptr;
  // A guarded command without a document is dropped silently. An unguarded one goes on, and its
  // action may then receive null.
  if (route.Guarded && !active) return;
  // Must come before the action, which is given only the document and reads the control from
  // sender_. A menu click stores null here.
  sender_ = sender;
  if (route.Hourglass) {
    // The object lives to the end of this block, so the busy cursor covers the whole action and is
    // ended even if the action throws.
    const TBusyCursor hourglass;
    route.Action(active);
    return;
  }
  route.Action(active);
}

// True means that the name has a route, not that anything was done: a guarded route without an
// open document still gives true.
bool TCommandRouter::MenuItemClick(const QString& name) {
  for (const TCommandRoute& route : routes_) {
    if (route.MenuItem != name) continue;
    Run(route, nullptr);
    return true;
  }
  return false;
}

// As with MenuItemClick, the answer tells only whether the number has a route.
bool TCommandRouter::ToolbarCommandClick(int command, QWidget* sender) {
  const TCommandRoute* route = ToolbarRoute(command);
  if (!route) return false;
  Run(*route, sender);
  return true;
}

// The order matters: the button is disabled first, the repaint shows that at once, and
// processEvents then deals with waiting events while the button no longer takes clicks, so a quick
// second click does not start another document. With a null sender only the events and the new
// document remain.
void TCommandRouter::buttNewClick(QWidget* sender) {
  const TDisabledWhile disabled(sender);
  if (QWidget* window = sender ? sender->window() : nullptr) window->repaint();
  QCoreApplication::processEvents();
  CommandDocuments().NewDocument();
}

// Zero and negative counts both read as no changes; 3 gives "Document Formatted: 3 changes were
// made."
QString TCommandRouter::ChangesReport(int changes) {
  if (changes <= 0) return QStringLiteral("No changes were made to the current document.");
  return QStringLiteral("Document Formatted: ") + QString::number(changes) + QStringLiteral(" changes were made.");
}

// Asks about the selection only when it holds more than blanks and line ends; otherwise the whole
// document is treated without a question.
void TCommandRouter::RemoveCarriageReturns(IDocumentCommands& doc) {
  bool selectionOnly = false;
  if (!TrimmedText(doc.SelText()).isEmpty())
    selectionOnly = AskYesNo(QStringLiteral("Remove Carriage Returns only from selected text?"));
  const int removed = doc.RemoveLineBreaks(selectionOnly);
  // The count is reported for the whole document only; a run on the selection ends without a
  // message.
  if (!selectionOnly) ShowMessage(ChangesReport(removed));
}

// Puts the snippet in at the start of the selection by position, where other commands here write
// over the selection with SetSelText.
void TCommandRouter::InsertTabrixLink(IDocumentCommands& doc) {
  doc.InsertTextAt(TabrixLinkSnippet(), doc.GetSelStart());
}

// An empty path after GetExpressInstallPath means that the program is not installed, and only then
// is the download offered. If it is installed but does not start, the user gets the error message
// and no offer.
void TCommandRouter::buttTXXOpenClick() {
  QString path;
  GetExpressInstallPath(path);
  if (!path.isEmpty()) {
    if (!RunExpressEdition()) ShowMessage(QStringLiteral("Error communicating with Tabrix Express."));
    return;
  }
  OfferDownload(QStringLiteral(
      "Tabrix Express is the ideal program for creating your very first Web page, without knowing any HTML. "
      "You do not currently have Tabrix Express installed, but you can download the program through the "
      "AutoDownloader. Do you wish to start the AutoDownloader now?"));
}

// The introduction comes before the editor and depends on the Styles option; the editor opens
// either way.
void TCommandRouter::ButtStyleCreateClick() {
  if (TabrixOptions().Styles()) ShellExtensions().ShowStyleIntroduction();
  ShellExtensions().ShowStyleEditor();
}

QStringList TCommandRouter::cmbStylesDropDown() { return ShellExtensions().ListDocumentStyles(); }

// The number of sample lines decides. None changes nothing, one is applied as a style, and two or
// more wrap the selection in the first two, any further ones being ignored.
void TCommandRouter::cmbStylesChange(const QString& style) {
  ICommandDocuments& documents = CommandDocuments();
  // The style box does not pass through Run, so the test for an open document is made here again.
  IDocumentCommands* doc = documents.Count() > 0 ? documents.ActiveDocument() : nullptr;
  if (!doc) return;
  const QStringList lines = ShellExtensions().StyleSampleMarkup(style);
  if (lines.isEmpty()) return;
  if (lines.size() == 1) {
    const QString line = lines.front().trimmed();
    if (!line.isEmpty()) doc->ApplyStyle(line);
    return;
  }
  // With the lines "AA" and "BB" and "x" selected, the text becomes "AAx", CR LF, "BB". A blank
  // line is left out, but one that is used keeps its own leading and trailing blanks, as only the
  // test trims it.
  QString text;
  if (!lines.at(0).trimmed().isEmpty()) text += lines.at(0);
  text += doc->SelText() + kCRLF;
  if (!lines.at(1).trimmed().isEmpty()) text += lines.at(1);
  doc->SetSelText(text);
}

// A failure derived from std::exception while showing the list is dropped, so the caller sees no
// error and simply gets no list.
void TCommandRouter::ShowUndoList(bool undo, QPoint at) {
  try {
    ShellExtensions().ShowUndoList(undo, at);
  } catch (const std::exception&) {
  }
}

// Goes through the menu item's route, so a double click with no document open does nothing.
void TCommandRouter::pnlSaveDblClick() { MenuItemClick(QStringLiteral("mnuFileSave")); }

void TCommandRouter::mnuFileCloseAllClick() {
  if (CommandDocuments().Count() <= 0) return;
  CommandDocuments().CloseAllDocuments();
  // Comes after the closing, so that the states are worked out from the documents that are left.
  CommandStateServices().UpdateCommandStates();
}

}  // namespace tabrix
