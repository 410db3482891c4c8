/*
 * Opens a sound through libsndfile, keeps its properties and delivers its frames as 16-bit samples
 * whatever the file stores. A successful Open fills the fields the getters and Read rely on, so it
 * has to come first; a new Open and the destructor both release the old handle through Close.
 * DescribeSound opens a file of its own for the length of the call and turns those properties into
 * label texts.
 */
#include "imaging/AudioFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sndfile.h>

namespace tabrix {

namespace {

SNDFILE* Handle(void* p) { return static_cast<SNDFILE*>(p); }

// Formats without a case of their own, 16-bit PCM among them, count as 16 bits.
int BitsOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 8;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 32;
    case SF_FORMAT_DOUBLE: return 64;
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_G721_32: return 4;
    default: return 16;
  }
}

QString FormatName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  // The query needs no open file and answers 0 on success; a format the library cannot name gives
  // an empty string.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) != 0 || !info.name) return {};
  return QString::fromUtf8(info.name);
}

// The English locale groups thousands whatever the system's language: 44100 without decimals reads
// 44,100.
QString Number(double value, int decimals) { return QLocale(QLocale::English).toString(value, 'f', decimals); }

}  // namespace

TAudioFile::TAudioFile() = default;
TAudioFile::~TAudioFile() { Close(); }

bool TAudioFile::Open(const QString& fileName) {
  Close();
  SF_INFO info{};
  SNDFILE* file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
  if (!file) {
    error_ = QString::fromUtf8(sf_strerror(nullptr));
    return false;
  }
  // Later code divides by the rate and sizes frames by the channels, so neither may be zero.
  if (info.channels < 1 || info.samplerate < 1) {
    sf_close(file);
    error_ = QStringLiteral("The file holds no sound.");
    return false;
  }
  handle_ = file;
  rate_ = info.samplerate;
  channels_ = info.channels;
  frames_ = info.frames;
  bits_ = BitsOf(info.format);
  identity_ = FormatName(info.format & SF_FORMAT_TYPEMASK);
  description_ = FormatName(info.format & SF_FORMAT_SUBMASK);
  position_ = 0;
  error_.clear();
  return true;
}

void TAudioFile::Close() {
  if (handle_) sf_close(Handle(handle_));
  handle_ = nullptr;
}

int TAudioFile::Read(std::int16_t* buffer, int count, qint64 first) {
  if (!handle_ || count <= 0 || first >= frames_) return 0;
  // Frames read in order need no seek. position_ moves only after a seek or read succeeded, which
  // keeps it in step with the library.
  if (first != position_) {
    if (sf_seek(Handle(handle_), first, SEEK_SET) < 0) return 0;
    position_ = first;
  }
  const sf_count_t got = sf_readf_short(Handle(handle_), buffer, count);
  if (got <= 0) return 0;
  position_ += got;
  return int(got);
}

TSoundTexts DescribeSound(const QString& fileName) {
  TSoundTexts texts;
  const QFileInfo info(fileName);
  TAudioFile file;
  if (!file.Open(fileName)) {
    texts.Type = file.ErrorMessage();
    return texts;
  }
  texts.Type = file.Identity();
  texts.Format = file.Description();
  QString channels;
  if (file.Channels() == 1) channels = QStringLiteral("Mono");
  else if (file.Channels() == 2) channels = QStringLiteral("Stereo");
  else channels = QStringLiteral("%1 Channels").arg(file.Channels());
  texts.Property =
      Number(file.SampleRate(), 0) + QStringLiteral(" Hz, ") + QString::number(file.BitsPerSample()) + QStringLiteral(" Bit ") + channels;
  // 66,150 frames at 44,100 Hz read as 1.500 seconds.
  texts.Size = Number(double(file.FrameCount()) / file.SampleRate(), 3) + QStringLiteral(" Seconds \r\n(") +
               Number(double(info.size()), 0) + QStringLiteral(" Bytes) ");
  return texts;
}

}  // namespace tabrix
