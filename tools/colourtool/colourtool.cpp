// Reads a palette as the colour pickers (or the image converter) read it, or
// types into the colour-value control, and prints what came of it.
//
//   colourtool palette [--converter] [--luminance] FILE|websafe
//   colourtool value [--decimal] [--warnings] [--set TEXT|--set=TEXT] [KEYS]
#include "imaging/PaletteLibrary.h"
#include "imaging/brinclr.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>

using namespace tabrix;

namespace {

// Offers two commands that main chooses by the first argument. Palette reads a colour table with
// the chosen kind of reader and prints its entries as decimal red, green and blue; Value sets up a
// colour control, sends it key events and prints the state it ends in. Both return Usage's 2 as
// the exit code when the arguments don't fit.
int Usage() {
  std::fprintf(stderr,
               "usage: colourtool palette [--converter] [--luminance] FILE|websafe\n"
               "       colourtool value [--decimal] [--warnings] [--set TEXT|--set=TEXT] [KEYS]\n");
  return 2;
}

int Palette(const QStringList& args) {
  bool converter = false, luminance = false;
  QString file;
  for (const QString& arg : args) {
    if (arg == QLatin1String("--converter")) converter = true;
    else if (arg == QLatin1String("--luminance")) luminance = true;
    else if (file.isEmpty()) file = arg;
    else return Usage();
  }
  if (file.isEmpty()) return Usage();
  const TPaletteReaderKind kind = converter ? TPaletteReaderKind::Converter : TPaletteReaderKind::Picker;
  TPaletteReadResult result;
  if (file == QLatin1String("websafe")) {
    // The converter gets the finished web-safe palette, while the picker's goes through the reader
    // as "pal" data, like a file's contents.
    if (converter) {
      result.Read = true;
      result.Palette = WebSafePalette();
    } else {
      result = ReadPaletteData(WebSafePaletteFile(), QStringLiteral("pal"), kWebSafeEntry, kind);
    }
  } else {
    result = ReadPaletteFile(file, kind);
  }
  // Printed before the result is tested, so a failed read still shows its reasons; standard output
  // carries only the palette.
  for (const QString& message : result.Messages) std::fprintf(stderr, "message=%s\n", qPrintable(message));
  if (!result.Read) return 1;
  if (luminance) SortByLuminance(result.Palette, result.Palette.Count);
  std::printf("count %d\n", result.Palette.Count);
  for (TColor colour : result.Palette.Entries) std::printf("%d %d %d\n", RedOf(colour), GreenOf(colour), BlueOf(colour));
  return 0;
}

int KeyOf(QChar c) {
  // Qt numbers its letter and digit keys in character order: "f" becomes "F", 5 past "A", which
  // gives Key_F.
  if (c.isLetter()) return Qt::Key_A + (c.toUpper().unicode() - 'A');
  if (c.isDigit()) return Qt::Key_0 + (c.unicode() - '0');
  if (c == QLatin1Char(',')) return Qt::Key_Comma;
  if (c == QLatin1Char('#')) return Qt::Key_NumberSign;
  if (c == QLatin1Char('.')) return Qt::Key_Period;
  if (c == QLatin1Char('-')) return Qt::Key_Minus;
  return Qt::Key_unknown;
}

int Value(const QStringList& args) {
  bool decimal = false, warnings = false;
  QString set, keys;
  // Kept apart from the text, because "--set=" gives an empty text that must still reach SetText.
  bool hasSet = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    if (arg == QLatin1String("--decimal")) decimal = true;
    else if (arg == QLatin1String("--warnings")) warnings = true;
    else if (arg == QLatin1String("--set") && i + 1 < args.size()) set = args.at(++i), hasSet = true;
    else if (arg.startsWith(QLatin1String("--set="))) set = arg.mid(6), hasSet = true;
    else if (keys.isEmpty()) keys = arg;
    else return Usage();
  }
  // Installed before the control exists, so a message raised while it is set up or typed into is
  // printed and answered rather than waiting for a user.
  SetMessageDlgHook([](const MessageDlgRequest& request) {
    std::printf("message=%s\n", qPrintable(request.text));
    return DefaultAnswer(request.buttons);
  });
  imaging::TBrinColourPicker control;
  // Mode and warnings come before the text, so that SetText already runs under them.
  control.SetDecimalMode(decimal);
  control.SetWarnings(warnings);
  if (hasSet) control.SetText(set);
  for (QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, KeyOf(c), Qt::NoModifier, QString(c));
    // sendEvent returns only after the event is handled, so each key takes full effect before the
    // next one.
    QApplication::sendEvent(control.cmbValue, &press);
    QKeyEvent release(QEvent::KeyRelease, KeyOf(c), Qt::NoModifier, QString(c));
    QApplication::sendEvent(control.cmbValue, &release);
  }
  int red = 0, green = 0, blue = 0;
  control.GetRGB(red, green, blue);
  std::printf("text=%s mode=%s valid=%d rgb=%d,%d,%d\n", qPrintable(control.Text()),
              control.DecimalMode() ? "decimal" : "hex", control.IsColourValid() ? 1 : 0, red, green, blue);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which loads the platform plugin as it is built; a platform
  // already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString command = args.takeFirst();
  if (command == QLatin1String("palette")) return Palette(args);
  if (command == QLatin1String("value")) return Value(args);
  return Usage();
}
