// What mainscript's operation files share: failing the run, the active
// document, and a way for a file of operations to join the dispatcher without
// touching the others.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QMenu;
class QWidget;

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

// A file of operations that must act once the main window has started (after
// the script's answers are installed) registers a function of this type.
using TStartup = void (*)(TfrmMain& main);
struct TRegisterStartup {
  explicit TRegisterStartup(TStartup startup);
};

// The next line of input without its line end; nothing at the end of input.
std::optional<QString> NextLine();
// Gives the line back: the next NextLine returns it.
void PutBackLine(const QString& line);
// Selects the tab of the Resource Manager panel with that caption, as a
// click on the tab does; false when no tab strip holds it.
bool SelectResourceTab(TfrmMain& main, const QString& caption);
// Runs one line of input as the main loop does ("Close" ends the run).
void RunLine(TfrmMain& main, const QString& line);

// Clicks NAME[:ITEM] in the modal form shown now; false when no form is
// shown (the main window's own controls are meant then).
bool ClickInForm(const QString& name);

// A file of operations may teach the form operations a control of its own:
// Get prints it (true when it did), Item names the child widget an ITEM
// means (null when none); a child's "dragText" property is what dragging
// it carries.
struct TControlExtension {
  bool (*Get)(QWidget* control);
  QWidget* (*Item)(QWidget* control, const QString& item);
};
struct TRegisterControlExtension {
  explicit TRegisterControlExtension(TControlExtension extension);
};

// Fails unless ARGS holds exactly COUNT words.
void NeedArguments(const QString& name, const QStringList& args, qsizetype count);

// A menu's visible items, a line each: caption ("-" a separator), TAB, "x"
// checked and "d" disabled, TAB, status text.
void PrintMenuItems(QMenu* menu);

// The modal or addressed form the form operations act on now; null when none.
QDialog* ShownForm();

// "=" and the icon name a toolbar item shows ("*TEXT" a glyph of our own);
// empty for an item without one (see LookOps.cpp).
QString IconSuffix(const QWidget* control);

// ARGS' word as a number, or fails.
int NumberArgument(const QString& text);

}  // namespace tabrix::mainscript
