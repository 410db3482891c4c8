// The magnifier over a fake screen: where it reads, what it shows, and that
// it never shows itself.
#include "imaging/fColorPicker.h"
#include "imaging/uScreenSource.h"
#include "imaging/zoom.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "platform/ScreenPlacement.h"
#include "imaging/uColorPickerLogic.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

namespace tabrix::test {
namespace {

// Checks first the arithmetic that chooses which screen rectangle to magnify, then the zoom window
// itself, opened from the colour picker. The Magnifier fixture replaces the screen with a painted
// picture, so the colours at known points are fixed. Modal and message hooks take the place of the
// user: they run while the window's own code is waiting for an answer, and the earlier hook is put
// back afterwards.
const QRect kScreen(0, 0, 1000, 800);
const QRect kAway(900, 700, 50, 50);  // a magnifier far from the points read

TEST(MagnifierSource, SizeInsetAndClamping) {
  const std::optional<QRect> source = ZoomSource(QSize(150, 150), 16, QPoint(300, 300), kScreen, kAway);
  ASSERT_TRUE(source);
  // 150 / 16 gives 9 whole pixels, and 300 - 4 = 296 puts the point in the middle of 296 to 304.
  // The shown part is two pixels smaller each way, hence 7.
  EXPECT_EQ(*source, QRect(296, 296, 9, 9));
  EXPECT_EQ(ZoomShownPart(*source).size(), QSize(7, 7));
  EXPECT_EQ(149 / ZoomShownPart(*source).width(), 21) << "each pixel shown about 21 wide";

  // At zoom 2 the source is 150 / 2 = 75 wide. Centred on 995 it would pass the right edge, so it
  // is shifted, not shrunk, to start at 925.
  EXPECT_EQ(ZoomSource(QSize(150, 150), 2, QPoint(995, 400), kScreen, kAway)->left(), 1000 - 75);
  EXPECT_EQ(ZoomSource(QSize(150, 150), 2, QPoint(3, 2), kScreen, kAway)->topLeft(), QPoint(0, 0));
  EXPECT_EQ(ZoomSource(QSize(150, 100), 1, QPoint(500, 799), kScreen, kAway)->bottom(), 799);
  // The point lies inside kAway, which covers 900 to 949 across and 700 to 749 down, so there is
  // no source at all.
  EXPECT_FALSE(ZoomSource(QSize(150, 150), 4, QPoint(920, 720), kScreen, kAway)) << "never magnifies itself";
}

class Magnifier : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    QImage picture(kScreen.size(), QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    // The temporary painter ends with this statement, so nothing is still painting on the picture
    // when it is handed to the screen source.
    QPainter(&picture).fillRect(QRect(400, 300, 20, 20), qRgb(200, 100, 50));
    screen_ = std::make_unique<TPictureScreen>(picture);
    InstallScreenSource(screen_.get());
  }
  void TearDown() override {
    // The installed source is a raw pointer to the object screen_ owns. It is withdrawn here
    // because the fixture's members are destroyed after TearDown.
    InstallScreenSource(nullptr);
    FreshRegistryTest::TearDown();
  }
  std::unique_ptr<TPictureScreen> screen_;
};

TEST_F(Magnifier, ShowsTheAreaPicksItsColourAndEscapeCloses) {
  ScopedMessageAnswer answers;
  TfrmColorPicker picker;
  picker.SetSelectedColor(RGBToColor(1, 1, 1));
  picker.show();
  QApplication::processEvents();
  ASSERT_NE(picker.Zoom(), nullptr);
  TfrmZoom& zoom = *picker.Zoom();
  bool checked = false;
  const ModalHook previous = SetModalHook([&](QDialog& form) -> int {
    if (&form != &zoom) return mrCancel;
    // Keeps the window clear of the square at 400 to 419 by 300 to 319, since an area overlapping
    // the window would not be read.
    zoom.move(600, 500);
    zoom.show();
    QApplication::processEvents();
    // Dragged to the orange square: the magnified picture shows it.
    const QPoint target = zoom.mapFromGlobal(QPoint(410, 310));
    zoom.Magnify(target, true);
    EXPECT_TRUE(zoom.HasImage());
    EXPECT_TRUE(zoom.LastSource().contains(QPoint(410, 310)));
    EXPECT_FALSE(zoom.LastSource().intersects(zoom.frameGeometry()));
    const QRect area = zoom.MagnifiedArea();
    EXPECT_EQ(zoom.Picture().size(), QSize(area.width() - 1, area.height() - 1));

    // Over itself nothing new is shown.
    const QRect before = zoom.LastSource();
    // The point is in the window's own coordinates, so it falls on the magnifier and the previous
    // source must remain.
    zoom.Magnify(QPoint(10, 30), true);
    EXPECT_EQ(zoom.LastSource(), before);

    // Hovering a magnified pixel makes it the picker's colour.
    const QPoint middle = area.center();
    QMouseEvent move(QEvent::MouseMove, middle, zoom.mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&zoom, &move);
    EXPECT_EQ(picker.Logic().Current(), RGBToColor(200, 100, 50));

    QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&zoom, &escape);
    EXPECT_FALSE(zoom.isVisible());
    checked = true;
    return mrOk;
  });
  picker.btnZoomClick();
  SetModalHook(previous);
  // Without this the test would pass even if the hook never met the zoom window, because the
  // expectations inside it would not have run.
  EXPECT_TRUE(checked);
  EXPECT_EQ(picker.Logic().Current(), RGBToColor(200, 100, 50)) << "Escape changes nothing beyond the hover";
  TRegIniFile view(kColorPickerKey);
  EXPECT_TRUE(view.ValueExists(QStringLiteral("Form Positions\\Color Picker Zoom"), QStringLiteral("Left")));

  // Sampling reads the same screen.
  picker.SampleAt(QPoint(5, 5));
  EXPECT_EQ(picker.Logic().Current(), RGBToColor(10, 20, 30));
}

TEST_F(Magnifier, HowToUseOpensAboveTheWindowThatStaysOnTop) {
  // Whether the box would stay on top, as each box is asked.
  std::vector<std::pair<QString, bool>> asked;
  const MessageDlgHook previous = SetMessageDlgHook([&](const MessageDlgRequest& request) {
    asked.emplace_back(request.text, StayOnTopWindowShown());
    return int(mrOk);
  });
  TfrmColorPicker picker;
  picker.show();
  QApplication::processEvents();
  ASSERT_NE(picker.Zoom(), nullptr);
  TfrmZoom& zoom = *picker.Zoom();
  zoom.show();
  QApplication::processEvents();
  QAction* howTo = nullptr;
  for (QAction* action : zoom.findChildren<QAction*>())
    if (action->text() == QStringLiteral("&How To Use")) howTo = action;
  ASSERT_NE(howTo, nullptr);
  howTo->trigger();
  // Both windows are hidden and the events processed before the second box, so that it is asked
  // with nothing on top and records false.
  zoom.hide();
  picker.hide();
  QApplication::processEvents();
  MessageDlg(QStringLiteral("with nothing on top"), mtInformation, mbOK);
  SetMessageDlgHook(previous);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[0].first.startsWith(QStringLiteral("The Color Picker's Zoom Window")));
  EXPECT_TRUE(asked[0].second);
  EXPECT_FALSE(asked[1].second);
}

}  // namespace
}  // namespace tabrix::test
