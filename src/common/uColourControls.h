#pragma once
// The colour controls the dialogs use: the modal colour picker, the
// colour-value control (six hexadecimal digits and a button that opens the
// picker), the colour panel and the quick colour picker. Dialogs reach them
// through one installed interface, so the image and colour tools can put
// their own in place; until then a standard colour dialog, a hex edit with a
// button and a plain panel stand in, and there is no quick picker.

#include "common/uDialogHook.h"

#include "common/ColorPanel.h"

#include <QColor>
#include <QFrame>
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

namespace tabrix {

/// The colour-value control: an edit of at most six hexadecimal digits and a
/// button that opens the picker. Made through ColourControls() it is the
/// installed control; made directly it is the plain stand-in.
class TBrinColourPicker : public QWidget {
  Q_OBJECT
 public:
  explicit TBrinColourPicker(QWidget* parent = nullptr);

  /// The colour shown; the colour of a button face while the text is no
  /// complete colour.
  virtual QColor Color() const { return color_; }
  virtual QString Text() const;
  /// Sets the text and evaluates the colour again, firing OnChange.
  virtual void SetText(const QString& text);
  /// True when the last evaluated text was a complete colour.
  virtual bool IsColourValid() const { return valid_; }
  /// Whether the text is read as "r,g,b" rather than six hexadecimal digits;
  /// the plain control reads hexadecimal digits only.
  virtual bool DecimalMode() const { return false; }
  virtual void SetDecimalMode(bool /*on*/) {}

 signals:
  void OnChange();
  void OnClick();

 protected:
  /// For a control that builds its own body.
  struct TOwnBody {};
  TBrinColourPicker(QWidget* parent, TOwnBody) : QWidget(parent) {}

 private:
  void Evaluate();
  QLineEdit* edit_ = nullptr;
  QToolButton* button_ = nullptr;
  QColor color_;
  bool valid_ = false;
};


class IColourControls {
 public:
  virtual ~IColourControls() = default;
  /// The modal picker preset with colour; true with colour set after OK.
  virtual bool PickColour(QWidget* owner, QColor& colour) = 0;
  virtual TBrinColourPicker* CreateColourValue(QWidget* parent) = 0;
  virtual TColorPanel* CreateColourPanel(QWidget* parent) = 0;
  /// The quick colour picker: a window made for one use that puts the
  /// chosen colour into the active document and releases itself. The
  /// caller places and shows it. Null where none is installed.
  virtual QWidget* CreateQuickColour() { return nullptr; }
};

/// Opens the quick colour picker centred below the main window's menu, kept
/// on the screen; nothing when none is installed.
void ShowQuickColourBelowMenu(QWidget* mainWindow);

/// Where the quick colour picker opens. From the menu: centred over the
/// main window (the halved difference cut toward zero), its top at the top
/// of the toolbars below the menu, moved back inside the screen on the right
/// and at the bottom. From the status-bar button: its left edge at the
/// button's, its bottom at the button's top, moved back inside the screen on
/// the right only.
QPoint QuickColourFromMenu(const QRect& mainWindow, int dockTop, QSize picker, const QRect& screen);
QPoint QuickColourFromButton(const QRect& button, QSize picker, const QRect& screen);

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
