#include "document/uDocumentServices.h"

#include "common/ServiceSlot.h"

namespace tabrix {

namespace {

TServiceSlot<IDocumentNeighbours, TNoDocumentNeighbours>& Slot() {
  static TServiceSlot<IDocumentNeighbours, TNoDocumentNeighbours> slot;
  return slot;
}

}  // namespace

bool TNoDocumentNeighbours::UploadDocument(TfrmDoc&, QString& error) {
  error = QString::fromLatin1(kRemoteNotAvailable);
  return false;
}

bool TNoDocumentNeighbours::ChooseRemoteSaveName(const QString&, TRemoteChoice&, QString& error) {
  error = QString::fromLatin1(kRemoteNotAvailable);
  return false;
}

bool TNoDocumentNeighbours::ChooseRemoteFileToOpen(TRemoteChoice&, QString& error) {
  error = QString::fromLatin1(kRemoteNotAvailable);
  return false;
}

IDocumentNeighbours& DocumentNeighbours() { return Slot().Get(); }

void InstallDocumentNeighbours(IDocumentNeighbours* neighbours) { Slot().Install(neighbours); }

}  // namespace tabrix
