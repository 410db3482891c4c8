// The welcome window as a new user meets it at the first start: each page of
// the intermediate's and of the beginner's way, reached by keys, shows its
// picture on the screen. A picture is found by what only it shows: the
// wizards' picture by its blue ground fading from top to bottom, a panel's
// by its caption bar fading from left to right, the preview's by the page's
// picture of a landscape, the colour toolbar by its swatches.

#include "DesktopFixture.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

enum class TPicture { Wizard, Panel, Preview, ColourToolbar };

bool Near(QRgb pixel, QRgb wanted, int slack) {
  return std::abs(qRed(pixel) - qRed(wanted)) <= slack && std::abs(qGreen(pixel) - qGreen(wanted)) <= slack &&
         std::abs(qBlue(pixel) - qBlue(wanted)) <= slack;
}

// Whether the picture shows somewhere in the window's picture: a point of
// its first colour with its other colours where the picture has them.
bool Shows(const QImage& window, TPicture picture) {
  struct TMark {
    QPoint offset;
    QRgb colour;
  };
  QList<TMark> marks;
  int slack = 10;
  switch (picture) {
    case TPicture::Wizard:  // 260 high, from navy at the top to sky blue at the foot
      marks = {{{0, 0}, qRgb(0x10, 0x20, 0x70)}, {{0, 130}, qRgb(0x18, 0x58, 0x98)}, {{0, 259}, qRgb(0x20, 0x90, 0xC0)}};
      break;
    case TPicture::Panel:  // a caption bar 200 wide and 18 high
      marks = {{{0, 0}, qRgb(0x00, 0x00, 0x80)}, {{0, 17}, qRgb(0x00, 0x00, 0x80)}, {{199, 0}, qRgb(0x10, 0x84, 0xD0)}};
      break;
    case TPicture::Preview:  // a landscape 50 wide and 40 high: sky over grass
      marks = {{{0, 0}, qRgb(0x80, 0xC0, 0xFF)}, {{49, 0}, qRgb(0x80, 0xC0, 0xFF)}, {{0, 39}, qRgb(0x30, 0xA0, 0x40)}};
      break;
    case TPicture::ColourToolbar:  // swatches 20 apart: red, lime, yellow, blue
      marks = {{{0, 0}, qRgb(255, 0, 0)}, {{20, 0}, qRgb(0, 255, 0)}, {{40, 0}, qRgb(255, 255, 0)}, {{60, 0}, qRgb(0, 0, 255)}};
      slack = 0;
      break;
  }
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x) {
      bool all = true;
      for (const TMark& mark : marks) {
        const QPoint at = QPoint(x, y) + mark.offset;
        if (!window.rect().contains(at) || !Near(window.pixel(at), mark.colour, slack)) {
          all = false;
          break;
        }
      }
      if (all) return true;
    }
  return false;
}

class WelcomeDesktop : public DesktopFixture {
 protected:
  // The welcome window of a first start, on its first page.
  static std::unique_ptr<TProgram> StartFirstTime(TSandbox& box) {
    PageAlone(box);
    box.AddSettings(QStringLiteral("[Options\\General]\n\"WelcomeMsgShown\"=dword:00000000\n"));
    box.Write(QStringLiteral("page.html"), Page());
    auto program = std::make_unique<TProgram>(box, QStringList{box.File(QStringLiteral("page.html"))});
    EXPECT_TRUE(WaitActive(QStringLiteral("Welcome to Tabrix"), 30000)) << program->Output().toStdString();
    QThread::msleep(500);
    return program;
  }
  // The welcome window's picture now, kept under name.
  static QImage Shot(const QString& name) {
    QThread::msleep(400);
    return Screen(QStringLiteral("welcome-") + name).copy(WindowGeometry(ActiveWindow()));
  }
  struct TStep {
    QString Page;
    QList<TPicture> Pictures;
  };
  // Each page in turn: its pictures checked, then Enter for Next.
  static void Walk(TProgram& program, const QList<TStep>& steps) {
    for (const TStep& step : steps) {
      const QImage page = Shot(step.Page);
      for (TPicture picture : step.Pictures)
        EXPECT_TRUE(Shows(page, picture)) << step.Page.toStdString() << " lacks picture " << int(picture)
                                          << " (see the pictures folder " << PicturesFolder().toStdString() << ")";
      Key(QStringLiteral("Return"));
    }
    EXPECT_TRUE(program.WaitStarted()) << program.Output().toStdString();
  }
};

TEST_F(WelcomeDesktop, TheIntermediatesWayShowsEveryPagesPicture) {
  TSandbox box;
  auto program = StartFirstTime(box);
  Key({QStringLiteral("Tab"), QStringLiteral("Return")});
  const QImage intro = Shot(QStringLiteral("intermediate-intro"));
  EXPECT_TRUE(Shows(intro, TPicture::Wizard)) << "the introduction lacks the wizards' picture";
  Key(QStringLiteral("Return"));
  // The toolbars' list has the caret: End selects the colour toolbar.
  Key(QStringLiteral("End"));
  Walk(*program, {{QStringLiteral("intermediate-toolbars"), {TPicture::Wizard, TPicture::ColourToolbar}},
                  {QStringLiteral("intermediate-panels"), {TPicture::Panel}},
                  {QStringLiteral("intermediate-preview"), {TPicture::Preview}},
                  {QStringLiteral("intermediate-preview-choice"), {TPicture::Preview}},
                  {QStringLiteral("intermediate-finish"), {TPicture::Wizard}}});
}

TEST_F(WelcomeDesktop, TheBeginnersWayShowsEveryPagesPicture) {
  TSandbox box;
  auto program = StartFirstTime(box);
  Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")});
  QList<TStep> steps = {{QStringLiteral("beginner-intro"), {TPicture::Wizard}},
                        {QStringLiteral("beginner-toolbars"), {TPicture::Wizard}}};
  for (int panel = 1; panel <= 10; ++panel)
    steps.append({QStringLiteral("beginner-panel-%1").arg(panel), {TPicture::Panel}});
  steps.append({{QStringLiteral("beginner-preview"), {TPicture::Preview}},
                {QStringLiteral("beginner-preview-choice"), {TPicture::Preview}},
                {QStringLiteral("beginner-finish"), {TPicture::Wizard}}});
  Walk(*program, steps);
}

}  // namespace
