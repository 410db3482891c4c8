#pragma once
// Small builders the tag dialogs' forms and wizards share: pages of a
// wizard, wrapped texts, spin boxes, glyph buttons, the wizards' picture and
// footer, and named controls.

#include "common/uFormLabels.h"

#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace tabrix {

class TTagDialog;

/// A new page at the end of the stack.
QWidget* AddPage(QStackedWidget* pages, const QString& name);
/// A label whose text wraps.
QLabel* WrappedText(QWidget* parent, const QString& text, const QString& name = QString());
/// A spin box from low to high showing value.
QSpinBox* NamedSpin(QWidget* parent, const QString& name, int low, int high, int value = 0);
/// Shows a number read from a tag in a spin box (as far as its range goes)
/// and remembers the text it came from.
void ShowTagNumber(QSpinBox* spin, const QString& value);
/// The spin box's number for the tag: the text ShowTagNumber was given while
/// the box still shows what it showed then, else the box's own number.
QString TagNumberOf(const QSpinBox* spin);
/// A tool button showing one of the dialogs' glyphs ("bmpOpen", "bmpWizard").
QToolButton* GlyphButton(QWidget* parent, const QString& name, const QString& glyph);

/// A wizard's body below layout: its picture (named pictureName) at the
/// left, and the stack of pages ("pgcWizard") beside it.
QStackedWidget* AddWizardBody(QWidget* form, QBoxLayout* layout, const QString& pictureName, QLabel** picture = nullptr);

/// The wizard picture, named.
QLabel* WizardPicture(QWidget* parent, const QString& name);
/// The browse button of a file box ("spdImgFile", the open glyph).
QToolButton* BrowseButton(QWidget* parent);

/// Help at the left; Back, Next, Finish and Cancel at the right.
struct TWizardFooter {
  QPushButton *help, *back, *next, *finish, *cancel;
};
TWizardFooter AddWizardFooter(TTagDialog& form, QBoxLayout* layout, const QString& finishName, const QString& cancelName);

/// A control of type T with an object name.
template <typename T>
T* Named(QWidget* parent, const QString& name) {
  auto* control = new T(parent);
  control->setObjectName(name);
  return control;
}

}  // namespace tabrix
