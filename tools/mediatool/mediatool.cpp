// The Multimedia Manager's rules from the command line.
//
//   mediatool list images|animations|sounds FOLDER   the category's files, in order
//   mediatool props SOUND                           lblType=, lblFormat=, lblProperty=, lblSize=
//   mediatool tile FILE OUT.ppm                     the 70 x 70 tile picture
//   mediatool embed SOUND DOCUMENT|-                the Embed Sound text ("-": untitled)
//   mediatool play FILE OUT.raw                     "Preview " into a recording output:
//                                                   the 16-bit stereo frames delivered
//
// Message boxes go to standard error as "box: TEXT"; the first ends the run
// with exit code 1.

#include "imaging/AudioOut.h"
#include "imaging/uMultimedia.h"
#include "scriptio/ScriptIO.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace tabrix;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: mediatool list images|animations|sounds FOLDER | props SOUND | tile FILE OUT.ppm | "
               "embed SOUND DOCUMENT|- | play FILE OUT.raw\n");
  return 2;
}

int Box(const QString& text) {
  std::fprintf(stderr, "box: %s\n", script::Escaped(text).toUtf8().constData());
  return 1;
}

bool IsSound(const QString& file) {
  return MediaExtensions(TMediaCategory::Sounds).contains(QFileInfo(file).suffix().toLower());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString verb = args[0];
  if (verb == QLatin1String("list") && args.size() == 3) {
    TMediaCategory category;
    if (args[1] == QLatin1String("images")) category = TMediaCategory::Images;
    else if (args[1] == QLatin1String("animations")) category = TMediaCategory::Animations;
    else if (args[1] == QLatin1String("sounds")) category = TMediaCategory::Sounds;
    else return Usage();
    for (const QString& name : ListMediaFiles(args[2], category)) script::PrintLine(name);
    return 0;
  }
  if (verb == QLatin1String("props") && args.size() == 2) {
    const TSoundTexts texts = DescribeSound(args[1]);
    script::PrintLine(QStringLiteral("lblType=") + script::Escaped(texts.Type));
    script::PrintLine(QStringLiteral("lblFormat=") + script::Escaped(texts.Format));
    script::PrintLine(QStringLiteral("lblProperty=") + script::Escaped(texts.Property));
    script::PrintLine(QStringLiteral("lblSize=") + script::Escaped(texts.Size));
    return 0;
  }
  if (verb == QLatin1String("tile") && args.size() == 3) {
    const TMediaTile tile = MakeMediaTile(
        args[1], IsSound(args[1]) ? TMediaCategory::Sounds : TMediaCategory::Images, QColor(0xF0, 0xF0, 0xF0));
    if (!tile.Ok) return Box(QStringLiteral("The picture cannot be read."));
    if (!tile.Picture.save(args[2], "PPM")) return Box(QStringLiteral("The tile could not be written."));
    return 0;
  }
  if (verb == QLatin1String("embed") && args.size() == 3) {
    const QString document = args[2] == QLatin1String("-") ? QString() : QFileInfo(args[2]).absoluteFilePath();
    script::PrintLine(EmbedSoundText(QFileInfo(args[1]).absoluteFilePath(), document));
    return 0;
  }
  if (verb == QLatin1String("play") && args.size() == 3) {
    TRecordingAudioOutput output;
    TSoundPlayer player(output);
    const QString error = player.Play(args[1]);
    if (!error.isEmpty()) return Box(error);
    QFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(output.Frames) != output.Frames.size())
      return Box(QStringLiteral("The frames could not be written."));
    return 0;
  }
  return Usage();
}
