#pragma once
// The one routine through which the program asks the user something or tells
// of a failure, and the hook through which tests answer in the user's place.

#include <QString>
#include <functional>

class QDialog;

namespace tabrix {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbHelp = 1u << 8,
};
using TMsgDlgButtons = unsigned;

inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The button codes every caller compares the result with.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;

struct MessageDlgRequest {
  QString text;
  TMsgDlgType type = mtInformation;
  TMsgDlgButtons buttons = mbOK;
  int helpContext = 0;
  QString caption;  ///< "Error", "Warning", "Information", "Confirm" or the application title
};

using MessageDlgHook = std::function<int(const MessageDlgRequest&)>;

/// Shows a message box and returns the code of the button chosen. With a hook
/// installed the hook answers instead. Where no screen can show it (no GUI
/// application, or the offscreen platform) it prints the text to standard
/// error and answers with the safest button: Cancel, else No, else OK.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
/// An information box with an OK button, captioned with the application title.
void ShowMessage(const QString& text);

/// Installs a hook (an empty one removes it); returns the previous one.
MessageDlgHook SetMessageDlgHook(MessageDlgHook hook);

/// The default answer used where no one can be asked.
int DefaultAnswer(TMsgDlgButtons buttons);

/// While it lives, no box is shown: each takes the default answer, as where
/// no one can be asked.
class TSilentBoxes {
 public:
  TSilentBoxes();
  ~TSilentBoxes();
  TSilentBoxes(const TSilentBoxes&) = delete;
  TSilentBoxes& operator=(const TSilentBoxes&) = delete;

 private:
  MessageDlgHook previous_;
};

using ModalHook = std::function<int(QDialog&)>;
/// Runs a modal form and returns its result as a button code: accepting gives
/// mrOk, rejecting mrCancel, done(code) that code. Tests install a hook that drives
/// the form and answers in the user's place; without a screen and without a
/// hook the form is rejected at once.
int ShowModal(QDialog& form);
ModalHook SetModalHook(ModalHook hook);

}  // namespace tabrix
