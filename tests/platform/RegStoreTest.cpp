#include "platform/NameBeside.h"
#include "platform/RegDump.h"
#include "platform/RegLock.h"
#include "platform/Registry.h"
#include "support/ChildRun.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tabrix;
using tabrix::test::FreshRegistryTest;

namespace {

class RegStoreTest : public FreshRegistryTest {};

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// Starts the program's store over the settings file count times in turn,
// runs step on each, and hands told what each start wrote on standard error.
void RunStarts(const QString& file, int count, const std::function<void(int start, TRegStore&, TRegistry&)>& step,
               const std::function<void(int start, const std::string& told)>& told) {
  for (int start = 1; start <= count; ++start) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    testing::internal::CaptureStderr();
    {
      TRegStore store(file);
      TRegistry r(store);
      step(start, store, r);
    }
    told(start, testing::internal::GetCapturedStderr());
  }
}

}  // namespace

TEST_F(RegStoreTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Brindle\\Tabrix5\\Options"), true));
  reg.WriteString(QStringLiteral("LastBrowser"), QStringLiteral("one"));
  reg.WriteString(QStringLiteral("LASTBROWSER"), QStringLiteral("two"));
  EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("LastBrowser")});
  EXPECT_EQ(reg.ReadString(QStringLiteral("lastbrowser")), QStringLiteral("two"));

  EXPECT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\brindle\\TABRIX5\\options"), false));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Brindle\\Tabrix5\\Options"));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("software"), false));
  EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Brindle")});
}

TEST_F(RegStoreTest, SubkeysListAlphabeticallyAndValuesInFirstWriteOrder) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("K"), true));
  for (const char* k : {"delta", "Alpha", "charlie", "Bravo"}) reg.CreateKey(QString::fromLatin1(k));
  for (const char* v : {"URL2", "url0", "URL1"}) reg.WriteString(QString::fromLatin1(v), QStringLiteral("x"));
  reg.WriteInteger(QStringLiteral("URL2"), 5);  // a rewrite keeps the place, even with a new type
  reg.WriteString(QString(), QStringLiteral("default"));
  EXPECT_EQ(reg.GetKeyNames(), (QStringList{"Alpha", "Bravo", "charlie", "delta"}));
  EXPECT_EQ(reg.GetValueNames(), (QStringList{"URL2", "url0", "URL1", ""}));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("url2")), 5);
  EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("default"));
}

TEST_F(RegStoreTest, HandleContract) {
  TRegistry reg;
  // Relative paths hang below the open key; a leading "\" starts at the root.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("A"), true));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("B"), true));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("A\\B"));
  EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Missing"), false));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("A\\B"));  // a failed open changes nothing

  // Typed values: an empty text is a value; wrong-type and missing reads raise.
  reg.WriteString(QStringLiteral("empty"), QString());
  reg.WriteBool(QStringLiteral("flag"), true);
  EXPECT_TRUE(reg.ValueExists(QStringLiteral("empty")));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("flag")), 1);
  EXPECT_EQ(reg.ReadString(QStringLiteral("nothing")), QString());
  EXPECT_THROW(reg.ReadString(QStringLiteral("flag")), ERegistryException);
  EXPECT_THROW(reg.ReadInteger(QStringLiteral("empty")), ERegistryException);
  EXPECT_THROW(reg.ReadBool(QStringLiteral("nothing")), ERegistryException);
  // Value names may hold path characters and "=".
  reg.WriteString(QStringLiteral("/home/u/a=b.htm"), QStringLiteral("1"));
  EXPECT_TRUE(reg.ValueExists(QStringLiteral("/home/u/a=b.htm")));
  EXPECT_TRUE(reg.DeleteValue(QStringLiteral("flag")));
  EXPECT_FALSE(reg.DeleteValue(QStringLiteral("flag")));

  // Recursive delete and move.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\A\\B\\C\\D"), true));
  reg.WriteInteger(QStringLiteral("n"), 7);
  reg.CloseKey();
  reg.MoveKey(QStringLiteral("A\\B"), QStringLiteral("Z"), true);
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("A\\B")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Z\\C\\D"), false));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("n")), 7);
  reg.CloseKey();
  reg.CreateKey(QStringLiteral("Y"));
  reg.MoveKey(QStringLiteral("Z"), QStringLiteral("Y"), true);  // target exists: nothing happens
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("Z\\C\\D")));
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("Z")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("Z\\C")));

  // The machine roots read but never write; switching root closes the key.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Y"), false));
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software"), true));
  TRegStore::Instance().SetValue(HKEY_LOCAL_MACHINE, {"Software", "Vendor"}, RegValue::String("Owner", "me"));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Vendor"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Owner")), QStringLiteral("me"));
  EXPECT_THROW(reg.WriteString(QStringLiteral("Owner"), QStringLiteral("x")), ERegistryException);
}

TEST_F(RegStoreTest, SecondStoreSeesWriteAfterFlush) {
  TRegStore first(RegistryFile());
  TRegStore second(RegistryFile());
  TRegistry a(first), b(second);
  ASSERT_TRUE(a.OpenKey(QStringLiteral("Software\\Test"), true));
  a.WriteString(QStringLiteral("Greeting"), QStringLiteral("hello"));
  ASSERT_TRUE(first.Flush());
  ASSERT_TRUE(b.OpenKey(QStringLiteral("Software\\Test"), false));
  EXPECT_EQ(b.ReadString(QStringLiteral("Greeting")), QStringLiteral("hello"));
}

TEST_F(RegStoreTest, TwoWritersFlushingInTurnKeepBothChanges) {
  {
    TRegStore seed(RegistryFile());
    TRegistry r(seed);
    r.OpenKey(QStringLiteral("S"), true);
    r.WriteString(QStringLiteral("old"), QStringLiteral("gone soon"));
    r.WriteString(QStringLiteral("kept"), QStringLiteral("yes"));
    r.CreateKey(QStringLiteral("Doomed\\Child"));
  }
  TRegStore first(RegistryFile());
  TRegStore second(RegistryFile());
  TRegistry a(first), b(second);
  a.OpenKey(QStringLiteral("S"), true);
  b.OpenKey(QStringLiteral("S"), true);
  a.WriteInteger(QStringLiteral("fromA"), 1);
  a.DeleteValue(QStringLiteral("old"));
  b.WriteInteger(QStringLiteral("fromB"), 2);
  b.DeleteKey(QStringLiteral("Doomed"));
  ASSERT_TRUE(first.Flush());
  ASSERT_TRUE(second.Flush());
  ASSERT_TRUE(first.Flush());

  TRegStore check(RegistryFile());
  TRegistry c(check);
  ASSERT_TRUE(c.OpenKey(QStringLiteral("S"), false));
  EXPECT_EQ(c.GetValueNames(), (QStringList{"kept", "fromA", "fromB"}));
  EXPECT_FALSE(c.KeyExists(QStringLiteral("Doomed")));
  // The first store picks up the second's changes on its next read.
  EXPECT_EQ(a.ReadInteger(QStringLiteral("fromB")), 2);
}

// Two copies on one file: a copy changes only what it wrote other than it
// last read or wrote it, so what it merely wrote back as it had it keeps
// what the other changed meanwhile; a value it read as the other left it
// and then set back is its change. Deletions and rewritten lists included.
TEST_F(RegStoreTest, ACopyChangesOnlyValuesItWroteOtherThanItLastHadThem) {
  {
    TRegStore seed(RegistryFile());
    TRegistry r(seed);
    r.OpenKey(QStringLiteral("S"), true);
    for (const char* name : {"w", "x", "y", "z"}) r.WriteString(QLatin1String(name), QStringLiteral("1"));
    r.OpenKey(QStringLiteral("\\List"), true);
    for (const char* name : {"old1", "old2"}) r.WriteString(QLatin1String(name), QString());
    r.CreateKey(QStringLiteral("\\Gone\\Child"));
  }
  TRegStore first(RegistryFile());
  TRegStore second(RegistryFile());
  TRegistry a(first), b(second);
  // The list as each copy holds it, rewritten whole with its own entry first.
  const auto rewriteList = [](TRegistry& r, const char* own) {
    r.DeleteKey(QStringLiteral("\\List"));
    r.OpenKey(QStringLiteral("\\List"), true);
    for (const char* name : {own, "old1", "old2"}) r.WriteString(QLatin1String(name), QString());
  };
  a.OpenKey(QStringLiteral("S"), true);
  for (const char* name : {"w", "x", "z"}) a.WriteString(QLatin1String(name), QStringLiteral("from a"));
  rewriteList(a, "a");
  ASSERT_TRUE(first.Flush());

  b.OpenKey(QStringLiteral("S"), true);
  b.WriteString(QStringLiteral("w"), QStringLiteral("1"));  // as b first read it: no change
  EXPECT_EQ(b.ReadString(QStringLiteral("x")), QStringLiteral("from a"));
  b.WriteString(QStringLiteral("x"), QStringLiteral("1"));  // read as a left it, then set back
  b.WriteString(QStringLiteral("y"), QStringLiteral("from b"));
  rewriteList(b, "b");
  b.DeleteKey(QStringLiteral("\\Gone"));
  ASSERT_TRUE(second.Flush());

  TRegStore check(RegistryFile());
  TRegistry c(check);
  ASSERT_TRUE(c.OpenKey(QStringLiteral("S"), false));
  EXPECT_EQ(c.ReadString(QStringLiteral("w")), QStringLiteral("from a"));
  EXPECT_EQ(c.ReadString(QStringLiteral("x")), QStringLiteral("1"));
  EXPECT_EQ(c.ReadString(QStringLiteral("y")), QStringLiteral("from b"));
  EXPECT_EQ(c.ReadString(QStringLiteral("z")), QStringLiteral("from a"));
  ASSERT_TRUE(c.OpenKey(QStringLiteral("\\List"), false));
  EXPECT_EQ(c.GetValueNames(), (QStringList{"b", "old1", "old2", "a"}));
  EXPECT_FALSE(c.KeyExists(QStringLiteral("\\Gone")));

  // A copy that changes a value back after writing it, or deletes what the
  // other added, has its way.
  b.OpenKey(QStringLiteral("\\List"), false);
  b.DeleteValue(QStringLiteral("a"));
  b.OpenKey(QStringLiteral("\\S"), false);
  b.WriteString(QStringLiteral("y"), QStringLiteral("1"));
  ASSERT_TRUE(second.Flush());
  TRegStore again(RegistryFile());
  TRegistry d(again);
  ASSERT_TRUE(d.OpenKey(QStringLiteral("List"), false));
  EXPECT_EQ(d.GetValueNames(), (QStringList{"b", "old1", "old2"}));
  ASSERT_TRUE(d.OpenKey(QStringLiteral("\\S"), false));
  EXPECT_EQ(d.ReadString(QStringLiteral("y")), QStringLiteral("1"));
}

// A key kept whole (a toolbar's placement) goes to the file as the copy
// that last wrote it has it: never one copy's dock with the other's place,
// nor a value only the other copy's record had.
TEST_F(RegStoreTest, AKeyKeptWholeIsMergedAsOneRecord) {
  const QStringList bar = SplitRegPath(QStringLiteral("Bars\\Format"));
  {
    TRegStore seed(RegistryFile());
    TRegistry r(seed);
    r.OpenKey(QStringLiteral("Bars\\Format"), true);
    r.WriteString(QStringLiteral("DockedTo"), QStringLiteral("Top"));
    r.WriteString(QStringLiteral("DockRow"), QStringLiteral("0"));
    r.WriteString(QStringLiteral("DockPos"), QStringLiteral("0"));
  }
  TRegStore first(RegistryFile());
  TRegStore second(RegistryFile());
  first.KeepWhole(bar);
  second.KeepWhole(bar);
  TRegistry a(first), b(second);
  a.OpenKey(QStringLiteral("Bars\\Format"), false);
  a.WriteString(QStringLiteral("DockedTo"), QStringLiteral("Left"));
  a.WriteString(QStringLiteral("DockRow"), QStringLiteral("2"));
  a.WriteString(QStringLiteral("DockPos"), QStringLiteral("0"));
  a.WriteString(QStringLiteral("FloatLeft"), QStringLiteral("7"));
  ASSERT_TRUE(first.Flush());
  // b moves the bar along its row, as it holds it: Top, row 0.
  b.OpenKey(QStringLiteral("Bars\\Format"), false);
  b.WriteString(QStringLiteral("DockPos"), QStringLiteral("40"));
  ASSERT_TRUE(second.Flush());

  TRegStore check(RegistryFile());
  TRegistry c(check);
  ASSERT_TRUE(c.OpenKey(QStringLiteral("Bars\\Format"), false));
  EXPECT_EQ(c.ReadString(QStringLiteral("DockedTo")), QStringLiteral("Top"));
  EXPECT_EQ(c.ReadString(QStringLiteral("DockRow")), QStringLiteral("0"));
  EXPECT_EQ(c.ReadString(QStringLiteral("DockPos")), QStringLiteral("40"));
  EXPECT_FALSE(c.ValueExists(QStringLiteral("FloatLeft")));
}

TEST_F(RegStoreTest, ChangesOfOneTurnAreWrittenTogether) {
  TRegStore store(RegistryFile());
  TRegistry r(store);
  r.OpenKey(QStringLiteral("Batch"), true);
  const int before = store.FileWriteCount();
  for (int i = 0; i < 100; ++i) r.WriteInteger(QStringLiteral("v%1").arg(i), i);
  EXPECT_EQ(store.FileWriteCount(), before);
  QCoreApplication::processEvents();
  EXPECT_EQ(store.FileWriteCount(), before + 1);
  EXPECT_FALSE(store.HasPendingChanges());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(RegistryFile()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegStoreTest, GoldenFileAndDump) {
  TRegStore store(RegistryFile());
  TRegistry r(store);
  r.OpenKey(QStringLiteral("Software\\Brindle\\Tabrix5\\Options\\General"), true);
  r.WriteBool(QStringLiteral("SoundEffects"), true);
  r.WriteString(QStringLiteral("LastBrowser"), QStringLiteral("C:\\Program \"Files\""));
  r.WriteString(QStringLiteral("Multi"), QStringLiteral("line one\r\nline two"));
  r.WriteInteger(QStringLiteral("UndoLevel"), -1);
  r.OpenKey(QStringLiteral("\\Software\\Brindle\\Tabrix5\\SyntaxFiles"), true);
  r.WriteString(QString(), QStringLiteral("default"));
  r.WriteString(QStringLiteral("0"), QStringLiteral("html.stx"));
  r.CreateKey(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config"));
  ASSERT_TRUE(store.Flush());

  QFile file(RegistryFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QString::fromUtf8(tabrix::test::ReadFixture("registry/golden.reg")));
  TRegStore reread(RegistryFile());
  EXPECT_EQ(reread.LastLoadSkippedLines(), 0);
  EXPECT_EQ(DumpRegTree(reread), QString::fromUtf8(tabrix::test::ReadFixture("registry/golden.dump")));
}

TEST_F(RegStoreTest, DamagedFileLoadsWhatItCan) {
  WriteFile(RegistryFile(),
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER\\Good]\n"
            "\"a\"=\"1\"\n"
            "\"broken\"=\"no end\n"
            "garbage line\n"
            "\"n\"=dword:zz\n"
            "\"b\"=dword:0000000a\n"
            "[HKEY_ELSEWHERE\\Bad]\n"
            "\"c\"=\"skipped with its key\"\n"
            "[HKEY_CURRENT_USER\\Good\\Sub\n"
            "\"d\"=\"x\"\n");
  TRegStore store(RegistryFile());
  EXPECT_EQ(store.LastLoadSkippedLines(), 5);
  TRegistry r(store);
  ASSERT_TRUE(r.OpenKey(QStringLiteral("Good"), false));
  EXPECT_EQ(r.GetValueNames(), (QStringList{"a", "b"}));
  EXPECT_EQ(r.ReadInteger(QStringLiteral("b")), 10);

  // Not a settings file at all.
  WriteFile(RegistryFile(), QByteArray("\x00\xff\xfe binary", 10));
  TRegStore binary(RegistryFile());
  TRegistry r2(binary);
  EXPECT_FALSE(r2.OpenKey(QStringLiteral("Good"), false));
  r2.OpenKey(QStringLiteral("Good"), true);  // and it still works
  r2.WriteString(QStringLiteral("a"), QStringLiteral("again"));
  EXPECT_TRUE(binary.Flush());
}

TEST_F(RegStoreTest, FailedWriteIsReportedOnceAndTheStoreKeepsWorking) {
  // A folder that is a file fails for root too, unlike permission bits.
  const QString blocker = TempPath(QStringLiteral("blocker"));
  WriteFile(blocker, "not a folder");
  tabrix::test::ScopedMessageAnswer answers;
  TRegStore store(blocker + QStringLiteral("/registry.reg"));
  TRegistry r(store);
  r.OpenKey(QStringLiteral("K"), true);
  r.WriteString(QStringLiteral("v"), QStringLiteral("1"));
  EXPECT_FALSE(store.Flush());
  r.WriteString(QStringLiteral("w"), QStringLiteral("2"));
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(answers.Asked().size(), 1u);
  EXPECT_EQ(answers.Asked().front().type, mtError);
  EXPECT_EQ(r.ReadString(QStringLiteral("v")), QStringLiteral("1"));
  EXPECT_TRUE(store.HasPendingChanges());
}

// A save the program makes on its own after a turn of the event loop shows
// its failure once; a caller that takes the reason to tell the user itself
// gets no box of the store's, and none follows from the saves after it.
TEST_F(RegStoreTest, AnUnattendedFailedSaveIsShownOnceAndACallerMayTellItInstead) {
  const QString blocker = TempPath(QStringLiteral("blocker"));
  WriteFile(blocker, "not a folder");
  for (bool callerTells : {false, true}) {
    SCOPED_TRACE(callerTells ? "the caller tells" : "unattended");
    tabrix::test::ScopedMessageAnswer answers;
    TRegStore store(blocker + QStringLiteral("/registry.reg"));
    TRegistry r(store);
    r.OpenKey(QStringLiteral("K"), true);
    r.WriteString(QStringLiteral("v"), QStringLiteral("1"));
    QString reason;
    if (callerTells) {
      EXPECT_FALSE(store.Flush(&reason));
    }
    QCoreApplication::processEvents();
    r.WriteString(QStringLiteral("w"), QStringLiteral("2"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.HasPendingChanges());
    if (callerTells) {
      EXPECT_TRUE(reason.contains(QStringLiteral("Not a directory"))) << reason.toStdString();
      EXPECT_TRUE(answers.Asked().empty());
    } else {
      ASSERT_EQ(answers.Asked().size(), 1u);
      EXPECT_TRUE(answers.Asked()[0].text.startsWith(QStringLiteral("The settings could not be saved to ")));
      EXPECT_TRUE(answers.Asked()[0].text.contains(QStringLiteral("Not a directory")));
    }
  }
}

TEST_F(RegStoreTest, KillDuringWriteLeavesOldOrNewFileWhole) {
  const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/reg_stress_writer");
  ASSERT_TRUE(QFile::exists(writer));
  auto* rng = QRandomGenerator::global();
  for (int round = 0; round < 12; ++round) {
    QProcess p;
    p.start(writer, {RegistryFile()});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(20 + rng->bounded(120));
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();

    TRegStore store(RegistryFile());
    EXPECT_EQ(store.LastLoadSkippedLines(), 0) << "round " << round;
    TRegistry r(store);
    if (!r.OpenKey(QStringLiteral("Stress"), false)) continue;  // killed before its first write
    // The counter and the blob were written by the same flush.
    const qint32 n = r.ReadInteger(QStringLiteral("Counter"));
    const QString blob = r.ReadString(QStringLiteral("Blob"));
    EXPECT_EQ(blob, QString(200000, QChar(u'a' + n % 26))) << "round " << round;
  }
  // No temporary file survives the next flush.
  TRegStore store(RegistryFile());
  TRegistry r(store);
  r.OpenKey(QStringLiteral("After"), true);
  r.WriteInteger(QStringLiteral("x"), 1);
  ASSERT_TRUE(store.Flush());
  const QStringList left = QDir(dir_.path()).entryList({QStringLiteral(".registry.reg.*")}, QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral(".registry.reg.lock")}) << left.join(',').toStdString();
}

TEST_F(RegStoreTest, FailureBoxWhoseLoopWritesASettingDoesNotFreeze) {
  // A folder where the file should be: the lock can be taken, the write fails.
  ASSERT_TRUE(QDir().mkpath(RegistryFile()));
  int boxes = 0;
  MessageDlgHook previous = SetMessageDlgHook([&](const MessageDlgRequest&) {
    ++boxes;
    // What a real box does: run a loop in which something stores a setting,
    // whose flush comes round inside the same loop.
    QEventLoop loop;
    QTimer::singleShot(0, [] {
      TRegistry inner;
      inner.OpenKey(QStringLiteral("Box"), true);
      inner.WriteInteger(QStringLiteral("Shown"), 1);
    });
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    return mrOk;
  });
  {
    tabrix::test::Watchdog watchdog(20, "a settings write from inside the failure box");
    TRegistry r;
    r.OpenKey(QStringLiteral("K"), true);
    r.WriteString(QStringLiteral("v"), QStringLiteral("1"));
    EXPECT_FALSE(TRegStore::Instance().Flush());
  }
  SetMessageDlgHook(previous);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(TRegStore::Instance().HasPendingChanges());
  TRegistry r;
  EXPECT_TRUE(r.OpenKey(QStringLiteral("Box"), false));
}

// Another copy holding the lock: a transaction tries it once and leaves
// its write for later; the end's write waits a bounded time, then keeps the
// changes beside the file, saying so once, and the copy started after the
// lock is free has them.
// Also for a settings file whose name is as long as the system allows: its
// lock, its temporary and the changes kept beside it take names that fit.
TEST_F(RegStoreTest, ChangesMadeUnderALockHeldElsewhereSurviveTheEndOfTheProgram) {
  static_assert(TFileLock::kLongestWaitMs <= 1000);
  const struct {
    const char* what;
    QString name;
  } cases[] = {
      {"the usual name", QStringLiteral("registry.reg")},
      {"248 bytes", QString(244, u'r') + QStringLiteral(".reg")},
      {"255 bytes", QString(251, u's') + QStringLiteral(".reg")},
      {"255 bytes of two-byte characters and one", QString(127, QChar(0xE9)) + u'x'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own, which ends holding the file and its lock alone.
    QDir folder(TempPath(QStringLiteral("names")));
    ASSERT_TRUE(folder.removeRecursively() && folder.mkpath(QStringLiteral(".")));
    const QString file = folder.filePath(c.name);
    ASSERT_EQ(QFile::encodeName(c.name).size() >= 248, c.name != QLatin1String("registry.reg"));
    const QString lockName = NameBeside(file, QString(), QStringLiteral(".lock"));
    const int holder = ::open(QFile::encodeName(lockName).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(holder, 0) << std::strerror(errno);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    tabrix::test::ScopedMessageAnswer answers;
    {
      TRegStore store(file);
      const int before = TFileLock::Attempts();
      QString reason;
      EXPECT_FALSE(store.Transact([&] { store.SetValue(HKEY_CURRENT_USER, {"K"}, RegValue::String("v", "1")); }, &reason));
      EXPECT_EQ(TFileLock::Attempts(), before + 1);
      EXPECT_TRUE(reason.contains(QStringLiteral("another copy of the program keeps it locked"))) << reason.toStdString();
      TRegistry r(store);
      r.OpenKey(QStringLiteral("K"), true);
      r.WriteString(QStringLiteral("w"), QStringLiteral("2"));
      testing::internal::CaptureStderr();
      EXPECT_TRUE(store.Flush());
      EXPECT_TRUE(store.Flush());  // nothing new: tried once, told nothing more
      const std::string told = testing::internal::GetCapturedStderr();
      EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
      EXPECT_NE(told.find(".unsaved-"), std::string::npos) << told;
    }
    EXPECT_TRUE(answers.Asked().empty());
    ::close(holder);
    {
      TRegStore again(file);
      TRegistry r(again);
      ASSERT_TRUE(r.OpenKey(QStringLiteral("K"), false));
      EXPECT_EQ(r.ReadString(QStringLiteral("v")), QStringLiteral("1"));
      EXPECT_EQ(r.ReadString(QStringLiteral("w")), QStringLiteral("2"));
      // The next write puts them into the file and leaves nothing beside it.
      r.WriteString(QStringLiteral("x"), QStringLiteral("3"));
      ASSERT_TRUE(again.Flush());
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("\"w\"=\"2\"") && text.contains("\"x\"=\"3\"")) << text.toStdString();
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden), expected{c.name, QFileInfo(lockName).fileName()};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
  }
}

TEST_F(RegStoreTest, UnreadableFileIsNeverWrittenOver) {
  WriteFile(RegistryFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Kept]\n\"old\"=\"1\"\n\n");
  tabrix::test::ScopedMessageAnswer answers;
  std::unique_ptr<TRegStore> store;
  {
    tabrix::test::ScopedNoFreeFileHandles noHandles;
    store = std::make_unique<TRegStore>(RegistryFile());
    TRegistry r(*store);
    r.OpenKey(QStringLiteral("New"), true);
    r.WriteString(QStringLiteral("fresh"), QStringLiteral("2"));
    EXPECT_FALSE(store->Flush());
  }
  // Once the file reads again, the pending change merges into it.
  ASSERT_TRUE(store->Flush());
  TRegStore check(RegistryFile());
  TRegistry c(check);
  EXPECT_TRUE(c.KeyExists(QStringLiteral("Kept")));
  EXPECT_TRUE(c.KeyExists(QStringLiteral("New")));
}

TEST_F(RegStoreTest, MoveKeyRefusesTheRootAndTargetsInsideTheSource) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("A\\B"), true));
  reg.WriteInteger(QStringLiteral("n"), 1);
  reg.CloseKey();
  const QString before = TRegStore::Instance().Serialize();
  const std::vector<std::pair<QString, QString>> refused{
      {"", "X"}, {"A", "A\\C"}, {"A", "a"}, {"A", "a\\B\\D"}, {"A", ""}};
  for (const auto& [from, to] : refused) {
    reg.MoveKey(from, to, true);
    EXPECT_EQ(TRegStore::Instance().Serialize(), before) << from.toStdString() << " -> " << to.toStdString();
    EXPECT_FALSE(TRegStore::Instance().MoveKey(HKEY_CURRENT_USER, SplitRegPath(from), SplitRegPath(to), true));
  }
}

namespace {

// A key path of depth parts, each "k" (or as many k as nameLength).
QStringList DeepPath(int depth, int nameLength = 1) {
  QStringList parts;
  parts.reserve(depth);
  for (int i = 0; i < depth; ++i) parts << QString(nameLength, QLatin1Char('k'));
  return parts;
}

}  // namespace

// A key path deeper than any key the store keeps (a file made by hand, or
// damaged) is one damaged line, told as any other: its values go with it,
// the rest of the file is read, and the first write keeps the file as it
// was beside it. A path at the bound is a key like any other.
TEST_F(RegStoreTest, AKeyPathDeeperThanTheBoundIsADamagedLineAndTheRestIsRead) {
  const struct {
    int depth;
    bool kept;
  } cases[] = {{kDeepestRegKey, true}, {kDeepestRegKey + 1, false}, {100000, false}};
  const QString copy = RegistryFile() + QStringLiteral(".damaged");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " levels");
    QFile::remove(copy);
    const QByteArray deep = "[HKEY_CURRENT_USER\\" + DeepPath(c.depth).join(u'\\').toUtf8() + "]\n\"v\"=\"deep\"\n";
    WriteFile(RegistryFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Before]\n\"a\"=\"1\"\n\n" + deep +
                                  "\n[HKEY_CURRENT_USER\\After]\n\"b\"=\"2\"\n");
    tabrix::test::ScopedMessageAnswer answers;
    testing::internal::CaptureStderr();
    TRegStore store(RegistryFile());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.LastLoadSkippedLines(), c.kept ? 0 : 1);
    EXPECT_EQ(told.find("skipped 1 damaged line(s) of the settings file") != std::string::npos, !c.kept) << told;
    TRegistry r(store);
    EXPECT_EQ(r.KeyExists(QStringLiteral("k")), c.kept);
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\Before"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("a")), QStringLiteral("1"));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\After"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("b")), QStringLiteral("2"));

    r.WriteString(QStringLiteral("c"), QStringLiteral("3"));
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(QFile::exists(copy), !c.kept);
    EXPECT_EQ(answers.Asked().size(), c.kept ? 0u : 1u);
    TRegStore again(RegistryFile());
    EXPECT_EQ(again.LastLoadSkippedLines(), 0);
    TRegistry a(again);
    EXPECT_EQ(a.KeyExists(DeepPath(c.depth).join(u'\\')), c.kept);
    EXPECT_TRUE(a.OpenKey(QStringLiteral("\\After"), false) && a.ReadString(QStringLiteral("c")) == QStringLiteral("3"));
  }
}

// No key deeper than the bound is made, whichever way it is asked for: the
// tree never holds a key the next start would leave out.
TEST_F(RegStoreTest, NoKeyDeeperThanTheBoundIsMade) {
  TRegStore& store = TRegStore::Instance();
  TRegistry r(store);
  ASSERT_TRUE(r.OpenKey(QStringLiteral("\\From\\") + DeepPath(10).join(u'\\'), true));
  r.WriteString(QStringLiteral("v"), QStringLiteral("bottom"));
  r.CloseKey();
  const QString before = store.Serialize();
  // Too deep, or too long.
  for (const QStringList& path : {DeepPath(kDeepestRegKey + 1), DeepPath(2, kLongestRegKeyPath / 2)}) {
    EXPECT_EQ(store.CreateKey(HKEY_CURRENT_USER, path), nullptr);
    store.SetValue(HKEY_CURRENT_USER, path, RegValue::String(QStringLiteral("v"), QStringLiteral("1")));
    EXPECT_FALSE(r.CreateKey(path.join(u'\\')));
  }
  EXPECT_FALSE(r.OpenKey(DeepPath(100000).join(u'\\'), true));
  // Moved there, the keys below From would lie one level too deep, or one
  // character too far ("From" and ten levels of "\k" take 24).
  EXPECT_FALSE(store.MoveKey(HKEY_CURRENT_USER, {QStringLiteral("From")}, DeepPath(kDeepestRegKey - 9), true));
  EXPECT_FALSE(store.MoveKey(HKEY_CURRENT_USER, {QStringLiteral("From")},
                             DeepPath(1, kLongestRegKeyPath - 24 + 5), true));
  EXPECT_EQ(store.Serialize(), before);

  // At the bound, each is made.
  EXPECT_TRUE(store.MoveKey(HKEY_CURRENT_USER, {QStringLiteral("From")}, DeepPath(kDeepestRegKey - 10), true));
  ASSERT_TRUE(r.OpenKey(DeepPath(kDeepestRegKey).join(u'\\'), false));
  EXPECT_EQ(r.ReadString(QStringLiteral("v")), QStringLiteral("bottom"));
  EXPECT_NE(store.CreateKey(HKEY_CURRENT_USER, DeepPath(kDeepestRegKey - 1) << QStringLiteral("other")), nullptr);
}

// A settings file of long deep names (made by hand, or damaged) is written
// back no larger than it was read, and reads back the same: a key path
// longer than any key the store keeps is one damaged line, told as any
// other, and a key that holds nothing but keys takes no line of its own.
TEST_F(RegStoreTest, ASettingsFileOfLongDeepNamesIsWrittenBackNoLargerThanItWasRead) {
  const struct {
    int depth, nameLength;
    bool kept;
  } cases[] = {
      {kDeepestRegKey, 64, false},
      {kDeepestRegKey, kLongestRegKeyPath / kDeepestRegKey - 1, true},
      {kDeepestRegKey, 1, true},
      {16, kLongestRegKeyPath / 16 - 1, true},
      {16, kLongestRegKeyPath / 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " levels of " << c.nameLength << " characters");
    QFile::remove(RegistryFile() + QStringLiteral(".damaged"));
    const QStringList deep = DeepPath(c.depth, c.nameLength);
    const QByteArray text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + deep.join(u'\\').toUtf8() +
                            "]\n\"v\"=\"deep\"\n\n[HKEY_CURRENT_USER\\After]\n\"b\"=\"2\"\n";
    WriteFile(RegistryFile(), text);
    tabrix::test::ScopedMessageAnswer answers;
    testing::internal::CaptureStderr();
    qint64 written = 0;
    {
      TRegStore store(RegistryFile());
      const std::string told = testing::internal::GetCapturedStderr();
      EXPECT_EQ(store.LastLoadSkippedLines(), c.kept ? 0 : 1);
      EXPECT_EQ(told.find("skipped 1 damaged line(s) of the settings file") != std::string::npos, !c.kept) << told;
      TRegistry r(store);
      ASSERT_TRUE(r.OpenKey(QStringLiteral("\\After"), false));
      r.WriteString(QStringLiteral("c"), QStringLiteral("3"));
      ASSERT_TRUE(store.Flush());
      written = QFileInfo(RegistryFile()).size();
      EXPECT_LE(written, text.size() + 16) << "read " << text.size() << " bytes";
    }
    for (int start = 1; start <= 2; ++start) {
      TRegStore again(RegistryFile());
      EXPECT_EQ(again.LastLoadSkippedLines(), 0);
      TRegistry a(again);
      EXPECT_EQ(a.OpenKey(deep.join(u'\\'), false) && a.ReadString(QStringLiteral("v")) == QStringLiteral("deep"),
                c.kept);
      EXPECT_TRUE(a.OpenKey(QStringLiteral("\\After"), false) && a.ReadString(QStringLiteral("c")) == QStringLiteral("3"));
      a.WriteString(QStringLiteral("start"), QString::number(start % 2));
      ASSERT_TRUE(again.Flush());
      EXPECT_LE(QFileInfo(RegistryFile()).size(), written + 16) << "written again at start " << start;
    }
  }
}

// A tree of any depth is copied and freed a level at a time, never running
// the stack out.
TEST(RegKeyNodeTest, ATreeOfAnyDepthIsCopiedAndFreed) {
  constexpr int kDepth = 100000;
  auto top = std::make_unique<RegKeyNode>(QStringLiteral("HKEY_CURRENT_USER"));
  RegKeyNode* at = top.get();
  for (int i = 0; i < kDepth; ++i) at = at->AddChild(QStringLiteral("k"));
  at->SetValue(RegValue::String(QStringLiteral("v"), QStringLiteral("bottom")));
  std::unique_ptr<RegKeyNode> copy = top->Clone(top->Name());
  top.reset();
  int depth = 0;
  const RegKeyNode* node = copy.get();
  while (const RegKeyNode* below = node->Child(QStringLiteral("k"))) {
    node = below;
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  ASSERT_NE(node->Value(QStringLiteral("v")), nullptr);
  EXPECT_EQ(node->Value(QStringLiteral("v"))->text, QStringLiteral("bottom"));
  copy.reset();
}

TEST_F(RegStoreTest, ValueNamesWithControlCharactersReadBackExactly) {
  const QStringList names{QStringLiteral("/home/u/line\nbreak.htm"), QStringLiteral("cr\r tab\t del\x7f"),
                          QStringLiteral("literal \\x0a and \"quote\""), QString(QChar(1))};
  {
    TRegStore store(RegistryFile());
    TRegistry r(store);
    r.OpenKey(QStringLiteral("RecentFiles"), true);
    for (const QString& n : names) r.WriteString(n, n);
    ASSERT_TRUE(store.Flush());
  }
  TRegStore reread(RegistryFile());
  EXPECT_EQ(reread.LastLoadSkippedLines(), 0);
  TRegistry r(reread);
  ASSERT_TRUE(r.OpenKey(QStringLiteral("RecentFiles"), false));
  EXPECT_EQ(r.GetValueNames(), names);
  for (const QString& n : names) EXPECT_EQ(r.ReadString(n), n);

  // Files written before such names were escaped read as they always did.
  WriteFile(RegistryFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Old]\n\"a\\\\x0a\\\"b\"=\"c:\\\\x41\"\n");
  TRegStore old(RegistryFile());
  TRegistry o(old);
  ASSERT_TRUE(o.OpenKey(QStringLiteral("Old"), false));
  EXPECT_EQ(o.GetValueNames(), QStringList{QStringLiteral("a\\x0a\"b")});
  EXPECT_EQ(o.ReadString(QStringLiteral("a\\x0a\"b")), QStringLiteral("c:\\x41"));
}

TEST_F(RegStoreTest, DamagedFileIsKeptBesideBeforeItIsRewritten) {
  const QByteArray damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Good]\n\"a\"=\"1\"\ngarbage line\n";
  WriteFile(RegistryFile(), damaged);
  tabrix::test::ScopedMessageAnswer answers;
  TRegStore store(RegistryFile());
  TRegistry r(store);
  r.OpenKey(QStringLiteral("Good"), true);
  r.WriteString(QStringLiteral("b"), QStringLiteral("2"));
  ASSERT_TRUE(store.Flush());
  const QString copy = RegistryFile() + QStringLiteral(".damaged");
  QFile kept(copy);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(answers.Asked().size(), 1u);
  EXPECT_EQ(answers.Asked().front().type, mtWarning);
  EXPECT_TRUE(answers.Asked().front().text.contains(copy));
  // The rewritten file is whole: later writes keep no further copy.
  r.WriteString(QStringLiteral("c"), QStringLiteral("3"));
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(answers.Asked().size(), 1u);
}

// A list of changes kept beside the file that no copy wrote whole (larger
// than the store ever keeps there, or not a list at all) is left out: its
// file renamed, said once, never read again; other lists still go in.
TEST_F(RegStoreTest, AKeptBesideListTooLargeOrDamagedIsRenamedSaidOnceAndNotReadAgain) {
  const QString big = RegistryFile() + QStringLiteral(".unsaved-Big000");
  const QString damaged = RegistryFile() + QStringLiteral(".unsaved-Bad000");
  const QString good = RegistryFile() + QStringLiteral(".unsaved-Good00");
  const qint64 bigSize = qint64(300) << 20;
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Big]\n");
    ASSERT_TRUE(file.resize(bigSize));  // the rest a hole, taking no room
  }
  const QByteArray damagedText = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Bad]\n\"unclosed=\"1\"\n";
  WriteFile(damaged, damagedText);
  WriteFile(good, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Good]\n\"v\"=\"1\"\n");
  tabrix::test::ScopedMessageAnswer answers;
  RunStarts(RegistryFile(), 2, [&](int start, TRegStore& store, TRegistry& r) {
    EXPECT_FALSE(r.KeyExists(QStringLiteral("Big")));
    EXPECT_FALSE(r.KeyExists(QStringLiteral("Bad")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Good"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("v")), QStringLiteral("1"));
    r.WriteString(QStringLiteral("start"), QString::number(start));
    EXPECT_TRUE(store.Flush());
  }, [&](int start, const std::string& told) {
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), start == 1 ? 2 : 0) << told;
    EXPECT_EQ(answers.Asked().size(), 1u);
  });
  ASSERT_EQ(answers.Asked().size(), 1u);
  const MessageDlgRequest& box = answers.Asked().front();
  EXPECT_EQ(box.type, mtWarning);
  EXPECT_TRUE(box.text.contains(big) && box.text.contains(damaged)) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("larger than"))) << box.text.toStdString();
  // Renamed as they were, the changes there for whoever wants them.
  EXPECT_FALSE(QFile::exists(big));
  EXPECT_FALSE(QFile::exists(damaged));
  EXPECT_EQ(QFileInfo(big + QStringLiteral(".damaged")).size(), bigSize);
  QFile kept(damaged + QStringLiteral(".damaged"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damagedText);
  EXPECT_FALSE(QFile::exists(good));  // taken into the file
}

// A key of many values is read in time with their number: every value
// found by its name in any case costs a few name comparisons, not one per
// value read before it. Values keep the order and the case they were first
// written in; a name written again keeps its first place and spelling.
TEST_F(RegStoreTest, AKeyOfManyValuesIsReadInTimeWithTheirNumber) {
  constexpr int kCount = 64000;
  QByteArray text("REGEDIT4\n\n[HKEY_CURRENT_USER\\Many]\n\"Twice\"=\"first\"\n");
  QStringList names{QStringLiteral("Twice")};
  for (int v = 0; v < kCount; ++v) {
    // Some names beyond ASCII, one beyond the first plane: each folded whole.
    const QString name = v % 1000 == 7 ? QStringLiteral("\u00c4rger\U00010400%1").arg(v) : QStringLiteral("Value%1").arg(v);
    names << name;
    text += "\"" + name.toUtf8() + "\"=dword:" + QByteArray::number(v, 16).rightJustified(8, '0') + "\n";
  }
  text += "\"TWICE\"=\"again\"\n";
  WriteFile(RegistryFile(), text);
  TRegStore store(RegistryFile());
  const quint64 before = RegKeyNode::NameComparisons();
  const RegKeyNode* key = store.FindKey(HKEY_CURRENT_USER, {QStringLiteral("Many")});
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->Values().size(), size_t(kCount + 1));
  for (int v = 0; v < kCount; ++v) {
    const RegValue* value = key->Value(names[v + 1].toLower());
    ASSERT_NE(value, nullptr) << v;
    ASSERT_EQ(value->number, v);
    ASSERT_EQ(key->Values()[size_t(v + 1)].name, names[v + 1]);
  }
  EXPECT_EQ(key->Value(QStringLiteral("\u00e4rger\U00010428%1").arg(7))->number, 7);
  EXPECT_EQ(key->Value(QStringLiteral("value%1").arg(kCount)), nullptr);
  const RegValue& twice = key->Values().front();
  EXPECT_EQ(twice.name, QStringLiteral("Twice"));
  EXPECT_EQ(twice.text, QStringLiteral("again"));
  const quint64 comparisons = RegKeyNode::NameComparisons() - before;
  EXPECT_LT(comparisons, quint64(8) * kCount) << comparisons << " name comparisons for " << kCount << " values";
}

// A damaged list is set aside under a name nothing holds yet: not over an
// earlier copy, not through a link (a dangling one included), not after
// twenty numbered names. Set aside, it is told once and never read again,
// at this start or the next, and nothing outside the folder is written.
TEST_F(RegStoreTest, ADamagedKeptBesideListIsSetAsideUnderAFreeNameToldOnceAndNeverReadAgain) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString notes = outside.filePath(QStringLiteral("notes.html"));
  WriteFile(notes, "the user's notes");
  const QString nowhere = outside.filePath(QStringLiteral("not-there.html"));
  const QByteArray bad = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Bad]\n\"unclosed=\"1\"\n";
  struct Case {
    const char* name;
    const char* kept;
    std::function<void(const QString& damaged)> take;  // fills the names before the free one
    const char* setAsideAs;
  } cases[] = {
      {"an earlier copy", "Copy00", [](const QString& d) { WriteFile(d, "an earlier copy"); }, ".damaged-2"},
      {"a dangling link", "Dangle",
       [&](const QString& d) { ASSERT_EQ(::symlink(QFile::encodeName(nowhere).constData(), QFile::encodeName(d).constData()), 0); },
       ".damaged-2"},
      {"a link to a file", "Linked",
       [&](const QString& d) {
         const QByteArray relative = QFile::encodeName(QDir(QFileInfo(d).path()).relativeFilePath(notes));
         ASSERT_EQ(::symlink(relative.constData(), QFile::encodeName(d).constData()), 0);
       },
       ".damaged-2"},
      {"twenty numbered names", "Twenty",
       [](const QString& d) {
         WriteFile(d, "an earlier copy");
         for (int n = 2; n <= 21; ++n) WriteFile(d + QStringLiteral("-%1").arg(n), "an earlier copy");
       },
       ".damaged-22"},
  };
  for (const Case& c : cases) {
    const QString kept = RegistryFile() + QStringLiteral(".unsaved-") + QString::fromUtf8(c.kept);
    WriteFile(kept, bad);
    c.take(kept + QStringLiteral(".damaged"));
  }
  const QStringList before = QDir(QFileInfo(RegistryFile()).path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
  tabrix::test::ScopedMessageAnswer answers;
  RunStarts(RegistryFile(), 2, [&](int start, TRegStore& store, TRegistry& r) {
    EXPECT_FALSE(r.KeyExists(QStringLiteral("Bad")));
    // Written twice in this start, so the file is read again meanwhile.
    for (int write = 1; write <= 2; ++write) {
      r.WriteString(QStringLiteral("start"), QStringLiteral("%1.%2").arg(start).arg(write));
      EXPECT_TRUE(store.Flush());
      store.CheckForChanges();
    }
  }, [&](int start, const std::string& told) {
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), start == 1 ? 4 : 0) << told;
    EXPECT_EQ(answers.Asked().size(), 1u);
  });
  ASSERT_EQ(answers.Asked().size(), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString kept = RegistryFile() + QStringLiteral(".unsaved-") + QString::fromUtf8(c.kept);
    EXPECT_FALSE(QFileInfo::exists(kept));
    QFile setAside(kept + QString::fromUtf8(c.setAsideAs));
    ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
    EXPECT_EQ(setAside.readAll(), bad);
    EXPECT_TRUE(answers.Asked().front().text.contains(setAside.fileName())) << answers.Asked().front().text.toStdString();
  }
  // Only the set-aside names are new: none of them set aside a second time.
  QStringList after = QDir(QFileInfo(RegistryFile()).path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
  for (const Case& c : cases)
    after.removeAll(QFileInfo(RegistryFile()).fileName() + QStringLiteral(".unsaved-") + QString::fromUtf8(c.kept) +
                    QString::fromUtf8(c.setAsideAs));
  for (const QString& name : before) after.removeAll(name);
  for (const QString& name : after) EXPECT_FALSE(name.contains(QStringLiteral(".damaged"))) << name.toStdString();
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notes.html"});
  QFile kept(notes);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the user's notes"));
}

// The copy kept of a damaged settings file replaces whatever holds its name
// - a link included - and never writes where the link leads.
TEST_F(RegStoreTest, TheCopyOfADamagedFileReplacesALinkAtItsNameAndWritesNothingWhereItLeads) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString notes = outside.filePath(QStringLiteral("notes.html"));
  WriteFile(notes, "the user's notes");
  const QString copy = RegistryFile() + QStringLiteral(".damaged");
  ASSERT_EQ(::symlink(QFile::encodeName(notes).constData(), QFile::encodeName(copy).constData()), 0);
  const QByteArray damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Good]\n\"a\"=\"1\"\ngarbage line\n";
  WriteFile(RegistryFile(), damaged);
  tabrix::test::ScopedMessageAnswer answers;
  TRegStore store(RegistryFile());
  TRegistry r(store);
  r.OpenKey(QStringLiteral("Good"), true);
  r.WriteString(QStringLiteral("b"), QStringLiteral("2"));
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(QFileInfo(copy).isSymLink());
  QFile kept(copy), theirs(notes);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
  EXPECT_EQ(theirs.readAll(), QByteArray("the user's notes"));
}

// Another copy holding the lock keeps no one waiting: the store reads the
// file without it, keeps the turn's changes in memory while the lock is
// taken, and writes them once it is free, without a word in between.
TEST_F(RegStoreTest, ALockHeldElsewhereDelaysNoReadAndTheTurnsWritesFollowWhenItIsFree) {
  WriteFile(RegistryFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Kept]\n\"old\"=\"1\"\n\n");
  const int holder = ::open(QFile::encodeName(RegistryFile() + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  tabrix::test::ScopedMessageAnswer answers;
  std::unique_ptr<TRegStore> store;
  {
    tabrix::test::Watchdog watchdog(60, "the settings store while another copy holds its lock");
    store = std::make_unique<TRegStore>(RegistryFile());
    TRegistry r(*store);
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Kept"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("old")), QStringLiteral("1"));
    r.WriteString(QStringLiteral("new"), QStringLiteral("2"));
    // Tried again and again while the lock stays taken: said once.
    testing::internal::CaptureStderr();
    const int before = TFileLock::Attempts();
    EXPECT_TRUE(tabrix::test::WaitUntil([&] { return TFileLock::Attempts() >= before + 5; }, 30000));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("another copy of the program keeps the settings file"), std::string::npos) << told;
    EXPECT_EQ(r.ReadString(QStringLiteral("new")), QStringLiteral("2"));
  }
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_TRUE(answers.Asked().empty());
  ::close(holder);
  EXPECT_TRUE(tabrix::test::WaitUntil([&] { return !store->HasPendingChanges(); }, 10000));
  TRegStore check(RegistryFile());
  TRegistry c(check);
  ASSERT_TRUE(c.OpenKey(QStringLiteral("Kept"), false));
  EXPECT_EQ(c.ReadString(QStringLiteral("new")), QStringLiteral("2"));
  EXPECT_TRUE(answers.Asked().empty());
}

// A settings folder that cannot be made (a configuration folder the user
// may not write) is named with the reason, not as a lock file that is
// missing.
TEST_F(RegStoreTest, AFolderThatCannotBeMadeIsToldWithItsReason) {
  if (tabrix::test::RerunWithoutPermissionOverride()) return;
  const QString locked = TempPath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(locked));
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  tabrix::test::ScopedMessageAnswer answers;
  TRegStore store(locked + QStringLiteral("/tabrix/registry.reg"));
  TRegistry r(store);
  r.OpenKey(QStringLiteral("K"), true);
  r.WriteString(QStringLiteral("v"), QStringLiteral("1"));
  QString reason;
  EXPECT_FALSE(store.Flush(&reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("cannot create the folder ") + locked + QStringLiteral("/tabrix: Permission denied")))
      << reason.toStdString();
  QString inTransaction;
  EXPECT_FALSE(store.Transact([&] { r.WriteString(QStringLiteral("w"), QStringLiteral("2")); }, &inTransaction));
  EXPECT_TRUE(inTransaction.contains(QStringLiteral("Permission denied"))) << inTransaction.toStdString();
  EXPECT_EQ(r.ReadString(QStringLiteral("v")), QStringLiteral("1"));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A lock file left read-only (copied in, or made by another tool) locks as
// well as any: its bits are no reason not to save.
TEST_F(RegStoreTest, AReadOnlyLockFileStillLetsTheSettingsBeSaved) {
  if (tabrix::test::RerunWithoutPermissionOverride()) return;
  const QString lock = RegistryFile() + QStringLiteral(".lock");
  WriteFile(lock, QByteArray());
  ASSERT_TRUE(QFile::setPermissions(lock, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  tabrix::test::ScopedMessageAnswer answers;
  TRegStore store(RegistryFile());
  TRegistry r(store);
  r.OpenKey(QStringLiteral("K"), true);
  r.WriteString(QStringLiteral("v"), QStringLiteral("1"));
  QString reason;
  EXPECT_TRUE(store.Flush(&reason)) << reason.toStdString();
  TRegStore check(RegistryFile());
  EXPECT_TRUE(TRegistry(check).KeyExists(QStringLiteral("K")));
  EXPECT_TRUE(answers.Asked().empty());
}
