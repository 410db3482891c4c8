/*
 * Words the replace question and turns the message box's answer into a decision, keeping All and
 * Cancel in two flags that are not reset, so each walk needs its own object.
 */
#include "platform/ReplaceQuestion.h"

#include "platform/MessageDlg.h"

namespace tabrix {

QString TReplaceQuestion::Text(const QString& name) {
  return QStringLiteral("This folder already contains a file called \"") + name +
         QStringLiteral("\"\r\nDo you want to replace it?");
}

QString TReplaceQuestion::FolderText(const QString& name) {
  return QStringLiteral("This folder already contains a folder called \"") + name +
         QStringLiteral("\"\r\n\r\nIf the files in the existing folder have the same names as files in the folder you "
                        "are copying, do you want to replace the existing files?");
}

TReplaceQuestion::TDecision TReplaceQuestion::Ask(const QString& name, bool folder) {
  // Tested before all_, so a Cancel from elsewhere still ends a walk in which All was chosen.
  if (cancelled_) return TDecision::Stop;
  if (all_) return TDecision::Write;
  switch (MessageDlg(folder ? FolderText(name) : Text(name), mtConfirmation, mbYes | mbNo | mbCancel | mbAll)) {
    case mrYes: return TDecision::Write;
    case mrAll: all_ = true; return TDecision::Write;
    case mrNo: return TDecision::Skip;
    // Any answer other than Yes, All or No ends the walk.
    default: cancelled_ = true; return TDecision::Stop;
  }
}

}  // namespace tabrix
