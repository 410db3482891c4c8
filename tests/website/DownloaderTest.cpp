// Fetching a web site from a real FTP server on loopback: the folder
// questions and their answers, the start folder, a missing start folder,
// and names from a hostile listing that must stay inside the base folder.
#include "FtpTestSupport.h"
#include "PyFtpd.h"
#include "SiteHostSupport.h"
#include "WebSiteTestSupport.h"
#include "common/uScrambler.h"
#include "document/uDocumentServices.h"
#include "ftp/fLoginPassword.h"
#include "ftp/uBrinFTP.h"
#include "platform/Keyring.h"
#include "platform/RegStore.h"
#include "support/ChildRun.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "website/uDownloader.h"

#include <QDirIterator>
#include <QProcessEnvironment>
#include <QProcess>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

class DownloaderTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    served_ = TempPath(QStringLiteral("served"));
    local_ = TempPath(QStringLiteral("local"));
    WriteFile(served_ + QStringLiteral("/start/index.html"), "new index");
    WriteFile(served_ + QStringLiteral("/start/a/page.html"), "new page");
    WriteFile(served_ + QStringLiteral("/start/a/deep/x.txt"), "new x");
    WriteFile(served_ + QStringLiteral("/start/b/y.txt"), "new y");
    QDir().mkpath(local_);
    ASSERT_TRUE(ftpd_.Start(served_, QStringLiteral("web"), QStringLiteral("pa55"))) << ftpd_.Error().toStdString();
    site_.Server = QStringLiteral("127.0.0.1");
    site_.Login = QStringLiteral("web");
    site_.Password = QStringLiteral("pa55");
    site_.Port = ftpd_.Port();
    site_.TimeOut = 10000;
  }
  TDownloadResult Run(const QString& start = QStringLiteral("/start")) {
    TWebSiteDownloader downloader(stop_);
    return downloader.DownloadWebSite(site_, start, local_);
  }
  struct TToolRun {
    QString out;
    int exitCode = -1;
  };
  // The site tool downloading `start` into `into`, from a site file that
  // holds the password scrambled with this settings store's phrase.
  TToolRun RunSiteTool(const QString& into, const QString& start = QStringLiteral("/start")) {
    ResetScramblerKeyPhraseForTesting();
    const QString scrambled = ScramblePassword(site_.Password, QStringLiteral("ENC"));
    EXPECT_TRUE(TRegStore::Instance().Flush());
    const QString siteFile = TempPath(QStringLiteral("tool.tis"));
    WriteFile(siteFile, "[Internet Site]\nServer=127.0.0.1\nLogin=" + site_.Login.toUtf8() +
                            "\nPassword=" + scrambled.toUtf8() + "\nPort=" + QByteArray::number(site_.Port) +
                            "\nTimeOut=10\nKeepAlive=0\n");
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TABRIX_REGISTRY"), RegistryFile());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(WSITE_PROGRAM), {QStringLiteral("download"), siteFile, start, into});
    EXPECT_TRUE(ServeFor(60000, [&tool] { return tool.state() == QProcess::NotRunning; }));
    ResetScramblerKeyPhraseForTesting();
    return {QString::fromLocal8Bit(tool.readAllStandardOutput()), tool.exitCode()};
  }
  QString served_, local_;
  TPyFtpd ftpd_;
  TSiteInfo site_;
  bool stop_ = true;  // left over from an earlier operation: a download clears it
};

const QStringList kAll = {QStringLiteral("a/deep/x.txt"), QStringLiteral("a/page.html"), QStringLiteral("b/y.txt"),
                          QStringLiteral("index.html")};

TEST_F(DownloaderTest, IntoAnEmptyFolderAsksNothingAndFetchesTheTree) {
  ScopedMessageAnswer answer(mrCancel);
  const TDownloadResult result = Run();
  EXPECT_TRUE(answer.Asked().empty());
  EXPECT_EQ(FilesBelow(local_), kAll);
  EXPECT_EQ(result.Fetched.size(), 4);
  EXPECT_TRUE(result.Failed.isEmpty());
}

TEST_F(DownloaderTest, ASiteWithoutItsPasswordAsksForItBeforeConnecting) {
  site_.SiteFile = TempPath(QStringLiteral("Sites/my site.its"));
  site_.Password.clear();
  std::vector<TLoginPasswordRequest> asked;
  std::deque<std::optional<TLoginPasswordAnswer>> answers{std::nullopt,
                                                          TLoginPasswordAnswer{QStringLiteral("pa55"), false}};
  const TLoginPasswordAsker previous = InstallLoginPasswordAsker([&](const TLoginPasswordRequest& request) {
    asked.push_back(request);
    std::optional<TLoginPasswordAnswer> answer = answers.front();
    answers.pop_front();
    return answer;
  });
  ScopedMessageAnswer boxes(mrCancel);
  const TDownloadResult cancelled = Run();
  EXPECT_TRUE(cancelled.Cancelled);
  EXPECT_TRUE(FilesBelow(local_).isEmpty());
  const TDownloadResult fetched = Run();
  InstallLoginPasswordAsker(previous);
  SessionSecrets() = TMemoryKeyring();
  EXPECT_FALSE(fetched.Cancelled);
  EXPECT_EQ(FilesBelow(local_), kAll);
  EXPECT_TRUE(boxes.Asked().empty());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Site, QStringLiteral("my site"));
  EXPECT_EQ(asked[0].User, QStringLiteral("web"));
}

TEST_F(DownloaderTest, AnswersToExistingSubfolders) {
  struct Case {
    int answer;
    int questions;
    const char* page;
    const char* y;
    const char* index;
  };
  const Case cases[] = {
      {mrNo, 2, "old page", "old y", "new index"},
      {mrYes, 3, "new page", "new y", "new index"},
      {mrAll, 1, "new page", "new y", "new index"},
      {mrCancel, 1, "old page", "old y", "old index"},
  };
  for (const Case& c : cases) {
    // The start folder's own file is replaced without a question.
    WriteFile(local_ + QStringLiteral("/index.html"), "old index");
    WriteFile(local_ + QStringLiteral("/a/page.html"), "old page");
    WriteFile(local_ + QStringLiteral("/a/deep/x.txt"), "old x");
    WriteFile(local_ + QStringLiteral("/b/y.txt"), "old y");
    ScopedMessageAnswer answer(c.answer);
    Run();
    EXPECT_EQ(int(answer.Asked().size()), c.questions) << c.answer;
    EXPECT_EQ(Read(local_ + QStringLiteral("/a/page.html")), c.page) << c.answer;
    EXPECT_EQ(Read(local_ + QStringLiteral("/b/y.txt")), c.y) << c.answer;
    EXPECT_EQ(Read(local_ + QStringLiteral("/index.html")), c.index) << c.answer;
  }
}

// A local file this user may not write keeps its text and its protection
// (the rename that puts a download in place would ignore both) and is named
// as failed; the rest arrives.
TEST_F(DownloaderTest, ALocalFileThisUserMayNotWriteIsNotReplaced) {
  if (RerunWithoutPermissionOverride()) return;
  WriteFile(local_ + QStringLiteral("/index.html"), "mine");
  ASSERT_TRUE(QFile::setPermissions(local_ + QStringLiteral("/index.html"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  ScopedMessageAnswer answer(mrAll);
  const TDownloadResult result = Run();
  EXPECT_EQ(Read(local_ + QStringLiteral("/index.html")), "mine");
  EXPECT_EQ(QFileInfo(local_ + QStringLiteral("/index.html")).permissions() & QFileDevice::WriteOwner, 0);
  ASSERT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
  EXPECT_TRUE(result.Failed.front().startsWith(QStringLiteral("index.html"))) << result.Failed.front().toStdString();
  EXPECT_EQ(result.Fetched.size(), 3);
  EXPECT_EQ(Read(local_ + QStringLiteral("/a/page.html")), "new page");
}

TEST_F(DownloaderTest, AMissingStartFolderIsReported) {
  ScopedMessageAnswer answer;
  const TDownloadResult result = Run(QStringLiteral("/nowhere"));
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.contains(QLatin1String("/nowhere")));
  EXPECT_EQ(result.Failed.size(), 1);
  EXPECT_TRUE(FilesBelow(local_).isEmpty());
}

TEST_F(DownloaderTest, AFolderThatCannotBeMadeLocallyIsSkippedAndTheRestArrives) {
  WriteFile(local_ + QStringLiteral("/a"), "a file where a folder goes");
  ScopedMessageAnswer answer;
  const TDownloadResult result = Run();
  EXPECT_EQ(result.Failed.size(), 1);
  EXPECT_EQ(Read(local_ + QStringLiteral("/b/y.txt")), "new y");
  EXPECT_EQ(Read(local_ + QStringLiteral("/index.html")), "new index");
}

TEST_F(DownloaderTest, ALinkedLocalFolderIsNeverEnteredAndTheWalkStopsAt64Levels) {
  const QString outside = TempPath(QStringLiteral("outside"));
  WriteFile(outside + QStringLiteral("/y.txt"), "outside y");
  ASSERT_TRUE(QFile::link(outside, local_ + QStringLiteral("/b")));
  QString deep = served_ + QStringLiteral("/start/d");
  // Each level its own folder, told apart by the names it holds.
  for (int level = 1; level < 66; ++level) {
    WriteFile(deep + QStringLiteral("/level-%1.txt").arg(level), "level");
    deep += QStringLiteral("/d");
  }
  WriteFile(deep + QStringLiteral("/bottom.txt"), "bottom");
  ScopedMessageAnswer answer(mrAll);
  const TDownloadResult result = Run();
  // A linked folder is refused before any question; the end names it.
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("These items could not be transferred:\nb: ")))
      << answer.Asked()[0].text.toStdString();
  EXPECT_EQ(Read(outside + QStringLiteral("/y.txt")), "outside y");
  EXPECT_EQ(result.Failed.size(), 2) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(Read(local_ + QStringLiteral("/a/page.html")), "new page") << "the walk goes on";
  QString level64 = local_;
  for (int level = 0; level < 64; ++level) level64 += QStringLiteral("/d");
  EXPECT_TRUE(QFileInfo(level64).isDir());
  EXPECT_FALSE(QFileInfo::exists(level64 + QStringLiteral("/d")));
}

// Links of every kind in the served tree: to a file, to nothing, to a
// folder of the site, to the start folder itself, to an ancestor, above the
// start, and to a folder outside the walk (holding files of the site's own
// names) that links back into it.
void ServeLinks(const QString& served) {
  WriteFile(served + QStringLiteral("/other/index.html"), "other index");
  WriteFile(served + QStringLiteral("/other/o.txt"), "other o");
  const QString start = served + QStringLiteral("/start/");
  const std::pair<const char*, QString> links[] = {
      {"missing.html", start + QStringLiteral("gone.html")}, {"index.html", start + QStringLiteral("alias.html")},
      {"b", start + QStringLiteral("linked")},               {".", start + QStringLiteral("same")},
      {"..", start + QStringLiteral("a/up")},                {"../..", start + QStringLiteral("a/top")},
      {"../other", start + QStringLiteral("ext")},           {"../start", served + QStringLiteral("/other/back")},
  };
  for (const auto& [target, link] : links) ASSERT_TRUE(QFile::link(QString::fromLatin1(target), link)) << target;
}

// The names before ": " of what failed, sorted.
QStringList FailedNames(const QStringList& failed) {
  QStringList names;
  for (const QString& text : failed) names << text.left(text.indexOf(QStringLiteral(": ")));
  names.sort();
  return names;
}

// Whether the server's working folder follows links (it names and goes up
// from where a link leads) or names each link's own path, every file saved
// is what the server holds at that path below the start folder, the walk
// ends, and every link not taken is named, so the download does not pass
// for complete. A link is followed only where the walk can tell it leads to
// a folder it has not been in: the outside folder, where the server names
// where the link leads; never where the server names the link's own path
// and its listed target leaves the folders walked.
TEST_F(DownloaderTest, EveryFileSavedIsTheServersOwnAtItsPathAndEveryLinkNotTakenIsNamed) {
  ServeLinks(served_);
  struct Case {
    bool followsLinks;
    QStringList files;
    QStringList notTaken;
  };
  const QStringList both = {QStringLiteral("a/top"), QStringLiteral("a/up"), QStringLiteral("gone.html"),
                            QStringLiteral("linked"), QStringLiteral("same")};
  const Case cases[] = {
      {true, kAll + QStringList{QStringLiteral("alias.html"), QStringLiteral("ext/index.html"), QStringLiteral("ext/o.txt")},
       both + QStringList{QStringLiteral("ext/back")}},
      {false, kAll + QStringList{QStringLiteral("alias.html")}, both + QStringList{QStringLiteral("ext")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.followsLinks ? "the working folder follows links" : "the server names each link's own path");
    const ScopedEnv follow("TABRIX_FTPD_FOLLOW_LINKS", QByteArray(c.followsLinks ? "1" : "0"));
    ASSERT_TRUE(ftpd_.Start(served_, QStringLiteral("web"), QStringLiteral("pa55"))) << ftpd_.Error().toStdString();
    site_.Port = ftpd_.Port();
    ASSERT_TRUE(QDir(local_).removeRecursively() && QDir().mkpath(local_));
    ScopedMessageAnswer answer(mrOk);
    const TDownloadResult result = Run();
    QStringList expected = c.files;
    expected.sort();
    EXPECT_EQ(FilesBelow(local_), expected);
    for (const QString& file : FilesBelow(local_))
      EXPECT_EQ(Read(local_ + u'/' + file), Read(served_ + QStringLiteral("/start/") + file)) << file.toStdString();
    QStringList notTaken = c.notTaken;
    notTaken.sort();
    EXPECT_EQ(FailedNames(result.Failed), notTaken) << result.Failed.join(u'\n').toStdString();
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("These items could not be transferred:\n")));
    EXPECT_TRUE(answer.Asked()[0].text.contains(QStringLiteral("\nsame: "))) << answer.Asked()[0].text.toStdString();
  }
}

// The site tool and the WebSite Wizard's download from a web server run the
// same walk: neither reports a download with links not taken as complete.
TEST_F(DownloaderTest, TheSiteToolAndTheWizardNameTheLinksNotTaken) {
  ServeLinks(served_);
  const ScopedEnv follow("TABRIX_FTPD_FOLLOW_LINKS", QByteArray("1"));
  ASSERT_TRUE(ftpd_.Start(served_, QStringLiteral("web"), QStringLiteral("pa55"))) << ftpd_.Error().toStdString();
  site_.Port = ftpd_.Port();

  const auto [out, exitCode] = RunSiteTool(local_);
  for (const char* link : {"same", "a/up", "a/top", "linked", "ext/back"})
    EXPECT_TRUE(out.contains(QStringLiteral("failed ") + QString::fromLatin1(link) + QStringLiteral(": ")))
        << link << "\n" << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("fetched ext/o.txt"))) << out.toStdString();
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(Read(local_ + QStringLiteral("/index.html")), "new index");

  SiteHost host;
  const QString base = TempPath(QStringLiteral("wizard"));
  QDir().mkpath(base);
  host.wizard = [&](TWebSiteWizardResult& result) {
    result.StartKind = 2;
    result.Site = site_;
    result.RemoteFolder = QStringLiteral("/start");
    result.BaseFolder = base;
    result.WebSiteFile = base + QStringLiteral("/Site.tws");
    TWebSiteFile(result.WebSiteFile).SetDocuments(base);
    return true;
  };
  TTabrixProject project(&host, nullptr, QStringLiteral("A"));
  ScopedMessageAnswer answer(mrYes);
  project.NewWebSite();
  // The failures first, then the offer to open the new web site all the same.
  ASSERT_EQ(answer.Asked().size(), 2u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("These items could not be transferred:\n")));
  EXPECT_TRUE(answer.Asked()[0].text.contains(QStringLiteral("\nsame: "))) << answer.Asked()[0].text.toStdString();
  EXPECT_EQ(answer.Asked()[1].text, QStringLiteral("Would you like to open the new WebSite?"));
  EXPECT_TRUE(project.IsOpen());
  EXPECT_EQ(Read(base + QStringLiteral("/ext/index.html")), "other index");
  EXPECT_EQ(Read(base + QStringLiteral("/index.html")), "new index");
}

// A start folder whose name holds a double quote, beside one named as far
// as the quote: every file comes from the folder chosen.
TEST_F(DownloaderTest, AFolderNamedWithAQuoteIsFetchedFromItself) {
  WriteFile(served_ + QStringLiteral("/pages/news/item-7.html"), "sibling item");
  WriteFile(served_ + QStringLiteral("/pages/news\"2024/item-7.html"), "quoted item");
  WriteFile(served_ + QStringLiteral("/pages/news\"2024/sub/x.html"), "quoted x");
  ScopedMessageAnswer answer(mrAll);
  const TDownloadResult result = Run(QStringLiteral("/pages/news\"2024"));
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(FilesBelow(local_), (QStringList{QStringLiteral("item-7.html"), QStringLiteral("sub/x.html")}));
  EXPECT_EQ(Read(local_ + QStringLiteral("/item-7.html")), "quoted item");
}

// A server that shows a link as the folder it leads to and names the link's
// own path once inside: each folder of the site comes once, the download
// ends, and each link not taken is named, whether the server tells which
// folder a path leads to (MLST) or nothing does.
TEST_F(DownloaderTest, EachFolderComesOnceWhereLinksShowAsFolders) {
  struct Case {
    const char* label;
    QStringList links;  // below start, each leading to "." or ".." by its name
  };
  const Case cases[] = {
      {"a link to its own folder", {QStringLiteral("loop")}},
      {"a link to the folder above", {QStringLiteral("a/up")}},
      {"both in one folder", {QStringLiteral("a/loop"), QStringLiteral("a/up")}},
  };
  const ScopedEnv shown("TABRIX_FTPD_LINKS_AS_FOLDERS", QByteArray("1"));
  for (const bool facts : {true, false}) {
    const ScopedEnv noFacts("TABRIX_FTPD_NO_FACTS", QByteArray(facts ? "0" : "1"));
    ASSERT_TRUE(ftpd_.Start(served_, QStringLiteral("web"), QStringLiteral("pa55"))) << ftpd_.Error().toStdString();
    site_.Port = ftpd_.Port();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (facts ? ", the server tells" : ", nothing tells"));
      for (const QString& link : c.links)
        ASSERT_TRUE(QFile::link(link.endsWith(QLatin1String("up")) ? QStringLiteral("..") : QStringLiteral("."),
                                served_ + QStringLiteral("/start/") + link));
      ASSERT_TRUE(QDir(local_).removeRecursively() && QDir().mkpath(local_));
      ScopedMessageAnswer answer(mrOk);
      const TDownloadResult result = Run();
      EXPECT_EQ(FilesBelow(local_), kAll);
      EXPECT_EQ(result.Fetched.size(), kAll.size());
      EXPECT_EQ(FailedNames(result.Failed), c.links) << result.Failed.join(u'\n').toStdString();
      for (const QString& link : c.links) EXPECT_FALSE(QFileInfo::exists(local_ + u'/' + link)) << link.toStdString();
      for (const QString& link : c.links) QFile::remove(served_ + QStringLiteral("/start/") + link);
    }
  }
}

// A real folder named as the one it is in comes whole, and a link shown as
// a folder is named once and never copied into itself, where nothing
// tells them apart but what lies one level further down, and where the
// server's facts stop or name paths.
TEST_F(DownloaderTest, ARealFolderIsToldFromALoopWhateverTheServersFactsSay) {
  for (const TWalkedSite& site : SitesAWalkMustTell()) {
    SCOPED_TRACE(site.Label);
    std::deque<ScopedEnv> settings;
    for (const auto& [name, value] : site.Settings) settings.emplace_back(name, QByteArray(value));
    ServeWalkedSite(site, served_);
    ASSERT_TRUE(ftpd_.Start(served_, QStringLiteral("web"), QStringLiteral("pa55"))) << ftpd_.Error().toStdString();
    site_.Port = ftpd_.Port();
    ASSERT_TRUE(QDir(local_).removeRecursively() && QDir().mkpath(local_));
    TWebSiteDownloader downloader(stop_);
    // Small enough that a walk going round a loop meets it at once.
    downloader.WalkFolderBound = 40;
    ScopedMessageAnswer answer(mrOk);
    const TDownloadResult result = downloader.DownloadWebSite(site_, QStringLiteral("/site"), local_);
    EXPECT_EQ(FilesBelow(local_), site.Files);
    EXPECT_EQ(FailedNames(result.Failed), site.Loop.Path ? QStringList{QLatin1String(site.Loop.Path)} : QStringList())
        << result.Failed.join(u'\n').toStdString();
  }
}

// A server that writes a quote inside a folder's name once in its 257
// reply: a start folder so named, in full or from the folder the server
// logs in to, is never taken for the one named as far as the quote,
// whether the reply then reads as no path or, where a blank follows the
// quote, as the sibling's; nothing comes from that one, and the download
// says where it stopped.
TEST_F(DownloaderTest, AFolderNameWrittenWithALoneQuoteNeverLeadsToItsSibling) {
  const ScopedEnv undoubled("TABRIX_FTPD_UNDOUBLED_QUOTES", QByteArray("1"));
  WriteFile(served_ + QStringLiteral("/www/css/site-9.css"), "sibling css");
  WriteFile(served_ + QStringLiteral("/www/css/img/a.gif"), "sibling gif");
  for (const QString& name : {QStringLiteral("css\"old"), QStringLiteral("css\" old")}) {
    const QString quoted = QStringLiteral("/www/") + name;
    WriteFile(served_ + quoted + QStringLiteral("/site-9.css"), "old css");
    WriteFile(served_ + quoted + QStringLiteral("/img/a.gif"), "old gif");
    for (const bool facts : {true, false}) {
      const ScopedEnv noFacts("TABRIX_FTPD_NO_FACTS", QByteArray(facts ? "0" : "1"));
      ASSERT_TRUE(ftpd_.Start(served_, QStringLiteral("web"), QStringLiteral("pa55"))) << ftpd_.Error().toStdString();
      site_.Port = ftpd_.Port();
      for (const QString& start : {quoted, quoted.mid(1)}) {
        SCOPED_TRACE(start.toStdString() + (facts ? ", the server tells" : ", nothing tells"));
        ASSERT_TRUE(QDir(local_).removeRecursively() && QDir().mkpath(local_));
        ScopedMessageAnswer answer(mrAll);
        const TDownloadResult result = Run(start);
        EXPECT_FALSE(result.Failed.isEmpty());
        for (const QString& file : FilesBelow(local_))
          EXPECT_TRUE(Read(local_ + u'/' + file).startsWith("old ")) << file.toStdString();
      }
    }
  }
}

// However the server's folders go on, a download goes through no more of
// them than a walk takes, and names where it stopped.
TEST_F(DownloaderTest, ADownloadEndsAtWhatAWalkTakesAndSaysSo) {
  TWebSiteDownloader downloader(stop_);
  downloader.WalkFolderBound = 2;
  ScopedMessageAnswer answer(mrOk);
  const TDownloadResult result = downloader.DownloadWebSite(site_, QStringLiteral("/start"), local_);
  ASSERT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
  EXPECT_TRUE(result.Failed[0].contains(QStringLiteral("stops here"))) << result.Failed[0].toStdString();
  EXPECT_LT(result.Fetched.size(), kAll.size());
}

// A local link at the name of a file the download fetches, whether it
// leads to another file of the folder, out of it, or to nothing yet, is
// never written through: the download names it among the failures, what it
// leads to keeps its text (or stays unmade), and the link stays a link.
// The class and the site tool alike.
TEST_F(DownloaderTest, ALocalLinkAtAFilesNameIsNamedAndNeverWrittenThrough) {
  const QString outside = TempPath(QStringLiteral("outside"));
  struct Link {
    const char* at;
    QString leadsTo;
  };
  const Link links[] = {
      {"index.html", QStringLiteral("home.html")},
      {"b/y.txt", outside + QStringLiteral("/y.txt")},
      {"a/page.html", outside + QStringLiteral("/unmade.html")},
  };
  const std::function<QStringList()> runs[] = {
      [&] {
        ScopedMessageAnswer answer(mrAll);
        return FailedNames(Run().Failed);
      },
      [&] {
        const auto [out, exitCode] = RunSiteTool(local_);
        EXPECT_EQ(exitCode, 1) << out.toStdString();
        QStringList failed;
        for (const QString& line : out.split(u'\n'))
          if (line.startsWith(QStringLiteral("failed ")) && line.contains(QStringLiteral(": "))) failed << line.mid(7);
        return FailedNames(failed);
      },
  };
  for (const auto& run : runs) {
    ASSERT_TRUE(QDir(local_).removeRecursively() && QDir(outside).removeRecursively());
    WriteFile(local_ + QStringLiteral("/home.html"), "my home");
    WriteFile(outside + QStringLiteral("/y.txt"), "outside y");
    QDir().mkpath(local_ + QStringLiteral("/a"));
    QDir().mkpath(local_ + QStringLiteral("/b"));
    for (const Link& link : links)
      ASSERT_TRUE(QFile::link(link.leadsTo, local_ + u'/' + QLatin1String(link.at))) << link.at;
    EXPECT_EQ(run(), (QStringList{QStringLiteral("a/page.html"), QStringLiteral("b/y.txt"), QStringLiteral("index.html")}));
    EXPECT_EQ(Read(local_ + QStringLiteral("/home.html")), "my home");
    EXPECT_EQ(Read(outside + QStringLiteral("/y.txt")), "outside y");
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/unmade.html")));
    for (const Link& link : links) EXPECT_TRUE(QFileInfo(local_ + u'/' + QLatin1String(link.at)).isSymLink()) << link.at;
    EXPECT_EQ(Read(local_ + QStringLiteral("/a/deep/x.txt")), "new x") << "the rest arrives";
  }
}

TEST(DownloaderNames, OnlyPlainNamesAreTaken) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "..\\y", "\\abs"})
    EXPECT_FALSE(TWebSiteDownloader::IsPlainName(QString::fromLatin1(bad))) << bad;
  for (const char* good : {"x", "..x", "a b", ".hidden"})
    EXPECT_TRUE(TWebSiteDownloader::IsPlainName(QString::fromLatin1(good))) << good;
}

TSiteInfo SiteOf(const TFakeFtpServer& server) {
  TSiteInfo site;
  site.Server = QStringLiteral("127.0.0.1");
  site.Login = QStringLiteral("web");
  site.Password = QStringLiteral("x");
  site.Port = server.Port();
  site.TimeOut = 5000;
  return site;
}

TEST_F(FreshRegistryTest, HostileListingNamesNeverLeaveTheBaseFolder) {
  TFakeFtpServer server;
  server.ListingData =
      "-rw-r--r--   1 web  users   12 Jan 10 12:00 ../evil.txt\r\n"
      "-rw-r--r--   1 web  users   12 Jan 10 12:00 ..\\evil2.txt\r\n"
      "-rw-r--r--   1 web  users   12 Jan 10 12:00 good.txt\r\n";
  const QString local = TempPath(QStringLiteral("deep/local"));
  QDir().mkpath(local);
  bool stop = false;
  TWebSiteDownloader downloader(stop);
  ScopedMessageAnswer answer(mrOk);
  const TDownloadResult result = downloader.DownloadWebSite(SiteOf(server), QStringLiteral("/"), local);
  EXPECT_EQ(result.Fetched, QStringList({QStringLiteral("good.txt")}));
  EXPECT_EQ(result.Failed.size(), 2);
  EXPECT_EQ(FilesBelow(TempPath(QStringLiteral("deep"))), QStringList({QStringLiteral("local/good.txt")}));
}

// A download from a scripted server into a new local folder, every
// question answered OK.
TDownloadResult DownloadFrom(const TFakeFtpServer& server, const QString& start, const QString& local) {
  QDir().mkpath(local);
  bool stop = false;
  TWebSiteDownloader downloader(stop);
  ScopedMessageAnswer answer(mrOk);
  return downloader.DownloadWebSite(SiteOf(server), start, local);
}

// A link at the server's root to the folder above it leads nowhere but the
// root itself: it is named, never entered.
TEST_F(FreshRegistryTest, ALinkAboveTheRootIsNotEntered) {
  TFakeFtpServer server;
  TFakeFolders folders(server);
  folders.Listings[QStringLiteral("/")] = "lrwxrwxrwx   1 web  users    2 Jan 10 12:00 x -> ..\r\n"
                                          "-rw-r--r--   1 web  users   12 Jan 10 12:00 index.htm\r\n";
  // The server names the link's own path, and shows there what the root holds.
  folders.Listings[QStringLiteral("/x")] = folders.Listings[QStringLiteral("/")];
  const QString local = TempPath(QStringLiteral("local"));
  const TDownloadResult result = DownloadFrom(server, QStringLiteral("/"), local);
  EXPECT_EQ(result.Fetched, QStringList{QStringLiteral("index.htm")});
  EXPECT_EQ(FailedNames(result.Failed), QStringList{QStringLiteral("x")}) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(FilesBelow(local), QStringList{QStringLiteral("index.htm")});
  // Nothing was listed in it.
  EXPECT_EQ(server.Commands.filter(QStringLiteral("LIST")).size(), 1) << server.Commands.join(u'|').toStdString();
}

// Where the server takes the download coming back by a folder's full name
// to another folder, it stops there and names it: nothing is fetched in the
// folder it landed in.
TEST_F(FreshRegistryTest, ADownloadStopsWhereItsWayBackLandsElsewhere) {
  TFakeFtpServer server;
  TFakeFolders folders(server);
  ServeAWayBackThatLandsElsewhere(folders);
  const TDownloadResult result = DownloadFrom(server, QStringLiteral("/home"), TempPath(QStringLiteral("local")));
  EXPECT_EQ(result.Fetched, QStringList{QStringLiteral("a/x.htm")});
  ASSERT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
  EXPECT_TRUE(result.Failed[0].contains(QStringLiteral("(/home)"))) << result.Failed[0].toStdString();
  EXPECT_FALSE(server.Commands.contains(QStringLiteral("RETR index.htm")));
}

// A link another process puts in the local folder after the download
// looked there, at a file's name or in place of a folder on its way, is
// never written through: the file is named, what the link leads to keeps
// what it held, the link stays, no copy of ours is left, and the rest comes.
TEST_F(FreshRegistryTest, ALinkPutInTheLocalFolderAfterItsCheckIsNeverWrittenThrough) {
  for (const TLateLink& late : kLateLinks) {
    SCOPED_TRACE(late.Label);
    TFakeFtpServer server;
    TFakeFolders folders(server);
    const QString local = TempPath(QStringLiteral("late/local"));
    const QString outside = TempPath(QStringLiteral("late/outside"));
    ASSERT_TRUE(QDir(TempPath(QStringLiteral("late"))).removeRecursively());
    const auto outsideOnceSwapped = ServeALateLink(server, folders, late, local, outside);
    const TDownloadResult result = DownloadFrom(server, QStringLiteral("/home"), local);
    const QString file = QLatin1String(late.File);
    const QString other = file == QLatin1String("index.htm") ? QStringLiteral("a/b/x.htm") : QStringLiteral("index.htm");
    EXPECT_EQ(result.Fetched, QStringList{other});
    ASSERT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
    EXPECT_TRUE(result.Failed[0].startsWith(file + QStringLiteral(": "))) << result.Failed[0].toStdString();
    EXPECT_TRUE(result.Failed[0].contains(QStringLiteral("symbolic link"))) << result.Failed[0].toStdString();
    EXPECT_EQ(TreeOf(outside), file == QLatin1String("index.htm") ? QStringList{QStringLiteral("index.htm=outside")}
                                                                 : QStringList{});
    EXPECT_EQ(EntriesOf(outside), *outsideOnceSwapped);
    EXPECT_TRUE(QFileInfo(local + u'/' + QLatin1String(late.Swapped)).isSymLink());
    QStringList arrived = TreeOf(local);
    arrived.removeAll(file + QStringLiteral("=outside"));
    EXPECT_EQ(arrived, QStringList{other + QStringLiteral("=hello world\n")});
  }
}

// The folder chosen, swapped for a link by another process while the
// download runs, takes nothing more: what the link leads to stays empty,
// the download stops there, and its failure says why.
TEST_F(FreshRegistryTest, TheChosenFolderSwappedForALinkStopsTheDownloadInWords) {
  TFakeFtpServer server;
  TFakeFolders folders(server);
  const QString local = TempPath(QStringLiteral("swap/local")), outside = TempPath(QStringLiteral("swap/outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  const auto swapped = ServeTheChosenFolderSwapped(server, folders, local, outside);
  const TDownloadResult result = DownloadFrom(server, QStringLiteral("/home"), local);
  ASSERT_TRUE(*swapped);
  EXPECT_EQ(EntriesOf(outside), QStringList{});
  EXPECT_TRUE(QFileInfo(local).isSymLink());
  EXPECT_EQ(result.Fetched, QStringList{});
  ASSERT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
  EXPECT_TRUE(result.Failed[0].startsWith(QStringLiteral("a: "))) << result.Failed[0].toStdString();
  EXPECT_TRUE(result.Failed[0].contains(QStringLiteral("is no longer the one the download started in")))
      << result.Failed[0].toStdString();
  EXPECT_FALSE(server.Commands.contains(QStringLiteral("RETR index.htm"))) << "the download went on";
}

// A file whose name is as long as a name may be comes like any other,
// whatever the new file beside it is called meanwhile.
TEST_F(FreshRegistryTest, AFileWithTheLongestNameIsFetched) {
  for (const int length : {243, 250, 255}) {
    SCOPED_TRACE(length);
    const QByteArray name = QByteArray(length - 4, 'n') + ".htm";
    TFakeFtpServer server;
    server.ListingData = "-rw-r--r--   1 web  users   12 Jan 10 12:00 " + name + "\r\n";
    const QString local = TempPath(QStringLiteral("long%1").arg(length));
    const TDownloadResult result = DownloadFrom(server, QStringLiteral("/"), local);
    EXPECT_EQ(result.Failed, QStringList{});
    EXPECT_EQ(TreeOf(local), QStringList{QString::fromLatin1(name) + QStringLiteral("=hello world\n")});
  }
}

// A server that lists a page at 100000 bytes, announces no size when it
// sends it, and says 226 after 38000: the good local copy stays.
TEST_F(FreshRegistryTest, ADownloadCutShortKeepsTheLocalCopyAndIsReported) {
  TFakeFtpServer server;
  server.ListingData = "-rw-r--r--   1 web  users   100000 Jan 10 12:00 page.html\r\n";
  CutRetrievalsShort(server, 38000);
  const QString local = TempPath(QStringLiteral("local"));
  WriteFile(local + QStringLiteral("/page.html"), "the good copy");
  bool stop = false;
  TWebSiteDownloader downloader(stop);
  ScopedMessageAnswer answer(mrAll);
  const TDownloadResult result = downloader.DownloadWebSite(SiteOf(server), QStringLiteral("/"), local);
  EXPECT_TRUE(result.Fetched.isEmpty());
  ASSERT_EQ(result.Failed.size(), 1);
  EXPECT_TRUE(result.Failed[0].startsWith(QStringLiteral("page.html: "))) << result.Failed[0].toStdString();
  EXPECT_EQ(Read(local + QStringLiteral("/page.html")), QByteArray("the good copy"));
}

// A folder whose first file comes short (listed at 100000 bytes, 38000
// sent, then 226) and whose next file is whole.
void ServeAShortFirstFile(TFakeFtpServer& server) {
  server.ListingData =
      "-rw-r--r--   1 web  users   100000 Jan 10 12:00 a.html\r\n"
      "-rw-r--r--   1 web  users   5 Jan 10 12:00 b.html\r\n";
  server.On(QStringLiteral("RETR"), [](TFakeFtpServer& s, const QString& name) {
    s.Send("150 Opening data connection\r\n");
    if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
    s.SendData(name == QLatin1String("a.html") ? QByteArray(38000, 'p') : QByteArray("whole"));
    s.Send("226 Transfer complete\r\n");
  });
}

// A short file is that file's failure: the download goes on with the next
// one, does not stop the site's other operations, and names the file.
TEST_F(FreshRegistryTest, AShortFileFailsAloneAndTheRestArrive) {
  TFakeFtpServer server;
  ServeAShortFirstFile(server);
  const QString local = TempPath(QStringLiteral("local"));
  QDir().mkpath(local);
  bool stop = false;
  TWebSiteDownloader downloader(stop);
  ScopedMessageAnswer answer(mrOk);
  const TDownloadResult result = downloader.DownloadWebSite(SiteOf(server), QStringLiteral("/"), local);
  EXPECT_EQ(result.Fetched, QStringList{QStringLiteral("b.html")});
  ASSERT_EQ(result.Failed.size(), 1);
  EXPECT_TRUE(result.Failed[0].startsWith(QStringLiteral("a.html: "))) << result.Failed[0].toStdString();
  EXPECT_EQ(FilesBelow(local), QStringList{QStringLiteral("b.html")});
  EXPECT_EQ(Read(local + QStringLiteral("/b.html")), "whole");
  EXPECT_FALSE(stop);
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("These items could not be transferred:\na.html: ")))
      << answer.Asked()[0].text.toStdString();
}

// A cancel is no file's failure: the download ends there, nothing more is
// fetched, and no list of failures follows.
TEST_F(FreshRegistryTest, ACancelledDownloadEndsWithoutFetchingTheRest) {
  TFakeFtpServer server;
  ServeAShortFirstFile(server);
  TBrindleFTP* running = nullptr;
  server.On(QStringLiteral("RETR"), [&running](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening data connection\r\n");
    if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
    s.SendData(QByteArray(1000, 'p'), false);
    QTimer::singleShot(0, [&running] { running->Abort(); });
  });
  const QString local = TempPath(QStringLiteral("local"));
  QDir().mkpath(local);
  bool stop = false;
  TWebSiteDownloader downloader(stop);
  downloader.RegisterClient = [&running](TBrindleFTP* ftp) {
    if (ftp) running = ftp;
  };
  ScopedMessageAnswer answer(mrOk);
  const TDownloadResult result = downloader.DownloadWebSite(SiteOf(server), QStringLiteral("/"), local);
  EXPECT_TRUE(result.Fetched.isEmpty());
  EXPECT_EQ(server.Commands.filter(QStringLiteral("RETR")), QStringList{QStringLiteral("RETR a.html")});
  EXPECT_TRUE(FilesBelow(local).isEmpty());
  for (const auto& asked : answer.Asked())
    EXPECT_FALSE(asked.text.startsWith(QStringLiteral("These items"))) << asked.text.toStdString();
}

// The site tool as well: every file is tried, and the failed one named.
TEST_F(FreshRegistryTest, TheSiteToolDownloadsPastAShortFile) {
  TFakeFtpServer server;
  ServeAShortFirstFile(server);
  const QString siteFile = TempPath(QStringLiteral("short.tis"));
  WriteFile(siteFile, "[Internet Site]\nServer=127.0.0.1\nPort=" + QByteArray::number(server.Port()) +
                          "\nTimeOut=10\nKeepAlive=0\n");
  const QString local = TempPath(QStringLiteral("local"));
  QProcess tool;
  tool.start(QStringLiteral(WSITE_PROGRAM), {QStringLiteral("download"), siteFile, QStringLiteral("/"), local});
  ASSERT_TRUE(ServeFor(60000, [&tool] { return tool.state() == QProcess::NotRunning; }));
  const QString out = QString::fromLocal8Bit(tool.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("fetched b.html"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("failed a.html: "))) << out.toStdString();
  EXPECT_TRUE(out.endsWith(QStringLiteral("fetched 1, failed 1\n"))) << out.toStdString();
  EXPECT_EQ(tool.exitCode(), 1);
  EXPECT_EQ(Read(local + QStringLiteral("/b.html")), "whole");
}

}  // namespace
}  // namespace tabrix::test
