#pragma once
// The HTML editing control: a QScintilla view of one document server. The
// server owns the text and the editing history; the view mirrors it both
// ways. What is typed here goes into the server as a replacement; what
// changes in the server (a caller, an undo, a load) is pushed back without
// echo. QScintilla keeps no history of its own.
//
// Every position this class takes or gives is a server character (a QString
// index). QScintilla counts UTF-8 bytes; the two meet only in this class and
// its lexer.

#include "components/uHTMLEditCompletion.h"
#include "components/uHTMLEditPositions.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace tabrix {

class HTMLSyntaxManager;
class HTMLTextDocument;
class THTMLUndoAction;
class THTMLEditLexer;
/// A text as the edit view hands it to its control: its UTF-8 bytes, with
/// marks that tie bytes to characters. Made apart from any view, so a worker
/// may make it for a long text.
struct TViewText {
  QByteArray Bytes;
  std::vector<TPositionMark> Marks;
  int Length = 0;  // in characters
};
/// The view's form of a text of length characters, piece(from, to) giving
/// the characters [from, to).
TViewText MakeViewText(int length, const std::function<QString(int, int)>& piece);

class THTMLEditView;

/// What the view hands the property sheet: the document, the two ends of
/// the selection and the tag at the caret, with a signal when they change.
class THTMLEditSelection : public QObject {
  Q_OBJECT

 public:
  explicit THTMLEditSelection(THTMLEditView* view);
  THTMLEditView* View() const;
  HTMLTextDocument* Document() const;
  int Start() const;
  int End() const;
  /// The tag holding the caret (at the end of the text, the last tag): its
  /// first position and length; false when there is none.
  bool CaretTag(int& start, int& length) const;

 signals:
  void Changed();
};

class THTMLEditView : public QsciScintilla {
  Q_OBJECT

 public:
  explicit THTMLEditView(QWidget* parent = nullptr);
  ~THTMLEditView() override;

  // --- The document ---
  /// Shows document (or nothing when null); the view keeps no text of its own.
  /// With prepared, the text as MakeViewText made it for this document's
  /// text, which the view then need not convert itself.
  void SetDocument(HTMLTextDocument* document, TViewText* prepared = nullptr);
  HTMLTextDocument* Document() const { return document_; }
  /// The tag definitions for colours and completion; by default the
  /// document's own.
  void SetSyntaxManager(const HTMLSyntaxManager* syntax);
  const HTMLSyntaxManager* SyntaxManager() const;

  /// Server character position of a QScintilla byte position and back.
  int CharFromByte(int byte) const;
  int ByteFromChar(int position) const;

  // --- Selection, caret and positions ---
  /// The anchor and the caret: the two ends in either order.
  int SelectionStart() const;
  int SelectionEnd() const;
  /// Selects from Start (anchor) to End (caret); equal ends place the caret.
  void SetSelection(int Start, int End);
  /// Scrolls the caret into view. With word wrap on only the lines shown
  /// are wrapped now; the rest are wrapped in idle time.
  void ScrollCaretIntoView();
  /// QScintilla has idle work left (with word wrap on: lines to wrap).
  bool IdleWorkPending() const;
  /// True while QScintilla and the server hold the same text, so that places
  /// map between the two. Not while a change of the server is being pushed
  /// into QScintilla, while a change QScintilla made is yet to reach the
  /// server (inside a key's step), after the server refused one for want of
  /// memory, or while the view shows nothing of its document.
  bool HoldsServerText() const { return !applyingServer_ && pending_.byte < 0 && !refused_ && inStep_; }
  /// False while the view shows nothing of its document because QScintilla
  /// found no room for its text (it then takes no typing either): what the
  /// document holds is then not what the user sees.
  bool ShowsDocument() const { return inStep_; }
  /// Tries to show the document's text again where it did not; true when
  /// the view shows it.
  bool ShowDocumentAgain();
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool hide);
  /// The two ends of the word at pos (equal when there is none).
  void GetWordBounds(int pos, int& WordStart, int& WordEnd) const;
  void SelectWordAt(int pos);
  /// Nearest position to a point in the view's coordinates.
  int PositionFromPoint(int x, int y) const;
  QPoint PointFromPosition(int pos) const;
  /// 0-based column (in characters) and line of pos.
  void GetLineColumn(int pos, int& Column, int& Line) const;
  /// The position of the bracket matching the one at pos, or the start of
  /// the tag matching the tag that holds pos; -1 when there is none.
  int GetMatchingPosition(int pos) const;
  bool IsPointInGutter(int x, int y) const;

  // --- Editing ---
  void Undo();
  void Redo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  /// Closes the completion list and tips.
  void ClosePopups();
  /// Back to the top with nothing selected, as after loading a new text.
  void ResetView();

  // --- Display ---
  int HighlightStyle() const;
  void SetHighlightStyle(int style);
  void SetHighlightBackColor(int n, const QColor& color);
  void SetHighlightTextColor(int n, const QColor& color);
  /// Style bits: 1 bold, 2 italic, 4 underline; -1 keeps the class's style.
  void SetHighlightFontStyle(int n, int style);
  QColor GetHighlightBackColor(int n) const;
  QColor GetHighlightTextColor(int n) const;
  /// Style bits of a class (1 bold, 2 italic, 4 underline); 0 outside the classes.
  int GetHighlightFontStyle(int n) const;
  /// The number of highlight classes, class 0 (the plain text) included.
  int FormatCount() const;
  /// The name of a class as the colour settings show it; empty outside them.
  static QString GetHighlightClassName(int n);
  /// Paints the whole view again with the current classes.
  void RefreshView();
  /// Hides the lines lying wholly inside the characters [a, b) under one
  /// marker in the collapsed-block colours; an earlier collapse is undone
  /// first. A range holding no whole line hides nothing.
  void CollapseRange(int a, int b);
  void SetTagColors(const QString& tagName, const QColor& text, const QColor& back);
  /// The style QScintilla holds at a character (for tests and the sample view).
  int StyleAt(int pos);

  QFont EditFont() const { return editFont_; }
  void SetEditFont(const QFont& font);
  void SetBackColor(const QColor& color) { SetHighlightBackColor(0, color); }
  void SetAutoIndentEnabled(bool on) { setAutoIndent(on); }
  void SetAutoConvert(bool on) { autoConvert_ = on; }
  void SetDragDropEdit(bool on) { dragDropEdit_ = on; }
  void SetSmoothRefresh(bool) {}
  void SetMouseSelectionEnable(bool on) { mouseSelection_ = on; }
  void SetKeySelectionEnable(bool on) { keySelection_ = on; }

  /// Width of the whole left gutter in pixels.
  int IndentSize() const { return indentSize_; }
  void SetIndentSize(int pixels);
  int GutterFontWidth() const;
  bool ShowLineNumber() const { return showLineNumber_; }
  void SetShowLineNumber(bool on);
  bool LeftMarginVisible() const { return leftMarginVisible_; }
  void SetLeftMarginVisible(bool on);
  int BookmarkWidth() const { return 16; }
  bool GutterBitmapVisible() const { return gutterBitmapVisible_; }
  void SetGutterBitmapVisible(bool on);
  void SetRightMarginVisible(bool on);
  void SetRightMargin(int column);
  int ColumnMax() const { return columnMax_; }
  void SetColumnMax(int columns);
  int TabSize() const { return tabWidth(); }
  void SetTabSize(int size) { setTabWidth(size); }
  bool DisplayAll() const { return displayAll_; }
  void SetDisplayAll(bool on);
  bool WordWrap() const { return wrapMode() != WrapNone; }
  void SetWordWrap(bool on);
  bool Overwrite() const { return overwriteMode(); }
  void SetOverwrite(bool on);
  void SetCollapseBlockEnable(bool on);

  // --- Completion and tips ---
  void SetCodeCompletion(bool on) { codeCompletion_ = on; }
  /// How completion starts (a TCompletionMode): only on Ctrl+Space inside a
  /// tag, also by itself inside a tag, or also on a tag's name.
  void SetCodeCompletionMode(int mode) { codeCompletionMode_ = mode; }
  int CodeCompletionMode() const { return codeCompletionMode_; }
  void SetCodeCompletionTimeDelay(int ms) { completionTimer_.setInterval(std::max(0, ms)); }
  int CodeCompletionTimeDelay() const { return completionTimer_.interval(); }
  /// Tips where the mouse rests: what is wrong with unreadable markup
  /// (AutoHint) and the description of a tag or attribute (AutoDoc).
  void SetAutoHint(bool on);
  void SetAutoDoc(bool on);
  void SetAutoCloseBracket(bool on) { autoCloseBracket_ = on; }
  /// Offers what fits at the caret now: a list, or a request event.
  void ShowCodeCompletion();
  /// The words of the completion list on show (empty when none is).
  QStringList CompletionItems() const { return completionItems_; }

  /// The selection as the property sheet follows it.
  THTMLEditSelection* Selection() const { return selection_; }

  // --- Bookmarks ---
  /// Sets (or moves) the bookmark Name to pos.
  void SetBookmark(const QString& Name, int pos);
  void RemoveBookmark(const QString& Name);
  int BookmarkCount() const { return static_cast<int>(bookmarks_.size()); }
  QString GetBookmarkName(int i) const;
  /// The position of a bookmark, or -1.
  int BookmarkPosition(const QString& Name) const;
  void GotoBookmark(const QString& Name);
  QByteArray SaveBookmarks() const;
  void LoadBookmarks(const QByteArray& block);

  // --- Printing ---
  /// Prints the document on printer (titled Title in the page header).
  void PrintTo(QPrinter& printer, const QString& Title);
  /// Asks for the printer and prints; false when cancelled.
  bool Print(const QString& Title);
  /// The page and printer dialog; the choice is kept for Print.
  bool PrintSetup();

 signals:
  void SelectionChanged(int nStart, int nEnd);
  /// Raised synchronously for every change of the document's text.
  void DocumentChanged(int nAction, int nChangeAt, int nChangeCount);
  void EditModeToggled(bool bOverwrite);
  /// A key one of the window's commands owns was pressed here; raised before
  /// the command is looked up, so that the command states can be brought up
  /// to date first.
  void CommandKeyPressed();
  /// Setting Key to 0 consumes the key.
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift);
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  /// Something from outside the view is dragged over it; setting Accept
  /// takes the drop for DragDrop, else the view drops the text it carries.
  void DragOver(const QMimeData* Data, int X, int Y, bool& Accept);
  void DragDrop(const QMimeData* Data, int X, int Y);
  void SyntaxObjectChanged(int nType, const QString& strPrimary, const QString& strSecondary);
  void RequestURL(bool& bDispatched, QString& Value, bool& bAccepted);
  void RequestHTML(bool& bDispatched, QString& Value, bool& bAccepted);
  void RequestPicture(bool& bDispatched, QString& Value, bool& bAccepted);
  void RequestSound(bool& bDispatched, QString& Value, bool& bAccepted);
  void RequestJava(bool& bDispatched, QString& Value, bool& bAccepted);
  void RequestDirectory(bool& bDispatched, QString& Value, bool& bAccepted);
  void RequestFont(bool& bDispatched, QString& Value, bool& bAccepted);
  void RequestColor(bool& bDispatched, quint32& Color, bool& bAccepted);
  void RequestAnimation();

 public slots:
  void undo() override { Undo(); }
  void redo() override { Redo(); }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The step the keys typed last went into, and where they left things.
  struct TTypingRun {
    const THTMLUndoAction* step = nullptr;
    QString description;
    quint64 revision = 0;
    long caret = -1;
  };
  TTypingRun typingRun_;

  struct TBookmark {
    QString name;
    int handle;  // QScintilla marker handle: follows its line through edits
    int column;  // characters from the line's start
  };

  // A change QScintilla announced and is making: passed to the server once
  // it is made, so that both sides then count the same text.
  struct TPendingChange {
    int byte = -1;  // -1: none
    int length = 0;
    int startChar = 0;
    int removedChars = 0;
    bool insert = false;
  };

  // A key one of the window's commands owns: the editor's own binding for
  // it gives way, whether the command can run now or not.
  bool IsCommandKey(const QKeyEvent* event) const;
  /// Ctrl+Space where completion has something to offer.
  bool AsksForCompletion(const QKeyEvent* event) const;
  void OnServerReplaced(int position, int removedLength, int insertedLength);
  void PushChange(int position, int removedLength, int insertedLength);
  void ShowAgainAfterNoMemory(int caret);
  void TellNoMemoryToShow();
  void TellNoMemoryLater(const QString& text);
  // Runs what follows a change both the document and the view hold (the
  // colouring, the news of the caret to the window's panels and status
  // line): memory that runs out there leaves the change made, and the user
  // is told once that the window is not up to date (TellNotUpToDate).
  template <typename Action>
  void AfterChange(Action&& action);
  void TellNotUpToDate();
  // The server refused a change QScintilla made (it had no room for it).
  void RefusedByServer();
  // Runs a step of the user's all or nothing: see the definition.
  template <typename Action>
  void WholeStep(Action&& action);
  // Gives the view the server's text anew with the selection it has now.
  std::function<void()> RefillKeeping();
  // The whole text anew in a new QScintilla document; false, with the view
  // empty and read-only, where QScintilla has no room for it.
  bool RefillView();
  void OnViewModified(int position, int modificationType, const char* text, int length);
  void FlushPendingChange();
  // Runs action with QScintilla announcing only the changes it is about to
  // make; see the definition.
  template <typename Action>
  void Quietly(Action&& action);
  TPositionMark MarkBeforeByte(int byte) const;
  TPositionMark MarkBeforeChar(int position) const;
  bool AddMarkAfter(TPositionMark& mark) const;
  int CountChars(int fromByte, int toByte) const;
  QString BytesAsText(int fromByte, int toByte) const;
  void NotifyAccessibleChange(int position, const QString& removed, const QString& inserted);
  void OnUpdateUI(int updated);
  void CheckSelection();
  void CheckSyntaxObject();
  void PushWholeText(TViewText* prepared);
  // Puts bytes in place of QScintilla's bytes from startByte to endByte.
  void ReplaceBytes(int startByte, int endByte, const QByteArray& bytes);
  // Converts the document's text [from, to) a piece at a time and inserts
  // each at atByte and on; the position marks go to marks. The bytes
  // inserted.
  int InsertInPieces(int atByte, int from, int to, std::vector<TPositionMark>& marks);
  // Runs a user action of QScintilla as one step of the server's history.
  template <typename Action>
  void AsUserStep(const QString& description, Action&& action);
  // A typed key as a step of the history: characters typed one after
  // another make one "Typing" step, key deletions one "Delete" step, until
  // the caret moves, something else changes the text or a command runs.
  template <typename Action>
  void AsKeyStep(const QString& description, Action&& action);
  void EndTypingRun() { typingRun_ = {}; }
  void AfterCharTyped(const QString& typed);
  void InsertAtCaret(const QString& text, const QString& description);
  void ShowRequest(const TCompletionContext& context);
  void ApplyDwell();
  void ShowCollapsedText(int margin, int position);
  void ApplyCollapsedMarker();
  void OnDwellStart(int position);
  void ApplyClassStyle(int n);
  void ApplyGutter();
  void RefreshStyles();
  void Restyle();
  bool IsSelfDrag(const QDropEvent* event) const;
  template <typename Event, typename Base>
  void DragOverHere(Event* event, Base base);

  QPointer<HTMLTextDocument> document_;
  const HTMLSyntaxManager* syntax_ = nullptr;
  THTMLEditLexer* lexer_ = nullptr;
  bool applyingServer_ = false;  // pushing a server change into QScintilla
  bool applyingView_ = false;    // passing a QScintilla change to the server
  bool asciiOnly_ = true;        // the whole text is ASCII: bytes are characters
  bool inStep_ = true;           // QScintilla holds the server's whole text
  bool noMemoryToTell_ = false;  // a failed push is yet to be told
  bool staleTold_ = false;       // told the window is not up to date, and it has not been since
  bool staleNow_ = false;        // something of the paint under way found no memory
  bool refused_ = false;         // QScintilla holds a change the server refused
  mutable TPositionMarks marks_;  // bytes and characters at the same places
  int quietDepth_ = 0;
  bool textChangedQuietly_ = false;
  TPendingChange pending_;

  QColor backColors_[16];
  QColor textColors_[16];
  int fontStyles_[16] = {};
  int collapsedMarker_ = -1;  // marker handle of CollapseRange's hidden lines
  QFont editFont_;

  // While QScintilla still wraps in idle time, the caret keys' moves made
  // here without QScintilla's own commands, which wrap every line first;
  // false for a key left to QScintilla.
  bool MoveCaretWhileWrapping(const QKeyEvent* event);
  bool BlankBetween(long start, long end) const;
  long WordStartBefore(long pos) const;
  long WordStartAfter(long pos) const;
  long PositionRowsAway(long caret, int direction);
  long PositionPageAway(long caret, int direction);
  void PaintWrappingShownLines();
  // With word wrap on, the caret is kept in view while the paint wraps the
  // lines around it.
  void KeepCaretShownWhileWrapping();
  bool CaretShown() const;
  void StyleShownLines();

  bool hideSelection_ = false;
  bool keepCaretShown_ = false;  // a scroll to the caret waits for its lines' wrap
  // The column an Up or Down made here keeps, as QScintilla keeps its own,
  // and where that move left the caret.
  long caretX_ = 0;
  long caretXAt_ = -1;
  bool autoConvert_ = false;
  bool dragDropEdit_ = true;
  bool mouseSelection_ = true;
  bool keySelection_ = true;
  int indentSize_ = 0;
  bool showLineNumber_ = false;
  bool leftMarginVisible_ = true;
  bool gutterBitmapVisible_ = false;
  bool collapseBlock_ = false;
  int columnMax_ = 1024;
  bool displayAll_ = false;

  bool codeCompletion_ = true;
  int codeCompletionMode_ = 0;
  bool autoHint_ = false;
  bool autoDoc_ = false;
  bool autoCloseBracket_ = false;
  QTimer completionTimer_;
  QStringList completionItems_;

  THTMLEditSelection* selection_ = nullptr;
  std::vector<TBookmark> bookmarks_;
  // Shared with a print dialog that is up, which may outlive the view.
  std::shared_ptr<QPrinter> printer_;

  int lastSelStart_ = -1;
  int lastSelEnd_ = -1;
  int lastSyntaxType_ = -2;
  QString lastPrimary_;
  QString lastSecondary_;
};

}  // namespace tabrix
