// The preview settings: each reads its value of "Options\Scout" directly,
// with its default when the key or value is missing, and reading never makes
// the key; the refresh timer follows Enabled and Interval; the display file
// for the property sheet is written only while not suspended and while that
// panel shows.

#include "common/uRegistry.h"
#include "components/uTextStore.h"
#include "platform/AppPaths.h"
#include "platform/Registry.h"
#include "scout/uScout.h"
#include "shell/uShellServices.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::scout;

namespace {

// Returns the store by value, so a test can pass a literal straight to UpdateDisplay as a
// temporary.
TTextStore Store(QStringView text) {
  TTextStore store;
  store.SetText(text);
  return store;
}

class ScoutSettingsTest : public test::FreshRegistryTest {
 protected:
  // Probes through its own TTabrixReg with false as the second argument. The probe must not make
  // the key itself, or the second check in the fresh registry test would fail.
  static bool KeyExists() {
    TTabrixReg reg;
    const bool exists = reg.OpenSection(rkOptionsScout, false);
    reg.CloseSection();
    return exists;
  }
};

// The property sheet panel as the Resource Manager reports it, and what its
// help viewer was told.
class TPanelParts : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;
  bool Shown = false;
  // Keeps the calls in order, so a test can compare the whole sequence and not just the last
  // state.
  std::vector<bool> Deferred;
  bool PropertySheetVisible() override { return Shown; }
  void SetHelpDeferredPaint(bool on) override { Deferred.push_back(on); }
};

class ScopedPanelParts {
 public:
  // Takes the installed parts out and hands them to the fake as the ones to forward to, then
  // installs the fake in their place.
  ScopedPanelParts() {
    auto parts = std::make_unique<TPanelParts>(InstallMainWindowParts(nullptr));
    // The raw pointer has to be taken before the move below, which leaves parts null.
    fake = parts.get();
    InstallMainWindowParts(std::move(parts));
  }
  ~ScopedPanelParts() { InstallMainWindowParts(nullptr); }
  // Not owned here: ownership went to InstallMainWindowParts, so the pointer must not be used once
  // other parts are installed.
  TPanelParts* fake;
};

// The key is looked for twice, after the static getters and again after a TScout is built, so
// creation by either of them is noticed.
TEST_F(ScoutSettingsTest, FreshRegistryGivesEveryDefaultAndReadingCreatesNothing) {
  EXPECT_FALSE(TScout::Enabled());
  EXPECT_EQ(TScout::Interval(), 10);
  EXPECT_TRUE(TScout::SaveRefresh());
  EXPECT_FALSE(TScout::TagRefresh());
  EXPECT_FALSE(TScout::DisableSize());
  EXPECT_EQ(TScout::FileSizeLimit(), 10);
  EXPECT_FALSE(TScout::UseIE());
  EXPECT_TRUE(TScout::ScoutRuler());
  EXPECT_EQ(TScout::ScoutWidth(), 500);
  EXPECT_FALSE(TScout::Visible());
  EXPECT_FALSE(KeyExists());
  TScout settings;
  EXPECT_FALSE(settings.Timer().isActive());
  EXPECT_FALSE(KeyExists());
}

TEST_F(ScoutSettingsTest, SettersWriteTheRegistryValuesTheOthersRead) {
  TScout settings;
  // Enabled and Interval are set through an object because they also drive its timer; the other
  // setters are static.
  settings.SetEnabled(true);
  settings.SetInterval(7);
  TScout::SetSaveRefresh(false);
  TScout::SetTagRefresh(true);
  TScout::SetDisableSize(true);
  TScout::SetFileSizeLimit(64);
  TScout::SetUseIE(true);
  TScout::SetScoutRuler(false);
  TScout::SetScoutWidth(800);
  TTabrixReg& reg = TabrixReg();
  // Reading by literal value names pins the stored names as well. It is an ASSERT because the
  // reads below mean nothing without the open section.
  ASSERT_TRUE(reg.OpenSection(rkOptionsScout, false));
  EXPECT_TRUE(reg.ReadBool(QStringLiteral("ScoutRefresh")));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("ScoutRefreshRate")), 7);
  EXPECT_FALSE(reg.ReadBool(QStringLiteral("ScoutRefreshSave")));
  EXPECT_TRUE(reg.ReadBool(QStringLiteral("TagRefresh")));
  EXPECT_TRUE(reg.ReadBool(QStringLiteral("SizeDisable")));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("SizeLimit")), 64);
  EXPECT_TRUE(reg.ReadBool(QStringLiteral("UseIEScout")));
  EXPECT_FALSE(reg.ReadBool(QStringLiteral("ScoutRuler")));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("ScoutWidth")), 800);
  reg.CloseSection();
  // A second object starts its timer from what the first one stored.
  TScout second;
  EXPECT_TRUE(second.Timer().isActive());
  // The stored rate is in seconds and the timer counts milliseconds, so 7 becomes 7000.
  EXPECT_EQ(second.Timer().interval(), 7000);
}

TEST_F(ScoutSettingsTest, IntervalSetsThePeriodWithoutStartingTheTimer) {
  TScout settings;
  settings.SetInterval(3);
  EXPECT_EQ(settings.Timer().interval(), 3000);
  EXPECT_FALSE(settings.Timer().isActive());
  settings.SetEnabled(true);
  EXPECT_TRUE(settings.Timer().isActive());
  settings.SetEnabled(false);
  EXPECT_FALSE(settings.Timer().isActive());
  // A period of nothing would spin: at least a second.
  settings.SetInterval(0);
  EXPECT_EQ(settings.Timer().interval(), 1000);
}

TEST_F(ScoutSettingsTest, DisplayFileIsWrittenOnlyUnsuspendedWhileThePanelShows) {
  ScopedPanelParts parts;
  TScout settings;
  const QString file = TempPath(QStringLiteral("display.htm"));

  // The panel shows during this step, so only the suspension can keep the file from being written.
  settings.Suspend();
  parts.fake->Shown = true;
  settings.UpdateDisplay(file, Store(u"<P>suspended</P>"));
  // The file name is remembered even though nothing was written.
  EXPECT_EQ(settings.LastPreviewFile, file);
  EXPECT_FALSE(QFile::exists(file));
  settings.Resume();
  EXPECT_EQ(parts.fake->Deferred, (std::vector<bool>{true, false}));

  // Now resumed but hidden, so the panel's state alone has to stop the write.
  parts.fake->Shown = false;
  settings.UpdateDisplay(file, Store(u"<P>hidden</P>"));
  EXPECT_FALSE(QFile::exists(file));

  parts.fake->Shown = true;
  // Only the fake's flag changed since the last step, so visibility is asked of the parts each
  // time and not kept.
  EXPECT_TRUE(TScout::Visible());
  settings.UpdateDisplay(file, Store(u"<P>shown</P>"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("<P>shown</P>"));
  settings.ResetPreviewFile();
  EXPECT_TRUE(settings.LastPreviewFile.isEmpty());
}

TEST_F(ScoutSettingsTest, BlankStartPageGoesIntoTheProgramFolder) {
  TScout settings;
  // The name is joined without a separator, so it relies on AppDir() ending in one.
  EXPECT_EQ(settings.BlankFile, AppDir() + QStringLiteral("Blank.htm"));
  QFile blank(settings.BlankFile);
  ASSERT_TRUE(blank.open(QIODevice::ReadOnly));
  // Compared as raw bytes, so the CR LF line ends and the missing one at the end both count.
  EXPECT_EQ(blank.readAll(), QByteArray("<HTML>\r\n<HEAD>\r\n<TITLE> Tabrix Professional 5 </TITLE>\r\n</HEAD>\r\n"
                                        "<BODY>\r\n\r\n</BODY>\r\n</HTML>"));
}

}  // namespace
