#pragma once
// The application object with the program's exception hook: an exception
// that escapes an event handler is written to standard error and the program
// goes on; memory that ran out is told in a box. Nothing that saves or
// writes relies on it to report a failure.

#include <QApplication>

namespace tabrix {

class TTabrixQApplication : public QApplication {
 public:
  TTabrixQApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tabrix
