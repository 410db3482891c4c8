#include "shell/uCommandTargets.h"

#include "common/ServiceSlot.h"
#include "common/uUIChores.h"
#include "shell/uDocumentRoutes.h"

namespace tabrix {

void TUnbuiltExtensions::NotAvailable(const QString& what) { SayNotAvailableYet(what); }

void TUnbuiltExtensions::ShowAnimation(const QString&) { NotAvailable(QStringLiteral("The animation dialog")); }

void TUnbuiltExtensions::ShowUndoList(bool undo, QPoint) {
  NotAvailable(undo ? QStringLiteral("The undo list") : QStringLiteral("The redo list"));
}

void TUnbuiltExtensions::ShowQuickTable(QPoint) { NotAvailable(QStringLiteral("The quick table")); }

void TUnbuiltExtensions::FillStyleMenu(QMenu*) { NotAvailable(QStringLiteral("Applying style sheets")); }

namespace {
// The second type of each slot is its fallback: extensions that only report, but the real document
// windows for the documents.
TServiceSlot<IShellExtensions, TUnbuiltExtensions> extensions;
TServiceSlot<ICommandDocuments, TMDIDocuments> documents;
}  // namespace

IShellExtensions& ShellExtensions() { return extensions.Get(); }
void InstallShellExtensions(IShellExtensions* installed) { extensions.Install(installed); }

ICommandDocuments& CommandDocuments() { return documents.Get(); }
void InstallCommandDocuments(ICommandDocuments* installed) { documents.Install(installed); }

namespace {
// The lambda queries the slot when called, not at registration.
const TServiceSlotRegistration registered{"ShellExtensions", [] { return extensions.HoldsStandIn(); }};
}  // namespace

}  // namespace tabrix
