#include "common/uAltLetters.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace tabrix {

namespace {

// Sees each key press before the control it is for; a shortcut or an access
// key that took the press has already kept it from coming here.
class TAltLetterFilter final : public QObject {
 public:
  explicit TAltLetterFilter(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && IsAltCharacter(*static_cast<QKeyEvent*>(event)) && TakesTypedText(watched)) {
      event->accept();
      return true;
    }
    return false;
  }

  static constexpr const char* kName = "tabrixAltLetterFilter";
};

}  // namespace

bool IsAltCharacter(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (held != Qt::AltModifier) return false;
  const int key = event.key();
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return true;
  // A letter of another alphabet, or a sign beyond ASCII.
  const QString text = event.text();
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

bool TakesTypedText(const QObject* control) {
  // A web page in the preview keeps its own keys.
  return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
         qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
         qobject_cast<const QComboBox*>(control);
}

void KeepAltLettersFromTyping(QCoreApplication* app) {
  if (!app || app->findChild<QObject*>(QLatin1String(TAltLetterFilter::kName), Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new TAltLetterFilter(app));
}

}  // namespace tabrix
