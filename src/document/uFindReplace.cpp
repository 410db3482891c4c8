/*
 * Searches and replaces text in the active document through two modeless dialogs, and keeps the
 * progress of a search between clicks. A dialog button hands the contents of its boxes to the
 * logic, which stores them, works on the document and calls back to show or close the dialogs.
 * Opening a dialog through Find or Replace sets StartPos and SearchPos from the selection; each
 * hit then moves SearchPos on, and StartPos marks where a search that went round to the beginning
 * has come full circle.
 */
#include "document/uFindReplace.h"

#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

const QString kFinished = QStringLiteral("Finished Searching Document.");
const QString kReplacementsMade = QStringLiteral(" replacements made.");

// A QPointer turns null by itself when the owner deletes the object, so FindReplace never hands
// out a dangling pointer and CreateFindReplace can make a new one.
QPointer<TFindReplace>& Installed() {
  static QPointer<TFindReplace> installed;
  return installed;
}

}  // namespace

// ---------------------------------------------------------------------------
// The logic

TFindReplaceLogic::TFindReplaceLogic(IFindReplaceDialogs& dialogs, std::function<TfrmDoc*()> activeDocument)
    : dialogs_(dialogs), activeDocument_(std::move(activeDocument)) {}

// Starts a search at the beginning of the selection. Without a usable document it returns null and
// leaves the state of the last search untouched.
TfrmDoc* TFindReplaceLogic::Begin() {
  TfrmDoc* doc = activeDocument_();
  if (!doc || !doc->Setup()) return nullptr;
  StartPos = SearchPos = doc->GetSelStart();
  Wrapped = false;
  Count = 0;
  return doc;
}

void TFindReplaceLogic::Find() {
  TfrmDoc* doc = Begin();
  if (!doc) return;
  const QString selection = doc->SelText();
  // The search box holds one line, so of a selection "one\r\ntwo" just "one" is offered.
  const qsizetype lineEnd = selection.indexOf(QLatin1String("\r\n"));
  dialogs_.ShowFind(lineEnd < 0 ? selection : selection.left(lineEnd));
}

void TFindReplaceLogic::Replace() {
  if (Begin()) dialogs_.ShowReplace();
}

void TFindReplaceLogic::FindNext() {
  Wrapped = false;
  // With -1, SearchNext reports the end on a miss instead of offering to start over. SearchPos
  // stays, so the search goes on behind the last hit; when Find opens the dialog instead, Begin
  // sets StartPos anew.
  StartPos = -1;
  if (FindText.isEmpty()) Find();
  else SearchNext();
}

void TFindReplaceLogic::FindDialogFind(const QString& findText, bool matchCase, bool wholeWord) {
  FindText = findText;
  MatchCase = matchCase;
  WholeWord = wholeWord;
  SearchNext();
}

void TFindReplaceLogic::ReplaceDialogReplace(const QString& findText, const QString& replaceText, bool matchCase,
                                             bool wholeWord, bool all) {
  FindText = findText;
  ReplaceText = replaceText;
  MatchCase = matchCase;
  WholeWord = wholeWord;
  if (all) {
    dialogs_.CloseReplace();
    ReplaceAll();
  } else {
    ReplaceNext();
  }
}

bool TFindReplaceLogic::Finished(bool closeReplace) {
  // Only a search that has wrapped can be over here. With StartPos 50, a hit at 48 of five
  // characters leaves SearchPos at 53, and the next click ends the search.
  if (!Wrapped || SearchPos < StartPos) return false;
  ReportFinished(closeReplace);
  return true;
}

void TFindReplaceLogic::ReportFinished(bool closeReplace) {
  if (closeReplace) dialogs_.CloseReplace();
  else dialogs_.CloseFind();
  MessageDlg(kFinished, mtInformation, mbOK);
}

void TFindReplaceLogic::SearchNext() {
  TfrmDoc* doc = activeDocument_();
  if (!doc || !doc->Setup() || FindText.isEmpty()) return;
  if (Finished(false)) return;
  const int hit = doc->FindTextFrom(FindText, SearchPos, MatchCase, WholeWord);
  if (hit >= 0) {
    ++Count;
    doc->SelectRange(hit, static_cast<int>(FindText.size()));
    // Going on behind the hit keeps hits from overlapping: "aa" in "aaaa" is found at 0 and 2.
    SearchPos = hit + static_cast<int>(FindText.size());
    return;
  }
  // A search begun at 0 has already covered the whole text. Testing Wrapped also limits the
  // recursion below to one level: a miss after wrapping stops here.
  if (StartPos <= 0 || Wrapped) {
    ReportFinished(false);
    return;
  }
  if (MessageDlg(QStringLiteral("The end of the document has been reached. Do you wish to continue searching from "
                                "the beginning?"),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  Wrapped = true;
  SearchPos = 0;
  SearchNext();
}

void TFindReplaceLogic::ReplaceNext() {
  TfrmDoc* doc = activeDocument_();
  if (!doc || !doc->Setup() || FindText.isEmpty()) return;
  if (Finished(true)) return;
  const int length = doc->GetSelLength();
  if (length > 0) {
    const int start = doc->GetSelStart();
    const int hit = doc->FindTextFrom(FindText, start, MatchCase, WholeWord);
    // The selection is replaced just when it is itself a hit under the current flags; with
    // something else selected, the click only moves to the next hit.
    if (hit == start && length == FindText.size()) {
      doc->SetSelText(ReplaceText);
      // The search resumes behind the replacement, so replacing "a" with "aa" does not find its
      // own result: a hit at 10 puts SearchPos at 12.
      SearchPos = hit + static_cast<int>(ReplaceText.size());
    }
  }
  SearchNext();
}

// The document's own server replaces every hit as one change and one undo
// step; nothing else runs meanwhile, so the window cannot go away under it.
void TFindReplaceLogic::ReplaceAll() {
  Count = 0;
  TfrmDoc* doc = activeDocument_();
  if (!doc || !doc->Setup() || FindText.isEmpty()) return;
  const bool replaced = WithinMemory(QStringLiteral("replace the text"), [&] {
    const TBusyCursor busy;
    // The flags go in as WholeWord, MatchCase, the reverse of the FindTextFrom calls; both are
    // bool, so the compiler would not notice a swap.
    Count = doc->DocumentServer()->ReplaceAll(FindText, ReplaceText, WholeWord, MatchCase);
  });
  if (!replaced) return;
  const QString report = QString::number(Count) + kReplacementsMade;
  ShowStatusText(report);
  MessageDlg(report, mtInformation, mbOK);
}

// ---------------------------------------------------------------------------
// The dialogs

TFindReplace::TFindReplace(QWidget* owner)
    : QObject(owner), owner_(owner), logic_(*this, [] { return MDI() ? MDI()->ActiveDocument() : nullptr; }) {}

// The dialogs are children of owner_, not of this object, so without the deletes they would stay
// behind with search buttons that no longer do anything.
TFindReplace::~TFindReplace() {
  delete findDialog_.data();
  delete replaceDialog_.data();
}

QDialog* TFindReplace::FindDialog() {
  if (!findDialog_) findDialog_ = MakeDialog(false);
  return findDialog_;
}

QDialog* TFindReplace::ReplaceDialog() {
  if (!replaceDialog_) replaceDialog_ = MakeDialog(true);
  return replaceDialog_;
}

// The dialogs offer no direction: searches always run towards the end.
QDialog* TFindReplace::MakeDialog(bool replace) {
  auto* dialog = new QDialog(owner_, Qt::Dialog);
  EnterPressesTheFocusedButton(dialog);
  dialog->setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
  dialog->setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  dialog->setModal(false);
  auto* grid = new QGridLayout(dialog);
  auto* edtFind = new QLineEdit(dialog);
  edtFind->setObjectName(QStringLiteral("edtFind"));
  auto* lblFind = new QLabel(QStringLiteral("Fi&nd what:"), dialog);
  lblFind->setBuddy(edtFind);
  grid->addWidget(lblFind, 0, 0);
  grid->addWidget(edtFind, 0, 1);
  QLineEdit* edtReplace = nullptr;
  if (replace) {
    edtReplace = new QLineEdit(dialog);
    edtReplace->setObjectName(QStringLiteral("edtReplace"));
    auto* lblReplace = new QLabel(QStringLiteral("Re&place with:"), dialog);
    lblReplace->setBuddy(edtReplace);
    grid->addWidget(lblReplace, 1, 0);
    grid->addWidget(edtReplace, 1, 1);
  }
  auto* chkWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), dialog);
  chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
  auto* chkMatchCase = new QCheckBox(QStringLiteral("Match &case"), dialog);
  chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
  grid->addWidget(chkWholeWord, 2, 0, 1, 2);
  grid->addWidget(chkMatchCase, 3, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  const auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(QLatin1String(name));
    // In a QDialog, push buttons are autoDefault unless told otherwise, and the default then moves
    // to whichever has the focus. Switched off, Find Next stays the default.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* btnFindNext = button("btnFindNext", QStringLiteral("&Find Next"));
  btnFindNext->setDefault(true);
  connect(btnFindNext, &QPushButton::clicked, this, [this, edtFind, chkMatchCase, chkWholeWord] {
    logic_.FindDialogFind(edtFind->text(), chkMatchCase->isChecked(), chkWholeWord->isChecked());
  });
  if (replace) {
    const auto replaceClick = [this, edtFind, edtReplace, chkMatchCase, chkWholeWord](bool all) {
      logic_.ReplaceDialogReplace(edtFind->text(), edtReplace->text(), chkMatchCase->isChecked(),
                                  chkWholeWord->isChecked(), all);
    };
    connect(button("btnReplace", QStringLiteral("&Replace")), &QPushButton::clicked, this,
            [replaceClick] { replaceClick(false); });
    connect(button("btnReplaceAll", QStringLiteral("Replace &All")), &QPushButton::clicked, this,
            [replaceClick] { replaceClick(true); });
  }
  connect(button("btnCancel", QStringLiteral("Cancel")), &QPushButton::clicked, dialog, &QDialog::close);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 4, 1);
  return dialog;
}

namespace {

// The keys typed once a dialog shows go over what "Find what" holds, also
// when the dialog comes back after the user last worked in another box.
void ShowWithTheFindBoxFocused(QDialog* dialog) {
  // Finds the box by the object name MakeDialog gives it, so the name must stay the same in both
  // places.
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"));
  edit->selectAll();
  edit->setFocus(Qt::OtherFocusReason);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace

void TFindReplace::ShowFind(const QString& findText) {
  QDialog* dialog = FindDialog();
  dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(findText);
  ShowWithTheFindBoxFocused(dialog);
}

void TFindReplace::ShowReplace() { ShowWithTheFindBoxFocused(ReplaceDialog()); }

void TFindReplace::CloseFind() {
  if (findDialog_) findDialog_->close();
}

void TFindReplace::CloseReplace() {
  if (replaceDialog_) replaceDialog_->close();
}

TFindReplace* FindReplace() { return Installed().data(); }

TFindReplace* CreateFindReplace(QWidget* owner) {
  // A later call returns the existing object and ignores its owner argument.
  if (!Installed()) Installed() = new TFindReplace(owner);
  return Installed().data();
}

}  // namespace tabrix
