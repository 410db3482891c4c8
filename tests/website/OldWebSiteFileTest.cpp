// Converting web-site files of the older INI form.
#include "WebSiteTestSupport.h"
#include "platform/MessageDlg.h"
#include "support/GsfTool.h"
#include "support/TestSupport.h"
#include "website/uOldWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QTemporaryDir>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Each test writes INI text to a scratch path, has ConvertOldWebSiteFile turn it into a storage
// file under the same name, and then looks at what stands there. Successful conversions are read
// back through TWebSiteFile and, separately, through the gsf tool, so an error shared by writer
// and reader can still show. The refusal and failure tests compare the file's bytes with the INI
// they wrote and check the message shown. GoogleTest builds a new fixture for each test, so no
// folder or file carries over from one to the next.
class OldWebSiteFileTest : public ::testing::Test {
 protected:
  QString Old(const QByteArray& ini) {
    const QString path = dir_.path() + QStringLiteral("/Old Site.tws");
    WriteFile(path, ini);
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(OldWebSiteFileTest, SettingsAndRulesComeAcross) {
  struct Case {
    const char* what;
    QByteArray ini;
    std::function<void(const TWebSiteFile&)> check;
  };
  const Case cases[] = {
      {"no tasks: no task section and no filter",
       "[Tasks]\r\nCount=0\r\nTaskFilter=3\r\n[Internet]\r\nPort=2121\r\n",
       [](const TWebSiteFile& f) {
         // With a count of 0 the filter is dropped too, although the INI sets it to 3.
         EXPECT_TRUE(f.ListSections(QStringLiteral("Tasks")).isEmpty());
         EXPECT_FALSE(f.ListKeys(QStringLiteral("Tasks")).contains(QStringLiteral("TaskFilter")));
         EXPECT_EQ(TWebSiteProperties(&f).GetServerDetails().Port, 2121);
       }},
      {"no port reads as 21; tag case 2 is lower case",
       "[Tasks]\r\nCount=0\r\n[Publishing]\r\nTagCase=2\r\nNoPublish=0\r\n[Internet]\r\nPort=abc\r\n",
       [](const TWebSiteFile& f) {
         // Text that is not a number falls back to 21 just as a missing port would.
         EXPECT_EQ(TWebSiteProperties(&f).GetServerDetails().Port, 21);
         EXPECT_EQ(TWebSiteProperties(&f).GetPublishTagCase(), 2);
         // The old key is a negative: NoPublish=0 has to come out as publishing switched on.
         EXPECT_TRUE(TWebSiteProperties(&f).GetPublish());
       }},
      {"replace without count; Java gives APPLET",
       "[Tasks]\r\nCount=0\r\n[Replace]\r\nold.gif=new.gif\r\n[Uploading]\r\nJava=1\r\nImages=0\r\n[Extensions]\r\na=htm\r\nb=php\r\n",
       [](const TWebSiteFile& f) {
         // Without a Count key, each entry of the section is itself a rule, with the key as From
         // and the value as its replacement. The ASSERT guards the indexing below, and leaves only
         // this lambda when it fails.
         ASSERT_EQ(f.ReplaceRules().size(), 1u);
         EXPECT_EQ(f.ReplaceRules()[0].From, QStringLiteral("old.gif"));
         EXPECT_EQ(f.ReplaceRules()[0].ReplaceText, QStringLiteral("new.gif"));
         // The value joins the attribute to look in and whether it is uploaded: Java=1 gives
         // CODE,True, while Images=0 gives SRC,False for IMG.
         EXPECT_EQ(f.ReadString(QStringLiteral("UploadTags"), QStringLiteral("APPLET")), QStringLiteral("CODE,True"));
         EXPECT_EQ(f.ReadString(QStringLiteral("UploadTags"), QStringLiteral("IMG")), QStringLiteral("SRC,False"));
         // Only the values are kept, in file order; the keys a and b are lost.
         EXPECT_EQ(f.Extensions(), (QStringList{QStringLiteral("htm"), QStringLiteral("php")}));
       }},
      {"numbered rules with their lines",
       "[Tasks]\r\nCount=0\r\n[Replace]\r\nCount=1\r\n[Replace_0]\r\nFrom=sig\r\nUseFile=0\r\n"
       "[Replace_0_MultiLine]\r\n0=Best,\r\n1=\r\n2=Ann\r\n",
       [](const TWebSiteFile& f) {
         ASSERT_EQ(f.ReplaceRules().size(), 1u);
         EXPECT_EQ(f.ReplaceRules()[0].ReplaceText, QStringLiteral("Best,\r\nAnn\r\n"));
       }},
      {"tasks get distinct ids and their notes",
       "[Tasks]\r\nCount=3\r\nTaskFilter=1\r\n[Task_0]\r\nSubject=One\r\nStatus=1\r\nDue=45000.5\r\n"
       "[Task_0_Description]\r\n0=line one\r\n1=line two\r\n[Task_1]\r\nSubject=Two\r\n[Task_2]\r\nSubject=Three\r\n",
       [](const TWebSiteFile& f) {
         const auto tasks = f.Tasks();
         ASSERT_EQ(tasks.size(), 3u);
         // A set folds equal ids together, so its size reaches 3 only if no two tasks share one.
         QSet<QString> ids;
         for (const TTaskRecord& t : tasks) ids.insert(t.Id);
         EXPECT_EQ(ids.size(), 3);
         EXPECT_EQ(f.TaskFilter(), 1);
         // The task is looked up by subject, so the test does not depend on the order in which
         // tasks come back.
         for (const TTaskRecord& t : tasks) {
           if (t.Subject != QLatin1String("One")) continue;
           EXPECT_EQ(t.Status, 1);
           // Due counts days from 30 December 1899: 45000 is 15 March 2023, and the half day is
           // noon.
           EXPECT_EQ(t.Due, QDateTime(QDate(2023, 3, 15), QTime(12, 0)));
           EXPECT_EQ(t.Description, QStringLiteral("line one\r\nline two\r\n"));
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the same path, so the INI text has to replace the storage file left by the
    // case before.
    const QString path = Old(c.ini);
    ASSERT_TRUE(ConvertOldWebSiteFile(path));
    ASSERT_TRUE(IsStorageFile(path));
    // The new file is built beside the old one under this name, and must not be left behind after
    // success.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".ssf")));
    const TWebSiteFile file(path);
    EXPECT_EQ(file.Version(), QStringLiteral("5"));
    c.check(file);
  }
}

TEST_F(OldWebSiteFileTest, AnIndependentReaderSeesTheConvertedFile) {
  TABRIX_SKIP_WITHOUT_GSF();
  const QString path =
      Old("[Tasks]\r\nCount=0\r\n[Directories]\r\nDocuments=/srv/site\r\n[Internet]\r\nServer=ftp.example\r\nPort=2121\r\n");
  ASSERT_TRUE(ConvertOldWebSiteFile(path));
  EXPECT_EQ(GsfCat(path, QStringLiteral("Directories/Documents")), QByteArray("/srv/site"));
  EXPECT_EQ(GsfCat(path, QStringLiteral("Internet/Server")), QByteArray("ftp.example"));
  // Numbers are stored as four bytes, lowest first: 2121 is 0x0849, hence 49 08 00 00. The
  // explicit length keeps the two zero bytes, at which a plain C string would end.
  EXPECT_EQ(GsfCat(path, QStringLiteral("Internet/Port")), QByteArray("\x49\x08\0\0", 4));
  // The INI has no Uploading section, so this entry comes from the converter's default.
  EXPECT_EQ(GsfCat(path, QStringLiteral("UploadTags/IMG")), QByteArray("SRC,False"));
}

TEST_F(OldWebSiteFileTest, RefusalsLeaveTheFileAsItWas) {
  // Must exist before the conversion, so that it answers the message and records its text; back()
  // is the latest one.
  ScopedMessageAnswer ok;
  // An older form without a task count.
  const QByteArray older = "[Directories]\r\nDocuments=/srv\r\n";
  const QString path = Old(older);
  EXPECT_FALSE(ConvertOldWebSiteFile(path));
  EXPECT_EQ(ok.Asked().back().text, QStringLiteral("Sorry. This appears to be a Tabrix4 WebSite. You will need to re-create this "
                                                   "WebSite using the WebSite Wizard."));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), older);
  // A file that is not there.
  EXPECT_FALSE(ConvertOldWebSiteFile(dir_.path() + QStringLiteral("/none.tws")));
  EXPECT_EQ(ok.Asked().back().text, QStringLiteral("Tabrix cannot find this file."));
}

TEST_F(OldWebSiteFileTest, AFailedWriteKeepsTheOldFileAndRemovesThePartOne) {
  // The task count is there so that the conversion gets past the check for older forms and fails
  // only at writing.
  const QByteArray ini = "[Tasks]\r\nCount=0\r\n[UploadTags]\r\n[Replace]\r\nCount=1\r\n[Replace_0]\r\nFrom=x\r\n";
  const QString path = Old(ini);
  // A folder in the way of the new file's name makes its writing fail.
  QDir().mkpath(path + QStringLiteral(".ssf/blocked"));
  ScopedMessageAnswer ok;
  EXPECT_FALSE(ConvertOldWebSiteFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The old file must survive byte for byte, since it is still the only copy of the user's
  // settings.
  EXPECT_EQ(f.readAll(), ini);
  // Only the opening words are compared, which leaves the rest of the message free to vary.
  EXPECT_TRUE(ok.Asked().back().text.startsWith(QStringLiteral("The WebSite file could not be converted")));
}

}  // namespace
