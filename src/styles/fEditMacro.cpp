/*
 * Lets the user edit one macro in a modal form and hands the result back through the IMacroEditor
 * interface. A request's texts pass through SetTexts into the memos with LF breaks, and Before and
 * After read them out again with CR LF. The adapter's Edit builds a form for each call and returns
 * a new request only when the form ends with mrOk. InstallMacroEditorForm must run before this
 * editor can be reached through that interface.
 */
#include "styles/fEditMacro.h"

#include "common/uHelpContext.h"
#include "panels/uMacroStore.h"
#include "platform/MessageDlg.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tabrix {

namespace {

// Reduces every break to LF before widening it, so mixed input comes out uniform: "a\r\nb\rc"
// becomes "a\nb\nc", then "a\r\nb\r\nc". The CR LF pairs must be replaced first; otherwise each
// pair would turn into two LFs and add an empty line.
QString WithCrLf(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return out;
}

QString WithLf(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

// The group box owns the memo. Wrapping is off, so each line shown is a real line of the macro
// text, and Tab moves on to the next control instead of entering a tab character.
QPlainTextEdit* Memo(QGroupBox* box, const char* name, int helpContext) {
  auto* memo = new QPlainTextEdit(box);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setGeometry(15, 20, 377, 61);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setTabChangesFocus(true);
  SetControlHelpContext(memo, helpContext);
  return memo;
}

class TEditMacroForm final : public IMacroEditor {
 public:
  // The form lives only for this call, so the entries are read before it is destroyed. Any result
  // but mrOk gives nullopt, which tells the caller that nothing is to change.
  std::optional<TMacroEditRequest> Edit(const TMacroEditRequest& request) override {
    TfrmEditMacro form;
    form.SetTexts(request.Name, request.Before, request.After);
    if (ShowModal(form) != mrOk) return std::nullopt;
    return TMacroEditRequest{form.txtMacroName->text(), form.Before(), form.After()};
  }
};

}  // namespace

TfrmEditMacro::TfrmEditMacro(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditMacro"));
  setWindowTitle(QStringLiteral("Edit Macro"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(408, 276);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  setFont(font);

  // The two frames are created first so that they lie beneath the later siblings. They split the
  // fixed height of 276 into 240 for the entries and 36 for the buttons.
  auto* bevel2 = new QFrame(this);
  bevel2->setObjectName(QStringLiteral("Bevel2"));
  bevel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bevel2->setGeometry(0, 0, 408, 240);
  auto* bevel1 = new QFrame(this);
  bevel1->setObjectName(QStringLiteral("Bevel1"));
  bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bevel1->setGeometry(0, 240, 408, 36);

  grpMacroName = new QGroupBox(QStringLiteral(" Macro Name "), this);
  grpMacroName->setObjectName(QStringLiteral("grpMacroName"));
  grpMacroName->setGeometry(8, 8, 392, 46);
  txtMacroName = new QLineEdit(grpMacroName);
  txtMacroName->setObjectName(QStringLiteral("txtMacroName"));
  txtMacroName->setGeometry(15, 18, 377, 21);
  SetControlHelpContext(txtMacroName, 318);

  grpBeforeText = new QGroupBox(QStringLiteral(" Text to enter before currently selected text "), this);
  grpBeforeText->setObjectName(QStringLiteral("grpBeforeText"));
  grpBeforeText->setGeometry(8, 60, 392, 86);
  txtBefore = Memo(grpBeforeText, "txtBefore", 319);

  grpAfterText = new QGroupBox(QStringLiteral(" Text to enter after currently selected text "), this);
  grpAfterText->setObjectName(QStringLiteral("grpAfterText"));
  grpAfterText->setGeometry(8, 151, 392, 86);
  txtAfter = Memo(grpAfterText, "txtAfter", 320);

  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setGeometry(8, 246, 75, 25);
  btnOk = new QPushButton(QStringLiteral("&Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setGeometry(244, 246, 75, 25);
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(325, 246, 75, 25);
  connect(btnOk, &QPushButton::clicked, this, &TfrmEditMacro::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmEditMacro::btnCancelClick);
  connect(btnHelp, &QPushButton::clicked, this, &TfrmEditMacro::btnHelpClick);

  setTabOrder(txtMacroName, txtBefore);
  setTabOrder(txtBefore, txtAfter);
  setTabOrder(txtAfter, btnHelp);
  setTabOrder(btnHelp, btnOk);
  setTabOrder(btnOk, btnCancel);
  txtMacroName->setFocus();
}

void TfrmEditMacro::SetTexts(const QString& name, const QString& before, const QString& after) {
  txtMacroName->setText(name);
  txtBefore->setPlainText(WithLf(before));
  txtAfter->setPlainText(WithLf(after));
}

// Even an untouched text can differ from the one passed in: a bare LF or CR comes back as CR LF.
QString TfrmEditMacro::Before() const { return WithCrLf(txtBefore->toPlainText()); }
QString TfrmEditMacro::After() const { return WithCrLf(txtAfter->toPlainText()); }

void TfrmEditMacro::btnOkClick() { done(mrOk); }
void TfrmEditMacro::btnCancelClick() { done(mrCancel); }
void TfrmEditMacro::btnHelpClick() { ShowHelpContext(309); }

// The form object is static because InstallMacroEditor is given its address; a repeated call
// passes the same object.
void InstallMacroEditorForm() {
  static TEditMacroForm form;
  InstallMacroEditor(&form);
}

}  // namespace tabrix
