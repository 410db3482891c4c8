// Downloading a page with its images from the fixture HTTP server: the
// attributes the grab fetches and rewrites, the scan past grown tags, the
// names of the local files (safe, never replacing a file, one per address),
// failed fetches left alone and reported, the page's own name, Cancel while
// the page itself is fetched, and the dialog that ends with its message.

#include "components/uHTMLTextDocument.h"
#include "scout/fGrabPage.h"
#include "scout/uFrameScout.h"
#include "scout/uPageGrabber.h"
#include "support/FixtureCheck.h"
#include "support/PyHttpd.h"
#include "support/TestSupport.h"
#include "ScoutTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace tabrix;
using namespace tabrix::scout;
using tabrix::test::TPyHttpd;

namespace {

// Creates missing parent folders first, so a path may name folders that do not exist yet, and
// replaces a file that is already there. ASSERT_TRUE needs a void function and leaves only this
// helper: a failed open is recorded, but the caller runs on.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with expected bytes also fails when
// the file is missing.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The served site and the server are shared by the suite. The target folder, browser, fetcher and
// grabber are new for each test, so names taken by one grab cannot change the names in another.
class ScoutGrabberTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = new QTemporaryDir;
    const QString root = site_->path();
    // One picture lies beside the page and one in a subfolder; both copies land directly in the
    // target folder, so pics/a.gif has to become a.gif.
    Write(root + "/site/page.htm", "<HTML><BODY BACKGROUND=\"back.jpg\">\r\n<P>Text</P>\r\n<IMG SRC=\"pics/a.gif\">\r\n"
                                   "</BODY></HTML>\r\n");
    // The first SRC has no quotes: its 10 characters pics/a.gif become the 7 of "a.gif" with
    // quotes. The tag changes length, which shifts everything behind it on the same line.
    Write(root + "/site/grow.htm",
          "<P><IMG SRC=pics/a.gif ALT=x><IMG SRC=\"pics/b.gif\"></P>\r\n"
          "<TABLE><TR><td background=\"cell.png\">x</td></TR></TABLE>\r\n");
    // Two addresses ending in the same name, one address used twice, a file that does not exist,
    // names with characters to drop, a tag without SRC, and "background" as a value instead of an
    // attribute.
    Write(root + "/site/names.htm",
          "<IMG SRC=\"pics/a.gif\"><IMG SRC=\"other/a.gif\"><IMG SRC=\"pics/a.gif\">\r\n"
          "<IMG SRC=\"pics/missing.gif\"><IMG SRC=\"pics/.hidden.gif\"><IMG SRC=\"pics/we%20ird$.gif\">\r\n"
          "<IMG ALT=\"no source\"><P CLASS=\"background\">x</P>\r\n");
    Write(root + "/site/news", "<P>news</P>\r\n");
    Write(root + "/site/pics/a.gif", "GIF-a");
    Write(root + "/site/pics/b.gif", "GIF-b");
    Write(root + "/site/pics/.hidden.gif", "GIF-hidden");
    Write(root + "/site/pics/we ird$.gif", "GIF-weird");
    Write(root + "/site/other/a.gif", "GIF-other-a");
    Write(root + "/site/back.jpg", "JPG-back");
    Write(root + "/site/cell.png", "PNG-cell");
    server_ = new TPyHttpd;
    // Only the error text is kept here; SetUp tests the port and reports the text for the test
    // that needed the server.
    if (!server_->Start(root)) startError_ = server_->Error();
  }
  static void TearDownTestSuite() {
    // The server goes before the folder it serves files from.
    delete server_;
    server_ = nullptr;
    delete site_;
    site_ = nullptr;
  }
  void SetUp() override {
    // Comes before anything is built. The members start out null, so TearDown has nothing to undo
    // if SetUp ends here.
    TABRIX_NEED_FIXTURE(server_->Port() != 0, "the fixture server did not start: " + startError_);
    browser_ = MakeDownloadBrowser(nullptr);
    fetcher_ = std::make_unique<TFrameScoutFetcher>(*browser_);
    grabber_ = std::make_unique<TPageGrabber>(*fetcher_);
    grabber_->TargetFolder = folder_.path();
    grabber_->OnCurrentFile = [this](const QString& text) {
      // Empty texts are left out, so labels_ holds just the labels that show something.
      if (!text.isEmpty()) labels_ << text;
    };
  }
  void TearDown() override {
    // Reverse order of building: the grabber was given the fetcher, and the fetcher the browser.
    grabber_.reset();
    fetcher_.reset();
    delete browser_;
  }

  // The server's root is the temporary folder, so page.htm is asked for as /files/site/page.htm
  // and read from site/page.htm below that root.
  static QString Url(const QString& path) { return server_->Url(QStringLiteral("/files/site/") + path); }
  QString Local(const QString& name) const { return folder_.filePath(name); }
  QStringList FolderFiles() const {
    // Hidden files are listed too, so a copy that kept a leading dot would show up. Sorting by
    // name lets tests compare the whole list.
    return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  static TPyHttpd* server_;
  static QString startError_;
  static QTemporaryDir* site_;
  QTemporaryDir folder_;
  test::ScopedMessageAnswer answers_{mrOk};
  TFrameScout* browser_ = nullptr;
  std::unique_ptr<TFrameScoutFetcher> fetcher_;
  std::unique_ptr<TPageGrabber> grabber_;
  QStringList labels_;
};

TPyHttpd* ScoutGrabberTest::server_ = nullptr;
QString ScoutGrabberTest::startError_;
QTemporaryDir* ScoutGrabberTest::site_ = nullptr;

TEST_F(ScoutGrabberTest, ImagesAndBackgroundsAreFetchedAndTheirTagsPointAtTheCopies) {
  const test::Watchdog watchdog(60, "grab");
  grabber_->PageURL = Url(QStringLiteral("page.htm"));
  const TGrabResult result = grabber_->GrabPage();
  ASSERT_TRUE(result.Saved) << result.Error.toStdString();
  // Fetched holds local names in the order of the tags, whereas Failed holds full addresses.
  EXPECT_EQ(result.Fetched, (QStringList{QStringLiteral("back.jpg"), QStringLiteral("a.gif")}));
  EXPECT_TRUE(result.Failed.isEmpty());
  EXPECT_EQ(Read(Local("a.gif")), QByteArray("GIF-a"));
  EXPECT_EQ(Read(Local("back.jpg")), QByteArray("JPG-back"));
  EXPECT_EQ(result.PageFile, Local("page.htm"));
  const QByteArray page = Read(result.PageFile);
  EXPECT_TRUE(page.contains("<BODY BACKGROUND=\"back.jpg\">")) << page.constData();
  EXPECT_TRUE(page.contains("<IMG SRC=\"a.gif\">")) << page.constData();
  // The page's own address comes first. What stands before a picture's address depends on the tag:
  // a question mark for BACKGROUND, a line break for IMG.
  EXPECT_EQ(labels_, (QStringList{QStringLiteral("Downloading : ") + Url(QStringLiteral("page.htm")),
                                  QStringLiteral("Downloading : ?") + Url(QStringLiteral("back.jpg")),
                                  QStringLiteral("Downloading : \r\n") + Url(QStringLiteral("pics/a.gif"))}));
}

TEST_F(ScoutGrabberTest, GrownTagIsHandledOnceAndTheNextTagsAreStillFound) {
  const test::Watchdog watchdog(60, "grab");
  grabber_->PageURL = Url(QStringLiteral("grow.htm"));
  const TGrabResult result = grabber_->GrabPage();
  ASSERT_TRUE(result.Saved) << result.Error.toStdString();
  // A scan that lost its place after rewriting a tag would miss b.gif or cell.png here.
  EXPECT_EQ(result.Fetched, (QStringList{QStringLiteral("a.gif"), QStringLiteral("b.gif"), QStringLiteral("cell.png")}));
  const QByteArray page = Read(result.PageFile);
  EXPECT_TRUE(page.contains("<IMG SRC=\"a.gif\" ALT=x><IMG SRC=\"b.gif\">")) << page.constData();
  // Lower-case tags and attributes are recognised as well, and keep their case.
  EXPECT_TRUE(page.contains("<td background=\"cell.png\">")) << page.constData();
}

TEST_F(ScoutGrabberTest, LocalNamesAreSafeUniqueAndFailedFetchesLeaveTheirTags) {
  const test::Watchdog watchdog(60, "grab");
  // Must be there before the grab, so that the plain name is already taken.
  Write(Local("a.gif"), "the user's own");
  grabber_->PageURL = Url(QStringLiteral("names.htm"));
  const TGrabResult result = grabber_->GrabPage();
  ASSERT_TRUE(result.Saved) << result.Error.toStdString();
  // The user's file stays; the two a.gif addresses get files of their own,
  // and the address met again reuses its file.
  EXPECT_EQ(Read(Local("a.gif")), QByteArray("the user's own"));
  // a.gif is taken, so pics/a.gif becomes a-2.gif; other/a.gif then finds both names in use and
  // becomes a-3.gif.
  EXPECT_EQ(Read(Local("a-2.gif")), QByteArray("GIF-a"));
  EXPECT_EQ(Read(Local("a-3.gif")), QByteArray("GIF-other-a"));
  EXPECT_EQ(Read(Local("hidden.gif")), QByteArray("GIF-hidden"));
  // The name comes from the address as written, not decoded: we%20ird$.gif loses % and $ but keeps
  // the digits 20.
  EXPECT_EQ(Read(Local("we20ird.gif")), QByteArray("GIF-weird"));
  EXPECT_EQ(result.Failed, QStringList{Url(QStringLiteral("pics/missing.gif"))});
  EXPECT_FALSE(QFile::exists(Local("missing.gif")));
  const QByteArray page = Read(result.PageFile);
  EXPECT_TRUE(page.contains("<IMG SRC=\"a-2.gif\"><IMG SRC=\"a-3.gif\"><IMG SRC=\"a-2.gif\">")) << page.constData();
  // The tag keeps its relative address, though Failed reports the full one.
  EXPECT_TRUE(page.contains("<IMG SRC=\"pics/missing.gif\">")) << page.constData();
  EXPECT_TRUE(page.contains("<IMG ALT=\"no source\"><P CLASS=\"background\">")) << page.constData();
  // The exact list also catches leftovers, such as an empty file for the failed fetch.
  EXPECT_EQ(FolderFiles(), (QStringList{"a-2.gif", "a-3.gif", "a.gif", "hidden.gif", "names.htm", "we20ird.gif"}));

  // The page's own file never replaces one either.
  TPageGrabber again(*fetcher_);
  again.TargetFolder = folder_.path();
  again.PageURL = Url(QStringLiteral("news"));
  // The address has no extension, so the page would be saved as news.htm; with that name taken it
  // becomes news-2.htm.
  Write(Local("news.htm"), "mine");
  const TGrabResult second = again.GrabPage();
  ASSERT_TRUE(second.Saved) << second.Error.toStdString();
  EXPECT_EQ(second.PageFile, Local("news-2.htm"));
  EXPECT_EQ(Read(Local("news.htm")), QByteArray("mine"));
}

// A page from the web never gets a file of this computer copied, however
// its tags name one; a page on disk has its pictures copied.
TEST_F(ScoutGrabberTest, OnlyAPageOnDiskHasLocalPicturesCopied) {
  const test::Watchdog watchdog(60, "grab");
  const QString secretDir = site_->path() + QStringLiteral("/private");
  Write(secretDir + "/secret.gif", "SECRET-BYTES");
  // Names the same local file in four ways: relative to a BASE, by absolute path, as a file:
  // address and as a cell background. arg() fills every %1 with the folder.
  Write(site_->path() + "/site/hostile.htm",
        QStringLiteral("<BASE HREF=\"%1/\">\r\n<IMG SRC=\"secret.gif\">\r\n<IMG SRC=\"%1/secret.gif\">\r\n"
                       "<IMG SRC=\"file://%1/secret.gif\">\r\n<TD BACKGROUND=\"%1/secret.gif\">x</TD>\r\n")
            .arg(secretDir)
            .toUtf8());
  grabber_->PageURL = Url(QStringLiteral("hostile.htm"));
  const TGrabResult web = grabber_->GrabPage();
  ASSERT_TRUE(web.Saved) << web.Error.toStdString();
  EXPECT_TRUE(web.Fetched.isEmpty()) << web.Fetched.join(QLatin1Char(' ')).toStdString();
  // Looks at contents, since a copy could have been saved under another name and left out of
  // Fetched.
  for (const QString& name : FolderFiles()) EXPECT_FALSE(Read(Local(name)).contains("SECRET-BYTES")) << name.toStdString();

  // A fresh folder, so a.gif is free and the copy needs no number.
  QTemporaryDir other;
  grabber_ = std::make_unique<TPageGrabber>(*fetcher_);
  grabber_->TargetFolder = other.path();
  // A plain path instead of an http address is what makes this a page on disk.
  grabber_->PageURL = site_->path() + QStringLiteral("/site/page.htm");
  const TGrabResult local = grabber_->GrabPage();
  ASSERT_TRUE(local.Saved) << local.Error.toStdString();
  EXPECT_EQ(local.Fetched, (QStringList{QStringLiteral("back.jpg"), QStringLiteral("a.gif")}));
  EXPECT_EQ(Read(other.filePath(QStringLiteral("a.gif"))), QByteArray("GIF-a"));
}

TEST_F(ScoutGrabberTest, PageFileNames) {
  // An address without a file name gives index.htm, a name without an extension gets .htm, an
  // existing extension stays, and the query is dropped: list.php?id=3 gives list.php.
  const std::pair<const char*, const char*> cases[] = {
      {"http://www.example.org", "index.htm"},   {"http://www.example.org/", "index.htm"},
      {"http://example.org/a/news", "news.htm"}, {"http://example.org/a/page.html", "page.html"},
      {"https://example.org", "index.htm"},      {"http://example.org/list.php?id=3", "list.php"},
  };
  for (const auto& [url, name] : cases)
    EXPECT_EQ(TPageGrabber::PageFileName(QString::fromLatin1(url)), QString::fromLatin1(name)) << url;
  EXPECT_EQ(TPageGrabber::SafeLocalName(QStringLiteral("..\\..\\x y.gif"), QStringLiteral("image")),
            QStringLiteral("xy.gif"));
  // Nothing usable is left of a name made of dots, so the fallback is returned.
  EXPECT_EQ(TPageGrabber::SafeLocalName(QStringLiteral("...."), QStringLiteral("image")), QStringLiteral("image"));
}

TEST_F(ScoutGrabberTest, ElementScanAlwaysMovesOn) {
  const char* texts[] = {"", "<", "x", "<<>>", "<A HREF=\"x\">a<B>b</B>", "text <", "<!-- open", "\r\n\r\n<P>"};
  for (const char* text : texts) {
    HTMLTextDocument document;
    document.SetText(QString::fromLatin1(text));
    int pos = 0;
    QStringList tags;
    int steps = 0;
    // The cap turns a scan that never ends into a failed check: after 100 rounds the last test
    // leaves steps at 101.
    while (pos < document.Length() - 1 && steps++ < 100) {
      int newPos = pos;
      QString tag;
      TPageGrabber::NextElement(document, pos, newPos, tag);
      // An empty tag means no further element; this has to come before the check below, which
      // expects progress only when a tag was found.
      if (tag.isEmpty()) break;
      tags << tag;
      ASSERT_GT(newPos, pos) << text;
      pos = newPos;
    }
    EXPECT_LT(steps, 100) << text;
    if (QByteArray(text) == "<A HREF=\"x\">a<B>b</B>") {
      // Text between the tags is skipped, not returned.
      EXPECT_EQ(tags, (QStringList{"<A HREF=\"x\">", "<B>", "</B>"}));
    }
  }
}

TEST_F(ScoutGrabberTest, CancelWhileThePageIsFetchedSavesAndOpensNothing) {
  const test::Watchdog watchdog(60, "cancelled grab");
  TfrmGrabPage dialog;
  QStringList opened;
  dialog.OpenPage = [&](const QString& file) { opened << file; };
  dialog.Grabber().TargetFolder = folder_.path();
  dialog.Grabber().PageURL = server_->Url(QStringLiteral("/stall"));
  // Armed before exec(), which blocks: the click arrives from the dialog's own event loop while
  // the page is still being fetched.
  QTimer::singleShot(600, &dialog, [&] { dialog.butStop->click(); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(dialog.Result().Cancelled);
  EXPECT_FALSE(dialog.Result().Saved);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(FolderFiles().isEmpty());
  EXPECT_TRUE(dialog.lblCurrentFile->text().isEmpty());
}

TEST_F(ScoutGrabberTest, DialogOpensTheSavedPageOrEndsWithTheErrorShown) {
  const test::Watchdog watchdog(60, "grab dialog");
  {
    TfrmGrabPage dialog;
    QStringList opened;
    dialog.OpenPage = [&](const QString& file) { opened << file; };
    dialog.Grabber().TargetFolder = folder_.path();
    dialog.Grabber().PageURL = Url(QStringLiteral("page.htm"));
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Called exactly once, with the full path of the saved file.
    EXPECT_EQ(opened, QStringList{Local("page.htm")});
  }
  // Made after the first dialog has closed, so what it records belongs to the failing grab.
  test::ScopedMessageAnswer answers(mrOk);
  TfrmGrabPage dialog;
  QStringList opened;
  dialog.OpenPage = [&](const QString& file) { opened << file; };
  dialog.Grabber().TargetFolder = folder_.path();
  dialog.Grabber().PageURL = server_->Url(QStringLiteral("/missing"));
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(opened.isEmpty());
  // Has to stop the test when nothing was asked, because back() on an empty list is undefined.
  ASSERT_FALSE(answers.Asked().empty());
  EXPECT_FALSE(answers.Asked().back().text.isEmpty());
}

}  // namespace
