// The data side of the engine: the active-mode listener, the accepted data
// connection and the three transfers that use it.

#include "ftp/Ftp.h"

#include "platform/RegularFile.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tabrix {

namespace {

// How long one event may spend parsing listing lines, milliseconds.
constexpr int kListingSliceMs = 5;

}  // namespace

bool TStarFtp::Get() {
  bool go = false;
  if (!StartRequest(opGet, {RemoteFile}, go)) return false;
  announcedSize_ = -1;
  if (!go) return true;
  if (RemoteFile.isEmpty()) {
    RaiseError(errFileNotFound);
    EndOperation();
    return true;
  }
  if (LocalFile.isEmpty() || !OpenRetrieveFile()) {
    RaiseError(errFileOpen);
    EndOperation();
    return true;
  }
  transferFileOpen_ = true;
  dataDone_ = replyDone_ = false;
  SendType(TransferMode, 20, 21);
  return true;
}

bool TStarFtp::Put() {
  storeReached_ = false;
  bool go = false;
  if (!StartRequest(opPut, {RemoteFile}, go)) return false;
  if (!go) return true;
  if (RemoteFile.isEmpty()) {
    RaiseError(errFileNotFound);
    EndOperation();
    return true;
  }
  if (LocalFile.isEmpty() || !OpenStoreFile()) {
    RaiseError(errFileOpen);
    EndOperation();
    return true;
  }
  transferFileOpen_ = true;
  SendType(TransferMode, 30, 31);
  return true;
}

// The download goes to a new file beside the target, which replaces the
// target only when the whole transfer succeeded: a failed download leaves
// the previous copy as it was. No link is followed, at the target's name or
// in place of a folder below the one chosen, whenever it was put there.
bool TStarFtp::OpenRetrieveFile() {
  retrieveFile_ = std::make_unique<TDownloadFile>();
  if (retrieveFile_->Open(LocalRoot.get(), LocalFile, &LocalFileProblem)) return true;
  retrieveFile_.reset();
  return false;
}

// Only a regular file is sent: a FIFO would hold the open, a device never
// ends.
bool TStarFtp::OpenStoreFile() {
  if (!OpenRegularFile(storeFile_, LocalFile)) return false;
  storeSize_ = storeFile_.size();
  return true;
}

// A file replaced keeps its mode; a new one gets what any new file would.
// The new contents are on the disk before the rename puts them in the old
// file's place, so a crash straight after it leaves one whole file or the
// other, never an empty one.
bool TStarFtp::CommitRetrieveFile() { return retrieveFile_->Commit(&LocalFileProblem); }

bool TStarFtp::RetrieveCameShort() const {
  for (const qint64 size : {ExpectedSize, announcedSize_})
    if (size >= 0 && byteCount_ < size) return true;
  return false;
}

void TStarFtp::FinishTransferFile(bool commit) {
  if (!transferFileOpen_) return;
  transferFileOpen_ = false;
  if (storeFile_.isOpen()) storeFile_.close();
  if (!retrieveFile_) return;
  if (commit && !CommitRetrieveFile()) RaiseError(errFileWrite);
  retrieveFile_.reset();  // a temporary file not renamed goes with it
}

// The representation type stays in force on the server until changed, so it
// is sent only when the transfer needs another one than the last confirmed:
// a run of uploads costs one command less per file.
void TStarFtp::SendType(TTransferType type, int typeState, int portState) {
  if (typeInForce_ == type) {
    dataDone_ = replyDone_ = false;
    SendPort(portState);
    return;
  }
  typeAsked_ = type;
  SendCommandState(type == BinaryTransfer ? QStringLiteral("TYPE I") : QStringLiteral("TYPE A"), typeState);
}

void TStarFtp::SendPort(int state) {
  const DataRole role = state == 10 ? DataRole::Listing : state == 21 ? DataRole::Retrieve : DataRole::Store;
  const QString argument = BuildPortArgument(role);
  if (argument.isEmpty()) {
    CloseData();
    RaiseError(errProtocolError);
    EndOperation();
    return;
  }
  SendCommandState(QStringLiteral("PORT ") + argument, state);
}

QString TStarFtp::BuildPortArgument(DataRole role) {
  CloseData();
  PrepareData(role);
  listenSocket_.AddressText = GetLocalAddress();
  listenSocket_.Port = 0;
  listingRest_.clear();
  listenSocket_.SetAddress(listenSocket_.AddressText);
  listenSocket_.SetPort(0);
  listenSocket_.CreateSocket();
  if (listenSocket_.SocketError == 0) listenSocket_.Listen();
  if (listenSocket_.SocketError != 0) {
    listenSocket_.Close();
    return {};
  }
  return PortArgument(listenSocket_.GetLocalAddress(), listenSocket_.GetLocalPort());
}

void TStarFtp::PrepareData(DataRole role) {
  dataRole_ = role;
  inTransfer_ = false;
  storeAccepted_ = false;
  dataSocket_.OnWrite = nullptr;
  switch (role) {
    case DataRole::Listing:
      dataSocket_.OnRead = [this](TStarSocket*) { ListingDataRead(); };
      dataSocket_.OnClose = [this](TStarSocket*) { ListingDataClosed(); };
      listenSocket_.OnAccept = [this](TStarSocket*) { DataAccept(); };
      break;
    case DataRole::Retrieve:
      dataSocket_.OnRead = [this](TStarSocket*) { FileDataRead(); };
      dataSocket_.OnClose = [this](TStarSocket*) { FileDataClosed(); };
      listenSocket_.OnAccept = [this](TStarSocket*) { DataAccept(); };
      break;
    case DataRole::Store:
      dataSocket_.OnRead = nullptr;
      dataSocket_.OnClose = [this](TStarSocket*) { FileDataClosed(); };
      listenSocket_.OnAccept = [this](TStarSocket*) { StoreDataAccept(); };
      break;
  }
}

void TStarFtp::CloseData() {
  dataSocket_.Close();
  listenSocket_.Close();
}

void TStarFtp::StartTransferClock() {
  byteCount_ = 0;
  startTick_.start();
  elapsedTime_ = 0;
}

void TStarFtp::UpdateElapsed() {
  if (startTick_.isValid()) elapsedTime_ = startTick_.elapsed();
}

// Takes the server's data connection. Only the server we are logged in to
// may connect; anyone else is dropped and the listener keeps waiting. Once
// the server is in, the listener closes, so no second peer gets in.
bool TStarFtp::AcceptData() {
  if (inTransfer_) return false;
  dataSocket_.Accept(listenSocket_);
  if (dataSocket_.SocketError != 0) {
    if (!aborting_) RaiseError(errDataError);
    return false;
  }
  if (dataSocket_.GetPeerAddress() != GetPeerAddress()) {
    dataSocket_.Close();
    return false;
  }
  listenSocket_.Close();
  StartTransferClock();
  listingRest_.clear();
  inTransfer_ = true;
  TouchIdle();
  return true;
}

void TStarFtp::DataAccept() { AcceptData(); }

void TStarFtp::StoreDataAccept() {
  if (!AcceptData()) return;
  storeOpened_ = true;
  receivingListing_ = false;
  storeAccepted_ = true;
  StartStoreWhenReady();
}

// The file goes out once the server is connected and STOR has been sent,
// from an event of its own rather than from inside a reply or accept handler.
void TStarFtp::StartStoreWhenReady() {
  if (!storeAccepted_ || replyState_ != 32) return;
  storeAccepted_ = false;
  const quint64 serial = operationSerial_;
  QTimer::singleShot(0, this, [this, serial] {
    if (serial != operationSerial_ || !dataSocket_.IsOpen() || !transferFileOpen_) return;
    DoInfo(fiSize, QString::number(storeFile_.size()));
    SendStoreBlocks();
  });
}

void TStarFtp::EndDataSide() {
  UpdateElapsed();
  CloseData();
  DoInfo(fiTransferDone, QStringLiteral("Transfer done"));
  inTransfer_ = false;
  receivingListing_ = false;
  dataDone_ = true;
  // The wait for the server's last word is a wait on the control connection.
  TouchIdle();
  if (replyDone_) PostReady();
}

// Sends the whole file from within the accept event, letting the event loop
// run before every block (the interface stays alive and an abort is seen)
// and waiting, not spinning, while the connection is full.
void TStarFtp::SendStoreBlocks() {
  const QScopedValueRollback<int> level(storeLoopLevel_, QThread::currentThread()->loopLevel());
  const quint64 serial = operationSerial_;
  auto stillOurs = [&] { return !halted_ && serial == operationSerial_ && dataSocket_.IsOpen(); };
  QByteArray block(kDataBlockSize, Qt::Uninitialized);
  qint64 sentOfFile = 0;
  for (;;) {
    QCoreApplication::processEvents();
    if (!stillOurs()) return;
    if (aborting_) {
      success_ = false;
      break;
    }
    const qint64 n = storeFile_.read(block.data(), kDataBlockSize);
    // A file that reads on past the size it had when opened (procfs, FUSE,
    // one being written) would send something else than the file, or never
    // end: it fails as a file that cannot be read.
    sentOfFile += std::max<qint64>(n, 0);
    if (n < 0 || sentOfFile > storeSize_) {
      RaiseError(errFileRead);
      storeFile_.close();
      transferFileOpen_ = false;
      success_ = false;
      EndDataSide();
      return;
    }
    if (n == 0) break;
    byteCount_ += n;
    const char* rest = block.constData();
    qint64 left = n;
    while (left > 0) {
      const int sent = dataSocket_.Send(rest, int(left));
      if (sent > 0) {
        rest += sent;
        left -= sent;
        TouchIdle();
        continue;
      }
      if (dataSocket_.SocketError != 0) {
        if (!aborting_) RaiseError(errDataError);
        EndDataSide();
        return;
      }
      dataSocket_.WaitWritable();
      if (!stillOurs()) return;
    }
    // The block's time is part of what it reports: a file of a few blocks
    // would otherwise show no time at all until it ends.
    UpdateElapsed();
    DoInfo(fiData);
  }
  storeFile_.close();
  EndDataSide();
}

void TStarFtp::FileDataRead() {
  receivingListing_ = false;
  char buffer[kDataBlockSize];
  for (int round = 0; round < kBlocksPerEvent; ++round) {
    const int n = dataSocket_.Receive(buffer, kDataBlockSize);
    if (dataSocket_.SocketError != 0) {
      if (!aborting_ && inTransfer_) RaiseError(errDataError);
      return;
    }
    if (n == 0) return;
    byteCount_ += n;
    UpdateElapsed();
    DoInfo(fiData);
    TouchIdle();
    if (transferFileOpen_ && !retrieveFile_->Write(buffer, n)) {
      // The rest still arrives and is dropped; the download ends failed,
      // with the system's words for why (a full disk, a quota).
      LocalFileProblem = QString::fromLocal8Bit(std::strerror(errno));
      RaiseError(errFileWrite);
      retrieveFile_.reset();
      transferFileOpen_ = false;
    }
  }
}

// A data connection that ends in a reset has not delivered everything.
void TStarFtp::CheckDataClose() {
  if (dataSocket_.SocketError != 0 && !aborting_) RaiseError(errDataError);
}

void TStarFtp::FileDataClosed() {
  CheckDataClose();
  if (dataSocket_.OnRead) dataSocket_.OnRead(&dataSocket_);
  EndDataSide();
}

// Cutting and parsing lines costs far more than storing bytes, so a listing
// event stops once it has spent its share of time.
void TStarFtp::ListingDataRead() {
  receivingListing_ = true;
  char buffer[kDataBlockSize];
  QElapsedTimer spent;
  spent.start();
  for (int round = 0; round < kBlocksPerEvent && (round == 0 || spent.elapsed() < kListingSliceMs); ++round) {
    const int n = dataSocket_.Receive(buffer, kDataBlockSize);
    if (dataSocket_.SocketError != 0) {
      if (!listingDone_ && !aborting_) RaiseError(errDataError);
      return;
    }
    if (n == 0) return;
    byteCount_ += n;
    if (MaxListingBytes > 0 && byteCount_ > MaxListingBytes) {
      // No folder this program shows holds that much; what goes on is no listing.
      listingRest_.clear();
      RaiseError(errProtocolError);
      EndDataSide();
      return;
    }
    listingRest_.append(buffer, n);
    if (!ParseListingText(false)) return;
    TouchIdle();
  }
}

void TStarFtp::ListingDataClosed() {
  listingDone_ = true;
  CheckDataClose();
  ListingDataRead();
  if (!dataSocket_.IsOpen()) return;  // the listing has failed already
  // A last line without a line end is still an entry.
  ParseListingText(true);
  CloseData();
  DoInfo(fiListingReady, QStringLiteral("Listing ready"));
  EndDataSide();
}

// Cuts the listing into lines; false when a line grows beyond any listing's,
// which ends the listing as failed.
bool TStarFtp::ParseListingText(bool final) {
  qsizetype start = 0, end;
  while ((end = listingRest_.indexOf('\n', start)) >= 0) {
    QByteArray line = listingRest_.mid(start, end - start);
    start = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    AddListingLine(line);
  }
  listingRest_.remove(0, start);
  if (listingRest_.size() > kMaxListingLine) {
    listingRest_.clear();
    RaiseError(errProtocolError);
    EndDataSide();
    return false;
  }
  if (final && !listingRest_.isEmpty()) {
    QByteArray line = listingRest_;
    listingRest_.clear();
    if (line.endsWith('\r')) line.chop(1);
    AddListingLine(line);
  }
  return true;
}

void TStarFtp::AddListingLine(const QByteArray& raw) {
  const QString line = DecodeNames(raw);
  UpdateElapsed();
  DoInfo(fiData, line);
  ListingLines << line;
  DoInfo(fiListingLine, line);
  TFtpListEntry entry;
  if (!ParseFtpListLine(ServerType, line, entry, listParse_)) return;
  (entry.Kind == 3 ? DirNames : entry.Kind == 2 ? LinkNames : FileNames) << entry.Name;
}

}  // namespace tabrix
