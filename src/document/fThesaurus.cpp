/*
 * Builds the two dialogs and moves words between their controls and a TThesaurusLookup, which
 * holds the word, categories and synonyms on show. Text typed in the combo goes to the lookup at
 * once; running a lookup refills the combo and both lists, while choosing a category refills the
 * synonyms alone. When nothing is found the suggestions dialog opens, and its choice goes round
 * the same loop until a word is found or the user cancels. A caller sets Word before showing the
 * dialog and reads it after Replace.
 */
#include "document/fThesaurus.h"

#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "platform/MessageDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// The button gets its parent directly, because the rows here are filled before they are added to a
// window's layout.
QPushButton* AddButton(QWidget* owner, QBoxLayout* row, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), owner);
  b->setObjectName(QLatin1String(name));
  row->addWidget(b);
  return b;
}

QListWidget* AddList(QWidget* owner, QGridLayout* grid, const char* name, const char* caption, int column) {
  auto* list = new QListWidget(owner);
  list->setObjectName(QLatin1String(name));
  grid->addWidget(new QLabel(QString::fromLatin1(caption), owner), 2, column);
  grid->addWidget(list, 3, column);
  return list;
}

}  // namespace

TfrmThesaurus::TfrmThesaurus(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmThesaurus"));
  setWindowTitle(QStringLiteral("Thesaurus"));
  ShowStatusText(QString());
  thesaurus_ = OpenThesaurus();
  // The lookup is built on the object thesaurus_ owns, so that one is opened first; declared
  // before lookup_ in the class, it is also destroyed after it.
  lookup_ = std::make_unique<TThesaurusLookup>(*thesaurus_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Current Word"), this), 0, 0);
  cmbWord = new QComboBox(this);
  cmbWord->setObjectName(QStringLiteral("cmbWord"));
  cmbWord->setEditable(true);
  // Enter in the edit field must not append its text as an item: the items come from
  // lookup_->Words in ShowLists.
  cmbWord->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(cmbWord, 1, 0);
  auto* lookRow = new QHBoxLayout;
  btnLookUp = AddButton(this, lookRow, "btnLookUp", "&Look Up");
  btnLookUp->setDefault(true);
  btnLookUp->setEnabled(false);
  grid->addLayout(lookRow, 1, 1);
  lstCategories = AddList(this, grid, "lstCategories", "Categories", 0);
  lstSynonyms = AddList(this, grid, "lstSynonyms", "Synonyms", 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  btnOk = AddButton(this, row, "btnOk", "&Replace");
  btnCancel = AddButton(this, row, "btnCancel", "&Cancel");
  grid->addLayout(row, 4, 0, 1, 2);
  SetControlHelpContext(cmbWord, 607);
  SetControlHelpContext(btnLookUp, 608);
  SetControlHelpContext(lstCategories, 609);
  SetControlHelpContext(lstSynonyms, 610);
  SetControlHelpContext(btnOk, 611);

  connect(cmbWord, &QComboBox::editTextChanged, this, [this](const QString& text) {
    lookup_->SetWordText(text);
    btnLookUp->setEnabled(lookup_->LookUpEnabled);
  });
  connect(btnLookUp, &QPushButton::clicked, this, &TfrmThesaurus::btnLookUpClick);
  connect(lstCategories, &QListWidget::currentRowChanged, this, &TfrmThesaurus::lstCategoriesClick);
  connect(lstSynonyms, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { lstSynonymsDblClick(lstSynonyms->row(item)); });
  connect(btnOk, &QPushButton::clicked, this, &TfrmThesaurus::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmThesaurus::~TfrmThesaurus() = default;

void TfrmThesaurus::setVisible(bool visible) {
  // Read before the base call, which changes isVisible(): a lookup starts on the change from
  // hidden to shown, not on a repeated show.
  const bool showing = visible && !isVisible();
  QDialog::setVisible(visible);
  if (!showing || !isVisible()) return;
  cmbWord->setEditText(Word);
  // setEditText signals nothing when the text stays the same, so the lookup is given the word
  // directly as well.
  lookup_->SetWordText(Word);
  if (!Word.isEmpty()) btnLookUpClick();
}

void TfrmThesaurus::btnLookUpClick() {
  while (true) {
    lookup_->SetWordText(cmbWord->currentText());
    bool found = false;
    {
      // The inner block ends the busy cursor before the suggestions dialog can open.
      TBusyCursor hourglass;
      found = lookup_->LookUp();
    }
    ShowLists();
    if (found) return;
    TfrmThesSuggest suggest(this);
    suggest.lstSuggestion->addItems(lookup_->SuggestionList);
    if (ShowModal(suggest) != mrOk) return;
    // The next round reads its word from the combo, so the choice has to be put there.
    cmbWord->setEditText(suggest.Choice);
  }
}

void TfrmThesaurus::ShowLists() {
  // Otherwise clear() and setCurrentRow() would reach lstCategoriesClick and call SelectCategory
  // while the lists are still being filled.
  const QSignalBlocker blockCategories(lstCategories);
  // Blocked as well, or clear() would pass an empty text to SetWordText before WordText is read
  // back below.
  cmbWord->blockSignals(true);
  cmbWord->clear();
  cmbWord->addItems(lookup_->Words);
  // Adding items to the emptied combo puts the first one in the edit field, so the word is
  // restored after that.
  cmbWord->setEditText(lookup_->WordText);
  cmbWord->blockSignals(false);
  lstCategories->clear();
  lstCategories->addItems(lookup_->Categories);
  lstCategories->setCurrentRow(lookup_->CategoryIndex);
  lstSynonyms->clear();
  lstSynonyms->addItems(lookup_->Synonyms);
}

void TfrmThesaurus::lstCategoriesClick(int row) {
  lookup_->SelectCategory(row);
  lstSynonyms->clear();
  lstSynonyms->addItems(lookup_->Synonyms);
}

void TfrmThesaurus::lstSynonymsDblClick(int row) {
  if (row < 0 || row >= lstSynonyms->count()) return;
  // The text is taken before the lookup, because ShowLists then deletes the list's items.
  cmbWord->setEditText(lstSynonyms->item(row)->text());
  btnLookUpClick();
}

// Word is set before accept(), so it is ready when the dialog ends; Cancel leaves it as it was
// handed in.
void TfrmThesaurus::btnOkClick() {
  // The list has the focus within the dialog: Enter there takes its synonym.
  if (focusWidget() == lstSynonyms && lstSynonyms->currentItem()) Word = lstSynonyms->currentItem()->text();
  else Word = cmbWord->currentText();
  accept();
}

TfrmThesSuggest::TfrmThesSuggest(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmThesSuggest"));
  setWindowTitle(QStringLiteral("Suggestions"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("Word not found. You can choose from the suggestions below. "), this));
  lstSuggestion = new QListWidget(this);
  lstSuggestion->setObjectName(QStringLiteral("lstSuggestion"));
  SetControlHelpContext(lstSuggestion, 612);
  column->addWidget(lstSuggestion);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  btnOK = AddButton(this, row, "btnOK", "&Ok");
  btnOK->setDefault(true);
  btnCancel = AddButton(this, row, "btnCancel", "&Cancel");
  column->addLayout(row);
  connect(btnOK, &QPushButton::clicked, this, &TfrmThesSuggest::btnOKClick);
  // The double click has already made its item current, so btnOKClick needs no argument.
  connect(lstSuggestion, &QListWidget::itemDoubleClicked, this, &TfrmThesSuggest::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmThesSuggest::btnOKClick() {
  Choice = lstSuggestion->currentItem() ? lstSuggestion->currentItem()->text() : QString();
  accept();
}

}  // namespace tabrix
