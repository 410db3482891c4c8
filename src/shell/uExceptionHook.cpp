#include "shell/uExceptionHook.h"

#include <cstdio>
#include <exception>

namespace tabrix {

bool TTabrixQApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tabrix: unhandled exception: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "tabrix: unhandled exception of unknown type\n");
  }
  return false;
}

}  // namespace tabrix
