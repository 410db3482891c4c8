// The colour-value control driven as a user drives it: a text set in code,
// then keys typed one at a time through the combo's own key handling and
// character filter.
#include "common/uColourControls.h"
#include "imaging/brinclr.h"
#include "imaging/uColourControlsInstall.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

namespace tabrix::test {
namespace {

int KeyOf(QChar c) {
  if (c.isLetter()) return Qt::Key_A + (c.toUpper().unicode() - 'A');
  if (c.isDigit()) return Qt::Key_0 + (c.unicode() - '0');
  if (c == QLatin1Char(',')) return Qt::Key_Comma;
  if (c == QLatin1Char('#')) return Qt::Key_NumberSign;
  return Qt::Key_Minus;
}

void Type(imaging::TBrinColourPicker& control, const QString& keys) {
  for (QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, KeyOf(c), Qt::NoModifier, QString(c));
    QApplication::sendEvent(control.cmbValue, &press);
  }
}

struct ValueCase {
  const char* name;
  bool decimal;
  bool warnings;
  const char* set;  // nullptr: nothing set
  const char* keys;
  const char* text;
  bool decimalAfter;
  bool valid;
  int red, green, blue;  // -1 for an invalid text
  const char* message;   // "" for none
};

class ColourValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ColourValue, TextModeColourAndMessages) {
  const ValueCase& c = GetParam();
  ScopedMessageAnswer answers;
  imaging::TBrinColourPicker control;
  int changes = 0;
  QObject::connect(&control, &tabrix::TBrinColourPicker::OnChange, [&changes] { ++changes; });
  control.SetDecimalMode(c.decimal);
  control.SetWarnings(c.warnings);
  if (c.set) control.SetText(QString::fromUtf8(c.set));
  Type(control, QString::fromUtf8(c.keys));

  EXPECT_EQ(control.Text(), QString::fromUtf8(c.text));
  EXPECT_EQ(control.cmbValue->currentText(), QString::fromUtf8(c.text)) << "the edit shows the value's text";
  EXPECT_EQ(control.DecimalMode(), c.decimalAfter);
  EXPECT_EQ(control.IsColourValid(), c.valid);
  int r = 0, g = 0, b = 0;
  control.GetRGB(r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({c.red, c.green, c.blue}));
  const QColor swatch = control.palette().color(QPalette::Window);
  if (c.valid) EXPECT_EQ(swatch, QColor(c.red, c.green, c.blue));
  else EXPECT_EQ(swatch, control.palette().color(QPalette::Button));
  EXPECT_GT(changes, 0) << "every evaluation fires OnChange, also for an invalid text";
  const QString message = QString::fromUtf8(c.message);
  if (message.isEmpty()) {
    EXPECT_TRUE(answers.Asked().empty()) << answers.Asked().front().text.toStdString();
  } else {
    ASSERT_FALSE(answers.Asked().empty());
    EXPECT_EQ(answers.Asked().front().text, message);
  }
}

const char* const kRange = "All values must be between 0 and 255.";
const char* const kHexOnly =
    "HTML colours must be entered using hexadecimal characters.  This includes the numbers from 0 to 9 and the "
    "letters from A to F.";

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourValue,
    ::testing::Values(
        ValueCase{"HashDropped", false, false, "#ff8000", "", "ff8000", false, true, 255, 128, 0, ""},
        ValueCase{"HashTypedIsFiltered", false, false, nullptr, "#ff8000", "ff8000", false, true, 255, 128, 0, ""},
        ValueCase{"FourDigitsInvalid", false, false, nullptr, "ff80", "ff80", false, false, -1, -1, -1, ""},
        ValueCase{"SeventhDigitRefused", false, false, nullptr, "ff80001", "ff8000", false, true, 255, 128, 0, ""},
        ValueCase{"CommaConverts", false, false, nullptr, "ff8000,", "255,128,0", true, true, 255, 128, 0, ""},
        ValueCase{"CommaConvertsAllDigitHex", false, false, nullptr, "808080,", "128,128,128", true, true, 128, 128,
                  128, ""},
        ValueCase{"CommaAfterShortDigitsStartsTriplet", false, false, nullptr, "255,", "255,", true, false, -1, -1,
                  -1, ""},
        ValueCase{"TripletTyped", false, false, nullptr, "255,0,64", "255,0,64", true, true, 255, 0, 64, ""},
        ValueCase{"RangeWarned", true, true, nullptr, "300,0,0", "300,0,0", true, false, -1, -1, -1, kRange},
        ValueCase{"RangeSilentWithoutWarnings", true, false, "300,0,0", "", "300,0,0", true, false, -1, -1, -1, ""},
        ValueCase{"NegativeRefused", true, true, "-1,0,0", "", "-1,0,0", true, false, -1, -1, -1, kRange},
        ValueCase{"NotANumberSilent", true, true, "1,x,3", "", "1,x,3", true, false, -1, -1, -1, ""},
        ValueCase{"TwoPartsInvalid", true, false, "1,2", "", "1,2", true, false, -1, -1, -1, ""},
        ValueCase{"DecimalValidTellsValid", true, false, "1,2,3", "", "1,2,3", true, true, 1, 2, 3, ""},
        ValueCase{"LetterReturnsToHex", true, false, "255,128,0", "a", "25512a", false, true, 0x25, 0x51, 0x2a, ""},
        ValueCase{"NonHexSetInCode", false, false, "gg0000", "", "gg0000", false, false, -1, -1, -1, kHexOnly}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(ColourValueControl, VersionDropDownAndInstalledFactory) {
  ScopedMessageAnswer answers;
  imaging::TBrinColourPicker control;
  control.setProperty("Version", QStringLiteral("2.0"));
  EXPECT_EQ(control.Version(), QStringLiteral("1.29"));

  control.SetText(QStringLiteral("FF8000"));
  control.cmbValue->showPopup();
  ASSERT_EQ(control.cmbValue->count(), 2);
  EXPECT_EQ(control.cmbValue->itemText(0), QStringLiteral("FF8000"));
  EXPECT_EQ(control.cmbValue->itemText(1), QStringLiteral("255,128,0"));
  control.cmbValue->hidePopup();
  control.cmbValue->setCurrentIndex(1);
  emit control.cmbValue->activated(1);
  EXPECT_TRUE(control.DecimalMode());
  EXPECT_EQ(control.Text(), QStringLiteral("255,128,0"));
  EXPECT_TRUE(control.IsColourValid());

  control.SetText(QStringLiteral("1,2"));
  control.cmbValue->showPopup();
  EXPECT_EQ(control.cmbValue->count(), 0) << "an invalid text offers no forms";
  control.cmbValue->hidePopup();

  // Dialogs get the real control through the common factory, and its button
  // asks the installed picker.
  InstallImagingColourControls();
  QWidget parent;
  tabrix::TBrinColourPicker* made = ColourControls().CreateColourValue(&parent);
  ASSERT_NE(dynamic_cast<imaging::TBrinColourPicker*>(made), nullptr);
  TScopedDialogHook<TColourPickerHook> pick(ColourPickerHook(), [](const QColor& preset) -> std::optional<QColor> {
    EXPECT_EQ(preset, QColor(0x12, 0x34, 0x56));
    return QColor(0xAB, 0xCD, 0xEF);
  });
  made->SetText(QStringLiteral("123456"));
  int clicks = 0;
  QObject::connect(made, &tabrix::TBrinColourPicker::OnClick, [&clicks] { ++clicks; });
  static_cast<imaging::TBrinColourPicker*>(made)->OpenPicker();
  EXPECT_EQ(made->Text(), QStringLiteral("ABCDEF"));
  EXPECT_EQ(made->Color(), QColor(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(clicks, 1);
  InstallColourControls(nullptr);
}

}  // namespace
}  // namespace tabrix::test
