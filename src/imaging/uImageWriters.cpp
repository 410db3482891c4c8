/*
 * Encodes pictures in memory, indexed ones to GIF through giflib and RGB ones to JPEG through
 * libjpeg, and can read both back. BuildGif is the usual way to a GIF: it compacts the palette,
 * finds or adds the transparent colour, then hands the index to WriteGif. That order matters,
 * because merging equal colours first makes one index stand for the whole transparent colour.
 * WriteJpeg sets up libjpeg's error and progress hooks and leaves the encoding to EncodeJpeg. Both
 * writers return an empty array on failure and fill the error text if the caller passed one.
 */
#include "imaging/uImageWriters.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <set>
#include <vector>

#include <gif_lib.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace tabrix {

// ---- GIF

void OptimiseColourMap(TIndexedImage& image) {
  // Entries of one colour become one entry, so a colour is never split
  // between two entries (a transparent colour would then miss some pixels).
  auto colourOf = [&image](int index) {
    // The mask ignores the top byte when colours are compared. An index at or past Count is
    // treated as black, so such pixels join an existing black entry or get one of their own.
    return index < image.Palette.Count ? image.Palette.Entries[index] & 0xFFFFFF : 0;
  };
  // Maps each index to the lowest index of the same colour. With the palette red, blue, red,
  // green, entry 2 maps to 0.
  std::array<std::uint8_t, 256> first{};
  for (int i = 0; i < 256; ++i) {
    first[i] = std::uint8_t(i);
    for (int j = 0; j < i; ++j)
      if (colourOf(j) == colourOf(i)) {
        first[i] = std::uint8_t(j);
        break;
      }
  }
  for (std::uint8_t& index : image.Indices) index = first[index];
  std::array<std::int64_t, 256> uses{};
  for (std::uint8_t index : image.Indices) ++uses[index];
  std::array<int, 256> order{};
  std::iota(order.begin(), order.end(), 0);
  // The most used colours come first, and the stable sort keeps ties in their old order, so equal
  // input gives equal output. With pixels 0, 2, 2, 3 in the palette above, red has three uses and
  // green one; red becomes 0, green becomes 1 and blue is dropped.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[a] > uses[b]; });
  std::array<std::uint8_t, 256> remap{};
  TPalette palette;
  palette.Count = 0;
  for (int old : order) {
    // The order is by falling use, so the first unused entry means the rest are unused too.
    if (uses[old] == 0) break;
    remap[old] = std::uint8_t(palette.Count);
    palette.Entries[palette.Count++] = colourOf(old);
  }
  for (std::uint8_t& index : image.Indices) index = remap[index];
  image.Palette = palette;
}

// Returns the index of the colour, appending it when the picture does not use it, which raises
// Count by one. With 256 entries already taken it returns -1, and WriteGif then writes no
// transparency.
int TransparentIndex(TIndexedImage& image, TColor colour) {
  const TColor wanted = colour & 0xFFFFFF;
  for (int i = 0; i < image.Palette.Count; ++i)
    if ((image.Palette.Entries[i] & 0xFFFFFF) == wanted) return i;
  if (image.Palette.Count >= 256) return -1;
  image.Palette.Entries[image.Palette.Count] = wanted;
  return image.Palette.Count++;
}

namespace {

// giflib compares the returned count with the length it asked for, so returning less would count
// as a write error.
int AppendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

QString GifMessage(int code) {
  const char* text = GifErrorString(code);
  return QStringLiteral("Unable to write the GIF image: %1").arg(QString::fromLatin1(text ? text : "unknown error"));
}

struct TGifReader {
  const QByteArray* Data;
  int Position = 0;
};

int ReadFromBuffer(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<TGifReader*>(gif->UserData);
  // Near the end of the data fewer bytes than asked are returned, which giflib takes as a failed
  // read and not as something to retry.
  const int n = std::clamp(int(reader->Data->size()) - reader->Position, 0, length);
  std::memcpy(out, reader->Data->constData() + reader->Position, std::size_t(n));
  reader->Position += n;
  return n;
}

}  // namespace

// Writes a single frame with one global colour table; a negative transparentIndex means no
// transparency. The size limits come from GIF's 16-bit width and height fields.
QByteArray WriteGif(const TIndexedImage& image, int transparentIndex, QString* error) {
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return QByteArray();
  };
  if (image.Width < 1 || image.Height < 1 || image.Width > 65535 || image.Height > 65535)
    return fail(QStringLiteral("There is no picture to write."));
  // A GIF colour table has a power of two entries. Five colours need 3 bits and a table of 8,
  // whose spare entries stay black; one colour or none still gets a table of 2.
  int bits = 1;
  while ((1 << bits) < std::max(image.Palette.Count, 2)) ++bits;
  std::vector<GifColorType> colours(std::size_t(1) << bits, GifColorType{0, 0, 0});
  for (int i = 0; i < std::min(image.Palette.Count, 256); ++i) {
    const TColor c = image.Palette.Entries[i];
    colours[std::size_t(i)] = GifColorType{GifByteType(RedOf(c)), GifByteType(GreenOf(c)), GifByteType(BlueOf(c))};
  }
  QByteArray out;
  int code = 0;
  GifFileType* gif = EGifOpen(&out, AppendToBuffer, &code);
  if (!gif) return fail(GifMessage(code));
  ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
  bool ok = map != nullptr;
  if (ok) {
    // The version must be set before the screen descriptor, which writes the file's signature;
    // transparency needs the 89a format.
    EGifSetGifVersion(gif, transparentIndex >= 0);
    ok = EGifPutScreenDesc(gif, image.Width, image.Height, bits, 0, map) == GIF_OK;
  }
  if (ok && transparentIndex >= 0) {
    GraphicsControlBlock block{};
    block.DisposalMode = DISPOSAL_UNSPECIFIED;
    block.TransparentColor = transparentIndex;
    // The graphics control block has to come before the image descriptor, because it applies to
    // the image that follows it.
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&block, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  }
  if (ok) ok = EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(std::size_t(image.Width));
  for (int y = 0; ok && y < image.Height; ++y) {
    const std::uint8_t* in = image.Row(y);
    // Indices past the table would make a file other readers refuse.
    for (int x = 0; x < image.Width; ++x) row[std::size_t(x)] = GifPixelType(std::min<int>(in[x], int(colours.size()) - 1));
    ok = EGifPutLine(gif, row.data(), image.Width) == GIF_OK;
  }
  // Read now because EGifCloseFile frees gif. If only the map could not be made, there may be no
  // code here, and GifMessage falls back to "unknown error".
  const int lastError = gif->Error;
  GifFreeMapObject(map);
  int closeError = 0;
  // Closing writes the GIF trailer through AppendToBuffer, so out is complete only after this call
  // and a failed close counts as a failed write.
  const bool closed = EGifCloseFile(gif, &closeError) == GIF_OK;
  if (!ok) return fail(GifMessage(lastError));
  if (!closed) return fail(GifMessage(closeError));
  return out;
}

// Takes the image by value because both steps rewrite its palette and may rewrite its indices; the
// caller's picture stays as it was.
QByteArray BuildGif(TIndexedImage image, std::optional<TColor> transparent, QString* error) {
  OptimiseColourMap(image);
  const int index = transparent ? TransparentIndex(image, *transparent) : -1;
  return WriteGif(image, index, error);
}

// Counts the distinct colours that the first frame's pixels really use, not the size of the table.
// Two used entries of the same colour count once, and indices past the table are skipped. The
// result is -1 when the data cannot be read or has no frame or colour table.
int GifColourCount(const QByteArray& data) {
  TGifReader reader{&data};
  int code = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromBuffer, &code);
  if (!gif) return -1;
  int count = -1;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& frame = gif->SavedImages[0];
    // A frame's own table takes precedence over the global one.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (map) {
      std::array<bool, 256> used{};
      const std::size_t pixels = std::size_t(frame.ImageDesc.Width) * std::size_t(frame.ImageDesc.Height);
      for (std::size_t i = 0; i < pixels; ++i) used[frame.RasterBits[i]] = true;
      std::set<int> colours;
      for (int i = 0; i < 256; ++i) {
        if (!used[std::size_t(i)] || i >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[i];
        colours.insert(c.Red << 16 | c.Green << 8 | c.Blue);
      }
      count = int(colours.size());
    }
  }
  DGifCloseFile(gif, &code);
  return count;
}

// ---- JPEG

namespace {

// Manager must stay the first member: libjpeg passes back only a pointer to it, which JpegFailed
// casts to the whole struct.
struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns. The message is formatted first, then the jump
// lands at the setjmp in EncodeJpeg, which returns false.
void JpegFailed(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  (*info->err->format_message)(info, error->Message);
  std::longjmp(error->Jump, 1);
}

// Manager comes first here for the same reason as in TJpegError.
struct TJpegProgress {
  jpeg_progress_mgr Manager;
  const TProgressFn* Report;
  int Last;
};

void JpegProgress(j_common_ptr info) {
  auto* progress = reinterpret_cast<TJpegProgress*>(info->progress);
  const jpeg_progress_mgr& m = progress->Manager;
  if (m.total_passes <= 0 || m.pass_limit <= 0) return;
  // Joins finished passes with the share of the current one: 1 of 2 passes done and row 50 of 200
  // gives (1 + 0.25) / 2, reported as 62.
  const double done = (m.completed_passes + double(m.pass_counter) / double(m.pass_limit)) / m.total_passes;
  const int percent = std::clamp(int(done * 100.0), 0, 100);
  // libjpeg calls this far more often than the percentage changes, so repeats are dropped.
  if (percent == progress->Last) return;
  progress->Last = percent;
  (*progress->Report)(QStringLiteral("Saving"), percent, -1);
}

// Kept outside the function that calls setjmp, so nothing the jump skips
// needs destroying.
bool EncodeJpeg(jpeg_compress_struct& info, TJpegError& error, const TRgbImage& image, const TJpegOptions& options,
                unsigned char** buffer, unsigned long* size) {
  if (setjmp(error.Jump)) return false;
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = JDIMENSION(image.Width);
  info.image_height = JDIMENSION(image.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set before this call. The calls below override
  // single defaults and must follow it; the progressive scan script also depends on the colour
  // space chosen just before.
  jpeg_set_defaults(&info);
  if (options.Greyscale) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  jpeg_set_quality(&info, std::clamp(options.Quality, 1, 100), TRUE);
  if (options.Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const, but the compressor only reads the pixels.
    JSAMPROW row = const_cast<JSAMPROW>(image.Row(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

QByteArray WriteJpeg(const TRgbImage& image, const TJpegOptions& options, const TProgressFn& progress,
                     QString* error) {
  // 65500 is libjpeg's own limit for a side, a little under the 65535 the format can store.
  if (image.IsEmpty() || image.Width > 65500 || image.Height > 65500) {
    if (error) *error = QStringLiteral("There is no picture to write.");
    return {};
  }
  jpeg_compress_struct info{};
  TJpegError failure{};
  info.err = jpeg_std_error(&failure.Manager);
  failure.Manager.error_exit = JpegFailed;
  jpeg_create_compress(&info);
  TJpegProgress monitor{};
  monitor.Manager.progress_monitor = JpegProgress;
  monitor.Report = &progress;
  // Starting at -1 lets the first report, 0 percent, through.
  monitor.Last = -1;
  if (progress) info.progress = &monitor.Manager;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = EncodeJpeg(info, failure, image, options, &buffer, &size);
  jpeg_destroy_compress(&info);
  QByteArray out;
  // The bytes are copied because jpeg_mem_dest allocates the buffer with malloc and leaves it to
  // the caller to free.
  if (ok && buffer) out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  if (!ok && error)
    *error = QStringLiteral("Unable to write the JPEG image: %1").arg(QString::fromLocal8Bit(failure.Message));
  return out;
}

TRgbImage DecodeImageData(const QByteArray& data) { return RgbImageFromQImage(QImage::fromData(data)); }

}  // namespace tabrix
