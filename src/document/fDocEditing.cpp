// The document window's editing history and clipboard commands.

#include "common/uUIChores.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uTextConversions.h"

namespace tabrix {

namespace {

// A null result means there is no step to work on, and the callers test for it. The pointer refers
// to a step held by the undo manager, so it is used at once and not kept.
const THTMLUndoAction* UndoStep(HTMLTextDocument* server, int index) {
  return server ? server->UndoManager().UndoAction(index) : nullptr;
}

const THTMLUndoAction* RedoStep(HTMLTextDocument* server, int index) {
  return server ? server->UndoManager().RedoAction(index) : nullptr;
}

}  // namespace

// setup_ is tested first in these four, so the server is not touched before setup or after closing
// has cleared the flag. The history then reads as empty.
bool TfrmDoc::CanUndo() const { return setup_ && server_->UndoManager().CanUndo(); }
bool TfrmDoc::CanRedo() const { return setup_ && server_->UndoManager().CanRedo(); }
int TfrmDoc::UndoCount() const { return setup_ ? server_->UndoManager().UndoCount() : 0; }
int TfrmDoc::RedoCount() const { return setup_ ? server_->UndoManager().RedoCount() : 0; }

// When no step is found, text is left as the caller passed it. GetLastUndoDescription relies on
// this by starting from an empty string.
void TfrmDoc::GetUndoDescription(int index, QString& text) const {
  if (const THTMLUndoAction* step = setup_ ? UndoStep(server_.get(), index) : nullptr) text = step->Description();
}

void TfrmDoc::GetRedoDescription(int index, QString& text) const {
  if (const THTMLUndoAction* step = setup_ ? RedoStep(server_.get(), index) : nullptr) text = step->Description();
}

void TfrmDoc::UndoTo(int index) {
  if (const THTMLUndoAction* step = setup_ ? UndoStep(server_.get(), index) : nullptr)
    server_->UndoManager().UndoTo(step);
}

void TfrmDoc::RedoTo(int index) {
  if (const THTMLUndoAction* step = setup_ ? RedoStep(server_.get(), index) : nullptr)
    server_->UndoManager().RedoTo(step);
}

QString TfrmDoc::GetLastUndoDescription() const {
  QString text;
  // With three steps the index is 2, the last. Before setup the count is 0 and the index -1, but
  // the setup_ test stops the lookup and the text stays empty.
  GetUndoDescription(UndoCount() - 1, text);
  return text;
}

QString TfrmDoc::GetLastRedoDescription() const {
  QString text;
  GetRedoDescription(RedoCount() - 1, text);
  return text;
}

// Each use defines a whole method, so the lines below take no semicolon. The command states are
// refreshed after the view has acted, since the history or selection may have changed.
#define TABRIX_VIEW_COMMAND(name, viewMember) \
  void TfrmDoc::name() {                      \
    if (!setup_) return;                      \
    rtfDoc_->viewMember();                    \
    UpdateCommandStates(true);                \
  }
TABRIX_VIEW_COMMAND(Undo, Undo)
TABRIX_VIEW_COMMAND(Redo, Redo)
TABRIX_VIEW_COMMAND(CutToClipboard, CutToClipboard)
TABRIX_VIEW_COMMAND(CopyToClipboard, CopyToClipboard)
TABRIX_VIEW_COMMAND(PasteFromClipboard, PasteFromClipboard)
#undef TABRIX_VIEW_COMMAND

// The clipboard of this desktop holds lines ended by LF; the conversions
// cut lines at CR LF, as the document holds them.
void TfrmDoc::PasteAsTable() {
  if (!setup_) return;
  // The line ends are converted before the table is built: "a\nb" reaches TextToTable as "a\r\nb",
  // which it can cut into two lines. The result then goes in through SetSelText.
  SetSelText(TextToTable(WithCRLFLineEnds(GetClipboardText())));
}

void TfrmDoc::SmartPaste() {
  if (!setup_) return;
  SetSelText(SmartPasteText(WithCRLFLineEnds(GetClipboardText())));
}

}  // namespace tabrix
