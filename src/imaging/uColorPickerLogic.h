#pragma once
// What the colour picker and the quick colour picker do, without their
// widgets: the palette list and its settings, the shown palette with its
// sorting and fading, the custom colours, the current colour, the nearest
// colour search and the spectrum with its marker.

#include "common/uColorText.h"
#include "imaging/PaletteLibrary.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace tabrix {

/// The pickers' own settings key below HKEY_CURRENT_USER.
inline const QString kColorPickerKey = QStringLiteral("Software\\Brindle\\Color Picker");

/// Reads and writes one value of the pickers' key; the key is made when
/// missing.
QString ReadPickerText(const QString& name, const QString& def);
void WritePickerText(const QString& name, const QString& value);

/// The 16 custom colours; a colour not stored is white. Values may be
/// decimal text or integers.
std::array<TColor, 16> ReadCustomColours();
/// Writes them as decimal text, values "0" to "15".
void WriteCustomColours(const std::array<TColor, 16>& colours);
/// "#RRGGBB" CR LF "r,g,b": the hint of a custom colour.
QString CustomColourHint(TColor colour);

/// The palette files a picker offers: the built-in "websafe.pal" and the
/// palette files of one folder, with the choice remembered in the settings.
class TPaletteChooser {
 public:
  /// Lists the folder ("InitialDir", else the program folder).
  void Start();
  /// Lists "websafe.pal" and the folder's ".pal", ".gif" and ".act" files,
  /// sorted; an empty folder name means the program folder.
  void BuildList(const QString& folder);
  const QStringList& Entries() const { return entries_; }
  const QString& Folder() const { return folder_; }
  /// The entry shown as chosen.
  const QString& Selected() const { return selected_; }
  /// "Last File" when it is listed, else "websafe.pal".
  QString InitialEntry() const;
  /// The palette of a list entry; a missing file says so and gives the
  /// built-in palette instead. The chosen entry is written as "Last File".
  TPaletteReadResult Choose(const QString& entry);
  /// A palette file chosen anywhere: its folder becomes "InitialDir" and is
  /// listed, its name chosen ("Last File" stays).
  TPaletteReadResult LoadFile(const QString& fileName);
  /// The current palette again (empty path: the built-in one).
  TPaletteReadResult Reload() const;
  /// The current palette's file; empty for the built-in one.
  const QString& CurrentFile() const { return currentFile_; }
  /// The file chooser's filter and its preselected entry (1-based) for the
  /// current palette.
  static QString FileFilter();
  int FilterIndex() const;

 private:
  QStringList entries_;
  QString folder_;
  QString selected_;
  QString currentFile_;
};

/// Shows each message of a read as a box.
void ShowPaletteMessages(const TPaletteReadResult& result);

/// The spectrum picture: hue downwards, black at the left edge through the
/// full colours to white at the right edge.
const QImage& SpectrumPicture();

class TColorPickerLogic {
 public:
  static constexpr int kSpectrumLeft = 14;  // the picture's place in its part
  static constexpr int kSpectrumTop = 23;
  static constexpr int kHorizOffset = 6;  // a triangle's edge from the marker
  static constexpr int kVertOffset = 15;

  /// Paints one frame of a fade: the 256 cells' colours.
  std::function<void(const std::array<TColor, 256>&)> FadeFrame;
  /// The cells took their final colours.
  std::function<void()> PaletteShown;
  /// The current colour changed.
  std::function<void()> CurrentChanged;
  /// The marker moved (or went).
  std::function<void()> MarkerMoved;

  /// Reads the settings, lists the palettes and shows the chosen one (never
  /// faded), then reads "Show Spectrum" and "Fade".
  void Start();

  TPaletteChooser& Chooser() { return chooser_; }
  const std::array<TColor, 256>& Cells() const { return cells_; }
  /// Shows the palette of a list entry, a file chosen anywhere, or the
  /// current one again; a refused file keeps the cells as they are.
  void ChoosePalette(const QString& entry);
  void LoadPaletteFile(const QString& fileName);
  bool SortByLuminance() const { return luminance_; }
  void SetSortByLuminance(bool on);
  bool Fade() const { return fade_; }
  /// Turns fading on or off and writes "Fade".
  void SetFade(bool on);

  TColor Current() const { return current_; }
  void SetCurrent(TColor colour);
  /// The cell's colour becomes current.
  void SelectCell(int index);
  /// The cell nearest the current colour (in columns, an exact match in the
  /// rightmost column winning); with the spectrum shown its marker is placed
  /// first. The cell's colour becomes current; returns its index.
  int FindNearest();

  std::array<TColor, 16>& CustomColours() { return custom_; }
  /// OK: the current colour is the result and the custom colours are written.
  TColor Accept();

  // ---- the spectrum
  bool SpectrumShown() const { return spectrumShown_; }
  /// Shows or hides the spectrum part and writes "Show Spectrum"; shown, the
  /// marker goes to the current colour (the nearest pixel when absent).
  void SetSpectrumShown(bool on);
  /// The marker in picture pixels; (-1, -1) when none.
  QPoint Marker() const { return marker_; }
  /// Moves the marker, held inside the picture, and makes its pixel current.
  void MoveMarker(QPoint at);
  /// Moves the marker by a key: by one pixel, or with Ctrl by the setting
  /// "Spectrum Arrow Key Movement"; a move out of the picture is ignored.
  void MoveMarkerBy(int dx, int dy, bool ctrl);
  /// Places the marker on the current colour: white and black at the edges'
  /// middle, else the last matching pixel of a search from the bottom right,
  /// or with nearest the closest pixel. Nothing when the marker is on it.
  void SpectrumSearch(bool nearest);
  /// The triangles' places in the spectrum part, following the marker.
  int HorizontalTriangleLeft() const { return marker_.x() + kHorizOffset; }
  int VerticalTriangleTop() const { return marker_.y() + kVertOffset; }
  /// A triangle dragged to a place, or a click in a strip beside the picture
  /// (spectrum part coordinates): the marker follows on that axis.
  void HorizontalTriangleAt(int left);
  void VerticalTriangleAt(int top);
  /// Spectrum-part coordinates of a click; true when it hit a strip.
  bool StripClick(QPoint at);

 private:
  void ShowRead(const TPaletteReadResult& result);
  void ShowPalette(const TPalette& palette);

  TPaletteChooser chooser_;
  std::array<TColor, 256> cells_{};
  bool luminance_ = false;
  bool fade_ = false;
  TColor current_ = 0;
  std::array<TColor, 16> custom_{};
  bool spectrumShown_ = false;
  QPoint marker_{-1, -1};
  int arrowStep_ = 10;
};

}  // namespace tabrix
