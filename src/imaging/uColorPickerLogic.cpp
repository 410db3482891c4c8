/*
 * Holds the state behind a colour picker: the palette list, the 256 cells on show, the current
 * colour, the custom colours and a marker on a spectrum picture. Start loads the saved settings
 * and must come first. Palette choices go through TPaletteChooser, which reads the data, and then
 * ShowRead and ShowPalette, which fill the cells. Picking a cell or moving the marker ends in
 * SetCurrent. The user interface is told of changes through optional callbacks, and settings are
 * kept in the registry.
 */
#include "imaging/uColorPickerLogic.h"

#include "common/brindle.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tabrix {

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0;
const QString kCustomColours = QStringLiteral("Custom Colours");

// Answers def when the key cannot be opened or holds no such value.
QString ReadKeyText(const QString& key, const QString& name, const QString& def) {
  TRegistry reg;
  if (!reg.OpenKey(key, true) || !reg.ValueExists(name)) return def;
  return reg.ReadValueAsText(name);
}

// Expects a decimal number, the form WriteCustomColours stores. Surrounding spaces are ignored,
// and text that is not a number, such as "#FF0000", gives def.
TColor ColourOfText(const QString& text, TColor def) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  return ok ? TColor(value) : def;
}

TColor PixelColour(const QImage& picture, QPoint at) {
  const QRgb rgb = picture.pixel(at);
  return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

}  // namespace

QString ReadPickerText(const QString& name, const QString& def) { return ReadKeyText(kColorPickerKey, name, def); }

void WritePickerText(const QString& name, const QString& value) {
  TRegistry reg;
  if (reg.OpenKey(kColorPickerKey, true)) reg.WriteString(name, value);
}

std::array<TColor, 16> ReadCustomColours() {
  std::array<TColor, 16> colours;
  colours.fill(kWhite);
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(kColorPickerKey + QLatin1Char('\\') + kCustomColours)) return colours;
  const int stored = int(reg.GetValueNames().size());
  // Values are named "0" to "15", and the number of stored values limits how many names are tried:
  // with 4 values, 0 to 3. A slot without a value stays white.
  for (int n = 0; n < std::min(stored, 16); ++n) {
    const QString name = QString::number(n);
    if (reg.ValueExists(name)) colours[n] = ColourOfText(reg.ReadValueAsText(name), kWhite);
  }
  return colours;
}

void WriteCustomColours(const std::array<TColor, 16>& colours) {
  TRegistry reg;
  if (!reg.OpenKey(kColorPickerKey + QLatin1Char('\\') + kCustomColours, true)) return;
  for (int n = 0; n < 16; ++n) reg.WriteString(QString::number(n), QString::number(colours[n]));
}

QString CustomColourHint(TColor colour) {
  return QLatin1Char('#') + ColorToHexTriplet(colour) + QStringLiteral("\r\n") + ColorToRGBText(colour);
}

void ShowPaletteMessages(const TPaletteReadResult& result) {
  for (const QString& message : result.Messages) MessageDlg(message, mtError, mbOK);
}

// ---- palette list

void TPaletteChooser::Start() { BuildList(ReadPickerText(QStringLiteral("InitialDir"), QString())); }

void TPaletteChooser::BuildList(const QString& folder) {
  folder_ = folder.isEmpty() ? AppDir() : folder;
  entries_ = {kWebSafeEntry};
  const QDir dir(folder_);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
    const QString ext = info.suffix().toLower();
    if (ext != QLatin1String("pal") && ext != QLatin1String("gif") && ext != QLatin1String("act")) continue;
    // The built-in palette keeps its name in the list.
    if (info.fileName().compare(kWebSafeEntry, Qt::CaseInsensitive) == 0) continue;
    entries_ << info.fileName();
  }
  // The directory listing's order is not enough, because the built-in entry was put in front and
  // has to take its alphabetical place among the files, regardless of case.
  std::sort(entries_.begin(), entries_.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QString TPaletteChooser::InitialEntry() const {
  const QString last = ReadPickerText(QStringLiteral("Last File"), kWebSafeEntry);
  // The remembered file may have been deleted, or the list may show another folder; the built-in
  // palette is chosen then.
  return entries_.contains(last) ? last : kWebSafeEntry;
}

TPaletteReadResult TPaletteChooser::Choose(const QString& entry) {
  selected_ = entry;
  // An empty currentFile_ stands for the built-in palette, which Reload and FilterIndex rely on.
  // It is cleared first, so a vanished file leaves the chooser on the built-in one.
  currentFile_.clear();
  if (entry != kWebSafeEntry) {
    const QString path = QDir(folder_).filePath(entry);
    if (QFileInfo(path).isFile()) {
      currentFile_ = path;
    } else {
      MessageDlg(QStringLiteral("The file \"%1\" does not exist.  The default websafe palette will be displayed "
                                "instead.")
                     .arg(path),
                 mtWarning, mbOK);
      selected_ = kWebSafeEntry;
    }
  }
  // Stored after the fallback above, so a missing file is not remembered as the last choice.
  WritePickerText(QStringLiteral("Last File"), selected_);
  return Reload();
}

TPaletteReadResult TPaletteChooser::LoadFile(const QString& fileName) {
  const QFileInfo info(fileName);
  // Remembering the folder makes the next Start list it. The absolute path is used because a
  // relative one would depend on the working directory.
  WritePickerText(QStringLiteral("InitialDir"), info.absolutePath());
  BuildList(info.absolutePath());
  selected_ = info.fileName();
  currentFile_ = info.absoluteFilePath();
  return Reload();
}

TPaletteReadResult TPaletteChooser::Reload() const {
  if (currentFile_.isEmpty())
    return ReadPaletteData(WebSafePaletteFile(), QStringLiteral("pal"), kWebSafeEntry, TPaletteReaderKind::Picker);
  return ReadPaletteFile(currentFile_, TPaletteReaderKind::Picker);
}

QString TPaletteChooser::FileFilter() {
  return QStringLiteral(
      "GIF files (*.gif)|*.gif|Palette Files (RIFF & JASC) (*.pal)|*.pal|Photoshop Palettes (*.act)|*.act");
}

// Counts from 1 and must match the order of FileFilter: GIF, PAL, ACT. A file "sky.ACT" gives 3,
// and the built-in palette counts as PAL.
int TPaletteChooser::FilterIndex() const {
  const QString ext = currentFile_.isEmpty() ? QStringLiteral("pal") : QFileInfo(currentFile_).suffix().toLower();
  if (ext == QLatin1String("pal")) return 2;
  if (ext == QLatin1String("act")) return 3;
  return 1;
}

// ---- spectrum

const QImage& SpectrumPicture() {
  // Built on first use and shared afterwards. Hue runs down and lightness across at full
  // saturation: row 123 of 369 has hue 1/3, which is green, and column 45 of 0 to 90 has lightness
  // 0.5, so the pure green lies there. Hue stays below 1, where red would begin again.
  static const QImage picture = [] {
    QImage image(91, 369, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      const double hue = double(y) / double(image.height());
      for (int x = 0; x < image.width(); ++x) {
        const double lightness = double(x) / double(image.width() - 1);
        line[x] = QColor::fromHslF(float(hue), 1.0f, float(lightness)).rgb();
      }
    }
    // The edges are exact, so white and black can be placed without a search.
    for (int y = 0; y < image.height(); ++y) {
      image.setPixel(0, y, qRgb(0, 0, 0));
      image.setPixel(image.width() - 1, y, qRgb(255, 255, 255));
    }
    return image;
  }();
  return picture;
}

// ---- the picker

void TColorPickerLogic::Start() {
  custom_ = ReadCustomColours();
  bool ok = false;
  const int step = ReadPickerText(QStringLiteral("Spectrum Arrow Key Movement"), QStringLiteral("10")).toInt(&ok);
  arrowStep_ = ok ? step : 10;
  chooser_.Start();
  // Fading is held off for the first palette, as there are no earlier cells worth fading from. The
  // stored setting is read after the palette has been shown.
  fade_ = false;
  ChoosePalette(chooser_.InitialEntry());
  // Assigned directly and not through SetSpectrumShown, which would move the marker, change the
  // current colour and write the setting back.
  spectrumShown_ = TextToBool(ReadPickerText(QStringLiteral("Show Spectrum"), QStringLiteral("false")));
  fade_ = TextToBool(ReadPickerText(QStringLiteral("Fade"), QStringLiteral("false")));
}

void TColorPickerLogic::ChoosePalette(const QString& entry) { ShowRead(chooser_.Choose(entry)); }

void TColorPickerLogic::LoadPaletteFile(const QString& fileName) { ShowRead(chooser_.LoadFile(fileName)); }

void TColorPickerLogic::SetSortByLuminance(bool on) {
  luminance_ = on;
  // The palette is read again because sorting rearranges what is shown and the original order is
  // not kept; switching sorting off needs it from the source.
  ShowRead(chooser_.Reload());
}

void TColorPickerLogic::SetFade(bool on) {
  fade_ = on;
  WritePickerText(QStringLiteral("Fade"), BoolToText(on));
}

void TColorPickerLogic::ShowRead(const TPaletteReadResult& result) {
  // Messages are shown even if the read succeeded. After a failed read the cells on show stay as
  // they were.
  ShowPaletteMessages(result);
  if (!result.Read) return;
  TPalette palette = result.Palette;
  if (luminance_) tabrix::SortByLuminance(palette, palette.Count);
  ShowPalette(palette);
}

void TColorPickerLogic::ShowPalette(const TPalette& palette) {
  if (fade_ && FadeFrame) {
    std::array<std::array<TColor, 15>, 256> ramps;
    // The ramps start from the old cells, so they must be computed before cells_ is replaced. The
    // first 14 of their 15 colours go out as frames, and the new palette itself follows through
    // PaletteShown.
    for (int cell = 0; cell < 256; ++cell) ramps[cell] = ColourRamp(cells_[cell], palette.Entries[cell]);
    std::array<TColor, 256> frame{};
    for (int k = 0; k < 14; ++k) {
      for (int cell = 0; cell < 256; ++cell) frame[cell] = ramps[cell][k];
      FadeFrame(frame);
    }
  }
  cells_ = palette.Entries;
  if (PaletteShown) PaletteShown();
}

void TColorPickerLogic::SetCurrent(TColor colour) {
  // Stored before the callback runs, so a listener that asks for the current colour gets the new
  // one.
  current_ = colour;
  if (CurrentChanged) CurrentChanged();
}

void TColorPickerLogic::SelectCell(int index) {
  if (index >= 0 && index < 256) SetCurrent(cells_[index]);
}

int TColorPickerLogic::FindNearest() {
  // With the spectrum shown, this moves the marker and may change current_ to the colour of the
  // closest spectrum pixel, so the colour to look for is read afterwards.
  if (spectrumShown_) SpectrumSearch(true);
  const TColor colour = current_;
  int best = 9999999;
  int bestCell = 0;
  int exact = -1;
  for (int column = 0; column < 16; ++column) {
    for (int row = 0; row < 16; ++row) {
      const int cell = row * 16 + column;
      const int distance = ColourDistanceSum(cells_[cell], colour);
      if (distance < best) {
        best = distance;
        bestCell = cell;
      }
      // The break leaves only the current column, and the search goes on in the next. If cells 0
      // and 17 both match exactly, 17 is chosen, as it lies in the later column; among equally
      // near cells without an exact match, the first one found is kept.
      if (distance == 0) {
        exact = cell;
        break;
      }
    }
  }
  const int chosen = exact >= 0 ? exact : bestCell;
  SelectCell(chosen);
  return chosen;
}

TColor TColorPickerLogic::Accept() {
  // Custom colours are saved when the dialog is accepted, so edits to them are not written while
  // it is still open.
  WriteCustomColours(custom_);
  return current_;
}

void TColorPickerLogic::SetSpectrumShown(bool on) {
  spectrumShown_ = on;
  if (on) SpectrumSearch(true);
  WritePickerText(QStringLiteral("Show Spectrum"), BoolToText(on));
}

void TColorPickerLogic::MoveMarker(QPoint at) {
  const QImage& picture = SpectrumPicture();
  // Points outside are pulled to the nearest edge, so dragging past the border stays valid. The
  // current colour becomes that of the pixel reached, which need not equal a colour that was
  // searched for.
  marker_ = QPoint(std::clamp(at.x(), 0, picture.width() - 1), std::clamp(at.y(), 0, picture.height() - 1));
  if (MarkerMoved) MarkerMoved();
  SetCurrent(PixelColour(picture, marker_));
}

void TColorPickerLogic::MoveMarkerBy(int dx, int dy, bool ctrl) {
  const int step = ctrl ? arrowStep_ : 1;
  // A marker not yet placed can have negative coordinates and is taken to start from 0. A step
  // that would leave the picture is dropped, not shortened: from x = 85 a step of 10 to the right
  // leads to 95, past the last column 90, and nothing moves.
  const QPoint to = QPoint(std::max(marker_.x(), 0), std::max(marker_.y(), 0)) + QPoint(dx * step, dy * step);
  if (!SpectrumPicture().rect().contains(to)) return;
  MoveMarker(to);
}

void TColorPickerLogic::SpectrumSearch(bool nearest) {
  const QImage& picture = SpectrumPicture();
  const TColor colour = current_;
  // A marker already on the wanted colour stays put, as the same colour can occur at several
  // places and the search might jump to another.
  if (picture.rect().contains(marker_) && PixelColour(picture, marker_) == colour) return;
  const int middle = picture.height() / 2;
  // The whole right edge is white and the whole left edge black, so the middle of the edge is
  // taken instead of the corner the search would meet first.
  if (colour == kWhite) return MoveMarker(QPoint(picture.width() - 1, middle));
  if (colour == kBlack) return MoveMarker(QPoint(0, middle));
  const QRgb wanted = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
  // Larger than any possible distance, which is at most 3 * 255 = 765, so the first pixel compared
  // becomes the first candidate.
  int best = 999999;
  QPoint bestAt(-1, -1);
  for (int x = picture.width() - 1; x >= 0; --x) {
    for (int y = picture.height() - 1; y >= 0; --y) {
      const QRgb pixel = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
      // The mask drops the alpha byte, leaving red, green and blue to decide.
      if ((pixel & 0xFFFFFF) == (wanted & 0xFFFFFF)) return MoveMarker(QPoint(x, y));
      if (nearest) {
        const int distance = std::abs(qRed(pixel) - qRed(wanted)) + std::abs(qGreen(pixel) - qGreen(wanted)) +
                             std::abs(qBlue(pixel) - qBlue(wanted));
        if (distance < best) {
          best = distance;
          bestAt = QPoint(x, y);
        }
      }
    }
  }
  // Without nearest, a colour that is not in the picture leaves both marker and current colour
  // alone.
  if (nearest && bestAt.x() >= 0) MoveMarker(bestAt);
}

void TColorPickerLogic::HorizontalTriangleAt(int left) { MoveMarker(QPoint(left - kHorizOffset, marker_.y())); }

void TColorPickerLogic::VerticalTriangleAt(int top) { MoveMarker(QPoint(marker_.x(), top - kVertOffset)); }

// A click in the strip above the spectrum sets the column, one in the strip to its left sets the
// row. The offset added here is subtracted again by the triangle methods, so a click at
// kSpectrumLeft + 40 puts the marker at x = 40. The corner belongs to neither strip and gives
// false, like a click elsewhere.
bool TColorPickerLogic::StripClick(QPoint at) {
  const QSize size = SpectrumPicture().size();
  if (at.y() < kSpectrumTop && at.x() >= kSpectrumLeft && at.x() < kSpectrumLeft + size.width()) {
    HorizontalTriangleAt(at.x() - kSpectrumLeft + kHorizOffset);
    return true;
  }
  if (at.x() < kSpectrumLeft && at.y() >= kSpectrumTop && at.y() < kSpectrumTop + size.height()) {
    VerticalTriangleAt(at.y() - kSpectrumTop + kVertOffset);
    return true;
  }
  return false;
}

}  // namespace tabrix
