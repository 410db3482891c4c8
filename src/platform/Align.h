#pragma once
// Which side of its parent a control clings to. Layouts place the widgets;
// the alignment is what controls that resize or dock beside another read
// to know which edge moves.

class QWidget;

namespace tabrix {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

/// The control's alignment; alNone unless one was set.
TAlign ControlAlign(const QWidget* control);
void SetControlAlign(QWidget* control, TAlign align);

}  // namespace tabrix
