#pragma once
// The default button of a wizard: Next while it can be pressed, else
// Finish. No other button of the wizard takes the default frame, not even
// when it has the focus (Cancel on the last page). Enter presses the button
// that has the focus, as Space does, else the default one; when Next or
// Finish loses the focus by being hidden or disabled, the focus goes to the
// default that takes its place, never to Cancel. Each page of the wizard
// gives its first box the caret when it shows, so that what is typed at
// once goes in; a control the wizard chooses for a page still stands.

class QDialog;
class QPushButton;
class QWidget;

namespace tabrix {

/// Keeps the wizard's default button and its Enter key from now on,
/// following Next and Finish as they are shown, hidden, enabled and
/// disabled. finish may be null for a wizard whose Next closes it on the
/// last page.
void KeepWizardDefault(QDialog* wizard, QPushButton* next, QPushButton* finish);

/// Enter on the button that has the focus (a push button, or a picture
/// button beside a box) presses it, as Space does, from now on; elsewhere
/// Enter presses the dialog's default button, if it has one, and the default
/// frame stays where the dialog put it. A dialog that becomes a wizard
/// afterwards keeps this.
void EnterPressesTheFocusedButton(QDialog* dialog);

/// Gives the first box of a page (in the order Tab takes) the caret, its
/// text selected as Tab selects it; false when the page has no box that
/// can take it now.
bool CaretToFirstBoxOf(QWidget* page);

/// The button the wizard's default should be now: Next when the user can
/// press it, else Finish when the user can, else none.
QPushButton* WizardDefaultButton(QDialog* wizard, QPushButton* next, QPushButton* finish);

}  // namespace tabrix
