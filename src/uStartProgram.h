#pragma once
// The program's start, as a user starts it: its name and icon, the
// per-user program folder, the settings store, the start-up dialogs and both
// preview windows' makers, the start-up procedure, and the parts the main
// window runs with. The program's entry point, the script tool and the
// suites that drive the whole program all start it through here.

#include <QStringList>

namespace tabrix {

class TfrmMain;
class TTabrixApplication;

/// Runs the start-up with arguments (the whole command line, the program's
/// name first) and shows the main window, whose deferred start-up then runs
/// in the event loop. Returns the window, or nullptr when the start-up ended
/// the program (a further copy refused by the single-instance guard, or a
/// failed start-up: see app.Terminated and the window's StartupFailed), or
/// when no thread could be made for it (said on stderr; see StartRefused).
TfrmMain* StartProgram(TTabrixApplication& app, const QStringList& arguments);
/// StartProgram could make none of the threads the windows draw with.
bool StartRefused();

/// The program's end once its windows are gone: what the desktop keyring is
/// still storing on a worker is waited for (a password typed just before
/// the end would else be lost without a word), then the settings are
/// written out.
void EndProgram();

}  // namespace tabrix
