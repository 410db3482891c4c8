// Toolbar customisation driven as a user would, through the form operations:
//
//   Get scrollToolbar          the shown toolbar's buttons, a line each:
//                              name, type, caption, hint, left, width
//                              (tab-separated)
//   Click scrollToolbar:ITEM   presses the row button ITEM: its name (the
//                              first of that name) or "#" + its index from
//                              0; "Click RemoveButton" then removes it
//   Drag SOURCE:ITEM scrollToolbar[:ITEM]   drops a palette item (its text
//                              or stored name) or a row button on the row's
//                              empty part or on the row button ITEM
//
// Waiting is "Wait MS" of the tags operations.

#include "MainScript.h"

#include "scriptio/ScriptIO.h"
#include "styles/fCustomise.h"

#include <QScrollArea>

using namespace tabrix;
using namespace tabrix::mainscript;
using namespace tabrix::script;

namespace {

TfrmCustomise* CustomiseOf(QWidget* control) {
  if (!control || control->objectName() != QLatin1String("scrollToolbar")) return nullptr;
  return qobject_cast<TfrmCustomise*>(control->window());
}

bool GetRow(QWidget* control) {
  TfrmCustomise* form = CustomiseOf(control);
  if (!form) return false;
  for (TRowButton* button : form->RowButtons())
    PrintLine(QStringList({button->ButtonName, button->ButtonType, button->text(), button->toolTip(),
                           QString::number(button->x()), QString::number(button->width())})
                  .join(QLatin1Char('\t')));
  return true;
}

QWidget* RowItem(QWidget* control, const QString& item) {
  TfrmCustomise* form = CustomiseOf(control);
  if (!form) return nullptr;
  const QList<TRowButton*> buttons = form->RowButtons();
  for (TRowButton* button : buttons) button->setProperty("dragText", QLatin1Char('#') + QString::number(button->Index));
  bool number = false;
  const int index = item.startsWith(QLatin1Char('#')) ? item.mid(1).toInt(&number) : -1;
  if (number) {
    if (index < 0 || index >= buttons.size()) Fail(QStringLiteral("no button ") + item);
    return buttons.at(index);
  }
  for (TRowButton* button : buttons)
    if (button->ButtonName == item) return button;
  Fail(QStringLiteral("no button ") + item);
}

const TRegisterControlExtension registered({&GetRow, &RowItem});

}  // namespace
