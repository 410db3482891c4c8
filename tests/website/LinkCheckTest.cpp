// The link check over a fixture site: what it lists and how, remote
// verification against real servers on loopback (HTTP and FTP), collecting
// outside resources and the Edit WebSite Resource dialog's two modes.
#include "PyFtpd.h"
#include "WebSiteTestSupport.h"
#include "platform/AppPaths.h"
#include "platform/Keyring.h"
#include "support/PyHttpd.h"
#include "support/TestSupport.h"
#include "support/FixtureCheck.h"
#include "support/ThreadLimit.h"
#include "website/uLinkCheck.h"
#include "website/uProjectLocks.h"
#include "website/uSiteWindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <iostream>
#include <stdexcept>

namespace tabrix::test {
namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

/// Windows that are never open: every change goes to disk alone.
class TNoWindows final : public ISiteWindows {
 public:
  bool IsOpen(const QString&) override { return false; }
  QString TextBetween(const QString&, int, int) override { return {}; }
  int FindTextFrom(const QString&, const QString&, int, bool, bool) override { return -1; }
  void ReplaceRange(const QString&, int, int, const QString&) override {}
  QString Head(const QString&) override { return {}; }
  void SetHead(const QString&, const QString&) override {}
  void FileWritten(const QString&, const TFileStamp&) override {}
  bool OpenAndSelect(const QString& file, int position, int length) override {
    opened << QStringLiteral("%1@%2+%3").arg(file).arg(position).arg(length);
    return true;
  }
  QStringList opened;
};

class LinkCheckTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    previousKeyring_ = InstallKeyring(&keyring_);
    root_ = TempPath(QStringLiteral("work"));
    base_ = root_ + QStringLiteral("/site");
    WriteFile(base_ + QStringLiteral("/index.html"),
              "<html><body>\n"
              "<a name=\"top\"></a>\n"
              "<a href=\"page.html#part\">ok</a> <a href=\"page.html#par\">prefix only</a>\n"
              "<a href=\"page.html#idanchor\">by id</a> <a href=\"missing.html\">gone</a>\n"
              "<a href=\"#top\">top</a> <a href=\"#gone\">nowhere</a>\n"
              "<img src=\"images/logo.gif\"> <IMG\r\n  SRC=\"images/nl.gif\">\n"
              "<applet code=\"Clock\"></applet> <applet code=\"Gone.class\"></applet>\n"
              "<table><tr><td>no background</td></tr></table>\n"
              "<a href=\"mailto:me@example.test\">mail</a> <a href=\"javascript:void(0)\">js</a>\n"
              "<a href=\"http://example.test/\">web</a> <a href=\"HTTPS://example.test/x\">secure</a>\n"
              "<iframe src=\"//cdn.example.test/f.html\"></iframe>\n"
              "<a href=\"ftp://web:secret@example.test/x.zip\">ftp</a>\n"
              "<img src=\"../outside.gif\"> <a href=\"../site2/x.html\">sibling</a>\n"
              "<a href=\"sub/page.html#sub\">sub</a>\n"
              "</body></html>\n");
    WriteFile(base_ + QStringLiteral("/page.html"),
              "<p><a name=\"part\"></a><div id='idanchor'></div><a name=partial></a></p>\n");
    WriteFile(base_ + QStringLiteral("/sub/page.html"),
              "<p id=sub><a href=\"page.html#part\">own page</a><img src=\"../../outside.gif\"></p>\n"
              "<a href=\"/page.html#part\">from the top</a>\n");
    WriteFile(base_ + QStringLiteral("/based/base.html"),
              "<head><base href=\"http://example.test/dir/index.html\"></head><img src=\"pic.gif\">\n");
    WriteFile(base_ + QStringLiteral("/images/logo.gif"), "GIF89a");
    WriteFile(base_ + QStringLiteral("/Clock.class"), "class");
    WriteFile(root_ + QStringLiteral("/outside.gif"), "outside");
    WriteFile(root_ + QStringLiteral("/site2/x.html"), "<p>other site</p>");
    siteFile_ = root_ + QStringLiteral("/Site.tws");
    file_ = std::make_unique<TWebSiteFile>(siteFile_);
    file_->SetDocuments(base_);
    file_->SetExtensions(TWebSiteFile::DefaultExtensions());
    locks_ = std::make_unique<TWebSiteLocks>(siteFile_, QStringLiteral("me"));
    checker_ = std::make_unique<TLinkChecker>(*file_, locks_.get(), stop_, &windows_);
    checker_->ShowMessages = false;
  }
  void TearDown() override {
    checker_.reset();
    InstallKeyring(previousKeyring_);
    FreshRegistryTest::TearDown();
  }

  // The results as lines "root state kind key message", the base folder
  // written as $BASE and the work folder as $ROOT.
  QStringList Dump() const {
    QStringList lines;
    for (QStandardItem* root : {checker_->GetBrokenLinksRoot(), checker_->GetExternalResourcesRoot()})
      for (int i = 0; i < root->rowCount(); ++i) {
        auto* item = dynamic_cast<TCheckResultItem*>(root->child(i));
        const TLinkDocList* link = item->LinkResult();
        const QString kind = link ? QString::number(link->Kind) : QString::number(item->Result()->Details[0].Kind);
        QString line = QStringList{root->text(), QString::number(item->State()), kind, item->text(),
                                   link ? item->data(crMessage).toString() : QString()}
                           .join(u'\t');
        line.replace(base_, QStringLiteral("$BASE")).replace(root_, QStringLiteral("$ROOT"));
        lines << line;
      }
    return lines;
  }

  TCheckResultItem* Result(const QString& keyEnd) const {
    for (QStandardItem* root : {checker_->GetBrokenLinksRoot(), checker_->GetExternalResourcesRoot()})
      for (int i = 0; i < root->rowCount(); ++i) {
        auto* item = dynamic_cast<TCheckResultItem*>(root->child(i));
        if (item->Result()->Key.endsWith(keyEnd)) return item;
      }
    return nullptr;
  }

  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
  QString root_, base_, siteFile_;
  std::unique_ptr<TWebSiteFile> file_;
  std::unique_ptr<TWebSiteLocks> locks_;
  TNoWindows windows_;
  bool stop_ = false;
  std::unique_ptr<TLinkChecker> checker_;
};

TEST_F(LinkCheckTest, WholeSiteMatchesGoldenResults) {
  const int problems = checker_->CheckFolder(base_, true);
  const QStringList lines = Dump();
  QString golden = QString::fromUtf8(ReadFixture(QStringLiteral("linkcheck/golden.txt")));
  if (golden.endsWith(u'\n')) golden.chop(1);
  EXPECT_EQ(lines.join(u'\n'), golden) << lines.join(u'\n').toStdString();
  EXPECT_EQ(problems, lines.size());
}

TEST_F(LinkCheckTest, ClassifiesTags) {
  const std::vector<std::pair<QString, QString>> custom = {{QStringLiteral("object"), QStringLiteral("data")}};
  struct Case {
    const char* tag;
    quint8 kind;
    const char* link;
    const char* attribute;
  };
  const Case cases[] = {
      {"<img src=\"a.gif\">", lkLocalImage, "a.gif", "src"},
      {"<img\tsrc=\"http://h/a.gif\">", lkRemoteImage, "http://h/a.gif", "src"},
      {"<IMG\r\nSRC=\"file:///x/a.gif\">", lkLocalImage, "file:///x/a.gif", "src"},
      {"<applet code=\"http://h/C\">", lkNotALink, "http://h/C", ""},
      {"<a href=\"FTP://h/x\">", lkRemoteLink, "FTP://h/x", "href"},
      {"<a href=\"//h/x\">", lkRemoteLink, "//h/x", "href"},
      {"<a href=\"news://h/x\">", lkOtherLink, "news://h/x", ""},
      {"<a href=\"JavaScript:go()\">", lkOtherLink, "JavaScript:go()", ""},
      {"<a href=\"#x\">", lkAnchor, "#x", "href"},
      {"<a name=\"x\">", lkNotALink, "", ""},
      {"<frame src=\"https://h/f\">", lkRemoteLink, "https://h/f", "src"},
      {"<script src=\"js/a.js\">", lkLocalLink, "js/a.js", "src"},
      {"<body background=\"bg.gif\">", lkLocalImage, "bg.gif", "background"},
      {"<body>", lkNotALink, "", ""},
      {"<td>", lkLocalImage, "", "background"},
      {"<object data=\"movie.swf\">", lkLocalCustom, "movie.swf", "data"},
      {"<object data=\"http://h/m.swf\">", lkRemoteCustom, "http://h/m.swf", "data"},
      {"<p class=\"x\">", lkNotALink, "", ""},
      // Single quotes, as generated manuals write them: the value whole.
      {"<a href='#index-x' class='copiable-anchor'>", lkAnchor, "#index-x", "href"},
      {"<img alt='' src='My Pic.gif'>", lkLocalImage, "My Pic.gif", "src"},
      {"<object data='m.swf'>", lkLocalCustom, "m.swf", "data"},
  };
  for (const Case& c : cases) {
    QString link, attribute;
    int offset = 0;
    const QString tag = QString::fromLatin1(c.tag);
    EXPECT_EQ(TLinkChecker::CollectDocumentLinks(tag, custom, link, offset, attribute), c.kind) << c.tag;
    EXPECT_EQ(link, QString::fromLatin1(c.link)) << c.tag;
    EXPECT_EQ(attribute, QString::fromLatin1(c.attribute)) << c.tag;
    if (!link.isEmpty()) {
      EXPECT_EQ(tag.mid(offset, link.size()), link) << c.tag;
    }
  }
}

// Pages are read side by side; what they found must still come in the
// order of the walk, a page that is not UTF-8 included, and an anchor link
// to a page read later must see that page's anchors.
TEST_F(LinkCheckTest, ManyPagesKeepTheWalkOrderWhateverTheirEncoding) {
  const QString folder = root_ + QStringLiteral("/many");
  QStringList expected;
  for (int i = 0; i < 60; ++i) {
    const QString name = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
    QByteArray page = "<p><a href=\"gone" + name.toUtf8() + ".html\">x</a>";
    if (i == 0) page += "<a href=\"p59.html#end\">later</a><a href=\"p59.html#nothere\">later</a>";
    if (i == 59) page += "<a name=\"end\"></a>";
    // One page in Windows-1252: an accented letter that is not UTF-8.
    if (i == 30) page += "<a href=\"caf\xe9.html\">caf\xe9</a>";
    WriteFile(folder + u'/' + name + QStringLiteral(".html"), page + "</p>\n");
    expected << QStringLiteral("$ROOT/many/gone%1.html").arg(name);
    if (i == 0) expected << QStringLiteral("$ROOT/many/p59.html#nothere");
    if (i == 30) expected << QStringLiteral("$ROOT/many/caf\u00e9.html");
  }
  // Outside the base folder on purpose: the links stay errors, not resources.
  checker_->CheckFolder(folder, false);
  QStringList keys;
  for (const QString& line : Dump())
    if (line.startsWith(QLatin1String("Errors"))) keys << line.section(u'\t', 3, 3);
  EXPECT_EQ(keys.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// A folder link leading back up the tree holds the pages checked already:
// the check lists what it lists without the link, not each page again one
// level deeper.
TEST_F(LinkCheckTest, AFolderLinkLeadingBackUpIsNotCheckedAgain) {
  const int problems = checker_->CheckFolder(base_, true);
  const QStringList without = Dump();
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), base_ + QStringLiteral("/sub/up")));
  EXPECT_EQ(checker_->CheckFolder(base_, true), problems);
  EXPECT_EQ(Dump().join(u'\n').toStdString(), without.join(u'\n').toStdString());
}

// A link is an address: "%20" in it is a blank of the file's name, as a
// browser reads it. Such links to files that are there are fine, and a
// name spelt so that is not there is still broken, under the name written.
TEST_F(LinkCheckTest, PercentEscapesInALinkNameTheFileTheySpell) {
  WriteFile(base_ + QStringLiteral("/enc/index.html"),
            "<a href=\"My%20Page.html\">a</a> <a href=\"caf%C3%A9.html#part\">b</a>\n"
            "<img src=\"img/Pic%201.png\"> <a href=\"My%20Page.html?x=%41\">c</a>\n"
            "<a href=\"No%20Such.html\">d</a>\n");
  WriteFile(base_ + QStringLiteral("/enc/My Page.html"), "<p>page</p>\n");
  WriteFile(base_ + QString::fromUtf8("/enc/caf\u00e9.html"), "<a name=\"part\"></a>\n");
  WriteFile(base_ + QStringLiteral("/enc/img/Pic 1.png"), "PNG");
  checker_->CheckFolder(base_ + QStringLiteral("/enc"), false);
  EXPECT_EQ(Dump(), QStringList{QStringLiteral("Errors\t3\t4\t$BASE/enc/No%20Such.html\tCannot find Local file "
                                               "\"No%20Such.html\"")});
}

// Links in single quotes, as a generated manual writes them: an anchor of
// the page, another page with a blank in its name, a picture, all there;
// only the page that is not there is listed, under its own name.
TEST_F(LinkCheckTest, LinksInSingleQuotesAreTestedByTheirValue) {
  WriteFile(base_ + QStringLiteral("/quoted/index.html"),
            "<dt id=\"index-ffi_type\"><a href='#index-ffi_type' class='copiable-anchor'></a></dt>\n"
            "<a href='My Page.html#part'>a</a> <img src='pic.gif'> <a href='gone.html'>b</a>\n");
  WriteFile(base_ + QStringLiteral("/quoted/My Page.html"), "<a name='part'></a>\n");
  WriteFile(base_ + QStringLiteral("/quoted/pic.gif"), "GIF89a");
  checker_->CheckFolder(base_ + QStringLiteral("/quoted"), false);
  EXPECT_EQ(Dump(), QStringList{QStringLiteral("Errors\t3\t4\t$BASE/quoted/gone.html\tCannot find Local file \"gone.html\"")});
}

// "#" alone and "#top" lead a browser to the top of any page, anchor or
// not; any other missing anchor is still listed.
TEST_F(LinkCheckTest, TheTopOfAPageNeedsNoAnchor) {
  WriteFile(base_ + QStringLiteral("/top/index.html"),
            "<a href=\"#\">a</a> <a href=\"#top\">b</a> <a href=\"other.html#TOP\">c</a> <a href=\"#nowhere\">d</a>\n");
  WriteFile(base_ + QStringLiteral("/top/other.html"), "<p>no anchors</p>\n");
  checker_->CheckFolder(base_ + QStringLiteral("/top"), false);
  EXPECT_EQ(Dump(), QStringList{QStringLiteral("Errors\t3\t8\t$BASE/top/index.html#nowhere\tCannot find Internal "
                                               "Document Link \"nowhere\"")});
}

TEST_F(LinkCheckTest, FolderCheckStaysInItsFolderAndOneDocumentListsOnlyProblems) {
  checker_->CheckFolder(base_ + QStringLiteral("/sub"), false);
  // The sub folder's own page has no anchor "part"; the site's has.
  EXPECT_EQ(Dump(), QStringList({QStringLiteral("Errors\t3\t4\t$BASE/sub/page.html#part\tCannot find Internal Document "
                                                "Link \"page.html\""),
                                 QStringLiteral("Resources\t6\t6\toutside.gif\t")}));
  checker_->CheckFolder(base_ + QStringLiteral("/based"), false);
  EXPECT_EQ(Dump(), QStringList({QStringLiteral("Errors\t1\t5\thttp://example.test/dir/pic.gif\tUnverified Resource")}));
  // One document reports what the folder check reports for it: OK links
  // are no problems.
  EXPECT_EQ(checker_->CheckListDocument(base_ + QStringLiteral("/page.html"), 0, false), 0);
  EXPECT_EQ(checker_->CheckListDocument(base_ + QStringLiteral("/sub/page.html"), 0, false), 2);
}

// A folder holding, under pages' names, a FIFO, a device and a file far
// larger than any page (sparse, so it takes no disk), and a page linking to
// an anchor in each: the check neither waits on them nor reads them, and
// each anchor is missing.
TEST_F(LinkCheckTest, AnAnchorInAFifoADeviceOrAnEndlessFileIsMissingAndTheCheckEnds) {
  const QString folder = root_ + QStringLiteral("/odd");
  WriteFile(folder + QStringLiteral("/index.html"),
            "<a href=\"fifo.html#a\">f</a> <a href=\"zero.html#a\">z</a> <a href=\"endless.html#a\">e</a>\n");
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.html")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.html")));
  QFile endless(folder + QStringLiteral("/endless.html"));
  ASSERT_TRUE(endless.open(QIODevice::WriteOnly) && endless.resize(64LL << 30));
  endless.close();
  {
    const Watchdog watchdog(60, "a link check into a FIFO, a device and an endless file");
    checker_->CheckFolder(folder, false);
  }
  QStringList errors;
  for (const QString& line : Dump())
    if (line.startsWith(QLatin1String("Errors"))) errors << line.section(u'\t', 3);
  QStringList expected;
  for (const char* name : {"fifo.html", "zero.html", "endless.html"})
    expected << QStringLiteral("$ROOT/odd/%1#a\tCannot find Internal Document Link \"%1\"").arg(QLatin1String(name));
  EXPECT_EQ(errors, expected);
  // The page too large to read is named; the FIFO and the device name no page.
  EXPECT_EQ(checker_->PagesTooLarge(), QStringList{folder + QStringLiteral("/endless.html")});
}

// A page that is a link to a file whose size (0) says nothing of what it
// reads: /proc/self/pagemap reads on for hundreds of gigabytes, as procfs
// and FUSE files may. The check reads no more of it than the largest page,
// names it as too large and checks the rest of the site, in a process whose
// address space is bounded as on a machine with little memory.
TEST_F(LinkCheckTest, APageThatReadsOnWithoutEndIsNamedTooLargeAndTheRestIsChecked) {
  const QString endless = base_ + QStringLiteral("/endless.html");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), endless));
  {
    const Watchdog watchdog(120, "a link check of a page that reads on without end");
    checker_->CheckFolder(base_, true);
  }
  EXPECT_EQ(checker_->PagesTooLarge(), QStringList{endless});
  EXPECT_TRUE(Dump().join(u'\n').contains(QStringLiteral("missing.html"))) << "the other pages were checked";

  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TABRIX_REGISTRY"), TempPath(QStringLiteral("tool.reg")));
  tool.setProcessEnvironment(env);
  StartBoundedWsite(tool, {QStringLiteral("check"), siteFile_}, rlim_t(3) << 30);
  ASSERT_TRUE(tool.waitForFinished(120000));
  const QString errors = QString::fromUtf8(tool.readAllStandardError());
  ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << errors.toStdString();
  EXPECT_EQ(tool.exitCode(), 0) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("larger than 256 MB; their links were not checked:\nendless.html")))
      << errors.toStdString();
  EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput()).contains(QStringLiteral("missing.html")));
}

TEST_F(LinkCheckTest, MasksPasswordsInWhatItShows) {
  EXPECT_EQ(MaskUrlPassword(QStringLiteral("ftp://web:secret@host/x")), QStringLiteral("ftp://web:***@host/x"));
  EXPECT_EQ(MaskUrlPassword(QStringLiteral("ftp://web@host/x")), QStringLiteral("ftp://web@host/x"));
  EXPECT_EQ(MaskUrlPassword(QStringLiteral("http://host/a@b")), QStringLiteral("http://host/a@b"));
  // A password with "@" in it is masked whole, up to the host.
  EXPECT_EQ(MaskUrlPassword(QStringLiteral("ftp://u:p@ss@host/")), QStringLiteral("ftp://u:***@host/"));
  EXPECT_EQ(MaskUrlPassword(QStringLiteral("ftp://u:p@ss@host/a@b")), QStringLiteral("ftp://u:***@host/a@b"));
  EXPECT_EQ(MaskUrlPassword(QStringLiteral("http://host?q=a@b")), QStringLiteral("http://host?q=a@b"));
  QString user, path, port, host, password;
  TLinkChecker::ParseFtpUrl(QStringLiteral("ftp://web:pa:ss@host:2121/dir/f.txt"), user, path, port, host, password);
  EXPECT_EQ(QStringList({user, password, host, port, path}),
            QStringList({QStringLiteral("web"), QStringLiteral("pa:ss"), QStringLiteral("host"), QStringLiteral("2121"),
                         QStringLiteral("dir/f.txt")}));
}

// A server that takes connections and never answers.
class TSilentServer : public QObject {
 public:
  TSilentServer() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) held_ << s;
    });
  }
  quint16 Port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
  QList<QTcpSocket*> held_;
};

TEST_F(LinkCheckTest, VerifiesHttpLinksWithHeadRequests) {
  TPyHttpd httpd;
  ASSERT_TRUE(httpd.Start()) << httpd.Error().toStdString();
  TSilentServer silent;
  checker_->VerifyTimeOutMs = 700;
  struct Case {
    QString url;
    bool ok;
    QString message;
  };
  const Case cases[] = {
      {httpd.Url(QStringLiteral("/page.htm")), true, QStringLiteral("OK")},
      {httpd.Url(QStringLiteral("/redirect")), false, QStringLiteral("Found")},
      {httpd.Url(QStringLiteral("/missing")), false, QStringLiteral("Not Found")},
      {QStringLiteral("http://127.0.0.1:%1/").arg(silent.Port()), false,
       QStringLiteral("Link Verifier timed out before contacting Web Host.")},
      {QStringLiteral("gopher://127.0.0.1/"), false, QString()},
  };
  for (const Case& c : cases) {
    QString message;
    EXPECT_EQ(checker_->VerifyRemoteLink(c.url, message), c.ok) << c.url.toStdString();
    EXPECT_EQ(message, c.message) << c.url.toStdString();
  }
}

TEST_F(LinkCheckTest, VerifyingTheErrorsRootUpdatesEachResultAndPruneDropsTheVerified) {
  TPyHttpd httpd;
  ASSERT_TRUE(httpd.Start()) << httpd.Error().toStdString();
  WriteFile(base_ + QStringLiteral("/index.html"),
            ("<a href=\"" + httpd.Url(QStringLiteral("/page.htm")) + "\">a</a><a href=\"" +
             httpd.Url(QStringLiteral("/missing")) + "\">b</a><a href=\"gone.html\">c</a>")
                .toUtf8());
  QDir(base_ + QStringLiteral("/sub")).removeRecursively();
  QDir(base_ + QStringLiteral("/based")).removeRecursively();
  checker_->CheckFolder(base_, true);
  ASSERT_EQ(checker_->GetBrokenLinksRoot()->rowCount(), 3);
  checker_->VerifyLinks(checker_->GetBrokenLinksRoot());
  EXPECT_EQ(Result(QStringLiteral("/page.htm"))->State(), lsOK);
  EXPECT_EQ(Result(QStringLiteral("/page.htm"))->LinkResult()->Message, QStringLiteral("Remote Link Verified OK."));
  EXPECT_EQ(Result(QStringLiteral("/missing"))->State(), lsFailed);
  EXPECT_EQ(Result(QStringLiteral("/gone.html"))->LinkResult()->Message, QStringLiteral("Cannot find Local Link."));
  EXPECT_TRUE(checker_->PruneTimer().isActive());
  checker_->PruneResultsTimerTick();
  EXPECT_EQ(checker_->GetBrokenLinksRoot()->rowCount(), 2);
}

TEST_F(LinkCheckTest, ANewCheckDuringVerificationStopsItWithoutTouchingFreedNodes) {
  TSilentServer silent;
  WriteFile(base_ + QStringLiteral("/index.html"),
            QStringLiteral("<a href=\"http://127.0.0.1:%1/a\">a</a><a href=\"http://127.0.0.1:%1/b\">b</a>")
                .arg(silent.Port())
                .toUtf8());
  QDir(base_ + QStringLiteral("/sub")).removeRecursively();
  QDir(base_ + QStringLiteral("/based")).removeRecursively();
  checker_->VerifyTimeOutMs = 5000;
  checker_->CheckFolder(base_, true);
  ASSERT_EQ(checker_->GetBrokenLinksRoot()->rowCount(), 2);
  QTimer::singleShot(200, [this] { checker_->CheckFolder(base_, true); });
  QElapsedTimer clock;
  clock.start();
  checker_->VerifyLinks(checker_->GetBrokenLinksRoot());
  EXPECT_LT(clock.elapsed(), 4000);
  // The new check's results stand, unverified.
  ASSERT_EQ(checker_->GetBrokenLinksRoot()->rowCount(), 2);
  EXPECT_EQ(dynamic_cast<TCheckResultItem*>(checker_->GetBrokenLinksRoot()->child(0))->State(), lsUnverified);
  EXPECT_EQ(checker_->SnifferState(), etSnifferState::ssIdle);
}

TEST_F(LinkCheckTest, VerifiesFtpLinksAgainstARealServer) {
  const QString served = TempPath(QStringLiteral("served"));
  WriteFile(served + QStringLiteral("/dir/file.zip"), "zip");
  TPyFtpd ftpd;
  ASSERT_TRUE(ftpd.Start(served, QStringLiteral("web"), QStringLiteral("pa55"))) << ftpd.Error().toStdString();
  const QString at = QStringLiteral("ftp://web:pa55@127.0.0.1:%1/").arg(ftpd.Port());
  QString message;
  EXPECT_TRUE(checker_->VerifyRemoteLink(at + QStringLiteral("dir/file.zip"), message));
  EXPECT_FALSE(checker_->VerifyRemoteLink(at + QStringLiteral("dir/none.zip"), message));
  EXPECT_EQ(message, QStringLiteral("Remote FTP File not found on Server."));
  EXPECT_FALSE(checker_->VerifyRemoteLink(QStringLiteral("ftp://127.0.0.1:port/x"), message));
  EXPECT_EQ(message, QStringLiteral("Badly formed FTP Link."));
}

TEST_F(LinkCheckTest, CollectingAnOutsideResourceCopiesItPerUseAndRewritesOnlyItsAttribute) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<img alt=\"../outside.gif\" src=\"../outside.gif\">\n");
  WriteFile(base_ + QStringLiteral("/sub/page.html"), "<body background=\"../../outside.gif\">\n");
  QDir(base_ + QStringLiteral("/based")).removeRecursively();
  checker_->CheckFolder(base_, true);
  ASSERT_EQ(checker_->GetExternalResourcesRoot()->rowCount(), 1);
  checker_->CollectResources(checker_->GetExternalResourcesRoot());
  EXPECT_EQ(checker_->GetExternalResourcesRoot()->rowCount(), 0);
  EXPECT_EQ(Read(base_ + QStringLiteral("/Resources/outside.gif")), "outside");
  EXPECT_EQ(Read(base_ + QStringLiteral("/Resources/outside_1.gif")), "outside");
  const QByteArray index = Read(base_ + QStringLiteral("/index.html"));
  const QByteArray sub = Read(base_ + QStringLiteral("/sub/page.html"));
  EXPECT_TRUE(index.startsWith("<img alt=\"../outside.gif\" src=\"Resources/outside")) << index.constData();
  EXPECT_TRUE(sub.startsWith("<body background=\"../Resources/outside")) << sub.constData();
  EXPECT_FALSE(sub.contains("href")) << sub.constData();
}

// Checks the site and collects every outside resource: the one result left
// names sub/page.html alone.
void CollectLeavingSubPageListed(TLinkChecker& checker, const QString& base) {
  checker.CheckFolder(base, true);
  checker.CollectResources(checker.GetExternalResourcesRoot());
  ASSERT_EQ(checker.GetExternalResourcesRoot()->rowCount(), 1);
  const TCustomDocList* left = dynamic_cast<TCheckResultItem*>(checker.GetExternalResourcesRoot()->child(0))->Result();
  ASSERT_EQ(left->GetCount(), 1);
  EXPECT_EQ(left->Details[0].Document, base + QStringLiteral("/sub/page.html"));
}

// A page of the site that is a link to the user's file elsewhere: collecting
// would rewrite that file through the link. It stays as it is, and so does
// the result naming it.
TEST_F(LinkCheckTest, CollectionLeavesAPageWhoseFileLiesOutsideTheSiteAsItIs) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<img src=\"../outside.gif\">\n");
  const QString elsewhere = root_ + QStringLiteral("/private/page.html");
  WriteFile(elsewhere, "<img src=\"../../outside.gif\">\n");
  QFile::remove(base_ + QStringLiteral("/sub/page.html"));
  ASSERT_TRUE(QFile::link(elsewhere, base_ + QStringLiteral("/sub/page.html")));
  QDir(base_ + QStringLiteral("/based")).removeRecursively();
  ASSERT_NO_FATAL_FAILURE(CollectLeavingSubPageListed(*checker_, base_));
  EXPECT_EQ(Read(elsewhere), "<img src=\"../../outside.gif\">\n");
  EXPECT_TRUE(QFileInfo(base_ + QStringLiteral("/sub/page.html")).isSymLink());
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<img src=\"Resources/outside.gif\">\n");
}

TEST_F(LinkCheckTest, CollectionLeavesAResultListedWhileADocumentIsCheckedOutByAnother) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<img src=\"../outside.gif\">\n");
  WriteFile(base_ + QStringLiteral("/sub/page.html"), "<img src=\"../../outside.gif\">\n");
  QDir(base_ + QStringLiteral("/based")).removeRecursively();
  TWebSiteLocks other(siteFile_, QStringLiteral("colleague"));
  other.MarkProcessActive();
  ASSERT_TRUE(other.CheckOutDocument(base_ + QStringLiteral("/sub/page.html")));
  ASSERT_NO_FATAL_FAILURE(CollectLeavingSubPageListed(*checker_, base_));
  EXPECT_EQ(Read(base_ + QStringLiteral("/sub/page.html")), "<img src=\"../../outside.gif\">\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<img src=\"Resources/outside.gif\">\n");
}

TEST_F(LinkCheckTest, EditResourceReplacesTheLinkInChosenPagesOnly) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<a href=\"x\" title=\"x marks\">x</a>\n");
  WriteFile(base_ + QStringLiteral("/sub/page.html"), "<a href=\"../x\">x</a>\n");
  WriteFile(base_ + QStringLiteral("/sub/other.html"), "<p><a href=\"../x\">x</a>\n");
  QDir(base_ + QStringLiteral("/based")).removeRecursively();
  checker_->CheckFolder(base_, true);
  TCheckResultItem* item = Result(QStringLiteral("/x"));
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->Result()->GetCount(), 3);
  checker_->RunEditDialog = [&](TEditErrorModel& model) {
    EXPECT_EQ(model.Captions(),
              QStringList({QStringLiteral("index.html"), QStringLiteral("sub/other.html"), QStringLiteral("sub/page.html")}));
    EXPECT_EQ(model.LabelText(), QStringLiteral("Replace Resource :"));
    model.NewText = base_ + QStringLiteral("/page.html");
    model.SelectItems({0, 2});
    EXPECT_FALSE(model.Update());
    return true;
  };
  checker_->EditCheckResult(item);
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<a href=\"page.html\" title=\"x marks\">x</a>\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/sub/page.html")), "<a href=\"../page.html\">x</a>\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/sub/other.html")), "<p><a href=\"../x\">x</a>\n");
  // The page left out stays listed under the old key.
  item = Result(QStringLiteral("/x"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Result()->GetCount(), 1);

  // Edit Files opens the chosen page with the link selected.
  checker_->RunEditDialog = [](TEditErrorModel& model) {
    model.EditFiles();
    return true;
  };
  checker_->EditCheckResult(item);
  EXPECT_EQ(windows_.opened, QStringList({base_ + QStringLiteral("/sub/other.html@12+4")}));
}

TEST_F(LinkCheckTest, CollectModeCopiesOnceForEveryChosenPage) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<img src=\"../outside.gif\">\n");
  WriteFile(base_ + QStringLiteral("/sub/page.html"), "<img src=\"../../outside.gif\">\n");
  QDir(base_ + QStringLiteral("/based")).removeRecursively();
  checker_->CheckFolder(base_, true);
  ASSERT_EQ(checker_->GetExternalResourcesRoot()->rowCount(), 1);
  checker_->RunEditDialog = [](TEditErrorModel& model) {
    EXPECT_TRUE(model.CollectMode());
    EXPECT_EQ(model.AllCaption(), QStringLiteral("Collect for All Pages"));
    EXPECT_TRUE(model.Update());
    return true;
  };
  checker_->CollectResources(checker_->GetExternalResourcesRoot()->child(0));
  EXPECT_EQ(checker_->GetExternalResourcesRoot()->rowCount(), 0);
  EXPECT_TRUE(QFileInfo::exists(base_ + QStringLiteral("/Resources/outside.gif")));
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("/Resources/outside_1.gif")));
  EXPECT_EQ(Read(base_ + QStringLiteral("/sub/page.html")), "<img src=\"../Resources/outside.gif\">\n");
}

// A task that throws part-way (a failed allocation, a hook of the program)
// must not leave the checker at work: the site and the program could not
// close for the rest of the session.
TEST_F(LinkCheckTest, ATaskThatThrowsLeavesTheCheckerIdle) {
  struct TCase {
    const char* name;
    std::function<void(TLinkChecker&)> run;
  };
  const QString page = base_ + QStringLiteral("/index.html");
  const std::vector<TCase> cases = {
      {"whole-site check",
       [&](TLinkChecker& checker) {
         QObject::connect(&checker, &TLinkChecker::ResultsCollated, [] { throw std::bad_alloc(); });
         checker.CheckFolder(base_, true);
       }},
      {"one-page check",
       [&](TLinkChecker& checker) {
         QObject::connect(&checker, &TLinkChecker::ResultsCollated, [] { throw std::bad_alloc(); });
         checker.CheckListDocument(page, 0, false);
       }},
      {"link verification",
       [&](TLinkChecker& checker) {
         checker.CheckFolder(base_, true);
         checker.OnStatus = [](const QString&) { throw std::runtime_error("status"); };
         checker.VerifyLinks(checker.GetBrokenLinksRoot());
       }},
      {"resource collection",
       [&](TLinkChecker& checker) {
         checker.CheckFolder(base_, true);
         checker.OnStatus = [](const QString&) { throw std::runtime_error("status"); };
         checker.CollectResources(checker.GetExternalResourcesRoot());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    checker_ = std::make_unique<TLinkChecker>(*file_, locks_.get(), stop_, &windows_);
    checker_->ShowMessages = false;
    EXPECT_ANY_THROW(c.run(*checker_));
    EXPECT_FALSE(checker_->AtWork());
    EXPECT_EQ(checker_->SnifferState(), etSnifferState::ssIdle);
    // The checker works again afterwards.
    checker_->OnStatus = nullptr;
    QObject::disconnect(checker_.get(), &TLinkChecker::ResultsCollated, nullptr, nullptr);
    EXPECT_GT(checker_->CheckListDocument(page, 0, false), 0);
    EXPECT_FALSE(checker_->AtWork());
  }
}

// The tool prints the results; also as a user allowed only the threads it
// draws with, its pages then read by the thread that checks them. Allowed
// none at all, it says so and ends.
TEST_F(LinkCheckTest, CommandLineCheckPrintsTheResults) {
  const TThreadLimitedUser limited;
  const QString results = QStringLiteral("Errors\t1\t5\thttp://example.test/dir/pic.gif\tUnverified Resource\n");
  const struct {
    int tasks;  // 0: no limit
    int exitCode;
    QString printed;
    const char* said;
  } cases[] = {
      {0, 0, results, ""},
      {3, 0, results, ""},
      {1, 1, {}, "wsite: cannot start: no thread could be made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tasks << " tasks");
    QStringList command{QStringLiteral(WSITE_PROGRAM), QStringLiteral("check"), siteFile_, QStringLiteral("based")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TABRIX_REGISTRY"), TempPath(QStringLiteral("tool.reg")));
    if (c.tasks) {
      // Root cannot be given, so without it these runs are left out; the
      // tools they need are the set-up's, so under CI their want fails.
      if (!AsRoot()) {
        std::cout << "not run as a user of its own: " << limited.kWhyRoot << "\n";
        continue;
      }
      if (const QString missing = limited.MissingTools(); !missing.isEmpty()) {
        if (UnderCI()) ADD_FAILURE() << "a fixture did not start under CI: " << missing.toStdString();
        else std::cout << "not run as a user of its own: " << missing.toStdString() << "\n";
        continue;
      }
      // The user runs a copy of its own: the build may lie where only the
      // suite's user may enter.
      const QStringList tool = limited.ReachableCopy(command.takeFirst(), ShippedDataDir(),
                                                     TempPath(QStringLiteral("tool-%1").arg(c.tasks)));
      ASSERT_FALSE(tool.isEmpty());
      command = limited.Prefix(c.tasks) + tool + command;
      for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), TempPath(QStringLiteral("home")));
      env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
      ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("home"))));
      ASSERT_TRUE(limited.Give(dir_.path()));
    }
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(command.takeFirst(), command);
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QByteArray said = tool.readAllStandardError();
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << said.constData();
    EXPECT_EQ(tool.exitCode(), c.exitCode) << said.constData();
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), c.printed);
    EXPECT_TRUE(said.contains(c.said)) << said.constData();
  }
}

}  // namespace
}  // namespace tabrix::test
