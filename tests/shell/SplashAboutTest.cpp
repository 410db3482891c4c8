// The splash and the About box: their version lines, the partner picture
// from the download folder, and the About box closing on a click or a key.
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "shell/fAbout.h"
#include "shell/fSplash.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

class SplashAbout : public FreshRegistryTest {
 protected:
  void SetUp() override {
    // The registry is renewed first, and the version is then set by hand, so the expected texts do
    // not depend on the build.
    FreshRegistryTest::SetUp();
    TabrixOptions().Version = QStringLiteral("5");
    TabrixOptions().Revision = QString();
  }
};

TEST_F(SplashAbout, VersionLinesWithoutARevision) {
  TfrmSplash splash;
  EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("Version 5."));
  EXPECT_EQ(splash.size(), QSize(472, 287));
  // The splash is never shown, so isVisible would be false in any case; isVisibleTo tells whether
  // the picture would appear along with it.
  EXPECT_FALSE(splash.imgPartner->isVisibleTo(&splash));
  TfrmAbout about;
  EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 5"));
  TabrixOptions().Revision = QStringLiteral("2");
  // The version line is composed when the box is built, so a new box is needed to see the
  // revision. Only the splash ends its line with a full stop.
  TfrmAbout revised;
  EXPECT_EQ(revised.lblVersion->text(), QStringLiteral("Version 5.2"));
}

TEST_F(SplashAbout, PartnerPictureFromTheDownloadFolder) {
  QImage partner(40, 20, QImage::Format_RGB32);
  partner.fill(Qt::red);
  ASSERT_TRUE(partner.save(TempPath(QStringLiteral("splash.bmp")), "BMP"));
  ASSERT_TRUE(TabrixReg().OpenSection(rkAutoDownloader, true));
  // Points the download folder at the case's own directory, where splash.bmp was just written;
  // this must happen before the splash is built.
  TabrixReg().WriteString(rvPool, dir_.path());
  TabrixReg().CloseSection();
  TfrmSplash splash;
  EXPECT_TRUE(splash.imgPartner->isVisibleTo(&splash));
  EXPECT_EQ(splash.imgPartner->geometry(), QRect(356, 10, 40, 20));
}

TEST_F(SplashAbout, AboutClosesOnAClickOrAKey) {
  {
    TfrmAbout about;
    about.show();
    // The click goes to the picture, not to the dialog itself, and must still close it.
    QTest::mouseClick(about.imgAbout, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(about.result(), int(QDialog::Accepted));
    EXPECT_FALSE(about.isVisible());
  }
  TfrmAbout about;
  about.show();
  QTest::keyClick(&about, Qt::Key_A);
  EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace tabrix::test
