/*
 * Plays the sound file the settings name for a program event. PlaySoundEvent stops quietly when
 * sounds are switched off or no file is set, then hands the file to the installed player. The Qt
 * player returns at once for ordinary events, but for the shutdown sound it holds the caller in an
 * event loop until the sound is done or the time is up.
 */
#include "common/uSoundEvents.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "common/ServiceSlot.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"

namespace tabrix {

namespace {
TServiceSlot<ISoundPlayer, TQtSoundPlayer> player;

// The longest the shutdown waits for its sound.
constexpr int kLongestWaitMs = 15000;
}  // namespace

QString SoundFileOfEvent(const QString& event) {
  try {
    // A handle of its own: the shared one's open key belongs to its caller.
    TTabrixReg reg;
    const QString key = QString(rkAppEventsTabrix) + QLatin1Char('\\') + event + QLatin1Char('\\') + rkSoundCurrent;
    // The file is the key's unnamed value, hence the empty name.
    if (!reg.OpenKey(key, false) || !reg.ValueExists(QString())) return {};
    return reg.ReadString(QString());
  } catch (const ERegistryException&) {
    return {};
  }
}

void PlaySoundEvent(const QString& event) {
  if (!TabrixOptions().SoundFX()) return;
  const QString fileName = SoundFileOfEvent(event);
  if (fileName.isEmpty()) return;
  player.Get().Play(fileName, event == seTabrixShutdown);
}

bool TQtSoundPlayer::HasSoundDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }

void TQtSoundPlayer::Play(const QString& fileName, bool wait) {
  if (!QCoreApplication::instance() || !HasSoundDevice()) return;
  auto* effect = new QSoundEffect(QCoreApplication::instance());
  // Frees the effect once it neither loads nor plays, which covers a sound played to its end as
  // well as a file that failed to load.
  const auto finish = [effect] {
    if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading) effect->deleteLater();
  };
  QObject::connect(effect, &QSoundEffect::playingChanged, effect, finish);
  QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, finish] {
    if (effect->status() == QSoundEffect::Ready) effect->play();
    finish();
  });
  effect->setSource(QUrl::fromLocalFile(fileName));
  if (!wait) return;
  QEventLoop loop;
  // The effect's deletion ends the wait, and the timer bounds it at 15 seconds.
  QObject::connect(effect, &QObject::destroyed, &loop, &QEventLoop::quit);
  QTimer::singleShot(kLongestWaitMs, &loop, &QEventLoop::quit);
  // The program is closing: a click or key now must not reach its windows.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void InstallSoundPlayer(ISoundPlayer* installed) { player.Install(installed); }

}  // namespace tabrix
