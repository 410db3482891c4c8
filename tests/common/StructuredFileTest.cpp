// The compound-file layer: storage and stream handles, path walks, the name
// limit, the typed section/key routines and what they leave in the file.
#include "common/UPTStructuredStorage.h"
#include "common/uStructuredFile.h"
#include "platform/TextFile.h"
#include "support/GsfTool.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tabrix;
using tabrix::test::GsfCat;
using tabrix::test::GsfList;

namespace {

// Each test gets its own directory and a new file in it, which root_ holds open throughout. Since
// root_ is declared after dir_, it is destroyed first and the file is closed before the directory
// is removed.
class StructuredFileTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = CreateStorageFile(File(), stgmWebSiteFile); }
  QString File() const { return dir_.path() + QStringLiteral("/site.tws"); }
  // A second, separate handle on the same file. It sees what has been committed, not what root_
  // still holds back, so reading through it proves that a value reached the disk.
  std::unique_ptr<TPTStgStorage> Reopen() { return OpenStorageFile(File(), stgmWebSiteFile); }
  // The key's bytes as they are on disk.
  QByteArray KeyBytes(const QString& path) {
    // The storage returned by Reopen is a temporary that goes at the end of this statement; the
    // stream keeps what it needs alive by itself.
    auto stream = Reopen()->OpenStream(path);
    QByteArray b(stream->Size(), '\0');
    stream->Read(b.data(), int32_t(b.size()));
    return b;
  }

  QTemporaryDir dir_;
  std::unique_ptr<TPTStgStorage> root_;
};

// Returns the text of the storage exception the call throws, or an empty string if it throws
// nothing. Other exceptions pass through and fail the test.
QString Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const EPTStgException& e) {
    return e.Message;
  }
  return QString();
}

}  // namespace

TEST_F(StructuredFileTest, TypedValuesRoundTripThroughTheFile) {
  CompoundWriteString(*root_, QStringLiteral("Directories"), QStringLiteral("Documents"), QStringLiteral("/home/ann/Site ä"));
  CompoundWriteInteger(*root_, QStringLiteral("Internet"), QStringLiteral("Port"), -2);
  CompoundWriteBool(*root_, QStringLiteral("Uploading"), QStringLiteral("UploadLocal"), true);
  // The zero byte in the middle would cut the block short if it were handled as text, hence the
  // explicit length.
  const QByteArray block = QByteArray("\x01\x02\x00\x03", 4);
  // Neither Desktop nor 0 exists yet, and two missing levels are not created together. This write
  // must pass without an exception; the storages are then made one by one and the write is
  // repeated.
  CompoundWriteBuffer(*root_, QStringLiteral("Desktop\\0"), QStringLiteral("Bookmarks"), 4, block.constData());
  auto desktop = CompoundOpenSection(*root_, QStringLiteral("Desktop"), true);
  ASSERT_TRUE(desktop);
  desktop->CreateStorage(QStringLiteral("0"), false);
  CompoundWriteBuffer(*root_, QStringLiteral("Desktop\\0"), QStringLiteral("Bookmarks"), 4, block.constData());

  auto root = Reopen();
  EXPECT_EQ(CompoundReadString(*root, QStringLiteral("Directories"), QStringLiteral("Documents"), QString()), QStringLiteral("/home/ann/Site ä"));
  EXPECT_EQ(CompoundReadInteger(*root, QStringLiteral("Internet"), QStringLiteral("Port"), 21), -2);
  // TimeOut and NoPublish were not written, so the reads must return the defaults given here.
  EXPECT_EQ(CompoundReadInteger(*root, QStringLiteral("Internet"), QStringLiteral("TimeOut"), 10), 10);
  EXPECT_TRUE(CompoundReadBool(*root, QStringLiteral("Uploading"), QStringLiteral("UploadLocal"), false));
  EXPECT_TRUE(CompoundReadBool(*root, QStringLiteral("Publishing"), QStringLiteral("NoPublish"), true));
  char read[4] = {};
  EXPECT_TRUE(CompoundReadBuffer(*root, QStringLiteral("Desktop\\0"), QStringLiteral("Bookmarks"), 4, read));
  EXPECT_EQ(QByteArray(read, 4), block);
  // The layout on disk is fixed: an integer takes four bytes with the lowest first, so -2 is fe ff
  // ff ff, a bool takes one byte, and text is UTF-8 with no closing zero.
  EXPECT_EQ(KeyBytes(QStringLiteral("Internet\\Port")), QByteArray("\xfe\xff\xff\xff", 4));
  EXPECT_EQ(KeyBytes(QStringLiteral("Uploading\\UploadLocal")), QByteArray("\x01", 1));
  EXPECT_EQ(KeyBytes(QStringLiteral("Directories\\Documents")), QStringLiteral("/home/ann/Site ä").toUtf8());
}

TEST_F(StructuredFileTest, TextKeysInTheEightBitCodePageStillRead) {
  const QByteArray latin = EncodeWindows1252(QStringLiteral("Café – Übersicht"));
  // Writes through the stream directly, because CompoundWriteString would store UTF-8. The
  // accented letters and the dash are single bytes here that do not form valid UTF-8, which lets
  // the reader tell the two encodings apart.
  auto stream = CompoundOpenSection(*root_, QStringLiteral("Tasks"), true)->CreateStream(QStringLiteral("Subject"), false);
  stream->Write(latin.constData(), int32_t(latin.size()));
  // A write to a stream does not commit by itself; without this the reopened file would not have
  // the key.
  root_->Commit();
  EXPECT_EQ(CompoundReadString(*Reopen(), QStringLiteral("Tasks"), QStringLiteral("Subject"), QString()), QStringLiteral("Café – Übersicht"));
}

TEST_F(StructuredFileTest, EmptyAndMissingValuesFollowTheWritersRules) {
  const QString s = QStringLiteral("Internet"), k = QStringLiteral("User");
  CompoundWriteString(*root_, s, k, QStringLiteral("ann"));
  CompoundWriteString(*root_, s, k, QString());
  EXPECT_EQ(CompoundReadString(*Reopen(), s, k, QStringLiteral("default")), QStringLiteral("ann")) << "an empty write keeps the old text";
  CompoundUpdateString(*root_, s, k, QString());
  // The key still exists with no content, so the read returns empty text and not the default. The
  // default is for a key that is missing, as in the next check.
  EXPECT_EQ(CompoundReadString(*Reopen(), s, k, QStringLiteral("default")), QString()) << "an empty update clears it";
  EXPECT_EQ(CompoundReadString(*Reopen(), s, QStringLiteral("Missing"), QStringLiteral("default")), QStringLiteral("default"));
  // Keys cannot live at the root through these routines.
  CompoundWriteInteger(*root_, QString(), QStringLiteral("Count"), 3);
  // The default of 7 comes back instead of the 3 written above, so nothing was stored and no
  // exception was thrown.
  EXPECT_EQ(CompoundReadInteger(*root_, QString(), QStringLiteral("Count"), 7), 7);
  QStringList keys;
  CompoundListKeys(*root_, QString(), keys);
  EXPECT_TRUE(keys.isEmpty());
  EXPECT_FALSE(CompoundOpenSection(*root_, QString(), true));
}

TEST_F(StructuredFileTest, UpdatesWriteAndCommitOnlyWhatChanged) {
  const QString s = QStringLiteral("Publishing");
  CompoundWriteInteger(*root_, s, QStringLiteral("TagCase"), 1);
  CompoundWriteBool(*root_, s, QStringLiteral("RemoveCR"), true);
  CompoundWriteString(*root_, s, QStringLiteral("Name"), QStringLiteral("x"));
  // The counter is not tied to a file and has already counted the writes above, so only
  // differences from this value mean anything.
  const int before = CompoundFileWriteCount();
  CompoundUpdateInteger(*root_, s, QStringLiteral("TagCase"), 1);
  CompoundUpdateBool(*root_, s, QStringLiteral("RemoveCR"), true);
  CompoundUpdateString(*root_, s, QStringLiteral("Name"), QStringLiteral("x"));
  EXPECT_EQ(CompoundFileWriteCount(), before);
  CompoundUpdateInteger(*root_, s, QStringLiteral("TagCase"), 2);
  EXPECT_EQ(CompoundFileWriteCount(), before + 1);
  // A missing key read with a default of false would look equal to the new value. The update has
  // to tell missing from unchanged, or the key would never be written.
  CompoundUpdateBool(*root_, s, QStringLiteral("ExtChar"), false);
  EXPECT_EQ(CompoundFileWriteCount(), before + 2) << "a new key counts as changed";
  EXPECT_EQ(CompoundReadInteger(*Reopen(), s, QStringLiteral("TagCase"), 0), 2);
}

TEST_F(StructuredFileTest, WritesInABatchCommitOnceAtItsEnd) {
  const QString s = QStringLiteral("Tasks");
  const int before = CompoundFileWriteCount();
  {
    // While a batch is open the typed routines change the storage in memory and leave the commit
    // to the batch. Its destructor commits, so the scope's closing brace is where the file gets
    // written.
    TCompoundBatch batch(*root_);
    {
      TCompoundBatch inner(*root_);  // nested batches commit with the outermost
      for (int i = 0; i < 300; ++i) CompoundWriteInteger(*root_, s, QStringLiteral("K%1").arg(i), i);
    }
    CompoundWriteString(*root_, s, QStringLiteral("Name"), QStringLiteral("x"));
    CompoundDeleteEntry(*root_, s + QStringLiteral("\\K0"));
    // The inner batch has already ended here and must not have committed, and the text write and
    // the deletion after it are held back as well.
    EXPECT_EQ(CompoundFileWriteCount(), before);
    // The second handle still reads the file as it was before the batch, so K7 gives the default.
    EXPECT_EQ(CompoundReadInteger(*Reopen(), s, QStringLiteral("K7"), -1), -1);
  }
  // 300 integers, one text and one deletion end up in a single write of the file.
  EXPECT_EQ(CompoundFileWriteCount(), before + 1);
  EXPECT_EQ(CompoundReadInteger(*Reopen(), s, QStringLiteral("K299"), -1), 299);
  EXPECT_EQ(CompoundReadInteger(*Reopen(), s, QStringLiteral("K0"), -1), -1);
  // Outside a batch, each write commits again.
  CompoundWriteInteger(*root_, s, QStringLiteral("K1"), 10);
  EXPECT_EQ(CompoundFileWriteCount(), before + 2);
}

TEST_F(StructuredFileTest, IntegerWritesDoNotShortenAKey) {
  CompoundWriteString(*root_, QStringLiteral("History"), QStringLiteral("Time Open"), QStringLiteral("a longer text"));
  CompoundWriteInteger(*root_, QStringLiteral("History"), QStringLiteral("Time Open"), 5);
  const QByteArray bytes = KeyBytes(QStringLiteral("History\\Time Open"));
  // The text had 13 bytes. The integer replaces the first four and leaves the other nine in place,
  // which does no harm because reading an integer takes only the first four.
  EXPECT_EQ(bytes.size(), 13);
  EXPECT_EQ(bytes.left(4), QByteArray("\x05\0\0\0", 4));
  EXPECT_EQ(CompoundReadInteger(*Reopen(), QStringLiteral("History"), QStringLiteral("Time Open"), 0), 5);
  // A key too short for its type reads as missing.
  CompoundUpdateString(*root_, QStringLiteral("History"), QStringLiteral("Short"), QStringLiteral("ab"));
  // The text "ab" is two bytes long and an integer needs four, so the default of 9 is returned.
  EXPECT_EQ(CompoundReadInteger(*Reopen(), QStringLiteral("History"), QStringLiteral("Short"), 9), 9);
  char buffer[3] = {'q', 'q', 'q'};
  EXPECT_FALSE(CompoundReadBuffer(*Reopen(), QStringLiteral("History"), QStringLiteral("Short"), 3, buffer));
  // A failed read leaves the caller's buffer as it was, so a value put there beforehand serves as
  // the default.
  EXPECT_EQ(QByteArray(buffer, 3), QByteArrayLiteral("qqq"));
}

TEST_F(StructuredFileTest, SectionsAreCreatedOneLevelAtATime) {
  // A is missing, so B cannot be created below it. The result is a null pointer, not an exception,
  // and callers have to test for it.
  EXPECT_FALSE(CompoundOpenSection(*root_, QStringLiteral("A\\B"), true));
  auto a = CompoundOpenSection(*root_, QStringLiteral("A"), true);
  ASSERT_TRUE(a);
  EXPECT_FALSE(CompoundOpenSection(*root_, QStringLiteral("A\\B"), true)) << "only a name directly below is created";
  // B is created through its parent's handle; after that the whole path opens from the root.
  EXPECT_TRUE(CompoundOpenSection(*a, QStringLiteral("B"), true));
  EXPECT_TRUE(CompoundOpenSection(*root_, QStringLiteral("A\\B"), false));
  EXPECT_FALSE(CompoundOpenSection(*root_, QStringLiteral("C"), false));
}

TEST_F(StructuredFileTest, ListsAndDeletesKeysAndSections) {
  const QString s = QStringLiteral("Replace");
  // Nested sections are written through their parent section, then the file is committed.
  auto replace = CompoundOpenSection(*root_, s, true);
  // Written from 11 down to 0, so a list in order of creation would fail the check below, as would
  // one sorted as text, where 10 comes before 2.
  for (int i = 11; i >= 0; --i) CompoundWriteString(*replace, QString::number(i), QStringLiteral("From"), QStringLiteral("f"));
  root_->Commit();
  CompoundWriteString(*root_, s, QStringLiteral("Note"), QStringLiteral("n"));
  CompoundWriteInteger(*root_, s, QStringLiteral("Count"), 12);
  QStringList sections, keys;
  CompoundListSections(*root_, s, sections);
  EXPECT_EQ(sections, QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"})) << "index names list in numeric order";
  // Keys and sections share the same parent but are listed apart: the twelve numbered sections do
  // not appear here.
  CompoundListKeys(*root_, s, keys);
  EXPECT_EQ(keys, QStringList({"Note", "Count"}));

  CompoundDeleteEntry(*root_, QStringLiteral("Replace\\Note"));
  // The same routine deletes a key and a whole section; the path alone says which entry is meant.
  CompoundDeleteEntry(*root_, QStringLiteral("Replace\\3"));
  auto root = Reopen();
  // Both lists still hold the names from before. The routines must replace the contents, since
  // appending would give more than the one key and eleven sections expected.
  CompoundListKeys(*root, s, keys);
  CompoundListSections(*root, s, sections);
  EXPECT_EQ(keys, QStringList({"Count"}));
  EXPECT_EQ(sections.size(), 11);
  // Deleting a section takes everything below it along, so the text in Replace\0 is gone too.
  CompoundDeleteEntry(*root_, s);
  EXPECT_EQ(CompoundReadString(*Reopen(), QStringLiteral("Replace\\0"), QStringLiteral("From"), QStringLiteral("gone")), QStringLiteral("gone"));
}

TEST_F(StructuredFileTest, NamesOverThirtyOneCharactersAreRefusedFirst) {
  // A compound file has room for 32 UTF-16 units per name, one of them for the closing zero, which
  // leaves 31 characters.
  const QString name31(31, QLatin1Char('n'));
  const QString name32(32, QLatin1Char('n'));
  EXPECT_NO_THROW(root_->CreateStream(name31, false));
  EXPECT_EQ(Message([&] { root_->CreateStream(name32, false); }), QStringLiteral("STG: Name greater than 31 characters - \"%1\"").arg(name32));
  // The long name is only the first part of a path and does not exist either. The length is
  // checked before the lookup, so the error is about the name and not about a missing element.
  EXPECT_EQ(Message([&] { root_->OpenStream(name32 + QStringLiteral("\\x")); }),
            QStringLiteral("STG: Name greater than 31 characters - \"%1\"").arg(name32));
  // The typed writers store nothing under such a name.
  CompoundWriteString(*root_, QStringLiteral("UploadTags"), name32, QStringLiteral("SRC,True"));
  QStringList keys;
  CompoundListKeys(*root_, QStringLiteral("UploadTags"), keys);
  EXPECT_TRUE(keys.isEmpty());
}

TEST_F(StructuredFileTest, OpeningAPathTwiceSharesTheStorage) {
  CompoundOpenSection(*root_, QStringLiteral("A"), true)->CreateStorage(QStringLiteral("B"), false);
  auto first = root_->OpenStorage(QStringLiteral("A\\B"));
  // Names are matched without regard to case, so this path leads to the same storage as the one
  // above.
  auto second = root_->OpenStorage(QStringLiteral("a\\b"));
  auto stream = first->CreateStream(QStringLiteral("K"), false);
  first.reset();  // the stream keeps its storage
  stream->Write("v", 1);
  // The new stream and its byte are visible through the other handle at once, with no commit in
  // between, because both handles share one storage.
  auto read = second->OpenStream(QStringLiteral("K"));
  char c = 0;
  EXPECT_EQ(read->Read(&c, 1), 1);
  EXPECT_EQ(c, 'v');
  // The single byte has been read, so the stream is at its end and a further read returns 0
  // without touching the buffer.
  EXPECT_EQ(read->Read(nullptr, 1), 0);
}

TEST_F(StructuredFileTest, EnumerationAndInfoNameElements) {
  CompoundWriteString(*root_, QStringLiteral("S"), QStringLiteral("Key"), QStringLiteral("v"));
  CompoundOpenSection(*root_, QStringLiteral("S"), true)->CreateStorage(QStringLiteral("Sub"), false);
  EXPECT_EQ(root_->GetInfo().GetName(), File());
  auto section = root_->OpenStorage(QStringLiteral("S"));
  TPTStgSearchRec rec;
  QStringList seen;
  // FindFirstElement fills the record and FindNextElement moves it on until one of them returns
  // false. The search is then closed with the same record.
  for (bool found = section->FindFirstElement(stgFindStorages | stgFindStreams, rec); found; found = section->FindNextElement(rec))
    seen << QStringLiteral("%1:%2").arg(rec.Info->GetName()).arg(rec.Info->GetKind());
  section->FindCloseElements(rec);
  // The number after the colon is the kind of element: 2 for the key's stream and 1 for the
  // storage.
  EXPECT_EQ(seen, QStringList({"Key:2", "Sub:1"}));
}

TEST_F(StructuredFileTest, FailuresCarryCodesAndMessages) {
  const QString text = dir_.path() + QStringLiteral("/old.tws");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Directories]\r\n");
  f.close();
  EXPECT_FALSE(IsStorageFile(text));
  EXPECT_TRUE(IsStorageFile(File()));
  try {
    // The create-if-missing flag applies to a missing file only. An existing file of another
    // format must be refused, not replaced, and the error code is checked along with the text.
    OpenStorageFile(text, stgmWebSiteFile | stgmCreateIfMissing);
    FAIL();
  } catch (const EPTStgException& e) {
    EXPECT_EQ(e.ErrorCode, stg::kInvalidHeader);
    EXPECT_EQ(e.Message, QStringLiteral("STG: \"%1\" is not a compound file.").arg(text));
  }
  // The message names the first part of the path that could not be found, not the whole path.
  EXPECT_EQ(Message([&] { root_->OpenStream(QStringLiteral("Nowhere\\Key")); }), QStringLiteral("STG: \"Nowhere\" could not be found."));
  EXPECT_EQ(Message([&] { CreateStorageFile(File(), stgmWebSiteFile); }), QStringLiteral("STG: \"%1\" already exists.").arg(File()));
}

TEST_F(StructuredFileTest, WriteFailuresReachTheCaller) {
  // A file opened for reading only: the key opens, the write is refused.
  CompoundWriteInteger(*root_, QStringLiteral("History"), QStringLiteral("Time Open"), 1);
  // root_ still has the file open, so this handle has to allow sharing. The key was written first
  // because the open must succeed for the refusal to come from the write itself.
  auto readOnly = OpenStorageFile(File(), stgm::kTransacted | stgm::kRead | stgm::kShareDenyNone);
  EXPECT_THROW(CompoundWriteInteger(*readOnly, QStringLiteral("History"), QStringLiteral("Time Open"), 2), EPTStgException);
  EXPECT_THROW(CompoundWriteBool(*readOnly, QStringLiteral("History"), QStringLiteral("Time Open"), true), EPTStgException);
  EXPECT_THROW(CompoundWriteBuffer(*readOnly, QStringLiteral("History"), QStringLiteral("Time Open"), 1, "x"), EPTStgException);
  EXPECT_THROW(CompoundWriteString(*readOnly, QStringLiteral("History"), QStringLiteral("Time Open"), QStringLiteral("x")), EPTStgException);
  // A commit that cannot replace the file.
  auto root = Reopen();
  // A directory in the file's place makes the commit fail without relying on file permissions. The
  // handle is opened before that, while the file is still there.
  QFile::remove(File());
  ASSERT_TRUE(QDir().mkdir(File()));
  EXPECT_THROW(CompoundWriteInteger(*root, QStringLiteral("History"), QStringLiteral("Time Open"), 3), EPTStgException);
}

TEST_F(StructuredFileTest, GsfReadsWhatTheLayerWrote) {
  TABRIX_SKIP_WITHOUT_GSF();
  const QString name31 = QStringLiteral("AVeryLongUserTagNameOf31Letters");
  // At 6002 bytes this text is above the format's 4096-byte limit for small streams, while the
  // other values are far below it, so both ways of storing a stream are read back. It is plain
  // ASCII, so its length in characters is also its size in bytes.
  const QString description = QString(3000, QLatin1Char('d')) + QStringLiteral("\r\n") + QString(3000, QLatin1Char('e'));
  CompoundWriteString(*root_, QStringLiteral("UploadTags"), name31, QStringLiteral("SRC,True"));
  CompoundWriteString(*root_, QStringLiteral("Tasks"), QStringLiteral("Count"), QStringLiteral("1"));
  // Tasks exists since the write above, but the typed writer does not create a section two levels
  // down, so 0 is made through its parent first.
  CompoundOpenSection(*root_, QStringLiteral("Tasks"), true)->CreateStorage(QStringLiteral("0"), false);
  CompoundWriteString(*root_, QStringLiteral("Tasks\\0"), QStringLiteral("Description"), description);
  CompoundWriteInteger(*root_, QStringLiteral("Tasks\\0"), QStringLiteral("Priority"), 1);
  // Reads the file with a separate tool, so an error that this layer makes alike in writing and
  // reading would still be noticed.
  const auto listed = GsfList(File());
  ASSERT_EQ(listed.count(QStringLiteral("Tasks/0/Description")), 1u);
  EXPECT_TRUE(listed.at(QStringLiteral("Tasks/0")).storage);
  EXPECT_EQ(listed.at(QStringLiteral("Tasks/0/Description")).size, description.size());
  EXPECT_EQ(listed.at(QStringLiteral("UploadTags/") + name31).size, 8);
  EXPECT_EQ(GsfCat(File(), QStringLiteral("Tasks/0/Description")), description.toUtf8());
  EXPECT_EQ(GsfCat(File(), QStringLiteral("Tasks/0/Priority")), QByteArray("\x01\0\0\0", 4));
  EXPECT_EQ(GsfCat(File(), QStringLiteral("UploadTags/") + name31), QByteArrayLiteral("SRC,True"));
}
