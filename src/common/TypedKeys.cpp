/*
 * Turns key presses into single characters for filters and hands the filtered result on as a key
 * event.
 */
#include "common/TypedKeys.h"

#include <QKeyEvent>

namespace tabrix {

QChar TypedChar(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return kBackspaceChar;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kEnterChar;
    default:
      break;
  }
  // Shift is not tested, so capitals still count as typed.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString text = event.text();
  if (text.size() != 1 || !text[0].isPrint()) return {};
  return text[0];
}

void DeliverTypedChar(QKeyEvent* event, QChar key, const std::function<void(QKeyEvent*)>& deliver) {
  if (key.isNull()) {
    event->accept();
    return;
  }
  if (key == TypedChar(*event)) {
    deliver(event);
    return;
  }
  QKeyEvent changed(QEvent::KeyPress, key == kBackspaceChar ? int(Qt::Key_Backspace) : int(Qt::Key_unknown),
                    event->modifiers(), QString(key), event->isAutoRepeat(), ushort(event->count()));
  deliver(&changed);
  // The receiver saw only the copy, so its accept or ignore is carried back to the original, which
  // Qt looks at.
  event->setAccepted(changed.isAccepted());
}

}  // namespace tabrix
