// Site-wide replace over a folder tree and over chosen files, its BODY and
// HEAD modes, open windows, check-outs, the dialog's checks, and copying
// dropped folders and files into a web-site folder.
#include "WebSiteTestSupport.h"
#include "support/TestSupport.h"
#include "common/uColourControls.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fDocProperties.h"
#include "tagdialogs/uDocProperties.h"
#include "tagdialogs/uMetaModel.h"
#include "shell/uImageLists.h"
#include "website/fWSReplace.h"
#include "website/uProject.h"
#include "website/uProjectLocks.h"
#include "website/uSiteReplace.h"
#include "website/uSiteWindows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

// The result of open() is not looked at: a file that is missing or cannot be opened reads as empty
// bytes, so a comparison with the expected page text fails rather than stopping the test.
QByteArray Read(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// The QFileInfo is made anew on every call, so the time comes from the disk at that moment and not
// from what an older object had cached. For a link it is the time of the file behind it.
QDateTime Age(const QString& path) { return QFileInfo(path).lastModified(); }

// Moves the modification time back a day, so that a later write shows in Age() even where the file
// system keeps coarse times. setFileTime needs an open file, and ReadWrite opens it without
// emptying it, which WriteOnly would do.
void SetOld(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadWrite);
  f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
}

/// One open window holding a text of its own.
class TOneWindow final : public ISiteWindows {
 public:
  // file starts empty, so IsOpen() is false for real paths, and a test that does not set it runs
  // as if no window were open. text is set apart from the file on disk, so the two can differ as
  // with unsaved typing.
  QString file, text;
  bool IsOpen(const QString& f) override { return f == file; }
  QString TextBetween(const QString&, int a, int b) override { return text.mid(a, b - a); }
  // Gives the position of the next match at or after start, or -1 when there is none, as indexOf
  // does. The last flag is ignored, so a search for whole words cannot be tried through this
  // window.
  int FindTextFrom(const QString&, const QString& t, int start, bool matchCase, bool) override {
    return int(text.indexOf(t, start, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
  }
  void ReplaceRange(const QString&, int position, int count, const QString& t) override { text.replace(position, count, t); }
  // Gives what lies between the two tags, without the tags; the 6 is the length of "<HEAD>". In
  // "<HEAD><TITLE>w</TITLE></HEAD>" p is 0 and e is 22, so 16 characters from position 6 come
  // back. The tags are matched in capitals only, and a text lacking one of them gives an empty
  // string.
  QString Head(const QString&) override {
    const qsizetype p = text.indexOf(QLatin1String("<HEAD>")), e = text.indexOf(QLatin1String("</HEAD>"));
    return p < 0 || e < 0 ? QString() : text.mid(p + 6, e - p - 6);
  }
  // Unlike Head(), this works on the block with its tags: e + 7 - p runs to the end of "</HEAD>",
  // so the given head must bring both tags itself. In the example under Head() all 29 characters
  // are replaced. The positions are not checked, so the text must hold both tags.
  void SetHead(const QString&, const QString& head) override {
    const qsizetype p = text.indexOf(QLatin1String("<HEAD>")), e = text.indexOf(QLatin1String("</HEAD>"));
    text.replace(p, e + 7 - p, head);
  }
  void FileWritten(const QString&, const TFileStamp&) override {}
  bool OpenAndSelect(const QString&, int, int) override { return true; }
};

// A small site whose counts the tests rely on. Without regard to case, "cat" stands four times in
// index.html ("concat" included), once in a/page.html and once in a/deep/page.htm, six in all.
// a/none.html is a page with no match, and a/notes.txt has a match but is not a web document.
// Changing these texts changes the expected numbers in several tests.
class SiteReplaceTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    base_ = TempPath(QStringLiteral("site"));
    WriteFile(base_ + QStringLiteral("/index.html"), "<p>cat and cat, Cat concat</p>\n");
    WriteFile(base_ + QStringLiteral("/a/page.html"), "<p>a cat</p>\n");
    WriteFile(base_ + QStringLiteral("/a/deep/page.htm"), "<p>cat</p>\n");
    WriteFile(base_ + QStringLiteral("/a/none.html"), "<p>dog</p>\n");
    WriteFile(base_ + QStringLiteral("/a/notes.txt"), "cat\n");
    // The pages are made to look a day old after they are written, so a test can tell a page that
    // was rewritten from one that was left alone. notes.txt is left out because its time is not
    // compared.
    for (const char* f : {"/index.html", "/a/page.html", "/a/deep/page.htm", "/a/none.html"})
      SetOld(base_ + QString::fromLatin1(f));
  }
  // The replacer gets the address of window_, so a test may still name the open file after making
  // the replacer, as the HEAD test does. Without locks no page counts as checked out by someone
  // else.
  TSiteReplacer Replacer(TWebSiteLocks* locks = nullptr) {
    return TSiteReplacer(base_, TWebSiteFile::DefaultExtensions(), locks, stop_, &window_);
  }
  QString base_;
  bool stop_ = false;
  TOneWindow window_;
};

TEST_F(SiteReplaceTest, TreeReplaceCoversEveryFolderOnceAndWritesOnlyChangedDocuments) {
  // The time is taken before the run and compared after it: a page without a match must not be
  // written back, even with the same bytes.
  const QDateTime untouched = Age(base_ + QStringLiteral("/a/none.html"));
  TSiteReplacer replacer = Replacer();
  // "cats" holds "cat": each occurrence present before the run is replaced once.
  EXPECT_EQ(replacer.ReplaceTextInTree(base_, QStringLiteral("cat"), false, false, QStringLiteral("cats")), 6);
  // The replacement text goes in as given, so "Cat" becomes "cats" in small letters. A search that
  // went on inside its own replacement would find "cat" in "cats" again and give "catss" or not
  // end.
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<p>cats and cats, cats concats</p>\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/deep/page.htm")), "<p>cats</p>\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/notes.txt")), "cat\n");
  EXPECT_EQ(Age(base_ + QStringLiteral("/a/none.html")), untouched);
}

// A folder link that leads back up the tree and a second name of a page:
// each page is changed once, as the text it had before the run, and the
// links stay links.
TEST_F(SiteReplaceTest, LinksLeadingBackIntoTheSiteChangeEachPageOnce) {
  // A relative link target counts from the folder the link lies in, so "up" in a/deep leads to a.
  // A walk that followed it without remembering where it had been would go round a/deep/up/deep/up
  // without end.
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), base_ + QStringLiteral("/a/deep/up")));
  ASSERT_TRUE(QFile::link(QStringLiteral("index.html"), base_ + QStringLiteral("/alias.html")));
  TSiteReplacer replacer = Replacer();
  // The count stays at six, as without the links. Had alias.html been handled as a page of its
  // own, the four matches of index.html would have been counted again and "cats" would have become
  // "catss".
  EXPECT_EQ(replacer.ReplaceTextInTree(base_, QStringLiteral("cat"), false, false, QStringLiteral("cats")), 6);
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<p>cats and cats, cats concats</p>\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/page.html")), "<p>a cats</p>\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/deep/page.htm")), "<p>cats</p>\n");
  EXPECT_TRUE(QFileInfo(base_ + QStringLiteral("/alias.html")).isSymLink());
  EXPECT_TRUE(QFileInfo(base_ + QStringLiteral("/a/deep/up")).isSymLink());

  // Both names lead to one file, which holds "cats" four times, "concats" included. Four changes,
  // and one exclamation mark after each word, show that it was handled once. The same replacer
  // runs again here, so pages changed by its first run must not be passed over in the second.
  const QStringList files = {base_ + QStringLiteral("/alias.html"), base_ + QStringLiteral("/index.html")};
  EXPECT_EQ(replacer.ReplaceTextInFiles(files, QStringLiteral("cats"), false, false, QStringLiteral("cats!")), 4);
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<p>cats! and cats!, cats! concats!</p>\n");
}

// Declared ahead of its definition because the next test already needs it. The default argument
// stands here and may not be repeated at the definition.
TDocPropertiesModel SiteBody(const QString& background = {});

// A page that is a link to a file outside the site, and a linked folder
// outside it: a save follows links, so changing them would change the
// user's files elsewhere. They stay as they are and are named; a link to a
// page of the site still changes that page once, and a site reached by a
// linked name of its folder is still the site.
TEST_F(SiteReplaceTest, PagesWhoseFilesLieOutsideTheSiteAreLeftAloneAndNamed) {
  const QString elsewhere = TempPath(QStringLiteral("private"));
  WriteFile(elsewhere + QStringLiteral("/notes.html"), "<BODY>my cat</BODY>\n");
  WriteFile(elsewhere + QStringLiteral("/more/diary.html"), "<BODY>the cat</BODY>\n");
  ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/notes.html"), base_ + QStringLiteral("/notes.html")));
  ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/more"), base_ + QStringLiteral("/a/more")));
  ASSERT_TRUE(QFile::link(QStringLiteral("index.html"), base_ + QStringLiteral("/alias.html")));
  const QString linkedSite = TempPath(QStringLiteral("linked-site"));
  ASSERT_TRUE(QFile::link(base_, linkedSite));
  // The order matters for the comparison with Outside(): the page lying directly in the site comes
  // before the one in the subfolder. Both are given by their names within the site, not by the
  // files the links lead to.
  const QStringList outside = {base_ + QStringLiteral("/notes.html"), base_ + QStringLiteral("/a/more/diary.html")};
  // Called after each run: it checks the two files outside, and also that notes.html is still a
  // link, since a save that put a new file in its place would leave the outside file whole but
  // break the link.
  const auto unchanged = [&] {
    EXPECT_EQ(Read(elsewhere + QStringLiteral("/notes.html")), "<BODY>my cat</BODY>\n");
    EXPECT_EQ(Read(elsewhere + QStringLiteral("/more/diary.html")), "<BODY>the cat</BODY>\n");
    EXPECT_TRUE(QFileInfo(base_ + QStringLiteral("/notes.html")).isSymLink());
  };
  for (const QString& site : {base_, linkedSite}) {
    SCOPED_TRACE(site.toStdString());
    // Only index.html is put back for the second round. The other two pages then hold "cats" from
    // the first, which still contains one "cat" each, so the count is three both times: one in
    // each page, with alias.html adding nothing.
    WriteFile(base_ + QStringLiteral("/index.html"), "<p>cat</p>\n");
    TSiteReplacer replacer(site, TWebSiteFile::DefaultExtensions(), nullptr, stop_, &window_);
    EXPECT_EQ(replacer.ReplaceTextInTree(site, QStringLiteral("cat"), false, false, QStringLiteral("cats")), 3);
    EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<p>cats</p>\n");
    unchanged();
    QStringList named = replacer.Outside();
    // Pages are named by the path the run was started with. For the linked site that start is
    // replaced by base_, so one expected list serves both rounds; in the first round the
    // replacement changes nothing.
    for (QString& page : named) page.replace(site, base_);
    EXPECT_EQ(named, outside);
    // value(0) gives an empty string for an empty list, where an index would be out of range; the
    // comparison before it has then already reported the failure.
    EXPECT_TRUE(replacer.OutsideText().contains(replacer.Outside().value(0))) << replacer.OutsideText().toStdString();
  }
  TSiteReplacer replacer = Replacer();
  const QStringList files = {base_ + QStringLiteral("/notes.html"), base_ + QStringLiteral("/alias.html")};
  // notes.html leads outside and is passed over, so the single change is the "cats" in index.html,
  // reached through alias.html.
  EXPECT_EQ(replacer.ReplaceTextInFiles(files, QStringLiteral("cats"), false, false, QStringLiteral("dogs")), 1);
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), "<p>dogs</p>\n");
  EXPECT_EQ(replacer.Outside(), QStringList({files[0]}));
  // The pages of the site itself hold only paragraphs and have no BODY tag, while both outside
  // files have one. A result above zero would mean that a link out of the site had been followed.
  // Outside() names notes.html once, although the run before had named it too.
  EXPECT_EQ(replacer.UpdateBodyInScope(base_, {}, SiteBody()), 0);
  EXPECT_EQ(replacer.Outside(), outside);
  unchanged();
}

TEST_F(SiteReplaceTest, OptionsAndFileListScope) {
  // One set of options with the number of changes and the text of index.html they should give.
  // "cat and cat, Cat concat" tells the options apart: matching case leaves out "Cat", whole words
  // leave out "concat", and each set of options gives a different text.
  struct Case {
    bool word, matchCase;
    int changes;
    const char* index;
  };
  const Case cases[] = {
      {true, true, 2, "<p>dog and dog, Cat concat</p>\n"},
      {true, false, 3, "<p>dog and dog, dog concat</p>\n"},
      {false, true, 3, "<p>dog and dog, Cat condog</p>\n"},
  };
  for (const Case& c : cases) {
    // The page is written afresh for each case, as the case before has already turned its words
    // into "dog".
    WriteFile(base_ + QStringLiteral("/index.html"), "<p>cat and cat, Cat concat</p>\n");
    TSiteReplacer replacer = Replacer();
    // notes.txt is named outright and holds "cat", yet it adds nothing to the counts: the list of
    // extensions holds for chosen files as well as for a folder tree.
    const QStringList files = {base_ + QStringLiteral("/index.html"), base_ + QStringLiteral("/a/notes.txt")};
    EXPECT_EQ(replacer.ReplaceTextInFiles(files, QStringLiteral("cat"), c.word, c.matchCase, QStringLiteral("dog")),
              c.changes);
    EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")), c.index);
  }
  // Only the chosen HTML documents changed.
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/page.html")), "<p>a cat</p>\n");
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/notes.txt")), "cat\n");
  EXPECT_EQ(TSiteReplacer::ClosingMessage(0), QStringLiteral("Tabrix did not make any changes."));
  EXPECT_EQ(TSiteReplacer::ClosingMessage(3), QStringLiteral("Tabrix has made 3 changes."));
}

TEST_F(SiteReplaceTest, OpenWindowChangesTooButIsNotCounted) {
  // The window's text has three matches and the file on disk one. The result is 1, the file's
  // alone, while all three in the window change, which shows that the window is searched in its
  // own text and not at the positions found in the file.
  window_.file = base_ + QStringLiteral("/a/page.html");
  window_.text = QStringLiteral("cat cat unsaved cat");
  TSiteReplacer replacer = Replacer();
  EXPECT_EQ(replacer.ReplaceTextInDocument(window_.file, QStringLiteral("cat"), false, false, QStringLiteral("cats")), 1);
  EXPECT_EQ(window_.text, QStringLiteral("cats cats unsaved cats"));
}

TEST_F(SiteReplaceTest, DocumentsCheckedOutByAnotherCopyAreSkippedAndNamed) {
  const QString siteFile = TempPath(QStringLiteral("Site.tws"));
  // Two sets of locks over one site file stand for two users. The replacer works with the first
  // and finds the check-out the second has made.
  TWebSiteLocks mine(siteFile, QStringLiteral("me")), other(siteFile, QStringLiteral("colleague"));
  other.MarkProcessActive();
  ASSERT_TRUE(other.CheckOutDocument(base_ + QStringLiteral("/a/page.html")));
  TSiteReplacer replacer = Replacer(&mine);
  QStringList named;
  // Each skipped page is noted together with its owner, so the comparison below checks the page,
  // the name given to the user and that the report comes once.
  replacer.OnSkipped = [&](const QString& doc, const QString& owner) { named << doc + u' ' + owner; };
  // Five and not six, because the one match in a/page.html belongs to the colleague's check-out.
  // The other pages are still changed: a skipped page does not end the run.
  EXPECT_EQ(replacer.ReplaceTextInTree(base_, QStringLiteral("cat"), false, false, QStringLiteral("dog")), 5);
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/page.html")), "<p>a cat</p>\n");
  EXPECT_EQ(named, QStringList({base_ + QStringLiteral("/a/page.html colleague")}));
}

// The colours the Document Properties dialog gives over a site: black
// background, the other four its defaults.
TDocPropertiesModel SiteBody(const QString& background) {
  // BgColor 0 is black and reaches the pages as "#000000". With an empty background each page
  // keeps the image it has, or has none.
  TDocPropertiesModel body;
  body.WebSiteMode = true;
  body.Background = background;
  body.BgColor = 0;
  return body;
}

// Only what the user changed from the dialog's defaults reaches each page:
// the background, not the four colours left as they were shown.
TEST_F(SiteReplaceTest, BodyBackgroundIsMadeRelativeOnlyForFiles) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<html><BODY bgcolor=\"#fff\" text=\"#333\">x</body></html>");
  // The ">" within the quoted onload must not be taken for the end of the tag; if it were, the new
  // attributes would land in the middle of the script.
  WriteFile(base_ + QStringLiteral("/a/page.html"), "<html><body onload=\"f(x => x+1)\">y</body></html>");
  WriteFile(base_ + QStringLiteral("/img/my bg.gif"), "GIF89a");
  TSiteReplacer replacer = Replacer();
  // The result counts pages, not attributes: two pages have a BODY tag, though both the image and
  // the colour are written into each. The image is given by its full path and becomes "img/my
  // bg.gif" seen from the site's top folder and "../img/my bg.gif" seen from a. The space in its
  // name is kept.
  EXPECT_EQ(replacer.UpdateBodyInScope(base_, {}, SiteBody(base_ + QStringLiteral("/img/my bg.gif"))), 2);
  // An attribute the page already has is changed where it stands and keeps the spelling of its
  // name; a new one is added at the end of the tag in capitals.
  EXPECT_EQ(Read(base_ + QStringLiteral("/index.html")),
            QByteArray("<html><BODY bgcolor=\"#000000\" text=\"#333\" BACKGROUND=\"img/my bg.gif\">x</body></html>"));
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/page.html")),
            QByteArray("<html><body onload=\"f(x => x+1)\" BACKGROUND=\"../img/my bg.gif\" BGCOLOR=\"#000000\">y</body></html>"));
  for (const char* kept : {"http://host/bg.gif", "images/bg.gif", "//cdn/bg.gif"})
    EXPECT_EQ(TSiteReplacer::BackgroundFor(base_ + QStringLiteral("/a/page.html"), QLatin1String(kept)), QLatin1String(kept));
  // Over a file list only the chosen documents change; no image chosen
  // leaves each document's own.
  WriteFile(base_ + QStringLiteral("/a/page.html"), "<html><body background=\"mine.gif\">y</body></html>");
  // With an empty folder the list alone decides what is changed. notes.txt is not a web document,
  // so one page is counted.
  EXPECT_EQ(replacer.UpdateBodyInScope({}, {base_ + QStringLiteral("/a/page.html"), base_ + QStringLiteral("/a/notes.txt")},
                                       SiteBody()),
            1);
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/page.html")),
            QByteArray("<html><body background=\"mine.gif\" BGCOLOR=\"#000000\">y</body></html>"));
  // The same colours again change nothing and write nothing.
  SetOld(base_ + QStringLiteral("/index.html"));
  const QDateTime before = Age(base_ + QStringLiteral("/index.html"));
  // The full image path is turned into the page's relative one before it is compared with what the
  // page has, so the second run finds nothing to do. A comparison with the full path would rewrite
  // the page every time.
  EXPECT_EQ(replacer.UpdateBodyInScope({}, {base_ + QStringLiteral("/index.html")}, SiteBody(base_ + QStringLiteral("/img/my bg.gif"))), 0);
  EXPECT_EQ(Age(base_ + QStringLiteral("/index.html")), before);
}

// The user's way: the site-wide replace's Body button, the Document
// Properties dialog, Yes; three pages keep their own BODY attributes.
TEST_F(SiteReplaceTest, SiteWideColoursKeepEachPagesOwnBodyAttributes) {
  QTemporaryDir dir;
  const QString site = MakeSite(dir.path());
  const QString base = dir.path() + QStringLiteral("/site");
  const QByteArray pages[][2] = {
      {"/index.html", "<BODY onLoad=\"start()\" CLASS=\"home\">i</BODY>"},
      {"/a/page.html", "<BODY CLASS=\"inner\" ID=\"p\" LEFTMARGIN=\"0\" TOPMARGIN=\"4\">p</BODY>"},
      {"/a/deep/more.htm", "<body marginwidth=2 marginheight=3 onload=\"go()\" bgcolor=white>m</body>"},
  };
  for (const auto& page : pages) WriteFile(base + QString::fromLatin1(page[0]), page[1]);
  // The project works with a keyring in memory for the length of the test. It is a local object,
  // so the previous one has to be installed again before the test ends, and after the site is
  // closed.
  TMemoryKeyring keyring;
  IKeyring* const previousKeyring = InstallKeyring(&keyring);
  FakeProjectHost host;
  TTabrixProject project(&host);
  ASSERT_TRUE(project.OpenWebSite(site));
  QStringList dialogs;
  // The hook stands in for the user at every modal dialog and tells the dialogs apart by their
  // class. The names are collected to check that exactly these two appeared, in this order; an
  // unexpected dialog is cancelled and still shows up in the list.
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    dialogs << form.objectName();
    if (auto* replace = qobject_cast<TfrmWSReplace*>(&form)) {
      // The Body button has to close the dialog as accepted by itself. Its result is passed on
      // rather than assumed, so a button that no longer closes the dialog makes the run end as
      // cancelled.
      replace->buttBody->click();
      return replace->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    }
    auto* body = qobject_cast<TfrmDocProperties*>(&form);
    if (!body) return int(mrCancel);
    // FormShow comes first, as it does when the dialog opens, then the user's colour, then done().
    // Only the background is set, so the other colours count as left as shown.
    body->FormShow();
    body->pnlBack->SetText(QStringLiteral("000080"));
    body->done(QDialog::Accepted);
    return int(mrOk);
  });
  ScopedMessageAnswer yes(mrYes);
  project.ReplaceInWebSite();
  SetModalHook(previous);
  project.CloseWebSite();
  InstallKeyring(previousKeyring);
  EXPECT_EQ(dialogs, (QStringList{QStringLiteral("frmWSReplace"), QStringLiteral("frmDocProperties")}));
  // Only the background the user set: each page keeps its own colours.
  EXPECT_EQ(Read(base + QStringLiteral("/index.html")),
            QByteArray("<BODY onLoad=\"start()\" CLASS=\"home\" BGCOLOR=\"#000080\">i</BODY>"));
  EXPECT_EQ(Read(base + QStringLiteral("/a/page.html")),
            QByteArray("<BODY CLASS=\"inner\" ID=\"p\" LEFTMARGIN=\"0\" TOPMARGIN=\"4\" BGCOLOR=\"#000080\">p</BODY>"));
  // The unquoted "white" is replaced by a quoted value in the same place, while marginwidth and
  // marginheight keep their unquoted form.
  EXPECT_EQ(Read(base + QStringLiteral("/a/deep/more.htm")),
            QByteArray("<body marginwidth=2 marginheight=3 onload=\"go()\" bgcolor=\"#000080\">m</body>"));
}

TEST_F(SiteReplaceTest, HeadIsRewrittenOnlyWhenItsContentsChange) {
  WriteFile(base_ + QStringLiteral("/index.html"), "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY></BODY></HTML>");
  WriteFile(base_ + QStringLiteral("/a/page.html"), "<p>no head</p>");
  SetOld(base_ + QStringLiteral("/a/page.html"));
  TMetaModel meta;
  meta.WebSiteMode = true;
  meta.Author = QStringLiteral("Ann");
  TSiteReplacer replacer = Replacer();
  // Only index.html has a HEAD, so one page is counted. A page without one is left as it is and is
  // not given a new HEAD.
  EXPECT_EQ(replacer.UpdateHeadInScope(base_, {}, meta), 1);
  const QByteArray once = Read(base_ + QStringLiteral("/index.html"));
  EXPECT_TRUE(once.contains("Ann")) << once.constData();
  SetOld(base_ + QStringLiteral("/index.html"));
  const QDateTime before = Age(base_ + QStringLiteral("/index.html"));
  // The same information a second time must find the author already there: nothing is counted, and
  // the unchanged time shows that the page was not written either.
  EXPECT_EQ(replacer.UpdateHeadInScope(base_, {}, meta), 0);
  EXPECT_EQ(Age(base_ + QStringLiteral("/index.html")), before);
  EXPECT_EQ(Read(base_ + QStringLiteral("/a/page.html")), "<p>no head</p>");
  // Over a file list, and in an open window as well.
  WriteFile(base_ + QStringLiteral("/a/deep/page.htm"), "<HEAD><TITLE>d</TITLE></HEAD>");
  window_.file = base_ + QStringLiteral("/a/deep/page.htm");
  window_.text = QStringLiteral("<HEAD><TITLE>w</TITLE></HEAD>");
  // The page and its open window both change, but only the page is counted. The titles differ, "d"
  // on disk and "w" in the window, so the check on "w" shows that the window's head is made from
  // its own text and not copied from the file.
  EXPECT_EQ(replacer.UpdateHeadInScope({}, {window_.file}, meta), 1);
  EXPECT_TRUE(Read(window_.file).contains("Ann"));
  EXPECT_TRUE(window_.text.contains(QLatin1String("Ann"))) << window_.text.toStdString();
  EXPECT_TRUE(window_.text.startsWith(QLatin1String("<HEAD><TITLE>w</TITLE>"))) << window_.text.toStdString();
}

// Pages of their own: root-relative backgrounds deep in the site, colours
// of their own or none. The dialog over the site changes only what the user
// set in it, and sets what the user picked even where that is the colour it
// showed first.
TEST_F(SiteReplaceTest, SiteWideBodyWritesWhatTheUserSetAndNothingElse) {
  const QString deep = base_ + QStringLiteral("/a/b/c/d/page.html");
  const QString bare = base_ + QStringLiteral("/a/bare.html");
  const QByteArray deepPage = "<html><body background=\"/img/bg.gif\" bgcolor=white>x</body></html>";
  // What the dialog does to the model when it is used as a user would.
  const auto dialog = [](const std::function<void(TfrmDocProperties&)>& use) {
    // WebSiteMode has to be set before FormShow, so that the form opens as it does over a site.
    // The model is read only after done(), once the dialog has been accepted, and is copied out
    // because the form ends with this function.
    TfrmDocProperties form;
    form.Model.WebSiteMode = true;
    form.FormShow();
    if (use) use(form);
    form.done(QDialog::Accepted);
    return form.Model;
  };
  struct Case {
    // use is what the user does in the open dialog and may be empty, which is why it is tested
    // before the call: calling an empty std::function throws. deep and bare are the two pages as
    // they should be afterwards.
    const char* name;
    std::function<void(TfrmDocProperties&)> use;
    QByteArray deep, bare;
  };
  // The third case picks C0C0C0, the colour the dialog showed first. Comparing the model's colours
  // with the defaults would miss it, so the choice itself has to be remembered. The scheme counts
  // as a choice of all five colours: bgcolor changes in place and the other four are added.
  const Case cases[] = {
      {"OK untouched", {}, deepPage, "<BODY>y</BODY>"},
      {"one colour",
       [](TfrmDocProperties& f) { f.pnlDoc->SetText(QStringLiteral("112233")); },
       "<html><body background=\"/img/bg.gif\" bgcolor=white TEXT=\"#112233\">x</body></html>",
       "<BODY TEXT=\"#112233\">y</BODY>"},
      {"a colour picked as it was shown",
       [](TfrmDocProperties& f) { f.pnlBack->SetText(QStringLiteral("C0C0C0")); },
       "<html><body background=\"/img/bg.gif\" bgcolor=\"#C0C0C0\">x</body></html>",
       "<BODY BGCOLOR=\"#C0C0C0\">y</BODY>"},
      {"the Default scheme",
       [](TfrmDocProperties& f) { f.cmbScheme->setCurrentIndex(0); },
       "<html><body background=\"/img/bg.gif\" bgcolor=\"#C0C0C0\" TEXT=\"#000000\" ALINK=\"#FF0000\" "
       "VLINK=\"#FF00FF\" LINK=\"#0000FF\">x</body></html>",
       "<BODY BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">y</BODY>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both pages start each case anew; otherwise the colours of the case before would still stand
    // in them.
    WriteFile(deep, deepPage);
    WriteFile(bare, "<BODY>y</BODY>");
    const TDocPropertiesModel body = dialog(c.use);
    TSiteReplacer replacer = Replacer();
    replacer.UpdateBodyInScope({}, {deep, bare}, body);
    EXPECT_EQ(Read(deep), c.deep);
    EXPECT_EQ(Read(bare), c.bare);
  }
  // An image the dialog names is placed relative to each page.
  WriteFile(deep, deepPage);
  WriteFile(bare, "<BODY>y</BODY>");
  WriteFile(base_ + QStringLiteral("/img/new.gif"), "GIF89a");
  const TDocPropertiesModel image = dialog([&](TfrmDocProperties& f) {
    f.txtImgFileName->setEditText(base_ + QStringLiteral("/img/new.gif"));
  });
  TSiteReplacer replacer = Replacer();
  replacer.UpdateBodyInScope({}, {deep, bare}, image);
  // The page lies four folders down, in a/b/c/d, so the path climbs four times; a/bare.html climbs
  // once. No colour was touched, so "white" stays and the bare page gets no BGCOLOR.
  EXPECT_EQ(Read(deep), QByteArray("<html><body background=\"../../../../img/new.gif\" bgcolor=white>x</body></html>"));
  EXPECT_EQ(Read(bare), QByteArray("<BODY BACKGROUND=\"../img/new.gif\">y</BODY>"));
}

// Pages with their own description, keywords and author, in both spellings.
// Over a site a field left empty leaves each page's entry as it is; a field
// typed is written into every page.
TEST_F(SiteReplaceTest, SiteWideInformationKeepsEachPagesOwnEntriesUnlessTyped) {
  const QByteArray common = "<META NAME=\"resource-type\" CONTENT=\"document\">\r\n"
                            "<META NAME=\"generator\" CONTENT=\"Brindle Software Tabrix Professional 5\">\r\n";
  const QString named = base_ + QStringLiteral("/index.html"), equiv = base_ + QStringLiteral("/a/page.html");
  // Describes itself with NAME entries in small letters, while the second page uses HTTP-EQUIV in
  // capitals. Each case thus checks that an entry is found in either spelling and replaced where
  // it stands, and that no second entry for the same thing is added beside it.
  const QByteArray namedPage = "<HTML><HEAD><TITLE>Home</TITLE>\r\n" + common +
                               "<meta name=\"description\" content=\"Our home\">\r\n"
                               "<meta name=\"keywords\" content=\"home, start\">\r\n"
                               "<meta name=\"author\" content=\"Bea\">\r\n"
                               "<meta name=\"distribution\" content=\"local\">\r\n</HEAD><BODY>h</BODY></HTML>";
  const QByteArray equivPage = "<HTML><HEAD>" + common +
                               "<META HTTP-EQUIV=\"description\" CONTENT=\"A page\">\r\n"
                               "<META HTTP-EQUIV=\"keywords\" CONTENT=\"page\">\r\n"
                               "<META HTTP-EQUIV=\"author\" CONTENT=\"Cy\">\r\n"
                               "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n</HEAD><BODY>p</BODY></HTML>";
  struct Case {
    const char* name;
    std::function<void(TMetaModel&)> type;
    QByteArray named, equiv;
  };
  // The expected pages are made from copies of the starting ones, since replace() changes the
  // array it is called on. Where an entry is written, UseName decides between NAME and HTTP-EQUIV
  // for that entry alone: with NAME chosen for the description, the other HTTP-EQUIV entries stay
  // as they were. In the last case the second page already has "Global" in the same form, so it
  // comes out unchanged.
  const Case cases[] = {
      {"OK untouched", {}, namedPage, equivPage},
      {"only an author typed",
       [](TMetaModel& m) { m.Author = QStringLiteral("Ann"); },
       QByteArray(namedPage).replace("<meta name=\"author\" content=\"Bea\">", "<META HTTP-EQUIV=\"author\" CONTENT=\"Ann\">"),
       QByteArray(equivPage).replace("CONTENT=\"Cy\"", "CONTENT=\"Ann\"")},
      {"a description typed, NAME chosen",
       [](TMetaModel& m) {
         m.Description = QStringLiteral("Ours");
         m.UseName = true;
       },
       QByteArray(namedPage).replace("<meta name=\"description\" content=\"Our home\">", "<META NAME=\"description\" CONTENT=\"Ours\">"),
       QByteArray(equivPage).replace("<META HTTP-EQUIV=\"description\" CONTENT=\"A page\">", "<META NAME=\"description\" CONTENT=\"Ours\">")},
      {"Local chosen",
       [](TMetaModel& m) { m.Distribution = QStringLiteral("Local"); },
       QByteArray(namedPage).replace("<meta name=\"distribution\" content=\"local\">", "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Local\">"),
       QByteArray(equivPage).replace("CONTENT=\"Global\"", "CONTENT=\"Local\"")},
      {"Global chosen as the box showed it",
       [](TMetaModel& m) { m.DistributionChosen = true; },
       QByteArray(namedPage).replace("<meta name=\"distribution\" content=\"local\">", "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">"),
       equivPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(named, namedPage);
    WriteFile(equiv, equivPage);
    // The dialog as it opens over the site: on no page.
    TMetaModel meta;
    meta.WebSiteMode = true;
    // The model is filled first and the typed values come after, in the order a user meets the
    // dialog.
    meta.ReadHead();
    if (c.type) c.type(meta);
    TSiteReplacer replacer = Replacer();
    replacer.UpdateHeadInScope({}, {named, equiv}, meta);
    EXPECT_EQ(Read(named), c.named);
    EXPECT_EQ(Read(equiv), c.equiv);
  }
}

// Over the web-site tree, the dialog shows the chosen node with its text and
// the image it has in the tree: the site's, a folder open or closed.
TEST_F(SiteReplaceTest, TheChosenNodeShowsWithItsTextAndTreeImage) {
  QTemporaryDir dir;
  const QString site = MakeSite(dir.path());
  TMemoryKeyring keyring;
  IKeyring* const previousKeyring = InstallKeyring(&keyring);
  FakeProjectHost host;
  TTabrixProject project(&host);
  ASSERT_TRUE(project.OpenWebSite(site));
  QStandardItem* root = project.GetProjectNode();
  ASSERT_NE(root, nullptr);
  project.ExpandFolderNode(root);
  QStandardItem* folder = nullptr;
  // The folder is looked up by its text and not by row, so the test does not depend on the order
  // of the tree. The root is expanded before its rows are searched.
  for (int row = 0; row < root->rowCount(); ++row)
    if (root->child(row)->text() == QLatin1String("a")) folder = root->child(row);
  ASSERT_NE(folder, nullptr);
  QString caption;
  QImage shown;
  // Takes the text and picture of the first node in the dialog's tree and then cancels, so no
  // replacement is carried out and the same project can be used for the next round.
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    if (auto* replace = qobject_cast<TfrmWSReplace*>(&form)) {
      const QTreeWidgetItem* node = replace->tvFolder->topLevelItem(0);
      caption = node ? node->text(0) : QString();
      shown = node ? node->icon(0).pixmap(16, 16).toImage() : QImage();
    }
    return int(mrCancel);
  });
  // The folder is tried with two image numbers. The dialog therefore has to take the image the
  // node has at that moment and cannot work it out from the kind of node.
  for (const auto& [node, image] : {std::pair{root, 9}, std::pair{folder, 10}, std::pair{folder, 11}}) {
    node->setData(image, prImageIndex);
    // Makes the node the chosen one, which the dialog then shows.
    project.ShowFolderFiles(node);
    // Emptied before each round, so that a picture left from the round before cannot pass for this
    // one's if the dialog does not come up.
    shown = QImage();
    project.ReplaceInWebSite();
    EXPECT_EQ(caption, node->text()) << image;
    // QIcon has no comparison of its own, so both icons are drawn at the same size and compared as
    // images.
    EXPECT_EQ(shown, ProjectImage(image).pixmap(16, 16).toImage()) << image;
  }
  SetModalHook(previous);
  project.CloseWebSite();
  InstallKeyring(previousKeyring);
}

TEST_F(SiteReplaceTest, DialogKeepsTheTextPanelOpenUntilItsTextsAreUsable) {
  ScopedMessageAnswer answer;
  TWSReplaceModel model;
  TfrmWSReplace form(model, {}, QStringLiteral("site"));
  // The form is never shown, so isVisible() would be false for every control on it. isVisibleTo()
  // asks whether the button would be seen if the form were.
  EXPECT_FALSE(form.buttPublishing->isVisibleTo(&form));
  form.buttTextClick();
  EXPECT_EQ(form.pages->currentIndex(), 1);
  // The first OK finds an empty search text and the second finds two equal texts. Each gives one
  // message and leaves the dialog open.
  form.buttOKClick();
  form.edtFind->setText(QStringLiteral("a"));
  form.edtReplace->setText(QStringLiteral("a"));
  form.buttOKClick();
  ASSERT_EQ(answer.Asked().size(), 2u);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("The search string cannot be blank."));
  EXPECT_EQ(answer.Asked()[1].text, QStringLiteral("Find and Replace text should be different."));
  // 0 is the result of a form that has not been accepted; only the third OK, with two different
  // texts, changes it and hands the choices to the model.
  EXPECT_EQ(form.result(), 0);
  form.edtReplace->setText(QStringLiteral("b"));
  form.buttOKClick();
  EXPECT_EQ(form.result(), int(QDialog::Accepted));
  EXPECT_EQ(model.ReplaceMode, TWSReplaceModel::rmText);
  EXPECT_EQ(model.FindText, QStringLiteral("a"));
}

// The dropped folder "top" and the site's folder of the same name have the same four files, "new"
// in the source and "old" in the target. What a file holds after a copy tells whether it was
// replaced.
class FolderCopyTest : public FreshRegistryTest {
 protected:
  // Some tests call this again between their cases to put back the files and folders the case
  // before has changed.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    source_ = TempPath(QStringLiteral("drop/top"));
    target_ = TempPath(QStringLiteral("site"));
    for (const char* f : {"/f.txt", "/one/f.txt", "/two/f.txt", "/three/f.txt"})
      WriteFile(source_ + QString::fromLatin1(f), "new");
    for (const char* f : {"/top/f.txt", "/top/one/f.txt", "/top/two/f.txt", "/top/three/f.txt"})
      WriteFile(target_ + QString::fromLatin1(f), "old");
  }
  QByteArray At(const char* f) const { return Read(target_ + QString::fromLatin1(f)); }
  QString source_, target_;
  bool stop_ = false;
};

TEST_F(FolderCopyTest, AnswersDecideEachExistingFolder) {
  struct Case {
    int answer;
    int questions;
    const char* top;
    const char* three;
  };
  // Yes is asked four times, for top and its three subfolders, because it holds for one folder
  // only; All is asked once and holds for the rest. No at the top folder keeps everything below it
  // as it was, without further questions.
  const Case cases[] = {
      {mrAll, 1, "new", "new"},
      {mrYes, 4, "new", "new"},
      {mrNo, 1, "old", "old"},
      {mrCancel, 1, "old", "old"},
  };
  for (const Case& c : cases) {
    SetUp();
    ScopedMessageAnswer answer(c.answer);
    TSiteCopier(stop_).CopyFolder(source_, target_);
    EXPECT_EQ(int(answer.Asked().size()), c.questions) << c.answer;
    EXPECT_EQ(At("/top/f.txt"), c.top) << c.answer;
    EXPECT_EQ(At("/top/three/f.txt"), c.three) << c.answer;
  }
}

TEST_F(FolderCopyTest, AllHoldsAcrossNewFoldersAndCancelInASubfolderStopsTheRest) {
  QDir(target_ + QStringLiteral("/top/one")).removeRecursively();
  {
    std::vector<int> answers = {mrYes, mrAll};
    int asked = 0;
    // The first question gets the first answer and every later one the second. asked goes on
    // counting beyond two, so a question too many still fails the check below.
    SetMessageDlgHook([&](const MessageDlgRequest&) { return answers[size_t(std::min(asked++, 1))]; });
    // "one" is new (no question), "three" answers All, "two" asks nothing.
    TSiteCopier(stop_).CopyFolder(source_, target_);
    // The hook refers to the local answers and asked, so it is taken out before they go out of
    // scope.
    SetMessageDlgHook({});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(At("/top/three/f.txt"), "new");
  }
  SetUp();
  // After SetUp the folder "one" exists again, so the first question is for top and the second for
  // "one". Cancel there leaves "one" and also "two", which comes later, as they were, while the
  // file already copied into top stays new.
  std::vector<int> answers = {mrYes, mrCancel};
  int asked = 0;
  SetMessageDlgHook([&](const MessageDlgRequest&) { return answers[size_t(std::min(asked++, 1))]; });
  TSiteCopier(stop_).CopyFolder(source_, target_);
  SetMessageDlgHook({});
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(At("/top/f.txt"), "new");
  EXPECT_EQ(At("/top/one/f.txt"), "old");
  EXPECT_EQ(At("/top/two/f.txt"), "old");
}

TEST_F(FolderCopyTest, AFolderIsNeverCopiedIntoItself) {
  ScopedMessageAnswer answer(mrOk);
  // Copied into its own subfolder, top would appear as one/top and be found again by the walk that
  // is copying it. One message and no such folder are expected instead.
  TSiteCopier(stop_).CopyFolder(source_, source_ + QStringLiteral("/one"));
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(source_ + QStringLiteral("/one/top")));
}

// A file holds the dropped folder's name there: nothing can be copied, and
// the user hears which folder did not go, at the top or further down.
TEST_F(FolderCopyTest, AFileInTheFoldersPlaceIsReported) {
  struct Case {
    const char* label;
    const char* file;      // below target_
    const char* reported;  // the line the box names
  } cases[] = {
      {"the dropped folder itself", "/top", "top (a file of that name is in the way)"},
      {"one of its folders", "/top/two", "two (a file of that name is in the way)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The case before leaves a plain file where SetUp needs a folder, so the target is cleared
    // first. The test for an empty path matters because QDir takes an empty path as the current
    // folder, which would then be deleted.
    if (!target_.isEmpty()) QDir(target_).removeRecursively();
    SetUp();
    QDir(target_ + QString::fromLatin1(c.file)).removeRecursively();
    WriteFile(target_ + QString::fromLatin1(c.file), "a file");
    ScopedMessageAnswer answer(mrAll);
    TSiteCopier(stop_).CopyFolder(source_, target_);
    EXPECT_EQ(At(c.file), "a file");
    // Stops the test here when no message came, since back() on an empty list is undefined.
    ASSERT_FALSE(answer.Asked().empty());
    const QString said = answer.Asked().back().text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("These files could not be copied:"))) << said.toStdString();
    // The text is split into lines and a whole line has to match, so the folder must be named by
    // its own name with the reason after it, "two" and not "top/two".
    EXPECT_TRUE(said.split(QStringLiteral("\r\n")).contains(QString::fromLatin1(c.reported))) << said.toStdString();
  }
}

TEST_F(FolderCopyTest, DroppedFilesAskBeforeReplacing) {
  WriteFile(TempPath(QStringLiteral("drop/a.txt")), "a");
  WriteFile(target_ + QStringLiteral("/top/a.txt"), "old a");
  ScopedMessageAnswer answer(mrNo);
  // Both names already exist in the folder, so there are two questions: a No for a.txt counts for
  // that file only, and f.txt is asked about as well.
  TSiteCopier(stop_).CopyFilesToFolder(target_ + QStringLiteral("/top"),
                                       {TempPath(QStringLiteral("drop/a.txt")), source_ + QStringLiteral("/f.txt")});
  ASSERT_EQ(answer.Asked().size(), 2u);
  EXPECT_EQ(answer.Asked()[0].text,
            QStringLiteral("The file a.txt already exists in this folder. Do you want to replace the existing file?"));
  EXPECT_EQ(At("/top/a.txt"), "old a");
}

TEST_F(FolderCopyTest, ACopyCutShortLeavesTheOldFilesWholeAndIsReported) {
  // The large source files are written before the limit is set, as the limit would cut them short
  // too. At 100000 bytes they go beyond the 1000 allowed, while the three bytes of the other files
  // fit.
  WriteFile(source_ + QStringLiteral("/f.txt"), QByteArray(100000, 'n'));
  WriteFile(source_ + QStringLiteral("/one/f.txt"), QByteArray(100000, 'n'));
  {
    ScopedMessageAnswer all(mrAll);
    const ScopedFileSizeLimit limit(1000);
    TSiteCopier(stop_).CopyFolder(source_, target_);
    ASSERT_FALSE(all.Asked().empty());
    EXPECT_TRUE(all.Asked().back().text.startsWith(QStringLiteral("These files could not be copied:")));
  }
  // A copy written straight over the old file would leave it cut off at the limit. The old text
  // must still be whole, and two/f.txt shows that a failed file does not keep the others from
  // being copied.
  EXPECT_EQ(At("/top/f.txt"), "old");
  EXPECT_EQ(At("/top/one/f.txt"), "old");
  EXPECT_EQ(At("/top/two/f.txt"), "new");
  // The same for files dropped one by one.
  ScopedMessageAnswer yes(mrYes);
  const ScopedFileSizeLimit limit(1000);
  TSiteCopier(stop_).CopyFilesToFolder(target_ + QStringLiteral("/top/one"), {source_ + QStringLiteral("/one/f.txt")});
  EXPECT_EQ(At("/top/one/f.txt"), "old");
  EXPECT_TRUE(yes.Asked().back().text.startsWith(QStringLiteral("These files could not be copied:")));
}

TEST(SiteReplaceTool, BodyColoursGoIntoEachPagesOwnBodyTagAndEachChangedFileIsPrinted) {
  QTemporaryDir dir;
  const QString root = dir.path();
  const QString file = MakeSite(root);
  const QString base = root + QStringLiteral("/site");
  WriteFile(base + QStringLiteral("/index.html"), "<BODY onLoad=\"start()\">i</BODY>");
  WriteFile(base + QStringLiteral("/a/page.html"), "<BODY CLASS=\"inner\" LEFTMARGIN=\"0\">p</BODY>");
  WriteFile(base + QStringLiteral("/a/deep/same.htm"),
            "<BODY BGCOLOR=\"#102030\" TEXT=\"#FFFFFF\" ALINK=\"#FF0000\" VLINK=\"#00FF00\" LINK=\"#0000FF\">s</BODY>");
  // Starts the tool as a process of its own, with a registry file in the test's folder, so
  // settings outside it are left alone, and without need of a screen. Gives the exit code and
  // hands back what was printed on standard output.
  const auto run = [&](const QStringList& arguments, QByteArray& out) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TABRIX_REGISTRY"), root + QStringLiteral("/registry.reg"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(WSITE_PROGRAM), QStringList{QStringLiteral("body"), file} + arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    out = tool.readAllStandardOutput();
    return tool.exitCode();
  };
  const QStringList colours = {"--background", "102030", "--text", "ffffff", "--link", "0000FF", "--active", "FF0000",
                               "--visited", "00FF00"};
  QByteArray out;
  // The folder "a" before the colours limits the run to that part of the site, which is why
  // index.html is still unchanged afterwards.
  ASSERT_EQ(run(QStringList{QStringLiteral("a")} + colours, out), 0);
  EXPECT_EQ(out, (base + QStringLiteral("/a/page.html\n")).toUtf8()) << "a/deep/same.htm had them already";
  // Every colour given is written, the link and active colours too, though
  // they are the dialog's defaults.
  EXPECT_EQ(Read(base + QStringLiteral("/a/page.html")),
            "<BODY CLASS=\"inner\" LEFTMARGIN=\"0\" BGCOLOR=\"#102030\" TEXT=\"#FFFFFF\" ALINK=\"#FF0000\" "
            "VLINK=\"#00FF00\" LINK=\"#0000FF\">p</BODY>");
  EXPECT_EQ(Read(base + QStringLiteral("/index.html")), "<BODY onLoad=\"start()\">i</BODY>");
  // Without a folder the whole site is covered. a/page.html has had its colours since the first
  // run, so only index.html is printed.
  ASSERT_EQ(run(colours, out), 0);
  EXPECT_EQ(out, (base + QStringLiteral("/index.html\n")).toUtf8());
  EXPECT_EQ(Read(base + QStringLiteral("/index.html")),
            "<BODY onLoad=\"start()\" BGCOLOR=\"#102030\" TEXT=\"#FFFFFF\" ALINK=\"#FF0000\" VLINK=\"#00FF00\" "
            "LINK=\"#0000FF\">i</BODY>");
  // A colour by name, an option that does not exist and an option without its value are each
  // refused with exit code 1.
  for (const QStringList& wrong : {QStringList{"--text", "white"}, QStringList{"--colour", "000000"}, QStringList{"--text"}}) {
    EXPECT_EQ(run(wrong, out), 1) << wrong.join(u' ').toStdString();
  }
}

// A page that is a link to a file outside the site is named on standard
// error and left as it is.
TEST(SiteReplaceTool, ReplacesAcrossTheSiteAndPrintsTheClosingMessage) {
  QTemporaryDir dir;
  const QString root = dir.path();
  const QString file = MakeSite(root);
  WriteFile(root + QStringLiteral("/site/a/page.html"), "<p>old old</p>");
  WriteFile(root + QStringLiteral("/site/index.html"), "<p>old</p>");
  WriteFile(root + QStringLiteral("/private/notes.html"), "<p>old</p>");
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/private/notes.html"), root + QStringLiteral("/site/a/notes.html")));
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TABRIX_REGISTRY"), root + QStringLiteral("/registry.reg"));
  tool.setProcessEnvironment(env);
  // The last argument keeps the run to the folder "a": both changes are in a/page.html, and the
  // "old" in index.html stays.
  tool.start(QStringLiteral(WSITE_PROGRAM), {QStringLiteral("replace"), file, QStringLiteral("old"), QStringLiteral("new"),
                                             QStringLiteral("a")});
  ASSERT_TRUE(tool.waitForFinished(30000));
  // Reading empties the channel, so the text is kept for the two places that need it. A skipped
  // page is reported here while the exit code stays 0 and standard output holds the closing
  // message alone.
  const QByteArray err = tool.readAllStandardError();
  EXPECT_EQ(tool.exitCode(), 0) << err.constData();
  EXPECT_EQ(tool.readAllStandardOutput(), "Tabrix has made 2 changes.\n");
  EXPECT_EQ(Read(root + QStringLiteral("/site/index.html")), "<p>old</p>");
  EXPECT_EQ(Read(root + QStringLiteral("/private/notes.html")), "<p>old</p>");
  EXPECT_TRUE(err.contains(("skipped " + root + "/site/a/notes.html: outside the web site's folder").toUtf8()))
      << err.constData();
}

}  // namespace
}  // namespace tabrix::test
