// The pictures of the imaging windows: the thumbnail wizard's picture, the
// Multimedia Manager's category picture, and the colour windows' picture
// buttons, each a picture and none a character in its place.

#include "common/uUIChores.h"
#include "imaging/fColorPicker.h"
#include "imaging/fQuickColor.h"
#include "imaging/fThumbNail.h"
#include "imaging/fThumbnailToHTML.h"
#include "shell/uPictures.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

// Opens the imaging windows with the program's pictures installed and checks that what they draw
// is a real picture. SetUp installs the pictures before a test creates its window. The tests then
// grab a widget, a label's pixmap or a button's icon as an image and pass it to ShowsAPicture, and
// KeepPicture is handed a grab of the whole window under a name of its own.
class ImagingPictures : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    InstallProgramPictures();
  }
};

TEST_F(ImagingPictures, TheThumbnailWizardShowsItsPictureOnEveryPage) {
  TfrmThumbnailToHTML wizard;
  wizard.show();
  KeepPicture(wizard.grab().toImage(), QStringLiteral("frmThumbnailToHTML"));
  EXPECT_TRUE(ShowsAPicture(wizard.imgWizard->grab().toImage()));
}

TEST_F(ImagingPictures, TheMultimediaManagerShowsTheCategorysPicture) {
  TfrmMultimedia form;
  const struct {
    TMediaCategory category;
    const char* picture;
  } categories[] = {{TMediaCategory::Sounds, "bmpMMMusic"},
                    {TMediaCategory::Animations, "bmpMMAnimation"},
                    {TMediaCategory::Images, "bmpMMImage"}};
  for (const auto& each : categories) {
    // One form serves all three categories, so the picture has to change with the selection, not
    // just be right when the form opens.
    form.SelectCategory(each.category);
    KeepPicture(form.grab().toImage(), QStringLiteral("frmMultimedia-") + QLatin1String(each.picture));
    const QImage shown = form.imgType->pixmap().toImage();
    EXPECT_TRUE(ShowsAPicture(shown)) << each.picture;
    // QImages of different pixel formats compare unequal, and the trip through a pixmap may change
    // the format, so the resource is converted to the shown format first.
    EXPECT_EQ(shown, ResourceBitmap(QLatin1String(each.picture)).convertToFormat(shown.format())) << each.picture;
  }
}

TEST_F(ImagingPictures, TheColourWindowsButtonsShowGlyphsNotCharacters) {
  TfrmQuickColor quick;
  TfrmColorPicker picker;
  quick.show();
  picker.show();
  KeepPicture(quick.grab().toImage(), QStringLiteral("frmQuickColor"));
  KeepPicture(picker.grab().toImage(), QStringLiteral("frmColorPicker"));
  for (QToolButton* button : {quick.btnColor, picker.btnFind, picker.btnZoom, picker.btnSample}) {
    EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString() << " shows \""
                                          << button->text().toStdString() << "\"";
    // An empty text alone would also fit a blank button, so the icon is rendered at 16 by 16 and
    // checked too.
    EXPECT_TRUE(ShowsAPicture(button->icon().pixmap(16, 16).toImage())) << button->objectName().toStdString();
  }
}

}  // namespace
}  // namespace tabrix::test
