#pragma once
// Pieces the form and frames wizards and the form-field dialogs build their
// pages from.

#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace tabrix {

class TTagDialog;

/// A wrapped text on a wizard page.
QLabel* WizardText(QWidget* parent, const QString& text);
/// The wizard picture, named.
QLabel* WizardPicture(QWidget* parent, const QString& name);
/// The browse button of a file box ("spdImgFile", the open glyph).
QToolButton* BrowseButton(QWidget* parent);

/// Help at the left; Back, Next, Finish and Cancel at the right.
struct TWizardFooter {
  QPushButton *help, *back, *next, *finish, *cancel;
};
TWizardFooter AddWizardFooter(TTagDialog& form, QBoxLayout* layout, const QString& finishName, const QString& cancelName);

}  // namespace tabrix
