#include "scout/uImageDecoders.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>
#include <unistd.h>

namespace tabrix::scout {

namespace {

// The most pixels a file of this size may claim: no reader's compression
// comes near kPixelsPerFileByte, so only a header that lies claims more.
qint64 PixelLimit(qint64 fileBytes) { return qMin(kMaxImagePixels, fileBytes * kPixelsPerFileByte); }

bool SizeAccepted(qint64 width, qint64 height, qint64 limit) {
  return width > 0 && height > 0 && width <= 32767 && height <= 32767 && width * height <= limit;
}

qint64 FileBytes(const QString& fileName) { return QFileInfo(fileName).size(); }

// A picture is opened as everything a page or a folder names: only a
// regular file, and without waiting on what took its name meanwhile.
std::FILE* OpenPicture(const QString& fileName) {
  const int fd = OpenRegularDescriptor(fileName);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

// ---- GIF ----------------------------------------------------------------

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

QRgb MapColor(const ColorMapObject* map, int index) {
  if (!map || index < 0 || index >= map->ColorCount) return qRgb(0, 0, 0);
  const GifColorType& c = map->Colors[index];
  return qRgb(c.Red, c.Green, c.Blue);
}

bool ReadGifExtension(GifFileType* gif, GraphicsControlBlock& control, bool& hasControl) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    hasControl = DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK;
  }
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// The rows of a frame in the order they are stored.
std::vector<int> FrameRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

QImage ReadGifFrame(GifFileType* gif, const GraphicsControlBlock& control, bool hasControl, qint64 limit) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return {};
  const GifImageDesc& frame = gif->Image;
  if (!SizeAccepted(frame.Width, frame.Height, limit)) return {};
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!map) return {};
  const bool screenUsable = SizeAccepted(gif->SWidth, gif->SHeight, limit);
  const int width = screenUsable ? gif->SWidth : frame.Width;
  const int height = screenUsable ? gif->SHeight : frame.Height;
  const int left = screenUsable ? frame.Left : 0;
  const int top = screenUsable ? frame.Top : 0;
  // A frame whose data is gone before its first row shows nothing: a file
  // that lies about its size costs no picture of that size.
  const std::vector<int> rows = FrameRowOrder(frame.Height, frame.Interlace);
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const int transparent = hasControl ? control.TransparentColor : NO_TRANSPARENT_COLOR;
  image.fill(transparent != NO_TRANSPARENT_COLOR ? MapColor(map, transparent) : MapColor(gif->SColorMap, gif->SBackGroundColor));
  for (size_t i = 0; i < rows.size(); ++i) {
    // A truncated file shows the rows read before the damage.
    if (i > 0 && DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) break;
    const int y = top + rows[i];
    if (y < 0 || y >= height) continue;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < frame.Width; ++x) {
      const int targetX = left + x;
      if (targetX >= 0 && targetX < width) out[targetX] = MapColor(map, line[static_cast<size_t>(x)]);
    }
  }
  return image;
}

// ---- JPEG ---------------------------------------------------------------

struct JpegJob {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  std::FILE* file = nullptr;
  bool created = false;
  // Set when the data ended early: the rows not read stay grey.
  bool ended = false;
  QImage image;
  std::vector<JSAMPLE> row;
  // When valid, the picture may be decoded at 1/2, 1/4 or 1/8 of its size
  // as long as it still covers this size.
  QSize atLeast;

  ~JpegJob() {
    if (created) jpeg_destroy_decompress(&info);
    if (file) std::fclose(file);
  }
};

void JpegFail(j_common_ptr info) {
  auto* job = reinterpret_cast<JpegJob*>(info->client_data);
  std::longjmp(job->jump, 1);
}

// Warnings are not shown; the one for data that ends early stops the reading.
void JpegWarning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegJob*>(info->client_data)->ended = true;
}

void StoreJpegRow(JpegJob& job, int y) {
  auto* out = reinterpret_cast<QRgb*>(job.image.scanLine(y));
  const JSAMPLE* in = job.row.data();
  const int width = job.image.width();
  switch (job.info.out_color_space) {
    case JCS_GRAYSCALE:
      for (int x = 0; x < width; ++x) out[x] = qRgb(in[x], in[x], in[x]);
      break;
    case JCS_CMYK:
      // Adobe writes CMYK inverted: the samples are the amounts of white.
      for (int x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
      }
      break;
    default:
      for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
      break;
  }
}

// Runs the decoder; libjpeg reports failures by jumping back here, so this
// function keeps every object it owns in the job, which outlives the jump.
// The picture is made only once its first row has decoded: a header alone
// costs no picture of the size it claims.
bool DecodeJpeg(JpegJob* const job, qint64 limit) {
  job->info.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = JpegFail;
  job->errors.emit_message = JpegWarning;
  job->info.client_data = job;
  if (setjmp(job->jump)) return false;
  jpeg_create_decompress(&job->info);
  job->created = true;
  jpeg_stdio_src(&job->info, job->file);
  jpeg_read_header(&job->info, TRUE);
  switch (job->info.jpeg_color_space) {
    case JCS_GRAYSCALE: job->info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: job->info.out_color_space = JCS_CMYK; break;
    default: job->info.out_color_space = JCS_RGB; break;
  }
  const qint64 width = job->info.image_width, height = job->info.image_height;
  unsigned scale = 1;
  if (job->atLeast.isValid()) {
    const auto covers = [&](unsigned denom) {
      return (width + denom - 1) / denom >= std::max(job->atLeast.width(), 1) &&
             (height + denom - 1) / denom >= std::max(job->atLeast.height(), 1);
    };
    for (unsigned denom : {8u, 4u, 2u}) {
      if (!covers(denom)) continue;
      scale = denom;
      job->info.scale_num = 1;
      job->info.scale_denom = denom;
      break;
    }
  }
  // The picture made is what takes the memory: one read smaller (a
  // photograph's thumbnail) may come from a file of up to twice the pixels
  // a whole picture may have, when the file is read row by row. A
  // progressive file is held whole by the library, so it stays within the
  // limit.
  if (!SizeAccepted((width + scale - 1) / scale, (height + scale - 1) / scale, limit)) return false;
  const bool streamed = scale > 1 && !job->info.progressive_mode;
  if (width * height > (streamed ? 2 : 1) * limit) return false;
  jpeg_start_decompress(&job->info);
  job->row.resize(static_cast<size_t>(job->info.output_width) * static_cast<size_t>(job->info.output_components));
  JSAMPROW row = job->row.data();
  if (jpeg_read_scanlines(&job->info, &row, 1) != 1) return false;
  job->image = QImage(static_cast<int>(job->info.output_width), static_cast<int>(job->info.output_height),
                      QImage::Format_RGB32);
  if (job->image.isNull()) return false;
  job->image.fill(qRgb(128, 128, 128));
  if (job->ended) return true;
  StoreJpegRow(*job, 0);
  while (job->info.output_scanline < job->info.output_height) {
    const int y = static_cast<int>(job->info.output_scanline);
    if (jpeg_read_scanlines(&job->info, &row, 1) != 1 || job->ended) break;
    StoreJpegRow(*job, y);
  }
  // Finishing would read on through data that is not there.
  if (!job->ended) jpeg_finish_decompress(&job->info);
  return true;
}

// ---- PNG ----------------------------------------------------------------

struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  QImage image;
  std::vector<png_byte> firstRow;

  ~PngJob() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Every kind of PNG as 8-bit samples in the byte order of Format_ARGB32.
void AskForArgb32(png_structp png) {
  png_set_expand(png);  // palette and small grey to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
  png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
  png_set_swap_alpha(png);
#endif
}

// As for JPEG: the picture is made once the first row has decoded, so a
// file that is only a header costs no picture of the size it claims.
bool DecodePng(PngJob* const job, qint64 limit) {
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngFail, PngWarning);
  if (!job->png) return false;
  job->info = png_create_info_struct(job->png);
  if (!job->info) return false;
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_init_io(job->png, job->file);
  png_read_info(job->png, job->info);
  const png_uint_32 width = png_get_image_width(job->png, job->info);
  const png_uint_32 height = png_get_image_height(job->png, job->info);
  if (!SizeAccepted(width, height, limit)) return false;
  AskForArgb32(job->png);
  const int passes = png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  if (png_get_rowbytes(job->png, job->info) != size_t(width) * 4) return false;
  job->firstRow.assign(size_t(width) * 4, 0);
  png_read_row(job->png, job->firstRow.data(), nullptr);
  job->image = QImage(int(width), int(height), QImage::Format_ARGB32);
  if (job->image.isNull()) return false;
  job->image.fill(0);
  std::memcpy(job->image.scanLine(0), job->firstRow.data(), job->firstRow.size());
  // An interlaced picture comes in passes, each adding pixels to the rows.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = pass == 0 ? 1 : 0; y < height; ++y) png_read_row(job->png, job->image.scanLine(int(y)), nullptr);
  return true;
}

}  // namespace

QImage ReadGIFImage(const QString& fileName) {
  int error = 0;
  // The library closes the descriptor, also when it refuses the file.
  const int fd = OpenRegularDescriptor(fileName);
  if (fd < 0) return {};
  GifHandle gif(DGifOpenFileHandle(fd, &error));
  if (!gif) return {};
  const qint64 limit = PixelLimit(FileBytes(fileName));
  GraphicsControlBlock control{};
  bool hasControl = false;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return {};
    switch (type) {
      case EXTENSION_RECORD_TYPE:
        if (!ReadGifExtension(gif.get(), control, hasControl)) return {};
        break;
      case IMAGE_DESC_RECORD_TYPE:
        return ReadGifFrame(gif.get(), control, hasControl, limit);
      default:
        return {};
    }
  }
}

QImage ReadJPEGImage(const QString& fileName, QSize atLeast) {
  auto job = std::make_unique<JpegJob>();
  job->atLeast = atLeast;
  job->file = OpenPicture(fileName);
  if (!job->file) return {};
  if (!DecodeJpeg(job.get(), PixelLimit(FileBytes(fileName)))) return {};
  return job->image;
}

QImage ReadPNGImage(const QString& fileName) {
  auto job = std::make_unique<PngJob>();
  job->file = OpenPicture(fileName);
  if (!job->file) return {};
  if (!DecodePng(job.get(), PixelLimit(FileBytes(fileName)))) return {};
  return job->image;
}

QImage ReadBMPImage(const QString& fileName) {
  QFile file;
  if (!OpenRegularFile(file, fileName)) return {};
  QImageReader reader(&file, "bmp");
  const QSize size = reader.size();
  if (size.isValid() && !SizeAccepted(size.width(), size.height(), PixelLimit(FileBytes(fileName)))) return {};
  QImage image = reader.read();
  if (image.isNull()) return {};
  return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                 : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tabrix::scout
