#pragma once
// The application object with the program's exception hook: an exception
// that escapes an event handler is written to standard error and the program
// goes on; memory that ran out is told in a box. Nothing that saves or
// writes relies on it to report a failure.

#include <QApplication>

namespace tabrix {

/// Tells the user a task ended for want of memory, once at a time; where
/// the box itself finds no room it is said on standard error instead, and
/// nothing is thrown.
void TellTaskEndedForWantOfMemory();

class TTabrixQApplication : public QApplication {
 public:
  TTabrixQApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tabrix
