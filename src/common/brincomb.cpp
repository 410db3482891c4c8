/*
 * Runs an editable combo box whose entries serve as a stored history. A typed key passes through
 * TypedChar, FilterKey and the OnKeyPress signal before DeliverTypedChar hands it on, while Enter
 * and the loss of focus add the text and write the entries as Options say. Loaded reads the list
 * back, so RegStore, the path and the value name must be set before it is called.
 */
#include "common/brincomb.h"

#include "common/ControlStore.h"
#include "common/TypedKeys.h"
#include "platform/CommaText.h"
#include "platform/MessageDlg.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tabrix {

TBrinCombo::TBrinCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Entries are added by the history rules below, never by the box itself.
  setInsertPolicy(QComboBox::NoInsert);
  // activated comes from the user's choice only, so the setCurrentIndex call in EntryChosen does
  // not call EntryChosen again.
  connect(this, &QComboBox::activated, this, &TBrinCombo::EntryChosen);
}

void TBrinCombo::SetMaxItems(int value) { maxItems_ = value < 0 ? -value : value; }

void TBrinCombo::SetRegPath(const QString& value) { regPath_ = RootedRegPath(value); }

void TBrinCombo::Loaded() { ReadFromRegistry(); }

void TBrinCombo::ReadFromRegistry() {
  if (!RegStore) return;
  clear();
  addItems(FromCommaText(ReadControlValue(regPath_, RegValue)));
  TrimToMaxItems();
  if (count() > 0) setCurrentIndex(0);
}

void TBrinCombo::AddHistoryItem(const QString& text) {
  if (text.isEmpty()) return;
  if (PreventDuplicates && findText(text, Qt::MatchFixedString) >= 0) return;
  // The first entry put into an empty box becomes current and replaces the edit text, so the shown
  // text is saved and put back.
  const QString shown = currentText();
  insertItem(MoveSelectedToTop ? 0 : count(), text);
  setEditText(shown);
}

void TBrinCombo::TrimToMaxItems() {
  // Entries are cut from the end: with a limit of 3 and five entries, index 3 is removed twice.
  if (maxItems_ <= 0) return;
  while (count() > maxItems_) removeItem(maxItems_);
}

void TBrinCombo::WriteToRegistry() {
  if (regPath_.isEmpty() || RegValue.isEmpty()) {
    ShowMessage(QStringLiteral(
        "Internal BrinCombo Error : You have called WriteToRegistry while the RegPath or RegValue properties are "
        "blank."));
    return;
  }
  WriteControlValue(regPath_, RegValue, ToCommaText(Entries()));
}

QStringList TBrinCombo::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries << itemText(i);
  return entries;
}

QChar TBrinCombo::FilterKey(QChar key) const {
  if (key != QLatin1Char('.') && key != kBackspaceChar && !AllowChars.isEmpty() &&
      !AllowChars.contains(key, Qt::CaseInsensitive))
    return {};
  // The exemption of "." and backspace above covers AllowChars only; BlockChars can still refuse
  // them.
  if (!key.isNull() && !BlockChars.isEmpty() && BlockChars.contains(key, Qt::CaseInsensitive)) return {};
  return key;
}

void TBrinCombo::keyPressEvent(QKeyEvent* event) {
  QChar key = TypedChar(*event);
  if (key == kEnterChar) {
    if (Options & bcAddOnCR) {
      AddHistoryItem(currentText());
      TrimToMaxItems();
    }
    // Written after the text was added and the list trimmed, so the stored list matches the box.
    if (RegStore && (Options & bcWriteOnCR)) WriteToRegistry();
    // Not typed into the box; a dialog still sees it for its default button.
    event->ignore();
    return;
  }
  if (key.isNull()) {
    QComboBox::keyPressEvent(event);
    return;
  }
  key = FilterKey(key);
  emit OnKeyPress(key);
  DeliverTypedChar(event, key, [this](QKeyEvent* e) { QComboBox::keyPressEvent(e); });
}

void TBrinCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Opening the drop-down list or a context menu does not leave the control.
  if (event->reason() == Qt::PopupFocusReason) return;
  // Emitted before the text is added, so a slot can still change what becomes an entry.
  emit OnExit();
  if (Options & bcAddOnExit) AddHistoryItem(currentText());
  if (RegStore && (Options & bcWriteOnExit)) WriteToRegistry();
}

void TBrinCombo::EntryChosen(int index) {
  // Index 0 is already at the top. For the others the text is copied before removeItem, after
  // which the index would name another entry.
  if (MoveSelectedToTop && index > 0) {
    const QString text = itemText(index);
    removeItem(index);
    insertItem(0, text);
    setCurrentIndex(0);
  }
  emit OnClick();
}

}  // namespace tabrix
