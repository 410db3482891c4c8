/*
 * Gathers small helpers that windows call for status text, the busy cursor, pictures, layout and
 * memo text. Status and toolbar calls pass on to MainWindowServices(), while the last command's
 * text and the hourglass flag are kept here for the whole process. Pictures are fetched by name
 * through a replaceable source, with the bitmaps in the Qt resources as the default. The memo
 * functions work as a set: SetMemoText stores what it was given on the widget, and the two readers
 * compare against that before they use the document's own text.
 */
#include "common/uUIChores.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextDocument>
#include <QWidget>

#include <optional>

#include "common/MainWindowServices.h"
#include "common/ServiceSlot.h"
#include "common/uPreviewStatus.h"
#include "platform/MessageDlg.h"

namespace tabrix {

namespace {
// Qt stacks override cursors, so this flag keeps at most one pushed from here: one HourglassOff
// undoes several HourglassOn calls.
bool hourglassOn = false;

// The program's bitmaps live among its Qt resources under this folder.
QString BitmapResourcePath(const QString& name) { return QStringLiteral(":/bitmaps/") + name + QStringLiteral(".png"); }

QString& LastCommandStatus() {
  static QString text;
  return text;
}
}  // namespace

void ShowStatusText(const QString& text) {
  LastCommandStatus() = text;
  MainWindowServices().SetStatusPanelText(QStringLiteral("  ") + text);
}

// Leaves LastCommandStatus() alone, so LastStatusText() still gives the last command's text while
// a preview shows.
void ShowPreviewStatusText(const QString& text) { MainWindowServices().SetStatusPanelText(QStringLiteral("  ") + text); }

QString LastStatusText() { return LastCommandStatus(); }

void ShowCaretPosition(int column, int line) { MainWindowServices().ShowCaretPosition(column, line); }

void EnableToolbarCommand(int command, bool enabled) {
  try {
    MainWindowServices().EnableToolbarCommand(command, enabled);
  } catch (...) {
    // A toolbar that cannot follow a command state is no reason to stop the caller.
  }
}

bool AskYesNo(const QString& text) { return MessageDlg(text, mtConfirmation, mbYes | mbNo) == mrYes; }

void HourglassOn() {
  if (hourglassOn) return;
  hourglassOn = true;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void HourglassOff() {
  if (!hourglassOn) return;
  hourglassOn = false;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
}

bool IsHourglassOn() { return hourglassOn; }

// The flag is read before HourglassOn() changes it. A nested instance therefore finds true and
// leaves the hourglass to the outer one.
TBusyCursor::TBusyCursor() : wasOn_(hourglassOn) { HourglassOn(); }

TBusyCursor::~TBusyCursor() {
  if (!wasOn_) HourglassOff();
}

namespace {

class TCompiledBitmaps final : public IPictureSource {
 public:
  // Must not go through ResourceBitmap, which asks the installed source and would come back here
  // without end.
  QImage Picture(const QString& name) override { return CompiledBitmap(name); }
};

TServiceSlot<IPictureSource, TCompiledBitmaps> pictureSource;
const TServiceSlotRegistration pictureRegistration{"ProgramPictures", [] { return pictureSource.HoldsStandIn(); }};

}  // namespace

void InstallPictureSource(IPictureSource* source) { pictureSource.Install(source); }

QImage CompiledBitmap(const QString& name) {
  return name.isEmpty() ? QImage() : QImage(BitmapResourcePath(name));
}

QImage ResourceBitmap(const QString& resourceName) { return pictureSource.Get().Picture(resourceName); }

void DrawResourceBitmap(QPainter& canvas, const QString& resourceName, int x, int y) {
  const QImage bitmap = ResourceBitmap(resourceName);
  if (!bitmap.isNull()) canvas.drawImage(x, y, bitmap);
}

QString ResourceBitmapForDepth(const QString& lowColorName, const QString& fullColorName, int screenDepth) {
  return screenDepth <= 8 ? lowColorName : fullColorName;
}

void PaintResourceBitmap(QPainter& canvas, const QString& lowColorName, const QString& fullColorName, int screenDepth) {
  QImage image = ResourceBitmap(ResourceBitmapForDepth(lowColorName, fullColorName, screenDepth));
  if (image.isNull()) return;
  if (image.hasAlphaChannel()) {
    canvas.drawImage(0, 0, image);
    return;
  }
  // The key colour is read before the conversion; the null check above guarantees that this pixel
  // exists.
  const QRgb transparent = image.pixel(0, image.height() - 1);
  // ARGB32 gives four bytes per pixel, which the QRgb access to each scan line relies on, and an
  // alpha channel to clear.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Alpha is forced to opaque on both sides so that only the colour counts. With 0xffff00ff at
    // the bottom left, each pixel of colour ff00ff becomes 0, fully transparent.
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xff000000u) == (transparent | 0xff000000u)) line[x] = 0;
  }
  canvas.drawImage(0, 0, image);
}

void TWizardPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintResourceBitmap(painter, QStringLiteral("bmpHalfWiz"), QStringLiteral("bmpFullWiz"), depth());
}

void ShowOnEveryPage(TWizardPicture* picture, QStackedWidget* pages) {
  // Placed at x = 8, the picture ends at 138, within the 150 of kWizardPictureRoom.
  picture->setFixedSize(130, 260);
  const auto follow = [picture, pages] {
    QWidget* page = pages->currentWidget();
    if (!page) return;
    // setParent hides the widget, so show() has to follow; raise() puts it above the page's other
    // children.
    if (picture->parentWidget() != page) picture->setParent(page);
    picture->move(8, 8);
    picture->show();
    picture->raise();
  };
  // With the picture as context object, the connection ends when the picture is destroyed.
  QObject::connect(pages, &QStackedWidget::currentChanged, picture, follow);
  // The signal comes only on a change, so the page already in front is served here.
  follow();
}

void EnableGroupBox(QWidget* box, bool enabled) {
  if (!box) return;
  // Each direct child gets the state itself, so enabling the box also enables a child that was
  // disabled on its own.
  for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enabled);
  box->setEnabled(enabled);
}

void CenterInParent(QWidget* control) {
  if (!control || !control->parentWidget()) return;
  const QWidget* parent = control->parentWidget();
  // A parent 400 wide and a control 100 wide give 200 - 50 = 150; a control 500 wide would give
  // -50 and is held at 0.
  const int left = std::max(0, parent->width() / 2 - control->width() / 2);
  const int top = std::max(0, parent->height() / 2 - control->height() / 2);
  control->move(left, top);
}

QString GetClipboardText() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  return QGuiApplication::clipboard()->text();
}

namespace {

// What SetMemoText gave a memo, and the raw text it showed for it.
constexpr char kMemoGiven[] = "tabrixMemoGiven";
constexpr char kMemoShown[] = "tabrixMemoShown";

// The text the memo was given while it still shows what it showed for it
// (typed over and back counts as left alone); nothing once it differs.
std::optional<QString> UntouchedMemoText(const QPlainTextEdit* memo) {
  // An invalid property means SetMemoText never ran on this memo; an empty text given to it is
  // still valid.
  const QVariant given = memo->property(kMemoGiven);
  if (!given.isValid() || memo->document()->toRawText() != memo->property(kMemoShown).toString()) return std::nullopt;
  return given.toString();
}

}  // namespace

void SetMemoText(QPlainTextEdit* memo, const QString& text) {
  memo->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  memo->setProperty(kMemoGiven, text);
  // Read back from the document because Qt turns line breaks into paragraph separators. After
  // "a\r\nb" the memo shows "a", U+2029, "b", while the given text keeps its CR LF.
  memo->setProperty(kMemoShown, memo->document()->toRawText());
}

QString MemoText(const QPlainTextEdit* memo) {
  if (const std::optional<QString> given = UntouchedMemoText(memo))
    return QString(*given).replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // The raw text parts its lines with paragraph separators (Enter) and line
  // separators (Shift+Enter) and keeps every other character; toPlainText
  // would also make each no-break space a blank.
  return memo->document()
      ->toRawText()
      .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
      .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

QString MemoPageText(const QPlainTextEdit* memo) {
  // An untouched text goes back unconverted, so a lone "\n" in it does not become CR LF.
  if (const std::optional<QString> given = UntouchedMemoText(memo)) return *given;
  return MemoText(memo).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

}  // namespace tabrix
