// What mainscript's operation files share: failing the run, the active
// document, and a way for a file of operations to join the dispatcher without
// touching the others.
#pragma once

#include <QString>
#include <QStringList>

class QMenu;

namespace tabrix {
class TfrmMain;
class TfrmDoc;
}  // namespace tabrix

namespace tabrix::mainscript {

// Prints the reason on standard error and exits with 2.
[[noreturn]] void Fail(const QString& reason);

// The active document window, or none.
TfrmDoc* ActiveDocument();

// The number queued by "Answer", which later boxes get.
int AnswerCode();

// An operation handler answers true when it knows NAME (and has run it).
using TOperation = bool (*)(TfrmMain& main, const QString& name, const QStringList& args);

// A file of operations registers its handler with a static object of this
// type; the dispatcher asks each registered handler after its own.
struct TRegisterOperations {
  explicit TRegisterOperations(TOperation handler);
};

// Fails unless ARGS holds exactly COUNT words.
void NeedArguments(const QString& name, const QStringList& args, qsizetype count);

// A menu's visible items, a line each: caption ("-" a separator), TAB, "x"
// checked and "d" disabled, TAB, status text.
void PrintMenuItems(QMenu* menu);

// ARGS' word as a number, or fails.
int NumberArgument(const QString& text);

}  // namespace tabrix::mainscript
