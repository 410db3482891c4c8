#include "components/uHTMLEditView.h"

#include "components/uHTMLEditAccessible.h"
#include "components/uHTMLEditLexer.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "common/uAltLetters.h"
#include "platform/MessageDlg.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QStringEncoder>
#include <Qsci/qscicommand.h>
#include <Qsci/qsciglobal.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscidocument.h>
#include <Qsci/qsciprinter.h>
#include <algorithm>
#include <cmath>
#include <new>

namespace tabrix {

namespace {

constexpr int NumbersMarginIndex = 0;
constexpr int MarkersMarginIndex = 1;
constexpr int FoldMarginIndex = 2;
constexpr int BookmarkMarkerNo = 1;
constexpr int PawMarkerNo = 2;
constexpr int CollapsedMarkerNo = 3;
constexpr int BookmarkMask = (1 << BookmarkMarkerNo) | (1 << PawMarkerNo) | (1 << CollapsedMarkerNo);
// What a collapsed block shows of itself.
constexpr const char* CollapsedText = " ... ";
// Milliseconds the mouse rests before a tip shows.
constexpr int TipDelay = 500;
// Characters (about as many bytes) from one position mark to the next.
constexpr int MarkSpacing = 16384;
// Characters the whole text is fetched from the server in at a time.
constexpr int PushPiece = 64 * MarkSpacing;
// What QScintilla reports: everything but the styling, which would be one
// report for each coloured run and which nobody reads.
constexpr int EventMask = QsciScintillaBase::SC_MODEVENTMASKALL & ~QsciScintillaBase::SC_MOD_CHANGESTYLE;
// What it reports while a step of ours runs: the changes about to be made,
// and fold changes for its fold margin.
constexpr int QuietEventMask = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
                               QsciScintillaBase::SC_MOD_CHANGEFOLD;

// Appends text as UTF-8 to out, and to marks the place reached every
// MarkSpacing characters and at the end, counted from origin.
void AppendMarkedUtf8(QByteArray& out, QStringView text, TPositionMark origin, std::vector<TPositionMark>& marks) {
  const qsizetype base = out.size();
  // Encoded straight into out, which grows by doubling: a page-sized text
  // would otherwise be copied once more and out reallocated many times.
  QStringEncoder encoder(QStringEncoder::Utf8);
  for (qsizetype from = 0; from < text.size();) {
    qsizetype to = std::min(text.size(), from + MarkSpacing);
    if (to < text.size() && text[to - 1].isHighSurrogate()) --to;
    const QStringView piece = text.mid(from, to - from);
    const qsizetype at = out.size();
    const qsizetype need = at + encoder.requiredSpace(piece.size());
    if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
    out.resize(need);
    char* end = encoder.appendToBuffer(out.data() + at, piece);
    out.resize(end - out.constData());
    from = to;
    marks.push_back({origin.Byte + static_cast<int>(out.size() - base), origin.Char + static_cast<int>(from)});
  }
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Brackets the matching search knows, opening first.
constexpr char16_t Brackets[][2] = {{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}};

// The undo description of a key that edits.
QString KeyStepDescription(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut))
    return undo::Delete;
  if (event->matches(QKeySequence::Paste)) return undo::Replace;
  return undo::Typing;
}

// The element at the caret; at the end of the text the last one.
THTMLElement CaretElement(const HTMLTextDocument& document, int caret, int& start) {
  const THTMLElement element = document.GetElementAt(caret, start);
  return element.Type == etNone && caret > 0 ? document.GetElementAt(caret - 1, start) : element;
}

bool IsMovementKey(int key) {
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// The caret commands the view moves itself while wrapping is pending, with
// the forms that extend the selection.
struct TCaretCommand {
  int move;
  int extend;
};
constexpr TCaretCommand CaretCommands[] = {
    {QsciScintillaBase::SCI_CHARLEFT, QsciScintillaBase::SCI_CHARLEFTEXTEND},
    {QsciScintillaBase::SCI_CHARRIGHT, QsciScintillaBase::SCI_CHARRIGHTEXTEND},
    {QsciScintillaBase::SCI_WORDLEFT, QsciScintillaBase::SCI_WORDLEFTEXTEND},
    {QsciScintillaBase::SCI_WORDRIGHT, QsciScintillaBase::SCI_WORDRIGHTEXTEND},
    {QsciScintillaBase::SCI_HOME, QsciScintillaBase::SCI_HOMEEXTEND},
    {QsciScintillaBase::SCI_VCHOME, QsciScintillaBase::SCI_VCHOMEEXTEND},
    {QsciScintillaBase::SCI_LINEEND, QsciScintillaBase::SCI_LINEENDEXTEND},
    {QsciScintillaBase::SCI_LINEUP, QsciScintillaBase::SCI_LINEUPEXTEND},
    {QsciScintillaBase::SCI_LINEDOWN, QsciScintillaBase::SCI_LINEDOWNEXTEND},
    {QsciScintillaBase::SCI_PAGEUP, QsciScintillaBase::SCI_PAGEUPEXTEND},
    {QsciScintillaBase::SCI_PAGEDOWN, QsciScintillaBase::SCI_PAGEDOWNEXTEND},
    {QsciScintillaBase::SCI_DOCUMENTSTART, QsciScintillaBase::SCI_DOCUMENTSTARTEXTEND},
    {QsciScintillaBase::SCI_DOCUMENTEND, QsciScintillaBase::SCI_DOCUMENTENDEXTEND},
};

// Whether QScintilla counts the character as blank when it moves by words:
// blanks and control characters other than line ends, and beyond ASCII
// spaces, controls and characters of no category.
bool IsWordBlank(char32_t c) {
  if (c < 0x80) return c == ' ' || (c < 0x20 && c != '\r' && c != '\n');
  switch (QChar::category(c)) {
    case QChar::Separator_Space: case QChar::Other_Control: case QChar::Other_Format:
    case QChar::Other_Surrogate: case QChar::Other_PrivateUse: case QChar::Other_NotAssigned:
      return true;
    default:
      return false;
  }
}

QPixmap PawPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x80, 0x50, 0x20));
  painter.setPen(Qt::NoPen);
  const qreal s = size;
  painter.drawEllipse(QRectF(s * 0.30, s * 0.45, s * 0.40, s * 0.40));
  for (const qreal x : {0.08, 0.30, 0.52, 0.74}) painter.drawEllipse(QRectF(s * x, s * (x == 0.08 || x == 0.74 ? 0.25 : 0.08), s * 0.18, s * 0.22));
  return pixmap;
}

// The key the window's Alt+digit keys see. With Shift held a keyboard
// reports the shifted sign of a digit key ("#" for 3 on a US layout), not the
// digit, so the key is named by its place in the digit row instead.
int DigitRowKey(const QKeyEvent& event) {
  const int key = event.key();
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || !(event.modifiers() & Qt::AltModifier)) return key;
  // X keyboard codes 10 to 19 are the digit row's keys "1" to "9" and "0", on any layout.
  const quint32 code = event.nativeScanCode();
  if (code >= 10 && code <= 19) return code == 19 ? Qt::Key_0 : Qt::Key_1 + int(code - 10);
  // A key without its code (made by a program): the US layout's shifted signs.
  static const QString kSigns = QStringLiteral(")!@#$%^&*(");
  const qsizetype digit = key < 0x80 ? kSigns.indexOf(QChar(key)) : -1;
  return digit < 0 ? key : Qt::Key_0 + int(digit);
}

}  // namespace

THTMLEditView::THTMLEditView(QWidget* parent) : QsciScintilla(parent), selection_(new THTMLEditSelection(this)) {
  setUtf8(true);
  setEolMode(EolWindows);
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  InstallEditViewAccessible();
  SendScintilla(SCI_SETMODEVENTMASK, EventMask);
  // QScintilla shows annotations by default. The view has none, but with
  // them on, every insertion measures the height of each inserted line, and
  // with word wrap on that lays out the whole of a newly loaded page at once
  // instead of the lines in view first and the rest in idle time.
  setAnnotationDisplay(AnnotationHidden);
  // The history lives in the server: QScintilla's own undo keys do nothing.
  SendScintilla(SCI_CLEARCMDKEY, 'Z' + (SCMOD_CTRL << 16));
  SendScintilla(SCI_CLEARCMDKEY, 'Y' + (SCMOD_CTRL << 16));
  SendScintilla(SCI_CLEARCMDKEY, 'Z' + ((SCMOD_CTRL | SCMOD_SHIFT) << 16));
  SendScintilla(SCI_CLEARCMDKEY, SCK_BACK + (SCMOD_ALT << 16));

  lexer_ = new THTMLEditLexer(this);
  lexer_->SetView(this);
  editFont_ = QFont(QStringLiteral("Monospace"), 10);
  editFont_.setStyleHint(QFont::TypeWriter);
  lexer_->setDefaultFont(editFont_);
  lexer_->setFont(editFont_, -1);
  setLexer(lexer_);
  // Classes 0 ... 13 start as plain black on white but for a readable set.
  const QColor defaults[14] = {Qt::black,          Qt::black,         QColor(0x80, 0, 0x80), Qt::red,
                               Qt::blue,           QColor(0, 0x80, 0x80), QColor(0x80, 0x80, 0x80),
                               QColor(0x80, 0, 0), QColor(0, 0x80, 0), QColor(0x80, 0x40, 0), QColor(0x80, 0, 0x80),
                               QColor(0, 0, 0x80), QColor(0xC0, 0xC0, 0xC0), Qt::white};
  for (int n = 0; n < 14; ++n) {
    backColors_[n] = n == hcSelection ? QColor(0, 0, 0x80) : QColor(Qt::white);
    textColors_[n] = defaults[n];
  }
  backColors_[hcLineNumber] = QColor(0xE0, 0xE0, 0xE0);
  textColors_[hcLineNumber] = Qt::black;
  backColors_[hcCollapsed] = QColor(0xE0, 0xE0, 0xFF);
  textColors_[hcCollapsed] = Qt::black;
  RefreshStyles();

  markerDefine(QsciScintilla::Bookmark, BookmarkMarkerNo);
  setMarkerBackgroundColor(QColor(0, 0x60, 0xC0), BookmarkMarkerNo);
  markerDefine(PawPixmap(BookmarkWidth()), PawMarkerNo);
  markerDefine(QsciScintilla::BoxedPlus, CollapsedMarkerNo);
  setMarginMarkerMask(NumbersMarginIndex, 0);
  setMarginMarkerMask(MarkersMarginIndex, BookmarkMask);
  setMarginSensitivity(MarkersMarginIndex, false);
  SetIndentSize(GutterFontWidth() + 4 * BookmarkWidth());
  SetCollapseBlockEnable(false);

  completionTimer_.setSingleShot(true);
  completionTimer_.setInterval(1000);
  connect(&completionTimer_, &QTimer::timeout, this, &THTMLEditView::ShowCodeCompletion);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
            OnViewModified(position, type, text, length);
          });
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &THTMLEditView::OnUpdateUI);
  connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int, int) { OnDwellStart(position); });
  connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [this](int, int, int) { SendScintilla(SCI_CALLTIPCANCEL); });
  // After QScintilla's own handler, which has folded or unfolded the block.
  connect(this, &QsciScintillaBase::SCN_MARGINCLICK, this,
          [this](int position, int, int margin) { ShowCollapsedText(margin, position); });
}

THTMLEditView::~THTMLEditView() {
  // The lexer asks the document while QScintilla goes; let it find none.
  lexer_->SetDocument(nullptr);
  if (document_) disconnect(document_, nullptr, this, nullptr);
}

// ---------------------------------------------------------------- document

namespace {

// Whether QScintilla ran out of memory since last asked: it says so only in
// its status, which this clears.
bool TakeOutOfMemory(QsciScintillaBase& view) {
  if (view.SendScintilla(QsciScintillaBase::SCI_GETSTATUS) != QsciScintillaBase::SC_STATUS_BADALLOC) return false;
  view.SendScintilla(QsciScintillaBase::SCI_SETSTATUS, static_cast<unsigned long>(QsciScintillaBase::SC_STATUS_OK));
  return true;
}

// A document QScintilla threw in the middle of changing refuses every later
// change (it counts itself still inside that one): the view goes on with a
// new, empty one, set up as the old one was.
void RenewScintillaDocument(QsciScintilla& view) {
  const long codePage = view.SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE);
  const long eolMode = view.SendScintilla(QsciScintillaBase::SCI_GETEOLMODE);
  const long undo = view.SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION);
  const long tabWidth = view.SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH);
  view.setDocument(QsciDocument());
  view.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, static_cast<unsigned long>(codePage));
  view.SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, static_cast<unsigned long>(eolMode));
  view.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(undo));
  view.SendScintilla(QsciScintillaBase::SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth));
}

// Runs a step of the user's that changes the text in QScintilla first (a
// key, a paste, a cut, a drop). Memory that QScintilla or the server does
// not find, whether QScintilla says so in its status or it is thrown, ends
// the step and is told; refill gives the view the server's text again in a
// new document. The program goes on.
// True when the step went through.
template <typename Step, typename Refill>
bool WithinMemory(QsciScintilla& view, const QString& failure, Step&& step, Refill&& refill) {
  TakeOutOfMemory(view);
  bool thrown = false;
  try {
    step();
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  // QScintilla may have kept a part of what it found no room for: the view
  // takes the server's text again either way.
  if (!TakeOutOfMemory(view) && !thrown) return true;
  refill();
  TakeOutOfMemory(view);
  MessageDlg(failure, mtError, mbOK);
  return false;
}

const QString kNoMemoryToPaste = QStringLiteral("There is not enough memory to paste the text.");
const QString kNoMemoryToCut = QStringLiteral("There is not enough memory to cut the text.");
const QString kNoMemoryToShow = QStringLiteral("There is not enough memory to show the change.");
const QString kNoMemoryToChange = QStringLiteral("There is not enough memory to change the text.");
const QString kNoMemoryToUpdate =
    QStringLiteral("There is not enough memory to bring the colouring and the panels up to date.");

}  // namespace

void THTMLEditView::SetDocument(HTMLTextDocument* document, TViewText* prepared) {
  EndTypingRun();
  if (document_) disconnect(document_, nullptr, this, nullptr);
  document_ = document;
  lexer_->SetDocument(document);
  lexer_->SetSyntaxManager(SyntaxManager());
  if (document) connect(document, &HTMLTextDocument::Replaced, this, &THTMLEditView::OnServerReplaced);
  TakeOutOfMemory(*this);
  bool failed = false;
  try {
    PushWholeText(prepared);
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  bookmarks_.clear();
  if (document && (TakeOutOfMemory(*this) || failed)) {
    // QScintilla found no room for the text. A part of it would pass for
    // the whole: the view shows none, and the caller hears why.
    if (failed) RenewScintillaDocument(*this);
    SetDocument(nullptr);
    throw std::bad_alloc();
  }
  ResetView();
}

void THTMLEditView::SetSyntaxManager(const HTMLSyntaxManager* syntax) {
  syntax_ = syntax;
  lexer_->SetSyntaxManager(SyntaxManager());
  Restyle();
}

const HTMLSyntaxManager* THTMLEditView::SyntaxManager() const {
  if (syntax_) return syntax_;
  return document_ ? document_->SyntaxManager() : nullptr;
}

namespace {

// The text [from, to) in pieces of PushPiece characters, never splitting a
// surrogate pair: each piece and where it starts.
void ForEachPiece(int from, int to, const std::function<QString(int, int)>& range,
                  const std::function<void(const QString&, int)>& take) {
  for (int at = from; at < to;) {
    QString part = range(at, std::min(to, at + PushPiece));
    if (at + part.size() < to && part.back().isHighSurrogate()) part.chop(1);
    take(part, at);
    at += static_cast<int>(part.size());
  }
}

}  // namespace

TViewText MakeViewText(int length, const std::function<QString(int, int)>& piece) {
  // Converted piece by piece: the whole text is never one string here, and
  // the marks come with the conversion.
  TViewText text;
  text.Length = length;
  text.Bytes.reserve(length);
  ForEachPiece(0, length, piece, [&text](const QString& part, int at) {
    AppendMarkedUtf8(text.Bytes, part, {static_cast<int>(text.Bytes.size()), at}, text.Marks);
  });
  return text;
}

int THTMLEditView::InsertInPieces(int atByte, int from, int to, std::vector<TPositionMark>& marks) {
  int inserted = 0;
  QByteArray bytes;
  ForEachPiece(
      from, to, [this](int a, int b) { return document_->GetTextRange(a, b); },
      [&](const QString& part, int at) {
        bytes.resize(0);
        AppendMarkedUtf8(bytes, part, {atByte + inserted, at}, marks);
        ReplaceBytes(atByte + inserted, atByte + inserted, bytes);
        inserted += static_cast<int>(bytes.size());
      });
  return inserted;
}

void THTMLEditView::PushWholeText(TViewText* prepared) {
  const int length = document_ ? document_->Length() : 0;
  marks_.Reset();
  Quietly([&] {
    applyingServer_ = true;
    const auto applied = qScopeGuard([this] { applyingServer_ = false; });
    if (prepared && prepared->Length == length) {
      for (const TPositionMark& mark : prepared->Marks) marks_.Append(mark);
      asciiOnly_ = prepared->Bytes.size() == length;
      // By length, not up to a NUL as SCI_SETTEXT reads: a page may hold
      // one, and the view must hold the server's whole text.
      ReplaceBytes(0, static_cast<int>(SendScintilla(SCI_GETLENGTH)), prepared->Bytes);
    } else {
      // Converted and inserted piece by piece into room taken at once for
      // at least the whole text: the text is never one string or one byte
      // array here, and QScintilla never holds its buffers twice to grow
      // them, so a text that fitted fits again.
      // One byte more than the text: QScintilla grows its buffers when an
      // insertion fills the room left exactly.
      ReplaceBytes(0, static_cast<int>(SendScintilla(SCI_GETLENGTH)), {});
      SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(length) + 1);
      std::vector<TPositionMark> marks;
      const int bytes = InsertInPieces(0, 0, length, marks);
      for (const TPositionMark& mark : marks) marks_.Append(mark);
      asciiOnly_ = bytes == length;
    }
    // The caret starts at the top, as after SCI_SETTEXT.
    SendScintilla(SCI_SETEMPTYSELECTION, 0);
    textChangedQuietly_ = true;
  });
  inStep_ = true;
  setReadOnly(false);
}

void THTMLEditView::ReplaceBytes(int startByte, int endByte, const QByteArray& bytes) {
  // By length, not up to a NUL: the text may hold one.
  SendScintilla(SCI_SETTARGETRANGE, startByte, endByte);
  SendScintilla(SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

int THTMLEditView::CharFromByte(int byte) const {
  if (asciiOnly_) return byte;
  const TPositionMark mark = MarkBeforeByte(byte);
  return mark.Char + CountChars(mark.Byte, byte);
}

int THTMLEditView::ByteFromChar(int position) const {
  if (asciiOnly_) return position;
  if (position <= 0) return 0;
  const TPositionMark mark = MarkBeforeChar(position);
  if (position == mark.Char) return mark.Byte;
  const long byte = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, mark.Byte, position - mark.Char);
  // Past the end the relative step fails with 0.
  return byte > 0 ? static_cast<int>(byte) : static_cast<int>(SendScintilla(SCI_GETLENGTH));
}

int THTMLEditView::CountChars(int fromByte, int toByte) const {
  return fromByte >= toByte ? 0 : static_cast<int>(SendScintilla(SCI_COUNTCODEUNITS, fromByte, toByte));
}

QString THTMLEditView::BytesAsText(int fromByte, int toByte) const {
  QByteArray bytes(toByte - fromByte + 1, Qt::Uninitialized);
  SendScintilla(SCI_GETTEXTRANGE, fromByte, toByte, bytes.data());
  return QString::fromUtf8(bytes.constData(), toByte - fromByte);
}

// A far conversion leaves marks behind on its way (after a large insertion
// or a replacement of the whole text), so that the next one is short.
TPositionMark THTMLEditView::MarkBeforeByte(int byte) const {
  TPositionMark mark = marks_.BeforeByte(byte);
  while (byte - mark.Byte > 2 * MarkSpacing && AddMarkAfter(mark)) {
  }
  return mark;
}

TPositionMark THTMLEditView::MarkBeforeChar(int position) const {
  TPositionMark mark = marks_.BeforeChar(position);
  while (position - mark.Char > 2 * MarkSpacing && AddMarkAfter(mark)) {
  }
  return mark;
}

bool THTMLEditView::AddMarkAfter(TPositionMark& mark) const {
  const long length = SendScintilla(SCI_GETLENGTH);
  if (mark.Byte + MarkSpacing >= length) return false;
  // The first character boundary at or after the byte MarkSpacing on.
  const long byte = SendScintilla(SCI_POSITIONAFTER, mark.Byte + MarkSpacing - 1);
  if (byte <= mark.Byte || byte > length) return false;
  mark = {static_cast<int>(byte), mark.Char + CountChars(mark.Byte, static_cast<int>(byte))};
  marks_.Insert(mark);
  return true;
}

template <typename Action>
void THTMLEditView::AfterChange(Action&& action) {
  try {
    action();
  } catch (const std::bad_alloc&) {
    TellNotUpToDate();
  }
}

// Said once: a paint, a caret's news or a panel that keeps finding no room
// is not told again until a paint went through whole.
void THTMLEditView::TellNotUpToDate() {
  staleNow_ = true;
  if (staleTold_) return;
  staleTold_ = true;
  TellNoMemoryLater(kNoMemoryToUpdate);
}

void THTMLEditView::OnServerReplaced(int position, int removedLength, int insertedLength) {
  if (!applyingView_) {
    const int caret = position + insertedLength;
    if (!inStep_) {
      // The view showed nothing since memory ran out: it tries again.
      if (RefillView()) SetSelection(caret, caret);
      else TellNoMemoryToShow();
    } else {
      TakeOutOfMemory(*this);
      bool failed = false;
      try {
        PushChange(position, removedLength, insertedLength);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      if (TakeOutOfMemory(*this) || failed) ShowAgainAfterNoMemory(caret);
    }
  }
  // The server's change is made and shown whatever befalls what follows it
  // here: what did not follow (the window's panels, the caret's news) is
  // what is not up to date.
  AfterChange([&] {
    emit DocumentChanged(0, position, insertedLength - removedLength);
    CheckSelection();
  });
}

void THTMLEditView::PushChange(int position, int removedLength, int insertedLength) {
  // The text before position is still the same on both sides, and the
  // removed range is still in QScintilla, so both convert as they are.
  const int startByte = ByteFromChar(position);
  const int endByte = ByteFromChar(position + removedLength);
  const QString removed = QAccessible::isActive() ? BytesAsText(startByte, endByte) : QString();
  std::vector<TPositionMark> marks;
  int insertedBytes = 0;
  Quietly([&] {
    applyingServer_ = true;
    const auto applied = qScopeGuard([this] { applyingServer_ = false; });
    if (insertedLength <= PushPiece) {
      QByteArray bytes;
      bytes.reserve(insertedLength + insertedLength / 8);
      AppendMarkedUtf8(bytes, document_->GetTextRange(position, position + insertedLength), {startByte, position},
                       marks);
      ReplaceBytes(startByte, endByte, bytes);
      insertedBytes = static_cast<int>(bytes.size());
    } else {
      // A page-wide change goes over piece by piece, each inserted where the
      // one before ended: the deleted range left the room for them, so
      // QScintilla's buffers grow only by what the change adds.
      ReplaceBytes(startByte, endByte, {});
      insertedBytes = InsertInPieces(startByte, position, position + insertedLength, marks);
    }
    textChangedQuietly_ = true;
  });
  marks_.Replace(startByte, endByte - startByte, removedLength, insertedBytes, insertedLength);
  for (const TPositionMark& mark : marks) marks_.Insert(mark);
  if (document_ && position == 0 && insertedLength == document_->Length()) {
    asciiOnly_ = insertedBytes == insertedLength;
  } else if (insertedBytes != insertedLength) {
    asciiOnly_ = false;
  }
  if (QAccessible::isActive())
    NotifyAccessibleChange(position, removed, document_->GetTextRange(position, position + insertedLength));
}

// QScintilla found no room for a change the server made. The server keeps
// the change, and what QScintilla holds of it (a part, or a document that
// refuses every later change) is let go: the view takes the whole text anew
// in a new document, which needs no more room than the text had before.
// Where even that finds none, the view shows nothing and takes no typing
// until it shows the text again (ShowsDocument), so that nothing is typed
// or saved that the user does not see. Either way the user is told, once
// the server's change is over.
void THTMLEditView::ShowAgainAfterNoMemory(int caret) {
  ClosePopups();
  EndTypingRun();
  pending_ = TPendingChange();
  bookmarks_.clear();
  if (RefillView()) SetSelection(caret, caret);
  TellNoMemoryToShow();
}

void THTMLEditView::TellNoMemoryToShow() { TellNoMemoryLater(kNoMemoryToShow); }

// Told once the change is over: a box now would run the event loop while
// the server or QScintilla is still in the middle of it. Where even the
// telling finds no room, the view is as sound without it.
void THTMLEditView::TellNoMemoryLater(const QString& text) {
  if (noMemoryToTell_) return;
  noMemoryToTell_ = true;
  try {
    QTimer::singleShot(0, this, [this, text] {
      noMemoryToTell_ = false;
      MessageDlg(text, mtError, mbOK);
    });
  } catch (const std::bad_alloc&) {
    noMemoryToTell_ = false;
  }
}

bool THTMLEditView::ShowDocumentAgain() { return inStep_ || RefillView(); }

bool THTMLEditView::RefillView() {
  bool shown = true;
  try {
    RenewScintillaDocument(*this);
    PushWholeText(nullptr);
    shown = !TakeOutOfMemory(*this);
  } catch (const std::bad_alloc&) {
    shown = false;
  }
  if (shown) return true;
  try {
    RenewScintillaDocument(*this);
  } catch (const std::bad_alloc&) {
  }
  TakeOutOfMemory(*this);
  marks_.Reset();
  asciiOnly_ = true;
  inStep_ = false;
  setReadOnly(true);
  return false;
}

// QScintilla announces each change before it makes it (the positions are
// still those of the text both sides hold) and, outside our own steps, after
// it. The change goes to the server once made: at the notice after it, at
// the next change, or when our step ends.
void THTMLEditView::OnViewModified(int position, int modificationType, const char*, int length) {
  if (applyingServer_ || !document_ || refused_) return;
  if (modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) {
    FlushPendingChange();
    const bool insert = modificationType & SC_MOD_BEFOREINSERT;
    pending_ = {position, length, CharFromByte(position), insert ? 0 : CountChars(position, position + length), insert};
  } else if (modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
    FlushPendingChange();
  }
}

void THTMLEditView::FlushPendingChange() {
  if (pending_.byte < 0 || !document_) return;
  const TPendingChange change = pending_;
  pending_ = TPendingChange();
  const QString inserted = change.insert ? BytesAsText(change.byte, change.byte + change.length) : QString();
  if (change.insert && inserted.size() != change.length) asciiOnly_ = false;
  const bool listened = quietDepth_ > 0 && QAccessible::isActive();
  const QString removed =
      listened ? document_->GetTextRange(change.startChar, change.startChar + change.removedChars) : QString();
  marks_.Replace(change.byte, change.insert ? 0 : change.length, change.removedChars, change.insert ? change.length : 0,
                 static_cast<int>(inserted.size()));
  if (quietDepth_ > 0) textChangedQuietly_ = true;
  applyingView_ = true;
  try {
    document_->ReplaceText(change.startChar, change.removedChars, inserted);
  } catch (const std::bad_alloc&) {
    // The server found no room and is as it was, so QScintilla holds a
    // change the server does not: nothing more of it goes over, and the
    // view takes the server's text again once QScintilla is done (the step
    // does, or, outside one, the next turn of the event loop).
    applyingView_ = false;
    RefusedByServer();
    return;
  } catch (...) {
    applyingView_ = false;
    throw;
  }
  applyingView_ = false;
  // Outside our steps QScintilla told assistive technology itself.
  if (listened) NotifyAccessibleChange(change.startChar, removed, inserted);
}

// QScintilla tells assistive technology of every change it is told of,
// counting the characters from the start of the text each time; for a
// large page that count costs more than the rest of a key press. So while
// a step of ours runs (a key, a paste, a push from the server) it announces
// only what it is about to change, which costs nothing, and the view itself
// tells assistive technology, in server characters, when one listens.
template <typename Action>
void THTMLEditView::Quietly(Action&& action) {
  if (quietDepth_++ == 0) SendScintilla(SCI_SETMODEVENTMASK, QuietEventMask);
  const auto end = [this] {
    {
      // The last push to the server may find no room: the depth comes down
      // all the same, or every later change would stay in the view unsent.
      const auto down = qScopeGuard([this] {
        if (--quietDepth_ == 0) SendScintilla(SCI_SETMODEVENTMASK, EventMask);
      });
      if (quietDepth_ == 1) FlushPendingChange();
    }
    if (quietDepth_ > 0) return;
    if (textChangedQuietly_) {
      textChangedQuietly_ = false;
      emit textChanged();
    }
  };
  try {
    action();
  } catch (...) {
    end();
    throw;
  }
  end();
}

void THTMLEditView::NotifyAccessibleChange(int position, const QString& removed, const QString& inserted) {
  if (!QAccessible::isActive()) return;
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(this, position, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, position, removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(this, position, removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

void THTMLEditView::RefusedByServer() {
  refused_ = true;
  pending_ = TPendingChange();
  if (quietDepth_ > 0) return;  // the step puts it right when it ends
  inStep_ = false;
  setReadOnly(true);
  try {
    QTimer::singleShot(0, this, [this] {
      refused_ = false;
      ShowAgainAfterNoMemory(SelectionEnd());
    });
  } catch (const std::bad_alloc&) {
    refused_ = false;  // the view shows the server's text at the next change or save
  }
  TellNoMemoryLater(kNoMemoryToChange);
}

// Runs a step of the user's inside its undo group, all or nothing: where
// memory ran out, in QScintilla or in the server, what the server took of
// the step goes back and std::bad_alloc reaches the caller, who shows the
// server's text again.
template <typename Action>
void THTMLEditView::WholeStep(Action&& action) {
  try {
    Quietly(std::forward<Action>(action));
  } catch (const std::bad_alloc&) {
    refused_ = true;
  }
  if (!refused_ && SendScintilla(SCI_GETSTATUS) != SC_STATUS_BADALLOC) return;
  refused_ = false;
  try {
    document_->RevertUndoGroup();
  } catch (const std::bad_alloc&) {
    // What stays of the step is in the server and in its history alike.
  }
  throw std::bad_alloc();
}

template <typename Action>
void THTMLEditView::AsUserStep(const QString& description, Action&& action) {
  if (!document_) {
    action();
    return;
  }
  document_->BeginUndoGroup(description);
  try {
    WholeStep(std::forward<Action>(action));
  } catch (...) {
    document_->EndUndoGroup();
    throw;
  }
  document_->EndUndoGroup();
}

template <typename Action>
void THTMLEditView::AsKeyStep(const QString& description, Action&& action) {
  if (!document_) {
    action();
    return;
  }
  THTMLUndoManager& undo = document_->UndoManager();
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const bool continues = typingRun_.step && typingRun_.description == description &&
                         typingRun_.revision == document_->Revision() && typingRun_.caret == caret &&
                         SendScintilla(SCI_GETANCHOR) == caret && undo.UndoAction(undo.UndoCount() - 1) == typingRun_.step;
  const quint64 before = document_->Revision();
  document_->ContinueUndoGroup(description, continues ? typingRun_.step : nullptr);
  try {
    WholeStep(std::forward<Action>(action));
  } catch (...) {
    document_->EndUndoGroup();
    EndTypingRun();
    throw;
  }
  document_->EndUndoGroup();
  if (document_->Revision() == before) {
    // A key that changed nothing (Backspace at the start) leaves the run as it was.
    if (!continues) EndTypingRun();
    return;
  }
  typingRun_ = {undo.UndoAction(undo.UndoCount() - 1), description, document_->Revision(), SendScintilla(SCI_GETCURRENTPOS)};
}

// ------------------------------------------------------- selection, caret

int THTMLEditView::SelectionStart() const { return CharFromByte(static_cast<int>(SendScintilla(SCI_GETANCHOR))); }

int THTMLEditView::SelectionEnd() const { return CharFromByte(static_cast<int>(SendScintilla(SCI_GETCURRENTPOS))); }

void THTMLEditView::SetSelection(int Start, int End) {
  const int length = document_ ? document_->Length() : 0;
  SendScintilla(SCI_SETSEL, ByteFromChar(std::clamp(Start, 0, length)), ByteFromChar(std::clamp(End, 0, length)));
  KeepCaretShownWhileWrapping();
  CheckSelection();
}

// QScintilla's own moves of the caret wrap every line not yet wrapped
// before they scroll, to count the lines above the caret: seconds on a large
// page, all on the event loop. Its scroll to the caret counts lines not yet
// wrapped as one line each, and its paint wraps the lines it shows first
// and leaves the rest to idle time. A paint that wraps the lines round the
// caret can push it out of view, so the view scrolls to it again after each
// such paint, until it stays.
void THTMLEditView::ScrollCaretIntoView() {
  SendScintilla(SCI_SCROLLCARET);
  KeepCaretShownWhileWrapping();
}

void THTMLEditView::KeepCaretShownWhileWrapping() {
  if (!WordWrap()) return;
  keepCaretShown_ = true;
  viewport()->update();
}

bool THTMLEditView::CaretShown() const {
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long y = SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret);
  return y >= 0 && y + SendScintilla(SCI_TEXTHEIGHT, 0UL) <= viewport()->height();
}

// Its idle work runs from a zero-interval timer, a slice per turn of the
// event loop. The timer belongs to QScintilla's own object, which has no
// parent. In QScintilla 2 the direct pointer is that object, whose first
// base is QObject; a later major version must be looked at again before it
// builds here.
#if !defined(QSCINTILLA_VERSION) || QSCINTILLA_VERSION < 0x020000 || QSCINTILLA_VERSION >= 0x030000
#error "IdleWorkPending knows the direct pointer of QScintilla 2 only"
#endif
bool THTMLEditView::IdleWorkPending() const {
  auto* own = reinterpret_cast<QObject*>(SendScintilla(SCI_GETDIRECTPOINTER));
  if (!own) return false;
  const QList<QTimer*> timers = own->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
  return std::any_of(timers.begin(), timers.end(),
                     [](const QTimer* timer) { return timer->isActive() && timer->interval() == 0; });
}

bool THTMLEditView::MoveCaretWhileWrapping(const QKeyEvent* event) {
  if (!WordWrap()) return false;
  // The command the key is bound to, whichever key that is; without
  // selection by keys a shifted movement key does what it does unshifted.
  Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!keySelection_ && IsMovementKey(event->key())) modifiers &= ~Qt::ShiftModifier;
  const QsciCommand* bound = standardCommands()->boundTo(event->key() | static_cast<int>(modifiers));
  if (!bound) return false;
  const int boundCommand = static_cast<int>(bound->command());
  const auto found = std::find_if(std::begin(CaretCommands), std::end(CaretCommands), [&](const TCaretCommand& c) {
    return c.move == boundCommand || c.extend == boundCommand;
  });
  if (found == std::end(CaretCommands) || !IdleWorkPending()) return false;
  // Lists, tips and several selections keep QScintilla's own handling.
  if (SendScintilla(SCI_AUTOCACTIVE) || SendScintilla(SCI_CALLTIPACTIVE) || SendScintilla(SCI_GETSELECTIONS) != 1 ||
      SendScintilla(SCI_SELECTIONISRECTANGLE))
    return false;
  const int command = found->move;
  const bool extend = found->extend == boundCommand;

  EndTypingRun();
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long anchor = SendScintilla(SCI_GETANCHOR);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
  long target = caret;
  bool vertical = false;
  switch (command) {
    case SCI_CHARLEFT:
      target = !extend && anchor != caret ? std::min(anchor, caret) : SendScintilla(SCI_POSITIONBEFORE, caret);
      break;
    case SCI_CHARRIGHT:
      target = !extend && anchor != caret ? std::max(anchor, caret) : SendScintilla(SCI_POSITIONAFTER, caret);
      break;
    case SCI_WORDLEFT: target = WordStartBefore(caret); break;
    case SCI_WORDRIGHT: target = WordStartAfter(caret); break;
    case SCI_HOME: target = SendScintilla(SCI_POSITIONFROMLINE, line); break;
    case SCI_VCHOME: {
      const long text = SendScintilla(SCI_GETLINEINDENTPOSITION, line);
      target = caret == text ? SendScintilla(SCI_POSITIONFROMLINE, line) : text;
      break;
    }
    case SCI_LINEEND: target = SendScintilla(SCI_GETLINEENDPOSITION, line); break;
    case SCI_DOCUMENTSTART: target = 0; break;
    case SCI_DOCUMENTEND: target = SendScintilla(SCI_GETLENGTH); break;
    default:
      vertical = true;
      // The column to keep: QScintilla's, unless the caret is where the last
      // such move here left it.
      if (caret != caretXAt_) caretX_ = SendScintilla(SCI_POINTXFROMPOSITION, 0UL, caret) + SendScintilla(SCI_GETXOFFSET);
      if (command == SCI_LINEUP || command == SCI_LINEDOWN)
        target = PositionRowsAway(caret, command == SCI_LINEUP ? -1 : 1);
      else
        target = PositionPageAway(caret, command == SCI_PAGEUP ? -1 : 1);
  }
  SendScintilla(extend ? SCI_SETCURRENTPOS : SCI_SETEMPTYSELECTION, target);
  if (vertical) {
    caretXAt_ = target;
  } else {
    SendScintilla(SCI_CHOOSECARETX);
    caretXAt_ = -1;
  }
  ScrollCaretIntoView();
  return true;
}

// Whether the character held by the bytes from start to end is a blank to
// the moves by words.
bool THTMLEditView::BlankBetween(long start, long end) const {
  QByteArray bytes;
  for (long i = start; i < end; ++i) bytes += static_cast<char>(SendScintilla(SCI_GETCHARAT, i));
  const QString c = QString::fromUtf8(bytes);
  return !c.isEmpty() && IsWordBlank(c.toUcs4().value(0));
}

// As QScintilla moves a word left: over the blanks before, then over the run
// of characters of one kind before them.
long THTMLEditView::WordStartBefore(long pos) const {
  if (pos > 0 && BlankBetween(SendScintilla(SCI_POSITIONBEFORE, pos), pos)) pos = SendScintilla(SCI_WORDSTARTPOSITION, pos, 0L);
  if (pos > 0) pos = SendScintilla(SCI_WORDSTARTPOSITION, pos, 0L);
  return pos;
}

// As QScintilla moves a word right: over the run of characters of one kind
// at the caret, then over the blanks after it.
long THTMLEditView::WordStartAfter(long pos) const {
  const long length = SendScintilla(SCI_GETLENGTH);
  if (pos < length) pos = SendScintilla(SCI_WORDENDPOSITION, pos, 0L);
  if (pos < length) {
    if (BlankBetween(pos, SendScintilla(SCI_POSITIONAFTER, pos))) pos = SendScintilla(SCI_WORDENDPOSITION, pos, 0L);
  }
  return pos;
}

// A paint wraps the lines it shows and a few above; the moves by pages read
// the rows of lines wrapped so, with the caret out of view on the way.
void THTMLEditView::PaintWrappingShownLines() {
  const bool keep = keepCaretShown_;
  keepCaretShown_ = false;
  viewport()->repaint();
  keepCaretShown_ = keep;
}

// The place of Up (direction -1) or Down (1) from the caret at the kept
// column, as QScintilla finds it: a row that wraps back onto the caret's own
// row is stepped back from.
long THTMLEditView::PositionRowsAway(long caret, int direction) {
  // The rows next to the caret's are read once wrapped; its paint also
  // brings the caret back into view when a wrap has pushed it out.
  if (!CaretShown()) {
    SendScintilla(SCI_SCROLLCARET);
    keepCaretShown_ = true;
  }
  viewport()->repaint();
  const long rowHeight = SendScintilla(SCI_TEXTHEIGHT, 0UL);
  const long y = SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret);
  const long newY = y + direction * rowHeight;
  long pos = SendScintilla(SCI_POSITIONFROMPOINT, caretX_ - SendScintilla(SCI_GETXOFFSET), newY);
  const auto rowY = [this](long at) { return SendScintilla(SCI_POINTYFROMPOSITION, 0UL, at); };
  if (direction < 0) {
    while (pos > 0 && rowY(pos) == y) pos = SendScintilla(SCI_POSITIONBEFORE, pos);
  } else if (pos != SendScintilla(SCI_GETLENGTH)) {
    while (pos > caret && rowY(pos) > newY) pos = SendScintilla(SCI_POSITIONBEFORE, pos);
  }
  return pos;
}

// PageUp (direction -1) or PageDown (1): the view scrolls by the rows shown
// less one and the caret moves as many rows at the kept column. The rows
// scrolled over are counted once a paint has wrapped them, so the scroll is
// made again until the old first row is as far away as it should be.
long THTMLEditView::PositionPageAway(long caret, int direction) {
  // A scroll to the caret still waiting for its paint settles first.
  if (keepCaretShown_) viewport()->repaint();
  const long rows = std::max(1L, SendScintilla(SCI_LINESONSCREEN) - 1);
  const long oldFirst = SendScintilla(SCI_GETFIRSTVISIBLELINE);
  const long firstLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, oldFirst);
  const long firstSubRow = oldFirst - SendScintilla(SCI_VISIBLEFROMDOCLINE, firstLine);
  for (int pass = 0; pass < 8; ++pass) {
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long oldFirstNow = SendScintilla(SCI_VISIBLEFROMDOCLINE, firstLine) + firstSubRow;
    const long wanted = oldFirstNow + direction * rows;
    if (first == wanted) break;
    SendScintilla(SCI_SETFIRSTVISIBLELINE, std::max(0L, wanted));
    if (SendScintilla(SCI_GETFIRSTVISIBLELINE) == first) break;
    PaintWrappingShownLines();
  }
  const long rowHeight = SendScintilla(SCI_TEXTHEIGHT, 0UL);
  const long y = SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret) + direction * rows * rowHeight;
  return SendScintilla(SCI_POSITIONFROMPOINT, caretX_ - SendScintilla(SCI_GETXOFFSET), y);
}

void THTMLEditView::SetHideSelection(bool hide) {
  hideSelection_ = hide;
  if (!hasFocus()) SendScintilla(SCI_HIDESELECTION, hide ? 1 : 0);
}

// Text left uncoloured by a jump past it is coloured before it shows.
void THTMLEditView::StyleShownLines() {
  const long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
  const long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible);
  const long last = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + SendScintilla(SCI_LINESONSCREEN) + 1);
  lexer_->StyleShown(static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, first)),
                     static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, last)));
}

void THTMLEditView::paintEvent(QPaintEvent* event) {
  // The colouring and the caret's news a paint brings may find no memory:
  // the text shows, and the window says once it is not up to date.
  staleNow_ = false;
  AfterChange([&] {
    StyleShownLines();
    QsciScintilla::paintEvent(event);
    if (!keepCaretShown_) return;
    keepCaretShown_ = false;
    // Each pass wraps only the lines it brings into view.
    for (int pass = 0; pass < 4 && !CaretShown(); ++pass) {
      SendScintilla(SCI_SCROLLCARET);
      StyleShownLines();
      QPaintEvent whole(viewport()->rect());
      QsciScintilla::paintEvent(&whole);
    }
  });
  if (!staleNow_) staleTold_ = false;
}

void THTMLEditView::focusInEvent(QFocusEvent* event) {
  SendScintilla(SCI_HIDESELECTION, 0);
  QsciScintilla::focusInEvent(event);
}

void THTMLEditView::focusOutEvent(QFocusEvent* event) {
  // A menu or another control taking the focus ends the typing run.
  EndTypingRun();
  QsciScintilla::focusOutEvent(event);
  if (hideSelection_) SendScintilla(SCI_HIDESELECTION, 1);
}

void THTMLEditView::GetWordBounds(int pos, int& WordStart, int& WordEnd) const {
  WordStart = WordEnd = pos;
  if (!document_) return;
  const int length = document_->Length();
  // Words here are letters, digits and "_", whatever QScintilla thinks.
  const QString around = document_->GetTextRange(std::max(0, pos - 256), std::min(length, pos + 256));
  const int base = std::max(0, pos - 256);
  int a = pos - base, b = pos - base;
  while (a > 0 && IsWordChar(around[a - 1])) --a;
  while (b < around.size() && IsWordChar(around[b])) ++b;
  WordStart = base + a;
  WordEnd = base + b;
}

void THTMLEditView::SelectWordAt(int pos) {
  int a = 0, b = 0;
  GetWordBounds(pos, a, b);
  SetSelection(a, b);
}

int THTMLEditView::PositionFromPoint(int x, int y) const {
  return CharFromByte(static_cast<int>(SendScintilla(SCI_POSITIONFROMPOINT, x, y)));
}

QPoint THTMLEditView::PointFromPosition(int pos) const {
  const long byte = ByteFromChar(pos);
  return {static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0, byte)),
          static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0, byte))};
}

void THTMLEditView::GetLineColumn(int pos, int& Column, int& Line) const {
  const int byte = ByteFromChar(pos);
  Line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, byte));
  Column = pos - CharFromByte(static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, Line)));
}

int THTMLEditView::GetMatchingPosition(int pos) const {
  if (!document_ || pos < 0 || pos >= document_->Length()) return -1;
  const QChar c = document_->GetTextRange(pos, pos + 1).at(0);
  for (const auto& pair : Brackets) {
    if (c == QChar(pair[0]) || c == QChar(pair[1])) {
      const long match = SendScintilla(SCI_BRACEMATCH, ByteFromChar(pos));
      return match < 0 ? -1 : CharFromByte(static_cast<int>(match));
    }
  }
  return FindMatchingTag(*document_, pos);
}

bool THTMLEditView::IsPointInGutter(int x, int y) const {
  int width = 0;
  for (int m = 0; m < 3; ++m) width += marginWidth(m);
  return x >= 0 && x < width && y >= 0 && y < height();
}

// ----------------------------------------------------------------- editing

void THTMLEditView::Undo() {
  if (document_) document_->UndoManager().Undo();
}

void THTMLEditView::Redo() {
  if (document_) document_->UndoManager().Redo();
}

void THTMLEditView::CutToClipboard() {
  WithinMemory(*this, kNoMemoryToCut, [this] { AsUserStep(undo::Delete, [this] { cut(); }); }, RefillKeeping());
}

void THTMLEditView::CopyToClipboard() { copy(); }

void THTMLEditView::PasteFromClipboard() {
  WithinMemory(
      *this, kNoMemoryToPaste, [this] { AsUserStep(undo::Replace, [this] { paste(); }); }, RefillKeeping());
}

std::function<void()> THTMLEditView::RefillKeeping() {
  const int anchor = SelectionStart();
  const int caret = SelectionEnd();
  return [this, anchor, caret] {
    if (RefillView()) SetSelection(anchor, caret);
  };
}

void THTMLEditView::ClosePopups() {
  completionTimer_.stop();
  completionItems_.clear();
  SendScintilla(SCI_AUTOCCANCEL);
  SendScintilla(SCI_CALLTIPCANCEL);
}

void THTMLEditView::ResetView() {
  ClosePopups();
  SendScintilla(SCI_GOTOPOS, 0);
  SendScintilla(SCI_SETFIRSTVISIBLELINE, 0);
  SendScintilla(SCI_SETXOFFSET, 0);
  CheckSelection();
}

// ------------------------------------------------------------------ events

bool THTMLEditView::IsCommandKey(const QKeyEvent* event) const {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35;
  if (!functionKey && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  const QWidget* top = window();
  if (top == this || key == 0 || key == Qt::Key_unknown) return false;
  const QKeySequence sequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
  for (const QAction* action : top->findChildren<QAction*>()) {
    // A key bound to another widget only does not reach the commands from here.
    if (action->shortcutContext() == Qt::WidgetShortcut) continue;
    if (action->shortcuts().contains(sequence)) return true;
  }
  return false;
}

bool THTMLEditView::event(QEvent* event) {
  // QScintilla claims every key of its own map before the window's
  // shortcuts are looked at; the window's commands come first.
  if (event->type() == QEvent::ShortcutOverride && IsCommandKey(static_cast<QKeyEvent*>(event))) {
    EndTypingRun();
    emit CommandKeyPressed();
    event->ignore();
    return false;
  }
  return QsciScintilla::event(event);
}

bool THTMLEditView::AsksForCompletion(const QKeyEvent* event) const {
  if (!codeCompletion_ || !document_ || event->key() != Qt::Key_Space) return false;
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
  // Outside a tag the key is left to the window, which writes a
  // non-breaking space with it.
  return CompletionContextAt(*document_, SelectionEnd()).Kind != ckNone;
}

void THTMLEditView::keyPressEvent(QKeyEvent* event) {
  if (AsksForCompletion(event)) {
    event->accept();
    ShowCodeCompletion();
    return;
  }
  int key = DigitRowKey(*event);
  emit KeyDown(key, event->modifiers());
  if (key == 0) {
    event->accept();
    return;
  }
  if (IsCommandKey(event)) {
    // The command's key, reaching here while the command cannot run.
    event->ignore();
    return;
  }
  if (IsAltCharacter(*event)) {
    // Alt with a character the window did not take types nothing.
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Undo)) {
    Undo();
    return;
  }
  if (event->matches(QKeySequence::Redo)) {
    Redo();
    return;
  }
  if (MoveCaretWhileWrapping(event)) return;
  if (!keySelection_ && (event->modifiers() & Qt::ShiftModifier) && IsMovementKey(event->key())) {
    // Without selection by keys a shifted movement key only moves the caret.
    QKeyEvent unshifted(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->nativeScanCode(),
                        event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                        static_cast<quint16>(event->count()));
    QsciScintilla::keyPressEvent(&unshifted);
    return;
  }
  const bool overwrite = Overwrite();
  const bool typedOrDeleted = !event->matches(QKeySequence::Cut) && !event->matches(QKeySequence::Paste);
  bool done = false;
  if (typedOrDeleted) {
    done = WithinMemory(
        *this, kNoMemoryToChange, [&] { AsKeyStep(KeyStepDescription(event), [&] { QsciScintilla::keyPressEvent(event); }); },
        RefillKeeping());
  } else {
    EndTypingRun();
    const QString failure = event->matches(QKeySequence::Cut) ? kNoMemoryToCut : kNoMemoryToPaste;
    done = WithinMemory(
        *this, failure, [&] { AsUserStep(KeyStepDescription(event), [&] { QsciScintilla::keyPressEvent(event); }); },
        RefillKeeping());
  }
  AfterChange([&] {
    if (overwrite != Overwrite()) emit EditModeToggled(Overwrite());
    if (done && !event->text().isEmpty() && event->text().at(0).isPrint()) AfterCharTyped(event->text());
  });
}

void THTMLEditView::keyReleaseEvent(QKeyEvent* event) {
  int key = event->key();
  AfterChange([&] { emit KeyUp(key, event->modifiers()); });
  if (key == 0) {
    event->accept();
    return;
  }
  QsciScintilla::keyReleaseEvent(event);
}

void THTMLEditView::inputMethodEvent(QInputMethodEvent* event) {
  const bool done = WithinMemory(
      *this, kNoMemoryToChange, [&] { AsKeyStep(undo::Typing, [&] { QsciScintilla::inputMethodEvent(event); }); },
      RefillKeeping());
  AfterChange([&] {
    if (done && !event->commitString().isEmpty()) AfterCharTyped(event->commitString());
  });
}

void THTMLEditView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
  ClosePopups();
  if (!mouseSelection_ && event->button() == Qt::LeftButton && !IsPointInGutter(p.x(), p.y())) {
    SetSelection(PositionFromPoint(p.x(), p.y()), PositionFromPoint(p.x(), p.y()));
    return;
  }
  QsciScintilla::mousePressEvent(event);
}

void THTMLEditView::mouseReleaseEvent(QMouseEvent* event) {
  QsciScintilla::mouseReleaseEvent(event);
  const QPoint p = event->position().toPoint();
  emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

namespace {

// What the window takes from another control is copied: the item stays where
// it came from.
void AcceptAsCopy(QDropEvent* event) {
  if (event->possibleActions() & Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->acceptProposedAction();
  }
}

}  // namespace

bool THTMLEditView::IsSelfDrag(const QDropEvent* event) const { return event->source() == viewport() || event->source() == this; }

// Drags from this view move text when DragDropEdit allows; others are the
// window's to accept, and QScintilla takes plain text the window refuses.
template <typename Event, typename Base>
void THTMLEditView::DragOverHere(Event* event, Base base) {
  if (IsSelfDrag(event)) {
    // With moving by dragging off, the cursor shows that nothing drops here.
    if (dragDropEdit_) base(event);
    else event->ignore();
    return;
  }
  bool accept = false;
  const QPoint p = event->position().toPoint();
  emit DragOver(event->mimeData(), p.x(), p.y(), accept);
  if (accept) {
    AcceptAsCopy(event);
  } else {
    base(event);
  }
}

void THTMLEditView::dragEnterEvent(QDragEnterEvent* event) {
  DragOverHere(event, [this](QDragEnterEvent* e) { QsciScintilla::dragEnterEvent(e); });
}

void THTMLEditView::dragMoveEvent(QDragMoveEvent* event) {
  DragOverHere(event, [this](QDragMoveEvent* e) { QsciScintilla::dragMoveEvent(e); });
}

void THTMLEditView::dropEvent(QDropEvent* event) {
  const QPoint p = event->position().toPoint();
  if (IsSelfDrag(event) && !dragDropEdit_) {
    // Moving text by dragging is off: the drop changes nothing.
    event->ignore();
    return;
  }
  if (!IsSelfDrag(event)) {
    bool accept = false;
    emit DragOver(event->mimeData(), p.x(), p.y(), accept);
    if (accept) {
      emit DragDrop(event->mimeData(), p.x(), p.y());
      AcceptAsCopy(event);
      return;
    }
  }
  WithinMemory(
      *this, kNoMemoryToChange, [&] { AsUserStep(undo::Replace, [&] { QsciScintilla::dropEvent(event); }); },
      RefillKeeping());
}

void THTMLEditView::OnUpdateUI(int updated) {
  FlushPendingChange();
  if (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT)) AfterChange([this] { CheckSelection(); });
}

void THTMLEditView::CheckSelection() {
  const int start = SelectionStart();
  const int end = SelectionEnd();
  if (start == lastSelStart_ && end == lastSelEnd_) return;
  lastSelStart_ = start;
  lastSelEnd_ = end;
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent caret(this, end);
    QAccessible::updateAccessibility(&caret);
    QAccessibleTextSelectionEvent selection(this, std::min(start, end), std::max(start, end));
    QAccessible::updateAccessibility(&selection);
  }
  emit SelectionChanged(start, end);
  emit selection_->Changed();
  CheckSyntaxObject();
}

void THTMLEditView::CheckSyntaxObject() {
  if (!document_) return;
  const int caret = lastSelEnd_;
  int start = 0;
  const THTMLElement element = CaretElement(*document_, caret, start);
  QString primary, secondary;
  if (element.Type == etTag) {
    const QString tag = document_->GetTextRange(start, start + element.Length);
    primary = TagNameOf(tag).toString();
    const TCompletionContext context = CompletionContextAt(*document_, caret);
    secondary = context.Kind == ckValue ? context.Attribute : QString();
  }
  if (element.Type == lastSyntaxType_ && primary == lastPrimary_ && secondary == lastSecondary_) return;
  lastSyntaxType_ = element.Type;
  lastPrimary_ = primary;
  lastSecondary_ = secondary;
  emit SyntaxObjectChanged(element.Type, primary, secondary);
}

// ------------------------------------------------------------- completion

void THTMLEditView::AfterCharTyped(const QString& typed) {
  if (!document_) return;
  const QChar last = typed.back();
  if (last == u'>' && autoCloseBracket_) {
    const int caret = SelectionEnd();
    int start = 0;
    const THTMLElement element = document_->GetElementAt(caret - 1, start);
    if (element.Type == etTag && start + element.Length == caret) {
      const QString tag = document_->GetTextRange(start, caret);
      const QString name = TagNameOf(tag).toString();
      if (!tag.startsWith(u"</") && !tag.endsWith(u"/>") && ClosingTagRequired(SyntaxManager(), name)) {
        document_->InsertText(QStringLiteral("</%1>").arg(name), caret, undo::InsertTag);
        SetSelection(caret, caret);
      }
    }
  }
  if (!codeCompletion_) return;
  if (last == u'<' || last == u' ' || last == u'=' || last == u'"') {
    // Passive completion waits to be asked; active completion starts inside
    // a tag, tag-active completion also on the tag's name.
    if (CompletionStartsByItself(codeCompletionMode_, CompletionContextAt(*document_, SelectionEnd()).Kind))
      completionTimer_.start();
    else
      completionTimer_.stop();
  } else if (isListActive()) {
    completionTimer_.stop();
  }
}

void THTMLEditView::ShowCodeCompletion() {
  completionTimer_.stop();
  if (!document_) return;
  const int caret = SelectionEnd();
  const TCompletionContext context = CompletionContextAt(*document_, caret);
  if (context.Kind == ckNone) return;
  if (RequestKindFor(context, SyntaxManager()) != rqNone && context.Prefix.isEmpty()) {
    ShowRequest(context);
    return;
  }
  completionItems_ = tabrix::CompletionItems(context, SyntaxManager());
  if (completionItems_.isEmpty()) return;
  SendScintilla(SCI_AUTOCSETSEPARATOR, '\n');
  SendScintilla(SCI_AUTOCSETIGNORECASE, 1);
  const QByteArray list = completionItems_.join(u'\n').toUtf8();
  SendScintilla(SCI_AUTOCSHOW, Utf8Length(context.Prefix), list.constData());
}

void THTMLEditView::InsertAtCaret(const QString& text, const QString& description) {
  const int caret = SelectionEnd();
  document_->InsertText(text, caret, description);
  SetSelection(caret + static_cast<int>(text.size()), caret + static_cast<int>(text.size()));
}

void THTMLEditView::ShowRequest(const TCompletionContext& context) {
  bool dispatched = false;
  bool accepted = false;
  QString value;
  const int kind = RequestKindFor(context, SyntaxManager());
  if (kind == rqColor) {
    quint32 color = 0;
    emit RequestColor(dispatched, color, accepted);
    if (dispatched && accepted) {
      // Colours travel as 0x00BBGGRR.
      value = QStringLiteral("#%1%2%3")
                  .arg(color & 0xFF, 2, 16, QChar(u'0'))
                  .arg((color >> 8) & 0xFF, 2, 16, QChar(u'0'))
                  .arg((color >> 16) & 0xFF, 2, 16, QChar(u'0'))
                  .toUpper();
    }
  } else {
    switch (kind) {
      case rqHTML: emit RequestHTML(dispatched, value, accepted); break;
      case rqPicture: emit RequestPicture(dispatched, value, accepted); break;
      case rqSound: emit RequestSound(dispatched, value, accepted); break;
      case rqJava: emit RequestJava(dispatched, value, accepted); break;
      case rqDirectory: emit RequestDirectory(dispatched, value, accepted); break;
      case rqFont: emit RequestFont(dispatched, value, accepted); break;
      default: emit RequestURL(dispatched, value, accepted); break;
    }
  }
  if (!dispatched || !accepted) return;
  const QString quote = QStringLiteral("\"");
  InsertAtCaret(context.Quoted ? value + quote : quote + value + quote, undo::Typing);
}

void THTMLEditView::SetAutoHint(bool on) {
  autoHint_ = on;
  ApplyDwell();
}

void THTMLEditView::SetAutoDoc(bool on) {
  autoDoc_ = on;
  ApplyDwell();
}

void THTMLEditView::ApplyDwell() {
  SendScintilla(SCI_SETMOUSEDWELLTIME, autoHint_ || autoDoc_ ? TipDelay : SC_TIME_FOREVER);
}

void THTMLEditView::OnDwellStart(int position) {
  if (!document_ || position < 0 || isListActive()) return;
  const QString tip = ElementTipAt(*document_, SyntaxManager(), CharFromByte(position), autoHint_, autoDoc_);
  if (tip.isEmpty()) return;
  SendScintilla(SCI_CALLTIPSHOW, static_cast<uintptr_t>(position), tip.toUtf8().constData());
}

// ---------------------------------------------------------------- display

int THTMLEditView::HighlightStyle() const { return lexer_->HighlightStyle(); }

void THTMLEditView::SetHighlightStyle(int style) {
  lexer_->SetHighlightStyle(std::clamp(style, 0, 2));
  Restyle();
}

void THTMLEditView::SetHighlightBackColor(int n, const QColor& color) {
  if (n < 0 || n >= HighlightClassCount || !color.isValid()) return;
  backColors_[n] = color;
  ApplyClassStyle(n);
}

void THTMLEditView::SetHighlightTextColor(int n, const QColor& color) {
  if (n < 0 || n >= HighlightClassCount || !color.isValid()) return;
  textColors_[n] = color;
  ApplyClassStyle(n);
}

void THTMLEditView::SetHighlightFontStyle(int n, int style) {
  if (n < 0 || n >= HighlightClassCount || style < 0) return;
  fontStyles_[n] = style;
  ApplyClassStyle(n);
}

QColor THTMLEditView::GetHighlightBackColor(int n) const {
  return n >= 0 && n < HighlightClassCount ? backColors_[n] : QColor();
}

QColor THTMLEditView::GetHighlightTextColor(int n) const {
  return n >= 0 && n < HighlightClassCount ? textColors_[n] : QColor();
}

int THTMLEditView::GetHighlightFontStyle(int n) const {
  return n >= 0 && n < HighlightClassCount ? fontStyles_[n] : 0;
}

int THTMLEditView::FormatCount() const { return HighlightClassCount; }

QString THTMLEditView::GetHighlightClassName(int n) {
  static const char* const names[HighlightClassCount] = {
      "Plain",           "Text",          "Operator",      "Error",       "Tag",
      "Attribute",       "Comment",       "String Value",  "Integer Value", "Enum Value",
      "Color Value",     "URL Value",     "Invisible character", "Selection", "Line number",
      "Collapsed Text Block"};
  return n >= 0 && n < HighlightClassCount ? QString::fromLatin1(names[n]) : QString();
}

void THTMLEditView::RefreshView() {
  RefreshStyles();
  Restyle();
}

void THTMLEditView::CollapseRange(int a, int b) {
  if (collapsedMarker_ >= 0) SendScintilla(SCI_MARKERDELETEHANDLE, collapsedMarker_);
  collapsedMarker_ = -1;
  const long lines = SendScintilla(SCI_GETLINECOUNT);
  SendScintilla(SCI_SHOWLINES, 0UL, lines - 1);
  if (!document_ || a >= b) return;
  const long startByte = ByteFromChar(std::max(0, a));
  const long endByte = ByteFromChar(b);
  long first = SendScintilla(SCI_LINEFROMPOSITION, startByte);
  if (SendScintilla(SCI_POSITIONFROMLINE, first) < startByte) ++first;
  const long length = SendScintilla(SCI_GETLENGTH);
  const auto lineEnd = [&](long line) { return line + 1 < lines ? SendScintilla(SCI_POSITIONFROMLINE, line + 1) : length; };
  long last = SendScintilla(SCI_LINEFROMPOSITION, endByte);
  // A line counts when its end, line break included, lies within the range.
  while (last >= first && lineEnd(last) > endByte) --last;
  if (last < first) return;
  SendScintilla(SCI_HIDELINES, static_cast<uintptr_t>(first), last);
  const long markerLine = first > 0 ? first - 1 : last + 1;
  collapsedMarker_ = static_cast<int>(SendScintilla(SCI_MARKERADD, markerLine, CollapsedMarkerNo));
  ApplyCollapsedMarker();
}

void THTMLEditView::ApplyCollapsedMarker() {
  setMarkerForegroundColor(textColors_[hcCollapsed], CollapsedMarkerNo);
  setMarkerBackgroundColor(backColors_[hcCollapsed], CollapsedMarkerNo);
}

void THTMLEditView::SetTagColors(const QString& tagName, const QColor& text, const QColor& back) {
  lexer_->SetTagColors(tagName, text, back);
  if (HighlightStyle() == hsTag) Restyle();
}

int THTMLEditView::StyleAt(int pos) {
  const int byte = ByteFromChar(pos);
  SendScintilla(SCI_COLOURISE, 0, ByteFromChar(pos + 1));
  lexer_->StyleShown(byte, byte + 1);
  return static_cast<int>(SendScintilla(SCI_GETSTYLEAT, byte));
}

// Colours again from the start as far as it is seen; the rest follows as it
// comes into view.
void THTMLEditView::Restyle() {
  SendScintilla(SCI_COLOURISE, 0UL, 0L);
  viewport()->update();
}

void THTMLEditView::ApplyClassStyle(int n) {
  const QColor back = backColors_[n];
  const QColor text = textColors_[n];
  QFont font = editFont_;
  font.setBold(fontStyles_[n] & 1);
  font.setItalic(fontStyles_[n] & 2);
  font.setUnderline(fontStyles_[n] & 4);
  switch (n) {
    case hcInvisible:
      setWhitespaceForegroundColor(text);
      setWhitespaceBackgroundColor(back);
      break;
    case hcSelection:
      setSelectionBackgroundColor(back);
      setSelectionForegroundColor(text);
      break;
    case hcLineNumber:
      setMarginsBackgroundColor(back);
      setMarginsForegroundColor(text);
      setMarginsFont(font);
      break;
    case hcCollapsed:
      ApplyCollapsedMarker();
      SendScintilla(SCI_STYLESETFORE, STYLE_FOLDDISPLAYTEXT, text);
      SendScintilla(SCI_STYLESETBACK, STYLE_FOLDDISPLAYTEXT, back);
      SendScintilla(SCI_STYLESETBOLD, STYLE_FOLDDISPLAYTEXT, font.bold());
      SendScintilla(SCI_STYLESETITALIC, STYLE_FOLDDISPLAYTEXT, font.italic());
      break;
    default:
      lexer_->setColor(text, n);
      lexer_->setPaper(back, n);
      lexer_->setFont(font, n);
      break;
  }
  if (n == hcPlain) {
    lexer_->setDefaultPaper(back);
    lexer_->setDefaultColor(text);
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, back);
    setPaper(back);
  }
}

void THTMLEditView::RefreshStyles() {
  for (int n = 0; n < HighlightClassCount; ++n) ApplyClassStyle(n);
}

void THTMLEditView::SetEditFont(const QFont& font) {
  editFont_ = font;
  lexer_->setDefaultFont(font);
  lexer_->setFont(font, -1);
  // The print margin's column is measured in spaces of the default style:
  // that style takes the editor's font too, or the line stands at a column
  // of some other font.
  SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, font.family().toUtf8().constData());
  SendScintilla(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT,
                long(std::lround(font.pointSizeF() * int(SC_FONT_SIZE_MULTIPLIER))));
  SendScintilla(SCI_STYLESETBOLD, STYLE_DEFAULT, font.bold());
  SendScintilla(SCI_STYLESETITALIC, STYLE_DEFAULT, font.italic());
  RefreshStyles();
  ApplyGutter();
}

int THTMLEditView::GutterFontWidth() const {
  return std::max(1, QFontMetrics(editFont_).horizontalAdvance(QLatin1Char('0')));
}

void THTMLEditView::SetIndentSize(int pixels) {
  indentSize_ = std::max(0, pixels);
  ApplyGutter();
}

void THTMLEditView::SetShowLineNumber(bool on) {
  showLineNumber_ = on;
  ApplyGutter();
}

void THTMLEditView::SetLeftMarginVisible(bool on) {
  leftMarginVisible_ = on;
  ApplyGutter();
}

void THTMLEditView::SetGutterBitmapVisible(bool on) {
  gutterBitmapVisible_ = on;
  // The paws stand at the bookmarks in place of the plain mark.
  std::vector<TBookmark> again;
  again.swap(bookmarks_);
  for (const TBookmark& bookmark : again) {
    const long line = SendScintilla(SCI_MARKERLINEFROMHANDLE, bookmark.handle);
    SendScintilla(SCI_MARKERDELETEHANDLE, bookmark.handle);
    const int handle = static_cast<int>(SendScintilla(SCI_MARKERADD, line, on ? PawMarkerNo : BookmarkMarkerNo));
    bookmarks_.push_back({bookmark.name, handle, bookmark.column});
  }
}

// The gutter is IndentSize pixels wide in all: line numbers (when shown)
// take what the bookmark column leaves.
void THTMLEditView::ApplyGutter() {
  const int total = indentSize_;
  const int numbers = leftMarginVisible_ && showLineNumber_ ? std::max(0, total - BookmarkWidth()) : 0;
  setMarginLineNumbers(NumbersMarginIndex, numbers > 0);
  setMarginWidth(NumbersMarginIndex, numbers);
  setMarginWidth(MarkersMarginIndex, total - numbers);
}

void THTMLEditView::SetRightMarginVisible(bool on) { setEdgeMode(on ? EdgeLine : EdgeNone); }

void THTMLEditView::SetRightMargin(int column) { setEdgeColumn(std::max(0, column)); }

void THTMLEditView::SetColumnMax(int columns) {
  columnMax_ = std::max(1, columns);
  SendScintilla(SCI_SETSCROLLWIDTH, columnMax_ * GutterFontWidth());
}

void THTMLEditView::SetDisplayAll(bool on) {
  displayAll_ = on;
  setWhitespaceVisibility(on ? WsVisible : WsInvisible);
  setEolVisibility(on);
}

// QScintilla keeps the layout of every line while wrapping; each change of
// colour then walks a cache slot for every line of the page, and a large
// page holds its whole layout in memory. The lines on show are enough: the
// rest are wrapped once, in idle time, and need no layout kept.
void THTMLEditView::SetWordWrap(bool on) {
  setWrapMode(on ? WrapWord : WrapNone);
  SendScintilla(SCI_SETLAYOUTCACHE, on ? SC_CACHE_PAGE : SC_CACHE_CARET);
}

void THTMLEditView::SetOverwrite(bool on) {
  if (on == Overwrite()) return;
  setOverwriteMode(on);
}

void THTMLEditView::SetCollapseBlockEnable(bool on) {
  collapseBlock_ = on;
  lexer_->SetFolding(on);
  setFolding(on ? BoxedTreeFoldStyle : NoFoldStyle, FoldMarginIndex);
  SendScintilla(SCI_FOLDDISPLAYTEXTSETSTYLE, on ? SC_FOLDDISPLAYTEXT_BOXED : SC_FOLDDISPLAYTEXT_HIDDEN);
  Restyle();
}

// A block folded by a click shows a marker in the collapsed-block colours
// after its first line.
void THTMLEditView::ShowCollapsedText(int margin, int position) {
  if (margin != FoldMarginIndex || !collapseBlock_) return;
  const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
  if (!(SendScintilla(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG) || SendScintilla(SCI_GETFOLDEXPANDED, line))
    return;
  SendScintilla(SCI_TOGGLEFOLD, line);
  SendScintilla(SCI_TOGGLEFOLDSHOWTEXT, static_cast<uintptr_t>(line), CollapsedText);
}

// --------------------------------------------------------------- bookmarks

void THTMLEditView::SetBookmark(const QString& Name, int pos) {
  RemoveBookmark(Name);
  int column = 0, line = 0;
  GetLineColumn(pos, column, line);
  const int handle =
      static_cast<int>(SendScintilla(SCI_MARKERADD, line, gutterBitmapVisible_ ? PawMarkerNo : BookmarkMarkerNo));
  bookmarks_.push_back({Name, handle, column});
}

void THTMLEditView::RemoveBookmark(const QString& Name) {
  for (auto it = bookmarks_.begin(); it != bookmarks_.end(); ++it) {
    if (it->name == Name) {
      SendScintilla(SCI_MARKERDELETEHANDLE, it->handle);
      bookmarks_.erase(it);
      return;
    }
  }
}

QString THTMLEditView::GetBookmarkName(int i) const {
  return i >= 0 && i < BookmarkCount() ? bookmarks_[static_cast<size_t>(i)].name : QString();
}

int THTMLEditView::BookmarkPosition(const QString& Name) const {
  for (const TBookmark& bookmark : bookmarks_) {
    if (bookmark.name != Name) continue;
    const long line = SendScintilla(SCI_MARKERLINEFROMHANDLE, bookmark.handle);
    if (line < 0) return -1;
    const int lineStart = CharFromByte(static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line)));
    const int lineEnd = CharFromByte(static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, line)));
    return std::min(lineStart + bookmark.column, lineEnd);
  }
  return -1;
}

void THTMLEditView::GotoBookmark(const QString& Name) {
  const int pos = BookmarkPosition(Name);
  if (pos < 0) return;
  SetSelection(pos, pos);
  ScrollCaretIntoView();
}

// A block: a format number, then each bookmark's name and position.
QByteArray THTMLEditView::SaveBookmarks() const {
  QByteArray block;
  QDataStream out(&block, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << qint32(1) << qint32(BookmarkCount());
  for (const TBookmark& bookmark : bookmarks_) out << bookmark.name << qint32(BookmarkPosition(bookmark.name));
  return block;
}

void THTMLEditView::LoadBookmarks(const QByteArray& block) {
  QDataStream in(block);
  in.setVersion(QDataStream::Qt_6_0);
  qint32 format = 0, count = 0;
  in >> format >> count;
  if (in.status() != QDataStream::Ok || format != 1 || count < 0) return;
  std::vector<std::pair<QString, qint32>> read;
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    QString name;
    qint32 pos = 0;
    in >> name >> pos;
    if (in.status() == QDataStream::Ok) read.emplace_back(name, pos);
  }
  for (const auto& [name, pos] : read) {
    if (document_ && pos >= 0 && pos <= document_->Length()) SetBookmark(name, pos);
  }
}

// --------------------------------------------------------------- selection

THTMLEditSelection::THTMLEditSelection(THTMLEditView* view) : QObject(view) {}

THTMLEditView* THTMLEditSelection::View() const { return static_cast<THTMLEditView*>(parent()); }

HTMLTextDocument* THTMLEditSelection::Document() const { return View()->Document(); }

int THTMLEditSelection::Start() const { return View()->SelectionStart(); }

int THTMLEditSelection::End() const { return View()->SelectionEnd(); }

bool THTMLEditSelection::CaretTag(int& start, int& length) const {
  const HTMLTextDocument* document = Document();
  if (!document) return false;
  const THTMLElement element = CaretElement(*document, End(), start);
  length = element.Length;
  return element.Type == etTag;
}

// ---------------------------------------------------------------- printing

void THTMLEditView::PrintTo(QPrinter& printer, const QString& Title) {
  QsciPrinter* sci = dynamic_cast<QsciPrinter*>(&printer);
  std::unique_ptr<QsciPrinter> own;
  if (!sci) {
    own = std::make_unique<QsciPrinter>(QPrinter::HighResolution);
    own->setOutputFormat(printer.outputFormat());
    own->setOutputFileName(printer.outputFileName());
    own->setPageLayout(printer.pageLayout());
    sci = own.get();
  }
  sci->setDocName(Title);
  sci->setWrapMode(WrapWord);
  // Every page is printed, so everything is coloured first.
  lexer_->SetLazy(false);
  SendScintilla(SCI_COLOURISE, 0UL, -1L);
  sci->printRange(this);
  lexer_->SetLazy(true);
}

// The print dialogs belong to the main window and hold the printer with
// the view: a close that takes the document while one is up must take
// neither the dialog nor its printer from under it.
bool THTMLEditView::PrintSetup() {
  if (!printer_) printer_ = std::make_shared<QsciPrinter>(QPrinter::HighResolution);
  const std::shared_ptr<QPrinter> printer = printer_;
  QPageSetupDialog dialog(printer.get(), window());
  return ShowModal(dialog) == QDialog::Accepted;
}

bool THTMLEditView::Print(const QString& Title) {
  if (!printer_) printer_ = std::make_shared<QsciPrinter>(QPrinter::HighResolution);
  const std::shared_ptr<QPrinter> printer = printer_;
  const QPointer<THTMLEditView> open(this);
  QPrintDialog dialog(printer.get(), window());
  if (ShowModal(dialog) != QDialog::Accepted || !open) return false;
  PrintTo(*printer, Title);
  return true;
}

}  // namespace tabrix
