#include "common/uWizardDefault.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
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

// Watches Next and Finish and moves the default frame between them; gives
// Enter to the button that has the focus.
class TWizardDefaultKeeper final : public QObject {
 public:
  TWizardDefaultKeeper(QDialog* wizard, QPushButton* next, QPushButton* finish)
      : QObject(wizard), wizard_(wizard), next_(next), finish_(finish) {
    wizard->installEventFilter(this);
    TakeButtons();
    Update();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool pair = watched != wizard_ && (watched == next_ || watched == finish_);
    switch (event->type()) {
      case QEvent::KeyPress:
        if (watched != wizard_ && IsEnter(static_cast<QKeyEvent*>(event))) {
          auto* button = static_cast<QAbstractButton*>(watched);
          if (button->hasFocus() && Pressable(wizard_, button)) {
            button->click();
            return true;
          }
        }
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
          Update();
          // With Enter on the focused button, a wizard must not open with
          // the focus on Help or Cancel: unless the wizard chose a control,
          // the default has it.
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
  // buttons' Enter comes here instead.
  void TakeButtons() {
    for (QAbstractButton* button : wizard_->findChildren<QAbstractButton*>()) {
      auto* push = qobject_cast<QPushButton*>(button);
      if (push) push->setAutoDefault(false);
      if (push || qobject_cast<QToolButton*>(button)) button->installEventFilter(this);
    }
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

  QDialog* wizard_;
  QPointer<QPushButton> next_, finish_;
  // Next or Finish lost the focus by going away; the default that follows
  // takes it.
  bool handOver_ = false;
};

}  // namespace

QPushButton* WizardDefaultButton(QDialog* wizard, QPushButton* next, QPushButton* finish) {
  if (Pressable(wizard, next)) return next;
  if (Pressable(wizard, finish)) return finish;
  return nullptr;
}

void KeepWizardDefault(QDialog* wizard, QPushButton* next, QPushButton* finish) {
  if (!wizard) return;
  new TWizardDefaultKeeper(wizard, next, finish);
}

}  // namespace tabrix
