#include "shell/uCommandTargets.h"

#include "common/ServiceSlot.h"
#include "common/uUIChores.h"
#include "shell/uShellServices.h"

#include <QApplication>
#include <QWidget>

namespace tabrix {

void TUnbuiltExtensions::NotAvailable(const QString& what) {
  ShowStatusText(what + QStringLiteral(" is not available yet."));
}

void TUnbuiltExtensions::ShowAnimation(const QString&) { NotAvailable(QStringLiteral("The animation dialog")); }

void TUnbuiltExtensions::ShowUndoList(bool undo, QPoint) {
  NotAvailable(undo ? QStringLiteral("The undo list") : QStringLiteral("The redo list"));
}

void TUnbuiltExtensions::ShowQuickTable(QPoint) { NotAvailable(QStringLiteral("The quick table")); }

void TUnbuiltExtensions::FillStyleMenu(QMenu*) { NotAvailable(QStringLiteral("Applying style sheets")); }

int TShellDocuments::Count() { return MainWindowParts().DocumentCount(); }
void TShellDocuments::ShowNewDocumentDialog() { TUnbuiltExtensions::NotAvailable(QStringLiteral("The New dialog")); }
void TShellDocuments::NewDocument() { MainWindowParts().NewDocument(); }
void TShellDocuments::OpenDocumentDialog() { TUnbuiltExtensions::NotAvailable(QStringLiteral("Opening documents")); }
void TShellDocuments::OpenRemoteDocumentDialog() {
  TUnbuiltExtensions::NotAvailable(QStringLiteral("Opening remote documents"));
}
void TShellDocuments::ImportTextFile() { TUnbuiltExtensions::NotAvailable(QStringLiteral("Importing text")); }
void TShellDocuments::SaveAllDocuments() { TUnbuiltExtensions::NotAvailable(QStringLiteral("Save All")); }
void TShellDocuments::CloseAllDocuments() { MainWindowParts().CloseAllDocuments(); }
void TShellDocuments::ShowPreferences() { TUnbuiltExtensions::NotAvailable(QStringLiteral("The Preferences dialog")); }

void TShellDocuments::CloseMainWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QLatin1String("frmMain")) window->close();
}

namespace {
TServiceSlot<IShellExtensions, TUnbuiltExtensions> extensions;
TServiceSlot<ICommandDocuments, TShellDocuments> documents;
}  // namespace

IShellExtensions& ShellExtensions() { return extensions.Get(); }
void InstallShellExtensions(IShellExtensions* installed) { extensions.Install(installed); }

ICommandDocuments& CommandDocuments() { return documents.Get(); }
void InstallCommandDocuments(ICommandDocuments* installed) { documents.Install(installed); }

}  // namespace tabrix
