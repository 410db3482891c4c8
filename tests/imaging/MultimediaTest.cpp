// The Multimedia Manager: paging through thirteen images, tile placement and
// pictures, the tile menu by kind, the EMBED text, a sound's texts, both
// pannings, playback ending when the window is left, and the window itself.
#include "common/ThumbNailButton.h"
#include "imaging/AudioOut.h"
#include "imaging/fThumbNail.h"
#include "imaging/uMultimedia.h"
#include "shell/ItemPictures.h"
#include "shell/uPictures.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QFileSystemModel>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

// A PCM WAV of 16-bit samples, channels interleaved.
void WriteWav(const QString& path, int rate, int channels, const QList<qint16>& samples) {
  // Samples are split by hand, low byte first, as PCM data in a WAV file needs: -1000 is 0xFC18
  // and becomes the bytes 18 FC.
  QByteArray data;
  for (qint16 s : samples) {
    data.append(char(s & 0xFF));
    data.append(char((s >> 8) & 0xFF));
  }
  auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
  // The RIFF size is 36 plus the data because it leaves out its own eight bytes of the 44-byte
  // header. Byte rate and frame size follow from two bytes per sample: 22,050 Hz stereo gives
  // 88,200 bytes a second in frames of 4 bytes. The header must agree with the data, since the
  // tests check lengths and sizes derived from both.
  QByteArray wav = "RIFF" + le32(quint32(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(quint16(channels)) +
                   le32(quint32(rate)) + le32(quint32(rate * channels * 2)) + le16(quint16(channels * 2)) + le16(16) +
                   "data" + le32(quint32(data.size())) + data;
  QFile file(path);
  // A failed ASSERT_TRUE leaves only this helper, which must therefore return void; the calling
  // test is marked as failed but runs on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(wav);
}

// Turns recorded output bytes back into 16-bit samples, so that expectations can be written as
// left and right pairs. The bound i + 1 drops an odd last byte instead of reading past the end.
QList<qint16> Frames(const QByteArray& bytes) {
  QList<qint16> out;
  for (int i = 0; i + 1 < bytes.size(); i += 2) out << qFromLittleEndian<qint16>(bytes.constData() + i);
  return out;
}

// Stands in for the open document and logs each insertion with a prefix, "image " or "text ". A
// test can thus tell from the last log entry both which call the window made and what it passed.
class FakeMediaDocument : public IMediaDocument {
 public:
  bool Open = true;
  QString Name;
  QStringList Log;
  bool Exists() override { return Open; }
  QString FileName() override { return Name; }
  void InsertImageFile(const QString& f) override { Log << QStringLiteral("image ") + f; }
  void SetSelText(const QString& t) override { Log << QStringLiteral("text ") + t; }
};

// The tests write files through Path and then load dir_.path(), so both must name the same
// temporary folder.
class Multimedia : public FreshRegistryTest {
 protected:
  QString Path(const QString& name) const { return TempPath(name); }
  void Pictures(int count) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Numbers are padded to two digits so that sorting by name is also sorting by number. Without
    // the zero, p10 would come before p2 and the tests that expect p12.png last or p02.png third
    // would fail.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(image.save(Path(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')))));
  }
};

TEST_F(Multimedia, ThirteenImagesPageTwelveThenOne) {
  TMediaPages pages;
  Pictures(13);
  pages.Load(dir_.path(), TMediaCategory::Images);
  EXPECT_EQ(pages.Page().size(), 12);
  EXPECT_TRUE(pages.CanForward());
  EXPECT_FALSE(pages.CanBack());
  pages.Forward();
  // Twelve tiles fill a page, so the thirteenth file, number 12 counted from 0, is alone on the
  // second.
  EXPECT_EQ(pages.Page(), QStringList{QStringLiteral("p12.png")});
  EXPECT_FALSE(pages.CanForward());
  EXPECT_TRUE(pages.CanBack());
  pages.Back();
  EXPECT_EQ(pages.First(), 0);
  EXPECT_EQ(ThumbnailTilePosition(0), QPoint(0, 0));
  // Tiles run in rows of four, 100 pixels apart across and 111 down. Tile 5 is column 1 of row 1,
  // hence (100, 111); tile 11 is column 3 of row 2, hence (300, 222).
  EXPECT_EQ(ThumbnailTilePosition(5), QPoint(100, 111));
  EXPECT_EQ(ThumbnailTilePosition(11), QPoint(300, 222));
}

TEST_F(Multimedia, AWideImageFillsTheTileWidthBetweenRows26And44) {
  // The picture is twice as wide as the 70-pixel tile. Halved, 35 rows make 17.5, and the checks
  // below expect 18 red rows, 26 to 43, with the background colour directly above and below them.
  QImage wide(140, 35, QImage::Format_RGB32);
  wide.fill(Qt::red);
  ASSERT_TRUE(wide.save(Path(QStringLiteral("wide.png"))));
  const TMediaTile tile = MakeMediaTile(Path(QStringLiteral("wide.png")), TMediaCategory::Images, Qt::white);
  ASSERT_TRUE(tile.Ok);
  EXPECT_EQ(tile.OriginalWidth, 140);
  EXPECT_EQ(tile.OriginalHeight, 35);
  EXPECT_EQ(tile.Picture.pixelColor(0, 25), QColor(Qt::white));
  EXPECT_EQ(tile.Picture.pixelColor(0, 26), QColor(Qt::red));
  EXPECT_EQ(tile.Picture.pixelColor(69, 43), QColor(Qt::red));
  EXPECT_EQ(tile.Picture.pixelColor(69, 44), QColor(Qt::white));
  // An image that can't be read gives a tile that is not Ok, while a sound's tile is Ok even
  // though any.wav was never written: making it does not depend on reading the file.
  EXPECT_FALSE(MakeMediaTile(Path(QStringLiteral("missing.png")), TMediaCategory::Images, Qt::white).Ok);
  EXPECT_TRUE(MakeMediaTile(Path(QStringLiteral("any.wav")), TMediaCategory::Sounds, Qt::white).Ok);
}

TEST_F(Multimedia, TileMenuItemsByKindAndDocument) {
  struct Case {
    TMediaCategory category;
    const char* file;
    bool document;
    // The second flag needs both a document and a suitable format: a.bmp with a document and a.png
    // without one leave it off, while a.JPG with one sets it, so capitals in the extension must
    // not matter. A sound without a document offers nothing at all.
    TTileMenuItems shown;
  } cases[] = {
      {TMediaCategory::Images, "a.bmp", true, {true, false, true, false}},
      {TMediaCategory::Images, "a.JPG", true, {true, true, true, false}},
      {TMediaCategory::Images, "a.png", false, {true, false, true, false}},
      {TMediaCategory::Animations, "a.gif", true, {true, true, true, false}},
      {TMediaCategory::Sounds, "a.wav", true, {false, false, false, true}},
      {TMediaCategory::Sounds, "a.wav", false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    const TTileMenuItems items = TileMenuItems(c.category, QLatin1String(c.file), c.document);
    EXPECT_EQ(items.Preview, c.shown.Preview) << c.file;
    EXPECT_EQ(items.InsertImage, c.shown.InsertImage) << c.file;
    EXPECT_EQ(items.PaintShop, c.shown.PaintShop) << c.file;
    EXPECT_EQ(items.EmbedSound, c.shown.EmbedSound) << c.file;
  }
}

TEST_F(Multimedia, EmbedTextIsRelativeToTheDocumentAndEscaped) {
  // Opening a file for writing does not create its folders, so they have to exist before WriteWav
  // runs.
  QDir(dir_.path()).mkpath(QStringLiteral("site/snd"));
  WriteWav(Path(QStringLiteral("site/snd/a.wav")), 8000, 1, {0});
  WriteWav(Path(QStringLiteral("site/snd/say \"hi\".wav")), 8000, 1, {0});
  EXPECT_EQ(EmbedSoundText(Path(QStringLiteral("site/snd/a.wav")), Path(QStringLiteral("site/index.htm"))),
            QStringLiteral("<EMBED SRC=\"snd/a.wav\">"));
  // A quote in the file name would end the SRC attribute early, so it has to come out as %22; the
  // space stays as it is.
  EXPECT_EQ(EmbedSoundText(Path(QStringLiteral("site/snd/say \"hi\".wav")), Path(QStringLiteral("site/index.htm"))),
            QStringLiteral("<EMBED SRC=\"snd/say %22hi%22.wav\">"));
  // With no document name there is no folder to be relative to, and the text falls back to a full
  // file URL.
  EXPECT_TRUE(EmbedSoundText(Path(QStringLiteral("site/snd/a.wav")), QString()).startsWith(QStringLiteral("<EMBED SRC=\"file:///")));
}

TEST_F(Multimedia, SoundTextsAndFailures) {
  // 22,050 frames a second, 2 channels and 3/2 seconds make 66,150 samples, or 132,300 bytes. With
  // the 44 bytes of header that is the 132,344 expected below, so the size shown is that of the
  // file, not of the sound data.
  QList<qint16> samples(22050 * 2 * 3 / 2, 0);  // 1.5 s of stereo
  WriteWav(Path(QStringLiteral("s.wav")), 22050, 2, samples);
  const TSoundTexts texts = DescribeSound(Path(QStringLiteral("s.wav")));
  EXPECT_TRUE(texts.Type.startsWith(QStringLiteral("WAV"))) << texts.Type.toStdString();
  EXPECT_EQ(texts.Format, QStringLiteral("Signed 16 bit PCM"));
  EXPECT_EQ(texts.Property, QStringLiteral("22,050 Hz, 16 Bit Stereo"));
  EXPECT_EQ(texts.Size, QStringLiteral("1.500 Seconds \r\n(132,344 Bytes) "));
  QFile junk(Path(QStringLiteral("junk.wav")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a sound at all");
  // Closing writes out the buffered bytes, so that DescribeSound reads the junk and not an empty
  // file.
  junk.close();
  const TSoundTexts bad = DescribeSound(Path(QStringLiteral("junk.wav")));
  // For a file that can't be understood, Type still carries a text while Format and Property stay
  // empty.
  EXPECT_FALSE(bad.Type.isEmpty());
  EXPECT_TRUE(bad.Format.isEmpty());
  EXPECT_TRUE(bad.Property.isEmpty());
}

TEST_F(Multimedia, MonoMovesLeftToRightAndStereoStartsExchanged) {
  WriteWav(Path(QStringLiteral("m.wav")), 8000, 1, {1000, 1000, 1000, 1000});
  WriteWav(Path(QStringLiteral("st.wav")), 8000, 2, {1000, -1000, 1000, -1000, 1000, -1000, 1000, -1000});
  WriteWav(Path(QStringLiteral("three.wav")), 8000, 3, {100, 200, 300, 100, 200, 300});
  WriteWav(Path(QStringLiteral("empty.wav")), 8000, 1, {});
  TRecordingAudioOutput output;
  TSoundPlayer player(output);
  ASSERT_EQ(player.Play(Path(QStringLiteral("m.wav"))), QString());
  EXPECT_EQ(output.Rate, 8000);
  // Each mono sample is shared between two output channels, the right share growing by frame
  // number over frame count. With four frames of 1000, frame 1 gives 750 left and 250 right, and
  // frame 3 gives 250 and 750.
  EXPECT_EQ(Frames(output.Frames), (QList<qint16>{1000, 0, 750, 250, 500, 500, 250, 750}));
  EXPECT_FALSE(player.Playing());
  // The recording output appends across plays, so it is emptied before each new comparison.
  output.Frames.clear();
  ASSERT_EQ(player.Play(Path(QStringLiteral("st.wav"))), QString());
  // Stereo starts with the channels exchanged and moves towards their own sides. Frame 1 of 4 has
  // on the left three quarters of the right channel and one quarter of the left: (3 × -1000 +
  // 1000) / 4 = -500.
  EXPECT_EQ(Frames(output.Frames), (QList<qint16>{-1000, 1000, -500, 500, 0, 0, 500, -500}));
  output.Frames.clear();
  ASSERT_EQ(player.Play(Path(QStringLiteral("three.wav"))), QString());  // the first two channels
  // With two frames, frame 0 is the plain exchange, 200 and 100, and frame 1 is the even mix, 150
  // and 150. The third channel's 300 leaves no trace.
  EXPECT_EQ(Frames(output.Frames), (QList<qint16>{200, 100, 150, 150}));
  output.Frames.clear();
  ASSERT_EQ(player.Play(Path(QStringLiteral("empty.wav"))), QString());  // nothing plays, nothing divides by 0
  EXPECT_TRUE(output.Frames.isEmpty());
  // A file that can't be opened and a device that won't start have different opening words. The
  // file m.wav played above, so its failure below can come only from the output.
  EXPECT_TRUE(player.Play(Path(QStringLiteral("nothing.wav"))).startsWith(QStringLiteral("Failed to setup start, because:\r")));
  output.FailWith = QStringLiteral("no device");
  EXPECT_EQ(player.Play(Path(QStringLiteral("m.wav"))), QStringLiteral("Failed to start audio, because:\rno device"));
}

TEST_F(Multimedia, LeavingTheWindowEndsTheSoundAtTheNextBuffer) {
  WriteWav(Path(QStringLiteral("long.wav")), 8000, 1, QList<qint16>(8000, 500));
  TRecordingAudioOutput output(400);
  // With one buffer allowed, Play returns while the sound is still under way: 400 bytes, or 100
  // stereo frames, of the 8,000 have been delivered.
  output.BufferLimit = 1;
  TSoundPlayer player(output);
  bool active = true;
  int ended = 0;
  player.MayPlay = [&] { return active; };
  player.OnEnded = [&] { ++ended; };
  ASSERT_EQ(player.Play(Path(QStringLiteral("long.wav"))), QString());
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(output.Frames.size(), 400);
  // Clearing the flag stops nothing by itself. MayPlay is consulted when the output asks for the
  // next buffer, so Pull must come after it; that request adds no bytes and reports the end
  // exactly once.
  active = false;
  output.Pull(1);
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(output.Frames.size(), 400);
}

TEST_F(Multimedia, TheWindowPagesInsertsAndEmbeds) {
  Pictures(13);
  WriteWav(Path(QStringLiteral("beep.wav")), 8000, 1, {1, 2, 3});
  FakeMediaDocument doc;
  doc.Name = Path(QStringLiteral("index.htm"));
  // The document and the output are declared before the window because it is given pointers to
  // both; being destroyed in reverse order, the window goes first.
  TRecordingAudioOutput output;
  TfrmMultimedia form(nullptr, &doc, &output);
  form.SetFolder(dir_.path());
  // The start timer's handler is called directly, so the first page is loaded here without waiting
  // for the timer. The folder has to be set before it.
  form.timStartTimer();
  EXPECT_EQ(form.Thumbnails().size(), 12);
  EXPECT_TRUE(form.btnForward->isEnabled());
  EXPECT_EQ(form.CurrentFile(), Path(QStringLiteral("p00.png")));
  EXPECT_EQ(form.lblFileWidth->text(), QStringLiteral("8"));
  EXPECT_EQ(form.Thumbnails()[5]->pos(), QPoint(100, 111));
  form.btnForward->click();
  EXPECT_EQ(form.Thumbnails().size(), 1);
  EXPECT_FALSE(form.btnForward->isEnabled());
  EXPECT_TRUE(form.btnBack->isEnabled());
  form.btnBack->click();
  EXPECT_EQ(form.Thumbnails().size(), 12);
  EXPECT_FALSE(form.btnBack->isEnabled());
  // A click on a tile selects it.
  TThumbNailButton* third = form.Thumbnails()[2];
  form.ThumbClick(third, Qt::LeftButton, QPoint());
  EXPECT_EQ(form.CurrentFile(), Path(QStringLiteral("p02.png")));
  // A selected tile has both edges in the same colour, while tile 0, which was selected until now,
  // must be back to its normal shadow.
  EXPECT_EQ(third->HighlightColor(), form.palette().color(QPalette::HighlightedText));
  EXPECT_EQ(third->ShadowColor(), form.palette().color(QPalette::HighlightedText));
  EXPECT_EQ(form.Thumbnails()[0]->ShadowColor(), form.palette().color(QPalette::Dark));
  form.btnInsert->click();
  EXPECT_EQ(doc.Log.last(), QStringLiteral("image ") + Path(QStringLiteral("p02.png")));
  // Sounds: the sound's texts and the Embed Sound text.
  form.SelectCategory(TMediaCategory::Sounds);
  // The thirteen images are still in the folder, so a count of one shows that the category filters
  // the files.
  ASSERT_EQ(form.Thumbnails().size(), 1);
  // The window is never shown in this test, so isVisible would be false whatever the category;
  // isVisibleTo asks whether the panel would appear along with the window.
  EXPECT_TRUE(form.panSounds->isVisibleTo(&form));
  EXPECT_FALSE(form.btnHTML->isEnabled());
  EXPECT_EQ(form.lblProperty->text(), QStringLiteral("8,000 Hz, 16 Bit Mono"));
  form.btnInsert->click();
  // The same button now inserts text instead of an image. Document and sound share a folder, so
  // the relative path is the bare file name.
  EXPECT_EQ(doc.Log.last(), QStringLiteral("text <EMBED SRC=\"beep.wav\">"));
  form.spdPlay->click();
  // Three mono samples come out as three stereo frames of 4 bytes.
  EXPECT_EQ(output.Frames.size(), 3 * 4);
  EXPECT_FALSE(form.spdPlay->isChecked());  // the sound has ended
}

// A category or a folder chosen while the window loads tiles cancels that
// load, before the first tile or between two: only the new choice's tiles
// are left. The folder tree opens at the folder shown.
TEST_F(Multimedia, ANewChoiceCancelsTheLoadUnderWay) {
  Pictures(6);
  WriteWav(Path(QStringLiteral("beep.wav")), 8000, 1, {1, 2, 3});
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("other"))));
  QImage other(8, 8, QImage::Format_RGB32);
  other.fill(Qt::blue);
  ASSERT_TRUE(other.save(Path(QStringLiteral("other/q.png"))));
  for (bool folder : {false, true})
    for (int turns : {1, 3}) {
      SCOPED_TRACE(QStringLiteral("%1 after %2 turns").arg(folder ? "a folder" : "a category").arg(turns).toStdString());
      FakeMediaDocument doc;
      TRecordingAudioOutput output;
      TfrmMultimedia form(nullptr, &doc, &output);
      form.show();
      form.SetFolder(dir_.path());
      // The user picks Sounds, or the other folder, after the given turns
      // of the event loop.
      int seen = 0;
      // A std::function is needed because the lambda queues itself again by name. It is captured
      // by reference, so it must stay in scope until its last turn has run.
      std::function<void()> pick = [&] {
        if (++seen < turns) {
          QTimer::singleShot(0, &form, pick);
          return;
        }
        if (!folder) {
          form.SelectCategory(TMediaCategory::Sounds);
          return;
        }
        const auto* model = static_cast<const QFileSystemModel*>(form.dirFolders->model());
        // The signal is emitted directly in place of a mouse click, so the tree needs no visible
        // row for the folder.
        emit form.dirFolders->clicked(model->index(Path(QStringLiteral("other"))));
      };
      // Queued before the load starts, so that its first turn falls inside the load.
      QTimer::singleShot(0, &form, pick);
      form.timStartTimer();
      // No event loop is run by the test itself, so reaching the wanted count by the time
      // timStartTimer returns proves that the load processes events. Otherwise the choice would
      // have come too late to cancel anything.
      ASSERT_EQ(seen, turns);
      EXPECT_EQ(form.Category(), folder ? TMediaCategory::Images : TMediaCategory::Sounds);
      ASSERT_EQ(form.Thumbnails().size(), 1);
      EXPECT_EQ(form.Pages().Files(), QStringList{folder ? QStringLiteral("q.png") : QStringLiteral("beep.wav")});
      // The tree check holds only for the category pass, where the folder shown is still the one
      // set at the start.
      if (folder) continue;
      const QModelIndex current = form.dirFolders->currentIndex();
      ASSERT_TRUE(current.isValid());
      EXPECT_EQ(QDir(current.data(QFileSystemModel::FilePathRole).toString()), QDir(dir_.path()));
      // One collapsed ancestor would hide the current folder, so each level up to the top must be
      // expanded.
      for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
        EXPECT_TRUE(form.dirFolders->isExpanded(parent)) << parent.data().toString().toStdString();
    }
}

}  // namespace
// The categories as the Multimedia Manager's command shows them: the root
// and each category with its picture, no two alike, also where the desktop
// has no icon theme.
TEST_F(Multimedia, EachCategoryShowsItsPicture) {
  // The desktop without icons is set up before the pictures are installed and the window is built,
  // so that theme icons can't stand in for the program's own.
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  int shown = 0;
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    ++shown;
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("treeCategories"));
    // An ASSERT can't be used in a lambda that returns int, so the null case is reported here and
    // left by hand on the next line.
    EXPECT_NE(tree, nullptr);
    if (!tree) return int(mrCancel);
    QList<QImage> pictures;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
      const QString fault = IconFault(item->icon(0));
      EXPECT_TRUE(fault.isEmpty()) << item->text(0).toStdString() << ": " << fault.toStdString();
      const QImage picture = item->icon(0).pixmap(16, 16).toImage();
      // Comparing the rendered 16 × 16 pixels, not the icon objects, catches two categories that
      // were given the same drawing.
      EXPECT_FALSE(pictures.contains(picture)) << item->text(0).toStdString() << " looks like another category";
      pictures << picture;
      for (int child = 0; child < item->childCount(); ++child) walk(item->child(child));
    };
    for (int top = 0; top < tree->topLevelItemCount(); ++top) walk(tree->topLevelItem(top));
    // The root and three categories. The count also fails if the walk finds an empty tree, where
    // the checks above would never run.
    EXPECT_EQ(pictures.size(), 4);
    return int(mrCancel);
  });
  ShowMultimediaManager(dir_.path());
  SetModalHook(previous);
  // The checks inside the hook count for nothing if no window opened, so the test insists that it
  // ran once.
  EXPECT_EQ(shown, 1);
  AlsoWithoutIconTheme();
}

}  // namespace tabrix::test
