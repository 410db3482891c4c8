#pragma once
// The navigation bar of the main window: jumps to the top, the bottom, the
// HEAD and BODY tags, the matching character, the next or previous tag or
// error, a line number and a bookmark of the active document. Also where
// the quick colour picker opens, and the image tip over an image tag in
// the editor.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tabrix {

class TfrmMain;

/// The active document as the jumps see it; positions are 0-based.
class INavigationDocument {
 public:
  virtual ~INavigationDocument() = default;
  virtual int DocLength() = 0;
  virtual int GetSelStart() = 0;
  virtual int GetSelEnd() = 0;
  virtual void SelectRange(int start, int length) = 0;
  virtual void SetCaretPos(int position) = 0;
  /// The position of text from start on, ignoring case; negative when absent.
  virtual int FindText(const QString& text, int start) = 0;
  virtual void GotoBodyStart() = 0;
  virtual void GotoMatching(int position) = 0;
  /// The next or previous element of the type (4 tag, 2 error); -1 when none.
  virtual int FindNextElement(int type, int position) = 0;
  virtual int FindPrevElement(int type, int position) = 0;
  /// The 1-based line of the selection's end.
  virtual int GetCurrentLine() = 0;
  /// The first position of the 0-based line; -1 out of range.
  virtual int GetLineStart(int line) = 0;
  /// Every bookmark's name followed by ",".
  virtual QString GetBookmarkNames() = 0;
  virtual void GotoBookmark(const QString& name) = 0;
  /// The document takes the focus and scrolls its caret into view.
  virtual void FocusAndShowCaret() = 0;
};

/// The line box and the bookmark box as the jumps see them.
class INavigationBoxes {
 public:
  virtual ~INavigationBoxes() = default;
  virtual QString LineText() = 0;
  virtual void SetLineText(const QString& text) = 0;
  virtual void SetBookmarkNames(const QStringList& names) = 0;
  virtual QString BookmarkText() = 0;
  /// Both boxes on or off while a jump runs.
  virtual void SetBoxesEnabled(bool enabled) = 0;
};

class TNavigator {
 public:
  using TDocumentSource = std::function<INavigationDocument*()>;
  TNavigator(TDocumentSource document, INavigationBoxes& boxes) : document_(std::move(document)), boxes_(boxes) {}

  void GotoTop();
  void GotoBottom();
  /// The caret goes just after "<HEAD>"; it stays where it is without one.
  void GotoHead();
  void GotoBody();
  void GotoMatching();
  void NextTag() { ElementJump(4, true); }
  void PreviousTag() { ElementJump(4, false); }
  void NextError() { ElementJump(2, true); }
  void PreviousError() { ElementJump(2, false); }

  /// A click in the line box shows the current line.
  void editLineNoMouseDown();
  /// Enter in the line box goes to its line.
  void editLineNoKeyUp(int key);
  void spinLineNoUpClick() { SpinLine(+1); }
  void spinLineNoDownClick() { SpinLine(-1); }
  /// Goes to the line the box names; a number out of range or not a number
  /// sets the box back to the current line and moves nothing.
  void GoToLineNumber();
  /// The bookmark box gets the focus: it lists the document's bookmarks by
  /// their short names.
  void cmbBookMarkEnter();
  /// A bookmark chosen in the box: the document goes there.
  void cmbBookMarkChange();

 private:
  template <typename F>
  void Navigate(F jump);
  void ElementJump(int type, bool forward);
  void SpinLine(int step);
  void ResetLineBox(INavigationDocument& doc);

  TDocumentSource document_;
  INavigationBoxes& boxes_;
};

/// The picture an image tip shows for the element under the mouse: the
/// local file of an image tag's SRC (a "file:" address turned into its
/// path, a relative one taken from the document's folder) when that file
/// exists; empty otherwise.
QString ImageTipFile(const QString& elementText, const QString& documentFile);

/// Makes the tip window that shows a picture: the document's thumbnail tip
/// (TfrmTooltip) unless a test installs its own.
class IImageTipWindows {
 public:
  virtual ~IImageTipWindows() = default;
  /// A shown tip window owned by owner, with the picture placed at the
  /// screen point; null when the picture cannot be read.
  virtual QWidget* ShowImageTip(QWidget* owner, const QString& fileName, QPoint at) = 0;
};
IImageTipWindows& ImageTipWindows();
/// Installs tip windows the caller keeps alive; nullptr puts the stand-in back.
void InstallImageTipWindows(IImageTipWindows* windows);

/// Binds the navigation controls, the quick colour button and the image
/// tip of the main window, and installs the main window's answers to the
/// jumps, the external preview and the Recent menu.
void InstallNavigation(TfrmMain& main);

}  // namespace tabrix
