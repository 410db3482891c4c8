/*
 * Leads the user through pages held in a stacked widget above a bar of five buttons. Pages enter
 * and leave the wizard through their own constructor and destructor. Next follows the active
 * page's link and pushes the page it leaves on a stack; Back pops that stack, and both end in
 * ShowPage. ShowPage makes the page active, tells it so, then calls RefreshButtons, which asks the
 * page to validate and adjusts Next and Finish to the answer.
 */
#include "imaging/Wizard.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>

namespace tabrix {

TWizardPage::TWizardPage(TWizard* wizard) : QWidget(nullptr), wizard_(wizard) {
  if (wizard_) wizard_->AddPage(this);
}

TWizardPage::~TWizardPage() {
  // The pointer is null once the wizard's destructor has run, so a page deleted as its child does
  // not call back into it.
  if (wizard_) wizard_->RemovePage(this);
}

void TWizardPage::SetNextPage(TWizardPage* page) {
  next_ = page;
  // The buttons reflect the active page alone; another page's link is taken into account when that
  // page is shown.
  if (wizard_ && wizard_->active_ == this) wizard_->RefreshButtons();
}

TWizard::TWizard(QWidget* parent) : QWidget(parent) {
  pages_widget_ = new QStackedWidget(this);
  // The picture stands on whichever page is in front, however it came there.
  connect(pages_widget_, &QStackedWidget::currentChanged, this, [this](int index) {
    QWidget* page = pages_widget_->widget(index);
    // Nothing is done when the picture already stands on the page. setParent hides a widget, which
    // is why show must follow it.
    if (!image_ || !page || image_->parent() == page) return;
    image_->setParent(page);
    image_->show();
  });
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("ButtonBar"));
  // The order must match TWizardButtonID, because Button uses the id as an index; bit i of the
  // button masks is button i as well.
  const char* names[5] = {"btnCancel", "btnHelp", "btnFinish", "btnNext", "btnBack"};
  for (int i = 0; i < 5; ++i) {
    buttons_[i] = new QPushButton(bar_);
    buttons_[i]->setObjectName(QLatin1String(names[i]));
    // In a dialog an auto-default button becomes the default when it gets the focus; with that
    // off, Enter stays with Next.
    buttons_[i]->setAutoDefault(false);
  }
  Button(TWizardButtonID::wbNext)->setDefault(true);
  Button(TWizardButtonID::wbCancel)->setShortcut(QKeySequence(Qt::Key_Escape));
  // Setting a caption can run RefreshButtons, which touches Next and Finish, so all the buttons
  // must exist by now.
  SetCancelCaption(QStringLiteral("Cancel"));
  SetHelpCaption(QStringLiteral("&Help"));
  SetFinishCaption(QStringLiteral("&Finish"));
  SetNextCaption(QStringLiteral("&Next  >"));
  SetBackCaption(QStringLiteral("<  &Back"));
  connect(Button(TWizardButtonID::wbNext), &QPushButton::clicked, this, [this] { Next(); });
  connect(Button(TWizardButtonID::wbBack), &QPushButton::clicked, this, [this] { Back(); });
  connect(Button(TWizardButtonID::wbHelp), &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp(active_);
  });
  connect(Button(TWizardButtonID::wbFinish), &QPushButton::clicked, this, [this] {
    if (OnFinish) OnFinish(active_);
  });
  connect(Button(TWizardButtonID::wbCancel), &QPushButton::clicked, this, [this] {
    if (OnCancel) OnCancel(active_);
  });
  SetButtonsEnabled(WizardButton(TWizardButtonID::wbCancel) | WizardButton(TWizardButtonID::wbHelp) |
                    WizardButton(TWizardButtonID::wbNext));
  SetButtonsVisible(0x1f);
}

TWizard::~TWizard() {
  // The child pages are deleted later, by the QWidget destructor, when this class's members are
  // gone. Clearing their pointers here keeps them from calling RemovePage on a half-destroyed
  // wizard.
  destroying_ = true;
  for (TWizardPage* page : pages_) page->wizard_ = nullptr;
}

QPushButton* TWizard::Button(TWizardButtonID id) const { return buttons_[int(id)]; }

void TWizard::SetImage(QWidget* image) {
  image_ = image;
  // Without an active page the picture waits, and the next ShowPage takes it along.
  if (image_ && active_) {
    image_->setParent(active_);
    image_->show();
  }
}

void TWizard::SetFinishCaption(const QString& caption) {
  finishCaption_ = caption;
  Button(TWizardButtonID::wbFinish)->setText(caption);
  // Next may be showing this caption in place of its own, so it has to be set again.
  RefreshButtons();
}
void TWizard::SetCancelCaption(const QString& caption) {
  cancelCaption_ = caption;
  Button(TWizardButtonID::wbCancel)->setText(caption);
}
void TWizard::SetHelpCaption(const QString& caption) {
  helpCaption_ = caption;
  Button(TWizardButtonID::wbHelp)->setText(caption);
}
void TWizard::SetBackCaption(const QString& caption) {
  backCaption_ = caption;
  Button(TWizardButtonID::wbBack)->setText(caption);
}
void TWizard::SetNextCaption(const QString& caption) {
  nextCaption_ = caption;
  Button(TWizardButtonID::wbNext)->setText(caption);
  // On a last page where Next stands in for Finish, this puts the finish caption back over the
  // text just set.
  RefreshButtons();
}

void TWizard::SetTabsVisible(bool on) {
  // A page's tab exists only while the form is designed; the flag is kept
  // and the active page shown again.
  tabsVisible_ = on;
  if (active_) ShowPage(active_);
}

void TWizard::SetNextAutoFinish(bool on) {
  nextAutoFinish_ = on;
  // Exactly one of the two ways to finish is offered: the Finish button, or Next taking its role
  // on the last page.
  TWizardButtons visible = buttonsVisible_;
  if (on) visible &= ~WizardButton(TWizardButtonID::wbFinish);
  else visible |= WizardButton(TWizardButtonID::wbFinish);
  SetButtonsVisible(visible);
}

void TWizard::SetButtonsVisible(TWizardButtons buttons) {
  buttonsVisible_ = buttons & 0x1f;
  for (int i = 0; i < 5; ++i) buttons_[i]->setVisible(buttonsVisible_ & (1u << i));
  LayoutButtons();
  RefreshButtons();
}

void TWizard::SetButtonsEnabled(TWizardButtons buttons) {
  buttonsEnabled_ = buttons & 0x1f;
  for (int i = 0; i < 5; ++i) buttons_[i]->setEnabled(buttonsEnabled_ & (1u << i));
  LayoutButtons();
}

void TWizard::AddPage(TWizardPage* page) {
  // The order of adding counts: the first page is where Start begins when no start page is set.
  pages_.append(page);
  pages_widget_->addWidget(page);
}

void TWizard::RemovePage(TWizardPage* page) {
  if (destroying_) return;
  // Keep the chain whole: whoever led to the page now leads past it.
  for (TWizardPage* other : pages_)
    if (other->next_ == page) other->next_ = page->next_;
  pages_.removeAll(page);
  // The history, the start page and the active page would otherwise keep pointers to a page about
  // to be deleted. With no active page, Next starts over.
  stack_.Remove(page);
  if (start_ == page) start_ = nullptr;
  if (active_ == page) active_ = nullptr;
  // The picture is a child of the page and would be deleted with it.
  if (image_ && image_->parent() == page) image_->setParent(this);
}

void TWizard::SetActivePage(TWizardPage* page) { ShowPage(page); }

void TWizard::ShowPage(TWizardPage* page) {
  if (pages_.isEmpty() || !page) return;
  active_ = page;
  pages_widget_->setCurrentWidget(page);
  // Repeated here because currentChanged is not emitted when the page is already in front, and the
  // picture may have been set or moved since.
  if (image_) {
    image_->setParent(page);
    image_->show();
  }
  Button(TWizardButtonID::wbBack)->setEnabled(page != start_);
  if (Button(TWizardButtonID::wbBack)->isEnabled()) buttonsEnabled_ |= WizardButton(TWizardButtonID::wbBack);
  else buttonsEnabled_ &= ~WizardButton(TWizardButtonID::wbBack);
  // Runs before the refresh, so whatever the handler fills in or changes is already there when the
  // page is validated.
  if (page->OnPageShow) page->OnPageShow(page);
  RefreshButtons();
}

bool TWizard::RefreshButtons() {
  bool validated = true;
  // A page without a handler passes. The handler runs at every refresh, so it must not call
  // anything that refreshes in turn, such as SetNextCaption, or the calls never end.
  if (active_ && active_->OnPageValidate) active_->OnPageValidate(active_, validated);
  const bool last = IsLast(active_);
  QPushButton* next = Button(TWizardButtonID::wbNext);
  QPushButton* finish = Button(TWizardButtonID::wbFinish);
  const bool finishShown = buttonsVisible_ & WizardButton(TWizardButtonID::wbFinish);
  if (nextAutoFinish_ && !finishShown) next->setText(last ? finishCaption_ : nextCaption_);
  if (finishAutoEnable_ && finishShown) finish->setEnabled(last);
  if (nextAutoDisable_) next->setEnabled(validated);
  return validated;
}

void TWizard::Start() {
  if (pages_.isEmpty()) return;
  ShowPage(start_ ? start_ : pages_.first());
}

void TWizard::Next() {
  if (!active_) {
    Start();
    return;
  }
  bool allow = true;
  // The handler gets the linked page as a proposal and may name another destination or refuse the
  // move.
  TWizardPage* dest = active_->NextPage();
  if (active_->OnPageNext) active_->OnPageNext(active_, dest, allow);
  // Validation comes after the handler, so it sees what the handler has changed; a refused move
  // skips it.
  if (!allow || !RefreshButtons()) return;
  if (IsLast(active_)) {
    // Next reports the finish only while it replaces a hidden Finish button. On a last page a
    // destination named by the handler is not followed.
    if (nextAutoFinish_ && !(buttonsVisible_ & WizardButton(TWizardButtonID::wbFinish)) && OnFinish) OnFinish(active_);
    return;
  }
  if (!dest) return;
  // Must come before ShowPage, which overwrites active_.
  stack_.Push(active_);
  ShowPage(dest);
}

void TWizard::Back() {
  if (stack_.Count() == 0) return;
  TWizardPage* dest = stack_.Pop();
  bool allow = true;
  if (active_ && active_->OnPageBack) active_->OnPageBack(active_, dest, allow);
  // A refused move has already taken the page off the stack; put it back so
  // the path stays whole.
  if (!allow) {
    if (dest) stack_.Push(dest);
    return;
  }
  // The page being left is not pushed; the next step forward records the path afresh.
  ShowPage(dest);
}

void TWizard::LayoutButtons() {
  const int w = width();
  bar_->setGeometry(0, height() - 40, w, 40);
  pages_widget_->setGeometry(0, 0, w, std::max(0, height() - 40));
  int x = w;
  // Places buttons from the right edge leftwards, 8 pixels apart, with Back directly against Next.
  // At width 400 with buttons 75 wide, Cancel lands at 317, Finish at 234, Next at 151 and Back at
  // 76.
  for (TWizardButtonID id : {TWizardButtonID::wbCancel, TWizardButtonID::wbFinish, TWizardButtonID::wbNext}) {
    QPushButton* b = Button(id);
    if (buttonsVisible_ & WizardButton(id)) {
      b->move(x - 8 - b->width(), 8);
      x = b->x();
    } else if (id == TWizardButtonID::wbNext) {
      // A hidden Next still takes up its gap, so Back does not touch the button to its right.
      x -= 8;
    }
  }
  if (buttonsVisible_ & WizardButton(TWizardButtonID::wbBack)) {
    QPushButton* back = Button(TWizardButtonID::wbBack);
    back->move(x - back->width(), 8);
  }
  if (buttonsVisible_ & WizardButton(TWizardButtonID::wbHelp)) Button(TWizardButtonID::wbHelp)->move(8, 8);
}

void TWizard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutButtons();
}

}  // namespace tabrix
