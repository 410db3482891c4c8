// Enter on a button that has the focus presses that button, in every form
// the program builds, as Space does: a user who tabs to Cancel, Help, or a
// picture button beside a box (Browse, Wizard, Add) and presses Enter never
// gets what OK, Find Next or Insert does.

#include "document/uFindReplace.h"
#include "program/ProgramForms.h"
#include "shell/ShellTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

QString NameOf(const QAbstractButton* button) {
  if (!button) return QStringLiteral("nothing");
  if (!button->objectName().isEmpty()) return button->objectName();
  return u'"' + (button->text().isEmpty() ? button->toolTip() : button->text()) + u'"';
}

// The buttons Enter presses when they have the focus: push buttons and the
// picture buttons beside boxes, none that opens a menu of its own.
QList<QAbstractButton*> PressableButtons(QDialog& dialog) {
  QList<QAbstractButton*> buttons;
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
    auto* push = qobject_cast<QPushButton*>(button);
    auto* tool = qobject_cast<QToolButton*>(button);
    if ((push && !push->menu()) || (tool && !tool->menu())) buttons << button;
  }
  return buttons;
}

// Every button of the dialog, on every page it has, takes the focus in turn
// and Enter; the buttons act no further than saying they were pressed.
QStringList EnterFaults(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  if (!QTest::qWaitForWindowActive(&dialog)) return {QStringLiteral("the form did not become active")};
  QPointer<QAbstractButton> pressed;
  const QList<QAbstractButton*> buttons = PressableButtons(dialog);
  for (QAbstractButton* button : buttons) {
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(button, &QAbstractButton::clicked, &dialog, [&pressed, button] { pressed = button; });
  }
  QStringList faults;
  QSet<QAbstractButton*> tried;
  bool closed = false;
  // On every page each button shown there, once.
  WalkEveryPage(
      dialog,
      [&](const QString& where) {
        for (QAbstractButton* button : buttons) {
          if (closed || tried.contains(button) || !button->isVisible() || !button->isEnabled() ||
              (button->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
          tried.insert(button);
          button->setFocus(Qt::TabFocusReason);
          if (QApplication::focusWidget() != button) continue;
          const QString on = where.isEmpty() ? QString() : QStringLiteral(" (") + where + QLatin1Char(')');
          pressed = nullptr;
          QTest::keyClick(button, Qt::Key_Return);
          if (pressed != button)
            faults << NameOf(button) + on + QStringLiteral(" focused: Enter pressed ") + NameOf(pressed);
          if (!dialog.isVisible()) {
            faults << NameOf(button) + on + QStringLiteral(" focused: Enter closed the form");
            closed = true;
          }
        }
      },
      false);
  dialog.hide();
  return faults;
}

class FormKeys : public test::MainWindowTest {};

TEST_F(FormKeys, EnterPressesTheFocusedButtonOfEveryDialog) {
  for (const TFormCase& entry : ProgramForms()) {
    std::unique_ptr<QWidget> form = entry.Make();
    auto* dialog = qobject_cast<QDialog*>(form.get());
    if (!dialog) continue;
    const QStringList faults = EnterFaults(*dialog);
    EXPECT_TRUE(faults.isEmpty()) << entry.Name << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
  }
  // The search boxes, made by the editor when first asked for.
  QWidget owner;
  TFindReplace search(&owner);
  for (QDialog* dialog : {search.FindDialog(), search.ReplaceDialog()}) {
    const QStringList faults = EnterFaults(*dialog);
    EXPECT_TRUE(faults.isEmpty()) << dialog->objectName().toStdString() << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
  }
}

}  // namespace
}  // namespace tabrix
