/*
 * Turns command calls into work on the active document window and on the file routines.
 * TMDIDocuments::ActiveDocument points its one TDocumentWindowCommands at the window that is
 * active now, and the caller issues commands through it. The commands generated by macro go
 * through Run, which finds the operation by its name in the table of BuiltOperations and otherwise
 * ends in NotBuilt. Commands with arguments and the queries go straight to the window, apart from
 * TextToTable, which needs none.
 */
#include "shell/uDocumentRoutes.h"

#include "common/PreferencesServices.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uTextConversions.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace tabrix {

namespace {

void NotBuilt() { TUnbuiltExtensions::NotAvailable(QStringLiteral("This command")); }

// The insertion, editing and printing commands without arguments.
#define TABRIX_PLAIN_OPERATIONS(X)                                                                    \
  X(InsertTargetId) X(InsertComment) X(InsertRule) X(EditList) X(InsertList) X(InsertDefinitionList) \
  X(ShowFormWizard) X(InsertFormCheckBox) X(InsertFormTextField) X(InsertFormHiddenField)             \
  X(InsertFormPasswordField) X(InsertFormRadioButton) X(InsertFormResetButton)                        \
  X(InsertFormSubmitButton) X(InsertFormTextArea) X(InsertFormList) X(InsertFormImageButton)          \
  X(InsertEmbeddedObject) X(ShowFramesWizard) X(ShowTableWizard) X(InsertPublishField)                \
  X(ShowDocumentProperties) X(ShowMetaTags) X(Undo) X(Redo) X(CutToClipboard) X(CopyToClipboard)      \
  X(PasteFromClipboard) X(PasteAsTable) X(SmartPaste) X(PrintDocument) X(PrintSetup)                \
  X(FormatBold) X(FormatItalic) X(FormatUnderline) X(FormatCenter) X(InsertParagraph)                \
  X(InsertLineBreak) X(InsertNonBreakingSpace) X(InsertDateTime) X(InsertProductTitle)                \
  X(InsertFileName) X(InsertWindowsVersion) X(InsertRegisteredOwner) X(InsertRegisteredOrganization) \
  X(InsertPartnerLink) X(ShowFindDialog) X(ShowReplaceDialog) X(MakeLinkAbsolute) X(MakeLinksRelative)  \
  X(StripTags) X(PublishDocument) X(SpellCheck) X(ShowThesaurus)

// The operations without arguments that the document window has; the
// others come with the formatting, insertion, transformation, find,
// spelling, printing and publishing commands.
const QHash<QString, void (*)(TfrmDoc&)>& BuiltOperations() {
  // Filled on the first call and shared from then on. The macro uses each name twice, as key and
  // as call: X(Undo) becomes the key "Undo" with a lambda calling doc.Undo(). The lambdas capture
  // nothing, which is what lets them be stored as plain function pointers. A name TfrmDoc lacks
  // does not compile, but a key spelled differently from the command's name shows only at run
  // time, as a command that is not available.
  static const QHash<QString, void (*)(TfrmDoc&)> built = {
      {QStringLiteral("Save"), [](TfrmDoc& doc) { doc.Save(); }},
      {QStringLiteral("SaveRemoteAs"), [](TfrmDoc& doc) { doc.SaveRemoteAs(); }},
      {QStringLiteral("SaveAs"), [](TfrmDoc& doc) { doc.SaveAs(); }},
      {QStringLiteral("Close"), [](TfrmDoc& doc) { doc.CloseDocument(); }},
      {QStringLiteral("SelectAllText"), [](TfrmDoc& doc) { doc.SelectAllText(); }},
#define TABRIX_PLAIN_OPERATION(name) {QStringLiteral(#name), [](TfrmDoc& doc) { doc.name(); }},
      TABRIX_PLAIN_OPERATIONS(TABRIX_PLAIN_OPERATION)
#undef TABRIX_PLAIN_OPERATION
  };
  return built;
}

}  // namespace

void TDocumentWindowCommands::Run(const char* operation) {
  // The lookup is case-sensitive. Comparing with a constEnd() from a second call is valid because
  // both calls return the same static table.
  const auto built = BuiltOperations().constFind(QLatin1String(operation));
  // A found operation dereferences doc_, so SetDocument must have been given a window before any
  // command runs; TMDIDocuments::ActiveDocument does that before it hands the object out.
  if (built == BuiltOperations().constEnd()) NotBuilt();
  else (*built)(*doc_);
}

// Save, for example, becomes void TDocumentWindowCommands::Save() { Run("Save"); }. The header
// declares the members from the same list, so a command added there is declared and defined
// together, and answers through NotBuilt until the table has an entry for it.
#define TABRIX_DOCUMENT_COMMAND(name) \
  void TDocumentWindowCommands::name() { Run(#name); }
TABRIX_DOCUMENT_COMMANDS(TABRIX_DOCUMENT_COMMAND)
#undef TABRIX_DOCUMENT_COMMAND

void TDocumentWindowCommands::SetEOLType(int type) { doc_->SetEOLType(type); }
QString TDocumentWindowCommands::SelText() { return doc_->SelText(); }
void TDocumentWindowCommands::SetSelText(const QString& text) { doc_->SetSelText(text); }
int TDocumentWindowCommands::GetSelStart() { return doc_->GetSelStart(); }
void TDocumentWindowCommands::InsertTextAt(const QString& text, int position) { doc_->InsertTextAt(text, position); }
bool TDocumentWindowCommands::Dirty() { return doc_->Dirty(); }
QString TDocumentWindowCommands::FileName() { return doc_->FileName(); }
int TDocumentWindowCommands::GetSelLength() { return doc_->GetSelLength(); }

bool TDocumentWindowCommands::CanUndo() { return doc_->CanUndo(); }
bool TDocumentWindowCommands::CanRedo() { return doc_->CanRedo(); }
QString TDocumentWindowCommands::GetLastUndoDescription() { return doc_->GetLastUndoDescription(); }
QString TDocumentWindowCommands::GetLastRedoDescription() { return doc_->GetLastRedoDescription(); }

QString TDocumentWindowCommands::EOLCaption() {
  // Types 1 and 2 have captions of their own; 0 and every other value read as "win".
  switch (doc_->EOLType()) {
    case 1: return QStringLiteral("unix");
    case 2: return QStringLiteral("mac");
    default: return QStringLiteral("win");
  }
}

void TDocumentWindowCommands::InsertObject(int kind) { doc_->InsertObject(kind); }
// The window takes a bool here: kind 0 passes false, any other value, negative ones included,
// passes true.
void TDocumentWindowCommands::EditFont(int kind) { doc_->EditFont(kind != 0); }
void TDocumentWindowCommands::FormatHeading(int level) { doc_->FormatHeading(level); }
void TDocumentWindowCommands::ChangeTagCase(bool publishing, bool upper) { doc_->ChangeTagCase(publishing, upper); }
void TDocumentWindowCommands::ChangeSelectionCase(bool upper) { doc_->ChangeSelectionCase(upper); }
void TDocumentWindowCommands::ApplyStyle(const QString& style) { doc_->ApplyStyle(style); }
int TDocumentWindowCommands::ConvertExtendedChars() { return doc_->ConvertExtendedChars(); }
int TDocumentWindowCommands::ConvertBackslashes() { return doc_->ConvertBackslashes(); }
int TDocumentWindowCommands::RemoveLineBreaks(bool selectionOnly) { return doc_->RemoveLineBreaks(selectionOnly); }
// Works on the text passed in and does not touch doc_. The tabrix:: is needed: the bare name would
// find this member and call itself without end.
QString TDocumentWindowCommands::TextToTable(const QString& text) { return tabrix::TextToTable(text); }

// ---------------------------------------------------------------------------

int TMDIDocuments::Count() { return MDI() ? MDI()->Count() : 0; }

// Null when no document list is installed or no document is active. Otherwise the result is the
// one active_ member, owned by this object and pointed anew at each successful call: a pointer
// kept from an earlier call acts on the window found by the latest one, so ask again for each
// command.
IDocumentCommands* TMDIDocuments::ActiveDocument() {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (!doc) return nullptr;
  active_.SetDocument(doc);
  return &active_;
}

// As with TextToTable, the qualified names in these forwarders reach the free routines instead of
// recursing into the members.
void TMDIDocuments::NewDocument() { tabrix::NewDocument(); }
void TMDIDocuments::OpenDocumentDialog() { tabrix::OpenDocumentDialog(); }
void TMDIDocuments::OpenRemoteDocumentDialog() { tabrix::OpenRemoteDocumentDialog(); }
void TMDIDocuments::SaveAllDocuments() { tabrix::SaveAllDocuments(); }
void TMDIDocuments::CloseAllDocuments() { tabrix::CloseAllDocuments(); }

void TMDIDocuments::ShowNewDocumentDialog() { tabrix::ShowNewDocumentDialog(); }
void TMDIDocuments::ImportTextFile() { tabrix::ImportTextFile(); }
void TMDIDocuments::ShowPreferences() { PreferencesServices().ShowPreferences(); }

// The main window's own close asks every document before it goes. That
// close takes down floating panels, toolbars and dialogs, so the windows are
// picked first and held by guarded pointers: nothing is touched once the
// close has begun, and a window gone meanwhile is passed over.
void TMDIDocuments::CloseMainWindow() {
  QList<QPointer<QWidget>> mains;
  // Several main windows may carry this object name, and each of them is asked to close; with none
  // the loop below does nothing.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QLatin1String("frmMain")) mains.append(window);
  for (const QPointer<QWidget>& window : mains)
    if (window) window->close();
}

}  // namespace tabrix
