// What a publish delivers: into a local folder and to a real FTP server on
// loopback, with linked files, the upload options, the log, Cancel and the
// command-line tool.
#include "FtpTestSupport.h"
#include "PasswordAnswers.h"
#include "PyFtpd.h"
#include "WebSiteTestSupport.h"
#include "common/uScrambler.h"
#include "ftp/uBrinFTP.h"
#include "platform/AppPaths.h"
#include "platform/Keyring.h"
#include "platform/RegStore.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "website/fProgress.h"
#include "website/uPageLinkCache.h"
#include "website/uProjectLocks.h"
#include "website/uProject.h"
#include "website/uPublisher.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

namespace tabrix::test {
namespace {

const QString kUser = QStringLiteral("web");
const QString kPassword = QStringLiteral("pa55word");

QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void SetAge(const QString& path, int secondsAgo) {
  QFile f(path);
  f.open(QIODevice::ReadWrite);
  f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

class PublisherTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    previousKeyring_ = InstallKeyring(&keyring_);
    root_ = TempPath(QStringLiteral("work"));
    base_ = root_ + QStringLiteral("/site");
    // Pages that link in every way a page can; the site file lives inside
    // the base folder, as the wizard puts it.
    WriteFile(base_ + QStringLiteral("/index.html"),
              "<html><body>\n"
              "<img src=\"images/logo.gif\">\n"
              "<a href=\"a/page.html\">page</a> <a href=\"/a/page.html#top\">top</a>\n"
              "<IMG\r\n  SRC=\"images/nl.gif\">\n"
              "<a href=\"../outside.txt\">out</a> <img src=\"images/../../outside.gif\">\n"
              "<a href=\"../site2/x.gif\">sibling</a>\n"
              "<a href=\"mailto:me@example.test\">mail</a> <a href=\"http://example.test/\">web</a>\n"
              "<a href=\"missing.html\">gone</a> <a href=\"Site.tws\">site</a>\n"
              "<!-- <img src=\"images/commented.gif\"> -->\n"
              "</body></html>\n");
    WriteFile(base_ + QStringLiteral("/a/page.html"),
              "<p><img src=\"../images/logo.gif\"><a href=\"../docs/manual.pdf\">manual</a></p>\n");
    WriteFile(base_ + QStringLiteral("/images/logo.gif"), "GIF89a-logo");
    WriteFile(base_ + QStringLiteral("/images/nl.gif"), "GIF89a-nl");
    WriteFile(base_ + QStringLiteral("/images/unlinked.gif"), "GIF89a-unlinked");
    WriteFile(base_ + QStringLiteral("/images/commented.gif"), "GIF89a-commented");
    WriteFile(base_ + QStringLiteral("/docs/manual.pdf"), "%PDF");
    WriteFile(base_ + QStringLiteral("/notes.txt"), "notes");
    WriteFile(base_ + QStringLiteral("/~txprev.htm"), "<p>preview</p>");
    WriteFile(root_ + QStringLiteral("/outside.txt"), "private");
    WriteFile(root_ + QStringLiteral("/outside.gif"), "private");
    WriteFile(root_ + QStringLiteral("/site2/x.gif"), "other site");
    siteFile_ = base_ + QStringLiteral("/Site.tws");
    file_ = std::make_unique<TWebSiteFile>(siteFile_);
    file_->SetDocuments(base_);
    file_->SetExtensions(TWebSiteFile::DefaultExtensions());
    file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(true, true, true, true, true));
    locks_ = std::make_unique<TWebSiteLocks>(siteFile_, QStringLiteral("me"));
  }
  void TearDown() override {
    InstallKeyring(previousKeyring_);
    FreshRegistryTest::TearDown();
  }

  // bytesPerSecond: a server that takes the data that slowly (0: at once).
  void UseServer(const QString& directory, int bytesPerSecond = 0) {
    QDir().mkpath(Served());
    ASSERT_TRUE(ftpd_.Start(Served(), kUser, kPassword, bytesPerSecond)) << ftpd_.Error().toStdString();
    UseLoopbackPort(ftpd_.Port());
    file_->SetDirectory(directory);
  }
  // The site's server is the one on loopback at `port`, with the test's login.
  void UseLoopbackPort(quint16 port) {
    file_->SetServer(QStringLiteral("127.0.0.1"));
    file_->SetPort(port);
    file_->SetUser(kUser);
    file_->SetPassword(kPassword);
  }
  QString Served() const { return TempPath(QStringLiteral("served")); }
  // Publishing goes into the local upload folder, or to the server; the
  // folder the copies land in.
  QString PublishInto(bool local) {
    const QString upload = root_ + QStringLiteral("/upload");
    file_->SetUploadLocal(local);
    if (!local) {
      UseServer(QString());
      return Served();
    }
    file_->SetUploadDirectory(upload);
    return upload;
  }
  // Every file of the site two hours old and at rest, so that the link
  // cache keeps what its pages link.
  void SettleSite() {
    QStringList files;
    for (const QString& f : FilesBelow(base_)) files << base_ + u'/' + f;
    for (const QString& file : files) SetAge(file, 7200);
    WaitUntilSettled(files);
  }

  TPublishResult Run(const std::function<TPublishResult(TWebSitePublisher&)>& run) {
    TWebSitePublisher publisher(*file_, locks_.get(), stop_);
    publisher.ShowSummary = false;
    return run(publisher);
  }

  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
  QString root_, base_, siteFile_;
  std::unique_ptr<TWebSiteFile> file_;
  std::unique_ptr<TWebSiteLocks> locks_;
  TPyFtpd ftpd_;
  bool stop_ = false;
};

const QStringList kDelivered = {
    QStringLiteral("a/page.html"),     QStringLiteral("docs/manual.pdf"), QStringLiteral("images/logo.gif"),
    QStringLiteral("images/nl.gif"),   QStringLiteral("index.html"),
};

TEST_F(PublisherTest, LocalCopyDeliversDocumentsAndTheirLinkedFilesOnly) {
  const QString upload = root_ + QStringLiteral("/upload");
  file_->SetUploadDirectory(upload);
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(FilesBelow(upload), kDelivered);
  QStringList sent = result.Sent;
  sent.sort();
  EXPECT_EQ(sent, kDelivered);  // each once
  EXPECT_EQ(Read(upload + QStringLiteral("/images/logo.gif")), QByteArray("GIF89a-logo"));
  EXPECT_FALSE(stop_);
}

TEST_F(PublisherTest, ALocalPublishToTheSitesOwnFolderIsRefusedAndWritesNothing) {
  const QString link = root_ + QStringLiteral("/sitelink");
  ASSERT_TRUE(QFile::link(base_, link));
  // The pages and their files; the site's own file keeps its history.
  const auto pages = [this] {
    std::map<QString, QByteArray> files;
    for (const QString& f : FilesBelow(base_))
      if (!f.endsWith(QStringLiteral(".tws"))) files[f] = Read(base_ + u'/' + f);
    return files;
  };
  const std::map<QString, QByteArray> before = pages();
  for (const QString& own : {base_, link}) {
    SCOPED_TRACE(own.toStdString());
    file_->SetUploadDirectory(own);
    ScopedMessageAnswer answers(mrYes);
    const TPublishResult result = Run([](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); });
    EXPECT_EQ(result.Failed,
              QStringList{QStringLiteral("The local upload folder is the WebSite's own folder: publishing there would "
                                         "overwrite your pages. Choose another folder.")});
    EXPECT_TRUE(result.Sent.isEmpty());
  }
  EXPECT_EQ(pages(), before);
}

// An upload folder inside the site, named through a link: its copies are
// no pages of the site, so they are neither copied into it again nor left
// waiting to be copied.
TEST_F(PublisherTest, AnUploadFolderInsideTheSiteReachedThroughALinkIsNotPublishedIntoItself) {
  const QString out = base_ + QStringLiteral("/out");
  ASSERT_TRUE(QDir().mkpath(out));
  ASSERT_TRUE(QFile::link(base_, root_ + QStringLiteral("/sitelink")));
  ASSERT_TRUE(QFile::link(out, root_ + QStringLiteral("/outlink")));
  file_->SetUploadOption(2);
  for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
  for (const QString& named : {root_ + QStringLiteral("/sitelink/out"), root_ + QStringLiteral("/outlink")}) {
    SCOPED_TRACE(named.toStdString());
    ASSERT_TRUE(QDir(out).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(out));
    file_->SetUploadDirectory(named);
    ScopedMessageAnswer answers(mrYes);
    QStringList sent = Run([](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); }).Sent;
    sent.sort();
    EXPECT_EQ(sent, kDelivered);
    const TPublishResult again = Run([](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); });
    EXPECT_TRUE(again.Sent.isEmpty()) << again.Sent.join(u' ').toStdString();
    EXPECT_TRUE(again.Failed.isEmpty()) << again.Failed.join(u' ').toStdString();
    EXPECT_EQ(FilesBelow(out), kDelivered);
  }
}

TEST_F(PublisherTest, LocalOnlyNewerCopiesWhatChangedSinceTheLastCopy) {
  const QString upload = root_ + QStringLiteral("/upload");
  file_->SetUploadDirectory(upload);
  file_->SetUploadOption(2);
  for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
  ScopedMessageAnswer answers(mrYes);
  EXPECT_EQ(Run([](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); }).Sent.size(), kDelivered.size());
  // The copy was made an hour ago: a change within the file system's clock
  // tick of the copy would tell nothing.
  for (const QString& f : FilesBelow(upload)) SetAge(upload + u'/' + f, 3600);
  WriteFile(base_ + QStringLiteral("/images/nl.gif"), "GIF89a-changed");
  const TPublishResult again = Run([](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); });
  EXPECT_EQ(again.Sent, QStringList{QStringLiteral("images/nl.gif")});
  EXPECT_EQ(Read(upload + QStringLiteral("/images/nl.gif")), QByteArray("GIF89a-changed"));
}

TEST_F(PublisherTest, PublishingAppliesToTheCopyOrToTheDocumentAsChosen) {
  const QString upload = root_ + QStringLiteral("/upload");
  file_->SetUploadDirectory(upload);
  file_->SetNoPublish(false);
  file_->SetTagCase(1);
  // Publishing applies even when no linked files are sent.
  file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(false, false, false, false, false));
  const QString page = base_ + QStringLiteral("/a/page.html");
  const QByteArray before = Read(page);
  ScopedMessageAnswer answers(mrYes);
  TPublishResult result = Run([&](TWebSitePublisher& p) {
    p.ChooseTarget = [](TPublishTarget& t) {
      t = ptServer;
      return true;
    };
    return p.CopySelectedDocumentsToLocalDir(page);
  });
  EXPECT_EQ(result.Sent, QStringList{QStringLiteral("a/page.html")});
  EXPECT_EQ(Read(page), before);
  EXPECT_TRUE(Read(upload + QStringLiteral("/a/page.html")).startsWith("<P><IMG"));

  // Into the document, unless another running copy has it checked out.
  TWebSiteLocks other(siteFile_, QStringLiteral("other"));
  other.MarkProcessActive();
  ASSERT_TRUE(other.CheckOutDocument(page));
  auto toDocument = [&](TWebSitePublisher& p) {
    p.ChooseTarget = [](TPublishTarget& t) {
      t = ptDocument;
      return true;
    };
    return p.CopySelectedDocumentsToLocalDir(page);
  };
  result = Run(toDocument);
  ASSERT_EQ(result.Failed.size(), 1);
  EXPECT_TRUE(result.Failed[0].startsWith(QStringLiteral("a/page.html: checked out by")));
  EXPECT_EQ(Read(page), before);
  other.CheckInDocument(page);
  result = Run(toDocument);
  EXPECT_TRUE(result.Failed.isEmpty());
  EXPECT_TRUE(Read(page).startsWith("<P><IMG"));
}

// Published into the document, a page that is a link to the user's file
// elsewhere would rewrite that file: it is reported and left as it is.
TEST_F(PublisherTest, PublishingIntoTheDocumentLeavesAPageWhoseFileLiesOutsideTheSite) {
  file_->SetUploadDirectory(root_ + QStringLiteral("/upload"));
  file_->SetNoPublish(false);
  file_->SetTagCase(1);
  const QString elsewhere = root_ + QStringLiteral("/private/notes.html");
  WriteFile(elsewhere, "<p>mine</p>");
  const QString page = base_ + QStringLiteral("/notes.html");
  ASSERT_TRUE(QFile::link(elsewhere, page));
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([&](TWebSitePublisher& p) {
    p.ChooseTarget = [](TPublishTarget& t) {
      t = ptDocument;
      return true;
    };
    return p.CopySelectedDocumentsToLocalDir(page);
  });
  EXPECT_EQ(result.Failed, QStringList{QStringLiteral("notes.html: links to a file outside the WebSite's folder")});
  EXPECT_EQ(Read(elsewhere), "<p>mine</p>");
  EXPECT_TRUE(QFileInfo(page).isSymLink());
}

TEST_F(PublisherTest, FtpPublishSendsEachLinkedFileOnceAndMasksThePassword) {
  UseServer(QStringLiteral("www/deep/er"));  // no level of it exists yet
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(FilesBelow(Served() + QStringLiteral("/www/deep/er")), kDelivered);
  EXPECT_EQ(FilesBelow(Served()).size(), kDelivered.size());

  const QString log = QString::fromUtf8(Read(AppDir() + QStringLiteral("WebSite.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("Out: PASS *")));
  EXPECT_FALSE(log.contains(kPassword));
  EXPECT_EQ(log.count(QStringLiteral("Out: STOR")), kDelivered.size());
  // One listing per remote folder at most.
  EXPECT_LE(log.count(QStringLiteral("Out: LIST")), 4);
}

// A folder link leading back up the tree: the site goes to the server once,
// not again inside itself one level deeper each time, to the local upload
// folder likewise.
TEST_F(PublisherTest, AFolderLinkLeadingBackUpPublishesTheSiteOnce) {
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), base_ + QStringLiteral("/a/up")));
  UseServer(QStringLiteral("www"));
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  QStringList sent = result.Sent;
  sent.sort();
  EXPECT_EQ(sent, kDelivered);
  EXPECT_EQ(FilesBelow(Served() + QStringLiteral("/www")), kDelivered);

  const QString upload = root_ + QStringLiteral("/upload");
  file_->SetUploadDirectory(upload);
  EXPECT_TRUE(Run([](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); }).Failed.isEmpty());
  EXPECT_EQ(FilesBelow(upload), kDelivered);
}

// A page linking a picture by its address ("%20" for a blank): the file
// that name spells goes with the page, under its own name.
TEST_F(PublisherTest, AFileLinkedWithPercentEscapesIsSentUnderItsOwnName) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<img src=\"images/Pic%201.gif\"><img src=\"images/caf%C3%A9.gif\">\n");
  WriteFile(base_ + QStringLiteral("/images/Pic 1.gif"), "GIF89a-blank");
  WriteFile(base_ + QString::fromUtf8("/images/caf\u00e9.gif"), "GIF89a-accent");
  UseServer(QStringLiteral("www"));
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result =
      Run([this](TWebSitePublisher& p) { return p.UploadSelectedDocuments(base_ + QStringLiteral("/index.html")); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(Read(Served() + QStringLiteral("/www/images/Pic 1.gif")), QByteArray("GIF89a-blank"));
  EXPECT_EQ(Read(Served() + QString::fromUtf8("/www/images/caf\u00e9.gif")), QByteArray("GIF89a-accent"));
  EXPECT_EQ(result.Sent.size(), 3);
}

// A page whose name holds a line break cannot be named to a server: it
// fails alone, and every other file of the site still goes up.
TEST_F(PublisherTest, AFileWhoseNameCannotBeSentFailsAloneAndTheRestGoesUp) {
  WriteFile(base_ + QStringLiteral("/a/evil\r\nDELE index.html\r\n.html"), "<p>x</p>");
  UseServer(QStringLiteral("www"));
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  QStringList sent = result.Sent;
  sent.sort();
  EXPECT_EQ(sent, kDelivered);
  EXPECT_EQ(FilesBelow(Served() + QStringLiteral("/www")), kDelivered);
  ASSERT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
  EXPECT_TRUE(result.Failed.front().startsWith(QStringLiteral("a/evil"))) << result.Failed.front().toStdString();
}

// An older site file keeps its password scrambled in itself. A publish the
// server let in with it moves it to the keyring and out of the file; one the
// server refused leaves both as they were.
TEST_F(PublisherTest, AnOlderSiteFilesPasswordMovesToTheKeyringOnceAPublishLoggedInWithIt) {
  UseServer(QStringLiteral("www"));
  for (const bool right : {false, true}) {
    SCOPED_TRACE(right ? "the server let the publish in" : "the server refused the password");
    const QString scrambled = ScramblePassword(right ? kPassword : QStringLiteral("not the password"), QStringLiteral("ENC"));
    file_->SetPassword(scrambled);
    FakeProjectHost host;
    TTabrixProject project(&host);
    ASSERT_TRUE(project.OpenWebSite(siteFile_));
    {
      ScopedMessageAnswer answers(mrYes);
      project.UploadWebSite();
    }
    EXPECT_EQ(FilesBelow(Served() + QStringLiteral("/www")), right ? kDelivered : QStringList());
    EXPECT_EQ(TWebSiteFile(siteFile_).Password(), right ? QString() : scrambled);
    EXPECT_EQ(keyring_.Read(WebSiteKeyringService(), WebSiteKeyringAccount(siteFile_, QStringLiteral("127.0.0.1"), ftpd_.Port(), kUser)).secret,
              right ? QString(kPassword) : QString());
    project.CloseWebSite();
  }
}

TEST_F(PublisherTest, FtpOnlyNewerSendsTheTouchedFilesAndRefusalsAreCounted) {
  UseServer(QString());
  file_->SetUploadOption(2);
  for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
  ScopedMessageAnswer answers(mrYes);
  ASSERT_EQ(Run([](TWebSitePublisher& p) { return p.UploadWebSite(); }).Sent.size(), kDelivered.size());
  EXPECT_FALSE(QFile::exists(Served() + QStringLiteral("/Brindle.nfo")));

  WriteFile(base_ + QStringLiteral("/a/page.html"), "<p>changed</p>");
  TPublishResult again = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  EXPECT_EQ(again.Sent, QStringList{QStringLiteral("a/page.html")});
  EXPECT_TRUE(again.Failed.isEmpty());

  // A remote folder that cannot be made (a file holds its name): the
  // refusal is counted, not passed over.
  file_->SetUploadOption(0);
  ASSERT_TRUE(QDir(Served() + QStringLiteral("/images")).removeRecursively());
  WriteFile(Served() + QStringLiteral("/images"), "a file");
  again = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  ASSERT_FALSE(again.Failed.isEmpty());
  EXPECT_TRUE(again.Failed[0].startsWith(QStringLiteral("images/logo.gif: "))) << again.Failed[0].toStdString();
}

// Listings show minutes: within the minute of its sending, the server's
// exact time of the copy tells whether the file changed since.
TEST_F(PublisherTest, FtpOnlyNewerLeavesAFileSentAfterItsLastChangeAndSendsOneChangedRightAfter) {
  UseServer(QString());
  file_->SetUploadOption(2);
  for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
  ScopedMessageAnswer answers(mrYes);
  const auto publish = [this] {
    QStringList sent = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); }).Sent;
    sent.sort();
    return sent;
  };
  ASSERT_EQ(publish(), kDelivered);
  for (const QString& f : FilesBelow(Served())) SetAge(Served() + u'/' + f, 3600);
  const QString page = base_ + QStringLiteral("/a/page.html");
  const QStringList justPage{QStringLiteral("a/page.html")};

  // Saved a few seconds before the publish.
  WriteFile(page, "<p>saved</p>\n");
  SetAge(page, 5);
  EXPECT_EQ(publish(), justPage);
  EXPECT_EQ(publish(), QStringList());
  EXPECT_EQ(publish(), QStringList());

  // Changed the moment after it was sent.
  WriteFile(page, "<p>saved again</p>\n");
  EXPECT_EQ(publish(), justPage);
  EXPECT_EQ(Read(Served() + QStringLiteral("/a/page.html")), QByteArray("<p>saved again</p>\n"));
}

TEST_F(PublisherTest, FtpOnlyNewerSendsAPictureChangedUnderUnchangedPagesAndFollowsChangedPages) {
  UseServer(QString());
  file_->SetUploadOption(2);
  for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
  ScopedMessageAnswer answers(mrYes);
  auto publish = [this] {
    QStringList sent = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); }).Sent;
    sent.sort();
    // Whatever was sent is now older than its copy on the server, by more
    // than the minute's grace the comparison allows: only a file written
    // after this counts as newer.
    for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
    for (const QString& f : FilesBelow(Served())) SetAge(Served() + u'/' + f, 3600);
    return sent;
  };
  ASSERT_EQ(publish(), kDelivered);

  // Only index.html links nl.gif, and index.html stays as it was.
  WriteFile(base_ + QStringLiteral("/images/nl.gif"), "GIF89a-changed");
  EXPECT_EQ(publish(), QStringList{QStringLiteral("images/nl.gif")});
  EXPECT_EQ(Read(Served() + QStringLiteral("/images/nl.gif")), QByteArray("GIF89a-changed"));

  // A page that changed is read again: its new link is followed.
  WriteFile(base_ + QStringLiteral("/a/page.html"), "<p><img src=\"../images/unlinked.gif\"></p>\n");
  EXPECT_EQ(publish(), (QStringList{QStringLiteral("a/page.html"), QStringLiteral("images/unlinked.gif")}));
  EXPECT_EQ(publish(), QStringList());
}

TEST_F(PublisherTest, OnlyNewerWithEveryFileLinkedStillSendsWhatChangedUnderUnchangedPages) {
  // Every file of the site is linked (the preview page aside), so a publish
  // with nothing changed has no file waiting to be linked.
  for (const char* unlinked : {"/images/unlinked.gif", "/images/commented.gif", "/notes.txt"})
    ASSERT_TRUE(QFile::remove(base_ + QLatin1String(unlinked)));
  UseServer(QString());
  file_->SetUploadOption(2);
  for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
  ScopedMessageAnswer answers(mrYes);
  auto settle = [this] {
    for (const QString& f : FilesBelow(base_)) SetAge(base_ + u'/' + f, 7200);
    for (const QString& f : FilesBelow(Served())) SetAge(Served() + u'/' + f, 3600);
  };
  auto publish = [&](const std::function<TPublishResult(TWebSitePublisher&)>& run) {
    QStringList sent = Run(run).Sent;
    sent.sort();
    settle();
    return sent;
  };
  auto site = [](TWebSitePublisher& p) { return p.UploadWebSite(); };
  ASSERT_EQ(publish(site), kDelivered);
  EXPECT_EQ(publish(site), QStringList());

  // Each case with a fresh publisher: a picture only an unchanged page
  // links; a file linked from an unchanged page of the folder published; a
  // page outside that folder linked from inside it; a changed page's link
  // to a file new to the site.
  WriteFile(base_ + QStringLiteral("/images/nl.gif"), "GIF89a-changed");
  EXPECT_EQ(publish(site), QStringList{QStringLiteral("images/nl.gif")});
  EXPECT_EQ(Read(Served() + QStringLiteral("/images/nl.gif")), QByteArray("GIF89a-changed"));

  const QString folderA = base_ + QStringLiteral("/a");
  auto folder = [&](TWebSitePublisher& p) { return p.UploadFolder(folderA); };
  WriteFile(base_ + QStringLiteral("/docs/manual.pdf"), "%PDF-changed");
  EXPECT_EQ(publish(folder), QStringList{QStringLiteral("docs/manual.pdf")});

  WriteFile(base_ + QStringLiteral("/a/page.html"),
            "<p><img src=\"../images/logo.gif\"><a href=\"../docs/manual.pdf\">manual</a>"
            "<a href=\"../index.html\">home</a></p>\n");
  settle();
  WriteFile(base_ + QStringLiteral("/index.html"), "<p><img src=\"images/logo.gif\"></p>\n");
  EXPECT_EQ(publish(folder), QStringList{QStringLiteral("index.html")});

  WriteFile(base_ + QStringLiteral("/images/new.gif"), "GIF89a-new");
  SetAge(base_ + QStringLiteral("/images/new.gif"), 7200);
  WriteFile(base_ + QStringLiteral("/a/page.html"), "<p><img src=\"../images/new.gif\"></p>\n");
  EXPECT_EQ(publish(site), (QStringList{QStringLiteral("a/page.html"), QStringLiteral("images/new.gif")}));
  EXPECT_EQ(publish(site), QStringList());
}

// Sets a file's modification time to the nanosecond.
void SetModifiedNs(const QString& path, qint64 ns) {
  const timespec times[2] = {{0, UTIME_OMIT}, {ns / 1'000'000'000, ns % 1'000'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Rewrites one path the link cache file names, and the file's check sum
// with it, as anyone who can write the file could.
void ForgeCachedPath(const QString& cacheFile, const QString& from, const QString& to) {
  const auto text = [](const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    char size[4];
    qToLittleEndian(quint32(utf8.size()), size);
    return QByteArray(size, 4) + utf8;
  };
  QByteArray bytes = Read(cacheFile);
  bytes.chop(20);
  ASSERT_TRUE(bytes.contains(text(from))) << from.toStdString();
  bytes.replace(text(from), text(to));
  WriteFile(cacheFile, bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
}

TEST_F(PublisherTest, AFreshPublisherTakesLinksFromTheDiskCacheOnlyForTheSamePageUnderTheSameRules) {
  UseServer(QString());
  ScopedMessageAnswer answers(mrYes);
  const QString index = base_ + QStringLiteral("/index.html");
  const QByteArray original = Read(index);
  const QString cacheFile = TPageLinkCache(CacheDir(), base_, QString()).FileName();
  const auto tags = TWebSiteFile::DefaultUploadTags(true, true, true, true, true);
  // A publish of every file reads every page: its links go to the cache.
  file_->SetUploadTags(tags);
  file_->SetUploadOption(0);
  SettleSite();
  ASSERT_TRUE(Run([](TWebSitePublisher& p) { return p.UploadWebSite(); }).Failed.isEmpty());
  const qint64 readAt = TPageStamp::Of(index).ModifiedNs;  // the time index.html had when its links were read
  // Behind the page's back the cache says it links nx.gif where it links
  // nl.gif: what a publish sends tells which of the two it believed.
  ForgeCachedPath(cacheFile, base_ + QStringLiteral("/images/nl.gif"), base_ + QStringLiteral("/images/nx.gif"));
  const QByteArray forged = Read(cacheFile);
  const struct {
    const char* name;
    std::function<void()> change;
    QStringList sent;
  } cases[] = {
      // Trusted: the links as the cache has them, though the page says otherwise.
      {"the cache as written", [] {}, {QStringLiteral("images/nx.gif")}},
      {"the cache damaged",
       [&] {
         QFile f(cacheFile);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.seek(f.size() / 2);
         const char c = f.peek(1).at(0);
         f.write(QByteArray(1, char(c ^ 0x01)));
       },
       {QStringLiteral("images/nl.gif")}},
      {"another site's cache",
       [&] {
         const QString other = root_ + QStringLiteral("/other");
         WriteFile(other + QStringLiteral("/index.html"), original);
         SetAge(other + QStringLiteral("/index.html"), 7200);
         WaitUntilSettled({other + QStringLiteral("/index.html")});
         TPageLinkCache cache(CacheDir(), other, other + QStringLiteral("|IMG SRC 1"));
         cache.Store(other + QStringLiteral("/index.html"), TPageStamp::Of(other + QStringLiteral("/index.html")),
                     {other + QStringLiteral("/images/nx.gif")});
         ASSERT_TRUE(cache.Save());
         ASSERT_TRUE(QFile::remove(cacheFile));
         ASSERT_TRUE(QFile::copy(cache.FileName(), cacheFile));
       },
       {QStringLiteral("images/nl.gif")}},
      {"other upload tags", [&] { file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(true, true, true, true, false)); },
       {QStringLiteral("images/nl.gif")}},
      // Read again: what the page links now is followed.
      {"the page's time differs", [&] { SetModifiedNs(index, readAt + 1'000'000'000); }, {QStringLiteral("images/nl.gif")}},
      {"the page's size differs",
       [&] {
         QFile f(index);
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("\n");
         f.close();
         SetModifiedNs(index, readAt);
       },
       {QStringLiteral("images/nl.gif")}},
      // As touch -r, cp -p and rsync --inplace -t leave it: the same size,
      // time and file, and another picture linked.
      {"the page rewritten in place with its time put back",
       [&] {
         {
           QFile f(index);
           ASSERT_TRUE(f.open(QIODevice::ReadWrite));
           f.write(QByteArray(original).replace("images/nl.gif", "images/nz.gif"));
           f.resize(original.size());
         }
         SetModifiedNs(index, readAt);
       },
       {QStringLiteral("images/nz.gif")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file_->SetUploadTags(tags);
    WriteFile(cacheFile, forged);
    for (const char* picture : {"/images/nl.gif", "/images/nx.gif", "/images/nz.gif"})
      WriteFile(base_ + QLatin1String(picture), QByteArray("GIF89a-") + c.name);
    for (const QString& f : FilesBelow(Served())) SetAge(Served() + u'/' + f, 3600);
    c.change();
    file_->SetUploadOption(2);
    QStringList sent = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); }).Sent;
    sent.sort();
    EXPECT_EQ(sent, c.sent);
  }
}

// A cache file altered to name files outside the site sends none of them:
// what it names is held to the rule the page's own links are.
TEST_F(PublisherTest, ALinkCacheNamingFilesOutsideTheSiteSendsNoneOfThem) {
  UseServer(QString());
  ScopedMessageAnswer answers(mrYes);
  const QString cacheFile = TPageLinkCache(CacheDir(), base_, QString()).FileName();
  SettleSite();
  ASSERT_TRUE(Run([](TWebSitePublisher& p) { return p.UploadWebSite(); }).Failed.isEmpty());
  for (const QString& f : FilesBelow(Served())) SetAge(Served() + u'/' + f, 3600);
  ForgeCachedPath(cacheFile, base_ + QStringLiteral("/images/nl.gif"), root_ + QStringLiteral("/outside.txt"));
  ForgeCachedPath(cacheFile, base_ + QStringLiteral("/images/logo.gif"), base_ + QStringLiteral("/images/../../outside.gif"));
  // A picture changed since: the pages' links are looked at.
  WriteFile(base_ + QStringLiteral("/images/unlinked.gif"), "GIF89a-changed");
  file_->SetUploadOption(2);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  for (const QString& f : FilesBelow(Served()))
    EXPECT_NE(Read(Served() + u'/' + f), QByteArray("private")) << f.toStdString() << " came from outside the site";
  EXPECT_TRUE(result.Sent.isEmpty()) << result.Sent.join(u' ').toStdString();
}

// The cache file is written only when a page's links or version changed.
TEST_F(PublisherTest, APublishWithNothingChangedLeavesTheLinkCacheFileAsItWas) {
  UseServer(QString());
  ScopedMessageAnswer answers(mrYes);
  SettleSite();
  const QString cacheFile = TPageLinkCache(CacheDir(), base_, QString()).FileName();
  const auto written = [&] {
    const QFileInfo info(cacheFile);
    return std::pair(info.fileTime(QFileDevice::FileModificationTime), info.metadataChangeTime());
  };
  const QString folderA = base_ + QStringLiteral("/a");
  const QString index = base_ + QStringLiteral("/index.html");
  file_->SetUploadDirectory(root_ + QStringLiteral("/up"));
  const std::function<TPublishResult(TWebSitePublisher&)> runs[] = {
      [](TWebSitePublisher& p) { return p.UploadWebSite(); },
      [&](TWebSitePublisher& p) { return p.UploadFolder(folderA); },
      [&](TWebSitePublisher& p) { return p.UploadSelectedDocuments(index); },
      [](TWebSitePublisher& p) { return p.CopyWebSiteToLocalDir(); },
      [&](TWebSitePublisher& p) { return p.CopyFolderToLocalDir(folderA); },
  };
  for (const int option : {0, 2}) {
    for (const auto& run : runs) {
    SCOPED_TRACE(option);
    file_->SetUploadOption(option);
    ASSERT_TRUE(Run(run).Failed.isEmpty());
    ASSERT_TRUE(QFile::exists(cacheFile));
    const auto before = written();
    QThread::msleep(20);
    ASSERT_TRUE(Run(run).Failed.isEmpty());
    EXPECT_EQ(written(), before);
    }
  }
}

TEST_F(PublisherTest, CancelMidFileRemovesThePartialFileAndSendsNothingMore) {
  WriteFile(base_ + QStringLiteral("/index.html"),
            "<a href=\"big.bin\">big</a><img src=\"images/logo.gif\">");
  WriteFile(base_ + QStringLiteral("/big.bin"), QByteArray(400 * 1024, 'b'));
  QFile::remove(base_ + QStringLiteral("/a/page.html"));
  ASSERT_NO_FATAL_FAILURE(UseServer(QString(), 40 * 1024));
  InstallWebSiteProgressWindow();
  ScopedMessageAnswer answers(mrYes);
  // Cancel as the user would: the progress window's button, once bytes flow.
  QTimer cancel;
  cancel.setInterval(50);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<TfrmFTPProgress*>(w);
      if (window && window->isVisible() && window->pbProgress->value() > 5) {
        window->buttCancel->click();
        cancel.stop();
      }
    }
  });
  cancel.start();
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  InstallFtpProgressFactory({});
  EXPECT_TRUE(stop_);
  EXPECT_TRUE(result.Sent.isEmpty());
  EXPECT_EQ(result.Failed, QStringList{QStringLiteral("big.bin: cancelled")});
  EXPECT_FALSE(QFile::exists(Served() + QStringLiteral("/big.bin")));
  EXPECT_FALSE(QFile::exists(Served() + QStringLiteral("/images/logo.gif")));
}

// A long single file: the window counts the time of the file under way,
// also while the server takes what was sent, so once a whole second has
// passed it shows the time and a rate.
TEST_F(PublisherTest, ALongSingleFileUploadShowsItsTimeAndRateWhileItRuns) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<a href=\"big.bin\">big</a>");
  WriteFile(base_ + QStringLiteral("/big.bin"), QByteArray(120 * 1024, 'b'));
  QFile::remove(base_ + QStringLiteral("/a/page.html"));
  QFile::remove(base_ + QStringLiteral("/images/logo.gif"));
  ASSERT_NO_FATAL_FAILURE(UseServer(QString(), 40 * 1024));
  InstallWebSiteProgressWindow();
  ScopedMessageAnswer answers(mrYes);
  QStringList seen;
  QTimer look;
  look.setInterval(100);
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<TfrmFTPProgress*>(w);
      if (window && window->isVisible() && window->lblFileName->text() == QStringLiteral("big.bin") &&
          window->pbProgress->value() > 0)
        seen << window->lblTotalTime->text() + u'|' + window->lblTotalRate->text();
    }
  });
  look.start();
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  look.stop();
  InstallFtpProgressFactory({});
  ASSERT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  ASSERT_FALSE(seen.isEmpty());
  const QStringList last = seen.last().split(u'|');
  EXPECT_NE(last[0], QStringLiteral(" 0:00:00")) << seen.join(u' ').toStdString();
  EXPECT_NE(last[1], QStringLiteral("???")) << seen.join(u' ').toStdString();
}

// Cancelled before the server took the store, the server's copy was never
// touched: it stays.
TEST_F(PublisherTest, CancelBeforeTheStoreLeavesTheServersCopy) {
  TFakeFtpServer fake;
  UseLoopbackPort(fake.Port());
  std::function<void()> cancel;
  // The server stalls on the type of the first file's store (listings, in
  // text, go on); the user cancels.
  fake.On(QStringLiteral("TYPE"), [&cancel](TFakeFtpServer& s, const QString& type) {
    if (type == QLatin1String("A")) return s.Send("200 Type set\r\n");
    QTimer::singleShot(50, &s, [&cancel] {
      if (cancel) cancel();
    });
  });
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([&](TWebSitePublisher& p) {
    cancel = [&p] { p.AbortTransfer(); };
    return p.UploadSelectedDocuments(base_ + QStringLiteral("/index.html"));
  });
  EXPECT_TRUE(stop_);
  EXPECT_TRUE(result.Sent.isEmpty());
  ASSERT_FALSE(result.Failed.isEmpty());
  EXPECT_TRUE(result.Failed[0].endsWith(QStringLiteral(": cancelled"))) << result.Failed[0].toStdString();
  for (const QString& command : fake.Commands) {
    EXPECT_FALSE(command.startsWith(QStringLiteral("STOR"))) << command.toStdString();
    EXPECT_FALSE(command.startsWith(QStringLiteral("DELE"))) << command.toStdString();
  }
}

// A real server that refuses renames: each file is stored directly, and
// nothing staged is left behind.
TEST_F(PublisherTest, APublishToAServerThatRefusesRenamesStoresEachFileDirectly) {
  {
    const ScopedEnv perm("TABRIX_FTPD_PERM", QByteArray("elradmwMT"));
    UseServer(QString());
  }
  WriteFile(Served() + QStringLiteral("/index.html"), "<p>old</p>");
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(FilesBelow(Served()), kDelivered);
  EXPECT_EQ(Read(Served() + QStringLiteral("/index.html")), Read(base_ + QStringLiteral("/index.html")));
}

// Servers empty a file as STOR arrives. However a page's upload breaks off,
// the server is left with the page as it was, or none, never a cut one
// newer than the page on disk: the next only-newer publish sends it.
TEST_F(PublisherTest, AFailedOrCancelledUploadLeavesNoCutPageAndTheNextOnlyNewerPublishSendsIt) {
  const QString index = base_ + QStringLiteral("/index.html");
  const QByteArray page = "<p>new</p>" + QByteArray(20000, 'x');
  WriteFile(index, page);
  SetAge(index, 3600);
  file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(false, false, false, false, false));
  file_->SetUploadOption(2);
  for (const TBrokenUpload& c : kBrokenUploads) {
    SCOPED_TRACE(c.Name);
    TFakeFtpServer server;
    TFakeFileStore store(server);
    store.Files[QStringLiteral("index.html")] = {"<p>old</p>", QDateTime::currentDateTimeUtc().addSecs(-7200)};
    store.RefuseRenames = c.RefuseRenames;
    store.Break(QStringLiteral("index.html"), c.Fault);
    UseLoopbackPort(server.Port());
    stop_ = false;
    ScopedMessageAnswer answers(mrOk);
    TPublishResult result = Run([&](TWebSitePublisher& p) {
      store.OnStall = [&p] { p.AbortTransfer(); };
      return p.UploadSelectedDocuments(index);
    });
    EXPECT_TRUE(result.Sent.isEmpty());
    EXPECT_FALSE(result.Failed.isEmpty());
    const auto there = store.Files.find(QStringLiteral("index.html"));
    if (there != store.Files.end()) {
      EXPECT_EQ(there->second.Data, QByteArray("<p>old</p>"));
    }
    QStringList names;
    for (const auto& [name, file] : store.Files) names << name;
    EXPECT_LE(names.size(), 1) << names.join(u' ').toStdString();

    stop_ = false;
    result = Run([&](TWebSitePublisher& p) { return p.UploadSelectedDocuments(index); });
    EXPECT_EQ(result.Sent, QStringList{QStringLiteral("index.html")});
    EXPECT_EQ(store.Files[QStringLiteral("index.html")].Data, page);
  }
}

// A server that lists no folder (its listings refused) but holds the
// site's folders: the publish goes into them instead of failing to make
// them again.
TEST_F(PublisherTest, AFolderTheServerHoldsButCannotListIsPublishedInto) {
  TFakeFtpServer server;
  TFakeFileStore store(server);
  store.FailListing = true;
  store.Folders = {QStringLiteral("a"), QStringLiteral("images"), QStringLiteral("docs")};
  UseLoopbackPort(server.Port());
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  for (const char* name : {"index.html", "page.html", "logo.gif", "nl.gif", "manual.pdf"})
    EXPECT_EQ(store.Files.count(QLatin1String(name)), 1u) << name;
}

// A publish of one page by the command-line tool, another process, while
// this one's event loop serves the scripted server: what it printed, read
// back as sent and failed (a reason may run over several lines).
TPublishResult PublishedByTool(const QString& siteFile, const QString& page, const QString& registry) {
  TRegStore::Instance().Flush();
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TABRIX_REGISTRY"), registry);
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(WSITE_PROGRAM), {QStringLiteral("publish"), siteFile, page});
  EXPECT_TRUE(ServeFor(60000, [&] { return tool.state() == QProcess::NotRunning; }));
  TPublishResult result;
  const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  for (const QString& line : lines.mid(0, lines.size() - 1)) {
    if (line.startsWith(QStringLiteral("sent "))) {
      result.Sent << line.mid(5);
    } else if (line.startsWith(QStringLiteral("failed "))) {
      result.Failed << line.mid(7);
    } else if (!result.Failed.isEmpty()) {
      result.Failed.last() += u'\n' + line;
    }
  }
  return result;
}

// Servers as users' accounts can be. Whatever a page's upload meets, a
// folder in its place stays, the server keeps the page whole (old or new)
// or says where it is or that it is cut, a copy of ours the server kept is
// named, the user's own files stay as they were whatever their names, and
// the next publish leaves the new page and none of our copies.
TEST_F(PublisherTest, EachServersWayLeavesThePageWholeAndNamesWhatItCouldNotUndo) {
  const QString index = base_ + QStringLiteral("/index.html");
  const QByteArray page = "<p>new</p>" + QByteArray(20000, 'x');
  const QByteArray old = "<p>old</p>";
  WriteFile(index, page);
  file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(false, false, false, false, false));
  enum class TPage { Old, New, Cut, Gone };
  struct TCase {
    const char* Name;
    std::function<void(TFakeFtpServer&, TFakeFileStore&)> Set;
    int UploadOption;
    TPage After;       // the page after the first publish
    int OwnCopies;     // our copies left beside it
    const char* Told;  // what the failure says, when it fails
    bool Again;        // the next publish sends the page and leaves none of our copies
    bool FirstByTool = false;  // the first publish is an earlier run of the tool, another process
  };
  const auto moveAsideThenDrop = [](TFakeFtpServer&, TFakeFileStore& store) {
    store.NoRenameOver = true;
    store.DropAfterMoving = QStringLiteral("index.html");
  };
  const auto folderInPlace = [](TFakeFileStore& store) {
    store.Files.erase(QStringLiteral("index.html"));
    store.Folders.insert(QStringLiteral("index.html"));
  };
  const char* const folderTold = "index.html: Cannot upload index.html because a folder of this name already exists.";
  const char* const unknownTold =
      "index.html: Cannot upload index.html because the Internet Site does not tell whether what it holds of this "
      "name is a file; it was left as it is.";
  const TCase cases[] = {
      {"a folder where the page goes", [&](TFakeFtpServer&, TFakeFileStore& store) { folderInPlace(store); }, 0,
       TPage::Gone, 0, folderTold, false},
      {"a folder where the page goes, which the account may not enter",
       [&](TFakeFtpServer&, TFakeFileStore& store) {
         folderInPlace(store);
         store.ClosedFolders.insert(QStringLiteral("index.html"));
       },
       0, TPage::Gone, 0, folderTold, false},
      // Nor are listings had without it: nothing tells what the name is.
      {"a folder where the page goes, PWD refused",
       [&](TFakeFtpServer& server, TFakeFileStore& store) {
         folderInPlace(store);
         server.Reply(QStringLiteral("PWD"), "550 Not allowed\r\n");
       },
       0, TPage::Gone, 0, unknownTold, false},
      {"a folder where the page goes, PWD answered without quotes",
       [&](TFakeFtpServer& server, TFakeFileStore& store) {
         folderInPlace(store);
         server.Reply(QStringLiteral("PWD"), "257 / is the current directory\r\n");
       },
       0, TPage::Gone, 0, folderTold, false},
      {"a folder that gives a time and may not be entered",
       [&](TFakeFtpServer&, TFakeFileStore& store) {
         folderInPlace(store);
         store.ClosedFolders.insert(QStringLiteral("index.html"));
         store.TimesForFolders = true;
       },
       0, TPage::Gone, 0, folderTold, false},
      {"nothing says what is in the page's place",
       [&](TFakeFtpServer&, TFakeFileStore& store) {
         folderInPlace(store);
         store.ClosedFolders.insert(QStringLiteral("index.html"));
         store.FailListing = true;
       },
       0, TPage::Gone, 0, unknownTold, false},
      {"no rename over a file, which CWD enters",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.NoRenameOver = true;
         store.EnterFiles = true;
       },
       0, TPage::New, 0, nullptr, true},
      {"new names refused, files replaced",
       [](TFakeFtpServer&, TFakeFileStore& store) { store.NoNewNames = true; }, 0, TPage::New, 0, nullptr, true},
      {"new names refused, the direct store cut off",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.NoNewNames = true;
         store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::Cut426);
       },
       0, TPage::Cut, 0, "index.html on the Internet Site is incomplete", true},
      {"new names refused, the connection dropped in the direct store",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.NoNewNames = true;
         store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::Drop);
       },
       0, TPage::Cut, 0, "index.html on the Internet Site is incomplete", true},
      {"a file named like a copy of ours, the user's own",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.Files[QStringLiteral("~tx0123abcd-index.html")] = {"<p>the user's", QDateTime::currentDateTimeUtc()};
         store.Files[QStringLiteral("~tx0123abcd-other.html")] = {"<p>not ours to remove", {}};
       },
       2, TPage::New, 0, nullptr, false},
      {"no rename over a file, the connection drops once the page is moved aside", moveAsideThenDrop, 0,
       TPage::Old, 0, "index.html: ", true},
      {"the same, and the server refuses the connection made again",
       [&](TFakeFtpServer& server, TFakeFileStore& store) {
         moveAsideThenDrop(server, store);
         store.OnDrop = [&server] { server.Greeting = "421 Too many connections\r\n"; };
       },
       0, TPage::Gone, 2, "until Tabrix connects to it again", true},
      {"the same, and the connection made again refuses to rename either copy",
       [&](TFakeFtpServer& server, TFakeFileStore& store) {
         moveAsideThenDrop(server, store);
         store.OnDrop = [&store] { store.RefuseRenameCount = 2; };
       },
       0, TPage::Gone, 2, "until Tabrix connects to it again", true},
      {"the store cut off and the staged copy's delete refused",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::Cut426);
         store.RefuseDeletes = 1;
       },
       0, TPage::Old, 1, "Tabrix could not delete ~tx", true},
      {"a copy an earlier run could not delete, under always overwrite",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::Cut426);
         store.RefuseDeletes = 1;
       },
       0, TPage::Old, 1, "Tabrix could not delete ~tx", true, true},
      // Told by the store's own answer, not by the clean-up after it.
      {"a store refused once its data came",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::OverQuota);
       },
       0, TPage::Old, 0, "index.html: 552 index.html: Quota exceeded", true},
      {"the listing fails, then the store is cut off",
       [](TFakeFtpServer&, TFakeFileStore& store) {
         store.FailListing = true;
         store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::Cut426);
       },
       1, TPage::Old, 0, "index.html: ", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeFtpServer server;
    TFakeFileStore store(server);
    store.Files[QStringLiteral("index.html")] = {old, QDateTime::currentDateTimeUtc().addSecs(-7200)};
    c.Set(server, store);
    const std::set<QString> folders = store.Folders;
    // Every file the server holds but the page is the user's.
    std::map<QString, QByteArray> users;
    for (const auto& [name, file] : store.Files)
      if (name != QLatin1String("index.html")) users[name] = file.Data;
    const auto usersFilesStay = [&] {
      for (const auto& [name, data] : users) {
        const auto it = store.Files.find(name);
        EXPECT_TRUE(it != store.Files.end() && it->second.Data == data) << name.toStdString();
      }
    };
    UseLoopbackPort(server.Port());
    file_->SetUploadOption(c.UploadOption);
    const auto ownCopies = [&] {
      QStringList names;
      for (const auto& [name, file] : store.Files)
        if (name.startsWith(QStringLiteral("~tx")) && name.endsWith(QStringLiteral("-index.html")) && !users.count(name))
          names << name;
      return names;
    };
    const auto pageIs = [&](TPage expected) {
      const auto it = store.Files.find(QStringLiteral("index.html"));
      if (it == store.Files.end()) return expected == TPage::Gone;
      const QByteArray& data = it->second.Data;
      if (expected == TPage::Cut) return data != old && data != page && page.startsWith(data);
      return data == (expected == TPage::Old ? old : expected == TPage::New ? page : QByteArray());
    };
    stop_ = false;
    ScopedMessageAnswer answers(mrYes);
    TPublishResult result = c.FirstByTool
                                ? PublishedByTool(siteFile_, QStringLiteral("index.html"), RegistryFile())
                                : Run([&](TWebSitePublisher& p) { return p.UploadSelectedDocuments(index); });
    EXPECT_TRUE(pageIs(c.After));
    EXPECT_EQ(store.Folders, folders);
    usersFilesStay();
    EXPECT_EQ(ownCopies().size(), c.OwnCopies) << ownCopies().join(u' ').toStdString();
    if (c.Told) {
      EXPECT_TRUE(result.Sent.isEmpty());
      EXPECT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
      const QString told = result.Failed.value(0);
      EXPECT_TRUE(told.contains(QLatin1String(c.Told))) << told.toStdString();
      for (const QString& copy : ownCopies()) EXPECT_TRUE(told.contains(copy)) << told.toStdString();
    } else {
      EXPECT_EQ(result.Sent, QStringList{QStringLiteral("index.html")});
      EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
    }
    if (!c.Again) continue;
    // The next publish, to a server that has got over it.
    server.Greeting = "220 Fake FTP ready\r\n";
    stop_ = false;
    result = Run([&](TWebSitePublisher& p) { return p.UploadSelectedDocuments(index); });
    EXPECT_EQ(result.Sent, QStringList{QStringLiteral("index.html")});
    EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
    EXPECT_TRUE(pageIs(TPage::New));
    EXPECT_EQ(store.Folders, folders);
    usersFilesStay();
    EXPECT_TRUE(ownCopies().isEmpty()) << ownCopies().join(u' ').toStdString();
  }
}

// A direct store cut off by a dropped connection, in a process that ends
// while it connects again: what it left deletes nothing at the next
// connection of any kind to the account (here a mere listing), even once
// another client put the page back. The page is still known as cut.
TEST_F(PublisherTest, APageADirectStoreCutIsDeletedByNoLaterConnectionWhenTheProcessEndedReconnecting) {
  const QByteArray page = "<p>new</p>" + QByteArray(20000, 'x');
  const QByteArray old = "<p>old</p>";
  WriteFile(base_ + QStringLiteral("/index.html"), page);
  file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(false, false, false, false, false));
  file_->SetUploadOption(0);
  TFakeFtpServer server;
  TFakeFileStore store(server);
  store.Files[QStringLiteral("index.html")] = {old, QDateTime::currentDateTimeUtc().addSecs(-7200)};
  store.RefuseRenames = true;
  store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::Drop);
  UseLoopbackPort(server.Port());
  TRegStore::Instance().Flush();
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TABRIX_REGISTRY"), RegistryFile());
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(WSITE_PROGRAM), {QStringLiteral("publish"), siteFile_, QStringLiteral("index.html")});
  // The connection made again is greeted by nothing; the process ends there.
  ASSERT_TRUE(ServeFor(30000, [&] { return server.Commands.contains(QStringLiteral("STOR index.html")); }));
  server.Greeting.clear();
  ASSERT_TRUE(ServeFor(30000, [&] { return server.Connections == 2 || tool.state() == QProcess::NotRunning; }));
  ASSERT_EQ(server.Connections, 2) << tool.readAllStandardOutput().toStdString();
  ServeFor(500, [] { return false; });
  tool.kill();
  ASSERT_TRUE(ServeFor(10000, [&] { return tool.state() == QProcess::NotRunning; }));
  // Another client puts the page back whole; then a listing.
  store.Files[QStringLiteral("index.html")] = {old, QDateTime::currentDateTimeUtc()};
  server.Greeting = "220 Fake FTP ready\r\n";
  TRegStore::Instance().CheckForChanges();
  TBrindleFTP ftp;
  ftp.SetServer(QStringLiteral("127.0.0.1"));
  ftp.SetPort(server.Port());
  ftp.SetUserName(kUser);
  ftp.SetUserPassword(kPassword);
  ASSERT_TRUE(ftp.Connect());
  EXPECT_TRUE(ftp.List());
  EXPECT_TRUE(ftp.LeftIncomplete(QStringLiteral("/index.html")));
  ftp.Disconnect();
  EXPECT_EQ(store.Files[QStringLiteral("index.html")].Data, old);
  EXPECT_TRUE(server.Commands.filter(QRegularExpression(QStringLiteral("^DELE /?index\\.html$"))).isEmpty())
      << server.Commands.join(u'|').toStdString();
}

// An account that may replace its files but not make new ones refuses the
// clock probe's file: an only-newer publish compares the dates without it,
// sends every newer page and counts no failure.
TEST_F(PublisherTest, AnOnlyNewerPublishToAnAccountThatMayNotMakeNamesSendsEveryNewerPageAndFailsNone) {
  // A site of one folder, as the scripted server keeps one.
  for (const char* folder : {"/a", "/images", "/docs"}) QDir(base_ + QLatin1String(folder)).removeRecursively();
  const QStringList pages = {QStringLiteral("b.html"), QStringLiteral("index.html")};
  WriteFile(base_ + QStringLiteral("/index.html"), "<a href=\"b.html\">b</a>");
  WriteFile(base_ + QStringLiteral("/b.html"), "<p>b</p>");
  file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(false, false, false, false, false));
  file_->SetUploadOption(2);
  TFakeFtpServer server;
  TFakeFileStore store(server);
  store.NoNewNames = true;
  for (const QString& page : pages) store.Files[page] = {"old", QDateTime::currentDateTimeUtc().addSecs(-7200)};
  UseLoopbackPort(server.Port());
  ScopedMessageAnswer answers(mrYes);
  TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  result.Sent.sort();
  EXPECT_EQ(result.Sent, pages);
  for (const QString& page : pages) EXPECT_EQ(store.Files[page].Data, Read(base_ + u'/' + page)) << page.toStdString();
}

// A page a store cut short (or the user cancelled) and left on the server,
// where the account could not make it again, is named as incomplete, and is
// newer than the page it cut: the next only-newer publish sends it all the
// same.
TEST_F(PublisherTest, AnOnlyNewerPublishReplacesAPageAStoreLeftCut) {
  const QString index = base_ + QStringLiteral("/index.html");
  const QByteArray page = "<p>new</p>" + QByteArray(20000, 'x');
  WriteFile(index, page);
  SetAge(index, 600);
  file_->SetUploadTags(TWebSiteFile::DefaultUploadTags(false, false, false, false, false));
  for (const TFakeFileStore::TFault fault : {TFakeFileStore::TFault::Cut426, TFakeFileStore::TFault::Stall}) {
    SCOPED_TRACE(int(fault));
    TFakeFtpServer server;
    TFakeFileStore store(server);
    store.Files[QStringLiteral("index.html")] = {"<p>old</p>", QDateTime::currentDateTimeUtc().addSecs(-7200)};
    store.NoNewNames = true;
    store.Break(QStringLiteral("index.html"), fault);
    UseLoopbackPort(server.Port());
    file_->SetUploadOption(0);
    stop_ = false;
    ScopedMessageAnswer answers(mrYes);
    TPublishResult result = Run([&](TWebSitePublisher& p) {
      store.OnStall = [&p] { p.AbortTransfer(); };
      return p.UploadSelectedDocuments(index);
    });
    ASSERT_TRUE(result.Sent.isEmpty());
    ASSERT_EQ(result.Failed.size(), 1);
    EXPECT_TRUE(result.Failed[0].contains(QStringLiteral("index.html on the Internet Site is incomplete")))
        << result.Failed[0].toStdString();
    const auto cut = store.Files.find(QStringLiteral("index.html"));
    ASSERT_TRUE(cut != store.Files.end() && cut->second.Data != page && page.startsWith(cut->second.Data));
    // The server now lets the clock probe make its file; the cut page is the
    // newest there.
    store.NoNewNames = false;
    file_->SetUploadOption(2);
    stop_ = false;
    result = Run([&](TWebSitePublisher& p) { return p.UploadSelectedDocuments(index); });
    EXPECT_EQ(result.Sent, QStringList{QStringLiteral("index.html")});
    EXPECT_EQ(store.Files[QStringLiteral("index.html")].Data, page);
    // Sent whole, it is up to date again.
    EXPECT_TRUE(Run([&](TWebSitePublisher& p) { return p.UploadSelectedDocuments(index); }).Sent.isEmpty());
  }
}

// The clock probe writes a file of its own, under a name no file on the
// server has, and removes only that: the user's files stay as they were.
TEST_F(PublisherTest, TheClockProbeLeavesTheUsersFilesAlone) {
  UseServer(QString());
  WriteFile(Served() + QStringLiteral("/Brindle.nfo"), "the user's own notes");
  file_->SetUploadOption(2);
  ScopedMessageAnswer answers(mrYes);
  const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
  EXPECT_EQ(Read(Served() + QStringLiteral("/Brindle.nfo")), QByteArray("the user's own notes"));
  QStringList served = FilesBelow(Served());
  served.removeAll(QStringLiteral("Brindle.nfo"));
  EXPECT_EQ(served, kDelivered);
  const QString log = QString::fromUtf8(Read(AppDir() + QStringLiteral("WebSite.log")));
  EXPECT_FALSE(log.contains(QStringLiteral("STOR Brindle.nfo"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("DELE Brindle.nfo"))) << log.toStdString();
}

TEST_F(PublisherTest, CommandLineToolPrintsEachFileAndTheTotals) {
  UseServer(QStringLiteral("/pub"));
  QProcess tool;
  tool.start(QStringLiteral(WSITE_PROGRAM), {QStringLiteral("publish"), siteFile_, QStringLiteral("a")});
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("sent images/logo.gif"), QStringLiteral("sent docs/manual.pdf"),
                                QStringLiteral("sent a/page.html"), QStringLiteral("sent 3, failed 0")}));
  EXPECT_EQ(tool.exitCode(), 0);

  file_->SetPassword(QStringLiteral("wrong"));
  tool.start(QStringLiteral(WSITE_PROGRAM), {QStringLiteral("publish"), siteFile_, QStringLiteral("--answer"),
                                             QStringLiteral("yes")});
  ASSERT_TRUE(tool.waitForFinished(60000));
  // The password refused, the box that asks for another has no screen and
  // is cancelled: nothing was published.
  const QString out = QString::fromUtf8(tool.readAllStandardOutput());
  EXPECT_EQ(out, QStringLiteral("not published: the password was not given\n"));
  EXPECT_EQ(tool.exitCode(), 1);
}

// A publish whose password box is cancelled (nothing kept for the site, or
// the kept one refused by the server) did not happen: nothing goes, no file
// is counted, and the user reads that the web site was not uploaded.
TEST_F(PublisherTest, APublishWhosePasswordBoxIsCancelledDidNotHappenAndSaysSo) {
  UseServer(QStringLiteral("www"));
  for (const char* kept : {"", "not the password"}) {
    SCOPED_TRACE(*kept ? "the kept password refused" : "no password kept");
    file_->UpdatePassword(QString::fromLatin1(kept));
    ScopedPasswordAnswers typed({std::nullopt});
    ScopedMessageAnswer answers(mrYes);
    const TPublishResult result = Run([](TWebSitePublisher& p) { return p.UploadWebSite(); });
    EXPECT_TRUE(result.LoginCancelled);
    EXPECT_TRUE(result.Sent.isEmpty());
    EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(u'\n').toStdString();
    EXPECT_EQ(typed.asked.size(), 1u);
    ASSERT_FALSE(answers.Asked().empty());
    EXPECT_EQ(answers.Asked().back().text, QStringLiteral("WebSite not uploaded."));
    EXPECT_TRUE(FilesBelow(Served()).isEmpty());
  }
}

// The site tool says so of a publish whose password box was cancelled, and
// ends with a failure.
TEST_F(PublisherTest, TheSiteToolSaysAPublishWhosePasswordBoxWasCancelledDidNotHappen) {
  UseServer(QStringLiteral("/pub"));
  file_->UpdatePassword(QString());
  QProcess tool;
  tool.start(QStringLiteral(WSITE_PROGRAM),
             {QStringLiteral("publish"), siteFile_, QStringLiteral("a"), QStringLiteral("--answer"), QStringLiteral("cancel")});
  ASSERT_TRUE(tool.waitForFinished(30000)) << "the password box waits for an answer";
  EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), QStringLiteral("not published: the password was not given\n"));
  EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("Folder not uploaded.")));
  EXPECT_EQ(tool.exitCode(), 1);
  EXPECT_TRUE(FilesBelow(Served()).isEmpty());
}

// A page too large to read that two other pages link, one before it in the
// walk and one after: it fails once, whether a link or the walk reaches it
// first, and the pages linking it go.
TEST_F(PublisherTest, AFileThatFailsIsCountedOnceThoughPagesLinkItBeforeAndAfterTheWalkReachesIt) {
  WriteFile(base_ + QStringLiteral("/news/a.html"), "<p><a href=\"big.html\">big</a></p>\n");
  WriteFile(base_ + QStringLiteral("/news/z.html"), "<p><a href=\"big.html\">big</a></p>\n");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), base_ + QStringLiteral("/news/big.html")));
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "local upload folder" : "server");
    const QString copies = PublishInto(local);
    QProcess tool;
    StartBoundedWsite(tool, {QStringLiteral("publish"), siteFile_, QStringLiteral("news")}, rlim_t(3) << 30);
    ASSERT_TRUE(tool.waitForFinished(180000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.exitCode(), 1) << out.toStdString();
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(QStringLiteral("failed news/big.html: ")).size(), 1) << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("sent news/a.html"))) << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("sent news/z.html"))) << out.toStdString();
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("sent 2, failed 1")) << out.toStdString();
    EXPECT_FALSE(FilesBelow(copies).contains(QStringLiteral("news/big.html")));
  }
}

// A page and a picture it links that are links to a file whose size (0)
// says nothing of what it reads: /proc/self/pagemap reads on for hundreds
// of gigabytes, as procfs and FUSE files may. Published into the local
// upload folder and to a server by a process whose address space is bounded
// as on a machine with little memory, each is named as failed and neither
// leaves a copy; the rest goes out.
TEST_F(PublisherTest, AFileThatReadsOnWithoutEndIsNamedAsFailedAndNotSent) {
  for (const char* name : {"/big.html", "/images/endless.gif"})
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), base_ + QLatin1String(name)));
  WriteFile(base_ + QStringLiteral("/a/page.html"), "<p><img src=\"../images/endless.gif\"></p>\n");
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "local upload folder" : "server");
    const QString copies = PublishInto(local);
    QProcess tool;
    StartBoundedWsite(tool, {QStringLiteral("publish"), siteFile_}, rlim_t(3) << 30);
    ASSERT_TRUE(tool.waitForFinished(180000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.exitCode(), 1) << out.toStdString();
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("failed big.html: The file \"%1/big.html\" is too large: a page may hold at "
                                              "most 256 MB.")
                                   .arg(base_)))
        << out.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("failed images/endless.gif: ")).size(), 1) << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("sent a/page.html"))) << out.toStdString();
    EXPECT_TRUE(out.endsWith(QStringLiteral(", failed 2\n"))) << out.toStdString();
    const QStringList copied = FilesBelow(copies);
    EXPECT_FALSE(copied.contains(QStringLiteral("big.html"))) << copied.join(u' ').toStdString();
    EXPECT_TRUE(copied.filter(QStringLiteral("endless")).isEmpty()) << copied.join(u' ').toStdString();
  }
}

// A page that fails as a file another page links is still read for its own
// links when the walk reaches it: what only it links goes, into the local
// upload folder and to a server, and the page alone is named.
TEST_F(PublisherTest, WhatOnlyAFailedLinkedPageLinksIsStillSent) {
  WriteFile(base_ + QStringLiteral("/lone/a.html"), "<p><a href=\"z.html\">z</a></p>\n");
  WriteFile(base_ + QStringLiteral("/lone/z.html"), "<p><img src=\"only.gif\"></p>\n");
  WriteFile(base_ + QStringLiteral("/lone/only.gif"), "GIF89a-only");
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "local upload folder" : "server");
    const QString copies = PublishInto(local);
    // A folder where the linked page goes: it cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(copies + QStringLiteral("/lone/z.html")));
    ScopedMessageAnswer answers(mrYes);
    const TPublishResult result = Run([&](TWebSitePublisher& p) {
      return local ? p.CopyFolderToLocalDir(base_ + QStringLiteral("/lone")) : p.UploadFolder(base_ + QStringLiteral("/lone"));
    });
    ASSERT_EQ(result.Failed.size(), 1) << result.Failed.join(u'\n').toStdString();
    EXPECT_TRUE(result.Failed[0].startsWith(QStringLiteral("lone/z.html"))) << result.Failed[0].toStdString();
    EXPECT_TRUE(result.Sent.contains(QStringLiteral("lone/only.gif"))) << result.Sent.join(u' ').toStdString();
    EXPECT_EQ(Read(copies + QStringLiteral("/lone/only.gif")), "GIF89a-only");
    EXPECT_EQ(Read(copies + QStringLiteral("/lone/a.html")), Read(base_ + QStringLiteral("/lone/a.html")));
  }
}

TEST(PublisherPaths, InsideTheSiteIsDecidedOnWholeComponents) {
  const struct {
    const char* path;
    bool outside;
  } cases[] = {
      {"/w/site/a.htm", false}, {"/w/site", false},         {"/w/site2/a.htm", true},
      {"/w/siteX", true},       {"/w/site/../x.htm", true}, {"/w/site/a/../b.gif", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TWebSitePublisher::IsOutsideWebSite(QStringLiteral("/w/site/"), QString::fromLatin1(c.path)), c.outside)
        << c.path;
  EXPECT_FALSE(TWebSitePublisher::IsSendable(QStringLiteral("/w/site/Site.tws")));
  EXPECT_FALSE(TWebSitePublisher::IsSendable(QStringLiteral("/w/site/Site.CHK")));
  EXPECT_TRUE(TWebSitePublisher::IsSendable(QStringLiteral("/w/site/page.htm")));
}

}  // namespace
}  // namespace tabrix::test
