#pragma once
// What the colour-value control does with its text, without the widgets: a
// colour typed as six hexadecimal digits or as "r,g,b", the conversions the
// comma and the letters A to F make between the two forms, and the colour
// the text gives.

#include "common/uColorText.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tabrix {

class TColourValue {
 public:
  static constexpr const char* kHexChars = "1234567890abcdef";
  static constexpr const char* kDecimalChars = "1234567890,";
  static inline const QString kHexMessage = QStringLiteral(
      "HTML colours must be entered using hexadecimal characters.  This includes the numbers from 0 to 9 and the "
      "letters from A to F.");
  static inline const QString kRangeMessage = QStringLiteral("All values must be between 0 and 255.");

  /// Called when the value changes its own text (a "#" dropped, a mode
  /// conversion), so the edit shows it.
  std::function<void(const QString&)> TextChanged;
  /// Called after every evaluation.
  std::function<void()> Changed;
  /// Called when a key asks for the colour picker (Ctrl + Enter).
  std::function<void()> PickerRequested;

  /// Show the range message in decimal mode.
  bool Warnings = false;

  QString Text() const { return text_; }
  /// Sets the text and evaluates it.
  void SetText(const QString& text);
  /// The user edited the text: evaluates it as it stands.
  void TextEdited(const QString& text);

  bool DecimalMode() const { return decimal_; }
  /// Switches the mode; the text is not converted.
  void SetDecimalMode(bool on) { decimal_ = on; }
  /// The characters typing may add in the current mode (case ignored).
  QString AllowedChars() const;
  /// The longest text typing may make; 0 for no limit.
  int MaxLength() const { return decimal_ ? 0 : 6; }

  /// True when the last evaluation, in either mode, found a complete colour.
  bool IsColourValid() const { return valid_; }
  /// The colour of the text; nothing while it is no complete colour.
  std::optional<TColor> Colour() const { return colour_; }
  /// Red, green and blue; -1 three times when the text is no colour in the
  /// current mode.
  void GetRGB(int& red, int& green, int& blue) const;
  /// Writes the colour in the current mode's form and evaluates it.
  void SetColourValue(TColor colour);

  /// The drop-down's entries: the hex form and the decimal form of a valid
  /// colour, none for an invalid text.
  QStringList DropDownItems() const;
  /// An entry was chosen: the second switches to decimal mode, the first to
  /// hex mode, and the entry's text is evaluated.
  void ItemChosen(int index, const QString& text);

  /// A key reached the edit before its own handling and character filter;
  /// true when the key was consumed. Ctrl + Enter asks for the picker; the
  /// comma turns a hex text into "r,g,b"; a letter A to F turns a decimal
  /// text back into hex mode, cut to five characters so the letter ends it.
  bool KeyDown(int key, bool ctrl, QChar character);

 private:
  void Evaluate();
  bool DecimalValid(bool showMessage) const;

  QString text_;
  bool decimal_ = false;
  bool valid_ = false;
  std::optional<TColor> colour_;
};

}  // namespace tabrix
