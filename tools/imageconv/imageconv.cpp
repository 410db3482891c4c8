// imageconv IN OUT [options]: the image converter's pipelines from the
// command line, on one thread and without a display. OUT's extension picks
// the pipeline: ".gif", ".jpg" (or ".jpeg"), or ".ppm" for the work picture
// after crop, blur and resize. On success it prints "OUT: W x H, N bytes"
// (a GIF adds ", C colours"); on failure it prints the message on standard
// error, exits 1 and leaves OUT as it was.

#include "imaging/resample.h"
#include "imaging/uImageLabLogic.h"
#include "imaging/uImageLabPipeline.h"
#include "imaging/uImageWriters.h"
#include "platform/AtomicSave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

using namespace tabrix;

namespace {

// Parsing fills one TImageLabOptions, the model opens the input, and one of two branches builds
// the finished output as bytes in memory. Saving comes last, so a failure in parsing, opening or
// converting returns before the output path is written. Bad options travel as TUsageError to a
// handler in main that shows the usage text as well, while later failures print only their
// message.
const char* const kUsage =
    "usage: imageconv IN OUT [--crop L,T,R,B] [--resize WxH] [--filter NAME] [--colours N]\n"
    "                 [--palette websafe|FILE] [--dither] [--transparent RRGGBB] [--quality Q]\n"
    "                 [--progressive] [--greyscale] [--blur N]\n";

struct TUsageError {
  QString Message;
};

int Fail(const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  return 1;
}

// Throws for text that is not a whole decimal number that fits an int, such as "12x" or an empty
// string. Ranges are left to the caller, and calls belong inside main's option try block, where
// TUsageError is caught.
int Number(const QString& text, const QString& option) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) throw TUsageError{QStringLiteral("%1 needs a number, not \"%2\".").arg(option, text)};
  return value;
}

// The pixel bytes go out unchanged after the text header, so Pixels must hold packed RGB rows,
// three bytes a pixel. A 2 x 1 picture gives an 11-byte header and 6 bytes of pixels.
QByteArray Ppm(const TRgbImage& image) {
  QByteArray data = QStringLiteral("P6\n%1 %2\n255\n").arg(image.Width).arg(image.Height).toLatin1();
  data.append(reinterpret_cast<const char*>(image.Pixels.data()), qsizetype(image.Pixels.size()));
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() < 2 || args.first().startsWith(QLatin1String("--"))) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const QString in = args.takeFirst();
  const QString out = args.takeFirst();
  const QString extension = QFileInfo(out).suffix().toLower();
  const bool ppm = extension == QLatin1String("ppm");
  TImageLabOptions options;
  // A .ppm borrows the Jpeg kind; the ppm flag, not Kind, later picks its branch.
  if (extension == QLatin1String("gif")) options.Kind = TOutputKind::Gif;
  else if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || ppm) options.Kind = TOutputKind::Jpeg;
  else return Fail(QStringLiteral("The output must be a .gif, .jpg or .ppm file."));

  try {
    for (int i = 0; i < args.size(); ++i) {
      const QString option = args[i];
      // Moves the loop's own index on, so the value is not read as an option next. With "--blur"
      // at i = 2 it returns args[3] and leaves i at 3, and the loop goes on at 4.
      auto value = [&]() -> QString {
        if (i + 1 >= args.size()) throw TUsageError{QStringLiteral("%1 needs a value.").arg(option)};
        return args[++i];
      };
      if (option == QLatin1String("--crop")) {
        const QStringList parts = value().split(QLatin1Char(','));
        if (parts.size() != 4) throw TUsageError{QStringLiteral("--crop needs L,T,R,B.")};
        const int l = Number(parts[0], option), t = Number(parts[1], option), r = Number(parts[2], option),
                  b = Number(parts[3], option);
        options.Crop = true;
        // Right and bottom are exclusive: 10,20,110,70 gives 100 x 50 pixels at (10,20). QRect
        // built from two points would count the last column and row in.
        options.CropRect = QRect(QPoint(l, t), QSize(r - l, b - t));
      } else if (option == QLatin1String("--resize")) {
        const QStringList parts = value().split(QLatin1Char('x'));
        if (parts.size() != 2) throw TUsageError{QStringLiteral("--resize needs WxH.")};
        options.Resize = true;
        // Both sizes stay text here; unlike the other numeric options they do not pass through
        // Number.
        options.ResizeWidth = parts[0];
        options.ResizeHeight = parts[1];
      } else if (option == QLatin1String("--filter")) {
        const QString name = value();
        const TResampleFilter* filter = FindResampleFilter(name);
        if (!filter) throw TUsageError{QStringLiteral("There is no filter called \"%1\".").arg(name)};
        // The options hold an index, so the pointer found must point into ResampleFilters itself
        // for the subtraction to hold.
        options.FilterIndex = int(filter - ResampleFilters.data());
      } else if (option == QLatin1String("--colours")) {
        options.ReducePalette = true;
        options.MaxColours = Number(value(), option);
        if (options.MaxColours < 2 || options.MaxColours > 256)
          throw TUsageError{QStringLiteral("The number of colours must be from 2 to 256.")};
      } else if (option == QLatin1String("--palette")) {
        const QString palette = value();
        options.LoadPalette = true;
        // The bare word always means the built-in choice; a palette file of that name can be given
        // as "./websafe".
        options.Palette = palette == QLatin1String("websafe") ? kWebSafeChoice : palette;
      } else if (option == QLatin1String("--dither")) {
        options.Dither = true;
      } else if (option == QLatin1String("--transparent")) {
        const QString hex = value();
        bool ok = hex.size() == 6;
        const int rgb = hex.toInt(&ok, 16);
        // toInt overwrites ok, so the length is tested again here. Otherwise "FFF" would pass as
        // 000FFF.
        if (!ok || hex.size() != 6) throw TUsageError{QStringLiteral("--transparent needs RRGGBB.")};
        // FF8000 splits into 255, 128 and 0.
        options.Transparent = RGBToColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
      } else if (option == QLatin1String("--quality")) {
        options.Quality = Number(value(), option);
        if (options.Quality < 1 || options.Quality > 100)
          throw TUsageError{QStringLiteral("The quality must be from 1 to 100.")};
      } else if (option == QLatin1String("--progressive")) {
        options.Progressive = true;
      } else if (option == QLatin1String("--greyscale")) {
        options.Greyscale = true;
      } else if (option == QLatin1String("--blur")) {
        options.Blurring = true;
        options.BlurPosition = Number(value(), option);
        if (options.BlurPosition < 0 || options.BlurPosition > 20)
          throw TUsageError{QStringLiteral("The blur must be from 0 to 20.")};
      } else {
        throw TUsageError{QStringLiteral("Unknown option %1.").arg(option)};
      }
    }
  } catch (const TUsageError& error) {
    std::fputs(kUsage, stderr);
    return Fail(error.Message);
  }

  TImageLabModel model;
  QString message;
  if (!model.OpenImage(in, QString(), &message)) return Fail(message);
  QByteArray data;
  int width = 0, height = 0;
  QString colours;
  try {
    if (ppm) {
      const TRgbImage work = PrepareWorkImage(model.Source, options, {});
      data = Ppm(work);
      width = work.Width;
      height = work.Height;
    } else {
      std::optional<TConversion> result = RunConversion(model.Source, options);
      data = result->Data;
      width = result->Work.Width;
      height = result->Work.Height;
      // Counted from the finished GIF, so it can differ from the --colours limit. For other
      // outputs the text stays empty and adds nothing to the report.
      if (options.Kind == TOutputKind::Gif) colours = QStringLiteral(", %1 colours").arg(GifColourCount(data));
    }
  } catch (const TImageLabError& error) {
    return Fail(error.Message());
  } catch (const std::bad_alloc&) {
    return Fail(QStringLiteral("There is not enough memory for this picture."));
  }
  QString error;
  if (!SaveFileAtomically(out, data, &error)) return Fail(error);
  // The cast makes the size match %lld whatever the width of qsizetype.
  std::printf("%s: %d x %d, %lld bytes%s\n", qPrintable(out), width, height, static_cast<long long>(data.size()),
              qPrintable(colours));
  return 0;
}
