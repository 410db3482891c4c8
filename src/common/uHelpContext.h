#pragma once
// Help for a dialog: the program's help pages are HTML files in the "help"
// folder of the program folder, one per context number ("<n>.html") where
// one has been written; any other number opens the contents page
// ("index.html").

#include "common/uDialogHook.h"

#include <QString>

class QWidget;

namespace tabrix {

/// The page ShowHelpContext opens for a context number.
QString HelpPageForContext(int context);
/// Opens the help page of the context in the desktop's browser.
void ShowHelpContext(int context);
/// Gives a control its help context: "What's This?" on it links the page.
void SetControlHelpContext(QWidget* control, int context);
/// Opens the named page of the help folder (the contents page when there
/// is no such page).
void ShowHelpPage(const QString& page);

/// Tests and tools see the page instead of a browser opening it.
using THelpHook = TDialogHook<QString, bool>;
THelpHook& HelpHook();

}  // namespace tabrix
