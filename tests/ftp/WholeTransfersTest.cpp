// Transfers that break off: an upload leaves the server's file as it was,
// or none; a download cut short replaces nothing, whichever command ran it.

#include "RemoteFilesSupport.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "ftp/fRemoteDlg.h"
#include "support/ChildRun.h"
#include "support/FixtureCheck.h"

#include <QMdiArea>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

QString SiteFor(const TFakeFtpServer& server) {
  return WriteSiteFile(QStringLiteral("fake.tis"), {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                                    {QStringLiteral("Port"), QString::number(server.Port())},
                                                    {QStringLiteral("Login"), QStringLiteral("u")},
                                                    AnyPasswordKey(),
                                                    {QStringLiteral("KeepAlive"), QStringLiteral("0")}});
}

// The Internet Files' upload of a page over one the server holds.
TEST_F(RemoteFilesTest, AnInternetFilesUploadThatBreaksOffLeavesTheServersPageAsItWas) {
  QTemporaryDir work;
  const QString local = work.filePath(QStringLiteral("index.html"));
  const QByteArray page = "<p>new</p>" + QByteArray(20000, 'x');
  WriteBytes(local, page);
  std::vector<TBrokenUpload> cases(std::begin(kBrokenUploads), std::end(kBrokenUploads));
  cases.push_back({"no renames, nothing breaks", TFakeFileStore::TFault::None, true});
  // A store refused outright wrote nothing: the page is not deleted.
  cases.push_back({"no renames, the store refused", TFakeFileStore::TFault::Refused, true});
  for (const TBrokenUpload& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool sent = c.Fault == TFakeFileStore::TFault::None;
    TFakeFtpServer server;
    TFakeFileStore store(server);
    store.Files[QStringLiteral("index.html")] = {"<p>old</p>", QDateTime::currentDateTimeUtc().addSecs(-7200)};
    store.RefuseRenames = c.RefuseRenames;
    store.Break(QStringLiteral("index.html"), c.Fault);
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(SiteFor(server))));
    model.ChooseOpenFile = [&](QString& chosen) {
      chosen = local;
      return true;
    };
    store.OnStall = [&model] { model.ProgressCancelled(); };
    ScopedMessageAnswer answer(mrOk);
    model.UploadLocalFile();
    QStringList names;
    for (const auto& [name, file] : store.Files) names << name;
    if (sent) {
      EXPECT_EQ(names, QStringList{QStringLiteral("index.html")});
      EXPECT_EQ(store.Files[QStringLiteral("index.html")].Data, page);
    } else if (c.Fault == TFakeFileStore::TFault::Refused) {
      EXPECT_EQ(names, QStringList{QStringLiteral("index.html")});
      EXPECT_EQ(store.Files[QStringLiteral("index.html")].Data, QByteArray("<p>old</p>"));
    } else {
      EXPECT_LE(names.size(), 1) << names.join(u' ').toStdString();
      const auto there = store.Files.find(QStringLiteral("index.html"));
      if (there != store.Files.end()) {
        EXPECT_EQ(there->second.Data, QByteArray("<p>old</p>"));
      }
    }
  }
}

// A folder where the chosen file would go stays where it is and the box
// names it; a copy the server keeps is named too, though the page went up.
TEST_F(RemoteFilesTest, AnInternetFilesUploadNamesAFolderInItsPlaceAndACopyTheServerKept) {
  QTemporaryDir work;
  const QString local = work.filePath(QStringLiteral("index.html"));
  WriteBytes(local, "<p>new</p>");
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder in the file's place" : "renames and the staged copy's delete refused");
    TFakeFtpServer server;
    TFakeFileStore store(server);
    if (folder) {
      store.Folders.insert(QStringLiteral("index.html"));
    } else {
      store.Files[QStringLiteral("index.html")] = {"<p>old</p>", QDateTime::currentDateTimeUtc()};
      store.RefuseRenames = true;
      store.RefuseDeletes = 1;
    }
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(SiteFor(server))));
    model.ChooseOpenFile = [&](QString& chosen) {
      chosen = local;
      return true;
    };
    ScopedMessageAnswer answer(mrOk);
    model.UploadLocalFile();
    QStringList told;
    for (const MessageDlgRequest& asked : answer.Asked()) told << asked.text;
    QStringList copies;
    for (const auto& [name, file] : store.Files)
      if (name.startsWith(QStringLiteral("~tx"))) copies << name;
    if (folder) {
      EXPECT_EQ(store.Folders, std::set<QString>{QStringLiteral("index.html")});
      EXPECT_TRUE(store.Files.empty());
      EXPECT_EQ(told, QStringList{QStringLiteral(
                          "Cannot upload /index.html because a folder of this name already exists.")});
    } else {
      EXPECT_EQ(store.Files[QStringLiteral("index.html")].Data, QByteArray("<p>new</p>"));
      ASSERT_EQ(copies.size(), 1);
      ASSERT_EQ(told.size(), 1) << told.join(u"|").toStdString();
      EXPECT_TRUE(told[0].contains(copies[0])) << told[0].toStdString();
    }
  }
}

// An account that may replace its files but not make new ones, and whose
// listings leave out dot files: a dot file dropped on the panel whose store
// breaks off or is cancelled stays on the server, cut and said to be, as it
// could never be made again.
TEST_F(RemoteFilesTest, ADotFileCutOnAnAccountThatMayNotMakeNamesStaysOnTheServer) {
  QTemporaryDir work;
  const QString local = work.filePath(QStringLiteral(".htaccess"));
  const QByteArray rules = "Options -Indexes\n" + QByteArray(20000, '#');
  WriteBytes(local, rules);
  for (const TFakeFileStore::TFault fault :
       {TFakeFileStore::TFault::Cut426, TFakeFileStore::TFault::Drop, TFakeFileStore::TFault::Stall}) {
    SCOPED_TRACE(int(fault));
    TFakeFtpServer server;
    TFakeFileStore store(server);
    store.NoNewNames = true;
    store.HideDotFiles = true;
    store.Files[QStringLiteral(".htaccess")] = {"Options +Indexes\n", QDateTime::currentDateTimeUtc().addSecs(-7200)};
    store.Break(QStringLiteral(".htaccess"), fault);
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(SiteFor(server))));
    store.OnStall = [&model] { model.ProgressCancelled(); };
    ScopedMessageAnswer answer(mrOk);
    model.DropFiles({local}, nullptr);
    const auto there = store.Files.find(QStringLiteral(".htaccess"));
    ASSERT_TRUE(there != store.Files.end());
    EXPECT_TRUE(rules.startsWith(there->second.Data) && there->second.Data != rules);
    EXPECT_TRUE(server.Commands.filter(QRegularExpression(QStringLiteral("^DELE"))).isEmpty())
        << server.Commands.join(u'|').toStdString();
    QStringList told;
    for (const MessageDlgRequest& asked : answer.Asked()) told << asked.text;
    EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral(".htaccess on the Internet Site is incomplete")))
        << told.join(u'|').toStdString();
  }
}

// A server that lists a file at 100000 bytes, announces no size when it
// sends it, and says 226 after 38000.
class CutDownloadTest : public RemoteFilesTest {
 protected:
  void SetUp() override {
    RemoteFilesTest::SetUp();
    server.ListingData = "-rw-r--r--   1 web  users   100000 Jan 10 12:00 page.htm\r\n";
    CutRetrievalsShort(server, 38000);
    siteFile = SiteFor(server);
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(siteFile)));
    ASSERT_EQ(model.List().rowCount(), 1);
  }
  TFakeFtpServer server;
  QString siteFile;
  TInternetFiles model;
  QTemporaryDir dest;
};

TEST_F(CutDownloadTest, DownloadKeepsTheGoodCopyAndSaysSo) {
  const QString good = dest.filePath(QStringLiteral("page.htm"));
  WriteBytes(good, "the good copy");
  model.ChooseSaveFile = [&](const QString&, QString& chosen) {
    chosen = good;
    return true;
  };
  ScopedMessageAnswer answer(mrOk);
  model.DownloadSelected(0);
  EXPECT_EQ(ReadBytes(good), QByteArray("the good copy"));
  EXPECT_FALSE(answer.Asked().empty());
}

TEST_F(CutDownloadTest, ViewOpensNothing) {
  QStringList opened;
  model.OpenThroughDesktop = [&](const QString& file) {
    opened << file;
    return true;
  };
  ScopedMessageAnswer answer(mrOk);
  model.ViewRemoteFile(0);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(answer.Asked().empty());
}

// Edit opens no cut page, so no Save can put one over the server's whole page.
TEST_F(CutDownloadTest, EditOpensNoDocument) {
  QMdiArea area;
  QTabBar tabs;
  TMDI mdi(&area, &tabs);
  InstallMDI(&mdi);
  ScopedMessageAnswer answer(mrOk);
  model.EditRemoteFile(0);
  EXPECT_EQ(mdi.ActiveDocument(), nullptr);
  EXPECT_FALSE(answer.Asked().empty());
  InstallMDI(nullptr);
}

TEST_F(CutDownloadTest, TheRemoteOpenDialogFailsTheOpen) {
  TRemoteDlgModel open;
  open.Filter = QStringLiteral("HTML Files|*.htm;*.html");
  open.FileTypes();
  open.LoadSites();
  ASSERT_TRUE(open.ConnectRemoteSite(0));
  open.NameTyped(QStringLiteral("page.htm"));
  ASSERT_EQ(open.CloseQuery(), TRemoteClose::Close);
  ScopedMessageAnswer answer(mrOk);
  EXPECT_FALSE(open.Transfer());
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("Couldn't retrieve page.htm.")));
  open.Close();
}

// A download onto a full disk says so in the system's words, and leaves
// nothing of its own there. The full disk is a small file system mounted in
// a copy of the suite with mounts of its own.
TEST_F(RemoteFilesTest, ADownloadOntoAFullDiskSaysSoInTheSystemsWords) {
  if (!InChildRun()) {
    TABRIX_NEED_ROOT("only root mounts a small file system to fill");
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    TABRIX_NEED_FIXTURE(!unshare.isEmpty(), "unshare (util-linux) is missing");
    RunCaseInChild({unshare, QStringLiteral("--mount"), QStringLiteral("--")});
    return;
  }
  QTemporaryDir dest;
  ASSERT_EQ(::mount("tmpfs", QFile::encodeName(dest.path()).constData(), "tmpfs", 0, "size=64k"), 0)
      << std::strerror(errno);
  TFakeFtpServer server;
  server.ListingData = "-rw-r--r--   1 web  users   1048576 Jan 10 12:00 big.htm\r\n";
  server.FileData = QByteArray(1 << 20, 'b');
  TInternetFiles model;
  ASSERT_TRUE(model.OpenSite(model.AddSiteNode(SiteFor(server))));
  ASSERT_EQ(model.List().rowCount(), 1);
  model.ChooseSaveFile = [&](const QString&, QString& chosen) {
    chosen = dest.filePath(QStringLiteral("big.htm"));
    return true;
  };
  ScopedMessageAnswer answer(mrOk);
  model.DownloadSelected(0);
  ASSERT_FALSE(answer.Asked().empty());
  EXPECT_TRUE(answer.Asked().back().text.contains(QStringLiteral("No space left on device")))
      << answer.Asked().back().text.toStdString();
  EXPECT_EQ(QDir(dest.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  ::umount(QFile::encodeName(dest.path()).constData());
}

// Without a listing to go by, the client asks the server for the size.
TEST_F(RemoteFilesTest, ADownloadWithoutAListedSizeAsksTheServerForOne) {
  TFakeFtpServer server;
  TFakeFileStore store(server);
  store.Files[QStringLiteral("page.htm")] = {QByteArray(100000, 'p'), QDateTime::currentDateTimeUtc()};
  CutRetrievalsShort(server, 38000);
  TBrindleFTP ftp;
  ftp.SetServer(QStringLiteral("127.0.0.1"));
  ftp.SetPort(server.Port());
  ftp.SetUserName(QStringLiteral("u"));
  ASSERT_TRUE(ftp.Connect());
  QTemporaryDir dest;
  const QString good = dest.filePath(QStringLiteral("page.htm"));
  WriteBytes(good, "the good copy");
  EXPECT_FALSE(ftp.GetFile(good, QStringLiteral("page.htm")));
  EXPECT_EQ(ReadBytes(good), QByteArray("the good copy"));
  EXPECT_TRUE(server.Commands.contains(QStringLiteral("SIZE page.htm")));
}

// A real server: the staged upload, its rename, and a download that asks
// the size, with a listing of text in force.
TEST_F(RemoteSiteTest, UploadsAndDownloadsWithARealServer) {
  WriteBytes(Served(QStringLiteral("www/index.html")), "<p>old</p>");
  WriteBytes(Served(QStringLiteral("www/data.bin")), QByteArray(70000, 'd'));
  TBrindleFTP ftp;
  ftp.SetServer(QStringLiteral("127.0.0.1"));
  ftp.SetPort(server.Port());
  ftp.SetUserName(kSiteUser);
  ftp.SetUserPassword(kSitePassword);
  ASSERT_TRUE(ftp.Connect());
  ASSERT_TRUE(ftp.ChangeDir(QStringLiteral("www")));
  WriteBytes(local.filePath(QStringLiteral("page.htm")), "<p>new</p>");
  EXPECT_TRUE(ftp.PutFileWhole(local.filePath(QStringLiteral("page.htm")), QStringLiteral("index.html")));
  EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))),
            (QStringList{QStringLiteral("data.bin=") + QString(70000, u'd'), QStringLiteral("index.html=<p>new</p>")}));
  ASSERT_TRUE(ftp.List());
  EXPECT_EQ(ftp.RemoteSize(QStringLiteral("data.bin")), 70000);
  EXPECT_TRUE(ftp.GetFile(local.filePath(QStringLiteral("data.bin")), QStringLiteral("data.bin")));
  EXPECT_EQ(ReadBytes(local.filePath(QStringLiteral("data.bin"))), QByteArray(70000, 'd'));
}

// A page this program uploaded after Internet Files listed its folder
// (published by another of its clients, or uploaded from the panel without
// a new listing) is downloaded as it is now: the older listed size is not
// held against it.
TEST_F(RemoteSiteTest, ADownloadAfterOurOwnUploadIsNotHeldToTheOlderListedSize) {
  const QByteArray smaller = "<p>a smaller page</p>";
  const QString newPage = local.filePath(QStringLiteral("new.html"));
  WriteBytes(newPage, smaller);
  const std::pair<const char*, std::function<bool()>> uploads[] = {
      {"published by another client",
       [&] {
         TBrindleFTP publisher;
         publisher.SetServer(QStringLiteral("127.0.0.1"));
         publisher.SetPort(server.Port());
         publisher.SetUserName(kSiteUser);
         publisher.SetUserPassword(kSitePassword);
         const bool sent = publisher.Connect() && publisher.PutFileWhole(newPage, QStringLiteral("/page.html"));
         publisher.Disconnect();
         return sent;
       }},
      {"uploaded from the panel", [&] { return model->UploadFile(newPage, QStringLiteral("/page.html")); }},
  };
  Open();
  for (const auto& [how, upload] : uploads) {
    WriteBytes(Served(QStringLiteral("page.html")), QByteArray(5000, 'o'));
    ASSERT_TRUE(model->ListSelectedFolder());
    ASSERT_EQ(model->List().rowCount(), 1) << how;
    ASSERT_TRUE(upload()) << how;
    const QString fetched = local.filePath(QStringLiteral("fetched.html"));
    model->ChooseSaveFile = [&](const QString&, QString& chosen) {
      chosen = fetched;
      return true;
    };
    ScopedMessageAnswer answer(mrOk);
    model->DownloadSelected(0);
    EXPECT_EQ(ReadBytes(fetched), smaller) << how;
    EXPECT_TRUE(answer.Asked().empty()) << how;
    QFile::remove(fetched);
  }
}

}  // namespace
