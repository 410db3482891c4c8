#include "common/uColourControls.h"

#include "common/ServiceSlot.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>

namespace tabrix {

namespace {

class TStandInColourControls final : public IColourControls {
 public:
  bool PickColour(QWidget* owner, QColor& colour) override {
    // The hook is asked before a dialog is built, so none appears while it is set. On Cancel, from
    // hook or dialog, colour stays as it was.
    if (ColourPickerHook()) {
      const std::optional<QColor> answer = ColourPickerHook()(colour);
      if (!answer) return false;
      colour = *answer;
      return true;
    }
    QColorDialog dialog(colour, owner);
    if (ShowModal(dialog) != mrOk) return false;
    colour = dialog.selectedColor();
    return true;
  }
  TBrinColourPicker* CreateColourValue(QWidget* parent) override { return new TBrinColourPicker(parent); }
  TColorPanel* CreateColourPanel(QWidget* parent) override { return new TColorPanel(parent); }
};

IColourControls*& Installed() {
  static IColourControls* installed = nullptr;
  return installed;
}

}  // namespace

IColourControls& ColourControls() {
  static TStandInColourControls standIn;
  return Installed() ? *Installed() : standIn;
}

void InstallColourControls(IColourControls* controls) { Installed() = controls; }

namespace {
int KeptLeft(int left, int width, const QRect& screen) {
  // The edge is left plus width because QRect::right() lies one pixel short of it. On a screen
  // from 0 to 1000, a picker 200 wide at 900 moves to 800.
  return left + width > screen.left() + screen.width() ? screen.left() + screen.width() - width : left;
}
}  // namespace

QPoint QuickColourFromMenu(const QRect& mainWindow, int dockTop, QSize picker, const QRect& screen) {
  // A window at 100, 801 wide, with a picker 300 wide gives 100 + 501 / 2 = 350.
  const int left = mainWindow.left() + (mainWindow.width() - picker.width()) / 2;
  int top = dockTop;
  if (top + picker.height() > screen.top() + screen.height()) top = screen.top() + screen.height() - picker.height();
  return {KeptLeft(left, picker.width(), screen), top};
}

QPoint QuickColourFromButton(const QRect& button, QSize picker, const QRect& screen) {
  return {KeptLeft(button.left(), picker.width(), screen), button.top() - picker.height()};
}

void ShowQuickColourBelowMenu(QWidget* mainWindow) {
  QWidget* picker = ColourControls().CreateQuickColour();
  if (!picker) return;
  if (!mainWindow) mainWindow = QApplication::activeWindow();
  QRect window;
  int top = 0;
  if (mainWindow) {
    window = mainWindow->frameGeometry();
    const QMenuBar* menu = mainWindow->findChild<QMenuBar*>();
    // The lower edge of a visible menu bar, in screen coordinates; without one, the top of the
    // window's area inside its frame.
    top = menu && menu->isVisible() ? menu->mapToGlobal(QPoint(0, menu->height())).y()
                                    : mainWindow->mapToGlobal(QPoint(0, 0)).y();
  }
  QScreen* screen = mainWindow && mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
  // With no screen known, an area this large keeps the limits from moving the picker.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
  const QPoint at = QuickColourFromMenu(window, top, picker->size(), area);
  picker->move(at);
  picker->show();
  picker->raise();
  picker->activateWindow();
}

TColourPickerHook& ColourPickerHook() {
  static TColourPickerHook hook;
  return hook;
}

QString ColourToHexText(const QColor& colour) {
  return QStringLiteral("%1%2%3")
      .arg(colour.red(), 2, 16, QLatin1Char('0'))
      .arg(colour.green(), 2, 16, QLatin1Char('0'))
      .arg(colour.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

TBrinColourPicker::TBrinColourPicker(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  edit_ = new QLineEdit(this);
  edit_->setMaxLength(6);
  edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), edit_));
  button_ = new QToolButton(this);
  button_->setText(QStringLiteral("..."));
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  // A click, a Tab or the label's mnemonic on the control lands in its entry.
  setFocusProxy(edit_);
  connect(edit_, &QLineEdit::textChanged, this, [this] { Evaluate(); });
  connect(button_, &QToolButton::clicked, this, [this] {
    emit OnClick();
    // While the text is incomplete color_ holds the button face, which is no choice of the user's,
    // so the picker starts at black. OnClick has fired by now, so a handler's change to the text
    // counts.
    QColor colour = valid_ ? color_ : QColor(Qt::black);
    if (ColourControls().PickColour(this, colour)) SetText(ColourToHexText(colour));
  });
  Evaluate();
}

QString TBrinColourPicker::Text() const { return edit_->text(); }

void TBrinColourPicker::SetText(const QString& text) {
  // QLineEdit does not signal textChanged for an equal text, so Evaluate is called directly to
  // fire OnChange all the same.
  if (edit_->text() == text) Evaluate();
  else edit_->setText(text);
}

void TBrinColourPicker::Evaluate() {
  const QString text = edit_->text();
  // The length is tested as well because QColor also accepts shorter forms: "F80" would pass as
  // "#F80", but here it is still incomplete.
  valid_ = text.size() == 6 && QColor::isValidColorName(QLatin1Char('#') + text);
  color_ = valid_ ? QColor(QLatin1Char('#') + text) : palette().color(QPalette::Button);
  // Only the button's palette is tinted; the control's own keeps the normal face colour, which the
  // line above falls back on.
  QPalette p = button_->palette();
  p.setColor(QPalette::Button, color_);
  button_->setPalette(p);
  emit OnChange();
}

namespace {
const TServiceSlotRegistration registered{"ColourControls", [] { return Installed() == nullptr; }};
}  // namespace

}  // namespace tabrix
