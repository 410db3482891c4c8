/*
 * Holds a page's background image and five colours while they are edited, and turns them into a
 * BODY tag. LoadBodyTag fills the values from BodyTag and keeps a snapshot in shown_; EditBodyTag
 * later compares against that snapshot to change only what was edited, while BuildBodyTag writes
 * every colour. Colour schemes pass through the same values and are stored as byte records whose
 * field order the reader and writer share. The functions at the end estimate download size and
 * time.
 */
#include "tagdialogs/uDocProperties.h"

#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "platform/AppPaths.h"
#include "platform/AtomicSave.h"
#include "tagdialogs/uByteRecords.h"

#include <QFile>
#include <tuple>

namespace tabrix {

namespace {

// ColorToHex gives the digits alone; tags need the "#" in front, while scheme files store the
// digits without it.
QString Hex(TColor colour) { return QStringLiteral("#") + ColorToHex(colour); }

}  // namespace

SCHEME_DETAILS DefaultColourScheme() {
  SCHEME_DETAILS scheme;
  scheme.Name = QStringLiteral("Default");
  scheme.BgColor = RGBToColor(0xC0, 0xC0, 0xC0);
  scheme.TextColor = RGBToColor(0, 0, 0);
  scheme.LinkColor = RGBToColor(0, 0, 0xFF);
  scheme.ALinkColor = RGBToColor(0xFF, 0, 0);
  scheme.VLinkColor = RGBToColor(0xFF, 0, 0xFF);
  return scheme;
}

// Names are tried before digits, so a colour word is not taken for a hex number. Each "#" is
// dropped, so "#FF0000" and "FF0000" read alike. A value with nothing left returns false before
// the hex assignment.
bool BodyColourValue(const QString& value, TColor& colour) {
  if (HtmlColourName(value, colour)) return true;
  const QString digits = QString(value).remove(QLatin1Char('#'));
  if (digits.isEmpty()) return false;
  colour = HexToColor(digits);
  return true;
}

TDocPropertiesModel::TDocPropertiesModel() {
  SetDefaultColours();
  // Taken after the defaults are set, so EditBodyTag finds no differences even if no tag is ever
  // loaded.
  shown_ = AsScheme({});
}

void TDocPropertiesModel::SetDefaultColours() { ApplyScheme(DefaultColourScheme()); }

void TDocPropertiesModel::LoadBodyTag() {
  SetDefaultColours();
  Touched = 0;
  // This snapshot serves the early return below; a page without a BODY tag then counts the
  // defaults as its starting values.
  shown_ = AsScheme({});
  const QString tag = BodyTag.trimmed();
  if (tag.isEmpty()) return;
  Background = GetWholeTagAttribute(tag, QStringLiteral("BACKGROUND"));
  const std::pair<const char*, TColor*> colours[] = {
      {"BGCOLOR", &BgColor}, {"TEXT", &TextColor}, {"ALINK", &ALinkColor}, {"VLINK", &VLinkColor}, {"LINK", &LinkColor}};
  // The result is ignored on purpose: an absent attribute yields no digits, and the default set
  // above stands.
  for (const auto& [name, colour] : colours) BodyColourValue(GetWholeTagAttribute(tag, QLatin1String(name)), *colour);
  // Taken again now that the tag's values are in, otherwise each colour the page sets itself would
  // look like an edit.
  shown_ = AsScheme({});
}

QString TDocPropertiesModel::BuildBodyTag(const QString& incoming) const {
  QString tag = incoming.trimmed().isEmpty() ? QStringLiteral("<BODY>") : incoming;
  // Over a whole site no image chosen means each page keeps its own.
  if (!Background.isEmpty())
    SetWholeTagAttribute(tag, QStringLiteral("BACKGROUND"), BackgroundValue());
  else if (!WebSiteMode)
    RemoveWholeTagAttribute(tag, QStringLiteral("BACKGROUND"));
  // Colours are written unconditionally, so a tag that had none gains all five. EditBodyTag is the
  // one that leaves unedited attributes alone.
  SetWholeTagAttribute(tag, QStringLiteral("BGCOLOR"), Hex(BgColor));
  SetWholeTagAttribute(tag, QStringLiteral("TEXT"), Hex(TextColor));
  SetWholeTagAttribute(tag, QStringLiteral("ALINK"), Hex(ALinkColor));
  SetWholeTagAttribute(tag, QStringLiteral("VLINK"), Hex(VLinkColor));
  SetWholeTagAttribute(tag, QStringLiteral("LINK"), Hex(LinkColor));
  return tag;
}

// A document without a file name has no folder a relative path could start from, so the image is
// given as a file URL.
QString TDocPropertiesModel::BackgroundValue() const {
  return DocumentFileName.isEmpty() ? PathToFileUrl(Background) : Background;
}

// Works on own, which may differ from the BodyTag that was loaded. A background passed in replaces
// BackgroundValue(), but only when an image is chosen and the background counts as changed.
QString TDocPropertiesModel::EditBodyTag(const QString& own, const std::optional<QString>& background) const {
  QString tag = own.trimmed().isEmpty() ? QStringLiteral("<BODY>") : own;
  // A Touched bit forces the write even when the value equals the snapshot; that matters when own
  // holds something else than the loaded tag did.
  const auto set = [this](int value, bool changed) { return (Touched & value) || changed; };
  if (set(bvBackground, Background != shown_.Background)) {
    // Over a whole site an empty image box leaves each page its own image.
    if (!Background.isEmpty())
      SetWholeTagAttribute(tag, QStringLiteral("BACKGROUND"), background ? *background : BackgroundValue());
    else if (!WebSiteMode)
      RemoveWholeTagAttribute(tag, QStringLiteral("BACKGROUND"));
  }
  // Each row pairs a Touched bit and attribute with the current colour and its snapshot; a
  // mismatched pair would write or skip the wrong attribute.
  const std::tuple<int, const char*, TColor, TColor> colours[] = {{bvBgColor, "BGCOLOR", BgColor, shown_.BgColor},
                                                                   {bvText, "TEXT", TextColor, shown_.TextColor},
                                                                   {bvALink, "ALINK", ALinkColor, shown_.ALinkColor},
                                                                   {bvVLink, "VLINK", VLinkColor, shown_.VLinkColor},
                                                                   {bvLink, "LINK", LinkColor, shown_.LinkColor}};
  for (const auto& [value, name, colour, was] : colours)
    if (set(value, colour != was)) SetWholeTagAttribute(tag, QLatin1String(name), Hex(colour));
  // A value set to what the page already holds keeps the page's spelling.
  return MergeStartTagEdit(own, own, tag);
}

// The links are plain FONT text in the link colours, so the active and visited colours show
// without a real link having to be in that state.
QString TDocPropertiesModel::BuildPreviewPage() const {
  const QString font = QStringLiteral("<FONT FACE=\"Arial\" COLOR=\"#");
  return QStringList{QStringLiteral("<HTML>"),
                     BuildBodyTag(BodyTag),
                     QStringLiteral("<CENTER><B>"),
                     QStringLiteral("<BR><BR>") + font + ColorToHex(TextColor) + QStringLiteral("\"> Document Text </FONT>"),
                     QStringLiteral("<P> ") + font + ColorToHex(LinkColor) + QStringLiteral("\"> Standard Link </FONT>"),
                     QStringLiteral("<P> ") + font + ColorToHex(ALinkColor) + QStringLiteral("\"> Active Link </FONT>"),
                     QStringLiteral("<P> ") + font + ColorToHex(VLinkColor) + QStringLiteral("\"> Visited Link </FONT>"),
                     QStringLiteral("</B></CENTER>"),
                     QStringLiteral("</BODY>"),
                     QStringLiteral("</HTML>")}
      .join(QStringLiteral("\r\n"));
}

// The image path is made relative to DocumentFileName, so that must be set first. Touched and
// shown_ stay as they are, which lets EditBodyTag see the scheme's colours as changes.
void TDocPropertiesModel::ApplyScheme(const SCHEME_DETAILS& scheme) {
  Background = MakeRelativePath(DocumentFileName, scheme.Background);
  BgColor = scheme.BgColor;
  TextColor = scheme.TextColor;
  LinkColor = scheme.LinkColor;
  ALinkColor = scheme.ALinkColor;
  VLinkColor = scheme.VLinkColor;
}

SCHEME_DETAILS TDocPropertiesModel::AsScheme(const QString& name) const {
  // Filled by position: the order must follow the fields of SCHEME_DETAILS, and two swapped
  // colours would still compile.
  return {name, Background, BgColor, TextColor, LinkColor, ALinkColor, VLinkColor};
}

// A file that can't be opened or lacks a count gives an empty list, and so does a count of zero or
// less.
QList<SCHEME_DETAILS> ReadColourSchemes(const QString& fileName) {
  QList<SCHEME_DETAILS> schemes;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return schemes;
  TByteReader reader(file.readAll());
  qint32 count = 0;
  if (!reader.ReadInt32(count)) return schemes;
  for (qint32 i = 0; i < count; ++i) {
    SCHEME_DETAILS scheme;
    QString colours[5];
    bool whole = reader.ReadString(scheme.Name) && reader.ReadString(scheme.Background);
    // Once one read fails, the && skips the remaining ones.
    for (QString& colour : colours) whole = whole && reader.ReadString(colour);
    // A cut record ends the loop but keeps the earlier ones: a count of 5 with three whole records
    // gives three schemes.
    if (!whole) break;
    scheme.BgColor = HexToColor(colours[0]);
    scheme.TextColor = HexToColor(colours[1]);
    scheme.LinkColor = HexToColor(colours[2]);
    scheme.ALinkColor = HexToColor(colours[3]);
    scheme.VLinkColor = HexToColor(colours[4]);
    schemes << scheme;
  }
  return schemes;
}

// Name, background and the five colours must go out in the order ReadColourSchemes takes them,
// since nothing in the bytes labels them.
QByteArray ColourSchemeBytes(const QList<SCHEME_DETAILS>& schemes) {
  QByteArray bytes;
  AppendInt32(bytes, static_cast<qint32>(schemes.size()));
  for (const SCHEME_DETAILS& scheme : schemes) {
    AppendString(bytes, scheme.Name);
    AppendString(bytes, scheme.Background);
    for (TColor colour : {scheme.BgColor, scheme.TextColor, scheme.LinkColor, scheme.ALinkColor, scheme.VLinkColor})
      AppendString(bytes, ColorToHex(colour));
  }
  return bytes;
}

bool WriteColourSchemes(const QString& fileName, const QList<SCHEME_DETAILS>& schemes, QString* error) {
  return SaveFileAtomically(fileName, ColourSchemeBytes(schemes), error);
}

QString ColourSchemesFile() { return JoinPath(AppDir(), QStringLiteral("Schemes.data")); }

QStringList DownloadSpeedNames() {
  return {QStringLiteral("9600"), QStringLiteral("14.4k"), QStringLiteral("28.8k"), QStringLiteral("33.6k"),
          QStringLiteral("56k"),  QStringLiteral("112k"),  QStringLiteral("T1"),    QStringLiteral("T3")};
}

// Bytes per second for the entry at the same index in DownloadSpeedNames, so both lists and the
// bound of 8 must change together. An index outside the list, such as -1, gets the 28.8k rate.
int DownloadRate(int index) {
  static const int rates[] = {1200, 1750, 3500, 4200, 7000, 14000, 193000, 5592000};
  return index >= 0 && index < 8 ? rates[index] : 3500;
}

// Whole division rounds down: 2047 bytes show as "1Kb" and 1023 as "0Kb".
QString DownloadSizeText(qint64 size) { return QString::number(size / 1024) + QStringLiteral("Kb"); }

// Fractions of a second are dropped: 500000 bytes at index 2 take 500000 / 3500 = 142 seconds,
// shown as "2m 22s".
QString DownloadTimeText(qint64 size, int index) {
  const qint64 seconds = size / DownloadRate(index);
  return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
}

}  // namespace tabrix
