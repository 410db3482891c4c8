#pragma once
// Helpers of the FTP suite: a scripted fake FTP server living in the test's
// own event loop (bad replies, drops, stalls, exact bytes), and small checks.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace tabrix::test {

class TFakeFtpServer : public QObject {
 public:
  using THandler = std::function<void(TFakeFtpServer& server, const QString& argument)>;

  TFakeFtpServer();
  ~TFakeFtpServer() override;
  quint16 Port() const { return server_.serverPort(); }

  /// Replaces how one command (its verb in upper case) is answered.
  void On(const QString& verb, THandler handler);
  /// Answers a command with fixed bytes.
  void Reply(const QString& verb, const QByteArray& reply);
  /// Answers a command with nothing at all.
  void Ignore(const QString& verb);

  void Send(const QByteArray& bytes);
  void CloseControl();

  /// Takes a PORT argument as the address to connect to, and says so.
  void AcceptPort(const QString& argument);
  /// Connects to the address the client gave with PORT.
  bool ConnectData();
  void SendData(const QByteArray& bytes, bool thenClose = true);
  /// Ends the data connection with a reset.
  void ResetData();
  void CloseData();
  /// The data connection made last (null before the first).
  QTcpSocket* DataSocket() const { return data_; }

  /// Control replies go out in pieces of this size, one every millisecond (0 = whole).
  int PieceSize = 0;
  /// Control replies end their lines with LF alone.
  bool LfOnly = false;
  /// Sent when a client connects; empty sends nothing.
  QByteArray Greeting = "220 Fake FTP ready\r\n";
  /// What LIST and RETR send by default.
  QByteArray ListingData = "-rw-r--r--   1 web  users   12 Jan 10 12:00 index.htm\r\n";
  QByteArray FileData = "hello world\n";
  /// The bytes a STOR delivered.
  QByteArray Stored;
  /// Every command line received (Telnet control bytes removed), and every raw byte.
  QStringList Commands;
  QByteArray Received;
  int Connections = 0;

 private:
  void Accepted();
  void ControlReadable();
  void Dispatch(const QString& line);
  void InstallDefaults();
  void StartStore();

  void SendPiece();

  QTcpServer server_;
  QByteArray pendingOut_;
  QTimer pieceTimer_;
  QTcpSocket* control_ = nullptr;
  QTcpSocket* data_ = nullptr;
  QByteArray rest_;
  QString dataHost_;
  quint16 dataPort_ = 0;
  std::map<QString, THandler> handlers_;
};

/// Files kept by a scripted server in one flat folder, as a server keeps
/// them: STOR truncates its target as it arrives, before it answers, and a
/// store that goes wrong leaves what had come. Listings give sizes and
/// times; RNFR/RNTO, DELE, SIZE, MDTM and RETR work on the files.
class TFakeFileStore {
 public:
  struct TFile {
    QByteArray Data;
    QDateTime Modified;
  };
  /// How a store goes wrong.
  enum class TFault {
    None,
    Cut426,     ///< part of the data is written, then 426 and the data connection reset
    Drop,       ///< part of the data is written, then the connection closes
    Stall,      ///< no answer at all to STOR; OnStall runs
    Refused,    ///< STOR refused outright with 553, the file left alone
    OverQuota,  ///< all the data is taken, then 552 naming the file, which is not kept
  };

  explicit TFakeFileStore(TFakeFtpServer& server);
  /// Files by name (the last part of any path given).
  std::map<QString, TFile> Files;
  /// The next store of `name` the server takes goes wrong so, once: of the
  /// copy staged beside it (a name ending in it) or, where renames or new
  /// names are refused, of the file itself.
  void Break(const QString& name, TFault fault);
  std::function<void()> OnStall;
  /// RNFR is answered "502 Command not implemented".
  bool RefuseRenames = false;

  // Servers as users' accounts can be.
  /// Folders by name: listed as folders, entered by CWD, moved by a rename;
  /// no file is stored or renamed over one, nor is one deleted or made
  /// again (MKD of a name held is refused with 550). CWD onto a file is
  /// refused; any other name is entered, as the one flat folder.
  std::set<QString> Folders;
  /// STOR of a name the server does not hold is refused with 553.
  bool NoNewNames = false;
  /// RNTO over a file the server holds is refused with 553.
  bool NoRenameOver = false;
  /// After a rename that moves this file away, the control connection
  /// closes (once); OnDrop runs then.
  QString DropAfterMoving;
  std::function<void()> OnDrop;
  /// This many DELE commands are refused with 550 before they work again.
  int RefuseDeletes = 0;
  /// This many RNFR commands are refused with 550 before they work again.
  int RefuseRenameCount = 0;
  /// CWD onto a file is answered 250 (and nothing changes), as some servers
  /// do; by default it is refused, as most do.
  bool EnterFiles = false;
  /// Folders CWD refuses to enter (550), as an account may not enter them.
  std::set<QString> ClosedFolders;
  /// MDTM of a folder gives a time, as it does for a file.
  bool TimesForFolders = false;
  /// LIST is answered "450" with no listing.
  bool FailListing = false;
  /// LIST leaves out names that start with a dot, as most servers do.
  bool HideDotFiles = false;

 private:
  void Store(const QString& name);
  TFakeFtpServer& server_;
  QString renaming_;
  QString broken_;
  TFault fault_ = TFault::None;
};

/// Folders of a scripted server by full path, with a current one: CWD takes
/// a name in the current folder or a full path of one of them (anything
/// else is refused with 550), PWD names the current one, LIST sends its
/// listing; everything else is the server's default.
class TFakeFolders {
 public:
  explicit TFakeFolders(TFakeFtpServer& server);
  std::map<QString, QByteArray> Listings;
  QString Current = QStringLiteral("/");
  /// Where a change from the folder `from` to the folder `to` lands
  /// instead; empty lands where it was asked to.
  std::function<QString(const QString& from, const QString& to)> Moves;
};

/// "/home" holding index.htm and the folder a (holding x.htm), where a
/// change from a to "/home" by its full name lands in "/moved" (holding an
/// index.htm of its own) instead.
void ServeAWayBackThatLandsElsewhere(TFakeFolders& folders);

/// A link another process puts in a download's local folder after the
/// download looked there: when the client sends Verb for File (below the
/// local folder), what stands at Swapped below it (the file's name, or a
/// folder on its way) moves to the same place below an outside folder, and
/// a link to that takes its place. A download that followed it would write
/// outside. With CWD, File is the folder entered, whose local folder the
/// walk is about to make.
struct TLateLink {
  const char* Label;
  const char* Verb;
  const char* File;
  const char* Swapped;
};
inline constexpr TLateLink kLateLinks[] = {
    {"a link at the file's name before it is opened", "SIZE", "index.htm", "index.htm"},
    {"a link at the file's name while it comes", "RETR", "index.htm", "index.htm"},
    {"its folder swapped for a link", "SIZE", "a/b/x.htm", "a/b"},
    {"a folder above it swapped for a link", "SIZE", "a/b/x.htm", "a"},
    {"the folder a new folder goes in swapped for a link", "CWD", "a/b", "a"},
};

/// "/home" holding index.htm and a/b/x.htm ("hello world\n" each), listed
/// without sizes, so that a download asks each file's size just before it
/// opens it; the late link goes in under local, leading to outside (where
/// a file moved or written there holds "outside"). Gives what outside
/// holds, folders too, once the link is put: nothing of the download's
/// may be added to it.
std::shared_ptr<QStringList> ServeALateLink(TFakeFtpServer& server, TFakeFolders& folders, const TLateLink& late,
                                            const QString& local, const QString& outside);

/// The tree of ServeALateLink, where another process swaps the folder
/// chosen for the download itself when the walk enters "/home/a": the
/// folder moves aside (to chosen + ".old") and a link to outside takes its
/// name. Gives whether the swap was made.
std::shared_ptr<bool> ServeTheChosenFolderSwapped(TFakeFtpServer& server, TFakeFolders& folders, const QString& chosen,
                                                  const QString& outside);

/// Every entry below a folder, folders too, as relative paths, sorted.
QStringList EntriesOf(const QString& folder);

/// Every file below a folder (hidden ones too) as "relative/path=content", sorted.
QStringList TreeOf(const QString& folder);

/// The ways an upload of a page the server holds breaks off.
struct TBrokenUpload {
  const char* Name;
  TFakeFileStore::TFault Fault;
  bool RefuseRenames;
};
inline constexpr TBrokenUpload kBrokenUploads[] = {
    {"cut off with 426", TFakeFileStore::TFault::Cut426, false},
    {"connection dropped", TFakeFileStore::TFault::Drop, false},
    {"cancelled between STOR and its answer", TFakeFileStore::TFault::Stall, false},
    {"no renames, cut off with 426", TFakeFileStore::TFault::Cut426, true},
    {"no renames, connection dropped", TFakeFileStore::TFault::Drop, true},
    {"no renames, cancelled between STOR and its answer", TFakeFileStore::TFault::Stall, true},
};

/// RETR is answered with an opening reply that gives no size, `bytes` bytes
/// and 226, whatever the file holds.
void CutRetrievalsShort(TFakeFtpServer& server, int bytes);

/// A server on a thread of its own, so it keeps writing while the client
/// is busy: it answers the login (USER, PASS, SYST) and then writes `flood`
/// over and over, as fast as the client reads, until `limit` bytes have gone
/// or the client leaves. With `inGreeting` the flood comes in place of the
/// greeting.
class TFloodServer {
 public:
  TFloodServer(QByteArray flood, bool inGreeting, qint64 limit = qint64(64) << 20);
  ~TFloodServer();
  quint16 Port() const { return port_; }

 private:
  void Serve();
  bool AnswerLogin(int fd);

  QByteArray flood_;
  bool inGreeting_;
  qint64 limit_;
  int listener_ = -1;
  std::atomic<int> connection_{-1};
  quint16 port_ = 0;
  std::thread thread_;
};

/// How many descriptors the process holds open.
int OpenDescriptorCount();

/// Serves the event loop until `done` or the time is up; returns `done()`.
bool ServeFor(int milliseconds, const std::function<bool()>& done);

}  // namespace tabrix::test
