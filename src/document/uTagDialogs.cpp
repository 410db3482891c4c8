/*
 * Keeps one shared pointer to the tag dialogs and reads it afresh on each TagDialogs call, so an
 * installation reaches callers the next time they ask.
 */
#include "document/uTagDialogs.h"

#include "common/ServiceSlot.h"
#include "common/uUIChores.h"
#include "platform/MessageDlg.h"

namespace tabrix {

namespace {

// A function-local static is ready even when another file's static initialiser asks first.
ITagDialogs*& Installed() {
  static ITagDialogs* installed = nullptr;
  return installed;
}

}  // namespace

int TUnbuiltTagDialogs::NotAvailable(const QString& caption) {
  SayNotAvailableYet(caption);
  return mrCancel;
}

ITagDialogs& TagDialogs() {
  static TUnbuiltTagDialogs standIn;
  return Installed() ? *Installed() : standIn;
}

ITagDialogs* InstallTagDialogs(ITagDialogs* dialogs) {
  ITagDialogs* previous = Installed();
  Installed() = dialogs;
  return previous;
}

namespace {
const TServiceSlotRegistration registered{"TagDialogs", [] { return Installed() == nullptr; }};
}  // namespace

}  // namespace tabrix
