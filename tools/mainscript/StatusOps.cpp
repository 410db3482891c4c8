// The status line as the commands leave it:
//
//   Status              the last text a command showed in the status line
//                       (ShowStatusText), whatever the preview wrote after it
//                       (its "Site Completed." follows a refresh within a
//                       second, so the status panel itself cannot tell)

#include "mainscript/MainScript.h"
#include "scriptio/ScriptIO.h"

#include "common/uPreviewStatus.h"

using namespace tabrix;
using namespace tabrix::mainscript;
using namespace tabrix::script;

namespace {

bool Run(TfrmMain&, const QString& name, const QStringList& args) {
  if (name != QLatin1String("Status")) return false;
  NeedArguments(name, args, 0);
  PrintLine(Escaped(LastStatusText()));
  return true;
}
const TRegisterOperations registered(&Run);

}  // namespace
