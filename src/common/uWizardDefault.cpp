#include "common/uWizardDefault.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace tabrix {

namespace {

bool Pressable(QDialog* wizard, QPushButton* button) {
  return button && button->isVisibleTo(wizard) && button->isEnabled();
}

// Watches Next and Finish and moves the default frame between them.
class TWizardDefaultKeeper final : public QObject {
 public:
  TWizardDefaultKeeper(QDialog* wizard, QPushButton* next, QPushButton* finish)
      : QObject(wizard), wizard_(wizard), next_(next), finish_(finish) {
    for (QPushButton* watched : {next, finish})
      if (watched) watched->installEventFilter(this);
    wizard->installEventFilter(this);
    NoAutoDefaults();
    Update();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
      case QEvent::EnabledChange:
        if (watched == wizard_ && event->type() == QEvent::Show) NoAutoDefaults();
        if (watched != wizard_ || event->type() == QEvent::Show) Update();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A button with the focus would take the frame from the default.
  void NoAutoDefaults() {
    for (QPushButton* button : wizard_->findChildren<QPushButton*>()) button->setAutoDefault(false);
  }

  void Update() {
    QPushButton* chosen = WizardDefaultButton(wizard_, next_, finish_);
    for (QPushButton* button : {next_.data(), finish_.data()})
      if (button) button->setDefault(button == chosen);
  }

  QDialog* wizard_;
  QPointer<QPushButton> next_, finish_;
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
