#pragma once
// The colour controls the dialogs use: the modal colour picker, the
// colour-value control (six hexadecimal digits and a button that opens the
// picker) and the colour panel. Dialogs reach them through one installed
// interface, so the image and colour tools can put their own in place; until
// then a standard colour dialog, a hex edit with a button and a plain panel
// stand in.

#include "common/uDialogHook.h"

#include <QColor>
#include <QFrame>
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

namespace tabrix {

/// The colour-value control: an edit of at most six hexadecimal digits and a
/// button that opens the picker.
class TBrinColourPicker : public QWidget {
  Q_OBJECT
 public:
  explicit TBrinColourPicker(QWidget* parent = nullptr);

  /// The colour shown; the colour of a button face while the text is no
  /// complete colour.
  QColor Color() const { return color_; }
  QString Text() const;
  /// Sets the text and evaluates the colour again, firing OnChange.
  void SetText(const QString& text);
  /// True when the last evaluated text was a complete six-digit colour.
  bool IsColourValid() const { return valid_; }

 signals:
  void OnChange();
  void OnClick();

 private:
  void Evaluate();
  QLineEdit* edit_;
  QToolButton* button_;
  QColor color_;
  bool valid_ = false;
};

/// A panel that shows one colour, with its bevel colours settable.
class TColorPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TColorPanel(QWidget* parent = nullptr);
  void SetHighlightColor(const QColor& colour);
  void SetShadowColor(const QColor& colour);
};

class IColourControls {
 public:
  virtual ~IColourControls() = default;
  /// The modal picker preset with colour; true with colour set after OK.
  virtual bool PickColour(QWidget* owner, QColor& colour) = 0;
  virtual TBrinColourPicker* CreateColourValue(QWidget* parent) = 0;
  virtual TColorPanel* CreateColourPanel(QWidget* parent) = 0;
};

/// The installed colour controls; the stand-ins until something is installed.
IColourControls& ColourControls();
/// Installs controls the caller keeps alive; nullptr puts the stand-ins back.
void InstallColourControls(IColourControls* controls);

/// Answers the stand-in picker in the user's place: the chosen colour, or
/// nothing for Cancel. The request is the preset colour.
using TColourPickerHook = TDialogHook<QColor, std::optional<QColor>>;
TColourPickerHook& ColourPickerHook();

/// "RRGGBB" in upper case.
QString ColourToHexText(const QColor& colour);

}  // namespace tabrix
