// The image tip's thumbnail and placing, text dropped from other programs
// into a control, and the import of Netscape bookmarks.

#include "document/DocumentTestSupport.h"
#include "document/fToolTip.h"
#include "document/oledrop.h"
#include "document/uNetscape.h"
#include "common/uOptions.h"
#include "platform/AppPaths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTableWidget>

namespace tabrix::test {
namespace {

// ------------------------------------------------------------ image tip

TEST(ImageTipTest, PicturesFitTheThumbnailAsTheRulesSay) {
  // The thumbnail is a square of 65, and targets are left, top, right and bottom with the last two
  // just outside. Small pictures are centred unscaled: 40 wide gives (65 - 40) / 2 = 12 to 52.
  // Larger ones shrink until the longer side is 65: 4000 by 3000 becomes 65 by 49 (48.75 rounded),
  // from 8 to 57. A picture with one side zero gets the whole square, one with both sides zero an
  // empty spot at the centre.
  const struct {
    int w, h;
    TTipTarget target;
  } cases[] = {
      {40, 20, {12, 22, 52, 42}},   {130, 65, {0, 16, 65, 49}},  {100, 200, {16, 0, 49, 65}},
      {65, 65, {0, 0, 65, 65}},     {66, 66, {0, 0, 65, 65}},    {4000, 3000, {0, 8, 65, 57}},
      {0, 100, {0, 0, 65, 65}},     {1, 1, {32, 32, 33, 33}},    {0, 0, {32, 32, 32, 32}},
  };
  for (const auto& c : cases) EXPECT_EQ(TipTarget(c.w, c.h), c.target) << c.w << "x" << c.h;
}

TEST(ImageTipTest, TheWindowStaysOnTheScreen) {
  const QRect screen(0, 0, 800, 600);
  const QSize tip(67, 67);
  EXPECT_EQ(KeepOnScreen({10, 20}, tip, screen), QPoint(10, 20));
  // The tip is pushed back by its own size: 800 - 67 = 733 and 600 - 67 = 533.
  EXPECT_EQ(KeepOnScreen({799, 599}, tip, screen), QPoint(733, 533));
  EXPECT_EQ(KeepOnScreen({-5, -9}, tip, screen), QPoint(0, 0));
  EXPECT_EQ(KeepOnScreen({790, -9}, tip, screen), QPoint(733, 0));
  // A second screen to the right keeps the tip on itself.
  EXPECT_EQ(KeepOnScreen({1800, 10}, tip, QRect(800, 0, 1024, 768)), QPoint(1757, 10));
  // A tip larger than the screen shows its top-left corner.
  EXPECT_EQ(KeepOnScreen({5, 5}, QSize(900, 700), screen), QPoint(0, 0));
}

class ImageTipFileTest : public FreshRegistryTest {
 protected:
  // Size and format are part of the file's name, so pictures of different shapes in one test do
  // not overwrite each other.
  QString Picture(int w, int h, const char* format = "PNG") {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = TempPath(QStringLiteral("pic%1x%2.").arg(w).arg(h) + QString::fromLatin1(format).toLower());
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
};

TEST_F(ImageTipFileTest, ThePictureIsDrawnIntoItsTargetOnButtonFace) {
  TfrmTooltip tip;
  // The colour around the picture is taken from the tip's own palette, so the test does not depend
  // on the style in use.
  const QColor face = tip.palette().color(QPalette::Button);
  tip.ShowImage(Picture(130, 65), QPoint(10, 10));
  EXPECT_EQ(tip.Target(), (TTipTarget{0, 16, 65, 49}));
  const QImage& thumb = tip.Thumbnail();
  ASSERT_EQ(thumb.size(), QSize(65, 65));
  // The target covers rows 16 to 48. Rows 15 and 49 are the nearest outside it and must show the
  // background, which catches a picture drawn one row off.
  EXPECT_EQ(thumb.pixelColor(32, 15), face);
  EXPECT_EQ(thumb.pixelColor(32, 32), QColor(Qt::red));
  EXPECT_EQ(thumb.pixelColor(32, 49), face);
  // The thumbnail and its border make the window.
  EXPECT_EQ(tip.size(), QSize(67, 67));
  EXPECT_EQ(tip.pos(), QPoint(10, 10));
}

TEST_F(ImageTipFileTest, AJpegItsFileTurnsAQuarterIsFittedAsItIsShown) {
  // Stored 130 wide and 65 high, shown turned: 65 wide and 130 high.
  QImage stored(130, 65, QImage::Format_RGB32);
  stored.fill(Qt::red);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(stored.save(&buffer, "JPG"));
  }
  // An Exif block whose one entry, Orientation 6, says to turn a quarter
  // clockwise; it goes right after the start-of-image marker.
  const QByteArray exif = QByteArray::fromHex("FFE10022"
                                              "457869660000"
                                              "4D4D002A00000008"
                                              "0001"
                                              "011200030000000100060000"
                                              "00000000");
  const QString path = TempPath(QStringLiteral("turned.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpeg.left(2) + exif + jpeg.mid(2));
  file.close();
  // Makes sure the image reader sees the turn. If it did not, the test would be about an ordinary
  // wide picture.
  ASSERT_EQ(QImageReader(path).transformation(), QImageIOHandler::TransformationRotate90);

  TfrmTooltip tip;
  const QColor face = tip.palette().color(QPalette::Button);
  tip.ShowImage(path, QPoint(10, 10));
  // Turned, the picture is 65 by 130 and shrinks to 33 by 65, centred from (65 - 33) / 2 = 16 to
  // 49. Fitted by its stored size it would lie on its side, at 0, 16, 65, 49.
  EXPECT_EQ(tip.Target(), (TTipTarget{16, 0, 49, 65}));
  const QImage& thumb = tip.Thumbnail();
  // Columns 10 and 55 lie left and right of the target. A picture drawn unturned would be red in
  // both.
  EXPECT_EQ(thumb.pixelColor(10, 32), face);
  EXPECT_EQ(thumb.pixelColor(55, 32), face);
  const QColor middle = thumb.pixelColor(32, 32);
  // JPEG does not keep colours exactly, so red is tested with some room and not for equality.
  EXPECT_TRUE(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60) << middle.name().toStdString();
  const QColor top = thumb.pixelColor(32, 2);
  EXPECT_TRUE(top.red() > 200 && top.green() < 60) << "the picture reaches the top: " << top.name().toStdString();
}

TEST_F(ImageTipFileTest, AnUnreadableOrTruncatedFileGivesThePlainThumbnail) {
  QFile truncated(TempPath(QStringLiteral("cut.jpg")));
  {
    QFile whole(Picture(300, 200, "JPG"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The first 300 bytes keep the start of a JPEG without its end, so the file looks like a
    // picture until it is decoded.
    truncated.write(whole.read(300));
    truncated.close();
  }
  QFile text(TempPath(QStringLiteral("notes.png")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  // Three ways to fail: no file, a file whose name promises a picture, and a picture that breaks
  // off. They must look the same to the user.
  for (const QString& file : {TempPath(QStringLiteral("missing.png")), text.fileName(), truncated.fileName()}) {
    TfrmTooltip tip;
    tip.ShowImage(file, QPoint(0, 0));
    QImage plain(65, 65, QImage::Format_RGB32);
    plain.fill(tip.palette().color(QPalette::Button));
    // Comparing whole images also catches the readable part of a broken picture being left in the
    // thumbnail.
    EXPECT_EQ(tip.Thumbnail(), plain) << file.toStdString();
    EXPECT_EQ(tip.size(), QSize(67, 67));
  }
}

TEST_F(ImageTipFileTest, ATipAtTheScreensCornerLiesOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  TfrmTooltip tip;
  tip.ShowImage(Picture(40, 20), screen.bottomRight());
  // bottomRight of a QRect is its last pixel, not the one after it, so the tip ends exactly where
  // the screen does.
  EXPECT_EQ(tip.geometry().bottomRight(), screen.bottomRight());
  tip.ShowImage(Picture(40, 20), screen.topLeft() - QPoint(30, 30));
  EXPECT_EQ(tip.pos(), screen.topLeft());
}

// ------------------------------------------------------------ drops

// A grid that keeps dropped texts the way the MultiLine Clipboard does: the
// first line in the cell, the whole text behind it.
class DropGrid {
 public:
  // The bridge is given the grid's address. The grid is declared before it, so it is built first
  // and destroyed last.
  DropGrid() : grid(3, 2), bridge(&grid) {
    grid.resize(300, 200);
    grid.show();
    bridge.OnDragOver = [this](ToleDragObject&, QPoint point, bool& accept) {
      // The point arrives in the grid's coordinates, but indexAt wants those of the viewport,
      // which the headers push right and down. Without the mapping a drop would land in a
      // neighbouring cell.
      accept = grid.indexAt(grid.viewport()->mapFrom(&grid, point)).isValid();
    };
    bridge.OnDragDrop = [this](ToleDragObject& source, QPoint point) {
      // Data that has no text arrives with this placeholder as its text. Without the check the
      // placeholder itself would be written into the cell.
      if (source.Text == DefaultDropText) return;
      const QModelIndex cell = grid.indexAt(grid.viewport()->mapFrom(&grid, point));
      if (!cell.isValid()) return;
      // The grid takes ownership of the item and deletes the one it replaces.
      grid.setItem(cell.row(), cell.column(), new QTableWidgetItem(source.Text.section(QLatin1Char('\n'), 0, 0)));
      texts[{cell.row(), cell.column()}].Text = source.Text;
    };
  }
  QTableWidget grid;
  IWCDropTarget bridge;
  std::map<std::pair<int, int>, TClipboardString> texts;

  // Drags data over the viewport point and drops it; whether it was taken.
  bool DragAndDrop(QMimeData* data, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    // The answer to the move decides. After a refusal a leave is sent in place of the drop, so the
    // bridge can end the drag.
    if (!move.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(grid.viewport(), &leave);
      return false;
    }
    // Move is on offer too, but the source must not be told to delete its text, so the bridge has
    // to choose Copy.
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &drop);
    return drop.isAccepted();
  }
  QPoint CellCentre(int row, int column) const { return grid.visualRect(grid.model()->index(row, column)).center(); }
};

TEST(OleDropTest, DroppedTextGoesIntoTheCellUnderTheMouse) {
  DropGrid target;
  QMimeData text;
  text.setText(QStringLiteral("first line\nsecond line"));
  EXPECT_TRUE(target.DragAndDrop(&text, target.CellCentre(1, 1)));
  ASSERT_TRUE(target.grid.item(1, 1));
  EXPECT_EQ(target.grid.item(1, 1)->text(), QStringLiteral("first line"));
  EXPECT_EQ((target.texts[{1, 1}].Text), QStringLiteral("first line\nsecond line"));
  // The drag object belongs to a running drag and must be gone once the drop is done.
  EXPECT_EQ(target.bridge.DragObject(), nullptr);
}

TEST(OleDropTest, OutsideTheCellsTheDragIsRefused) {
  DropGrid target;
  QMimeData text;
  text.setText(QStringLiteral("x"));
  // The point is inside the 300 by 200 window but right of and below the cells, where indexAt
  // finds nothing.
  EXPECT_FALSE(target.DragAndDrop(&text, QPoint(290, 190)));
  EXPECT_TRUE(target.texts.empty());
}

TEST(OleDropTest, DataWithoutTextArrivesAsDataObjectAndChangesNothing) {
  DropGrid target;
  QMimeData image;
  image.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
  // The drop counts as taken because the drag-over handler asks just whether there is a cell, not
  // what the data holds. The drop handler then leaves the cell empty.
  EXPECT_TRUE(target.DragAndDrop(&image, target.CellCentre(0, 0)));
  EXPECT_EQ(target.grid.item(0, 0), nullptr);
  EXPECT_TRUE(target.texts.empty());
}

TEST(OleDropTest, ASecondBridgeForOneControlIsRefused) {
  QTableWidget grid(2, 2);
  IWCDropTarget first(&grid);
  try {
    IWCDropTarget second(&grid);
    // Without this line the test would pass when no exception comes.
    FAIL() << "a second bridge was made";
  } catch (const EOleDropError& error) {
    EXPECT_STREQ(error.what(), "RegisterDragDrop failed, already registered");
  }
}

// ------------------------------------------------------------ bookmarks

class BookmarkImportTest : public FreshRegistryTest {
 protected:
  // The import folder lies alone inside "root", so a file that gets out of it shows up beside it.
  // Calling this again is harmless when the folder exists.
  QString Root() {
    const QString root = TempPath(QStringLiteral("root/Netscape Shortcuts"));
    QDir().mkpath(root);
    return root;
  }
  // Every file below the folder as "relative/path=content".
  static QStringList Tree(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      out << QDir(root).relativeFilePath(path) + QLatin1Char('=') + QString::fromUtf8(file.readAll());
    }
    out.sort();
    return out;
  }
};

TEST_F(BookmarkImportTest, FoldersAndBookmarksBecomeFoldersAndLinkFiles) {
  const QString root = Root();
  ImportBookmarkFile(FixturePath(QStringLiteral("bookmarks/basic.htm")), root);
  // A link file holds the title, a line break and the address. A title broken over two lines in
  // the page is joined with one blank.
  EXPECT_EQ(Tree(root), (QStringList{
                            "A title broken over two lines.lnk=A title broken over two lines\r\nhttp://long.invalid/",
                            "Home.lnk=Home\r\nhttp://home.invalid/",
                            "News/Daily.lnk=Daily\r\nhttp://daily.invalid/",
                            "lower case.lnk=lower case\r\nhttp://lower.invalid/",
                        }));
}

TEST_F(BookmarkImportTest, TitlesNeverNameAPlaceOutsideTheFolder) {
  const QString root = Root();
  ImportBookmarkFile(FixturePath(QStringLiteral("bookmarks/hostile.htm")), root);
  // Just the names are changed, the first line of the file keeps the title as it was. The bookmark
  // ".." is stored as "_.lnk" but still reads "..", and "a/b" becomes "a_b" and makes no folder.
  // Control characters drop out of the name.
  EXPECT_EQ(Tree(root), (QStringList{
                            ".._up/ctlname.lnk=ctl\x01na\x7fme\r\nhttp://tab.invalid/",
                            "Escaped.lnk=Escaped\r\nhttp://escape.invalid/",
                            "_/_.lnk=..\r\nhttp://dots.invalid/",
                            "_/a_b.lnk=a/b\r\nhttp://slash.invalid/",
                        }));
  // Nothing was created next to the import folder either, which the listing below that folder
  // could not show.
  EXPECT_EQ(QDir(TempPath(QStringLiteral("root"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"Netscape Shortcuts"});
}

TEST_F(BookmarkImportTest, TitlesOnLinesOfTheirOwnAndFilesWithoutTheGeneratorsCommentImportWhateverTheLineEnds) {
  const QByteArray file =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
      "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
      "<DL><p>\n"
      "    <DT><H3>\n        Reading\n    </H3>\n"
      "    <DL><p>\n"
      "        <DT><A HREF=\"http://daily.invalid/\">\n            Daily\n        </A>\n"
      "    </DL><p>\n"
      "    <DT><A HREF=\"http://long.invalid/\">A title broken\n        over two lines</A>\n"
      "</DL><p>\n";
  const QStringList expected{
      "A title broken over two lines.lnk=A title broken over two lines\r\nhttp://long.invalid/",
      "Reading/Daily.lnk=Daily\r\nhttp://daily.invalid/",
  };
  for (const char* end : {"\n", "\r\n", "\r"}) {
    const QString root = Root();
    const QString path = TempPath(QStringLiteral("bookmarks.htm"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The page is written with plain line feeds and turned into the three styles here, so the
    // expected result stays one and the same.
    out.write(QByteArray(file).replace("\n", end));
    out.close();
    ImportBookmarkFile(path, root);
    EXPECT_EQ(Tree(root), expected) << QByteArray(end).toHex().toStdString();
    // Files left from one style of line ends would hide that the next style imports nothing.
    ASSERT_TRUE(QDir(root).removeRecursively());
  }
}

// A slash becomes "_" and control characters are dropped. If nothing is left, or the name is "."
// or "..", it becomes "_", since those two mean folders to the file system. "..." is an ordinary
// name and stays.
TEST_F(BookmarkImportTest, NamesOfTitles) {
  const struct {
    const char* title;
    const char* name;
  } cases[] = {{"News", "News"}, {"a/b/c", "a_b_c"}, {"..", "_"}, {".", "_"}, {"", "_"},
               {"\x01\x02", "_"}, {"...", "..."}, {"x\ty", "xy"}};
  for (const auto& c : cases) EXPECT_EQ(BookmarkFileName(QString::fromUtf8(c.title)), QLatin1String(c.name)) << c.title;
}

TEST_F(BookmarkImportTest, AnEmptyOrPlainFileImportsNothing) {
  for (const char* fixture : {"bookmarks/empty.htm", "bookmarks/nothtml.htm"}) {
    const QString root = Root();
    ImportBookmarkFile(FixturePath(QLatin1String(fixture)), root);
    EXPECT_TRUE(Tree(root).isEmpty()) << fixture;
  }
}

TEST_F(BookmarkImportTest, WithoutAnyBookmarkFileTheUserIsAskedAndNoImportsNothing) {
  const QString root = AppDir() + QStringLiteral("Netscape Shortcuts");
  // The command makes this folder itself under the program's folder, so what an earlier run left
  // there has to go first.
  QDir(root).removeRecursively();
  ScopedMessageAnswer answer(mrNo);
  ImportNetscapeBookmarks();
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Your Netscape Bookmarks file could not be found. Do you want to "
                                                   "try to find this file yourself?"));
  EXPECT_EQ(answer.Asked()[0].buttons, mbYes | mbNo);
  // Answering No still leaves the new folder with its Files.id, but no link files.
  EXPECT_EQ(Tree(root), QStringList{"Files.id=Netscape Shortcuts"});
}

TEST_F(BookmarkImportTest, TheFileIsFoundThroughTheStoreTheSettingOrTheUsersChoice) {
  const QString fixture = FixturePath(QStringLiteral("bookmarks/basic.htm"));
  // The browser's own entry.
  {
    // The registry object has a block of its own, so it is gone before the search reads the entry.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Netscape\\Netscape Navigator\\Bookmark List"), true));
    registry.WriteString(QStringLiteral("File Location"), fixture);
  }
  ScopedMessageAnswer noQuestion(mrNo);
  EXPECT_EQ(FindNetscapeBookmarkFile(), fixture);
  // The entry has to go, or the search would find the file there and the setting would not be
  // tested.
  TRegistry().DeleteKey(QStringLiteral("\\Software\\Netscape"));
  // The setting.
  TabrixOptions().SetNetscapeBookmark(fixture);
  EXPECT_EQ(FindNetscapeBookmarkFile(), fixture);
  // Covers both searches above: a file found in the store or the setting raises no question.
  EXPECT_TRUE(noQuestion.Asked().empty());
  // The user's choice, which the setting then keeps.
  TabrixOptions().SetNetscapeBookmark(QString());
  // Takes the place of the user in the file dialog. The answer gives the folder and the file's
  // name apart, and the search has to join them to the full path.
  const auto previous = FileDialogHook().Install([&](const TFileDialog& dialog) {
    EXPECT_EQ(dialog.Filter, QStringLiteral("HTML Files (*.htm, *.html)|*.html;*.htm;"));
    EXPECT_EQ(dialog.Filename, QStringLiteral("bookmark.htm"));
    return TFileDialogAnswer{true, QFileInfo(fixture).absolutePath(), {QStringLiteral("basic.htm")}};
  });
  {
    ScopedMessageAnswer yes(mrYes);
    EXPECT_EQ(FindNetscapeBookmarkFile(), fixture);
    EXPECT_EQ(yes.Asked().size(), 1u);
  }
  // The hook outlives this test, and the lambda refers to a local variable, so the one installed
  // before goes back.
  FileDialogHook().Install(previous);
  // The setting was emptied before the question, so its value can come only from the user's
  // choice.
  EXPECT_EQ(TabrixOptions().NetscapeBookmark(), fixture);
}

}  // namespace
}  // namespace tabrix::test
