/*
 * Plays a sound file as 16-bit stereo while its balance shifts steadily from start to end.
 * TSoundPlayer opens the file, wraps it in a TPanningSource and hands the output a pull function;
 * the output calls that for each buffer until it gets nothing more. One output feeds the system's
 * sound device, the other collects the bytes in memory. Both report the end through OnStopped,
 * where the player drops source and file and passes the news on by OnEnded.
 */
#include "imaging/AudioOut.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tabrix {

TPanningSource::TPanningSource(TAudioFile& file, int bufferBytes) : file_(file) {
  // Output is always stereo, so a mono file needs half the bytes for the same buffer: of 16384,
  // mono reads 8192 / 2 = 4096 frames and stereo 16384 / 4 = 4096.
  const int fileBytes = file.Channels() == 1 ? bufferBytes / 2 : bufferBytes;
  readFrames_ = std::max(1, fileBytes / std::max(1, file.BytesPerFrame()));
}

qint64 TPanningSource::Fill(char* data, qint64 maxBytes) {
  const qint64 total = file_.FrameCount();
  // An output frame takes 4 bytes, two 16-bit samples, however many channels the file has.
  const int frames = int(std::min<qint64>(readFrames_, maxBytes / 4));
  if (frames <= 0 || total <= 0) return 0;
  const int channels = file_.Channels();
  buffer_.assign(size_t(frames) * size_t(channels), 0);
  const int got = file_.Read(buffer_.data(), frames, position_);
  if (got <= 0) return 0;
  auto* out = reinterpret_cast<std::int16_t*>(data);
  auto clip = [](double v) { return std::int16_t(std::clamp<long>(std::lround(v), -32768, 32767)); };
  for (int i = 0; i < got; ++i) {
    // h is the share of the sound already played, from 0 to just under 1. A mono sample of 1000 a
    // quarter of the way in gives 750 left and 250 right.
    const double h = double(position_ + i) / double(total);
    const std::int16_t* frame = buffer_.data() + size_t(i) * size_t(channels);
    if (channels == 1) {
      out[2 * i] = clip((1 - h) * frame[0]);
      out[2 * i + 1] = clip(h * frame[0]);
    } else {
      // More than two channels play their first two.
      const double left = frame[0], right = frame[1];
      // The two channels trade sides: at the start left carries the right channel, halfway both
      // carry the mean, and towards the end each is on its own side.
      out[2 * i] = clip((1 - h) * right + h * left);
      out[2 * i + 1] = clip(h * right + (1 - h) * left);
    }
  }
  position_ += got;
  return qint64(got) * 4;
}

namespace {

// The pulled device Qt's sink reads from.
class TPullDevice final : public QIODevice {
 public:
  explicit TPullDevice(std::function<qint64(char*, qint64)> pull) : pull_(std::move(pull)) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  bool atEnd() const override { return ended_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (ended_) return -1;
    const qint64 n = maxSize > 0 ? pull_(data, maxSize) : 0;
    // The first empty pull ends the device for good; later reads do not ask again.
    if (n <= 0) {
      ended_ = true;
      return -1;
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::function<qint64(char*, qint64)> pull_;
  bool ended_ = false;
};

class TSystemAudioOutput final : public IAudioOutput {
 public:
  int BufferBytes() const override { return 16384; }
  bool Start(int rate, std::function<qint64(char*, qint64)> pull, QString* error) override {
    Stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      if (error) *error = QStringLiteral("There is no sound output on this computer.");
      return false;
    }
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
      if (error) *error = QStringLiteral("The sound output cannot play %1 Hz.").arg(rate);
      return false;
    }
    device_ = std::make_unique<TPullDevice>(std::move(pull));
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(BufferBytes());
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, [this](QAudio::State state) {
      // The sink also goes idle when data merely runs short, so only a device at its end counts as
      // the sound being over.
      if (state == QAudio::IdleState && device_ && device_->atEnd()) Stop();
      else if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError) Stop();
    });
    sink_->start(device_.get());
    if (sink_->error() != QAudio::NoError) {
      if (error) *error = QStringLiteral("The sound output refused to start.");
      sink_.reset();
      device_.reset();
      return false;
    }
    return true;
  }
  void Stop() override {
    if (!sink_) return;
    // With sink_ emptied first, a nested Stop returns at once and Playing() is already false when
    // OnStopped runs. Disconnecting keeps the sink's own stop from calling the handler, and the
    // device goes only after the sink has stopped reading it.
    auto sink = std::move(sink_);
    sink->disconnect();
    sink->stop();
    device_.reset();
    if (OnStopped) OnStopped();
  }
  bool Playing() const override { return sink_ != nullptr; }

 private:
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<TPullDevice> device_;
};

}  // namespace

bool TRecordingAudioOutput::Start(int rate, std::function<qint64(char*, qint64)> pull, QString* error) {
  if (!FailWith.isEmpty()) {
    if (error) *error = FailWith;
    return false;
  }
  Rate = rate;
  pull_ = std::move(pull);
  playing_ = true;
  // A short sound can end in here, so OnStopped may run before Start returns.
  Pull(BufferLimit);
  return true;
}

void TRecordingAudioOutput::Pull(int buffers) {
  QByteArray buffer(bufferBytes_, '\0');
  // A negative count pulls until the sound ends.
  for (int i = 0; playing_ && (buffers < 0 || i < buffers); ++i) {
    const qint64 n = pull_(buffer.data(), buffer.size());
    if (n <= 0) {
      Stop();
      return;
    }
    Frames.append(buffer.constData(), int(n));
  }
}

void TRecordingAudioOutput::Stop() {
  if (!playing_) return;
  playing_ = false;
  pull_ = nullptr;
  if (OnStopped) OnStopped();
}

std::unique_ptr<IAudioOutput> CreateSystemAudioOutput() { return std::make_unique<TSystemAudioOutput>(); }

QString TSoundPlayer::Play(const QString& fileName) {
  // The old sound has to stop before the new file is set, or its OnStopped would drop the new one.
  Stop();
  file_ = std::make_unique<TAudioFile>();
  if (!file_->Open(fileName)) {
    const QString error = file_->ErrorMessage();
    file_.reset();
    return QStringLiteral("Failed to setup start, because:\r") + error;
  }
  source_ = std::make_unique<TPanningSource>(*file_, output_.BufferBytes());
  // Set before Start, as the output may end during it. The source goes first because it refers to
  // the file.
  output_.OnStopped = [this] {
    source_.reset();
    file_.reset();
    if (OnEnded) OnEnded();
  };
  QString error;
  const bool started = output_.Start(
      int(std::lround(file_->SampleRate())),
      [this](char* data, qint64 size) -> qint64 {
        // When MayPlay says no, the 0 returned ends the sound; it does not pause it.
        if (!source_ || size <= 0 || (MayPlay && !MayPlay())) return 0;
        return source_->Fill(data, size);
      },
      &error);
  if (!started) {
    // Without its handler, a later Stop cannot report the end of a sound that never started.
    output_.OnStopped = nullptr;
    source_.reset();
    file_.reset();
    return QStringLiteral("Failed to start audio, because:\r") + error;
  }
  return {};
}

void TSoundPlayer::Stop() { output_.Stop(); }

int TSoundPlayer::Percent() const {
  // Nothing loaded or an empty sound gives 0, which also avoids dividing by zero.
  if (!file_ || !source_ || file_->FrameCount() <= 0) return 0;
  return int(std::lround(100.0 * double(source_->Position()) / double(file_->FrameCount())));
}

}  // namespace tabrix
