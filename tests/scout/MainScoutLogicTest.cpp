// The preview pane's logic without widgets: the width box, the separator's
// clamps, the pane modes with both toolbar forms, the ruler, when a document
// is pushed, what the address box shows, and the queue of a busy browser.

#include "scout/uPreviewPane.h"

#include <gtest/gtest.h>

using namespace tabrix::scout;

namespace {

// A room of 600 pixels with the pane in its lower third.
TPreviewPaneLogic Split() {
  // The room must be set before ArrangePreview runs, because mode 2 computes the place from it:
  // two thirds of 600 puts the top at 400 and leaves a height of 200.
  TPreviewPaneLogic pane;
  pane.RoomTop = 0;
  pane.RoomBottom = 600;
  pane.Visible = true;
  pane.ArrangePreview(2, std::nullopt);
  // The split is remembered by hand here. Later calls to RestoreSplit and ShowPane(true) are
  // expected to come back to this 400.
  pane.SavedTop = pane.Top;
  return pane;
}

TEST(MainScoutLogicTest, WidthBoxClampsAndEmptiesForText) {
  struct TCase {
    const char* text;
    std::optional<int> width;
    std::optional<QString> box;
  };
  // The third column is the text to write back into the box, and nullopt means the box is left as
  // typed. Thus "abc" is wiped with an empty string while an already empty box is not touched, and
  // neither yields a width. The last number does not fit a 32-bit int, yet it must clamp to 10000
  // like 20000 does, not count as unreadable.
  const TCase cases[] = {
      {"20000", 10000, QStringLiteral("10000")},
      {"10000", 10000, std::nullopt},
      {"0", 1, QStringLiteral("1")},
      {"-5", 1, QStringLiteral("1")},
      {"640", 640, std::nullopt},
      {"abc", std::nullopt, QString()},
      {"99999999999999", 10000, QStringLiteral("10000")},
      {"", std::nullopt, std::nullopt},
  };
  for (const TCase& c : cases) {
    const auto change = TPreviewPaneLogic::WidthEditChange(QString::fromLatin1(c.text));
    EXPECT_EQ(change.Width, c.width) << c.text;
    EXPECT_EQ(change.BoxText, c.box) << c.text;
  }
}

TEST(MainScoutLogicTest, SplitSitsTwoThirdsDownOrBelowTheActiveDocument) {
  TPreviewPaneLogic pane = Split();
  EXPECT_EQ(pane.Top, 400);
  EXPECT_EQ(pane.Height, 200);
  // With a second argument the top is taken from it instead of from the two-thirds rule, and the
  // height fills the rest of the room: 600 - 250 = 350.
  pane.ArrangePreview(2, 250);
  EXPECT_EQ(pane.Top, 250);
  EXPECT_EQ(pane.Height, 350);
  // Mode 0 leaves the height alone; mode 1 reaches the pane down to the room's bottom.
  pane.RoomBottom = 700;
  // The room has just grown to 700, so the two modes can be told apart: mode 0 keeps 350 and the
  // pane still ends at 600, while mode 1 keeps the top at 250 and stretches the height to 700 -
  // 250 = 450.
  pane.ArrangePreview(0, std::nullopt);
  EXPECT_EQ(pane.Height, 350);
  pane.ArrangePreview(1, std::nullopt);
  EXPECT_EQ(pane.Top, 250);
  EXPECT_EQ(pane.Height, 450);
}

TEST(MainScoutLogicTest, SeparatorStopsAtTheRoomsTopAndWhereOnlyTheToolbarShows) {
  TPreviewPaneLogic pane = Split();
  pane.BeginSeparatorDrag();
  // DragPos is an offset from the pane's current top. Here 400 - 150 = 250 is inside the room and
  // is accepted; the next move would give 400 - 1000 = -600 and is refused, so the offset stays at
  // -150.
  pane.MoveSeparatorDrag(-150);
  EXPECT_EQ(pane.DragPos, -150);
  // Beyond the top the line stays where it last was.
  pane.MoveSeparatorDrag(-1000);
  EXPECT_EQ(pane.DragPos, -150);
  // Writing the offset directly goes round the check in MoveSeparatorDrag, so that the clamp in
  // EndSeparatorDrag is tested by itself: -600 becomes the room's top, 0, and the new place is
  // also saved as the split.
  pane.DragPos = -1000;
  pane.EndSeparatorDrag(false);
  EXPECT_EQ(pane.Top, 0);
  EXPECT_EQ(pane.Height, 600);
  EXPECT_EQ(pane.SavedTop, 0);
  EXPECT_EQ(pane.PaneMode, pmSplit);

  pane.BeginSeparatorDrag();
  pane.DragPos = 5000;
  pane.EndSeparatorDrag(false);
  // At its lowest the pane keeps a height of toolbar, separator and bevel less one pixel, hence
  // the + 1 in the top. It is the same height that pmEditorMax gives in the tests below.
  const int lowest = 600 - kFullToolbarHeight - kSeparatorHeight - kBevelHeight + 1;
  EXPECT_EQ(pane.Top, lowest);
  EXPECT_EQ(pane.Top + pane.Height, 600) << "the bottom edge stays";
  EXPECT_EQ(pane.SavedTop, lowest);
}

TEST(MainScoutLogicTest, PaneModesAndRestoringTheSplit) {
  TPreviewPaneLogic pane = Split();
  pane.SetPaneMode(pmPreviewMax);
  EXPECT_EQ(pane.Top, 0);
  EXPECT_EQ(pane.Height, 600);
  pane.SetPaneMode(pmEditorMax);
  // The maximized editor leaves the pane its smallest height, pushed against the room's bottom.
  // SavedTop must survive both mode changes, or RestoreSplit would have no 400 to return to.
  EXPECT_EQ(pane.Height, kFullToolbarHeight + kSeparatorHeight + kBevelHeight - 1);
  EXPECT_EQ(pane.Top + pane.Height, 600);
  EXPECT_EQ(pane.SavedTop, 400) << "only a drag or a restore remembers the split";
  pane.RestoreSplit();
  EXPECT_EQ(pane.Top, 400);
  EXPECT_EQ(pane.Height, 200);
  EXPECT_EQ(pane.PaneMode, pmSplit);
}

TEST(MainScoutLogicTest, EditorMaximizedStaysReducedAcrossToolbarForms) {
  TPreviewPaneLogic pane = Split();
  pane.SetPaneMode(pmEditorMax);
  // ExpandToolbar does two things: it returns the form for the widgets to take on, and it refits
  // the pane when the current mode's height depends on the toolbar. In pmEditorMax the height
  // therefore shrinks with the 8 pixel bar and grows again with the full one, the bottom staying
  // at 600.
  const TToolbarForm compact = pane.ExpandToolbar(false);
  EXPECT_EQ(compact.Height, 8);
  EXPECT_FALSE(compact.NavigationVisible);
  EXPECT_FALSE(compact.AddressVisible);
  EXPECT_TRUE(compact.RefreshOnRightPanel);
  EXPECT_EQ(compact.RefreshGlyph, QStringLiteral("bmpSmallScoutRefresh"));
  EXPECT_EQ(pane.Height, 8 + kSeparatorHeight + kBevelHeight - 1);
  const TToolbarForm full = pane.ExpandToolbar(true);
  EXPECT_EQ(full.ShowScoutGlyph, QStringLiteral("bmpScoutCollapse"));
  EXPECT_EQ(full.MinGlyph, QStringLiteral("bmpScoutBigDown"));
  EXPECT_EQ(pane.Height, kFullToolbarHeight + kSeparatorHeight + kBevelHeight - 1);
  EXPECT_EQ(pane.Top + pane.Height, 600);
  // In the split view a form change leaves the pane where it is.
  pane.RestoreSplit();
  pane.ExpandToolbar(false);
  EXPECT_EQ(pane.Top, 400);
}

TEST(MainScoutLogicTest, BottomChangesFollowTheModeUnlessLayoutIsHeld) {
  TPreviewPaneLogic pane = Split();
  // While layout is held, BottomResized changes nothing: the height stays 200 although the room
  // now ends at 500. After layout is enabled BottomResized is called again, and the split keeps
  // its top at 400 and gives up height, 500 - 400 = 100.
  pane.LayoutEnabled = false;
  pane.RoomBottom = 500;
  pane.BottomResized();
  EXPECT_EQ(pane.Height, 200);
  pane.LayoutEnabled = true;
  pane.BottomResized();
  EXPECT_EQ(pane.Top, 400);
  EXPECT_EQ(pane.Height, 100);
  pane.SetPaneMode(pmEditorMax);
  pane.RoomBottom = 800;
  pane.BottomResized();
  EXPECT_EQ(pane.Top + pane.Height, 800);
  EXPECT_EQ(pane.Height, kFullToolbarHeight + kSeparatorHeight + kBevelHeight - 1);
  // A hidden pane is parked with its top at the room's bottom, 900. Showing it brings back the
  // split at 400 with height 900 - 400 = 500, even though the editor was maximized when it was
  // hidden.
  pane.ShowPane(false);
  pane.RoomBottom = 900;
  pane.BottomResized();
  EXPECT_EQ(pane.Top, 900);
  pane.ShowPane(true);
  EXPECT_EQ(pane.Top, 400);
  EXPECT_EQ(pane.Height, 500);
}

TEST(MainScoutLogicTest, HidingAndShowingTheRulerKeepsThePageWidth) {
  TPreviewPaneLogic pane;
  pane.PageWidth = 640;
  pane.ApplyRuler(false);
  EXPECT_EQ(pane.SavedViewerWidth, 640 + kRulerSize) << "the splitter stands right of the vertical ruler";
  EXPECT_FALSE(pane.BevelVisible);
  pane.ApplyRuler(true);
  EXPECT_EQ(pane.PageWidth, 640);
  EXPECT_TRUE(pane.BevelVisible);
  // The second round guards against drift: if the ruler's size were added on hiding but not taken
  // off on showing, the page would grow by one ruler each time.
  pane.ApplyRuler(false);
  pane.ApplyRuler(true);
  EXPECT_EQ(pane.PageWidth, 640);
}

TEST(MainScoutLogicTest, UpdatePushesOnlyAChangedDocumentWithinTheSizeLimit) {
  TPushQuery ready;
  // The base query meets the conditions for a push, and each case below changes a copy of it, so a
  // refusal can be traced to the members that case sets. Its 20 KB pass here because the size
  // limit counts only when DisableSize is set.
  ready.HasDocument = ready.DocumentSetup = ready.PaneVisible = ready.ScoutDirty = true;
  ready.DocumentLength = 20 * 1024;
  EXPECT_TRUE(ShouldPushDocument(ready));
  auto with = [&](auto change) {
    TPushQuery q = ready;
    change(q);
    return ShouldPushDocument(q);
  };
  EXPECT_FALSE(with([](TPushQuery& q) { q.ScoutDirty = false; }));
  EXPECT_FALSE(with([](TPushQuery& q) { q.HasDocument = false; }));
  EXPECT_FALSE(with([](TPushQuery& q) { q.DocumentSetup = false; }));
  EXPECT_FALSE(with([](TPushQuery& q) { q.PaneVisible = false; }));
  EXPECT_FALSE(with([](TPushQuery& q) { q.DisableSize = true; }));
  EXPECT_TRUE(with([](TPushQuery& q) {
    q.DisableSize = true;
    q.DocumentLength = 10 * 1024;
  })) << "exactly at the limit is still pushed";
  // Raising the limit to 20 KB lets the same 20 * 1024 bytes through, since a length equal to the
  // limit is accepted.
  EXPECT_TRUE(with([](TPushQuery& q) { q.FileSizeLimitKB = 20; q.DisableSize = true; }));
}

TEST(MainScoutLogicTest, AddressBoxAfterAHistoryChange) {
  TAddressQuery base;
  base.UntitledPreviewFile = QStringLiteral("/tmp/tabrix-1/~txprev.htm");
  base.PlaceholderFile = QStringLiteral("/home/u/.local/share/tabrix/TXTMP.HTM");
  base.HasDocument = true;
  base.ActivePreviewFile = QStringLiteral("/site/~txprev.htm");
  base.ActiveFileName = QStringLiteral("/site/index.html");
  base.BoxText = QStringLiteral("typed");
  struct TCase {
    QString newest;
    bool hasDocument;
    QString box;
  };
  // The untitled preview file becomes a word, and the active page's preview file, even as a file
  // URL, becomes the page's own name. A foreign address leaves typed text alone while a document
  // is open and replaces it otherwise. The placeholder empties the box; its name here differs from
  // the base query in case, so the comparison must ignore case.
  const TCase cases[] = {
      {QStringLiteral("/tmp/tabrix-1/~txprev.htm"), true, QStringLiteral("Untitled")},
      {QStringLiteral("file:///site/~txprev.htm"), true, QStringLiteral("/site/index.html")},
      {QStringLiteral("/site/index.html"), true, QStringLiteral("/site/index.html")},
      {QStringLiteral("http://example.org/"), true, QStringLiteral("typed")},
      {QStringLiteral("http://example.org/"), false, QStringLiteral("http://example.org/")},
      {QStringLiteral("/home/u/.local/share/tabrix/txtmp.htm"), false, QString()},
      {QString(), true, QStringLiteral("typed")},
  };
  for (const TCase& c : cases) {
    TAddressQuery q = base;
    q.Newest = c.newest;
    q.HasDocument = c.hasDocument;
    EXPECT_EQ(AddressAfterHistoryChange(q), c.box) << c.newest.toStdString();
  }
}

TEST(MainScoutLogicTest, WaitingPushKeepsOnlyTheLatestTextAndRunsOnce) {
  TPendingPush pending;
  EXPECT_FALSE(pending.Waiting());
  pending.Queue({QStringLiteral("/a/~txprev.htm"), QStringLiteral("first"), true, true, true});
  pending.Queue({QStringLiteral("/a/~txprev.htm"), QStringLiteral("second"), true, false, true});
  ASSERT_TRUE(pending.Waiting());
  // Take hands over the merged push and empties the queue, which is why the second Take at the end
  // yields nothing.
  const auto push = pending.Take();
  ASSERT_TRUE(push);
  EXPECT_EQ(push->Text, QStringLiteral("second"));
  EXPECT_TRUE(push->Report) << "an error the user asked to see is still shown";
  EXPECT_FALSE(pending.Take());
}

// A second push that replaces a waiting one before it was taken still
// does what the first asked of the showing: a newly opened page starts at
// its top whatever the later typing's push says.
TEST(MainScoutLogicTest, MergedPushKeepsWhatTheWaitingOneAskedOfTheShowing) {
  struct Case {
    const char* name;
    bool firstFromTop, firstKeep, secondFromTop, secondKeep;
    bool fromTop, keep;
  } cases[] = {
      {"new page, then typing in it", true, false, false, true, true, false},
      {"typing, then another page", false, true, true, false, true, false},
      {"typing twice", false, true, false, true, false, true},
  };
  // In these rows FromTop holds if either push asked for it, and KeepPositions holds only if both
  // did. Typing after a new page gives true or false = true for the first, and false and true =
  // false for the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPendingPush pending;
    TPendingPush::TPush first{QStringLiteral("/a/~txprev.htm"), QStringLiteral("first"), c.firstKeep};
    first.FromTop = c.firstFromTop;
    TPendingPush::TPush second{QStringLiteral("/a/~txprev.htm"), QStringLiteral("second"), c.secondKeep};
    second.FromTop = c.secondFromTop;
    pending.Queue(first);
    pending.Queue(second);
    const auto push = pending.Take();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->Text, QStringLiteral("second"));
    EXPECT_EQ(push->FromTop, c.fromTop);
    EXPECT_EQ(push->KeepPositions, c.keep);
  }
}

// A preview file that cannot be written beside its page: the page's own
// file is shown in its place, and the status line says so; an untitled page,
// or one whose file is gone, shows nothing new and the status line says why.
TEST(MainScoutLogicTest, APreviewFileThatCannotBeWrittenShowsThePageItselfOrSaysWhy) {
  const QString why = QStringLiteral("Permission denied");
  const TUnwrittenPreview saved = PreviewOfUnwrittenFile(QStringLiteral("/usr/share/doc/x/index.html"), true, why);
  EXPECT_EQ(saved.Show, QStringLiteral("/usr/share/doc/x/index.html"));
  EXPECT_TRUE(saved.Say.contains(QStringLiteral("/usr/share/doc/x/index.html")) && saved.Say.contains(why))
      << saved.Say.toStdString();
  // An empty name stands for an untitled page, and a name with isFile false for a page whose file
  // is gone. Neither leaves a file to show, so Show stays empty and the reason is all the user
  // gets.
  for (const auto& [page, isFile] : {std::pair{QString(), false}, std::pair{QStringLiteral("/gone/page.html"), false}}) {
    const TUnwrittenPreview none = PreviewOfUnwrittenFile(page, isFile, why);
    EXPECT_TRUE(none.Show.isEmpty());
    EXPECT_TRUE(none.Say.contains(why)) << none.Say.toStdString();
  }
}

TEST(MainScoutLogicTest, PlaceholderPage) {
  // The text is compared whole, line ends included. The window tests look for its heading in the
  // browser's source to recognise the placeholder.
  EXPECT_EQ(PlaceholderHTML(),
            QStringLiteral("<HTML>\r\n<BODY  BGCOLOR=\"#FFFFFF\">\r\n<CENTER>\r\n<FONT FACE=\"Tahoma\" SIZE=\"-1\" "
                           "COLOR=\"#808080\"><B>SCOUT Internal Preview Area</B></FONT>\r\n\r\n</CENTER>\r\n</BODY>"
                           "\r\n</HTML>"));
}

}  // namespace
