#pragma once
// The BODY start tag's background image and five colours, the named colour
// schemes kept in "Schemes.data", and the download estimate of the
// "Document Properties" dialog.

#include "common/uColorText.h"

#include <QList>
#include <QString>
#include <optional>
#include <QStringList>

namespace tabrix {

/// One colour scheme.
struct SCHEME_DETAILS {
  QString Name;
  QString Background;
  TColor BgColor = 0;
  TColor TextColor = 0;
  TColor LinkColor = 0;
  TColor ALinkColor = 0;
  TColor VLinkColor = 0;
  bool operator==(const SCHEME_DETAILS&) const = default;
};

/// The built-in scheme "Default": silver, black, blue, red and fuchsia.
SCHEME_DETAILS DefaultColourScheme();

/// A BODY colour value: one of the 16 HTML colour names (any case), else
/// the hex digits (a "#" anywhere is dropped). False for an empty value.
bool BodyColourValue(const QString& value, TColor& colour);

/// The dialog's state without its controls.
class TDocPropertiesModel {
 public:
  QString DocumentFileName;
  QString BodyTag;  ///< in: the document's tag; out (web-site mode): the built one
  bool WebSiteMode = false;

  QString Background;
  TColor BgColor, TextColor, LinkColor, ALinkColor, VLinkColor;

  /// The values the user set by hand (a colour panel, the image box or a
  /// scheme): each is written even where it equals what the dialog showed.
  enum TBodyValue { bvBackground = 1, bvBgColor = 2, bvText = 4, bvLink = 8, bvALink = 16, bvVLink = 32, bvAll = 63 };
  int Touched = 0;

  TDocPropertiesModel();
  /// The default colours and no image.
  void SetDefaultColours();
  /// Reads BodyTag into the image name and the colours (defaults for what
  /// the tag does not give).
  void LoadBodyTag();
  /// incoming with its BACKGROUND and colours set from the model; other
  /// attributes stay. An empty incoming tag starts as "<BODY>". In web-site
  /// mode an empty image name leaves incoming's BACKGROUND as it is.
  QString BuildBodyTag(const QString& incoming) const;
  /// What BACKGROUND gets from the image box: its text beside a document,
  /// a file URL of it without one.
  QString BackgroundValue() const;
  /// own (a page's BODY start tag) with what the user set written into it:
  /// each value touched, or changed from what the dialog first showed.
  /// Every other attribute stays as own has it, and so does the spelling
  /// of a value the user set to what own already holds. background, when
  /// given, is what BACKGROUND gets in place of BackgroundValue().
  QString EditBodyTag(const QString& own, const std::optional<QString>& background = std::nullopt) const;
  /// The sample page of the colours.
  QString BuildPreviewPage() const;
  /// Takes a scheme's values (the image name relative to the document).
  void ApplyScheme(const SCHEME_DETAILS& scheme);
  /// The current values as a scheme of that name.
  SCHEME_DETAILS AsScheme(const QString& name) const;

 private:
  /// The values as the dialog first showed them (the tag as read).
  SCHEME_DETAILS shown_;
};

/// The schemes of the file, in file order (without "Default"). A missing,
/// short or damaged file gives the schemes read whole before the damage.
QList<SCHEME_DETAILS> ReadColourSchemes(const QString& fileName);
/// The file's bytes for the schemes (each string UTF-8).
QByteArray ColourSchemeBytes(const QList<SCHEME_DETAILS>& schemes);
/// Replaces the file in one step; false with the reason in error.
bool WriteColourSchemes(const QString& fileName, const QList<SCHEME_DETAILS>& schemes, QString* error);
/// "Schemes.data" in the program folder.
QString ColourSchemesFile();

/// The eight speeds of the download box and their bytes per second.
QStringList DownloadSpeedNames();
int DownloadRate(int index);
/// "97Kb" for size bytes.
QString DownloadSizeText(qint64 size);
/// "0m 28s" for size bytes at the speed of index.
QString DownloadTimeText(qint64 size, int index);

}  // namespace tabrix
