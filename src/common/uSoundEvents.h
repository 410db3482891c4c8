#pragma once
// Program events that play sounds. Each event names a key below
// "AppEvents\Schemes\Apps\Tabrix"; the default value of its ".current"
// subkey names the sound file. Where there is no sound device nothing plays
// and nothing is said.

#include <QString>

namespace tabrix {

/// Plays the event's sound when the setting SoundFX is on: to its end for
/// "TabrixShutdown" (so that shutdown waits for it, for a bounded time),
/// without waiting for every other event.
void PlaySoundEvent(const QString& event);
/// The sound file the registry names for the event; empty when none.
QString SoundFileOfEvent(const QString& event);

/// What plays a sound file; the program's own plays it through Qt Multimedia.
class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual void Play(const QString& fileName, bool wait) = 0;
};

/// Plays through the default audio output; does nothing without one.
class TQtSoundPlayer final : public ISoundPlayer {
 public:
  void Play(const QString& fileName, bool wait) override;
  /// True when the system offers an audio output.
  static bool HasSoundDevice();
};

/// Installs a player the caller keeps alive; nullptr puts the program's own back.
void InstallSoundPlayer(ISoundPlayer* player);

}  // namespace tabrix
