#pragma once
// Which side of its parent a control clings to. Layouts place the widgets;
// the alignment is what docks, panels and splitters read to know which edge
// a control keeps and which one moves.

class QWidget;

namespace tabrix {

/// The values of the first four never change: placement records keep them.
enum class TAlign { alNone, alTop, alBottom, alClient, alLeft, alRight };

/// The alignment a widget was given with SetControlAlign; alNone unless set.
TAlign ControlAlign(const QWidget* control);
void SetControlAlign(QWidget* control, TAlign align);

}  // namespace tabrix
