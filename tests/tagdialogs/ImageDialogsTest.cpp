// The image dialog and the image wizard: the tag read into the boxes and
// written back, the preview's geometry, image files that do not read, the
// low-resolution copy, and the hand-over from the dialog to the wizard.

#include "support/TestSupport.h"
#include "support/InstalledMaterial.h"
#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fImage.h"
#include "tagdialogs/fImageMsg.h"
#include "tagdialogs/fImageWiz.h"
#include "tagdialogs/uImageFiles.h"
#include "tagdialogs/uImageModels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

using namespace tabrix;

namespace {

// A picture of the given size in two colours, saved in the format the name's
// extension asks for.
void WriteImage(const QString& path, int width, int height, const char* format = nullptr) {
  // The folder is made first because QImage::save does not create one. That lets the fixtures name
  // site/images/b.png without preparing anything.
  QDir().mkpath(QFileInfo(path).path());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  // The upper half is painted red over the cyan fill, with the row count rounded down: a height of
  // 80 gives rows 0 to 39 red, a height of 5 gives rows 0 and 1.
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(200, 40, 40));
  // A null format leaves the choice to the file's extension, a given one overrides it. In a helper
  // a failed ASSERT leaves the helper, not the test that called it.
  ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// A file that cannot be opened and an empty file both come back as an empty array, which ReadJpeg
// relies on to turn them away.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing before writing, so an older and longer content leaves
// no tail. Unlike WriteImage, this does not create the folder.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The CRC-32 that PNG chunks carry, computed bit by bit from the low end. It is needed to give an
// altered header a matching checksum.
quint32 Crc32(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char ch : data) {
    crc ^= static_cast<quint8>(ch);
    // The subtraction turns the low bit into a mask: 1 becomes all ones and lets the polynomial
    // in, 0 stays 0 and leaves a plain shift.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// ---------------------------------------------------------------------------
// The preview

TEST(ImagePreview, PlacesTheImageInTheBox) {
  // The right and bottom values lie one past the last pixel. For 408 x 99 the scale is 204/408, so
  // 49.5 rows become 50 and the top is (198 - 50) / 2 = 74; for 100 x 50 the left is (204 - 100) /
  // 2 = 52.
  struct {
    int width, height;
    int left, top, right, bottom;
  } cases[] = {
      {408, 99, 0, 74, 204, 124},   // wider: scaled to the full width, centred down
      {100, 50, 52, 74, 152, 124},  // smaller: its own size round the centre
      {100, 396, 77, 0, 127, 198},  // taller: scaled to the full height, centred across
      {204, 198, 0, 0, 204, 198},   // exactly the box
      {0, 0, 0, 0, 204, 198},       // no size: the whole box
  };
  for (const auto& c : cases) {
    const QRect r = PreviewRect(c.width, c.height);
    // The far edges are built from left plus width because QRect::right() and bottom() give the
    // last pixel inside, one less than the table's values.
    EXPECT_EQ((std::array{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}),
              (std::array{c.left, c.top, c.right, c.bottom}))
        << c.width << " x " << c.height;
  }
}

class ImageFilesTest : public tabrix::test::FreshRegistryTest {};

TEST_F(ImageFilesTest, OnlyFilesThatDecodeGiveAPreviewAndASize) {
  const QString good = TempPath(QStringLiteral("good.png"));
  WriteImage(good, 300, 120);
  // The bytes of the good picture are the raw material for the two damaged ones below, so these
  // differ from a readable file only in the place that is altered.
  const QByteArray png = Bytes(good);
  // A JPEG under a GIF's name still reads: the content decides.
  const QString misnamed = TempPath(QStringLiteral("photo.gif"));
  WriteImage(misnamed, 40, 30, "JPEG");
  // Cut off after the header: the size reads, the picture does not.
  const QString truncated = TempPath(QStringLiteral("cut.png"));
  // The PNG signature takes 8 bytes and the header chunk 25, so 60 bytes hold the complete header
  // but not the complete picture data.
  WriteBytes(truncated, png.left(60));
  // A header that claims a picture far too large to hold.
  QByteArray huge = png;
  const QByteArray ihdr = QByteArray::fromHex("00030d4000030d40");  // 200000 x 200000
  // Offset 16 is where the width and height lie: 8 bytes of signature, 4 of chunk length and 4 of
  // chunk type come before them. Both are four bytes, high byte first.
  huge.replace(16, 8, ihdr);
  // The checksum covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, and is
  // stored behind them at offset 29. Without a new one the file could be turned down for a wrong
  // checksum, and the claimed size would not be tested.
  const quint32 crc = Crc32(huge.mid(12, 17));
  // The checksum is stored high byte first, so the shifts run 24, 16, 8, 0.
  for (int i = 0; i < 4; ++i) huge[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
  const QString lying = TempPath(QStringLiteral("huge.png"));
  WriteBytes(lying, huge);
  const QString text = TempPath(QStringLiteral("notes.png"));
  WriteBytes(text, "this is no picture");

  struct {
    QString path;
    bool valid;
    int width, height;
  } cases[] = {
      {good, true, 300, 120}, {misnamed, true, 40, 30}, {truncated, false, 0, 0},
      {lying, false, 0, 0},   {text, false, 0, 0},      {TempPath(QStringLiteral("absent.png")), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const TImagePreview preview = LoadImagePreview(c.path);
    EXPECT_EQ(preview.valid, c.valid);
    // For a file that does not decode the size must be 0 x 0 as well, even for the cut one, whose
    // header still states 300 x 120.
    EXPECT_EQ(preview.width, c.width);
    EXPECT_EQ(preview.height, c.height);
    if (c.valid) {
      // The finished preview has the size of the preview box whatever the image measures; 300 x
      // 120 and 40 x 30 give the same picture size.
      EXPECT_EQ(preview.picture.size(), QSize(kPreviewWidth, kPreviewHeight));
    }
  }
}

TEST_F(ImageFilesTest, ADamagedFileTypedInTheDialogLeavesTheBoxesAsTheyWere) {
  const QString good = TempPath(QStringLiteral("good.png"));
  WriteImage(good, 30, 20);
  WriteBytes(TempPath(QStringLiteral("bad.png")), Bytes(good).left(60));
  TfrmImage form;
  // The document only lends its folder here: page.htm itself is not written, but good.png and
  // bad.png are looked up beside it.
  form.Model.DocumentFile = TempPath(QStringLiteral("page.htm"));
  form.FormShow();
  form.scmbImgFileName->setEditText(QStringLiteral("good.png"));
  EXPECT_EQ(form.txtImgWidth->text(), QStringLiteral("30"));
  // The form is not shown in this test, so isVisible() would be false in any case; isHidden()
  // tells whether the preview itself was hidden.
  EXPECT_FALSE(form.pmimgPreview->isHidden());
  // The width is set to a value no file has. If the damaged file refilled the box it would not
  // stay 33, and if it cleared the boxes the height of 20 would be lost too.
  form.txtImgWidth->setText(QStringLiteral("33"));
  form.scmbImgFileName->setEditText(QStringLiteral("bad.png"));
  EXPECT_EQ(form.txtImgWidth->text(), QStringLiteral("33"));
  EXPECT_EQ(form.txtImgHeight->text(), QStringLiteral("20"));
}

// ---------------------------------------------------------------------------
// The image dialog's tag

class ImageDialogTest : public tabrix::test::FreshRegistryTest {
 protected:
  // One picture lies beside the page and one in a subfolder, which gives the two shapes of
  // relative link, a.png and images/b.png. The page is just a name: this fixture does not create
  // it.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    site_ = TempPath(QStringLiteral("site"));
    page_ = site_ + QStringLiteral("/page.htm");
    WriteImage(site_ + QStringLiteral("/a.png"), 120, 80);
    WriteImage(site_ + QStringLiteral("/images/b.png"), 16, 16);
  }
  QString site_, page_;
};

// Each case reads its tag into the boxes with FormShow, changes them as a user would and compares
// the tag CreateTag writes. Several edit functions change nothing and instead check what was read,
// so that reading and writing back are both covered.
TEST_F(ImageDialogTest, CreateTagWritesTheBoxesIntoTheTag) {
  struct Case {
    const char* name;
    const char* sourceTag;
    std::function<void(TImageModel&)> edit;
    QString result;
  };
  // The description of a newly chosen file states its size in bytes. That depends on the PNG
  // encoder, so it is measured here instead of being written into the expected text.
  const qint64 size = QFileInfo(site_ + QStringLiteral("/a.png")).size();
  const Case cases[] = {
      {"a new image chosen with the file button", "",
       [this](TImageModel& m) { m.ChooseFile(site_ + "/a.png", LoadImagePreview(site_ + "/a.png")); },
       QStringLiteral("<IMG SRC=\"a.png\" WIDTH=\"120\" HEIGHT=\"80\" BORDER=\"0\" ALT=\"a.png - %1 Bytes\">").arg(size)},
      {"a file in a subfolder is linked with /", "",
       [this](TImageModel& m) { m.Boxes.FileName = site_ + "/images/b.png"; },
       QStringLiteral("<IMG SRC=\"images/b.png\" BORDER=\"0\">")},
      {"an alignment keeps the tag's spelling and is written in place", "<img src=\"a.png\" align=\"left\">",
       [](TImageModel& m) { EXPECT_EQ(m.Boxes.AlignIndex, 1); },
       QStringLiteral("<img src=\"a.png\" align=\"Left\" BORDER=\"0\">")},
      {"a spacing of 0 is taken out", "<IMG SRC=\"a.png\" VSPACE=\"5\" HSPACE=\"4\">",
       [](TImageModel& m) { m.Boxes.VDist = "0"; },
       QStringLiteral("<IMG SRC=\"a.png\" HSPACE=\"4\" BORDER=\"0\">")},
      {"an empty file box gives the tag back unchanged", "<IMG SRC=\"a.png\" WIDTH=\"9\">",
       [](TImageModel& m) { m.Boxes.FileName.clear(); }, QStringLiteral("<IMG SRC=\"a.png\" WIDTH=\"9\">")},
      {"an empty selection and an empty file box", "", [](TImageModel&) {}, QStringLiteral("<IMG SRC=\"\">")},
      {"a file URL is read as its file", "",
       [this](TImageModel& m) {
         // A second model does the reading, since the case's own model starts from an empty tag.
         // The path it finds is then handed to the outer model, which links it relative to the
         // page.
         TImageModel read;
         read.SourceTag = "<IMG SRC=\"file://" + site_ + "/a.png\">";
         read.DocumentFile = page_;
         read.FormShow();
         EXPECT_EQ(read.Boxes.FileName, site_ + "/a.png");
         m.Boxes.FileName = read.Boxes.FileName;
       },
       QStringLiteral("<IMG SRC=\"a.png\" BORDER=\"0\">")},
      {"ALT reads a double quote as typed and writes it back escaped",
       "<IMG SRC=\"a.png\" BORDER=\"150\" ALT=\"say &quot;hi&quot; <now> &copy;\">",
       [](TImageModel& m) { EXPECT_EQ(m.Boxes.Description, QStringLiteral("say \"hi\" <now> &copy;")); },
       QStringLiteral("<IMG SRC=\"a.png\" BORDER=\"150\" ALT=\"say &quot;hi&quot; <now> &copy;\">")},
      {"a typed ALT with a quote and an ampersand", "<IMG SRC=\"a.png\">",
       [](TImageModel& m) { m.Boxes.Description = QStringLiteral("Tom & \"Jerry\""); },
       QStringLiteral("<IMG SRC=\"a.png\" BORDER=\"0\" ALT=\"Tom &amp; &quot;Jerry&quot;\">")},
      {"an address holding &amp; shows as the page means it and goes back as written",
       "<IMG SRC=\"http://example.org/p.cgi?a=1&amp;b=2\">",
       [](TImageModel& m) { EXPECT_EQ(m.Boxes.FileName, QStringLiteral("http://example.org/p.cgi?a=1&b=2")); },
       QStringLiteral("<IMG SRC=\"http://example.org/p.cgi?a=1&amp;b=2\" BORDER=\"0\">")},
      {"a file whose name holds & is found from its written name", "<IMG SRC=\"a&amp;b.png\">",
       [this](TImageModel& m) { EXPECT_EQ(m.Boxes.FileName, site_ + "/a&b.png"); },
       QStringLiteral("<IMG SRC=\"a&amp;b.png\" BORDER=\"0\">")},
      {"a typed address with an ampersand and quotes is written fit for the page", "<IMG SRC=\"a.png\">",
       [](TImageModel& m) { m.Boxes.FileName = QStringLiteral("http://example.org/p?a=1&b=\"2\""); },
       QStringLiteral("<IMG SRC=\"http://example.org/p?a=1&amp;b=&quot;2&quot;\" BORDER=\"0\">")},
      {"SRC is found after an earlier LOWSRC", "<IMG LOWSRC=\"a_sm.jpg\" SRC=\"images/b.png\">",
       [this](TImageModel& m) {
         // LOWSRC ends in the letters SRC and stands first, so a plain text search would hit it.
         // The name read must be the one of the real SRC, and the new name must replace that one
         // and leave LOWSRC alone.
         EXPECT_EQ(m.Boxes.FileName, site_ + "/images/b.png");
         m.Boxes.FileName = site_ + "/a.png";
       },
       QStringLiteral("<IMG LOWSRC=\"a_sm.jpg\" SRC=\"a.png\" BORDER=\"0\">")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImageModel model;
    model.SourceTag = QString::fromUtf8(c.sourceTag);
    model.DocumentFile = page_;
    model.FormShow();
    // The edit has to come after FormShow, which fills the boxes from the tag and would overwrite
    // what was set before.
    c.edit(model);
    EXPECT_EQ(model.CreateTag(), c.result);
  }
}

TEST_F(ImageDialogTest, ARelativeNameIsLookedUpBesideTheDocumentOnly) {
  const QString elsewhere = TempPath(QStringLiteral("work"));
  WriteImage(elsewhere + QStringLiteral("/stray.png"), 5, 5);
  const QString before = QDir::currentPath();
  // The current folder is moved to where stray.png exists, so a lookup that fell back on it would
  // find the file and fail the two checks that expect an empty answer.
  QDir::setCurrent(elsewhere);
  EXPECT_EQ(ImageFileOnDisk(QStringLiteral("a.png"), page_), site_ + QStringLiteral("/a.png"));
  EXPECT_EQ(ImageFileOnDisk(QStringLiteral("images/b.png"), page_), site_ + QStringLiteral("/images/b.png"));
  EXPECT_EQ(ImageFileOnDisk(QStringLiteral("stray.png"), page_), QString());
  // Without a document a relative name has no folder to start from and gives nothing, while the
  // file URL below is complete in itself and still resolves.
  EXPECT_EQ(ImageFileOnDisk(QStringLiteral("stray.png"), QString()), QString());
  EXPECT_EQ(ImageFileOnDisk(QStringLiteral("file://") + site_ + QStringLiteral("/a.png"), QString()), site_ + QStringLiteral("/a.png"));
  // The current folder belongs to the whole process and would carry over into later tests. The
  // checks above are EXPECTs, so a failing one still reaches this line.
  QDir::setCurrent(before);
}

// The first keys typed into the freshly opened dialog name the picture, also
// when the Advanced page was the last one shown.
TEST_F(ImageDialogTest, OpensWithTheFocusInTheFileNameBox) {
  TfrmImage form;
  // The other page is put in front before FormShow, which then has to bring back the page with the
  // file box for the focus to land there.
  form.pages->setCurrentIndex(1);
  form.Model.DocumentFile = page_;
  form.FormShow();
  form.show();
  form.activateWindow();
  // The window system may activate a window only some time after the call, so events are processed
  // for up to 100 rounds of at most 20 ms. If activation never comes, the focus check below
  // reports it.
  for (int i = 0; i < 100 && !form.isActiveWindow(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  // An editable combo box may hold the focus itself or pass it to the line edit inside it; both
  // count.
  EXPECT_TRUE(focused == form.scmbImgFileName || form.scmbImgFileName->isAncestorOf(focused))
      << focused->metaObject()->className() << " " << focused->objectName().toStdString();
  // The keys go to whatever widget has the focus, not straight to the file box, as they would for
  // a user.
  QTest::keyClicks(focused, QStringLiteral("a.png"));
  EXPECT_EQ(form.scmbImgFileName->currentText(), QStringLiteral("a.png"));
  EXPECT_EQ(form.txtImgWidth->text(), QStringLiteral("120")) << "the typed name is read as the file";
}

// A box holds 32767 characters: an inline picture's address and a long
// description left alone come back whole, and one the user edits is taken
// as edited.
TEST_F(ImageDialogTest, BoxesLeftAloneHandBackTextsLongerThanTheyHold) {
  // The prefix has 22 characters, so the address is 40022 long and the description 33000: both
  // exceed what a box holds.
  const QString address = QStringLiteral("data:image/png;base64,") + QString(40000, QLatin1Char('A'));
  const QString alt = QString(33000, QLatin1Char('d'));
  const QString tag = QStringLiteral("<IMG SRC=\"%1\" ALT=\"%2\">").arg(address, alt);
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "left alone");
    TfrmImage form;
    form.Model.SourceTag = tag;
    form.Model.DocumentFile = page_;
    form.FormShow();
    // Only the file box is edited. The description must still come back whole, so the two boxes
    // are tracked separately.
    if (edited) form.scmbImgFileName->setEditText(QStringLiteral("a.png"));
    form.done(QDialog::Accepted);
    if (edited) EXPECT_TRUE(form.Model.TagText.startsWith(QStringLiteral("<IMG SRC=\"a.png\"")));
    else EXPECT_TRUE(form.Model.TagText.startsWith(QStringLiteral("<IMG SRC=\"%1\"").arg(address)));
    EXPECT_TRUE(form.Model.TagText.contains(QStringLiteral("ALT=\"%1\"").arg(alt)));
  }
}

// The untitled document's question, answered through its real form.
class UntitledImageTest : public ImageDialogTest {
 protected:
  // The hook stands in for the user: it receives each form about to run modally, sets the check
  // box and clicks the button that matches the answer. Forms other than the question are cancelled
  // and not counted.
  void SetUp() override {
    ImageDialogTest::SetUp();
    previous_ = SetModalHook([this](QDialog& form) {
      auto* question = qobject_cast<TfrmImageMsg*>(&form);
      if (!question) return mrCancel;
      ++asked;
      // The box is set before the button is clicked because the click ends the question.
      question->chkNoShow->setChecked(noShow);
      (answer == mrYes ? question->butSave : answer == mrOk ? question->butOk : question->butCancel)->click();
      // Dialog results are turned into the mr values the caller expects: Accepted becomes mrOk and
      // Rejected mrCancel. Other results pass through as they are, which is how Save arrives.
      return question->result() == QDialog::Accepted ? mrOk : question->result() == QDialog::Rejected ? mrCancel : question->result();
    });
  }
  // The hook captures this fixture, so it is taken out before the fixture goes away.
  void TearDown() override {
    SetModalHook(previous_);
    ImageDialogTest::TearDown();
  }
  // No document file is given, which makes the document untitled. The file name is set after
  // FormShow, which fills the boxes from the tag.
  QString Run() {
    TfrmImage form;
    form.FormShow();
    form.Model.SaveDocumentAs = [this] { return savedAs; };
    form.Model.Boxes.FileName = site_ + QStringLiteral("/a.png");
    return form.Model.CreateTag();
  }
  int answer = mrOk;
  bool noShow = false;
  int asked = 0;
  QString savedAs;
  ModalHook previous_;
};

TEST_F(UntitledImageTest, EachAnswerOfTheQuestion) {
  // The expected address is encoded by QUrl, so the test holds also when the temporary folder's
  // path has characters that must be escaped.
  const QString url = QString::fromUtf8(QUrl::fromLocalFile(site_ + QStringLiteral("/a.png")).toEncoded());
  struct {
    const char* name;
    int answer;
    const char* savedAs;
    QString result;
  } cases[] = {
      {"Ok makes an absolute reference", mrOk, "", QStringLiteral("<IMG SRC=\"%1\" BORDER=\"0\">").arg(url)},
      {"Cancel inserts nothing", mrCancel, "", QString()},
      {"Save links relative to the new name", mrYes, "/page.htm", QStringLiteral("<IMG SRC=\"a.png\" BORDER=\"0\">")},
      {"Save given no name stays absolute", mrYes, "", QStringLiteral("<IMG SRC=\"%1\" BORDER=\"0\">").arg(url)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer = c.answer;
    // An empty string stands for a save dialog that gave no name.
    savedAs = *c.savedAs ? site_ + QString::fromUtf8(c.savedAs) : QString();
    // The fixture lives through the whole table, so the counter starts again for each case.
    asked = 0;
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(asked, 1);
    // With the box left unticked the option must stay on; otherwise the next case would no longer
    // be asked.
    EXPECT_TRUE(TabrixOptions().ShowImageMsg());
  }
}

TEST_F(UntitledImageTest, DontShowAgainSkipsTheQuestionLater) {
  noShow = true;
  const QString expected = QStringLiteral("<IMG SRC=\"%1\" BORDER=\"0\">").arg(QString::fromUtf8(QUrl::fromLocalFile(site_ + QStringLiteral("/a.png")).toEncoded()));
  EXPECT_EQ(Run(), expected);
  EXPECT_FALSE(TabrixOptions().ShowImageMsg());
  asked = 0;
  // If the question were asked again, Cancel would give an empty tag. Getting the same tag as
  // before shows that it was skipped.
  answer = mrCancel;
  EXPECT_EQ(Run(), expected);
  EXPECT_EQ(asked, 0);
}

// ---------------------------------------------------------------------------
// The image wizard

// What another decoder (libjpeg itself) makes of a JPEG file: its size and the
// first value of its luminance table, 80 at quality 10.
struct TJpegFacts {
  bool read = false;
  // The table value stays 0 when the file has no such table. At quality 10 libjpeg scales its
  // standard tables by 5000 / 10 = 500 percent, so the first luminance value of 16 becomes 80.
  int width = 0, height = 0, dcQuant = 0;
};

TJpegFacts ReadJpeg(const QString& path) {
  TJpegFacts facts;
  const QByteArray bytes = Bytes(path);
  // libjpeg's standard error handler ends the process on a fatal error, so a missing or empty file
  // is turned away before the library sees it.
  if (bytes.isEmpty()) return facts;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  // libjpeg reads straight from this memory without copying it, so the byte array has to live
  // until the decoding is over.
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    facts.dcQuant = info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
    jpeg_start_decompress(&info);
    std::vector<unsigned char> line(static_cast<size_t>(info.output_width * info.output_components));
    // Every row is decoded although the pixels are not looked at: this shows that the data is
    // complete, and jpeg_finish_decompress expects all rows to have been read.
    while (info.output_scanline < info.output_height) {
      unsigned char* row = line.data();
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    facts.read = true;
    facts.width = static_cast<int>(info.image_width);
    facts.height = static_cast<int>(info.image_height);
  }
  jpeg_destroy_decompress(&info);
  return facts;
}

class ImageWizardTest : public ImageDialogTest {
 protected:
  // The wizard as the image dialog hands it over, the image chosen.
  TImageWizModel Wizard(const QString& sourceTag = QStringLiteral("<IMG SRC=\"\">"), const QString& document = QString()) {
    TImageWizModel m;
    m.SourceTag = sourceTag;
    // A null document stands for the argument left out and means the fixture's page. An empty one
    // that is not null is passed on and makes the document untitled.
    m.DocumentFile = document.isNull() ? page_ : document;
    m.FormShow();
    // The boxes are filled only when the tag named no file. A tag with its own SRC keeps what
    // FormShow read from it, including a missing width and height.
    if (m.Boxes.FileName.isEmpty()) {
      m.Boxes.FileName = site_ + QStringLiteral("/images/a.png");
      m.Boxes.Width = QStringLiteral("120");
      m.Boxes.Height = QStringLiteral("80");
    }
    return m;
  }
  // This a.png lies in the images folder, apart from the one beside the page, so a link shows
  // which of the two was taken. The index page is there as the target of the links.
  void SetUp() override {
    ImageDialogTest::SetUp();
    WriteImage(site_ + QStringLiteral("/images/a.png"), 120, 80);
    WriteBytes(site_ + QStringLiteral("/index.htm"), "<HTML></HTML>");
  }
  QString LowRes() const { return site_ + QStringLiteral("/images/a_sm.jpg"); }
};

TEST_F(ImageWizardTest, MakeFullBuildsTheTagAndItsLink) {
  struct Case {
    const char* name;
    std::function<void(TImageWizModel&)> edit;
    QString result;
    bool lowResWritten;
  };
  const Case cases[] = {
      {"low resolution and a link",
       [this](TImageWizModel& m) {
         // No name is given for the copy; the expected tag shows that it is derived from the
         // image's name, a.png giving a_sm.jpg in the same folder.
         m.LowSrcChecked = true;
         m.Href = site_ + "/index.htm";
       },
       QStringLiteral("<A HREF=\"index.htm\"><IMG SRC=\"images/a.png\" HEIGHT=\"80\" WIDTH=\"120\" BORDER=\"0\" "
                      "LOWSRC=\"images/a_sm.jpg\"></A>"),
       true},
      {"a named copy not ticked writes nothing", [](TImageWizModel& m) { m.LowSrc = "images/a_sm.jpg"; },
       QStringLiteral("<IMG SRC=\"images/a.png\" HEIGHT=\"80\" WIDTH=\"120\" BORDER=\"0\">"), false},
      {"a link typed as an address stays as it is", [](TImageWizModel& m) { m.Href = "http://example.org/"; },
       QStringLiteral("<A HREF=\"http://example.org/\"><IMG SRC=\"images/a.png\" HEIGHT=\"80\" WIDTH=\"120\" BORDER=\"0\"></A>"),
       false},
      {"a link address with an ampersand is written fit for the page",
       [](TImageWizModel& m) { m.Href = "http://example.org/?a=1&b=2"; },
       QStringLiteral("<A HREF=\"http://example.org/?a=1&amp;b=2\"><IMG SRC=\"images/a.png\" HEIGHT=\"80\" WIDTH=\"120\" "
                      "BORDER=\"0\"></A>"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have written the copy. Left in place, it would make a case that must not
    // write one look as if it had.
    QFile::remove(LowRes());
    TImageWizModel m = Wizard();
    c.edit(m);
    QString message;
    ASSERT_TRUE(m.Finish(message));
    EXPECT_EQ(message, QString());
    EXPECT_EQ(m.TagText, c.result);
    EXPECT_EQ(QFileInfo::exists(LowRes()), c.lowResWritten);
  }
}

// The tag's own LOWSRC stays as written while its box shows it and is left
// unticked; a name the user put in the box, or an emptied box, unticked,
// takes it out; ticked, the copy is written and named.
TEST_F(ImageWizardTest, AnIncomingTagKeepsItsAltAndItsLowSrcUntilTheUserChangesIt) {
  const QString tag = QStringLiteral("<IMG LOWSRC=\"old_sm.jpg\" SRC=\"a.png\" ALT=\"Logo\">");
  const struct {
    const char* name;
    std::function<void(TImageWizModel&)> edit;
    QString result;
  } cases[] = {
      {"untouched", [](TImageWizModel&) {}, QStringLiteral("<IMG LOWSRC=\"old_sm.jpg\" SRC=\"a.png\" ALT=\"Logo\" BORDER=\"0\">")},
      {"another name, unticked", [this](TImageWizModel& m) { m.LowSrc = site_ + QStringLiteral("/other_sm.jpg"); },
       QStringLiteral("<IMG SRC=\"a.png\" ALT=\"Logo\" BORDER=\"0\">")},
      {"the box emptied", [](TImageWizModel& m) { m.LowSrc.clear(); }, QStringLiteral("<IMG SRC=\"a.png\" ALT=\"Logo\" BORDER=\"0\">")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageWizModel m = Wizard(tag);
    EXPECT_EQ(m.Boxes.FileName, site_ + QStringLiteral("/a.png"));
    // The box shows the full path although old_sm.jpg does not exist on disk, while the untouched
    // tag must return the short spelling it came with.
    EXPECT_EQ(m.LowSrc, site_ + QStringLiteral("/old_sm.jpg"));
    c.edit(m);
    QString message;
    ASSERT_TRUE(m.Finish(message));
    EXPECT_EQ(m.TagText, c.result);
  }
}

TEST_F(ImageWizardTest, AnUntitledDocumentGetsFileUrlsThroughout) {
  TImageWizModel m = Wizard(QStringLiteral("<IMG SRC=\"\">"), QStringLiteral(""));
  m.LowSrcChecked = true;
  m.Href = site_ + QStringLiteral("/index.htm");
  QString message;
  ASSERT_TRUE(m.Finish(message));
  const QString url = QString::fromUtf8(QUrl::fromLocalFile(site_).toEncoded());
  // One arg call fills in all three places, so percent signs in the encoded address are not taken
  // for further markers.
  EXPECT_EQ(m.TagText, QStringLiteral("<A HREF=\"%1/index.htm\"><IMG SRC=\"%1/images/a.png\" HEIGHT=\"80\" WIDTH=\"120\" "
                                      "BORDER=\"0\" LOWSRC=\"%1/images/a_sm.jpg\"></A>")
                           .arg(url));
}

TEST_F(ImageWizardTest, TheLowResolutionCopyIsAJpegOfQualityTenOfTheFileBoxesImage) {
  // The preview last showed another picture; the copy follows the file box.
  WriteImage(site_ + QStringLiteral("/other.png"), 64, 48);
  TImageWizModel m = Wizard();
  // The two pictures differ in size: a copy made from the last preview would measure 64 x 48
  // instead of the 120 x 80 checked below.
  m.LoadedFile = site_ + QStringLiteral("/other.png");
  m.LowSrcChecked = true;
  // The old content is no JPEG, so the size check succeeds only if the file was really replaced.
  WriteBytes(LowRes(), "an older copy");
  QString message;
  ASSERT_TRUE(m.MakeLowSrc(message)) << message.toStdString();
  EXPECT_EQ(m.LowSrc, LowRes());
  const TJpegFacts facts = ReadJpeg(LowRes());
  EXPECT_TRUE(facts.read);
  EXPECT_EQ(facts.width, 120);
  EXPECT_EQ(facts.height, 80);
  EXPECT_EQ(facts.dcQuant, 80);
}

// Browsing for the low resolution copy's name picks where a file will be
// written: choosing a picture already there (a real photograph) asks before
// it is replaced, and No leaves the box as it was.
TEST_F(ImageWizardTest, BrowsingForTheCopyOntoAnExistingPictureAsksFirst) {
  const QString photo = site_ + QStringLiteral("/images/photo.jpg");
  ASSERT_TRUE(QFile::copy(tabrix::test::kInstalledPhotograph, photo))
      << "real material missing";
  TfrmImageWiz form;
  form.cmbLowSrc->setEditText(QStringLiteral("a_sm.jpg"));
  // The hook answers the file dialog with a folder and a name, and checks that the dialog asks for
  // a file to write rather than one to open.
  TScopedDialogHook<TFileDialogHook> hook(FileDialogHook(), [&](const TFileDialog& dialog) {
    EXPECT_FALSE(dialog.OpenFile);
    return TFileDialogAnswer{true, site_ + QStringLiteral("/images"), {QStringLiteral("photo.jpg")}};
  });
  {
    // Each answer lives in its own block, so No applies to the first click and Yes to the second.
    test::ScopedMessageAnswer no(mrNo);
    form.btnBrowseLowSrc->click();
    // The count is an ASSERT because the next line reads the first entry, which does not exist if
    // nothing was asked.
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_TRUE(no.Asked()[0].text.contains(QStringLiteral("Replace existing file?")));
  }
  EXPECT_EQ(form.cmbLowSrc->currentText(), QStringLiteral("a_sm.jpg"));
  {
    test::ScopedMessageAnswer yes(mrYes);
    form.btnBrowseLowSrc->click();
  }
  EXPECT_EQ(form.cmbLowSrc->currentText(), photo);
}

TEST_F(ImageWizardTest, ACopyThatWouldReplaceTheImageOrCannotBeWrittenIsReported) {
  const QString image = site_ + QStringLiteral("/images/a.png");
  const QByteArray original = Bytes(image);
  {
    SCOPED_TRACE("the image's own name is refused and the wizard stays");
    TImageWizModel m = Wizard();
    m.LowSrcChecked = true;
    // The extra ./ makes the name differ as text while it means the same file, so the comparison
    // has to work on the resolved path.
    m.LowSrc = QStringLiteral("images/./a.png");
    QString message;
    // Finish gives false here because the wizard must stay open for another name. The image keeps
    // its bytes and no tag is built.
    EXPECT_FALSE(m.Finish(message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(Bytes(image), original);
    EXPECT_TRUE(m.TagText.isEmpty());
  }
  {
    SCOPED_TRACE("a copy that cannot be written leaves LOWSRC out");
    TImageWizModel m = Wizard();
    m.LowSrcChecked = true;
    m.LowSrc = site_ + QStringLiteral("/missing/folder/a_sm.jpg");
    QString message;
    // A copy that fails to be written does not hold up the wizard: Finish still succeeds, the
    // message tells of the failure and the tag goes without LOWSRC.
    EXPECT_TRUE(m.Finish(message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(m.TagText, QStringLiteral("<IMG SRC=\"images/a.png\" HEIGHT=\"80\" WIDTH=\"120\" BORDER=\"0\">"));
  }
}

// Next leads from page 0 to page 1, where the short road ends with Finish. Advanced goes on to
// page 2, and three more steps reach the last page, 5. After "nab" page 1 shows both Next and
// Finish, because the longer road stays open once it was taken.
TEST(ImageWizardPages, ButtonsFollowTheRoad) {
  using B = TWizardButtons;
  // Page, Back enabled, Next shown, Next enabled, Finish shown.
  struct {
    const char* steps;  // n = Next, b = Back, a = Advanced
    B expected;
  } cases[] = {
      {"", {0, false, true, true, false}},
      {"n", {1, true, false, false, true}},
      {"na", {2, true, true, true, false}},
      {"nann", {4, true, true, true, false}},
      {"nannn", {5, true, false, false, true}},
      {"nannnb", {4, true, true, true, false}},
      {"nab", {1, true, true, true, true}},
      {"nabb", {0, false, true, true, false}},
  };
  for (const auto& c : cases) {
    TImageWizModel m;
    for (const char* s = c.steps; *s; ++s) {
      if (*s == 'n') m.Next();
      else if (*s == 'b') m.Back();
      else m.Advanced();
    }
    EXPECT_EQ(m.Buttons, c.expected) << c.steps;
  }
}

TEST(ImageWizardPages, TheLastPageNamesTheCopyAfterTheImage) {
  TImageWizModel m;
  m.Boxes.FileName = QStringLiteral("/pics/holiday.photo.png");
  m.Next();
  m.Advanced();
  // Next and Advanced have led to page 2, so three more steps arrive at page 5, and reaching it
  // fills in the copy's name.
  for (int i = 0; i < 3; ++i) m.Next();
  EXPECT_EQ(m.Buttons.Page, iwLowRes);
  // Only the last extension is dropped, so the dot inside holiday.photo stays. In the next check
  // the dot belongs to a folder and must not be taken for the start of an extension.
  EXPECT_EQ(m.LowSrc, QStringLiteral("/pics/holiday.photo_sm.jpg"));
  EXPECT_EQ(TImageWizModel::LowSrcNameFor(QStringLiteral("/pics.d/noext")), QStringLiteral("/pics.d/noext_sm.jpg"));
}

// ---------------------------------------------------------------------------
// The dialog hands over to the wizard, whose answer ends it

class ImageHandOverTest : public ImageWizardTest {
 protected:
  // The hook plays the user in the wizard: it notes the tag handed over and whether the dialog is
  // out of sight, goes one page on, fills in image and link, and ends with Finish or Cancel as the
  // test has set.
  void SetUp() override {
    ImageWizardTest::SetUp();
    previous_ = SetModalHook([this](QDialog& form) {
      auto* wizard = qobject_cast<TfrmImageWiz*>(&form);
      if (!wizard) return mrCancel;
      wizardSource = wizard->Model.SourceTag;
      dialogHidden = !form.parentWidget() || form.parentWidget()->isHidden();
      wizard->butNext->click();
      // isVisibleTo() asks whether the button would show if the wizard did, which works even while
      // the wizard is not on screen.
      EXPECT_TRUE(wizard->butFinish->isVisibleTo(wizard));
      wizard->txtImgFileName->setEditText(site_ + QStringLiteral("/images/a.png"));
      wizard->cmbHref->setEditText(site_ + QStringLiteral("/index.htm"));
      (finish ? wizard->butFinish : wizard->butCancel)->click();
      return wizard->result() == QDialog::Accepted ? mrOk : mrCancel;
    });
  }
  // As in the fixture for the untitled question, the hook refers to this object and must be gone
  // before it is.
  void TearDown() override {
    SetModalHook(previous_);
    ImageWizardTest::TearDown();
  }
  bool finish = true;
  bool dialogHidden = false;
  QString wizardSource;
  ModalHook previous_;
};

TEST_F(ImageHandOverTest, FinishInTheWizardEndsTheDialogWithItsTag) {
  TfrmImage form;
  form.Model.SourceTag = QStringLiteral("<IMG SRC=\"a.png\" ALT=\"x\">");
  form.Model.DocumentFile = page_;
  form.FormShow();
  form.show();
  form.txtImgDesc->setText(QStringLiteral("Logo"));
  // The click runs the whole hand-over, since the hook answers the wizard before it returns. The
  // dialog's result can therefore be checked at once.
  form.spdWizard->click();
  // The tag's own size (none) wins over the image's.
  EXPECT_EQ(wizardSource, QStringLiteral("<IMG SRC=\"a.png\" ALT=\"Logo\" BORDER=\"0\">"));
  EXPECT_TRUE(dialogHidden);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Model.TagText, QStringLiteral("<A HREF=\"index.htm\"><IMG SRC=\"images/a.png\" ALT=\"Logo\" BORDER=\"0\"></A>"));
}

TEST_F(ImageHandOverTest, CancelInTheWizardEndsTheDialogWithNothing) {
  // The hook still fills in the image and the link before it clicks Cancel, so the empty tag shows
  // that these entries are dropped and that the dialog does not come back.
  finish = false;
  TfrmImage form;
  form.Model.DocumentFile = page_;
  form.FormShow();
  form.show();
  form.spdWizard->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(form.Model.TagText.isEmpty());
}

}  // namespace
