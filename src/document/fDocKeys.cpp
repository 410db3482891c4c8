// The document window's answers to the editor's keys, and the clipboard
// ring and macros they and the pop-up menu reach.

#include "document/fDoc.h"

#include "common/CommandStateServices.h"
#include "common/WebSiteQuery.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uEditorKeys.h"
#include "document/uExternalPreview.h"
#include "document/uMarkupInserts.h"

namespace tabrix {

// Turns key presses into editor commands and feeds clipboard slots and macros into the selection.
// EditorKeyDown picks the action, rtfDocKeyDown carries it out, and a consumed key is set to 0
// through the reference so the caller sees it as handled. Key releases cover switching views, the
// menu key and marking deletions as changes. ContextPointAt gathers the facts about one text
// position, and PlanContextMenuAt passes them to PlanContextMenu. Most entry points do nothing
// until setup_ is set.
void TfrmDoc::rtfDocKeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (!setup_) return;
  const TEditorKey action = EditorKeyDown(key, shift);
  switch (action.Action) {
    case TEditorKeyAction::None: return;
    case TEditorKeyAction::LineBreak: InsertLineBreak(); break;
    case TEditorKeyAction::NonBreakingSpace: InsertNonBreakingSpace(); break;
    case TEditorKeyAction::Paragraph: InsertParagraph(); break;
    case TEditorKeyAction::Preview:
      // Control refreshes the preview panel only if there is one. Without a panel, or without
      // Control, the page goes to the external preview.
      if ((shift & Qt::ControlModifier) && DocumentNeighbours().HasPreviewPanel()) DocumentNeighbours().RefreshPreview(*this);
      else PreviewExternalByKey(*this);
      break;
    case TEditorKeyAction::Help: DocumentNeighbours().ShowHelpContents(); break;
    case TEditorKeyAction::FindNext: DocumentNeighbours().FindNext(*this, GetSelStart() + GetSelLength()); break;
    case TEditorKeyAction::FocusPropertySheet: DocumentNeighbours().FocusPropertySheet(); break;
    case TEditorKeyAction::InsertClipboardSlot: InsertClipboardSlot(action.Digit); break;
    case TEditorKeyAction::StoreClipboardSlot: StoreClipboardSlot(action.Digit); break;
  }
  if (action.Consumed) key = 0;
}

void TfrmDoc::rtfDocKeyUp(int& key, Qt::KeyboardModifiers shift) {
  if (!setup_) return;
  if (key == Qt::Key_Tab && (shift & Qt::ControlModifier)) {
    ActivateRefresh();
  } else if (key == Qt::Key_Menu) {
    ShowContextMenuAtCaret();
  } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    SetDirty(true);
    CommandStateServices().UpdateSaveIndicator(true);
    UpdateCommandStates(false);
  }
}

void TfrmDoc::InsertClipboardSlot(QChar key) {
  IClipboardRing* ring = DocumentNeighbours().ClipboardRing();
  QString text;
  // The selection is replaced only if there is a ring and SlotText returns true, so a failed
  // lookup does not erase the selected text.
  if (ring && ring->SlotText(ClipboardSlotOfKey(key), text)) SetSelText(text);
}

void TfrmDoc::StoreClipboardSlot(QChar key) {
  IClipboardRing* ring = DocumentNeighbours().ClipboardRing();
  if (!ring) return;
  const QString text = SelText();
  ring->StoreSlot(ClipboardSlotOfKey(key), ClipboardSlotTitle(text), text);
}

void TfrmDoc::MacroMenuClick(const QString& caption) {
  if (!setup_) return;
  // The macro is looked up again by its caption at the time of the click, so the menu holds no
  // macro text of its own.
  InsertMacro(FindMacro(ReadMacroLines(MacrosFileName()), caption));
}

void TfrmDoc::InsertMacroLine(const QString& line) {
  if (!setup_) return;
  InsertMacro(MacroTextsOf(line));
}

void TfrmDoc::InsertMacro(const std::optional<TMacroTexts>& macro) {
  if (!macro) return;
  // The selection is kept between the macro's two parts: Before "<b>", selection "x" and After
  // "</b>" give "<b>x</b>".
  SetSelText(macro->Before + SelText() + macro->After);
  SetCaretPos(GetSelEnd());
}

// Fills the point in stages and returns early with what is known. Past the end of the text, only
// the selection, the file name and the site folder are filled in; the element fields keep their
// defaults.
TContextPoint TfrmDoc::ContextPointAt(int position) const {
  TContextPoint point;
  if (!setup_) return point;
  point.PastEnd = position >= DocLength();
  point.SelText = SelText();
  point.DocumentFile = FileName();
  if (WebSiteQuery().IsOpen()) point.SiteFolder = WebSiteQuery().HTMLDirectory();
  if (point.PastEnd) return point;
  int start = -1;
  const THTMLElement element = server_->GetElementAt(position, start);
  // A start still at -1 means that no element was found, so none of the element fields may be
  // taken from the result.
  if (start < 0) return point;
  point.ElementType = element.Type;
  point.ElementStart = start;
  point.ElementLength = ElementLengthForDialogs(start, element);
  point.ElementText = server_->GetTextRange(start, start + point.ElementLength);
  if (element.Type == etText) GetWordAt(position, point.WordStart, point.WordEnd, point.Word);
  return point;
}

TContextMenuPlan TfrmDoc::PlanContextMenuAt(int position) const {
  return PlanContextMenu(ContextPointAt(position), ContextSpelling());
}

}  // namespace tabrix
