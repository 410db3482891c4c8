#pragma once
// Labels as a user sees them: a label whose "&" gives its buddy the focus,
// the text a label draws, and the labels of a form that show a stray "&" or
// do not fit their room.

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace tabrix {

/// A label whose "&" key moves the focus to buddy.
QLabel* BuddyLabel(QWidget* parent, const QString& text, QWidget* buddy);

/// The text the label draws: with a buddy the mnemonic "&" is gone and "&&"
/// is one "&"; without one the text stands as written. Rich text as its
/// plain text.
QString DrawnLabelText(const QLabel* label);

/// The labels of the form a user sees, in the order they were made.
QList<QLabel*> VisibleLabels(QWidget* form);

/// Whether part of the widget lies outside a widget around it, up to the
/// form, so that it is cut where the user would see it whole; what a scroll
/// area holds counts as inside.
bool OutsideItsRoom(const QWidget* widget, const QWidget* form);

/// What is wrong with the form's visible labels, a line each (object name,
/// then the fault): an "&" drawn as it stands where a buddy should take it,
/// or a text wider (or, wrapped, taller) than the label's room or than a
/// widget around it. Empty when all is well. The form must be laid out.
QStringList LabelFaults(QWidget* form);

}  // namespace tabrix
