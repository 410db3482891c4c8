/*
 * Turns the text of a colour edit into a colour, in a hex or a decimal mode. Each text change ends
 * in Evaluate, which sets the valid flag and the colour and then calls Changed. The mode decides
 * how the text is read, so it is switched before SetText.
 */
#include "imaging/uColourValue.h"

#include "common/brindle.h"
#include "platform/MessageDlg.h"

#include <exception>
#include <qnamespace.h>

namespace tabrix {

namespace {

bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (!c.isDigit()) return false;
  return true;
}

bool AllHexDigits(const QString& text) {
  for (QChar c : text)
    if (!QStringLiteral("0123456789abcdefABCDEF").contains(c)) return false;
  return true;
}

int HexByte(const QString& pair) {
  bool ok = false;
  const int value = pair.toInt(&ok, 16);
  return ok ? value : 0;
}

}  // namespace

QString TColourValue::AllowedChars() const {
  return QString::fromLatin1(decimal_ ? kDecimalChars : kHexChars);
}

// Equal text is not sent to TextChanged again but is still evaluated, since the mode may have
// changed meanwhile.
void TColourValue::SetText(const QString& text) {
  const bool changed = text != text_;
  text_ = text;
  if (changed && TextChanged) TextChanged(text_);
  Evaluate();
}

void TColourValue::TextEdited(const QString& text) {
  text_ = text;
  Evaluate();
}

// Parts are tested from left to right, so "300,x,0" can show the range message while "x,300,0"
// fails silently.
bool TColourValue::DecimalValid(bool showMessage) const {
  const QStringList parts = text_.split(QLatin1Char(','));
  if (parts.size() != 3) return false;
  for (const QString& part : parts) {
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok) return false;
    if (value < 0 || value > 255) {
      if (showMessage) MessageDlg(kRangeMessage, mtWarning, mbOK);
      return false;
    }
  }
  return true;
}

void TColourValue::Evaluate() {
  colour_.reset();
  if (decimal_) {
    valid_ = DecimalValid(Warnings);
    if (valid_) colour_ = RGBTextToColor(text_);
  } else {
    // The "#" goes before the length test, so "#ff8000" counts as six digits.
    if (text_.startsWith(QLatin1Char('#'))) {
      text_.remove(0, 1);
      if (TextChanged) TextChanged(text_);
    }
    valid_ = text_.size() == 6;
    if (valid_) {
      try {
        colour_ = HexTripletToColor(text_);
      } catch (const std::exception&) {
        valid_ = false;
        MessageDlg(kHexMessage, mtError, mbOK);
      }
    }
  }
  if (Changed) Changed();
}

void TColourValue::GetRGB(int& red, int& green, int& blue) const {
  red = green = blue = -1;
  // The mode may have been switched since the last evaluation, so the text is tested again:
  // "ff8000" gives -1 three times in decimal mode.
  const bool valid = decimal_ ? DecimalValid(Warnings) : (text_.size() == 6 && colour_.has_value());
  if (!valid || !colour_) return;
  red = RedOf(*colour_);
  green = GreenOf(*colour_);
  blue = BlueOf(*colour_);
}

void TColourValue::SetColourValue(TColor colour) {
  SetText(decimal_ ? ColorToRGBText(colour) : ColorToHexTriplet(colour));
}

QStringList TColourValue::DropDownItems() const {
  if (!valid_ || !colour_) return {};
  return {decimal_ ? ColorToHexTriplet(*colour_) : text_, decimal_ ? text_ : ColorToRGBText(*colour_)};
}

void TColourValue::ItemChosen(int index, const QString& text) {
  SetDecimalMode(index == 1);
  SetText(text);
}

bool TColourValue::KeyDown(int key, bool ctrl, QChar character) {
  if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    if (PickerRequested) PickerRequested();
    return true;
  }
  if ((key == Qt::Key_Comma || character == QLatin1Char(',')) && !decimal_) {
    // "ff8000" becomes "255,128,0" and "ff80" becomes "255,128"; a single digit left over is
    // dropped. A short text of digits alone, such as "12", is kept as the first decimal number.
    QString text = text_;
    // A six-digit text is a colour even when it has no letter in it.
    if (!AllDigits(text) || (text.size() == 6 && AllHexDigits(text))) {
      QStringList parts;
      if (text.size() > 1) parts << QString::number(HexByte(text.mid(0, 2)));
      if (text.size() > 3) parts << QString::number(HexByte(text.mid(2, 2)));
      if (text.size() == 6) parts << QString::number(HexByte(text.mid(4, 2)));
      text = parts.join(QLatin1Char(','));
    }
    SetDecimalMode(true);
    SetText(text);
    // A complete colour consumes the comma; after "255,128" it goes on to the edit and is typed.
    return valid_;
  }
  // "255,128,0" is cut to "25512", and the key is not consumed, so the letter can become the sixth
  // digit.
  if (decimal_ && QStringLiteral("ABCDEFabcdef").contains(character) && !character.isNull()) {
    QString text = text_;
    text.remove(QLatin1Char(','));
    SetDecimalMode(false);
    SetText(text.left(5));
  }
  return false;
}

}  // namespace tabrix
