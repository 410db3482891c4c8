#include "shell/uExceptionHook.h"

#include "platform/MessageDlg.h"

#include <QScopeGuard>
#include <cstdio>
#include <exception>
#include <new>

namespace tabrix {

bool TTabrixQApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    // A task that found no memory has ended; the program and its pages
    // stay. Told once at a time: a box that itself runs short is not
    // followed by another.
    static bool telling = false;
    if (telling) return false;
    telling = true;
    const auto told = qScopeGuard([] { telling = false; });
    MessageDlg(QStringLiteral("There is not enough memory to complete the operation."), mtError, mbOK);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tabrix: unhandled exception: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "tabrix: unhandled exception of unknown type\n");
  }
  return false;
}

}  // namespace tabrix
