// A wizard's Enter key: it presses the button that has the focus, else the
// default (Next, then Finish); the focus that Next loses by going away on
// the last page goes to Finish, never on to Cancel.

#include "common/uWizardDefault.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// A wizard's footer in the usual order, a box and one more button on its
// page; pressed names the last button pressed.
struct TWizardForm {
  QDialog dialog;
  QLineEdit* box;
  QPushButton *other, *back, *next, *finish, *cancel;
  QString pressed;

  TWizardForm() {
    auto* row = new QHBoxLayout(&dialog);
    // First in the focus chain: a box of a page not shown, then Help.
    (new QLineEdit(&dialog))->hide();
    button("help", row);
    box = new QLineEdit(&dialog);
    row->addWidget(box);
    other = button("other", row);
    back = button("back", row);
    next = button("next", row);
    finish = button("finish", row);
    cancel = button("cancel", row);
    finish->hide();
    KeepWizardDefault(&dialog, next, finish);
    dialog.show();
    dialog.activateWindow();
  }
  QPushButton* button(const char* name, QHBoxLayout* row) {
    auto* b = new QPushButton(QString::fromLatin1(name), &dialog);
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, &dialog, [this, name] { pressed = QString::fromLatin1(name); });
    return b;
  }
  bool Active() { return QTest::qWaitForWindowActive(&dialog); }
  void Enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
};

TEST(WizardKeys, EnterPressesTheFocusedButtonElseTheDefault) {
  const struct {
    const char* name;
    const char* focus;  // none: the box
    bool footerHidden;  // Next and Finish not there: no default (a first page)
    const char* pressed;
  } cases[] = {
      {"Cancel focused", "cancel", false, "cancel"},
      {"Back focused", "back", false, "back"},
      {"the box focused", nullptr, false, "next"},
      {"a page's button with no default", "other", true, "other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWizardForm form;
    ASSERT_TRUE(form.Active());
    if (c.footerHidden) form.next->hide();
    QWidget* focus = form.box;
    for (QPushButton* b : form.dialog.findChildren<QPushButton*>())
      if (c.focus && b->text() == QLatin1String(c.focus)) focus = b;
    focus->setFocus(Qt::TabFocusReason);
    form.Enter();
    EXPECT_EQ(form.pressed, c.pressed);
    // The frame stays on the default whatever has the focus.
    EXPECT_EQ(form.next->isDefault(), !c.footerHidden);
    EXPECT_FALSE(form.cancel->isDefault());
  }
}

// Opened with no control chosen for the focus, the wizard gives it to its
// default, not to Help, the first button in the chain.
TEST(WizardKeys, AWizardOpensWithTheFocusOnItsDefault) {
  TWizardForm form;
  ASSERT_TRUE(form.Active());
  EXPECT_EQ(QApplication::focusWidget(), form.next);
  form.Enter();
  EXPECT_EQ(form.pressed, "next");
}

TEST(WizardKeys, TheFocusNextLosesOnTheLastPageGoesToFinish) {
  const struct {
    const char* name;
    bool disable;  // Next disabled rather than hidden
  } cases[] = {{"Next hidden, then Finish shown", false}, {"Next disabled, then Finish shown", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWizardForm form;
    ASSERT_TRUE(form.Active());
    form.next->setFocus(Qt::MouseFocusReason);
    if (c.disable) form.next->setEnabled(false);
    else form.next->hide();
    form.finish->show();
    EXPECT_EQ(QApplication::focusWidget(), form.finish);
    form.Enter();
    EXPECT_EQ(form.pressed, "finish");
  }
}

}  // namespace
