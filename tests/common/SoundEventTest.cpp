/*
 * Checks which sound file a program event plays, when the player is asked to wait, and that
 * playing a sound changes no settings. The fixture installs a player that only records its calls;
 * SetSound stores a file name under an event's registry key, and PlaySoundEvent finds it there and
 * hands it to the installed player. The last test runs the real Qt player instead, on a file that
 * does not exist.
 */
#include "common/uSoundEvents.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "support/TestSupport.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/RegStore.h"
#include "platform/Registry.h"

using namespace tabrix;

namespace {

// Registers itself by address for as long as it lives. The destructor must take it out again, or a
// later sound would call a destroyed object.
class FakePlayer final : public ISoundPlayer {
 public:
  FakePlayer() { InstallSoundPlayer(this); }
  ~FakePlayer() override { InstallSoundPlayer(nullptr); }
  void Play(const QString& fileName, bool wait) override { played.emplace_back(fileName, wait); }
  std::vector<std::pair<QString, bool>> played;
};

class SoundEventTest : public tabrix::test::FreshRegistryTest {
 protected:
  // The file name goes into the key's unnamed default value, and the key is created if it is
  // missing.
  void SetSound(const QString& event, const QString& file) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QString(rkAppEventsTabrix) + QStringLiteral("\\") + event + QStringLiteral("\\") +
                                rkSoundCurrent,
                            true));
    reg.WriteString(QString(), file);
  }
  FakePlayer player;
};

}  // namespace

TEST_F(SoundEventTest, PlaysTheEventsFileAndWaitsOnlyForTheShutdownSound) {
  TabrixOptions().SetSoundFX(true);
  SetSound(seTabrixOpen, QStringLiteral("/sounds/open.wav"));
  SetSound(seTabrixShutdown, QStringLiteral("/sounds/bye.wav"));
  PlaySoundEvent(seTabrixOpen);
  PlaySoundEvent(seTabrixShutdown);
  ASSERT_EQ(player.played.size(), 2u);
  EXPECT_EQ(player.played[0], std::make_pair(QStringLiteral("/sounds/open.wav"), false));
  EXPECT_EQ(player.played[1], std::make_pair(QStringLiteral("/sounds/bye.wav"), true));
}

TEST_F(SoundEventTest, NothingPlaysWithSoundOffOrWithoutAFile) {
  SetSound(seTabrixDock, QStringLiteral("/sounds/dock.wav"));
  SetSound(seTabrixClose, QString());
  TabrixOptions().SetSoundFX(false);
  PlaySoundEvent(seTabrixDock);
  TabrixOptions().SetSoundFX(true);
  PlaySoundEvent(seTabrixClose);
  // No key was written for this event, so a missing key is covered as well as an empty file name
  // and the switched-off sound.
  PlaySoundEvent(seTabrixUploaded);
  EXPECT_TRUE(player.played.empty());
}

TEST_F(SoundEventTest, SoundEventsLeaveTheStoreAndTheSharedKeyAlone) {
  SetSound(seTabrixDock, QStringLiteral("/sounds/dock.wav"));
  ASSERT_TRUE(TabrixReg().OpenSection(QString(rkOptionsGeneral), true));
  const QString open = TabrixReg().CurrentPath();
  for (const bool on : {false, true}) {
    TabrixOptions().SetSoundFX(on);
    // SetSoundFX may itself leave changes waiting. Flushing them and taking the snapshot here
    // means the checks below see only what PlaySoundEvent does.
    TRegStore::Instance().Flush();
    const QString before = TRegStore::Instance().Serialize();
    PlaySoundEvent(seTabrixDock);
    // This event has no key, so a lookup that created one would show up in the serialized store.
    PlaySoundEvent(seTabrixUploaded);
    EXPECT_EQ(TabrixReg().CurrentPath(), open) << "sound " << on;
    EXPECT_EQ(TRegStore::Instance().Serialize(), before) << "sound " << on;
    EXPECT_FALSE(TRegStore::Instance().HasPendingChanges()) << "sound " << on;
  }
  // Of the four calls one has both sound on and a file: the dock sound in the second round.
  EXPECT_EQ(player.played.size(), 1u);
}

// Where there is no sound device (or the file cannot be played) the player
// stays silent and even the shutdown sound does not hold the program up.
TEST(QtSoundPlayer, UnplayableSoundReturnsSilently) {
  TQtSoundPlayer real;
  tabrix::test::ScopedMessageAnswer box;
  real.Play(QStringLiteral("/nonexistent/sound.wav"), true);
  real.Play(QStringLiteral("/nonexistent/sound.wav"), false);
  EXPECT_TRUE(box.Asked().empty());
}
