/*
 * Asks the user through a message box or a modal form, and settles on an answer where nobody can
 * be asked. MessageDlg and ShowModal follow the same path: an installed hook answers first, then a
 * program without a usable screen writes to standard error and takes a default, and only after
 * that is a window run. The hooks hold for the whole process. TSilentBoxes borrows the message
 * hook for its lifetime, so nested ones must end in the reverse order of their making.
 */
#include "platform/MessageDlg.h"

#include "platform/ScreenPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace tabrix {

namespace {

MessageDlgHook& Hook() {
  static MessageDlgHook hook;
  return hook;
}

ModalHook& FormHook() {
  static ModalHook hook;
  return hook;
}

// Widgets need a QApplication, so the cast turns away a missing application object as well as a
// console or plain GUI one, before the platform's name is asked for.
bool CanShowWindows() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QString CaptionFor(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
  }
  return QCoreApplication::applicationName();
}

struct ButtonInfo {
  TMsgDlgBtn flag;
  const char* caption;
  int result;
  QMessageBox::ButtonRole role;
};

constexpr ButtonInfo kButtons[] = {
    {mbYes, "&Yes", mrYes, QMessageBox::YesRole},
    {mbNo, "&No", mrNo, QMessageBox::NoRole},
    {mbOK, "OK", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "Cancel", mrCancel, QMessageBox::RejectRole},
    {mbAbort, "&Abort", mrAbort, QMessageBox::RejectRole},
    {mbRetry, "&Retry", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "&Ignore", mrIgnore, QMessageBox::AcceptRole},
    {mbAll, "&All", mrAll, QMessageBox::YesRole},
    {mbHelp, "&Help", mrNone, QMessageBox::HelpRole},
};

int AskOnScreen(const MessageDlgRequest& r) {
  QMessageBox box(QApplication::activeWindow());
  // Under a window that stays on top the box would open hidden.
  if (StayOnTopWindowShown()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setWindowTitle(r.caption);
  box.setText(r.text);
  switch (r.type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
  }
  // Keeps each button beside its code, since the box tells only which button was clicked: mbYes |
  // mbNo makes two pairs, with mrYes and mrNo.
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (const ButtonInfo& b : kButtons)
    if (r.buttons & b.flag) made.emplace_back(box.addButton(QString::fromLatin1(b.caption), b.role), b.result);
  // A mask that names no button of the table still gets one to click.
  if (made.empty()) made.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk);
  box.exec();
  for (const auto& [button, result] : made)
    if (box.clickedButton() == button) return result;
  return DefaultAnswer(r.buttons);
}

}  // namespace

// The order of the tests is the rule: Yes, No and Cancel give mrCancel, Yes and No give mrNo,
// Abort, Retry and Ignore give mrAbort. A mask with none of the four, such as mbRetry alone, gives
// mrCancel.
int DefaultAnswer(TMsgDlgButtons buttons) {
  if (buttons & mbCancel) return mrCancel;
  if (buttons & mbNo) return mrNo;
  if (buttons & mbAbort) return mrAbort;
  if (buttons & mbOK) return mrOk;
  return mrCancel;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  MessageDlgRequest r{text, type, buttons, helpContext, CaptionFor(type)};
  if (Hook()) return Hook()(r);
  if (!CanShowWindows()) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(r.caption), qPrintable(text));
    return DefaultAnswer(buttons);
  }
  return AskOnScreen(r);
}

void ShowMessage(const QString& text) { MessageDlg(text, mtCustom, mbOK, 0); }

MessageDlgHook SetMessageDlgHook(MessageDlgHook hook) {
  MessageDlgHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

TSilentBoxes::TSilentBoxes()
    : previous_(SetMessageDlgHook([](const MessageDlgRequest& r) { return DefaultAnswer(r.buttons); })) {}

TSilentBoxes::~TSilentBoxes() { SetMessageDlgHook(std::move(previous_)); }

int ShowModal(QDialog& form) {
  if (FormHook()) return FormHook()(form);
  if (!CanShowWindows()) {
    std::fprintf(stderr, "tabrix: no screen to show the form \"%s\"; cancelled\n", qPrintable(form.windowTitle()));
    return mrCancel;
  }
  const int result = form.exec();
  // QDialog::Rejected is 0, which is mrNone here, so it is turned into mrCancel; Accepted is 1 and
  // already equals mrOk.
  return result == QDialog::Rejected ? mrCancel : result;
}

ModalHook SetModalHook(ModalHook hook) {
  ModalHook old = std::move(FormHook());
  FormHook() = std::move(hook);
  return old;
}

}  // namespace tabrix
