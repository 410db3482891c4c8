// The shell list: its name patterns, the clipboard data of cut and copy,
// pasting with the replace question, trashing after the question, and the
// list widget over a real folder (filter, veto, rename, view order), and
// the list and the folder tree reading their folders afresh after a pause.
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "platform/ReplaceQuestion.h"
#include "support/MessageAnswers.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QVBoxLayout>
#include <QTest>
#include <QLineEdit>
#include <QAction>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QMimeData>
#include <QCoreApplication>
#include <QTemporaryDir>

using namespace tabrix;

namespace {

// Callers pass paths in folders that no test has made, such as src/ and dst/, so this relies on
// the helper to make missing parent folders.
void Write(const QString& path, const QByteArray& text) { test::WriteTestFile(path, text); }

QByteArray Read(const QString& path) { return test::ReadTestFile(path); }

using Answers = test::ScopedMessageAnswers;

// Each row runs the two steps a filter goes through: SplitPatterns cuts the text at the
// semicolons, then Matches tries the name against the resulting patterns.
TEST(ShellListRulesTest, PatternsMatchWithExtensionsIgnoringCase) {
  // Only the extension is compared without regard to case: a.HTM fits *.htm, while A.htm does not
  // fit a*.htm. Blanks after a semicolon do not count, *.* also takes a name without a dot, and an
  // empty filter lets everything through. A pattern must cover the whole name, so x.gifs fails
  // *.gif.
  const struct {
    const char* name;
    const char* filter;
    bool matches;
  } cases[] = {
      {"a.HTM", "*.htm;*.html", true},       {"page.html", "*.htm; *.html", true},
      {"A.htm", "a*.htm", false},            {"a.htm", "a*.htm", true},
      {"noext", "*.htm", false},             {"noext", "*.*", true},
      {"x.gif", "*.jpg;*.gif", true},        {"x.gifs", "*.gif", false},
      {"anything", "", true},                {"photo.JPeG", "*.jpeg", true},
      {"~txprev.htm", "*.htm", true},        {"index.htm.bak", "*.htm", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TShellListRules::Matches(QString::fromUtf8(c.name), TShellListRules::SplitPatterns(QString::fromUtf8(c.filter))),
              c.matches)
        << c.name << " / " << c.filter;
}

// A list with the focus keeps the keys it handles from the window's
// shortcuts that share them (F2 is also Format > Font).
TEST(ShellListRulesTest, TheListKeepsItsOwnKeysFromTheWindowsShortcuts) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    // Whether the list lets names be edited, whether its owner handles deleting, and the expected
    // answer. F2 depends on the first and Del on the second; F5 is taken with both false. The
    // keypad modifier does not matter for Del, but Ctrl turns F2 into a key the list leaves alone.
    bool renames, deletes, taken;
  } cases[] = {
      {Qt::Key_F2, Qt::NoModifier, true, false, true},
      {Qt::Key_F2, Qt::NoModifier, false, false, false},  // names are not edited there
      {Qt::Key_F2, Qt::ControlModifier, true, false, false},
      {Qt::Key_F5, Qt::NoModifier, false, false, true},
      {Qt::Key_Delete, Qt::NoModifier, true, true, true},
      {Qt::Key_Delete, Qt::KeypadModifier, true, true, true},
      {Qt::Key_Delete, Qt::NoModifier, true, false, false},  // the owner does not delete
      {Qt::Key_F7, Qt::NoModifier, true, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TShellListRules::ListTakesKey(c.key, c.modifiers, c.renames, c.deletes), c.taken)
        << c.key << " " << int(c.modifiers) << " " << c.renames << c.deletes;
}

TEST(ShellListRulesTest, CutAndCopyCarryUriListsAndTheCutMark) {
  for (bool cut : {false, true}) {
    // The caller owns the returned data. The blank in the first name shows that a path survives
    // the way into a URL and back.
    std::unique_ptr<QMimeData> data(TShellListRules::FileMime({"/tmp/a b.htm", "/tmp/c.gif"}, cut));
    EXPECT_TRUE(data->hasUrls());
    // Starts as the opposite of the expected value, so the check below fails if ClipboardFiles
    // leaves the flag untouched.
    bool wasCut = !cut;
    EXPECT_EQ(TShellListRules::ClipboardFiles(data.get(), &wasCut), (QStringList{"/tmp/a b.htm", "/tmp/c.gif"}));
    EXPECT_EQ(wasCut, cut);
  }
  QMimeData plain;
  plain.setText(QStringLiteral("/tmp/a.htm"));
  EXPECT_TRUE(TShellListRules::ClipboardFiles(&plain).isEmpty()) << "text is no file list";
}

// Four new files in src and three old ones of the same names in dst. d.htm has no counterpart
// there, so it is the one file that pastes without a question.
class ShellPasteTest : public ::testing::Test {
 protected:
  // Also called by hand between the rounds of a table. It rewrites the seven files but removes
  // nothing, so whatever else a round leaves behind has to be cleared by the test.
  void SetUp() override {
    for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm"}) Write(Src(name), QByteArray("new ") + name);
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) Write(Dst(name), "old");
  }
  QString Src(const char* name) const { return dir_.path() + "/src/" + name; }
  QString Dst(const char* name) const { return dir_.path() + "/dst/" + name; }
  QStringList Sources() const { return {Src("a.htm"), Src("b.htm"), Src("c.htm"), Src("d.htm")}; }
  QTemporaryDir dir_;
};

// The files are walked in the order of Sources(), and the answers are used up in that order, one
// for each question.
TEST_F(ShellPasteTest, ReplaceQuestionDecidesEachExistingTarget) {
  // Expected contents of a, b and c in dst, whether d arrived, and the number of questions. For
  // "No, All": a is asked about and stays old, b is asked about and All replaces it, c is then
  // replaced unasked, which makes two questions. After Cancel not even d.htm is copied, though it
  // would need no question.
  const struct {
    const char* what;
    std::deque<int> answers;
    const char* a;
    const char* b;
    const char* c;
    bool dCopied;
    int asked;
    bool cancelled;
  } cases[] = {
      {"Yes, No, Yes", {mrYes, mrNo, mrYes}, "new a.htm", "old", "new c.htm", true, 3, false},
      {"All asks once", {mrAll}, "new a.htm", "new b.htm", "new c.htm", true, 1, false},
      {"No, All", {mrNo, mrAll}, "old", "new b.htm", "new c.htm", true, 2, false},
      {"Cancel stops the walk", {mrYes, mrCancel}, "new a.htm", "old", "old", false, 2, true},
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp does not touch this copy; left from the round before, it would make d.htm raise a
    // fourth question and hide a paste that stopped early.
    QFile::remove(Dst("d.htm"));
    Answers answers(c.answers);
    const auto outcome = TShellListRules::Paste(Sources(), dir_.path() + "/dst", false);
    EXPECT_EQ(Read(Dst("a.htm")), c.a) << c.what;
    EXPECT_EQ(Read(Dst("b.htm")), c.b) << c.what;
    EXPECT_EQ(Read(Dst("c.htm")), c.c) << c.what;
    EXPECT_EQ(QFile::exists(Dst("d.htm")), c.dCopied) << c.what;
    EXPECT_EQ(answers.asked.size(), c.asked) << c.what;
    EXPECT_EQ(outcome.Cancelled, c.cancelled) << c.what;
    EXPECT_TRUE(outcome.Failed.isEmpty()) << c.what;
  }
}

TEST_F(ShellPasteTest, QuestionNamesTheFileAndAMovedFileLeavesItsFolder) {
  Answers answers({mrYes});
  // The last argument true makes this a move. d.htm has no old copy in dst, so one question is
  // asked for two files, and Done counts both the replaced and the new one.
  const auto outcome = TShellListRules::Paste({Src("a.htm"), Src("d.htm")}, dir_.path() + "/dst", true);
  ASSERT_EQ(answers.asked.size(), 1);
  EXPECT_EQ(answers.asked[0], "This folder already contains a file called \"a.htm\"\r\nDo you want to replace it?");
  EXPECT_EQ(outcome.Done, 2);
  EXPECT_FALSE(QFile::exists(Src("a.htm")));
  EXPECT_FALSE(QFile::exists(Src("d.htm")));
  EXPECT_EQ(Read(Dst("d.htm")), "new d.htm");
}

TEST_F(ShellPasteTest, SourceGoneOrPastedIntoItsOwnFolderIsNotCopied) {
  // No answers are queued, since none of these pastes may ask anything.
  Answers answers({});
  const auto outcome = TShellListRules::Paste({Src("gone.htm"), Src("a.htm")}, dir_.path() + "/src", false);
  EXPECT_EQ(outcome.Done, 0);
  // Failures are listed by bare name. a.htm, pasted onto itself, appears neither here nor in Done:
  // it is passed over without being an error.
  EXPECT_EQ(outcome.Failed, QStringList{"gone.htm"});
  EXPECT_TRUE(answers.asked.isEmpty());
  // A folder copied into its own subfolder would keep meeting its own copy, so it is refused and,
  // unlike the file above, reported as failed.
  const auto intoItself = TShellListRules::Paste({dir_.path() + "/src"}, dir_.path() + "/src/sub", false);
  EXPECT_EQ(intoItself.Failed, QStringList{"src"});
}

TEST_F(ShellPasteTest, AFolderOverAFolderMergesAndAPasteThroughALinkToItsOwnFolderIsLeft) {
  Write(Src("sub/a.htm"), "new");
  Write(Dst("sub/a.htm"), "old");
  Write(Dst("sub/only-here.htm"), "kept");
  {
    Answers answers({mrYes});
    const auto outcome = TShellListRules::Paste({Src("sub")}, dir_.path() + "/dst", false);
    // The one Yes for the folder also covers sub/a.htm inside it, which is replaced without a
    // question of its own. Done then counts the folder as one item, not the files in it.
    EXPECT_EQ(answers.asked, QStringList{TReplaceQuestion::FolderText("sub")});
    EXPECT_EQ(outcome.Done, 1);
  }
  EXPECT_EQ(Read(Dst("sub/a.htm")), "new");
  EXPECT_EQ(Read(Dst("sub/only-here.htm")), "kept");
  // A file never replaces a folder.
  Write(Src("x.htm"), "file");
  // Writing a file below x.htm makes x.htm itself a folder in dst, while src holds a plain file of
  // that name.
  Write(Dst("x.htm/inner.htm"), "inner");
  {
    // Yes is at hand for a question, yet the paste must still fail and leave the folder's contents
    // as they were.
    Answers answers({mrYes});
    EXPECT_EQ(TShellListRules::Paste({Src("x.htm")}, dir_.path() + "/dst", false).Failed, QStringList{"x.htm"});
  }
  EXPECT_EQ(Read(Dst("x.htm/inner.htm")), "inner");
  // A cut pasted into a link to its own folder: nothing asked, moved or lost.
  ASSERT_TRUE(QFile::link(dir_.path() + "/src", dir_.path() + "/srclink"));
  // The link's path differs from the source folder's as text, so the two have to be compared by
  // where they lead. Taken for different folders, each file would be found in its own way, and a
  // move that replaced it would destroy the only copy.
  Answers none({});
  const auto outcome = TShellListRules::Paste({Src("a.htm"), Src("sub")}, dir_.path() + "/srclink", true);
  EXPECT_TRUE(none.asked.isEmpty());
  EXPECT_EQ(outcome.Done, 0);
  EXPECT_TRUE(outcome.Failed.isEmpty());
  EXPECT_EQ(Read(Src("a.htm")), "new a.htm");
  EXPECT_EQ(Read(Src("sub/a.htm")), "new");
}

TEST_F(ShellPasteTest, TrashOnlyAfterYesAndFailuresNamed) {
  QStringList trashed;
  // Stands in for the real trash: it records each path it is given and reports failure for b.htm
  // alone.
  auto trash = [&](const QString& path) {
    trashed << path;
    return !path.endsWith("b.htm");
  };
  {
    Answers answers({mrNo});
    // The result lists failures only, so after No it is empty just as after full success; the
    // untouched record below shows that nothing was handed to the trash.
    EXPECT_TRUE(TShellListRules::TrashWithQuestion({Src("a.htm")}, trash).isEmpty());
    EXPECT_EQ(answers.asked, QStringList{"Do you want to move a.htm to the trash?"});
    EXPECT_TRUE(trashed.isEmpty());
  }
  // Yes answers the question, and Ok closes the message that afterwards names the files that
  // failed. A single file is asked about by name, several by their number.
  Answers answers({mrYes, mrOk});
  EXPECT_EQ(TShellListRules::TrashWithQuestion({Src("a.htm"), Src("b.htm")}, trash), QStringList{"b.htm"});
  EXPECT_EQ(answers.asked.value(0), "Do you want to move these 2 files to the trash?");
  EXPECT_TRUE(answers.asked.value(1).endsWith("b.htm"));
}

// The widget over a real folder.
class ShellListWidgetTest : public ::testing::Test {
 protected:
  // A mix for the filter tests: an extension in capitals, a name the veto turns down, a hidden
  // file, one of another type and a folder.
  void SetUp() override {
    for (const char* name : {"index.htm", "b.HTML", "pic.gif", "~txprev.htm", ".hidden.htm"}) Write(Path(name), "x");
    QDir().mkpath(Path("sub"));
  }
  QString Path(const char* name) const { return dir_.path() + "/" + name; }
  // Keeps the order of ItemPaths, because several tests check the sorting as well as the contents.
  QStringList Names(const TPTShellList& list) const {
    QStringList names;
    for (const QString& p : list.ItemPaths()) names << QFileInfo(p).fileName();
    return names;
  }
  // Shows the folder and waits for its background read to end.
  void Show(TPTShellList& list) {
    bool filled = false;
    // Only while this waits: a later fill must not write to the gone flag.
    const QMetaObject::Connection done =
        QObject::connect(&list, &TPTShellList::FillComplete, [&filled] { filled = true; });
    // Called after connecting, so that a fill that ends quickly is not missed.
    list.SetFolder(dir_.path());
    test::WaitUntil([&filled] { return filled; });
    QObject::disconnect(done);
    // Gives events queued behind the signal up to five short turns, so the view has settled before
    // the caller looks at it.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  QTemporaryDir dir_;
};

TEST_F(ShellListWidgetTest, FilterVetoAndHiddenDecideWhatShows) {
  TPTShellList list;
  // The veto works beside the filter: ~txprev.htm fits *.htm and is kept out only here, whereas
  // pic.gif falls to the filter. The folder sub shows although no pattern fits it.
  list.OnAddItem = [](const QFileInfo& info) { return !info.fileName().startsWith('~'); };
  list.SetFilter("*.htm;*.html");
  Show(list);
  EXPECT_EQ(Names(list), (QStringList{"sub", "b.HTML", "index.htm"})) << "folders first";
  // Takes effect on the folder already shown, without another Show. The filter and the veto stay
  // in force, so the hidden .htm file joins the list and ~txprev.htm does not.
  list.SetOptions(TPTShellList::ptsloShowHidden | TPTShellList::ptsloHideFolders);
  EXPECT_EQ(Names(list), (QStringList{".hidden.htm", "b.HTML", "index.htm"}));
  list.SetFolder(QString());
  EXPECT_TRUE(list.ItemPaths().isEmpty());
}

// Going up stops at the root the list is bound to, however the root is
// named, and a list shown outside its root does not climb from there.
TEST_F(ShellListWidgetTest, GoingUpStopsAtTheRoot) {
  const QString root = Path("sub"), link = Path("sublink");
  QDir().mkpath(root + "/deep");
  ASSERT_TRUE(QFile::link(root, link));
  // Where from and to are equal, GoUp must return false and stay. In the link row the root is
  // called sublink and the folder sub, so comparing the names alone would miss that they are the
  // same place and climb past the root.
  const struct {
    const char* name;
    QString root, from, to;
  } cases[] = {
      {"from below the root", root, root + "/deep", root},
      {"at the root", root, root, root},
      {"at the root named through a link", link, root, root},
      {"outside the root", root + "/deep", root, root},
      {"bound to none", QString(), root, dir_.path()},
  };
  for (const auto& c : cases) {
    TPTShellList list;
    list.SetRoot(c.root);
    list.SetFolder(c.from);
    EXPECT_EQ(list.GoUp(), c.from != c.to) << c.name;
    EXPECT_EQ(list.Folder(), QDir::cleanPath(c.to)) << c.name;
  }
}

TEST_F(ShellListWidgetTest, RenameRefusesBadNamesAndKeepsTheOldOne) {
  TPTShellList list;
  Show(list);
  // An empty name, one with a path separator, the parent folder, and a name already in use.
  for (const char* bad : {"", "a/b.htm", "..", "pic.gif"}) {
    // Made anew in each round, so the count below stands for exactly one message per refused name.
    test::ScopedMessageAnswer ok;
    EXPECT_FALSE(list.Rename(Path("index.htm"), QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(ok.Asked().size(), 1u) << bad;
    EXPECT_TRUE(QFile::exists(Path("index.htm"))) << bad;
  }
  int renamed = 0;
  QObject::connect(&list, &TPTShellList::ItemRenamed, [&renamed] { ++renamed; });
  EXPECT_TRUE(list.Rename(Path("index.htm"), "home.htm"));
  EXPECT_TRUE(QFile::exists(Path("home.htm")));
  EXPECT_EQ(renamed, 1);
}

// F2 with the focus in the list renames there, though the window holding
// the list has F2 as a shortcut of its own (Format > Font in the program).
TEST_F(ShellListWidgetTest, F2InTheListRenamesThoughTheWindowHasItsOwnF2) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* list = new TPTShellList(&window);
  layout->addWidget(list);
  int fonts = 0;
  auto* font = new QAction(&window);
  font->setShortcut(QKeySequence(Qt::Key_F2));
  // With this context the action fires wherever the focus is in the window, so the list has to
  // claim the key before the shortcut gets it.
  font->setShortcutContext(Qt::WindowShortcut);
  window.addAction(font);
  QObject::connect(font, &QAction::triggered, [&fonts] { ++fonts; });
  window.show();
  window.activateWindow();
  // Focus and window shortcuts work only in the active window; without this wait the key clicks
  // could go nowhere.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Show(*list);
  list->SelectPaths({Path("index.htm")});
  QAbstractItemView* view = list->View();
  // The edit key acts on the current item, which is set here from the selection so that both are
  // the same file.
  view->setCurrentIndex(view->selectionModel()->selectedIndexes().value(0));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_F2);
  EXPECT_EQ(fonts, 0) << "the window's F2 did not run";
  // Qt item views place the editor of a name as a child of their viewport, so a visible line edit
  // there means a rename is under way.
  const auto editing = [view] {
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
      if (editor->isVisible()) return true;
    return false;
  };
  EXPECT_TRUE(editing()) << "the name is being edited";
  // Elsewhere in the window F2 is the window's.
  auto* other = new QLineEdit(&window);
  layout->addWidget(other);
  other->show();
  other->setFocus();
  QTest::keyClick(other, Qt::Key_F2);
  // This also proves that the shortcut works at all; otherwise the zero above could come from an
  // action that never fires.
  EXPECT_EQ(fonts, 1);
}

// Del of the number pad deletes as the Del key does.
TEST_F(ShellListWidgetTest, TheKeypadDelReachesTheOwnerAsDelDoes) {
  TPTShellList list;
  QList<int> keys;
  // Returning true tells the list that the owner has dealt with the key.
  list.OnKey = [&keys](int key) {
    keys << key;
    return key == Qt::Key_Delete;
  };
  list.show();
  Show(list);
  list.SelectPaths({Path("index.htm")});
  QAbstractItemView* view = list.View();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Delete);
  QTest::keyClick(view, Qt::Key_Delete, Qt::KeypadModifier);
  QTest::keyClick(view, Qt::Key_Delete, Qt::ShiftModifier);
  // Two entries from three clicks: plain Del and keypad Del arrive as the same key, and Shift+Del
  // is not passed on.
  EXPECT_EQ(keys, (QList<int>{Qt::Key_Delete, Qt::Key_Delete}));
}

TEST_F(ShellListWidgetTest, SelectionKeepsViewOrderAndADragCarriesIt) {
  TPTShellList list;
  list.SetOptions(TPTShellList::ptsloHideFolders);
  Show(list);
  // Selected in the reverse of the view's order, so the checks fail if the order of selecting is
  // what comes back.
  list.SelectPaths({Path("pic.gif"), Path("b.HTML")});
  EXPECT_EQ(list.SelectedPaths(), (QStringList{Path("b.HTML"), Path("pic.gif")}));
  std::unique_ptr<QMimeData> drag(list.DragData());
  ASSERT_TRUE(drag);
  EXPECT_EQ(TShellListRules::ClipboardFiles(drag.get()), (QStringList{Path("b.HTML"), Path("pic.gif")}));
  // The list starts out sorted by name, so this turns it to descending. The tilde sorts after the
  // letters, which brings ~txprev.htm to the top.
  list.SortByColumn(0);
  EXPECT_EQ(Names(list).first(), "~txprev.htm") << "a second click on Name turns the order round";
}

TEST_F(ShellListWidgetTest, DropsStayTakenInEveryViewStyle) {
  TPTShellList list;
  // Qt list views may set this flag anew when their mode changes, so it is turned on in every view
  // first and checked after each change of style.
  for (QAbstractItemView* view : list.findChildren<QAbstractItemView*>()) view->viewport()->setAcceptDrops(true);
  // Ends on the first style again, to cover the way back as well.
  for (int style : {0, 1, 2, 3, 0}) {
    list.SetViewStyle(style);
    EXPECT_TRUE(list.View()->viewport()->acceptDrops()) << style;
  }
}

TEST_F(ShellListWidgetTest, TypesAreToldByExtensionNotByContent) {
  // Both files hold HTML, so a type guessed from the content would come out as HTML for each.
  Write(Path("page.xyz"), "<html><body>x</body></html>");
  Write(Path("noext"), "<html><body>x</body></html>");
  TPTShellList list;
  list.SetViewStyle(3);
  list.SetFilter("*.gif;*.xyz;noext");
  list.SetOptions(TPTShellList::ptsloHideFolders);
  Show(list);
  QAbstractItemView* view = list.View();
  QMap<QString, QString> types;
  // Maps the name in column 0 to the type in column 2, for the rows below the view's root, which
  // is the folder shown.
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
    types[view->model()->index(row, 0, view->rootIndex()).data().toString()] =
        view->model()->index(row, 2, view->rootIndex()).data().toString();
  EXPECT_EQ(types.value("page.xyz"), "XYZ File");
  EXPECT_EQ(types.value("noext"), "File");
  EXPECT_EQ(types.value("pic.gif"), "GIF image");
}

TEST_F(ShellListWidgetTest, APausedListReadsItsFolderAfreshOnceResumedAndWatchesAgain) {
  TPTShellList list;
  list.SetOptions(TPTShellList::ptsloHideFolders | TPTShellList::ptsloShowHidden);
  Show(list);
  ASSERT_TRUE(Names(list).contains("pic.gif"));
  list.PauseWatching();
  // The second pause needs a resume of its own: after the first ResumeWatching the list is still
  // paused, and only the second one starts the fresh read.
  list.PauseWatching();
  Write(Path("new.htm"), "x");
  QFile::remove(Path("pic.gif"));
  list.ResumeWatching();
  EXPECT_TRUE(list.WatchingPaused()) << "pauses nest";
  list.ResumeWatching();
  EXPECT_TRUE(test::WaitUntil([&] { return Names(list).contains("new.htm") && !Names(list).contains("pic.gif"); }))
      << Names(list).join(' ').toStdString();
  // Made after the fresh read has been seen, so only a working watch can bring it into the list.
  Write(Path("later.htm"), "x");
  EXPECT_TRUE(test::WaitUntil([&] { return Names(list).contains("later.htm"); })) << "the folder is watched again";
}

TEST_F(ShellListWidgetTest, APausedTreeReadsItsOpenFoldersAfreshOnceResumedAndWatchesAgain) {
  TPTShellTree tree;
  TPTShellList list;
  tree.SetShellList(&list);
  ASSERT_TRUE(tree.NavigateTo(dir_.path()));
  // Asks for the current index on each call, since the rows under it may change between two polls,
  // and sorts the names so that the checks do not depend on the tree's order.
  const auto folders = [&] {
    QStringList names;
    const QModelIndex at = tree.currentIndex();
    for (int row = 0; row < tree.model()->rowCount(at); ++row) names << tree.model()->index(row, 0, at).data().toString();
    names.sort();
    return names;
  };
  // The starting state has to be in place before the pause; otherwise a late first read could pass
  // for the fresh one after it.
  ASSERT_TRUE(test::WaitUntil([&] { return folders() == QStringList{"sub"}; })) << folders().join(' ').toStdString();
  {
    // Holds the pause until the end of this block, where its destructor resumes the tree and,
    // through it, the linked list.
    const TShellWatchPause pause(&tree);
    EXPECT_TRUE(list.WatchingPaused()) << "the linked list pauses with the tree";
    QDir().mkpath(Path("made"));
  }
  EXPECT_FALSE(list.WatchingPaused());
  EXPECT_TRUE(test::WaitUntil([&] { return folders() == (QStringList{"made", "sub"}); })) << folders().join(' ').toStdString();
  QDir().mkpath(Path("later"));
  EXPECT_TRUE(test::WaitUntil([&] { return folders() == (QStringList{"later", "made", "sub"}); }))
      << "the folder is watched again: " << folders().join(' ').toStdString();
}

}  // namespace
