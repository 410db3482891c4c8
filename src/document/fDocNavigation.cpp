// The document window's queries for places in the text: words, lines,
// elements, matching brackets and bookmarks; the find-and-replace object's
// commands; and the view's weight label.

#include "common/uUIChores.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocViewButtons.h"
#include "document/uDocumentWeight.h"
#include "document/uElementWalks.h"
#include "document/uFindReplace.h"

#include <algorithm>

namespace tabrix {

// Answers questions about positions in the text and passes commands on to the find object. Two
// objects do the work: server_ holds the parsed text, its elements and its lines, while rtfDoc_
// knows the caret, screen points, brackets and bookmarks. Many of the methods check setup_ first
// and return a neutral result without it. Element searches run over a view of server_ made by
// ServerElements, so they follow its latest parse.
void TfrmDoc::ShowFindDialog() {
  if (TFindReplace* finder = FindReplace()) finder->Find();
}

void TfrmDoc::ShowReplaceDialog() {
  if (TFindReplace* finder = FindReplace()) finder->Replace();
}

void TfrmDoc::FindNext(int) {
  if (TFindReplace* finder = FindReplace()) finder->FindNext();
}

void TfrmDoc::GetWordAt(int position, int& start, int& end, QString& text) const {
  if (!setup_) return;
  int a = 0, b = 0;
  rtfDoc_->GetWordBounds(position, a, b);
  // The bounds are put in order and the end is held to the text length. Bounds of 9 and 4 in a
  // text of 7 characters give 4 to 7. Before setup the output arguments are left untouched.
  start = std::min(a, b);
  end = std::min(std::max(a, b), server_->Length());
  text = server_->GetTextRange(start, end);
}

QString TfrmDoc::NextTextElement(int& position) const {
  // The tabrix:: prefix is needed: without it the name would find this method itself instead of
  // the free function.
  return setup_ ? tabrix::NextTextElement(ServerElements(*server_), position) : QString();
}

QString TfrmDoc::NextTagText(int& position) const {
  return setup_ ? tabrix::NextTagText(ServerElements(*server_), position) : QString();
}

int TfrmDoc::FindNextElement(int type, int position) const {
  // Returns -1 before setup, since 0 is a valid position in the text.
  return setup_ ? tabrix::FindNextElement(ServerElements(*server_), type, position) : -1;
}

int TfrmDoc::FindPrevElement(int type, int position) const {
  return setup_ ? tabrix::FindPrevElement(ServerElements(*server_), type, position) : -1;
}

QString TfrmDoc::GetElementTextAtPoint(QPoint screenPoint) const {
  if (!setup_) return {};
  // The screen point must be in the viewport's own coordinates before it can be matched to a text
  // position.
  const QPoint local = rtfDoc_->viewport()->mapFromGlobal(screenPoint);
  const int position = rtfDoc_->PositionFromPoint(local.x(), local.y());
  if (position < 0 || position >= server_->Length()) return {};
  int start = -1;
  const THTMLElement element = server_->GetElementAt(position, start);
  // Only a tag counts here; text and other elements give an empty string.
  if (element.Type != etTag || start < 0) return {};
  return server_->GetTextRange(start, start + element.Length);
}

int TfrmDoc::NextWordPos(int position) const { return setup_ ? server_->GetNextWordPos(position) : 0; }
int TfrmDoc::PrevWordPos(int position) const { return setup_ ? server_->GetPrevWordPos(position) : 0; }
int TfrmDoc::NextLinePos(int position) const { return setup_ ? server_->GetNextLinePos(position) : 0; }

void TfrmDoc::Reparse() {
  if (setup_) server_->Reparse();
}

int TfrmDoc::GetCurrentLine() const {
  if (!setup_) return 0;
  int column = 0, line = -1;
  rtfDoc_->GetLineColumn(GetSelEnd(), column, line);
  // The result counts from 1, and 0 means no line is known. GetLineStart counts from 0, so
  // subtract 1 before passing this value to it.
  return line + 1;
}

int TfrmDoc::GetLineStart(int line) const {
  if (!setup_ || line < 0 || line >= server_->LineCount()) return -1;
  return server_->LinePos(line);
}

void TfrmDoc::GotoMatching(int position) {
  if (!setup_) return;
  const int match = rtfDoc_->GetMatchingPosition(position);
  // Without a matching bracket the caret and the scroll position stay as they are.
  if (match < 0) return;
  SetCaretPos(match);
  rtfDoc_->ScrollCaretIntoView();
}

void TfrmDoc::GetBookmarkNames(QString& text) const {
  // Names are added to whatever text already holds, each with a comma behind it: "a" and "b" give
  // "a,b,".
  for (int i = 0; i < rtfDoc_->BookmarkCount(); ++i) text += rtfDoc_->GetBookmarkName(i) + QLatin1Char(',');
}

void TfrmDoc::GotoBookmark(const QString& name) { rtfDoc_->GotoBookmark(name); }

QByteArray TfrmDoc::GetBookmarkData() const {
  // No bookmarks gives an empty block, which SetBookmarkData ignores, so the pair can be used
  // without a special case.
  return rtfDoc_->BookmarkCount() > 0 ? rtfDoc_->SaveBookmarks() : QByteArray();
}

void TfrmDoc::SetBookmarkData(const QByteArray& block) {
  if (setup_ && !block.isEmpty()) rtfDoc_->LoadBookmarks(block);
}

void TfrmDoc::ReloadSyntaxFiles() {
  ShowStatusText(QStringLiteral("Reloading Syntax Files..."));
  Reparse();
}

void TfrmDoc::CancelEditorPopups() { rtfDoc_->ClosePopups(); }

void TfrmDoc::ShowDocumentWeight() { panButtons_->SetDocumentWeight(GetDocumentDownloadSize()); }

}  // namespace tabrix
