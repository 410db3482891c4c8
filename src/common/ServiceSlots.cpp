// The slots of the services the shared routines reach in later layers.
#include "common/CommandStateServices.h"
#include "common/DocumentListQuery.h"
#include "common/MainWindowServices.h"
#include "common/PreferencesServices.h"
#include "common/ServiceSlot.h"
#include "common/SortOrderQuery.h"
#include "common/uUIChores.h"

namespace tabrix {

namespace {

// One registered slot: a name and a function to ask, so its state is looked up when wanted, not
// stored.
struct TRegisteredSlot {
  const char* Name;
  THoldsStandIn HoldsStandIn;
};

// The list is built on the first call. A registration made while globals are still being
// initialised therefore finds it ready, whichever source file comes first.
std::vector<TRegisteredSlot>& RegisteredSlots() {
  static std::vector<TRegisteredSlot> registered;
  return registered;
}

TServiceSlot<IMainWindowServices, TNoMainWindow> mainWindow;
TServiceSlot<IDocumentListQuery, TNoDocumentList> documentList;
TServiceSlot<ISortOrderQuery, TNormalSortOrder> internetFilesOrder;
TServiceSlot<ISortOrderQuery, TNormalSortOrder> taskOrder;
TServiceSlot<IPreferencesServices, TNoPreferences> preferences;
TServiceSlot<ICommandStateServices, TNoCommandStates> commandStates;

// Stands below the slots because its lambdas name them. Each lambda reads its slot when called, so
// a service installed later is reported correctly.
const TServiceSlotRegistration registrations[] = {
    {"MainWindowServices", [] { return mainWindow.HoldsStandIn(); }},
    {"DocumentListQuery", [] { return documentList.HoldsStandIn(); }},
    {"InternetFilesSortOrder", [] { return internetFilesOrder.HoldsStandIn(); }},
    {"WebSiteTaskSortOrder", [] { return taskOrder.HoldsStandIn(); }},
    {"PreferencesServices", [] { return preferences.HoldsStandIn(); }},
    {"CommandStateServices", [] { return commandStates.HoldsStandIn(); }},
};

}  // namespace

// Keeps the pointer, not a copy of the text, so name must outlive the list; string literals do. A
// name registered twice is listed twice.
void RegisterServiceSlot(const char* name, THoldsStandIn holdsStandIn) {
  RegisteredSlots().push_back({name, holdsStandIn});
}

namespace {

// Texts stay in the order they were reached, repeats included.
QStringList& Reached() {
  static QStringList reached;
  return reached;
}

}  // namespace

void NoteStandInReached(const QString& what) { Reached() << what; }

// Records first, then shows the text as the start of a sentence: TNoPreferences::ShowBrowsersPage
// gives "The Preferences dialog is not available yet."
void SayNotAvailableYet(const QString& what) {
  NoteStandInReached(what);
  ShowStatusText(what + QStringLiteral(" is not available yet."));
}

QStringList StandInsReached() { return Reached(); }

// Asks every slot anew on each call, so the result is a snapshot that later installs do not
// change.
std::vector<TServiceSlotState> ServiceSlotStates() {
  std::vector<TServiceSlotState> states;
  for (const TRegisteredSlot& slot : RegisteredSlots()) states.push_back({slot.Name, slot.HoldsStandIn()});
  return states;
}

IMainWindowServices& MainWindowServices() { return mainWindow.Get(); }
void InstallMainWindowServices(IMainWindowServices* services) { mainWindow.Install(services); }

IDocumentListQuery& DocumentListQuery() { return documentList.Get(); }
void InstallDocumentListQuery(IDocumentListQuery* query) { documentList.Install(query); }

ISortOrderQuery& InternetFilesSortOrder() { return internetFilesOrder.Get(); }
void InstallInternetFilesSortOrder(ISortOrderQuery* query) { internetFilesOrder.Install(query); }

ISortOrderQuery& WebSiteTaskSortOrder() { return taskOrder.Get(); }
void InstallWebSiteTaskSortOrder(ISortOrderQuery* query) { taskOrder.Install(query); }

void TNoPreferences::ShowBrowsersPage() { SayNotAvailableYet(QStringLiteral("The Preferences dialog")); }

IPreferencesServices& PreferencesServices() { return preferences.Get(); }
void InstallPreferencesServices(IPreferencesServices* services) { preferences.Install(services); }

ICommandStateServices& CommandStateServices() { return commandStates.Get(); }
void InstallCommandStateServices(ICommandStateServices* services) { commandStates.Install(services); }

}  // namespace tabrix
