// The thumbnail table: the table text to the byte, row breaks, thumbnail
// names and pictures, copies of the originals, stopping, the folder checks
// and Finish against a document that is missing, untitled or saved.
#include "imaging/fThumbnailToHTML.h"
#include "imaging/Wizard.h"
#include "imaging/uImageWriters.h"
#include "imaging/uThumbnailTable.h"
#include "scout/uImageDecoders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

// Checks the thumbnail table from the builder up to the wizard, with real picture files in a
// temporary folder. WritePicture makes the sources, TThumbnailTableBuilder turns a folder into
// thumbnails and table text, and FinishThumbnailTable runs it against a document and inserts the
// result. FakeDocument stands for that document and records what was inserted, while
// ScopedMessageAnswer answers the message boxes and keeps their texts. The page's path matters
// throughout, because the links in the table are relative to its folder.
void WritePicture(const QString& path, int w, int h, QColor colour = Qt::blue) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  // Qt reads GIF but has no writer for it, so the picture goes through the project's own writer as
  // one palette colour, with index 0 for all pixels.
  if (path.endsWith(QLatin1String(".gif"))) {
    TIndexedImage indexed;
    indexed.Width = w;
    indexed.Height = h;
    indexed.Indices.assign(size_t(w) * size_t(h), 0);
    indexed.Palette.Count = 1;
    indexed.Palette.Entries[0] = RGBToColor(colour.red(), colour.green(), colour.blue());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WriteGif(indexed, -1));
    return;
  }
  // For these two endings the format is named outright; for the others a null format lets QImage
  // go by the file name.
  const bool jpeg = path.endsWith(QLatin1String(".jpe")) || path.endsWith(QLatin1String(".jpeg"));
  ASSERT_TRUE(image.save(path, jpeg ? "JPEG" : nullptr));
}

// Appends zero bytes until the file has exactly the given size. It can only grow a file, so one
// that is already larger fails the check. The zeros follow the end of the picture data and leave
// the image readable.
void PadTo(const QString& path, qint64 size) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  ASSERT_LE(file.size(), size);
  file.write(QByteArray(int(size - file.size()), '\0'));
}

// An empty Name is a document not saved yet. Inserts counts the insertions, so a test can tell a
// run that inserted nothing from one that inserted the same text again.
class FakeDocument : public IThumbnailTableDocument {
 public:
  bool Open = true;
  QString Name;
  QString SavedAsName;
  QString Inserted;
  int Inserts = 0;
  bool Exists() override { return Open; }
  QString FileName() override { return Name; }
  // An empty SavedAsName plays the user cancelling Save As. Otherwise the document takes that
  // name, and later runs find it saved.
  bool SaveAs() override {
    if (SavedAsName.isEmpty()) return false;
    Name = SavedAsName;
    return true;
  }
  void SetSelText(const QString& text) override {
    Inserted = text;
    ++Inserts;
  }
};

class ThumbnailTable : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  // Pictures a.png and b.png (red) in "img", someone else's file under the
  // name taken in "out", and options that copy the originals to "out".
  TThumbnailTableOptions CopyOntoATakenName(const QString& taken) {
    QDir(dir_.path()).mkdir(QStringLiteral("img"));
    QDir(dir_.path()).mkdir(QStringLiteral("out"));
    WritePicture(Path(QStringLiteral("img/a.png")), 20, 20);
    WritePicture(Path(QStringLiteral("img/b.png")), 20, 20, Qt::red);
    // The file is closed when the function returns, so its content is on disk before a builder
    // looks at the folder.
    QFile other(Path(QStringLiteral("out/") + taken));
    EXPECT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("someone else's picture");
    TThumbnailTableOptions options;
    options.ImageDir = Path(QStringLiteral("img"));
    options.ThumbDir = Path(QStringLiteral("out"));
    options.CopyOriginals = true;
    return options;
  }
  QTemporaryDir dir_;
};

TEST_F(ThumbnailTable, TwoImagesGiveTheTableToTheByte) {
  QDir(dir_.path()).mkdir(QStringLiteral("img"));
  WritePicture(Path(QStringLiteral("img/a.gif")), 100, 80);
  // A fixed length lets the expected text state the size as 1234.
  PadTo(Path(QStringLiteral("img/a.gif")), 1234);
  WritePicture(Path(QStringLiteral("img/b.jpg")), 30, 20);
  // The length of a JPEG depends on the encoder, so it is measured and filled in for %1.
  const qint64 bSize = QFileInfo(Path(QStringLiteral("img/b.jpg"))).size();
  TThumbnailTableOptions options;
  options.ImageDir = Path(QStringLiteral("img"));
  // Thumbnails go into the picture folder itself. Two files written at the end show that they were
  // not taken for further pictures.
  options.ThumbDir = Path(QStringLiteral("img"));
  TThumbnailTableBuilder builder(options, Path(QStringLiteral("index.htm")));
  ASSERT_TRUE(builder.Run());
  // The links start with img/ because index.htm lies one folder above. WIDTH and HEIGHT give the
  // 70 x 70 thumbnail, while the line below the name and size gives the original's dimensions.
  const QString expected = QStringLiteral(
      "<TABLE>\r\n\t<TR>\r\n"
      "\t\t<TD>\r\n"
      "\t\t\t<CENTER><A HREF=\"img/a.gif\"><IMG SRC=\"img/thumb_a_gif.gif\" WIDTH=\"70\" HEIGHT=\"70\" "
      "BORDER=\"0\"></A></CENTER>\r\n"
      "\t\t\t<CENTER><BR>a.gif</CENTER>\r\n\t\t\t<CENTER><BR>1234</CENTER>\r\n\t\t\t<CENTER><BR>100x80</CENTER>\r\n"
      "\t\t</TD>\r\n"
      "\t\t<TD>\r\n"
      "\t\t\t<CENTER><A HREF=\"img/b.jpg\"><IMG SRC=\"img/thumb_b_jpg.gif\" WIDTH=\"70\" HEIGHT=\"70\" "
      "BORDER=\"0\"></A></CENTER>\r\n"
      "\t\t\t<CENTER><BR>b.jpg</CENTER>\r\n\t\t\t<CENTER><BR>%1</CENTER>\r\n\t\t\t<CENTER><BR>30x20</CENTER>\r\n"
      "\t\t</TD>\r\n"
      "\t</TR>\r\n</TABLE>\r\n")
                               .arg(bSize);
  EXPECT_EQ(builder.Text(), expected);
  EXPECT_EQ(builder.Written().size(), 2);
}

TEST_F(ThumbnailTable, NineImagesInFourColumnsBreakBeforeTheFifthAndNinth) {
  TThumbnailTableOptions options;
  options.ImageDir = dir_.path();
  options.ThumbDir = Path(QStringLiteral("thumbs"));
  options.ShowFileName = options.ShowFileSize = options.ShowImageSize = false;
  options.Border = true;
  QDir().mkpath(options.ThumbDir);
  TThumbnailTableBuilder builder(options, Path(QStringLiteral("page.htm")));
  // Cells are added directly, without Run(), so no picture files are needed.
  for (int i = 0; i < 9; ++i) builder.AppendCell({QStringLiteral("l"), QStringLiteral("t"), {}, 0, 0, 0});
  const QStringList lines = builder.Lines();
  QList<int> breaks;
  int cells = 0;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i] == QLatin1String("\t\t<TD>")) ++cells;
    // A row end followed at once by a row start is a break, noted with the number of cells before
    // it. Nine cells in rows of four give 4 and 8.
    if (lines[i] == QLatin1String("\t</TR>") && i + 1 < lines.size() && lines[i + 1] == QLatin1String("\t<TR>"))
      breaks << cells;
  }
  EXPECT_EQ(breaks, (QList<int>{4, 8}));
  // A column count of 0 is held to 1: every cell its own row, nothing divides by it.
  options.Columns = 0;
  TThumbnailTableBuilder single(options, Path(QStringLiteral("page.htm")));
  for (int i = 0; i < 3; ++i) single.AppendCell({QStringLiteral("l"), QStringLiteral("t"), {}, 0, 0, 0});
  // Three rows have two breaks between them. The opening of the first row is not counted, as it is
  // not a line of its own here.
  EXPECT_EQ(single.Lines().count(QStringLiteral("\t<TR>")), 2);
}

TEST_F(ThumbnailTable, ThumbnailNamesPicturesAndEscapedNames) {
  // The old extension becomes part of the name, cut to three characters, so jpeg turns into jpe.
  // The flag chooses .jpg or .gif for the new one.
  EXPECT_EQ(ThumbnailFileName(QStringLiteral("photo.jpeg"), true), QStringLiteral("thumb_photo_jpe.jpg"));
  // The folder is dropped and only the last dot separates the extension, so a.b stays whole.
  EXPECT_EQ(ThumbnailFileName(QStringLiteral("/x/a.b.gif"), false), QStringLiteral("thumb_a.b_gif.gif"));
  WritePicture(Path(QStringLiteral("photo.jpeg")), 200, 100, Qt::red);
  // Shortened to three characters, this extension and the one above are the same, which makes the
  // two thumbnail names collide.
  WritePicture(Path(QStringLiteral("photo.jpe")), 200, 100, Qt::red);
  WritePicture(Path(QStringLiteral("small & <odd>.png")), 10, 10, Qt::red);
  TThumbnailTableOptions options;
  options.ImageDir = dir_.path();
  options.ThumbDir = Path(QStringLiteral("t"));
  options.Jpeg = false;
  // Black margins can be told from the red pictures by a single pixel.
  options.Background = QColor(0, 0, 0);
  QDir().mkpath(options.ThumbDir);
  TThumbnailTableBuilder builder(options, Path(QStringLiteral("page.htm")));
  ASSERT_TRUE(builder.Run());
  // Two images giving one name: the later one gets a number.
  EXPECT_EQ(builder.Written(),
            (QStringList{Path(QStringLiteral("t/thumb_photo_jpe.gif")), Path(QStringLiteral("t/thumb_photo_jpe-2.gif")),
                         Path(QStringLiteral("t/thumb_small & <odd>_png.gif"))}));
  EXPECT_TRUE(builder.Text().contains(QStringLiteral("<CENTER><BR>small &amp; &lt;odd&gt;.png</CENTER>")));
  // A small picture is centred at its own size on the background, not enlarged.
  const QImage small = scout::ReadGIFImage(Path(QStringLiteral("t/thumb_small & <odd>_png.gif")));
  ASSERT_EQ(small.size(), QSize(70, 70));
  // Ten pixels centred in seventy leave (70 - 10) / 2 = 30 on either side, so column 29 is still
  // background and 30 is the first red one.
  EXPECT_EQ(QColor(small.pixel(35, 35)), QColor(Qt::red));
  EXPECT_EQ(QColor(small.pixel(29, 35)), QColor(Qt::black));
  EXPECT_EQ(QColor(small.pixel(30, 30)), QColor(Qt::red));
  // A 200 x 100 picture fills the width between rows 17.5 and 52.5.
  const QImage wide = scout::ReadGIFImage(Path(QStringLiteral("t/thumb_photo_jpe.gif")));
  EXPECT_EQ(QColor(wide.pixel(35, 10)), QColor(Qt::black));
  // Scaled by 0.35 the picture is 70 x 35, which leaves 17.5 rows above and below. Row 10 is
  // therefore margin and row 19 just inside. The limit of 200 allows for slight changes from
  // scaling.
  EXPECT_GT(qRed(wide.pixel(35, 35)), 200);
  EXPECT_GT(qRed(wide.pixel(0, 19)), 200);
}

TEST_F(ThumbnailTable, CopiesNeverOverwriteAndADifferentFileKeepsTheOriginalLinked) {
  // Only b.png is taken in the target folder: a.png is copied and its link points to the copy,
  // while b.png keeps its link to the original and is listed as not copied.
  const TThumbnailTableOptions options = CopyOntoATakenName(QStringLiteral("b.png"));
  TThumbnailTableBuilder builder(options, Path(QStringLiteral("index.htm")));
  ASSERT_TRUE(builder.Run());
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("out/a.png"))));
  EXPECT_TRUE(builder.Text().contains(QStringLiteral("<A HREF=\"out/a.png\">")));
  EXPECT_TRUE(builder.Text().contains(QStringLiteral("<A HREF=\"img/b.png\">")));
  EXPECT_EQ(builder.NotCopied(), QStringList{QStringLiteral("b.png")});
  // The link alone would not show an overwrite, so the other file's content is read back.
  QFile kept(Path(QStringLiteral("out/b.png")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("someone else's picture"));
  EXPECT_TRUE(NotCopiedMessage(builder.NotCopied()).endsWith(QStringLiteral("\r\nb.png")));
}

// The wizard closed while it builds stops the run: no box about copies
// comes up after it.
TEST_F(ThumbnailTable, AStoppedRunShowsNoBoxAboutOriginalsNotCopied) {
  // The run stops after a.png, whose copy is refused.
  const TThumbnailTableOptions options = CopyOntoATakenName(QStringLiteral("a.png"));
  FakeDocument doc;
  doc.Name = Path(QStringLiteral("index.htm"));
  for (const bool stop : {true, false}) {
    // Made anew in each pass, so the count belongs to that run alone.
    ScopedMessageAnswer boxes;
    EXPECT_TRUE(FinishThumbnailTable(options, doc, {}, [stop] { return stop; }));
    EXPECT_EQ(boxes.Asked().size(), stop ? 0u : 1u) << stop;
  }
  // Both runs return true, but only the one that was not stopped inserts its table.
  EXPECT_EQ(doc.Inserts, 1);
}

TEST_F(ThumbnailTable, FolderChecksMakeMissingFoldersAndNameTheFirstFault) {
  // Blanks alone count as no folder given.
  EXPECT_EQ(ValidateThumbnailFolders(QStringLiteral("  "), dir_.path()),
            QStringLiteral("You have not specified the directory where your images are located."));
  EXPECT_EQ(ValidateThumbnailFolders(dir_.path(), QString()),
            QStringLiteral("You have not specified the directory where you wish to save the thumbnails."));
  const QString made = Path(QStringLiteral("new/deeper"));
  // An empty result means no fault. The missing folder is made along with its missing parent.
  EXPECT_EQ(ValidateThumbnailFolders(dir_.path(), made), QString());
  EXPECT_TRUE(QFileInfo(made).isDir());
  // A plain file cannot have a folder beneath it, so file/sub can neither exist nor be created.
  QFile blocker(Path(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(ValidateThumbnailFolders(Path(QStringLiteral("file/sub")), made),
            QStringLiteral("The directory where your images should be located does not exist, and could not be "
                           "created."));
}

TEST_F(ThumbnailTable, FinishNeedsASavedDocumentAndInsertsNothingWhenStopped) {
  WritePicture(Path(QStringLiteral("a.png")), 20, 20);
  WritePicture(Path(QStringLiteral("b.png")), 20, 20);
  TThumbnailTableOptions options;
  options.ImageDir = dir_.path();
  options.ThumbDir = Path(QStringLiteral("t"));
  QDir().mkpath(options.ThumbDir);
  FakeDocument doc;
  // Without an open document Finish returns false before there is anything to save or insert.
  doc.Open = false;
  EXPECT_FALSE(FinishThumbnailTable(options, doc, {}, {}));
  doc.Open = true;
  {
    ScopedMessageAnswer cancel(mrCancel);
    // The document has no name yet, so the user is asked to save it first. Cancelling that box
    // ends the attempt.
    EXPECT_FALSE(FinishThumbnailTable(options, doc, {}, {}));
    ASSERT_EQ(cancel.Asked().size(), 1u);
    EXPECT_EQ(cancel.Asked()[0].text,
              QStringLiteral("Your document must be saved before the Thumbnail Page can be created."));
  }
  {
    ScopedMessageAnswer ok(mrOk);
    // OK leads on to SaveAs(), which fails while SavedAsName is empty. Once it is set, the same
    // call goes through and inserts the table.
    EXPECT_FALSE(FinishThumbnailTable(options, doc, {}, {}));  // Save As cancelled
    doc.SavedAsName = Path(QStringLiteral("saved.htm"));
    EXPECT_TRUE(FinishThumbnailTable(options, doc, {}, {}));
  }
  EXPECT_EQ(doc.Inserts, 1);
  EXPECT_TRUE(doc.Inserted.contains(QStringLiteral("t/thumb_b_png.gif")));
  // Stopped after the first image: nothing inserted, the thumbnail written stays.
  QDir(options.ThumbDir).removeRecursively();
  QDir().mkpath(options.ThumbDir);
  // Stopping counts as handled, so the result is true although nothing was inserted. The request
  // is honoured only after a.png has been written.
  EXPECT_TRUE(FinishThumbnailTable(options, doc, {}, [] { return true; }));
  EXPECT_EQ(doc.Inserts, 1);
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("t/thumb_a_png.gif"))));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("t/thumb_b_png.gif"))));
}

// Thumbnails that cannot be written are a failure the user is told of, with
// the system's reason: when none could be written nothing goes in and the
// wizard stays open; when some could, the table of those goes in and the
// box names the others. Real installed pictures; a folder occupying one
// thumbnail's name and a file-size cap stand for a folder root may write.
TEST_F(ThumbnailTable, ThumbnailsThatCannotBeWrittenAreReportedNotInsertedAsDone) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("pics")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("thumbs")));
  // The test relies on these two pictures being installed. The assertion stops it and names the
  // one that could not be copied.
  for (const char* installed : {"/usr/share/pixmaps/debian-logo.png", "/usr/share/pixmaps/openbox.png"})
    ASSERT_TRUE(QFile::copy(QLatin1String(installed), Path(QStringLiteral("pics/")) + QFileInfo(installed).fileName()))
        << installed;
  TThumbnailTableOptions options;
  options.ImageDir = Path(QStringLiteral("pics"));
  options.ThumbDir = Path(QStringLiteral("thumbs"));
  FakeDocument doc;
  doc.Name = Path(QStringLiteral("index.htm"));
  {
    ScopedMessageAnswer boxes;
    // The cap lasts for this block only. Under it both thumbnails fail, and a single box names
    // them together.
    ScopedFileSizeLimit limit(8);
    EXPECT_FALSE(FinishThumbnailTable(options, doc, {}, {}));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].type, mtError);
    EXPECT_TRUE(boxes.Asked()[0].text.contains(QStringLiteral("thumb_debian-logo_png.gif")));
    EXPECT_TRUE(boxes.Asked()[0].text.contains(QStringLiteral("thumb_openbox_png.gif")));
  }
  EXPECT_EQ(doc.Inserts, 0);
  // A folder already bears the name of the openbox thumbnail, so opening that path for writing
  // fails, while the other thumbnail can now be written.
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("thumbs/thumb_openbox_png.gif"))));
  {
    ScopedMessageAnswer boxes;
    EXPECT_TRUE(FinishThumbnailTable(options, doc, {}, {}));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_TRUE(boxes.Asked()[0].text.contains(QStringLiteral("thumb_openbox_png.gif")));
    EXPECT_FALSE(boxes.Asked()[0].text.contains(QStringLiteral("debian")));
  }
  EXPECT_EQ(doc.Inserts, 1);
  EXPECT_TRUE(doc.Inserted.contains(QStringLiteral("thumbs/thumb_debian-logo_png.gif")));
  // The table leaves out the picture whose thumbnail failed, so it has no link to an image that
  // does not exist.
  EXPECT_FALSE(doc.Inserted.contains(QStringLiteral("openbox")));
}

TEST_F(ThumbnailTable, TheWizardChecksFoldersOnLeavingPageTwo) {
  FakeDocument doc;
  doc.Name = Path(QStringLiteral("index.htm"));
  // The form keeps a pointer to doc, which is declared first and so outlives it.
  TfrmThumbnailToHTML form(nullptr, &doc);
  TWizard* wizard = form.wizThumbNail;
  EXPECT_EQ(wizard->ActivePage(), form.WizardPage1);
  QPushButton* next = wizard->Button(TWizardButtonID::wbNext);
  next->click();
  ASSERT_EQ(wizard->ActivePage(), form.WizardPage2);
  {
    // Answers the error box, which would otherwise wait for a user. Both folder fields are still
    // empty, so the move is refused and page 2 stays.
    ScopedMessageAnswer answer;
    next->click();
    EXPECT_EQ(wizard->ActivePage(), form.WizardPage2);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked()[0].type, mtError);
  }
  WritePicture(Path(QStringLiteral("a.png")), 20, 20);
  form.txtDirectory->setText(dir_.path());
  // This folder does not exist yet; leaving page 2 has to create it.
  form.txtDestDir->setText(Path(QStringLiteral("thumbs")));
  next->click();
  EXPECT_EQ(wizard->ActivePage(), form.WizardPage3);
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("thumbs"))).isDir());
  // Two clicks pass pages 3 and 4. On page 5 the same button has become Finish, so the next click
  // builds the table and accepts the dialog.
  next->click();
  next->click();
  ASSERT_EQ(wizard->ActivePage(), form.WizardPage5);
  EXPECT_EQ(next->text(), QStringLiteral("&Finish"));
  next->click();
  EXPECT_EQ(form.result(), int(QDialog::Accepted));
  EXPECT_TRUE(doc.Inserted.startsWith(QStringLiteral("<TABLE>\r\n\t<TR>\r\n")));
  // The page lies in the picture folder itself, so the link is the bare file name and only the
  // thumbnail has a folder in front.
  EXPECT_TRUE(doc.Inserted.contains(QStringLiteral("<A HREF=\"a.png\"><IMG SRC=\"thumbs/thumb_a_png.gif\"")));
}

}  // namespace
}  // namespace tabrix::test
