/*
 * Drives the list of open document windows and checks that the list, the tab bar and the active
 * window stay in step. Each test starts from an empty list built and installed by the fixture,
 * opens copies of fixture files in the test's own folder, and compares what the list reports. Two
 * orders matter: the list runs from the window focused last to the one focused longest ago, while
 * tabs stay in opening order. Closing tests script the message answers first, because a changed
 * document asks before it goes.
 */
#include "document/DocumentTestSupport.h"
#include "common/DocumentListQuery.h"
#include "common/uOptions.h"

#include <unistd.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class DocumentListTest : public DocumentTest {
 protected:
  // A failed open is reported but the null is still returned, so callers that use the window at
  // once rely on the open having worked. The content is the same for each name, so windows differ
  // only by path.
  TfrmDoc* Open(const QString& name) {
    TfrmDoc* doc = FindOrOpenDocument(CopyFixture("crlf.htm", name));
    EXPECT_NE(doc, nullptr);
    return doc;
  }
};

TEST_F(DocumentListTest, EmptyListFindsNothing) {
  EXPECT_EQ(mdi_->Count(), 0);
  EXPECT_EQ(mdi_->Documents(0), nullptr);
  EXPECT_EQ(mdi_->ActiveDocument(), nullptr);
  EXPECT_EQ(mdi_->FindByFileName(""), nullptr);
}

TEST_F(DocumentListTest, IndexZeroIsTheWindowFocusedLast) {
  TfrmDoc* a = Open("a.htm");
  TfrmDoc* b = Open("b.htm");
  TfrmDoc* c = Open("c.htm");
  ASSERT_EQ(mdi_->Count(), 3);
  EXPECT_EQ(mdi_->ActiveDocument(), c);
  EXPECT_EQ(mdi_->Documents(0), c);
  EXPECT_EQ(mdi_->Documents(2), a);
  EXPECT_EQ(mdi_->Documents(3), nullptr);
  EXPECT_EQ(mdi_->Documents(-1), nullptr);

  // Moving a from index 2 to the front pushes the others down without changing their order: c, b,
  // a becomes a, c, b.
  mdi_->BringToFront(a);
  EXPECT_EQ(mdi_->ActiveDocument(), a);
  EXPECT_EQ(mdi_->Documents(0), a);
  EXPECT_EQ(mdi_->Documents(1), c);
  EXPECT_EQ(mdi_->Documents(2), b);
  // Tabs keep the order the windows got them in.
  EXPECT_EQ(TabCaptions(), (QStringList{"a.htm", "b.htm", "c.htm"}));
}

TEST_F(DocumentListTest, FileNamesCompareExactlyAndEmptyComponentsCountForNothing) {
  TfrmDoc* lower = Open("index.htm");
  // The two names differ only in case, so the file system must keep them as separate files for
  // this test to hold.
  Open("Index.htm");
  EXPECT_EQ(mdi_->FindByFileName(TempPath("index.htm")), lower);
  EXPECT_EQ(mdi_->FindByFileName(TempPath("INDEX.HTM")), nullptr);
  const QString doubled = QString(TempPath("index.htm")).replace(QLatin1Char('/'), QStringLiteral("//"));
  EXPECT_EQ(mdi_->FindByFileName(doubled), lower);
  EXPECT_EQ(mdi_->FindByFileName(TempPath("sub/../index.htm")), nullptr);
}

TEST_F(DocumentListTest, OfTwoWindowsWithOneNameTheOneFocusedLongerAgoIsFound) {
  TfrmDoc* first = NewDocument();
  TfrmDoc* second = NewDocument();
  EXPECT_EQ(mdi_->Documents(0), second);
  // Both new windows match the empty name. The list is second, first, so the match with the higher
  // index wins.
  EXPECT_EQ(mdi_->FindByFileName(""), first);
}

TEST_F(DocumentListTest, OpeningAFileTwiceBringsItsWindowForward) {
  const QString page = CopyFixture("crlf.htm", "page.htm");
  TfrmDoc* doc = FindOrOpenDocument(page);
  Open("other.htm");
  ASSERT_EQ(mdi_->ActiveDocument()->FileName(), TempPath("other.htm"));

  QString doubled = page;
  doubled.insert(doubled.lastIndexOf('/'), '/');
  EXPECT_EQ(FindOrOpenDocument(doubled), doc);
  EXPECT_EQ(mdi_->Count(), 2);
  EXPECT_EQ(mdi_->ActiveDocument(), doc);
  EXPECT_EQ(tabs_->currentIndex(), mdi_->TabIndexOf(doc));
}

// A second window on one file would let an edit saved from one be lost by a
// save from the other: a folder reached through a link, or a hard link,
// names the file already open.
TEST_F(DocumentListTest, AnotherNameOfAnOpenFileBringsItsWindowForward) {
  ASSERT_TRUE(QDir().mkpath(TempPath("real")));
  const QString page = CopyFixture("crlf.htm", "real/page.htm");
  ASSERT_TRUE(QFile::link(TempPath("real"), TempPath("linked")));
  ASSERT_EQ(::link(QFile::encodeName(page), QFile::encodeName(TempPath("hard.htm"))), 0);
  TfrmDoc* doc = FindOrOpenDocument(page);
  ASSERT_NE(doc, nullptr);
  TfrmDoc* other = Open("other.htm");
  for (const QString& name : {TempPath("linked/page.htm"), TempPath("hard.htm")}) {
    SCOPED_TRACE(name.toStdString());
    // Needed in each round: after the first one doc is already in front, and the active window
    // check would pass without the open doing anything.
    mdi_->BringToFront(other);
    EXPECT_EQ(FindOrOpenDocument(name), doc);
    EXPECT_EQ(mdi_->Count(), 2);
    EXPECT_EQ(mdi_->ActiveDocument(), doc);
  }
  // A copy with the same text is another file.
  EXPECT_NE(Open("copy.htm"), doc);
  EXPECT_EQ(mdi_->Count(), 3);
}

TEST_F(DocumentListTest, OpeningSeveralSelectsTheLastAndSkipsWhatIsOpen) {
  TfrmDoc* a = Open("a.htm");
  // One window is already open for a.htm, so only two are added and the count is 3.
  OpenDocuments({TempPath("a.htm"), CopyFixture("lf.htm", "b.htm"), CopyFixture("cr.htm", "c.htm")});
  EXPECT_EQ(mdi_->Count(), 3);
  EXPECT_EQ(mdi_->FindByFileName(TempPath("a.htm")), a);
  EXPECT_EQ(tabs_->tabText(tabs_->currentIndex()), "c.htm");
}

TEST_F(DocumentListTest, AspPagesOpenWithoutSyntaxHighlighting) {
  EXPECT_EQ(Open("page.ASP")->rtfDoc()->HighlightStyle(), 0);
  EXPECT_EQ(Open("page.htm")->rtfDoc()->HighlightStyle(), 1);
  TabrixOptions().SetHTMLSyntax(false);
  TabrixOptions().SetHTMLTagColor(true);
  EXPECT_EQ(Open("other.asp")->rtfDoc()->HighlightStyle(), 2);
}

TEST_F(DocumentListTest, AMissingFileLeavesNoWindowOrTab) {
  EXPECT_EQ(FindOrOpenDocument(TempPath("missing.htm")), nullptr);
  Flush();
  EXPECT_EQ(mdi_->Count(), 0);
  EXPECT_EQ(tabs_->count(), 0);
  EXPECT_TRUE(area_->subWindowList().isEmpty());
}

TEST_F(DocumentListTest, TabsFollowRenamesAndCloses) {
  TfrmDoc* doc = Open("a.htm");
  mdi_->RenameTab(doc, "renamed");
  EXPECT_EQ(TabCaptions(), QStringList{"renamed"});
  EXPECT_EQ(mdi_->TabIndexOf(doc), 0);
  ScopedMessageSequence none({mrNo});
  ASSERT_TRUE(doc->CloseDocument());
  EXPECT_TRUE(TabCaptions().isEmpty());
  // Must come before Flush, which lets the closed window go and would leave doc dangling. A window
  // without a tab must not gain one by being renamed.
  mdi_->RenameTab(doc, "again");
  EXPECT_TRUE(TabCaptions().isEmpty());
  Flush();
  EXPECT_TRUE(area_->subWindowList().isEmpty());
}

TEST_F(DocumentListTest, ClickingATabBringsItsWindowForward) {
  TfrmDoc* a = Open("a.htm");
  Open("b.htm");
  emit tabs_->tabBarClicked(0);
  EXPECT_EQ(mdi_->ActiveDocument(), a);
}

TEST_F(DocumentListTest, SharedRoutinesSeeTheActiveDocument) {
  TMDIListQuery query;
  EXPECT_EQ(query.Count(), 0);
  TfrmDoc* doc = Open("a.htm");
  EXPECT_EQ(query.Count(), 1);
  EXPECT_EQ(query.ActiveText(), doc->Text());
  // The second argument is a length, not an end, so this selects characters 2 to 4.
  query.SetSelection(2, 3);
  EXPECT_EQ(query.SelStart(), 2);
  EXPECT_EQ(query.SelLength(), 3);
}

TEST_F(DocumentListTest, CloseAllStopsAtTheFirstCancel) {
  TfrmDoc* a = Open("a.htm");
  TfrmDoc* b = Open("b.htm");
  TfrmDoc* c = Open("c.htm");
  for (TfrmDoc* doc : {a, b, c}) doc->InsertTextAt("x", 0);
  // The list is c, b, a from index 0. No closes a, then Cancel on b ends the run, which leaves b
  // and c open and c not asked about.
  ScopedMessageSequence answers({mrNo, mrCancel});
  EXPECT_FALSE(CloseAllDocuments());
  EXPECT_FALSE(ClosingAll());
  // From the last index down: the window focused longest ago is asked first.
  EXPECT_EQ(answers.asked, (std::vector<QString>{"Save changes to a.htm?", "Save changes to b.htm?"}));
  EXPECT_EQ(mdi_->Count(), 2);
  EXPECT_EQ(mdi_->FindByFileName(TempPath("a.htm")), nullptr);
  EXPECT_NE(mdi_->FindByFileName(TempPath("c.htm")), nullptr);
}

TEST_F(DocumentListTest, CloseAllClosesEveryWindow) {
  Open("a.htm")->InsertTextAt("x", 0);
  Open("b.htm");
  ScopedMessageSequence answers({mrNo});
  EXPECT_TRUE(CloseAllDocuments());
  EXPECT_EQ(mdi_->Count(), 0);
  // Only a.htm was changed, so b.htm closes without a question.
  EXPECT_EQ(answers.asked.size(), 1u);
}

}  // namespace
