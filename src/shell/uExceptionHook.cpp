#include "shell/uExceptionHook.h"

#include "platform/MessageDlg.h"

#include <QScopeGuard>
#include <cstdio>
#include <exception>
#include <new>

namespace tabrix {

void TellTaskEndedForWantOfMemory() {
  // Told once at a time: a box that itself runs short is not followed by
  // another, and its own want of memory is said where it costs nothing.
  static bool telling = false;
  if (telling) return;
  telling = true;
  const auto told = qScopeGuard([] { telling = false; });
  try {
    MessageDlg(QStringLiteral("There is not enough memory to complete the operation."), mtError, mbOK);
  } catch (const std::bad_alloc&) {
    std::fputs("tabrix: there is not enough memory to complete the operation\n", stderr);
  }
}

bool TTabrixQApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    // A task that found no memory has ended; the program and its pages stay.
    TellTaskEndedForWantOfMemory();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tabrix: unhandled exception: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "tabrix: unhandled exception of unknown type\n");
  }
  return false;
}

}  // namespace tabrix
