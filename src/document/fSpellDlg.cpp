/*
 * Puts a spelling check on screen and carries the user's answers back to it. The check_ object
 * holds the state: the word, the replacement, the suggestions and whether it has finished. The
 * handlers for answers, suggestions and typing follow one path: they tell check_ what happened,
 * then call ShowState, which copies the new state into the controls or closes the dialog. The
 * check itself starts from a timer after the window is first shown.
 */
#include "document/fSpellDlg.h"

#include "common/uHelpContext.h"
#include "common/uWizardDefault.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tabrix {

TfrmSpell::TfrmSpell(TSpellEngine& engine, ISpellTarget& target, QWidget* parent)
    : QDialog(parent), check_(engine, target) {
  setObjectName(QStringLiteral("frmSpell"));
  setWindowTitle(QStringLiteral("Spelling"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  auto* grid = new QGridLayout(this);
  // The label is made the buddy of its control, so the letter marked in the caption moves the
  // focus there.
  const auto labelled = [&](const char* caption, QWidget* control, int row) {
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
  };
  txtWord = new QLineEdit(this);
  txtWord->setObjectName(QStringLiteral("txtWord"));
  txtWord->setReadOnly(true);
  labelled("Not in Dictionar&y:", txtWord, 0);
  txtChange = new QLineEdit(this);
  txtChange->setObjectName(QStringLiteral("txtChange"));
  labelled("Change &To:", txtChange, 1);
  lstSuggestions = new QListWidget(this);
  lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
  labelled("Suggestio&ns:", lstSuggestions, 2);

  auto* buttons = new QVBoxLayout;
  // Buttons appear from top to bottom in the order of these calls.
  const auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are automatic defaults unless told otherwise, and Enter in the
    // replacement field would then press one of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  butIgnore = button("butIgnore", "&Ignore");
  butIgnoreAll = button("butIgnoreAll", "I&gnore All");
  butChange = button("butChange", "&Change");
  butChangeAll = button("butChangeAll", "Change A&ll");
  butAdd = button("butAdd", "&Add");
  butSuggest = button("butSuggest", "&Suggest");
  butCancel = button("butCancel", "&Cancel");
  butHelp = button("butHelp", "&Help");
  butHelp->hide();
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 3, 1);
  butSuggest->setEnabled(false);
  // No button is the default, yet Enter on the one that has the focus
  // presses it.
  EnterPressesTheFocusedButton(this);

  SetControlHelpContext(txtWord, 613);
  SetControlHelpContext(txtChange, 614);
  SetControlHelpContext(lstSuggestions, 615);
  SetControlHelpContext(butIgnore, 616);
  SetControlHelpContext(butIgnoreAll, 617);
  SetControlHelpContext(butChange, 618);
  SetControlHelpContext(butChangeAll, 619);
  SetControlHelpContext(butAdd, 620);
  SetControlHelpContext(butSuggest, 621);

  Timer1 = new QTimer(this);
  // The single short delay lets the show event finish and control return to the event loop before
  // the check begins.
  Timer1->setInterval(10);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TfrmSpell::Timer1Timer);

  connect(butIgnore, &QPushButton::clicked, this, [this] { Answer(saIgnore); });
  connect(butIgnoreAll, &QPushButton::clicked, this, [this] { Answer(saIgnoreAll); });
  connect(butChange, &QPushButton::clicked, this, [this] { Answer(saChange); });
  connect(butChangeAll, &QPushButton::clicked, this, [this] { Answer(saChangeAll); });
  connect(butAdd, &QPushButton::clicked, this, [this] { Answer(saAdd); });
  connect(butCancel, &QPushButton::clicked, this, [this] { Answer(saCancel); });
  connect(butSuggest, &QPushButton::clicked, this, [this] {
    check_.SuggestClick();
    ShowState();
  });
  // The chosen suggestion is the replacement, whether the mouse or the
  // arrow keys chose it; a click on the one already chosen takes it back
  // from a text typed since.
  connect(lstSuggestions, &QListWidget::currentRowChanged, this, [this](int row) {
    check_.SuggestionClick(row);
    ShowState();
  });
  connect(lstSuggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    check_.SuggestionClick(lstSuggestions->row(item));
    ShowState();
  });
  // Typing runs through the same path as a click, so the state of the Change button follows the
  // text as it is entered.
  connect(txtChange, &QLineEdit::textChanged, this, [this](const QString& text) {
    check_.SetChangeTo(text);
    ShowState();
  });
}

TfrmSpell::~TfrmSpell() = default;

void TfrmSpell::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once, for instance after being hidden. The flag keeps a later
  // show event from starting the check again.
  if (!showing_) {
    showing_ = true;
    Timer1->start();
  }
}

void TfrmSpell::Timer1Timer() {
  Timer1->stop();
  check_.Start();
  ShowState();
}

void TfrmSpell::Answer(int action) {
  check_.Answer(action);
  ShowState();
}

// Esc is the Cancel button.
void TfrmSpell::reject() {
  // While the check waits for an answer, Esc has to reach it as one, and ShowState closes the
  // dialog once the check reports it has finished. Otherwise there is nothing to answer and the
  // dialog closes directly.
  if (check_.Waiting()) Answer(saCancel);
  else QDialog::reject();
}

void TfrmSpell::ShowState() {
  // A finished check has no word to show, so the dialog ends with its result and the controls are
  // left alone.
  if (check_.Finished()) {
    done(check_.CheckResult);
    return;
  }
  txtWord->setText(check_.Word);
  // Text that already matches is not set again. After typing, the field and ChangeTo normally
  // agree, and rewriting the field would move the cursor to its end.
  if (txtChange->text() != check_.ChangeTo) {
    // The check has already judged its own replacement.
    const QSignalBlocker quiet(txtChange);
    txtChange->setText(check_.ChangeTo);
  }
  // Refilled whenever its entries differ: a row chosen stands for the word
  // Change writes.
  if (ShownSuggestions() != check_.Suggestions) {
    const QSignalBlocker quiet(lstSuggestions);
    lstSuggestions->clear();
    lstSuggestions->addItems(check_.Suggestions);
  }
  // The row is set after the refill, because clearing the list also clears its current row.
  // Signals are blocked so that this does not come back as a click on a suggestion.
  if (lstSuggestions->currentRow() != check_.Chosen) {
    const QSignalBlocker quiet(lstSuggestions);
    lstSuggestions->setCurrentRow(check_.Chosen);
  }
  butChange->setEnabled(check_.ChangeEnabled);
  butSuggest->setEnabled(check_.SuggestEnabled);
}

// The entries are read back from the list itself, so ShowState compares with what is really on
// screen and no second copy has to be kept in step.
QStringList TfrmSpell::ShownSuggestions() const {
  QStringList shown;
  for (int row = 0; row < lstSuggestions->count(); ++row) shown << lstSuggestions->item(row)->text();
  return shown;
}

}  // namespace tabrix
