#pragma once
// "Spelling": the word the dictionaries do not know, a replacement and
// suggestions, and the buttons that answer it. The check (TSpellCheck)
// starts once the dialog is on screen and goes one word further with each
// answer; when it ends the dialog closes with its result.

#include "document/uSpelling.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace tabrix {

class TfrmSpell : public QDialog {
  Q_OBJECT
 public:
  TfrmSpell(TSpellEngine& engine, ISpellTarget& target, QWidget* parent = nullptr);
  ~TfrmSpell() override;

  TSpellCheck& Check() { return check_; }
  /// Starts the check (Timer1's first tick); the dialog closes when it
  /// ends at once.
  void Timer1Timer();
  /// Answers the word shown, as the buttons do.
  void Answer(int action);

  QLineEdit* txtWord;
  QLineEdit* txtChange;
  QListWidget* lstSuggestions;
  QPushButton* butIgnore;
  QPushButton* butIgnoreAll;
  QPushButton* butChange;
  QPushButton* butChangeAll;
  QPushButton* butAdd;
  QPushButton* butSuggest;
  QPushButton* butCancel;
  QPushButton* butHelp;
  QTimer* Timer1;
  /// The suggestions the list shows, in its order.
  QStringList ShownSuggestions() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  // The controls from the check's state; the dialog closes once it ended.
  void ShowState();
  TSpellCheck check_;
  bool showing_ = false;
};

}  // namespace tabrix
