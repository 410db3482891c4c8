#pragma once
// A sound file opened for reading as 16-bit frames, over libsndfile: what
// the media browser shows of a sound (kind, format, rate, bits, channels,
// length) and the frames it plays.

#include <QString>
#include <cstdint>
#include <memory>

namespace tabrix {

class TAudioFile {
 public:
  TAudioFile();
  ~TAudioFile();
  TAudioFile(const TAudioFile&) = delete;
  TAudioFile& operator=(const TAudioFile&) = delete;

  /// False with ErrorMessage() set when the file cannot be read as a sound.
  bool Open(const QString& fileName);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  /// The last failure's text, as the library gives it.
  QString ErrorMessage() const { return error_; }

  double SampleRate() const { return rate_; }
  int Channels() const { return channels_; }
  int BitsPerSample() const { return bits_; }
  qint64 FrameCount() const { return frames_; }
  /// The bytes of one frame as delivered: two for each channel.
  int BytesPerFrame() const { return 2 * channels_; }
  /// The file's kind and its sample format, in the library's words.
  QString Identity() const { return identity_; }
  QString Description() const { return description_; }

  /// Reads up to count frames from frame first into buffer (16-bit samples,
  /// channels interleaved); the frames delivered, 0 at the end.
  int Read(std::int16_t* buffer, int count, qint64 first);

 private:
  void* handle_ = nullptr;  // SNDFILE*
  QString error_;
  double rate_ = 0;
  int channels_ = 0;
  int bits_ = 0;
  qint64 frames_ = 0;
  qint64 position_ = 0;
  QString identity_, description_;
};

/// The sound's properties as the browser's labels show them.
struct TSoundTexts {
  QString Type, Format, Property, Size;
};
/// lblType, lblFormat, lblProperty and lblSize for a sound file: on a file
/// the library cannot read, Type is its message and the rest empty (Size
/// keeps the byte count when the file's size can be read).
TSoundTexts DescribeSound(const QString& fileName);

}  // namespace tabrix
