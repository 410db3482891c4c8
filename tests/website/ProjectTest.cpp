// The web-site model: opening and closing, the folder tree and file list,
// folders and documents, check-outs between two running copies, and the
// settings read through it.
#include "WebSiteTestSupport.h"
#include "common/uRegistry.h"
#include "common/uScrambler.h"
#include "platform/Keyring.h"
#include "platform/IniFile.h"
#include "support/ChildRun.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QSignalSpy>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Drives the web-site model through a scripted host, on a site folder and web-site file made for
// each test, and looks for the results in the tree, the file list, the registry, the lock file and
// the keyring. Running copies meet in the lock file, which records who is active and who has which
// document checked out, while touching a marker file tells the others to look again. Two copies
// are played first by two models with different ids in one process, then by a second process that
// takes commands line by line. Message boxes are answered by a ScopedMessageAnswer, which has to
// exist before the call that asks.
QStringList Children(const QStandardItem* node) {
  QStringList names;
  for (int i = 0; i < node->rowCount(); ++i) names.append(node->child(i)->text());
  return names;
}

// Keeps the order of the list, so comparing with a QStringList checks the sorting as well as the
// names.
QStringList Rows(const QStandardItemModel* model) {
  QStringList names;
  for (int i = 0; i < model->rowCount(); ++i) names.append(model->item(i)->text());
  return names;
}

// A section that cannot be opened reads as KeyNotExist, so one comparison covers that case too.
// ReadRegString takes no registry object and reads from the section opened just before, which is
// why opening, reading and closing have to stay in this order.
QString RegistryValue(const QString& key, const QString& name) {
  TTabrixReg& reg = TabrixReg();
  QString value = reg.OpenSection(key, false) ? ReadRegString(name) : QStringLiteral("KeyNotExist");
  reg.CloseKey();
  return value;
}

// Gives each test its own site and a keyring held in memory, so that passwords do not reach the
// desktop's keyring.
class ProjectTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    // Installed before a test creates a model, and the previous keyring is kept for TearDown.
    previousKeyring_ = InstallKeyring(&keyring_);
    site_ = MakeSite(dir_.path());
    // Ends with a slash, so tests append names to it directly.
    base_ = dir_.path() + QStringLiteral("/site/");
  }
  void TearDown() override {
    // The installed keyring is a member of this fixture, so the earlier one has to be back before
    // the fixture is destroyed, or a dangling pointer would stay installed.
    InstallKeyring(previousKeyring_);
    FreshRegistryTest::TearDown();
  }
  // Gives -1 when the name is not listed.
  int RowOf(TTabrixProject& p, const QString& name) { return int(Rows(p.lvWSFiles()).indexOf(name)); }

  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
  QString site_, base_;
  FakeProjectHost host_, otherHost_;
};

TEST_F(ProjectTest, OpeningFillsTheTreeAndClosingLeavesNothingBehind) {
  TTabrixProject project(&host_);
  // Attached before the site is opened, or the signals sent while opening would be missed.
  QSignalSpy changes(&project, &TTabrixProject::StateChanged);
  ASSERT_TRUE(project.OpenWebSite(site_));
  QStandardItem* root = project.ProjectNode();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text(), QStringLiteral("Site"));
  EXPECT_EQ(Children(root), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  // A folder not yet expanded holds one placeholder child, which makes it expandable.
  // ExpandFolderNode puts the real subfolders in its place.
  EXPECT_EQ(Children(root->child(0)), QStringList{QStringLiteral("Dummy")});
  EXPECT_EQ(Rows(project.lvWSFiles()), (QStringList{QStringLiteral("index.html"), QStringLiteral("notes.txt")}))
      << "the preview page is left out";
  EXPECT_EQ(project.CurrentDir(), base_);
  EXPECT_TRUE(project.EnabledControls().contains(QStringLiteral("spdWebSiteClose")));
  EXPECT_FALSE(changes.isEmpty());
  EXPECT_FALSE(project.GetLastDate().isEmpty());
  // The site's full path is the value's name under Projects\Active.
  EXPECT_EQ(RegistryValue(QStringLiteral("Projects\\Active"), site_), QStringLiteral("Active"));
  const QString chk = dir_.path() + QStringLiteral("/Site.chk");
  // The lock file lies beside the web-site file, Site.chk for Site.tws, and holds one key for each
  // running copy under Processes.
  EXPECT_EQ(TIniFile(chk).ReadString(QStringLiteral("Processes"), project.PID(), {}), QStringLiteral("Active"));

  // Checks the page out, so that closing has something to release; without it the check for a
  // missing Check entry below would prove nothing.
  project.OpenSiteDocument(base_ + QStringLiteral("index.html"));
  ASSERT_TRUE(project.CloseWebSite());
  EXPECT_FALSE(project.IsOpen());
  EXPECT_EQ(project.tvProjects()->rowCount(), 0);
  EXPECT_TRUE(project.EnabledControls().isEmpty());
  TIniFile lock(chk);
  EXPECT_FALSE(lock.ValueExists(QStringLiteral("Processes"), project.PID()));
  EXPECT_FALSE(lock.ValueExists(QStringLiteral("Check"), base_ + QStringLiteral("index.html")));
  EXPECT_EQ(RegistryValue(QStringLiteral("Projects\\Active"), site_), QStringLiteral("KeyNotExist"));
  EXPECT_EQ(project.GetServerDetails().Port, 21) << "closed, the defaults";
}

// A damaged web-site file is said to be one and left byte for byte as it
// was: no question that would lead to writing over it.
TEST_F(ProjectTest, ADamagedWebSiteFileIsSaidAndLeftAsItIs) {
  QFile file(site_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  file.close();
  // The size field of the directory entry of the first stream (entries of
  // 128 bytes in the directory's first sector; type 2 at 66, size at 120).
  const auto lyingLength = [](QByteArray bytes) {
    const quint32 firstDir = qFromLittleEndian<quint32>(bytes.constData() + 48);
    // Offset 48 of the header holds the number of the first directory sector. The header fills the
    // first 512 bytes, so sector n starts at (n + 1) * 512: sector 1, for example, at byte 1024.
    for (qsizetype at = (qsizetype(firstDir) + 1) * 512; at + 128 <= bytes.size(); at += 128)
      if (bytes[at + 66] == 2) {
        // Claims 16,777,200 bytes for the stream.
        qToLittleEndian<quint32>(0x00FFFFF0u, bytes.data() + at + 120);
        return bytes;
      }
    ADD_FAILURE() << "no stream in the directory's first sector";
    return bytes;
  };
  QByteArray flipped = whole;
  // Changes the lowest bit of the first byte, leaving the rest of the file as it was.
  flipped[0] = char(flipped[0] ^ 0x01);
  struct Case {
    std::string what;
    QByteArray bytes;
  };
  std::vector<Case> cases = {{"cut short", whole.left(whole.size() / 2)},
                             {"a bit flipped in its signature", flipped},
                             {"a stream length that lies", lyingLength(whole)},
                             {"plain text", "Notes on the site: ask Ann about the pictures.\r\n"}};
  // Too short for a header: nothing in them tells an older text form.
  for (int length = 0; length < 8; ++length) cases.push_back({"cut to " + std::to_string(length) + " bytes", whole.left(length)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(site_, c.bytes);
    // Yes and a valid folder stand ready on purpose. If the model took the damage for a missing
    // base folder and asked for a new one, these answers would let it go on and write to the file,
    // and the checks below would catch it.
    ScopedMessageAnswer answer(mrYes);
    host_.chosenDirectory = base_;
    TTabrixProject project(&host_);
    EXPECT_FALSE(project.OpenWebSite(site_));
    // One message and no more: the damage is reported and no question follows.
    ASSERT_EQ(answer.Asked().size(), 1u);
    const QString text = answer.Asked()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The WebSite file %1 cannot be read: ").arg(site_)) &&
                text.endsWith(QStringLiteral("The file has been left as it is.")))
        << text.toStdString();
    EXPECT_FALSE(project.IsOpen());
    QFile after(site_);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), c.bytes);
  }
}

// Nests depth storages below the root of a web-site file, a key at the bottom.
void Nest(const QString& file, int depth) {
  std::unique_ptr<TPTStgStorage> root = OpenStorageFile(file, stgmWebSiteFile);
  // The first level is named Deep and the loop adds the rest, so a depth of 3 gives Deep, 2 and 3,
  // with the key in 3. The root stays open throughout, because it is what gets committed at the
  // end.
  std::unique_ptr<TPTStgStorage> at = root->CreateStorage(QStringLiteral("Deep"), true);
  for (int level = 2; level <= depth; ++level) at = at->CreateStorage(QString::number(level), true);
  at->CreateStream(QStringLiteral("Key"), true)->Write("x", 1);
  root->Commit();
}

// A file whose storages nest as deep as the reader takes them opens, and one
// nested deeper is said to be damaged; neither brings the program down. The
// case runs in a process of its own with the usual 8 MB stack.
TEST_F(ProjectTest, DeeplyNestedWebSiteFilesOpenOrAreSaidDamagedWithoutACrash) {
  // The first pass starts this same case again in a child process and returns; in the child
  // InChildRun is true and the body below runs. An overflowing stack then ends the child and not
  // the whole test run. The limit is 8 * 1024 * 1024 = 8388608 bytes; where prlimit is not
  // installed, the child runs without it being set.
  if (!InChildRun()) {
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    RunCaseInChild(prlimit.isEmpty() ? QStringList() : QStringList{prlimit, QStringLiteral("--stack=8388608"), QStringLiteral("--")});
    return;
  }
  // 256 is the deepest nesting accepted and 257 the first refused, so the pair pins the limit from
  // both sides.
  for (const int depth : {200, 256, 257}) {
    SCOPED_TRACE(depth);
    const QString file = dir_.path() + QStringLiteral("/Deep%1.tws").arg(depth);
    // Gives the file a base folder that exists, so that the nesting is what decides whether it
    // opens.
    TWebSiteFile(file).SetDocuments(base_);
    Nest(file, depth);
    ScopedMessageAnswer answer(mrNo);
    TTabrixProject project(&host_);
    if (depth <= 256) {
      ASSERT_TRUE(project.OpenWebSite(file));
      ASSERT_TRUE(project.CloseWebSite());
      // What opening and closing wrote back reads again.
      ASSERT_TRUE(project.OpenWebSite(file));
      EXPECT_TRUE(answer.Asked().empty());
      continue;
    }
    // Read after nesting and before opening, so the comparison below shows whether the failed open
    // wrote anything.
    const QByteArray before = ReadTestFile(file);
    EXPECT_FALSE(project.OpenWebSite(file));
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("The WebSite file %1 cannot be read: ").arg(file)))
        << answer.Asked()[0].text.toStdString();
    EXPECT_EQ(ReadTestFile(file), before);
  }
}

TEST_F(ProjectTest, ARefusedCloseKeepsTheFirstSite) {
  const QString other = dir_.path() + QStringLiteral("/Other.tws");
  TWebSiteFile(other).SetDocuments(base_);
  TTabrixProject project(&host_);
  ASSERT_TRUE(project.OpenWebSite(site_));
  // The host now refuses to close its documents. The model has to find this out before it lets go
  // of the first site, or it would end up with neither site open.
  host_.closeAll = false;
  EXPECT_FALSE(project.OpenWebSite(other));
  EXPECT_TRUE(project.IsOpen());
  EXPECT_EQ(project.WebSiteFileName(), site_);
  EXPECT_EQ(project.tvProjects()->rowCount(), 1);
  host_.closeAll = true;
  EXPECT_EQ(project.OpenWebSiteFile(other), other);
  EXPECT_EQ(project.ProjectNode()->text(), QStringLiteral("Other"));
}

TEST_F(ProjectTest, AMissingBaseFolderAsksForANewOne) {
  TWebSiteFile(site_).SetDocuments(dir_.path() + QStringLiteral("/gone"));
  // No to the question, Yes but no folder chosen, and Yes with a folder. The successful case has
  // to come last: it stores a new base folder in the file, while the two before it leave the
  // missing one there for the next round.
  const struct { int answer; bool chooses; bool opens; } cases[] = {{mrNo, true, false}, {mrYes, false, false}, {mrYes, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // An empty string is how the host reports that the folder dialog was cancelled.
    host_.chosenDirectory = c.chooses ? base_ : QString();
    ScopedMessageAnswer answer(c.answer);
    TTabrixProject project(&host_);
    EXPECT_EQ(project.OpenWebSite(site_), c.opens);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked()[0].text.startsWith(QLatin1String("The WebSite directory does not exist.")));
    EXPECT_EQ(project.tvProjects()->rowCount(), c.opens ? 1 : 0);
    if (c.opens) EXPECT_EQ(TWebSiteFile(site_).Documents(), base_);
    else EXPECT_EQ(TWebSiteFile(site_).Documents(), dir_.path() + QStringLiteral("/gone"));
  }
}

TEST_F(ProjectTest, FolderPathsEndWithOneSlash) {
  QStandardItemModel model;
  // Covers a base without a trailing slash, one that has it already, and the root directory, where
  // joining carelessly would give two slashes.
  const struct { const char* base; QStringList folders; const char* path; } cases[] = {
      {"/srv/site", {}, "/srv/site/"},
      {"/srv/site/", {QStringLiteral("a"), QStringLiteral("b")}, "/srv/site/a/b/"},
      {"/", {QStringLiteral("a")}, "/a/"},
  };
  TTabrixProject project(&host_);
  for (const auto& c : cases) {
    auto* node = new QStandardItem(QStringLiteral("root"));
    node->setData(QString::fromLatin1(c.base), prFolder);
    // Kind 0 marks the site's root node, whose prFolder holds a complete path. Kind 1 marks a
    // folder, whose prFolder holds just its own name, so a path is put together by walking up to
    // the root.
    node->setData(0, prKind);
    model.appendRow(node);
    for (const QString& f : c.folders) {
      auto* child = new QStandardItem(f);
      child->setData(f, prFolder);
      child->setData(1, prKind);
      // The parent takes ownership of the child, and the next folder then goes below it, so the
      // list of folders becomes a chain and not a row of siblings.
      node->appendRow(child);
      node = child;
    }
    EXPECT_EQ(project.GetFolderPath(node), QLatin1String(c.path));
  }
  // Carries neither a folder nor a kind, like the child that stands in a folder not yet expanded.
  const QStandardItem placeholder(QStringLiteral("Dummy"));
  EXPECT_EQ(project.GetFolderPath(&placeholder), QString()) << "a placeholder has no path";
}

TEST_F(ProjectTest, NewFoldersRefuseCharactersThatCannotNameThem) {
  TTabrixProject project(&host_);
  ASSERT_TRUE(project.OpenWebSite(site_));
  // Tries the nine characters one at a time, so that each has to be refused by itself.
  for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
    host_.typed = QStringLiteral("bad") + c + QStringLiteral("name");
    ScopedMessageAnswer answer(mrOk);
    project.NewFolder(project.ProjectNode());
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked()[0].text,
              QStringLiteral("WebSite Folders cannot contain any of the following characters :\r\n\\ / : * ? \" < > |"));
    EXPECT_EQ(answer.Asked()[0].type, mtWarning);
  }
  // The two are a and b, which the site has from the start.
  EXPECT_EQ(QDir(base_).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2) << "no folder was made";
  host_.typed = QStringLiteral("images");
  project.NewFolder(project.ProjectNode());
  EXPECT_TRUE(QFileInfo(base_ + QStringLiteral("images")).isDir());
  EXPECT_EQ(project.SelectedNode()->text(), QStringLiteral("images"));
  // A name that is there already adds no second node: that folder is chosen.
  const QStringList listed = Children(project.ProjectNode());
  // One folder was made just now and the other came with the site; choosing the existing node has
  // to work for both.
  for (const QString& again : {QStringLiteral("images"), listed.first()}) {
    host_.typed = again;
    project.NewFolder(project.ProjectNode());
    EXPECT_EQ(Children(project.ProjectNode()), listed) << again.toStdString();
    EXPECT_EQ(project.SelectedNode()->text(), again);
  }

  // A renamed folder expands to its own subfolders.
  QStandardItem* a = project.ProjectNode()->child(0);
  // The node has to take on the new name for its path too. Otherwise expanding it would look in a
  // folder that is no longer there and find neither deep nor page.html.
  ASSERT_TRUE(project.RenameFolder(a, QStringLiteral("renamed")));
  project.ExpandFolderNode(a);
  EXPECT_EQ(Children(a), QStringList{QStringLiteral("deep")});
  EXPECT_EQ(Rows(project.lvWSFiles()), QStringList{QStringLiteral("page.html")});
  ScopedMessageAnswer answer(mrOk);
  EXPECT_FALSE(project.RenameFolder(a, QStringLiteral("b"))) << "b is there already";
  // The root node stands for the site itself and cannot be renamed, even to a name that is free.
  EXPECT_FALSE(project.RenameFolder(project.ProjectNode(), QStringLiteral("x")));
}

TEST_F(ProjectTest, AddingOpenDocumentsStopsAtCancel) {
  const QString elsewhere = dir_.path() + QStringLiteral("/docs/");
  for (const char* name : {"one.html", "index.html", "three.html"}) WriteFile(elsewhere + QLatin1String(name), "new");
  // The clash is put in the middle, so that Cancel has one document before it and one after it.
  host_.openDocs = {elsewhere + QStringLiteral("one.html"), elsewhere + QStringLiteral("index.html"), elsewhere + QStringLiteral("three.html")};
  TTabrixProject project(&host_);
  ASSERT_TRUE(project.OpenWebSite(site_));
  {
    ScopedMessageAnswer answer(mrCancel);
    project.AddOpenDocuments(project.ProjectNode());
    ASSERT_EQ(answer.Asked().size(), 1u) << "no closing message after Cancel";
    EXPECT_TRUE(answer.Asked()[0].text.startsWith(QLatin1String("The file index.html already exists")));
  }
  // What was copied before Cancel stays, and the documents after it are not touched.
  EXPECT_TRUE(QFileInfo::exists(base_ + QStringLiteral("one.html")));
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("three.html")));
  EXPECT_TRUE(Rows(project.lvWSFiles()).contains(QStringLiteral("one.html")));
  {
    ScopedMessageAnswer answer(mrNo);
    project.AddOpenDocuments(project.ProjectNode());
    // Only the last message is looked at, because one.html is there by now as well and brings a
    // question of its own.
    EXPECT_EQ(answer.Asked().back().text, QStringLiteral("The currently open documents were successfully added to the current Folder."));
  }
  QFile kept(base_ + QStringLiteral("index.html"));
  kept.open(QIODevice::ReadOnly);
  EXPECT_EQ(kept.readAll(), QByteArray("x")) << "No kept the site's own file";
  // An empty name stands for a current document that has not been saved.
  host_.active = QString();
  ScopedMessageAnswer answer(mrOk);
  project.AddCurrentDocument(project.ProjectNode());
  EXPECT_EQ(answer.Asked().back().text, QStringLiteral("You need to save this document before you can add it to a WebSite."));
}

TEST_F(ProjectTest, AddingDocumentsNeverLosesTheFileThere) {
  const auto ReadFile = [](const QString& path) {
    QFile f(path);
    // A missing file gives a text of its own, so it cannot be taken for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  TTabrixProject project(&host_);
  ASSERT_TRUE(project.OpenWebSite(site_));
  WriteFile(base_ + QStringLiteral("index.html"), "<p>mine</p>");
  // The folder's own file, also through a link to the folder: no question.
  const QString link = dir_.path() + QStringLiteral("/sitelink");
  ASSERT_TRUE(QFile::link(base_, link));
  // The second path differs as text but leads to the same file, so comparing names is not enough
  // to notice it. Copying a file over itself could leave it empty.
  host_.chosenDocuments = {base_ + QStringLiteral("index.html"), link + QStringLiteral("/index.html")};
  {
    ScopedMessageAnswer answer(mrYes);
    project.AddDocuments(project.ProjectNode());
    EXPECT_TRUE(answer.Asked().empty());
  }
  EXPECT_EQ(ReadFile(base_ + QStringLiteral("index.html")), "<p>mine</p>");
  // A replacement cut short leaves the old file whole and says so.
  const QString big = dir_.path() + QStringLiteral("/docs/index.html");
  WriteFile(big, QByteArray(100000, 'n'));
  host_.chosenDocuments = {big};
  {
    ScopedMessageAnswer answer(mrYes);
    // Set after the large source file is written, or that write would fail as well. The copy needs
    // 100000 bytes and may write 1000, so it breaks off part of the way.
    const ScopedFileSizeLimit limit(1000);
    project.AddDocuments(project.ProjectNode());
    // The first message asks whether to replace the file, and the second reports that the copy
    // failed.
    ASSERT_EQ(answer.Asked().size(), 2u);
    EXPECT_TRUE(answer.Asked()[1].text.startsWith(QStringLiteral("The file index.html could not be copied: ")));
  }
  EXPECT_EQ(ReadFile(base_ + QStringLiteral("index.html")), "<p>mine</p>");
}

TEST_F(ProjectTest, DeletionsGoToTheTrashAfterAsking) {
  TTabrixProject project(&host_);
  ASSERT_TRUE(project.OpenWebSite(site_));
  // Fetched before the deletion, which takes the node out of the tree, so it is not to be used
  // after that.
  QStandardItem* a = project.ProjectNode()->child(0);
  {
    ScopedMessageAnswer answer(mrNo);
    project.DeleteFolder(a);
    EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Are you sure you want to remove the Folder a and all its contents?."));
    project.DeleteSelectedFiles({RowOf(project, QStringLiteral("notes.txt"))});
  }
  // Covers both refusals above, the folder and the file.
  EXPECT_TRUE(host_.trashed.isEmpty());
  ScopedMessageAnswer answer(mrYes);
  project.DeleteFolder(a);
  // The host is handed the folder without a trailing slash and moves it to the trash; the model
  // does not delete it itself.
  EXPECT_EQ(host_.trashed, QStringList{base_ + QStringLiteral("a")});
  EXPECT_EQ(Children(project.ProjectNode()), QStringList{QStringLiteral("b")});
  project.DeleteSelectedFiles({RowOf(project, QStringLiteral("notes.txt"))});
  EXPECT_EQ(Rows(project.lvWSFiles()), QStringList{QStringLiteral("index.html")});
}

TEST_F(ProjectTest, TwoCopiesShareCheckOuts) {
  // The two ids make these models count as different running copies, although they live in one
  // process.
  TTabrixProject mine(&host_, nullptr, RunningCopyId(QStringLiteral("{MINE}"))),
      theirs(&otherHost_, nullptr, RunningCopyId(QStringLiteral("{THEIRS}")));
  ASSERT_TRUE(mine.OpenWebSite(site_));
  ASSERT_TRUE(theirs.OpenWebSite(site_));
  const QString page = base_ + QStringLiteral("index.html");
  mine.OpenListDocument(RowOf(mine, QStringLiteral("index.html")), true);
  EXPECT_EQ(host_.opened, QStringList{page});
  {
    ScopedMessageAnswer answer(mrOk);
    theirs.OpenSiteDocument(page);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("This document is currently being edited by another user."));
  }
  EXPECT_TRUE(otherHost_.opened.isEmpty());
  // Their list was filled before the check-out, so its pictures are out of date until they are
  // read again.
  theirs.RefreshFileStates();
  // The same check-out shows as 1 to the copy that is kept out and as 4 to the copy that holds it.
  EXPECT_EQ(theirs.lvWSFiles()->item(RowOf(theirs, QStringLiteral("index.html")))->data(prImageIndex).toInt(), 1);
  EXPECT_EQ(mine.lvWSFiles()->item(RowOf(mine, QStringLiteral("index.html")))->data(prImageIndex).toInt(), 4);

  // Saved under a new name, the check-out moves with it.
  const QString copy = base_ + QStringLiteral("copy.html");
  WriteFile(copy);
  // The check-out follows the document to its new name, and the old page becomes free for the
  // other copy.
  mine.DocumentSavedAs(page, copy);
  EXPECT_EQ(mine.Locks()->GetFileCheckOwner(copy), mine.PID());
  EXPECT_TRUE(mine.Locks()->GetFileCheckOwner(page).isEmpty());

  // The other copy may not remove a folder holding what this one edits.
  const QString inner = base_ + QStringLiteral("a/page.html");
  mine.OpenSiteDocument(inner);
  {
    // Yes answers the question about deleting, so the refusal that follows comes from the
    // check-out and not from the user.
    ScopedMessageAnswer answer(mrYes);
    theirs.DeleteFolder(theirs.ProjectNode()->child(0));
    EXPECT_TRUE(answer.Asked().back().text.contains(QLatin1String("being edited by another user")));
  }
  EXPECT_TRUE(QFileInfo::exists(inner));

  // A copy that ended without closing holds nothing any more.
  TIniFile lock(mine.Locks()->LockFileName());
  // Imitates a copy that ended without closing: its check-outs are still in the lock file, but its
  // id is gone from Processes. An entry whose owner is not listed there no longer counts, so the
  // other copy may take the document over.
  lock.DeleteKey(QStringLiteral("Processes"), mine.PID());
  theirs.OpenSiteDocument(copy);
  EXPECT_EQ(otherHost_.opened, QStringList{copy});
  EXPECT_EQ(theirs.Locks()->GetFileCheckOwner(copy), theirs.PID());
}

TEST_F(ProjectTest, ASettingsChangeMakesTheOtherCopyReload) {
  TTabrixProject mine(&host_, nullptr, RunningCopyId(QStringLiteral("{MINE}"))),
      theirs(&otherHost_, nullptr, RunningCopyId(QStringLiteral("{THEIRS}")));
  ASSERT_TRUE(mine.OpenWebSite(site_));
  ASSERT_TRUE(theirs.OpenWebSite(site_));
  QSignalSpy reloads(&theirs, &TTabrixProject::SharedReload);
  // Shows that opening the site does not itself look like a change to the other copy.
  theirs.CheckSharedChanges();
  EXPECT_TRUE(reloads.isEmpty()) << "nothing changed yet";
  // The request goes into the lock file before the marker is touched. The other way round, a copy
  // could notice the marker, find no request yet and miss it.
  mine.Locks()->RequestTaskReloadByOthers();
  mine.TouchMarkerFile();
  theirs.CheckSharedChanges();
  ASSERT_EQ(reloads.size(), 1);
  EXPECT_TRUE(reloads[0][0].toBool());
  // Requests wait in a section named after the copy that is to act on them, and that copy removes
  // the section once it has done so. Left there, it would make the copy reload again.
  EXPECT_FALSE(TIniFile(theirs.Locks()->LockFileName()).SectionExists(theirs.PID())) << "the request is answered";
  mine.TouchMarkerFile();
  // Two touches in a row can carry the same time stamp, so noticing a change cannot rest on the
  // file's time alone.
  mine.TouchMarkerFile();
  EXPECT_TRUE(theirs.Locks()->HasMarkerChanged()) << "changes within the same moment are still seen";
}

TEST_F(ProjectTest, TheLastSiteIsRememberedAndReopened) {
  {
    // The block destroys the first model before the second is made, as when the program is ended
    // and started again.
    TTabrixProject project(&host_);
    ASSERT_TRUE(project.OpenWebSite(site_));
    project.CloseOnExit();
    EXPECT_FALSE(project.IsOpen());
  }
  EXPECT_EQ(RegistryValue(QStringLiteral("Projects"), QStringLiteral("Current")), site_);
  TTabrixProject again(&host_);
  again.OpenLastWebSite();
  EXPECT_TRUE(again.IsOpen());
  again.CloseWebSite();
  QFile::remove(site_);
  again.OpenLastWebSite();
  EXPECT_FALSE(again.IsOpen()) << "a deleted file opens nothing";
}

TEST_F(ProjectTest, ServerPasswordsLiveInTheKeyring) {
  TWebSiteFile file(site_);
  file.SetServer(QStringLiteral("ftp.example"));
  // Puts a scrambled password in the web-site file, as older files have it, while the keyring is
  // still empty.
  file.SetPassword(ScramblePassword(QStringLiteral("old secret"), QStringLiteral("ENC")));
  TTabrixProject project(&host_);
  ASSERT_TRUE(project.OpenWebSite(site_));
  EXPECT_EQ(project.GetServerDetails().Password, QStringLiteral("old secret")) << "an older file's password is offered";
  // Confirming is what moves the password: it is written to the keyring and cleared from the file.
  project.ServerPasswordConfirmed(QStringLiteral("old secret"));
  EXPECT_TRUE(file.Password().isEmpty()) << "once in the keyring, the file keeps none";
  // The account is made up of the site's path, the server, port 21 and an empty user name, so a
  // change to one of them leads to a different entry.
  EXPECT_EQ(keyring_.Read(QStringLiteral("Tabrix"), WebSiteKeyringAccount(site_, QStringLiteral("ftp.example"), 21, QString())).secret, QStringLiteral("old secret"));
  // The file no longer holds the password, so this time it comes from the keyring.
  EXPECT_EQ(project.GetServerDetails().Password, QStringLiteral("old secret"));
}

}  // namespace

namespace {

// The second copy, one command and answer at a time.
class SiteCopy {
 public:
  // The child gets a registry of its own, so the two copies share the site's files and not their
  // settings. The environment has to be set before the start, because a running process keeps the
  // one it was given.
  explicit SiteCopy(const QString& registry) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TABRIX_REGISTRY"), registry);
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(WEBSITE_COPY), {});
    process_.waitForStarted();
  }
  ~SiteCopy() {
    // Closing its input tells the child that no more commands will come. It then has 20 seconds to
    // end before it is killed, so a stuck child cannot hold up the tests for ever.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(20000)) process_.kill();
  }
  QString Ask(const QString& command) {
    process_.write(command.toUtf8() + '\n');
    // Output may arrive in pieces, so this waits until a whole line is there. After 20 seconds of
    // silence it gives a text that matches none of the expected answers, and the test fails
    // instead of hanging.
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(20000)) return QStringLiteral("no answer");
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  // Does not go through Ask, because the child ends without answering.
  void Crash() {
    process_.write("crash\n");
    process_.waitForFinished(20000);
  }

 private:
  QProcess process_;
};

TEST_F(ProjectTest, TwoProcessesShareTheSite) {
  TTabrixProject mine(&host_);
  ASSERT_TRUE(mine.OpenWebSite(site_));
  const QString page = base_ + QStringLiteral("index.html"), inner = base_ + QStringLiteral("a/page.html");
  {
    // The other copy lives in this block alone, and by the end of it the process has ended.
    SiteCopy theirs(TempPath(QStringLiteral("theirs.reg")));
    ASSERT_EQ(theirs.Ask(QStringLiteral("open ") + site_), QStringLiteral("1"));
    mine.OpenSiteDocument(page);
    EXPECT_EQ(theirs.Ask(QStringLiteral("edit ") + page), QStringLiteral("0")) << "held by this copy";
    EXPECT_EQ(theirs.Ask(QStringLiteral("state ") + page), QStringLiteral("1"));
    mine.Locks()->ToggleNoUpload(page);
    // With uploading switched off the states change from 1 to 3 for the copy kept out and from 4
    // to 5 for the holder; -1 means that nobody holds the document.
    EXPECT_EQ(theirs.Ask(QStringLiteral("state ") + page), QStringLiteral("3"));
    EXPECT_EQ(mine.Locks()->GetFileStateIndex(page), 5);
    EXPECT_EQ(theirs.Ask(QStringLiteral("state ") + base_ + QStringLiteral("notes.txt")), QStringLiteral("-1"));

    mine.Locks()->RequestReloadByOthers();
    // Comes after the request, so that the other copy finds it when it sees the marker change.
    mine.TouchMarkerFile();
    EXPECT_EQ(theirs.Ask(QStringLiteral("tick")), QStringLiteral("1")) << "the reload request is answered";
    // The answer is a running total, so serving the request a second time would give 2.
    EXPECT_EQ(theirs.Ask(QStringLiteral("tick")), QStringLiteral("1")) << "and only once";

    EXPECT_EQ(theirs.Ask(QStringLiteral("edit ") + inner), QStringLiteral("1"));
    EXPECT_EQ(mine.Locks()->GetFileStateIndex(inner), 1);
    // Ends the process while it still holds inner, so the check-out stays behind in the lock file
    // with an owner that no longer runs.
    theirs.Crash();
  }
  EXPECT_EQ(mine.Locks()->GetFileStateIndex(inner), -1) << "a copy that ended holds nothing";
  mine.OpenSiteDocument(inner);
  EXPECT_EQ(mine.Locks()->GetFileCheckOwner(inner), mine.PID()) << "its stale check-out is taken over";

  SiteCopy again(TempPath(QStringLiteral("again.reg")));
  ASSERT_EQ(again.Ask(QStringLiteral("open ") + site_), QStringLiteral("1"));
  ASSERT_EQ(again.Ask(QStringLiteral("edit ") + base_ + QStringLiteral("notes.txt")), QStringLiteral("1"));
  // Unlike the crash above, this is an orderly close, which has to take the copy's id and its
  // check-out of notes.txt out of the lock file.
  ASSERT_EQ(again.Ask(QStringLiteral("close")), QStringLiteral("1"));
  TIniFile lock(mine.Locks()->LockFileName());
  QStringList active, held;
  lock.ReadSection(QStringLiteral("Processes"), active);
  lock.ReadSection(QStringLiteral("Check"), held);
  EXPECT_EQ(active, QStringList{mine.PID()}) << "closing leaves only this copy";
  // The order of keys in the lock file does not matter here. Sorted, a/page.html comes before
  // index.html, which is the order of the expected list.
  held.sort();
  EXPECT_EQ(held, (QStringList{inner, page})) << "and only this copy's check-outs";
}

}  // namespace
