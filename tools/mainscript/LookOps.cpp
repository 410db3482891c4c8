// What a user sees of the window and its forms:
//
//   Labels              the visible labels of the form shown last (else of
//                       the main window), a line each, as drawn: a mnemonic
//                       a buddy takes without its "&", a literal "&" where
//                       none takes it
//
// and the icon names the Toolbars listing shows after each item's key.

#include "MainScript.h"

#include "common/uFormLabels.h"
#include "scriptio/ScriptIO.h"
#include "shell/fMain.h"
#include "shell/uCommandIcons.h"

#include <QDialog>
#include <QLabel>

using namespace tabrix;
using namespace tabrix::mainscript;
using namespace tabrix::script;

QString tabrix::mainscript::IconSuffix(const QWidget* control) {
  const QString name = RecordedIconName(control);
  return name.isEmpty() ? QString() : QLatin1Char('=') + name;
}

namespace {

bool Handler(TfrmMain& main, const QString& name, const QStringList& args) {
  if (name != QLatin1String("Labels")) return false;
  NeedArguments(name, args, 0);
  QWidget* form = ShownForm();
  for (QLabel* label : VisibleLabels(form ? form : &main)) PrintLine(DrawnLabelText(label));
  return true;
}
const TRegisterOperations registered(&Handler);

}  // namespace
