#include "document/uDocumentServices.h"

#include "common/ServiceSlot.h"
#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uPropertySheetHost.h"

namespace tabrix {

namespace {

// Built on first use, so static initialisers in other files can reach it in whatever order they
// run.
TServiceSlot<IDocumentNeighbours, TNoDocumentNeighbours>& Slot() {
  static TServiceSlot<IDocumentNeighbours, TNoDocumentNeighbours> slot;
  return slot;
}

// The non-empty error with false marks a failure; an empty one would read as a plain cancel.
bool RemoteNotAvailable(QString& error) {
  NoteStandInReached(QStringLiteral("Remote documents"));
  error = QString::fromLatin1(kRemoteNotAvailable);
  return false;
}

IPropertySheetHost*& SheetHost() {
  static IPropertySheetHost* host = nullptr;
  return host;
}

}  // namespace

// Succeeds with count unchanged, because no field was expanded.
bool IDocumentNeighbours::ExpandPublishFields(const QString& text, const QString&, const QString&, QString& expanded,
                                              int&, QString& error) {
  expanded = text;
  error.clear();
  return true;
}

void IDocumentNeighbours::ShowHelpContents() { ShowHelpContext(0); }
void IDocumentNeighbours::FindNext(TfrmDoc& doc, int from) { doc.FindNext(from); }
void InstallPropertySheetHost(IPropertySheetHost* host) { SheetHost() = host; }
IPropertySheetHost* PropertySheetHost() { return SheetHost(); }

void IDocumentNeighbours::FocusPropertySheet() {
  if (SheetHost()) SheetHost()->FocusPropertySheet();
  else SayNotAvailableYet(QStringLiteral("The HTML Property Sheet"));
}

bool TNoDocumentNeighbours::UploadDocument(TfrmDoc&, QString& error) {
  return RemoteNotAvailable(error);
}

bool TNoDocumentNeighbours::ChooseRemoteSaveName(const QString&, TRemoteChoice&, QString& error) {
  return RemoteNotAvailable(error);
}

bool TNoDocumentNeighbours::ChooseRemoteFileToOpen(TRemoteChoice&, QString& error) {
  return RemoteNotAvailable(error);
}

IDocumentNeighbours& DocumentNeighbours() { return Slot().Get(); }

void InstallDocumentNeighbours(IDocumentNeighbours* neighbours) { Slot().Install(neighbours); }

namespace {
// The lambdas look at the slots when called, so an install made after registration still shows.
const TServiceSlotRegistration registered[] = {
    {"DocumentNeighbours", [] { return Slot().HoldsStandIn(); }},
    {"PropertySheetHost", [] { return SheetHost() == nullptr; }},
};
}  // namespace

}  // namespace tabrix
