// The INI view of a key, INI files, text encodings, atomic saves, the
// program folder and the message-box routine.
#include "platform/AppPaths.h"
#include "platform/AtomicSave.h"
#include "platform/IniFile.h"
#include "platform/OwnFile.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "support/LinkedOwnName.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

using namespace tabrix;
using tabrix::test::FreshRegistryTest;

namespace {

class FilesTest : public FreshRegistryTest {
 protected:
  // Opened without text mode, so line ends go to disk as given; the INI tests compare files byte
  // for byte and depend on it. The failed ASSERT leaves only this helper, not the test that called
  // it.
  void Write(const QString& name, const QByteArray& data) {
    QFile f(TempPath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // A file that is missing or cannot be opened reads as empty, so where that difference matters
  // the tests ask for the file's existence separately.
  QByteArray Read(const QString& name) {
    QFile f(TempPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

}  // namespace

// Writes values through the INI view and looks at them through the registry, then the other way
// round, to show that both work on the same key.
TEST_F(FilesTest, RegIniFileWritesTextAndReadsAnyTypeWithDefaults) {
  TRegIniFile ini(QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Resource\\tpnlFiles"));
  // An empty section name means the key itself; any other name, such as Sub below, is a subkey of
  // it.
  ini.WriteBool(QString(), QStringLiteral("Docked"), true);
  ini.WriteInteger(QString(), QStringLiteral("Height"), 180);
  ini.WriteString(QStringLiteral("Sub"), QStringLiteral("Name"), QStringLiteral("x"));

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Resource\\tpnlFiles"), false));
  // The view stores even a bool as text, true as "1".
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Docked")), RegDataType::String);
  EXPECT_EQ(reg.ReadString(QStringLiteral("Docked")), QStringLiteral("1"));
  reg.WriteInteger(QStringLiteral("Top"), 42);         // a number written by someone else
  reg.WriteString(QStringLiteral("Left"), QStringLiteral("abc"));  // not a number

  EXPECT_TRUE(ini.ReadBool(QString(), QStringLiteral("Docked"), false));
  EXPECT_EQ(ini.ReadInteger(QString(), QStringLiteral("Height"), 0), 180);
  EXPECT_EQ(ini.ReadInteger(QString(), QStringLiteral("Top"), 0), 42);
  // Reading does not depend on the stored type: the number 42 is given as a number or as the text
  // "42", whichever is asked for.
  EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("Top"), QString()), QStringLiteral("42"));
  // "abc" is there but is no number, so the default 300 is returned just as if the value were
  // missing.
  EXPECT_EQ(ini.ReadInteger(QString(), QStringLiteral("Left"), 300), 300);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Nowhere"), QStringLiteral("x"), -5), -5);
  QStringList sections;
  ini.ReadSections(sections);
  // Only subkeys count as sections. Docked, Height and the other values of the key itself are not
  // listed.
  EXPECT_EQ(sections, QStringList{QStringLiteral("Sub")});
  ini.EraseSection(QStringLiteral("Sub"));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("Sub")));
}

TEST_F(FilesTest, IniFileKeepsWindowsSemantics) {
  Write(QStringLiteral("site.tis"),
        "; a comment\r\n"
        "[Internet Site]\r\n"
        "Server = ftp.example.org \r\n"
        "Port=21\r\n"
        "Quoted=\"  padded  \"\r\n"
        "\r\n"
        "[Other]\r\n"
        "a=1\r\n");
  TIniFile ini(TempPath(QStringLiteral("site.tis")));
  // Section and key are found in any case, and the blanks around the equals sign and at the end of
  // the line are not part of the value.
  EXPECT_EQ(ini.ReadString(QStringLiteral("internet site"), QStringLiteral("SERVER"), QString()), QStringLiteral("ftp.example.org"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Internet Site"), QStringLiteral("Port"), 0), 21);
  // The quotes are taken off and the blanks inside them stay, which is how a value can begin or
  // end with a blank.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Internet Site"), QStringLiteral("Quoted"), QString()), QStringLiteral("  padded  "));
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("Missing"), QStringLiteral("x"), false));
  QStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, (QStringList{"Internet Site", "Other"}));

  // The existing line is changed where it stands and keeps its own spelling: the file goes on
  // saying Port, not port.
  ini.WriteString(QStringLiteral("internet site"), QStringLiteral("port"), QStringLiteral("2121"));
  // A new key goes behind the last key of its section, ahead of the blank line that separates it
  // from the next one.
  ini.WriteString(QStringLiteral("Internet Site"), QStringLiteral("Dir"), QStringLiteral("/pub"));
  ini.DeleteKey(QStringLiteral("Other"), QStringLiteral("a"));
  // Lines that were not changed stay byte for byte, including the comment and the blank at the end
  // of the Server line. [Other] keeps its header although its only key is gone.
  EXPECT_EQ(Read(QStringLiteral("site.tis")),
            QByteArray("; a comment\r\n"
                       "[Internet Site]\r\n"
                       "Server = ftp.example.org \r\n"
                       "Port=2121\r\n"
                       "Quoted=\"  padded  \"\r\n"
                       "Dir=/pub\r\n"
                       "\r\n"
                       "[Other]\r\n"));

  // A file that is not there reads as one without sections, and reading does not create it.
  TIniFile missing(TempPath(QStringLiteral("none.ini")));
  QStringList none;
  missing.ReadSections(none);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(TempPath(QStringLiteral("none.ini"))));
}

TEST_F(FilesTest, IniFileSaveFailureRaisesAndKeepsTheOldFile) {
  Write(QStringLiteral("ro"), "x");  // a file where the ini's folder should be
  TIniFile nowhere(TempPath(QStringLiteral("ro/partner.ini")));
  // With a plain file named ro in the way, no folder can be made there, so the write fails whoever
  // runs the test.
  EXPECT_THROW(nowhere.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")), EIniFileException);

  const QByteArray old = "[S]\r\nk=old\r\n";
  Write(QStringLiteral("partner.ini"), old);
  TIniFile ini(TempPath(QStringLiteral("partner.ini")));
  {
    // The old file has 12 bytes, so the limit is 16, while the new text needs 73: 5 for the header
    // line and 68 for the key with its 64 letters. The save is bound to fail part way.
    tabrix::test::ScopedFileSizeLimit small(old.size() + 4);
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QString(64, QLatin1Char('n'))), EIniFileException);
  }
  // The failed save has not shortened or emptied the file.
  EXPECT_EQ(Read(QStringLiteral("partner.ini")), old);
  // The failed write stays pending and goes out with the next save.
  ini.WriteString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("2"));
  // Both changes are there: the long value whose save failed and the short one that triggered this
  // save.
  EXPECT_EQ(Read(QStringLiteral("partner.ini")), "[S]\r\nk=" + QByteArray(64, 'n') + "\r\nj=2\r\n");
}

TEST_F(FilesTest, IniFileSeesTheFileAsItIsAndWritesOnlyItsChanges) {
  const QString path = TempPath(QStringLiteral("shared.ini"));
  Write(QStringLiteral("shared.ini"), "[S]\r\na=0\r\n");
  // Both objects are made while the file says a=0, so either would write back old values if it
  // saved its own picture of the whole file.
  TIniFile first(path), second(path);
  first.WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1"));
  second.WriteString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("2"));
  // The first object sees what the second wrote after it was made, so a read looks at the file as
  // it is now.
  EXPECT_EQ(first.ReadString(QStringLiteral("S"), QStringLiteral("b"), QString()), QStringLiteral("2"));
  // The deletion is held back until UpdateFile, which leaves time for the other object to change
  // the file in between.
  second.SetAutoSave(false);
  second.DeleteKey(QStringLiteral("S"), QStringLiteral("b"));
  first.WriteString(QStringLiteral("T"), QStringLiteral("c"), QStringLiteral("3"));
  second.UpdateFile();
  // The late save took away only b. It kept a=1 and section T, both written by the other object,
  // the latter while the deletion was waiting.
  EXPECT_EQ(Read(QStringLiteral("shared.ini")), "[S]\r\na=1\r\n[T]\r\nc=3\r\n");

  // A file that is there but cannot be read raises rather than reading empty.
  Write(QStringLiteral("shared.ini"), "[U]\r\n");
  // Must come after the last Write, which needs a file handle itself. It stays in force to the end
  // of the test.
  tabrix::test::ScopedNoFreeFileHandles noHandles;
  EXPECT_THROW(TIniFile{path}, EIniFileException);
  QStringList sections;
  // An object that had read the file before raises as well, rather than answering from what it
  // read earlier.
  EXPECT_THROW(first.ReadSections(sections), EIniFileException);
}

TEST_F(FilesTest, TextFilesKeepTheirEncoding) {
  // Bytes that are valid UTF-8 count as UTF-8, plain ASCII included, and a byte order mark is
  // remembered apart from the text. Anything else is taken as Windows-1252, where 0x80 is the euro
  // sign and 0x96 a dash; 0x81 and 0x8d have no character there and become the code points of the
  // same number. The literal after the mark is split because "caf" are hex digits and would be
  // read into the escape.
  struct Case {
    QByteArray bytes;
    TextEncoding encoding;
    QString text;
  } cases[] = {
      {"plain ascii", TextEncoding::Utf8, QStringLiteral("plain ascii")},
      {"caf\xc3\xa9", TextEncoding::Utf8, QString::fromUtf8("caf\xc3\xa9")},
      {"\xef\xbb\xbf" "caf\xc3\xa9", TextEncoding::Utf8Bom, QString::fromUtf8("caf\xc3\xa9")},
      {"caf\xe9 \x80 \x96", TextEncoding::Windows1252, QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x93")},
      {"\x81\x8d", TextEncoding::Windows1252, QString(QChar(0x81)) + QChar(0x8d)},
  };
  for (const Case& c : cases) {
    TextFileContents decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.encoding, c.encoding) << c.bytes.toStdString();
    EXPECT_EQ(decoded.text, c.text) << c.bytes.toStdString();
    // Decoding and encoding again must give the same bytes, or saving an unchanged page would
    // alter it.
    EXPECT_EQ(EncodeText(decoded.text, decoded.encoding), c.bytes) << "round trip of " << c.bytes.toStdString();
  }
  // A character the code page lacks turns into a question mark instead of being dropped or
  // failing.
  EXPECT_EQ(EncodeWindows1252(QStringLiteral("\u4e2d")), QByteArray("?"));
}

TEST_F(FilesTest, AtomicSaveReplacesWholeOrNotAtAll) {
  const QString path = TempPath(QStringLiteral("page.htm"));
  Write(QStringLiteral("page.htm"), "old");
  ::chmod(QFile::encodeName(path).constData(), 0640);
  QString error;
  ASSERT_TRUE(SaveFileAtomically(path, "new", &error)) << error.toStdString();
  EXPECT_EQ(Read(QStringLiteral("page.htm")), QByteArray("new"));
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions stay

  // Through a symbolic link the file it points at is replaced, the link stays.
  QFile::link(path, TempPath(QStringLiteral("link.htm")));
  ASSERT_TRUE(SaveFileAtomically(TempPath(QStringLiteral("link.htm")), "via link", &error));
  EXPECT_TRUE(QFileInfo(TempPath(QStringLiteral("link.htm"))).isSymLink());
  EXPECT_EQ(Read(QStringLiteral("page.htm")), QByteArray("via link"));

  // Down a chain of links, relative ones too, to a file not made yet.
  QDir().mkpath(TempPath(QStringLiteral("real")));
  // The link holds a relative path, which counts from the folder the link is in, not from the
  // current folder.
  QFile::link(QStringLiteral("real/end.htm"), TempPath(QStringLiteral("middle.htm")));
  QFile::link(TempPath(QStringLiteral("middle.htm")), TempPath(QStringLiteral("first.htm")));
  // first.htm leads to middle.htm and that to real/end.htm, which does not exist yet. The save has
  // to create the last one and leave both links in place.
  ASSERT_TRUE(SaveFileAtomically(TempPath(QStringLiteral("first.htm")), "chained", &error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(TempPath(QStringLiteral("first.htm"))).isSymLink());
  EXPECT_TRUE(QFileInfo(TempPath(QStringLiteral("middle.htm"))).isSymLink());
  EXPECT_EQ(Read(QStringLiteral("real/end.htm")), QByteArray("chained"));

  // A save does not make missing folders; it fails and says why.
  EXPECT_FALSE(SaveFileAtomically(TempPath(QStringLiteral("no/such/dir/x.htm")), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  // Temporaries for page.htm would be hidden files in the same folder, and none may be left from
  // the saves above.
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral(".page.htm.*")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(FilesTest, AtomicSaveGivesNewFilesTheUmaskMode) {
  // umask can only be read by setting it, so it is set to 0 for a moment to get the old value. It
  // belongs to the whole process and is put back at the end.
  const mode_t saved = ::umask(0);
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002), mode_t(0)}) {
    ::umask(mask);
    // The name carries the mask in three octal digits, as in new022.htm. Each round needs a new
    // file, since saving over an old one keeps the old permissions.
    const QString name = QStringLiteral("new%1.htm").arg(mask, 3, 8, QLatin1Char('0'));
    ASSERT_TRUE(SaveFileAtomically(TempPath(name), "x"));
    struct stat st {};
    ::stat(QFile::encodeName(TempPath(name)).constData(), &st);
    // For example 0666 without 022 is 0644, and without 077 it is 0600.
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "umask " << std::oct << mask;
    EXPECT_EQ(NewFileMode(), int(0666 & ~mask));
  }
  ::umask(saved);
}

// A name the program writes as its own: whatever stands there, a link of
// any kind included, is replaced by the new file and never written through;
// only the file written there is removed, never what took its place since.
TEST_F(FilesTest, AnOwnFileReplacesALinkAtItsNameAndOnlyWhatWasWrittenIsRemoved) {
  for (const test::TLinkedOwnName::TKind kind : test::TLinkedOwnName::kKinds) {
    SCOPED_TRACE(test::TLinkedOwnName::KindName(kind));
    const test::TLinkedOwnName folder(TempPath(QStringLiteral("own")), kind, QStringLiteral("~txprev.htm"));
    QString error;
    ASSERT_TRUE(WriteOwnFile(folder.Link(), QByteArray("the page"), &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(folder.Link()).isSymLink());
    EXPECT_EQ(test::ReadTestFile(folder.Link()), QByteArray("the page"));
    // Asked after the write and again after the removal, because either could have gone through
    // the link to the file behind it.
    folder.ExpectTargetUntouched();
    EXPECT_TRUE(RemoveOwnFile(folder.Link()));
    // exists() follows links and is false for one that leads nowhere, so a link left at the name
    // has to be asked for separately.
    EXPECT_FALSE(QFileInfo(folder.Link()).exists() || QFileInfo(folder.Link()).isSymLink());
    folder.ExpectTargetUntouched();
  }
  const QString own = TempPath(QStringLiteral("own/~txprev.htm"));
  // Two things that may take the name after the program's file is gone: a plain file and a link.
  const std::function<void()> puts[] = {
      [&] { test::WriteTestFile(own, "the user's own"); },
      [&] { ASSERT_EQ(::symlink("../notes.html", QFile::encodeName(own).constData()), 0); },
  };
  for (const auto& put : puts) {
    // The program writes its file, the file disappears without the program, and something else
    // takes its name. The name alone must then not be enough for a removal.
    ASSERT_TRUE(WriteOwnFile(own, QByteArray("the page")));
    ASSERT_TRUE(QFile::remove(own));
    put();
    EXPECT_FALSE(RemoveOwnFile(own));
    EXPECT_TRUE(QFileInfo(own).isSymLink() || QFileInfo(own).exists());
    // Clears the name for the next round, as RemoveOwnFile has rightly left it alone.
    QFile::remove(own);
  }
  // The program has used this name before, but this file was made by other means, so it has to
  // stay.
  test::WriteTestFile(own, "never written by the program");
  EXPECT_FALSE(RemoveOwnFile(own));
  EXPECT_EQ(test::ReadTestFile(own), QByteArray("never written by the program"));
}

TEST_F(FilesTest, ProgramFolderIsSeededWithoutOverwriting) {
  const QString shipped = TempPath(QStringLiteral("shipped"));
  QDir().mkpath(shipped + QStringLiteral("/Template"));
  Write(QStringLiteral("shipped/Template/Normal.tpl"), "shipped");
  Write(QStringLiteral("shipped/links.txt"), "shipped");
  const QString home = TempPath(QStringLiteral("home"));
  QDir().mkpath(home);
  // Already in the home folder before the first start, with a text that tells it from the shipped
  // file of the same name.
  Write(QStringLiteral("home/links.txt"), "mine");

  qputenv("TABRIX_DATA_DIR", shipped.toLocal8Bit());
  qputenv("TABRIX_HOME", home.toLocal8Bit());
  // Comes after both variables are set, so that the paths are worked out anew from them and not
  // kept from an earlier test.
  ResetAppPathsForTesting();
  EXPECT_EQ(AppDir(), home + QLatin1Char('/'));
  EXPECT_EQ(Read(QStringLiteral("home/Template/Normal.tpl")), QByteArray("shipped"));
  EXPECT_EQ(Read(QStringLiteral("home/links.txt")), QByteArray("mine"));
  // The search ignores case but returns the path as it is spelled on disk, and it points to the
  // shipped file, not to the copy in the home folder.
  EXPECT_EQ(FindShippedFile(QStringLiteral("template/NORMAL.TPL")), shipped + QStringLiteral("/Template/Normal.tpl"));
  EXPECT_EQ(FindShippedFile(QStringLiteral("nothing.txt")), QString());

  const QString temp = PrivateTempDir();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(temp).constData(), &st), 0);
  // Only the owner may enter or list the temporary folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  qunsetenv("TABRIX_DATA_DIR");
  ResetAppPathsForTesting();
}

// The folders the document and image defaults name are there from the first
// start; one the user made in another case is the one used.
TEST_F(FilesTest, ProgramFolderHoldsTheDocumentFoldersTheDefaultsName) {
  const QString fresh = TempPath(QStringLiteral("fresh"));
  const QString older = TempPath(QStringLiteral("older"));
  QDir().mkpath(older + QStringLiteral("/htmlfiles/multimedia"));
  // Both rounds below change this variable, so its value is kept and put back at the end for the
  // tests that follow.
  const QByteArray before = qgetenv("TABRIX_HOME");
  for (const QString& home : {fresh, older}) {
    qputenv("TABRIX_HOME", home.toLocal8Bit());
    ResetAppPathsForTesting();
    AppDir();
  }
  for (const char* folder : {"HTMLFiles", "HTMLFiles/Graphics", "HTMLFiles/Multimedia"})
    EXPECT_TRUE(QFileInfo(fresh + QLatin1Char('/') + QLatin1String(folder)).isDir()) << folder;
  // Graphics was missing and has been added inside the user's htmlfiles.
  EXPECT_TRUE(QFileInfo(older + QStringLiteral("/htmlfiles/Graphics")).isDir());
  // The folder made in another case is the one, beside the shipped folders.
  QStringList documentFolders = QDir(older).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Keeps each spelling of the name and drops the rest, so a second folder called HTMLFiles next
  // to htmlfiles would show up in the comparison.
  documentFolders.removeIf([](const QString& name) { return name.compare("htmlfiles", Qt::CaseInsensitive) != 0; });
  EXPECT_EQ(documentFolders, QStringList{"htmlfiles"});
  EXPECT_EQ(QDir(older + QStringLiteral("/htmlfiles")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{"Graphics", "multimedia"}));
  qputenv("TABRIX_HOME", before);
  ResetAppPathsForTesting();
}

TEST(MessageDlgTest, HookAnswersAndWithoutScreenTheSafestButtonWins) {
  // With nobody to ask, the answer is the one that changes least: Cancel where there is such a
  // button, otherwise No, and OK only where it is the sole button.
  EXPECT_EQ(MessageDlg(QStringLiteral("Save changes?"), mtConfirmation, mbYesNoCancel), mrCancel);
  EXPECT_EQ(MessageDlg(QStringLiteral("Replace?"), mtConfirmation, mbYes | mbNo), mrNo);
  EXPECT_EQ(MessageDlg(QStringLiteral("Done"), mtInformation, mbOK), mrOk);
  {
    tabrix::test::ScopedMessageAnswer answer(mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("Save changes?"), mtConfirmation, mbYesNoCancel), mrYes);
    // The prepared answer also records each question, so this shows that one call asks once.
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked()[0].caption, QStringLiteral("Confirm"));
  }
  QDialog form;
  // Without a hook and without a screen the dialog counts as cancelled rather than waiting for
  // someone to close it.
  EXPECT_EQ(ShowModal(form), mrCancel);
  // The hook stands in for the user: it closes the dialog itself, and what it returns becomes the
  // result of ShowModal.
  SetModalHook([](QDialog& d) {
    d.done(mrYes);
    return d.result();
  });
  EXPECT_EQ(ShowModal(form), mrYes);
  // The hook outlives this test unless it is taken out, and would then answer dialogs in others.
  SetModalHook({});
}
