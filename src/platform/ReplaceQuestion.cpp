#include "platform/ReplaceQuestion.h"

#include "platform/MessageDlg.h"

namespace tabrix {

QString TReplaceQuestion::Text(const QString& name) {
  return QStringLiteral("This folder already contains a file called \"") + name +
         QStringLiteral("\"\r\nDo you want to replace it?");
}

TReplaceQuestion::TDecision TReplaceQuestion::Ask(const QString& name) {
  if (cancelled_) return TDecision::Stop;
  if (all_) return TDecision::Write;
  switch (MessageDlg(Text(name), mtConfirmation, mbYes | mbNo | mbCancel | mbAll)) {
    case mrYes: return TDecision::Write;
    case mrAll: all_ = true; return TDecision::Write;
    case mrNo: return TDecision::Skip;
    default: cancelled_ = true; return TDecision::Stop;
  }
}

}  // namespace tabrix
