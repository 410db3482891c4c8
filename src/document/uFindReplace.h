#pragma once
// Find and replace over the active document. TFindReplaceLogic holds the
// search state and runs the searches without any widget, telling its host
// when a dialog opens or closes; TFindReplace is the one object the main
// window makes, which hosts the logic with the modeless "Find" and
// "Replace" dialogs. Searches always run towards the end of the document
// and wrap to its beginning once, with the user's leave.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace tabrix {

class TfrmDoc;

/// What the logic asks of the dialogs it drives.
class IFindReplaceDialogs {
 public:
  virtual ~IFindReplaceDialogs() = default;
  /// Shows the Find dialog with findText in its edit.
  virtual void ShowFind(const QString& findText) = 0;
  /// Shows the Replace dialog, its texts as they were.
  virtual void ShowReplace() = 0;
  virtual void CloseFind() = 0;
  virtual void CloseReplace() = 0;
};

class TFindReplaceLogic {
 public:
  /// activeDocument gives the document the searches work on (null: none).
  TFindReplaceLogic(IFindReplaceDialogs& dialogs, std::function<TfrmDoc*()> activeDocument);

  /// Opens the Find dialog over the active document: the search starts at
  /// its selection and the dialog offers the selection's first line.
  void Find();
  /// Opens the Replace dialog the same way, its texts kept.
  void Replace();
  /// Repeats the last search from the search position (the Find dialog
  /// when there is no text yet); it never offers to wrap.
  void FindNext();
  /// The selection moved: the next search starts there.
  void SetSearchPos(int position) { SearchPos = position; }

  /// The dialogs' buttons.
  void FindDialogFind(const QString& findText, bool matchCase, bool wholeWord);
  void ReplaceDialogFind(const QString& findText, bool matchCase, bool wholeWord) {
    FindDialogFind(findText, matchCase, wholeWord);
  }
  /// Replace (all false) replaces the hit that is selected and finds the
  /// next; Replace All closes the dialog and replaces every hit at once.
  void ReplaceDialogReplace(const QString& findText, const QString& replaceText, bool matchCase, bool wholeWord,
                            bool all);

  QString FindText;
  QString ReplaceText;
  int SearchPos = 0;
  /// Hits since the dialog opened; Replace All's replacements of its run.
  int Count = 0;
  bool MatchCase = false;
  bool WholeWord = false;
  /// Where the search began (-1 after a Find Next from the keyboard).
  int StartPos = 0;
  /// The search went on from the beginning once.
  bool Wrapped = false;

 private:
  // Step 1 of both: the search starts at the active document's selection.
  TfrmDoc* Begin();
  // A finished search closes the Find dialog; the Replace dialog stays.
  void SearchNext();
  void ReplaceNext();
  void ReplaceAll();
  // The search passed its start again after wrapping: reported, and the
  // Replace dialog (closeReplace) or the Find dialog closed.
  bool Finished(bool closeReplace);
  void ReportFinished(bool closeReplace);

  IFindReplaceDialogs& dialogs_;
  std::function<TfrmDoc*()> activeDocument_;
};

/// The Find and Replace dialogs over a logic; made once by the main window.
class TFindReplace final : public QObject, private IFindReplaceDialogs {
  Q_OBJECT

 public:
  /// owner is the window the dialogs belong to; they are made on first use.
  explicit TFindReplace(QWidget* owner);
  ~TFindReplace() override;

  void Find() { logic_.Find(); }
  void Replace() { logic_.Replace(); }
  void FindNext() { logic_.FindNext(); }
  void SetSearchPos(int position) { logic_.SetSearchPos(position); }
  TFindReplaceLogic& Logic() { return logic_; }

  /// The dialogs, made on first use.
  QDialog* FindDialog();
  QDialog* ReplaceDialog();

 private:
  void ShowFind(const QString& findText) override;
  void ShowReplace() override;
  void CloseFind() override;
  void CloseReplace() override;

  QDialog* MakeDialog(bool replace);

  QWidget* owner_;
  TFindReplaceLogic logic_;
  QPointer<QDialog> findDialog_;
  QPointer<QDialog> replaceDialog_;
};

/// The main window's find-and-replace object; null until it is made.
TFindReplace* FindReplace();
/// Makes it for the owner (again after the owner went); later calls keep it.
TFindReplace* CreateFindReplace(QWidget* owner);

}  // namespace tabrix
