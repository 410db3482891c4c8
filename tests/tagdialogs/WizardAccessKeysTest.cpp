// The tag wizards' Alt+letter keys as a user presses them: each caption's
// key reaches its control; a key two captions share moves the focus from one
// to the other in turn and presses neither, as in every dialog.

#include "support/TestSupport.h"
#include "common/uDialogHook.h"
#include "common/uHelpContext.h"
#include "tagdialogs/fFormWiz.h"
#include "tagdialogs/fImageWiz.h"
#include "tagdialogs/table_wizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tabrix;

namespace {

class WizardAccessKeys : public test::FreshRegistryTest {};

QString NameOf(const QWidget* widget) { return widget ? widget->objectName() : QStringLiteral("nothing"); }

// The control a key moved the focus to: the named control itself, or the
// box whose inner line has the focus.
QString FocusedControl(const QStringList& names) {
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (names.contains(w->objectName())) return w->objectName();
  return NameOf(focus);
}

// Presses Alt+key once per control that should answer to it; each press
// must move the focus to one of them, together all of them, and press no
// button.
void ExpectKeyCycles(QDialog& wizard, Qt::Key key, const QStringList& controls, const std::string& trace) {
  QStringList pressed;
  for (QAbstractButton* button : wizard.findChildren<QAbstractButton*>())
    QObject::connect(button, &QAbstractButton::clicked, &wizard, [&pressed, button] { pressed << button->objectName(); });
  QStringList reached;
  for (qsizetype n = 0; n < controls.size(); ++n) {
    QTest::keyClick(&wizard, key, Qt::AltModifier);
    reached << FocusedControl(controls);
  }
  QStringList sorted = reached, wanted = controls;
  sorted.sort();
  wanted.sort();
  EXPECT_EQ(sorted, wanted) << trace;
  EXPECT_TRUE(pressed.isEmpty()) << trace << ": pressed " << pressed.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(wizard.isVisible()) << trace;
  for (QAbstractButton* button : wizard.findChildren<QAbstractButton*>()) QObject::disconnect(button, nullptr, &wizard, nullptr);
}

TEST_F(WizardAccessKeys, SharedKeysMoveBetweenTheirControlsAndPressNone) {
  TScopedDialogHook<THelpHook> help(HelpHook(), [](const QString&) { return true; });
  // A wizard opened at one of its pages.
  const auto tables = [](int page) {
    auto wizard = std::make_unique<TfrmTableWizard>();
    wizard->pages->setCurrentIndex(page);
    return std::unique_ptr<QDialog>(std::move(wizard));
  };
  const auto image = [](int page) {
    auto wizard = std::make_unique<TfrmImageWiz>();
    wizard->pages->setCurrentIndex(page);
    return std::unique_ptr<QDialog>(std::move(wizard));
  };
  const struct {
    const char* name;
    std::function<std::unique_ptr<QDialog>(int)> make;
    int page;
    Qt::Key key;
    QStringList controls;
  } cases[] = {
      {"Tables Wizard layouts", tables, 1, Qt::Key_C,
       {QStringLiteral("optClassicT"), QStringLiteral("CancelButt")}},
      {"Tables Wizard layouts", tables, 1, Qt::Key_H,
       {QStringLiteral("optHeadFootT"), QStringLiteral("btnHelp")}},
      {"Tables Wizard dimensions", tables, 2, Qt::Key_H,
       {QStringLiteral("txtTableHeight"), QStringLiteral("btnHelp")}},
      {"Tables Wizard finish", tables, 5, Qt::Key_C,
       {QStringLiteral("cbxCommentedText"), QStringLiteral("CancelButt")}},
      {"Image Wizard size", image, 3, Qt::Key_H,
       {QStringLiteral("txtHeight"), QStringLiteral("btnHelp")}},
      {"Image Wizard alignment", image, 4, Qt::Key_H,
       {QStringLiteral("txtHoriz"), QStringLiteral("btnHelp")}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QDialog> wizard = c.make(c.page);
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get())) << c.name;
    ExpectKeyCycles(*wizard, c.key, c.controls, std::string(c.name) + " Alt+" + QKeySequence(c.key).toString().toStdString());
  }
}

// Every caption of the Form Wizard's element pages takes its box, the file
// name's beside its browse button too; the Back key goes back from each page
// that has Back.
TEST_F(WizardAccessKeys, FormWizardKeysReachTheirBoxesAndBack) {
  TfrmFormWiz wizard;
  wizard.show();
  wizard.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
  wizard.NextButt->click();
  wizard.findChild<QPushButton*>(QStringLiteral("btnImage"))->click();
  const struct {
    Qt::Key key;
    const char* box;
  } boxes[] = {{Qt::Key_N, "editImageName"}, {Qt::Key_F, "editImageFileName"}};
  for (const auto& b : boxes) {
    QTest::keyClick(&wizard, b.key, Qt::AltModifier);
    EXPECT_EQ(FocusedControl({QString::fromLatin1(b.box)}), QString::fromLatin1(b.box));
  }

  // The pages in the order Next reaches them, and where Back leads from each.
  QWidget* const route[] = {wizard.panMain, wizard.panEmailintro, wizard.panEmailMail};
  for (QWidget* page : route) {
    while (wizard.pages->currentWidget() != page) wizard.NextButt->click();
    const int from = wizard.pages->currentIndex();
    const int to = from == 3 ? 2 : from - 1;
    QTest::keyClick(&wizard, Qt::Key_Less, Qt::AltModifier);
    // A key presses its button as a click shown on it does, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.pages->currentIndex() == to; }, 2000)) << NameOf(page).toStdString();
  }
}

}  // namespace
