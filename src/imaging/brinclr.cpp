/*
 * Joins an editable combo box and a picker button to a TColourValue, which holds the text and
 * judges whether it is a colour. Typed text goes from the combo box to the value, which answers
 * through TextChanged and Changed; those write the entry, recolour the panel and tell listeners.
 * While pushing_ is set the combo box is being written by code, and its edit signal is not sent
 * back to the value. The characters the entry accepts belong to the value too and are copied again
 * after steps that may change them.
 */
#include "imaging/brinclr.h"

#include "imaging/fColorPicker.h"

#include <QKeyEvent>
#include <algorithm>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace tabrix::imaging {

void TColourCombo::showPopup() {
  // The list must be filled before the base class opens it.
  if (BeforePopup) BeforePopup();
  TBrinCombo::showPopup();
}

QPixmap ColourPickerGlyph(int size) {
  QPixmap glyph(size, size);
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  const int half = size / 2;
  const QColor colours[] = {Qt::red, Qt::blue, Qt::yellow, QColor(0, 255, 0)};
  for (int quarter = 0; quarter < 4; ++quarter) {
    painter.setBrush(colours[quarter]);
    // The half pixel offset puts the one pixel outline on whole pixels, which keeps it sharp under
    // antialiasing. At size 18 each circle is 8 across and starts at 0.5 or 9.5.
    painter.drawEllipse(QRectF((quarter % 2) * half + 0.5, (quarter / 2) * half + 0.5, half - 1, half - 1));
  }
  return glyph;
}

TBrinColourPicker::TBrinColourPicker(QWidget* parent) : tabrix::TBrinColourPicker(parent, TOwnBody{}) {
  // Without this a child widget would not paint the Window colour that Show puts in its palette.
  setAutoFillBackground(true);
  cmbValue = new TColourCombo(this);
  cmbValue->setObjectName(QStringLiteral("cmbValue"));
  cmbValue->setEditable(true);
  // Otherwise Enter would add the typed text to the list.
  cmbValue->setInsertPolicy(QComboBox::NoInsert);
  cmbValue->AllowChars = value_.AllowedChars();
  cmbValue->installEventFilter(this);
  // A click, a Tab or the label's mnemonic on the control lands in its entry.
  setFocusProxy(cmbValue);
  btnPicker = new QToolButton(this);
  btnPicker->setObjectName(QStringLiteral("btnPicker"));
  btnPicker->setAutoRaise(true);
  btnPicker->setIcon(ColourPickerGlyph(18));
  btnPicker->setIconSize(QSize(18, 18));

  value_.TextChanged = [this](const QString& text) {
    pushing_ = true;
    cmbValue->setEditText(text);
    pushing_ = false;
  };
  value_.Changed = [this] {
    // The panel is recoloured before the signal, so a listener finds it up to date.
    Show();
    emit OnChange();
  };
  value_.PickerRequested = [this] { OpenPicker(); };
  connect(cmbValue, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (!pushing_) value_.TextEdited(text);
  });
  // activated comes only from a choice by the user, so refilling the list in FillDropDown does not
  // end up here.
  connect(cmbValue, &QComboBox::activated, this, [this](int index) {
    value_.ItemChosen(index, cmbValue->itemText(index));
    cmbValue->AllowChars = value_.AllowedChars();
  });
  cmbValue->BeforePopup = [this] { FillDropDown(); };
  connect(btnPicker, &QToolButton::clicked, this, [this] { OpenPicker(); });
  resize(113, 27);
  Show();
}

QColor TBrinColourPicker::Color() const {
  const std::optional<TColor> colour = value_.Colour();
  // While the text is no colour this is the Button role. Show changes only the Window role, so
  // calling it repeatedly does not disturb this fallback.
  if (!colour) return palette().color(QPalette::Button);
  return QColor(RedOf(*colour), GreenOf(*colour), BlueOf(*colour));
}

void TBrinColourPicker::SetDecimalMode(bool on) {
  value_.SetDecimalMode(on);
  cmbValue->AllowChars = value_.AllowedChars();
}

void TBrinColourPicker::Show() {
  QPalette p = palette();
  p.setColor(QPalette::Window, Color());
  setPalette(p);
}

void TBrinColourPicker::FillDropDown() {
  // Clearing the list, adding items and resetting the index each may alter the entry's text. The
  // text is therefore saved first and written back last, with pushing_ set so the value never sees
  // the steps between.
  const QString text = cmbValue->currentText();
  pushing_ = true;
  cmbValue->clear();
  cmbValue->addItems(value_.DropDownItems());
  cmbValue->setCurrentIndex(-1);
  cmbValue->setEditText(text);
  pushing_ = false;
}

void TBrinColourPicker::OpenPicker() {
  // With an invalid text the picker opens without a preset. Cancelling leaves the text alone, but
  // OnClick is emitted either way.
  std::optional<TColor> preset = value_.IsColourValid() ? value_.Colour() : std::nullopt;
  if (const std::optional<TColor> chosen = RunColourPicker(this, preset)) SetColourValue(*chosen);
  emit OnClick();
}

bool TBrinColourPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cmbValue && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    const QChar character = typed.size() == 1 ? typed.at(0) : QChar();
    // The value sees each key before the combo box does and may use it up. Its allowed characters
    // are copied before the return, so they hold for the next key in both cases.
    const bool consumed = value_.KeyDown(key->key(), key->modifiers() & Qt::ControlModifier, character);
    cmbValue->AllowChars = value_.AllowedChars();
    if (consumed) return true;
    // The length limit holds for typing only, as an edit's limit does: a
    // text set in code may be longer.
    const QLineEdit* edit = cmbValue->lineEdit();
    const int max = value_.MaxLength();
    // Selected text is about to be replaced and does not count: with a limit of 6, six characters
    // of which two are selected leave 4, and the key passes. Backspace and other control keys are
    // not printable and so are not held back.
    if (max > 0 && character.isPrint() && edit &&
        edit->text().size() - edit->selectedText().size() >= max)
      return true;
  }
  return tabrix::TBrinColourPicker::eventFilter(watched, event);
}

QSize TBrinColourPicker::sizeHint() const {
  const QSize edit = cmbValue->sizeHint();
  // The 29 pixels are the margins, the gap and the button laid out in resizeEvent: 3 + 2 + 21 + 3.
  return {std::max(113, edit.width() + 29), std::max({27, edit.height() + 6, 21 + 6})};
}

QSize TBrinColourPicker::minimumSizeHint() const {
  const QSize edit = cmbValue->minimumSizeHint();
  // The height comes from the full size hint rather than the minimum one, so only the width can
  // shrink.
  return {edit.width() + 29, std::max({27, cmbValue->sizeHint().height() + 6, 21 + 6})};
}

void TBrinColourPicker::resizeEvent(QResizeEvent* event) {
  tabrix::TBrinColourPicker::resizeEvent(event);
  cmbValue->setGeometry(3, 3, std::max(width() - 29, 0), std::max(height() - 6, 0));
  // At width 113 the combo box covers 3 to 86 and the button starts at 89 and ends at 109, which
  // leaves 3 pixels on the right.
  btnPicker->setGeometry(cmbValue->geometry().right() + 3, 3, 21, 21);
}

}  // namespace tabrix::imaging
