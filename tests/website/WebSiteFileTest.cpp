// The web-site file: its keys and defaults, the rules of its values, names it
// refuses, the order of its lists, writers that never drop each other's keys,
// and libgsf as an independent reader and writer.
#include "common/uScrambler.h"
#include "common/uStructuredFile.h"
#include "platform/CompoundFile.h"
#include "platform/Keyring.h"
#include "support/GsfTool.h"
#include "website/uFileLock.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace tabrix;
using tabrix::test::GsfCat;
using tabrix::test::GsfList;
using tabrix::test::RunGsf;

namespace {

// Checks the web-site file from several sides, each test in a temporary folder where the file does
// not exist until something writes it. Values go in through the model's setters or as raw bytes
// planted by PutRaw, and come back through the model, a second object on the same path, RawKey,
// the wsite program or gsf. Comparing these routes shows both what the model returns and which
// bytes it stores. Other tests set writers against each other, in one process and across several,
// and make a write fail half-way or meet a held lock.
class WebSiteFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("My Site.tws")) const { return dir_.path() + QLatin1Char('/') + name; }
  QByteArray RawKey(const QString& path) {
    // Goes past the model to the stored bytes, so a test can tell an empty key from a default and
    // see bytes left behind a shorter value. The path joins section and key with a backslash.
    auto root = OpenStorageFile(Path(), stgmWebSiteFile);
    auto s = root->OpenStream(path);
    QByteArray b(s->Size(), '\0');
    s->Read(b.data(), int32_t(b.size()));
    return b;
  }
  // Puts raw bytes into a key, the way another program might have.
  void PutRaw(const QString& section, const QString& key, const QByteArray& bytes) {
    // An existing storage file is opened and keeps its other keys; a new one is created only when
    // there is none at the path.
    auto root = IsStorageFile(Path()) ? OpenStorageFile(Path(), stgmWebSiteFile) : CreateStorageFile(Path(), stgmWebSiteFile);
    CompoundOpenSection(*root, section, true)->CreateStream(key, true)->Write(bytes.constData(), int32_t(bytes.size()));
    // The storage is changed as a transaction, so the planted key reaches the file with this
    // commit.
    root->Commit();
  }
  static QByteArray RunWsite(const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(QStringLiteral(WSITE_PROGRAM), args);
    // Waits at most 60 seconds. Standard output comes first in the result and error output after
    // it, so a test can look for a message without knowing which stream carried it.
    p.waitForFinished(60000);
    if (exitCode) *exitCode = p.exitCode();
    return p.readAllStandardOutput() + p.readAllStandardError();
  }

  // The folder and what is in it are deleted together with the fixture.
  QTemporaryDir dir_;
};

TEST_F(WebSiteFileTest, AnEmptyFileReadsAsANewWebSite) {
  TWebSiteFile file(Path());
  // One unrelated key makes the file exist, so the defaults below come from a real file that lacks
  // those keys.
  ASSERT_TRUE(file.SetVersion(QStringLiteral("5")));
  const TWebSiteProperties site(&file);
  const tWWWServerType server = site.GetServerDetails();
  EXPECT_EQ(server.Port, 21);
  EXPECT_EQ(server.TimeOut, 10);
  EXPECT_EQ(site.GetUploadFileOption(), 0);
  EXPECT_FALSE(site.GetHasServer());
  EXPECT_FALSE(site.GetPublish()) << "a file without Publishing\\NoPublish is not published";
  EXPECT_FALSE(site.GetUploadToLocalDir());
  EXPECT_EQ(site.GetPublishTagCase(), 0);
  EXPECT_EQ(site.GetTimeOpen(), QStringLiteral("0 minutes"));
  EXPECT_TRUE(site.GetHTMLDirectory().isEmpty());
  EXPECT_EQ(file.TaskFilter(), 0);
  // And with no file at all, the same defaults.
  EXPECT_EQ(TWebSiteProperties(nullptr).GetServerDetails().Port, 21);
}

TEST_F(WebSiteFileTest, ValuesKeepTheirLayoutRules) {
  TWebSiteFile file(Path());
  ASSERT_TRUE(file.SetUser(QStringLiteral("ann")));
  // The call reports success although it stores nothing, so the return value does not tell whether
  // the text was changed.
  EXPECT_TRUE(file.SetUser(QString()));
  EXPECT_EQ(file.User(), QStringLiteral("ann")) << "a plain write of an empty text leaves the key";
  ASSERT_TRUE(file.UpdateUser(QString()));
  EXPECT_EQ(RawKey(QStringLiteral("Internet\\User")), QByteArray()) << "an update stores an empty key";
  EXPECT_EQ(file.User(), QString());

  ASSERT_TRUE(file.SetDocuments(QStringLiteral("/srv/Café")));
  EXPECT_EQ(RawKey(QStringLiteral("Directories\\Documents")), QStringLiteral("/srv/Café").toUtf8());
  // The byte E9 starts a three-byte sequence in UTF-8, but a slash follows it here. The text is
  // therefore not valid UTF-8 and is read as Windows-1252, where E9 is é.
  PutRaw(QStringLiteral("Directories"), QStringLiteral("HomePage"), QByteArray("/srv/Caf\xe9/index.html"));
  EXPECT_EQ(file.HomePage(), QStringLiteral("/srv/Café/index.html")) << "bytes that are not UTF-8 read as Windows-1252";

  // Integers and Booleans are written over the start of a key, never shortening it.
  PutRaw(QStringLiteral("Internet"), QStringLiteral("Port"), QByteArray("abcdefgh"));
  ASSERT_TRUE(file.SetPort(8021));
  // 8021 is hex 1F55, stored low byte first as 55 1F 00 00. These four bytes replace abcd, and
  // efgh stays behind them. The length 8 is given because the text contains zero bytes.
  EXPECT_EQ(RawKey(QStringLiteral("Internet\\Port")), QByteArray("\x55\x1f\0\0efgh", 8));
  EXPECT_EQ(file.Port(), 8021);
  // Two bytes would spell 5 if they were accepted; the result is the default of 10 instead.
  PutRaw(QStringLiteral("Internet"), QStringLiteral("TimeOut"), QByteArray("\x05\x00", 2));
  EXPECT_EQ(file.TimeOut(), 10) << "an integer key under 4 bytes reads as missing";
  PutRaw(QStringLiteral("Publishing"), QStringLiteral("RemoveCR"), QByteArray("\x07", 1));
  EXPECT_TRUE(file.RemoveCR()) << "any non-zero byte is true";
  // The write of a negative filter succeeds, yet the value reads back as 0.
  ASSERT_TRUE(file.SetTaskFilter(-1));
  EXPECT_EQ(file.TaskFilter(), 0);
}

TEST_F(WebSiteFileTest, NamesTheFileCannotKeepAreRefusedAndNothingIsWritten) {
  TWebSiteFile file(Path());
  ASSERT_TRUE(file.SetVersion(QStringLiteral("5")));
  // Taken before the 31-character name is written, so the difference at the end shows that this
  // write reached the disk.
  const QByteArray before = [&] { QFile f(Path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  const struct { QString name; const char* says; } cases[] = {
      {QString(32, QLatin1Char('X')), "longer than 31"},
      {QStringLiteral("XSL:VALUE-OF"), "\":\""},
      {QStringLiteral("A/B"), "\"/\""},
      {QStringLiteral("WOW!"), "\"!\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_FALSE(file.WriteString(QStringLiteral("UploadTags"), c.name, QStringLiteral("SRC,True")));
    EXPECT_TRUE(file.LastError().contains(QLatin1String(c.says))) << file.LastError().toStdString();
    EXPECT_TRUE(file.LastError().contains(c.name));
    // The list setter has to refuse a bad name as well, not just the plain string write.
    EXPECT_FALSE(file.SetUploadTags({{c.name, QStringLiteral("SRC"), true}}));
  }
  // The limit itself is still allowed: 31 characters pass where 32 were refused.
  EXPECT_TRUE(file.WriteString(QStringLiteral("UploadTags"), QString(31, QLatin1Char('Y')), QStringLiteral("SRC,True")));
  // The name is checked before the file is created; otherwise a refused first write would leave an
  // empty file behind.
  TWebSiteFile missing(Path(QStringLiteral("new.tws")));
  EXPECT_FALSE(missing.WriteInteger(QStringLiteral("A:B"), QStringLiteral("C"), 1));
  EXPECT_FALSE(QFile::exists(missing.FileName())) << "a refused write makes no file";
  QFile f(Path());
  f.open(QIODevice::ReadOnly);
  EXPECT_NE(f.readAll(), before) << "the 31-character name was written";
}

TEST_F(WebSiteFileTest, ListsFollowTheFilesSiblingOrder) {
  TWebSiteFile file(Path());
  std::vector<TReplaceRule> rules;
  // Twelve rules give the names 0 to 11, enough to show the order. Compound files sort shorter
  // names first, so 9 comes before 10, while a plain text sort would put 10 and 11 right after 1.
  // Rule 3 alone carries the flag and the path, to show that they stay with their rule.
  for (int i = 0; i < 12; ++i) rules.push_back({QStringLiteral("from%1").arg(i), QStringLiteral("a\r\nb"), i == 3, i == 3 ? QStringLiteral("/x") : QString()});
  rules.push_back({QString(), QStringLiteral("ignored"), false, {}});
  ASSERT_TRUE(file.SetReplaceRules(rules));
  // The rule with an empty From is not stored, so it is dropped from the expected list too.
  rules.pop_back();
  EXPECT_EQ(file.ReplaceRules(), rules) << "rule 10 comes after rule 9, the rule without From is left out";

  PutRaw(QStringLiteral("Extensions"), QStringLiteral("0"), "htm");
  // The gap between keys 0 and 2 does not end the list, and the spaces around html are kept when
  // the list is read.
  PutRaw(QStringLiteral("Extensions"), QStringLiteral("2"), " html ");
  EXPECT_EQ(file.Extensions(), (QStringList{QStringLiteral("htm"), QStringLiteral(" html ")}));
  const TWebSiteProperties site(&file);
  // Matching ignores case and the spaces around a listed extension, so " html " accepts
  // INDEX.HTML. The whole extension must agree, which is why shtml is refused below.
  EXPECT_TRUE(site.IsHTMLFile(QStringLiteral("INDEX.HTML")));
  EXPECT_TRUE(site.IsHTMLFile(QStringLiteral("a.htm")));
  EXPECT_FALSE(site.IsHTMLFile(QStringLiteral("a.shtml")));
  ASSERT_TRUE(file.SetExtensions({QStringLiteral("a"), QString(), QStringLiteral("c")}));
  // An empty entry is skipped but its number is not reused: a, empty, c become keys 0 and 2.
  EXPECT_EQ(file.ListKeys(QStringLiteral("Extensions")), (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
}

TEST_F(WebSiteFileTest, UploadTagValuesAreSplitAtTheFirstComma) {
  // The part before the first comma is the attribute and the rest must be "true" in any case.
  // "SRC,true,x" leaves "true,x", which is not true, so the tag is unchecked. Without a comma, a
  // bare "true" counts as the flag with no attribute, and other text counts as an attribute left
  // unchecked.
  const struct { const char* value; const char* attribute; bool checked; } cases[] = {
      {"SRC,True", "SRC", true}, {"SRC,TRUE", "SRC", true}, {"SRC,False", "SRC", false},
      {"true", "", true},        {"TRUE", "", true},        {"SRC", "", false},
      {"SRC,true,x", "SRC", false},
  };
  TWebSiteFile file(Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    PutRaw(QStringLiteral("UploadTags"), QStringLiteral("IMG"), c.value);
    const auto tags = file.UploadTags();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].Attribute, QLatin1String(c.attribute));
    EXPECT_EQ(tags[0].Checked, c.checked);
    // Removes the section, so the next case starts without the key of this one.
    file.DeleteEntry(QStringLiteral("UploadTags"));
  }
  ASSERT_TRUE(file.SetUploadTags(TWebSiteFile::DefaultUploadTags(true, false, true, false, false)));
  EXPECT_EQ(RawKey(QStringLiteral("UploadTags\\APPLET")), QByteArray("CODE,False"));
  // Unchecked tags are stored as well, with False as their value, so five come back although just
  // two of the flags passed were true.
  EXPECT_EQ(file.UploadTags().size(), 5u);
}

TEST_F(WebSiteFileTest, DatesAreWrittenTheWayTheFileKeepsThem) {
  const QDateTime morning(QDate(2024, 3, 5), QTime(9, 3));
  EXPECT_EQ(FormatDisplayDate(morning), QStringLiteral("Tuesday 5 March 2024, 9:03am"));
  // Half past twelve is the edge of the 12-hour clock: it must read 12:30pm, not 0:30pm.
  EXPECT_EQ(FormatDisplayDate(QDateTime(QDate(2024, 3, 5), QTime(12, 30))), QStringLiteral("Tuesday 5 March 2024, 12:30pm"));
  const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
  // A task date is a count of days from 30 December 1899 with the time as a fraction of a day. 5
  // March 2024 is day 45356, and noon adds .5.
  EXPECT_EQ(FormatTaskDate(noon), QStringLiteral("45356.5"));
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_EQ(ParseTaskDate(QStringLiteral("45356.5"), now), noon);
  EXPECT_EQ(ParseTaskDate(QStringLiteral("45356,5"), now), noon) << "a comma written elsewhere still reads";
  // Text that is no number gives back the fallback date passed as the second argument.
  EXPECT_EQ(ParseTaskDate(QStringLiteral("soon"), now), now);
  // 9:03 is 543 of 1440 minutes, a fraction without a finite decimal form. The written digits must
  // be enough to return to the exact time.
  EXPECT_EQ(ParseTaskDate(FormatTaskDate(morning), now), morning);
  // 125 minutes are 2 × 60 + 5. Below an hour, as with 45, the hours are left out.
  EXPECT_EQ(FormatTimeOpen(125), QStringLiteral("2 hours 5 minutes"));
  EXPECT_EQ(FormatTimeOpen(45), QStringLiteral("45 minutes"));
}

TEST_F(WebSiteFileTest, TasksAndDesktopRoundTrip) {
  TWebSiteFile file(Path());
  TTaskRecord task;
  task.Id = QStringLiteral("7");
  task.Subject = QStringLiteral("Fix links");
  // The text comes to 5005 bytes. Streams under 4096 bytes are kept in the mini-stream and longer
  // ones in ordinary sectors, so this takes the second way.
  task.Description = QString(5000, QLatin1Char('d')) + QStringLiteral("\r\nend");  // past the mini-stream limit
  task.Status = 2;
  task.Due = task.Begin = QDateTime(QDate(2025, 1, 2), QTime(8, 0));
  ASSERT_TRUE(file.WriteTask(task));
  // Plants a Count of zero beside the task. One task is still read below, so the list does not
  // rely on this number.
  PutRaw(QStringLiteral("Tasks"), QStringLiteral("Count"), QByteArray(4, '\0'));
  auto empty = OpenStorageFile(Path(), stgmWebSiteFile);
  // Makes a task storage with no keys in it, the case that reading has to skip.
  CompoundOpenSection(*empty, QStringLiteral("Tasks"), false)->CreateStorage(QStringLiteral("8"), false);
  empty->Commit();
  const auto tasks = file.Tasks();
  ASSERT_EQ(tasks.size(), 1u) << "a task without a Subject is skipped";
  EXPECT_EQ(tasks[0].Description, task.Description);
  // The record above was written without setting a priority, so 1 is the default.
  EXPECT_EQ(tasks[0].Priority, 1);
  EXPECT_EQ(tasks[0].Due, task.Due);

  // The second value is the window state, and state 1 is the minimised window. Its bounds 5 to 8
  // are passed in but not stored, while those of the second window are.
  ASSERT_TRUE(file.SetDesktop({{QStringLiteral("/s/a.html"), 1, 5, 6, 7, 8, QByteArray("\1\2", 2)},
                               {QStringLiteral("/s/b.html"), 2, 1, 2, 3, 4, {}}}));
  EXPECT_EQ(file.ListKeys(QStringLiteral("Desktop\\0")).contains(QStringLiteral("Left")), false)
      << "a minimised window keeps no bounds";
  const auto windows = file.Desktop();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].Bookmarks, QByteArray("\1\2", 2));
  EXPECT_EQ(windows[1].Height, 4);
}

TEST_F(WebSiteFileTest, ReadsSeeOtherWritersAndWritesNeverDropThem) {
  // Two objects on one path stand for two programs that have the same site open.
  TWebSiteFile mine(Path()), theirs(Path());
  ASSERT_TRUE(mine.SetServer(QStringLiteral("a.example")));
  EXPECT_EQ(theirs.Server(), QStringLiteral("a.example"));
  ASSERT_TRUE(theirs.SetUser(QStringLiteral("bob")));
  ASSERT_TRUE(mine.SetPort(2121));  // mine last read before theirs wrote
  // Had the write put back the contents mine read earlier, bob would be gone. A write therefore
  // has to start from what the file holds at that moment.
  EXPECT_EQ(mine.User(), QStringLiteral("bob"));
  EXPECT_EQ(theirs.Port(), 2121);
  EXPECT_EQ(theirs.Server(), QStringLiteral("a.example"));
}

TEST_F(WebSiteFileTest, AWriteWritesTheFileOnceAndAFailedOneLeavesNoTrace) {
  TWebSiteFile file(Path());
  ASSERT_TRUE(file.SetServer(QStringLiteral("a.example")));
  TTaskRecord task;
  task.Id = QStringLiteral("20240101090000000");
  task.Subject = QStringLiteral("Check the links");
  task.To = QStringLiteral("Ann");
  task.Due = task.Begin = QDateTime(QDate(2025, 1, 2), QTime(8, 0));
  // The counter also includes earlier writes, such as the one for the server, so the difference is
  // what counts.
  const int before = CompoundFileWriteCount();
  ASSERT_TRUE(file.WriteTask(task));
  EXPECT_EQ(CompoundFileWriteCount() - before, 1) << "all of a task's keys go into the file in one write";

  // A change that fails half-way: the file stays as it was, and neither
  // reads nor the next write carry the part that was made.
  EXPECT_FALSE(file.Write([](TPTStgStorage& root) {
    // This change is made before the failure on purpose: it must show up neither in the file nor
    // in later reads.
    CompoundWriteString(root, QStringLiteral("Internet"), QStringLiteral("User"), QStringLiteral("half"));
    // The exception does not leave Write; it comes back as false with a text in LastError.
    throw std::runtime_error("stopped");
  }));
  EXPECT_FALSE(file.LastError().isEmpty());
  EXPECT_TRUE(file.User().isEmpty());
  // The next write must begin again from the file. If it went on from the half-changed tree, it
  // would save the user "half" along with the port.
  ASSERT_TRUE(file.SetPort(2121));
  // A new object has read nothing yet, so its values come from the disk.
  TWebSiteFile again(Path());
  EXPECT_TRUE(again.User().isEmpty());
  EXPECT_EQ(again.Port(), 2121);
  EXPECT_EQ(again.Server(), QStringLiteral("a.example"));
  ASSERT_EQ(again.Tasks().size(), 1u);
  EXPECT_EQ(again.Tasks()[0].To, QStringLiteral("Ann"));
}

// Another program that holds the file's lock and hangs costs a bounded
// wait, and the write says why it failed.
TEST_F(WebSiteFileTest, ALockHeldElsewhereFailsTheWriteInBoundedTime) {
  TWebSiteFile file(Path());
  ASSERT_TRUE(file.SetServer(QStringLiteral("a.example")));
  // A flock belongs to the open file description, so this separate open blocks the model's lock
  // even within the same process.
  const int holder = ::open(QFile::encodeName(Path()).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  // Let go at last, so a wait without limit ends too (and fails below).
  std::thread release([holder] {
    // Closing the descriptor after this pause drops the lock. The thread has to be running before
    // the write starts, since the write blocks the test's own thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ::close(holder);
  });
  // The wait limit is shared by the whole process, so it is put back right after the write and
  // other tests keep the normal value.
  const int saved = TFileWriteLock::WaitMs;
  TFileWriteLock::WaitMs = 300;
  QElapsedTimer clock;
  clock.start();
  const bool written = file.SetUser(QStringLiteral("bob"));
  const qint64 took = clock.elapsed();
  TFileWriteLock::WaitMs = saved;
  // A thread must be joined before it is destroyed, or the program is terminated. Joining here
  // also makes sure the lock is free for the last write of the test.
  release.join();
  EXPECT_FALSE(written);
  // The wait is set to 300 ms and the lock is let go after 2500. A result under 2000 means that
  // the write gave up by itself and was not freed by the release.
  EXPECT_LT(took, 2000);
  EXPECT_TRUE(file.LastError().contains(QStringLiteral("locked"))) << file.LastError().toStdString();
  // Reads through a new object to see that the failed write left no user in the file.
  EXPECT_TRUE(TWebSiteFile(Path()).User().isEmpty());
  EXPECT_TRUE(file.SetUser(QStringLiteral("bob")));  // free again
}

TEST_F(WebSiteFileTest, ProcessesWritingAtOnceLoseNoKey) {
  constexpr int kWriters = 12;
  std::vector<std::unique_ptr<QProcess>> writers;
  // The processes are all started before the first is waited for, so that their writes overlap.
  // Each adds its own key to the same nested section, where a writer working from an old copy
  // would drop the others' keys.
  for (int i = 0; i < kWriters; ++i) {
    writers.push_back(std::make_unique<QProcess>());
    writers.back()->start(QStringLiteral(WSITE_PROGRAM),
                          {QStringLiteral("set"), Path(), QStringLiteral("Many\\Deep\\K%1").arg(i), QStringLiteral("int"), QString::number(i * 3)});
  }
  for (auto& w : writers) {
    ASSERT_TRUE(w->waitForFinished(60000));
    EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
  }
  TWebSiteFile file(Path());
  // The default of -1 tells a lost key from a stored one, since K0 holds 0.
  for (int i = 0; i < kWriters; ++i) EXPECT_EQ(file.ReadInteger(QStringLiteral("Many\\Deep"), QStringLiteral("K%1").arg(i), -1), i * 3);
  // Hidden files are listed too, so a leftover work file with a leading dot would also be found.
  const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, QStringList{QStringLiteral("My Site.tws")}) << "no work files are left behind";
}

TEST_F(WebSiteFileTest, WsiteShowsWhatTheModelReads) {
  TWebSiteFile file(Path());
  file.SetDocuments(dir_.path());
  file.SetServer(QStringLiteral("ftp.example"));
  file.SetUploadOption(2);
  // The key is stored as a negative: false here is shown as "Publish: true", while a file without
  // the key reads as not published.
  file.SetNoPublish(false);
  file.SetTimeOpen(125);
  // The program reports that a password is set and does not print it, which the expected text
  // shows as "Password: set".
  file.SetPassword(ScramblePassword(QStringLiteral("secret"), QStringLiteral("ENC")));
  file.SetExtensions({QStringLiteral("htm")});
  file.SetUploadTags({{QStringLiteral("IMG"), QStringLiteral("SRC"), true}});
  file.SetReplaceRules({{QStringLiteral("cat"), QStringLiteral("two\r\nlines"), false, {}}});
  int rc = -1;
  const QString out = QString::fromUtf8(RunWsite({QStringLiteral("show"), Path()}, &rc));
  EXPECT_EQ(rc, 0);
  // Keys that were not written appear with their defaults, such as port 21 and timeout 10. The
  // line break in the replace rule is shown as the characters \r\n, which keeps one rule on one
  // line.
  const QString expected = QStringLiteral(
      "HTMLDirectory: %1\nHomePage: \nLocalUploadDir: \nUploadToLocalDir: false\nServer: ftp.example\nDirectory: \n"
      "User: \nPassword: set\nPort: 21\nTimeOut: 10\nHasServer: true\nUploadFileOption: 2\nPublish: true\n"
      "PublishCR: false\nPublishExtChar: false\nPublishSlash: false\nPublishTagCase: 0\nPublishFileFormat: 0\n"
      "CreateDate: \nLastDate: \nTimeOpen: 2 hours 5 minutes\nExtension: htm\nUploadTag: IMG SRC true\n"
      "ReplaceRule: cat => two\\r\\nlines\n").arg(dir_.path());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "show leaves no side files";

  // The cases are a forbidden character in a name, a value that is no number, an unknown type and
  // a missing file. Each must end with exit code 1 and say why.
  const struct { QStringList args; const char* says; } refused[] = {
      {{QStringLiteral("set"), Path(), QStringLiteral("UploadTags\\A:B"), QStringLiteral("string"), QStringLiteral("x")}, "\":\""},
      {{QStringLiteral("set"), Path(), QStringLiteral("Internet\\Port"), QStringLiteral("int"), QStringLiteral("x")}, "whole number"},
      {{QStringLiteral("set"), Path(), QStringLiteral("Internet\\Port"), QStringLiteral("float"), QStringLiteral("1")}, "string, int or bool"},
      {{QStringLiteral("show"), Path(QStringLiteral("none.tws"))}, "does not exist"},
  };
  for (const auto& r : refused) {
    const QByteArray said = RunWsite(r.args, &rc);
    EXPECT_EQ(rc, 1) << said.toStdString();
    EXPECT_TRUE(said.contains(r.says)) << said.toStdString();
  }
}

TEST_F(WebSiteFileTest, GsfReadsOurFilesAndWeReadGsfs) {
  // Without the gsf tool on the machine the test is skipped instead of failing.
  TABRIX_SKIP_WITHOUT_GSF();
  TWebSiteFile ours(Path());
  ASSERT_TRUE(ours.SetDocuments(QStringLiteral("/srv/site")));
  ASSERT_TRUE(ours.SetPort(2121));
  ASSERT_TRUE(ours.SetReplaceRules({{QStringLiteral("a"), QStringLiteral("b"), false, {}}}));
  const auto listed = GsfList(Path());
  ASSERT_TRUE(listed.count(QStringLiteral("Directories/Documents"))) << "gsf list sees the key";
  // A replace rule is a storage with keys of its own, not a single stream. gsf separates the parts
  // of a path with a slash where the model uses a backslash.
  EXPECT_TRUE(listed.at(QStringLiteral("Replace/0")).storage);
  EXPECT_EQ(GsfCat(Path(), QStringLiteral("Directories/Documents")), QByteArray("/srv/site"));
  // 2121 is hex 0849, so the stored bytes are 49 08 00 00, low byte first.
  EXPECT_EQ(GsfCat(Path(), QStringLiteral("Internet/Port")), QByteArray("\x49\x08\0\0", 4));

  // A tree of folders and files becomes a file of storages and streams.
  QDir(dir_.path()).mkpath(QStringLiteral("gsf/Directories"));
  QDir(dir_.path()).mkpath(QStringLiteral("gsf/Internet"));
  // The file contents become the streams unchanged, so the timeout is given as the four bytes of
  // 30 (hex 1E), low byte first.
  const std::pair<const char*, QByteArray> files[] = {
      {"gsf/Directories/Documents", "/srv/other"}, {"gsf/Internet/Server", "ftp.example"},
      {"gsf/Internet/TimeOut", QByteArray("\x1e\0\0\0", 4)}};
  for (const auto& [name, bytes] : files) {
    QFile f(dir_.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  const QString made = Path(QStringLiteral("made.tws"));
  const auto run = RunGsf({QStringLiteral("createole"), made, dir_.path() + QStringLiteral("/gsf")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // gsf puts the folder itself in as one storage; ours are the root's.
  TWebSiteFile theirs(made);
  const QStringList top = theirs.ListSections(QString());
  // The name of that outer storage is taken from the listing and put before the section names
  // below.
  ASSERT_EQ(top.size(), 1);
  EXPECT_EQ(theirs.ReadString(top[0] + QStringLiteral("\\Directories"), QStringLiteral("Documents")), QStringLiteral("/srv/other"));
  EXPECT_EQ(theirs.ReadString(top[0] + QStringLiteral("\\Internet"), QStringLiteral("Server")), QStringLiteral("ftp.example"));
  // 30 differs from the fallback of 10, so it can only have come from the bytes gsf stored.
  EXPECT_EQ(theirs.ReadInteger(top[0] + QStringLiteral("\\Internet"), QStringLiteral("TimeOut"), 10), 30);
}

}  // namespace
