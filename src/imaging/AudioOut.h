#pragma once
// Playing a sound in the media browser: the output pulls 16-bit stereo
// frames from a source, and the source pans the sound over its length (a
// mono sound moves from the left channel to the right, a stereo sound
// starts with its channels exchanged and ends with them in place).

#include "imaging/AudioFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tabrix {

/// Pulls frames from a file and pans them into 16-bit stereo.
class TPanningSource {
 public:
  /// file stays owned by the caller and open while the source is used.
  /// bufferBytes: the output's buffer; a stereo file reads that much, a mono
  /// file half of it.
  TPanningSource(TAudioFile& file, int bufferBytes);
  /// Fills data with whole stereo frames; the bytes delivered, 0 at the end.
  qint64 Fill(char* data, qint64 maxBytes);
  qint64 Position() const { return position_; }

 private:
  TAudioFile& file_;
  int readFrames_ = 0;
  qint64 position_ = 0;
  std::vector<std::int16_t> buffer_;
};

/// Where frames go: the sound card, or a recorder in tests.
class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  /// The bytes the output asks for at a time.
  virtual int BufferBytes() const = 0;
  /// Starts pulling 16-bit stereo frames at rate; false with error set when
  /// the output cannot start. pull returns 0 to end the sound.
  virtual bool Start(int rate, std::function<qint64(char*, qint64)> pull, QString* error) = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  /// Called once when the output has stopped, by Stop or at the end.
  std::function<void()> OnStopped;
};

/// An output that takes every buffer at once and keeps the frames: the
/// script tool's and the tests' sound card.
class TRecordingAudioOutput final : public IAudioOutput {
 public:
  explicit TRecordingAudioOutput(int bufferBytes = 4096) : bufferBytes_(bufferBytes) {}
  int BufferBytes() const override { return bufferBytes_; }
  bool Start(int rate, std::function<qint64(char*, qint64)> pull, QString* error) override;
  void Stop() override;
  bool Playing() const override { return playing_; }
  /// Refuses to start with this text when not empty.
  QString FailWith;
  int Rate = 0;
  QByteArray Frames;
  /// How many buffers to take before returning from Start; -1 takes all.
  int BufferLimit = -1;
  /// Takes up to that many more buffers (all when -1).
  void Pull(int buffers = -1);

 private:
  int bufferBytes_;
  bool playing_ = false;
  std::function<qint64(char*, qint64)> pull_;
};

/// The system's default sound output (Qt Multimedia, pulled).
std::unique_ptr<IAudioOutput> CreateSystemAudioOutput();

/// Plays one sound file: opens it, pans it into the output, and closes it
/// when the output stops.
class TSoundPlayer {
 public:
  explicit TSoundPlayer(IAudioOutput& output) : output_(output) {}
  /// Asked before each buffer; false ends the sound (the window is no
  /// longer the active one).
  std::function<bool()> MayPlay = [] { return true; };
  /// Called when the sound has ended or was stopped.
  std::function<void()> OnEnded;
  /// The message box text when it cannot play; empty when it plays.
  QString Play(const QString& fileName);
  void Stop();
  bool Playing() const { return output_.Playing(); }
  /// The share played, 0..100, for the position bar.
  int Percent() const;

 private:
  IAudioOutput& output_;
  std::unique_ptr<TAudioFile> file_;
  std::unique_ptr<TPanningSource> source_;
};

}  // namespace tabrix
