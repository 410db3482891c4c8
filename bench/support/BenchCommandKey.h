#pragma once
// What a key with Ctrl costs the edit view: before the view takes the key it
// asks whether one of its window's commands is bound to it. Ctrl+Shift+F12 is
// bound to none, so every command is looked at: the worst case.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

namespace tabrix::bench {

/// Seconds the view takes to weigh and then take one unbound Ctrl key.
inline double UnboundCommandKeySeconds(QWidget& view) {
  QElapsedTimer timer;
  timer.start();
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::sendEvent(&view, &override);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::sendEvent(&view, &press);
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace tabrix::bench
