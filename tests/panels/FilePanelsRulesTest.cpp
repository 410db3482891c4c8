// The file panels' decisions without widgets: the Local Files layout with
// and without its key, the file-list pop-up by selection, file type and
// documents, the double-click and drop tables, the splitter clamp; the
// Internet tree pop-up per level, the site buttons, the list pop-ups, the
// rename refusals, the column widths, the drop table, the upload names and
// the upload walk's answers; the bookmark cache clearing and the up buttons;
// the Kitbagz view switch and its stored style.
#include "common/uRegistry.h"
#include "common/uTreeDrag.h"
#include "panels/uFilePanelsRules.h"
#include "platform/MessageDlg.h"
#include "support/MessageAnswers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>

using namespace tabrix;

namespace {

// Opening for writing makes the file but not its folder, so the folders are made first. A failed
// ASSERT_TRUE ends this function only; the calling test runs on with the failure recorded.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Disabled items are among these captions, since only hidden ones are left out; the tests check
// Enabled separately.
QStringList Visible(const TPopupState& state) { return VisibleCaptions(state); }

// The tests on this fixture expect to find no stored layout at their start. Those that touch no
// registry use plain TEST instead.
class FilePanelsLayoutTest : public test::FreshRegistryTest {};

TEST_F(FilePanelsLayoutTest, LocalFilesWithoutTheKeyKeepsTheDefaultsAndReadsWhatIsStored) {
  // With nothing stored, -1 stands for "no split known", so that a real position is never mistaken
  // for a missing one.
  TLocalFilesLayout none = ReadLocalFilesLayout();
  EXPECT_FALSE(none.KeyFound);
  EXPECT_EQ(none.Filter, 1);
  EXPECT_EQ(none.ListState, 0);
  EXPECT_EQ(none.Split, -1) << "a third of the panel is the builder's";

  // Only the values written at once: the rest keep their defaults.
  WriteLocalFilesValue(QStringLiteral("List State"), 3);
  // A single written value is enough to make the key exist. KeyFound therefore does not promise
  // that the other values are there, and each of them falls back to its own default.
  TLocalFilesLayout some = ReadLocalFilesLayout();
  EXPECT_TRUE(some.KeyFound);
  EXPECT_EQ(some.ListState, 3);
  EXPECT_EQ(some.Filter, 1);
  EXPECT_TRUE(some.Folder.isEmpty());

  // The fields go in by position: after the leading true come the folder, the split 120, the
  // filter 4 and the list state 2.
  WriteLocalFilesLayout({true, QStringLiteral("/tmp"), 120, 4, 2});
  const TLocalFilesLayout all = ReadLocalFilesLayout();
  EXPECT_EQ(all.Folder, "/tmp");
  EXPECT_EQ(all.Split, 120);
  EXPECT_EQ(all.Filter, 4);
  EXPECT_EQ(all.ListState, 2);

  // Writing does not check the range; reading does. The 3 stored earlier came back as it was,
  // while 9 comes back as 0.
  WriteLocalFilesValue(QStringLiteral("List State"), 9);
  EXPECT_EQ(ReadLocalFilesLayout().ListState, 0) << "a style out of range falls back to large icons";
}

TEST_F(FilePanelsLayoutTest, InternetColumnsReadOnlyWithTheSubkeyAndAMissingWidthIsFifty) {
  EXPECT_FALSE(ReadInternetLayout().KeyFound);
  {
    // The block ends the life of this registry object, and with it its hold on the section, before
    // the layout is read.
    TTabrixReg reg;
    ASSERT_TRUE(reg.OpenSection(QStringLiteral("Config\\Resource\\Internet"), true));
    reg.WriteInteger(QStringLiteral("List State"), 2);
  }
  TInternetLayout noColumns = ReadInternetLayout();
  EXPECT_TRUE(noColumns.KeyFound);
  // Two defaults must be kept apart. Without the Columns subkey the widths stay at 100; once the
  // subkey exists, a value missing from it reads as 50.
  EXPECT_FALSE(noColumns.ColumnsFound);
  EXPECT_EQ(noColumns.ListState, 2);
  EXPECT_EQ(noColumns.Columns[0], 100) << "the creation widths stay";
  {
    TTabrixReg reg;
    ASSERT_TRUE(reg.OpenSection(QStringLiteral("Config\\Resource\\Internet\\Columns"), true));
    // Six of the seven widths are written. Column 4 is left out because its value is named "UID",
    // so it is the one that must come back as 50.
    for (const char* name : {"Name", "Size", "Type", "Modified", "Owner", "Group"}) reg.WriteInteger(QString::fromLatin1(name), 77);
  }
  const TInternetLayout layout = ReadInternetLayout();
  ASSERT_TRUE(layout.ColumnsFound);
  EXPECT_EQ(layout.Columns[4], 50) << "\"UID\" is missing";
  for (int c : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(layout.Columns[c], 77) << c;

  // Written back, the Permissions width goes under "UID".
  TInternetLayout written = layout;
  // 33 is neither the 77 of the other columns nor the default 50, so finding it under "UID" proves
  // that this width was written there.
  written.Columns[4] = 33;
  WriteInternetLayout(written);
  TTabrixReg reg;
  ASSERT_TRUE(reg.OpenSection(QStringLiteral("Config\\Resource\\Internet\\Columns"), false));
  EXPECT_EQ(ReadRegInteger(reg, QStringLiteral("UID"), 0), 33);
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("Permissions")));
}

TEST_F(FilePanelsLayoutTest, KitbagzStartsWithLargeIconsAndSwitchesBetweenTwoStyles) {
  EXPECT_EQ(ReadKitbagzListState(), 0);
  WriteKitbagzListState(2);
  EXPECT_EQ(ReadKitbagzListState(), 2);
  // The button goes from 0 to 2 and from any other style back to 0. Styles 1 and 3 are not reached
  // by the button, but a stored one must still lead back to large icons.
  EXPECT_EQ(KitbagzNextView(0), 2);
  for (int style : {1, 2, 3}) EXPECT_EQ(KitbagzNextView(style), 0) << style;
  // The button names the style it shows.
  EXPECT_EQ(ViewStyleGlyph(2), "bmpFileList");
  EXPECT_EQ(ViewStyleHint(2), "List");
  EXPECT_EQ(ViewStyleGlyph(0), "bmpLargeFiles");
}

TEST(LocalFileMenuTest, ItemsFollowSelectionFileTypeAndDocuments) {
  // Names the arguments of the table below by position: selected, editable, image, web image,
  // number of documents, document has a selection. HorizontalSplit keeps its default, which is why
  // every case starts with "&Vertical Alignment".
  const auto input = [](bool selected, bool editable, bool image, bool web, int docs, bool docSel) {
    TLocalFileMenuInput in;
    in.Selected = selected;
    in.Editable = editable;
    in.ImageFile = image;
    in.WebImage = web;
    in.DocumentCount = docs;
    in.DocumentHasSelection = docSel;
    return in;
  };
  // With no file selected, cut, copy, delete and rename are gone, but Paste stays because it acts
  // on the folder.
  const QStringList blank = {"&Vertical Alignment", "-", "&Create Thumbnails HTML &Page", "&Multimedia Manager",
                             "&View", "-", "&Paste"};
  const QStringList html = {"&Vertical Alignment", "-", "Insert as &Link", "&Open for Editing",
                            "&Create Thumbnails HTML &Page", "&Multimedia Manager", "-", "&View", "-", "Cu&t",
                            "&Copy", "&Paste", "&Delete", "&Rename"};
  // The captions are compared as whole lists, so order and separators count too. A web image is
  // offered as an image when the document has no selection and as a link when it has one; a BMP
  // gets the preview but only the link. The thumbnails item is shown in every case and enabled
  // only when a document is open.
  const struct {
    const char* what;
    TLocalFileMenuInput in;
    QStringList captions;
    bool thumbsEnabled;
  } cases[] = {
      {"nothing selected, no document", input(false, false, false, false, 0, false), blank, false},
      {"nothing selected, a document", input(false, false, false, false, 1, false), blank, true},
      {"an HTML file", input(true, true, false, false, 1, false), html, true},
      {"a GIF, a document with nothing selected",
       input(true, false, true, true, 1, false),
       {"&Vertical Alignment", "-", "Insert Image", "&Preview &Image", "&Create Thumbnails HTML &Page",
        "&Multimedia Manager", "-", "&View", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "&Rename"},
       true},
      {"a GIF, a document with a selection",
       input(true, false, true, true, 1, true),
       {"&Vertical Alignment", "-", "Insert as &Link", "&Preview &Image", "&Create Thumbnails HTML &Page",
        "&Multimedia Manager", "-", "&View", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "&Rename"},
       true},
      {"a BMP is previewed but never inserted as an image",
       input(true, false, true, false, 1, false),
       {"&Vertical Alignment", "-", "Insert as &Link", "&Preview &Image", "&Create Thumbnails HTML &Page",
        "&Multimedia Manager", "-", "&View", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "&Rename"},
       true},
  };
  for (const auto& c : cases) {
    const TPopupState state = LocalFileListMenu(c.in);
    EXPECT_EQ(Visible(state), c.captions) << c.what;
    EXPECT_EQ(FindMenuItem(state, "mnuThumbsToHTML")->Enabled, c.thumbsEnabled) << c.what;
    // This item is in the menu but hidden, so it can be found here though its caption is not in
    // the list above.
    EXPECT_FALSE(FindMenuItem(state, "mnuPSP")->Visible) << c.what;
  }
  TLocalFileMenuInput vertical;
  // The caption names the layout to switch to, not the present one: a split that is not horizontal
  // offers the horizontal one.
  vertical.HorizontalSplit = false;
  EXPECT_EQ(Visible(LocalFileListMenu(vertical)).first(), "&Horizontal Alignment");
  EXPECT_EQ(Visible(LocalFolderMenu(true)),
            (QStringList{"&Vertical Alignment", "Add To Favourite Directories", "-", "New Folder", "Cut Folder",
                         "Copy Folder", "Paste Folder", "Delete Folder", "Rename Folder"}));
}

TEST(LocalFilesTablesTest, DoubleClickAndResizeClamp) {
  // Without a document, only an editable file does anything: it is opened. With one, a web image
  // goes in as a link if there is a selection and as an image if not; a file that is no web image
  // is opened when editable and otherwise ignored.
  const struct {
    bool doc, web, sel, editable;
    TListDblClick action;
  } cases[] = {
      {false, true, false, false, TListDblClick::Nothing},     // a GIF with no document is not opened
      {false, true, false, true, TListDblClick::OpenDocument}, // unless its extension is editable
      {false, false, false, true, TListDblClick::OpenDocument},
      {false, false, false, false, TListDblClick::Nothing},
      {true, true, false, false, TListDblClick::InsertImage},
      {true, true, true, false, TListDblClick::InsertLink},
      {true, false, true, true, TListDblClick::OpenDocument},
      {true, false, false, false, TListDblClick::Nothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LocalListDblClick(c.doc, c.web, c.sel, c.editable), c.action)
        << c.doc << c.web << c.sel << c.editable;

  // The split keeps 20 from either side: in a width of 200, 300 becomes 180 and -5 becomes 20. A
  // split equal to the width is left at 200, so the upper rule is not simply "at most width less
  // 20".
  EXPECT_EQ(ClampLocalSplit(300, 200), 180);
  EXPECT_EQ(ClampLocalSplit(-5, 200), 20);
  EXPECT_EQ(ClampLocalSplit(200, 200), 200);
  EXPECT_EQ(ClampLocalSplit(60, 200), 60);
}

TEST(FileDropTablesTest, LocalFilesTakeRemoteAndWebSiteSourcesOnly) {
  using S = TFileDragSource;
  using A = TLocalDropAction;
  using T = TLocalDropTarget;
  // The flags in order: a node is under the drop, the target folder exists, the server is
  // connected, the WebSites panel exists, a site is open.
  const auto ctx = [](bool node, bool exists, bool connected, bool panel, bool open) {
    return TLocalDropContext{node, exists, connected, panel, open};
  };
  // Refuse and Nothing are different answers. Refuse is for a source or target that does not fit,
  // such as the panel's own files, empty tree space or a folder that is gone. Nothing is for a
  // fitting source whose connection, panel or site is missing. Each source depends on its own
  // flags alone: remote files download with no WebSites panel, and site files copy with no
  // connection. The list needs no node, so its cases pass false for it.
  const struct {
    const char* what;
    S source;
    T target;
    TLocalDropContext c;
    A action;
  } cases[] = {
      {"remote folder on a node", S::InternetTree, T::TreeNode, ctx(true, true, true, true, true), A::DownloadFolder},
      {"remote folder, node folder gone", S::InternetTree, T::TreeNode, ctx(true, false, true, true, true), A::Refuse},
      {"remote folder, not connected", S::InternetTree, T::TreeNode, ctx(true, true, false, true, true), A::Nothing},
      {"remote files on a node", S::InternetList, T::TreeNode, ctx(true, true, true, false, false), A::DownloadSelection},
      {"remote files, not connected", S::InternetList, T::TreeNode, ctx(true, true, false, false, false), A::Nothing},
      {"site folder on a node", S::WebSiteTree, T::TreeNode, ctx(true, true, false, true, true), A::CopyWebSiteFolder},
      {"site files, no site open", S::WebSiteList, T::TreeNode, ctx(true, true, false, true, false), A::Nothing},
      {"site files on a node", S::WebSiteList, T::TreeNode, ctx(true, true, false, true, true), A::CopyWebSiteSelection},
      {"empty tree space", S::InternetList, T::TreeEmpty, ctx(false, false, true, true, true), A::Refuse},
      {"own list on the tree", S::LocalList, T::TreeNode, ctx(true, true, true, true, true), A::Refuse},
      {"own tree on the tree", S::LocalTree, T::TreeNode, ctx(true, true, true, true, true), A::Refuse},
      {"remote files on the list", S::InternetList, T::List, ctx(false, true, true, false, false), A::DownloadSelection},
      {"remote folder on the list", S::InternetTree, T::List, ctx(false, true, true, false, false), A::DownloadFolder},
      {"site files, no WebSites panel", S::WebSiteList, T::List, ctx(false, true, false, false, true), A::Nothing},
      {"site folder on the list", S::WebSiteTree, T::List, ctx(false, true, false, true, true), A::CopyWebSiteFolder},
      {"own list on the list", S::LocalList, T::List, ctx(false, true, true, true, true), A::Refuse},
      {"anything else", S::None, T::List, ctx(false, true, true, true, true), A::Refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalFilesDropAction(c.source, c.target, c.c), c.action) << c.what;
}

TEST(FileDropTablesTest, InternetFilesTakeLocalAndWebSiteSourcesWhileConnected) {
  using S = TFileDragSource;
  using A = TInternetDropAction;
  // The columns are the source, whether the drop is on the tree, the node's level, and whether the
  // server is connected. Level -1 stands for no node, as for a drop on the list or on empty tree
  // space. On the tree, levels 0 and 1 are refused and folders start at level 2. Unlike the local
  // table, a missing connection gives Refuse here. Both kinds of folder share one action on the
  // list but have separate ones on a node.
  const struct {
    S source;
    bool tree;
    int level;
    bool connected;
    A action;
  } cases[] = {
      {S::LocalList, false, -1, false, A::Refuse},
      {S::LocalList, false, -1, true, A::UploadLocalSelection},
      {S::WebSiteList, false, -1, true, A::UploadWebSiteSelection},
      {S::LocalTree, false, -1, true, A::UploadFolder},
      {S::WebSiteTree, false, -1, true, A::UploadFolder},
      {S::InternetList, false, -1, true, A::Refuse},
      {S::InternetTree, false, -1, true, A::Refuse},
      {S::LocalList, true, 0, true, A::Refuse},
      {S::LocalList, true, 1, true, A::Refuse},
      {S::LocalList, true, 2, true, A::DropLocalFilesOnFolder},
      {S::WebSiteList, true, 3, true, A::DropWebSiteFilesOnFolder},
      {S::LocalTree, true, 2, true, A::UploadFolderToNode},
      {S::WebSiteTree, true, 4, true, A::UploadWebSiteFolderToNode},
      {S::InternetList, true, 3, true, A::Refuse},
      {S::LocalTree, true, 3, false, A::Refuse},
      {S::LocalList, true, -1, true, A::Refuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InternetDropAction(c.source, c.tree, c.level, c.connected), c.action)
        << int(c.source) << c.tree << c.level << c.connected;

  // Each drag is told by its own data.
  const TLocalFileDrag local(QStringLiteral("/a"));
  const TInternetFileDrag remote(QStringLiteral("a"));
  const TFileTreeDrag folder(QStringLiteral("/a"));
  const TInternetTreeDrag remoteFolder(QStringLiteral("/a"));
  const TWebSiteFileDrag siteFile(QStringLiteral("/a"));
  const TWebSiteTreeDrag siteFolder(QStringLiteral("/a"));
  const TBookmarkDrag bookmark(QStringLiteral("/a"));
  EXPECT_EQ(FileDragSourceOf(&local), S::LocalList);
  EXPECT_EQ(FileDragSourceOf(&remote), S::InternetList);
  EXPECT_EQ(FileDragSourceOf(&folder), S::LocalTree);
  EXPECT_EQ(FileDragSourceOf(&remoteFolder), S::InternetTree);
  EXPECT_EQ(FileDragSourceOf(&siteFile), S::WebSiteList);
  EXPECT_EQ(FileDragSourceOf(&siteFolder), S::WebSiteTree);
  EXPECT_EQ(FileDragSourceOf(&bookmark), S::None);
  EXPECT_EQ(FileDragSourceOf(nullptr), S::None);
}

TEST(InternetMenusTest, TreeMenuPerLevelAndForTheOpenSite) {
  EXPECT_TRUE(InternetTreeMenu(-1, false, true).empty()) << "empty tree space shows no pop-up";
  // At level 0 no site is pressed, so the menu has nothing to connect to or remove.
  EXPECT_EQ(Visible(InternetTreeMenu(0, false, true)),
            (QStringList{"&Vertical Alignment", "-", "Create Site", "-", "Refresh"}));
  EXPECT_EQ(Visible(InternetTreeMenu(1, false, false)),
            (QStringList{"&Horizontal Alignment", "-", "Connect", "-", "Create Site", "Remove Site", "-", "Properties"}));
  // The second argument says that the pressed site is the open one: the same item then reads
  // "Disconnect", and removing is disabled but still shown.
  const TPopupState open = InternetTreeMenu(1, true, true);
  EXPECT_EQ(FindMenuItem(open, "mnuConnect")->Caption, "Disconnect");
  EXPECT_FALSE(FindMenuItem(open, "popIntTreeRemove")->Enabled) << "the open site is not removed from the pop-up";
  EXPECT_TRUE(FindMenuItem(InternetTreeMenu(1, false, true), "popIntTreeRemove")->Enabled);
  // Folders get the same menu at every depth tried. Their rename item exists but stays hidden.
  for (int level : {2, 3}) {
    const TPopupState folder = InternetTreeMenu(level, false, true);
    EXPECT_EQ(Visible(folder), (QStringList{"&Vertical Alignment", "-", "Create Folder", "Delete Folder", "-", "Refresh"}))
        << level;
    EXPECT_FALSE(FindMenuItem(folder, "mnuRename")->Visible);
  }
}

TEST(InternetMenusTest, ButtonsOnPressExpandAndCollapse) {
  // Only level 1, the site itself, turns buttons on. The last two flags are then on either way,
  // and the argument decides which of the first two joins them: the first for false, the second
  // for true. Expanding a site and collapsing give the same set as pressing it with false.
  EXPECT_EQ(SiteButtonsOnPress(0, true), (TSiteButtons{}));
  EXPECT_EQ(SiteButtonsOnPress(1, false), (TSiteButtons{true, false, true, true}));
  EXPECT_EQ(SiteButtonsOnPress(1, true), (TSiteButtons{false, true, true, true}));
  EXPECT_EQ(SiteButtonsOnPress(2, true), (TSiteButtons{}));
  EXPECT_EQ(SiteButtonsOnExpand(1), (TSiteButtons{true, false, true, true}));
  EXPECT_EQ(SiteButtonsOnExpand(3), (TSiteButtons{}));
  EXPECT_EQ(SiteButtonsOnCollapsed(), (TSiteButtons{true, false, true, true}));
}

TEST(InternetMenusTest, ListMenusBySelectionAndLinks) {
  // Viewing and renaming need exactly one file that is no link. Editing needs exactly one, link or
  // not. Downloading takes any number tried as long as no link is among them. Deleting and
  // properties are enabled in all four cases.
  const struct {
    int count;
    bool link;
    bool view, edit, download, rename;
  } cases[] = {
      {1, false, true, true, true, true},
      {1, true, false, true, false, false},
      {2, false, false, false, true, false},
      {3, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    const TPopupState state = InternetFilesMenu(c.count, c.link, true);
    EXPECT_EQ(FindMenuItem(state, "popIntExplore")->Enabled, c.view) << c.count << c.link;
    EXPECT_EQ(FindMenuItem(state, "popIntEdit")->Enabled, c.edit) << c.count << c.link;
    EXPECT_EQ(FindMenuItem(state, "popIntDownload")->Enabled, c.download) << c.count << c.link;
    EXPECT_EQ(FindMenuItem(state, "popIntRename")->Enabled, c.rename) << c.count << c.link;
    EXPECT_TRUE(FindMenuItem(state, "popIntDelete")->Enabled);
    EXPECT_TRUE(FindMenuItem(state, "popIntProperties")->Enabled);
  }
  // This is the menu for a click beside the files, so it has no item that would need a selection.
  EXPECT_EQ(Visible(InternetBlankMenu(3, false)),
            (QStringList{"&Horizontal Alignment", "-", "Upload...", "-", "View", "-", "New Folder", "-", "Refresh"}));
}

TEST(InternetRenameTest, BlankAndEachOfTheNineCharactersAreRefused) {
  // Compared whole for folders, with its line break and the blank before the colon. For files only
  // the start of the text is checked.
  const QString folderWarning = QStringLiteral(
      "Folder names cannot contain any of the following characters :\n\\ / : * ? \" < > | or spaces");
  // Ten names: one with a blank, then one for each of the nine characters listed in the message.
  for (const QString& bad : {QStringLiteral("new name"), QStringLiteral("a\\b"), QStringLiteral("a/b"),
                             QStringLiteral("a:b"), QStringLiteral("a*b"), QStringLiteral("a?b"), QStringLiteral("a\"b"),
                             QStringLiteral("a<b"), QStringLiteral("a>b"), QStringLiteral("a|b")}) {
    EXPECT_EQ(RemoteRenameRefusal(bad, true), folderWarning) << bad.toStdString();
    EXPECT_TRUE(RemoteRenameRefusal(bad, false).startsWith("File names cannot contain")) << bad.toStdString();
  }
  // An empty text means that the name is accepted; the underscore and the dot are allowed.
  EXPECT_TRUE(RemoteRenameRefusal(QStringLiteral("new_name.htm"), true).isEmpty());
  EXPECT_EQ(RemoteRenameFailure(true), "Couldn't rename folder");
  EXPECT_EQ(RemoteRenameFailure(false), "Couldn't rename file");
}

TEST(UploadWalkTest, NamesGetTheExtensionWhenTheyDiffer) {
  EXPECT_EQ(UploadRemoteName(QStringLiteral("/d/page.htm"), QStringLiteral("page.htm")), "page.htm");
  // Extensions are compared without regard to case, so ".HTM" adds nothing to "page.htm".
  EXPECT_EQ(UploadRemoteName(QStringLiteral("/d/page.HTM"), QStringLiteral("page.htm")), "page.htm");
  EXPECT_EQ(UploadRemoteName(QStringLiteral("/d/page.htm"), QStringLiteral("page")), "page.htm");
  // Only the last extension counts: the file's is ".gz" and the name's is ".tar", so ".gz" is
  // added. The plain README that follows has none to add.
  EXPECT_EQ(UploadRemoteName(QStringLiteral("/d/a.tar.gz"), QStringLiteral("a.tar")), "a.tar.gz");
  EXPECT_EQ(UploadRemoteName(QStringLiteral("/d/README"), QStringLiteral("README")), "README");
}

TEST(UploadWalkTest, AnswersDecideAndCancelStopsTheRest) {
  // The two lists run side by side: each name belongs to the path at the same index.
  const QStringList paths = {"/l/one.htm", "/l/two.htm", "/l/three.htm"};
  const QStringList names = {"one.htm", "two.htm", "three.htm"};
  // The walk goes from the last file to the first, which is why three.htm is sent first. A
  // question is asked only for a name the server already has. So with Cancel for two.htm,
  // three.htm has already gone and one.htm is never tried, while No skips just the one file. With
  // All, the answer given for three.htm covers the other two, though they are there as well.
  const struct {
    const char* what;
    std::deque<int> answers;
    QStringList remote;
    QStringList sent;
    bool cancelled;
    int asked;
  } cases[] = {
      {"nothing there", {}, {}, {"three.htm", "two.htm", "one.htm"}, false, 0},
      {"Yes for the second", {mrYes}, {"two.htm"}, {"three.htm", "two.htm", "one.htm"}, false, 1},
      {"No for the second", {mrNo}, {"two.htm"}, {"three.htm", "one.htm"}, false, 1},
      {"Cancel for the second", {mrCancel}, {"two.htm"}, {"three.htm"}, true, 1},
      {"All asks once", {mrAll}, {"one.htm", "two.htm", "three.htm"}, {"three.htm", "two.htm", "one.htm"}, false, 1},
  };
  for (const auto& c : cases) {
    test::ScopedMessageAnswers answers(c.answers);
    QStringList sent;
    TUploadWalk walk;
    walk.Upload = [&](const QString&, const QString& name) {
      sent << name;
      return true;
    };
    walk.RemoteHas = [&](const QString& name) { return c.remote.contains(name); };
    const TUploadWalk::TOutcome outcome = walk.Run(paths, names);
    EXPECT_EQ(sent, c.sent) << c.what;
    EXPECT_EQ(outcome.Cancelled, c.cancelled) << c.what;
    // Count is the number of files sent, not of files looked at: No for one of three gives 2.
    EXPECT_EQ(outcome.Count, int(c.sent.size())) << c.what;
    EXPECT_EQ(int(answers.asked.size()), c.asked) << c.what;
  }
  // The progress window's Cancel after the first file ends the walk.
  bool cancelled = false;
  QStringList sent;
  TUploadWalk walk;
  walk.Upload = [&](const QString&, const QString& name) {
    sent << name;
    cancelled = true;
    return true;
  };
  // RemoteHas is left unset in this walk, so the walk has to manage without it.
  walk.Cancelled = [&] { return cancelled; };
  const TUploadWalk::TOutcome outcome = walk.Run(paths, names);
  EXPECT_EQ(sent, QStringList{"three.htm"});
  EXPECT_TRUE(outcome.Cancelled);
}

TEST(BookmarkFoldersTest, ClearingKeepsOtherFilesAndTheFoldersHoldingThem) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/cache";
  // Each entry tries one rule: Files.id and the .lnk files go, other files stay, Sub holds nothing
  // but links at two depths, and Mixed holds one of each kind.
  for (const char* f : {"Files.id", "a.lnk", "keep.txt", "Sub/b.lnk", "Sub/Deep/c.lnk", "Mixed/d.lnk", "Mixed/note.txt"})
    Touch(root + "/" + f);
  QTemporaryDir outside;
  Touch(outside.path() + "/victim.lnk");
  // Asserted, because without the link in place the check on victim.lnk would pass without testing
  // anything.
  ASSERT_TRUE(QFile::link(outside.path(), root + "/Linked"));

  // Sub can only go after Sub/Deep has gone, so the clearing has to empty the inner folders before
  // it looks at the outer one. Mixed loses its link but stays, because note.txt is still in it.
  ClearBookmarkFolder(root);
  EXPECT_FALSE(QFileInfo::exists(root + "/Files.id"));
  EXPECT_FALSE(QFileInfo::exists(root + "/a.lnk"));
  EXPECT_TRUE(QFileInfo::exists(root + "/keep.txt"));
  EXPECT_FALSE(QFileInfo::exists(root + "/Sub")) << "a folder left empty goes";
  EXPECT_TRUE(QFileInfo::exists(root + "/Mixed/note.txt"));
  EXPECT_FALSE(QFileInfo::exists(root + "/Mixed/d.lnk"));
  EXPECT_TRUE(QFileInfo::exists(outside.path() + "/victim.lnk")) << "a linked folder is not followed";

  ClearBookmarkFolder(dir.path() + "/missing");  // nothing to clear, nothing raised
}

TEST(BookmarkFoldersTest, UpButtonsAtTheBaseAndOneLevelDown) {
  QTemporaryDir dir;
  // The folders are really made, so that the paths compared below name places that exist.
  QDir().mkpath(dir.path() + "/base/sub");
  const QString base = dir.path() + "/base";
  EXPECT_FALSE(UpButtonEnabled(base, base));
  EXPECT_FALSE(UpButtonEnabled(base + "/", base)) << "compared in one form";
  // Going into sub and back out names the base itself, so the button must stay off even though the
  // text of the path is longer.
  EXPECT_FALSE(UpButtonEnabled(base + "/sub/..", base));
  EXPECT_TRUE(UpButtonEnabled(base + "/sub", base));
  // With no current folder there is nothing to go up from, so an empty path turns the button off
  // although it differs from the base.
  EXPECT_FALSE(UpButtonEnabled(QString(), base));
}

}  // namespace
