// The colour picker: its palette reader over small palette files, the
// palette list and its settings, the shown palette, the custom colours, the
// nearest-colour search and the spectrum's marker.
#include "common/brinedit.h"
#include "imaging/PaletteLibrary.h"
#include "imaging/fColorPicker.h"
#include "imaging/uColorPickerLogic.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace tabrix::test {
namespace {

QByteArray Jasc(int announced, int lines, const char* lineEnd, int firstRed = 0) {
  QByteArray text = QByteArray("JASC-PAL") + lineEnd + "0100" + lineEnd + QByteArray::number(announced) + lineEnd;
  for (int i = 0; i < lines; ++i) text += QByteArray::number((firstRed + i) % 256) + " 1 2" + lineEnd;
  return text;
}

QByteArray Riff(int announced, int entries) {
  QByteArray data("RIFF\0\0\0\0PAL data\0\0\0\0", 20);
  data += char(0x00);
  data += char(0x03);
  data += char(announced & 0xFF);
  data += char(announced >> 8);
  for (int i = 0; i < entries; ++i) {
    const char entry[] = {char(i % 256), char(10), char(20), char(0)};
    data += QByteArray(entry, 4);
  }
  return data;
}

QByteArray Gif(bool table) {
  QByteArray data("GIF89a", 6);
  data += QByteArray("\x01\x00\x01\x00", 4);
  data += char(table ? 0x81 : 0x00);  // packed: a table of 2^(1+1) = 4 colours
  data += QByteArray("\x00\x00", 2);
  if (table) data += QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x10\x20\x30", 12);
  return data;
}

struct PaletteCase {
  const char* name;
  QByteArray data;
  const char* extension;
  TPaletteReaderKind kind;
  bool read;
  int count;
  int messages;
  int index;  // an entry to check
  TColor colour;
};

class PaletteFiles : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteFiles, ReadAsThePickerOrTheConverter) {
  const PaletteCase& c = GetParam();
  const TPaletteReadResult result =
      ReadPaletteData(c.data, QString::fromLatin1(c.extension), QStringLiteral("fixture"), c.kind);
  EXPECT_EQ(result.Read, c.read);
  EXPECT_EQ(result.Messages.size(), c.messages) << result.Messages.join(QLatin1Char('|')).toStdString();
  if (!c.read) return;
  EXPECT_EQ(result.Palette.Count, c.count);
  EXPECT_EQ(result.Palette.Entries[c.index], c.colour) << "entry " << c.index;
}

constexpr auto P = TPaletteReaderKind::Picker;
constexpr auto C = TPaletteReaderKind::Converter;

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteFiles,
    ::testing::Values(
        PaletteCase{"JascCounting300", Jasc(300, 300, "\r\n"), "pal", P, true, 256, 0, 255, RGBToColor(255, 1, 2)},
        PaletteCase{"JascLineFeeds", Jasc(3, 3, "\n", 7), "pal", P, true, 3, 0, 2, RGBToColor(9, 1, 2)},
        PaletteCase{"JascCarriageReturns", Jasc(3, 3, "\r", 7), "pal", P, true, 3, 0, 2, RGBToColor(9, 1, 2)},
        PaletteCase{"JascShortRefusedByPicker", Jasc(5, 2, "\r\n"), "pal", P, false, 0, 1, 0, 0},
        PaletteCase{"JascShortReadByConverter", Jasc(5, 2, "\r\n", 9), "pal", C, true, 5, 0, 1, RGBToColor(10, 1, 2)},
        PaletteCase{"JascValueAboveRangeHeld", QByteArray("JASC-PAL\n0100\n1\n300 -4 12\n"), "pal", P, true, 1, 0,
                    0, RGBToColor(255, 0, 12)},
        PaletteCase{"RiffCounting300", Riff(300, 300), "pal", P, true, 256, 0, 255, RGBToColor(255, 10, 20)},
        PaletteCase{"RiffCutKeepsEntriesWithOneMessage", Riff(5, 2), "pal", P, true, 2, 1, 1, RGBToColor(1, 10, 20)},
        PaletteCase{"NeitherFormatStaysBlack", QByteArray("hello world, no palette"), "pal", P, true, 0, 0, 0, 0},
        PaletteCase{"ShortActRepeatsLastForPicker", QByteArray("\x01\x02\x03\x04\x05\x06", 6), "act", P, true, 256,
                    0, 200, RGBToColor(4, 5, 6)},
        PaletteCase{"ShortActBlackForConverter", QByteArray("\x01\x02\x03\x04\x05\x06", 6), "ACT", C, true, 256, 0,
                    200, 0},
        PaletteCase{"ActFirstColourIsEntryZero", QByteArray("\x01\x02\x03\x04\x05\x06", 6), "act", C, true, 256, 0,
                    0, RGBToColor(1, 2, 3)},
        PaletteCase{"GifWithTable", Gif(true), "gif", P, true, 256, 0, 3, RGBToColor(0x10, 0x20, 0x30)},
        PaletteCase{"GifWithoutTableRefusedByPicker", Gif(false), "gif", P, false, 0, 1, 0, 0},
        PaletteCase{"GifWithoutTableBlackForConverter", Gif(false), "gif", C, true, 256, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.name); });

// A palette name may be typed into the converter's box or kept from an
// earlier run: a FIFO (whose open waits for a writer) or a device under a
// palette's name is refused at once, for the picker and the converter,
// never waited on. A real GIF's colour table is still read.
TEST(PaletteRoutines, AFifoOrADeviceUnderAPalettesNameIsRefusedAtOnce) {
  const Watchdog watchdog(30, "reading palettes that are a FIFO or a device");
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo.pal"));
  const QString zero = dir.filePath(QStringLiteral("zero.act"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  for (const QString& path : {fifo, zero})
    for (const TPaletteReaderKind kind : {TPaletteReaderKind::Picker, TPaletteReaderKind::Converter}) {
      const TPaletteReadResult result = ReadPaletteFile(path, kind);
      EXPECT_FALSE(result.Read) << path.toStdString();
      ASSERT_EQ(result.Messages.size(), 1);
      EXPECT_TRUE(result.Messages[0].contains(path));
    }
  const TPaletteReadResult real =
      ReadPaletteFile(QStringLiteral("/usr/share/doc/cmake-data/CMakeLogo.gif"), TPaletteReaderKind::Converter);
  EXPECT_TRUE(real.Read);
  EXPECT_EQ(real.Palette.Count, 256);
}

TEST(PaletteRoutines, BuiltInPalettesLuminanceAndRamp) {
  const TPaletteReadResult web =
      ReadPaletteData(WebSafePaletteFile(), QStringLiteral("pal"), kWebSafeEntry, TPaletteReaderKind::Picker);
  ASSERT_TRUE(web.Read);
  EXPECT_EQ(web.Palette.Count, 256);
  EXPECT_EQ(web.Palette.Entries[0], RGBToColor(255, 255, 255));
  EXPECT_EQ(web.Palette.Entries[1], RGBToColor(255, 255, 204));
  EXPECT_EQ(web.Palette.Entries[214], RGBToColor(0, 0, 51));
  for (int i = 215; i < 256; ++i) EXPECT_EQ(web.Palette.Entries[i], 0) << i;

  const TPalette converter = WebSafePalette();
  EXPECT_EQ(converter.Count, 216);
  EXPECT_EQ(converter.Entries[5], RGBToColor(0, 0, 255));
  EXPECT_EQ(converter.Entries[215], RGBToColor(255, 255, 255));

  TPalette sorted = web.Palette;
  SortByLuminance(sorted, sorted.Count);
  EXPECT_EQ(sorted.Entries[0], 0);
  EXPECT_EQ(sorted.Entries[255], RGBToColor(255, 255, 255));
  for (int i = 1; i < 256; ++i) EXPECT_LE(LuminanceKey(sorted.Entries[i - 1]), LuminanceKey(sorted.Entries[i]));

  // Halves round to even.
  EXPECT_EQ(LuminanceKey(RGBToColor(3, 0, 0)), 2);
  EXPECT_EQ(LuminanceKey(RGBToColor(5, 0, 0)), 2);
  EXPECT_EQ(LuminanceKey(RGBToColor(7, 0, 0)), 4);

  const auto ramp = ColourRamp(RGBToColor(0, 150, 30), RGBToColor(150, 0, 0));
  EXPECT_EQ(ramp[0], RGBToColor(0, 150, 30));
  EXPECT_EQ(ramp[1], RGBToColor(10, 140, 28));
  EXPECT_EQ(ramp[13], RGBToColor(130, 20, 4));
  EXPECT_EQ(ramp[14], RGBToColor(150, 0, 0));
}

class ColourPickerLogic : public FreshRegistryTest {
 protected:
  void WriteFile(const QString& name, const QByteArray& data) {
    QFile file(TempPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }
  void UsePaletteFolder() { WritePickerText(QStringLiteral("InitialDir"), dir_.path()); }
};

TEST_F(ColourPickerLogic, FirstUseShowsTheBuiltInPaletteWithoutWritingAFile) {
  UsePaletteFolder();
  const bool existedBefore = QFile::exists(QDir::temp().filePath(kWebSafeEntry));
  TColorPickerLogic logic;
  logic.Start();
  EXPECT_EQ(logic.Chooser().Selected(), kWebSafeEntry);
  EXPECT_EQ(logic.Cells()[0], RGBToColor(255, 255, 255));
  for (int cell = 215; cell < 256; ++cell) EXPECT_EQ(logic.Cells()[cell], 0);
  if (!existedBefore) {
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(kWebSafeEntry)));
  }
  EXPECT_FALSE(QFile::exists(TempPath(kWebSafeEntry)));
}

TEST_F(ColourPickerLogic, PaletteListChoicesAndMissingFiles) {
  UsePaletteFolder();
  WriteFile(QStringLiteral("b.pal"), Jasc(2, 2, "\n", 40));
  WriteFile(QStringLiteral("A.gif"), Gif(true));
  WriteFile(QStringLiteral("c.act"), QByteArray(768, '\x11'));
  WriteFile(QStringLiteral("notes.txt"), "x");
  WritePickerText(QStringLiteral("Last file"), QStringLiteral("b.pal"));
  TColorPickerLogic logic;
  logic.Start();
  EXPECT_EQ(logic.Chooser().Entries(),
            QStringList({QStringLiteral("A.gif"), QStringLiteral("b.pal"), QStringLiteral("c.act"), kWebSafeEntry}));
  EXPECT_EQ(logic.Chooser().Selected(), QStringLiteral("b.pal")) << "\"Last File\" is read whatever its case";
  EXPECT_EQ(logic.Cells()[1], RGBToColor(41, 1, 2));

  // An entry whose file went away: one message, the built-in palette, and
  // that choice remembered.
  QFile::remove(TempPath(QStringLiteral("b.pal")));
  ScopedMessageAnswer answers;
  logic.ChoosePalette(QStringLiteral("b.pal"));
  ASSERT_EQ(answers.Asked().size(), 1u);
  EXPECT_EQ(answers.Asked()[0].text, QStringLiteral("The file \"%1\" does not exist.  The default websafe palette "
                                                     "will be displayed instead.")
                                         .arg(TempPath(QStringLiteral("b.pal"))));
  EXPECT_EQ(logic.Chooser().Selected(), kWebSafeEntry);
  EXPECT_EQ(logic.Cells()[0], RGBToColor(255, 255, 255));
  EXPECT_EQ(ReadPickerText(QStringLiteral("Last File"), QString()), kWebSafeEntry);

  // A GIF without a table keeps the grid as it was.
  WriteFile(QStringLiteral("A.gif"), Gif(false));
  logic.ChoosePalette(QStringLiteral("A.gif"));
  EXPECT_EQ(answers.Asked().size(), 2u);
  EXPECT_EQ(logic.Cells()[0], RGBToColor(255, 255, 255));

  // A vanished "Last File" starts on the built-in palette.
  WritePickerText(QStringLiteral("Last File"), QStringLiteral("gone.pal"));
  TColorPickerLogic again;
  again.Start();
  EXPECT_EQ(again.Chooser().Selected(), kWebSafeEntry);
}

TEST_F(ColourPickerLogic, FadePaintsFourteenFramesOnlyWhenOn) {
  UsePaletteFolder();
  WriteFile(QStringLiteral("grey.pal"), Jasc(1, 1, "\n", 100));
  TColorPickerLogic logic;
  std::vector<std::array<TColor, 256>> frames;
  logic.FadeFrame = [&frames](const std::array<TColor, 256>& frame) { frames.push_back(frame); };
  logic.Start();
  EXPECT_TRUE(frames.empty()) << "the first palette never fades";
  logic.SetFade(true);
  logic.ChoosePalette(QStringLiteral("grey.pal"));
  ASSERT_EQ(frames.size(), 14u);
  EXPECT_EQ(frames[0][0], RGBToColor(255, 255, 255));
  EXPECT_EQ(frames[13][0], ColourRamp(RGBToColor(255, 255, 255), RGBToColor(100, 1, 2))[13]);
  EXPECT_EQ(logic.Cells()[0], RGBToColor(100, 1, 2));
  EXPECT_EQ(ReadPickerText(QStringLiteral("Fade"), QString()), QStringLiteral("true"));
  logic.SetFade(false);
  frames.clear();
  logic.ChoosePalette(kWebSafeEntry);
  EXPECT_TRUE(frames.empty());
}

TEST_F(ColourPickerLogic, FindPrefersTheRightmostExactMatchElseTheNearest) {
  UsePaletteFolder();
  QByteArray text("JASC-PAL\n0100\n256\n");
  for (int i = 0; i < 256; ++i) {
    const bool target = i == 2 || i == 16 + 5 || i == 48 + 5;
    text += target ? "10 20 30\n" : "200 200 200\n";
  }
  WriteFile(QStringLiteral("twice.pal"), text);
  TColorPickerLogic logic;
  logic.Start();
  logic.ChoosePalette(QStringLiteral("twice.pal"));
  logic.SetCurrent(RGBToColor(10, 20, 30));
  EXPECT_EQ(logic.FindNearest(), 16 + 5) << "the top-most exact cell of the rightmost column that has one";
  logic.SetCurrent(RGBToColor(12, 20, 31));
  EXPECT_EQ(logic.FindNearest(), 2) << "no exact match: the first nearest in column order";
  EXPECT_EQ(logic.Current(), RGBToColor(10, 20, 30));
}

TEST_F(ColourPickerLogic, CustomColoursAreWrittenOnlyOnOkAsDecimalText) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kColorPickerKey + QStringLiteral("\\Custom Colours"), true));
  reg.WriteInteger(QStringLiteral("0"), RGBToColor(1, 2, 3));
  reg.WriteString(QStringLiteral("1"), QStringLiteral("255"));
  reg.CloseKey();
  {
    TColorPickerLogic logic;
    logic.Start();
    EXPECT_EQ(logic.CustomColours()[0], RGBToColor(1, 2, 3)) << "an integer value reads";
    EXPECT_EQ(logic.CustomColours()[1], RGBToColor(255, 0, 0)) << "decimal text reads";
    EXPECT_EQ(logic.CustomColours()[2], RGBToColor(255, 255, 255));
    logic.CustomColours()[2] = RGBToColor(0, 0, 9);  // then Cancel
  }
  EXPECT_EQ(ReadCustomColours()[2], RGBToColor(255, 255, 255));
  TColorPickerLogic logic;
  logic.Start();
  logic.CustomColours()[2] = RGBToColor(0, 0, 9);
  logic.SetCurrent(RGBToColor(7, 8, 9));
  EXPECT_EQ(logic.Accept(), RGBToColor(7, 8, 9));
  ASSERT_TRUE(reg.OpenKeyReadOnly(kColorPickerKey + QStringLiteral("\\Custom Colours")));
  EXPECT_EQ(reg.GetDataType(QStringLiteral("2")), RegDataType::String);
  EXPECT_EQ(reg.ReadString(QStringLiteral("2")), QString::number(RGBToColor(0, 0, 9)));
  EXPECT_EQ(reg.ReadString(QStringLiteral("0")), QString::number(RGBToColor(1, 2, 3)));
}

TEST_F(ColourPickerLogic, SpectrumMarkerSearchKeysAndTriangles) {
  const QImage& picture = SpectrumPicture();
  ASSERT_EQ(picture.size(), QSize(91, 369));
  const int middle = picture.height() / 2;
  TColorPickerLogic logic;
  logic.Start();

  // A colour found only in the bottom row.
  const QRgb bottom = picture.pixel(45, 368);
  logic.SetCurrent(RGBToColor(qRed(bottom), qGreen(bottom), qBlue(bottom)));
  logic.SpectrumSearch(false);
  EXPECT_EQ(QRgb(picture.pixel(logic.Marker()) & 0xFFFFFF), bottom & 0xFFFFFF);

  // White and black sit at the edges' middle; grey, found nowhere, gets
  // the nearest pixel, and without "nearest" the marker stays.
  logic.SetCurrent(RGBToColor(255, 255, 255));
  logic.SpectrumSearch(false);
  EXPECT_EQ(logic.Marker(), QPoint(90, middle));
  logic.SetCurrent(0);
  logic.SpectrumSearch(false);
  EXPECT_EQ(logic.Marker(), QPoint(0, middle));
  logic.SetCurrent(RGBToColor(130, 120, 127));
  logic.SpectrumSearch(false);
  EXPECT_EQ(logic.Marker(), QPoint(0, middle));
  logic.SpectrumSearch(true);
  EXPECT_NE(logic.Marker(), QPoint(0, middle));

  // Keys reach the first column and row and stop at the edges.
  logic.MoveMarker(QPoint(1, 1));
  logic.MoveMarkerBy(-1, 0, false);
  logic.MoveMarkerBy(0, -1, false);
  EXPECT_EQ(logic.Marker(), QPoint(0, 0));
  logic.MoveMarkerBy(-1, 0, false);
  EXPECT_EQ(logic.Marker(), QPoint(0, 0));
  logic.MoveMarkerBy(1, 0, true);
  EXPECT_EQ(logic.Marker(), QPoint(10, 0)) << "Ctrl moves by the stored step, 10 by default";

  // The marker is held inside the picture; its pixel is the current colour.
  logic.MoveMarker(QPoint(-5, 999));
  EXPECT_EQ(logic.Marker(), QPoint(0, 368));
  logic.MoveMarker(QPoint(30, 40));
  const QRgb under = picture.pixel(30, 40);
  EXPECT_EQ(logic.Current(), RGBToColor(qRed(under), qGreen(under), qBlue(under)));

  // One geometry: the triangles follow the marker, and a triangle placed by
  // a drag or by a click in a strip puts the marker back under it.
  EXPECT_EQ(logic.HorizontalTriangleLeft(), 36);
  EXPECT_EQ(logic.VerticalTriangleTop(), 55);
  logic.HorizontalTriangleAt(logic.HorizontalTriangleLeft());
  logic.VerticalTriangleAt(logic.VerticalTriangleTop());
  EXPECT_EQ(logic.Marker(), QPoint(30, 40));
  EXPECT_TRUE(logic.StripClick(QPoint(TColorPickerLogic::kSpectrumLeft + 50, 5)));
  EXPECT_EQ(logic.Marker(), QPoint(50, 40));
  EXPECT_TRUE(logic.StripClick(QPoint(3, TColorPickerLogic::kSpectrumTop + 70)));
  EXPECT_EQ(logic.Marker(), QPoint(50, 70));
  EXPECT_FALSE(logic.StripClick(QPoint(60, 60)));
}

TEST_F(ColourPickerLogic, DialogEditsFollowEachOtherAndArrowKeysMoveTheMarker) {
  ScopedMessageAnswer answers;
  TfrmColorPicker dialog;
  dialog.SetSelectedColor(RGBToColor(1, 2, 3));
  EXPECT_EQ(dialog.txtGreen->text(), QStringLiteral("2"));
  EXPECT_EQ(dialog.txtHexBlue->text(), QStringLiteral("03"));
  dialog.txtHexRed->setText(QStringLiteral("8"));
  EXPECT_EQ(dialog.txtRed->text(), QStringLiteral("1")) << "one hex digit changes nothing";
  dialog.txtHexRed->setText(QStringLiteral("80"));
  EXPECT_EQ(dialog.txtRed->text(), QStringLiteral("128"));
  EXPECT_EQ(dialog.Logic().Current(), RGBToColor(128, 2, 3));
  dialog.txtBlue->setText(QStringLiteral("255"));
  EXPECT_EQ(dialog.txtHexBlue->text(), QStringLiteral("FF"));

  dialog.btnMoreColorClick();
  ASSERT_TRUE(dialog.Logic().SpectrumShown());
  EXPECT_EQ(dialog.width(), 367);
  const QPoint before = dialog.Logic().Marker();
  const int selected = dialog.grid1->Selected();
  QKeyEvent right(QEvent::KeyPress, before.x() < 90 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(dialog.grid1, &right);
  EXPECT_NE(dialog.Logic().Marker(), before);
  EXPECT_EQ(dialog.grid1->Selected(), selected) << "the form took the arrow key first";
  dialog.btnMoreColorClick();
  EXPECT_EQ(dialog.width(), 246);
  EXPECT_EQ(ReadPickerText(QStringLiteral("Show Spectrum"), QString()), QStringLiteral("false"));
}

}  // namespace
}  // namespace tabrix::test
