#pragma once
// A named CSS style of the user's library and its files: the current ".tss"
// form (read and written) and the older ".txs" form (read only). Each style of
// the library is one file in the folder "styles" of the program folder, named
// after the style.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tabrix {

// Integers count as set above 0; choice texts count as unset when "none",
// "[none]" or blank; a colour is set when each component lies in 0-255.

class TCSSText {
 public:
  QString FontFamily;
  int32_t FontSize = 0;
  QString FontSizeUnit;
  int32_t LineHeight = 0;
  QString LineHeightUnit;
  int32_t TextIndent = 0;
  QString TextIndentUnit;
  QString AppliesTo;
  QString Align;
  QString Transform;
  QString WhiteSpace;
  int32_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const TCSSText&) const = default;
};

class TCSSContainer {
 public:
  int32_t Width = 0;
  QString WidthUnit;
  int32_t Height = 0;
  QString HeightUnit;
  QString VerticalAlign;
  bool operator==(const TCSSContainer&) const = default;
};

class TCSSSides {
 public:
  int32_t Top = 0;
  QString TopUnit;
  int32_t Right = 0;
  QString RightUnit;
  int32_t Bottom = 0;
  QString BottomUnit;
  int32_t Left = 0;
  QString LeftUnit;
  bool operator==(const TCSSSides&) const = default;
};
class TCSSPadding : public TCSSSides {};
class TCSSMargin : public TCSSSides {};

class TCSSBorder {
 public:
  QString LeftWidth, RightWidth, TopWidth, BottomWidth;
  QString LeftStyle, RightStyle, TopStyle, BottomStyle;
  bool operator==(const TCSSBorder&) const = default;
};

class TCSSBackground {
 public:
  QString ImageURL;
  int32_t Red = 0, Green = 0, Blue = 0;
  int32_t Repeat = 0;  ///< 0 repeat, 1 no repeat, 2 horizontally, 3 vertically, 4 fixed
  int32_t X = 0;
  QString XUnit;
  int32_t Y = 0;
  QString YUnit;
  bool operator==(const TCSSBackground&) const = default;
};

class TCSSFloat {
 public:
  QString Float;
  QString Clear;
  bool operator==(const TCSSFloat&) const = default;
};

class TCSSSpacing {
 public:
  int32_t LetterSpacing = 0;
  QString LetterSpacingUnit;
  int32_t WordSpacing = 0;
  QString WordSpacingUnit;
  bool operator==(const TCSSSpacing&) const = default;
};

class TCSSList {
 public:
  QString Style;
  QString ImageURL;
  QString Position;
  bool operator==(const TCSSList&) const = default;
};

class TCSSAnchor {
 public:
  int32_t State = 0;  ///< 0 normal, 1 visited, 2 active
  bool operator==(const TCSSAnchor&) const = default;
};

/// Flags hold the byte the file stored; 1 is set.
class TCSSEffects {
 public:
  uint8_t Bold = 0, Italic = 0, LineThrough = 0, Blink = 0, Underline = 0, Overline = 0;
  bool operator==(const TCSSEffects&) const = default;
};

class TStyleSheet {
 public:
  QString Name;
  QString Tag;
  QString ClassName;
  TCSSText Text;
  TCSSContainer Container;
  TCSSPadding Padding;
  TCSSBorder Border;
  TCSSMargin Margin;
  TCSSBackground Background;
  TCSSFloat Float;
  TCSSSpacing Spacing;
  TCSSList List;
  TCSSAnchor Anchor;
  TCSSEffects Effects;

  bool operator==(const TStyleSheet&) const = default;

  /// Writes the style to its library file (Name as it stands + ".tss")
  /// through a temporary file, so a failure keeps the old style. False with
  /// the reason in error for a name that cannot be a file name or a failed
  /// save.
  bool SaveStyleFile(QString* error = nullptr) const;
  /// The declarations of the style, one line each.
  QString GetCSSText() const;
};

/// The bytes of the ".tss" file of a style.
QByteArray TssFileBytes(const TStyleSheet& style);

/// Read a ".tss" or ".txs" file into target. A file that is not a style
/// file, ends early or holds a count running past its end is refused: the
/// error message "<path> is not a valid Tabrix Professional Style Sheet.",
/// false, and target unchanged. name is not used to read.
bool ReadTssStyleFile(const QString& name, TStyleSheet& target, const QString& path);
bool ReadTxsStyleFile(const QString& name, TStyleSheet& target, const QString& path);
/// The same on bytes already read, reporting through the message routine
/// with path as the name; for the fuzzer and callers with the bytes at hand.
bool ReadTssStyleBytes(const QByteArray& bytes, TStyleSheet& target, const QString& path);
bool ReadTxsStyleBytes(const QByteArray& bytes, TStyleSheet& target, const QString& path);

/// A name that can name a library style: not empty, ".", "..", and holding
/// no "/", "\" or NUL.
bool IsSafeStyleName(const QString& name);

/// The library folder, ending with "/": the folder "styles" of the program
/// folder (one spelt in another case is used as it is), made when missing.
QString StyleLibraryDir();
/// The library file of the style with the given extension (".tss" or
/// ".txs", compared ignoring case; the name exactly); empty when absent or
/// when the name is not a safe one.
QString StyleFilePath(const QString& name, const QString& extension);
/// Whether the library holds a ".tss" or ".txs" file of the name.
bool StyleExists(const QString& name);

/// The library's ".tss" file of the name, else its ".txs" file, read into
/// target; true and target unchanged when there is neither.
bool LoadStyleByName(const QString& name, TStyleSheet& target);
/// The names of the library's styles: every ".tss" file, then every ".txs"
/// file without a ".tss" twin, each by its whole name before the extension
/// and once.
QStringList ListStyles();
/// Deletes the style's ".txs" and ".tss" files when present; false when one
/// could not be deleted, or when the name matched neither.
bool RemoveStyle(const QString& name);

}  // namespace tabrix
