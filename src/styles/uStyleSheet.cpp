/*
 * Stores styles as files of the library folder and finds, lists and removes them by name. Two
 * binary formats are read, ".tss" and ".txs", and only ".tss" is written. Neither marks its
 * fields, so position alone gives a value its meaning, and TssFileBytes and ReadTssStyleBytes must
 * keep the same order and types. Both readers fill a local style through ByteReader and copy it to
 * the target only when no read ran past the end.
 */
#include "styles/uStyleSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <optional>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/AtomicSave.h"
#include "platform/MessageDlg.h"
#include "platform/TextFile.h"

namespace tabrix {

namespace {

// The readers take these texts by fixed length: 19 bytes for this one, 3 for the version and 22
// for the product below. A change of length has to be made there too.
const char kTssMagic[] = "Tabrix Express File";
const char kTssVersion[] = "4.0";
const char kTxsProduct[] = "Tabrix Professional V3";
// Counted from the start of the file, so it includes the 24 bytes the ".txs" reader has taken
// before it skips the rest.
constexpr qsizetype kTxsHeaderSize = 1326;

void RefuseStyleFile(const QString& path) {
  MessageDlg(path + QStringLiteral(" is not a valid Tabrix Professional Style Sheet."), mtError, mbOK);
}

// Pure ASCII is the same in both encodings and needs no detection. For other bytes DecodeText
// decides, and whatever it does not call Windows-1252 is read as UTF-8.
QString DecodeStyleText(const QByteArray& bytes) {
  bool ascii = true;
  for (char c : bytes)
    if (uchar(c) >= 0x80) ascii = false;
  if (ascii) return QString::fromLatin1(bytes);
  const TextFileContents decoded = DecodeText(bytes);
  return decoded.encoding == TextEncoding::Windows1252 ? decoded.text : QString::fromUtf8(bytes);
}

// Texts go out in Windows-1252 when every character fits, else as UTF-8;
// they come back as UTF-8 when the bytes are valid UTF-8. Windows-1252 bytes
// that happen to be valid UTF-8 would come back as other characters, so
// such a text goes out as UTF-8 too.
QByteArray EncodeStyleText(const QString& text) {
  std::vector<qsizetype> unfit;
  QByteArray bytes = EncodeText(text, TextEncoding::Windows1252, &unfit);
  return unfit.empty() && DecodeStyleText(bytes) == text ? bytes : text.toUtf8();
}

class TssWriter {
 public:
  void Raw(const char* text) { out.append(text); }
  void S(const QString& text) {
    const QByteArray bytes = EncodeStyleText(text);
    // The stored number is the count of bytes, not characters, less one: "abc" is written as 2 and
    // three bytes, an empty text as -1 and nothing more. TssS adds the one back.
    I(int32_t(bytes.size()) - 1);
    out.append(bytes);
  }
  void I(int32_t value) {
    char b[4];
    // The byte order is fixed, so files are the same whatever machine writes them.
    qToLittleEndian<qint32>(value, b);
    out.append(b, 4);
  }
  void B(uint8_t value) { out.append(char(value)); }
  QByteArray out;
};

// Reads past the end set the failure flag and give zeros from then on, so a
// reader runs its field list through and judges once at the end.
class ByteReader {
 public:
  explicit ByteReader(const QByteArray& bytes) : data_(bytes) {}
  bool Failed() const { return failed_; }
  qsizetype Left() const { return data_.size() - pos_; }
  QByteArray Take(qint64 n) {
    // The count is 64 bits wide, so a length read from a file can have one added without overflow
    // before it is compared. After a failure the position stays where it was and no later read
    // succeeds.
    if (failed_ || n < 0 || n > Left()) {
      failed_ = true;
      return {};
    }
    QByteArray part = data_.mid(pos_, qsizetype(n));
    pos_ += qsizetype(n);
    return part;
  }
  // Goes through Take so that skipping past the end counts as a failure too.
  void Skip(qint64 n) { Take(n); }
  int32_t I32() {
    const QByteArray b = Take(4);
    return b.size() == 4 ? qFromLittleEndian<qint32>(b.constData()) : 0;
  }
  uint16_t W() {
    const QByteArray b = Take(2);
    return b.size() == 2 ? qFromLittleEndian<quint16>(b.constData()) : 0;
  }
  uint8_t B() {
    const QByteArray b = Take(1);
    return b.size() == 1 ? uint8_t(b[0]) : 0;
  }

 private:
  // A reference, not a copy: the bytes have to outlive the reader.
  const QByteArray& data_;
  qsizetype pos_ = 0;
  bool failed_ = false;
};

QString TssS(ByteReader& r) {
  const int32_t count = r.I32();
  // Covers the -1 of an empty text; no bytes follow it, so the reader stays at the next field.
  if (count < 0) return QString();
  // The length is checked against what is left before anything is made.
  return DecodeStyleText(r.Take(qint64(count) + 1));
}

// Each text has a 16-bit byte count in front, here without the subtraction of the ".tss" format. A
// count of zero gives "0" instead of an empty text; TxsN makes the number 0 of it, and ImageName
// turns it into no image.
QString TxsT(ByteReader& r) {
  const uint16_t length = r.W();
  if (length == 0) return QStringLiteral("0");
  return DecodeStyleText(r.Take(length));
}

// This format keeps many of its numbers as text, so "12" becomes 12 and a text that is no number,
// such as "none", becomes 0.
int32_t TxsN(ByteReader& r) {
  bool ok = false;
  const int value = TxsT(r).trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString ImageName(const QString& text) { return text == QLatin1String("0") ? QString() : text; }

bool ReadFileBytes(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  // readAll can return part of a file when reading breaks off, so the error state is asked
  // afterwards.
  return file.error() == QFileDevice::NoError;
}

// The library folder's entries that are files with the given extension
// (ignoring case), with their names.
QStringList LibraryFiles(const QString& dir, const QString& extension) {
  QStringList names;
  // Entries come unsorted, so ListStyles promises no order either. Hidden entries are included, as
  // a style name may begin with a dot.
  const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QFileInfo& info : entries) {
    const QString file = info.fileName();
    // A file called just ".tss" has no name before the extension and is left out.
    if (file.size() > extension.size() && file.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0)
      names.append(file);
  }
  return names;
}

}  // namespace

// Writes the two marks and then the fields in the fixed order of the format: texts with their
// length, integers in four bytes, flags in one. Inserting a field would shift everything after it
// for files already saved.
QByteArray TssFileBytes(const TStyleSheet& s) {
  TssWriter w;
  w.Raw(kTssMagic);
  w.Raw(kTssVersion);
  w.S(s.Name);
  w.S(s.Tag);
  w.S(s.ClassName);
  w.S(s.Text.FontFamily);
  w.I(s.Text.FontSize);
  w.S(s.Text.FontSizeUnit);
  w.I(s.Text.LineHeight);
  w.S(s.Text.LineHeightUnit);
  w.I(s.Text.TextIndent);
  w.S(s.Text.TextIndentUnit);
  w.S(s.Text.AppliesTo);
  w.S(s.Text.Align);
  w.S(s.Text.Transform);
  w.S(s.Text.WhiteSpace);
  w.I(s.Text.Red);
  w.I(s.Text.Green);
  w.I(s.Text.Blue);
  w.B(s.Effects.Bold);
  w.B(s.Effects.Italic);
  w.B(s.Effects.LineThrough);
  w.B(s.Effects.Blink);
  w.B(s.Effects.Underline);
  w.B(s.Effects.Overline);
  w.I(s.Anchor.State);
  w.I(s.Spacing.LetterSpacing);
  w.S(s.Spacing.LetterSpacingUnit);
  w.I(s.Spacing.WordSpacing);
  w.S(s.Spacing.WordSpacingUnit);
  w.S(s.List.Style);
  w.S(s.List.ImageURL);
  w.S(s.List.Position);
  w.I(s.Container.Width);
  w.S(s.Container.WidthUnit);
  w.I(s.Container.Height);
  w.S(s.Container.HeightUnit);
  w.S(s.Container.VerticalAlign);
  w.S(s.Float.Float);
  w.S(s.Float.Clear);
  w.S(s.Background.ImageURL);
  w.I(s.Background.Red);
  w.I(s.Background.Green);
  w.I(s.Background.Blue);
  w.I(s.Background.Repeat);
  w.I(s.Background.X);
  w.S(s.Background.XUnit);
  w.I(s.Background.Y);
  w.S(s.Background.YUnit);
  // Margins are stored top, left, right, bottom; paddings left, right, top,
  // bottom: the order existing files have.
  w.I(s.Margin.Top);
  w.I(s.Margin.Left);
  w.I(s.Margin.Right);
  w.I(s.Margin.Bottom);
  // The four units follow the four numbers in the same order of sides, not paired with them.
  w.S(s.Margin.TopUnit);
  w.S(s.Margin.LeftUnit);
  w.S(s.Margin.RightUnit);
  w.S(s.Margin.BottomUnit);
  w.S(s.Border.LeftWidth);
  w.S(s.Border.RightWidth);
  w.S(s.Border.TopWidth);
  w.S(s.Border.BottomWidth);
  w.S(s.Border.LeftStyle);
  w.S(s.Border.RightStyle);
  w.S(s.Border.TopStyle);
  w.S(s.Border.BottomStyle);
  w.I(s.Padding.Left);
  w.I(s.Padding.Right);
  w.I(s.Padding.Top);
  w.I(s.Padding.Bottom);
  w.S(s.Padding.LeftUnit);
  w.S(s.Padding.RightUnit);
  w.S(s.Padding.TopUnit);
  w.S(s.Padding.BottomUnit);
  return w.out;
}

// The name is tested before it is joined to the folder, since a name with a slash would lead to a
// path outside the library.
bool TStyleSheet::SaveStyleFile(QString* error) const {
  if (!IsSafeStyleName(Name)) {
    if (error) *error = QStringLiteral("\"%1\" cannot be the name of a style file.").arg(Name);
    return false;
  }
  return SaveFileAtomically(StyleLibraryDir() + Name + QStringLiteral(".tss"), TssFileBytes(*this), error);
}

bool ReadTssStyleBytes(const QByteArray& bytes, TStyleSheet& target, const QString& path) {
  ByteReader r(bytes);
  // A file shorter than this gives an empty text, which does not match either, so it is refused
  // here.
  if (QString::fromLatin1(r.Take(19)).trimmed() != QLatin1String(kTssMagic)) {
    RefuseStyleFile(path);
    return false;
  }
  r.Skip(3);  // the version, not checked
  // A fresh style, so nothing the target held before remains after a successful read. The ".txs"
  // reader differs in this.
  TStyleSheet s;
  s.Name = TssS(r);
  s.Tag = TssS(r);
  s.ClassName = TssS(r);
  s.Text.FontFamily = TssS(r);
  s.Text.FontSize = r.I32();
  s.Text.FontSizeUnit = TssS(r);
  s.Text.LineHeight = r.I32();
  s.Text.LineHeightUnit = TssS(r);
  s.Text.TextIndent = r.I32();
  s.Text.TextIndentUnit = TssS(r);
  s.Text.AppliesTo = TssS(r);
  s.Text.Align = TssS(r);
  s.Text.Transform = TssS(r);
  s.Text.WhiteSpace = TssS(r);
  s.Text.Red = r.I32();
  s.Text.Green = r.I32();
  s.Text.Blue = r.I32();
  s.Effects.Bold = r.B();
  s.Effects.Italic = r.B();
  s.Effects.LineThrough = r.B();
  s.Effects.Blink = r.B();
  s.Effects.Underline = r.B();
  s.Effects.Overline = r.B();
  s.Anchor.State = r.I32();
  s.Spacing.LetterSpacing = r.I32();
  s.Spacing.LetterSpacingUnit = TssS(r);
  s.Spacing.WordSpacing = r.I32();
  s.Spacing.WordSpacingUnit = TssS(r);
  s.List.Style = TssS(r);
  s.List.ImageURL = TssS(r);
  s.List.Position = TssS(r);
  s.Container.Width = r.I32();
  s.Container.WidthUnit = TssS(r);
  s.Container.Height = r.I32();
  s.Container.HeightUnit = TssS(r);
  s.Container.VerticalAlign = TssS(r);
  s.Float.Float = TssS(r);
  s.Float.Clear = TssS(r);
  s.Background.ImageURL = TssS(r);
  s.Background.Red = r.I32();
  s.Background.Green = r.I32();
  s.Background.Blue = r.I32();
  s.Background.Repeat = r.I32();
  s.Background.X = r.I32();
  s.Background.XUnit = TssS(r);
  s.Background.Y = r.I32();
  s.Background.YUnit = TssS(r);
  s.Margin.Top = r.I32();
  s.Margin.Left = r.I32();
  s.Margin.Right = r.I32();
  s.Margin.Bottom = r.I32();
  s.Margin.TopUnit = TssS(r);
  s.Margin.LeftUnit = TssS(r);
  s.Margin.RightUnit = TssS(r);
  s.Margin.BottomUnit = TssS(r);
  s.Border.LeftWidth = TssS(r);
  s.Border.RightWidth = TssS(r);
  s.Border.TopWidth = TssS(r);
  s.Border.BottomWidth = TssS(r);
  s.Border.LeftStyle = TssS(r);
  s.Border.RightStyle = TssS(r);
  s.Border.TopStyle = TssS(r);
  s.Border.BottomStyle = TssS(r);
  s.Padding.Left = r.I32();
  s.Padding.Right = r.I32();
  s.Padding.Top = r.I32();
  s.Padding.Bottom = r.I32();
  s.Padding.LeftUnit = TssS(r);
  s.Padding.RightUnit = TssS(r);
  s.Padding.TopUnit = TssS(r);
  s.Padding.BottomUnit = TssS(r);
  // One test is enough for the whole list, because a failed read is remembered and the ones after
  // it give zeros and empty texts. Bytes after the last field are not looked at.
  if (r.Failed()) {
    RefuseStyleFile(path);
    return false;
  }
  target = s;
  return true;
}

bool ReadTxsStyleBytes(const QByteArray& bytes, TStyleSheet& target, const QString& path) {
  ByteReader r(bytes);
  r.Skip(2);
  const QString product = QString::fromLatin1(r.Take(22)).trimmed();
  if (r.Failed() || product != QLatin1String(kTxsProduct)) {
    RefuseStyleFile(path);
    return false;
  }
  // 1326 - 24 = 1302 bytes are passed over; the 24 are the two skipped above and the 22 of the
  // product.
  r.Skip(kTxsHeaderSize - 24);  // "Style Definition" and "3.0" among padding, not checked
  // Begins with the target's values, because a tag or class of "none" in the file leaves the
  // target's own in place.
  TStyleSheet s = target;
  auto unlessNone = [](const QString& text, QString& field) {
    if (text.toLower().trimmed() != QLatin1String("none")) field = text;
  };
  s.Name = TxsT(r);
  unlessNone(TxsT(r), s.Tag);
  unlessNone(TxsT(r), s.ClassName);
  // Read and dropped: the text has a variable length, so it must be read to reach the next field.
  TxsT(r);
  s.Text.FontFamily = TxsT(r);
  s.Text.FontSize = TxsN(r);
  s.Text.FontSizeUnit = TxsT(r);
  s.Text.AppliesTo = TxsT(r);
  // Words are unsigned, so a value from here lies between 0 and 65535; the -1 of an unset colour
  // cannot come from this format.
  s.Anchor.State = r.W();
  s.Text.LineHeight = TxsN(r);
  s.Text.LineHeightUnit = TxsT(r);
  s.Text.TextIndent = TxsN(r);
  s.Text.TextIndentUnit = TxsT(r);
  s.Text.Red = r.W();
  s.Text.Green = r.W();
  s.Text.Blue = r.W();
  // The small skips like this one step over bytes that no field takes; without them the next
  // length would be read from the wrong place.
  r.Skip(2);
  s.Text.Align = TxsT(r);
  s.Text.Transform = TxsT(r);
  s.Text.WhiteSpace = TxsT(r);
  // The flags are words here, and only 1 counts as set. Their order also differs from ".tss":
  // underline and overline come before line-through and blink.
  s.Effects.Bold = r.W() == 1;
  s.Effects.Italic = r.W() == 1;
  s.Effects.Underline = r.W() == 1;
  s.Effects.Overline = r.W() == 1;
  s.Effects.LineThrough = r.W() == 1;
  s.Effects.Blink = r.W() == 1;
  s.List.Style = TxsT(r);
  s.List.Position = TxsT(r);
  s.List.ImageURL = ImageName(TxsT(r));
  s.Spacing.LetterSpacing = TxsN(r);
  s.Spacing.LetterSpacingUnit = TxsT(r);
  s.Spacing.WordSpacing = TxsN(r);
  s.Spacing.WordSpacingUnit = TxsT(r);
  s.Container.Width = TxsN(r);
  s.Container.Height = TxsN(r);
  r.Skip(2);
  // The units come height first, although the numbers above come width first.
  s.Container.HeightUnit = TxsT(r);
  s.Container.WidthUnit = TxsT(r);
  r.Skip(2);
  s.Background.Red = r.W();
  s.Background.Green = r.W();
  s.Background.Blue = r.W();
  s.Background.ImageURL = ImageName(TxsT(r));
  s.Background.Repeat = r.W();
  s.Background.X = TxsN(r);
  s.Background.Y = TxsN(r);
  r.Skip(2);
  s.Background.XUnit = TxsT(r);
  s.Background.YUnit = TxsT(r);
  r.Skip(4);
  s.Container.VerticalAlign = TxsT(r);
  s.Margin.Left = TxsN(r);
  s.Margin.Right = TxsN(r);
  s.Margin.Top = TxsN(r);
  s.Margin.Bottom = TxsN(r);
  r.Skip(2);
  s.Margin.LeftUnit = TxsT(r);
  s.Margin.RightUnit = TxsT(r);
  s.Margin.TopUnit = TxsT(r);
  s.Margin.BottomUnit = TxsT(r);
  r.Skip(2);
  s.Padding.Left = TxsN(r);
  s.Padding.Right = TxsN(r);
  s.Padding.Top = TxsN(r);
  s.Padding.Bottom = TxsN(r);
  r.Skip(2);
  s.Padding.LeftUnit = TxsT(r);
  s.Padding.RightUnit = TxsT(r);
  s.Padding.TopUnit = TxsT(r);
  s.Padding.BottomUnit = TxsT(r);
  r.Skip(2);
  s.Border.LeftWidth = TxsT(r);
  s.Border.RightWidth = TxsT(r);
  s.Border.TopWidth = TxsT(r);
  s.Border.BottomWidth = TxsT(r);
  r.Skip(2);
  s.Border.LeftStyle = TxsT(r);
  s.Border.RightStyle = TxsT(r);
  s.Border.TopStyle = TxsT(r);
  s.Border.BottomStyle = TxsT(r);
  r.Skip(2);
  s.Float.Float = TxsT(r);
  // Another text read only to get past it, between the two float fields.
  TxsT(r);
  s.Float.Clear = TxsT(r);
  if (r.Failed()) {
    RefuseStyleFile(path);
    return false;
  }
  target = s;
  return true;
}

// The name is not used; the path alone decides what is read. A file that cannot be read gets the
// same message as one with the wrong content.
bool ReadTssStyleFile(const QString& /*name*/, TStyleSheet& target, const QString& path) {
  QByteArray bytes;
  if (!ReadFileBytes(path, bytes)) {
    RefuseStyleFile(path);
    return false;
  }
  return ReadTssStyleBytes(bytes, target, path);
}

bool ReadTxsStyleFile(const QString& /*name*/, TStyleSheet& target, const QString& path) {
  QByteArray bytes;
  if (!ReadFileBytes(path, bytes)) {
    RefuseStyleFile(path);
    return false;
  }
  return ReadTxsStyleBytes(bytes, target, path);
}

// Accepts a name only if it can stand as a single part of a path. Dots inside are allowed, so
// "old.style" passes while "." and ".." do not.
bool IsSafeStyleName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// An existing folder is taken whatever its case, so on a case-sensitive disk "Styles" is used and
// no second "styles" appears beside it. The result ends in a slash, and callers append the file
// name directly.
QString StyleLibraryDir() {
  const QString app = AppDir();
  QDir appDir(app);
  for (const QString& entry : appDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (entry.compare(QLatin1String("styles"), Qt::CaseInsensitive) == 0) return app + entry + QLatin1Char('/');
  }
  appDir.mkpath(QStringLiteral("styles"));  // a failure shows when the library is used
  return app + QStringLiteral("styles/");
}

// The plain path is tried first; the search after it finds files whose extension is written in
// another case, such as "Head.TSS" for "Head". An empty result means no such file or a name that
// IsSafeStyleName refuses.
QString StyleFilePath(const QString& name, const QString& extension) {
  if (!IsSafeStyleName(name)) return QString();
  const QString dir = StyleLibraryDir();
  const QString exact = dir + name + extension;
  if (QFileInfo(exact).isFile()) return exact;
  for (const QString& file : LibraryFiles(dir, extension)) {
    // Comparing the lengths keeps "Head" from finding "Header.tss": 4 + 4 is 8, but that file name
    // has 10 characters.
    if (file.size() == name.size() + extension.size() && file.startsWith(name)) return dir + file;
  }
  return QString();
}

bool StyleExists(const QString& name) {
  return !StyleFilePath(name, QStringLiteral(".tss")).isEmpty() || !StyleFilePath(name, QStringLiteral(".txs")).isEmpty();
}

// With files in both formats the ".tss" one is read and the other ignored. A name without any file
// gives true and leaves the target unchanged, so false means a file was there but was refused;
// StyleExists tells the other two cases apart.
bool LoadStyleByName(const QString& name, TStyleSheet& target) {
  const QString tss = StyleFilePath(name, QStringLiteral(".tss"));
  if (!tss.isEmpty()) return ReadTssStyleFile(name, target, tss);
  const QString txs = StyleFilePath(name, QStringLiteral(".txs"));
  if (!txs.isEmpty()) return ReadTxsStyleFile(name, target, txs);
  return true;
}

QStringList ListStyles() {
  const QString dir = StyleLibraryDir();
  const QStringList tss = LibraryFiles(dir, QStringLiteral(".tss"));
  QStringList bases;  // file names without their extension, of the ".tss" files
  // Both extensions have four characters, which is what the 4 here and below stands for.
  for (const QString& file : tss) bases.append(file.left(file.size() - 4));
  QStringList names;
  // By the whole name before the extension, so that an older file named
  // with dots ("old.style.tss") is found again by the name it is listed by.
  auto add = [&names](const QString& file) {
    const QString name = file.left(file.size() - 4);
    // The test for duplicates matters where "a.tss" and "a.TSS" can lie side by side; the name is
    // listed once.
    if (IsSafeStyleName(name) && !names.contains(name)) names.append(name);
  };
  for (const QString& file : tss) add(file);
  for (const QString& file : LibraryFiles(dir, QStringLiteral(".txs"))) {
    // A style present in both formats is listed through its ".tss" file, matching the choice
    // LoadStyleByName makes.
    if (!bases.contains(file.left(file.size() - 4))) add(file);
  }
  return names;
}

// Both formats are removed, because with only the ".tss" gone LoadStyleByName would fall back to a
// ".txs" of the same name and the style would still be listed. A failure on one file does not stop
// the attempt on the other, but makes the result false.
bool RemoveStyle(const QString& name) {
  bool ok = true, found = false;
  for (const char* extension : {".txs", ".tss"}) {
    const QString path = StyleFilePath(name, QLatin1String(extension));
    if (path.isEmpty()) continue;
    found = true;
    if (!QFile::remove(path)) ok = false;
  }
  // A name that matched no file removed nothing: no success to report.
  return ok && found;
}

}  // namespace tabrix
