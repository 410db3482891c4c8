/*
 * Runs documents through their life on disk: creation from a template, loading, editing, saving
 * with a backup, automatic saving, conversion, import and closing. Each test works on copies or
 * new files in a temporary folder, supplies the answers to file dialogs and message boxes
 * beforehand, and then compares the text in memory, the bytes on disk and the questions asked.
 * Text in memory uses CR LF whatever the file uses, so expected positions are counted in that
 * form. Hooks and neighbours installed by a test stand in for dialogs, sites and file readers. The
 * last part opens files long enough for the event loop to run meanwhile.
 */
#include "document/DocumentTestSupport.h"
#include "common/uOptions.h"
#include "components/uHTMLTextDocument.h"
#include "document/fImportText.h"
#include "document/fNew.h"
#include "common/uHelpContext.h"
#include "common/uPathUtils.h"
#include "platform/MessageDlg.h"
#include "platform/AppPaths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class DocumentFilesTest : public DocumentTest {
 protected:
  // Opens a copy in the temporary folder, so a save does not reach the fixture itself. The EXPECT
  // only records a failure and the null is still returned, so a test that needs to stop there
  // asserts on the result itself.
  TfrmDoc* OpenCopy(const QString& fixture, const QString& name) {
    TfrmDoc* doc = FindOrOpenDocument(CopyFixture(fixture, name));
    EXPECT_NE(doc, nullptr);
    return doc;
  }

  // Puts text just behind the BODY start tag, where loading left the caret.
  static void EditAtCaret(TfrmDoc* doc, const QString& text) { doc->InsertTextAt(text, doc->GetSelStart()); }
};

TEST_F(DocumentFilesTest, MissingTemplateGivesTheSkeletonWithNothingToUndo) {
  // No file of this name exists, which makes the call fall back on the built-in skeleton instead
  // of returning null.
  TfrmDoc* doc = NewDocumentFromTemplate(TempPath("no-such.tpl"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Text(), DocumentSkeleton());
  EXPECT_EQ(doc->DocLength(), 168);
  EXPECT_EQ(doc->GetSelStart(), kSkeletonCaret);
  EXPECT_EQ(doc->GetSelLength(), 0);
  // The eight characters before the caret are the six of <BODY> and one CR LF. The caret therefore
  // stands at the start of the empty line behind the tag, with that line's own CR LF after it.
  EXPECT_EQ(doc->Text().mid(kSkeletonCaret - 8, 10), "<BODY>\r\n\r\n");
  EXPECT_FALSE(doc->DocumentServer()->UndoManager().CanUndo());
  EXPECT_FALSE(doc->Dirty());
  EXPECT_TRUE(doc->FileName().isEmpty());
  EXPECT_EQ(doc->Caption(), "Untitled");
  EXPECT_EQ(TabCaptions(), QStringList{"Untitled"});
}

TEST_F(DocumentFilesTest, ShippedNormalTemplateIsTheSkeleton) {
  // Compares the template delivered with the program to the built-in text, so a change to either
  // one must be made to both.
  QFile shipped(FixturePath(QStringLiteral("../../data/Template/Normal.tpl")));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(shipped.readAll()), DocumentSkeleton());
}

TEST_F(DocumentFilesTest, TemplateFileStartsAnUntitledDocument) {
  TfrmDoc* doc = NewDocumentFromTemplate(FixturePath("documents/Letter.tpl"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Text(), "<HTML>\r\n<BODY>\r\nDear reader,\r\n</BODY>\r\n</HTML>\r\n");
  // Two characters before </BODY> is the end of the last body line, ahead of its CR LF. Here the
  // two opening lines take 8 characters each and "Dear reader," takes 12, so the caret is at 28
  // and </BODY> starts at 30.
  EXPECT_EQ(doc->GetSelStart(), doc->Text().indexOf("</BODY>") - 2);
  EXPECT_TRUE(doc->FileName().isEmpty());
  EXPECT_FALSE(doc->DocumentServer()->UndoManager().CanUndo());
}

TEST_F(DocumentFilesTest, LoadingPlacesCaretBehindBodyTagAndAddsTab) {
  TfrmDoc* doc = OpenCopy("crlf.htm", "page.htm");
  EXPECT_EQ(doc->GetSelStart(), doc->Text().indexOf("\r\n<p>"));
  EXPECT_FALSE(doc->Dirty());
  // The two flags are separate: a freshly loaded page has nothing to save, yet is already marked
  // here.
  EXPECT_TRUE(doc->ScoutDirty());
  EXPECT_EQ(doc->Caption(), TempPath("page.htm"));
  EXPECT_EQ(TabCaptions(), QStringList{"page.htm"});
}

// Also for pages whose names are as long as the system allows, and backups
// whose extension leaves no room for all of the page's name.
TEST_F(DocumentFilesTest, BackupHoldsTheTextAsLoadedThenAsLastSaved) {
  TabrixOptions().SetBackupExt("old");
  const QString original = QString::fromLatin1(ReadFixture("documents/crlf.htm"));
  // The names are measured in encoded bytes. 250 + 5 for ".HTML" gives 255, and 243 + 5 gives 248.
  // The accented letter takes two bytes in UTF-8, so 125 of them and the extension also make 255.
  // In the last row 253 + 2 makes 255, but with ".old" it would be 257; its empty backup field
  // marks that the name has to be shortened.
  const struct {
    const char* what;
    QString page, backup;
  } cases[] = {
      {"a short name", QStringLiteral("page.HTML"), QStringLiteral("page.old")},
      {"255 bytes", QString(250, u'p') + QStringLiteral(".HTML"), QString(250, u'p') + QStringLiteral(".old")},
      {"248 bytes", QString(243, u'q') + QStringLiteral(".HTML"), QString(243, u'q') + QStringLiteral(".old")},
      {"255 bytes of two-byte characters", QString(125, QChar(0xE9)) + QStringLiteral(".HTML"),
       QString(125, QChar(0xE9)) + QStringLiteral(".old")},
      {"255 bytes, a backup that would be longer", QString(253, u'r') + QStringLiteral(".h"), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Guards the table itself: a name of more than 255 bytes could not be created, and the case
    // would then fail for the wrong reason.
    ASSERT_LE(QFile::encodeName(c.page).size(), 255);
    TfrmDoc* doc = OpenCopy("crlf.htm", c.page);
    ASSERT_NE(doc, nullptr);
    const QString page = TempPath(c.page);
    // Where the page's name leaves no room, the backup keeps as much of it
    // as fits, and still ends in its extension.
    const QString backup = c.backup.isEmpty() ? BackupFileName(page, QStringLiteral("old")) : TempPath(c.backup);
    const QByteArray backupName = QFile::encodeName(QFileInfo(backup).fileName());
    EXPECT_LE(backupName.size(), 255);
    // The exact cut is not fixed here, only that at least 200 of the 253 letters remain, that the
    // whole fits in 255 bytes and that the extension survives.
    if (c.backup.isEmpty()) {
      EXPECT_TRUE(backupName.startsWith(QByteArray(200, 'r')));
    }
    EXPECT_TRUE(backupName.endsWith(".old"));
    // These bits are 0400 + 0200 + 0040, which is the 0640 expected below. They are set after the
    // page was opened and before its first save, so both files must end up with the protection the
    // page has at that time.
    const QFileDevice::Permissions bits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(page, bits));
    EditAtCaret(doc, "first ");
    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(QString::fromLatin1(FileBytes(backup)), original);
    // Kept because the second save must turn exactly these bytes into the backup, in place of the
    // text as first loaded.
    const QByteArray firstSave = FileBytes(page);
    EXPECT_TRUE(firstSave.contains("first "));

    // The insertion goes to the same caret position as before, since inserting did not move the
    // caret. That is why "second " ends up in front of "first " in the saved page.
    EditAtCaret(doc, "second ");
    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(FileBytes(backup), firstSave);
    EXPECT_TRUE(FileBytes(page).contains("second first "));
    // Both keep the page's protection, and they are two files.
    struct stat pageStat {}, backupStat {};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &pageStat), 0);
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &backupStat), 0);
    // The mask drops the file type bits from the mode and leaves the permission bits, including
    // the set-id and sticky ones.
    EXPECT_EQ(pageStat.st_mode & 07777, 0640u);
    EXPECT_EQ(backupStat.st_mode & 07777, 0640u);
    // Different inode numbers and a link count of 1 show that the backup is a file of its own. If
    // it were a second name of the page, writing to the page in place would change the backup too.
    EXPECT_NE(pageStat.st_ino, backupStat.st_ino);
    EXPECT_EQ(backupStat.st_nlink, 1u);
    // Nothing of the program's own is left beside them.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\."))),
              QStringList());
  }
}

TEST_F(DocumentFilesTest, ABackupThatCannotBeWrittenLeavesTheOldBackupWhole) {
  TabrixOptions().SetBackupExt("bak");
  QFile page(TempPath("page.htm"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  // The page is 20,026 bytes long, far over the limit of 1000 set below, while the text that
  // replaces it has 31 and fits.
  page.write("<html><body>" + QByteArray(20000, 'w') + "</body></html>");
  page.close();
  // A page with a second name is backed up by a copy of its own, which the
  // limit below cuts short.
  ASSERT_EQ(::link(QFile::encodeName(TempPath("page.htm")).constData(), QFile::encodeName(TempPath("alias.htm")).constData()), 0);
  QFile older(TempPath("page.bak"));
  ASSERT_TRUE(older.open(QIODevice::WriteOnly));
  older.write("the backup from before");
  older.close();
  TfrmDoc* doc = FindOrOpenDocument(TempPath("page.htm"));
  ASSERT_NE(doc, nullptr);
  doc->SetText(QStringLiteral("<html><body>short</body></html>"));
  {
    // Too small a limit for the backup of the long text, enough for the save,
    // which goes on when the user says so.
    const ScopedFileSizeLimit limit(1000);
    ScopedMessageAnswer yes(mrYes);
    ASSERT_TRUE(doc->Save());
    ASSERT_EQ(yes.Asked().size(), 1u);
    EXPECT_TRUE(yes.Asked()[0].text.startsWith(QStringLiteral("The backup copy "))) << yes.Asked()[0].text.toStdString();
  }
  // The backup from before must survive byte for byte. Writing the new one straight over it would
  // have left a truncated file here.
  EXPECT_EQ(FileBytes(TempPath("page.bak")), "the backup from before");
  EXPECT_EQ(FileBytes(TempPath("page.htm")), "<html><body>short</body></html>");
}

TEST_F(DocumentFilesTest, NoBackupWhenBackupsAreOff) {
  TabrixOptions().SetBackupFiles(false);
  TfrmDoc* doc = OpenCopy("crlf.htm", "page.htm");
  EditAtCaret(doc, "x");
  ASSERT_TRUE(doc->Save());
  EXPECT_FALSE(QFile::exists(TempPath("page.bak")));
}

TEST(BackupFileNameTest, OnlyTheLastExtensionGoes) {
  // Only what follows the last dot of the file name is replaced, so ".tar" stays. A name without a
  // dot gets the extension added, and a dot in a folder name, as in "/web.site/page", does not
  // count as one.
  EXPECT_EQ(BackupFileName("/web/index.html", "bak"), "/web/index.bak");
  EXPECT_EQ(BackupFileName("/web/archive.tar.gz", "bak"), "/web/archive.tar.bak");
  EXPECT_EQ(BackupFileName("/web/README", "bak"), "/web/README.bak");
  EXPECT_EQ(BackupFileName("/web.site/page", "old"), "/web.site/page.old");
}

TEST_F(DocumentFilesTest, FilesAreSavedBackInTheirOwnLineEnds) {
  struct Case {
    const char* fixture;
    int eolType;
    QByteArray eol;
  };
  const Case cases[] = {{"crlf.htm", eolWindows, "\r\n"}, {"lf.htm", eolUnix, "\n"}, {"cr.htm", eolMac, "\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TfrmDoc* doc = OpenCopy(c.fixture, c.fixture);
    EXPECT_EQ(doc->EOLType(), c.eolType);
    // The line is inserted with CR LF, the form used in memory, even for the LF and CR files; the
    // save has to translate it.
    EditAtCaret(doc, "added line\r\n");
    ASSERT_TRUE(doc->Save());
    QByteArray expected = ReadFixture(QStringLiteral("documents/") + c.fixture);
    // Builds the expected file from the fixture's bytes by putting the line right behind the >
    // that ends the body tag. For lf.htm the inserted bytes are "added line\n". Everything else
    // must be unchanged, which shows that the save translates no line end to another type.
    expected.insert(expected.indexOf('>', expected.indexOf("<body")) + 1, "added line" + c.eol);
    EXPECT_EQ(FileBytes(TempPath(c.fixture)), expected);
  }
}

// A new page, blank or from a template written with CR LF, is saved with
// this platform's line ends; the view button shows them and changes them.
TEST_F(DocumentFilesTest, NewDocumentsAreSavedWithThePlatformsLineEnds) {
  for (const QString& source : {TempPath("no-such.tpl"), FixturePath("documents/Letter.tpl")}) {
    SCOPED_TRACE(source.toStdString());
    TfrmDoc* doc = NewDocumentFromTemplate(source);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->EOLType(), eolUnix);
    EXPECT_EQ(doc->EOLGlyph(), "bmpUNIX");
    // The two sources give no-such.htm and Letter.htm, so the second save does not meet the file
    // written by the first.
    const QString path = TempPath(QFileInfo(source).baseName() + QStringLiteral(".htm"));
    AnswerFiles(TempPath(""), {QFileInfo(path).fileName()});
    ASSERT_TRUE(doc->SaveAs());
    const QByteArray saved = FileBytes(path);
    EXPECT_TRUE(saved.contains("</BODY>\n")) << saved.toStdString();
    // Both texts hold CR LF in memory, so a single CR left in the file would mean that the
    // translation missed a line.
    EXPECT_FALSE(saved.contains('\r'));
    doc->CycleEOLType();
    EXPECT_EQ(doc->EOLGlyph(), "bmpMAC");
  }
}

TEST_F(DocumentFilesTest, LineEndTypeCyclesAndShowsItsGlyph) {
  TfrmDoc* doc = OpenCopy("lf.htm", "page.htm");
  EXPECT_EQ(doc->EOLGlyph(), "bmpUNIX");
  doc->CycleEOLType();
  EXPECT_EQ(doc->EOLGlyph(), "bmpMAC");
  // Three steps in all bring the type back to where it began, so the cycle has three members.
  doc->CycleEOLType();
  doc->CycleEOLType();
  EXPECT_EQ(doc->EOLType(), eolUnix);
  // A type set directly is not forced into the cycle: 3 is kept as given, and the button falls
  // back on the Unix glyph.
  doc->SetEOLType(3);
  EXPECT_EQ(doc->EOLType(), 3);
  EXPECT_EQ(doc->EOLGlyph(), "bmpUNIX");
}

TEST_F(DocumentFilesTest, AutoSaveSavesOnlyChangedDocumentsWithAFile) {
  TabrixOptions().SetAutoSaveTime(3);
  TfrmDoc* doc = OpenCopy("crlf.htm", "page.htm");
  EXPECT_TRUE(doc->timAutoSave().isActive());
  // The option is in minutes and the timer in milliseconds, so 3 becomes 180,000.
  EXPECT_EQ(doc->timAutoSave().interval(), 3 * 60000);

  const QByteArray before = FileBytes(TempPath("page.htm"));
  doc->AutoSaveNow();
  EXPECT_FALSE(QFile::exists(TempPath("page.bak")));  // unchanged: no save, no backup
  EditAtCaret(doc, "edit ");
  // Restarting with 1 replaces the interval of minutes. The timeout is delivered only while an
  // event loop runs, so the loop below turns for 100 ms and then quits itself.
  doc->timAutoSave().start(1);  // the tick itself, without waiting minutes
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(doc->Dirty());
  EXPECT_TRUE(FileBytes(TempPath("page.htm")).contains("edit "));
  EXPECT_EQ(FileBytes(TempPath("page.bak")), before);

  // An untitled document has no file to write to, so the automatic save must leave it dirty and
  // must not ask for a name. The prepared answer is there to record any question; the list has to
  // stay empty.
  ScopedMessageSequence noQuestions({mrCancel});
  TfrmDoc* untitled = NewDocument();
  untitled->InsertTextAt("x", 0);
  untitled->AutoSaveNow();
  EXPECT_TRUE(untitled->Dirty());
  EXPECT_TRUE(noQuestions.asked.empty());
}

TEST_F(DocumentFilesTest, AutoSaveTimerFollowsTheSettings) {
  // Each setting is made before the document it is tested on is created. The timer stays idle
  // either when automatic saving is off or when it is on with a time of 0.
  TabrixOptions().SetAutoSave(false);
  EXPECT_FALSE(NewDocument()->timAutoSave().isActive());
  TabrixOptions().SetAutoSave(true);
  TabrixOptions().SetAutoSaveTime(0);
  EXPECT_FALSE(NewDocument()->timAutoSave().isActive());
}

TEST_F(DocumentFilesTest, TypingSetsDirtyAndClosingThenAsksToSave) {
  TfrmDoc* doc = OpenCopy("crlf.htm", "page.htm");
  const QByteArray before = FileBytes(TempPath("page.htm"));
  Type(doc, "Hi");
  EXPECT_TRUE(doc->Dirty());
  // The body tag of this fixture ends in a quoted attribute, so finding the typed text right after
  // "> shows that typing began at the caret left by loading.
  EXPECT_TRUE(doc->Text().contains("\">Hi\r\n"));

  ScopedMessageSequence answers({mrNo});
  EXPECT_TRUE(doc->CloseDocument());
  // The question names the file without its folder, although the caption shows the whole path.
  EXPECT_EQ(answers.asked, std::vector<QString>{"Save changes to page.htm?"});
  EXPECT_EQ(doc->CloseResult(), kCloseNo);
  EXPECT_EQ(mdi_->Count(), 0);
  EXPECT_TRUE(TabCaptions().isEmpty());
  EXPECT_EQ(FileBytes(TempPath("page.htm")), before);
}

// The close matrix: each state of a document against each answer.
enum class DocState { Saved, Unsaved, Untitled, SaveFailing };

// One row of the matrix: a state and an answer going in, and whether the window closes, the result
// it reports and the number of message boxes coming out.
struct CloseCase {
  const char* name;
  DocState state;
  int answer;
  bool closes;
  int result;
  size_t boxes;  // the question and any error after it
};

// A saved document is not asked about, so its rows give the same result for every answer and count
// no box. For an untitled one, yes leads on to the Save As dialog; no file name is prepared for
// it, so the close is cancelled, and that dialog is not counted as a box. A failing save counts
// two, the question and the error.
const CloseCase kCloseCases[] = {
    {"SavedYes", DocState::Saved, mrYes, true, kCloseYes, 0},
    {"SavedNo", DocState::Saved, mrNo, true, kCloseYes, 0},
    {"SavedCancel", DocState::Saved, mrCancel, true, kCloseYes, 0},
    {"UnsavedYes", DocState::Unsaved, mrYes, true, kCloseYes, 1},
    {"UnsavedNo", DocState::Unsaved, mrNo, true, kCloseNo, 1},
    {"UnsavedCancel", DocState::Unsaved, mrCancel, false, kCloseCancel, 1},
    {"UntitledYesThenSaveAsCancelled", DocState::Untitled, mrYes, false, kCloseCancel, 1},
    {"UntitledNo", DocState::Untitled, mrNo, true, kCloseNo, 1},
    {"UntitledCancel", DocState::Untitled, mrCancel, false, kCloseCancel, 1},
    {"SaveFailingYes", DocState::SaveFailing, mrYes, false, kCloseCancel, 2},
    {"SaveFailingNo", DocState::SaveFailing, mrNo, true, kCloseNo, 1},
    {"SaveFailingCancel", DocState::SaveFailing, mrCancel, false, kCloseCancel, 1},
};

class CloseMatrixTest : public DocumentFilesTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseMatrixTest, ClosingNeverLosesWork) {
  const CloseCase& c = GetParam();
  // The page gets a folder of its own so that the failing case can remove it without touching the
  // rest of the temporary folder.
  QString folder = TempPath("site");
  QDir().mkpath(folder);
  TfrmDoc* doc = nullptr;
  if (c.state == DocState::Untitled) {
    doc = NewDocument();
  } else {
    const QString file = folder + "/page.htm";
    ASSERT_TRUE(QFile::copy(FixturePath("documents/crlf.htm"), file));
    doc = FindOrOpenDocument(file);
  }
  ASSERT_NE(doc, nullptr);
  if (c.state != DocState::Saved) doc->InsertTextAt("work ", doc->GetSelStart());
  // Removing the folder only after the page is open and edited leaves the document intact in
  // memory but gives its save no place to write to.
  if (c.state == DocState::SaveFailing) QDir(folder).removeRecursively();

  ScopedMessageSequence answers({c.answer});
  const bool closed = doc->CloseDocument();
  EXPECT_EQ(closed, c.closes);
  // The result is read after the close, also when the window has gone from the list, so the
  // document object has to outlive the return of CloseDocument.
  EXPECT_EQ(doc->CloseResult(), c.result);
  EXPECT_EQ(answers.asked.size(), c.boxes);
  EXPECT_EQ(mdi_->Count(), c.closes ? 0 : 1);
  // Whatever stopped the close, the edit must still count as unsaved; otherwise a second attempt
  // would close without asking and drop it.
  if (!c.closes) {
    EXPECT_TRUE(doc->Dirty());
  }
  if (c.state == DocState::Unsaved && c.answer == mrYes) {
    EXPECT_TRUE(FileBytes(folder + "/page.htm").contains("work "));
  }
}

// Uses the name in each row as the test's suffix. GoogleTest requires these names to be unique and
// made of letters and digits, so a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Matrix, CloseMatrixTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentFilesTest, SaveAsTakesTheTypedNameAsTheFileSystemReadsIt) {
  QDir().mkpath(TempPath("sub"));
  // The doubled slash must be read as one, and the folder in the typed name must count: the file
  // lands in sub, and sub rather than the dialog's starting folder is remembered as the last one
  // used.
  AnswerFiles(TempPath(""), {"sub//new.htm"});
  TfrmDoc* doc = NewDocument();
  doc->InsertTextAt("work ", doc->GetSelStart());
  ScopedMessageSequence answers({mrYes});
  EXPECT_TRUE(doc->CloseDocument());
  EXPECT_EQ(doc->CloseResult(), kCloseYes);
  EXPECT_EQ(doc->FileName(), TempPath("sub/new.htm"));
  EXPECT_TRUE(FileBytes(TempPath("sub/new.htm")).contains("work "));
  EXPECT_EQ(TabrixOptions().LastHTMLDir(), TempPath("sub"));
}

TEST_F(DocumentFilesTest, SaveAsRenamesTheTabAndMakesARemoteDocumentLocal) {
  TfrmDoc* doc = OpenRemoteDocument(CopyFixture("crlf.htm", "download.htm"), "/www/index.html", TSiteInfo{});
  ASSERT_NE(doc, nullptr);
  AnswerFiles(TempPath(""), {"local.htm"});
  ASSERT_TRUE(doc->SaveAs());
  EXPECT_FALSE(doc->InternetFile());
  EXPECT_EQ(doc->Caption(), TempPath("local.htm"));
  EXPECT_EQ(TabCaptions(), QStringList{"local.htm"});
  // Nothing was edited, so the local file has to equal the fixture byte for byte.
  EXPECT_EQ(FileBytes(TempPath("local.htm")), ReadFixture("documents/crlf.htm"));
}

TEST_F(DocumentFilesTest, CloseRecordsTheFileForReopeningOnlyWhenItCloses) {
  // Taking the list also empties it. It is shared by the whole process, so without this call files
  // closed by other tests would show up in the checks below.
  TakeFilesClosedForReopening();  // what earlier cases closed
  TfrmDoc* doc = OpenCopy("crlf.htm", "page.htm");
  doc->InsertTextAt("x", 0);
  {
    // The block ends the first prepared answer before the second one is set up. A cancelled close
    // must leave the list empty, because the page is still open.
    ScopedMessageSequence cancel({mrCancel});
    EXPECT_FALSE(doc->CloseDocument());
  }
  EXPECT_TRUE(TakeFilesClosedForReopening().isEmpty());
  ScopedMessageSequence no({mrNo});
  EXPECT_TRUE(doc->CloseDocument());
  EXPECT_EQ(TakeFilesClosedForReopening(), QStringList{TempPath("page.htm")});
}

// A page from a site opens with the caret just after its BODY tag, as a
// local page does: never inside the tag's attributes nor between the two
// characters of a line break, where the first thing typed would break the
// tag or leave a stray carriage return in the page sent back.
TEST_F(DocumentFilesTest, ARemotePageOpensWithTheCaretAfterItsBodyTag) {
  // The first page has CR LF and a plain tag, the second has LF, capitals and an attribute. Both
  // use the same local file name, so each document is closed at the end of its turn, before the
  // file is opened again.
  for (const QByteArray& page : {QByteArray("<html>\r\n<body>\r\n<p>a</p>\r\n</body>\r\n</html>\r\n"),
                                 QByteArray("<html>\n<BODY class=\"x\">\n<p>a</p>\n</BODY>\n</html>\n")}) {
    SCOPED_TRACE(page.toStdString());
    const QString local = TempPath("remote-copy.htm");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page);
    file.close();
    TfrmDoc* doc = OpenRemoteDocument(local, "/www/index.html", TSiteInfo{});
    ASSERT_NE(doc, nullptr);
    const QString text = doc->Text();
    const qsizetype tag = text.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    ASSERT_GE(tag, 0);
    // For the first page the line <html> with its CR LF takes 8 characters and the tag 6, so the
    // caret is at 14. For the second the tag has 16, which gives 24. A position counted in the
    // file's bytes would be 23 there, since its line break is a single character on disk.
    EXPECT_EQ(doc->GetSelStart(), int(text.indexOf(QLatin1Char('>'), tag) + 1));
    ASSERT_TRUE(doc->CloseDocument());
  }
}

TEST_F(DocumentFilesTest, RemoteSaveThatFailsKeepsTheDocumentDirtyAndOpen) {
  const QString local = CopyFixture("crlf.htm", "download.htm");
  TfrmDoc* doc = OpenRemoteDocument(local, "/www/index.html", TSiteInfo{});
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->InternetFile());
  EXPECT_EQ(TabCaptions(), QStringList{"/www/index.html"});
  doc->InsertTextAt("x", 0);

  // Stands for a site that turns down the upload. The text it puts in error has to reach the user
  // as the second box, after the question about saving.
  struct TRefusingSite final : TNoDocumentNeighbours {
    bool UploadDocument(TfrmDoc&, QString& error) override {
      error = "The site refused the file.";
      return false;
    }
  } site;
  InstallDocumentNeighbours(&site);
  ScopedMessageSequence answers({mrYes});
  EXPECT_FALSE(doc->CloseDocument());
  InstallDocumentNeighbours(nullptr);
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(answers.asked[0], "Save changes to /www/index.html?");
  EXPECT_EQ(answers.asked[1], "The site refused the file.");
  EXPECT_TRUE(doc->Dirty());
  // The working copy holds the text the upload could not send, where it
  // outlives the program, under the page's name.
  EXPECT_EQ(doc->FileName(), AppDir() + "index.html");
  EXPECT_TRUE(FileBytes(doc->FileName()).startsWith("x"));
}

TEST_F(DocumentFilesTest, TemporaryCopiesHaveUniqueNamesInThePrivateFolder) {
  TfrmDoc* a = OpenCopy("crlf.htm", "a.htm");
  TfrmDoc* b = OpenCopy("crlf.htm", "b.htm");
  EXPECT_NE(a->TempCopyName(), b->TempCopyName());
  EXPECT_TRUE(a->TempCopyName().startsWith(PrivateTempDir()));
  // The name is read before the close, so the check afterwards does not have to ask the closed
  // document for it.
  const QString copy = a->TempCopyName();
  ScopedMessageSequence none({mrNo});
  a->CloseDocument();
  EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(DocumentFilesTest, OnlyLowerCaseTxeFilesAreConverted) {
  QFile::copy(FixturePath("documents/crlf.htm"), TempPath("upper.TXE"));
  TfrmDoc* upper = FindOrOpenDocument(TempPath("upper.TXE"));
  ASSERT_NE(upper, nullptr);
  // The extension is compared with regard to case: .TXE is opened as it stands, under its own
  // name.
  EXPECT_EQ(upper->FileName(), TempPath("upper.TXE"));

  QFile::copy(FixturePath("documents/crlf.htm"), TempPath("lower.txe"));
  {
    // No reader has been installed yet, so the conversion gets no text. The open then gives null
    // and one error box, and no document.
    ScopedMessageSequence answers({mrOk});
    EXPECT_EQ(FindOrOpenDocument(TempPath("lower.txe")), nullptr);
    EXPECT_EQ(answers.asked, std::vector<QString>{"An error has occurred while converting your Tabrix Express file."});
  }

  struct TReader final : TNoDocumentNeighbours {
    // Returns a fixed page whatever the file holds, so the tests do not depend on a real file of
    // that format.
    QString ReadTXXFile(const QString&) override { return "<HTML><BODY>\r\nconverted\r\n</BODY>\r\n</HTML>"; }
  } reader;
  InstallDocumentNeighbours(&reader);
  TfrmDoc* converted = FindOrOpenDocument(TempPath("lower.txe"));
  InstallDocumentNeighbours(nullptr);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->FileName(), TempPath("lower.html"));
  EXPECT_TRUE(FileBytes(TempPath("lower.html")).contains("converted"));
  // The caret goes to the end of the last body line, before its CR LF. The opening tags with their
  // line break take 14 characters and "converted" takes 9, so it stands at 23, with </BODY> at 25.
  EXPECT_EQ(converted->GetSelStart(), converted->Text().indexOf("</BODY>") - 2);
  EXPECT_FALSE(converted->Dirty());
}

TEST_F(DocumentFilesTest, ConvertingOverAnExistingPageAsksFirst) {
  QFile::copy(FixturePath("documents/crlf.htm"), TempPath("page.txe"));
  {
    // The file object goes out of scope with this block, which closes it and writes out its buffer
    // before the conversion looks at the page.
    QFile mine(TempPath("page.html"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
  }
  struct TReader final : TNoDocumentNeighbours {
    QString ReadTXXFile(const QString&) override { return "<HTML><BODY>\r\nconverted\r\n</BODY>\r\n</HTML>"; }
  } reader;
  InstallDocumentNeighbours(&reader);
  {
    // A no must both open nothing and leave the existing page as it was; the yes below is what
    // allows it to be replaced.
    ScopedMessageSequence answers({mrNo});
    EXPECT_EQ(FindOrOpenDocument(TempPath("page.txe")), nullptr);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(answers.asked[0].contains("already exists"));
    EXPECT_EQ(FileBytes(TempPath("page.html")), QByteArray("mine"));
  }
  {
    ScopedMessageSequence answers({mrYes});
    TfrmDoc* converted = FindOrOpenDocument(TempPath("page.txe"));
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(FileBytes(TempPath("page.html")).contains("converted"));
  }
  InstallDocumentNeighbours(nullptr);
}

TEST_F(DocumentFilesTest, NewDialogChoicesCreateOrOpen) {
  TNewDialogResult answer{TNewDialogResult::naNewDocument, QString()};
  // The hook holds answer by reference, so assigning a new value below changes what the second
  // dialog returns without installing another hook.
  TScopedDialogHook<TNewDialogHook> hook(NewDialogHook(), [&answer](const TNewDialogModel&) { return answer; });
  ShowNewDocumentDialog();
  ASSERT_EQ(mdi_->Count(), 1);
  EXPECT_EQ(mdi_->ActiveDocument()->Text(), DocumentSkeleton());

  answer = {TNewDialogResult::naEditTemplate, CopyFixture("Letter.tpl", "Letter.tpl")};
  ShowNewDocumentDialog();
  ASSERT_EQ(mdi_->Count(), 2);
  EXPECT_EQ(mdi_->ActiveDocument()->FileName(), TempPath("Letter.tpl"));
}

TEST_F(DocumentFilesTest, ImportWithNoDocumentOpenFillsANewOne) {
  QFile text(TempPath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("a\n\nb\n");
  text.close();
  AnswerFiles(TempPath(""), {"notes.txt"});
  bool forcedNew = false;
  TScopedDialogHook<TImportTextHook> hook(ImportTextHook(), [&forcedNew](const TImportTextRequest& request) {
    // With no document open there is nothing to insert into, so the request itself must already
    // ask for a new one.
    forcedNew = request.CreateNew;
    return std::optional<TImportTextOptions>(TImportTextOptions{false, true, true, true});
  });
  ImportTextFile();
  EXPECT_TRUE(forcedNew);
  ASSERT_EQ(mdi_->Count(), 1);
  const QString imported = mdi_->ActiveDocument()->Text();
  // Each line with text ends in <BR> and the blank line becomes <P>: "a", an empty line and "b"
  // turn into three lines with CR LF. The title placeholder must be missing, since the imported
  // page replaces the usual starting text.
  EXPECT_TRUE(imported.contains("a<BR>\r\n<P>\r\nb<BR>\r\n")) << imported.toStdString();
  EXPECT_FALSE(imported.contains("Type_Document_Title_Here"));
}


// The New and Import Text dialogs as their commands open them: each button
// with its caption and access key, the default one, Help opening the
// dialog's own page, and the choices each starts with. A Convert pressed
// at once puts the text in as preformatted lines.
TEST_F(DocumentFilesTest, NewAndImportTextDialogsOpenWithTheirButtonsAndFirstChoices) {
  const QString helpFolder = JoinPath(AppDir(), QStringLiteral("help"));
  ASSERT_TRUE(QDir().mkpath(helpFolder));
  for (const char* page : {"509.html", "475.html"}) WriteTestFile(JoinPath(helpFolder, QLatin1String(page)), "<p>help</p>");
  // Runs on every way out of the test, also when an ASSERT returns early, so the two pages do not
  // stay behind in the program's folder.
  const auto removePages = qScopeGuard([&] {
    for (const char* page : {"509.html", "475.html"}) QFile::remove(JoinPath(helpFolder, QLatin1String(page)));
  });
  QStringList pages;
  TScopedDialogHook<THelpHook> help(HelpHook(), [&pages](const QString& page) {
    pages << page;
    return true;
  });
  struct TButtonRow {
    const char* Name;
    const char* Caption;
    bool Default;
  };
  // An ASSERT in here leaves only this lambda, not the test, so a missing button ends the check of
  // the remaining rows while the dialog code goes on.
  const auto checkButtons = [](QDialog& form, std::initializer_list<TButtonRow> rows) {
    for (const TButtonRow& row : rows) {
      SCOPED_TRACE(row.Name);
      auto* button = form.findChild<QPushButton*>(QLatin1String(row.Name));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QLatin1String(row.Caption));
      EXPECT_EQ(button->isDefault(), row.Default);
      EXPECT_FALSE(button->isHidden());
      EXPECT_TRUE(button->isEnabled());
    }
  };

  int shown = 0;
  // The hook is given the dialog in place of a wait for the user, and what it returns is the
  // dialog's result. The cast holds only because the next command opens exactly this dialog; the
  // earlier hook is kept to be put back at the end.
  ModalHook previous = SetModalHook([&](QDialog& dialog) {
    ++shown;
    auto& form = static_cast<TfrmNew&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Open a New Document");
    checkButtons(form, {{"butOK", "&OK", true}, {"butCancel", "&Cancel", false}, {"btnHelp", "&Help", false}});
    EXPECT_EQ(form.radDocument->text(), "Document");
    EXPECT_TRUE(form.radDocument->isChecked());
    EXPECT_EQ(form.radTemplate->text(), "Template");
    EXPECT_FALSE(form.radTemplate->isChecked());
    QStringList groups;
    for (const QGroupBox* group : form.findChildren<QGroupBox*>()) groups << group->title();
    EXPECT_EQ(groups, (QStringList{"Open As", "Available Templates", "Preview"}));
    EXPECT_TRUE(form.lblHeading->text().startsWith("Below are the templates in the current directory."));
    EXPECT_GE(form.lvTemplates->count(), 1);
    form.btnHelp->click();
    return int(mrCancel);
  });
  ShowNewDocumentDialog();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(pages, QStringList{JoinPath(helpFolder, QStringLiteral("509.html"))});
  EXPECT_EQ(mdi_->Count(), 0) << "cancelled";

  TfrmDoc* doc = OpenCopy("crlf.htm", "page.htm");
  ASSERT_NE(doc, nullptr);
  WriteTestFile(TempPath("notes.txt"), "a\n\nb\n");
  AnswerFiles(TempPath(""), {"notes.txt"});
  pages.clear();
  // Replaces the hook above, as the next dialog is of another class and the cast has to match it.
  // The count in shown goes on from 1 to 2.
  SetModalHook([&](QDialog& dialog) {
    ++shown;
    auto& form = static_cast<TfrmImportText&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Import Text File");
    checkButtons(form, {{"btnConvert", "&Convert", true}, {"btnCancel", "Cancel", false}, {"btnHelp", "&Help", false}});
    // The choices for <BR> and <P> start disabled because they belong to the HTML conversion,
    // while the preformatted insertion is the one selected.
    const struct {
      QAbstractButton* Choice;
      const char* Caption;
      bool Checked;
      bool Enabled;
    } choices[] = {
        {form.optPre, "Insert with <PRE> tags", true, true},
        {form.optHTML, "Convert to HTML", false, true},
        {form.chkBR, "End each line with <BR>", false, false},
        {form.chkP, "Convert blank lines to <P>", false, false},
        {form.chkInsert, "Insert into current HTML document", true, true},
        {form.chkNewDoc, "Create New Document", false, true},
    };
    for (const auto& choice : choices) {
      SCOPED_TRACE(choice.Caption);
      EXPECT_EQ(choice.Choice->text(), QLatin1String(choice.Caption));
      EXPECT_EQ(choice.Choice->isChecked(), choice.Checked);
      EXPECT_EQ(choice.Choice->isEnabled(), choice.Enabled);
    }
    // Radio buttons with the same parent exclude one another in Qt. Both of these start checked,
    // which needs a separate parent for each group.
    EXPECT_NE(form.optPre->parentWidget(), form.chkInsert->parentWidget()) << "the two groups share a parent";
    form.btnHelp->click();
    // Clicking Convert has to accept the dialog by itself. The result is read from the form right
    // after the click, so a button that was not connected would show up as a cancel.
    form.btnConvert->click();
    return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  ImportTextFile();
  SetModalHook(previous);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(pages, QStringList{JoinPath(helpFolder, QStringLiteral("475.html"))});
  // The text goes in line by line with CR LF, and the blank line stays a blank line instead of
  // becoming a tag.
  EXPECT_TRUE(doc->Text().contains("<PRE>\r\na\r\n\r\nb\r\n</PRE>\r\n")) << doc->Text().toStdString();
}
}  // namespace

namespace {

// A page long enough to be read on a worker while the window goes on.
QByteArray LongLatinPage(const QByteArray& word) {
  // The loop goes on until the page has at least 3 << 19 = 1,572,864 bytes. The byte E9 followed
  // by a space is not valid UTF-8, so the page can only be read in a single-byte encoding, which
  // is how Windows-1252 comes to be expected below.
  QByteArray page = "<html><body>\n";
  while (page.size() < (3 << 19)) page += "<p>caf\xe9 " + word + "</p>\n";
  return page + "</body></html>\n";
}

class LongOpenTest : public DocumentFilesTest {
 protected:
  QString WriteLong(const QString& name, const QByteArray& bytes) {
    const QString path = TempPath(name);
    WriteTestFile(path, bytes);
    return path;
  }
  // Runs action at the first turn of the event loop, which comes only
  // while an open waits for its reading.
  static void DuringTheOpen(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
};

TEST_F(LongOpenTest, ALongFileOpensAsAShortOneDoes) {
  const QByteArray bytes = LongLatinPage("au lait");
  const QString path = WriteLong(QStringLiteral("long.htm"), bytes);
  // Every turn of the event loop while it opens: no window shows part of it.
  int turns = 0;
  // Keeps the highest number of windows seen in any turn, so one that appeared too early is
  // noticed even if it was gone again later.
  int windowsMeanwhile = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++turns;
    windowsMeanwhile = std::max(windowsMeanwhile, MDI()->Count());
  });
  watch.start(0);
  TfrmDoc* doc = FindOrOpenDocument(path);
  watch.stop();
  ASSERT_NE(doc, nullptr);
  EXPECT_GT(turns, 1) << "the event loop ran while the file was read and shown";
  EXPECT_EQ(windowsMeanwhile, 0);
  QString expected = QString::fromLatin1(bytes);
  // The file has LF only, while the document and its view hold CR LF, so the expected text is
  // translated before it is compared.
  expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  EXPECT_EQ(doc->Text(), expected);
  EXPECT_EQ(doc->rtfDoc()->text(), expected) << "the view shows the same text";
  EXPECT_EQ(doc->DocumentServer()->Encoding(), TextEncoding::Windows1252);
  EXPECT_EQ(doc->EOLType(), int(eolUnix));
  EXPECT_FALSE(doc->Dirty());
  EXPECT_FALSE(doc->DocumentServer()->UndoManager().CanUndo());
  // The two opening tags have 6 characters each and no line break between them, which puts the
  // caret at 12.
  EXPECT_EQ(doc->GetSelStart(), 12) << "behind the BODY tag";
  EXPECT_EQ(doc->FileName(), path);
  // Saved unchanged, the file comes back byte for byte; changed on disk
  // since it was read, it is not replaced unasked.
  ASSERT_TRUE(doc->Save());
  // The save has to undo both changes made by loading, the CR LF in memory and the decoding of E9,
  // for the bytes to match again.
  EXPECT_EQ(FileBytes(path), bytes);
  // The rewritten file is also longer, so the change shows in its size and not only in its time.
  // The no that follows must make the save fail and leave the document open.
  WriteLong(QStringLiteral("long.htm"), bytes + "<!-- another program -->\n");
  ScopedMessageSequence no({mrNo});
  EXPECT_FALSE(doc->Save());
  ASSERT_EQ(no.asked.size(), 1u);
  EXPECT_TRUE(no.asked[0].contains(QStringLiteral("changed by another program")));
}

// Commands that come while an open waits for its reading: another open
// runs to its end first, the same file opened again gives one window, and
// a cancel (the main window closing) opens nothing, here or in the opens
// still to come.
TEST_F(LongOpenTest, CommandsDuringAnOpenAreSafe) {
  const QString first = WriteLong(QStringLiteral("first.htm"), LongLatinPage("first"));
  const QString second = WriteLong(QStringLiteral("second.htm"), LongLatinPage("second"));
  TfrmDoc* nested = nullptr;
  TfrmDoc* again = nullptr;
  // The action runs inside the outer call below, before that call returns, so the variables it
  // captures by reference are still alive.
  DuringTheOpen([&] {
    EXPECT_TRUE(DocumentOpening());
    nested = FindOrOpenDocument(second);
    // The first file is still being opened at this point, so this call must neither read it a
    // second time nor make a second window; it ends with the same document as the outer call.
    again = FindOrOpenDocument(first);
  });
  TfrmDoc* outer = FindOrOpenDocument(first);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(again, outer) << "one window for the file";
  EXPECT_TRUE(nested->Text().contains(QStringLiteral("second")));
  EXPECT_TRUE(outer->Text().contains(QStringLiteral("first")));
  EXPECT_EQ(MDI()->Count(), 2);
  EXPECT_FALSE(DocumentOpening());

  const QString third = WriteLong(QStringLiteral("third.htm"), LongLatinPage("third"));
  const QString fourth = WriteLong(QStringLiteral("fourth.htm"), LongLatinPage("fourth"));
  // The cancel arrives while the third file is being read and must also stop the fourth, which has
  // not been started. The count therefore stays at the two windows from before.
  DuringTheOpen([] { CancelDocumentOpenings(); });
  OpenDocuments({third, fourth});
  EXPECT_EQ(MDI()->Count(), 2);
  EXPECT_EQ(MDI()->FindByFileName(third), nullptr);
  EXPECT_EQ(MDI()->FindByFileName(fourth), nullptr);
  EXPECT_FALSE(DocumentOpening());
  // Later opens are not touched by the cancel.
  EXPECT_NE(FindOrOpenDocument(third), nullptr);
}

}  // namespace
