// The remote-files model: its presentation rules, the site files, the tree,
// the listing cache, the error boxes and the folder walks, against a real
// server and the scripted one on loopback.

#include "RemoteFilesSupport.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uScrambler.h"
#include "common/uSoundEvents.h"
#include "ftp/fFTPProperties.h"
#include "ftp/fLoginPassword.h"
#include "ftp/fRemoteDlg.h"
#include "platform/FileOps.h"
#include "platform/IniFile.h"
#include "platform/RegStore.h"
#include "support/DeadKeyring.h"
#include "support/FixtureCheck.h"
#include "support/ScriptedSecretService.h"
#include "support/ScopedEnv.h"
#include "support/ScopedTrash.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <deque>
#include <optional>
#include <stdexcept>
#include <QElapsedTimer>
#include <QProcess>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// An Internet Site file for a scripted server on loopback, which takes any
// password and is never kept alive.
QString WriteFakeSiteFile(const QString& fileName, const TFakeFtpServer& fake) {
  return WriteSiteFile(fileName, {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                  {QStringLiteral("Port"), QString::number(fake.Port())},
                                  {QStringLiteral("Login"), QStringLiteral("u")},
                                  AnyPasswordKey(),
                                  {QStringLiteral("KeepAlive"), QStringLiteral("0")}});
}

TEST(RemoteFilesFormat, SizesRoundUpToWholeKilobytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0KB"},        {"1", "1KB"},           {"1023", "1KB"},
      {"1024", "1KB"},     {"1025", "2KB"},        {"1500000", "1,465KB"},
      {"abc", ""},         {"", ""},               {"5000000000", "4,882,813KB"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(TInternetFiles::FormatSizeKB(QString::fromLatin1(text)), QString::fromLatin1(shown)) << text;
}

TEST(RemoteFilesFormat, ListingDatesWithTheirCenturyYearAndHour) {
  const QDateTime now(QDate(2001, 6, 15), QTime(10, 0));
  struct Case {
    tFTPServerType type;
    const char* listed;
    const char* shown;
  };
  const Case cases[] = {
      {stNT, "04-15-01 03:07PM", "15/04/2001 15:07"},  {stNT, "12-01-99 12:30PM", "01/12/1999 12:30"},
      {stNT, "12-01-99 12:30AM", "01/12/1999 00:30"},  {stNT, "01-02-70 09:05AM", "02/01/1970 09:05"},
      {stNT, "01-02-69 09:05AM", "02/01/2069 09:05"},  {stNT, "04-15-2001 03:07AM", "15/04/2001 03:07"},
      {stNT, "xx-yy-01 ab:cdPM", "01/01/2001 12:00"},  {stUNIX, "Feb 30 1999", "01/01/1981 12:00"},
      {stUNIX, "Jan  5 12:00", "05/01/2001 12:00"},    {stUNIX, "Jun 16 09:00", "16/06/2001 09:00"},
      {stUNIX, "Dec 20 11:00", "20/12/2000 11:00"},    {stUNIX, "Xyz 3 1998", "03/01/1998 12:00"},
      {stUNIX, "Mar 7 25:99", "07/03/2001 12:00"},     {stUNIX, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TInternetFiles::FormatListDateAt(c.type, QString::fromLatin1(c.listed), now),
              QString::fromLatin1(c.shown))
        << c.listed;
}

TEST(RemoteFilesTree, NodePathsAndExactNames) {
  TInternetFiles model;
  QStandardItem* site = model.AddSiteNode(QStringLiteral("/nowhere/my.site.tis"));
  EXPECT_EQ(site->text(), QStringLiteral("my.site"));
  QStandardItem* root = model.AddFolderNode(QStringLiteral("/"), site);
  QStandardItem* pub = model.AddFolderNode(QStringLiteral("pub"), root);
  QStandardItem* docs = model.AddFolderNode(QStringLiteral("docs"), pub);
  QStandardItem* capital = model.AddFolderNode(QStringLiteral("Docs"), pub);
  const std::pair<QStandardItem*, const char*> paths[] = {
      {root, "/"}, {pub, "/pub"}, {docs, "/pub/docs"}, {capital, "/pub/Docs"}};
  for (const auto& [node, path] : paths) EXPECT_EQ(TInternetFiles::GetNodePath(node), QLatin1String(path));
  EXPECT_NE(docs, capital);
  EXPECT_EQ(TInternetFiles::FindChildNode(pub, QStringLiteral("Docs")), capital);
  EXPECT_EQ(TInternetFiles::FindChildNode(pub, QStringLiteral("DOCS")), nullptr);
  EXPECT_EQ(TInternetFiles::NodeLevel(docs), 4);

  TDirInfo cache;
  cache.AddEntry(QStringLiteral("A.htm"), QStringLiteral("1"), {}, {}, {}, {}, {}, 1);
  cache.AddEntry(QStringLiteral("a.htm"), QStringLiteral("2"), {}, {}, {}, {}, {}, 2);
  cache.AddEntry(QStringLiteral("a.htm"), QStringLiteral("3"), {}, {}, {}, {}, {}, 1);
  ASSERT_EQ(cache.Count(), 2);
  EXPECT_TRUE(cache.GetEntry(1).IsLink);
  cache.RemoveEntry(QStringLiteral("A.htm"));
  EXPECT_EQ(cache.GetEntry(0).Name, QStringLiteral("a.htm"));
  EXPECT_TRUE(cache.GetEntry(5).Name.isEmpty());
}

TEST(RemoteFilesPermissions, BoxesAndModesKeepSpecialBits) {
  struct Case {
    const char* listed;
    const char* boxes;  // the nine boxes as shown
    int click;          // box clicked (toggled), -1 for none
    const char* mode;   // sent after OK
  };
  const Case cases[] = {
      {"drwxr-x---", "rwxr-x---", 6, "754"},   {"-rwsr-xr-x", "rwxr-xr-x", 4, "4775"},
      {"-rwSr--r--", "rw-r--r--", 8, "4645"},  {"drwxrwxrwt", "rwxrwxrwx", 7, "1775"},
      {"-rwxr-sr-x", "rwxr-xr-x", 0, "2355"},  {"", "---------", -1, ""},
      {"-rw-r--r--", "rw-r--r--", -1, ""},
  };
  for (const Case& c : cases) {
    TFTPPropertiesModel entry;
    entry.Permissions = QString::fromLatin1(c.listed);
    entry.ShowEntry();
    QString shown;
    for (int i = 0; i < 9; ++i) shown += entry.Box(i) ? QLatin1Char("rwx"[i % 3]) : QLatin1Char('-');
    EXPECT_EQ(shown, QLatin1String(c.boxes)) << c.listed;
    if (c.click >= 0) entry.SetBox(c.click, !entry.Box(c.click));
    EXPECT_TRUE(entry.Accept());
    EXPECT_EQ(entry.Mode, QLatin1String(c.mode)) << c.listed;
  }
  ScopedMessageAnswer answer;
  TFTPPropertiesModel none;
  none.Permissions = QStringLiteral("-r--------");
  none.ShowEntry();
  none.SetBox(0, false);
  EXPECT_FALSE(none.Accept());
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Sorry. You cannot remove all permissions."));
}

TEST(RemoteFilesTransfers, OnlyKnownTextTypesGoAsText) {
  const std::pair<const char*, TransferType> cases[] = {
      {"Readme.DOC", ttBinaryTransfer}, {"page.asp", ttBinaryTransfer}, {"index.HTM", ttAsciiTransfer},
      {"a.html", ttAsciiTransfer},      {"b.shtml", ttAsciiTransfer},   {"notes.txt", ttAsciiTransfer},
      {"photo.jpg", ttBinaryTransfer},  {"noext", ttBinaryTransfer},
  };
  for (const auto& [name, type] : cases)
    EXPECT_EQ(TRemoteDlgModel::TransferTypeOf(QString::fromLatin1(name)), type) << name;
}

TEST_F(RemoteFilesTest, SiteFilesKeyringFirstAndDefaults) {
  TInternetFiles model;
  // No "Internet" folder: nothing but the root.
  std::vector<FTP_SITE_INFO> sites;
  QStringList names{QStringLiteral("stale")};
  model.LoadInternetSites();
  TInternetFiles::GetSiteList(sites);
  TInternetFiles::GetSiteNames(names);
  EXPECT_EQ(model.RootNode()->rowCount(), 0);
  EXPECT_TRUE(sites.empty());
  EXPECT_TRUE(names.isEmpty());

  WriteSiteFile(QStringLiteral("my.site.tis"),
                {{QStringLiteral("Server"), QStringLiteral("ftp.example.test")},
                 {QStringLiteral("Login"), QStringLiteral("me")},
                 {QStringLiteral("Password"), ScramblePassword(QStringLiteral("from file"), QStringLiteral("ENC"))},
                 {QStringLiteral("Directory"), QStringLiteral("/www")},
                 {QStringLiteral("TimeOut"), QStringLiteral("10")}});
  WriteSiteFile(QStringLiteral("other.tis"), {{QStringLiteral("Server"), QStringLiteral("10.0.0.1")},
                                              {QStringLiteral("Port"), QStringLiteral("2121")}});
  keyring.Store(QStringLiteral("Tabrix"), SitePasswordAccount(QStringLiteral("other"), QStringLiteral("10.0.0.1"), 2121, {}),
                QStringLiteral("from keyring"), {});
  TInternetFiles::GetSiteList(sites);
  TInternetFiles::GetSiteNames(names);
  EXPECT_EQ(names, (QStringList{QStringLiteral("my.site"), QStringLiteral("other")}));
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0].Server, QStringLiteral("ftp.example.test"));
  EXPECT_EQ(sites[0].Login, QStringLiteral("me"));
  EXPECT_EQ(sites[0].Password, QStringLiteral("from file"));
  EXPECT_EQ(sites[0].InitialDir, QStringLiteral("/www"));
  EXPECT_EQ(sites[0].Port, 21);
  EXPECT_EQ(sites[0].TimeOut, 10000);
  EXPECT_EQ(sites[1].Password, QStringLiteral("from keyring"));
  EXPECT_EQ(sites[1].Port, 2121);
  EXPECT_EQ(sites[1].TimeOut, 10000);

  model.LoadInternetSites();
  ASSERT_EQ(model.RootNode()->rowCount(), 2);
  QStandardItem* site = model.RootNode()->child(0);
  EXPECT_EQ(site->text(), QStringLiteral("my.site"));
  EXPECT_EQ(site->child(0)->text(), QStringLiteral("Dummy"));
  EXPECT_EQ(model.GetOpenNode(), nullptr);

  TRemoteDlgModel dialog;
  dialog.LoadSites();
  EXPECT_EQ(dialog.SiteCaption(0), QStringLiteral("my.site"));
}

TEST_F(RemoteFilesTest, ARemovedInternetSiteGoesToTheTrashOnlyAfterYes) {
  const ScopedTrash trash(dir_.path());
  const QString first = WriteSiteFile(QStringLiteral("first.tis"), {{QStringLiteral("Server"), QStringLiteral("a.test")}});
  const QString second = WriteSiteFile(QStringLiteral("second.tis"), {{QStringLiteral("Server"), QStringLiteral("b.test")}});
  TInternetFiles model;
  model.LoadInternetSites();
  ASSERT_EQ(model.RootNode()->rowCount(), 2);
  {
    ScopedMessageAnswer no(mrNo);
    model.RemoveSite(model.RootNode()->child(0));
    EXPECT_EQ(no.Asked().at(0).text, QStringLiteral("Are you sure you want to remove the Internet Site first?"));
  }
  EXPECT_TRUE(QFileInfo::exists(first));
  {
    ScopedMessageAnswer yes(mrYes);
    model.RemoveSite(model.RootNode()->child(0));
  }
  EXPECT_EQ(model.RootNode()->rowCount(), 1);
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_EQ(trash.Trashed(), QStringList{QStringLiteral("first.tis")});

  // The Open Remote dialog's Remove does the same.
  TRemoteDlgModel dialog;
  dialog.LoadSites();
  ASSERT_EQ(dialog.SiteCaption(0), QStringLiteral("second"));
  ScopedMessageAnswer yes(mrYes);
  dialog.RemoveSite(0);
  EXPECT_FALSE(QFileInfo::exists(second));
  EXPECT_EQ(trash.Trashed(), (QStringList{QStringLiteral("first.tis"), QStringLiteral("second.tis")}));
}

// ---------------------------------------------------------------------------
// Against the real server

TEST_F(RemoteSiteTest, OpenSiteShowsItsStartFolderAndListsOnceUntilRefreshed) {
  WriteBytes(Served(QStringLiteral("pub/www/big.htm")), QByteArray(5000, 'b'));
  WriteBytes(Served(QStringLiteral("pub/www/small.htm")), "s");
  WriteBytes(Served(QStringLiteral("pub/www/Small.htm")), "ss");
  WriteBytes(Served(QStringLiteral("pub/www/mid.gif")), QByteArray(2048, 'm'));
  QDir().mkpath(Served(QStringLiteral("pub/www/images")));
  QStandardItem* site = Open(QStringLiteral("/pub/www"));
  ASSERT_TRUE(model->Connected());
  EXPECT_EQ(model->GetOpenNode(), site);
  EXPECT_EQ(model->RootDirectory(), QStringLiteral("/pub/www"));
  QStandardItem* www = model->SelectedNode();
  ASSERT_NE(www, nullptr);
  EXPECT_EQ(TInternetFiles::GetNodePath(www), QStringLiteral("/pub/www"));
  ASSERT_EQ(www->rowCount(), 1);
  EXPECT_EQ(www->child(0)->text(), QStringLiteral("images"));
  EXPECT_EQ(www->data(TInternetFiles::ImageRole).toInt(), 10);
  EXPECT_EQ(model->List().rowCount(), 4);  // names differing in case both kept
  EXPECT_EQ(ListCount(), 1);
  EXPECT_TRUE(model->Log().contains(QStringLiteral("PASS *")));
  for (const QString& line : model->Log()) EXPECT_FALSE(line.contains(kSitePassword)) << line.toStdString();

  model->SelectFolder(www);  // the same folder again: nothing happens
  model->SelectFolder(www->parent());
  EXPECT_EQ(ListCount(), 2);
  model->SetSortOrder(TInternetFiles::colSize, QStringLiteral("Normal"));
  model->SelectFolder(www);  // from the cache, sorted by size
  EXPECT_EQ(ListCount(), 2);
  QStringList sizes, names;
  for (int row = 0; row < model->List().rowCount(); ++row) {
    names << model->List().Text(row, 0);
    sizes << model->List().Text(row, 1);
  }
  EXPECT_EQ(sizes, (QStringList{QStringLiteral("1KB"), QStringLiteral("1KB"), QStringLiteral("2KB"),
                                QStringLiteral("5KB")}));
  EXPECT_EQ(names.mid(2), (QStringList{QStringLiteral("mid.gif"), QStringLiteral("big.htm")}));
  EXPECT_TRUE(model->ListSelectedFolder());
  EXPECT_EQ(ListCount(), 3);

  model->CloseSite(site);
  EXPECT_FALSE(model->Connected());
  EXPECT_EQ(site->rowCount(), 1);
  EXPECT_EQ(site->child(0)->text(), QStringLiteral("Dummy"));
  EXPECT_EQ(model->List().rowCount(), 0);
}

TEST_F(RemoteSiteTest, OneErrorBoxPerConnection) {
  Open();
  ScopedMessageAnswer answer;
  const QString target = local.filePath(QStringLiteral("x.htm"));
  EXPECT_FALSE(model->RetrieveFile(target, QStringLiteral("/missing1.htm")));
  EXPECT_FALSE(model->RetrieveFile(target, QStringLiteral("/missing2.htm")));
  EXPECT_FALSE(model->Client().MakeDir(QStringLiteral("/no/such/parent")));
  EXPECT_EQ(answer.Asked().size(), 1u);
  model->CloseSite(model->GetOpenNode());
  ASSERT_TRUE(model->OpenSite(model->RootNode()->child(0)));
  EXPECT_FALSE(model->RetrieveFile(target, QStringLiteral("/missing3.htm")));
  EXPECT_EQ(answer.Asked().size(), 2u);
}

// A password an older site file holds leaves the file once it has worked
// and the keyring holds it; without a keyring, or when it did not work, the
// file keeps it.
TEST_F(RemoteSiteTest, AWorkingPasswordLeavesTheSiteFileOnceTheKeyringHoldsIt) {
  auto filePassword = [](const QString& file) {
    return TIniFile(file).ReadString(QStringLiteral("Internet Site"), QStringLiteral("Password"), QStringLiteral("?"));
  };
  const QString account = SitePasswordAccount(QStringLiteral("test site"), QStringLiteral("127.0.0.1"), server.Port(), kSiteUser);
  const QString older = WriteSite();
  QStandardItem* site = model->AddSiteNode(older);
  {
    DeadKeyring dead;
    IKeyring* memory = InstallKeyring(&dead);
    EXPECT_TRUE(model->OpenSite(site));
    model->CloseSite(site);
    InstallKeyring(memory);
    SessionSecrets() = TMemoryKeyring();
  }
  EXPECT_EQ(filePassword(older), ScramblePassword(kSitePassword, QStringLiteral("ENC")));
  {
    ScopedMessageAnswer answer;
    const QString file = WriteSite({}, QStringLiteral("wrong"));
    EXPECT_FALSE(model->OpenSite(site));
    EXPECT_EQ(filePassword(file), ScramblePassword(QStringLiteral("wrong"), QStringLiteral("ENC")));
    EXPECT_EQ(keyring.Read(QStringLiteral("Tabrix"), account).status, KeyringStatus::NotFound);
  }
  const QString file = WriteSite();
  ASSERT_TRUE(model->OpenSite(site));
  EXPECT_EQ(keyring.Read(QStringLiteral("Tabrix"), account).secret, kSitePassword);
  EXPECT_EQ(filePassword(file), QString());
  EXPECT_TRUE(ReadBytes(file).contains("Server=127.0.0.1")) << ReadBytes(file).constData();
  // The next connection takes it from the keyring.
  model->CloseSite(site);
  EXPECT_TRUE(model->OpenSite(site));
}

// A keyring that is there but refuses to keep the password (its collection
// locked; no default collection and the prompt to make one dismissed): the
// older site file keeps its only lasting copy.
TEST_F(RemoteSiteTest, ASiteFileKeepsItsPasswordWhenTheKeyringRefusesIt) {
  for (const auto mode : kRefusingKeyrings) {
    const char* which = ScriptedSecretService::Name(mode);
    ScriptedSecretService service;
    QString why;
    TABRIX_NEED_FIXTURE(service.Start(mode, why), "the scripted Secret Service did not start: " + why);
    InstallKeyring(nullptr);  // the desktop keyring
    const QString file = WriteSite();
    QStandardItem* site = model->AddSiteNode(file);
    EXPECT_TRUE(model->OpenSite(site)) << which;
    EXPECT_TRUE(SecretStoresSettled()) << which;
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("Internet Site"), QStringLiteral("Password"), {}),
              ScramblePassword(kSitePassword, QStringLiteral("ENC")))
        << which;
    model->CloseSite(site);
    model = std::make_unique<TInternetFiles>();
    InstallKeyring(&keyring);
    SessionSecrets() = TMemoryKeyring();
  }
}

// A password typed in the box with Keep ticked goes to the keyring only once
// the server took it: a mistyped one is not kept, and is asked again.
TEST_F(RemoteSiteTest, ATypedPasswordIsKeptOnlyOnceTheServerAcceptedIt) {
  QStandardItem* site = model->AddSiteNode(WriteSite({}, QString()));
  const QString account = SitePasswordAccount(QStringLiteral("test site"), QStringLiteral("127.0.0.1"), server.Port(), kSiteUser);
  std::vector<TLoginPasswordRequest> asked;
  std::deque<TLoginPasswordAnswer> answers{{QStringLiteral("mistyped"), true}, {kSitePassword, true}};
  const TLoginPasswordAsker previous = InstallLoginPasswordAsker([&](const TLoginPasswordRequest& request) {
    asked.push_back(request);
    std::optional<TLoginPasswordAnswer> answer;
    if (!answers.empty()) answer = answers.front(), answers.pop_front();
    return answer;
  });
  {
    ScopedMessageAnswer refused;
    EXPECT_FALSE(model->OpenSite(site));
  }
  EXPECT_EQ(keyring.Read(QStringLiteral("Tabrix"), account).status, KeyringStatus::NotFound);
  EXPECT_TRUE(model->OpenSite(site));
  InstallLoginPasswordAsker(previous);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(keyring.Read(QStringLiteral("Tabrix"), account).secret, kSitePassword);
  SessionSecrets() = TMemoryKeyring();
}

// A site with a login and no password kept anywhere (it lasted only for an
// earlier session) asks for it when it connects: Cancel ends the connection,
// a password the server refused is asked again, and the one that worked
// lasts for the session without going to the keyring unasked.
TEST_F(RemoteSiteTest, ASiteWithoutAStoredPasswordAsksForItWhenItConnects) {
  QStandardItem* site = model->AddSiteNode(WriteSite({}, QString()));
  std::vector<TLoginPasswordRequest> asked;
  std::deque<std::optional<TLoginPasswordAnswer>> answers{
      std::nullopt, TLoginPasswordAnswer{QStringLiteral("wrong"), false}, TLoginPasswordAnswer{kSitePassword, false}};
  const TLoginPasswordAsker previous = InstallLoginPasswordAsker([&](const TLoginPasswordRequest& request) {
    asked.push_back(request);
    std::optional<TLoginPasswordAnswer> answer;
    if (!answers.empty()) answer = answers.front(), answers.pop_front();
    return answer;
  });
  EXPECT_FALSE(model->OpenSite(site)) << "cancelled";
  {
    ScopedMessageAnswer refused;
    EXPECT_FALSE(model->OpenSite(site)) << "refused by the server";
  }
  EXPECT_TRUE(model->OpenSite(site));
  model->CloseSite(site);
  EXPECT_TRUE(model->OpenSite(site)) << "kept for the session";
  InstallLoginPasswordAsker(previous);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].Site, QStringLiteral("test site"));
  EXPECT_EQ(asked[0].User, kSiteUser);
  EXPECT_TRUE(asked[0].OfferKeep) << "a keyring is there";
  EXPECT_EQ(keyring.Read(QStringLiteral("Tabrix"),
                         SitePasswordAccount(QStringLiteral("test site"), QStringLiteral("127.0.0.1"), server.Port(), kSiteUser))
                .status,
            KeyringStatus::NotFound);
  SessionSecrets() = TMemoryKeyring();
}

TEST_F(RemoteSiteTest, WrongPasswordShowsTheLoginBoxAndLeavesTheSiteClosed) {
  QStandardItem* site = model->AddSiteNode(WriteSite({}, QStringLiteral("wrong")));
  ScopedMessageAnswer answer;
  EXPECT_FALSE(model->OpenSite(site));
  EXPECT_FALSE(model->Connected());
  EXPECT_EQ(site->child(0)->text(), QStringLiteral("Dummy"));
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("Tabrix couldn't log in")));
  EXPECT_EQ(answer.Asked()[0].buttons, mbOK | mbHelp);
}

// The local tree put up by the walks: site/{a.htm, .htaccess, sub/{b.htm, deep/c.bin}}.
void MakeLocalSite(const QString& root) {
  WriteBytes(root + QStringLiteral("/site/a.htm"), "new a");
  WriteBytes(root + QStringLiteral("/site/.htaccess"), "deny");
  WriteBytes(root + QStringLiteral("/site/sub/b.htm"), "new b");
  WriteBytes(root + QStringLiteral("/site/sub/deep/c.bin"), QByteArray("\x00\r\n\x01", 4));
}

TEST_F(RemoteSiteTest, UploadFolderUnderEachAnswer) {
  MakeLocalSite(local.path());
  struct Case {
    int answer;
    QStringList served;
    int questions;
  };
  const QStringList fresh{QStringLiteral("site/.htaccess=deny"), QStringLiteral("site/a.htm=new a"),
                          QStringLiteral("site/sub/b.htm=new b"), QStringLiteral("site/sub/deep/c.bin=") +
                                                                      QString::fromUtf8(QByteArray("\x00\r\n\x01", 4))};
  const QStringList old{QStringLiteral("site/a.htm=old a"), QStringLiteral("site/sub/b.htm=old b")};
  const Case cases[] = {
      {mrAll, fresh, 1},
      {mrYes, fresh, 2},
      {mrNo, old, 1},
      {mrCancel, old, 1},
  };
  Open();
  for (const Case& c : cases) {
    QDir(Served(QStringLiteral("site"))).removeRecursively();
    WriteBytes(Served(QStringLiteral("site/a.htm")), "old a");
    WriteBytes(Served(QStringLiteral("site/sub/b.htm")), "old b");
    ScopedMessageAnswer answer(c.answer);
    model->UploadFolder(local.filePath(QStringLiteral("site")), model->NodeOfPath(QStringLiteral("/")));
    EXPECT_EQ(TreeOf(served.path()), c.served) << c.answer;
    EXPECT_EQ(int(answer.Asked().size()), c.questions) << c.answer;
    EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailures.join(' ').toStdString();
    EXPECT_EQ(model->Client().PWD(), QStringLiteral("/"));
  }
  EXPECT_TRUE(progressLog.contains(QStringLiteral("show")));
  EXPECT_NE(TInternetFiles::FindChildNode(model->NodeOfPath(QStringLiteral("/")), QStringLiteral("site")), nullptr);
}

namespace {

class TRecordingPlayer final : public ISoundPlayer {
 public:
  TRecordingPlayer() { InstallSoundPlayer(this); }
  ~TRecordingPlayer() override { InstallSoundPlayer(nullptr); }
  void Play(const QString& fileName, bool) override { played << fileName; }
  QStringList played;
};

// Sounds on, and the event's sound is that file.
bool SetSound(const QString& event, const QString& file) {
  TabrixOptions().SetSoundFX(true);
  TRegistry reg;
  if (!reg.OpenKey(QString(rkAppEventsTabrix) + u'\\' + event + u'\\' + rkSoundCurrent, true)) return false;
  reg.WriteString(QString(), file);
  return true;
}

}  // namespace

// Files dropped on a remote folder: the "uploaded" sound plays when every
// one arrived, and stays silent when one could not be sent (a file gone
// since the drag), which is told.
TEST_F(RemoteSiteTest, DroppedFilesSoundUploadedOnlyWhenAllArrived) {
  ASSERT_TRUE(SetSound(seTabrixUploaded, QStringLiteral("/sounds/uploaded.wav")));
  TRecordingPlayer player;
  const QString page = local.filePath(QStringLiteral("a.htm"));
  WriteBytes(page, "a");
  Open();
  for (const bool allThere : {true, false}) {
    SCOPED_TRACE(allThere ? "every file there" : "one file gone");
    player.played.clear();
    ScopedMessageAnswer answer(mrYes);
    QStringList files{page};
    if (!allThere) files << local.filePath(QStringLiteral("gone.htm"));
    model->DropFiles(files, model->NodeOfPath(QStringLiteral("/")));
    EXPECT_EQ(ReadBytes(Served(QStringLiteral("a.htm"))), QByteArray("a"));
    EXPECT_EQ(player.played, allThere ? QStringList{QStringLiteral("/sounds/uploaded.wav")} : QStringList());
    bool told = false;
    for (const MessageDlgRequest& request : answer.Asked()) told = told || request.text.contains(QLatin1String("gone.htm"));
    EXPECT_EQ(told, !allThere);
  }
}

// Files dropped on a folder the server no longer opens (gone since it was
// listed) are sent nowhere, and the server's refusal is told once.
TEST_F(RemoteSiteTest, FilesDroppedOnAFolderTheServerNoLongerOpensAreToldAndSentNowhere) {
  const QString page = local.filePath(QStringLiteral("a.htm"));
  WriteBytes(page, "a");
  QDir().mkpath(Served(QStringLiteral("gone")));
  Open();
  QStandardItem* folder = model->NodeOfPath(QStringLiteral("/gone"));
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(QDir(Served(QStringLiteral("gone"))).removeRecursively());
  ScopedMessageAnswer answer(mrOk);
  model->DropFiles({page}, folder);
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("a.htm"))));
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("gone/a.htm"))));
  QStringList told;
  for (const MessageDlgRequest& request : answer.Asked()) told << request.text;
  EXPECT_EQ(told, QStringList{QStringLiteral("Tabrix has been denied permission by the Internet Site.")});
}

TEST_F(RemoteSiteTest, WalksSkipLinksCountClashesAndComeBackWhole) {
  MakeLocalSite(local.path());
  const QString site = local.filePath(QStringLiteral("site"));
  QFile::link(local.filePath(QStringLiteral("site/sub")), site + QStringLiteral("/link to sub"));
  QFile::link(local.filePath(QStringLiteral("site/a.htm")), site + QStringLiteral("/link to a.htm"));
  WriteBytes(Served(QStringLiteral("site/sub/deep")), "a file where the folder goes");
  Open();
  {
    ScopedMessageAnswer answer(mrAll);
    model->UploadFolder(site, nullptr);
    EXPECT_EQ(model->WalkFailures, QStringList{site + QStringLiteral("/sub/deep")});
    ASSERT_FALSE(answer.Asked().empty());
    EXPECT_TRUE(answer.Asked().back().text.contains(QStringLiteral("/sub/deep")));
  }
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("site/link to sub"))));
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("site/link to a.htm"))));
  QFile::remove(Served(QStringLiteral("site/sub/deep")));

  const QString back = local.filePath(QStringLiteral("back"));
  QDir().mkpath(back);
  {
    ScopedMessageAnswer answer(mrAll);
    model->DownloadFolder(QStringLiteral("/site"), back);
    EXPECT_TRUE(model->WalkFailures.isEmpty());
  }
  EXPECT_EQ(TreeOf(back + QStringLiteral("/site")), TreeOf(served.filePath(QStringLiteral("site"))));
  EXPECT_EQ(ReadBytes(back + QStringLiteral("/site/a.htm")), QByteArray("new a"));

  // Into a folder that holds it already, answering No: nothing moves.
  WriteBytes(Served(QStringLiteral("site/a.htm")), "newer a");
  {
    ScopedMessageAnswer answer(mrNo);
    model->DownloadFolder(QStringLiteral("/site"), back);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked()[0].text.contains(QStringLiteral("you are downloading")));
  }
  EXPECT_EQ(ReadBytes(back + QStringLiteral("/site/a.htm")), QByteArray("new a"));

  // Removing the tree the server stands in leaves it in the parent.
  ASSERT_TRUE(model->Client().ChangeDir(QStringLiteral("/site/sub")));
  EXPECT_TRUE(model->RemoveDirectoryTree(QStringLiteral("/site")));
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("site"))));
  EXPECT_EQ(model->Client().PWD(), QStringLiteral("/"));
}

// A server that lists a link as the folder it leads to and names that folder
// once inside: each walk comes back to the folder it stands in by its full
// name, so no file of the tree goes to, or comes from, the folder above the
// link's target; and a tree is never removed through such a folder.
TEST_F(RemoteSiteTest, WalksThroughALinkShownAsAFolderComeBackByNameAndRemoveNothingBeyondIt) {
  const ScopedEnv follow("TABRIX_FTPD_FOLLOW_LINKS", QByteArray("1"));
  const ScopedEnv shown("TABRIX_FTPD_LINKS_AS_FOLDERS", QByteArray("1"));
  ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
  WriteBytes(Served(QStringLiteral("a.htm")), "root a");
  WriteBytes(Served(QStringLiteral("site/a.htm")), "site a");
  WriteBytes(Served(QStringLiteral("other/o.htm")), "other o");
  ASSERT_TRUE(QFile::link(QStringLiteral("../other"), Served(QStringLiteral("site/shared"))));
  Open();

  const QString back = local.filePath(QStringLiteral("back"));
  QDir().mkpath(back);
  {
    ScopedMessageAnswer answer(mrAll);
    model->DownloadFolder(QStringLiteral("/site"), back);
    EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailures.join(' ').toStdString();
  }
  EXPECT_EQ(TreeOf(back), (QStringList{QStringLiteral("site/a.htm=site a"), QStringLiteral("site/shared/o.htm=other o")}));

  WriteBytes(local.filePath(QStringLiteral("up/site/a.htm")), "new a");
  WriteBytes(local.filePath(QStringLiteral("up/site/shared/n.htm")), "new n");
  {
    ScopedMessageAnswer answer(mrAll);
    model->UploadFolder(local.filePath(QStringLiteral("up/site")), model->NodeOfPath(QStringLiteral("/")));
    EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailures.join(' ').toStdString();
  }
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("a.htm"))), QByteArray("root a"));
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("site/a.htm"))), QByteArray("new a"));
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("other/n.htm"))), QByteArray("new n"));
  EXPECT_EQ(model->Client().PWD(), QStringLiteral("/"));

  EXPECT_FALSE(model->RemoveDirectoryTree(QStringLiteral("/site")));
  EXPECT_EQ(TreeOf(Served(QStringLiteral("other"))),
            (QStringList{QStringLiteral("n.htm=new n"), QStringLiteral("o.htm=other o")}));
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("site/a.htm"))), QByteArray("new a"));
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("a.htm"))), QByteArray("root a"));
  EXPECT_TRUE(model->TreeRefusal().contains(QStringLiteral("/site/shared"))) << model->TreeRefusal().toStdString();
  EXPECT_EQ(model->Client().PWD(), QStringLiteral("/"));
}

// A folder whose name holds a double quote beside one named as far as the
// quote: the server doubles the quote in the name PWD gives, and each walk
// comes back to the folder it left, never to the other one.
TEST_F(RemoteSiteTest, WalksInAFolderNamedWithAQuoteStayInIt) {
  const QString quoted = QStringLiteral("pages/news\"2024");
  WriteBytes(Served(QStringLiteral("pages/news/banner-5.gif")), "sibling banner");
  WriteBytes(Served(QStringLiteral("pages/news/item-7.html")), "sibling item");
  WriteBytes(Served(quoted + QStringLiteral("/item-7.html")), "quoted item");
  WriteBytes(Served(quoted + QStringLiteral("/sub/x.html")), "quoted x");
  WriteBytes(local.filePath(QStringLiteral("up/news\"2024/banner-5.gif")), "new banner");
  WriteBytes(local.filePath(QStringLiteral("up/news\"2024/pics/p.gif")), "new p");
  Open();
  {
    ScopedMessageAnswer answer(mrAll);
    model->UploadFolder(local.filePath(QStringLiteral("up/news\"2024")), model->NodeOfPath(QStringLiteral("/pages")));
    EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailures.join(' ').toStdString();
  }
  EXPECT_EQ(TreeOf(Served(QStringLiteral("pages"))),
            (QStringList{QStringLiteral("news\"2024/banner-5.gif=new banner"), QStringLiteral("news\"2024/item-7.html=quoted item"),
                         QStringLiteral("news\"2024/pics/p.gif=new p"), QStringLiteral("news\"2024/sub/x.html=quoted x"),
                         QStringLiteral("news/banner-5.gif=sibling banner"), QStringLiteral("news/item-7.html=sibling item")}));

  const QString back = local.filePath(QStringLiteral("back"));
  QDir().mkpath(back);
  {
    ScopedMessageAnswer answer(mrAll);
    model->DownloadFolder(QStringLiteral("/") + quoted, back);
    EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailures.join(' ').toStdString();
  }
  EXPECT_EQ(TreeOf(back + QStringLiteral("/news\"2024")), TreeOf(Served(quoted)));
}

// Served: site/{index.html, sub/page.html}, and links the server lists as
// the folders they lead to.
struct TLinkedLoops {
  const char* label;
  std::vector<std::pair<const char*, const char*>> links;  // link below site, its target
};
const TLinkedLoops kLinkedLoops[] = {
    {"a link to its own folder", {{"loop", "."}}},
    {"a link to the folder above", {{"sub/up", ".."}}},
    {"both in one folder", {{"sub/loop", "."}, {"sub/up", ".."}}},
};

// A server that shows a link as the folder it leads to and names the link's
// own path once inside: the download copies each folder of the site once,
// ends, and names each link it did not take, whether the server tells which
// folder a path leads to (MLST) or nothing does.
TEST_F(RemoteSiteTest, ADownloadCopiesEachFolderOnceWhereLinksShowAsFolders) {
  WriteBytes(Served(QStringLiteral("site/index.html")), "index");
  WriteBytes(Served(QStringLiteral("site/sub/page.html")), "page");
  const ScopedEnv shown("TABRIX_FTPD_LINKS_AS_FOLDERS", QByteArray("1"));
  for (const bool facts : {true, false}) {
    const ScopedEnv noFacts("TABRIX_FTPD_NO_FACTS", QByteArray(facts ? "0" : "1"));
    ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
    for (const TLinkedLoops& c : kLinkedLoops) {
      SCOPED_TRACE(std::string(c.label) + (facts ? ", the server tells" : ", nothing tells"));
      QStringList notTaken;
      for (const auto& [link, target] : c.links) {
        ASSERT_TRUE(QFile::link(QString::fromLatin1(target), Served(QStringLiteral("site/") + QLatin1String(link))));
        notTaken << local.filePath(QStringLiteral("back/site/") + QLatin1String(link));
      }
      const QString back = local.filePath(QStringLiteral("back"));
      ASSERT_TRUE(QDir(back).removeRecursively() && QDir().mkpath(back));
      model = std::make_unique<TInternetFiles>();
      Open();
      ScopedMessageAnswer answer(mrAll);
      model->DownloadFolder(QStringLiteral("/site"), back);
      EXPECT_EQ(TreeOf(back), (QStringList{QStringLiteral("site/index.html=index"), QStringLiteral("site/sub/page.html=page")}));
      QStringList failures = model->WalkFailures;
      failures.sort();
      EXPECT_EQ(failures, notTaken);
      for (const QString& folder : notTaken) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
      ASSERT_FALSE(answer.Asked().empty());
      EXPECT_TRUE(answer.Asked().back().text.startsWith(QStringLiteral("These items could not be transferred:")));
      for (const auto& [link, target] : c.links) QFile::remove(Served(QStringLiteral("site/") + QLatin1String(link)));
    }
  }
}

// Each reason the box gives for a folder the download left names the
// server's folders, never the local one in their place.
void ExpectReasonsNameTheServersFolders(const TInternetFiles& model, const QString& local) {
  for (const QString& told : model.WalkFailuresTold()) {
    const QString reason = told.section(QStringLiteral(": "), 1);
    EXPECT_TRUE(reason.contains(QStringLiteral("/site/"))) << told.toStdString();
    EXPECT_FALSE(reason.contains(local)) << told.toStdString();
  }
}

// A download tells a real folder named as the one it is in, or a chain of
// them, from a link shown as a folder by what lies further down, not by
// sizes or dates, and goes on by what folders hold where the server's
// facts stop or name paths: each real folder comes whole, a loop is named
// once and never copied into itself.
TEST_F(RemoteSiteTest, ADownloadTellsARealFolderFromALoopWhateverTheServersFactsSay) {
  const QString back = local.filePath(QStringLiteral("back"));
  for (const TWalkedSite& site : SitesAWalkMustTell()) {
    SCOPED_TRACE(site.Label);
    std::deque<ScopedEnv> settings;
    for (const auto& [name, value] : site.Settings) settings.emplace_back(name, QByteArray(value));
    ServeWalkedSite(site, served.path());
    ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
    ASSERT_TRUE(QDir(back).removeRecursively() && QDir().mkpath(back));
    model = std::make_unique<TInternetFiles>();
    // Small enough that a walk going round a loop meets it at once.
    model->WalkFolderBound = 40;
    Open();
    ScopedMessageAnswer answer(mrAll);
    model->DownloadFolder(QStringLiteral("/site"), back);
    QStringList fetched;
    for (const QString& file : TreeOf(back + QStringLiteral("/site"))) fetched << file.section(u'=', 0, 0);
    EXPECT_EQ(fetched, site.Files);
    const QStringList notTaken =
        site.Loop.Path ? QStringList{back + QStringLiteral("/site/") + QLatin1String(site.Loop.Path)} : QStringList();
    EXPECT_EQ(model->WalkFailures, notTaken);
    ExpectReasonsNameTheServersFolders(*model, back);
  }
}

// Upload Folder into a folder the server reaches through a link and names
// by where it leads, while a file there grows at every listing and nothing
// else tells the folders apart: the files go into that folder, below it
// too, and none is refused.
TEST_F(RemoteSiteTest, AnUploadIntoAFolderTheServerNamesByWhereItsLinkLeadsWhileAFileGrowsArrives) {
  const ScopedEnv follow("TABRIX_FTPD_FOLLOW_LINKS", QByteArray("1"));
  const ScopedEnv noFacts("TABRIX_FTPD_NO_FACTS", QByteArray("1"));
  const ScopedEnv growing("TABRIX_FTPD_GROWING", QByteArray("real/log.txt"));
  WriteBytes(Served(QStringLiteral("real/index.html")), "index");
  WriteBytes(Served(QStringLiteral("real/log.txt")), "");
  WriteBytes(Served(QStringLiteral("real/sub/page.html")), "page");
  ASSERT_TRUE(QFile::link(QStringLiteral("real"), Served(QStringLiteral("public_html"))));
  ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
  WriteBytes(local.filePath(QStringLiteral("up/public_html/new.html")), "new");
  WriteBytes(local.filePath(QStringLiteral("up/public_html/sub/n.html")), "new n");
  Open();
  ScopedMessageAnswer answer(mrAll);
  model->UploadFolder(local.filePath(QStringLiteral("up/public_html")), model->NodeOfPath(QStringLiteral("/")));
  EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailuresTold().join(u'\n').toStdString();
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("real/new.html"))), QByteArray("new"));
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("real/sub/n.html"))), QByteArray("new n"));
}

// A server that writes a quote inside a folder's name once in its 257
// reply, not twice: no walk takes the name cut at that quote for the folder
// it stands in, whether the reply then reads as no path at all or, where a
// blank follows the quote, as the sibling's. Nothing goes to, comes from or
// is removed in the folder named as far as the quote, whether the folder
// is named in full or from the one the server stands in, and the walk
// names the folder it stopped at and why.
TEST_F(RemoteSiteTest, AFolderNameWrittenWithALoneQuoteLeadsNoWalkToItsSibling) {
  const ScopedEnv undoubled("TABRIX_FTPD_UNDOUBLED_QUOTES", QByteArray("1"));
  WriteBytes(Served(QStringLiteral("www/css/site-9.css")), "sibling css");
  WriteBytes(Served(QStringLiteral("www/css/img/a.gif")), "sibling gif");
  const QStringList sibling = TreeOf(Served(QStringLiteral("www/css")));
  const QString back = local.filePath(QStringLiteral("back"));
  for (const QString& name : {QStringLiteral("css\"old"), QStringLiteral("css\" old")}) {
    const QString quoted = QStringLiteral("www/") + name;
    WriteBytes(Served(quoted + QStringLiteral("/site-9.css")), "old css");
    WriteBytes(Served(quoted + QStringLiteral("/img/a.gif")), "old gif");
    const QString up = local.filePath(QStringLiteral("up/") + name);
    WriteBytes(up + QStringLiteral("/site-9.css"), "new css");
    WriteBytes(up + QStringLiteral("/img/a.gif"), "new gif");
    for (const bool facts : {true, false}) {
      SCOPED_TRACE(name.toStdString() + (facts ? ", the server tells" : ", nothing tells"));
      const ScopedEnv noFacts("TABRIX_FTPD_NO_FACTS", QByteArray(facts ? "0" : "1"));
      ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
      model = std::make_unique<TInternetFiles>();
      Open();
      {
        ScopedMessageAnswer answer(mrAll);
        model->UploadFolder(up, model->NodeOfPath(QStringLiteral("/www")));
        EXPECT_TRUE(model->WalkFailures.contains(up)) << model->WalkFailures.join(' ').toStdString();
        ASSERT_FALSE(answer.Asked().empty());
        const QString box = answer.Asked().back().text;
        EXPECT_TRUE(box.contains(up + QStringLiteral(": the server ")) && box.contains(u'/' + quoted))
            << box.toStdString();
      }
      EXPECT_EQ(TreeOf(Served(QStringLiteral("www/css"))), sibling);
      for (const bool full : {true, false}) {
        ASSERT_TRUE(QDir(back).removeRecursively() && QDir().mkpath(back));
        ScopedMessageAnswer answer(mrAll);
        if (full) {
          model->DownloadFolder(QStringLiteral("/") + quoted, back);
        } else {
          ASSERT_TRUE(model->Client().ChangeDir(QStringLiteral("/www")));
          model->DownloadFolder(name, back);
        }
        EXPECT_FALSE(model->WalkFailures.isEmpty());
        for (const QString& file : TreeOf(back + u'/' + name))
          EXPECT_TRUE(file.startsWith(QLatin1String("img/a.gif=")) ? file.endsWith(QLatin1String("=old gif"))
                                                                    : file == QLatin1String("site-9.css=old css"))
              << file.toStdString();
      }
      // A tree named from the folder the server stands in.
      ASSERT_TRUE(model->Client().ChangeDir(QStringLiteral("/") + quoted));
      EXPECT_FALSE(model->RemoveDirectoryTree(QStringLiteral("img")));
      EXPECT_EQ(TreeOf(Served(QStringLiteral("www/css"))), sibling);
      EXPECT_EQ(ReadBytes(Served(quoted + QStringLiteral("/img/a.gif"))), QByteArray("old gif"));
    }
  }
}

// A site whose start folder the server writes with a lone quote in its
// 257 reply opens in Internet Files at that folder, known by the full path
// the server accepted: a file dropped on its list arrives there, and a
// download named from it comes from it, never from the root's folder of
// that name. A download whose folder the server will not open is told as
// failed. Where the log-in folder is so written and nothing else names
// it, the site is not opened, in words.
TEST_F(RemoteSiteTest, ASiteWhoseFolderTheServerWritesWithALoneQuoteOpensThere) {
  const ScopedEnv undoubled("TABRIX_FTPD_UNDOUBLED_QUOTES", QByteArray("1"));
  ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
  WriteBytes(Served(QStringLiteral("img/a.gif")), "root gif");
  const QString dropped = local.filePath(QStringLiteral("new.css"));
  WriteBytes(dropped, "new css");
  const QString back = local.filePath(QStringLiteral("back"));
  struct Case {
    const char* label;
    const char* directory;
    const char* opensAt;
  };
  const Case cases[] = {
      {"named in full", "/www/css\" old", "/www/css\" old"},
      {"named from the log-in folder", "www/css\" old", "/www/css\" old"},
      {"named in full, no blank after the quote", "/www/css\"old", "/www/css\"old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString at = QString::fromUtf8(c.opensAt);
    ASSERT_TRUE(QDir(Served(QStringLiteral("www"))).removeRecursively());
    WriteBytes(Served(at.mid(1) + QStringLiteral("/site-9.css")), "old css");
    WriteBytes(Served(at.mid(1) + QStringLiteral("/img/a.gif")), "old gif");
    model = std::make_unique<TInternetFiles>();
    Open(QString::fromUtf8(c.directory));
    ASSERT_TRUE(model->Connected());
    EXPECT_EQ(model->RootDirectory(), at);
    ASSERT_NE(model->SelectedNode(), nullptr);
    EXPECT_EQ(TInternetFiles::GetNodePath(model->SelectedNode()), at);
    ASSERT_EQ(model->List().rowCount(), 1);
    EXPECT_EQ(model->List().Text(0, 0), QStringLiteral("site-9.css"));

    ScopedMessageAnswer answer(mrOk);
    model->DropFiles({dropped}, model->SelectedNode());
    EXPECT_EQ(ReadBytes(Served(at.mid(1) + QStringLiteral("/new.css"))), QByteArray("new css"));
    EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("new.css"))));

    ASSERT_TRUE(QDir(back).removeRecursively() && QDir().mkpath(back));
    model->DownloadFolder(QStringLiteral("img"), back);
    EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailuresTold().join(u'\n').toStdString();
    EXPECT_EQ(TreeOf(back), QStringList{QStringLiteral("img/a.gif=old gif")});

    model->DownloadFolder(QStringLiteral("/www/gone"), back);
    EXPECT_EQ(model->WalkFailures, QStringList{back + QStringLiteral("/gone")});
    ASSERT_FALSE(answer.Asked().empty());
    EXPECT_TRUE(answer.Asked().back().text.contains(QStringLiteral("/www/gone")))
        << answer.Asked().back().text.toStdString();
  }

  TFakeFtpServer fake;
  TFakeFolders folders(fake);
  folders.Current = QStringLiteral("/x\" y");
  folders.Listings[folders.Current] = "-rw-r--r--   1 web  users   12 Jan 10 12:00 index.htm\r\n";
  fake.On(QStringLiteral("PWD"), [&folders](TFakeFtpServer& s, const QString&) {
    s.Send("257 \"" + folders.Current.toUtf8() + "\" is the current folder\r\n");
  });
  ScopedMessageAnswer answer(mrOk);
  TInternetFiles unknown;
  QStandardItem* site = unknown.AddSiteNode(WriteFakeSiteFile(QStringLiteral("unknown.tis"), fake));
  EXPECT_FALSE(unknown.OpenSite(site));
  EXPECT_FALSE(unknown.Connected());
  ASSERT_EQ(site->rowCount(), 1);
  EXPECT_EQ(site->child(0)->text(), QStringLiteral("Dummy"));
  ASSERT_FALSE(answer.Asked().empty());
  EXPECT_TRUE(answer.Asked().back().text.contains(QStringLiteral("does not say which folder")))
      << answer.Asked().back().text.toStdString();
}

// Where the server takes a walk coming back by a folder's full name to
// another folder, the walk stops there and names it: nothing is fetched in
// the folder it landed in.
TEST_F(RemoteFilesTest, ADownloadStopsWhereItsWayBackLandsElsewhere) {
  TFakeFtpServer fake;
  TFakeFolders folders(fake);
  folders.Current = QStringLiteral("/home");
  ServeAWayBackThatLandsElsewhere(folders);
  TInternetFiles model;
  ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("moving.tis"), fake))));
  QTemporaryDir dest;
  ScopedMessageAnswer answer(mrAll);
  model.DownloadFolder(QStringLiteral("/home"), dest.path());
  EXPECT_EQ(model.WalkFailures, QStringList{dest.filePath(QStringLiteral("home"))});
  EXPECT_EQ(TreeOf(dest.path()), QStringList{QStringLiteral("home/a/x.htm=hello world\n")});
  EXPECT_FALSE(fake.Commands.contains(QStringLiteral("RETR index.htm")));
}

// A link another process puts in the local folder after the download
// looked there, at a file's name or in place of a folder on its way, is
// never written through: the file is named with why, what the link leads
// to keeps what it held, the link stays, no copy of ours is left, and the
// rest comes.
TEST_F(RemoteFilesTest, ALinkPutInTheLocalFolderAfterItsCheckIsNeverWrittenThrough) {
  for (const TLateLink& late : kLateLinks) {
    SCOPED_TRACE(late.Label);
    TFakeFtpServer fake;
    TFakeFolders folders(fake);
    QTemporaryDir dest, outside;
    const QString local = dest.filePath(QStringLiteral("home"));
    const auto outsideOnceSwapped = ServeALateLink(fake, folders, late, local, outside.path());
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("late.tis"), fake))));
    ScopedMessageAnswer answer(mrAll);
    model.DownloadFolder(QStringLiteral("/home"), dest.path());
    const QString file = QLatin1String(late.File);
    const QString other = file == QLatin1String("index.htm") ? QStringLiteral("a/b/x.htm") : QStringLiteral("index.htm");
    EXPECT_EQ(model.WalkFailures, QStringList{local + u'/' + file});
    ASSERT_FALSE(answer.Asked().empty());
    EXPECT_TRUE(answer.Asked().back().text.contains(QStringLiteral("symbolic link"))) << answer.Asked().back().text.toStdString();
    EXPECT_EQ(TreeOf(outside.path()), file == QLatin1String("index.htm") ? QStringList{QStringLiteral("index.htm=outside")}
                                                                        : QStringList{});
    EXPECT_EQ(EntriesOf(outside.path()), *outsideOnceSwapped);
    EXPECT_TRUE(QFileInfo(local + u'/' + QLatin1String(late.Swapped)).isSymLink());
    QStringList arrived = TreeOf(dest.path());
    arrived.removeAll(QStringLiteral("home/") + file + QStringLiteral("=outside"));
    EXPECT_EQ(arrived, QStringList{QStringLiteral("home/") + other + QStringLiteral("=hello world\n")});
  }
}

// The folder chosen for a download, swapped for a link by another process
// while the download runs, takes nothing more: what the link leads to stays
// as it was (a folder of the tree's name in it too), the download stops,
// and the box says why.
TEST_F(RemoteFilesTest, TheChosenFolderSwappedForALinkStopsTheDownloadInWords) {
  TFakeFtpServer fake;
  TFakeFolders folders(fake);
  QTemporaryDir work;
  const QString chosen = work.filePath(QStringLiteral("chosen")), outside = work.filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(chosen) && QDir().mkpath(outside + QStringLiteral("/home")));
  const auto swapped = ServeTheChosenFolderSwapped(fake, folders, chosen, outside);
  TInternetFiles model;
  ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("swap.tis"), fake))));
  ScopedMessageAnswer answer(mrAll);
  model.DownloadFolder(QStringLiteral("/home"), chosen);
  ASSERT_TRUE(*swapped);
  EXPECT_EQ(EntriesOf(outside), QStringList{QStringLiteral("home")});
  EXPECT_EQ(EntriesOf(chosen + QStringLiteral(".old")), QStringList{QStringLiteral("home")});
  EXPECT_TRUE(QFileInfo(chosen).isSymLink());
  EXPECT_EQ(model.WalkFailures, QStringList{chosen + QStringLiteral("/home/a")});
  EXPECT_FALSE(fake.Commands.contains(QStringLiteral("RETR index.htm"))) << "the download went on";
  ASSERT_FALSE(answer.Asked().empty());
  EXPECT_TRUE(answer.Asked().back().text.contains(QStringLiteral("is no longer the one the download started in")))
      << answer.Asked().back().text.toStdString();
}

// The local folder a download is given is made where only its parent is,
// never through a link at its name; where its parent is missing too, the
// download says so.
TEST_F(RemoteFilesTest, ALocalFolderNotThereYetIsMadeWhereItsParentIs) {
  const struct {
    const char* label;
    const char* local;
    const char* linkTo;  // a link to this, where nothing is, at local's name
    const char* said;    // empty: everything arrives
  } cases[] = {
      {"its parent there", "new", nullptr, ""},
      {"a link to nowhere at its name", "link", "away", "cannot make the folder"},
      {"its parent missing too", "no/new", nullptr, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TFakeFtpServer fake;
    TFakeFolders folders(fake);
    QTemporaryDir dest;
    const QString local = dest.filePath(QLatin1String(c.local));
    ServeALateLink(fake, folders, TLateLink{"", "", "", ""}, local, dest.filePath(QStringLiteral("unused")));
    if (c.linkTo) {
      ASSERT_TRUE(QFile::link(dest.filePath(QLatin1String(c.linkTo)), local));
    }
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("new.tis"), fake))));
    ScopedMessageAnswer answer(mrAll);
    model.DownloadFolder(QStringLiteral("/home"), local);
    if (!*c.said) {
      EXPECT_EQ(model.WalkFailuresTold(), QStringList{});
      EXPECT_EQ(TreeOf(local), (QStringList{QStringLiteral("home/a/b/x.htm=hello world\n"),
                                            QStringLiteral("home/index.htm=hello world\n")}));
      continue;
    }
    ASSERT_EQ(model.WalkFailuresTold().size(), 1);
    EXPECT_TRUE(model.WalkFailuresTold()[0].startsWith(local + QStringLiteral("/home: ")));
    EXPECT_TRUE(model.WalkFailuresTold()[0].contains(QLatin1String(c.said))) << model.WalkFailuresTold()[0].toStdString();
    EXPECT_EQ(EntriesOf(dest.path()), c.linkTo ? QStringList{QLatin1String(c.local)} : QStringList{});
  }
}

// However a folder download ends, by an exception too: the progress window
// closes, the server is back in the folder it stood in, the exception is
// told where the boxes still answer, and the files downloaded after it go
// where they are asked to. The question about the folder inside ends it.
TEST_F(RemoteFilesTest, AFolderDownloadEndedByAnExceptionClosesItsProgressAndPutsTheServerBack) {
  struct Case {
    const char* label;
    bool boxesThrowOn;  // every box after the question throws too
  };
  for (const Case& c : {Case{"the box after it answers", false}, Case{"every box after it throws", true}}) {
    SCOPED_TRACE(c.label);
    TFakeFtpServer fake;
    TFakeFolders folders(fake);
    QTemporaryDir dest, elsewhere;
    ServeALateLink(fake, folders, TLateLink{"", "", "", ""}, dest.path(), elsewhere.path());
    // The folders there already: the download asks about each.
    ASSERT_TRUE(QDir().mkpath(dest.filePath(QStringLiteral("home/a"))));
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("thrown.tis"), fake))));
    ASSERT_EQ(model.Client().FolderNamed(), QStringLiteral("/home"));
    QStringList told;
    {
      const MessageDlgHook answering = SetMessageDlgHook([&](const MessageDlgRequest& box) -> int {
        told << box.text;
        if (told.size() == 2 || (c.boxesThrowOn && told.size() > 2)) throw std::runtime_error("no answer");
        return mrYes;
      });
      if (c.boxesThrowOn) {
        EXPECT_THROW(model.DownloadFolder(QStringLiteral("/home"), dest.path()), std::runtime_error);
      } else {
        EXPECT_NO_THROW(model.DownloadFolder(QStringLiteral("/home"), dest.path()));
      }
      SetMessageDlgHook(answering);
    }
    EXPECT_EQ(model.Progress(), nullptr);
    EXPECT_EQ(model.Client().FolderNamed(), QStringLiteral("/home"));
    ASSERT_EQ(told.size(), 3) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[2].contains(dest.filePath(QStringLiteral("home")) + QStringLiteral(": ")) &&
                told[2].contains(QStringLiteral("/home")) && told[2].contains(QStringLiteral("no answer")))
        << told[2].toStdString();
    ScopedMessageAnswer answer(mrOk);
    const QString file = elsewhere.filePath(QStringLiteral("index.htm"));
    EXPECT_TRUE(model.RetrieveFileWithProgress(file, QStringLiteral("/home/index.htm")))
        << model.Client().GetLastErrorString().toStdString();
    EXPECT_EQ(ReadBytes(file), QByteArray("hello world\n"));
  }
}

// However the server's folders go on, a download goes through no more of
// them than a walk takes, and says it stopped.
TEST_F(RemoteSiteTest, ADownloadEndsAtWhatAWalkTakesAndSaysSo) {
  for (const char* page : {"wide/a/1.html", "wide/b/2.html", "wide/c/3.html", "wide/d/4.html"})
    WriteBytes(Served(QString::fromLatin1(page)), "page");
  Open();
  model->WalkFolderBound = 3;
  const QString back = local.filePath(QStringLiteral("back"));
  QDir().mkpath(back);
  ScopedMessageAnswer answer(mrAll);
  model->DownloadFolder(QStringLiteral("/wide"), back);
  // The start folder and two below it; the third is named, the fourth never reached.
  ASSERT_EQ(model->WalkFailures.size(), 1);
  EXPECT_TRUE(model->WalkFailures[0].startsWith(back + QStringLiteral("/wide/")));
  EXPECT_EQ(TreeOf(back).size(), 2) << TreeOf(back).join(' ').toStdString();
  EXPECT_FALSE(QFileInfo::exists(model->WalkFailures[0]));
  ASSERT_FALSE(answer.Asked().empty());
  EXPECT_TRUE(answer.Asked().back().text.contains(model->WalkFailures[0]));
}

// A link in a tree to remove goes as a name of its own, never followed:
// one to a page of the tree, one to a folder beside it and one to nothing
// are removed themselves, and what they lead to stays. One that leads out
// of the server's root, which the server will not remove, leaves the whole
// tree as it was, and the box names that link, not a bare refusal.
TEST_F(RemoteSiteTest, ALinkInATreeToRemoveGoesAsANameOrTheTreeStaysWhole) {
  WriteBytes(Served(QStringLiteral("other/o.htm")), "other o");
  WriteBytes(Served(QStringLiteral("site/a.htm")), "site a");
  WriteBytes(Served(QStringLiteral("site/sub/b.htm")), "site b");
  ASSERT_TRUE(QFile::link(QStringLiteral("../a.htm"), Served(QStringLiteral("site/sub/to a"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("../other"), Served(QStringLiteral("site/to other"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("nowhere.htm"), Served(QStringLiteral("site/gone"))));
  WriteBytes(local.filePath(QStringLiteral("mine.htm")), "mine");
  Open();

  EXPECT_TRUE(model->RemoveDirectoryTree(QStringLiteral("/site"))) << model->TreeRefusal().toStdString();
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("site"))));
  EXPECT_EQ(TreeOf(served.path()), QStringList{QStringLiteral("other/o.htm=other o")});

  WriteBytes(Served(QStringLiteral("site/a.htm")), "site a");
  WriteBytes(Served(QStringLiteral("site/sub/b.htm")), "site b");
  ASSERT_TRUE(QFile::link(local.path(), Served(QStringLiteral("site/sub/escape"))));
  QStandardItem* node = model->NodeOfPath(QStringLiteral("/site"));
  ScopedMessageAnswer answer(mrYes);
  model->RemoveDirectoryNode(node);
  EXPECT_EQ(TreeOf(Served(QStringLiteral("site"))),
            (QStringList{QStringLiteral("a.htm=site a"), QStringLiteral("sub/b.htm=site b")}));
  EXPECT_TRUE(QFileInfo(Served(QStringLiteral("site/sub/escape"))).isSymLink());
  EXPECT_EQ(ReadBytes(local.filePath(QStringLiteral("mine.htm"))), QByteArray("mine"));
  EXPECT_EQ(model->NodeOfPath(QStringLiteral("/site")), node);
  ASSERT_EQ(answer.Asked().size(), 2u);
  const QString told = answer.Asked()[1].text;
  EXPECT_TRUE(told.contains(QStringLiteral("the link /site/sub/escape"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Nothing of it was removed"))) << told.toStdString();
  EXPECT_EQ(model->Client().PWD(), QStringLiteral("/"));
}

// A download never writes through a local link: neither one at a file's
// name nor one at a folder's, whether it leads inside the folder chosen or
// out of it. Each is named, what it leads to keeps its text, and the rest
// of the folder arrives.
TEST_F(RemoteSiteTest, AFolderDownloadNeverWritesThroughALocalLink) {
  WriteBytes(Served(QStringLiteral("site/index.htm")), "server index");
  WriteBytes(Served(QStringLiteral("site/a.htm")), "server a");
  WriteBytes(Served(QStringLiteral("site/sub/b.htm")), "server b");
  const QString back = local.filePath(QStringLiteral("back"));
  const QString outside = local.filePath(QStringLiteral("outside"));
  WriteBytes(back + QStringLiteral("/site/home.htm"), "my home");
  WriteBytes(outside + QStringLiteral("/b.htm"), "outside b");
  ASSERT_TRUE(QFile::link(QStringLiteral("home.htm"), back + QStringLiteral("/site/index.htm")));
  ASSERT_TRUE(QFile::link(outside, back + QStringLiteral("/site/sub")));
  Open();
  ScopedMessageAnswer answer(mrAll);
  model->DownloadFolder(QStringLiteral("/site"), back);
  EXPECT_EQ(model->WalkFailures,
            (QStringList{back + QStringLiteral("/site/sub"), back + QStringLiteral("/site/index.htm")}));
  EXPECT_EQ(ReadBytes(back + QStringLiteral("/site/home.htm")), QByteArray("my home"));
  EXPECT_EQ(TreeOf(outside), QStringList{QStringLiteral("b.htm=outside b")});
  EXPECT_EQ(ReadBytes(back + QStringLiteral("/site/a.htm")), QByteArray("server a"));
}

// Names with blanks at their ends, and hidden ones, are the server's own:
// a folder holding them comes down whole, and its tree can be removed.
TEST_F(RemoteSiteTest, NamesWithBlanksAtTheirEndsComeDownAndGoWhole) {
  const QByteArray page = ReadBytes(QStringLiteral("/usr/share/doc/libxslt1-dev/html/index.html"));
  ASSERT_FALSE(page.isEmpty()) << "run tools/install-deps.sh";
  for (const char* name : {"edges/ sp ace /.dot/ lead.html", "edges/trail .html", "edges/Ünï côdé.html"})
    WriteBytes(Served(QString::fromUtf8(name)), page);
  Open();
  {
    ScopedMessageAnswer answer(mrAll);
    model->DownloadFolder(QStringLiteral("/edges"), local.path());
  }
  EXPECT_TRUE(model->WalkFailures.isEmpty()) << model->WalkFailures.join(u'|').toStdString();
  EXPECT_EQ(TreeOf(local.filePath(QStringLiteral("edges"))), TreeOf(Served(QStringLiteral("edges"))));
  EXPECT_TRUE(model->RemoveDirectoryTree(QStringLiteral("/edges"))) << model->TreeRefusal().toStdString();
  EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("edges"))));
}

// The server's root has no name for a local folder: a download of it
// brings nothing and says so, never playing the "downloaded" sound.
TEST_F(RemoteSiteTest, ADownloadOfTheServersRootSaysNothingCame) {
  ASSERT_TRUE(SetSound(seTabrixDownloaded, QStringLiteral("/sounds/downloaded.wav")));
  TRecordingPlayer player;
  WriteBytes(Served(QStringLiteral("index.html")), "home");
  Open();
  ScopedMessageAnswer answer(mrOk);
  model->DownloadFolder(QStringLiteral("/"), local.path());
  EXPECT_EQ(model->WalkFailures, QStringList{QStringLiteral("/")});
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("These items could not be transferred:")));
  EXPECT_TRUE(player.played.isEmpty());
  EXPECT_TRUE(QDir(local.path()).isEmpty());
}

// A server renames onto a file (or an empty folder) of the new name and so
// deletes it: a rename is sent only when the folder, listed then, holds
// nothing of that name in any case of its letters, other than the entry
// itself; a change of case of its own name still goes.
TEST_F(RemoteSiteTest, ARenameNeverReplacesWhatTheFolderHolds) {
  WriteBytes(Served(QStringLiteral("pages/index.html")), "the home page");
  WriteBytes(Served(QStringLiteral("pages/draft.html")), "a draft");
  WriteBytes(Served(QStringLiteral("pages/Ünï côdé.html")), "unicode");
  QDir().mkpath(Served(QStringLiteral("pages/empty")));
  QDir().mkpath(Served(QStringLiteral("pages/old")));
  Open();
  model->SetSelectedNode(model->NodeOfPath(QStringLiteral("/pages")));
  ASSERT_TRUE(model->ListSelectedFolder());
  struct Case {
    QString from, to;
    bool renamed;
  };
  const Case files[] = {
      {QStringLiteral("draft.html"), QStringLiteral("index.html"), false},
      {QStringLiteral("draft.html"), QStringLiteral("INDEX.html"), false},
      {QStringLiteral("draft.html"), QStringLiteral("Ünï côdé.html"), false},
      {QStringLiteral("draft.html"), QStringLiteral(".."), false},
      {QStringLiteral("index.html"), QStringLiteral("Index.html"), true},
      {QStringLiteral("Ünï côdé.html"), QStringLiteral("ñ draft.html"), true},
  };
  for (const Case& c : files) {
    SCOPED_TRACE((c.from + QStringLiteral(" to ") + c.to).toStdString());
    const QByteArray before = ReadBytes(Served(QStringLiteral("pages/") + c.from));
    EXPECT_EQ(model->RenameRemoteFile(c.from, c.to), c.renamed);
    EXPECT_EQ(model->RenameRefusal().isEmpty(), c.renamed) << model->RenameRefusal().toStdString();
    EXPECT_EQ(QFileInfo::exists(Served(QStringLiteral("pages/") + c.from)), !c.renamed);
    if (c.renamed) {
      EXPECT_EQ(ReadBytes(Served(QStringLiteral("pages/") + c.to)), before);
    }
  }
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("pages/Index.html"))), QByteArray("the home page"));
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("pages/draft.html"))), QByteArray("a draft"));

  QStandardItem* old = model->NodeOfPath(QStringLiteral("/pages/old"));
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(model->RenameDirectoryNode(old, QStringLiteral("empty")));
  EXPECT_TRUE(QFileInfo(Served(QStringLiteral("pages/empty"))).isDir());
  EXPECT_TRUE(QFileInfo(Served(QStringLiteral("pages/old"))).isDir());
  EXPECT_TRUE(model->RenameDirectoryNode(old, QStringLiteral("older")));
  EXPECT_TRUE(QFileInfo(Served(QStringLiteral("pages/older"))).isDir());
}

TEST_F(RemoteFilesTest, HostileListingNamesNeverReachTheLocalDisk) {
  TFakeFtpServer fake;
  fake.ListingData =
      "-rw-r--r--   1 web  users   5 Jan 10 12:00 ../evil.htm\r\n"
      "-rw-r--r--   1 web  users   5 Jan 10 12:00 a/b.htm\r\n"
      "-rw-r--r--   1 web  users   5 Jan 10 12:00 ..\r\n"
      "-rw-r--r--   1 web  users   4 Jan 10 12:00 ok.htm\r\n";
  fake.FileData = "fine";
  TInternetFiles model;
  QStandardItem* site = model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("fake.tis"), fake));
  ASSERT_TRUE(model.OpenSite(site));
  EXPECT_FALSE(model.KeepAliveEnabled());
  QTemporaryDir dest;
  QDir().mkpath(dest.filePath(QStringLiteral("in")));
  ScopedMessageAnswer answer(mrAll);
  model.DownloadFolder(QStringLiteral("/home"), dest.filePath(QStringLiteral("in")));
  EXPECT_EQ(TreeOf(dest.path()), QStringList{QStringLiteral("in/home/ok.htm=fine")});
  EXPECT_EQ(model.WalkFailures, (QStringList{QStringLiteral("../evil.htm"), QStringLiteral("a/b.htm")}));
  // Nor does removing the folder reach past it: nothing of it goes.
  EXPECT_FALSE(model.RemoveDirectoryTree(QStringLiteral("/home")));
  for (const QString& command : fake.Commands)
    EXPECT_FALSE(command.startsWith(QLatin1String("DELE")) || command.startsWith(QLatin1String("RMD")))
        << command.toStdString();
  EXPECT_TRUE(model.TreeRefusal().contains(QLatin1String("\"../evil.htm\""))) << model.TreeRefusal().toStdString();
}


// A server that says 226 after sending part of a file whose size its listing
// and its opening reply gave: the local copy stays, and the walk says so.
class ShortDownloadTest : public RemoteFilesTest {
 protected:
  void SetUp() override {
    RemoteFilesTest::SetUp();
    TakeOnlyThatPassword(fake);
    fake.ListingData = "-rw-r--r--   1 web  users   100000 Jan 10 12:00 page.htm\r\n"
                       "-rw-r--r--   1 web  users   4 Jan 10 12:00 small.htm\r\n";
    fake.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString& name) {
      const bool small = name == QLatin1String("small.htm");
      s.Send(small ? "150 Opening (4 bytes)\r\n" : "150 Opening BINARY mode data connection (100000 bytes)\r\n");
      if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
      s.SendData(small ? QByteArray("tiny") : QByteArray(38000, 'p'));
      s.Send("226 Transfer complete\r\n");
    });
    siteFile = WriteFakeSiteFile(QStringLiteral("short.tis"), fake);
    WriteBytes(dest.filePath(QStringLiteral("in/home/page.htm")), "the good copy");
  }
  TFakeFtpServer fake;
  QString siteFile;
  QTemporaryDir dest;
};

TEST_F(ShortDownloadTest, AFolderDownloadKeepsTheGoodCopyOfAFileThatCameShort) {
  TInternetFiles model;
  ASSERT_TRUE(model.OpenSite(model.AddSiteNode(siteFile)));
  ScopedMessageAnswer answer(mrAll);
  model.DownloadFolder(QStringLiteral("/home"), dest.filePath(QStringLiteral("in")));
  EXPECT_EQ(TreeOf(dest.path()),
            (QStringList{QStringLiteral("in/home/page.htm=the good copy"), QStringLiteral("in/home/small.htm=tiny")}));
  EXPECT_EQ(model.WalkFailures, QStringList{dest.filePath(QStringLiteral("in/home/page.htm"))});
  ASSERT_FALSE(answer.Asked().empty());
  EXPECT_TRUE(answer.Asked().back().text.startsWith(QStringLiteral("These items could not be transferred:")))
      << answer.Asked().back().text.toStdString();
}

// The reviewers' tool says so too, instead of "ok".
// Runs the reviewers' tool while this process serves its scripted server;
// false when it did not end in time.
bool RunInetFiles(QProcess& tool, const QStringList& args) {
  // The tool reads the site's password with the key phrase this process
  // drew: it must be in the settings file before the tool starts, and the
  // tool must read the file this test's settings are in.
  if (!TRegStore::Instance().Flush()) return false;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TABRIX_REGISTRY"), TRegStore::Instance().FileName());
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(INETFILES_PROGRAM), args);
  QElapsedTimer clock;
  clock.start();
  while (tool.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    tool.waitForFinished(5);
  }
  return tool.state() == QProcess::NotRunning;
}

TEST_F(ShortDownloadTest, TheToolReportsTheShortFile) {
  QProcess tool;
  ASSERT_TRUE(RunInetFiles(tool, {siteFile, QStringLiteral("get-tree"), QStringLiteral("/home"),
                                  dest.filePath(QStringLiteral("in")), QStringLiteral("--answer"),
                                  QStringLiteral("all")}));
  const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.last(), QStringLiteral("failed 1: ") + dest.filePath(QStringLiteral("in/home/page.htm")));
  EXPECT_EQ(tool.exitCode(), 1);
  EXPECT_EQ(ReadBytes(dest.filePath(QStringLiteral("in/home/page.htm"))), QByteArray("the good copy"));
}

// A folder a download does not go into is named with why, in the box and
// by the reviewers' tool, as the web-site downloader names it: one met
// before (a link shown as a folder, leading back up), and one past what a
// walk takes.
TEST_F(RemoteSiteTest, AFolderADownloadDoesNotEnterIsNamedWithWhy) {
  WriteBytes(Served(QStringLiteral("loop/index.html")), "index");
  WriteBytes(Served(QStringLiteral("loop/sub/page.html")), "page");
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), Served(QStringLiteral("loop/sub/up"))));
  for (const char* page : {"wide/a/1.html", "wide/b/2.html", "wide/c/3.html", "wide/d/4.html"})
    WriteBytes(Served(QString::fromLatin1(page)), "page");
  const ScopedEnv shown("TABRIX_FTPD_LINKS_AS_FOLDERS", QByteArray("1"));
  ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
  struct Case {
    const char* folder;
    int bound;  // 0: the walk's own
  };
  for (const Case& c : {Case{"/loop", 0}, Case{"/wide", 3}}) {
    SCOPED_TRACE(c.folder);
    model = std::make_unique<TInternetFiles>();
    ASSERT_TRUE(model->OpenSite(model->AddSiteNode(WriteSite())));
    if (c.bound) model->WalkFolderBound = c.bound;
    const QString back = local.filePath(QStringLiteral("back"));
    ASSERT_TRUE(QDir(back).removeRecursively() && QDir().mkpath(back));
    ScopedMessageAnswer answer(mrAll);
    model->DownloadFolder(QLatin1String(c.folder), back);
    ASSERT_FALSE(model->WalkFailures.isEmpty());
    ASSERT_FALSE(answer.Asked().empty());
    const QString box = answer.Asked().back().text;
    for (const QString& failure : model->WalkFailures) {
      const qsizetype at = box.indexOf(u'\n' + failure + QStringLiteral(": "));
      ASSERT_GE(at, 0) << box.toStdString();
      EXPECT_FALSE(box.mid(at).section(u'\n', 1, 1).section(QStringLiteral(": "), 1).trimmed().isEmpty())
          << box.toStdString();
    }
    if (c.bound) continue;
    ASSERT_TRUE(QDir(back).removeRecursively() && QDir().mkpath(back));
    // From a site file of its own: the model has moved the password of its
    // file to the keyring.
    QProcess tool;
    ASSERT_TRUE(RunInetFiles(tool, {WriteSite(), QStringLiteral("get-tree"), QLatin1String(c.folder), back,
                                    QStringLiteral("--answer"), QStringLiteral("all")}));
    const QString out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    for (const QString& failure : model->WalkFailures)
      EXPECT_TRUE(out.contains(failure + QStringLiteral(": "))) << out.toStdString();
  }
}

// A connection lost while a tree is removed is told in one box, the one
// that names what went and what stayed, and the site is closed.
TEST_F(RemoteFilesTest, AConnectionLostDuringATreeRemovalIsToldInOneBox) {
  TFakeFtpServer fake;
  fake.ListingData =
      "-rw-r--r--   1 web  users    5 Jan 10 12:00 a.htm\r\n"
      "-rw-r--r--   1 web  users    5 Jan 10 12:00 b.htm\r\n";
  fake.On(QStringLiteral("DELE"), [](TFakeFtpServer& server, const QString& name) {
    if (name == QLatin1String("/home/b.htm")) return server.CloseControl();
    server.Send("250 Deleted\r\n");
  });
  TInternetFiles model;
  ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("dropping.tis"), fake))));
  ScopedMessageAnswer answer(mrYes);
  model.RemoveDirectoryNode(model.NodeOfPath(QStringLiteral("/home")));
  ASSERT_EQ(answer.Asked().size(), 2u) << answer.Asked().back().text.toStdString();
  const QString told = answer.Asked()[1].text;
  EXPECT_TRUE(told.contains(QStringLiteral("Removed:\n/home/a.htm\n\nStill there:\n/home/b.htm\n/home")))
      << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("This connection will be closed"))) << told.toStdString();
  EXPECT_FALSE(model.Connected());
  EXPECT_EQ(model.NodeOfPath(QStringLiteral("/home")), nullptr);
}

// A server that answers LIST in the folder "stall" (or, once `stallAll`,
// anywhere) with 150, opens the data connection and sends nothing; the
// site gives up after a second.
class StalledListingTest : public RemoteFilesTest {
 protected:
  void SetUp() override {
    RemoteFilesTest::SetUp();
    TakeOnlyThatPassword(fake);
    fake.On(QStringLiteral("CWD"), [this](TFakeFtpServer& s, const QString& to) {
      folder = to.startsWith(u'/') ? to : folder + u'/' + to;
      s.Send("250 Okay\r\n");
    });
    fake.On(QStringLiteral("LIST"), [this](TFakeFtpServer& s, const QString&) {
      s.Send("150 Opening data connection\r\n");
      if (!s.ConnectData()) return s.Send("425 Cannot open data connection\r\n");
      if (stallAll || folder.endsWith(QLatin1String("/stall"))) return;
      s.SendData("-rw-r--r--   1 web  users   12 Jan 10 12:00 index.htm\r\n"
                 "drwxr-xr-x   2 web  users 4096 Jan 10 12:00 stall\r\n");
      s.Send("226 Transfer complete\r\n");
    });
    siteFile = WriteSiteFile(QStringLiteral("stalling.tis"), {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                                              {QStringLiteral("Port"), QString::number(fake.Port())},
                                                              {QStringLiteral("Login"), QStringLiteral("u")},
                                                              AnyPasswordKey(),
                                                              {QStringLiteral("TimeOut"), QStringLiteral("1")},
                                                              {QStringLiteral("KeepAlive"), QStringLiteral("0")}});
  }
  TFakeFtpServer fake;
  QString folder = QStringLiteral("/home");
  bool stallAll = false;
  QString siteFile;
};

// A listing that times out is said with its reason and never shows the
// folder as empty: a folder never listed stays not listed (and is listed
// again when chosen), one listed before keeps what it held.
TEST_F(StalledListingTest, AListingThatTimesOutIsSaidAndLeavesNoEmptyFolder) {
  for (const bool listedBefore : {false, true}) {
    SCOPED_TRACE(listedBefore ? "the shown folder listed again" : "a folder never listed");
    folder = QStringLiteral("/home");
    stallAll = false;
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(siteFile)));
    QStandardItem* home = model.SelectedNode();
    ASSERT_EQ(model.List().rowCount(), 1);
    ASSERT_EQ(home->rowCount(), 1);
    QStandardItem* target = listedBefore ? home : home->child(0);
    ScopedMessageAnswer answer(mrOk);
    if (listedBefore) {
      stallAll = true;
      EXPECT_FALSE(model.ListSelectedFolder());
    } else {
      model.SelectFolder(target);
    }
    ASSERT_EQ(answer.Asked().size(), 1u);
    const QString told = answer.Asked().front().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Couldn't receive the file list of ") + TInternetFiles::GetNodePath(target) +
                                QStringLiteral(" from the Internet Site.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("sent nothing within the time allowed"))) << told.toStdString();
    // The list keeps the folder it showed, and what is cached is what a
    // listing gave.
    ASSERT_EQ(model.List().rowCount(), 1);
    EXPECT_EQ(model.List().Text(0, 0), QStringLiteral("index.htm"));
    if (listedBefore) {
      ASSERT_NE(model.CacheOf(home), nullptr);
      EXPECT_EQ(model.CacheOf(home)->Count(), 1);
    } else {
      EXPECT_EQ(model.CacheOf(target), nullptr);
      EXPECT_EQ(target->data(TInternetFiles::ImageRole).toInt(), 12) << "shown as not listed";
    }
  }
}

// The reviewers' tool says so too, and fails, instead of "ok".
TEST_F(StalledListingTest, TheToolSaysAStalledListingFailed) {
  QProcess tool;
  ASSERT_TRUE(RunInetFiles(tool, {siteFile, QStringLiteral("ls"), QStringLiteral("/home/stall")}));
  const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  const QString errors = QString::fromLocal8Bit(tool.readAllStandardError());
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.last(), QStringLiteral("failed 1: /home/stall"));
  EXPECT_EQ(tool.exitCode(), 1);
  EXPECT_TRUE(errors.contains(QStringLiteral("? Couldn't receive the file list of /home/stall from the Internet Site.")))
      << errors.toStdString();
}

// A scripted server's folder holding a link, a page and another page, where
// the server removes everything, refuses the link, or refuses the second
// page: the link is removed by DELE before any page, never entered nor
// removed as a folder; a refused link stops the removal before anything
// went, and a refusal after some deletes names what went and what stayed.
TEST_F(RemoteFilesTest, ATreeRemovalNamesWhatWentAndWhatStayed) {
  struct Case {
    const char* name;
    QString refused;
    QStringList deletes;
    bool removed;
    QStringList told;
  };
  const QStringList all{QStringLiteral("DELE /home/link"), QStringLiteral("DELE /home/a.htm"),
                        QStringLiteral("DELE /home/b.htm"), QStringLiteral("RMD /home")};
  const Case cases[] = {
      {"everything removed", QString(), all, true, {}},
      {"the link refused", QStringLiteral("/home/link"), all.mid(0, 1), false,
       {QStringLiteral("the link /home/link (550 Not yours.)"), QStringLiteral("Nothing of it was removed")}},
      {"a page refused", QStringLiteral("/home/b.htm"), all.mid(0, 3), false,
       {QStringLiteral("/home/b.htm (550 Not yours.)"),
        QStringLiteral("Removed:\n/home/link\n/home/a.htm\n\nStill there:\n/home/b.htm\n/home")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeFtpServer fake;
    fake.ListingData =
        "lrwxrwxrwx   1 web  users    5 Jan 10 12:00 link -> a.htm\r\n"
        "-rw-r--r--   1 web  users    5 Jan 10 12:00 a.htm\r\n"
        "-rw-r--r--   1 web  users    5 Jan 10 12:00 b.htm\r\n";
    fake.On(QStringLiteral("DELE"), [&c](TFakeFtpServer& server, const QString& name) {
      server.Send(name == c.refused ? "550 Not yours.\r\n" : "250 Deleted\r\n");
    });
    TInternetFiles model;
    ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("fake.tis"), fake))));
    ScopedMessageAnswer answer(mrOk);
    EXPECT_EQ(model.RemoveDirectoryTree(QStringLiteral("/home")), c.removed);
    QStringList sent;
    for (const QString& command : fake.Commands) {
      if (command.startsWith(QLatin1String("DELE")) || command.startsWith(QLatin1String("RMD"))) sent << command;
      EXPECT_FALSE(command.startsWith(QLatin1String("CWD")) && command.contains(QLatin1String("link")))
          << command.toStdString();
    }
    EXPECT_EQ(sent, c.deletes);
    for (const QString& words : c.told)
      EXPECT_TRUE(model.TreeRefusal().contains(words)) << model.TreeRefusal().toStdString();
    EXPECT_TRUE(answer.Asked().empty()) << answer.Asked()[0].text.toStdString();
    // The reviewers' tool says the same (from a site file of its own: the
    // model has moved the password of its file to the keyring).
    QProcess tool;
    ASSERT_TRUE(RunInetFiles(tool, {WriteFakeSiteFile(QStringLiteral("tool.tis"), fake), QStringLiteral("rm-tree"),
                                    QStringLiteral("/home")}));
    EXPECT_EQ(tool.exitCode(), c.removed ? 0 : 1);
    const QString errors = QString::fromLocal8Bit(tool.readAllStandardError());
    if (!c.removed) {
      EXPECT_TRUE(errors.contains(QStringLiteral("? ") + model.TreeRefusal().replace(u'\n', u' ')))
          << errors.toStdString();
    }
  }
}

// The reviewers' tool keeps passwords in memory only: the site file it
// worked from still holds its password afterwards, so a second run logs in
// as the first did.
TEST_F(RemoteSiteTest, TheToolLeavesTheSitesPasswordInItsFile) {
  // As an older site file keeps it, in the clear.
  const QString file = WriteSiteFile(QStringLiteral("tool site.tis"),
                                     {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                      {QStringLiteral("Port"), QString::number(server.Port())},
                                      {QStringLiteral("Login"), kSiteUser},
                                      {QStringLiteral("Password"), kSitePassword}});
  const QString before = TIniFile(file).ReadString(QStringLiteral("Internet Site"), QStringLiteral("Password"), {});
  ASSERT_FALSE(before.isEmpty());
  for (int run = 0; run < 2; ++run) {
    QProcess tool;
    ASSERT_TRUE(RunInetFiles(tool, {file, QStringLiteral("ls"), QStringLiteral("/")}));
    const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("ok")) << run << QString::fromLocal8Bit(tool.readAllStandardError()).toStdString();
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("Internet Site"), QStringLiteral("Password"), {}), before) << run;
  }
}

// A server whose folders go on and on (a link listed as a folder, say) is
// followed as deep as the local walks go, and no deeper.
TEST_F(RemoteFilesTest, ARemoteFolderDownloadStopsAtTheWalksDepth) {
  TFakeFtpServer fake;
  int level = 0;
  fake.On(QStringLiteral("CWD"), [&level](TFakeFtpServer& s, const QString& folder) {
    if (folder.startsWith(u'/')) level = int(folder.count(QLatin1String("/d")));
    level += folder == QLatin1String("..") ? -1 : folder == QLatin1String("d") ? 1 : 0;
    s.Send("250 Okay\r\n");
  });
  fake.On(QStringLiteral("PWD"), [&level](TFakeFtpServer& s, const QString&) {
    s.Send("257 \"/home" + QByteArray("/d").repeated(level) + "\" is the current directory\r\n");
  });
  fake.On(QStringLiteral("LIST"), [&level](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening\r\n");
    if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
    // Each level its own folder, told apart by the names it lists.
    s.SendData(level < 80 ? "drwxr-xr-x   2 web  users   4096 Jan 10 12:00 d\r\n"
                            "lrwxrwxrwx   1 web  users      7 Jan 10 12:00 at-" +
                                QByteArray::number(level) + " -> nowhere\r\n"
                          : QByteArray());
    s.Send("226 Transfer complete\r\n");
  });
  TInternetFiles model;
  ASSERT_TRUE(model.OpenSite(model.AddSiteNode(WriteFakeSiteFile(QStringLiteral("deep.tis"), fake))));
  QTemporaryDir dest;
  ScopedMessageAnswer answer(mrAll);
  model.DownloadFolder(QStringLiteral("/home"), dest.path());
  QString deepest = dest.filePath(QStringLiteral("home"));
  int depth = 0;
  while (QFileInfo(deepest + QStringLiteral("/d")).isDir()) {
    deepest += QStringLiteral("/d");
    ++depth;
  }
  EXPECT_EQ(depth, kMaxFolderDepth);
  EXPECT_EQ(model.WalkFailures, QStringList{deepest + QStringLiteral("/d")});
  EXPECT_EQ(level, 0);  // back where it started
}

}  // namespace
