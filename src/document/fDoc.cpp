/*
 * Joins one HTML editing view to the text server it shows, and gives the rest of the program
 * access to the text, the selection, the HEAD and BODY parts and tag insertion. Edits go to the
 * server by character position; the view's signals then come back to mark the document changed,
 * move the search position and refresh buttons, caret display and preview. Activation is deferred
 * through a short timer, so that a document passed over quickly does no refresh. The flag setup_
 * is raised at the end of construction and lowered first in the destructor, and many handlers
 * return at once without it. The server can be absent when its creation failed, so the text
 * methods test for it.
 */
#include "document/fDoc.h"

#include "common/CommandStateServices.h"
#include "common/MainWindowServices.h"
#include "common/ToolbarCommandNumbers.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "common/uUIChores.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uClipboardText.h"
#include "document/uDocDisplay.h"
#include "document/uDocViewButtons.h"
#include "document/uDocumentFiles.h"
#include "document/uFindReplace.h"
#include "document/uMDI.h"
#include "document/uPropertySheetHost.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <exception>

namespace tabrix {

namespace {

// The view's margin that shows the bookmarks.
constexpr int kBookmarkMargin = 1;

// True when whole is an opening tag, then exactly one element of the tag
// whole ends with, then that closing tag: "<B><b>x</b></B>". Only then is
// wrapping a toggle that takes the element off; a selection holding two
// elements, or a stray closing tag, is wrapped as it stands.
bool WrapsOneElement(QStringView whole) {
  // The outer pair is cut off first. For "<B><b>x</b></B>" firstEnd is 2 and lastOpen is 11, which
  // gives the name "B" and the inner text "<b>x</b>". Without an opening tag before a final
  // closing tag there is no pair, and the answer is false.
  const qsizetype firstEnd = whole.indexOf(u'>');
  const qsizetype lastOpen = whole.lastIndexOf(u'<');
  if (firstEnd < 0 || lastOpen <= firstEnd || !whole.mid(lastOpen).startsWith(u"</") || !whole.endsWith(u'>')) return false;
  const QStringView name = whole.mid(lastOpen + 2, whole.size() - lastOpen - 3).trimmed();
  const QStringView inner = whole.mid(firstEnd + 1, lastOpen - firstEnd - 1);
  // Cuts a tag's content at the first space or slash, so "b class=x" and "br/" give "b" and "br".
  const auto nameOf = [](QStringView tag) {
    qsizetype n = 0;
    while (n < tag.size() && !tag[n].isSpace() && tag[n] != u'/') ++n;
    return tag.left(n);
  };
  // Counts nested tags of the same name and passes over others. In "<b>x</b>" depth goes to 1 at
  // the first tag and back to 0 with at equal to 8, the full size, so it is one element. In
  // "<b>x</b><b>y</b>" depth is 0 at 8 of 16 characters, so it is not.
  int depth = 0;
  for (qsizetype at = 0; at < inner.size();) {
    const qsizetype open = inner.indexOf(u'<', at);
    // The inner text has to begin with a tag: leading text, or running out of tags before depth is
    // back at 0, means no single element.
    if (open < 0 || (at == 0 && open != 0)) return false;
    const qsizetype end = inner.indexOf(u'>', open);
    if (end < 0) return false;
    const QStringView tag = inner.mid(open + 1, end - open - 1);
    const bool closing = tag.startsWith(u'/');
    const bool same = nameOf(closing ? tag.mid(1) : tag).compare(name, Qt::CaseInsensitive) == 0;
    if (at == 0 && (!same || closing)) return false;
    if (same) depth += closing ? -1 : 1;
    at = end + 1;
    if (depth == 0) return at == inner.size();
  }
  return false;
}

// A click in the bookmark column takes off the bookmark of that line, or
// sets one there named "Bookmark " and the lowest free number, the names
// the navigation bar's bookmark box lists by their number.
void ToggleBookmarkOnLine(THTMLEditView& view, int line) {
  // The loop does both jobs: it removes the first bookmark found on the line and leaves, or else
  // ends with every name collected for the number search below.
  int column = 0, at = 0;
  QStringList names;
  for (int i = 0; i < view.BookmarkCount(); ++i) {
    const QString name = view.GetBookmarkName(i);
    view.GetLineColumn(view.BookmarkPosition(name), column, at);
    if (at == line) {
      view.RemoveBookmark(name);
      return;
    }
    names << name;
  }
  // Gaps are filled first: with "Bookmark 1" and "Bookmark 3" taken, the new one is "Bookmark 2".
  int number = 1;
  while (names.contains(QStringLiteral("Bookmark ") + QString::number(number))) ++number;
  // The editor component counts positions in UTF-8 bytes, while bookmarks are set by character, so
  // the line's start has to be converted; the two differ once non-ASCII text comes before it.
  const int start = view.CharFromByte(view.positionFromLineIndex(line, 0));
  view.SetBookmark(QStringLiteral("Bookmark ") + QString::number(number), start);
}

}  // namespace

// Builds the controls before the server, so that a failed server still leaves a complete, if
// empty, window. View events are connected after the document is attached, and setup_ is raised
// last, so handlers that test it stay quiet while the options are applied.
TfrmDoc::TfrmDoc(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmDoc"));
  setWindowTitle(QStringLiteral("Untitled"));
  resize(622, 439);
  TBusyCursor busy;
  rtfDoc_ = new THTMLEditView(this);
  rtfDoc_->setObjectName(QStringLiteral("rtfDoc"));
  rtfDoc_->SetHideSelection(false);
  TTabrixOptions& options = TabrixOptions();
  panButtons_ = new TDocViewButtons(*rtfDoc_, options, this);
  panButtons_->OnFormatClick = [this] { CycleEOLType(); };
  panButtons_->OnWeightClick = [this] { ShowDocumentWeight(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(rtfDoc_, 1);
  layout->addWidget(panButtons_);
  setFocusProxy(rtfDoc_);

  // Starting a running timer begins its 100 ms again, so several activations in a row end in one
  // refresh.
  timActivate_.setSingleShot(true);
  timActivate_.setInterval(100);
  connect(&timActivate_, &QTimer::timeout, this, &TfrmDoc::timActivateTimer);
  connect(&timAutoSave_, &QTimer::timeout, this, &TfrmDoc::AutoSaveNow);

  // On failure setup_ stays false and server_ null, the state the text methods test for.
  if (!CreateDocumentServer()) return;
  server_->SetSyntaxManager(DocumentNeighbours().SyntaxManager());
  rtfDoc_->SetDocument(server_.get());
  ConnectViewEvents();

  rtfDoc_->SetAutoConvert(false);
  rtfDoc_->SetAutoIndentEnabled(options.EditAutoIndent());
  rtfDoc_->SetDisplayAll(options.EditPara());
  rtfDoc_->SetWordWrap(options.EditWordWrap());
  rtfDoc_->SetMouseSelectionEnable(true);
  rtfDoc_->SetKeySelectionEnable(true);
  rtfDoc_->SetCollapseBlockEnable(true);
  // Full syntax colouring wins when both options are on; tag colouring is used just without it.
  rtfDoc_->SetHighlightStyle(options.HTMLSyntax() ? hsSyntax : options.HTMLTagColor() ? hsTag : hsNone);
  SetDisplay();
  panButtons_->SetDocumentToolbar(options.EditorToolbarLarge());
  SetEOLType(server_->EOLType());

  // The rate is in minutes and the timer takes milliseconds: 10 becomes 600000. A rate of zero or
  // less leaves the timer stopped, where an interval of 0 would fire continually.
  const int minutes = options.AutoSaveTime();
  if (options.AutoSave() && minutes > 0) {
    timAutoSave_.setInterval(minutes * 60000);
    timAutoSave_.start();
  }
  setup_ = true;
}

// Wires the view to this window. Passing this as the context object ends each connection when the
// window is destroyed, including those to lambdas.
void TfrmDoc::ConnectViewEvents() {
  connect(rtfDoc_, &THTMLEditView::DocumentChanged, this, [this](int, int, int) { DocumentChanged(); });
  connect(rtfDoc_, &THTMLEditView::SelectionChanged, this, &TfrmDoc::SelectionChanged);
  connect(rtfDoc_, &THTMLEditView::EditModeToggled, this, &TfrmDoc::EditModeToggled);
  // A margin sends marginClicked just when it is made sensitive; the handler then picks out the
  // bookmark margin by number.
  rtfDoc_->setMarginSensitivity(kBookmarkMargin, true);
  connect(rtfDoc_, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
    if (margin == kBookmarkMargin) ToggleBookmarkOnLine(*rtfDoc_, line);
  });
  // Typing and moving the caret refresh only the window's own buttons; a
  // disabled menu item ignores its key, so the items catch up before one runs.
  connect(rtfDoc_, &THTMLEditView::CommandKeyPressed, this, [this] { UpdateCommandStates(false); });
  // Every error of the key table stays in it: a key never brings the editor down.
  connect(rtfDoc_, &THTMLEditView::KeyDown, this, [this](int& key, Qt::KeyboardModifiers shift) {
    try {
      rtfDocKeyDown(key, shift);
    } catch (const std::exception&) {
    }
  });
  connect(rtfDoc_, &THTMLEditView::KeyUp, this, &TfrmDoc::rtfDocKeyUp);
  // The window's own pop-up replaces the view's built-in one, for the mouse
  // and for the context-menu key alike.
  rtfDoc_->setContextMenuPolicy(Qt::PreventContextMenu);
  // The viewport is a widget of its own and receives the mouse events, so it needs the policy as
  // well as the view. Under this policy right-button events arrive as ordinary mouse events, which
  // is what lets MouseUp below open the menu.
  rtfDoc_->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
  connect(rtfDoc_, &THTMLEditView::MouseDown, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    if (TMDI* mdi = MDI()) mdi->BringToFront(this);
  });
  connect(rtfDoc_, &THTMLEditView::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button == Qt::RightButton) ShowContextMenu(x, y);
  });
  connect(rtfDoc_, &THTMLEditView::DragOver, this, &TfrmDoc::rtfDocDragOver);
  connect(rtfDoc_, &THTMLEditView::DragDrop, this, &TfrmDoc::rtfDocDragDrop);
  connect(rtfDoc_, &THTMLEditView::SyntaxObjectChanged, this,
          [](int type, const QString& primary, const QString& secondary) {
            if (IPropertySheetHost* sheet = PropertySheetHost()) sheet->SyntaxObjectChanged(type, primary, secondary);
            DocumentNeighbours().SyntaxObjectChanged(type, primary, secondary);
          });
  connect(rtfDoc_, &THTMLEditView::RequestURL, this, &TfrmDoc::rtfDocRequestURL);
  connect(rtfDoc_, &THTMLEditView::RequestHTML, this, &TfrmDoc::rtfDocRequestHTML);
  connect(rtfDoc_, &THTMLEditView::RequestPicture, this, &TfrmDoc::rtfDocRequestPicture);
  connect(rtfDoc_, &THTMLEditView::RequestSound, this, &TfrmDoc::rtfDocRequestSound);
  connect(rtfDoc_, &THTMLEditView::RequestJava, this, &TfrmDoc::rtfDocRequestJava);
  connect(rtfDoc_, &THTMLEditView::RequestDirectory, this, &TfrmDoc::rtfDocRequestDirectory);
  connect(rtfDoc_, &THTMLEditView::RequestFont, this, &TfrmDoc::rtfDocRequestFont);
  connect(rtfDoc_, &THTMLEditView::RequestColor, this, &TfrmDoc::rtfDocRequestColor);
}

// Lowering setup_ first keeps handlers quiet while the tab goes. The view has to let go of the
// document here: server_ is a member and dies right after this body, but the view is a child
// widget and lives on until the QWidget base is destroyed.
TfrmDoc::~TfrmDoc() {
  setup_ = false;
  if (TMDI* mdi = MDI()) mdi->RemoveTab(this);
  if (rtfDoc_) rtfDoc_->SetDocument(nullptr);
}

bool TfrmDoc::CreateDocumentServer() {
  try {
    server_ = std::make_unique<HTMLTextDocument>();
    return true;
  } catch (const std::exception& error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
    return false;
  }
}

// The button states are read back from the view and not from the options, so they show what the
// view really took, even after an exception. The gutter state comes from the call's result and
// counts as on when the call throws. The namespace prefix is needed, since this method hides the
// free function of the same name.
void TfrmDoc::SetDisplay() {
  TTabrixOptions& options = TabrixOptions();
  bool gutter = true;
  try {
    // The auto-save timer is the window's own: it runs only for a positive rate.
    gutter = tabrix::SetDisplay(*rtfDoc_, options, nullptr);
  } catch (const std::exception&) {
    // A setting the view cannot take leaves the view as it was.
  }
  const int style = rtfDoc_->HighlightStyle();
  panButtons_->Logic().SetStates(style == hsSyntax, style == hsTag, gutter, rtfDoc_->WordWrap(), rtfDoc_->DisplayAll(),
                                 rtfDoc_->Overwrite(), options.EditorToolbarLarge());
  panButtons_->Refresh();
}

// Does nothing when the button is already up, which also spares the repaint.
void TfrmDoc::ReleaseSyntaxButton() {
  if (!panButtons_->Logic().Syntax()) return;
  panButtons_->Logic().SyntaxClick(false);
  panButtons_->Refresh();
}

// ---------------------------------------------------------------------------
// Text access

int TfrmDoc::GetSelStart() const {
  // A selection made backwards has its start after its end, so the smaller position is taken.
  return rtfDoc_ ? std::min(rtfDoc_->SelectionStart(), rtfDoc_->SelectionEnd()) : 0;
}

int TfrmDoc::GetSelEnd() const {
  if (!rtfDoc_) return 0;
  // Capped at the text's length, so that a range read with it never ends past the text.
  return std::min(std::max(rtfDoc_->SelectionStart(), rtfDoc_->SelectionEnd()), DocLength());
}

int TfrmDoc::GetSelLength() const {
  if (!setup_ || !rtfDoc_) return 0;
  return std::abs(rtfDoc_->SelectionEnd() - rtfDoc_->SelectionStart());
}

QString TfrmDoc::SelText() const {
  if (!server_) return {};
  return server_->GetTextRange(GetSelStart(), GetSelEnd());
}

// The start is read before the replacement, which may move the selection. With nothing selected
// this is an insertion at the caret; either way the new text ends up selected.
void TfrmDoc::SetSelText(const QString& text) {
  if (!server_) return;
  const int start = GetSelStart();
  server_->ReplaceText(start, GetSelLength(), text);
  SelectRange(start, static_cast<int>(text.size()));
}

QString TfrmDoc::Text() const { return server_ ? server_->Text() : QString(); }

// The copy costs about as much as the block tables, not the text: the QString blocks share their
// characters until one side changes them, and the copied loaded_ pointer keeps a loaded text's
// buffer alive for as long as the snapshot. Later edits do not show in it. Without a server it is
// an empty store.
std::shared_ptr<const TTextStore> TfrmDoc::TextSnapshot() const {
  return std::make_shared<const TTextStore>(server_ ? server_->Store() : TTextStore());
}

void TfrmDoc::SetText(const QString& text) {
  if (server_) server_->ReplaceText(0, server_->Length(), text);
}

int TfrmDoc::DocLength() const { return server_ ? server_->Length() : 0; }

QString TfrmDoc::PreviewFileName() const { return PreviewFileNameFor(fileName_); }

// A saved document's preview goes into its own folder under a fixed name, so documents of one
// folder share one preview file; PreviewFileInUse tells whether an open document still has that
// name.
QString TfrmDoc::PreviewFileNameFor(const QString& fileName) {
  if (fileName.isEmpty()) return GetTempPreviewFileName();
  return JoinPath(QFileInfo(fileName).path(), QStringLiteral("~txprev.htm"));
}

// Both names are made absolute and cleaned before the comparison, so different spellings such as
// "a/../b" and "b" match. Documents that are not set up are passed over, which leaves out one
// whose destructor has begun.
bool TfrmDoc::PreviewFileInUse(const QString& file) {
  const auto whole = [](const QString& name) { return QDir::cleanPath(QFileInfo(name).absoluteFilePath()); };
  TMDI* mdi = MDI();
  if (!mdi || file.isEmpty()) return false;
  const QString wanted = whole(file);
  for (int i = 0; i < mdi->Count(); ++i)
    if (TfrmDoc* doc = mdi->Documents(i); doc && doc->Setup() && whole(doc->PreviewFileName()) == wanted) return true;
  return false;
}

void TfrmDoc::SelectAllText() { SelectRange(0, DocLength()); }

void TfrmDoc::SetCaretPos(int position) {
  if (rtfDoc_) rtfDoc_->SetSelection(position, position);
}

// The second argument is a length, while the view takes an end position: (5, 3) selects from 5 to
// 8.
void TfrmDoc::SelectRange(int start, int length) {
  if (!rtfDoc_) return;
  rtfDoc_->SetSelection(start, start + length);
  rtfDoc_->ScrollCaretIntoView();
}

void TfrmDoc::DeleteSelection() {
  // Without a selection no replacement is made, so an empty edit does not reach the server.
  if (GetSelLength() > 0) SetSelText(QString());
}

// The ends may come in either order: 9 and 4 give characters 4 to 8. A range reaching outside the
// text gives an empty string and is not clamped.
QString TfrmDoc::GetTextBetween(int a, int b) const {
  const int from = std::min(a, b);
  const int to = std::max(a, b);
  if (!server_ || from < 0 || to > server_->Length()) return {};
  return server_->GetTextRange(from, to);
}

void TfrmDoc::InsertTextAt(const QString& text, int position) {
  if (server_) server_->InsertText(text, position);
}

void TfrmDoc::ReplaceRange(int position, int count, const QString& text) {
  if (server_) server_->ReplaceText(position, count, text);
}

// The server wants the last position itself, hence Length() - 1, and takes wholeWord before
// matchCase, the reverse of this method's order. An empty search text or a missing server gives
// -1, the same as no match.
int TfrmDoc::FindTextFrom(const QString& text, int start, bool matchCase, bool wholeWord) const {
  if (!server_ || text.isEmpty()) return -1;
  return server_->FindString(start, server_->Length() - 1, text, true, wholeWord, matchCase);
}

// Gives what lies between the tags, found in either case. In "<HEAD>ab</HEAD>" p is 0 and q is 8;
// p + 6 skips the opening tag, so the range 6 to 8 gives "ab".
QString TfrmDoc::Head() const {
  if (!server_) return {};
  const int last = server_->Length() - 1;
  const int p = server_->FindString(0, last, QStringLiteral("<HEAD>"), true, false, false);
  if (p < 0) return {};
  const int q = server_->FindString(p, last, QStringLiteral("</HEAD>"), true, false, false);
  if (q < 0) return {};
  return server_->GetTextRange(p + 6, q);
}

// Unlike Head, this covers the tags too: for "<HEAD>ab</HEAD>" the count is 8 + 7 - 0, all 15
// characters. The caller's text therefore has to bring its own tags. An empty text or a page
// without the pair changes nothing.
void TfrmDoc::SetHead(const QString& text) {
  if (!server_ || text.isEmpty()) return;
  const int last = server_->Length() - 1;
  const int p = server_->FindString(0, last, QStringLiteral("<HEAD>"), true, false, false);
  if (p < 0) return;
  const int q = server_->FindString(p, last, QStringLiteral("</HEAD>"), true, false, false);
  if (q < 0) return;
  server_->ReplaceText(p, q + 7 - p, text);
}

// The BODY start tag found with its quotes respected: a handler holding ">"
// (onload="f(x => x)") does not end it.
QString TfrmDoc::GetBodyTag() const {
  // The result leaves off the closing ">", so "<body class=x>" comes back as "<body class=x". A
  // tag still without its ">" counts as not found.
  const QString text = Text();
  const TTagSpan body = FindTagNamed(text, QStringLiteral("body"));
  if (!body.found() || text[body.end - 1] != QLatin1Char('>')) return {};
  return text.mid(body.start, body.length() - 1);
}

// Replaces the tag with its ">", so text has to end with one, unlike what GetBodyTag returns. An
// identical tag is left alone, which avoids a needless edit and preview update.
void TfrmDoc::SetBodyTag(const QString& text) {
  const QString page = Text();
  const TTagSpan body = FindTagNamed(page, QStringLiteral("body"));
  if (!body.found() || page[body.end - 1] != QLatin1Char('>')) return;
  if (page.mid(body.start, body.length()) == text) return;
  // No test of server_ is needed: without a server Text() is empty, no tag is found, and the
  // method has already returned.
  server_->ReplaceText(static_cast<int>(body.start), static_cast<int>(body.length()), text);
  DocumentNeighbours().UpdatePreview();
}

// Searched in the server, which neither copies nor folds the whole text.
void TfrmDoc::GotoBodyStart() {
  // The search for ">" starts at p + 5, just past "<body", and the caret goes behind the ">"
  // found: for "<body>x" p is 0, q is 5 and the caret lands at 6.
  const int p = FindTextFrom(QStringLiteral("<body"), 0, false, false);
  if (p < 0) return;
  const int q = FindTextFrom(QStringLiteral(">"), p + 5, true, false);
  SetCaretPos(q >= 0 ? q + 1 : p + 7);
}

// Writes startText and endText over the selection, so selected characters survive just when the
// caller has put them into those texts. Set noCheck to insert a pair as it is, without the toggle.
void TfrmDoc::InsertTag(QString startText, QString endText, bool noCheck) {
  if (!setup_) return;
  // The selection is read before SetSelText changes it; the caret placement at the end depends on
  // these values.
  const int b = GetSelStart();
  const int n = GetSelLength();
  const bool hadSelection = n > 0;
  const bool caretAfterStart = !startText.isEmpty() && !endText.isEmpty() && n == 0;
  // Only a wrap (an opening text with its closing text) can be a repeated
  // pair to take off; a result handed back whole, with no closing text, is a
  // dialog's markup and goes in as it is, nested lists and tables included.
  const bool toggled =
      !noCheck && !endText.isEmpty() && WrapsOneElement(startText + endText) && RemoveInnerTagPair(startText, endText);
  // After a toggle the result is in startText alone, so endText must not be added again.
  const QString inserted = toggled ? startText : startText + endText;
  SetSelText(inserted);
  const int length = static_cast<int>(inserted.size());
  // A former selection is selected again in its new form. Otherwise, inserting "<B>" and "</B>" at
  // 10 puts the caret at 13, between the tags, ready for typing, while a single "<HR>" puts it at
  // 14, behind the tag.
  if (hadSelection) SelectRange(b, length);
  else if (caretAfterStart) SetCaretPos(b + static_cast<int>(startText.size()));
  else SetCaretPos(b + length);
  if (DocumentNeighbours().TagRefresh()) DocumentNeighbours().RefreshPreview(*this);
}

// ---------------------------------------------------------------------------
// Activation and editor events

void TfrmDoc::FormActivate() {
  // The property sheet and the tab follow at once; the costlier refresh waits for the timer. It is
  // not started while ActivateRefresh is running, nor when this document is already the activated
  // one.
  TMDI* mdi = MDI();
  if (closed_) return;
  if (IPropertySheetHost* sheet = PropertySheetHost(); sheet && rtfDoc_) sheet->SelectionActivated(rtfDoc_->Selection());
  if (!activating_ && setup_ && !(mdi && mdi->ActivatedDocument() == this)) timActivate_.start();
  if (mdi && setup_) mdi->SelectTab(this);
}

void TfrmDoc::FocusEditor() {
  if (!closed_ && rtfDoc_) rtfDoc_->setFocus(Qt::OtherFocusReason);
}

// The refresh is deferred; another document activated meanwhile (two files
// opened in quick succession) keeps the focus, and this one stays quiet.
void TfrmDoc::timActivateTimer() {
  if (TMDI* mdi = MDI(); mdi && mdi->ActiveDocument() != this) return;
  ActivateRefresh();
  if (setup_) DocumentNeighbours().RefreshPreview(*this);
}

void TfrmDoc::ActivateRefresh() {
  // The window may have begun to close since the timer was started, so its state is tested again
  // here.
  if (closed_ || ClosingAll() || !setup_) return;
  // Raised around setFocus and the tab selection, because either can lead back into FormActivate,
  // which would otherwise start the timer again.
  activating_ = true;
  CommandStateServices().UpdateSaveIndicator(true);
  UpdateCommandStates(true);
  if (TMDI* mdi = MDI(); mdi && !mdi->Busy()) mdi->SelectTab(this);
  rtfDoc_->setFocus();
  activating_ = false;
  DocumentNeighbours().UpdatePreview();
}

// Sets the main window's buttons from the present state; skipRefresh leaves out the wider command
// update, and callers that run at every caret move pass true.
void TfrmDoc::UpdateCommandStates(bool skipRefresh) {
  if (!rtfDoc_ || !server_) return;
  IMainWindowServices& main = MainWindowServices();
  // A document without a file name can be saved even when nothing in it has changed.
  main.EnableToolbarCommand(tcSave, dirty_ || fileName_.isEmpty());
  const bool selection = rtfDoc_->SelectionStart() != rtfDoc_->SelectionEnd();
  main.EnableToolbarCommand(tcCut, selection);
  main.EnableToolbarCommand(tcCopy, selection);
  main.EnableToolbarCommand(tcUndo, server_->UndoManager().CanUndo());
  main.EnableToolbarCommand(tcRedo, server_->UndoManager().CanRedo());
  main.EnableToolbarCommand(tcPaste, ClipboardHasText());
  CommandStateServices().UpdateSaveIndicator(true);
  if (!skipRefresh) CommandStateServices().UpdateCommandStates();
}

void TfrmDoc::DocumentChanged() {
  // Marked first: what follows may find no room, and the change is made.
  SetDirty(true);
  // Marked before the push: a preview that takes the text as it now is
  // takes the mark off.
  scoutDirty_ = true;
  // A preview asked for while the text was empty waits for the first change that leaves some text.
  // The mark is taken off after the refresh returns, so a refresh that throws is tried again at
  // the next change.
  if (previewPending_ && DocLength() > 0) {
    DocumentNeighbours().RefreshPreview(*this);
    previewPending_ = false;
  }
}

// A search continues from the start of the new selection, as the finder is told of each move. This
// runs at every caret move, hence the short form of the command update.
void TfrmDoc::SelectionChanged(int start, int) {
  if (!setup_) return;
  if (TFindReplace* finder = FindReplace()) finder->SetSearchPos(start);
  UpdateCommandStates(true);
  int column = 0;
  int line = 0;
  rtfDoc_->GetLineColumn(start, column, line);
  MainWindowServices().ShowCaretPosition(column, line);
}

void TfrmDoc::EditModeToggled(bool overwrite) {
  // The state is kept in the window as well as in the button logic, and both have to change
  // together.
  overwriting_ = overwrite;
  panButtons_->Logic().EditModeToggled(overwrite);
  panButtons_->Refresh();
}

void TfrmDoc::SetDirty(bool dirty) {
  // StateChanged goes out when the flag really flips, so a run of typing announces it once and not
  // at every key.
  if (dirty_ == dirty) return;
  dirty_ = dirty;
  emit StateChanged();
}

void TfrmDoc::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  emit StateChanged();
}

}  // namespace tabrix
