#pragma once
// "Thesaurus": a word, its meanings (categories) and the synonyms of the
// chosen one; Replace hands a word back in Word. A word the thesaurus does
// not know offers suggestions instead ("Suggestions", TfrmThesSuggest).

#include "document/uSpelling.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;

namespace tabrix {

class TfrmThesaurus : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmThesaurus(QWidget* parent = nullptr);
  ~TfrmThesaurus() override;

  /// The word handed in, and the word handed back after Replace.
  QString Word;
  TThesaurusLookup& Lookup() { return *lookup_; }

  /// Looks up the combo's text; without categories the suggestions are
  /// offered, and the one chosen is looked up.
  void btnLookUpClick();
  void lstCategoriesClick(int row);
  /// A synonym becomes the word and is looked up.
  void lstSynonymsDblClick(int row);
  void btnOkClick();

  QComboBox* cmbWord;
  QPushButton* btnLookUp;
  QListWidget* lstCategories;
  QListWidget* lstSynonyms;
  QPushButton* btnOk;
  QPushButton* btnCancel;

  /// Shown, the word handed in is looked up: once the window stands on the
  /// screen at its size, so that the Suggestions of a word it does not know
  /// open over it and leave it as it is.
  void setVisible(bool visible) override;

 private:
  void ShowLists();
  std::unique_ptr<IThesaurus> thesaurus_;
  std::unique_ptr<TThesaurusLookup> lookup_;
};

class TfrmThesSuggest : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmThesSuggest(QWidget* parent = nullptr);
  /// The suggestion chosen with OK.
  QString Choice;
  void btnOKClick();

  QListWidget* lstSuggestion;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

}  // namespace tabrix
