// The compound-file format and its storages: round trips, files checked by
// libgsf as an independent reader, files made by libgsf read back, damaged
// input refused cleanly, and the snapshot and commit rules.
#include "platform/AppPaths.h"
#include "platform/CompoundFile.h"
#include "support/GsfTool.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <functional>

using namespace tabrix;
using tabrix::test::GsfCat;
using tabrix::test::GsfList;
using tabrix::test::RunGsf;

namespace {

// Builds compound files through CompoundStorage in a temporary folder, then checks them by
// reopening them, by reading them with libgsf and by handing raw bytes to ParseCompoundFile. Small
// helpers write and read whole streams, and WriteSample commits a known tree that several tests
// start from. Changes made in a transacted opening reach the disk at Commit, so tests that look at
// the file itself commit first. Refusals are told apart by the code an ECompoundFormatError
// carries. The later tests work below the storages, on an image laid out byte by byte and on
// damaged copies of a good file.
constexpr uint32_t kFileMode = stgm::kTransacted | stgm::kReadWrite | stgm::kShareDenyNone;
constexpr uint32_t kElementMode = stgm::kReadWrite | stgm::kShareExclusive;
// The longest name a directory entry can hold: its 64-byte field has room for 32 UTF-16 units, one
// of them the closing null. ElementRulesGiveTheirCodes adds one character and expects a refusal.
const QString kLongName = QStringLiteral("ThirtyOneCharactersLongNameXYZ1");

// The bytes depend on size and seed alone, so a test can make the expected value again instead of
// keeping it. Seed 1 starts 1, 32, 63; two different seeds below 256 differ at every position.
QByteArray Pattern(int size, int seed) {
  QByteArray b(size, '\0');
  // The product is computed in int, which holds for sizes up to about 69 million; the largest used
  // here is 9 MiB.
  for (int i = 0; i < size; ++i) b[i] = char((i * 31 + seed) & 0xFF);
  return b;
}

// Leaves out kCreate, so a name already in the storage throws instead of being replaced. The bytes
// can be read back through the storage at once, before any commit.
void PutStream(CompoundStorage& storage, const QString& name, const QByteArray& bytes) {
  auto s = storage.CreateStream(name, kElementMode);
  s->Write(bytes.constData(), bytes.size());
}

QByteArray ReadStream(CompoundStorage& storage, const QString& name) {
  auto s = storage.OpenStream(name, kElementMode);
  QByteArray b(qsizetype(s->Stat().size), '\0');
  // Cutting to the count that Read returned makes a short read show up as a shorter array, which
  // then fails the caller's comparison.
  b.resize(qsizetype(s->Read(b.data(), b.size())));
  return b;
}

// The whole tree as "path=size:checksum" lines, in enumeration order.
void Describe(CompoundStorage& storage, const QString& prefix, QStringList& out) {
  for (const CompoundStat& e : storage.EnumElements()) {
    if (e.type == CompoundType::Storage) {
      out << prefix + e.name + QLatin1Char('/');
      // A storage's own line comes before those of its contents, and the growing prefix gives each
      // line its full path, as in "Tasks/" followed by "Tasks/0/".
      Describe(*storage.OpenStorage(e.name, kElementMode), prefix + e.name + QLatin1Char('/'), out);
    } else {
      // The checksum has only 16 bits, so the size is listed beside it to make a chance match less
      // likely.
      out << QStringLiteral("%1%2=%3:%4").arg(prefix, e.name).arg(e.size).arg(qChecksum(ReadStream(storage, e.name)));
    }
  }
}

// GoogleTest makes a new fixture for each test, so every test starts with an empty folder and file
// names cannot clash between tests.
class CompoundFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  // A file with a nested storage, a mini-stream key, a key over 4,096 bytes,
  // keys either side of the cut-off, an empty key and a 31-character name.
  QString WriteSample(const QString& name = QStringLiteral("sample.tws")) {
    auto root = CompoundStorage::CreateFile(Path(name), kFileMode);
    auto history = root->CreateStorage(QStringLiteral("History"), kElementMode);
    PutStream(*history, QStringLiteral("Last Open"), QByteArrayLiteral("Monday 14 December 2026, 6:30am"));
    // The length is given because the value holds zero bytes: without it the array would end at
    // the first one and have 1 byte, not 4.
    PutStream(*history, QStringLiteral("Time Open"), QByteArray("\x2a\0\0\0", 4));
    auto tasks = root->CreateStorage(QStringLiteral("Tasks"), kElementMode);
    auto task = tasks->CreateStorage(QStringLiteral("0"), kElementMode);
    PutStream(*task, QStringLiteral("Description"), Pattern(10000, 1));
    // One byte under the cut-off, so this goes to the mini stream as 64 sectors of 64 bytes.
    // "Due", at exactly 4,096, already counts as large and takes 8 ordinary sectors of 512.
    PutStream(*task, QStringLiteral("Subject"), Pattern(4095, 2));
    PutStream(*task, QStringLiteral("Due"), Pattern(4096, 3));
    PutStream(*task, QStringLiteral("Empty"), QByteArray());
    PutStream(*root, kLongName, Pattern(100, 4));
    // The root handle closes when this method returns, and without the commit the tree would be
    // dropped with it.
    root->Commit();
    return Path(name);
  }

  // Storages opened in a test body are locals, so they close before this member is destroyed and
  // removes the folder.
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(CompoundFileTest, WrittenTreeReadsBackWholeInSiblingOrder) {
  const QString file = WriteSample();
  auto root = CompoundStorage::OpenFile(file, kFileMode);
  QStringList tree;
  Describe(*root, QString(), tree);
  // Shorter names come first, whatever the order of creation: Tasks (5) stands before History (7),
  // although History was made first. "Last Open" and "Time Open" both have 9 characters, so their
  // letters decide.
  EXPECT_EQ(tree, QStringList({QStringLiteral("Tasks/"), QStringLiteral("Tasks/0/"),
                               QStringLiteral("Tasks/0/Due=4096:%1").arg(qChecksum(Pattern(4096, 3))),
                               QStringLiteral("Tasks/0/Empty=0:%1").arg(qChecksum(QByteArray())),
                               QStringLiteral("Tasks/0/Subject=4095:%1").arg(qChecksum(Pattern(4095, 2))),
                               QStringLiteral("Tasks/0/Description=10000:%1").arg(qChecksum(Pattern(10000, 1))),
                               QStringLiteral("History/"),
                               QStringLiteral("History/Last Open=31:%1").arg(qChecksum(QByteArrayLiteral("Monday 14 December 2026, 6:30am"))),
                               QStringLiteral("History/Time Open=4:%1").arg(qChecksum(QByteArray("\x2a\0\0\0", 4))),
                               QStringLiteral("%1=100:%2").arg(kLongName).arg(qChecksum(Pattern(100, 4)))}));
  EXPECT_EQ(root->Stat().name, file);
}

TEST_F(CompoundFileTest, SiblingOrderIsLengthThenUpperCase) {
  auto root = CompoundStorage::CreateFile(Path("order.tws"), kFileMode);
  for (const char* n : {"10", "b", "2", "A", "ab", "_", "0", "Zz", "aa"}) PutStream(*root, QString::fromLatin1(n), "x");
  QStringList names;
  for (const auto& e : root->EnumElements()) names << e.name;
  // The place of "_" (0x5F) shows which case is compared: "b" counts as "B" (0x42) and comes
  // before it, while lower case (0x62) would come after. "10" follows "_" because length outranks
  // the characters.
  EXPECT_EQ(names, QStringList({"0", "2", "A", "b", "_", "10", "aa", "ab", "Zz"}));
  EXPECT_TRUE(root->OpenStream(QStringLiteral("AB"), kElementMode)) << "names are found ignoring case";
}

TEST_F(CompoundFileTest, GsfListsAndDumpsWhatWeWrite) {
  TABRIX_SKIP_WITHOUT_GSF();
  const QString file = WriteSample();
  const auto listed = GsfList(file);
  // Asserted before the lookups because at() throws for a missing path; on failure the tool's own
  // listing is printed to show what it found.
  ASSERT_EQ(listed.count(QStringLiteral("Tasks/0/Description")), 1u) << RunGsf({"list", file}).out.toStdString();
  EXPECT_TRUE(listed.at(QStringLiteral("Tasks/0")).storage);
  EXPECT_EQ(listed.at(QStringLiteral("Tasks/0/Description")).size, 10000);
  EXPECT_EQ(listed.at(QStringLiteral("Tasks/0/Subject")).size, 4095);
  EXPECT_EQ(listed.at(QStringLiteral("History/Last Open")).size, 31);
  EXPECT_EQ(listed.at(kLongName).size, 100);
  EXPECT_EQ(GsfCat(file, QStringLiteral("Tasks/0/Description")), Pattern(10000, 1));
  EXPECT_EQ(GsfCat(file, QStringLiteral("Tasks/0/Subject")), Pattern(4095, 2));
  EXPECT_EQ(GsfCat(file, QStringLiteral("Tasks/0/Due")), Pattern(4096, 3));
  EXPECT_EQ(GsfCat(file, QStringLiteral("History/Last Open")), QByteArrayLiteral("Monday 14 December 2026, 6:30am"));
  EXPECT_EQ(GsfCat(file, kLongName), Pattern(100, 4));
}

TEST_F(CompoundFileTest, FileNeedingDifatIsReadByGsfAndByUs) {
  TABRIX_SKIP_WITHOUT_GSF();
  // Over 109 FAT sectors' worth of data: the FAT list spills into DIFAT sectors.
  const QByteArray big = Pattern(8 * 1024 * 1024, 7);
  {
    auto root = CompoundStorage::CreateFile(Path("big.tws"), kFileMode);
    // One FAT sector maps 128 sectors of 512 bytes, so the 109 listed in the header cover about
    // 7.1 million bytes. These 8 MiB fill 16,384 sectors and need at least 128 FAT sectors.
    PutStream(*root, QStringLiteral("Big"), big);
    // A small stream beside the big one checks that the mini stream is also still found when the
    // FAT is spread this way.
    PutStream(*root, QStringLiteral("Small"), "small");
    root->Commit();
  }
  QFile f(Path("big.tws"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray header = f.read(512);
  // Checks the header's count of DIFAT sectors, so the test cannot pass on a file that never
  // needed them.
  EXPECT_GT(qFromLittleEndian<quint32>(header.constData() + 0x48), 0u) << "DIFAT sectors used";
  EXPECT_EQ(GsfCat(Path("big.tws"), QStringLiteral("Big")), big);
  auto again = CompoundStorage::OpenFile(Path("big.tws"), kFileMode);
  EXPECT_EQ(ReadStream(*again, QStringLiteral("Big")), big);
  EXPECT_EQ(ReadStream(*again, QStringLiteral("Small")), QByteArrayLiteral("small"));
}

TEST_F(CompoundFileTest, ReadsWhatGsfWrites) {
  TABRIX_SKIP_WITHOUT_GSF();
  // gsf builds the file from a folder tree: the folder becomes a storage.
  QDir(dir_.path()).mkpath(QStringLiteral("site/Tasks/0"));
  // 9 MiB fills 18,432 sectors of 512 bytes, which takes 144 FAT sectors, again more than the
  // header's 109 slots.
  const QByteArray large = Pattern(9 * 1024 * 1024, 9);  // large enough for DIFAT
  const std::vector<std::pair<QString, QByteArray>> files = {
      {QStringLiteral("site/Tasks/0/Description"), Pattern(5000, 5)},
      {QStringLiteral("site/Tasks/0/Subject"), QByteArrayLiteral("Fix the links")},
      {QStringLiteral("site/") + kLongName, Pattern(64, 6)},
      {QStringLiteral("site/Large"), large}};
  for (const auto& [name, bytes] : files) {
    // Declared inside the loop so that each file is flushed and closed before gsf reads the
    // folder.
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  const auto run = RunGsf({QStringLiteral("createole"), Path("other.ole"), Path("site")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

  QFile made(Path("other.ole"));
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  EXPECT_GT(qFromLittleEndian<quint32>(made.read(512).constData() + 0x48), 0u) << "gsf used DIFAT sectors";
  auto root = CompoundStorage::OpenFile(Path("other.ole"), stgm::kRead);
  auto site = root->OpenStorage(QStringLiteral("site"), kElementMode);
  EXPECT_EQ(ReadStream(*site, QStringLiteral("Large")), large);
  EXPECT_EQ(ReadStream(*site, kLongName), Pattern(64, 6));
  // The handle on Tasks is a temporary that goes at the end of this statement, so task has to keep
  // working without its parent's handle.
  auto task = site->OpenStorage(QStringLiteral("Tasks"), kElementMode)->OpenStorage(QStringLiteral("0"), kElementMode);
  EXPECT_EQ(ReadStream(*task, QStringLiteral("Description")), Pattern(5000, 5));
  EXPECT_EQ(ReadStream(*task, QStringLiteral("Subject")), QByteArrayLiteral("Fix the links"));
}

TEST_F(CompoundFileTest, EachOpeningHasItsOwnSnapshotAndTheLastCommitWins) {
  const QString file = WriteSample();
  auto first = CompoundStorage::OpenFile(file, kFileMode);
  auto second = CompoundStorage::OpenFile(file, kFileMode);
  PutStream(*first, QStringLiteral("One"), "1");
  first->Commit();
  // second was opened before the commit, so it goes on showing the file as it was then.
  EXPECT_THROW(second->OpenStream(QStringLiteral("One"), kElementMode), ECompoundFormatError);
  PutStream(*second, QStringLiteral("Two"), "2");
  // Writes the whole of second's snapshot, which never held One. Commits are not merged, so One
  // disappears from the file.
  second->Commit();
  auto third = CompoundStorage::OpenFile(file, kFileMode);
  EXPECT_THROW(third->OpenStream(QStringLiteral("One"), kElementMode), ECompoundFormatError);
  EXPECT_EQ(ReadStream(*third, QStringLiteral("Two")), QByteArrayLiteral("2"));

  // Uncommitted changes of a transacted opening never reach the file.
  PutStream(*third, QStringLiteral("Three"), "3");
  // Drops the handle without a commit, which discards Three.
  third.reset();
  EXPECT_THROW(CompoundStorage::OpenFile(file, kFileMode)->OpenStream(QStringLiteral("Three"), kElementMode), ECompoundFormatError);
}

TEST_F(CompoundFileTest, SecondHandleOnAStorageSeesTheSameData) {
  auto root = CompoundStorage::CreateFile(Path("h.tws"), kFileMode);
  auto a = root->CreateStorage(QStringLiteral("A"), kElementMode);
  // The lower-case name finds the storage created as "A", and both handles then lead to one set of
  // data, with no commit in between.
  auto again = root->OpenStorage(QStringLiteral("a"), kElementMode);
  PutStream(*a, QStringLiteral("K"), "value");
  EXPECT_EQ(ReadStream(*again, QStringLiteral("k")), QByteArrayLiteral("value"));
  // Removed through the parent while a and again are still held; a handle left over must answer
  // with kReverted, not with stale contents.
  root->DestroyElement(QStringLiteral("A"));
  try {
    again->EnumElements();
    FAIL() << "a destroyed storage still answered";
  } catch (const ECompoundFormatError& e) {
    EXPECT_EQ(e.Code(), stg::kReverted);
  }
}

TEST_F(CompoundFileTest, ElementRulesGiveTheirCodes) {
  auto root = CompoundStorage::CreateFile(Path("rules.tws"), kFileMode);
  PutStream(*root, QStringLiteral("Key"), "old");
  // Turns the outcome of a call into a code, with kOk when nothing is thrown, so a call that
  // wrongly succeeds shows as a mismatch. Any other type of exception passes through and fails the
  // test.
  auto code = [](auto&& call) {
    try {
      call();
    } catch (const ECompoundFormatError& e) {
      return e.Code();
    }
    return stg::kOk;
  };
  EXPECT_EQ(code([&] { root->CreateStream(QStringLiteral("KEY"), kElementMode); }), stg::kFileAlreadyExists);
  EXPECT_EQ(code([&] { root->CreateStream(kLongName + QLatin1Char('x'), kElementMode); }), stg::kInvalidName);
  EXPECT_EQ(code([&] { root->CreateStorage(QStringLiteral("A\\B"), kElementMode); }), stg::kInvalidName);
  EXPECT_EQ(code([&] { root->CreateStream(QStringLiteral("\x05SummaryInformation"), kElementMode); }), stg::kInvalidName);
  EXPECT_EQ(code([&] { root->OpenStream(QStringLiteral("Missing"), kElementMode); }), stg::kFileNotFound);
  // Key exists but is a stream; asking for it as a storage gives the same code as a missing name.
  EXPECT_EQ(code([&] { root->OpenStorage(QStringLiteral("Key"), kElementMode); }), stg::kFileNotFound);
  EXPECT_EQ(code([&] { root->DestroyElement(QStringLiteral("Missing")); }), stg::kFileNotFound);
  // Nothing has been committed to rules.tws yet, so this also shows that CreateFile puts the file
  // on disk straight away.
  EXPECT_EQ(code([&] { CompoundStorage::CreateFile(Path("rules.tws"), kFileMode); }), stg::kFileAlreadyExists);
  EXPECT_EQ(code([&] { CompoundStorage::OpenFile(Path("none.tws"), kFileMode); }), stg::kFileNotFound);
  EXPECT_EQ(code([&] { CompoundStorage::OpenFile(Path("rules.tws"), stgm::kRead)->CreateStream(QStringLiteral("N"), kElementMode); }),
            stg::kAccessDenied);
  // Replacing keeps one element of the name, now empty.
  root->CreateStream(QStringLiteral("key"), kElementMode | stgm::kCreate);
  // "key" has to match the existing "Key" despite the case, or two elements would be counted here.
  EXPECT_EQ(root->EnumElements().size(), 1u);
  EXPECT_EQ(root->EnumElements()[0].size, 0u);
}

TEST_F(CompoundFileTest, StreamsSeekWriteAndSize) {
  auto root = CompoundStorage::CreateFile(Path("s.tws"), kFileMode);
  auto s = root->CreateStream(QStringLiteral("S"), kElementMode);
  s->Write("abcdef", 6);
  // The second argument is the origin: 0 the start, 1 the current position, 2 the end. Two back
  // from the end of 6 is 4, so writing XYZ replaces "ef" and adds one byte, giving "abcdXYZ" with
  // the position at 7.
  EXPECT_EQ(s->Seek(-2, 2), 4);
  s->Write("XYZ", 3);
  EXPECT_EQ(s->Seek(0, 1), 7);
  EXPECT_EQ(s->Seek(1, 0), 1);
  char buf[16] = {};
  // From position 1 only 6 of the 7 bytes are left, so asking for 16 returns 6 and is not an
  // error.
  EXPECT_EQ(s->Read(buf, 16), 6);
  EXPECT_EQ(QByteArray(buf, 6), QByteArrayLiteral("bcdXYZ"));
  s->SetSize(2);
  // Read through a second handle while s is still open: the new size shows at once, and the
  // exclusive flag in kElementMode does not keep the second handle out.
  EXPECT_EQ(ReadStream(*root, QStringLiteral("S")), QByteArrayLiteral("ab"));
  EXPECT_THROW(s->Seek(-1, 0), ECompoundFormatError);
}

TEST_F(CompoundFileTest, CommitReplacesTheFileWhole) {
  const QString file = WriteSample();
  auto root = CompoundStorage::OpenFile(file, kFileMode);
  // Tests run earlier in the same process may have written files too, so only the difference from
  // this count means anything.
  const int before = CompoundFileWriteCount();
  root->Commit();
  EXPECT_EQ(CompoundFileWriteCount(), before) << "nothing changed, nothing written";
  PutStream(*root, QStringLiteral("New"), "n");
  root->Commit();
  EXPECT_EQ(CompoundFileWriteCount(), before + 1);
  // Hidden files are listed as well, so a leftover whose name starts with a dot would also be
  // caught.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("sample.tws")}))
      << "no temporary file is left behind";
}

TEST_F(CompoundFileTest, EmptyNameCreatesAFileInThePrivateTemporaryFolder) {
  auto root = CompoundStorage::CreateFile(QString(), kFileMode);
  const QString name = root->Stat().name;
  // The added slash keeps a folder whose name merely begins with the same text from matching.
  EXPECT_TRUE(name.startsWith(PrivateTempDir() + QLatin1Char('/'))) << name.toStdString();
  EXPECT_TRUE(IsCompoundFile(name));
  // This file lies outside the fixture's folder, so the test has to delete it itself.
  QFile::remove(name);
}

namespace {

// A version-4 file (4,096-byte sectors) laid out by hand the way another
// writer might: a free sector in the middle, a lopsided sibling tree with
// red nodes, a storage, a mini-stream key and a key in ordinary sectors.
QByteArray HandMadeVersion4File(const QByteArray& small, const QByteArray& big) {
  constexpr int kSector = 4096;
  // One block for the header and seven for sectors 0 to 6. The zero fill also supplies the fields
  // not set below, such as the count of DIFAT sectors.
  QByteArray f(kSector * 8, '\0');
  // The header takes up the first whole block, so sector 0 starts at byte 4,096 and sector 1 at
  // 8,192. The pointers lead into f, which must therefore keep its size until everything is
  // written.
  auto at = [&](int sector) { return f.data() + kSector * (sector + 1); };
  auto put16 = [](char* p, quint16 v) { qToLittleEndian<quint16>(v, p); };
  auto put32 = [](char* p, quint32 v) { qToLittleEndian<quint32>(v, p); };
  const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  memcpy(f.data(), sig, 8);
  put16(f.data() + 0x18, 0x3E);
  put16(f.data() + 0x1A, 4);
  put16(f.data() + 0x1C, 0xFFFE);
  // Sector sizes are stored as powers of two: 12 gives 4,096 bytes, and the 6 below gives mini
  // sectors of 64.
  put16(f.data() + 0x1E, 12);
  put16(f.data() + 0x20, 6);
  put32(f.data() + 0x28, 1);  // directory sectors (version 4 counts them)
  put32(f.data() + 0x2C, 1);  // FAT sectors
  put32(f.data() + 0x30, 1);  // first directory sector
  put32(f.data() + 0x38, 4096);
  put32(f.data() + 0x3C, 3);  // mini FAT
  put32(f.data() + 0x40, 1);
  put32(f.data() + 0x44, 0xFFFFFFFE);
  // The header's list of FAT sectors: the first slot names sector 0 and the other 108 are marked
  // unused.
  for (int i = 0; i < 109; ++i) put32(f.data() + 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
  // FAT: 0 FAT, 1 directory, 2 free, 3 mini FAT, 4 mini stream, 5-6 big key.
  const quint32 fat[] = {0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFE, 6, 0xFFFFFFFE};
  // One FAT sector has 1,024 entries, of which seven describe real sectors and the rest are marked
  // free. Entry 5 holds 6 and entry 6 ends the chain, so the big key is read from sector 5 and
  // then 6.
  for (int i = 0; i < kSector / 4; ++i) put32(at(0) + 4 * i, i < 7 ? fat[i] : 0xFFFFFFFF);
  // Only mini sector 0 is in use and its chain ends there, so small must fit in 64 bytes.
  for (int i = 0; i < kSector / 4; ++i) put32(at(3) + 4 * i, i == 0 ? 0xFFFFFFFE : 0xFFFFFFFF);
  memcpy(at(4), small.constData(), size_t(small.size()));
  // Runs on from sector 5 into sector 6, so big must be over 4,096 bytes to need both and at most
  // 8,192 to stay inside the buffer.
  memcpy(at(5), big.constData(), size_t(big.size()));
  struct E {
    const char16_t* name;
    quint8 type, colour;
    quint32 left, right, child, start, size;
  };
  const quint32 none = 0xFFFFFFFF;
  // An entry's position is its id. The root's child is 3, Zeta, whose left sibling is 2, Dir; the
  // root's start and size locate the mini stream. Small's start of 0 counts mini sectors, while
  // Zeta's 5 is an ordinary sector, because its size is above the cut-off.
  const E entries[] = {{u"Root Entry", 5, 1, none, none, 3, 4, 64},
                       {u"Small", 2, 0, none, none, none, 0, quint32(small.size())},
                       {u"Dir", 1, 0, none, none, none, 0, 0},
                       {u"Zeta", 2, 0, 2, none, none, 5, quint32(big.size())}};  // the sub-tree root is red
  for (int id = 0; id < 4; ++id) {
    char* p = at(1) + 128 * id;
    const QString name = QString::fromUtf16(entries[id].name);
    for (int i = 0; i < name.size(); ++i) put16(p + 2 * i, name.at(i).unicode());
    // The length is in bytes and includes the closing null, so "Zeta" is stored as 10.
    put16(p + 0x40, quint16((name.size() + 1) * 2));
    p[0x42] = char(entries[id].type);
    p[0x43] = char(entries[id].colour);
    put32(p + 0x44, entries[id].left);
    put32(p + 0x48, entries[id].right);
    put32(p + 0x4C, entries[id].child);
    put32(p + 0x74, entries[id].start);
    put32(p + 0x78, entries[id].size);
  }
  // Has to follow the loop, which writes the table's "none" into this field.
  put32(at(1) + 128 * 2 + 0x4C, 1);  // Dir holds Small
  // The block holds 32 entries and four are used. In the others a link left at zero would name
  // entry 0, the root.
  for (int id = 4; id < kSector / 128; ++id)
    for (int o : {0x44, 0x48, 0x4C}) put32(at(1) + 128 * id + o, none);
  // Sector 6 keeps only the bytes in use: 904 for a big key of 5,000, so the file ends in
  // mid-sector and a reader must accept that.
  f.truncate(kSector * 7 + big.size() - kSector);  // a short last sector
  return f;
}

}  // namespace

TEST_F(CompoundFileTest, ReadsVersionFourWithAnyTreeShapeAndColours) {
  const QByteArray small = QByteArrayLiteral("a small value");
  const QByteArray big = Pattern(5000, 8);
  const auto root = ParseCompoundFile(HandMadeVersion4File(small, big));
  // Dir comes first although the root points at Zeta: the left sibling is placed before its
  // parent, which agrees with the shorter name going first.
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->name, QStringLiteral("Dir"));
  EXPECT_EQ(root->children[1]->name, QStringLiteral("Zeta"));
  EXPECT_EQ(root->children[1]->data, big);
  ASSERT_EQ(root->children[0]->children.size(), 1u);
  EXPECT_EQ(root->children[0]->children[0]->data, small);
}

// ---------------------------------------------------------------- damaged input

namespace {

// Our writer's layout for a small file: FAT in sector 0, directory from
// sector 1; a sector n starts at byte 512 * (n + 1).
constexpr int kFatOffset = 512;
// Sector 1 starts at byte 1,024, so entry 2 is at 1,280. A 512-byte sector holds four entries,
// just enough for the root and the three elements of the damaged-file test.
int DirEntryOffset(int id) { return 1024 + 128 * id; }

void Put32(QByteArray& b, int offset, quint32 v) { qToLittleEndian<quint32>(v, b.data() + offset); }

// Pairs one edit, made in place, with the code it must lead to. kInvalidHeader is for input not
// accepted as a compound file at all, kDocfileCorrupt for a header that passes while its counts,
// chains or entries do not fit together.
struct DamageCase {
  const char* what;
  std::function<void(QByteArray&)> damage;
  int32_t code;
};

}  // namespace

TEST_F(CompoundFileTest, DamagedFilesAreRefusedWithClearMessages) {
  auto root = CompoundStorage::CreateFile(Path("good.tws"), kFileMode);
  // 5,000 bytes take 10 ordinary sectors, with room for 5,120, so the case that claims 9,000 runs
  // off the end of the chain. The stream S covers the mini stream. Other names could change the
  // sibling order and with it the entry ids the cases rely on.
  PutStream(*root, QStringLiteral("Big"), Pattern(5000, 1));
  PutStream(*root, QStringLiteral("S"), "small");
  root->CreateStorage(QStringLiteral("Dir"), kElementMode);
  root->Commit();
  QFile f(Path("good.tws"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  // The undamaged bytes must parse first, so that a refusal below can be put down to the edit.
  ASSERT_NO_THROW(ParseCompoundFile(good));
  // Entries 1.. hold Big, S, Dir in sibling order: "S", "Big", "Dir".
  const std::vector<DamageCase> cases = {
      {"a text file", [](QByteArray& b) { b = "[Directories]\r\nDocuments=/home/site\r\n"; }, stg::kInvalidHeader},
      {"an empty file", [](QByteArray& b) { b.clear(); }, stg::kInvalidHeader},
      {"a truncated header", [](QByteArray& b) { b.truncate(300); }, stg::kInvalidHeader},
      {"an unknown version", [](QByteArray& b) { b[0x1A] = 9; }, stg::kInvalidHeader},
      {"a file cut in half", [](QByteArray& b) { b.truncate(b.size() / 2); }, stg::kDocfileCorrupt},
      {"a FAT count beyond the file", [](QByteArray& b) { Put32(b, 0x2C, 0x7FFFFFFF); }, stg::kDocfileCorrupt},
      {"a directory chain that loops", [](QByteArray& b) { Put32(b, kFatOffset + 4 * 1, 1); }, stg::kDocfileCorrupt},
      {"a directory beyond the end", [](QByteArray& b) { Put32(b, 0x30, 0x00FFFFFF); }, stg::kDocfileCorrupt},
      {"an entry that is its own sibling", [](QByteArray& b) { Put32(b, DirEntryOffset(2) + 0x44, 2); }, stg::kDocfileCorrupt},
      {"a storage that holds itself", [](QByteArray& b) { Put32(b, DirEntryOffset(3) + 0x4C, 3); }, stg::kDocfileCorrupt},
      {"a child pointing at the root", [](QByteArray& b) { Put32(b, DirEntryOffset(0) + 0x4C, 0); }, stg::kDocfileCorrupt},
      {"an absurd stream size", [](QByteArray& b) { Put32(b, DirEntryOffset(2) + 0x78, 0x7FFFFFF0); }, stg::kDocfileCorrupt},
      {"a stream longer than its chain", [](QByteArray& b) { Put32(b, DirEntryOffset(2) + 0x78, 9000); }, stg::kDocfileCorrupt},
      {"a mini stream chain past its end", [](QByteArray& b) { Put32(b, DirEntryOffset(1) + 0x74, 5000); }, stg::kDocfileCorrupt},
      {"a name length beyond its field", [](QByteArray& b) { b[DirEntryOffset(1) + 0x40] = char(200); }, stg::kDocfileCorrupt},
  };
  for (const DamageCase& c : cases) {
    // Each case starts from a fresh copy; QByteArray detaches on the first write, so good stays as
    // it was.
    QByteArray bytes = good;
    c.damage(bytes);
    try {
      ParseCompoundFile(bytes);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ECompoundFormatError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.what << ": " << e.Message().toStdString();
      EXPECT_FALSE(e.Message().isEmpty()) << c.what;
    }
  }
}

TEST_F(CompoundFileTest, OpeningADamagedFileNamesIt) {
  QFile f(Path("site.tws"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Version]\r\nVersion=4\r\n");
  // Closing flushes the text to disk, so the checks below see the full contents and not an empty
  // file.
  f.close();
  EXPECT_FALSE(IsCompoundFile(Path("site.tws")));
  try {
    CompoundStorage::OpenFile(Path("site.tws"), kFileMode);
    FAIL() << "a text file opened";
  } catch (const ECompoundFormatError& e) {
    EXPECT_EQ(e.Code(), stg::kInvalidHeader);
    // The whole message is compared because the user needs to see which file was refused;
    // ParseCompoundFile is given bytes alone and has no path to report.
    EXPECT_EQ(e.Message(), QStringLiteral("\"%1\" is not a compound file.").arg(Path("site.tws")));
  }
}
