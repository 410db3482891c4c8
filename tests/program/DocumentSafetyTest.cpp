// What the started program does with a user's pages when something else goes
// wrong: a page it may not write, another program's change, a file-size
// limit, a page too large for memory.

#include "program/StartedProgram.h"
#include "support/AddressSpace.h"
#include "support/ChildRun.h"
#include "support/FixtureCheck.h"
#include "common/uFileDialogs.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "platform/MessageDlg.h"

#include <QDialog>
#include <QThread>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class DocumentSafetyTest : public StartedProgramTest {
 protected:
  // Closes the page without saving it.
  static void Discard(TfrmDoc* doc) {
    ScopedMessageAnswer no(mrNo);
    doc->CloseDocument();
    QCoreApplication::processEvents();
  }
  static QStringList Texts(const ScopedMessageAnswer& answers) {
    QStringList texts;
    for (const MessageDlgRequest& request : answers.Asked()) texts << request.text;
    return texts;
  }
};

// A page that cannot be read ends its load with a message; the page the
// user was on, not another, is the active one after it.
TEST_F(DocumentSafetyTest, APageThatCannotBeReadLeavesTheUserOnThePageTheyWereOn) {
  if (RerunWithoutPermissionOverride()) return;
  TfrmDoc* first = Open(QStringLiteral("first.html"), "<P>first</P>\r\n");
  TfrmDoc* second = Open(QStringLiteral("second.html"), "<P>second</P>\r\n");
  TfrmDoc* third = Open(QStringLiteral("third.html"), "<P>third</P>\r\n");
  ASSERT_TRUE(first && second && third);
  const QString locked = TempPath(QStringLiteral("locked.html"));
  WriteTestFile(locked, "<P>locked</P>\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
  const int open = MDI()->Count();
  for (TfrmDoc* on : {first, second, third}) {
    SCOPED_TRACE(on->FileName().toStdString());
    MDI()->BringToFront(on);
    MDI()->SelectTab(on);
    QCoreApplication::processEvents();
    ASSERT_EQ(MDI()->ActiveDocument(), on);
    ScopedMessageAnswer ok(mrOk);
    EXPECT_FALSE(OpenDocument(locked));
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(ok).size(), 1);
    EXPECT_EQ(MDI()->Count(), open);
    EXPECT_EQ(MDI()->ActiveDocument(), on);
    EXPECT_EQ(MDI()->Documents(0), on);
  }
  for (TfrmDoc* doc : {first, second, third}) Discard(doc);
}

struct stat StatOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st;
}

// Save neither replaces a page this user may not write nor changes its owner
// or protection: it says the page is read-only and offers Save As, and the
// page stays modified; auto-save passes it by without a word.
TEST_F(DocumentSafetyTest, APageThisUserMayNotWriteIsNeitherSavedOverNorAutoSaved) {
  if (RerunWithoutPermissionOverride()) return;
  struct Case {
    const char* what;
    mode_t mode;
    bool otherOwner;
  };
  const Case cases[] = {{"a page of one's own made read-only", 0444, false},
                        {"another user's page in a shared folder", 0644, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString page = TempPath(QStringLiteral("page.html"));
    QFile::remove(page);
    TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P>original</P>\r\n");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(::chmod(QFile::encodeName(page).constData(), c.mode), 0);
    if (c.otherOwner) {
      // Only root makes another user's file (nobody's); the rows before
      // still ran.
      if (!AsRoot()) Discard(doc);
      TABRIX_NEED_ROOT("only root can give a page to another user");
      const bool given = ::chown(QFile::encodeName(page).constData(), 65534, 65534) == 0;
      const std::string why = std::string("cannot give the page to another user: ") + std::strerror(errno);
      if (!given) Discard(doc);
      TABRIX_NEED_FIXTURE(given, why);
    }
    const struct stat before = StatOf(page);
    doc->InsertTextAt(QStringLiteral("mine "), 0);
    {
      ScopedMessageAnswer no(mrNo);
      Trigger("mnuFileSave");
      EXPECT_EQ(Texts(no), QStringList{page + QStringLiteral(" is read-only.\n\nSave it under another name?")});
    }
    EXPECT_TRUE(doc->Dirty());
    {
      ScopedMessageAnswer none(mrYes);
      doc->AutoSaveNow();
      EXPECT_EQ(Texts(none), QStringList{});
    }
    EXPECT_EQ(ReadTestFile(page), QByteArray("<P>original</P>\r\n"));
    const struct stat after = StatOf(page);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Yes goes on to Save As, which saves the page under the name chosen.
    {
      const QString copy = TempPath(QStringLiteral("copy.html"));
      TScopedDialogHook<TFileDialogHook> chooser(FileDialogHook(), [&](const TFileDialog&) {
        return TFileDialogAnswer{true, TempPath(QString()), {QStringLiteral("copy.html")}};
      });
      ScopedMessageAnswer yes(mrYes);
      Trigger("mnuFileSave");
      EXPECT_FALSE(doc->Dirty());
      EXPECT_EQ(doc->FileName(), copy);
      EXPECT_TRUE(ReadTestFile(copy).startsWith("mine <P>original</P>"));
      QFile::remove(copy);
    }
    EXPECT_EQ(ReadTestFile(page), QByteArray("<P>original</P>\r\n"));
    Discard(doc);
  }
}

// Another program's change to an open page is never lost without a word:
// Save asks before replacing it, No leaves it, and Yes keeps it in the
// backup, which is the file as it was on disk just before the save.
TEST_F(DocumentSafetyTest, AChangeAnotherProgramMadeIsAskedAboutAndKeptInTheBackup) {
  struct Case {
    const char* what;
    bool byRename;  // written beside and renamed over, as editors save
  };
  const Case cases[] = {{"written in place", false}, {"replaced through a rename", true}};
  TabrixOptions().SetBackupFiles(true);
  TabrixOptions().SetBackupExt(QStringLiteral("bak"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString page = TempPath(QStringLiteral("page.html"));
    const QString backup = TempPath(QStringLiteral("page.bak"));
    QFile::remove(backup);
    TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P>original</P>\r\n");
    ASSERT_NE(doc, nullptr);
    doc->InsertTextAt(QStringLiteral("mine "), 0);
    if (c.byRename) {
      WriteTestFile(page + QStringLiteral(".new"), "<P>theirs</P>\r\n");
      ASSERT_EQ(::rename(QFile::encodeName(page + QStringLiteral(".new")).constData(), QFile::encodeName(page).constData()), 0);
    } else {
      WriteTestFile(page, "<P>theirs</P>\r\n");
    }
    const QString question = page + QStringLiteral(" has been changed by another program. Save anyway?");
    {
      ScopedMessageAnswer no(mrNo);
      Trigger("mnuFileSave");
      EXPECT_EQ(Texts(no), QStringList{question});
      EXPECT_TRUE(doc->Dirty());
      EXPECT_EQ(ReadTestFile(page), QByteArray("<P>theirs</P>\r\n"));
      EXPECT_FALSE(QFile::exists(backup));
    }
    {
      ScopedMessageAnswer none(mrYes);
      doc->AutoSaveNow();  // unasked, a changed page waits for the user's Save
      EXPECT_EQ(Texts(none), QStringList{});
      EXPECT_EQ(ReadTestFile(page), QByteArray("<P>theirs</P>\r\n"));
    }
    {
      ScopedMessageAnswer yes(mrYes);
      Trigger("mnuFileSave");
      EXPECT_EQ(Texts(yes), QStringList{question});
    }
    EXPECT_FALSE(doc->Dirty());
    EXPECT_EQ(ReadTestFile(backup), QByteArray("<P>theirs</P>\r\n"));
    const QByteArray saved = ReadTestFile(page);
    EXPECT_TRUE(saved.startsWith("mine <P>original</P>"));
    // With no other program in between, the next save asks nothing and the
    // backup holds the page as last saved.
    doc->InsertTextAt(QStringLiteral("again "), 0);
    {
      ScopedMessageAnswer none(mrNo);
      Trigger("mnuFileSave");
      EXPECT_EQ(Texts(none), QStringList{});
    }
    EXPECT_EQ(ReadTestFile(backup), saved);
    Discard(doc);
  }
}

// A backup that cannot be written is said before the page is replaced; No
// keeps the page as it is on disk and the document modified.
TEST_F(DocumentSafetyTest, ABackupThatCannotBeWrittenIsSaidBeforeTheSave) {
  TabrixOptions().SetBackupFiles(true);
  TabrixOptions().SetBackupExt(QStringLiteral("bak"));
  const QString page = TempPath(QStringLiteral("page.html"));
  // A folder holds the backup's name: that stops root too.
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("page.bak"))));
  TfrmDoc* doc = Open(QStringLiteral("page.html"), "<P>original</P>\r\n");
  ASSERT_NE(doc, nullptr);
  doc->InsertTextAt(QStringLiteral("mine "), 0);
  {
    ScopedMessageAnswer no(mrNo);
    Trigger("mnuFileSave");
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_TRUE(no.Asked()[0].text.startsWith(QStringLiteral("The backup copy %1 could not be written: ").arg(TempPath(QStringLiteral("page.bak")))))
        << no.Asked()[0].text.toStdString();
    EXPECT_TRUE(no.Asked()[0].text.endsWith(QStringLiteral("Save %1 without a backup?").arg(page)));
  }
  EXPECT_TRUE(doc->Dirty());
  EXPECT_EQ(ReadTestFile(page), QByteArray("<P>original</P>\r\n"));
  {
    ScopedMessageAnswer yes(mrYes);
    Trigger("mnuFileSave");
  }
  EXPECT_FALSE(doc->Dirty());
  EXPECT_TRUE(ReadTestFile(page).startsWith("mine "));
  Discard(doc);
}

// The program, not the test, lets a write past the file-size limit fail:
// the signal that would end it keeps its default until the program starts.
class FileSizeLimitTest : public DocumentSafetyTest {
 protected:
  void BeforeStart() override {
    if (InChildRun()) std::signal(SIGXFSZ, SIG_DFL);
  }
};

// Under a file-size limit a page larger than the limit still opens, its save
// fails with a message, and the program and the other unsaved page live on.
TEST_F(FileSizeLimitTest, WritesPastTheLimitFailWithAMessageAndNothingIsLost) {
  if (!InChildRun()) {
    RunCaseInChild();
    return;
  }
  TfrmDoc* other = Open(QStringLiteral("other.html"), "<P>other</P>\r\n");
  ASSERT_NE(other, nullptr);
  other->InsertTextAt(QStringLiteral("unsaved "), 0);
  const QByteArray big = "<HTML><BODY>" + QByteArray(300000, 'x') + "</BODY></HTML>\r\n";
  WriteTestFile(TempPath(QStringLiteral("big.html")), big);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t saved = limit.rlim_cur;
  limit.rlim_cur = 100000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  TfrmDoc* doc = nullptr;
  {
    ScopedMessageAnswer ok(mrOk);
    ASSERT_TRUE(OpenDocument(TempPath(QStringLiteral("big.html"))));
    doc = MDI()->ActiveDocument();
    QCoreApplication::processEvents();
    doc->InsertTextAt(QStringLiteral("y"), 0);
    Trigger("mnuFileSave");
    QCoreApplication::processEvents();
    ASSERT_FALSE(ok.Asked().empty());
    EXPECT_TRUE(Texts(ok).join(QLatin1Char('\n')).contains(QStringLiteral("File too large"))) << Texts(ok).join('\n').toStdString();
  }
  limit.rlim_cur = saved;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_TRUE(doc->Dirty());
  EXPECT_EQ(ReadTestFile(TempPath(QStringLiteral("big.html"))), big);
  EXPECT_TRUE(other->Dirty());
  EXPECT_TRUE(other->Text().startsWith(QStringLiteral("unsaved ")));
  Discard(doc);
  Discard(other);
}

// Pages written by the test itself, which lives longer than any copy of the
// suite it starts: a copy ended by a signal leaves nothing behind.
const char* const kBigPages = "TABRIX_TEST_BIG_PAGES";

// A page of ordinary markup of about megabytes MB.
void WriteBigPage(const QString& path, int megabytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray block;
  for (int i = 0; block.size() < 1024 * 1024; ++i)
    block += "<P>Line " + QByteArray::number(i) + " with <B>bold</B> and <A HREF=\"x.html\">a link</A>.</P>\r\n";
  file.write("<HTML><BODY>\r\n");
  for (int i = 0; i < megabytes; ++i) ASSERT_EQ(file.write(block), block.size());
  file.write("</BODY></HTML>\r\n");
}

using LargePageTest = DocumentSafetyTest;

// A page too large for the memory left ends its load with a message, not
// an abort, and the page already open stays as it was; a page over 50 MB is
// asked about first; a 20 MB page opens unasked.
TEST_F(LargePageTest, APageTooLargeForMemoryIsSaidAndTheOpenPageStays) {
  if (!InChildRun()) {
    const QString folder = TempPath(QStringLiteral("big"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteBigPage(folder + QStringLiteral("/twenty.html"), 20);
    WriteBigPage(folder + QStringLiteral("/thirty.html"), 30);
    WriteBigPage(folder + QStringLiteral("/sixty.html"), 60);
    RunCaseInChild({}, {QString::fromLatin1(kBigPages) + QLatin1Char('=') + folder}, 600000);
    QDir(folder).removeRecursively();
    return;
  }
  // Large blocks each get a mapping of their own, given back when freed:
  // otherwise the heap keeps the first pages' freed memory, counted as
  // mapped, and the room below the limit depends on how the heap grew.
  ASSERT_EQ(::mallopt(M_MMAP_THRESHOLD, 256 * 1024), 1);
  const QString folder = qEnvironmentVariable(kBigPages);
  ASSERT_FALSE(folder.isEmpty());
  const QString twenty = folder + QStringLiteral("/twenty.html");
  const QString thirty = folder + QStringLiteral("/thirty.html");
  const QString sixty = folder + QStringLiteral("/sixty.html");
  TfrmDoc* other = Open(QStringLiteral("other.html"), "<P>other</P>\r\n");
  ASSERT_NE(other, nullptr);
  other->InsertTextAt(QStringLiteral("unsaved "), 0);
  const QString otherText = other->Text();
  const int open = MDI()->Count();
  {
    SCOPED_TRACE("a 20 MB page");
    ScopedMessageAnswer no(mrNo);
    ASSERT_TRUE(OpenDocument(twenty));
    EXPECT_EQ(Texts(no), QStringList{});
    EXPECT_EQ(MDI()->Count(), open + 1);
    Discard(MDI()->ActiveDocument());
  }
  {
    SCOPED_TRACE("a page over 50 MB, declined");
    ScopedMessageAnswer no(mrNo);
    EXPECT_FALSE(OpenDocument(sixty));
    EXPECT_EQ(Texts(no), QStringList{sixty + QStringLiteral(" is 60 MB large. Opening it may take a long time and a lot of memory.\n\n"
                                                            "Open it anyway?")});
    EXPECT_EQ(MDI()->Count(), open);
  }
  // Room for the program to go on, none for either page: the 30 MB page's
  // text alone takes at least its size, however lean the open.
  auto room = std::make_unique<ScopedAddressSpaceRoom>(16ULL * 1024 * 1024);
  ASSERT_TRUE(room->Set);
  {
    SCOPED_TRACE("a 30 MB page under the limit");
    ScopedMessageAnswer ok(mrOk);
    EXPECT_FALSE(OpenDocument(thirty));
    EXPECT_EQ(Texts(ok), QStringList{QStringLiteral("There is not enough memory to open %1.").arg(thirty)});
    EXPECT_EQ(MDI()->Count(), open);
  }
  {
    SCOPED_TRACE("a page over 50 MB, accepted, under the limit");
    ScopedMessageAnswer yes(mrYes);
    const bool opened = OpenDocument(sixty);
    const QStringList texts = Texts(yes);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().endsWith(QStringLiteral("Open it anyway?")));
    if (opened) {
      EXPECT_EQ(texts.size(), 1);
      EXPECT_EQ(MDI()->Count(), open + 1);
      Discard(MDI()->ActiveDocument());
    } else {
      EXPECT_EQ(texts.mid(1), QStringList{QStringLiteral("There is not enough memory to open %1.").arg(sixty)});
      EXPECT_EQ(MDI()->Count(), open);
    }
  }
  room.reset();
  QCoreApplication::processEvents();
  ASSERT_EQ(MDI()->Count(), open);
  EXPECT_EQ(MDI()->FindByFileName(TempPath(QStringLiteral("other.html"))), other);
  EXPECT_TRUE(other->Dirty());
  EXPECT_EQ(other->Text(), otherText);
  Discard(other);
}

// Serves the event loop until the process's mapped size has stayed the same
// for half a second (30 s at the most).
void WaitUntilTheMappingIsStill() {
  QDeadlineTimer deadline(30000);
  rlim_t last = MappedBytes();
  for (int still = 0; still < 5 && !deadline.hasExpired();) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(100);
    const rlim_t now = MappedBytes();
    still = now == last ? still + 1 : 0;
    last = now;
  }
}

// A task over a whole page that finds no memory for it ends with a message,
// and the page stays as it was, in the window and on disk: Replace All, a
// transform, a save that has to look at the whole text again (a character
// its encoding cannot hold).
TEST_F(LargePageTest, AWholePageTaskWithoutMemoryIsSaidAndThePageStays) {
  if (!InChildRun()) {
    // One heap: a worker's own heap would reserve address space that a task
    // could later fill without mapping anything, whenever it was made.
    RunCaseInChild({}, {QStringLiteral("MALLOC_ARENA_MAX=1")}, 600000);
    return;
  }
  ASSERT_EQ(::mallopt(M_MMAP_THRESHOLD, 256 * 1024), 1);
  const QString path = TempPath(QStringLiteral("big.html"));
  WriteBigPage(path, 24);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("<P>caf\xE9</P>\r\n");  // Windows-1252
  }
  ASSERT_TRUE(OpenDocument(path));
  TfrmDoc* doc = MDI()->ActiveDocument();
  ASSERT_NE(doc, nullptr);
  doc->InsertTextAt(QStringLiteral("\u0101"), 0);
  const QString text = doc->Text();
  const QByteArray onDisk = ReadTestFile(path);
  const int open = MDI()->Count();
  const auto replaceDialog = [&] { return main_->findChild<QDialog*>(QStringLiteral("ReplaceDialog")); };
  struct TTask {
    const char* name;
    std::function<void()> before;  // outside the limit
    std::function<void()> task;    // under it
    QString said;
  };
  const TTask tasks[] = {
      {"Replace All",
       [&] {
         Trigger("mnuEditReplace");
         ASSERT_NE(replaceDialog(), nullptr);
         replaceDialog()->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("bold"));
         replaceDialog()->findChild<QLineEdit*>(QStringLiteral("edtReplace"))->setText(QStringLiteral("strong"));
       },
       [&] { replaceDialog()->findChild<QPushButton*>(QStringLiteral("btnReplaceAll"))->click(); },
       QStringLiteral("There is not enough memory to replace the text.")},
      {"Strip Tags", [] {}, [&] { Trigger("mnuFormatStrip"); },
       QStringLiteral("There is not enough memory to change the text.")},
      {"Save", [] {}, [&] { EXPECT_FALSE(doc->Save()); },
       QStringLiteral("There is not enough memory to save %1.").arg(path)},
  };
  for (const TTask& each : tasks) {
    SCOPED_TRACE(each.name);
    each.before();
    ScopedMessageAnswer ok(mrOk);
    {
      // Room for the program to go on, none for a second copy of the page,
      // measured once the page's background work (its elements, the
      // preview) has given back what it mapped for a while: on a loaded
      // machine it can still hold a copy's worth when the room is taken.
      WaitUntilTheMappingIsStill();
      ScopedAddressSpaceRoom room(16ULL * 1024 * 1024);
      ASSERT_TRUE(room.Set);
      each.task();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(ok), QStringList{each.said});
    EXPECT_EQ(MDI()->Count(), open);
    EXPECT_TRUE(doc->Text() == text) << "the page changed";
    EXPECT_TRUE(doc->rtfDoc()->text() == text) << "the view differs from the page";
    EXPECT_TRUE(ReadTestFile(path) == onDisk) << "the file changed";
  }
  EXPECT_TRUE(doc->Dirty());
  Discard(doc);
}

}  // namespace
