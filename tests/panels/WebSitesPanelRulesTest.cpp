// The WebSites panel's decisions without widgets: both pop-ups by node kind,
// selection, file type and open documents; the label check; the drop
// table; the walk under Yes, No, All and Cancel (and a progress Cancel, and
// names that are no plain file name); Tasks and Checks enabling; the Browse
// link filter; the stored layout with the key missing and present.
#include "common/uRegistry.h"
#include "common/uTreeDrag.h"
#include "panels/uWebSitesPanelRules.h"
#include "platform/MessageDlg.h"
#include "support/MessageAnswers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>

using namespace tabrix;

namespace {

// Builds the expected list in one expression, so that a whole menu, separators included, can be
// compared at once.
QStringList Captions(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromUtf8(t);
  return list;
}

TEST(WebSitesTreeMenuTest, RootAndFolderShowTheirOwnItems) {
  // A row gives the node and the state around it with the full list of visible captions in order.
  // Comparing the whole list also catches a separator left at the end or doubled when the items
  // next to it are hidden.
  const struct {
    const char* what;
    TSiteNodeKind kind;
    bool expanded;
    bool documents;
    QStringList captions;
  } cases[] = {
      {"root, two documents open", TSiteNodeKind::Root, false, true,
       Captions({"Create New Folder", "-", "Close WebSite", "Rename WebSite", "Upload WebSite", "Check WebSite Links", "-",
                 "Open All Documents in Folder", "Add Documents to Folder...", "Add Current Document to Folder",
                 "Add All Open Documents to Folder", "-", "Properties"})},
      {"root, no document", TSiteNodeKind::Root, false, false,
       Captions({"Create New Folder", "-", "Close WebSite", "Rename WebSite", "Upload WebSite", "Check WebSite Links", "-",
                 "Open All Documents in Folder", "Add Documents to Folder...", "-", "Properties"})},
      {"collapsed folder", TSiteNodeKind::Folder, false, false,
       Captions({"Create New Folder", "-", "Open Folder", "Remove Folder", "Rename Folder", "Upload Folder",
                 "Check Folder Links", "-", "Open All Documents in Folder", "Add Documents to Folder..."})},
      {"expanded folder, a document", TSiteNodeKind::Folder, true, true,
       Captions({"Create New Folder", "-", "Close Folder", "Remove Folder", "Rename Folder", "Upload Folder",
                 "Check Folder Links", "-", "Open All Documents in Folder", "Add Documents to Folder...",
                 "Add Current Document to Folder", "Add All Open Documents to Folder"})},
  };
  // The expanded flag swaps Open Folder for Close Folder, and open documents add the two Add items
  // for them. The root row without documents keeps the separator before Properties, while a folder
  // has no Properties and so ends without one.
  for (const auto& c : cases) EXPECT_EQ(VisibleCaptions(WebSiteTreeMenu(c.kind, c.expanded, c.documents)), c.captions) << c.what;
}

TEST(WebSitesLabelTest, ForbiddenCharactersAndTheTwoMessages) {
  // The rows cover the nine characters of the message one by one. Dots, spaces, hyphens and
  // underscores have to stay allowed, since ordinary names use them.
  for (const char* bad : {"a/b", "a\\b", "c:", "*", "why?", "\"q\"", "<", ">", "a|b"})
    EXPECT_TRUE(HasForbiddenNameChar(QString::fromUtf8(bad))) << bad;
  for (const char* good : {"images", "my site", "a.b-c_d"}) EXPECT_FALSE(HasForbiddenNameChar(QString::fromUtf8(good))) << good;
  // The flag chooses between the wording for folders and the one for WebSites; the list of
  // characters is the same in both.
  EXPECT_EQ(ForbiddenNameMessage(false),
            "Folder names cannot contain any of the following characters :\r\n\\ / : * ? \" < > |");
  EXPECT_EQ(ForbiddenNameMessage(true),
            "WebSite Names cannot contain any of the following characters :\r\n\\ / : * ? \" < > |");
}

TEST(WebSitesFileMenuTest, CaptionsAndItemsFollowTheSelection) {
  // An input left at its defaults stands for a list with nothing selected, where the items that
  // act on a file disappear.
  TFileMenuInput none;
  EXPECT_EQ(VisibleCaptions(WebSiteFilesMenu(none)),
            Captions({"&Vertical Alignment", "&View", "-", "&Multimedia Manager", "-", "&Paste", "-", "Properties"}));

  TFileMenuInput three;
  // Above one selected file the captions turn to the plural, and the items that make sense for a
  // single file, such as View, are hidden.
  three.SelectedCount = 3;
  three.Editable = true;
  three.CanUpload = true;
  const TPopupState many = WebSiteFilesMenu(three);
  EXPECT_EQ(FindMenuItem(many, "popProjDocsOpen")->Caption, "Open Selected Documents");
  EXPECT_EQ(FindMenuItem(many, "popProjDocsUpload")->Caption, "Upload Selected Files");
  EXPECT_EQ(FindMenuItem(many, "popProjDocsVerify")->Caption, "Check Selected Documents For Errors");
  EXPECT_FALSE(FindMenuItem(many, "popProjDocsView")->Visible);
  EXPECT_FALSE(FindMenuItem(many, "popProjDocsMultimedia")->Visible);
  EXPECT_FALSE(FindMenuItem(many, "popProjDocsLink")->Visible) << "no document to insert into";
  EXPECT_FALSE(FindMenuItem(many, "popProjDocsPSP")->Visible);

  // The copy keeps Editable and CanUpload, so the captions change through the count alone.
  TFileMenuInput page = three;
  page.SelectedCount = 1;
  const TPopupState one = WebSiteFilesMenu(page);
  EXPECT_EQ(FindMenuItem(one, "popProjDocsOpen")->Caption, "Open Document");
  EXPECT_EQ(FindMenuItem(one, "popProjDocsUpload")->Caption, "Upload Document");
  EXPECT_EQ(FindMenuItem(one, "popProjDocsVerify")->Caption, "Check Document For Errors");
  EXPECT_FALSE(FindMenuItem(one, "popProjDocsPreviewImage")->Visible);

  // One image file with a document open: its insert item and its gates.
  const struct {
    const char* what;
    bool webImage, selection, canUpload, prevented;
    const char* insert;
    const char* upload;
    const char* noUpload;
  } images[] = {
      {"gif, no selection", true, false, true, false, "Insert Image", "Upload File", "Prevent Upload"},
      {"gif over a selection", true, true, false, true, "Insert as &Link", "Upload File", "Allow Upload"},
      {"bmp: no web image", false, false, true, false, "Insert as &Link", "Upload File", "Prevent Upload"},
  };
  for (const auto& c : images) {
    // A new input for each row leaves Editable at its default, which is why Open and Verify are
    // expected to be disabled for these images. Insert Image needs a web image and no selection in
    // the document; otherwise the item offers a link, as the second and third rows show.
    TFileMenuInput in;
    in.SelectedCount = 1;
    in.ImageFile = true;
    in.WebImage = c.webImage;
    in.ActiveDocument = true;
    in.DocumentHasSelection = c.selection;
    in.CanUpload = c.canUpload;
    in.UploadPrevented = c.prevented;
    // The caption names the arrangement to change to and not the present one: without a horizontal
    // bar the item reads Horizontal Alignment.
    in.HorizontalBar = false;
    const TPopupState state = WebSiteFilesMenu(in);
    EXPECT_EQ(FindMenuItem(state, "popProjDocsLink")->Caption, c.insert) << c.what;
    EXPECT_TRUE(FindMenuItem(state, "popProjDocsLink")->Visible) << c.what;
    EXPECT_EQ(FindMenuItem(state, "popProjDocsUpload")->Caption, c.upload) << c.what;
    // Without permission to upload, the item keeps its caption and is only disabled. The Prevent
    // or Allow caption follows UploadPrevented and is checked apart from it.
    EXPECT_EQ(FindMenuItem(state, "popProjDocsUpload")->Enabled, c.canUpload) << c.what;
    EXPECT_EQ(FindMenuItem(state, "popProjDocsNoUpload")->Caption, c.noUpload) << c.what;
    EXPECT_FALSE(FindMenuItem(state, "popProjDocsOpen")->Enabled) << c.what;
    EXPECT_FALSE(FindMenuItem(state, "popProjDocsVerify")->Enabled) << c.what;
    EXPECT_TRUE(FindMenuItem(state, "popProjDocsPreviewImage")->Visible) << c.what;
    EXPECT_EQ(FindMenuItem(state, "mnuProjectsAlignment")->Caption, "&Horizontal Alignment") << c.what;
  }
}

TEST(WebSitesFileListTest, ListShowsAndDoubleClicks) {
  EXPECT_FALSE(WebSiteListShows(false, "index.htm", true)) << "no site open";
  // The two preview names are kept out of the list although a site is open, and the second one
  // shows that capitals make no difference.
  EXPECT_FALSE(WebSiteListShows(true, "~txprev.htm", true));
  EXPECT_FALSE(WebSiteListShows(true, "~TX4PREV.HTM", true));
  EXPECT_FALSE(WebSiteListShows(true, "images", false));
  EXPECT_TRUE(WebSiteListShows(true, "index.htm", true));

  // When the first flag is false a double click opens the document. When it is set, the second
  // flag leads to an insert, and the third turns that insert from an image into a link. If the
  // second is not set, the fourth decides between opening and doing nothing.
  EXPECT_EQ(WebSiteListDblClick(false, true, false, false), TListDblClick::OpenDocument);
  EXPECT_EQ(WebSiteListDblClick(true, true, false, false), TListDblClick::InsertImage);
  EXPECT_EQ(WebSiteListDblClick(true, true, true, false), TListDblClick::InsertLink);
  EXPECT_EQ(WebSiteListDblClick(true, false, false, true), TListDblClick::OpenDocument);
  EXPECT_EQ(WebSiteListDblClick(true, false, false, false), TListDblClick::Nothing);
}

TEST(WebSitesDropTest, SourceTargetAndStateDecideTheDrop) {
  // Drops read only the drag's data.
  const TInternetTreeDrag remoteFolder("/www/img");
  // The drag objects carry their paths as text, with a line feed between files, so they can be
  // made here without a tree or list to drag from.
  const TInternetFileDrag remoteFiles("a.htm\nb.gif");
  const TLocalFileDrag localFiles("/home/u/a.htm\n/home/u/b.gif");
  const TFileTreeDrag localFolder("/home/u/pics");
  const TWebSiteTreeDrag ownFolder("/site/img");
  EXPECT_EQ(DropSourceOf(&remoteFolder), TDropSource::InternetTree);
  EXPECT_EQ(DropSourceOf(&remoteFiles), TDropSource::InternetList);
  EXPECT_EQ(DropSourceOf(&localFiles), TDropSource::LocalList);
  EXPECT_EQ(DropSourceOf(&localFolder), TDropSource::LocalTree);
  // A folder dragged from the site's own tree is not a source for these drops, so it gives None
  // and the table below decides what None leads to.
  EXPECT_EQ(DropSourceOf(&ownFolder), TDropSource::None);
  EXPECT_EQ(DraggedItems(&localFiles), (QStringList{"/home/u/a.htm", "/home/u/b.gif"}));

  using S = TDropSource;
  using T = TDropTarget;
  using A = TSiteDropAction;
  // The flags stand for an open site, an online connection and a current folder, in that order. In
  // closed the other two are set, so a refusal there can come only from the missing site.
  const TDropContext closed{false, true, true}, open{true, false, true}, online{true, true, true},
      onlineNoFolder{true, true, false};
  // The two remote sources have opposite needs. A remote folder dropped on a tree node downloads
  // without the online flag, but on the file list it needs that flag and the folder; remote files
  // need both on a tree node and neither on the list. Refuse and Nothing are separate results, so
  // a closed site refuses files on the list but does nothing on a node.
  const struct {
    S source;
    T target;
    TDropContext context;
    A action;
  } cases[] = {
      {S::LocalList, T::TreeEmpty, online, A::Refuse},
      {S::LocalList, T::TreeNode, closed, A::Nothing},
      {S::LocalList, T::FileList, closed, A::Refuse},
      {S::None, T::FileList, online, A::Refuse},
      {S::None, T::TreeNode, online, A::Nothing},
      {S::InternetTree, T::TreeNode, open, A::DownloadFolder},
      {S::InternetTree, T::FileList, open, A::Nothing},
      {S::InternetTree, T::FileList, onlineNoFolder, A::Nothing},
      {S::InternetTree, T::FileList, online, A::DownloadFolder},
      {S::InternetList, T::TreeNode, open, A::Nothing},
      {S::InternetList, T::TreeNode, onlineNoFolder, A::Nothing},
      {S::InternetList, T::TreeNode, online, A::DownloadSelection},
      {S::InternetList, T::FileList, open, A::DownloadToCurrent},
      {S::LocalList, T::TreeNode, open, A::CopyFilesToNode},
      {S::LocalList, T::FileList, open, A::CopyFilesToCurrent},
      {S::LocalTree, T::TreeNode, open, A::CopyFolder},
      {S::LocalTree, T::FileList, open, A::CopyFolder},
  };
  // The index is printed on failure because the rows have no description of their own.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(WebSiteDropAction(cases[i].source, cases[i].target, cases[i].context), cases[i].action) << "case " << i;
}

// The walk over a fixture: sources a, b, c, d; the target folder holds a, b
// and c already.
class FolderWalkTest : public ::testing::Test {
 protected:
  // Sources contain new and the files already in the target contain old, so reading a target file
  // tells whether it was replaced. The method can be run again on the same folder: opening for
  // writing empties a file first.
  void SetUp() override {
    QDir().mkpath(dir_.path() + "/from");
    QDir().mkpath(dir_.path() + "/to");
    for (const char* n : {"a.htm", "b.htm", "c.htm", "d.htm"}) Write("from/" + QString::fromLatin1(n), "new");
    for (const char* n : {"a.htm", "b.htm", "c.htm"}) Write("to/" + QString::fromLatin1(n), "old");
  }
  void Write(const QString& rel, const QByteArray& text) {
    QFile f(dir_.path() + "/" + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // A file that cannot be opened reads as a dash, which differs from both new and old and so shows
  // up as a missing file.
  QByteArray Read(const QString& rel) {
    QFile f(dir_.path() + "/" + rel);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
  }
  // The order matters, since the walk starts with the last entry.
  QStringList Sources() const {
    QStringList s;
    for (const char* n : {"a.htm", "b.htm", "c.htm", "d.htm"}) s << dir_.path() + "/from/" + n;
    return s;
  }
  TFolderWalk CopyWalk() {
    TFolderWalk walk;
    walk.Transfer = [](const QString& from, const QString& to) {
      // QFile::copy fails when the target exists, so the old file has to go first. The walk has
      // asked about replacing it by the time Transfer runs.
      QFile::remove(to);
      return QFile::copy(from, to);
    };
    return walk;
  }
  QTemporaryDir dir_;
};

TEST_F(FolderWalkTest, ReplaceQuestionWalksFromTheLastItem) {
  // The walk goes d, c, b, a: d needs no question.
  const struct {
    // For Yes, No, Yes the walk copies d unasked, replaces c, leaves b and replaces a: three files
    // copied, three questions. For Yes, Cancel it copies d and c and stops at b, so the count is 2
    // and a stays old.
    const char* what;
    std::deque<int> answers;
    const char* a;
    const char* b;
    const char* c;
    int count;
    bool cancelled;
    int asked;
  } cases[] = {
      {"Yes, No, Yes", {mrYes, mrNo, mrYes}, "new", "old", "new", 3, false, 3},
      {"All at the first question", {mrAll}, "new", "new", "new", 4, false, 1},
      {"No, then All", {mrNo, mrAll}, "new", "new", "old", 3, false, 2},
      {"Cancel at the second", {mrYes, mrCancel}, "old", "old", "new", 2, true, 2},
  };
  for (const auto& c : cases) {
    // Puts the target files back to old, as the row before may have replaced them.
    SetUp();
    // The row before copied d here. If it stayed, the walk would ask about it first and the
    // answers would be used up one file too early.
    QFile::remove(dir_.path() + "/to/d.htm");
    TFolderWalk::TOutcome outcome;
    int asked = 0;
    {
      test::ScopedMessageAnswers answers(c.answers);
      outcome = CopyWalk().Run(Sources(), dir_.path() + "/to");
      // Read inside the block, since the recorded questions go away with the answers object.
      asked = int(answers.asked.size());
    }
    EXPECT_EQ(Read("to/a.htm"), c.a) << c.what;
    EXPECT_EQ(Read("to/b.htm"), c.b) << c.what;
    EXPECT_EQ(Read("to/c.htm"), c.c) << c.what;
    EXPECT_EQ(Read("to/d.htm"), "new") << c.what;
    EXPECT_EQ(outcome.Count, c.count) << c.what;
    EXPECT_EQ(outcome.Cancelled, c.cancelled) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

TEST_F(FolderWalkTest, ProgressCancelEndsTheWalk) {
  TFolderWalk walk = CopyWalk();
  int steps = 0;
  // False at the first call and true from the second on, so d is copied and the walk ends before c
  // is touched.
  walk.Cancelled = [&] { return ++steps > 1; };
  test::ScopedMessageAnswer yes(mrYes);
  const TFolderWalk::TOutcome outcome = walk.Run(Sources(), dir_.path() + "/to");
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_EQ(outcome.Count, 1);
  EXPECT_EQ(Read("to/c.htm"), "old");
}

// A file whose transfer the progress window's Cancel broke off is no failure.
TEST_F(FolderWalkTest, AFileCancelledWhileCopiedIsNoFailure) {
  TFolderWalk walk;
  bool cancelled = false;
  // Transfer returns false just as it would for a real failure. The walk therefore has to look at
  // Cancelled after a failed transfer, or d would be listed among the failed files and the user
  // would get a message about a cancel of their own.
  walk.Transfer = [&](const QString&, const QString&) {
    cancelled = true;  // Cancel pressed while this file goes
    return false;
  };
  walk.Cancelled = [&] { return cancelled; };
  test::ScopedMessageAnswer yes(mrYes);
  const TFolderWalk::TOutcome outcome = walk.Run(Sources(), dir_.path() + "/to");
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_EQ(outcome.Count, 0);
  EXPECT_TRUE(outcome.Failed.isEmpty()) << outcome.Failed.join(", ").toStdString();
  EXPECT_TRUE(WalkFailureMessage(outcome.Failed).isEmpty());
}

TEST_F(FolderWalkTest, RemoteNamesThatAreNoPlainNameFailAndTheWalkGoesOn) {
  QStringList fetched;
  TFolderWalk walk;
  walk.Transfer = [&](const QString& name, const QString& target) {
    // Records the targets the walk really asks for, so a refused name shows by being absent from
    // this list.
    fetched << target;
    return name != "broken.htm";
  };
  // Names with a slash or backslash, the name .. and the empty name must fail without a call to
  // Transfer. broken.htm does reach Transfer and fails there. The walk runs from the end of the
  // list, so the empty name is the first failure and ../../evil.htm the last, and none of them
  // stops ok.htm from being fetched.
  const QStringList names{"../../evil.htm", "ok.htm", "sub/x.htm", "..", "a\\b.htm", "broken.htm", ""};
  test::ScopedMessageAnswer no(mrNo);
  const TFolderWalk::TOutcome outcome = walk.Run(names, dir_.path() + "/to", names);
  EXPECT_EQ(fetched, (QStringList{dir_.path() + "/to/broken.htm", dir_.path() + "/to/ok.htm"}));
  EXPECT_EQ(outcome.Count, 1);
  EXPECT_EQ(outcome.Failed, (QStringList{"", "broken.htm", "a\\b.htm", "..", "sub/x.htm", "../../evil.htm"}));
  EXPECT_TRUE(WalkFailureMessage(outcome.Failed).startsWith("These files could not be copied:\r\n"));
  EXPECT_FALSE(QFile::exists(dir_.path() + "/evil.htm"));
}

TEST_F(FolderWalkTest, ACopyTakesTheFilesOwnNameAndAsksOnlyForThatName) {
  // The list may show a.html beside the a.htm being copied: no question.
  Write("to/a.html", "other");
  // Removes the copy that the fixture put there, so that a.html is the only similar name left in
  // the target.
  QFile::remove(dir_.path() + "/to/a.htm");
  // Cancel is the answer that would show a wrong question at once: the walk would stop and the
  // count would be 0.
  test::ScopedMessageAnswer cancel(mrCancel);
  const TFolderWalk::TOutcome outcome = CopyWalk().Run({dir_.path() + "/from/a.htm"}, dir_.path() + "/to");
  EXPECT_TRUE(cancel.Asked().empty());
  EXPECT_EQ(outcome.Count, 1);
  EXPECT_EQ(Read("to/a.htm"), "new");
  EXPECT_EQ(Read("to/a.html"), "other");
}

TEST(WebSitesTasksTest, ButtonsAndPopupFollowTheSelectionAndTheFile) {
  // Edit needs a selected task and its file, while Delete and Property need just the task, so that
  // a task can still be removed after its document has gone.
  const TTaskButtons none = TaskButtonState(false, false);
  EXPECT_FALSE(none.Edit || none.Delete || none.Property);
  const TTaskButtons gone = TaskButtonState(true, false);
  EXPECT_FALSE(gone.Edit) << "a task whose document was deleted";
  EXPECT_TRUE(gone.Delete && gone.Property);
  EXPECT_TRUE(TaskButtonState(true, true).Edit);

  const TPopupState empty = TasksMenu(false, false, false);
  QStringList enabled;
  // Separators are left out of the list, because their enabled state says nothing about the
  // commands.
  for (const TPopupItemState& item : empty)
    if (item.Enabled && item.Caption != "-") enabled << item.Caption;
  EXPECT_EQ(enabled, QStringList{"New Task..."});
  // Edit is enabled when the three flags are set together; this row and the last one each clear
  // one of them.
  EXPECT_FALSE(FindMenuItem(TasksMenu(true, true, false), "popTasksEdit")->Enabled);
  EXPECT_TRUE(FindMenuItem(TasksMenu(true, true, true), "popTasksEdit")->Enabled);
  EXPECT_FALSE(FindMenuItem(TasksMenu(true, false, true), "popTasksEdit")->Enabled);
}

TEST(WebSitesChecksTest, ButtonsByNodeAndState) {
  // The image number is part of the state for links in the error list: 0 stands for a local broken
  // link, which cannot be verified, and 7 and 8 for remote ones, which can. The roots need
  // children before their button is enabled, and a deeper node with children can be verified
  // whatever its image is.
  const struct {
    const char* what;
    TCheckNode node;
    bool children;
    int image;
    bool collect, edit, verify;
  } cases[] = {
      {"Resources root, empty", TCheckNode::ResourcesRoot, false, 9, false, false, false},
      {"Resources root with results", TCheckNode::ResourcesRoot, true, 9, true, false, false},
      {"a resource", TCheckNode::ResourceChild, false, 0, true, true, false},
      {"Errors root, empty", TCheckNode::ErrorsRoot, false, 9, false, false, false},
      {"Errors root with results", TCheckNode::ErrorsRoot, true, 9, false, false, true},
      {"a local broken link", TCheckNode::ErrorChild, false, 0, false, true, false},
      {"a remote link", TCheckNode::ErrorChild, false, 7, false, true, true},
      {"a remote ftp link", TCheckNode::ErrorChild, false, 8, false, true, true},
      {"a deeper node with children", TCheckNode::Other, true, 0, false, false, true},
  };
  for (const auto& c : cases) {
    const TChecksButtons b = ChecksButtonState(c.node, c.children, c.image);
    EXPECT_EQ(b.Collect, c.collect) << c.what;
    EXPECT_EQ(b.Edit, c.edit) << c.what;
    EXPECT_EQ(b.Verify, c.verify) << c.what;
    // Refresh stays off in each of these rows; node, children and image do not turn it on.
    EXPECT_FALSE(b.Refresh) << c.what;
  }
}

TEST(WebSitesChecksTest, PopupsByNodeAndVerifiedState) {
  QString popup;
  const TPopupState errors = ChecksMenu(TCheckNode::ErrorsRoot, 0, &popup);
  EXPECT_EQ(popup, "popSniffer");
  EXPECT_EQ(VisibleCaptions(errors), Captions({"Edit Link", "Verify All Links"}));
  // At the root Edit Link is shown but disabled, so visibility and the enabled state have to be
  // checked apart.
  EXPECT_FALSE(FindMenuItem(errors, "popSnifferEdit")->Enabled);
  // State 2 adds Remove Link with a separator, and with state 0 both are gone. The popup argument
  // may be left out, as here.
  EXPECT_EQ(VisibleCaptions(ChecksMenu(TCheckNode::ErrorChild, 2)), Captions({"Edit Link", "Verify Link", "-", "Remove Link"}));
  EXPECT_EQ(VisibleCaptions(ChecksMenu(TCheckNode::ErrorChild, 0)), Captions({"Edit Link", "Verify Link"}));
  EXPECT_EQ(VisibleCaptions(ChecksMenu(TCheckNode::ResourcesRoot, 0, &popup)),
            Captions({"Edit Link", "Collect All External Resources"}));
  EXPECT_EQ(popup, "popResources");
  EXPECT_EQ(VisibleCaptions(ChecksMenu(TCheckNode::ResourceChild, 0)), Captions({"Edit Link", "Collect External Resource"}));
  // The string still holds popResources from the call before, so finding it empty shows that a
  // node without a menu clears the name.
  EXPECT_TRUE(ChecksMenu(TCheckNode::None, 0, &popup).empty());
  EXPECT_TRUE(popup.isEmpty());
}

TEST(WebSitesBrowseTest, LinksAreFollowedOnlyInsideTheSiteFolder) {
  QTemporaryDir dir;
  // The temporary folder may itself be reached through a symbolic link. The canonical path makes
  // sure that the refusals below come from the rows and not from the way the folder was named.
  const QString root = QDir(dir.path()).canonicalPath();
  const QString site = root + "/site";
  QDir().mkpath(site + "/sub");
  // Its name starts with the name of the site folder, so a plain comparison of the beginning of
  // the path would wrongly take it as inside.
  QDir().mkpath(root + "/site2");
  QDir().mkpath(root + "/outside");
  for (const QString& f : {site + "/index.htm", site + "/sub/p.htm", root + "/site2/x.htm", root + "/outside/o.htm"}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A link within the site that points out of it: the path out/o.htm looks like part of the site,
  // but the file it leads to is not.
  ASSERT_TRUE(QFile::link(root + "/outside", site + "/out"));
  // A row gives the link as written and the address it resolved to, and both count. The http,
  // mailto and javascript rows resolve to a path in the site and are still refused because of
  // their scheme, while ../site2/x.htm is refused because of where it leads. A missing page in the
  // site is followed, so the check does not depend on the file being there. SUB/p.htm is refused
  // since /SITE is another folder than /site when case counts.
  const struct {
    const char* link;
    QString resolved;
    bool followed;
  } cases[] = {
      {"sub/p.htm", site + "/sub/p.htm", true},
      {"index.htm", site + "/index.htm", true},
      {"missing.htm", site + "/missing.htm", true},
      {"file:///x", "file://" + site + "/sub/p.htm", true},
      {"http://example.com/", site + "/index.htm", false},
      {"https://example.com/a.htm", site + "/a.htm", false},
      {"ftp://host/a.htm", site + "/a.htm", false},
      {"mailto:a@b.c", site + "/index.htm", false},
      {"javascript:go()", site + "/index.htm", false},
      {"../outside/o.htm", site + "/../outside/o.htm", false},
      {"../site2/x.htm", root + "/site2/x.htm", false},
      {"out/o.htm", site + "/out/o.htm", false},
      {"SUB/p.htm", root + "/SITE/sub/p.htm", false},
      {"sub/../../site2/x.htm", site + "/sub/../../site2/x.htm", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowseLinkAllowed(c.link, c.resolved, site), c.followed) << c.link;
  EXPECT_TRUE(BrowseLinkAllowed("index.htm", site + "/index.htm", site + "/")) << "a base with a trailing slash";
  // Without a base folder there is nothing to be inside of, so the link is refused.
  EXPECT_FALSE(BrowseLinkAllowed("index.htm", site + "/index.htm", QString())) << "no base folder";
}

class WebSitesLayoutTest : public test::FreshRegistryTest {};

TEST_F(WebSitesLayoutTest, MissingKeyKeepsDefaultsAndAWrittenLayoutReadsBack) {
  // Read before anything is written: the defaults have to stay in place, and KeyFound tells the
  // caller that they are not stored values.
  const TWebSitesLayout missing = ReadWebSitesLayout();
  EXPECT_FALSE(missing.KeyFound);
  EXPECT_EQ(missing.ListState, 0);
  EXPECT_EQ(missing.Filter, 0);
  EXPECT_TRUE(missing.ShowHistory);

  // The values differ from the defaults checked above, so a field that was not written or not read
  // back would show. One entry in each column array is set, at an index other than 0.
  TWebSitesLayout layout;
  layout.ListState = 3;
  layout.Filter = 2;
  layout.Split = 120;
  layout.Columns[3] = 77;
  layout.TaskColumns[4] = 66;
  layout.ShowHistory = false;
  WriteWebSitesLayout(layout);
  const TWebSitesLayout read = ReadWebSitesLayout();
  EXPECT_TRUE(read.KeyFound);
  EXPECT_EQ(read.ListState, 3);
  EXPECT_EQ(read.Filter, 2);
  EXPECT_EQ(read.Split, 120);
  EXPECT_EQ(read.Columns[3], 77);
  EXPECT_EQ(read.TaskColumns[4], 66);
  EXPECT_FALSE(read.ShowHistory);
  // Starts as true, so the false checked below must have been read from the store.
  bool projects = true;
  EXPECT_TRUE(ReadProjectsShowHistory(projects));
  EXPECT_FALSE(projects) << "the history toggle is kept in both places";

  // The task widths go by column order under the stored names.
  TTabrixReg& reg = TabrixReg();
  // The section is opened by its full path and read without the layout functions, which ties the
  // file format to the code: index 4 of TaskColumns must be stored under Created. The fallback -1
  // would tell a missing value from the 66.
  ASSERT_TRUE(reg.OpenSection("Config\\Resource\\Projects\\Columns\\TaskColumns", false));
  EXPECT_EQ(ReadRegInteger("Created", -1), 66);
  reg.CloseKey();

  // A stored style out of range and a negative filter read as the defaults.
  WriteWebSitesValue("List State", 9);
  // 9 is beyond the list styles and -1 below the filters. Both are replaced when they are read,
  // and the stored values are left for the reader to judge.
  WriteWebSitesValue("Filter", -1);
  EXPECT_EQ(ReadWebSitesLayout().ListState, 0);
  EXPECT_EQ(ReadWebSitesLayout().Filter, 0);
}

}  // namespace
