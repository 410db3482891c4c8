// The image converter: its window-free rules (the progress bar, the zoom
// steps, Keep Ratio, opening, the texts, the crop drags), both pipelines end
// to end read back with Qt's own readers, and the window itself.
#include "common/ToolbarCommandNumbers.h"
#include "common/brinedit.h"
#include "common/uFileDialogs.h"
#include "common/RkPrgres.h"
#include "imaging/fImageLab.h"
#include "imaging/uImageLabInstall.h"
#include "imaging/uImageLabLogic.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "shell/fMain.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uShellServices.h"
#include "imaging/uImageWriters.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <set>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

TEST(ImageLab, ProgressKeepsTextAndMaximumAndShowsEveryTenth) {
  TImageLabProgress bar;
  bar.Apply(QStringLiteral("Resizing"), 0, 100);
  bar.Apply(QString(), 15, 100);  // not on a tenth: unchanged
  EXPECT_EQ(bar.PartsComplete, 0);
  bar.Apply(QString(), 20, 100);
  EXPECT_EQ(bar.PartsComplete, 20);
  bar.Apply(QString(), 37, -1);  // keeps the maximum, always shown
  EXPECT_EQ(bar.Text, QStringLiteral("Resizing"));
  EXPECT_EQ(bar.TotalParts, 100);
  EXPECT_EQ(bar.PartsComplete, 37);
  EXPECT_EQ(bar.Percent(), 37);
  // A one-row picture reports a maximum of 0 and then row 1.
  bar.Apply(QString(), 0, 0);
  bar.Apply(QString(), 1, -1);
  EXPECT_EQ(bar.Percent(), 0);
}

TEST(ImageLab, ZoomStepsThroughIntegersAndUnitFractionsBelowTheCap) {
  struct Case {
    float From;
    bool In;
    float To;
  } cases[] = {{1, true, 2}, {2, true, 3}, {1, false, 0.5f}, {0.5f, false, 1.0f / 3}, {1.0f / 3, true, 0.5f},
               {0.5f, true, 1}, {3, false, 2}, {0, true, 2}, {0, false, 0.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NextZoomFactor(c.From, c.In, 100, 100), c.To) << c.From << ' ' << c.In;
  // 4000 × 3000 at 2 is 48 megapixels; 3 would be 108: the factor stays.
  EXPECT_FLOAT_EQ(NextZoomFactor(1, true, 4000, 3000), 2);
  EXPECT_FLOAT_EQ(NextZoomFactor(2, true, 4000, 3000), 2);
}

TEST(ImageLab, KeepRatioFollowsTheCropOrTheSource) {
  const float source = KeepRatio(false, 0, 0, 100, 50);
  EXPECT_EQ(HeightForWidth(40, source), 20);
  const float crop = KeepRatio(true, -30, 10, 100, 50);
  EXPECT_EQ(WidthForHeight(5, crop), 15);
  EXPECT_FLOAT_EQ(KeepRatio(true, 30, 0, 100, 50), 1.0f);
  EXPECT_FLOAT_EQ(KeepRatio(false, 0, 0, 100, 0), 1.0f);
  EXPECT_EQ(HeightForWidth(40, 0.0f), 0);
}

TEST(ImageLab, ProgressBarCountsPartsAndNeverDividesByZero) {
  TRkProgressBar bar;
  int changes = 0;
  QObject::connect(&bar, &TRkProgressBar::OnChange, [&changes](int) { ++changes; });
  bar.SetTotalParts(200);
  bar.SetPartsComplete(250);
  EXPECT_EQ(bar.PartsComplete(), 200);
  EXPECT_EQ(bar.Percent(), 100);
  EXPECT_EQ(bar.DisplayText(), QStringLiteral("100%"));
  EXPECT_EQ(changes, 1);
  bar.SetText(QStringLiteral("Saving"));
  EXPECT_EQ(bar.DisplayText(), QStringLiteral("Saving"));
  bar.SetTotalParts(0);  // a new total starts again
  EXPECT_EQ(bar.Percent(), 0);
  bar.SetPartsComplete(1);
  EXPECT_EQ(bar.Percent(), 0);
  bar.SetText(QString());
  bar.SetShowPercent(false);
  EXPECT_EQ(bar.DisplayText(), QString());
}

TEST(ImageLab, DownloadTimesAndFileTexts) {
  const QStringList items = DownloadItems(35000, std::nullopt);
  ASSERT_EQ(items.size(), 8);
  EXPECT_EQ(items.first(), QStringLiteral("Speed|Current"));
  EXPECT_EQ(items[1], QStringLiteral("9600|(29.2)"));
  EXPECT_EQ(items[3], QStringLiteral("28.8k|(10.0)"));
  EXPECT_EQ(items.last(), QStringLiteral("T1|(0.2)"));
  const QStringList withNew = DownloadItems(35000, 7000);
  EXPECT_EQ(withNew.first(), QStringLiteral("Speed|Current|New"));
  EXPECT_EQ(withNew[5], QStringLiteral("56k|(5.0)|1.0"));
  EXPECT_EQ(DownloadItemPieces(withNew[5]), (QStringList{"56k", "(5.0)", "1.0"}));

  EXPECT_EQ(CurrentFileText(QStringLiteral("/pics/cat.png"), 100, 50, 35000),
            QStringLiteral(" Current File: cat.png, 100 by 50 pixels, 34.2 K"));
  EXPECT_EQ(NewFileText(40, 20, 7000, 35000), QStringLiteral(" New File: 40 by 20 pixels, 6.84 K, 20.00%"));
  // An empty source (the View menu's window) has no percentage to show.
  EXPECT_EQ(NewFileText(40, 20, 7000, 0), QStringLiteral(" New File: 40 by 20 pixels, 6.84 K"));
}

TEST(ImageLab, CropDragsMoveTheirEdgesAndAClickChangesNothing) {
  const QRect start(QPoint(20, 20), QSize(40, 30));  // right 60, bottom 50
  struct Case {
    QPoint Press, To;
    int Kind;
    QRect Expected;
  } cases[] = {
      {{21, 21}, {10, 5}, gkTopLeft, QRect(QPoint(10, 5), QSize(50, 45))},
      {{40, 21}, {0, 12}, gkTop, QRect(QPoint(20, 12), QSize(40, 38))},
      {{58, 48}, {500, 500}, gkBottomRight, QRect(QPoint(20, 20), QSize(80, 60))},  // reaches the last pixel
      {{21, 35}, {70, 0}, gkLeft, QRect(QPoint(60, 20), QSize(10, 30))},             // crossing flips it
      {{30, 30}, {40, 45}, gkInside, QRect(QPoint(30, 35), QSize(40, 30))},
      {{30, 30}, {99, 99}, gkInside, QRect(QPoint(60, 50), QSize(40, 30))},  // stays inside, keeps its size
      {{5, 70}, {0, 75}, gkNone, QRect(QPoint(0, 70), QSize(5, 5))},
  };
  for (const Case& c : cases) {
    TCropTracker crop;
    crop.SetImageSize(QSize(100, 80));
    crop.SetCrop(start);
    EXPECT_EQ(crop.GrabKindAt(c.Press), c.Kind) << c.Press.x() << ',' << c.Press.y();
    crop.Press(c.Press);
    crop.Move(c.To);
    EXPECT_TRUE(crop.Release());
    EXPECT_EQ(crop.Crop(), c.Expected) << c.Kind;
  }
  TCropTracker crop;
  crop.SetImageSize(QSize(100, 80));
  crop.SetCrop(start);
  for (QPoint click : {QPoint(30, 30), QPoint(90, 5), QPoint(21, 21)}) {
    crop.Press(click);
    EXPECT_FALSE(crop.Release());
    EXPECT_EQ(crop.Crop(), start);
  }
  EXPECT_EQ(crop.PositionText(), QStringLiteral("20,20 to 60,50"));
  EXPECT_EQ(crop.SizeText(), QStringLiteral("W:40 H:30"));
  // Checking Crop makes a square in from the scrolled-to corner, clamped.
  TCropTracker fresh;
  fresh.SetImageSize(QSize(100, 80));
  fresh.EnsureCrop(QPoint(50, 40));
  EXPECT_EQ(fresh.Crop(), QRect(QPoint(55, 45), QSize(45, 35)));
}

TEST(ImageLab, CropCopiesUpToTheLastColumnAndRow) {
  TRgbImage source(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.SetPixel(x, y, RGBToColor(x * 10, y * 10, 0));
  const TRgbImage cropped = CropImage(source, QRect(QPoint(2, 1), QSize(10, 10)));
  ASSERT_EQ(cropped.Width, 2);
  ASSERT_EQ(cropped.Height, 2);
  EXPECT_EQ(cropped.Pixel(1, 1), RGBToColor(30, 20, 0));
}

class ImageLabFiles : public FreshRegistryTest {
 protected:
  QString WritePicture(const QString& name, const QImage& image) {
    const QString path = TempPath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  static QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    return image;
  }
};

TEST_F(ImageLabFiles, OpenImageTakesAPathATagWithAFileUrlOrARelativeLink) {
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("pics"))));
  const QString png = WritePicture(QStringLiteral("pics/cat.png"), Picture(10, 6));
  const QString page = TempPath(QStringLiteral("page.html"));
  struct Case {
    QString Text, Base;
    bool Opens;
    QString Message;
  } cases[] = {
      {png, QString(), true, QString()},
      {QStringLiteral("SRC=\"file://") + png + QLatin1Char('"'), QString(), true, QString()},
      {QStringLiteral("<IMG SRC=\"pics/cat.png\" ALT=\"x\">"), page, true, QString()},
      {QStringLiteral("<IMG SRC=\"pics/dog.png\">"), page, false, QStringLiteral("File does not exist.")},
      {TempPath(QStringLiteral("none.gif")), QString(), false, QStringLiteral("File does not exist.")},
  };
  for (const Case& c : cases) {
    TImageLabModel model;
    QString message;
    EXPECT_EQ(model.OpenImage(c.Text, c.Base, &message), c.Opens) << c.Text.toStdString();
    EXPECT_EQ(message, c.Message);
    if (!c.Opens) continue;
    EXPECT_EQ(model.CurrentFileName, png);
    EXPECT_EQ(model.Source.Width, 10);
    EXPECT_EQ(model.SourceSize, QFileInfo(png).size());
    EXPECT_FALSE(model.NewSize());
  }
  // A file that is no picture is refused with its name.
  const QString text = TempPath(QStringLiteral("notes.gif"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture at all");
  file.close();
  TImageLabModel model;
  QString message;
  EXPECT_FALSE(model.OpenImage(text, QString(), &message));
  EXPECT_TRUE(message.contains(QStringLiteral("notes.gif")));
}

TEST_F(ImageLabFiles, TransparentPngPartsComeInWhite) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(0, 0, 255, 0));
  image.setPixel(1, 0, qRgba(0, 0, 255, 255));
  const TRgbImage read = LoadSourceImage(WritePicture(QStringLiteral("alpha.png"), image));
  ASSERT_EQ(read.Width, 2);
  EXPECT_EQ(read.Pixel(0, 0), RGBToColor(255, 255, 255));
  EXPECT_EQ(read.Pixel(1, 0), RGBToColor(0, 0, 255));
}

TEST_F(ImageLabFiles, GifEndToEndSixteenDitheredWebSafeColoursWithTransparency) {
  TImageLabModel model;
  ASSERT_TRUE(model.OpenImage(WritePicture(QStringLiteral("photo.png"), Picture(120, 90)), QString(), nullptr));
  TImageLabOptions options;
  options.Crop = true;
  options.CropRect = QRect(QPoint(10, 10), QSize(200, 200));  // clamped to the picture
  options.Resize = true;
  options.ResizeWidth = QStringLiteral("55");
  options.ResizeHeight = QStringLiteral("40");
  options.LoadPalette = true;
  options.ReducePalette = true;
  options.MaxColours = 16;
  options.Dither = true;
  QStringList texts;
  std::optional<TConversion> result = RunConversion(model.Source, options, [&](const QString& text, int, int) {
    if (!text.isNull() && !texts.contains(text)) texts.append(text);
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(texts, (QStringList{"Resizing", "Horizontal sub-sampling", "Horizontal Resize", "Vertical sub-sampling",
                                "Vertical Resize", "Dithering to palette", "Quantizing", "Reducing palette colors",
                                "Dithering to final palette"}));
  const QImage read = QImage::fromData(result->Data, "GIF");
  ASSERT_EQ(read.size(), QSize(55, 40));
  std::set<QRgb> colours;
  for (int y = 0; y < read.height(); ++y)
    for (int x = 0; x < read.width(); ++x) colours.insert(read.pixel(x, y) & 0xFFFFFF);
  EXPECT_LE(colours.size(), 16u);
  EXPECT_GT(colours.size(), 4u);
  for (QRgb c : colours) {
    EXPECT_EQ(qRed(c) % 51, 0);
    EXPECT_EQ(qGreen(c) % 51, 0);
    EXPECT_EQ(qBlue(c) % 51, 0);
  }
  EXPECT_EQ(GifColourCount(result->Data), int(colours.size()));
  // The shown result is the file's picture.
  EXPECT_EQ(QImageFromRgb(result->Display), read.convertToFormat(QImage::Format_RGB888));

  // Transparency on a colour of the picture turns exactly its pixels clear.
  model.SetResult(*result);
  const QRgb corner = read.pixel(0, 0);
  model.SetTransparency(RGBToColor(qRed(corner), qGreen(corner), qBlue(corner)));
  const QImage clear = QImage::fromData(model.Result->Data, "GIF");
  for (int y = 0; y < clear.height(); ++y)
    for (int x = 0; x < clear.width(); ++x)
      ASSERT_EQ(qAlpha(clear.pixel(x, y)) == 0, (read.pixel(x, y) & 0xFFFFFF) == (corner & 0xFFFFFF));
  EXPECT_TRUE(model.ResultInfoText().startsWith(QStringLiteral(" New File: 55 by 40 pixels, ")));
}

TEST_F(ImageLabFiles, JpegEndToEndShowsTheDecodedFileAndItsSize) {
  TImageLabModel model;
  ASSERT_TRUE(model.OpenImage(WritePicture(QStringLiteral("photo.png"), Picture(64, 40)), QString(), nullptr));
  TImageLabOptions options;
  options.Kind = TOutputKind::Jpeg;
  options.Blurring = true;
  options.BlurPosition = 10;
  std::optional<TConversion> result = RunConversion(model.Source, options);
  ASSERT_TRUE(result);
  const QImage read = QImage::fromData(result->Data, "JPEG");
  ASSERT_EQ(read.size(), QSize(64, 40));
  EXPECT_EQ(QImageFromRgb(result->Display), read.convertToFormat(QImage::Format_RGB888));
  model.SetResult(*result);
  EXPECT_EQ(model.NewSize(), result->Data.size());
  EXPECT_EQ(model.ResultExtension(), QStringLiteral("jpg"));
}

TEST_F(ImageLabFiles, ConversionFailuresAndEscLeaveNoResult) {
  TImageLabModel model;
  ASSERT_TRUE(model.OpenImage(WritePicture(QStringLiteral("photo.png"), Picture(50, 40)), QString(), nullptr));
  struct Case {
    QString Width, Height, Message;
  } cases[] = {{"0", "10", "Resize width must be above zero."},
               {"", "10", "Resize width must be above zero."},
               {"10", "0", "Resize height must be above zero."},
               {"100000", "100000", "The new size is too large."}};
  for (const Case& c : cases) {
    TImageLabOptions options;
    options.Resize = true;
    options.ResizeWidth = c.Width;
    options.ResizeHeight = c.Height;
    try {
      RunConversion(model.Source, options);
      ADD_FAILURE() << c.Message.toStdString();
    } catch (const TImageLabError& error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
  }
  TImageLabOptions palette;
  palette.LoadPalette = true;
  palette.Palette = TempPath(QStringLiteral("missing.pal"));
  EXPECT_THROW(RunConversion(model.Source, palette), TImageLabError);

  // Esc during mapping stops within a row.
  for (bool dither : {false, true}) {
    TCancelFlag cancel{false};
    TImageLabOptions options;
    options.Dither = dither;
    int rows = 0;
    const auto result = RunConversion(model.Source, options, [&](const QString& text, int position, int maximum) {
      if (text == QLatin1String("Mapping to final palette") || text == QLatin1String("Dithering to final palette"))
        rows = 0;
      if (maximum == -1 && ++rows == 2) cancel = true;
      (void)position;
    }, &cancel);
    EXPECT_FALSE(result) << dither;
  }
}

TEST_F(ImageLabFiles, SaveAsWritesTheResultAndAFailureKeepsTheOldFile) {
  TImageLabModel model;
  ASSERT_TRUE(model.OpenImage(WritePicture(QStringLiteral("photo.png"), Picture(50, 40)), QString(), nullptr));
  QString error;
  EXPECT_FALSE(model.SaveResult(TempPath(QStringLiteral("out.gif")), &error));  // nothing converted yet
  model.SetResult(*RunConversion(model.Source, TImageLabOptions()));
  const QString target = TempPath(QStringLiteral("out.gif"));
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the old file");
  old.close();
  {
    ScopedFileSizeLimit limit(8);
    EXPECT_FALSE(model.SaveResult(target, &error));
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(model.ResultText.isEmpty());
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the old file"));
  kept.close();
  ASSERT_TRUE(model.SaveResult(target, &error)) << error.toStdString();
  EXPECT_EQ(model.ResultText, target);
  EXPECT_EQ(model.CurrentFileName, target);
  EXPECT_EQ(QImage(target).size(), QSize(50, 40));
}

// The window: open an IMG tag, crop with the mouse, reduce to 16 dithered
// colours, convert, and save through the file dialog.
TEST_F(ImageLabFiles, WindowCropsConvertsAndSaves) {
  ScopedMessageAnswer answers;
  const QString png = WritePicture(QStringLiteral("photo.png"), Picture(120, 90));
  TfrmImageLab form;
  ASSERT_TRUE(form.OpenImage(QStringLiteral("<IMG SRC=\"photo.png\">"), TempPath(QStringLiteral("page.html"))));
  form.btnConvertClick();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_FALSE(form.btnSaveAs->isEnabled());
  form.chkCrop->setChecked(true);
  QTest::mousePress(form.imgSource, Qt::LeftButton, {}, QPoint(100, 80));
  QTest::mouseMove(form.imgSource, QPoint(110, 85));
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 20), form.imgSource->mapToGlobal(QPointF(10, 20)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.imgSource, &move);
  QTest::mouseRelease(form.imgSource, Qt::LeftButton, {}, QPoint(10, 20));
  EXPECT_EQ(form.CropTracker().Crop(), QRect(QPoint(10, 20), QSize(90, 60)));
  EXPECT_EQ(form.lblCrop->text(), QStringLiteral("10,20 to 100,80"));
  form.chkReducePalette->setChecked(true);
  form.txtMaxColours->setText(QStringLiteral("16"));
  form.rbDither->setChecked(true);
  form.btnGoClick();
  EXPECT_TRUE(form.progressBar->isVisible() || !form.Converting());
  form.WaitForConversion();
  ASSERT_TRUE(form.Model().Result);
  EXPECT_TRUE(form.btnSaveAs->isEnabled());
  EXPECT_TRUE(form.chkTransparent->isEnabled());
  EXPECT_FALSE(form.progressBar->isVisible());
  EXPECT_EQ(form.imgDest->Image().size(), QSize(90, 60));
  EXPECT_TRUE(form.lblDestInfo->text().startsWith(QStringLiteral(" New File: 90 by 60 pixels")));
  EXPECT_TRUE(form.cmbDownloadTime->itemText(0).endsWith(QStringLiteral("|New")));

  const QString saved = TempPath(QStringLiteral("small.gif"));
  TScopedDialogHook<TFileDialogHook> hook(FileDialogHook(), [&](const TFileDialog& dialog) {
    EXPECT_FALSE(dialog.OpenFile);
    EXPECT_EQ(dialog.DefaultExt, QStringLiteral("gif"));
    return TFileDialogAnswer{true, TempPath(QString()), {QStringLiteral("small.gif")}};
  });
  form.btnSaveAsClick();
  EXPECT_EQ(form.ResultText(), saved);
  EXPECT_EQ(form.CurrentFileName(), saved);
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_EQ(written, form.Model().Result->Data);
  EXPECT_LE(GifColourCount(written), 16);
  EXPECT_TRUE(answers.Asked().empty());
}

// Save As starts in the opened picture's folder, so its name is one click
// away: choosing it (or any file there) asks before replacing, and "No"
// keeps the file. A real installed picture stands for the user's original.
TEST_F(ImageLabFiles, SaveAsOntoAnExistingFileAsksAndNoKeepsIt) {
  const QString installed = QStringLiteral("/usr/share/doc/cmake-data/CMakeLogo.gif");
  ASSERT_TRUE(QFileInfo(installed).isFile()) << "real material missing";
  const QString original = TempPath(QStringLiteral("CMakeLogo.gif"));
  ASSERT_TRUE(QFile::copy(installed, original));
  QFile read(original);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  const QByteArray before = read.readAll();
  read.close();
  TfrmImageLab form;
  ASSERT_TRUE(form.OpenImage(original, QString()));
  form.btnConvertClick();
  form.chkReducePalette->setChecked(true);
  form.txtMaxColours->setText(QStringLiteral("4"));
  form.btnGoClick();
  form.WaitForConversion();
  ASSERT_TRUE(form.Model().Result);
  TScopedDialogHook<TFileDialogHook> hook(FileDialogHook(), [&](const TFileDialog& dialog) {
    EXPECT_EQ(QDir(dialog.InitialDir), QDir(TempPath(QString())));
    return TFileDialogAnswer{true, TempPath(QString()), {QStringLiteral("CMakeLogo.gif")}};
  });
  {
    ScopedMessageAnswer no(mrNo);
    form.btnSaveAsClick();
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_TRUE(no.Asked()[0].text.contains(QStringLiteral("Replace existing file?")));
  }
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), before);
  read.close();
  EXPECT_TRUE(form.ResultText().isEmpty());
  {
    ScopedMessageAnswer yes(mrYes);
    form.btnSaveAsClick();
    EXPECT_EQ(yes.Asked().size(), 1u);
  }
  EXPECT_EQ(form.ResultText(), original);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), form.Model().Result->Data);
}

TEST_F(ImageLabFiles, EscStopsAConversionAndTheLastResultStays) {
  ScopedMessageAnswer answers;
  TfrmImageLab form;
  ASSERT_TRUE(form.OpenImage(WritePicture(QStringLiteral("big.png"), Picture(1500, 1200)), QString()));
  form.btnConvertClick();
  form.show();
  form.rbDither->setChecked(true);
  form.btnGoClick();
  form.WaitForConversion();
  ASSERT_TRUE(form.Model().Result);
  const QByteArray first = form.Model().Result->Data;
  form.chkResize->setChecked(true);
  form.txtResizeWidth->setText(QStringLiteral("3000"));
  form.txtResizeHeight->setText(QStringLiteral("2400"));
  form.btnGoClick();
  ASSERT_TRUE(form.Converting());
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  form.WaitForConversion();
  EXPECT_EQ(form.Model().Result->Data, first);
  EXPECT_EQ(form.lblStatus->text(), QStringLiteral("Conversion stopped."));
  EXPECT_TRUE(answers.Asked().empty());
}

TEST_F(ImageLabFiles, WindowReportsAMissingFileAndABadSize) {
  ScopedMessageAnswer answers;
  TfrmImageLab form;
  EXPECT_FALSE(form.OpenImage(TempPath(QStringLiteral("gone.png")), QString()));
  ASSERT_EQ(answers.Asked().size(), 1u);
  EXPECT_EQ(answers.Asked()[0].text, QStringLiteral("File does not exist."));
  form.ShowConvertView();
  EXPECT_EQ(form.pgMain->currentWidget(), form.tsConvert);
  form.btnGoClick();
  form.WaitForConversion();
  ASSERT_EQ(answers.Asked().size(), 2u);
  EXPECT_EQ(answers.Asked()[1].text, QStringLiteral("There is no picture to convert."));
  EXPECT_FALSE(form.Model().Result);
  EXPECT_FALSE(form.btnSaveAs->isEnabled());
}

// From the main window: View > ImageLab opens the convert view on an empty
// source; a document's image preview converts, saves, and hands back the
// saved file.
TEST_F(ImageLabFiles, MainWindowOpensItFromTheViewMenuAndForAnImage) {
  InstallImageLab();
  auto frmMain = std::make_unique<TfrmMain>(QStringList());
  InstallDocumentWindows(*frmMain);
  frmMain->show();
  QStringList seen;
  const QString png = WritePicture(QStringLiteral("photo.png"), Picture(60, 40));
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    auto* form = dynamic_cast<TfrmImageLab*>(&dialog);
    if (!form) return int(mrCancel);
    seen << (form->pgMain->currentWidget() == form->tsConvert ? QStringLiteral("convert") : QStringLiteral("preview"));
    if (form->Model().Source.IsEmpty()) return int(mrOk);
    form->btnConvertClick();
    form->rbJPEG->setChecked(true);
    form->btnGoClick();
    form->WaitForConversion();
    TScopedDialogHook<TFileDialogHook> hook(FileDialogHook(), [&](const TFileDialog&) {
      return TFileDialogAnswer{true, TempPath(QString()), {QStringLiteral("photo-small")}};
    });
    form->btnSaveAsClick();
    return int(mrOk);
  });
  frmMain->Commands->Item(QStringLiteral("mnuViewImageLab"))->trigger();
  EXPECT_EQ(seen, QStringList{QStringLiteral("convert")});

  frmMain->Commands->Router().ToolbarCommandClick(tcNew);
  ASSERT_EQ(MDI()->Count(), 1);
  const QString result = MDI()->ActiveDocument()->PreviewImage(png);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("convert"), QStringLiteral("preview")}));
  EXPECT_EQ(result, TempPath(QStringLiteral("photo-small.jpg")));
  EXPECT_EQ(QImage(result).size(), QSize(60, 40));
  // A missing image shows nothing and gives nothing.
  {
    ScopedMessageAnswer answers;
    EXPECT_EQ(MDI()->ActiveDocument()->PreviewImage(TempPath(QStringLiteral("gone.png"))), QString());
    EXPECT_EQ(seen.size(), 2);
  }
  SetModalHook(previous);
  ScopedMessageAnswer answer(mrNo);
  frmMain.reset();
  InstallMainWindowParts(nullptr);
}

}  // namespace
}  // namespace tabrix::test
