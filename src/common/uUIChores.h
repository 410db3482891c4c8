#pragma once
// The small interface chores many windows share: the status line, the caret
// position, toolbar commands, the yes/no question, the busy cursor, resource
// bitmaps, group boxes, centring, the clipboard's text and a memo's text.

#include <QImage>
#include <QString>
#include <QWidget>

class QStackedWidget;

class QPainter;
class QPlainTextEdit;
class QWidget;

namespace tabrix {

/// The main window's status panel shows two blanks and the text, repainted
/// at once; an empty text leaves the two blanks.
void ShowStatusText(const QString& text);
/// Passes the caret position (0-based, column first) to the main window.
void ShowCaretPosition(int column, int line);
/// Enables or disables a built-in toolbar command (0 to 60); failures are ignored.
void EnableToolbarCommand(int command, bool enabled);

/// A confirmation box (title "Confirm", Yes and No); true when Yes is chosen.
bool AskYesNo(const QString& text);

/// The application's cursor becomes the hourglass; a second call changes nothing.
void HourglassOn();
/// The application's cursor returns to the default.
void HourglassOff();
inline void BusyCursorOn() { HourglassOn(); }
inline void BusyCursorOff() { HourglassOff(); }
/// True while the hourglass is shown.
bool IsHourglassOn();

/// Shows the hourglass for its lifetime, so that no path out of a long
/// operation (an early return, an exception) forgets to restore the cursor.
/// On leaving it puts back whatever state it found.
class TBusyCursor {
 public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool wasOn_;
};

/// Draws the program's pictures by name. The shell installs the one that
/// knows every picture; until then only the bitmaps compiled into the
/// program answer.
class IPictureSource {
 public:
  virtual ~IPictureSource() = default;
  /// The picture of that name at its own size; a null image when there is none.
  virtual QImage Picture(const QString& name) = 0;
};
/// Installs the source the caller keeps alive; nullptr puts back the one
/// that knows only the compiled-in bitmaps.
void InstallPictureSource(IPictureSource* source);
/// The picture the compiled-in bitmaps hold under that name; null when none.
QImage CompiledBitmap(const QString& name);

/// The program's picture of that name; a null image when there is none.
QImage ResourceBitmap(const QString& resourceName);
/// Draws the program's picture of that name with its top-left corner at
/// (x, y); nothing when there is no such picture.
void DrawResourceBitmap(QPainter& canvas, const QString& resourceName, int x, int y);
/// Draws one of two pictures at the paint box's top-left corner: the
/// low-colour one when the screen has 8 or fewer bits per pixel, else the
/// full-colour one. A picture without transparency of its own leaves out
/// the colour of its bottom-left pixel.
void PaintResourceBitmap(QPainter& canvas, const QString& lowColorName, const QString& fullColorName, int screenDepth);
/// The resource name PaintResourceBitmap picks for a screen depth.
QString ResourceBitmapForDepth(const QString& lowColorName, const QString& fullColorName, int screenDepth);

/// A paint box showing the wizards' picture: "bmpHalfWiz" on screens of 8 or
/// fewer bits per pixel, else "bmpFullWiz", at its top-left corner.
class TWizardPicture : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

/// Room the wizards' picture takes at a page's left: the page's contents
/// start right of it.
inline constexpr int kWizardPictureRoom = 150;
/// Moves the wizard picture onto whichever page of the stack is in front,
/// at its top-left corner, each time the page changes.
void ShowOnEveryPage(TWizardPicture* picture, QStackedWidget* pages);

/// Enables or disables each widget directly inside the box, then the box.
void EnableGroupBox(QWidget* box, bool enabled);
/// Centres the control in its parent, never left of or above its origin;
/// nothing without a parent. The size stays.
void CenterInParent(QWidget* control);
/// The clipboard's text; empty when it holds none.
QString GetClipboardText();
/// Shows text in the memo (a CR LF as one line break) and keeps it: while
/// the memo shows what it showed then, MemoText and MemoPageText give back
/// this text as it was given, its line ends and line separators (U+2028)
/// and all, so a memo the user left alone changes nothing.
void SetMemoText(QPlainTextEdit* memo, const QString& text);
/// The memo's text with its lines joined by "\n", every other character as
/// it stands: unlike QPlainTextEdit::toPlainText, a no-break space (U+00A0)
/// stays one. A line break counts whichever key made it: Enter or
/// Shift+Enter. Left alone, the text SetMemoText gave it, with each CR LF
/// as "\n".
QString MemoText(const QPlainTextEdit* memo);
/// The same with its lines joined by the page's line break, CR LF: the text
/// a memo puts into a page. Left alone, the text SetMemoText gave it.
QString MemoPageText(const QPlainTextEdit* memo);

}  // namespace tabrix
