#pragma once
// How the script tools answer what would wait for a user: each message box
// prints "box: TEXT" to standard error and gets the code the script chose,
// else No, else Cancel, else OK; forms shown modally and file choosers are
// cancelled.

#include <QDialog>
#include <cstdio>

#include "common/uFileDialogs.h"
#include "platform/MessageDlg.h"
#include "scriptio/ScriptIO.h"

namespace tabrix::script {

/// answerCode is read at each box; 0 means the safest button.
inline void InstallScriptAnswers(const int& answerCode) {
  SetMessageDlgHook([code = &answerCode](const MessageDlgRequest& request) {
    std::fflush(stdout);
    std::fprintf(stderr, "box: %s\n", Escaped(request.text).toUtf8().constData());
    std::fflush(stderr);
    if (*code != 0) return *code;
    if (request.buttons & mbNo) return int(mrNo);
    if (request.buttons & mbCancel) return int(mrCancel);
    return int(mrOk);
  });
  SetModalHook([](QDialog&) { return int(QDialog::Rejected); });
  FileDialogHook().Install([](const TFileDialog&) { return TFileDialogAnswer{}; });
}

}  // namespace tabrix::script
