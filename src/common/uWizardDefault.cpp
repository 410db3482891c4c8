#include "common/uWizardDefault.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace tabrix {

namespace {

bool Pressable(QDialog* wizard, QAbstractButton* button) {
  return button && button->isVisibleTo(wizard) && button->isEnabled();
}

bool IsEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A control a value is typed or chosen in by keys: a line, a text, a
// drop-down or a spin box. The line of a drop-down or a spin box stands for
// its box.
QWidget* BoxOf(QWidget* widget) {
  if (QWidget* parent = widget->parentWidget();
      parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
    widget = parent;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->isReadOnly() ? nullptr : line;
  if (auto* text = qobject_cast<QTextEdit*>(widget)) return text->isReadOnly() ? nullptr : text;
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) return text->isReadOnly() ? nullptr : text;
  if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)) return widget;
  return nullptr;
}

// The first box inside scope met from `from` in the order Tab takes (or
// against it) that can have the caret now; none when there is none.
QWidget* NextBox(QWidget* scope, QWidget* from, bool forward) {
  const auto step = [forward](QWidget* w) { return forward ? w->nextInFocusChain() : w->previousInFocusChain(); };
  for (QWidget* w = step(from); w && w != from; w = step(w)) {
    if (!scope->isAncestorOf(w)) continue;
    QWidget* box = BoxOf(w);
    if (box && box->isVisibleTo(scope) && box->isEnabled() && (box->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
      return box;
  }
  return nullptr;
}

// The first box of a wizard's page in the order Tab takes that can have the
// caret now; none on a page of text and choices.
QWidget* FirstBox(QWidget* page) { return NextBox(page, page, true); }

// The stacks of a wizard's pages: those no other stack holds (a page's own
// stack of panels is part of that page), a tab widget's aside.
QList<QStackedWidget*> PageStacks(QDialog* wizard) {
  QList<QStackedWidget*> stacks;
  for (QStackedWidget* stack : wizard->findChildren<QStackedWidget*>()) {
    bool inner = qobject_cast<QTabWidget*>(stack->parentWidget()) != nullptr;
    for (QWidget* w = stack->parentWidget(); w && w != wizard && !inner; w = w->parentWidget())
      inner = qobject_cast<QStackedWidget*>(w) != nullptr;
    if (!inner) stacks << stack;
  }
  return stacks;
}

// Watches Next and Finish and moves the default frame between them; gives
// Enter to the button that has the focus. Of a wizard, each page that shows
// gives its first box the caret, so that what is typed at once goes in.
class TWizardDefaultKeeper final : public QObject {
 public:
  TWizardDefaultKeeper(QDialog* wizard, QPushButton* next, QPushButton* finish, bool pages)
      : QObject(wizard), wizard_(wizard), next_(next), finish_(finish), pages_(pages) {
    setObjectName(QLatin1String(kName));
    wizard->installEventFilter(this);
    TakeButtons();
    TakePages();
    Update();
  }

  // The one keeper of a dialog, if it has one.
  static TWizardDefaultKeeper* Of(QDialog* dialog) {
    return static_cast<TWizardDefaultKeeper*>(
        dialog->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
  }

  // A dialog whose Enter is kept already becomes a wizard.
  void BecomeWizard(QPushButton* next, QPushButton* finish) {
    next_ = next;
    finish_ = finish;
    pages_ = true;
    TakeButtons();
    TakePages();
    Update();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool pair = watched != wizard_ && (watched == next_ || watched == finish_);
    switch (event->type()) {
      case QEvent::KeyPress:
        if (watched != wizard_ && IsEnter(static_cast<QKeyEvent*>(event))) {
          auto* button = static_cast<QAbstractButton*>(watched);
          if (button->hasFocus() && Pressable(wizard_, button)) {
            opener_ = qobject_cast<QToolButton*>(button);
            button->click();
            return true;
          }
        }
        break;
      case QEvent::KeyRelease:
        // Space presses a button as it is let go.
        if (watched != wizard_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
          if (auto* tool = qobject_cast<QToolButton*>(watched); tool && tool->hasFocus()) opener_ = tool;
        break;
      case QEvent::WindowActivate:
        // Back from what a picture button pressed by its keys opened (a
        // chooser, a wizard): the box it fills takes the caret, so that
        // Enter means OK again rather than opening it once more.
        if (watched == wizard_ && opener_ && wizard_->focusWidget() == opener_) {
          // The box before the button in the order Tab takes.
          if (QWidget* box = NextBox(wizard_, opener_, false)) box->setFocus(Qt::TabFocusReason);
        }
        if (watched == wizard_) opener_ = nullptr;
        break;
      case QEvent::FocusOut:
        // Hidden or disabled while it had the focus: the focus Qt passes on
        // goes to the button in its place once there is one.
        if (pair && !Pressable(wizard_, static_cast<QAbstractButton*>(watched))) handOver_ = true;
        break;
      case QEvent::Hide:
      case QEvent::HideToParent:
        if (pair && static_cast<QWidget*>(watched)->hasFocus()) handOver_ = true;
        [[fallthrough]];
      case QEvent::Show:
      case QEvent::ShowToParent:
      case QEvent::EnabledChange:
        if (watched == wizard_ && event->type() == QEvent::Show) {
          handOver_ = false;
          TakeButtons();
          TakePages();
          Update();
          // With Enter on the focused button, a wizard must not open with
          // the focus on Help or Cancel: unless the wizard chose a control,
          // the first page's first box has it, else the default.
          if (!wizard_->focusWidget())
            for (QStackedWidget* stack : stacks_)
              if (stack && stack->currentWidget()) CaretToFirstBox(stack->currentWidget());
          if (QPushButton* chosen = WizardDefaultButton(wizard_, next_, finish_); chosen && !wizard_->focusWidget())
            chosen->setFocus(Qt::OtherFocusReason);
        } else if (pair) {
          Update();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A button with the focus would take the frame from the default; the
  // buttons' Enter comes here instead. The small picture buttons beside the
  // boxes (Browse, Wizard, Add) are pressed by it as well: a user who tabs
  // to one and presses Enter means that button, not OK.
  void TakeButtons() {
    for (QAbstractButton* button : wizard_->findChildren<QAbstractButton*>()) {
      auto* push = qobject_cast<QPushButton*>(button);
      if (push) push->setAutoDefault(false);
      if (push || qobject_cast<QToolButton*>(button)) button->installEventFilter(this);
    }
  }

  // Each page the wizard turns to gives its first box the caret; the
  // wizard's own choice of control, made once the page is there, still
  // stands.
  void TakePages() {
    if (!pages_) return;
    for (QStackedWidget* stack : PageStacks(wizard_)) {
      if (stacks_.contains(stack)) continue;
      stacks_ << stack;
      connect(stack, &QStackedWidget::currentChanged, this, [this, stack = QPointer<QStackedWidget>(stack)] {
        if (stack && stack->currentWidget()) CaretToFirstBox(stack->currentWidget());
      });
    }
  }

  void CaretToFirstBox(QWidget* page) {
    if (!FirstBox(page)) return;
    // The box has it now, not the default Next or Finish hand it on to.
    handOver_ = false;
    // As Tab gives it: the box's text is selected, so what is typed
    // replaces it.
    CaretToFirstBoxOf(page);
  }

  void Update() {
    QPushButton* chosen = WizardDefaultButton(wizard_, next_, finish_);
    for (QPushButton* button : {next_.data(), finish_.data()})
      if (button) button->setDefault(button == chosen);
    if (handOver_ && chosen) {
      handOver_ = false;
      chosen->setFocus(Qt::OtherFocusReason);
    }
  }

  static constexpr const char* kName = "tabrixEnterKeeper";
  QDialog* wizard_;
  QPointer<QPushButton> next_, finish_;
  // A wizard's pages give their first boxes the caret.
  bool pages_;
  QList<QPointer<QStackedWidget>> stacks_;
  // Next or Finish lost the focus by going away; the default that follows
  // takes it.
  bool handOver_ = false;
  // The picture button last pressed by its keys.
  QPointer<QToolButton> opener_;
};

}  // namespace

bool CaretToFirstBoxOf(QWidget* page) {
  QWidget* box = page ? FirstBox(page) : nullptr;
  if (!box) return false;
  box->setFocus(Qt::TabFocusReason);
  return true;
}

QPushButton* WizardDefaultButton(QDialog* wizard, QPushButton* next, QPushButton* finish) {
  if (Pressable(wizard, next)) return next;
  if (Pressable(wizard, finish)) return finish;
  return nullptr;
}

void KeepWizardDefault(QDialog* wizard, QPushButton* next, QPushButton* finish) {
  if (!wizard) return;
  if (TWizardDefaultKeeper* keeper = TWizardDefaultKeeper::Of(wizard)) keeper->BecomeWizard(next, finish);
  else new TWizardDefaultKeeper(wizard, next, finish, true);
}

void EnterPressesTheFocusedButton(QDialog* dialog) {
  if (!dialog || TWizardDefaultKeeper::Of(dialog)) return;
  new TWizardDefaultKeeper(dialog, nullptr, nullptr, false);
}

}  // namespace tabrix
